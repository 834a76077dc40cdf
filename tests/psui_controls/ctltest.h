// The fixture of the control tests: the sheet tests' printer and language
// DLL, a module of the test's own at the driver's path (the UI DLL's
// instance) holding the dialogs, the four control classes registered on it,
// and a stand-in marked combo box for the rows of the lists.
#pragma once

#include <vector>

#include "sheettest.h"
#include "win/gdi.h"

// A message that reached a window, as the tests record it.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  HWND window;
};

class ControlsTest : public SheetTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A modeless dialog of the test module's template `id`; the dialog
  // procedure records WM_COMMAND and WM_NEXTDLGCTL in commands_.
  HWND MakeDialog(int id);
  // The colour of pixel (x, y) of a window's composed picture.
  static COLORREF PixelOf(HWND window, int x, int y);
  // A key press at the focus window, as the keyboard makes it: posted and
  // delivered through the dialog manager; with `shift`, Shift is held.
  static void Tab(bool shift);
  // The window's rectangle in its parent's client coordinates.
  static RECT PlaceOf(HWND window);

  HMODULE module_ = nullptr;
};

// What the dialogs' procedure saw (WM_COMMAND, WM_NEXTDLGCTL) and the mark
// messages (WM_USER+100, WM_USER+101) the stand-in rows got; cleared by
// each test's set-up.
extern std::vector<Seen> g_commands;
extern std::vector<Seen> g_marks;
// While set, the stand-in rows refuse to be made (WM_CREATE answers -1).
extern bool g_failRows;
