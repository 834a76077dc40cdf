// The property-sheet entry points of the PCL printer interface: the
// printing-preferences and printer-properties sheets that compstui calls,
// the older entry points that run compstui themselves, the UI-less document
// properties, and the saves of both sheets.
#pragma once

#include "pclui/interface/pcluidata.h"
#include "win/compstui.h"
#include "win/windows.h"

// Bytes of the PCL driver's whole DEVMODE (dmSize + dmDriverExtra).
inline constexpr LONG kPclDevmodeBytes = 1256;
// The DLGTEMPLATESET of a model: sixteen template ids of the language DLL
// (ten document pages, three device pages, three reserved), passed by value
// to the dialog DLL's DialogControl.
typedef struct _DLGTEMPLATESET {
  WORD ids[16];
} DLGTEMPLATESET;
static_assert(sizeof(DLGTEMPLATESET) == 32);
inline constexpr UINT RT_PCL_DLGTEMPLATESET = 281;

// The dialog DLL's page registration: 0 when the pages were added.
typedef LONG(WINAPI* PFNDIALOGCONTROL)(PCLUIDATA* context, LPBYTE optRecs, DLGTEMPLATESET templates,
                                       WORD pageCount, HANDLE printer);
// The address of "DialogControl" last bound by AddDialogDllPages.
extern PFNDIALOGCONTROL gDialogControl;

// compstui's sheet functions for the two sheets: INIT builds the context
// (PCLUIDATA) with its option records and has the dialog DLL add its pages,
// GET_INFO_HEADER names the sheet, SET_RESULT saves on CPSUI_OK, DESTROY
// saves what pages applied and no OK saved, then releases everything. 1
// when the reason was handled, -1 on failure (no header, a bad context, a
// start that failed, another reason). The document sheet without `info`
// answers SimpleDocumentProperties of the header in lParam. A save that
// could not store the settings leaves the info's Result 0 (not CPSUI_OK),
// so the caller does not take the sheet as saved.
TVR_EXPORT LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
TVR_EXPORT LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);

// The older document-properties entry: 1256 for mode 0 or no output record;
// else PsDocumentProperties' answer r as 1 (IDOK) when r > 0, 2 (IDCANCEL)
// when r is 0, r itself when negative.
TVR_EXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm,
                                             DEVMODEW* inDm, DWORD mode);
// 1256 without an output record; else 1 when the sheet (DM_PROMPT | DM_COPY
// | DM_ADVANCED) was saved, 0 when not.
TVR_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                     DEVMODEW* outDm, DEVMODEW* inDm);
// The printer-properties sheet, read-only when "Permission" cannot be
// written; TRUE when it was saved.
TVR_EXPORT BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);

// With DM_PROMPT runs the document sheet through compstui (1 saved, 0 not,
// negative when it could not run); without it SimpleDocumentProperties.
LONG PsDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                          DWORD mode);
// The document properties without a sheet: cbOut becomes 1256; 1256 for mode
// 0 or no output record; -1 for no header or when no context can be built;
// else the working record copied out with DM_UPDATE or DM_COPY, and 1.
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header);
// Loads "compstui.dll" and runs its CommonPropertySheetUIW; its answer, or
// -1 when the module or export is missing.
LONG CallCompstui(HWND window, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result);

// Has the dialog DLL add `pageCount` pages to the sheet: the model's
// DLGTEMPLATESET, the dialog DLL loaded into +1436 and its "DialogControl".
// 1 with info's UserData the context and Result 0; 0 when there are no
// pages to add, the template set is missing, the dialog DLL or its export
// is missing (a message box says so and the DLL is freed) or DialogControl
// fails.
WORD AddDialogDllPages(PCLUIDATA* context, PCLDEVMODE defaults, HANDLE printer, LPARAM lParam,
                       PROPSHEETUI_INFO* info, WORD pageCount, WORD reserved);

// The document save: the option records into the working PCLDEVMODE (which
// keeps the hold PIN), a copy of it with the PIN cleared to the caller's
// output DEVMODE, "PrinterConfig", then that copy as printer data
// "CurrentDevmode", per user (unless the user may not write printer data
// outside the printer folder) and as "DefDrvCfgData". ERROR_SUCCESS, or the error of the first store that
// failed among those the user may do.
DWORD SaveDocumentSheetSettings(PCLUIDATA* context, const DOCUMENTPROPERTYHEADER* header);
// The device save: the printer-scope fields of the working record into the
// stored "CurrentDevmode" (the working record when none is stored), saved
// as "DefDrvCfgData" without the PIN. TRUE when the DCD was stored.
BOOL SaveDeviceSheetSettings(PCLUIDATA* context);
// "PrinterConfig" = {1, 0, the seven words at +88} unless the model index is
// 255; ERROR_SUCCESS then, or the write's error.
DWORD WriteSheetPrinterConfig(PCLUIDATA* context);
// The working record into the caller's output: with a caller input record,
// the smaller public and private sizes of the two (with the version values
// that go with them); without one, the whole working record.
void ConvertDevmodeOut(const PCLDEVMODE* working, const DEVMODEW* callerIn, DEVMODEW* callerOut);
// A copy of `devmode` with the print-and-hold PIN cleared, for storing.
void ClearedPinCopy(const PCLDEVMODE* devmode, PCLDEVMODE* copy);

// SetPrinterDataA "DCDPrtPropOK" = (ok != 0) as REG_DWORD, directly.
void WritePrtPropOKRegKey(HANDLE printer, DWORD ok);
// The page flags of the two sheets at +172.
void SetDocumentPageFlags(PCLUIDATA* context);
void SetDevicePageFlags(PCLUIDATA* context);
// TRUE when `module` is NULL and the calling process is the printer folder
// (explorer.exe) or the configuration manager (tvrdcm.exe).
BOOL IsProcPrtFolderLike(HMODULE module);

// The common UI engine of the sheets (VJKEW2UI beside this DLL). LoadCommonUI
// loads the engine DLL at `path`, asks its "getDevIC" for the engine object
// and answers a new engine record (PCLCOMMONUI, pclui/request/request.h);
// NULL when the DLL, the export or the object is missing, and the sheet
// then shows the dialog DLL's pages. The sheet functions hand the engine
// RequestHandler with the context on their first call for a record, then
// forward the compstui call to the engine's document or device sheet: TRUE
// when the engine answered 0. UnloadCommonUI releases the object, frees the
// DLL and the record; NULL is ignored.
LPVOID LoadCommonUI(LPCWSTR path);
BOOL UIDocumentPropertySheets(LPVOID engine, PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam);
BOOL UIDevicePropertySheets(LPVOID engine, PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam);
void UnloadCommonUI(LPVOID engine);
// The path of the engine DLL in this DLL's directory into `path` (MAX_PATH
// characters); FALSE when the module path cannot be read or is too long.
BOOL GetCommonUiPath(LPWSTR path);

// The commits of the engine path, as the dialog DLL's last applied page
// does them: the current option records become the applied ones and the
// sheet commits through CallBackAccess 24 (bound by name on +1432; when it
// cannot be bound nothing is written or reported); the device form also
// publishes the changed directory-service values ("DsDriver") and, when one
// changed, asks once for a republish (SetPrinter level 7).
void CommitEngineSettings(PCLUIDATA* context);
void ApplyEngineSettings(PCLUIDATA* context);
// 1 when a setting differs between the current and the applied records (or
// the installed configuration between +88 and +116), else 0.
WORD AreSettingsChanged(const PCLUIDATA* context);
// The face name of a new watermark for the system's ANSI code page into
// `face` (256 characters); 1.
WORD GetDefaultWatermarkFont(const PCLUIDATA* context, LPWSTR face);
