// The paper list of CallBackAccess: the model's standard papers by their
// capability bits, then the user papers, the associated forms and the
// printable forms, each with its id and its 64-byte (translated) name.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/sheets/callback.h"

namespace {

constexpr DWORD kUserPapersAllowed = 0x80000000u;
constexpr WORD kUserPapersInEveryMode = 0x8000;
constexpr WORD kXlGraphicsMode = 2;

// Where the papers go: the id slots and, after all of them, the names.
struct PaperSink {
  LPBYTE area = nullptr;  // null: only count
  WORD slots = 0;
  WORD count = 0;

  void Add(WORD id, LPCSTR name) {
    if (area != nullptr && count < slots) {
      std::memcpy(area + count * sizeof(WORD), &id, sizeof id);
      char* field = reinterpret_cast<char*>(area + slots * sizeof(WORD) + count * kListPaperNameSize);
      (void)CopyStringPadA(field, name, kListPaperNameSize);
      field[kListPaperNameSize - 1] = 0;
    }
    ++count;
  }
};

// Adds every id of a 0-ended id block with its name of a multi-string, then
// frees both blocks.
void AddListed(PaperSink& sink, LPWORD ids, LPSTR names) {
  LPCSTR name = names;
  for (LPWORD id = ids; id != nullptr && *id != 0; ++id) {
    sink.Add(*id, name != nullptr ? name : "");
    if (name != nullptr) name += std::strlen(name) + 1;
  }
  FreeListBlock(ids);
  FreeListBlock(names);
}

void AddStandardPapers(PaperSink& sink, DWORD mask, HMODULE dialog) {
  auto add = [&](WORD id) {
    const DWORD bit = PaperIdToCapBit(id);
    if (bit == 0 || (mask & bit) == 0) return;
    char name[kListPaperNameSize] = {};
    if (sink.area != nullptr && dialog != nullptr &&
        CallLoadXlatedString(dialog, 0, PaperCapBitToNameId(bit), name, kListPaperNameSize) <= 0)
      name[0] = 0;
    sink.Add(id, name);
  };
  for (WORD id = 1; id <= 118; ++id) add(id);
  for (WORD id = 256; id <= 262; ++id) add(id);
}

void AddPrintableForms(PaperSink& sink, PCLUIDATA* context) {
  HGLOBAL ids = nullptr;
  HGLOBAL sizes = nullptr;
  HGLOBAL names = nullptr;
  (void)EnumPrintableForms(context->printer, &context->workingDevmode->dmPublic, &ids, &sizes, &names);
  if (sizes != nullptr) GlobalFree(sizes);
  AddListed(sink, ids != nullptr ? static_cast<LPWORD>(GlobalLock(ids)) : nullptr,
            names != nullptr ? static_cast<LPSTR>(GlobalLock(names)) : nullptr);
}

}  // namespace

WORD ListPaperCapability(PCLUIDATA* context, LPBYTE list, LPBYTE area) {
  WORD size = 0;
  WORD mode = 0;
  WORD slots = 0;
  std::memcpy(&size, list + kListSize, sizeof size);
  std::memcpy(&mode, list + kListMode, sizeof mode);
  std::memcpy(&slots, list + kListCount, sizeof slots);
  WORD standardOnlyFlag = 0;
  if (size > kListStandardOnly) std::memcpy(&standardOnlyFlag, list + kListStandardOnly, sizeof standardOnlyFlag);
  const bool standardOnly = standardOnlyFlag == 1;
  PaperSink sink;
  // Without a result area the papers are only counted; with one, no more
  // are written than it has slots for.
  if (area != nullptr) {
    sink.area = area;
    sink.slots = slots;
  }
  HMODULE dialog = sink.area != nullptr ? LoadDialogDll(context->dialogDllChoice) : nullptr;
  const DWORD mask = GetPaperCapMask(context->paperTable);
  AddStandardPapers(sink, mask, dialog);
  const bool userAllowed = (mask & kUserPapersAllowed) != 0 && !standardOnly;
  const bool everyMode = (context->workingDevmode->modelRecord.finishCaps & kUserPapersInEveryMode) != 0;
  const bool userPapers = userAllowed && !(mode == kXlGraphicsMode && !everyMode);
  if (userPapers) {
    LPWORD ids = nullptr;
    LPSTR names = nullptr;
    (void)EnumUserPapers(context->printerNameA, &ids, &names, nullptr);
    AddListed(sink, ids, names);
  }
  if (userAllowed) {
    LPWORD ids = nullptr;
    LPSTR names = nullptr;
    (void)EnumAssocForms(context->printerNameA, context->printer, &context->workingDevmode->dmPublic, &ids, &names,
                         nullptr);
    AddListed(sink, ids, names);
  }
  if (userPapers) AddPrintableForms(sink, context);
  if (dialog != nullptr) FreeLibrary(dialog);
  std::memcpy(list + kListCount, &sink.count, sizeof sink.count);
  return sink.count;
}
