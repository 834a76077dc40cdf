// Test support: every test program runs over its own fresh state folder, and
// each test that derives from PlatTest starts from a reset platform.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "win/plat.h"
#include "win/windows.h"

// A test whose SetUp resets every area of the platform and every injected
// failure, so no state leaks from one test into the next.
class PlatTest : public ::testing::Test {
 protected:
  void SetUp() override { PlatResetState(); }
  void TearDown() override { PlatResetState(); }
};

// The folder of the built DLLs and stand-ins ($TVR_DRIVER_DIR).
std::string TestDriverDir();
// The source tree ($TVR_SOURCE_DIR), for fixtures under tests/data.
std::string TestSourceDir();
// u"..." from a narrow literal, for short expectations.
std::u16string U16(const char* text);
// A narrow copy of a UTF-16 string (ASCII only), for messages.
std::string Narrow(const char16_t* text);

// Installs a version-3 driver of that name and files, and a printer using it
// on LPT1: (WinPrint, RAW); answers the printer's handle, null on failure.
HANDLE InstallPrinterOf(const char16_t* printerName, const char16_t* driverName, const char16_t* driverPath,
                        const char16_t* dataFile, const char16_t* configFile);
