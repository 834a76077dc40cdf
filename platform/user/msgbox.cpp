// Message boxes of the headless layer: nothing is shown; each call is
// recorded and answered from the queue a test scripted, or with the answer
// of the style's default button when the queue is empty.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/user_internal.h"
#include "win/user.h"

namespace {

struct Shown {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
  WORD language = 0;
  int answer = 0;
};

struct Boxes {
  std::mutex lock;
  std::deque<int> answers;
  std::deque<Shown> shown;  // a deque, so the strings handed out stay put
};

Boxes& All() {
  static Boxes boxes;
  return boxes;
}

// The buttons of each button set, left to right.
constexpr int kButtons[][3] = {
    {IDOK, 0, 0},                         // MB_OK
    {IDOK, IDCANCEL, 0},                  // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},         // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},              // MB_YESNOCANCEL
    {IDYES, IDNO, 0},                     // MB_YESNO
    {IDRETRY, IDCANCEL, 0},               // MB_RETRYCANCEL
    {IDCANCEL, IDTRYAGAIN, IDCONTINUE},   // MB_CANCELTRYCONTINUE
};
constexpr UINT kButtonSets = sizeof(kButtons) / sizeof(kButtons[0]);
static_assert(kButtonSets == MB_CANCELTRYCONTINUE + 1);

// The answer of the default button: MB_DEFBUTTONn, or the first button when
// the set has fewer than n.
int DefaultAnswer(UINT type) {
  const int* buttons = kButtons[type & MB_TYPEMASK];
  const UINT index = (type & MB_DEFMASK) >> 8;
  return index < 3 && buttons[index] != 0 ? buttons[index] : buttons[0];
}

// Records one box and answers it, as MessageBoxW describes.
int Show(HWND owner, std::u16string_view text, const WCHAR* caption, UINT type, WORD language) {
  if (tvr::InjectedFailure("MessageBoxW")) return 0;
  if ((type & MB_TYPEMASK) >= kButtonSets) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Shown box;
  box.owner = owner;
  box.text = tvr::Utf16ToUtf8(text);
  box.caption = caption != nullptr ? tvr::Utf16ToUtf8(caption) : "Error";
  box.type = type;
  box.language = language;
  std::lock_guard guard(All().lock);
  if (All().answers.empty()) {
    box.answer = DefaultAnswer(type);
  } else {
    box.answer = All().answers.front();
    All().answers.pop_front();
  }
  All().shown.push_back(box);
  return box.answer;
}

}  // namespace

void tvr::UserResetMessageBoxes() { PlatClearMessageBoxes(); }

extern "C" int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language) {
  return Show(owner, tvr::View(text), caption, type, language);
}

extern "C" int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return Show(owner, tvr::View(text), caption, type, 0);
}

extern "C" int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language) {
  const std::u16string wideCaption = tvr::AnsiToWide(caption);
  return Show(owner, tvr::AnsiToWide(text), caption != nullptr ? wideCaption.c_str() : nullptr, type, language);
}

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxExA(owner, text, caption, type, 0);
}

extern "C" void PlatMessageBoxAnswers(const int* answers, DWORD count) {
  if (answers == nullptr) return;
  std::lock_guard guard(All().lock);
  All().answers.insert(All().answers.end(), answers, answers + count);
}

extern "C" DWORD PlatMessageBoxCount() {
  std::lock_guard guard(All().lock);
  return static_cast<DWORD>(All().shown.size());
}

extern "C" BOOL PlatMessageBoxRecord(DWORD index, HWND* owner, const char** text, const char** caption, UINT* type,
                                     WORD* language, int* answer) {
  std::lock_guard guard(All().lock);
  if (index >= All().shown.size()) return FALSE;
  const Shown& box = All().shown[index];
  if (owner != nullptr) *owner = box.owner;
  if (text != nullptr) *text = box.text.c_str();
  if (caption != nullptr) *caption = box.caption.c_str();
  if (type != nullptr) *type = box.type;
  if (language != nullptr) *language = box.language;
  if (answer != nullptr) *answer = box.answer;
  return TRUE;
}

extern "C" void PlatClearMessageBoxes() {
  std::lock_guard guard(All().lock);
  All().answers.clear();
  All().shown.clear();
}
