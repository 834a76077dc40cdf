// Creating and deleting the parsed PPD object over text in memory, the file
// loop that feeds every entry to the interpreter, and the list routines that
// groups, options, fonts, order dependencies and constraints share.
#include "psui/core/ppd/ppdobj.h"

#include <cstring>
#include <string>

#include "psui/core/ppd/ppdkeys.h"
#include "win/memory.h"

// Has to run before the parse, because the handlers overwrite these values and a keyword missing
// from the text leaves them standing. PS reals carry 8 fraction bits, so 45 degrees is stored as
// 11520 and 60 lines as 15360.
void PPDOBJ_SetDefaults(PPDOBJ* ppd) {
  ppd->crc = 0;
  ppd->languageLevel = 1;
  ppd->waitTimeout = 240;
  ppd->screenAngle = 45 * 256;
  ppd->screenFreq = 60 * 256;
}

// The object itself is allocated from the heap it points to, so deleting the heap frees it too and
// the pointer must not be used afterwards.
void PPDOBJ_Delete(PPDOBJ* ppd) {
  if (ppd != nullptr) HEAPOBJ_Delete(ppd->heap);
}

namespace {

// Notes a dropped entry; the first one's line and reason are kept.
void NoteDropped(PPDPARSEINFO* info, const FILEOBJ* source, const PARSEROBJ* parser) {
  if (info->droppedEntries++ == 0) {
    info->firstDroppedLine = FILEOBJ_LineOf(source, parser->entryStart);
    if (info->reason == nullptr) info->reason = parser->reason ? parser->reason : "bad value for the keyword";
  }
}

}  // namespace

// A successful entry goes straight on to the next. PPDERR_SYNTAX, whether from the reader or from
// a handler, costs only that entry, while every other code ends the loop.
BOOL PPDOBJ_ParseBytes(PPDOBJ* ppd, PARSEROBJ* parser, const BYTE* bytes, DWORD size, PPDPARSEINFO* info) {
  PPDPARSEINFO local{};
  if (info == nullptr) info = &local;
  FILEOBJ source;
  FILEOBJ_Init(&source, bytes, size, &ppd->crc);
  LISTINDEX_Reset(&parser->lists);
  LONG result;
  for (;;) {
    result = PARSEROBJ_ReadEntry(parser, &source);
    if (result == PPDERR_OK) {
      result = PPDOBJ_InterpretEntry(ppd, parser);
      if (result == PPDERR_OK) continue;
    }
    if (result != PPDERR_SYNTAX) break;
    NoteDropped(info, &source, parser);
  }
  // Every byte the entries took, in file order, in one run: the whole text
  // when the loop reached its end.
  ppd->crc = Crc16Run(ppd->crc, bytes, static_cast<DWORD>(source.pos - bytes));
  // The index describes the lists of this object, so the parser must not carry it over to another
  // one.
  LISTINDEX_Reset(&parser->lists);
  if (result == PPDERR_EOF) {
    // At the end of the text a reason means the last entry was cut off. That reason replaces the
    // one noted for a dropped entry, but the parse still succeeds.
    if (parser->reason != nullptr) {
      info->cutLine = FILEOBJ_LineOf(&source, parser->entryStart);
      info->reason = parser->reason;
    }
    info->result = PPDERR_OK;
    return TRUE;
  }
  // Every failure is reported as PPDERR_MEMORY, including a handler's PPDERR_NOT_MINE; only the
  // reason text tells them apart.
  info->result = PPDERR_MEMORY;
  info->failLine = FILEOBJ_LineOf(&source, parser->entryStart);
  info->reason = parser->reason ? parser->reason : (result == PPDERR_NOT_MINE ? "entry refused by its handler" : "out of memory");
  return FALSE;
}

PPDOBJ* PPDOBJ_CreateFromBytes(LPCWSTR path, const BYTE* bytes, DWORD size, const FILETIME* time,
                               PPDPARSEINFO* info) {
  PPDPARSEINFO local{};
  if (info == nullptr) info = &local;
  *info = PPDPARSEINFO{};
  PARSEROBJ* parser = PARSEROBJ_Create();
  // Each allocation is tried only if the one before it worked, so a single test of the last
  // pointer covers the whole chain.
  HEAPOBJ* heap = parser ? HEAPOBJ_Create() : nullptr;
  auto* ppd = heap ? static_cast<PPDOBJ*>(HEAPOBJ_Alloc(heap, sizeof(PPDOBJ))) : nullptr;
  size_t chars = std::char_traits<WCHAR>::length(path) + 1;
  auto* copy = ppd ? static_cast<PWSTR>(HEAPOBJ_Alloc(heap, static_cast<DWORD>(chars * sizeof(WCHAR)))) : nullptr;
  bool ok = copy != nullptr;
  if (ok) {
    memcpy(copy, path, chars * sizeof(WCHAR));
    ppd->heap = heap;
    ppd->ppdPath = copy;
    PPDOBJ_SetDefaults(ppd);
    if (time != nullptr) ppd->ppdTime = *time;
    // Without this, marks left from an earlier parse would make once-only keywords look like
    // duplicates.
    InitKeywordTable(parser);
    ok = PPDOBJ_ParseBytes(ppd, parser, bytes, size, info) && CreateFontDir(ppd) == PPDERR_OK;
  } else {
    info->result = PPDERR_MEMORY;
    info->reason = "out of memory";
  }
  PARSEROBJ_Delete(parser);
  if (!ok) {
    // A result of PPDERR_OK at this point means the text was parsed but the font directory could
    // not be built. The report turns into a memory failure and keeps the count of dropped entries.
    if (info->result == PPDERR_OK) *info = {PPDERR_MEMORY, 0, 0, info->droppedEntries, 0, "out of memory"};
    HEAPOBJ_Delete(heap);
    return nullptr;
  }
  return ppd;
}

// Lists ---------------------------------------------------------------------------

void LISTOBJ_Add(LISTITEM** list, LISTITEM* item) {
  // Items go to the end because their position is their index: default indexes and selections
  // count from the head of the list. The stored hash is what the find routines compare first.
  item->hash = HashKeyword(item->keyword);
  item->link = nullptr;
  while (*list != nullptr) list = &(*list)->link;
  *list = item;
}

LISTITEM* LISTOBJ_Find(LISTITEM* first, const char* keyword) {
  DWORD hash = HashKeyword(keyword);
  for (LISTITEM* item = first; item != nullptr; item = item->link) {
    // The hash only rules items out quickly, and strcmp has to confirm a match because different
    // keywords can share one: "AB" and "BD" both hash to 192.
    if (item->hash == hash && strcmp(item->keyword, keyword) == 0) return item;
  }
  return nullptr;
}

namespace {

// The index of a tray placeholder keyword ("Replaceable3", "2Replaceable3"),
// or 0xFFFF.
WORD PlaceholderIndex(const char* keyword) {
  // "Replaceable3" gives 4095 + 0 + 3 = 4098, and "2Replaceable3" gives 4095 + 2 + 3 = 4100. The
  // largest result, 4095 + 9 + 4999 = 9103, fits a WORD.
  DWORD offset = 0;
  size_t skip = 11;
  if (keyword[0] != 'R') {
    if (keyword[0] < '0' || keyword[0] > '9') return 0xFFFF;
    offset = static_cast<DWORD>(keyword[0] - '0');
    skip = 12;
  }
  // Keeps the number's start from lying beyond the terminator of a short keyword. Only the first
  // character and the length are tested here, as the caller has already found "Replaceable" in the
  // text.
  if (strlen(keyword) < skip) return 0xFFFF;
  DWORD number = 0;
  const char* p = keyword + skip;
  for (int n = 0; n < 11 && *p >= '0' && *p <= '9'; n++, p++) number = number * 10 + static_cast<DWORD>(*p - '0');
  if (number < 1 || number > 4999) return 0xFFFF;
  return static_cast<WORD>(4095 + offset + number);
}

}  // namespace

// A real item always comes first; the placeholder number is worked out only after the whole list
// has been searched in vain.
LISTITEM* LISTOBJ_FindItemIndex(LISTITEM* first, const char* keyword, WORD* index) {
  DWORD hash = HashKeyword(keyword);
  WORD n = 0;
  for (LISTITEM* item = first; item != nullptr; item = item->link, n++) {
    if (item->hash == hash && strcmp(item->keyword, keyword) == 0) {
      *index = n;
      return item;
    }
  }
  *index = strstr(keyword, "Replaceable") != nullptr ? PlaceholderIndex(keyword) : 0xFFFF;
  return nullptr;
}

// The link is read after the callback returns, so a callback that lets the walk continue must not
// free its item.
LISTITEM* LISTOBJ_Enum(LISTITEM* first, BOOL (*callback)(LISTITEM* item, PVOID context), PVOID context) {
  for (LISTITEM* item = first; item != nullptr; item = item->link) {
    if (!callback(item, context)) return item;
  }
  return nullptr;
}

DWORD LISTOBJ_Count(LISTITEM* first) {
  DWORD n = 0;
  for (LISTITEM* item = first; item != nullptr; item = item->link) n++;
  return n;
}

LISTITEM* LISTOBJ_FindIndexed(LISTITEM* first, DWORD n) {
  LISTITEM* item = first;
  while (item != nullptr && n-- > 0) item = item->link;
  return item;
}

DWORD UIGROUP_CountOptions(const UIGROUP* group) {
  return group ? LISTOBJ_Count(reinterpret_cast<LISTITEM*>(group->options)) : 0;
}

UIOPTION* UIGROUP_GetOptions(const UIGROUP* group) { return group ? group->options : nullptr; }

// A default index past the end of the list gives null, as does an empty group, so callers need to
// test the result.
UIOPTION* UIGROUP_GetDefaultOption(const UIGROUP* group) {
  if (group == nullptr) return nullptr;
  return reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(group->options), group->defaultIndex));
}
