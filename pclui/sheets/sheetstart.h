// The steps that the document and the device sheet share, from the start of
// a sheet to its end.
#pragma once

#include "pclui/sheets/sheets.h"

// The default PCLDEVMODE (+1428): the model defaults for the working
// record's model and printer, or the stored "CurrentDefaultDevMode" while
// "DCDShortDesc" is stored as well.
void PrepareDefaultDevmode(PCLUIDATA* context);
// For a model of its own: the printer bitmap DLLs and their two exports,
// the model's default configuration (+144; on the device sheet the stored
// "PrinterConfig" when the install-time description is there too), the
// applied configuration (+116) and the default source.
void PrepareBitmapDlls(PCLUIDATA* context, bool deviceSheet = false);
// The low byte of printer data "SWEnable", 0 when it cannot be read.
BYTE ReadStatusSwitch(PCLUIDATA* context);
// Writes the status-window byte back as "SWEnable"; when that fails the
// user cannot change printer data (+56 = 1).
void TestPrinterDataWrite(PCLUIDATA* context);
// The option records and the pages (the engine's, else the dialog DLL's);
// 1, or -1 with the context released.
LONG StartSheetPages(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam, WORD pageCount);
// The info header of GET_INFO_HEADER.
void FillInfoHeader(LPARAM lParam, LPWSTR title);
// A save that could not store the settings: the sheet's result is no longer
// OK (+200 = 0) and the error is the last error. Answers CPSUI_CANCEL, the
// result the caller then gets.
LRESULT ReportStoreFailure(PCLUIDATA* context, DWORD error);
// The end of a sheet: a sheet result (+200) makes info's Result CPSUI_OK,
// the result goes to compstui, the engine is released, the DLLs loaded for
// the sheet freed and the context destroyed.
void EndSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam,
              BOOL (*engineSheets)(LPVOID, PCLUIDATA*, PROPSHEETUI_INFO*, LPARAM));
// Frees the DLLs loaded for the sheet and destroys the context.
void ReleaseSheet(PCLUIDATA* context);
