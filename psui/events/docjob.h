// The document events' work on the job: the escape reads of the graphics
// DLL's records, the job information, the QDF test and temporary file, the
// output-file prompt, and the first page's checks of overlays and stamps.
#pragma once

#include <string>

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/uidata.h"
#include "psui/events/devdata.h"
#include "psui/events/docevent.h"
#include "win/windows.h"

// DEVDATA and JOBINFO through their two-step escapes (5003, 5008) in new
// GlobalAlloc blocks (caller frees); null when the size answer is 0, the
// block is shorter than its documented fields, or memory is short.
BYTE* GetDEVDATA(HDC hdc);
BYTE* GetJOBINFO(HDC hdc, DWORD* size);
// The string of a JOBINFO field (kJobInfoDocName ... kJobInfoQdfFile) of a
// block of `size` bytes: null when the field is 0, points outside the
// strings or to a string whose terminator is not within the block.
LPCWSTR JobInfoString(const BYTE* info, DWORD size, DWORD field);
// A JOBINFO of the document name, the application's output name, the
// record's output file (print to file only) and the QDF file, as bytes.
std::basic_string<BYTE> BuildJobInfo(const PSDEVMODE* dm, const DOCINFOW* docInfo, LPCWSTR qdfFile);
// Builds the JOBINFO and sends it with 5007; 1, 0 when memory is short.
BOOL SetJobInfo(BYTE* devdata, HDC hdc, const DOCINFOW* docInfo, LPCWSTR qdfFile);
// Whether the job needs the QDF step after it.
BOOL IsQDFNeeded(BYTE* devdata, PPDOBJ* ppd);
// A new temporary file name with `prefix` in `buffer` of `length` units; 1
// on success.
BOOL CreateUniqueFileName(LPCWSTR prefix, LPWSTR buffer, DWORD length);
// The output-file dialog over the foreground window; 0 for Cancel.
TVR_EXPORT INT_PTR WINAPI PromptOutputFileName(LPBYTE devdata);
// The box that says the graphics DLL is not the one this DLL needs.
void InstallErrorTrap(HANDLE printer);
// Each overlay name of the record not stored for the printer becomes the
// language DLL's "(None)".
void CheckOverlaySetting(UIDATA* uidata);
// `name` (40 units) becomes "(None)" unless the chosen stamp list has a
// stamp of that name.
void CheckSimpleTextSetting(UIDATA* uidata, BOOL fromPrinterList, LPWSTR name);
// The job's full output path: a name without ':' and '\' is taken in the
// current directory. Empty when the path would pass MAX_PATH.
std::u16string JobOutputPath(LPCWSTR name);
