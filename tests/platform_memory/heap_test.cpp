// Heaps: growable and fixed-size private heaps, reallocation, destruction of
// every block with the heap, the process heap and injected failures.
#include <cstring>

#include "tvrtest.h"
#include "win/memory.h"

namespace {

class HeapTest : public PlatTest {};

TEST_F(HeapTest, AllocZeroesAndReAllocKeepsContents) {
  // A maximum of 0 makes the heap growable; 8192 is just its initial size.
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 8192, 0);
  ASSERT_NE(heap, nullptr);
  BYTE* p = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 2076));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 2076; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(HeapSize(heap, 0, p), 2076u);
  // The pattern wraps every 256 bytes: byte 300 holds 44. The check after the reallocation uses
  // the same cast.
  for (int i = 0; i < 2076; ++i) p[i] = static_cast<BYTE>(i);
  // From here on q owns the block and p must not be used. The flag zeroes the added bytes 2076 to
  // 4999 and leaves the old ones alone.
  BYTE* q = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 5000));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 2076; ++i) ASSERT_EQ(q[i], static_cast<BYTE>(i)) << i;
  for (int i = 2076; i < 5000; ++i) ASSERT_EQ(q[i], 0) << i;
  EXPECT_EQ(HeapSize(heap, 0, q), 5000u);
  EXPECT_TRUE(HeapFree(heap, 0, q));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST_F(HeapTest, InPlaceOnlyNeverMoves) {
  HANDLE heap = HeapCreate(0, 0, 0);
  void* p = HeapAlloc(heap, 0, 64);
  // Cleared first, so that the code read below can come from no earlier call.
  SetLastError(0);
  // Growing in place is refused with the block left at 64 bytes, while shrinking to 16 below
  // succeeds and keeps the address.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 128), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(HeapSize(heap, 0, p), 64u);
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 16), p);
  EXPECT_EQ(HeapSize(heap, 0, p), 16u);
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST_F(HeapTest, DestroyFreesEveryBlock) {
  HANDLE heap = HeapCreate(0, 0x2000, 0);
  for (int i = 0; i < 10; ++i) ASSERT_NE(HeapAlloc(heap, 0, 100 + i), nullptr);
  EXPECT_EQ(PlatLiveHeapBlocks(heap), 10);
  // Nothing of the heap is freed one by one: LeakSanitizer would report it.
  EXPECT_TRUE(HeapDestroy(heap));
  // -1 tells a destroyed heap apart from a live one that holds no blocks.
  EXPECT_EQ(PlatLiveHeapBlocks(heap), -1);
  SetLastError(0);
  EXPECT_FALSE(HeapDestroy(heap));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(HeapAlloc(heap, 0, 4), nullptr);
}

TEST_F(HeapTest, FixedSizeHeapHonoursItsMaximum) {
  HANDLE heap = HeapCreate(0, 0, 8192);
  ASSERT_NE(heap, nullptr);
  // Two blocks of 4096 use up the 8192 exactly, so bookkeeping is not charged to the maximum.
  // After them even one byte fails.
  void* a = HeapAlloc(heap, 0, 4096);
  void* b = HeapAlloc(heap, 0, 4096);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  SetLastError(0);
  EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // 4097 + 4096 is one byte over the maximum. The failed call leaves block a valid at its old
  // size.
  EXPECT_EQ(HeapReAlloc(heap, 0, a, 4097), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, a), 4096u);
  // Freeing b returns its 4096 bytes to the budget, so 4000 more fit: 4096 + 4000 = 8096.
  EXPECT_TRUE(HeapFree(heap, 0, b));
  EXPECT_NE(HeapAlloc(heap, 0, 4000), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
  // Blocks of a fixed-size heap are limited as on Windows; a growable heap takes big blocks.
  HANDLE big = HeapCreate(0, 0, 0x200000);
  // 0x80000 is a quarter of the heap's maximum, so it is the limit on a single block that refuses
  // it and not a lack of room.
  EXPECT_EQ(HeapAlloc(big, 0, 0x80000), nullptr);
  EXPECT_TRUE(HeapDestroy(big));
  HANDLE growable = HeapCreate(0, 0, 0);
  EXPECT_NE(HeapAlloc(growable, 0, 0x200000), nullptr);
  EXPECT_TRUE(HeapDestroy(growable));
  // An initial size above a non-zero maximum is refused.
  EXPECT_EQ(HeapCreate(0, 0x10000, 0x1000), nullptr);
}

TEST_F(HeapTest, BlocksBelongToTheirHeap) {
  HANDLE one = HeapCreate(0, 0, 0);
  HANDLE two = HeapCreate(0, 0, 0);
  void* p = HeapAlloc(one, 0, 8);
  SetLastError(0);
  // A block can be freed, measured or reallocated through its own heap alone. The refused calls on
  // the other heap leave it intact, so the free through the first heap still succeeds.
  EXPECT_FALSE(HeapFree(two, 0, p));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // HeapSize reports failure as -1, since 0 is a possible size.
  EXPECT_EQ(HeapSize(two, 0, p), static_cast<SIZE_T>(-1));
  EXPECT_EQ(HeapReAlloc(two, 0, p, 16), nullptr);
  EXPECT_TRUE(HeapFree(one, 0, p));
  EXPECT_FALSE(HeapFree(one, 0, p));
  EXPECT_TRUE(HeapDestroy(one));
  EXPECT_TRUE(HeapDestroy(two));
}

TEST_F(HeapTest, ProcessHeapLastsAndCannotBeDestroyed) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(GetProcessHeap(), heap);
  // The exceptions flag changes how a failure is reported; a successful call returns an ordinary
  // pointer.
  void* p = HeapAlloc(heap, HEAP_GENERATE_EXCEPTIONS, 10);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(HeapDestroy(heap));
  EXPECT_EQ(HeapSize(heap, 0, p), 10u);
  EXPECT_TRUE(HeapFree(heap, 0, p));
}

TEST_F(HeapTest, InjectedFailures) {
  const char* apis[] = {"HeapCreate", "HeapAlloc", "HeapReAlloc"};
  for (const char* api : apis) {
    // Heap and block are made before the failure is armed, because the setup calls two of the
    // listed services and would use it up.
    HANDLE heap = HeapCreate(0, 0, 0);
    void* block = HeapAlloc(heap, 0, 8);
    std::memset(block, 0x11, 8);
    PlatFailCall(api, ERROR_NOT_ENOUGH_MEMORY, 1, 0);
    SetLastError(0);
    // Starts null, so a null result alone would not show that a call ran. The last error, cleared
    // just before, shows that.
    void* got = nullptr;
    if (std::strcmp(api, "HeapCreate") == 0) got = HeapCreate(0, 0, 0);
    if (std::strcmp(api, "HeapAlloc") == 0) got = HeapAlloc(heap, 0, 8);
    if (std::strcmp(api, "HeapReAlloc") == 0) got = HeapReAlloc(heap, 0, block, 80);
    EXPECT_EQ(got, nullptr) << api;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << api;
    // A failed call must leave the existing block as it was, both in size and in contents.
    EXPECT_EQ(HeapSize(heap, 0, block), 8u) << api;
    EXPECT_EQ(static_cast<BYTE*>(block)[7], 0x11) << api;
    EXPECT_TRUE(HeapDestroy(heap)) << api;
  }
}

}  // namespace
