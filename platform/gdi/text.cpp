// Text of GDI. Measuring uses a fixed cell (the font's height, half of it
// wide) until the engine's fonts are bound here; drawing text is not written
// yet: TextOutW, ExtTextOutW and DrawTextW (except DT_CALCRECT) fail with
// ERROR_CALL_NOT_IMPLEMENTED, after ExtTextOutW's ETO_OPAQUE rectangle.
#include <algorithm>

#include "gdi/gdiobj.h"

namespace {

// The cell of the context's font: its height in pixels and a fixed width.
SIZE Cell(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  LONG height = 13;
  if (d != nullptr) {
    if (auto f = tvr::GdiGet(d->s.font, OBJ_FONT); f && f->font.lfHeight != 0) {
      height = std::abs(f->font.lfHeight);
      if (f->font.lfHeight < 0) height = height * 96 / 72 > height ? height + height / 6 + 1 : height;
    }
  }
  return SIZE{std::max<LONG>(1, height / 2), height};
}

BOOL NotYet() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

}  // namespace

extern "C" BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if (tvr::GdiDcOf(dc) == nullptr || size == nullptr || (text == nullptr && count > 0) || count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE cell = Cell(dc);
  *size = SIZE{cell.cx * count, cell.cy};
  return TRUE;
}

extern "C" BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  if (tvr::GdiDcOf(dc) == nullptr || metrics == nullptr) return FALSE;
  const SIZE cell = Cell(dc);
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = cell.cy;
  metrics->tmAscent = cell.cy * 4 / 5;
  metrics->tmDescent = cell.cy - metrics->tmAscent;
  metrics->tmAveCharWidth = cell.cx;
  metrics->tmMaxCharWidth = cell.cx;
  metrics->tmWeight = FW_NORMAL;
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = u'?';
  metrics->tmBreakChar = u' ';
  return TRUE;
}

extern "C" BOOL WINAPI TextOutW(HDC dc, int, int, LPCWSTR, int) {
  if (tvr::GdiDcOf(dc) == nullptr) return FALSE;
  return NotYet();
}

extern "C" BOOL WINAPI ExtTextOutW(HDC dc, int, int, UINT options, const RECT* rect, LPCWSTR, UINT, const INT*) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
    HBRUSH back = CreateSolidBrush(d->s.back);
    FillRect(dc, rect, back);
    DeleteObject(back);
  }
  return NotYet();
}

extern "C" int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (tvr::GdiDcOf(dc) == nullptr || rect == nullptr || text == nullptr) return 0;
  if (count < 0) count = static_cast<int>(std::char_traits<char16_t>::length(text));
  const SIZE cell = Cell(dc);
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + cell.cx * count;
    rect->bottom = rect->top + cell.cy;
    return cell.cy;
  }
  NotYet();
  return 0;
}
