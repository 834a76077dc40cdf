// PackBits, 16-bit PackBits and delta row: round trips through the test
// decoders, the exact bytes at the run-length edges, and the worst cases.
#include <random>

#include "decode_raster.h"
#include "pclrender/device/compress_pcl.h"
#include "streamtest.h"

namespace {

Bytes Repeat(size_t n, BYTE b) { return Bytes(n, b); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Ramp(size_t n, BYTE start = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(start + i);
  return b;
}

Bytes Pack(const Bytes& row) {
  Bytes out(PackBitsWorstCase(static_cast<DWORD>(row.size())));
  DWORD n = PackBitsEncode(row, out);
  out.resize(n);
  return out;
}

Bytes Pack16(const Bytes& row) {
  Bytes out(PackBits16WorstCase(static_cast<DWORD>(row.size() / 2)));
  DWORD n = PackBitsEncode16(row, out);
  out.resize(n);
  return out;
}

Bytes Delta(const Bytes& row, const Bytes& seed) {
  Bytes out(DeltaRowWorstCase(static_cast<DWORD>(row.size())));
  DWORD n = DeltaRowEncode(row, seed, out);
  out.resize(n);
  return out;
}

struct PackCase {
  const char* name;
  Bytes row;
  Bytes packed;  // empty: only the round trip is checked
};

TEST(CompressPcl, PackBitsEdges) {
  const PackCase cases[] = {
      {"empty row", {}, {}},
      {"one byte", {7}, {0x00, 7}},
      {"two equal bytes are one literal run", {7, 7}, {0x01, 7, 7}},
      {"run of 3", Repeat(3, 5), {0xFE, 5}},
      {"run of 127", Repeat(127, 5), {0x82, 5}},
      {"run of 128", Repeat(128, 5), {0x81, 5}},
      {"run of 129", Repeat(129, 5), {0x81, 5, 0x00, 5}},
      {"run of 130 ends in a run of 2", Repeat(130, 5), {0x81, 5, 0xFF, 5}},
      {"literal 128", Ramp(128), {}},
      {"literal 129", Ramp(129), {}},
      {"pair inside a literal stays literal", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
      {"pair after a run is a run", Cat({Repeat(4, 9), {1, 1}}), {0xFD, 9, 0xFF, 1}},
      {"mixed", Cat({Ramp(5), Repeat(200, 0), Ramp(140, 3), Repeat(2, 8)}), {}},
  };
  for (const PackCase& c : cases) {
    Bytes packed = Pack(c.row);
    if (!c.packed.empty() || c.row.empty()) {
      EXPECT_EQ(packed, c.packed) << c.name;
    }
    Bytes back;
    EXPECT_EQ(UnpackBits(packed, back), "") << c.name;
    EXPECT_EQ(back, c.row) << c.name;
    EXPECT_LE(packed.size(), PackBitsWorstCase(static_cast<DWORD>(c.row.size()))) << c.name;
  }
}

// 16-bit units from a list of unit values (low byte first in memory).
Bytes Units(std::initializer_list<WORD> units) {
  Bytes b;
  for (WORD u : units) b.insert(b.end(), {static_cast<BYTE>(u & 0xFF), static_cast<BYTE>(u >> 8)});
  return b;
}

Bytes UnitRun(size_t n, WORD u) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.insert(b.end(), {static_cast<BYTE>(u & 0xFF), static_cast<BYTE>(u >> 8)});
  return b;
}

TEST(CompressPcl, PackBits16Edges) {
  const PackCase cases[] = {
      {"one unit", Units({0x1234}), {0x00, 0x34, 0x12}},
      {"two equal units are one literal", Units({7, 7}), {0x01, 7, 0, 7, 0}},
      {"run of 127 units", UnitRun(127, 0xAABB), {0x82, 0xBB, 0xAA}},
      {"run of 128 units", UnitRun(128, 0xAABB), {0x81, 0xBB, 0xAA}},
      {"run of 129 units", UnitRun(129, 0xAABB), {0x81, 0xBB, 0xAA, 0x00, 0xBB, 0xAA}},
      {"bytes equal but units not", Units({0x0101, 0x0102, 0x0101}), {0x02, 1, 1, 2, 1, 1, 1}},
      {"literal of 300 units", Ramp(600), {}},
  };
  for (const PackCase& c : cases) {
    Bytes packed = Pack16(c.row);
    if (!c.packed.empty()) {
      EXPECT_EQ(packed, c.packed) << c.name;
    }
    Bytes back;
    EXPECT_EQ(UnpackBits16(packed, back), "") << c.name;
    EXPECT_EQ(back, c.row) << c.name;
  }
  Bytes odd = {1, 2, 3};
  EXPECT_EQ(Pack16(odd), (Bytes{0x00, 1, 2})) << "an odd last byte is not a unit";
}

struct DeltaCase {
  const char* name;
  size_t length;
  std::vector<std::pair<size_t, BYTE>> changes;
  Bytes delta;  // empty: only the round trip is checked
};

TEST(CompressPcl, DeltaRowEdges) {
  const DeltaCase cases[] = {
      {"row equal to the seed", 40, {}, {}},
      {"first byte", 40, {{0, 1}}, {0x00, 1}},
      {"offset 30", 40, {{30, 1}}, {0x1E, 1}},
      {"offset 31 needs a 0 byte", 40, {{31, 1}}, {0x1F, 0, 1}},
      {"offset 285 ends in 254", 300, {{285, 1}}, {0x1F, 254, 1}},
      {"offset 286 is 255 then 0", 300, {{286, 1}}, {0x1F, 255, 0, 1}},
      {"eight changed bytes in one command", 40, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}},
       {0xE2, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"nine changed bytes need two", 40, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}},
       {0xE0, 1, 1, 1, 1, 1, 1, 1, 1, 0x00, 1}},
      {"offsets count from the last replacement", 40, {{3, 1}, {10, 2}}, {0x03, 1, 0x06, 2}},
      {"last byte", 40, {{39, 9}}, {0x1F, 8, 9}},
  };
  for (const DeltaCase& c : cases) {
    Bytes seed = Ramp(c.length, 100);
    Bytes row = seed;
    for (auto [at, b] : c.changes) row[at] = b;
    Bytes delta = Delta(row, seed);
    if (!c.delta.empty() || c.changes.empty()) {
      EXPECT_EQ(delta, c.delta) << c.name;
    }
    Bytes back = seed;
    EXPECT_EQ(ApplyDeltaRow(delta, back), "") << c.name;
    EXPECT_EQ(back, row) << c.name;
  }
}

TEST(CompressPcl, WorstCasesHoldAndAreReached) {
  std::mt19937 random(20240611);  // recorded seed
  for (DWORD n = 0; n <= 700; ++n) {
    Bytes ramp = Ramp(n);
    EXPECT_EQ(Pack(ramp).size(), PackBitsWorstCase(n)) << "a row without repeats reaches the bound, n=" << n;
    if (n % 2 == 0) {
      EXPECT_EQ(Pack16(ramp).size(), PackBits16WorstCase(n / 2)) << n;
    }
    Bytes zeros(n, 0), ones(n, 1);
    EXPECT_EQ(Delta(ones, zeros).size(), DeltaRowWorstCase(n)) << "every byte changed reaches the bound, n=" << n;
    Bytes noisy(n), seed(n);
    for (DWORD i = 0; i < n; ++i) {
      noisy[i] = static_cast<BYTE>(random() % 3);
      seed[i] = static_cast<BYTE>(random() % 3);
    }
    EXPECT_LE(Pack(noisy).size(), PackBitsWorstCase(n)) << n;
    EXPECT_LE(Pack16(noisy).size(), PackBits16WorstCase(n / 2)) << n;
    EXPECT_LE(Delta(noisy, seed).size(), DeltaRowWorstCase(n)) << n;
    Bytes back = seed;
    ASSERT_EQ(ApplyDeltaRow(Delta(noisy, seed), back), "");
    EXPECT_EQ(back, noisy) << n;
  }
}

TEST(CompressPcl, TooSmallOutputIsRefused) {
  Bytes row = Ramp(100), out(PackBitsWorstCase(100) - 1);
  EXPECT_EQ(PackBitsEncode(row, out), kCompressNoRoom);
  Bytes out16(PackBits16WorstCase(50) - 1);
  EXPECT_EQ(PackBitsEncode16(row, out16), kCompressNoRoom);
  Bytes seed(99), outDelta(DeltaRowWorstCase(100));
  EXPECT_EQ(DeltaRowEncode(row, seed, outDelta), kCompressNoRoom) << "a seed shorter than the row";
  Bytes fullSeed(100), smallDelta(DeltaRowWorstCase(100) - 1);
  EXPECT_EQ(DeltaRowEncode(row, fullSeed, smallDelta), kCompressNoRoom);
}

}  // namespace
