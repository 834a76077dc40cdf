// The helpers of propstest.h.
#include "tests/support/propstest.h"

#include <fstream>
#include <sstream>

#include "tests/support/driverfolder.h"

// Prepares what the stored-settings tests work on: a parsed PPD, printer handles with full or
// restricted access, raw printer data and the font module. PutData and GetData call the spooler
// directly, so a test can plant or inspect values independently of the code it exercises.
PackedPpd LoadFixturePpd() {
  // The source tree from $TVR_SOURCE_DIR, else from where this file lives.
  std::string root = TestSourceDir();
  // Cutting at the last "/tests/" turns /a/tests/support/propstest.cpp into /a.
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream file(root + "/tests/data/ppd/VJKEW1P3.PPD", std::ios::binary);
  if (!file) return nullptr;
  std::stringstream text;
  text << file.rdbuf();
  return PackPpdBytes(text.str(), u"C:\\ppd\\VJKEW1P3.PPD", FILETIME{});
}

HANDLE InstallPsPrinter(const char16_t* name) {
  return InstallPrinterOf(name, u"Torvane PS Test", u"VJKEW1DD.DLL", u"VJKEW1P3.PPD", u"VJKEW1DA.DLL");
}

HANDLE OpenForUse(const char16_t* name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  return OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults) ? printer : nullptr;
}

void PutData(HANDLE printer, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
  // A failed assertion leaves only this function; the calling test is marked failed but carries
  // on.
  ASSERT_EQ(SetPrinterDataW(printer, name, type, bytes.data(), static_cast<DWORD>(bytes.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
}

void PutDword(HANDLE printer, const char16_t* name, DWORD value) {
  // REG_DWORD data is stored low byte first: 0x12345678 becomes 78 56 34 12.
  PutData(printer, name, REG_DWORD, {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
}

std::vector<BYTE> GetData(HANDLE printer, const char16_t* name, bool* ok) {
  DWORD needed = 0;
  BYTE probe[1];
  // A buffer size of 0 makes this a query for the needed size. Success is accepted too, as an
  // empty value fits in no space.
  DWORD r = GetPrinterDataW(printer, name, nullptr, probe, 0, &needed);
  std::vector<BYTE> bytes(needed);
  if (r == ERROR_MORE_DATA || r == ERROR_SUCCESS)
    r = GetPrinterDataW(printer, name, nullptr, bytes.data(), needed, &needed);
  if (ok != nullptr) *ok = r == ERROR_SUCCESS;
  // Without this, a failed read would hand back zero bytes that look like stored data.
  if (r != ERROR_SUCCESS) bytes.clear();
  return bytes;
}

// Embedded zeros are kept, so joined strings work: u"A" gives 41 00 00 00.
std::vector<BYTE> WideBytes(const std::u16string& text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(BYTE(c));
    bytes.push_back(BYTE(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

HMODULE LoadFontDll() {
  std::string folder = MakeDriverFolder();
  // The folder has to be mounted and filled before the load, because the Windows path below leads
  // into it.
  if (folder.empty() || !CopyBuilt(folder, "VJKEW1DF.so", BuiltIn::kOutsideExtra)) return nullptr;
  return LoadLibraryW(DriverFileW("VJKEW1DF.DLL").c_str());
}
