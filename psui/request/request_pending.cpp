// Bodies of the request interface that are not written yet: each fails (0,
// null or 1 not done) with ERROR_CALL_NOT_IMPLEMENTED.
#include "psui/request/request.h"

namespace {

// Only sets the calling thread's last error; it neither returns a value nor leaves the caller, so
// each body must still give its own failure value. Read GetLastError straight after the call,
// since later calls may overwrite it.
void NotWritten() { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

}  // namespace

// Answers 1 without reading the record, so the direction, the context and a null request make no
// difference here.
HRESULT RequestHandler(UIREQUEST*) {
  NotWritten();
  return 1;
}
// The return type has no room for a failure, so the last error is the only sign that the number
// was not used. doPagesize passes the address of this result to FindByValue without a test.
UITYPEDVALUE UiShortValue(SHORT) {
  NotWritten();
  return {};
}
// do_InstalledMemory passes this result straight to SetValue of the virtual memory node, so
// whatever is returned here reaches the tree unchecked.
UITYPEDVALUE UiLongValue(LONG) {
  NotWritten();
  return {};
}
UITYPEDVALUE UiColorValue(DWORD) {
  NotWritten();
  return {};
}
UITYPEDVALUE UiStringValue(LPCWSTR) {
  NotWritten();
  return {};
}
// Neither the pointer nor the length is looked at, so no ownership of the block passes to the
// result.
UITYPEDVALUE UiBlockValue(const void*, DWORD) {
  NotWritten();
  return {};
}
UITYPEDVALUE UiNodeValue(UINODE*) {
  NotWritten();
  return {};
}
// Null means that no option is selected. The set paths of SelectByName and NameOutNumberIn then
// answer not done before any setter or setApply runs.
UINODE* UiSelectedOption(UINODE*) {
  NotWritten();
  return nullptr;
}
// A null result must be tested before it is used as a string; it is not an empty string.
LPCWSTR UiChildString(UINODE*, LPCWSTR) {
  NotWritten();
  return nullptr;
}
// The output is not written on failure, so the caller must give it a value itself. doPrintQuality
// does so by setting its kind to 0 after a 0 answer.
BOOL UiChildShort(UINODE*, LPCWSTR, SHORT*) {
  NotWritten();
  return 0;
}
// Leaves the output byte as it was, like UiChildShort; doPrintQuality sets its variant to 0 when
// this answers 0.
BOOL UiChildBool(UINODE*, LPCWSTR, BYTE*) {
  NotWritten();
  return 0;
}
// The buffer is not even terminated here. OrientationName ignores the 0 and answers 1, so
// setOption receives what the buffer held before, which NameOutNumberIn has filled with zeros and
// so reads as an empty name.
DWORD UiCopyBounded(LPWSTR, DWORD, LPCWSTR) {
  NotWritten();
  return 0;
}
// The routines in routines1.cpp ignore this answer, so a 1 from here does not turn their own
// UIREQ_DONE into a failure.
HRESULT setApply(UIREQUEST*, DWORD) {
  NotWritten();
  return 1;
}
// SelectByName and NameOutNumberIn return this result as their own on a get, so the 1 goes back as
// the answer to the request.
HRESULT setOption(UINODE*, LPCWSTR) {
  NotWritten();
  return 1;
}
// Null is a legal answer for a node without options. doPagesize asks for this default only after
// its search by value found nothing, and answers not done when both are null.
UINODE* getOptionListDefault(UINODE*) {
  NotWritten();
  return nullptr;
}
// Returns before looking at the direction, so a direction the request does not serve gets 1 here
// and not E_INVALIDARG. Neither accessor is called, so a null setter makes no difference.
HRESULT doBool(UIREQUEST*, UINUMBERGETTER, UINUMBERSETTER) {
  NotWritten();
  return 1;
}
HRESULT doShort(UIREQUEST*, UINUMBERGETTER, UINUMBERSETTER) {
  NotWritten();
  return 1;
}
// The getter is not called, so no text buffer is needed here and the node keeps its value.
HRESULT doString(UIREQUEST*, UISTRINGGETTER, UISTRINGSETTER) {
  NotWritten();
  return 1;
}
HRESULT doShortOptVal(UIREQUEST*, UINUMBERGETTER, UINUMBERSETTER) {
  NotWritten();
  return 1;
}
HRESULT doOption_psId(UIREQUEST*, UINUMBERGETTER, UINUMBERSETTER) {
  NotWritten();
  return 1;
}
UIDATA* SetbEnableApply(UIDATA*, DWORD) {
  NotWritten();
  return nullptr;
}
// The 0 looks the same as a plain "no"; only the last error tells the two apart.
LONG isPrnProp(UIDATA*) {
  NotWritten();
  return 0;
}
LPCWSTR getFrameId(UIDATA*) {
  NotWritten();
  return nullptr;
}
// The failure value is null and not INVALID_HANDLE_VALUE, so callers have to test for null.
HANDLE getPrinterHandle(UIDATA*) {
  NotWritten();
  return nullptr;
}
LONG getPermission(UIDATA*) {
  NotWritten();
  return 0;
}
// The buffer and its length are ignored. A caller that reads the text after a 0 answer sees its
// own earlier contents.
LONG getPPDName(UIDATA*, LPWSTR, DWORD) {
  NotWritten();
  return 0;
}
// doSaveSettings turns this 0 into a false value in the node on a get, without looking at the last
// error.
LONG getSaveSettings(UIDATA*) {
  NotWritten();
  return 0;
}
// doSaveSettings does not read this answer: with a true flag it still clears the apply mark and
// refreshes the tree.
LONG setSaveSettings(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getIsAdministrator(UIDATA*) {
  NotWritten();
  return 0;
}
// There is no result to test and the buffer stays as it was, so a caller needs to terminate it
// beforehand to be able to notice that no path arrived.
void GetModulePath(LPWSTR, DWORD) {
  NotWritten();
}
// Returns without touching the wide output buffer, whatever size and side are passed.
LONG getOptFeat(UIDATA*, LPCSTR, LPWSTR, DWORD, DWORD) {
  NotWritten();
  return 0;
}
LONG setOptFeat(UIDATA*, LPCSTR, LPCWSTR, DWORD) {
  NotWritten();
  return 0;
}
LONG getCopies(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCopies(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getScaling(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setScaling(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// OrientationName compares the result with 2, so the 0 from here takes the branch for "Portrait".
LONG getOrientation(UIDATA*) {
  NotWritten();
  return 0;
}
// A 0 from a setter normally means that the value was not taken. doOrientation passes `always` as
// true, so it still marks a change and answers done.
LONG setOrientation(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getCollate(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCollate(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// For a getter with a buffer, 0 means that no name was written. NameOutNumberIn then answers not
// done and never passes the buffer to setOption.
LONG getDuplex(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
// This 0 makes NameOutNumberIn answer not done and skip setApply, so a refused value does not mark
// a change.
LONG setDuplex(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPrintBW(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPrintBW(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getColorMethod(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorMethod(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getColorIntent(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorIntent(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPrintBorder(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPrintBorder(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPageLayout(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPageLayout(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getMultiPage(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setMultiPage(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// ExclusiveFlag calls this before and after the setter of the last-page-first flag and compares
// the two results. A constant answer gives no difference, and so no notification of the other
// node.
LONG getPrinterMultiPage(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPrinterMultiPage(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getLastPageFirst(UIDATA*) {
  NotWritten();
  return 0;
}
// ExclusiveFlag ignores this answer, so the request counts as done and the change is marked even
// on 0.
LONG setLastPageFirst(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getBooklet(UIDATA*) {
  NotWritten();
  return 0;
}
// LayoutFlag does not read this answer. Switching the booklet on therefore still writes false into
// the poster's node after a 0 from here.
LONG setBooklet(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPoster(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPoster(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getSheetsPerBundle(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setSheetsPerBundle(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFoldMark(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setFoldMark(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getBindingEdge(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
// SelectByName hands over the option's name and reads 0 as an unknown name, so it answers not done
// without calling setApply.
LONG setBindingEdge(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getPosterSize(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPosterSize(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getCropMark(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCropMark(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getOverlap(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setOverlap(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFillRes(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setFillRes(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getSubForms(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setSubForms(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getHTFrequency(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setHTFrequency(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getHTAngle(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setHTAngle(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFontDownloadFormat(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setFontDownloadFormat(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
// The 0 also reads as "not enabled", so a caller that cares about the difference must check the
// last error.
LONG isCharSetEnabled(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG setCharSetEnable(UIDATA*, LPCWSTR, LONG) {
  NotWritten();
  return 0;
}
LONG getRGBText(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setRGBText(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getRGBGraphics(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setRGBGraphics(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getRGBImages(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setRGBImages(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getCMYKCorr(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCMYKCorr(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// Number getters have no value set aside for failure: a balance of 0 and this failure look alike
// without the last error.
LONG getColorBalanceCyan(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorBalanceCyan(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getColorBalanceMagenta(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorBalanceMagenta(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getColorBalanceYellow(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorBalanceYellow(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getColorBalanceBlack(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setColorBalanceBlack(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getAcctMsg(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setAcctMsg(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getJobMsg(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setJobMsg(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFaxMsg(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setFaxMsg(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getContrast(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setContrast(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getBrightness(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setBrightness(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getSaturation(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setSaturation(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getGrayCorrection(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setGrayCorrection(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFineLines(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setFineLines(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPQMagicNumber(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPQMagicNumber(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getAcctTrack(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setAcctTrack(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getAcctCmpName(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setAcctCmpName(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getAcctUserName(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setAcctUserName(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getPHUserName(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPHUserName(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
// Returns 0 with the buffer untouched, so its contents must not be used as text unless the caller
// cleared it first.
LONG getPHPssd(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPHPssd(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getEnumDevFonts(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setEnumDevFonts(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getClearMemory(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setClearMemory(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getCtrlDStart(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCtrlDStart(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getCtrlDEnd(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setCtrlDEnd(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getHTCustom(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setHTCustom(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getRotate180(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setRotate180(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getErrorInfo(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setErrorInfo(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getMirror(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setMirror(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getUsePrinterWidths(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setUsePrinterWidths(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getAllBlack(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setAllBlack(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getNegative(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setNegative(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getSmoothImg(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setSmoothImg(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getFontSubstitution(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setFontSubstitution(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getKeepDuplicates(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setKeepDuplicates(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getDisablePass(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setDisablePass(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getManualDuplex(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setManualDuplex(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getManualDuplexInst(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setManualDuplexInst(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getMargins(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setMargins(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getBinary(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setBinary(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getDataCompress(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setDataCompress(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
LONG getFax(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setFax(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getOutputFormat(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setOutputFormat(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPrintHold(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPrintHold(UIDATA*, LONG, LONG) {
  NotWritten();
  return 0;
}
// doPagesize narrows this result to 16 bits and searches the options for it; when no option has
// that value, the default option is shown.
LONG getPageSize(UIDATA*) {
  NotWritten();
  return 0;
}
// doPagesize ignores this answer on purpose, so a 0 still ends in setApply and UIREQ_DONE.
LONG setPageSize(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getPaperSource(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
LONG setPaperSource(UIDATA*, LPCWSTR) {
  NotWritten();
  return 0;
}
// doPrintQuality uses this as a name getter for gets only; the 0 ends that request as not done.
LONG getResolution(UIDATA*, LPWSTR) {
  NotWritten();
  return 0;
}
// doPrintQuality passes the resolution, the variant and the kind in this order and does not read
// the answer.
LONG setResolution(UIDATA*, LONG, LONG, LONG) {
  NotWritten();
  return 0;
}
// There are two outputs, the name buffer and the number behind the last pointer, and neither is
// written here.
LONG getHolePunch(UIDATA*, LPWSTR, DWORD, LONG*) {
  NotWritten();
  return 0;
}
LONG setHolePunch(UIDATA*, LPCWSTR, LONG) {
  NotWritten();
  return 0;
}
LONG getPrinterCollation(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setPrinterCollation(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getAutoBidiUpdate(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setAutoBidiUpdate(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// do_VirtualMemory and do_InstalledMemory both put this number into the tree without a test, so a
// 0 is shown as a real amount.
LONG getVirtualMemory(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setVirtualMemory(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getInstalledMemory(UIDATA*) {
  NotWritten();
  return 0;
}
// On 0, do_InstalledMemory skips setApply and answers not done, yet it still rewrites the virtual
// memory node.
LONG setInstalledMemory(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getShowPrinterStatus(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setShowPrinterStatus(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
LONG getJobSummary(UIDATA*) {
  NotWritten();
  return 0;
}
LONG setJobSummary(UIDATA*, LONG) {
  NotWritten();
  return 0;
}
// The 0 stands for failure here and must not be read as ERROR_SUCCESS. Type, data and size behind
// the pointers keep their earlier contents.
DWORD UiGetRegData(HANDLE, UIDATA*, LPCWSTR, DWORD*, BYTE*, DWORD*, DWORD) {
  NotWritten();
  return 0;
}
DWORD UiSetRegData(HANDLE, UIDATA*, LPCWSTR, const BYTE*, DWORD, DWORD, DWORD) {
  NotWritten();
  return 0;
}
// Null means that there is no data, and nothing has been allocated that would have to be given to
// destroyUserRegData.
PVOID getUserRegData(UIDATA*, LPCWSTR) {
  NotWritten();
  return nullptr;
}
// Releases nothing and only sets the last error, which fits a getUserRegData that hands out
// nothing but null.
void destroyUserRegData(PVOID) {
  NotWritten();
}
LONG setUserRegData(UIDATA*, LPCWSTR, const BYTE*, DWORD, DWORD) {
  NotWritten();
  return 0;
}
void setMultiPageForQDF(UIDATA*) {
  NotWritten();
}
// Like the other routines that take only the request, this answers 1 for a get and a set alike and
// leaves node and settings unchanged.
HRESULT doOrientation(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doDuplex(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPagesize(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPaperSource(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPrintQuality(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doSaveSettings(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doLastPageFirst(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doMultiPage(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPageLayout(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doHolePunch(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doBooklet(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPoster(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doSheetsPerBundle(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doBindingEdge(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPosterSize(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPrinterMultiPage(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPQMagicNumber(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doFillRes(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doMargins(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doSubForms(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doDataCompress(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doBinary(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT do_VirtualMemory(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doPrintHold(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT do_InstalledMemory(UIREQUEST*) {
  NotWritten();
  return 1;
}
HRESULT doFinisherOptions(UIREQUEST*) {
  NotWritten();
  return 1;
}
// The second argument does not change the answer: document (0) and printer (1) both get 1.
HRESULT doOptFeat(UIREQUEST*, DWORD) {
  NotWritten();
  return 1;
}
HRESULT doColorSaver(UIREQUEST*, DWORD) {
  NotWritten();
  return 1;
}
// Has no result, but it does overwrite the thread's last error, so an earlier error must be read
// before this call.
void ValidateFeatures(UIREQUEST*) {
  NotWritten();
}
