// The fixture of the PCL custom-control tests.
#include "ctltest.h"

#include "pcldlg/controls/controls.h"

// Builds the surroundings the control tests run in: a registered module with the dialog resources,
// the window classes on that module, and dialogs whose WM_COMMAND messages are collected in one
// static list. Set-up goes from module to classes to dialogs, and tear-down takes them apart in
// reverse. The picture helpers read a window's composed image through a memory DC.
extern "C" const PLATRESOURCE _tvr_resources[];
extern "C" const DWORD _tvr_resource_count;

std::vector<Notice> PclControlsTest::notices_;

namespace {

// A dialog procedure has no fixture object at hand, which is why the list is static. FALSE leaves
// the message to the default dialog handling.
INT_PTR CALLBACK RecordingDialog(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) PclControlsTest::notices_.push_back({wParam, lParam});
  return FALSE;
}

// The five classes with the style, extra bytes and background of each.
void RegisterClasses(HINSTANCE instance) {
  struct Row {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    bool buttonFace;
  };
  const Row rows[] = {
      {kPaperClass, TorvanePaperControl, CS_HREDRAW | CS_VREDRAW, kPaperExtra, true},
      {kTabClass, TorvaneTabControl, CS_HREDRAW | CS_VREDRAW | CS_OWNDC, kTabExtra, false},
      {kPrinterBmpClass, TorvanePclPrinterBmpControl, CS_HREDRAW | CS_VREDRAW, kPrinterBmpExtra, false},
      {kSimpleTextClass, TorvaneSimpleTextControl, CS_HREDRAW | CS_VREDRAW, kSimpleTextExtra, true},
  };
  for (const Row& row : rows) {
    WNDCLASSA wc{};
    wc.style = row.style;
    wc.lpfnWndProc = row.proc;
    wc.cbWndExtra = row.extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class without a brush gets no background from the system, so its control has to cover its
    // own area.
    wc.hbrBackground = row.buttonFace ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
    wc.lpszClassName = row.name;
    ASSERT_NE(RegisterClassA(&wc), 0) << row.name;
  }
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TorvanePclBitmapControl;
  wc.cbWndExtra = kPclBitmapExtra;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = u"TvrPclBmp";
  ASSERT_NE(RegisterClassW(&wc), 0);
}

}  // namespace

void PclControlsTest::SetUp() {
  PlatTest::SetUp();
  // The static list outlives each fixture object, so notices of the previous test would otherwise
  // still be in it.
  notices_.clear();
  module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\DRIVERS\\W32X86\\3\\VJKEW2DL.DLL", _tvr_resources,
                               _tvr_resource_count);
  ASSERT_NE(module_, nullptr);
  RegisterClasses(module_);
}

// Windows go first, since a class cannot be unregistered while a window of it exists, and the
// module goes after the classes registered on it. A dialog that is already gone is skipped.
void PclControlsTest::TearDown() {
  for (HWND dialog : dialogs_)
    if (IsWindow(dialog)) DestroyWindow(dialog);
  dialogs_.clear();
  for (const char* name : {kSimpleTextClass, kPclBitmapClass, kPrinterBmpClass, kTabClass, kPaperClass})
    UnregisterClassA(name, module_);
  if (module_ != nullptr) PlatUnregisterModule(module_);
  PlatTest::TearDown();
}

HWND PclControlsTest::MakeDialog(int id) {
  HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(id), nullptr, RecordingDialog, 0);
  if (dialog != nullptr) dialogs_.push_back(dialog);
  return dialog;
}

COLORREF PclControlsTest::PixelOf(HWND window, int x, int y) {
  HBITMAP picture = PlatWindowPicture(window);
  if (picture == nullptr) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  const COLORREF colour = GetPixel(dc, x, y);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return colour;
}

int PclControlsTest::CountOf(HWND window, const RECT& box, COLORREF colour) {
  HBITMAP picture = PlatWindowPicture(window);
  // -1 keeps a failed picture apart from a true count of zero.
  if (picture == nullptr) return -1;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  int count = 0;
  // The box's right and bottom are exclusive, as usual for a RECT.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) count += GetPixel(dc, x, y) == colour ? 1 : 0;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return count;
}

RECT PclControlsTest::PlaceOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // The rectangle is converted as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
