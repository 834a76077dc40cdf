// Tests of the watermark commands over a settings tree: adding from the
// engine's add procedure with the list bytes it leaves, a procedure child
// that cannot be read, the may-add check, removal, and the procedure's
// default font.
#include <gtest/gtest.h>

#include "psui/request/routines2.h"
#include "wmtree.h"

namespace {

// Drives the add, may-add, remove and default-font routines through the tree: values go into the
// procedure's nodes, Send passes one request, and the outcome is read back. An add or a removal
// has two results that must agree, the numbered entries of a stored list and the nodes under
// \PrinterSpec\Watermarks, so the tests look at both. The may-add check answers through the value
// of the procedure node; its return code is 0 whether or not the name is taken.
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
    // The flag is wrapped in std::string because comparing two const char pointers would compare
    // addresses. Italic becomes style 1 in the entry, and outline the 1 just before the colour
    // 255.
    std::string on = std::string(flag) == "Italic" || std::string(flag) == "Outline" ? "on" : "off";
    Choose(proc + "\\Font\\" + flag, proc + "\\Font\\Options\\Courier\\" + flag + "\\Options\\" + on);
  }
  // The 36 points are stored as 360 tenths, and Y changes its sign, so 120 units become -1.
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
  // The dump goes on with the children; the first 19 characters are the node's own line, line feed
  // included.
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 1\n") << "found with the comma read as a space";
  SetString(proc + "\\wmId", u"Other");
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 0\n");
  SetString(proc + "\\wmId", u"urgent now");
  EXPECT_EQ(Send(doCanAddWatermark, proc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(proc).substr(0, 19), "AddWatermark = n 1\n");
  // The chosen watermark's origin chooses the list.
  Choose(proc + "\\Watermark", "\\PrivateDevmode\\Watermarks\\Watermark1\\Options\\MineAdmin");
  // The name is still one the user's list holds, but the check now goes to the administrator's
  // list, which is empty here, so the name is free.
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
  // An add writes both an entry and a node, so a failed read must leave both places as they were.
  EXPECT_TRUE(ListValue(u"Watermark1").empty());
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Watermarks"), "Watermarks\n");
}

TEST_F(WmRequestTest, RemovingTakesTheEntryAndTheNodeAndAnswers1) {
  // Two nodes stand against three stored entries; "Keep" has an entry only, which shows that the
  // list is renumbered without help from the tree.
  Build(StoredWatermark("1", "Draft", "user") + StoredWatermark("2", "Copy", "user"));
  StoreUser(u"Draft", u"DRAFT");
  StoreUser(u"Copy", u"COPY");
  StoreUser(u"Keep", u"KEEP");
  const std::string proc = "\\Procedures\\AddWatermark";
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1) << "nothing chosen";
  Choose(proc + "\\Watermark", "\\PrinterSpec\\Watermarks\\1");
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1) << "the answer is 1 in every case";
  // The answer cannot tell success from refusal, so the list itself is checked: entries 2 and 3
  // have moved down to 1 and 2.
  EXPECT_EQ(ListValue(u"Watermark1"), SzBytes(u"COPY,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Copy"));
  EXPECT_EQ(ListValue(u"Watermark2"), SzBytes(u"KEEP,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Keep"));
  EXPECT_TRUE(ListValue(u"Watermark3").empty());
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  // Node names are not renumbered: "Copy" is now entry 1 of the list but stays at node 2.
  EXPECT_EQ(tree_->At("\\PrinterSpec\\Watermarks\\1"), nullptr);
  EXPECT_NE(tree_->At("\\PrinterSpec\\Watermarks\\2"), nullptr);
  Choose(proc + "\\Watermark", "\\PrivateDevmode\\Watermarks\\Watermark1\\Options\\wmnone");
  EXPECT_EQ(Send(doRemoveWatermark, proc, UIREQ_ACTION), 1);
  EXPECT_EQ(ListValue(u"Number of Watermark Strings"), Words({2}));
  EXPECT_EQ(tree_->OpenCursors(), 0);
}

TEST_F(WmRequestTest, TheAddProcedureStartsAtTheDefaultFace) {
  Build();
  const std::string font = "\\Procedures\\AddWatermark\\Font";
  ASSERT_EQ(Send(doWM_AddProcDefFont, font, UIREQ_GET), 0);
  EXPECT_EQ(Selected(font), "Arial") << "string 806 of the language DLL";
  const std::string arial = font + "\\Options\\Arial";
  // Size, character set and flags must refer to options below the selected face, since each face
  // has its own set of them.
  EXPECT_EQ(tree_->Dump(font + "\\Size"), "Size = r " + arial + "\\Size\\Options\\_72\n");
  EXPECT_EQ(tree_->Dump(font + "\\CharSet"), "CharSet = r " + arial + "\\CharSet\\Options\\Default\n");
  for (const char* flag : {"Bold", "Italic", "Underline", "Outline", "Strikeout"}) {
    EXPECT_EQ(tree_->Dump(font + "\\" + flag), std::string(flag) + " = r " + arial + "\\" + flag + "\\Options\\off\n")
        << flag;
  }
  EXPECT_EQ(Send(doWM_AddProcDefFont, font, UIREQ_SET), 0);
  EXPECT_EQ(Send(doWM_AddProcDefFont, font, UIREQ_ACTION), E_INVALIDARG);
}

}  // namespace
