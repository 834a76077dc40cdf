// PackBits, 16-bit PackBits and delta row: round trips through the test
// decoders, the exact bytes at the run-length edges, and the worst cases.
#include <algorithm>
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

// The values wrap from 255 to 0, so neighbouring bytes always differ and no run ever forms. The
// tests use this as the row that does not compress.
Bytes Ramp(size_t n, BYTE start = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(start + i);
  return b;
}

// The buffer has exactly the size of the bound, so each test that packs through here also relies
// on the encoder needing no more than that.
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

// The plain encoder has to give the same bytes as DeltaRowEncode, so it gets the same buffer and
// the same cut.
Bytes DeltaPlain(const Bytes& row, const Bytes& seed) {
  Bytes out(DeltaRowWorstCase(static_cast<DWORD>(row.size())));
  DWORD n = DeltaRowEncodePlain(row, seed, out);
  out.resize(n);
  return out;
}

struct PackCase {
  const char* name;
  Bytes row;
  Bytes packed;  // empty: only the round trip is checked
};

TEST(CompressPcl, PackBitsEdges) {
  // A literal of n bytes starts with n - 1 and a run of n bytes with 257 - n, so a run of 3 starts
  // with 0xFE and one of 128, the longest, with 0x81. A run of 129 leaves a single byte, which
  // becomes a literal, while 130 leaves a pair, which becomes a run because no literal is open at
  // that point.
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
    // An empty `packed` normally means that the exact bytes are not checked, but for an empty row
    // it is the real expectation.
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
  // The control bytes count 16-bit units, not bytes, so 128 equal units still give 0x81, followed
  // by both bytes of the unit. Comparing single bytes is not enough: 0x0101 and 0x0102 share a
  // byte but are different units.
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
  // Only whole units are packed, so the 3 is dropped and the decoded row would be one byte shorter
  // than the input.
  Bytes odd = {1, 2, 3};
  EXPECT_EQ(Pack16(odd), (Bytes{0x00, 1, 2})) << "an odd last byte is not a unit";
}

struct DeltaCase {
  const char* name;
  size_t length;
  // Each pair is an offset and its new byte. The seed byte at an offset is (100 + offset) mod 256,
  // and a new byte equal to it would be no change at all.
  std::vector<std::pair<size_t, BYTE>> changes;
  Bytes delta;  // empty: only the round trip is checked
};

TEST(CompressPcl, DeltaRowEdges) {
  // The top three bits of a command hold the number of bytes less 1 and the low five the offset,
  // so eight bytes at offset 2 give 7 << 5 | 2 = 0xE2. An offset from 31 up goes on in further
  // bytes, where 255 means that another one follows: 285 - 31 = 254 needs one byte, 286 - 31 = 255
  // needs 255 and 0. Later offsets start after the last replaced byte, so a change at 10 after one
  // at 3 has the offset 6.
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
    // A delta row holds only the changes, so decoding has to start from a copy of the seed.
    Bytes back = seed;
    EXPECT_EQ(ApplyDeltaRow(delta, back), "") << c.name;
    EXPECT_EQ(back, row) << c.name;
  }
}

TEST(CompressPcl, WorstCasesHoldAndAreReached) {
  std::mt19937 random(20240611);  // recorded seed
  for (DWORD n = 0; n <= 700; ++n) {
    // Without repeats the bound is one control byte for each 128 units started: 700 bytes take
    // 706, and as 350 units of two bytes they take 703.
    Bytes ramp = Ramp(n);
    EXPECT_EQ(Pack(ramp).size(), PackBitsWorstCase(n)) << "a row without repeats reaches the bound, n=" << n;
    if (n % 2 == 0) {
      EXPECT_EQ(Pack16(ramp).size(), PackBits16WorstCase(n / 2)) << n;
    }
    // With every byte changed, a delta row adds one command for each 8 bytes started, so 700 bytes
    // take 700 + 88 = 788.
    Bytes zeros(n, 0), ones(n, 1);
    EXPECT_EQ(Delta(ones, zeros).size(), DeltaRowWorstCase(n)) << "every byte changed reaches the bound, n=" << n;
    Bytes noisy(n), seed(n);
    for (DWORD i = 0; i < n; ++i) {
      // Only three values are used, so short runs and bytes equal to the seed turn up often and
      // the encoders keep switching between their cases.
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

// Straightforward encoders of the same rules, one unit at a time, to hold the
// fast encoders to: PackBits where a literal run ends only at three equal
// units and two equal units are a repeat only where no literal is open, and
// delta row commands of up to 8 changed bytes.
Bytes ReferencePack(const Bytes& row, size_t unit) {
  const size_t count = row.size() / unit;
  // Units are compared by all of their bytes, which lets one routine check both the 8-bit and the
  // 16-bit encoder.
  auto same = [&](size_t a, size_t b) { return std::equal(&row[a * unit], &row[a * unit] + unit, &row[b * unit]); };
  Bytes out;
  auto literal = [&](size_t from, size_t end) {
    for (; from < end;) {
      const size_t len = std::min<size_t>(end - from, 128);
      out.push_back(static_cast<BYTE>(len - 1));
      out.insert(out.end(), row.begin() + static_cast<long>(from * unit),
                 row.begin() + static_cast<long>((from + len) * unit));
      from += len;
    }
  };
  // Rows of fewer than three units are always literal. Without this case the pair 7 7 would meet
  // the rule for a pair with no open literal and become 0xFF 7.
  if (count < 3) {
    literal(0, count);
    return out;
  }
  // `open` is where the pending literal starts and `i` is where the scan stands, so the units
  // between them are not written yet. They are equal when no literal is open.
  size_t open = 0, i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    // A pair inside a literal is skipped and stays part of it: 1 2 2 3 is one literal of four,
    // since ending the literal for the pair would save nothing. After a run `open` equals `i`, so
    // in 9 9 9 9 1 1 the pair becomes a run of its own.
    if (run >= 3 || (run == 2 && open == i)) {
      literal(open, i);
      out.push_back(static_cast<BYTE>(257 - run));
      out.insert(out.end(), row.begin() + static_cast<long>(i * unit), row.begin() + static_cast<long>((i + 1) * unit));
      i += run;
      open = i;
    } else {
      i += run;
    }
  }
  literal(open, count);
  return out;
}

Bytes ReferenceDelta(const Bytes& row, const Bytes& seed) {
  Bytes out;
  // `last` is the position after the last replaced byte, from which the next offset counts. The
  // seed has to be at least as long as the row, because it is read at each row position.
  size_t last = 0;
  for (size_t i = 0; i < row.size();) {
    if (row[i] == seed[i]) {
      ++i;
      continue;
    }
    size_t count = 0;
    while (count < 8 && i + count < row.size() && row[i + count] != seed[i + count]) ++count;
    const size_t offset = i - last;
    out.push_back(static_cast<BYTE>((count - 1) << 5 | std::min<size_t>(offset, 31)));
    // The value 31 in the low bits announces more bytes, so an offset of exactly 31 still needs a
    // 0 behind it. The loop runs while 255 or more is left, so the final byte is always below 255
    // and ends the offset.
    if (offset >= 31) {
      size_t rest = offset - 31;
      for (; rest >= 255; rest -= 255) out.push_back(255);
      out.push_back(static_cast<BYTE>(rest));
    }
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + count));
    i += count;
    last = i;
  }
  // Unchanged bytes at the end need no command, and a row equal to its seed gives an empty result.
  return out;
}

// A row of the kinds raster pages hold: runs of one byte (white, rules,
// ordered dither), short literals (glyph edges) and noise, cut at any length.
Bytes MixedRow(std::mt19937& random, size_t n) {
  Bytes row;
  while (row.size() < n) {
    const size_t len = 1 + random() % 70;
    switch (random() % 4) {
      case 0: row.insert(row.end(), len, 0); break;
      case 1: row.insert(row.end(), len, static_cast<BYTE>(random())); break;
      case 2:
        for (size_t k = 0; k < len; ++k) row.push_back(static_cast<BYTE>(random() % 3));
        break;
      default:
        for (size_t k = 0; k < len; ++k) row.push_back(static_cast<BYTE>(random()));
        break;
    }
  }
  // The last stretch usually goes past n, so the row is cut here, which also ends stretches at
  // arbitrary lengths.
  row.resize(n);
  return row;
}

// A row that differs from `seed` in scattered stretches of 1 to 20 bytes.
Bytes Changed(std::mt19937& random, const Bytes& seed) {
  Bytes row = seed;
  // An empty seed gets no stretches, because the offset below is taken modulo its size. Zero
  // stretches are possible for other seeds too, and the row then equals its seed.
  const size_t stretches = seed.empty() ? 0 : random() % 12;
  for (size_t k = 0; k < stretches; ++k) {
    const size_t at = random() % seed.size(), len = 1 + random() % 20;
    // Adding 1 to 255 modulo 256 always gives a different byte. Only where stretches overlap can a
    // second addition bring the old value back.
    for (size_t i = at; i < std::min(seed.size(), at + len); ++i) row[i] = static_cast<BYTE>(row[i] + 1 + random() % 255);
  }
  return row;
}

TEST(CompressPcl, EncodersAgreeWithTheRulesOnMixedRows) {
  std::mt19937 random(4108002);  // recorded seed
  for (int k = 0; k < 3000; ++k) {
    const size_t n = random() % 700;
    const Bytes seed = MixedRow(random, n);
    // One row in three is unrelated to its seed and gives long deltas, and the others differ in a
    // few stretches, as neighbouring rows do. The odd lengths among them also check that both
    // 16-bit encoders drop the last byte alike.
    const Bytes row = k % 3 == 0 ? MixedRow(random, n) : Changed(random, seed);
    ASSERT_EQ(Pack(row), ReferencePack(row, 1)) << "row " << k << ", " << n << " bytes";
    ASSERT_EQ(Pack16(row), ReferencePack(row, 2)) << "row " << k << ", " << n << " bytes";
    ASSERT_EQ(Delta(row, seed), ReferenceDelta(row, seed)) << "row " << k << ", " << n << " bytes";
    ASSERT_EQ(DeltaPlain(row, seed), ReferenceDelta(row, seed)) << "row " << k << ", " << n << " bytes";
  }
}

TEST(CompressPcl, SizesAndBoundsWithoutEncoding) {
  std::mt19937 random(4108003);  // recorded seed
  for (int k = 0; k < 1500; ++k) {
    const size_t n = random() % 600;
    const Bytes seed = MixedRow(random, n);
    const Bytes row = k % 2 == 0 ? MixedRow(random, n) : Changed(random, seed);
    const DWORD packed = static_cast<DWORD>(Pack(row).size()), packed16 = static_cast<DWORD>(Pack16(row).size());
    ASSERT_EQ(PackBitsSize(row), packed) << k;
    ASSERT_EQ(PackBits16Size(row), packed16) << k;
    const DWORD limit = static_cast<DWORD>(random() % 700);
    // With a limit the size stops at the limit, so a result equal to it only says that the packed
    // row is not smaller. A caller can compare two methods this way without finishing the larger
    // one.
    ASSERT_EQ(PackBitsSize(row, limit), std::min(packed, limit)) << k << " limit " << limit;
    Bytes out(PackBitsWorstCase(static_cast<DWORD>(n)));
    ASSERT_EQ(PackBitsEncode(row, out, limit), std::min(packed, limit)) << k << " limit " << limit;
    // The lower bounds hold, and are whole below their limit.
    const DWORD least = PackBitsLeastSize(row), least16 = PackBits16LeastSize(row);
    ASSERT_LE(least, packed) << k;
    ASSERT_LE(least16, packed16) << k;
    ASSERT_LE(PackBitsBestCase(static_cast<DWORD>(n)), packed) << k;
    ASSERT_LE(PackBits16BestCase(static_cast<DWORD>(n / 2)), packed16) << k;
    const DWORD cut = PackBitsLeastSize(row, limit);
    // Under a limit the lower bound may stop early. It is then either the full value or some value
    // from the limit up to the full one, so it is still a valid lower bound.
    ASSERT_TRUE(cut == least || (cut >= limit && cut <= least)) << k << " limit " << limit;
    size_t changed = 0;
    for (size_t i = 0; i < n; ++i) changed += row[i] != seed[i] ? 1 : 0;
    ASSERT_EQ(CountChangedBytes(row, seed), changed) << k;
    ASSERT_LE(DeltaRowBestCase(static_cast<DWORD>(changed)), Delta(row, seed).size()) << k;
  }
}

// The least size counts the stretches of equal neighbours times the unit size, because each
// stretch has to put its value into the output at least once. The bytes 1 1 2 1 1 1 have three
// stretches and give 3, and as three different neighbouring units they give 6.
TEST(CompressPcl, LowerBoundsAtTheirEdges) {
  const struct {
    const char* name;
    Bytes row;
    DWORD least, least16;
  } cases[] = {
      {"empty row", {}, 0, 0},
      {"one byte", {9}, 1, 0},
      {"one stretch", Repeat(300, 0), 1, 2},
      {"every byte its own stretch", Ramp(40), 40, 40},
      {"bytes equal but units not", Units({0x0101, 0x0102, 0x0101}), 3, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackBitsLeastSize(c.row), c.least) << c.name;
    EXPECT_EQ(PackBits16LeastSize(c.row), c.least16) << c.name;
  }
  EXPECT_EQ(PackBitsBestCase(0), 0u);
  // The best case is a row of full runs of 128, each taking a control byte and one unit: 129 bytes
  // need two runs and 4 bytes, and 129 units need 6. For a delta row it is the changed bytes and
  // one command for each 8 started, so 9 changes give 11.
  EXPECT_EQ(PackBitsBestCase(128), 2u);
  EXPECT_EQ(PackBitsBestCase(129), 4u);
  EXPECT_EQ(PackBits16BestCase(129), 6u);
  EXPECT_EQ(DeltaRowBestCase(8), 9u);
  EXPECT_EQ(DeltaRowBestCase(9), 11u);
  EXPECT_EQ(CountChangedBytes(Ramp(40), Ramp(40, 1)), 40u);
  EXPECT_EQ(CountChangedBytes(Ramp(40), Ramp(39)), 0u) << "over the shorter of the two";
}

TEST(CompressPcl, TooSmallOutputIsRefused) {
  // A ramp reaches the PackBits bound of 101 bytes, so a buffer of 100 is really one byte short.
  Bytes row = Ramp(100), out(PackBitsWorstCase(100) - 1);
  EXPECT_EQ(PackBitsEncode(row, out), kCompressNoRoom);
  Bytes out16(PackBits16WorstCase(50) - 1);
  EXPECT_EQ(PackBitsEncode16(row, out16), kCompressNoRoom);
  // The output has its full size here, so only the short seed can cause the refusal.
  Bytes seed(99), outDelta(DeltaRowWorstCase(100));
  EXPECT_EQ(DeltaRowEncode(row, seed, outDelta), kCompressNoRoom) << "a seed shorter than the row";
  // The refusal goes by the worst case of 113 bytes and not by the real size. Byte 0 of the ramp
  // equals the zero seed, so this delta has 99 changed bytes and 13 commands, 112 bytes in all,
  // and is still refused with a buffer of 112.
  Bytes fullSeed(100), smallDelta(DeltaRowWorstCase(100) - 1);
  EXPECT_EQ(DeltaRowEncode(row, fullSeed, smallDelta), kCompressNoRoom);
  EXPECT_EQ(DeltaRowEncodePlain(row, fullSeed, smallDelta), kCompressNoRoom);
}

}  // namespace
