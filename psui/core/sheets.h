// The property-sheet functions that compstui calls for the printing
// preferences and the printer properties, and the older entry points that
// run compstui themselves.
#pragma once

#include "psui/core/uidata.h"
#include "win/compstui.h"

// compstui's sheet functions: build the sheet context at
// PROPSHEETUI_REASON_INIT and add the native pages, fill the info header,
// save on CPSUI_OK at SET_RESULT, release everything at DESTROY. 1 when the
// reason was handled, -1 when it failed. Without an info record the
// document form takes lParam as a DOCUMENTPROPERTYHEADER and answers
// SimpleDocumentProperties.
TVR_EXPORT LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
TVR_EXPORT LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);

// The older document-properties entry: 1804 for mode 0 or no output record;
// with DM_PROMPT the sheet's answer (1 IDOK when it saved, 2 IDCANCEL when
// not), a negative answer when the sheet could not be run; without it
// SimpleDocumentProperties.
TVR_EXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm,
                                             DEVMODEW* inDm, DWORD mode);
// The advanced document properties: 1804 without an output record; else 1
// when the sheet saved, 0 when not.
TVR_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm,
                                                     DEVMODEW* inDm);
// The printer-properties entry: 1 when the sheet saved, else 0 (also when it
// could not be run).
TVR_EXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);

// Runs the document sheet through CallCompstui (DM_PROMPT) or answers
// SimpleDocumentProperties; the result the sheet set, or a negative answer.
LONG PsDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                          DWORD mode);
// The document properties without a sheet: cbOut becomes 1804; 1804 for mode
// 0 or no output record; -1 when no context can be built; else the working
// record copied out with DM_UPDATE or DM_COPY, and 1.
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header);
// Loads "compstui.dll", calls its CommonPropertySheetUIW with the arguments
// and frees it again; its answer, or -1 when the module or export is missing.
LONG CallCompstui(HWND window, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result);
