// RequestHandler, the one function the common UI engine calls: the
// information requests it answers itself, and one table sorted by request
// code that names the accessor of every other request (a generic accessor
// over an option record's field, or a routine of its own).
#include <algorithm>
#include <iterator>
#include <vector>

#include "common/spoolaccess.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/request/request.h"
#include "pclui/request/routines1.h"
#include "pclui/request/routines2.h"

namespace {

// Selects the branch Dispatch takes for a row, and with it which other members of the row are
// used. A new kind needs its own case there, because a row without one is answered UIREQ_NOT_DONE.
enum class Kind : BYTE {
  kInfo,          // answered here from the context and the build
  kShort,         // doShort on the field
  kBool,          // doBool
  kOptionValue,   // doShortOptVal
  kOptionPclId,   // doOptFeat
  kOptionOrZero,  // doOptFeat, on a zero value when the model has no record
  kMemory,        // do_InstalledMemory
  kCharSetBit,    // doCharSetBit with the bit
  kRoutine,       // a routine of its own
  kKindRoutine,   // a routine of its own with a kind code
};

// One request code and how to answer it. The members a kind does not use keep their defaults; the
// field kinds read type and offset, the routine kinds one of the two pointers.
struct Row {
  LONG code;
  Kind kind;
  WORD type = 0;         // option type of the field
  WORD offset = 6;       // byte of the field in the record (the value)
  DWORD argument = 0;    // the bit or the kind code
  HRESULT (*routine)(UIREQUEST*) = nullptr;
  HRESULT (*kindRoutine)(UIREQUEST*, WORD) = nullptr;
};

// These helpers build the rows, one for each kind. They initialise by position, so reordering the
// members of Row means changing them too.
constexpr Row Info(LONG code) { return {code, Kind::kInfo}; }
constexpr Row Short(LONG code, WORD type) { return {code, Kind::kShort, type}; }
constexpr Row Bool(LONG code, WORD type) { return {code, Kind::kBool, type}; }
constexpr Row OptVal(LONG code, WORD type, WORD offset = 6) { return {code, Kind::kOptionValue, type, offset}; }
// The offset is given when the wanted field is not the value at byte 6: request 1085 reads the
// word at byte 8 of the type 29 record.
constexpr Row PclId(LONG code, WORD type, WORD offset = 6) { return {code, Kind::kOptionPclId, type, offset}; }
constexpr Row PclIdOrZero(LONG code, WORD type) { return {code, Kind::kOptionOrZero, type}; }
constexpr Row Memory(LONG code, WORD type) { return {code, Kind::kMemory, type}; }
// Type 0 is just a filler, because doCharSetBit finds its record itself and takes nothing from the
// row but the bit.
constexpr Row CharSet(LONG code, DWORD bit) { return {code, Kind::kCharSetBit, 0, 6, bit}; }
constexpr Row Do(LONG code, HRESULT (*routine)(UIREQUEST*)) { return {code, Kind::kRoutine, 0, 6, 0, routine}; }
// The kind code travels in the wider argument member, and the null keeps the plain routine pointer
// unset.
constexpr Row DoKind(LONG code, HRESULT (*routine)(UIREQUEST*, WORD), WORD kind) {
  return {code, Kind::kKindRoutine, 0, 6, kind, nullptr, routine};
}

// Rows must stay in ascending code order for the search in RequestHandler. Codes may share a
// routine, as 9020 to 9050 do; a plain routine receives the request alone and nothing from its
// row.
constexpr Row kRows[] = {
    Info(0), Info(1), Info(2), Info(3), Info(4), Info(5), Info(20), Info(30), Info(40), Info(50),
    Short(100, 3),
    Bool(110, 8),
    OptVal(120, 1),
    OptVal(130, 6),
    OptVal(140, 2),
    Do(142, do_EnumUserForms),
    Do(144, do_EnumUserForms),
    Do(146, do_EnumServerForms),
    Do(148, do_EnumServerForms),
    PclId(150, 4),
    Do(160, doPrintQuality),
    Do(170, do_EnumCustomForms),
    Do(1000, doSaveSettings),
    Do(1010, getIsAdministrator),
    Do(1011, getPermission),
    Bool(1020, 68),
    Bool(1030, 19),
    Bool(1040, 109),
    Do(1050, doMultiPage),
    Bool(1070, 71),
    Do(1080, doPageLayout),
    PclId(1085, 29, 8),
    PclId(1090, 57),
    PclId(1100, 78),
    PclId(1110, 58),
    PclId(1120, 101),
    Do(1130, getPrintBW),
    PclIdOrZero(1140, 79),
    Do(1150, doBooklet),
    OptVal(1170, 90),
    Bool(1180, 110),
    OptVal(1190, 111),
    PclId(1230, 124),
    PclId(1235, 85),
    Bool(1250, 83),
    OptVal(1390, 91),
    PclId(1470, 42),
    PclId(1480, 106),
    PclId(1490, 104),
    PclId(1500, 105),
    PclId(1530, 119),
    Short(1540, 120),
    Short(1550, 121),
    Short(1560, 122),
    Short(1570, 123),
    PclId(1600, 77),
    Do(1605, getKeepDuplicates),
    Do(1610, getPHUserName),
    Do(1620, getPHPssd),
    Bool(1630, 95),
    OptVal(1670, 13),
    OptVal(1680, 87),
    Bool(1690, 88),
    Short(1700, 118),
    Short(1701, 117),
    Short(1702, 116),
    Bool(1703, 114),
    Bool(1704, 115),
    OptVal(1710, 10),
    Short(1720, 31),
    Short(1730, 32),
    Short(1740, 33),
    Short(1750, 35),
    Short(1760, 36),
    Short(1770, 37),
    Short(1780, 39),
    Short(1790, 40),
    Short(1800, 41),
    Bool(1807, 112),
    Do(1810, doWatermarkPage),
    Do(1820, doWatermark1),
    Do(1830, doWatermark2),
    OptVal(1840, 62, 28),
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
    Do(1980, doWM_BoolFontProp),
    Do(1990, doWM_BoolFontProp),
    Do(2000, doWM_BoolFontProp),
    Do(2010, doWM_BoolFontProp),
    Do(2020, doWM_BoolFontProp),
    Do(2030, doWM_AddProcDefFont),
    Do(2050, do_EnumProfiles),
    Do(2060, do_EnumOverlays),
    Do(2062, doOverlayPage),
    Do(2064, doOverlay1),
    Do(2066, doOverlay2),
    Do(2068, doOverlayPlacement),
    PclId(2070, 7),
    Bool(2072, 12),
    Bool(2078, 60),
    CharSet(2080, 1),
    CharSet(2081, 2),
    CharSet(2082, 4),
    CharSet(2083, 8),
    CharSet(2084, 16),
    CharSet(2085, 128),
    Do(2090, getShowPrinterStatus),
    Bool(2095, 113),
    Bool(2100, 11),
    Bool(2110, 108),
    Do(2120, do_CustomPaperTypeName),
    Do(2130, do_CustomBinName),
    DoKind(3000, doInstalledInput, 2),
    DoKind(3010, doInstalledInput, 3),
    DoKind(3020, doInstalledInput, 4),
    DoKind(3030, doInstalledInput, 5),
    DoKind(3040, doInstalledInput, 6),
    Do(3045, doInstalledSourceKind8),
    Do(3046, doInstalledSourceKind3),
    Do(3050, doInstalledDuplexUnit),
    Do(3060, doInstalledModelOption1),
    Do(3070, doInstalledModelOption2),
    Memory(3090, 20),
    Do(3100, doDbcsCodePage),
    DoKind(3500, doInstalledOutputUnit, 1),
    DoKind(3520, doInstalledOutputUnit, 2),
    DoKind(3530, doInstalledOutputUnit, 3),
    DoKind(3560, doInstalledOutputUnit, 6),
    DoKind(3600, doInstalledMailbox, 1),
    DoKind(3610, doInstalledMailbox, 2),
    Do(3700, doInstalledOutputKind4),
    Do(3800, doFinisherOptions),
    Do(4000, doUserPaperName),
    Do(4010, doUserPaperWidth),
    Do(4020, doUserPaperHeight),
    Do(4030, doUserPaperUnits),
    Do(4100, doCustomFormName),
    Do(4110, doCustomFormPaper),
    Do(4120, doCustomFormPaperType),
    Do(4130, doCustomFormPlacement),
    Do(4140, doCustomFormItem),
    Do(4150, doCustomFormPlacement),
    Do(4160, doCustomFormItem),
    Do(4170, doCustomFormPlacement),
    Do(4180, doCustomFormItem),
    Do(4190, doCustomFormPlacement),
    Do(4200, doCustomFormItem),
    Do(4210, doCustomFormDefaultPaper),
    Do(8000, do_WebIP),
    Do(9000, doAddWatermark),
    Do(9005, doCanAddWatermark),
    Do(9010, doRemoveWatermark),
    Do(9020, doToolKitRequest),
    Do(9030, doToolKitRequest),
    Do(9040, doToolKitRequest),
    Do(9050, doToolKitRequest),
    Do(9060, doAddUserPaper),
    Do(9070, doRemoveUserPaper),
    Do(9080, doAddCustomForm),
    Do(9090, doRemoveCustomForm),
    Do(9100, do_SaveProfile),
    Do(9110, do_LoadProfile),
    Do(9120, do_DeleteProfile),
};

// Compares each code with the one before it. Equality fails as well, so a second row for code 3000
// stops the build just as a misplaced one does.
constexpr bool SortedByCode() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].code >= kRows[i].code) return false;
  return true;
}
static_assert(SortedByCode(), "the request table is searched by halves: keep it sorted, one row a code");

// The position of the '.' that starts the file name's extension (the last
// one after the last backslash); -1 when there is none.
int ExtensionDot(LPCWSTR path) {
  // Scans backwards and stops at either kind of slash, so a dot in a folder name does not count:
  // "C:\a.b\file" gives -1. An empty path starts at -1 and skips the loop.
  for (int i = lstrlenW(path) - 1; i >= 0 && path[i] != u'\\' && path[i] != u'/'; --i)
    if (path[i] == u'.') return i;
  return -1;
}

// The extension of `path` replaced by `extension`, or appended when there
// is none; FALSE when it does not fit in MAX_PATH characters.
BOOL ReplaceExtension(LPWSTR path, LPCWSTR extension) {
  int dot = ExtensionDot(path);
  // Without an extension the new one goes at the end of the string.
  if (dot < 0) dot = lstrlenW(path);
  // The sum leaves out the terminator, hence the test for equality: with ".XML" a dot at 255 gives
  // 259 and fits, one at 256 gives 260 and is refused. The path is then unchanged. The caller's
  // buffer must hold MAX_PATH characters.
  if (dot + lstrlenW(extension) >= MAX_PATH) return FALSE;
  lstrcpyW(path + dot, extension);
  return TRUE;
}

// The data-file path with another extension; empty when it cannot be read.
HRESULT WriteDataFileName(UIREQUEST* request, PCLUIDATA* context, LPCWSTR extension) {
  WCHAR path[MAX_PATH] = {};
  if (GetDataFileName(context, path) == 0 || !ReplaceExtension(path, extension)) path[0] = 0;
  // AnswerInformation has already checked that the node has a value, so it is used here without a
  // test. A path that could not be built is sent as an empty string and does not fail the request
  // by itself.
  return request->node->Value()->SetString(path);
}

// 1 shifted left by (n - 1), n the digit just before the data file's last
// '.', at least 1.
LONG InterfaceGeneration(PCLUIDATA* context) {
  WCHAR path[MAX_PATH] = {};
  int n = 1;
  if (GetDataFileName(context, path) != 0) {
    const int dot = ExtensionDot(path);
    // A file "abc3.dll" gives n = 3 and the result 4. Just one digit counts, so "x12.dll" gives n
    // = 2 and the result 2. A zero, a letter or an unreadable path leaves n at 1 and the result 1.
    // Testing dot > 0 keeps the index from going below the string.
    if (dot > 0 && path[dot - 1] >= u'1' && path[dot - 1] <= u'9') n = path[dot - 1] - u'0';
  }
  return static_cast<LONG>(1u << (n - 1));
}

// Translates the system's ANSI code page to a single bit. A page that is not in the table, such as
// 1252, gets bit 1, so the result is never zero.
LONG CodePageBit() {
  struct CodePageBitRow {
    UINT codePage;
    LONG bit;
  };
  constexpr CodePageBitRow kBits[] = {{932, 64},  {936, 512}, {949, 128},  {950, 256},  {1250, 2},
                                      {1251, 4},  {1253, 8},  {1254, 16},  {1257, 32}};
  const UINT codePage = GetACP();
  for (const CodePageBitRow& row : kBits)
    if (row.codePage == codePage) return row.bit;
  return 1;
}

// The bit of the build's two-letter family prefix among "VZ", "VJ", "QJ",
// "RX".
LONG FamilyBit() {
  constexpr char kBuildPrefix[] = "VJ";
  constexpr const char* kPrefixes[] = {"VZ", "VJ", "QJ", "RX"};
  // The bit follows the position in the list: "VJ" is at index 1 and gives 2. Reordering the
  // prefixes would change the answer, and a prefix not listed gives 0.
  for (size_t i = 0; i < std::size(kPrefixes); ++i)
    if (kPrefixes[i][0] == kBuildPrefix[0] && kPrefixes[i][1] == kBuildPrefix[1]) return 1L << i;
  return 0;
}

// Writes the answer to an information request straight into the node's value. It does not look at
// the request's direction. The cases must match the Info rows of the table, since a row without a
// case here ends in UIREQ_NOT_DONE.
HRESULT AnswerInformation(UIREQUEST* request, PCLUIDATA* context) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  switch (request->code) {
    case 0:
      return WriteDataFileName(request, context, u".XML");
    case 1:
      return value->SetString(u"Printer1");
    case 2:
      // The sheet being shown decides the name: a nonzero deviceSheet means the printer's
      // properties, zero the document's.
      return value->SetString(context->deviceSheet != 0 ? u"PrintProps" : u"DocProps");
    case 3: {
      // The extra 16 characters make room for the script name, 11 characters and a terminator,
      // behind even the longest folder accepted below.
      WCHAR path[MAX_PATH + 16] = {};
      const DWORD length = GetModuleFileNameW(gPclUiModule, path, MAX_PATH);
      // Zero means the call failed, and a length equal to the buffer size means the path was cut
      // off, which would give a wrong folder.
      if (length == 0 || length >= MAX_PATH) return UIREQ_NOT_DONE;
      // Moves back to just behind the last slash, so the script name replaces the module's file
      // name and the folder stays. With no slash, cut reaches 0 and the bare script name is
      // returned.
      int cut = static_cast<int>(length);
      while (cut > 0 && path[cut - 1] != u'\\' && path[cut - 1] != u'/') --cut;
      lstrcpyW(path + cut, u"VJKEW2UI.JS");
      return value->SetString(path);
    }
    case 4:
      return WriteDataFileName(request, context, u".RES");
    case 5:
      return value->SetLong(static_cast<LONG>(reinterpret_cast<ULONG_PTR>(context->printer)));
    case 20:
      return value->SetLong(2);
    case 30:
      return value->SetLong(InterfaceGeneration(context));
    case 40:
      return value->SetLong(CodePageBit());
    case 50:
      return value->SetLong(FamilyBit());
    default:
      return UIREQ_NOT_DONE;
  }
}

// Joins a row to its accessor. For the field kinds the pointer is looked up first and handed on
// even when it is null; the accessor then answers UIREQ_NOT_DONE, so no test is needed here.
HRESULT Dispatch(const Row& row, UIREQUEST* request, PCLUIDATA* context) {
  switch (row.kind) {
    case Kind::kInfo:
      return AnswerInformation(request, context);
    case Kind::kShort:
      return doShort(request, RequestOptField(request, row.type, row.offset));
    case Kind::kBool:
      return doBool(request, RequestOptField(request, row.type, row.offset));
    case Kind::kOptionValue:
      return doShortOptVal(request, RequestOptField(request, row.type, row.offset));
    case Kind::kOptionPclId:
      return doOptFeat(request, RequestOptField(request, row.type, row.offset));
    case Kind::kOptionOrZero: {
      // Stands in for the field when there is no record. A read then looks for the option with
      // "pclid" 0 and falls back to the default option; a write lands in this local and is gone on
      // return, though setApply still runs.
      WORD none = 0;
      WORD* field = RequestOptField(request, row.type, row.offset);
      return doOptFeat(request, field != nullptr ? field : &none);
    }
    case Kind::kMemory:
      return do_InstalledMemory(request, RequestOptField(request, row.type, row.offset));
    case Kind::kCharSetBit:
      return doCharSetBit(request, row.argument);
    case Kind::kRoutine:
      return row.routine(request);
    case Kind::kKindRoutine:
      // The cast loses nothing, because DoKind took the code as a WORD before widening it.
      return row.kindRoutine(request, static_cast<WORD>(row.argument));
  }
  return UIREQ_NOT_DONE;
}

}  // namespace

// Copies the data-file path of the printer's driver. Returns 1 with the path, or 0 with an empty
// string; the buffer must hold MAX_PATH characters.
WORD GetDataFileName(PCLUIDATA* context, LPWSTR buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  if (context == nullptr) return 0;
  // Each try waits on the serialised spooler access with its own time-out,
  // so a busy spooler is waited for there rather than by sleeping here.
  for (int attempt = 0; attempt < kSpoolRetries; ++attempt) {
    // The first call passes no buffer and just asks for the size. It is expected to fail, so its
    // result is dropped and the size judged instead; starting from 0 in each try keeps an old size
    // from being reused.
    DWORD needed = 0;
    (void)TvrGetPrinterDriver(context->printer, nullptr, 2, nullptr, 0, &needed);
    // Too small for even the fixed structure means the query brought back nothing usable, so the
    // next try begins.
    if (needed < sizeof(DRIVER_INFO_2W)) continue;
    std::vector<BYTE> block(needed);
    // The size may be out of date by now if the driver data changed between the two calls; the
    // next try asks for it again.
    if (!TvrGetPrinterDriver(context->printer, nullptr, 2, block.data(), needed, &needed)) continue;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(block.data());
    // A missing or overlong name came from a successful call, so asking again is not expected to
    // help and the loop ends instead of retrying.
    if (info->pDataFile == nullptr || lstrlenW(info->pDataFile) >= MAX_PATH) break;
    // The name lies inside the block, which is freed on leaving this pass, so it has to be copied
    // out first.
    lstrcpyW(buffer, info->pDataFile);
    return 1;
  }
  buffer[0] = 0;
  return 0;
}

// Entry point for a request. It rejects an invalid context and a null node up front, and the
// accessors rely on that when they use request->node untested. An unknown code is answered
// UIREQ_NOT_DONE.
HRESULT RequestHandler(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr || request->node == nullptr) return UIREQ_NOT_DONE;
  const Row* end = std::end(kRows);
  // Finds the first row whose code is not below the wanted one, which need not be a match: code
  // 143 lands on the row for 144. The equality test after it settles that, and the end must be
  // ruled out first because a code above 9120 has no row to look at.
  const Row* row = std::lower_bound(std::begin(kRows), end, request->code,
                                    [](const Row& r, LONG code) { return r.code < code; });
  if (row == end || row->code != request->code) return UIREQ_NOT_DONE;
  return Dispatch(*row, request, context);
}
