// The printer, driver and upgrade events: the post-install step of a new
// printer, the PPD cache written as the spooler, the settings rebuilt after
// an upgrade, and the common UI engine registered and unregistered.
#include "psui/events/prnevent.h"

#include <cstdio>
#include <cstring>

#include "common/engineuse.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "psui/core/devcaps.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/core/ppdcache.h"
#include "psui/core/ppdload.h"
#include "psui/core/prtdata.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

using RevertProc = HANDLE(WINAPI*)();
using ImpersonateProc = BOOL(WINAPI*)(HANDLE);
using RegisterProc = HRESULT(WINAPI*)();

// Tries full access first and falls back to default rights, so a caller without administrator
// rights on the printer still gets a handle. Null means that both opens failed; otherwise the
// caller closes the handle with ClosePrinter.
HANDLE OpenWithFallback(LPWSTR name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name, &printer, &all)) return printer;
  if (OpenPrinterW(name, &printer, nullptr)) return printer;
  return nullptr;
}

// The printer's PPD read afresh, not through the cache.
PPDOBJ* LoadFreshPpd(HANDLE printer) {
  auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer, 2));
  if (driver == nullptr) return nullptr;
  // A driver record without a data file gives null with no load tried. The record is freed only
  // after the load, because pDataFile is read from it.
  PPDOBJ* ppd = driver->pDataFile != nullptr ? LoadPpdDataFile(driver->pDataFile, FALSE, FALSE, ghFontRes) : nullptr;
  GlobalFree(driver);
  return ppd;
}

// flags starts at 0, so no switch is on unless GetInstallFlags sets it. The outcome of the program
// is dropped: the events that call this answer TRUE either way.
void RunPostInstall(LPWSTR printerName, HANDLE printer) {
  DWORD flags = 0;
  GetInstallFlags(printerName, &flags);
  CallPostInstall(printerName, printer, flags);
}

// The PPD is loaded and unloaded at once, since only the load's effect on the cache is wanted.
// FALSE means that spoolss.dll or one of its two functions is missing; a printer that cannot be
// opened still gives TRUE.
BOOL RefreshCacheAsSpooler(LPWSTR printerName) {
  HMODULE spoolss = LoadLibraryW(u"spoolss.dll");
  if (spoolss == nullptr) return FALSE;
  ScopeGuard freeSpoolss([&] { FreeLibrary(spoolss); });
  auto revert = GetProcAs<RevertProc>(spoolss, "RevertToPrinterSelf");
  auto impersonate = GetProcAs<ImpersonateProc>(spoolss, "ImpersonatePrinterClient");
  // Both functions are resolved before the first is called, so the thread never gives up the
  // client's identity without the means to take it back.
  if (revert == nullptr || impersonate == nullptr) return FALSE;
  HANDLE token = revert();
  HANDLE printer = nullptr;
  if (OpenPrinterW(printerName, &printer, nullptr)) {
    PPDOBJ* ppd = LoadPrinterPpd(printer);
    if (ppd != nullptr) UnloadPpdFile(ppd);
    ClosePrinter(printer);
  }
  // Runs whether or not the printer opened: the thread goes back to the spooler after this and
  // must carry the client's identity again.
  impersonate(token);
  return TRUE;
}


}  // namespace

// An event whose printer cannot be opened still answers TRUE, as does an unknown event. Only the
// cache refresh passes on a result of its own.
BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam) {
  char trace[256];
  std::snprintf(trace, sizeof trace, "TorvaneDLL--DrvPrinterEvent()\n,%s,%d,%u,%x", "", event,
                static_cast<unsigned>(flags), static_cast<unsigned>(lParam));
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: {
      HANDLE printer = OpenWithFallback(printerName);
      if (printer == nullptr) return TRUE;
      RunPostInstall(printerName, printer);
      ClosePrinter(printer);
      return TRUE;
    }
    case PRINTER_EVENT_INITIALIZE: {
      HANDLE printer = OpenWithFallback(printerName);
      if (printer == nullptr) return TRUE;
      PPDOBJ* ppd = LoadFreshPpd(printer);
      if (ppd != nullptr) {
        // The settings are rebuilt before the post-install program starts. Without a PPD this step
        // is skipped and the program still runs.
        UpgradeEnvironment(printer, ppd);
        UnloadPpdFile(ppd);
      }
      RunPostInstall(printerName, printer);
      ClosePrinter(printer);
      return TRUE;
    }
    case PRINTER_EVENT_CACHE_REFRESH:
      return RefreshCacheAsSpooler(printerName);
    default:
      return TRUE;
  }
}

// Loads the UI engine by its full path in the driver directory and calls its registration export
// for the event. The answer is TRUE on every path, so a failed load or registration is not
// reported to the spooler.
BOOL WINAPI DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM) {
  HANDLE heap = GetProcessHeap();
  LPWSTR dir = GetOurDirectory(nullptr, heap);
  if (dir == nullptr) return TRUE;
  std::u16string engine(dir);
  HeapFree(heap, 0, dir);
  engine += u'\\';
  engine += GetFileName_UiDLL();
  HMODULE module = LoadLibraryW(engine.c_str());
  if (module == nullptr) return TRUE;
  if (event == DRIVER_EVENT_INITIALIZE) {
    auto reg = GetProcAs<RegisterProc>(module, "DllRegisterServer");
    if (reg != nullptr) reg();
  } else if (event == DRIVER_EVENT_DELETE) {
    // The engine may serve several drivers, so its registration stays while EngineUsedByOthers
    // reports another user of this path.
    if (!EngineUsedByOthers(DeletedDriverName(level, driverInfo), engine.c_str(), false)) {
      auto unreg = GetProcAs<RegisterProc>(module, "DllUnregisterServer");
      if (unreg != nullptr) unreg();
    }
  }
  FreeLibrary(module);
  return TRUE;
}

BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
  char trace[128];
  std::snprintf(trace, sizeof trace, "TorvaneDLL--DevUpgradePrinter()\n,%u,%x", static_cast<unsigned>(level),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(info)));
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // The order of the tests matters: the structure is read only once the level and the pointer are
  // known to fit, and the printer is opened last.
  if (level != 1 || upgrade == nullptr || upgrade->pPrinterName == nullptr ||
      !OpenPrinterW(upgrade->pPrinterName, &printer, &all)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ScopeGuard close([&] { ClosePrinter(printer); });
  PPDOBJ* ppd = LoadFreshPpd(printer);
  if (ppd == nullptr) return FALSE;
  EnterCriticalSection(&psuiSemaphore);
  // Both steps run under the lock and neither depends on the other's result; the two results are
  // joined only after the lock is left.
  const BOOL settings = UpgradeEnvironment(printer, ppd);
  const BOOL table = UpgradeFormTrayTable(printer);
  LeaveCriticalSection(&psuiSemaphore);
  UnloadPpdFile(ppd);
  return settings && table;
}

// ExtDeviceModeNT does the work. The property block it hands back is not needed here and is only
// freed.
BOOL UpgradeEnvironment(HANDLE printer, PPDOBJ* ppd) {
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  PRINTERDATA* properties = nullptr;
  ExtDeviceModeNT(printer, info != nullptr ? info->pPrinterName : nullptr, nullptr, nullptr, &properties, ppd, 1);
  if (properties != nullptr) GlobalFree(properties);
  if (info != nullptr) GlobalFree(info);
  return TRUE;
}

// Three strings "A", "B" and "C" take 4 bytes each, so a one-entry old table has 12 + 2 = 14
// bytes. The result has 2 + 12 + 2 + 2 = 18 bytes and begins with 12 00 in hex.
std::basic_string<BYTE> ConvertOldFormTrayTable(const BYTE* bytes, DWORD size) {
  std::basic_string<BYTE> out(2, 0);
  DWORD at = 0;
  // One string's length in bytes with its terminator, 0 when it runs past the end.
  auto stringBytes = [&](DWORD from) -> DWORD {
    // Testing p + 1 keeps both bytes of a character inside the table; a start at the very end
    // gives 0.
    for (DWORD p = from; p + 1 < size; p += 2) {
      if (bytes[p] == 0 && bytes[p + 1] == 0) return p + 2 - from;
    }
    return 0;
  };
  while (true) {
    const DWORD first = stringBytes(at);
    if (first == 0) return {};
    // A length of 2 is a terminator alone. Only an empty first string ends the table, so the
    // second and third strings of an entry may be empty.
    if (first == 2) {
      if (at + 2 != size) return {};
      break;
    }
    DWORD entry = first;
    for (int s = 1; s < 3; ++s) {
      const DWORD n = stringBytes(at + entry);
      if (n == 0) return {};
      entry += n;
    }
    out.append(bytes + at, entry);
    out.append(2, 0);
    at += entry;
  }
  out.append(2, 0);
  if (out.size() > 0xFFFF) return {};
  out[0] = static_cast<BYTE>(out.size());
  out[1] = static_cast<BYTE>(out.size() >> 8);
  return out;
}

BOOL UpgradeFormTrayTable(HANDLE printer) {
  DWORD size = 0;
  PBYTE block = GetPrinterDataFromRegistry(printer, &size, PAIR_TRAYFORM);
  if (block == nullptr) return TRUE;
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  // A current table begins with its own byte count, so a match means there is nothing to convert
  // and a repeated call changes nothing.
  if (size >= 2 && static_cast<DWORD>(block[0] | block[1] << 8) == size) return TRUE;
  const std::basic_string<BYTE> table = ConvertOldFormTrayTable(block, size);
  // A malformed table is reported before any write, so the stored data stays as it was.
  if (table.empty()) return FALSE;
  return SaveFormTrayTable(printer, table.data(), static_cast<DWORD>(table.size()));
}
