// The stand-in Windows: starting programs (recorded, never run), the user and
// computer names, a small fixed environment, and the Windows version, which
// is Windows 2000 (5.0, build 2195).
#pragma once

#include <string>
#include <vector>

#include "win/windef.h"
#include "win/error.h"

#define STILL_ACTIVE 259
#define DEBUG_PROCESS 0x00000001
#define DEBUG_ONLY_THIS_PROCESS 0x00000002
#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USESTDHANDLES 0x00000100

// Show commands of STARTUPINFO, WinExec and ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;
typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 68);
static_assert(offsetof(STARTUPINFOW, wShowWindow) == 48);

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 16);

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW;
static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(sizeof(OSVERSIONINFOW) == 276);
typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;
static_assert(sizeof(OSVERSIONINFOEXW) == 284);

extern "C" {

// Records the program, command line, creation flags and working folder of a
// start and runs nothing. On success fills *info with a process and a thread
// handle (waitable, always signalled; each goes to CloseHandle) and fresh
// ids, and answers TRUE. FALSE with ERROR_INVALID_PARAMETER when both the
// application and the command line are null or *info is null; an injected
// failure of "CreateProcessW" (for the A form too) answers FALSE with its
// error.
PLATAPI BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                                   LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startup,
                                   LPPROCESS_INFORMATION info);
// CreateProcessW with ANSI strings.
PLATAPI BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startup,
                                   LPPROCESS_INFORMATION info);
// Records the command line and answers 33 (above 31: started); answers 0 for
// a null line, or the injected error of "WinExec" when it is 31 or less (else
// ERROR_FILE_NOT_FOUND, 2).
PLATAPI UINT WINAPI WinExec(LPCSTR commandLine, UINT show);
// The exit code of a recorded process: 0, since nothing runs. FALSE with
// ERROR_INVALID_HANDLE for a handle that is no process.
PLATAPI BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// The current user's name (win/security.h). *size is the buffer's count of
// characters; on success it becomes the count written including the NUL; when
// short: FALSE with ERROR_INSUFFICIENT_BUFFER and the count needed (with the
// NUL) in *size.
PLATAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);
// GetUserNameW in ANSI; the counts are bytes.
PLATAPI BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
// The computer name ("TVRHOST" by default). *size is the buffer's count; on
// success it becomes the count written without the NUL; when short: FALSE
// with ERROR_BUFFER_OVERFLOW and the count needed (with the NUL) in *size.
PLATAPI BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size);
// GetComputerNameW in ANSI.
PLATAPI BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);

// Reads a variable of the environment (SystemRoot, windir, TEMP, TMP,
// USERNAME, COMPUTERNAME, USERPROFILE; names without regard to case). Answers
// the count written without the NUL; when `size` is short, the count needed
// with the NUL; 0 with ERROR_ENVVAR_NOT_FOUND for an unknown name.
PLATAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// GetEnvironmentVariableW in ANSI.
PLATAPI DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// Replaces each %NAME% of a known variable by its value (unknown ones stay as
// written) and answers the count of the result with the NUL; when that
// exceeds `size`, nothing is guaranteed in the buffer and the count needed is
// answered. 0 with ERROR_INVALID_PARAMETER for a null source.
PLATAPI DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
// ExpandEnvironmentStringsW in ANSI.
PLATAPI DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);

// 0x08930005 for Windows 2000: build 2195 in the high word (with the top bit
// clear for NT), major 5 and minor 0 in the low word.
PLATAPI DWORD WINAPI GetVersion();
// Fills an OSVERSIONINFOA (or the EX form, by dwOSVersionInfoSize): 5.0.2195,
// VER_PLATFORM_WIN32_NT, no service pack. FALSE with ERROR_INSUFFICIENT_BUFFER
// for another size.
PLATAPI BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
// The wide form of GetVersionExA.
PLATAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);

// Platform controls (no Windows counterparts) ------------------------------

// How many starts are recorded since the last reset or clear.
PLATAPI DWORD PlatStartedProcessCount();
// The command line (UTF-8) of recorded start `index`, oldest first; for a
// CreateProcess without a command line, the application name. Null past the
// end. The string lives until the next clear or reset.
PLATAPI const char* PlatStartedProcess(DWORD index);
// The application name (UTF-8, empty when none was given), creation flags,
// show command (SW_* from STARTUPINFO when STARTF_USESHOWWINDOW was set, or
// WinExec's; else SW_SHOWDEFAULT) and working folder (UTF-8, empty when none)
// of recorded start `index`; FALSE past the end. Each pointer may be null.
PLATAPI BOOL PlatStartedProcessDetails(DWORD index, const char** application, DWORD* flags, DWORD* show,
                                       const char** directory);
// Forgets the recorded starts.
PLATAPI void PlatClearStartedProcesses();
// Sets the computer name (UTF-8; null restores "TVRHOST").
PLATAPI void PlatSetComputerName(const char* name);

}  // extern "C"

// Every recorded command line (UTF-8), oldest first: a convenience for tests.
inline std::vector<std::string> PlatStartedProcesses() {
  std::vector<std::string> out;
  for (DWORD i = 0, n = PlatStartedProcessCount(); i < n; ++i) {
    const char* line = PlatStartedProcess(i);
    out.emplace_back(line != nullptr ? line : "");
  }
  return out;
}
