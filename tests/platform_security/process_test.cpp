// Started programs are recorded, never run; the user and computer names with
// their size protocols; the environment; the Windows version.
#include <cstring>
#include <string>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks process starts, user and computer names, environment lookups and the Windows version as
// callers of the Windows API see them. The start calls append their command lines to a list that
// PlatStartedProcesses returns in call order, and failures injected with PlatFailCall leave that
// list untouched. The name and environment tests work through the buffer-size rules, which differ
// from call to call in whether the NUL is counted.
class ProcessTest : public PlatTest {};

TEST_F(ProcessTest, CreateProcessRecordsTheStartAndGivesSignalledHandles) {
  // A writable array, because CreateProcessW takes a non-const command line that Windows may
  // modify in place.
  WCHAR line[] = u"C:\\drv\\VJKEW1PI.EXE -s -i x";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS,
                             nullptr, u"C:\\drv", &si, &pi));
  // A zero timeout only polls, so WAIT_OBJECT_0 means the handles were signalled already.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  // A thread handle is refused where a process handle is required.
  EXPECT_FALSE(GetExitCodeProcess(pi.hThread, &code));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  // WinExec reports success with a value above 31.
  EXPECT_EQ(WinExec("cmd.exe /c start C:\\x.url", SW_HIDE), 33u);
  EXPECT_EQ(PlatStartedProcesses(), (std::vector<std::string>{"C:\\drv\\VJKEW1PI.EXE -s -i x", "cmd.exe /c start C:\\x.url"}));
  DWORD flags = 0;
  DWORD show = 99;
  const char* dir = nullptr;
  ASSERT_TRUE(PlatStartedProcessDetails(0, nullptr, &flags, &show, &dir));
  // DETACHED_PROCESS (0x08) combined with NORMAL_PRIORITY_CLASS (0x20).
  EXPECT_EQ(flags, 0x28u);
  EXPECT_EQ(show, static_cast<DWORD>(SW_HIDE));
  EXPECT_STREQ(dir, "C:\\drv");
  PlatClearStartedProcesses();
  EXPECT_TRUE(PlatStartedProcesses().empty());
}

TEST_F(ProcessTest, InjectedFailuresStopTheStart) {
  // Registered under the W name, yet it stops the A call too. One failed call uses it up, so the
  // same start succeeds at the end without a reset.
  PlatFailCall("CreateProcessW", ERROR_FILE_NOT_FOUND, 1, 0);
  PROCESS_INFORMATION pi{};
  char line[] = "prog.exe";
  EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  PlatFailCall("WinExec", ERROR_PATH_NOT_FOUND, 1, 0);
  // WinExec returns the error code itself instead of FALSE.
  EXPECT_EQ(WinExec("prog.exe", SW_SHOW), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(PlatStartedProcesses().empty());
  EXPECT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(PlatStartedProcesses(), std::vector<std::string>{"prog.exe"});
}

// "tvruser" has 7 characters, so 8 is the smallest size that works and the value reported on both
// success and failure.
TEST_F(ProcessTest, UserNameSizeProtocolCountsTheNul) {
  const struct {
    const char* name;
    DWORD size;
    BOOL ok;
    DWORD after;
  } rows[] = {
      {"no room", 0, FALSE, 8},
      {"one short (no room for the NUL)", 7, FALSE, 8},
      {"exact", 8, TRUE, 8},
      {"roomy", 40, TRUE, 8},
  };
  for (const auto& row : rows) {
    char narrow[40] = {};
    WCHAR wide[40] = {};
    DWORD size = row.size;
    EXPECT_EQ(GetUserNameA(row.size != 0 ? narrow : nullptr, &size), row.ok) << row.name;
    EXPECT_EQ(size, row.after) << row.name;
    if (!row.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << row.name;
    }
    if (row.ok) {
      EXPECT_STREQ(narrow, "tvruser") << row.name;
    }
    // The size is both input and output, so the A call has overwritten it and it must be reloaded
    // before the W call.
    size = row.size;
    EXPECT_EQ(GetUserNameW(row.size != 0 ? wide : nullptr, &size), row.ok) << row.name;
    EXPECT_EQ(size, row.after) << row.name;
    if (row.ok) {
      EXPECT_EQ(std::u16string(wide), u"tvruser") << row.name;
    }
  }
}

TEST_F(ProcessTest, ComputerNameCountsWithoutTheNulOnSuccess) {
  char name[16];
  // The 7 letters of "TVRHOST" leave no place for the NUL. The failed call writes 8 into size, the
  // retry uses that as its capacity, and success sets it back to 7.
  DWORD size = 7;
  EXPECT_FALSE(GetComputerNameA(name, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, 8u);
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_EQ(size, 7u);
  EXPECT_STREQ(name, "TVRHOST");
  PlatSetComputerName("PRINTSRV");
  WCHAR wide[16];
  size = 16;
  ASSERT_TRUE(GetComputerNameW(wide, &size));
  EXPECT_EQ(std::u16string(wide), u"PRINTSRV");
}

TEST_F(ProcessTest, EnvironmentVariablesAndExpansion) {
  char value[64];
  // The lookup ignores case, and success returns the length without the NUL: 8 for "C:\WINNT".
  EXPECT_EQ(GetEnvironmentVariableA("systemroot", value, sizeof(value)), 8u);
  EXPECT_STREQ(value, "C:\\WINNT");
  EXPECT_EQ(GetEnvironmentVariableA("windir", value, 8), 9u) << "short: the count with the NUL";
  EXPECT_EQ(GetEnvironmentVariableA("NOSUCH", value, sizeof(value)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  // An unknown name is copied with both its percent signs, so in "%A%%USERNAME%" the scan starts
  // afresh at the third percent sign and still finds USERNAME.
  const struct {
    const char* name;
    const WCHAR* source;
    const WCHAR* result;
  } rows[] = {
      {"known", u"%SystemRoot%\\system32", u"C:\\WINNT\\system32"},
      {"unknown stays", u"%NOSUCH%\\x", u"%NOSUCH%\\x"},
      {"unknown then known", u"%A%%USERNAME%", u"%A%tvruser"},
      {"lone percent", u"100%", u"100%"},
  };
  for (const auto& row : rows) {
    WCHAR out[128];
    const DWORD n = ExpandEnvironmentStringsW(row.source, out, 128);
    EXPECT_EQ(std::u16string(out), row.result) << row.name;
    // Unlike GetEnvironmentVariable on success, the expansion counts the NUL, so "100%" gives 5.
    EXPECT_EQ(n, std::u16string(row.result).size() + 1) << row.name;
  }
  EXPECT_EQ(ExpandEnvironmentStringsA("%windir%", nullptr, 0), 9u);
}

TEST_F(ProcessTest, VersionIsWindows2000) {
  // The low byte is the major version 5, the next byte the minor version 0, and the high word
  // 0x0893 is build 2195.
  EXPECT_EQ(GetVersion(), 0x08930005u);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 2195u);
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  OSVERSIONINFOA bad{};
  // A size of 10 matches no version structure, so the call refuses it.
  bad.dwOSVersionInfoSize = 10;
  EXPECT_FALSE(GetVersionExA(&bad));
}

}  // namespace
