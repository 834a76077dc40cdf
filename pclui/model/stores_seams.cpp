// The page size of a custom form for the settings lists: GetPaperFormat at
// 1200 dpi, converted from 1/1200 inch to tenths of a millimetre.
#include "pclui/model/stores_seams.h"

#include "pclui/model/paperformat.h"
#include "pclui/model/reclist.h"

namespace {

constexpr DWORD kOrientationOffset = 76;
constexpr DWORD kMirrorOffset = 237;
constexpr WORD kLandscape = 2;

}  // namespace

BOOL StoresFormPaperSize(LPCSTR printerName, HANDLE printer, const BYTE* devmode, WORD formId, LONG* width,
                         LONG* length) {
  *width = 0;
  *length = 0;
  if (devmode == nullptr) return FALSE;
  WORD orientation = RecGet16(devmode + kOrientationOffset) == kLandscape ? kLandscape : 1;
  PAGEFORMAT pf{};
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode));
  if (!GetPaperFormat(printerName, printer, &pf, dm, formId, orientation, devmode[kMirrorOffset] != 0, 1200, FALSE))
    return FALSE;
  const BYTE* format = reinterpret_cast<const BYTE*>(&pf);
  LONG w = MulDiv(RecGet16(format + 4), 254, 1200);
  LONG l = MulDiv(RecGet16(format + 6), 254, 1200);
  *width = orientation == kLandscape ? l : w;
  *length = orientation == kLandscape ? w : l;
  return TRUE;
}
