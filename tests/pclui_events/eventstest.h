// The fixture of the printer-event tests: VJKEW2DA's code registered as its
// module in a driver folder of the test's own, where a test puts the setup
// INI, a printer of the TL 1200 installed, and readers of INI files and
// printer data.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "driverfolder.h"
#include "modeltest.h"
#include "pclui/interface/dllinit.h"
#include "spooltest.h"
#include "win/plat.h"
#include "win/process.h"
#include "win/user.h"

inline constexpr char16_t kEventPrinter[] = u"Tvr Events";
inline constexpr char16_t kEventDriver[] = u"Torvane TL 1200";

class EventsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // DllInitialize makes the lock in the DLL; here the code is linked in.
    InitializeCriticalSection(&gPclUiLock);
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    printer_ = InstallTestPrinter(kEventPrinter, kEventDriver);
    ASSERT_NE(printer_, nullptr);
    PlatClearStartedProcesses();
    PlatClearMessageBoxes();
  }
  void TearDown() override {
    if (printer_ != nullptr) ClosePrinter(printer_);
    RemoveFolder(folder_);
    DeleteCriticalSection(&gPclUiLock);
    ModelTest::TearDown();
  }
  // Writes the setup INI beside the DLL (the test's driver folder).
  void WriteSetupIni(const std::string& text) { std::ofstream(folder_ + "/VJKEW2D$.INI") << text; }
  // Writes the driver INI of the Windows directory.
  void WriteDriverIni(const std::string& text) {
    const char* windows = PlatRealPath("C:\\WINNT");
    ASSERT_NE(windows, nullptr);
    std::ofstream(std::string(windows) + "/VJKEW2DD.INI") << text;
  }
  // A value of an INI file as the profile functions read it; "<none>" when
  // the key is absent.
  static std::string Ini(const char* file, const char* section, const char* key) {
    char value[512] = {};
    GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, file);
    return value;
  }
  // A printer-data value's bytes; "<none>" when it is not there.
  std::string Data(const char16_t* name) {
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND)
      return "<none>";
    std::string bytes(needed, '\0');
    if (needed != 0)
      GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(bytes.data()), needed,
                      &needed);
    return bytes;
  }
  std::string folder_;
  HANDLE printer_ = nullptr;
};
