// The request routines of the watermarks and their lists, the profiles with
// their most-recently-used list, and the fonts, overlays, user forms, custom
// names and web address: each serves one request of RequestHandler and
// answers 0 done, 1 not done, or E_INVALIDARG for a direction it does not serve.
#pragma once

#include "psui/request/request.h"

// Watermarks: the document's choice.
HRESULT doWatermarkPage(UIREQUEST* request);     // 1810
HRESULT doWatermark1(UIREQUEST* request);        // 1820
HRESULT doWatermark2(UIREQUEST* request);        // 1830
HRESULT doPlacement(UIREQUEST* request);         // 1840
// Watermarks: the nodes of the stored lists and the fonts.
HRESULT doWatermarkOptions(UIREQUEST* request);  // 1850
HRESULT doWatermarkFonts(UIREQUEST* request);    // 1860
// One stored watermark, found through the request node's relatives.
HRESULT doWM_wmId(UIREQUEST* request);           // 1870
HRESULT doWM_Origin(UIREQUEST* request);         // 1875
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
// The five font properties of a stored watermark (1980 to 2020): the
// property's child name ("Bold", "Italic", "Underline", "Outline",
// "Strikeout") with the object's getter and setter of it.
typedef BOOL (*WMBOOLGET)(const void* object);
typedef BOOL (*WMBOOLSET)(void* object, BOOL value);
HRESULT doWM_BoolFontProp(UIREQUEST* request, LPCWSTR property, WMBOOLGET getter, WMBOOLSET setter);
HRESULT doWM_Bold(UIREQUEST* request);           // 1980
HRESULT doWM_Italic(UIREQUEST* request);         // 1990
HRESULT doWM_Underline(UIREQUEST* request);      // 2000
HRESULT doWM_Outline(UIREQUEST* request);        // 2010
HRESULT doWM_StrikeOut(UIREQUEST* request);      // 2020
HRESULT doWM_AddProcDefFont(UIREQUEST* request); // 2030
// Stored watermarks added, checked and removed.
HRESULT doAddWatermark(UIREQUEST* request);      // 9000
HRESULT doCanAddWatermark(UIREQUEST* request);   // 9005
HRESULT doRemoveWatermark(UIREQUEST* request);   // 9010

// Profiles.
HRESULT do_EnumProfiles(UIREQUEST* request);     // 2050
HRESULT do_SaveProfile(UIREQUEST* request);      // 9100
HRESULT do_LoadProfile(UIREQUEST* request);      // 9110
HRESULT do_DeleteProfile(UIREQUEST* request);    // 9120

// Fonts.
HRESULT do_FontDownloadFormat(UIREQUEST* request);  // 2070
HRESULT do_CharSet(UIREQUEST* request);             // 2080 to 2085
HRESULT do_DownloadFonts(UIREQUEST* request);       // 9040, 9050
HRESULT do_EnumTTSubTable(UIREQUEST* request);      // 5000
HRESULT do_DevFontFamilies(UIREQUEST* request);     // 5010
HRESULT do_SubFontUpdate(UIREQUEST* request);       // 5020
HRESULT do_DefSubTable(UIREQUEST* request);         // 9055
// Overlays.
HRESULT do_EnumOverlays(UIREQUEST* request);        // 2060
HRESULT doOverlayPage(UIREQUEST* request);          // 2062
HRESULT doOverlay1(UIREQUEST* request);             // 2064
HRESULT doOverlay2(UIREQUEST* request);             // 2066
HRESULT doOverlayPlacement(UIREQUEST* request);     // 2068
HRESULT do_DownloadOverlay(UIREQUEST* request);     // 9020
HRESULT do_UpdateOverlayList(UIREQUEST* request);   // 9030
// User forms, custom names and the web address.
HRESULT do_EnumUserForms(UIREQUEST* request);       // 142, 144
HRESULT do_CustomPaperTypeName(UIREQUEST* request); // 2120
HRESULT do_CustomBinName(UIREQUEST* request);       // 2130
HRESULT do_WebIP(UIREQUEST* request);               // 8000
