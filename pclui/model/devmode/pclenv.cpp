// The PCL settings store: the stored copies of a printer's PCLDEVMODE, the
// first-use path that builds and stores them, the refresh of the
// printer-scope fields, and MakePclEnvironment.
#include "pclui/model/devmode/pclenv.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/model/devmode/prtevents.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/store/drvcfgstore.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/model/store/userstore.h"

namespace {

constexpr char kCurrentDevmode[] = "CurrentDevmode";
constexpr char kCurrentDefault[] = "CurrentDefaultDevMode";
constexpr char kDefDrvCfgData[] = "DefDrvCfgData";
constexpr char kSWEnable[] = "SWEnable";

// Frees a GlobalAlloc block on every path out.
auto FreeOnExit(LPVOID block) {
  return ScopeGuard([block] { GlobalFree(block); });
}

// A wide text as narrow text in a field of `size` bytes, always terminated.
void ToNarrowField(LPCWSTR text, char* field, int size) {
  std::memset(field, 0, size);
  if (text != nullptr) WideCharToMultiByte(CP_ACP, 0, text, -1, field, size - 1, nullptr, nullptr);
  field[size - 1] = '\0';
}

// The whole narrow printer name for the printer's lists: `printerName` when
// given, else the name of the printer information. printerNameA holds only
// 31 characters after the last backslash, which opens no printer whose name
// is longer or that is a connection ("\\server\printer").
std::string ListPrinterName(const PRINTER_INFO_2W* info, LPCSTR printerName) {
  return printerName != nullptr ? std::string(printerName) : NarrowText(info->pPrinterName);
}

// The scratch record's names: dmDeviceName and driverNameA the driver,
// printerNameA the printer name (after its last backslash for a name of a
// server, "\\server\printer").
void FillNames(PCLDEVMODE* scratch, const PRINTER_INFO_2W* info, LPCSTR printerName) {
  if (info->pDriverName != nullptr) lstrcpynW(scratch->dmPublic.dmDeviceName, info->pDriverName, CCHDEVICENAME);
  ToNarrowField(info->pDriverName, scratch->driverNameA, sizeof scratch->driverNameA);
  char name[MAX_PATH] = {};
  if (printerName != nullptr)
    lstrcpynA(name, printerName, sizeof name);
  else
    ToNarrowField(info->pPrinterName, name, sizeof name);
  const char* cut = name;
  if (name[0] == '\\' && name[1] == '\\')
    for (const char* p = name; *p != '\0'; ++p)
      if (*p == '\\') cut = p + 1;
  lstrcpynA(scratch->printerNameA, cut, sizeof scratch->printerNameA);
}

}  // namespace

void CopyPrinterScope(PCLDEVMODE* out, const PCLDEVMODE* fresh) {
  out->installedMemory = fresh->installedMemory;
  out->pageProtect = fresh->pageProtect;
  out->printerCollation = fresh->printerCollation;
  out->installedSources = fresh->installedSources;
  out->installedBins = fresh->installedBins;
  out->duplexUnit = fresh->duplexUnit;
  out->flashMemory = fresh->flashMemory;
  out->hardDisk = fresh->hardDisk;
  out->installedOptionDcd74 = fresh->installedOptionDcd74;
  out->installedOptionDcd26 = fresh->installedOptionDcd26;
  out->installedOptionDcd76 = fresh->installedOptionDcd76;
  out->dbcsFontOption = fresh->dbcsFontOption;
  out->bidiUpdate = fresh->bidiUpdate;
  if ((out->modelRecord.jobCaps & MODEL_JOB_ACCOUNTING) != 0) out->jobAccounting = fresh->jobAccounting;
}

namespace {

// Writes a stored copy: without the hold PIN, with its check value.
void StoreDevmode(HANDLE printer, LPCSTR valueName, const PCLDEVMODE* devmode) {
  PCLDEVMODE copy = *devmode;
  std::memset(copy.holdPin, 0, sizeof copy.holdPin);
  copy.checkValue = PclDevmodeCRC(&copy);
  TvrSetPrinterDataA(printer, valueName, REG_BINARY, reinterpret_cast<const BYTE*>(&copy), sizeof copy);
}

// The spooler's DEVMODE of the printer when it lies wholly inside the
// printer information block, else NULL.
const DEVMODEW* SpoolerDevmode(const PRINTER_INFO_2W* info) {
  const BYTE* start = reinterpret_cast<const BYTE*>(info);
  const BYTE* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
  const size_t size = GlobalSize(const_cast<PRINTER_INFO_2W*>(info));
  if (dm == nullptr || dm < start || dm > start + size || size_t(start + size - dm) < kDmHeaderSize) return nullptr;
  const size_t whole = size_t(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
  return whole <= size_t(start + size - dm) ? info->pDevMode : nullptr;
}

// The first-use source: the spooler's PCLDEVMODE of this driver as it is,
// another DEVMODE merged onto the defaults, or the defaults.
void SourceFromSpooler(const PRINTER_INFO_2W* info, const PCLDEVMODE* scratch, PCLDEVMODE* result, HANDLE printer,
                       LPCSTR listName) {
  const DEVMODEW* spooled = SpoolerDevmode(info);
  *result = *scratch;
  if (spooled == nullptr) return;
  const PCLDEVMODE* pcl = reinterpret_cast<const PCLDEVMODE*>(spooled);
  if (IsValidPclDevmode(spooled) && pcl->driverNameA[sizeof pcl->driverNameA - 1] == '\0' &&
      lstrcmpiA(pcl->driverNameA, scratch->driverNameA) == 0)
    *result = *pcl;
  else
    MergePclDevMode(result, spooled, IsDevmodeCrcValid, scratch, AcceptAnyDevmode, listName, printer);
}

// The first use of a printer: no valid stored copy. Builds the settings into
// `result` and stores them.
void BuildFirstUse(HANDLE printer, HMODULE module, const PRINTER_INFO_2W* info, LPCSTR listName,
                   PCLDEVMODE* scratch, PCLDEVMODE* result) {
  UpdateDriverIniFiles(info->pPrinterName, printer);
  SetDefaultPclDevMode(module, scratch, 0, 0, printer, info->pDriverName);
  const BYTE statusDefault = scratch->statusWindow;
  const bool installed = ApplyInstalledDrvCfg(scratch, printer) != FALSE;
  StoreDevmode(printer, kCurrentDefault, scratch);
  bool stored = false;
  if (!installed) {
    const PCLDEVMODE before = *scratch;
    stored = LoadDefDrvCfgData(listName, kDefDrvCfgData, scratch, printer, TRUE, FALSE) != FALSE;
    if (!AreDevmodeSettingsEqual(scratch, &before)) {
      scratch->profileKind = 0;
      std::memset(scratch->profileId, 0, sizeof scratch->profileId);
    }
  }
  if (!installed && !stored)
    SourceFromSpooler(info, scratch, result, printer, listName);
  else
    *result = *scratch;
  LoadDefDrvCfgData(listName, kDefDrvCfgData, scratch, printer, TRUE, TRUE);
  CopyPrinterScope(result, scratch);
  if (!IsVoskName(info->pPrinterName) && result->statusWindow != statusDefault)
    TvrSetPrinterDataA(printer, kSWEnable, REG_BINARY, &result->statusWindow, 1);
  StoreDevmode(printer, kCurrentDevmode, result);
  SaveDefDrvCfgData(listName, kDefDrvCfgData, result, printer, TRUE);
}

// The printer information at level 2 in narrow text, as a GlobalAlloc block
// that the caller frees; NULL when it cannot be read.
PRINTER_INFO_2A* GetPrinterInfo2A(HANDLE printer) {
  DWORD needed = 0;
  TvrGetPrinterA(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2A)) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2A*>(GlobalAlloc(GPTR, needed));
  if (info != nullptr && !TvrGetPrinterA(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
    GlobalFree(info);
    return nullptr;
  }
  return info;
}

}  // namespace

DWORD ReadCurrentDevmode(HANDLE printer, LPCSTR valueName, LPBYTE buffer, DWORD size) {
  if (valueName == nullptr || buffer == nullptr) return ERROR_INVALID_PARAMETER;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(printer, 2));
  if (info == nullptr) return ERROR_INVALID_PARAMETER;
  auto freeInfo = FreeOnExit(info);
  LPWSTR keyName = MakePrinterKeyName(info->pPrinterName);
  auto freeKey = FreeOnExit(keyName);
  DWORD got = 0;
  LPBYTE user = keyName != nullptr ? GetPclUserRegValue(printer, HKEY_CURRENT_USER, nullptr, &got, valueName, keyName)
                                   : nullptr;
  auto freeUser = FreeOnExit(user);
  if (user != nullptr && got == size) {
    std::memcpy(buffer, user, size);
    return 0;
  }
  std::vector<BYTE> data(size);
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterDataA(printer, valueName, &type, data.data(), size, &needed) == ERROR_SUCCESS && needed == size) {
    std::memcpy(buffer, data.data(), size);
    return 0;
  }
  return ERROR_INVALID_DATA;
}

BOOL LoadPclEnvironment(HANDLE printer, HMODULE module, PCLDEVMODE* out, LPCSTR printerName) {
  if (out == nullptr) return FALSE;
  PCLDEVMODE stored;
  const bool have = ReadCurrentDevmode(printer, kCurrentDevmode, reinterpret_cast<LPBYTE>(&stored), sizeof stored) == 0 &&
                    IsValidPclDevmode(&stored.dmPublic);
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(printer, 2));
  if (info == nullptr) return FALSE;
  auto freeInfo = FreeOnExit(info);
  PCLDEVMODE scratch{};
  FillNames(&scratch, info, printerName);
  const std::string listName = ListPrinterName(info, printerName);
  PCLDEVMODE result;
  if (have) {
    SetDefaultPclDevMode(module, &scratch, 0, 0, printer, info->pDriverName);
    ApplyInstalledDrvCfg(&scratch, printer);
    LoadDefDrvCfgData(listName.c_str(), kDefDrvCfgData, &scratch, printer, FALSE, TRUE);
    result = stored;
    CopyPrinterScope(&result, &scratch);
  } else {
    BuildFirstUse(printer, module, info, listName.c_str(), &scratch, &result);
  }
  MaskDevmodeCharSets(module, &result.dmPublic);
  *out = result;
  return TRUE;
}

WORD MakePclEnvironment(HANDLE printer, HMODULE module, PCLDEVMODE* out, LPCWSTR, const DEVMODEW* input,
                        DWORD flags) {
  if (out == nullptr) return kPclEnvFailed;
  PRINTER_INFO_2A* info = GetPrinterInfo2A(printer);
  if (info == nullptr) return kPclEnvFailed;
  auto freeInfo = FreeOnExit(info);
  PCLDEVMODE local;
  if (!LoadPclEnvironment(printer, module, &local, info->pPrinterName)) return kPclEnvFailed;
  PCLDEVMODE result;
  if ((flags & kPclEnvMerge) != 0 && input != nullptr)
    MergePclDevMode(&result, input, IsDevmodeCrcValid, &local, AcceptAnyDevmode, info->pPrinterName, printer);
  else
    result = local;
  result.checkValue = PclDevmodeCRC(&result);
  *out = result;
  return 1;
}
