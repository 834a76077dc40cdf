// The programs the events start: the post-install program of a new printer
// (through CreateProcess, waited for) and a job's status window and toner
// monitor (through WinExec). Command lines name programs by full path and
// quote the paths and names they carry, so no blank or separator in a
// printer or document name can change what is started.
#include <cstring>
#include <string>

#include "common/scopeguard.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/events/prnevent.h"

namespace {


// A value in double quotes; a quote inside it becomes an apostrophe, since
// a command line has no way to carry one inside a quoted argument.
template <typename Text>
Text Quoted(const Text& value) {
  Text out(1, '"');
  for (auto c : value) out += c == '"' ? static_cast<decltype(c)>('\'') : c;
  out += '"';
  return out;
}

// The text after the last backslash.
LPCWSTR AfterLastBackslash(LPCWSTR name) {
  LPCWSTR last = name;
  for (LPCWSTR p = name; p != nullptr && *p != 0; ++p) {
    if (*p == u'\\') last = p + 1;
  }
  return last;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string SkipBackslashes(const char* text) {
  if (text == nullptr) return {};
  while (*text == '\\') ++text;
  return text;
}

// A spooler record of the ANSI calls in a new block (caller frees), size first.
template <typename Call>
BYTE* ReadAnsi(Call call) {
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block != nullptr && !call(block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

void GetInstallFlags(LPCWSTR printerName, DWORD* flags) {
  if (flags == nullptr) return;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &all)) return;
  ScopeGuard close([&] { ClosePrinter(printer); });
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return;
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  if (!GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) || info->pPrinterName == nullptr) {
    return;
  }
  const std::u16string key = std::u16string(u"SOFTWARE\\Torvane\\DriverSetup\\") + AfterLastBackslash(info->pPrinterName);
  HKEY setup = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &setup) != ERROR_SUCCESS) return;
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(setup, u"SilentInstall", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && value == 1) {
    *flags |= kInstallSilent;
  }
  RegCloseKey(setup);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
}

std::u16string PostInstallCommandLine(HANDLE printer, DWORD flags) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return {};
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  if (!GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) return {};
  if (info->pPortName == nullptr || info->pPortName[0] == 0 || info->pPrinterName == nullptr) return {};
  HANDLE heap = GetProcessHeap();
  LPWSTR dir = GetOurDirectory(printer, heap);
  if (dir == nullptr) return {};
  std::u16string d(dir);
  HeapFree(heap, 0, dir);
  d += u'\\';
  std::u16string line = Quoted(d + GetFileName_PostInstallUtil());
  if ((flags & kInstallSilent) != 0) line += u" -s";
  line += u" -i " + Quoted(d + GetFileName_DrvPIUCmdFileALL());
  line += u" -d " + std::u16string(GetFileName_DrvDDIRIPHandlerDLL());
  line += u" -p " + Quoted(std::u16string(info->pPortName));
  line += u" -n " + Quoted(std::u16string(info->pPrinterName));
  return line;
}

BOOL CallPostInstall(LPCWSTR, HANDLE printer, DWORD flags) {
  const std::u16string line = PostInstallCommandLine(printer, flags);
  if (line.empty()) return FALSE;
  return LaunchProgram(line.c_str(), SW_HIDE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, TRUE);
}

BOOL LaunchProgram(LPCWSTR commandLine, WORD showWindow, DWORD creationFlags, BOOL wait) {
  if (commandLine == nullptr) return FALSE;
  std::u16string line(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = showWindow;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr, &startup,
                      &process)) {
    return FALSE;
  }
  if (wait) {
    // A wait on the process itself, in short slices so that the caller's
    // windows keep their messages, and never longer than the time-out.
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 50) != WAIT_OBJECT_0) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (GetTickCount() - start >= kPostInstallWaitMs) break;
    }
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

std::string MonitorCommandLine(HANDLE printer, DWORD jobId, bool toner) {
  BYTE* printerBlock = ReadAnsi([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterA(printer, 2, b, n, needed); });
  if (printerBlock == nullptr) return {};
  ScopeGuard freePrinter([&] { GlobalFree(printerBlock); });
  BYTE* jobBlock = ReadAnsi([&](BYTE* b, DWORD n, DWORD* needed) { return GetJobA(printer, jobId, 1, b, n, needed); });
  if (jobBlock == nullptr) return {};
  ScopeGuard freeJob([&] { GlobalFree(jobBlock); });
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(printerBlock);
  const auto* job = reinterpret_cast<const JOB_INFO_1A*>(jobBlock);
  std::string machine = job->pMachineName != nullptr ? job->pMachineName : "";
  while (!machine.empty() && machine.back() == ' ') machine.pop_back();
  machine = Upper(SkipBackslashes(machine.c_str()));
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerSize = sizeof computer;
  GetComputerNameA(computer, &computerSize);
  const std::string here = Upper(computer);
  const std::string server = Upper(SkipBackslashes(info->pServerName));
  if (machine != here && (server.empty() || server == here)) return {};
  std::string port = info->pPortName != nullptr ? info->pPortName : "";
  port = port.substr(0, port.find(','));
  if (port.empty()) return {};
  std::string path;
  BYTE* driverBlock =
      ReadAnsi([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverA(printer, nullptr, 2, b, n, needed); });
  if (driverBlock != nullptr) {
    const char* driverPath = reinterpret_cast<const DRIVER_INFO_2A*>(driverBlock)->pDriverPath;
    if (driverPath != nullptr) {
      const char* slash = std::strrchr(driverPath, '\\');
      if (slash != nullptr) path.assign(driverPath, slash + 1);
    }
    GlobalFree(driverBlock);
  }
  path += toner ? GetFileName_TonerLvlMonitor_A() : GetFileName_StatusWindowEXE_A();
  const std::string name = info->pPrinterName != nullptr ? info->pPrinterName : "";
  std::string line = Quoted(path) + " " + Quoted(name);
  if (!toner) return line + ";" + port + ";PP;";
  const std::string document = job->pDocument != nullptr && job->pDocument[0] != 0 ? job->pDocument : " ";
  line += ";" + Quoted(document) + ";";
  line += std::string(info->pDriverName != nullptr ? info->pDriverName : "") + ";";
  return line + port + ";PP;";
}

BOOL LaunchStatusWindow(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommandLine(printer, jobId, false);
  return !line.empty() && WinExec(line.c_str(), SW_SHOW) > 31;
}

BOOL LaunchTonerMonitor(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommandLine(printer, jobId, true);
  return !line.empty() && WinExec(line.c_str(), SW_SHOW) > 31;
}
