// Requests of the watermarks, profiles, fonts, overlays and the web address
// sent by the stand-in engine through RequestHandler, with the tree and the
// stored data they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psui/request/wm_lists.h"
#include "requesttest.h"
#include "tests/support/driverfolder.h"

namespace {

// This text is appended to kBaseTree, so it starts again at the top level. The nodes under
// Templates give the children that a new watermark or profile node carries, and NextId gives the
// number for the next new name: with 1 here, the first saved profile becomes profile1.
const char kTree[] =
    "Templates\n"
    "  Watermark\n"
    "    wmId: string\n"
    "    psId: string\n"
    "    orgin: string\n"
    "    resId: string\n"
    "  Profile\n"
    "    resId: string\n"
    "    ptype: string\n"
    "    KVNUUID: block 00\n"
    "    flags: long 0\n"
    "    lastUsed: long 0\n"
    "PrinterSpec\n"
    "  Watermarks\n"
    "PrivateDevmode\n"
    "  Watermarks: option FirstOther\n"
    "    Options\n"
    "      None\n"
    "      AllPages\n"
    "      OddEven\n"
    "      FirstOther\n"
    "    NextId: short 1\n"
    "  Placement: option under\n"
    "    Options\n"
    "      over\n"
    "      under\n"
    "  Profiles\n"
    "    NextId: short 1\n"
    "    Options\n"
    "  FontFormat: option Type1\n"
    "    Options\n"
    "      Bitmaps\n"
    "      Type1\n"
    "      Type42\n"
    "  WE: bool 1\n"
    "  Web: string http://printer.example/\n"
    "Procedures\n"
    "  Profile\n"
    "    Description: string Mine\n";

// The tests follow one pattern: change a value in the tree, send the request by its number and
// path, then look at what reached the record, the registry or the tree. Changing the tree alone
// stores nothing. It takes the UIREQ_SET to carry the value over.
class EngineRequestTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    StartEngine(std::string(kBaseTree) + kTree);
  }
  // Reads a value of the user's list key as raw bytes, asking for the size first. A missing key, a
  // missing value and an empty value all give an empty vector, so a comparison with expected bytes
  // fails cleanly in each case.
  std::vector<BYTE> ListBytes(const char16_t* name) {
    HKEY key = ui_->devMode.userListKey;
    DWORD type = 0, size = 0;
    if (key == nullptr || RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    std::vector<BYTE> bytes(size);
    RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
    return bytes;
  }
  // Builds the bytes of a stored string by hand: UTF-16 with the low byte first and a two-byte
  // terminator, so "F" becomes 46 00 00 00.
  static std::vector<BYTE> Sz(const std::u16string& text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<BYTE>(c & 0xFF));
      bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
  }
};

TEST_F(EngineRequestTest, StoredWatermarksAreListedAndEditedThroughTheHandler) {
  SIMPLETEXTINFO* object = getWatermarkObj(ui_, u"Draft", u"user", nullptr);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(setWatermarkObj(ui_, object, u"Draft", u"user"));
  // The object is needed only to store the first entry. What follows works from the stored list.
  destroyWMObj(object);
  // The enumeration creates the node named 1, so it must come before the lookups below it.
  ASSERT_EQ(Send(1850, UIREQ_ENUMERATE, u"\\PrinterSpec\\Watermarks"), 0);
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\1\\wmId"), "string Draft");
  EXPECT_EQ(ValueAt(u"\\PrinterSpec\\Watermarks\\1\\orgin"), "string user");
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\resId")->Value()->SetString(u"FINAL"), 0);
  ASSERT_EQ(Send(1880, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\resId"), 0);
  // The entry is rewritten as a whole: the new text stands first, while the name Draft stays last,
  // so changing the text does not rename the watermark.
  EXPECT_EQ(ListBytes(u"Watermark1"), Sz(u"FINAL,Arial,0,0,720,0,1,0,0,0,0,0,0,0,100,1,Draft"));
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0") << "the stored list is written at once";
  // The list node is served for enumeration and refuses a read.
  EXPECT_EQ(Send(1850, UIREQ_GET, u"\\PrinterSpec\\Watermarks"), E_INVALIDARG);
}

TEST_F(EngineRequestTest, ThePlacementMarksTheSheetChanged) {
  ASSERT_EQ(Send(1840, UIREQ_GET, u"\\PrivateDevmode\\Placement"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Placement"), "option under");
  // An option is set by its node, so the target is looked up under Options first.
  ASSERT_EQ(At(u"\\PrivateDevmode\\Placement")->Value()->SetOption(At(u"\\PrivateDevmode\\Placement\\Options\\over")), 0);
  ASSERT_EQ(Send(1840, UIREQ_SET, u"\\PrivateDevmode\\Placement"), 0);
  // Choosing "over" puts 1 at offset 592 of the record. Unlike the watermark list, this is a
  // change still to be applied, so the changed flag and the apply button follow.
  EXPECT_EQ(Le32(Record(), 592), 1u);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  EXPECT_EQ(ui_->applyEnabled, 1u);
}

TEST_F(EngineRequestTest, AProfileIsSavedAndListedThroughTheHandler) {
  // The module has to be in the driver folder before the action is sent.
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1PU.so", BuiltIn::kOutsideExtra));
  ASSERT_EQ(Send(9100, UIREQ_ACTION, u"\\Procedures\\Profile"), 0);
  // The save takes its name from Procedures\Profile\Description, "Mine", and adds the node at once
  // with the number 1 from NextId.
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile1\\resId"), "string Mine");
  ASSERT_EQ(Send(2050, UIREQ_ENUMERATE, u"\\PrivateDevmode\\Profiles\\Options"), 0);
  // The enumeration goes on counting from there: the factory profile gets 2 and the stored "Mine"
  // gets 3.
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile2\\ptype"), "string factory");
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile3\\resId"), "string Mine");
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile3\\lastUsed"), "long 1");
  // The action's node answers 1 to a wrong direction, where the list and value nodes answer
  // E_INVALIDARG.
  EXPECT_EQ(Send(9100, UIREQ_GET, u"\\Procedures\\Profile"), 1);
}

TEST_F(EngineRequestTest, FontFormatAndCharacterSetsChangeTheRecord) {
  At(u"\\PrivateDevmode\\FontFormat")->Value()->SetOption(At(u"\\PrivateDevmode\\FontFormat\\Options\\Type42"));
  ASSERT_EQ(Send(2070, UIREQ_SET, u"\\PrivateDevmode\\FontFormat"), 0);
  // Only the low three bits hold the format, so the mask keeps the other flags of that field out
  // of the comparison. Type42 is 4.
  EXPECT_EQ(Le32(Record(), 232) & 7, 4u);
  ASSERT_EQ(Send(2081, UIREQ_SET, u"\\PrivateDevmode\\WE"), 0);
  // The tree starts with WE at 1, so this set needs no change first and must raise bit 2 at offset
  // 1016.
  EXPECT_EQ(Le32(Record(), 1016) & 2, 2u);
  ASSERT_EQ(Send(2081, UIREQ_GET, u"\\PrivateDevmode\\WE"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\WE"), "bool 1");
}

TEST_F(EngineRequestTest, TheWebAddressSetAnswersInvalidArgAfterStoring) {
  EXPECT_EQ(Send(8000, UIREQ_SET, u"\\PrivateDevmode\\Web"), E_INVALIDARG);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  // The node is emptied so that the address read below can only come from the stored data.
  At(u"\\PrivateDevmode\\Web")->Value()->SetString(u"");
  EXPECT_EQ(Send(8000, UIREQ_GET, u"\\PrivateDevmode\\Web"), 0);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Web"), "string http://printer.example/");
}

}  // namespace
