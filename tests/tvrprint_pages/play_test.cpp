// The banded play: a page played in bands of any height (and in tiles) gives
// exactly the pixels of the one-band rendering; each call reaches the
// driver's hook with band coordinates and the clip of the band and the page;
// hand-checked pixels of fills, lines, greys dithered by a device's
// DrvDitherColor from the page's origin, and hatches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/tvrprint_pages/pages_testutil.h"
#include "tests/support/tvrtest.h"

namespace {

using PagesPlay = PlatTest;

// A page with every kind of call, some crossing the page's edges.
const char kEveryCall[] =
    "pen 1 0\nrect 3 3 120 90\nline -20 5 250 170\npolyline 10 150 60 100 110 150 160 100\n"
    "pen 7 0\npolygon 150 20 280 40 200 120\nbezier 5 190 80 60 160 260 295 140\nellipse 20 20 140 110\n"
    "pen 2 90,200,30\nellipse 180 100 320 230\n"
    "brush solid 128\nfillrect 30 40 170 80\nbrush solid 40,40,200\nfillellipse 200 10 290 90\n"
    "brush hatch fdiagonal 0\nfillrect 5 100 95 195\nbrush hatch cross 200,0,0\nfillellipse 100 120 180 190\n"
    "brush pattern 0 81 42 24 18 18 24 42 81\nfillbezier 150 150 200 60 260 250 299 150\n"
    "fillmode winding\nbrush solid 64\nfillpolygon 160 160 190 199 130 175 195 175 135 199\n"
    "fillmode alternate\nbrush solid 200\nfillpolygon 230 160 260 199 200 175 265 175 205 199\n";

// A little RGB image for the image calls: a 6 x 5 ramp.
std::shared_ptr<TvrImage> Ramp() {
  auto img = std::make_shared<TvrImage>();
  img->cx = 6;
  img->cy = 5;
  for (LONG y = 0; y < img->cy; ++y)
    for (LONG x = 0; x < img->cx; ++x)
      for (BYTE v : {static_cast<BYTE>(40 * x), static_cast<BYTE>(50 * y), static_cast<BYTE>(255 - 30 * x)})
        img->rgb.push_back(v);
  return img;
}

// The page above plus a 1:1 and two stretched (one mirrored) image calls.
std::shared_ptr<TvrPage> EveryCallPage() {
  auto page = std::make_shared<TvrPage>(*ParseOk(kEveryCall)[0]);
  std::shared_ptr<const TvrImage> img = Ramp();
  page->calls.push_back(TvrCall{TvrOp::kImage, 0, {{250, 5}, {256, 10}}, {}, {}, FP_ALTERNATEMODE, img});
  page->calls.push_back(TvrCall{TvrOp::kImage, 0, {{40, 120}, {105, 185}}, {}, {}, FP_ALTERNATEMODE, img});
  page->calls.push_back(TvrCall{TvrOp::kImage, 0, {{-7, 60}, {33, 97}}, {}, {}, FP_ALTERNATEMODE, img});
  return page;
}

void ExpectSameRows(const TestBitmap& whole, LONG y0, const TestBitmap& band, LONG x0, const std::string& what) {
  for (LONG y = 0; y < band.so->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < band.so->sizlBitmap.cx; ++x) {
      if (whole.Pixel(x0 + x, y0 + y) != band.Pixel(x, y)) {
        ADD_FAILURE() << what << ": pixel " << x0 + x << "," << y0 + y << " differs";
        return;
      }
    }
  }
}

// Plays the page in tiles of tw x th and compares each with the one-band render.
void ExpectBandsMatch(const TvrPage& page, LONG cx, LONG cy, ULONG format, LONG tw, LONG th, const std::string& what) {
  TestBitmap whole(cx, cy, format);
  std::string error;
  ASSERT_TRUE(PlayPage(page, whole.so, POINTL{0, 0}, SIZEL{cx, cy}, SIZEL{cx, cy}, error)) << error;
  for (LONG y = 0; y < cy; y += th) {
    for (LONG x = 0; x < cx; x += tw) {
      SIZEL size{std::min(tw, cx - x), std::min(th, cy - y)};
      TestBitmap band(size.cx, size.cy, format);
      ASSERT_TRUE(PlayPage(page, band.so, POINTL{x, y}, size, SIZEL{cx, cy}, error)) << error;
      ExpectSameRows(whole, y, band, x, what + " tile at " + std::to_string(x) + "," + std::to_string(y));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(PagesPlay, BandsOfAnyHeightGiveTheOneBandPixels) {
  std::shared_ptr<TvrPage> page = EveryCallPage();
  struct Row {
    const char* name;
    LONG tw, th;
  };
  const Row rows[] = {{"rows of 1", 300, 1}, {"rows of 7", 300, 7}, {"rows of 64", 300, 64},
                      {"rows of 199", 300, 199}, {"tiles of 37 x 23", 37, 23}, {"columns of 8", 8, 200}};
  for (ULONG format : {BMF_1BPP, BMF_24BPP})
    for (const Row& row : rows)
      ExpectBandsMatch(*page, 300, 200, format, row.tw, row.th,
                       std::string(row.name) + (format == BMF_1BPP ? " 1bpp" : " 24bpp"));
}

TEST_F(PagesPlay, SamplePagesBandLikeTheirOneBandRendering) {
  TvrPageList pages = SamplePages(5, true);
  for (size_t i = 0; i < pages.size(); ++i) {
    ULONG format = i == 4 ? BMF_24BPP : BMF_1BPP;
    for (LONG th : {97L, 1100L})
      ExpectBandsMatch(*pages[i], 2400, 3200, format, 2400, th,
                       "sample " + std::to_string(i + 1) + " bands of " + std::to_string(th));
  }
}

TEST_F(PagesPlay, FillsLinesAndBrushesHitTheExpectedPixels) {
  TvrPageList pages = ParseOk(
      "fillrect 2 2 6 5\nline 0 10 8 10\nbrush solid 128\nfillrect 16 0 32 16\n"
      "brush hatch horizontal 0\nfillrect 0 16 16 32\nbrush solid 255\nfillrect 3 3 4 4\n");
  TestBitmap bm(40, 40, BMF_1BPP);
  std::string error;
  ASSERT_TRUE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{40, 40}, SIZEL{40, 40}, error)) << error;
  EXPECT_EQ(bm.Pixel(2, 2), 0u);  // the rectangle's corners are in, right and bottom out
  EXPECT_EQ(bm.Pixel(5, 4), 0u);
  EXPECT_EQ(bm.Pixel(6, 4), 1u);
  EXPECT_EQ(bm.Pixel(5, 5), 1u);
  EXPECT_EQ(bm.Pixel(1, 2), 1u);
  EXPECT_EQ(bm.Pixel(3, 3), 1u);  // painted white again
  for (LONG x = 0; x < 8; ++x) EXPECT_EQ(bm.Pixel(x, 10), 0u) << x;
  EXPECT_EQ(bm.Pixel(8, 10), 1u);  // the last pixel of a line is left out
  EXPECT_EQ(bm.Pixel(4, 9), 1u);
  EXPECT_EQ(bm.Pixel(4, 11), 1u);
  // A bitmap of no device has no dither: grey 128 is the nearer white.
  for (LONG x = 16; x < 32; ++x) EXPECT_EQ(bm.Pixel(x, 5), 1u) << x;
  for (LONG y = 16; y < 32; ++y)  // the hatch's line is on page rows 3 mod 8
    EXPECT_EQ(bm.Pixel(5, y), y % 8 == 3 ? 0u : 1u) << y;
}

// A one-bit printer whose DrvDitherColor answers a 4 x 4 cell with one white
// pixel in each row, at column (row + grey / 64) mod 4.
ULONG WINAPI StairDither(DHPDEV, ULONG, ULONG rgb, ULONG* pul) {
  BYTE* cell = reinterpret_cast<BYTE*>(pul);
  for (int y = 0; y < 4; ++y) cell[4 * y] = static_cast<BYTE>(0x80 >> ((y + TvrGrey(rgb) / 64) % 4));
  return DCR_DRIVER;
}

TEST_F(PagesPlay, GreysTakeTheDevicesDitherFromThePageOrigin) {
  ULONG colours[2] = {0x000000, 0xFFFFFF};
  HPALETTE palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
  DRVFN fns[] = {{INDEX_DrvDitherColor, reinterpret_cast<PFN>(StairDither)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5, 1, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  DEVINFO info{};
  info.flGraphicsCaps = GCAPS_MONO_DITHER | GCAPS_DITHERONREALIZE;
  info.iDitherFormat = BMF_1BPP;
  info.cxDither = info.cyDither = 4;
  info.hpalDefault = palette;
  PlatDevSetInfo(hdev, &info);
  TvrPageList pages = ParseOk("brush solid 64\nfillrect 0 0 12 12\npen 1 64\nline 0 13 12 13\n");
  struct Row {
    const char* name;
    POINTL origin;  // of the band on the page
  };
  for (Row row : {Row{"band at the page's corner", {0, 0}}, Row{"band lower and to the right", {3, 5}}}) {
    TestBitmap band(8, 9, BMF_1BPP);
    ASSERT_TRUE(EngAssociateSurface(band.h, hdev, 0));
    std::string error;
    ASSERT_TRUE(PlayPage(*pages[0], band.so, row.origin, SIZEL{8, 9}, SIZEL{40, 40}, error)) << error;
    for (LONG y = 0; y < 9; ++y) {
      const LONG py = y + row.origin.y;
      for (LONG x = 0; x < 8; ++x) {
        const LONG px = x + row.origin.x;
        // grey 64 shifts the stair by one column; the pen is never dithered
        const ULONG want = py < 12 && px < 12 ? (px % 4 == (py + 1) % 4 ? 1u : 0u) : py == 13 ? 0u : 1u;
        EXPECT_EQ(band.Pixel(x, y), want) << row.name << ": page pixel " << px << "," << py;
      }
    }
  }
  PlatDevDelete(hdev);
  EngDeletePalette(palette);
}

TEST_F(PagesPlay, ColourCallsUseRgbPixels) {
  TvrPageList pages = ParseOk("brush solid 255,0,0\nfillrect 0 0 4 4\npen 1 0,0,255\nline 0 6 4 6\n"
                              "brush hatch vertical 0,128,0\nfillrect 8 0 16 8\n");
  TestBitmap bm(16, 8, BMF_24BPP);
  std::string error;
  ASSERT_TRUE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{16, 8}, SIZEL{16, 8}, error)) << error;
  EXPECT_EQ(bm.Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(bm.Pixel(4, 1), 0xFFFFFFu);
  EXPECT_EQ(bm.Pixel(2, 6), 0xFF0000u);
  EXPECT_EQ(bm.Pixel(11, 3), 0x008000u);  // HS_VERTICAL's line is column 3 of the cell
  EXPECT_EQ(bm.Pixel(12, 3), 0xFFFFFFu);
}

// A driver that records each hooked call and then lets the engine draw it.
struct HookCall {
  std::string name;
  BYTE complexity;
  RECTL clipBounds;
  RECTL rect;  // target rectangle, or the path's bounds in pixels
};
std::vector<HookCall> g_calls;

HookCall Record(const char* name, CLIPOBJ* pco, RECTL rect) {
  HookCall c{name, pco != nullptr ? pco->iDComplexity : BYTE{0xFF}, {}, rect};
  if (pco != nullptr) c.clipBounds = pco->rclBounds;
  return c;
}
RECTL PathRect(PATHOBJ* ppo) {
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  return RECTL{FXTOL(b.xLeft), FXTOL(b.yTop), FXTOL(b.xRight), FXTOL(b.yBottom)};
}

BOOL WINAPI HookBitBlt(SURFOBJ* t, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* ps, POINTL* pm,
                       BRUSHOBJ* b, POINTL* pb, ROP4 rop) {
  g_calls.push_back(Record("BitBlt", c, *r));
  return EngBitBlt(t, s, m, c, x, r, ps, pm, b, pb, rop);
}
BOOL WINAPI HookCopyBits(SURFOBJ* d, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* ps) {
  g_calls.push_back(Record("CopyBits", c, *r));
  return EngCopyBits(d, s, c, x, r, ps);
}
BOOL WINAPI HookStretchBlt(SURFOBJ* d, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, COLORADJUSTMENT* ca,
                           POINTL* ht, RECTL* rd, RECTL* rs, POINTL* pm, ULONG mode) {
  g_calls.push_back(Record("StretchBlt", c, *rd));
  return EngStretchBlt(d, s, m, c, x, ca, ht, rd, rs, pm, mode);
}
BOOL WINAPI HookStrokePath(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* b, POINTL* o, LINEATTRS* la,
                           MIX mix) {
  g_calls.push_back(Record((la->fl & LA_GEOMETRIC) ? "StrokePath wide" : "StrokePath", c, PathRect(p)));
  return EngStrokePath(s, p, c, x, b, o, la, mix);
}
BOOL WINAPI HookFillPath(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, BRUSHOBJ* b, POINTL* o, MIX mix, FLONG fl) {
  g_calls.push_back(Record((p->fl & PO_BEZIERS) ? "FillPath curves" : "FillPath", c, PathRect(p)));
  return EngFillPath(s, p, c, b, o, mix, fl);
}

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(PagesPlay, CallsReachTheDriversHooksInBandCoordinates) {
  DRVFN fns[] = {{INDEX_DrvBitBlt, reinterpret_cast<PFN>(HookBitBlt)},
                 {INDEX_DrvCopyBits, reinterpret_cast<PFN>(HookCopyBits)},
                 {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(HookStretchBlt)},
                 {INDEX_DrvStrokePath, reinterpret_cast<PFN>(HookStrokePath)},
                 {INDEX_DrvFillPath, reinterpret_cast<PFN>(HookFillPath)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5, 5, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  TestBitmap band(100, 50, BMF_24BPP);
  ASSERT_TRUE(EngAssociateSurface(band.h, hdev,
                                  HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT | HOOK_STROKEPATH | HOOK_FILLPATH));
  auto page = std::make_shared<TvrPage>(*ParseOk(
      "fillrect 10 110 30 130\nline 0 0 5 5\nline 0 95 200 160\npen 4 0\nline 10 120 60 120\n"
      "fillpolygon 10 120 20 120 15 125\nfillellipse 40 90 60 140\n")[0]);
  std::shared_ptr<const TvrImage> img = Ramp();
  page->calls.push_back(TvrCall{TvrOp::kImage, 0, {{70, 110}, {76, 115}}, {}, {}, FP_ALTERNATEMODE, img});
  page->calls.push_back(TvrCall{TvrOp::kImage, 0, {{70, 120}, {82, 130}}, {}, {}, FP_ALTERNATEMODE, img});
  g_calls.clear();
  std::string error;
  ASSERT_TRUE(PlayPage(*page, band.so, POINTL{0, 100}, SIZEL{100, 50}, SIZEL{1000, 1000}, error)) << error;
  RECTL bandRect{0, 0, 100, 50};
  struct Want {
    const char* name;
    BYTE complexity;
    RECTL rect;
  };
  const Want want[] = {
      {"BitBlt", DC_TRIVIAL, {10, 10, 30, 30}},
      // "line 0 0 5 5" misses the band: no call at all
      {"StrokePath", DC_RECT, {0, -5, 200, 60}},
      {"StrokePath wide", DC_TRIVIAL, {10, 20, 60, 20}},
      {"FillPath", DC_TRIVIAL, {10, 20, 20, 25}},
      {"FillPath curves", DC_RECT, {40, -10, 60, 40}},
      {"CopyBits", DC_TRIVIAL, {70, 10, 76, 15}},
      {"StretchBlt", DC_TRIVIAL, {70, 20, 82, 30}},
  };
  ASSERT_EQ(g_calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(g_calls[i].name, want[i].name) << i;
    EXPECT_EQ(g_calls[i].complexity, want[i].complexity) << want[i].name;
    EXPECT_TRUE(SameRect(g_calls[i].clipBounds, bandRect)) << want[i].name;
    EXPECT_TRUE(SameRect(g_calls[i].rect, want[i].rect))
        << want[i].name << ": " << g_calls[i].rect.left << "," << g_calls[i].rect.top << " "
        << g_calls[i].rect.right << "," << g_calls[i].rect.bottom;
  }
  // The hooks drew through the engine: the same pixels as the plain band.
  TestBitmap plain(100, 50, BMF_24BPP);
  ASSERT_TRUE(PlayPage(*page, plain.so, POINTL{0, 100}, SIZEL{100, 50}, SIZEL{1000, 1000}, error)) << error;
  EXPECT_EQ(std::memcmp(band.so->pvScan0, plain.so->pvScan0, plain.so->cjBits), 0);
  PlatDevDelete(hdev);
}

// A fill or image whose exclusive edge is the band's edge touches no pixel
// of the band: GDI calls no hook for it. A huge image over the band reaches
// the hook clipped to the band, and the engine draws only the band of it.
TEST_F(PagesPlay, CallsEndingAtTheBandsEdgeReachNoHook) {
  DRVFN fns[] = {{INDEX_DrvBitBlt, reinterpret_cast<PFN>(HookBitBlt)},
                 {INDEX_DrvCopyBits, reinterpret_cast<PFN>(HookCopyBits)},
                 {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(HookStretchBlt)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5, 3, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  TestBitmap band(100, 50, BMF_1BPP);
  ASSERT_TRUE(EngAssociateSurface(band.h, hdev, HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT));
  auto page = std::make_shared<TvrPage>(*ParseOk(
      "fillrect 10 80 30 100\nfillrect 100 110 120 120\nfillrect -20 110 0 120\nfillrect 99 149 120 170\n")[0]);
  std::shared_ptr<const TvrImage> img = Ramp();
  for (RECTL r : {RECTL{-65536, -65536, 0, 65536}, RECTL{-65536, -65536, 65536, 100}, RECTL{100, 0, 65536, 65536},
                  RECTL{0, 150, 65536, 65536}, RECTL{-65536, -65536, 65536, 65536}})
    page->calls.push_back(
        TvrCall{TvrOp::kImage, 0, {{r.left, r.top}, {r.right, r.bottom}}, {}, {}, FP_ALTERNATEMODE, img});
  g_calls.clear();
  std::string error;
  ASSERT_TRUE(PlayPage(*page, band.so, POINTL{0, 100}, SIZEL{100, 50}, SIZEL{1000, 1000}, error)) << error;
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].name, "BitBlt");
  EXPECT_TRUE(SameRect(g_calls[0].rect, RECTL{99, 49, 120, 70}));
  EXPECT_EQ(g_calls[1].name, "StretchBlt");
  EXPECT_EQ(g_calls[1].complexity, DC_RECT);
  EXPECT_TRUE(SameRect(g_calls[1].rect, RECTL{-65536, -65636, 65536, 65436}));
  PlatDevDelete(hdev);
}

TEST_F(PagesPlay, DrawingStaysOnThePage) {
  // The page of 20 x 10 pixels: a fill and a line running off it are cut at
  // its edges, wherever the band lies.
  TvrPageList pages = ParseOk("fillrect 15 5 40 30\nline -5 2 60 2\n");
  struct Row {
    const char* name;
    POINTL origin;
    const char* rows;  // the band's 24 x 4 pixels from the origin, 1 white
  };
  const Row rows[] = {
      {"the top of the page", {0, 0},
       "111111111111111111111111|111111111111111111111111|000000000000000000001111|111111111111111111111111"},
      {"across the bottom", {0, 7},
       "111111111111111000001111|111111111111111000001111|111111111111111000001111|111111111111111111111111"},
      {"beyond the page", {22, 0},
       "111111111111111111111111|111111111111111111111111|111111111111111111111111|111111111111111111111111"},
  };
  for (const Row& row : rows) {
    TestBitmap band(24, 4, BMF_1BPP);
    std::string error;
    ASSERT_TRUE(PlayPage(*pages[0], band.so, row.origin, SIZEL{24, 4}, SIZEL{20, 10}, error)) << error;
    std::string got;
    for (LONG y = 0; y < 4; ++y) {
      if (y > 0) got += '|';
      for (LONG x = 0; x < 24; ++x) got += band.Pixel(x, y) ? '1' : '0';
    }
    EXPECT_EQ(got, row.rows) << row.name;
  }
}

TEST_F(PagesPlay, RefusesNoSurfaceOrAnEmptyBand) {
  TvrPageList pages = BlankPages(1);
  TestBitmap bm(4, 4, BMF_1BPP);
  std::string error;
  EXPECT_FALSE(PlayPage(*pages[0], nullptr, POINTL{0, 0}, SIZEL{4, 4}, SIZEL{4, 4}, error));
  EXPECT_FALSE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{0, 4}, SIZEL{4, 4}, error));
  EXPECT_FALSE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{4, 4}, SIZEL{4, 0}, error));
  EXPECT_TRUE(PlayPage(*pages[0], bm.so, POINTL{0, 0}, SIZEL{4, 4}, SIZEL{4, 4}, error));
}

}  // namespace
