// The dialog DLL's entry point: process attach finds and loads the language
// resource DLL beside this DLL, registers the custom controls' classes on
// it and creates the summary lock; detach undoes all three.
#include "pcldlg/dlgmodule.h"

#include <cstring>

#include "pcldlg/controls/controls.h"
#include "win/gdi.h"
#include "win/user.h"

constinit HMODULE gDlgModule = nullptr;
constinit HMODULE gLanguageDll = nullptr;
constinit CRITICAL_SECTION gSummaryLock = {};

namespace {

constexpr char kLanguageDllName[] = "VJKEW2DL.DLL";

// One custom control's class: its name, procedure, style, extra bytes and
// whether it has the button-face background.
struct ControlClass {
  const char* name;
  WNDPROC proc;
  UINT style;
  int extra;
  bool buttonFace;
  bool wide;
};

// In the order of registration; they are unregistered in the opposite order.
constexpr ControlClass kControlClasses[] = {
    {kPaperClass, TorvanePaperControl, CS_HREDRAW | CS_VREDRAW, kPaperExtra, true, false},
    {kTabClass, TorvaneTabControl, CS_HREDRAW | CS_VREDRAW | CS_OWNDC, kTabExtra, false, false},
    {kPrinterBmpClass, TorvanePclPrinterBmpControl, CS_HREDRAW | CS_VREDRAW, kPrinterBmpExtra, false, false},
    {kPclBitmapClass, TorvanePclBitmapControl, CS_HREDRAW | CS_VREDRAW, kPclBitmapExtra, true, true},
    {kSimpleTextClass, TorvaneSimpleTextControl, CS_HREDRAW | CS_VREDRAW, kSimpleTextExtra, true, false},
};
static_assert(sizeof kControlClasses / sizeof kControlClasses[0] == 5);

void RegisterControlClass(const ControlClass& c) {
  HBRUSH background = c.buttonFace ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  if (c.wide) {
    WCHAR name[32] = {};
    for (size_t i = 0; c.name[i] != 0 && i + 1 < sizeof name / sizeof name[0]; ++i) name[i] = c.name[i];
    WNDCLASSW wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = c.extra;
    wc.hInstance = gLanguageDll;
    wc.hCursor = arrow;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
    return;
  }
  WNDCLASSA wc{};
  wc.style = c.style;
  wc.lpfnWndProc = c.proc;
  wc.cbWndExtra = c.extra;
  wc.hInstance = gLanguageDll;
  wc.hCursor = arrow;
  wc.hbrBackground = background;
  wc.lpszClassName = c.name;
  RegisterClassA(&wc);
}

// Process attach: keeps the module handle and loads the language DLL from
// this DLL's own folder (no module when it cannot), then registers the
// control classes and creates the summary lock in any case, for the detach
// that follows a failed attach undoes both.
BOOL AttachProcess(HINSTANCE module) {
  gDlgModule = module;
  // A buffer longer than the language path may be, so that a module path
  // that would be cut shows as too long instead of being used cut.
  char modulePath[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(module, modulePath, sizeof modulePath);
  char path[kLanguagePathUnits] = {};
  if (length == 0 || length >= MAX_PATH || !MakeLanguageDllPath(modulePath, path, sizeof path)) {
    gDlgModule = nullptr;
  } else {
    gLanguageDll = LoadLibraryA(path);
    if (gLanguageDll == nullptr) gDlgModule = nullptr;
  }
  RegisterControlClasses();
  InitializeCriticalSection(&gSummaryLock);
  return gDlgModule != nullptr;
}

void DetachProcess() {
  DeleteCriticalSection(&gSummaryLock);
  UnregisterControlClasses();
  if (gLanguageDll != nullptr) FreeLibrary(gLanguageDll);
  gLanguageDll = nullptr;
}

}  // namespace

void RegisterControlClasses() {
  for (const ControlClass& c : kControlClasses) RegisterControlClass(c);
}

void UnregisterControlClasses() {
  for (size_t i = sizeof kControlClasses / sizeof kControlClasses[0]; i-- > 0;)
    UnregisterClassA(kControlClasses[i].name, gLanguageDll);
}

bool MakeLanguageDllPath(const char* modulePath, char* out, size_t outSize) {
  size_t cut = std::strlen(modulePath);
  while (cut > 0 && modulePath[cut - 1] != '\\' && modulePath[cut - 1] != ':') --cut;
  const size_t total = cut + sizeof kLanguageDllName;  // with the terminator
  if (total > kLanguagePathUnits || total > outSize) return false;
  std::memcpy(out, modulePath, cut);
  std::memcpy(out + cut, kLanguageDllName, sizeof kLanguageDllName);
  return true;
}

TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return AttachProcess(module);
    case DLL_PROCESS_DETACH:
      DetachProcess();
      return TRUE;
    default:
      return FALSE;
  }
}
