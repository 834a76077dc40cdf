// The download slot table as the bitmap soft fonts use it: allocation that
// grows the table by 10 slots, and the eviction list in use order.
#include "pclrender/text/bandtext_slots.h"

#include <cstring>

namespace {

// Manages one memory block that holds two counts and then the slots in a row. AllocDownloadSlot
// hands out the next slot and lets GrowSlotTable replace the block when no slot is free. Slots
// name each other by index, so ring and eviction links survive the move, but a DLFONTSLOT pointer
// taken before an allocation does not. A new slot joins the eviction list only through
// MoveSlotToLruTail.
constexpr WORD kSlotGrowth = 10;

WORD* TableHead(const PDEV* pdev) { return static_cast<WORD*>(pdev->pSlotTable); }

// The table with room for `used` + 10 slots, the used ones copied; FALSE
// without memory (the old table stays).
BOOL GrowSlotTable(PDEV* pdev, WORD used) {
  // With 10 slots used this asks for 4 + 20 * 16460 = 329,204 bytes; GPTR zeroes the part that is
  // not copied.
  const DWORD bytes = kSlotTableHead + (static_cast<DWORD>(used) + kSlotGrowth) * sizeof(DLFONTSLOT);
  BYTE* grown = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
  if (grown == nullptr) return FALSE;
  if (pdev->pSlotTable != nullptr) {
    std::memcpy(grown, pdev->pSlotTable, kSlotTableHead + static_cast<DWORD>(used) * sizeof(DLFONTSLOT));
    GlobalFree(pdev->pSlotTable);
  }
  pdev->pSlotTable = grown;
  WORD* head = TableHead(pdev);
  // Set rather than added to, since the table grows only when no free slot is left.
  head[0] = kSlotGrowth;
  head[1] = used;
  return TRUE;
}

}  // namespace

WORD UsedSlotCount(const PDEV* pdev) { return pdev->pSlotTable != nullptr ? TableHead(pdev)[1] : 0; }

DLFONTSLOT* SlotAt(PDEV* pdev, int index) {
  if (index < 0 || index >= UsedSlotCount(pdev)) return nullptr;
  BYTE* slots = static_cast<BYTE*>(pdev->pSlotTable) + kSlotTableHead;
  return reinterpret_cast<DLFONTSLOT*>(slots + static_cast<size_t>(index) * sizeof(DLFONTSLOT));
}

DLFONTSLOT* AllocDownloadSlot(PDEV* pdev, int* index) {
  const WORD used = UsedSlotCount(pdev);
  // Ids are 16-bit: the table ends where they would wrap.
  if (used >= 0xFFFF - kFirstSoftFontId - kSlotGrowth) return nullptr;
  if (pdev->pSlotTable == nullptr || TableHead(pdev)[0] == 0) {
    if (!GrowSlotTable(pdev, used)) return nullptr;
  }
  WORD* head = TableHead(pdev);
  --head[0];
  // The count must go up before SlotAt is called, which refuses an index not yet in use.
  ++head[1];
  DLFONTSLOT* slot = SlotAt(pdev, used);
  std::memset(slot, 0, sizeof *slot);
  ++pdev->wNextSoftFontId;
  slot->fontId = pdev->wNextSoftFontId;
  // Pointing at itself, the slot is a ring of one.
  slot->chainNext = used;
  slot->lruNext = slot->lruPrev = kNoSlot;
  *index = used;
  return slot;
}

void UnlinkSlot(PDEV* pdev, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr) return;
  DLFONTSLOT* prev = SlotAt(pdev, slot->lruPrev == kNoSlot ? -1 : slot->lruPrev);
  DLFONTSLOT* next = SlotAt(pdev, slot->lruNext == kNoSlot ? -1 : slot->lruNext);
  // A slot alone in the list has no neighbours either; only the head index tells it from one that
  // was never linked.
  const bool linked = prev != nullptr || next != nullptr || pdev->wLruHead == index;
  if (!linked) return;
  if (prev != nullptr)
    prev->lruNext = slot->lruNext;
  else
    pdev->wLruHead = slot->lruNext;
  if (next != nullptr)
    next->lruPrev = slot->lruPrev;
  else
    pdev->wLruTail = slot->lruPrev;
  slot->lruNext = slot->lruPrev = kNoSlot;
}

void MoveSlotToLruTail(PDEV* pdev, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr || pdev->wLruTail == index) return;
  UnlinkSlot(pdev, index);
  DLFONTSLOT* tail = SlotAt(pdev, pdev->wLruTail == kNoSlot ? -1 : pdev->wLruTail);
  // In an empty list the slot gets no predecessor and becomes head as well as tail.
  slot->lruPrev = tail != nullptr ? pdev->wLruTail : kNoSlot;
  if (tail != nullptr)
    tail->lruNext = static_cast<WORD>(index);
  else
    pdev->wLruHead = static_cast<WORD>(index);
  pdev->wLruTail = static_cast<WORD>(index);
}

// Moving or unlinking a slot clears its lruNext, so a walk that does so must fetch the next index
// first.
int NextLruSlot(PDEV* pdev, int index) {
  if (index < 0) return pdev->wLruHead == kNoSlot ? -1 : pdev->wLruHead;
  const DLFONTSLOT* slot = SlotAt(pdev, index);
  return slot == nullptr || slot->lruNext == kNoSlot ? -1 : slot->lruNext;
}
