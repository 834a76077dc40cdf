// Tests of the shared drawing helpers: the integer sine, the miniature-page
// metrics, the parts of packed DIBs written by hand, the paper icon of form
// names and the far-east test.
#include <vector>

#include "psui/pages/drawutil.h"
#include "sheettest.h"

namespace {

// Checks the drawing helpers against literal results, without drawing anything. Angles are whole
// degrees and sines are scaled by 10000, so 30 degrees gives 5000. The DIB tests write header
// bytes into a vector and compare the returned pointers with offsets into that same vector. The
// icon and far-east tests run on the SheetTest fixture, and the last one steers IsFarEast through
// the iCountry registry value.
TEST(DrawHelpers, IntegerSine) {
  const int rows[][2] = {{0, 0},  {90, 10000}, {180, 0},    {270, -10000}, {360, 0},
                         {30, 5000}, {-30, -5000}, {-210, 5000}, {45, 7071},  {-90, -10000}};
  for (const auto& row : rows) EXPECT_EQ(RSin(row[0]), row[1]) << row[0];
  EXPECT_EQ(RCos(0), 10000);
  EXPECT_EQ(RCos(270), 0);
  // Odd symmetry over two full turns each way: RSin(45) is 7071, so RSin(-45) must be -7071.
  // Rounding always downwards would give -7072 and fail here.
  for (int a = -720; a <= 720; ++a) EXPECT_EQ(RSin(-a), -RSin(a)) << a;
}

TEST(DrawHelpers, PageMetrics) {
  int margin = 0, indent = 0, pitch = 0;
  GetPageInfo(2, 2, 40, 40, &margin, &indent, &pitch);
  EXPECT_EQ(margin, 5);
  EXPECT_EQ(indent, 10);
  EXPECT_EQ(pitch, 3);
  // Scaled down in proportion from the 40 x 40 case, margin and indent would be 1.5 and 3. The
  // expected 3 and 5 show that small pages do not simply shrink.
  GetPageInfo(2, 2, 12, 12, &margin, &indent, &pitch);
  EXPECT_EQ(margin, 3);
  EXPECT_EQ(indent, 5);
  EXPECT_EQ(pitch, 2);
  GetPageInfo(2, 1, 200, 26, &margin, &indent, &pitch);  // width decides the pitch
  EXPECT_EQ(pitch, 2);
}

TEST(DrawHelpers, DibParts) {
  // A 24-bit info header of 40 bytes, 3 x 2 pixels, biClrUsed 0.
  std::vector<BYTE> info(40 + 24, 0);
  // The fields are little-endian: header size at 0, width at 4, height at 8, planes at 12 and bit
  // count at 14. Writing the low byte is enough because the vector starts zeroed. The 24 bytes
  // behind the header are two rows of 9 bytes, each padded to 12.
  info[0] = 40;
  info[4] = 3;
  info[8] = 2;
  info[12] = 1;
  info[14] = 24;
  EXPECT_EQ(GetDibWidth(info.data()), 3);
  EXPECT_EQ(GetDibHeight(info.data()), 2);
  EXPECT_EQ(GetDibNumColors(info.data()), 0u);
  // A 24-bit image without colours in use has no table, so its pixels follow the header directly.
  EXPECT_EQ(GetDibBitsAddr(info.data()), info.data() + 40);
  // 8 bits with 5 colours used.
  info[14] = 8;
  info[32] = 5;
  EXPECT_EQ(GetDibNumColors(info.data()), 5u);
  // Five table entries of 4 bytes each put the pixels 20 bytes behind the header.
  EXPECT_EQ(GetDibBitsAddr(info.data()), info.data() + 40 + 20);
  // Zero colours used means a full table for the depth, 1 << 8 = 256 entries. Only the count is
  // asked for, since such a table would not fit in this 64-byte buffer.
  info[32] = 0;
  EXPECT_EQ(GetDibNumColors(info.data()), 256u);
  // A core header of 12 bytes, 4 bits: 16 entries of 3 bytes.
  std::vector<BYTE> core(12 + 48, 0);
  // The size in the first field tells the two header kinds apart. Here width and height are 16-bit
  // values at 4 and 6, and the bit count is at 10.
  core[0] = 12;
  core[4] = 7;
  core[6] = 9;
  core[8] = 1;
  core[10] = 4;
  EXPECT_EQ(GetDibWidth(core.data()), 7);
  EXPECT_EQ(GetDibHeight(core.data()), 9);
  EXPECT_EQ(GetDibNumColors(core.data()), 16u);
  EXPECT_EQ(GetDibColorTable(core.data()), core.data() + 12);
  EXPECT_EQ(GetDibBitsAddr(core.data()), core.data() + 12 + 48);
}

class IconTest : public SheetTest {};

TEST_F(IconTest, EnvelopeWordsGiveTheEnvelopeIcon) {
  struct Row {
    const char16_t* name;
    WORD icon;
  };
  // The word is matched whole, in either case and at any place in the name: "Com-10 Env" counts,
  // but "Enviro" does not although it starts with the same letters. Blank and empty names get the
  // ordinary icon.
  const Row rows[] = {{u"Env #10", 64010},     {u"ENVELOPE C5", 64010}, {u"Com-10 Env", 64010},
                      {u"Envelopes", 64010},   {u"Enviro", 64054},      {u"Letter", 64054},
                      {u"   ", 64054},         {u"", 64054}};
  for (const Row& row : rows) EXPECT_EQ(GetFormIconID(row.name), row.icon) << Narrow(row.name);
}

TEST_F(IconTest, FarEastCountries) {
  EXPECT_FALSE(IsFarEast());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  struct Row {
    const char16_t* country;
    BOOL farEast;
  };
  const Row rows[] = {{u"886", TRUE}, {u"81", TRUE}, {u"852", TRUE}, {u"1", FALSE}, {u"49", FALSE}};
  // The answer has to change from TRUE to FALSE within the loop, so IsFarEast must read the
  // registry on each call; a remembered answer would fail at country 1.
  for (const Row& row : rows) {
    const std::u16string text(row.country);
    // The size is in bytes and includes the terminator: "886" is stored as (3 + 1) * 2 = 8 bytes.
    RegSetValueExW(key, u"iCountry", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    EXPECT_EQ(IsFarEast(), row.farEast) << Narrow(row.country);
  }
  RegCloseKey(key);
}

}  // namespace
