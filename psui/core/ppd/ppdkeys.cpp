// The PPD keyword table with its compile-time hash table, the entry
// interpreter that applies the table's option, value and repeat rules, and
// the find-or-create routines for UI groups and their options.
#include "psui/core/ppd/ppdkeys.h"

#include <cstring>

#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppd/ppdprocs.h"

namespace {

// Decides what happens to each parsed PPD entry. PPDOBJ_InterpretEntry takes the keyword from the
// parser, gives it to the common handlers if it names the open group, and otherwise looks it up
// through a filter and hash table built at compile time from keywordTable. The entry's flags are
// checked against the option and value before its handler runs, and parser->handled remembers
// which entries have succeeded. The group and option routines find or add records through the
// parser's list index, which has to be bound to the same PPD object first.
constexpr WORD O = KWF_OPTION;
constexpr WORD R = KWF_REPEAT;
constexpr WORD Q = KWF_QUOTED;
constexpr WORD QT = KWF_QUOTED_OR_TEXT;
constexpr WORD T = KWF_TEXT;

}  // namespace

// An entry's position is also its place in parser->handled and the index stored in the hash table.
// The flags say which value kinds fit, whether an option must be present (O) and whether the entry
// may be repeated (R). Group numbers below 7 match the indexes in uigrpInfo, such as 3 for Duplex
// and 5 for Resolution.
constexpr KEYWORDENTRY keywordTable[KEYWORD_COUNT] = {
    {"Include", IncludeProc, 7, QT | R},
    {"ColorDevice", ColorDeviceProc, 7, T},
    {"QKNonLatin1Support", NonLatin1Proc, 7, T},
    {"QKNupDevice", NupDeviceProc, 7, T},
    {"QKReversePortrait", ReversePortraitProc, 7, T},
    {"QKStatusWinSupport", StatusWinProc, 7, T},
    {"QKPrtFamilyID", PrtFamilyIDProc, 7, QT},
    {"QKModelSizeID", ModelSizeIDProc, 7, QT},
    {"QKCartridgeUtility", CartridgeProc, 7, T},
    {"QKNoLogo", NoLogoProc, 7, T},
    {"Protocols", ProtocolsProc, 7, T | R},
    {"NickName", NickNameProc, 7, QT},
    {"LanguageLevel", LanguageLevelProc, 7, QT},
    {"FileVersion", PpdFileVersionProc, 7, QT},
    {"LanguageEncoding", LanguageEncodingProc, 7, T},
    {"LanguageVersion", LanguageVersionProc, 7, T},
    {"TTRasterizer", TTRasterizerProc, 7, T},
    {"ExitServer", ExitServerProc, 7, Q},
    {"Password", PasswordProc, 7, Q},
    {"SuggestedJobTimeout", JobTimeoutProc, 7, QT},
    {"SuggestedWaitTimeout", WaitTimeoutProc, 7, QT},
    {"PrintPSError", PrintPsErrorProc, 7, T},
    {"JCLBegin", JclBeginProc, 7, QT},
    {"JCLToPSInterpreter", JclToPsProc, 7, QT},
    {"JCLEnd", JclEndProc, 7, QT},
    {"LandscapeOrientation", LsOrientationProc, 7, T},
    {"Font", FontProc, 7, T | O},
    {"CustomPageSize", CustomPageSizeProc, 7, Q | O},
    {"ParamCustomPageSize", ParamCustomPageProc, 7, T | O},
    {"MaxMediaWidth", MaxMediaWidthProc, 7, QT},
    {"MaxMediaHeight", MaxMediaHeightProc, 7, QT},
    {"HWMargins", HwMarginsProc, 7, T},
    {"PageSize", PageSizeProc, 0, Q | O},
    {"DefaultPageSize", CommonUiDefaultProc, 7, T},
    {"PageRegion", PageRegionProc, 0, Q | O},
    {"ImageableArea", ImageableAreaProc, 0, Q | O},
    {"PaperDimension", PaperDimensionProc, 0, Q | O},
    {"InputSlot", InputSlotProc, 1, Q | O},
    {"DefaultInputSlot", CommonUiDefaultProc, 7, T},
    {"RequiresPageRegion", RequiresPageRgnProc, 1, T | O},
    {"Collate", CommonUiOptionProc, 4, Q | O},
    {"DefaultCollate", CommonUiDefaultProc, 7, T},
    {"Duplex", CommonUiOptionProc, 3, Q | O},
    {"DefaultDuplex", CommonUiDefaultProc, 7, T},
    {"ManualFeed", CommonUiOptionProc, 7, Q | O},
    {"DefaultManualFeed", CommonUiDefaultProc, 7, T},
    {"Resolution", ResolutionProc, 5, Q | O},
    {"JCLResolution", JclResolutionProc, 5, QT | O},
    {"DefaultResolution", CommonUiDefaultProc, 7, T},
    {"DefaultJCLResolution", DefaultJclResProc, 7, T},
    {"SetResolution", SetResolutionProc, 5, Q | O},
    {"ScreenAngle", ScreenAngleProc, 7, QT},
    {"ScreenFreq", ScreenFreqProc, 7, QT},
    {"ResScreenAngle", ResScreenAngleProc, 7, QT | O},
    {"ResScreenFreq", ResScreenFreqProc, 7, QT | O},
    {"FreeVM", FreeVmProc, 7, QT},
    {"InstalledMemory", InstalledMemProc, 6, Q | O},
    {"DefaultInstalledMemory", DefaultInstMemProc, 6, T},
    {"VMOption", VmOptionProc, 6, QT | O},
    {"OpenGroup", OpenGroupProc, 7, T | R},
    {"CloseGroup", CloseGroupProc, 7, T | R},
    {"OpenUI", OpenUiProc, 7, T | O},
    {"CloseUI", CloseUiProc, 7, T | R},
    {"JCLOpenUI", OpenUiProc, 7, T | O},
    {"JCLCloseUI", CloseUiProc, 7, T | R},
    {"OrderDependency", OrderDepProc, 7, T | R},
    {"UIConstraints", UiConstraintsProc, 7, T | R},
    {"NonUIConstraints", UiConstraintsProc, 7, T | R},
    {"Extensions", ExtensionsProc, 7, T | R},
    {"End", NullProc, 7, KWF_ANY | R},
    {"JCLRes", NullProc, 7, QT | O},
    {"QKEXT", ExtOptionsProc, 7, QT | O},
    {"Throughput", ThroughputProc, 7, QT},
    {"QKCustomPageSize", QKCustomPageSizeProc, 7, Q | O},
    {"QKFileBitmapDLL", BitmapDLLProc, 7, QT},
    {"QKFileBitmapID", BitmapIDProc, 7, QT},
    {"QKManualDuplex", ManualDuplexProcedureProc, 7, QT},
    {"QKManualDuplexFront", ManualDuplexProcedureProc, 7, QT},
    {"QKManualDuplexBack", ManualDuplexProcedureProc, 7, QT},
    {"QKManualDuplexStraightPath", ManualDuplexProcedureProc, 7, T},
    {"JCLQKColorModelBW", ColorModelProc, 7, QT},
    {"JCLQKColorModelColor", ColorModelProc, 7, QT},
    {"QKColorModelBW", ColorModelProc, 7, Q},
    {"QKType42", Type42Proc, 7, QT},
    {"QKColorModelColor", ColorModelProc, 7, Q},
    {"QKWebModelID", WebModelIDProc, 7, QT},
    {"QKAdvancedColor", AdvancedColorProc, 7, T},
};

namespace {

// Must stay above the number of keywords: with 87 entries, 42 slots remain empty, and an empty
// slot is what ends most unsuccessful probes. With more entries than slots, MakeHashTable would
// find no free place.
constexpr int kSlots = 129;

struct HASHSLOT {
  DWORD hash;
  WORD index;  // KEYWORD_COUNT: empty
};

// Each step doubles the hash and mixes in one byte. "End" (69, 110, 100) gives 69, then 138 ^ 110
// = 228, then 456 ^ 100 = 428. Since 32 doublings push a byte out of the DWORD, only the last 32
// characters count, so equal hashes still need a text comparison.
constexpr DWORD ConstHash(const char* text, size_t n) {
  DWORD h = 0;
  for (size_t i = 0; i < n && text[i] != 0; i++) h = (h * 2) ^ static_cast<BYTE>(text[i]);
  return h;
}

// Every entry in table order goes to slot h mod 129 or the next free one.
constexpr std::array<HASHSLOT, kSlots> MakeHashTable() {
  std::array<HASHSLOT, kSlots> t{};
  // Zero-initialised slots would carry index 0, which is the valid entry "Include", so each slot
  // is first marked empty with KEYWORD_COUNT.
  for (auto& slot : t) slot = {0, KEYWORD_COUNT};
  for (int i = 0; i < KEYWORD_COUNT; i++) {
    DWORD h = ConstHash(keywordTable[i].keyword, 64);
    int s = static_cast<int>(h % kSlots);
    while (t[s].index != KEYWORD_COUNT) s = (s + 1) % kSlots;
    // The full hash is kept beside the index so that a probe compares texts only when the hashes
    // agree.
    t[s] = {h, static_cast<WORD>(i)};
  }
  return t;
}

constexpr std::array<HASHSLOT, kSlots> hashTable = MakeHashTable();

// One bit for each value of the low 10 bits of the table's hashes: most
// keywords of a PPD are not in the table, and a keyword whose bit is clear
// cannot match a slot (a match needs the same hash), so it needs no probe.
constexpr std::array<DWORD, 32> MakeHashFilter() {
  std::array<DWORD, 32> bits{};
  for (const KEYWORDENTRY& entry : keywordTable) {
    DWORD h = ConstHash(entry.keyword, 64) & 1023;
    // The upper 5 of the 10 bits choose the word, the lower 5 the bit. "End" with hash 428 sets
    // bit 12 of word 13.
    bits[h >> 5] |= 1u << (h & 31);
  }
  return bits;
}

constexpr std::array<DWORD, 32> hashFilter = MakeHashFilter();

// Each row must stand at the position given by its own index, because GetUiGroupInfo uses the
// index as a subscript. The size is what CreateUiOption allocates for an option of that group, so
// it must match the record type the group's handlers work with.
constexpr UIGRPINFO uigrpInfo[7] = {
    {"PageSize", sizeof(MEDIAOPTION), 1, 0},   {"InputSlot", sizeof(SLOTOPTION), 1, 1},
    {"ManualFeed", sizeof(UIOPTION), 0, 2},    {"Duplex", sizeof(UIOPTION), 1, 3},
    {"Collate", sizeof(UIOPTION), 0, 4},       {"Resolution", sizeof(RESOPTION), 1, 5},
    {"VMOption", sizeof(MEMOPTION), 1, 6},
};

// Values below 256 are the Windows DMPAPER_ numbers, such as 1 for Letter and 9 for A4; those from
// 257 up lie above DMPAPER_USER.
constexpr STRTABLE paperTable[] = {
    {"Letter", 1},      {"Legal", 5},     {"Tabloid", 3},   {"Ledger", 4},       {"Folio", 14},
    {"Statement", 6},   {"Quarto", 15},   {"A3", 8},        {"A4", 9},           {"A5", 11},
    {"B4", 12},         {"B5", 13},       {"Executive", 7}, {"C9", 19},          {"Comm10", 20},
    {"DL", 27},         {"C5", 28},       {"ISOB5", 34},    {"Monarch", 37},     {"LetterSmall", 2},
    {"A4Small", 10},    {"Universal", 257}, {"Other", 258}, {"Banner1", 259},    {"Banner2", 260},
    {"Banner3", 261},   {"Banner4", 262}, {nullptr, 0},
};

// Different names may share a number: Upper and Tray1 are both 1, Lower and Tray2 both 2. A number
// therefore does not lead back to a single name.
constexpr STRTABLE binTable[] = {
    {"Upper", 1},          {"Tray1", 1},      {"Lower", 2},     {"Tray2", 2},       {"Tray3", 3},
    {"Feeder", 5},         {"Manual", 4},     {"ManualEnvelope", 6}, {"AutoSelect", 7}, {"MultiTray", 256},
    {"Feeder2", 257},      {"Tray4", 258},    {"Tray5", 259},   {nullptr, 0xFFFD},
};

// Whether the value kind fits the table entry's kind bits.
bool KindAccepted(WORD flags, const PARSEROBJ* parser) {
  DWORD kind = parser->valueKind;
  // The mask drops the option and repeat bits, which CheckKeywordParams and CheckKeywordDuplicates
  // deal with.
  switch (flags & KWF_KIND_MASK) {
    case KWF_ANY: return true;
    case KWF_QUOTED: return kind == VALUE_QUOTED;
    case KWF_QUOTED_OR_TEXT: return kind != VALUE_NONE;
    // Plain text must not be empty, while the quoted kinds above also accept an empty string.
    case KWF_TEXT: return (kind == VALUE_TEXT || kind == VALUE_SYMBOL) && parser->value.length > 0;
    default: return false;
  }
}

}  // namespace

static_assert(hashTable.size() == kSlots);

// Has to run before a parser is used for another PPD: marks left from an earlier parse would make
// single-use keywords look like duplicates.
void InitKeywordTable(PARSEROBJ* parser) { memset(parser->handled, 0, sizeof(parser->handled)); }

// The length limit is the largest size_t, so only the terminating zero ends the walk. For table
// keywords, all shorter than 64 characters, the result equals the one computed at compile time.
DWORD HashKeyword(const char* text) { return ConstHash(text, static_cast<size_t>(-1)); }

const KEYWORDENTRY* SearchKeyword(const char* keyword) {
  // Keywords starting with "QKEXT" are hashed over those 5 characters only, so that one with a
  // suffix, such as "QKEXT1", reaches the single QKEXT entry.
  DWORD h = keyword[0] == 'Q' && strncmp(keyword, "QKEXT", 5) == 0 ? ConstHash(keyword, 5) : HashKeyword(keyword);
  // h & 31 picks the same bit as in MakeHashFilter, as masking with 1023 leaves the low 5 bits
  // unchanged.
  if ((hashFilter[(h & 1023) >> 5] & (1u << (h & 31))) == 0) return nullptr;
  int s = static_cast<int>(h % kSlots);
  for (int n = 0; n < kSlots; n++) {
    const HASHSLOT& slot = hashTable[s];
    // Insertion never skips a free slot, so an empty one proves that the keyword is not further
    // along.
    if (slot.index == KEYWORD_COUNT) return nullptr;
    if (slot.hash == h) {
      const KEYWORDENTRY& entry = keywordTable[slot.index];
      // Compares only as many characters as the entry has, which lets the suffix of a QKEXT
      // keyword through.
      if (strncmp(entry.keyword, keyword, strlen(entry.keyword)) == 0) return &entry;
    }
    if (++s == kSlots) s = 0;
  }
  return nullptr;
}

LONG CheckKeywordParams(const KEYWORDENTRY* entry, const PARSEROBJ* parser) {
  bool hasOption = parser->option.length > 0;
  // The option must be present exactly when the entry asks for one: PageSize without an option is
  // a syntax error, and so is ColorDevice with one.
  if (hasOption != ((entry->flags & KWF_OPTION) != 0)) return PPDERR_SYNTAX;
  return KindAccepted(entry->flags, parser) ? PPDERR_OK : PPDERR_SYNTAX;
}

// For entries that take neither an option nor repeats, the first successful occurrence wins. The
// entry must point into keywordTable, because its distance from the start is the subscript into
// handled.
BOOL CheckKeywordDuplicates(const KEYWORDENTRY* entry, const PARSEROBJ* parser) {
  if (entry->flags & (KWF_OPTION | KWF_REPEAT)) return FALSE;
  return parser->handled[entry - keywordTable] != 0;
}

LONG PPDOBJ_InterpretEntry(PPDOBJ* ppd, PARSEROBJ* parser) {
  const char* keyword = parser->keyword.text;
  // Query entries, whose keyword starts with '?', are skipped without an error.
  if (keyword[0] == '?') return PPDERR_OK;
  // The open group is tried before the table, so its keyword works even when the table lacks it.
  // With a group "Foo" open, "Foo" adds an option and "DefaultFoo" sets the default; 7 is the
  // length of "Default". These calls bypass the flag checks and leave handled alone.
  if (ppd->openGroup != nullptr) {
    const char* group = ppd->openGroup->head.keyword;
    if (strcmp(keyword, group) == 0) return CommonUiOptionProc(ppd, parser);
    if (strncmp(keyword, "Default", 7) == 0 && strcmp(keyword + 7, group) == 0) return CommonUiDefaultProc(ppd, parser);
  }
  const KEYWORDENTRY* entry = SearchKeyword(keyword);
  // An unknown keyword is not an error, so a PPD may contain entries this reader does not use.
  if (entry == nullptr || entry->handler == nullptr) return PPDERR_OK;
  if (CheckKeywordParams(entry, parser) != PPDERR_OK) {
    parser->reason = "option or value does not fit the keyword";
    return PPDERR_SYNTAX;
  }
  // A duplicate is dropped quietly, but only after the parameter check, so a malformed repeat
  // still fails.
  if (CheckKeywordDuplicates(entry, parser)) return PPDERR_OK;
  LONG result = entry->handler(ppd, parser);
  // Marked only on success: after a failed entry, a later one with the same keyword still gets its
  // turn.
  if (result == PPDERR_OK) parser->handled[entry - keywordTable] = 1;
  return result;
}

WORD GetUiGroupIndex(const char* keyword) {
  for (const UIGRPINFO& info : uigrpInfo) {
    if (strcmp(info.keyword, keyword) == 0) return info.index;
  }
  return UIGRP_OTHER;
}

void GetUiGroupInfo(UIGRPINFO* info, WORD index, const char* keyword) {
  // An index above 6 means the caller does not know the group, and the keyword decides. With an
  // index of 0 to 6 the caller's keyword is ignored and the name comes from uigrpInfo, so entries
  // under different keywords can share one group.
  if (index > 6) index = GetUiGroupIndex(keyword);
  if (index <= 6) {
    *info = uigrpInfo[index];
    return;
  }
  *info = {keyword, sizeof(UIOPTION), 1, UIGRP_OTHER};
}

// Searches the object's own list rather than the parse index, so it needs no parser. The cast
// relies on the list item being the first member of UIGROUP.
UIGROUP* FindUiGroup(PPDOBJ* ppd, const char* keyword) {
  return reinterpret_cast<UIGROUP*>(LISTOBJ_Find(reinterpret_cast<LISTITEM*>(ppd->groups), keyword));
}

// Binding again to the same object returns at once, so this is cheap to call for each entry. It
// also means that items linked in without LISTINDEX_Add stay unknown to the index.
LISTINDEX* ParseListIndex(PPDOBJ* ppd, PARSEROBJ* parser) {
  return LISTINDEX_Bind(&parser->lists, ppd) ? &parser->lists : nullptr;
}

namespace {

// A new zero-filled group record from its info, appended to the group list.
LONG UIGROUP_Create(PPDOBJ* ppd, LISTINDEX* lists, const UIGRPINFO& info, UIGROUP** out) {
  auto* group = static_cast<UIGROUP*>(HEAPOBJ_Alloc(ppd->heap, sizeof(UIGROUP)));
  // The name is copied because, for a group outside uigrpInfo, info.keyword still points at the
  // caller's text.
  PSTR keyword = group ? HEAPOBJ_StrDup(ppd->heap, info.keyword) : nullptr;
  if (keyword == nullptr) return PPDERR_MEMORY;
  group->head.keyword = keyword;
  group->groupIndex = info.index;
  group->optionSize = info.optionSize;
  group->uiType = info.uiType;
  group->category = ppd->category;
  // Among the predefined groups only VMOption counts as installable, wherever it appears; other
  // groups follow the section being parsed.
  group->installable = info.index <= 6 ? (info.index == UIGRP_VMOPTION) : ppd->installableSection;
  // The keyword must be set by now, since adding hashes it and enters it in the index.
  if (!LISTINDEX_Add(lists, reinterpret_cast<LISTITEM**>(&ppd->groups), &group->head)) return PPDERR_MEMORY;
  if (info.index <= 6) ppd->predefined[info.index] = group;
  *out = group;
  return PPDERR_OK;
}

// A new option record with a copy of the option keyword and, when the entry
// has one, its translation (hexadecimal runs decoded).
UIOPTION* UIOPTION_Create(HEAPOBJ* heap, const BUFOBJ* option, const BUFOBJ* xlation, DWORD size) {
  // The size may exceed sizeof(UIOPTION): the predefined groups have larger records that begin
  // with the same fields.
  auto* record = static_cast<UIOPTION*>(HEAPOBJ_Alloc(heap, size));
  if (record == nullptr || (record->head.keyword = HEAPOBJ_StrDup(heap, option->text)) == nullptr) return nullptr;
  // Only running out of memory makes the option fail; other results of decoding the translation
  // are let pass.
  if (xlation->length > 0 && GetStringValue(&record->translation, xlation, heap, VALUE_QUOTED) == PPDERR_MEMORY)
    return nullptr;
  return record;
}

}  // namespace

LONG CreateUiGroup(PPDOBJ* ppd, PARSEROBJ* parser, WORD index, const char* keyword, UIGROUP** out) {
  UIGRPINFO info;
  GetUiGroupInfo(&info, index, keyword);
  LISTINDEX* lists = ParseListIndex(ppd, parser);
  if (lists == nullptr) return PPDERR_MEMORY;
  // Looks for the name from info, not the caller's keyword, as the two can differ when an index
  // was given.
  auto* group = reinterpret_cast<UIGROUP*>(
      LISTINDEX_Find(lists, reinterpret_cast<LISTITEM* const*>(&ppd->groups), info.keyword, nullptr));
  if (group == nullptr) {
    LONG result = UIGROUP_Create(ppd, lists, info, &group);
    if (result != PPDERR_OK) return result;
  }
  WORD g = group->groupIndex;
  // By uigrpInfo these are PageSize, InputSlot, ManualFeed, Duplex and Resolution. The flag is set
  // on groups found as well as on new ones; Collate, VMOption and other groups are left as they
  // are.
  if (g == 0 || g == 1 || g == 2 || g == 3 || g == 5) group->flags |= UIGF_HIDDEN;
  *out = group;
  return PPDERR_OK;
}

LONG CreateUiOption(PPDOBJ* ppd, PARSEROBJ* parser, WORD index, UIOPTION** out) {
  if (parser->option.length == 0) return PPDERR_SYNTAX;
  UIGROUP* group = nullptr;
  LONG result = CreateUiGroup(ppd, parser, index, parser->keyword.text, &group);
  if (result != PPDERR_OK) return result;
  auto** options = reinterpret_cast<LISTITEM**>(&group->options);
  // CreateUiGroup has already bound parser->lists to this object, so the index can be used
  // directly. The address of the group's options field identifies the list; a new group has no
  // names under it, and the search gives null.
  auto* option = reinterpret_cast<UIOPTION*>(LISTINDEX_Find(&parser->lists, options, parser->option.text, nullptr));
  if (option == nullptr) {
    option = UIOPTION_Create(ppd->heap, &parser->option, &parser->xlation, group->optionSize);
    // A record that could not be added is not in the list; its memory stays with the object's
    // heap.
    if (option == nullptr || !LISTINDEX_Add(&parser->lists, options, &option->head)) return PPDERR_MEMORY;
  } else if (option->translation == nullptr && parser->xlation.length > 0) {
    if (GetStringValue(&option->translation, &parser->xlation, ppd->heap, VALUE_QUOTED) == PPDERR_MEMORY)
      return PPDERR_MEMORY;
  }
  *out = option;
  return PPDERR_OK;
}

WORD GetWinPaperSizeIndex(const char* keyword) {
  // Starting from 0 gives a defined result even if the search stores nothing.
  WORD value = 0;
  SearchStringTable(paperTable, keyword, &value);
  return value;
}

WORD GetWinBinIndex(const char* keyword) {
  WORD value = 0;
  SearchStringTable(binTable, keyword, &value);
  return value;
}
