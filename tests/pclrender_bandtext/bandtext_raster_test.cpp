// Kept text drawn into the band bitmap when later graphics paint over it:
// the fill drawn after the text covers it, text that nothing meets waits for
// the replay, what a stroke spares is passed over, earlier strings go first,
// and strings cut at an n-up cell's bottom stay for the next band.
#include <gtest/gtest.h>

#include <cstring>

#include "bandtexttest.h"
#include "decode_pcl.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/device/inkrows.h"

namespace {

using BandTextRaster = BandTextTest;

// The band pixel (x, y) as 0x00BBGGRR.
ULONG BandPixel(const SURFOBJ* band, LONG x, LONG y) {
  // Rows are lDelta bytes apart and a pixel takes three bytes, the first going into the low byte:
  // bytes FF 00 00 read as 0x0000FF, so a band pixel compares directly with the colour value given
  // to Solid.
  const BYTE* px = static_cast<const BYTE*>(band->pvScan0) + y * band->lDelta + x * 3;
  return static_cast<ULONG>(px[0]) | static_cast<ULONG>(px[1]) << 8 | static_cast<ULONG>(px[2]) << 16;
}

// Right and bottom are exclusive, as in GDI fills: a fill from 90 to 245 colours column 244 and
// leaves 245 to the text.
bool Inside(const RECTL& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// In PCL, ESC)s#W downloads a soft font's header, so its presence shows that text left as a font
// and not only as raster. The search at position 0 matches the prefix alone, whatever number
// follows.
bool HasSoftFontText(const std::vector<BYTE>& job) {
  for (const std::string& e : PclEscapes(DecodePcl(job)))
    if (e.rfind("ESC)s", 0) == 0) return true;
  return false;
}

// The fill meets only half of the string, yet the whole string has to leave the record list: its
// glyphs are drawn first and the fill then covers the left part. A replay after the band would put
// text back on top of the green.
TEST_F(BandTextRaster, FillDrawnAfterTextPaintsOverIt) {
  TestString s("DejaVu Sans", 60, u"Covered text", POINTL{100, 200});
  ASSERT_NE(s.str, nullptr);
  ASSERT_TRUE(Keep(s, nullptr, nullptr, nullptr, 0x0000FF));
  const RECTL box = s.str->rclBkGround;
  // A green fill over the string's left half.
  RECTL fill{box.left - 10, box.top - 10, (box.left + box.right) / 2, box.bottom + 10};
  BRUSHOBJ* green = Solid(0x00FF00);
  // 0xF0F0 is the pattern copy, so the brush replaces what lies below it.
  ASSERT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &fill, nullptr, nullptr, green, nullptr, 0xF0F0));
  EXPECT_TRUE(Records().empty()) << "the text went into the band";
  const PclPageImage engine = EnginePage(s, 1200, 400);
  long red = 0;
  for (LONG y = 0; y < 400; ++y) {
    for (LONG x = 0; x < 1200; ++x) {
      const ULONG got = BandPixel(pdev_->psoBand, x, y);
      // The fill is tested last because it is painted last; it wins over both text and paper.
      ULONG want = PclPagePixel(engine, x, y) != 0 ? 0x0000FF : 0xFFFFFF;
      if (Inside(fill, x, y)) want = 0x00FF00;
      if (want == 0x0000FF) ++red;
      ASSERT_EQ(got, want) << "at " << x << ", " << y;
    }
  }
  // Guards the loop above, which would also pass on an engine page without ink.
  EXPECT_GT(red, 100) << "the right half of the text is in the band in its colour";
  EXPECT_TRUE(PlayBandTextRecords(pdev_));
  EXPECT_FALSE(HasSoftFontText(Finish()));
}

TEST_F(BandTextRaster, TextThatNothingMeetsIsPrintedAfterTheBand) {
  TestString s("DejaVu Sans", 60, u"Alone", POINTL{100, 200});
  ASSERT_TRUE(Keep(s));
  RECTL fill{600, 300, 700, 350};
  ASSERT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &fill, nullptr, nullptr, Solid(0x00FF00), nullptr,
                        0xF0F0));
  EXPECT_EQ(Records().size(), 1u);
  // The checked area holds the string but ends above the fill at row 300, so a pixel that is not
  // white here is text drawn too early.
  for (LONG y = 0; y < 280; ++y)
    for (LONG x = 0; x < 600; ++x) ASSERT_EQ(BandPixel(pdev_->psoBand, x, y), 0xFFFFFFu) << x << ", " << y;
  EXPECT_TRUE(PlayBandTextRecords(pdev_));
  EXPECT_TRUE(HasSoftFontText(Finish()));
}

TEST_F(BandTextRaster, FillPathAndStrokeFlushTheTextTheyMeet) {
  struct Row {
    const char* name;
    bool stroke;
    RECTL area;  // the path's bounds
    // Records expected after the drawing: 0 when the text was flushed into the band, 1 when it
    // still waits for the replay.
    size_t left;
  };
  // Only measures: the strings kept in the loop have the same face, size and origin, so this box
  // is theirs too.
  TestString probe("DejaVu Sans", 60, u"Path", POINTL{100, 200});
  const RECTL box = probe.str->rclBkGround;
  const Row rows[] = {
      {"a fill over the text", false, {box.left + 5, box.top + 5, box.right - 5, box.bottom - 5}, 0},
      {"a fill beside the text", false, {box.right + 50, box.top, box.right + 90, box.bottom}, 1},
      {"a wide stroke whose inside holds the text",
       true,
       {box.left - 40, box.top - 40, box.right + 40, box.bottom + 40},
       1},
      {"a stroke through the text", true, {box.left + 5, box.top + 5, box.right + 40, box.bottom + 40}, 0},
  };
  for (const Row& row : rows) {
    // Two of the rows leave their string waiting; without this it would be counted again in the
    // next row.
    FreeTextRecordLists(pdev_);
    TestString s("DejaVu Sans", 60, u"Path", POINTL{100, 200});
    ASSERT_TRUE(Keep(s)) << row.name;
    PATHOBJ* path = EngCreatePath();
    const RECTL& a = row.area;
    // Path points are 28.4 fixed point, so pixel 100 becomes 1600.
    ASSERT_TRUE(PATHOBJ_bMoveTo(path, POINTFIX{a.left << 4, a.top << 4}));
    POINTFIX corners[3] = {{a.right << 4, a.top << 4}, {a.right << 4, a.bottom << 4}, {a.left << 4, a.bottom << 4}};
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(path, corners, 3));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(path));
    if (row.stroke) {
      LINEATTRS la{};
      la.fl = LA_GEOMETRIC;
      // The outline is 4 pixels wide. With its edges 40 pixels away from the text box it misses
      // the text, although the path's bounds enclose it.
      la.elWidth.e = 4.0f;
      EXPECT_TRUE(PclStrokePath(surface_, path, nullptr, nullptr, Solid(0x00FF00), nullptr, &la, 0x0D0D)) << row.name;
    } else {
      EXPECT_TRUE(PclFillPath(surface_, path, nullptr, Solid(0x00FF00), nullptr, 0x0D0D, FP_WINDINGMODE)) << row.name;
    }
    EngDeletePath(path);
    EXPECT_EQ(Records().size(), row.left) << row.name;
  }
}

TEST_F(BandTextRaster, EarlierStringsAreDrawnBeforeTheOneThatIsMet) {
  TestString a("DejaVu Sans", 60, u"First", POINTL{100, 200});
  TestString b("DejaVu Sans", 60, u"Second", POINTL{500, 200});
  ASSERT_TRUE(Keep(a, nullptr, nullptr, nullptr, 0x0000FF));
  ASSERT_TRUE(Keep(b, nullptr, nullptr, nullptr, 0xFF0000));
  // The area meets the second string only, and spares the first whole.
  const RECTL abox = a.str->rclBkGround;
  const RECTL bbox = b.str->rclBkGround;
  // The area covers both strings, but the spare rectangle leaves 10 pixels around the first. On
  // its own the first would stay; it is drawn because the second is met and drawing order must
  // hold.
  const RECTL area{abox.left - 20, abox.top - 20, bbox.right, bbox.bottom};
  const RECTL spare{abox.left - 10, abox.top - 10, abox.right + 10, abox.bottom + 10};
  FlushOverlappedText(pdev_, &area, &spare);
  EXPECT_TRUE(Records().empty()) << "the first string went into the band before the second";
}

TEST_F(BandTextRaster, StringStrictlyInsideTheSpareRectangleStays) {
  TestString a("DejaVu Sans", 60, u"Spared", POINTL{100, 200});
  ASSERT_TRUE(Keep(a));
  const RECTL box = a.str->rclBkGround;
  const RECTL area{box.left - 20, box.top - 20, box.right + 20, box.bottom + 20};
  const RECTL spare{box.left - 10, box.top - 10, box.right + 10, box.bottom + 10};
  FlushOverlappedText(pdev_, &area, &spare);
  EXPECT_EQ(Records().size(), 1u);
  // A spare rectangle that only touches the box does not spare it.
  const RECTL touching{box.left, box.top - 10, box.right + 10, box.bottom + 10};
  FlushOverlappedText(pdev_, &area, &touching);
  // The touching rectangle shares the box's left edge; being spared takes a box strictly inside on
  // its sides.
  EXPECT_TRUE(Records().empty());
}

TEST_F(BandTextRaster, StringBelowTheCellBottomStaysMarkedForTheNextBand) {
  // Two pages a sheet: a string reaching below the band's rows stays
  // drawn only as far as this band, marked with the band's number.
  pdev_->bPagesPerSheet = 2;
  const LONG rows = pdev_->wBandHeight;
  ASSERT_GT(rows, 100);
  // The baseline is 10 rows above the band's end, so the descender of the p crosses it; the
  // assertion on box.bottom confirms this.
  TestString s("DejaVu Sans", 60, u"Across", POINTL{100, rows - 10});
  ASSERT_TRUE(Keep(s));
  const RECTL box = s.str->rclBkGround;
  ASSERT_GT(box.bottom, rows);
  FlushOverlappedText(pdev_, &box, nullptr);
  ASSERT_EQ(Records().size(), 1u);
  const BYTE* r = Records()[0];
  EXPECT_EQ(At32(r, 84), 1u);
  // The value at offset 88 is the band number here, and -1 in the record that the second Keep adds
  // below.
  EXPECT_EQ(AtSigned32(r, 88), 1);
  // The same string handed over again (the next band's replay of it) is marked as drawn.
  ASSERT_TRUE(Keep(s));
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_EQ(At32(Records()[1], 84), 1u);
  EXPECT_EQ(AtSigned32(Records()[1], 88), -1);
  // The replay passes over both.
  EXPECT_TRUE(PlayBandTextRecords(pdev_));
  // Unlike ordinary records, which the replay removes, these two remain in the list.
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_FALSE(HasSoftFontText(Finish()));
}

TEST_F(BandTextRaster, GlyphAboveTheBandIsDrawnFromTheRowThatReachesIt) {
  // The string's baseline lies 10 rows into band 2, which starts at row 1000;
  // the record is kept in band 2's coordinates and drawn there.
  AtBand(2, 3, 1000);
  TestString s("DejaVu Sans", 60, u"Edge", POINTL{100, 10});
  ASSERT_TRUE(Keep(s, nullptr, nullptr, nullptr, 0x0000FF));
  const RECTL box = s.str->rclBkGround;
  // Ensures that the glyphs start above the band, at negative rows.
  ASSERT_LT(box.top, 0);
  FlushOverlappedText(pdev_, &box, nullptr);
  EXPECT_TRUE(Records().empty());
  // The reference uses the same band coordinates, so row 0 is the band's first row in both. Glyphs
  // drawn from their own top row would appear shifted down.
  const PclPageImage engine = EnginePage(s, 600, 60);
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 600; ++x)
      ASSERT_EQ(BandPixel(pdev_->psoBand, x, y), PclPagePixel(engine, x, y) != 0 ? 0x0000FFu : 0xFFFFFFu)
          << x << ", " << y;
}

TEST_F(BandTextRaster, OpaqueAndExtraRectanglesAreDrawnWithTheText) {
  TestString s("DejaVu Sans", 60, u"Boxed", POINTL{100, 200});
  RECTL opaque{90, 130, 400, 230};
  // The empty rectangle ends the list of extra rectangles.
  RECTL extra[2] = {{100, 210, 300, 214}, {0, 0, 0, 0}};
  ASSERT_TRUE(Keep(s, nullptr, extra, &opaque, 0x0000FF, 0x00FFFF));
  FlushOverlappedText(pdev_, &opaque, nullptr);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(BandPixel(pdev_->psoBand, 395, 135), 0x00FFFFu) << "opaque colour";
  // The extra rectangle lies inside the opaque one, so this pixel also shows that it is painted
  // after it.
  EXPECT_EQ(BandPixel(pdev_->psoBand, 290, 212), 0x0000FFu) << "extra rectangle in the text colour";
  EXPECT_EQ(BandPixel(pdev_->psoBand, 410, 135), 0xFFFFFFu);
  EXPECT_NE(pdev_->wDrawState & 0x0004, 0);
}

TEST_F(BandTextRaster, TextDrawnIntoTheBandWidensOnlyItsOwnInk) {
  struct Case {
    const char* name;
    bool boxed;     // with an opaque and an extra rectangle
    bool graphics;  // TrueType printed as graphics: the engine draws the call into the band at once
  };
  for (const Case& c : {Case{"kept glyphs alone", false, false}, Case{"kept, opaque and extra rectangles", true, false},
                        Case{"drawn as graphics", false, true}, Case{"drawn as graphics, boxed", true, true}}) {
    // A white band and a cleared state keep the ink of the previous case out of this one's record.
    WhitenBand(pdev_);
    pdev_->wDrawState = 0;
    TestString s("DejaVu Sans", 60, u"Inked", POINTL{100, 200});
    RECTL opaque{90, 130, 400, 230};
    RECTL extra[2] = {{100, 210, 300, 214}, {0, 0, 0, 0}};
    if (c.graphics) {
      const WORD option = pdev_->wTTOption;
      pdev_->wTTOption = 1;  // TrueType as graphics
      POINTL origin{0, 0};
      EXPECT_TRUE(PclTextOut(surface_, s.str, s.font, nullptr, c.boxed ? extra : nullptr, c.boxed ? &opaque : nullptr,
                             Solid(0x0000FF), Solid(0x00FFFF), &origin, 0x0D0D))
          << c.name;
      pdev_->wTTOption = option;
    } else {
      ASSERT_TRUE(Keep(s, nullptr, c.boxed ? extra : nullptr, c.boxed ? &opaque : nullptr, 0x0000FF, 0x00FFFF));
      const RECTL box = s.str->rclBkGround;
      FlushOverlappedText(pdev_, &box, nullptr);
    }
    ASSERT_TRUE(Records().empty()) << c.name;
    BANDINKROWS ink{};
    ASSERT_TRUE(GetBandInkRows(pdev_, &ink)) << c.name << ": the text does not make the whole band count";
    const SURFOBJ* band = pdev_->psoBand;
    long drawn = 0;
    for (LONG y = 0; y < band->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < band->sizlBitmap.cx; ++x) {
        if (BandPixel(band, x, y) == 0xFFFFFFu) continue;
        ++drawn;
        // This checks one direction: what is drawn lies within the row's span, right end excluded,
        // and in a marked block. A record that is too wide would pass, which the checks after the
        // loop catch.
        ASSERT_TRUE(x >= ink.plLeft[y] && x < ink.plRight[y] && InkedBlock(&ink, y, x / kInkBlockPixels))
            << c.name << ": drawn pixel " << x << ", " << y << " outside the record";
      }
    }
    EXPECT_GT(drawn, 100) << c.name;
    // A left end at or beyond the right end means an empty row.
    EXPECT_GE(ink.plLeft[band->sizlBitmap.cy - 1], ink.plRight[band->sizlBitmap.cy - 1])
        << c.name << ": rows below the text stay white in the record";
    // Row 200 crosses the text, but pixel 1000 is far right of the opaque rectangle's edge at 400.
    EXPECT_FALSE(InkedBlock(&ink, 200, 1000 / kInkBlockPixels)) << c.name;
  }
}

}  // namespace
