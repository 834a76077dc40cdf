// The watermark requests of the job's choice (record 62: ids at 10 and 14,
// page mode at 20), the nodes of the printer's list, the add, check and
// remove actions, and the rule that the sheet's watermark edits reach
// printer data only when the sheet commits.
#include <gtest/gtest.h>

#include <string>

#include "listbytes.h"
#include "pclui/request/routines2.h"
#include "pclui/sheets/sheets.h"
#include "tests/pclui_request/requestrig.h"
#include "win/plat.h"

namespace {

// The values under AddWatermark are the ones DraftRecord expects back in the stored record, so a
// change to either needs the other changed too. The two choices offer pclid 0 (wmnone) and 4 (w4);
// an id outside these matches no option. wmnone stands first, which makes it the default.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "  MasterUnits: long 1200\n"
    "Templates\n"
    "  Watermark\n"
    "    pclid: short 0\n"
    "PrinterSpec\n"
    "  Watermarks\n"
    "PrivateDevmode\n"
    "  Watermarks: option None\n"
    "    Options\n"
    "      AllPages\n"
    "      FirstOther\n"
    "      OddEven\n"
    "      None\n"
    "    NextId: short 1\n"
    "    Watermark1: option wmnone\n"
    "      Options\n"
    "        wmnone\n"
    "          pclid: short 0\n"
    "        w4\n"
    "          pclid: short 4\n"
    "    Watermark2: option wmnone\n"
    "      Options\n"
    "        wmnone\n"
    "          pclid: short 0\n"
    "        w4\n"
    "          pclid: short 4\n"
    "Procedures\n"
    "  AddWatermark: short 0\n"
    "    wmId: string Draft\n"
    "    resId: string DRAFT\n"
    "    Angle: short 45\n"
    "    Units: option metric\n"
    "      Options\n"
    "        inch\n"
    "        metric\n"
    "    X: short 10\n"
    "    Y: short -20\n"
    "    Color: option red\n"
    "      Options\n"
    "        red\n"
    "          COLORREF: color 0xFF\n"
    "    Intensity: short 75\n"
    "    Font: option Arial\n"
    "      Options\n"
    "        Arial\n"
    "      Bold: option on\n"
    "        Options\n"
    "          on\n"
    "          off\n"
    "      Italic: option off\n"
    "        Options\n"
    "          on\n"
    "          off\n"
    "      Underline: option off\n"
    "        Options\n"
    "          on\n"
    "          off\n"
    "      Strikeout: option on\n"
    "        Options\n"
    "          on\n"
    "          off\n"
    "      CharSet: option ansi\n"
    "        Options\n"
    "          ansi: short 0\n"
    "      Size: option _72\n"
    "        Options\n"
    "          _72: short 72\n"
    "    Watermark: option wmnone\n"
    "      Options\n"
    "        wmnone\n";

constexpr WORD kChoice = 62;

class WatermarkTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A fatal failure in SetUp keeps googletest from running the test body, so no test works on a
    // model without record 62.
    ASSERT_TRUE(OpenModelWith({kChoice})) << "no model carries the watermark record";
    StartEngine(kTree);
  }
  // Moves the selection in the tree only. The record changes when the test then sends the matching
  // UIREQ_SET. The option is looked up relative to the node, and a failed ASSERT leaves just this
  // helper, not the calling test.
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    ASSERT_NE(node, nullptr);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
};

// The record of the watermark the add procedure of kTree makes, as the list
// keeps it (WmFields' defaults are those values: 72 pt as 1440, 45 degrees
// as 450, bold 700, strike-out, "Arial", red, intensity 100 - 75, x 10,
// y -20, metric).
Bytes DraftRecord(WORD id) {
  // Only the id varies, since the list assigns it; the remaining fields are the defaults.
  WmFields w;
  w.id = id;
  return WmRecord(w);
}

TEST_F(WatermarkTest, PageChoiceNamesTheIdsAndTheirMode) {
  // Equal ids that are not zero mean all pages. When they differ, the mode decides: 0 and 5 read
  // as FirstOther with mode 0 and as OddEven with mode 1. Two zero ids mean None, even with mode
  // 1, so the test for zero has to win over the test for equality.
  struct Row {
    const char* name;
    WORD id1, id2;
    DWORD mode;
    const char* page;
  } rows[] = {
      {"same ids", 3, 3, 0, "option AllPages"},
      {"first only", 0, 5, 0, "option FirstOther"},
      {"odd and even", 0, 5, 1, "option OddEven"},
      {"none", 0, 0, 1, "option None"},
  };
  for (const Row& row : rows) {
    PutRecWord(kChoice, 10, row.id1);
    PutRecWord(kChoice, 14, row.id2);
    PutRecWord(kChoice, 20, static_cast<WORD>(row.mode));
    EXPECT_EQ(Send(1810, UIREQ_GET, u"\\PrivateDevmode\\Watermarks"), 0) << row.name;
    EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Watermarks"), row.page) << row.name;
  }
}

TEST_F(WatermarkTest, SettingThePagesCopiesOrClearsTheIdsAndRefreshesBothChoices) {
  // Two different ids, so that the copy can be seen: AllPages must turn the second from 7 into 4
  // and set the mode to 0.
  PutRecWord(kChoice, 10, 4);
  PutRecWord(kChoice, 14, 7);
  Choose(u"\\PrivateDevmode\\Watermarks", u"AllPages");
  EXPECT_EQ(Send(1810, UIREQ_SET, u"\\PrivateDevmode\\Watermarks"), 0);
  EXPECT_EQ(RecWord(kChoice, 14), 4);
  EXPECT_EQ(RecWord(kChoice, 20), 0);
  // Both choices show ids from the record that the page request has just changed, so the tree has
  // to be told about both nodes.
  const std::string events = Events();
  EXPECT_NE(events.find("notify 7 \\PrivateDevmode\\Watermarks\\Watermark1"), std::string::npos) << events;
  EXPECT_NE(events.find("notify 7 \\PrivateDevmode\\Watermarks\\Watermark2"), std::string::npos) << events;
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  Choose(u"\\PrivateDevmode\\Watermarks", u"OddEven");
  EXPECT_EQ(Send(1810, UIREQ_SET, u"\\PrivateDevmode\\Watermarks"), 0);
  EXPECT_EQ(RecWord(kChoice, 20), 1);
  // None clears both ids, which is also the state that the get request reads back as None.
  Choose(u"\\PrivateDevmode\\Watermarks", u"None");
  EXPECT_EQ(Send(1810, UIREQ_SET, u"\\PrivateDevmode\\Watermarks"), 0);
  EXPECT_EQ(RecWord(kChoice, 10), 0);
  EXPECT_EQ(RecWord(kChoice, 14), 0);
  EXPECT_EQ(Send(1810, UIREQ_ACTION, u"\\PrivateDevmode\\Watermarks"), E_INVALIDARG);
}

TEST_F(WatermarkTest, FirstWatermarkOnAllPagesAlsoChoosesTheSecond) {
  // The page choice is made in the tree without sending 1810; the request for the first watermark
  // has to find it there.
  Choose(u"\\PrivateDevmode\\Watermarks", u"AllPages");
  Choose(u"\\PrivateDevmode\\Watermarks\\Watermark1", u"w4");
  EXPECT_EQ(Send(1820, UIREQ_SET, u"\\PrivateDevmode\\Watermarks\\Watermark1"), 0);
  EXPECT_EQ(RecWord(kChoice, 10), 4);
  // With all pages chosen, id 4 goes into both places, and the second choice follows in the tree
  // without a request of its own.
  EXPECT_EQ(RecWord(kChoice, 14), 4);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Watermarks\\Watermark2"), "option w4");
  // The second alone leaves the first; a get of an id no option carries
  // selects the default (the first option).
  Choose(u"\\PrivateDevmode\\Watermarks\\Watermark2", u"wmnone");
  EXPECT_EQ(Send(1830, UIREQ_SET, u"\\PrivateDevmode\\Watermarks\\Watermark2"), 0);
  EXPECT_EQ(RecWord(kChoice, 10), 4);
  EXPECT_EQ(RecWord(kChoice, 14), 0);
  PutRecWord(kChoice, 10, 9);
  EXPECT_EQ(Send(1820, UIREQ_GET, u"\\PrivateDevmode\\Watermarks\\Watermark1"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Watermarks\\Watermark1"), "option wmnone");
}

TEST_F(WatermarkTest, AnAddedWatermarkReachesPrinterDataOnlyAtTheCommit) {
  // An empty start makes sure that whatever is found after the commit came from this sheet.
  ASSERT_TRUE(PrinterValue("Watermark").empty());
  EXPECT_EQ(Send(9000, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 0);
  EXPECT_TRUE(PrinterValue("Watermark").empty()) << "stored before the commit";
  // The new watermark waits in the sheet's context as a pending edit, which also marks the
  // settings as changed.
  EXPECT_TRUE(HaveWatermarkEdits(context_));
  EXPECT_EQ(AreSettingsChanged(context_), 1);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  // The first watermark of an empty list gets id 1, and its node is named 1 as well.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\1\\pclid"), "short 1");
  // The sheet's own requests see it already.
  EXPECT_EQ(Send(9005, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 0);
  // The check answers through the value of the procedure's node: 1 when the name is taken, 0 when
  // it is free. The return value is 0 in both cases.
  EXPECT_EQ(ValueAt(u"\\Procedures\\AddWatermark"), "short 1");
  CommitEngineSettings(context_);
  // The commit both stores the record and drops the pending edits, so a second commit would have
  // nothing left to write.
  EXPECT_EQ(PrinterValue("Watermark"), DraftRecord(1));
  EXPECT_FALSE(HaveWatermarkEdits(context_));
}

TEST_F(WatermarkTest, ASheetClosedWithoutCommitLeavesTheListAsItWas) {
  EXPECT_EQ(Send(9000, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 0);
  DestroyPclUiData(context_);
  // The context is gone after the destroy, so the fixture's pointer is cleared at once and cannot
  // be used again.
  context_ = nullptr;
  EXPECT_TRUE(PrinterValue("Watermark").empty());
}

TEST_F(WatermarkTest, ACommitTheSpoolerRefusesKeepsTheEdits) {
  EXPECT_EQ(Send(9000, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 0);
  // One call is made to fail; the second commit below then goes through without the failure being
  // lifted by hand.
  PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, 1, 0);
  EXPECT_NE(CommitWatermarkEdits(context_), static_cast<DWORD>(ERROR_SUCCESS));
  // A refused write must leave the edits pending, otherwise the retry would have nothing to store
  // and the user's watermark would be lost.
  EXPECT_TRUE(HaveWatermarkEdits(context_));
  EXPECT_EQ(CommitWatermarkEdits(context_), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(PrinterValue("Watermark"), DraftRecord(1));
}

TEST_F(WatermarkTest, AddWithAnUnreadableChoiceStopsAndCheckFindsOnlyStoredNames) {
  // A short in place of the option leaves the Color node without a selection, so the add cannot
  // work out a colour.
  UINODE* colour = At(u"\\Procedures\\AddWatermark\\Color");
  UITYPEDVALUE none{};
  none.type = UITV_SHORT;
  ASSERT_EQ(colour->SetValue(&none), 0);
  EXPECT_EQ(Send(9000, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 1);
  EXPECT_FALSE(HaveWatermarkEdits(context_));
  // The refused add left no record behind, so the name Draft still counts as free.
  EXPECT_EQ(Send(9005, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 0);
  EXPECT_EQ(ValueAt(u"\\Procedures\\AddWatermark"), "short 0");
  EXPECT_EQ(Send(9000, UIREQ_GET, u"\\Procedures\\AddWatermark"), 1);
}

TEST_F(WatermarkTest, TheListsWatermarksBecomeNodesAndARemovalTakesOneAway) {
  // Sixty bytes is the size of a LOGFONTA.
  const Bytes font(60, 0);
  // Built item by item, independently of WmFields: item 1 is the id, 2 the name, 3 the text and 4
  // the font, followed by one 32-bit item and four 16-bit ones.
  const Bytes other = ListRecord({ListItem(1, Le16(5)), ListItem(2, Text("Other")), ListItem(3, Text("X")), ListItem(4, font),
                              ListItem(5, Le32(0)), ListItem(6, Le16(0)), ListItem(7, Le16(0)), ListItem(8, Le16(0)), ListItem(9, Le16(0))});
  // The ids 3 and 5 differ from the positions 1 and 2, so the checks below can tell a node's name
  // from its pclid.
  const Bytes stored = Cat({DraftRecord(3), other});
  ASSERT_EQ(SetPrinterDataA(printer_, "Watermark", REG_BINARY, stored.data(), static_cast<DWORD>(stored.size())),
            ERROR_SUCCESS);
  // This enumeration answers 1 although it makes the nodes, unlike the font enumeration 1860,
  // which answers 0.
  EXPECT_EQ(Send(1850, UIREQ_ENUMERATE, u"\\PrinterSpec\\Watermarks"), 1);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\1\\pclid"), "short 3");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\2\\pclid"), "short 5");
  // NextId started at 1 and moved on by one for each of the two nodes.
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Watermarks\\NextId"), "short 3");
  EXPECT_EQ(Send(1850, UIREQ_GET, u"\\PrinterSpec\\Watermarks"), E_INVALIDARG);

  // The procedure's "Watermark" names node 1: watermark 3 goes from the
  // sheet's list and its node from the tree; printer data keeps it until
  // the commit.
  UINODE* choice = At(u"\\Procedures\\AddWatermark\\Watermark");
  // The choice is given as a reference to a node, not as an option; the request gets from node 1
  // to its pclid 3 and so to the record.
  UITYPEDVALUE ref{};
  ref.type = UITV_NODE;
  ref.value.node = At(u"\\PrinterSpec\\Watermarks\\1");
  ASSERT_EQ(choice->SetValue(&ref), 0);
  // The answer 1 does not mean failure here: the node is gone afterwards and the commit writes the
  // shorter list.
  EXPECT_EQ(Send(9010, UIREQ_ACTION, u"\\Procedures\\AddWatermark"), 1);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\1"), "(no node)");
  EXPECT_EQ(PrinterValue("Watermark"), stored);
  CommitEngineSettings(context_);
  // The remaining record has to come through byte for byte, although the list around it was
  // rewritten.
  EXPECT_EQ(PrinterValue("Watermark"), other);
}

TEST_F(WatermarkTest, TheFontsOfAWatermarkAreThePrintersTrueTypeFamilies) {
  // Replaces the tree of SetUp with one that has just the font template and the empty list to be
  // filled.
  StartEngine(
      "Templates\n"
      "  WatermarkFont\n"
      "    resId: string\n"
      "PrinterSpec\n"
      "  WatermarkFonts\n");
  EXPECT_EQ(Send(1860, UIREQ_ENUMERATE, u"\\PrinterSpec\\WatermarkFonts"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\WatermarkFonts\\DejaVu Sans\\resId"), "string DejaVu Sans");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\WatermarkFonts\\Liberation Serif\\resId"), "string Liberation Serif");
  // Each family once, also when asked again.
  const std::string before = Events();
  EXPECT_EQ(Send(1860, UIREQ_ENUMERATE, u"\\PrinterSpec\\WatermarkFonts"), 0);
  // Unchanged event text shows that the second enumeration announced no further nodes.
  EXPECT_EQ(Events(), before);
  EXPECT_EQ(Send(1860, UIREQ_SET, u"\\PrinterSpec\\WatermarkFonts"), E_INVALIDARG);
}

}  // namespace
