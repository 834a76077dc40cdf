// Fuzzes every reader of the stored settings: the input's first byte picks a
// store (the printer properties pair, the substitution, form-to-tray and Type 1
// tables, a text-stamp token string in both lists, a per-user value) and
// whether the size value disagrees with the data; the rest is the stored value.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byteorder.h"
#include "psui/core/prtdata.h"
#include "psui/core/stamp.h"
#include "fuzz/fuzzprinter.h"
#include "win/plat.h"

namespace {

constexpr char16_t kPrinter[] = u"Fuzz PS";

// Installs the printer once per process.
HANDLE Printer() {
  static HANDLE printer = FuzzInstallPrinter("psprops", {kPrinter, u"Torvane PS Fuzz", u"VJKEW1DD.DLL", u"FUZZ.PPD",
                                                          u"VJKEW1DA.DLL"});
  return printer;
}

void Put(HANDLE printer, const char16_t* name, DWORD type, const BYTE* data, DWORD size) {
  SetPrinterDataW(printer, name, type, data, size);
}

// Stores the value as one pair, its size value right or (with `skew`) off.
void PutPair(HANDLE printer, const char16_t* sizeName, const char16_t* dataName, const BYTE* data, DWORD size,
             bool skew) {
  DWORD stated = skew && size >= 4 ? Get16Le(data) : size;
  Put(printer, sizeName, REG_DWORD, reinterpret_cast<const BYTE*>(&stated), 4);
  Put(printer, dataName, REG_BINARY, data, size);
}

void ReadTables(HANDLE printer) {
  PPDOBJ ppd{};
  PRINTERDATA* record = GetPrinterProperties(printer, &ppd);
  if (record != nullptr) GlobalFree(record);
  FreeSubTable(CurrentTrueTypeSubstTable(printer, nullptr));
  PWSTR table = CurrentFormTrayTable(printer);
  for (PWSTR entry = table, next; entry != nullptr; entry = next) {
    next = EnumFormTrayTable(entry, nullptr, nullptr, nullptr, nullptr);
    if (next == entry) break;
  }
  FreeFormTrayTable(table);
  FreeType1DownloadTable(CurrentType1DownloadTable(printer));
  BYTE setup[DEVHTINFO_SIZE];
  GetDeviceHalftoneSetup(printer, setup);
  DWORD value = 0;
  GetRegSwitch(printer, u"FreeMem", &value);
}

void ReadStamps(HANDLE printer, const BYTE* data, DWORD size) {
  DWORD one = 1;
  Put(printer, u"Number of Watermark Strings", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  Put(printer, u"Watermark1", REG_SZ, data, size);
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  // A count of at most 255 keeps each run short; the readers' own cap on a
  // larger count is a matter for the tests.
  DWORD count = size > 0 ? data[0] : 0;
  RegSetValueExW(key, u"Number of Watermark Strings", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
  RegSetValueExW(key, u"Watermark1", 0, REG_SZ, data, size);
  PSDEVMODE dm{};
  dm.userListKey = key;
  SIMPLETEXTINFO* found = GetSimpleTextEx(printer, &dm, u"X");
  FreeSimpleTextInfoEx(found);
  for (DWORD store : {1u, 2u}) GlobalFree(ParseEachSimpleText(printer, u"Watermark1", store));
  DWORD number = 0;
  FindSimpleTextInReg(printer, &dm, u"X", &number, FALSE);
  DeleteSimpleTextInfoFromReg(printer, &dm, u"X", TRUE);
  RegCloseKey(key);
}

void ReadUserValues(HANDLE printer, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers\\Fuzz PS", 0, nullptr, 0, KEY_ALL_ACCESS,
                  nullptr, &key, nullptr);
  RegSetValueExW(key, u"CurDefPSDEVMODE", 0, REG_BINARY, data, size);
  RegSetValueExW(key, u"EnableSummary", 0, REG_BINARY, data, size);
  RegCloseKey(key);
  RestoreRegKeyInfo(kPrinter, printer);
  MoveHKUDEVMODERegData(printer);
  DWORD got = 0;
  PBYTE value = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &got, u"CurDefPSDEVMODE");
  if (value != nullptr) GlobalFree(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t length) {
  if (length < 1 || length > 1 << 16) return 0;
  HANDLE printer = Printer();
  if (printer == nullptr) return 0;
  const FuzzPrinterInput reset;
  const BYTE* data = input + 1;
  DWORD size = static_cast<DWORD>(length - 1);
  bool skew = (input[0] & 0x80) != 0;
  DWORD two = 2;
  Put(printer, u"TTFontSubTableVer", REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
  switch (input[0] % 6) {
    case 0: PutPair(printer, u"PrinterDataSize", u"PrinterData", data, size, skew); break;
    case 1: PutPair(printer, u"TTFontSubTableSize", u"TTFontSubTable", data, size, skew); break;
    case 2: PutPair(printer, u"TrayFormSize", u"TrayFormTable", data, size, skew); break;
    case 3: PutPair(printer, u"DLFontTableSize", u"DLFontTable", data, size, skew); break;
    case 4: ReadStamps(printer, data, size); return 0;
    default: ReadUserValues(printer, data, size); return 0;
  }
  Put(printer, u"CurDevHTInfo", REG_BINARY, data, size);
  Put(printer, u"FreeMem", REG_BINARY, data, size);
  ReadTables(printer);
  return 0;
}
