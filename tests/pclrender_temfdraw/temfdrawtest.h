// Support of the drawing-record tests: a PDEV of recorded output with a page
// open as the page set-up leaves it (values last recorded, next handle 1, no
// clip), the bytes it wrote, and records written out by hand as
// little-endian words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/pdevtest.h"

using Bytes = std::vector<uint8_t>;

// Little-endian 32-bit words.
Bytes Words(std::initializer_list<uint32_t> words);
// A record {type, 8 + 4 x fields, fields...}.
Bytes Rec(uint32_t type, std::initializer_list<uint32_t> fields);
// Concatenation.
Bytes Cat(std::initializer_list<Bytes> parts);
// The 32-bit word at byte `at`.
uint32_t WordAt(const Bytes& bytes, size_t at);

class TemfDrawTest : public PdevTest {
 protected:
  void TearDown() override;
  // A recorded-mode PDEV of language `pdl` with a page open: output state
  // 3, next handle 1, the values of a page start, compression off.
  void Open(BYTE pdl);
  // Everything recorded since Open or the last Take (the main buffer).
  Bytes Take();
  // The current page's flag word.
  uint32_t PageFlags() const;
  // A filled path of one closed figure through the points (pixels).
  PATHOBJ* Path(std::initializer_list<POINTL> points, bool close = true);
  BRUSHOBJ* Solid(ULONG rgb);
  PDEV* pdev_ = nullptr;
  SURFOBJ so_{};
  DWORD job_ = 0;
  size_t taken_ = 0;
  std::vector<PATHOBJ*> paths_;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<CLIPOBJ*> clips_;
};
