// The spooler's printer, driver and upgrade events of the PCL driver, the
// programs they and the job events start (the post-install program, a job's
// status window and toner monitor), and the UNC-name test.
#pragma once

#include <string>

#include "win/docevent.h"
#include "win/windows.h"

TVR_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
TVR_EXPORT BOOL WINAPI DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM lParam);
TVR_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);

// Starts the post-install program of a new printer and waits for it; mode 1
// is a silent installation. Nothing happens when the printer has no port.
void RunPostInstallProgram(LPCWSTR printerName, HANDLE printer, DWORD mode);
// The post-install command line, empty when the printer has no port or
// cannot be read.
std::u16string PostInstallCommandLine(HANDLE printer, DWORD mode);

// The monitors of a job, started with WinExec when the job is this
// computer's to watch and the printer has a port.
void LaunchStatusWindow(HANDLE printer, DWORD jobId);
void LaunchTonerMonitor(HANDLE printer, DWORD jobId);

// TRUE when the name begins with two backslashes.
BOOL IsUncName(LPCSTR name);
