// The setting accessors on the sheet context: one getter and one setter per
// setting over the working PSDEVMODE, the printer-properties copy, printer
// data or the per-user key. Boolean getters answer 0 or 1 and boolean setters
// take any nonzero value as on and answer 1; number getters return the stored
// value and number setters store what they are given and answer 1; name
// getters copy a wide name into a caller buffer (answer 1, 0 for a null
// buffer), name setters answer 1 when the name is one of theirs (where a row
// treats every other name as its second case, they always answer 1).
// Getters never write stored data.
#pragma once

#include "psui/core/uidata.h"
#include "win/windows.h"

// Smallest buffers of the name getters, in characters.
inline constexpr DWORD UIACC_NAME_UNITS = 32;     // the getters of option names
inline constexpr DWORD UIACC_PATH_UNITS = 260;    // getPPDName, GetModulePath
inline constexpr DWORD UIACC_ACCOUNT_UNITS = 41;  // the accounting names
inline constexpr DWORD UIACC_HOLDUSER_UNITS = 25; // the hold user name
inline constexpr DWORD UIACC_PIN_UNITS = 5;       // the hold PIN

// The context.
UIDATA* SetbEnableApply(UIDATA* context, DWORD flag);
LONG isPrnProp(UIDATA* context);
LPCWSTR getFrameId(UIDATA* context);
HANDLE getPrinterHandle(UIDATA* context);
LONG getPermission(UIDATA* context);
// The PPD file name the PPD object holds; 0 when there is none.
LONG getPPDName(UIDATA* context, LPWSTR buffer, DWORD units);
LONG getSaveSettings(UIDATA* context);
LONG setSaveSettings(UIDATA* context, LONG flag);
LONG getIsAdministrator(UIDATA* context);
// This DLL's directory with its closing backslash; the buffer is left alone
// when the path cannot be read.
void GetModulePath(LPWSTR buffer, DWORD units);

// A PPD group or option of a list by its exact keyword (entries with an empty
// keyword are skipped but counted); `index` receives the entries passed.
// The wide form converts the name to ANSI first.
LISTITEM* getOptionFromName(LISTITEM* list, LPCSTR name, DWORD* index);
LISTITEM* getOptionFromNameW(LISTITEM* list, LPCWSTR name, DWORD* index);

// PPD option groups: the chosen option's keyword (side 1 the installable
// option byte, side 0 the document option byte) and its choice by keyword.
LONG getOptFeat(UIDATA* context, LPCSTR group, LPWSTR buffer, DWORD units, DWORD side);
LONG setOptFeat(UIDATA* context, LPCSTR group, LPCWSTR option, DWORD side);

// Numbers and flags kept in the PSDEVMODE.
LONG getCopies(UIDATA* context);
LONG setCopies(UIDATA* context, LONG value);
LONG getScaling(UIDATA* context);
LONG setScaling(UIDATA* context, LONG value);
LONG getOrientation(UIDATA* context);
LONG setOrientation(UIDATA* context, LONG value);
LONG getCollate(UIDATA* context);
LONG setCollate(UIDATA* context, LONG value);
LONG getDuplex(UIDATA* context, LPWSTR buffer);
LONG setDuplex(UIDATA* context, LONG value);
LONG getPrintBW(UIDATA* context);
LONG setPrintBW(UIDATA* context, LONG value);
LONG getColorMethod(UIDATA* context);
LONG setColorMethod(UIDATA* context, LONG value);
LONG getColorIntent(UIDATA* context);
LONG setColorIntent(UIDATA* context, LONG value);
LONG getPrintBorder(UIDATA* context);
LONG setPrintBorder(UIDATA* context, LONG value);
LONG getPageLayout(UIDATA* context, LPWSTR buffer);
LONG setPageLayout(UIDATA* context, LPCWSTR name);
LONG getMultiPage(UIDATA* context, LPWSTR buffer);
LONG setMultiPage(UIDATA* context, LONG pages);
LONG getPrinterMultiPage(UIDATA* context);
LONG setPrinterMultiPage(UIDATA* context, LONG value);
LONG getLastPageFirst(UIDATA* context);
LONG setLastPageFirst(UIDATA* context, LONG value);
LONG getBooklet(UIDATA* context);
LONG setBooklet(UIDATA* context, LONG value);
LONG getPoster(UIDATA* context);
LONG setPoster(UIDATA* context, LONG value);
LONG getSheetsPerBundle(UIDATA* context, LPWSTR buffer);
LONG setSheetsPerBundle(UIDATA* context, LONG value);
LONG getFoldMark(UIDATA* context);
LONG setFoldMark(UIDATA* context, LONG value);
LONG getBindingEdge(UIDATA* context, LPWSTR buffer);
LONG setBindingEdge(UIDATA* context, LPCWSTR name);
LONG getPosterSize(UIDATA* context, LPWSTR buffer);
LONG setPosterSize(UIDATA* context, LPCWSTR name);
LONG getCropMark(UIDATA* context);
LONG setCropMark(UIDATA* context, LONG value);
LONG getOverlap(UIDATA* context);
LONG setOverlap(UIDATA* context, LONG value);
LONG getFillRes(UIDATA* context, LPWSTR buffer);
LONG setFillRes(UIDATA* context, LPCWSTR name);
LONG getSubForms(UIDATA* context, LPWSTR buffer);
LONG setSubForms(UIDATA* context, LONG value);
LONG getHTFrequency(UIDATA* context);
LONG setHTFrequency(UIDATA* context, LONG value);
LONG getHTAngle(UIDATA* context);
LONG setHTAngle(UIDATA* context, LONG value);
LONG getFontDownloadFormat(UIDATA* context, LPWSTR buffer);
LONG setFontDownloadFormat(UIDATA* context, LPCWSTR name);
LONG isCharSetEnabled(UIDATA* context, LPCWSTR name);
LONG setCharSetEnable(UIDATA* context, LPCWSTR name, LONG flag);
LONG getRGBText(UIDATA* context);
LONG setRGBText(UIDATA* context, LONG value);
LONG getRGBGraphics(UIDATA* context);
LONG setRGBGraphics(UIDATA* context, LONG value);
LONG getRGBImages(UIDATA* context);
LONG setRGBImages(UIDATA* context, LONG value);
LONG getCMYKCorr(UIDATA* context);
LONG setCMYKCorr(UIDATA* context, LONG value);
LONG getColorBalanceCyan(UIDATA* context);
LONG setColorBalanceCyan(UIDATA* context, LONG value);
LONG getColorBalanceMagenta(UIDATA* context);
LONG setColorBalanceMagenta(UIDATA* context, LONG value);
LONG getColorBalanceYellow(UIDATA* context);
LONG setColorBalanceYellow(UIDATA* context, LONG value);
LONG getColorBalanceBlack(UIDATA* context);
LONG setColorBalanceBlack(UIDATA* context, LONG value);
LONG getAcctMsg(UIDATA* context);
LONG setAcctMsg(UIDATA* context, LONG value);
LONG getJobMsg(UIDATA* context);
LONG setJobMsg(UIDATA* context, LONG value);
LONG getFaxMsg(UIDATA* context);
LONG setFaxMsg(UIDATA* context, LONG value);
LONG getContrast(UIDATA* context);
LONG setContrast(UIDATA* context, LONG value);
LONG getBrightness(UIDATA* context);
LONG setBrightness(UIDATA* context, LONG value);
LONG getSaturation(UIDATA* context);
LONG setSaturation(UIDATA* context, LONG value);
LONG getGrayCorrection(UIDATA* context);
LONG setGrayCorrection(UIDATA* context, LONG value);
LONG getFineLines(UIDATA* context);
LONG setFineLines(UIDATA* context, LONG value);
LONG getPQMagicNumber(UIDATA* context, LPWSTR buffer);
LONG setPQMagicNumber(UIDATA* context, LONG value);
LONG getAcctTrack(UIDATA* context);
LONG setAcctTrack(UIDATA* context, LONG value);
LONG getAcctCmpName(UIDATA* context, LPWSTR buffer);
LONG setAcctCmpName(UIDATA* context, LPCWSTR name);
LONG getAcctUserName(UIDATA* context, LPWSTR buffer);
LONG setAcctUserName(UIDATA* context, LPCWSTR name);
LONG getPHUserName(UIDATA* context, LPWSTR buffer);
LONG setPHUserName(UIDATA* context, LPCWSTR name);
LONG getPHPssd(UIDATA* context, LPWSTR buffer);
LONG setPHPssd(UIDATA* context, LPCWSTR pin);

// Bits of the option words.
LONG getEnumDevFonts(UIDATA* context);
LONG setEnumDevFonts(UIDATA* context, LONG value);
LONG getClearMemory(UIDATA* context);
LONG setClearMemory(UIDATA* context, LONG value);
LONG getCtrlDStart(UIDATA* context);
LONG setCtrlDStart(UIDATA* context, LONG value);
LONG getCtrlDEnd(UIDATA* context);
LONG setCtrlDEnd(UIDATA* context, LONG value);
LONG getHTCustom(UIDATA* context);
LONG setHTCustom(UIDATA* context, LONG value);
LONG getRotate180(UIDATA* context);
LONG setRotate180(UIDATA* context, LONG value);
LONG getErrorInfo(UIDATA* context);
LONG setErrorInfo(UIDATA* context, LONG value);
LONG getMirror(UIDATA* context);
LONG setMirror(UIDATA* context, LONG value);
LONG getUsePrinterWidths(UIDATA* context);
LONG setUsePrinterWidths(UIDATA* context, LONG value);
LONG getAllBlack(UIDATA* context);
LONG setAllBlack(UIDATA* context, LONG value);
LONG getNegative(UIDATA* context);
LONG setNegative(UIDATA* context, LONG value);
LONG getSmoothImg(UIDATA* context);
LONG setSmoothImg(UIDATA* context, LONG value);
LONG getFontSubstitution(UIDATA* context);
LONG setFontSubstitution(UIDATA* context, LONG value);
LONG getKeepDuplicates(UIDATA* context);
LONG setKeepDuplicates(UIDATA* context, LONG value);
LONG getDisablePass(UIDATA* context);
LONG setDisablePass(UIDATA* context, LONG value);
LONG getManualDuplex(UIDATA* context);
LONG setManualDuplex(UIDATA* context, LONG value);
LONG getManualDuplexInst(UIDATA* context);
LONG setManualDuplexInst(UIDATA* context, LONG value);
LONG getMargins(UIDATA* context, LPWSTR buffer);
LONG setMargins(UIDATA* context, LPCWSTR name);
LONG getBinary(UIDATA* context, LPWSTR buffer);
LONG setBinary(UIDATA* context, LPCWSTR name);
LONG getDataCompress(UIDATA* context, LPWSTR buffer);
LONG setDataCompress(UIDATA* context, LPCWSTR name);
LONG getFax(UIDATA* context);
LONG setFax(UIDATA* context, LONG value);
LONG getOutputFormat(UIDATA* context);
LONG setOutputFormat(UIDATA* context, LONG value);
LONG getPrintHold(UIDATA* context);
LONG setPrintHold(UIDATA* context, LONG kind, LONG keep);

// Settings tied to PPD option groups.
LONG getPageSize(UIDATA* context);
LONG setPageSize(UIDATA* context, LONG paper);
LONG getPaperSource(UIDATA* context, LPWSTR buffer);
LONG setPaperSource(UIDATA* context, LPCWSTR keyword);
LONG getResolution(UIDATA* context, LPWSTR buffer);
LONG setResolution(UIDATA* context, LONG dpi, LONG variant, LONG kind);
LONG getHolePunch(UIDATA* context, LPWSTR buffer, DWORD units, LONG* count);
LONG setHolePunch(UIDATA* context, LPCWSTR keyword, LONG count);

// Settings kept in the printer-properties copy.
LONG getPrinterCollation(UIDATA* context);
LONG setPrinterCollation(UIDATA* context, LONG value);
LONG getAutoBidiUpdate(UIDATA* context);
LONG setAutoBidiUpdate(UIDATA* context, LONG value);
LONG getVirtualMemory(UIDATA* context);
LONG setVirtualMemory(UIDATA* context, LONG kilobytes);
LONG getInstalledMemory(UIDATA* context);
LONG setInstalledMemory(UIDATA* context, LONG value);

// Settings kept in the registry.
LONG getShowPrinterStatus(UIDATA* context);
LONG setShowPrinterStatus(UIDATA* context, LONG value);
LONG getJobSummary(UIDATA* context);
LONG setJobSummary(UIDATA* context, LONG value);

// Registry access for the request routines: `where` nonzero is printer data,
// 0 the per-user list key the context holds. Windows results.
DWORD UiGetRegData(HANDLE printer, UIDATA* context, LPCWSTR name, DWORD* type, BYTE* data, DWORD* size,
                   DWORD where);
DWORD UiSetRegData(HANDLE printer, UIDATA* context, LPCWSTR name, const BYTE* data, DWORD type, DWORD size,
                   DWORD where);
// A value of the printer's per-user key as a GlobalAlloc block (freed with
// destroyUserRegData); null when the key cannot be opened or the value is
// empty.
PVOID getUserRegData(UIDATA* context, LPCWSTR name);
void destroyUserRegData(PVOID data);
// Writes a value of the printer's per-user key: 0 when the key cannot be
// opened or created, else 1 once the write is reported to the uninstall log.
LONG setUserRegData(UIDATA* context, LPCWSTR name, const BYTE* data, DWORD size, DWORD type);

// Layout mode for the booklet, poster and pages-per-sheet choices.
void setMultiPageForQDF(UIDATA* context);
