// Tests of the watermark requests over a settings tree: the nodes of the
// stored lists, the document's choice of watermarks, pages and placement,
// the editing of a stored watermark with the list bytes it leaves, renaming,
// adding from the engine's procedure, the may-add check and removal.
#include <gtest/gtest.h>

#include "psui/request/routines2.h"
#include "psui/request/wm_lists.h"
#include "req2test.h"
#include "uitree.h"
#include "wmtree.h"

namespace {

class WmRequestTest : public Req2Test {
 protected:
  void Build(const std::string& stored = "") {
    tree_ = MakeTestTree(WatermarkTree(stored));
    ASSERT_NE(tree_->At("\\PrivateDevmode\\Watermarks\\NextId"), nullptr);
  }
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    EXPECT_NE(request.node, nullptr) << path;
    return routine(&request);
  }
  // Sets the node's value to a reference to the node at `target`.
  void Choose(const std::string& path, const std::string& target) {
    UITYPEDVALUE value{};
    value.type = UITV_NODE;
    value.value.node = tree_->At(target);
    ASSERT_NE(value.value.node, nullptr) << target;
    tree_->At(path)->SetValue(&value);
  }
  void SetString(const std::string& path, const char16_t* text) { tree_->At(path)->Value()->SetString(text); }
  void SetShort(const std::string& path, SHORT number) { tree_->At(path)->Value()->SetShort(number); }
  std::string Selected(const std::string& path) {
    UINODE* option = nullptr;
    if (tree_->At(path)->Value()->GetOption(&option) != 0) return "(none)";
    std::string out;
    for (LPCWSTR c = option->Name(); *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
  }
  // Stores a user watermark from the defaults of `name`.
  void StoreUser(const char16_t* name, const char16_t* text) {
    SIMPLETEXTINFO* object = getWatermarkObj(ui_, name, u"user", nullptr);
    ASSERT_NE(object, nullptr);
    setWM_Text(object, text);
    ASSERT_TRUE(setWatermarkObj(ui_, object, name, u"user"));
    destroyWMObj(object);
  }
  std::unique_ptr<TestTree> tree_;
};

TEST_F(WmRequestTest, TheStoredListsBecomeNodesUserListFirst) {
  Build();
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  SIMPLETEXTINFO* admin = getWatermarkObj(ui_, u"Internal", u"admin", nullptr);
  ASSERT_NE(admin, nullptr);
  ASSERT_TRUE(setWatermarkObj(ui_, admin, u"Internal", u"admin"));
  destroyWMObj(admin);
  tree_->ClearLog();
  EXPECT_EQ(Send(doWatermarkOptions, "\\PrinterSpec\\Watermarks", UIREQ_ENUMERATE), 0);
  std::string list = tree_->Dump("\\PrinterSpec\\Watermarks");
  EXPECT_NE(list.find("  1\n    wmId = s Draft\n    psId = s Draft\n    orgin = s user\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  2\n    wmId = s Copy\n    psId = s Copy\n    orgin = s user\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  3\n    wmId = s Internal\n    psId = s Internal\n    orgin = s admin\n"), std::string::npos)
      << list;
  EXPECT_EQ(tree_->Dump("\\PrivateDevmode\\Watermarks\\NextId"), "NextId = n 4\n");
  const std::vector<std::string> expected = {"assign 1 \\PrivateDevmode\\Watermarks\\NextId",
                                             "notify 5 \\PrinterSpec\\Watermarks\\1",
                                             "notify 6 \\PrinterSpec\\Watermarks\\1"};
  std::vector<std::string> log = tree_->Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), expected);
  EXPECT_EQ(tree_->OpenCursors(), 0);
  EXPECT_EQ(Send(doWatermarkOptions, "\\PrinterSpec\\Watermarks", UIREQ_GET), E_INVALIDARG);
  EXPECT_EQ(Send(doWatermarkFonts, "\\PrinterSpec\\WatermarkFonts", UIREQ_SET), E_INVALIDARG);
}

TEST_F(WmRequestTest, EditingAStoredWatermarkWritesItsEntryAtOnce) {
  Build(StoredWatermark("1", "Draft", "user"));
  StoreUser(u"Draft", u"DRAFT");
  const std::string node = "\\PrinterSpec\\Watermarks\\1";
  SetString(node + "\\resId", u"PRELIMINARY");
  EXPECT_EQ(Send(doWM_resId, node + "\\resId", UIREQ_SET), 0);
  SetShort(node + "\\Angle", 45);
  EXPECT_EQ(Send(doWM_Angle, node + "\\Angle", UIREQ_SET), 0);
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
  EXPECT_EQ(tree_->Dump(node + "\\X"), "X = n 600\n");
  EXPECT_EQ(Send(doWM_Y, node + "\\Y", UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(node + "\\Y"), "Y = n 600\n");
  EXPECT_EQ(Send(doWM_resId, node + "\\resId", UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(node + "\\resId"), "resId = s PRELIMINARY\n");
  Choose(node + "\\Color", node + "\\Color\\Options\\black");
  EXPECT_EQ(Send(doWM_Color, node + "\\Color", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Color"), "red");
  EXPECT_EQ(Send(doWM_FontSize, node + "\\Font\\Size", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Font\\Size"), "_36");
  EXPECT_EQ(Send(doWM_Italic, node + "\\Font\\Italic", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Font\\Italic"), "off");
  EXPECT_EQ(Send(doWM_Bold, node + "\\Font\\Bold", UIREQ_GET), 0);
  EXPECT_EQ(Selected(node + "\\Font\\Bold"), "on");
}

TEST_F(WmRequestTest, PerWatermarkRequestsAnswerAsTheirRowsSay) {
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
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u" ,Arial,0,0,720,30,1,0,0,0,0,0,0,0,100,1,Lost"));
}

TEST_F(WmRequestTest, RenamingKeepsTheEntryAndRefusesATakenName) {
  Build(StoredWatermark("1", "Draft", "user"));
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  const std::string name = "\\PrinterSpec\\Watermarks\\1\\wmId";
  SetString(name, u"copy");
  EXPECT_EQ(Send(doWM_wmId, name, UIREQ_SET), 1) << "a watermark of that name exists in the list";
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"DRAFT,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Draft"));
  SetString(name, u"");
  EXPECT_EQ(Send(doWM_wmId, name, UIREQ_SET), 1);
  SetString(name, u"Preliminary");
  ASSERT_EQ(Send(doWM_wmId, name, UIREQ_SET), 0);
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"DRAFT,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Preliminary"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Watermarks\\1\\psId"), "psId = s Preliminary\n");
  EXPECT_EQ(std::u16string(ui_->devMode.stampFirst), u"Preliminary");
  EXPECT_EQ(ui_->devMode.stampFirstStore, 0u);
}

TEST_F(WmRequestTest, AddingStoresTheProceduresValuesAndAddsANode) {
  Build();
  const std::string proc = "\\Procedures\\AddWatermark";
  SetString(proc + "\\wmId", u"Urgent,Now");
  SetString(proc + "\\resId", u"URGENT");
  SetShort(proc + "\\Angle", 30);
  Choose(proc + "\\Units", proc + "\\Units\\Options\\inch");
  SetShort(proc + "\\X", 240);
  SetShort(proc + "\\Y", 120);
  Choose(proc + "\\Color", proc + "\\Color\\Options\\red");
  SetShort(proc + "\\Intensity", 80);
  Choose(proc + "\\Font", proc + "\\Font\\Options\\Courier");
  Choose(proc + "\\Font\\Size", proc + "\\Font\\Options\\Courier\\Size\\Options\\_36");
  Choose(proc + "\\Font\\CharSet", proc + "\\Font\\Options\\Courier\\CharSet\\Options\\Default");
  for (const char* flag : {"Bold", "Italic", "Underline", "Outline", "Strikeout"}) {
    std::string on = std::string(flag) == "Italic" || std::string(flag) == "Outline" ? "on" : "off";
    Choose(proc + "\\Font\\" + flag, proc + "\\Font\\Options\\Courier\\" + flag + "\\Options\\" + on);
  }
  ASSERT_EQ(Send(doAddWatermark, proc, UIREQ_ACTION), 0);
  // Document sheet: the user's list. 240 and 120 units of 1/1200 inch are
  // 2 and 1 tenths of an inch; the comma of the name becomes a space.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"URGENT,Courier,1,0,360,30,1,2,-1,0,0,0,1,255,80,1,Urgent Now"));
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({1}));
  EXPECT_TRUE(PrinterValue(u"Watermark1").empty());
  std::string list = tree_->Dump("\\PrinterSpec\\Watermarks");
  EXPECT_NE(list.find("  1\n    wmId = s Urgent Now\n    psId = s Urgent Now\n    orgin = s user\n"), std::string::npos)
      << list;

  // The may-add check: the node's value tells whether the name is taken.
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 1\n") << "found with the comma read as a space";
  SetString(proc + "\\wmId", u"Other");
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 0\n");
  SetString(proc + "\\wmId", u"urgent now");
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 1\n");
  // The chosen watermark's origin chooses the list.
  Choose(proc + "\\Watermark", "\\PrivateDevmode\\Watermarks\\Watermark1\\Options\\MineAdmin");
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 0\n");
  EXPECT_EQ(Send(doAddWatermark, proc, UIREQ_SET), E_INVALIDARG);
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_GET), E_INVALIDARG);
}

TEST_F(WmRequestTest, AProcedureChildThatCannotBeReadStopsTheAdd) {
  Build();
  const std::string proc = "\\Procedures\\AddWatermark";
  SetString(proc + "\\wmId", u"Half");
  // "Units" is there but nothing is selected in it.
  EXPECT_EQ(Send(doAddWatermark, proc, UIREQ_ACTION), 1);
  EXPECT_TRUE(ListValue(u"Watermark1").empty());
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Watermarks"), "Watermarks\n");
}

TEST_F(WmRequestTest, RemovingTakesTheEntryAndTheNodeAndAnswers1) {
  Build(StoredWatermark("1", "Draft", "user") + StoredWatermark("2", "Copy", "user"));
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  StoreUser(u"Keep", u"KEEP");
  const std::string proc = "\\Procedures\\AddWatermark";
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1) << "nothing chosen";
  Choose(proc + "\\Watermark", "\\PrinterSpec\\Watermarks\\1");
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1) << "the answer is 1 in every case";
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"COPY,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Copy"));
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u"KEEP,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Keep"));
  EXPECT_TRUE(ListValue(u"Watermark3").empty());
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  EXPECT_EQ(tree_->At("\\PrinterSpec\\Watermarks\\1"), nullptr);
  EXPECT_NE(tree_->At("\\PrinterSpec\\Watermarks\\2"), nullptr);
  Choose(proc + "\\Watermark", "\\PrivateDevmode\\Watermarks\\Watermark1\\Options\\wmnone");
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1);
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  EXPECT_EQ(tree_->OpenCursors(), 0);
}

}  // namespace
