// Tests of the user forms as custom paper nodes (sizes in the engine's
// units, envelopes by their name), the custom-name requests and the web
// address request with its answer.
#include <gtest/gtest.h>

#include "psui/request/fonts_forms.h"
#include "psui/request/routines2.h"
#include "req2test.h"
#include "uitree.h"

namespace {

// MasterUnits sets the scale for xPhy and yPhy. A new form node gets its children from CustomPaper
// or CustomEnv, depending on which list it joins. Under MediaTypes, ppdId is the keyword a custom
// name is stored by, and the Default below Name is what that name is compared with.
const char kFormTree[] =
    "DeviceContext\n"
    "  MasterUnits = l 1200\n"
    "Templates\n"
    "  CustomPaper\n"
    "    resId = s\n"
    "    xPhy = l 0\n"
    "    yPhy = l 0\n"
    "  CustomEnv\n"
    "    resId = s\n"
    "    xPhy = l 0\n"
    "    yPhy = l 0\n"
    "PrinterSpec\n"
    "  Paper\n"
    "    UserPapers\n"
    "    UserEnvelopes\n"
    "  MediaTypes\n"
    "    Plain\n"
    "      ppdId = s Plain\n"
    "      Name = s Plain paper\n"
    "        Default = s Plain paper\n"
    "  Web\n"
    "    Address = s\n";

// Calls the request routines directly, without the handler's dispatch, on a tree built fresh for
// each test. The fixture owns the tree and each request only borrows it.
class FormRequestTest : public Req2Test {
 protected:
  void SetUp() override {
    Req2Test::SetUp();
    tree_ = MakeTestTree(kFormTree);
  }
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    return routine(&request);
  }
  // Sizes are in thousandths of a millimetre, and the printable area is the whole sheet. The
  // ASSERT ends just this helper when the form cannot be added, so the test itself goes on and
  // fails at its comparisons.
  void AddUserForm(const char16_t* name, LONG width, LONG height) {
    FORM_INFO_1W form{};
    form.Flags = FORM_USER;
    form.pName = const_cast<LPWSTR>(name);
    form.Size = {width, height};
    form.ImageableArea = {0, 0, width, height};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  std::unique_ptr<TestTree> tree_;
};

TEST_F(FormRequestTest, UserFormsTheDeviceAcceptsBecomePapersOrEnvelopes) {
  AddUserForm(u"Report 200x250", 200000, 250000);
  AddUserForm(u"My Env 110", 110000, 220000);
  // "Envoy" begins with "Env" but is not that word, so this form has to land among the papers.
  AddUserForm(u"Envoy 200", 200000, 250000);
  // A sheet of 50 by 50 mm is not accepted and must appear in neither list.
  AddUserForm(u"Tiny", 50000, 50000);
  ASSERT_EQ(Send(do_EnumUserForms, "\\PrinterSpec\\Paper", UIREQ_ENUMERATE), 0);
  // The second enumeration must find the existing nodes and add no duplicates.
  ASSERT_EQ(Send(do_EnumUserForms, "\\PrinterSpec\\Paper", UIREQ_ENUMERATE), 0);
  // 200 mm at 1200 units per inch: 200000 x 1200 / 25400 = 9448.8, rounded.
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Paper\\UserPapers"),
            "UserPapers\n"
            "  Report 200x250 = n 1\n    resId = s Report 200x250\n    xPhy = l 9449\n    yPhy = l 11811\n"
            "  Envoy 200 = n 1\n    resId = s Envoy 200\n    xPhy = l 9449\n    yPhy = l 11811\n");
  // The same scale rounds both sides to the nearest unit: 110000 x 1200 / 25400 = 5196.9 gives
  // 5197, and 220000 gives 10393.7, so 10394.
  EXPECT_EQ(tree_->Dump("\\PrinterSpec\\Paper\\UserEnvelopes"),
            "UserEnvelopes\n  My Env 110 = n 1\n    resId = s My Env 110\n    xPhy = l 5197\n    yPhy = l 10394\n");
  EXPECT_EQ(Send(do_EnumUserForms, "\\PrinterSpec\\Paper", UIREQ_GET), E_INVALIDARG);
}

TEST_F(FormRequestTest, ACustomNameIsStoredAndDeletedWhenItIsTheDefault) {
  const std::string name = "\\PrinterSpec\\MediaTypes\\Plain\\Name";
  // With nothing stored yet, a read leaves the name equal to its default.
  ASSERT_EQ(Send(do_CustomPaperTypeName, name, UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(name), "Name = s Plain paper\n  Default = s Plain paper\n");
  tree_->At(name)->Value()->SetString(u"Office paper");
  ASSERT_EQ(Send(do_CustomPaperTypeName, name, UIREQ_SET), 0);
  // The value name is built from the ppdId keyword of the media type, not from the displayed name.
  EXPECT_EQ(PrinterValue(u"UserMediaName_Plain"), SzBytes(u"Office paper"));
  // Blanking the node first proves that the next read brings the name from the printer data. The
  // Default child must stay as it was.
  tree_->At(name)->Value()->SetString(u"");
  ASSERT_EQ(Send(do_CustomPaperTypeName, name, UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(name), "Name = s Office paper\n  Default = s Plain paper\n");
  // Typing the default name again is how a user undoes a custom one.
  tree_->At(name)->Value()->SetString(u"Plain paper");
  ASSERT_EQ(Send(do_CustomPaperTypeName, name, UIREQ_SET), 0);
  EXPECT_TRUE(PrinterValue(u"UserMediaName_Plain").empty()) << "the default name deletes the stored one";
  EXPECT_EQ(Send(do_CustomBinName, name, UIREQ_ACTION), E_INVALIDARG);
  EXPECT_EQ(Send(do_CustomBinName, "\\PrinterSpec\\MediaTypes", UIREQ_SET), 1) << "no keyword";
}

TEST_F(FormRequestTest, TheWebAddressIsStoredAndTheSetStillAnswersInvalidArg) {
  const std::string address = "\\PrinterSpec\\Web\\Address";
  tree_->At(address)->Value()->SetString(u"http://printer.example/");
  // The return value does not tell whether the address was stored, so the stored bytes are checked
  // on their own.
  EXPECT_EQ(Send(do_WebIP, address, UIREQ_SET), E_INVALIDARG);
  EXPECT_EQ(UserValue(u"WebIP"), SzBytes(u"http://printer.example/"));
  // An empty node makes sure the read fills it from the stored value.
  tree_->At(address)->Value()->SetString(u"");
  EXPECT_EQ(Send(do_WebIP, address, UIREQ_GET), 0);
  EXPECT_EQ(tree_->Dump(address), "Address = s http://printer.example/\n");
  EXPECT_EQ(Send(do_WebIP, address, UIREQ_ACTION), E_INVALIDARG);
}

}  // namespace
