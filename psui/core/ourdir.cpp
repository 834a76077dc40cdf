// This DLL's directory and help file as heap copies, the trailing-backslash
// helper and heap copies of strings; every block comes from the caller's heap
// and goes back to it.
#include "psui/core/ourdir.h"

#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "psui/core/dllinit.h"

namespace {

// The block size of GetOurDirectory: MAX_PATH wide units.
constexpr SIZE_T kDirectoryBytes = MAX_PATH * sizeof(WCHAR);

// The help file a driver without one of its own uses, after the directory.
constexpr WCHAR kDefaultHelpFile[] = u"\\tvrpsnt.hlp";

// The length of `text` in units.
size_t WideLength(LPCWSTR text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// The printer's DRIVER_INFO_3 in a GlobalAlloc block (size query first, then
// the read through the retrying wrapper); null when it cannot be read. The
// caller frees it with GlobalFree.
DRIVER_INFO_3W* ReadDriverInfo3(HANDLE printer) {
  DWORD needed = 0;
  if (TvrGetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(DRIVER_INFO_3W))
    return nullptr;
  auto* info = static_cast<DRIVER_INFO_3W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return nullptr;
  if (!TvrGetPrinterDriver(printer, nullptr, 3, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
    GlobalFree(info);
    return nullptr;
  }
  return info;
}

// GetOurDirectory followed by the default help-file name, on `heap`.
LPWSTR DefaultHelpFileName(HANDLE printer, HANDLE heap) {
  LPWSTR directory = GetOurDirectory(printer, heap);
  if (directory == nullptr) return nullptr;
  size_t length = WideLength(directory);
  constexpr size_t kSuffix = sizeof(kDefaultHelpFile) / sizeof(WCHAR);  // with the NUL
  SIZE_T bytes = (length + kSuffix) * sizeof(WCHAR);
  if (bytes > kDirectoryBytes) {
    auto* grown = static_cast<LPWSTR>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, directory, bytes));
    if (grown == nullptr) {
      HeapFree(heap, 0, directory);
      return nullptr;
    }
    directory = grown;
  }
  for (size_t i = 0; i < kSuffix; ++i) directory[length + i] = kDefaultHelpFile[i];
  return directory;
}

}  // namespace

LPWSTR GetOurDirectory(HANDLE /*printer*/, HANDLE heap) {
  auto* directory = static_cast<LPWSTR>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kDirectoryBytes));
  if (directory == nullptr) return nullptr;
  DWORD length = GetModuleFileNameW(ghInstance, directory, MAX_PATH);
  if (length >= MAX_PATH) length = MAX_PATH - 1;
  directory[length] = 0;
  while (length > 0 && directory[length - 1] != u'\\') --length;
  if (length > 0) directory[length - 1] = 0;
  return directory;
}

LPWSTR GetHelpFileName(HANDLE printer, HANDLE heap) {
  DRIVER_INFO_3W* info = ReadDriverInfo3(printer);
  LPWSTR result = nullptr;
  if (info != nullptr && info->pHelpFile != nullptr && info->pHelpFile[0] != 0) {
    result = GetStringFromUnicode(info->pHelpFile, heap);
    GlobalFree(info);
    return result;
  }
  if (info != nullptr) GlobalFree(info);
  return DefaultHelpFileName(printer, heap);
}

BOOL AddBackSlashToPath(LPWSTR path) {
  if (path == nullptr) return 0;
  size_t length = WideLength(path);
  if (length > 0 && path[length - 1] == u'\\') return 0;
  path[length] = u'\\';
  path[length + 1] = 0;
  return 1;
}

LPWSTR GetStringFromAnsi(LPCSTR text, HANDLE heap) {
  if (text == nullptr) return nullptr;
  size_t bytes = 0;
  while (text[bytes] != '\0') ++bytes;
  // An ANSI character never takes more UTF-16 units than it takes bytes.
  auto* copy = static_cast<LPWSTR>(HeapAlloc(heap, HEAP_ZERO_MEMORY, (bytes + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  return CopyStr2Unicode(copy, text, static_cast<int>(bytes + 1));
}

LPWSTR GetStringFromUnicode(LPCWSTR text, HANDLE heap) {
  if (text == nullptr) return nullptr;
  size_t units = WideLength(text) + 1;
  auto* copy = static_cast<LPWSTR>(HeapAlloc(heap, 0, units * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  for (size_t i = 0; i < units; ++i) copy[i] = text[i];
  return copy;
}
