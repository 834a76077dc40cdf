// The per-user store of a PCL printer: key names, opening the printer's key
// under either root, reading one value into a GlobalAlloc block, and moving a
// renamed printer's key (the Rename export).
#include "pclui/model/store/userstore.h"

#include <string>
#include <vector>

#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "common/uninstlog.h"

namespace {

// The printer name as one key name: every backslash becomes a comma.
std::u16string KeyNameOf(LPCWSTR printerName) {
  std::u16string name(printerName);
  for (WCHAR& c : name) {
    if (c == u'\\') c = u',';
  }
  return name;
}

// The path of the printer key `keyName` under `root`'s list key.
std::u16string UserKeyPathOf(HKEY root, LPCWSTR keyName) {
  std::u16string path(root == HKEY_USERS ? kPclDefaultUserPrintersKey : kPclUserPrintersKey);
  return path + u"\\" + keyName;
}

bool IsEmpty(LPCWSTR text) { return text == nullptr || text[0] == 0; }

// Reads value `valueName` of `key` into a new GlobalAlloc block; NULL and
// *size 0 when absent, empty or unreadable.
LPBYTE ReadValueAlloc(HKEY key, LPCSTR valueName, LPDWORD size) {
  DWORD type = 0;
  DWORD needed = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &needed) != ERROR_SUCCESS || needed == 0) {
    return nullptr;
  }
  auto* block = static_cast<LPBYTE>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return nullptr;
  DWORD read = needed;
  if (RegQueryValueExA(key, valueName, nullptr, &type, block, &read) != ERROR_SUCCESS) {
    GlobalFree(block);
    return nullptr;
  }
  *size = read;
  return block;
}

// Reports one moved value of the printer `printerName` to the uninstall log:
// the value under the key path, then the key path alone.
void LogMovedValue(HANDLE printer, LPCWSTR printerName, const std::u16string& keyPath, LPCWSTR valueName) {
  LogDataForUninstall(printerName, nullptr, printer, nullptr, nullptr, "hkcu", keyPath.c_str(), nullptr, valueName,
                      nullptr, kLogPrinterEntry);
  LogDataForUninstall(printerName, nullptr, printer, nullptr, nullptr, "hkcu", keyPath.c_str(), nullptr, nullptr,
                      nullptr, kLogPrinterEntry);
}

// Copies every value of `from` into `to`, reporting each to the uninstall
// log for `printer` (which may be null: nothing is then reported); false
// when a value could not be read or written.
bool CopyKeyValues(HKEY from, HKEY to, HANDLE printer, LPCWSTR printerName, const std::u16string& keyPath) {
  DWORD maxName = 0;
  DWORD maxData = 0;
  if (RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  std::vector<WCHAR> name(maxName + 1);
  std::vector<BYTE> data(maxData + 1);
  bool copied = true;
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    LONG read = RegEnumValueW(from, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
    if (read == ERROR_NO_MORE_ITEMS) break;
    if (read != ERROR_SUCCESS || RegSetValueExW(to, name.data(), 0, type, data.data(), dataSize) != ERROR_SUCCESS) {
      copied = false;
      continue;
    }
    LogMovedValue(printer, printerName, keyPath, name.data());
  }
  return copied;
}

// Whether the per-user key `keyName` exists under HKEY_CURRENT_USER.
bool UserKeyExists(LPCWSTR keyName) {
  HKEY key = nullptr;
  std::u16string path = UserKeyPathOf(HKEY_CURRENT_USER, keyName);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

LPVOID GetPrinterInfoAlloc(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  TvrGetPrinter(printer, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  LPVOID block = GlobalAlloc(GPTR, needed);
  if (block == nullptr) return nullptr;
  if (!TvrGetPrinter(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

LPWSTR MakePrinterKeyName(LPCWSTR printerName) {
  if (IsEmpty(printerName)) return nullptr;
  std::u16string name = KeyNameOf(printerName);
  auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, (name.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  name.copy(copy, name.size());
  return copy;
}

BOOL OpenPclUserRegKey(HANDLE, HKEY root, PHKEY key, LPCWSTR keyName, LPWSTR path) {
  if (key == nullptr) return 0;
  *key = nullptr;
  if (root != HKEY_CURRENT_USER && root != HKEY_USERS) return 0;
  if (IsEmpty(keyName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string keyPath = UserKeyPathOf(root, keyName);
  DWORD disposition = 0;
  if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                      &disposition) != ERROR_SUCCESS) {
    *key = nullptr;
    return 0;
  }
  if (path != nullptr) CopyStringW(path, keyPath.c_str(), kPclUserKeyPathUnits);
  return 1;
}

LPBYTE GetPclUserRegValue(HANDLE, HKEY root, HKEY key, LPDWORD size, LPCSTR valueName, LPCWSTR keyName) {
  if (size == nullptr) return nullptr;
  *size = 0;
  if (root != HKEY_CURRENT_USER) return nullptr;
  if (key != nullptr) return ReadValueAlloc(key, valueName, size);
  if (IsEmpty(keyName)) return nullptr;
  HKEY opened = nullptr;
  std::u16string keyPath = UserKeyPathOf(root, keyName);
  if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return nullptr;
  LPBYTE block = ReadValueAlloc(opened, valueName, size);
  RegCloseKey(opened);
  return block;
}

BOOL RenameCUSec(LPCWSTR newName, LPCWSTR oldName) {
  if (IsEmpty(newName) || IsEmpty(oldName)) return 0;
  std::u16string newKeyName = KeyNameOf(newName);
  std::u16string oldKeyName = KeyNameOf(oldName);
  // Key names compare without regard to case: the same key would be copied
  // onto itself and then deleted.
  if (lstrcmpiW(newKeyName.c_str(), oldKeyName.c_str()) == 0) return UserKeyExists(oldKeyName.c_str()) ? 1 : 0;
  std::u16string oldPath = UserKeyPathOf(HKEY_CURRENT_USER, oldKeyName.c_str());
  std::u16string newPath = UserKeyPathOf(HKEY_CURRENT_USER, newKeyName.c_str());
  HKEY oldKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, oldPath.c_str(), 0, KEY_READ, &oldKey) != ERROR_SUCCESS) return 0;
  ScopeGuard closeOld([oldKey] { RegCloseKey(oldKey); });
  HKEY newKey = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, newPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &newKey, &disposition) != ERROR_SUCCESS) {
    return 0;
  }
  ScopeGuard closeNew([newKey] { RegCloseKey(newKey); });
  // The uninstall log needs the renamed printer's handle for its driver name.
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(newName), &printer, nullptr)) printer = nullptr;
  ScopeGuard closePrinter([printer] {
    if (printer != nullptr) ClosePrinter(printer);
  });
  if (!CopyKeyValues(oldKey, newKey, printer, newName, newPath)) return 0;
  closeOld.Dismiss();
  RegCloseKey(oldKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, oldPath.c_str());
  return 1;
}

TVR_EXPORT BOOL WINAPI Rename(PDRVCFGRENAME record) {
  if (record == nullptr || record->oldName == nullptr || record->newName == nullptr) return 0;
  WCHAR oldName[256];
  WCHAR newName[256];
  CopyStr2Unicode(oldName, record->oldName, 256);
  CopyStr2Unicode(newName, record->newName, 256);
  return RenameCUSec(newName, oldName);
}
