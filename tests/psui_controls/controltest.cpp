// The fixture of the control tests.
#include "controltest.h"

#include "psui/pages/wndclass.h"

// Builds dialogs in memory for the control tests and records what the controls send.
// DialogTemplate lays out the bytes, and MakeDialog creates the window with Record as its dialog
// procedure, which stores WM_COMMAND notices and the last help item. These are static because a
// dialog procedure is a plain function with no fixture at hand, so SetUp resets them for each
// test.
std::vector<Notice> ControlTest::notices;
HANDLE ControlTest::helpItem = nullptr;

namespace {

INT_PTR CALLBACK Record(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_HELP) {
    ControlTest::helpItem = reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  ControlTest::notices.push_back(Notice{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  return TRUE;
}

void Put16(std::vector<BYTE>& out, WORD v) {
  // Low byte first: 0x1234 is stored as 34 12.
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, static_cast<WORD>(v));
  Put16(out, static_cast<WORD>(v >> 16));
}

void PutString(std::vector<BYTE>& out, const std::u16string& s) {
  for (char16_t c : s) Put16(out, c);
  Put16(out, 0);
}

}  // namespace

std::vector<BYTE> DialogTemplate(const std::vector<TemplateItem>& items) {
  std::vector<BYTE> out;
  // DS_SETFONT promises the point size and face name written after the title; without it they
  // would be read as the first item.
  Put32(out, WS_POPUP | DS_SETFONT);
  Put32(out, 0);
  Put16(out, static_cast<WORD>(items.size()));
  for (short v : {0, 0, 200, 120}) Put16(out, static_cast<WORD>(v));
  Put16(out, 0);  // no menu
  Put16(out, 0);  // the dialog class
  PutString(out, u"");
  Put16(out, 8);
  PutString(out, u"MS Shell Dlg");
  // Items start on 4-byte boundaries, while the strings before them may end on any even offset: a
  // size of 50 is padded to 52.
  for (const TemplateItem& item : items) {
    while (out.size() % 4 != 0) out.push_back(0);
    Put32(out, WS_CHILD | WS_VISIBLE | item.style);
    Put32(out, 0);
    for (short v : {item.x, item.y, item.cx, item.cy}) Put16(out, static_cast<WORD>(v));
    Put16(out, item.id);
    PutString(out, item.className);
    PutString(out, item.text);
    Put16(out, 0);  // no creation data
  }
  return out;
}

void ControlTest::SetUp() {
  SheetTest::SetUp();
  notices.clear();
  helpItem = nullptr;
  RegisterBMWClass(language_);
  RegisterPaperClass(language_);
  RegisterSimpleTextClass(language_);
  RegisterScrollClass(language_);
  RegisterMCSBClass(language_);
  RegisterLCBClass(language_);
  RegisterTvrCBClass(language_);
  RegisterPrinterBmpClass(language_);
}

void ControlTest::TearDown() {
  // Has to come before the base class frees the DLL the classes are registered on.
  if (language_ != nullptr) UnregisterControlClasses(language_);
  SheetTest::TearDown();
}

HWND ControlTest::MakeDialog(const std::vector<TemplateItem>& items) {
  const std::vector<BYTE> bytes = DialogTemplate(items);
  return CreateDialogIndirectParamW(language_, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, Record, 0);
}

COLORREF ControlTest::PixelOf(HWND window, int x, int y) {
  HBITMAP picture = PlatWindowPicture(window);
  if (picture == nullptr) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF c = GetPixel(dc, x, y);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return c;
}
