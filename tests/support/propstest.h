// Helpers of the stored-settings tests: a printer installed with the PPD
// fixture, the fixture parsed and packed, raw printer-data access that goes
// round the code under test, and the font resource DLL loaded by path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "tests/support/ppdrig.h"
#include "tvrtest.h"
#include "win/windows.h"

inline constexpr char16_t kPrinterName[] = u"Tvr PS Props";

// The fixture tests/data/ppd/VJKEW1P3.PPD parsed, packed and unpacked.
PackedPpd LoadFixturePpd();
// Installs the test printer; answers a handle with every right, or null.
HANDLE InstallPsPrinter(const char16_t* name = kPrinterName);
// Opens the printer with PRINTER_ACCESS_USE only (as a user without the right
// to change it, after PlatSpoolerDenyAccess).
HANDLE OpenForUse(const char16_t* name = kPrinterName);
// Raw printer data: write, read (empty with ok false when absent).
void PutData(HANDLE printer, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes);
void PutDword(HANDLE printer, const char16_t* name, DWORD value);
std::vector<BYTE> GetData(HANDLE printer, const char16_t* name, bool* ok = nullptr);
// Bytes of a UTF-16LE string with its terminator (or several, joined).
std::vector<BYTE> WideBytes(const std::u16string& text);
// Loads the built font resource DLL from outside-extra; null on failure.
HMODULE LoadFontDll();
