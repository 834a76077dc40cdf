// The fixture of sheetsrig.h.
#include "tests/pclui_sheets/sheetsrig.h"

#include <cstring>

// Static because Record is a plain callback with no pointer to the fixture; SetUp empties it so
// that one test's calls are not counted in the next.
std::vector<SheetCall> SheetsTest::calls_;

void SheetsTest::SetUp() {
  SheetTest::SetUp();
  calls_.clear();
}

LONG_PTR CALLBACK SheetsTest::Record(HANDLE sheet, UINT function, LPARAM first, LPARAM second) {
  calls_.push_back({sheet, function, first, second});
  return 1;
}

// Gives null when Open or BuildRecords fails, so callers assert on the result. The callback and
// handle are set last, so nothing done while building the records is recorded through them.
PCLUIDATA* SheetsTest::OpenSheet(int model, const char16_t* name) {
  // A printer of an earlier row goes, so that each row starts from a fresh
  // installation.
  DestroyPclUiData(context_);
  context_ = nullptr;
  if (printer_ != nullptr) {
    DeletePrinter(printer_);
    ClosePrinter(printer_);
    printer_ = nullptr;
  }
  // Per-user values that UserValue reads live below this key and would otherwise outlast the
  // deleted printer.
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Torvane");
  PCLUIDATA* context = Open(name, model);
  if (context == nullptr || !BuildRecords(context)) return nullptr;
  context->sheetCallback = Record;
  context->sheetHandle = reinterpret_cast<HANDLE>(0x5000);
  return context;
}

std::vector<BYTE> SheetsTest::PrinterValue(const char* name) {
  DWORD type = 0;
  DWORD needed = 0;
  // A value above 4096 bytes makes the read fail and so comes back empty, just like an absent one.
  std::vector<BYTE> bytes(4096);
  if (GetPrinterDataA(printer_, name, &type, bytes.data(), static_cast<DWORD>(bytes.size()), &needed) !=
      ERROR_SUCCESS)
    return {};
  bytes.resize(needed);
  return bytes;
}

std::vector<BYTE> SheetsTest::UserValue(const char16_t* printerName, const char* name) {
  std::u16string path = u"Software\\Torvane\\Printers\\";
  // A backslash would split the name into nested keys, so "\\srv\p" is looked up as ",,srv,p".
  for (const char16_t* c = printerName; *c != 0; ++c) path += *c == u'\\' ? u',' : *c;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::vector<BYTE> bytes(4096);
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return {};
  bytes.resize(size);
  return bytes;
}

WORD WordAt(const BYTE* data, size_t at) { return static_cast<WORD>(data[at] | (data[at + 1] << 8)); }

DWORD DwordAt(const BYTE* data, size_t at) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
  // sign bit of an int.
  return static_cast<DWORD>(data[at]) | (static_cast<DWORD>(data[at + 1]) << 8) |
         (static_cast<DWORD>(data[at + 2]) << 16) | (static_cast<DWORD>(data[at + 3]) << 24);
}
