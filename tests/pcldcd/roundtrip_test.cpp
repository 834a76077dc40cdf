// For every model: a PCLDEVMODE whose table fields all differ from the
// defaults, made a block with CreateDCDFromDevmode and applied to fresh
// defaults with DCDBlockToDevmode, gives back every field the table
// carries; the few documented exceptions are rows of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "pclui/model/dcd/drvcfg.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

using RoundTripTest = DcdTest;

// One field of the table: where it lies, how wide it is, the value it gets,
// and what comes back on `model` (by default the value itself).
struct FieldRow {
  const char* name;
  size_t offset;
  // Counts bytes, except that -1 marks one byte read back with its sign. Two-byte fields are read
  // as signed and plain one-byte fields as unsigned, so `value` must be written the way Read
  // returns it, as with -2 for dmPrintQuality.
  int width;
  LONG value;
  // Gets the untouched defaults and the value really stored, after any replacement by
  // `alternative`. Null means the stored value itself must come back.
  std::function<LONG(const PCLDEVMODE& fresh, LONG value)> expected = nullptr;
  // The value used where `value` is the model's default (a value of the
  // same map): by default the value with its lowest bit flipped.
  LONG alternative = kFlipLowBit;
  // A marker and not a value to store: the test compares `alternative` with it, so no row can ask
  // for this number as its real alternative.
  static constexpr LONG kFlipLowBit = LONG(0x80000000);
};

// Assembles the field from its bytes, lowest first, and extends the sign according to `width`. It
// must stay the inverse of Put, since the test compares what one wrote with what the other reads.
LONG Read(const PCLDEVMODE& dm, const FieldRow& row) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&dm) + row.offset;
  // The top byte is shifted as a DWORD because a byte of 0x80 or more, promoted to int, would not
  // fit after a shift by 24.
  if (row.width == 4) return static_cast<LONG>(p[0] | p[1] << 8 | p[2] << 16 | DWORD(p[3]) << 24);
  if (row.width == 2) return static_cast<SHORT>(p[0] | p[1] << 8);
  if (row.width == -1) return static_cast<signed char>(p[0]);
  return p[0];
}

// Stores just the bytes of this field, lowest first, so neighbouring fields keep their values.
// Width -1 writes one byte; -2 at width 2 becomes FE FF, which Read turns back into -2.
void Put(PCLDEVMODE* dm, const FieldRow& row) {
  BYTE* p = reinterpret_cast<BYTE*>(dm) + row.offset;
  for (int i = 0; i < (row.width < 0 ? 1 : row.width); ++i) p[i] = static_cast<BYTE>(row.value >> (8 * i));
}

// Decides which of the two economy rows must survive the trip: when true, economyColor comes back
// and economyMono keeps its default, otherwise the reverse. The darkness table 3 is enough by
// itself, whatever the two colorCaps bits say.
bool IsColorEconomy(const PCLDEVMODE& dm) {
  return ((dm.modelRecord.colorCaps & 0x8) != 0 && (dm.modelRecord.colorCaps & 0x800) == 0) ||
         dm.modelRecord.darknessTable == 3;
}

#define AT(field) offsetof(PCLDEVMODE, field)

// Returns a new list at each call, because the test overwrites `value` in rows that meet a
// default; a list shared between models would carry one model's replacements into the next.
std::vector<FieldRow> Rows() {
  // Makes an `expected` function for fields that do not travel: it ignores the stored value and
  // reads the same field from the defaults. Offset and width are captured by copy because the
  // function outlives this call's arguments.
  auto defaultValue = [](size_t offset, int width) {
    return [offset, width](const PCLDEVMODE& fresh, LONG) { return Read(fresh, {"", offset, width, 0}); };
  };
  // A value needs to differ from the default only where possible, as the test replaces it on a
  // clash. dmTTOption and dmColor name 1 as their alternative, since flipping the low bit of their
  // 2 would give 3.
  return {
      {"dmOrientation", AT(dmPublic.dmOrientation), 2, 2},
      {"noRotate180", AT(noRotate180), 1, 1},
      {"mirror", AT(mirror), 1, 1},
      {"dmPaperSize", AT(dmPublic.dmPaperSize), 2, 9},
      {"alternatePaper", AT(alternatePaper), 2, 5},
      {"dmCopies", AT(dmPublic.dmCopies), 2, 7},
      {"dmDefaultSource", AT(dmPublic.dmDefaultSource), 2, 4},
      {"autoSelectSource", AT(autoSelectSource), 1, 1},
      {"dmPrintQuality", AT(dmPublic.dmPrintQuality), 2, -2},
      {"resolutionVariant", AT(resolutionVariant), 1, 4},
      {"dmDuplex", AT(dmPublic.dmDuplex), 2, 3},
      {"manualDuplexInstructions", AT(manualDuplexInstructions), 1, 1},
      {"manualDuplex", AT(manualDuplex), 1, 1},
      {"pagesPerSheetIndex", AT(pagesPerSheetIndex), 1, 5},
      {"nupOrder", AT(nupOrder), 1, 1},
      {"nupBorders", AT(nupBorders), 1, 1},
      {"dmTTOption", AT(dmPublic.dmTTOption), 2, 2, nullptr, 1},
      {"useSubstTable", AT(useSubstTable), 1, 0},
      {"listPrinterFonts", AT(listPrinterFonts), 1, 0},
      {"dbcsFontOption", AT(dbcsFontOption), 1, 1},
      {"dmCollate", AT(dmPublic.dmCollate), 2, 1},
      {"dmDitherType", AT(dmPublic.dmDitherType), 4, 3},
      {"graphicsMode", AT(graphicsMode), 1, 4},
      {"printDarkness", AT(printDarkness), 1, 4},
      {"toneCurve", AT(toneCurve), 1, 7},
      {"outputBin", AT(outputBin), 1, 3},
      {"pageProtect", AT(pageProtect), 1, 1},
      {"printerCollation", AT(printerCollation), 1, 1},
      {"bidiUpdate", AT(bidiUpdate), 1, 1},
      // Smoothing 0 with any economy mode is allowed by every model's table.
      {"smoothing", AT(smoothing), 1, 0},
      {"economyMono", AT(economyMono), 1, 3,
       [](const PCLDEVMODE& fresh, LONG v) { return IsColorEconomy(fresh) ? LONG(fresh.economyMono) : v; }},
      {"economyColor", AT(economyColor), 1, 2,
       [](const PCLDEVMODE& fresh, LONG v) { return IsColorEconomy(fresh) ? v : LONG(fresh.economyColor); }},
      {"holdType", AT(holdType), 1, 3},
      {"holdSecondary", AT(holdSecondary), 1, 4},
      {"staple", AT(staple), 1, 5},
      {"holePunch", AT(holePunch), 1, 3},
      {"jobOffset", AT(jobOffset), 1, 2},
      {"jobAccounting", AT(jobAccounting), 1, 1},
      {"accountingMessage", AT(accountingMessage), 1, 1},
      {"imageStep", AT(imageStep), 1, 1},
      {"statusWindow", AT(statusWindow), 1, 0},
      {"spoolMode", AT(spoolMode), 1, 1},
      {"edgeToEdge", AT(edgeToEdge), 1, 1},
      {"dmColor", AT(dmPublic.dmColor), 2, 2, nullptr, 1},
      {"dmICMMethod", AT(dmPublic.dmICMMethod), 4, 2},
      {"dmICMIntent", AT(dmPublic.dmICMIntent), 4, 3},
      {"colorCorrection", AT(colorCorrection), 1, 4},
      {"colorCorrectionSub 1", AT(colorCorrectionSub[0]), 1, 1},
      {"colorCorrectionSub 2", AT(colorCorrectionSub[1]), 1, 2},
      {"colorCorrectionSub 3", AT(colorCorrectionSub[2]), 1, 5},
      {"colorRegistration", AT(colorRegistration), 1, 2},
      {"finishQuality", AT(finishQuality), 1, 3},
      {"colorPlane1Mode", AT(colorPlane1Mode), 1, 1},
      {"colorPlane1Adjust 1", AT(colorPlane1Adjust[0]), -1, -3},
      {"colorPlane1Adjust 2", AT(colorPlane1Adjust[1]), -1, 4},
      {"colorPlane1Adjust 3", AT(colorPlane1Adjust[2]), -1, 12},
      {"colorPlane2Mode", AT(colorPlane2Mode), 1, 2},
      {"colorPlane2Adjust 3", AT(colorPlane2Adjust[2]), -1, 8},
      {"colorPlane3Mode", AT(colorPlane3Mode), 1, 3},
      {"colorPlaneOption", AT(colorPlaneOption), 1, 2},
      {"screening", AT(screening), 1, 3},
      {"printQuality", AT(printQuality), 1, 1},
      {"printQualitySub3", AT(printQualitySub3), 1, 1},
      {"printDelay", AT(printDelay), 1, 2},
      {"reverseOrder", AT(reverseOrder), 1, 1},
      {"installedOptionDcd74", AT(installedOptionDcd74), 1, 1},
      {"installedOptionDcd26", AT(installedOptionDcd26), 1, 1},
      {"installedOptionDcd76", AT(installedOptionDcd76), 1, 1},
      {"pageLayout", AT(pageLayout), 1, 3},
      {"sheetsPerBundle", AT(sheetsPerBundle), 1, 40},
      {"foldMark", AT(foldMark), 1, 1},
      {"bindingEdge", AT(bindingEdge), 1, 1},
      {"posterSize", AT(posterSize), 1, 2},
      {"posterSub4", AT(posterSub4), 1, 1},
      {"posterSub6", AT(posterSub6), 4, 1234},
      {"imageSmoothing", AT(imageSmoothing), 1, 1},
      {"brightness", AT(brightness), -1, -4},
      {"contrast", AT(contrast), 1, 3},
      {"saturation", AT(saturation), 1, 2},
      {"colorBalance", AT(colorBalance), 1, 1},
      {"colorBalancePlanes 1", AT(colorBalancePlanes[0]), -1, -2},
      {"colorBalancePlanes 4", AT(colorBalancePlanes[3]), -1, 5},
      {"grayCorrection", AT(grayCorrection), 1, 1},
      {"fineLines", AT(fineLines), 1, 1},
      {"colorSaver", AT(colorSaver), 1, 2},
      {"installedMemory", AT(installedMemory), 2, 48},
      {"flashMemory", AT(flashMemory), 1, 3},
      {"hardDisk", AT(hardDisk), 1, 1},
      // Documented exceptions. The duplex unit keeps only the duplex modes the
      // model offers; the screening of the other kind and the job name of
      // print-and-hold (written only on request) do not travel; the hold
      // PIN is never written.
      {"duplexUnit", AT(duplexUnit), 1, 3,
       [](const PCLDEVMODE& fresh, LONG) {
         // The stored value plays no part here; the result is built from the model record alone.
         // Bit 0x800 contributes 1 and bit 0x1000 contributes 2, so a model with both expects 3
         // and one with just 0x1000 expects 2.
         const WORD f = fresh.modelRecord.finishCaps;
         LONG modes = ((f & 0x800) ? 1 : 0) | ((f & 0x1000) ? 2 : 0);
         // Used when finishCaps offers neither mode: bit 0x4 of paperCaps then stands for both
         // modes, and without it the expected value is 0.
         if (modes == 0 && (fresh.modelRecord.paperCaps & 0x4) != 0) modes = 3;
         return modes;
       }},
      {"screeningColorModel", AT(screeningColorModel), 1, 1, defaultValue(AT(screeningColorModel), 1)},
      {"holdJobName", AT(holdJobName[0]), 1, 'J', defaultValue(AT(holdJobName[0]), 1)},
      {"holdPin", AT(holdPin[0]), 1, '9', defaultValue(AT(holdPin[0]), 1)},
  };
}

// All the rows are changed in one PCLDEVMODE before a single trip, so a field that disturbs
// another on the way shows up too. The ASSERT checks leave the whole test, so a model that fails
// one keeps the later models from running.
TEST_F(RoundTripTest, EveryModelRestoresEveryFieldTheTableCarries) {
  // Paired with kModels by index; a further model needs a name here and a higher loop bound.
  const std::u16string names[] = {u"Tvr Trip 0", u"Tvr Trip 1", u"Tvr Trip 2", u"Tvr Trip 3", u"Tvr Trip 4"};
  for (int m = 0; m < 5; ++m) {
    const char* model = kModels[m];
    ASSERT_NE(Install(names[m].c_str(), model), nullptr) << model;
    // Kept unchanged for the whole pass: it is the start of both `dm` and `back`, the reference
    // for spotting defaults, and the argument of the `expected` functions.
    const PCLDEVMODE fresh = Defaults(model);
    PCLDEVMODE dm = fresh;
    std::vector<FieldRow> rows = Rows();
    // Taken by reference, so that a replaced value is also the one checked after the trip.
    for (FieldRow& row : rows) {
      // A field left at its default would come back right even if the block did not carry it, so
      // it must be moved off. For example, smoothing is given 0; where the default is 0 as well, 0
      // ^ 1 stores 1 instead.
      if (Read(fresh, row) == row.value)
        row.value = row.alternative == FieldRow::kFlipLowBit ? row.value ^ 1 : row.alternative;
      Put(&dm, row);
    }
    LPBYTE block = nullptr;
    DWORD size = 0;
    ASSERT_EQ(CreateDCDFromDevmode(&dm, 0x3FF, &block, &size, printer_, FALSE), 0u) << model;
    ASSERT_NE(block, nullptr);
    // The handle of a movable block is not an address, so the bytes are reached through the
    // pointer from GlobalLock.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* movable = static_cast<LPBYTE>(GlobalLock(handle));
    std::memcpy(movable, block, size);
    // The caller releases the block made by CreateDCDFromDevmode. This has to follow the copy, and
    // from here on only the copy is used.
    GlobalFree(block);
    // Starts from the defaults and not from `dm`, so a changed value found here can only have come
    // through the block.
    PCLDEVMODE back = fresh;
    // A nonzero mark, so that the 0 expected below proves that applying the block reset the field.
    back.profileKind = 4;
    ASSERT_TRUE(DCDBlockToDevmode(printerName_.c_str(), movable, size, 0x3FF, &back, printer_, FALSE)) << model;
    EXPECT_EQ(back.profileKind, 0u) << model;
    for (const FieldRow& row : rows) {
      // The `expected` function sees the replaced value, the same one Put stored. The EXPECT below
      // lets the remaining rows report their own mismatches.
      const LONG want = row.expected != nullptr ? row.expected(fresh, row.value) : row.value;
      EXPECT_EQ(Read(back, row), want) << model << " " << row.name;
    }
  }
}

}  // namespace
