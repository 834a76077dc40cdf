// The user paper, server form and custom form requests, with the printer's
// "UserDefForms" and "UserAssocForms" lists written and read as bytes
// worked out by hand, and sizes converted between the engine's units
// ("\DeviceContext\MasterUnits" a inch) and the lists' 1/1200 inch.
#include <gtest/gtest.h>

#include <string>

#include "listbytes.h"
#include "tests/pclui_request/requestrig.h"

namespace {

// Exercises the paper and form requests against lists kept in printer data. A test stores a list
// with Put, changes nodes directly or through Choose, sends a request, and compares the whole list
// with one rebuilt by UserPaper or CustomForm, so an unintended change to another field shows as
// well. The tree supplies what the requests work on: templates, existing entries with their ids,
// and procedure nodes holding the input for adding and the selection for removing. MasterUnits is
// 600, so a length in engine units doubles when it is stored.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "  MasterUnits: long 600\n"
    "Templates\n"
    "  UserPaper: short 0\n"
    "    resId: string\n"
    "    xPhy: long 0\n"
    "    yPhy: long 0\n"
    "  CustomPaper: short 0\n"
    "    resId: string\n"
    "    xPhy: long 0\n"
    "    yPhy: long 0\n"
    "  CustomEnv: short 0\n"
    "    resId: string\n"
    "    xPhy: long 0\n"
    "    yPhy: long 0\n"
    "  CustomForm: short 0\n"
    "    resId: string\n"
    "    xPhy: long 0\n"
    "    yPhy: long 0\n"
    "    FormPaperSize: option Letter\n"
    "      Options\n"
    "        Letter: short 1\n"
    "          xPhy: long 5100\n"
    "          yPhy: long 6600\n"
    "        A4: short 9\n"
    "          xPhy: long 4960\n"
    "          yPhy: long 7016\n"
    "PrinterSpec\n"
    "  Paper\n"
    "    UserPapers\n"
    "      _Card: short 512\n"
    "        Name: string\n"
    "        Width: long 0\n"
    "        Height: long 0\n"
    "        Units: option inches\n"
    "          Options\n"
    "            inches\n"
    "            mm\n"
    "    ServerPapers\n"
    "    ServerEnvelopes\n"
    "    CustomForms\n"
    "      _Letterhead: short 640\n"
    "        Name: string\n"
    "        Paper: option Letter\n"
    "          Options\n"
    "            Letter: short 1\n"
    "            A4: short 9\n"
    "        PaperType: option plain\n"
    "          Options\n"
    "            plain\n"
    "              pclid: short 0\n"
    "            heavy\n"
    "              pclid: short 3\n"
    "        FormOverlay: option Under\n"
    "          Options\n"
    "            Over: short 0\n"
    "            Under: short 1\n"
    "          Overlay: option none\n"
    "            Options\n"
    "              none\n"
    "                resId: string\n"
    "              logo\n"
    "                resId: string LOGO\n"
    "        DefaultPaper: option A4\n"
    "          Options\n"
    "            Letter\n"
    "            A4\n"
    "Procedures\n"
    "  AddUserPaper: short 0\n"
    "    resId: string Strip\n"
    "    xPhy: long 2400\n"
    "    yPhy: long 1200\n"
    "    Units: option mm\n"
    "      Options\n"
    "        inches\n"
    "        mm\n"
    "    UserPaper: option _Card\n"
    "      Options\n"
    "        _Card\n"
    "  AddCustomForm: short 0\n"
    "    resId: string Memo\n"
    "    FormPaperSize: option A4\n"
    "      Options\n"
    "        Letter: short 1\n"
    "        A4: short 9\n"
    "    FormPaperType: option heavy\n"
    "      Options\n"
    "        heavy\n"
    "          pclid: short 3\n"
    "    FormOverlay: option Under\n"
    "      Options\n"
    "        Under: short 1\n"
    "      Overlay: option logo\n"
    "        Options\n"
    "          logo\n"
    "            resId: string LOGO\n"
    "    FormOverlayBack: short 0\n"
    "    FormWatermark: short 2\n"
    "      Watermark: option draft\n"
    "        Options\n"
    "          draft\n"
    "            wmId: string Draft\n"
    "    FormWatermarkBack: short 0\n"
    "    CustomForm: option _Letterhead\n"
    "      Options\n"
    "        _Letterhead\n";

// Four printable-area records of 16-bit words: 1 and 3 {width, length,
// width margin, length margin}, 2 and 4 {length, width, length margin,
// width margin}.
Bytes Margins(int width, int length, int widthMargin, int lengthMargin) {
  // Each record has 8 bytes, so the item's data is 32 bytes. The two orders alternate, which means
  // that one changed width must show up in all four records.
  const Bytes a = Cat({Le16(width), Le16(length), Le16(widthMargin), Le16(lengthMargin)});
  const Bytes b = Cat({Le16(length), Le16(width), Le16(lengthMargin), Le16(widthMargin)});
  return Cat({a, b, a, b});
}

// Items before the name have fixed sizes, but everything after it moves with the name's length.
// "Card" gives a record of 89 bytes and "Strip" one of 90; tests that read at fixed offsets depend
// on this.
Bytes UserPaper(int id, const std::string& name, int flags, int width, int length, const Bytes& margins) {
  return ListRecord({ListItem(1, Le16(id)), ListItem(2, Text(name)), ListItem(3, Le16(768)), ListItem(4, Le16(flags)),
                     ListItem(5, Le16(width)), ListItem(6, Le16(length)), ListItem(7, margins)});
}

// The overlay and watermark items are fixed to what the AddCustomForm node selects: "LOGO" from
// the overlay's resId, "Draft" from the wmId and 2 from FormWatermark. The empty texts and zeros
// match the two Back nodes, which are 0. Just the id, name, paper, type and overlay placement vary
// between tests.
Bytes CustomForm(int id, const std::string& name, int paper, int type, int overlayPlacement) {
  return ListRecord({ListItem(1, Le16(id)), ListItem(2, Text(name)), ListItem(3, Le16(paper)), ListItem(4, Le16(type)),
                     ListItem(5, Text("LOGO")), ListItem(6, Le16(overlayPlacement)), ListItem(7, Text("")),
                     ListItem(8, Le16(0)), ListItem(9, Text("Draft")), ListItem(10, Le16(2)), ListItem(11, Text("")),
                     ListItem(12, Le16(0))});
}

class PaperTest : public RequestTest {
 protected:
  // Any model that opens will do here, since these tests use lists in printer data and not
  // particular option records. The context must still be open before the engine starts.
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(0);
    StartEngine(kTree);
  }
  void Put(const char* value, const Bytes& bytes) {
    ASSERT_EQ(SetPrinterDataA(printer_, value, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // Changes the node's selection without sending anything; the list stays as it was until the test
  // sends a set. Both the node and the option must exist in the tree.
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
};

TEST_F(PaperTest, UserPaperSizesConvertAndRecomputeThePrintableArea) {
  // 5 x 3 inches, margins 101 (width) and 50 (length) of 1/1200 inch.
  Put("UserDefForms", UserPaper(512, "Card", 0x1001, 6000, 3600, Margins(5796, 3500, 101, 50)));
  // 6000 of 1/1200 inch are 5 inches, which is 3000 at 600 units an inch.
  EXPECT_EQ(Send(4010, UIREQ_GET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width"), "long 3000");
  // 3300 units of 1/600 inch are 6600; 6600 - 2 x 101 = 6398, low bits cleared 6396.
  ASSERT_EQ(At(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width")->Value()->SetLong(3300), 0);
  EXPECT_EQ(Send(4010, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width"), 1);
  EXPECT_EQ(PrinterValue("UserDefForms"), UserPaper(512, "Card", 0x1001, 6600, 3600, Margins(6396, 3500, 101, 50)));
  // 2000 units are 4000; 4000 - 100 = 3900, low bits cleared 3900.
  ASSERT_EQ(At(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Height")->Value()->SetLong(2000), 0);
  // The height set starts from the list the width set left, so 6600 and 6396 must survive it. The
  // margins 101 and 50 are kept while the printable extents are worked out again.
  EXPECT_EQ(Send(4020, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Height"), 1);
  EXPECT_EQ(PrinterValue("UserDefForms"), UserPaper(512, "Card", 0x1001, 6600, 4000, Margins(6396, 3900, 101, 50)));
  // The list changes at once; no option record changed, so the settings
  // are told unchanged.
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
}

TEST_F(PaperTest, NoEngineUnitsRefusesTheSize) {
  const Bytes stored = UserPaper(512, "Card", 0, 6000, 3600, Margins(5796, 3500, 101, 50));
  Put("UserDefForms", stored);
  // Converting a size to 1/1200 inch divides by MasterUnits, so zero leaves no usable result.
  ASSERT_EQ(At(u"\\DeviceContext\\MasterUnits")->Value()->SetLong(0), 0);
  ASSERT_EQ(At(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width")->Value()->SetLong(3300), 0);
  EXPECT_EQ(Send(4010, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width"), 1);
  // Reading one size and listing all papers are refused with the same answer, and the stored bytes
  // must be exactly those put in.
  EXPECT_EQ(Send(4010, UIREQ_GET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Width"), 1);
  EXPECT_EQ(Send(142, UIREQ_ENUMERATE, u"\\PrinterSpec\\Paper\\UserPapers"), 1);
  EXPECT_EQ(PrinterValue("UserDefForms"), stored);
}

TEST_F(PaperTest, UnitsAndNameOfAUserPaper) {
  Put("UserDefForms", UserPaper(512, "Card", 0x1001, 6000, 3600, Margins(5796, 3500, 101, 50)));
  EXPECT_EQ(Send(4030, UIREQ_GET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Units"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Units"), "option mm");
  // The get has just selected mm, so this set repeats what is stored and must leave the list as it
  // was.
  EXPECT_EQ(Send(4030, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Units"), 1);
  EXPECT_EQ(PrinterValue("UserDefForms"), UserPaper(512, "Card", 0x1001, 6000, 3600, Margins(5796, 3500, 101, 50)));
  Choose(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Units", u"inches");
  EXPECT_EQ(Send(4030, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Units"), 1);
  // Just the 0x1000 bit, which marks millimetres, is cleared; bit 0x0001 stays. The sizes keep
  // their numbers, because the units choice does not change how the list stores them.
  EXPECT_EQ(PrinterValue("UserDefForms"), UserPaper(512, "Card", 0x0001, 6000, 3600, Margins(5796, 3500, 101, 50)));
  // A 100-character name is cut to the list's 64-byte field.
  const std::u16string longName(100, u'c');
  // The 64 bytes include the NUL, so 63 characters remain. The shorter or longer name also moves
  // the later items, which the comparison of the full record covers.
  ASSERT_EQ(At(u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Name")->Value()->SetString(longName.c_str()), 0);
  EXPECT_EQ(Send(4000, UIREQ_SET, u"\\PrinterSpec\\Paper\\UserPapers\\_Card\\Name"), 1);
  EXPECT_EQ(PrinterValue("UserDefForms"),
            UserPaper(512, std::string(63, 'c'), 0x0001, 6000, 3600, Margins(5796, 3500, 101, 50)));
}

TEST_F(PaperTest, AddAndRemoveAUserPaper) {
  Put("UserDefForms", UserPaper(512, "Card", 0, 6000, 3600, Margins(5796, 3500, 101, 50)));
  // The name, size and units come from the children of the AddUserPaper node. The id 513 follows
  // the 512 already in the list.
  EXPECT_EQ(Send(9060, UIREQ_ACTION, u"\\Procedures\\AddUserPaper"), 1);
  const Bytes list = PrinterValue("UserDefForms");
  // The new record is appended, so it starts where the first one ends, at byte 89.
  const size_t second = UserPaper(512, "Card", 0, 6000, 3600, Margins(5796, 3500, 101, 50)).size();
  // The printable-area data of "Strip" starts at 52 and has 32 bytes, so 84 bytes cover every
  // offset read below.
  ASSERT_GE(list.size(), second + 84);
  // The new record: id 513, "Strip", the millimetre flag, 2400 x 1200
  // units of 1/600 inch as 4800 x 2400.
  const BYTE* r = list.data() + second;
  // The offsets follow from the layout: 2 bytes of record length, then 4 of key and length put the
  // id at 6. Item 2 starts at 9 with its text at 13, and "Strip" with its NUL and spare byte ends
  // before 20. The 7-byte items that follow have their data at 24, 31, 38 and 45.
  EXPECT_EQ(WordAt(r, 6), 513);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 13)), "Strip");
  EXPECT_EQ(WordAt(r, 31) & 0x1000, 0x1000);
  EXPECT_EQ(WordAt(r, 38), 4800);
  EXPECT_EQ(WordAt(r, 45), 2400);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\UserPapers\\_Strip"), "short 513");
  // The node keeps engine units, 2400, while the list holds 4800.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\UserPapers\\_Strip\\xPhy"), "long 2400");

  // The removal takes its target from the UserPaper option under the same node, "_Card", and not
  // from the name being added.
  EXPECT_EQ(Send(9070, UIREQ_ACTION, u"\\Procedures\\AddUserPaper"), 1);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\UserPapers\\_Card"), "(no node)");
  // What is left must be the second record byte for byte, still with id 513 and not renumbered.
  EXPECT_EQ(PrinterValue("UserDefForms"), Bytes(list.begin() + static_cast<long>(second), list.end()));
}

TEST_F(PaperTest, ServerFormsWithinTheLimitsAreListedAndEnvelopesApart) {
  // Limits of 1 to 12 inches (1/1200 inch): 25.4 to 304.8 mm.
  context_->customLimits[0] = 1200;
  context_->customLimits[1] = 1200;
  context_->customLimits[2] = 14400;
  context_->customLimits[3] = 14400;
  const struct {
    const char16_t* name;
    // Form sizes are in thousandths of a millimetre, so 24400 is 24.4 mm, below the 25.4 mm
    // minimum. "Envelopes" begins like an envelope name but has no space after "Envelope", and
    // must therefore be listed as paper.
    LONG width, length;
  } forms[] = {{u"Narrow", 24400, 100000},
               {u"Envelope Big", 110000, 220000},
               {u"Env. Small", 90000, 160000},
               {u"Envelopes", 90000, 160000},
               {u"Panel", 100000, 100000}};
  for (const auto& form : forms) {
    FORM_INFO_1W info{};
    info.Flags = FORM_USER;
    info.pName = const_cast<LPWSTR>(form.name);
    info.Size = {form.width, form.length};
    info.ImageableArea = {0, 0, form.width, form.length};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&info)));
  }
  // One request on ServerPapers fills ServerEnvelopes too.
  EXPECT_EQ(Send(146, UIREQ_ENUMERATE, u"\\PrinterSpec\\Paper\\ServerPapers"), 1);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerPapers\\_Narrow"), "(no node)") << "1 mm narrower than the minimum";
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerEnvelopes\\_Envelope Big\\resId"), "string Envelope Big");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerEnvelopes\\_Env. Small\\resId"), "string Env. Small");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerPapers\\_Envelopes\\resId"), "string Envelopes");
  // Server form nodes keep the form's own unit: 100 mm stays 100000 and is not converted to about
  // 2362 engine units.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerPapers\\_Panel\\xPhy"), "long 100000");
  // Ids from 896 in the order of the forms database.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerEnvelopes\\_Envelope Big"), "short 896");
  // The rejected "Narrow" uses up no id. The four accepted forms share one run across both
  // branches, so "Panel" is the fourth, 896 + 3.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\ServerPapers\\_Panel"), "short 899");
}

TEST_F(PaperTest, CustomFormFieldsAndItsNodes) {
  Put("UserAssocForms", CustomForm(640, "Letterhead", 1, 0, 1));
  EXPECT_EQ(Send(170, UIREQ_ENUMERATE, u"\\PrinterSpec\\Paper\\CustomForms"), 1);
  EXPECT_EQ(Send(4100, UIREQ_GET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\Name"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\Name"), "string Letterhead");
  // The stored text "LOGO" is matched with an option's resId, which selects the option named
  // "logo". The tree starts at "none", so the get must have changed it.
  EXPECT_EQ(Send(4140, UIREQ_GET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\FormOverlay\\Overlay"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\FormOverlay\\Overlay"), "option logo");
  Choose(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\Paper", u"A4");
  EXPECT_EQ(Send(4110, UIREQ_SET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\Paper"), 0);
  Choose(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\PaperType", u"heavy");
  EXPECT_EQ(Send(4120, UIREQ_SET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\PaperType"), 0);
  Choose(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\FormOverlay", u"Over");
  EXPECT_EQ(Send(4130, UIREQ_SET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\FormOverlay"), 0);
  // The three sets change items 3, 4 and 6 in turn: paper 1 to 9, type 0 to 3 and placement 1 to
  // 0. The type is the option's "pclid", while paper and placement are the values of the options
  // themselves.
  EXPECT_EQ(PrinterValue("UserAssocForms"), CustomForm(640, "Letterhead", 9, 3, 0));
  // The node starts at A4 and the form's stored paper is now A4 as well, so "Letter" shows that
  // the answer comes from neither.
  EXPECT_EQ(Send(4210, UIREQ_GET, u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\DefaultPaper"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead\\DefaultPaper"), "option Letter");
}

TEST_F(PaperTest, AddAndRemoveACustomForm) {
  Put("UserAssocForms", CustomForm(640, "Letterhead", 1, 0, 1));
  EXPECT_EQ(Send(9080, UIREQ_ACTION, u"\\Procedures\\AddCustomForm"), 1);
  // The new form takes the next id, 641, with paper 9 for A4, type 3 for heavy and placement 1 for
  // Under. The existing record must stay unchanged in front of it.
  EXPECT_EQ(PrinterValue("UserAssocForms"),
            Cat({CustomForm(640, "Letterhead", 1, 0, 1), CustomForm(641, "Memo", 9, 3, 1)}));
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Memo"), "short 641");
  // The A4 option under AddCustomForm has no size; 4960 is the xPhy of A4 in the CustomForm
  // template.
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Memo\\xPhy"), "long 4960");
  EXPECT_EQ(Send(9090, UIREQ_ACTION, u"\\Procedures\\AddCustomForm"), 1);
  // As with user papers, the selected entry goes, here "_Letterhead", and the one just added keeps
  // its id.
  EXPECT_EQ(PrinterValue("UserAssocForms"), CustomForm(641, "Memo", 9, 3, 1));
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Paper\\CustomForms\\_Letterhead"), "(no node)");
}

}  // namespace
