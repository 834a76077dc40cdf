// Printable forms of the forms database: the size test against the model's
// custom-size limits, the geometry of one form from the paper table's
// user-defined entry, and the enumeration into growable global blocks.
#include "pclui/model/paperforms.h"

#include <vector>

#include "pclui/model/modeldb.h"
#include "pclui/model/paperformat.h"
#include "pclui/model/pclutil.h"

namespace {

// The forms of the printer (EnumForms level 1) in a vector of bytes.
std::vector<BYTE> ReadForms(HANDLE printer, DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  // The first call has no buffer and is made only to learn the byte count in `needed`; a count of
  // 0 is taken as no forms.
  EnumFormsW(printer, 1, nullptr, 0, &needed, count);
  std::vector<BYTE> bytes(needed);
  // If the second call fails, for example because a form was added in between and the buffer is
  // now too small, the count goes back to 0 so that callers' loops do not run.
  if (needed == 0 || !EnumFormsW(printer, 1, bytes.data(), needed, &needed, count)) {
    *count = 0;
    bytes.clear();
  }
  // Each FORM_INFO_1W has a pName that points into this same buffer. Returning the local vector
  // moves or elides it, so those pointers hold for as long as the caller keeps the vector.
  return bytes;
}

// The model's limits for a PCLDEVMODE; all 0 when the table is missing.
void ModelLimits(const DEVMODEW* devmode, DWORD limits[4]) {
  // The devmode is not checked here; both callers run HasPclDevmodeSize first.
  GetCustomSizeLimits(gPclUiModule, DevmodeModelRecord(devmode).customLimits, limits);
}

// Appends `size` bytes to a movable block, growing it by `step`; false when
// it cannot grow.
bool Append(HGLOBAL* block, DWORD* used, const void* data, DWORD size, DWORD step) {
  if (*block == nullptr) return false;
  DWORD capacity = static_cast<DWORD>(GlobalSize(*block));
  if (*used + size > capacity) {
    // Asks for `step` bytes beyond the need, so that not every append reallocates: a full
    // 1024-byte id block grows to 1024 + 2 + 1024 = 2050. On failure the old handle stays valid
    // and still belongs to the caller, so `*block` changes only on success.
    HGLOBAL grown = GlobalReAlloc(*block, *used + size + step, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown == nullptr) return false;
    *block = grown;
  }
  BYTE* p = static_cast<BYTE*>(GlobalLock(*block));
  if (p == nullptr) return false;
  for (DWORD i = 0; i < size; ++i) p[*used + i] = static_cast<const BYTE*>(data)[i];
  GlobalUnlock(*block);
  *used += size;
  return true;
}

}  // namespace

// Converts the limits to the form's unit: a limit of 10200 becomes 10200 * 25400 / 1200 = 215900,
// so a form 210000 wide lies below it.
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
  DWORD limits[4], count = 0;
  ModelLimits(devmode, limits);
  const std::vector<BYTE> bytes = ReadForms(printer, &count);
  const FORM_INFO_1W* forms = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
  DWORD k = id - kPaperPrintableFirst;
  for (DWORD i = 0; i < count; ++i) {
    // The short circuit lets `k` count down on printable forms only. Id 898 gives k = 2, so two
    // printable forms are passed over and the third is used.
    if (!IsPrintableFormSize(forms[i].Flags, forms[i].Size, limits) || k-- != 0) continue;
    out->width = MulDiv(forms[i].Size.cx, 1200, 25400);
    out->length = MulDiv(forms[i].Size.cy, 1200, 25400);
    for (int v = 0; v < kPaperVariants; ++v) {
      const PAPERGEOMETRY* g = PaperGeometryAt(entry->geometry[v]);
      if (g == nullptr) return FALSE;
      const bool landscape = (v & 1) != 0;
      const LONG w = landscape ? out->length : out->width, l = landscape ? out->width : out->length;
      // Keeps the unprintable border of the user-defined entry and lets the rest follow the form.
      // With paper width 10200, printable width 9900 and a form 9921 wide, the result is 9621.
      out->areas[v][0] = static_cast<SHORT>(g->printableWidth + w - g->paperWidth);
      out->areas[v][1] = static_cast<SHORT>(g->printableLength + l - g->paperLength);
      out->areas[v][2] = g->leftMargin;
      out->areas[v][3] = g->topMargin;
    }
    return TRUE;
  }
  return FALSE;
}

int EnumPrintableForms(HANDLE printer, const DEVMODEW* devmode, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names) {
  HGLOBAL blocks[3] = {ids ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024) : nullptr,
                       sizes ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096) : nullptr,
                       names ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096) : nullptr};
  if ((ids && !blocks[0]) || (sizes && !blocks[1]) || (names && !blocks[2]) || !HasPclDevmodeSize(devmode)) {
    for (HGLOBAL b : blocks) if (b) GlobalFree(b);
    if (ids) *ids = nullptr;
    if (sizes) *sizes = nullptr;
    if (names) *names = nullptr;
    return 0;
  }
  DWORD limits[4], count = 0, used[3] = {};
  ModelLimits(devmode, limits);
  const std::vector<BYTE> bytes = ReadForms(printer, &count);
  const FORM_INFO_1W* forms = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
  int found = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!IsPrintableFormSize(forms[i].Flags, forms[i].Size, limits)) continue;
    // Numbers accepted forms by the same test and order as GetPrintableForm, so an id leads back
    // to its form only while the forms and limits stay unchanged.
    const WORD id = static_cast<WORD>(kPaperPrintableFirst + found);
    const DWORD size[2] = {static_cast<DWORD>(forms[i].Size.cx / 100), static_cast<DWORD>(forms[i].Size.cy / 100)};
    char name[MAX_PATH] = {};
    // The zeroed buffer with its last byte held back keeps the name terminated even when the
    // conversion runs out of room.
    WideCharToMultiByte(CP_ACP, 0, forms[i].pName, -1, name, sizeof name - 1, nullptr, nullptr);
    if (ids && !Append(&blocks[0], &used[0], &id, sizeof id, 1024)) break;
    if (sizes && !Append(&blocks[1], &used[1], size, sizeof size, 4096)) break;
    if (names && !Append(&blocks[2], &used[2], name, lstrlenA(name) + 1, 4096)) break;
    ++found;
  }
  const DWORD zeros[2] = {};
  // Each handle is read after Append, which may have replaced it.
  if (ids) { Append(&blocks[0], &used[0], zeros, 2, 1024); *ids = blocks[0]; }
  if (sizes) { Append(&blocks[1], &used[1], zeros, 8, 4096); *sizes = blocks[1]; }
  if (names) { Append(&blocks[2], &used[2], zeros, 1, 4096); *names = blocks[2]; }
  return found;
}
