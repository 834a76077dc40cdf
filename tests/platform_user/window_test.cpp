// Window records: the class found per instance, the messages of creation
// and destruction, extra bytes and the GWL_ indexes, subclassing, text,
// focus, enabled and shown state, and the relations of windows.
#include <vector>

#include "tvrtest.h"

namespace {

// Windows of the class Probe log the messages their procedures get into g_seen, in order of
// arrival and with a letter for the procedure that got them. A test makes windows with Top and
// Child, often clears the log to drop the creation messages, acts, and compares what Messages
// picks out for one window. g_createAnswer lets a test choose the answer to WM_CREATE. The log and
// that answer are globals, so SetUp resets them before a test starts.
struct Seen {
  HWND window;
  UINT message;
  char who;  // which procedure saw it
};
std::vector<Seen> g_seen;
LRESULT g_createAnswer = 0;

// Logs before it answers, so WM_CREATE is in the log even though it does not reach DefWindowProcW.
// An answer of 0 lets the creation go on; -1 makes it fail.
LRESULT CALLBACK ProcA(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_seen.push_back({w, m, 'A'});
  if (m == WM_CREATE) return g_createAnswer;
  return DefWindowProcW(w, m, wp, lp);
}
LRESULT CALLBACK ProcG(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_seen.push_back({w, m, 'G'});
  return DefWindowProcW(w, m, wp, lp);
}
// Must hold the replaced procedure before Subclass forwards a message; WM_USER does not need it,
// since it is answered before the forward.
WNDPROC g_old = nullptr;
LRESULT CALLBACK Subclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_seen.push_back({w, m, 'S'});
  if (m == WM_USER) return 99;
  return CallWindowProcW(g_old, w, m, wp, lp);
}

// The number is just a key that tells class registrations apart: 0x1000 and 0x2000 own classes
// here, 0x3000 owns none.
HINSTANCE Instance(ULONG_PTR n) { return reinterpret_cast<HINSTANCE>(n); }

class WindowTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    g_seen.clear();
    g_createAnswer = 0;
    // Eight extra bytes give two LONG slots, at offsets 0 and 4, which the extra-byte rows count
    // on.
    Register(u"Probe", ProcA, Instance(0x1000), 0, 8);
  }
  // Returns void because ASSERT_NE needs that; a failed registration marks the test as failed but
  // leaves just this helper, so the caller runs on.
  static void Register(const char16_t* name, WNDPROC proc, HINSTANCE instance, UINT style, int extra) {
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  // With `who` 0 the entries of all procedures count; a letter narrows them to one.
  static std::vector<UINT> Messages(HWND w, char who = 0) {
    std::vector<UINT> out;
    for (const Seen& s : g_seen) {
      if (s.window == w && (who == 0 || s.who == who)) out.push_back(s.message);
    }
    return out;
  }
  // Made without WS_VISIBLE, so its children count as not visible until ShowWindow shows it.
  static HWND Top(HINSTANCE instance = Instance(0x1000)) {
    return CreateWindowExW(0, u"Probe", u"top", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr, instance, nullptr);
  }
  // For a child window the HMENU argument carries the control id.
  static HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, u"Probe", u"", style, 1, 2, 30, 40, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(0x1000), nullptr);
  }
};

TEST_F(WindowTest, ClassIsFoundForTheInstanceThenGloballyThenAmongTheSystemClasses) {
  Register(u"Probe", ProcG, Instance(0x2000), CS_GLOBALCLASS, 0);
  HWND local = Top(Instance(0x1000));
  // Instance 0x3000 registered no class, so the lookup falls back to the CS_GLOBALCLASS one of
  // 0x2000.
  HWND global = Top(Instance(0x3000));
  ASSERT_NE(local, nullptr);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(Messages(local, 'A').size(), Messages(local).size());
  EXPECT_EQ(Messages(global, 'G').size(), Messages(global).size());
  // Two empty lists would also be equal in size, so this shows that the global procedure did run.
  EXPECT_FALSE(Messages(global).empty());
  HWND dialogClass = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(dialogClass, nullptr);
  WCHAR name[16];
  EXPECT_EQ(GetClassNameW(dialogClass, name, 16), 6);
  EXPECT_EQ(std::u16string(name), u"#32770");
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"Nowhere", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrderAndTellsTheParent) {
  HWND top = Top();
  g_seen.clear();
  HWND child = Child(top, 7);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_PARENTNOTIFY}));
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 11);  // the child's 1 plus the top window's 10
  EXPECT_EQ(r.top, 22);
  // A client rectangle starts at 0, 0, so right and bottom are the width 30 and the height 40.
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
}

TEST_F(WindowTest, WmCreateAnsweringMinusOneDestroysTheWindow) {
  g_createAnswer = -1;
  EXPECT_EQ(Top(), nullptr);
  EXPECT_EQ(PlatWindowCount(), 0u);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.back().message, static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(WindowTest, ValuesOfTheWindowAndItsExtraBytes) {
  HWND top = Top();
  HWND child = Child(top, 5);
  struct Row {
    const char* name;
    int index;
    LONG value;
    bool ok;
  };
  // A LONG takes four bytes: offset 4 fills bytes 4 to 7 of the eight, while offset 5 would reach
  // byte 8. The offset -3 is none of the GWL_ indexes.
  const Row rows[] = {
      {"first extra four", 0, 0x11223344, true},
      {"last extra four", 4, -2, true},
      {"past the extra bytes", 5, 1, false},
      {"negative offset", -3, 1, false},
      {"user data", GWL_USERDATA, 1234, true},
      {"id", GWL_ID, 9, true},
  };
  for (const Row& row : rows) {
    // A successful call may leave an old error in place, so it is cleared for each row.
    SetLastError(0);
    SetWindowLongW(child, row.index, row.value);
    EXPECT_EQ(GetWindowLongW(child, row.index), row.ok ? row.value : 0) << row.name;
    EXPECT_EQ(GetLastError(), row.ok ? 0u : static_cast<DWORD>(ERROR_INVALID_INDEX)) << row.name;
  }
  EXPECT_EQ(GetWindowWord(child, 0), 0x3344);
  // The last row changed the id from 5 to 9, and the parent's lookup must follow it.
  EXPECT_EQ(GetDlgItem(top, 9), child);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  g_seen.clear();
  SetWindowLongW(child, GWL_STYLE, WS_CHILD);
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(WindowTest, SubclassingPutsTheNewProcedureFirst) {
  HWND top = Top();
  // The cast compiles only where LONG is as wide as a pointer.
  g_old = reinterpret_cast<WNDPROC>(SetWindowLongW(top, GWL_WNDPROC, reinterpret_cast<LONG>(Subclass)));
  EXPECT_EQ(g_old, ProcA);
  g_seen.clear();
  EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 99);
  SendMessageW(top, WM_USER + 1, 0, 0);
  // WM_USER leaves one entry, as Subclass answers it itself; WM_USER + 1 leaves two, first S, then
  // A from the forwarded call.
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].who, 'S');
  EXPECT_EQ(g_seen[1].who, 'S');
  EXPECT_EQ(g_seen[2].who, 'A');
}

TEST_F(WindowTest, DestroyingTakesTheChildrenWithIt) {
  HWND top = Top();
  HWND a = Child(top, 1), b = Child(top, 2);
  HWND grandchild = Child(a, 3);
  g_seen.clear();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_EQ(PlatWindowCount(), 0u);
  // WM_DESTROY goes to the parent first, WM_NCDESTROY to it last.
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : g_seen) {
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.push_back({s.window, s.message});
  }
  // Depth first in creation order: a's whole branch is gone before b hears WM_DESTROY.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY},         {a, WM_DESTROY}, {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
      {a, WM_NCDESTROY},         {b, WM_DESTROY}, {b, WM_NCDESTROY},        {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, TextGoesThroughTheDefaultProcedure) {
  HWND top = Top();
  WCHAR text[8];
  EXPECT_EQ(GetWindowTextW(top, text, 8), 3);
  EXPECT_EQ(std::u16string(text), u"top");
  ASSERT_TRUE(SetWindowTextW(top, u"a longer text"));
  EXPECT_EQ(GetWindowTextLengthW(top), 13);
  EXPECT_EQ(GetWindowTextW(top, text, 8), 7);
  EXPECT_EQ(std::u16string(text), u"a longe");
  char ansi[4];
  EXPECT_EQ(GetWindowTextA(top, ansi, 4), 3);
  EXPECT_STREQ(ansi, "a l");
}

TEST_F(WindowTest, FocusEnabledAndShownState) {
  HWND top = Top();
  HWND a = Child(top, 1), b = Child(top, 2);
  g_seen.clear();
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(Messages(a), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
  g_seen.clear();
  EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
  EXPECT_EQ(GetFocus(), nullptr);        // a disabled window loses the focus
  EXPECT_FALSE(IsWindowEnabled(b));
  EXPECT_TRUE(EnableWindow(b, FALSE));   // no change: no second WM_ENABLE
  EXPECT_EQ(Messages(b), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_FALSE(IsWindowVisible(a));      // the top window is not shown yet
  // ShowWindow answers whether the window was visible before, hence FALSE here and TRUE when a is
  // hidden below.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a));
}

TEST_F(WindowTest, RelationsFollowCreationOrder) {
  HWND top = Top();
  HWND a = Child(top, 1), b = Child(top, 2), c = Child(top, 3);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_FALSE(IsChild(b, top));
  ASSERT_TRUE(SetPropW(b, u"Name", reinterpret_cast<HANDLE>(5)));
  // Property names match without regard to case.
  EXPECT_EQ(GetPropW(b, u"NAME"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropW(b, u"name"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropW(b, u"Name"), nullptr);
}

}  // namespace
