// The fixture of pcldevtest.h: registered module, locale and printers.
#include "tests/pcldevmode/pcldevtest.h"

#include "tests/support/spooltest.h"

void PrinterTest::SetUp() {
  ModelTest::SetUp();
  PlatSetCurrentUser(nullptr, TRUE);
  ASSERT_TRUE(PlatSetLocale(0x0409));
}

void PrinterTest::TearDown() {
  // Closes the printer while the base fixture is still set up, before its TearDown runs.
  if (printer_ != nullptr) ClosePrinter(printer_);
  ModelTest::TearDown();
}

HANDLE PrinterTest::Install(const char16_t* name, const char16_t* model) {
  // The fixture owns one handle at a time and closes it itself, so callers must not close the
  // result or use an earlier one.
  if (printer_ != nullptr) ClosePrinter(printer_);
  printer_ = InstallTestPrinter(name, model);
  return printer_;
}

bool ReadPrinterValue(HANDLE printer, const char* name, void* out, DWORD size) {
  DWORD type = 0, needed = 0;
  // Success alone would also accept a shorter value, hence the comparison with the exact size.
  return GetPrinterDataA(printer, name, &type, static_cast<LPBYTE>(out), size, &needed) ==
             ERROR_SUCCESS &&
         needed == size;
}
