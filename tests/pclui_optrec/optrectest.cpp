// The fixture of optrectest.h.
#include "tests/pclui_optrec/optrectest.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "tests/support/spooltest.h"

void SheetTest::SetUp() {
  ModelTest::SetUp();
  PlatSetCurrentUser(nullptr, TRUE);
  // 0x0409 is US English. It is set before a context is opened, because the context tests expect
  // the values of that locale.
  ASSERT_TRUE(PlatSetLocale(0x0409));
}

void SheetTest::TearDown() {
  // The context holds the printer handle, so it goes before the handle is closed.
  DestroyPclUiData(context_);
  if (printer_ != nullptr) ClosePrinter(printer_);
  ModelTest::TearDown();
}

PCLUIDATA* SheetTest::Open(const char16_t* name, int model) {
  // The fixture keeps one context and one printer, so a pointer from an earlier call is dead after
  // this line. Clearing context_ keeps TearDown from destroying it again when the install fails.
  DestroyPclUiData(context_);
  context_ = nullptr;
  if (printer_ != nullptr) ClosePrinter(printer_);
  printer_ = InstallTestPrinter(name, kModelDrivers[model]);
  if (printer_ == nullptr) return nullptr;
  context_ = FillPclUiData(printer_, nullptr);
  return context_;
}

bool SheetTest::BuildRecords(PCLUIDATA* context) {
  PCLDEVMODE* defaults = context->defaultDevmode;
  // The wipe also clears the two names, so they are copied back from the working DEVMODE before
  // the model defaults are filled in.
  std::memset(defaults, 0, sizeof *defaults);
  std::memcpy(defaults->driverNameA, context->workingDevmode->driverNameA, sizeof defaults->driverNameA);
  std::memcpy(defaults->printerNameA, context->workingDevmode->printerNameA, sizeof defaults->printerNameA);
  SetDefaultPclDevMode(module_, defaults, 7, 0xFFFF, printer_, context->printerName);
  return BuildOptRecList(context, *defaults, printer_, 0, nullptr, 10, 1) == 0;
}

std::vector<BYTE> Hex(const std::string& text) {
  std::vector<BYTE> bytes;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Digits are taken in pairs and an odd last digit is dropped: "0e00 03" gives 0e, 00, 03.
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const BYTE* data, size_t count) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02x", data[i]);
    text += two;
  }
  return text;
}

LPBYTE FindRec(LPBYTE list, WORD type) {
  // Each record starts with its size, then its type. The walk steps by size and ends at size 0, so
  // the list must have its zero end.
  for (LPBYTE rec = list; Get16Le(rec) != 0; rec += Get16Le(rec))
    if (Get16Le(rec + 2) == type) return rec;
  return nullptr;
}

CraftedModule::CraftedModule(std::vector<TableResource> tables) : tables_(std::move(tables)) {
  // The entries point into the byte vectors of tables_, so tables_ is filled first and must not
  // change while the module is registered.
  for (const TableResource& table : tables_)
    entries_.push_back({nullptr, table.type, table.id, nullptr, 0, 0, table.bytes.data(),
                        static_cast<DWORD>(table.bytes.size())});
  module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\CRAFTED.DLL", entries_.data(),
                               static_cast<DWORD>(entries_.size()));
}

CraftedModule::~CraftedModule() {
  if (module_ != nullptr) PlatUnregisterModule(module_);
}

std::vector<BYTE> Words16(std::initializer_list<int> words) {
  std::vector<BYTE> bytes;
  // The low byte goes first: 0x0102 gives 02 01, and -1 gives ff ff.
  for (int w : words) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  return bytes;
}
