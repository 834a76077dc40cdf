// The Paper page of the PCL document sheet: its option types, the list
// fillers that set its controls from the option records (also the list-fill
// rules the other document pages share), the changed-state check and the
// printer picture's highlighted tray and bin.
#pragma once

#include "pcldlg/sheetctx.h"
#include "win/windows.h"

// Option types of the page.
enum PaperOptType : WORD {
  kOptOrientation = 1,
  kOptPaperSize = 2,
  kOptPaperSource = 4,
  kOptGraphicsMode = 13,
  kOptInstalledInputs = 24,
  kOptPaperType = 29,
  kOptSelectionMode = 53,
  kOptOutputBin = 57,
  kOptFinishing = 58,
  kOptHolePunch = 78,
  kOptModelCaps = 81,
  kOptInstalledOutputs = 82,
  kOptOutputSize = 91,
  kOptFinishing3 = 101,
};

// The source value of automatic selection.
inline constexpr WORD kSourceAuto = 7;

// Fills every list of the page whose record exists, as activation does.
void FillPaperPage(HWND page, PCLUIDATA* context);
// The refresh routine of the page: RefreshProc, then every filler.
void RefreshPaperPage(HWND page, PCLUIDATA* context);

// The fillers, each hiding or disabling its controls when its record is
// missing.
void FillPaperSizeList(HWND page, PCLUIDATA* context);
void FillOutputSizeList(HWND page, PCLUIDATA* context);
void FillSourceList(HWND page, PCLUIDATA* context);
void FillPaperTypeList(HWND page, PCLUIDATA* context);
void FillSelectionMode(HWND page, PCLUIDATA* context);
void FillBinList(HWND page, PCLUIDATA* context);
// True when an unlisted value fell back to its default on a record with the
// refresh tag, which then wants the refresh step.
bool FillFinishingLists(HWND page, PCLUIDATA* context);
// Shows or hides the finishing choices for the installed finishing options.
void ShowFinishingChoices(HWND page, const PCLUIDATA* context);

// The paper-type block of the record of type 29 whose source value is
// `source`; NULL when there is none.
LPBYTE FindPaperTypeBlock(LPBYTE record, WORD source);
// Whether any setting of the page differs from the applied block.
bool PaperPageChanged(const PCLUIDATA* context);

// Sets the printer picture's highlighted tray (low word of the sixth
// installed-configuration word) from the source list's selected text, and
// its highlighted bin (high word) from the bin list's selection.
void HighlightTray(HWND page, PCLUIDATA* context);
void HighlightBin(HWND page, PCLUIDATA* context);

// The paper picture of paper size `paper`, portrait or landscape.
UINT PaperPictureId(WORD paper, bool portrait);
