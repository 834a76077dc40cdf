// Tests of registry values: the size protocol of both forms for every type,
// ANSI conversions, the default-value forms, enumeration and deletion.
#include <cstring>
#include <string>
#include <vector>

#include "regtest.h"

namespace {

// Every test works on one key under HKEY_CURRENT_USER that the fixture opens before it and closes
// after it. Values are mostly written through one form of a call and read through the other, so
// the tests pin both the stored UTF-16 bytes and their ANSI view. Sizes are in bytes for data and
// in characters for enumerated names, and the calls overwrite them, which is why they are set
// again between calls.
class RegValuesTest : public PlatTest {
 protected:
  void SetUp() override {
    // The base set-up comes first and its tear-down last, so key_ is open only while the base
    // fixture is in place.
    PlatTest::SetUp();
    key_ = MakeKey(HKEY_CURRENT_USER, u"Software\\Values");
  }
  void TearDown() override {
    RegCloseKey(key_);
    PlatTest::TearDown();
  }
  HKEY key_ = nullptr;
};

using Bytes = std::vector<BYTE>;

// Queries `name` through the wide or the ANSI form.
LONG Query(bool ansi, HKEY key, LPDWORD type, LPBYTE data, LPDWORD size) {
  return ansi ? RegQueryValueExA(key, "v", nullptr, type, data, size)
              : RegQueryValueExW(key, u"v", nullptr, type, data, size);
}

struct ProtocolRow {
  const char* name;
  DWORD type;
  Bytes stored;  // as written through the wide form
  Bytes ansi;    // as the ANSI form reads it
};

// In the ANSI column each character here takes one byte, with the euro sign as 0x80. The multi
// string is five units plus the added NUL: 12 bytes wide, 6 bytes narrow. Types that are not
// strings must read the same through both forms, even an undefined one such as 0x42.
const ProtocolRow kProtocolRows[] = {
    {"sz with Latin-1", REG_SZ, Utf16Bytes(u"ab\u00E9"), {'a', 'b', 0xE9, 0}},
    {"sz with euro", REG_SZ, Utf16Bytes(u"\u20AC1"), {0x80, '1', 0}},
    {"expand sz", REG_EXPAND_SZ, Utf16Bytes(u"%TEMP%\\x"), {'%', 'T', 'E', 'M', 'P', '%', '\\', 'x', 0}},
    {"multi sz", REG_MULTI_SZ, Utf16Bytes(std::u16string_view(u"a\0bc\0", 5)), {'a', 0, 'b', 'c', 0, 0}},
    {"binary", REG_BINARY, {1, 2, 0, 3}, {1, 2, 0, 3}},
    {"dword", REG_DWORD, {0x0A, 0, 0, 0}, {0x0A, 0, 0, 0}},
    {"dword big endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 0x0A}, {0, 0, 0, 0x0A}},
    {"none, empty", REG_NONE, {}, {}},
    {"odd type kept", 0x42, {9}, {9}},
};

TEST_F(RegValuesTest, SizeProtocolOfBothFormsForEveryType) {
  for (const auto& row : kProtocolRows) {
    // All rows write the same value, so each write must replace the type as well as the data.
    ASSERT_EQ(RegSetValueExW(key_, u"v", 0, row.type, row.stored.data(), static_cast<DWORD>(row.stored.size())),
              ERROR_SUCCESS)
        << row.name;
    for (bool ansi : {false, true}) {
      const Bytes& want = ansi ? row.ansi : row.stored;
      std::string label = std::string(row.name) + (ansi ? " (A)" : " (W)");
      // 0xFFFF is the type of no row, so the check below fails if the query leaves it unset.
      DWORD type = 0xFFFF, size = 0;
      EXPECT_EQ(Query(ansi, key_, &type, nullptr, &size), ERROR_SUCCESS) << label;
      EXPECT_EQ(type, row.type) << label;
      EXPECT_EQ(size, want.size()) << label;
      // An empty value has no size that would be too short.
      if (!want.empty()) {
        Bytes small(want.size(), 0xCC);  // one byte short as told, never a null pointer
        size = static_cast<DWORD>(small.size() - 1);
        type = 0;
        EXPECT_EQ(Query(ansi, key_, &type, small.data(), &size), ERROR_MORE_DATA) << label;
        EXPECT_EQ(size, want.size()) << label;
        EXPECT_EQ(type, row.type) << label;
        EXPECT_EQ(small, Bytes(want.size(), 0xCC)) << label << ": a short buffer is left alone";
      }
      // The three spare bytes keep big[size] inside the buffer, for the empty value too.
      Bytes big(want.size() + 3, 0xCC);
      size = static_cast<DWORD>(big.size());
      EXPECT_EQ(Query(ansi, key_, nullptr, big.data(), &size), ERROR_SUCCESS) << label;
      EXPECT_EQ(size, want.size()) << label;
      EXPECT_EQ(Bytes(big.begin(), big.begin() + size), want) << label;
      EXPECT_EQ(big[size], 0xCC) << label << ": nothing past the data";
      // A data buffer without a size is refused, while asking for neither, as in the next call, is
      // a valid way to read the type alone.
      EXPECT_EQ(Query(ansi, key_, nullptr, big.data(), nullptr), ERROR_INVALID_PARAMETER) << label;
      EXPECT_EQ(Query(ansi, key_, &type, nullptr, nullptr), ERROR_SUCCESS) << label;
    }
  }
}

TEST_F(RegValuesTest, AnsiWritesStoreStringsAsUtf16) {
  // The closing NUL is the caller's business: it is converted when given and not added when left
  // out. In the multi string, five bytes become five units, 0x80 turning into U+20AC.
  struct Row {
    const char* name;
    DWORD type;
    Bytes given;
    Bytes stored;
  } rows[] = {
      {"sz with NUL", REG_SZ, {'a', 0xE9, 0}, Utf16Bytes(u"a\u00E9")},
      {"sz without NUL", REG_SZ, {'a', 'b'}, Utf16Bytes(u"ab", false)},
      {"expand sz", REG_EXPAND_SZ, {'%', 'x', '%', 0}, Utf16Bytes(u"%x%")},
      {"multi sz", REG_MULTI_SZ, {'a', 0, 0x80, 0, 0}, Utf16Bytes(std::u16string_view(u"a\0\u20AC\0", 4))},
      {"binary untouched", REG_BINARY, {0xE9, 0, 1}, {0xE9, 0, 1}},
      {"empty sz", REG_SZ, {}, {}},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(RegSetValueExA(key_, "v", 0, row.type, row.given.data(), static_cast<DWORD>(row.given.size())),
              ERROR_SUCCESS)
        << row.name;
    Bytes got(64);
    DWORD type = 0, size = 64;
    // Written as "v" and read as "V": value names ignore case.
    ASSERT_EQ(RegQueryValueExW(key_, u"V", nullptr, &type, got.data(), &size), ERROR_SUCCESS) << row.name;
    got.resize(size);
    EXPECT_EQ(type, row.type) << row.name;
    EXPECT_EQ(got, row.stored) << row.name;
  }
}

TEST_F(RegValuesTest, MissingValuesAndBadArguments) {
  DWORD size = 4;
  BYTE data[4];
  EXPECT_EQ(RegQueryValueExW(key_, u"absent", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  // A null name means the default value, which is not set here. This form reports it as missing,
  // whereas RegQueryValueW answers an empty string.
  EXPECT_EQ(RegQueryValueExW(key_, nullptr, nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  // Null data is an error only when the length is not zero; the next call stores an empty value.
  EXPECT_EQ(RegSetValueExW(key_, u"v", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  EXPECT_EQ(RegSetValueExW(key_, u"v", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key_, u"V"), ERROR_SUCCESS);
  // The wide call above deleted "V", so the ANSI form no longer finds "v".
  EXPECT_EQ(RegDeleteValueA(key_, "v"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegValuesTest, EmptyNameIsTheDefaultValue) {
  auto text = Utf16Bytes(u"dflt");
  ASSERT_EQ(RegSetValueExW(key_, nullptr, 0, REG_SZ, text.data(), static_cast<DWORD>(text.size())), ERROR_SUCCESS);
  WCHAR buffer[16];
  LONG size = sizeof buffer;
  ASSERT_EQ(RegQueryValueW(key_, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  // The size is in bytes and includes the NUL: (4 + 1) * 2. The ANSI form below needs 5.
  EXPECT_EQ(size, 10);
  DWORD dsize = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "", nullptr, nullptr, nullptr, &dsize), ERROR_SUCCESS);
  EXPECT_EQ(dsize, 5u);
}

TEST_F(RegValuesTest, OldDefaultValueForms) {
  // The missing key Sub is created on the way. The length 99 is not used: the size read back is
  // 10, the four letters and their NUL.
  ASSERT_EQ(RegSetValueW(key_, u"Sub\\Deeper", REG_SZ, u"caf\u00E9", 99), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueW(key_, u"Sub", REG_DWORD, u"x", 0), ERROR_INVALID_PARAMETER);
  LONG size = 0;
  ASSERT_EQ(RegQueryValueW(key_, u"sub\\deeper", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10);
  char narrow[8];
  // One byte less than "caf\xE9" and its NUL need. The failed call puts 5 into size, and the
  // second call passes that on unchanged.
  size = 4;
  EXPECT_EQ(RegQueryValueA(key_, "Sub\\Deeper", narrow, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5);
  ASSERT_EQ(RegQueryValueA(key_, "Sub\\Deeper", narrow, &size), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "caf\xE9");
  // A key without a default value reads as an empty string; a missing key fails.
  WCHAR wide[4] = {u'x', u'x', 0, 0};
  size = sizeof wide;
  ASSERT_EQ(RegQueryValueW(key_, u"Sub", wide, &size), ERROR_SUCCESS);
  // Just the NUL, which must overwrite the first u'x'.
  EXPECT_EQ(size, 2);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(RegQueryValueW(key_, u"Nowhere", wide, &size), ERROR_FILE_NOT_FOUND);
  // A null subkey means key_ itself. The length 0 is not used either: "top" is stored as 8 bytes
  // with its NUL.
  ASSERT_EQ(RegSetValueA(key_, nullptr, REG_SZ, "top", 0), ERROR_SUCCESS);
  DWORD type = 0, dsize = 0;
  EXPECT_EQ(RegQueryValueExW(key_, u"", nullptr, &type, nullptr, &dsize), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(dsize, 8u);
}

TEST_F(RegValuesTest, EnumerationFollowsCreationOrderAndSizeProtocol) {
  DWORD one = 1;
  auto text = Utf16Bytes(u"abc");
  RegSetValueExW(key_, u"Second", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  RegSetValueExW(key_, u"First", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
  RegSetValueExW(key_, u"SECOND", 0, REG_BINARY, text.data(), 2);  // replaced in its place
  WCHAR name[16];
  // On input the name length counts room for the NUL, on output it does not: 16 goes in and 6
  // comes back for "Second".
  DWORD nameLength = 16, type = 0, size = 0;
  ASSERT_EQ(RegEnumValueW(key_, 0, name, &nameLength, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // The replacement kept the first spelling of the name and took only the new type and data.
  EXPECT_EQ(std::u16string(name), u"Second");
  EXPECT_EQ(nameLength, 6u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 2u);

  BYTE data[8];
  nameLength = 16;
  size = 4;
  EXPECT_EQ(RegEnumValueW(key_, 1, name, &nameLength, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  nameLength = 5;  // "First" needs 6
  // The data fits now, so the error can only come from the name.
  size = 8;
  EXPECT_EQ(RegEnumValueW(key_, 1, name, &nameLength, nullptr, &type, data, &size), ERROR_MORE_DATA);
  nameLength = 6;
  ASSERT_EQ(RegEnumValueW(key_, 1, name, &nameLength, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(Bytes(data, data + size), text);
  // Two values exist, at 0 and 1; "SECOND" did not add a third.
  EXPECT_EQ(RegEnumValueW(key_, 2, name, &nameLength, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  char narrow[16];
  nameLength = 16;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(key_, 1, narrow, &nameLength, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "First");
  // Both name and data are converted, so the 8 stored bytes of "abc" and its NUL come back as 4.
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "abc");
}

}  // namespace
