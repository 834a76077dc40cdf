// Bodies of the request routines still to be written: each answers 1, not
// done, and changes nothing.
#include "pclui/request/routines2.h"

// Gives each request routine a fixed answer without reading the request, so the tree, the option
// records and the printer stay as they were. The answer 1 is a positive HRESULT, which SUCCEEDED
// accepts, so a caller has to compare with 0 to tell done from not done. The watermark-edit and
// per-user store functions at the end answer in their own conventions, as if there were nothing
// pending and nothing stored.
HRESULT doWatermarkPage(UIREQUEST*) { return 1; }
HRESULT doWatermark1(UIREQUEST*) { return 1; }
HRESULT doWatermark2(UIREQUEST*) { return 1; }
HRESULT doWatermarkOptions(UIREQUEST*) { return 1; }
HRESULT doWatermarkFonts(UIREQUEST*) { return 1; }
HRESULT doWM_wmId(UIREQUEST*) { return 1; }
HRESULT doWM_Origin(UIREQUEST*) { return 1; }
HRESULT doWM_resId(UIREQUEST*) { return 1; }
HRESULT doWM_Angle(UIREQUEST*) { return 1; }
HRESULT doWM_Units(UIREQUEST*) { return 1; }
HRESULT doWM_X(UIREQUEST*) { return 1; }
HRESULT doWM_Y(UIREQUEST*) { return 1; }
HRESULT doWM_Color(UIREQUEST*) { return 1; }
HRESULT doWM_Intensity(UIREQUEST*) { return 1; }
HRESULT doWM_Font(UIREQUEST*) { return 1; }
HRESULT doWM_FontSize(UIREQUEST*) { return 1; }
HRESULT doWM_CharSet(UIREQUEST*) { return 1; }
// The request's code is not looked at, so the five font properties from 2000's neighbours 1980 to
// 2020 get the same answer.
HRESULT doWM_BoolFontProp(UIREQUEST*) { return 1; }
HRESULT doWM_AddProcDefFont(UIREQUEST*) { return 1; }
HRESULT doAddWatermark(UIREQUEST*) { return 1; }
HRESULT doCanAddWatermark(UIREQUEST*) { return 1; }
HRESULT doRemoveWatermark(UIREQUEST*) { return 1; }
HRESULT do_EnumOverlays(UIREQUEST*) { return 1; }
HRESULT doOverlayPage(UIREQUEST*) { return 1; }
HRESULT doOverlay1(UIREQUEST*) { return 1; }
HRESULT doOverlay2(UIREQUEST*) { return 1; }
HRESULT doOverlayPlacement(UIREQUEST*) { return 1; }
HRESULT getShowPrinterStatus(UIREQUEST*) { return 1; }
HRESULT do_CustomPaperTypeName(UIREQUEST*) { return 1; }
HRESULT do_CustomBinName(UIREQUEST*) { return 1; }
HRESULT doDbcsCodePage(UIREQUEST*) { return 1; }
HRESULT do_EnumUserForms(UIREQUEST*) { return 1; }
HRESULT doUserPaperName(UIREQUEST*) { return 1; }
HRESULT doUserPaperWidth(UIREQUEST*) { return 1; }
HRESULT doUserPaperHeight(UIREQUEST*) { return 1; }
HRESULT doUserPaperUnits(UIREQUEST*) { return 1; }
HRESULT doAddUserPaper(UIREQUEST*) { return 1; }
HRESULT doRemoveUserPaper(UIREQUEST*) { return 1; }
HRESULT do_EnumServerForms(UIREQUEST*) { return 1; }
HRESULT do_EnumCustomForms(UIREQUEST*) { return 1; }
HRESULT doCustomFormName(UIREQUEST*) { return 1; }
HRESULT doCustomFormPaper(UIREQUEST*) { return 1; }
HRESULT doCustomFormPaperType(UIREQUEST*) { return 1; }
HRESULT doCustomFormPlacement(UIREQUEST*) { return 1; }
HRESULT doCustomFormItem(UIREQUEST*) { return 1; }
HRESULT doCustomFormDefaultPaper(UIREQUEST*) { return 1; }
HRESULT doAddCustomForm(UIREQUEST*) { return 1; }
HRESULT doRemoveCustomForm(UIREQUEST*) { return 1; }
HRESULT do_WebIP(UIREQUEST*) { return 1; }
HRESULT doToolKitRequest(UIREQUEST*) { return 1; }
HRESULT do_EnumProfiles(UIREQUEST*) { return 1; }
HRESULT do_SaveProfile(UIREQUEST*) { return 1; }
HRESULT do_LoadProfile(UIREQUEST*) { return 1; }
HRESULT do_DeleteProfile(UIREQUEST*) { return 1; }

// Agrees with CommitWatermarkEdits below: no edits are reported, and a commit then has nothing to
// write.
BOOL HaveWatermarkEdits(const PCLUIDATA*) { return FALSE; }
// A Win32 error code, not a request answer: 0 means success here, which is also the result for a
// sheet without edits.
DWORD CommitWatermarkEdits(PCLUIDATA*) { return ERROR_SUCCESS; }
// Reports an absent value: the null block leaves the caller nothing to free.
LPBYTE getUserRegData(PCLUIDATA*, LPCSTR, DWORD* size) {
  // The size is cleared as well, so a caller that tests the length instead of the pointer also
  // sees no data.
  if (size != nullptr) *size = 0;
  return nullptr;
}
// FALSE tells the caller that the value was not stored.
BOOL setUserRegData(PCLUIDATA*, LPCSTR, const BYTE*, DWORD, DWORD) { return FALSE; }
