// Tests of the PSDEVMODE defaults, byte by byte against values worked out
// from the fixture PPD, and of the record's small helpers.
#include <cstring>

#include "dmtest.h"
#include "psui/core/devmode.h"

namespace {

// The expected bytes of a record, written field by field.
struct Expected {
  // Starts as all zeros, so a byte that no later line sets is expected to be 0 in the driver's
  // record as well.
  std::vector<BYTE> bytes = std::vector<BYTE>(PSDEVMODE_SIZE, 0);
  // Takes a DWORD and keeps the low 16 bits, which lets callers pass plain numbers without a cast.
  void W16(size_t at, DWORD v) { Put16Le(bytes.data() + at, static_cast<WORD>(v)); }
  void W32(size_t at, DWORD v) { Put32Le(bytes.data() + at, v); }
  void Wide(size_t at, const char* s) {
    // The terminator is not written; it is there because the bytes start as zeros. Ansi relies on
    // the same thing.
    for (size_t i = 0; s[i] != 0; i++) W16(at + 2 * i, BYTE(s[i]));
  }
  void Ansi(size_t at, const char* s) { memcpy(&bytes[at], s, strlen(s)); }
};

// The defaults of the fixture: colour, duplex, collate, level 3, Minus90
// landscape, TBCP, default 600dpi; document groups PageSize, InputSlot,
// ManualFeed, Duplex, Collate, Resolution, MediaType, JCLEconomode.
Expected FixtureDefaults(bool a4, bool metric, WORD crc) {
  Expected e;
  e.Wide(0, "Tvr PS Props");
  e.W16(64, 0x0401);
  e.W16(66, 0x0100);
  // The public part of 220 bytes and the private part of 1584 make up the 1804-byte record.
  e.W16(68, 220);
  e.W16(70, 1584);
  // The PPD-independent bits are joined by colour and the two ICM bits (0x1800800), duplex
  // (0x1000) and collate (0x8000), which gives 0x181DF13.
  e.W32(72, 0x14713 | 0x1800800 | 0x1000 | 0x8000);
  e.W16(76, 1);                // portrait
  e.W16(78, a4 ? 9 : 1);       // A4 or Letter
  e.W16(84, 100);              // scale
  e.W16(86, 1);                // copies
  e.W16(88, 15);               // DMBIN_FORMSOURCE
  e.W16(90, 600);              // *DefaultResolution: 600dpi
  e.W16(92, 2);                // colour device
  e.W16(94, 1);                // simplex
  e.W16(98, 3);                // DMTT_SUBDEV
  e.W16(100, 1);               // collate
  e.W32(188, 1);               // DMICMMETHOD_NONE
  e.W32(192, 2);               // DMICM_CONTRAST
  // The private part begins with this signature and the record's last four bytes at 1800 repeat
  // it, so a record with a wrong layout can be told at both ends.
  e.W32(220, 43);
  e.W32(224, 0x40010800 | 0x2000 | 0x400 | 0x40000);
  e.W32(232, 2);               // Type 1
  e.W16(236, 2);               // prompt
  e.W16(318, 24);              // COLORADJUSTMENT
  // The COLORADJUSTMENT starts at 318 with its own size of 24. These are the red, green and blue
  // gammas and, at 332, the reference white; the reference black at 330 stays 0.
  e.W16(324, 10000), e.W16(326, 10000), e.W16(328, 10000), e.W16(332, 10000);
  // Halftone: 600dpi has its own 85 lpi at 45 degrees; 600dpi2 and 1200dpi
  // take the global 106 lpi at 37.5 degrees (integer part 37).
  e.W16(342, 600), e.W16(344, 600), e.W16(346, 85), e.W16(348, 45);
  e.W16(350, 600), e.W16(352, 600), e.W16(354, 106), e.W16(356, 37);
  e.W16(358, 1200), e.W16(360, 1200), e.W16(362, 106), e.W16(364, 37);
  e.bytes[411] = 1;            // page borders
  e.Wide(420, "(None)");
  e.Wide(500, "(None)");
  e.Ansi(608, "(None)");
  e.Ansi(672, "(None)");
  e.W32(1004, 1);
  e.W16(1008, 2);              // DMICMMETHOD_SYSTEM
  e.W16(1010, crc);
  e.W16(1012, 8);
  // The number of document groups, which is also how many option bytes are set from offset 1220
  // on.
  e.W32(1016, 0x3C0001);
  // Byte i is the chosen option of group i. InputSlot is at option 1 here while the public source
  // is 15, so the two do not mirror each other in a default record.
  const BYTE options[8] = {BYTE(a4 ? 1 : 0), 1, 1, 0, 0, 0, 0, 1};  // A4/Letter, Tray2, False, None, True, 600dpi, Plain, False
  memcpy(&e.bytes[1220], options, sizeof(options));
  e.W32(1712, metric ? 1 : 0);
  e.W32(1784, 1);              // gray correction
  e.W32(1800, 43);
  return e;
}

class DevModeTest : public DmTest {};

TEST_F(DevModeTest, DefaultsMatchTheHandWorkedBytes) {
  InstallWith("");
  struct Row {
    const char* name;
    LCID locale;
    BOOL a4;
  } rows[] = {{"Letter in the USA", 0x0409, FALSE}, {"A4 in Germany", 0x0407, TRUE}, {"A4 flag in the USA", 0x0409, TRUE}};
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetLocale(row.locale)) << row.name;
    PSDEVMODE dm;
    // The filler makes a byte that SetDefaultDevMode leaves unwritten show up as 0xCC where a set
    // value or 0 is expected.
    memset(&dm, 0xCC, sizeof(dm));
    ASSERT_EQ(SetDefaultDevMode(&dm, u"Tvr PS Props", ppd_, row.a4), 1) << row.name;
    // Paper and units vary separately: the A4 flag picks the paper and the locale picks the units.
    // The third row therefore expects A4 with the metric field at 0.
    Expected e = FixtureDefaults(row.a4, row.locale != 0x0409, 0xE19D);
    const BYTE* got = reinterpret_cast<const BYTE*>(&dm);
    for (size_t i = 0; i < PSDEVMODE_SIZE; i++)
      ASSERT_EQ(got[i], e.bytes[i]) << row.name << ": byte " << i;
    // The record was made under another name than x and still passes, so the check does not
    // compare names.
    EXPECT_TRUE(IsLatestPSDEVMODE(&dm, u"x", ppd_)) << row.name;
  }
}

TEST_F(DevModeTest, TheDeviceNameIsCutToThirtyOneUnits) {
  InstallWith("");
  PSDEVMODE dm;
  std::u16string longName(40, u'n');
  SetDefaultDevMode(&dm, longName.c_str(), ppd_, FALSE);
  // The field holds 32 units, and the last one is kept for the terminator.
  EXPECT_EQ(WideAt(&dm, 0, 32), std::string(31, 'n'));
  EXPECT_EQ(SetDefaultDevMode(nullptr, u"x", ppd_, FALSE), 0);
  EXPECT_EQ(SetDefaultDevMode(&dm, u"x", nullptr, FALSE), 0);
}

TEST_F(DevModeTest, IsLatestChecksVersionSizesSignaturesAndCrc) {
  InstallWith("");
  // Each row spoils one field of an otherwise good record, so a failed check can be traced to that
  // field.
  struct Row {
    const char* name;
    size_t at;
    DWORD width;
    DWORD value;
  } rows[] = {{"driver version", 66, 2, 0x0101}, {"dmSize", 68, 2, 212},      {"dmDriverExtra", 70, 2, 112},
              {"first signature", 220, 4, 44},   {"last signature", 1800, 4, 0}, {"PPD CRC", 1010, 2, 0x1234}};
  for (const Row& row : rows) {
    PSDEVMODE dm;
    SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
    // Copies the low bytes of the DWORD, which puts a 2-byte value in place correctly on a
    // little-endian machine.
    memcpy(reinterpret_cast<BYTE*>(&dm) + row.at, &row.value, row.width);
    EXPECT_FALSE(IsLatestPSDEVMODE(&dm, u"x", ppd_)) << row.name;
  }
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
  EXPECT_FALSE(IsLatestPSDEVMODE(&dm, nullptr, ppd_));
  EXPECT_FALSE(IsLatestPSDEVMODE(&dm, u"x", nullptr));
}

TEST_F(DevModeTest, HalftoneLookupFallsBackTo60And45) {
  InstallWith("");
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, u"x", ppd_, FALSE);
  // Two entries match 600 dpi, and the first one, 85 at 45, is used rather than the 106 at 37 of
  // 600dpi2.
  EXPECT_EQ(GetCurrentFreq(&dm), 85);
  EXPECT_EQ(GetCurrentAng(&dm), 45);
  // The fixture has no 300 dpi entry, so the lookup gives the fixed 60 and 45.
  dm.dm.dmPrintQuality = 300;
  EXPECT_EQ(GetCurrentFreq(&dm), 60);
  EXPECT_EQ(GetCurrentAng(&dm), 45);
  dm.dm.dmPrintQuality = 600;
  // The setters find their entries through dmPrintQuality, so it has to be back at 600 before they
  // are called.
  SetCurrentFreq(&dm, 120);
  SetCurrentAng(&dm, 15);
  EXPECT_EQ(Le16(&dm, 346), 120u);
  EXPECT_EQ(Le16(&dm, 354), 120u);  // both 600 dpi entries
  EXPECT_EQ(Le16(&dm, 356), 15u);
  EXPECT_EQ(Le16(&dm, 362), 106u);  // 1200 dpi untouched
}

TEST(DevModeHelpers, PickDefaultHTPatSize) {
  // The lower of the two resolutions decides: 899 by 900 gives 7, while 900 by 900 gives 9. The
  // smaller flag goes one step of 2 down, so 179 by 300 gives 1 instead of the 3 that low
  // resolutions get.
  struct Row {
    DWORD x, y;
    BOOL smaller;
    DWORD size;
  } rows[] = {{600, 1200, 0, 7}, {179, 300, 1, 1}, {2400, 2400, 0, 15}, {1800, 2400, 0, 13}, {1200, 1200, 1, 9},
              {900, 900, 0, 9},  {899, 900, 0, 7}, {180, 180, 0, 5},    {400, 399, 0, 5},    {0, 0, 0, 3}};
  for (const Row& row : rows)
    EXPECT_EQ(PickDefaultHTPatSize(row.x, row.y, row.smaller), row.size) << row.x << "x" << row.y << " " << row.smaller;
}

TEST(DevModeHelpers, Crc32) {
  // This is the standard CRC-32 without the final inversion: the usual result for abc is
  // 0x352441C2, and its complement is 0xCADBBE3D. Empty input therefore returns the start value,
  // all ones.
  EXPECT_EQ(CalcCRC32(reinterpret_cast<const BYTE*>("abc"), 3), 0xCADBBE3Du);
  EXPECT_EQ(CalcCRC32(nullptr, 0), 0xFFFFFFFFu);
  DEVMODEW a{};
  a.dmSize = 220;
  DEVMODEW b = a;
  b.dmFields = DM_COLLATE;
  EXPECT_EQ(Filter_CalcCRC32(&a), Filter_CalcCRC32(&b));  // DM_COLLATE counts as set
  EXPECT_EQ(a.dmFields, 0u);                              // and the record is not changed
  b.dmCopies = 2;
  EXPECT_NE(Filter_CalcCRC32(&a), Filter_CalcCRC32(&b));
  // A dmSize too small to hold a public record gives 0 instead of a checksum.
  a.dmSize = 10;
  EXPECT_EQ(Filter_CalcCRC32(&a), 0u);
}

TEST(DevModeHelpers, ValidateColorAdj) {
  COLORADJUSTMENT good{};
  DefaultColorAdj(&good);
  // A bad field is reset by itself, but a wrong size or unknown flags reset the whole record.
  // Those two rows also set the contrast to 5, so the comparison with the default shows that it
  // was reset too.
  struct Row {
    const char* name;
    void (*change)(COLORADJUSTMENT*);
    BOOL result;
  } rows[] = {
      {"default passes", [](COLORADJUSTMENT*) {}, 1},
      {"edges pass", [](COLORADJUSTMENT* a) { a->caIlluminantIndex = 8, a->caRedGamma = 1344, a->caBlueGamma = 65000,
                                              a->caReferenceBlack = 4000, a->caReferenceWhite = 6000, a->caContrast = -100,
                                              a->caRedGreenTint = 100, a->caFlags = 3; }, 1},
      {"size", [](COLORADJUSTMENT* a) { a->caSize = 22, a->caContrast = 5; }, 0},
      {"flags", [](COLORADJUSTMENT* a) { a->caFlags = 4, a->caContrast = 5; }, 0},
      {"illuminant", [](COLORADJUSTMENT* a) { a->caIlluminantIndex = 9; }, 0},
      {"gamma low", [](COLORADJUSTMENT* a) { a->caGreenGamma = 1343; }, 0},
      {"black", [](COLORADJUSTMENT* a) { a->caReferenceBlack = 4001; }, 0},
      {"white", [](COLORADJUSTMENT* a) { a->caReferenceWhite = 5999; }, 0},
      {"brightness", [](COLORADJUSTMENT* a) { a->caBrightness = -101; }, 0},
  };
  for (const Row& row : rows) {
    COLORADJUSTMENT a = good;
    row.change(&a);
    // Taken after the change and before the call, so that a passing record can be shown to come
    // out byte for byte the same.
    COLORADJUSTMENT before = a;
    EXPECT_EQ(ValidateColorAdj(&a), row.result) << row.name;
    // A record that passes is unchanged; otherwise the bad field (or all) is reset.
    EXPECT_EQ(memcmp(&a, row.result == 1 ? &before : &good, sizeof(a)), 0) << row.name;
  }
}

}  // namespace
