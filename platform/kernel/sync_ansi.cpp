// ANSI to UTF-16 and back for the A forms of this area's services, through
// the current ANSI code page; the caller's last error is left as it was.
#include "kernel/sync_internal.h"

namespace tvr {

std::u16string AnsiToWide(LPCSTR text) {
  if (text == nullptr || *text == '\0') return std::u16string();
  const DWORD saved = GetLastError();
  std::u16string out;
  const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (count > 0) {
    out.resize(static_cast<size_t>(count));
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out.data()), count);
    out.resize(static_cast<size_t>(count) - 1);
  }
  SetLastError(saved);
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  if (text.empty()) return std::string();
  const DWORD saved = GetLastError();
  std::string out;
  const WCHAR* src = reinterpret_cast<const WCHAR*>(text.data());
  const int length = static_cast<int>(text.size());
  const int count = WideCharToMultiByte(CP_ACP, 0, src, length, nullptr, 0, nullptr, nullptr);
  if (count > 0) {
    out.resize(static_cast<size_t>(count));
    WideCharToMultiByte(CP_ACP, 0, src, length, out.data(), count, nullptr, nullptr);
  }
  SetLastError(saved);
  return out;
}

}  // namespace tvr
