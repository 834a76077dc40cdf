// The parse-time index of the PPD object's lists: each list's last item and
// count, and its items by keyword, so that appending and finding by name
// cost the same for the ten-thousandth item as for the first.
#pragma once

#include "psui/core/ppd/ppdtypes.h"

struct LISTNAME;
struct LISTTAIL;

// Lives in its owner (the tokeniser during a parse, the packer while it
// resolves names) on a heap of its own, so the object's records stay as
// they are. It is bound to one PPD object: bound to another, it forgets
// everything and reads that object's lists afresh.
struct LISTINDEX {
  HEAPOBJ* heap;
  const PPDOBJ* ppd;
  LISTNAME** names;
  DWORD nameSlots;
  DWORD nameCount;
  LISTTAIL** tails;
  DWORD tailSlots;
  DWORD tailCount;
};

// Frees the index's heap and empties it.
void LISTINDEX_Reset(LISTINDEX* index);
// Binds the index to `ppd`: the groups, each group's options, the fonts,
// the order dependencies and the constraints as the object holds them now.
// FALSE when memory ran out (the index is then empty).
[[nodiscard]] BOOL LISTINDEX_Bind(LISTINDEX* index, const PPDOBJ* ppd);
// LISTOBJ_Add through the index: the item's hash is stored, the item put
// after the list's last one and entered under its keyword (the first item
// of a keyword stays the one found). FALSE when memory ran out; the item is
// then not in the list.
[[nodiscard]] BOOL LISTINDEX_Add(LISTINDEX* index, LISTITEM** list, LISTITEM* item);
// The first item of the list with exactly that keyword, as LISTOBJ_Find
// gives it, and its position when `position` is not null; null when none.
LISTITEM* LISTINDEX_Find(const LISTINDEX* index, LISTITEM* const* list, const char* keyword, DWORD* position);
// LISTOBJ_FindItemIndex through the index, tray placeholders included.
LISTITEM* LISTINDEX_FindItemIndex(const LISTINDEX* index, LISTITEM* const* list, const char* keyword, WORD* position);
