// Inside the user area: the window record behind an HWND, the lookup of
// classes for window creation (registered classes, then the system classes
// of the standard controls), and the helpers the window, message, dialog and
// control files share.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/window.h"

namespace tvr {

// What a window keeps of its class.
struct WndClass {
  std::u16string name;
  WNDPROC proc = nullptr;
  UINT style = 0;
  int wndExtra = 0;
  int clsExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;
  ATOM atom = 0;
  bool system = false;
};

// The modal state of a dialog.
struct DlgState {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;       // the template's font, once GDI made one
  bool ownFont = false;       // made for this dialog, deleted with it
  UINT defId = IDOK;          // DM_SETDEFID
  HWND lastFocus = nullptr;   // restored when the dialog gets the focus back
};

struct Wnd {
  HWND handle = nullptr;
  WndClass cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // for a child
  HWND owner = nullptr;   // for a top-level window
  std::vector<HWND> children;  // in creation order
  std::u16string text;
  RECT rect{};            // in the parent's client coordinates (screen for top-level)
  UINT id = 0;
  HINSTANCE instance = nullptr;
  LONG userData = 0;
  std::vector<BYTE> extra;
  std::map<std::u16string, HANDLE> props;  // names folded; atoms as "#n"
  HFONT font = nullptr;   // WM_SETFONT of the standard controls
  bool destroying = false;
  bool dirty = true;      // needs painting
  std::shared_ptr<void> control;  // the state of a standard control
  std::unique_ptr<DlgState> dialog;
};

// The live record of a window, or null (without touching the last error).
std::shared_ptr<Wnd> WndGet(HWND window);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
std::shared_ptr<Wnd> WndCheck(HWND window);
// The standard control's state of a window, made on first use.
template <class T>
T* WndControl(Wnd& w) {
  if (!w.control) w.control = std::make_shared<T>();
  return static_cast<T*>(w.control.get());
}
// Every live window, in creation order.
std::vector<HWND> WndAll();

// A class for CreateWindowEx as Windows finds it: the instance's local
// class, a global one, then a system class. False when there is none.
bool UserFindClassForCreate(LPCWSTR name, HINSTANCE instance, WndClass* out);
// A system class by name or atom; false when it is not one.
bool UserSystemClass(LPCWSTR name, WndClass* out);

// Calls the window's procedure with the message (null result for a bad window).
LRESULT WndCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND to the parent of a control: MAKEWPARAM(id, code), the control.
void WndNotifyParent(HWND control, UINT code);
// WM_NOTIFY with an NMHDR-headed record from a control to its parent.
LRESULT WndNotify(HWND control, NMHDR* header, UINT code);
// Marks a window to be painted again.
void WndInvalidate(HWND window);

// The posted-message queue and timers go with a window that is destroyed.
void UserDropWindowMessages(HWND window);
// Whether the window belongs to the dialog (is it or one of its descendants).
bool UserInDialog(HWND dialog, HWND window);
// The dialog a control belongs to: its nearest ancestor of the dialog class,
// or null.
HWND UserDialogOf(HWND window);

// WM_GETTEXT's copy: at most size - 1 units and a terminator; the units copied.
LRESULT UserCopyText(const std::u16string& text, WPARAM size, LPARAM buffer);
// The default answers of painting: WM_ERASEBKGND fills the client area with
// the class background (1 when it did), WM_PAINT validates the window, the
// WM_CTLCOLOR messages answer the brush of the window colour (dialog face
// for dialogs, buttons and statics).
LRESULT UserEraseBackground(HWND window, HDC dc);
LRESULT UserDefaultPaint(HWND window);
LRESULT UserControlColour(UINT message, HDC dc);

// value * numerator / denominator, rounded toward zero (dialog units).
int MulDivUnits(int value, int numerator, int denominator);
// Makes a dialog from the template bytes as CreateDialogIndirectParamW
// describes; `modal` marks one whose loop EndDialog ends.
HWND UserCreateDialog(HINSTANCE instance, const BYTE* bytes, size_t size, HWND parent, DLGPROC proc, LPARAM param,
                      bool modal);
// The font of a dialog template (null when GDI cannot make it) and its
// deletion with the dialog.
HFONT UserDialogFont(const std::u16string& face, WORD pointSize, WORD weight, bool italic);
void UserDeleteDialogFont(HFONT font);

// Keeps the key state that GetKeyState answers from a key message.
void UserNoteKey(UINT message, WPARAM key);

// Resets of the parts of the user area, run by its one reset hook.
void UserResetWindows();
void UserResetMessages();
void UserResetDialogs();

// The window procedures of the system classes.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace tvr
