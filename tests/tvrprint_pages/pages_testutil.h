// Helpers of the page tests: engine bitmaps that free themselves, a fresh
// temporary folder, and pixel reads of 1 and 24 bpp bitmaps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/tvrprint/pages_impl.h"

// A top-down engine bitmap, painted white.
struct TestBitmap {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  TestBitmap(LONG cx, LONG cy, ULONG format) {
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(h);
    RECTL all{0, 0, cx, cy};
    EngEraseSurface(so, &all, format == BMF_1BPP ? 1u : kTvrWhite);
  }
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;
  ~TestBitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(h);
  }
  // 0/1 for 1 bpp, 0x00BBGGRR for 24 bpp.
  ULONG Pixel(LONG x, LONG y) const {
    const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    if (so->iBitmapFormat == BMF_1BPP) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
  }
};

// A new empty folder under the system's temporary folder.
inline std::filesystem::path FreshTempDir(const std::string& tag) {
  static int serial = 0;
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tvrpages_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Parses text that the test knows to be valid.
inline TvrPageList ParseOk(const std::string& text, const std::string& baseDir = std::string()) {
  TvrPageList pages;
  std::string error;
  EXPECT_TRUE(ParsePageText(text, "t.txt", baseDir, pages, error)) << error;
  return pages;
}
