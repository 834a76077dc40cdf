// Paper descriptions from the model's paper table and the user-paper list,
// with names translated through the dialog DLL, and the lookup of paper ids
// in the record lists and the forms database.
#include "pclui/model/papers/paperdesc.h"

#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// Whether the list holds a record whose id item is `id`; the list's id item
// is read by `read`, which answers nonzero when the current record has it.
template <typename ReadId>
bool ListHasId(HRECLIST list, WORD id, ReadId read) {
  if (list == nullptr) return false;
  bool found = false;
  for (BOOL more = FirstListRecord(list); more && !found; more = NextListRecord(list)) {
    const BYTE* item = nullptr;
    found = read(list, &item) && item != nullptr && Get16Le(item) == id;
  }
  CloseRecordList(list);
  return found;
}

bool UserPaperHasId(LPCSTR printerName, WORD id) {
  return ListHasId(OpenUserPaperList(printerName), id, [](HRECLIST list, const BYTE** item) {
    return GetUserPaperItems(list, item, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
  });
}

bool AssocFormHasId(LPCSTR printerName, WORD id) {
  return ListHasId(OpenAssocFormList(printerName), id, [](HRECLIST list, const BYTE** item) {
    const BYTE* items[kAssocFormItems] = {};
    const BOOL has = GetAssocFormItems(list, 1u << 0, items);
    *item = items[0];
    return has != FALSE;
  });
}

// The translated name of name id `nameId` into `name` within `size` bytes;
// empty without the dialog DLL or the string.
void LoadPaperName(UINT nameId, LPSTR name, int size, WORD dialogChoice) {
  name[0] = '\0';
  HMODULE dialog = LoadDialogDll(dialogChoice);
  if (dialog == nullptr) return;
  if (CallLoadXlatedString(dialog, 0, nameId, name, static_cast<UINT>(size)) <= 0) name[0] = '\0';
  name[size - 1] = '\0';
  FreeLibrary(dialog);
}

}  // namespace

BOOL GetPaperDescription(WORD paperTable, WORD paperId, LPSTR name, int nameSize, LPWORD paper, LPWORD flags,
                         LPWORD width, LPWORD length, SHORT areas[kPaperAreaWords], WORD dialogChoice) {
  DWORD bit = PaperIdToCapBit(paperId);
  if (bit == 0) bit = kPaperCapLetter;
  const PAPERTABLEENTRY* entry = FindPaperEntry(paperTable, bit);
  if (entry == nullptr) return FALSE;
  const PAPERGEOMETRY* geo[kPaperVariants];
  for (int v = 0; v < kPaperVariants; ++v) {
    geo[v] = PaperGeometryAt(entry->geometry[v]);
    if (geo[v] == nullptr) return FALSE;
  }
  if (name != nullptr && nameSize > 0) LoadPaperName(PaperCapBitToNameId(bit), name, nameSize, dialogChoice);
  if (paper != nullptr) *paper = paperId;
  if (flags != nullptr) *flags = static_cast<WORD>(geo[0]->flags);
  if (width != nullptr) *width = static_cast<WORD>(geo[0]->paperWidth);
  if (length != nullptr) *length = static_cast<WORD>(geo[0]->paperLength);
  if (areas != nullptr) {
    for (int v = 0; v < kPaperVariants; ++v) {
      areas[4 * v] = geo[v]->printableWidth;
      areas[4 * v + 1] = geo[v]->printableLength;
      areas[4 * v + 2] = geo[v]->leftMargin;
      areas[4 * v + 3] = geo[v]->topMargin;
    }
  }
  return TRUE;
}

BOOL GetFormNameAndSource(LPCSTR printerName, WORD paperTable, WORD paperId, USERPAPERREC* out,
                          WORD dialogChoice) {
  if (out == nullptr) return FALSE;
  USERPAPERREC record{};
  if (printerName != nullptr && paperId >= kPaperUserFirst && paperId < kPaperPrintableFirst &&
      GetUserPaper(printerName, paperId, &record)) {
    *out = record;
    return TRUE;
  }
  SHORT areas[kPaperAreaWords] = {};
  if (!GetPaperDescription(paperTable, paperId, record.name, sizeof record.name, &record.paper, &record.flags,
                           &record.width, &record.length, areas, dialogChoice))
    return FALSE;
  for (int i = 0; i < kPaperAreaWords; ++i) Put16Le(record.margins + 2 * i, static_cast<WORD>(areas[i]));
  *out = record;
  return TRUE;
}

BOOL IsKnownPaperId(LPCSTR printerName, const DEVMODEW* devmode, WORD paperId, HANDLE printer) {
  if (paperId >= kPaperFormFirst && paperId <= kPaperFormLast)
    return printerName != nullptr && AssocFormHasId(printerName, paperId);
  if (paperId >= kPaperUserFirst && paperId < kPaperPrintableFirst)
    return printerName != nullptr && UserPaperHasId(printerName, paperId);
  if (paperId < kPaperPrintableFirst) return FALSE;
  FORM_INFO_1W form{};
  if (!GetPrintableFormInfo(printer, devmode, paperId, &form)) return FALSE;
  LocalFree(form.pName);
  return TRUE;
}
