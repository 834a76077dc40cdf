// Test support for the sheet tests: a printer's sheet context with its
// option records, a recording stand-in of compstui's callback, and the
// printer data and per-user values the sheets store, read back as bytes.
#pragma once

#include <string>
#include <vector>

#include "pclui/sheets/sheets.h"
#include "tests/pclui_optrec/optrectest.h"

// One call of the sheet's compstui callback.
struct SheetCall {
  HANDLE sheet;
  UINT function;
  LPARAM first;
  LPARAM second;
};

class SheetsTest : public SheetTest {
 protected:
  void SetUp() override;
  // Installs a printer of `model` and builds its context with option
  // records, as a sheet start does; the callback is the recording one.
  PCLUIDATA* OpenSheet(int model, const char16_t* name = u"Tvr PCL Sheet");
  // Printer data `name` of the test printer as bytes; empty when absent.
  std::vector<BYTE> PrinterValue(const char* name);
  // The per-user value `name` of the test printer's key; empty when absent.
  std::vector<BYTE> UserValue(const char16_t* printerName, const char* name);
  static std::vector<SheetCall> calls_;
  static LONG_PTR CALLBACK Record(HANDLE sheet, UINT function, LPARAM first, LPARAM second);
};

// The bytes of a little-endian 16-bit or 32-bit value at `at` of `data`.
WORD WordAt(const BYTE* data, size_t at);
DWORD DwordAt(const BYTE* data, size_t at);
