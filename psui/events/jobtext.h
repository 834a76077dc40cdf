// Job-time output drawn by this DLL into the job's device context: the text
// stamps defined as PostScript forms at the job's first page, and the fax
// cover page at its end; raw PostScript goes through PASSTHROUGH.
#pragma once

#include <string>

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/psdevmode.h"
#include "psui/core/uidata.h"
#include "win/windows.h"

// The job's paper in device pixels, turned to its orientation, with the
// imageable area's left and top edges; FALSE when the form check finds no
// paper.
struct JOBPAPER {
  LONG width;
  LONG height;
  LONG left;
  LONG top;
};
BOOL GetJobPaper(HANDLE printer, PSDEVMODE* record, PPDOBJ* ppd, JOBPAPER* paper);

// Sends `bytes` with PASSTHROUGH (a 16-bit count, then the bytes); the
// escape's answer, 0 for a block that passes 65535 bytes.
int SendPassthrough(HDC hdc, const std::string& bytes);
// The stamp form's head for form `number` (1 or 2) of a paper of `height`
// by `width` pixels.
std::string StampFormHead(int number, LONG height, LONG width);

// Defines the job's text stamps as PostScript forms (nothing when neither
// stamp is named): the first drawing pass, then one form for each named
// stamp, bracketed by the private escapes. `values` are DEVDATA's 32 setup
// values.
void SimpleTextSetup(PSDEVMODE* record, const DWORD* values, HANDLE printer, HDC hdc);
// Draws one stamp centred on the page (or at its position), in the form's
// lightened colour when `inForm`.
void OutputSimpleText(PSDEVMODE* record, const DWORD* values, HANDLE printer, HDC hdc, LPCWSTR stampName,
                      BOOL fromPrinterList, BOOL inForm);
// The PostScript that draws the page count after the cover page's heading.
std::string CoverPageCountCode(LONG x, LONG y, LONG textPixels, DWORD pageCount);
// Draws the fax cover page with the job's context and page count.
void ComposeFaxCoverPage(HDC hdc, UIDATA* uidata, DWORD pageCount);

// The texts sent as they stand.
inline constexpr char kStampSetupBegin[] = "\nNTPSOct95 begin\n";
inline constexpr char kStampSetupMark[] = "\n%QKBeginSimpleTextSetup\n";
inline constexpr char kStampFormEnd[] = "pop } def end \n";
inline constexpr char kStampSetupEnd[] = "%QKEndSimpleTextSetup\nend\n\n";
inline constexpr char kCoverPageMark[] =
    "%%Make this page the Fax Cover page: \n statusdict /setcoverpage known \n {statusdict begin true setcoverpage "
    "end} if \n";
