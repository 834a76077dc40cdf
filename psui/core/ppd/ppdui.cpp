// The keyword handlers of the PPD's user-interface structure: OpenUI and
// CloseUI groups with their options and defaults, OpenGroup categories and
// the installable section, order dependencies and UI constraints.
#include <cstring>

#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppd/ppdprocs.h"

namespace {

// Each handler here turns one tokenised entry into changes on the PPDOBJ and returns a parser
// result code. Opening a group outside the predefined seven stores it in ppd->openGroup, where the
// option handler looks up its JCL flag until the matching close clears it. Opening a category
// likewise sets ppd->category and the installable mark until a close resets them. Order
// dependencies and constraints are cut from the value word by word, stored as heap records and
// added to the object's lists through the parser's list index.
constexpr STRTABLE kUiTypes[] = {{"PickOne", 1}, {"PickMany", 2}, {"Boolean", 0}, {nullptr, 1}};
constexpr STRTABLE kSections[] = {{"ExitServer", 1}, {"Prolog", 2}, {"DocumentSetup", 4}, {"PageSetup", 8},
                                  {"JCLSetup", 16}, {"AnySetup", 32}, {nullptr, 32}};
constexpr STRTABLE kCategories[] = {{"InstallableOptions", 1}, {"ColorGroup", 2}, {"Finishing", 3}, {"Paper", 4},
                                    {nullptr, 0}};

// The next word with a leading '*' dropped; FALSE when there is none or
// nothing is left after the '*'.
BOOL GetKeywordWord(const char** cursor, PSTR word, DWORD size) {
  if (GetWordStr(cursor, size, word) == 0) return FALSE;
  // Moving strlen(word) bytes from word + 1 takes the NUL along: "*Duplex" moves seven bytes,
  // "Duplex" and its terminator.
  if (word[0] == '*') memmove(word, word + 1, strlen(word));
  return word[0] != 0;
}

// A heap copy of a word, or null for an empty word; FALSE when memory ran out.
BOOL CopyWord(HEAPOBJ* heap, const char* word, PSTR* out) {
  *out = nullptr;
  // An absent option is a success with a null pointer, so a FALSE result means exhausted memory
  // and nothing else.
  if (word[0] == 0) return TRUE;
  *out = HEAPOBJ_StrDup(heap, word);
  return *out != nullptr;
}

// A list record of `size` bytes followed by its keyword.
LISTITEM* CreateKeyedRecord(HEAPOBJ* heap, DWORD size, const char* keyword) {
  DWORD len = static_cast<DWORD>(strlen(keyword));
  // Record and keyword share one allocation: a 24-byte ORDERDEP for "Duplex" asks for 24 + 6 + 1 =
  // 31 bytes, with the keyword at offset 24. The heap hands out zeroed bytes, so fields not set
  // here start as 0 or null.
  auto* record = static_cast<LISTITEM*>(HEAPOBJ_Alloc(heap, size + len + 1));
  if (record == nullptr) return nullptr;
  record->keyword = reinterpret_cast<PSTR>(record) + size;
  memcpy(record->keyword, keyword, len + 1);
  return record;
}

// The group category named by the value's first word; FALSE for a name the
// table does not know (the group is then passed over).
BOOL GroupCategory(const PARSEROBJ* parser, WORD* category) {
  const char* cursor = parser->value.text;
  CHAR word[40];
  GetWordStr(&cursor, sizeof(word), word);
  *category = 0;
  return SearchStringTable(kCategories, word, category);
}

}  // namespace

LONG CommonUiOptionProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  UIOPTION* option = nullptr;
  LONG result = CreateUiOption(ppd, parser, UIGRP_OTHER, &option);
  if (result != PPDERR_OK) return result;
  // openGroup is null after a predefined group was opened, so that case counts as not JCL. In a
  // JCL group <hex> runs are decoded to bytes; other invocations are copied as written.
  bool jcl = ppd->openGroup != nullptr && (ppd->openGroup->flags & UIGF_JCL) != 0;
  return GetStringValue(&option->invocation, &parser->value, ppd->heap, jcl ? VALUE_QUOTED : VALUE_TEXT);
}

LONG CommonUiDefaultProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  // Relies on being called only for keywords that start with the seven letters of "Default";
  // "DefaultDuplex" leaves "Duplex".
  const char* keyword = parser->keyword.text + 7;  // after "Default"
  if (keyword[0] == 0) return PPDERR_SYNTAX;
  return SetGroupDefault(ppd, UIGRP_OTHER, keyword, parser);
}

LONG OpenGroupProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  WORD category = 0;
  // An unknown category name is accepted and leaves the current category and installable section
  // as they were.
  if (!GroupCategory(parser, &category)) return PPDERR_OK;
  if (category == 1) {
    // A second InstallableOptions before the first is closed is a syntax error, returned before
    // any state changes.
    if (ppd->installableSection) return PPDERR_SYNTAX;
    ppd->installableSection = 1;
  }
  ppd->category = category;
  return PPDERR_OK;
}

LONG CloseGroupProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  WORD category = 0;
  if (!GroupCategory(parser, &category)) return PPDERR_OK;
  if (category == 1) {
    if (!ppd->installableSection) return PPDERR_SYNTAX;
    ppd->installableSection = 0;
  }
  // Only one category is current at a time, so closing a known group returns to 0 instead of to an
  // outer category.
  ppd->category = 0;
  return PPDERR_OK;
}

LONG OpenUiProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  // Cleared before any check, so an entry that fails or names a predefined group can't leave the
  // previous group open to take later options.
  ppd->openGroup = nullptr;
  const char* keyword = parser->option.text;
  if (keyword[0] == '*') keyword++;
  if (keyword[0] == 0) return PPDERR_SYNTAX;
  WORD index = UIGRP_OTHER;
  if (const KEYWORDENTRY* entry = SearchKeyword(keyword)) {
    // A keyword that has its own table entry but no predefined group makes no group here; the
    // entry is simply accepted.
    if (entry->group == UIGRP_OTHER) return PPDERR_OK;
    index = entry->group;
  }
  UIGROUP* group = nullptr;
  LONG result = CreateUiGroup(ppd, parser, index, keyword, &group);
  if (result != PPDERR_OK) return result;
  // An unknown type name still stores a value: the table's closing row gives 1, the same as
  // PickOne.
  SearchStringTable(kUiTypes, parser->value.text, &group->uiType);
  if (parser->xlation.length > 0) {
    result = GetStringValue(&group->translation, &parser->xlation, ppd->heap, VALUE_QUOTED);
    if (result != PPDERR_OK) return result;
  }
  // Predefined groups stop here and never become openGroup, which is why CloseUiProc has a second
  // way to accept a close.
  if (group->groupIndex != UIGRP_OTHER) return PPDERR_OK;
  if (strncmp(parser->keyword.text, "JCL", 3) == 0) group->flags |= UIGF_JCL;
  if (strcmp(keyword, "MediaType") == 0 || strcmp(keyword, "QKMediaType") == 0) group->flags |= UIGF_HIDDEN;
  ppd->openGroup = group;
  return PPDERR_OK;
}

LONG CloseUiProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  // Stripping first makes a value of blanks alone count as empty, and keeps trailing blanks out of
  // the keyword lookup below.
  BUFOBJ_StripTrailingSpaces(&parser->value);
  const char* value = parser->value.text;
  if (value[0] == '*') value++;
  if (value[0] == 0) return PPDERR_SYNTAX;
  if (ppd->openGroup != nullptr) {
    const char* group = ppd->openGroup->head.keyword;
    if (strncmp(value, group, strlen(group)) == 0) {
      ppd->openGroup = nullptr;
      return PPDERR_OK;
    }
  }
  // Reached when no open group matches, as for predefined groups; a keyword the table knows is
  // then enough.
  return SearchKeyword(value) != nullptr ? PPDERR_OK : PPDERR_SYNTAX;
}

LONG OrderDepProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  const char* cursor = parser->value.text;
  CHAR word[40];
  PSREAL order = 0;
  // "30 AnySetup *Duplex None" gives order 30 x 256 = 7680, section 32, keyword "Duplex" and
  // option "None".
  if (GetWordStr(&cursor, sizeof(word), word) == 0 || GetRealValue(&order, word) != PPDERR_OK) return PPDERR_SYNTAX;
  WORD section = 32;
  GetWordStr(&cursor, sizeof(word), word);
  // The result is ignored on purpose of the table: an unknown section name gets the closing row's
  // 32, like AnySetup.
  SearchStringTable(kSections, word, &section);
  CHAR keyword[40];
  if (!GetKeywordWord(&cursor, keyword, sizeof(keyword))) return PPDERR_SYNTAX;
  // The option may be missing; word is then empty and dep->option stays null.
  GetWordStr(&cursor, sizeof(word), word);
  auto* dep = reinterpret_cast<ORDERDEP*>(CreateKeyedRecord(ppd->heap, sizeof(ORDERDEP), keyword));
  if (dep == nullptr || !CopyWord(ppd->heap, word, &dep->option)) return PPDERR_MEMORY;
  dep->order = order;
  dep->section = section;
  LISTINDEX* lists = ParseListIndex(ppd, parser);
  if (lists == nullptr || !LISTINDEX_Add(lists, reinterpret_cast<LISTITEM**>(&ppd->orderDepList), &dep->head))
    return PPDERR_MEMORY;
  return PPDERR_OK;
}

LONG UiConstraintsProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  const char* cursor = parser->value.text;
  CHAR keyword1[40], option1[40] = "", keyword2[40], option2[40];
  if (!GetKeywordWord(&cursor, keyword1, sizeof(keyword1))) return PPDERR_SYNTAX;
  CHAR word[40];
  if (GetWordStr(&cursor, sizeof(word), word) == 0) return PPDERR_SYNTAX;
  // The '*' tells a keyword from an option. "*Duplex True *InputSlot Tray2" fills all four names,
  // while "*Duplex *InputSlot Tray2" leaves option1 empty, which is stored as null.
  if (word[0] != '*') {
    memcpy(option1, word, sizeof(word));
    if (GetWordStr(&cursor, sizeof(word), word) == 0) return PPDERR_SYNTAX;
  }
  const char* second = word[0] == '*' ? word + 1 : word;
  if (second[0] == 0) return PPDERR_SYNTAX;
  // Fits because GetWordStr cuts each word to 39 characters plus the NUL.
  strcpy(keyword2, second);
  GetWordStr(&cursor, sizeof(option2), option2);
  auto* constraint = reinterpret_cast<UICONSTRAINT*>(CreateKeyedRecord(ppd->heap, sizeof(UICONSTRAINT), keyword1));
  if (constraint == nullptr || !CopyWord(ppd->heap, option1, &constraint->option1) ||
      !CopyWord(ppd->heap, keyword2, &constraint->keyword2) || !CopyWord(ppd->heap, option2, &constraint->option2))
    return PPDERR_MEMORY;
  LISTINDEX* lists = ParseListIndex(ppd, parser);
  if (lists == nullptr || !LISTINDEX_Add(lists, reinterpret_cast<LISTITEM**>(&ppd->constraintList), &constraint->head))
    return PPDERR_MEMORY;
  return PPDERR_OK;
}
