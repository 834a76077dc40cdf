// Shared by the spooler tests: a fixture that installs a driver and a printer
// as an installer does, and small helpers for size-first calls.
#pragma once

#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

// Installs driver "Tvr Test Driver" and printer "Tvr Printer" on port LPT1:.
class SpoolerTest : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the test printer with `access`; fails the test when it cannot.
  HANDLE Open(ACCESS_MASK access);

  HANDLE printer_ = nullptr;  // opened with PRINTER_ALL_ACCESS
};

// Installs the test driver (level 3); answers the call's result.
BOOL InstallTestDriver(const char16_t* name);
// Installs a printer with that driver and port; answers the handle or NULL.
HANDLE InstallPrinter(const char16_t* name, const char16_t* driver, const char16_t* port);

// A buffer aligned for the records of a size-first call.
struct Buffer {
  std::vector<DWORD> words;
  explicit Buffer(DWORD bytes) : words(bytes / 4 + 1, 0xCDCDCDCDu) {}
  LPBYTE data() { return reinterpret_cast<LPBYTE>(words.data()); }
};
