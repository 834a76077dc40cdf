// The spooler tests' fixture: a driver and a printer installed afresh for
// each test.
#include "spooler_fixture.h"

// Installs the driver and printer that the spooler tests run against, through the same calls an
// installer would make. SetUp must add the driver first, because a printer can't be added for an
// unknown driver. The handle it keeps in printer_ is closed by TearDown, while a handle from Open
// belongs to the caller.
BOOL InstallTestDriver(const char16_t* name) {
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = const_cast<LPWSTR>(name);
  d.pEnvironment = const_cast<LPWSTR>(u"Windows NT x86");
  d.pDriverPath = const_cast<LPWSTR>(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DD.DLL");
  d.pDataFile = const_cast<LPWSTR>(u"TVR.PPD");
  d.pConfigFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  d.pHelpFile = const_cast<LPWSTR>(u"VJKEW2DA.HLP");
  // Each name carries its own NUL, and the one the compiler appends ends the list.
  d.pDependentFiles = const_cast<LPWSTR>(u"VJKEW2DU.DLL\0VJKEW2DL.DLL\0");
  d.pDefaultDataType = const_cast<LPWSTR>(u"RAW");
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
}

HANDLE InstallPrinter(const char16_t* name, const char16_t* driver, const char16_t* port) {
  PRINTER_INFO_2W p{};
  p.pPrinterName = const_cast<LPWSTR>(name);
  p.pDriverName = const_cast<LPWSTR>(driver);
  p.pPortName = const_cast<LPWSTR>(port);
  p.pComment = const_cast<LPWSTR>(u"second floor");
  return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
}

void SpoolerTest::SetUp() {
  PlatTest::SetUp();
  ASSERT_TRUE(InstallTestDriver(u"Tvr Test Driver"));
  printer_ = InstallPrinter(u"Tvr Printer", u"Tvr Test Driver", u"LPT1:");
  ASSERT_NE(printer_, nullptr) << GetLastError();
}

void SpoolerTest::TearDown() {
  // printer_ is null when the installation failed, and TearDown still runs then.
  if (printer_ != nullptr) ClosePrinter(printer_);
  PlatTest::TearDown();
}

HANDLE SpoolerTest::Open(ACCESS_MASK access) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Tvr Printer"), &h, &defaults)) << GetLastError();
  return h;
}
