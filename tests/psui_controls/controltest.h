// The fixture of the control tests: the sheet tests' printer and language
// DLL, the eight control classes registered on the language DLL as the UI
// DLL registers them, dialogs made from templates on the language DLL's
// instance, and the WM_COMMAND notifications they receive.
#pragma once

#include <string>
#include <vector>

#include "sheettest.h"
#include "win/gdi.h"
#include "win/window.h"

struct Notice {
  WORD id;
  WORD code;
  HWND from;
  bool operator==(const Notice&) const = default;
};

// One control of a template: class name, text, id, style (WS_CHILD and
// WS_VISIBLE are added) and place in dialog units.
struct TemplateItem {
  std::u16string className;
  std::u16string text;
  WORD id;
  DWORD style;
  short x, y, cx, cy;
};

// A dialog template as a module keeps it: the header, then each item on a
// 4-byte boundary with its class and text as strings.
std::vector<BYTE> DialogTemplate(const std::vector<TemplateItem>& items);

class ControlTest : public SheetTest {
 public:
  // The notifications the dialogs received, oldest first.
  static std::vector<Notice> notices;
  // The item of the last WM_HELP a dialog received.
  static HANDLE helpItem;

 protected:
  void SetUp() override;
  void TearDown() override;
  // A dialog of these controls, its windows found on the language DLL's
  // instance; null when it cannot be made.
  HWND MakeDialog(const std::vector<TemplateItem>& items);
  // The colour of a pixel of a window's composed picture.
  static COLORREF PixelOf(HWND window, int x, int y);
};
