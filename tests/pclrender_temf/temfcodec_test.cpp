// The two bitmap codes of the recorded stream: golden bytes worked out by hand
// from the code tables, the encoders' failure bounds, the worst cases, and
// round trips through the test tree's own expanders.
#include <gtest/gtest.h>

#include <vector>

#include "pclrender/record/temfstream.h"
#include "temfwalk.h"

namespace {

using Bytes = std::vector<BYTE>;

// Takes each colour as 0x00BBGGRR, so red is 0x0000FF, and lays it out blue first as in a 24-bit
// bitmap row: 0x010203 gives the bytes 01 02 03.
Bytes Pixels(std::initializer_list<DWORD> rgb) {
  Bytes out;
  for (DWORD p : rgb) {
    out.push_back(static_cast<BYTE>(p >> 16));  // blue
    out.push_back(static_cast<BYTE>(p >> 8));   // green
    out.push_back(static_cast<BYTE>(p));        // red
  }
  return out;
}

Bytes Repeat(const Bytes& unit, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// One row coded with a generous limit.
Bytes RgbCode(const Bytes& row) {
  const DWORD width = static_cast<DWORD>(row.size() / 3);
  // The encoder holds back the last 4 bytes of its limit, so the spare 16 keep a worst-case row
  // from failing for want of room.
  Bytes out(RgbRunsWorstCase(width, 1) + 16);
  const LONG n = EncodeRgbRuns(row.data(), static_cast<DWORD>(row.size()), 1, width, out.data(),
                               static_cast<DWORD>(out.size()));
  // A failure is negative and has to be caught before the cast to size_t, which would turn it into
  // a huge size. The empty result then matches none of the golden codes.
  if (n < 0) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(TemfCodec, RgbRunsGoldenRows) {
  const Bytes white = Pixels({0xFFFFFF});
  const Bytes red = Pixels({0x0000FF});
  struct Row {
    const char* name;
    Bytes row;
    Bytes code;
  };
  // The top bits of the first byte choose the code. 10 is a white run with a 14-bit count, high
  // bits first: 300 is 0x012C, giving 81 2C. 11 is a repeated pixel with a 6-bit count, so five
  // give C5 and 63 is the most. A clear top bit is a count of literal pixels. A single pixel left
  // over after a full run becomes a literal, even a white one.
  const std::vector<Row> rows = {
      {"100 white pixels", Repeat(white, 100), {0x80, 0x64}},
      {"300 white pixels", Repeat(white, 300), {0x81, 0x2C}},
      {"16383 white pixels, the longest run", Repeat(white, 16383), {0xBF, 0xFF}},
      {"16384 white pixels: a run and a literal", Repeat(white, 16384), {0xBF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF}},
      {"one pixel", red, {0x01, 0x00, 0x00, 0xFF}},
      {"five red pixels", Repeat(red, 5), {0xC5, 0x00, 0x00, 0xFF}},
      {"64 red pixels: 63 and a literal", Repeat(red, 64), {0xFF, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0xFF}},
      {"literal up to the pair", Pixels({0x010203, 0x040506, 0xFFFFFF, 0xFFFFFF}),
       {0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x80, 0x02}},
  };
  for (const Row& r : rows) EXPECT_EQ(RgbCode(r.row), r.code) << r.name;
}

TEST(TemfCodec, RgbRunsLiteralsStopAt127) {
  Bytes row;
  // Only the red byte changes, so no two neighbours are equal and none is white; nothing but the
  // 7-bit literal count can split the row.
  for (DWORD i = 0; i < 128; ++i) {
    const Bytes p = Pixels({i});
    row.insert(row.end(), p.begin(), p.end());
  }
  const Bytes code = RgbCode(row);
  ASSERT_EQ(code.size(), 1 + 3 * 127 + 1 + 3u);
  EXPECT_EQ(code[0], 0x7F);
  // The second header follows the first one and its 381 pixel bytes, at index 382, and covers the
  // one pixel left.
  EXPECT_EQ(code[1 + 3 * 127], 0x01);
}

// The padding of the stride is not coded and no code crosses a row end.
TEST(TemfCodec, RgbRunsRowByRowWithinTheStride) {
  const DWORD width = 3;
  const DWORD stride = 12;
  // Three pixels fill 9 of the 12 bytes in a row. The 0xAB left in the other 3 would show up in
  // the output if padding were coded.
  Bytes rows(stride * 2, 0xAB);
  const Bytes first = Repeat(Pixels({0xFFFFFF}), 3);
  const Bytes second = Repeat(Pixels({0x00FF00}), 3);
  std::copy(first.begin(), first.end(), rows.begin());
  std::copy(second.begin(), second.end(), rows.begin() + stride);
  Bytes out(64);
  const LONG n = EncodeRgbRuns(rows.data(), stride, 2, width, out.data(), 64);
  out.resize(static_cast<size_t>(n));
  EXPECT_EQ(out, (Bytes{0x80, 0x03, 0xC3, 0x00, 0xFF, 0x00}));
  // The expander is expected to leave the padding zero, so the comparison is with a zero-filled
  // buffer and not with the 0xAB input.
  Bytes want(stride * 2, 0);
  std::copy(first.begin(), first.end(), want.begin());
  std::copy(second.begin(), second.end(), want.begin() + stride);
  EXPECT_EQ(temfwalk::UnpackRgbRuns(out, width, stride, 2), want);
}

// The encoder fails when a code would bring the output above the limit less 4.
TEST(TemfCodec, RgbRunsFailPastTheLimit) {
  const Bytes row = Repeat(Pixels({0x0000FF}), 2);  // one repeat code of 4 bytes
  Bytes out(16);
  // The buffer stays at 16 bytes while the limit passed in varies, so the limit alone decides: 4
  // bytes fit 8 - 4 but not 7 - 4. A limit of 3 must fail too, not wrap around when 4 is taken
  // from it.
  EXPECT_EQ(EncodeRgbRuns(row.data(), 8, 1, 2, out.data(), 8), 4);
  EXPECT_EQ(EncodeRgbRuns(row.data(), 8, 1, 2, out.data(), 7), -1);
  EXPECT_EQ(EncodeRgbRuns(row.data(), 8, 1, 2, out.data(), 3), -1);
}

TEST(TemfCodec, RgbRunsWorstCaseHolds) {
  // Every pixel differs from its successor: literals all the way.
  const DWORD width = 1000;
  Bytes row;
  for (DWORD i = 0; i < width; ++i) {
    const Bytes p = Pixels({i * 7});
    row.insert(row.end(), p.begin(), p.end());
  }
  // Exactly the 4 bytes the encoder holds back are added, so one byte over the worst case would
  // fail. Here 1000 literals need 8 headers, 3008 bytes in all.
  Bytes out(RgbRunsWorstCase(width, 1) + 4);
  const LONG n = EncodeRgbRuns(row.data(), 3 * width, 1, width, out.data(), static_cast<DWORD>(out.size()));
  EXPECT_EQ(static_cast<DWORD>(n), RgbRunsWorstCase(width, 1));
}

// Returns the encoder's own result, so a test can tell a refusal (-1) from a length; after a
// refusal the output is empty.
LONG Pack(const Bytes& in, Bytes* out) {
  // The encoder is given no output limit, so the buffer must hold the worst case before the call.
  out->assign(PackBitsBytesWorstCase(static_cast<DWORD>(in.size())) + 8, 0);
  const LONG n = PackBitsEncodeBytes(in.data(), static_cast<DWORD>(in.size()), out->data());
  out->resize(n < 0 ? 0 : static_cast<size_t>(n));
  return n;
}

TEST(TemfCodec, PackBitsGoldenBlocks) {
  struct Block {
    const char* name;
    Bytes in;
    Bytes code;
  };
  // A run of n bytes has the header 257 - n, so 3 gives FE and 128 gives 81; n literal bytes have
  // the header n - 1. Runs start at 3 bytes, which is why the pair stays literal.
  const std::vector<Block> blocks = {
      {"run of 3, then of 7", Bytes{7, 7, 7, 9, 9, 9, 9, 9, 9, 9}, {0xFE, 7, 0xFA, 9}},
      {"run of 127", Bytes(127, 0), {0x82, 0}},
      {"run of 128", Bytes(128, 0), {0x81, 0}},
      {"run of 129: 128 and a literal", Bytes(129, 0), {0x81, 0, 0x00, 0}},
      {"run of 131: 128 and a run of 3", Bytes(131, 0), {0x81, 0, 0xFE, 0}},
      {"a pair stays literal", Bytes{5, 5, 1, 1, 1, 1, 1, 1}, {0x01, 5, 5, 0xFB, 1}},
  };
  for (const Block& b : blocks) {
    Bytes out;
    Pack(b.in, &out);
    EXPECT_EQ(out, b.code) << b.name;
  }
}

TEST(TemfCodec, PackBitsFailures) {
  Bytes out;
  EXPECT_EQ(Pack(Bytes{1, 1}, &out), -1) << "shorter than 3 bytes";
  EXPECT_EQ(Pack(Bytes{1, 2, 3, 4, 5, 6}, &out), -1) << "literal of 6 costs 7 bytes, above 6 - 2";
  // A 6-byte block that codes in 4 bytes (= 6 - 2) is taken.
  EXPECT_EQ(Pack(Bytes{1, 1, 1, 2, 2, 2}, &out), 4);
}

TEST(TemfCodec, PackBitsRoundTripsLongLiterals) {
  Bytes in;
  // Zeros between the changing values keep the bytes literal, apart from indexes 255 to 257: there
  // 256 wraps to 0 in the cast and makes a run of three zeros.
  for (int i = 0; i < 300; ++i) in.push_back(static_cast<BYTE>(i % 2 == 0 ? i : 0));
  // These 200 equal bytes exceed the longest run of 128, so they need a second one of 72 and also
  // make the block shrink enough to be accepted.
  in.insert(in.end(), 200, 0x55);
  Bytes out;
  ASSERT_GT(Pack(in, &out), 0);
  EXPECT_EQ(out[0], 0x7F) << "a literal run holds at most 128 bytes";
  EXPECT_EQ(temfwalk::UnpackBits(out, in.size()), in);
}

}  // namespace
