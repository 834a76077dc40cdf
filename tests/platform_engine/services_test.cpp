// Engine services: glyph sets of a code page, code-page conversions, memory
// with zeroing and failures, semaphores, modules and the device's printer names.
#include <cstring>
#include <thread>

#include "engine_test.h"
#include "win/error.h"
#include "win/memory.h"

namespace {

// Calls the engine's helper services directly and checks their results and how they report
// failure. Glyph sets are walked run by run and released with GlobalFree, while engine memory,
// semaphores and devices each go back through their own release call. The conversions measure
// buffers and results in bytes, even for wide text. Failures show as null pointers, in some cases
// with a last error as well.
TEST_F(EngTest, ComputeGlyphSetMapsCodesToRuns) {
  FD_GLYPHSET* gs = EngComputeGlyphSet(0, 0x20, 0x60);
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->cGlyphsSupported, 0x60u);
  EXPECT_EQ(gs->cRuns, 1u);
  EXPECT_EQ(gs->awcrun[0].wcLow, u' ');
  EXPECT_EQ(gs->awcrun[0].cGlyphs, 0x60);
  EXPECT_EQ(gs->awcrun[0].phg[0x21], 0x41u);  // 'A'
  // 16 bytes of header, 8 for the one run and 4 for each of 96 handles: 408 in all.
  EXPECT_EQ(gs->cjThis, 16u + 8u + 0x60u * 4u);
  GlobalFree(gs);
  // Code page 1252 puts 0x80 at the euro sign, a run of its own.
  FD_GLYPHSET* all = EngComputeGlyphSet(1252, 0, 256);
  ASSERT_NE(all, nullptr);
  bool euro = false;
  for (ULONG r = 0; r < all->cRuns; ++r)
    for (USHORT g = 0; g < all->awcrun[r].cGlyphs; ++g)
      if (all->awcrun[r].wcLow + g == 0x20AC) euro = all->awcrun[r].phg[g] == 0x80;
  EXPECT_TRUE(euro);
  GlobalFree(all);
  // Codes 200 to 299 would run past the 256 codes of a single-byte page.
  EXPECT_EQ(EngComputeGlyphSet(0, 200, 100), nullptr);
}

TEST_F(EngTest, MultiByteConversionsCountBytes) {
  WCHAR wide[8] = {};
  ULONG bytes = 0;
  char text[] = "Ab\x80";
  EngMultiByteToUnicodeN(wide, sizeof wide, &bytes, text, 3);
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[2], u'\u20AC');
  char back[8] = {};
  EngUnicodeToMultiByteN(back, sizeof back, &bytes, wide, 6);
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(std::memcmp(back, text, 3), 0);
  // A buffer of one character takes one.
  EngMultiByteToUnicodeN(wide, 2, &bytes, text, 3);
  EXPECT_EQ(bytes, 2u);
  EXPECT_EQ(EngWideCharToMultiByte(1252, wide, 2, back, 8), 1);
  // Two characters become two wide ones, so the result is 4 bytes, not 2.
  EXPECT_EQ(EngMultiByteToWideChar(1252, wide, 16, text, 2), 4);
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 1252);
  EXPECT_NE(oem, 0);
}

TEST_F(EngTest, AllocMemZeroesAndFailsWhenToldTo) {
  BYTE* p = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, 64, 0x54727654));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  EngFreeMem(p);
  // Must be set before the call it is to fail; the allocation of user memory below goes by another
  // name and still succeeds.
  PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(EngAllocMem(0, 16, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  void* u = EngAllocUserMem(8, 0);
  EXPECT_NE(u, nullptr);
  EngFreeUserMem(u);
}

TEST_F(EngTest, SemaphoreIsRecursiveAndExcludesOtherThreads) {
  HSEMAPHORE s = EngCreateSemaphore();
  ASSERT_NE(s, nullptr);
  EngAcquireSemaphore(s);
  EngAcquireSemaphore(s);
  int shared = 0;
  std::thread t([&] {
    EngAcquireSemaphore(s);
    shared = 2;
    EngReleaseSemaphore(s);
  });
  shared = 1;
  EngReleaseSemaphore(s);
  // Two acquires and one release leave the semaphore held, so the other thread cannot have written
  // its 2 yet.
  EXPECT_EQ(shared, 1);
  EngReleaseSemaphore(s);
  // Joining before the last read ensures that the thread's write is finished and visible.
  t.join();
  EXPECT_EQ(shared, 2);
  EngDeleteSemaphore(s);
}

TEST_F(EngTest, ModulesAndPrinterNamesFailCleanly) {
  WCHAR missing[] = u"C:\\WINNT\\no-such-module.dll";
  EXPECT_EQ(EngLoadModule(missing), nullptr);
  EXPECT_EQ(EngLoadModule(nullptr), nullptr);
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 0, nullptr};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  EXPECT_EQ(EngGetPrinterDataFileName(hdev), nullptr);
  EXPECT_EQ(EngGetDriverName(hdev), nullptr);
  PlatDevDelete(hdev);
  EngSetLastError(ERROR_INVALID_DATA);
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_DATA));
}

}  // namespace
