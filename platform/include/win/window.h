// The stand-in Windows: headless windows. Window records with their class,
// procedure, extra bytes and state, messages sent and posted, timers on the
// platform clock, focus, and the dialog manager with its templates and
// modal loops, which a test or host drives (PlatSetModalDriver).
#pragma once

#include "win/windef.h"
#include "win/error.h"
#include "win/user.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L

// Dialog styles
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_SETCURSOR 0x0020
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_NEXTDLGCTL 0x0028
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_MOUSEWHEEL 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400
#define WM_APP 0x8000

// Virtual keys the dialog manager and the controls act on
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

// WM_GETDLGCODE answers
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Dialog messages
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// GetWindowLong indexes and the dialog's slots in its extra bytes
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DWLP_MSGRESULT DWL_MSGRESULT
#define DWLP_DLGPROC DWL_DLGPROC
#define DWLP_USER DWL_USER
#define DLGWINDOWEXTRA 30
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)

// GetWindow relations
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ShowWindow commands
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos flags
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// PeekMessage flags
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// System colours (GetSysColor); a class background of COLOR_x + 1 stands for
// that colour's brush.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT

// GetSystemMetrics indexes
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// Cursors and icons of the system (LoadCursor and LoadIcon with no instance)
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// The class of dialogs
#define WC_DIALOG MAKEINTATOMW(0x8002)

#define ERROR_INVALID_INDEX 1413L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_INVALID_DWP_HANDLE 1405L

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;
static_assert(sizeof(MSG) == 28);

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
static_assert(sizeof(CREATESTRUCTW) == 48);

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;
static_assert(sizeof(WINDOWPOS) == 28);

typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

// The header of every WM_NOTIFY.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;
static_assert(sizeof(NMHDR) == 12);

// Owner-drawn controls
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *PDRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
static_assert(sizeof(DRAWITEMSTRUCT) == 48);
static_assert(__builtin_offsetof(DRAWITEMSTRUCT, hDC) == 24 && __builtin_offsetof(DRAWITEMSTRUCT, rcItem) == 28);

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *PMEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
static_assert(sizeof(MEASUREITEMSTRUCT) == 24);

typedef struct tagCOMPAREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  HWND hwndItem;
  UINT itemID1;
  ULONG_PTR itemData1;
  UINT itemID2;
  ULONG_PTR itemData2;
  DWORD dwLocaleId;
} COMPAREITEMSTRUCT, *PCOMPAREITEMSTRUCT, *LPCOMPAREITEMSTRUCT;
static_assert(sizeof(COMPAREITEMSTRUCT) == 32);

typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
} DELETEITEMSTRUCT, *PDELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;
static_assert(sizeof(DELETEITEMSTRUCT) == 20);

// WM_HELP
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;
static_assert(sizeof(HELPINFO) == 28);

// Dialog templates as a module keeps them: the header, then the menu, class
// and title (each an ordinal 0xFFFF, id or a NUL-terminated string), the font
// when DS_SETFONT is set, then each item on a 4-byte boundary with its class,
// title and creation data. The extended form starts with version 1 and
// signature 0xFFFF.
#pragma pack(push, 2)
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEW;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef LPCDLGTEMPLATEW LPCDLGTEMPLATE;
static_assert(sizeof(DLGTEMPLATE) == 18);
typedef struct {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
} DLGITEMTEMPLATE, *PDLGITEMTEMPLATE;
static_assert(sizeof(DLGITEMTEMPLATE) == 18);
#pragma pack(pop)

extern "C" {

// Windows ------------------------------------------------------------------------

// Creates a window of the class found for `instance` as Windows finds it (the
// instance's local class, a global class, then the system classes: "Button",
// "Edit", "Static", "ListBox", "ComboBox", "ScrollBar", the dialog class and
// the common controls), with its extra bytes zeroed, then sends
// WM_NCCREATE, WM_CREATE (a CREATESTRUCTW at lParam), WM_SIZE and WM_MOVE,
// and for a child that has not WS_EX_NOPARENTNOTIFY, WM_PARENTNOTIFY to the
// parent. A window procedure answering FALSE to WM_NCCREATE or -1 to
// WM_CREATE destroys the window: NULL. NULL with
// ERROR_CANNOT_FIND_WND_CLASS for an unknown class, ERROR_TLW_WITH_WSCHILD
// for a child without a parent, ERROR_INVALID_WINDOW_HANDLE for a bad parent.
// The menu argument of a child is its control id. Coordinates of a child are
// in its parent's client area; CW_USEDEFAULT gives 0 and size 0.
PLATAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                    LPVOID param);
// CreateWindowExW with ANSI names; the window keeps Unicode text.
PLATAPI HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                    LPVOID param);
// Hides the window, destroys its children first-created first, sends
// WM_DESTROY then WM_NCDESTROY and frees it; its timers, properties and
// posted messages go with it. FALSE with ERROR_INVALID_WINDOW_HANDLE.
PLATAPI BOOL WINAPI DestroyWindow(HWND window);
// Whether `window` is a live window.
PLATAPI BOOL WINAPI IsWindow(HWND window);
// The parent of a child, the owner of a top-level window, or NULL.
PLATAPI HWND WINAPI GetParent(HWND window);
// Moves a window under another parent (NULL: top level); answers the old
// parent, NULL with the last error for a bad window.
PLATAPI HWND WINAPI SetParent(HWND child, HWND parent);
// Whether `child` is a descendant of `parent`.
PLATAPI BOOL WINAPI IsChild(HWND parent, HWND child);
// A related window (GW_CHILD: the first child; GW_HWNDNEXT/PREV: the
// sibling after or before in creation order; GW_HWNDFIRST/LAST; GW_OWNER).
PLATAPI HWND WINAPI GetWindow(HWND window, UINT relation);
// The child of `dialog` with control id `id` (searching direct children
// only), NULL with ERROR_CONTROL_ID_NOT_FOUND.
PLATAPI HWND WINAPI GetDlgItem(HWND dialog, int id);
// The control id of a child window; 0 for a top-level window.
PLATAPI int WINAPI GetDlgCtrlID(HWND window);
// A value of the window: an index of 0 or more reads its extra bytes (the
// four at that offset), the negative GWL_ indexes its procedure, instance,
// parent, id, styles and user data. 0 with ERROR_INVALID_INDEX for an
// offset past the extra bytes, ERROR_INVALID_WINDOW_HANDLE for a bad window.
PLATAPI LONG WINAPI GetWindowLongW(HWND window, int index);
PLATAPI LONG WINAPI GetWindowLongA(HWND window, int index);
// Sets a value as GetWindowLongW reads it and answers the old one. A new
// GWL_STYLE is sent as WM_STYLECHANGING and WM_STYLECHANGED; GWL_WNDPROC
// subclasses the window.
PLATAPI LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);
PLATAPI LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
// The two bytes of extra bytes at `index`.
PLATAPI WORD WINAPI GetWindowWord(HWND window, int index);
PLATAPI WORD WINAPI SetWindowWord(HWND window, int index, WORD value);
// A value of the window's class (GCL_ indexes).
PLATAPI DWORD WINAPI GetClassLongW(HWND window, int index);
// The class name of a window into the buffer (cut to size - 1 and
// terminated); the length copied, 0 with the last error.
PLATAPI int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size);
PLATAPI int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);
// Sends WM_SETTEXT to the window.
PLATAPI BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
PLATAPI BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
// Sends WM_GETTEXT: the units copied (cut to size - 1, terminated).
PLATAPI int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size);
PLATAPI int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
// Sends WM_GETTEXTLENGTH.
PLATAPI int WINAPI GetWindowTextLengthW(HWND window);
PLATAPI int WINAPI GetWindowTextLengthA(HWND window);
// Sets or clears WS_DISABLED and sends WM_ENABLE when it changed (focus
// leaves a window being disabled); answers whether it was disabled before.
PLATAPI BOOL WINAPI EnableWindow(HWND window, BOOL enable);
// Whether the window is enabled (has no WS_DISABLED).
PLATAPI BOOL WINAPI IsWindowEnabled(HWND window);
// Shows or hides the window (WM_SHOWWINDOW when it changes); answers
// whether it was visible before.
PLATAPI BOOL WINAPI ShowWindow(HWND window, int command);
// Whether the window and all its parents have WS_VISIBLE.
PLATAPI BOOL WINAPI IsWindowVisible(HWND window);
// Gives the keyboard focus to a window (WM_KILLFOCUS to the one that had it,
// then WM_SETFOCUS); answers the window that had it. NULL takes it away.
PLATAPI HWND WINAPI SetFocus(HWND window);
// The window that has the focus, or NULL.
PLATAPI HWND WINAPI GetFocus();
// The active top-level window: the last one created or activated.
PLATAPI HWND WINAPI GetActiveWindow();
PLATAPI HWND WINAPI SetActiveWindow(HWND window);
PLATAPI HWND WINAPI GetForegroundWindow();
PLATAPI BOOL WINAPI SetForegroundWindow(HWND window);
// The desktop, the parent of every top-level window (800 x 600 pixels).
PLATAPI HWND WINAPI GetDesktopWindow();
// The window's rectangle in screen coordinates (a top-level window's origin
// is its position on the desktop; a child's adds its parents').
PLATAPI BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
// The client area, (0, 0, width, height): windows here have no frame.
PLATAPI BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// Moves and sizes a window (WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE
// and WM_SIZE when they change).
PLATAPI BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// SetWindowPos without z-order: moves, sizes, shows or hides as the flags say.
PLATAPI BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags);
PLATAPI BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
PLATAPI BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
// Converts points from one window's client coordinates to another's (NULL:
// the screen); answers the offset as MAKELONG(dx, dy).
PLATAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Window properties: a handle kept under a name or atom.
PLATAPI BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data);
PLATAPI HANDLE WINAPI GetPropW(HWND window, LPCWSTR name);
PLATAPI HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name);
// The colour of a COLOR_ index as the standard scheme gives it.
PLATAPI DWORD WINAPI GetSysColor(int index);
// Screen metrics of the headless desktop (SM_ indexes), 0 for others.
PLATAPI int WINAPI GetSystemMetrics(int index);
// The system cursors and icons are tokens (NULL instance); a module's own
// come from its RT_GROUP_ICON and RT_GROUP_CURSOR resources. NULL with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
PLATAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
PLATAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
PLATAPI HCURSOR WINAPI SetCursor(HCURSOR cursor);
PLATAPI BOOL WINAPI DestroyIcon(HICON icon);
PLATAPI BOOL WINAPI MessageBeep(UINT type);
// Whether a key is down (0xFF80) as the key messages delivered so far say.
PLATAPI SHORT WINAPI GetKeyState(int key);

// Messages --------------------------------------------------------------------------

// Calls the window's procedure at once and answers what it answers. 0 with
// ERROR_INVALID_WINDOW_HANDLE for a bad window.
PLATAPI LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW; the text of WM_SETTEXT, WM_GETTEXT and the string messages of
// list and combo boxes is converted from and to ANSI.
PLATAPI LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure (one answered by GetWindowLong(GWL_WNDPROC)).
PLATAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the window (NULL: for the thread) at the end of the
// queue; FALSE with ERROR_INVALID_WINDOW_HANDLE.
PLATAPI BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL WINAPI PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT.
PLATAPI void WINAPI PostQuitMessage(int exitCode);
// Takes the oldest posted message for the window (or any, for NULL) and
// messages between first and last (0, 0: all); with none posted, a due timer
// gives WM_TIMER. Never waits: with nothing to give, answers FALSE (Peek) or
// -1 with ERROR_NO_MORE_ITEMS (Get), since nobody else could post; WM_QUIT
// makes GetMessage answer 0.
PLATAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
PLATAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT first, UINT last);
// Delivers a message taken from the queue: its window's procedure, or a
// timer's own procedure for WM_TIMER with one.
PLATAPI LRESULT WINAPI DispatchMessageW(const MSG* msg);
// Translation of keys to characters: WM_KEYDOWN of a printable key posts
// WM_CHAR. Answers whether it posted.
PLATAPI BOOL WINAPI TranslateMessage(const MSG* msg);
// A timer of the window (or of the thread for NULL, when the id is made up
// and answered) that comes due every `ms` milliseconds of the platform
// clock; setting an existing id again restarts it. Answers the id, 0 on
// failure.
PLATAPI UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc);
PLATAPI BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// Dialogs ----------------------------------------------------------------------------

// Creates a modeless dialog from the RT_DIALOG resource `name` of `instance`
// (either template form): the dialog window (its class, else the dialog
// class, with DLGWINDOWEXTRA extra bytes holding DWL_MSGRESULT, DWL_DLGPROC
// and DWL_USER), each control in template order with its id and style
// (dialog units turned into pixels with the base units 6 x 13), WM_SETFONT
// with the template's font, then WM_INITDIALOG (wParam the first tab stop,
// lParam `param`); TRUE from it gives that control the focus. Shown when the
// template says WS_VISIBLE. NULL with ERROR_RESOURCE_NAME_NOT_FOUND for a
// missing template, ERROR_INVALID_DATA for a malformed one, or the error
// of a control that could not be made (unless DS_NOFAILCREATE).
PLATAPI HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
PLATAPI HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param);
// CreateDialogParamW from a template in memory of `size` bytes at most
// (the platform's own form, since a template carries no length; the Windows
// form without a size reads at most 64 KB).
PLATAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND parent,
                                               DLGPROC proc, LPARAM param);
// A modal dialog: the owner is disabled, the dialog made and shown, then
// the loop delivers posted messages (through IsDialogMessageW), due timers
// and, when there is nothing else, asks the modal driver (PlatSetModalDriver)
// to act as the person at the screen would. It ends when EndDialog is called
// and answers its result; the owner is enabled again. With no driver, or a
// driver that answers FALSE, the loop presses Cancel (WM_COMMAND IDCANCEL);
// if the dialog still does not end it is destroyed and the answer is
// IDCANCEL. -1 when the dialog cannot be made.
PLATAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
PLATAPI INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
PLATAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dlgTemplate, HWND owner,
                                               DLGPROC proc, LPARAM param);
// Marks a modal dialog ended with `result` (its loop then destroys it); for
// a modeless one, hides it. FALSE for a bad window.
PLATAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
// The dialog class's procedure: DWL_MSGRESULT is cleared, the DWL_DLGPROC
// is called; when it answers TRUE the answer is DWL_MSGRESULT (its own
// answer for WM_INITDIALOG, WM_CTLCOLOR*, WM_COMPAREITEM, WM_VKEYTOITEM,
// WM_CHARTOITEM and WM_QUERYDRAGICON), else the default: DM_GETDEFID and
// DM_SETDEFID, WM_CLOSE as IDCANCEL, WM_NEXTDLGCTL, the rest as
// DefWindowProcW.
PLATAPI LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard of a dialog: for WM_KEYDOWN of Tab the focus window is asked
// WM_GETDLGCODE first and Tab moves the focus to the next (Shift: previous)
// tab stop unless it wants tabs; Enter presses the default button (or IDOK)
// unless the focus wants Enter; Escape sends IDCANCEL; arrows move within a
// group. Other messages of the dialog's windows are dispatched. Answers
// whether the message belonged to the dialog.
PLATAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg);
// The control after (or before) `control` in the dialog that has WS_TABSTOP,
// is visible and enabled, wrapping around; NULL when there is none.
PLATAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (previous) visible, enabled control of the group of `control`
// (groups begin at WS_GROUP), wrapping within the group.
PLATAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
PLATAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
PLATAPI BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
PLATAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
PLATAPI UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
// Sets a control's text to a number (signed or not).
PLATAPI BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A control's text as a number (blanks around it allowed); *ok is FALSE and
// the answer 0 for text that is not a number or does not fit.
PLATAPI UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
// BM_SETCHECK to the control.
PLATAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
// BM_GETCHECK of the control.
PLATAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons with ids first .. last.
PLATAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
// Dialog units to pixels (x * 6 / 4, y * 13 / 8).
PLATAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
// The base units: MAKELONG(6, 13).
PLATAPI LONG WINAPI GetDialogBaseUnits();

// Platform controls (no Windows counterparts) ------------------------------

// What stands for the person at the screen while a modal loop has nothing
// else to do: called with the dialog of the innermost loop and the context
// given here. It acts (sends or posts messages, sets texts, calls EndDialog)
// and answers TRUE, or answers FALSE when it has nothing more to do.
typedef BOOL (*PLATMODALDRIVER)(HWND dialog, void* context);
PLATAPI void PlatSetModalDriver(PLATMODALDRIVER driver, void* context);
// Delivers every posted message and due timer of the thread (through the
// dialog manager for dialogs' windows); answers how many it delivered.
PLATAPI DWORD PlatPumpMessages();
// How many windows are alive.
PLATAPI DWORD PlatWindowCount();
// Whether a window is in a modal loop's dialog, and which loop depth (1 for
// the outermost) runs now; 0 with no modal loop.
PLATAPI DWORD PlatModalDepth();

}  // extern "C"

#define GetWindowLongPtrW GetWindowLongW
#define SetWindowLongPtrW SetWindowLongW
#define GetWindowLongPtrA GetWindowLongA
#define SetWindowLongPtrA SetWindowLongA
#define CreateDialogW(i, n, p, f) CreateDialogParamW(i, n, p, f, 0)
#define DialogBoxW(i, n, p, f) DialogBoxParamW(i, n, p, f, 0)
#define CreateWindowW(c, n, s, x, y, w, h, p, m, i, l) CreateWindowExW(0, c, n, s, x, y, w, h, p, m, i, l)
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
