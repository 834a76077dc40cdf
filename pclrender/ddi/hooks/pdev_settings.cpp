// The job's settings copied from the PCLDEVMODE into a new PDEV, with the
// choice of language, duplex, n-up and the fallbacks from the raster
// languages to HP-GL/2.
#include <algorithm>
#include <climits>
#include <cstring>

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/hooks/pdev_build.h"

namespace {

// Bits of the model's finishing word (finishCaps): duplex printed by hand (bits 3
// and 4 of its second byte) and the hand-duplex bit that page layout needs.
constexpr WORD kFinishHandDuplex = 0x1800;
constexpr WORD kFinishHandDuplexLayout = 0x0800;
// Bits of the model's flag word (colorCaps).
constexpr WORD kFlagColourProcessing = 0x4000;
constexpr WORD kFlagColourRaster = 0x8000;
// The fit-to-paper scale of an unscaled page.
constexpr LONG kFullScale = 5000;

// A colour plane's mode and its three signed adjustments, kept as bytes.
COLORPLANE ColourPlane(BYTE mode, const signed char (&adjust)[3]) {
  return COLORPLANE{mode, {static_cast<BYTE>(adjust[0]), static_cast<BYTE>(adjust[1]), static_cast<BYTE>(adjust[2])}};
}

// Colour output and the language; an automatic language is resolved (the
// per-program choice, else the model's second language) and written back.
void ChooseColourAndLanguage(PDEV* pdev, PCLDEVMODE* dm) {
  const WORD flags = dm->modelRecord.colorCaps;
  const BYTE colourMode = dm->resolutionVariant;
  pdev->wColourVariant = colourMode == 4 ? 7 : colourMode == 1 ? 5 : 0;
  bool colour = dm->dmPublic.dmColor == DMCOLOR_COLOR || (colourMode != 0 && (flags & MODEL_COLOR_COLOR) == 0);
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

// The printer memory budget, the font words and the settings copied as they are.
void CopyPlainSettings(PDEV* pdev, const PCLDEVMODE* dm) {
  const DEVMODEW& pub = dm->dmPublic;
  // The printer keeps 463,872 bytes (0x71400) of its memory for itself. The budget is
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
  pdev->renderLimits[0] = dm->modelRecord.renderLimits[0];
  pdev->renderLimits[1] = dm->modelRecord.renderLimits[1];
  pdev->outputBin = dm->outputBin, pdev->staple = dm->staple, pdev->holePunch = dm->holePunch, pdev->jobOffset = dm->jobOffset;
  pdev->screenSet = static_cast<BYTE>(dm->modelRecord.screenSet);
  pdev->fontCaps = dm->modelRecord.fontCaps, pdev->jobCaps = dm->modelRecord.jobCaps;
  pdev->finishCaps = dm->modelRecord.finishCaps, pdev->paperCaps = dm->modelRecord.paperCaps;
  pdev->colorCaps = dm->modelRecord.colorCaps;
  pdev->pageProtect = dm->pageProtect, pdev->resolutionVariant = dm->resolutionVariant, pdev->smoothing = dm->smoothing;
  pdev->printDarkness = dm->printDarkness, pdev->economyMono = dm->economyMono, pdev->economyColor = dm->economyColor;
  pdev->imageStep = dm->imageStep;
  static_assert(kPdevTrays == kPclTraySlots);
  for (int i = 0; i < kPdevTrays; ++i) {
    pdev->trayIds[i] = dm->trayIds[i];
    pdev->trayMedia[i] = dm->trayMedia[i];
    pdev->trayMediaAttr[i] = dm->trayMediaAttr[i];
  }
  pdev->autoSelectSource = dm->autoSelectSource;
  pdev->colorPlane1 = ColourPlane(dm->colorPlane1Mode, dm->colorPlane1Adjust);
  pdev->screeningColorModel = dm->screeningColorModel, pdev->screening = dm->screening, pdev->colorCorrection = dm->colorCorrection;
  for (int i = 0; i < 3; ++i) pdev->colorCorrectionSub[i] = dm->colorCorrectionSub[i];
  pdev->colorPlane2 = ColourPlane(dm->colorPlane2Mode, dm->colorPlane2Adjust);
  pdev->colorPlane3 = ColourPlane(dm->colorPlane3Mode, dm->colorPlane3Adjust);
  pdev->colorRegistration = dm->colorRegistration, pdev->finishQuality = dm->finishQuality;
  pdev->memoryTracking = dm->memoryTracking, pdev->noRotate180 = dm->noRotate180, pdev->mirror = dm->mirror;
  pdev->useSubstTable = dm->useSubstTable, pdev->listPrinterFonts = dm->listPrinterFonts, pdev->dbcsFontOption = dm->dbcsFontOption;
  pdev->reverseOrder = dm->reverseOrder, pdev->printQuality = dm->printQuality, pdev->colorPlaneOption = dm->colorPlaneOption;
  pdev->installedOptionDcd74 = dm->installedOptionDcd74, pdev->pageLayout = dm->pageLayout;
  pdev->foldMark = dm->foldMark, pdev->bindingEdge = dm->bindingEdge, pdev->posterSize = dm->posterSize;
  pdev->posterSub4 = dm->posterSub4, pdev->printDelay = dm->printDelay, pdev->posterSub6 = dm->posterSub6;
  pdev->manualDuplexInstructions = dm->manualDuplexInstructions, pdev->installedOptionDcd26 = dm->installedOptionDcd26;
  pdev->sheetsPerBundle = dm->sheetsPerBundle, pdev->sourceTrayCode = dm->sourceTrayCode;
  pdev->outputBinCode = dm->outputBinCode, pdev->printQualitySub3 = dm->printQualitySub3;
  pdev->imageSmoothing = dm->imageSmoothing, pdev->installedOptionDcd76 = dm->installedOptionDcd76;
  pdev->printerCollation = dm->printerCollation, pdev->bidiUpdate = dm->bidiUpdate;
  pdev->grayCorrection = dm->grayCorrection, pdev->fineLines = dm->fineLines;
  pdev->brightness = static_cast<BYTE>(dm->brightness), pdev->contrast = dm->contrast, pdev->saturation = dm->saturation;
  pdev->colorBalance = dm->colorBalance;
  for (int i = 0; i < 4; ++i) pdev->colorBalancePlanes[i] = static_cast<BYTE>(dm->colorBalancePlanes[i]);
  pdev->colorSaver = dm->colorSaver;
}

// Duplex (by the unit, else by hand when the model can), the manual-duplex
// flags, the follow-up pass (one copy, no collation) and the n-up code.
void ChooseDuplex(PDEV* pdev, const PCLDEVMODE* dm) {
  const SHORT duplex = dm->dmPublic.dmDuplex;
  const BYTE perm = dm->duplexUnit;
  pdev->duplexUnit = perm;
  pdev->fFollowUp = dm->jobOrigin == kOutputFollowUp ? 1 : 0;
  if (((perm & 2) != 0 && duplex == DMDUP_VERTICAL) || ((perm & 1) != 0 && duplex == DMDUP_HORIZONTAL)) {
    pdev->bDuplex = static_cast<BYTE>(duplex);
  } else if ((dm->modelRecord.finishCaps & kFinishHandDuplex) != 0 &&
             (duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL)) {
    pdev->bDuplex = static_cast<BYTE>(duplex);
    pdev->dwManualDuplex = 8 | (dm->manualDuplex & 1);
    if (pdev->fFollowUp != 0) {
      pdev->wCopies = 1;
      pdev->bCollate = 0;
    }
  } else {
    pdev->bDuplex = DMDUP_SIMPLEX;
  }
  pdev->bNupCode = pdev->fFollowUp != 0 ? 0 : dm->pagesPerSheetIndex;
}

// The geometry actually used (the "used" fields, the 1/720-inch printable
// size and the flags) of `from` replaces that of `to`; the requested paper
// and its geometry stay.
void TakeUsedGeometry(PAGEFORMAT* to, const PAGEFORMAT& from) {
  to->usedPaperId = from.usedPaperId, to->usedOrientation = from.usedOrientation;
  to->usedPaperWidth = from.usedPaperWidth, to->usedPaperLength = from.usedPaperLength;
  to->usedPrintableWidth = from.usedPrintableWidth, to->usedPrintableLength = from.usedPrintableLength;
  to->usedLeftMargin = from.usedLeftMargin, to->usedTopMargin = from.usedTopMargin;
  to->printableWidth720 = from.printableWidth720, to->printableLength720 = from.printableLength720;
  to->usedLogicalLeft = from.usedLogicalLeft, to->usedLogicalTop = from.usedLogicalTop;
  to->usedLogicalWidth = from.usedLogicalWidth, to->usedLogicalLength = from.usedLogicalLength;
  to->flags = from.flags;
}

// The PCL XL edge-to-edge option makes the whole page printable.
void WidenToPage(PAGEFORMAT* pf) {
  pf->printableWidth = pf->logicalWidth, pf->printableLength = pf->logicalLength;
  pf->leftMargin = pf->logicalLeft, pf->topMargin = pf->logicalTop;
  pf->usedPrintableWidth = pf->usedLogicalWidth, pf->usedPrintableLength = pf->usedLogicalLength;
  pf->usedLeftMargin = pf->usedLogicalLeft, pf->usedTopMargin = pf->usedLogicalTop;
}

// Page layout (one page per sheet, short-edge duplex), the n-up options and
// pages per sheet.
void ChooseNup(PDEV* pdev, const PCLDEVMODE* dm, PAGEFORMAT* cell) {
  static constexpr BYTE kPagesPerSheet[8] = {1, 2, 3, 4, 6, 9, 12, 16};
  const bool layout = dm->pageLayout == 1 && pdev->bPdl != kPdlMetafile &&
                      ((dm->duplexUnit & 1) != 0 || (dm->modelRecord.finishCaps & kFinishHandDuplexLayout) != 0);
  if (layout) pdev->bDuplex = DMDUP_HORIZONTAL, pdev->bNupCode = 0;
  pdev->bNupOrder = dm->nupOrder == 0 ? 1 : 0;
  pdev->nupBorders = dm->nupBorders;
  pdev->edgeToEdge = dm->edgeToEdge;
  if (pdev->bPdl == kPdlPclXl && dm->edgeToEdge != 0) {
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

// The logical page, the fit-to-paper scale and the single cell.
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

// The hold strings and the overlay and watermark settings.
void CopyOverlaySettings(PDEV* pdev, const PCLDEVMODE* dm) {
  pdev->holdType = dm->holdType;
  pdev->holdSecondary = dm->holdSecondary;
  CopyFieldString(pdev->holdJobName, dm->holdJobName, sizeof pdev->holdJobName);
  CopyFieldString(pdev->holdPin, dm->holdPin, sizeof pdev->holdPin);
  std::memcpy(pdev->overlayMacroIds, dm->overlayMacroIds, sizeof pdev->overlayMacroIds);
  pdev->macroOverlay = dm->macroOverlay;
  pdev->overlayOption = dm->overlayOption;
  CopyFieldString(pdev->overlayName1, dm->overlayName1, sizeof pdev->overlayName1);
  CopyFieldString(pdev->overlayName2, dm->overlayName2, sizeof pdev->overlayName2);
  CopyFieldString(pdev->formOverlayName1, dm->formOverlayName1, sizeof pdev->formOverlayName1);
  CopyFieldString(pdev->formOverlayName2, dm->formOverlayName2, sizeof pdev->formOverlayName2);
  std::memcpy(pdev->watermarkOptions, dm->watermarkOptions, sizeof pdev->watermarkOptions);
  pdev->formOverlayId1 = dm->formOverlayId1;
  pdev->formOverlayId2 = dm->formOverlayId2;
  pdev->formOverlayOptions[0] = dm->formOverlayOption1, pdev->formOverlayOptions[1] = dm->formOverlayOption2;
  pdev->formWatermarkIds[0] = dm->formWatermarkId1, pdev->formWatermarkIds[1] = dm->formWatermarkId2;
  pdev->formWatermarkOptions[0] = dm->formWatermarkOption1, pdev->formWatermarkOptions[1] = dm->formWatermarkOption2;
}

// Scaled or n-up pages leave the raster languages for HP-GL/2, and so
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
    const bool macro = dm->macroOverlay == 1 &&
                       (dm->overlayMacroIds[0] != 0 || dm->overlayMacroIds[1] != 0 || dm->overlayMacroIds[2] != 0);
    if ((dm->formOverlayId1 != 0 && dm->formOverlayOption1 == 1) ||
        (dm->formOverlayId2 != 0 && dm->formOverlayOption2 == 1) || macro) {
      pdev->bPdl = kPdlHpgl;
    }
  }
  pdev->wHpglState = pdev->bPdl == kPdlHpgl ? kHpglOn : 0;
}

// Dithering, tone curve and the remaining copies and constants.
void CopyRenderSettings(PDEV* pdev, const PCLDEVMODE* dm) {
  const DWORD dither = dm->dmPublic.dmDitherType;
  pdev->bDitherKind = dither == 2 ? 2 : dither == 3 ? 0 : 1;
  pdev->toneCurve = dm->toneCurve;
  pdev->keptForRenderer = dm->keptForRenderer;
  pdev->pageParity = dm->pageParity;
  pdev->jobHeaderSwitches = dm->jobHeaderSwitches;
  pdev->fBanding = 0;
  pdev->xl.wRop = 0xFC;
  pdev->xl.dwJoin = 2;
  pdev->xl.dwCap = 2;
  pdev->installedSources = dm->installedSources;
  pdev->sourceTable = dm->modelRecord.sourceTable;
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
  pdev->pvZeroBlock = HeapAlloc(pdev->hHeap, HEAP_ZERO_MEMORY, kPdevZeroBlockSize);
  if (pdev->pvZeroBlock == nullptr) return FALSE;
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
  if (mark == 'Z') TakeUsedGeometry(&pdev->pfPage, cell);
  ChooseFallback(pdev, dm, SetLogicalPage(pdev, dm));
  CopyRenderSettings(pdev, dm);
  return TRUE;
}
