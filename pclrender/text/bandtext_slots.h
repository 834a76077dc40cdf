// The download slot table of the PDEV as the bitmap soft fonts of band text
// use it: the DLFONTSLOT record (16,460 bytes), the table's 4-byte head of
// free and used slot counts, slot allocation (the table grows by 10 slots)
// and the eviction list in use order.
#pragma once

#include <cstddef>

#include "pclrender/ddi/pdev/pdev.h"

// One soft font downloaded to the printer; its printer id is 16385 + its index.
typedef struct _DLFONTSLOT {
  DWORD chargedBytes;        // 0 printer memory charged for what the slot downloaded
  WORD lastUsePage;          // 4 page counter when last made current; 0 nothing in the printer
  WORD unusedBeforeInUse;    // 6
  DWORD inUse;               // 8 1 from the moment the font is made current
  WORD fontId;               // 12
  BYTE glyphBits[8192];      // 14 one bit a 16-bit key
  BYTE flags;                // 8206 bit 0: the font header is in the printer
  BYTE unusedBeforeTables;   // 8207
  PVOID tables;              // 8208 font table buffer (outline downloads only)
  WORD lruNext;              // 8212 the eviction list, 0xFFFF none
  WORD lruPrev;              // 8214
  WORD codeBits[16];         // 8216 codes 0 .. 255 downloaded: bit code % 16 of word code / 16
  WORD chainNext;            // 8248 next slot of the same font (a ring)
  WORD subFont;              // 8250 224-glyph block carried: 1 + glyph / 224; 0 unclaimed
  ULONG uniq;                // 8252 FONTOBJ iUniq
  ULONG ttUniq;              // 8256 FONTOBJ iTTUniq
  ULONG kind;                // 8260 simulation bits; bit 0 a bitmap download slot
  BYTE componentBits[8192];  // 8264
  BYTE doubleByte;           // 16456
  BYTE unusedTail[3];        // 16457
} DLFONTSLOT;
static_assert(sizeof(DLFONTSLOT) == 16460);
static_assert(offsetof(DLFONTSLOT, fontId) == 12 && offsetof(DLFONTSLOT, flags) == 8206 &&
              offsetof(DLFONTSLOT, lruNext) == 8212 && offsetof(DLFONTSLOT, codeBits) == 8216 &&
              offsetof(DLFONTSLOT, chainNext) == 8248 && offsetof(DLFONTSLOT, uniq) == 8252 &&
              offsetof(DLFONTSLOT, kind) == 8260 && offsetof(DLFONTSLOT, doubleByte) == 16456);
// The table's head: free slots, slots in use; the slots follow.
inline constexpr DWORD kSlotTableHead = 4;
static_assert(kSlotTableHead + kPdevSlotTableFree * sizeof(DLFONTSLOT) == kPdevSlotTable);
inline constexpr WORD kNoSlot = 0xFFFF;
inline constexpr BYTE kSlotHeaderSent = 0x01;
inline constexpr ULONG kSlotKindBitmap = 0x0001;

// Slots in use of the PDEV's table (0 without a table).
WORD UsedSlotCount(const PDEV* pdev);
// Slot `index` of the table, or NULL when the index is not in use.
DLFONTSLOT* SlotAt(PDEV* pdev, int index);
// A zeroed slot at the end of the used slots (the table grows by 10 when none
// is free), its index in *index; NULL when memory runs out. Its id is the
// PDEV's next soft-font id plus 1, which advances.
DLFONTSLOT* AllocDownloadSlot(PDEV* pdev, int* index);
// The eviction list: the slot moved to the tail (most recently selected),
// unlinked, and the walk from the head (NextLruSlot of -1).
void MoveSlotToLruTail(PDEV* pdev, int index);
void UnlinkSlot(PDEV* pdev, int index);
int NextLruSlot(PDEV* pdev, int index);
