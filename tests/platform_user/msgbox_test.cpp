// Message boxes: scripted answers, the default button's answer when the
// script is empty, and the record of each call.
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Calls the message box functions and checks the answer each returns and the record it leaves. An
// answer comes from the list given to PlatMessageBoxScript while that lasts, then from the default
// button.
class MessageBoxTest : public PlatTest {};

TEST_F(MessageBoxTest, UnscriptedBoxesAnswerTheirDefaultButton) {
  const struct {
    const char* name;
    UINT type;
    int answer;
  } rows[] = {
      {"ok", MB_OK, IDOK},
      {"ok-cancel second", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {"yes-no", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"yes-no second", MB_YESNO | MB_DEFBUTTON2, IDNO},
      {"yes-no-cancel third", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {"retry-cancel", MB_RETRYCANCEL | MB_ICONERROR, IDRETRY},
      {"ok with a default past its buttons", MB_OK | MB_DEFBUTTON3, IDOK},
      {"abort-retry-ignore second", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  // MB_DEFBUTTON2 on an OK and Cancel box picks the second button, IDCANCEL. MB_OK has one button,
  // so MB_DEFBUTTON3 falls back to IDOK.
  for (const auto& row : rows) EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", row.type), row.answer) << row.name;
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MessageBoxTest, ScriptAnswersInOrderThenFallsBackAndEveryCallIsRecorded) {
  // Two answers serve three calls: the wide and the ANSI call take one each, and the third gets
  // IDYES, its default button.
  PlatMessageBoxScript({IDNO, IDCANCEL});
  // The handle belongs to no window made here; it only has to come back unchanged in the record.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, u"Replace the form?", u"Torvane", MB_YESNO | MB_ICONWARNING), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Printer \xE9tat", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxExW(nullptr, u"x", u"y", MB_YESNO, 0x0409), IDYES);
  const auto boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "Replace the form?");
  EXPECT_EQ(boxes[0].caption, "Torvane");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
  EXPECT_EQ(boxes[1].text, "Printer \xC3\xA9tat") << "ANSI 1252 text recorded as UTF-8";
  EXPECT_EQ(boxes[1].caption, "Error") << "a null caption";
  EXPECT_EQ(boxes[2].language, 0x0409);
  PlatClearMessageBoxes();
  EXPECT_TRUE(PlatMessageBoxes().empty());
}

TEST_F(MessageBoxTest, InjectedFailureAnswersZeroAndRecordsNothing) {
  // The failure is set on MessageBoxW but met through MessageBoxA, so the ANSI call must keep
  // passing through the wide one.
  PlatFailCall("MessageBoxW", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OK), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_TRUE(PlatMessageBoxes().empty());
}

}  // namespace
