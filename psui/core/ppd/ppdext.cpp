// The maker's per-option extension entries (QKEXT<group> option: lines of
// "name: text" for DrvCfg, Bidi, Bitmap, Resource, Tray and OptFeat), the
// Font entries, and the font directory built from them.
#include <cstring>
#include <string>
#include <string_view>

#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppd/ppdprocs.h"
#include "win/module.h"

namespace {

// Turns maker extension entries and Font entries of the PPD into records on the PPD object's heap.
// ExtOptionsProc finds an option that is already in the lists, ScanExtLines splits the entry's
// value into names and texts, and ParseExtOptionsData stores each text by its id. FontProc adds
// one record per font name to the font list. CreateFontDir flattens that list into an array, so it
// has to run once the list is complete, and GetPS2Fonts can then swap the array for one held in a
// resource module.
enum { EXT_NONE, EXT_DRVCFG, EXT_BIDI, EXT_BITMAP, EXT_RESOURCE, EXT_TRAY, EXT_OPTFEAT };
// Counts characters kept per physical line, not per value, so a continued value can grow past it.
constexpr DWORD kExtRoom = 250;

// The number beside a name is what the font record stores, and the null name ends the table.
constexpr STRTABLE kFontEncodings[] = {{"Standard", 0}, {"Special", 1}, {"ISOLatin1", 2}, {"Expert", 3},
                                       {"ExpertSubset", 4}, {"JIS", 5}, {"RKSJ", 6}, {"EUC", 7},
                                       {"Shift-JIS", 8}, {nullptr, 9}};
constexpr STRTABLE kCharSets[] = {{"Standard", 0}, {"OldStandard", 1}, {"Special", 2}, {"ISOLatin1", 3},
                                  {"Expert", 4}, {"ExpertSubset", 5}, {"JIS-83", 6}, {"JIS-78", 7},
                                  {"83pv", 8}, {"Add", 9}, {"Ext", 10}, {"NWP", 11}, {nullptr, 12}};

// The id is the array position plus one, so the names must stay in the order of the enum:
// "Resource" at position 3 gives 4, EXT_RESOURCE. The match is exact and case-sensitive.
int ExtNameId(std::string_view name) {
  constexpr std::string_view names[] = {"DrvCfg", "Bidi", "Bitmap", "Resource", "Tray", "OptFeat"};
  for (int i = 0; i < 6; i++) {
    if (name == names[i]) return i + 1;
  }
  return EXT_NONE;
}

inline bool IsBlankOrEol(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes a known name's text up to its line end: tabs dropped, "\\" marks the
// line as continued onto the next one. Text beyond the room is not kept.
std::string TakeExtText(const char** cursor, const char* end) {
  // The cursor is left on the line end itself, which the caller's blank skipping then passes over.
  std::string text;
  DWORD room = kExtRoom;
  bool continued = false;
  const char* p = *cursor;
  while (p < end) {
    if (*p == '\r' || *p == '\n') {
      if (!continued) break;
      // A CR LF pair counts as one line end; taken singly, the LF would end the text, since the
      // continuation mark is already used up.
      p += (p[0] == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      continued = false;
      // Each continued line gets a fresh allowance on top of what is kept: after 10 characters the
      // limit becomes 260, after a full 250 it becomes 500.
      room = static_cast<DWORD>(text.size()) + kExtRoom;
      continue;
    }
    if (p[0] == '\\' && p + 1 < end && p[1] == '\\') {
      continued = true;
      p += 2;
      continue;
    }
    // Characters beyond the room are still stepped over, so the scan reaches the real line end.
    if (*p != '\t' && text.size() < room) text.push_back(*p);
    p++;
  }
  *cursor = p;
  return text;
}

// A number word: <hex> or decimal; anything else reads as far as it goes.
DWORD ExtNumber(std::string_view word, bool allowHex) {
  // "<1F>" gives 1 * 16 + 15 = 31 and "12a" gives 12. An empty word gives 0, as does "<1F>" when
  // hex is not allowed.
  DWORD n = 0;
  if (allowHex && !word.empty() && word[0] == '<') {
    for (size_t i = 1; i < word.size() && (charTable[static_cast<BYTE>(word[i])] & (CC_DIGIT | CC_HEXLETTER)); i++)
      n = n * 16 + HexValue(static_cast<BYTE>(word[i]));
    return n;
  }
  for (size_t i = 0; i < word.size() && word[i] >= '0' && word[i] <= '9'; i++) n = n * 10 + static_cast<DWORD>(word[i] - '0');
  return n;
}

// The blank-separated words as numbers: one number per blank plus one, so a
// trailing blank yields a last 0.
LONG ExtNumbers(HEAPOBJ* heap, const std::string& text, bool allowHex, PDWORD* out, DWORD* count) {
  // "1 2 " has two blanks and becomes {1, 2, 0}; an empty text becomes a single 0.
  DWORD n = 1;
  for (char c : text) n += c == ' ';
  auto* numbers = static_cast<PDWORD>(HEAPOBJ_Alloc(heap, n * sizeof(DWORD)));
  if (numbers == nullptr) return PPDERR_MEMORY;
  size_t start = 0;
  for (DWORD i = 0; i < n; i++) {
    size_t stop = text.find(' ', start);
    // Just the last word meets this case, because n is the number of blanks plus one. That keeps
    // start from passing the end of the text, where substr would throw.
    if (stop == std::string::npos) stop = text.size();
    numbers[i] = ExtNumber(std::string_view(text).substr(start, stop - start), allowHex);
    start = stop + 1;
  }
  *out = numbers;
  *count = n;
  return PPDERR_OK;
}

// Folds ASCII letters alone, so the result does not depend on the locale.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Stores one known name's text into the extension record. 0 or -4.
LONG ParseExtOptionsData(HEAPOBJ* heap, EXTOPTION* ext, int id, const std::string& text) {
  // A name given twice keeps the later text; the earlier array or string stays on the heap
  // unreferenced.
  switch (id) {
    case EXT_DRVCFG: return ExtNumbers(heap, text, true, &ext->drvCfg, &ext->drvCfgCount);
    case EXT_RESOURCE: return ExtNumbers(heap, text, false, &ext->resource, &ext->resourceCount);
    case EXT_BIDI: return (ext->bidi = HEAPOBJ_StrDup(heap, text.c_str())) ? PPDERR_OK : PPDERR_MEMORY;
    case EXT_OPTFEAT: return (ext->optFeat = HEAPOBJ_StrDup(heap, text.c_str())) ? PPDERR_OK : PPDERR_MEMORY;
    case EXT_TRAY:
      // Bit 0 alone is touched: "FaceUp" in any case sets it and every other text clears it.
      ext->trayFlags = EqualNoCase(text, "FaceUp") ? (ext->trayFlags | 1) : (ext->trayFlags & ~1u);
      return PPDERR_OK;
    case EXT_BITMAP: {
      // One DWORD per character, so "101" is stored as {1, 0, 1}. The extra 4 bytes keep the
      // request above zero for an empty text.
      auto* digits = static_cast<PDWORD>(HEAPOBJ_Alloc(heap, static_cast<DWORD>(text.size() * sizeof(DWORD)) + 4));
      if (digits == nullptr) return PPDERR_MEMORY;
      for (size_t i = 0; i < text.size(); i++) digits[i] = static_cast<DWORD>(static_cast<BYTE>(text[i]) - '0');
      ext->bitmap = digits;
      ext->bitmapCount = static_cast<DWORD>(text.size());
      return PPDERR_OK;
    }
    default: return PPDERR_OK;
  }
}

// Reads every "name: text" line of the value into the record; TRUE in *any
// when a known name was read. 0 or -4.
static LONG ScanExtLines(HEAPOBJ* heap, EXTOPTION* ext, const BUFOBJ* value, bool* any) {
  const char* p = value->text;
  const char* end = p + value->length;
  while (memchr(p, ':', static_cast<size_t>(end - p)) != nullptr) {
    while (p < end && IsBlankOrEol(*p)) p++;
    const char* colon = static_cast<const char*>(memchr(p, ':', static_cast<size_t>(end - p)));
    if (colon == nullptr) break;
    // The name must touch its colon: a blank between them becomes part of the name, which then
    // matches nothing.
    int id = ExtNameId(std::string_view(p, static_cast<size_t>(colon - p)));
    p = colon;
    while (p < end && (IsBlankOrEol(*p) || *p == ':')) p++;
    if (id == EXT_NONE) continue;
    LONG result = ParseExtOptionsData(heap, ext, id, TakeExtText(&p, end));
    if (result != PPDERR_OK) return result;
    *any = true;
  }
  return PPDERR_OK;
}

// The group and option must have been parsed before their extension entry, or the lookup fails
// with a syntax error. The 5 skipped characters are the "QKEXT" prefix of the keyword.
LONG ExtOptionsProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  LISTINDEX* lists = ParseListIndex(ppd, parser);
  if (lists == nullptr) return PPDERR_MEMORY;
  auto* group = reinterpret_cast<UIGROUP*>(
      LISTINDEX_Find(lists, reinterpret_cast<LISTITEM* const*>(&ppd->groups), parser->keyword.text + 5, nullptr));
  auto* option = group ? reinterpret_cast<UIOPTION*>(LISTINDEX_Find(
                             lists, reinterpret_cast<LISTITEM* const*>(&group->options), parser->option.text, nullptr))
                       : nullptr;
  if (option == nullptr) {
    parser->reason = "extension entry for an unknown group or option";
    return PPDERR_SYNTAX;
  }
  // Nothing here clears the record, yet packing reads all its fields, so those that no line names
  // depend on the heap returning zeroed memory.
  auto* ext = static_cast<EXTOPTION*>(HEAPOBJ_Alloc(ppd->heap, sizeof(EXTOPTION)));
  if (ext == nullptr) return PPDERR_MEMORY;
  bool any = false;
  LONG result = ScanExtLines(ppd->heap, ext, &parser->value, &any);
  // Without a known name the option keeps the extension it had. Otherwise the new record replaces
  // the old one whole; the two are not merged.
  if (result != PPDERR_OK || !any) return result;
  // Paper options hold their extension pointer in a field of their own record type, so storing it
  // through UIOPTION would write to the wrong place.
  if (group->groupIndex == UIGRP_PAGESIZE)
    reinterpret_cast<MEDIAOPTION*>(option)->ext = ext;
  else
    option->ext = ext;
  return PPDERR_OK;
}

// Fonts -------------------------------------------------------------------------------

// The number after the first '.' or ',' of the version word; 0 when none.
static WORD GetFontVersion(const char* word) {
  // "(001.005)" gives 5 and "(2.10)" gives 10; the part before the separator is ignored.
  const char* p = word;
  while (*p != 0 && *p != '.' && *p != ',') p++;
  if (*p == 0) return 0;
  DWORD n = 0;
  // Stopping once n reaches 0x10000 keeps it at 655359 or less, so the DWORD cannot overflow; the
  // return then keeps the low 16 bits.
  for (p++; *p >= '0' && *p <= '9' && n < 0x10000; p++) n = n * 10 + static_cast<DWORD>(*p - '0');
  return static_cast<WORD>(n);
}

static WORD GetCharSet(const char* word) {
  WORD value = 0;
  if (word[0] == 0) return 0;
  SearchStringTable(kCharSets, word, &value);
  return value;
}

// The value is read as encoding, version and character set, in that order, each GetWordStr call
// moving the cursor on.
LONG FontProc(PPDOBJ* ppd, PARSEROBJ* parser) {
  const char* name = parser->option.text;
  const char* cursor = parser->value.text;
  CHAR word[40];
  GetWordStr(&cursor, sizeof(word), word);
  WORD encoding = 0;
  const FONTMETRIC* row = nullptr;
  WORD charSet = 0;
  if (SearchStringTable(kFontEncodings, word, &encoding)) {
    GetWordStr(&cursor, sizeof(word), word);
    row = GetFontRes(name, GetFontVersion(word));
    // A known encoding without a matching metric row drops the font quietly, and parsing goes on.
    // A font whose encoding is unknown is still listed, with metric and flags 0.
    if (row == nullptr) return PPDERR_OK;
    GetWordStr(&cursor, sizeof(word), word);
    charSet = GetCharSet(word);
  }
  LISTINDEX* lists = ParseListIndex(ppd, parser);
  if (lists == nullptr) return PPDERR_MEMORY;
  auto** fonts = reinterpret_cast<LISTITEM**>(&ppd->fontList);
  // The first entry for a font name wins; later ones are ignored without an error.
  if (LISTINDEX_Find(lists, fonts, name, nullptr) != nullptr) return PPDERR_OK;
  auto* font = static_cast<FONTREC*>(HEAPOBJ_Alloc(ppd->heap, sizeof(FONTREC)));
  if (font == nullptr || (font->head.keyword = HEAPOBJ_StrDup(ppd->heap, name)) == nullptr) return PPDERR_MEMORY;
  font->encoding = encoding;
  font->charSet = charSet;
  font->metric = row ? row->metric : 0;
  font->flags = row ? row->flags : 0;
  // Only running out of memory fails the entry; after any other result the font is still added.
  if (parser->xlation.length > 0 && GetStringValue(&font->translation, &parser->xlation, ppd->heap, VALUE_QUOTED) ==
                                        PPDERR_MEMORY)
    return PPDERR_MEMORY;
  // Linked in last, so a font that failed halfway never shows up in the list.
  return LISTINDEX_Add(lists, fonts, &font->head) ? PPDERR_OK : PPDERR_MEMORY;
}

LONG CreateFontDir(PPDOBJ* ppd) {
  DWORD count = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->fontList));
  if (count == 0) return PPDERR_OK;
  // Header and entries share one allocation, the entries starting right behind the header, and
  // both live as long as the PPD's heap.
  auto* dir = static_cast<FONTDIR*>(HEAPOBJ_Alloc(ppd->heap, sizeof(FONTDIR) + count * sizeof(FONTDIRENTRY)));
  if (dir == nullptr) return PPDERR_MEMORY;
  dir->count = count;
  dir->entries = reinterpret_cast<FONTDIRENTRY*>(dir + 1);
  DWORD i = 0;
  for (FONTREC* font = ppd->fontList; font != nullptr; font = reinterpret_cast<FONTREC*>(font->head.link), i++)
    dir->entries[i] = {font->metric, font->flags};
  ppd->fontDir = dir;
  return PPDERR_OK;
}

// Needs the directory from CreateFontDir, so a PPD without fonts is left as it is. The resource
// starts with a 32-bit count, and its entries begin at byte 8.
void GetPS2Fonts(PPDOBJ* ppd, HMODULE fontRes) {
  if (fontRes == nullptr || ppd->fontDir == nullptr) return;
  HRSRC found = FindResourceW(fontRes, MAKEINTRESOURCEW(1), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(fontRes, found) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  DWORD size = found ? SizeofResource(fontRes, found) : 0;
  if (data == nullptr || size < 8) return;
  DWORD count = 0;
  memcpy(&count, data, sizeof(count));
  // Dividing the size, rather than multiplying the count, keeps a huge count from wrapping around
  // and passing the check.
  if (count > (size - 8) / sizeof(FONTDIRENTRY)) return;  // the resource must hold its entries
  ppd->fontDir->count = count;
  // The entries now lie in the module's resource, not on the heap: they must not be written to,
  // and the module has to stay loaded until packing has copied them.
  ppd->fontDir->entries = reinterpret_cast<FONTDIRENTRY*>(const_cast<BYTE*>(data + 8));
  ppd->nonLatin1 = 1;
}
