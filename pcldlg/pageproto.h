// The protocol every property page of the dialog DLL follows: the context
// kept in the page's user word, the option records by type, the refresh
// through VJKEW2DA's RefreshProc, the changed state, apply and commit of the
// two sheets, help, and the reading of a combo box into a record.
#pragma once

#include "pcldlg/sheetctx.h"
#include "win/windows.h"

// The context of a page, from its user word (NULL before WM_INITDIALOG).
PCLUIDATA* PageContext(HWND page);
// WM_INITDIALOG of a page: keeps the context of the PROPSHEETPAGEW at
// `lParam` in the page's user word and counts the page among the created
// document or device pages. NULL (nothing kept) without a page record.
PCLUIDATA* InitPageContext(HWND page, LPARAM lParam, bool documentPage);

// The record of option type `type` in the current (or applied) block; NULL
// when the model has no such option or the type is out of range.
LPBYTE CurrentOptRec(const PCLUIDATA* context, WORD type);
LPBYTE AppliedOptRec(const PCLUIDATA* context, WORD type);
// The 16-bit word at `offset` of a record (records lie at even offsets).
WORD OptWord(const BYTE* record, size_t offset);
void SetOptWord(LPBYTE record, size_t offset, WORD value);
// The value word of the record of `type`, `missing` when there is none.
WORD OptValue(const PCLUIDATA* context, WORD type, WORD missing = 0);

// Calls VJKEW2DA's RefreshProc (by the name the context holds) with the
// current block; its result, 0 when the export cannot be found.
LONG CallRefreshProc(PCLUIDATA* context);
// Calls VJKEW2DA's CallBackAccess; FALSE (nothing called) when it cannot be
// found, else TRUE with its result in *answer (may be NULL).
BOOL CallCallBackAccess(PCLUIDATA* context, WORD type, LPVOID input, LPVOID result, LONG* answer = nullptr);

// The apply of a document page and of a device page: once every created
// page of the sheet has applied, the current block and installed
// configuration become the applied ones and VJKEW2DA commits (request 24);
// a device commit also publishes the changed installed options to the
// directory service.
void CommitDocumentSheet(PCLUIDATA* context);
void CommitDeviceSheet(PCLUIDATA* context);

// PSN_APPLY of a page (`closing`: the sheet closes by OK).
void ApplyDocumentPage(HWND page, PCLUIDATA* context, bool closing);
void ApplyDevicePage(HWND page, PCLUIDATA* context, bool closing);
// Tells the sheet frame (the page's parent) whether the page differs from
// the applied settings.
void SendChangedState(HWND page, bool changed);

// Help: the help file's contents for PSN_HELP (the help-used flag is set),
// and the page's table of {control id, help context} pairs (ended by two
// zeros) for WM_HELP on a window and for WM_CONTEXTMENU. TRUE when handled.
void ShowPageContents(HWND page, PCLUIDATA* context);
BOOL ShowControlHelp(PCLUIDATA* context, UINT message, WPARAM wParam, LPARAM lParam, const DWORD* table);

// Reads the selection of combo box `id` of `page` into the record value at
// `value`: none selected selects the first item; an item data of -1 (as 16
// bits) or equal to the value changes nothing; `width` 1 stores a byte,
// else 16 bits.
void StoreComboSelection(HWND page, int id, LPBYTE value, WORD width);

// The settings summary window of the document pages: opened once per sheet
// by the first document page and closed by the first one destroyed; a row
// (0 all) is refreshed with message 2029.
inline constexpr UINT kSummaryRefreshRow = 2029;
void OpenSummaryWindow(HWND page, PCLUIDATA* context);
void CloseSummaryWindow(PCLUIDATA* context);
void RefreshSummaryRow(const PCLUIDATA* context, WPARAM row);
