// The spooler's printer, driver and upgrade events of the PostScript driver
// and the programs they start: the post-install program of a new printer
// and the two monitors of a job (status window, toner level).
#pragma once

#include <string>

#include "common/launch.h"
#include "psui/core/ppd/ppdtypes.h"
#include "win/docevent.h"
#include "win/windows.h"

inline constexpr DWORD kInstallSilent = 0x1;

TVR_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
TVR_EXPORT BOOL WINAPI DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM lParam);
TVR_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);

// Rebuilds and stores the printer's settings; 1.
BOOL UpgradeEnvironment(HANDLE printer, PPDOBJ* ppd);
// Converts a form-to-tray table of the older layout; 1 when there is none,
// it is current or it was converted; 0 for a malformed old table.
BOOL UpgradeFormTrayTable(HANDLE printer);
// The older table of three-string entries, ended by an empty string exactly
// at its end, rewritten as the current one (a 16-bit byte count, each entry's
// strings and a 16-bit 0 flag, an empty string); empty when malformed.
std::basic_string<BYTE> ConvertOldFormTrayTable(const BYTE* bytes, DWORD size);

// Reads and removes the install switches of the printer's key under
// HKLM\SOFTWARE\Torvane\DriverSetup (kInstallSilent for "SilentInstall" = 1).
void GetInstallFlags(LPCWSTR printerName, DWORD* flags);
// The post-install command line for the printer, with the program, its
// command file and the printer name quoted; empty when the printer has no
// port or cannot be read.
std::u16string PostInstallCommandLine(HANDLE printer, DWORD flags);
// Starts the post-install program and waits for it.
BOOL CallPostInstall(LPCWSTR printerName, HANDLE printer, DWORD flags);

// The monitors of a job: started with WinExec when the job was printed on
// this computer, or the printer is another computer's.
BOOL LaunchStatusWindow(HANDLE printer, DWORD jobId);
BOOL LaunchTonerMonitor(HANDLE printer, DWORD jobId);
// Their command lines (ANSI; empty when nothing is to be started).
std::string MonitorCommandLine(HANDLE printer, DWORD jobId, bool toner);
