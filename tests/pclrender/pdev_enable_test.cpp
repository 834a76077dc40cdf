// DrvEnablePDEV over hand-made PCLDEVMODEs of each model and language: the
// PDEV's settings, GDIINFO and DEVINFO as worked out by hand for Letter at
// 600 dpi, the refusals, and the output-mode table.
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/pdevtest.h"

namespace {

// Builds a PCLDEVMODE by hand, passes it to DrvEnablePDEV and compares the resulting PDEV, GDIINFO
// and DEVINFO with values computed separately. Most tests go through the fixture's Enable, which
// fills gdi_ and devinfo_, and release the PDEV with DrvDisablePDEV before the next one is made.
// Table rows change a good devmode in one respect, so a failure points to a single rule. The last
// part lays extreme numbers over the devmode's fields and prints a page with whatever PDEV is
// accepted.
constexpr BYTE kLanguages[] = {kPdlPcl5Raster, kPdlHpgl, kPdlPclXl, kPdlMetafile, kPdlColorRaster};

TEST_F(PdevTest, EnablesEveryModelInEveryLanguage) {
  for (const TestModel& model : kTestModels) {
    for (BYTE pdl : kLanguages) {
      PCLDEVMODE dm = MakeTestDevmode(model, pdl);
      PDEV* pdev = Enable(&dm);
      ASSERT_NE(pdev, nullptr) << model.name << " pdl " << int(pdl);
      EXPECT_EQ(pdev->wValid, kPdevValidPortrait) << model.name;
      EXPECT_EQ(pdev->bPdl, pdl) << model.name << " pdl " << int(pdl);
      // No fallback applies to these devmodes, so the language in use, the language at creation
      // and the one in the PDEV's devmode copy must agree. LanguageChoiceAndFallbacks covers the
      // cases where the requested language changes.
      EXPECT_EQ(pdev->bPdlCreated, pdl) << model.name;
      EXPECT_EQ(pdev->pDevmode->graphicsMode, pdl) << model.name;
      EXPECT_EQ(pdev->bOutputMode, pdl == kPdlMetafile ? kOutputRecorded : kOutputDirect) << model.name;
      // The budget grows by 921600 for each unit of memory, less a fixed 463872: with 8 it would
      // be 7372800 - 463872 = 6908928. With little or no memory it goes below zero, so it has to
      // be signed.
      EXPECT_EQ(pdev->lMemBudget, static_cast<LONG>(model.memory) * 921600 - 463872) << model.name;
      EXPECT_EQ(pdev->colorCaps, model.colorCaps) << model.name;
      EXPECT_EQ(pdev->wNextSoftFontId, 0x4000) << model.name;
      EXPECT_EQ(pdev->wHpglState, pdl == kPdlHpgl ? 0xFFFF : 0) << model.name;
      EXPECT_EQ(pdev->xl.wRop, 0xFC) << model.name;
      EXPECT_EQ(std::u16string(pdev->wszPort), u"LPT1:") << model.name;
      EXPECT_EQ(std::u16string(pdev->wszDriver), u"Torvane TL 1200") << model.name;
      EXPECT_NE(pdev->pFontList, nullptr) << model.name;
      // The optional buffers depend on the language: text for the two raster languages, the slot
      // table for everything but the metafile, the glyph cache for the metafile alone and the
      // palette for PCL XL alone. Code that uses one of them must not expect it in another
      // language.
      EXPECT_EQ(pdev->pbText != nullptr, pdl == kPdlPcl5Raster || pdl == kPdlColorRaster) << model.name;
      EXPECT_EQ(pdev->pSlotTable != nullptr, pdl != kPdlMetafile) << model.name;
      EXPECT_EQ(pdev->pGlyphCache != nullptr, pdl == kPdlMetafile) << model.name;
      EXPECT_EQ(pdev->xl.pPalette != nullptr, pdl == kPdlPclXl) << model.name;
      DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    }
  }
}

TEST_F(PdevTest, GdiInfoMatchesTheHandWorkedValues) {
  for (BYTE pdl : kLanguages) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], pdl);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << int(pdl);
    // Colour raster counts as mono here, since this model's devmode yields two colours for both
    // raster languages.
    const bool mono = pdl == kPdlPcl5Raster || pdl == kPdlColorRaster;
    EXPECT_EQ(gdi_.ulVersion, 0x47Bu);
    EXPECT_EQ(gdi_.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
    EXPECT_EQ(gdi_.ulHorzSize, 203u);  // MulDiv(4800, 254, 600) = 2032
    // Tenths of a millimetre are cut, not rounded: 2709 gives 270, where rounding would give 271.
    EXPECT_EQ(gdi_.ulVertSize, 270u);  // MulDiv(6400, 254, 600) = 2709
    EXPECT_EQ(gdi_.ulHorzRes, 4800u);
    EXPECT_EQ(gdi_.ulVertRes, 6400u);
    EXPECT_EQ(gdi_.cBitsPixel, 1u);
    EXPECT_EQ(gdi_.cPlanes, 1u);
    // Eight colours go with a single one-bit plane: the number counts the mixtures of three
    // colorants (2 x 2 x 2), not the pixel depth.
    EXPECT_EQ(gdi_.ulNumColors, mono ? 2u : 8u) << int(pdl);
    EXPECT_EQ(gdi_.ulLogPixelsX, 600u);
    EXPECT_EQ(gdi_.ulLogPixelsY, 600u);
    EXPECT_EQ(gdi_.flTextCaps, pdl == kPdlPclXl || pdl == kPdlMetafile ? 0x19F7u : 0x1809u) << int(pdl);
    // The diagonal of the two resolutions, the square root of 600 x 600 + 600 x 600 = 848.5, cut
    // to 848.
    EXPECT_EQ(gdi_.ulAspectXY, 848u);
    EXPECT_EQ(gdi_.denStyleStep, 24);
    EXPECT_EQ(gdi_.ptlPhysOffset.x, 150);
    EXPECT_EQ(gdi_.ptlPhysOffset.y, 100);
    // 8.5 x 11 inches at 600 dpi. The printable area and twice the offsets add up to it: 4800 + 2
    // x 150 = 5100 and 6400 + 2 x 100 = 6600.
    EXPECT_EQ(gdi_.szlPhysSize.cx, 5100);
    EXPECT_EQ(gdi_.szlPhysSize.cy, 6600);
    EXPECT_EQ(gdi_.ciDevice.Red.x, 6380);
    EXPECT_EQ(gdi_.ciDevice.AlignmentWhite.y, 3290);
    EXPECT_EQ(gdi_.ciDevice.MagentaInYellowDye, 10000);
    EXPECT_EQ(gdi_.ulHTPatternSize, 7u);  // 600 dpi: the step from 400 dpi
    EXPECT_EQ(gdi_.ulHTOutputFormat, mono ? 0u : 2u) << int(pdl);
    EXPECT_EQ(gdi_.flHTFlags, 2u);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, HalftonePatternSizeFollowsTheResolution) {
  struct Row {
    const char* name;
    SHORT dpi;
    ULONG size;
  };
  // A resolution takes the size of the highest step it reaches: 300 is past 180 but below 400, so
  // it stays at 5.
  const Row rows[] = {
      {"300 dpi: from 180", 300, 5},
      {"600 dpi: from 400", 600, 7},
      {"1200 dpi: from 1200", 1200, 11},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    dm.dmPublic.dmPrintQuality = row.dpi;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(gdi_.ulHTPatternSize, row.size) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, DevInfoMatchesTheHandWorkedValues) {
  for (BYTE pdl : kLanguages) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], pdl);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << int(pdl);
    const bool metafile = pdl == kPdlMetafile;
    const bool mono = pdl == kPdlPcl5Raster || pdl == kPdlColorRaster;
    EXPECT_EQ(devinfo_.flGraphicsCaps, 0x2025FFu);
    // A 10-point font at 600 dpi: 10 x 600 = 6000, plus 36 to round the division by 72. 6036 / 72
    // is cut to 83, and the minus sign asks for character height rather than cell height.
    EXPECT_EQ(devinfo_.lfDefaultFont.lfHeight, -83);  // -(6000 + 36) / 72
    EXPECT_EQ(devinfo_.lfDefaultFont.lfWeight, 400);
    // 0x31 combines the modern family with fixed pitch, and 0x22 below combines the swiss family
    // with variable pitch.
    EXPECT_EQ(devinfo_.lfDefaultFont.lfPitchAndFamily, 0x31);
    EXPECT_EQ(devinfo_.lfAnsiVarFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(std::u16string(devinfo_.lfDefaultFont.lfFaceName), metafile ? u"Courier New" : u"Courier (W1)");
    EXPECT_EQ(std::u16string(devinfo_.lfAnsiVarFont.lfFaceName), metafile ? u"Arial" : u"Arial (W1)");
    EXPECT_EQ(std::u16string(devinfo_.lfAnsiFixFont.lfFaceName), metafile ? u"Courier New" : u"Courier (W1)");
    // The metafile language offers no device fonts and names the system's own faces above. The
    // other languages answer -1, which leaves the number of fonts open.
    EXPECT_EQ(devinfo_.cFonts, metafile ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(devinfo_.iDitherFormat, mono ? ULONG{BMF_1BPP} : ULONG{BMF_24BPP}) << int(pdl);
    EXPECT_EQ(devinfo_.cxDither, mono ? 32 : 0);
    // 0x1000000 is 2 to the 24th, in step with the 24-bit dither format; the mono case pairs 2
    // colours with a 1-bit format and a 32-pixel dither cell.
    EXPECT_EQ(pdev->cPaletteColors, mono ? 2u : 0x1000000u);
    EXPECT_EQ(devinfo_.hpalDefault, pdev->hpalDefault);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, CopiesNoMoreThanGdiGives) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
  GDIINFO small{};
  // The 0xAB fill makes untouched bytes recognisable, which zeros would not.
  std::memset(&small, 0xAB, sizeof small);
  WCHAR device[] = u"Torvane Test";
  // A GDIINFO size of 8 leaves room for the first two ULONGs, so ulHorzSize at byte 8 has to keep
  // its fill. The null port name, passed as the second argument, is what becomes "None" in the
  // PDEV.
  PDEV* pdev = reinterpret_cast<PDEV*>(DrvEnablePDEV(&dm.dmPublic, nullptr, 0, nullptr, 8,
                                                     reinterpret_cast<ULONG*>(&small), sizeof devinfo_, &devinfo_,
                                                     nullptr, device, printer_));
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(small.ulVersion, 0x47Bu);
  EXPECT_EQ(small.ulHorzSize, 0xABABABABu);
  EXPECT_EQ(std::u16string(pdev->wszPort), u"None");
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, RefusesBadDevmodes) {
  struct Row {
    const char* name;
    void (*spoil)(PCLDEVMODE*);
  };
  // The size rows sit one byte under the smallest accepted sizes: 220 for the public part and 1036
  // for the private part, together the 1256 bytes of the record. The last row needs both settings,
  // because the second language matters only once mode 6 asks for a choice per program.
  const Row rows[] = {
      {"no private marker", [](PCLDEVMODE* d) { d->privateMarker = 565; }},
      {"dmSize 219", [](PCLDEVMODE* d) { d->dmPublic.dmSize = 219; }},
      {"dmDriverExtra 1035", [](PCLDEVMODE* d) { d->dmPublic.dmDriverExtra = 1035; }},
      {"printable width 0", [](PCLDEVMODE* d) { d->pageFormats[0].printableWidth = 0; }},
      {"printable height negative", [](PCLDEVMODE* d) { d->pageFormats[0].printableLength = -4; }},
      {"resolution 0", [](PCLDEVMODE* d) { d->dmPublic.dmPrintQuality = 0; }},
      {"quality code -5", [](PCLDEVMODE* d) { d->dmPublic.dmPrintQuality = -5; }},
      {"edge to edge without a page size",
       [](PCLDEVMODE* d) { d->edgeToEdge = 1, d->pageFormats[0].logicalWidth = 0; }},
      {"unknown language 3", [](PCLDEVMODE* d) { d->graphicsMode = 3; }},
      {"per program to language 7", [](PCLDEVMODE* d) { d->graphicsMode = 6, d->graphicsModeSecond = 7; }},
  };
  // Taken once before the loop and compared after it, so a block left behind by any refusal shows
  // up in the final count.
  const int before = PlatLiveGlobalBlocks();
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    row.spoil(&dm);
    EngSetLastError(0);
    EXPECT_EQ(Enable(&dm), nullptr) << row.name;
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << row.name;
  }
  WCHAR device[] = u"Torvane Test";
  EXPECT_EQ(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                          sizeof devinfo_, &devinfo_, nullptr, device, printer_),
            nullptr);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

TEST_F(PdevTest, OutputModeTable) {
  struct Row {
    const char* name;
    BYTE pdl, request, choice, perProgram;
    void (*extra)(PCLDEVMODE*);
    BYTE mode, journal, choiceAfter;
  };
  auto none = [](PCLDEVMODE*) {};
  // How the columns combine: request 0x40 is kept as the mode, and an automatic choice (2) is
  // settled and written back. The program's answer counts if it is 0 or 1; otherwise PCL 5 raster
  // gives 1 and the vector languages give 0. Without 0x40, choice 1 records (mode 4) unless the
  // request is 2, which journals. An automatic choice stays 2, except for direct colour raster,
  // where it becomes 1 and turns journaling on. 0xFF means the program gave no answer.
  const Row rows[] = {
      {"0x40 stays 0x40, choice 0 journal 0", kPdlHpgl, 0x40, 0, 0xFF, none, 0x40, 0, 0},
      {"0x40 automatic raster resolves to 1", kPdlPcl5Raster, 0x40, 2, 0xFF, none, 0x40, 1, 1},
      {"0x40 automatic vector resolves to 0", kPdlPclXl, 0x40, 2, 0xFF, none, 0x40, 0, 0},
      {"0x40 automatic takes the program's 1", kPdlPclXl, 0x40, 2, 1, none, 0x40, 1, 1},
      {"0x40 program's 2 is no answer", kPdlHpgl, 0x40, 2, 2, none, 0x40, 0, 0},
      {"0x80 follow-up pass", kPdlPcl5Raster, 0x80, 1, 0xFF, none, 1, 0, 1},
      {"metafile records", kPdlMetafile, 1, 0, 0xFF, none, 4, 0, 0},
      {"choice 1 records", kPdlHpgl, 1, 1, 0xFF, none, 4, 0, 1},
      {"choice 1 with request 2 journals", kPdlHpgl, 2, 1, 0xFF, none, 2, 1, 1},
      {"choice 0 direct", kPdlPcl5Raster, 1, 0, 0xFF, none, 1, 0, 0},
      {"choice 0 request 4 records", kPdlPcl5Raster, 4, 0, 0xFF, none, 4, 0, 0},
      {"automatic PCL 5 raster records", kPdlPcl5Raster, 1, 2, 0xFF, none, 4, 0, 2},
      {"automatic colour raster direct", kPdlColorRaster, 1, 2, 0xFF, none, 1, 1, 1},
      {"automatic colour raster with accounting", kPdlColorRaster, 1, 2, 0xFF,
       [](PCLDEVMODE* d) { d->jobAccounting = 1; }, 4, 0, 2},
      {"automatic colour raster with a watermark", kPdlColorRaster, 1, 2, 0xFF,
       [](PCLDEVMODE* d) { d->formWatermarkId2 = 3; }, 4, 0, 2},
      {"automatic HP-GL/2 direct", kPdlHpgl, 1, 2, 0xFF, none, 1, 0, 2},
      {"automatic HP-GL/2 reverse order records", kPdlHpgl, 1, 2, 0xFF,
       [](PCLDEVMODE* d) { d->reverseOrder = 1; }, 4, 0, 2},
      {"automatic PCL XL watermark stays direct", kPdlPclXl, 1, 2, 0xFF,
       [](PCLDEVMODE* d) { d->watermarkOptions[2] = 1; }, 1, 0, 2},
      {"automatic PCL XL fit to paper records", kPdlPclXl, 1, 2, 0xFF,
       [](PCLDEVMODE* d) { d->pageFormats[0].usedPrintableWidth = 4000, d->alternatePaper = 9; }, 4, 0, 2},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[1], row.pdl);
    dm.jobOrigin = row.request;
    dm.spoolMode = row.choice;
    dm.spoolModeResolved = row.perProgram;
    // Runs last so that a row's extra setting lies on top of the common ones.
    row.extra(&dm);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(pdev->bOutputMode, row.mode) << row.name;
    EXPECT_EQ(pdev->fJournal, row.journal) << row.name;
    EXPECT_EQ(pdev->pDevmode->spoolMode, row.choiceAfter) << row.name;
    EXPECT_EQ(pdev->fFollowUp, row.request == 0x80 ? 1 : 0) << row.name;
    // Journaling clears one capability bit, 0x2000: 0x2025FF becomes 0x2005FF.
    EXPECT_EQ(devinfo_.flGraphicsCaps, row.journal != 0 ? 0x2005FFu : 0x2025FFu) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, LanguageChoiceAndFallbacks) {
  struct Row {
    const char* name;
    const TestModel* model;
    BYTE pdl;
    void (*set)(PCLDEVMODE*);
    BYTE wantPdl;
    BYTE wantPages;
    WORD wantTT;
  };
  // Language 6 is not a language itself but asks for a choice: a resolved language wins over the
  // second one. Page codes are not page counts either: code 1 gives 2 pages, code 3 gives 4, and
  // the out-of-range 9 falls back to 1. Several pages or a printer overlay push raster output to
  // HP-GL/2, while colour raster with the automatic spool choice keeps its language.
  const Row rows[] = {
      {"per program falls to a second language of 0", &kTestModels[0], 6, [](PCLDEVMODE* d) { d->graphicsModeSecond = 0; },
       kPdlPcl5Raster, 1, DMTT_DOWNLOAD},
      {"per program colour model gives colour raster", &kTestModels[2], 6,
       [](PCLDEVMODE* d) { d->graphicsModeSecond = 0, d->dmPublic.dmColor = DMCOLOR_COLOR,
                           d->modelRecord.colorCaps |= 0x8000; },
       kPdlColorRaster, 1, DMTT_DOWNLOAD},
      {"per program takes the resolved language", &kTestModels[0], 6, [](PCLDEVMODE* d) { d->graphicsModeResolved = 2; },
       kPdlPclXl, 1, DMTT_DOWNLOAD},
      {"n-up code 3 gives 4 pages", &kTestModels[1], kPdlPclXl, [](PCLDEVMODE* d) { d->pagesPerSheetIndex = 3; },
       kPdlPclXl, 4, DMTT_DOWNLOAD},
      {"n-up code 9 gives 1 page", &kTestModels[1], kPdlPclXl, [](PCLDEVMODE* d) { d->pagesPerSheetIndex = 9; },
       kPdlPclXl, 1, DMTT_DOWNLOAD},
      {"raster with 2 pages becomes HP-GL/2", &kTestModels[0], kPdlPcl5Raster,
       [](PCLDEVMODE* d) { d->pagesPerSheetIndex = 1; }, kPdlHpgl, 2, DMTT_DOWNLOAD},
      {"colour raster 2 pages automatic stays", &kTestModels[2], kPdlColorRaster,
       [](PCLDEVMODE* d) { d->pagesPerSheetIndex = 1, d->spoolMode = 2; }, kPdlColorRaster, 2, DMTT_BITMAP},
      {"colour raster 2 pages direct becomes HP-GL/2", &kTestModels[2], kPdlColorRaster,
       [](PCLDEVMODE* d) { d->pagesPerSheetIndex = 1; }, kPdlHpgl, 2, DMTT_DOWNLOAD},
      {"colour raster printer overlay becomes HP-GL/2", &kTestModels[2], kPdlColorRaster,
       [](PCLDEVMODE* d) { d->formOverlayId1 = 4, d->formOverlayOption1 = 1; }, kPdlHpgl, 1, DMTT_DOWNLOAD},
      {"colour raster outline becomes download", &kTestModels[2], kPdlColorRaster,
       [](PCLDEVMODE* d) { d->dmPublic.dmTTOption = DMTT_DOWNLOAD_OUTLINE; }, kPdlColorRaster, 1, DMTT_DOWNLOAD},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(*row.model, row.pdl);
    row.set(&dm);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(pdev->bPdl, row.wantPdl) << row.name;
    // The fallback has to reach the PDEV's devmode copy too, or code reading the mode from there
    // would work in another language than bPdl.
    EXPECT_EQ(pdev->pDevmode->graphicsMode, row.wantPdl) << row.name;
    EXPECT_EQ(pdev->bPagesPerSheet, row.wantPages) << row.name;
    EXPECT_EQ(pdev->wTTOption, row.wantTT) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, LandscapeMemoryAndDoubleByteSwitch) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[3], kPdlPcl5Raster);
  dm.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
  dm.installedMemory = 0;
  // One arbitrary byte is enough to turn the switch on; the next test uses three other bytes for
  // the same effect.
  const BYTE value[] = {'x'};
  ASSERT_EQ(SetPrinterDataW(printer_, u"DBCSpfm", REG_BINARY, value, sizeof value), 0u);
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(pdev->wValid, kPdevValidLandscape);
  // With no installed memory just the fixed deduction is left: 0 x 921600 - 463872. The remaining
  // memory starts out equal to the budget.
  EXPECT_EQ(pdev->lMemBudget, -463872);
  EXPECT_EQ(pdev->lMemLeft, -463872);
  EXPECT_EQ(pdev->fDbcs, 1);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, DoubleByteFontMemoryFollowsTheInstalledMemory) {
  struct Row {
    const char* name;
    bool switchOn;
    WORD megabytes;
    WORD fontCaps;
    DWORD expected;
  };
  // A megabyte counts for 1 << 17 = 131072 bytes. Halving comes before the shift and drops the
  // remainder, so 9 MB gives 4 << 17 = 524288, not 589824. 16384 << 17 would be 0x80000000,
  // negative as a signed value, so results from there on are held at 0x7FFFFFFF.
  const Row rows[] = {
      {"8 MB: 8 << 17", true, 8, 0x0079, 1048576},
      {"bit 1 of PDEV byte 0x239 halves it: 4 << 17", true, 8, 0x0279, 524288},
      {"odd megabytes halved: 9 / 2 = 4", true, 9, 0x0200, 524288},
      {"without \"DBCSpfm\" it stays 0", false, 8, 0x0079, 0},
      {"16383 MB, the largest exact value: 0x7FFE0000", true, 16383, 0x0079, 0x7FFE0000},
      {"16384 MB saturates", true, 16384, 0x0079, 0x7FFFFFFF},
      {"65535 MB saturates", true, 0xFFFF, 0x0079, 0x7FFFFFFF},
      {"65535 MB halved to 32767 still saturates", true, 0xFFFF, 0x0279, 0x7FFFFFFF},
  };
  for (const Row& row : rows) {
    if (row.switchOn) {
      const BYTE value[] = {1, 2, 3};
      ASSERT_EQ(SetPrinterDataW(printer_, u"DBCSpfm", REG_BINARY, value, sizeof value), 0u) << row.name;
    } else {
      // Printer data outlives a row, so the value set by the rows before has to be removed
      // explicitly.
      DeletePrinterDataW(printer_, u"DBCSpfm");
    }
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[3], kPdlPcl5Raster);
    auto* raw = reinterpret_cast<BYTE*>(&dm);
    // Writes the words byte by byte, low byte first, at fixed offsets of the record: 434 for the
    // memory and 392 for the font flags. Bit 0x0200 of the flags is bit 1 of the byte at 393.
    raw[434] = static_cast<BYTE>(row.megabytes), raw[435] = static_cast<BYTE>(row.megabytes >> 8);
    raw[392] = static_cast<BYTE>(row.fontCaps), raw[393] = static_cast<BYTE>(row.fontCaps >> 8);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    DWORD memory = 0;
    // Reads the value by its byte offset, so moving fields within PDEV breaks this check even if
    // the calculation is unchanged.
    std::memcpy(&memory, reinterpret_cast<const BYTE*>(pdev) + 0x2F0, sizeof memory);
    EXPECT_EQ(memory, row.expected) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST_F(PdevTest, FontSubstitutesAreSplitIntoNames) {
  const char pairs[] = "Arial=Univers;Times New Roman=CG Times;";
  ASSERT_EQ(SetPrinterDataW(printer_, u"FontSubstitutes", REG_BINARY, reinterpret_cast<const BYTE*>(pairs),
                            sizeof pairs),
            0u);
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  const char* names = static_cast<const char*>(pdev->pSubstitutes);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names, "Arial");
  // The separators have turned into terminators: "Arial" and its end take 6 bytes, "Univers" and
  // its end 8 more, which puts the next name at 14.
  EXPECT_STREQ(names + 6, "Univers");
  EXPECT_STREQ(names + 14, "Times New Roman");
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, ColourCachesAreCarvedInOrder) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[2], kPdlHpgl);
  dm.dmPublic.dmColor = DMCOLOR_COLOR;
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(pdev->pColourBlock, nullptr);
  const BYTE* block = static_cast<const BYTE*>(pdev->pColourBlock);
  EXPECT_EQ(pdev->aCaches[0].pbSlots, block);
  // The caches follow one another without gaps: the first takes 48 bytes and the second 1536, so
  // the third starts at 1584.
  EXPECT_EQ(pdev->aCaches[1].pbSlots, block + 48);
  EXPECT_EQ(pdev->aCaches[2].pbSlots, block + 48 + 1536);
  EXPECT_EQ(pdev->aCaches[5].cbSlot, 1024);
  EXPECT_EQ(gdi_.cBitsPixel, 24u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, LongStringsAreCutAtTheirFields) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
  // The field is filled to its last byte and has no terminator. The PDEV's copy must add one
  // itself, or the strings read back below would run on into the next member.
  std::memset(dm.overlayName1, 'A', sizeof dm.overlayName1);
  std::memset(dm.holdPin, '7', sizeof dm.holdPin);
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(std::string(pdev->overlayName1), std::string(63, 'A'));
  EXPECT_EQ(std::string(pdev->holdPin), "7777");
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(PdevTest, FailedAllocationsLeaveNothingBehind) {
  const int before = PlatLiveGlobalBlocks();
  // Fails a different allocation on each pass, from the first to the twelfth. Enabling may still
  // succeed when the failing call is not reached or not essential, so the PDEV is disabled if
  // there is one, and the block count must match either way.
  for (int skip = 0; skip < 12; ++skip) {
    PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, skip);
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    PDEV* pdev = Enable(&dm);
    if (pdev != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    PlatClearFailures();
    EXPECT_EQ(PlatLiveGlobalBlocks(), before) << "skip " << skip;
  }
}

// One numeric field of the PCLDEVMODE that DrvEnablePDEV reads: its byte
// offset and width.
struct DevmodeField {
  size_t offset;
  // Also the index into kValues in the extreme test: 1, 2 and 4 have values, while 3 would find an
  // empty list and test nothing.
  int width;
  const char* name;
};

// Every numeric field the PDEV is built from, by its offset in the 1256 bytes.
std::vector<DevmodeField> NumericDevmodeFields() {
  std::vector<DevmodeField> fields = {
      {40, 4, "dmFields"},         {76, 2, "dmOrientation"},   {78, 2, "dmPaperSize"},
      {86, 2, "dmCopies"},         {88, 2, "dmDefaultSource"}, {90, 2, "dmPrintQuality"},
      {92, 2, "dmColor"},          {94, 2, "dmDuplex"},        {98, 2, "dmTTOption"},
      {100, 2, "dmCollate"},       {196, 4, "dmMediaType"},    {200, 4, "dmDitherType"},
      {344, 2, "model word 344"},  {346, 2, "model word 346"}, {350, 2, "model word 350"},
      {352, 2, "resident fonts"},  {356, 2, "source table"},   {358, 2, "model word 358"},
      {392, 2, "font caps"},       {394, 2, "job caps"},       {396, 2, "finishing caps"},
      {398, 2, "paper caps"},      {400, 2, "flag word"},      {406, 2, "screen set"},
      {408, 2, "model index"},     {412, 2, "model word 412"}, {416, 2, "dialog choice"},
      {430, 2, "default language"}, {432, 1, "per-program language"}, {434, 2, "installed memory"},
      {436, 2, "draft dpi"},       {438, 2, "low dpi"},        {440, 2, "medium dpi"},
      {442, 2, "high dpi"},        {456, 2, "option 456"},     {462, 2, "installed sources"},
      {596, 2, "first-page macro"}, {598, 2, "odd-page macro"}, {600, 2, "even-page macro"},
      {606, 2, "tray entry 0"},    {626, 2, "tray entry 10"},  {804, 2, "form overlay 1"},
      {806, 2, "form overlay 2"},  {816, 4, "char-set mask 1"}, {820, 4, "char-set mask 2"},
      {1072, 4, "available memory"}, {1084, 4, "poster value"},     {1096, 2, "fit-to-paper paper"},
  };
  // The named entries above cover words and double words; these are single bytes, reported by
  // offset alone because they share one label.
  static constexpr size_t kBytes[] = {224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 237, 238,
                                      448, 449, 450, 452, 453, 454, 458, 459, 466, 467, 602, 603, 604, 605,
                                      628, 638, 639, 649, 650, 651, 808, 809, 810, 811, 812, 813, 814, 1076,
                                      1077, 1078, 1079, 1080, 1081, 1082, 1083, 1088, 1089, 1090, 1091, 1092,
                                      1093, 1094, 1104, 1124};
  for (size_t offset : kBytes) fields.push_back({offset, 1, "option byte"});
  for (size_t offset = 653; offset <= 674; ++offset) fields.push_back({offset, 1, "colour or watermark byte"});
  for (size_t offset = 1226; offset <= 1248; ++offset) fields.push_back({offset, 1, "job option byte"});
  // Three page formats follow each other 54 bytes apart, each with 27 words: 854 + 54 = 908 and
  // 908 + 54 = 962.
  for (size_t format : {854u, 908u, 962u}) {
    for (size_t word = 0; word < 54; word += 2) fields.push_back({format + word, 2, "page format word"});
  }
  return fields;
}

// Drives a PDEV through a surface and one page as GDI would, band by band on
// a banding surface; a band bitmap is at most 64 MiB.
void PrintOnePage(HANDLE printer, HDEV hdev, PDEV* pdev, const std::string& row) {
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), hdev);
  HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
  // Without a surface there is nothing to print on or disable; the caller still disables the PDEV.
  if (surface == nullptr) return;
  if (pdev->psoBand != nullptr) {
    EXPECT_LE(pdev->psoBand->cjBits, 64u << 20) << row;
  }
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  so.hsurf = surface;
  so.iType = STYPE_DEVICE;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Extremes"), nullptr, nullptr};
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  if (job != 0 && DrvStartDoc(&so, const_cast<LPWSTR>(u"Extremes"), job) && DrvStartPage(&so)) {
    if (PlatSurfaceIsBanding(surface)) {
      POINTL origin{};
      DrvStartBanding(&so, &origin);
      // The hook calls in the condition do the work, so the body is empty. A y of -1 marks the end
      // of the page, and the band count bounds the loop in case that mark does not come.
      for (int band = 0; band <= pdev->wBandCount && DrvNextBand(&so, &origin) && origin.y != -1; ++band) {
      }
    } else {
      DrvSendPage(&so);
    }
  }
  // Ends the document even if the start hooks failed, and does so while the spooler job is still
  // open.
  if (job != 0) {
    DrvEndDoc(&so, 0);
    EndDocPrinter(printer);
  }
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
}

// Each numeric field set to 0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF,
// 0x80000000 and 0xFFFFFFFF (the byte fields to 0, 1, 0x7F, 0x80, 0xFF and
// the word fields to the values of 16 bits) in DEVMODEs of each language,
// the metafile language recorded: DrvEnablePDEV refuses it or builds a
// PDEV that prints a page, with a logical page of no negative size, a band of
// at most 64 MiB and a memory budget no lower than that of 0 MB.
// One job the extreme values are laid over: model, language, colour, n-up
// code and whether the page is fitted to paper (used printable area halved).
struct ExtremeBase {
  // Becomes part of the test's name, so it has to be unique and limited to letters, digits and
  // underscores.
  const char* name;
  int model;
  BYTE pdl;
  SHORT color;
  BYTE nupCode;
  bool fitted;
};

// PdevTest is an ordinary fixture, so the parameter interface is added as a second base to allow
// TEST_P.
class PdevExtremeTest : public PdevTest, public ::testing::WithParamInterface<ExtremeBase> {};

TEST_P(PdevExtremeTest, ExtremeFieldValuesPrintOrAreRefused) {
  // The same extremes at each width: zero, one, the largest and smallest
  // signed values and all bits set.
  static const std::vector<DWORD> kValues[5] = {
      {}, {0, 1, 0x7F, 0x80, 0xFF}, {0, 1, 0x7FFF, 0x8000, 0xFFFF}, {},
      {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF}};
  const ExtremeBase& base = GetParam();
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  // One device handle serves the PDEVs of the whole sweep. It is made from the enabled driver's
  // table, so it is deleted before the driver is disabled.
  HDEV hdev = PlatDevCreate(&ded, printer_);
  for (const DevmodeField& field : NumericDevmodeFields()) {
    for (DWORD cut : kValues[field.width]) {
      PCLDEVMODE dm = MakeTestDevmode(kTestModels[base.model], base.pdl);
      dm.dmPublic.dmColor = base.color;
      PutDevmodeBytes(&dm, 605, base.nupCode, 1);
      if (base.fitted) {
        // Halves the used printable area, 4800 x 6400 to 2400 x 3200, and names paper 9 as the
        // target, which together make the job a fitted one.
        PutDevmodeBytes(&dm, 854 + 32, 2400, 2);
        PutDevmodeBytes(&dm, 854 + 34, 3200, 2);
        PutDevmodeBytes(&dm, 1096, 9, 2);
      }
      // Comes after the base settings, so the extreme value wins where both touch the same field,
      // such as the n-up code at 605.
      PutDevmodeBytes(&dm, field.offset, cut, field.width);
      PDEV* pdev = Enable(&dm);
      // A refusal is a valid outcome. The checks below apply to accepted devmodes, which must give
      // usable sizes.
      if (pdev == nullptr) continue;
      const std::string row = std::string(base.name) + ", " + field.name + " at " + std::to_string(field.offset) +
                              " = " + std::to_string(cut);
      EXPECT_GE(pdev->rclLogical.right, 0) << row;
      EXPECT_GE(pdev->rclLogical.bottom, 0) << row;
      // -463872 is the budget of 0 MB; anything lower would mean the multiplication had overflowed
      // or read the memory size as negative.
      EXPECT_GE(pdev->lMemBudget, -463872) << row;
      EXPECT_GE(pdev->lDbcsMemory, 0) << row;
      PrintOnePage(printer_, hdev, pdev, row);
      DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    }
  }
  PlatDevDelete(hdev);
  DrvDisableDriver();
}

// Covers the five languages once, then repeats raster and PCL XL with n-up code 3 (four pages) and
// raster with a fitted page, since those settings take other paths.
constexpr ExtremeBase kExtremeBases[] = {
    {"PCL5Raster", 0, kPdlPcl5Raster, DMCOLOR_MONOCHROME, 0, false},
    {"ColourHostRaster", 2, kPdlColorRaster, DMCOLOR_COLOR, 0, false},
    {"PclXl", 1, kPdlPclXl, DMCOLOR_MONOCHROME, 0, false},
    {"Hpgl", 3, kPdlHpgl, DMCOLOR_MONOCHROME, 0, false},
    {"MetafileRecorded", 4, kPdlMetafile, DMCOLOR_MONOCHROME, 0, false},
    {"PCL5RasterFourUp", 0, kPdlPcl5Raster, DMCOLOR_MONOCHROME, 3, false},
    {"PclXlFourUp", 1, kPdlPclXl, DMCOLOR_MONOCHROME, 3, false},
    {"PCL5RasterFitted", 0, kPdlPcl5Raster, DMCOLOR_MONOCHROME, 0, true},
};

INSTANTIATE_TEST_SUITE_P(EveryLanguage, PdevExtremeTest, ::testing::ValuesIn(kExtremeBases),
                         [](const ::testing::TestParamInfo<ExtremeBase>& param) { return param.param.name; });

}  // namespace
