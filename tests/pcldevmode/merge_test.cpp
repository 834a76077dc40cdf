// Tests of MergePclDevMode: one table of the merge rules, each row a change
// to the caller's DEVMODE (public-only or a whole PCLDEVMODE) and the value
// the merged record must hold, worked out from the rules and the model data.
#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "tests/support/modeltest.h"

namespace {

// One merge rule. Most rows alter a single setting of a copy of the model defaults, so the values
// expected for untouched fields are those of the defaults table in devmode_test.cpp.
struct MergeRow {
  const char* name;
  const char* model;
  // Decides which half of the rules a row can reach: a public-only input has its private bytes
  // spoiled before the change is made, so private settings must not come from it.
  bool whole;  // the input is a whole PCLDEVMODE (else 220 public bytes only)
  // Runs on the finished input, after the private bytes have been overwritten. A lambda without
  // captures converts to a plain function pointer, so a row cannot depend on outside state.
  void (*change)(PCLDEVMODE& in);
  // Gets the merged record and the unchanged base, for rules that say a field stays as the base
  // has it.
  bool (*expect)(const PCLDEVMODE& out, const PCLDEVMODE& base);
};

// Default source 7, resolutions 1200, 600 and 300, collate on, and no colour bit in dmFields. That
// last point is why the row asking for colour keeps monochrome.
constexpr const char* kXl = "Torvane TL 2400 XL";
// Its TrueType default is 1 where the other two models have 2, so a refused request for 2 shows as
// 1.
constexpr const char* kCs = "Torvane TL 1600 CS";
// The model with the colour and ICM bits in its dmFields, which the rows on colour and ICM intent
// need.
constexpr const char* kTc = "Torvane TC 3500";

// Three outcomes recur. A valid value is taken; an invalid one leaves the base value, so copies of
// 0 or 10000 give 1; and a custom size out of range is moved to the nearest limit. Print quality
// differs: a code such as -1 is first resolved to a dpi, here 300, and 0 or an unlisted dpi gives
// the default of 600. A field needs its bit in both the input and the base before it is taken at
// all. A new row belongs beside the rule it tests, with a value on the edge of the range where
// there is one.
const MergeRow kRows[] = {
    {"landscape taken", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmOrientation = 2; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmOrientation == 2; }},
    {"orientation 3 ignored", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmOrientation = 3; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmOrientation == 1; }},
    {"field bit missing in the input", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmOrientation = 2, in.dmPublic.dmFields &= ~DM_ORIENTATION; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmOrientation == 1; }},
    {"copies 9999 taken", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmCopies = 9999; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmCopies == 9999; }},
    {"copies 0 kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmCopies = 0; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmCopies == 1; }},
    {"copies 10000 kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmCopies = 10000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmCopies == 1; }},
    {"paper without a capability bit kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 200; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperSize == 1; }},
    {"user paper that is not stored kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 515; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperSize == 1; }},
    // 3 x 5 to 11.7 x 18 inches: 762 to 2972 and 1270 to 4572 tenths of a millimetre.
    {"custom size within the limits", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 2000, in.dmPublic.dmPaperLength = 3000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) {
       // The base dmFields has neither size bit and the change sets none, so paper 257 alone makes
       // the merge read both sizes. The bits seen here are set by the merge itself, which tells
       // later readers of the record that the sizes count.
       return o.dmPublic.dmPaperSize == 257 && o.dmPublic.dmPaperWidth == 2000 && o.dmPublic.dmPaperLength == 3000 &&
              (o.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH);
     }},
    {"custom width at the maximum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 2972, in.dmPublic.dmPaperLength = 1270; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperWidth == 2972 && o.dmPublic.dmPaperLength == 1270; }},
    {"custom width just above the maximum: brought to the maximum, bit set", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 2973, in.dmPublic.dmPaperLength = 3000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) {
       // 11.7 inches are 2971.8 tenths of a millimetre, rounded to 2972, so 2973 is the first
       // width over the limit. The length of 3000 stays as given, which shows that the two sides
       // are limited separately.
       return o.dmPublic.dmPaperWidth == 2972 && o.dmPublic.dmPaperLength == 3000 &&
              (o.dmPublic.dmFields & DM_PAPERWIDTH) != 0;
     }},
    {"custom width below the minimum: brought to the minimum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 761, in.dmPublic.dmPaperLength = 3000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperWidth == 762 && o.dmPublic.dmPaperLength == 3000; }},
    {"custom length just above the maximum: brought to the maximum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 2000, in.dmPublic.dmPaperLength = 4573; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) {
       // 18 inches are exactly 4572 tenths of a millimetre, so 4573 is one too many. The width of
       // 2000 stays as given.
       return o.dmPublic.dmPaperWidth == 2000 && o.dmPublic.dmPaperLength == 4572 &&
              (o.dmPublic.dmFields & DM_PAPERLENGTH) != 0;
     }},
    {"custom length far above the maximum: brought to the maximum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 32000, in.dmPublic.dmPaperLength = 30000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperWidth == 2972 && o.dmPublic.dmPaperLength == 4572; }},
    {"custom length below the minimum: brought to the minimum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = 2000, in.dmPublic.dmPaperLength = 1; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperWidth == 2000 && o.dmPublic.dmPaperLength == 1270; }},
    {"custom size of a negative width: brought to the minimum", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperSize = 257, in.dmPublic.dmPaperWidth = -5, in.dmPublic.dmPaperLength = 3000; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPaperWidth == 762; }},
    {"another paper clears the custom size", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmPaperWidth = 2000, in.dmPublic.dmFields |= DM_PAPERWIDTH; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) {
       // The input keeps paper 1 but carries a width of 2000 with its bit set. Custom sizes go
       // with paper 257, so the merge must drop both the value and the bits; otherwise the record
       // would name a standard paper and a different size at once.
       return o.dmPublic.dmPaperWidth == 0 && (o.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == 0;
     }},
    {"installed source taken", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmDefaultSource = 4; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmDefaultSource == 4; }},
    {"source not installed kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmDefaultSource = 2; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmDefaultSource == 7; }},
    {"quality 0 gives the default", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPrintQuality = 0; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPrintQuality == 600; }},
    {"a dpi the model lacks gives the default", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPrintQuality = 450; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPrintQuality == 600; }},
    {"listed dpi taken with y", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPrintQuality = 1200; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPrintQuality == 1200 && o.dmPublic.dmYResolution == 1200; }},
    {"draft resolved", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmPrintQuality = -1; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmPrintQuality == 300; }},
    {"variant kept at its resolution", kXl, true,
     [](PCLDEVMODE& in) { in.resolutionVariant = 1, in.dmPublic.dmPrintQuality = 600; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.resolutionVariant == 1; }},
    {"variant cleared at another resolution", kXl, true,
     [](PCLDEVMODE& in) { in.resolutionVariant = 1, in.dmPublic.dmPrintQuality = 1200; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.resolutionVariant == 0; }},
    {"duplex taken", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmDuplex = 2; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmDuplex == 2; }},
    {"duplex out of range kept", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmDuplex = 7; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmDuplex == 1; }},
    {"TrueType substitution allowed by bit 0", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmTTOption = 4; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmTTOption == 4; }},
    {"TrueType download refused by bit 1", kCs, false, [](PCLDEVMODE& in) { in.dmPublic.dmTTOption = 2; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmTTOption == 1; }},
    {"TrueType 3 refused", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmTTOption = 3; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmTTOption == 2; }},
    {"dither 4 refused", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmDitherType = 4; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmDitherType == 3; }},
    {"colour not in the base's fields", kXl, false,
     [](PCLDEVMODE& in) { in.dmPublic.dmColor = 2, in.dmPublic.dmFields |= DM_COLOR; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmColor == 1; }},
    {"colour model takes monochrome", kTc, false, [](PCLDEVMODE& in) { in.dmPublic.dmColor = 1; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmColor == 1; }},
    {"ICM intent 4 refused", kTc, false, [](PCLDEVMODE& in) { in.dmPublic.dmICMIntent = 4; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmICMIntent == 2; }},
    {"collate of a public-only input follows the printer", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmCollate = 0; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmCollate == 0; }},
    {"collate refused without printer collation", kXl, true,
     [](PCLDEVMODE& in) { in.dmPublic.dmCollate = 0, in.printerCollation = 0; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.dmPublic.dmCollate == 1; }},
    {"public-only input keeps every private field", kXl, false, [](PCLDEVMODE& in) { in.holdType = 3; },
     [](const PCLDEVMODE& o, const PCLDEVMODE& b) {
       // The input holds 0x5A in its private bytes and 3 in holdType, so a single byte taken from
       // it breaks the comparison. The range runs from the end of the public part to offset 1100
       // and so stops short of the check value at 1224, which belongs to the merged public fields.
       return o.holdType == 0 && std::memcmp(reinterpret_cast<const BYTE*>(&o) + 220, reinterpret_cast<const BYTE*>(&b) + 220,
                                             1100 - 220) == 0;
     }},
    {"private fields of a whole input", kXl, true,
     [](PCLDEVMODE& in) { in.holdType = 3, in.reverseOrder = 1, in.duplexUnit = 0, in.colorSaver = 1; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.holdType == 3 && o.reverseOrder == 1 && o.duplexUnit == 0 && o.colorSaver == 1; }},
    {"fields not merged stay the base's", kXl, true,
     [](PCLDEVMODE& in) { in.modelRecord.printRate = 99, in.resolutions[0] = 100, std::strcpy(in.driverNameA, "X"); },
     [](const PCLDEVMODE& o, const PCLDEVMODE& b) {
       // These values describe the model and its driver, not choices of the user. The merge
       // therefore keeps the base's print rate of 40, top resolution of 1200 and driver name, even
       // when a whole input says otherwise.
       return o.modelRecord.printRate == 40 && o.resolutions[0] == 1200 && std::strcmp(o.driverNameA, b.driverNameA) == 0;
     }},
    {"texts terminated within their field", kXl, true,
     [](PCLDEVMODE& in) { std::memset(in.overlayName1, 'A', sizeof in.overlayName1); },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.overlayName1[62] == 'A' && o.overlayName1[63] == '\0'; }},
    {"an index out of range keeps the base's", kXl, true,
     [](PCLDEVMODE& in) { in.pagesPerSheetIndex = 8, in.graphicsMode = 9, in.sheetsPerBundle = 0, in.spoolMode = 3; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.pagesPerSheetIndex == 0 && o.graphicsMode == 2 && o.sheetsPerBundle == 16 && o.spoolMode == 2; }},
    {"per-program graphics mode kept", kXl, true, [](PCLDEVMODE& in) { in.graphicsMode = 6, in.pagesPerSheetIndex = 7; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.graphicsMode == 6 && o.pagesPerSheetIndex == 7; }},
    {"base identity while the settings are the base's", kXl, false, [](PCLDEVMODE&) {},
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.profileKind == 4 && o.profileId[0] == 1; }},
    {"identity cleared by a change", kXl, false, [](PCLDEVMODE& in) { in.dmPublic.dmCopies = 2; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.profileKind == 0 && o.profileId[0] == 0; }},
    {"input identity with a valid check", kXl, true,
     [](PCLDEVMODE& in) { in.holdType = 1, in.profileKind = 3, in.profileId[1] = 7, in.checkValue = PclDevmodeCRC(&in); },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.profileKind == 3 && o.profileId[0] == 1 && o.profileId[1] == 7; }},
    {"input identity refused by its check", kXl, true,
     [](PCLDEVMODE& in) { in.holdType = 1, in.profileKind = 3, in.profileId[1] = 7, in.checkValue ^= 1; },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.profileKind == 0; }},
    {"input without an id lends nothing", kXl, true,
     [](PCLDEVMODE& in) { in.profileKind = 3, std::memset(in.profileId, 0, sizeof in.profileId), in.checkValue = PclDevmodeCRC(&in); },
     [](const PCLDEVMODE& o, const PCLDEVMODE&) { return o.profileKind == 4 && o.profileId[0] == 1; }},
};

// Uses the US locale as well, since rows that expect a refused paper to leave Letter (1) depend on
// the default paper.
class MergeTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_TRUE(PlatSetLocale(0x0409));
  }
};

TEST_F(MergeTest, Rules) {
  for (const MergeRow& row : kRows) {
    // Built anew for each row, so a change made for one rule cannot reach the next.
    const PCLDEVMODE base = DefaultsOf(module_, row.model);
    // Starting from a copy means the input agrees with the base except where the row alters it.
    PCLDEVMODE in = base;
    if (!row.whole) {
      // Overwrites everything after the 220 public bytes, signatures included, so the input no
      // longer looks like a PCLDEVMODE and a private field read by mistake turns up as 0x5A.
      std::memset(reinterpret_cast<BYTE*>(&in) + 220, 0x5A, sizeof in - 220);
      // Says that no private data follow the public part, as in a DEVMODE from a program that
      // knows only the standard fields.
      in.dmPublic.dmDriverExtra = 0;
    }
    // Has to come after the fill above, or the holdType that the public-only row writes would be
    // overwritten and that row would test less.
    row.change(in);
    PCLDEVMODE out;
    // A pattern instead of zeros: a field the merge forgets to write then reads as 0xEE, where a
    // zero might match the expected value by chance.
    std::memset(&out, 0xEE, sizeof out);
    // IsDevmodeCrcValid is the check that decides whether the identity of the input may be used.
    // With it, the row with a correct check value keeps kind 3, and the one with a flipped bit
    // ends with kind 0.
    EXPECT_EQ(MergePclDevMode(&out, &in.dmPublic, IsDevmodeCrcValid, &base, AcceptAnyDevmode, "Tvr", nullptr), 1)
        << row.name;
    EXPECT_TRUE(row.expect(out, base)) << row.name;
    // Holds for each row whatever the input was: the result must have correct sizes, signatures
    // and marker, even when those of the input were overwritten.
    EXPECT_TRUE(IsValidPclDevmode(&out.dmPublic)) << row.name;
  }
}

// An older caller may pass a shorter DEVMODE, so dmSize limits which fields can be read, whatever
// dmFields claims.
TEST_F(MergeTest, ReadsNoPublicFieldBeyondTheInputsSize) {
  const PCLDEVMODE base = DefaultsOf(module_, kXl);
  // 88 bytes: dmCopies (86) lies inside, dmDefaultSource (88) does not.
  std::vector<BYTE> bytes(88);
  // Keeps the field bits of the base, so the source and print quality bits are set although those
  // fields lie beyond the 88 bytes. The size alone must stop the merge from reading them.
  DEVMODEW full = base.dmPublic;
  full.dmSize = 88;
  full.dmDriverExtra = 0;
  full.dmCopies = 5;
  // Copies only the first 88 bytes. The vector has exactly that length, so a memory checker
  // reports a read past the end.
  std::memcpy(bytes.data(), &full, bytes.size());
  PCLDEVMODE out;
  MergePclDevMode(&out, reinterpret_cast<const DEVMODEW*>(bytes.data()), IsDevmodeCrcValid, &base, AcceptAnyDevmode,
                  "Tvr", nullptr);
  // The last field that fits, at bytes 86 and 87, is still merged, so a short input is not refused
  // as a whole.
  EXPECT_EQ(out.dmPublic.dmCopies, 5);
  // Default source starts at byte 88 and print quality at 90; both come from the base.
  EXPECT_EQ(out.dmPublic.dmDefaultSource, 7);
  EXPECT_EQ(out.dmPublic.dmPrintQuality, 600);
}

// The comparison decides whether two records hold the same settings. It leaves out values such as
// the scale, the resolved spool choice, the account number and the profile identity, so a
// difference there does not count as a change.
TEST_F(MergeTest, SettingsComparison) {
  const PCLDEVMODE a = DefaultsOf(module_, kXl);
  struct Row {
    const char* name;
    void (*change)(PCLDEVMODE& b);
    bool equal;
  };
  // Every row starts from an equal pair and alters one field, so the result depends on that field
  // alone. A setting added to the comparison needs a row with false here, and one left out on
  // purpose a row with true.
  const Row rows[] = {
      {"same", [](PCLDEVMODE&) {}, true},
      {"copies", [](PCLDEVMODE& b) { b.dmPublic.dmCopies = 3; }, false},
      {"scale not compared", [](PCLDEVMODE& b) { b.dmPublic.dmScale = 50; }, true},
      
      {"hold pin differs", [](PCLDEVMODE& b) { std::strcpy(b.holdPin, "1234"); }, false},
      {"tray table", [](PCLDEVMODE& b) { b.trayMediaAttr[10] = 1; }, false},
      {"spool choice resolved not compared", [](PCLDEVMODE& b) { b.spoolModeResolved = 1; }, true},
      {"installed option of item 74 compared", [](PCLDEVMODE& b) { b.installedOptionDcd74 = 1; }, false},
      {"poster sub 6", [](PCLDEVMODE& b) { b.posterSub6 = 9; }, false},
      {"colour saver", [](PCLDEVMODE& b) { b.colorSaver = 1; }, false},
      {"account number not compared", [](PCLDEVMODE& b) { std::strcpy(b.accountNumber, "77"); }, true},
      {"profile identity not compared", [](PCLDEVMODE& b) { b.profileKind = 9; }, true},
  };
  for (const Row& row : rows) {
    // A new copy per row; otherwise the first difference would stay and make the later rows
    // unequal.
    PCLDEVMODE b = a;
    row.change(b);
    EXPECT_EQ(AreDevmodeSettingsEqual(&a, &b) != FALSE, row.equal) << row.name;
  }
  // Both copies come from the same record, so the job name is the one difference and the test
  // shows that its case is ignored.
  PCLDEVMODE upper = a, lower = a;
  std::strcpy(upper.holdJobName, "REPORT");
  std::strcpy(lower.holdJobName, "report");
  EXPECT_TRUE(AreDevmodeSettingsEqual(&upper, &lower));
}

}  // namespace
