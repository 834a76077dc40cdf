// The private escapes between this DLL and the PostScript graphics DLL, and
// the parts of the graphics DLL's job records that this DLL reads: DEVDATA
// (the job's device data) and JOBINFO (the job information it keeps for us).
#pragma once

#include "psui/core/psdevmode.h"
#include "win/windows.h"

enum : int {
  ESC_STAMP_FORMS = 5001,     // 1 before the stamp forms, 0 after
  ESC_STAMP_PASS = 5002,      // 1 before the first drawing pass of the stamps, 0 after
  ESC_GET_DEVDATA = 5003,     // the job's DEVDATA, size first
  ESC_STAMP_OUTLINE = 5004,   // 1 before an outlined stamp's text, 0 after
  ESC_SET_DEVMODE = 5005,     // a PSDEVMODE of 1804 bytes for the job
  ESC_VERSION = 5006,         // the graphics DLL's protocol version
  ESC_SET_JOBINFO = 5007,     // JOBINFO handed over; no input clears it
  ESC_GET_JOBINFO = 5008,     // JOBINFO, size first
  ESC_STAMP_DONE = 5009,      // the stamp setup is complete
};
inline constexpr int kEscPassthrough = 19;
inline constexpr int kEscQuerySupport = 8;
inline constexpr DWORD kLeastGraphicsVersion = 28;

// DEVDATA offsets.
inline constexpr DWORD kDevDataDevMode = 4;
inline constexpr DWORD kDevDataPrinter = 1824;
inline constexpr DWORD kDevDataFlags = 2094;       // bit 0: no stamp setup for this job
inline constexpr DWORD kDevDataStampValues = 2096;  // 32 values of 32 bits
inline constexpr DWORD kDevDataFirstPageDone = 2228;
inline constexpr DWORD kDevDataDuplexTemplate = 6408;
inline constexpr DWORD kDevDataLeast = 6412;  // the shortest DEVDATA that holds every field above
inline constexpr DWORD kStampValueImageX = 24;  // 25th value: imageable x offset, points in 24.8
inline constexpr DWORD kStampValueImageY = 25;

// JOBINFO offsets.
inline constexpr DWORD kJobInfoSize = 0;
inline constexpr DWORD kJobInfoJobId = 4;
inline constexpr DWORD kJobInfoDocInfo = 8;
inline constexpr DWORD kJobInfoOutput = 12;
inline constexpr DWORD kJobInfoDocName = 16;
inline constexpr DWORD kJobInfoAppOutput = 20;
inline constexpr DWORD kJobInfoPsFile = 24;
inline constexpr DWORD kJobInfoQdfFile = 28;
inline constexpr DWORD kJobInfoStrings = 32;

// Output kind: bits 0 to 9 of the job option word (flags1).
inline constexpr DWORD kOutputKindMask = 0x3FF;
inline constexpr DWORD kOutputToFile = 0x4;
inline constexpr DWORD kOutputOverlay = 0x8;
inline constexpr DWORD kOutputFax = 0x10;
inline constexpr DWORD kOutputHoldMask = 0x3E0;
// Bits of the further option word (flags2).
inline constexpr DWORD kJobCancelled = 0x2;
inline constexpr DWORD kJobCoverPage = 0x80;
inline constexpr DWORD kJobResendDevMode = 0x200;

// The job's record inside DEVDATA, and the fields of DEVDATA as values.
inline PSDEVMODE* DevDataRecord(BYTE* devdata) { return reinterpret_cast<PSDEVMODE*>(devdata + kDevDataDevMode); }
HANDLE DevDataPrinter(const BYTE* devdata);
DWORD DevDataDword(const BYTE* devdata, DWORD offset);
// Whether the output kind (bits 0 to 4) is fax.
inline bool IsFaxJob(const PSDEVMODE* dm) { return (dm->flags1 & 0x1F) == kOutputFax; }
