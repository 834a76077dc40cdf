// Global, Local and Heap memory over malloc: one exact-size malloc block per
// allocation, found through side tables whose addresses are kept scrambled so
// that LeakSanitizer still counts a block as leaked once its owner drops it.
#include "win/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"

// There is no TvrResetMemory: a platform reset must not free blocks that the
// code under test or static driver state still holds, and the live counts
// must stay true so that tests can compare them before and after.

namespace {

// Larger requests are refused rather than handed to malloc, so that a driver
// asking for an absurd size sees NULL instead of the sanitizer aborting.
constexpr SIZE_T kMaxBlock = SIZE_T{256} << 20;
// The largest block of a heap with a maximum size, as Windows documents it.
constexpr SIZE_T kMaxFixedHeapBlock = 0x7FFF8;

// Scrambles an address so that LeakSanitizer's scan of our tables does not
// find it; Reveal undoes it.
uintptr_t Hide(const void* p) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return ((v << 16) | (v >> 16)) ^ 0xA5A5A5A5u;
}

template <typename T = void>
T* Reveal(uintptr_t h) {
  uintptr_t v = h ^ 0xA5A5A5A5u;
  return reinterpret_cast<T*>((v << 16) | (v >> 16));
}

// A movable block's handle points at its cell; the cell's first word is the
// block's current address (NULL when discarded), as on Windows.
struct Cell {
  void* data;
};

struct Block {
  uintptr_t data = 0;   // hidden address of the memory, 0 when discarded
  bool movable = false;
  bool discardable = false;
  SIZE_T size = 0;      // bytes the caller asked for
  SIZE_T capacity = 0;  // bytes of the malloc block (>= size after a shrink in place)
  int locks = 0;
};

struct HeapBlock {
  SIZE_T size = 0;
  SIZE_T capacity = 0;
};

struct Heap {
  SIZE_T maximum = 0;  // 0: growable
  SIZE_T used = 0;     // capacity of all live blocks
  std::unordered_map<uintptr_t, HeapBlock> blocks;  // by hidden address
};

struct Memory {
  std::mutex lock;
  std::unordered_map<uintptr_t, Block> blocks;       // by hidden handle
  std::unordered_map<uintptr_t, uintptr_t> movable;  // hidden address -> hidden handle
  std::unordered_set<uintptr_t> heaps;               // hidden handles
  Heap* processHeap = nullptr;
};

// Never destroyed, so that static destructors of the code above may still
// free their blocks at exit.
Memory& Mem() {
  static Memory* memory = new Memory;
  return *memory;
}

// The flags of both families in one form.
struct Flags {
  bool movable;
  bool zero;
  bool modify;
  bool discardable;
};

struct Family {
  const char* allocName;
  const char* reallocName;
  UINT validFlags;
  UINT discardableBits;
};

constexpr Family kGlobal{"GlobalAlloc", "GlobalReAlloc", GMEM_VALID_FLAGS | GMEM_MODIFY, GMEM_DISCARDABLE};
constexpr Family kLocal{"LocalAlloc", "LocalReAlloc", LMEM_VALID_FLAGS | LMEM_MODIFY, LMEM_DISCARDABLE};

Flags Decode(UINT flags, const Family& family) {
  return Flags{(flags & GMEM_MOVEABLE) != 0, (flags & GMEM_ZEROINIT) != 0, (flags & GMEM_MODIFY) != 0,
               (flags & family.discardableBits) != 0};
}

// A malloc block of exactly `bytes` (at least one byte is really taken for 0).
void* RawAlloc(SIZE_T bytes, bool zero) {
  void* p = zero ? std::calloc(1, bytes) : std::malloc(bytes);
  if (p == nullptr && bytes == 0) p = std::malloc(1);
  return p;
}

// A new exact-size block holding the first min(old, bytes) bytes of `old`,
// zeroing the rest when asked; the old block is left to the caller.
void* RawMove(void* old, SIZE_T oldSize, SIZE_T bytes, bool zero) {
  void* p = RawAlloc(bytes, false);
  if (p == nullptr) return nullptr;
  SIZE_T keep = oldSize < bytes ? oldSize : bytes;
  if (keep > 0) std::memcpy(p, old, keep);
  if (zero && bytes > keep) std::memset(static_cast<BYTE*>(p) + keep, 0, bytes - keep);
  return p;
}

// The live block of a handle; sets ERROR_INVALID_HANDLE when there is none.
Block* FindBlock(Memory& m, HANDLE h) {
  if (h != nullptr) {
    auto it = m.blocks.find(Hide(h));
    if (it != m.blocks.end()) return &it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HANDLE AllocBlock(const Family& family, UINT rawFlags, SIZE_T bytes) {
  if (tvr::InjectedFailure(family.allocName)) return nullptr;
  if ((rawFlags & ~family.validFlags) != 0 || (rawFlags & GMEM_MODIFY) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Flags flags = Decode(rawFlags, family);
  // A movable block of 0 bytes starts out discarded, with no memory.
  void* data = nullptr;
  if (!flags.movable || bytes > 0) {
    data = RawAlloc(bytes, flags.zero);
    if (data == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  Block block;
  block.data = data != nullptr ? Hide(data) : 0;
  block.movable = flags.movable;
  block.discardable = flags.movable && flags.discardable;
  block.size = bytes;
  block.capacity = bytes;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  if (!flags.movable) {
    m.blocks[Hide(data)] = block;
    return data;
  }
  Cell* cell = static_cast<Cell*>(std::malloc(sizeof(Cell)));
  if (cell == nullptr) {
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  cell->data = data;
  m.blocks[Hide(cell)] = block;
  if (data != nullptr) m.movable[Hide(data)] = Hide(cell);
  return cell;
}

// GMEM_MODIFY: changes the discardable flag of a movable block, or makes a
// fixed block movable under a new handle.
HANDLE ModifyBlock(Memory& m, HANDLE h, Block* block, Flags flags) {
  if (block->movable) {
    block->discardable = flags.discardable;
    return h;
  }
  if (!flags.movable) return h;
  Cell* cell = static_cast<Cell*>(std::malloc(sizeof(Cell)));
  if (cell == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  cell->data = Reveal(block->data);
  Block moved = *block;
  moved.movable = true;
  moved.discardable = flags.discardable;
  m.blocks.erase(Hide(h));
  m.blocks[Hide(cell)] = moved;
  m.movable[moved.data] = Hide(cell);
  return cell;
}

// Gives the block `bytes` bytes in place (when its malloc block is large
// enough) or at a new address; answers FALSE when it cannot.
bool ResizeData(Block* block, SIZE_T bytes, bool mayMove, bool zero) {
  void* old = block->data != 0 ? Reveal(block->data) : nullptr;
  bool inPlace = old != nullptr && bytes <= block->capacity && (!mayMove || bytes == block->size);
  if (inPlace) {
    if (zero && bytes > block->size) std::memset(static_cast<BYTE*>(old) + block->size, 0, bytes - block->size);
    block->size = bytes;
    return true;
  }
  if (!mayMove && old != nullptr) return false;
  void* p = old != nullptr ? RawMove(old, block->size, bytes, zero) : RawAlloc(bytes, zero);
  if (p == nullptr) return false;
  std::free(old);
  block->data = Hide(p);
  block->size = bytes;
  block->capacity = bytes;
  return true;
}

HANDLE ReAllocBlock(const Family& family, HANDLE h, SIZE_T bytes, UINT rawFlags) {
  if (tvr::InjectedFailure(family.reallocName)) return nullptr;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  if (block == nullptr) return nullptr;
  if ((rawFlags & ~family.validFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Flags flags = Decode(rawFlags, family);
  if (flags.modify) return ModifyBlock(m, h, block, flags);
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!block->movable) {
    // A fixed block's handle is its address: it moves only when allowed.
    void* old = Reveal(block->data);
    if (!ResizeData(block, bytes, flags.movable, flags.zero)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    void* now = Reveal(block->data);
    if (now != old) {
      Block moved = *block;
      m.blocks.erase(Hide(old));
      m.blocks[Hide(now)] = moved;
    }
    return now;
  }
  Cell* cell = static_cast<Cell*>(h);
  if (bytes == 0 && flags.movable) {
    if (block->locks > 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (block->data != 0) m.movable.erase(block->data);
    std::free(cell->data);
    cell->data = nullptr;
    *block = Block{0, true, block->discardable, 0, 0, 0};
    return h;
  }
  uintptr_t oldKey = block->data;
  bool mayMove = block->locks == 0 || flags.movable;
  if (!ResizeData(block, bytes, mayMove, flags.zero)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (block->data != oldKey) {
    if (oldKey != 0) m.movable.erase(oldKey);
    m.movable[block->data] = Hide(cell);
    cell->data = Reveal(block->data);
  }
  return h;
}

LPVOID LockBlock(const char* api, HANDLE h) {
  if (tvr::InjectedFailure(api)) return nullptr;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  if (block == nullptr) return nullptr;
  if (!block->movable) return h;
  if (block->data == 0) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  if (block->locks < GMEM_LOCKCOUNT) ++block->locks;
  return Reveal(block->data);
}

BOOL UnlockBlock(const char* api, HANDLE h) {
  if (tvr::InjectedFailure(api)) return FALSE;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  if (block == nullptr) return FALSE;
  if (!block->movable) return TRUE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HANDLE FreeBlock(const char* api, HANDLE h) {
  if (h == nullptr) return nullptr;
  if (tvr::InjectedFailure(api)) return h;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  if (block == nullptr) return h;
  if (block->data != 0) {
    m.movable.erase(block->data);
    std::free(Reveal(block->data));
  }
  if (block->movable) std::free(h);
  m.blocks.erase(Hide(h));
  return nullptr;
}

SIZE_T SizeOfBlock(const char* api, HANDLE h) {
  if (tvr::InjectedFailure(api)) return 0;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  return block == nullptr ? 0 : block->size;
}

UINT FlagsOfBlock(const char* api, HANDLE h, UINT discardableBits, UINT invalid) {
  if (tvr::InjectedFailure(api)) return invalid;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Block* block = FindBlock(m, h);
  if (block == nullptr) return invalid;
  UINT flags = static_cast<UINT>(block->locks);
  if (block->discardable) flags |= discardableBits;
  if (block->movable && block->data == 0) flags |= GMEM_DISCARDED;
  return flags;
}

HANDLE HandleOfAddress(const char* api, LPCVOID address) {
  if (tvr::InjectedFailure(api)) return nullptr;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  if (address != nullptr) {
    auto moved = m.movable.find(Hide(address));
    if (moved != m.movable.end()) return Reveal(moved->second);
    auto fixed = m.blocks.find(Hide(address));
    if (fixed != m.blocks.end() && !fixed->second.movable) return const_cast<LPVOID>(address);
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// The heap of a handle (the lock held); sets ERROR_INVALID_HANDLE when unknown.
Heap* FindHeap(Memory& m, HANDLE heap) {
  if (heap != nullptr) {
    if (m.heaps.count(Hide(heap)) != 0) return static_cast<Heap*>(heap);
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Whether `bytes` more may be taken from the heap; sets the error when not.
bool HeapHasRoom(const Heap& heap, SIZE_T bytes) {
  bool ok = bytes <= kMaxBlock;
  if (ok && heap.maximum != 0) ok = bytes <= kMaxFixedHeapBlock && bytes <= heap.maximum - heap.used;
  if (!ok) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return ok;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return AllocBlock(kGlobal, flags, bytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  return ReAllocBlock(kGlobal, mem, bytes, flags);
}
LPVOID WINAPI GlobalLock(HGLOBAL mem) { return LockBlock("GlobalLock", mem); }
BOOL WINAPI GlobalUnlock(HGLOBAL mem) { return UnlockBlock("GlobalUnlock", mem); }
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) { return FreeBlock("GlobalFree", mem); }
SIZE_T WINAPI GlobalSize(HGLOBAL mem) { return SizeOfBlock("GlobalSize", mem); }
UINT WINAPI GlobalFlags(HGLOBAL mem) {
  return FlagsOfBlock("GlobalFlags", mem, GMEM_DISCARDABLE, GMEM_INVALID_HANDLE);
}
HGLOBAL WINAPI GlobalHandle(LPCVOID address) { return HandleOfAddress("GlobalHandle", address); }

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return AllocBlock(kLocal, flags, bytes); }
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return ReAllocBlock(kLocal, mem, bytes, flags); }
LPVOID WINAPI LocalLock(HLOCAL mem) { return LockBlock("LocalLock", mem); }
BOOL WINAPI LocalUnlock(HLOCAL mem) { return UnlockBlock("LocalUnlock", mem); }
HLOCAL WINAPI LocalFree(HLOCAL mem) { return FreeBlock("LocalFree", mem); }
SIZE_T WINAPI LocalSize(HLOCAL mem) { return SizeOfBlock("LocalSize", mem); }
UINT WINAPI LocalFlags(HLOCAL mem) { return FlagsOfBlock("LocalFlags", mem, LMEM_DISCARDABLE, LMEM_INVALID_HANDLE); }
HLOCAL WINAPI LocalHandle(LPCVOID address) { return HandleOfAddress("LocalHandle", address); }

HANDLE WINAPI HeapCreate(DWORD options, SIZE_T initial, SIZE_T maximum) {
  (void)options;
  if (tvr::InjectedFailure("HeapCreate")) return nullptr;
  if (maximum != 0 && initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Heap* heap = new Heap;
  if (maximum != 0) heap->maximum = maximum > kMaxBlock ? kMaxBlock : (maximum + 0xFFF) & ~SIZE_T{0xFFF};
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  m.heaps.insert(Hide(heap));
  return heap;
}

BOOL WINAPI HeapDestroy(HANDLE heap) {
  if (tvr::InjectedFailure("HeapDestroy")) return FALSE;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Heap* h = FindHeap(m, heap);
  if (h == nullptr) return FALSE;
  if (h == m.processHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (auto& entry : h->blocks) std::free(Reveal(entry.first));
  m.heaps.erase(Hide(heap));
  delete h;
  return TRUE;
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (tvr::InjectedFailure("HeapAlloc")) return nullptr;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Heap* h = FindHeap(m, heap);
  if (h == nullptr || !HeapHasRoom(*h, bytes)) return nullptr;
  void* p = RawAlloc(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
  if (p == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h->blocks[Hide(p)] = HeapBlock{bytes, bytes};
  h->used += bytes;
  return p;
}

LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
  if (tvr::InjectedFailure("HeapReAlloc")) return nullptr;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Heap* h = FindHeap(m, heap);
  if (h == nullptr) return nullptr;
  auto it = block != nullptr ? h->blocks.find(Hide(block)) : h->blocks.end();
  if (it == h->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HeapBlock& b = it->second;
  bool zero = (flags & HEAP_ZERO_MEMORY) != 0;
  if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0 || bytes == b.size) {
    if (bytes > b.capacity) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (zero && bytes > b.size) std::memset(static_cast<BYTE*>(block) + b.size, 0, bytes - b.size);
    b.size = bytes;
    return block;
  }
  HeapBlock old = b;
  h->used -= old.capacity;
  if (!HeapHasRoom(*h, bytes)) {
    h->used += old.capacity;
    return nullptr;
  }
  void* p = RawMove(block, old.size, bytes, zero);
  if (p == nullptr) {
    h->used += old.capacity;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::free(block);
  h->blocks.erase(it);
  h->blocks[Hide(p)] = HeapBlock{bytes, bytes};
  h->used += bytes;
  return p;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  (void)flags;
  if (tvr::InjectedFailure("HeapFree")) return FALSE;
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Heap* h = FindHeap(m, heap);
  if (h == nullptr) return FALSE;
  if (block == nullptr) return TRUE;
  auto it = h->blocks.find(Hide(block));
  if (it == h->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  h->used -= it->second.capacity;
  h->blocks.erase(it);
  std::free(block);
  return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, LPCVOID block) {
  (void)flags;
  if (tvr::InjectedFailure("HeapSize")) return static_cast<SIZE_T>(-1);
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  Heap* h = FindHeap(m, heap);
  if (h == nullptr) return static_cast<SIZE_T>(-1);
  auto it = block != nullptr ? h->blocks.find(Hide(block)) : h->blocks.end();
  if (it == h->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return it->second.size;
}

HANDLE WINAPI GetProcessHeap() {
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  if (m.processHeap == nullptr) {
    m.processHeap = new Heap;
    m.heaps.insert(Hide(m.processHeap));
  }
  return m.processHeap;
}

int PlatLiveGlobalBlocks() {
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  return static_cast<int>(m.blocks.size());
}

int PlatLiveHeapBlocks(HANDLE heap) {
  Memory& m = Mem();
  std::lock_guard guard(m.lock);
  if (heap == nullptr || m.heaps.count(Hide(heap)) == 0) return -1;
  return static_cast<int>(static_cast<Heap*>(heap)->blocks.size());
}

}  // extern "C"
