// The system classes every program finds after its own: the dialog class
// and the standard controls, each with its window procedure and extra bytes.
#include "text.h"
#include "user/wnd.h"

namespace {

constexpr UINT kRedraw = CS_HREDRAW | CS_VREDRAW;

struct SystemClass {
  const char16_t* name;
  ATOM atom;  // the dialog class answers to its atom as well
  WNDPROC proc;
  int wndExtra;
  UINT style;
  int background;  // COLOR_ index + 1, or 0 for none
};


const SystemClass kSystemClasses[] = {
    {u"#32770", 0x8002, DefDlgProcW, DLGWINDOWEXTRA, CS_SAVEBITS | CS_DBLCLKS, COLOR_BTNFACE + 1},
    {u"Button", 0, tvr::ButtonProc, 0, CS_DBLCLKS | kRedraw | CS_PARENTDC, COLOR_BTNFACE + 1},
    {u"Static", 0, tvr::StaticProc, 0, CS_DBLCLKS | CS_PARENTDC, COLOR_BTNFACE + 1},
    {u"Edit", 0, tvr::EditProc, 0, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW + 1},
    {u"ListBox", 0, tvr::ListBoxProc, 0, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW + 1},
    {u"ComboBox", 0, tvr::ComboBoxProc, 0, CS_DBLCLKS | kRedraw | CS_PARENTDC, COLOR_WINDOW + 1},
    {u"ScrollBar", 0, tvr::ScrollBarProc, 0, CS_DBLCLKS | kRedraw | CS_PARENTDC, COLOR_SCROLLBAR + 1},
    {u"msctls_updown32", 0, tvr::UpDownProc, 0, kRedraw, COLOR_BTNFACE + 1},
    {u"msctls_trackbar32", 0, tvr::TrackBarProc, 0, kRedraw, COLOR_BTNFACE + 1},
    {u"msctls_progress32", 0, tvr::ProgressProc, 0, kRedraw, COLOR_BTNFACE + 1},
    {u"SysHeader32", 0, tvr::HeaderProc, 0, kRedraw, COLOR_BTNFACE + 1},
    {u"SysListView32", 0, tvr::ListViewProc, 0, kRedraw | CS_DBLCLKS, COLOR_WINDOW + 1},
};

}  // namespace

bool tvr::UserSystemClass(LPCWSTR name, WndClass* out) {
  for (const SystemClass& c : kSystemClasses) {
    const bool match = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) == c.atom
                                            : EqualNoCase(View(name), c.name);
    if (!match) continue;
    *out = WndClass{c.name, c.proc, c.style, c.wndExtra, 0, nullptr,
                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.background)), nullptr, nullptr, c.atom, true};
    return true;
  }
  return false;
}
