// The fixture of the watermark, profile, font, overlay and form request
// tests: the DEVMODE tests' printer with the language DLL as the driver's
// resource module, a sheet context of it with the per-user list key open,
// and readers of stored values as raw bytes.
#pragma once

#include <string>
#include <vector>

#include "dmtest.h"
#include "psui/core/uidata.h"

class Req2Test : public DmTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Copies the profile utility stand-in where the driver looks for it.
  void WithUtility();
  // The bytes of a printer-data value, of a value of the per-user list key
  // (HKCU\Software\Torvane\Printers) and of the printer's per-user key;
  // empty when absent.
  std::vector<BYTE> PrinterValue(const char16_t* name);
  std::vector<BYTE> ListValue(const char16_t* name);
  std::vector<BYTE> UserValue(const char16_t* name);
  // A REG_SZ value's text (its bytes up to the first 0 unit); "<absent>"
  // when the value is not there.
  static std::u16string Text(const std::vector<BYTE>& bytes);

  UIDATA* ui_ = nullptr;
  HMODULE language_ = nullptr;
};

// The bytes of a UTF-16 string with its terminator, as REG_SZ stores it.
std::vector<BYTE> SzBytes(const std::u16string& text);
// The words of a 32-bit little-endian record.
std::vector<BYTE> Words(std::initializer_list<DWORD> words);
