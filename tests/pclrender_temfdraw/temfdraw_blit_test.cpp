// The recorder's blits, stretches and copies: rectangle fills, the bitmap
// records 76 and 81 with their heads, bitmap information and stored rows as
// bytes worked out from the stream layout, the compressed form, and the
// calls the recorder refuses or hands back.
#include <cstring>

#include "pclrender/record/temfdraw.h"
#include "temfdrawtest.h"

namespace {

// A locked top-down bitmap of `format`, zero-filled.
struct Source {
  HBITMAP bitmap = nullptr;
  SURFOBJ* so = nullptr;
  // Flags of 0 make a bottom-up bitmap, whose lDelta is negative and whose pvScan0 is the last row
  // in memory.
  Source(LONG width, LONG height, ULONG format, FLONG flags = BMF_TOPDOWN) {
    bitmap = EngCreateBitmap(SIZEL{width, height}, 0, format, flags, nullptr);
    so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    std::memset(so->pvBits, 0, so->cjBits);
  }
  ~Source() {
    // The surface has to be unlocked before it is deleted.
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
  // A copy would unlock and delete the same bitmap a second time.
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  // Counts rows from the top in both directions, because lDelta carries the sign.
  uint8_t* Row(LONG y) const { return static_cast<uint8_t*>(so->pvScan0) + y * so->lDelta; }
};

// Take returns the records written since the previous Take, so an expectation covers just the
// calls in between. Page flags are not reset by it.
class TemfBlitTest : public TemfDrawTest {};

TEST_F(TemfBlitTest, DestinationOnlyRopIsARectangleFillWithoutBrush) {
  Open(kPdlPclXl);
  RECTL target{10, 20, 110, 70};
  ASSERT_TRUE(TemfBitBlt(pdev_, &so_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr, nullptr, nullptr,
                         0x5555));
  // The rectangle is stored as position and extent: right 110 minus left 10 is 100, bottom 70
  // minus top 20 is 50. Operation 0x55 inverts the destination and reads neither source nor
  // pattern, which is why null is accepted for both.
  EXPECT_EQ(Take(), Rec(108, {0, 0, 0, 0, 10, 20, 100, 50, 0x55}));
  EXPECT_EQ(PageFlags(), 0xA0u) << "an unusual raster operation, and drawing";
}

TEST_F(TemfBlitTest, PatternRopNeedsABrush) {
  Open(kPdlPclXl);
  RECTL target{0, 0, 8, 8};
  // Operation 0xF0 copies the pattern, so without a brush the call fails before it writes a
  // record.
  EXPECT_FALSE(TemfBitBlt(pdev_, &so_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr, nullptr, nullptr,
                          0xF0F0));
  EXPECT_TRUE(Take().empty());
  // Background byte 0xAA keeps the background transparent; 0xF0 makes it opaque.
  POINTL origin{2, 3};
  ASSERT_TRUE(TemfBitBlt(pdev_, &so_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr, Solid(0x00FF00),
                         &origin, 0xAAF0));
  // State comes ahead of the drawing that depends on it: brush origin, creation of the brush under
  // handle 1, its selection, then the rectangle.
  EXPECT_EQ(Take(), Cat({Rec(13, {2, 3}), Rec(39, {1, 0, 0x00FF00, 0}), Rec(37, {1}),
                         Rec(108, {0, 0, 0, 0, 0, 0, 8, 8, 0xF0})}));
  ASSERT_TRUE(TemfBitBlt(pdev_, &so_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr, Solid(0x00FF00),
                         nullptr, 0xF0F0));
  // The brush of the same colour is not created again, just selected by its handle 1. Record 18
  // appears because the background changed to opaque, and without an origin there is no record 13.
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), Rec(37, {1}), Rec(108, {0, 0, 0, 0, 0, 0, 8, 8, 0xF0})}));
  EXPECT_EQ(PageFlags(), 0x23u);
}

TEST_F(TemfBlitTest, RefusedSources) {
  Open(kPdlPclXl);
  RECTL target{0, 0, 8, 8};
  POINTL src{0, 0};
  Source mask(8, 8, BMF_1BPP);
  Source rle(8, 8, BMF_8BPP);
  // Relabels plain 8-bit storage as run-length coded; the calls are expected to refuse it by its
  // format.
  rle.so->iBitmapFormat = BMF_8RLE;
  EXPECT_FALSE(TemfBitBlt(pdev_, &so_, rle.so, mask.so, nullptr, nullptr, &target, &src, &src, nullptr, nullptr,
                          0xCCCC));
  // Cleared before the calls whose error is checked, so a code left by an earlier refusal cannot
  // satisfy the next check.
  EngSetLastError(0);
  EXPECT_FALSE(TemfBitBlt(pdev_, &so_, nullptr, nullptr, nullptr, nullptr, &target, &src, nullptr, nullptr, nullptr,
                          0xCCCC));
  EXPECT_EQ(EngGetLastError(), 2000u);
  EngSetLastError(0);
  EXPECT_FALSE(TemfBitBlt(pdev_, &so_, rle.so, nullptr, nullptr, nullptr, &target, &src, nullptr, nullptr, nullptr,
                          0xCCCC));
  EXPECT_EQ(EngGetLastError(), 2000u);
  EngSetLastError(0);
  EXPECT_FALSE(TemfCopyBits(pdev_, mask.so, rle.so, nullptr, nullptr, &target, &src));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << "a target that is not the device";
  RECTL inverted{8, 0, 0, 8};
  EngSetLastError(0);
  EXPECT_FALSE(TemfCopyBits(pdev_, &so_, mask.so, nullptr, nullptr, &inverted, &src));
  EXPECT_EQ(EngGetLastError(), 2000u);
  EngSetLastError(0);
  // The inverted rectangle is the destination here, and the variable named target serves as the
  // source rectangle. The error is ERROR_INVALID_PARAMETER, where the copy above reports 2000.
  EXPECT_FALSE(TemfStretchBltROP(pdev_, &so_, mask.so, nullptr, nullptr, nullptr, nullptr, nullptr, &inverted, &target,
                                 nullptr, COLORONCOLOR, nullptr, 0xCCCC));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  // Not one of the refused calls may leave a record behind, state records included.
  EXPECT_TRUE(Take().empty());
}

TEST_F(TemfBlitTest, OneBitSourceAtColumnTwelveStartsAtItsSecondByte) {
  Open(kPdlPclXl);
  Source src(32, 2, BMF_1BPP);
  const uint8_t row0[4] = {0x11, 0x22, 0x33, 0x44}, row1[4] = {0x55, 0x66, 0x77, 0x88};
  std::memcpy(src.Row(0), row0, 4);
  std::memcpy(src.Row(1), row1, 4);
  const ULONG table[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ* xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_RGB);
  RECTL target{100, 200, 116, 202};
  // At one bit per pixel, column 12 lies in byte 12 / 8 = 1, so the stored rows begin with 0x22
  // and 0x66.
  POINTL at{12, 0};
  ASSERT_TRUE(TemfBitBlt(pdev_, &so_, src.so, nullptr, nullptr, xlo, &target, &at, nullptr, nullptr, nullptr, 0xCCCC));
  // Sixteen pixels fill two bytes and a row is padded to four, hence the width of 32. The negative
  // height marks rows stored top first. Two colour entries after the 40-byte header make 48 bytes.
  const Bytes info = Cat({Words({40, 32, static_cast<uint32_t>(-2)}), Bytes{1, 0, 1, 0}, Words({0, 0, 0, 0, 2, 0}),
                          Words({0, 0x00FFFFFF})});
  // The size is 104 bytes of head, 48 of bitmap information and 8 of rows. The closing words give
  // the information's offset and length, 104 and 48, then the rows' offset, 104 + 48 = 152, and
  // their length.
  const Bytes head = Words({76, 104 + 48 + 8, 0, 0, 0, 0, 100, 200, 16, 2, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 104, 48,
                            152, 8, 8});
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), head, info, Bytes{0x22, 0x33, 0, 0, 0x66, 0x77, 0, 0}}));
  EXPECT_EQ(PageFlags(), 0x20u);
  // The state record's 12 bytes count as well as the 160 of the bitmap record.
  EXPECT_EQ(pdev_->cbPageRecords, 12u + 160u);
  PlatXlateDelete(xlo);
}

TEST_F(TemfBlitTest, BottomUpEightBitSourceKeepsItsRowOrder) {
  Open(kPdlPclXl);
  Source src(4, 3, BMF_8BPP, 0);
  // Rows as they lie in memory from the start of the bits: the bottom row first.
  auto* bits = static_cast<uint8_t*>(src.so->pvBits);
  for (int i = 0; i < 12; ++i) bits[i] = static_cast<uint8_t>(i + 1);
  RECTL target{0, 0, 2, 2};
  POINTL at{1, 0};  // the top two rows, from column 1
  ASSERT_TRUE(TemfCopyBits(pdev_, &so_, src.so, nullptr, nullptr, &target, &at));
  const Bytes all = Take();
  // A 12-byte state record, the head, the bitmap header, a full table of 256 colours, and two rows
  // of four bytes. The table is there although the call passes no colour translation.
  ASSERT_EQ(all.size(), 12u + 104u + 40u + 4u * 256u + 8u);
  EXPECT_EQ(WordAt(all, 12 + 104 + 4), 4u) << "row length 4 pixels";
  EXPECT_EQ(WordAt(all, 12 + 104 + 8), 2u) << "bottom row first";
  // Memory holds 1 to 4 for the bottom row, 5 to 8 for the middle and 9 to 12 for the top. Columns
  // 1 and 2 of the upper two rows are 10, 11 and 6, 7; the middle row comes first because the
  // order stays bottom-up, and two zero bytes pad each row.
  EXPECT_EQ(Bytes(all.end() - 8, all.end()), (Bytes{6, 7, 0, 0, 10, 11, 0, 0}));
  EXPECT_EQ(PageFlags() & 0x04u, 0x04u) << "a 256-entry colour table";
}

TEST_F(TemfBlitTest, WhiteTwentyFourBitRowIsStoredAsOneWhiteRun) {
  Open(kPdlPclXl);
  pdev_->dwCompress = 1;
  Source src(100, 1, BMF_24BPP);
  std::memset(src.Row(0), 0xFF, 300);
  RECTL target{0, 0, 100, 1};
  POINTL at{0, 0};
  ASSERT_TRUE(TemfCopyBits(pdev_, &so_, src.so, nullptr, nullptr, &target, &at));
  const Bytes info = Cat({Words({40, 100, static_cast<uint32_t>(-1)}), Bytes{1, 0, 24, 0}, Words({0, 0, 0, 0, 0, 0}),
                          Words({0})});
  // The record number is 76 (0x4C) with the top bit set to mark compressed rows. The last two
  // words are the stored length 2 and the unpacked length, 100 pixels of 3 bytes. The record size
  // of 150 is not rounded up to a multiple of four.
  const Bytes head = Words({0x8000004C, 104 + 44 + 2, 0, 0, 0, 0, 0, 0, 100, 1, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            104, 44, 148, 2, 300});
  // The second byte of the run is its length in pixels, 0x64 = 100.
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), head, info, Bytes{0x80, 0x64}}));
  EXPECT_EQ(PageFlags(), 0x2Bu);
  EXPECT_EQ(pdev_->cbPageRecords, 12u + 104u + 44u + 300u) << "counted at the size before compression";
}

TEST_F(TemfBlitTest, StretchInsideARectangleClipStoresOnlyTheVisibleSource) {
  Open(kPdlPclXl);
  Source src(10, 10, BMF_24BPP);
  uint8_t* pixel = src.Row(0) + 5 * 3;
  // With no colour translation the first byte in memory is red, so 11 22 33 has to come out as 33
  // 22 11.
  pixel[0] = 0x11;  // source pixel (5, 0), the first one the clip lets through
  pixel[1] = 0x22;
  pixel[2] = 0x33;
  RECTL clipRect{10, 0, 20, 20};
  CLIPOBJ* clip = PlatClipCreate(&clipRect, 1);
  clips_.push_back(clip);
  RECTL target{0, 0, 20, 20};
  RECTL source{0, 0, 10, 10};
  ASSERT_TRUE(TemfStretchBlt(pdev_, &so_, src.so, nullptr, clip, nullptr, nullptr, nullptr, &target, &source, nullptr,
                             COLORONCOLOR));
  const Bytes all = Take();
  const Bytes state = Cat({Rec(21, {3}), Rec(18, {2})});
  // The clip leaves 5 source columns: 15 bytes a row, padded to 16, times 10 rows gives the 160
  // bytes.
  ASSERT_EQ(all.size(), state.size() + 84u + 44u + 160u);
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 24), state);
  // The target is twice the source size, so the clip from x 10 to 20 needs source columns 5 to 10.
  // The record therefore draws at 10, 0 with extent 10 by 20, from a stored bitmap of 5 by 10 that
  // starts at 0, 0.
  const Bytes head = Words({81, 84 + 44 + 160, 0, 0, 0, 0, 10, 0, 0, 0, 5, 10, 84, 44, 128, 160, 160, 0, 0xCC, 10, 20});
  EXPECT_EQ(Bytes(all.begin() + 24, all.begin() + 24 + 84), head);
  const size_t bits = 24 + 84 + 44;
  EXPECT_EQ(Bytes(all.begin() + static_cast<long>(bits), all.begin() + static_cast<long>(bits) + 3),
            (Bytes{0x33, 0x22, 0x11})) << "stored as blue, green, red";
  // The area is that of the clipped target, 10 by 20, not of the full 20 by 20.
  EXPECT_EQ(pdev_->dwPageStretchArea, 200u);
  EXPECT_EQ(PageFlags(), 0x4Bu) << "stretched, 24 bits";
}

TEST_F(TemfBlitTest, StretchWithoutClipStoresWholeRowsOfTheSourceRectangle) {
  Open(kPdlPclXl);
  Source src(4, 4, BMF_8BPP);
  for (LONG y = 0; y < 4; ++y) {
    // Pixel values carry their own position, 16 times the row plus the column, so the stored bytes
    // show which rows were taken.
    for (LONG x = 0; x < 4; ++x) src.Row(y)[x] = static_cast<uint8_t>(16 * y + x);
  }
  RECTL target{0, 0, 40, 20};
  RECTL source{1, 1, 3, 3};
  COLORADJUSTMENT ca{};
  ca.caSize = sizeof ca;
  ca.caContrast = 5;
  POINTL ht{0, 0};
  ASSERT_TRUE(TemfStretchBlt(pdev_, &so_, src.so, nullptr, nullptr, nullptr, &ca, &ht, &target, &source, nullptr,
                             HALFTONE));
  const Bytes all = Take();
  // The size of 32 is the 8-byte record start plus the 24 bytes of the COLORADJUSTMENT, copied as
  // it lies in memory.
  Bytes caRecord = Words({23, 32});
  const auto* caBytes = reinterpret_cast<const uint8_t*>(&ca);
  caRecord.insert(caRecord.end(), caBytes, caBytes + 24);
  // The given halftone origin 0, 0 writes no brush origin.
  const Bytes state = Cat({Rec(21, {4}), Rec(18, {2}), caRecord});
  ASSERT_GE(all.size(), state.size() + 84u);
  EXPECT_EQ(Bytes(all.begin(), all.begin() + static_cast<long>(state.size())), state);
  const size_t h = state.size();
  EXPECT_EQ(WordAt(all, h + 32), 1u) << "source x: the rectangle's left within the stored rows";
  // Storage begins with row 1 of the source, so the rectangle's top becomes 0, while its left
  // stays 1 because the rows are kept whole.
  EXPECT_EQ(WordAt(all, h + 36), 0u);
  EXPECT_EQ(WordAt(all, h + 40), 2u);
  EXPECT_EQ(WordAt(all, h + 44), 2u);
  EXPECT_EQ(WordAt(all, h + 76), 40u);
  EXPECT_EQ(WordAt(all, h + 80), 20u);
  EXPECT_EQ(Bytes(all.end() - 8, all.end()), (Bytes{16, 17, 18, 19, 32, 33, 34, 35})) << "rows 1 and 2, whole";
}

TEST_F(TemfBlitTest, InvertedStretchTargetGoesBackToTheEngine) {
  Open(kPdlPclXl);
  Source src(4, 4, BMF_8BPP);
  Source dest(4, 4, BMF_8BPP);
  RECTL target{4, 4, 0, 0};
  RECTL source{0, 0, 4, 4};
  // The destination is a memory bitmap, not the device. The result is left unchecked; what matters
  // is that nothing is recorded and no page flag is set.
  TemfStretchBlt(pdev_, dest.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &source, nullptr,
                 COLORONCOLOR);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(PageFlags(), 0u);
}

TEST_F(TemfBlitTest, StretchWithAPatternRopSelectsTheBrush) {
  Open(kPdlPclXl);
  Source src(2, 2, BMF_8BPP);
  RECTL target{0, 0, 2, 2};
  RECTL source{0, 0, 2, 2};
  POINTL origin{5, 5};
  // Operation 0xB8 combines pattern, source and destination, so it cannot be drawn without a
  // brush.
  EXPECT_FALSE(TemfStretchBltROP(pdev_, &so_, src.so, nullptr, nullptr, nullptr, nullptr, &origin, &target, &source,
                                 nullptr, COLORONCOLOR, nullptr, 0xB8B8));
  // Drops whatever state records the refused call left. The next call does not write them again,
  // so its output begins with the brush.
  Take();
  ASSERT_TRUE(TemfStretchBltROP(pdev_, &so_, src.so, nullptr, nullptr, nullptr, nullptr, &origin, &target, &source,
                                nullptr, COLORONCOLOR, Solid(0), 0xB8B8));
  const Bytes all = Take();
  ASSERT_GE(all.size(), 36u + 84u);
  // Creating the brush takes 24 bytes and selecting it 12, which puts the stretch record at offset
  // 36.
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 36), Cat({Rec(39, {1, 0, 0, 0}), Rec(37, {1})}));
  EXPECT_EQ(WordAt(all, 36), 81u);
  EXPECT_EQ(WordAt(all, 36 + 72), 0xB8u);
  EXPECT_EQ(PageFlags() & 0x80u, 0x80u);
}

}  // namespace
