// The recorder's text: glyph bitmaps, glyph fonts and the glyph form of the
// text record in the metafile language; the font record and the text form,
// or filled glyph outlines, in the other languages.
#include <algorithm>
#include <cstring>
#include <string>

#include "pclrender/record/temfdraw.h"
#include "temfdrawtest.h"

namespace {

// The records of a stream as {type, offset} by their size words.
struct RecordAt {
  uint32_t type;
  size_t offset;
  uint32_t size;
};
// Each step moves on by the record's own size word. A size below 8 would stop the walk from
// advancing, and one past the end would leave the buffer; both are reported as a failure and end
// the list with the records found so far.
std::vector<RecordAt> Records(const Bytes& bytes) {
  std::vector<RecordAt> out;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t size = WordAt(bytes, at + 4);
    if (size < 8 || at + size > bytes.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the bytes";
      break;
    }
    out.push_back(RecordAt{WordAt(bytes, at), at, size});
    at += size;
  }
  return out;
}
std::vector<uint32_t> Types(const Bytes& bytes) {
  std::vector<uint32_t> types;
  for (const RecordAt& r : Records(bytes)) types.push_back(r.type);
  return types;
}

class TemfTextTest : public TemfDrawTest {
 protected:
  // Strings are built on fonts, so they are deleted first. The base class goes last because it
  // closes the PDEV the text was drawn on.
  void TearDown() override {
    for (STROBJ* s : strings_) PlatStrDelete(s);
    for (FONTOBJ* f : fonts_) PlatFontDelete(f);
    strings_.clear();
    fonts_.clear();
    TemfDrawTest::TearDown();
  }
  FONTOBJ* Font(const char* family, bool bold = false) {
    FONTOBJ* f = PlatFontCreate(family, 40.0f, bold, FALSE, 0.0f, 600);
    fonts_.push_back(f);
    return f;
  }
  STROBJ* String(FONTOBJ* fo, const std::u16string& text, POINTL origin) {
    // The two nulls stand for glyph codes and positions, so the string takes both from the font.
    // Tests read the result back through Glyphs instead of assuming advances.
    STROBJ* s = PlatStrCreate(fo, text.c_str(), static_cast<ULONG>(text.size()), nullptr, nullptr, origin);
    strings_.push_back(s);
    return s;
  }
  BOOL Draw(STROBJ* so, FONTOBJ* fo, BRUSHOBJ* fore, RECTL* opaque = nullptr, RECTL* extra = nullptr,
            BRUSHOBJ* back = nullptr) {
    POINTL origin{0, 0};
    // TemfTextOut takes the extra rectangles before the opaque one, while Draw's own parameters
    // have them the other way round. The null before them is the clip.
    return TemfTextOut(pdev_, &so_, so, fo, nullptr, extra, opaque, fore, back, &origin, 0x0D0D);
  }
  // The font-name list of escape 5011 as one 64-byte name.
  void ListFontName(const std::u16string& name) {
    auto* names = static_cast<WCHAR*>(GlobalAlloc(GPTR, 64));
    // At most 31 characters are copied into the 32 that 64 bytes hold. GPTR memory starts as
    // zeros, so the name stays terminated.
    std::memcpy(names, name.c_str(), std::min<size_t>(name.size(), 31) * sizeof(WCHAR));
    pdev_->pFontNames = names;
    pdev_->cFontNames = 1;
  }
  // The glyph positions of a string.
  static std::vector<GLYPHPOS> Glyphs(STROBJ* so) {
    // The enumeration hands out positions in batches, and its result says whether another batch
    // follows. They are copied because the pointer belongs to the string object. The restart at
    // the end leaves the string ready to be drawn from its first glyph.
    std::vector<GLYPHPOS> out;
    STROBJ_vEnumStart(so);
    BOOL more = TRUE;
    while (more) {
      ULONG c = 0;
      GLYPHPOS* p = nullptr;
      more = STROBJ_bEnumPositionsOnly(so, &c, &p);
      if (p != nullptr) out.insert(out.end(), p, p + c);
    }
    STROBJ_vEnumStart(so);
    return out;
  }
  std::vector<STROBJ*> strings_;
  std::vector<FONTOBJ*> fonts_;
};

// The glyph bitmap record of one glyph as the stream keeps it.
Bytes GlyphBitsRecord(FONTOBJ* fo, uint32_t font, HGLYPH hg) {
  // The expected bitmap comes from the font itself, so the test depends on no particular
  // rasterizer output.
  PVOID pv = nullptr;
  HGLYPH one = hg;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &one, &pv), 1u);
  const GLYPHBITS* gb = static_cast<const GLYPHDATA*>(pv)->gdf.pgb;
  const auto w = static_cast<uint32_t>(gb->sizlBitmap.cx), h = static_cast<uint32_t>(gb->sizlBitmap.cy);
  // Each row is padded to whole bytes: 9 pixels by 2 rows take 2 x 2 = 4 bytes. The record size is
  // 40 + n as it stands, without rounding up to a multiple of four.
  const uint32_t n = (w + 7) / 8 * h;
  Bytes rec = Words({111, 40 + n, font, hg, static_cast<uint32_t>(gb->ptlOrigin.x),
                     static_cast<uint32_t>(gb->ptlOrigin.y), w, h, 40, n});
  rec.insert(rec.end(), gb->aj, gb->aj + n);
  return rec;
}

// The glyph form of the text record.
Bytes GlyphText(const std::vector<GLYPHPOS>& g, POINTL shift, const RECTL* opaque) {
  // The list must not be empty, since the reference point is taken from g[0]. The header is 19
  // words, 76 bytes, and each glyph adds 2 bytes of handle and 8 of position. Three glyphs give a
  // size of 106 with the positions at 82. The shift moves the reference point alone; the positions
  // per glyph stay as they are.
  const auto n = static_cast<uint32_t>(g.size());
  const RECTL r = opaque != nullptr ? *opaque : RECTL{};
  Bytes rec = Words({84, 76 + 10 * n, 0, 0, 0, 0, 0, 0, 0, static_cast<uint32_t>(g[0].ptl.x + shift.x),
                     static_cast<uint32_t>(g[0].ptl.y + shift.y), n, 76, opaque != nullptr ? 2u : 0u,
                     static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.right),
                     static_cast<uint32_t>(r.bottom), 76 + 2 * n});
  for (const GLYPHPOS& p : g) {
    rec.push_back(static_cast<uint8_t>(p.hg));
    rec.push_back(static_cast<uint8_t>(p.hg >> 8));
  }
  for (const GLYPHPOS& p : g) {
    const Bytes xy = Words({static_cast<uint32_t>(p.ptl.x), static_cast<uint32_t>(p.ptl.y)});
    rec.insert(rec.end(), xy.begin(), xy.end());
  }
  return rec;
}

// The three characters of "AVA" need two bitmap records, because the second A is the glyph already
// sent.
TEST_F(TemfTextTest, MetafileTextSendsEachGlyphBitmapOnce) {
  Open(kPdlMetafile);
  FONTOBJ* fo = Font("DejaVu Sans");
  ASSERT_NE(fo, nullptr);
  STROBJ* so = String(fo, u"AVA", POINTL{100, 300});
  const std::vector<GLYPHPOS> g = Glyphs(so);
  ASSERT_EQ(g.size(), 3u);
  ASSERT_TRUE(Draw(so, fo, Solid(0)));
  // Here the font record carries its type, its size of 332 and handle 1, and is zero everywhere
  // else. The glyph shapes come from the bitmap records.
  Bytes font = Words({82, 332, 1});
  font.resize(332, 0);
  // No opaque brush counts as colour 0, written because the page's is white.
  EXPECT_EQ(Take(), Cat({Rec(25, {0}), font, GlyphBitsRecord(fo, 1, g[0].hg), GlyphBitsRecord(fo, 1, g[1].hg),
                         Rec(37, {1}), GlyphText(g, POINTL{0, 0}, nullptr)}));
  EXPECT_EQ(PageFlags(), 0x10u);
  STROBJ* again = String(fo, u"VA", POINTL{100, 400});
  ASSERT_TRUE(Draw(again, fo, Solid(0)));
  // Font and background colour are already recorded as well, so what remains is the selection,
  // written again for each call, and the text.
  EXPECT_EQ(Take(), Cat({Rec(37, {1}), GlyphText(Glyphs(again), POINTL{0, 0}, nullptr)}))
      << "the glyphs were sent already";
}

TEST_F(TemfTextTest, SimulatedBoldIsSixteenShiftedRecords) {
  Open(kPdlMetafile);
  FONTOBJ* fo = Font("DejaVu Sans");
  // The flag is set on the font object before it is first drawn, so the recorder sees a font that
  // needs emboldening.
  fo->flFontType |= FO_SIM_BOLD;
  STROBJ* so = String(fo, u"I", POINTL{50, 60});
  const std::vector<GLYPHPOS> g = Glyphs(so);
  RECTL opaque{40, 20, 80, 70};
  pdev_->adwRecorded[4] = 0;  // background colour 0 already recorded
  ASSERT_TRUE(Draw(so, fo, Solid(0), &opaque));
  const Bytes all = Take();
  Bytes tail;
  // The text is repeated over a 4 x 4 grid of one-pixel steps, with x changing fastest: (0, 0),
  // (1, 0) and so on up to (3, 3). Each of the 16 records carries the opaque rectangle.
  for (LONG j = 0; j < 4; ++j) {
    for (LONG i = 0; i < 4; ++i) tail = Cat({tail, GlyphText(g, POINTL{i, j}, &opaque)});
  }
  ASSERT_GE(all.size(), tail.size());
  EXPECT_EQ(Bytes(all.end() - static_cast<long>(tail.size()), all.end()), tail);
  // The bitmap, font and selection records are written once; the shifting affects text records
  // only.
  EXPECT_EQ(Types(all), (std::vector<uint32_t>{82, 111, 37, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84,
                                                84, 84}));
}

TEST_F(TemfTextTest, MetafileTextColoursAndUnderline) {
  Open(kPdlMetafile);
  FONTOBJ* fo = Font("DejaVu Sans");
  STROBJ* so = String(fo, u"A", POINTL{10, 50});
  // The list of extra rectangles ends at an empty one, so the second entry is the terminator and
  // not another line to draw.
  RECTL extra[2] = {{10, 52, 40, 54}, {}};
  ASSERT_TRUE(Draw(so, fo, Solid(0x0000FF), nullptr, extra, Solid(0x808080)));
  const Bytes all = Take();
  const std::vector<RecordAt> recs = Records(all);
  ASSERT_GE(recs.size(), 3u);
  ASSERT_GE(all.size(), 24u);
  // The background colour comes before the text colour. Both differ from the page's start values,
  // white and black, so both are written.
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 24), Cat({Rec(25, {0x808080}), Rec(24, {0x0000FF})}));
  // The underline: a pattern copy with the foreground brush.
  const Bytes underline =
      Cat({Rec(18, {2}), Rec(39, {2, 0, 0x0000FF, 0}), Rec(37, {2}), Rec(108, {0, 0, 0, 0, 10, 52, 30, 2, 0xF0})});
  ASSERT_GE(all.size(), underline.size());
  EXPECT_EQ(Bytes(all.end() - static_cast<long>(underline.size()), all.end()), underline);
  // The text flag 0x10, the drawing flag 0x20 from the underline and the colour flags 0x03
  // together.
  EXPECT_EQ(PageFlags(), 0x33u);
}

TEST_F(TemfTextTest, UnlistedTrueTypeInPclXlIsOneFilledPathPerGlyph) {
  Open(kPdlPclXl);
  FONTOBJ* fo = Font("DejaVu Sans");
  STROBJ* so = String(fo, u"oo", POINTL{100, 300});
  ASSERT_TRUE(Draw(so, fo, Solid(0)));
  const Bytes all = Take();
  std::vector<uint32_t> types = Types(all);
  ASSERT_GE(types.size(), 3u);
  // No font record appears: the foreground brush is created and selected, and the fill mode
  // changes before the first glyph.
  EXPECT_EQ(std::vector<uint32_t>(types.begin(), types.begin() + 3), (std::vector<uint32_t>{39, 37, 19}));
  // The brush record is 24 bytes and the selection 12, so the fill mode record starts at 36 and
  // its value follows the 8-byte header.
  EXPECT_EQ(WordAt(all, 36 + 8), 2u) << "winding fill";
  size_t fills = 0, paths = 0;
  for (uint32_t t : types) {
    fills += t == 62 ? 1 : 0;
    paths += t == 59 ? 1 : 0;
  }
  EXPECT_EQ(fills, 2u);
  EXPECT_EQ(paths, 2u);
  EXPECT_EQ(types.back(), 62u);
  // Text drawn as filled outlines still counts as text: the flag is 0x10 and not 0x20.
  EXPECT_EQ(PageFlags(), 0x10u);
  // Each 'o' is two figures; the second glyph's figures lie one advance
  // further right: its points are moved by the glyph's position.
  const std::vector<RecordAt> recs = Records(all);
  std::vector<int32_t> moveX;
  for (const RecordAt& r : recs) {
    if (r.type == 27) moveX.push_back(static_cast<int32_t>(WordAt(all, r.offset + 8)));
  }
  const std::vector<GLYPHPOS> g = Glyphs(so);
  // Entries 0 and 1 are the two figures of the first 'o', and 2 and 3 those of the second, so the
  // matching figures are two apart.
  ASSERT_EQ(moveX.size(), 4u);
  EXPECT_EQ(moveX[2] - moveX[0], g[1].ptl.x - g[0].ptl.x);
  EXPECT_EQ(moveX[3] - moveX[1], g[1].ptl.x - g[0].ptl.x);
}

TEST_F(TemfTextTest, ListedTrueTypeInPclXlIsAFontRecordAndText) {
  Open(kPdlPclXl);
  // The list holds the name in lower case and the font in mixed case, so this also checks that the
  // match ignores case.
  ListFontName(u"dejavu sans");
  FONTOBJ* fo = Font("DejaVu Sans");
  STROBJ* so = String(fo, u"Hi", POINTL{100, 300});
  const std::vector<GLYPHPOS> g = Glyphs(so);
  ASSERT_TRUE(Draw(so, fo, Solid(0)));
  const Bytes all = Take();
  const std::vector<RecordAt> recs = Records(all);
  // In this form the background colour is written after the font is selected, whereas the metafile
  // form writes it first.
  ASSERT_EQ(Types(all), (std::vector<uint32_t>{82, 37, 25, 84}));
  const size_t f = recs[0].offset;
  EXPECT_EQ(recs[0].size, 332u);
  EXPECT_EQ(WordAt(all, f + 8), 1u);
  EXPECT_EQ(static_cast<int32_t>(WordAt(all, f + 12)), -40) << "height: the em of 40 pixels";
  EXPECT_EQ(WordAt(all, f + 16), 0u) << "width 0 for an unscaled font";
  EXPECT_EQ(WordAt(all, f + 20), 0u);
  EXPECT_EQ(WordAt(all, f + 28), 400u);
  const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  // Bytes 32 to 39 are the single-byte fields of the logical font that starts at 12. Character set
  // and pitch come from the font's metrics, and the face name follows at 40.
  EXPECT_EQ(Bytes(all.begin() + static_cast<long>(f) + 32, all.begin() + static_cast<long>(f) + 40),
            (Bytes{0, 0, 0, ifi->jWinCharSet, 3, 2, 1, ifi->jWinPitchAndFamily}));
  const std::u16string face(reinterpret_cast<const char16_t*>(all.data() + f + 40), 11);
  EXPECT_EQ(face, u"DejaVu Sans");
  EXPECT_EQ(WordAt(all, f + 316), ifi->ulPanoseCulture);
  EXPECT_EQ(all[f + 320], ifi->panose.bFamilyType);
  // The text form: the characters and the advances to the next glyph.
  const size_t t = recs[3].offset;
  // Two characters take 4 bytes and two advances 8. The advances therefore begin at 76 + 4 = 80,
  // the offset stored at byte 72. The string holds character codes, not the glyph handles of the
  // metafile form.
  EXPECT_EQ(recs[3].size, 76u + 12u);
  EXPECT_EQ(WordAt(all, t + 36), static_cast<uint32_t>(g[0].ptl.x));
  EXPECT_EQ(WordAt(all, t + 44), 2u);
  EXPECT_EQ(WordAt(all, t + 72), 80u);
  EXPECT_EQ(all[t + 76], 'H');
  EXPECT_EQ(all[t + 78], 'i');
  EXPECT_EQ(WordAt(all, t + 80), static_cast<uint32_t>(g[1].ptl.x - g[0].ptl.x));
  EXPECT_EQ(WordAt(all, t + 84), 0u);
  // The same font again is only selected.
  ASSERT_TRUE(Draw(String(fo, u"Hi", POINTL{100, 400}), fo, Solid(0)));
  EXPECT_EQ(Types(Take()), (std::vector<uint32_t>{37, 84}));
}

TEST_F(TemfTextTest, RasterJobsRecordOnlyTheRunTheClipLetsThrough) {
  Open(kPdlPcl5Raster);
  ListFontName(u"DejaVu Sans");
  FONTOBJ* fo = Font("DejaVu Sans");
  STROBJ* so = String(fo, u"ABC", POINTL{100, 300});
  const std::vector<GLYPHPOS> g = Glyphs(so);
  ASSERT_EQ(g.size(), 3u);
  // The clip holds B: from its origin to one pixel before C's.
  RECTL clipRect{g[1].ptl.x, 200, g[2].ptl.x - 1, 400};
  CLIPOBJ* clip = PlatClipCreate(&clipRect, 1);
  clips_.push_back(clip);
  POINTL origin{0, 0};
  ASSERT_TRUE(TemfTextOut(pdev_, &so_, so, fo, clip, nullptr, nullptr, Solid(0), nullptr, &origin, 0x0D0D));
  const Bytes all = Take();
  const std::vector<RecordAt> recs = Records(all);
  ASSERT_EQ(Types(all), (std::vector<uint32_t>{82, 37, 25, 84})) << "the recorder clips itself: no clip record";
  const size_t t = recs[3].offset;
  // One character of 2 bytes and one advance of 4. The advance starts at 78, directly after the
  // character, with no padding between them.
  EXPECT_EQ(recs[3].size, 76u + 6u);
  EXPECT_EQ(WordAt(all, t + 36), static_cast<uint32_t>(g[1].ptl.x)) << "the run starts at B";
  EXPECT_EQ(WordAt(all, t + 44), 1u);
  EXPECT_EQ(all[t + 76], 'B');
  EXPECT_EQ(WordAt(all, t + 78), 0u) << "the last glyph of the run advances 0";
}

TEST_F(TemfTextTest, DeviceFaceOutOfRangeFailsInRasterJobs) {
  Open(kPdlPcl5Raster);
  IFIMETRICS ifi{};
  ifi.cjThis = sizeof ifi;
  ifi.fwdUnitsPerEm = 1000;
  ifi.usWinWeight = 400;
  // With 1000 units per em this matrix gives an em of 50 pixels.
  const XFORML xform{0.05f, 0, 0, 0.05f, 0, 0};
  FONTOBJ* fo = PlatFontCreateDevice(9999, &xform, &ifi, 600);
  ASSERT_NE(fo, nullptr);
  fonts_.push_back(fo);
  // Glyph code and position are passed explicitly here, unlike in String().
  const HGLYPH codes[1] = {'A'};
  const POINTL pos[1] = {{10, 10}};
  STROBJ* so = PlatStrCreate(fo, u"A", 1, codes, pos, POINTL{10, 10});
  strings_.push_back(so);
  // The error is cleared first, so the value read afterwards must have been set by the drawing
  // call.
  EngSetLastError(0);
  EXPECT_FALSE(Draw(so, fo, Solid(0)));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

}  // namespace
