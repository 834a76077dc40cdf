// The request routines of the document and device settings whose tree form is
// more than a plain boolean, number or string: selections, PPD features,
// print quality, hole punching, print and hold, memory, finisher output bins
// and the apply request. Each answers 0 done, 1 not done, or E_INVALIDARG for
// a direction it does not serve.
#pragma once

#include "win/windows.h"

struct UIREQUEST;

HRESULT doOrientation(UIREQUEST* request);      // 120
HRESULT doDuplex(UIREQUEST* request);           // 130
HRESULT doPagesize(UIREQUEST* request);         // 140
HRESULT doPaperSource(UIREQUEST* request);      // 150
HRESULT doPrintQuality(UIREQUEST* request);     // 160
HRESULT doSaveSettings(UIREQUEST* request);     // 1000
HRESULT doLastPageFirst(UIREQUEST* request);    // 1020
HRESULT doMultiPage(UIREQUEST* request);        // 1050
HRESULT doPageLayout(UIREQUEST* request);       // 1080
HRESULT doHolePunch(UIREQUEST* request);        // 1100
HRESULT doBooklet(UIREQUEST* request);          // 1150
HRESULT doPoster(UIREQUEST* request);           // 1160
HRESULT doSheetsPerBundle(UIREQUEST* request);  // 1170
HRESULT doBindingEdge(UIREQUEST* request);      // 1190
HRESULT doPosterSize(UIREQUEST* request);       // 1200
HRESULT doPrinterMultiPage(UIREQUEST* request); // 1240
HRESULT doPQMagicNumber(UIREQUEST* request);    // 1245
HRESULT doFillRes(UIREQUEST* request);          // 1300
HRESULT doMargins(UIREQUEST* request);          // 1370
HRESULT doSubForms(UIREQUEST* request);         // 1380
HRESULT doDataCompress(UIREQUEST* request);     // 1400
HRESULT doBinary(UIREQUEST* request);           // 1460
HRESULT do_VirtualMemory(UIREQUEST* request);   // 1465
HRESULT doPrintHold(UIREQUEST* request);        // 1600
HRESULT do_InstalledMemory(UIREQUEST* request); // 3090
HRESULT doFinisherOptions(UIREQUEST* request);  // 3500, 3600, 3700, 3800
// A PPD feature chosen by keyword: side 0 a document feature, 1 an
// installable option of the printer.
HRESULT doOptFeat(UIREQUEST* request, DWORD side);
// The colour saver (a document feature) with the toner darkness it implies.
HRESULT doColorSaver(UIREQUEST* request, DWORD side);
// Brings loaded settings in line with the installed options the tree shows.
void ValidateFeatures(UIREQUEST* request);
