// The Paper page's dialog procedure: initialisation, activation, the
// changes of its lists and radio buttons with the refresh step and the
// changed state, apply, help and the paper pictures.
#include "pcldlg/paperdlg.h"

#include "byteorder.h"
#include "pcldlg/dlgcontrol.h"
#include "pcldlg/dlghelpers.h"
#include "pcldlg/dlgmodule.h"
#include "pcldlg/pageproto.h"
#include "res_ids.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/prsht.h"

namespace {

// Help contexts of the page's controls; -1 marks a control without help.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
// The two zeros end the table, so new pairs go before them. A control and its label share one help
// context.
constexpr DWORD kPaperHelp[] = {
    IDC_PAPER_SIZE_LABEL,    1100, IDC_PAPER_SIZE,      1100, IDC_PAPER_TYPE_LABEL,   1102, IDC_PAPER_TYPE,   1102,
    IDC_PAPER_SOURCE_LABEL,  1101, IDC_PAPER_SOURCE,    1101, IDC_PAPER_OUTSIZE_LABEL, 1150, IDC_PAPER_OUTSIZE, 1150,
    IDC_PAPER_SOURCE_GROUP,  1011, IDC_PAPER_MODE_GROUP, 1103, IDC_PAPER_BY_TYPE,     1103, IDC_PAPER_BY_SOURCE, 1103,
    IDC_PAPER_BIN_LABEL,     1107, IDC_PAPER_BIN,       1107, IDC_PAPER_FINISH_LABEL, 1104, IDC_PAPER_FINISH, 1104,
    IDC_PAPER_FINISH_GROUP,  1104, IDC_PAPER_PUNCH_LABEL, 1112, IDC_PAPER_PUNCH,      1112, IDC_PAPER_OUTPUT_TEXT, 1123,
    IDC_PAPER_FINISH_TEXT,   1108, IDC_PAPER_FINISH3_LABEL, 1113, IDC_PAPER_FINISH3,  1113,
    IDC_PAPER_PICTURE,       kNoHelp, IDC_PAPER_OUT_PICTURE, kNoHelp, IDC_PAPER_ARROW, kNoHelp,
    IDC_PAPER_PICTURE_FRAME, kNoHelp, IDC_PAPER_SCALING_BOX, kNoHelp, 0, 0};

// The controls disabled when the person may not change settings.
constexpr int kSettingControls[] = {
    IDC_PAPER_TYPE_LABEL,   IDC_PAPER_TYPE,      IDC_PAPER_SIZE_LABEL,   IDC_PAPER_SIZE,
    IDC_PAPER_OUTSIZE_LABEL, IDC_PAPER_OUTSIZE,  IDC_PAPER_SOURCE_LABEL, IDC_PAPER_SOURCE,
    IDC_PAPER_BIN_LABEL,    IDC_PAPER_BIN,       IDC_PAPER_BY_TYPE,      IDC_PAPER_BY_SOURCE,
    IDC_PAPER_SOURCE_GROUP, IDC_PAPER_FINISH_LABEL, IDC_PAPER_FINISH,    IDC_PAPER_PUNCH_LABEL,
    IDC_PAPER_PUNCH,        IDC_PAPER_FINISH3_LABEL, IDC_PAPER_FINISH3,  IDC_PAPER_MODE_GROUP};

// The summary window's rows and its printer picture.
constexpr WPARAM kSummaryPaperRow = 1;
constexpr WPARAM kSummarySourceRow = 2;
constexpr int kSummaryPrinterPicture = 5123;

// Runs every filler; a list that fell back to a default of a tagged record
// gets one refresh step.
void FillAll(HWND page, PCLUIDATA* context) {
  // The source list comes first because it may replace an unlisted source in the record, and the
  // paper type list picks its block by that source.
  FillSourceList(page, context);
  FillPaperTypeList(page, context);
  FillPaperSizeList(page, context);
  FillOutputSizeList(page, context);
  FillBinList(page, context);
  const bool fellBack = FillFinishingLists(page, context);
  // Runs after the source list, which shows its own label and combo; on models with capability bit
  // 0x08 this step then hides the list that the mode does not use.
  FillSelectionMode(page, context);
  if (fellBack) {
    CallRefreshProc(context);
    // RefreshProc may have altered the records, so the lists are filled again. The result is
    // dropped: one fallback leads to one refresh, not to a chain of them.
    FillFinishingLists(page, context);
  }
}

void RepaintSummaryPrinter(const PCLUIDATA* context) {
  if (context->summaryWindow == nullptr) return;
  HWND picture = GetDlgItem(context->summaryWindow, kSummaryPrinterPicture);
  if (picture != nullptr) InvalidateRect(picture, nullptr, TRUE);
}

// The refresh step after a change of `record`: a tagged record is marked and
// the whole page refreshed, another has its own list filled again.
void AfterChange(HWND page, PCLUIDATA* context, LPBYTE record, void (*ownList)(HWND, PCLUIDATA*)) {
  // The mark goes in before RefreshPaperPage, because that hands the current block to RefreshProc.
  // Callers that pass NULL as their list get no refill for an untagged record.
  if (reinterpret_cast<const OPTRECHEAD*>(record)->tag != 0) {
    record[5] = 1;
    RefreshPaperPage(page, context);
  } else if (ownList != nullptr) {
    ownList(page, context);
  }
}

// Reads combo `id` into the value of the record of `type` (or the paper
// type of the current source); false when nothing changed.
bool ReadCombo(HWND page, PCLUIDATA* context, WORD type, int id, WORD width, LPBYTE* changed) {
  LPBYTE record = CurrentOptRec(context, type);
  if (record == nullptr) return false;
  LPBYTE value = record + kOptValue;
  // Paper types are kept per source, so the value lies at offset 2 of the current source's block.
  // A missing source record reads as source 0, which matches no block.
  if (type == kOptPaperType) {
    LPBYTE block = FindPaperTypeBlock(record, OptValue(context, kOptPaperSource));
    if (block == nullptr) return false;
    value = block + 2;
  }
  // Both reads take 16 bits even when one byte is stored: with width 1, a value of 0x0003 and a
  // chosen 5 give 0x0005. The caller gets the head of the record, not the block, since AfterChange
  // looks there for the tag and sets the mark there.
  const WORD before = Get16Le(value);
  StoreComboSelection(page, id, value, width);
  *changed = record;
  return Get16Le(value) != before;
}

// Drops the result so that the filler fits the function pointer that AfterChange takes.
void FillFinishingOnly(HWND page, PCLUIDATA* context) { (void)FillFinishingLists(page, context); }

void OnComboChange(HWND page, PCLUIDATA* context, int id) {
  LPBYTE record = nullptr;
  switch (id) {
    case IDC_PAPER_SIZE:
      if (CurrentOptRec(context, kOptPaperSize) == nullptr) return;
      InvalidateDlgItem(page, IDC_PAPER_PICTURE);
      // An unchanged selection leaves here, before the refresh and before the sheet is told
      // anything.
      if (!ReadCombo(page, context, kOptPaperSize, id, 2, &record)) return;
      AfterChange(page, context, record, nullptr);
      RefreshSummaryRow(context, kSummaryPaperRow);
      break;
    case IDC_PAPER_OUTSIZE:
      if (CurrentOptRec(context, kOptOutputSize) == nullptr) return;
      InvalidateDlgItem(page, IDC_PAPER_ARROW);
      InvalidateDlgItem(page, IDC_PAPER_OUT_PICTURE);
      if (!ReadCombo(page, context, kOptOutputSize, id, 2, &record)) return;
      AfterChange(page, context, record, nullptr);
      // Needed for an untagged record, where AfterChange has no list to refill; for a tagged one
      // FillOutputSizeList has already set the box.
      ShowWindow(GetDlgItem(page, IDC_PAPER_SCALING_BOX), OptValue(context, kOptOutputSize) != 0 ? SW_SHOW : SW_HIDE);
      break;
    case IDC_PAPER_SOURCE:
      if (!ReadCombo(page, context, kOptPaperSource, id, 2, &record)) return;
      AfterChange(page, context, record, FillSourceList);
      // The new source has its own block of paper types. AfterChange has refilled the source list
      // by now, which also brings the tray highlight up to date for the repaint that follows.
      FillPaperTypeList(page, context);
      RepaintSummaryPrinter(context);
      break;
    case IDC_PAPER_TYPE:
      if (!ReadCombo(page, context, kOptPaperType, id, 1, &record)) return;
      AfterChange(page, context, record, FillPaperTypeList);
      RefreshSummaryRow(context, kSummarySourceRow);
      break;
    case IDC_PAPER_BIN:
      if (!ReadCombo(page, context, kOptOutputBin, id, 1, &record)) return;
      AfterChange(page, context, record, FillBinList);
      RepaintSummaryPrinter(context);
      break;
    case IDC_PAPER_FINISH:
    case IDC_PAPER_PUNCH:
    case IDC_PAPER_FINISH3: {
      const WORD type = id == IDC_PAPER_FINISH ? kOptFinishing : id == IDC_PAPER_PUNCH ? kOptHolePunch : kOptFinishing3;
      if (!ReadCombo(page, context, type, id, 1, &record)) return;
      AfterChange(page, context, record, FillFinishingOnly);
      break;
    }
    default:
      return;
  }
  // Compares the whole page with the applied block, so going back to the applied values takes the
  // changed state back.
  SendChangedState(page, PaperPageChanged(context));
}

void OnModeClick(HWND page, PCLUIDATA* context, bool byType) {
  LPBYTE record = CurrentOptRec(context, kOptSelectionMode);
  if (record == nullptr) return;
  const WORD mode = byType ? 1 : 0;
  LPBYTE source = CurrentOptRec(context, kOptPaperSource);
  // Selection by type goes with the automatic source. With mode 1 already set and source 2, a
  // click on by-type still goes on and sets the source to 7; with source 7 it returns without a
  // change.
  const bool sourceForced = byType && source != nullptr && OptWord(source, kOptValue) != kSourceAuto;
  if (OptWord(record, kOptValue) == mode && !sourceForced) return;
  SetOptWord(record, kOptValue, mode);
  // Set before AfterChange, so that a refresh sees the new mode and source together.
  if (sourceForced) SetOptWord(source, kOptValue, kSourceAuto);
  AfterChange(page, context, record, nullptr);
  // An untagged mode record got no refill from AfterChange. The mode filler comes last because it
  // decides which of the two lists is visible.
  FillSourceList(page, context);
  FillPaperTypeList(page, context);
  FillSelectionMode(page, context);
  RepaintSummaryPrinter(context);
  RefreshSummaryRow(context, kSummarySourceRow);
  SendChangedState(page, PaperPageChanged(context));
}

// PSN_SETACTIVE comes each time the page is shown, so the controls follow the block as it stands
// then.
void Activate(HWND page, PCLUIDATA* context) {
  FillAll(page, context);
  ShowFinishingChoices(page, context);
  if (context->mayChange != 0) return;
  // Runs after the fillers, since FillPaperTypeList enables its combo again when it holds more
  // than one type.
  for (int id : kSettingControls) EnableWindow(GetDlgItem(page, id), FALSE);
}

// The placeholder's top-left corner in the page's client coordinates.
POINT PlaceholderCorner(HWND page, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(page, id), &rect);
  // GetWindowRect gives screen coordinates. The RECT is passed as its two corner points, hence the
  // count of 2.
  MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
  return {rect.left, rect.top};
}

// Draws bitmap `id` of the language DLL at placeholder `placeholder`,
// framed with a sunken edge when `framed`.
void DrawPicture(HWND page, HDC dc, UINT id, int placeholder, bool framed) {
  HBITMAP bitmap = LoadBitmapW(gLanguageDll, MAKEINTRESOURCEW(id));
  if (bitmap == nullptr) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  const POINT at = PlaceholderCorner(page, placeholder);
  DrawTransparentBitmap(dc, bitmap, at.x, at.y, FALSE);
  if (framed) {
    // The frame lies 2 pixels outside the bitmap: 40 by 50 pixels at (10, 20) give the rectangle
    // 8, 18, 52, 72.
    RECT frame{at.x - 2, at.y - 2, at.x + info.bmWidth + 2, at.y + info.bmHeight + 2};
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  }
  // The caller owns a bitmap from LoadBitmapW; without this each paint would leak one.
  DeleteObject(bitmap);
}

void Paint(HWND page, PCLUIDATA* context) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(page, &paint);
  if (dc != nullptr && context != nullptr) {
    const bool portrait = OptValue(context, kOptOrientation, 1) == 1;
    if (CurrentOptRec(context, kOptPaperSize) != nullptr)
      DrawPicture(page, dc, PaperPictureId(OptValue(context, kOptPaperSize), portrait), IDC_PAPER_PICTURE, true);
    if (CurrentOptRec(context, kOptOutputSize) != nullptr) {
      const WORD output = OptValue(context, kOptOutputSize);
      // Output size 0 is the list's item for the same size as the form, which has no arrow and no
      // second picture.
      if (output != 0) {
        DrawPicture(page, dc, IDB_DL_SCALE_ARROW, IDC_PAPER_ARROW, false);
        DrawPicture(page, dc, PaperPictureId(output, portrait), IDC_PAPER_OUT_PICTURE, true);
      }
    }
  }
  EndPaint(page, &paint);
}

BOOL OnNotify(HWND page, PCLUIDATA* context, const PSHNOTIFY* notify) {
  // Other controls send WM_NOTIFY too, and only the leading NMHDR is common to them. The lParam
  // member is therefore read for PSN_APPLY alone, where it is nonzero when the sheet closes by OK.
  switch (notify->hdr.code) {
    case PSN_SETACTIVE:
      Activate(page, context);
      return TRUE;
    case PSN_APPLY:
      ApplyDocumentPage(page, context, notify->lParam != 0);
      return TRUE;
    case PSN_HELP:
      ShowPageContents(page, context);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void FillPaperPage(HWND page, PCLUIDATA* context) { FillAll(page, context); }

void RefreshPaperPage(HWND page, PCLUIDATA* context) {
  // Comes first so that the fillers read the block as RefreshProc leaves it.
  CallRefreshProc(context);
  FillAll(page, context);
  ShowFinishingChoices(page, context);
}

TVR_EXPORT INT_PTR CALLBACK PaperDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    PCLUIDATA* context = InitPageContext(page, lParam, true);
    if (context == nullptr) return TRUE;
    OpenSummaryWindow(page, context);
    // These controls only mark positions: Paint draws on the page itself at their corners, so they
    // stay hidden.
    for (int id : {IDC_PAPER_PICTURE, IDC_PAPER_ARROW, IDC_PAPER_OUT_PICTURE})
      ShowWindow(GetDlgItem(page, id), SW_HIDE);
    FillAll(page, context);
    ShowFinishingChoices(page, context);
    return TRUE;
  }
  PCLUIDATA* context = PageContext(page);
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when the page has no context yet.
  if (context == nullptr) return FALSE;
  switch (message) {
    case WM_PAINT:
      Paint(page, context);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      // CB_SETCURSEL sends no CBN_SELCHANGE, so the fillers can select items without coming back
      // here.
      if (code == CBN_SELCHANGE) {
        OnComboChange(page, context, id);
        return TRUE;
      }
      if (code == BN_CLICKED && (id == IDC_PAPER_BY_TYPE || id == IDC_PAPER_BY_SOURCE)) {
        OnModeClick(page, context, id == IDC_PAPER_BY_TYPE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY:
      return lParam != 0 ? OnNotify(page, context, reinterpret_cast<const PSHNOTIFY*>(lParam)) : FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      return ShowControlHelp(context, message, wParam, lParam, kPaperHelp);
    case WM_DESTROY:
      CloseSummaryWindow(context);
      return FALSE;
    default:
      return FALSE;
  }
}
