// The estimate of the printer's memory for downloaded fonts: the check before
// a download, the charge after it, and the deletion of fonts the current page
// does not use when the estimate runs short (ESC*c<id>D ESC*c2F in PCL 5,
// RemoveFont in PCL XL).
#include <cstring>

#include "pclrender/device/pclxlout.h"
#include "pclrender/text/textout_impl.h"

namespace {

// Removes slot `index`'s font from the printer and credits its charge.
void DeleteSlotFont(PDEV* pdev, PCLOUT* out, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (pdev->bPdl == kPdlPclXl) {
    char name[8];
    const int n = FormatUInt16(slot->fontId, name);
    XlUByteArrayAttr(out, XLATTR_FontName, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(n));
    XlOperator(out, XLOP_RemoveFont);
  } else {
    PclCmd(out, '*', 'c', slot->fontId, 'D');
    PclCmd(out, '*', 'c', 2, 'F');
    pdev->wLastFontIdD = slot->fontId;
  }
  if (pdev->memoryTracking != 0) pdev->lMemLeft += static_cast<LONG>(slot->chargedBytes);
  if (pdev->lMemLeft > pdev->lMemBudget) pdev->lMemLeft = pdev->lMemBudget;
  slot->chargedBytes = 0;
  slot->lastUsePage = 0;
  slot->inUse = 0;
  slot->flags = static_cast<BYTE>(slot->flags & ~kSlotHeaderSent);
  std::memset(slot->glyphBits, 0, sizeof slot->glyphBits);
  std::memset(slot->codeBits, 0, sizeof slot->codeBits);
  ReleaseSlotTables(pdev, index);
  UnlinkSlot(pdev, index);
}

bool Covers(const PDEV* pdev, DWORD bytes) {
  return pdev->lMemLeft >= 0 && static_cast<DWORD>(pdev->lMemLeft) >= bytes;
}

// Deletes fonts from the head of the eviction list until `bytes` are left;
// the number of fonts deleted.
int DeleteUnusedFonts(PDEV* pdev, PCLOUT* out, DWORD bytes) {
  int deleted = 0;
  for (int index = NextLruSlot(pdev, -1); index >= 0;) {
    const int next = NextLruSlot(pdev, index);
    const DLFONTSLOT* slot = SlotAt(pdev, index);
    if (slot->lastUsePage != 0 && slot->lastUsePage != pdev->wPageCount && slot->inUse == 0) {
      DeleteSlotFont(pdev, out, index);
      ++deleted;
    }
    if (Covers(pdev, bytes)) break;
    index = next;
  }
  return deleted;
}

}  // namespace

BOOL FreePrinterFontMemory(PDEV* pdev, PCLOUT* out, PVOID, DWORD bytes) {
  DeleteUnusedFonts(pdev, out, bytes);
  return Covers(pdev, bytes) ? TRUE : FALSE;
}

BOOL ReserveFontMemory(PDEV* pdev, PCLOUT* out, int keep, DWORD bytes, BOOL* deleted) {
  *deleted = FALSE;
  const DWORD need = bytes > 0xFFFFFFFF - kFontMemoryReserve ? 0xFFFFFFFF : bytes + kFontMemoryReserve;
  if (Covers(pdev, need)) return TRUE;
  if (pdev->pFontList == nullptr) return FALSE;
  // The slot being filled is held on the current page so that it is not deleted.
  DLFONTSLOT* slot = SlotAt(pdev, keep);
  const WORD page = slot != nullptr ? slot->lastUsePage : 0;
  if (slot != nullptr) slot->lastUsePage = pdev->wPageCount;
  *deleted = DeleteUnusedFonts(pdev, out, need) > 0 ? TRUE : FALSE;
  if (slot != nullptr) slot->lastUsePage = page;
  return Covers(pdev, need) ? TRUE : FALSE;
}

void ChargeFontMemory(PDEV* pdev, DLFONTSLOT* slot, DWORD bytes) {
  slot->chargedBytes += bytes;
  if (pdev->memoryTracking == 0) return;
  // The estimate never wraps below zero.
  pdev->lMemLeft = pdev->lMemLeft >= 0 && static_cast<DWORD>(pdev->lMemLeft) > bytes
                       ? pdev->lMemLeft - static_cast<LONG>(bytes)
                       : 0;
}
