// The special converters and the read completion: papers by value and by
// name, stapling, character sets, the economy and resolution checks, the
// double-byte option across code pages, the duplex unit with the printer
// configuration, the hold items and the measurement leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperenum.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

using DvCfgSpecialTest = DcdTest;

// Sets just the name and the size; the other fields stay zero. The copy leaves the last byte of
// the name field alone, so the name ends with NUL.
USERPAPERREC UserPaper(const char* name) {
  USERPAPERREC paper{};
  std::strncpy(paper.name, name, sizeof paper.name - 1);
  paper.width = 6000;
  paper.length = 9000;
  return paper;
}

// A user paper is written as its id less 511 with the top bit set, so 512 becomes 0x80000001,
// bytes 01 00 00 80, plus its name in child 4.
TEST_F(DvCfgSpecialTest, UserPaperTravelsByName) {
  ASSERT_NE(Install(u"Tvr Papers", kModels[1]), nullptr);
  USERPAPERREC label = UserPaper("Label");
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 512, &label), 512);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.dmPublic.dmPaperSize = 512;
  const TreeNode root = Decode(Write(dm, 0x1));
  const TreeNode* paper = Child(root, 1);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->children.size(), 2u);
  ASSERT_NE(Child(*paper, 1), nullptr);
  EXPECT_EQ(Child(*paper, 1)->data, Hex("01 00 00 80"));
  ASSERT_NE(Child(*paper, 4), nullptr);
  EXPECT_EQ(EncodeTree(*Child(*paper, 4)), EncodeTree(PclString(4, "Label")));

  // Another printer whose paper "label" has id 514 selects that paper.
  ASSERT_NE(Install(u"Tvr Papers 2", kModels[1]), nullptr);
  USERPAPERREC a = UserPaper("Card"), b = UserPaper("Other"), c = UserPaper("label");
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 512, &a), 512);
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 513, &b), 513);
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 514, &c), 514);
  PCLDEVMODE there = Defaults(kModels[1]);
  // Taken as a number, 0x80000001 would mean id 512, which is Card on this printer. The name
  // decides instead, without regard to case, and leads to 514.
  EXPECT_EQ(Apply(Block({Node(1, {Num(1, 0x80000001), PclString(4, "Label")})}), &there), 1);
  EXPECT_EQ(there.dmPublic.dmPaperSize, 514);
}

// A paper that cannot be resolved leaves the current one in place, and Apply still returns 1.
// Standard papers go by value: 6 selects A4 with id 9, and 3 selects Legal with id 5. A user paper
// as second paper is stored as 0 even though the printer has Label.
TEST_F(DvCfgSpecialTest, PaperResolution) {
  ASSERT_NE(Install(u"Tvr Papers", kModels[1]), nullptr);
  USERPAPERREC label = UserPaper("Label");
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 512, &label), 512);
  const PCLDEVMODE base = Defaults(kModels[1]);
  struct Row {
    const char* name;
    Bytes block;
    SHORT paper;
    WORD second;
  } rows[] = {
      {"user paper value without a name", Block({Node(1, {Num(1, 0x80000005)})}), base.dmPublic.dmPaperSize, 0},
      {"A4 by value", Block({Node(1, {Num(1, 6)})}), 9, 0},
      {"second paper Legal", Block({Node(30, {Num(1, 3)})}), base.dmPublic.dmPaperSize, 5},
      {"second paper a user paper stores 0", Block({Node(30, {Num(1, 0x80000001), PsString(4, "Label")})}),
       base.dmPublic.dmPaperSize, 0},
      {"a name the printer lacks", Block({Node(1, {Num(1, 0x80000002), PclString(4, "Nowhere")})}),
       base.dmPublic.dmPaperSize, 0},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = base;
    // The value 7 is none of the expected results. The rows without item 30 expect 0, so they also
    // show that a second paper the block does not mention is reset.
    dm.alternatePaper = 7;
    EXPECT_EQ(Apply(row.block, &dm), 1) << row.name;
    EXPECT_EQ(dm.dmPublic.dmPaperSize, row.paper) << row.name;
    EXPECT_EQ(dm.alternatePaper, row.second) << row.name;
  }
}

TEST_F(DvCfgSpecialTest, EveryPaperOfTheModelCanBeMatchedByName) {
  ASSERT_NE(Install(u"Tvr Papers", kModels[1]), nullptr);
  // More than 64 papers: the model's, eight user papers and 32 custom forms;
  // the last custom form is still found by its name.
  for (WORD id = 512; id < 520; ++id) {
    USERPAPERREC paper = UserPaper(("Paper " + std::to_string(id)).c_str());
    ASSERT_EQ(AddUserPaper(printerName_.c_str(), id, &paper), id);
  }
  for (WORD id = 640; id < 672; ++id) {
    ASSOCFORMREC form{};
    std::snprintf(form.name, sizeof form.name, "Form %u", unsigned(id));
    form.paper = 9;
    ASSERT_EQ(AddAssocForm(printerName_.c_str(), id, &form), id);
  }
  // Forms of the forms database, the last part of the list.
  for (int i = 0; i < 12; ++i) {
    const std::u16string name = u"Sheet " + std::u16string(1, char16_t(u'A' + i));
    // The form points to the characters of name, which therefore has to live until AddFormW
    // returns. Each sheet gets its own width, from 100000 to 111000.
    FORM_INFO_1W form{};
    form.Flags = FORM_USER;
    form.pName = const_cast<LPWSTR>(name.c_str());
    form.Size = {100000 + 1000 * i, 150000};
    form.ImageableArea = {0, 0, form.Size.cx, form.Size.cy};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  PCLDEVMODE dm = Defaults(kModels[1]);
  HGLOBAL ids = nullptr;
  const int count = EnumAllPapers(printerName_.c_str(), printer_, &ids, nullptr, nullptr, &dm.dmPublic);
  GlobalFree(ids);
  // The later lookups prove something only if the list really is longer than 64, so this is
  // checked first.
  ASSERT_GT(count, 64) << count;
  // The numbers are built like the written ones: 671 - 511 is 160 here, and 519 gives the 8 in the
  // next call. The names differ from the stored ones in case. For the database form just the start
  // of its id range, 896, is checked.
  EXPECT_EQ(ResolvePaperId(&dm, 0x80000000 + 671 - 511, "form 671", printer_, printerName_.c_str()), 671);
  EXPECT_EQ(ResolvePaperId(&dm, 0x80000008, "paper 519", printer_, printerName_.c_str()), 519);
  EXPECT_GE(ResolvePaperId(&dm, 0x80000200, "SHEET L", printer_, printerName_.c_str()), 896);
}

// Children 1, 3 and 4 together select a staple setting. With 1 and 3 both 1 the last matching row
// wins and gives 6; adding child 4 = 256 narrows the choice to 5. Child 3 without child 1 selects
// nothing.
TEST_F(DvCfgSpecialTest, Stapling) {
  ASSERT_NE(Install(u"Tvr Staple", kModels[1]), nullptr);
  struct Row {
    const char* name;
    std::vector<TreeNode> children;
    BYTE expected;
  } rows[] = {{"1 and 3 both 1: the last matching row", {Num(1, 1), Num(3, 1)}, 6},
              {"with child 4 = 256", {Num(1, 1), Num(3, 1), Num(4, 256)}, 5},
              {"off", {Num(1, 2), Num(3, 0), Num(4, 0)}, 1},
              {"child 3 alone changes nothing", {Num(3, 2)}, 3}};
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[1]);
    // The start value 3 differs from the results of the first three rows, so those must come from
    // the block, while the last row shows that 3 is kept.
    dm.staple = 3;
    Apply(Block({Node(15, row.children)}), &dm);
    EXPECT_EQ(dm.staple, row.expected) << row.name;
  }
}

TEST_F(DvCfgSpecialTest, CharacterSetsNotMentionedAreSwitchedOff) {
  ASSERT_NE(Install(u"Tvr Sets", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // Several bits are set, but the block mentions just set 1. The mask must shrink to 0x1, because
  // reading item 448 replaces the whole selection instead of adding to it.
  dm.charSetMask1 = 0x9F;
  EXPECT_EQ(Apply(Block({Node(448, {Num(1, 1)})}), &dm), 1);
  EXPECT_EQ(dm.charSetMask1, 0x1u) << "ANSI only";
  // Written back: every installed set of the model, ANSI on, the rest off.
  const TreeNode setsRoot = Decode(Write(dm, 0x1));
  const TreeNode* sets = Child(setsRoot, 448);
  ASSERT_NE(sets, nullptr);
  // In the written item 1 means on and 2 means off. Comparing the encoded trees also fixes the
  // order, in which child 4 comes last.
  EXPECT_EQ(EncodeTree(*sets),
            EncodeTree(Node(448, {Num(1, 1), Num(2, 2), Num(3, 2), Num(5, 2), Num(6, 2), Num(4, 2)})));
}

TEST_F(DvCfgSpecialTest, EconomyBecomesOneTheModelHas) {
  // The TL 1600 CS lists economy modes 1 and 2 (with smoothing 1): 4 (DCD
  // 256) becomes 2, which has the same DCD value.
  ASSERT_NE(Install(u"Tvr Economy", kModels[4]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[4]);
  dm.economyMono = 4;
  // Economy mode 4 was put into the data set directly and is not read from this block. It is
  // corrected because Apply also checks settings that were there before.
  EXPECT_EQ(Apply(Block({Node(18, {Num(1, 2)})}), &dm), 1);
  EXPECT_EQ(dm.economyMono, 2);
  EXPECT_EQ(dm.smoothing, 1);
  // A pair the model has no entry for: smoothing and economy take the defaults.
  dm.economyMono = 3;
  EXPECT_EQ(Apply(Block({Node(18, {Num(1, 2)})}), &dm), 1);
  EXPECT_EQ(dm.economyMono, 1);
  // The TL 1200 allows any economy mode with smoothing 1.
  ASSERT_NE(Install(u"Tvr Economy 2", kModels[0]), nullptr);
  PCLDEVMODE mono = Defaults(kModels[0]);
  EXPECT_EQ(Apply(Block({Node(179, {Num(1, 2)})}), &mono), 1);
  EXPECT_EQ(mono.economyMono, 1);
  // The data set still holds mode 1 from the read before, so the 0 has to come from this second
  // block.
  EXPECT_EQ(Apply(Block({Node(179, {Num(1, 3)})}), &mono), 1);
  EXPECT_EQ(mono.economyMono, 0) << "DCD 3 is the second pair of 0";
}

// A resolution that the model does not offer, here 450, is replaced by the data set's default.
// Negative values are the symbolic qualities of the Windows DEVMODE, not dots per inch, so -3
// passes through unchanged.
TEST_F(DvCfgSpecialTest, ResolutionOutsideTheModelsBecomesItsDefault) {
  ASSERT_NE(Install(u"Tvr Resolution", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.dmPublic.dmPrintQuality = 450;
  EXPECT_EQ(Apply(Block({Node(18, {Num(1, 2)})}), &dm), 1);
  EXPECT_EQ(dm.dmPublic.dmPrintQuality, static_cast<SHORT>(dm.defaultResolution));
  dm.dmPublic.dmPrintQuality = -3;
  EXPECT_EQ(Apply(Block({Node(18, {Num(1, 2)})}), &dm), 1);
  EXPECT_EQ(dm.dmPublic.dmPrintQuality, -3);
}

// The option is written under the Japanese code page 932 and read under the Korean one, 949. It
// must be understood although the active code page has changed in between.
TEST_F(DvCfgSpecialTest, DoubleByteOptionReadsAcrossCodePages) {
  ASSERT_NE(Install(u"Tvr Dbcs", kModels[3]), nullptr);
  ASSERT_TRUE(PlatSetACP(932));
  PCLDEVMODE dm = Defaults(kModels[3]);
  dm.dbcsFontOption = 1;
  const TreeNode itemRoot = Decode(Write(dm, 0x1));
  const TreeNode* item = Child(itemRoot, 0x20202);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(EncodeTree(*item), EncodeTree(Node(0x20202, {Node(2, {Node(1, {Num(1, 13)})})})));
  ASSERT_TRUE(PlatSetACP(949));
  PCLDEVMODE there = Defaults(kModels[3]);
  // Cleared first, so the 1 checked below can only have come from the item.
  there.dbcsFontOption = 0;
  EXPECT_EQ(Apply(Block({*item}), &there), 1);
  EXPECT_EQ(there.dbcsFontOption, 1);
}

// The value 15 switches the duplex unit on, but what is stored depends on the model: 1, 3, or 0
// for the model that offers none. The value 16 switches it off.
TEST_F(DvCfgSpecialTest, DuplexUnitKeepsTheModesTheModelOffers) {
  struct Row {
    const char* model;
    DWORD value;
    BYTE expected;
    const char16_t* printer;
  } rows[] = {{kModels[1], 15, 1, u"Tvr Duplex 1"},
              {kModels[2], 15, 3, u"Tvr Duplex 2"},
              {kModels[0], 15, 0, u"Tvr Duplex 3"},
              {kModels[1], 16, 0, u"Tvr Duplex 4"}};
  for (const Row& row : rows) {
    ASSERT_NE(Install(row.printer, row.model), nullptr);
    PCLDEVMODE dm = Defaults(row.model);
    // The value 2 is expected in no row, so each result shows that the reader stored something.
    dm.duplexUnit = 2;
    EXPECT_EQ(Apply(Block({Node(258, {Num(1, row.value)})}), &dm), 1) << row.model;
    EXPECT_EQ(dm.duplexUnit, row.expected) << row.model << " " << row.value;
  }
}

// Here Apply also gets a scope mask and TRUE, and the change must reach the printer's stored
// configuration as well as the data set. Bit 0x400 of the dword at offset 4 follows the duplex
// unit.
TEST_F(DvCfgSpecialTest, DuplexUnitUpdatesThePrinterConfiguration) {
  ASSERT_NE(Install(u"Tvr Config", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  EXPECT_EQ(Apply(Block({Node(258, {Num(1, 15)})}), &dm, 0x3FF, TRUE), 1);
  bool exists = false;
  Bytes config = Value("PrinterConfig", &exists);
  ASSERT_TRUE(exists);
  // The size is checked before the fields are read, because the reads at offsets 0 and 4 take raw
  // pointers into the value.
  ASSERT_EQ(config.size(), 32u);
  EXPECT_EQ(Get16Le(config.data()), 1) << "version";
  EXPECT_NE(Get32Le(config.data() + 4) & 0x400, 0u) << "duplex unit installed";
  // Switching the unit off must clear the bit in the value that is already stored, which shows
  // that an existing configuration is updated and not just created once.
  EXPECT_EQ(Apply(Block({Node(258, {Num(1, 16)})}), &dm, 0x3FF, TRUE), 1);
  config = Value("PrinterConfig");
  ASSERT_EQ(config.size(), 32u);
  EXPECT_EQ(Get32Le(config.data() + 4) & 0x400, 0u);
}

// Without the extra flag neither the job name nor the PIN appears. With it child 4, the job name,
// is added at the end, while child 5, the PIN, is still missing.
TEST_F(DvCfgSpecialTest, HoldPinIsNeverWrittenAndTheJobNameOnlyWhenAsked) {
  ASSERT_NE(Install(u"Tvr Hold", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.holdType = 2;
  std::strcpy(dm.holdJobName, "Monthly");
  std::strcpy(dm.holdPin, "1234");
  const TreeNode plainRoot = Decode(Write(dm, 0x1));
  const TreeNode* plain = Child(plainRoot, 20);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ChildIds(*plain), (std::vector<DWORD>{2, 9}));
  const TreeNode namedRoot = Decode(Write(dm, 0x1, nullptr, TRUE));
  const TreeNode* named = Child(namedRoot, 20);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(ChildIds(*named), (std::vector<DWORD>{2, 9, 4}));
  // Reading: the name is cut so the field ends with NUL; a PIN is taken.
  PCLDEVMODE there = Defaults(kModels[1]);
  Apply(Block({Node(20, {PsString(4, "A name of more than twenty-four bytes"), Raw(5, Hex("35 36 37 38"))})}),
        &there);
  // The text is longer than the field: 24 characters are kept and followed by the NUL.
  EXPECT_STREQ(there.holdJobName, "A name of more than twen");
  // The four raw bytes 35 36 37 38 are the digits 5678. Just four characters are compared, so the
  // check does not depend on a NUL after the PIN.
  EXPECT_EQ(std::string(there.holdPin, 4), "5678");
}

// Mode 1 travels as 259. The first two adjustments travel as plain numbers, -3 in two's complement
// as 0xFFFFFFFD, while the third is coded, 12 as 20, and must be turned back when read.
TEST_F(DvCfgSpecialTest, PlaneAdjustmentsRoundTrip) {
  ASSERT_NE(Install(u"Tvr Planes", kModels[2]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[2]);
  dm.colorPlane1Mode = 1;
  dm.colorPlane1Adjust[0] = -3;
  dm.colorPlane1Adjust[1] = 4;
  dm.colorPlane1Adjust[2] = 12;
  const TreeNode itemRoot = Decode(Write(dm, 0x1));
  const TreeNode* item = Child(itemRoot, 354);
  ASSERT_NE(item, nullptr);
  const TreeNode* plane = Child(*item, 0x10000);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(EncodeTree(*plane),
            EncodeTree(Node(0x10000, {Num(9, 259), Num(6, 0xFFFFFFFD), Num(5, 4), Num(8, 20)})));
  PCLDEVMODE there = Defaults(kModels[2]);
  EXPECT_EQ(Apply(Block({*item}), &there), 1);
  EXPECT_EQ(there.colorPlane1Mode, 1);
  EXPECT_EQ(there.colorPlane1Adjust[0], -3);
  EXPECT_EQ(there.colorPlane1Adjust[1], 4);
  EXPECT_EQ(there.colorPlane1Adjust[2], 12);
}

// The result is value x scale x 1200 / units: 612 x 100 x 1200 / 7200 is 10200, and 612 points at
// 72 units give the same. Unit codes 35 and 36 yield 0, and so does a unit count of 0, which could
// not be divided by.
TEST(DimensionTo1200Test, UnitCodes) {
  struct Row {
    const char* name;
    DWORD value, scale, units, unit;
    WORD expected;
  } rows[] = {{"1200ths as they are", 10200, 1, 1200, 37, 10200},
              {"hundredths over 7200 units", 612, 100, 7200, 37, 10200},
              {"points", 612, 1, 72, 37, 10200},
              {"unit 35 gives 0", 612, 254, 72, 35, 0},
              {"unit 36 gives 0", 612, 1, 72, 36, 0},
              {"no units", 612, 1, 0, 37, 0}};
  for (const Row& row : rows) {
    BYTE leaf[20];
    Put32Le(leaf, 20);
    Put32Le(leaf + 4, row.value);
    Put32Le(leaf + 8, row.scale);
    Put32Le(leaf + 12, row.units);
    Put32Le(leaf + 16, row.unit);
    EXPECT_EQ(DimensionTo1200(leaf, sizeof leaf), row.expected) << row.name;
  }
  // Eight bytes cannot hold the five dwords of a leaf, so the length passed in must lead to 0
  // before the missing fields are read.
  BYTE shortLeaf[8] = {};
  EXPECT_EQ(DimensionTo1200(shortLeaf, sizeof shortLeaf), 0);
}

}  // namespace
