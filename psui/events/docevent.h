// DrvDocumentEvent of the PostScript driver: the job's record at CreateDC,
// the graphics DLL check, output to a file and the QDF file at StartDoc, the
// first page's prompts and text stamps, the fax cover page at EndDoc, the
// QDF step, manual-duplex instructions and overlay download after the job.
#pragma once

#include "win/docevent.h"
#include "win/windows.h"

TVR_EXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                       PVOID out);
// The page counter of the job on `hdc`: set to 1 at its first page, raised
// at each later one; 0 for a context that has none.
DWORD JobPageCounter(HDC hdc);
