// The dialog manager: dialogs from templates, the DWL_ slots, DWL_MSGRESULT
// as the answer of a handled message, the keyboard (WM_GETDLGCODE before
// Tab, Enter for the default button, Escape, arrows in a group) and modal
// loops driven by a test.
#include <algorithm>
#include <vector>

#include "tvrtest.h"
#include "win/module.h"

namespace {

// Drives dialogs made from the test module's templates with posted keys, sent messages and a
// scripted modal driver, then checks what came of them. g_dlg works both ways: a test sets the
// answers DlgProc is to give and reads back what it received. TestTabProc logs the messages of its
// windows in g_log, and g_wantsTab picks the one control that claims the Tab key. SetUp resets
// these globals and registers the module before the window class, because the class is registered
// under the module's handle.
std::vector<std::pair<HWND, UINT>> g_log;  // messages of the test controls
HWND g_wantsTab = nullptr;                 // the control answering DLGC_WANTTAB

LRESULT CALLBACK TestTabProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  g_log.push_back({w, m});
  if (m == WM_GETDLGCODE) return w == g_wantsTab ? DLGC_WANTTAB : 0;
  return DefWindowProcW(w, m, wp, lp);
}

// Part script, part record. initAnswer is used while the dialog is being created, so it has to be
// set before that; the other answers may be changed on a living dialog.
struct DlgRecord {
  std::vector<std::pair<UINT, WPARAM>> messages;  // WM_INITDIALOG and WM_COMMAND
  LPARAM initParam = 0;
  WPARAM initFocus = 0;
  INT_PTR initAnswer = TRUE;
  LONG notifyResult = 0;     // what WM_NOTIFY puts in DWL_MSGRESULT
  INT_PTR notifyAnswer = 0;  // and answers
  bool endOnCommand = true;
};
DlgRecord g_dlg;

// WM_INITDIALOG is logged with 0 instead of the focus handle, so that expected lists can be
// written as constants. OK ends the dialog with 77 rather than IDOK, which lets a test tell
// EndDialog's result from the command ID.
INT_PTR CALLBACK DlgProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG:
      g_dlg.messages.push_back({m, 0});
      g_dlg.initParam = lp;
      g_dlg.initFocus = wp;
      return g_dlg.initAnswer;
    case WM_COMMAND:
      g_dlg.messages.push_back({m, wp});
      if (g_dlg.endOnCommand && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) EndDialog(d, LOWORD(wp) == IDOK ? 77 : IDCANCEL);
      return TRUE;
    case WM_NOTIFY:
      // A zero result leaves the slot untouched, so a test can see what the dialog manager answers
      // when the procedure sets nothing.
      if (g_dlg.notifyResult != 0) SetWindowLongW(d, DWL_MSGRESULT, g_dlg.notifyResult);
      return g_dlg.notifyAnswer;
    // The colour messages are answered by the procedure's own return value and not through
    // DWL_MSGRESULT.
    case WM_CTLCOLORDLG: return 0x5150;
    default: return FALSE;
  }
}

INT_PTR CALLBACK OtherProc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_USER + 1 ? TRUE : FALSE; }

class DialogTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    g_log.clear();
    g_wantsTab = nullptr;
    g_dlg = DlgRecord{};
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\TESTUI.DLL", _tvr_resources, _tvr_resource_count);
    ASSERT_NE(module_, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestTabProc;
    wc.hInstance = module_;
    wc.lpszClassName = u"TestTab";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  HWND Make(LPARAM param = 0) {
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(200), nullptr, DlgProc, param);
  }
  // A key press as the person at the keyboard makes it: posted to the focus.
  static void Key(WPARAM key) {
    // Posted, not sent: Tab, Enter, Escape and the arrows are handled as messages are taken from
    // the queue, while a sent key would go straight to the control. The pump has to run before the
    // focus can be checked.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    PlatPumpMessages();
  }
  HMODULE module_ = nullptr;
};

TEST_F(DialogTest, TemplateMakesTheDialogAndItsControls) {
  HWND d = Make(0x4242);
  ASSERT_NE(d, nullptr);
  WCHAR name[16];
  GetClassNameW(d, name, 16);
  EXPECT_EQ(std::u16string(name), u"#32770");
  WCHAR caption[16];
  GetWindowTextW(d, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"Test");
  for (int id : {11, 12, 13, 14, 15}) EXPECT_NE(GetDlgItem(d, id), nullptr) << id;
  HWND first = GetDlgItem(d, 11);
  RECT r;
  GetClientRect(first, &r);
  EXPECT_EQ(r.right, 60);   // 40 dialog units * 6 / 4
  EXPECT_EQ(r.bottom, 16);  // (4 + 10) * 13 / 8 - 4 * 13 / 8 = 22 - 6
  EXPECT_EQ(g_dlg.initParam, 0x4242);
  EXPECT_EQ(g_dlg.initFocus, reinterpret_cast<WPARAM>(first));
  EXPECT_EQ(GetFocus(), first);  // WM_INITDIALOG answered TRUE
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 13)));
  EXPECT_EQ(GetWindowLongW(d, DWL_DLGPROC), reinterpret_cast<LONG>(DlgProc));
}

TEST_F(DialogTest, MissingOrBrokenTemplatesMakeNoDialog) {
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(999), nullptr, DlgProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(201), nullptr, DlgProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // The template with an unknown class failed partway; no window may be left from it.
  EXPECT_EQ(PlatWindowCount(), 0u);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, DlgProc, 0), -1);
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(202), nullptr, DlgProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(DialogTest, HandledMessagesAnswerDwlMsgResult) {
  HWND d = Make();
  NMHDR header{d, 1, 0};
  struct Row {
    const char* name;
    LONG result;
    INT_PTR answer;
    LRESULT expected;
  };
  const Row rows[] = {
      {"handled with a result", 5, TRUE, 5},
      {"not handled: the default answer", 5, FALSE, 0},
      {"handled without setting a result", 0, TRUE, 0},
  };
  for (const Row& row : rows) {
    // With 99 in the slot beforehand, the third row still expects 0, so the slot must be cleared
    // before the procedure is called. In the second row the procedure does write 5, but its FALSE
    // makes the answer the default 0.
    SetWindowLongW(d, DWL_MSGRESULT, 99);  // a stale value must not come back
    g_dlg.notifyResult = row.result;
    g_dlg.notifyAnswer = row.answer;
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), row.expected) << row.name;
  }
  EXPECT_EQ(SendMessageW(d, WM_CTLCOLORDLG, 0, 0), 0x5150);  // answered by the procedure itself
  SetWindowLongW(d, DWL_USER, 0x1234);
  EXPECT_EQ(GetWindowLongW(d, DWL_USER), 0x1234);
  SetWindowLongW(d, DWL_DLGPROC, reinterpret_cast<LONG>(OtherProc));
  EXPECT_EQ(SendMessageW(d, WM_CTLCOLORDLG, 0, 0), 0);  // the new procedure does not handle it
}

TEST_F(DialogTest, TabAsksWmGetDlgCodeFirst) {
  HWND d = Make();
  HWND a = GetDlgItem(d, 11), b = GetDlgItem(d, 12), c = GetDlgItem(d, 14);
  ASSERT_EQ(GetFocus(), a);
  g_log.clear();
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), (std::pair<HWND, UINT>{a, WM_GETDLGCODE}));
  Key(VK_TAB);  // the hidden control and the one without a tab stop are passed over
  EXPECT_EQ(GetFocus(), c);
  Key(VK_TAB);  // around to the first
  EXPECT_EQ(GetFocus(), a);
  g_wantsTab = a;
  g_log.clear();
  // The focus alone would not show who got the key, so the log is searched for the WM_KEYDOWN that
  // reached the control.
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), a);  // it wants the Tab: it gets it
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), std::pair<HWND, UINT>{a, WM_KEYDOWN}), g_log.end());
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroup) {
  HWND d = Make();
  HWND a = GetDlgItem(d, 11), b = GetDlgItem(d, 12);
  Key(VK_DOWN);
  EXPECT_EQ(GetFocus(), b);
  Key(VK_DOWN);  // 13 is hidden, 14 starts the next group: back to 11
  EXPECT_EQ(GetFocus(), a);
  Key(VK_UP);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonEscapeCancels) {
  HWND d = Make();
  // Keeps the dialog alive after IDOK and IDCANCEL, so that several keys can be tried on it. The
  // first Enter presses the template's default button; after DM_SETDEFID the second sends 14.
  g_dlg.endOnCommand = false;
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  SendMessageW(d, DM_SETDEFID, 14, 0);
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(14, DC_HASDEFID));
  Key(VK_RETURN);
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_INITDIALOG, 0}, {WM_COMMAND, IDOK}, {WM_COMMAND, IDCANCEL}, {WM_COMMAND, 14}};
  EXPECT_EQ(g_dlg.messages, expected);
}

struct Script {
  int calls = 0;
  HWND owner = nullptr;
  bool ownerDisabled = false;
  DWORD depth = 0;
};

// The modal driver, called by the loop with the dialog and the Script. The first call only moves
// the focus to 12, and the second posts Enter there, so the key travels through the loop's own
// dialog handling. The owner and depth fields are overwritten at each call and end with the values
// of the last one.
BOOL PressOk(HWND dialog, void* context) {
  auto* script = static_cast<Script*>(context);
  ++script->calls;
  script->ownerDisabled = !IsWindowEnabled(script->owner);
  script->depth = PlatModalDepth();
  if (script->calls == 1) SetFocus(GetDlgItem(dialog, 12));
  if (script->calls == 2) PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
  return TRUE;
}

TEST_F(DialogTest, ModalLoopRunsUntilEndDialogAndAnswersItsResult) {
  Script script;
  script.owner = CreateWindowExW(0, u"TestTab", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, module_, nullptr);
  // The driver holds a pointer to script, which must live until DialogBoxParamW returns.
  PlatSetModalDriver(PressOk, &script);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(200), script.owner, DlgProc, 0), 77);
  // Two calls mean that the Enter posted in the second ended the loop before the driver was called
  // again.
  EXPECT_EQ(script.calls, 2);
  EXPECT_TRUE(script.ownerDisabled);
  EXPECT_EQ(script.depth, 1u);
  EXPECT_TRUE(IsWindowEnabled(script.owner));
  EXPECT_EQ(PlatModalDepth(), 0u);
  EXPECT_EQ(PlatWindowCount(), 1u);  // the dialog is gone, the owner stays
}

TEST_F(DialogTest, ModalLoopWithNobodyActingPressesCancel) {
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(200), nullptr, DlgProc, 0), IDCANCEL);
  ASSERT_EQ(g_dlg.messages.size(), 2u);
  EXPECT_EQ(g_dlg.messages[1], (std::pair<UINT, WPARAM>{WM_COMMAND, IDCANCEL}));
  // Without the reset, the messages of the first dialog would remain in the record.
  g_dlg = DlgRecord{};
  g_dlg.endOnCommand = false;  // a dialog that will not end is closed all the same
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(200), nullptr, DlgProc, 0), IDCANCEL);
  EXPECT_EQ(PlatWindowCount(), 0u);
}

TEST_F(DialogTest, ItemTextsAndNumbers) {
  HWND d = Make();
  struct Row {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  const Row rows[] = {
      {u"42", FALSE, 42, TRUE},          {u"  -7 ", TRUE, static_cast<UINT>(-7), TRUE},
      {u"-7", FALSE, 0, FALSE},          {u"12a", FALSE, 0, FALSE},
      {u"", FALSE, 0, FALSE},            {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE},  {u"2147483648", TRUE, 0, FALSE},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(SetDlgItemTextW(d, 12, row.text));
    // Neither TRUE nor FALSE, so the check below fails unless the call writes the flag. The rows
    // sit on the limits: 4294967295 is the largest unsigned value and one more is refused, while
    // 2147483648 is one past the signed maximum. Spaces around "-7" are accepted, but trailing
    // letters are not.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(d, 12, &ok, row.isSigned), row.value) << Narrow(row.text);
    EXPECT_EQ(ok, row.ok) << Narrow(row.text);
  }
  ASSERT_TRUE(SetDlgItemInt(d, 12, static_cast<UINT>(-15), TRUE));
  WCHAR text[8];
  EXPECT_EQ(GetDlgItemTextW(d, 12, text, 8), 3u);
  EXPECT_EQ(std::u16string(text), u"-15");
}

}  // namespace
