// MakeEnvironment and SaveEnvironment: the current PSDEVMODE and printer
// properties assembled from the per-user key, printer data and the
// spooler's DEVMODE, with the printer-data switches, and written back.
#include "psui/core/environ.h"

#include <cstring>
#include <string>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"

namespace {

BOOL WriteCurSet(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* printerData, const PPDOBJ*) {
  return WriteCurSetDrvCfgDataToReg(printer, dm, printerData);
}
constinit ENVIRONDCD gNoDcd{nullptr, nullptr, nullptr};
// The stored configuration blocks of the printer.
constinit ENVIRONDCD gStoredDcd{RestoreCurSetByDrvCfgDataFromReg, WriteCurSet, FindAndUseInstallDCD};
constinit const ENVIRONDCD* gDcd = &gStoredDcd;

// Where the DEVMODE's source was found, and what has to be saved.
struct ASSEMBLY {
  DWORD marks;
  BOOL printerDataRebuilt;
  BOOL devModeRebuilt;
};

// The stored printer properties when current, else defaults marked
// for saving. Null when neither can be had.
PRINTERDATA* AssemblePrinterData(HANDLE printer, PPDOBJ* ppd, ASSEMBLY* work) {
  PRINTERDATA* record = GetPrinterProperties(printer, ppd);
  if (record != nullptr) return record;
  record = DefaultPrinterProperties(printer, ppd);
  if (record == nullptr) return nullptr;
  work->marks |= SAVE_PRINTERDATA;
  work->printerDataRebuilt = TRUE;
  return record;
}

// The DEVMODE's source: the per-user value, the printer-data value, or the spooler's
// DEVMODE (which marks the record for saving), copied into `source`. When
// none is found `source` is all zero, so nothing of it is left unset.
BOOL FindSourceDevMode(HANDLE printer, PSDEVMODE* source, ASSEMBLY* work) {
  memset(source, 0, sizeof(*source));
  DWORD size = 0;
  PBYTE bytes = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &size, u"CurDefPSDEVMODE");
  if (bytes == nullptr) bytes = GetPrinterDataFromRegistry(printer, &size, PAIR_CURDEFDEVMODE);
  if (bytes != nullptr) {
    BOOL ok = CopySourceDevMode(bytes, size, source);
    GlobalFree(bytes);
    if (ok) return TRUE;
  }
  work->marks |= SAVE_PSDEVMODE;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  BOOL ok = FALSE;
  if (info != nullptr && info->pDevMode != nullptr) {
    const DEVMODEW* spooled = info->pDevMode;
    ok = CopySourceDevMode(reinterpret_cast<const BYTE*>(spooled), DWORD(spooled->dmSize) + spooled->dmDriverExtra,
                           source);
  }
  if (info != nullptr) GlobalFree(info);
  return ok;
}

// The source when current, else a rebuilt record marked for saving.
void BuildDevMode(HANDLE printer, LPCWSTR deviceName, PSDEVMODE* dm, PPDOBJ* ppd, const PRINTERDATA* printerData,
                  ASSEMBLY* work) {
  PSDEVMODE source;
  BOOL found = FindSourceDevMode(printer, &source, work);
  if (found && IsLatestPSDEVMODE(&source, deviceName, ppd)) {
    memcpy(dm, &source, sizeof(*dm));
    return;
  }
  BOOL a4 = (printerData->flags & PDF_METRIC) != 0;
  WORD version = found ? source.dm.dmDriverVersion : 0;
  if (version >= 1 && version <= 0x0170)
    RetainFormTypeCurSetting(printer, &source, dm, deviceName, ppd, a4);
  else
    SetDefaultDevMode(dm, deviceName, ppd, a4);
  work->marks |= SAVE_PSDEVMODE;
  work->devModeRebuilt = TRUE;
}

// The printer-data switches "PS2Fonts", "UseNoPJL" and "UseWinBinIndex", each off when absent.
void ApplySwitches(HANDLE printer, PSDEVMODE* dm, const PPDOBJ* ppd) {
  DWORD ps2Fonts = 0;
  DWORD noPjl = 0;
  DWORD winBins = 0;
  GetRegSwitch(printer, u"PS2Fonts", &ps2Fonts);
  GetRegSwitch(printer, u"UseNoPJL", &noPjl);
  GetRegSwitch(printer, u"UseWinBinIndex", &winBins);
  bool level3 = ps2Fonts != 0 && ppd->languageLevel > 2;
  dm->downloadFormat = level3 ? dm->downloadFormat | PSDL_LEVEL3_FONTS : dm->downloadFormat & ~PSDL_LEVEL3_FONTS;
  dm->flags1 = noPjl != 0 ? dm->flags1 | PSDM1_NO_PJL : dm->flags1 & ~PSDM1_NO_PJL;
  dm->flags2 = winBins != 0 ? dm->flags2 | PSDM2_WIN_BIN_INDEX : dm->flags2 & ~PSDM2_WIN_BIN_INDEX;
}

// Creates "SWEnable" when it cannot be read.
void EnsureStatusWindowSwitch(HANDLE printer, LPCWSTR deviceName) {
  BYTE value = 0;
  DWORD type = 0;
  DWORD needed = 0;
  DWORD r = TvrGetPrinterDataW(printer, u"SWEnable", &type, &value, sizeof(value), &needed);
  if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) return;
  static constexpr char kPrefix[] = "vosk";
  BYTE on = 1;
  for (int i = 0; i < 4; i++) {
    WCHAR c = deviceName[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    if (c != WCHAR(kPrefix[i])) {
      on = 0;
      break;
    }
  }
  TvrSetPrinterDataW(printer, u"SWEnable", REG_BINARY, &on, 1);
}

}  // namespace

const ENVIRONDCD* SetEnvironDcd(const ENVIRONDCD* table) {
  const ENVIRONDCD* previous = gDcd;
  gDcd = table != nullptr ? table : &gNoDcd;
  return previous;
}

void NarrowForTrace(LPCWSTR text, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (text == nullptr) text = u"(null)";
  size_t i = 0;
  for (; i + 1 < size && text[i] != 0; i++) out[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  out[i] = 0;
}

BOOL CopySourceDevMode(const BYTE* bytes, DWORD size, PSDEVMODE* out) {
  memset(out, 0, sizeof(*out));
  const auto* header = reinterpret_cast<const DEVMODEW*>(bytes);
  if (!CheckCallerDevMode(header, size)) return FALSE;
  DWORD held = DWORD(header->dmSize) + header->dmDriverExtra;
  memcpy(out, bytes, held < sizeof(*out) ? held : sizeof(*out));
  return TRUE;
}

BOOL MakeEnvironment(HANDLE printer, LPCWSTR deviceName, PSDEVMODE* dm, PRINTERDATA** printerDataOut, PPDOBJ* ppd) {
  if (printer == nullptr || deviceName == nullptr || dm == nullptr || printerDataOut == nullptr || ppd == nullptr)
    return 0;
  MoveHKUDEVMODERegData(printer);
  ASSEMBLY work{0, FALSE, FALSE};
  PRINTERDATA* printerData = AssemblePrinterData(printer, ppd, &work);
  if (printerData == nullptr) return 0;
  *printerDataOut = printerData;
  BuildDevMode(printer, deviceName, dm, ppd, printerData, &work);
  ApplySwitches(printer, dm, ppd);
  EnsureStatusWindowSwitch(printer, deviceName);
  if (work.marks != 0) {
    if (gDcd->restoreCurSet != nullptr) gDcd->restoreCurSet(printer, dm, printerData);
    if (work.printerDataRebuilt) ReadOptSettings(printer, ppd, printerData);
    if (work.devModeRebuilt) ReadFeatSettings(printer, ppd, dm);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
    SaveEnvironment(printer, info, dm, printerData, ppd, work.marks);
    if (info != nullptr) GlobalFree(info);
  }
  if (gDcd->useInstallDcd != nullptr) gDcd->useInstallDcd(printer, dm, printerData, ppd);
  return 1;
}

BOOL SaveEnvironment(HANDLE printer, PRINTER_INFO_2W* info, const PSDEVMODE* dm, const PRINTERDATA* printerData,
                     PPDOBJ* ppd, DWORD what) {
  if (printer == nullptr || dm == nullptr || printerData == nullptr || ppd == nullptr) return 0;
  if ((what & (SAVE_PRINTERDATA | SAVE_PSDEVMODE)) != 0 && gDcd->writeCurSet != nullptr)
    gDcd->writeCurSet(printer, dm, printerData, ppd);
  if (what & SAVE_PRINTERDATA) SavePrinterProperties(printer, ppd, printerData, PRINTERDATA_SIZE);
  if (what & SAVE_PSDEVMODE) SavePSDEVMODESettings(printer, ppd, info, dm);
  return 1;
}

// Writes a value of the printer's per-user key, creating the key, and
// reports it to the uninstall log.
BOOL WriteUserPrinterValue(HANDLE printer, LPCWSTR name, const BYTE* bytes, DWORD size) {
  HKEY key = nullptr;
  if (!GetPrtObjUserRegHandle(printer, HKEY_CURRENT_USER, &key, TRUE)) return FALSE;
  BOOL ok = RegSetValueExW(key, name, 0, REG_BINARY, bytes, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  LPWSTR fixed = info != nullptr ? FixPrtObjNameForReg(info->pPrinterName) : nullptr;
  if (info != nullptr) GlobalFree(info);
  if (fixed != nullptr) {
    std::u16string path = std::u16string(u"Software\\Torvane\\Printers\\") + fixed;
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", path.c_str(), nullptr, name, nullptr,
                        kLogPrinterEntry);
    GlobalFree(fixed);
  }
  return TRUE;
}

namespace {

// Writes the per-user copy of the settings.
BOOL SaveUserDevMode(HANDLE printer, const BYTE* bytes) {
  return WriteUserPrinterValue(printer, u"CurDefPSDEVMODE", bytes, PSDEVMODE_SIZE);
}

}  // namespace

BOOL SavePSDEVMODESettings(HANDLE printer, PPDOBJ* ppd, PRINTER_INFO_2W*, const PSDEVMODE* dm) {
  if (printer == nullptr || ppd == nullptr || dm == nullptr) return FALSE;
  PSDEVMODE stored;
  memcpy(&stored, dm, sizeof(stored));
  memset(stored.holdPin, 0, sizeof(stored.holdPin));  // the PIN travels only in the job's own record
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&stored);
  SavePrinterDataToRegistry(printer, bytes, PSDEVMODE_SIZE, PAIR_CURDEFDEVMODE);
  DWORD one = 1;
  DWORD probe = TvrSetPrinterDataW(printer, u"PRT_HKLM_REG_WRITE_TEST", REG_DWORD, reinterpret_cast<BYTE*>(&one),
                                   sizeof(one));
  if (probe != ERROR_SUCCESS && !IsProcPrtFolderLike(nullptr)) return FALSE;
  return SaveUserDevMode(printer, bytes);
}
