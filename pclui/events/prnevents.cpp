// The printer events (a connection added, a printer created or deleted), the
// driver events (the common UI engine registered at installation and
// unregistered when no other driver uses it) and the upgrade of a printer,
// with the programs they start.
#include "pclui/events/prnevents.h"

#include <cstdio>
#include <cstring>

#include "common/engineuse.h"
#include "common/fontlistfile.h"
#include "common/launch.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pcldevmode.h"
#include "pclui/events/jobesc.h"
#include "res_ids.h"
#include "pclui/interface/dllinit.h"
#include "pclui/model/devfonts/fontsummaryfile.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/devmode/prtevents.h"
#include "pclui/model/tables/pclutil.h"

namespace {

using RegisterProc = HRESULT(WINAPI*)();

// The values a deleted printer leaves empty, in the order they are written;
// the value named by the DLL's "Permission" string follows them.
constexpr const char* kDeletedValues[] = {
    "FontSubstitutes", "CurrentDevmode", "PrinterDevmode", "FontSummaryFile", "ALIAS", "AdditionalFonts",
    "BitmapId", "PrinterConfig", "SWEnable", "DCDConfigFile", "DCDShortDesc", "PWConfigFlag", "PWConfigName",
    "PWConfigFile", "CurrentDefaultCONFIG", "DCD_InstalledDocDefaults", "CurrentDefaultDevmode", "DefDrvCfgData",
    "DCDPrtPropOK", "SoftFont", "Macro", "UserDefForms", "UserAssocForms", "Watermark"};


// Reads and removes the installer's marker of a silent installation; true
// when it said silent. The marker is the installer's note for this one
// event, so it is removed whatever it held.
bool TakeSilentInstallMarker(HANDLE printer) {
  // The key is built from the name the spooler reports for the handle, not from the name the event
  // was given. The marker is looked up under exactly this spelling.
  BYTE* block = ReadPrinterBlock(printer, 4);
  if (block == nullptr) return false;
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  LPCWSTR name = reinterpret_cast<const PRINTER_INFO_4W*>(block)->pPrinterName;
  if (name == nullptr || name[0] == 0) return false;
  std::u16string key = u"SOFTWARE\\Torvane\\DriverSetup\\";
  key += name;
  // The fixed prefix takes 29 characters, so a printer name of up to 482 characters passes (29 +
  // 482 = 511). A longer one counts as not silent and leaves the registry untouched.
  if (key.size() >= 512) return false;
  HKEY setup = nullptr;
  // Read and set rights: the value is deleted through this handle.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &setup) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, value = 0, size = sizeof value;
  // Silent needs all three: the query succeeds, the data is exactly four bytes long, and the
  // number is 1. A missing value, a longer one or a 2 means an ordinary installation.
  const bool silent = RegQueryValueExW(setup, u"SilentInstall", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                                       &size) == ERROR_SUCCESS &&
                      size == sizeof value && value == 1;
  RegDeleteValueW(setup, u"SilentInstall");
  RegCloseKey(setup);
  // The handle is closed before the key goes. RegDeleteKeyW refuses a key that still has subkeys,
  // and its result is ignored, so such a key stays without its marker.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  return silent;
}

// Full access comes first because the event handlers write printer data. The second try takes the
// default rights, so an event for a user without administration rights can still do what those
// rights allow. The caller closes the handle; null means that both tries failed.
HANDLE OpenForEvent(LPWSTR name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name, &printer, &all)) return printer;
  if (OpenPrinterW(name, &printer, nullptr)) return printer;
  return nullptr;
}

// An empty path means that no file name was found and nothing is logged. This relies on callers
// clearing the buffer before each lookup.
void LogPrinterFile(HANDLE printer, const char* path) {
  if (path[0] != 0)
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, path, nullptr, nullptr, nullptr, nullptr, nullptr, 2);
}

// The stored settings made sure of (model defaults when the printer has no
// valid ones); false when they cannot be established.
bool EstablishSettings(HANDLE printer, LPCWSTR name) {
  // The record is a scratch buffer for the call and is dropped afterwards. The answer is read from
  // the top bit of the result alone: 0x8001 is a failure, 0x0001 is a success.
  PCLDEVMODE record{};
  const WORD result = MakePclEnvironment(printer, gPclUiModule, &record, name, nullptr, 2);
  return (result & 0x8000) == 0;
}

// Each value is written with no data instead of being deleted. Results are not checked, so one
// refused value does not keep the others from being emptied.
void EmptyStoredValues(HANDLE printer, LPCWSTR name) {
  for (const char* value : kDeletedValues) TvrSetPrinterDataA(printer, value, REG_BINARY, nullptr, 0);
  // The last value's name comes from the string table. LoadStringW gives 0 when the string is
  // missing, and the write is then skipped so that no value with an empty name is touched.
  WCHAR permission[32] = {};
  if (LoadStringW(gPclUiModule, IDS_DA_PERMISSION_VALUE, permission, 32) > 0)
    TvrSetPrinterDataW(printer, permission, REG_BINARY, nullptr, 0);
  DeleteFontSummaryFile(name);
}


}  // namespace

// The port and printer names point into the level 2 block, so the command is put together before
// the guard frees that block on return. The caller must test for an empty string, which stands for
// every failure here.
std::u16string PostInstallCommandLine(HANDLE printer, DWORD mode) {
  BYTE* block = ReadPrinterBlock(printer, 2);
  if (block == nullptr) return {};
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
  if (info->pPortName == nullptr || info->pPortName[0] == 0) return {};
  const std::u16string dir = OwnDirectoryW();
  if (dir.empty()) return {};
  return PostInstallCommand(dir, u"VJKEW2PI.EXE", u"VJKEW2DA.ALL", u"VJKEW2DD.DLL", info->pPortName,
                            info->pPrinterName, mode == 1);
}

// The printer name is not used: the command takes the name from the spooler's block. An empty line
// starts nothing, and the caller is not told.
void RunPostInstallProgram(LPCWSTR, HANDLE printer, DWORD mode) {
  const std::u16string line = PostInstallCommandLine(printer, mode);
  if (!line.empty()) LaunchProgram(line.c_str(), nullptr, SW_HIDE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, TRUE);
}

// This differs from the toner monitor in the program name and the last flag given to
// MonitorCommand. An empty line from it means there is nothing to start.
void LaunchStatusWindow(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommand(printer, jobId, "VJRUSTAT.EXE", false);
  if (!line.empty()) WinExec(line.c_str(), SW_SHOW);
}

void LaunchTonerMonitor(HANDLE printer, DWORD jobId) {
  const std::string line = MonitorCommand(printer, jobId, "VJKEW0AA.EXE", true);
  if (!line.empty()) WinExec(line.c_str(), SW_SHOW);
}

// The tests run left to right, so an empty string stops at its NUL and the second character is not
// read. "\\srv\lj" gives TRUE, while "LPT1", "" and null give FALSE.
BOOL IsUncName(LPCSTR name) { return name != nullptr && name[0] == '\\' && name[1] == '\\' ? TRUE : FALSE; }

BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD, LPARAM) {
  HANDLE printer = OpenForEvent(printerName);
  if (printer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ScopeGuard close([&] { ClosePrinter(printer); });
  // The marker is taken before the event is looked at, so it is used up by a deletion or an
  // unknown event too and cannot silence a later installation.
  const bool silent = TakeSilentInstallMarker(printer);
  BOOL result = TRUE;
  switch (event) {
    // A connection gets the ini files, the post-install program and the uninstall log, but no
    // stored settings are established and the lock is not taken. The steps' outcomes do not change
    // the TRUE result.
    case PRINTER_EVENT_ADD_CONNECTION:
      UpdateDriverIniFiles(printerName, printer);
      RunPostInstallProgram(printerName, printer, silent ? 1 : 0);
      LogDriverIniForUninstall(printer);
      break;
    case PRINTER_EVENT_INITIALIZE: {
      // The lock covers the ini files, the font data and the settings as one unit.
      // DrvUpgradePrinter takes the same lock for the same three steps, so the two cannot
      // interleave within the process.
      EnterCriticalSection(&gPclUiLock);
      UpdateDriverIniFiles(printerName, printer);
      SetupFontPrinterData(printer);
      // A failure is remembered but does not stop the event: the post-install program still runs
      // and the files are still logged for the uninstaller.
      if (!EstablishSettings(printer, printerName)) result = FALSE;
      LeaveCriticalSection(&gPclUiLock);
      // This comes after the lock is left, since the program may run for long and other threads
      // would otherwise be held up for that time.
      RunPostInstallProgram(printerName, printer, silent ? 1 : 0);
      LogDriverIniForUninstall(printer);
      char path[MAX_PATH] = {};
      GetFontSummaryFileName(path, printer);
      LogPrinterFile(printer, path);
      // The buffer is shared by three lookups. Without clearing it, a lookup that wrote nothing
      // would leave the previous path to be logged a second time.
      std::memset(path, 0, sizeof path);
      GetSoftFontListFileName(path, printer);
      LogPrinterFile(printer, path);
      std::memset(path, 0, sizeof path);
      GetCartridgeListFileName(path, printer);
      LogPrinterFile(printer, path);
      break;
    }
    case PRINTER_EVENT_DELETE:
      EmptyStoredValues(printer, printerName);
      break;
    default:
      result = FALSE;
      break;
  }
  return result;
}

BOOL WINAPI DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM) {
  // The file name is appended directly, so the directory has to come with its closing backslash.
  const std::u16string engine = OwnDirectoryW() + u"VJKEW2UI.DLL";
  HMODULE module = LoadLibraryW(engine.c_str());
  // A missing engine is not treated as a failure of the event; the driver's installation or
  // removal goes on.
  if (module == nullptr) return TRUE;
  if (event == DRIVER_EVENT_INITIALIZE) {
    if (auto reg = GetProcAs<RegisterProc>(module, "DllRegisterServer")) reg();
  } else if (event == DRIVER_EVENT_DELETE) {
    // The name of the driver being removed is handed over so that the test can tell it from the
    // remaining drivers. Only when none of those uses the engine is it unregistered. Level and
    // driverInfo matter for this event alone.
    if (!EngineUsedByOthers(DeletedDriverName(level, driverInfo), engine.c_str(), true)) {
      if (auto unreg = GetProcAs<RegisterProc>(module, "DllUnregisterServer")) unreg();
    }
  }
  // The module stays loaded until the registration call has returned, because that call runs
  // inside it.
  FreeLibrary(module);
  return TRUE;
}

BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // The order of these tests matters: the structure is read only once the level is known to be 1
  // and the pointer is not null. Unlike DrvPrinterEvent, there is no second try with lesser
  // rights.
  if (level != 1 || upgrade == nullptr || upgrade->pPrinterName == nullptr ||
      !OpenPrinterW(upgrade->pPrinterName, &printer, &all)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  EnterCriticalSection(&gPclUiLock);
  UpdateDriverIniFiles(upgrade->pPrinterName, printer);
  SetupFontPrinterData(printer);
  // The outcome is kept in a variable so that the printer is closed and the lock left on both
  // outcomes before returning.
  const bool settings = EstablishSettings(printer, upgrade->pPrinterName);
  ClosePrinter(printer);
  LeaveCriticalSection(&gPclUiLock);
  return settings ? TRUE : FALSE;
}
