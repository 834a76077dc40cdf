// Gives each test program a state folder of its own before the platform first
// reads TVR_STATE, so programs that CTest runs side by side never share one.
#include "tvrtest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Points TVR_STATE at a new temporary folder during static initialisation and deletes that folder
// when the program exits. The remaining functions are stateless helpers: folder lookups that
// prefer an environment variable to a built-in path, simple string conversions, and the
// installation of a driver followed by its printer.
struct StateFolder {
  std::string path;
  StateFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tvrtest.XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp/tvrtest.fallback";
    setenv("TVR_STATE", path.c_str(), 1);
  }
  ~StateFolder() {
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Runs before main, hence before any test touches the platform.
const StateFolder gStateFolder;

}  // namespace

std::string TestDriverDir() {
  const char* dir = std::getenv("TVR_DRIVER_DIR");
  // A variable that is set but empty counts as unset.
  return dir != nullptr && *dir != '\0' ? dir : TVR_TEST_DRIVER_DIR;
}

std::string TestSourceDir() {
  const char* dir = std::getenv("TVR_SOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? dir : TVR_TEST_SOURCE_DIR;
}

std::u16string U16(const char* text) {
  std::u16string out;
  // The cast stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9 where char is signed.
  for (; text != nullptr && *text != '\0'; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

std::string Narrow(const char16_t* text) {
  std::string out;
  // Replacement is per code unit, so a surrogate pair gives two question marks.
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

HANDLE InstallPrinterOf(const char16_t* printerName, const char16_t* driverName, const char16_t* driverPath,
                        const char16_t* dataFile, const char16_t* configFile) {
  DRIVER_INFO_2W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(driverName);
  driver.pDriverPath = const_cast<LPWSTR>(driverPath);
  driver.pDataFile = const_cast<LPWSTR>(dataFile);
  driver.pConfigFile = const_cast<LPWSTR>(configFile);
  // The driver goes in first because the printer refers to it by name.
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) return nullptr;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(printerName);
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(driverName);
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
}
