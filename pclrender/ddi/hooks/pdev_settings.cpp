// DrvEnablePDEV steps 3 to 18: the job's settings copied from the PCLDEVMODE
// into the PDEV, with the choice of language, duplex, n-up and the fallbacks
// from the raster languages to HP-GL/2.
#include <algorithm>
#include <climits>
#include <cstring>

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/hooks/pdev_build.h"

namespace {

// Bits of the model's finishing word (DM 396): duplex printed by hand (bits 3
// and 4 of its second byte) and the hand-duplex bit that page layout needs.
constexpr WORD kFinishHandDuplex = 0x1800;
constexpr WORD kFinishHandDuplexLayout = 0x0800;
// Bits of the model's flag word (DM 400).
constexpr WORD kFlagColourModel = 0x0008;
constexpr WORD kFlagColourProcessing = 0x4000;
constexpr WORD kFlagColourRaster = 0x8000;
// The fit-to-paper scale of an unscaled page.
constexpr LONG kFullScale = 5000;

// Steps 4 to 6: colour output and the language.
void ChooseColourAndLanguage(PDEV* pdev, PCLDEVMODE* dm) {
  const WORD flags = dm->modelRecord.colorCaps;
  const BYTE colourMode = dm->resolutionVariant;
  pdev->wColourVariant = colourMode == 4 ? 7 : colourMode == 1 ? 5 : 0;
  bool colour = dm->dmPublic.dmColor == DMCOLOR_COLOR || (colourMode != 0 && (flags & kFlagColourModel) == 0);
  if (!colour && (flags & kFlagColourProcessing) != 0 && dm->graphicsMode != kPdlPclXl) {
    colour = true;
    pdev->fForcedColour = 1;
  }
  pdev->fColour = colour ? 1 : 0;
  if (dm->graphicsMode != kPdlPerProgram) {
    pdev->bPdl = dm->graphicsMode;
    return;
  }
  BYTE language = dm->graphicsModeResolved;
  if (language == 0xFF || language == kPdlPerProgram) language = static_cast<BYTE>(dm->graphicsModeSecond);
  dm->graphicsMode = language;
  pdev->bPdl = colour && (flags & kFlagColourRaster) != 0 ? kPdlColorRaster : language;
}

// Steps 8 and 9: memory budget, font words and the settings copied as they are.
void CopyPlainSettings(PDEV* pdev, const PCLDEVMODE* dm) {
  const DEVMODEW& pub = dm->dmPublic;
  // The reserve is written both as 0x71000 and as 463,872 bytes; the decimal
  // value (0x71400) is the one every worked example uses. The budget is
  // signed (0 MB gives less than nothing, which no job can print with) and
  // exact up to 2330 MB; more memory than that leaves it at its largest value.
  const long long budget = static_cast<long long>(dm->installedMemory) * 921600 - 463872;
  pdev->lMemBudget = static_cast<LONG>(std::min<long long>(budget, LONG_MAX));
  pdev->lMemLeft = pdev->lMemBudget;
  // The memory the document events found free: the band bitmap's limit.
  pdev->cbBandMemory = dm->availableMemory;
  pdev->wSelSoftFont = pdev->wLastFontIdD = pdev->wTextSoftFont = 0xFFFF;
  pdev->wNextSoftFontId = kFirstSoftFontId;
  pdev->wLruHead = pdev->wLruTail = 0xFFFF;
  pdev->wTTOption = static_cast<WORD>(pub.dmTTOption);
  pdev->wDefaultSource = static_cast<WORD>(pub.dmDefaultSource);
  pdev->wPaperSize = static_cast<WORD>(pub.dmPaperSize);
  pdev->wCopies = static_cast<WORD>(pub.dmCopies);
  pdev->bCollate = static_cast<BYTE>(pub.dmCollate);
  pdev->wResolution = static_cast<WORD>(DevmodeResolution(dm));
  pdev->wModel344 = dm->modelRecord.renderLimits[0];
  pdev->wModel346 = dm->modelRecord.renderLimits[1];
  pdev->dm448 = dm->outputBin, pdev->dm449 = dm->staple, pdev->dm450 = dm->holePunch, pdev->dm1228 = dm->jobOffset;
  pdev->bScreenSet = static_cast<BYTE>(dm->modelRecord.screenSet);
  pdev->wFontCaps = dm->modelRecord.fontCaps, pdev->wJobCaps = dm->modelRecord.jobCaps;
  pdev->wFinishCaps = dm->modelRecord.finishCaps, pdev->wPaperCaps = dm->modelRecord.paperCaps;
  pdev->wColorFlags = dm->modelRecord.colorCaps;
  pdev->dm224 = dm->printerItem71, pdev->bColorMode = dm->resolutionVariant, pdev->dm233 = dm->smoothing;
  pdev->dm231 = dm->printDarkness, pdev->dm234 = dm->economyMono, pdev->dm235 = dm->economyColor;
  pdev->dm653 = dm->imageStep;
  static_assert(kPdevTrays == kPclTraySlots);
  for (int i = 0; i < kPdevTrays; ++i) {
    pdev->trayIds[i] = dm->trayIds[i];
    pdev->trayMedia[i] = dm->trayMedia[i];
    pdev->trayMediaAttr[i] = dm->trayMediaAttr[i];
  }
  pdev->dm458 = dm->item5, pdev->dm654 = dm->colorPlane1Mode;
  std::memcpy(&pdev->dm658, dm->colorPlane1Adjust, 3);
  pdev->dm669 = dm->screeningColorModel, pdev->dm670 = dm->screening, pdev->dm655 = dm->colorCorrection;
  std::memcpy(&pdev->dm1230, dm->colorCorrectionSub, 3);
  pdev->dm661_668[0] = dm->colorPlane2Mode;
  std::memcpy(&pdev->dm661_668[1], dm->colorPlane2Adjust, 3);
  pdev->dm661_668[4] = dm->colorPlane3Mode;
  std::memcpy(&pdev->dm661_668[5], dm->colorPlane3Adjust, 3);
  pdev->dm656 = dm->colorRegistration, pdev->dm657 = dm->finishQuality;
  pdev->dm452 = dm->option452, pdev->dm453 = dm->noRotate180, pdev->dm237 = dm->mirror;
  pdev->dm225 = dm->useSubstTable, pdev->dm226 = dm->listPrinterFonts, pdev->dm1227 = dm->dbcsFontOption;
  pdev->bReverseOrder = dm->reverseOrder, pdev->dm1078 = dm->printQuality, pdev->dm1079 = dm->colorPlaneOption;
  pdev->dm1080 = dm->printerItem74, pdev->bPageLayout = dm->pageLayout;
  pdev->dm1234 = dm->bookletSub3, pdev->dm1235 = dm->bookletSub2, pdev->dm1082 = dm->posterSize;
  pdev->dm1083 = dm->posterSub4, pdev->dm1088 = dm->printDelay, pdev->dm1084 = dm->posterSub6;
  std::memcpy(pdev->dm1089_1094, &dm->duplexItem3, sizeof pdev->dm1089_1094);
  pdev->dm1226 = dm->imageSmoothing, pdev->dm1229 = dm->printerItem76;
  pdev->dm1104 = dm->printerCollation, pdev->dm1236 = dm->bidiUpdate;
  pdev->dm1238 = dm->grayCorrection, pdev->dm1239 = dm->fineLines;
  std::memcpy(pdev->dm1240_1242, &dm->pqAdjust2, 3);
  std::memcpy(pdev->dm1243_1248, &dm->colorBalance, 6);
}

// Step 10 and 11: duplex, manual duplex, the follow-up pass and page layout.
void ChooseDuplex(PDEV* pdev, const PCLDEVMODE* dm) {
  const SHORT duplex = dm->dmPublic.dmDuplex;
  const BYTE perm = dm->duplexUnit;
  pdev->bDuplexPerm = perm;
  pdev->fFollowUp = dm->jobOrigin == kOutputFollowUp ? 1 : 0;
  if (((perm & 2) != 0 && duplex == DMDUP_VERTICAL) || ((perm & 1) != 0 && duplex == DMDUP_HORIZONTAL)) {
    pdev->bDuplex = static_cast<BYTE>(duplex);
  } else if ((dm->modelRecord.finishCaps & kFinishHandDuplex) != 0 &&
             (duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL)) {
    pdev->bDuplex = static_cast<BYTE>(duplex);
    pdev->dwManualDuplex = 8 | (dm->duplexItem2 & 1);
    if (pdev->fFollowUp != 0) {
      pdev->wCopies = 1;
      pdev->bCollate = 0;
    }
  } else {
    pdev->bDuplex = DMDUP_SIMPLEX;
  }
  pdev->bNupCode = pdev->fFollowUp != 0 ? 0 : dm->pagesPerSheetIndex;
}

// Step 12: the PCL XL edge-to-edge option makes the whole page printable.
void WidenToPage(PAGEFORMAT* pf) {
  pf->printableWidth = pf->logicalWidth, pf->printableLength = pf->logicalLength;
  pf->leftMargin = pf->logicalLeft, pf->topMargin = pf->logicalTop;
  pf->usedPrintableWidth = pf->usedLogicalWidth, pf->usedPrintableLength = pf->usedLogicalLength;
  pf->usedLeftMargin = pf->usedLogicalLeft, pf->usedTopMargin = pf->usedLogicalTop;
}

// Steps 11 to 13: page layout, n-up options and pages per sheet.
void ChooseNup(PDEV* pdev, const PCLDEVMODE* dm, PAGEFORMAT* cell) {
  static constexpr BYTE kPagesPerSheet[8] = {1, 2, 3, 4, 6, 9, 12, 16};
  const bool layout = dm->pageLayout == 1 && pdev->bPdl != kPdlMetafile &&
                      ((dm->duplexUnit & 1) != 0 || (dm->modelRecord.finishCaps & kFinishHandDuplexLayout) != 0);
  if (layout) pdev->bDuplex = DMDUP_HORIZONTAL, pdev->bNupCode = 0;
  pdev->bNupOrder = dm->nupOrder == 0 ? 1 : 0;
  pdev->bFrame = dm->nupBorders;
  pdev->dm604 = dm->item20021;
  if (pdev->bPdl == kPdlPclXl && dm->item20021 != 0) {
    WidenToPage(&pdev->pfPage);
    WidenToPage(&pdev->pfSheet);
    WidenToPage(cell);
  }
  if (pdev->bNupCode >= 1 && pdev->bNupCode <= 7) {
    pdev->bPagesPerSheet = kPagesPerSheet[pdev->bNupCode];
  } else {
    pdev->bPagesPerSheet = 1;
    pdev->bNupOrder = 1;
  }
  if (layout) pdev->bNupOrder = 1;
}

// The fit-to-paper scale in 1/5000: the smaller of used printable height
// (word 34) / printable height and used printable width (word 32) /
// printable width. An area without a positive size on either side gives
// 5000, no scaling. At most 32,767 x 5000 (163,835,000).
LONG FitToPaperScale(const PAGEFORMAT& pf) {
  if (pf.printableWidth <= 0 || pf.printableLength <= 0 || pf.usedPrintableWidth <= 0 ||
      pf.usedPrintableLength <= 0) {
    return kFullScale;
  }
  return std::min(pf.usedPrintableLength * kFullScale / pf.printableLength,
                  pf.usedPrintableWidth * kFullScale / pf.printableWidth);
}

// Step 15: the logical page, the fit-to-paper scale and the single cell.
// Returns TRUE when the page is neither scaled nor laid out n-up.
BOOL SetLogicalPage(PDEV* pdev, const PCLDEVMODE* dm) {
  const PAGEFORMAT& pf = pdev->pfPage;
  LONG width = pf.printableWidth;
  LONG height = pf.printableLength;
  const LONG scale = FitToPaperScale(pf);
  if (scale != kFullScale) {
    // Neither product exceeds the used side x 5000: the scale is the smaller ratio.
    pdev->wFitPaper = dm->alternatePaper;
    width = static_cast<LONG>(static_cast<long long>(width) * scale / kFullScale);
    height = static_cast<LONG>(static_cast<long long>(height) * scale / kFullScale);
  }
  pdev->rclLogical = RECTL{0, 0, width, height};
  if (pdev->bPagesPerSheet == 1) {
    pdev->wCellWidth = static_cast<WORD>(width);
    pdev->wCellHeight = static_cast<WORD>(height);
    if (pdev->pNupCells != nullptr) {
      const DWORD cell[4] = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height)};
      std::memcpy(pdev->pNupCells, cell, sizeof cell);
    }
  }
  return pdev->bPagesPerSheet == 1 && width == pf.printableWidth && height == pf.printableLength;
}

// Steps 14 and 16: hold strings and the overlay and watermark settings.
void CopyOverlaySettings(PDEV* pdev, const PCLDEVMODE* dm) {
  pdev->dm650 = dm->holdType;
  pdev->dm651 = dm->holdSecondary;
  CopyFieldString(pdev->szHoldUser, dm->holdJobName, sizeof pdev->szHoldUser);
  CopyFieldString(pdev->szHoldPin, dm->holdPin, sizeof pdev->szHoldPin);
  std::memcpy(pdev->awOverlayIds, dm->overlayMacroIds, sizeof pdev->awOverlayIds);
  pdev->bMacroOverlay = dm->overlaySwitch2;
  pdev->bOverlayOption = dm->overlaySwitch1;
  CopyFieldString(pdev->szOverlay1, dm->overlayName1, sizeof pdev->szOverlay1);
  CopyFieldString(pdev->szOverlay2, dm->overlayName2, sizeof pdev->szOverlay2);
  CopyFieldString(pdev->szFormOverlay1, dm->formOverlayName1, sizeof pdev->szFormOverlay1);
  CopyFieldString(pdev->szFormOverlay2, dm->formOverlayName2, sizeof pdev->szFormOverlay2);
  std::memcpy(pdev->abWatermark, dm->watermarkOptions, sizeof pdev->abWatermark);
  pdev->dm804 = dm->formOverlayId1;
  pdev->dm806 = dm->formOverlayId2;
  std::memcpy(pdev->dm808_813, &dm->formOverlayOption1, sizeof pdev->dm808_813);
}

// Step 17: scaled or n-up pages leave the raster languages for HP-GL/2, and so
// do overlays that the printer must draw in colour host raster.
void ChooseFallback(PDEV* pdev, PCLDEVMODE* dm, BOOL plainPage) {
  if (!plainPage && pdev->bPdl == kPdlPcl5Raster) pdev->bPdl = kPdlHpgl;
  if (!plainPage && pdev->bPdl == kPdlColorRaster) {
    const bool keep = pdev->bPagesPerSheet > 1 &&
                      (dm->spoolMode == 2 || (dm->spoolMode == 1 && dm->jobOrigin != kOutputJournal));
    if (keep) {
      pdev->wTTOption = DMTT_BITMAP;
      dm->dmPublic.dmTTOption = DMTT_BITMAP;
    } else {
      pdev->bPdl = kPdlHpgl;
    }
  }
  if (pdev->bPdl == kPdlColorRaster) {
    if (dm->pageLayout == 1) {
      pdev->wTTOption = DMTT_BITMAP;
      dm->dmPublic.dmTTOption = DMTT_BITMAP;
    }
    const bool macro = dm->overlaySwitch2 == 1 &&
                       (dm->overlayMacroIds[0] != 0 || dm->overlayMacroIds[1] != 0 || dm->overlayMacroIds[2] != 0);
    if ((dm->formOverlayId1 != 0 && dm->formOverlayOption1 == 1) ||
        (dm->formOverlayId2 != 0 && dm->formOverlayOption2 == 1) || macro) {
      pdev->bPdl = kPdlHpgl;
    }
  }
  pdev->wHpglState = pdev->bPdl == kPdlHpgl ? kHpglOn : 0;
}

// Step 18: dithering, tone curve and the remaining copies and constants.
void CopyRenderSettings(PDEV* pdev, const PCLDEVMODE* dm) {
  const DWORD dither = dm->dmPublic.dmDitherType;
  pdev->bDitherKind = dither == 2 ? 2 : dither == 3 ? 0 : 1;
  pdev->bToneCurve = dm->toneCurve;
  pdev->dm454 = dm->option454;
  pdev->pageParity = dm->pageParity;
  pdev->dm456 = dm->option456;
  pdev->fBanding = 0;
  pdev->adwLang[kLangXlRop] = 0xFC;
  pdev->adwLang[kLangXlJoin] = 2;
  pdev->adwLang[kLangXlCap] = 2;
  pdev->dm462 = dm->installedSources;
  pdev->dm356 = dm->modelRecord.sourceTable;
}

}  // namespace

int DevmodeResolution(const PCLDEVMODE* devmode) {
  const SHORT quality = devmode->dmPublic.dmPrintQuality;
  if (quality > 0) return quality;
  if (quality == 0 || quality < -4) return 0;
  const int index = -quality - 1;
  return static_cast<SHORT>(devmode->resolutions[index]);
}

BOOL HasKnownLanguage(const PCLDEVMODE* devmode) {
  auto known = [](BYTE language) {
    return language == kPdlPcl5Raster || language == kPdlHpgl || language == kPdlPclXl ||
           language == kPdlMetafile || language == kPdlColorRaster;
  };
  if (devmode->graphicsMode != kPdlPerProgram) return known(devmode->graphicsMode);
  BYTE language = devmode->graphicsModeResolved;
  if (language == 0xFF || language == kPdlPerProgram) language = static_cast<BYTE>(devmode->graphicsModeSecond);
  return known(language) && devmode->graphicsModeSecond <= 0xFF;
}

void CopyFieldString(char* destination, const char* source, size_t size) {
  const void* end = std::memchr(source, 0, size - 1);
  const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - source) : size - 1;
  std::memset(destination, 0, size);
  std::memcpy(destination, source, length);
}

BOOL CopyJobSettings(PDEV* pdev, PCLDEVMODE* dm) {
  PAGEFORMAT cell = dm->pageFormats[1];
  ChooseColourAndLanguage(pdev, dm);
  pdev->pvBlock44 = HeapAlloc(pdev->hHeap, HEAP_ZERO_MEMORY, kPdevBlock44);
  if (pdev->pvBlock44 == nullptr) return FALSE;
  pdev->pfPage = dm->pageFormats[0];
  pdev->pfSheet = dm->pageFormats[2];
  pdev->wPageHeight = static_cast<WORD>(pdev->pfPage.paperLength);
  pdev->wValid = dm->dmPublic.dmOrientation == DMORIENT_LANDSCAPE ? kPdevValidLandscape : kPdevValidPortrait;
  CopyPlainSettings(pdev, dm);
  ChooseDuplex(pdev, dm);
  ChooseNup(pdev, dm, &cell);
  CopyOverlaySettings(pdev, dm);
  BYTE mark = 0;
  if (!BuildNupLayout(pdev, &cell, &mark)) return FALSE;
  if (mark == 'Z') {
    std::memcpy(reinterpret_cast<BYTE*>(&pdev->pfPage) + 24, reinterpret_cast<const BYTE*>(&cell) + 24, 30);
  }
  ChooseFallback(pdev, dm, SetLogicalPage(pdev, dm));
  CopyRenderSettings(pdev, dm);
  return TRUE;
}
