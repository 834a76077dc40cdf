// The recorder's brushes, pens, clips and paths: each call's records as
// bytes worked out from the stream layout, the state records only on change,
// the object handle caches and the page flags.
#include <cstring>

#include "pclrender/device/brush.h"
#include "pclrender/record/temfdraw.h"
#include "temfdrawtest.h"

namespace {

// The records of the square (10, 20) .. (30, 40) as RecordPath writes it.
Bytes SquarePath() {
  // The four zero words of record 6 stand before the point count 3, and the count leaves out the
  // start, which record 27 has already set. The closing edge is record 61, so (10, 20) is not
  // repeated. The points here must stay in step with those that Square() passes.
  return Cat({Rec(59, {}), Rec(27, {10, 20}), Rec(6, {0, 0, 0, 0, 3, 30, 20, 30, 40, 10, 40}), Rec(61, {}),
              Rec(60, {})});
}

// A drawing call ends in exactly one of these, 62 after a fill and 64 after a stroke, so the last
// record of an expected stream tells which operation was chosen. Both carry four zero words.
const Bytes kFillBounds = Rec(62, {0, 0, 0, 0});
const Bytes kStrokeBounds = Rec(64, {0, 0, 0, 0});

class TemfPathTest : public TemfDrawTest {
 protected:
  PATHOBJ* Square() { return Path({{10, 20}, {30, 20}, {30, 40}, {10, 40}}); }
  // The low byte of the mix is the foreground mix and the high byte the background mix, so 0x0D0D
  // is a plain copy for both. The origin passed is a real (0, 0), not null; a null origin makes
  // the recorder write a record 13, which these expectations would then have to include.
  BOOL Fill(BRUSHOBJ* brush, MIX mix = 0x0D0D, CLIPOBJ* clip = nullptr, FLONG options = FP_ALTERNATEMODE) {
    POINTL origin{0, 0};
    return TemfFillPath(pdev_, &so_, Square(), clip, brush, &origin, mix, options);
  }
  CLIPOBJ* RectClip(RECTL r) {
    // The clip goes into clips_, so TearDown deletes it; tests must not delete it themselves.
    CLIPOBJ* c = PlatClipCreate(&r, 1);
    clips_.push_back(c);
    return c;
  }
};

// Solid() makes a new BRUSHOBJ on each call, so the second fill finds the first brush by its
// colour, not by its pointer. The background mode is not written again either, but the selection
// record 37 is written for each fill even when the handle has not changed.
TEST_F(TemfPathTest, TwoFillsWithOneSolidBrushWriteOneBrushAndTwoSelections) {
  Open(kPdlPclXl);
  ASSERT_TRUE(Fill(Solid(0x0000FF)));
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), Rec(39, {1, 0, 0x0000FF, 0}), Rec(37, {1}), SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(Solid(0x0000FF)));
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), SquarePath(), kFillBounds}));
  EXPECT_EQ(PageFlags(), 0x23u) << "drawing, and a colour";
  EXPECT_EQ(pdev_->dwNextObject, 2u);
  // The first fill writes 18, 39, 37, five path records and 62, which makes 9; the second writes
  // 37, the path and 62, which makes 7.
  EXPECT_EQ(pdev_->cPageRecords, 16u);
}

// The low byte of the mix becomes the ROP2 in record 20, and the high byte decides the background
// mode. With 0x0B there the mode stays 1, the page's value, so nothing is written; 0x0D asks for
// mode 2. Only the xor row adds the page flag 0x80.
TEST_F(TemfPathTest, MixDecidesBackgroundModeAndRop2) {
  struct Row {
    const char* name;
    MIX mix;
    Bytes state;
    uint32_t flags;
  };
  const Row rows[] = {
      {"copy pen, opaque", 0x0D0D, Rec(18, {2}), 0x20},
      {"copy pen over no-operation background", 0x0B0D, {}, 0x20},
      {"xor pen", 0x0B07, Rec(20, {7}), 0xA0},
      {"black", 0x0B01, Rec(20, {1}), 0x20},
  };
  Open(kPdlPclXl);
  for (const Row& row : rows) {
    // Each row starts from the page's values with empty caches.
    pdev_->adwRecorded[0] = 1;
    // Slots 0 and 1 go back to the values Open gives them. Without this the opaque mode of the
    // first row would still count as recorded, and the second row would have to write a change
    // back to mode 1.
    pdev_->adwRecorded[1] = 13;
    // Setting the count to 0 empties the cache without any delete records, and handle 1 is given
    // out again so that each row expects the same brush record.
    pdev_->cBrushCache = 0;
    pdev_->dwNextObject = 1;
    // The flag word lies at byte 4 of the page table, where PageFlags reads it. It is cleared so
    // that a flag set by one row, such as 0x80 from the xor row, cannot show up in the next.
    std::memset(static_cast<uint8_t*>(pdev_->pPageTable) + 4, 0, 4);
    ASSERT_TRUE(Fill(Solid(0), row.mix)) << row.name;
    EXPECT_EQ(Take(), Cat({row.state, Rec(39, {1, 0, 0, 0}), Rec(37, {1}), SquarePath(), kFillBounds})) << row.name;
    EXPECT_EQ(PageFlags(), row.flags) << row.name;
  }
}

TEST_F(TemfPathTest, WindingFillAndMissingBrushOrigin) {
  Open(kPdlPclXl);
  // A missing origin is recorded as (0, 0) in record 13. The order is fill mode, origin, brush
  // creation, selection, path.
  ASSERT_TRUE(TemfFillPath(pdev_, &so_, Square(), nullptr, Solid(0xFFFFFF), nullptr, 0x0B0D, FP_WINDINGMODE));
  EXPECT_EQ(Take(), Cat({Rec(19, {2}), Rec(13, {0, 0}), Rec(39, {1, 0, 0xFFFFFF, 0}), Rec(37, {1}), SquarePath(),
                         kFillBounds}));
  EXPECT_EQ(PageFlags(), 0x20u) << "white needs no colour flag";
  POINTL origin{3, -4};
  ASSERT_TRUE(TemfFillPath(pdev_, &so_, Square(), nullptr, Solid(0xFFFFFF), &origin, 0x0B0D, FP_WINDINGMODE));
  // The origin's -4 is written as the two's complement word 0xFFFFFFFC. Moving the origin does not
  // make a new brush: the cached handle 1 is selected again, and the winding mode is not repeated.
  EXPECT_EQ(Take(), Cat({Rec(13, {3, 0xFFFFFFFC}), Rec(37, {1}), SquarePath(), kFillBounds}));
}

TEST_F(TemfPathTest, NoBrushRecordsNothing) {
  Open(kPdlPclXl);
  // A null brush is a success that draws nothing, for fills and strokes alike. The page flags stay
  // 0, so such a call does not mark the page as drawn on.
  EXPECT_TRUE(TemfFillPath(pdev_, &so_, Square(), nullptr, nullptr, nullptr, 0x0D0D, 0));
  LINEATTRS la{};
  EXPECT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, nullptr, nullptr, nullptr, &la, 0x0D0D));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(PageFlags(), 0u);
}

TEST_F(TemfPathTest, TheSixtyFifthBrushDeletesTheLeastRecentlyUsed) {
  Open(kPdlPclXl);
  // Colours 1 to 64 receive handles 1 to 64, so colour and handle are the same number in the
  // records expected below. This fills the cache exactly.
  for (uint32_t i = 1; i <= 64; ++i) ASSERT_TRUE(Fill(Solid(i)));
  Take();
  ASSERT_TRUE(Fill(Solid(65)));
  // The new brush is created before the evicted one is deleted, and selected after that. Handle 65
  // is new; handle 1 is deleted but not given out again.
  EXPECT_EQ(Take(), Cat({Rec(39, {65, 0, 65, 0}), Rec(40, {1}), Rec(37, {65}), SquarePath(), kFillBounds}));
  // Colour 2 is used again and so becomes the youngest; the next new brush
  // then gives way to colour 3, and the handle of colour 1 is not reused.
  ASSERT_TRUE(Fill(Solid(2)));
  EXPECT_EQ(Take(), Cat({Rec(37, {2}), SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(Solid(1)));
  // Colour 1 was evicted, so it counts as a new brush and takes the next handle, 66. The entry to
  // go is colour 3 with handle 3, because the fill just before moved colour 2 to the young end.
  EXPECT_EQ(Take(), Cat({Rec(39, {66, 0, 1, 0}), Rec(40, {3}), Rec(37, {66}), SquarePath(), kFillBounds}));
  EXPECT_EQ(pdev_->cBrushCache, 64);
}

TEST_F(TemfPathTest, PageEndDeletionsWriteEveryCachedObjectOnce) {
  Open(kPdlMetafile);
  ASSERT_TRUE(Fill(Solid(0x10)));
  ASSERT_TRUE(Fill(Solid(0x20)));
  Take();
  // One delete record is written per cached brush, oldest handle first, and the cache count
  // returns to 0. The handle counter keeps its value, which is why the next brush is number 3 and
  // not 1.
  DeleteBrushHandles(pdev_);
  EXPECT_EQ(Take(), Cat({Rec(40, {1}), Rec(40, {2})}));
  EXPECT_EQ(pdev_->cBrushCache, 0);
  ASSERT_TRUE(Fill(Solid(0x10)));
  EXPECT_EQ(Take(), Cat({Rec(39, {3, 0, 0x10, 0}), Rec(37, {3}), SquarePath(), kFillBounds}))
      << "a new brush record with a new handle";
}

// Four fills go from no clip to a rectangle, the same rectangle, no clip and again no clip. Clip
// records appear at the two changes only, after the brush selection and before the path being
// filled.
TEST_F(TemfPathTest, RectangleClipIsRecordedOnceAndTheDefaultClipRestoresIt) {
  Open(kPdlPclXl);
  CLIPOBJ* clip = RectClip(RECTL{5, 6, 50, 60});
  ASSERT_EQ(clip->iDComplexity, DC_RECT);
  // The rectangle is written as a closed path through its corners, down the left edge first, with
  // right and bottom taken as they are (50 and 60). Record 67 with mode 5 then makes that path the
  // clip, replacing the one before.
  const Bytes clipPath = Cat({Rec(59, {}), Rec(27, {5, 6}), Rec(6, {0, 0, 0, 0, 3, 5, 60, 50, 60, 50, 6}), Rec(61, {}),
                              Rec(60, {}), Rec(67, {5})});
  const Bytes brush = Cat({Rec(18, {2}), Rec(39, {1, 0, 0, 0}), Rec(37, {1})});
  ASSERT_TRUE(Fill(Solid(0), 0x0D0D, clip));
  EXPECT_EQ(Take(), Cat({brush, clipPath, SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(Solid(0), 0x0D0D, clip));
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(Solid(0), 0x0D0D, nullptr));
  // Going back to no clip is a single record 75 with no region data and mode 5, not a path around
  // the page.
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), Rec(75, {0, 5, 0}), SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(Solid(0), 0x0D0D, nullptr));
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), SquarePath(), kFillBounds})) << "no clip twice writes one default clip";
}

TEST_F(TemfPathTest, ComplexClipIsItsPathSelectedOnce) {
  Open(kPdlPclXl);
  const RECTL rects[2] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  CLIPOBJ* clip = PlatClipCreate(rects, 2);
  clips_.push_back(clip);
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  pdev_->adwRecorded[2] = 2;  // a winding fill was recorded before
  // RecordClip is called directly, so the bytes hold the clip alone, without brush or drawing
  // records.
  ASSERT_TRUE(RecordClip(pdev_, clip));
  const Bytes clipRecords = Take();
  // This keeps the 20-byte slices below inside the buffer. Only the two ends are compared: 12 + 8
  // bytes for fill mode and path start, and 8 + 12 for path end and selection. How the two
  // rectangles are laid out between them is left open.
  ASSERT_GE(clipRecords.size(), 12u + 8u + 12u);
  EXPECT_EQ(Bytes(clipRecords.begin(), clipRecords.begin() + 20), Cat({Rec(19, {1}), Rec(59, {})}))
      << "the clip path is filled in alternate mode";
  EXPECT_EQ(Bytes(clipRecords.end() - 20, clipRecords.end()), Cat({Rec(60, {}), Rec(67, {5})}));
  ASSERT_TRUE(RecordClip(pdev_, clip));
  EXPECT_TRUE(Take().empty());
}

// A pen takes its handle from the same counter as the brushes and is selected by the same record
// 37. Colour and width together identify it: width 2 in the same grey makes a second pen with
// handle 2, and the first is not deleted.
TEST_F(TemfPathTest, CosmeticPenIsCachedByWidthAndColour) {
  Open(kPdlPclXl);
  LINEATTRS la{};
  la.elWidth.l = 1;
  POINTL origin{0, 0};
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, nullptr, Solid(0x808080), &origin, &la, 0x0D0D));
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), Rec(38, {1, 0, 1, 0, 0x808080}), Rec(37, {1}), SquarePath(), kStrokeBounds}));
  // A grey sets the flag 0x01 where the red brush of the first test sets 0x03; the drawing flag
  // 0x20 is the same in both.
  EXPECT_EQ(PageFlags(), 0x21u) << "drawing, and a grey";
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, nullptr, Solid(0x808080), &origin, &la, 0x0D0D));
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), SquarePath(), kStrokeBounds}));
  la.elWidth.l = 2;
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, nullptr, Solid(0x808080), &origin, &la, 0x0D0D));
  EXPECT_EQ(Take(), Cat({Rec(38, {2, 0, 2, 0, 0x808080}), Rec(37, {2}), SquarePath(), kStrokeBounds}));
}

TEST_F(TemfPathTest, GeometricPenIsAnExtendedPenWrittenOnlyWhenItChanges) {
  Open(kPdlPclXl);
  // This matrix doubles both axes, so the widths and dash lengths in the records are twice those
  // in the LINEATTRS.
  const XFORML identity{2, 0, 0, 2, 0, 0};
  XFORMOBJ* xo = PlatXformCreate(&identity);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_BUTT;
  la.elWidth.e = 3.0f;
  la.eMiterLimit = 4.0f;
  POINTL origin{0, 0};
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, xo, Solid(0x0000FF), &origin, &la, 0x0D0D));
  // Width: (0, 3) through the matrix is (0, 6).
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), Rec(58, {0x40800000}), Rec(95, {1, 0, 0, 0, 0, 0x12200, 6, 0, 0x0000FF, 0, 0, 0}),
                         Rec(37, {1}), SquarePath(), kStrokeBounds}));
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, xo, Solid(0x0000FF), &origin, &la, 0x0D0D));
  // Unlike a cosmetic pen or a brush, an unchanged extended pen is not even selected again, so the
  // path comes first.
  EXPECT_EQ(Take(), Cat({SquarePath(), kStrokeBounds})) << "the same pen stays selected";
  // A style array: user style, each entry transformed like the width.
  FLOAT_LONG style[2];
  style[0].e = 5.0f;
  style[1].e = 1.0f;
  la.cstyle = 2;
  la.pstyle = style;
  la.iJoin = JOIN_BEVEL;
  la.iEndCap = ENDCAP_SQUARE;
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, xo, Solid(0x0000FF), &origin, &la, 0x0D0D));
  // The style is now geometric 0x10000, bevel join 0x1000, square cap 0x100 and user style 7,
  // which gives 0x11107. The two entries 5 and 1 become 10 and 2 through the matrix, and handle 2
  // follows.
  EXPECT_EQ(Take(), Cat({Rec(95, {2, 0, 0, 0, 0, 0x11107, 6, 0, 0x0000FF, 0, 2, 10, 2}), Rec(37, {2}), SquarePath(),
                         kStrokeBounds}));
  style[1].e = 2.0f;  // the style's values are compared, not its pointer
  ASSERT_TRUE(TemfStrokePath(pdev_, &so_, Square(), nullptr, xo, Solid(0x0000FF), &origin, &la, 0x0D0D));
  EXPECT_EQ(WordAt(Take(), 0), 95u);
  // The fixture keeps no list of transforms, so the test frees this one, after the last stroke
  // that uses it.
  PlatXformDelete(xo);
}

TEST_F(TemfPathTest, StrokeAndFillWithoutOneOfItsBrushes) {
  Open(kPdlPclXl);
  LINEATTRS la{};
  POINTL origin{0, 0};
  // With no fill brush the call becomes a plain stroke. The mix passed is 0x0B07, but no ROP2
  // record appears and the background mode changes to 2, as with 0x0D0D.
  ASSERT_TRUE(TemfStrokeAndFillPath(pdev_, &so_, Square(), nullptr, nullptr, Solid(0), &la, nullptr, &origin, 0x0B07,
                                    0));
  EXPECT_EQ(Take(), Cat({Rec(18, {2}), Rec(38, {1, 0, 0, 0, 0}), Rec(37, {1}), SquarePath(), kStrokeBounds}))
      << "the stroke takes the mix 0x0D0D";
  ASSERT_TRUE(TemfStrokeAndFillPath(pdev_, &so_, Square(), nullptr, nullptr, Solid(0), &la, Solid(0xFFFFFF), &origin,
                                    0x0D0D, 0));
  // With both brushes one path ends in the single record 63 instead of a 62 and a 64. The fill
  // brush is created and selected first; then the pen, still cached as handle 1, is selected.
  EXPECT_EQ(Take(), Cat({Rec(39, {2, 0, 0xFFFFFF, 0}), Rec(37, {2}), Rec(37, {1}), SquarePath(),
                         Rec(63, {0, 0, 0, 0})}));
}

TEST_F(TemfPathTest, RealizedBrushesOfRecordedMode) {
  Open(kPdlPclXl);
  BRUSHOBJ* dither = Solid(0);
  // The colour travels in the low 24 bits beside the dither flag, with red in the lowest byte:
  // 0x204080 is red 0x80, green 0x40, blue 0x20.
  ASSERT_TRUE(TemfRealizeBrush(pdev_, dither, &so_, nullptr, nullptr, nullptr, RB_DITHERCOLOR | 0x204080));
  const auto* rb = static_cast<const uint8_t*>(dither->pvRbrush);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb[128], 0);
  // The 16-bit value at 130 is the grey of the colour, weighted 5, 9 and 2 sixteenths: (640 + 576
  // + 64) / 16 = 80.
  EXPECT_EQ(rb[130] | rb[131] << 8, (5 * 0x80 + 9 * 0x40 + 2 * 0x20) / 16);
  EXPECT_EQ(Bytes(rb + 132, rb + 136), (Bytes{0x80, 0x40, 0x20, 0}));

  const ULONG table[2] = {0xFFFFFF, 0x0000FF};
  XLATEOBJ* xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_RGB);
  BRUSHOBJ* hatch = Solid(0);
  // The value 0xFFFFFFFF marks the brush as not solid, so the fill has to use the realized brush
  // in pvRbrush instead of a colour.
  hatch->iSolidColor = 0xFFFFFFFF;
  // An unusual next handle makes it visible that realizing the brush takes a serial from the
  // counter: the 7 appears at byte 144 and later as the handle in the brush record.
  pdev_->dwNextObject = 7;
  ASSERT_TRUE(TemfRealizeBrush(pdev_, hatch, &so_, nullptr, nullptr, xlo, HS_CROSS));
  rb = static_cast<const uint8_t*>(hatch->pvRbrush);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb[128], 2);
  EXPECT_EQ(rb[130], HS_CROSS);
  // The foreground at 132 is table entry 1, red, and the background at 136 is entry 0, white.
  EXPECT_EQ(Bytes(rb + 132, rb + 140), (Bytes{0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
  EXPECT_EQ(WordAt(Bytes(rb, rb + 176), 144), 7u);
  // The hatched brush: its background colour first (it differs from white
  // only when index 0 is not white), then the brush by its serial.
  ASSERT_TRUE(Fill(hatch, 0x0B0D));
  EXPECT_EQ(Take(), Cat({Rec(39, {7, 2, 0x0000FF, HS_CROSS}), Rec(37, {7}), SquarePath(), kFillBounds}));
  ASSERT_TRUE(Fill(hatch, 0x0B0D));
  EXPECT_EQ(Take(), Cat({Rec(37, {7}), SquarePath(), kFillBounds}));
  PlatXlateDelete(xlo);
}

TEST_F(TemfPathTest, PatternBrushCarriesItsBitmap) {
  Open(kPdlPclXl);
  // A 4 x 2 one-bit pattern, bottom-up, palette black and red.
  HBITMAP bm = EngCreateBitmap(SIZEL{4, 2}, 4, BMF_1BPP, 0, nullptr);
  SURFOBJ* pat = EngLockSurface(reinterpret_cast<HSURF>(bm));
  ASSERT_NE(pat, nullptr);
  // Scan lines are 4 bytes wide, so the second begins at byte 4. The surface is bottom-up, which
  // makes byte 0 part of the lowest line.
  static_cast<uint8_t*>(pat->pvBits)[0] = 0xA0;
  static_cast<uint8_t*>(pat->pvBits)[4] = 0x50;
  const ULONG table[2] = {0x000000, 0x0000FF};
  XLATEOBJ* xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_RGB);
  BRUSHOBJ* brush = Solid(0);
  brush->iSolidColor = 0xFFFFFFFF;
  // HS_DDI_MAX is past the last hatch number, so the realization takes the pattern surface rather
  // than a hatch.
  ASSERT_TRUE(TemfRealizeBrush(pdev_, brush, &so_, pat, nullptr, xlo, HS_DDI_MAX));
  ASSERT_NE(brush->pvRbrush, nullptr);
  ASSERT_TRUE(Fill(brush, 0x0B0D));
  // A 40-byte bitmap header for 4 x 2 pixels with one plane and one bit, followed by two palette
  // entries, 48 bytes in all. The palette stores blue in the low byte, so the red 0x0000FF of the
  // translation table appears as 0x00FF0000.
  const Bytes info = Cat({Words({40, 4, 2}), Bytes{1, 0, 1, 0}, Words({0, 0, 0, 0, 2, 0}), Words({0, 0x00FF0000})});
  // The header of record 94 is 32 bytes long, so the bitmap info lies at 32, and the bits at 32 +
  // 48 = 80 with 2 lines x 4 bytes = 8. The whole is 88 bytes.
  const Bytes record = Cat({Words({94, 32 + 48 + 8, 1, 0, 32, 48, 80, 8}), info, Words({0xA0, 0x50})});
  EXPECT_EQ(Take(), Cat({record, Rec(37, {1}), SquarePath(), kFillBounds}));
  EXPECT_EQ(PageFlags(), 0x23u);
  PlatXlateDelete(xlo);
  EngUnlockSurface(pat);
  EngDeleteSurface(reinterpret_cast<HSURF>(bm));
}

}  // namespace
