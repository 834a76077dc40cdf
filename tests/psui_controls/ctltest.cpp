// The fixture of the control tests.
#include "ctltest.h"

#include "psui/core/dllinit.h"
#include "psui/pages/wndclass.h"
#include "tests/support/driverfolder.h"
#include "win/module.h"

extern "C" const PLATRESOURCE _tvr_resources[];
extern "C" const DWORD _tvr_resource_count;

std::vector<Seen> g_commands;
std::vector<Seen> g_marks;
bool g_failRows = false;

namespace {

WNDPROC g_comboProc = nullptr;

// Answering FALSE to everything leaves the default handling to the dialog manager, so recording
// changes nothing.
INT_PTR CALLBACK RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_NEXTDLGCTL) g_commands.push_back({message, wParam, lParam, dialog});
  return FALSE;
}

// The rows' stand-in: the system combo box, with the two mark messages of
// the marked combo box recorded.
LRESULT CALLBACK StandInRow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering -1 to WM_CREATE makes the window's creation fail, so the caller gets a null handle.
  if (message == WM_CREATE && g_failRows) return -1;
  if (message == WM_USER + 100 || message == WM_USER + 101) {
    g_marks.push_back({message, wParam, lParam, window});
    return 0;
  }
  return CallWindowProcW(g_comboProc, window, message, wParam, lParam);
}

}  // namespace

void ControlsTest::SetUp() {
  SheetTest::SetUp();
  g_commands.clear();
  g_marks.clear();
  g_failRows = false;
  module_ = PlatRegisterModule(DriverFileW("VJKEW1DA.DLL").c_str(), _tvr_resources, _tvr_resource_count);
  ASSERT_NE(module_, nullptr);
  ghInstance = module_;
  RegisterPaperClass(module_);
  RegisterMCSBClass(module_);
  RegisterLCBClass(module_);
  RegisterPrinterBmpClass(module_);
  // The system combo box's procedure, as a window of that class answers it.
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  g_comboProc = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(GetWindowLongW(combo, GWL_WNDPROC)));
  DestroyWindow(combo);
  WNDCLASSW row{};
  row.lpfnWndProc = StandInRow;
  row.hInstance = module_;
  row.lpszClassName = u"tvr_combobox";
  ASSERT_NE(RegisterClassW(&row), 0);
}

void ControlsTest::TearDown() {
  // Classes are unregistered while their module still exists.
  UnregisterControlClasses(module_);
  UnregisterClassW(u"tvr_combobox", module_);
  ghInstance = nullptr;
  if (module_ != nullptr) PlatUnregisterModule(module_);
  SheetTest::TearDown();
}

HWND ControlsTest::MakeDialog(int id) {
  return CreateDialogParamW(module_, MAKEINTRESOURCEW(id), nullptr, RecordingDialog, 0);
}

COLORREF ControlsTest::PixelOf(HWND window, int x, int y) {
  HBITMAP picture = PlatWindowPicture(window);
  // Without a picture the answer is a value no real pixel has.
  if (picture == nullptr) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return colour;
}

void ControlsTest::Tab(bool shift) {
  if (shift) {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_SHIFT, 0);
    // Shift is delivered on its own first, so it already counts as held when Tab arrives.
    PlatPumpMessages();
  }
  PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
  PlatPumpMessages();
  if (shift) {
    // The focus is asked for again, because Tab may have moved it.
    PostMessageW(GetFocus(), WM_KEYUP, VK_SHIFT, 0);
    PlatPumpMessages();
  }
}

RECT ControlsTest::PlaceOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
