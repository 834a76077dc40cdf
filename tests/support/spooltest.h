// Test helpers over the spooler, for the tests of either variant of the
// serialised spooler access and of the DLLs' stores: installing a printer,
// putting the TVRLOG stand-in where the drivers look for it, reading what it
// recorded, and the battery that runs one spooler call under a mutex state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/plat.h"
#include "win/windows.h"

// Installs a driver of that name and a printer using it; answers the
// printer's handle (PRINTER_ALL_ACCESS), or null.
HANDLE InstallTestPrinter(const char16_t* printerName, const char16_t* driverName);

// Copies the TVRLOG stand-in from the driver folder into the sandbox's
// system directory, where LogDataForUninstall loads it; false on failure.
bool InstallUninstallLog();

// The lines that the TVRLOG stand-in has recorded so far, without the
// line ends; fields are separated by tabs.
std::vector<std::string> UninstallLogLines();

// Expects `descriptor` (absolute or self-relative) to carry a DACL of one
// ACE granting Everyone (S-1-1-0) SYNCHRONIZE | MUTEX_MODIFY_STATE.
void ExpectMutexDescriptor(PSECURITY_DESCRIPTOR descriptor);

// Whether a thread other than the caller gets the named mutex at once (the
// probe releases it again); false when the mutex does not exist.
bool MutexFreeForOtherThread(const char16_t* name);

// What one spooler call gave: its result (a BOOL or an error code) and the
// last error right after it.
struct SpoolOutcome {
  DWORD result;
  DWORD lastError;
};

// One wrapper or front-end call on the battery's printer, the spooler
// function it ends in (for PlatCallCount, PlatFailCall, PlatSpoolerThrowOn)
// and the mutex it takes.
struct SpoolCall {
  SpoolOutcome (*run)(HANDLE printer);
  const char* api;
  const char16_t* mutex;
};

// The state the mutex is in when the call starts.
enum class MutexState { kFree, kHeld, kAbandoned };

// Expected last error that is not checked, or that only must not be 258.
inline constexpr DWORD kAnyError = 0xFFFFFFFF;
inline constexpr DWORD kNotTimeout = 0xFFFFFFFE;

// One row of the battery.
struct SpoolCase {
  const char* name;
  SpoolCall call;
  MutexState mutex;
  DWORD failError;  // 0: no failure injected into call.api
  int failCount;    // calls that fail (-1: all)
  bool throws;      // the spooler call raises PlatSpoolerException
  DWORD result;     // expected result (unchecked when throws)
  DWORD lastError;  // expected last error, kAnyError or kNotTimeout
  int calls;        // expected calls of call.api
  DWORD ticks;      // expected advance of GetTickCount
};

// Runs one row on `printer` with the virtual clock and checks all of it,
// including that the mutex is free for other threads afterwards.
void RunSpoolCase(const SpoolCase& row, HANDLE printer);

// The calls that both variants offer, on the battery's printer: read the
// value "Present" (wrapper, checked to be 01 02 03 04, and front-end) or
// "Absent" (wrapper, front-end); size query of PRINTER_INFO_2 (wrapper,
// front-end); SetPrinter at level 7 (publish) and level 4 (attributes);
// SetPrinterData of "Written"; GetPrinterDriver level 2 into 1 KB.
inline constexpr char16_t kGetDataMutex[] = u"Global\\TvrGetPrinterDataMutex";
SpoolOutcome ReadPresentW(HANDLE printer);
SpoolOutcome ReadPresent(HANDLE printer);
SpoolOutcome ReadAbsentW(HANDLE printer);
SpoolOutcome ReadAbsent(HANDLE printer);
SpoolOutcome SizeOfPrinter2W(HANDLE printer);
SpoolOutcome SizeOfPrinter2(HANDLE printer);
SpoolOutcome Publish(HANDLE printer);
SpoolOutcome Attributes4(HANDLE printer);
SpoolOutcome WriteValue(HANDLE printer);
SpoolOutcome ReadDriver2(HANDLE printer);
extern const SpoolCall kReadPresentW, kReadPresent, kReadAbsentW, kReadAbsent, kSizeW, kSize, kPublish,
    kAttributes, kWrite, kDriver;

// Names used by the battery's printer: a 4-byte REG_BINARY value "Present"
// (01 02 03 04) exists, "Absent" does not.
inline constexpr char16_t kBatteryPrinter[] = u"Tvr Battery";
inline constexpr char16_t kBatteryDriver[] = u"Torvane Battery Driver";

// Installs the battery's printer with its value; null on failure.
HANDLE InstallBatteryPrinter();
