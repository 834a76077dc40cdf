// The box of a window picture's pixels of one colour, for the painting tests.
#pragma once

#include <algorithm>

#include "win/gdi.h"

struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom inclusive
  int count = 0;
  int Width() const { return count == 0 ? 0 : right - left + 1; }
  int Height() const { return count == 0 ? 0 : bottom - top + 1; }
};

// Pixels of `window`'s composed picture for which `match` holds.
template <typename Match>
InkBox InkOf(HWND window, Match match) {
  InkBox box;
  HBITMAP picture = PlatWindowPicture(window);
  if (picture == nullptr) return box;
  BITMAP bm{};
  GetObjectW(picture, sizeof bm, &bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) {
      if (!match(GetPixel(dc, x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
      ++box.count;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return box;
}
