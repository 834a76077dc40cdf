// Inside the user area: how the standard controls paint themselves (into the
// window's picture through GDI, or through WM_DRAWITEM to the parent for the
// owner-drawn ones), and the person's actions on controls that the platform
// offers to tests and hosts.
#pragma once

#include <string>
#include <vector>

#include "win/window.h"

namespace tvr {

// One item as a list shows it.
struct PaintItem {
  std::u16string text;
  ULONG_PTR data;
  bool selected;
};

// WM_PAINT of each control; each validates the window and answers 0.
LRESULT PaintButton(HWND window, UINT kind, UINT check, bool pushed, bool focus);
LRESULT PaintStatic(HWND window, HANDLE image, UINT imageType);
LRESULT PaintEdit(HWND window, size_t selStart, size_t selEnd, WCHAR password);
LRESULT PaintList(HWND window, UINT odType, const std::vector<PaintItem>& items, int top, int itemHeight,
                  bool ownerDraw);
LRESULT PaintCombo(HWND window, const PaintItem& field, int current, int fieldHeight, bool ownerDraw);
// A bar with a position in a range (scroll bar, trackbar, progress, up-down).
LRESULT PaintRange(HWND window, int min, int max, int pos, bool vertical, COLORREF bar);
// The columns and rows of a header or list view.
LRESULT PaintTable(HWND window, const std::vector<std::u16string>& columns, const std::vector<int>& widths,
                   const std::vector<std::vector<std::u16string>>& rows, const std::vector<bool>& selected);

// A module's RT_BITMAP as a GDI bitmap, null when there is none.
HANDLE UserLoadBitmap(HINSTANCE instance, LPCWSTR name);
// A person's pick of an item of a combo box's list.
LRESULT ComboPick(HWND window, int index);

}  // namespace tvr
