// Printable forms of the forms database: the size test against the model's
// custom-size limits, the geometry of one form from the paper table's
// user-defined entry, its forms-database values, and the enumeration into
// growable global blocks.
#include "pclui/model/papers/paperforms.h"

#include <cstring>
#include <string>
#include <vector>

#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperenum_block.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// The forms of the printer (EnumForms level 1) as their bytes, with the
// printable ones of the PCLDEVMODE's model picked out.
struct FormList {
  std::vector<BYTE> bytes;
  std::vector<const FORM_INFO_1W*> printable;
};

// Reads the forms of `printer` and keeps the printable ones in order; an
// empty list when they cannot be read.
FormList ReadPrintableForms(HANDLE printer, const DEVMODEW* devmode) {
  FormList list;
  DWORD limits[4];
  GetCustomSizeLimits(gPclUiModule, DevmodeModelRecord(devmode).customLimits, limits);
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return list;
  list.bytes.resize(needed);
  if (!EnumFormsW(printer, 1, list.bytes.data(), needed, &needed, &count) ||
      static_cast<size_t>(count) * sizeof(FORM_INFO_1W) > list.bytes.size())
    return list;
  const FORM_INFO_1W* forms = reinterpret_cast<const FORM_INFO_1W*>(list.bytes.data());
  for (DWORD i = 0; i < count; ++i)
    if (IsPrintableFormSize(forms[i].Flags, forms[i].Size, limits)) list.printable.push_back(&forms[i]);
  return list;
}

// The printable form of paper id `id`, or NULL.
const FORM_INFO_1W* PrintableFormById(const FormList& list, WORD id) {
  if (id < kPaperPrintableFirst) return nullptr;
  const size_t k = static_cast<size_t>(id - kPaperPrintableFirst);
  return k < list.printable.size() ? list.printable[k] : nullptr;
}

// Hands back NULL for every out pointer given.
void ClearOuts(HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names) {
  if (ids != nullptr) *ids = nullptr;
  if (sizes != nullptr) *sizes = nullptr;
  if (names != nullptr) *names = nullptr;
}

}  // namespace

bool IsPrintableFormSize(DWORD flags, SIZEL size, const DWORD limits[4]) {
  if (flags != FORM_USER) return false;
  const LONG minW = MulDiv(limits[0], 25400, 1200), minL = MulDiv(limits[1], 25400, 1200);
  const LONG maxW = MulDiv(limits[2], 25400, 1200), maxL = MulDiv(limits[3], 25400, 1200);
  return size.cx >= minW && size.cx <= maxW && size.cy >= minL && size.cy <= maxL;
}

BOOL GetPrintableForm(HANDLE printer, const DEVMODEW* devmode, WORD id, WORD paperTable, PRINTABLEFORM* out) {
  if (id < kPaperPrintableFirst || out == nullptr || !HasPclDevmodeSize(devmode)) return FALSE;
  const PAPERTABLEENTRY* entry = FindPaperEntry(paperTable, kPaperCapUser);
  if (entry == nullptr) return FALSE;
  const FormList list = ReadPrintableForms(printer, devmode);
  const FORM_INFO_1W* form = PrintableFormById(list, id);
  if (form == nullptr) return FALSE;
  PRINTABLEFORM result{};
  result.width = MulDiv(form->Size.cx, 1200, 25400);
  result.length = MulDiv(form->Size.cy, 1200, 25400);
  for (int v = 0; v < kPaperVariants; ++v) {
    const PAPERGEOMETRY* g = PaperGeometryAt(entry->geometry[v]);
    if (g == nullptr) return FALSE;
    const bool landscape = (v & 1) != 0;
    const LONG w = landscape ? result.length : result.width, l = landscape ? result.width : result.length;
    result.areas[v][0] = static_cast<SHORT>(g->printableWidth + w - g->paperWidth);
    result.areas[v][1] = static_cast<SHORT>(g->printableLength + l - g->paperLength);
    result.areas[v][2] = g->leftMargin;
    result.areas[v][3] = g->topMargin;
  }
  *out = result;
  return TRUE;
}

BOOL GetPrintableFormInfo(HANDLE printer, const DEVMODEW* devmode, WORD id, FORM_INFO_1W* out) {
  if (out == nullptr || !HasPclDevmodeSize(devmode)) return FALSE;
  const FormList list = ReadPrintableForms(printer, devmode);
  const FORM_INFO_1W* form = PrintableFormById(list, id);
  if (form == nullptr) return FALSE;
  const size_t chars = form->pName != nullptr ? std::char_traits<char16_t>::length(form->pName) : 0;
  LPWSTR name = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (chars + 1) * sizeof(WCHAR)));
  if (name == nullptr) return FALSE;
  if (chars != 0) memcpy(name, form->pName, chars * sizeof(WCHAR));
  name[chars] = 0;
  *out = *form;
  out->pName = name;
  return TRUE;
}

int EnumPrintableForms(HANDLE printer, const DEVMODEW* devmode, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names) {
  PAPERBLOCK idBlock, sizeBlock, nameBlock;
  bool started = PaperBlockStart(&idBlock, 1024, ids != nullptr);
  started = PaperBlockStart(&sizeBlock, 4096, sizes != nullptr) && started;
  started = PaperBlockStart(&nameBlock, 4096, names != nullptr) && started;
  ClearOuts(ids, sizes, names);
  if (!started || !HasPclDevmodeSize(devmode)) {
    PaperBlockDrop(&idBlock);
    PaperBlockDrop(&sizeBlock);
    PaperBlockDrop(&nameBlock);
    return 0;
  }
  const FormList list = ReadPrintableForms(printer, devmode);
  int found = 0;
  for (const FORM_INFO_1W* form : list.printable) {
    const WORD id = static_cast<WORD>(kPaperPrintableFirst + found);
    const DWORD size[2] = {static_cast<DWORD>(form->Size.cx / 100), static_cast<DWORD>(form->Size.cy / 100)};
    const std::string name = NarrowText(form->pName);
    const DWORD nameBytes = static_cast<DWORD>(name.size()) + 1;
    // Room for the entry and the end mark in every block before any is written.
    if (!PaperBlockReserve(&idBlock, 2 * sizeof id) || !PaperBlockReserve(&sizeBlock, 2 * sizeof size) ||
        !PaperBlockReserve(&nameBlock, nameBytes + 1))
      break;
    PaperBlockPut(&idBlock, &id, sizeof id);
    PaperBlockPut(&sizeBlock, size, sizeof size);
    PaperBlockPut(&nameBlock, name.c_str(), nameBytes);
    ++found;
  }
  PaperBlockFinish(&idBlock, sizeof(WORD), ids);
  PaperBlockFinish(&sizeBlock, 2 * sizeof(DWORD), sizes);
  PaperBlockFinish(&nameBlock, 1, names);
  return found;
}
