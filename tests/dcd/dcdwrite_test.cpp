// The block generator: results by mask, the order of the groups whatever the
// order of the bits, the root length, one block per control, and a root that
// cannot be allocated.
#include <gtest/gtest.h>

#include <string>

#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Records of the sizes of a PSDEVMODE and a PRINTERDATA, which the driver's
// item readers and writers fill and read.
alignas(4) BYTE gDevmode[1804], gPrinterData[116];
// The handle is just a non-null value for the control to hold; the group writers in this file do
// not touch it.
HANDLE const kPrinter = reinterpret_cast<HANDLE>(gDevmode);

// Writes an empty item with the id `id`; 1.
BOOL WriteEmptyItem(CreateCfgDataCntrl* dcd, DWORD id, DWORD flags) {
  // One entry on level 1 without flags or data gives an item that is a head alone: the id and a
  // length of 8. The zeroed second entry ends the list.
  const TagTemplateEntry entries[] = {{1, id, 0, nullptr, 0, 0}, {}};
  return TagCreate_CreateWholeTagFromList(dcd, entries, flags);
}

// The id is a template argument, so each instance is a plain function that fits the writer table
// without carrying state.
template <DWORD id>
BOOL Item(CreateCfgDataCntrl* dcd, DWORD flags) {
  return WriteEmptyItem(dcd, id, flags);
}
// Answers FALSE and leaves the root untouched, which shows which groups still yield a block when
// nothing is written.
BOOL Nothing(CreateCfgDataCntrl*, DWORD) { return FALSE; }

// Group writers that each write one empty item named after their place.
constexpr DcdGroupWriters kEveryGroup = {
    {Item<288>, Item<66049>, Item<65537>, Item<9>},
    {Item<1001>, Item<1002>, Item<1003>},
    {Item<2001>, Item<2002>, Item<2003>, Item<2004>},
};
constexpr DcdGroupWriters kNothingWritten = {
    {Nothing, Nothing, Nothing, Nothing}, {Nothing, Nothing, Nothing}, {Nothing, Nothing, Nothing, Nothing}};

// The ids of the items of a block.
std::string ItemIds(const BYTE* block, DWORD size) {
  std::string ids;
  EXPECT_EQ(Get32Le(block), 1u);
  EXPECT_EQ(Get32Le(block + 4), size) << "the root's length is the block size";
  // Starts behind the root's 8-byte head and goes on only while a whole head fits, so both fields
  // can be read.
  for (DWORD at = 8; at + 8 <= size; at += Get32Le(block + at + 4)) {
    ids += std::to_string(Get32Le(block + at)) + " ";
    // A length of 0 would keep `at` in place for good, and one below 8 would land inside the head;
    // the id is already recorded by then.
    if (Get32Le(block + at + 4) < 8) break;
  }
  return ids;
}

class DcdGenerateTest : public PlatTest {};

TEST_F(DcdGenerateTest, MasksAndGroupOrder) {
  struct Row {
    const char* name;
    DWORD mask;
    const DcdGroupWriters* writers;
    BOOL produced;
    std::string ids;
  } rows[] = {
      {"everything, lists first", 0x3F, &kEveryGroup, TRUE, "288 66049 65537 9 1001 1002 1003 2001 2002 2003 2004 "},
      {"printer before lists in the bits", 0x22, &kEveryGroup, TRUE, "9 2001 2002 2003 2004 "},
      {"document only", 0x01, &kEveryGroup, TRUE, "1001 1002 1003 "},
      {"fonts and overlays", 0x18, &kEveryGroup, TRUE, "66049 65537 "},
      {"document with nothing written", 0x01, &kNothingWritten, TRUE, ""},
      {"text stamps with nothing written", 0x04, &kNothingWritten, FALSE, ""},
      {"an unknown bit only", 0x40, &kEveryGroup, FALSE, ""},
      {"zero mask", 0, &kEveryGroup, FALSE, ""},
  };
  for (const Row& row : rows) {
    // Counted before the control exists, so the check at the end of the row covers the control,
    // its writer and the block.
    int blocks = PlatLiveGlobalBlocks();
    CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(kPrinter, gDevmode, gPrinterData);
    ASSERT_NE(dcd, nullptr);
    EXPECT_EQ(GenerateDrvCfgDataBlockWith(dcd, row.mask, *row.writers), row.produced) << row.name;
    // A mask of 0x40 selects no known group, yet it must use up the writer as a successful call
    // does; a zero mask is exempt from this check.
    if (row.mask != 0) {
      EXPECT_EQ(dcd->writer, nullptr) << row.name << ": the writer is gone";
    }
    if (row.produced) {
      ASSERT_NE(dcd->block, nullptr) << row.name;
      EXPECT_EQ(ItemIds(dcd->block, dcd->blockSize), row.ids) << row.name;
      // The first call took the writer, so a second one with the same mask has to fail.
      EXPECT_FALSE(GenerateDrvCfgDataBlockWith(dcd, row.mask, *row.writers)) << row.name << ": one block";
    } else {
      EXPECT_EQ(dcd->block, nullptr) << row.name;
      EXPECT_EQ(dcd->blockSize, 0u) << row.name;
    }
    FreeCreateCfgDataCntrl(dcd);
    EXPECT_EQ(PlatLiveGlobalBlocks(), blocks) << row.name << ": leak";
  }
}

TEST_F(DcdGenerateTest, EmptyDocumentBlockBytes) {
  CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(kPrinter, gDevmode, gPrinterData);
  ASSERT_TRUE(GenerateDrvCfgDataBlockWith(dcd, kDcdBlockDocument, kNothingWritten));
  // The root alone, little-endian: id 1, then length 8, which counts the head itself.
  EXPECT_EQ(Bytes(dcd->block, dcd->block + dcd->blockSize), Hex("01000000 08000000"));
  FreeCreateCfgDataCntrl(dcd);
}

TEST_F(DcdGenerateTest, ArgumentsAndARootThatCannotBeAllocated) {
  EXPECT_EQ(InitCreateCfgDataCntrl(nullptr, gDevmode, gPrinterData), nullptr);
  EXPECT_EQ(InitCreateCfgDataCntrl(kPrinter, nullptr, &gPrinterData), nullptr);
  EXPECT_EQ(InitCreateCfgDataCntrl(kPrinter, &gDevmode, nullptr), nullptr);
  EXPECT_FALSE(GenerateDrvCfgDataBlockByType(nullptr, 3));
  int blocks = PlatLiveGlobalBlocks();
  CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(kPrinter, gDevmode, gPrinterData);
  ASSERT_NE(dcd, nullptr);
  // Armed after the control is complete, so the failure hits the next allocation, which is the
  // root's.
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_FALSE(GenerateDrvCfgDataBlockWith(dcd, 3, kEveryGroup));
  EXPECT_EQ(dcd->block, nullptr);
  FreeCreateCfgDataCntrl(dcd);
  EXPECT_EQ(PlatLiveGlobalBlocks(), blocks);
  // With skip 1 the control is already allocated when its writer fails, so the block count proves
  // that the control is given back.
  for (int skip = 0; skip < 2; ++skip) {  // the control, then its tag writer
    PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    EXPECT_EQ(InitCreateCfgDataCntrl(kPrinter, gDevmode, gPrinterData), nullptr) << skip;
    PlatClearFailures();
    EXPECT_EQ(PlatLiveGlobalBlocks(), blocks) << skip;
  }
}

}  // namespace
