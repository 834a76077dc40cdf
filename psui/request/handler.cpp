// RequestHandler: the one function the common UI engine calls. The request
// code selects a row of one table sorted by code: an informational answer, a
// generic routine over an accessor pair, or a routine of its own.
#include <algorithm>
#include <iterator>

#include "psui/core/dllinit.h"
#include "psui/core/filenames.h"
#include "psui/request/request.h"
#include "psui/request/routines2.h"

namespace {

// Decides which call Dispatch makes and therefore which members of a Row have to be filled. A new
// kind needs a case in Dispatch and a helper below that fills what this case reads.
enum class Kind : BYTE {
  kInfo,         // answered from the sheet context and the build
  kBool,         // doBool over the pair (no setter: read-only)
  kShort,        // doShort
  kString,       // doString
  kOptionValue,  // doShortOptVal
  kOptionPsId,   // doOption_psId
  kRoutine,      // a routine of its own
  kSideRoutine,  // a routine of its own with a side as argument
};

// The helpers below fill these members by position, so a change in their order has to be carried
// through the helpers. Members that a kind does not use stay null or 0, and Dispatch does not look
// at them.
struct Row {
  LONG code;
  Kind kind;
  UINUMBERGETTER getNumber = nullptr;
  UINUMBERSETTER setNumber = nullptr;
  UISTRINGGETTER getString = nullptr;
  UISTRINGSETTER setString = nullptr;
  UIREQUESTROUTINE routine = nullptr;
  UISIDEROUTINE sideRoutine = nullptr;
  // Read for kSideRoutine rows only, where it becomes the routine's second argument.
  DWORD argument = 0;
};

// Carries no accessor, because AnswerInfo chooses by the code itself. A code listed this way needs
// its own case there, or it is answered UIREQ_NOT_DONE.
constexpr Row Info(LONG code) { return {code, Kind::kInfo}; }
// The setter may be null, and doBool then refuses a set. The getter is called without a check on a
// get, so it must be given.
constexpr Row Bool(LONG code, UINUMBERGETTER g, UINUMBERSETTER s) { return {code, Kind::kBool, g, s}; }
constexpr Row Short(LONG code, UINUMBERGETTER g, UINUMBERSETTER s) { return {code, Kind::kShort, g, s}; }
// The two nulls step over the number accessors to reach the string pair.
constexpr Row String(LONG code, UISTRINGGETTER g, UISTRINGSETTER s) {
  return {code, Kind::kString, nullptr, nullptr, g, s};
}
constexpr Row OptVal(LONG code, UINUMBERGETTER g, UINUMBERSETTER s) { return {code, Kind::kOptionValue, g, s}; }
constexpr Row PsId(LONG code, UINUMBERGETTER g, UINUMBERSETTER s) { return {code, Kind::kOptionPsId, g, s}; }
// The routine receives the whole request with its code, so one routine can stand in several rows,
// as do_CharSet does for 2080 to 2085.
constexpr Row Do(LONG code, UIREQUESTROUTINE r) {
  return {code, Kind::kRoutine, nullptr, nullptr, nullptr, nullptr, r};
}
constexpr Row Side(LONG code, UISIDEROUTINE r, DWORD side) {
  return {code, Kind::kSideRoutine, nullptr, nullptr, nullptr, nullptr, nullptr, r, side};
}

// The side handed to a side routine. In the table the printer side belongs to codes from 3000 to
// 3100, and the document side to lower codes.
constexpr DWORD kDocument = 0;
constexpr DWORD kPrinter = 1;

// A new row goes where its number belongs, not at the end, since FindRow halves the table and
// would miss a row out of place.
constexpr Row kRows[] = {
    Info(0), Info(1), Info(2), Info(3), Info(4), Info(5), Info(20), Info(30), Info(40), Info(50),
    Short(100, getCopies, setCopies),
    Bool(110, getCollate, setCollate),
    Do(120, doOrientation),
    Do(130, doDuplex),
    Do(140, doPagesize),
    Do(142, do_EnumUserForms),
    Do(144, do_EnumUserForms),
    Do(150, doPaperSource),
    Do(160, doPrintQuality),
    Do(1000, doSaveSettings),
    Bool(1010, getIsAdministrator, nullptr),
    Bool(1011, getPermission, nullptr),
    Do(1020, doLastPageFirst),
    Bool(1030, getRotate180, setRotate180),
    Bool(1035, getMirror, setMirror),
    Bool(1040, getManualDuplex, setManualDuplex),
    Do(1050, doMultiPage),
    Bool(1070, getPrintBorder, setPrintBorder),
    Do(1080, doPageLayout),
    Side(1085, doOptFeat, kDocument),
    Side(1090, doOptFeat, kDocument),
    Do(1100, doHolePunch),
    Side(1110, doOptFeat, kDocument),
    Side(1120, doOptFeat, kDocument),
    Bool(1130, getPrintBW, setPrintBW),
    Side(1140, doOptFeat, kDocument),
    Do(1150, doBooklet),
    Do(1160, doPoster),
    Do(1170, doSheetsPerBundle),
    Bool(1180, getFoldMark, setFoldMark),
    Do(1190, doBindingEdge),
    Do(1200, doPosterSize),
    Bool(1210, getCropMark, setCropMark),
    Short(1220, getOverlap, setOverlap),
    Side(1230, doColorSaver, kDocument),
    Side(1235, doOptFeat, kDocument),
    Do(1240, doPrinterMultiPage),
    Do(1245, doPQMagicNumber),
    Bool(1250, getManualDuplexInst, setManualDuplexInst),
    Short(1260, getScaling, setScaling),
    Do(1300, doFillRes),
    Bool(1310, getNegative, setNegative),
    Bool(1320, getAllBlack, setAllBlack),
    Bool(1330, getSmoothImg, setSmoothImg),
    Bool(1340, getHTCustom, setHTCustom),
    Short(1350, getHTFrequency, setHTFrequency),
    Short(1360, getHTAngle, setHTAngle),
    Do(1370, doMargins),
    Do(1380, doSubForms),
    PsId(1395, getOutputFormat, setOutputFormat),
    Do(1400, doDataCompress),
    Bool(1410, getErrorInfo, setErrorInfo),
    Bool(1420, getClearMemory, setClearMemory),
    Bool(1430, getCtrlDStart, setCtrlDStart),
    Bool(1440, getCtrlDEnd, setCtrlDEnd),
    Bool(1450, getDisablePass, setDisablePass),
    Do(1460, doBinary),
    Do(1465, do_VirtualMemory),
    Side(1470, doOptFeat, kDocument),
    PsId(1480, getRGBImages, setRGBImages),
    PsId(1490, getRGBText, setRGBText),
    PsId(1500, getRGBGraphics, setRGBGraphics),
    PsId(1510, getCMYKCorr, setCMYKCorr),
    Side(1530, doOptFeat, kDocument),
    Short(1540, getColorBalanceCyan, setColorBalanceCyan),
    Short(1550, getColorBalanceMagenta, setColorBalanceMagenta),
    Short(1560, getColorBalanceYellow, setColorBalanceYellow),
    Short(1570, getColorBalanceBlack, setColorBalanceBlack),
    Bool(1580, getColorMethod, setColorMethod),
    OptVal(1590, getColorIntent, setColorIntent),
    Do(1600, doPrintHold),
    Bool(1605, getKeepDuplicates, setKeepDuplicates),
    String(1610, getPHUserName, setPHUserName),
    String(1620, getPHPssd, setPHPssd),
    Bool(1630, getAcctTrack, setAcctTrack),
    String(1640, getAcctCmpName, setAcctCmpName),
    String(1650, getAcctUserName, setAcctUserName),
    Bool(1660, getJobSummary, setJobSummary),
    Short(1700, getContrast, setContrast),
    Short(1701, getBrightness, setBrightness),
    Short(1702, getSaturation, setSaturation),
    Bool(1703, getGrayCorrection, setGrayCorrection),
    Bool(1704, getFineLines, setFineLines),
    Bool(1805, getFax, setFax),
    Bool(1806, getFaxMsg, setFaxMsg),
    Bool(1807, getAcctMsg, setAcctMsg),
    Bool(1808, getJobMsg, setJobMsg),
    Do(1810, doWatermarkPage),
    Do(1820, doWatermark1),
    Do(1830, doWatermark2),
    Do(1840, doPlacement),
    Do(1850, doWatermarkOptions),
    Do(1860, doWatermarkFonts),
    Do(1870, doWM_wmId),
    Do(1875, doWM_Origin),
    Do(1880, doWM_resId),
    Do(1890, doWM_Angle),
    Do(1900, doWM_Units),
    Do(1910, doWM_X),
    Do(1920, doWM_Y),
    Do(1930, doWM_Color),
    Do(1940, doWM_Intensity),
    Do(1950, doWM_Font),
    Do(1960, doWM_FontSize),
    Do(1970, doWM_CharSet),
    Do(1980, doWM_Bold),
    Do(1990, doWM_Italic),
    Do(2000, doWM_Underline),
    Do(2010, doWM_Outline),
    Do(2020, doWM_StrikeOut),
    Do(2030, doWM_AddProcDefFont),
    Do(2050, do_EnumProfiles),
    Do(2060, do_EnumOverlays),
    Do(2062, doOverlayPage),
    Do(2064, doOverlay1),
    Do(2066, doOverlay2),
    Do(2068, doOverlayPlacement),
    Do(2070, do_FontDownloadFormat),
    Bool(2072, getFontSubstitution, setFontSubstitution),
    Bool(2076, getUsePrinterWidths, setUsePrinterWidths),
    Bool(2078, getEnumDevFonts, setEnumDevFonts),
    Do(2080, do_CharSet),
    Do(2081, do_CharSet),
    Do(2082, do_CharSet),
    Do(2083, do_CharSet),
    Do(2084, do_CharSet),
    Do(2085, do_CharSet),
    Bool(2090, getShowPrinterStatus, setShowPrinterStatus),
    Bool(2095, getAutoBidiUpdate, setAutoBidiUpdate),
    Bool(2110, getPrinterCollation, setPrinterCollation),
    Do(2120, do_CustomPaperTypeName),
    Do(2130, do_CustomBinName),
    Side(3000, doOptFeat, kPrinter),
    Side(3010, doOptFeat, kPrinter),
    Side(3020, doOptFeat, kPrinter),
    Side(3030, doOptFeat, kPrinter),
    Side(3040, doOptFeat, kPrinter),
    Side(3045, doOptFeat, kPrinter),
    Side(3046, doOptFeat, kPrinter),
    Side(3050, doOptFeat, kPrinter),
    Side(3060, doOptFeat, kPrinter),
    Side(3070, doOptFeat, kPrinter),
    Side(3080, doOptFeat, kPrinter),
    Do(3090, do_InstalledMemory),
    Side(3100, doOptFeat, kPrinter),
    Do(3500, doFinisherOptions),
    Do(3600, doFinisherOptions),
    Do(3700, doFinisherOptions),
    Do(3800, doFinisherOptions),
    Do(5000, do_EnumTTSubTable),
    Do(5010, do_DevFontFamilies),
    Do(5020, do_SubFontUpdate),
    Do(8000, do_WebIP),
    Do(9000, doAddWatermark),
    Do(9005, doCanAddWatermark),
    Do(9010, doRemoveWatermark),
    Do(9020, do_DownloadOverlay),
    Do(9030, do_UpdateOverlayList),
    Do(9040, do_DownloadFonts),
    Do(9050, do_DownloadFonts),
    Do(9055, do_DefSubTable),
    Do(9100, do_SaveProfile),
    Do(9110, do_LoadProfile),
    Do(9120, do_DeleteProfile),
};

// Compares each code with the one before it. The test is >= so that a repeated code fails as well
// as a falling one: 1040 after 1040 is refused just like 1035 after 1040. It runs at compile time,
// so a misplaced row stops the build instead of making a request disappear at run time.
constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].code >= kRows[i].code) return false;
  return true;
}
static_assert(Sorted(), "the request table is searched by halving: one row a code, in rising order");

const Row* FindRow(LONG code) {
  const Row* end = std::end(kRows);
  // Gives the first row whose code is not below the one sought, which need not be a match. For 141
  // it stops at the row of 142, and for a code above 9120 it gives the end; the next line turns
  // both into null, testing for the end before it reads the row.
  const Row* row = std::lower_bound(std::begin(kRows), end, code, [](const Row& r, LONG c) { return r.code < c; });
  return row != end && row->code == code ? row : nullptr;
}

// The PPD file name of the context; FALSE when it has none.
BOOL PpdName(UIDATA* ui, WCHAR (&name)[UIACC_PATH_UNITS]) {
  // Emptied first so that the test of name[0] has a defined unit to read whatever the getter did.
  // An empty name counts as none, even when the getter reports success.
  name[0] = 0;
  return getPPDName(ui, name, UIACC_PATH_UNITS) != 0 && name[0] != 0;
}

// Replaces what follows the last '.' of `path` by `extension`; FALSE when the
// path has no '.' or the result would not fit.
BOOL ReplaceExtension(LPWSTR path, DWORD units, LPCWSTR extension) {
  // With "model.ppd" and "js" the dot is at 5, the text after it is overwritten and the result is
  // "model.js". The search runs over the whole path, so a dot in a directory name is taken when
  // the file name has none.
  const int length = lstrlenW(path);
  int dot = length - 1;
  while (dot >= 0 && path[dot] != u'.') --dot;
  if (dot < 0) return FALSE;
  const int extLength = lstrlenW(extension);
  // dot + 1 + extLength is the length of the result without its closing zero, so a result of
  // exactly `units` has no room for that zero and is refused. The path is still unchanged at this
  // point.
  if (static_cast<DWORD>(dot + 1 + extLength) >= units) return FALSE;
  UiCopyBounded(path + dot + 1, units - dot - 1, extension);
  return TRUE;
}

HRESULT SetStringAnswer(UIVALUE* value, LPCWSTR text) { return value->SetString(text); }

HRESULT PpdFileWith(UIDATA* ui, UIVALUE* value, LPCWSTR extension) {
  WCHAR name[UIACC_PATH_UNITS];
  // The order matters: PpdName fills the buffer that ReplaceExtension then edits in place. If
  // either fails, the node keeps its old value.
  if (!PpdName(ui, name) || !ReplaceExtension(name, UIACC_PATH_UNITS, extension)) return UIREQ_NOT_DONE;
  return SetStringAnswer(value, name);
}

// Builds the script's path from the directory of the module and the file name of the UI DLL, with
// the extension exchanged for js. A DLL called ui.dll thus leads to ui.js beside it.
HRESULT ScriptPath(UIVALUE* value) {
  WCHAR path[UIACC_PATH_UNITS] = {};
  GetModulePath(path, UIACC_PATH_UNITS);
  const DWORD head = static_cast<DWORD>(lstrlenW(path));
  // Nothing is put between the two parts, so the module path has to end with its separator
  // already. The bound is what the directory leaves free in the buffer.
  UiCopyBounded(path + head, UIACC_PATH_UNITS - head, GetFileName_UiDLL());
  if (!ReplaceExtension(path, UIACC_PATH_UNITS, u"js")) return UIREQ_NOT_DONE;
  return SetStringAnswer(value, path);
}

// The PPD variant: the character before the last '.' as a hexadecimal digit.
HRESULT PpdVariant(UIDATA* ui, UIVALUE* value) {
  WCHAR name[UIACC_PATH_UNITS];
  if (!PpdName(ui, name)) return UIREQ_NOT_DONE;
  int dot = lstrlenW(name) - 1;
  while (dot >= 0 && name[dot] != u'.') --dot;
  // Without a dot there is no place to take the digit from, so no answer is written.
  if (dot < 0) return UIREQ_NOT_DONE;
  // A name that begins with its only dot has nothing before it; the 0 used then matches no digit
  // range below.
  const WCHAR c = dot > 0 ? name[dot - 1] : 0;
  int digit = 0;
  // Both letter cases count, so b and B each give 11. Any other character leaves the digit at 0.
  if (c >= u'0' && c <= u'9') digit = c - u'0';
  else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
  else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
  // Turns digit n into the single bit n - 1: 1 gives 1, 5 gives 16 and F gives 16384. The digit 0
  // and a character that is no digit share the answer 1, which also avoids a shift by -1.
  return value->SetLong(digit == 0 ? 1 : 1L << (digit - 1));
}

// Maps the system's ANSI code page to one bit of its own, so that the receiver can test it against
// a mask. The first four are the East Asian pages, the others Central European, Cyrillic, Greek,
// Turkish and Baltic; a page not listed, such as 1252, falls to 1.
LONG CodePageClass() {
  switch (GetACP()) {
    case 932: return 64;
    case 936: return 512;
    case 949: return 128;
    case 950: return 256;
    case 1250: return 2;
    case 1251: return 4;
    case 1253: return 8;
    case 1254: return 16;
    case 1257: return 32;
    default: return 1;
  }
}

HRESULT Edition(UIVALUE* value) {
  // Each code has its own bit, so a new entry should take the next free power of two and not reuse
  // one.
  static constexpr struct {
    const char16_t* code;
    LONG bit;
  } kEditions[] = {{u"VZ", 1}, {u"VJ", 2}, {u"QJ", 4}, {u"RX", 8}};
  // The name comes from the build information, not from the request or the printer. It is compared
  // without regard to case, and a missing or unknown one leaves the node unwritten.
  LPCWSTR mine = GetBuildInfo_Manufacturer();
  for (const auto& e : kEditions)
    if (mine != nullptr && lstrcmpiW(mine, e.code) == 0) return value->SetLong(e.bit);
  return UIREQ_NOT_DONE;
}

// The informational requests: written whatever the direction, except the
// sheet kind, which is only read.
HRESULT AnswerInfo(UIREQUEST* request) {
  UIDATA* ui = request->context;
  UIVALUE* value = request->node->Value();
  // Checked once here, because the helpers called below use the value without a test of their own.
  if (value == nullptr) return UIREQ_NOT_DONE;
  switch (request->code) {
    case 0: return PpdFileWith(ui, value, u"XML");
    case 1: return value->SetString(u"Printer1");
    // The only case that looks at the direction: a set must not overwrite what the tree holds for
    // this code.
    case 2: return request->direction == UIREQ_GET ? value->SetString(getFrameId(ui)) : UIREQ_NOT_DONE;
    case 3: return ScriptPath(value);
    case 4: return PpdFileWith(ui, value, u"res");
    case 5: return value->SetLong(static_cast<LONG>(reinterpret_cast<ULONG_PTR>(getPrinterHandle(ui))));
    case 20: return value->SetLong(1);
    case 30: return PpdVariant(ui, value);
    case 40: return value->SetLong(CodePageClass());
    case 50: return Edition(value);
    default: return UIREQ_NOT_DONE;
  }
}

// Passes on only the members that belong to the row's kind. The routine's answer goes back to the
// engine unchanged.
HRESULT Dispatch(const Row& row, UIREQUEST* request) {
  switch (row.kind) {
    case Kind::kInfo: return AnswerInfo(request);
    case Kind::kBool: return doBool(request, row.getNumber, row.setNumber);
    case Kind::kShort: return doShort(request, row.getNumber, row.setNumber);
    case Kind::kString: return doString(request, row.getString, row.setString);
    case Kind::kOptionValue: return doShortOptVal(request, row.getNumber, row.setNumber);
    case Kind::kOptionPsId: return doOption_psId(request, row.getNumber, row.setNumber);
    case Kind::kRoutine: return row.routine(request);
    case Kind::kSideRoutine: return row.sideRoutine(request, row.argument);
  }
  // The switch has no default, which lets a compiler warn about a kind that was added without a
  // case. This line answers for a value outside the enumeration.
  return UIREQ_NOT_DONE;
}

}  // namespace

HRESULT RequestHandler(UIREQUEST* request) {
  // The engine passes back what was registered; a record that does not carry
  // a live sheet context, or names no node, is not served.
  if (request == nullptr || request->node == nullptr || !IsValidUiData(request->context)) return UIREQ_NOT_DONE;
  // A code without a row is answered like any request that is not served, so the engine sees no
  // difference between the two.
  const Row* row = FindRow(request->code);
  return row != nullptr ? Dispatch(*row, request) : UIREQ_NOT_DONE;
}
