// The saves of the two sheets: the document sheet's working PCLDEVMODE to the
// caller and to the printer's stores, the device sheet's printer-scope
// fields into the stored settings. Every copy that leaves the sheet, the
// caller's DEVMODE as much as the stored ones, is taken without the
// print-and-hold PIN.
#include <cstring>
#include <new>

#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devmode/convdm.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/store/drvcfgstore.h"
#include "pclui/model/store/userstore.h"
#include "pclui/sheets/sheets.h"

namespace {

constexpr char kCurrentDevmodeValue[] = "CurrentDevmode";
constexpr char kDcdValue[] = "DefDrvCfgData";
constexpr char kUserListKey[] = "Software\\Torvane\\Printers";

// The per-user "CurrentDevmode" of the printer; ERROR_SUCCESS or the
// registry's error (ERROR_CANTOPEN when the key cannot be had).
DWORD StoreUserCopy(PCLUIDATA* context, const PCLDEVMODE* copy) {
  LPWSTR keyName = MakePrinterKeyName(context->printerName);
  if (keyName == nullptr) return ERROR_INVALID_PARAMETER;
  auto freeName = ScopeGuard([keyName] { GlobalFree(keyName); });
  WCHAR path[kPclUserKeyPathUnits] = {};
  HKEY key = nullptr;
  if (!OpenPclUserRegKey(context->printer, HKEY_CURRENT_USER, &key, keyName, path)) return ERROR_CANTOPEN;
  const LONG stored = RegSetValueExA(key, kCurrentDevmodeValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(copy),
                                     kPclDevmodeBytes);
  if (stored == ERROR_SUCCESS) {
    const char* nameA = context->printerNameA;
    LogDataForUninstall(nullptr, nameA, context->printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr,
                        kCurrentDevmodeValue, 2);
    LogDataForUninstall(nullptr, nameA, context->printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr, nullptr,
                        2);
    LogDataForUninstall(nullptr, nameA, context->printer, nullptr, nullptr, "hkcu", nullptr, kUserListKey, nullptr,
                        nullptr, 2);
  }
  RegCloseKey(key);
  return static_cast<DWORD>(stored);
}

// Keeps the first failure of the stores that count.
void Note(DWORD& first, DWORD result, bool counts) {
  if (counts && first == ERROR_SUCCESS && result != ERROR_SUCCESS) first = result;
}

}  // namespace

void ConvertDevmodeOut(const PCLDEVMODE* working, const DEVMODEW* callerIn, DEVMODEW* callerOut) {
  const DEVMODEW& dm = working->dmPublic;
  if (callerIn == nullptr) {
    std::memmove(callerOut, working, kPclDevmodeBytes);
    return;
  }
  const bool publicSmaller = callerIn->dmSize < dm.dmSize;
  const bool privateSmaller = callerIn->dmDriverExtra < dm.dmDriverExtra;
  const WORD size = publicSmaller ? callerIn->dmSize : dm.dmSize;
  const WORD specVersion = publicSmaller ? callerIn->dmSpecVersion : dm.dmSpecVersion;
  const WORD extra = privateSmaller ? callerIn->dmDriverExtra : dm.dmDriverExtra;
  const WORD version = privateSmaller ? callerIn->dmDriverVersion : dm.dmDriverVersion;
  callerOut->dmSize = size;
  callerOut->dmSpecVersion = specVersion;
  callerOut->dmDriverExtra = extra;
  callerOut->dmDriverVersion = version;
  (void)ConvertDevmode(&dm, callerOut);
}

DWORD SaveDocumentSheetSettings(PCLUIDATA* context, const DOCUMENTPROPERTYHEADER* header) {
  PCLDEVMODE* working = context->workingDevmode;
  OptRecsToDevmode(context->optRecs, working);
  auto* copy = new (std::nothrow) PCLDEVMODE;
  if (copy == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  auto freeCopy = ScopeGuard([copy] { delete copy; });
  ClearedPinCopy(working, copy);
  // The caller's record is no safer a place for the PIN than the stores:
  // an application keeps it and may hand it to anyone.
  if (header->pdmOut != nullptr) ConvertDevmodeOut(copy, header->pdmIn, header->pdmOut);
  // A user who may not write printer data (+56) is expected to fail those
  // writes; what must not fail then is the per-user copy.
  const bool printerDataCounts = context->printerDataReadOnly == 0;
  DWORD first = ERROR_SUCCESS;
  Note(first, WriteSheetPrinterConfig(context), printerDataCounts);
  Note(first,
       TvrSetPrinterDataA(context->printer, kCurrentDevmodeValue, REG_BINARY, reinterpret_cast<const BYTE*>(copy),
                          kPclDevmodeBytes),
       printerDataCounts);
  const bool perUser = context->printerDataReadOnly == 0 || context->printerFolderProcess != 0;
  if (perUser) Note(first, StoreUserCopy(context, copy), true);
  const BOOL dcd = SaveDefDrvCfgData(working->printerNameA, kDcdValue, copy, context->printer, perUser ? 0 : 1);
  Note(first, dcd ? ERROR_SUCCESS : ERROR_WRITE_FAULT, printerDataCounts);
  return first;
}

BOOL SaveDeviceSheetSettings(PCLUIDATA* context) {
  auto* stored = new (std::nothrow) PCLDEVMODE;
  if (stored == nullptr) return FALSE;
  auto freeStored = ScopeGuard([stored] { delete stored; });
  const PCLDEVMODE* working = context->workingDevmode;
  const PCLDEVMODE* source = working;
  if (ReadCurrentDevmode(context->printer, kCurrentDevmodeValue, reinterpret_cast<LPBYTE>(stored),
                         kPclDevmodeBytes) == ERROR_SUCCESS &&
      IsValidPclDevmodeBytes(reinterpret_cast<const BYTE*>(stored), kPclDevmodeBytes)) {
    CopyPrinterScope(stored, working);
    source = stored;
  }
  PCLDEVMODE copy;
  ClearedPinCopy(source, &copy);
  return SaveDefDrvCfgData(context->printerNameA, kDcdValue, &copy, context->printer, 0);
}
