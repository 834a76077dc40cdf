// The printer-macro list ("Macro") of a printer: the printer-resident
// overlays with their ids, names, optional values and kinds; adding,
// deleting, listing, new and free ids, and the macro request.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

// These keys follow the shared id key 1 and name key 2. Both items are optional: AddMacroRecord
// stores each only when the caller passes a pointer for it, so readers must cope with their
// absence.
enum : WORD { kValue = 3, kKind = 4 };
// GetNewMacroId searches the 32768 possible ids in groups of this size, which makes 2048 groups.
constexpr WORD kIdBlock = 16;

constexpr RECITEMRULE kRules[] = {
    {kListIdKey, kRecItemFixed, 2},
    {kListNameKey, kRecItemText, 0},
    {kValue, kRecItemFixed, 2},
    {kKind, kRecItemFixed, 2},
};
constexpr RECLISTRULES kMacroRules = {kRules, sizeof kRules / sizeof kRules[0]};

// The current record's kind; 5 without a kind item.
WORD KindOf(HRECLIST list) {
  // Set beforehand because the result of ListWord is ignored; a record without the item keeps this
  // default.
  WORD kind = kMacroKindDefault;
  ListWord(list, kKind, &kind);
  return kind;
}

// Moves to the first macro of `id` (0 and 0xFFFF any), `name` (empty any),
// `kind` and `value` (0 any).
bool SeekMacro(HRECLIST list, WORD id, LPCSTR name, WORD kind, WORD value) {
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    if (!ListRecordMatches(list, id, name, true)) continue;
    // The comparison uses KindOf, so a search for the default kind also finds records that store
    // no kind.
    if (kind != 0 && KindOf(list) != kind) continue;
    WORD recordValue = 0;
    // Once a value is asked for, a record without a value item cannot match, even though
    // recordValue starts at 0.
    if (value != 0 && (!ListWord(list, kValue, &recordValue) || recordValue != value)) continue;
    return true;
  }
  return false;
}

// Gives ListEnumerate the two extra bytes of each macro. It returns true even without a kind item,
// so no macro is left out on that account.
bool MacroKind(HRECLIST list, void*, BYTE* extra) {
  Put16Le(extra, KindOf(list));
  return true;
}

// Fills in the criteria of a request that were not given from the record
// the cursor stands on.
void FillRequest(HRECLIST list, MACROREQUEST* request) {
  WORD word = 0;
  // Both wildcard ids, 0 and 0xFFFF, count as not given, just as they do in the search that found
  // the record.
  if (request->id != nullptr && (*request->id == 0 || *request->id == 0xFFFF) && ListWord(list, kListIdKey, &word))
    *request->id = word;
  // An empty name buffer is filled in place, so it must hold kListNameSize bytes.
  if (request->name != nullptr && request->name[0] == '\0')
    ListCopyText(request->name, kListNameSize, ListText(list, kListNameKey));
  if (request->kind != nullptr && *request->kind == 0) *request->kind = KindOf(list);
  // Without a value item the caller's 0 stays, whereas a missing kind is reported as the default.
  if (request->value != nullptr && *request->value == 0 && ListWord(list, kValue, &word)) *request->value = word;
}

}  // namespace

HRECLIST OpenMacroList(LPCSTR printerName) { return RECLIST_OpenChecked(printerName, kMacroValue, &kMacroRules); }

// Each lookup stands left of `&& all`, so it still runs after an earlier item was missing and the
// caller gets whatever is present. A NULL out pointer means the item is not wanted and does not
// count as missing.
BOOL GetMacroItems(HRECLIST list, const BYTE** id, LPCSTR* name, const BYTE** kind) {
  bool all = id == nullptr || RECLIST_FindItem(list, kListIdKey, id);
  all = (name == nullptr || RECLIST_FindItem(list, kListNameKey, reinterpret_cast<const BYTE**>(name))) && all;
  all = (kind == nullptr || RECLIST_FindItem(list, kKind, kind)) && all;
  return all;
}

// Takes the highest group of 16 with a free id, then the lowest free id in it. An empty list gives
// 32752 (2047 x 16), then 32753 and so on to 32767; after that the search drops to 32736. Id 0 is
// marked used by ListUsedIds, so 0 can only mean that the list is full.
WORD GetNewMacroId(HRECLIST list) {
  ListIdBits used;
  ListUsedIds(list, &used);
  for (int block = static_cast<int>(used.size() / kIdBlock) - 1; block >= 0; block--) {
    for (WORD i = 0; i < kIdBlock; i++) {
      DWORD id = static_cast<DWORD>(block) * kIdBlock + i;
      if (!used.test(id)) return static_cast<WORD>(id);
    }
  }
  return 0;
}

// Answers an id without reserving it. The result is 0 when the list cannot be opened, when the
// name is already used by a macro of the same kind (kind 0 stands for the default), or when no id
// is left.
WORD GetFreeMacroId(LPCSTR printerName, WORD id, LPCSTR name, WORD kind) {
  HRECLIST list = OpenMacroList(printerName);
  if (list == nullptr) return 0;
  WORD result = 0;
  if (!ListHasName(name) || !SeekMacro(list, 0, name, kind != 0 ? kind : kMacroKindDefault, 0)) {
    ListIdBits used;
    ListUsedIds(list, &used);
    // The caller's id is preferred if free. The range check must come first, since bitset::test
    // throws for a position outside the set.
    if (id > 0 && id < used.size() && !used.test(id)) {
      result = id;
    } else {
      for (DWORD i = 1; i < used.size() && result == 0; i++)
        if (!used.test(i)) result = static_cast<WORD>(i);
    }
  }
  RECLIST_Free(list);
  return result;
}

WORD AddMacroRecord(LPCSTR printerName, WORD id, LPCSTR name, const WORD* value, const WORD* kind) {
  WORD newKind = kind != nullptr ? *kind : kMacroKindDefault;
  // Only the kMacroKindXl kind may leave the id to be chosen here; other kinds must bring their
  // own.
  if (!ListHasName(name) || id > 0x7FFF || (id == 0 && newKind != kMacroKindXl)) return 0;
  size_t nameBytes = strlen(name) + 1;
  if (nameBytes > kRecMaxRecord) return 0;
  HRECLIST list = OpenMacroList(printerName);
  if (list == nullptr) return 0;
  if (id == 0) id = GetNewMacroId(list);
  if (id == 0) {
    RECLIST_Free(list);
    return 0;
  }
  // Up to two records give way: the one with this id and the one with this name and kind. Adding
  // id 7 as "Logo" removes the old 7 and a "Logo" of the same kind, but keeps a "Logo" of another
  // kind.
  if (ListSeek(list, id, nullptr, false)) RECLIST_DeleteRecord(list);
  if (SeekMacro(list, 0, name, newKind, 0)) RECLIST_DeleteRecord(list);
  BYTE words[3][2];
  Put16Le(words[0], id);
  Put16Le(words[1], value != nullptr ? *value : 0);
  Put16Le(words[2], newKind);
  RECITEM items[4] = {{kListIdKey, 2, words[0]}, {kListNameKey, static_cast<WORD>(nameBytes), name}};
  DWORD count = 2;
  if (value != nullptr) items[count++] = {kValue, 2, words[1]};
  if (kind != nullptr) items[count++] = {kKind, 2, words[2]};
  BOOL appended = RECLIST_AppendRecord(list, count, items);
  BOOL stored = RECLIST_Close(list);
  return appended && stored ? id : 0;
}

BOOL DeleteMacroRecord(LPCSTR printerName, WORD id, LPCSTR name, WORD kind) {
  HRECLIST list = OpenMacroList(printerName);
  if (list == nullptr) return FALSE;
  // Only the first match is deleted, and finding none is no error: the answer is then simply that
  // of RECLIST_Close.
  if (SeekMacro(list, id, name, kind, 0)) RECLIST_DeleteRecord(list);
  return RECLIST_Close(list);
}

WORD EnumMacros(LPCSTR printerName, LPWORD* ids, LPSTR* names, LPWORD* kinds) {
  HRECLIST list = OpenMacroList(printerName);
  // A kind takes 2 bytes, so each 1024-byte step has room for 512 of them.
  WORD count = ListEnumerate(list, ids, names, reinterpret_cast<LPVOID*>(kinds), 2, 1024, MacroKind, nullptr);
  RECLIST_Free(list);
  return count;
}

BOOL ClearMacroList(LPCSTR printerName) {
  HRECLIST list = OpenMacroList(printerName);
  if (list == nullptr) return FALSE;
  RECLIST_Clear(list);
  return RECLIST_Close(list);
}

BOOL MacroRequest(LPCSTR printerName, MACROREQUEST* request) {
  if (request == nullptr) return FALSE;
  WORD id = request->id != nullptr ? *request->id : 0;
  WORD kind = request->kind != nullptr ? *request->kind : 0;
  WORD value = request->value != nullptr ? *request->value : 0;
  switch (request->operation) {
    case 1:
      // The value and kind pointers are passed on unread, so that a NULL one leaves its item out
      // of the record.
      return AddMacroRecord(printerName, id, request->name, request->value, request->kind) != 0;
    case 2:
      return DeleteMacroRecord(printerName, id, request->name, kind);
    case 3: {
      HRECLIST list = OpenMacroList(printerName);
      // The first macro that meets all given criteria wins; NULL pointers and zeros leave a
      // criterion open. The request is changed only when one is found.
      bool found = list != nullptr && SeekMacro(list, id, request->name, kind, value);
      if (found) FillRequest(list, request);
      RECLIST_Free(list);
      return found;
    }
    default:
      return FALSE;
  }
}
