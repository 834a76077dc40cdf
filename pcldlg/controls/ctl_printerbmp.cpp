// The printer picture ("TVRPCLPRTBMP"): an etched frame in which the printer
// bitmap utility paints the printer with its installed options, through the
// entry points and configuration held by the sheet context. It owns nothing.
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctlshared.h"

namespace {

constexpr int kContextSlot = 0;
constexpr UINT kManagePalRealise = 783;
constexpr UINT kManagePalRelease = 2;

void* Context(HWND window) { return ExtraPointer(window, kContextSlot); }

MANAGEPALPROC ManagePal(const void* ui) { return reinterpret_cast<MANAGEPALPROC>(UiPointer(ui, kUiManagePalette)); }

// Has the bitmap utility realise its palette for this window; true when it
// reports a change (the control is then repainted without erase).
bool ManagePalette(HWND window, UINT action) {
  const void* ui = Context(window);
  MANAGEPALPROC manage = ManagePal(ui);
  if (manage == nullptr) return false;
  HDC dc = GetDC(window);
  const int changed = manage(dc, window, action);
  if (dc != nullptr) ReleaseDC(window, dc);
  if (changed != 0 && action != kManagePalRelease) InvalidateRect(window, nullptr, FALSE);
  return changed != 0;
}

void Paint(HWND window) {
  void* ui = Context(window);
  const auto pictures = static_cast<HMODULE>(UiPointer(ui, kUiBitmapResourceDll));
  const auto paint = reinterpret_cast<PAINTPRTPROC>(UiPointer(ui, kUiPaintPrinter));
  if (pictures == nullptr || paint == nullptr || ManagePal(ui) == nullptr) {
    DefWindowProcA(window, WM_PAINT, 0, 0);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  RECT r{};
  GetClientRect(window, &r);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  r.top += metrics.tmHeight / 2 - 1;
  DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT | BF_ADJUST);
  const int w = r.right - r.left, h = r.bottom - r.top;
  auto* configuration = reinterpret_cast<DWORD*>(static_cast<BYTE*>(ui) + kUiInstalledConfig);
  paint(dc, pictures, pictures, r.left, r.top, w, h, w - (w >> 6) - (w >> 5), h - (h >> 6) - (h >> 5), 0, 0, 100,
        configuration, 128, 0);
  EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK TorvanePclPrinterBmpControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return 0;
    case kPrinterSetContext:
      SetExtraPointer(window, kContextSlot, reinterpret_cast<const void*>(lParam));
      ManagePalette(window, kManagePalRealise);
      return 0;
    case WM_PAINT: Paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_QUERYNEWPALETTE: return ManagePalette(window, kManagePalRealise) ? 1 : 0;
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) == window) return 0;
      return ManagePalette(window, kManagePalRealise) ? 1 : 0;
    case WM_DESTROY: ManagePalette(window, kManagePalRelease); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
