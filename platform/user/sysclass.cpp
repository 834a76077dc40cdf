// The system classes every program finds after its own: the dialog class
// and the standard controls, each with its window procedure and extra bytes.
#include "text.h"
#include "user/wnd.h"

namespace {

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
