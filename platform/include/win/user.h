// The stand-in Windows: the headless user layer. Window classes (registered
// per instance, or globally with CS_GLOBALCLASS) and message boxes, which
// show nothing and answer what a test scripted, each call recorded.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "win/windef.h"
#include "win/error.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#define MAKEINTATOMA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTATOMW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;
typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;
static_assert(sizeof(WNDCLASSW) == 40);

typedef struct tagWNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;
typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;
static_assert(sizeof(WNDCLASSEXW) == 48);

// Message box styles: buttons, icons, default button, modality and flags.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

// Dialog and message box answers
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

extern "C" {

// Window classes ----------------------------------------------------------------

// Registers a class under its name (or MAKEINTATOM) for its instance and
// answers its atom (0xC000 and up). 0 with ERROR_CLASS_ALREADY_EXISTS when a
// local class of that name (without regard to case) exists for the same
// instance, or for CS_GLOBALCLASS a global class of that name exists;
// ERROR_INVALID_PARAMETER for a null record or class name or negative extra
// bytes.
PLATAPI ATOM WINAPI RegisterClassW(const WNDCLASSW* wc);
// RegisterClassW with ANSI names.
PLATAPI ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
// RegisterClassW for the extended record; 0 with ERROR_INVALID_PARAMETER when
// cbSize is not that of WNDCLASSEXW.
PLATAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
// RegisterClassExW with ANSI names.
PLATAPI ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
// Removes the class named (or by atom) for the instance (or the global class
// of that name); FALSE with ERROR_CLASS_DOES_NOT_EXIST when there is none.
PLATAPI BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE instance);
// UnregisterClassW with an ANSI name.
PLATAPI BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance);
// Fills *wc with the class as registered (the name pointer is the caller's
// own `name`, the menu name the registered pointer) and answers TRUE; looks for
// the instance's local class, then a global one. FALSE with
// ERROR_CLASS_DOES_NOT_EXIST, ERROR_INVALID_PARAMETER for null pointers.
PLATAPI BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW wc);
// GetClassInfoW with ANSI names; the menu name is given only when it was an
// ANSI registration or an integer id.
PLATAPI BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc);
// The default window procedure of this headless layer: answers 0.
PLATAPI LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The ANSI form of DefWindowProcW.
PLATAPI LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Message boxes ---------------------------------------------------------------------

// Shows nothing: records the owner, text, caption (null: "Error") and style,
// then answers the next scripted answer, or with none left the default
// button's answer (MB_DEFBUTTONn of the style's buttons, the first when n is
// past them). 0 with ERROR_INVALID_PARAMETER for a button set above
// MB_CANCELTRYCONTINUE; an injected failure of "MessageBoxW" (for every form)
// answers 0 with its error and records nothing.
PLATAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// MessageBoxW with ANSI strings.
PLATAPI int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// MessageBoxW in the given language (recorded).
PLATAPI int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language);
// MessageBoxExW with ANSI strings.
PLATAPI int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language);

// Help -----------------------------------------------------------------------

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C

// Opens no help viewer: records the window, the help file, the command and
// its data and answers TRUE. For HELP_WM_HELP and HELP_CONTEXTMENU the data
// is a table of (control id, context id) pairs ended by two zeros: the
// record then also holds the id of `window` and the context the table gives
// it (0 when it has none). FALSE with ERROR_INVALID_PARAMETER for a null
// file with any command but HELP_QUIT, or such a table without its window;
// an injected failure of "WinHelpW" answers FALSE with its error and records
// nothing.
PLATAPI BOOL WINAPI WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);

// Platform controls (no Windows counterparts) ------------------------------

// Appends `count` answers to the queue that message boxes answer from.
PLATAPI void PlatMessageBoxAnswers(const int* answers, DWORD count);
// How many message boxes were shown since the last reset or clear.
PLATAPI DWORD PlatMessageBoxCount();
// Box `index` (oldest first): its owner, text and caption in UTF-8 (living
// until the next clear or reset), style, language (0 for the forms without)
// and answer. FALSE past the end; each pointer may be null.
PLATAPI BOOL PlatMessageBoxRecord(DWORD index, HWND* owner, const char** text, const char** caption, UINT* type,
                                  WORD* language, int* answer);
// Forgets the recorded boxes and the remaining scripted answers.
PLATAPI void PlatClearMessageBoxes();
// How many help calls were recorded since the last reset or clear.
PLATAPI DWORD PlatHelpCallCount();
// Help call `index` (oldest first): its window, help file in UTF-8 (living
// until the next clear or reset), command, data, and for the two table
// commands the control id and the context the table gave it. FALSE past the
// end; each pointer may be null.
PLATAPI BOOL PlatHelpCallRecord(DWORD index, HWND* window, const char** file, UINT* command, ULONG_PTR* data,
                                int* controlId, DWORD* context);
// Forgets the recorded help calls.
PLATAPI void PlatClearHelpCalls();
// How many classes are registered.
PLATAPI DWORD PlatRegisteredClassCount();
// Class `index` in the order of registration: its name in UTF-8 (living until
// the next registration change or reset), instance and atom. FALSE past the
// end.
PLATAPI BOOL PlatRegisteredClass(DWORD index, const char** name, HINSTANCE* instance, ATOM* atom);

}  // extern "C"

// Conveniences for tests, over the controls above ------------------------------------

// One recorded message box.
struct PlatMessageBoxShown {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  WORD language;
  int answer;
};

// Sets the answers the next message boxes give, after any still queued.
inline void PlatMessageBoxScript(std::initializer_list<int> answers) {
  std::vector<int> list(answers);
  PlatMessageBoxAnswers(list.data(), static_cast<DWORD>(list.size()));
}

// Every message box recorded since the last reset or clear, oldest first.
inline std::vector<PlatMessageBoxShown> PlatMessageBoxes() {
  std::vector<PlatMessageBoxShown> out;
  for (DWORD i = 0, n = PlatMessageBoxCount(); i < n; ++i) {
    PlatMessageBoxShown box{};
    const char* text = nullptr;
    const char* caption = nullptr;
    if (!PlatMessageBoxRecord(i, &box.owner, &text, &caption, &box.type, &box.language, &box.answer)) break;
    box.text = text;
    box.caption = caption;
    out.push_back(box);
  }
  return out;
}

// One recorded help call.
struct PlatHelpCall {
  HWND window;
  std::string file;
  UINT command;
  ULONG_PTR data;
  int controlId;
  DWORD context;
};

// Every help call recorded since the last reset or clear, oldest first.
inline std::vector<PlatHelpCall> PlatHelpCalls() {
  std::vector<PlatHelpCall> out;
  for (DWORD i = 0, n = PlatHelpCallCount(); i < n; ++i) {
    PlatHelpCall call{};
    const char* file = nullptr;
    if (!PlatHelpCallRecord(i, &call.window, &file, &call.command, &call.data, &call.controlId, &call.context)) break;
    call.file = file;
    out.push_back(call);
  }
  return out;
}

// One registered class.
struct PlatClassRegistered {
  std::string name;
  HINSTANCE instance;
  ATOM atom;
};

// Every registered class, in the order of registration.
inline std::vector<PlatClassRegistered> PlatRegisteredClasses() {
  std::vector<PlatClassRegistered> out;
  for (DWORD i = 0, n = PlatRegisteredClassCount(); i < n; ++i) {
    PlatClassRegistered c{};
    const char* name = nullptr;
    if (!PlatRegisteredClass(i, &name, &c.instance, &c.atom)) break;
    c.name = name;
    out.push_back(c);
  }
  return out;
}
