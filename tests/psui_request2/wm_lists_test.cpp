// Tests of the watermark lists and the watermark object: entries added,
// edited, renamed and removed with the stored bytes worked out by hand, names
// with commas, the field accessors and the document's choice of watermarks.
#include <gtest/gtest.h>

#include <cstring>

#include "psui/request/wm_lists.h"
#include "req2test.h"

namespace {

// Checks the watermark lists by their raw stored values and the object accessors by the fields
// they change. The list tests follow one path: getWatermarkObj hands out an object filled from the
// entry or from defaults, setters change it, setWatermarkObj writes it back under the name it was
// looked up by, and destroyWMObj releases it. The list name decides where the bytes go, "user" to
// the user's list and "admin" to printer data. The accessor test needs no fixture and works on an
// object on the stack.
class WmListsTest : public Req2Test {};

// A watermark of the user's list written from the defaults of `name` with
// the given text and size in points.
void Store(UIDATA* ui, const char16_t* name, const char16_t* text, SHORT points, const char16_t* list) {
  SIMPLETEXTINFO* object = getWatermarkObj(ui, name, list, nullptr);
  // A failed ASSERT leaves only this helper, and the calling test goes on, so later checks there
  // can fail as a consequence.
  ASSERT_NE(object, nullptr);
  setWM_Text(object, text);
  // The size goes in as points and is kept in tenths: 36 becomes 360.
  setWM_Size(object, points);
  ASSERT_TRUE(setWatermarkObj(ui, object, name, list));
  destroyWMObj(object);
}

TEST_F(WmListsTest, AddEditAndDeleteStoreTheBytesWorkedOutByHand) {
  // The defaults of a new name: text " ", face Arial, style 0, 720 tenths,
  // angle 0, positioned, x 0, y 0, inches, no underline, strike-out or
  // outline, black, 100 percent, character set 1, then the name.
  BOOL found = TRUE;
  // A name the list lacks still gives a usable object holding the defaults; only the found flag
  // tells the two cases apart. It starts as TRUE so that the FALSE must have been written by the
  // call.
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"Draft", u"user", &found);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(found);
  ASSERT_TRUE(setWatermarkObj(ui_, object, u"Draft", u"user"));
  destroyWMObj(object);
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u" ,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Draft"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({1}));
  EXPECT_TRUE(PrinterValue(u"Watermark1").empty());

  Store(ui_, u"Copy", u"COPY", 36, u"user");
  Store(ui_, u"Secret", u"SECRET", 48, u"user");
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u"COPY,Arial,0,0,360,0,1,0,0,0,0,0,0,0,100,1,Copy"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({3}));

  // An edit keeps the entry's number and the count.
  Store(ui_, u"Copy", u"COPY ONLY", 40, u"user");
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u"COPY ONLY,Arial,0,0,400,0,1,0,0,0,0,0,0,0,100,1,Copy"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({3}));

  // Removing entry 2 of 3 moves entry 3 to number 2 and deletes number 3.
  ASSERT_TRUE(removeWatermark(ui_, u"Copy", u"user"));
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u"SECRET,Arial,0,0,480,0,1,0,0,0,0,0,0,0,100,1,Secret"));
  EXPECT_TRUE(ListValue(u"Watermark3").empty());
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  // A name the list lacks changes nothing.
  EXPECT_TRUE(removeWatermark(ui_, u"Copy", u"user"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  // A missing name is an error, unlike an unknown one, which counts as already removed.
  EXPECT_FALSE(removeWatermark(ui_, nullptr, u"user"));
}

TEST_F(WmListsTest, TheAdministratorsListIsPrinterData) {
  Store(ui_, u"Internal", u"INTERNAL", 72, u"admin");
  EXPECT_EQ(PrinterValue(u"Watermark1"), SzBytes(u"INTERNAL,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Internal"));
  EXPECT_EQ(PrinterValue(u"Number of Watermark Strings"), Words({1}));
  EXPECT_TRUE(ListValue(u"Watermark1").empty());
  BOOL found = FALSE;
  destroyWMObj(getWatermarkObj(ui_, u"internal", u"admin", &found));
  EXPECT_TRUE(found) << "names compare without regard to case";
  // The flag is still TRUE from the lookup before, so this also shows that a miss resets it. The
  // two lists do not see each other's names.
  destroyWMObj(getWatermarkObj(ui_, u"Internal", u"user", &found));
  EXPECT_FALSE(found);
}

TEST_F(WmListsTest, ACommaInANameIsStoredAndFoundAsASpace) {
  Store(ui_, u"Top,Secret", u"A,B", 72, u"user");
  // Commas separate the fields of an entry, so one left in the text or the name would shift the
  // fields after it.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"A B,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Top Secret"));
  BOOL found = FALSE;
  // The lookup is given the comma again and still matches, so callers need not convert the name
  // first.
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"Top,Secret", u"user", &found);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::u16string(object->text), u"A B");
  destroyWMObj(object);
}

TEST_F(WmListsTest, RenamingKeepsTheEntryNumber) {
  Store(ui_, u"One", u"1", 10, u"user");
  Store(ui_, u"Two", u"2", 20, u"user");
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"One", u"user", nullptr);
  ASSERT_NE(object, nullptr);
  setWM_Name(object, u"First");
  // The old name picks the entry to overwrite and the object carries the new one, so the two
  // differ on purpose during a rename.
  ASSERT_TRUE(setWatermarkObj(ui_, object, u"One", u"user"));
  destroyWMObj(object);
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"1,Arial,0,0,100,0,1,0,0,0,0,0,0,0,100,1,First"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
}

TEST_F(WmListsTest, AnEntryWithoutANameTokenIsKnownByItsText) {
  // These are 16 fields, where a full entry has 17 with the name at the end.
  const std::u16string sixteen = u"OLD,Arial,2,0,200,0,0,0,0,0,0,0,0,255,50,0";
  // The entry is written to the registry directly because setWatermarkObj would add the name
  // field. The size is in bytes, as RegSetValueExW expects.
  ASSERT_EQ(RegSetValueExW(ui_->devMode.userListKey, u"Watermark1", 0, REG_SZ, SzBytes(sixteen).data(),
                           static_cast<DWORD>(SzBytes(sixteen).size())),
            ERROR_SUCCESS);
  DWORD one = 1;
  // The count must be stored as well, since the number of entries is kept apart from the entries
  // themselves.
  ASSERT_EQ(RegSetValueExW(ui_->devMode.userListKey, u"Number of Watermark Strings", 0, REG_DWORD,
                           reinterpret_cast<BYTE*>(&one), 4),
            ERROR_SUCCESS);
  BOOL found = FALSE;
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"old", u"user", &found);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(object->size, 200u);
  EXPECT_EQ(object->color, 255u);
  destroyWMObj(object);
}

TEST_F(WmListsTest, EntryNumbersFrom10000AreNeitherReadNorWritten) {
  // Only the count is set, with no entries behind it, so the next new entry would get number
  // 10000. The lookup still has to come back with a default object.
  DWORD count = 9999;
  ASSERT_EQ(RegSetValueExW(ui_->devMode.userListKey, u"Number of Watermark Strings", 0, REG_DWORD,
                           reinterpret_cast<BYTE*>(&count), 4),
            ERROR_SUCCESS);
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"Late", u"user", nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(setWatermarkObj(ui_, object, u"Late", u"user"));
  destroyWMObj(object);
  EXPECT_TRUE(ListValue(u"Watermark10000").empty());
  WCHAR buffer[8];
  // The size of 4 is in bytes: one character and its terminator, two bytes each.
  EXPECT_FALSE(setWatermarkData(ui_, 10000, u"x", 4, FALSE));
  EXPECT_FALSE(getWatermarkData(ui_, 10000, buffer, sizeof(buffer), FALSE));
}

TEST(WmFieldsTest, AccessorsConvertAsTheEngineCounts) {
  SIMPLETEXTINFO object{};
  object.size = 725;
  // Half a point rounds up: 725 tenths are 72.5 points and read as 73.
  EXPECT_EQ(getWM_Size(&object), 73);
  setWM_Size(&object, 12);
  EXPECT_EQ(object.size, 120u);

  object.metric = 1;
  ASSERT_TRUE(setWM_Xpos(&object, 600, 1200));
  // 600 units at 1200 to the inch are half an inch, which is 12.7 millimetres or 127 tenths.
  EXPECT_EQ(object.x, 127u);
  EXPECT_EQ(object.positioned, 1u);
  EXPECT_EQ(getWM_Xpos(&object, 1200), 600);
  ASSERT_TRUE(setWM_Ypos(&object, 600, 1200));
  // The field is unsigned, so the cast is needed to see the negative value.
  EXPECT_EQ(static_cast<LONG>(object.y), -127) << "y is kept with the opposite sign";
  EXPECT_EQ(getWM_Ypos(&object, 1200), 600);
  object.metric = 0;
  setWM_Xpos(&object, 1200, 1200);
  EXPECT_EQ(object.x, 10u) << "tenths of an inch";
  object.positioned = 0;
  // The field x still holds 10, but without the positioned mark the getter reports 0.
  EXPECT_EQ(getWM_Xpos(&object, 1200), 0);

  struct Row {
    const char* name;
    DWORD style;
    bool italic;
    bool on;
    DWORD expected;
  };
  // Style is a bit mask with 1 for italic and 2 for bold. A setter must touch only its own bit:
  // bold off on 3 leaves 1.
  const Row rows[] = {{"italic on regular", 0, true, true, 1},  {"italic on bold", 2, true, true, 3},
                      {"italic off both", 3, true, false, 2},   {"bold on regular", 0, false, true, 2},
                      {"bold on italic", 1, false, true, 3},    {"bold off both", 3, false, false, 1}};
  for (const Row& row : rows) {
    object.style = row.style;
    if (row.italic) setWM_Italic(&object, row.on);
    else setWM_Bold(&object, row.on);
    EXPECT_EQ(object.style, row.expected) << row.name;
    // Both sides are reduced to a truth value, because the getter may return any nonzero number
    // for on.
    EXPECT_EQ(getWM_Italic(&object) != 0, (row.expected & 1) != 0) << row.name;
    EXPECT_EQ(getWM_Bold(&object) != 0, (row.expected & 2) != 0) << row.name;
  }

  WCHAR units[8];
  setWM_Units(&object, u"metric");
  getWM_Units(&object, units);
  EXPECT_EQ(std::u16string(units), u"metric");
  setWM_Units(&object, u"inch");
  getWM_Units(&object, units);
  EXPECT_EQ(std::u16string(units), u"inch");

  WCHAR long_name[60];
  for (int i = 0; i < 59; ++i) long_name[i] = u'a' + i % 26;
  long_name[59] = 0;
  // The comma sits within the first 39 characters, the part that is kept, so cutting and replacing
  // are tested together.
  long_name[3] = u',';
  setWM_Name(&object, long_name);
  EXPECT_EQ(std::u16string(object.name).size(), 39u);
  EXPECT_EQ(object.name[3], u' ');
  // Nothing has set a character set on this zeroed object, yet the getter reports 1.
  EXPECT_EQ(getWM_CharSet(&object), 1);

  // A null object reads as 0 and takes nothing.
  EXPECT_EQ(getWM_Size(nullptr), 0);
  EXPECT_EQ(getWM_Xpos(nullptr, 1200), 0);
  EXPECT_FALSE(getWM_Bold(nullptr));
  EXPECT_FALSE(setWM_Text(nullptr, u"x"));
}

TEST_F(WmListsTest, TheDocumentsChoiceOfWatermarksAndPages) {
  Store(ui_, u"Draft", u"DRAFT", 72, u"admin");
  PSDEVMODE& dm = ui_->devMode;
  ASSERT_TRUE(setWatermark1(ui_, u"draft", u"admin", FALSE));
  EXPECT_EQ(std::u16string(dm.stampFirst), u"Draft") << "the stored name is chosen";
  // The store field names the list the choice comes from, 1 for the administrator's and 0 for the
  // user's.
  EXPECT_EQ(dm.stampFirstStore, 1u);
  WCHAR name[40];
  BOOL admin = FALSE;
  getWatermark1(ui_, name, &admin);
  EXPECT_EQ(std::u16string(name), u"Draft");
  EXPECT_TRUE(admin);

  WCHAR page[16];
  ASSERT_TRUE(setWatermarkPage(ui_, u"AllPages"));
  // AllPages copies the first watermark, name and store, to the other pages.
  EXPECT_EQ(std::u16string(dm.stampOther), u"Draft");
  EXPECT_EQ(dm.stampOtherStore, 1u);
  getWatermarkPage(ui_, page);
  EXPECT_EQ(std::u16string(page), u"AllPages");

  ASSERT_TRUE(setWatermarkPage(ui_, u"None"));
  EXPECT_EQ(std::u16string(dm.stampFirst), u"(None)");
  EXPECT_EQ(std::u16string(dm.stampOther), u"(None)");
  getWatermarkPage(ui_, page);
  EXPECT_EQ(std::u16string(page), u"None");
  getWatermark1(ui_, name, &admin);
  // The record and the callers use different words for no watermark: "(None)" is stored, and
  // "!none_$!" is handed back.
  EXPECT_EQ(std::u16string(name), u"!none_$!");
  EXPECT_FALSE(admin);

  // None emptied both names, so a watermark is chosen again before the next page mode.
  ASSERT_TRUE(setWatermark1(ui_, u"Draft", u"admin", FALSE));
  ASSERT_TRUE(setWatermarkPage(ui_, u"OddEven"));
  EXPECT_EQ(dm.stampOddEven, 1u);
  getWatermarkPage(ui_, page);
  EXPECT_EQ(std::u16string(page), u"OddEven");
  ASSERT_TRUE(setWatermark2(ui_, u"wmnone", u"user"));
  EXPECT_EQ(std::u16string(dm.stampOther), u"(None)");
  EXPECT_FALSE(setWatermarkPage(ui_, nullptr));

  WCHAR placement[8];
  setPlacement(ui_, u"over");
  EXPECT_EQ(dm.stampOver, 1u);
  getPlacement(ui_, placement);
  EXPECT_EQ(std::u16string(placement), u"over");
  setPlacement(ui_, u"somewhere");
  // A word other than "over" is not refused; it clears the flag set above.
  EXPECT_EQ(dm.stampOver, 0u);
  EXPECT_FALSE(setPlacement(ui_, nullptr));

  WCHAR face[32];
  ASSERT_TRUE(getDefWMFont(ui_, face));
  EXPECT_EQ(std::u16string(face), u"Arial");
}

}  // namespace
