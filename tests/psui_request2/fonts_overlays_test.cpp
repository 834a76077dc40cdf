// Tests of the overlay storage: the document's overlay names as 64-byte ANSI
// fields (bounded), the no-overlay name, the pages and placement choices, and
// the printer's overlay list; the overlay requests over a settings tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "psui/request/fonts_overlays.h"
#include "psui/request/routines2.h"
#include "req2test.h"
#include "tests/support/driverfolder.h"
#include "uitree.h"

namespace {

// The names are checked at their byte offsets in the record as well as through the getters: the
// first at 608 and the second at 672, 64 bytes further. The list of overlays is kept apart from
// them, in the printer's data.
class OverlayStoreTest : public Req2Test {
 protected:
  // Reads up to the first zero byte, so the field must be terminated for the result to stay within
  // it.
  std::string FieldAt(size_t at) { return std::string(reinterpret_cast<const char*>(&ui_->devMode) + at); }
  // Writes the count and then Macro1, Macro2 and so on. The number is a single digit, so a list
  // may hold at most nine names. Values left from a longer earlier list are not deleted.
  void PutList(std::initializer_list<const char16_t*> names) {
    DWORD count = static_cast<DWORD>(names.size());
    ASSERT_EQ(SetPrinterDataW(printer_, u"Number of Macros", REG_DWORD, reinterpret_cast<BYTE*>(&count), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    DWORD n = 1;
    for (const char16_t* name : names) {
      std::u16string value = u"Macro" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
      std::vector<BYTE> bytes = SzBytes(name);
      ASSERT_EQ(SetPrinterDataW(printer_, value.c_str(), REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
  }
};

TEST_F(OverlayStoreTest, NamesAreStoredAsAnsiBoundedTo63Bytes) {
  std::u16string longName(100, u'L');
  // Both fields are filled with a byte that is neither zero nor part of a name, so a missing
  // terminator or a write into the second field would show.
  memset(reinterpret_cast<BYTE*>(&ui_->devMode) + 608, 0x55, 128);
  ASSERT_TRUE(setOverlay1(ui_, longName.c_str(), FALSE));
  const BYTE* dm = reinterpret_cast<const BYTE*>(&ui_->devMode);
  // Of the 100 letters 63 are kept, and the last byte of the field is the terminator.
  EXPECT_EQ(FieldAt(608), std::string(63, 'L'));
  EXPECT_EQ(dm[608 + 63], 0);
  EXPECT_EQ(dm[672], 0x55) << "the second name is left alone";
  // With TRUE the name goes into both fields, which is how one overlay covers all pages.
  ASSERT_TRUE(setOverlay1(ui_, u"Letterhead", TRUE));
  EXPECT_EQ(FieldAt(608), "Letterhead");
  EXPECT_EQ(FieldAt(672), "Letterhead");
  // "Letterhead" takes 10 bytes. The other 54 must be cleared, or letters of the longer name would
  // stay in the record.
  for (size_t i = 608 + 10; i < 608 + 64; ++i) EXPECT_EQ(dm[i], 0) << "offset " << i;
  WCHAR name[64];
  getOverlay1(ui_, name);
  EXPECT_EQ(std::u16string(name), u"Letterhead");
  // The tree and the record spell "no overlay" differently: "!none_$!" goes in, "(None)" is
  // stored, and the getter turns it back.
  ASSERT_TRUE(setOverlay2(ui_, u"!none_$!"));
  EXPECT_EQ(FieldAt(672), "(None)");
  getOverlay2(ui_, name);
  EXPECT_EQ(std::u16string(name), u"!none_$!");
  strcpy(ui_->devMode.overlayOther, "(None)");
  getOverlay2(ui_, name);
  EXPECT_EQ(std::u16string(name), u"!none_$!") << "(None) is also no overlay";
  EXPECT_FALSE(setOverlay1(ui_, nullptr, FALSE));
}

TEST_F(OverlayStoreTest, PagesAndPlacement) {
  struct Row {
    const char* name;
    const char* first;
    const char* other;
    DWORD oddEven;
    const char16_t* page;
  };
  // The page choice is worked out from the two names and the flag, in this order: no names, equal
  // names, then the flag. The second row has the flag set and still gives All, so equality of the
  // names comes before the flag.
  const Row rows[] = {{"both none", "(None)", "(None)", 0, u"None"},
                      {"equal", "Form", "Form", 1, u"All"},
                      {"odd and even", "Form", "Back", 1, u"OddEven"},
                      {"first and other", "Form", "Back", 0, u"FirstOther"}};
  for (const Row& row : rows) {
    strcpy(ui_->devMode.overlayFirst, row.first);
    strcpy(ui_->devMode.overlayOther, row.other);
    ui_->devMode.overlayOddEven = row.oddEven;
    WCHAR page[16];
    getOverlayPage(ui_, page);
    EXPECT_EQ(std::u16string(page), row.page) << row.name;
  }
  strcpy(ui_->devMode.overlayFirst, "Form");
  // All is stored by copying the first name over the second, so the former "Back" is gone
  // afterwards.
  ASSERT_TRUE(setOverlayPage(ui_, u"All"));
  EXPECT_EQ(FieldAt(672), "Form");
  EXPECT_EQ(ui_->devMode.overlayOddEven, 0u);
  ASSERT_TRUE(setOverlayPage(ui_, u"OddEven"));
  EXPECT_EQ(ui_->devMode.overlayOddEven, 1u);
  // None overwrites both names, so the former choice cannot be brought back by selecting another
  // page setting.
  ASSERT_TRUE(setOverlayPage(ui_, u"None"));
  EXPECT_EQ(FieldAt(608), "(None)");
  EXPECT_EQ(FieldAt(672), "(None)");
  EXPECT_FALSE(setOverlayPage(ui_, nullptr));

  WCHAR placement[8];
  ASSERT_TRUE(setOverlayPlacement(ui_, u"Over"));
  EXPECT_EQ(Le32(&ui_->devMode, 604), 1u);
  getOverlayPlacement(ui_, placement);
  EXPECT_EQ(std::u16string(placement), u"Over");
  // A word the setter does not know is accepted and stored as 0, which reads back as "Under".
  ASSERT_TRUE(setOverlayPlacement(ui_, u"Beneath"));
  EXPECT_EQ(Le32(&ui_->devMode, 604), 0u);
  getOverlayPlacement(ui_, placement);
  EXPECT_EQ(std::u16string(placement), u"Under");
}

TEST_F(OverlayStoreTest, ThePrintersOverlayListEndsAtTheFirstMissingName) {
  // A printer without the count value has an empty list, and no name is valid.
  EXPECT_EQ(OverlayCount(ui_), 0u);
  EXPECT_FALSE(isValidOverlay(ui_, u"Form"));
  PutList({u"Form", u"Back"});
  EXPECT_EQ(OverlayCount(ui_), 2u);
  EXPECT_TRUE(isValidOverlay(ui_, u"Back"));
  EXPECT_FALSE(isValidOverlay(ui_, u"back")) << "names compare exactly";
  EXPECT_FALSE(isValidOverlay(ui_, nullptr));
  // The count still says 2 and Macro2 is still stored, but the walk stops at the gap and never
  // reaches "Back".
  DeletePrinterDataW(printer_, u"Macro1");
  EXPECT_FALSE(isValidOverlay(ui_, u"Back")) << "the list ends at the missing first name";
}

}  // namespace

namespace {

// The page choice starts at FirstOther, where the two overlays are stored apart. ovlNone carries
// the tree's spelling of "no overlay" and is not one of the printer's entries. NextId numbers the
// nodes an enumeration adds, and WindowHandle exists only below Procedures\Overlays.
const char kOverlayTree[] =
    "DeviceContext\n"
    "  SettingsChanged = l 0\n"
    "Templates\n"
    "  Overlay\n"
    "    resId = s\n"
    "PrinterSpec\n"
    "  Overlays\n"
    "    ovlNone\n"
    "      resId = s !none_$!\n"
    "PrivateDevmode\n"
    "  Overlay = r \\PrivateDevmode\\Overlay\\Options\\FirstOther\n"
    "    Options\n"
    "      None\n"
    "      All\n"
    "      OddEven\n"
    "      FirstOther\n"
    "    NextId = n 1\n"
    "    Overlay1\n"
    "    Overlay2\n"
    "Procedures\n"
    "  Overlays\n"
    "    WindowHandle = l 0\n";

// Adds a tree to the storage fixture, so one test can fill the printer's list, send a request and
// check both the nodes and the record.
class OverlayRequestTest : public OverlayStoreTest {
 protected:
  void SetUp() override {
    OverlayStoreTest::SetUp();
    tree_ = MakeTestTree(kOverlayTree);
    // Stops early if the tree text was not read as meant, since the later tests depend on this
    // node.
    ASSERT_NE(tree_->At("\\PrinterSpec\\Overlays\\ovlNone"), nullptr);
  }
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    return routine(&request);
  }
  // Points a node at another node, as a user's choice would. It changes only the tree, and the
  // record follows when the set request is sent. A target that does not exist fails here instead
  // of storing an empty choice.
  void Choose(const std::string& path, const std::string& target) {
    UITYPEDVALUE value{};
    value.type = UITV_NODE;
    value.value.node = tree_->At(target);
    ASSERT_NE(value.value.node, nullptr) << target;
    tree_->At(path)->SetValue(&value);
  }
  std::unique_ptr<TestTree> tree_;
};

TEST_F(OverlayRequestTest, ThePrintersOverlaysBecomeNodesOnce) {
  PutList({u"Form", u"Back"});
  ASSERT_EQ(Send(do_EnumOverlays, "\\PrinterSpec\\Overlays", UIREQ_ENUMERATE), 0);
  // The repeated request must recognise the overlays by name and leave the list as it is.
  ASSERT_EQ(Send(do_EnumOverlays, "\\PrinterSpec\\Overlays", UIREQ_ENUMERATE), 0);
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Overlays"),
            "Overlays\n  ovlNone\n    resId = s !none_$!\n  1\n    resId = s Form\n  2\n    resId = s Back\n");
  // Two nodes were added from 1 on, so the next number is 3. The second enumeration used none up.
  EXPECT_EQ(tree_->Dump("\\PrivateDevmode\\Overlay\\NextId"), "NextId = n 3\n");
  EXPECT_EQ(Send(do_EnumOverlays, "\\PrinterSpec\\Overlays", UIREQ_GET), E_INVALIDARG);
  // Cursors over child lists are counted, and the routines must release each one they open, also
  // when they refuse a request.
  EXPECT_EQ(tree_->OpenCursors(), 0);
}

TEST_F(OverlayRequestTest, AnUpdateRemovesTheNodesOfDeletedOverlaysButNotOvlNone) {
  PutList({u"Form", u"Back"});
  ASSERT_EQ(Send(do_EnumOverlays, "\\PrinterSpec\\Overlays", UIREQ_ENUMERATE), 0);
  // Lowering the count is enough to delete "Back" from the list: Macro2 is still stored but lies
  // beyond the count.
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(printer_, u"Number of Macros", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The log is emptied so that it holds just the update's own steps.
  tree_->ClearLog();
  EXPECT_EQ(Send(do_UpdateOverlayList, "\\Procedures\\Overlays", UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Overlays"), "Overlays\n  ovlNone\n    resId = s !none_$!\n  1\n    resId = s Form\n");
  std::vector<std::string> log = tree_->Log();
  // Guards the index below, which counts back from the end of the log.
  ASSERT_GE(log.size(), 3u);
  // The changes are enclosed in one begin and end, and the refresh comes after the end, when the
  // list is complete.
  EXPECT_EQ(log.front(), "begin");
  EXPECT_EQ(log[log.size() - 2], "end");
  EXPECT_EQ(log.back(), "refresh");
  EXPECT_EQ(Send(do_DownloadOverlay, "\\Procedures\\Overlays", UIREQ_ACTION), 0);
  EXPECT_EQ(Send(do_DownloadOverlay, "\\PrinterSpec\\Overlays", UIREQ_ACTION), 1) << "no window handle";
  EXPECT_EQ(Send(do_UpdateOverlayList, "\\Procedures\\Overlays", UIREQ_GET), 1);
}

// The two commands reach the toolkit as its download (action 3) and list
// update (action 4) requests.
TEST_F(OverlayRequestTest, DownloadAndUpdateAreTheToolkitsRequests) {
  // The module must be in place before the first command, because the checks read the file that it
  // writes.
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1TE.so", BuiltIn::kOutsideExtra));
  EXPECT_EQ(Send(do_DownloadOverlay, "\\Procedures\\Overlays", UIREQ_ACTION), 0);
  std::string log = ReadStateFile("vjkew1te.txt");
  EXPECT_NE(log.find("VZToolKit\t01000700030000"), std::string::npos) << log;
  // The list update must not be sent along with the download; it is a command of its own.
  EXPECT_EQ(log.find("VZToolKit\t01000700040000"), std::string::npos) << log;
  EXPECT_EQ(Send(do_UpdateOverlayList, "\\Procedures\\Overlays", UIREQ_ACTION), 0);
  // The string is a copy of the file as it was, so it is read again after the second command.
  log = ReadStateFile("vjkew1te.txt");
  EXPECT_NE(log.find("VZToolKit\t01000700040000"), std::string::npos) << log;
}

TEST_F(OverlayRequestTest, TheFirstOverlayOnAllPagesIsStoredTwice) {
  PutList({u"Form", u"Back"});
  ASSERT_EQ(Send(do_EnumOverlays, "\\PrinterSpec\\Overlays", UIREQ_ENUMERATE), 0);
  // The choice lists offer the overlay nodes as options.
  const std::string first = "\\PrivateDevmode\\Overlay\\Overlay1";
  // Node 2 is "Back". With FirstOther selected, only the first field may change.
  Choose(first, "\\PrinterSpec\\Overlays\\2");
  ASSERT_EQ(Send(doOverlay1, first, UIREQ_SET), 0);
  EXPECT_EQ(FieldAt(608), "Back");
  EXPECT_NE(FieldAt(672), "Back");
  // Only the tree is changed here, no page request is sent. The next set of the first overlay
  // looks at this choice and stores the name in both fields.
  Choose("\\PrivateDevmode\\Overlay", "\\PrivateDevmode\\Overlay\\Options\\All");
  Choose(first, "\\PrinterSpec\\Overlays\\1");
  ASSERT_EQ(Send(doOverlay1, first, UIREQ_SET), 0);
  EXPECT_EQ(FieldAt(608), "Form");
  EXPECT_EQ(FieldAt(672), "Form");
  // Choosing ovlNone for the second overlay replaces the copy that All had made.
  Choose("\\PrivateDevmode\\Overlay\\Overlay2", "\\PrinterSpec\\Overlays\\ovlNone");
  ASSERT_EQ(Send(doOverlay2, "\\PrivateDevmode\\Overlay\\Overlay2", UIREQ_SET), 0);
  EXPECT_EQ(FieldAt(672), "(None)");
  // The names are now "Form" and "(None)", and the page request sets the flag that tells odd and
  // even from first and other.
  Choose("\\PrivateDevmode\\Overlay", "\\PrivateDevmode\\Overlay\\Options\\OddEven");
  ASSERT_EQ(Send(doOverlayPage, "\\PrivateDevmode\\Overlay", UIREQ_SET), 0);
  EXPECT_EQ(ui_->devMode.overlayOddEven, 1u);
  EXPECT_EQ(Send(doOverlay1, first, UIREQ_ACTION), E_INVALIDARG);
  EXPECT_EQ(Send(doOverlayPlacement, first, UIREQ_ENUMERATE), E_INVALIDARG);
}

}  // namespace
