// A stand-in of the network conversion component VJKEW2LU. Each call is one
// line of <state>/vjkew2lu.txt: the export, the show command, the fields of
// the argument string split at U+0001 (document, printer, temporary file,
// output name) and what the temporary file (the recorded job) held: its size
// and its first four bytes in hex, or "unreadable". The stand-in converts
// nothing and never deletes the file, so a test sees who does.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/support/statelog.h"
#include "win/windows.h"

namespace {

constexpr char kCalls[] = "vjkew2lu.txt";
constexpr char16_t kSeparator = 0x0001;

std::string Utf8(const std::u16string& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::vector<std::u16string> SplitArguments(LPCWSTR arguments) {
  std::vector<std::u16string> fields(1);
  for (const char16_t* c = arguments != nullptr ? arguments : u""; *c != 0; ++c) {
    if (*c == kSeparator)
      fields.emplace_back();
    else
      fields.back() += *c;
  }
  return fields;
}

// "<size> bytes <first four bytes in hex>", or "unreadable".
std::string DescribeJob(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "unreadable";
  const DWORD size = GetFileSize(file, nullptr);
  BYTE head[4] = {};
  DWORD got = 0;
  const bool read = ReadFile(file, head, sizeof head, &got, nullptr) != FALSE;
  CloseHandle(file);
  if (!read || size == INVALID_FILE_SIZE) return "unreadable";
  // snprintf, not std::to_string, which would make the DLL export a library table.
  char sizeText[16];
  std::snprintf(sizeText, sizeof sizeText, "%u", static_cast<unsigned>(size));
  std::string text = std::string(sizeText) + " bytes ";
  char two[4];
  for (DWORD i = 0; i < got; ++i) {
    std::snprintf(two, sizeof two, "%02x", head[i]);
    text += two;
  }
  return text;
}

BOOL Convert(const char* exportName, LPCWSTR arguments, int show) {
  std::vector<std::u16string> fields = SplitArguments(arguments);
  fields.resize(std::max<size_t>(fields.size(), 4));
  const std::string job = DescribeJob(fields[2]);
  char showText[16];
  std::snprintf(showText, sizeof showText, "%d", show);
  const std::string document = Utf8(fields[0]), printer = Utf8(fields[1]), temp = Utf8(fields[2]),
                    output = Utf8(fields[3]);
  AppendStateLine(kCalls, {exportName, showText, document.c_str(), printer.c_str(), temp.c_str(),
                           output.c_str(), job.c_str()});
  return job != "unreadable" ? TRUE : FALSE;
}

}  // namespace

// The component's own entry over the argument string; TRUE when the job
// could be read.
TVR_EXPORT BOOL WINAPI ConvertDataForNetwork(LPCWSTR arguments) {
  return Convert("ConvertDataForNetwork", arguments, SW_HIDE);
}

// The rundll32 entries: (window, instance, argument string, show command).
TVR_EXPORT void CALLBACK runConvertW(HWND, HINSTANCE, LPCWSTR arguments, int show) {
  Convert("runConvertW", arguments, show);
}

TVR_EXPORT void CALLBACK runConvert(HWND, HINSTANCE, LPCSTR arguments, int show) {
  std::u16string wide;
  if (arguments != nullptr) {
    const int n = MultiByteToWideChar(CP_ACP, 0, arguments, -1, nullptr, 0);
    if (n > 0) {
      wide.resize(n);
      MultiByteToWideChar(CP_ACP, 0, arguments, -1, wide.data(), n);
      wide.resize(n - 1);
    }
  }
  Convert("runConvert", wide.c_str(), show);
}
