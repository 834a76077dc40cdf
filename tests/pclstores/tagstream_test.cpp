// The PCL tag stream: chunk writing, discarding and reading, the buffer and
// slot growth steps, malformed blocks, injected allocation failures and
// random trees written and read back (seeds recorded).
#include "pclui/model/store/tagstream.h"

#include <gtest/gtest.h>

#include <string>

#include "dcd_ids.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Exercises the tag stream through its public calls and, where layout matters, through its control
// block and raw buffer. The fixture supplies an empty stream in s_ and compares the number of live
// global blocks before and after each test, so a buffer that changes hands must be freed by
// whoever holds it last. Tests that need a fresh stream per table row create and free their own.
// The tree helpers at the end write and read recursively, keeping every open matched by a close.
class DcdTagStreamTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // Counted before the stream is created, so that after TAGSTREAM_Free the number must be back
    // at this value.
    blocks_ = PlatLiveGlobalBlocks();
    ASSERT_TRUE(TAGSTREAM_Create(&s_));
  }
  void TearDown() override {
    if (s_ != nullptr) TAGSTREAM_Free(&s_);
    EXPECT_EQ(PlatLiveGlobalBlocks(), blocks_) << "leak";
    PlatTest::TearDown();
  }
  Bytes Data() { return Bytes(s_->buffer, s_->buffer + s_->dataEnd); }
  // Attaches a copy of `bytes` for reading.
  void Load(const Bytes& bytes) {
    // Attach wants a global block, so the bytes are copied into one. The stream takes it over:
    // nothing here frees it, and the leak check still has to pass.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    auto block = static_cast<LPBYTE>(GlobalLock(handle));
    std::copy(bytes.begin(), bytes.end(), block);
    ASSERT_TRUE(TAGSTREAM_Attach(&s_, block, static_cast<DWORD>(bytes.size())));
  }
  PTAGSTREAM s_ = nullptr;
  int blocks_ = 0;
};

TEST_F(DcdTagStreamTest, ChunksWrittenByHand) {
  const DWORD two = 2;
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 1));
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 18));
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 1));
  ASSERT_TRUE(TAGSTREAM_Write(&s_, &two, 4));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  // The closed child before this is 8 + 12 = 20 bytes (14), its inner chunk being 8 + 4 = 12.
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 10));  // empty: 8 bytes
  ASSERT_TRUE(TAGSTREAM_Write(&s_, nullptr, 0));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 11));  // discarded with its children
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 1));
  ASSERT_TRUE(TAGSTREAM_Write(&s_, &two, 4));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  // Drops chunk 11 together with the finished child inside it and leaves the root open, so the
  // next close ends the root at 8 + 20 + 8 = 36 bytes (24).
  ASSERT_TRUE(TAGSTREAM_DiscardChunk(&s_));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  EXPECT_FALSE(TAGSTREAM_CloseChunk(&s_)) << "none open";
  EXPECT_FALSE(TAGSTREAM_Write(&s_, &two, 4)) << "none open";
  EXPECT_EQ(Data(), Hex("01000000 24000000  12000000 14000000 01000000 0c000000 02000000  0a000000 08000000"));
  DWORD size = 0;
  // Detach hands the block to the caller and leaves the stream empty. The caller has only the
  // pointer, so it frees the block through GlobalHandle.
  LPBYTE block = TAGSTREAM_Detach(&s_, &size);
  EXPECT_EQ(size, 0x24u);
  EXPECT_EQ(s_->buffer, nullptr);
  EXPECT_EQ(s_->dataEnd, 0u);
  GlobalFree(GlobalHandle(block));
}

TEST_F(DcdTagStreamTest, ReadingSkipsRewindsAndCutsReads) {
  // The root's 38 bytes (26) are its head of 8 and children of 10, 12 and 8 bytes.
  Load(Hex("01000000 26000000  05000000 0a000000 0102  06000000 0c000000 03000000 07000000 08000000"));
  DWORD tag = 0;
  BYTE four[4] = {};
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 1u);
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 5u);
  // A read stops at the end of the open chunk: four bytes are asked for, two are delivered, and
  // the next read gives 0 instead of running into chunk 6.
  EXPECT_EQ(TAGSTREAM_Read(&s_, four, 4), 2u) << "a 2-byte payload";
  EXPECT_EQ(four[1], 2);
  EXPECT_EQ(TAGSTREAM_Read(&s_, four, 4), 0u);
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 6u);
  const BYTE* payload = nullptr;
  EXPECT_EQ(TAGSTREAM_Peek(&s_, &payload), 4u);
  EXPECT_EQ(payload[0], 3);
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_)) << "skips the unread payload";
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 7u);
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  // With the root's children used up, entering fails and also resets the tag to 0.
  EXPECT_FALSE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 0u);
  ASSERT_TRUE(TAGSTREAM_Rewind(&s_));
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 5u) << "rewind with the root open returns to its first child";
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  // With no chunk open, rewinding goes back to the start of the block, so the root itself is
  // entered again.
  ASSERT_TRUE(TAGSTREAM_Rewind(&s_));
  EXPECT_EQ(s_->readPos, 0u);
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s_, &tag));
  EXPECT_EQ(tag, 1u);
}

// Enters every chunk depth first; "depth:tag" of each.
void WalkAll(PTAGSTREAM* s, int depth, std::string& out) {
  DWORD tag = 0;
  // The walk does not know leaves from parents: it tries to enter a chunk in each payload, and a
  // refusal ends that level.
  while (TAGSTREAM_EnterChunk(s, &tag)) {
    out += std::to_string(depth) + ":" + std::to_string(tag) + " ";
    WalkAll(s, depth + 1, out);
    ASSERT_TRUE(TAGSTREAM_CloseChunk(s));
  }
}

TEST_F(DcdTagStreamTest, MalformedBlocks) {
  std::string twentyOne;
  // Builds 21 heads and no payload, each chunk holding the next one. Level i has length 8 * (21 -
  // i), so the outermost is 168 bytes and the innermost 8.
  Bytes nested(8 * 21);
  for (int i = 0; i < 21; ++i) {
    Put32Le(nested.data() + 8 * i, static_cast<DWORD>(i + 1));
    Put32Le(nested.data() + 8 * i + 4, static_cast<DWORD>(8 * (21 - i)));
    twentyOne += std::to_string(i + 1) + ":" + std::to_string(i + 1) + " ";
  }
  // The walk lists what could be entered before the reader refused. For the child past its parent,
  // the root ends at 16 but child 5 would end at 8 + 16 = 24, so it is refused; closing the root
  // moves to 16, where chunk 6 is read as a second top-level chunk. For the child near 0xFFFFFFFF,
  // 16 + 0xFFFFFFF8 wraps to 8 in 32 bits, so a plain end-of-chunk sum would look valid.
  struct Row {
    const char* name;
    Bytes block;
    std::string walk;
  } rows[] = {
      {"shorter than a head", Hex("01000000 080000"), ""},
      {"root length past the data", Hex("01000000 10000000 00000000"), ""},
      {"root length 0", Hex("01000000 00000000"), ""},
      {"child length 0 ends the root", Hex("01000000 18000000 05000000 00000000 06000000 08000000"), "1:1 "},
      {"child length 4", Hex("01000000 18000000 05000000 04000000 06000000 08000000"), "1:1 "},
      {"child length 7", Hex("01000000 18000000 05000000 07000000 06000000 08000000"), "1:1 "},
      {"child past its parent, inside the data",
       Hex("01000000 10000000 05000000 10000000 06000000 08000000"), "1:1 1:6 "},
      {"child near 0xFFFFFFFF", Hex("01000000 18000000 05000000 08000000 06000000 f8ffffff"), "1:1 2:5 "},
      {"root near 0xFFFFFFFF", Hex("01000000 ffffffff 05000000 08000000"), ""},
      {"two top-level chunks", Hex("01000000 08000000 02000000 08000000"), "1:1 1:2 "},
      {"21 levels (no depth limit here)", nested, twentyOne},
  };
  for (const Row& row : rows) {
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, row.block.size());
    auto block = static_cast<LPBYTE>(GlobalLock(handle));
    std::copy(row.block.begin(), row.block.end(), block);
    ASSERT_TRUE(TAGSTREAM_Attach(&s, block, static_cast<DWORD>(row.block.size())));
    std::string walk;
    WalkAll(&s, 1, walk);
    EXPECT_EQ(walk, row.walk) << row.name;
    TAGSTREAM_Free(&s);
  }
}

TEST_F(DcdTagStreamTest, AttachChecksTheBlock) {
  LPBYTE small = static_cast<LPBYTE>(GlobalAlloc(GPTR, 8));
  BYTE onStack[8] = {};
  EXPECT_FALSE(TAGSTREAM_Attach(&s_, nullptr, 8));
  EXPECT_FALSE(TAGSTREAM_Attach(&s_, small, 0));
  EXPECT_FALSE(TAGSTREAM_Attach(&s_, small, 9)) << "past the block";
  EXPECT_FALSE(TAGSTREAM_Attach(&s_, onStack, 8)) << "not a global block";
  // Success passes ownership to the stream, so this test does not free the small block.
  EXPECT_TRUE(TAGSTREAM_Attach(&s_, small, 8));
  LPBYTE other = static_cast<LPBYTE>(GlobalAlloc(GPTR, 8));
  // A refused block stays with the caller, which is why it is freed here.
  EXPECT_FALSE(TAGSTREAM_Attach(&s_, other, 8)) << "the stream holds a buffer";
  GlobalFree(other);
}

TEST_F(DcdTagStreamTest, BufferGrowthSteps) {
  Bytes data(100, 0x55);
  ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, 1));
  EXPECT_EQ(GlobalSize(GlobalHandle(s_->buffer)), 16384u);
  // 199 * 100 + 92 is 19992 bytes, and with the chunk head 20000. Passing 16384 on the way adds a
  // single step of 4096.
  for (int piece = 0; piece < 199; ++piece) ASSERT_TRUE(TAGSTREAM_Write(&s_, data.data(), 100));
  ASSERT_TRUE(TAGSTREAM_Write(&s_, data.data(), 92));  // 20000 bytes in all
  EXPECT_EQ(GlobalSize(GlobalHandle(s_->buffer)), 16384u + 4096);
  // Fills the buffer to exactly 20480, so that the next write starts with no room left.
  Bytes fill(20480 - 20000, 1);
  ASSERT_TRUE(TAGSTREAM_Write(&s_, fill.data(), static_cast<DWORD>(fill.size())));
  Bytes big(10000, 2);
  ASSERT_TRUE(TAGSTREAM_Write(&s_, big.data(), static_cast<DWORD>(big.size())));
  // A write larger than the 4096 step grows the buffer by just what is needed: 20480 + 10000.
  EXPECT_EQ(GlobalSize(GlobalHandle(s_->buffer)), 20480u + 10000);
  ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  EXPECT_EQ(Get32Le(s_->buffer + 4), 30480u);
}

TEST_F(DcdTagStreamTest, SlotsGrowBySix) {
  EXPECT_EQ(s_->slotCount, 6);
  // The control block is 20 fixed bytes plus 8 per slot: 20 + 8 * 6 = 68.
  EXPECT_EQ(GlobalSize(GlobalHandle(s_)), 68u);
  // The seventh nested chunk needs a slot beyond the first six. Growth reallocates the control
  // block, which may move it, so the calls take the address of the stream pointer.
  for (DWORD level = 1; level <= 7; ++level) ASSERT_TRUE(TAGSTREAM_OpenChunk(&s_, level));
  EXPECT_EQ(s_->slotCount, 12);
  EXPECT_EQ(GlobalSize(GlobalHandle(s_)), 20u + 8 * 12);
  for (int level = 1; level <= 7; ++level) ASSERT_TRUE(TAGSTREAM_CloseChunk(&s_));
  // Seven nested heads make the outermost chunk 7 * 8 = 56 bytes; the innermost head lies at
  // offset 48 and has length 8.
  EXPECT_EQ(Get32Le(s_->buffer + 4), 56u);
  EXPECT_EQ(Get32Le(s_->buffer + 48 + 4), 8u);
}

TEST_F(DcdTagStreamTest, ControlBlockStaysBelow65535Bytes) {
  // The expected count is 65514 / 8 = 8189 slots, rounded down to a multiple of six: 8184. That
  // makes 20 + 8 * 8184 = 65492 bytes, and six more slots would need 65540. The bound of 10000
  // ends the loop should no refusal come.
  int opened = 0;
  while (TAGSTREAM_OpenChunk(&s_, 1) && opened < 10000) ++opened;
  EXPECT_EQ(opened, (65535 - 1 - 20) / 8 / 6 * 6) << "slots until the next 6 would reach 65535 bytes";
  EXPECT_EQ(s_->errorState, 0) << "a refusal is no error";
  EXPECT_LT(GlobalSize(GlobalHandle(s_)), 65535u);
}

TEST_F(DcdTagStreamTest, FailedAllocationsStopTheStream) {
  // The skip field is the number of calls to the API that succeed first. The 20000-byte write
  // makes the first GlobalReAlloc, for the buffer, and the seventh open chunk makes the second,
  // for the control block. The stream records 2 for a buffer failure and 1 for a control failure.
  struct Row {
    const char* name;
    const char* api;
    int skip;
    WORD error;
  } rows[] = {
      {"first buffer", "GlobalAlloc", 0, 2},
      {"buffer growth", "GlobalReAlloc", 0, 2},
      {"control growth", "GlobalReAlloc", 1, 1},
  };
  for (const Row& row : rows) {
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    Bytes big(20000, 1);
    PlatFailCall(row.api, ERROR_NOT_ENOUGH_MEMORY, 1, row.skip);
    bool ok = TAGSTREAM_OpenChunk(&s, 1) && TAGSTREAM_Write(&s, big.data(), static_cast<DWORD>(big.size()));
    for (DWORD level = 2; ok && level <= 8; ++level) ok = TAGSTREAM_OpenChunk(&s, level);
    // Cleared before the checks, so the refusals that follow come from the recorded error and not
    // from another injected failure.
    PlatClearFailures();
    EXPECT_FALSE(ok) << row.name;
    EXPECT_EQ(s->errorState, row.error) << row.name;
    EXPECT_FALSE(TAGSTREAM_OpenChunk(&s, 9)) << row.name;
    EXPECT_FALSE(TAGSTREAM_CloseChunk(&s)) << row.name;
    DWORD size = 0;
    EXPECT_EQ(TAGSTREAM_Detach(&s, &size), nullptr) << row.name;
    // A failed stream can still be freed, which also sets the caller's pointer to null.
    EXPECT_TRUE(TAGSTREAM_Free(&s)) << row.name;
    EXPECT_EQ(s, nullptr);
  }
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  // A non-null starting value shows that a failed create writes null to the pointer.
  PTAGSTREAM none = reinterpret_cast<PTAGSTREAM>(1);
  EXPECT_FALSE(TAGSTREAM_Create(&none));
  EXPECT_EQ(none, nullptr);
}

void WriteTree(PTAGSTREAM* s, const TreeNode& node) {
  ASSERT_TRUE(TAGSTREAM_OpenChunk(s, node.id));
  if (node.leaf) {
    ASSERT_TRUE(TAGSTREAM_Write(s, node.data.data(), static_cast<DWORD>(node.data.size())));
  }
  for (const TreeNode& child : node.children) WriteTree(s, child);
  ASSERT_TRUE(TAGSTREAM_CloseChunk(s));
}

// The format does not mark whether a payload is data or chunks, so the model tree decides how to
// read each chunk. Ids and data come from the stream.
void ReadLike(PTAGSTREAM* s, const TreeNode& model, TreeNode& out) {
  for (const TreeNode& expected : model.children) {
    TreeNode node;
    ASSERT_TRUE(TAGSTREAM_EnterChunk(s, &node.id));
    node.leaf = expected.leaf;
    if (expected.leaf) {
      // Offers 64 bytes and then shrinks to the count read; a longer payload would come back cut
      // and fail the comparison.
      node.data.resize(64);
      node.data.resize(TAGSTREAM_Read(s, node.data.data(), 64));
    } else {
      ReadLike(s, expected, node);
    }
    out.children.push_back(node);
    ASSERT_TRUE(TAGSTREAM_CloseChunk(s));
  }
  DWORD tag = 0;
  // The loop reads only as many children as the model has, so this catches a surplus chunk.
  EXPECT_FALSE(TAGSTREAM_EnterChunk(s, &tag));
}

TEST_F(DcdTagStreamTest, RandomTreesRoundTrip) {
  // The seed fixes the generator's sequence, so the number in a failure message is enough to
  // rebuild the tree.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    TreeNode tree = RandomTree(random, 1 + static_cast<int>(seed % 24));
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    WriteTree(&s, tree);
    DWORD size = 0;
    LPBYTE block = TAGSTREAM_Detach(&s, &size);
    ASSERT_EQ(Bytes(block, block + size), EncodeTree(tree)) << "seed " << seed;
    // The detached block goes back into the same stream without a copy. This works because Detach
    // left the stream with no buffer, which Attach requires.
    ASSERT_TRUE(TAGSTREAM_Attach(&s, block, size));
    TreeNode back;
    ASSERT_TRUE(TAGSTREAM_EnterChunk(&s, &back.id));
    ReadLike(&s, tree, back);
    EXPECT_TRUE(back == tree) << "seed " << seed;
    TAGSTREAM_Free(&s);
  }
}

}  // namespace
