// The custom-form list ("UserAssocForms", ids 640-671) of a printer: forms
// that bind a paper to overlays and watermarks; reading, adding or
// replacing, deleting, listing with paper sizes, updating, ids, lookups.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/lists/lists_internal.h"
#include "pclui/model/papers/paperformat.h"

namespace {

enum : WORD { kPaper = 3, kPaperType = 4, kFirstPair = 5 };

// The two-byte items match the words that AddAssocForm writes with Put16Le and GetAssocForm reads
// with Get16Le. Keys 5 to 12 are four pairs of a name and an option, so a change here must be made
// in both of those functions too.
constexpr RECITEMRULE kRules[] = {
    {kListIdKey, kRecItemFixed, 2}, {kListNameKey, kRecItemText, 0}, {kPaper, kRecItemFixed, 2},
    {kPaperType, kRecItemFixed, 2}, {5, kRecItemText, 0},            {6, kRecItemFixed, 2},
    {7, kRecItemText, 0},           {8, kRecItemFixed, 2},           {9, kRecItemText, 0},
    {10, kRecItemFixed, 2},         {11, kRecItemText, 0},           {12, kRecItemFixed, 2},
};
constexpr RECLISTRULES kAssocFormRules = {kRules, sizeof kRules / sizeof kRules[0]};
// Bit key - 1 stands for item `key`; twelve items give 0xFFF.
constexpr DWORD kAllItems = (1u << kAssocFormItems) - 1;

// What the size callback of the enumeration needs.
struct SizeContext {
  LPCSTR printerName;
  HANDLE printer;
  const DEVMODEW* devmode;
};

// The size of the paper of custom form `formId` at 1200 dpi, in tenths of a
// millimetre and in portrait order, for the orientation and the mirror byte
// (the back-side flag) of `devmode`, a PCLDEVMODE; 0 x 0 when devmode is NULL
// or the paper has no format.
void FormPaperSize(const SizeContext* c, WORD formId, LONG* width, LONG* length) {
  *width = *length = 0;
  if (c->devmode == nullptr) return;
  const auto* pcl = reinterpret_cast<const PCLDEVMODE*>(c->devmode);
  const bool landscape = pcl->dmPublic.dmOrientation == 2;
  PAGEFORMAT pf{};
  if (!GetPaperFormat(c->printerName, c->printer, &pf, const_cast<DEVMODEW*>(c->devmode), formId,
                      landscape ? 2 : 1, pcl->mirror != 0, 1200, FALSE))
    return;
  // The WORD cast reads the field as unsigned. A landscape format of 14031 x 9921 becomes 2970 x
  // 2100 here, and the swap below turns it into 2100 x 2970.
  const LONG w = MulDiv(static_cast<WORD>(pf.paperWidth), 254, 1200);
  const LONG l = MulDiv(static_cast<WORD>(pf.paperLength), 254, 1200);
  *width = landscape ? l : w;
  *length = landscape ? w : l;
}

// Callback of ListEnumerate that fills the 8 extra bytes of a record with width, then length. A
// record without an id still answers true and gets 0 x 0.
bool FormSize(HRECLIST list, void* context, BYTE* extra) {
  auto* c = static_cast<SizeContext*>(context);
  WORD id = 0;
  LONG width = 0, length = 0;
  if (ListWord(list, kListIdKey, &id)) FormPaperSize(c, id, &width, &length);
  Put32Le(extra, static_cast<DWORD>(width));
  Put32Le(extra + 4, static_cast<DWORD>(length));
  return true;
}

}  // namespace

HRECLIST OpenAssocFormList(LPCSTR printerName) {
  return RECLIST_OpenChecked(printerName, kAssocFormValue, &kAssocFormRules);
}

// Collects pointers to the items of the current record, item `key` going to items[key - 1]. Slots
// that were not asked for are left alone, so callers clear the array first. Without an array, only
// an empty request succeeds.
BOOL GetAssocFormItems(HRECLIST list, DWORD wanted, const BYTE** items) {
  if (items == nullptr) return wanted == 0;
  bool all = true;
  for (WORD key = 1; key <= kAssocFormItems; key++) {
    if ((wanted & 1u << (key - 1)) == 0) continue;
    // The lookup stands before `&& all` so that it still runs after an earlier item was missing;
    // the other way round, the later slots would be skipped.
    all = RECLIST_FindItem(list, key, &items[key - 1]) && all;
  }
  return all;
}

WORD GetNewAssocFormId(HRECLIST list) { return ListFreeIdInRange(list, kAssocFormFirstId, kAssocFormIds); }

// Adds a form or replaces the one with the same id or name, and answers the id used or 0. A form
// without a name is refused before the list is opened.
WORD AddAssocForm(LPCSTR printerName, WORD id, const ASSOCFORMREC* form) {
  if (form == nullptr) return 0;
  CHAR name[kListNameSize];
  CHAR pairNames[4][kListNameSize];
  ListFieldText(form->name, kListNameSize, name);
  if (!ListHasName(name)) return 0;
  for (int i = 0; i < 4; i++) ListFieldText(form->pairs[i].name, kListNameSize, pairNames[i]);
  HRECLIST list = OpenAssocFormList(printerName);
  if (list == nullptr) return 0;
  // The id is settled before any record is deleted, so when no id is free the function leaves with
  // nothing removed. A same-named record still holds its own id at this point, so adding it again
  // with id 0 gives it a different one.
  if (id == 0) id = GetNewAssocFormId(list);
  if (id == 0) {
    RECLIST_Free(list);
    return 0;
  }
  // Both deletions are needed to keep ids and names unique: the new record may share its id with
  // one old record and its name with another.
  if (ListSeek(list, id, nullptr, false)) RECLIST_DeleteRecord(list);
  if (ListSeek(list, 0, name, true)) RECLIST_DeleteRecord(list);
  // Backing bytes for the id, paper, paper type and four options. The items only point here and at
  // the name buffers, so these must live until RECLIST_AppendRecord has run.
  BYTE words[3 + 4][2];
  Put16Le(words[0], id);
  Put16Le(words[1], form->paper);
  Put16Le(words[2], form->paperType);
  RECITEM items[kAssocFormItems] = {
      {kListIdKey, 2, words[0]},
      {kListNameKey, static_cast<WORD>(strlen(name) + 1), name},
      {kPaper, 2, words[1]},
      {kPaperType, 2, words[2]},
  };
  for (WORD i = 0; i < 4; i++) {
    Put16Le(words[3 + i], form->pairs[i].option);
    // Pair i takes keys 5 + 2i and 6 + 2i at indexes 4 + 2i and 5 + 2i; the last pair, i = 3, has
    // keys 11 and 12 at indexes 10 and 11. Text sizes count the NUL, so an empty name has size 1.
    items[4 + 2 * i] = {static_cast<WORD>(kFirstPair + 2 * i), static_cast<WORD>(strlen(pairNames[i]) + 1),
                        pairNames[i]};
    items[5 + 2 * i] = {static_cast<WORD>(kFirstPair + 2 * i + 1), 2, words[3 + i]};
  }
  BOOL appended = RECLIST_AppendRecord(list, kAssocFormItems, items);
  BOOL stored = RECLIST_Close(list);
  return appended && stored ? id : 0;
}

BOOL DeleteAssocForm(LPCSTR printerName, WORD id, LPCSTR name) {
  HRECLIST list = OpenAssocFormList(printerName);
  if (list == nullptr) return FALSE;
  // A form that is not found is no error; the result is then that of closing the list.
  if (ListSeek(list, id, name, true)) RECLIST_DeleteRecord(list);
  return RECLIST_Close(list);
}

WORD EnumAssocForms(LPCSTR printerName, HANDLE printer, const DEVMODEW* devmode, LPWORD* ids, LPSTR* names,
                    LPLONG* sizes) {
  SizeContext context{printerName, printer, devmode};
  HRECLIST list = OpenAssocFormList(printerName);
  // The 8 extra bytes per record are the two 32-bit values that FormSize writes, handed back as
  // LONG pairs.
  WORD count = ListEnumerate(list, ids, names, reinterpret_cast<LPVOID*>(sizes), 8, 4096, FormSize, &context);
  RECLIST_Free(list);
  return count;
}

// A named form is added or replaced; a NULL or nameless one means deleting `id`, and with id 0
// there is nothing to delete, which counts as success.
BOOL UpdateAssocForm(LPCSTR printerName, WORD id, const ASSOCFORMREC* form) {
  if (form != nullptr && form->name[0] != '\0') return AddAssocForm(printerName, id, form) != 0;
  if (id == 0) return TRUE;
  return DeleteAssocForm(printerName, id, nullptr);
}

BOOL GetAssocForm(LPCSTR printerName, WORD id, ASSOCFORMREC* form) {
  if (form == nullptr) return FALSE;
  HRECLIST list = OpenAssocFormList(printerName);
  if (list == nullptr) return FALSE;
  const BYTE* items[kAssocFormItems] = {};
  // All twelve items are required, so a record that lacks one counts as not found and `form` stays
  // untouched.
  BOOL found = ListSeek(list, id, nullptr, true) && GetAssocFormItems(list, kAllItems, items);
  if (found) {
    ListCopyText(form->name, kListNameSize, reinterpret_cast<LPCSTR>(items[kListNameKey - 1]));
    form->paper = Get16Le(items[kPaper - 1]);
    form->paperType = Get16Le(items[kPaperType - 1]);
    for (int i = 0; i < 4; i++) {
      ListCopyText(form->pairs[i].name, kListNameSize, reinterpret_cast<LPCSTR>(items[kFirstPair - 1 + 2 * i]));
      form->pairs[i].option = Get16Le(items[kFirstPair + 2 * i]);
    }
  }
  // The items are pointers, not copies, so the list is freed only after their contents have been
  // copied to `form`.
  RECLIST_Free(list);
  return found;
}

WORD GetAssocFormIdByName(LPCSTR printerName, LPCSTR name) {
  if (!ListHasName(name)) return 0;
  HRECLIST list = OpenAssocFormList(printerName);
  WORD found = ListIdByName(list, name);
  RECLIST_Free(list);
  return found;
}

// Unlike UpdateAssocForm, only a NULL form deletes, and id 0 then gives FALSE; a nameless form is
// passed on to AddAssocForm, which refuses it.
BOOL PutAssocFormRecord(LPVOID, LPCSTR printerName, WORD id, const ASSOCFORMREC* form) {
  if (form == nullptr) return id != 0 && DeleteAssocForm(printerName, id, nullptr);
  return AddAssocForm(printerName, id, form) != 0;
}

BOOL GetAssocFormRecord(LPVOID, LPCSTR printerName, LPVOID, WORD id, ASSOCFORMREC* form) {
  return GetAssocForm(printerName, id, form);
}
