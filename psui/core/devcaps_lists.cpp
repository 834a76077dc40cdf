// The list builders of the device capabilities: paper sources and their
// names, resolutions, the smallest and largest paper, and the papers loaded
// in the printer's trays.
#include <cstring>

#include "byteorder.h"
#include "common/strcopy.h"
#include "psui/core/devcaps.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/prtquery.h"

namespace {

// The most trays taken from one printer answer.
constexpr DWORD kMaxTrays = 256;

// An option's name for the lists: its translation, or its keyword without one.
const char* OptionName(const UIOPTION* option) {
  // An empty translation counts as none, so a list entry does not come out blank while a keyword
  // exists.
  const char* text = option->translation;
  return text != nullptr && text[0] != 0 ? text : option->head.keyword;
}

UIOPTION* FirstOption(const PPDOBJ* ppd, WORD predefined) {
  return UIGROUP_GetOptions(ppd->predefined[predefined]);
}
UIOPTION* NextOption(const UIOPTION* option) { return reinterpret_cast<UIOPTION*>(option->head.link); }

}  // namespace

DWORD PsEnumBinNames(WCHAR (*output)[kBinNameUnits], PPDOBJ* ppd) {
  if (ppd == nullptr) return 0;
  DWORD n = 0;
  // `n` is both the index of the next entry and the final count, and it advances without an output
  // too, so a size query and a filling call walk the same way.
  for (UIOPTION* option = FirstOption(ppd, UIGRP_INPUTSLOT); option != nullptr; option = NextOption(option), n++)
    if (output != nullptr) CopyStr2Unicode(output[n], OptionName(option), kBinNameUnits);
  // Manual feed is not an InputSlot option here but one more entry at the end. PsEnumBins adds it
  // under the same condition and in the same place, which keeps name i and bin number i on the
  // same source.
  if (PpdFindManualFeedCode(ppd, TRUE) != nullptr) {
    if (output != nullptr) CopyStringW(output[n], u"Manual Feed", kBinNameUnits);
    n++;
  }
  return n;
}

DWORD PsEnumBins(WORD* output, PPDOBJ* ppd, BOOL useWindowsBins) {
  if (ppd == nullptr) return 0;
  DWORD n = 0;
  for (UIOPTION* option = FirstOption(ppd, UIGRP_INPUTSLOT); option != nullptr; option = NextOption(option), n++) {
    // By position the second option gets 256 and the third 257. TrayName turns such a number back
    // into a position by taking off 255, so the two must change together.
    WORD bin = useWindowsBins ? reinterpret_cast<SLOTOPTION*>(option)->binNumber : static_cast<WORD>(255 + n);
    // The first option answers 15 in both numberings, whatever its own bin number is.
    if (output != nullptr) output[n] = n == 0 ? WORD(15) : bin;
  }
  if (PpdFindManualFeedCode(ppd, TRUE) != nullptr) {
    if (output != nullptr) output[n] = 4;
    n++;
  }
  return n;
}

DWORD PsEnumResolutions(LONG* output, PPDOBJ* ppd) {
  if (ppd == nullptr) return 0;
  DWORD n = 0;
  // The loop does not advance `n` itself, because options may be skipped and the output must have
  // no gaps.
  for (UIOPTION* option = FirstOption(ppd, UIGRP_RESOLUTION); option != nullptr; option = NextOption(option)) {
    const char* keyword = option->head.keyword;
    size_t length = keyword != nullptr ? strlen(keyword) : 0;
    LONG dpi = static_cast<LONG>(KeywordNumber(keyword));
    // The test for length 0 comes first, since it guards the read of the last character against a
    // missing or empty keyword. Options that end in '2' or yield no positive number are left out.
    if (length == 0 || keyword[length - 1] == '2' || dpi <= 0) continue;
    // An entry takes two LONGs, horizontal then vertical, so entry 1 lies at indexes 2 and 3 and
    // the output needs twice the answered count.
    if (output != nullptr) output[2 * n] = output[2 * n + 1] = dpi;
    n++;
  }
  // With no usable option the default resolution makes up the list, so a PPD gives at least one
  // entry.
  if (n == 0) {
    if (output != nullptr) output[0] = output[1] = LONG(PpdDefaultResolution(ppd));
    n = 1;
  }
  return n;
}

DWORD PsCalcMinMaxExtent(PVOID, PVOID, PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount, WORD capability,
                         BOOL margins) {
  if (ppd == nullptr) return GDI_ERROR;
  DWORD count = PsEnumPaperSizes(ppd, forms, formCount, nullptr, nullptr, nullptr, nullptr, margins);
  // Without papers there is no sizes[0] to start the comparison from.
  if (count == 0) return GDI_ERROR;
  auto* sizes = static_cast<SIZEL*>(GlobalAlloc(GPTR, count * sizeof(SIZEL)));
  if (sizes == nullptr) return GDI_ERROR;
  count = PsEnumPaperSizes(ppd, forms, formCount, nullptr, nullptr, sizes, nullptr, margins);
  bool largest = capability == DC_MAXEXTENT;
  // Width and height are compared separately, so the result need not be a real paper: 2970 x 4200
  // and 3300 x 2000 give a largest extent of 3300 x 4200.
  LONG width = sizes[0].cx;
  LONG height = sizes[0].cy;
  for (DWORD i = 1; i < count; i++) {
    width = largest ? (sizes[i].cx > width ? sizes[i].cx : width) : (sizes[i].cx < width ? sizes[i].cx : width);
    height = largest ? (sizes[i].cy > height ? sizes[i].cy : height) : (sizes[i].cy < height ? sizes[i].cy : height);
  }
  GlobalFree(sizes);
  // Capping before the packing keeps each side within its own 16 bits and not negative when read
  // as a signed short.
  DWORD w = width < 0 ? 0 : width > 0x7FFF ? 0x7FFF : DWORD(width);
  DWORD h = height < 0 ? 0 : height > 0x7FFF ? 0x7FFF : DWORD(height);
  // A paper of 2100 x 2970 gives 0x0B9A0834, with the height 0x0B9A on top.
  return w | h << 16;
}

DWORD MediaReadyFromTrays(const BYTE (*trays)[64], DWORD trayCount, PPDOBJ* ppd, WCHAR (*output)[kPaperNameUnits]) {
  struct CODE {
    WORD code;
    const char* keyword;
  };
  // Codes are unique but keywords are not: 52 and 116 both mean B4. A code that is absent here
  // lists nothing.
  static constexpr CODE kCodes[] = {
      {1, "Letter"}, {2, "Tabloid"}, {7, "Legal"},    {9, "Executive"}, {21, "A3"},     {22, "A4"},
      {23, "A5"},    {52, "B4"},     {53, "B5"},      {83, "ISOB5"},    {84, "C5"},     {88, "DL"},
      {116, "B4"},   {117, "B5"},    {128, "Monarch"}, {129, "C9"},     {130, "Comm10"}, {224, "A3+"},
      {230, "Folio"}, {231, "Statement"}, {255, "Other"}};
  if (ppd == nullptr || trays == nullptr) return 0;
  DWORD n = 0;
  BYTE met[256] = {};  // PageSize positions already listed
  for (DWORD t = 0; t < trayCount; t++) {
    WORD code = Get16Le(trays[t] + 38);
    const char* keyword = nullptr;
    for (const CODE& row : kCodes)
      if (row.code == code) keyword = row.keyword;
    // Receives the position of the option found, which is then used to spot repeats.
    WORD index = 0xFFFF;
    UIOPTION* option = keyword != nullptr ? PpdFindUiOptionWithName(FirstOption(ppd, UIGRP_PAGESIZE), keyword, &index)
                                          : nullptr;
    // Repeats are judged by option and not by code, so two trays with code 22 list A4 once, and so
    // do codes 52 and 116 for B4. Positions from 256 on are skipped because `met` has no room for
    // them.
    if (option == nullptr || index >= 256 || met[index]) continue;
    met[index] = 1;
    if (output != nullptr) CopyStr2Unicode(output[n], OptionName(option), kPaperNameUnits);
    n++;
  }
  return n;
}

namespace {

// The printer's first port (its port list up to the first comma) as ANSI;
// empty when the printer information cannot be read.
void FirstPrinterPort(HANDLE printer, char port[MAX_PATH]) {
  // Set first, so that each early way out leaves a valid empty string.
  port[0] = 0;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  if (info == nullptr) return;
  if (info->pPortName != nullptr) {
    // The zero fill and the limit of MAX_PATH - 1 characters keep this terminated. A port list
    // "LPT1:,LPT2:" gives "LPT1:".
    WCHAR first[MAX_PATH] = {};
    for (int i = 0; i < MAX_PATH - 1 && info->pPortName[i] != 0 && info->pPortName[i] != u','; i++)
      first[i] = info->pPortName[i];
    CopyUnicode2Str(port, first, MAX_PATH);
  }
  GlobalFree(info);
}

// The media-ready entries from the printer's trays; -1 when the printer
// cannot be asked.
LONG MediaReadyFromPrinter(HANDLE printer, LPCWSTR deviceName, WCHAR (*output)[kPaperNameUnits], PPDOBJ* ppd) {
  char name[MAX_PATH];
  char port[MAX_PATH];
  CopyUnicode2Str(name, deviceName != nullptr ? deviceName : u"", MAX_PATH);
  FirstPrinterPort(printer, port);
  PVOID record = nullptr;
  HMODULE dll = nullptr;
  // -1 means that the printer gave no record. A printer that answers without any known paper gives
  // 0 instead, and the caller then does not fall back on the PPD.
  LONG answer = -1;
  if (GetPrinterChars(name, port, kPrinterQueryInputs, &record, &dll) && record != nullptr) {
    const BYTE* bytes = static_cast<const BYTE*>(record);
    DWORD count = 0;
    const BYTE* inputs = nullptr;
    // Both fields lie at byte offsets in a raw record, so they are copied out without relying on
    // alignment.
    memcpy(&count, bytes + kPrinterRecordInputCountAt, sizeof count);
    memcpy(&inputs, bytes + kPrinterRecordInputsAt, sizeof inputs);
    // A count without an array must not be followed.
    if (inputs == nullptr) count = 0;
    const auto* trays = reinterpret_cast<const BYTE(*)[kPrinterInputBytes]>(inputs);
    // The trays are read through a pointer taken from the record, so the list is built before the
    // record is given back. A larger count is cut to kMaxTrays.
    answer = LONG(MediaReadyFromTrays(trays, count < kMaxTrays ? count : kMaxTrays, ppd, output));
  }
  // Reached after a failed query too, with whatever record and module handle it left.
  FreePrinterChars(record, dll);
  return answer;
}

}  // namespace

DWORD PsEnumMediaReady(HANDLE printer, LPCWSTR deviceName, WCHAR (*output)[kPaperNameUnits], PPDOBJ* ppd) {
  if (ppd == nullptr) return 0;
  LONG fromPrinter = MediaReadyFromPrinter(printer, deviceName, output, ppd);
  // Zero is a valid answer here; only a negative one leads to the list from the PPD.
  if (fromPrinter >= 0) return DWORD(fromPrinter);
  DWORD n = 0;
  for (UIOPTION* option = FirstOption(ppd, UIGRP_PAGESIZE); option != nullptr; option = NextOption(option), n++)
    if (output != nullptr) CopyStr2Unicode(output[n], OptionName(option), kPaperNameUnits);
  return n;
}
