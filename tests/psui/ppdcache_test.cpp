// The one-entry PPD cache record: emptied at attach, and a flush that frees
// the cached block whatever its reference count.
#include "psui/core/ppdcache.h"

#include <gtest/gtest.h>

#include "tvrtest.h"

namespace {

class PpdCacheTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    InitializeCriticalSection(&psuiSemaphore);
  }
  void TearDown() override {
    InitPpdCache();
    DeleteCriticalSection(&psuiSemaphore);
    PlatTest::TearDown();
  }
};

TEST_F(PpdCacheTest, FlushFreesTheCachedBlockWhateverItsCount) {
  const int before = PlatLiveGlobalBlocks();
  cachedPpdData = GlobalAlloc(GPTR, 64);
  ASSERT_NE(cachedPpdData, nullptr);
  cacheRefCount = 3;
  FlushPpdCache();
  EXPECT_EQ(cachedPpdData, nullptr);
  EXPECT_EQ(cacheRefCount, 0);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
  // The lock was left.
  EXPECT_TRUE(TryEnterCriticalSection(&psuiSemaphore));
  LeaveCriticalSection(&psuiSemaphore);
}

TEST_F(PpdCacheTest, FlushOfAnEmptyCacheChangesNothing) {
  const int before = PlatLiveGlobalBlocks();
  FlushPpdCache();
  EXPECT_EQ(cachedPpdData, nullptr);
  EXPECT_EQ(cacheRefCount, 0);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

TEST_F(PpdCacheTest, InitForgetsWithoutFreeing) {
  // At attach the record holds nothing that could be freed; Init only clears.
  BYTE stand[4] = {};
  cachedPpdData = stand;
  cacheRefCount = 1;
  InitPpdCache();
  EXPECT_EQ(cachedPpdData, nullptr);
  EXPECT_EQ(cacheRefCount, 0);
}

}  // namespace
