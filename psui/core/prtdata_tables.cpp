// The form-to-tray table (a 16-bit byte count, then entries of tray, form and
// printer form as UTF-16LE strings and a 16-bit flag, ended by an empty
// string) and the Type 1 download table (a UTF-16LE multi-string), both kept
// as size-and-data pairs of printer data and checked whole before use.
#include <cstring>

#include "byteorder.h"
#include "psui/core/prtdata.h"

namespace {

// The shared empty multi-string of an absent download table.
WCHAR gEmptyType1Table[2] = {0, 0};

// Skips a string from unit `at`; false when it does not end inside `units`.
bool SkipString(const BYTE* bytes, DWORD units, DWORD* at) {
  for (DWORD i = *at; i < units; i++) {
    if (Get16Le(bytes + 2 * i) == 0) {
      *at = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

BOOL IsValidFormTrayTable(const BYTE* bytes, DWORD size) {
  if (bytes == nullptr || size < 4 || size % 2 != 0 || Get16Le(bytes) != size) return FALSE;
  DWORD units = size / 2;
  DWORD at = 1;
  while (at < units && Get16Le(bytes + 2 * at) != 0) {
    for (int part = 0; part < 3; part++)
      if (!SkipString(bytes, units, &at)) return FALSE;
    if (at >= units) return FALSE;  // the flag word
    at++;
  }
  return at < units;
}

PWSTR CurrentFormTrayTable(HANDLE printer) {
  DWORD size = 0;
  PBYTE block = GetPrinterDataFromRegistry(printer, &size, PAIR_TRAYFORM);
  if (block == nullptr) return nullptr;
  if (!IsValidFormTrayTable(block, size)) {
    GlobalFree(block);
    return nullptr;
  }
  return reinterpret_cast<PWSTR>(block + 2);
}

void FreeFormTrayTable(PWSTR table) {
  if (table != nullptr) GlobalFree(reinterpret_cast<PBYTE>(table) - 2);
}

PWSTR EnumFormTrayTable(PWSTR entry, PWSTR* tray, PWSTR* form, PWSTR* printerForm, WORD* flag) {
  if (entry == nullptr || *entry == 0) return entry;
  PWSTR p = entry;
  PWSTR* parts[3] = {tray, form, printerForm};
  for (PWSTR* part : parts) {
    if (part != nullptr) *part = p;
    while (*p != 0) p++;
    p++;
  }
  if (flag != nullptr) *flag = Get16Le(reinterpret_cast<const BYTE*>(p));
  return p + 1;
}

BOOL SaveFormTrayTable(HANDLE printer, const BYTE* table, DWORD size) {
  if (!IsValidFormTrayTable(table, size)) return 0;
  return SavePrinterDataToRegistry(printer, table, size, PAIR_TRAYFORM);
}

PWSTR CurrentType1DownloadTable(HANDLE printer) {
  DWORD size = 0;
  PBYTE block = GetPrinterDataFromRegistry(printer, &size, PAIR_DLFONT);
  if (block == nullptr) return gEmptyType1Table;
  // A multi-string ends with an empty string: its last unit is 0, and so is
  // the one before unless the list is empty.
  DWORD units = size / 2;
  bool ended = size % 2 == 0 && units >= 1 && Get16Le(block + 2 * (units - 1)) == 0 &&
               (units == 1 || Get16Le(block + 2 * (units - 2)) == 0);
  if (!ended) {
    GlobalFree(block);
    return gEmptyType1Table;
  }
  return reinterpret_cast<PWSTR>(block);
}

void FreeType1DownloadTable(PWSTR table) {
  if (table != nullptr && table != gEmptyType1Table) GlobalFree(table);
}

BOOL SaveType1DownloadTable(HANDLE printer, const BYTE* table, DWORD size) {
  if (table == nullptr || size == 0) return 0;
  return SavePrinterDataToRegistry(printer, table, size, PAIR_DLFONT);
}
