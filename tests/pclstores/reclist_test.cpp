// The record lists in printer data: the bytes of appended records, the
// cursor, deletes, the checks of stored values (a table of malformed ones),
// writes refused by the spooler or for a user without the right to change
// the printer, and the id-and-name lists with hexadecimal names.
#include "pclui/model/store/reclist.h"

#include <gtest/gtest.h>

#include "pclui/model/store/reclistname.h"
#include "tests/pclstores/storetest.h"

namespace {

constexpr char kValue[] = "TestList";

// {1: 34 12, 2: "A"} worked out by hand: 2 + 7 + 7 + 5 = 21 bytes.
const Bytes kOneRecord = {0x15, 0x00, 0x01, 0x00, 0x07, 0x00, 0x34, 0x12, 0x00, 0x02, 0x00,
                          0x07, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};
// The smallest record: its length word and the end item.
const Bytes kEmptyRecord = {0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};

BOOL AppendIdName(HRECLIST list, WORD id, const char* name) {
  // Ids are stored low byte first, so 0x1234 becomes 34 12. The text length counts the NUL, which
  // is why "A" is an item of 2 bytes.
  BYTE idBytes[2] = {static_cast<BYTE>(id), static_cast<BYTE>(id >> 8)};
  const RECITEM items[] = {{1, 2, idBytes}, {2, static_cast<WORD>(strlen(name) + 1), name}};
  return RECLIST_AppendRecord(list, 2, items);
}

using RecListTest = StoreTest;

TEST_F(RecListTest, AppendWritesTheHandWorkedBytes) {
  HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
  ASSERT_NE(list, nullptr);
  // An absent value opens as an empty list, not as a failure, and an empty list has no first
  // record.
  EXPECT_FALSE(RECLIST_First(list));
  ASSERT_TRUE(AppendIdName(list, 0x1234, "A"));
  // The appended record exists only in memory until RECLIST_Close writes the changed list.
  EXPECT_TRUE(RECLIST_Close(list));
  EXPECT_EQ(Value(kValue), kOneRecord);
}

TEST_F(RecListTest, FindWalkAndNextAtTheEnd) {
  // The middle record has no items, which shows that a search stays inside the current record and
  // does not run on into the next one.
  PutValue(kValue, Join({kOneRecord, kEmptyRecord, kOneRecord}));
  HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(RECLIST_First(list));
  const BYTE* data = nullptr;
  WORD length = 0;
  ASSERT_TRUE(RECLIST_FindItemEx(list, 2, &data, &length));
  // The length covers "A" and its NUL but not the zero byte that closes every item.
  EXPECT_EQ(length, 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "A");
  EXPECT_FALSE(RECLIST_FindItem(list, 3, &data));
  // A search that finds nothing also sets the pointer to null, so the result of the search before
  // it cannot be used by mistake.
  EXPECT_EQ(data, nullptr);
  ASSERT_TRUE(RECLIST_Next(list));
  EXPECT_FALSE(RECLIST_FindItem(list, 1, &data));
  ASSERT_TRUE(RECLIST_Next(list));
  EXPECT_FALSE(RECLIST_Next(list));  // the last record: the cursor moves after it
  // A cursor equal to the size means that no record is current. Another step and a search both
  // fail from there without moving it back.
  EXPECT_EQ(list->cursor, list->size);
  EXPECT_FALSE(RECLIST_Next(list));
  EXPECT_FALSE(RECLIST_FindItem(list, 1, &data));
  EXPECT_TRUE(RECLIST_Close(list));  // unchanged: nothing written
  EXPECT_EQ(Value(kValue), Join({kOneRecord, kEmptyRecord, kOneRecord}));
}

TEST_F(RecListTest, DeleteKeepsTheFollowingRecordCurrent) {
  PutValue(kValue, Join({kEmptyRecord, kOneRecord}));
  HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(RECLIST_First(list));
  // The bytes after the deleted record move down to the cursor, so a loop that deletes must not
  // call RECLIST_Next as well, or it would skip a record.
  RECLIST_DeleteRecord(list);
  const BYTE* data = nullptr;
  EXPECT_TRUE(RECLIST_FindItem(list, 1, &data));  // the record that followed
  RECLIST_DeleteRecord(list);
  // Deleting the last record leaves no block at all, yet the list still counts as changed and
  // RECLIST_Close stores an empty value.
  EXPECT_EQ(list->block, nullptr);
  EXPECT_TRUE(RECLIST_Close(list));
  bool exists = false;
  EXPECT_TRUE(Value(kValue, &exists).empty());
  EXPECT_TRUE(exists);  // an empty value, not a removed one
}

TEST_F(RecListTest, AppendRefusals) {
  HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
  ASSERT_NE(list, nullptr);
  // A record adds 2 bytes of length word, 5 of item overhead and 5 of end item. With 65524 data
  // bytes it comes to 65536, one more than its 16-bit length can hold; one byte less gives exactly
  // 65535.
  Bytes big(65535 - 2 - 5 - 5 + 1);
  const RECITEM tooBig[] = {{1, static_cast<WORD>(big.size()), big.data()}};
  const RECITEM justFits[] = {{1, static_cast<WORD>(big.size() - 1), big.data()}};
  // Key 0 marks the end item, so a data item with that key would cut the record short when it is
  // read.
  const RECITEM keyZero[] = {{0, 1, big.data()}};
  const RECITEM noData[] = {{1, 4, nullptr}};
  EXPECT_FALSE(RECLIST_AppendRecord(list, 0, justFits));
  EXPECT_FALSE(RECLIST_AppendRecord(list, 1, tooBig));
  EXPECT_FALSE(RECLIST_AppendRecord(list, 1, keyZero));
  EXPECT_FALSE(RECLIST_AppendRecord(list, 1, noData));
  // A refused append must leave the list unmarked, or closing it would write a list that nobody
  // changed.
  EXPECT_FALSE(list->changed);
  EXPECT_TRUE(RECLIST_AppendRecord(list, 1, justFits));
  EXPECT_EQ(list->size, 65535u);
  EXPECT_TRUE(RECLIST_Close(list));
  EXPECT_EQ(Value(kValue).size(), 65535u);
}

// {1: 07 00, 2: "B"}, 21 bytes.
const Bytes kRecordB = {0x15, 0x00, 0x01, 0x00, 0x07, 0x00, 0x07, 0x00, 0x00, 0x02, 0x00,
                        0x07, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};
// {1: 09 00, 2: "C"}, the record the tests append, 21 bytes.
const Bytes kRecordC = {0x15, 0x00, 0x01, 0x00, 0x07, 0x00, 0x09, 0x00, 0x00, 0x02, 0x00,
                        0x07, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};
// A record whose length word is sound but whose item chain has no end item.
const Bytes kBrokenChain = {0x09, 0x00, 0x01, 0x00, 0x07, 0x00, 0xAA, 0xBB, 0x00};

struct Malformed {
  const char* name;
  Bytes bytes;
  // The type counts as well as the bytes: a sound record stored as text is not read.
  DWORD type;
  // A record with a broken item chain can be stepped over as long as its length word is sound, so
  // later records are kept. A broken length word gives no way to find the next record, and the
  // walk ends there.
  Bytes kept;  // the sound records that are still read
};

// clang-format off
const Malformed kMalformed[] = {
  {"one byte",                     {0x07},                                                   REG_BINARY, {}},
  {"record length past the value", {0x09, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00},               REG_BINARY, {}},
  {"record length below 7",        {0x05, 0x00, 0x00, 0x00, 0x05},                           REG_BINARY, {}},
  {"record length 0",              {0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00},               REG_BINARY, {}},
  {"item chain without end item",  kBrokenChain,                                             REG_BINARY, {}},
  {"item longer than its record",  {0x0C, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}, REG_BINARY, {}},
  {"item length below 5",          {0x0B, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}, REG_BINARY, {}},
  {"end item not last",            {0x0C, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00}, REG_BINARY, {}},
  {"end item of length 6",         {0x08, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00},         REG_BINARY, {}},
  {"bytes after the last record",  Join({kOneRecord, {0x00}}),                               REG_BINARY, kOneRecord},
  {"second record cut short",      Join({kOneRecord, {0x15, 0x00, 0x01, 0x00}}),             REG_BINARY, kOneRecord},
  {"broken record between two sound ones", Join({kOneRecord, kBrokenChain, kRecordB}),       REG_BINARY,
   Join({kOneRecord, kRecordB})},
  {"broken first record",          Join({kBrokenChain, kOneRecord, kRecordB}),               REG_BINARY,
   Join({kOneRecord, kRecordB})},
  {"length word of the second record broken: the walk ends", Join({kOneRecord, {0x05, 0x00}, kRecordB}), REG_BINARY,
   kOneRecord},
  {"a text value",                 kOneRecord,                                               REG_SZ, {}},
};
// clang-format on

TEST_F(RecListTest, DamagedValuesKeepTheirSoundRecords) {
  for (const Malformed& row : kMalformed) {
    SCOPED_TRACE(row.name);
    PutValue(kValue, row.bytes, row.type);
    // Clearing the last error first proves that ERROR_INVALID_DATA was set by this open and not
    // left over from the row before.
    SetLastError(0);
    HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
    // Damage still gives a list, with the damaged flag set. A null list is kept for values that
    // cannot be read at all.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_TRUE(list->damaged);
    DWORD size = 0;
    const BYTE* bytes = RECLIST_Bytes(list, &size);
    // RECLIST_Bytes gives null when no record is left, so that case is compared as an empty byte
    // string.
    EXPECT_EQ(bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes(), row.kept);
    EXPECT_EQ(RECLIST_First(list) != FALSE, !row.kept.empty());
    EXPECT_TRUE(RECLIST_Close(list));
    EXPECT_EQ(Value(kValue), row.bytes) << "read only: the stored value stays as it was";
    // The next change writes the sound records back with it; only the
    // damaged bytes are gone.
    list = RECLIST_Open(kStorePrinter, kValue);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(AppendIdName(list, 9, "C"));
    EXPECT_TRUE(RECLIST_Close(list));
    EXPECT_EQ(Value(kValue), Join({row.kept, kRecordC}));
  }
}

TEST_F(RecListTest, RulesDropOnlyTheRecordThatBreaksThem) {
  // Item 1 must be exactly 2 bytes long and item 2 must be text that ends in a NUL.
  const RECITEMRULE rules[] = {{1, kRecItemFixed, 2}, {2, kRecItemText, 0}};
  const RECLISTRULES checked = {rules, 2};
  Bytes unended = kRecordB;
  // Item 2 starts at offset 9 and its text at 13, so offset 14 is the NUL after "B". All lengths
  // stay right, and only the text rule can reject this record.
  unended[14] = 'X';  // "BX" where "B" and its NUL were
  PutValue(kValue, Join({kOneRecord, unended, kOneRecord}));
  HRECLIST list = RECLIST_OpenChecked(kStorePrinter, kValue, &checked);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->damaged);
  DWORD size = 0;
  const BYTE* bytes = RECLIST_Bytes(list, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, bytes + size), Join({kOneRecord, kOneRecord}));
  RECLIST_Free(list);
  // Bytes given directly go through the same rules. The one record fails, which leaves an empty
  // list marked as damaged rather than a null one.
  list = RECLIST_FromBytes(unended.data(), static_cast<DWORD>(unended.size()), &checked);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->damaged);
  EXPECT_FALSE(RECLIST_First(list));
  RECLIST_Free(list);
}

TEST_F(RecListTest, ItemRulesRejectWrongWidthsAndUnendedTexts) {
  const RECITEMRULE rules[] = {{1, kRecItemFixed, 2}, {2, kRecItemText, 0}};
  const RECLISTRULES list = {rules, 2};
  // The record is well formed, 2 + 8 + 5 = 15 bytes, but its id has 3 bytes where the rule asks
  // for 2.
  const Bytes idOfThree = {0x0F, 0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};
  Bytes textWithoutNul = kOneRecord;
  textWithoutNul[14] = 'B';  // "AB" where "A" and its NUL were
  EXPECT_TRUE(RECLIST_CheckBytes(kOneRecord.data(), 21, &list));
  // Without rules only the structure is checked, so the same bytes pass here and fail once the
  // rules are given.
  EXPECT_TRUE(RECLIST_CheckBytes(idOfThree.data(), 15, nullptr));
  EXPECT_FALSE(RECLIST_CheckBytes(idOfThree.data(), 15, &list));
  EXPECT_TRUE(RECLIST_CheckBytes(textWithoutNul.data(), 21, nullptr));
  EXPECT_FALSE(RECLIST_CheckBytes(textWithoutNul.data(), 21, &list));
}

TEST_F(RecListTest, UnreadableValueStaysStoredAndOpensNoList) {
  struct Row {
    const char* name;
    int skip;  // calls of GetPrinterDataA that pass before the failures
  };
  const Row rows[] = {
      {"the size query fails", 0},
      {"the reads fail", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PutValue(kValue, Join({kOneRecord, kRecordB}));
    // Skipping one call lets the size query through and fails the read after it, so both stages of
    // opening are covered.
    PlatFailCall("GetPrinterDataA", ERROR_INVALID_HANDLE, -1, row.skip);
    // A failed read gives no list, unlike a damaged value, because nothing is known about what is
    // stored.
    EXPECT_EQ(RECLIST_Open(kStorePrinter, kValue), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // An edit cannot start from the empty list a failed read would give,
    // so the stored records are not written over.
    EXPECT_FALSE(RECLIST_PutIdName(kStorePrinter, kValue, 9, "C", 0));
    PlatClearFailures();
    EXPECT_EQ(Value(kValue), Join({kOneRecord, kRecordB}));
  }
}

TEST_F(RecListTest, RefusedWriteIsReportedAndKeepsTheStoredList) {
  struct Row {
    const char* name;
    void (*refuse)();
    DWORD error;
  };
  const Row rows[] = {
      {"spooler refuses the write", [] { PlatFailCall("SetPrinterDataA", ERROR_NOT_ENOUGH_MEMORY, 1, 0); },
       ERROR_NOT_ENOUGH_MEMORY},
      {"user may not change the printer", [] { PlatSpoolerDenyAccess(u"Tvr Stores", PRINTER_ACCESS_ADMINISTER); },
       ERROR_ACCESS_DENIED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PutValue(kValue, kOneRecord);
    HRECLIST list = RECLIST_Open(kStorePrinter, kValue);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(AppendIdName(list, 7, "B"));
    // The refusal starts only after the list is open and changed, so it strikes the write made by
    // RECLIST_Close.
    row.refuse();
    EXPECT_FALSE(RECLIST_Close(list));
    // The error is read before the clean-up calls below, which might replace it.
    EXPECT_EQ(GetLastError(), row.error);
    // Either kind of refusal may be in force, so both are lifted before the stored value is
    // compared.
    PlatClearFailures();
    PlatSpoolerDenyAccess(u"Tvr Stores", 0);
    EXPECT_EQ(Value(kValue), kOneRecord);
    // The refusal was lifted above and has to be set up again to meet the write of
    // RECLIST_PutIdName.
    row.refuse();
    EXPECT_FALSE(RECLIST_PutIdName(kStorePrinter, kValue, 9, "C", 0));
    PlatClearFailures();
    PlatSpoolerDenyAccess(u"Tvr Stores", 0);
    EXPECT_EQ(Value(kValue), kOneRecord);
  }
}

TEST_F(RecListTest, ReadOnlyUserStillReads) {
  PutValue(kValue, kOneRecord);
  PlatSpoolerDenyAccess(u"Tvr Stores", PRINTER_ACCESS_ADMINISTER);
  BYTE name[8] = {};
  // Reading must work without the right to administer the printer; only the change below is
  // refused.
  EXPECT_TRUE(RECLIST_GetNameById(kStorePrinter, kValue, 0x1234, name, sizeof name, FALSE));
  EXPECT_STREQ(reinterpret_cast<char*>(name), "A");
  EXPECT_FALSE(RECLIST_PutIdName(kStorePrinter, kValue, 5, "Z", 0));
  PlatSpoolerDenyAccess(u"Tvr Stores", 0);
  EXPECT_EQ(Value(kValue), kOneRecord);
}

TEST_F(RecListTest, UnknownPrinterGivesNoList) {
  EXPECT_EQ(RECLIST_Open("No Such Printer", kValue), nullptr);
  EXPECT_EQ(RECLIST_Open(nullptr, kValue), nullptr);
}

TEST_F(RecListTest, PutIdNameReplacesByIdAndByName) {
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 1, "One", 0));
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 2, "Two", 0));
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 3, "Three", 0));
  // A replaced record is removed and the new one appended, so the order becomes 1, 3, 2. "THREE"
  // then removes id 3 by name and goes last, which leaves 1, 2, 4.
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 2, "Deux", 0));  // same id
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 4, "THREE", 0));  // same name, other case
  const Bytes expected = Join({
      {0x17, 0x00, 0x01, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x09, 0x00}, Text("One"), {0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
      {0x18, 0x00, 0x01, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x0A, 0x00}, Text("Deux"), {0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
      {0x19, 0x00, 0x01, 0x00, 0x07, 0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x0B, 0x00}, Text("THREE"), {0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
  });
  EXPECT_EQ(Value(kValue), expected);
  // Id 0 and a null name are both refused, and the stored list keeps its three records.
  EXPECT_FALSE(RECLIST_PutIdName(kStorePrinter, kValue, 0, "Zero", 0));
  EXPECT_FALSE(RECLIST_PutIdName(kStorePrinter, kValue, 5, nullptr, 0));
  // The result is FALSE although id 2 was in the list, so it does not show whether a record was
  // removed; the failed lookup below does.
  EXPECT_FALSE(RECLIST_DeleteId(kStorePrinter, kValue, 2));
  BYTE name[8];
  EXPECT_FALSE(RECLIST_GetNameById(kStorePrinter, kValue, 2, name, sizeof name, FALSE));
  // A buffer of 4 bytes takes three characters and the NUL. The call still returns TRUE, so a
  // caller is not told that the name was cut.
  EXPECT_TRUE(RECLIST_GetNameById(kStorePrinter, kValue, 4, name, 4, FALSE));
  EXPECT_STREQ(reinterpret_cast<char*>(name), "THR");  // cut to the buffer
}

TEST_F(RecListTest, BinaryNamesAreKeptAsHexText) {
  const char bytes[] = {0x01, static_cast<char>(0xAB), static_cast<char>(0xFF)};
  // A nonzero last argument is the number of bytes in a binary name; the calls that pass 0 give a
  // NUL-terminated text.
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 9, bytes, 3));
  Bytes value = Value(kValue);
  // Three bytes become six hex digits and a NUL, 7 bytes in all, starting at offset 13 after the
  // length word, the id item and the header of the name item.
  ASSERT_EQ(value.size(), 2u + 7 + 4 + 7 + 1 + 5);
  EXPECT_EQ(Bytes(value.begin() + 13, value.begin() + 20), Text("01ABFF"));
  BYTE decoded[8] = {};
  // The final TRUE asks for the hex text to be turned back into bytes, and a zero byte follows the
  // decoded ones.
  ASSERT_TRUE(RECLIST_GetNameById(kStorePrinter, kValue, 9, decoded, sizeof decoded, TRUE));
  EXPECT_EQ(Bytes(decoded, decoded + 4), (Bytes{0x01, 0xAB, 0xFF, 0x00}));
  // A binary name is cut to 64 bytes before it is stored, so 70 bytes give 128 hex digits and not
  // 140. The same id 9 replaces the shorter name.
  Bytes long65(70, 0x5A);
  ASSERT_TRUE(RECLIST_PutIdName(kStorePrinter, kValue, 9, reinterpret_cast<char*>(long65.data()), 70));
  BYTE text[200] = {};
  ASSERT_TRUE(RECLIST_GetNameById(kStorePrinter, kValue, 9, text, sizeof text, FALSE));
  EXPECT_EQ(strlen(reinterpret_cast<char*>(text)), 128u);  // 64 bytes kept
}

TEST_F(RecListTest, ClearValueEmptiesADamagedValue) {
  // A single byte is too short even for a length word; clearing has to work without a readable
  // record in the value.
  PutValue(kValue, {0x07});
  EXPECT_TRUE(RECLIST_ClearValue(kStorePrinter, kValue));
  bool exists = false;
  EXPECT_TRUE(Value(kValue, &exists).empty());
  EXPECT_TRUE(exists);
}

}  // namespace
