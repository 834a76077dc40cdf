// Programs the UI DLLs start around printers and jobs: the launcher (through
// CreateProcess, waited for on the process with a time-out) and the command
// lines of the post-install program and the two job monitors. Every path and
// name a command line carries is quoted, and programs are named by full path,
// so that no blank or separator in a printer or document name can change
// what is started.
#pragma once

#include <string>

#include "win/windows.h"

// A waited-for program is waited for at most this long, with the caller's
// window messages kept flowing.
inline constexpr DWORD kPostInstallWaitMs = 300000;

// `value` in double quotes; a quote inside it becomes an apostrophe, since a
// command line has no way to carry one inside a quoted argument.
std::u16string QuotedArgument(const std::u16string& value);
std::string QuotedArgument(const std::string& value);

// Starts a program in `currentDirectory` (null: the caller's); with `wait`,
// waits on its process for at most kPostInstallWaitMs, dispatching the
// thread's messages meanwhile. FALSE when it cannot be started.
BOOL LaunchProgram(LPCWSTR commandLine, LPCWSTR currentDirectory, WORD showWindow, DWORD creationFlags, BOOL wait);

// The post-install command line: `directory` (ending in a backslash) and
// `program`, " -s" when silent, " -i " and the directory's `commandFile`,
// " -d " and `renderDll`, " -p " and the port, " -n " and the printer name.
std::u16string PostInstallCommand(const std::u16string& directory, const char16_t* program,
                                  const char16_t* commandFile, const char16_t* renderDll, LPCWSTR port,
                                  LPCWSTR printerName, bool silent);

// The command line of a job monitor (`program` in the driver's directory):
// the status window gets the printer name, ";", the port, ";PP;"; the toner
// monitor also the document name (a blank when the job has none) and the
// driver name. Empty when the job is not this computer's to watch (it came
// from another computer to a printer this computer serves), the printer has
// no port, or the printer or job cannot be read.
std::string MonitorCommand(HANDLE printer, DWORD jobId, const char* program, bool toner);
