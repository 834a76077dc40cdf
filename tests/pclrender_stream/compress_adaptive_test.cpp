// Adaptive compression framing: blocks and their five-digit lengths, the
// per-row choice of method, runs of repeated rows, the block limit, the 16-bit
// mode and the row preparation, each checked by decoding the transfer.
#include <algorithm>
#include <random>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "pclrender/device/compress_adaptive.h"
#include "pclrender/device/compress_pcl.h"
#include "pclrender/device/pcl5cmd.h"
#include "streamtest.h"

namespace {

// Sends `rows` (1-bit rows as GDI draws them: 1 is white) as one transfer the
// way the band writer does, with the raster width in pixels.
PclDecoded SendMono(OutputRig& rig, std::vector<Bytes> rows, DWORD flagWord = 0) {
  // The length of the first row stands for the whole transfer, so callers pass at least one row
  // and rows of equal length. The raster width is then eight pixels for each byte.
  DWORD length = static_cast<DWORD>(rows[0].size());
  BYTE method = ChooseMonoMethod(flagWord, length);
  PclCmd(&rig.out, '*', 'r', static_cast<LONG>(length * 8), 'S');
  PclCmd(&rig.out, '*', 'r', 1, 'A');
  PclCmd(&rig.out, '*', 'b', method == ADAPTIVE_PackBits16 ? kAdaptiveMode16 : kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  StartAdaptiveRows(&rig.out, &state, method, FALSE, FALSE);
  for (size_t r = 0; r < rows.size(); ++r) {
    // InvertMonoRow changes the row in place, which is why `rows` is a copy. Once row r is sent,
    // rows[r - 1] already holds its inverted bytes, and the seed has to be in that form because
    // the printer keeps the row as it was sent. The first row has no row above it and gets an
    // empty seed.
    DWORD trimmed = InvertMonoRow(rows[r].data(), length);
    std::span<const BYTE> seed = r == 0 ? std::span<const BYTE>() : std::span<const BYTE>(rows[r - 1]);
    EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, rows[r], seed, trimmed)) << "row " << r;
  }
  // The open block has to be closed before the end-of-raster command is written and before Flushed
  // hands the stream to the decoder.
  EndAdaptiveRows(&rig.out, &state);
  PclCmd(&rig.out, '*', 'r', 0, 'B');
  PclDecoded d = DecodePcl(rig.Flushed());
  EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
  return d;
}

Bytes Inverted(Bytes row) {
  for (BYTE& b : row) b = static_cast<BYTE>(~b);
  return row;
}

std::vector<BYTE> Methods(const PclRasterBlock& block) {
  std::vector<BYTE> m;
  for (const AdaptiveRecord& r : block.records) m.push_back(r.method);
  return m;
}

// White rows invert to 16 zero bytes. The first one is packed because there is no seed yet, and
// the other nine equal the row above them, so they collapse into one repeat record with the count
// 9.
TEST(CompressAdaptive, AllWhiteBandAfterAFirstRowIsOnePackBitsAndOneRun) {
  OutputRig rig;
  std::vector<Bytes> rows(10, Bytes(16, 0xFF));
  std::vector<Bytes> want;
  for (const Bytes& r : rows) want.push_back(Inverted(r));
  PclDecoded d = SendMono(rig, rows);
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_RepeatRows}));
  EXPECT_EQ(d.blocks[0].records[1].value, 9);
  EXPECT_EQ(d.rows, want);
  // Escapes 0 and 1 are the raster width and the raster start, 2 is the compression mode and 3 the
  // transfer itself. The transfer length is padded to five digits, so a one-digit length gets four
  // zeros and a two-digit length three.
  std::vector<std::string> escapes = PclEscapes(d);
  EXPECT_EQ(escapes[2], "ESC*b5M");
  EXPECT_EQ(escapes[3], "ESC*b" + std::string(d.blocks[0].length < 10 ? "0000" : "000") +
                            std::to_string(d.blocks[0].length) + "W");
}

// The trimmed length of an all-white row is 0, yet as the first row it must still be packed over
// its full 8 bytes. An empty record would lose the row's length.
TEST(CompressAdaptive, FirstAllWhiteRowKeepsItsLength) {
  OutputRig rig;
  PclDecoded d = SendMono(rig, {Bytes(8, 0xFF), Bytes(8, 0xFF)});
  ASSERT_EQ(d.blocks[0].records.size(), 2u);
  EXPECT_EQ(d.blocks[0].records[0].value, 2) << "8 zero bytes as one PackBits run";
  EXPECT_EQ(d.rows, std::vector<Bytes>(2, Bytes(8, 0)));
}

TEST(CompressAdaptive, ChangingRowsAreDeltaRowsOverBothTrimmedLengths) {
  OutputRig rig;
  Bytes a(32, 0xFF), b(32, 0xFF), c(32, 0xFF);
  for (int i = 0; i < 30; ++i) a[i] = static_cast<BYTE>(i);  // inverted: 30 bytes without repeats
  // The inverted bytes 28 and 29 of row a are 0xE3 and 0xE2, while row b is trimmed to 28 bytes. A
  // delta over those 28 bytes alone would leave the old two bytes standing in the decoded row, so
  // it has to run to the longer of both trimmed lengths, which is 30.
  b = a;
  b[5] = 0x55;
  b[28] = b[29] = 0xFF;  // shorter after trimming: delta still clears 28 and 29
  c = b;
  c[0] = 0x80;
  PclDecoded d = SendMono(rig, {a, b, c, c});
  EXPECT_EQ(Methods(d.blocks[0]),
            (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_DeltaRow, ADAPTIVE_DeltaRow, ADAPTIVE_RepeatRows}));
  // Row b: byte 5 (command 0x05 and 0xAA), then bytes 28 and 29 cleared at
  // offset 22 (0x36 and two 0 bytes): 5 bytes, against 29 for PackBits of its
  // 28 bytes. Row c: byte 0 alone, 2 bytes.
  EXPECT_EQ(d.blocks[0].records[1].value, 5);
  EXPECT_EQ(d.blocks[0].records[2].value, 2);
  EXPECT_EQ(d.rows, (std::vector<Bytes>{Inverted(a), Inverted(b), Inverted(c), Inverted(c)}));
}

TEST(CompressAdaptive, ADeltaRowLargerThanPackBitsIsSentAsPackBits) {
  // A 50 % dither: every byte changes against the row above (delta row 32
  // bytes in 4 commands, 36 bytes), but a row is one repeated byte (PackBits
  // 0xE1 and the byte, 2 bytes).
  OutputRig rig;
  // These are the values before inversion: `even` is sent as 0x55, `odd` as 0xAA and `dot` as 0xAA
  // with a 0x00 at offset 10.
  Bytes even(32, 0xAA), odd(32, 0x55), dot = odd;
  dot[10] = 0xFF;  // inverted 0x00: one changed byte against `odd`
  PclDecoded d = SendMono(rig, {even, odd, odd, dot});
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(Methods(d.blocks[0]),
            (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_PackBits, ADAPTIVE_RepeatRows, ADAPTIVE_DeltaRow}));
  EXPECT_EQ(d.blocks[0].records[1].value, 2) << "0xE1 0xAA";
  EXPECT_EQ(d.blocks[0].records[2].value, 1);
  // The seed after the PackBits row is that row: the last row is one delta
  // command (offset 10, 1 byte) instead of PackBits 0xF7 0xAA, 0x00 0x00,
  // 0xEC 0xAA (6 bytes).
  EXPECT_EQ(d.blocks[0].records[3].value, 2);
  EXPECT_EQ(d.rows, (std::vector<Bytes>{Inverted(even), Inverted(odd), Inverted(odd), Inverted(dot)}));
}

TEST(CompressAdaptive, ADeltaRowAsLargeAsPackBitsStaysADeltaRow) {
  // Inverted rows 07 07 07 06 and 07 07 07 07: delta row 0x03 0x07 and
  // PackBits 0xFD 0x07 are both 2 bytes.
  OutputRig rig;
  Bytes seed = {0xF8, 0xF8, 0xF8, 0xF9}, row = {0xF8, 0xF8, 0xF8, 0xF8};
  PclDecoded d = SendMono(rig, {seed, row});
  // PackBits replaces a delta row only where it is strictly smaller, so a tie of 2 bytes against 2
  // bytes keeps the delta row.
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_DeltaRow}));
  EXPECT_EQ(d.blocks[0].records[1].value, 2);
  EXPECT_EQ(d.rows, (std::vector<Bytes>{Inverted(seed), Inverted(row)}));
}

TEST(CompressAdaptive, RgbRowsSmallerAsPackBitsArePackBits) {
  // Row a: 20 pixels of 40 40 40 and 10 white; row b: 10 pixels of 41 41 41
  // and 20 white. The delta row over 60 bytes replaces all of them (60 bytes
  // and 8 commands); PackBits of the whole row b is E3 41 C5 FF, 4 bytes.
  OutputRig rig;
  const DWORD length = 90;
  Bytes a(length, 0xFF), b(length, 0xFF);
  std::fill(a.begin(), a.begin() + 60, 0x40);
  std::fill(b.begin(), b.begin() + 30, 0x41);
  PclCmd(&rig.out, '*', 'r', 30, 'S');
  PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  // The first flag marks RGB rows, which are sent without inversion, so white stays 0xFF. The
  // second one, set in the printer-scaled test below, limits the output to PackBits.
  StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, TRUE, FALSE);
  // The trimmed lengths are 60 for row a and 30 for row b, and the delta covers the longer one. It
  // would take 60 + 8 = 68 bytes against the 4 bytes of PackBits.
  EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, a, {}, TrimRgbRow(a.data(), length)));
  EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, b, a, TrimRgbRow(b.data(), length)));
  EndAdaptiveRows(&rig.out, &state);
  PclDecoded d = DecodePcl(rig.Flushed(), {24});
  EXPECT_TRUE(d.faults.empty());
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_PackBits}));
  EXPECT_EQ(d.blocks[0].records[1].value, 4);
  EXPECT_EQ(d.rows, (std::vector<Bytes>{a, b}));
}

// An even length is not enough: with the flag set, a row of 2 bytes still takes the 8-bit method,
// while 4 bytes take the 16-bit one.
TEST(CompressAdaptive, SixteenBitModeOnlyWithTheFlagAndAnEvenRow) {
  const struct {
    const char* name;
    DWORD flags, length;
    BYTE method;
  } cases[] = {
      {"flag and 4 bytes", 2, 4, ADAPTIVE_PackBits16}, {"flag and 3 bytes", 2, 3, ADAPTIVE_PackBits},
      {"flag and 2 bytes", 2, 2, ADAPTIVE_PackBits},   {"no flag", 0, 4, ADAPTIVE_PackBits},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseMonoMethod(c.flags, c.length), c.method) << c.name;
}

TEST(CompressAdaptive, SixteenBitModeSendsPackBits16Records) {
  OutputRig rig;
  Bytes a = {0x00, 0xFF, 0xFF, 0xFF}, b = {0x0F, 0x0F, 0xFF, 0xFF};
  // The third row equals the second, but this mode still sends it as a full PackBits16 record. The
  // delta and repeat records of the 8-bit mode do not appear here.
  PclDecoded d = SendMono(rig, {a, b, b}, 2);
  EXPECT_EQ(PclEscapes(d)[2], "ESC*b1008M");
  EXPECT_EQ(Methods(d.blocks[0]),
            (std::vector<BYTE>{ADAPTIVE_PackBits16, ADAPTIVE_PackBits16, ADAPTIVE_PackBits16}));
  EXPECT_EQ(d.rows, (std::vector<Bytes>{Inverted(a), Inverted(b), Inverted(b)}));
  // The flag is set again, but 3 bytes do not divide into 16-bit units, so the transfer falls back
  // to mode 5.
  OutputRig odd;
  PclDecoded three = SendMono(odd, {Bytes{0, 0xFF, 0xFF}}, 2);
  EXPECT_EQ(PclEscapes(three)[2], "ESC*b5M");
}

TEST(CompressAdaptive, BlocksCloseBeforeTheLimitAndStartAgainWithPackBits) {
  OutputRig rig;
  std::mt19937 random(7001);  // recorded seed
  // Random rows hardly compress: each record takes about 1,200 bytes of data, so 40 rows come to
  // roughly 48,000 bytes. That is more than the 32,767 bytes of one block and forces at least one
  // split.
  std::vector<Bytes> rows(40, Bytes(1200));
  for (Bytes& r : rows) {
    for (BYTE& b : r) b = static_cast<BYTE>(random());
  }
  std::vector<Bytes> want;
  for (const Bytes& r : rows) want.push_back(Inverted(r));
  PclDecoded d = SendMono(rig, rows);
  ASSERT_GE(d.blocks.size(), 2u);
  for (size_t k = 0; k < d.blocks.size(); ++k) {
    EXPECT_LE(d.blocks[k].length, 32767u) << "block " << k;
    EXPECT_EQ(d.blocks[k].records[0].method, ADAPTIVE_PackBits) << "the seed is gone in block " << k;
  }
  EXPECT_EQ(d.rows, want);
}

TEST(CompressAdaptive, BlockLengthFillsTheFiveDigits) {
  OutputRig rig;
  ADAPTIVEBLOCK block;
  OpenAdaptiveBlock(&rig.out, &block);
  // The order matters: a record is reserved first, then its data is written where
  // AdaptiveRecordData points, and the commit makes it part of the block. The 1,231 data bytes and
  // the 3 bytes in front of them give the length 1,234.
  ASSERT_EQ(ReserveRowRecord(&rig.out, &block, 1231), ADAPTIVE_Continued);
  std::memset(AdaptiveRecordData(&rig.out, &block), 0x33, 1231);
  CommitRowRecord(&rig.out, &block, 0, 1231);
  CloseAdaptiveBlock(&rig.out, &block);
  std::vector<BYTE> bytes = rig.Flushed();
  std::vector<BYTE> head = PclBytes("ESC*b01234W");
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  // The escape takes 9 bytes: ESC, `*`, `b`, five digits and `W`. The transfer length does not
  // count them.
  EXPECT_EQ(bytes.size(), 9u + 1234u);
}

TEST(CompressAdaptive, ReserveAtTheBlockLimit) {
  OutputRig rig;
  ADAPTIVEBLOCK block;
  OpenAdaptiveBlock(&rig.out, &block);
  // The limit for adding to a block counts the 9 bytes of the escape as well. This record fills 9
  // + 3 + 32,655 = 32,667 bytes, which leaves exactly 100 bytes up to 0x7FFF. A record of 97 data
  // bytes takes 3 + 97 = 100 and fits, and one of 98 takes 101 and does not.
  ASSERT_EQ(ReserveRowRecord(&rig.out, &block, 0x7FFF - 9 - 3 - 100), ADAPTIVE_Continued);
  CommitRowRecord(&rig.out, &block, 0, 0x7FFF - 9 - 3 - 100);
  EXPECT_EQ(ReserveRowRecord(&rig.out, &block, 97), ADAPTIVE_Continued) << "ends exactly at 0x7FFF";
  // The 97 bytes above were reserved but never committed, so this call starts from the same fill.
  // ADAPTIVE_NewBlock means that the full block has been closed and the next one opened, and the
  // empty commit that follows lands in that second block.
  EXPECT_EQ(ReserveRowRecord(&rig.out, &block, 98), ADAPTIVE_NewBlock) << "one byte past 0x7FFF";
  CommitRowRecord(&rig.out, &block, 0, 0);
  CloseAdaptiveBlock(&rig.out, &block);
  PclDecoded d = DecodePcl(rig.Flushed(), {});
  ASSERT_EQ(d.blocks.size(), 2u);
  EXPECT_EQ(d.blocks[0].length, 0x7FFFu - 9u - 100u);
}

TEST(CompressAdaptive, EmptyBlockTakesARecordUpToTheBuffer) {
  OutputRig rig;
  ADAPTIVEBLOCK block;
  OpenAdaptiveBlock(&rig.out, &block);
  // The escape, the 3 record bytes and the data come to 9 + 3 + 65,523 = 65,535 bytes here. The
  // 0x7FFF limit does not apply because there is no earlier record to split off, so only the
  // buffer counts. One more byte fails however empty the block is, which is why it gets its own
  // result.
  EXPECT_EQ(ReserveRowRecord(&rig.out, &block, 0xFFFF - 12), ADAPTIVE_Continued) << "an empty block is not split";
  EXPECT_EQ(ReserveRowRecord(&rig.out, &block, 0xFFFF - 11), ADAPTIVE_NoRoom) << "a record that never fits";
}

TEST(CompressAdaptive, ARowWhoseRecordCannotFitABlockIsRefused) {
  // Bytes i mod 251 have no two equal neighbours: PackBits makes literal
  // runs of 128, n + (n + 127) / 128 bytes. 32,510 bytes give a record of 3 +
  // 32,510 + 254 = 32,767 bytes, the most one transfer holds; 32,511 bytes
  // would give 32,769.
  struct Row {
    const char* name;
    DWORD length;
    BOOL sent;
  };
  const Row rows[] = {
      {"the widest row that fits", 32510, TRUE},
      {"one byte more", 32511, FALSE},
      {"a row wider than the buffer", 70000, FALSE},
  };
  EXPECT_EQ(AdaptiveMaxRowBytes(ADAPTIVE_PackBits), 32510u);
  for (const Row& row : rows) {
    OutputRig rig;
    Bytes bytes(row.length);
    // The values run from 0 to 250 and then start again at 0, so the wrap does not create equal
    // neighbours either.
    for (DWORD i = 0; i < row.length; ++i) bytes[i] = static_cast<BYTE>(i % 251);
    PclCmd(&rig.out, '*', 'r', static_cast<LONG>(row.length / 3), 'S');
    PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
    ADAPTIVEROWS state;
    StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, TRUE, FALSE);
    // With an empty seed only PackBits can be used, so the result depends on the packed size
    // alone.
    EXPECT_EQ(SendAdaptiveRow(&rig.out, &state, bytes, {}, row.length), row.sent) << row.name;
    EndAdaptiveRows(&rig.out, &state);
    PclDecoded d = DecodePcl(rig.Flushed(), {24});
    ASSERT_FALSE(d.blocks.empty()) << row.name;
    if (row.sent) {
      ASSERT_EQ(d.blocks.size(), 1u) << row.name;
      // This is more than a block may reach by adding records, since the 9 escape bytes come on
      // top. It is allowed because the record is the first one in its block.
      EXPECT_EQ(d.blocks[0].length, 32767u) << row.name;
    }
    for (const PclRasterBlock& block : d.blocks) {
      // Starting the rows opened a block, so a refused row still leaves a transfer in the stream.
      // Its length has to be 0, which shows that the row was turned down before any part of it was
      // committed.
      if (!row.sent) {
        EXPECT_EQ(block.length, 0u) << row.name << ": nothing of the row is written";
      }
    }
    EXPECT_EQ(d.rows.size(), row.sent ? 1u : 0u) << row.name;
  }
}

TEST(CompressAdaptive, RunsSplitAtTheCountLimit) {
  OutputRig rig;
  PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
  ADAPTIVEBLOCK block;
  OpenAdaptiveBlock(&rig.out, &block);
  // Consecutive calls raise the count of one record instead of adding records. The count has 16
  // bits, so 70,000 rows become one record of 65,535 and a second one of 4,465.
  for (int i = 0; i < 70000; ++i) AddRepeatRow(&rig.out, &block, ADAPTIVE_RepeatRows);
  CloseAdaptiveBlock(&rig.out, &block);
  PclDecoded d = DecodePcl(rig.Flushed());
  ASSERT_EQ(d.blocks.size(), 1u);
  ASSERT_EQ(d.blocks[0].records.size(), 2u);
  EXPECT_EQ(d.blocks[0].records[0].value, 0xFFFF);
  EXPECT_EQ(d.blocks[0].records[1].value, 70000 - 0xFFFF);
}

TEST(CompressAdaptive, RgbRowsPackTheWholeRowAndDeltaTheTrimmedPart) {
  OutputRig rig;
  const DWORD width = 20, length = width * 3;
  Bytes a(length, 0xFF), b(length, 0xFF);
  for (DWORD i = 0; i < 10 * 3; ++i) a[i] = static_cast<BYTE>(i);  // last 10 pixels white
  b = a;
  b[4] = 0;
  PclCmd(&rig.out, '*', 'r', static_cast<LONG>(width), 'S');
  PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, TRUE, FALSE);
  EXPECT_EQ(TrimRgbRow(a.data(), length), 30u);
  // The white tail of an RGB row is 0xFF and not 0, so the first row cannot drop it and is packed
  // over all 60 bytes. Row b can be a delta over its first 30 bytes, because its tail is already
  // in the seed.
  SendAdaptiveRow(&rig.out, &state, a, {}, TrimRgbRow(a.data(), length));
  SendAdaptiveRow(&rig.out, &state, b, a, TrimRgbRow(b.data(), length));
  EndAdaptiveRows(&rig.out, &state);
  PclDecoded d = DecodePcl(rig.Flushed(), {24});
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], a) << "the first row is packed whole, white tail included";
  EXPECT_EQ(d.rows[1], b);
  EXPECT_EQ(d.blocks[0].records[1].method, ADAPTIVE_DeltaRow);
  EXPECT_EQ(d.blocks[0].records[1].value, 2u) << "one command and one byte";
}

TEST(CompressAdaptive, PrinterScaledRgbIsPackBitsOnly) {
  OutputRig rig;
  Bytes a(12, 0x10);
  PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, TRUE, TRUE);
  // Each row is passed with itself as the seed, which would give repeat records in the normal
  // mode. Here all three come out as PackBits, and only the explicit AddRepeatRow call makes a
  // repeat record.
  for (int i = 0; i < 3; ++i) SendAdaptiveRow(&rig.out, &state, a, a, 12);
  AddRepeatRow(&rig.out, &state.block, ADAPTIVE_RepeatRows);
  EndAdaptiveRows(&rig.out, &state);
  PclDecoded d = DecodePcl(rig.Flushed());
  EXPECT_EQ(Methods(d.blocks[0]),
            (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_PackBits, ADAPTIVE_PackBits, ADAPTIVE_RepeatRows}));
}

TEST(CompressAdaptive, NothingOnceOutputHasEnded) {
  OutputRig rig;
  ADAPTIVEROWS state;
  StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, FALSE, FALSE);
  rig.store->sOutputState = 0;
  // The fill is read after StartAdaptiveRows, so the comparison at the end covers exactly the row,
  // the repeat and the closing of the block. None of the three may add a byte once the output
  // state is 0.
  DWORD fill = rig.store->cbMain;
  Bytes row(8, 0);
  EXPECT_FALSE(SendAdaptiveRow(&rig.out, &state, row, {}, 8));
  AddRepeatRow(&rig.out, &state.block, ADAPTIVE_RepeatRows);
  EndAdaptiveRows(&rig.out, &state);
  EXPECT_EQ(rig.store->cbMain, fill);
}

// A white RGB row of `length` bytes whose byte `black` is 0.
Bytes WhiteWith(size_t length, size_t black) {
  Bytes row(length, 0xFF);
  row[black] = 0;
  return row;
}

TEST(CompressAdaptive, RowPreparation) {
  const struct {
    const char* name;
    Bytes row;
    DWORD last;
  } mono[] = {{"all white", Bytes(4, 0xFF), 0}, {"black in the middle", {0xFF, 0x7F, 0xFF, 0xFF}, 2},
              {"last byte", {0xFF, 0xFF, 0xFE}, 3}, {"empty", {}, 0}};
  for (const auto& c : mono) {
    // The inversion works in place, hence the copy. The result is the position after the last byte
    // that is not white, so FF 7F FF FF gives 2, but the bytes behind it are inverted too.
    Bytes row = c.row;
    EXPECT_EQ(InvertMonoRow(row.data(), static_cast<DWORD>(row.size())), c.last) << c.name;
    EXPECT_EQ(row, Inverted(c.row)) << c.name;
  }
  const struct {
    const char* name;
    Bytes row;
    DWORD length;
  } rgb[] = {{"all white", Bytes(9, 0xFF), 0},
             {"one grey channel", {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}, 6},
             {"partial pixel", {0xFF, 0xFF, 0xFF, 0xFF}, 4},
             {"empty row", {}, 0},
             {"first channel of a long row", WhiteWith(30, 0), 3},
             {"first channel of a middle group", WhiteWith(30, 15), 18},
             {"last channel of a middle group", WhiteWith(30, 17), 18},
             {"last channel of the row", WhiteWith(30, 29), 30},
             {"behind blocks of white", WhiteWith(1536, 100), 102},
             {"first byte of a wide row", WhiteWith(1536, 0), 3}};
  // The length is rounded up to a whole pixel of 3 bytes: a black byte at offset 100 lies in pixel
  // 33 and gives 34 * 3 = 102. A row that is not a multiple of 3 bytes keeps its partial pixel
  // even if it is white, so 4 white bytes give 4.
  for (const auto& c : rgb) EXPECT_EQ(TrimRgbRow(c.row.data(), static_cast<DWORD>(c.row.size())), c.length) << c.name;
}

TEST(CompressAdaptive, InvertingAgainstTheRowAboveCountsItsChanges) {
  std::mt19937 random(4108004);  // recorded seed
  for (DWORD length = 0; length <= 70; ++length) {
    for (int k = 0; k < 20; ++k) {
      Bytes above(length), row(length);
      for (DWORD i = 0; i < length; ++i) {
        above[i] = random() % 3 == 0 ? 0 : static_cast<BYTE>(random());
        // `above` is in the inverted form and `row` is not. About half of the bytes are therefore
        // chosen so that inverting them gives the byte above, which mixes changed and unchanged
        // bytes.
        row[i] = random() % 2 == 0 ? static_cast<BYTE>(~above[i]) : static_cast<BYTE>(random());
        if (i >= length / 2 && k % 4 == 0) row[i] = 0xFF;  // white tail
      }
      // InvertMonoRow and a plain counting loop supply the expected values. The count runs over
      // the whole length, including the part behind the trimmed end.
      Bytes alone = row;
      const DWORD trimmed = InvertMonoRow(alone.data(), length);
      DWORD changed = 0;
      for (DWORD i = 0; i < length; ++i) changed += alone[i] != above[i] ? 1 : 0;
      Bytes plain = row;
      // 0xDEAD is larger than any possible count of at most 70 bytes, so a function that leaves
      // the count unwritten is noticed.
      DWORD counted = 0xDEAD;
      ASSERT_EQ(InvertMonoRowAgainst(row.data(), above.data(), length, &counted), trimmed) << length << "/" << k;
      ASSERT_EQ(row, alone) << length << "/" << k;
      ASSERT_EQ(counted, changed) << length << "/" << k;
      // The byte-at-a-time path, which processors without SSE2 take.
      counted = 0xDEAD;
      ASSERT_EQ(InvertMonoRowAgainstPlain(plain.data(), above.data(), length, &counted), trimmed) << length;
      ASSERT_EQ(plain, alone) << length << "/" << k;
      ASSERT_EQ(counted, changed) << length << "/" << k;
    }
  }
}

TEST(CompressAdaptive, ACountOfChangesFromTheCallerIsUsed) {
  // The same rows with and without the count give the same records.
  for (BOOL counted : {FALSE, TRUE}) {
    OutputRig rig;
    // The rows go out as they are, without InvertMonoRow, so the decoded rows are compared with
    // them directly. All 32 bytes differ between a and b, one byte between b and c, and none
    // between the two last rows.
    Bytes a(32, 0x55), b(32, 0xAA), c = b;
    c[3] = 0x00;
    ADAPTIVEROWS state;
    PclCmd(&rig.out, '*', 'r', 256, 'S');
    PclCmd(&rig.out, '*', 'b', kAdaptiveMode, 'M');
    StartAdaptiveRows(&rig.out, &state, ADAPTIVE_PackBits, FALSE, FALSE);
    EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, a, {}, 32));
    // A count given by the caller has to be the true number of bytes that differ from the seed.
    // With 32 changes the delta would take 36 bytes against 2 for PackBits, with 1 change it takes
    // 2 bytes, and with 0 changes the row is a repeat.
    EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, b, a, 32, counted ? 32 : kAdaptiveChangedUnknown));
    EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, c, b, 32, counted ? 1 : kAdaptiveChangedUnknown));
    EXPECT_TRUE(SendAdaptiveRow(&rig.out, &state, c, c, 32, counted ? 0 : kAdaptiveChangedUnknown));
    EndAdaptiveRows(&rig.out, &state);
    PclDecoded d = DecodePcl(rig.Flushed());
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(Methods(d.blocks[0]),
              (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_PackBits, ADAPTIVE_DeltaRow, ADAPTIVE_RepeatRows}))
        << (counted ? "counted" : "not counted");
    EXPECT_EQ(d.rows, (std::vector<Bytes>{a, b, c, c}));
  }
}

TEST(CompressAdaptive, RecordRoomCoversEveryMethod) {
  for (DWORD n = 0; n <= 0xFFFF; ++n) {
    // The room for a row of n bytes has to cover the worst case of all three encoders, so one
    // reservation holds whichever method is used. The 16-bit bound counts units and therefore gets
    // n / 2.
    DWORD room = AdaptiveRecordRoom(n);
    ASSERT_GE(room, PackBitsWorstCase(n)) << n;
    ASSERT_GE(room, PackBits16WorstCase(n / 2)) << n;
    ASSERT_GE(room, DeltaRowWorstCase(n)) << n;
  }
}

}  // namespace
