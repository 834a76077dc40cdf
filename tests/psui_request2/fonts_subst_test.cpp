// Tests of the font requests' storage: the substitution table edited one
// face at a time (stored bytes worked out by hand), the permission, the font
// download putting the output settings back, the custom names, and the
// substitution and download requests over a settings tree.
#include <gtest/gtest.h>

#include "psui/core/dllinit.h"
#include "psui/request/fonts_forms.h"
#include "psui/request/fonts_subst.h"
#include "psui/request/routines2.h"
#include "req2test.h"
#include "uitree.h"
#include "tests/support/propstest.h"

namespace {

// The tests compare the stored table byte for byte, because setSubFont reads the whole table,
// changes one face and writes everything back. A mistake with one face would show as damage to the
// others.
class FontStoreTest : public Req2Test {
 protected:
  void SetUp() override {
    Req2Test::SetUp();
    // The font library is a global that the substitution calls depend on, so it is loaded before
    // the first of them.
    ghFontRes = LoadFontDll();
    ASSERT_NE(ghFontRes, nullptr);
    // Without this permission setSubFont writes nothing and the table tests would have nothing to
    // compare.
    ui_->mayChange = 1;
  }
  // The stored multi-string of face and font pairs.
  static std::vector<BYTE> Pairs(std::initializer_list<const char16_t*> strings) {
    std::vector<BYTE> bytes;
    for (const char16_t* s : strings) {
      std::vector<BYTE> one = SzBytes(s);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    // Each string brings its own terminator and one more zero unit ends the list. For "Arial" and
    // "Courier" that is 12 + 16 + 2 = 30 bytes.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  }
};

TEST_F(FontStoreTest, ASubstitutionEqualToTheDefaultIsNotStored) {
  WCHAR font[64];
  // Nothing is stored yet, so the answer comes from the default table.
  ASSERT_TRUE(getSubFont(ui_, u"Arial", font));
  EXPECT_EQ(std::u16string(font), u"Helvetica");
  // A face that is neither stored nor in the default table has no substitute.
  EXPECT_FALSE(getSubFont(ui_, u"Nowhere Sans", font));

  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Arial", u"Courier"}));
  // A version value is written together with the table.
  EXPECT_EQ(PrinterValue(u"TTFontSubTableVer"), Words({2}));
  ASSERT_TRUE(getSubFont(ui_, u"Arial", font));
  EXPECT_EQ(std::u16string(font), u"Courier");

  ASSERT_TRUE(setSubFont(ui_, u"Times New Roman", u"Palatino"));
  // The face set last comes first in the stored list.
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino", u"Arial", u"Courier"}));
  // Back to the default: the face's entry goes.
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Helvetica"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino"}));
  // Download for a face without a default stores nothing for it.
  ASSERT_TRUE(setSubFont(ui_, u"Nowhere Sans", u"Download"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino"}));
}

TEST_F(FontStoreTest, ADownloadEntryIsKeptWhenAnotherFaceIsSet) {
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Download"));
  // Download is stored as an empty font name. Leaving the entry out would not do, since Arial
  // would then fall back to its default, Helvetica.
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Arial", u""})) << "Arial has a default: downloading is stored";
  // Setting a second face makes the table be read and written again. The empty font of Arial looks
  // like the end of a list, and a reader that stopped there would lose the entry.
  ASSERT_TRUE(setSubFont(ui_, u"Times New Roman", u"Palatino"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino", u"Arial", u""}));
}

// The parser needs only bytes, so this test uses no printer and no fixture.
TEST(SubTablePairsTest, StoredPairsAreReadWithinTheirBytes) {
  // Copies the nodes into strings before the list is freed, because the caller owns the list.
  // Input without a whole pair gives a null list, which the loop and FreeSubTable have to accept.
  auto pairs = [](const std::vector<BYTE>& bytes) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    TTSUBSTNODE* list = ParseSubTablePairs(bytes.data(), static_cast<DWORD>(bytes.size()));
    for (TTSUBSTNODE* node = list; node != nullptr; node = node->next) out.emplace_back(node->face, node->font);
    FreeSubTable(list);
    return out;
  };
  // Joins terminated strings without a list end, then cuts bytes off the tail to make damaged
  // input.
  auto sz = [](std::initializer_list<const char16_t*> strings, size_t cut = 0) {
    std::vector<BYTE> bytes;
    for (const char16_t* s : strings) {
      std::vector<BYTE> one = SzBytes(s);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
  };
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  // The empty string after Arial is in a font's place and is kept. The last one is in a face's
  // place and ends the list. Each pair goes in front of the earlier ones, so Symbol comes out
  // first.
  EXPECT_EQ(pairs(sz({u"Arial", u"", u"Symbol", u"Symbol", u""})),
            (Pairs{{u"Symbol", u"Symbol"}, {u"Arial", u""}})) << "backwards, an empty font kept";
  // The two strings take 28 bytes, and 25 are left. "Courier" then breaks off after "Courie", and
  // the pair is dropped rather than read past the end.
  EXPECT_EQ(pairs(sz({u"Arial", u"Courier"}, 3)), Pairs{}) << "a font that does not end within the bytes";
  // 39 of 40 bytes leave half a terminator after "Times". The complete pair before it still
  // counts.
  EXPECT_EQ(pairs(sz({u"Arial", u"Courier", u"Times"}, 1)), (Pairs{{u"Arial", u"Courier"}})) << "an odd size";
  EXPECT_EQ(pairs({}), Pairs{});
  EXPECT_EQ(ParseSubTablePairs(nullptr, 8), nullptr);
}

TEST_F(FontStoreTest, WithoutThePermissionNothingIsWritten) {
  ui_->mayChange = 0;
  // The two calls answer differently without the permission: setSubFont reports success and writes
  // nothing, SetDefaultSubTable reports failure.
  EXPECT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  EXPECT_TRUE(PrinterValue(u"TTFontSubTable").empty());
  EXPECT_FALSE(SetDefaultSubTable(ui_));
  ui_->mayChange = 1;
  // An entry is stored first so that the emptying can be seen.
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  ASSERT_TRUE(SetDefaultSubTable(ui_));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), std::vector<BYTE>({0, 0})) << "an empty list: the defaults apply";
}

TEST_F(FontStoreTest, TheFontDownloadPutsTheOutputSettingsBack) {
  // Several bits and a second field are set, so that a setting left changed by the download would
  // show in one of the comparisons.
  ui_->devMode.flags1 = 0x800 | 0x200 | 0x40 | 0x5;
  ui_->devMode.accountTracking = 1;
  EXPECT_TRUE(downloadFonts(ui_, nullptr));
  EXPECT_EQ(ui_->devMode.flags1, 0x800u | 0x200 | 0x40 | 0x5);
  EXPECT_EQ(ui_->devMode.accountTracking, 1u);
}

TEST_F(FontStoreTest, CustomNamesArePrinterDataByKeyword) {
  ASSERT_TRUE(setCustomTypeName(ui_, u"Plain", u"Office paper"));
  EXPECT_EQ(PrinterValue(u"UserMediaName_Plain"), SzBytes(u"Office paper"));
  WCHAR name[257];
  ASSERT_TRUE(getCustomTypeName(ui_, u"Plain", name));
  EXPECT_EQ(std::u16string(name), u"Office paper");
  ASSERT_TRUE(setBinName(ui_, u"Bin1", u"Accounts"));
  EXPECT_EQ(PrinterValue(u"UserMailboxName_Bin1"), SzBytes(u"Accounts"));
  // Nothing was stored for Bin2, so there is no name to return and no default is made up.
  EXPECT_FALSE(getBinName(ui_, u"Bin2", name));
  // "UserMailboxName_" (16) and a keyword of 16 do not fit in 32 units with
  // the terminator: refused rather than cut to another keyword's name.
  EXPECT_FALSE(setBinName(ui_, u"ABCDEFGHIJKLMNOP", u"Too long"));
  // One letter less fits exactly: 16 + 15 + 1 = 32 units with the terminator.
  EXPECT_TRUE(setBinName(ui_, u"ABCDEFGHIJKLMNO", u"Fits"));
  EXPECT_EQ(PrinterValue(u"UserMailboxName_ABCDEFGHIJKLMNO"), SzBytes(u"Fits"));
}

// Arial starts with Download selected, which is not its default, so the first read has to change
// the selection visibly. The templates supply the resId child of new nodes, and WindowHandle is
// found only under Procedures\Fonts.
const char kFontTree[] =
    "Templates\n"
    "  TTSubstutition\n"
    "    resId = s\n"
    "  DevFontSub\n"
    "    resId = s\n"
    "PSDevmode\n"
    "  FontSubstitution\n"
    "    Options\n"
    "      Arial = r \\PSDevmode\\FontSubstitution\\Options\\Arial\\Options\\Download\n"
    "        Options\n"
    "          Download\n"
    "          Helvetica\n"
    "          Courier\n"
    "  DevFontSubs\n"
    "Procedures\n"
    "  Fonts\n"
    "    WindowHandle = l 0\n";

// Runs the font requests on a tree, with the stored table of the base fixture as the other side of
// each check.
class FontRequestTest : public FontStoreTest {
 protected:
  void SetUp() override {
    FontStoreTest::SetUp();
    tree_ = MakeTestTree(kFontTree);
  }
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    return routine(&request);
  }
  // Names the option a node points at, or "(none)" if it has no option value. Each unit is cut to
  // one byte, which is enough for the plain ASCII names in this tree.
  std::string Selected(const std::string& path) {
    UINODE* option = nullptr;
    if (tree_->At(path)->Value()->GetOption(&option) != 0) return "(none)";
    std::string out;
    for (LPCWSTR c = option->Name(); *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
  }
  std::unique_ptr<TestTree> tree_;
};

constexpr char kArial[] = "\\PSDevmode\\FontSubstitution\\Options\\Arial";

TEST_F(FontRequestTest, AFacesEntryIsReadAndStoredByItsNode) {
  ASSERT_EQ(Send(do_SubFontUpdate, kArial, UIREQ_GET), 0);
  EXPECT_EQ(Selected(kArial), "Helvetica") << "the default substitution";
  UITYPEDVALUE value{};
  value.type = UITV_NODE;
  // The option node stands for the font. Setting it changes the tree only, and the request then
  // takes the face from the path and the font from the chosen option.
  value.value.node = tree_->At(std::string(kArial) + "\\Options\\Courier");
  tree_->At(kArial)->SetValue(&value);
  ASSERT_EQ(Send(do_SubFontUpdate, kArial, UIREQ_SET), 0);
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Arial", u"Courier"}));
  ASSERT_EQ(Send(do_SubFontUpdate, kArial, UIREQ_GET), 0);
  EXPECT_EQ(Selected(kArial), "Courier");
  EXPECT_EQ(Send(do_SubFontUpdate, kArial, UIREQ_ACTION), E_INVALIDARG);
}

TEST_F(FontRequestTest, TheDefaultTableRequestEmptiesTheStoredTable) {
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  // Clears what the set-up logged, so the comparison below sees the request alone.
  tree_->ClearLog();
  EXPECT_EQ(Send(do_DefSubTable, "\\Procedures\\Fonts", UIREQ_ACTION), 0);
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), std::vector<BYTE>({0, 0}));
  // The request changes no nodes itself. It sends one notification for the Options node, whose
  // faces may now show other fonts.
  EXPECT_EQ(tree_->Log(), std::vector<std::string>{"notify 7 \\PSDevmode\\FontSubstitution\\Options"});
  ui_->mayChange = 0;
  // The failure of SetDefaultSubTable without the permission is passed on as 1, the same answer as
  // for a wrong direction.
  EXPECT_EQ(Send(do_DefSubTable, "\\Procedures\\Fonts", UIREQ_ACTION), 1);
  EXPECT_EQ(Send(do_DefSubTable, "\\Procedures\\Fonts", UIREQ_GET), 1);
}

TEST_F(FontRequestTest, FaceAndFamilyNodesAreAddedOnce) {
  UINODE* root = tree_->Root();
  AddTTSubFont(u"Georgia", root);
  AddTTSubFont(u"Georgia", root);
  // Arial is already in the tree, without a resId child, and must not be added a second time.
  AddTTSubFont(u"Arial", root);
  AddDevSubFont(u"Univers", root);
  EXPECT_EQ(tree_->Dump("\\PSDevmode\\FontSubstitution\\Options\\Georgia"), "Georgia\n  resId = s Georgia\n");
  std::string options = tree_->Dump("\\PSDevmode\\FontSubstitution\\Options");
  // Searches for a second Georgia line after the first. The line breaks and the two spaces match
  // just a direct child, not the resId line that also ends in Georgia. That the first one exists
  // is shown by the check before.
  EXPECT_EQ(options.find("\n  Georgia\n", options.find("\n  Georgia\n") + 1), std::string::npos) << options;
  // Device families go to their own list and do not mix with the faces.
  EXPECT_EQ(tree_->Dump("\\PSDevmode\\DevFontSubs"), "DevFontSubs\n  Univers\n    resId = s Univers\n");
  EXPECT_EQ(Send(do_EnumTTSubTable, "\\PSDevmode\\FontSubstitution", UIREQ_ENUMERATE), 0);
  EXPECT_EQ(Send(do_EnumTTSubTable, "\\PSDevmode\\FontSubstitution", UIREQ_GET), E_INVALIDARG);
  EXPECT_EQ(Send(do_DevFontFamilies, "\\PSDevmode\\DevFontSubs", UIREQ_ENUMERATE), 0);
  EXPECT_EQ(Send(do_DevFontFamilies, "\\PSDevmode\\DevFontSubs", UIREQ_SET), E_INVALIDARG);
}

TEST_F(FontRequestTest, TheFontDownloadNeedsTheWindow) {
  ui_->devMode.flags1 = 0x21;
  // The handle in the tree is 0 and the request still succeeds: what counts is that the
  // WindowHandle node exists. Under PSDevmode there is none, so the same request answers 1.
  EXPECT_EQ(Send(do_DownloadFonts, "\\Procedures\\Fonts", UIREQ_ACTION), 0);
  // The flags are the same after the download as before it, also when it is started through the
  // request.
  EXPECT_EQ(ui_->devMode.flags1, 0x21u);
  EXPECT_EQ(Send(do_DownloadFonts, "\\PSDevmode", UIREQ_ACTION), 1);
  EXPECT_EQ(Send(do_DownloadFonts, "\\Procedures\\Fonts", UIREQ_GET), 1);
}

}  // namespace
