// Tests of the merge of a caller's public DEVMODE fields: one table of
// cases over the fixture PPD and a variant without duplex, collate and
// colour, and the checks of the caller's header.
#include <cstring>
#include <functional>

#include "dmtest.h"
#include "psui/core/devmode.h"

namespace {

// Feeds partly filled caller DEVMODEs to the merge and checks the resulting record at fixed byte
// offsets. MergeRows holds the cases, and RunMergeRows runs those meant for the installed PPD,
// starting from a fresh default record for each. PlainPpd derives the second PPD by editing the
// fixture text. The remaining tests cover the size check on the caller's header and the links
// between public fields, option indexes and stored keywords.
struct Field {
  size_t at;
  // Size of the field in bytes: 2 is read as a word, and the rows use 4 for the rest.
  DWORD width;
  DWORD value;
};

struct Row {
  const char* name;
  // Fills a zeroed, full-size DEVMODEW. Its dmSize and dmDriverExtra are overwritten afterwards,
  // so setting them here has no effect.
  std::function<void(DEVMODEW*)> set;
  std::vector<Field> expect;
  // How many bytes the caller hands over. 220 is the whole public DEVMODEW; a smaller value cuts
  // off the fields at its end.
  WORD callerSize = 220;
  bool plainPpd = false;  // the PPD without duplex, collate and colour
};

// Byte offset of dmFields in a DEVMODEW.
constexpr size_t kFields = 72;
constexpr DWORD kFixtureFields = 0x181DF13;
// The fixture's bits without DM_COLOR 0x800, DM_DUPLEX 0x1000, DM_COLLATE 0x8000 and the two ICM
// bits 0x1800000.
constexpr DWORD kPlainFields = 0x14713;

// A value out of range gives the field's fallback, not the nearest limit: scale 5 becomes 100 and
// copies 10000 becomes 1. Expected values that equal the defaults show that the caller's field was
// passed over. The offsets are those of the public DEVMODEW, such as 76 for dmOrientation and 84
// for dmScale.
std::vector<Row> MergeRows() {
  return {
      {"orientation 2 taken", [](DEVMODEW* c) { c->dmFields = DM_ORIENTATION, c->dmOrientation = 2; }, {{76, 2, 2}}},
      {"orientation 3 becomes 1", [](DEVMODEW* c) { c->dmFields = DM_ORIENTATION, c->dmOrientation = 3; }, {{76, 2, 1}}},
      {"field without its bit ignored", [](DEVMODEW* c) { c->dmOrientation = 2; }, {{76, 2, 1}}},
      {"paper size wins over dimensions",
       [](DEVMODEW* c) {
         // All four paper bits are set at once to show the precedence: the paper number is taken,
         // both dimensions stay 0, and DM_FORMNAME is cleared from the result.
         c->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
         c->dmPaperSize = 9, c->dmPaperLength = 2000, c->dmPaperWidth = 1000;
       },
       {{78, 2, 9}, {80, 2, 0}, {82, 2, 0}, {kFields, 4, kFixtureFields & ~DM_FORMNAME}}},
      {"dimensions with both bits",
       [](DEVMODEW* c) { c->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH, c->dmPaperLength = 2000, c->dmPaperWidth = 1000; },
       {{78, 2, 1}, {80, 2, 2000}, {82, 2, 1000}, {kFields, 4, (kFixtureFields & ~(DM_PAPERSIZE | DM_FORMNAME)) | 0xC}}},
      {"dimensions with a zero width keep the paper",
       [](DEVMODEW* c) { c->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH, c->dmPaperLength = 2000; },
       {{78, 2, 1}, {80, 2, 0}, {kFields, 4, kFixtureFields}}},
      {"dimensions with one bit ignored",
       [](DEVMODEW* c) { c->dmFields = DM_PAPERLENGTH, c->dmPaperLength = 2000, c->dmPaperWidth = 1000; },
       {{80, 2, 0}, {82, 2, 0}}},
      {"scale 5 becomes 100", [](DEVMODEW* c) { c->dmFields = DM_SCALE, c->dmScale = 5; }, {{84, 2, 100}}},
      {"scale 400 taken", [](DEVMODEW* c) { c->dmFields = DM_SCALE, c->dmScale = 400; }, {{84, 2, 400}}},
      {"copies 10000 becomes 1", [](DEVMODEW* c) { c->dmFields = DM_COPIES, c->dmCopies = 10000; }, {{86, 2, 1}}},
      {"copies 9999 taken", [](DEVMODEW* c) { c->dmFields = DM_COPIES, c->dmCopies = 9999; }, {{86, 2, 9999}}},
      {"source copied", [](DEVMODEW* c) { c->dmFields = DM_DEFAULTSOURCE, c->dmDefaultSource = 257; }, {{88, 2, 257}}},
      {"resolution offered", [](DEVMODEW* c) { c->dmFields = DM_PRINTQUALITY, c->dmPrintQuality = 1200; }, {{90, 2, 1200}}},
      {"resolution not offered", [](DEVMODEW* c) { c->dmFields = DM_PRINTQUALITY, c->dmPrintQuality = 300; }, {{90, 2, 600}}},
      {"resolution negative", [](DEVMODEW* c) { c->dmFields = DM_PRINTQUALITY, c->dmPrintQuality = -4; }, {{90, 2, 600}}},
      {"colour on a colour PPD", [](DEVMODEW* c) { c->dmFields = DM_COLOR, c->dmColor = 2; }, {{92, 2, 2}}},
      {"colour 3 becomes 1", [](DEVMODEW* c) { c->dmFields = DM_COLOR, c->dmColor = 3; }, {{92, 2, 1}}},
      {"colour on a monochrome PPD", [](DEVMODEW* c) { c->dmFields = DM_COLOR, c->dmColor = 2; }, {{92, 2, 1}}, 220, true},
      {"duplex 3 taken", [](DEVMODEW* c) { c->dmFields = DM_DUPLEX, c->dmDuplex = 3; }, {{94, 2, 3}}},
      {"duplex 4 becomes 1", [](DEVMODEW* c) { c->dmFields = DM_DUPLEX, c->dmDuplex = 4; }, {{94, 2, 1}}},
      {"duplex without duplex", [](DEVMODEW* c) { c->dmFields = DM_DUPLEX, c->dmDuplex = 2; },
       {{94, 2, 1}, {kFields, 4, kPlainFields}}, 220, true},
      {"collate 0 taken", [](DEVMODEW* c) { c->dmFields = DM_COLLATE, c->dmCollate = 0; }, {{100, 2, 0}}},
      {"collate 2 becomes 0", [](DEVMODEW* c) { c->dmFields = DM_COLLATE, c->dmCollate = 2; }, {{100, 2, 0}}},
      {"collate without a collate invocation", [](DEVMODEW* c) { c->dmFields = DM_COLLATE, c->dmCollate = 1; },
       {{100, 2, 0}, {kFields, 4, kPlainFields}}, 220, true},
      {"colour matching copied",
       [](DEVMODEW* c) { c->dmFields = DM_ICMMETHOD | DM_ICMINTENT, c->dmICMMethod = 4, c->dmICMIntent = 3; },
       {{188, 4, 4}, {192, 4, 3}}},
      {"fields past a 188-byte caller not read",
       [](DEVMODEW* c) { c->dmFields = DM_ICMMETHOD | DM_ICMINTENT | DM_SCALE, c->dmICMMethod = 4, c->dmScale = 50; },
       {{188, 4, 1}, {192, 4, 2}, {84, 2, 50}}, 188},
      {"only the ICM method fits 192 bytes",
       [](DEVMODEW* c) { c->dmFields = DM_ICMMETHOD | DM_ICMINTENT, c->dmICMMethod = 4, c->dmICMIntent = 3; },
       {{188, 4, 4}, {192, 4, 2}}, 192},
      {"not merged: name, form, TrueType, y resolution",
       [](DEVMODEW* c) {
         // Every bit is claimed except those the merge handles, so the unhandled fields are
         // offered in full. The record must still keep its own name x, empty form name, TrueType
         // option 3 and y resolution 0.
         c->dmFields = 0xFFFFFFFF & ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_ORIENTATION | DM_SCALE |
                                      DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_COLLATE | DM_DEFAULTSOURCE |
                                      DM_ICMMETHOD | DM_ICMINTENT);
         c->dmDeviceName[0] = u'Z', c->dmFormName[0] = u'Z', c->dmTTOption = 1, c->dmYResolution = 300;
       },
       {{0, 2, 'x'}, {102, 2, 0}, {98, 2, 3}, {96, 2, 0}, {kFields, 4, kFixtureFields}}},
  };
}

// Returns an empty string when a marker is missing, so that a changed fixture stops the test
// instead of running the rows over the wrong PPD.
std::string PlainPpd() {
  std::string text = FixturePpdText();
  size_t colour = text.find("*ColorDevice: True");
  if (colour == std::string::npos) return "";
  // 18 is the length of the text being replaced.
  text.replace(colour, 18, "*ColorDevice: False");
  // The slash ends the keyword, so a longer one that starts the same way does not match.
  for (const char* cut : {"*OpenUI *Duplex/", "*OpenUI *Collate/"}) {
    size_t at = text.find(cut);
    if (at == std::string::npos) return "";
    // Runs to the end of the line holding the next CloseUI, so the whole group goes and no
    // unclosed part remains.
    size_t end = text.find('\n', text.find("*CloseUI", at));
    text.erase(at, end - at + 1);
  }
  return text;
}

class MergeTest : public DmTest {};

// Runs the rows of one PPD kind over the installed printer's PPD.
void RunMergeRows(PPDOBJ* ppd, bool plain) {
  for (const Row& row : MergeRows()) {
    if (row.plainPpd != plain) continue;
    PSDEVMODE dm;
    // The name x is what the row on unmerged fields expects to find at offset 0.
    SetDefaultDevMode(&dm, u"x", ppd, FALSE);
    DEVMODEW whole{};
    row.set(&whole);
    // Set after the row's function has run and before the copy, so the header in the buffer agrees
    // with the buffer's length.
    whole.dmSize = row.callerSize;
    whole.dmDriverExtra = 0;
    // With a 188-byte caller the ICM method at offset 188 lies just outside the buffer, while the
    // scale at 84 is still read. With 192 bytes the method fits and the intent at 192 does not.
    std::vector<BYTE> caller(row.callerSize, 0);  // exactly the bytes the caller gives
    memcpy(caller.data(), &whole, row.callerSize);
    EXPECT_EQ(MergeDEVMODEEx(&dm, reinterpret_cast<DEVMODEW*>(caller.data()), row.callerSize, ppd), 1) << row.name;
    for (const Field& f : row.expect)
      EXPECT_EQ(f.width == 2 ? Le16(&dm, f.at) : Le32(&dm, f.at), f.value) << row.name << " at " << f.at;
  }
}

TEST_F(MergeTest, MergeRulesOnTheFixture) {
  InstallWith("");
  RunMergeRows(ppd_, false);
}

TEST_F(MergeTest, MergeRulesWithoutDuplexCollateAndColour) {
  std::string plain = PlainPpd();
  ASSERT_FALSE(plain.empty());
  InstallWith(plain);
  // Confirms that the colour edit reached the loaded PPD; otherwise the monochrome rows would be
  // checked against a colour device.
  ASSERT_EQ(ppd_->colorDevice, 0u);
  RunMergeRows(ppd_, true);
}

TEST_F(MergeTest, CallerHeaderIsCheckedAgainstTheGivenSize) {
  InstallWith("");
  // A header passes when dmSize is at least 76 and dmSize plus dmDriverExtra fits in the given
  // size. 220 + 1584 = 1804 fits exactly, and one byte less is refused.
  struct HeaderRow {
    const char* name;
    WORD dmSize;
    WORD dmExtra;
    DWORD given;
    BOOL ok;
  } rows[] = {{"whole record", 220, 1584, 1804, TRUE},   {"public only", 220, 0, 220, TRUE},
              {"extra past the end", 220, 1584, 1803, FALSE}, {"size past the end", 220, 0, 200, FALSE},
              {"header only", 76, 0, 76, TRUE},          {"size below the header", 60, 0, 220, FALSE},
              {"given below the header", 76, 0, 75, FALSE}};
  for (const HeaderRow& row : rows) {
    // Never smaller than 76 bytes, because the header fields are written below even in the row
    // that gives 75.
    std::vector<BYTE> bytes(row.given > 76 ? row.given : 76, 0);
    auto* c = reinterpret_cast<DEVMODEW*>(bytes.data());
    c->dmSize = row.dmSize;
    c->dmDriverExtra = row.dmExtra;
    c->dmFields = DM_SCALE;
    EXPECT_EQ(CheckCallerDevMode(c, row.given), row.ok) << row.name;
    // dmScale occupies bytes 84 and 85, so it is written only when dmSize reaches 86. In the
    // 76-byte row the write would land outside the buffer.
    if (row.dmSize >= 86) c->dmScale = 50;
    PSDEVMODE dm;
    SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
    MergeDEVMODEEx(&dm, c, row.given, ppd_);
    // The scale shows whether the merge took anything. Refused headers keep the default 100, and
    // so does the header-only row, whose DM_SCALE bit names a field beyond its dmSize.
    EXPECT_EQ(dm.dm.dmScale, row.ok && row.dmSize >= 86 ? 50 : 100) << row.name;
  }
  EXPECT_FALSE(CheckCallerDevMode(nullptr, 1804));
  PSDEVMODE dm;
  // Having no caller record counts as success with nothing to merge.
  EXPECT_EQ(MergeDEVMODE(&dm, nullptr, ppd_), 1);
  EXPECT_EQ(MergeDEVMODE(nullptr, nullptr, nullptr), 1);
}

TEST_F(MergeTest, FieldsToOptions) {
  InstallWith("");
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
  dm.dm.dmCollate = 0;
  dm.dm.dmDuplex = 3;
  dm.dm.dmPaperSize = 9;
  // The default is option 1, so the 0 expected below is a real fallback to the first slot and not
  // a value left alone.
  dm.dm.dmDefaultSource = 7;  // no option carries it
  dm.flags2 |= PSDM2_WIN_BIN_INDEX;
  // DM_PAPERSIZE is not among the bits passed, yet the paper option is still worked out from
  // dmPaperSize.
  DevModeFieldsToOptions(&dm, DM_COLLATE | DM_DUPLEX | DM_DEFAULTSOURCE, ppd_);
  EXPECT_EQ(dm.docOptions[4], 1);  // Collate False
  EXPECT_EQ(dm.docOptions[3], 2);  // DuplexTumble
  EXPECT_EQ(dm.docOptions[0], 1);  // A4
  EXPECT_EQ(dm.docOptions[1], 0);  // the first InputSlot option
  dm.dm.dmPaperSize = 5;           // no PageSize option of that number
  DevModeFieldsToOptions(&dm, 0, ppd_);
  // 255 marks a paper that no PageSize option stands for, and it is set even when no field bits
  // are passed.
  EXPECT_EQ(dm.docOptions[0], 255);
}

TEST_F(MergeTest, SelectingADocumentOptionSetsItsPublicField) {
  InstallWith("");
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
  // The two numbers are the group and the option within it. The printer data may be null here
  // because the group belongs to the document.
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, nullptr, 1, 2, nullptr);  // InputSlot Manual
  EXPECT_EQ(dm.docOptions[1], 2);
  EXPECT_EQ(dm.dm.dmDefaultSource, 257);
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, nullptr, 1, 0, nullptr);
  EXPECT_EQ(dm.dm.dmDefaultSource, 15);
  // A keyword takes precedence over the index: 0 is passed, but DuplexNoTumble selects option 1,
  // whose public value is 2.
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, nullptr, 3, 0, "DuplexNoTumble");
  EXPECT_EQ(dm.docOptions[3], 1);
  EXPECT_EQ(dm.dm.dmDuplex, 2);
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, nullptr, 5, 1, nullptr);  // 600dpi2: an enhanced variant
  EXPECT_EQ(dm.dm.dmPrintQuality, 600);
  // 600dpi2 has the same dmPrintQuality as 600dpi, so this flag is what tells the two apart in the
  // public part of the choice.
  EXPECT_NE(dm.flags1 & PSDM1_RES_VARIANT, 0u);
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, nullptr, 4, 0, "Nonexistent");
  EXPECT_EQ(dm.docOptions[4], 0);
  PRINTERDATA pd{};
  // Groups 0 to 7 are the fixture's document groups and printer options follow, so group 9 lands
  // in options[1] of the printer data.
  SetOptFeatCurrentSetting(printer_, ppd_, &dm, &pd, 9, 1, nullptr);  // Option1 True
  EXPECT_EQ(pd.options[1], 1);
}

TEST_F(MergeTest, StoredKeywordsSelectOptions) {
  InstallWith("");
  // The writer stores ANSI strings through the ANSI call.
  ASSERT_EQ(SetPrinterDataA(printer_, "MediaType", REG_SZ, reinterpret_cast<const BYTE*>("Labels"), 7), 0u);
  ASSERT_EQ(SetPrinterDataA(printer_, "Option1", REG_SZ, reinterpret_cast<const BYTE*>("True"), 5), 0u);
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
  // Runs after the defaults are set, because the stored keywords replace single choices in a
  // complete record.
  ReadFeatSettings(printer_, ppd_, &dm);
  EXPECT_EQ(dm.docOptions[6], 1);
  PRINTERDATA pd{};
  ReadOptSettings(printer_, ppd_, &pd);
  EXPECT_EQ(pd.options[1], 1);
}

}  // namespace
