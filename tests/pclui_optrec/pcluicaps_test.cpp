// Tests of the capability fillers and the installed configuration
// (pcluicaps.cpp) over tables of a module of the test's own: the body bits
// of the sources and bins, the default-source codes, and missing tables.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"
#include "tests/pclui_optrec/optrectest.h"

namespace {

using CapsTest = SheetTest;

// A context by hand over a zeroed PCLDEVMODE whose model record names table
// index 0 (resource id 1) of every type.
struct HandContext {
  PCLDEVMODE working{};
  PCLUIDATA context{};
  HandContext() {
    context.self = context.selfEnd = &context;
    context.workingDevmode = &working;
    std::strcpy(working.driverNameA, "Torvane Hand");
  }
};

// A source entry of 24 bytes: capability bit, DMBIN, kind code, position,
// a word, the installed state at byte 10, the rest zero.
std::vector<BYTE> Source(int bit, int bin, int kind, int state) {
  std::vector<BYTE> entry = Words16({bit, bin, kind, 0, 0, state, 0, 0, 0, 0, 0, 0});
  return entry;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Sources of kind codes 13 (state 2), 9 (state 1), 3 and 8 installed, one of
// kind 12 not installed; bins of codes 0 and 7; the duplex bit of the paper
// caps. Worked out: bits 0-1 = 2, 8-9 = 1, 12, 11; code 0 sets 14, code 7
// clears it and sets 16 and 19; bit 10: 0x00091D02. Default entry 2 (kind 3)
// gives code 7.
TEST_F(CapsTest, DefaultConfigurationFromSourcesAndBins) {
  CraftedModule tables({
      {RT_PCL_SOURCES, 1,
       Join({Words16({5, 2, 0, 0}), Source(1, 1, 13, 2), Source(2, 2, 9, 1), Source(4, 4, 3, 0), Source(8, 5, 8, 0),
             Source(0x10, 6, 12, 3)})},
      {RT_PCL_OPTTRAYS, 1, Words16({0, 0x0F, 0, 0})},
      {RT_PCL_BINS, 1, Words16({2, 0x3, 0, 0, 1, 1, 0, 0, 2, 2, 0, 7})},
  });
  gPclUiModule = tables.module();
  HandContext hand;
  hand.working.modelRecord.paperCaps = 0x0004;
  DWORD body[kPrinterConfigWords];
  SetPrinterConfigDefaults(&hand.context, body);
  gPclUiModule = module_;
  EXPECT_EQ(ToHex(reinterpret_cast<const BYTE*>(body), 28),
            "021d0900" "00000000" "00000000" "00000000" "00000000" "07000000" "00000000");
  EXPECT_STREQ(hand.context.modelName, "Torvane Hand");
}

TEST_F(CapsTest, DefaultSourceCodeFollowsTheDevmodeSource) {
  const struct {
    SHORT source;
    WORD code;
  } rows[] = {{1, 1}, {2, 2}, {3, 3}, {4, 6}, {6, 6}, {5, 7}, {14, 8}, {257, 4}, {258, 5}, {7, 0}};
  HandContext hand;
  hand.working.outputBin = 2;
  for (const auto& row : rows) {
    hand.working.dmPublic.dmDefaultSource = row.source;
    SyncDefaultSourceConfig(&hand.context);
    const BYTE* body = reinterpret_cast<const BYTE*>(hand.context.installedConfig);
    EXPECT_EQ(Get16Le(body + 20), row.code) << "source " << row.source;
    EXPECT_EQ(Get16Le(body + 22), 2) << "source " << row.source;
  }
}

TEST_F(CapsTest, FillersCountFirstAndFailOnMissingTables) {
  HandContext hand;
  hand.working.modelRecord.sourceTable = 1;  // TL 2400 XL
  hand.working.modelRecord.binTable = 1;
  EXPECT_EQ(FillSourceCaps(hand.working, nullptr, nullptr), 8);
  EXPECT_EQ(FillBinCaps(hand.working, nullptr, nullptr, nullptr), 3);
  hand.working.modelRecord.sourceTable = 40;  // no such table
  hand.working.modelRecord.binTable = 40;
  hand.working.modelRecord.optTrayTable = 40;
  EXPECT_EQ(FillSourceCaps(hand.working, nullptr, nullptr), -1);
  EXPECT_EQ(FillBinCaps(hand.working, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(FillTrayCaps(hand.working, nullptr, nullptr, nullptr), -1);
  hand.working.modelRecord.customLimits = 40;
  std::memset(hand.context.customLimits, 0xEE, sizeof hand.context.customLimits);
  FillCustomSizeLimits(&hand.context);
  EXPECT_EQ(ToHex(reinterpret_cast<const BYTE*>(hand.context.customLimits), 8), std::string(16, '0'));
}

}  // namespace
