// Tests of the text-stamp store: token strings against strings worked out by
// hand, parsing (16 and 17 tokens, commas, damaged values), both lists with
// add, edit and delete, the lookup by name, the configuration-data writers,
// a user without printer rights, and the code-page table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "psui/core/stamp.h"
#include "tests/support/propstest.h"

namespace {

// The record is zeroed first, and the copies leave out the null, so the zeros behind them end the
// strings. The name stays empty.
SIMPLETEXTINFO Confidential(const char16_t* text = u"CONFIDENTIAL") {
  SIMPLETEXTINFO r{};
  memcpy(r.text, text, 2 * std::char_traits<char16_t>::length(text));
  memcpy(r.face, u"Arial", 10);
  r.style = 2;
  r.size = 720;
  r.angle = 45;
  r.color = 255;
  r.intensity = 100;
  return r;
}

class StampTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
    // The user's list is reached through this open key in dm_, while the printer's list goes
    // through the printer handle. Tests pass both and choose with the printerList argument.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &dm_.userListKey, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // Closed before the base class tears down the environment the key belongs to.
    RegCloseKey(dm_.userListKey);
    PlatTest::TearDown();
  }
  std::u16string Entry(BOOL printerList, const char16_t* name) {
    WCHAR buffer[300] = {};
    DWORD size = 0;
    // The last unit is held back from the read, so the zeroed buffer ends the string even if the
    // stored value has no null.
    LONG r = GetRegData(printer_, &dm_, name, reinterpret_cast<LPBYTE>(buffer), sizeof buffer - 2, &size, printerList);
    return r == ERROR_SUCCESS ? std::u16string(buffer) : u"<absent>";
  }
  DWORD Count(BOOL printerList) {
    DWORD count = 0;
    DWORD size = 0;
    // The result is ignored on purpose: a missing count leaves the variable at 0, which is the
    // right answer for an empty list.
    GetRegData(printer_, &dm_, u"Number of Watermark Strings", reinterpret_cast<LPBYTE>(&count), 4, &size,
               printerList);
    return count;
  }
  HANDLE printer_ = nullptr;
  PSDEVMODE dm_{};
};

TEST(StampTokensTest, WrittenAsWorkedOutByHand) {
  SIMPLETEXTINFO r = Confidential();
  WCHAR out[kStampChars];
  ASSERT_TRUE(BuildSimpleTextInfoStr(out, &r));
  EXPECT_EQ(std::u16string(out), u"CONFIDENTIAL,Arial,2,0,720,45,0,0,0,0,0,0,0,255,100,0");
  memcpy(r.name, u"Secret", 12);
  // The offset is kept in a DWORD but written as a signed number, so this gives -5. The colour is
  // written unsigned, so all bits set gives 4294967295.
  r.x = static_cast<DWORD>(-5);
  r.color = 0xFFFFFFFF;
  // Seventeen tokens add the record's name at the end; BuildSimpleTextInfoStr above stops at
  // sixteen.
  ASSERT_TRUE(FormatSimpleTextTokens(out, &r, 17));
  EXPECT_EQ(std::u16string(out), u"CONFIDENTIAL,Arial,2,0,720,45,0,-5,0,0,0,0,0,4294967295,100,0,Secret");
  EXPECT_FALSE(BuildSimpleTextInfoStr(nullptr, &r));
}

TEST(StampTokensTest, ParsedBackIntoTheRecord) {
  struct Row {
    const char* name;
    const char16_t* tokens;
    const char16_t* text;
    const char16_t* recordName;
    DWORD size;
    WORD intensity;
  } rows[] = {
      {"16 tokens", u"CONFIDENTIAL,Arial,2,0,720,45,0,0,0,0,0,0,0,255,100,0", u"CONFIDENTIAL", u"CONFIDENTIAL", 720,
       100},
      {"17 tokens", u"DRAFT,Arial,0,0,360,0,0,0,0,0,0,0,0,0,50,0,Draft copy", u"DRAFT", u"Draft copy", 360, 50},
      {"comma in the text", u"A,B,Arial,0,0,360", u"A", u"A", 0, 0},
      {"runs of commas", u",,X,,,Face,1,2,3", u"X", u"X", 3, 0},
      {"empty", u"", u"", u"", 0, 0},
  };
  // Tokens are taken by position and runs of commas count as one, so no field can be empty. In
  // "A,B,Arial,0,0,360" the text is A, the face B and the fifth token, the size, 0. With fewer
  // than 17 tokens the name is taken from the text, and numbers that are not there read as 0.
  for (const Row& row : rows) {
    SIMPLETEXTINFO r{};
    // The store mark is not part of the string, so parsing must leave it as the caller set it.
    r.store = 1;
    ParseSimpleTextString(row.tokens, std::char_traits<char16_t>::length(row.tokens) + 1, &r);
    EXPECT_EQ(std::u16string(r.text), row.text) << row.name;
    EXPECT_EQ(std::u16string(r.name), row.recordName) << row.name;
    EXPECT_EQ(r.size, row.size) << row.name;
    EXPECT_EQ(r.intensity, row.intensity) << row.name;
    EXPECT_EQ(r.store, 1u) << row.name;
  }
  std::u16string longText(400, u'W');
  SIMPLETEXTINFO r{};
  // The length passed leaves out the null, so parsing has to stop at the given length. A text that
  // is too long is cut to 99 units and its null.
  ParseSimpleTextString(longText.c_str(), longText.size(), &r);
  EXPECT_EQ(std::u16string(r.text), std::u16string(99, u'W'));
}

TEST(StampTokensTest, CharacterSetsToCodePages) {
  const UINT pairs[][2] = {{0, 1252},  {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254}, {186, 1257}, {128, 932},
                           {134, 936}, {136, 950},  {222, 874},  {129, 949},  {177, 1255}, {178, 1256}};
  for (const auto& pair : pairs) {
    UINT cp = 0;
    EXPECT_TRUE(ConvertMSCharSet2CodePage(pair[0], &cp)) << pair[0];
    EXPECT_EQ(cp, pair[1]) << pair[0];
  }
  // A character set without an entry returns FALSE and leaves the caller's code page at 7, so a
  // preset default survives.
  UINT cp = 7;
  EXPECT_FALSE(ConvertMSCharSet2CodePage(2, &cp));
  EXPECT_EQ(cp, 7u);
}

TEST_F(StampTest, AddWritesPaddedRecordsAndCount) {
  for (BOOL printerList : {TRUE, FALSE}) {
    SIMPLETEXTINFO r = Confidential();
    ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &r, printerList)) << printerList;
    BYTE raw[600];
    DWORD size = 0;
    EXPECT_EQ(GetRegData(printer_, &dm_, u"Watermark1", raw, sizeof raw, &size, printerList), ERROR_SUCCESS);
    // The stored size is the fixed record size and not the length of the string, unlike the values
    // BuildEachSimpleText writes.
    EXPECT_EQ(size, kStampValueBytes) << printerList;
    EXPECT_EQ(Count(printerList), 1u) << printerList;
    DWORD number = 0;
    EXPECT_TRUE(FindSimpleTextInReg(printer_, &dm_, u"CONFIDENTIAL", &number, printerList));
    EXPECT_EQ(number, 1u);
  }
}

TEST_F(StampTest, DeletingTheSecondOfThreeClosesTheGap) {
  for (const char16_t* text : {u"ONE", u"TWO", u"THREE"}) {
    SIMPLETEXTINFO r = Confidential(text);
    ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &r, TRUE));
  }
  // Stamps are numbered from 1 without gaps, so THREE has to move from 3 to 2, the old third value
  // has to go and the count has to drop to 2. Otherwise a walk from 1 to the count would miss it.
  ASSERT_TRUE(DeleteSimpleTextInfoFromReg(printer_, &dm_, u"TWO", TRUE));
  EXPECT_EQ(Entry(TRUE, u"Watermark1").substr(0, 4), u"ONE,");
  EXPECT_EQ(Entry(TRUE, u"Watermark2").substr(0, 6), u"THREE,");
  EXPECT_EQ(Entry(TRUE, u"Watermark3"), u"<absent>");
  EXPECT_EQ(Count(TRUE), 2u);
  EXPECT_FALSE(DeleteSimpleTextInfoFromReg(printer_, &dm_, u"TWO", TRUE));
}

TEST_F(StampTest, EditReplacesOrWritesNothing) {
  SIMPLETEXTINFO r = Confidential(u"OLD");
  ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &r, FALSE));
  SIMPLETEXTINFO changed = Confidential(u"NEW");
  EXPECT_TRUE(EditSimpleTextInfoInReg(printer_, &dm_, &changed, u"OLD", FALSE));
  EXPECT_EQ(Entry(FALSE, u"Watermark1").substr(0, 4), u"NEW,");
  EXPECT_FALSE(EditSimpleTextInfoInReg(printer_, &dm_, &changed, u"MISSING", FALSE));
  // Stamp numbers start at 1. An edit that ignored the failed lookup and wrote with number 0 would
  // leave a Watermark0 behind.
  EXPECT_EQ(Entry(FALSE, u"Watermark0"), u"<absent>");
  EXPECT_EQ(Count(FALSE), 1u);
}

TEST_F(StampTest, LookupByNamePrefersTheUsersCopy) {
  SIMPLETEXTINFO printerCopy = Confidential();
  // The sizes 100 and 200 tell the two copies apart, since their text is the same. In the result
  // store is 0 for the user's list and 1 for the printer's.
  printerCopy.size = 100;
  ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &printerCopy, TRUE));
  SIMPLETEXTINFO userCopy = Confidential();
  userCopy.size = 200;
  ASSERT_TRUE(AddSimpleTextInfoToReg(printer_, &dm_, &userCopy, FALSE));
  SIMPLETEXTINFO* found = GetSimpleTextEx(printer_, &dm_, u"CONFIDENTIAL");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->store, 0u);
  EXPECT_EQ(found->size, 200u);
  EXPECT_EQ(std::u16string(found->name), u"CONFIDENTIAL");
  FreeSimpleTextInfoEx(found);
  ASSERT_TRUE(DeleteSimpleTextInfoFromReg(printer_, &dm_, u"CONFIDENTIAL", FALSE));
  found = GetSimpleTextEx(printer_, &dm_, u"CONFIDENTIAL");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->store, 1u);
  EXPECT_EQ(found->size, 100u);
  FreeSimpleTextInfoEx(found);
  EXPECT_EQ(GetSimpleTextEx(printer_, &dm_, u"NOWHERE"), nullptr);
  EXPECT_EQ(GetSimpleTextEx(printer_, nullptr, u"CONFIDENTIAL"), nullptr);
}

TEST_F(StampTest, ConfigurationImportReplacesByText) {
  DWORD printerCount = 0, userCount = 0;
  SIMPLETEXTINFO r = Confidential();
  ASSERT_TRUE(BuildEachSimpleText(printer_, &r, &printerCount, &userCount, 1));
  EXPECT_EQ(printerCount, 1u);
  r.size = 999;
  // The same text finds the existing entry and replaces it, so the size changes to 999 and the
  // count stays 1.
  ASSERT_TRUE(BuildEachSimpleText(printer_, &r, &printerCount, &userCount, 1));
  EXPECT_EQ(printerCount, 1u);
  std::u16string stored = Entry(TRUE, u"Watermark1");
  EXPECT_EQ(stored, u"CONFIDENTIAL,Arial,2,0,999,45,0,0,0,0,0,0,0,255,100,0,CONFIDENTIAL");
  BYTE raw[600];
  DWORD size = 0;
  ASSERT_EQ(GetRegData(printer_, &dm_, u"Watermark1", raw, sizeof raw, &size, TRUE), ERROR_SUCCESS);
  // Imported values take just the string and its null, with no padding, and carry the name as a
  // seventeenth token.
  EXPECT_EQ(size, 2 * (stored.size() + 1));
  // The last argument picks the list, 1 for the printer's and 2 for the user's, and only that
  // list's counter goes up.
  ASSERT_TRUE(BuildEachSimpleText(printer_, &r, &printerCount, &userCount, 2));
  EXPECT_EQ(userCount, 1u);
  GetNumSimpleText(printer_, &printerCount, &userCount);  // no counts written yet: unchanged
  EXPECT_EQ(printerCount, 1u);
  SIMPLETEXTINFO* each = ParseEachSimpleText(printer_, u"Watermark1", 2);
  ASSERT_NE(each, nullptr);
  EXPECT_EQ(each->size, 999u);
  GlobalFree(each);
  each = ParseEachSimpleText(printer_, u"Watermark7", 1);
  // A stamp that does not exist gives an empty record and not null, so callers test the text; the
  // block must still be freed.
  ASSERT_NE(each, nullptr);
  EXPECT_EQ(each->text[0], 0);
  GlobalFree(each);
}

TEST_F(StampTest, UserWithoutPrinterRightsChangesNothing) {
  PlatSpoolerDenyAccess(kPrinterName, PRINTER_ACCESS_ADMINISTER);
  HANDLE user = OpenForUse();
  ASSERT_NE(user, nullptr);
  SIMPLETEXTINFO r = Confidential();
  EXPECT_FALSE(AddSimpleTextInfoToReg(user, &dm_, &r, TRUE));
  DWORD printerCount = 0, userCount = 0;
  EXPECT_FALSE(BuildEachSimpleText(user, &r, &printerCount, &userCount, 1));
  // The counter must not go up for a stamp that was refused, or the caller would record more
  // stamps than are stored.
  EXPECT_EQ(printerCount, 0u);
  // Entry and Count read through printer_, which kept its rights, so an empty answer means nothing
  // was written and not that reading was refused.
  EXPECT_EQ(Entry(TRUE, u"Watermark1"), u"<absent>");
  EXPECT_EQ(Count(TRUE), 0u);
  EXPECT_TRUE(AddSimpleTextInfoToReg(user, &dm_, &r, FALSE));  // the user's own list still works
  ClosePrinter(user);
}

TEST_F(StampTest, DamagedStoredValuesAreReadSafely) {
  DWORD huge = 0xFFFFFFFF;
  ASSERT_EQ(SetRegData(printer_, &dm_, u"Number of Watermark Strings", reinterpret_cast<const BYTE*>(&huge),
                       REG_DWORD, 4, FALSE),
            ERROR_SUCCESS);
  // 600 units without a null, 1200 bytes, which is more than a stamp record holds.
  std::u16string longValue(600, u'Z');
  ASSERT_EQ(SetRegData(printer_, &dm_, u"Watermark1", reinterpret_cast<const BYTE*>(longValue.data()), REG_SZ,
                       static_cast<DWORD>(2 * longValue.size()), FALSE),
            ERROR_SUCCESS);
  // One full unit, Q, and half of another. The lookup must still match it as "Q" after passing the
  // overlong first value.
  const BYTE odd[3] = {'Q', 0, 'R'};
  ASSERT_EQ(SetRegData(printer_, &dm_, u"Watermark2", odd, REG_BINARY, 3, FALSE), ERROR_SUCCESS);
  SIMPLETEXTINFO r{};
  memcpy(r.text, u"Q", 2);
  STAMPLOOKUP lookup{&dm_, &r};
  EXPECT_TRUE(ParseSimpleTextInReg(printer_, &dm_, &lookup));
  memcpy(r.text, u"NONE", 8);
  // With a stored count of 4294967295 a search for a missing text must still end, so the count
  // can't be the only limit on the walk.
  EXPECT_FALSE(ParseSimpleTextInReg(printer_, &dm_, &lookup));
  BYTE small[4];
  DWORD size = 0;
  // A buffer that is too small gives ERROR_MORE_DATA and the full size, 2 * 600 = 1200, so the
  // caller can tell how much is needed.
  EXPECT_EQ(GetRegData(printer_, &dm_, u"Watermark1", small, sizeof small, &size, FALSE), ERROR_MORE_DATA);
  EXPECT_EQ(size, 1200u);
}

}  // namespace
