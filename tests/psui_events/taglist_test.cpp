// Tests of the TagList builder and reader: records and lists as bytes worked
// out by hand (id, record length = 4 + value + 1, value, spare zero byte).
#include "psui/events/taglist.h"

#include <cstring>
#include <string>
#include <vector>

#include "tvrtest.h"

namespace {

// The tests check the tag format in both directions: lists built with AddTagToTagList and
// EndTagList are compared byte by byte, and lists written by hand go through ParseTheTags into a
// feedback record. A list starts zeroed, grows as records are added and is given back with
// FreeTagList. Bytes copies just the used part of its memory, so spare capacity never enters a
// comparison. Overlay names that are parsed become a linked list on the caller's heap, freed with
// FreeOverlayList.
std::vector<BYTE> Bytes(const TAGLIST& list) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(list.handle));
  std::vector<BYTE> out(p, p + list.used);
  GlobalUnlock(list.handle);
  return out;
}

// The value parameter holds either a string's address or, for the numeric kinds, the number itself
// in the pointer. Such a pointer must not be followed.
const void* Number(uintptr_t n) { return reinterpret_cast<const void*>(n); }

class TagListTest : public PlatTest {};

TEST_F(TagListTest, RecordsOfEachKindAsBytes) {
  struct Row {
    const char* name;
    WORD id, kind;
    const void* value;
    std::vector<BYTE> bytes;
  };
  // Numbers are stored low byte first, so 0x1234 becomes 34 12 and its length is 4 + 2 + 1 = 7. A
  // string's NUL is part of its value: "Ab" gives 4 + 3 + 1 = 8.
  const Row rows[] = {
      {"byte", 7, TAG_BYTE, Number(0xAB), {7, 0, 6, 0, 0xAB, 0}},
      {"word", 1, TAG_WORD, Number(0x1234), {1, 0, 7, 0, 0x34, 0x12, 0}},
      {"dword", 3, TAG_DWORD, Number(0x01020304), {3, 0, 9, 0, 4, 3, 2, 1, 0}},
      {"long", 4, TAG_LONG, Number(0xFFFFFFFF), {4, 0, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"string", 5, TAG_STRING, "Ab", {5, 0, 8, 0, 'A', 'b', 0, 0}},
      {"empty string", 9, TAG_STRING, "", {9, 0, 6, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    TAGLIST list{};
    ASSERT_TRUE(AddTagToTagList(&list, row.id, row.kind, row.value)) << row.name;
    EXPECT_EQ(Bytes(list), row.bytes) << row.name;
    // Even a 6-byte record takes a full first step of 256.
    EXPECT_EQ(list.capacity, 256) << row.name;
    FreeTagList(&list);
  }
}

TEST_F(TagListTest, OneWordRecordAndTheEndHoldThirteenBytes) {
  TAGLIST list{};
  ASSERT_TRUE(AddTagToTagList(&list, 2, TAG_WORD, Number(3)));
  ASSERT_TRUE(EndTagList(&list));
  // The word record takes 7 bytes and the end record 6.
  EXPECT_EQ(Bytes(list), (std::vector<BYTE>{2, 0, 7, 0, 3, 0, 0, 0, 0, 6, 0, 0, 0}));
  FreeTagList(&list);
}

TEST_F(TagListTest, RefusesUnknownKindsAndNullStrings) {
  TAGLIST list{};
  EXPECT_FALSE(AddTagToTagList(&list, 1, 6, Number(1)));
  EXPECT_FALSE(AddTagToTagList(&list, 1, 0, Number(1)));
  EXPECT_FALSE(AddTagToTagList(&list, 1, TAG_STRING, nullptr));
  // A refused record must leave nothing behind, not even its head.
  EXPECT_EQ(list.used, 0);
  FreeTagList(&list);
}

TEST_F(TagListTest, GrowsInStepsOf256AndKeepsWhatItHolds) {
  TAGLIST list{};
  const std::string text(300, 'x');
  ASSERT_TRUE(AddTagToTagList(&list, 4, TAG_WORD, Number(1)));
  ASSERT_TRUE(AddTagToTagList(&list, 5, TAG_STRING, text.c_str()));
  // The string record is 4 + 301 + 1 = 306 bytes, so the list reaches 313 and needs a second step
  // of 256.
  EXPECT_EQ(list.used, 7 + 306);
  EXPECT_EQ(list.capacity, 512);
  const std::vector<BYTE> bytes = Bytes(list);
  EXPECT_EQ(bytes[0], 4);
  // The second record starts at 7, right after the first, so its text starts at 7 + 4 = 11.
  EXPECT_EQ(bytes[7], 5);
  EXPECT_EQ(bytes[9], 0x32);  // 306 = 0x132
  EXPECT_EQ(bytes[10], 0x01);
  EXPECT_EQ(bytes[11 + 299], 'x');
  EXPECT_EQ(bytes[11 + 300], 0);
  FreeTagList(&list);
}

TEST_F(TagListTest, AListThatWouldPass64KBIsRefusedNotWrapped) {
  TAGLIST list{};
  const std::string text(40000, 'y');
  ASSERT_TRUE(AddTagToTagList(&list, 9, TAG_STRING, text.c_str()));
  const WORD used = list.used;
  // Two such records would need 80012 bytes. Kept in 16 bits, that would wrap to 14476 and look as
  // if it fitted.
  EXPECT_FALSE(AddTagToTagList(&list, 9, TAG_STRING, text.c_str()));
  EXPECT_EQ(list.used, used);
  EXPECT_GE(list.capacity, used);
  const std::vector<BYTE> bytes = Bytes(list);
  // The length is read back low byte first; 40006 is 0x9C46, so both bytes matter.
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 40006);
  FreeTagList(&list);
}

// A received list: command 11, printer, port, two overlay names (the second
// longer than an entry's 64 bytes), an unknown id, 12 and 13, then the end.
std::vector<BYTE> AnswerList() {
  std::vector<BYTE> b = {1, 0, 7, 0, 11, 0, 0};
  auto str = [&](BYTE id, const std::string& s) {
    // The 80-character name gives 86, and the "skipped" record 13.
    const size_t length = 4 + s.size() + 1 + 1;
    b.insert(b.end(), {id, 0, static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)});
    b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), {0, 0});
  };
  str(4, "Tvr PS Props");
  str(6, "LPT1:");
  str(9, "FORM A");
  str(9, std::string(80, 'z'));
  // The reader has to step over this id by its length to reach records 12 and 13.
  str(30, "skipped");
  b.insert(b.end(), {12, 0, 7, 0, 1, 0, 0, 13, 0, 7, 0, 0, 0, 0});
  b.insert(b.end(), {0, 0, 6, 0, 0, 0});
  return b;
}

TEST_F(TagListTest, ParsesTheFeedbackRecordWithStringsCutToTheirFields) {
  HANDLE heap = HeapCreate(0, 0, 0);
  TOOLKITFEEDBACK record{};
  const std::vector<BYTE> list = AnswerList();
  ASSERT_TRUE(ParseTheTags(heap, list.data(), static_cast<DWORD>(list.size()), &record));
  EXPECT_EQ(record.command, 11);
  EXPECT_STREQ(record.printerName, "Tvr PS Props");
  EXPECT_STREQ(record.port, "LPT1:");
  EXPECT_EQ(record.value12, 1);
  EXPECT_EQ(record.value13, 0);
  ASSERT_NE(record.overlays, nullptr);
  EXPECT_STREQ(record.overlays->name, "FORM A");
  ASSERT_NE(record.overlays->next, nullptr);
  // The field keeps 63 of the 80 characters and the NUL.
  EXPECT_EQ(std::string(record.overlays->next->name), std::string(63, 'z'));
  EXPECT_EQ(record.overlays->next->next, nullptr);
  FreeOverlayList(heap, record.overlays);
  HeapDestroy(heap);
}

TEST_F(TagListTest, ABrokenRecordEndsTheWalk) {
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
    WORD command;
  };
  // The first two rows hold a second command record that must not be taken: 10 after a length of
  // 3, which is less than the head, and 11 after a length of 50 with only 6 bytes left. The
  // command read earlier stands.
  const Row rows[] = {
      {"length shorter than the head", {1, 0, 7, 0, 9, 0, 0, 1, 0, 3, 0, 10, 0, 0}, 9},
      {"length past the end", {1, 0, 7, 0, 10, 0, 0, 1, 0, 50, 0, 11, 0}, 10},
      {"no end record", {1, 0, 7, 0, 12, 0, 0}, 12},
      {"a head cut short", {1, 0, 7, 0, 12, 0, 0, 1, 0}, 12},
  };
  for (const Row& row : rows) {
    HANDLE heap = HeapCreate(0, 0, 0);
    TOOLKITFEEDBACK record{};
    // A broken list still answers TRUE with what was read up to the break; FALSE is expected
    // below, for no list at all.
    EXPECT_TRUE(ParseTheTags(heap, row.bytes.data(), static_cast<DWORD>(row.bytes.size()), &record)) << row.name;
    EXPECT_EQ(record.command, row.command) << row.name;
    HeapDestroy(heap);
  }
  TOOLKITFEEDBACK record{};
  EXPECT_FALSE(ParseTheTags(nullptr, nullptr, 0, &record));
}

}  // namespace
