// The table of the custom-control window classes (name, window procedure,
// window extra bytes, background) and their registration.
#include "psui/pages/wndclass.h"

#include <array>

// The system colour indexes of the class backgrounds, as Windows numbers them,
// for as long as the user layer's header does not define them itself.
#ifndef COLOR_WINDOW
#define COLOR_WINDOW 5
#endif
#ifndef COLOR_BTNFACE
#define COLOR_BTNFACE 15
#endif

namespace {

// No background brush: the control paints everything itself.
constexpr int kNoBrush = -1;

struct ControlClass {
  LPCWSTR name;
  WNDPROC procedure;
  int windowExtra;
  int background;  // a COLOR_ index, or kNoBrush
};

// In the order of registration and of unregistration.
constexpr std::array<ControlClass, 8> kControlClasses = {{
    {u"TvrBmp", TorvaneBitmapControl, 4, COLOR_BTNFACE},
    {u"TvrPaper", TorvanePaperControl, 24, COLOR_BTNFACE},
    {u"TvrpsSimpleText", TorvaneSimpleTextControl, 4, COLOR_BTNFACE},
    {u"TvrScroll", TorvaneScrollControl, 28, COLOR_BTNFACE},
    {u"multiplecatbox", MCSBControl, 6, COLOR_WINDOW},
    {u"listofcomboboxes", LCBControl, 18, COLOR_WINDOW},
    {u"tvr_combobox", TvrCBControl, 12, COLOR_WINDOW},
    {u"TvrPtrBmp", TorvanePrinterBmpControl, 12, kNoBrush},
}};

// Registers the class at `index` of kControlClasses on `instance`.
void RegisterControlClass(HINSTANCE instance, size_t index) {
  const ControlClass& entry = kControlClasses[index];
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = entry.procedure;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = entry.windowExtra;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
#ifdef IDC_ARROW
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
#else
  wc.hCursor = nullptr;  // the user layer has no cursors yet
#endif
  wc.hbrBackground = entry.background == kNoBrush ? nullptr : reinterpret_cast<HBRUSH>(
                                                                  static_cast<INT_PTR>(entry.background + 1));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = entry.name;
  (void)RegisterClassW(&wc);
}

}  // namespace

void RegisterBMWClass(HINSTANCE instance) { RegisterControlClass(instance, 0); }

void RegisterPaperClass(HINSTANCE instance) { RegisterControlClass(instance, 1); }

void RegisterSimpleTextClass(HINSTANCE instance) { RegisterControlClass(instance, 2); }

void RegisterScrollClass(HINSTANCE instance) { RegisterControlClass(instance, 3); }

void RegisterMCSBClass(HINSTANCE instance) { RegisterControlClass(instance, 4); }

void RegisterLCBClass(HINSTANCE instance) { RegisterControlClass(instance, 5); }

void RegisterTvrCBClass(HINSTANCE instance) { RegisterControlClass(instance, 6); }

void RegisterPrinterBmpClass(HINSTANCE instance) { RegisterControlClass(instance, 7); }

void UnregisterControlClasses(HINSTANCE instance) {
  for (const ControlClass& entry : kControlClasses) (void)UnregisterClassW(entry.name, instance);
}

