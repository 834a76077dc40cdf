// The text-stamp items: item 288 written from a printer's stamps and read
// into another printer's empty list, element by element; the bytes of one
// element worked out by hand; the conversions of size, angle, style and the
// font switches; and the two stamp selections of item 289.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/lists/lists.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

using DvCfgStampsTest = DcdTest;

// A 60-byte LOGFONTA as the stamp store keeps it.
struct StampFont {
  // The member order matters, because the tests fill this struct by position. {-240, 2700, 700, 0,
  // 1, 0, 0, 0x22, "F"} is height, escapement, weight, italic off, underline on, strike-out off,
  // character set 0, pitch with family, and face; members left out keep the defaults given here.
  LONG height = -240, escapement = 0, weight = 400;
  BYTE italic = 0, underline = 0, strikeOut = 0, charSet = 0, pitchAndFamily = 0;
  const char* face = "Arial";
  // Lays the fields out at their LOGFONTA offsets in a zeroed buffer. The bytes that are not set,
  // the width at 4 and the three at 24 to 26, stay zero, so a round trip can be compared over all
  // 60 bytes.
  Bytes Bytes60() const {
    Bytes font(60, 0);
    Put32Le(font.data() + 0, static_cast<DWORD>(height));
    Put32Le(font.data() + 8, static_cast<DWORD>(escapement));
    // The orientation at offset 12 takes the escapement too. Reading an angle sets both fields, so
    // a font with only one of them set would not come back equal.
    Put32Le(font.data() + 12, static_cast<DWORD>(escapement));
    Put32Le(font.data() + 16, static_cast<DWORD>(weight));
    font[20] = italic;
    font[21] = underline;
    font[22] = strikeOut;
    font[23] = charSet;
    font[27] = pitchAndFamily;
    // The terminator is not copied; the zero fill supplies it. The face field is the 32 bytes from
    // 28 to 59, so a face may have at most 31 characters, and nothing here checks that.
    std::memcpy(font.data() + 28, face, std::strlen(face));
    return font;
  }
};

// Filled by position as well. Stamp{"S", "X", font} leaves the colour and all four values at zero.
struct Stamp {
  std::string name, text;
  StampFont font{};
  DWORD colour = 0;
  WORD values[4] = {};
};

// What the stamp store returns for one name. GetWatermark writes straight into text, font and
// values, so the font buffer is given its 60 bytes before the call.
struct StoredStamp {
  bool found = false;
  WORD id = 0;
  char text[64] = {};
  Bytes font = Bytes(60, 0);
  DWORD colour = 0;
  WORD values[4] = {};
};

// Makes two lookups by name: one for the id, then one for the record, with 0 passed as the id.
// Callers check found before they trust the other members.
StoredStamp Read(const std::string& printer, const std::string& name) {
  StoredStamp s;
  s.id = GetWatermarkIdByName(printer.c_str(), name.c_str());
  s.found = GetWatermark(printer.c_str(), 0, name.c_str(), s.text, s.font.data(), &s.colour, s.values) != FALSE;
  return s;
}

// Returns the id of the stored record, or 0 on failure. With an explicit id the tests expect that
// same id back; with 0 they only require that some id was given.
WORD Add(const std::string& printer, const Stamp& stamp, WORD id = 0) {
  const Bytes font = stamp.font.Bytes60();
  return AddWatermarkRecord(printer.c_str(), id, stamp.name.c_str(), stamp.text.c_str(), font.data(), stamp.colour,
                            stamp.values);
}

// The path is stamp store, block, second stamp store: Add fills the first printer, Write makes the
// block from it, and Apply puts the stamps under the second printer. Install changes printerName_,
// so the same member names the source before the second Install and the target after it.
TEST_F(DvCfgStampsTest, EveryStampTravelsToAnEmptyList) {
  std::vector<Stamp> stamps(4);
  stamps[0] = {"Draft", "DRAFT", {}, 0x0000FF, {1, 0, 0, 0}};
  // 65535 - 40 is 65495, which is -41 as a signed 16-bit value. It checks that a negative second
  // value survives being widened in the block and narrowed again.
  stamps[1] = {"Secret", "TOP SECRET", {}, 0x123456, {7, 65535 - 40, 300, 1}};
  // The height is a multiple of 20 because the block holds a size: -480 goes out as 24 and comes
  // back as -480, while a height of -250 would come back as -240. Italic is 255 for a like reason:
  // it is written as 1 and read back as 255.
  stamps[1].font = {-480, 450, 700, 255, 1, 1, 238, 0x22, "Courier New"};
  stamps[2] = {"Tilted", "Copy", {}, 0xFFFFFF, {65535, 12, 0, 0}};
  // An escapement of 2700 crosses the block as -90 degrees and must return as 2700. The byte 0x51
  // is split in two, pitch 1 and family 0x50, and joined again on reading.
  stamps[2].font = {-200, 2700, 300, 0, 0, 1, 204, 0x51, "Times"};
  stamps[3] = {"Greek", "Alpha", {}, 0, {0, 0, 0xFFFF, 1}};
  // These are edge values: 20 is the smallest height that still gives a size of 1, and 999 is the
  // largest weight that reading accepts, since 1000 is ignored.
  stamps[3].font = {-20, 3590, 999, 255, 1, 0, 161, 0x10, ""};
  ASSERT_NE(Install(u"Tvr Stamps From", kModels[0]), nullptr);
  for (const Stamp& s : stamps) ASSERT_NE(Add(printerName_, s), 0) << s.name;
  short result = 0;
  const Bytes block = Write(Defaults(kModels[0]), kDvScopeTextStamps, &result);
  ASSERT_EQ(result, 1);
  // The stamp scope writes item 288 and no other setting, so the block can be applied without
  // touching the rest of the DEVMODE.
  ASSERT_EQ(ChildIds(Decode(block)), std::vector<DWORD>{288});

  ASSERT_NE(Install(u"Tvr Stamps To", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  EXPECT_EQ(Apply(block, &dm, kDvScopeTextStamps), 1);
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  // EnumWatermarks returns the count and hands over two allocated lists, which the caller must
  // release with FreeListBlock. An equal count shows that no stamp was lost or added.
  EXPECT_EQ(EnumWatermarks(printerName_.c_str(), &ids, &names), stamps.size());
  FreeListBlock(ids);
  FreeListBlock(names);
  for (const Stamp& s : stamps) {
    const StoredStamp got = Read(printerName_, s.name);
    ASSERT_TRUE(got.found) << s.name;
    EXPECT_STREQ(got.text, s.text.c_str()) << s.name;
    EXPECT_EQ(got.font, s.font.Bytes60()) << s.name;
    EXPECT_EQ(got.colour, s.colour) << s.name;
    // The message numbers the values 6 to 9, as the byte table of the next test does.
    for (int v = 0; v < 4; ++v) EXPECT_EQ(got.values[v], s.values[v]) << s.name << " value " << v + 6;
  }
}

// The element of a stamp, byte by byte: a string child {id {1 {1 text}
// {2 code 0}}} is 8 + 8 + (8 + length) + 12 bytes, a number child 12.
TEST_F(DvCfgStampsTest, OneElementAgainstHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Stamp Bytes", kModels[0]), nullptr);
  // The colour has a top byte of 01 so that its loss can be seen, and 0xFFFD is -3 as a signed
  // 16-bit value.
  Stamp s{"N", "T", {}, 0x01112233, {5, 0xFFFD, 0, 1}};
  s.font = {-240, 2700, 700, 0, 1, 0, 0, 0x22, "F"};
  ASSERT_NE(Add(printerName_, s), 0);
  // The sizes add up from the inside. A one-letter string child is 8 + 8 + 9 + 12 = 37 (0x25)
  // bytes, so three strings and sixteen numbers give 8 + 111 + 192 = 311 for the element, 319 for
  // the item and 327 for the root. The style, child 5, comes last and not in numeric order; a
  // change in the order of writing fails the comparison.
  const Bytes expected = Hex(
      "01 00 00 00 47 01 00 00"   // root, 327 bytes
      " 20 01 00 00 3F 01 00 00"  // item 288, 319
      " 00 00 01 00 37 01 00 00"  // element, 311
      " 01 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 4E"
      " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 1 name "N"
      " 02 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 54"
      " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 2 text "T"
      " 03 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 46"
      " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 3 face "F"
      " 04 00 00 00 0C 00 00 00 0C 00 00 00"  // 4 size 12
      " 06 00 00 00 0C 00 00 00 01 00 00 00"  // 6 character set 0 -> 1
      " 07 00 00 00 0C 00 00 00 A6 FF FF FF"  // 7 angle -90
      " 08 00 00 00 0C 00 00 00 33 22 11 00"  // 8 colour without its top byte
      " 09 00 00 00 0C 00 00 00 05 00 00 00"  // 9 value 6
      " 0A 00 00 00 0C 00 00 00 02 00 00 00"  // 10 value 7 or 8 set
      " 0B 00 00 00 0C 00 00 00 FD FF FF FF"  // 11 value 7, -3
      " 0C 00 00 00 0C 00 00 00 00 00 00 00"  // 12 value 8
      " 0D 00 00 00 0C 00 00 00 04 00 00 00"  // 13 value 9 set
      " 0E 00 00 00 0C 00 00 00 02 00 00 00"  // 14 no strike-out
      " 0F 00 00 00 0C 00 00 00 01 00 00 00"  // 15 underline
      " 11 00 00 00 0C 00 00 00 02 00 00 00"  // 17 not italic
      " 12 00 00 00 0C 00 00 00 BC 02 00 00"  // 18 weight 700
      " 13 00 00 00 0C 00 00 00 01 01 00 00"  // 19 pitch 2 -> 257
      " 14 00 00 00 0C 00 00 00 01 01 00 00"  // 20 family 0x20 -> 257
      " 05 00 00 00 0C 00 00 00 03 00 00 00"  // 5 style bold
  );
  EXPECT_EQ(Write(Defaults(kModels[0]), kDvScopeTextStamps), expected);

  // The same bytes read into an empty list give the stamp back (the colour
  // without its top byte).
  ASSERT_NE(Install(u"Tvr Stamp Bytes 2", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  // Using the hand-made bytes and not the output of Write keeps the reading check independent of
  // the writer.
  EXPECT_EQ(Apply(expected, &dm, kDvScopeTextStamps), 1);
  const StoredStamp got = Read(printerName_, "N");
  ASSERT_TRUE(got.found);
  EXPECT_EQ(got.font, s.font.Bytes60());
  EXPECT_EQ(got.colour, 0x112233u);
  // Child 11 holds FFFFFFFD, and the 16-bit value keeps its low half, 0xFFFD.
  EXPECT_EQ(got.values[1], 0xFFFD);
  EXPECT_EQ(got.values[3], 1);
}

// Each row stores one stamp, writes the block and looks at a single child of the element. Size is
// the height without its sign divided by 20 and cut off, so 250 gives 12. Angles are tenths of a
// degree cut to whole degrees and brought above -180 and up to 180: -2700 is -270, which becomes
// 90. Style is 1, plus 1 for italic, plus 2 for a weight that counts as bold, and 500 already does
// while 499 does not.
TEST_F(DvCfgStampsTest, WrittenConversions) {
  struct Row {
    const char* name;
    StampFont font;
    DWORD child;
    LONG value;  // 0x7FFFFFFF: the child is absent
  } rows[] = {
      {"height -240 is size 12", {-240}, 4, 12},
      {"a positive height counts as its size", {250}, 4, 12},
      {"escapement 2700 is -90", {-240, 2700}, 7, -90},
      {"escapement 1800 is 180", {-240, 1800}, 7, 180},
      {"escapement -1800 is 180", {-240, -1800}, 7, 180},
      {"escapement 1805 truncates to 180", {-240, 1805}, 7, 180},
      {"escapement -2700 is 90", {-240, -2700}, 7, 90},
      {"escapement 3600 is 0", {-240, 3600}, 7, 0},
      {"weight 700 upright is style 3", {-240, 0, 700}, 5, 3},
      {"weight 499 italic is style 2", {-240, 0, 499, 1}, 5, 2},
      {"weight 500 italic is style 4", {-240, 0, 500, 1}, 5, 4},
      {"weight 400 upright is style 1", {-240, 0, 400}, 5, 1},
      {"weight travels as it is", {-240, 0, 650}, 18, 650},
      {"character set 186 is 6", {-240, 0, 400, 0, 0, 0, 186}, 6, 6},
      {"character set 128 is left out", {-240, 0, 400, 0, 0, 0, 128}, 6, 0x7FFFFFFF},
      {"pitch 1 is 256", {-240, 0, 400, 0, 0, 0, 0, 0x01}, 19, 256},
      {"pitch 0 is left out", {-240, 0, 400, 0, 0, 0, 0, 0x00}, 19, 0x7FFFFFFF},
      {"family 0x50 is 260", {-240, 0, 400, 0, 0, 0, 0, 0x50}, 20, 260},
      {"family 0x60 is left out", {-240, 0, 400, 0, 0, 0, 0, 0x60}, 20, 0x7FFFFFFF},
      {"strike-out is 1", {-240, 0, 400, 0, 0, 1}, 14, 1},
      {"italic 255 is 1", {-240, 0, 400, 255}, 17, 1},
  };
  int n = 0;
  for (const Row& row : rows) {
    // A new printer for each row, with the suffix A, B, C and so on, keeps the stamp of an earlier
    // row out of the list. The 0x10000 lookup below therefore finds the row's own element.
    ASSERT_NE(Install((u"Tvr Stamp Row " + std::u16string(1, char16_t(u'A' + n++))).c_str(), kModels[0]), nullptr);
    ASSERT_NE(Add(printerName_, Stamp{"S", "X", row.font}), 0) << row.name;
    const TreeNode root = Decode(Write(Defaults(kModels[0]), kDvScopeTextStamps));
    const TreeNode* item = Child(root, 288);
    ASSERT_NE(item, nullptr) << row.name;
    const TreeNode* element = Child(*item, 0x10000);
    ASSERT_NE(element, nullptr) << row.name;
    const TreeNode* child = Child(*element, row.child);
    // The marker must be tested before the assertion that the child exists. A code with no
    // counterpart is left out of the element, not written as zero.
    if (row.value == 0x7FFFFFFF) {
      EXPECT_EQ(child, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(child, nullptr) << row.name;
    ASSERT_EQ(child->data.size(), 4u) << row.name;
    // The cast to LONG makes the comparison signed, so FFFFFFA6 matches -90.
    EXPECT_EQ(static_cast<LONG>(Get32Le(child->data.data())), row.value) << row.name;
  }
}

// Builds an element with a name and a text, the two children without which no stamp is stored. The
// extra children keep the order given, because some rows test the effect of that order.
TreeNode StampElement(std::vector<TreeNode> extra) {
  std::vector<TreeNode> children = {PclString(1, "Read"), PclString(2, "Text")};
  children.insert(children.end(), extra.begin(), extra.end());
  return Node(0x10000, children);
}

// Each row applies one element and checks one field of the stored font. An explicit weight or
// italic child beats the style whether it comes before or after it, and the style decides only
// where no valid one was given. Angles are brought into 0 to 359 and multiplied by ten, so 450 is
// 90 and then 900. Pitch and family share byte 27: family 258 gives 0x30 and pitch 257 gives 2,
// together 0x32.
TEST_F(DvCfgStampsTest, ReadConversions) {
  struct Row {
    const char* name;
    std::vector<TreeNode> children;
    // The offsets are those used in Bytes60: 8 escapement, 12 orientation, 16 weight, 20 italic,
    // 21 underline, 22 strike-out, 23 character set, 27 pitch and family.
    size_t offset;  // in the LOGFONTA
    size_t width;   // 4 or 1
    LONG expected;
  } rows[] = {
      {"size 12 is height -240", {Num(4, 12)}, 0, 4, -240},
      {"a negative size is the height itself", {Num(4, 0xFFFFFF10)}, 0, 4, -240},
      {"only the low 16 bits of the size count", {Num(4, 0x0001000C)}, 0, 4, -240},
      {"angle -90 is 2700", {Num(7, DWORD(-90))}, 8, 4, 2700},
      {"angle -90 sets the orientation too", {Num(7, DWORD(-90))}, 12, 4, 2700},
      {"angle 450 is 900", {Num(7, 450)}, 8, 4, 900},
      {"style 4 alone is weight 700", {Num(5, 4)}, 16, 4, 700},
      {"style 4 alone is italic", {Num(5, 4)}, 20, 1, 255},
      {"style 2 alone is weight 400", {Num(5, 2)}, 16, 4, 400},
      {"weight before the style wins", {Num(18, 300), Num(5, 4)}, 16, 4, 300},
      {"weight after the style wins", {Num(5, 3), Num(18, 600)}, 16, 4, 600},
      {"italic off before the style wins", {Num(17, 2), Num(5, 4)}, 20, 1, 0},
      {"a weight of 1000 is ignored and the style decides", {Num(18, 1000), Num(5, 3)}, 16, 4, 700},
      {"character set 3 is 204", {Num(6, 3)}, 23, 1, 204},
      {"character set 7 is ignored", {Num(6, 7)}, 23, 1, 0},
      {"pitch 257 keeps the family", {Num(20, 258), Num(19, 257)}, 27, 1, 0x32},
      {"only the first family counts", {Num(20, 256), Num(20, 260)}, 27, 1, 0x10},
      {"underline 2 is off", {Num(15, 2)}, 21, 1, 0},
      {"strike-out 1 is on", {Num(14, 1)}, 22, 1, 1},
  };
  int n = 0;
  for (const Row& row : rows) {
    ASSERT_NE(Install((u"Tvr Stamp Read " + std::u16string(1, char16_t(u'A' + n++))).c_str(), kModels[0]), nullptr);
    PCLDEVMODE dm = Defaults(kModels[0]);
    ASSERT_EQ(Apply(Block({Node(288, {StampElement(row.children)})}), &dm, kDvScopeTextStamps), 1) << row.name;
    const StoredStamp got = Read(printerName_, "Read");
    ASSERT_TRUE(got.found) << row.name;
    // A one-byte field is widened without sign, so italic on compares as 255 and not as -1.
    const LONG value = row.width == 4 ? static_cast<LONG>(Get32Le(got.font.data() + row.offset))
                                      : got.font[row.offset];
    EXPECT_EQ(value, row.expected) << row.name;
  }
}

TEST_F(DvCfgStampsTest, ElementsThatCannotBeStoredAreLeftOut) {
  ASSERT_NE(Install(u"Tvr Stamp Skips", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  // Name and text are both required, and the high word of an element's id must be 1. 0x20000 is
  // passed over though it has both children, while 0x10005 is accepted, so the low word does not
  // matter.
  const Bytes block = Block({Node(288, {Node(0x10000, {PclString(1, "No text")}),
                                        Node(0x10000, {PclString(2, "No name")}),
                                        Node(0x20000, {PclString(1, "Other tag"), PclString(2, "x")}),
                                        Node(0x10005, {PclString(1, "Kept"), PclString(2, "Yes"), Num(8, 0xFF00FF00)})})});
  // One stored stamp is enough for a result of 1, even though three elements were dropped.
  EXPECT_EQ(Apply(block, &dm, kDvScopeTextStamps), 1);
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  EXPECT_EQ(EnumWatermarks(printerName_.c_str(), &ids, &names), 1);
  EXPECT_STREQ(names, "Kept");
  FreeListBlock(ids);
  FreeListBlock(names);
  // 0xFF00FF00 loses its top byte on reading too, which leaves 0x0000FF00.
  EXPECT_EQ(Read(printerName_, "Kept").colour, 0x0000FF00u);

  PCLDEVMODE other = Defaults(kModels[0]);
  // With no element that can be stored, the item counts as not applied and the result is 0.
  EXPECT_EQ(Apply(Block({Node(288, {Node(0x10000, {PclString(1, "Only")})})}), &other, kDvScopeTextStamps), 0);
}

// Names are matched without regard to case: "DRAFT" in the block replaces the stored "Draft". The
// count stays 2 and the id stays 9, so a DEVMODE that selects stamp 9 goes on selecting it.
TEST_F(DvCfgStampsTest, AStampOfAKnownNameIsReplacedUnderItsId) {
  ASSERT_NE(Install(u"Tvr Stamp Replace", kModels[0]), nullptr);
  ASSERT_EQ(Add(printerName_, Stamp{"First", "1"}, 3), 3);
  ASSERT_EQ(Add(printerName_, Stamp{"Draft", "old text"}, 9), 9);
  PCLDEVMODE dm = Defaults(kModels[0]);
  EXPECT_EQ(Apply(Block({Node(288, {Node(0x10000, {PclString(1, "DRAFT"), PclString(2, "new text")})})}), &dm,
                  kDvScopeTextStamps),
            1);
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  EXPECT_EQ(EnumWatermarks(printerName_.c_str(), &ids, &names), 2);
  FreeListBlock(ids);
  FreeListBlock(names);
  const StoredStamp got = Read(printerName_, "Draft");
  EXPECT_EQ(got.id, 9);
  EXPECT_STREQ(got.text, "new text");
}

TEST_F(DvCfgStampsTest, NoStampsWriteNothing) {
  ASSERT_NE(Install(u"Tvr Stamp None", kModels[0]), nullptr);
  // Starts at 1 so that the 0 expected below can only have been set by Write.
  short result = 1;
  EXPECT_TRUE(Write(Defaults(kModels[0]), kDvScopeTextStamps, &result).empty());
  EXPECT_EQ(result, 0);
}

// The selection element of the first stamp, byte by byte.
TEST_F(DvCfgStampsTest, SelectionAgainstHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Stamp Selection", kModels[0]), nullptr);
  ASSERT_EQ(Add(printerName_, Stamp{"N", "T"}, 5), 5);
  PCLDEVMODE dm = Defaults(kModels[0]);
  // Byte 0 is the pages flag and byte 1 the option, both shared by the two selections; bytes 2 and
  // 3 are the ids of the first and second stamp, and 0 means none. Here the first selection is
  // stamp 5, with pages code 18 for a clear flag and option 26 for a set one.
  dm.watermarkOptions[0] = 0;
  dm.watermarkOptions[1] = 1;
  dm.watermarkOptions[2] = 5;
  dm.watermarkOptions[3] = 0;
  const TreeNode root = Decode(Write(dm, kDvScopeDocument));
  const TreeNode* item = Child(root, 289);
  ASSERT_NE(item, nullptr);
  // Only item 289 is encoded again, since the document scope writes other items as well. The
  // element is 8 + 37 + 12 + 20 = 77 bytes, and the item header makes it 85.
  EXPECT_EQ(EncodeTree(*item), Hex("21 01 00 00 55 00 00 00"   // item 289, 85 bytes
                                   " 00 00 01 00 4D 00 00 00"  // element, 77
                                   " 01 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 4E"
                                   " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 1 name "N"
                                   " 03 00 00 00 0C 00 00 00 1A 00 00 00"  // 3 option 26
                                   " 02 00 00 00 14 00 00 00"              // 2 pages
                                   " 01 00 00 00 0C 00 00 00 12 00 00 00"  // 18: first, pages byte clear
                                   ));
}

// The block stores a stamp's name, not its id, so writing turns ids into names and reading turns
// them back. An id with no stamp, such as 9, has no name and gives no element; if neither slot
// gives one, the item itself is absent.
TEST_F(DvCfgStampsTest, SelectionsWrittenAndRead) {
  ASSERT_NE(Install(u"Tvr Stamp Selections", kModels[0]), nullptr);
  ASSERT_EQ(Add(printerName_, Stamp{"One", "1"}, 4), 4);
  ASSERT_EQ(Add(printerName_, Stamp{"Two", "2"}, 6), 6);
  struct Row {
    const char* name;
    BYTE options[4];
    std::vector<std::string> written;  // names, in order
  } rows[] = {
      {"both selected", {1, 0, 4, 6}, {"One", "Two"}},
      {"only the second", {0, 1, 0, 6}, {"Two"}},
      {"an id without a stamp writes nothing for it", {0, 0, 9, 4}, {"One"}},
      {"none", {1, 1, 0, 0}, {}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[0]);
    std::memcpy(dm.watermarkOptions, row.options, 4);
    const TreeNode root = Decode(Write(dm, kDvScopeDocument));
    const TreeNode* item = Child(root, 289);
    if (row.written.empty()) {
      EXPECT_EQ(item, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(item, nullptr) << row.name;
    ASSERT_EQ(item->children.size(), row.written.size()) << row.name;
    PCLDEVMODE back = Defaults(kModels[0]);
    // 0xEE is not a value that any row uses, so a byte that still holds it was not touched by
    // Apply.
    std::memset(back.watermarkOptions, 0xEE, 4);
    EXPECT_EQ(Apply(Block({*item}), &back, kDvScopeDocument), 1) << row.name;
    // A slot that wrote no element keeps 0xEE, both for id 0 and for the unknown id 9. The second
    // slot needs only a test for zero, because each nonzero id used there, 4 or 6, has a stamp.
    const BYTE expectFirst = row.options[2] == 4 ? 4 : 0xEE, expectSecond = row.options[3] != 0 ? row.options[3] : 0xEE;
    EXPECT_EQ(back.watermarkOptions[2], expectFirst) << row.name;
    EXPECT_EQ(back.watermarkOptions[3], expectSecond) << row.name;
    EXPECT_EQ(back.watermarkOptions[1], row.options[1]) << row.name;
    EXPECT_EQ(back.watermarkOptions[0], row.options[0]) << row.name;
  }
}

// The pages code picks the slots and byte 0: 17 fills both ids and leaves byte 0 alone, 18 and 19
// clear it and fill the first or second id, and 20 sets it and fills the first. The option sets
// byte 1 on its own: 26 gives 1, 27 gives 0, and 99 changes nothing. An unknown name stores id 0,
// which deselects the slot, but still counts as applied.
TEST_F(DvCfgStampsTest, SelectionsReadByPagesCode) {
  ASSERT_NE(Install(u"Tvr Stamp Pages", kModels[0]), nullptr);
  ASSERT_EQ(Add(printerName_, Stamp{"One", "1"}, 4), 4);
  struct Row {
    const char* name;
    const char* stamp;
    DWORD pages;
    DWORD option;
    short result;
    BYTE expected[4];
  } rows[] = {
      {"17 fills both", "One", 17, 26, 1, {0xEE, 1, 4, 4}},
      {"19 fills the second, pages off", "One", 19, 27, 1, {0, 0, 0xEE, 4}},
      {"20 fills the first, pages on", "One", 20, 99, 1, {1, 0xEE, 4, 0xEE}},
      {"an unknown stamp selects none", "Nobody", 18, 26, 1, {0, 1, 0, 0xEE}},
      {"another pages code applies nothing", "One", 22, 26, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[0]);
    std::memset(dm.watermarkOptions, 0xEE, 4);
    const Bytes block = Block({Node(289, {Node(0x10000, {PclString(1, row.stamp), Node(2, {Num(1, row.pages)}),
                                                          Num(3, row.option)})})});
    // Only the sign of the result is compared: above zero means that something was applied.
    EXPECT_EQ(Apply(block, &dm, kDvScopeDocument) > 0, row.result > 0) << row.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dm.watermarkOptions[i], row.expected[i]) << row.name << " byte " << 671 + i;
  }
}

}  // namespace
