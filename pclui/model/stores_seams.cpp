// The page-format seam of the settings lists: calls GetPaperFormat when the
// paper formats are linked into the module (a weak reference, so the lists
// build and run without them) and converts its 1/1200-inch size.
#include "pclui/model/stores_seams.h"

#include "pclui/model/reclist.h"

// The export of the paper formats, by its nine 32-bit arguments: printer
// name, printer, out PAGEFORMAT (54 bytes), PCLDEVMODE, paper id,
// orientation, back-side flag, resolution, keep-template flag.
extern "C" __attribute__((weak)) BOOL WINAPI GetPaperFormat(LPCSTR printerName, HANDLE printer, LPVOID format,
                                                             LPVOID devmode, WORD paperId, WORD orientation,
                                                             BOOL backSide, WORD resolution, BOOL keepTemplate);

namespace {

constexpr DWORD kPageFormatSize = 54;
constexpr DWORD kOrientationOffset = 76;
constexpr DWORD kMirrorOffset = 237;
constexpr WORD kLandscape = 2;

}  // namespace

BOOL StoresFormPaperSize(LPCSTR printerName, HANDLE printer, const BYTE* devmode, WORD formId, LONG* width,
                         LONG* length) {
  *width = 0;
  *length = 0;
  if (devmode == nullptr || GetPaperFormat == nullptr) return FALSE;
  WORD orientation = RecGet16(devmode + kOrientationOffset) == kLandscape ? kLandscape : 1;
  BYTE format[kPageFormatSize] = {};
  if (!GetPaperFormat(printerName, printer, format, const_cast<BYTE*>(devmode), formId, orientation,
                      devmode[kMirrorOffset] != 0, 1200, FALSE))
    return FALSE;
  LONG w = MulDiv(RecGet16(format + 4), 254, 1200);
  LONG l = MulDiv(RecGet16(format + 6), 254, 1200);
  *width = orientation == kLandscape ? l : w;
  *length = orientation == kLandscape ? w : l;
  return TRUE;
}
