// Global and Local memory: allocation flags, the handle/pointer protocol of
// movable blocks, lock counts, reallocation, discarding, injected failures and
// the alignment of every kind of block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tvrtest.h"
#include "win/memory.h"

namespace {

class MemoryTest : public PlatTest {};

// Whether `n` bytes at `p` are all `value`.
bool AllBytes(const void* p, size_t n, BYTE value) {
  // An empty range counts as a match, because the loop finds nothing that differs.
  const BYTE* b = static_cast<const BYTE*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != value) return false;
  }
  return true;
}

// One allocation and what it should give. local chooses the Local or the Global functions; movable
// and zeroed are expected results, not inputs.
struct AllocRow {
  const char* name;
  bool local;
  UINT flags;
  bool movable;
  bool zeroed;
};

// A false in the last column means that the contents are not checked, not that they must differ
// from zero.
const AllocRow kAllocRows[] = {
    {"GMEM_FIXED", false, GMEM_FIXED, false, false},
    {"GPTR", false, GPTR, false, true},
    {"GMEM_MOVEABLE", false, GMEM_MOVEABLE, true, false},
    {"GHND", false, GHND, true, true},
    {"LMEM_FIXED", true, LMEM_FIXED, false, false},
    {"LPTR", true, LPTR, false, true},
    {"LHND", true, LHND, true, true},
};

TEST_F(MemoryTest, AllocFlagsGiveTheHandleProtocol) {
  for (const AllocRow& row : kAllocRows) {
    // Compared as a difference, so blocks that are already live do not matter. Local blocks are
    // counted here as well.
    int before = PlatLiveGlobalBlocks();
    HANDLE h = row.local ? LocalAlloc(row.flags, 100) : GlobalAlloc(row.flags, 100);
    ASSERT_NE(h, nullptr) << row.name;
    EXPECT_EQ(PlatLiveGlobalBlocks(), before + 1) << row.name;
    EXPECT_EQ(row.local ? LocalSize(h) : GlobalSize(h), 100u) << row.name;
    void* p = row.local ? LocalLock(h) : GlobalLock(h);
    ASSERT_NE(p, nullptr) << row.name;
    // For a fixed block the handle is the address itself. For a movable one the two differ, and
    // the handle lookup on the next line has to lead back from the address.
    EXPECT_EQ(p != h, row.movable) << row.name;
    EXPECT_EQ(row.local ? LocalHandle(p) : GlobalHandle(p), h) << row.name;
    if (row.zeroed) {
      EXPECT_TRUE(AllBytes(p, 100, 0)) << row.name;
    }
    std::memset(p, 0xAB, 100);  // the whole block is writable
    if (row.movable) {
      EXPECT_EQ(*static_cast<void**>(h), p) << row.name;  // the cell holds the address
    }
    if (row.local) {
      // The result is not checked because it differs by kind: a fixed block answers TRUE, while
      // the last unlock of a movable one answers FALSE.
      LocalUnlock(h);
    } else {
      GlobalUnlock(h);
    }
    // The free functions return null on success and the handle itself on failure.
    EXPECT_EQ(row.local ? LocalFree(h) : GlobalFree(h), nullptr) << row.name;
    EXPECT_EQ(PlatLiveGlobalBlocks(), before) << row.name;
  }
}

TEST_F(MemoryTest, MovableLockCounts) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  void* first = GlobalLock(h);
  void* second = GlobalLock(h);
  EXPECT_EQ(first, second);
  // The count sits in the bits under GMEM_LOCKCOUNT, so the other flags are masked off before
  // comparing.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  // The last unlock takes the count from 1 to 0 and returns FALSE, which is no failure. The
  // made-up code shows that the call itself sets NO_ERROR, the sign that tells the two apart.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // The count is already 0 and does not go below it. This FALSE is a real error and carries
  // ERROR_NOT_LOCKED.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, FixedBlocksHaveNoLockCount) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalFlags(h), 0u);
  // Nothing is counted for a fixed block, so unlocking it answers TRUE however often it was
  // locked.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, LockedBlocksAreFreedToo) {
  int before = PlatLiveGlobalBlocks();
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_NE(GlobalLock(h), nullptr);
  // A lock count of 1 does not hold the block back: the free succeeds and the live count returns
  // to its start.
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

TEST_F(MemoryTest, BadHandlesAreRefused) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  // Kept after the unlock as a value that looks plausible but is no handle. It is used again at
  // the end, when its block is gone.
  void* p = GlobalLock(h);
  GlobalUnlock(h);
  // The address of a movable block is not its handle.
  SetLastError(0);
  EXPECT_EQ(GlobalFree(p), p);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ASSERT_EQ(GlobalFree(h), nullptr);
  SetLastError(0);
  // The handle's value is used after the free on purpose. Each function must recognise it as dead
  // and answer in its own way: the handle, 0, GMEM_INVALID_HANDLE or null.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalHandle(p), nullptr);
  // Freeing null returns null, the same answer as a successful free.
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(MemoryTest, UnknownFlagsAndHugeSizesFail) {
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(0x8000, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0x7FFFFFFF), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // In 32 bits, adding 16 to this size wraps to 0. The request has to fail and not turn into a
  // tiny block.
  EXPECT_EQ(LocalAlloc(LHND, 0xFFFFFFF0u), nullptr);
}

// One reallocation of a 16 byte block. lockFirst keeps the block locked during the call; succeeds
// and zeroTail are the expected results.
struct ReAllocRow {
  const char* name;
  UINT allocFlags;
  bool lockFirst;
  SIZE_T newSize;
  UINT reallocFlags;
  bool succeeds;
  bool zeroTail;
};

// The new sizes lie on either side of the initial 16 bytes: 4000 must grow the block and 8 must
// shrink it. Growth fails where the block may not move, and shrinking works in place even under a
// lock.
const ReAllocRow kReAllocRows[] = {
    {"movable grows", GMEM_MOVEABLE, false, 4000, 0, true, false},
    {"movable grows zeroed", GMEM_MOVEABLE, false, 4000, GMEM_ZEROINIT, true, true},
    {"movable shrinks", GMEM_MOVEABLE, false, 8, 0, true, false},
    {"locked movable cannot move", GMEM_MOVEABLE, true, 4000, 0, false, false},
    {"locked movable may move when allowed", GMEM_MOVEABLE, true, 4000, GMEM_MOVEABLE, true, false},
    {"locked movable shrinks in place", GMEM_MOVEABLE, true, 8, 0, true, false},
    {"fixed grows when allowed to move", GMEM_FIXED, false, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT, true, true},
    {"fixed cannot grow in place", GMEM_FIXED, false, 4000, 0, false, false},
    {"fixed shrinks in place", GMEM_FIXED, false, 8, 0, true, false},
};

TEST_F(MemoryTest, ReAllocKeepsContents) {
  for (const ReAllocRow& row : kReAllocRows) {
    HGLOBAL h = GlobalAlloc(row.allocFlags, 16);
    ASSERT_NE(h, nullptr) << row.name;
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    // The values 1 to 16 contain no zero, so a kept byte cannot be confused with a zeroed one.
    for (int i = 0; i < 16; ++i) p[i] = static_cast<BYTE>(i + 1);
    // Each row locks the block to fill it; rows without lockFirst give the lock back before the
    // reallocation.
    if (!row.lockFirst) GlobalUnlock(h);
    SetLastError(0);
    HGLOBAL r = GlobalReAlloc(h, row.newSize, row.reallocFlags);
    EXPECT_EQ(r != nullptr, row.succeeds) << row.name;
    if (r == nullptr) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << row.name;
      EXPECT_EQ(GlobalSize(h), 16u) << row.name;
      // A failed reallocation leaves the old handle valid, so the checks below go on with it and
      // expect the old size and contents.
      r = h;
    }
    if (row.allocFlags == GMEM_MOVEABLE) {
      EXPECT_EQ(r, h) << row.name;  // the handle stays
    }
    if ((row.reallocFlags & GMEM_MOVEABLE) == 0) {
      EXPECT_EQ(r, h) << row.name;  // nothing moved
    }
    SIZE_T size = GlobalSize(r);
    EXPECT_EQ(size, row.succeeds ? row.newSize : 16u) << row.name;
    BYTE* q = static_cast<BYTE*>(GlobalLock(r));
    // The smaller of old and new size survives: 16 bytes after growing to 4000, 8 after shrinking
    // to 8.
    SIZE_T kept = size < 16 ? size : 16;
    for (SIZE_T i = 0; i < kept; ++i) EXPECT_EQ(q[i], i + 1) << row.name << " byte " << i;
    if (row.zeroTail) {
      EXPECT_TRUE(AllBytes(q + 16, size - 16, 0)) << row.name;
    }
    // Writing the added bytes, 3984 of them at size 4000, shows that the new size is really usable
    // memory.
    if (size > 16) std::memset(q + 16, 0x5A, size - 16);
    EXPECT_EQ(GlobalFree(r), nullptr) << row.name;
  }
}

TEST_F(MemoryTest, ZeroSizedMovableBlocksAreDiscarded) {
  // A movable block of size 0 gets a valid handle with no memory behind it. It counts as
  // discarded, so locking it fails with ERROR_DISCARDED.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GlobalFlags(h) & GMEM_DISCARDED, 0u);
  SetLastError(0);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
  // Reallocating to a real size brings memory back under the same handle and clears the discarded
  // flag.
  ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, 0u);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllBytes(p, 32, 0));
  // Discarding a locked block fails; once unlocked it works.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), nullptr);
  GlobalUnlock(h);
  // Size 0 with GMEM_MOVEABLE drops the memory and keeps the handle, which must still be freed
  // below.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, ModifyTurnsAFixedBlockMovable) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 24);
  ASSERT_NE(fixed, nullptr);
  // GMEM_MODIFY changes attributes and ignores the size argument, so the 0 here does not discard
  // anything and the block stays at 24 bytes.
  HGLOBAL movable = GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_MOVEABLE);
  ASSERT_NE(movable, nullptr);
  EXPECT_NE(movable, fixed);
  // The new handle is put in front of the same memory: locking it gives the old address, and that
  // address now leads back to the new handle.
  EXPECT_EQ(GlobalLock(movable), fixed);
  EXPECT_EQ(GlobalHandle(fixed), movable);
  EXPECT_EQ(GlobalSize(movable), 24u);
  GlobalUnlock(movable);
  // The block is already movable, so its flags change and the handle stays the same.
  EXPECT_EQ(GlobalReAlloc(movable, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE), movable);
  EXPECT_NE(GlobalFlags(movable) & GMEM_DISCARDABLE, 0u);
  EXPECT_EQ(GlobalFree(movable), nullptr);
}

TEST_F(MemoryTest, LocalAndGlobalBlocksMix) {
  HLOCAL l = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 4);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(LocalFlags(l) & LMEM_DISCARDABLE, static_cast<UINT>(LMEM_DISCARDABLE));
  EXPECT_EQ(GlobalSize(l), 4u);
  // Both families accept each other's blocks, here a Local one freed by GlobalFree and below the
  // reverse.
  EXPECT_EQ(GlobalFree(l), nullptr);
  HGLOBAL g = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(LocalFree(g), nullptr);
}

struct InjectRow {
  const char* api;
  int call;  // which service to call
};

TEST_F(MemoryTest, InjectedFailuresReturnNullWithTheError) {
  const InjectRow rows[] = {{"GlobalAlloc", 0}, {"LocalAlloc", 1}, {"GlobalReAlloc", 2}, {"LocalReAlloc", 3}};
  for (const InjectRow& row : rows) {
    // Made before the failure is armed, because in the first row this very call would use it up.
    // The marker byte later shows that the failed call left the block alone.
    HGLOBAL block = GlobalAlloc(GHND, 16);
    static_cast<BYTE*>(GlobalLock(block))[0] = 0x77;
    GlobalUnlock(block);
    PlatFailCall(row.api, ERROR_NOT_ENOUGH_MEMORY, 1, 0);
    // Captures block by reference and runs twice per row, first to meet the failure and then to
    // show that the service works again.
    auto call = [&]() -> HANDLE {
      switch (row.call) {
        case 0: return GlobalAlloc(GPTR, 8);
        case 1: return LocalAlloc(LPTR, 8);
        case 2: return GlobalReAlloc(block, 64, GMEM_MOVEABLE);
        default: return LocalReAlloc(block, 64, LMEM_MOVEABLE);
      }
    };
    SetLastError(0);
    int before = PlatLiveGlobalBlocks();
    EXPECT_EQ(call(), nullptr) << row.api;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << row.api;
    EXPECT_EQ(PlatLiveGlobalBlocks(), before) << row.api;
    EXPECT_EQ(GlobalSize(block), 16u) << row.api;
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(block))[0], 0x77) << row.api;
    GlobalUnlock(block);
    HANDLE again = call();  // only one failure was asked for
    EXPECT_NE(again, nullptr) << row.api;
    // The allocating rows return a new block that must be freed here. The reallocating rows return
    // the same movable handle, which the next line frees.
    if (again != nullptr && again != block) GlobalFree(again);
    GlobalFree(block);
    // A lower bound, since call() ran twice and in the GlobalAlloc row the setup used that service
    // as well.
    EXPECT_GE(PlatCallCount(row.api), 2) << row.api;
  }
}

TEST_F(MemoryTest, ResetLeavesLiveBlocksAlone) {
  int before = PlatLiveGlobalBlocks();
  HGLOBAL h = GlobalAlloc(GHND, 10);
  // Resets the platform state while a block is live. The block must stay counted, keep its size
  // and remain freeable.
  PlatResetState();
  EXPECT_EQ(PlatLiveGlobalBlocks(), before + 1);
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

// Records with 64-bit members (8-aligned inside the record, as windef.h
// asserts) are read in place wherever a block starts, so every kind of block
// starts on 8 bytes, at odd sizes and after a reallocation too.
TEST_F(MemoryTest, BlocksStartOnEightBytes) {
  HANDLE privateHeap = HeapCreate(0, 0x1000, 0);
  ASSERT_NE(privateHeap, nullptr);
  // alloc returns the address of the memory and not a handle, since the address is what gets
  // checked. release takes that address back, so the rows for movable blocks must find the handle
  // first.
  struct Row {
    const char* name;
    void* (*alloc)(HANDLE heap, SIZE_T bytes);
    void (*release)(HANDLE heap, void* block);
  };
  // The lambdas capture nothing, which lets them convert to plain function pointers. The growing
  // rows start from 1 byte and ask for n * 3 + 5, so 1 becomes 8, 3 becomes 14 and 4097 becomes
  // 12296.
  const Row rows[] = {
      {"GlobalAlloc fixed", [](HANDLE, SIZE_T n) -> void* { return GlobalAlloc(GPTR, n); },
       [](HANDLE, void* p) { GlobalFree(p); }},
      {"GlobalAlloc movable, locked",
       [](HANDLE, SIZE_T n) -> void* { return GlobalLock(GlobalAlloc(GMEM_MOVEABLE, n)); },
       [](HANDLE, void* p) {
         // The handle is looked up while the block is still locked, then unlocked and freed.
         HGLOBAL h = GlobalHandle(p);
         GlobalUnlock(h);
         GlobalFree(h);
       }},
      {"GlobalReAlloc grown", [](HANDLE, SIZE_T n) -> void* { return GlobalReAlloc(GlobalAlloc(GPTR, 1), n * 3 + 5, GMEM_MOVEABLE); },
       [](HANDLE, void* p) { GlobalFree(p); }},
      {"LocalAlloc fixed", [](HANDLE, SIZE_T n) -> void* { return LocalAlloc(LPTR, n); },
       [](HANDLE, void* p) { LocalFree(p); }},
      {"LocalAlloc movable, locked",
       [](HANDLE, SIZE_T n) -> void* { return LocalLock(LocalAlloc(LMEM_MOVEABLE, n)); },
       [](HANDLE, void* p) {
         HLOCAL h = LocalHandle(p);
         LocalUnlock(h);
         LocalFree(h);
       }},
      {"HeapAlloc, process heap", [](HANDLE, SIZE_T n) { return HeapAlloc(GetProcessHeap(), 0, n); },
       [](HANDLE, void* p) { HeapFree(GetProcessHeap(), 0, p); }},
      {"HeapAlloc, private heap", [](HANDLE heap, SIZE_T n) { return HeapAlloc(heap, 0, n); },
       [](HANDLE heap, void* p) { HeapFree(heap, 0, p); }},
      {"HeapReAlloc grown", [](HANDLE heap, SIZE_T n) { return HeapReAlloc(heap, 0, HeapAlloc(heap, 0, 1), n * 3 + 5); },
       [](HANDLE heap, void* p) { HeapFree(heap, 0, p); }},
  };
  constexpr SIZE_T kSizes[] = {1, 3, 4, 12, 13, 100, 4097};
  for (const Row& row : rows) {
    // All 21 blocks of a row, three rounds of seven sizes, stay live until the row ends. No
    // address can be handed out twice, so each check sees a different one.
    std::vector<void*> blocks;
    for (int round = 0; round < 3; ++round) {
      for (SIZE_T size : kSizes) {
        void* block = row.alloc(privateHeap, size);
        ASSERT_NE(block, nullptr) << row.name << ", " << size << " bytes";
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << row.name << ", " << size << " bytes";
        blocks.push_back(block);
      }
    }
    for (void* block : blocks) row.release(privateHeap, block);
  }
  HeapDestroy(privateHeap);
}

}  // namespace
