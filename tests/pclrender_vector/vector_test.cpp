// The device-layer encodings of the vector languages: PE numbers, the shift of
// one-bit rows, and the cut of figures to the box the encodings hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pclrender/device/vector_encode.h"

namespace {

TEST(VectorEncode, PeNumbers) {
  struct Row {
    const char* name;
    LONG value;
    std::vector<BYTE> bytes;
  };
  const Row rows[] = {
      {"0 is the single digit 191", 0, {0xBF}},
      {"1 zig-zags to 2", 1, {0xC1}},
      {"-1 zig-zags to 3", -1, {0xC2}},
      {"32 is 64: digit 0, then the last digit 1", 32, {0x3F, 0xC0}},
      {"100 is 200: 8, then 3", 100, {0x47, 0xC2}},
      {"-100 is 201: 9, then 3", -100, {0x48, 0xC2}},
      {"4096 is 8192: 0, 0, then 2", 4096, {0x3F, 0x3F, 0xC1}},
  };
  for (const Row& row : rows) {
    char text[kPeNumberMost] = {};
    const size_t n = EncodePeNumber(row.value, text);
    EXPECT_EQ(std::vector<BYTE>(text, text + n), row.bytes) << row.name;
  }
}

TEST(VectorEncode, ShiftRowBits) {
  const BYTE source[4] = {0x12, 0x34, 0x56, 0x78};
  struct Row {
    const char* name;
    UINT shift;
    BOOL invert;
    std::vector<BYTE> expected;
  };
  const Row rows[] = {
      {"no shift copies", 0, FALSE, {0x12, 0x34, 0x56}},
      {"shift 3", 3, FALSE, {0x91, 0xA2, 0xB3}},
      {"shift 11 skips a byte first", 11, FALSE, {0xA2, 0xB3, 0xC0}},
      {"inverted", 3, TRUE, {0x6E, 0x5D, 0x4C}},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> out(3);
    ShiftRowBits(out.data(), source, row.shift, 3, sizeof source, row.invert);
    EXPECT_EQ(out, row.expected) << row.name;
  }
}

TEST(VectorEncode, ShiftRowBitsReadsNothingPastTheRow) {
  // A row of exactly two bytes on the heap: the last result takes zero bits
  // for the byte after the row (AddressSanitizer sees any read past it).
  std::vector<BYTE> row = {0xF0, 0x0F};
  std::vector<BYTE> out(2);
  ShiftRowBits(out.data(), row.data(), 4, 2, row.size(), FALSE);
  EXPECT_EQ(out, (std::vector<BYTE>{0x00, 0xF0}));
}

TEST(VectorEncode, FiguresBeyondTheBoxAreCut) {
  const std::vector<VECPOINT> triangle = {{0, 0}, {100000, 0}, {0, 100}};
  EXPECT_FALSE(InsideVectorBox(triangle));
  const std::vector<VECPOINT> cut = ClipPolygonToVectorBox(triangle);
  ASSERT_FALSE(cut.empty());
  EXPECT_TRUE(InsideVectorBox(cut));
  bool reachesEdge = false;
  for (const VECPOINT& p : cut) reachesEdge |= p.x == kVectorBoxMax;
  EXPECT_TRUE(reachesEdge) << "the figure runs on to the box's side, not to a wrapped coordinate";
  const std::vector<VECPOINT> far = {{-70000, 50}, {70000, 50}};
  const auto pieces = ClipPolylineToVectorBox(far);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].front().x, kVectorBoxMin);
  EXPECT_EQ(pieces[0].back().x, kVectorBoxMax);
  EXPECT_TRUE(ClipPolygonToVectorBox({{20000, 20000}, {30000, 20000}, {30000, 30000}}).empty());
}

}  // namespace
