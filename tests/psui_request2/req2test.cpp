// The fixture of the request tests.
#include "req2test.h"

#include <gtest/gtest.h>

#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "tests/support/driverfolder.h"
#include "win/module.h"

// The order matters: the base provides the folder and printer used below, and the user list key
// goes into a context that has to exist first. A failed assertion skips the rest, which is why
// TearDown() tests ui_ and language_ before using them.
void Req2Test::SetUp() {
  DmTest::SetUp();
  InstallWith("");
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  language_ = LoadLibraryW(DriverFileW("VJKEW1DL.DLL").c_str());
  ASSERT_NE(language_, nullptr);
  ghResource = language_;
  ghInstance = PlatRegisterModule(DriverFileW("VJKEW1DA.DLL").c_str(), _tvr_resources, _tvr_resource_count);
  ASSERT_NE(ghInstance, nullptr);
  ui_ = FillUiData(printer_, nullptr);
  ASSERT_NE(ui_, nullptr);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &ui_->devMode.userListKey, nullptr),
            ERROR_SUCCESS);
}

// Undoes the setup backwards: the context goes while its printer is still there, the language
// module is freed once no global refers to it, and the base comes last.
void Req2Test::TearDown() {
  if (ui_ != nullptr) DestroyUiData(ui_);
  ghResource = nullptr;
  ghInstance = nullptr;
  ghFontRes = nullptr;
  if (language_ != nullptr) FreeLibrary(language_);
  DmTest::TearDown();
}

void Req2Test::WithUtility() { ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1PU.so", BuiltIn::kOutsideExtra)); }

namespace {

// Asks for the size first and then reads the bytes. A null key, a missing value and a value of no
// bytes all give an empty vector.
std::vector<BYTE> KeyValue(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  if (key == nullptr || RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  std::vector<BYTE> bytes(size);
  if (size != 0 && RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<BYTE> Req2Test::PrinterValue(const char16_t* name) {
  DWORD type = 0, needed = 0;
  // The call without a buffer is made only for the size, so its result is not looked at. A size of
  // 0 counts as absent.
  GetPrinterDataW(printer_, name, &type, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> bytes(needed);
  if (GetPrinterDataW(printer_, name, &type, bytes.data(), needed, &needed) != ERROR_SUCCESS) return {};
  return bytes;
}

std::vector<BYTE> Req2Test::ListValue(const char16_t* name) { return KeyValue(ui_->devMode.userListKey, name); }

std::vector<BYTE> Req2Test::UserValue(const char16_t* name) {
  HKEY key = nullptr;
  // The key is opened and closed within each call, so a test always reads what is stored at that
  // moment.
  if (!GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, FALSE)) return {};
  std::vector<BYTE> bytes = KeyValue(key, name);
  RegCloseKey(key);
  return bytes;
}

std::u16string Req2Test::Text(const std::vector<BYTE>& bytes) {
  if (bytes.empty()) return u"<absent>";
  std::u16string text;
  // Joins two bytes to a unit, low byte first: 41 00 00 00 gives "A". A value holding only a
  // terminator gives an empty text, not "<absent>".
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::vector<BYTE> SzBytes(const std::u16string& text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Low byte first, so Words({1, 20}) gives 01 00 00 00 14 00 00 00.
std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes;
  for (DWORD w : words) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(w >> (8 * i)));
  }
  return bytes;
}
