// Pixel access: where EngSetPixel puts each format's pixel in a bitmap's
// bits and what EngGetPixel and the tests' own reader make of it, against
// bytes worked out by hand for a 9 x 2 bitmap (1 bit with the leftmost pixel
// in the high bit, 4 bits with the high nibble first, 8 to 32 bits
// little-endian; rows padded to double words).
#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine_test.h"

namespace {

struct PixelRow {
  const char* name;
  ULONG format;
  FLONG fl;
  LONG x, y;
  ULONG value;
  size_t offset;                 // from pvBits
  std::vector<BYTE> bytes;       // what lies there afterwards; every other byte stays 0
};

// Strides of 9 pixels: 1 bit 2 bytes -> 4, 4 bits 5 -> 8, 8 bits 9 -> 12,
// 16 bits 18 -> 20, 24 bits 27 -> 28, 32 bits 36 -> 36.
const PixelRow kPixelRows[] = {
    {"1bpp leftmost", BMF_1BPP, BMF_TOPDOWN, 0, 1, 1, 4, {0x80}},
    {"1bpp sixth", BMF_1BPP, BMF_TOPDOWN, 5, 1, 1, 4, {0x04}},
    {"1bpp ninth, in the next byte", BMF_1BPP, BMF_TOPDOWN, 8, 0, 1, 1, {0x80}},
    {"4bpp even pixel, high nibble", BMF_4BPP, BMF_TOPDOWN, 4, 1, 0xA, 10, {0xA0}},
    {"4bpp odd pixel, low nibble", BMF_4BPP, BMF_TOPDOWN, 5, 1, 0xA, 10, {0x0A}},
    {"8bpp", BMF_8BPP, BMF_TOPDOWN, 5, 1, 0xC3, 17, {0xC3}},
    {"8bpp bottom-up: row 1 comes first", BMF_8BPP, 0, 5, 1, 0xC3, 5, {0xC3}},
    {"16bpp", BMF_16BPP, BMF_TOPDOWN, 5, 1, 0x1234, 30, {0x34, 0x12}},
    {"24bpp", BMF_24BPP, BMF_TOPDOWN, 5, 1, 0x563412, 43, {0x12, 0x34, 0x56}},
    {"32bpp", BMF_32BPP, BMF_TOPDOWN, 5, 1, 0x78563412, 56, {0x12, 0x34, 0x56, 0x78}},
};

TEST_F(EngTest, PixelsLieAtTheirFormatsBits) {
  for (const PixelRow& row : kPixelRows) {
    TestBitmap b(9, 2, row.format, row.fl);
    ASSERT_NE(b.so, nullptr) << row.name;
    const BYTE* bits = static_cast<const BYTE*>(b.so->pvBits);
    std::vector<BYTE> expected(b.so->cjBits, 0);
    ASSERT_LE(row.offset + row.bytes.size(), expected.size()) << row.name;
    std::copy(row.bytes.begin(), row.bytes.end(), expected.begin() + static_cast<long>(row.offset));
    EngSetPixel(b.so, row.x, row.y, row.value);
    EXPECT_EQ(std::vector<BYTE>(bits, bits + b.so->cjBits), expected) << row.name;
    EXPECT_EQ(EngGetPixel(b.so, row.x, row.y), row.value) << row.name;
    EXPECT_EQ(b.At(row.x, row.y), row.value) << row.name;
    EngSetPixel(b.so, row.x, row.y, 0);
    EXPECT_EQ(std::vector<BYTE>(bits, bits + b.so->cjBits), std::vector<BYTE>(b.so->cjBits, 0))
        << row.name << ": clearing the pixel leaves every byte 0";
  }
}

// A pixel's neighbours in the same byte keep their bits when it is written.
TEST_F(EngTest, PixelWritesKeepTheNeighboursInTheirByte) {
  TestBitmap one(9, 1, BMF_1BPP, BMF_TOPDOWN);
  ASSERT_NE(one.so, nullptr);
  BYTE* bits = static_cast<BYTE*>(one.so->pvBits);
  bits[0] = 0xFF;
  EngSetPixel(one.so, 2, 0, 0);
  EXPECT_EQ(bits[0], 0xDF);
  EXPECT_EQ(EngGetPixel(one.so, 2, 0), 0u);
  EXPECT_EQ(EngGetPixel(one.so, 3, 0), 1u);
  TestBitmap four(9, 1, BMF_4BPP, BMF_TOPDOWN);
  ASSERT_NE(four.so, nullptr);
  bits = static_cast<BYTE*>(four.so->pvBits);
  bits[1] = 0x5C;
  EngSetPixel(four.so, 3, 0, 0x7);
  EXPECT_EQ(bits[1], 0x57);
  EngSetPixel(four.so, 2, 0, 0x1);
  EXPECT_EQ(bits[1], 0x17);
  EXPECT_EQ(four.At(2, 0), 0x1u);
  EXPECT_EQ(four.At(3, 0), 0x7u);
}

}  // namespace
