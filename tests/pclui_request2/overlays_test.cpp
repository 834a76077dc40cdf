// The overlay requests: the job's overlay pages, names and placement
// (records 26, 27 and 28: the selector's value, the names at byte 6 and the
// placement byte at 134), the printer's macros as nodes, and the toolkit
// request after which the nodes are brought up to date.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "listbytes.h"
#include "tests/pclui_request/requestrig.h"

namespace {

const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "Templates\n"
    "  Overlay\n"
    "    resId: string\n"
    "PrinterSpec\n"
    "  Overlays\n"
    "    ovlNone\n"
    "      resId: string !none_$!\n"
    "    9\n"
    "      resId: string GONE\n"
    "PrivateDevmode\n"
    "  Overlay: option None\n"
    "    Options\n"
    "      All\n"
    "      FirstOther\n"
    "      OddEven\n"
    "      None\n"
    "    NextId: short 1\n"
    "    Overlay1: option none\n"
    "      Options\n"
    "        none\n"
    "          resId: string !none_$!\n"
    "        logo\n"
    "          resId: string LOGO\n"
    "        long\n"
    "          resId: string LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\n"
    "    Overlay2: option none\n"
    "      Options\n"
    "        none\n"
    "          resId: string !none_$!\n"
    "        logo\n"
    "          resId: string LOGO\n"
    "    Placement: option Over\n"
    "      Options\n"
    "        Over\n"
    "        Under\n"
    "Toolkit: short 0\n"
    "  WindowHandle: long 4660\n";

class OverlayTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    ASSERT_TRUE(OpenModelWith({13, 26, 27, 28})) << "no model carries the overlay records";
    StartEngine(kTree);
  }
  void SetName(WORD type, const std::string& name) {
    std::memset(Rec(type) + 6, 0, 64);
    std::memcpy(Rec(type) + 6, name.data(), name.size());
  }
  std::string Name(WORD type) { return reinterpret_cast<const char*>(Rec(type) + 6); }
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
};

TEST_F(OverlayTest, PagesFollowTheTwoNamesAndTheSelector) {
  const struct {
    const char* first;
    const char* second;
    WORD selector;
    const char* page;
  } rows[] = {{"A", "A", 0, "option All"},
              {"A", "", 0, "option FirstOther"},
              {"A", "", 1, "option OddEven"},
              {"", "", 1, "option None"}};
  for (const auto& row : rows) {
    SetName(27, row.first);
    SetName(28, row.second);
    PutRecWord(26, 6, row.selector);
    EXPECT_EQ(Send(2062, UIREQ_GET, u"\\PrivateDevmode\\Overlay"), 0);
    EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Overlay"), row.page) << row.first << "/" << row.second;
  }
  SetName(27, "LOGO");
  Choose(u"\\PrivateDevmode\\Overlay", u"All");
  EXPECT_EQ(Send(2062, UIREQ_SET, u"\\PrivateDevmode\\Overlay"), 0);
  EXPECT_EQ(Name(28), "LOGO");
  EXPECT_EQ(RecWord(26, 6), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  Choose(u"\\PrivateDevmode\\Overlay", u"None");
  EXPECT_EQ(Send(2062, UIREQ_SET, u"\\PrivateDevmode\\Overlay"), 0);
  EXPECT_EQ(Name(27), "");
  EXPECT_EQ(Name(28), "");
  // Back to the applied records: unchanged.
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
}

TEST_F(OverlayTest, TheFirstOverlayOnAllPagesIsTheSecondTooAndNamesAreBounded) {
  Choose(u"\\PrivateDevmode\\Overlay", u"All");
  Choose(u"\\PrivateDevmode\\Overlay\\Overlay1", u"logo");
  EXPECT_EQ(Send(2064, UIREQ_SET, u"\\PrivateDevmode\\Overlay\\Overlay1"), 0);
  EXPECT_EQ(Name(27), "LOGO");
  EXPECT_EQ(Name(28), "LOGO");
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Overlay\\Overlay2"), "option logo");
  // "!none_$!" is no overlay; a get of an empty name selects it.
  Choose(u"\\PrivateDevmode\\Overlay\\Overlay2", u"none");
  EXPECT_EQ(Send(2066, UIREQ_SET, u"\\PrivateDevmode\\Overlay\\Overlay2"), 0);
  EXPECT_EQ(Name(28), "");
  EXPECT_EQ(Send(2066, UIREQ_GET, u"\\PrivateDevmode\\Overlay\\Overlay2"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Overlay\\Overlay2"), "option none");
  // An 80-character macro name keeps 63 characters and the terminator of
  // the 64-byte field; the byte after the field is untouched.
  Choose(u"\\PrivateDevmode\\Overlay", u"FirstOther");
  Rec(27)[70] = 0x5A;
  Choose(u"\\PrivateDevmode\\Overlay\\Overlay1", u"long");
  EXPECT_EQ(Send(2064, UIREQ_SET, u"\\PrivateDevmode\\Overlay\\Overlay1"), 0);
  EXPECT_EQ(Name(27), std::string(63, 'L'));
  EXPECT_EQ(Rec(27)[70], 0x5A);
}

TEST_F(OverlayTest, PlacementIsOneByteForBoth) {
  Choose(u"\\PrivateDevmode\\Overlay\\Placement", u"Under");
  EXPECT_EQ(Send(2068, UIREQ_SET, u"\\PrivateDevmode\\Overlay\\Placement"), 0);
  EXPECT_EQ(Rec(27)[134], 1);
  EXPECT_EQ(Rec(28)[134], 1);
  Rec(27)[134] = 0;
  EXPECT_EQ(Send(2068, UIREQ_GET, u"\\PrivateDevmode\\Overlay\\Placement"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Overlay\\Placement"), "option Over");
}

TEST_F(OverlayTest, MacrosOfTheGraphicsModesLanguageBecomeNodes) {
  // Kind 5 (PCL 5), kind 6 (PCL XL), and a record without a kind (5).
  const Bytes macros = Cat({ListRecord({ListItem(1, Le16(1)), ListItem(2, Text("LOGO")), ListItem(4, Le16(5))}),
                            ListRecord({ListItem(1, Le16(2)), ListItem(2, Text("XLFORM")), ListItem(4, Le16(6))}),
                            ListRecord({ListItem(1, Le16(3)), ListItem(2, Text("OLD"))})});
  ASSERT_EQ(SetPrinterDataA(printer_, "Macro", REG_BINARY, macros.data(), static_cast<DWORD>(macros.size())),
            ERROR_SUCCESS);
  PutRecWord(13, 6, 0);
  EXPECT_EQ(Send(2060, UIREQ_ENUMERATE, u"\\PrinterSpec\\Overlays"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\1\\resId"), "string LOGO");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\2\\resId"), "string OLD");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\3"), "(no node)");
  // A second listing adds nothing.
  EXPECT_EQ(Send(2060, UIREQ_ENUMERATE, u"\\PrinterSpec\\Overlays"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Overlay\\NextId"), "short 3");
  EXPECT_EQ(Send(2060, UIREQ_GET, u"\\PrinterSpec\\Overlays"), 1);

  // After the toolkit's download the list is brought up to date in one
  // batch: the PCL XL macro under graphics mode 2, the others and the node
  // of a macro that is gone removed, "ovlNone" kept.
  PutRecWord(13, 6, 2);
  EXPECT_EQ(Send(9020, UIREQ_ACTION, u"\\Toolkit"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\3\\resId"), "string XLFORM");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\1"), "(no node)");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\9"), "(no node)");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Overlays\\ovlNone\\resId"), "string !none_$!");
  const std::string events = Events();
  EXPECT_NE(events.find("begin"), std::string::npos) << events;
  EXPECT_NE(events.find("end"), std::string::npos) << events;
  EXPECT_EQ(Send(9040, UIREQ_GET, u"\\Toolkit"), 0);
}

}  // namespace
