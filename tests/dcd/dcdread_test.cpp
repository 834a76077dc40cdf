// The block applier: items offered in block order to the dispatchers in turn,
// blocks without a root of id 1 ignored, malformed items ending their own walk
// only, and the driver's dispatchers taking any block without error.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Records of the sizes of a PSDEVMODE and a PRINTERDATA, which the driver's
// item readers and writers fill and read.
alignas(4) BYTE gDevmode[1804], gPrinterData[116];
HANDLE const kPrinter = reinterpret_cast<HANDLE>(gDevmode);

// What the recording dispatchers saw: "first:id" or "second:id", with the
// numbers of the item's sub-records read as an item reader reads them.
std::string gSeen;

void ReadNumbers(ParseCfgDataCntrl* dcd) {
  TagInfo info;
  while (TagParse_Open(dcd->reader, &info)) {
    if (info.length >= 4) gSeen += "(" + std::to_string(info.id) + "=" + std::to_string(Get32Le(info.data)) + ")";
    TagParse_Close(dcd->reader);
  }
}

// Takes the odd ids and reads their numbers.
BOOL First(ParseCfgDataCntrl* dcd, DWORD id) {
  if (id % 2 == 0) return FALSE;
  gSeen += "first:" + std::to_string(id);
  ReadNumbers(dcd);
  gSeen += " ";
  return TRUE;
}
// Takes the ids below 100.
BOOL Second(ParseCfgDataCntrl* dcd, DWORD id) {
  if (id >= 100) return FALSE;
  gSeen += "second:" + std::to_string(id) + " ";
  (void)dcd;
  return TRUE;
}
constexpr DcdDispatcher kRecording[] = {First, Second};

std::string Restore(const Bytes& block) {
  gSeen.clear();
  std::unique_ptr<BYTE[]> copy(new BYTE[block.size()]);
  std::copy(block.begin(), block.end(), copy.get());
  ParseCfgDataCntrl* dcd =
      InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, copy.get(), static_cast<DWORD>(block.size()));
  EXPECT_NE(dcd, nullptr);
  EXPECT_TRUE(RestoreDrvCfgDataBlockWith(dcd, kRecording, 2));
  FreeParseCfgDataCntrl(dcd);
  return gSeen;
}

class DcdRestoreTest : public PlatTest {};

TEST_F(DcdRestoreTest, BlocksAndItems) {
  struct Row {
    const char* name;
    Bytes block;
    std::string seen;
  } rows[] = {
      {"root alone", Hex("01000000 08000000"), ""},
      {"root id not 1", Hex("02000000 10000000 03000000 08000000"), ""},
      {"items in block order, first dispatcher wins",
       Hex("01000000 28000000 04000000 08000000 03000000 14000000 01000000 0c000000 07000000 c8000000 08000000"),
       "second:4 first:3(1=7) "},
      {"an id nobody takes is skipped", Hex("01000000 18000000 c8000000 10000000 05000000 08000000"), ""},
      {"a child past its item ends that item only",
       Hex("01000000 48000000  05000000 24000000  01000000 0c000000 01000000  02000000 40000000 02000000 00000000"
           "  03000000 08000000  07000000 14000000 01000000 0c000000 09000000"),
       "first:5(1=1) first:3 first:7(1=9) "},
      {"child length 0 ends the item",
       Hex("01000000 2c000000  05000000 10000000 01000000 00000000  07000000 14000000 01000000 0c000000 09000000"),
       "first:5 first:7(1=9) "},
      {"number of 2 bytes is not read", Hex("01000000 1a000000 05000000 12000000 01000000 0a000000 0100"),
       "first:5 "},
      {"block shorter than its root", Hex("01000000 20000000 05000000 08000000"), ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Restore(row.block), row.seen) << row.name;
}

TEST_F(DcdRestoreTest, ArgumentsAndTheDriversDispatchers) {
  Bytes block = Fixture("pcl_block.hex");
  EXPECT_EQ(InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, nullptr, 8), nullptr);
  EXPECT_EQ(InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, block.data(), 0), nullptr);
  EXPECT_EQ(InitParseCfgDataCntrl(nullptr, gDevmode, gPrinterData, block.data(), 8), nullptr);
  EXPECT_FALSE(RestoreDrvCfgDataBlockToCurSet(nullptr));
  int blocks = PlatLiveGlobalBlocks();
  ParseCfgDataCntrl* dcd =
      InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, block.data(), static_cast<DWORD>(block.size()));
  ASSERT_NE(dcd, nullptr);
  EXPECT_TRUE(RestoreDrvCfgDataBlockToCurSet(dcd));
  FreeParseCfgDataCntrl(dcd);
  EXPECT_EQ(PlatLiveGlobalBlocks(), blocks);
}

}  // namespace
