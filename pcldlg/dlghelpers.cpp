// Drawing and placement helpers shared by the pages and sub-dialogs.
#include "pcldlg/dlghelpers.h"

#include "common/scopeguard.h"
#include "win/gdi.h"
#include "win/window.h"

namespace {

// Exact match colour for the mask. A pixel that is off by even one step, such as (0, 254, 0), is
// drawn as part of the picture.
constexpr COLORREF kTransparentGreen = RGB(0, 255, 0);
constexpr int kMaxAncestors = 31;

}  // namespace

// Works by masking. The bitmap is copied, a one-bit mask is made from the copy's green, and XOR,
// AND and XOR on the target leave the green pixels' background untouched.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, BOOL rotate) {
  if (dc == nullptr || bitmap == nullptr) return;
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) == 0) return;
  const int w = info.bmWidth;
  const int h = info.bmHeight;

  HDC source = CreateCompatibleDC(dc);
  HDC copy = CreateCompatibleDC(dc);
  HDC mask = CreateCompatibleDC(dc);
  // Made from `dc`, because a new memory DC holds a monochrome bitmap and a bitmap compatible with
  // that would lose its colours.
  HBITMAP copyBits = CreateCompatibleBitmap(dc, w, h);
  HBITMAP maskBits = CreateBitmap(w, h, 1, 1, nullptr);
  ScopeGuard release([&] {
    if (source != nullptr) DeleteDC(source);
    if (copy != nullptr) DeleteDC(copy);
    if (mask != nullptr) DeleteDC(mask);
    if (copyBits != nullptr) DeleteObject(copyBits);
    if (maskBits != nullptr) DeleteObject(maskBits);
  });
  if (source == nullptr || copy == nullptr || mask == nullptr || copyBits == nullptr || maskBits == nullptr)
    return;
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldCopy = SelectObject(copy, copyBits);
  HGDIOBJ oldMask = SelectObject(mask, maskBits);

  // The colour copy, turned by mirroring in both directions.
  if (rotate)
    StretchBlt(copy, w - 1, h - 1, -w, -h, source, 0, 0, w, h, SRCCOPY);
  else
    BitBlt(copy, 0, 0, w, h, source, 0, 0, SRCCOPY);
  // The mask: 1 where the copy is the background green.
  const COLORREF oldCopyBack = SetBkColor(copy, kTransparentGreen);
  BitBlt(mask, 0, 0, w, h, copy, 0, 0, SRCCOPY);
  SetBkColor(copy, oldCopyBack);

  // The mask's 0 bits are drawn in the text colour and its 1 bits in the background colour, so
  // black and white turn it into a plain AND mask.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  // For target D and copy C, a green pixel goes D^C, stays so under the white mask, and returns to
  // D. Any other pixel is blackened by the AND and ends as 0^C = C.
  BitBlt(dc, x, y, w, h, copy, 0, 0, SRCINVERT);
  BitBlt(dc, x, y, w, h, mask, 0, 0, SRCAND);
  BitBlt(dc, x, y, w, h, copy, 0, 0, SRCINVERT);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);

  // The bitmaps must leave their DCs before `release` runs, since a bitmap still selected cannot
  // be deleted, and the caller's bitmap has to be free for use again.
  SelectObject(source, oldSource);
  SelectObject(copy, oldCopy);
  SelectObject(mask, oldMask);
}

void InvalidateDlgItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
  InvalidateRect(dialog, &rect, TRUE);
}

HWND FindWidestAncestor(HWND window) {
  HWND widest = nullptr;
  LONG widestWidth = 0;
  HWND ancestor = GetParent(window);
  for (int examined = 0; ancestor != nullptr; ++examined, ancestor = GetParent(ancestor)) {
    // Reached only when a 32nd ancestor exists. A chain of exactly 31 ends normally with the
    // widest.
    if (examined == kMaxAncestors) return GetParent(window);
    RECT rect{};
    GetWindowRect(ancestor, &rect);
    const LONG width = rect.right - rect.left;
    if (widest == nullptr || width > widestWidth) {
      widest = ancestor;
      widestWidth = width;
    }
  }
  return widest;
}

void PlaceDialogInOwner(HWND dialog) {
  HWND owner = FindWidestAncestor(dialog);
  RECT own{};
  GetWindowRect(dialog, &own);
  const int w = own.right - own.left;
  const int h = own.bottom - own.top;
  RECT client{};
  if (owner != nullptr) GetClientRect(owner, &client);
  // In a client area 800 by 600, a 400 by 300 dialog lands at (200, 120). Without an owner the
  // rectangle stays empty, the result is negative and the limits below move it to 0.
  POINT at{client.left + (client.right - client.left - w) / 2,
           client.top + 2 * (client.bottom - client.top - h) / 5};
  if (owner != nullptr) ClientToScreen(owner, &at);
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  if (at.x < 0) at.x = 0;
  if (at.x > screenW - w) at.x = screenW - w;
  if (at.y < 0) at.y = 0;
  if (at.y > screenH - h) at.y = screenH - h;
  MoveWindow(dialog, at.x, at.y, w, h, IsWindowVisible(dialog));
}

void ApplyOwnerFont(HWND dialog) {
  const WPARAM font = static_cast<WPARAM>(SendMessageW(GetParent(dialog), WM_GETFONT, 0, 0));
  // Only direct children are visited. They share the parent's font handle without owning it, so
  // the font must outlive them.
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, font, FALSE);
}
