// Saving and loading a tag stream's block as a REG_BINARY value: in the
// printer's per-user key (which wins when loading) and in its printer data,
// through the PCL variant of the serialised spooler access.
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/model/store/tagstream.h"
#include "pclui/model/store/userstore.h"

namespace {

// The printer's per-user key name (MakePrinterKeyName) and, in *info,
// its PRINTER_INFO_2 (the caller frees both); null when either is missing.
LPWSTR UserKeyNameOf(HANDLE printer, PRINTER_INFO_2W** info) {
  *info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(printer, 2));
  if (*info == nullptr) return nullptr;
  LPWSTR keyName = MakePrinterKeyName((*info)->pPrinterName);
  if (keyName == nullptr) {
    GlobalFree(*info);
    *info = nullptr;
  }
  return keyName;
}

// Writes the stream's bytes as `valueName` into the per-user key and reports
// the value, the key and the list key to the uninstall log.
void SaveUserValue(const TAGSTREAM* s, LPCSTR valueName, HANDLE printer) {
  PRINTER_INFO_2W* info = nullptr;
  LPWSTR keyName = UserKeyNameOf(printer, &info);
  if (keyName == nullptr) return;
  HKEY key = nullptr;
  WCHAR path[kPclUserKeyPathUnits] = {};
  if (OpenPclUserRegKey(printer, HKEY_CURRENT_USER, &key, keyName, path)) {
    RegSetValueExA(key, valueName, 0, REG_BINARY, s->buffer, s->dataEnd);
    LPCWSTR name = info->pPrinterName;
    LogDataForUninstall(name, nullptr, printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr, valueName,
                        kLogPrinterEntry);
    LogDataForUninstall(name, nullptr, printer, nullptr, nullptr, "hkcu", path, nullptr, nullptr, nullptr,
                        kLogPrinterEntry);
    LogDataForUninstall(name, nullptr, printer, nullptr, nullptr, "hkcu", kPclUserPrintersKey, nullptr, nullptr,
                        nullptr, kLogDriverEntry);
    RegCloseKey(key);
  }
  GlobalFree(keyName);
  GlobalFree(info);
}

// Appends `size` bytes to the stream's data; 0 when they cannot be reserved.
BOOL AppendBytes(TAGSTREAM* s, const BYTE* bytes, DWORD size) {
  if (size > 0xFFFFFFFFu - s->dataEnd || !TAGSTREAM_Reserve(s, size)) return FALSE;
  CopyMemory(s->buffer + s->dataEnd, bytes, size);
  s->dataEnd += size;
  return TRUE;
}

// Appends the per-user copy of `valueName`; 1 when one was loaded.
BOOL LoadUserValue(TAGSTREAM* s, LPCSTR valueName, HANDLE printer) {
  PRINTER_INFO_2W* info = nullptr;
  LPWSTR keyName = UserKeyNameOf(printer, &info);
  if (keyName == nullptr) return FALSE;
  DWORD size = 0;
  LPBYTE value = GetPclUserRegValue(printer, HKEY_CURRENT_USER, nullptr, &size, valueName, keyName);
  BOOL loaded = value != nullptr && AppendBytes(s, value, size);
  if (value != nullptr) GlobalFree(value);
  GlobalFree(keyName);
  GlobalFree(info);
  return loaded;
}

// Appends the printer data copy of `valueName`; 1 when one was loaded. A
// value that exists but cannot be read loads nothing and stays stored as it
// is: a read that fails now (a busy spooler, a denied access) may pass the
// next time, and the stored settings are still there for it.
BOOL LoadPrinterDataValue(TAGSTREAM* s, LPCSTR valueName, HANDLE printer) {
  DWORD type = 0;
  DWORD needed = 0;
  TvrGetPrinterDataA(printer, valueName, &type, nullptr, 0, &needed);
  if (needed == 0) return FALSE;
  if (needed > 0xFFFFFFFFu - s->dataEnd || !TAGSTREAM_Reserve(s, needed)) return FALSE;
  DWORD got = 0;
  if (TvrGetPrinterDataA(printer, valueName, &type, s->buffer + s->dataEnd, needed, &got) != ERROR_SUCCESS ||
      got > needed)
    return FALSE;
  s->dataEnd += got;
  return TRUE;
}

}  // namespace

BOOL TAGSTREAM_SaveValue(PTAGSTREAM* stream, LPVOID, LPCSTR valueName, HANDLE printer, WORD printerDataOnly) {
  if (stream == nullptr || *stream == nullptr || (*stream)->errorState != 0) return FALSE;
  const TAGSTREAM* s = *stream;
  if (s->buffer == nullptr || s->dataEnd == 0 || valueName == nullptr) return FALSE;
  if (!printerDataOnly) SaveUserValue(s, valueName, printer);
  TvrSetPrinterDataA(printer, valueName, REG_BINARY, s->buffer, s->dataEnd);
  return TRUE;
}

BOOL TAGSTREAM_LoadValue(PTAGSTREAM* stream, LPVOID, LPCSTR valueName, HANDLE printer, WORD printerDataOnly) {
  if (stream == nullptr || *stream == nullptr || (*stream)->errorState != 0 || valueName == nullptr) return FALSE;
  TAGSTREAM* s = *stream;
  if (!printerDataOnly && LoadUserValue(s, valueName, printer)) return TRUE;
  return LoadPrinterDataValue(s, valueName, printer);
}
