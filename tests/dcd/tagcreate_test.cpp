// The tag writer: hand-worked bytes of each leaf kind written through the
// list-driven writer and the string form, the level mechanics (21st level,
// buffer reuse, growth steps) and injected allocation failures.
#include "psui/core/dcd/tagcreate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcd/tagparse.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Stand-ins for the printer and the two settings records, which the writer
// only carries.
int gDevmode, gPrinterData;
// Any non-null address will do as the handle, so the devmode's is borrowed.
HANDLE const kPrinter = reinterpret_cast<HANDLE>(&gDevmode);

// Each test starts with the root open at depth 1 and holding just its 8-byte head, so the tests
// can drive the writer directly without the block generator.
class DcdTagCreateTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dcd_ = InitCreateCfgDataCntrl(kPrinter, &gDevmode, &gPrinterData);
    ASSERT_NE(dcd_, nullptr);
    ASSERT_TRUE(TagCreate_Create(dcd_->writer, 1, kTagRootGrowth));
  }
  void TearDown() override {
    // Frees the control and its writer before the base class finishes, while the platform layer is
    // still set up.
    FreeCreateCfgDataCntrl(dcd_);
    PlatTest::TearDown();
  }
  // The bytes below the root: the items written so far.
  Bytes Items() {
    // Level n lives in items[n - 1], so the root is items[0]. Its length field is compared with
    // `used` while the root is still open: the writer keeps the field current on every append and
    // does not wait for the close.
    LPBYTE root = dcd_->writer->items[0].buffer;
    DWORD used = dcd_->writer->items[0].used;
    EXPECT_EQ(Get32Le(root + 4), used) << "root length field";
    return Bytes(root + 8, root + used);
  }
  // Null until SetUp succeeds, because TearDown also runs after a fatal failure in SetUp.
  CreateCfgDataCntrl* dcd_ = nullptr;
};

// 600 << 16 is 0x02580000, the whole part in the high word, and is stored as the bytes 00 00 58
// 02.
const LONG kFive = 5, kOff = 2, kRes600 = 600 << 16, kFour = 4, kEleven = 11, kSeven = 7;
const DWORD kMeasure[5] = {20, 500, 254, 72, 35};

// `entries` lacks the zeroed end entry, which the loop adds, and `bytes` is the complete item as
// it lands in the root.
struct LeafRow {
  const char* name;
  std::vector<TagTemplateEntry> entries;
  const char* bytes;
};

TEST_F(DcdTagCreateTest, LeafKindsAsWorkedOutByHand) {
  // Lengths include the 8-byte head and add up from the inside. For "Al" the text leaf is 8 + 3 =
  // 0x0b with the NUL that the writer adds, and the code page leaf is 8 + 4 = 0x0c. The wrapper
  // around them is 8 + 11 + 12 = 0x1f, record 4 is 0x27 and item 20 is 0x2f. The wide row passes 4
  // bytes for the same two characters and must give identical output.
  const LeafRow rows[] = {
      {"number", {{1, 18, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kFive, 4, 0}},
       "12000000 14000000  01000000 0c000000 05000000"},
      {"switch off", {{1, 65, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kOff, 4, 0}},
       "41000000 14000000  01000000 0c000000 02000000"},
      {"16.16 resolution",
       {{1, 16, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kRes600, 4, 0}, {2, 2, kTagFlagData, &kRes600, 4, 0}},
       "10000000 20000000  01000000 0c000000 00005802  02000000 0c000000 00005802"},
      {"ansi string with its code page",
       {{1, 20, 0, nullptr, 0, 0}, {2, 4, kTagFlagData | kTagFlagString | kTagFlagAnsi, "Al", 2, 1252}},
       "14000000 2f000000  04000000 27000000  01000000 1f000000"
       "  01000000 0b000000 416c00  02000000 0c000000 e4040000"},
      {"wide string converted to ansi",
       {{1, 20, 0, nullptr, 0, 0}, {2, 4, kTagFlagData | kTagFlagString | kTagFlagWide, u"Al", 4, 1252}},
       "14000000 2f000000  04000000 27000000  01000000 1f000000"
       "  01000000 0b000000 416c00  02000000 0c000000 e4040000"},
      {"measurement", {{1, 29, 0, nullptr, 0, 0}, {2, 5, kTagFlagData, kMeasure, 20, 0}},
       "1d000000 24000000  05000000 1c000000 14000000 f4010000 fe000000 48000000 23000000"},
      {"repeat", {{1, 4, 0, nullptr, 0, 0}, {2, 0x10000, 0, nullptr, 0, 0}, {3, 1, kTagFlagData, &kSeven, 4, 0}},
       "04000000 1c000000  00000100 14000000  01000000 0c000000 07000000"},
      {"a leaf without data ends its level",
       {{1, 19, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kFour, 4, 0}, {2, 2, kTagFlagData, nullptr, 4, 0},
        {2, 3, kTagFlagData, &kEleven, 4, 0}},
       "13000000 14000000  01000000 0c000000 04000000"},
      {"a container without values is written empty",
       {{1, 10, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kFour, 0, 0}}, "0a000000 08000000"},
  };
  for (const LeafRow& row : rows) {
    std::vector<TagTemplateEntry> entries = row.entries;
    entries.push_back(TagTemplateEntry{});
    // The items pile up in one root, so only the bytes past this mark belong to the current row.
    size_t before = Items().size();
    EXPECT_TRUE(TagCreate_CreateWholeTagFromList(dcd_, entries.data(), kTagAppendAndClose)) << row.name;
    Bytes items = Items();
    EXPECT_EQ(Bytes(items.begin() + static_cast<long>(before), items.end()), Hex(row.bytes)) << row.name;
    // The item must be closed again after the append, or the next row would be nested inside it.
    EXPECT_EQ(dcd_->writer->depth, 1) << row.name;
  }
}

TEST_F(DcdTagCreateTest, StringFormRejectsWhatIsNoString) {
  struct Row {
    const char* name;
    const void* text;
    DWORD flags;
  } rows[] = {
      {"no string bit", "x", kTagFlagData},
      {"null", nullptr, kTagFlagString},
      {"empty ansi", "", kTagFlagString},
      {"empty wide", u"", kTagFlagString | kTagFlagWide},
  };
  for (const Row& row : rows) {
    // The string form writes into an open record, so each row opens one of its own.
    ASSERT_TRUE(TagCreate_Create(dcd_->writer, 4, kTagItemGrowth));
    EXPECT_FALSE(CreateStringSubTag(row.text, row.flags, 1252, dcd_, kTagAppendAndClose)) << row.name;
    // Append-and-close was asked for, but a refusal skips both steps and leaves the closing to the
    // caller.
    EXPECT_EQ(dcd_->writer->depth, 2) << row.name << ": the caller's record stays open";
    // The size is that of the innermost open record; 8 means that no part of a string wrapper was
    // left behind.
    EXPECT_EQ(TagCreate_GetSize(dcd_->writer), 8u) << row.name;
    // Closing without appending to the parent drops the record, so the root stays empty for the
    // next row.
    TagCreate_Close(dcd_->writer);
  }
}

TEST_F(DcdTagCreateTest, ArgumentsAndOpenLevels) {
  TagCreateCntrl* w = dcd_->writer;
  EXPECT_FALSE(TagCreate_Create(nullptr, 2, 255));
  EXPECT_FALSE(TagCreate_Create(w, 2, 0));
  // A call refused for its arguments opens no level and needs no close, unlike a level refused for
  // depth, which is counted.
  EXPECT_EQ(w->depth, 1);
  EXPECT_FALSE(TagCreate_AddTagToParentTag(w)) << "the root has no parent";
  EXPECT_FALSE(TagCreate_AddData(w, 0, "x"));
  EXPECT_FALSE(TagCreate_AddData(w, 1, nullptr));
  EXPECT_FALSE(TagCreate_AddData(nullptr, 1, "x"));
  EXPECT_EQ(TagCreate_GetMemPointer(nullptr), nullptr);
  EXPECT_EQ(TagCreate_GetSize(nullptr), 0u);
}

TEST_F(DcdTagCreateTest, TwentyFirstLevelIsRefusedAndTheBlockStaysWellFormed) {
  TagCreateCntrl* w = dcd_->writer;
  // The root is level 1, so these 19 records fill the writer up to its limit of 20.
  for (DWORD level = 2; level <= 20; ++level) ASSERT_TRUE(TagCreate_Create(w, level, kTagItemGrowth));
  // The refused level still counts in `depth`, so that a caller's Create and Close calls stay
  // paired. Without the Close below, the unwinding loop would begin one level too deep.
  EXPECT_FALSE(TagCreate_Create(w, 21, kTagItemGrowth));
  EXPECT_FALSE(TagCreate_AddData(w, 4, &kFive)) << "nothing goes into a refused level";
  EXPECT_FALSE(TagCreate_AddTagToParentTag(w));
  TagCreate_Close(w);  // the refused level
  EXPECT_EQ(w->depth, 20);
  // Unwinds from the inside out. Each record has to be appended before its Close, because Close
  // zeroes the bytes that the parent is to copy.
  for (int level = 20; level >= 2; --level) {
    EXPECT_TRUE(TagCreate_AddTagToParentTag(w));
    TagCreate_Close(w);
  }
  EXPECT_EQ(w->depth, 1);
  Bytes items = Items();
  ASSERT_EQ(items.size(), 19u * 8);
  // Record `level` starts at 8 * (level - 2), as each parent holds nothing but its head before the
  // child. Level 2 spans all 19 heads, 8 * 19 = 152 bytes, and level 20 is a bare head of 8.
  for (DWORD level = 2; level <= 20; ++level) {
    const BYTE* rec = items.data() + 8 * (level - 2);
    EXPECT_EQ(Get32Le(rec), level);
    EXPECT_EQ(Get32Le(rec + 4), 8 * (21 - level));
  }
}

TEST_F(DcdTagCreateTest, LevelBufferIsKeptForTheNextRecord) {
  TagCreateCntrl* w = dcd_->writer;
  ASSERT_TRUE(TagCreate_Create(w, 5, kTagItemGrowth));
  ASSERT_TRUE(TagCreate_AddData(w, 4, &kFive));
  // Remembered to show that Close empties a level without freeing it: `used` and `growth` go back
  // to 0, while buffer and capacity remain for the next record on that level.
  LPBYTE buffer = w->items[1].buffer;
  EXPECT_EQ(w->items[1].capacity, kTagItemGrowth);
  TagCreate_Close(w);
  EXPECT_EQ(w->items[1].buffer, buffer);
  EXPECT_EQ(w->items[1].used, 0u);
  EXPECT_EQ(w->items[1].growth, 0u);
  EXPECT_EQ(Get32Le(buffer + 4), 0u) << "the closed record's bytes are zeroed";
  ASSERT_TRUE(TagCreate_Create(w, 6, kTagItemGrowth));
  // The same allocation now holds the head of record 6. A pointer taken from a level is therefore
  // overwritten once another record opens there.
  EXPECT_EQ(w->items[1].buffer, buffer);
  EXPECT_EQ(Get32Le(buffer), 6u);
  TagCreate_Close(w);
  // This closes the root, which takes the depth to 0.
  TagCreate_Close(w);
  TagCreate_Close(w);  // nothing open: nothing happens
  EXPECT_EQ(w->depth, 0);
  EXPECT_EQ(TagCreate_GetMemPointer(w), nullptr);
}

TEST_F(DcdTagCreateTest, GrowthSteps) {
  // A request fits only while used + n stays below the capacity: 100 + 154 fits in 255, 100 + 155
  // does not. The grown sizes then equal used + n + growth, as in 100 + 155 + 255 = 510 and 5000 +
  // 9000 + 5120 = 19120. A first request smaller than a step gets just one step, 255.
  struct Row {
    const char* name;
    DWORD growth, used, capacity, n, expected;
    bool hasBuffer;
  } rows[] = {
      {"first buffer of one step", 255, 0, 0, 8, 255, false},
      {"first buffer for a request of a step", 255, 0, 0, 255, 510, false},
      {"room left", 255, 100, 255, 154, 255, true},
      {"exactly full is grown", 255, 100, 255, 155, 510, true},
      {"large request", 5120, 5000, 5120, 9000, 19120, true},
  };
  for (const Row& row : rows) {
    TagItemCntrl item{};
    item.growth = row.growth;
    if (row.hasBuffer) {
      item.buffer = static_cast<LPBYTE>(GlobalAlloc(GPTR, row.capacity));
      item.capacity = row.capacity;
      item.used = row.used;
    }
    EXPECT_TRUE(AllocTagItemSpace(&item, row.n)) << row.name;
    EXPECT_EQ(item.capacity, row.expected) << row.name;
    // Asks the heap for the real size, so that the capacity field cannot claim more than was
    // allocated.
    EXPECT_EQ(GlobalSize(item.buffer), row.expected) << row.name;
    TagCreate_FreeItemCntrlAll(&item);
    EXPECT_EQ(item.buffer, nullptr);
  }
  // 16 used bytes plus 0xFFFFFFF0 make 0x100000000, which wraps to 0 in 32 bits and would look
  // like a request that fits. The call must fail and leave the old buffer and capacity in place.
  TagItemCntrl huge{};
  huge.growth = 255;
  huge.buffer = static_cast<LPBYTE>(GlobalAlloc(GPTR, 16));
  huge.capacity = 16;
  huge.used = 16;
  EXPECT_FALSE(AllocTagItemSpace(&huge, 0xFFFFFFF0u)) << "a size past 32 bits";
  EXPECT_EQ(huge.capacity, 16u);
  TagCreate_FreeItemCntrlAll(&huge);
}

// Writes a block of three items (a number, a long string, a repeat) and
// answers the root's bytes; the writer is freed.
Bytes WriteThreeItems() {
  CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(kPrinter, &gDevmode, &gPrinterData);
  // Under an injected failure the control itself may be missing; empty bytes tell the caller that
  // no block was made.
  if (dcd == nullptr) return {};
  std::string text(300, 'q');
  const TagTemplateEntry number[] = {{1, 18, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kFive, 4, 0}, {}};
  const TagTemplateEntry string[] = {
      {1, 20, 0, nullptr, 0, 0}, {2, 4, kTagFlagData | kTagFlagString, text.c_str(), 300, 1252}, {}};
  const TagTemplateEntry repeat[] = {
      {1, 4, 0, nullptr, 0, 0}, {2, 0x10000, 0, nullptr, 0, 0}, {3, 1, kTagFlagData, &kSeven, 4, 0}, {}};
  Bytes out;
  (void)TagCreate_Create(dcd->writer, 1, kTagRootGrowth);
  // The results are ignored on purpose: when one item fails, the later ones are still tried and
  // must land in the root undamaged.
  for (const TagTemplateEntry* item : {number, string, repeat}) {
    TagCreate_CreateWholeTagFromList(dcd, item, kTagAppendAndClose);
  }
  // Holds even if the root could not be allocated, since a refused level is counted too.
  EXPECT_EQ(dcd->writer->depth, 1);
  const TagItemCntrl& root = dcd->writer->items[0];
  // Fewer than 8 bytes mean that the root never got its head. The bytes are copied out here
  // because `root` refers into the writer, which is freed next.
  if (root.used >= 8) out.assign(root.buffer, root.buffer + root.used);
  FreeCreateCfgDataCntrl(dcd);
  return out;
}

// The tree has to say which records are leaves, because leaf and container heads look the same in
// the bytes.
TreeNode Leaf(DWORD id, Bytes data) { return TreeNode{id, true, std::move(data), {}}; }
TreeNode Box(DWORD id, std::vector<TreeNode> children) { return TreeNode{id, false, {}, std::move(children)}; }

// The three items of WriteThreeItems as a tree.
std::vector<TreeNode> ThreeItems() {
  // The writer adds the NUL, so the expected text has 301 bytes although the entry passes 300. It
  // also puts the text and code page leaves into a wrapper with id 1, which the list does not
  // mention.
  Bytes text(300, 'q');
  text.push_back(0);
  return {Box(18, {Leaf(1, Hex("05000000"))}),
          Box(20, {Box(4, {Box(1, {Leaf(1, text), Leaf(2, Hex("e4040000"))})})}),
          Box(4, {Box(0x10000, {Leaf(1, Hex("07000000"))})})};
}

// Expects the records in `body` to be, in order, some of `expected` (by id),
// each leaf whole and each container filled exactly by such records: a record
// may be left out, never cut.
void ExpectSomeOf(const BYTE* body, DWORD length, const std::vector<TreeNode>& expected, const std::string& where) {
  // `next` only moves forward, so a model is matched at most once and the order has to hold. With
  // item 20 missing, the ids 18 and 4 still pass; 4 before 18 would not.
  size_t next = 0;
  DWORD offset = 0;
  while (offset < length) {
    ASSERT_GE(length - offset, 8u) << where << ": a cut head";
    const BYTE* rec = body + offset;
    DWORD id = Get32Le(rec), size = Get32Le(rec + 4);
    // A size of at least 8 also guarantees that the loop moves on.
    ASSERT_GE(size, 8u) << where;
    ASSERT_LE(size, length - offset) << where << ": a record past its parent";
    while (next < expected.size() && expected[next].id != id) ++next;
    // Running out of models means an id that is unknown, repeated or out of order.
    ASSERT_LT(next, expected.size()) << where << ": unexpected id " << id;
    const TreeNode& model = expected[next++];
    if (model.leaf) {
      EXPECT_EQ(Bytes(rec + 8, rec + size), model.data) << where << ": a cut leaf " << id;
    } else {
      // The recursion gets the body without its head, so a container that lost some children
      // passes if its length shrank with them.
      ExpectSomeOf(rec + 8, size - 8, model.children, where + "/" + std::to_string(id));
    }
    offset += size;
  }
}

TEST_F(DcdTagCreateTest, FailedAllocationsLeaveOutWholeRecordsOnly) {
  // The undisturbed block must match the independent encoder first, or the comparisons below would
  // measure against a wrong model.
  Bytes good = WriteThreeItems();
  ASSERT_EQ(good, EncodeTree(Box(1, ThreeItems())));
  for (const char* api : {"GlobalAlloc", "GlobalReAlloc"}) {
    // `skip` lets that many calls through before one fails. Once it exceeds the number of calls
    // made, nothing fails and the full block is checked again.
    for (int skip = 0; skip < 30; ++skip) {
      int blocks = PlatLiveGlobalBlocks();
      PlatFailCall(api, ERROR_NOT_ENOUGH_MEMORY, 1, skip);
      Bytes block = WriteThreeItems();
      PlatClearFailures();
      std::string where = std::string(api) + " skip " + std::to_string(skip);
      EXPECT_EQ(PlatLiveGlobalBlocks(), blocks) << where << ": leak";
      // Nothing to inspect: the control, its writer or the root could not be allocated.
      if (block.empty()) continue;
      ASSERT_EQ(Get32Le(block.data() + 4), block.size()) << where;
      ExpectSomeOf(block.data() + 8, static_cast<DWORD>(block.size() - 8), ThreeItems(), where);
    }
  }
}

}  // namespace
