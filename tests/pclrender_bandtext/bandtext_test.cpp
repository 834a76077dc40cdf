// Keeping strings of a colour host raster page: the TEXTRECORD, the band-text
// font entry and the kept glyph bitmaps read at their byte offsets, the
// clips that may cut a kept string, an application's glyph handles and
// positions checked before they index anything, and the lists freed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bandtexttest.h"
#include "byteorder.h"
#include "pclrender/text/textout.h"

namespace {

using BandTextKeep = BandTextTest;

// Handles 36 and 37 of the sans face at an em of 100 pixels, 80 pixels apart.
struct TwoGlyphs : TestString {
  TwoGlyphs() : TestString("DejaVu Sans", 100, {36, 37}, {{100, 200}, {180, 200}}) {}
};

// The glyph bits of handle `hg` as the engine gives them.
const GLYPHDATA* EngineGlyph(FONTOBJ* font, HGLYPH hg) {
  PVOID data = nullptr;
  // The by-value parameter gives the call a handle array of one. Any result other than one glyph
  // becomes null, and the data returned belongs to the engine, so callers must not free it.
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &data) != 1) return nullptr;
  return static_cast<const GLYPHDATA*>(data);
}

// The pointer is copied out bytewise, which needs no alignment of the block. The offsets used with
// it, 64 and 68 in a 72-byte entry, fit pointers of four bytes only.
const BYTE* PointerAt(const BYTE* block, size_t at) {
  PVOID p;
  std::memcpy(&p, block + at, sizeof p);
  return static_cast<const BYTE*>(p);
}

TEST_F(BandTextKeep, RecordHoldsTheStringAtItsOffsets) {
  // The band starts at page row 1000. The record holds page coordinates, so every y below is the
  // band's y plus 1000 while x stays as it was.
  AtBand(2, 3, 1000);
  TwoGlyphs s;
  ASSERT_NE(s.str, nullptr);
  // The empty second rectangle ends the list and is not counted, so only the first one is kept.
  RECTL extra[2] = {{100, 210, 300, 215}, {0, 0, 0, 0}};
  RECTL opaque{90, 100, 320, 230};
  ASSERT_TRUE(Keep(s, nullptr, extra, &opaque, 0x0000FF, 0x00FF00));
  const std::vector<const BYTE*> records = Records();
  ASSERT_EQ(records.size(), 1u);
  const BYTE* r = records[0];
  // 128 bytes of head, 16 for the one extra rectangle, 14 for each glyph.
  EXPECT_EQ(GlobalSize(const_cast<BYTE*>(r)), 128u + 16u + 28u);
  // Without a clip the clipped box equals the whole box, and the clip bounds stay zero.
  const RECTL box = s.str->rclBkGround;
  EXPECT_EQ(At32(r, 0), s.font->iUniq);
  const LONG want[] = {box.left, box.top + 1000, box.right, box.bottom + 1000};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(AtSigned32(r, 4 + 4 * i), want[i]) << "box " << i;
    EXPECT_EQ(AtSigned32(r, 20 + 4 * i), want[i]) << "clipped box " << i;
    EXPECT_EQ(AtSigned32(r, 36 + 4 * i), 0) << "clip bounds " << i;
  }
  EXPECT_EQ(AtSigned32(r, 52), 90);
  EXPECT_EQ(AtSigned32(r, 56), 1100);
  EXPECT_EQ(AtSigned32(r, 60), 320);
  EXPECT_EQ(AtSigned32(r, 64), 1230);
  // The two colours lie in the reverse of the order in which Keep takes them: the last argument is
  // at 68 and the one before it at 72.
  EXPECT_EQ(At32(r, 68), 0x00FF00u);
  EXPECT_EQ(At32(r, 72), 0x0000FFu);
  EXPECT_EQ(At32(r, 76), 1u);
  EXPECT_EQ(At32(r, 80), 2u);
  EXPECT_EQ(At32(r, 84), 0u);
  EXPECT_EQ(AtSigned32(r, 88), -1);
  for (size_t at = 92; at <= 108; at += 4) EXPECT_EQ(At32(r, at), 0u) << "device field at " << at;
  // The offsets follow from the counts: one rectangle of 16 bytes puts the glyphs at 128 + 16 =
  // 144, and two glyphs of 12 bytes put the codes at 144 + 24 = 168.
  EXPECT_EQ(At32(r, 112), 128u);
  EXPECT_EQ(At32(r, 116), 144u);
  EXPECT_EQ(At32(r, 120), 168u);
  EXPECT_EQ(At32(r, 124), 0u);
  EXPECT_EQ(AtSigned32(r, 128), 100);
  EXPECT_EQ(AtSigned32(r, 132), 1210);
  EXPECT_EQ(AtSigned32(r, 136), 300);
  EXPECT_EQ(AtSigned32(r, 140), 1215);
  // Each glyph entry is a handle, x and y of four bytes each, so the second starts 12 bytes on, at
  // 156.
  EXPECT_EQ(At32(r, 144), 36u);
  EXPECT_EQ(AtSigned32(r, 148), 100);
  EXPECT_EQ(AtSigned32(r, 152), 1200);
  EXPECT_EQ(At32(r, 156), 37u);
  EXPECT_EQ(AtSigned32(r, 160), 180);
  EXPECT_EQ(AtSigned32(r, 164), 1200);
  // One 32-bit read covers both 2-byte codes, which are still zero in a record that has not been
  // replayed.
  EXPECT_EQ(At32(r, 168), 0u);
}

TEST_F(BandTextKeep, ClipBoundsAndTheClippedBoxAreKept) {
  TwoGlyphs s;
  const RECTL box = s.str->rclBkGround;
  // A complex clip whose bounds cut the box's right part.
  const RECTL parts[2] = {{0, 0, 150, box.bottom + 50}, {0, box.bottom + 60, 400, box.bottom + 70}};
  // Two separate rectangles are what makes the clip complex. The clip is the test's own and must
  // live until its bounds have been compared.
  CLIPOBJ* clip = PlatClipCreate(parts, 2);
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  ASSERT_TRUE(Keep(s, clip));
  const BYTE* r = Records().at(0);
  const RECTL b = clip->rclBounds;
  EXPECT_EQ(AtSigned32(r, 36), b.left);
  EXPECT_EQ(AtSigned32(r, 40), b.top);
  EXPECT_EQ(AtSigned32(r, 44), b.right);
  EXPECT_EQ(AtSigned32(r, 48), b.bottom);
  // The clipped box is the intersection of the two, so it takes the larger left edge and the
  // smaller right edge.
  EXPECT_EQ(AtSigned32(r, 20), std::max(box.left, b.left));
  EXPECT_EQ(AtSigned32(r, 28), std::min(box.right, b.right));
  PlatClipDelete(clip);
}

TEST_F(BandTextKeep, FontEntryHoldsTheFaceAtItsOffsets) {
  TwoGlyphs s;
  ASSERT_TRUE(Keep(s));
  const std::vector<const BYTE*> fonts = Fonts();
  ASSERT_EQ(fonts.size(), 1u);
  const BYTE* f = fonts[0];
  EXPECT_EQ(GlobalSize(const_cast<BYTE*>(f)), 72u);
  const IFIMETRICS* ifi = FONTOBJ_pifi(s.font);
  // The transform turns font units into pixels. At an em of 100 pixels, a face with 2048 units per
  // em scales by 100 / 2048, and its em comes out as 100. The sign is dropped because the vertical
  // factor may be negative, and the result is rounded, not cut off.
  XFORML m{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(s.font), &m);
  // Unrotated: vertical lengths scale by M22, horizontal ones by M11.
  auto vertical = [&](LONG v) { return static_cast<uint16_t>(std::lround(std::fabs(v * m.eM22))); };
  auto horizontal = [&](LONG v) { return static_cast<uint16_t>(std::lround(std::fabs(v * m.eM11))); };
  EXPECT_EQ(At32(f, 0), s.font->iUniq);
  EXPECT_EQ(At16(f, 4), vertical(ifi->fwdWinAscender));
  EXPECT_EQ(At16(f, 6), horizontal(ifi->fwdMaxCharInc));
  EXPECT_EQ(At16(f, 8), vertical(ifi->fwdWinDescender));
  // The low bit marks a fixed-pitch face, for which the average width is the advance. Otherwise
  // the entry is expected to hold the advance of handle 36, the first glyph of the string, in
  // whole pixels.
  if ((ifi->jWinPitchAndFamily & 1) != 0) {
    EXPECT_EQ(At16(f, 10), horizontal(ifi->fwdAveCharWidth));
  } else {
    EXPECT_EQ(At16(f, 10), EngineGlyph(s.font, 36)->fxD >> 4);
  }
  EXPECT_EQ(At16(f, 12), vertical(ifi->fwdUnitsPerEm));
  float floats[4];
  std::memcpy(floats, f + 16, sizeof floats);
  // The comparison is exact: the four factors have to be copied from the transform, not worked out
  // again.
  EXPECT_EQ(floats[0], m.eM11);
  EXPECT_EQ(floats[1], m.eM12);
  EXPECT_EQ(floats[2], m.eM21);
  EXPECT_EQ(floats[3], m.eM22);
  EXPECT_EQ(AtSigned32(f, 40), DeviceFontSizeValue(pdev_, s.font, kFontSizeHeight));
  // The face name, 16 ANSI bytes.
  const BYTE* ifiBytes = reinterpret_cast<const BYTE*>(ifi);
  char face[16] = {};
  // Stopping at 15 characters leaves the last byte zero, so even a long name is terminated. For a
  // short name the zeros behind it are compared as well.
  for (int i = 0; i < 15; ++i) {
    const uint16_t ch = Get16Le(ifiBytes + ifi->dpwszFaceName + 2 * i);
    if (ch == 0) break;
    face[i] = static_cast<char>(ch);
  }
  EXPECT_EQ(std::memcmp(f + 44, face, 16), 0) << std::string(reinterpret_cast<const char*>(f + 44), 16);
  EXPECT_EQ(At32(f, 60), 0u);
  EXPECT_NE(PointerAt(f, 64), nullptr);
  EXPECT_EQ(PointerAt(f, 68), nullptr);
}

TEST_F(BandTextKeep, GlyphBitmapsAreKeptOnceAtTheirOffsets) {
  TwoGlyphs s;
  ASSERT_TRUE(Keep(s));
  // The same string goes in a second time by a direct call. That adds a record, but the font entry
  // and its two glyphs must be found again and not duplicated.
  ASSERT_TRUE(RecordBandText(pdev_, s.str, s.font, nullptr, nullptr, nullptr, Solid(0), nullptr, nullptr));
  EXPECT_EQ(Records().size(), 2u);
  ASSERT_EQ(Fonts().size(), 1u);
  std::vector<const BYTE*> glyphs;
  // The glyph list is walked through the link at byte 28. Each entry is identified by its own
  // handle, so the test does not depend on the list's order.
  for (const BYTE* g = PointerAt(Fonts()[0], 64); g != nullptr; g = PointerAt(g, 28)) glyphs.push_back(g);
  ASSERT_EQ(glyphs.size(), 2u);
  for (const BYTE* g : glyphs) {
    const uint16_t hg = At16(g, 0);
    SCOPED_TRACE(hg);
    const GLYPHDATA* gd = EngineGlyph(s.font, hg);
    ASSERT_NE(gd, nullptr);
    const GLYPHBITS* gb = gd->gdf.pgb;
    EXPECT_EQ(AtSigned32(g, 4), gb->ptlOrigin.x);
    EXPECT_EQ(AtSigned32(g, 8), gb->ptlOrigin.y);
    EXPECT_EQ(AtSigned32(g, 12), gb->sizlBitmap.cx);
    EXPECT_EQ(AtSigned32(g, 16), gb->sizlBitmap.cy);
    EXPECT_EQ(AtSigned32(g, 20), gd->fxD >> 4);
    EXPECT_EQ(At32(g, 24), 32u);
    // Rows are padded to whole bytes and no further: a glyph 9 pixels wide takes 2 bytes a row.
    const size_t bytes = static_cast<size_t>((gb->sizlBitmap.cx + 7) / 8 * gb->sizlBitmap.cy);
    EXPECT_EQ(GlobalSize(const_cast<BYTE*>(g)), 32u + bytes);
    EXPECT_EQ(std::memcmp(g + 32, gb->aj, bytes), 0);
  }
}

TEST_F(BandTextKeep, DoubleByteBoldGlyphsAreTwoPixelsLarger) {
  TestString s("DejaVu Sans", 50, {36}, {{100, 200}});
  ASSERT_NE(s.str, nullptr);
  // The bold flag is set after the string has been made, so the engine's glyph and its metrics are
  // taken as they are and any growth comes from KeepGlyphBitmap.
  s.font->flFontType |= FO_SIM_BOLD;
  const GLYPHBITS* gb = EngineGlyph(s.font, 36)->gdf.pgb;
  const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
  // The glyph OR-ed in at shifts 0 to 2 in x and y, worked out pixel by pixel.
  const LONG row = (cx + 2 + 7) / 8, srcRow = (cx + 7) / 8;
  // The wider glyph can need a longer row than its source: 31 pixels take 4 bytes, 33 take 5.
  // Source and result are therefore indexed with separate row lengths. The vector starts zeroed,
  // so only ink has to be set.
  std::vector<BYTE> want(static_cast<size_t>(row * (cy + 2)));
  for (LONG y = 0; y < cy + 2; ++y) {
    for (LONG x = 0; x < cx + 2; ++x) {
      bool ink = false;
      for (LONG dy = 0; dy <= 2; ++dy)
        for (LONG dx = 0; dx <= 2; ++dx) {
          const LONG sx = x - dx, sy = y - dy;
          if (sx >= 0 && sy >= 0 && sx < cx && sy < cy && (gb->aj[sy * srcRow + sx / 8] & (0x80 >> (sx % 8))) != 0)
            ink = true;
        }
      if (ink) want[static_cast<size_t>(y * row + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  // Both entries see the same bold font. Only the one with fDbcs set may grow; the other must keep
  // the engine's bitmap unchanged.
  for (const DWORD dbcs : {1u, 0u}) {
    SCOPED_TRACE(dbcs);
    BANDTEXTFONT* font = static_cast<BANDTEXTFONT*>(GlobalAlloc(GPTR, sizeof(BANDTEXTFONT)));
    // The ids differ, 0x5152 and 0x5151, so the two hand-made entries stay distinct in the PDEV's
    // list, which owns them once they are linked.
    font->iUniq = 0x5151 + dbcs;
    font->fDbcs = dbcs;
    font->pNext = static_cast<BANDTEXTFONT*>(pdev_->pTextRecords);
    pdev_->pTextRecords = font;
    ASSERT_TRUE(KeepGlyphBitmap(pdev_, font, s.font, s.str, 36));
    const BYTE* g = reinterpret_cast<const BYTE*>(font->pGlyphs);
    const LONG grow = dbcs != 0 ? 2 : 0;
    EXPECT_EQ(AtSigned32(g, 12), cx + grow);
    EXPECT_EQ(AtSigned32(g, 16), cy + grow);
    if (dbcs != 0) {
      EXPECT_EQ(std::memcmp(g + 32, want.data(), want.size()), 0);
    } else {
      EXPECT_EQ(std::memcmp(g + 32, gb->aj, static_cast<size_t>(srcRow * cy)), 0);
    }
  }
}

// Strings an application may hand over that must not be kept, and the one
// that is kept without a record.
TEST_F(BandTextKeep, ApplicationGlyphsAreCheckedBeforeTheyAreKept) {
  struct Row {
    const char* name;
    std::vector<HGLYPH> glyphs;
    std::vector<POINTL> at;
    WORD bandTop;
    BOOL kept;
    size_t records;
  };
  // Cut to 16 bits, 0x10024 would pass for the valid handle 36, so it has to be refused before it
  // is narrowed. The third row is within reach in the band, but 5000 + 30000 = 35000 passes 32767
  // on the page. A refused string leaves no record, even when its first glyph was good.
  const Row rows[] = {
      {"a glyph handle above 16 bits", {36, 0x10024}, {{10, 100}, {60, 100}}, 0, FALSE, 0},
      {"a glyph beyond the cursor's reach", {36, 37}, {{10, 100}, {40000, 100}}, 0, FALSE, 0},
      {"a glyph whose page row passes 32767", {36}, {{10, 5000}}, 30000, FALSE, 0},
      {"a glyph left of the page", {36}, {{-40000, 100}}, 0, FALSE, 0},
      {"an ordinary string", {36, 37}, {{10, 100}, {60, 100}}, 0, TRUE, 1},
  };
  for (const Row& row : rows) {
    // Clearing the lists for each row makes the record count that row's own.
    FreeTextRecordLists(pdev_);
    AtBand(1, 1, row.bandTop);
    TestString s("DejaVu Sans", 40, row.glyphs, row.at);
    ASSERT_NE(s.str, nullptr) << row.name;
    EXPECT_EQ(Keep(s), row.kept) << row.name;
    EXPECT_EQ(Records().size(), row.records) << row.name;
  }
}

TEST_F(BandTextKeep, StringWithoutGlyphsIsKeptWithoutARecord) {
  TestString s("DejaVu Sans", 40, std::vector<HGLYPH>{}, std::vector<POINTL>{});
  ASSERT_NE(s.str, nullptr);
  ASSERT_EQ(s.str->cGlyphs, 0u);
  // TRUE does not promise a record, so code that goes on to read the newest record has to check
  // the list first.
  EXPECT_TRUE(Keep(s));
  EXPECT_TRUE(Records().empty());
}

// Which clips may cut a kept string: only at the band edges the string
// crosses, where the band above or below prints the rest of it.
TEST_F(BandTextKeep, ClipsMayCutTheStringOnlyAtBandEdges) {
  const LONG rows = pdev_->psoBand->sizlBitmap.cy;
  // The rows near the bottom put the baseline at rows - 10. The band has to be tall enough for a
  // 100-pixel string to stand there without reaching the top edge as well, or two edges would cut
  // at once.
  ASSERT_GT(rows, 200);
  struct Row {
    const char* name;
    LONG y;  // the baseline in the band
    WORD band, count, top;
    int cut;  // 0 none (clip holds the box), 1 left, 2 right, 3 top at 0, 4 bottom at the band's end,
              // 5 bottom above it, 6 the band (which the box misses)
    BOOL kept;
  };
  // A cut is allowed only where a neighbouring band exists and the page has those rows. With top
  // 10 and baseline 20 the string would begin above page row 0. In the last row the band ends at
  // page height + 5, so the string leaves the page although another band follows.
  const Row table[] = {
      {"a rectangle holding the box", 100, 1, 1, 0, 0, TRUE},
      {"the left cut", 100, 1, 1, 0, 1, FALSE},
      {"the right cut", 100, 1, 1, 0, 2, FALSE},
      {"the top cut in band 2, the string from the band above", 20, 2, 3, 1000, 3, TRUE},
      {"the top cut in band 1", 20, 1, 3, 0, 3, FALSE},
      {"the top cut above the page's top", 20, 2, 3, 10, 3, FALSE},
      {"the bottom cut at the band's end", rows - 10, 1, 3, 0, 4, TRUE},
      {"the bottom cut in the last band", rows - 10, 3, 3, 2000, 4, FALSE},
      {"the bottom cut above the band's end", rows - 10, 1, 3, 0, 5, FALSE},
      {"the bottom cut, the string reaching below the page", rows - 10, 2, 3,
       static_cast<WORD>(pdev_->wPageHeight - rows + 5), 4, FALSE},
  };
  // A string wholly above the band, which the band above kept: nothing of it
  // is kept again or drawn.
  {
    // The baseline is 300 rows above the band, so the box misses the clip altogether. That counts
    // as success, unlike a partial cut that is refused.
    FreeTextRecordLists(pdev_);
    AtBand(3, 4, 2000);
    TestString s("DejaVu Sans", 100, {36, 37}, {{100, -300}, {170, -300}});
    const RECTL band{0, 0, pdev_->psoBand->sizlBitmap.cx, rows};
    CLIPOBJ* clip = PlatClipCreate(&band, 1);
    EXPECT_TRUE(Keep(s, clip)) << "a string above the band";
    EXPECT_TRUE(Records().empty()) << "a string above the band";
    PlatClipDelete(clip);
  }
  for (const Row& row : table) {
    FreeTextRecordLists(pdev_);
    AtBand(row.band, row.count, row.top);
    TestString s("DejaVu Sans", 100, {36, 37}, {{100, row.y}, {170, row.y}});
    ASSERT_NE(s.str, nullptr) << row.name;
    RECTL box = s.str->rclBkGround;
    // The clip starts 5 pixels outside the box on every side, so only the edge moved below can cut
    // it. The box itself comes from the engine, which keeps the cuts right for whatever metrics
    // the face has.
    RECTL c{box.left - 5, box.top - 5, box.right + 5, box.bottom + 5};
    if (row.cut == 1) c.left = box.left + 3;
    if (row.cut == 2) c.right = box.right - 3;
    if (row.cut == 3) c.top = 0;
    // The string's descenders reach past a baseline at rows - 10, so a clip ending at the band's
    // last row cuts them. Ending 20 rows earlier, as the next case does, is refused because the
    // band below would not print the missing part.
    if (row.cut == 4) c.bottom = rows;
    if (row.cut == 5) c.bottom = rows - 20;
    CLIPOBJ* clip = PlatClipCreate(&c, 1);
    EXPECT_EQ(Keep(s, clip), row.kept) << row.name;
    EXPECT_EQ(Records().size(), row.kept ? 1u : 0u) << row.name;
    PlatClipDelete(clip);
  }
}

TEST_F(BandTextKeep, ListsAreFreedAndCleared) {
  TwoGlyphs a;
  TestString b("Liberation Serif", 70, {40, 41, 42}, {{300, 500}, {350, 500}, {400, 500}});
  ASSERT_TRUE(Keep(a));
  ASSERT_TRUE(Keep(b));
  ASSERT_TRUE(Keep(a));
  EXPECT_EQ(Records().size(), 3u);
  EXPECT_EQ(Fonts().size(), 2u);
  // Both heads must be null afterwards, because the next Keep builds on these lists and would
  // otherwise link to freed memory.
  FreeTextRecordLists(pdev_);
  EXPECT_EQ(pdev_->pTextRecords, nullptr);
  EXPECT_EQ(pdev_->pTextRecords2, nullptr);
  // Kept again afterwards, and left for the PDEV's end to free.
  ASSERT_TRUE(Keep(b));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(BandTextKeep, PageEndPrintsAndFreesTheLists) {
  // The calls follow the driver's order: page, banding, text, then sending. The string is kept
  // after banding starts and before DrvSendPage, which has to replay it and only then free the
  // lists.
  ASSERT_TRUE(DrvStartPage(surface_));
  POINTL origin{};
  ASSERT_TRUE(DrvStartBanding(surface_, &origin));
  TwoGlyphs s;
  ASSERT_TRUE(Keep(s));
  ASSERT_EQ(Records().size(), 1u);
  ASSERT_TRUE(DrvSendPage(surface_));
  EXPECT_EQ(pdev_->pTextRecords, nullptr);
  EXPECT_EQ(pdev_->pTextRecords2, nullptr);
  // The band's replay printed the string before the page ended.
  bool header = false;
  // The flag stays set once the 68-byte font header has been seen, which shows that the text was
  // sent and not merely freed.
  for (const std::string& e : Escapes()) header = header || e == "ESC)s68W";
  EXPECT_TRUE(header);
}

}  // namespace
