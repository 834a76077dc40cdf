// The request routines of the PCL sheets' watermarks and fonts, overlays,
// papers and custom forms, the custom names, the status switch, the web
// address, the toolkit and the saved profiles: each serves the request codes
// in its comment and answers 0 done, 1 not done, E_INVALIDARG for a
// direction it does not take, or the result of the tree operation it ended
// with. Every routine the request table names takes only the request; where
// one routine serves several codes, the request's code picks its case.
#pragma once

#include "pclui/request/request.h"
#include "uiengine.h"
#include "win/windows.h"

// Watermarks: the job's choice (option record of type 62).
HRESULT doWatermarkPage(UIREQUEST* request);     // 1810 get, set
HRESULT doWatermark1(UIREQUEST* request);        // 1820 get, set
HRESULT doWatermark2(UIREQUEST* request);        // 1830 get, set
// Watermarks: the nodes of the printer's list and of the fonts (fill).
HRESULT doWatermarkOptions(UIREQUEST* request);  // 1850
HRESULT doWatermarkFonts(UIREQUEST* request);    // 1860
// One watermark of the printer's list, named by "..\pclid" (the font
// properties by "..\..\pclid"): get, set.
HRESULT doWM_wmId(UIREQUEST* request);           // 1870
HRESULT doWM_Origin(UIREQUEST* request);         // 1875 (get only)
HRESULT doWM_resId(UIREQUEST* request);          // 1880
HRESULT doWM_Angle(UIREQUEST* request);          // 1890
HRESULT doWM_Units(UIREQUEST* request);          // 1900
HRESULT doWM_X(UIREQUEST* request);              // 1910
HRESULT doWM_Y(UIREQUEST* request);              // 1920
HRESULT doWM_Color(UIREQUEST* request);          // 1930
HRESULT doWM_Intensity(UIREQUEST* request);      // 1940
HRESULT doWM_Font(UIREQUEST* request);           // 1950
HRESULT doWM_FontSize(UIREQUEST* request);       // 1960
HRESULT doWM_CharSet(UIREQUEST* request);        // 1970
// 1980 "Bold", 1990 "Italic", 2000 "Underline", 2010 "Outline", 2020
// "Strikeout": the code picks the property.
HRESULT doWM_BoolFontProp(UIREQUEST* request);
HRESULT doWM_AddProcDefFont(UIREQUEST* request);  // 2030 (get only)
// Watermarks added, checked and removed (actions).
HRESULT doAddWatermark(UIREQUEST* request);       // 9000
HRESULT doCanAddWatermark(UIREQUEST* request);    // 9005
HRESULT doRemoveWatermark(UIREQUEST* request);    // 9010

// The watermark edits of one sheet (add, edit, remove) are kept with the
// context and reach the printer's "Watermark" list only when the sheet's
// settings are committed, so that Cancel leaves the list as it was.
// TRUE when the sheet holds edits that are not stored yet.
BOOL HaveWatermarkEdits(const PCLUIDATA* context);
// Writes the edited list to printer data and forgets the edits: ERROR_SUCCESS
// (also when there were none), or the error of the refused write (the edits
// are then kept, so a later commit can try again).
DWORD CommitWatermarkEdits(PCLUIDATA* context);

// Overlays (records of types 26, 27 and 28) and the printer's macros.
HRESULT do_EnumOverlays(UIREQUEST* request);      // 2060 fill
HRESULT doOverlayPage(UIREQUEST* request);        // 2062 get, set
HRESULT doOverlay1(UIREQUEST* request);           // 2064 get, set
HRESULT doOverlay2(UIREQUEST* request);           // 2066 get, set
HRESULT doOverlayPlacement(UIREQUEST* request);   // 2068 get, set
// The status-window switch (record of type 86, printer data "SWEnable").
HRESULT getShowPrinterStatus(UIREQUEST* request);  // 2090 get, set
// The names of custom paper types ("PType") and output bins ("Bin").
HRESULT do_CustomPaperTypeName(UIREQUEST* request);  // 2120 get, set
HRESULT do_CustomBinName(UIREQUEST* request);        // 2130 get, set
// The double-byte code page switch (record of type 100).
HRESULT doDbcsCodePage(UIREQUEST* request);          // 3100 get, set

// User papers ("UserDefForms"); the paper id is the value of the request
// node's parent.
HRESULT do_EnumUserForms(UIREQUEST* request);     // 142, 144 fill
HRESULT doUserPaperName(UIREQUEST* request);      // 4000 get, set
HRESULT doUserPaperWidth(UIREQUEST* request);     // 4010 get, set
HRESULT doUserPaperHeight(UIREQUEST* request);    // 4020 get, set
HRESULT doUserPaperUnits(UIREQUEST* request);     // 4030 get, set
HRESULT doAddUserPaper(UIREQUEST* request);       // 9060 action
HRESULT doRemoveUserPaper(UIREQUEST* request);    // 9070 action
// The print server's forms within the model's custom-size limits.
HRESULT do_EnumServerForms(UIREQUEST* request);   // 146, 148 fill
// Custom forms ("UserAssocForms"); the form id is the value of the request
// node's parent (grandparent for 4140, 4160, 4180, 4200).
HRESULT do_EnumCustomForms(UIREQUEST* request);   // 170 fill
HRESULT doCustomFormName(UIREQUEST* request);     // 4100 get, set
HRESULT doCustomFormPaper(UIREQUEST* request);    // 4110 get, set
HRESULT doCustomFormPaperType(UIREQUEST* request);  // 4120 get, set
// 4130, 4150, 4170, 4190: the placement of the front overlay, back
// overlay, front watermark, back watermark (the code picks which).
HRESULT doCustomFormPlacement(UIREQUEST* request);
// 4140, 4160 (overlays by "resId"), 4180, 4200 (watermarks by "wmId"): the
// name of the same four items.
HRESULT doCustomFormItem(UIREQUEST* request);
HRESULT doCustomFormDefaultPaper(UIREQUEST* request);  // 4210 (get only)
HRESULT doAddCustomForm(UIREQUEST* request);      // 9080 action
HRESULT doRemoveCustomForm(UIREQUEST* request);   // 9090 action

// The web address (per-user "WebIP").
HRESULT do_WebIP(UIREQUEST* request);             // 8000 get, set
// The toolkit: 9020, 9030, 9040, 9050 run its operations 2, 3, 4, 6.
HRESULT doToolKitRequest(UIREQUEST* request);

// Saved profiles through the profile service, with "MRU_PROFILES".
HRESULT do_EnumProfiles(UIREQUEST* request);      // 2050 fill
HRESULT do_SaveProfile(UIREQUEST* request);       // 9100 action
HRESULT do_LoadProfile(UIREQUEST* request);       // 9110 action
HRESULT do_DeleteProfile(UIREQUEST* request);     // 9120 action

// The per-user store of the request's printer (its key under
// HKCU\Software\Torvane\Printers): the value as a GlobalAlloc block that the
// caller frees (NULL when absent or empty), and a write that reports the
// value to the uninstall log (1 when written and logged, else 0).
LPBYTE getUserRegData(PCLUIDATA* context, LPCWSTR valueName, DWORD* size);
BOOL setUserRegData(PCLUIDATA* context, LPCWSTR valueName, const BYTE* data, DWORD size, DWORD type);
