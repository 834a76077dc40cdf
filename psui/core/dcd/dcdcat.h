// The DCD item catalogue of the PostScript driver: one constant table of every
// top-level item id with its value encodings, its block type, the dispatcher
// that reads it, where its value lives and its place in a written block, and
// the dispatch sets derived from the table at compile time.
#pragma once

#include <array>
#include <cstddef>

#include "dcd_ids.h"

// The value encodings found among an item's sub-records (a mask).
inline constexpr WORD kDcdEncNumber = 0x01;   // 4-byte signed number or enumeration
inline constexpr WORD kDcdEncSwitch = 0x02;   // number 1 on, 2 off
inline constexpr WORD kDcdEncFixed = 0x04;    // 16.16 fixed-point resolution
inline constexpr WORD kDcdEncString = 0x08;   // string sub-record with its code page
inline constexpr WORD kDcdEncMeasure = 0x10;  // 20-byte measurement
inline constexpr WORD kDcdEncRepeat = 0x20;   // repeats (id 0x10000), one per element
inline constexpr WORD kDcdEncDrvCfg = 0x40;   // DrvCfg numbers of a PPD option

// The dispatcher of RestoreDrvCfgDataBlockToCurSet that reads an item.
enum class DcdFamily : BYTE {
  kNone,           // neither written nor read (the item is reserved)
  kNonPPDDoc,      // RestoreNonPPDDocItemsSetting
  kPPDDoc,         // RestorePPDDocItemsSetting
  kQDF,            // RestoreQDFSetting
  kPrt,            // RestorePrtItemsSetting
  kSimpleText,     // RestoreSimpleTextItemsSetting
  kDownloadedFont, // RestoreDownloadedFontItemsSetting
  kOverlay,        // RestoreDownloadedOverlayItemsSetting
  kUserPaper,      // RestoreUserPaperItemsSetting
};

// Where a reader puts the item's values.
enum class DcdStore : BYTE {
  kNowhere,           // reserved item
  kDevmode,           // fields of the PSDEVMODE
  kPrinterData,       // fields of the PRINTERDATA record
  kPpdSelection,      // a PPD option selected through the option setter
  kPrinterDataValue,  // a printer data value of its own ("SWEnable")
  kUserKey,           // a value in the printer's per-user key ("EnableSummary")
  kList,              // a list kept outside both records
};

// One item of the catalogue. `order` is the item's first place in a block
// written by this driver: hundreds give the group (1 lists, 2 PPD features,
// 3 other document items, 4 QDF items, 5 printer items), the rest the
// position within the group; 0 for an item that is never written.
struct DcdItemDef {
  DWORD id;
  const char* name;
  DWORD blockType;
  DcdFamily family;
  WORD encodings;
  DcdStore store;
  WORD order;
};

namespace dcdcat {
inline constexpr WORD N = kDcdEncNumber, S = kDcdEncSwitch, F = kDcdEncFixed, T = kDcdEncString,
                      M = kDcdEncMeasure, R = kDcdEncRepeat, D = kDcdEncDrvCfg;
using enum DcdFamily;
using enum DcdStore;
}  // namespace dcdcat

// Every top-level id that the PostScript driver writes or reads, by id.
inline constexpr DcdItemDef kDcdCatalogue[] = {
    // clang-format off
    {kDcdPaperSize, "PaperSize", 1, dcdcat::kPPDDoc, dcdcat::D | dcdcat::N | dcdcat::T, dcdcat::kPpdSelection, 201},
    {kDcdPaperSource, "PaperSource", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 202},
    {kDcdMediaType, "MediaType", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 203},
    {kDcdUserMediaType, "UserMediaType", 2, dcdcat::kPrt, dcdcat::R | dcdcat::N | dcdcat::T, dcdcat::kList, 509},
    {kDcdOutputBins, "OutputBins", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 204},
    {kDcdUserOutputBin, "UserOutputBin", 2, dcdcat::kPrt, dcdcat::R | dcdcat::N | dcdcat::T, dcdcat::kList, 510},
    {kDcdFormSubstitution, "FormSubstitution", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 339},
    {kDcdUserPaper, "UserPaper", 0x20, dcdcat::kUserPaper,
     dcdcat::R | dcdcat::T | dcdcat::M | dcdcat::N | dcdcat::S, dcdcat::kList, 104},
    {kDcdMargins, "Margins", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 306},
    {kDcdOrientation, "Orientation", 1, dcdcat::kNonPPDDoc, dcdcat::N | dcdcat::S, dcdcat::kDevmode, 303},
    {kDcdDuplex, "Duplex", 1, dcdcat::kPPDDoc, dcdcat::D | dcdcat::S, dcdcat::kPpdSelection, 205},
    {kDcdCollate, "Collate", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 206},
    {kDcdTrayLinking, "TrayLinking", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 207},
    {kDcdStaple, "Staple", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 208},
    {kDcdResolution, "Resolution", 1, dcdcat::kPPDDoc, dcdcat::D | dcdcat::F, dcdcat::kPpdSelection, 209},
    {kDcdScale, "Scale", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 302},
    {kDcdNumCopies, "NumCopies", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 301},
    {kDcdNup, "Nup", 1, dcdcat::kNonPPDDoc, dcdcat::N | dcdcat::S, dcdcat::kDevmode, 304},
    {kDcdOutputTo, "OutputTo", 1, dcdcat::kNonPPDDoc, dcdcat::N | dcdcat::T, dcdcat::kDevmode, 305},
    {kDcdHolePunch, "HolePunch", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 213},
    {kDcdJobOffset, "JobOffset", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 214},
    {kDcdReverse, "Reverse", 1, dcdcat::kQDF, dcdcat::S, dcdcat::kDevmode, 404},
    {kDcdPageLayout, "PageLayout", 1, dcdcat::kQDF, dcdcat::N, dcdcat::kDevmode, 401},
    {kDcdBooklet, "Booklet", 1, dcdcat::kQDF, dcdcat::N | dcdcat::S, dcdcat::kDevmode, 402},
    {kDcdPoster, "Poster", 1, dcdcat::kQDF, dcdcat::N | dcdcat::S | dcdcat::M, dcdcat::kDevmode, 403},
    {kDcdPrinterBasedCollation, "PrinterBasedCollation", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kPrinterData, 341},
    {kDcdImageDataCompression, "ImageDataCompression", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 308},
    {kDcdBinaryFormat, "BinaryFormat", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 307},
    {kDcdNegPage, "NegPage", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 312},
    {kDcdAllColorsToBlack, "AllColorsToBlack", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 313},
    {kDcdDownloadErrHandler, "DownloadErrHandler", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 316},
    {kDcdClearMemPerPage, "ClearMemPerPage", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 311},
    {kDcdCtrlDStart, "CtrlDStart", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 317},
    {kDcdCtrlDEnd, "CtrlDEnd", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 318},
    {kDcdAccountTrack, "AccountTrack", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 329},
    {kDcdJobTimeOut, "JobTimeOut", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kPrinterData, 321},
    {kDcdFillPatternSpacing, "FillPatternSpacing", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 310},
    {kDcdBiDiUpdate, "BiDiUpdate", 1, dcdcat::kNonPPDDoc, dcdcat::N | dcdcat::S, dcdcat::kPrinterData, 322},
    {kDcdSummaryDlg, "SummaryDlg", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kUserKey, 343},
    {kDcdStatusWindow, "StatusWindow", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kPrinterDataValue, 344},
    {kDcdPortRotation, "PortRotation", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 215},
    {kDcdPrintDarkness, "PrintDarkness", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 216},
    {kDcdPrintQuality, "PrintQuality", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 210},
    {kDcdEconomode, "Economode", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 217},
    {kDcdImageStep, "ImageStep", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 218},
    {kDcdImageSmoothing, "ImageSmoothing", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kPpdSelection, 314},
    {kDcdSmoothing, "Smoothing", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 219},
    {kDcdColorCorrection, "ColorCorrection", 1, dcdcat::kPPDDoc, dcdcat::D | dcdcat::R | dcdcat::N,
     dcdcat::kPpdSelection, 220},
    {kDcdColorRegistration, "ColorRegistration", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 221},
    {kDcdImageDiffusion, "ImageDiffusion", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 224},
    {kDcdBlueAdjust, "BlueAdjust", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 225},
    {kDcdFinishQuality, "FinishQuality", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 222},
    {kDcdPrintQualityBoldBlack, "PrintQualityBoldBlack", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 229},
    {kDcdPrintQualityPrintDelay, "PrintQualityPrintDelay", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 230},
    {kDcdINSTPaperSource, "INSTPaperSource", 2, dcdcat::kPrt, dcdcat::R | dcdcat::D, dcdcat::kPpdSelection, 501},
    {kDcdINSTOutputBins, "INSTOutputBins", 2, dcdcat::kPrt, dcdcat::R | dcdcat::D, dcdcat::kPpdSelection, 502},
    {kDcdINSTDuplexer, "INSTDuplexer", 2, dcdcat::kPrt, dcdcat::D, dcdcat::kPpdSelection, 503},
    {kDcdInstalledMem, "InstalledMem", 2, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kPrinterData, 511},
    {kDcdINSTFlashMemory, "INSTFlashMemory", 2, dcdcat::kPrt, dcdcat::D | dcdcat::R | dcdcat::N,
     dcdcat::kPpdSelection, 504},
    {kDcdINSTHardDisk, "INSTHardDisk", 2, dcdcat::kPrt, dcdcat::D | dcdcat::R | dcdcat::N, dcdcat::kPpdSelection, 505},
    {kDcdINSTTonerCartridge, "INSTTonerCartridge", 2, dcdcat::kPrt, 0, dcdcat::kNowhere, 0},
    {kDcdINSTInkCartridge, "INSTInkCartridge", 2, dcdcat::kPrt, dcdcat::R | dcdcat::D, dcdcat::kPpdSelection, 506},
    {kDcdINSTFontSimm, "INSTFontSimm", 2, dcdcat::kPrt, dcdcat::R | dcdcat::D | dcdcat::N, dcdcat::kPpdSelection, 507},
    {kDcdINSTFaxCard, "INSTFaxCard", 2, dcdcat::kPrt, dcdcat::R | dcdcat::D | dcdcat::N, dcdcat::kPpdSelection, 508},
    {kDcdSimpleText, "SimpleText", 4, dcdcat::kSimpleText, dcdcat::R | dcdcat::N | dcdcat::S | dcdcat::T,
     dcdcat::kList, 101},
    {kDcdSimpleTextSelection, "SimpleTextSelection", 1, dcdcat::kNonPPDDoc,
     dcdcat::R | dcdcat::T | dcdcat::N | dcdcat::S, dcdcat::kDevmode, 323},
    {kDcdUseColor, "UseColor", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 320},
    {kDcdCommonColorMatching, "CommonColorMatching", 1, dcdcat::kNonPPDDoc, dcdcat::S | dcdcat::N, dcdcat::kDevmode, 342},
    {kDcdColorScreening, "ColorScreening", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 211},
    {kDcdColorBalance, "ColorBalance", 1, dcdcat::kPPDDoc, dcdcat::D | dcdcat::N, dcdcat::kPpdSelection, 227},
    {kDcdColorSaver, "ColorSaver", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 228},
    {kDcdMonoScreening, "MonoScreening", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 212},
    {kDcdSendTTAs, "SendTTAs", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 325},
    {kDcdListPrtFontsInApp, "ListPrtFontsInApp", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 326},
    {kDcdUseFontSubTable, "UseFontSubTable", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 327},
    {kDcdDevCharPlacement, "DevCharPlacement", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 340},
    {kDcdCharSets, "CharSets", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 315},
    {kDcdNotShowAcctMsg, "NotShowAcctMsg", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 330},
    {kDcdNotShowJobMsg, "NotShowJobMsg", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 331},
    {kDcdNotShowFaxMsg, "NotShowFaxMsg", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 332},
    {kDcdKDD, "KDD", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 333},
    {kDcdMorePQAdj, "MorePQAdj", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 335},
    {kDcdGrayCorrection, "GrayCorrection", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 336},
    {kDcdFineLines, "FineLines", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 337},
    {kDcdPQMagicNumber, "PQMagicNumber", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 338},
    {kDcdNoOfHolePunch, "NoOfHolePunch", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kDevmode, 334},
    {kDcdOverlay, "Overlay", 0x10, dcdcat::kOverlay, dcdcat::R | dcdcat::T | dcdcat::N, dcdcat::kList, 103},
    {kDcdOverlaySelection, "OverlaySelection", 1, dcdcat::kNonPPDDoc, dcdcat::R | dcdcat::T | dcdcat::N,
     dcdcat::kDevmode, 324},
    {kDcdHalftone, "Halftone", 1, dcdcat::kNonPPDDoc, dcdcat::N | dcdcat::R, dcdcat::kDevmode, 309},
    {kDcdVirtualMem, "VirtualMem", 1, dcdcat::kNonPPDDoc, dcdcat::N, dcdcat::kPrinterData, 319},
    {kDcdPSPassthrough, "PSPassthrough", 1, dcdcat::kNonPPDDoc, dcdcat::S, dcdcat::kDevmode, 328},
    {kDcdManualColorAdj, "ManualColorAdj", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 226},
    {kDcdColorMatching, "ColorMatching", 1, dcdcat::kPPDDoc, dcdcat::D, dcdcat::kPpdSelection, 223},
    {kDcdDownloadedFont, "DownloadedFont", 8, dcdcat::kDownloadedFont, dcdcat::R | dcdcat::T, dcdcat::kList, 102},
    // clang-format on
};

// The catalogue entry of `id`, or null for an id this driver neither writes
// nor reads.
constexpr const DcdItemDef* DcdFindItem(DWORD id) {
  for (const DcdItemDef& item : kDcdCatalogue) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The number of catalogue items that the dispatcher `family` reads.
constexpr std::size_t DcdFamilyCount(DcdFamily family) {
  std::size_t count = 0;
  for (const DcdItemDef& item : kDcdCatalogue) count += item.family == family ? 1 : 0;
  return count;
}

// The ids that the dispatcher `family` reads, in catalogue (id) order.
template <DcdFamily family>
constexpr std::array<DWORD, DcdFamilyCount(family)> DcdFamilyIds() {
  std::array<DWORD, DcdFamilyCount(family)> ids{};
  std::size_t next = 0;
  for (const DcdItemDef& item : kDcdCatalogue) {
    if (item.family == family) ids[next++] = item.id;
  }
  return ids;
}

// True when the catalogue is sorted by id without repeats (checked below, so
// that a row added out of place is caught when the driver is compiled).
constexpr bool DcdCatalogueSorted() {
  for (std::size_t i = 1; i < std::size(kDcdCatalogue); ++i) {
    if (kDcdCatalogue[i - 1].id >= kDcdCatalogue[i].id) return false;
  }
  return true;
}
static_assert(DcdCatalogueSorted(), "catalogue rows must be in id order, each id once");
