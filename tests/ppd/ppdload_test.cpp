// Tests of the one-entry PPD cache (load, share, unload, replace) and of the
// data file name check.
#include <gtest/gtest.h>

#include "ppdtest.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppdcache.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks which file names are accepted and how loaded blocks are shared through cachedPpdData and
// cacheRefCount. A load of the cached file adds a reference, an unload takes one away, and the
// block stays cached at zero until another file replaces it. While references remain, another file
// gets a block of its own, which its unload frees.
TEST(PpdDataFileName, Rule) {
  struct Row {
    // Accepted are a path with a folder, the stem VJKEW1P plus exactly one character, and the
    // extension .PPD, in upper or lower case. In the last row the dot belongs to the folder d.x,
    // so the file name has no extension.
    const char16_t* path;
    BOOL want;
  } rows[] = {
      {u"C:\\drv\\VJKEW1P3.PPD", TRUE},   {u"C:\\drv\\vjkew1pX.ppd", TRUE}, {u"C:\\drv\\VJKEW1P.PPD", FALSE},
      {u"C:\\drv\\OTHER.PPD", FALSE},     {u"C:\\drv\\VJKEW1P33.PPD", FALSE}, {u"VJKEW1P3.PPD", FALSE},
      {u"C:\\drv\\VJKEW1P3.BPD", FALSE},  {u"C:\\drv\\VJKEW1P3", FALSE},     {u"C:\\d.x\\VJKEW1P3", FALSE},
  };
  for (const Row& row : rows) EXPECT_EQ(ValidateDataFileName(row.path), row.want) << Narrow(row.path);
}

class PpdCacheLoad : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // Created before the cache and deleted after its flush, so the lock outlives the cached data.
    InitializeCriticalSection(&psuiSemaphore);
    InitPpdCache();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\drv", nullptr));
    std::string text = ReadFixture("VJKEW1P3.PPD");
    ASSERT_TRUE(WriteSandboxFile(kFirst, text));
    ASSERT_TRUE(WriteSandboxFile(kSecond, text));
  }
  void TearDown() override {
    FlushPpdCache();
    DeleteCriticalSection(&psuiSemaphore);
    PlatTest::TearDown();
  }
  static constexpr const WCHAR* kFirst = u"C:\\drv\\VJKEW1P3.PPD";
  static constexpr const WCHAR* kSecond = u"C:\\drv\\VJKEW1P4.PPD";
};

TEST_F(PpdCacheLoad, TwoLoadsShareTheCachedBlock) {
  PPDOBJ* a = LoadPpdDataFile(kFirst, TRUE, FALSE, nullptr);
  PPDOBJ* b = LoadPpdDataFile(kFirst, TRUE, FALSE, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cachedPpdData, a);
  EXPECT_EQ(cacheRefCount, 2);
  UnloadPpdFile(a);
  EXPECT_EQ(cacheRefCount, 1);
  EXPECT_EQ(cachedPpdData, a) << "the block stays cached";
  UnloadPpdFile(b);
  EXPECT_EQ(cacheRefCount, 0);
}

TEST_F(PpdCacheLoad, ABlockLoadedWhileTheCacheIsInUseIsSeparate) {
  PPDOBJ* a = LoadPpdDataFile(kFirst, TRUE, FALSE, nullptr);
  // Counted after the first load, so that the difference comes from the second block alone.
  int before = PlatLiveGlobalBlocks();
  PPDOBJ* other = LoadPpdDataFile(kSecond, TRUE, FALSE, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, a);
  EXPECT_EQ(cachedPpdData, a);
  UnloadPpdFile(other);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before) << "the separate block is freed by its unload";
  UnloadPpdFile(a);
}

TEST_F(PpdCacheLoad, AnUnusedCacheIsReplaced) {
  PPDOBJ* a = LoadPpdDataFile(kFirst, TRUE, FALSE, nullptr);
  UnloadPpdFile(a);
  PPDOBJ* b = LoadPpdDataFile(kSecond, TRUE, FALSE, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(cachedPpdData, b);
  EXPECT_EQ(cacheRefCount, 1);
  UnloadPpdFile(b);
}

TEST_F(PpdCacheLoad, RefusedNameLeavesTheCacheAlone) {
  // The contents are valid, so the name alone causes the refusal.
  ASSERT_TRUE(WriteSandboxFile(u"C:\\drv\\OTHER.PPD", ReadFixture("VJKEW1P3.PPD")));
  EXPECT_EQ(LoadPpdDataFile(u"C:\\drv\\OTHER.PPD", TRUE, FALSE, nullptr), nullptr);
  EXPECT_EQ(cachedPpdData, nullptr);
  EXPECT_EQ(LoadPpdDataFile(u"C:\\drv\\VJKEW1P9.PPD", TRUE, FALSE, nullptr), nullptr) << "missing file";
}

}  // namespace
