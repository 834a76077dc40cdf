// The fixture of the PCL custom-control tests: a module of the test's own in
// the language DLL's place, holding the dialogs and bitmaps, the five
// classes registered on it as the dialog DLL registers them, and the
// WM_COMMAND notifications the dialogs receive.
#pragma once

#include <vector>

#include "tvrtest.h"
#include "win/gdi.h"
#include "win/windows.h"

struct Notice {
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Notice&) const = default;
};

class PclControlsTest : public PlatTest {
 public:
  // The WM_COMMAND messages the dialogs received, oldest first.
  static std::vector<Notice> notices_;

 protected:
  void SetUp() override;
  void TearDown() override;
  // A modeless dialog of the test module's template `id`; its procedure
  // records WM_COMMAND in notices_. Destroyed at tear-down.
  HWND MakeDialog(int id);
  // The colour of pixel (x, y) of a window's composed picture.
  static COLORREF PixelOf(HWND window, int x, int y);
  // The window's rectangle in its parent's client coordinates.
  static RECT PlaceOf(HWND window);
  // Pixels of the window's picture in `box` that have `colour`.
  static int CountOf(HWND window, const RECT& box, COLORREF colour);

  HMODULE module_ = nullptr;
  std::vector<HWND> dialogs_;
};
