// Writers of the DCD document items kept in the PSDEVMODE and the printer
// properties (the non-PPD document items in block order, the QDF items) and
// of the printer group's installed memory. Each item is a container of
// numbered sub-records: numbers, switches (1 on, 2 off), strings, measurements.
#include <cstring>

#include "common/spoolaccess.h"
#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdload.h"
#include "psui/core/stamp.h"

namespace {

// Bits of the first private flags word that the items carry.
constexpr DWORD kF1Kdd = 0x200, kF1HighCompression = 0x400, kF1ListPrinterFonts = 0x800,
                kF1ClearMemPerPage = 0x1000, kF1CtrlDStart = 0x8000, kF1CtrlDEnd = 0x00010000,
                kF1Binary = 0x00040000, kF1CustomHalftone = 0x00100000, kF1Rotate180 = 0x00200000,
                kF1ErrorHandler = 0x00800000, kF1Mirror = 0x01000000, kF1Margins = 0x02000000,
                kF1PrinterWidths = 0x04000000, kF1AllToBlack = 0x08000000, kF1Negative = 0x10000000,
                kF1ImageSmoothing = 0x20000000, kF1FontSubstitution = 0x40000000, kF1LowCompression = 0x80000000;
// Bit of the second flags word: PostScript pass-through disabled.
constexpr DWORD kF2NoPassthrough = 0x01;

// Pages per sheet by n-up index.
constexpr LONG kNupPages[8] = {1, 2, 3, 4, 6, 9, 12, 16};

// {id: {1: switch}} for a bit of the first flags word or a field.
BOOL SwitchItem(CreateCfgDataCntrl* dcd, DWORD id, bool on, DWORD flags) {
  // The results of the put calls are dropped here and in the other writers of these items; what a
  // writer passes back is the result of closing the item.
  DcdItemOpen(dcd, id);
  (void)DcdPutSwitch(dcd, 1, on);
  return DcdItemEnd(dcd, flags);
}

// The output destination and print-and-hold item: the destination bits as
// two codes, the file string and the print-and-hold user; never the PIN.
BOOL CreateOutputToTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  // The destination bits are tested in a fixed order and the first match wins, so 0x01 together
  // with 0x10 gives 2, not 4. With none of the tested bits set the code stays 1. The codes do not
  // follow the bit order: 0x40 gives 7 and 0x80 gives 6.
  DWORD f = dm->flags1;
  LONG kind = 1;
  if (f & 0x01) kind = 2;
  else if (f & (0x02 | 0x08)) kind = 3;
  else if (f & 0x10) kind = 4;
  else if (f & 0x20) kind = 5;
  else if (f & 0x40) kind = 7;
  else if (f & 0x80) kind = 6;
  else if (f & 0x100) kind = 8;
  // Sub-record 1 is 2 only when 0x04 is set and 0x08 is clear. Flags 0x06 therefore write 2 and
  // kind 3, while 0x0C writes 1 and kind 3, because 0x08 takes part in both tests.
  DcdItemOpen(dcd, kDcdOutputTo);
  (void)DcdPutNumber(dcd, 1, (f & 0x04) && !(f & 0x08) ? 2 : 1);
  (void)DcdPutNumber(dcd, 2, kind);
  // The field is copied whole into a larger zeroed buffer, so a name that fills it still ends in a
  // zero. This holds while holdUser has at most 25 units; a longer field needs a larger buffer
  // here.
  WCHAR user[26] = {};
  memcpy(user, dm->holdUser, sizeof(dm->holdUser));
  (void)DcdPutString(dcd, 4, user, true, dcd->ansiCodePage);
  // This buffer is sized from the field plus one unit, so it follows a change of the field's size
  // by itself. The file string is sub-record 3 but is written after the user, sub-record 4.
  WCHAR file[sizeof(dm->outputToFile) / 2 + 1] = {};
  memcpy(file, dm->outputToFile, sizeof(dm->outputToFile));
  (void)DcdPutString(dcd, 3, file, true, dcd->ansiCodePage);
  return DcdItemEnd(dcd, flags);
}

// Writes the screen in force first and then the stored table as repeats. The current frequency and
// angle are multiplied by ten, so an angle of 45 goes out as 450, whereas the table entries go out
// exactly as stored.
BOOL CreateHalftoneTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdHalftone);
  (void)DcdPutNumber(dcd, 1, (dm->flags1 & kF1CustomHalftone) ? 31 : 0);
  (void)DcdPutNumber(dcd, 2, GetCurrentFreq(dm) * 10);
  (void)DcdPutNumber(dcd, 3, GetCurrentAng(dm) * 10);
  for (const PSHALFTONE& entry : dm->halftone) {
    // An entry with all four fields zero ends the table, and nothing after it is written. An entry
    // with just some zeros, such as an angle of 0, is still written. A full table needs no end
    // entry, as the loop stops at the array's end.
    if (entry.xRes == 0 && entry.yRes == 0 && entry.frequency == 0 && entry.angle == 0) break;
    // Each repeat is a container of its own, so its numbers 1 to 4 do not clash with the item's
    // numbers 1 to 3. It must be closed before the next one opens and before the item itself is
    // ended.
    DcdItemOpen(dcd, kDcdRepeatId);
    (void)DcdPutNumber(dcd, 1, entry.xRes);
    (void)DcdPutNumber(dcd, 2, entry.yRes);
    (void)DcdPutNumber(dcd, 3, entry.frequency);
    (void)DcdPutNumber(dcd, 4, entry.angle);
    (void)DcdSubEnd(dcd);
  }
  return DcdItemEnd(dcd, flags);
}

// The option of the document's selection in the PPD's image-smoothing group:
// 1 "True", 2 "False", 0 another option; -1 when there is no such selection.
LONG ImageSmoothingOption(HANDLE printer, const PSDEVMODE* dm) {
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  // A PPD that cannot be loaded gives the same -1 as a missing group, so the caller falls back to
  // the flag bit in both cases.
  if (ppd == nullptr) return -1;
  LONG code = -1;
  UIGROUP* group = FindUiGroup(ppd, "JCLQKImageSmoothing");
  // The PPD supplies classIndex, so it is range-checked before it is used to pick the document's
  // selection from docOptions.
  if (group != nullptr && group->classIndex < sizeof(dm->docOptions)) {
    auto* option = reinterpret_cast<UIOPTION*>(
        LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), dm->docOptions[group->classIndex]));
    if (option != nullptr && option->head.keyword != nullptr) {
      // The comparison is exact and case-sensitive: "true" gives 0, not 1. Since 0 is not
      // negative, the caller writes it as it is and does not look at the flag bit.
      code = strcmp(option->head.keyword, "True") == 0 ? 1 : strcmp(option->head.keyword, "False") == 0 ? 2 : 0;
    }
  }
  // The keyword has been reduced to a number by now, so nothing taken from the PPD is used after
  // the unload.
  UnloadPpdFile(ppd);
  return code;
}

// The selection in the PPD's group takes precedence over the private flag. The flag decides only
// when the lookup gives -1, and then the item holds 1 or 2, never 0.
BOOL CreateImageSmoothingTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  LONG code = ImageSmoothingOption(dcd->printer, DcdDevmode(dcd));
  if (code < 0) code = (DcdDevmode(dcd)->flags1 & kF1ImageSmoothing) ? 1 : 2;
  return DcdWriteNumberItem(dcd, kDcdImageSmoothing, code, flags);
}

BOOL CreateCharSetsTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  // A switch is numbered by its place in this table, not by its bit. The last entry skips to 0x80,
  // so charSets 0x81 turns on switches 1 and 6 and writes 2 to 5 as off. Reordering the table
  // would change the meaning of the stored switches.
  static constexpr DWORD kBits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x80};
  DcdItemOpen(dcd, kDcdCharSets);
  for (DWORD i = 0; i < 6; ++i) (void)DcdPutSwitch(dcd, i + 1, (DcdDevmode(dcd)->charSets & kBits[i]) != 0);
  return DcdItemEnd(dcd, flags);
}

// Each setting is reduced to a small code, and a value that is not singled out becomes 1. For the
// intent, 1 gives 2, 3 gives 3, and both 0 and 2 give 1.
BOOL CreateCommonColorMatchingTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdCommonColorMatching);
  (void)DcdPutNumber(dcd, 1, dm->dm.dmICMMethod == 1 ? 2 : 1);
  (void)DcdPutNumber(dcd, 2, dm->icmMethod == 4 ? 2 : 1);
  (void)DcdPutNumber(dcd, 3, dm->dm.dmICMIntent == 1 ? 2 : dm->dm.dmICMIntent == 3 ? 3 : 1);
  return DcdItemEnd(dcd, flags);
}

BOOL CreateSummaryDlgTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  DWORD size = 0;
  PBYTE value = GetPtrObjUserRegKeyValue(dcd->printer, HKEY_CURRENT_USER, nullptr, &size, u"EnableSummary");
  bool on = false;
  if (value != nullptr) {
    // The value is taken as raw bytes whatever its registry type, and one nonzero byte is enough
    // for on. A DWORD of 1 or of 0x100 both count. A missing or zero-length value leaves the
    // switch off.
    for (DWORD i = 0; i < size; ++i) on = on || value[i] != 0;
    GlobalFree(value);
  }
  return SwitchItem(dcd, kDcdSummaryDlg, on, flags);
}

BOOL CreateStatusWindowTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  DWORD type = 0, needed = 0;
  BYTE value = 0;
  // One byte is offered as the buffer, and any result other than ERROR_SUCCESS counts as off, so a
  // failed read cannot turn the switch on.
  bool read = TvrGetPrinterDataW(dcd->printer, u"SWEnable", &type, &value, 1, &needed) == ERROR_SUCCESS;
  return SwitchItem(dcd, kDcdStatusWindow, read && value != 0, flags);
}

BOOL CreateMorePQAdjTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdMorePQAdj);
  (void)DcdPutNumber(dcd, 1, static_cast<LONG>(dm->saturation));
  (void)DcdPutNumber(dcd, 2, static_cast<LONG>(dm->brightness));
  (void)DcdPutNumber(dcd, 3, static_cast<LONG>(dm->contrast));
  return DcdItemEnd(dcd, flags);
}

// The index is turned into a page count before it is written: index 4 writes 6 and index 7 writes
// 16. An index of 8 or more lies outside the table and writes 1. The order has two codes, 11 for
// zero and 12 for any other value.
BOOL CreateNupTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdNup);
  (void)DcdPutNumber(dcd, 1, dm->nupIndex < 8 ? kNupPages[dm->nupIndex] : 1);
  (void)DcdPutSwitch(dcd, 2, dm->nupBorders != 0);
  (void)DcdPutNumber(dcd, 3, dm->nupOrder != 0 ? 12 : 11);
  (void)DcdPutSwitch(dcd, 4, dm->printerNup != 0);
  (void)DcdPutSwitch(dcd, 5, dm->printerNup2 != 0);
  return DcdItemEnd(dcd, flags);
}

// Only orientation 1, portrait, writes 1; any other value, 0 included, writes 2. The sub-records
// are numbered 1, 3 and 4, and 2 is not used, so a reader must go by number and not by position.
BOOL CreateOrientationTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdOrientation);
  (void)DcdPutNumber(dcd, 1, dm->dm.dmOrientation == 1 ? 1 : 2);
  (void)DcdPutSwitch(dcd, 3, (dm->flags1 & kF1Rotate180) != 0);
  (void)DcdPutSwitch(dcd, 4, (dm->flags1 & kF1Mirror) != 0);
  return DcdItemEnd(dcd, flags);
}

// Maps the stored format to the item's code, which is not in the same order: 8 becomes 1, 1
// becomes 2 and 2 becomes 3. Everything else, 0 included, becomes 4.
LONG SendTTAsCode(DWORD word) {
  switch (word) {
    case 1: return 2;
    case 2: return 3;
    case 8: return 1;
    default: return 4;
  }
}

// High compression is tested first and wins when both bits are set. With neither bit the code is
// 6.
LONG CompressionCode(DWORD f) { return (f & kF1HighCompression) ? 10 : (f & kF1LowCompression) ? 9 : 6; }

}  // namespace

// The order of the calls is the order of the items in the block, so the place of a new item
// matters. The results of the single items are dropped: TRUE tells the caller that there was a
// control structure to work on, not that every item was stored.
BOOL CreateNonPPDSetting(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  const PSDEVMODE* dm = DcdDevmode(dcd);
  // The printer properties supply the virtual memory, the job time-out, the two-way update and the
  // printer collation; the other values written directly here come from the PSDEVMODE. The memory
  // is divided by 1024 and the remainder is lost: 2,500,000 is written as 2441.
  const PRINTERDATA* pd = DcdPrinterData(dcd);
  const DWORD f = dm->flags1;
  (void)DcdWriteNumberItem(dcd, kDcdNumCopies, dm->dm.dmCopies, flags);
  (void)DcdWriteNumberItem(dcd, kDcdScale, dm->dm.dmScale, flags);
  (void)CreateOrientationTag(dcd, flags);
  (void)CreateNupTag(dcd, flags);
  (void)CreateOutputToTag(dcd, flags);
  (void)DcdWriteNumberItem(dcd, kDcdMargins, (f & kF1Margins) ? 6 : 5, flags);
  (void)SwitchItem(dcd, kDcdBinaryFormat, (f & kF1Binary) != 0, flags);
  (void)DcdWriteNumberItem(dcd, kDcdImageDataCompression, CompressionCode(f), flags);
  (void)CreateHalftoneTag(dcd, flags);
  (void)DcdWriteNumberItem(dcd, kDcdFillPatternSpacing, dm->fillCoarse == 1 ? 256 : 257, flags);
  (void)SwitchItem(dcd, kDcdClearMemPerPage, (f & kF1ClearMemPerPage) != 0, flags);
  (void)SwitchItem(dcd, kDcdNegPage, (f & kF1Negative) != 0, flags);
  (void)SwitchItem(dcd, kDcdAllColorsToBlack, (f & kF1AllToBlack) != 0, flags);
  (void)CreateImageSmoothingTag(dcd, flags);
  (void)CreateCharSetsTag(dcd, flags);
  (void)SwitchItem(dcd, kDcdDownloadErrHandler, (f & kF1ErrorHandler) != 0, flags);
  (void)SwitchItem(dcd, kDcdCtrlDStart, (f & kF1CtrlDStart) != 0, flags);
  (void)SwitchItem(dcd, kDcdCtrlDEnd, (f & kF1CtrlDEnd) != 0, flags);
  (void)DcdWriteNumberItem(dcd, kDcdVirtualMem, static_cast<LONG>(pd->freeMem / 1024), flags);
  (void)SwitchItem(dcd, kDcdUseColor, dm->printColor != 0, flags);
  (void)DcdWriteNumberItem(dcd, kDcdJobTimeOut, static_cast<LONG>(pd->jobTimeout), flags);
  // Written out in place because it holds two sub-records, the constant 13 and a switch numbered
  // 2, while SwitchItem can only write a switch numbered 1.
  DcdItemOpen(dcd, kDcdBiDiUpdate);
  (void)DcdPutNumber(dcd, 1, 13);
  (void)DcdPutSwitch(dcd, 2, (pd->flags & PDF_BIDI_UPDATE) != 0);
  (void)DcdItemEnd(dcd, flags);
  (void)CreateSimpleTextSelectionTag(dcd, flags);
  (void)CreateOverlaySelectionTag(dcd, flags);
  (void)DcdWriteNumberItem(dcd, kDcdSendTTAs, SendTTAsCode(dm->downloadFormat), flags);
  (void)SwitchItem(dcd, kDcdListPrtFontsInApp, (f & kF1ListPrinterFonts) != 0, flags);
  (void)SwitchItem(dcd, kDcdUseFontSubTable, (f & kF1FontSubstitution) != 0, flags);
  (void)SwitchItem(dcd, kDcdPSPassthrough, (dm->flags2 & kF2NoPassthrough) == 0, flags);
  (void)SwitchItem(dcd, kDcdAccountTrack, dm->accountTracking != 0, flags);
  (void)SwitchItem(dcd, kDcdNotShowAcctMsg, dm->noAccountMsg != 0, flags);
  (void)SwitchItem(dcd, kDcdNotShowJobMsg, dm->noJobMsg != 0, flags);
  (void)SwitchItem(dcd, kDcdNotShowFaxMsg, dm->noFaxMsg != 0, flags);
  (void)SwitchItem(dcd, kDcdKDD, (f & kF1Kdd) != 0, flags);
  (void)DcdWriteNumberItem(dcd, kDcdNoOfHolePunch, static_cast<LONG>(dm->punchHoles), flags);
  (void)CreateMorePQAdjTag(dcd, flags);
  (void)SwitchItem(dcd, kDcdGrayCorrection, dm->grayCorrection != 0, flags);
  (void)SwitchItem(dcd, kDcdFineLines, dm->fineLines != 0, flags);
  (void)DcdWriteNumberItem(dcd, kDcdPQMagicNumber, static_cast<LONG>(dm->pqMagic), flags);
  // Choices 0 to 7 are written as 256 plus the choice, so 5 gives 261. Anything above 7 falls back
  // to 258, which is also the code of choice 2.
  WORD choice = dm->formSubstitution;
  (void)DcdWriteNumberItem(dcd, kDcdFormSubstitution, choice <= 7 && choice != 2 ? 256 + choice : 258, flags);
  (void)SwitchItem(dcd, kDcdDevCharPlacement, (f & kF1PrinterWidths) != 0, flags);
  (void)SwitchItem(dcd, kDcdPrinterBasedCollation, (pd->flags & PDF_PRINTER_COLLATE) != 0, flags);
  (void)CreateCommonColorMatchingTag(dcd, flags);
  (void)CreateSummaryDlgTag(dcd, flags);
  (void)CreateStatusWindowTag(dcd, flags);
  return TRUE;
}

// Neither argument is used: the answer depends only on whether the DLL's file is present in the
// driver's own directory, so it is the same for every printer and document.
BOOL IsQDFInstalled(const PSDEVMODE*, HANDLE) {
  HANDLE heap = GetProcessHeap();
  LPWSTR dir = GetOurDirectory(nullptr, heap);
  if (dir == nullptr) return FALSE;
  LPCWSTR name = GetFileName_QDFUtilDLL();
  BOOL found = FALSE;
  size_t used = static_cast<size_t>(lstrlenW(dir)), more = static_cast<size_t>(lstrlenW(name));
  // The name is appended in place, which relies on the directory buffer having room for 260 units.
  // The strict comparison keeps one for the terminator: 200 + 1 + 58 is 259 and fits, but a name
  // of 59 makes 260 and counts as not installed.
  if (used + 1 + more < 520 / 2) {
    // The backslash replaces the directory's terminator. Copying one unit more than the name's
    // length then brings the new terminator along.
    dir[used] = u'\\';
    memcpy(dir + used + 1, name, (more + 1) * sizeof(WCHAR));
    found = GetFileAttributesW(dir) != INVALID_FILE_ATTRIBUTES;
  }
  // The directory was allocated on the heap passed to GetOurDirectory, so it must be freed on that
  // same heap, also when the path was too long to test.
  HeapFree(heap, 0, dir);
  return found;
}

BOOL CreateQDFTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  const PSDEVMODE* dm = DcdDevmode(dcd);
  // Without the DLL the page layout item is left out altogether, but the booklet, poster and
  // reverse items are still written. Booklet and poster then carry 0 where they would carry 42.
  const bool qdf = IsQDFInstalled(dm, dcd->printer) != FALSE;
  if (qdf) {
    // Layouts 1 and 2 share the code 257, so the two cannot be told apart in the block. An index
    // of 5 or more is written as 256, like layout 0.
    static constexpr LONG kLayout[5] = {256, 257, 257, 258, 259};
    (void)DcdWriteNumberItem(dcd, kDcdPageLayout, dm->qdfLayout < 5 ? kLayout[dm->qdfLayout] : 256, flags);
  }
  DcdItemOpen(dcd, kDcdBooklet);
  (void)DcdPutNumber(dcd, 1, qdf ? 42 : 0);
  (void)DcdPutNumber(dcd, 2, dm->bindingEdge != 0 ? 29 : 28);
  (void)DcdPutSwitch(dcd, 3, dm->foldMarks != 0);
  (void)DcdPutNumber(dcd, 4, dm->sheetsPerBundle);
  (void)DcdItemEnd(dcd, flags);
  // One stored size fills both sub-records 1 and 2, offset by two: a posterSize of 1 writes 3 and
  // 3. The 42 or 0 is number 3 here, but number 1 in the booklet item.
  DcdItemOpen(dcd, kDcdPoster);
  (void)DcdPutNumber(dcd, 1, dm->posterSize + 2);
  (void)DcdPutNumber(dcd, 2, dm->posterSize + 2);
  (void)DcdPutNumber(dcd, 3, qdf ? 42 : 0);
  (void)DcdPutSwitch(dcd, 4, dm->cropMarks != 0);
  // The stored overlap is passed on unchanged. The metric flag only selects the scale and unit
  // that go with it, so the two must always be chosen as a pair.
  if (dm->overlapMetric != 0) {
    (void)DcdPutMeasure(dcd, 5, dm->overlap, kDcdMeasureScale254, kDcdMeasureUnit254);
  } else {
    (void)DcdPutMeasure(dcd, 5, dm->overlap, kDcdMeasureScale100, kDcdMeasureUnit100);
  }
  (void)DcdItemEnd(dcd, flags);
  (void)SwitchItem(dcd, kDcdReverse, dm->reverseOrder != 0, flags);
  return TRUE;
}

BOOL CreateInstalledMemTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  // Unlike the free memory in CreateNonPPDSetting, this value is not divided. The result of the
  // write is handed back, so here FALSE can also mean a failed write.
  return DcdWriteNumberItem(dcd, kDcdInstalledMem, static_cast<LONG>(DcdPrinterData(dcd)->installedMem), flags);
}

namespace {

// One repeat of a selection item: the name, the pages flag container, the
// placement and the constant 33.
void SelectionRepeat(CreateCfgDataCntrl* dcd, const void* name, bool wide, DWORD codePage, LONG pages,
                     LONG placement) {
  // The repeat is still open on return: the caller may add further sub-records and must then call
  // DcdSubEnd. `wide` has to match the type behind `name`, WCHAR when true and char when false, as
  // the untyped pointer does not show it.
  DcdItemOpen(dcd, kDcdRepeatId);
  (void)DcdPutString(dcd, 1, name, wide, codePage);
  // Sub-record 2 is a container holding a single number, closed at once so that 3 and 4 land in
  // the repeat again.
  DcdItemOpen(dcd, 2);
  (void)DcdPutNumber(dcd, 1, pages);
  (void)DcdSubEnd(dcd);
  (void)DcdPutNumber(dcd, 3, placement);
  (void)DcdPutNumber(dcd, 4, 33);
}

// The code page of a named text stamp's script; the ANSI code page when the
// stamp is not found or has none.
DWORD StampCodePage(CreateCfgDataCntrl* dcd, LPCWSTR name) {
  // Starting from the ANSI code page means that each failing step below simply leaves the fallback
  // in place.
  UINT codePage = dcd->ansiCodePage;
  SIMPLETEXTINFO* record = GetSimpleTextEx(dcd->printer, DcdDevmode(dcd), name);
  if (record != nullptr) {
    UINT found = 0;
    // Success alone is not enough: a conversion that yields code page 0 is treated like a failed
    // one.
    if (ConvertMSCharSet2CodePage(record->charSet, &found) && found != 0) codePage = found;
    FreeSimpleTextInfoEx(record);
  }
  return codePage;
}

}  // namespace

BOOL CreateSimpleTextSelectionTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdSimpleTextSelection);
  // Index 0 stands for the first page and index 1 for the other pages. Both arrays must keep that
  // order, since the loop pairs them by index.
  const WCHAR* names[2] = {dm->stampFirst, dm->stampOther};
  const DWORD stores[2] = {dm->stampFirstStore, dm->stampOtherStore};
  for (int i = 0; i < 2; ++i) {
    WCHAR name[41] = {};
    // The size of stampFirst is used for both names, so the two fields must have equal sizes, and
    // at most 40 units for the terminator to survive.
    memcpy(name, names[i], sizeof(dm->stampFirst));
    // An empty name and the literal "(None)" both mean no stamp. They are written alike as
    // "(None)", and the stamp lookup is skipped.
    bool none = name[0] == 0 || lstrcmpW(name, u"(None)") == 0;
    DWORD codePage = none ? dcd->ansiCodePage : StampCodePage(dcd, name);
    // With odd/even on, the two repeats carry 20 and 21. With it off both carry 18, unlike the
    // overlay item, where the second one gets 19.
    LONG pages = dm->stampOddEven != 0 ? (i == 0 ? 20 : 21) : 18;
    SelectionRepeat(dcd, none ? u"(None)" : name, true, codePage, pages, dm->stampOver != 0 ? 27 : 26);
    (void)DcdPutSwitch(dcd, 5, stores[i] != 0);
    (void)DcdSubEnd(dcd);
  }
  return DcdItemEnd(dcd, flags);
}

// Built like the text stamp item, but the names are ANSI and always written with code page 1252,
// without a lookup, and the repeats have no switch 5.
BOOL CreateOverlaySelectionTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdOverlaySelection);
  const char* names[2] = {dm->overlayFirst, dm->overlayOther};
  for (int i = 0; i < 2; ++i) {
    char name[65] = {};
    // As with the stamps, one size serves both fields. They must be equally long and at most 64
    // bytes, so that the zeroed last byte ends the name.
    memcpy(name, names[i], sizeof(dm->overlayFirst));
    LONG pages = dm->overlayOddEven != 0 ? (i == 0 ? 20 : 21) : (i == 0 ? 18 : 19);
    SelectionRepeat(dcd, name[0] != 0 ? name : "(None)", false, 1252, pages, dm->overlayPlacement != 0 ? 27 : 26);
    (void)DcdSubEnd(dcd);
  }
  return DcdItemEnd(dcd, flags);
}
