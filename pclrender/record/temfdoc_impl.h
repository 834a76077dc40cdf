// What the recorder's document, page and escape files share among them: the
// job and page records built in memory, the model's hand duplex, the option
// records kept from escape 5015, and the instruction-page escapes.
#pragma once

#include "pclrender/record/temfdoc.h"

// The model prints duplex by hand (bits 3 or 4 of the second byte of the
// capability word finishCaps).
BOOL TemfHandDuplexCapable(const PDEV* pdev);
// Copies as items 5 carry them: the PDEV's copies (signed), 1 in the
// metafile language when collation is set.
DWORD TemfCopiesValue(const PDEV* pdev);
// The value of the hand-duplex item 9 of the job ticket.
DWORD TemfHandDuplexValue(const PDEV* pdev, const PCLDEVMODE* dm);
// Record 112 (sets the collate byte first in a metafile-language job whose
// dmDuplex is not 1), record 116, and record 106 of page `page`, built
// whole into `rec`. The PDEV's DEVMODE copy must exist.
void TemfBuildJobTicket(PDEV* pdev, TEMFRECBUF* rec);
void TemfBuildJobLimits(const PDEV* pdev, TEMFRECBUF* rec);
void TemfBuildPageSetup(const PDEV* pdev, DWORD page, TEMFRECBUF* rec);

// Writes TEMFR_OPTIONRECORDS with the kept option records (8 bytes alone when
// none are kept), not counted on the page. Nothing in the metafile language.
BOOL TemfWriteOptionRecords(PDEV* pdev);
// Sets the 16-bit value (byte 6) of the first kept option record of `type`;
// FALSE when there is none. *previous receives its old value.
BOOL SetOptionRecordValue(PDEV* pdev, WORD type, WORD value, WORD* previous);

// Opens a new page of the escapes' own (the instruction page and the page
// after it): page flags and counters cleared, page counter + 1.
void TemfCountEscapePage(PDEV* pdev);

// The escapes of the instruction page (0x7FFFFFF6 to 0x7FFFFFF8).
ULONG TemfInstructionQuery(PDEV* pdev, ULONG cjOut, BYTE* pvOut);
ULONG TemfInstructionPage(PDEV* pdev, ULONG cjIn, const BYTE* pvIn);
ULONG TemfInstructionPageEnd(PDEV* pdev, ULONG cjIn);
