// Help of the headless layer: no viewer is opened; each WinHelpW call is
// recorded with its file, command and data, and for the commands that take a
// table of (control id, context id) pairs, with the context the table gives
// the window that asked.
#include <deque>
#include <mutex>
#include <string>

#include "internal.h"
#include "text.h"
#include "user/user_internal.h"
#include "win/user.h"
#include "win/window.h"

namespace {

// A table longer than this is taken as unterminated: help tables of a page
// hold a few dozen pairs.
constexpr size_t kMaxTablePairs = 4096;

struct Call {
  HWND window = nullptr;
  std::string file;
  UINT command = 0;
  ULONG_PTR data = 0;
  int controlId = 0;
  DWORD context = 0;
};

struct Calls {
  std::mutex lock;
  std::deque<Call> list;  // a deque, so the strings handed out stay put
};

Calls& All() {
  static Calls calls;
  return calls;
}

// The context that a zero-ended table of pairs gives control `id`; 0 without.
DWORD ContextOf(const DWORD* table, int id) {
  for (size_t i = 0; i < kMaxTablePairs && (table[2 * i] != 0 || table[2 * i + 1] != 0); ++i)
    if (table[2 * i] == static_cast<DWORD>(id)) return table[2 * i + 1];
  return 0;
}

}  // namespace

void tvr::UserResetHelp() { PlatClearHelpCalls(); }

extern "C" BOOL WINAPI WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  if (tvr::InjectedFailure("WinHelpW")) return FALSE;
  const bool table = command == HELP_WM_HELP || command == HELP_CONTEXTMENU;
  if ((helpFile == nullptr && command != HELP_QUIT) || (table && (window == nullptr || data == 0))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Call call;
  call.window = window;
  call.file = helpFile != nullptr ? tvr::Utf16ToUtf8(tvr::View(helpFile)) : std::string();
  call.command = command;
  call.data = data;
  if (table) {
    call.controlId = GetDlgCtrlID(window);
    call.context = ContextOf(reinterpret_cast<const DWORD*>(data), call.controlId);
  }
  std::lock_guard guard(All().lock);
  All().list.push_back(call);
  return TRUE;
}

extern "C" DWORD PlatHelpCallCount() {
  std::lock_guard guard(All().lock);
  return static_cast<DWORD>(All().list.size());
}

extern "C" BOOL PlatHelpCallRecord(DWORD index, HWND* window, const char** file, UINT* command, ULONG_PTR* data,
                                   int* controlId, DWORD* context) {
  std::lock_guard guard(All().lock);
  if (index >= All().list.size()) return FALSE;
  const Call& call = All().list[index];
  if (window != nullptr) *window = call.window;
  if (file != nullptr) *file = call.file.c_str();
  if (command != nullptr) *command = call.command;
  if (data != nullptr) *data = call.data;
  if (controlId != nullptr) *controlId = call.controlId;
  if (context != nullptr) *context = call.context;
  return TRUE;
}

extern "C" void PlatClearHelpCalls() {
  std::lock_guard guard(All().lock);
  All().list.clear();
}
