// The job-time steps of the document events: the network conversion of a
// recorded job (set up at STARTDOC, the application's output name given back
// at STARTDOCPOST, run at ENDDOCPOST) and the manual-duplex instructions
// after a converted job.
#pragma once

#include <cstddef>
#include <string>

#include "win/docevent.h"
#include "win/windows.h"

// The network-conversion record of one DC's job (32 bytes, GlobalAlloc fixed
// and zeroed). Its strings lie one after the other in one GlobalAlloc block
// that starts with the temporary file name. The record belongs to this DLL's
// job state for the DC; the renderer keeps its address only as a mirror
// (5017), which is compared, never read through.
typedef struct _NETCONVREC {
  WORD size;                   // 0 32
  WORD alwaysZero;             // 2 0
  DOCINFOW* docInfo;           // 4 the application's DOCINFOW
  LPCWSTR applicationOutput;   // 8 its lpszOutput as the application gave it (may be null)
  LPWSTR tempFile;             // 12 temporary file name, the start of the string block
  LPWSTR documentName;         // 16 copy of the document name, or null
  LPWSTR outputName;           // 20 copy of the application's output name, or null
  HMODULE convertDll;          // 24 VJKEW2LU
  FARPROC convertDataForNetwork;  // 28 its ConvertDataForNetwork, looked up and kept
} NETCONVREC, *PNETCONVREC;
static_assert(sizeof(NETCONVREC) == 32);
static_assert(offsetof(NETCONVREC, docInfo) == 4 && offsetof(NETCONVREC, applicationOutput) == 8);
static_assert(offsetof(NETCONVREC, tempFile) == 12 && offsetof(NETCONVREC, documentName) == 16);
static_assert(offsetof(NETCONVREC, outputName) == 20 && offsetof(NETCONVREC, convertDll) == 24);
static_assert(offsetof(NETCONVREC, convertDataForNetwork) == 28);

// STARTDOC: when the DC records the job and the conversion component loads,
// makes a temporary file, points the application's DOCINFOW (`*docInfo`) at
// it, keeps the conversion's record for the DC and hands its address to the
// renderer (5017). Silent on every failure; a set-up that stops after making
// the temporary file deletes it and leaves the DOCINFOW as it came.
void SetUpNetworkConversion(HANDLE printer, HDC dc, DOCINFOW** docInfo);
// STARTDOCPOST: gives the application's DOCINFOW its own output name back
// from the DC's record, so that it never points into the record's strings.
void RestoreDocumentOutput(HANDLE printer, HDC dc);
// ENDDOCPOST: hands the recorded job to the conversion component (through
// rundll32, or in this process when the printer data value
// "ConvertInOwnProcess" is nonzero, deleting the file afterwards) when the
// renderer still holds this DLL's record for the DC; otherwise deletes the
// temporary file. Frees the record and clears the renderer's copy. Answers 1.
int RunNetworkConversion(HANDLE printer, HDC dc);
// ABORTDOC and DELETEDC: drops a conversion that never reached ENDDOCPOST
// (temporary file deleted, record freed, the renderer's copy cleared when the
// DC still answers). Nothing when the DC has none.
void DiscardNetworkConversion(HDC dc);
// ENDDOCPOST: shows (or starts) the manual-duplex instructions after a
// converted manual-duplex job. Answers 1.
int ShowManualDuplexInstructions(HANDLE printer, HDC dc);

// The manual-duplex instructions a job needs, from the renderer's PDEV copy
// (2076 bytes: the manual-duplex word at 2056, the duplex binding at 280) and
// its DEVMODE (1256 bytes: the job-origin byte at 1076): 3 for the third
// kind, 2 on the second binding, else 1; 0 when the job is not a converted
// manual-duplex job of the second or third kind.
int ManualDuplexMode(const BYTE* pdev, const BYTE* devmode);

// A DWORD printer-data value (read with TvrGetPrinterData); 0 when it is
// missing or not 4 bytes long.
DWORD PrinterDwordValue(HANDLE printer, LPCWSTR name);
// `program` in the system directory, by full path (C:\WINNT\System32\rundll32.exe).
std::u16string SystemProgramPath(const char16_t* program);
