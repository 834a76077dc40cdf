// The message box of a renderer that does not speak this DLL's escapes, and
// the save of a DEVMODE that an application hands over with escape 5021 as
// the printer's current settings (printer data, the per-user key and the
// stored configuration block), never with the hold PIN.
#include <cstring>
#include <new>
#include <string>

#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/events/docevents.h"
#include "pclui/events/jobesc.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/store/drvcfgstore.h"
#include "pclui/model/store/userstore.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char kCurrentDevmodeValue[] = "CurrentDevmode";
constexpr char kDcdValue[] = "DefDrvCfgData";
constexpr char kUserListKey[] = "Software\\Torvane\\Printers";
// The dialog DLL's keys of the message's format and caption.
constexpr UINT kDocEventErrorFormat = 21;
constexpr UINT kDocEventErrorCaption = 22;

// The message with the printer's name in place of the format's first "%s";
// the format is the language DLL's text and never a printf format.
std::string FormatWithName(const char* format, const char* name) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// True when `devmode` holds only settings this printer's model allows: the
// check value matches, and merging it over the printer's stored settings
// keeps every one of its settings (a value out of range would be replaced).
bool SettingsFitPrinter(HANDLE printer, const PCLDEVMODE* devmode, LPCSTR printerName) {
  if (!IsDevmodeCrcValid(&devmode->dmPublic)) return false;
  auto* stored = new (std::nothrow) PCLDEVMODE[2];
  if (stored == nullptr) return false;
  ScopeGuard freeStored([&] { delete[] stored; });
  if (!LoadPclEnvironment(printer, gPclUiModule, &stored[0], printerName)) return false;
  MergePclDevMode(&stored[1], &devmode->dmPublic, AcceptAnyDevmode, &stored[0], AcceptAnyDevmode, printerName,
                  printer);
  return AreDevmodeSettingsEqual(&stored[1], devmode) != 0;
}

// The copy as the per-user "CurrentDevmode" of the printer, reported to the
// uninstall log.
void StoreUserCopy(HANDLE printer, LPCWSTR printerName, LPCSTR printerNameA, const PCLDEVMODE* copy) {
  LPWSTR keyName = MakePrinterKeyName(printerName);
  if (keyName == nullptr) return;
  ScopeGuard freeName([&] { GlobalFree(keyName); });
  WCHAR path[kPclUserKeyPathUnits] = {};
  HKEY key = nullptr;
  if (!OpenPclUserRegKey(printer, HKEY_CURRENT_USER, &key, keyName, path)) return;
  ScopeGuard closeKey([&] { RegCloseKey(key); });
  if (RegSetValueExA(key, kCurrentDevmodeValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(copy), sizeof *copy) !=
      ERROR_SUCCESS)
    return;
  LogDataForUninstall(nullptr, printerNameA, printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr,
                      kCurrentDevmodeValue, 2);
  LogDataForUninstall(nullptr, printerNameA, printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr, nullptr, 2);
  LogDataForUninstall(nullptr, printerNameA, printer, nullptr, nullptr, "hkcu", nullptr, kUserListKey, nullptr,
                      nullptr, 2);
}

}  // namespace

void ShowDocEventError(HANDLE printer, const PCLDEVMODE* devmode) {
  HMODULE dialogDll = LoadDialogDll(devmode != nullptr ? devmode->modelRecord.modelClass : 0);
  if (dialogDll == nullptr) return;
  ScopeGuard unload([&] { FreeLibrary(dialogDll); });
  CHAR format[1024] = {};
  CHAR caption[512] = {};
  if (CallLoadXlatedString(dialogDll, 0, kDocEventErrorFormat, format, sizeof format) <= 0) return;
  CallLoadXlatedString(dialogDll, 0, kDocEventErrorCaption, caption, sizeof caption);
  BYTE* info = ReadPrinterBlockA(printer, 2);
  ScopeGuard freeInfo([&] {
    if (info != nullptr) GlobalFree(info);
  });
  LPCSTR name = info != nullptr ? reinterpret_cast<const PRINTER_INFO_2A*>(info)->pPrinterName : nullptr;
  const std::string text = FormatWithName(format, name != nullptr ? name : "");
  MessageBoxA(nullptr, text.c_str(), caption, MB_OK);
}

bool SaveEscapeDevmode(HANDLE printer, const BYTE* bytes, ULONG size) {
  if (bytes == nullptr || !IsValidPclDevmodeBytes(bytes, size)) return false;
  BYTE* info = ReadPrinterBlock(printer, 5);
  if (info == nullptr) return false;
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  LPWSTR name = reinterpret_cast<const PRINTER_INFO_5W*>(info)->pPrinterName;
  if (name == nullptr || name[0] == 0) return false;
  // Only a caller who may change the printer changes its settings: there is
  // no second try with lesser rights.
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name, &admin, &all)) return false;
  ScopeGuard closePrinter([&] { ClosePrinter(admin); });
  CHAR nameA[MAX_PATH] = {};
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, nameA, sizeof nameA, nullptr, nullptr) <= 0) return false;
  auto* copy = new (std::nothrow) PCLDEVMODE;
  if (copy == nullptr) return false;
  ScopeGuard freeCopy([&] { delete copy; });
  std::memcpy(copy, bytes, sizeof *copy);
  if (!SettingsFitPrinter(admin, copy, nameA)) return false;
  // The stored settings never hold the PIN; the application's buffer keeps it.
  std::memset(copy->holdPin, 0, sizeof copy->holdPin);
  if (TvrSetPrinterDataA(admin, kCurrentDevmodeValue, REG_BINARY, reinterpret_cast<const BYTE*>(copy),
                         sizeof *copy) != ERROR_SUCCESS)
    return false;
  StoreUserCopy(admin, name, nameA, copy);
  SaveDefDrvCfgData(nameA, kDcdValue, copy, admin, FALSE);
  return true;
}
