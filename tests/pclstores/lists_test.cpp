// The settings lists in printer data: the stored bytes of a watermark, a
// user paper and a macro worked out by hand, new ids of each list, replace
// and delete rules, enumerations, reads that need every item, and a
// malformed stored list.
#include "pclui/model/lists/lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/pclstores/storetest.h"

namespace {

using ListsTest = StoreTest;

Bytes Font() {
  Bytes font(60);
  // The bytes run from 1 to 60, all different and none zero, so a shifted, shortened or
  // zero-filled copy cannot compare equal.
  for (int i = 0; i < 60; i++) font[i] = static_cast<BYTE>(i + 1);
  return font;
}

USERPAPERREC Paper(const char* name) {
  // Clearing the whole record first leaves the fields not set below at zero.
  USERPAPERREC paper{};
  strcpy(paper.name, name);
  paper.paper = 1;
  paper.flags = 2;
  paper.width = 1200;
  paper.length = 2400;
  for (int i = 0; i < 32; i++) paper.margins[i] = static_cast<BYTE>(i);
  return paper;
}

ASSOCFORMREC Form(const char* name) {
  ASSOCFORMREC form{};
  strcpy(form.name, name);
  form.paper = 9;
  form.paperType = 3;
  // Pairs 0 and 2 are filled and pair 1 stays empty, so a test can see whether the gap survives
  // being stored and read back.
  strcpy(form.pairs[0].name, "Logo");
  form.pairs[0].option = 1;
  strcpy(form.pairs[2].name, "Draft");
  form.pairs[2].option = 2;
  return form;
}

TEST_F(ListsTest, WatermarkRecordBytes) {
  Bytes font = Font();
  const WORD values[4] = {50, 1, 2, 3};
  // Id 0 asks for a new id, and the first one in an empty list is 1. An item takes 4 bytes of key
  // and length, its data and a closing zero, so the 60-byte font has length 65, or 0x41.
  ASSERT_EQ(AddWatermarkRecord(kStorePrinter, 0, "W", "T", font.data(), 0x00FF0000, values), 1);
  // 2 + 7 (id) + 7 (name) + 7 (text) + 65 (font) + 9 (colour) + 4 x 7 + 5 = 130.
  const Bytes expected = Join({
      {0x82, 0x00},
      {0x01, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00},
      {0x02, 0x00, 0x07, 0x00, 'W', 0x00, 0x00},
      {0x03, 0x00, 0x07, 0x00, 'T', 0x00, 0x00},
      {0x04, 0x00, 0x41, 0x00}, font, {0x00},
      {0x05, 0x00, 0x09, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00},
      {0x06, 0x00, 0x07, 0x00, 0x32, 0x00, 0x00},
      {0x07, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00},
      {0x08, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00},
      {0x09, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
  });
  EXPECT_EQ(Value("Watermark"), expected);
  CHAR text[64];
  BYTE readFont[60];
  DWORD colour = 0;
  WORD readValues[4] = {};
  ASSERT_TRUE(GetWatermark(kStorePrinter, 1, nullptr, text, readFont, &colour, readValues));
  EXPECT_STREQ(text, "T");
  EXPECT_EQ(Bytes(readFont, readFont + 60), font);
  // The colour is stored low byte first, as 00 00 FF 00, and must come back as the same number.
  EXPECT_EQ(colour, 0x00FF0000u);
  EXPECT_EQ(readValues[0], 50);
  CHAR name[64];
  EXPECT_EQ(GetWatermarkNameById(kStorePrinter, 1, name, sizeof name), 1);
  EXPECT_STREQ(name, "W");
}

TEST_F(ListsTest, WatermarkIdsReplacesAndDeletes) {
  Bytes font = Font();
  // Ids 1, 2 and 4 leave a gap at 3, which the next add with id 0 has to fill.
  for (WORD id : {1, 2, 4}) {
    std::string name = "Mark" + std::to_string(id);
    ASSERT_EQ(AddWatermarkRecord(kStorePrinter, id, name.c_str(), "x", font.data(), 0, nullptr), id);
  }
  EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "New", "x", font.data(), 0, nullptr), 3);
  // Names match without regard to case. The new id is chosen while Mark2 still holds 2, so 1 to 4
  // are all taken and the result is 5; the old record then goes and the new one stands last.
  EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "MARK2", "y", font.data(), 0, nullptr), 5);  // replaces Mark2
  EXPECT_EQ(GetWatermarkIdByName(kStorePrinter, "mark2"), 5);
  // An empty name, an empty text or a missing font gives 0 and adds nothing, as the count of 4
  // below confirms.
  EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "", "x", font.data(), 0, nullptr), 0);
  EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "E", "", font.data(), 0, nullptr), 0);
  EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "E", "x", nullptr, 0, nullptr), 0);
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  ASSERT_EQ(EnumWatermarks(kStorePrinter, &ids, &names), 4);
  // The ids come in stored order, not sorted, and a 0 ends them. The names are packed one after
  // another with an extra NUL at the end: 6 + 6 + 4 + 6 + 1 = 23 bytes.
  EXPECT_EQ(std::vector<WORD>(ids, ids + 5), (std::vector<WORD>{1, 4, 3, 5, 0}));
  EXPECT_EQ(Bytes(names, names + 23), Join({Text("Mark1"), Text("Mark4"), Text("New"), Text("MARK2"), {0}}));
  // The enumeration hands its blocks to the caller, who must give each one back through
  // FreeListBlock.
  FreeListBlock(ids);
  FreeListBlock(names);
  EXPECT_TRUE(UpdateWatermark(kStorePrinter, 4, nullptr, "", nullptr, 0, nullptr));  // empty text deletes
  // With id 0 the record is found by name, again without regard to case. Ids 1 and 5 remain, and
  // passing null for both lists still returns the count.
  EXPECT_TRUE(DeleteWatermarkRecord(kStorePrinter, 0, "new"));
  EXPECT_EQ(EnumWatermarks(kStorePrinter, nullptr, nullptr), 2);
  EXPECT_FALSE(GetWatermark(kStorePrinter, 4, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ListsTest, UserPaperBytesIdsAndMissingMargins) {
  USERPAPERREC paper = Paper("P");
  // User papers are numbered from 512. The record takes 2 + 6 x 7 + 37 + 5 = 86 bytes, or 0x56,
  // where 37 is the 32 margin bytes with their 5 bytes of overhead.
  ASSERT_EQ(AddUserPaper(kStorePrinter, 0, &paper), 512);
  Bytes margins(paper.margins, paper.margins + 32);
  const Bytes expected = Join({
      {0x56, 0x00},
      {0x01, 0x00, 0x07, 0x00, 0x00, 0x02, 0x00},
      {0x02, 0x00, 0x07, 0x00, 'P', 0x00, 0x00},
      {0x03, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00},
      {0x04, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00},
      {0x05, 0x00, 0x07, 0x00, 0xB0, 0x04, 0x00},
      {0x06, 0x00, 0x07, 0x00, 0x60, 0x09, 0x00},
      {0x07, 0x00, 0x25, 0x00}, margins, {0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
  });
  EXPECT_EQ(Value("UserDefForms"), expected);
  // Seven more papers take ids 513 to 519 and fill the list, so the ninth paper below gets 0
  // instead of an id.
  for (int i = 1; i < 8; i++) {
    USERPAPERREC more = Paper(("P" + std::to_string(i)).c_str());
    ASSERT_EQ(AddUserPaper(kStorePrinter, 0, &more), 512 + i);
  }
  USERPAPERREC ninth = Paper("Ninth");
  EXPECT_EQ(AddUserPaper(kStorePrinter, 0, &ninth), 0);
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  ASSERT_EQ(EnumUserPapers(kStorePrinter, &ids, &names, &sizes), 8);
  EXPECT_EQ(ids[0], 512);
  EXPECT_EQ(ids[8], 0);
  EXPECT_EQ(sizes[0], 254);  // 1200/1200 inch in tenths of a millimetre
  // Sizes come as width and length pairs: 2400/1200 is 2 inches, or 508 tenths of a millimetre.
  EXPECT_EQ(sizes[1], 508);
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(sizes);
  // A record without its margins item cannot be read by id.
  PutValue("UserDefForms", Join({{0x15, 0x00}, {0x01, 0x00, 0x07, 0x00, 0x00, 0x02, 0x00},
                                 {0x02, 0x00, 0x07, 0x00, 'Q', 0x00, 0x00}, {0x00, 0x00, 0x05, 0x00, 0x00}}));
  USERPAPERREC read{};
  // Reading the paper fails because the record is incomplete, while the lookup by name still
  // succeeds: it needs just the id and name items.
  EXPECT_FALSE(GetUserPaper(kStorePrinter, 512, &read));
  EXPECT_EQ(GetUserPaperIdByName(kStorePrinter, "q"), 512);
}

TEST_F(ListsTest, CustomFormDeleteKeepsTheOthersInOrder) {
  for (const char* name : {"F1", "F2", "F3"}) {
    ASSOCFORMREC form = Form(name);
    ASSERT_NE(AddAssocForm(kStorePrinter, 0, &form), 0) << name;
  }
  Bytes before = Value("UserAssocForms");
  // The three names have the same length and the other fields are equal, so the records are
  // equally long and a third of the value is exactly one record.
  ASSERT_EQ(before.size() % 3, 0u);
  size_t one = before.size() / 3;
  // The forms have ids 640, 641 and 642, so this removes the middle one. The first and last
  // records must then stand side by side with their bytes unchanged.
  EXPECT_TRUE(DeleteAssocForm(kStorePrinter, 641, nullptr));
  Bytes after = Value("UserAssocForms");
  EXPECT_EQ(after, Join({Bytes(before.begin(), before.begin() + one), Bytes(before.end() - one, before.end())}));
  ASSOCFORMREC read{};
  ASSERT_TRUE(GetAssocFormRecord(nullptr, kStorePrinter, nullptr, 642, &read));
  EXPECT_STREQ(read.name, "F3");
  EXPECT_EQ(read.paper, 9);
  EXPECT_STREQ(read.pairs[0].name, "Logo");
  EXPECT_EQ(read.pairs[2].option, 2);
  // The empty pair keeps its place; the pairs after it are not moved up.
  EXPECT_STREQ(read.pairs[1].name, "");
  EXPECT_EQ(GetAssocFormIdByName(kStorePrinter, "f3"), 642);
  ASSOCFORMREC fourth = Form("F4");
  EXPECT_EQ(AddAssocForm(kStorePrinter, 0, &fourth), 641);  // the freed id
  LPWORD ids = nullptr;
  EXPECT_EQ(EnumAssocForms(kStorePrinter, printer_, nullptr, &ids, nullptr, nullptr), 3);
  // The reused id 641 belongs to a record appended at the end, so list order and id order differ.
  EXPECT_EQ(std::vector<WORD>(ids, ids + 4), (std::vector<WORD>{640, 642, 641, 0}));
  FreeListBlock(ids);
  // A null record deletes the form with that id, and the read after it has to fail.
  EXPECT_TRUE(PutAssocFormRecord(nullptr, kStorePrinter, 640, nullptr));
  EXPECT_FALSE(GetAssocForm(kStorePrinter, 640, &read));
}

TEST_F(ListsTest, MacroIdsKindsAndRequests) {
  const WORD xl = kMacroKindXl;
  // The first id given for kind 6 is 32752, which is 0x7FF0 and is stored as F0 7F. No value was
  // passed, so the record goes from item 2 straight to item 4.
  EXPECT_EQ(AddMacroRecord(kStorePrinter, 0, "M", nullptr, &xl), 32752);
  // 2 + 7 (id F0 7F) + 7 ("M") + 7 (kind 6) + 5 = 28.
  EXPECT_EQ(Value("Macro"), (Bytes{0x1C, 0x00, 0x01, 0x00, 0x07, 0x00, 0xF0, 0x7F, 0x00, 0x02, 0x00, 0x07, 0x00, 'M',
                                   0x00, 0x00, 0x04, 0x00, 0x07, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}));
  EXPECT_EQ(AddMacroRecord(kStorePrinter, 0, "N", nullptr, &xl), 32753);
  EXPECT_EQ(AddMacroRecord(kStorePrinter, 0, "P5", nullptr, nullptr), 0);  // id 0 of kind 5: not added
  const WORD value = 7;
  // A null kind counts as kind 5. Names are compared within one kind, so "m" does not replace the
  // "M" of kind 6.
  EXPECT_EQ(AddMacroRecord(kStorePrinter, 3, "m", &value, nullptr), 3);  // same name, other kind: both stay
  // Id 3 is taken by "m", so the lowest free id 1 comes back, while the free id 9 is returned as
  // asked. A name already used within its kind gives 0, as "M" of kind 6 shows.
  EXPECT_EQ(GetFreeMacroId(kStorePrinter, 3, "Other", 5), 1);
  EXPECT_EQ(GetFreeMacroId(kStorePrinter, 9, "Other", 5), 9);
  EXPECT_EQ(GetFreeMacroId(kStorePrinter, 9, "M", 6), 0);
  LPWORD ids = nullptr, kinds = nullptr;
  LPSTR names = nullptr;
  ASSERT_EQ(EnumMacros(kStorePrinter, &ids, &names, &kinds), 3);
  EXPECT_EQ(std::vector<WORD>(kinds, kinds + 4), (std::vector<WORD>{6, 6, 5, 0}));
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(kinds);
  WORD id = 0, kind = 0, found = 0;
  CHAR name[64] = "N";
  MACROREQUEST find{20, 3, &id, name, &kind, &found};
  // The find request looks up the name "N" and writes the id and kind through the pointers. The
  // remove request below uses those same variables, so it depends on this call having succeeded.
  ASSERT_TRUE(MacroRequest(kStorePrinter, &find));
  EXPECT_EQ(id, 32753);
  EXPECT_EQ(kind, 6);
  MACROREQUEST remove{20, 2, &id, name, &kind, nullptr};
  EXPECT_TRUE(MacroRequest(kStorePrinter, &remove));
  EXPECT_FALSE(MacroRequest(kStorePrinter, &find));
  EXPECT_TRUE(ClearMacroList(kStorePrinter));
  EXPECT_TRUE(Value("Macro").empty());
}

TEST_F(ListsTest, MacroBlocksFillFromTheTop) {
  HRECLIST list = OpenMacroList(kStorePrinter);
  ASSERT_NE(list, nullptr);
  // This fills the block of 16 ids from 32752 to 32767. The next id then starts the block below
  // it: 32752 - 16 = 32736.
  for (WORD id = 32752; id <= 32767; id++) {
    BYTE bytes[2] = {static_cast<BYTE>(id), static_cast<BYTE>(id >> 8)};
    const RECITEM items[] = {{1, 2, bytes}, {2, 2, "X"}};
    ASSERT_TRUE(RECLIST_AppendRecord(list, 2, items));
  }
  EXPECT_EQ(GetNewMacroId(list), 32736);
  // The new id is worked out from the list in memory, so the list is freed here without the write
  // that RECLIST_Close does.
  RECLIST_Free(list);
}

TEST_F(ListsTest, MalformedListsReadAsEmptyAndAreNotOverwritten) {
  struct Row {
    const char* name;
    const char* value;
    Bytes bytes;
  };
  // A watermark id of 3 bytes, a user-paper margins item of 31 bytes, a
  // macro name without its NUL.
  const Row rows[] = {
      {"watermark id of 3 bytes", "Watermark",
       {0x0D, 0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}},
      {"margins of 31 bytes", "UserDefForms", Join({{0x2B, 0x00, 0x07, 0x00, 0x24, 0x00}, Bytes(32), {0x00, 0x00, 0x05, 0x00, 0x00}})},
      {"macro name without NUL", "Macro", {0x0C, 0x00, 0x02, 0x00, 0x07, 0x00, 'A', 'B', 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes bytes = row.bytes;
    // The length word is set to the real size, which leaves the item as the one fault in the
    // record. Each size is below 256, so changing the low byte is enough.
    bytes[0] = static_cast<BYTE>(bytes.size());
    PutValue(row.value, bytes);
    // Values from earlier rows are still stored and still malformed, so the sum over the three
    // lists has to stay 0 in each round.
    EXPECT_EQ(EnumWatermarks(kStorePrinter, nullptr, nullptr) + EnumUserPapers(kStorePrinter, nullptr, nullptr, nullptr) +
                  EnumMacros(kStorePrinter, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(GetWatermarkIdByName(kStorePrinter, "AB"), 0);
    // Opening and searching a malformed list must not repair it or write it back.
    EXPECT_EQ(Value(row.value), bytes);
  }
}

TEST_F(ListsTest, ADamagedByteLosesOnlyWhatItDamages) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(Bytes& stored);
    std::vector<std::string> names;  // the watermarks after a third is added
    WORD thirdId;
  };
  // The first record's length is also the offset of the second. Adding 4 skips that record's
  // length word and the item key, landing on the id item's length, which goes from 7 to 8. That
  // record is dropped, so id 2 is free for "Third"; the stray byte costs no record, so there
  // "Third" gets 3.
  const Row rows[] = {
      {"a stray byte after the records", [](Bytes& b) { b.push_back(0x00); }, {"One", "Two", "Third"}, 3},
      {"the id item of the second record too long", [](Bytes& b) { b[Get16Le(b.data()) + 4] = 0x08; },
       {"One", "Third"}, 2},
  };
  const Bytes font = Font();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty value makes each row start with no records, so "One" and "Two" get ids 1 and 2
    // every time.
    PutValue("Watermark", {});
    ASSERT_EQ(AddWatermarkRecord(kStorePrinter, 0, "One", "1", font.data(), 0, nullptr), 1);
    ASSERT_EQ(AddWatermarkRecord(kStorePrinter, 0, "Two", "2", font.data(), 0, nullptr), 2);
    Bytes stored = Value("Watermark");
    row.damage(stored);
    PutValue("Watermark", stored);
    EXPECT_EQ(AddWatermarkRecord(kStorePrinter, 0, "Third", "3", font.data(), 0, nullptr), row.thirdId);
    LPWORD ids = nullptr;
    LPSTR names = nullptr;
    const WORD count = EnumWatermarks(kStorePrinter, &ids, &names);
    // The walk below reads through this pointer, so the test has to stop here if no block came
    // back.
    ASSERT_NE(names, nullptr);
    std::vector<std::string> listed;
    // An empty name marks the end of the packed names; each step moves past one name and its NUL.
    for (LPCSTR name = names; *name != '\0'; name += strlen(name) + 1) listed.push_back(name);
    EXPECT_EQ(listed, row.names);
    EXPECT_EQ(count, row.names.size());
    FreeListBlock(ids);
    FreeListBlock(names);
  }
}

}  // namespace
