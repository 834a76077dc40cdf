// The user and computer names with their size protocols, the small fixed
// environment of a Windows 2000 session (with ExpandEnvironmentStrings over
// it), and the version of Windows: 5.0, build 2195.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"

namespace {

constexpr const char* kDefaultComputer = "TVRHOST";

struct Computer {
  std::mutex lock;
  std::string name = kDefaultComputer;
};

Computer& ComputerState() {
  static Computer state;
  return state;
}

std::u16string ComputerName() {
  std::lock_guard guard(ComputerState().lock);
  return tvr::Utf8ToUtf16(ComputerState().name);
}

std::u16string UserName() { return tvr::Utf8ToUtf16(PlatCurrentUserName()); }

// The value of an environment variable (names without regard to case);
// false for an unknown one.
bool LookUp(std::u16string_view name, std::u16string* value) {
  const std::u16string profile = u"C:\\Documents and Settings\\" + UserName();
  const std::pair<std::u16string_view, std::u16string> vars[] = {
      {u"SystemRoot", u"C:\\WINNT"},
      {u"windir", u"C:\\WINNT"},
      {u"TEMP", profile + u"\\Local Settings\\Temp"},
      {u"TMP", profile + u"\\Local Settings\\Temp"},
      {u"USERNAME", UserName()},
      {u"COMPUTERNAME", ComputerName()},
      {u"USERPROFILE", profile},
  };
  for (const auto& [known, text] : vars) {
    if (tvr::EqualNoCase(known, name)) {
      *value = text;
      return true;
    }
  }
  return false;
}

// Every %NAME% of a known variable replaced by its value.
std::u16string Expand(std::u16string_view source) {
  std::u16string out;
  size_t i = 0;
  while (i < source.size()) {
    const size_t open = source.find(u'%', i);
    const size_t close = open == std::u16string_view::npos ? open : source.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      out.append(source.substr(i));
      break;
    }
    out.append(source.substr(i, open - i));
    std::u16string value;
    if (LookUp(source.substr(open + 1, close - open - 1), &value)) {
      out.append(value);
      i = close + 1;
    } else {
      // An unknown name stays as written; its closing % may open the next.
      out.append(source.substr(open, close - open));
      i = close;
    }
  }
  return out;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The size protocol of the name services: when short, *size gets the count
// needed with the NUL and the call fails with `shortError`; on success it
// gets the count written, with the NUL when `countNul` (GetUserName) or
// without (GetComputerName).
template <typename Char>
BOOL PutName(const std::basic_string<Char>& name, Char* buffer, LPDWORD size, DWORD shortError, bool countNul) {
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD needed = static_cast<DWORD>(name.size()) + 1;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return Fail(shortError);
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *size = countNul ? needed : needed - 1;
  return TRUE;
}

// The size protocol of GetEnvironmentVariable and ExpandEnvironmentStrings:
// the count without the NUL when it fits, else the count needed with it.
template <typename Char>
DWORD PutValue(const std::basic_string<Char>& value, Char* buffer, DWORD size, bool countNul) {
  const DWORD needed = static_cast<DWORD>(value.size()) + 1;
  if (buffer == nullptr || size < needed) return needed;
  std::copy(value.begin(), value.end(), buffer);
  buffer[value.size()] = 0;
  return countNul ? needed : needed - 1;
}

}  // namespace

extern "C" BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (tvr::InjectedFailure("GetUserNameW")) return FALSE;
  return PutName(UserName(), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

extern "C" BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (tvr::InjectedFailure("GetUserNameA")) return FALSE;
  return PutName(tvr::WideToAnsi(UserName()), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

extern "C" BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  if (tvr::InjectedFailure("GetComputerNameW")) return FALSE;
  return PutName(ComputerName(), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

extern "C" BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (tvr::InjectedFailure("GetComputerNameA")) return FALSE;
  return PutName(tvr::WideToAnsi(ComputerName()), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

extern "C" void PlatSetComputerName(const char* name) {
  std::lock_guard guard(ComputerState().lock);
  ComputerState().name = name != nullptr ? name : kDefaultComputer;
}

extern "C" DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  std::u16string value;
  if (name == nullptr || !LookUp(tvr::View(name), &value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return PutValue(value, buffer, size, false);
}

extern "C" DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  std::u16string value;
  if (name == nullptr || !LookUp(tvr::AnsiToWide(name), &value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return PutValue(tvr::WideToAnsi(value), buffer, size, false);
}

extern "C" DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return PutValue(Expand(tvr::View(source)), destination, size, true);
}

extern "C" DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
  if (source == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return PutValue(tvr::WideToAnsi(Expand(tvr::AnsiToWide(source))), destination, size, true);
}

extern "C" DWORD WINAPI GetVersion() { return (2195u << 16) | (0u << 8) | 5u; }

extern "C" BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  if (info == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 2195;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == sizeof(OSVERSIONINFOEXW)) reinterpret_cast<LPOSVERSIONINFOEXW>(info)->wProductType = 1;
  return TRUE;
}

extern "C" BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  // The ANSI EX record: the ANSI record, then the same five trailing fields.
  constexpr DWORD kExSize = sizeof(OSVERSIONINFOA) + 8;
  if (info == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != kExSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 2195;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == kExSize) reinterpret_cast<BYTE*>(info)[sizeof(OSVERSIONINFOA) + 6] = 1;  // wProductType
  return TRUE;
}
