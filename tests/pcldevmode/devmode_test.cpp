// Tests of the PCLDEVMODE record: the model defaults of each model of the
// data set against values worked out from the model records and tables, the
// check value, the validity test and the resolution lookup.
#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "tests/support/modeltest.h"

namespace {

// Hand-worked defaults of one model, each row written with the fields named.
struct DefaultsRow {
  // Passed to DefaultsOf, and expected back in both modelName and driverNameA, so the text must
  // match the model record exactly.
  const char* name;
  // The dmFields mask. 0x04007703 sets orientation, paper size, copies, source, print quality,
  // duplex, y resolution, TrueType option and dither type. 0x0400F703 adds collate (0x8000), and
  // 0x0580FF03 further adds colour (0x800), ICM method (0x800000) and ICM intent (0x1000000). A
  // merge refuses a field whose bit is missing here, so a wrong bit also shows up in the merge
  // tests.
  DWORD fields;
  SHORT color, collate, ttOption, source;
  DWORD icmMethod, icmIntent;
  // Resolutions from the highest down, with the unused slots at zero. The order matters because
  // the quality codes high, medium and low pick by position in this list.
  WORD resolutions[5];
  BYTE graphicsMode;
  WORD graphicsDefault, graphicsSecond;
  BYTE darkness, smoothing, economy, noRotate;
  BYTE autoSelectSource;
  BYTE duplexUnit, flash;
  WORD memory, sources, bins;
  // Tray ids by slot. media and attrs use the same slot numbers, so the three arrays have to be
  // edited together; an empty slot is zero in all three.
  SHORT trays[4];
  BYTE media[4], attrs[4];
  BYTE colorCorrection;
  BYTE secondWatermarkOption;
};

// Fixes the locale for the tests, because the default paper depends on it.
class DevmodeTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // 0x0409 is US English, which makes Letter (1) the default paper. A failed assertion in SetUp
    // makes the framework skip the test body, so no test runs under another locale.
    ASSERT_TRUE(PlatSetLocale(0x0409));
  }
};

TEST_F(DevmodeTest, DefaultsOfEveryModel) {
  const DefaultsRow rows[] = {
      {.name = "Torvane TL 1200",
       .fields = 0x04007703, .color = 1, .collate = 0, .ttOption = 2, .source = 7, .icmMethod = 0, .icmIntent = 0,
       .resolutions = {600, 300, 0, 0, 0},
       .graphicsMode = 0, .graphicsDefault = 0, .graphicsSecond = 0,
       .darkness = 3, .smoothing = 1, .economy = 0, .noRotate = 0, .autoSelectSource = 0, .duplexUnit = 0, .flash = 0,
       .memory = 4, .sources = 0xA1, .bins = 0x1,
       .trays = {1, 4, 0, 0}, .media = {0, 2, 0, 0}, .attrs = {1, 7, 0, 0},
       .colorCorrection = 0, .secondWatermarkOption = 0},
      {.name = "Torvane TL 2400 XL",
       .fields = 0x0400F703, .color = 1, .collate = 1, .ttOption = 2, .source = 7, .icmMethod = 0, .icmIntent = 0,
       .resolutions = {1200, 600, 300, 0, 0},
       .graphicsMode = 2, .graphicsDefault = 2, .graphicsSecond = 2,
       .darkness = 3, .smoothing = 1, .economy = 0, .noRotate = 1, .autoSelectSource = 0, .duplexUnit = 1, .flash = 1,
       .memory = 16, .sources = 0xE1, .bins = 0x1,
       .trays = {1, -2, -5, 4}, .media = {0, 0, 3, 2}, .attrs = {1, 1, 0x10, 7},
       .colorCorrection = 0, .secondWatermarkOption = 0},
      {.name = "Torvane TC 3500",
       .fields = 0x0580FF03, .color = 2, .collate = 1, .ttOption = 2, .source = 1, .icmMethod = 1, .icmIntent = 2,
       .resolutions = {1200, 600, 0, 0, 0},
       .graphicsMode = 5, .graphicsDefault = 5, .graphicsSecond = 2,
       .darkness = 2, .smoothing = 0, .economy = 0, .noRotate = 1, .autoSelectSource = 1, .duplexUnit = 3, .flash = 0,
       .memory = 64, .sources = 0xA1, .bins = 0x1,
       .trays = {1, -2, 4, 0}, .media = {0, 0, 2, 0}, .attrs = {1, 1, 7, 0},
       .colorCorrection = 4, .secondWatermarkOption = 1},
      {.name = "Torvane TL 1800 J",
       .fields = 0x04007703, .color = 1, .collate = 0, .ttOption = 2, .source = 7, .icmMethod = 0, .icmIntent = 0,
       .resolutions = {600, 400, 300, 0, 0},
       .graphicsMode = 0, .graphicsDefault = 0, .graphicsSecond = 0,
       .darkness = 3, .smoothing = 1, .economy = 0, .noRotate = 1, .autoSelectSource = 0, .duplexUnit = 0, .flash = 0,
       .memory = 8, .sources = 0xA1, .bins = 0x1,
       .trays = {1, 4, 0, 0}, .media = {0, 2, 0, 0}, .attrs = {1, 7, 0, 0},
       .colorCorrection = 0, .secondWatermarkOption = 0},
      {.name = "Torvane TL 1600 CS",
       .fields = 0x04007703, .color = 1, .collate = 0, .ttOption = 1, .source = 7, .icmMethod = 0, .icmIntent = 0,
       .resolutions = {600, 300, 0, 0, 0},
       .graphicsMode = 1, .graphicsDefault = 1, .graphicsSecond = 1,
       .darkness = 3, .smoothing = 1, .economy = 1, .noRotate = 1, .autoSelectSource = 0, .duplexUnit = 0, .flash = 0,
       .memory = 8, .sources = 0xA5, .bins = 0x1,
       .trays = {1, 4, 0, 0}, .media = {0, 2, 0, 0}, .attrs = {1, 7, 0, 0},
       .colorCorrection = 0, .secondWatermarkOption = 0},
  };
  for (const DefaultsRow& row : rows) {
    // A fresh record for each row, so nothing carries over from the model before.
    const PCLDEVMODE dm = DefaultsOf(module_, row.name);
    const DEVMODEW& pub = dm.dmPublic;
    EXPECT_EQ(pub.dmSpecVersion, 0x0401) << row.name;
    EXPECT_EQ(pub.dmDriverVersion, 0x1400) << row.name;
    EXPECT_EQ(pub.dmSize, 220) << row.name;
    // 220 + 1036 = 1256 bytes for the whole record, which is also where the third signature ends
    // (offset 1252 plus 4 in ValidityTest).
    EXPECT_EQ(pub.dmDriverExtra, 1036) << row.name;
    EXPECT_EQ(pub.dmFields, row.fields) << row.name;
    EXPECT_EQ(pub.dmOrientation, 1) << row.name;
    EXPECT_EQ(pub.dmPaperSize, 1) << row.name;
    EXPECT_EQ(pub.dmCopies, 1) << row.name;
    EXPECT_EQ(pub.dmDefaultSource, row.source) << row.name;
    // 600 dpi holds for models that also list 1200, so the default is not simply the first entry
    // of the resolution list.
    EXPECT_EQ(pub.dmPrintQuality, 600) << row.name;
    EXPECT_EQ(pub.dmYResolution, 600) << row.name;
    EXPECT_EQ(pub.dmColor, row.color) << row.name;
    EXPECT_EQ(pub.dmDuplex, 1) << row.name;
    EXPECT_EQ(pub.dmTTOption, row.ttOption) << row.name;
    EXPECT_EQ(pub.dmCollate, row.collate) << row.name;
    EXPECT_EQ(pub.dmICMMethod, row.icmMethod) << row.name;
    EXPECT_EQ(pub.dmICMIntent, row.icmIntent) << row.name;
    // Set to 1 although no row has the media type bit (0x02000000) in its dmFields, so the value
    // and the bit have to be checked apart.
    EXPECT_EQ(pub.dmMediaType, 1u) << row.name;
    EXPECT_EQ(pub.dmDitherType, 3u) << row.name;
    EXPECT_EQ(pub.dmScale, 0) << row.name;
    EXPECT_EQ(dm.signature, 0xBC97A4E2) << row.name;
    EXPECT_EQ(dm.signature2, 0xBC97A4E2) << row.name;
    EXPECT_EQ(dm.signature3, 0xBC97A4E2) << row.name;
    EXPECT_EQ(dm.privateMarker, 566) << row.name;
    // The two names agree here because the driver name is a known model;
    // UnknownDriverUsesTheFirstModel shows them differing.
    EXPECT_STREQ(dm.modelName, row.name) << row.name;
    EXPECT_STREQ(dm.driverNameA, row.name) << row.name;
    // Compares the zero slots too, so a stale resolution after the end of a short list fails the
    // test.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dm.resolutions[i], row.resolutions[i]) << row.name << " " << i;
    EXPECT_EQ(dm.defaultResolution, 600) << row.name;
    EXPECT_EQ(dm.resolutionVariant, 0) << row.name;
    EXPECT_EQ(dm.graphicsMode, row.graphicsMode) << row.name;
    EXPECT_EQ(dm.graphicsModeDefault, row.graphicsDefault) << row.name;
    EXPECT_EQ(dm.graphicsModeSecond, row.graphicsSecond) << row.name;
    EXPECT_EQ(dm.printDarkness, row.darkness) << row.name;
    EXPECT_EQ(dm.smoothing, row.smoothing) << row.name;
    EXPECT_EQ(dm.economyMono, row.economy) << row.name;
    EXPECT_EQ(dm.noRotate180, row.noRotate) << row.name;
    EXPECT_EQ(dm.autoSelectSource, row.autoSelectSource) << row.name;
    EXPECT_EQ(dm.duplexUnit, row.duplexUnit) << row.name;
    EXPECT_EQ(dm.flashMemory, row.flash) << row.name;
    EXPECT_EQ(dm.installedMemory, row.memory) << row.name;
    EXPECT_EQ(dm.installedSources, row.sources) << row.name;
    EXPECT_EQ(dm.installedBins, row.bins) << row.name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(dm.trayIds[i], row.trays[i]) << row.name << " slot " << i;
      EXPECT_EQ(dm.trayMedia[i], row.media[i]) << row.name << " slot " << i;
      EXPECT_EQ(dm.trayMediaAttr[i], row.attrs[i]) << row.name << " slot " << i;
    }
    EXPECT_EQ(dm.colorCorrection, row.colorCorrection) << row.name;
    EXPECT_EQ(dm.watermarkOptions[1], row.secondWatermarkOption) << row.name;
    // The fixed defaults, the same for every model here.
    EXPECT_EQ(dm.useSubstTable, 1) << row.name;
    EXPECT_EQ(dm.listPrinterFonts, 1) << row.name;
    EXPECT_EQ(dm.spoolMode, 2) << row.name;
    EXPECT_EQ(dm.nupBorders, 1) << row.name;
    EXPECT_EQ(dm.statusWindow, 0) << row.name;
    EXPECT_EQ(dm.colorPlane1Adjust[2], 10) << row.name;
    EXPECT_EQ(dm.colorPlane2Adjust[2], 10) << row.name;
    EXPECT_EQ(dm.colorPlane3Adjust[2], 10) << row.name;
    // The mask as the defaults build it. MakePclEnvironment narrows it further:
    // FirstUseStoresTheDefaults expects 0x1 for a record that has been through it.
    EXPECT_EQ(dm.charSetMask1, 0x80000001u) << row.name;
    EXPECT_EQ(dm.printQuality, 1) << row.name;
    EXPECT_EQ(dm.installedOptionDcd26, 1) << row.name;
    EXPECT_EQ(dm.sheetsPerBundle, 16) << row.name;
    EXPECT_EQ(dm.outputBinCode, 1) << row.name;
    // Kind 4 with profileId[0] at 1 is the identity the defaults carry. The merge tests rely on
    // it: it survives a merge that changes no setting and is cleared by one that does.
    EXPECT_EQ(dm.profileKind, 4u) << row.name;
    EXPECT_EQ(dm.profileId[0], 1u) << row.name;
    EXPECT_EQ(dm.printerCollation, 1) << row.name;
    EXPECT_EQ(dm.grayCorrection, 1) << row.name;
    EXPECT_EQ(dm.dbcsFontOption, 0) << row.name;
    // The range starts after dmDeviceName (32 characters of 2 bytes, so 64 bytes) and ends at 64 +
    // 156 = 220, the end of the public part. The device name and the private fields are therefore
    // left out.
    EXPECT_EQ(dm.checkValue, CalcDevmodeCRC(reinterpret_cast<const BYTE*>(&dm) + 64, 156)) << row.name;
    EXPECT_TRUE(IsValidPclDevmode(&dm.dmPublic)) << row.name;
  }
}

TEST_F(DevmodeTest, DefaultsFollowTheLocaleAndTheOemName) {
  // German locale, set before the record is built because the paper is chosen during the build:
  // the result is A4 (9) instead of Letter (1).
  ASSERT_TRUE(PlatSetLocale(0x0407));
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 9);
  std::strncpy(dm.driverNameA, "Torvane TL 1200", sizeof dm.driverNameA - 1);
  // Rebuilds the same record in place, now with a name as the last argument. The table test
  // expects statusWindow 0 for this model under the US locale without such a name; here it must
  // become 1.
  SetDefaultPclDevMode(module_, &dm, 0, 0, nullptr, u"VOSK TL 1200");
  EXPECT_EQ(dm.statusWindow, 1);
}

// An unknown name is no failure: the model data come from the first model, while driverNameA keeps
// the name that was asked for.
TEST_F(DevmodeTest, UnknownDriverUsesTheFirstModel) {
  const PCLDEVMODE dm = DefaultsOf(module_, "No Such Printer");
  EXPECT_STREQ(dm.modelName, "Torvane TL 1200");
  EXPECT_STREQ(dm.driverNameA, "No Such Printer");
}

// The expected values fit a table-driven CRC of polynomial 0x1021 that starts at 0 and computes
// table[crc >> 8] ^ (crc << 8) ^ byte. For "abc" the register goes 0x0061, 0x6162, then
// table[0x61] ^ 0x6263 = 0x7C87 ^ 0x6263 = 0x1EE4. A variant that mixes the byte into the high end
// gives other values and would reject check values already stored.
TEST(DevmodeCrc, KnownVectors) {
  const BYTE abc[] = {0x61, 0x62, 0x63};
  EXPECT_EQ(CalcDevmodeCRC(abc, 3), 0x1EE4);
  // No bytes leave the start value, 0.
  EXPECT_EQ(CalcDevmodeCRC(abc, 0), 0);
  const BYTE one[] = {0x01};
  EXPECT_EQ(CalcDevmodeCRC(one, 1), 0x0001);  // shifted in at the low end
  const BYTE two[] = {0x01, 0x00};
  EXPECT_EQ(CalcDevmodeCRC(two, 2), 0x0100);
  const BYTE three[] = {0x01, 0x00, 0x00};
  EXPECT_EQ(CalcDevmodeCRC(three, 3), 0x1021);  // table[1] once the byte leaves the top
}

TEST_F(DevmodeTest, CheckValueCoversThePublicFieldsOnly) {
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 2400 XL");
  const WORD fresh = dm.checkValue;
  // A second build must give the same check value, so no leftover memory may reach the covered
  // bytes.
  EXPECT_EQ(DefaultsOf(module_, "Torvane TL 2400 XL").checkValue, fresh);
  EXPECT_TRUE(IsDevmodeCrcValid(&dm.dmPublic));
  // The device name lies before offset 64 and holdType after offset 220, so both changes fall
  // outside the covered range.
  dm.dmPublic.dmDeviceName[0] = u'X';
  dm.holdType = 3;
  EXPECT_EQ(PclDevmodeCRC(&dm), fresh);
  // dmCopies is at offset 86, inside the range. PclDevmodeCRC returns the new value without
  // storing it, so checkValue is now out of date and the validity check below fails.
  dm.dmPublic.dmCopies = 2;
  EXPECT_NE(PclDevmodeCRC(&dm), fresh);
  EXPECT_FALSE(IsDevmodeCrcValid(&dm.dmPublic));
}

TEST_F(DevmodeTest, ValidityTest) {
  struct Row {
    const char* name;
    // Byte offset from the start of the record. The rows depend on the exact layout, so moving a
    // field means changing them as well.
    size_t offset;
    // Bytes of value to write; 0 leaves the record as built.
    int width;
    DWORD value;
    bool valid;
  };
  // Each invalid row breaks one field of a record that is otherwise valid, so a failure points to
  // one test. The driver version and the check value may differ without making a record invalid; a
  // wrong check value is reported by IsDevmodeCrcValid instead.
  const Row rows[] = {
      {"as built", 0, 0, 0, true},
      {"dmSpecVersion", 64, 2, 0x0400, false},
      {"driver version not tested", 66, 2, 0x1234, true},
      {"public size", 68, 2, 212, false},
      {"private size", 70, 2, 1035, false},
      {"first signature", 220, 4, 0, false},
      {"marker", 304, 2, 565, false},
      {"second signature", 424, 4, 1, false},
      {"third signature", 1252, 4, 0xBC97A4E3, false},
      {"check value not tested", 1224, 2, 0x5555, true},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
    BYTE* bytes = reinterpret_cast<BYTE*>(&dm);
    // Copies the low bytes of value, which come first on the little-endian platforms this runs on:
    // 212 with width 2 writes D4 00.
    if (row.width >= 2) std::memcpy(bytes + row.offset, &row.value, row.width);
    // Comparing with FALSE turns the BOOL into a bool, so any nonzero result counts as valid.
    EXPECT_EQ(IsValidPclDevmode(&dm.dmPublic) != FALSE, row.valid) << row.name;
    EXPECT_EQ(IsValidPclDevmodeBytes(bytes, sizeof dm) != FALSE, row.valid) << row.name;
  }
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  // The record itself is valid here, so the missing byte alone must make the test fail.
  EXPECT_FALSE(IsValidPclDevmodeBytes(reinterpret_cast<BYTE*>(&dm), sizeof dm - 1));
  EXPECT_FALSE(IsValidPclDevmode(nullptr));
}

TEST_F(DevmodeTest, ResolutionOfQualityCodes) {
  struct Row {
    const char* name;
    const char* model;
    // Positive values are dpi. The negative ones are the Windows codes: -4 high, -3 medium, -2
    // low, -1 draft.
    int quality;
    int dpi;
  };
  // With {1200, 600, 300}, high, medium and low take slots 0, 1 and 2. Draft would be a fourth
  // entry, which is empty, so it falls back to 300; with {600, 300} it gives 300 as well. 450 is
  // returned although the model does not list it: checking a dpi against the list is left to the
  // merge.
  const Row rows[] = {
      {"positive as it is", "Torvane TL 1200", 450, 450},
      {"zero is the record's", "Torvane TL 1200", 0, 600},
      {"high", "Torvane TL 2400 XL", -4, 1200},
      {"medium", "Torvane TL 2400 XL", -3, 600},
      {"low", "Torvane TL 2400 XL", -2, 300},
      {"draft falls back to low", "Torvane TL 2400 XL", -1, 300},
      {"draft of two resolutions is the lower", "Torvane TL 1200", -1, 300},
      {"other negative as high", "Torvane TL 1200", -7, 600},
  };
  for (const Row& row : rows) {
    const PCLDEVMODE dm = DefaultsOf(module_, row.model);
    EXPECT_EQ(GetDevmodeResolution(&dm, row.quality), row.dpi) << row.name;
  }
}

TEST(DevmodeVersion, ByPublicSize) {
  DEVMODEW dm{};
  // Disagrees with the sizes 212 and 220 on purpose, to show that a known size decides the
  // version.
  dm.dmSpecVersion = 0x0320;
  dm.dmSize = 212;
  EXPECT_EQ(CheckDevmodeVersion(&dm), 0x0400);
  dm.dmSize = 220;
  EXPECT_EQ(CheckDevmodeVersion(&dm), 0x0401);
  // A size that names neither version, so the record's own dmSpecVersion is returned.
  dm.dmSize = 188;
  EXPECT_EQ(CheckDevmodeVersion(&dm), 0x0320);
  EXPECT_EQ(CheckDevmodeVersion(nullptr), 0);
}

}  // namespace
