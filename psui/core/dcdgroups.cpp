// The driver's DCD groups: the group writers that GenerateDrvCfgDataBlockByType
// calls in block order and the family dispatchers of RestoreDrvCfgDataBlockToCurSet,
// each a table of the catalogue's ids with the item readers built so far.
#include <array>

#include "psui/core/dcd/dcdcat.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdlists.h"
#include "psui/core/dcdppd.h"

// Lists: text stamps, fonts, overlays, user papers; document: PPD features,
// non-PPD items, QDF items; printer: installable options, user media names,
// user bin names, installed memory.
constexpr DcdGroupWriters kDcdGroupWriters = {
    {CreateSimpleTextTag, CreateDownloadedFontTag, CreateOverlayTag, CreateUserPaperTag},
    {CreatePPDFeaturesTag, CreateNonPPDSetting, CreateQDFTag},
    {CreatePPDOptionsTag, CreateUserMediaTypeTag, CreateUserOutputBinTag, CreateInstalledMemTag},
};

namespace {

// The readers by id; an id of a family that has none here (the reserved
// item 262) is taken by its dispatcher and skipped.
constexpr DcdRestoreEntry kReaders[] = {
    {kDcdFormSubstitution, RestoreFormSubstitution},
    {kDcdMargins, RestoreMargins},
    {kDcdOrientation, RestoreOrientation},
    {kDcdScale, RestoreScale},
    {kDcdNumCopies, RestoreNumCopies},
    {kDcdNup, RestoreNup},
    {kDcdOutputTo, RestoreOutputTo},
    {kDcdReverse, RestoreQDFReverse},
    {kDcdPageLayout, RestoreQDFPageLayout},
    {kDcdBooklet, RestoreQDFBooklet},
    {kDcdPoster, RestoreQDFPoster},
    {kDcdPrinterBasedCollation, RestorePrinterBasedCollation},
    {kDcdImageDataCompression, RestoreImageDataCompression},
    {kDcdBinaryFormat, RestoreBinaryFormat},
    {kDcdNegPage, RestoreNegPage},
    {kDcdAllColorsToBlack, RestoreAllColorsToBlack},
    {kDcdDownloadErrHandler, RestoreDownloadErrHandler},
    {kDcdClearMemPerPage, RestoreClearMemPerPage},
    {kDcdCtrlDStart, RestoreCtrlDStart},
    {kDcdCtrlDEnd, RestoreCtrlDEnd},
    {kDcdAccountTrack, RestoreAccountTrackTag},
    {kDcdJobTimeOut, RestoreJobTimeOut},
    {kDcdFillPatternSpacing, RestoreFillPatternSpacing},
    {kDcdBiDiUpdate, RestoreBiDiUpdate},
    {kDcdSummaryDlg, RestoreSummaryDlg},
    {kDcdStatusWindow, RestoreStatusWindowTag},
    {kDcdImageSmoothing, RestoreImageSmoothing},
    {kDcdInstalledMem, RestoreInstalledMem},
    {kDcdSimpleTextSelection, RestoreSimpleTextSelection},
    {kDcdUseColor, RestoreUseColor},
    {kDcdCommonColorMatching, RestoreCommonColorMatching},
    {kDcdSendTTAs, RestoreSendTTAs},
    {kDcdListPrtFontsInApp, RestoreListPrtFontsInApp},
    {kDcdUseFontSubTable, RestoreUseFontSubTable},
    {kDcdDevCharPlacement, RestoreDevCharPlacement},
    {kDcdCharSets, RestoreCharSets},
    {kDcdNotShowAcctMsg, RestoreNotShowAcctMsg},
    {kDcdNotShowJobMsg, RestoreNotShowJobMsg},
    {kDcdNotShowFaxMsg, RestoreNotShowFaxMsg},
    {kDcdKDD, RestoreKDD},
    {kDcdMorePQAdj, RestoreMorePQAdj},
    {kDcdGrayCorrection, RestoreGrayCorrection},
    {kDcdFineLines, RestoreFineLines},
    {kDcdPQMagicNumber, RestorePQMagicNumber},
    {kDcdNoOfHolePunch, RestoreNoOfHolePunch},
    {kDcdOverlaySelection, RestoreOverlaySelection},
    {kDcdHalftone, RestoreHalftone},
    {kDcdVirtualMem, RestoreVirtualMem},
    {kDcdPSPassthrough, RestorePSPassthrough},
    {kDcdPaperSize, RestorePPDPaperSize},
    {kDcdPaperSource, RestorePPDPaperSource},
    {kDcdMediaType, RestorePPDMediaType},
    {kDcdOutputBins, RestorePPDOutputBins},
    {kDcdDuplex, RestorePPDDuplex},
    {kDcdCollate, RestorePPDCollate},
    {kDcdTrayLinking, RestorePPDTrayLinking},
    {kDcdStaple, RestorePPDStaple},
    {kDcdResolution, RestorePPDResolution},
    {kDcdHolePunch, RestorePPDHolePunch},
    {kDcdJobOffset, RestorePPDJobOffset},
    {kDcdPortRotation, RestorePPDPortRotation},
    {kDcdPrintDarkness, RestorePPDPrintDarkness},
    {kDcdPrintQuality, RestorePPDPrintQuality},
    {kDcdEconomode, RestorePPDEconomode},
    {kDcdImageStep, RestorePPDImageStep},
    {kDcdSmoothing, RestorePPDSmoothing},
    {kDcdColorCorrection, RestorePPDColorCorrection},
    {kDcdColorRegistration, RestorePPDColorRegistration},
    {kDcdImageDiffusion, RestorePPDImageDiffusion},
    {kDcdBlueAdjust, RestorePPDBlueAdjust},
    {kDcdFinishQuality, RestorePPDFinishQuality},
    {kDcdPrintQualityBoldBlack, RestorePPDPrintQualityBoldBlack},
    {kDcdPrintQualityPrintDelay, RestorePPDPrintQualityPrintDelay},
    {kDcdColorScreening, RestorePPDColorScreening},
    {kDcdColorBalance, RestorePPDColorBalance},
    {kDcdColorSaver, RestorePPDColorSaver},
    {kDcdMonoScreening, RestorePPDMonoScreening},
    {kDcdManualColorAdj, RestorePPDManualColorAdj},
    {kDcdColorMatching, RestorePPDColorMatching},
    {kDcdINSTPaperSource, RestorePPDINSTPaperSource},
    {kDcdINSTOutputBins, RestorePPDINSTOutputBins},
    {kDcdINSTDuplexer, RestorePPDINSTDuplexer},
    {kDcdINSTFlashMemory, RestorePPDINSTFlashMemory},
    {kDcdINSTHardDisk, RestorePPDINSTHardDisk},
    {kDcdINSTInkCartridge, RestorePPDINSTInkCartridge},
    {kDcdINSTFontSimm, RestorePPDINSTFontSimm},
    {kDcdINSTFaxCard, RestorePPDINSTFaxCard},
    {kDcdSimpleText, RestoreSimpleText},
    {kDcdOverlay, RestoreOverlay},
    {kDcdDownloadedFont, RestoreDownloadedFont},
    {kDcdUserPaper, RestoreUserPaper},
    {kDcdUserMediaType, RestoreUserMediaType},
    {kDcdUserOutputBin, RestoreUserOutputBin},
};

// Scans kReaders from the top and returns the first match, so a second row for the same id would
// have no effect. An id without a row yields nullptr, which FamilyTable stores as it is; a missing
// reader is therefore not an error at this point.
constexpr DcdItemReader ReaderOf(DWORD id) {
  for (const DcdRestoreEntry& entry : kReaders) {
    if (entry.id == id) return entry.reader;
  }
  return nullptr;
}

// Every reader belongs to a catalogue item (checked when compiled).
constexpr bool ReadersAreCatalogued() {
  // The walk goes over the reader rows, not over the catalogue, so the check works in one
  // direction: a row whose id the catalogue lacks makes it fail, while a catalogue id without a
  // row passes.
  for (const DcdRestoreEntry& entry : kReaders) {
    bool found = false;
    // Joining with the old value keeps an earlier hit while the loop runs on through the remaining
    // items.
    for (const DcdItemDef& item : kDcdCatalogue) found = found || item.id == entry.id;
    if (!found) return false;
  }
  return true;
}
// Without this check a row with an uncatalogued id would still compile but would appear in none of
// the family tables, because FamilyTable starts from the catalogue's ids and only looks readers up
// for them.
static_assert(ReadersAreCatalogued());

// A dispatcher's table: the catalogue's ids of the family with their readers.
template <DcdFamily family>
constexpr auto FamilyTable() {
  // The ids are evaluated at compile time so that their number can set the length of the array
  // that follows: a family with five ids gets a table of exactly five rows.
  constexpr auto ids = DcdFamilyIds<family>();
  std::array<DcdRestoreEntry, ids.size()> table{};
  // Row i keeps the position of the id in the family list and pairs it with its reader or with
  // nullptr. The id stays in the table even without a reader, which is what lets the family's
  // dispatcher recognise the item as its own.
  for (std::size_t i = 0; i < ids.size(); ++i) table[i] = DcdRestoreEntry{ids[i], ReaderOf(ids[i])};
  return table;
}

// The tables are built when compiled, one for each dispatcher below. The family given in the
// catalogue alone decides which table an item lands in, so a new item needs a catalogue entry and
// a row in kReaders but no change here. Moving an item to another family moves it to another
// dispatcher in the same way.
constexpr auto kNonPPDDocReaders = FamilyTable<DcdFamily::kNonPPDDoc>();
constexpr auto kPPDDocReaders = FamilyTable<DcdFamily::kPPDDoc>();
constexpr auto kQDFReaders = FamilyTable<DcdFamily::kQDF>();
constexpr auto kPrtReaders = FamilyTable<DcdFamily::kPrt>();
constexpr auto kSimpleTextReaders = FamilyTable<DcdFamily::kSimpleText>();
constexpr auto kDownloadedFontReaders = FamilyTable<DcdFamily::kDownloadedFont>();
constexpr auto kOverlayReaders = FamilyTable<DcdFamily::kOverlay>();
constexpr auto kUserPaperReaders = FamilyTable<DcdFamily::kUserPaper>();

// The dispatchers in the order in which an item is offered to them.
constexpr DcdDispatcher kDispatchers[] = {
    RestoreNonPPDDocItemsSetting,         RestorePPDDocItemsSetting,     RestoreQDFSetting,
    RestorePrtItemsSetting,               RestoreSimpleTextItemsSetting, RestoreDownloadedFontItemsSetting,
    RestoreDownloadedOverlayItemsSetting, RestoreUserPaperItemsSetting,
};

// The tables differ in length and therefore in type, so the length is deduced here and handed on
// as a plain pointer and count. That way RestoreItemByTable can serve every family without being a
// template itself.
template <std::size_t n>
BOOL Dispatch(ParseCfgDataCntrl* dcdReader, DWORD id, const std::array<DcdRestoreEntry, n>& table) {
  return RestoreItemByTable(dcdReader, id, table.data(), static_cast<int>(n));
}

}  // namespace

// This dispatcher and those after it differ only in the table they bind. The array kDispatchers
// holds plain function pointers that receive just the reader and the id, so each family needs a
// named function of its own to supply its table. The result of RestoreItemByTable is passed back
// unchanged.
BOOL RestoreNonPPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kNonPPDDocReaders);
}
BOOL RestorePPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kPPDDocReaders);
}
BOOL RestoreQDFSetting(ParseCfgDataCntrl* dcdReader, DWORD id) { return Dispatch(dcdReader, id, kQDFReaders); }
BOOL RestorePrtItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) { return Dispatch(dcdReader, id, kPrtReaders); }
BOOL RestoreSimpleTextItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kSimpleTextReaders);
}
BOOL RestoreDownloadedFontItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kDownloadedFontReaders);
}
BOOL RestoreDownloadedOverlayItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kOverlayReaders);
}
BOOL RestoreUserPaperItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kUserPaperReaders);
}

// The mask goes through untouched; all this function adds is the table of group writers. A new
// writer is therefore entered in kDcdGroupWriters, at the place where its item belongs in the
// block, and not here.
BOOL GenerateDrvCfgDataBlockByType(CreateCfgDataCntrl* dcdWriter, DWORD mask) {
  return GenerateDrvCfgDataBlockWith(dcdWriter, mask, kDcdGroupWriters);
}

// Binds the dispatcher list for reading as the function above binds the writer table for writing.
// The count is taken from the array itself, so a dispatcher added to kDispatchers is offered items
// without any other change.
BOOL RestoreDrvCfgDataBlockToCurSet(ParseCfgDataCntrl* dcdReader) {
  return RestoreDrvCfgDataBlockWith(dcdReader, kDispatchers, static_cast<int>(std::size(kDispatchers)));
}
