// The per-user keys of a printer (HKCU or HKU\.DEFAULT, then
// Software\Torvane\Printers\<printer name with commas for backslashes>), the
// migrations from the default user and the machine into them, the list key's
// security, and the module and process name helpers.
#include <string>
#include <vector>

#include "common/uninstlog.h"
#include "psui/core/prtdata.h"
#include "psui/core/stamp.h"

namespace {

constexpr WCHAR kListKey[] = u"Software\\Torvane\\Printers";
constexpr WCHAR kDefaultListKey[] = u".DEFAULT\\Software\\Torvane\\Printers";

// The path of a per-printer key under `root`; empty for another root.
std::u16string PerPrinterPath(HKEY root, LPCWSTR fixedName) {
  std::u16string path = root == HKEY_USERS ? kDefaultListKey : root == HKEY_CURRENT_USER ? kListKey : u"";
  if (path.empty()) return path;
  return path + u"\\" + fixedName;
}

// The value's bytes and type; false when it cannot be read.
bool ReadValue(HKEY key, LPCWSTR name, std::vector<BYTE>* data, DWORD* type) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return false;
  data->assign(size, 0);
  return RegQueryValueExW(key, name, nullptr, type, data->data(), &size) == ERROR_SUCCESS;
}

// Copies one value between keys, reporting it to the uninstall log as a
// value of `logKey` of the given kind.
bool CopyValue(HANDLE printer, HKEY from, HKEY to, LPCWSTR name, LPCWSTR logKey, WORD kind) {
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!ReadValue(from, name, &data, &type)) return false;
  if (RegSetValueExW(to, name, 0, type, data.data(), static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
    return false;
  LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", logKey, nullptr, name, nullptr, kind);
  return true;
}

// The printer's name made registry-safe (GlobalAlloc, caller frees); null
// when it cannot be read.
LPWSTR FixedPrinterName(HANDLE printer) {
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  if (info == nullptr) return nullptr;
  LPWSTR fixed = FixPrtObjNameForReg(info->pPrinterName);
  GlobalFree(info);
  return fixed;
}

bool HasValue(HKEY key, LPCWSTR name) {
  DWORD size = 0;
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

DWORD ReadCount(HKEY key) {
  DWORD count = 0;
  DWORD size = sizeof count;
  DWORD type = 0;
  if (RegQueryValueExW(key, u"Number of Watermark Strings", nullptr, &type, reinterpret_cast<LPBYTE>(&count),
                       &size) != ERROR_SUCCESS || size != 4)
    return 0;
  return count;
}

// Copies the default user's N stamps after the user's M; true when all were
// copied and the count written. The copies are invisible until then. The
// list is the user's, shared by every printer, so its values are logged as
// the driver's.
bool AppendDefaultStamps(HANDLE printer, HKEY from, HKEY to, DWORD* movedOut) {
  DWORD n = ReadCount(from);
  DWORD m = ReadCount(to);
  *movedOut = n;
  if (n > 0xFFFF || m > 0xFFFF) return false;
  for (DWORD i = 1; i <= n; i++) {
    std::vector<BYTE> data;
    DWORD type = 0;
    if (!ReadValue(from, StampValueName(i).c_str(), &data, &type)) continue;  // unreadable: skipped
    std::u16string target = StampValueName(m + i);
    if (RegSetValueExW(to, target.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
      return false;
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr, target.c_str(),
                        nullptr, kLogDriverEntry);
  }
  DWORD total = n + m;
  if (RegSetValueExW(to, u"Number of Watermark Strings", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&total), 4) !=
      ERROR_SUCCESS)
    return false;
  LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr,
                      u"Number of Watermark Strings", nullptr, kLogDriverEntry);
  return true;
}

}  // namespace

LPWSTR FixPrtObjNameForReg(LPCWSTR name) {
  if (name == nullptr || *name == 0) return nullptr;
  size_t n = 0;
  while (name[n] != 0) n++;
  auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, 2 * (n + 1)));
  if (copy == nullptr) return nullptr;
  for (size_t i = 0; i < n; i++) copy[i] = name[i] == u'\\' ? u',' : name[i];
  return copy;
}

BOOL GetPrtObjUserRegHandle(HANDLE printer, HKEY root, HKEY* keyOut, BOOL create) {
  if (keyOut == nullptr) return 0;
  *keyOut = nullptr;
  if (root != HKEY_CURRENT_USER && root != HKEY_USERS) return 0;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  if (info == nullptr) return 0;
  LPWSTR fixed = FixPrtObjNameForReg(info->pPrinterName);
  GlobalFree(info);
  if (fixed == nullptr) return 0;
  std::u16string path = PerPrinterPath(root, fixed);
  LONG result = create ? RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, keyOut, nullptr)
                       : RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, keyOut);
  if (result == ERROR_SUCCESS && create) {
    // The list key is shared by every printer: it belongs to the driver.
    std::u16string perPrinter = std::u16string(kListKey) + u"\\" + fixed;
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr, nullptr, nullptr,
                        kLogDriverEntry);
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", perPrinter.c_str(), nullptr, nullptr,
                        nullptr, kLogPrinterEntry);
  }
  GlobalFree(fixed);
  if (result != ERROR_SUCCESS) *keyOut = nullptr;
  return result == ERROR_SUCCESS;
}

PBYTE GetPtrObjUserRegKeyValue(HANDLE printer, HKEY root, HKEY key, DWORD* sizeOut, LPCWSTR valueName) {
  if (sizeOut != nullptr) *sizeOut = 0;
  if (sizeOut == nullptr || valueName == nullptr) return nullptr;
  HKEY opened = nullptr;
  if (key == nullptr && !GetPrtObjUserRegHandle(printer, root, &opened, FALSE)) return nullptr;
  std::vector<BYTE> data;
  DWORD type = 0;
  PBYTE block = nullptr;
  if (ReadValue(key != nullptr ? key : opened, valueName, &data, &type) && !data.empty()) {
    block = static_cast<PBYTE>(GlobalAlloc(GPTR, data.size()));
    if (block != nullptr) {
      memcpy(block, data.data(), data.size());
      *sizeOut = static_cast<DWORD>(data.size());
    }
  }
  if (opened != nullptr) RegCloseKey(opened);
  return block;
}

BOOL MoveHKUDEVMODERegData(HANDLE printer) {
  HKEY from = nullptr;
  if (!GetPrtObjUserRegHandle(printer, HKEY_USERS, &from, FALSE)) return TRUE;  // nothing to move
  LPWSTR fixed = FixedPrinterName(printer);
  HKEY to = nullptr;
  bool moved = fixed != nullptr && GetPrtObjUserRegHandle(printer, HKEY_CURRENT_USER, &to, TRUE);
  // The values land in the printer's own key, and are logged as its values.
  std::u16string logKey = fixed != nullptr ? PerPrinterPath(HKEY_CURRENT_USER, fixed) : u"";
  for (LPCWSTR name : {u"CurDefPSDEVMODE", u"DefDrvCfgData"}) {
    if (moved && HasValue(from, name)) moved = CopyValue(printer, from, to, name, logKey.c_str(), kLogPrinterEntry);
  }
  RegCloseKey(from);
  if (to != nullptr) RegCloseKey(to);
  // The default user's copy is kept rather than lost when the move failed.
  BOOL deleted = moved && RegDeleteKeyW(HKEY_USERS, PerPrinterPath(HKEY_USERS, fixed).c_str()) == ERROR_SUCCESS;
  if (fixed != nullptr) GlobalFree(fixed);
  return deleted;
}

BOOL RestoreRegKeyInfo(LPCWSTR printerName, HANDLE printer) {
  BOOL ok = TRUE;
  LPWSTR fixed = FixPrtObjNameForReg(printerName);
  HKEY from = nullptr;
  HKEY to = nullptr;
  if (fixed != nullptr &&
      RegOpenKeyExW(HKEY_USERS, PerPrinterPath(HKEY_USERS, fixed).c_str(), 0, KEY_ALL_ACCESS, &from) == ERROR_SUCCESS) {
    if (HasValue(from, u"EnableSummary")) {
      std::u16string path = PerPrinterPath(HKEY_CURRENT_USER, fixed);
      if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr) ==
              ERROR_SUCCESS &&
          CopyValue(printer, from, to, u"EnableSummary", path.c_str(), kLogPrinterEntry))
        RegDeleteValueW(from, u"EnableSummary");
      else
        ok = FALSE;
      if (to != nullptr) RegCloseKey(to);
    }
    RegCloseKey(from);
  }
  if (fixed != nullptr) GlobalFree(fixed);
  from = to = nullptr;
  if (RegOpenKeyExW(HKEY_USERS, kDefaultListKey, 0, KEY_ALL_ACCESS, &from) != ERROR_SUCCESS) return ok;
  if (HasValue(from, u"Number of Watermark Strings")) {
    DWORD moved = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kListKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr) ==
            ERROR_SUCCESS &&
        AppendDefaultStamps(printer, from, to, &moved)) {
      for (DWORD i = 1; i <= moved; i++) RegDeleteValueW(from, StampValueName(i).c_str());
      RegDeleteValueW(from, u"Number of Watermark Strings");
    } else {
      ok = FALSE;
    }
    if (to != nullptr) RegCloseKey(to);
  }
  RegCloseKey(from);
  return ok;
}

BOOL RegCompatibility(PSDEVMODE* dm, HANDLE printer) {
  if (dm == nullptr) return FALSE;
  HKEY list = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kListKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  dm->userListKey = list;
  LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr, nullptr, nullptr,
                      kLogDriverEntry);
  HKEY machine = nullptr;
  if (HasValue(list, u"Number of Watermark Strings") ||
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kListKey, 0, KEY_ALL_ACCESS, &machine) != ERROR_SUCCESS)
    return TRUE;
  bool all = true;
  for (DWORD i = 0;; i++) {
    WCHAR name[256];
    DWORD length = 256;
    LONG result = RegEnumValueW(machine, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || !CopyValue(printer, machine, list, name, kListKey, kLogDriverEntry)) all = false;
  }
  RegCloseKey(machine);
  if (all) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kListKey);
  return TRUE;
}
