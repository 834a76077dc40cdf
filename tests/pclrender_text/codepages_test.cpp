// The code-page tables in VJKEW2DD's resources (type 273, generated through
// iconv at build time): six tables of 256 16-bit values, with codes 0-30
// 0xFFFF, 31 0x001F, undefined codes 0 and 0x9D of 1257 U+02C9, checked at
// codes whose values the published Windows tables give; and the
// symbol-set table that names them.
#include <gtest/gtest.h>

#include <cstring>

#include "pclrender/text/fontquery.h"
#include "tvrtest.h"
#include "win/ddi_eng.h"
#include "win/module.h"

namespace {

// Registers the linked-in resource table as a module, so that the tests find the tables through
// EngFindResource by id and type.
class CodePages : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DD.DLL", _tvr_resources,
                                 _tvr_resource_count);
  }
  // The reverse of SetUp: the module goes before the platform it was registered with.
  void TearDown() override {
    PlatUnregisterModule(module_);
    PlatTest::TearDown();
  }
  // The pointer leads into the resource data and is not to be freed; the size comes back through
  // the second argument.
  const BYTE* Table(int id, ULONG* size) {
    return static_cast<const BYTE*>(EngFindResource(module_, id, 273, size));
  }
  HMODULE module_ = nullptr;
};

TEST_F(CodePages, SixTablesOf512Bytes) {
  for (int id = 1; id <= 6; ++id) {
    ULONG size = 0;
    EXPECT_NE(Table(id, &size), nullptr) << id;
    EXPECT_EQ(size, 512u) << id;
  }
  // The ids 7 to 10 do occur in the symbol-set table, for 18H, 18T, 18C and 19K, but no table of
  // type 273 belongs to them.
  for (int id : {0, 7, 8, 9, 10}) {
    ULONG size = 0;
    EXPECT_EQ(Table(id, &size), nullptr) << id;
  }
}

TEST_F(CodePages, ValuesOfThePublishedTables) {
  struct Row {
    const char* name;
    int id;
    // The code indexes the table and the value is the 16-bit entry expected there. An undefined
    // code reads 0, which differs from the 0xFFFF of codes 0 to 30.
    unsigned code, value;
  } rows[] = {
      {"1252 NUL", 1, 0x00, 0xFFFF},
      {"1252 30", 1, 30, 0xFFFF},
      {"1252 31", 1, 31, 0x001F},
      {"1252 space", 1, 0x20, 0x0020},
      {"1252 A", 1, 0x41, 0x0041},
      {"1252 euro", 1, 0x80, 0x20AC},
      {"1252 undefined 0x81", 1, 0x81, 0},
      {"1252 undefined 0x9D", 1, 0x9D, 0},
      {"1252 Y diaeresis", 1, 0x9F, 0x0178},
      {"1252 y diaeresis", 1, 0xFF, 0x00FF},
      {"1250 S caron", 2, 0x8A, 0x0160},
      {"1250 A ogonek", 2, 0xA5, 0x0104},
      {"1250 undefined 0x81", 2, 0x81, 0},
      {"1250 31", 2, 31, 0x001F},
      {"1251 capital A", 3, 0xC0, 0x0410},
      {"1251 ya", 3, 0xFF, 0x044F},
      {"1251 euro", 3, 0x88, 0x20AC},
      {"1251 undefined 0x98", 3, 0x98, 0},
      {"1254 G breve", 4, 0xD0, 0x011E},
      {"1254 dotless i", 4, 0xFD, 0x0131},
      {"1254 undefined 0x8E", 4, 0x8E, 0},
      {"1257 0x9D", 5, 0x9D, 0x02C9},
      {"1257 a ogonek", 5, 0xE0, 0x0105},
      {"1257 undefined 0xA1", 5, 0xA1, 0},
      {"1257 undefined 0x83", 5, 0x83, 0},
      {"1253 Alpha", 6, 0xC1, 0x0391},
      {"1253 dialytika tonos", 6, 0xA1, 0x0385},
      {"1253 undefined 0xAA", 6, 0xAA, 0},
      {"1253 undefined 0xFF", 6, 0xFF, 0},
      {"1253 0", 6, 0x00, 0xFFFF},
  };
  for (const Row& row : rows) {
    ULONG size = 0;
    const BYTE* t = Table(row.id, &size);
    ASSERT_NE(t, nullptr) << row.name;
    // With 512 bytes confirmed, the highest code, 0xFF, reads bytes 510 and 511 and stays inside
    // the table.
    ASSERT_EQ(size, 512u);
    // Entries are stored low byte first: code 0x80 of table 1 is at bytes 256 and 257, where 0xAC
    // and 0x20 make 0x20AC.
    EXPECT_EQ(static_cast<unsigned>(t[2 * row.code] | t[2 * row.code + 1] << 8), row.value) << row.name;
  }
}

TEST_F(CodePages, SymbolSetTableNamesTheTables) {
  struct Row {
    const char* name;
    // The id is the resource id used by Table(): 1 to 6 run in the same order as the tables
    // checked above.
    unsigned charSet, pclValue, id;
    DWORD mask1;
    const char* tag;
  } rows[] = {
      {"19U", 0, 629, 1, 0x1, "W1"},         {"9E", 238, 293, 2, 0x2, "WE"},   {"9R", 204, 306, 3, 0x4, "WR"},
      {"5T", 162, 180, 4, 0x10, "WT"},       {"19L", 186, 620, 5, 0x80, "WL"}, {"9G", 161, 295, 6, 0x8, "WG"},
      {"18H", 130, 584, 7, 0x200000, ""},    {"18T", 136, 596, 8, 0x100000, ""}, {"18C", 134, 579, 9, 0x40000, ""},
      {"19K", 128, 619, 10, 0x20000, ""},
  };
  // Ten entries of 48 bytes. The loop below steps through the table by that size.
  static_assert(sizeof SymbolSetTable == 480);
  // The entries are read as bytes at fixed offsets, so the test pins the layout as well as the
  // values; moving a field in the structure fails it.
  const BYTE* table = reinterpret_cast<const BYTE*>(SymbolSetTable);
  for (int i = 0; i < 10; ++i) {
    const Row& row = rows[i];
    const BYTE* e = table + 48 * i;
    EXPECT_STREQ(reinterpret_cast<const char*>(e), row.name);
    EXPECT_EQ(e[16], row.charSet) << row.name;
    EXPECT_EQ(e[17], 0) << row.name;
    EXPECT_EQ(static_cast<unsigned>(e[18] | e[19] << 8), row.pclValue) << row.name;
    EXPECT_EQ(static_cast<unsigned>(e[20] | e[21] << 8), row.id) << row.name;
    DWORD mask1 = 0, mask2 = 0;
    // Copying avoids reading a DWORD through a byte pointer.
    std::memcpy(&mask1, e + 24, 4);
    std::memcpy(&mask2, e + 28, 4);
    EXPECT_EQ(mask1, row.mask1) << row.name;
    EXPECT_EQ(mask2, 0u) << row.name;
    EXPECT_STREQ(reinterpret_cast<const char*>(e + 32), row.tag) << row.name;
    // The PCL value is the name's number x 32 + its letter - 64.
    const size_t n = std::strlen(row.name);
    // The last character is the letter and the rest is the number. For 19U this is 19 x 32 + 85 -
    // 64 = 629, and for 18H it is 576 + 72 - 64 = 584.
    EXPECT_EQ(std::stoul(std::string(row.name, n - 1)) * 32 + static_cast<unsigned>(row.name[n - 1]) - 64,
              row.pclValue)
        << row.name;
  }
}

}  // namespace
