// The parse-time index of the PPD object's lists: two open hash tables on
// the index's own heap, one of {list, keyword} -> item and position, one of
// list -> last item and count. Both double their slots as they fill.
#include "psui/core/ppd/ppdindex.h"

#include <cstdint>
#include <cstring>

#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppd/ppdread.h"

struct LISTNAME {
  LISTNAME* next;
  LISTITEM* const* list;
  LISTITEM* item;
  DWORD hash;
  DWORD position;
};

struct LISTTAIL {
  LISTTAIL* next;
  LISTITEM* const* list;
  LISTITEM* last;
  DWORD count;
};

namespace {

constexpr DWORD kFirstSlots = 64;

// FNV-1a over the keyword, mixed with the list's address. The keyword hash
// that the records carry (HashKeyword) keeps too few bits of a long
// keyword to spread thousands of names.
DWORD NameHash(LISTITEM* const* list, const char* keyword) {
  DWORD h = 2166136261u;
  for (const BYTE* p = reinterpret_cast<const BYTE*>(keyword); *p != 0; p++) h = (h ^ *p) * 16777619u;
  return h ^ static_cast<DWORD>(reinterpret_cast<uintptr_t>(list) * 2654435761u);
}

DWORD ListHash(LISTITEM* const* list) {
  return static_cast<DWORD>((reinterpret_cast<uintptr_t>(list) >> 2) * 2654435761u);
}

// Doubles a table's slots once it holds as many entries as slots (or makes
// its first slots); FALSE when memory ran out. T is LISTNAME or LISTTAIL,
// whose hash is given by `hashOf`.
template <typename T, typename H>
BOOL GrowSlots(HEAPOBJ* heap, T*** slots, DWORD* count, DWORD entries, H hashOf) {
  if (*slots != nullptr && entries < *count) return TRUE;
  DWORD grown = *slots == nullptr ? kFirstSlots : *count * 2;
  auto* fresh = static_cast<T**>(HEAPOBJ_Alloc(heap, grown * static_cast<DWORD>(sizeof(T*))));
  if (fresh == nullptr) return FALSE;
  for (DWORD i = 0; i < (*slots ? *count : 0); i++) {
    for (T* node = (*slots)[i]; node != nullptr;) {
      T* next = node->next;
      T** slot = &fresh[hashOf(node) & (grown - 1)];
      node->next = *slot;
      *slot = node;
      node = next;
    }
  }
  *slots = fresh;
  *count = grown;
  return TRUE;
}

LISTTAIL* FindTail(const LISTINDEX* index, LISTITEM* const* list) {
  if (index->tails == nullptr) return nullptr;
  for (LISTTAIL* t = index->tails[ListHash(list) & (index->tailSlots - 1)]; t != nullptr; t = t->next) {
    if (t->list == list) return t;
  }
  return nullptr;
}

// The list's tail record, made (empty) when the list has none yet.
LISTTAIL* TailOf(LISTINDEX* index, LISTITEM* const* list) {
  if (LISTTAIL* found = FindTail(index, list)) return found;
  if (index->heap == nullptr && (index->heap = HEAPOBJ_Create()) == nullptr) return nullptr;
  if (!GrowSlots(index->heap, &index->tails, &index->tailSlots, index->tailCount,
                 [](const LISTTAIL* t) { return ListHash(t->list); }))
    return nullptr;
  auto* tail = static_cast<LISTTAIL*>(HEAPOBJ_Alloc(index->heap, sizeof(LISTTAIL)));
  if (tail == nullptr) return nullptr;
  tail->list = list;
  LISTTAIL** slot = &index->tails[ListHash(list) & (index->tailSlots - 1)];
  tail->next = *slot;
  *slot = tail;
  index->tailCount++;
  return tail;
}

// Enters the item under its keyword unless the list has that keyword already.
BOOL EnterName(LISTINDEX* index, LISTITEM* const* list, LISTITEM* item, DWORD position) {
  if (LISTINDEX_Find(index, list, item->keyword, nullptr) != nullptr) return TRUE;
  if (!GrowSlots(index->heap, &index->names, &index->nameSlots, index->nameCount,
                 [](const LISTNAME* n) { return n->hash; }))
    return FALSE;
  auto* name = static_cast<LISTNAME*>(HEAPOBJ_Alloc(index->heap, sizeof(LISTNAME)));
  if (name == nullptr) return FALSE;
  *name = {nullptr, list, item, NameHash(list, item->keyword), position};
  LISTNAME** slot = &index->names[name->hash & (index->nameSlots - 1)];
  name->next = *slot;
  *slot = name;
  index->nameCount++;
  return TRUE;
}

// Enters a whole list as it stands: its tail, count and (when `named`) names.
BOOL ReadList(LISTINDEX* index, LISTITEM* const* list, bool named) {
  LISTTAIL* tail = TailOf(index, list);
  if (tail == nullptr) return FALSE;
  for (LISTITEM* item = *list; item != nullptr; item = item->link) {
    if (named && !EnterName(index, list, item, tail->count)) return FALSE;
    tail->last = item;
    tail->count++;
  }
  return TRUE;
}

}  // namespace

void LISTINDEX_Reset(LISTINDEX* index) {
  HEAPOBJ_Delete(index->heap);
  *index = LISTINDEX{};
}

BOOL LISTINDEX_Bind(LISTINDEX* index, const PPDOBJ* ppd) {
  if (index->ppd == ppd) return TRUE;
  LISTINDEX_Reset(index);
  index->ppd = ppd;
  auto items = [](auto* const* cell) { return reinterpret_cast<LISTITEM* const*>(cell); };
  bool ok = ReadList(index, items(&ppd->groups), true) && ReadList(index, items(&ppd->fontList), true) &&
            ReadList(index, items(&ppd->orderDepList), false) && ReadList(index, items(&ppd->constraintList), false);
  for (const UIGROUP* g = ppd->groups; ok && g != nullptr; g = reinterpret_cast<const UIGROUP*>(g->head.link))
    ok = ReadList(index, items(&g->options), true);
  if (!ok) LISTINDEX_Reset(index);
  return ok;
}

BOOL LISTINDEX_Add(LISTINDEX* index, LISTITEM** list, LISTITEM* item) {
  LISTTAIL* tail = TailOf(index, list);
  if (tail == nullptr || !EnterName(index, list, item, tail->count)) return FALSE;
  item->hash = HashKeyword(item->keyword);
  item->link = nullptr;
  if (tail->last != nullptr)
    tail->last->link = item;
  else
    *list = item;
  tail->last = item;
  tail->count++;
  return TRUE;
}

LISTITEM* LISTINDEX_Find(const LISTINDEX* index, LISTITEM* const* list, const char* keyword, DWORD* position) {
  if (index->names == nullptr) return nullptr;
  DWORD hash = NameHash(list, keyword);
  for (LISTNAME* n = index->names[hash & (index->nameSlots - 1)]; n != nullptr; n = n->next) {
    if (n->hash == hash && n->list == list && strcmp(n->item->keyword, keyword) == 0) {
      if (position != nullptr) *position = n->position;
      return n->item;
    }
  }
  return nullptr;
}

LISTITEM* LISTINDEX_FindItemIndex(const LISTINDEX* index, LISTITEM* const* list, const char* keyword, WORD* position) {
  DWORD at = 0;
  if (LISTITEM* item = LISTINDEX_Find(index, list, keyword, &at)) {
    *position = static_cast<WORD>(at);
    return item;
  }
  return LISTOBJ_FindItemIndex(nullptr, keyword, position);
}
