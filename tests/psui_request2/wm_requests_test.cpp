// Tests of the watermark requests over a settings tree: the nodes of the
// stored lists, the document's choice of watermarks, pages and placement,
// the editing of a stored watermark with the list bytes it leaves, and
// renaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "psui/request/routines2.h"
#include "psui/request/wm_lists.h"
#include "wmtree.h"

namespace {

// Sends the requests that join three places: the nodes of the tree, the stored lists and the
// document's record in devMode. For a set, a test first puts the value or selection into the tree
// and then sends the request, which carries it to a list entry or the record. For a get, the tree
// is often made to disagree first, so that the answer must come from the stored side. The log
// shows which notifications went out, and cleared logs keep those of the setup apart.
TEST_F(WmRequestTest, TheStoredListsBecomeNodesUserListFirst) {
  Build();
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  SIMPLETEXTINFO* admin = getWatermarkObj(ui_, u"Internal", u"admin", nullptr);
  ASSERT_NE(admin, nullptr);
  ASSERT_TRUE(setWatermarkObj(ui_, admin, u"Internal", u"admin"));
  destroyWMObj(admin);
  // Clearing the log here makes the enumeration's own lines the first ones, which the comparison
  // with the expected three relies on.
  tree_->ClearLog();
  EXPECT_EQ(Send(doWatermarkOptions, "\\PrinterSpec\\Watermarks", UIREQ_ENUMERATE), 0);
  std::string list = tree_->Dump("\\PrinterSpec\\Watermarks");
  EXPECT_NE(list.find("  1\n    wmId = s Draft\n    psId = s Draft\n    orgin = s user\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  2\n    wmId = s Copy\n    psId = s Copy\n    orgin = s user\n"), std::string::npos) << list;
  // Node numbers run on across both lists: the administrator's entry is number 1 in its own list
  // but becomes node 3.
  EXPECT_NE(list.find("  3\n    wmId = s Internal\n    psId = s Internal\n    orgin = s admin\n"), std::string::npos)
      << list;
  // Three nodes were made, so 4 is the next free number.
  EXPECT_EQ(tree_->Dump("\\PrivateDevmode\\Watermarks\\NextId"), "NextId = n 4\n");
  const std::vector<std::string> expected = {"assign 1 \\PrivateDevmode\\Watermarks\\NextId",
                                             "notify 5 \\PrinterSpec\\Watermarks\\1",
                                             "notify 6 \\PrinterSpec\\Watermarks\\1"};
  std::vector<std::string> log = tree_->Log();
  // The check must stop the test on failure, as begin() + 3 below would run past the end of a
  // shorter log.
  ASSERT_GE(log.size(), 3u);
  // The next number is stored before the first node is announced. Only these three lines are
  // compared, so the order of later ones is left open.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), expected);
  EXPECT_EQ(tree_->OpenCursors(), 0);
  EXPECT_EQ(Send(doWatermarkOptions, "\\PrinterSpec\\Watermarks", UIREQ_GET), E_INVALIDARG);
  EXPECT_EQ(Send(doWatermarkFonts, "\\PrinterSpec\\WatermarkFonts", UIREQ_SET), E_INVALIDARG);
}

TEST_F(WmRequestTest, EditingAStoredWatermarkWritesItsEntryAtOnce) {
  Build(StoredWatermark("1", "Draft", "user"));
  StoreUser(u"Draft", u"DRAFT");
  const std::string node = "\\PrinterSpec\\Watermarks\\1";
  // Each edit below has two steps, the value in the tree and then a set for that node. One set
  // changes one field of the entry and leaves the others as they are.
  SetString(node + "\\resId", u"PRELIMINARY");
  EXPECT_EQ(Send(doWM_resId, node + "\\resId", UIREQ_SET), 0);
  SetShort(node + "\\Angle", 45);
  EXPECT_EQ(Send(doWM_Angle, node + "\\Angle", UIREQ_SET), 0);
  // Units must be set before X and Y, because positions are converted with the units in force. The
  // 600 units become 127 tenths of a millimetre here, but would be 5 tenths of an inch.
  Choose(node + "\\Units", node + "\\Units\\Options\\metric");
  EXPECT_EQ(Send(doWM_Units, node + "\\Units", UIREQ_SET), 0);
  SetShort(node + "\\X", 600);
  EXPECT_EQ(Send(doWM_X, node + "\\X", UIREQ_SET), 0);
  SetShort(node + "\\Y", 600);
  EXPECT_EQ(Send(doWM_Y, node + "\\Y", UIREQ_SET), 0);
  Choose(node + "\\Color", node + "\\Color\\Options\\red");
  EXPECT_EQ(Send(doWM_Color, node + "\\Color", UIREQ_SET), 0);
  SetShort(node + "\\Intensity", 40);
  EXPECT_EQ(Send(doWM_Intensity, node + "\\Intensity", UIREQ_SET), 0);
  Choose(node + "\\Font", node + "\\Font\\Options\\Courier");
  EXPECT_EQ(Send(doWM_Font, node + "\\Font", UIREQ_SET), 0);
  // Arial is selected in the tree without a request, so the options below come from Arial while
  // the stored face stays Courier, as the expected entry shows.
  Choose(node + "\\Font", node + "\\Font\\Options\\Arial");
  Choose(node + "\\Font\\Size", node + "\\Font\\Options\\Arial\\Size\\Options\\_36");
  EXPECT_EQ(Send(doWM_FontSize, node + "\\Font\\Size", UIREQ_SET), 0);
  Choose(node + "\\Font\\Bold", node + "\\Font\\Options\\Arial\\Bold\\Options\\on");
  EXPECT_EQ(Send(doWM_Bold, node + "\\Font\\Bold", UIREQ_SET), 0);
  Choose(node + "\\Font\\Underline", node + "\\Font\\Options\\Arial\\Underline\\Options\\on");
  EXPECT_EQ(Send(doWM_Underline, node + "\\Font\\Underline", UIREQ_SET), 0);
  Choose(node + "\\Font\\CharSet", node + "\\Font\\Options\\Arial\\CharSet\\Options\\Default");
  EXPECT_EQ(Send(doWM_CharSet, node + "\\Font\\CharSet", UIREQ_SET), 0);
  // Text, face Courier, bold, 36 points, 45 degrees, positioned at 127 and
  // -127 tenths of a millimetre, metric, underlined, red, 40 percent.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"PRELIMINARY,Courier,2,0,360,45,1,127,-127,1,1,0,0,255,40,1,Draft"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({1}));
  EXPECT_EQ(tree_->Dump("\\DeviceContext\\SettingsChanged"), "SettingsChanged = l 0\n")
      << "stored lists are written at once, the sheet is not marked changed";

  // The getters give the stored values back in the engine's terms.
  EXPECT_EQ(Send(doWM_X, node + "\\X", UIREQ_GET), 0);
  // The 127 stored tenths of a millimetre convert back to exactly 600 units, so a get after a set
  // does not shift the position.
  EXPECT_EQ(tree_->Dump(node + "\\X"), "X = n 600\n");
  EXPECT_EQ(Send(doWM_Y, node + "\\Y", UIREQ_GET), 0);
  // The stored -127 comes back as 600, the change of sign undone.
  EXPECT_EQ(tree_->Dump(node + "\\Y"), "Y = n 600\n");
  EXPECT_EQ(Send(doWM_resId, node + "\\resId", UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(node + "\\resId"), "resId = s PRELIMINARY\n");
  // The tree now says black while the entry still holds red, so the get has to move the selection.
  Choose(node + "\\Color", node + "\\Color\\Options\\black");
  EXPECT_EQ(Send(doWM_Color, node + "\\Color", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Color"), "red");
  EXPECT_EQ(Send(doWM_FontSize, node + "\\Font\\Size", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Font\\Size"), "_36");
  EXPECT_EQ(Send(doWM_Italic, node + "\\Font\\Italic", UIREQ_GET), 0);
  // The entry's style is 2, bold alone, so the italic bit reads as off.
  EXPECT_EQ(Selected(node + "\\Font\\Italic"), "off");
  EXPECT_EQ(Send(doWM_Bold, node + "\\Font\\Bold", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Font\\Bold"), "on");
}

TEST_F(WmRequestTest, PerWatermarkRequestsAnswerAsTheirRowsSay) {
  // Node 2 has no entry in the list; the end of the test uses it.
  Build(StoredWatermark("1", "Draft", "user") + StoredWatermark("2", "Lost", "user"));
  StoreUser(u"Draft", u"DRAFT");
  const std::string node = "\\PrinterSpec\\Watermarks\\1";
  struct Row {
    const char* name;
    HRESULT (*routine)(UIREQUEST*);
    std::string path;
    DWORD direction;
    HRESULT answer;
  };
  // Two kinds of refusal appear: 1 when the request has nothing to work on or will not change the
  // value, and E_INVALIDARG for a direction the routine does not serve.
  const Row rows[] = {
      {"origin get", doWM_Origin, node + "\\orgin", UIREQ_GET, 1},
      {"origin set", doWM_Origin, node + "\\orgin", UIREQ_SET, 1},
      {"name get", doWM_wmId, node + "\\wmId", UIREQ_GET, 1},
      {"angle action", doWM_Angle, node + "\\Angle", UIREQ_ACTION, E_INVALIDARG},
      {"empty text", doWM_resId, node + "\\resId", UIREQ_SET, 1},
      {"no relatives", doWM_Angle, "\\PrinterSpec\\Watermarks", UIREQ_GET, 1},
      {"no colour option", doWM_Color, node + "\\Color", UIREQ_SET, 1},
  };
  for (const Row& row : rows) EXPECT_EQ(Send(row.routine, row.path, row.direction), row.answer) << row.name;
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"DRAFT,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Draft"))
      << "nothing was written";
  // A watermark the list lacks reads as the defaults; a set creates it.
  SetShort("\\PrinterSpec\\Watermarks\\2\\Angle", 30);
  EXPECT_EQ(Send(doWM_Angle, "\\PrinterSpec\\Watermarks\\2\\Angle", UIREQ_SET), 0);
  // Just the angle was given, so the text is a blank and the size 720 tenths, both from the
  // defaults. The name comes from the node, and the entry is added after "Draft" as number 2.
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u" ,Arial,0,0,720,30,1,0,0,0,0,0,0,0,100,1,Lost"));
}

TEST_F(WmRequestTest, RenamingKeepsTheEntryAndRefusesATakenName) {
  Build(StoredWatermark("1", "Draft", "user"));
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  const std::string name = "\\PrinterSpec\\Watermarks\\1\\wmId";
  // The spelling differs from the stored "Copy" only in case, which is enough to count as taken.
  SetString(name, u"copy");
  EXPECT_EQ(Send(doWM_wmId, name, UIREQ_SET), 1) << "a watermark of that name exists in the list";
  // The refusal must come before any write, so the entry still has its old name.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"DRAFT,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Draft"));
  SetString(name, u"");
  EXPECT_EQ(Send(doWM_wmId, name, UIREQ_SET), 1);
  SetString(name, u"Preliminary");
  ASSERT_EQ(Send(doWM_wmId, name, UIREQ_SET), 0);
  // Only the last field changes; the text stays "DRAFT" because name and text are separate fields.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"DRAFT,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Preliminary"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  // SetString had already put the new name into wmId, but psId can only have been changed by the
  // request.
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Watermarks\\1\\psId"), "psId = s Preliminary\n");
  // The document refers to a watermark by name, so its choice must carry the new name too, or it
  // would point at an entry that is gone.
  EXPECT_EQ(std::u16string(ui_->devMode.stampFirst), u"Preliminary");
  EXPECT_EQ(ui_->devMode.stampFirstStore, 0u);
}

TEST_F(WmRequestTest, TheDocumentsChoiceOfWatermarks) {
  Build();
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"Mine", u"admin", nullptr);
  ASSERT_NE(object, nullptr);
  // The options name this entry "MineAdmin", while the record stores the plain name and keeps the
  // list in a field of its own.
  ASSERT_TRUE(setWatermarkObj(ui_, object, u"Mine", u"admin"));
  destroyWMObj(object);
  const std::string lists = "\\PrivateDevmode\\Watermarks";
  PSDEVMODE& dm = ui_->devMode;

  Choose(lists + "\\Watermark1", lists + "\\Watermark1\\Options\\MineAdmin");
  tree_->ClearLog();
  ASSERT_EQ(Send(doWatermark1, lists + "\\Watermark1", UIREQ_SET), 0);
  EXPECT_EQ(std::u16string(dm.stampFirst), u"Mine");
  EXPECT_EQ(dm.stampFirstStore, 1u);
  EXPECT_NE(std::u16string(dm.stampOther), u"Mine") << "first and other pages: the second stays";
  std::vector<std::string> log = tree_->Log();
  // The notification is looked for anywhere in the log, so the test does not depend on what else
  // is sent.
  EXPECT_NE(std::find(log.begin(), log.end(), "notify 7 " + lists + "\\Watermark2"), log.end());

  // The page mode is selected in the tree without a request of its own; the next set of the first
  // watermark reads it there and now fills the other pages too.
  Choose(lists, lists + "\\Options\\AllPages");
  ASSERT_EQ(Send(doWatermark1, lists + "\\Watermark1", UIREQ_SET), 0);
  EXPECT_EQ(std::u16string(dm.stampOther), u"Mine");
  EXPECT_EQ(dm.stampOtherStore, 1u);

  // The get selects the option of the same name and list.
  Choose(lists + "\\Watermark1", lists + "\\Watermark1\\Options\\Draft");
  ASSERT_EQ(Send(doWatermark1, lists + "\\Watermark1", UIREQ_GET), 0);
  EXPECT_EQ(Selected(lists + "\\Watermark1"), "MineAdmin");

  Choose(lists + "\\Watermark2", lists + "\\Watermark2\\Options\\wmnone");
  ASSERT_EQ(Send(doWatermark2, lists + "\\Watermark2", UIREQ_SET), 0);
  // The option "wmnone" is stored as "(None)" and leads back to the same option on a get.
  EXPECT_EQ(std::u16string(dm.stampOther), u"(None)");
  ASSERT_EQ(Send(doWatermark2, lists + "\\Watermark2", UIREQ_GET), 0);
  EXPECT_EQ(Selected(lists + "\\Watermark2"), "wmnone") << "no watermark: the builtin option";

  // Pages: "None" clears both and reports both lists changed.
  Choose(lists, lists + "\\Options\\None");
  // The earlier sets notified Watermark2 as well, so without this the search below could find an
  // old line.
  tree_->ClearLog();
  ASSERT_EQ(Send(doWatermarkPage, lists, UIREQ_SET), 0);
  EXPECT_EQ(std::u16string(dm.stampFirst), u"(None)");
  log = tree_->Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "notify 7 " + lists + "\\Watermark1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "notify 7 " + lists + "\\Watermark2"), log.end());

  Choose("\\PrivateDevmode\\Watermarks", lists + "\\Options\\OddEven");
  ASSERT_EQ(Send(doWatermarkPage, lists, UIREQ_SET), 0);
  EXPECT_EQ(dm.stampOddEven, 1u);
  EXPECT_EQ(Send(doWatermarkPage, lists, UIREQ_ACTION), E_INVALIDARG);
  EXPECT_EQ(Send(doWatermark1, lists + "\\Watermark1", UIREQ_ENUMERATE), E_INVALIDARG);
}

TEST_F(WmRequestTest, AGetDoesNotWriteTheDocumentsChoice) {
  Build();
  // The 10 bytes are the four characters and the terminator, two bytes each.
  memcpy(ui_->devMode.stampFirst, u"Gone", 10);
  // Store 0 means the user's list, and it holds no watermark named "Gone".
  ui_->devMode.stampFirstStore = 0;
  const std::string list = "\\PrivateDevmode\\Watermarks\\Watermark1";
  EXPECT_EQ(Send(doWatermark1, list, UIREQ_GET), 0);
  EXPECT_EQ(Selected(list), "wmnone") << "the list's default option";
  // Falling back to the default option changes the tree alone. Writing it to the record would turn
  // a mere read into a change of the document's settings.
  EXPECT_EQ(std::u16string(ui_->devMode.stampFirst), u"Gone") << "the record keeps what it holds";
}

}  // namespace
