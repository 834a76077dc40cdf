// A whole colour host raster page with text, played band by band as GDI plays
// it (each call once per band, in band coordinates, clipped to the band):
// strings across band edges, in two faces, and one that a fill drawn after
// it covers in part. The soft-font text decoded from the job is exactly the
// engine's text of the strings nothing covers; the covered string is in the
// raster where the fill leaves it, and nowhere under the fill.
#include <gtest/gtest.h>

#include <memory>

#include "bandtexttest.h"
#include "decode_pcl.h"

namespace {

using BandTextPage = BandTextTest;

struct PageString {
  const char* face;
  float em;
  const char16_t* text;
  POINTL at;  // page pixels
};

TEST_F(BandTextPage, BandedPageKeepsTheEnginesTextAndOrder) {
  pdev_->wBandCount = enabledBandCount_;
  ASSERT_TRUE(DrvStartPage(surface_));
  POINTL origin{};
  ASSERT_TRUE(DrvStartBanding(surface_, &origin));
  const LONG bandRows = pdev_->psoBand->sizlBitmap.cy;
  const LONG width = pdev_->psoBand->sizlBitmap.cx;
  ASSERT_LT(bandRows, 3000) << "the page takes several bands";
  // The second string's baseline lies 10 rows above the first band's end, so
  // its descenders cross into the next band; the third straddles the edge.
  const PageString strings[] = {
      {"DejaVu Sans", 60, u"Free text, first band", {200, 300}},
      {"Liberation Serif", 90, u"Crossing gjpqy", {200, bandRows - 10}},
      {"DejaVu Sans", 200, u"Tall", {400, bandRows + 60}},
      {"Liberation Serif", 70, u"Covered by a fill", {200, bandRows + 600}},
  };
  const RECTL fill{150, bandRows + 520, 450, bandRows + 640};
  int bands = 0;
  while (origin.x != -1 || origin.y != -1) {
    ++bands;
    const RECTL band{0, 0, width, bandRows};
    CLIPOBJ* clip = PlatClipCreate(&band, 1);
    for (const PageString& p : strings) {
      TestString s(p.face, p.em, p.text, POINTL{p.at.x - origin.x, p.at.y - origin.y});
      ASSERT_NE(s.str, nullptr);
      ASSERT_TRUE(PclTextOut(surface_, s.str, s.font, clip, nullptr, nullptr, Solid(0), nullptr, nullptr, 0x0D0D));
    }
    RECTL r{fill.left - origin.x, fill.top - origin.y, fill.right - origin.x, fill.bottom - origin.y};
    ASSERT_TRUE(
        PclBitBlt(surface_, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, Solid(0x00A000), nullptr, 0xF0F0));
    PlatClipDelete(clip);
    ASSERT_TRUE(DrvNextBand(surface_, &origin));
  }
  EXPECT_GE(bands, 3);
  ASSERT_TRUE(DrvSendPage(surface_));
  const std::vector<BYTE> job = Finish();
  const long pageWidth = width, pageHeight = 3 * bandRows;
  PclSoftFonts fonts;
  const PclPageImage printed = SoftFontPage(job, pageWidth, pageHeight, &fonts);
  EXPECT_GE(fonts.fonts.size(), 3u);
  // The engine's text of the three free strings, at page coordinates.
  PclPageImage want = BlankPclPage(pageWidth, pageHeight, 1);
  for (int i = 0; i < 3; ++i) {
    TestString s(strings[i].face, strings[i].em, strings[i].text, strings[i].at);
    const PclPageImage one = EnginePage(s, pageWidth, pageHeight);
    for (long y = 0; y < pageHeight; ++y)
      for (size_t b = 0; b < one.rows[static_cast<size_t>(y)].size(); ++b)
        want.rows[static_cast<size_t>(y)][b] |= one.rows[static_cast<size_t>(y)][b];
  }
  const std::vector<std::string> diff = DiffPclPages(want, printed);
  EXPECT_TRUE(diff.empty()) << diff.front();
  // The covered string went into the raster: black there outside the fill.
  TestString covered(strings[3].face, strings[3].em, strings[3].text, strings[3].at);
  const PclPageImage ink = EnginePage(covered, pageWidth, pageHeight);
  const TileStream tiles = DecodeTileStream(job, pageWidth, pdev_->wPageHeight, 600, 2);
  for (const std::string& f : tiles.faults) ADD_FAILURE() << f;
  ASSERT_EQ(tiles.pages.size(), 1u);
  // Where the string has ink: outside the fill the raster's black, under it
  // the fill's own halftone.
  const BYTE black[3] = {0, 0, 0}, green[3] = {0, 0xA0, 0};
  long outside = 0, wrong = 0;
  for (long y = 0; y < pageHeight; ++y) {
    for (long x = 0; x < pageWidth; ++x) {
      if (PclPagePixel(ink, x, y) == 0) continue;
      const bool inFill = x >= fill.left && x < fill.right && y >= fill.top && y < fill.bottom;
      outside += !inFill;
      if (tiles.pages[0].At(x, y) != DefaultLevel(inFill ? green : black, x, y) && wrong++ == 0)
        ADD_FAILURE() << "covered string's pixel " << x << ", " << y << (inFill ? " under" : " beside") << " the fill";
    }
  }
  EXPECT_GT(outside, 100);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
