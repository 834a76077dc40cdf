// The user-paper list ("UserDefForms", ids 512-519) of a printer: reading,
// adding or replacing, deleting, listing with sizes, updating, new ids,
// lookups and the exchange record of the DCD conversion.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

enum : WORD { kPaper = 3, kFlags = 4, kWidth = 5, kLength = 6, kMargins = 7 };

constexpr RECITEMRULE kRules[] = {
    {kListIdKey, kRecItemFixed, 2}, {kListNameKey, kRecItemText, 0}, {kPaper, kRecItemFixed, 2},
    {kFlags, kRecItemFixed, 2},     {kWidth, kRecItemFixed, 2},      {kLength, kRecItemFixed, 2},
    {kMargins, kRecItemFixed, kUserPaperMarginsSize},
};
constexpr RECLISTRULES kUserPaperRules = {kRules, sizeof kRules / sizeof kRules[0]};

// Looks up an item only if the caller wants it; a NULL `out` counts as success, so it cannot spoil
// the combined result.
bool Want(HRECLIST list, WORD key, const BYTE** out) {
  if (out == nullptr) return true;
  return RECLIST_FindItem(list, key, out) != FALSE;
}

// The size of the current record in tenths of a millimetre.
bool PaperSize(HRECLIST list, void*, BYTE* extra) {
  // Zero beforehand, so a record without one of these items is listed with size 0 instead of being
  // dropped.
  WORD width = 0, length = 0;
  ListWord(list, kWidth, &width);
  ListWord(list, kLength, &length);
  // Converts from 1200 units an inch to 254 tenths of a millimetre an inch: a width of 10200 (8.5
  // inches) gives 2159. MulDiv rounds to the nearest and keeps the product in 64 bits.
  Put32Le(extra, static_cast<DWORD>(MulDiv(width, 254, 1200)));
  // Width fills the first four bytes and length the next four, which together are the 8 bytes that
  // EnumUserPapers asks for per record.
  Put32Le(extra + 4, static_cast<DWORD>(MulDiv(length, 254, 1200)));
  return true;
}

}  // namespace

HRECLIST OpenUserPaperList(LPCSTR printerName) {
  return RECLIST_OpenChecked(printerName, kUserPaperValue, &kUserPaperRules);
}

// Tries all wanted items even after one is missing, because Want is called before `all` is tested.
// The answer is TRUE only when each wanted item was found.
BOOL GetUserPaperItems(HRECLIST list, const BYTE** id, LPCSTR* name, const BYTE** paper, const BYTE** flags,
                       const BYTE** width, const BYTE** length, const BYTE** margins) {
  bool all = Want(list, kListIdKey, id);
  all = Want(list, kListNameKey, reinterpret_cast<const BYTE**>(name)) && all;
  all = Want(list, kPaper, paper) && all;
  all = Want(list, kFlags, flags) && all;
  all = Want(list, kWidth, width) && all;
  all = Want(list, kLength, length) && all;
  all = Want(list, kMargins, margins) && all;
  return all;
}

// With 512 and 513 in use this gives 514; 0 means the range is full.
WORD GetNewUserPaperId(HRECLIST list) { return ListFreeIdInRange(list, kUserPaperFirstId, kUserPaperIds); }

WORD AddUserPaper(LPCSTR printerName, WORD id, const USERPAPERREC* paper) {
  if (paper == nullptr) return 0;
  CHAR name[kListNameSize];
  // The record's name is a fixed field, so it is first turned into terminated text that strlen and
  // the searches below can use.
  ListFieldText(paper->name, kListNameSize, name);
  if (!ListHasName(name)) return 0;
  HRECLIST list = OpenUserPaperList(printerName);
  if (list == nullptr) return 0;
  // The id is chosen while the old records are still listed, so a paper replaced by name under id
  // 0 gets a new id, not its former one.
  if (id == 0) id = GetNewUserPaperId(list);
  if (id == 0) {
    RECLIST_Free(list);
    return 0;
  }
  // The old holder of the id and the old holder of the name can be two different papers; both go,
  // so that neither id nor name occurs twice.
  if (ListSeek(list, id, nullptr, false)) RECLIST_DeleteRecord(list);
  if (ListSeek(list, 0, name, true)) RECLIST_DeleteRecord(list);
  BYTE words[5][2];
  Put16Le(words[0], id);
  Put16Le(words[1], paper->paper);
  Put16Le(words[2], paper->flags);
  Put16Le(words[3], paper->width);
  Put16Le(words[4], paper->length);
  const RECITEM items[] = {
      {kListIdKey, 2, words[0]}, {kListNameKey, static_cast<WORD>(strlen(name) + 1), name},
      {kPaper, 2, words[1]},     {kFlags, 2, words[2]},
      {kWidth, 2, words[3]},     {kLength, 2, words[4]},
      {kMargins, kUserPaperMarginsSize, paper->margins},
  };
  BOOL appended = RECLIST_AppendRecord(list, sizeof items / sizeof items[0], items);
  BOOL stored = RECLIST_Close(list);
  // The id is reported only if the record was both appended and stored.
  return appended && stored ? id : 0;
}

BOOL DeleteUserPaper(LPCSTR printerName, WORD id, LPCSTR name) {
  HRECLIST list = OpenUserPaperList(printerName);
  if (list == nullptr) return FALSE;
  // A paper that is not in the list is no error; the answer then depends on RECLIST_Close alone.
  if (ListSeek(list, id, name, true)) RECLIST_DeleteRecord(list);
  return RECLIST_Close(list);
}

WORD EnumUserPapers(LPCSTR printerName, LPWORD* ids, LPSTR* names, LPLONG* sizes) {
  HRECLIST list = OpenUserPaperList(printerName);
  // One size entry is 8 bytes, so a 4096-byte step holds 512 papers.
  WORD count = ListEnumerate(list, ids, names, reinterpret_cast<LPVOID*>(sizes), 8, 4096, PaperSize, nullptr);
  RECLIST_Free(list);
  return count;
}

// The name decides: a record with a name is added or replaces the old one, while a NULL record or
// an empty name deletes the paper `id`.
BOOL UpdateUserPaper(LPCSTR printerName, WORD id, const USERPAPERREC* paper) {
  if (paper != nullptr && paper->name[0] != '\0') return AddUserPaper(printerName, id, paper) != 0;
  // Nothing to delete. Without this test, id 0 with no name would match any record in
  // DeleteUserPaper and remove the first paper.
  if (id == 0) return TRUE;
  return DeleteUserPaper(printerName, id, nullptr);
}

BOOL GetUserPaper(LPCSTR printerName, WORD id, USERPAPERREC* paper) {
  if (paper == nullptr) return FALSE;
  HRECLIST list = OpenUserPaperList(printerName);
  if (list == nullptr) return FALSE;
  LPCSTR name = nullptr;
  const BYTE *base = nullptr, *flags = nullptr, *width = nullptr, *length = nullptr, *margins = nullptr;
  // Id 0 takes the first paper, since wildcards are allowed here. All items except the id must be
  // present, otherwise *paper stays untouched.
  BOOL found = ListSeek(list, id, nullptr, true) &&
               GetUserPaperItems(list, nullptr, &name, &base, &flags, &width, &length, &margins);
  if (found) {
    // The item pointers lead into the list, so everything is copied out before RECLIST_Free.
    ListCopyText(paper->name, kListNameSize, name);
    paper->paper = Get16Le(base);
    paper->flags = Get16Le(flags);
    paper->width = Get16Le(width);
    paper->length = Get16Le(length);
    memcpy(paper->margins, margins, kUserPaperMarginsSize);
  }
  RECLIST_Free(list);
  return found;
}

WORD GetUserPaperIdByName(LPCSTR printerName, LPCSTR name) {
  if (!ListHasName(name)) return 0;
  HRECLIST list = OpenUserPaperList(printerName);
  WORD found = ListIdByName(list, name);
  RECLIST_Free(list);
  return found;
}

BOOL PutUserPaperRecord(LPVOID, LPCSTR printerName, WORD id, const USERPAPERREC* paper) {
  // A NULL record asks for deletion. Id 0 is refused with FALSE here, whereas UpdateUserPaper
  // answers TRUE for it.
  if (paper == nullptr) return id != 0 && DeleteUserPaper(printerName, id, nullptr);
  return AddUserPaper(printerName, id, paper) != 0;
}
