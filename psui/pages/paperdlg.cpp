// fnPaperDlg, the paper page's dialog procedure: the page frame of the
// sheet (context in DWL_USER, refill at PSN_SETACTIVE, checks at
// PSN_KILLACTIVE, the apply step at PSN_APPLY) over the paper page's work on
// the working PSDEVMODE (paper.h) and its controls.
#include <cstring>

#include "common/strcopy.h"
#include "psui/core/dllinit.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/ctl_scroll.h"
#include "psui/pages/constraints.h"
#include "psui/pages/dlgutil.h"
#include "psui/pages/drawutil.h"
#include "psui/pages/outputto.h"
#include "psui/pages/pagehelp.h"
#include "psui/pages/pages.h"
#include "psui/pages/paper.h"
#include "psui/pages/pserror.h"
#include "res_ids.h"
#include "win/prsht.h"

namespace {

// Runs the paper page over the UIDATA context, whose devMode is the working record the handlers
// read and write. WM_INITDIALOG stores the context and fills the fixed lists; each PSN_SETACTIVE
// then shows the record in the controls. A WM_COMMAND goes through Command, which writes the
// change to the record, and if it reports one the preview is redrawn and the sheet marked changed.
// Leaving the page checks and stores the copies, and applying saves the settings. InitDialog must
// run first, since it also sets gQdfInstalled, on which reverse order and the printer n-up switch
// depend.
constexpr WORD kLayoutBooklet = 3;
constexpr WORD kLayoutPoster = 4;
// This bit and the next belong to flags1, and BuildPreviewLayout reads the same two with shifts of
// 24 and 21, so the places must change together.
constexpr DWORD kMirrorBit = 1u << 24;
constexpr DWORD kRotateBit = 1u << 21;
// Unlike the two bits above, this one belongs to flags2.
constexpr DWORD kManualDuplexBit = 0x8;
// The copies field is given this code for its range message; PSError has an entry for it in its
// table.
constexpr int kCopiesRangeError = 809;
constexpr UINT kNupCounts = 8;
// This message goes to the printer picture; the preview control uses the same number for the
// orientation.
constexpr UINT kPictureTray = WM_USER + 1;
// A caption of reverse order at most this long fits half the box's height.
constexpr int kShortReverseCaption = 28;

// The page's help contexts by control; 5099: no help of its own.
// clang-format off
constexpr DWORD kPaperHelp[] = {
    2350, 5100, 2351, 5100, 2352, 5101, 2353, 5101, 2354, 5102, 2355, 5102, 2356, 5103, 2357, 5103,
    2399, 5122, 2400, 5122, 2358, 5099, 2359, 5111, 2360, 5112, 2361, 5113, 2362, 5114, 2392, 5120,
    2393, 5120, 2370, 5099, 2371, 5104, 2372, 5105, 2373, 5106, 2375, 5107, 2376, 5107, 2385, 5107,
    2050, 6000, 2382, 5110, 3002, 5096, 3001, 5096, 2396, 5094, 2397, 5094, 2401, 5097, 2402, 5097,
    2403, 5125, 2404, 7102, 2364, 5099, 2387, 5115, 2388, 5116, 2389, 5117, 2390, 5118, 2391, 5119,
    2395, 5121, 2398, 5123, 0, 0};
// clang-format on

UIDATA* Context(HWND page) { return reinterpret_cast<UIDATA*>(static_cast<LONG_PTR>(GetWindowLongW(page, DWL_USER))); }
// A dialog procedure's own return value merely says that a notification was handled, so the answer
// itself has to go through DWL_MSGRESULT.
void Answer(HWND page, LONG value) { SetWindowLongW(page, DWL_MSGRESULT, value); }
void Enable(HWND page, unsigned id, bool on) { EnableWindow(GetDlgItem(page, int(id)), on ? TRUE : FALSE); }
void Show(HWND page, unsigned id, bool on) { ShowWindow(GetDlgItem(page, int(id)), on ? SW_SHOW : SW_HIDE); }
void Check(HWND page, unsigned id, bool on) { CheckDlgButton(page, int(id), on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND page, unsigned id) { return IsDlgButtonChecked(page, int(id)) == BST_CHECKED; }
int ListSelection(HWND page, unsigned id) { return static_cast<int>(SendDlgItemMessageW(page, int(id), CB_GETCURSEL, 0, 0)); }

// These two layouts fix how pages are arranged, so the duplex and n-up controls are disabled under
// them.
bool BookletOrPoster(const PSDEVMODE& dm) { return dm.qdfLayout == kLayoutBooklet || dm.qdfLayout == kLayoutPoster; }

// The media-type feature: "MediaType", else "QKMediaType"; null without one.
UIGROUP* MediaGroup(UIDATA* ui) {
  UIGROUP* group = FindUiGroup(ui->ppd, "MediaType");
  return group != nullptr ? group : FindUiGroup(ui->ppd, "QKMediaType");
}

UIGROUP* Predefined(UIDATA* ui, WORD which) { return ui->ppd->predefined[which]; }

// Whether the QDF step is installed, as the sheet noted it at the first
// WM_INITDIALOG.
bool gQdfInstalled = false;

// A paper entry carries its table index as item data, so its place in the list need not match the
// table. Source entries carry none: their list position is used directly as the source index, so
// their order must stay that of the table.
void FillLists(HWND page, UIDATA* ui) {
  SendDlgItemMessageW(page, IDC_PS_PAPER, CB_RESETCONTENT, 0, 0);
  const auto* names = static_cast<const PAPERNAME*>(ui->paperNames);
  for (DWORD i = 0; names != nullptr && i < ui->paperCount; ++i) {
    const LRESULT at = SendDlgItemMessageW(page, IDC_PS_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    SendDlgItemMessageW(page, IDC_PS_PAPER, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  SendDlgItemMessageW(page, IDC_PS_SOURCE, CB_RESETCONTENT, 0, 0);
  const auto* sources = static_cast<const WCHAR(*)[24]>(ui->sourceNames);
  for (DWORD i = 0; sources != nullptr && i < ui->sourceCount; ++i)
    SendDlgItemMessageW(page, IDC_PS_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sources[i]));
}

// The list entry that holds paper `index` of the context's table.
int PaperEntry(HWND page, WORD index) {
  // Searches by item data rather than position and falls back to the first entry when the index is
  // not in the list.
  const LRESULT count = SendDlgItemMessageW(page, IDC_PS_PAPER, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendDlgItemMessageW(page, IDC_PS_PAPER, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index)
      return static_cast<int>(i);
  return 0;
}

// The lists are refilled before the selection is set, because PaperEntry searches the filled list.
// The paper index needs that translation, while the source index already is a list position.
void ShowPaperAndSource(HWND page, UIDATA* ui) {
  FillLists(page, ui);
  const PAPERSELECTION shown = SetFormNameAndSource(ui);
  SendDlgItemMessageW(page, IDC_PS_PAPER, CB_SETCURSEL, static_cast<WPARAM>(PaperEntry(page, shown.paper)), 0);
  SendDlgItemMessageW(page, IDC_PS_SOURCE, CB_SETCURSEL, shown.source, 0);
}

// Checks the duplex radio of the record's duplex mode.
void SetDuplex(HWND page, UIDATA* ui) {
  const short duplex = ui->devMode.dm.dmDuplex;
  // Horizontal duplex binds on the short edge and vertical on the long edge; another value shows
  // as no duplex.
  const int checked = duplex == DMDUP_HORIZONTAL ? IDC_PS_DUPLEX_SHORT
                      : duplex == DMDUP_VERTICAL ? IDC_PS_DUPLEX_LONG
                                                 : IDC_PS_DUPLEX_NONE;
  CheckRadioButton(page, IDC_PS_DUPLEX_NONE, IDC_PS_DUPLEX_SHORT, checked);
}

// The duplex radios: those the PPD has a code for, the current one checked.
void InitializeDuplex(HWND page, UIDATA* ui) {
  PSDEVMODE& dm = ui->devMode;
  const bool duplex = PpdSupportDuplex(ui->ppd) != FALSE;
  Enable(page, IDC_PS_DUPLEX_FRAME, duplex);
  Enable(page, IDC_PS_DUPLEX_NONE, duplex);
  Enable(page, IDC_PS_DUPLEX_LONG, duplex && PpdFindDuplexCode(ui->ppd, MapDevModeDuplexOption(DMDUP_VERTICAL)));
  Enable(page, IDC_PS_DUPLEX_SHORT, duplex && PpdFindDuplexCode(ui->ppd, MapDevModeDuplexOption(DMDUP_HORIZONTAL)));
  Show(page, IDC_PS_MANUAL_DUPLEX, duplex && ui->ppd->manualDuplex != 0);
  // The mode is set again before the radio is checked, so that SetDuplex shows what the record
  // holds after this call.
  if (duplex) SetDuplexMode(ui, dm.dm.dmDuplex);
  SetDuplex(page, ui);
  // This takes back what was enabled above, so it has to come last. The loop expects the ids from
  // the frame to the short-edge radio to be consecutive.
  if (BookletOrPoster(dm))
    for (unsigned id = IDC_PS_DUPLEX_FRAME; id <= IDC_PS_DUPLEX_SHORT; ++id) Enable(page, id, false);
}

// The n-up controls, reverse order and the printer n-up switches.
void ShowNup(HWND page, UIDATA* ui) {
  PSDEVMODE& dm = ui->devMode;
  const bool nupDevice = ui->ppd->nupDevice != 0;
  const bool layoutFixed = BookletOrPoster(dm);
  Check(page, IDC_PS_NUP_BORDERS, dm.nupBorders != 0);
  Check(page, IDC_PS_PRINTER_NUP, dm.printerNup != 0);
  Check(page, IDC_PS_PRINTER_NUP2, dm.printerNup2 != 0);
  SendDlgItemMessageW(page, IDC_PS_NUP, CB_SETCURSEL, dm.nupIndex, 0);
  CheckRadioButton(page, IDC_PS_NUP_ACROSS, IDC_PS_NUP_DOWN, dm.nupOrder != 0 ? IDC_PS_NUP_DOWN : IDC_PS_NUP_ACROSS);
  // Both printer switches together take over from the page's own n-up list, which matches the 0
  // that ChangePaperDisplay then sends as the grid.
  const bool both = dm.printerNup != 0 && dm.printerNup2 != 0;
  const bool nupOn = !layoutFixed && !both;
  Enable(page, IDC_PS_NUP, nupOn);
  Enable(page, IDC_PS_NUP_ORDER_LABEL, nupOn);
  // Borders need an index other than 0, and the order radios one above 2: index 2 enables the
  // borders but not the order, index 3 enables both.
  Enable(page, IDC_PS_NUP_BORDERS, nupOn && dm.nupIndex != 0);
  Enable(page, IDC_PS_NUP_ACROSS, nupOn && dm.nupIndex > 2);
  Enable(page, IDC_PS_NUP_DOWN, nupOn && dm.nupIndex > 2);
  // This line and the one for reverse order below keep the two settings apart: whichever is on
  // disables the other's box until it is cleared.
  Enable(page, IDC_PS_PRINTER_NUP, !layoutFixed && nupDevice && !(gQdfInstalled && dm.reverseOrder != 0));
  Enable(page, IDC_PS_PRINTER_NUP2, !layoutFixed && nupDevice && dm.printerNup != 0);
  Enable(page, IDC_PS_REVERSE, gQdfInstalled && dm.printerNup == 0);
}

// Marks the forbidden entries of the destination, paper, source and media
// lists.
void UpdateAllConstraints(HWND page, UIDATA* ui) {
  // Call this after the lists have been refilled, since it marks entries that FillLists would
  // throw away. The destination and media features are looked up by keyword and skipped when the
  // PPD has none.
  PSDEVMODE* dm = &ui->devMode;
  if (UIGROUP* to = FindUiGroup(ui->ppd, "OutputTo")) UpdateTVR_CBConstraints(page, IDC_PS_OUTPUT, to, ui, dm);
  UpdateTVR_CBConstraints(page, IDC_PS_PAPER, Predefined(ui, UIGRP_PAGESIZE), ui, dm);
  UpdateTVR_CBConstraints(page, IDC_PS_SOURCE, Predefined(ui, UIGRP_INPUTSLOT), ui, dm);
  if (UIGROUP* media = MediaGroup(ui)) UpdateTVR_CBConstraints(page, IDC_PS_MEDIA, media, ui, dm);
}

// Tells the printer picture the current tray: the InputSlot selection when
// sources are Windows bin numbers, else the source's position (0 for the
// form's own source).
void ShowPictureTray(HWND page, UIDATA* ui) {
  const PSDEVMODE& dm = ui->devMode;
  WPARAM tray = 0;
  if ((dm.flags2 & PSDM2_WIN_BIN_INDEX) != 0) {
    if (UIGROUP* slot = Predefined(ui, UIGRP_INPUTSLOT)) tray = dm.docOptions[slot->classIndex];
  } else if (dm.dm.dmDefaultSource > 255) {
    // Sources above 255 count from 256, so 256 gives tray 1 and 258 gives tray 3; 255 and below
    // stay at tray 0.
    tray = static_cast<WPARAM>(dm.dm.dmDefaultSource - 255);
  }
  SendDlgItemMessageW(page, IDC_PS_PRINTER_PICTURE, kPictureTray, tray, 0);
}

// A change of `group` on the page: when the person accepted the conflicts
// dialog's resolutions, the record follows the selections and paper, source
// and duplex are shown again; then the marks and the picture's tray.
void ConstraintsAfterChange(HWND page, UIDATA* ui, UIGROUP* group) {
  // Callers store the new selection in the record before calling. The marks and the tray are
  // refreshed even when nothing was resolved, because the change itself can alter which entries
  // are forbidden.
  if (HandleConstraintConflicts(group, page, ui)) {
    TakeResolvedSelections(ui);
    ShowPaperAndSource(page, ui);
    InitializeDuplex(page, ui);
  }
  UpdateAllConstraints(page, ui);
  ShowPictureTray(page, ui);
}

// Off the far-east systems a short caption of reverse order needs one line:
// the box keeps its left edge and width, moves down by half its height and
// takes half its height.
void FitReverseOrderBox(HWND page) {
  HWND box = GetDlgItem(page, IDC_PS_REVERSE);
  // A caption of 28 characters is still fitted; one of 29 keeps the full height so that it can
  // wrap.
  if (box == nullptr || IsFarEast() || GetWindowTextLengthW(box) > kShortReverseCaption) return;
  RECT r{};
  GetWindowRect(box, &r);
  // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
  // coordinates.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  const int height = r.bottom - r.top;
  // A box at top 100 with height 20 ends at top 110 with height 10. A second call would halve it
  // again, so this belongs to WM_INITDIALOG and not to activation.
  MoveWindow(box, r.left, r.top + height / 2, r.right - r.left, height / 2, FALSE);
}

// The advanced paper dialog on a copy of the whole context in a movable
// block; TRUE when its record replaced the working one. Nothing happens when
// the block cannot be had.
bool AdvancedPaper(HWND page, UIDATA* ui) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(UIDATA));
  if (block == nullptr) return false;
  auto* copy = static_cast<UIDATA*>(GlobalLock(block));
  bool changed = false;
  if (copy != nullptr) {
    // The dialog works on the copy, so a cancelled dialog leaves the working record as it was. The
    // copy is shallow: its pointers, such as ppd and paperNames, still lead to the original's
    // data, so only the block itself is freed.
    std::memcpy(copy, ui, sizeof(UIDATA));
    const INT_PTR result = RunPageDialog(page, IDD_PS_ADVANCED_PAPER, reinterpret_cast<LPARAM>(copy));
    // The result has to be taken while the block is still locked, because the new record is in the
    // copy.
    changed = TakeAdvancedPaperResult(ui, copy, result) != FALSE;
    GlobalUnlock(block);
  }
  GlobalFree(block);
  if (changed) {
    ShowPaperAndSource(page, ui);
    UpdateAllConstraints(page, ui);
  }
  return changed;
}

void InitDialog(HWND page, const PROPSHEETPAGEW* record) {
  auto* ui = reinterpret_cast<UIDATA*>(record->lParam);
  // Later messages do not carry the property page record, so Context reads the pointer back from
  // here.
  SetWindowLongW(page, DWL_USER, static_cast<LONG>(record->lParam));
  ++ui->pageCount;
  gQdfInstalled = IsQDFInstalled() != FALSE;
  if (UIGROUP* media = MediaGroup(ui)) {
    // Options are added in the order of the PPD's chain, because the list position is stored in
    // docOptions as the option index and is selected from it again in SetActive.
    for (UIOPTION* o = UIGROUP_GetOptions(media); o != nullptr; o = reinterpret_cast<UIOPTION*>(o->head.link)) {
      WCHAR name[64] = {};
      // The translated name is preferred; an absent or empty translation falls back to the
      // option's keyword.
      CopyStr2Unicode(name, o->translation != nullptr && o->translation[0] != 0 ? o->translation : o->head.keyword,
                      64);
      SendDlgItemMessageW(page, IDC_PS_MEDIA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  } else {
    Enable(page, IDC_PS_MEDIA_LABEL, false);
    Enable(page, IDC_PS_MEDIA, false);
  }
  // Whole copies from 1 to 9999, no unit, at most five characters.
  SetUpNumericField(GetDlgItem(page, IDC_PS_COPIES), 1, 9999, 1, 0, false, " ", 5, kCopiesRangeError);
  SendDlgItemMessageW(page, IDC_PS_COPIES, TSM_SETVALUE, static_cast<WORD>(ui->devMode.dm.dmCopies), 0);
  InitializeOutputTo(page, ui->ppd);
  UpdateFileName(page, FALSE, ui);
  // The texts must have consecutive string ids from IDS_PS_NUP_FIRST on, and their order is that
  // of nupIndex: the entry at position 3 is the one stored as 3.
  for (UINT i = 0; i < kNupCounts; ++i) {
    WCHAR text[16] = {};
    LoadStringW(ghResource, IDS_PS_NUP_FIRST + i, text, 16);
    SendDlgItemMessageW(page, IDC_PS_NUP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // A booklet needs both sides of the sheet, so without duplex the layout returns to 0 before the
  // page is first shown.
  if (PpdSupportDuplex(ui->ppd) == FALSE && ui->devMode.qdfLayout == kLayoutBooklet) ui->devMode.qdfLayout = 0;
  FitReverseOrderBox(page);
}

// The controls are set from the record at each activation, since the record may have changed while
// another page was in front. The order matters: the lists are filled before they are marked, and
// the read-only step comes last.
void SetActive(HWND page, UIDATA* ui) {
  PSDEVMODE& dm = ui->devMode;
  if (gQdfInstalled) {
    Check(page, IDC_PS_REVERSE, dm.reverseOrder != 0);
  } else {
    // A record can arrive with reverse order set although the QDF step is absent here, so the
    // setting itself is cleared and not just the box.
    dm.reverseOrder = 0;
    Check(page, IDC_PS_REVERSE, false);
  }
  CheckRadioButton(page, IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE,
                   dm.dm.dmOrientation == DMORIENT_LANDSCAPE ? IDC_PS_LANDSCAPE : IDC_PS_PORTRAIT);
  Check(page, IDC_PS_MIRROR, (dm.flags1 & kMirrorBit) != 0);
  Check(page, IDC_PS_ROTATE180, (dm.flags1 & kRotateBit) != 0);
  ShowNup(page, ui);
  SendDlgItemMessageW(page, IDC_PS_COPIES, TSM_SETVALUE, static_cast<WORD>(dm.dm.dmCopies), 0);
  if (UIGROUP* media = MediaGroup(ui))
    SendDlgItemMessageW(page, IDC_PS_MEDIA, CB_SETCURSEL, dm.docOptions[media->classIndex], 0);
  UpdateFileName(page, FALSE, ui);
  InitializeDuplex(page, ui);
  Check(page, IDC_PS_MANUAL_DUPLEX, (dm.flags2 & kManualDuplexBit) != 0);
  ShowPaperAndSource(page, ui);
  // The paper is named by its size id and form name. In a DEVMODE the length and width fields
  // override the size id, so their flags are removed.
  dm.dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
  dm.dm.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
  UpdateAllConstraints(page, ui);
  ChangePaperDisplay(page, ui, &dm);
  SendDlgItemMessageW(page, IDC_PS_PRINTER_PICTURE, WM_USER, 0, reinterpret_cast<LPARAM>(ui));
  EnableWindowByFax(page, ui, IsFaxOutput(&dm) ? FALSE : TRUE);
  // The box is the inverse of printColor: checked means 0. A printer without color does not show
  // it.
  if (ui->ppd->colorDevice != 0)
    Check(page, IDC_PS_BLACK_WHITE, dm.printColor == 0);
  else
    Show(page, IDC_PS_BLACK_WHITE, false);
  // For a person who may not change settings the range of ids is disabled after the steps above
  // have enabled some of them. The advanced paper button is enabled again so that its dialog can
  // still be opened, and the black-and-white box is disabled by its own call.
  if (ui->mayChange == 0) {
    for (unsigned id = IDC_PS_PAPER_LABEL; id <= IDC_PS_MANUAL_DUPLEX; ++id) Enable(page, id, false);
    Enable(page, IDC_PS_ADVANCED_PAPER, true);
    Enable(page, IDC_PS_BLACK_WHITE, false);
  }
}

// Stores the copies; FALSE (the page stays) when the field is out of range,
// which the field has then shown.
bool KillActive(HWND page, UIDATA* ui) {
  UpdateOutputTo(page, ui);
  // The check comes before the value is read, so an out-of-range entry never reaches dmCopies.
  if (SendDlgItemMessageW(page, IDC_PS_COPIES, TSM_CHECKVALUE, 0, 0) == FALSE) return false;
  const LRESULT copies = SendDlgItemMessageW(page, IDC_PS_COPIES, TSM_GETVALUE, 0, 0);
  ui->devMode.dm.dmCopies = static_cast<short>(copies);
  // The hold-job question comes after the copies are stored and is skipped when settings may not
  // be changed; TRUE from HoldPrintJobKeepsPage keeps the page in front.
  if (ui->mayChange != 0 && IsHoldPrintJob(&ui->devMode) && HoldPrintJobKeepsPage(page, ui)) return false;
  // The public DEVMODE color field is derived from printColor here, so the two agree when the page
  // is left.
  ui->devMode.dm.dmColor = ui->devMode.printColor != 0 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  UpdateLayoutMode(ui);
  return true;
}

void Apply(HWND page, UIDATA* ui, LPARAM closing) {
  WriteCurrentFormReference(ui);
  // Once the settings count as applied, the page reports success without saving a second time.
  if (ui->applied != 0) {
    Answer(page, PSNRET_NOERROR);
    return;
  }
  // The notification's lParam is nonzero when the sheet closes with OK and zero for the Apply
  // button, so saveSettings is set on closing, before SaveDialogInfo runs.
  if (closing != 0) ui->saveSettings = 1;
  // A nonzero result means the settings were not saved: the sheet stays open on this page and
  // keeps its changed mark.
  if (SaveDialogInfo(page, ui)) {
    Answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    return;
  }
  PropSheet_UnChanged(GetParent(page), page);
  Answer(page, PSNRET_NOERROR);
}

INT_PTR Notify(HWND page, const PSHNOTIFY* notify) {
  UIDATA* ui = Context(page);
  if (!IsValidUiData(ui)) return FALSE;
  if (HandlePageHelp(page, ui, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(notify), kPaperHelp)) return TRUE;
  switch (notify->hdr.code) {
    case PSN_SETACTIVE:
      SetActive(page, ui);
      Answer(page, 0);
      return TRUE;
    case PSN_KILLACTIVE:
      // For this notification 0 lets the page go and a nonzero answer keeps it, the reverse of
      // what KillActive returns.
      Answer(page, KillActive(page, ui) ? 0 : 1);
      return TRUE;
    case PSN_APPLY:
      Apply(page, ui, notify->lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

// The printer n-up switch and reverse order exclude each other.
void PrinterNupChanged(HWND page, UIDATA* ui) {
  PSDEVMODE& dm = ui->devMode;
  // printerNup2 keeps its value when the first switch goes off; it has no effect until the first
  // is on again, as both are needed to replace the n-up list.
  dm.printerNup = Checked(page, IDC_PS_PRINTER_NUP) ? 1 : 0;
  if (dm.printerNup != 0) {
    dm.reverseOrder = 0;
    Check(page, IDC_PS_REVERSE, false);
  }
  ShowNup(page, ui);
}

void ReverseChanged(HWND page, UIDATA* ui) {
  PSDEVMODE& dm = ui->devMode;
  dm.reverseOrder = Checked(page, IDC_PS_REVERSE) ? 1 : 0;
  if (dm.reverseOrder != 0) {
    dm.printerNup = 0;
    Check(page, IDC_PS_PRINTER_NUP, false);
  }
  ShowNup(page, ui);
  // ShowNup has already set this control, but it blocks the switch for reverse order only with the
  // QDF step installed; here reverse order alone is enough.
  Enable(page, IDC_PS_PRINTER_NUP, dm.reverseOrder == 0 && !BookletOrPoster(dm) && ui->ppd->nupDevice != 0);
}

// A control changed a setting; false when the notification changes nothing.
bool Command(HWND page, UIDATA* ui, unsigned id, int code) {
  PSDEVMODE& dm = ui->devMode;
  // Each control class numbers its own notification codes, so a code means something only together
  // with the id; the branches below therefore test both.
  const bool picked = code == CBN_SELCHANGE;
  const bool clicked = code == BN_CLICKED;
  if (id == IDC_PS_PAPER && picked) {
    const LRESULT entry = SendDlgItemMessageW(page, IDC_PS_PAPER, CB_GETCURSEL, 0, 0);
    // The table index comes from the item data, as the list position may differ from it.
    const auto index = static_cast<WORD>(SendDlgItemMessageW(page, IDC_PS_PAPER, CB_GETITEMDATA, entry, 0));
    const WORD source = HandlePaperChange(ui, index);
    // 0xFFFF means there is no source to select, and the list keeps its current one.
    if (source != 0xFFFF) SendDlgItemMessageW(page, IDC_PS_SOURCE, CB_SETCURSEL, source, 0);
    ConstraintsAfterChange(page, ui, Predefined(ui, UIGRP_PAGESIZE));
  } else if (id == IDC_PS_SOURCE && picked) {
    HandleSourceChange(ui, static_cast<WORD>(ListSelection(page, IDC_PS_SOURCE)));
    ConstraintsAfterChange(page, ui, Predefined(ui, UIGRP_INPUTSLOT));
  } else if (id == IDC_PS_MEDIA && picked) {
    UIGROUP* media = MediaGroup(ui);
    if (media == nullptr) return false;
    dm.docOptions[media->classIndex] = static_cast<BYTE>(ListSelection(page, id));
    ConstraintsAfterChange(page, ui, media);
  } else if ((id == IDC_PS_PORTRAIT || id == IDC_PS_LANDSCAPE) && clicked) {
    dm.dm.dmOrientation = id == IDC_PS_PORTRAIT ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    SetDuplex(page, ui);
  } else if ((id == IDC_PS_MIRROR || id == IDC_PS_ROTATE180) && clicked) {
    const DWORD bit = id == IDC_PS_MIRROR ? kMirrorBit : kRotateBit;
    dm.flags1 = Checked(page, id) ? (dm.flags1 | bit) : (dm.flags1 & ~bit);
  } else if (id >= IDC_PS_DUPLEX_NONE && id <= IDC_PS_DUPLEX_SHORT && clicked) {
    // The duplex ids must run none, long edge, short edge without gaps: their offsets 0, 1 and 2
    // become DMDUP_SIMPLEX (1), DMDUP_VERTICAL (2) and DMDUP_HORIZONTAL (3).
    SetDuplexMode(ui, static_cast<SHORT>(DMDUP_SIMPLEX + (id - IDC_PS_DUPLEX_NONE)));
    SetDuplex(page, ui);
    ConstraintsAfterChange(page, ui, Predefined(ui, UIGRP_DUPLEX));
  } else if (id == IDC_PS_ADVANCED_PAPER && clicked) {
    // A dialog that replaced nothing returns false, so the preview is not redrawn and the sheet is
    // not marked changed.
    return AdvancedPaper(page, ui);
  } else if (id == IDC_PS_OUTPUT || id == IDC_PS_FILE || id == IDC_PS_USER || id == IDC_PS_PIN) {
    return HandleOutputToCommand(page, ui, id, code) != FALSE;
  } else if (id == IDC_PS_COPIES && code == EN_CHANGE) {
    const LRESULT copies = SendDlgItemMessageW(page, int(id), TSM_GETVALUE, 0, 0);
    // EN_CHANGE can also come from the page setting the field itself, so an unreadable or equal
    // value is no change. A new value is only reported here: with dmCopies 1 and 5 typed, the
    // record keeps 1 until KillActive stores the 5.
    if (copies == kScrollInvalid || copies == dm.dm.dmCopies) return false;
    SendDlgItemMessageW(page, int(id), TSM_CLEARTOUCHED, 0, 0);
  } else if (id == IDC_PS_NUP && picked) {
    dm.nupIndex = static_cast<WORD>(ListSelection(page, id));
    // The new index decides whether borders and order can be chosen, so their state is worked out
    // again.
    ShowNup(page, ui);
  } else if (id == IDC_PS_NUP_BORDERS && clicked) {
    dm.nupBorders = Checked(page, id) ? 1 : 0;
  } else if ((id == IDC_PS_NUP_ACROSS || id == IDC_PS_NUP_DOWN) && clicked) {
    dm.nupOrder = id == IDC_PS_NUP_DOWN ? 1 : 0;
  } else if (id == IDC_PS_PRINTER_NUP && clicked) {
    PrinterNupChanged(page, ui);
  } else if (id == IDC_PS_PRINTER_NUP2 && clicked) {
    dm.printerNup2 = Checked(page, id) ? 1 : 0;
    ShowNup(page, ui);
  } else if (id == IDC_PS_REVERSE && clicked) {
    ReverseChanged(page, ui);
  } else if (id == IDC_PS_MANUAL_DUPLEX && clicked) {
    dm.flags2 = Checked(page, id) ? (dm.flags2 | kManualDuplexBit) : (dm.flags2 & ~kManualDuplexBit);
  } else if (id == IDC_PS_BLACK_WHITE && clicked) {
    // Checked means monochrome, so printColor gets the opposite of the box and dmColor is kept in
    // step at once.
    dm.printColor = Checked(page, id) ? 0 : 1;
    dm.dm.dmColor = Checked(page, id) ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  } else {
    return false;
  }
  return true;
}

}  // namespace

INT_PTR CALLBACK fnPaperDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(page, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      return Notify(page, reinterpret_cast<const PSHNOTIFY*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU: {
      UIDATA* ui = Context(page);
      return IsValidUiData(ui) && HandlePageHelp(page, ui, message, wParam, lParam, kPaperHelp) ? TRUE : FALSE;
    }
    case WM_WININICHANGE:
      // The system sends this message to top-level windows and not to child controls, so the
      // copies field hears of a settings change only when it is passed on.
      SendDlgItemMessageW(page, IDC_PS_COPIES, WM_WININICHANGE, wParam, lParam);
      return FALSE;
    case WM_COMMAND: {
      UIDATA* ui = Context(page);
      // The context is checked before Command touches the record. FALSE leaves the message to
      // default handling, and the preview and the sheet's changed mark are left alone.
      if (!IsValidUiData(ui) || !Command(page, ui, LOWORD(wParam), HIWORD(wParam))) return FALSE;
      ChangePaperDisplay(page, ui, &ui->devMode);
      TvrPropSheet_Changed(page, ui);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
