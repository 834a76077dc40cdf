// The dialog manager: dialogs made from templates (the dialog window, its
// controls in template order, the font, WM_INITDIALOG), the dialog class's
// procedure with the DWL_ slots, EndDialog and the modal loop, which a test
// or host drives through the modal driver.
#include <algorithm>
#include <mutex>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/dlgtemplate.h"
#include "user/wnd.h"
#include "win/controls.h"
#include "win/module.h"

namespace {

constexpr int kBaseX = 6;   // the base units of the dialog font, in pixels
constexpr int kBaseY = 13;

struct Modal {
  PLATMODALDRIVER driver = nullptr;
  void* context = nullptr;
  std::vector<HWND> loops;  // innermost last
};

Modal& M() {
  static Modal modal;
  return modal;
}

// The class name of a template's item: the ordinals 0x80 .. 0x85 name the
// predefined classes.
std::u16string ItemClass(const tvr::DlgName& name) {
  static const char16_t* const kPredefined[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};
  if (!name.ordinal) return name.text;
  if (name.id >= 0x80 && name.id <= 0x85) return kPredefined[name.id - 0x80];
  return std::u16string();
}

}  // namespace

int tvr::MulDivUnits(int value, int numerator, int denominator) {
  // The product is taken in 64 bits so that it cannot overflow before the division. Results are
  // cut towards zero: 7 * 13 / 8 gives 91 / 8 = 11. The denominator must not be 0; callers here
  // pass 4, 8 or a span of at least 1.
  const long long v = static_cast<long long>(value) * numerator;
  return static_cast<int>(v >= 0 ? v / denominator : -((-v) / denominator));
}

void tvr::UserResetDialogs() {
  M().driver = nullptr;
  M().context = nullptr;
  // Must not run while a modal loop is active, because UserRunModal pops its own entry when it
  // ends. No window is closed here.
  M().loops.clear();
}

HWND tvr::UserDialogOf(HWND window) {
  HWND found = nullptr;
  // Climbs from the window to its first ancestor that is not a child and keeps overwriting found,
  // so the outermost dialog wins: a control on a page inside a dialog gives that dialog, not the
  // page.
  for (auto w = WndGet(window); w; w = (w->style & WS_CHILD) != 0 ? WndGet(w->parent) : nullptr) {
    if (w->dialog) found = w->handle;
    if ((w->style & WS_CHILD) == 0) break;
  }
  return found;
}

bool tvr::UserInDialog(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

extern "C" BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (rect == nullptr || !tvr::WndCheck(dialog)) return FALSE;
  rect->left = tvr::MulDivUnits(rect->left, kBaseX, 4);
  rect->right = tvr::MulDivUnits(rect->right, kBaseX, 4);
  rect->top = tvr::MulDivUnits(rect->top, kBaseY, 8);
  rect->bottom = tvr::MulDivUnits(rect->bottom, kBaseY, 8);
  return TRUE;
}

extern "C" LONG WINAPI GetDialogBaseUnits() { return MAKELONG(kBaseX, kBaseY); }

namespace {

RECT PixelRect(short x, short y, short cx, short cy) {
  // Edges are converted rather than sizes, so items that touch in the template touch in pixels.
  // With x 1 and cx 1, left is 6 / 4 = 1 and right 12 / 4 = 3, a width of 2.
  return RECT{tvr::MulDivUnits(x, kBaseX, 4), tvr::MulDivUnits(y, kBaseY, 8),
              tvr::MulDivUnits(x + cx, kBaseX, 4), tvr::MulDivUnits(y + cy, kBaseY, 8)};
}

// Creates one item of the template in the dialog, with the dialog's font.
bool CreateItem(HWND dialog, HINSTANCE instance, const tvr::DlgItem& item, HFONT font) {
  const std::u16string cls = ItemClass(item.cls);
  const RECT r = PixelRect(item.x, item.y, item.cx, item.cy);
  // An ordinal text (an icon or bitmap id of a static) is passed as the
  // 0xFFFF, id pair it is in the template.
  const char16_t ordinal[3] = {0xFFFF, item.text.id, 0};
  const LPCWSTR text = item.text.ordinal ? ordinal : item.text.text.c_str();
  std::vector<BYTE> data;
  if (!item.data.empty()) {
    // The creation data is handed over behind its own length, low byte first and not counting
    // these two bytes: 300 bytes give 0x2C, 0x01 and a buffer of 302. The buffer dies with this
    // call, so a control has to read it while being created.
    data.resize(2 + item.data.size());
    data[0] = static_cast<BYTE>(item.data.size());
    data[1] = static_cast<BYTE>(item.data.size() >> 8);
    std::copy(item.data.begin(), item.data.end(), data.begin() + 2);
  }
  const HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), text, item.style | WS_CHILD,
                                       r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                                       data.empty() ? nullptr : data.data());
  if (control == nullptr) return false;
  if (font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return true;
}

}  // namespace

HWND tvr::UserCreateDialog(HINSTANCE instance, const BYTE* bytes, size_t size, HWND parent, DLGPROC proc,
                           LPARAM param, bool modal, bool page) {
  DlgTemplate t;
  if (!DlgTemplateRead(bytes, size, &t)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  if (page) {
    // A property page is a child of its sheet, whatever frame its template asks for.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) |
              WS_CHILD | DS_CONTROL;
  }
  const std::u16string cls = t.cls.ordinal || t.cls.text.empty() ? std::u16string() : t.cls.text;
  const LPCWSTR className = cls.empty() ? WC_DIALOG : cls.c_str();
  const RECT r = PixelRect(t.x, t.y, t.cx, t.cy);
  DWORD exStyle = t.exStyle;
  if ((t.style & DS_CONTROL) != 0) exStyle |= WS_EX_CONTROLPARENT;
  // Created hidden, so the controls and WM_INITDIALOG are done before the dialog shows. The dialog
  // procedure is set after this call and does not see the creation messages.
  const HWND dialog = CreateWindowExW(exStyle, className, t.caption.text.c_str(), t.style & ~WS_VISIBLE, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (dialog == nullptr) return nullptr;
  auto w = WndGet(dialog);
  w->dialog = std::make_unique<DlgState>();
  w->dialog->modal = modal;
  SetWindowLongW(dialog, DWL_DLGPROC, static_cast<LONG>(reinterpret_cast<ULONG_PTR>(proc)));
  HFONT font = nullptr;
  if (t.hasFont) {
    font = UserDialogFont(t.typeface, t.pointSize, t.weight, t.italic != 0);
    // Recorded here as well as sent, because a dialog procedure that handles WM_SETFONT itself
    // keeps DialogDefault from storing it. ownFont makes WM_NCDESTROY delete the font.
    w->dialog->font = font;
    w->dialog->ownFont = font != nullptr;
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (const DlgItem& item : t.items) {
    if (!CreateItem(dialog, instance, item, font) && (t.style & DS_NOFAILCREATE) == 0) {
      // DestroyWindow may change the last error, so the one from the failed control is saved and
      // put back.
      const DWORD error = GetLastError();
      DestroyWindow(dialog);
      SetLastError(error);
      return nullptr;
    }
  }
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // A nonzero answer asks for the default focus; 0 means the procedure has placed it itself. The
  // procedure may also destroy windows here, hence the IsWindow tests before focus, showing and
  // return.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(first)) {
    SetFocus(first);
  }
  if (IsWindow(dialog) && (t.style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

namespace {

// The bytes of a module's RT_DIALOG resource; null with the last error.
const BYTE* DialogResource(HINSTANCE instance, LPCWSTR name, size_t* size) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  *size = SizeofResource(instance, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
}

// A resource name argument in ANSI, widened.
LPCWSTR WideResourceName(LPCSTR name, std::u16string* storage) {
  // A numeric id is not a string and passes through as it is. Otherwise the result points into
  // storage, which the caller has to keep alive while the name is in use.
  if (IS_INTRESOURCE(name)) return reinterpret_cast<LPCWSTR>(name);
  *storage = tvr::AnsiToWide(name);
  return storage->c_str();
}

// A template in memory comes without its size, so this bounds how far DlgTemplateRead is told it
// may read.
constexpr size_t kIndirectLimit = 0x10000;

}  // namespace

extern "C" HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  if (tvr::InjectedFailure("CreateDialogParamW")) return nullptr;
  size_t size = 0;
  const BYTE* bytes = DialogResource(instance, name, &size);
  return bytes != nullptr ? tvr::UserCreateDialog(instance, bytes, size, parent, proc, param, false, false) : nullptr;
}

extern "C" HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  std::u16string storage;
  return CreateDialogParamW(instance, WideResourceName(name, &storage), parent, proc, param);
}

extern "C" HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent,
                                                  DLGPROC proc, LPARAM param) {
  if (tvr::InjectedFailure("CreateDialogIndirectParamW")) return nullptr;
  return tvr::UserCreateDialog(instance, reinterpret_cast<const BYTE*>(dlgTemplate), kIndirectLimit, parent, proc,
                               param, false, false);
}

// Modal loops ------------------------------------------------------------------------

INT_PTR tvr::UserRunModal(HWND dialog, HWND owner) {
  // Only an owner that was enabled is disabled and later restored. A second dialog opened on the
  // same owner finds it disabled already and leaves it so when it closes, while the first is still
  // open.
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  M().loops.push_back(dialog);
  bool cancelPressed = false;
  // Stays the answer when the dialog is destroyed without EndDialog, when WM_QUIT arrives, or when
  // nobody ends it.
  INT_PTR result = IDCANCEL;
  for (;;) {
    auto w = tvr::WndGet(dialog);
    if (!w || !w->dialog) break;
    if (w->dialog->ended) {
      result = w->dialog->result;
      break;
    }
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posted again so that the loop outside this one also sees the quit.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    // Asked only when the queue is empty. A true answer sends the loop round again to read the
    // messages the driver may have caused.
    if (M().driver != nullptr && M().driver(dialog, M().context)) continue;
    // The Cancel press gets a full round to work: its messages are handled and the driver is asked
    // again. If the dialog has still not ended when the queue runs dry, the loop gives up with
    // IDCANCEL.
    if (cancelPressed) break;
    // Nobody acts any more: press Cancel as Escape would, once.
    cancelPressed = true;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  }
  M().loops.pop_back();
  // EndDialog just marks a modal dialog, so the window is destroyed here. The owner may have gone
  // in the meantime and is tested before it is enabled.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (ownerWasEnabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  return result;
}

namespace {

INT_PTR ModalFrom(HINSTANCE instance, const BYTE* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param) {
  if (bytes == nullptr) return -1;
  const HWND dialog = tvr::UserCreateDialog(instance, bytes, size, owner, proc, param, true, false);
  if (dialog == nullptr) return -1;
  return tvr::UserRunModal(dialog, owner);
}

}  // namespace

extern "C" INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  if (tvr::InjectedFailure("DialogBoxParamW")) return -1;
  size_t size = 0;
  const BYTE* bytes = DialogResource(instance, name, &size);
  return ModalFrom(instance, bytes, size, owner, proc, param);
}

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  std::u16string storage;
  return DialogBoxParamW(instance, WideResourceName(name, &storage), owner, proc, param);
}

extern "C" INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND owner,
                                                  DLGPROC proc, LPARAM param) {
  if (tvr::InjectedFailure("DialogBoxIndirectParamW")) return -1;
  return ModalFrom(instance, reinterpret_cast<const BYTE*>(dlgTemplate), kIndirectLimit, owner, proc, param);
}

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  auto w = tvr::WndCheck(dialog);
  if (!w) return FALSE;
  // A window not made by UserCreateDialog gets its state here, so that UserDialogEnded can report
  // the result. From then on UserDialogOf counts it as a dialog too.
  if (!w->dialog) w->dialog = std::make_unique<tvr::DlgState>();
  w->dialog->ended = true;
  w->dialog->result = result;
  // A modal dialog is left to its loop, which sees ended on its next pass. A modeless one is
  // hidden, and its window lives on until somebody destroys it.
  if (!w->dialog->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

bool tvr::UserDialogEnded(HWND window, INT_PTR* result) {
  auto w = tvr::WndGet(window);
  if (!w || !w->dialog || !w->dialog->ended) return false;
  if (result != nullptr) *result = w->dialog->result;
  return true;
}

extern "C" void PlatSetModalDriver(PLATMODALDRIVER driver, void* context) {
  M().driver = driver;
  M().context = context;
}

extern "C" DWORD PlatModalDepth() { return static_cast<DWORD>(M().loops.size()); }

// The dialog class's procedure ------------------------------------------------------

namespace {

// The messages whose answer is the dialog procedure's own, not DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // For these the return value itself carries the answer, such as the brush for WM_CTLCOLORSTATIC
  // that a static's painter takes as its background.
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

// DM_SETDEFID: the old default push button loses its look, the new gains it.
void SetDefaultId(HWND dialog, tvr::DlgState& state, UINT id) {
  const HWND old = GetDlgItem(dialog, static_cast<int>(state.defId));
  // A control that does not report itself as a default push button keeps its style. The new id is
  // stored even if no control has it.
  if (old != nullptr && (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
    SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  state.defId = id;
  const HWND now = GetDlgItem(dialog, static_cast<int>(id));
  if (now != nullptr && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0) {
    SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

LRESULT DialogDefault(HWND dialog, tvr::Wnd& w, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive while the window is still being created, before UserCreateDialog
  // attaches the state.
  tvr::DlgState* state = w.dialog.get();
  switch (message) {
    case DM_GETDEFID:
      return state != nullptr && state->defId != 0 ? MAKELRESULT(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state != nullptr) SetDefaultId(dialog, *state, static_cast<UINT>(wParam));
      return TRUE;
    case WM_CLOSE:
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam says that wParam is the control itself; otherwise wParam
      // gives the direction, nonzero for the previous tab stop.
      const HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                             : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_SETFOCUS: {
      HWND target = state != nullptr && IsChild(dialog, state->lastFocus) ? state->lastFocus : nullptr;
      if (target == nullptr) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_SETFONT:
      if (state != nullptr) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_NCDESTROY:
      if (state != nullptr && state->ownFont) tvr::UserDeleteDialogFont(state->font);
      return 0;
    default: return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

extern "C" LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = tvr::WndGet(dialog);
  if (!w) return 0;
  const auto proc = reinterpret_cast<DLGPROC>(static_cast<ULONG_PTR>(GetWindowLongW(dialog, DWL_DLGPROC)));
  if (proc != nullptr) {
    // Cleared first so that an answer left from an earlier message is not returned for this one.
    SetWindowLongW(dialog, DWL_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the dialog, and then its slots can no longer be read.
    if (!IsWindow(dialog)) return handled;
    // A return of 0 means not handled and leads to DialogDefault, even if the procedure set
    // DWL_MSGRESULT.
    if (handled != 0) return AnswersDirectly(message) ? handled : GetWindowLongW(dialog, DWL_MSGRESULT);
  }
  return DialogDefault(dialog, *w, message, wParam, lParam);
}
