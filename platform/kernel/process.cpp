// Starting programs: CreateProcess and WinExec record what would be started
// and run nothing; their process and thread handles are waitable (always
// signalled, as for a program that has ended) and report exit code 0.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "handles.h"
#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"

namespace {

// One recorded start.
struct Start {
  // UTF-8. When CreateProcess gets no command line, this holds the application name instead, so a
  // start from either API has its text here.
  std::string line;
  std::string application;
  std::string directory;
  DWORD flags = 0;
  // Keeps this default unless WinExec passes a value or the startup record sets
  // STARTF_USESHOWWINDOW.
  DWORD show = SW_SHOWDEFAULT;
};

// The lock guards the list; appending to a deque never moves its elements, so a string pointer
// given out earlier survives later starts and ends only when the list is cleared.
struct Starts {
  std::mutex lock;
  std::deque<Start> list;  // a deque, so the strings handed out stay put
};

Starts& Recorded() {
  static Starts starts;
  return starts;
}

// Each CreateProcess takes a step of 4 and the thread id is the process id plus 2, so the first
// start gets 0x1000 and 0x1002, the next 0x1004 and 0x1006.
std::atomic<DWORD> gNextProcessId{0x1000};

void Record(Start start) {
  std::lock_guard guard(Recorded().lock);
  Recorded().list.push_back(std::move(start));
}

// A handle of `kind` (Process or Thread) for a started program.
HANDLE NewHandle(tvr::SyncKind kind, DWORD id) {
  auto object = std::make_shared<tvr::SyncObject>();
  object->kind = kind;
  // A thread object too carries the id of its process; the thread's own id appears only in
  // PROCESS_INFORMATION.
  object->processId = id;
  return tvr::SyncHandleNew(std::move(object));
}

}  // namespace

// Drops the process and thread handles, empties the record and puts back the default computer name
// (null selects it). The id counter is not rewound, so ids go on rising across resets.
extern "C" void TvrResetProcesses() {
  tvr::HandleDropKind(tvr::HandleKind::Process);
  tvr::HandleDropKind(tvr::HandleKind::Thread);
  PlatClearStartedProcesses();
  PlatSetComputerName(nullptr);
}

extern "C" BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                                      LPSECURITY_ATTRIBUTES, BOOL, DWORD flags, LPVOID, LPCWSTR currentDirectory,
                                      LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info) {
  if (tvr::InjectedFailure("CreateProcessW")) return FALSE;
  if ((application == nullptr && commandLine == nullptr) || info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Start start;
  start.application = tvr::Utf16ToUtf8(tvr::View(application));
  start.line = commandLine != nullptr ? tvr::Utf16ToUtf8(tvr::View(commandLine)) : start.application;
  start.directory = tvr::Utf16ToUtf8(tvr::View(currentDirectory));
  start.flags = flags;
  // wShowWindow counts only when the caller flags it as set.
  if (startup != nullptr && (startup->dwFlags & STARTF_USESHOWWINDOW) != 0) start.show = startup->wShowWindow;
  const DWORD id = gNextProcessId.fetch_add(4);
  HANDLE process = NewHandle(tvr::SyncKind::Process, id);
  HANDLE thread = process != nullptr ? NewHandle(tvr::SyncKind::Thread, id) : nullptr;
  // A null thread covers both failures, as no thread handle is tried without a process handle; a
  // lone process handle is closed so that it does not leak.
  if (thread == nullptr) {
    if (process != nullptr) CloseHandle(process);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Recorded only once both handles exist, so a failed call leaves no entry.
  Record(std::move(start));
  *info = PROCESS_INFORMATION{process, thread, id, id + 2};
  return TRUE;
}

// Widens the strings and lets CreateProcessW do the rest, including failure injection under that
// name. Null arguments stay null, so its parameter check and its fall-back to the application name
// work alike for both forms.
extern "C" BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                      LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                                      LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startup,
                                      LPPROCESS_INFORMATION info) {
  std::u16string app = tvr::AnsiToWide(application);
  std::u16string line = tvr::AnsiToWide(commandLine);
  std::u16string dir = tvr::AnsiToWide(currentDirectory);
  // Only the flags and the show value are carried over, the two fields CreateProcessW reads.
  STARTUPINFOW wide{};
  wide.cb = sizeof(wide);
  if (startup != nullptr) {
    wide.dwFlags = startup->dwFlags;
    wide.wShowWindow = startup->wShowWindow;
  }
  return CreateProcessW(application != nullptr ? app.c_str() : nullptr,
                        commandLine != nullptr ? line.data() : nullptr, processAttributes, threadAttributes,
                        inheritHandles, flags, environment, currentDirectory != nullptr ? dir.c_str() : nullptr,
                        startup != nullptr ? &wide : nullptr, info);
}

// Makes no handles and takes no id. Results above 31 mean success, hence 33.
extern "C" UINT WINAPI WinExec(LPCSTR commandLine, UINT show) {
  if (auto error = tvr::InjectedError("WinExec")) {
    SetLastError(*error);
    // An injected 5 is returned as 5, but 1450 would read as success, so 2 is returned while the
    // last error keeps 1450.
    return *error <= 31 ? *error : ERROR_FILE_NOT_FOUND;
  }
  if (commandLine == nullptr) return 0;
  Start start;
  start.line = tvr::Utf16ToUtf8(tvr::AnsiToWide(commandLine));
  start.show = show;
  Record(std::move(start));
  return 33;
}

// The handle is checked first, so a bad handle with a null exitCode reports ERROR_INVALID_HANDLE.
extern "C" BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  if (tvr::HandleGet(process, tvr::HandleKind::Process) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = 0;
  return TRUE;
}

extern "C" DWORD PlatStartedProcessCount() {
  std::lock_guard guard(Recorded().lock);
  return static_cast<DWORD>(Recorded().list.size());
}

// Starts are numbered from 0 in the order recorded; null marks the end. The pointer is used after
// the lock is released and holds until PlatClearStartedProcesses.
extern "C" const char* PlatStartedProcess(DWORD index) {
  std::lock_guard guard(Recorded().lock);
  const auto& list = Recorded().list;
  return index < list.size() ? list[index].line.c_str() : nullptr;
}

// Null outputs are skipped, and none is written when the index is past the end.
extern "C" BOOL PlatStartedProcessDetails(DWORD index, const char** application, DWORD* flags, DWORD* show,
                                          const char** directory) {
  std::lock_guard guard(Recorded().lock);
  const auto& list = Recorded().list;
  if (index >= list.size()) return FALSE;
  if (application != nullptr) *application = list[index].application.c_str();
  if (flags != nullptr) *flags = list[index].flags;
  if (show != nullptr) *show = list[index].show;
  if (directory != nullptr) *directory = list[index].directory.c_str();
  return TRUE;
}

// Ends every string pointer handed out before; open process and thread handles are not touched.
extern "C" void PlatClearStartedProcesses() {
  std::lock_guard guard(Recorded().lock);
  Recorded().list.clear();
}
