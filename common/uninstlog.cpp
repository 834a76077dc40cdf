// LogDataForUninstall: binds TVRLOG.DLL from the system directory for one
// report, builds the section and the registry entry in ANSI and hands them
// over. Every failure ends the report quietly.
#include "common/uninstlog.h"

#include <optional>
#include <string>

#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/strcopy.h"

namespace {

typedef int(WINAPI* FindLogFileProc)(LPCSTR family, int mode);
typedef BOOL(WINAPI* AddFileProc)(LPCSTR section, LPCSTR file);
typedef BOOL(WINAPI* AddRegistryProc)(LPCSTR section, LPCSTR entry);

// The mode in which FindLogFile is asked for the log.
constexpr int kFindLogMode = 2;

// The ANSI form of an optional W/A pair: the wide one converted when given,
// else the ANSI one, else nothing.
std::optional<std::string> AnsiOf(LPCWSTR wide, LPCSTR narrow) {
  if (wide != nullptr) {
    int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<size_t>(size) - 1);
    return text;
  }
  if (narrow != nullptr) return std::string(narrow);
  return std::nullopt;
}

// The log section of `kind`: "Drivers", or "Printer " and the printer name
// (the given ANSI name, else the given wide one, else the printer's own).
std::string SectionOf(WORD kind, LPCWSTR nameW, LPCSTR nameA, const PRINTER_INFO_2A* info) {
  if (kind == kLogDriverEntry) return "Drivers";
  std::optional<std::string> name = nameA != nullptr ? std::optional<std::string>(nameA) : AnsiOf(nameW, nullptr);
  if (!name && info->pPrinterName != nullptr) name = info->pPrinterName;
  return "Printer " + name.value_or("");
}

// The registry entry: root, ", ", "key" and, with a value, ", " and the value.
std::string RegistryEntryOf(LPCSTR root, const std::string& key, const std::optional<std::string>& value) {
  std::string entry = std::string(root) + ", \"" + key + "\"";
  if (value) entry += ", " + *value;
  return entry;
}

// The system directory's TVRLOG.DLL, loaded; null when absent.
HMODULE LoadUninstallLog() {
  char path[MAX_PATH + 16];
  UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  lstrcatA(path, "\\TVRLOG.DLL");
  return LoadLibraryA(path);
}

}  // namespace

VOID LogDataForUninstall(LPCWSTR printerNameW, LPCSTR printerNameA, HANDLE printer, LPCWSTR fileW, LPCSTR fileA,
                         LPCSTR root, LPCWSTR keyW, LPCSTR keyA, LPCWSTR valueW, LPCSTR valueA, WORD kind) {
  if (printer == nullptr || (kind != kLogDriverEntry && kind != kLogPrinterEntry)) return;
  HMODULE log = LoadUninstallLog();
  if (log == nullptr) return;
  ScopeGuard freeLog([log] { FreeLibrary(log); });
  auto findLogFile = GetProcAs<FindLogFileProc>(log, "FindLogFile");
  auto addFile = GetProcAs<AddFileProc>(log, "AddFile");
  auto addRegistry = GetProcAs<AddRegistryProc>(log, "AddRegistry");
  if (findLogFile == nullptr || addFile == nullptr || addRegistry == nullptr) return;
  PRINTER_INFO_2A* info = ReadPrinterInfo2ForLog(printer);
  if (info == nullptr) return;
  ScopeGuard freeInfo([info] { GlobalFree(info); });

  std::string section = SectionOf(kind, printerNameW, printerNameA, info);
  LPCSTR family = isTorvaneLogo(nullptr, info->pDriverName) ? "Torvane" : "Generic";
  if (findLogFile(family, kFindLogMode) != 0) return;
  if (std::optional<std::string> file = AnsiOf(fileW, fileA)) addFile(section.c_str(), file->c_str());
  std::optional<std::string> key = AnsiOf(keyW, keyA);
  if (root != nullptr && key) {
    std::string entry = RegistryEntryOf(root, *key, AnsiOf(valueW, valueA));
    addRegistry(section.c_str(), entry.c_str());
  }
}
