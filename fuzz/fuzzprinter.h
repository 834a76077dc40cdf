// The printer the fuzz programs of stored settings work on: a private state
// folder and driver folder under /dev/shm (or /tmp where there is none) named
// with the program's pid (removed at exit, and by the next run when a crash
// left them), the registry kept in
// memory since every input rewrites printer data, and one installed printer
// whose printer data and per-user keys go back to their installed state
// between inputs.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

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

// Where the state folders go: /dev/shm when it is a folder, since every input
// rewrites files there and a disk would only slow the run; /tmp otherwise.
inline const std::string& FuzzTempRoot() {
  static const std::string root = [] {
    std::error_code ec;
    return std::string(std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                                                          : "/tmp");
  }();
  return root;
}

inline void FuzzRemoveFolders() {
  std::error_code ec;
  std::filesystem::remove_all(FuzzStateDir(), ec);
  std::filesystem::remove_all(FuzzStateDir() + "-drivers", ec);
}

// Removes the folders fuzz-<tag>-<pid>[-drivers] in /tmp and /dev/shm that
// runs of this target left behind: those whose pid is no longer a running
// process. A parallel run's folders stay, since its process is alive.
inline void FuzzRemoveStaleFoldersIn(const char* root, const std::string& tag) {
  const std::string prefix = "fuzz-" + tag + "-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    if (rest.size() > 8 && rest.compare(rest.size() - 8, 8, "-drivers") == 0) rest.resize(rest.size() - 8);
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 9) continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline void FuzzRemoveStaleFolders(const std::string& tag) {
  FuzzRemoveStaleFoldersIn("/tmp", tag);
  FuzzRemoveStaleFoldersIn("/dev/shm", tag);
}

// Makes this run's folder fuzz-<tag>-<pid> under FuzzTempRoot(), empty,
// after removing those of dead runs; it is FuzzStateDir() from then on and
// is removed at exit. Stops the program when it cannot be made.
inline const std::string& FuzzMakeStateFolder(const std::string& tag) {
  FuzzRemoveStaleFolders(tag);
  FuzzStateDir() = FuzzTempRoot() + "/fuzz-" + tag + "-" + std::to_string(getpid());
  std::error_code ec;
  std::filesystem::remove_all(FuzzStateDir(), ec);
  if (!std::filesystem::create_directories(FuzzStateDir(), ec)) abort();
  atexit(FuzzRemoveFolders);
  return FuzzStateDir();
}

// The harness's own bookkeeping carries no coverage probes: its walks over
// the printer's values are not what a target tests, and probed they cost as
// much as the readers under test.
#if defined(__clang__)
#define FUZZ_UNPROBED __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_UNPROBED
#endif

// The values of the printer's "PrinterDriverData" key as one block of
// PRINTER_ENUM_VALUESW records with their data.
FUZZ_UNPROBED inline std::vector<BYTE> FuzzReadDriverData(HANDLE printer, DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  EnumPrinterDataExW(printer, u"PrinterDriverData", nullptr, 0, &needed, count);
  std::vector<BYTE> block(needed);
  if (needed == 0 || EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), needed, &needed, count) != 0) {
    *count = 0;
  }
  return block;
}

// Whether two value names are the same, unit for unit.
FUZZ_UNPROBED inline bool FuzzSameName(LPCWSTR a, LPCWSTR b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// The record named `name` among the `count` records at `records`, looked
// for first at `hint` (a reset finds the values mostly where they stood),
// then from the start; NULL when none is. Plain loops rather than a hash
// map: the map's own code would carry coverage probes.
FUZZ_UNPROBED inline const PRINTER_ENUM_VALUESW* FuzzFindRecord(const PRINTER_ENUM_VALUESW* records, DWORD count,
                                                                LPCWSTR name, DWORD hint) {
  if (hint < count && FuzzSameName(records[hint].pValueName, name)) return &records[hint];
  for (DWORD i = 0; i < count; ++i)
    if (FuzzSameName(records[i].pValueName, name)) return &records[i];
  return nullptr;
}

FUZZ_UNPROBED inline bool FuzzSameRecord(const PRINTER_ENUM_VALUESW& a, const PRINTER_ENUM_VALUESW& b) {
  return a.dwType == b.dwType && a.cbData == b.cbData && (a.cbData == 0 || std::memcmp(a.pData, b.pData, a.cbData) == 0);
}

// The installed printer's handle and its "PrinterDriverData" values as they
// stood after installing (an EnumPrinterDataEx block of `count` records);
// `clean` while the printer is known to stand so.
struct FUZZSNAPSHOT {
  HANDLE printer = nullptr;
  std::vector<BYTE> block;
  DWORD count = 0;
  bool clean = false;
  const PRINTER_ENUM_VALUESW* Records() const { return reinterpret_cast<const PRINTER_ENUM_VALUESW*>(block.data()); }
};

inline FUZZSNAPSHOT& FuzzSnapshot() {
  static FUZZSNAPSHOT snapshot;
  return snapshot;
}

// Takes the printer's data as it stands now as the state every input starts
// from: at installing, and again once the driver has used the printer for the
// first time (and stored what it stores then), so that the inputs see a
// printer in use rather than one that each input uses for the first time.
FUZZ_UNPROBED inline void FuzzKeepPrinterState() {
  FUZZSNAPSHOT& snap = FuzzSnapshot();
  if (snap.printer == nullptr) return;
  snap.block = FuzzReadDriverData(snap.printer, &snap.count);
  snap.clean = true;
}

// Puts the printer data back as it was after installing and removes the
// per-user keys of the drivers, so that no input sees what an earlier one
// stored. Cheap enough for every input: only the values an input added or
// changed are deleted or written again.
FUZZ_UNPROBED inline void FuzzResetPrinter() {
  FUZZSNAPSHOT& snap = FuzzSnapshot();
  if (snap.printer == nullptr) return;
  DWORD count = 0;
  std::vector<BYTE> now = FuzzReadDriverData(snap.printer, &count);
  const auto* records = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(now.data());
  const PRINTER_ENUM_VALUESW* saved = snap.Records();
  // A value written again keeps its place among the others, so the values
  // stand in their installed order afterwards only while none of the
  // installed ones is missing; when one is, all are written anew in order.
  bool whole = false;
  for (DWORD i = 0; i < snap.count && !whole; ++i)
    whole = FuzzFindRecord(records, count, saved[i].pValueName, i) == nullptr;
  for (DWORD i = 0; i < count; ++i) {
    if (whole || FuzzFindRecord(saved, snap.count, records[i].pValueName, i) == nullptr)
      DeletePrinterDataW(snap.printer, records[i].pValueName);
  }
  for (DWORD i = 0; i < snap.count; ++i) {
    const PRINTER_ENUM_VALUESW* was = whole ? nullptr : FuzzFindRecord(records, count, saved[i].pValueName, i);
    if (was != nullptr && FuzzSameRecord(*was, saved[i])) continue;
    SetPrinterDataW(snap.printer, saved[i].pValueName, saved[i].dwType, saved[i].pData, saved[i].cbData);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Torvane");
  RegDeleteTreeW(HKEY_USERS, u".DEFAULT\\Software\\Torvane");
  snap.clean = true;
}

// The printer put back when an input ends (and when it starts, unless the
// last input's end already did), so that an input frees what it made: after
// every input that made more heap blocks than it freed, libFuzzer scans the
// whole heap for leaks, and a value left in printer data for the next input's
// reset counts as such a block.
struct FuzzPrinterInput {
  FuzzPrinterInput() {
    if (!FuzzSnapshot().clean) FuzzResetPrinter();
    FuzzSnapshot().clean = false;
  }
  // The reset leaves the spooler's kept copy of the printer data stale;
  // reading the data once more keeps the installed values there, so the
  // next input frees as many kept values as this one made.
  ~FuzzPrinterInput() {
    FuzzResetPrinter();
    DWORD count = 0;
    if (FuzzSnapshot().printer != nullptr) FuzzReadDriverData(FuzzSnapshot().printer, &count);
  }
  FuzzPrinterInput(const FuzzPrinterInput&) = delete;
  FuzzPrinterInput& operator=(const FuzzPrinterInput&) = delete;
};

// Makes the folders, resets the platform over them and installs the printer;
// answers its handle (full access). Stops the program when any step fails.
inline HANDLE FuzzInstallPrinter(const char* tag, const FUZZPRINTER& p) {
  const std::string& state = FuzzMakeStateFolder(tag);
  std::error_code ec;
  setenv("TVR_STATE", state.c_str(), 1);
  PlatResetState();
  PlatRegAutoSave(FALSE);
  const std::string drivers = FuzzStateDir() + "-drivers";
  std::filesystem::remove_all(drivers, ec);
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
  FuzzSnapshot().printer = printer;
  FuzzKeepPrinterState();
  return printer;
}
