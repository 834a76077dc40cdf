// The keyword handlers of the predefined option groups: papers and their
// areas, custom page size and its parameters, hardware margins, input slots,
// resolutions and installed memory.
#include <cstring>

#include "psui/core/ppd/ppdprocs.h"

namespace {

// The second number is the slot in ppd->customParams that ParamCustomPageProc fills, so these
// values must stay in step with that array. The null entry ends the table.
constexpr STRTABLE kCustomParams[] = {{"Width", 0}, {"Height", 1}, {"WidthOffset", 2}, {"HeightOffset", 3},
                                      {"Orientation", 4}, {nullptr, 5}};
constexpr STRTABLE kParamTypes[] = {{"int", 0}, {"real", 1}, {"points", 2}, {nullptr, 3}};

// Reads `count` PS reals from the words of the value; -3 when a word is
// missing or not a number.
LONG ReadReals(const PARSEROBJ* parser, PSREAL* out, int count) {
  const char* cursor = parser->value.text;
  // Each word is converted before the next is read, so out may be partly filled on failure.
  // Callers therefore pass a local array and copy it only after PPDERR_OK.
  CHAR word[40];
  for (int i = 0; i < count; i++) {
    if (GetWordStr(&cursor, sizeof(word), word) == 0) return PPDERR_SYNTAX;
    if (GetRealValue(&out[i], word) != PPDERR_OK) return PPDERR_SYNTAX;
  }
  return PPDERR_OK;
}

// T must begin with the UIOPTION head, because the record comes back as a plain UIOPTION and is
// only cast. The index and T have to belong together, as nothing checks that they do.
template <typename T>
LONG GetOption(PPDOBJ* ppd, PARSEROBJ* parser, WORD index, T** out) {
  UIOPTION* option = nullptr;
  LONG result = CreateUiOption(ppd, parser, index, &option);
  *out = reinterpret_cast<T*>(option);
  return result;
}

// Both custom page size keywords end here and share customCode, so the one read last decides the
// code and the customByMaker mark. An option other than "True" is accepted without changing
// anything.
LONG CustomSize(PPDOBJ* ppd, PARSEROBJ* parser, DWORD byMaker) {
  if (strcmp(parser->option.text, "True") != 0) return PPDERR_OK;
  ppd->customPageSize = 1;
  ppd->customByMaker = byMaker;
  return GetStringValue(&ppd->customCode, &parser->value, ppd->heap, VALUE_TEXT);
}

}  // namespace

// The group is created if it does not exist yet, so a default may stand before the group's first
// option in the text. Only the first word of the value counts.
LONG SetGroupDefault(PPDOBJ* ppd, WORD index, const char* keyword, PARSEROBJ* parser) {
  const char* cursor = parser->value.text;
  CHAR word[KEYWORD_MAX + 1];
  if (GetWordStr(&cursor, sizeof(word), word) == 0) return PPDERR_SYNTAX;
  UIGROUP* group = nullptr;
  LONG result = CreateUiGroup(ppd, parser, index, keyword, &group);
  // The first default wins: when the group already has one, this returns PPDERR_OK and keeps it.
  // The same line passes on a failure of CreateUiGroup before group is touched.
  if (result != PPDERR_OK || group->defaultKeyword != nullptr) return result;
  group->defaultKeyword = HEAPOBJ_StrDup(ppd->heap, word);
  return group->defaultKeyword ? PPDERR_OK : PPDERR_MEMORY;
}

// PageSize, PageRegion, ImageableArea and PaperDimension entries with the same option keyword all
// land in one MEDIAOPTION. Whichever comes first creates it and the others find it, so their order
// in the text does not matter.
LONG PageSizeProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  MEDIAOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_PAGESIZE, &option);
  if (result != PPDERR_OK) return result;
  option->paperNumber = GetWinPaperSizeIndex(option->head.keyword);
  return GetStringValue(&option->pageSizeCode, &parser->value, ppd->heap, VALUE_TEXT);
}

LONG PageRegionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  MEDIAOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_PAGESIZE, &option);
  if (result != PPDERR_OK) return result;
  return GetStringValue(&option->pageRegionCode, &parser->value, ppd->heap, VALUE_TEXT);
}

LONG ImageableAreaProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  PSREAL area[4];
  MEDIAOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_PAGESIZE, &option);
  // The option is found or created before the numbers are read. A short or malformed value thus
  // drops the entry but can leave a new option whose area was not filled here.
  if (result == PPDERR_OK) result = ReadReals(parser, area, 4);
  if (result != PPDERR_OK) return result;
  // The four numbers come in the order left, bottom, right, top, so "18 12 594 780" gives left 18,
  // bottom 12, right 594 and top 780.
  option->left = area[0];
  option->bottom = area[1];
  option->right = area[2];
  option->top = area[3];
  return PPDERR_OK;
}

// The first number is the width and the second the height; neither field changes unless both can
// be read.
LONG PaperDimensionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  PSREAL size[2];
  MEDIAOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_PAGESIZE, &option);
  if (result == PPDERR_OK) result = ReadReals(parser, size, 2);
  if (result != PPDERR_OK) return result;
  option->width = size[0];
  option->height = size[1];
  return PPDERR_OK;
}

LONG CustomPageSizeProc(PPDOBJ* ppd, PARSEROBJ* parser) { return CustomSize(ppd, parser, 0); }
LONG QKCustomPageSizeProc(PPDOBJ* ppd, PARSEROBJ* parser) { return CustomSize(ppd, parser, 1); }

// Stores one parameter of the custom page command. For option "Height" with value "2 points 72
// 1000" it fills slot 1 with order 2, type 2 and the limits 72 and 1000.
LONG ParamCustomPageProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  WORD param = 0;
  // An unknown parameter name is passed over with PPDERR_OK, so it is not counted as a dropped
  // entry.
  if (!SearchStringTable(kCustomParams, parser->option.text, &param)) return PPDERR_OK;
  const char* cursor = parser->value.text;
  CHAR word[40];
  DWORD order = 0;
  // The order has to be 1 to 5, one position for each of the five parameter names; 0 or 6 drops
  // the entry.
  if (GetWordStr(&cursor, sizeof(word), word) == 0 || GetIntegerValue(&order, word) != PPDERR_OK || order < 1 ||
      order > 5)
    return PPDERR_SYNTAX;
  WORD type = 0;
  GetWordStr(&cursor, sizeof(word), word);
  if (!SearchStringTable(kParamTypes, word, &type)) return PPDERR_OK;
  PSREAL range[2];
  for (PSREAL& value : range) {
    if (GetWordStr(&cursor, sizeof(word), word) == 0 || GetRealValue(&value, word) != PPDERR_OK) return PPDERR_SYNTAX;
  }
  // The slot is written in one go after every check has passed, so a faulty entry leaves an
  // earlier setting of the same parameter intact.
  ppd->customParams[param] = {order, type, 0, range[0], range[1]};
  return PPDERR_OK;
}

LONG HwMarginsProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  PSREAL margins[4];
  if (ReadReals(parser, margins, 4) != PPDERR_OK) return PPDERR_SYNTAX;
  memcpy(ppd->hwMargins, margins, sizeof(margins));
  // The mark tells margins that were given, even four zeros, from margins that never appeared.
  ppd->hwMarginsGiven = 1;
  return PPDERR_OK;
}

LONG InputSlotProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  SLOTOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_INPUTSLOT, &option);
  if (result != PPDERR_OK) return result;
  // A slot starts out as requiring the page region; a later RequiresPageRgnProc entry naming this
  // slot can replace the 1.
  option->requiresPageRegion = 1;
  option->binNumber = GetWinBinIndex(option->head.keyword);
  return GetStringValue(&option->invocation, &parser->value, ppd->heap, VALUE_TEXT);
}

LONG RequiresPageRgnProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  DWORD value = 0;
  LONG result = GetBooleanValue(&value, parser->value.text);
  if (result != PPDERR_OK) return result;
  // "All" is not a slot name: it sets a flag on the whole group and creates no option. Without
  // this branch a selectable slot called "All" would appear in the list.
  if (strcmp(parser->option.text, "All") == 0) {
    UIGROUP* group = nullptr;
    result = CreateUiGroup(ppd, parser, UIGRP_INPUTSLOT, "InputSlot", &group);
    if (result == PPDERR_OK) group->flags |= value ? UIGF_PAGERGN_ALL_TRUE : UIGF_PAGERGN_ALL_FALSE;
    return result;
  }
  SLOTOPTION* option;
  result = GetOption(ppd, parser, UIGRP_INPUTSLOT, &option);
  if (result == PPDERR_OK) option->requiresPageRegion = value;
  return result;
}

LONG ResolutionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  RESOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_RESOLUTION, &option);
  if (result != PPDERR_OK) return result;
  // resKeyword records which kind of resolution keyword was handled last: 0 here, 1 for
  // JclResolutionProc, 2 for SetResolutionProc. All three store their code in a separate field of
  // the same RESOPTION.
  ppd->resKeyword = 0;
  const char* keyword = option->head.keyword;
  // CreateUiOption refuses an empty option keyword, so there is at least one character and the
  // index cannot fall below 0.
  char last = keyword[strlen(keyword) - 1];
  // Only the last character decides. A keyword ending in "x4" gives flag 1 and factor 4, one
  // ending in "x2" gives flag 1 and factor 2, and "600dpi" gives 0 for both.
  option->flag = (last == '4' || last == '2') ? 1 : 0;
  option->factor = static_cast<WORD>(last == '4' ? 4 : last == '2' ? 2 : 0);
  return GetStringValue(&option->invocation, &parser->value, ppd->heap, VALUE_TEXT);
}

LONG JclResolutionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  RESOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_RESOLUTION, &option);
  if (result != PPDERR_OK) return result;
  ppd->resKeyword = 1;
  return GetStringValue(&option->jclCode, &parser->value, ppd->heap, VALUE_QUOTED);
}

LONG SetResolutionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  RESOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_RESOLUTION, &option);
  if (result != PPDERR_OK) return result;
  ppd->resKeyword = 2;
  return GetStringValue(&option->setResCode, &parser->value, ppd->heap, VALUE_TEXT);
}

// The angle belongs to this resolution alone; the value for the whole device is ppd->screenAngle,
// which ScreenAngleProc sets.
LONG ResScreenAngleProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  RESOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_RESOLUTION, &option);
  if (result != PPDERR_OK) return result;
  return GetRealValue(&option->screenAngle, parser->value.text);
}

LONG ResScreenFreqProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  RESOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_RESOLUTION, &option);
  if (result != PPDERR_OK) return result;
  return GetRealValue(&option->screenFreq, parser->value.text);
}

// This default goes to the ordinary Resolution group, so it competes with any other default for
// that group and the first one read is kept.
LONG DefaultJclResProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  return SetGroupDefault(ppd, UIGRP_RESOLUTION, "Resolution", parser);
}

LONG InstalledMemProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  MEMOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_VMOPTION, &option);
  if (result != PPDERR_OK) return result;
  return GetStringValue(&option->invocation, &parser->value, ppd->heap, VALUE_TEXT);
}

// Fills the memory number of the same MEMOPTION whose invocation InstalledMemProc stores, so
// entries of both kinds with one option keyword complete each other in either order.
LONG VmOptionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  MEMOPTION* option;
  LONG result = GetOption(ppd, parser, UIGRP_VMOPTION, &option);
  if (result != PPDERR_OK) return result;
  return GetIntegerValue(&option->memory, parser->value.text);
}

LONG DefaultInstMemProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  return SetGroupDefault(ppd, UIGRP_VMOPTION, "VMOption", parser);
}
