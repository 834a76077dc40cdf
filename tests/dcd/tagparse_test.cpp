// The tag reader: malformed blocks end the walk of the record they break,
// never read past the block; the string form and Tag_StrCpy; and random trees
// written with the tag writer read back the same (seeds recorded).
#include "psui/core/dcd/tagparse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dcd_ids.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Enters every record as a container, depth first; "depth:id" of each.
void WalkAll(TagParseCntrl* reader, std::string& out) {
  // Open enters the next child of the current record and Close steps back out behind it, so the
  // loop visits siblings and the recursion visits children. A FALSE from Open ends just this
  // level, whether the record is used up or broken.
  TagInfo info;
  while (TagParse_Open(reader, &info)) {
    out += std::to_string(reader->depth) + ":" + std::to_string(info.id) + " ";
    WalkAll(reader, out);
    TagParse_Close(reader);
  }
}

std::string Walk(const Bytes& block) {
  // An exact-size copy, so that a read past the block is seen by the sanitizer.
  std::unique_ptr<BYTE[]> copy(new BYTE[block.size()]);
  std::copy(block.begin(), block.end(), copy.get());
  TagParseCntrl* reader = TagParse_InitCntrl(copy.get(), static_cast<DWORD>(block.size()));
  if (reader == nullptr) return "no reader";
  std::string out;
  WalkAll(reader, out);
  TagInfo info;
  // After the walk the reader is outside the root again, and bytes behind the root must not be
  // taken for a second one.
  EXPECT_FALSE(TagParse_Open(reader, &info)) << "the root is entered once";
  TagParse_FreeCntrlAll(reader);
  return out;
}

// `levels` records nested in one another, ids 1, 2, ...
Bytes Nested(int levels) {
  // Each record's body is exactly the next record. Three levels give 24 bytes with the lengths 24,
  // 16 and 8.
  Bytes out(8 * static_cast<size_t>(levels));
  for (int i = 0; i < levels; ++i) {
    Put32Le(out.data() + 8 * i, static_cast<DWORD>(i + 1));
    Put32Le(out.data() + 8 * i + 4, static_cast<DWORD>(8 * (levels - i)));
  }
  return out;
}

TEST(DcdTagParse, MalformedBlocks) {
  // `walk` lists the records that may still be entered before the damage ends their parent. A bad
  // child does not undo earlier siblings, and a bad grandchild ends only its own parent: in that
  // row record 6 claims 16 bytes where 8 are left, yet record 7 is still reached at depth 2.
  struct Row {
    const char* name;
    Bytes block;
    std::string walk;
  } rows[] = {
      {"shorter than a head", Hex("01000000 080000"), ""},
      {"root alone", Hex("01000000 08000000"), "1:1 "},
      {"root id not 1 is still a record", Hex("02000000 08000000"), "1:2 "},
      {"root longer than the block", Hex("01000000 10000000 00000000"), ""},
      {"root length 0", Hex("01000000 00000000"), ""},
      {"root length 4", Hex("01000000 04000000"), ""},
      {"child length 0 ends the root", Hex("01000000 18000000 05000000 00000000 06000000 08000000"), "1:1 "},
      {"child length 4", Hex("01000000 18000000 05000000 04000000 06000000 08000000"), "1:1 "},
      {"child length 7", Hex("01000000 18000000 05000000 07000000 06000000 08000000"), "1:1 "},
      {"second child past its parent", Hex("01000000 18000000 05000000 08000000 06000000 10000000 07000000 08000000"),
       "1:1 2:5 "},
      {"child near 0xFFFFFFFF", Hex("01000000 18000000 05000000 08000000 06000000 f8ffffff"), "1:1 2:5 "},
      {"root near 0xFFFFFFFF", Hex("01000000 ffffffff 05000000 08000000"), ""},
      {"tail shorter than a head", Hex("01000000 14000000 05000000 08000000 06000000"), "1:1 2:5 "},
      {"grandchild past its parent", Hex("01000000 20000000 05000000 10000000 06000000 10000000 07000000 08000000"),
       "1:1 2:5 2:7 "},
      {"block longer than the root", Hex("01000000 08000000 05000000 08000000"), "1:1 "},
  };
  // The lengths near 0xFFFFFFFF test for wrap-around. A child at offset 16 with length 0xFFFFFFF8
  // would end at 8 in 32-bit arithmetic and seem to fit, so the length has to be held against the
  // bytes that remain.
  for (const Row& row : rows) EXPECT_EQ(Walk(row.block), row.walk) << row.name;
}

TEST(DcdTagParse, TwentyLevelsAtMost) {
  std::string twenty;
  for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + ":" + std::to_string(i) + " ";
  EXPECT_EQ(Walk(Nested(20)), twenty);
  // WalkAll calls no Close after a failed Open, so the refused record must leave the reader on
  // level 20. The writer differs here: its refused level has to be closed.
  EXPECT_EQ(Walk(Nested(21)), twenty) << "the 21st level is not entered";
}

TEST(DcdTagParse, InfoOfEmptyAndShortBodies) {
  // The root's 0x25 is 8 + 8 + 9 + 12: its own head, an empty record, one with a single byte and
  // one with a DWORD.
  Bytes block = Hex("01000000 25000000  05000000 08000000  06000000 09000000 2a  07000000 0c000000 01000000");
  TagParseCntrl* reader = TagParse_InitCntrl(block.data(), static_cast<DWORD>(block.size()));
  ASSERT_NE(reader, nullptr);
  TagInfo info;
  ASSERT_TRUE(TagParse_Open(reader, &info));
  // The reported length is that of the body alone, 0x25 - 8 = 0x1d.
  EXPECT_EQ(info.length, 0x1du);
  ASSERT_TRUE(TagParse_Open(reader, &info));
  EXPECT_EQ(info.id, 5u);
  // An empty body is reported as a null pointer, so a caller has to look at the length before
  // reading.
  EXPECT_EQ(info.data, nullptr);
  EXPECT_EQ(info.length, 0u);
  // Without this Close the next Open would look for children inside record 5 instead of its
  // sibling.
  TagParse_Close(reader);
  ASSERT_TRUE(TagParse_Open(reader, &info));
  EXPECT_EQ(info.id, 6u);
  ASSERT_EQ(info.length, 1u);
  EXPECT_EQ(info.data[0], 0x2a);
  TagParse_Close(reader);
  ASSERT_TRUE(TagParse_Open(reader, &info));
  EXPECT_EQ(Get32Le(info.data), 1u);
  TagParse_Close(reader);
  EXPECT_FALSE(TagParse_Open(reader, &info));
  // A failed Open clears the info, so the id of the last record does not linger in it.
  EXPECT_EQ(info.id, 0u);
  TagParse_FreeCntrlAll(reader);
  EXPECT_EQ(TagParse_InitCntrl(nullptr, 8), nullptr);
  EXPECT_EQ(TagParse_InitCntrl(block.data(), 0), nullptr);
  EXPECT_FALSE(TagParse_Open(nullptr, &info));
}

TEST(DcdTagParse, StrCpy) {
  // TRUE does not mean that something was copied: a source that does not fit, without bit 0,
  // leaves the field alone and still answers TRUE. With bit 0 the cut keeps dstSize - 1 bytes and
  // a NUL, so "abcdef" becomes "abc" in a field of 4.
  struct Row {
    const char* name;
    std::string src;
    DWORD dstSize, flags;
    BOOL result;
    std::string field;  // the destination afterwards, '.' for untouched bytes
  } rows[] = {
      {"shorter: copied and terminated", "ab", 4, 0, TRUE, std::string("ab\0.", 4)},
      {"same size ending in NUL", std::string("abc\0", 4), 4, 0, TRUE, std::string("abc\0", 4)},
      {"same size without NUL, no flag", "abcd", 4, 0, TRUE, "...."},
      {"longer, no flag", "abcdef", 4, 0, TRUE, "...."},
      {"longer, cut with bit 0", "abcdef", 4, 1, TRUE, std::string("abc\0", 4)},
      {"empty source", "", 4, 0, FALSE, "...."},
  };
  for (const Row& row : rows) {
    char field[8];
    // The dots make bytes that were not written visible in the comparison.
    std::memset(field, '.', sizeof(field));
    EXPECT_EQ(Tag_StrCpy(field, row.dstSize, reinterpret_cast<const BYTE*>(row.src.data()),
                         static_cast<DWORD>(row.src.size()), row.flags),
              row.result)
        << row.name;
    EXPECT_EQ(std::string(field, row.dstSize), row.field) << row.name;
  }
  EXPECT_FALSE(Tag_StrCpy(nullptr, 4, reinterpret_cast<const BYTE*>("a"), 1, 0));
}

// A string sub-record's wrapper {1: {1: text}, {2: code page}} in a root.
Bytes StringBlock(const std::string& text) {
  // The length starts at 0 and is patched once the text is in. "Job" gives a leaf of 8 + 3 = 11
  // bytes and, with the 12 of the code page leaf, a wrapper of 8 + 11 + 12 = 31. No NUL is added,
  // so a caller that wants one puts it into `text`.
  Bytes leaf = Hex("01000000 00000000");
  leaf.insert(leaf.end(), text.begin(), text.end());
  Put32Le(leaf.data() + 4, static_cast<DWORD>(leaf.size()));
  Bytes wrapper = Hex("01000000 00000000");
  wrapper.insert(wrapper.end(), leaf.begin(), leaf.end());
  Bytes code = Hex("02000000 0c000000 e4040000");
  wrapper.insert(wrapper.end(), code.begin(), code.end());
  Put32Le(wrapper.data() + 4, static_cast<DWORD>(wrapper.size()));
  return wrapper;
}

// Reads the wrapper `block` into a field; the result, the count and the field.
int ReadString(const Bytes& block, DWORD size, DWORD flags, DWORD* count, BYTE* field) {
  TagParseCntrl* reader = TagParse_InitCntrl(block.data(), static_cast<DWORD>(block.size()));
  TagInfo info;
  // The string reader works on the children of the record that is open, so the wrapper has to be
  // entered first.
  EXPECT_TRUE(TagParse_Open(reader, &info));
  int result = ParseStringSubTag(reader, field, size, count, 0, flags);
  TagParse_FreeCntrlAll(reader);
  return result;
}

TEST(DcdTagParse, StringSubRecords) {
  // For narrow text the count includes the NUL, so "Job" counts 4 whether or not the NUL was
  // stored. A cut text fills the field to its last byte without a NUL: "Jobs" in 4 bytes also
  // counts 4 and must not be used as a terminated string.
  struct Row {
    const char* name;
    Bytes wrapper;
    DWORD size;
    int result;
    DWORD count;
    std::string field;
  } rows[] = {
      {"with its NUL", StringBlock(std::string("Job\0", 4)), 8, kTagStringWhole, 4, std::string("Job\0....", 8)},
      {"without NUL reads the same", StringBlock("Job"), 8, kTagStringWhole, 4, std::string("Job\0....", 8)},
      {"exactly the field", StringBlock("Job"), 4, kTagStringWhole, 4, std::string("Job\0", 4)},
      {"cut to the field without NUL", StringBlock("Jobs"), 4, kTagStringCut, 4, "Jobs"},
      {"no text leaf", Hex("01000000 14000000 02000000 0c000000 e4040000"), 8, kTagStringMissing, 0, "........"},
      {"empty text leaf skipped", Hex("01000000 10000000 01000000 08000000"), 8, kTagStringMissing, 0, "........"},
      {"the last text leaf wins", Hex("01000000 1a000000 01000000 09000000 41 01000000 09000000 42"), 8,
       kTagStringWhole, 2, std::string("B\0......", 8)},
  };
  for (const Row& row : rows) {
    BYTE field[8];
    std::memset(field, '.', sizeof(field));
    // A start value that no row expects, so a count left unset shows up, even where the result is
    // that the text is missing.
    DWORD count = 99;
    EXPECT_EQ(ReadString(row.wrapper, row.size, 0, &count, field), row.result) << row.name;
    EXPECT_EQ(count, row.count) << row.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), row.size), row.field) << row.name;
  }
}

TEST(DcdTagParse, WideStringsAreCutToTheField) {
  WCHAR field[20];
  DWORD count = 0;
  Bytes sixty = StringBlock(std::string(60, 'x'));
  // The size is in bytes, 40 for 20 characters. Of the 60 characters 19 are kept, because the wide
  // form reserves room for the NUL even when it cuts.
  EXPECT_EQ(ReadString(sixty, sizeof(field), kTagFlagWide, &count, reinterpret_cast<BYTE*>(field)), kTagStringCut);
  EXPECT_EQ(count, 19u);
  EXPECT_EQ(std::u16string(field), std::u16string(19, u'x'));
  Bytes job = StringBlock("Job");
  EXPECT_EQ(ReadString(job, sizeof(field), kTagFlagWide, &count, reinterpret_cast<BYTE*>(field)), kTagStringWhole);
  // Wide counts leave out the NUL, so "Job" is 3 here and 4 in the narrow form.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::u16string(field), u"Job");
  // One byte cannot hold even a wide NUL, so the text is reported as missing, not as cut.
  EXPECT_EQ(ReadString(job, 1, kTagFlagWide, &count, reinterpret_cast<BYTE*>(field)), kTagStringMissing);
  EXPECT_EQ(ParseStringSubTag(nullptr, field, 40, &count, 0, 0), kTagStringMissing);
}

// Writes a tree with the tag writer (the root already open when `node` is it).
void WriteTree(TagCreateCntrl* writer, const TreeNode& node) {
  // A nested record may have the id 1 as well, so the depth has to confirm that this is the root.
  ASSERT_TRUE(TagCreate_Create(writer, node.id, node.id == 1 && writer->depth == 0 ? kTagRootGrowth : kTagItemGrowth));
  if (node.leaf) {
    // AddData refuses a length of 0, so a leaf without data would fail here.
    ASSERT_TRUE(TagCreate_AddData(writer, static_cast<DWORD>(node.data.size()), node.data.data()));
  }
  for (const TreeNode& child : node.children) {
    // The call leaves the child open. It is appended to its parent and then closed here, which
    // also means that the root is still open when WriteTree returns to the test.
    WriteTree(writer, child);
    ASSERT_TRUE(TagCreate_AddTagToParentTag(writer));
    TagCreate_Close(writer);
  }
}

// Reads the children of the entered record as `model` says they are made.
void ReadLike(TagParseCntrl* reader, const TreeNode& model, TreeNode& out) {
  // The model decides just whether to descend, which the bytes cannot tell; the id and the data
  // are taken from the reader.
  for (const TreeNode& expected : model.children) {
    TagInfo info;
    ASSERT_TRUE(TagParse_Open(reader, &info));
    TreeNode node;
    node.id = info.id;
    node.leaf = expected.leaf;
    if (expected.leaf) {
      node.data.assign(info.data, info.data + info.length);
    } else {
      ReadLike(reader, expected, node);
    }
    out.children.push_back(node);
    TagParse_Close(reader);
  }
  TagInfo none;
  // Checked in each container, so a surplus record is found at the level where it occurs.
  EXPECT_FALSE(TagParse_Open(reader, &none)) << "no record after the last";
}

class DcdTagRoundTrip : public PlatTest {};

TEST_F(DcdTagRoundTrip, RandomTrees) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    // The second argument runs from 1 to 20, the writer's level limit: seed 19 gives 20 and seed
    // 20 starts again at 1.
    TreeNode tree = RandomTree(random, 1 + static_cast<int>(seed % 20));
    TagCreateCntrl* writer = TagCreate_InitCntrl();
    ASSERT_NE(writer, nullptr);
    WriteTree(writer, tree);
    // Works because the root is still open: the pointer and the size are those of the innermost
    // open record. The bytes are copied since the writer is freed next.
    Bytes block(TagCreate_GetMemPointer(writer), TagCreate_GetMemPointer(writer) + TagCreate_GetSize(writer));
    TagCreate_FreeCntrlAll(writer);
    // Comparing with the independent encoder before reading back tells a writer fault from a
    // reader fault, and catches an error that both might share.
    ASSERT_EQ(block, EncodeTree(tree)) << "seed " << seed;
    TagParseCntrl* reader = TagParse_InitCntrl(block.data(), static_cast<DWORD>(block.size()));
    TagInfo info;
    ASSERT_TRUE(TagParse_Open(reader, &info));
    TreeNode back;
    back.id = info.id;
    ReadLike(reader, tree, back);
    TagParse_FreeCntrlAll(reader);
    EXPECT_TRUE(back == tree) << "seed " << seed;
  }
}

}  // namespace
