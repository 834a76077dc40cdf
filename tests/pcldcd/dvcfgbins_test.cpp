// Items 256 and 257: the installed sources and bins written from a
// PCLDEVMODE and "PrinterConfig" and read back into empty ones, the record
// bytes worked out by hand, the option fields and output-position codes of
// "PrinterConfig" by model number, and an unreadable "PrinterConfig" kept.
#include <gtest/gtest.h>

#include <cstring>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfgbins.h"
#include "pclui/model/lists/lists.h"
#include "tests/pcldcd/extratables.h"

namespace {

using DvCfgBinsTest = ExtraTablesTest;

// The scope bit of the printer items. Write and Apply both need it here, or the items under test
// would be outside the walk.
constexpr DWORD kPrinterScope = 0x2;
// Both items hold records of id 0x10000. In these records child 1 names the source or bin, child 2
// is 15 when installed and 16 when not, child 3 is an option or capacity, child 4 a bin class and
// child 5 the media.
constexpr DWORD kInstalledSourcesItem = 256, kInstalledBinsItem = 257;

// A "PrinterConfig" record with the given second, third and fourth words.
Bytes ConfigRecord(DWORD w, DWORD third = 0, DWORD fourth = 0) {
  // The vector starts zeroed, so the bytes not set below are 0. The first field is 16 bits wide
  // and the words follow at offsets 4, 8 and 12.
  Bytes record(kPrinterConfigSize);
  Put16Le(record.data(), 1);
  Put32Le(record.data() + 4, w);
  Put32Le(record.data() + 8, third);
  Put32Le(record.data() + 12, fourth);
  return record;
}

// A record that is too short reads as 0 instead of past its end, so tests check the size before
// they trust a zero.
DWORD WordOf(const Bytes& record, size_t offset) { return record.size() >= offset + 4 ? Get32Le(&record[offset]) : 0; }

// The output code P1 of W.
constexpr DWORD P(int n, DWORD code) { return code << (14 + 3 * (n - 1)); }

// A devmode whose trays hold nothing the tray-media tables name.
PCLDEVMODE NoTrays(PCLDEVMODE dm) {
  // With the trays cleared no source record gets a media child, which keeps the expected bytes
  // independent of the model's defaults.
  for (int slot = 0; slot < kPclTraySlots; ++slot) {
    dm.trayIds[slot] = 0;
    dm.trayMedia[slot] = 0;
    dm.trayMediaAttr[slot] = 0;
  }
  return dm;
}

// Checks the raw bytes, not just the decoded tree. The root header takes bytes 0 to 7 and the
// header of item 256 bytes 8 to 15, so the first source record starts at 16.
TEST_F(DvCfgBinsTest, SourceRecordBytesByHand) {
  ASSERT_NE(Install(u"Tvr Sources", kModels[0]), nullptr);
  PCLDEVMODE dm = NoTrays(Defaults(kModels[0]));
  dm.installedSources = 0x01;  // the upper tray, not the manual feed
  dm.trayIds[0] = 1;
  dm.trayMedia[0] = 0;
  dm.trayMediaAttr[0] = 1;  // key 1 of detail 1: media code 1, DCD 257
  const Bytes block = Write(dm, kPrinterScope);
  ASSERT_GE(block.size(), 16u);
  EXPECT_EQ(Get32Le(&block[8]), kInstalledSourcesItem);
  const Bytes expected = Fixture("pcl_installed_source.hex");
  ASSERT_GE(block.size(), 16 + expected.size());
  // Only the first record is compared with the fixture; the one after it is checked through the
  // tree.
  EXPECT_EQ(Bytes(block.begin() + 16, block.begin() + 16 + long(expected.size())), expected);
  // The manual feed follows, not installed and without media; AUTO is never written.
  const TreeNode sourcesRoot = Decode(block);
  const TreeNode* sources = Child(sourcesRoot, kInstalledSourcesItem);
  ASSERT_NE(sources, nullptr);
  ASSERT_EQ(sources->children.size(), 2u);
  // Kind 288 with state 16 and no child 5: a source that is not installed still gets a record.
  const TreeNode manual = Node(0x10000, {Num(1, 288), Num(2, 16)});
  EXPECT_TRUE(sources->children[1] == manual);
}

TEST_F(DvCfgBinsTest, BinRecordBytesByHand) {
  ASSERT_NE(Install(u"Tvr Bins", kModels[0]), nullptr);
  PCLDEVMODE dm = NoTrays(Defaults(kModels[0]));
  dm.installedBins = 0x1;
  const Bytes block = Write(dm, kPrinterScope);
  ASSERT_GE(block.size(), 16u);
  // The length at offset 12 counts the item's own header, so 8 + length lands on the next item.
  // With a length of 100, item 257 would start at 108.
  const size_t bins = 8 + Get32Le(&block[12]);  // after item 256
  ASSERT_GE(block.size(), bins + 8);
  EXPECT_EQ(Get32Le(&block[bins]), kInstalledBinsItem);
  const Bytes expected = Fixture("pcl_installed_bin.hex");
  ASSERT_GE(block.size(), bins + 8 + expected.size());
  EXPECT_EQ(Bytes(block.begin() + long(bins) + 8, block.begin() + long(bins + 8 + expected.size())), expected);
}

// Every source of the TL 2400 XL, installed or not, travels to a printer
// whose devmode has none installed.
TEST_F(DvCfgBinsTest, SourcesAndBinsRoundTrip) {
  ASSERT_NE(Install(u"Tvr Round", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // The masks cover some sources, all seven and a single one. A source that is not installed is
  // written as well, so the number of records is the same for each mask.
  const WORD sourceMasks[] = {0x01 | 0x04 | 0x02, 0x7F, 0x01};
  const WORD binMasks[] = {0x1 | 0x10, 0x1 | 0x2 | 0x10, 0x1};
  for (int i = 0; i < 3; ++i) {
    dm.installedSources = sourceMasks[i];
    dm.installedBins = binMasks[i];
    const Bytes block = Write(dm, kPrinterScope);
    const TreeNode root = Decode(block);
    const TreeNode* sources = Child(root, kInstalledSourcesItem);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->children.size(), 7u) << "every source but AUTO";
    // The order of the records and, below it, the devmode bit of each. For the first mask, 0x07,
    // records 0, 1 and 5 (bits 0x01, 0x04 and 0x02) carry 15 and the other four 16.
    const DWORD kinds[] = {258, 259, 260, 288, 289, 261, 256};
    const WORD bits[] = {0x01, 0x04, 0x08, 0x20, 0x40, 0x02, 0x10};
    // The size check above does not stop the test, so the loop is bounded by the real count as
    // well.
    for (size_t k = 0; k < sources->children.size() && k < 7; ++k) {
      const TreeNode& record = sources->children[k];
      ASSERT_NE(Child(record, 1), nullptr) << k;
      EXPECT_EQ(Get32Le(Child(record, 1)->data.data()), kinds[k]) << k;
      EXPECT_EQ(Get32Le(Child(record, 2)->data.data()), (sourceMasks[i] & bits[k]) != 0 ? 15u : 16u) << k;
    }
    const TreeNode* bins = Child(root, kInstalledBinsItem);
    ASSERT_NE(bins, nullptr);
    ASSERT_EQ(bins->children.size(), 3u);
    PCLDEVMODE there = Defaults(kModels[1]);
    // Cleared first, so that the bits found after Apply must come from the block and not from the
    // defaults.
    there.installedSources = 0;
    there.installedBins = 0;
    EXPECT_EQ(Apply(block, &there, kPrinterScope), 1);
    EXPECT_EQ(there.installedSources, sourceMasks[i]) << i;
    EXPECT_EQ(there.installedBins, binMasks[i]) << i;
  }
}

// The media of an installed tray travels with it.
TEST_F(DvCfgBinsTest, TrayMediaTravels) {
  ASSERT_NE(Install(u"Tvr Media", kModels[1]), nullptr);
  PCLDEVMODE dm = NoTrays(Defaults(kModels[1]));
  // Bit 0x08 belongs to kind 260, the third source record, which is why children[2] is examined
  // below and the applied record names 260.
  dm.installedSources = 0x08;
  dm.trayIds[3] = 5;  // the envelope feeder: media index 3, detail 3, key 3
  dm.trayMedia[3] = 3;
  dm.trayMediaAttr[3] = 3;
  const TreeNode sourcesRoot = Decode(Write(dm, kPrinterScope));
  const TreeNode* sources = Child(sourcesRoot, kInstalledSourcesItem);
  ASSERT_NE(sources, nullptr);
  ASSERT_GE(sources->children.size(), 3u);
  const TreeNode* media = Child(sources->children[2], 5);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(Get32Le(media->data.data()), 0x80000005u) << "media code 16";
  PCLDEVMODE there = dm;
  // Only the attribute is cleared; Apply has to bring the 3 back from child 5.
  there.trayMediaAttr[3] = 0;
  EXPECT_EQ(Apply(Block({Node(kInstalledSourcesItem, {Node(0x10000, {Num(1, 260), Num(2, 15), Num(5, 0x80000005)})})}),
                  &there, kPrinterScope),
            1);
  EXPECT_EQ(there.trayMediaAttr[3], 3);
}


// Entry n of the result belongs to code Pn and entry 0 stays 0. The same codes give different
// results by model: P1 and P2 both 1 give 500 in entries 1 and 2 for model 1, but only in entry 1
// for model 11.
TEST_F(DvCfgBinsTest, CapacitiesByModel) {
  struct Row {
    const char* name;
    WORD model;
    DWORD w;
    // Its length is also the count passed to ComputeBinCapacities. At most seven entries fit,
    // because the test reads one element past them in an array of eight.
    std::vector<WORD> capacities;
  } rows[] = {
      {"other model, P1 P2 1, P3 0", 1, P(1, 1) | P(2, 1), {0, 500, 500, 0, 0}},
      {"other model, P1 P2 P3 1", 1, P(1, 1) | P(2, 1) | P(3, 1), {0, 500, 500, 500, 0}},
      {"other model, P2 without P1", 1, P(2, 1), {0, 0, 0, 0, 0}},
      {"other model, P1 2", 1, P(1, 2) | P(2, 1), {0, 0, 0, 0, 0}},
      {"other model, P1 3", 1, P(1, 3) | P(2, 1), {0, 0, 0, 0, 0}},
      {"finisher model, P1 1 only", 11, P(1, 1) | P(2, 1), {0, 500, 0, 0, 0, 0, 0}},
      {"finisher model, P1 2 and P6 1", 16, P(1, 2) | P(6, 1), {0, 0, 0, 0, 0, 0, 500}},
      {"finisher model, P1 2 and P6 2", 36, P(1, 2) | P(6, 2), {0, 0, 0, 0, 0, 0, 0}},
      {"finisher model, P1 4 and P2 1", 20, P(1, 4) | P(2, 1), {0, 0, 500, 0}},
      {"positions beyond the count stay untouched", 16, P(1, 2) | P(6, 1), {0, 0, 0}},
  };
  for (const Row& row : rows) {
    WORD capacities[8];
    // A marker that is no expected capacity, so an entry the function skipped does not pass for a
    // zero.
    std::fill(std::begin(capacities), std::end(capacities), WORD(0xBEEF));
    ComputeBinCapacities(row.w, int(row.capacities.size()), capacities, row.model);
    for (size_t k = 0; k < row.capacities.size(); ++k) EXPECT_EQ(capacities[k], row.capacities[k]) << row.name << k;
    // The entry just past the count has to keep its marker. In the last row P6 would belong to
    // entry 6, but the count is 3, so nothing is written for it.
    EXPECT_EQ(capacities[row.capacities.size()], 0xBEEF) << row.name;
  }
}

// Codes P1 to P10 as one number per position (P1 first).
std::vector<int> Codes(DWORD w, DWORD third) {
  std::vector<int> codes;
  // Codes are 3 bits wide. P1 to P6 fill bits 14 to 31 of `w`, with P2 for instance at bit 17; P7
  // to P10 take the low 12 bits of `third`. GetOutputCode hides that split.
  for (int n = 1; n <= 10; ++n) codes.push_back(GetOutputCode(w, third, n));
  return codes;
}

// Adds one option to a set of existing codes. The kind is the position where it starts, and the
// type decides the code and how many positions it fills: type 4 with kind 2 writes 2 to P2 through
// P6, and type 8 with kind 2 writes 4 to P2 alone. Some additions depend on P1: type 1 with kind 6
// is taken when P1 is 2 and refused when it is 1.
TEST_F(DvCfgBinsTest, OutputOptionCodes) {
  struct Row {
    const char* name;
    std::vector<int> before;
    WORD type, kind;
    std::vector<int> after;
    // FALSE covers a refused option as well as one whose codes were already there, as in the
    // second 3 of type 6.
    BOOL changed;
  } rows[] = {
      {"type 1 kind 1 sets P1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 1 kind 2 needs P1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FALSE},
      {"type 1 kind 2 after P1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 2, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 1 kind 3 after P1 P2", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 3, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 1 kind 6 with P1 2", {2, 2, 2, 2, 2, 0, 0, 0, 0, 0}, 1, 6, {2, 2, 2, 2, 2, 1, 0, 0, 0, 0}, TRUE},
      {"type 1 kind 6 with P1 1", {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 6, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, FALSE},
      {"type 1 kind 2 with P1 3", {3, 3, 3, 0, 0, 0, 0, 0, 0, 0}, 1, 2, {3, 1, 3, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 2 every code 2", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, TRUE},
      {"type 3 only kind 1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FALSE},
      {"type 4 kind 1 P1-P5", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 1, {2, 2, 2, 2, 2, 0, 0, 0, 0, 0}, TRUE},
      {"type 4 kind 2 after P1 1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 2, {1, 2, 2, 2, 2, 2, 0, 0, 0, 0}, TRUE},
      {"type 4 kind 6 after P1 2", {2, 2, 2, 2, 2, 0, 0, 0, 0, 0}, 4, 6, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, TRUE},
      {"type 4 kind 2 after P1 4", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 2, {4, 2, 2, 2, 2, 2, 0, 0, 0, 0}, TRUE},
      {"type 5 P1 3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 1, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 6 P1 3 again unchanged", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6, 1, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FALSE},
      {"type 7 P1 P2 3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 1, {3, 3, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 8 kind 1 P1 4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 1, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 8 kind 2 after P1 1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 2, {1, 4, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"type 8 kind 6 after P1 2", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 6, {2, 0, 0, 0, 0, 4, 0, 0, 0, 0}, TRUE},
      {"type 9 P1 P2 4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 9, 1, {4, 4, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
      {"unknown type", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, FALSE},
  };
  for (const Row& row : rows) {
    DWORD w = 0x3FFF, third = 0xC0000000u;  // bits around the codes stay
    for (int n = 1; n <= 10; ++n) SetOutputCode(&w, &third, n, BYTE(row.before[size_t(n - 1)]));
    EXPECT_EQ(SetOutputOptionCode(&w, &third, row.type, row.kind), row.changed) << row.name;
    EXPECT_EQ(Codes(w, third), row.after) << row.name;
    EXPECT_EQ(w & 0x3FFF, 0x3FFFu) << row.name;
    // Bits 30 and 31 start set and bits 12 to 29 clear, so the check notices a stray change in
    // either direction.
    EXPECT_EQ(third & 0xFFFFF000u, 0xC0000000u) << row.name;
  }
}

// Derives all codes anew from the bins that are present. The model decides how a class is read:
// class 5 in bin 1 and class 10 in bin 2 give 1, 4 for model 18, but 4, 4 for model 19 and 1, 0
// for model 1.
TEST_F(DvCfgBinsTest, RebuildOutputOptionsByModel) {
  struct Row {
    const char* name;
    WORD model;
    // Bins not listed count as absent. In the last row bin 2 stands without bin 1 and yields no
    // code.
    std::vector<std::pair<int, DWORD>> bins;  // bin number, class
    std::vector<int> codes;
  } rows[] = {
      {"finisher: bins 1 and 2 of class 5", 11, {{1, 5}, {2, 5}}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"finisher: bins 1 to 3 of class 5", 36, {{1, 5}, {2, 5}, {3, 5}}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"finisher: class 5 then 8", 16, {{1, 5}, {2, 8}}, {1, 2, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"finisher: class 5 then 10", 18, {{1, 5}, {2, 10}}, {1, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"finisher: class 4 with bin 6 of class 8", 21, {{1, 4}, {6, 8}}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"finisher: class 3 then 10", 25, {{1, 3}, {2, 10}}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"finisher: class 10 then 5", 31, {{1, 10}, {2, 5}}, {4, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"finisher: nothing installed", 35, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: class 5 and 5", 1, {{1, 5}, {2, 5}}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"stacker: class 5 then 10", 19, {{1, 5}, {2, 10}}, {4, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: class 5 then 10", 1, {{1, 5}, {2, 10}}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"mailbox: class 7", 10, {{1, 7}}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"mailbox: class 6", 14, {{1, 6}}, {3, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: class 7 is no mailbox", 1, {{1, 7}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: class 4", 2, {{1, 4}}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"mailbox: class 4 gives nothing", 10, {{1, 4}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: class 3", 3, {{1, 3}}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"model 33: class 10", 33, {{1, 10}}, {4, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"stacker: nothing installed", 34, {}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"other: bin 2 without bin 1", 1, {{2, 5}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    DVCFGBINNOTES notes{};
    for (const auto& [number, binClass] : row.bins) {
      // The notes are indexed by the bin number itself, so entry 0 stays unused in these rows.
      notes.present[number] = 1;
      notes.classes[number] = binClass;
    }
    // All bits start set, so a code that is not cleared shows up as 7. The row with nothing
    // installed depends on this to prove that old codes are wiped.
    DWORD w = 0xFFFFFFFFu, third = 0xFFFFFFFFu, fourth = 0xFFFFFFFFu;
    RebuildOutputOptions(&w, &third, &fourth, &notes, row.model);
    EXPECT_EQ(Codes(w, third), row.codes) << row.name;
    EXPECT_EQ(w & 0x3FFF, 0x3FFFu) << row.name << ": the option fields below the codes stay";
    // Unlike SetOutputOptionCode, the rebuild also clears bits 12 to 29 of this word; just the top
    // two survive.
    EXPECT_EQ(third & 0xFFFFF000u, 0xC0000000u) << row.name;
    // The low 12 bits of the fourth word are cleared and the rest is kept.
    EXPECT_EQ(fourth, 0xFFFFF000u) << row.name;
  }
}


// A source table whose optional tray (kind 9, the 2-bit field at bits 8-9)
// has an option table, and a bin table of the standard bin and bins 1 and 2.
std::vector<ExtraTable> OptionTables() {
  // The cells are 16 bits wide, so the negative option is stored as 65536 - 1000 = 64536.
  const WORD minus1000 = WORD(-1000);
  // The first cell of the 259 and 274 tables is the number of rows, three in both; source rows
  // have 12 cells and bin rows 4. The 41 in the optional tray's row has to match the number of the
  // option table below.
  return {{259, 40, {3, 0, 0, 0,                                   //
                     0x80, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // AUTO
                     0x01, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // upper tray
                     0x02, 258, 9, 0, 0, 0, 0x0101, 41, 0, 0, 0, 0}},  // field 1, default 1, options 41
          {285, 41, {2, 0, 0, 0, 1, 500, 0, 0, 2, minus1000, 0, 0}},
          {274, 40, {3, 0, 0, 0, 0, 0, 0x1, 0, 2, 0, 0x2, 0, 3, 0, 0x4, 0}}};
}

PCLDEVMODE WithOptionTables(PCLDEVMODE dm) {
  // The model record holds 39 for the tables numbered 40 above, so one has to be changed along
  // with the other.
  dm.modelRecord.sourceTable = 39;
  dm.modelRecord.outputBinList = 39;
  return NoTrays(dm);
}

// Reads the tray's field from "PrinterConfig" and writes the matching option as child 3. Field 2
// selects the row with -1000, which goes out as 1000, so the sign does not reach the block.
TEST_F(DvCfgBinsTest, SourceOptionValueFromPrinterConfig) {
  UseTables(OptionTables());
  ASSERT_NE(Install(u"Tvr Options", kModels[1]), nullptr);
  PCLDEVMODE dm = WithOptionTables(Defaults(kModels[1]));
  // Bit 0x02 is the optional tray; without it the tray would be written as not installed.
  dm.installedSources = 0x02;
  const struct {
    const char* name;
    DWORD field;
    LONG option;  // -1: no child 3
  } rows[] = {{"field 1", 1, 500}, {"field 2, negative option", 2, 1000}, {"field 3 has no option", 3, -1}};
  for (const auto& row : rows) {
    // The field sits at bits 8 and 9, so field 2 is stored as 0x200.
    PutValueA("PrinterConfig", ConfigRecord(row.field << 8), REG_BINARY);
    const TreeNode sourcesRoot = Decode(Write(dm, kPrinterScope));
    const TreeNode* sources = Child(sourcesRoot, kInstalledSourcesItem);
    ASSERT_NE(sources, nullptr) << row.name;
    // Three table rows give two records because AUTO is left out, which puts the optional tray at
    // index 1.
    ASSERT_EQ(sources->children.size(), 2u) << row.name;
    const TreeNode* option = Child(sources->children[1], 3);
    if (row.option < 0) {
      EXPECT_EQ(option, nullptr) << row.name;
    } else {
      ASSERT_NE(option, nullptr) << row.name;
      EXPECT_EQ(Get32Le(option->data.data()), DWORD(row.option)) << row.name;
    }
  }
}

// The opposite direction: child 3 of the record is looked up in the option table and the field of
// the matching row goes into "PrinterConfig". Option 1000 gives field 2, and 777, which is in no
// row, falls back to the default 1.
TEST_F(DvCfgBinsTest, SourceRecordsSetPrinterConfigFields) {
  UseTables(OptionTables());
  ASSERT_NE(Install(u"Tvr Options", kModels[1]), nullptr);
  const struct {
    const char* name;
    std::vector<TreeNode> children;
    // Whether "PrinterConfig" exists before the block is applied. Without it the record has to be
    // created, with 1 in its first field.
    bool configBefore;
    WORD sources;
    DWORD field;
  } rows[] = {
      {"installed with option 1000", {Num(1, 0x80000001), Num(2, 15), Num(3, 1000)}, false, 0x03, 2},
      {"installed with option 500", {Num(1, 0x80000001), Num(2, 15), Num(3, 500)}, true, 0x03, 1},
      {"installed, unknown option: the default", {Num(1, 0x80000001), Num(2, 15), Num(3, 777)}, true, 0x03, 1},
      {"not installed: field 0", {Num(1, 0x80000001), Num(2, 16), Num(3, 500)}, true, 0x01, 0},
  };
  for (const auto& row : rows) {
    // The earlier record holds field 3, which no row expects, so a field left alone is noticed.
    // Bit 0x400 lies just above the field and must survive the update.
    if (row.configBefore)
      PutValueA("PrinterConfig", ConfigRecord(3u << 8 | 0x400), REG_BINARY);
    else
      DeletePrinterDataA(printer_, const_cast<LPSTR>("PrinterConfig"));
    PCLDEVMODE dm = WithOptionTables(Defaults(kModels[1]));
    dm.installedSources = 0x01;
    // The starting mask is the opposite of the expected one, so a walk that leaves the tray's bit
    // alone fails in either case.
    if (row.sources == 0x01) dm.installedSources = 0x03;
    EXPECT_EQ(Apply(Block({Node(kInstalledSourcesItem, {Node(0x10000, row.children)})}), &dm, kPrinterScope, TRUE), 1)
        << row.name;
    EXPECT_EQ(dm.installedSources, row.sources) << row.name;
    const Bytes config = Value("PrinterConfig");
    ASSERT_EQ(config.size(), kPrinterConfigSize) << row.name;
    EXPECT_EQ(Get16Le(config.data()), 1) << row.name;
    // The shift binds tighter than the `&`, so this takes bits 8 and 9.
    EXPECT_EQ(WordOf(config, 4) >> 8 & 3, row.field) << row.name;
    EXPECT_EQ(WordOf(config, 4) & 0x400, row.configBefore ? 0x400u : 0u) << row.name << ": other fields stay";
  }
  // Without the update only the devmode changes.
  DeletePrinterDataA(printer_, const_cast<LPSTR>("PrinterConfig"));
  PCLDEVMODE dm = WithOptionTables(Defaults(kModels[1]));
  dm.installedSources = 0x01;
  EXPECT_EQ(Apply(Block({Node(kInstalledSourcesItem, {Node(0x10000, {Num(1, 0x80000001), Num(2, 15)})})}), &dm,
                  kPrinterScope, FALSE),
            1);
  EXPECT_EQ(dm.installedSources, 0x03);
  bool exists = true;
  Value("PrinterConfig", &exists);
  EXPECT_FALSE(exists);
}

// Three installed bins of class 5 set bits 0x1, 0x2 and 0x4. The standard bin has no code of its
// own, so the rebuilt codes are 1, 1 for bins 1 and 2.
TEST_F(DvCfgBinsTest, BinRecordsRebuildOutputCodes) {
  UseTables(OptionTables());
  ASSERT_NE(Install(u"Tvr Finisher", kModels[1]), nullptr);
  const Bytes block = Block({Node(kInstalledBinsItem, {
      Node(0x10000, {Num(1, 0), Num(2, 15), Num(4, 5), Num(3, 0)}),
      Node(0x10000, {Num(1, 0x80000001), Num(2, 15), Num(4, 5), Num(3, 500)}),
      Node(0x10000, {Num(1, 0x80000002), Num(2, 15), Num(4, 5), Num(3, 500)}),
  })});
  // Filled with leftovers: 4 in P3, set bits in the codes of the third word and in the low part of
  // the fourth. The rebuild has to remove these and keep the 0x3FF of the source fields.
  PutValueA("PrinterConfig", ConfigRecord(0x3FF | P(3, 4), 0x7, 0xFFFF), REG_BINARY);
  PCLDEVMODE dm = WithOptionTables(Defaults(kModels[1]));
  // Model 11 takes the finisher path that RebuildOutputOptionsByModel checks directly.
  dm.modelRecord.optionModel = 11;
  dm.installedBins = 0;
  EXPECT_EQ(Apply(block, &dm, kPrinterScope, TRUE), 1);
  EXPECT_EQ(dm.installedBins, 0x7);
  Bytes config = Value("PrinterConfig");
  ASSERT_EQ(config.size(), kPrinterConfigSize);
  EXPECT_EQ(Get16Le(config.data()), 1);
  EXPECT_EQ(Codes(WordOf(config, 4), WordOf(config, 8)), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(WordOf(config, 4) & 0x3FFF, 0x3FFu) << "the source fields stay";
  EXPECT_EQ(WordOf(config, 12), 0xF000u);

  // Without the update only installedBins changes.
  const Bytes before = ConfigRecord(P(1, 3));
  PutValueA("PrinterConfig", before, REG_BINARY);
  PCLDEVMODE off = WithOptionTables(Defaults(kModels[1]));
  off.modelRecord.optionModel = 11;
  // Bin 0 starts installed and its record carries 16, while bin 2 starts absent and carries 15.
  // The mask thus goes from 0x1 to 0x4, which shows both a bit removed and a bit added.
  off.installedBins = 0x1;
  EXPECT_EQ(Apply(Block({Node(kInstalledBinsItem, {Node(0x10000, {Num(1, 0x80000002), Num(2, 15)}),
                                                   Node(0x10000, {Num(1, 0), Num(2, 16)})})}),
                  &off, kPrinterScope, FALSE),
            1);
  EXPECT_EQ(off.installedBins, 0x4);
  EXPECT_EQ(Value("PrinterConfig"), before);
}

// Links ComputeBinCapacities with the writer: P1 and P2 at 1 give 500 for the second and third
// records, and the first keeps 0.
TEST_F(DvCfgBinsTest, BinCapacitiesFromPrinterConfig) {
  ASSERT_NE(Install(u"Tvr Capacity", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.installedBins = 0x1 | 0x2 | 0x10;
  PutValueA("PrinterConfig", ConfigRecord(P(1, 1) | P(2, 1)), REG_BINARY);
  const TreeNode binsRoot = Decode(Write(dm, kPrinterScope));
  const TreeNode* bins = Child(binsRoot, kInstalledBinsItem);
  ASSERT_NE(bins, nullptr);
  // The three bits set above are the three bins of this model, so records and expected values line
  // up by index.
  ASSERT_EQ(bins->children.size(), 3u);
  const DWORD capacities[] = {0, 500, 500};
  const DWORD classes[] = {5, 5, 4};
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_NE(Child(bins->children[k], 3), nullptr) << k;
    EXPECT_EQ(Get32Le(Child(bins->children[k], 3)->data.data()), capacities[k]) << k;
    ASSERT_NE(Child(bins->children[k], 4), nullptr) << k;
    EXPECT_EQ(Get32Le(Child(bins->children[k], 4)->data.data()), classes[k]) << k;
  }
}

// A "PrinterConfig" that exists but cannot be read keeps its bytes, and the
// items that would rewrite it apply nothing.
TEST_F(DvCfgBinsTest, UnreadablePrinterConfigIsKept) {
  UseTables(OptionTables());
  ASSERT_NE(Install(u"Tvr Damaged", kModels[1]), nullptr);
  // Five bytes are not the size of a record, so the value exists but cannot be taken for one.
  const Bytes damaged = {1, 2, 3, 4, 5};
  const struct {
    const char* name;
    Bytes block;
  } rows[] = {
      {"sources", Block({Node(kInstalledSourcesItem, {Node(0x10000, {Num(1, 0x80000001), Num(2, 15)})})})},
      {"bins", Block({Node(kInstalledBinsItem, {Node(0x10000, {Num(1, 0x80000002), Num(2, 15), Num(4, 5)})})})},
      {"duplex unit", Block({Node(258, {Num(1, 15)})})},
  };
  for (const auto& row : rows) {
    // Stored anew for each row, so that one row cannot affect the next.
    PutValueA("PrinterConfig", damaged, REG_BINARY);
    PCLDEVMODE dm = WithOptionTables(Defaults(kModels[1]));
    // The devmode starts without the tray, bin and duplex unit that the blocks install, so an item
    // applied by mistake would change one of these fields.
    dm.installedSources = 0x01;
    dm.installedBins = 0x1;
    dm.duplexUnit = 0;
    const PCLDEVMODE before = dm;
    // The result is 0 here, where a block that was applied gives 1.
    EXPECT_EQ(Apply(row.block, &dm, kPrinterScope, TRUE), 0) << row.name;
    EXPECT_EQ(Value("PrinterConfig"), damaged) << row.name;
    EXPECT_EQ(dm.installedSources, before.installedSources) << row.name;
    EXPECT_EQ(dm.installedBins, before.installedBins) << row.name;
    EXPECT_EQ(dm.duplexUnit, before.duplexUnit) << row.name;
  }
}

}  // namespace
