// The multi-category box ("multiplecatbox") and its right column, the list
// of combo boxes ("listofcomboboxes"): their extra bytes, children,
// notification codes and the subclass procedures of their children.
#pragma once

#include "win/windows.h"

// Notification codes in the high word of WM_COMMAND's wParam: the selection
// of a row changed; the list scrolled.
inline constexpr WORD kLcbSelectionChanged = 1124;
inline constexpr WORD kLcbScrolled = 1125;

// Window extra bytes of the list of combo boxes.
inline constexpr int kLcbFirstRow = 0;      // WORD: the first visible row
inline constexpr int kLcbRowCount = 2;      // WORD
inline constexpr int kLcbScrollProc = 4;    // the scroll bar's previous procedure
inline constexpr int kLcbRowProc = 8;       // the rows' previous procedure (from the first row)
inline constexpr int kLcbFont = 12;         // HFONT
inline constexpr int kLcbFocusLabel = 16;   // WORD: 1 except while Tab leaves from the scroll bar
// Its children besides the rows, whose identifiers are their row numbers.
inline constexpr int kLcbScrollBarId = 1000;
inline constexpr int kLcbMeasureId = 1001;

// Window extra bytes of the multi-category box.
inline constexpr int kMcsbListProc = 0;  // the name list's previous procedure
inline constexpr int kMcsbSplit = 4;     // WORD: the left column's width, 0 until computed
// Its children.
inline constexpr int kMcsbNamesId = 1;
inline constexpr int kMcsbColumnId = 2;
inline constexpr int kMcsbFrameId = 4;
inline constexpr int kMcsbHeaderId = 5;
// The timer that hands the focus to the right column.
inline constexpr UINT_PTR kMcsbFocusTimer = 1000;

// The subclass procedures: the list's scroll bar and each row answer Tab by
// posting WM_USER+7 to the list; the name list passes its focus on to the
// right column. Every other message goes to the saved previous procedure.
LRESULT CALLBACK VSBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TvrCBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
