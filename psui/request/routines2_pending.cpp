// Bodies of the routines of routines2.h that are not written yet: each answers
// 1 (not done) with ERROR_CALL_NOT_IMPLEMENTED.
#include "psui/request/routines2.h"

namespace {

// Answers each routine in the same way, through one helper that sets the last error and returns 1.
// The request is not read, so its direction, node and context make no difference: a direction that
// would otherwise earn E_INVALIDARG gets 1 as well.
HRESULT NotWritten() {
  // The last error belongs to the calling thread and later calls may overwrite it, so a caller
  // that wants the reason must read it straight after the answer. The answer 1 is not negative, so
  // the FAILED macro does not catch it; compare with 0 instead.
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}

}  // namespace

// The parameters stay unnamed because the bodies do not use them.
HRESULT doWatermarkPage(UIREQUEST*) { return NotWritten(); }
HRESULT doWatermark1(UIREQUEST*) { return NotWritten(); }
HRESULT doWatermark2(UIREQUEST*) { return NotWritten(); }
HRESULT doPlacement(UIREQUEST*) { return NotWritten(); }
HRESULT doWatermarkOptions(UIREQUEST*) { return NotWritten(); }
HRESULT doWatermarkFonts(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_wmId(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Origin(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_resId(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Angle(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Units(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_X(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Y(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Color(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Intensity(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Font(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_FontSize(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_CharSet(UIREQUEST*) { return NotWritten(); }
// These five answer by themselves and do not pass through doWM_BoolFontProp.
HRESULT doWM_Bold(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Italic(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Underline(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_Outline(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_StrikeOut(UIREQUEST*) { return NotWritten(); }
HRESULT doWM_AddProcDefFont(UIREQUEST*) { return NotWritten(); }
HRESULT doAddWatermark(UIREQUEST*) { return NotWritten(); }
HRESULT doCanAddWatermark(UIREQUEST*) { return NotWritten(); }
HRESULT doRemoveWatermark(UIREQUEST*) { return NotWritten(); }
// No profile is listed, saved, loaded or deleted by these four; the tree and the stored settings
// stay as they were.
HRESULT do_EnumProfiles(UIREQUEST*) { return NotWritten(); }
HRESULT do_SaveProfile(UIREQUEST*) { return NotWritten(); }
HRESULT do_LoadProfile(UIREQUEST*) { return NotWritten(); }
HRESULT do_DeleteProfile(UIREQUEST*) { return NotWritten(); }
HRESULT do_FontDownloadFormat(UIREQUEST*) { return NotWritten(); }
HRESULT do_CharSet(UIREQUEST*) { return NotWritten(); }
HRESULT do_DownloadFonts(UIREQUEST*) { return NotWritten(); }
HRESULT do_EnumTTSubTable(UIREQUEST*) { return NotWritten(); }
HRESULT do_DevFontFamilies(UIREQUEST*) { return NotWritten(); }
HRESULT do_SubFontUpdate(UIREQUEST*) { return NotWritten(); }
HRESULT do_DefSubTable(UIREQUEST*) { return NotWritten(); }
HRESULT do_EnumOverlays(UIREQUEST*) { return NotWritten(); }
HRESULT doOverlayPage(UIREQUEST*) { return NotWritten(); }
HRESULT doOverlay1(UIREQUEST*) { return NotWritten(); }
HRESULT doOverlay2(UIREQUEST*) { return NotWritten(); }
HRESULT doOverlayPlacement(UIREQUEST*) { return NotWritten(); }
HRESULT do_DownloadOverlay(UIREQUEST*) { return NotWritten(); }
HRESULT do_UpdateOverlayList(UIREQUEST*) { return NotWritten(); }
HRESULT do_EnumUserForms(UIREQUEST*) { return NotWritten(); }
HRESULT do_CustomPaperTypeName(UIREQUEST*) { return NotWritten(); }
HRESULT do_CustomBinName(UIREQUEST*) { return NotWritten(); }
HRESULT do_WebIP(UIREQUEST*) { return NotWritten(); }
// Neither the getter nor the setter is called, so the property and both function pointers have no
// effect on the answer.
HRESULT doWM_BoolFontProp(UIREQUEST*, LPCWSTR, WMBOOLGET, WMBOOLSET) { return NotWritten(); }
