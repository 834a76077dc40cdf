// Whole banded pages: one drawing replayed band by band through the hooks of
// an enabled PDEV, as GDI replays a banded page, then the spooled job decoded
// and compared pixel by pixel with the same drawing made by the engine in one
// page bitmap. Banding must not change a pixel, whatever the band height,
// and nothing below the printable area goes out.
#include <algorithm>
#include <cstring>
#include <functional>

#include "bandtest.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

constexpr LONG kWidth = 4800;
constexpr LONG kHeight = 6600;
constexpr size_t kRowBytes = kWidth / 8;

// Where one band of the page lies: the target surface, its origin on the
// page, and its own bounds (band coordinates).
struct Canvas {
  SURFOBJ* target;
  LONG top;
  RECTL bounds;
};

// The clip of a drawing: the page rectangles it is limited to (none: the
// whole page), moved into the band and cut to it. FALSE when nothing is left.
struct BandClip {
  CLIPOBJ* clip = nullptr;
  BandClip(const Canvas& canvas, std::vector<RECTL> pageRects) {
    if (pageRects.empty()) pageRects.push_back(RECTL{0, 0, kWidth, kHeight});
    std::vector<RECTL> inBand;
    for (RECTL r : pageRects) {
      r.top -= canvas.top;
      r.bottom -= canvas.top;
      r.left = std::max(r.left, canvas.bounds.left);
      r.top = std::max(r.top, canvas.bounds.top);
      r.right = std::min(r.right, canvas.bounds.right);
      r.bottom = std::min(r.bottom, canvas.bounds.bottom);
      if (r.left < r.right && r.top < r.bottom) inBand.push_back(r);
    }
    if (!inBand.empty()) clip = PlatClipCreate(inBand.data(), static_cast<ULONG>(inBand.size()));
  }
  ~BandClip() {
    if (clip != nullptr) PlatClipDelete(clip);
  }
  BandClip(const BandClip&) = delete;
  BandClip& operator=(const BandClip&) = delete;
};

PATHOBJ* Polygon(const Canvas& canvas, std::initializer_list<POINTL> points, bool close) {
  PATHOBJ* path = EngCreatePath();
  bool first = true;
  for (POINTL p : points) {
    POINTFIX fix{p.x * 16 + 8, (p.y - canvas.top) * 16 + 8};
    if (first) {
      PATHOBJ_bMoveTo(path, fix);
    } else {
      PATHOBJ_bPolyLineTo(path, &fix, 1);
    }
    first = false;
  }
  if (close) PATHOBJ_bCloseFigure(path);
  return path;
}

// The page's drawing, on the device (through the hooks) or on a bitmap.
// `device` is the surface the brushes are made for.
void DrawPage(const Canvas& canvas, SURFOBJ* device, const SURFOBJ* glyphs) {
  BRUSHOBJ* black = PlatBrushCreateSolid(device, 0, 0x000000);
  BRUSHOBJ* white = PlatBrushCreateSolid(device, 1, 0xFFFFFF);
  POINTL brushOrigin{0, -canvas.top};
  // Rules across band edges, and a frame.
  for (LONG y : {100L, 1640L, 1650L, 2199L, 3299L, 6590L}) {
    BandClip c(canvas, {});
    RECTL rule{200, y - canvas.top, 4600, y + 3 - canvas.top};
    if (c.clip != nullptr) {
      PlatDrvBitBlt(canvas.target, nullptr, nullptr, c.clip, nullptr, &rule, nullptr, nullptr, black, &brushOrigin,
                    0xF0F0);
    }
  }
  // A filled star (winding) and an outlined triangle (alternate), over several bands.
  {
    BandClip c(canvas, {});
    PATHOBJ* star = Polygon(canvas, {{2400, 500}, {3000, 4500}, {1000, 1800}, {3800, 1800}, {1800, 4500}}, true);
    if (c.clip != nullptr) PlatDrvFillPath(canvas.target, star, c.clip, black, &brushOrigin, 0x0D0D, FP_WINDINGMODE);
    EngDeletePath(star);
    PATHOBJ* tri = Polygon(canvas, {{300, 5000}, {4500, 3000}, {4500, 6500}}, true);
    if (c.clip != nullptr) PlatDrvFillPath(canvas.target, tri, c.clip, black, &brushOrigin, 0x0D0D, FP_ALTERNATEMODE);
    EngDeletePath(tri);
  }
  // A white hole punched into the star under a complex clip of two rectangles.
  {
    BandClip c(canvas, {{2000, 1500, 2600, 1700}, {2300, 1690, 2800, 2300}});
    PATHOBJ* square = Polygon(canvas, {{1900, 1400}, {2900, 1400}, {2900, 2400}, {1900, 2400}}, true);
    if (c.clip != nullptr) PlatDrvFillPath(canvas.target, square, c.clip, white, &brushOrigin, 0x0D0D, FP_WINDINGMODE);
    EngDeletePath(square);
  }
  // A diagonal stroke over the whole page.
  {
    BandClip c(canvas, {});
    PATHOBJ* line = Polygon(canvas, {{10, 10}, {4790, 6590}}, false);
    LINEATTRS attrs{};
    if (c.clip != nullptr) {
      PlatDrvStrokePath(canvas.target, line, c.clip, nullptr, black, &brushOrigin, &attrs, 0x0D0D);
    }
    EngDeletePath(line);
  }
  // Text-like 1-bit marks copied in across the band edge at 1650.
  {
    BandClip c(canvas, {});
    RECTL at{700, 1600 - canvas.top, 700 + glyphs->sizlBitmap.cx, 1600 + glyphs->sizlBitmap.cy - canvas.top};
    POINTL source{0, 0};
    if (c.clip != nullptr) PlatDrvCopyBits(canvas.target, const_cast<SURFOBJ*>(glyphs), c.clip, nullptr, &at, &source);
  }
  PlatBrushDelete(black);
  PlatBrushDelete(white);
}

// Marks of a few pixels in a 1-bit bitmap, as glyph bits look.
void MakeGlyphs(TestBitmap& glyphs) {
  for (LONG y = 0; y < glyphs.so->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < glyphs.so->sizlBitmap.cx; ++x) {
      const bool ink = ((x / 7 + y / 11) % 3 == 0) && (x % 7 < 5) && (y % 11 < 8);
      if (ink) glyphs.Row(y)[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    }
  }
}

// A colour drawing of a 1280 x 800 page in 24-bit colour (PAL_RGB pixel
// values: red in the lowest byte): bars, a star, a hole under a complex clip,
// a stroke and a copied picture.
void DrawColourPage(const Canvas& canvas, SURFOBJ* device, const SURFOBJ* picture) {
  BRUSHOBJ* red = PlatBrushCreateSolid(device, 0x0000FF, 0x0000FF);
  BRUSHOBJ* blue = PlatBrushCreateSolid(device, 0xC04010, 0xC04010);
  BRUSHOBJ* green = PlatBrushCreateSolid(device, 0x20A020, 0x20A020);
  BRUSHOBJ* white = PlatBrushCreateSolid(device, 0xFFFFFF, 0xFFFFFF);
  POINTL brushOrigin{0, -canvas.top};
  for (LONG y : {40L, 199L, 398L, 401L, 790L}) {
    BandClip c(canvas, {{0, 0, 1280, 800}});
    RECTL bar{100, y - canvas.top, 1180, y + 4 - canvas.top};
    if (c.clip != nullptr) {
      PlatDrvBitBlt(canvas.target, nullptr, nullptr, c.clip, nullptr, &bar, nullptr, nullptr, blue, &brushOrigin,
                    0xF0F0);
    }
  }
  {
    BandClip c(canvas, {{0, 0, 1280, 800}});
    PATHOBJ* star = Polygon(canvas, {{640, 60}, {860, 740}, {300, 300}, {980, 300}, {420, 740}}, true);
    if (c.clip != nullptr) PlatDrvFillPath(canvas.target, star, c.clip, red, &brushOrigin, 0x0D0D, FP_WINDINGMODE);
    EngDeletePath(star);
  }
  {
    BandClip c(canvas, {{560, 320, 700, 420}, {620, 410, 760, 520}});
    PATHOBJ* square = Polygon(canvas, {{500, 280}, {800, 280}, {800, 560}, {500, 560}}, true);
    if (c.clip != nullptr) PlatDrvFillPath(canvas.target, square, c.clip, white, &brushOrigin, 0x0D0D, FP_WINDINGMODE);
    EngDeletePath(square);
  }
  {
    BandClip c(canvas, {{0, 0, 1280, 800}});
    PATHOBJ* line = Polygon(canvas, {{5, 795}, {1275, 5}}, false);
    LINEATTRS attrs{};
    if (c.clip != nullptr) {
      PlatDrvStrokePath(canvas.target, line, c.clip, nullptr, green, &brushOrigin, &attrs, 0x0D0D);
    }
    EngDeletePath(line);
  }
  {
    BandClip c(canvas, {{0, 0, 1280, 800}});
    RECTL at{900, 150 - canvas.top, 900 + picture->sizlBitmap.cx, 150 + picture->sizlBitmap.cy - canvas.top};
    POINTL source{0, 0};
    if (c.clip != nullptr) PlatDrvCopyBits(canvas.target, const_cast<SURFOBJ*>(picture), c.clip, nullptr, &at, &source);
  }
  for (BRUSHOBJ* b : {red, blue, green, white}) PlatBrushDelete(b);
}

class BandedPage : public BandTest {};

TEST_F(BandedPage, EveryBandHeightGivesThePixelsOfOnePage) {
  TestBitmap glyphs(331, 120, BMF_1BPP);
  MakeGlyphs(glyphs);
  // The same drawing in one page bitmap, as the engine makes it.
  TestBitmap page(kWidth, kHeight, BMF_1BPP);
  Canvas whole{page.so, 0, RECTL{0, 0, kWidth, kHeight}};
  DrawPage(whole, page.so, glyphs.so);
  const std::vector<Bytes> want = InkRows(page.so, kRowBytes);
  // The diagonal alone marks every row from 10 to 6590.
  const auto inked = std::count_if(want.begin(), want.end(), [](const Bytes& r) {
    return std::any_of(r.begin(), r.end(), [](BYTE b) { return b != 0; });
  });
  ASSERT_GE(inked, 6580) << "the reference page holds the drawing";
  EXPECT_NE(want[1651][300 / 8], 0) << "the rule across the band edge at 1650";
  struct Row {
    const char* name;
    DWORD limit;
    WORD bandHeight, bands;
  };
  // 600 bytes a row.
  const Row rows[] = {
      {"1,000,000 bytes: 4 bands of 1650 rows", 1000000, 1650, 4},
      {"1,500,000 bytes: 3 bands of 2200 rows", 1500000, 2200, 3},
      {"2,500,000 bytes: 2 bands of 3300 rows", 2500000, 3300, 2},
      {"the whole page as one band", 4000000, 6600, 1},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    Open(&dm, row.limit);
    ASSERT_EQ(pdev_->wBandHeight, row.bandHeight) << row.name;
    ASSERT_EQ(pdev_->wBandCount, row.bands) << row.name;
    ASSERT_TRUE(DrvStartPage(surface_)) << row.name;
    const RECTL bandBounds{0, 0, kWidth, row.bandHeight};
    if (row.bands > 1) {
      POINTL origin{};
      ASSERT_TRUE(DrvStartBanding(surface_, &origin));
      int bands = 0;
      while (origin.y != -1 && bands <= row.bands) {
        EXPECT_EQ(origin.y, bands * row.bandHeight) << row.name;
        DrawPage(Canvas{surface_, origin.y, bandBounds}, surface_, glyphs.so);
        ++bands;
        ASSERT_TRUE(DrvNextBand(surface_, &origin)) << row.name;
      }
      EXPECT_EQ(bands, row.bands) << row.name;
    } else {
      DrawPage(Canvas{surface_, 0, bandBounds}, surface_, glyphs.so);
      ASSERT_TRUE(DrvSendPage(surface_)) << row.name;
    }
    ASSERT_TRUE(DrvEndDoc(surface_, 0)) << row.name;
    PclDecoded decoded = DecodePcl(Finish());
    EXPECT_TRUE(decoded.faults.empty()) << row.name << ": " << (decoded.faults.empty() ? "" : decoded.faults[0]);
    EXPECT_GE(decoded.blocks.size(), static_cast<size_t>(row.bands)) << row.name;
    const std::vector<Bytes> got = PlacedRows(decoded, kHeight, kRowBytes);
    // The bands run the page's 6600 rows, but what lies below the printable
    // area's last row is not sent.
    const size_t printable = static_cast<size_t>(pdev_->pfPage.printableLength);
    ASSERT_LT(printable, static_cast<size_t>(kHeight)) << row.name;
    size_t wrong = 0, first = kHeight;
    for (size_t y = 0; y < static_cast<size_t>(kHeight); ++y) {
      if (got[y] != (y < printable ? want[y] : Bytes(kRowBytes, 0))) {
        ++wrong;
        first = std::min(first, y);
      }
    }
    EXPECT_EQ(wrong, 0u) << row.name << ": rows differ from row " << first;
    Close();
  }
}

TEST_F(BandedPage, ColourBandsGiveThePixelsOfOnePage) {
  constexpr LONG kColourWidth = 1280, kColourHeight = 800;
  constexpr size_t kColourRow = kColourWidth * 3;
  TestBitmap picture(150, 90, BMF_24BPP);
  for (LONG y = 0; y < 90; ++y) {
    for (LONG x = 0; x < 150; ++x) {
      BYTE* px = picture.Row(y) + 3 * x;
      px[0] = static_cast<BYTE>(x * 255 / 149), px[1] = static_cast<BYTE>(y * 255 / 89), px[2] = 0x80;
    }
  }
  TestBitmap page(kColourWidth, kColourHeight, BMF_24BPP);
  DrawColourPage(Canvas{page.so, 0, RECTL{0, 0, kColourWidth, kColourHeight}}, page.so, picture.so);
  const BYTE* star = page.Row(300) + 3 * 640;
  ASSERT_EQ(Bytes(star, star + 3), (Bytes{0xFF, 0x00, 0x00})) << "the reference page holds the red star";
  const BYTE* bar = page.Row(399) + 3 * 200;
  ASSERT_EQ(Bytes(bar, bar + 3), (Bytes{0x10, 0x40, 0xC0})) << "and the bar across the band edge at 400";
  struct Row {
    const char* name;
    DWORD limit;
    WORD bandHeight, bands;
  };
  // 3840 bytes a row: 200 rows take 768,000 bytes, 400 rows 1,536,000.
  const Row rows[] = {
      {"1,000,000 bytes: 4 bands of 200 rows", 1000000, 200, 4},
      {"1,600,000 bytes: 2 bands of 400 rows", 1600000, 400, 2},
      {"the whole page as one band", 4000000, 800, 1},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = SmallColourDevmode();
    Open(&dm, row.limit);
    ASSERT_EQ(pdev_->fColour, 1) << row.name;
    ASSERT_EQ(pdev_->bPdl, kPdlPcl5Raster) << row.name;
    ASSERT_EQ(pdev_->wBandHeight, row.bandHeight) << row.name;
    ASSERT_EQ(pdev_->wBandCount, row.bands) << row.name;
    ASSERT_TRUE(DrvStartPage(surface_)) << row.name;
    const RECTL bandBounds{0, 0, kColourWidth, row.bandHeight};
    if (row.bands > 1) {
      POINTL origin{};
      ASSERT_TRUE(DrvStartBanding(surface_, &origin));
      int bands = 0;
      while (origin.y != -1 && bands <= row.bands) {
        DrawColourPage(Canvas{surface_, origin.y, bandBounds}, surface_, picture.so);
        ++bands;
        ASSERT_TRUE(DrvNextBand(surface_, &origin)) << row.name;
      }
      EXPECT_EQ(bands, row.bands) << row.name;
    } else {
      DrawColourPage(Canvas{surface_, 0, bandBounds}, surface_, picture.so);
      ASSERT_TRUE(DrvSendPage(surface_)) << row.name;
    }
    ASSERT_TRUE(DrvEndDoc(surface_, 0)) << row.name;
    PclDecodeOptions options;
    options.bitsPerPixel = 24;
    PclDecoded decoded = DecodePcl(Finish(), options);
    EXPECT_TRUE(decoded.faults.empty()) << row.name << ": " << (decoded.faults.empty() ? "" : decoded.faults[0]);
    EXPECT_EQ(decoded.rows.size(), static_cast<size_t>(kColourHeight)) << row.name << ": every row is sent";
    std::vector<Bytes> got(kColourHeight, Bytes(kColourRow, 0xFF));
    for (size_t k = 0; k < decoded.rows.size() && k < decoded.places.size(); ++k) {
      const long y = decoded.places[k].y / 12;
      if (y >= 0 && y < kColourHeight) got[static_cast<size_t>(y)] = PadRow(decoded.rows[k], kColourRow, 0xFF);
    }
    size_t wrong = 0, first = kColourHeight;
    for (LONG y = 0; y < kColourHeight; ++y) {
      if (got[static_cast<size_t>(y)] != Bytes(page.Row(y), page.Row(y) + kColourRow)) {
        ++wrong;
        first = std::min(first, static_cast<size_t>(y));
      }
    }
    EXPECT_EQ(wrong, 0u) << row.name << ": rows differ from row " << first;
    Close();
  }
}

}  // namespace
