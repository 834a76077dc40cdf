// The printer the fuzz programs of stored settings work on: a private state
// folder and driver folder under /tmp (removed at exit), the registry kept in
// memory since every input rewrites printer data, and one installed printer.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "win/plat.h"
#include "win/windows.h"

struct FUZZPRINTER {
  const char16_t* printerName;
  const char16_t* driverName;
  const char16_t* driverPath;
  const char16_t* dataFile;
  const char16_t* configFile;
};

inline std::string& FuzzStateDir() {
  static std::string dir;
  return dir;
}

inline void FuzzRemoveFolders() {
  std::error_code ec;
  std::filesystem::remove_all(FuzzStateDir(), ec);
  std::filesystem::remove_all(FuzzStateDir() + "-drivers", ec);
}

// Makes the folders, resets the platform over them and installs the printer;
// answers its handle (full access). Stops the program when any step fails.
inline HANDLE FuzzInstallPrinter(const char* tag, const FUZZPRINTER& p) {
  std::string pattern = std::string("/tmp/fuzz-") + tag + "-XXXXXX";
  const char* state = mkdtemp(pattern.data());
  if (state == nullptr) abort();
  setenv("TVR_STATE", state, 1);
  FuzzStateDir() = state;
  atexit(FuzzRemoveFolders);
  PlatResetState();
  PlatRegAutoSave(FALSE);
  const std::string drivers = FuzzStateDir() + "-drivers";
  std::filesystem::create_directories(drivers);
  PlatSetDriverDir(drivers.c_str());
  DRIVER_INFO_2W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(p.driverName);
  driver.pDriverPath = const_cast<LPWSTR>(p.driverPath);
  driver.pDataFile = const_cast<LPWSTR>(p.dataFile);
  driver.pConfigFile = const_cast<LPWSTR>(p.configFile);
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) abort();
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(p.printerName);
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = driver.pName;
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer == nullptr) abort();
  return printer;
}
