// Window records: creation with the class found per instance, destruction
// of a window and its children, the values of GetWindowLong with extra
// bytes and subclassing, and the default window procedure.
#include <algorithm>
#include <mutex>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/wnd.h"

namespace {

// The one table behind every window call here. Records are looked up by handle in live, while
// order keeps the same handles in creation order. The mutex is recursive because NewWindow, Unlink
// and SetParent hold it while calling WndGet, which locks it again; a plain mutex would deadlock
// there.
struct Windows {
  std::recursive_mutex lock;
  std::map<HWND, std::shared_ptr<tvr::Wnd>> live;
  std::vector<HWND> order;  // creation order
  DWORD next = 0;
};

// A function-local static is built on first use, so the table is ready even if a window call comes
// from another static initialiser.
Windows& All() {
  static Windows windows;
  return windows;
}

// Window handles are never reused: even values from 0x00010002 up.
HWND NewHandle() {
  // The counter is raised before use, so the first window gets 0x00010002 and the second
  // 0x00010004. It has no lock of its own: NewWindow calls this with the table's lock held.
  const DWORD n = ++All().next;
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x00010000u + 2u * n));
}

// Lets a caller set the error and return in one statement. The class name functions also use its
// FALSE as a character count of 0.
BOOL FailBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The extra-byte offsets [index, index + width) of a window, checked.
bool ExtraFits(const tvr::Wnd& w, int index, int width) {
  // The sign test comes first because a negative index would turn huge once cast to size_t. With 8
  // extra bytes a 4-byte value fits at index 4 (4 + 4 = 8) but not at index 5.
  return index >= 0 && static_cast<size_t>(index) + static_cast<size_t>(width) <= w.extra.size();
}

// Takes the window out of its parent's child list, the live map and the creation order under one
// lock. The caller must hold its own shared_ptr: once the map entry is erased, w->handle is still
// read to clean up order.
void Unlink(const std::shared_ptr<tvr::Wnd>& w) {
  std::lock_guard guard(All().lock);
  if (auto parent = tvr::WndGet(w->parent)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
  }
  All().live.erase(w->handle);
  auto& order = All().order;
  order.erase(std::remove(order.begin(), order.end(), w->handle), order.end());
}

// A new record for CreateWindowEx, linked into the table and its parent.
std::shared_ptr<tvr::Wnd> NewWindow(const tvr::WndClass& cls, DWORD exStyle, DWORD style, RECT rect,
                                    HWND parent, HMENU menu, HINSTANCE instance) {
  auto w = std::make_shared<tvr::Wnd>();
  // The record keeps its own copy of the class, and the procedure a second time in proc.
  // Subclassing replaces only proc, so the class's original procedure can still be read through
  // GetClassLongW.
  w->cls = cls;
  w->proc = cls.proc;
  w->style = style;
  w->exStyle = exStyle;
  w->rect = rect;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls.wndExtra), 0);
  // CreateWindowEx gives two arguments a double meaning. For a child, the parent argument is its
  // parent and the menu argument carries its control id; for other windows the parent argument
  // names the owner, and the window joins no child list.
  if ((style & WS_CHILD) != 0) {
    w->parent = parent;
    w->id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(menu));
  } else {
    w->owner = parent;
  }
  std::lock_guard guard(All().lock);
  w->handle = NewHandle();
  All().live[w->handle] = w;
  All().order.push_back(w->handle);
  if (auto p = tvr::WndGet(w->parent)) p->children.push_back(w->handle);
  return w;
}

// Both hold bare handles, not records, so they keep nothing alive. GetFocus and GetActiveWindow
// therefore check that the handle still names a window before giving it out.
HWND g_focus = nullptr;
HWND g_active = nullptr;

}  // namespace

// The returned shared_ptr keeps the record valid even if the window is destroyed while the caller
// is still using it. An unknown handle gives null and leaves the last error alone; WndCheck is the
// variant that reports it.
std::shared_ptr<tvr::Wnd> tvr::WndGet(HWND window) {
  std::lock_guard guard(All().lock);
  auto it = All().live.find(window);
  return it == All().live.end() ? nullptr : it->second;
}

std::shared_ptr<tvr::Wnd> tvr::WndCheck(HWND window) {
  auto w = WndGet(window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Returns a copy, so a caller may create or destroy windows while walking the list. A handle in it
// can go stale meanwhile and has to be looked up again, as DestroyWindow does.
std::vector<HWND> tvr::WndAll() {
  std::lock_guard guard(All().lock);
  return All().order;
}

// The procedure runs without the table's lock, and the local reference keeps the record alive even
// when the procedure destroys its own window. A missing window or a null procedure answers 0.
LRESULT tvr::WndCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w || w->proc == nullptr) return 0;
  return w->proc(window, message, wParam, lParam);
}

void tvr::WndNotifyParent(HWND control, UINT code) {
  auto w = WndGet(control);
  if (!w || w->parent == nullptr) return;
  // The id goes in the low word and the code in the high word: id 5 with code 2 arrives as
  // 0x00020005.
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

// Fills in the three header fields itself, so the caller only has to prepare whatever follows the
// header in a larger notification structure. The result is the parent's answer, or 0 when there is
// no parent to ask.
LRESULT tvr::WndNotify(HWND control, NMHDR* header, UINT code) {
  auto w = WndGet(control);
  if (!w || w->parent == nullptr) return 0;
  header->hwndFrom = control;
  header->idFrom = w->id;
  header->code = code;
  return SendMessageW(w->parent, WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(header));
}

// Only sets the flag; nothing is painted or sent from here, and an unknown handle is ignored.
void tvr::WndInvalidate(HWND window) {
  if (auto w = WndGet(window)) w->dirty = true;
}

// Drops the records without sending WM_DESTROY or any other message. The handle counter is left as
// it is, so a handle kept from before the reset does not match a window made after it.
void tvr::UserResetWindows() {
  std::lock_guard guard(All().lock);
  All().live.clear();
  All().order.clear();
  g_focus = nullptr;
  g_active = nullptr;
}

extern "C" DWORD PlatWindowCount() {
  std::lock_guard guard(All().lock);
  return static_cast<DWORD>(All().live.size());
}

extern "C" HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                       int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       LPVOID param) {
  if (tvr::InjectedFailure("CreateWindowExW")) return nullptr;
  tvr::WndClass cls;
  if (!tvr::UserFindClassForCreate(className, instance, &cls)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // All these checks come before NewWindow, so a refused call leaves no record behind and sends no
  // message.
  if ((style & WS_CHILD) != 0 && parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (parent != nullptr && !tvr::WndGet(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The x value alone decides on the default position and the width alone on the default size; y
  // and height are then ignored and set to 0 as well.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  // A negative size is treated as zero, so x = 10 with width = -5 gives left = right = 10 and not
  // an inverted rectangle.
  const RECT rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  auto w = NewWindow(cls, exStyle, style, rect, parent, menu, instance);
  const HWND h = w->handle;
  // The structure's field order is height before width and y before x, the reverse of this
  // function's parameters.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  const LPARAM csArg = reinterpret_cast<LPARAM>(&cs);
  // The window is already in the table here, so its procedure can use the handle during both
  // messages. If WM_NCCREATE returns 0, WM_CREATE is not sent at all; a WM_CREATE answer of -1
  // also ends in destruction.
  if (!SendMessageW(h, WM_NCCREATE, 0, csArg) || SendMessageW(h, WM_CREATE, 0, csArg) == -1) {
    DestroyWindow(h);
    // Set after DestroyWindow, because the messages sent during destruction can run code that
    // changes the last error.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A handler may have destroyed the window during WM_CREATE and still reported success. The local
  // record would outlive that, so the table has to be asked.
  if (!IsWindow(h)) return nullptr;
  SendMessageW(h, WM_SIZE, 0, MAKELPARAM(width, height));
  SendMessageW(h, WM_MOVE, 0, MAKELPARAM(x, y));
  if ((style & WS_CHILD) != 0 && (exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(h));
  }
  if ((style & WS_CHILD) == 0) g_active = h;
  return h;
}

extern "C" HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       LPVOID param) {
  // A class atom is passed through unconverted, since it is a number and not a pointer to text.
  // The two strings are locals of this function so that the pointers handed on stay valid for the
  // whole creation, including its messages.
  const std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : tvr::AnsiToWide(className);
  const std::u16string name = windowName == nullptr ? std::u16string() : tvr::AnsiToWide(windowName);
  return CreateWindowExW(exStyle, IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str(),
                         windowName == nullptr ? nullptr : name.c_str(), style, x, y, width, height, parent, menu,
                         instance, param);
}

extern "C" BOOL WINAPI DestroyWindow(HWND window) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  // A handler that destroys the same window again, for example from WM_DESTROY, gets TRUE at once
  // and does not restart the teardown.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if ((w->style & WS_VISIBLE) != 0) ShowWindow(window, SW_HIDE);
  if (w->parent != nullptr && (w->exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(window));
  }
  // Done while the children are still linked, because IsChild finds the answer by walking up the
  // parent links. The focus is simply cleared; WM_KILLFOCUS is not sent.
  if (g_focus == window || IsChild(window, g_focus)) g_focus = nullptr;
  SendMessageW(window, WM_DESTROY, 0, 0);
  // A copy is needed because each child's Unlink erases it from w->children, which would upset a
  // loop over the original. The parent gets WM_DESTROY before its children go and WM_NCDESTROY
  // after they are gone.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) DestroyWindow(child);
  // Windows this one owns go with it.
  for (HWND other : tvr::WndAll()) {
    // Looked up afresh on each pass, since destroying one owned window may already have taken
    // later ones in the list with it.
    auto o = tvr::WndGet(other);
    if (o && o->owner == window) DestroyWindow(other);
  }
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  tvr::UserDropWindowMessages(window);
  if (g_active == window) g_active = nullptr;
  // Comes last so that the handle still resolves in the handlers of WM_DESTROY and WM_NCDESTROY.
  Unlink(w);
  return TRUE;
}

extern "C" BOOL WINAPI IsWindow(HWND window) { return tvr::WndGet(window) != nullptr; }

extern "C" HWND WINAPI GetParent(HWND window) {
  auto w = tvr::WndCheck(window);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) != 0 ? w->parent : w->owner;
}

extern "C" HWND WINAPI SetParent(HWND child, HWND parent) {
  auto w = tvr::WndCheck(child);
  if (!w) return nullptr;
  if (parent != nullptr && !tvr::WndCheck(parent)) return nullptr;
  const HWND old = w->parent;
  {
    // Both child lists and the parent field change under one lock, so a reader holding it does not
    // see the window under two parents. The moved window goes to the end of its new parent's list.
    // No style bit is changed.
    std::lock_guard guard(All().lock);
    if (auto p = tvr::WndGet(old)) p->children.erase(std::remove(p->children.begin(), p->children.end(), child),
                                                      p->children.end());
    w->parent = parent;
    if (auto p = tvr::WndGet(parent)) p->children.push_back(child);
  }
  return old;
}

extern "C" BOOL WINAPI IsChild(HWND parent, HWND child) {
  for (auto w = tvr::WndGet(child); w && (w->style & WS_CHILD) != 0; w = tvr::WndGet(w->parent)) {
    // A child detached by SetParent(child, nullptr) has a null parent, so asking about a null
    // parent would match it; the comparison turns that into FALSE. The walk ends at the first
    // window without WS_CHILD, and a window is not its own child.
    if (w->parent == parent) return parent != nullptr;
  }
  return FALSE;
}

extern "C" HWND WINAPI GetWindow(HWND window, UINT relation) {
  auto w = tvr::WndCheck(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // Siblings come from the parent's child list, to which NewWindow and SetParent append. A window
  // without a parent has none, so the sibling relations return null for it without setting an
  // error.
  auto p = tvr::WndGet(w->parent);
  const std::vector<HWND> siblings = p ? p->children : std::vector<HWND>{};
  const auto at = std::find(siblings.begin(), siblings.end(), window);
  if (at == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() ? nullptr : *(at - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

extern "C" HWND WINAPI GetDlgItem(HWND dialog, int id) {
  auto w = tvr::WndCheck(dialog);
  if (!w) return nullptr;
  // Only direct children are searched, not deeper ones. If two share an id, the one earlier in the
  // list is returned.
  for (HWND child : w->children) {
    auto c = tvr::WndGet(child);
    if (c && c->id == static_cast<UINT>(id)) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

extern "C" int WINAPI GetDlgCtrlID(HWND window) {
  auto w = tvr::WndCheck(window);
  return w && (w->style & WS_CHILD) != 0 ? static_cast<int>(w->id) : 0;
}

extern "C" LONG WINAPI GetWindowLongW(HWND window, int index) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  // The GWL_ constants are negative and name fields of the record; an index from 0 up is a byte
  // offset into the extra bytes.
  switch (index) {
    case GWL_WNDPROC: return static_cast<LONG>(reinterpret_cast<ULONG_PTR>(w->proc));
    case GWL_HINSTANCE: return static_cast<LONG>(reinterpret_cast<ULONG_PTR>(w->instance));
    case GWL_HWNDPARENT: return static_cast<LONG>(reinterpret_cast<ULONG_PTR>(GetParent(window)));
    case GWL_ID: return static_cast<LONG>(w->id);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: break;
  }
  if (!ExtraFits(*w, index, 4)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG v = 0;
  // Copied byte by byte because the offset need not be a multiple of 4.
  std::copy_n(w->extra.data() + index, 4, reinterpret_cast<BYTE*>(&v));
  return v;
}

extern "C" LONG WINAPI GetWindowLongA(HWND window, int index) { return GetWindowLongW(window, index); }

extern "C" LONG WINAPI SetWindowLongW(HWND window, int index, LONG value) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  // Read before anything changes, as the previous value is the result. For a bad index this call
  // returns 0, and the range check further down then refuses the write.
  const LONG old = GetWindowLongW(window, index);
  switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(static_cast<ULONG_PTR>(value)); return old;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(value)); return old;
    case GWL_HWNDPARENT: w->owner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value)); return old;
    case GWL_ID: w->id = static_cast<UINT>(value); return old;
    case GWL_USERDATA: w->userData = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // The handler of WM_STYLECHANGING gets a pointer to this structure and may edit styleNew.
      // What is stored afterwards is the edited value, not the caller's argument, and
      // WM_STYLECHANGED reports that same value.
      STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
      const WPARAM which = static_cast<WPARAM>(index);
      SendMessageW(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
      (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
      SendMessageW(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
      return old;
    }
    default: break;
  }
  if (!ExtraFits(*w, index, 4)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::copy_n(reinterpret_cast<const BYTE*>(&value), 4, w->extra.data() + index);
  return old;
}

extern "C" LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  return SetWindowLongW(window, index, value);
}

extern "C" WORD WINAPI GetWindowWord(HWND window, int index) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  if (!ExtraFits(*w, index, 2)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The low byte is stored first: bytes 0x34, 0x12 read back as 0x1234. SetWindowWord writes them
  // in the same order.
  return static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
}

extern "C" WORD WINAPI SetWindowWord(HWND window, int index, WORD value) {
  const WORD old = GetWindowWord(window, index);
  // A plain WndGet is enough, since GetWindowWord has already set the last error for a bad handle
  // or index.
  auto w = tvr::WndGet(window);
  if (!w || !ExtraFits(*w, index, 2)) return 0;
  w->extra[index] = static_cast<BYTE>(value);
  w->extra[index + 1] = static_cast<BYTE>(value >> 8);
  return old;
}

// Answers from the class copy held by the window, so GCL_WNDPROC still gives the class's procedure
// after GWL_WNDPROC has been replaced.
extern "C" DWORD WINAPI GetClassLongW(HWND window, int index) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  switch (index) {
    case GCL_HBRBACKGROUND: return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(w->cls.background));
    case GCL_HCURSOR: return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(w->cls.cursor));
    case GCL_HICON: return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(w->cls.icon));
    case GCL_HMODULE: return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(w->cls.instance));
    case GCL_CBWNDEXTRA: return static_cast<DWORD>(w->cls.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<DWORD>(w->cls.clsExtra);
    case GCL_WNDPROC: return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(w->cls.proc));
    case GCL_STYLE: return w->cls.style;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

extern "C" int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  if (buffer == nullptr || size <= 0) return FailBool(ERROR_INSUFFICIENT_BUFFER);
  // One place is kept for the terminator: "Button" with size 5 is cut to "Butt" and returns 4. The
  // size was checked to be above 0, so the subtraction cannot go negative.
  const size_t n = std::min(w->cls.name.size(), static_cast<size_t>(size - 1));
  std::copy_n(w->cls.name.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

extern "C" int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  if (buffer == nullptr || size <= 0) return FailBool(ERROR_INSUFFICIENT_BUFFER);
  // Converted before measuring, so the limit and the returned length count bytes of the ANSI text
  // and not UTF-16 units.
  const std::string name = tvr::Utf16ToAnsi(w->cls.name);
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::copy_n(name.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace {

// Properties are kept under the folded name, atoms under "#" and the number.
std::u16string PropKey(LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return tvr::Fold(std::u16string(name));
  // An atom is written out in decimal, so atom 0x1234 is stored under "#4660".
  std::u16string key = u"#";
  for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) key.push_back(static_cast<char16_t>(c));
  return key;
}

}  // namespace

extern "C" BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  auto w = tvr::WndCheck(window);
  if (!w || name == nullptr) return FALSE;
  // Setting a name that already exists replaces its value. The old handle is dropped from the map
  // but not closed or freed.
  w->props[PropKey(name)] = data;
  return TRUE;
}

extern "C" HANDLE WINAPI GetPropW(HWND window, LPCWSTR name) {
  auto w = tvr::WndCheck(window);
  if (!w || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name));
  // Null can mean that the property is missing or that null was stored under it.
  return it == w->props.end() ? nullptr : it->second;
}

extern "C" HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name) {
  auto w = tvr::WndCheck(window);
  if (!w || name == nullptr) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  // Saved before the erase invalidates the iterator. The handle goes back to the caller, and
  // nothing is freed here.
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

// Focus and activation --------------------------------------------------------------

extern "C" HWND WINAPI SetFocus(HWND window) {
  if (window != nullptr && !tvr::WndCheck(window)) return nullptr;
  const HWND old = g_focus;
  if (old == window) return old;
  // Sent before g_focus changes, so GetFocus inside this handler still returns the window that is
  // losing the focus.
  if (old != nullptr && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  g_focus = window;
  // Each dialog around the window remembers it, to give the focus back.
  for (auto w = tvr::WndGet(window); w && (w->style & WS_CHILD) != 0; w = tvr::WndGet(w->parent)) {
    if (auto p = tvr::WndGet(w->parent); p && p->dialog) p->dialog->lastFocus = window;
  }
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

extern "C" HWND WINAPI GetFocus() { return IsWindow(g_focus) ? g_focus : nullptr; }

extern "C" HWND WINAPI GetActiveWindow() { return IsWindow(g_active) ? g_active : nullptr; }

extern "C" HWND WINAPI SetActiveWindow(HWND window) {
  const HWND old = GetActiveWindow();
  // An invalid or null handle sets the last error and leaves the active window as it was; the old
  // one is returned either way. No activation message is sent.
  if (tvr::WndCheck(window)) g_active = window;
  return old;
}

extern "C" HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }

extern "C" BOOL WINAPI SetForegroundWindow(HWND window) { return SetActiveWindow(window) != nullptr || IsWindow(window); }

// The default window procedure -------------------------------------------------------

namespace {

LRESULT CopyText(const std::u16string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  if (out == nullptr || size == 0) return 0;
  // The size counts the terminator: ten characters into a buffer of 4 gives three characters plus
  // the zero, and returns 3. A size of 0 was turned away above, as size - 1 would wrap to a huge
  // number.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT tvr::UserCopyText(const std::u16string& text, WPARAM size, LPARAM buffer) { return CopyText(text, size, buffer); }

extern "C" LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = tvr::WndGet(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // An ordinal name (0xFFFF, id) of a template is no text.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) {
        w->text = cs->lpszName;
      }
      // CreateWindowExW destroys the window when this answer is 0, so a procedure that handles
      // WM_NCCREATE itself must also return nonzero. It must pass the message on here if the
      // window's name is to be stored as its text.
      return TRUE;
    }
    case WM_SETTEXT:
      // A null pointer clears the text. The string is copied, so the sender's buffer is not needed
      // afterwards.
      w->text = lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      w->dirty = true;
      return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      // A child passes these on to its parent.
      if ((w->style & WS_CHILD) != 0 && w->parent != nullptr) {
        // When the parent also leaves the message to this procedure, it climbs again, level by
        // level, until a window handles it or one that is not a child ends it with 0.
        return SendMessageW(w->parent, message, wParam, lParam);
      }
      return 0;
    case WM_ERASEBKGND: return tvr::UserEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return tvr::UserDefaultPaint(window);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return tvr::UserControlColour(message, reinterpret_cast<HDC>(wParam));
    default: return 0;
  }
}

extern "C" LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
