// Tests of the routines of PPD features chosen by keyword: features on either
// side, the colour saver, hole punching, print and hold, the finisher output
// bins and the check of loaded settings against the installed options.
#include <string>

#include "psui/core/ppd/ppdkeys.h"
#include "requesttest.h"

namespace {

// Two spaces of indentation make one level. Under an option, ppdId gives the PPD keyword it stands
// for, so the node names may differ from the keywords: Box stands for Mailbox. Bins and Saver name
// their PPD feature in ppdOpenUI, while Jog does without. Bogus carries a keyword that the PPD
// does not have, for the refusal test.
const char kFeatureTree[] =
    "PrivateDevmode\n"
    "  TonerDarkness: option Dark\n"
    "    Options\n"
    "      None\n"
    "        ppdId: string None\n"
    "      Dark\n"
    "        ppdId: string Dark\n"
    "  PrintHold\n"
    "    KeepDuplicates: bool 1\n"
    "  InstallableOptions\n"
    "    FaxCard: option NotInstalled\n"
    "      Options\n"
    "        NotInstalled\n"
    "        Installed\n"
    "    Duplexer: option Installed\n"
    "      Options\n"
    "        NotInstalled\n"
    "        Installed\n"
    "    Finisher: option Installed\n"
    "      Options\n"
    "        NotInstalled\n"
    "        Installed\n"
    "PSDevmode\n"
    "  OutputBinPpdDefs\n"
    "    Plain: string Standard\n"
    "      Finisher: string NotInstalled\n"
    "      Bins: string Single\n"
    "    Stacked: string Stacker\n"
    "      Finisher: string Installed\n"
    "      Duplexer: string Installed\n"
    "      Bins: string Stack\n"
    "    Faxed: string Mailbox\n"
    "      FaxCard: string Installed\n"
    "      Bins: string Box\n"
    "Jog\n"
    "  Default: string Off\n"
    "  Options\n"
    "    Off\n"
    "      ppdId: string None\n"
    "    Sets\n"
    "      ppdId: string Sets\n"
    "    Bogus\n"
    "      ppdId: string NoSuchOption\n"
    "Bins\n"
    "  ppdOpenUI: string OutputBins\n"
    "  Options\n"
    "    Single\n"
    "      ppdId: string Standard\n"
    "    Stack\n"
    "      ppdId: string Stacker\n"
    "    Box\n"
    "      ppdId: string Mailbox\n"
    "Saver\n"
    "  ppdOpenUI: string ColorSaver\n"
    "  Options\n"
    "    Off\n"
    "      ppdId: string Off\n"
    "    On\n"
    "      ppdId: string On\n"
    "    Custom\n"
    "      ppdId: string Custom\n"
    "Punch\n"
    "  Default: string Off\n"
    "  Options\n"
    "    Off\n"
    "      ppdId: string None\n"
    "    Two\n"
    "      ppdId: string True\n"
    "      nHole: short 2\n"
    "    Three\n"
    "      ppdId: string True\n"
    "      nHole: short 3\n"
    "Hold\n"
    "  Options\n"
    "    Off\n"
    "      psId: short 0\n"
    "    Proof\n"
    "      psId: short 64\n";

// Runs the feature routines over the tree above. A test chooses an option in the tree, sends a set
// and checks the option byte, which holds the option's position in the PPD list; a get then has to
// find the tree option again from what was stored.
class FeatureTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    StartEngine(std::string(kBaseTree) + kFeatureTree);
  }
  // Both paths must exist in the tree: At gives null for an unknown one, and a null option clears
  // the choice instead of setting it.
  void Choose(const char16_t* node, const char16_t* option) { At(node)->Value()->SetOption(At(option)); }
  DWORD Word224() const { return ui_->devMode.flags1; }
};

TEST_F(FeatureTest, ADocumentFeatureIsChosenByItsPpdKeyword) {
  // Sets is the second option of Jog in the PPD, after None, hence the stored 1.
  Choose(u"\\Jog", u"\\Jog\\Options\\Sets");
  ASSERT_EQ(Send(1085, UIREQ_SET, u"\\Jog"), 0);
  EXPECT_EQ(DocumentOption("Jog"), 1);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  // The choice is cleared so that the option seen after the get was selected by the handler and is
  // not left over from the set.
  At(u"\\Jog")->Value()->SetOption(nullptr);
  ASSERT_EQ(Send(1085, UIREQ_GET, u"\\Jog"), 0);
  EXPECT_EQ(ValueAt(u"\\Jog"), "option Sets");
  // A keyword the PPD lacks is refused and nothing changes.
  Choose(u"\\Jog", u"\\Jog\\Options\\Bogus");
  EXPECT_EQ(Send(1085, UIREQ_SET, u"\\Jog"), 1);
  EXPECT_EQ(DocumentOption("Jog"), 1);
  EXPECT_EQ(Send(1085, UIREQ_ACTION, u"\\Jog"), E_INVALIDARG);
  EXPECT_EQ(Send(1085, UIREQ_ENUMERATE, u"\\Jog"), E_INVALIDARG);
}

TEST_F(FeatureTest, APrinterFeatureNamedByPpdOpenUiGoesToTheInstallableByte) {
  // The document byte with the same group name is read before the set, to show later that the
  // choice went to the printer's options alone.
  const BYTE document = DocumentOption("OutputBins");
  Choose(u"\\Bins", u"\\Bins\\Options\\Box");
  ASSERT_EQ(Send(3000, UIREQ_SET, u"\\Bins"), 0);
  // Box leads to the keyword Mailbox, third in the PPD list after Standard and Stacker, so index
  // 2.
  EXPECT_EQ(PrinterOption("OutputBins"), 2);
  EXPECT_EQ(DocumentOption("OutputBins"), document);
  ASSERT_EQ(Send(3045, UIREQ_GET, u"\\Bins"), 0);
  EXPECT_EQ(ValueAt(u"\\Bins"), "option Box");
}

TEST_F(FeatureTest, ColourSaverOnMeansNoTonerDarkness) {
  Choose(u"\\Saver", u"\\Saver\\Options\\On");
  ASSERT_EQ(Send(1230, UIREQ_SET, u"\\Saver"), 0);
  EXPECT_EQ(DocumentOption("ColorSaver"), 1);
  // The tree has Dark chosen under TonerDarkness, yet 0 (None) is stored: with the saver on, the
  // tree's darkness is not used.
  EXPECT_EQ(DocumentOption("JCLTonerDarkness"), 0);
  // Another choice copies the darkness chosen in the tree.
  Choose(u"\\Saver", u"\\Saver\\Options\\Custom");
  ASSERT_EQ(Send(1230, UIREQ_SET, u"\\Saver"), 0);
  EXPECT_EQ(DocumentOption("ColorSaver"), 2);
  // Dark comes third in the PPD list, after None and Light, which gives 2.
  EXPECT_EQ(DocumentOption("JCLTonerDarkness"), 2);
}

TEST_F(FeatureTest, HolePunchStoresTheKeywordAndTheHoleCount) {
  // Two and Three both carry the keyword True, so the option byte is 1 for either. Only the hole
  // count, kept in the 32-bit value at byte 1792, tells them apart, and the get needs it to select
  // Three again.
  Choose(u"\\Punch", u"\\Punch\\Options\\Three");
  ASSERT_EQ(Send(1100, UIREQ_SET, u"\\Punch"), 0);
  EXPECT_EQ(DocumentOption("HolePunch"), 1);
  EXPECT_EQ(Le32(Record(), 1792), 3u);
  At(u"\\Punch")->Value()->SetOption(nullptr);
  ASSERT_EQ(Send(1100, UIREQ_GET, u"\\Punch"), 0);
  EXPECT_EQ(ValueAt(u"\\Punch"), "option Three");
  // No holes: the option by its keyword.
  Choose(u"\\Punch", u"\\Punch\\Options\\Off");
  ASSERT_EQ(Send(1100, UIREQ_SET, u"\\Punch"), 0);
  EXPECT_EQ(DocumentOption("HolePunch"), 0);
  // Off has no nHole entry, and the count of 3 from the earlier set must not survive it.
  EXPECT_EQ(Le32(Record(), 1792), 0u);
  ASSERT_EQ(Send(1100, UIREQ_GET, u"\\Punch"), 0);
  EXPECT_EQ(ValueAt(u"\\Punch"), "option Off");
  EXPECT_EQ(Send(1100, UIREQ_ACTION, u"\\Punch"), E_INVALIDARG);
}

TEST_F(FeatureTest, PrintAndHoldWritesTheStoredKeepFlagBack) {
  ui_->devMode.flags1 = 0x10;  // fax output
  Choose(u"\\Hold", u"\\Hold\\Options\\Proof");
  ASSERT_EQ(Send(1600, UIREQ_SET, u"\\Hold"), 0);
  // 64 is the psId of Proof and 0x200 is the keep flag, set because KeepDuplicates is 1 in the
  // tree. The mask also covers the 0x10 stored above, so the equality shows that choosing a hold
  // kind removed the fax output.
  EXPECT_EQ(Word224() & 0x3FF, 64u | 0x200u);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\PrintHold\\KeepDuplicates"), "bool 1");
  At(u"\\Hold")->Value()->SetOption(nullptr);
  ASSERT_EQ(Send(1600, UIREQ_GET, u"\\Hold"), 0);
  EXPECT_EQ(ValueAt(u"\\Hold"), "option Proof");
  // psId 0 clears the hold kind; the keep flag shown is the stored one.
  At(u"\\PrivateDevmode\\PrintHold\\KeepDuplicates")->Value()->SetBool(0);
  Choose(u"\\Hold", u"\\Hold\\Options\\Off");
  ASSERT_EQ(Send(1600, UIREQ_SET, u"\\Hold"), 0);
  // The mask 0x3E0 takes in both the 64 of the hold kind and the 0x200 of the keep flag, so both
  // must be gone.
  EXPECT_EQ(Word224() & 0x3E0, 0u);
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\PrintHold\\KeepDuplicates"), "bool 0");
  EXPECT_EQ(Send(1600, UIREQ_ACTION, u"\\Hold"), E_INVALIDARG);
}

TEST_F(FeatureTest, FinisherBinsFollowTheEntryThatMatchesTheInstalledOptions) {
  // The tree starts with the duplexer and the finisher installed and the fax card not. Plain wants
  // no finisher and Faxed wants a fax card, so only Stacked matches; its keyword Stacker is index
  // 1.
  ASSERT_EQ(Send(3500, UIREQ_SET, u"\\Bins"), 0);
  EXPECT_EQ(PrinterOption("OutputBins"), 1);
  ASSERT_EQ(Send(3600, UIREQ_GET, u"\\Bins"), 0);
  EXPECT_EQ(ValueAt(u"\\Bins"), "option Stack");
  // No entry matches: nothing changes.
  Choose(u"\\PrivateDevmode\\InstallableOptions\\Duplexer",
         u"\\PrivateDevmode\\InstallableOptions\\Duplexer\\Options\\NotInstalled");
  // A value other than the 1 stored before, so that a repeated write of the earlier match would be
  // noticed.
  ui_->printerData.options[FindUiGroup(ui_->ppd, "OutputBins")->classIndex] = 2;
  At(u"\\DeviceContext\\SettingsChanged")->Value()->SetBool(0);
  EXPECT_EQ(Send(3500, UIREQ_SET, u"\\Bins"), 1);
  EXPECT_EQ(PrinterOption("OutputBins"), 2);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
  EXPECT_EQ(Send(3700, UIREQ_ACTION, u"\\Bins"), E_INVALIDARG);
}

TEST_F(FeatureTest, LoadedSettingsAreBroughtInLineWithTheInstalledOptions) {
  ui_->devMode.flags1 = 0x10;
  ui_->devMode.dm.dmDuplex = 2;
  ui_->devMode.docOptions[FindUiGroup(ui_->ppd, "Jog")->classIndex] = 1;
  ui_->devMode.docOptions[FindUiGroup(ui_->ppd, "StapleLocation")->classIndex] = 1;
  // The routine is called directly with a hand-built record. The node is Jog, but the checks reach
  // the fax flags, the duplex setting and the stapling as well.
  UIREQUEST request{9110, UIREQ_ACTION, ui_, At(u"\\Jog")};
  // The duplexer and the finisher are installed: only the fax goes.
  ValidateFeatures(&request);
  EXPECT_EQ(ui_->devMode.flags1 & 0x1F, 0u);
  EXPECT_EQ(ui_->devMode.dm.dmDuplex, 2);
  EXPECT_EQ(DocumentOption("Jog"), 1);
  Choose(u"\\PrivateDevmode\\InstallableOptions\\Duplexer",
         u"\\PrivateDevmode\\InstallableOptions\\Duplexer\\Options\\NotInstalled");
  Choose(u"\\PrivateDevmode\\InstallableOptions\\Finisher",
         u"\\PrivateDevmode\\InstallableOptions\\Finisher\\Options\\NotInstalled");
  ValidateFeatures(&request);
  // 1 is one-sided printing, the value of the Simplex option; the stored 2 needed the duplexer.
  EXPECT_EQ(ui_->devMode.dm.dmDuplex, 1);
  EXPECT_EQ(DocumentOption("Jog"), 0);
  EXPECT_EQ(DocumentOption("StapleLocation"), 0);
  EXPECT_EQ(DocumentOption("HolePunch"), 0);
}

}  // namespace
