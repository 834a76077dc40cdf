// The launcher and the command lines of the programs the UI DLLs start.
#include "common/launch.h"

#include <cstring>

#include "common/scopeguard.h"

namespace {

// One body serves narrow and wide strings, with the apostrophe cast to the string's own character
// type. The result is two characters longer than the value.
template <typename Text>
Text Quote(const Text& value) {
  Text out(1, '"');
  for (auto c : value) out += c == '"' ? static_cast<decltype(c)>('\'') : c;
  out += '"';
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Lets a name such as \\SERVER compare equal to SERVER. Null gives an empty string, since a
// std::string must not be built from a null pointer.
std::string SkipBackslashes(const char* text) {
  if (text == nullptr) return {};
  while (*text == '\\') ++text;
  return text;
}

// A spooler record of the ANSI calls in a new block (caller frees), size first.
template <typename Call>
BYTE* ReadAnsi(Call call) {
  DWORD needed = 0;
  // The first call passes no buffer and only asks for the size; a size still 0 means there is no
  // record to read.
  call(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  // The second call can fail too, for instance when the record has grown in between; the block is
  // then freed here and the caller gets null.
  if (block != nullptr && !call(block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

std::u16string QuotedArgument(const std::u16string& value) { return Quote(value); }
std::string QuotedArgument(const std::string& value) { return Quote(value); }

BOOL LaunchProgram(LPCWSTR commandLine, LPCWSTR currentDirectory, WORD showWindow, DWORD creationFlags, BOOL wait) {
  if (commandLine == nullptr) return FALSE;
  // CreateProcessW may write into its command line, so it gets a private copy instead of the
  // caller's constant string.
  std::u16string line(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = showWindow;
  PROCESS_INFORMATION process{};
  // No separate program name is passed, so the system takes the program from the first part of the
  // line; a path with blanks must be quoted there.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr, currentDirectory,
                      &startup, &process)) {
    return FALSE;
  }
  if (wait) {
    // A wait on the process itself, in short slices so that the caller's
    // windows keep their messages, and never longer than the time-out.
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 50) != WAIT_OBJECT_0) {
      MSG msg;
      // This takes messages for all windows of the thread, so the caller's window procedures can
      // run before this function returns.
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // The unsigned difference stays right when the tick count wraps. After a time-out the
      // program keeps running and the result is still TRUE.
      if (GetTickCount() - start >= kPostInstallWaitMs) break;
    }
  }
  // Closing the handles does not end the program; it only gives up this process's references to
  // it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

std::u16string PostInstallCommand(const std::u16string& directory, const char16_t* program,
                                  const char16_t* commandFile, const char16_t* renderDll, LPCWSTR port,
                                  LPCWSTR printerName, bool silent) {
  std::u16string line = Quote(directory + program);
  if (silent) line += u" -s";
  line += u" -i " + Quote(directory + commandFile);
  line += u" -d " + std::u16string(renderDll);
  // A missing port still yields a pair of quotes, so the option keeps an argument and the next
  // option is not taken for it.
  line += u" -p " + Quote(std::u16string(port != nullptr ? port : u""));
  line += u" -n " + Quote(std::u16string(printerName != nullptr ? printerName : u""));
  return line;
}

std::string MonitorCommand(HANDLE printer, DWORD jobId, const char* program, bool toner) {
  BYTE* printerBlock = ReadAnsi([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterA(printer, 2, b, n, needed); });
  if (printerBlock == nullptr) return {};
  // The strings in the record point into its block, so the block must live until the line is
  // built; the guard frees it on every return.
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
  // On PC1, a job sent from PC2 is refused when the printer's server is empty or PC1, but goes on
  // when the server is another computer. A job sent from PC1 passes in either case.
  if (machine != here && (server.empty() || server == here)) return {};
  std::string port = info->pPortName != nullptr ? info->pPortName : "";
  // Of a list such as LPT1:,LPT2: only the first port is kept; without a comma the whole name
  // stays.
  port = port.substr(0, port.find(','));
  if (port.empty()) return {};
  std::string path;
  BYTE* driverBlock =
      ReadAnsi([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverA(printer, nullptr, 2, b, n, needed); });
  if (driverBlock != nullptr) {
    const char* driverPath = reinterpret_cast<const DRIVER_INFO_2A*>(driverBlock)->pDriverPath;
    if (driverPath != nullptr) {
      const char* slash = std::strrchr(driverPath, '\\');
      // The backslash is kept, so the program name can be appended directly.
      if (slash != nullptr) path.assign(driverPath, slash + 1);
    }
    GlobalFree(driverBlock);
  }
  path += program;
  const std::string name = info->pPrinterName != nullptr ? info->pPrinterName : "";
  std::string line = Quote(path) + " " + Quote(name);
  // For printer Laser on LPT1: the line ends in "Laser";LPT1:;PP; with the quotes around the name
  // only.
  if (!toner) return line + ";" + port + ";PP;";
  const std::string document = job->pDocument != nullptr && job->pDocument[0] != 0 ? job->pDocument : " ";
  line += ";" + Quote(document) + ";";
  line += std::string(info->pDriverName != nullptr ? info->pDriverName : "") + ";";
  return line + port + ";PP;";
}
