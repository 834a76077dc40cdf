// The paper page (template 301): what it does to the working PSDEVMODE and
// the printer data when a paper, a source, a duplex mode or the pages per
// sheet change, and when the page is left or applied. The dialog procedure
// fnPaperDlg drives these from its controls.
#pragma once

#include <cstddef>

#include "psui/core/uidata.h"

// The paper and source the page's two lists show for the working record.
struct PAPERSELECTION {
  WORD paper;   // position in the context's paper list
  WORD source;  // position in the source list
};

// A paper chosen at position `paper` of the context's list: the PageSize
// selection (255 when the PPD has no option there), dmPaperSize and
// dmFormName from the list, DM_PAPERSIZE and DM_FORMNAME set and
// DM_PAPERLENGTH and DM_PAPERWIDTH cleared; then the source last applied
// with that paper (its form reference, 0 without one) is chosen. Answers
// that source's position; 0xFFFF for a position past the list.
WORD HandlePaperChange(UIDATA* uidata, WORD paper);
// A source chosen at position `source`: the InputSlot selection and
// dmDefaultSource (a Windows bin number with UseWinBinIndex, 15 when the
// option has none; else 255 plus the position, 15 for position 0), with
// DM_DEFAULTSOURCE set.
void HandleSourceChange(UIDATA* uidata, WORD source);
// The paper and source positions for the working record, setting its
// dmDefaultSource from the InputSlot selection as the lists show it.
PAPERSELECTION SetFormNameAndSource(UIDATA* uidata);
// dmDuplex 1, 2 or 3 and the Duplex selection (dmDuplex minus 1).
void SetDuplexMode(UIDATA* uidata, SHORT duplex);
// The layout mode when the page is left: booklet (3) and poster (4) stay;
// with more than one page per sheet 2 when reverse order is on or duplex is
// on with a PPD that declares manual duplex, else 1; with one page a mode
// of 1 or 2 becomes 0.
void UpdateLayoutMode(UIDATA* uidata);
// After the conflicts dialog changed the selections: dmPaperSize and
// dmFormName from the PageSize selection (when it names a paper of the
// list) and dmDuplex from the Duplex selection, so that the record says what
// the selections say.
void TakeResolvedSelections(UIDATA* uidata);
// The end of the advanced paper dialog that ran on `copy`, a copy of the
// whole context: when it ended with 1 and the copy's PSDEVMODE differs from
// the working one, the copy's replaces it and the answer is TRUE.
BOOL TakeAdvancedPaperResult(UIDATA* uidata, const UIDATA* copy, INT_PTR result);
// The form reference of the current paper: a REG_DWORD printer-data value
// named after the paper's display name holding the InputSlot selection.
// The spooler's status.
DWORD WriteCurrentFormReference(UIDATA* uidata);
// The source position a paper name's form reference holds; 0 without one.
WORD ReadFormReference(UIDATA* uidata, LPCWSTR paperName);

// How the sheet is laid out, for the page preview: thirteen 32-bit fields.
struct PREVIEWLAYOUT {
  DWORD borders;
  DWORD mirror;
  DWORD rotate180;
  DWORD envelope;
  DWORD order;
  DWORD reserved;
  DWORD alternateStamps;
  DWORD stampInFront;
  DWORD layoutKind;
  DWORD bindingEdge;
  DWORD foldMark;
  DWORD posterSize;
  DWORD cropMarks;
};
static_assert(sizeof(PREVIEWLAYOUT) == 52 && offsetof(PREVIEWLAYOUT, layoutKind) == 32);

struct SIMPLETEXTINFO;

// The preview's layout record from the working record.
void BuildPreviewLayout(UIDATA* uidata, const PSDEVMODE* dm, PREVIEWLAYOUT* layout);
// The paper's width and height for the preview, in the form's thousandths
// of a millimetre divided by 256: the larger first in landscape, the other
// way round for a booklet. FALSE when the form cannot be had.
BOOL PreviewPaperSize(UIDATA* uidata, PSDEVMODE* dm, WORD* width, WORD* height);
// The record of the first (or second) text stamp as the preview shows it:
// the stamp of that name from the store the record names, else from the
// other store; named "(None)" when it is so named or found in neither.
void PreviewStampRecord(UIDATA* uidata, const PSDEVMODE* dm, bool second, SIMPLETEXTINFO* record);
// Feeds the page-preview control 2393 of `page` from `dm`: the two stamps,
// the n-up index, the orientation, the duplex binding, the layout, the
// paper's size and its name.
void ChangePaperDisplay(HWND page, UIDATA* uidata, PSDEVMODE* dm);
