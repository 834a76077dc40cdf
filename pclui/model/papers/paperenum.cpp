// EnumAllPapers and its four parts: the standard papers of the model's
// table, the user papers and custom forms of the record lists and the
// printable forms of the forms database, appended into shared blocks.
#include "pclui/model/papers/paperenum.h"

#include <cstring>
#include <vector>

#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// The standard paper ids: DMPAPER 1-118 and 256-262.
constexpr WORD kStandardRanges[2][2] = {{1, 118}, {256, 262}};
constexpr WORD kLandscape = 2;

bool IsLandscape(const DEVMODEW* devmode) { return devmode->dmOrientation == kLandscape; }

// The translated name of a standard paper into a slot; empty when missing.
void StandardPaperName(const PAPERENUM* list, DWORD bit, char name[kPaperNameSlot]) {
  name[0] = '\0';
  if (list->dialog == nullptr) return;
  if (CallLoadXlatedString(list->dialog, 0, PaperCapBitToNameId(bit), name, kPaperNameSlot) <= 0) name[0] = '\0';
  name[kPaperNameSlot - 1] = '\0';
}

// One standard paper: appended unless its format or wanted name is missing;
// false only when a block cannot grow.
bool AddStandardPaper(PAPERENUM* list, WORD id, DWORD bit) {
  const bool landscape = IsLandscape(list->devmode);
  PAGEFORMAT format{};
  if (!GetPaperFormat(list->printerName, list->printer, &format, list->devmode, id, landscape ? kLandscape : 1, 0,
                      1200, 0))
    return true;
  char name[kPaperNameSlot] = {};
  if (list->wantNames) {
    StandardPaperName(list, bit, name);
    if (name[0] == '\0') return true;
  }
  const LONG width = MulDiv(static_cast<WORD>(format.paperWidth), 254, 1200);
  const LONG length = MulDiv(static_cast<WORD>(format.paperLength), 254, 1200);
  return landscape ? AddEnumPaper(list, id, length, width, name) : AddEnumPaper(list, id, width, length, name);
}

// Appends the papers of a record-list enumeration (ids ended by 0, names a
// multi-string, sizes pairs), then frees its blocks.
bool AddListedPapers(PAPERENUM* list, WORD count, LPWORD ids, LPSTR names, LPLONG sizes) {
  bool room = true;
  LPCSTR name = names;
  for (WORD i = 0; i < count && ids != nullptr && room; ++i) {
    room = AddEnumPaper(list, ids[i], sizes != nullptr ? sizes[2 * i] : 0, sizes != nullptr ? sizes[2 * i + 1] : 0,
                        name);
    if (name != nullptr) name += strlen(name) + 1;
  }
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(sizes);
  return room;
}

// The locked address of a block handed back by EnumPrintableForms, or NULL.
template <typename T>
T* LockForms(HGLOBAL block) {
  return block != nullptr ? static_cast<T*>(GlobalLock(block)) : nullptr;
}

void FreeForms(HGLOBAL block) {
  if (block == nullptr) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace

bool AddEnumPaper(PAPERENUM* list, WORD id, LONG width, LONG length, LPCSTR name) {
  const DWORD size[2] = {static_cast<DWORD>(width), static_cast<DWORD>(length)};
  // Room for the entry and the end mark in every block before any is written.
  if (!PaperBlockReserve(&list->ids, 2 * sizeof id) || !PaperBlockReserve(&list->sizes, 2 * sizeof size) ||
      !PaperBlockReserve(&list->names, 2 * kPaperNameSlot))
    return false;
  char slot[kPaperNameSlot] = {};
  if (name != nullptr) lstrcpynA(slot, name, kPaperNameSlot);
  PaperBlockPut(&list->ids, &id, sizeof id);
  PaperBlockPut(&list->sizes, size, sizeof size);
  PaperBlockPut(&list->names, slot, kPaperNameSlot);
  ++list->count;
  return true;
}

bool EnumStandardPapers(PAPERENUM* list) {
  const DWORD mask = GetPaperCapMask(DevmodeModelRecord(list->devmode).paperTable);
  for (const auto& range : kStandardRanges) {
    for (WORD id = range[0]; id <= range[1]; ++id) {
      const DWORD bit = PaperIdToCapBit(id);
      if ((bit & mask) != 0 && !AddStandardPaper(list, id, bit)) return false;
    }
  }
  return true;
}

bool EnumUserPaperSizes(PAPERENUM* list) {
  if (list->printerName == nullptr) return true;
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  const WORD count = EnumUserPapers(list->printerName, &ids, list->wantNames ? &names : nullptr,
                                    list->sizes.handle != nullptr ? &sizes : nullptr);
  return AddListedPapers(list, count, ids, names, sizes);
}

bool EnumAssocFormSizes(PAPERENUM* list) {
  if (list->printerName == nullptr) return true;
  LPWORD ids = nullptr;
  LPSTR names = nullptr;
  LPLONG sizes = nullptr;
  const WORD count = EnumAssocForms(list->printerName, list->printer, list->devmode,
                                    &ids, list->wantNames ? &names : nullptr,
                                    list->sizes.handle != nullptr ? &sizes : nullptr);
  return AddListedPapers(list, count, ids, names, sizes);
}

bool EnumPrintableFormSizes(PAPERENUM* list) {
  HGLOBAL idBlock = nullptr, sizeBlock = nullptr, nameBlock = nullptr;
  const int count = EnumPrintableForms(list->printer, list->devmode, &idBlock,
                                       list->sizes.handle != nullptr ? &sizeBlock : nullptr,
                                       list->wantNames ? &nameBlock : nullptr);
  const WORD* ids = LockForms<WORD>(idBlock);
  const DWORD* sizes = LockForms<DWORD>(sizeBlock);
  LPCSTR name = LockForms<char>(nameBlock);
  bool room = true;
  for (int i = 0; i < count && ids != nullptr && room; ++i) {
    const LONG width = sizes != nullptr ? static_cast<LONG>(sizes[2 * i]) : 0;
    const LONG length = sizes != nullptr ? static_cast<LONG>(sizes[2 * i + 1]) : 0;
    room = AddEnumPaper(list, ids[i], width, length, name);
    if (name != nullptr) name += strlen(name) + 1;
  }
  FreeForms(idBlock);
  FreeForms(sizeBlock);
  FreeForms(nameBlock);
  return room;
}

int EnumAllPapers(LPCSTR printerName, HANDLE printer, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names,
                  DEVMODEW* devmode) {
  PAPERENUM list{printerName, printer, devmode, {}, {}, {}, names != nullptr, nullptr, 0};
  bool started = PaperBlockStart(&list.ids, 1024, ids != nullptr);
  started = PaperBlockStart(&list.sizes, 4096, sizes != nullptr) && started;
  started = PaperBlockStart(&list.names, 4096, names != nullptr) && started;
  if (ids != nullptr) *ids = nullptr;
  if (sizes != nullptr) *sizes = nullptr;
  if (names != nullptr) *names = nullptr;
  if (!started || !HasPclDevmodeSize(devmode)) {
    PaperBlockDrop(&list.ids);
    PaperBlockDrop(&list.sizes);
    PaperBlockDrop(&list.names);
    return 0;
  }
  if (list.wantNames) list.dialog = LoadDialogDll(DevmodeModelRecord(devmode).modelClass);
  // Each part runs only while every block could take the papers before it.
  if (EnumStandardPapers(&list) && EnumUserPaperSizes(&list) && EnumAssocFormSizes(&list))
    EnumPrintableFormSizes(&list);
  if (list.dialog != nullptr) FreeLibrary(list.dialog);
  PaperBlockFinish(&list.ids, sizeof(WORD), ids);
  PaperBlockFinish(&list.sizes, 2 * sizeof(DWORD), sizes);
  PaperBlockFinish(&list.names, kPaperNameSlot, names);
  return list.count;
}

std::vector<PAPERNAME> ListAllPaperNames(LPCSTR printerName, HANDLE printer, const DEVMODEW* devmode) {
  std::vector<PAPERNAME> list;
  if (!HasPclDevmodeSize(devmode)) return list;
  // EnumAllPapers takes a DEVMODE it may write; it gets a copy of the whole record.
  const size_t size = size_t(devmode->dmSize) + devmode->dmDriverExtra;
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(devmode), reinterpret_cast<const BYTE*>(devmode) + size);
  HGLOBAL ids = nullptr, names = nullptr;
  const int count =
      EnumAllPapers(printerName, printer, &ids, nullptr, &names, reinterpret_cast<DEVMODEW*>(copy.data()));
  const auto* idWords = ids != nullptr ? static_cast<const WORD*>(GlobalLock(ids)) : nullptr;
  const auto* slots = names != nullptr ? static_cast<const char*>(GlobalLock(names)) : nullptr;
  if (idWords != nullptr && slots != nullptr) {
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const char* slot = slots + size_t(i) * kPaperNameSlot;
      list.push_back({idWords[i], std::string(slot, strnlen(slot, kPaperNameSlot - 1))});
    }
  }
  FreeForms(ids);
  FreeForms(names);
  return list;
}
