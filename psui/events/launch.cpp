// The programs the events start: the post-install program of a new printer
// (through CreateProcess, waited for) and a job's status window and toner
// monitor (through WinExec). Command lines name programs by full path and
// quote the paths and names they carry, so no blank or separator in a
// printer or document name can change what is started.
#include <cstring>
#include <string>

#include "common/launch.h"
#include "common/scopeguard.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/events/prnevent.h"

namespace {

// The text after the last backslash.
LPCWSTR AfterLastBackslash(LPCWSTR name) {
  LPCWSTR last = name;
  for (LPCWSTR p = name; p != nullptr && *p != 0; ++p) {
    // For \\server\Laser this ends at "Laser"; a name without a backslash comes back whole, and
    // null comes back as null.
    if (*p == u'\\') last = p + 1;
  }
  return last;
}

}  // namespace

// Adds kInstallSilent to *flags when the setup key asks for it and otherwise leaves *flags as it
// was, so the caller must set a starting value. The request works once, because the key is deleted
// after it was read.
void GetInstallFlags(LPCWSTR printerName, DWORD* flags) {
  if (flags == nullptr) return;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &all)) return;
  ScopeGuard close([&] { ClosePrinter(printer); });
  DWORD needed = 0;
  // The call without a buffer fails by design and reports the size needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return;
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  if (!GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) || info->pPrinterName == nullptr) {
    return;
  }
  // A server prefix has to go, because its backslashes would be read as further key levels.
  const std::u16string key = std::u16string(u"SOFTWARE\\Torvane\\DriverSetup\\") + AfterLastBackslash(info->pPrinterName);
  HKEY setup = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &setup) != ERROR_SUCCESS) return;
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(setup, u"SilentInstall", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && value == 1) {
    *flags |= kInstallSilent;
  }
  // The handle is closed before the delete, since a key lives on until its last handle is closed.
  // The key goes whatever SilentInstall held.
  RegCloseKey(setup);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
}

// Returns an empty string when the printer data, its port or printer name, or the driver directory
// cannot be had; CallPostInstall then starts nothing.
std::u16string PostInstallCommandLine(HANDLE printer, DWORD flags) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return {};
  // The port and printer names point into this block, so it must live until PostInstallCommand has
  // built its string.
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  if (!GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) return {};
  if (info->pPortName == nullptr || info->pPortName[0] == 0 || info->pPrinterName == nullptr) return {};
  HANDLE heap = GetProcessHeap();
  LPWSTR dir = GetOurDirectory(printer, heap);
  if (dir == nullptr) return {};
  std::u16string d(dir);
  // The directory was allocated from `heap` and must be freed there; `d` already holds its own
  // copy.
  HeapFree(heap, 0, dir);
  d += u'\\';
  return PostInstallCommand(d, GetFileName_PostInstallUtil(), GetFileName_DrvPIUCmdFileALL(),
                            GetFileName_DrvDDIRIPHandlerDLL(), info->pPortName, info->pPrinterName,
                            (flags & kInstallSilent) != 0);
}

BOOL CallPostInstall(LPCWSTR, HANDLE printer, DWORD flags) {
  const std::u16string line = PostInstallCommandLine(printer, flags);
  if (line.empty()) return FALSE;
  // The program runs without a console and with its window hidden.
  return LaunchProgram(line.c_str(), nullptr, SW_HIDE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, TRUE);
}

// Built as a narrow string because WinExec takes no wide command line. `toner` picks the program
// and is also passed on to MonitorCommand.
std::string MonitorCommandLine(HANDLE printer, DWORD jobId, bool toner) {
  return MonitorCommand(printer, jobId, toner ? GetFileName_TonerLvlMonitor_A() : GetFileName_StatusWindowEXE_A(),
                        toner);
}

BOOL LaunchStatusWindow(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommandLine(printer, jobId, false);
  // WinExec reports success with a value above 31; lower values are error codes.
  return !line.empty() && WinExec(line.c_str(), SW_SHOW) > 31;
}

BOOL LaunchTonerMonitor(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommandLine(printer, jobId, true);
  return !line.empty() && WinExec(line.c_str(), SW_SHOW) > 31;
}
