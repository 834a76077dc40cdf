// The walks of the settings table: which items a scope mask writes and
// applies, the passes, the root check, groups whose children all fall out,
// and the bytes of whole items worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "pclui/model/dcd/dvcfg.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

using DvCfgWalkTest = DcdTest;

// Finds `needle` in `haystack`.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  // Matches at any byte offset, not only where an item begins, so needles should include the
  // item's id and size to avoid a chance hit.
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Sets each field that the printer items read, so that the expected bytes do not depend on the
// model's defaults. Mask 0x2 selects the printer items and 0x1 the document items.
TEST_F(DvCfgWalkTest, PrinterScopeBlockOfHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  dm.installedMemory = 4;
  dm.duplexUnit = 0;
  dm.flashMemory = 2;
  dm.hardDisk = 0;
  dm.pageProtect = 1;
  dm.printerCollation = 0;
  dm.bidiUpdate = 1;
  dm.installedOptionDcd74 = 0;
  dm.installedOptionDcd26 = 1;
  dm.installedOptionDcd76 = 0;
  dm.installedSources = 0x01;  // the upper tray, not the manual feed
  dm.installedBins = 0x1;
  // Tray media would add records to the block and change its size.
  for (int slot = 0; slot < kPclTraySlots; ++slot) dm.trayIds[slot] = 0;  // no tray media to carry
  // With this bit set, accounting would become a printer item and add item 75 to the expected
  // block.
  ASSERT_EQ(dm.modelRecord.jobCaps & MODEL_JOB_ACCOUNTING, 0);
  // The items stand in the order of the settings table and not by number: 259 comes before 258,
  // and 71 follows 261. Most switches are written as 1 for on and 2 for off. The root is 0x158, or
  // 344 bytes, and each of the ten plain items takes 20: two headers of 8 and a value of 4.
  const Bytes expected = Hex(
      "01 00 00 00 58 01 00 00"                                     // root, 8 + 72 + 64 + 10 x 20 bytes
      "00 01 00 00 48 00 00 00"                                     // 256 installed sources, two records
      "  00 00 01 00 20 00 00 00  01 00 00 00 0C 00 00 00 02 01 00 00"  //   upper tray (258)
      "  02 00 00 00 0C 00 00 00 0F 00 00 00"                         //     installed
      "  00 00 01 00 20 00 00 00  01 00 00 00 0C 00 00 00 20 01 00 00"  //   manual feed (288)
      "  02 00 00 00 0C 00 00 00 10 00 00 00"                         //     not installed
      "01 01 00 00 40 00 00 00"                                     // 257 installed bins, one record
      "  00 00 01 00 38 00 00 00  01 00 00 00 0C 00 00 00 00 00 00 00"  //   standard bin (0)
      "  02 00 00 00 0C 00 00 00 0F 00 00 00"                         //     installed
      "  04 00 00 00 0C 00 00 00 05 00 00 00"                         //     class 5
      "  03 00 00 00 0C 00 00 00 00 00 00 00"                         //     capacity 0
      "03 01 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 00 10 00 00"  // 259 memory: 4 MB as 4096 KB
      "02 01 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 10 00 00 00"  // 258 duplex unit: none is 16
      "04 01 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 02 00 00 00"  // 260 flash 2
      "05 01 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 00 00 00 00"  // 261 disk 0
      "47 00 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 01 00 00 00"  // 71 on
      "1F 00 00 00 14 00 00 00  1F 00 00 00 0C 00 00 00 02 00 00 00"  // 31 {31: off}
      "80 00 00 00 14 00 00 00  02 00 00 00 0C 00 00 00 01 00 00 00"  // 128 {2: on}
      "4A 00 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 02 00 00 00"  // 74 off
      "1A 00 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 01 00 00 00"  // 26 on
      "4C 00 00 00 14 00 00 00  01 00 00 00 0C 00 00 00 02 00 00 00"  // 76 off
  );
  short result = 0;
  EXPECT_EQ(Write(dm, 0x2, &result), expected);
  EXPECT_EQ(result, 1);
}

TEST_F(DvCfgWalkTest, DocumentItemsOfHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  dm.dmPublic.dmCopies = 2;
  dm.smoothing = 1;
  dm.staple = 4;
  // The document block holds many more items, so the checks below look for whole items inside it
  // and do not compare all of it.
  const Bytes block = Write(dm, 0x1);
  // NumCopies {1: 2}; Smoothing holds its value itself (1 is 2); Staple {1: 1, 3: 1, 4: 258}.
  EXPECT_TRUE(Contains(block, Hex("12 00 00 00 14 00 00 00 01 00 00 00 0C 00 00 00 02 00 00 00")));
  // 0xB8 is item 184. Its chunk is 12 bytes, header and value with no child, unlike the 20 bytes
  // of the copies item.
  EXPECT_TRUE(Contains(block, Hex("B8 00 00 00 0C 00 00 00 02 00 00 00")));
  EXPECT_TRUE(Contains(block, Hex("0F 00 00 00 2C 00 00 00 01 00 00 00 0C 00 00 00 01 00 00 00"
                                  "03 00 00 00 0C 00 00 00 01 00 00 00 04 00 00 00 0C 00 00 00 02 01 00 00")));
}

TEST_F(DvCfgWalkTest, DocumentScopeWritesTheDocumentRowsInTableOrder) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // These three values have no counterpart in the block, so each child of item 19 is dropped and
  // the empty group must go with them.
  dm.pagesPerSheetIndex = 8;
  dm.nupOrder = 7;
  dm.nupBorders = 9;
  const TreeNode root = Decode(Write(dm, 0x1));
  const std::vector<DWORD> ids = ChildIds(root);
  // Must stay an assertion that stops the test, because the next lines index into the list.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], 11u);
  EXPECT_EQ(ids[1], 1u);
  EXPECT_EQ(Child(root, 19), nullptr) << "a group whose children all fell out";
  for (DWORD printerItem : {256u, 257u, 258u, 259u, 260u, 261u, 71u, 31u, 128u, 74u, 26u, 76u})
    EXPECT_EQ(Child(root, printerItem), nullptr) << printerItem;
  // One valid child brings the group back. It then holds only that child, as 8 pages per sheet
  // still has no code.
  dm.nupOrder = 1;
  const TreeNode again = Decode(Write(dm, 0x1));
  ASSERT_NE(Child(again, 19), nullptr);
  EXPECT_EQ(ChildIds(*Child(again, 19)), std::vector<DWORD>{3}) << "no child 1 for pages-per-sheet 8";
}

// Item 75 belongs to exactly one scope, chosen by the MODEL_JOB_ACCOUNTING bit in the DEVMODE's
// model record: printer when set, document when clear. The four rows cover each pairing of bit and
// mask.
TEST_F(DvCfgWalkTest, AccountingFollowsTheModelsScopeBit) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[1]), nullptr);
  struct Row {
    const char* name;
    bool printerScope;
    DWORD mask;
    bool written;
  } rows[] = {{"bit set, printer mask", true, 0x2, true},  {"bit set, document mask", true, 0x1, false},
              {"bit clear, document mask", false, 0x1, true}, {"bit clear, printer mask", false, 0x2, false}};
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[1]);
    dm.modelRecord.jobCaps = row.printerScope ? MODEL_JOB_ACCOUNTING : 0;
    const Bytes block = Write(dm, row.mask);
    // The block can be empty when nothing is written, so that is tested before it is decoded.
    const bool has = !block.empty() && Child(Decode(block), 75) != nullptr;
    EXPECT_EQ(has, row.written) << row.name;
  }
}

// Each row applies a small block and reads one field by offset and width. Memory from 1024 up is
// taken as KB and divided, so 65536 gives 64, while a smaller number is already megabytes: 1023
// stays 1023, though 1024 becomes 1. A duplex code outside the map leaves the field as it was, and
// numbers out of range end as the value shown, such as 0 for flash 16.
TEST_F(DvCfgWalkTest, ReadingEdgesOfTheGenericConverters) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[1]), nullptr);
  const PCLDEVMODE base = Defaults(kModels[1]);
  struct Row {
    const char* name;
    Bytes block;
    size_t offset;
    int width;
    LONG expected;
  } rows[] = {
      {"duplex 259 not in the map", Block({Node(12, {Num(1, 259)})}), offsetof(PCLDEVMODE, dmPublic.dmDuplex), 2,
       base.dmPublic.dmDuplex},
      {"duplex 257", Block({Node(12, {Num(1, 257)})}), offsetof(PCLDEVMODE, dmPublic.dmDuplex), 2, 2},
      {"memory 65536 KB in 4 bytes", Block({Node(259, {Num(1, 65536)})}), offsetof(PCLDEVMODE, installedMemory), 2,
       64},
      {"memory 2048 KB in 2 bytes", Block({Node(259, {Raw(1, Hex("00 08"))})}), offsetof(PCLDEVMODE, installedMemory),
       2, 2},
      {"memory 16 below 1024: megabytes", Block({Node(259, {Num(1, 16)})}), offsetof(PCLDEVMODE, installedMemory), 2,
       16},
      {"memory 1023: megabytes", Block({Node(259, {Num(1, 1023)})}), offsetof(PCLDEVMODE, installedMemory), 2, 1023},
      {"memory 1024 KB", Block({Node(259, {Num(1, 1024)})}), offsetof(PCLDEVMODE, installedMemory), 2, 1},
      {"memory 0", Block({Node(259, {Num(1, 0)})}), offsetof(PCLDEVMODE, installedMemory), 2, 0},
      {"flash 16 past the byte's range", Block({Node(260, {Num(1, 16)})}), offsetof(PCLDEVMODE, flashMemory), 1, 0},
      {"flash 1", Block({Node(260, {Num(1, 1)})}), offsetof(PCLDEVMODE, flashMemory), 1, 1},
      {"copies 0", Block({Node(18, {Num(1, 0)})}), offsetof(PCLDEVMODE, dmPublic.dmCopies), 2, 1},
      {"copies 10000", Block({Node(18, {Num(1, 10000)})}), offsetof(PCLDEVMODE, dmPublic.dmCopies), 2, 1},
      {"copies 9999", Block({Node(18, {Num(1, 9999)})}), offsetof(PCLDEVMODE, dmPublic.dmCopies), 2, 9999},
      {"smoothing value in its own chunk", Block({Num(184, 0)}), offsetof(PCLDEVMODE, smoothing), 1, 0},
      {"the same item twice: the later wins", Block({Node(18, {Num(1, 3)}), Node(18, {Num(1, 5)})}),
       offsetof(PCLDEVMODE, dmPublic.dmCopies), 2, 5},
      {"poster size from child 2 alone", Block({Node(29, {Num(2, 3)})}), offsetof(PCLDEVMODE, posterSize), 1, 2},
      {"booklet sheets 100 is out of range", Block({Node(28, {Num(4, 100)})}), offsetof(PCLDEVMODE, sheetsPerBundle),
       1, 16},
      {"output bin 0x8000000F", Block({Node(6, {Num(1, 0x8000000F)})}), offsetof(PCLDEVMODE, outputBin), 1, 16},
  };
  for (const Row& row : rows) {
    // A fresh copy for each row keeps one row's changes out of the next.
    PCLDEVMODE dm = base;
    // Only a negative result is a failure here, since a row whose value is refused may apply
    // nothing.
    EXPECT_GE(Apply(row.block, &dm), 0) << row.name;
    const BYTE* field = reinterpret_cast<const BYTE*>(&dm) + row.offset;
    const LONG got = row.width == 2 ? LONG(*reinterpret_cast<const WORD*>(field)) : LONG(field[0]);
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

TEST_F(DvCfgWalkTest, RootOfAnotherIdAppliesNothingAndRunsNoCompletion) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // The completion step after a successful read clears this field, so a nonzero value shows
  // whether that step ran.
  dm.alternatePaper = 5;
  const PCLDEVMODE before = dm;
  TreeNode other = Node(2, {Node(18, {Num(1, 3)})});
  EXPECT_EQ(Apply(EncodeTree(other), &dm), 0);
  // Comparing the whole structure shows that a wrong root changes no field at all, not just that
  // the copies stay the same.
  EXPECT_EQ(std::memcmp(&dm, &before, sizeof dm), 0);
  // With root 1 the same item applies and the completion clears the second paper.
  EXPECT_EQ(Apply(Block({Node(18, {Num(1, 3)})}), &dm), 1);
  EXPECT_EQ(dm.dmPublic.dmCopies, 3);
  EXPECT_EQ(dm.alternatePaper, 0);
}

TEST_F(DvCfgWalkTest, PrinterMaskAppliesOnlyThePrinterItems) {
  ASSERT_NE(Install(u"Tvr Walk", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // With the bit clear, accounting counts as a document item, so the first Apply below must pass
  // over item 75.
  dm.modelRecord.jobCaps = 0;
  const Bytes block = Block({Node(259, {Num(1, 32768)}), Node(18, {Num(1, 4)}), Node(71, {Num(1, 1)}),
                             Node(75, {Num(1, 1)}), Node(76, {Num(1, 1)})});
  // The fields start at 0 so that a 1 found later must have come from the block.
  dm.pageProtect = 0;
  dm.installedOptionDcd76 = 0;
  dm.jobAccounting = 0;
  EXPECT_EQ(Apply(block, &dm, 0x2), 1);
  EXPECT_EQ(dm.installedMemory, 32);
  EXPECT_EQ(dm.dmPublic.dmCopies, 1) << "a document item";
  EXPECT_EQ(dm.pageProtect, 1);
  EXPECT_EQ(dm.installedOptionDcd76, 1);
  EXPECT_EQ(dm.jobAccounting, 0) << "accounting is a document item on this model";
  // The same block and mask now reach item 75, so the scope is decided from the DEVMODE at the
  // time of the call and not from the block.
  dm.modelRecord.jobCaps = MODEL_JOB_ACCOUNTING;
  EXPECT_EQ(Apply(block, &dm, 0x2), 1);
  EXPECT_EQ(dm.jobAccounting, 1);
}

// A width code gives the size in bytes, and a negative one means signed: the bytes FF FF read as
// 65535 with 2 and as -1 with -2. Code 3 is not a size of its own; it falls back to one byte,
// unsigned in GetFieldValue but sign-extended in SignExtendValue, where 0x80 gives -128.
TEST_F(DvCfgWalkTest, FieldHelpersTakeValuesAtTheFieldsWidth) {
  BYTE field[4] = {0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(GetFieldValue(field, 2), 0xFFFF);
  EXPECT_EQ(GetFieldValue(field, -2), -1);
  EXPECT_EQ(GetFieldValue(field, -1), -1);
  EXPECT_EQ(GetFieldValue(field, 1), 0xFF);
  EXPECT_EQ(GetFieldValue(field, 3), 0xFF) << "other codes are unsigned 8-bit";
  EXPECT_EQ(SignExtendValue(0xFFFE, 2), -2);
  EXPECT_EQ(SignExtendValue(0x80, 3), -128);
  // The product 67107840 needs more than 16 bits, so the value must be widened before it is
  // multiplied.
  EXPECT_EQ(ScaleValue(0xFFFF, 2, 1024, 1), LONG(0xFFFF * 1024));
  // Multiplies before dividing: -8 * 3 / 2 is -12.
  EXPECT_EQ(ScaleValue(-8, -2, 3, 2), -12);
  field[0] = 15;
  EXPECT_EQ(GetClampedFieldValue(field, 1, 0, 9999, 0), 15);
  field[0] = 16;
  // 16 lies within 0 to 9999 and still gives the default of 0, because a one-byte field accepts no
  // more than 15. The flash 16 row above shows the same limit.
  EXPECT_EQ(GetClampedFieldValue(field, 1, 0, 9999, 0), 0);
  SetClampedFieldValue(-5, 1, field, -1, -6, 6, 0);
  EXPECT_EQ(static_cast<signed char>(field[0]), -5);
  // Despite the name, a value out of range is replaced by the default and not moved to the nearest
  // limit: 7 is above 6 and stores 0, not 6.
  SetClampedFieldValue(7, 1, field, -1, -6, 6, 0);
  EXPECT_EQ(field[0], 0);
}

}  // namespace
