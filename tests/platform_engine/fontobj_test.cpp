// FONTOBJ of real TrueType fonts: the realisation's numbers, the IFIMETRICS
// filled from the font's own tables, the notional-to-device transform,
// glyph metrics, bits and outlines against the platform's faces, the whole
// font file, and device fonts the driver describes.
#include <cstring>
#include <string>

#include "engine_test.h"
#include "fonts.h"

namespace {

// Realises fonts with PlatFontCreate and compares what the FONTOBJ calls report with the same face
// found through PlatFaceFind and read by the PlatFace functions, so the face layer supplies the
// expected values. Each test makes its own font objects and deletes them once the returned
// structures have been read. Those structures mix units: IFIMETRICS in the font's design units,
// glyph data in sixteenths of a pixel, and bitmap origins in whole pixels with y growing
// downwards. The last test covers device fonts, whose metrics and transform come from the caller
// and which have no glyph images or font file here.
std::u16string WideAt(const IFIMETRICS* ifi, PTRDIFF off) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + off));
}

class FontObjTest : public PlatTest {};

// The first two fonts differ only in size and the third is bold. Size must therefore change iUniq
// but not iTTUniq, while another face must change iTTUniq.
TEST_F(FontObjTest, EachRealisationHasItsOwnNumberEachFileItsOwn) {
  FONTOBJ* a = PlatFontCreate("Arial", 50, FALSE, FALSE, 0, 300);
  FONTOBJ* b = PlatFontCreate("Arial", 25, FALSE, FALSE, 0, 300);
  FONTOBJ* c = PlatFontCreate("Arial", 50, TRUE, FALSE, 0, 300);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a->iUniq, b->iUniq);
  EXPECT_EQ(a->iTTUniq, b->iTTUniq);
  EXPECT_NE(a->iTTUniq, c->iTTUniq);
  EXPECT_EQ(a->flFontType, static_cast<FLONG>(FO_TYPE_TRUETYPE));
  EXPECT_EQ(a->iFace, 1u);
  EXPECT_EQ(a->sizLogResPpi.cx, 300);
  // The style size is in points, pixels * 72 / dpi: 50 * 72 / 300 = 12.
  EXPECT_EQ(a->ulStyleSize, 12u);  // 50 pixels at 300 dpi
  EXPECT_GT(a->cxMax, 0u);
  PlatFontDelete(a);
  PlatFontDelete(b);
  PlatFontDelete(c);
  // A size of zero is refused with a null result and a last error, so there is nothing to delete.
  EXPECT_EQ(PlatFontCreate("Arial", 0, FALSE, FALSE, 0, 300), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The requested family may be served by a face of another name: asking for Arial must report
// Liberation Sans, the name of the face really used, not the one asked for.
TEST_F(FontObjTest, IfiMetricsComeFromTheFontsTables) {
  struct Row {
    const char* family;
    BOOL bold, italic;
    const char16_t* familyName;
    USHORT weight;
    BYTE pitch;
    USHORT selection;
  };
  const Row rows[] = {
      {"Arial", FALSE, FALSE, u"Liberation Sans", 400, 2, FM_SEL_REGULAR},
      {"Times New Roman", TRUE, FALSE, u"Liberation Serif", 700, 2, FM_SEL_BOLD},
      {"Courier New", FALSE, TRUE, u"Liberation Mono", 400, 1, FM_SEL_ITALIC},
      {"DejaVu Sans", TRUE, TRUE, u"DejaVu Sans", 700, 2, FM_SEL_BOLD | FM_SEL_ITALIC},
  };
  for (const Row& row : rows) {
    FONTOBJ* fo = PlatFontCreate(row.family, 40, row.bold, row.italic, 0, 600);
    ASSERT_NE(fo, nullptr) << row.family;
    IFIMETRICS* ifi = FONTOBJ_pifi(fo);
    ASSERT_NE(ifi, nullptr) << row.family;
    const PlatFaceInfo& info = PlatFaceInfoOf(PlatFaceFind(row.family, row.bold, row.italic));
    EXPECT_EQ(WideAt(ifi, ifi->dpwszFamilyName), row.familyName) << row.family;
    EXPECT_EQ(WideAt(ifi, ifi->dpwszFaceName), row.familyName) << row.family;
    // This is a lower bound only: the structure plus one UTF-16 copy of the name at two bytes a
    // character. Liberation Sans has 15 characters and so adds 30 bytes.
    EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS) + 2 * std::u16string(row.familyName).size()) << row.family;
    EXPECT_EQ(ifi->usWinWeight, row.weight) << row.family;
    // The low two bits hold the pitch, 1 for fixed and 2 for variable; the mask drops the family
    // bits above them.
    EXPECT_EQ(ifi->jWinPitchAndFamily & 3, row.pitch) << row.family;
    EXPECT_EQ(ifi->fsSelection, row.selection) << row.family;
    EXPECT_EQ(ifi->jWinCharSet, 0) << row.family;  // the faces cover Latin 1
    EXPECT_EQ(ifi->fwdUnitsPerEm, static_cast<FWORD>(info.unitsPerEm)) << row.family;
    EXPECT_EQ(ifi->fwdWinAscender, static_cast<FWORD>(info.winAscent)) << row.family;
    EXPECT_EQ(ifi->fwdWinDescender, static_cast<FWORD>(info.winDescent)) << row.family;
    EXPECT_EQ(ifi->fwdMacDescender, info.descender) << row.family;
    EXPECT_EQ(0, memcmp(&ifi->panose, info.panose, 10)) << row.family;
    EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE) << row.family;
    // The flag and the pitch bits state the same fact twice and must agree; of these rows only
    // Courier New is fixed.
    EXPECT_EQ((ifi->flInfo & FM_INFO_CONSTANT_WIDTH) != 0, row.pitch == 1) << row.family;
    PlatFontDelete(fo);
  }
}

TEST_F(FontObjTest, TransformTakesNotionalUnitsToDevicePixels) {
  // Kept as a double so that 64 / upem below is not an integer division, which would give 0.
  const double upem = PlatFaceInfoOf(PlatFaceFind("Arial", false, false)).unitsPerEm;
  FONTOBJ* upright = PlatFontCreate("Arial", 64, FALSE, FALSE, 0, 300);
  FONTOBJ* turned = PlatFontCreate("Arial", 64, FALSE, FALSE, 90, 300);
  XFORML m;
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(upright), &m), static_cast<ULONG>(GX_SCALE));
  EXPECT_NEAR(m.eM11, 64 / upem, 1e-6);
  EXPECT_NEAR(m.eM22, 64 / upem, 1e-6);
  // The baseline of a font turned 90 degrees runs up the page.
  POINTL in{2048, 0}, out;
  ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(turned), XF_LTOL, 1, &in, &out));
  EXPECT_EQ(out.x, 0);
  // The turned baseline gives a negative y because device y grows downwards. With 2048 units to
  // the em, 2048 units along the baseline are 64 pixels, so y is -64.
  EXPECT_EQ(out.y, -64 * 2048 / static_cast<LONG>(upem));
  PlatFontDelete(upright);
  PlatFontDelete(turned);
}

TEST_F(FontObjTest, GlyphsServeMetricsBitsAndOutlines) {
  FONTOBJ* fo = PlatFontCreate("Times New Roman", 48, FALSE, FALSE, 0, 300);
  const PlatFace* face = PlatFaceFind("Times New Roman", false, false);
  HGLYPH hg = PlatFaceGlyphIndex(face, U'b');
  PlatGlyph want;
  // The last matrix entry is negative because outlines have y upwards and the bitmap has it
  // downwards.
  ASSERT_TRUE(PlatFaceRenderGlyph(face, hg, PlatGlyphXform{48, 0, 0, -48}, true, &want));

  GLYPHDATA* gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  ASSERT_NE(gd, nullptr);
  EXPECT_EQ(gd->hg, hg);
  EXPECT_EQ(gd->fxD, want.advanceX);
  // The high part of the advance vector is in the same sixteenths of a pixel as fxD, so both equal
  // advanceX.
  EXPECT_EQ(gd->ptqD.x.u.HighPart, want.advanceX);
  EXPECT_EQ(gd->ptqD.y.u.HighPart, 0);
  // Ink extents count upwards from the baseline, while want.top counts downwards, hence the sign
  // change. A top of -33 and a height of 34 give an ink top of 528 and an ink bottom of -16, one
  // pixel below the baseline.
  EXPECT_EQ(gd->fxInkTop, -want.top * 16);
  EXPECT_EQ(gd->fxInkBottom, -(want.top + want.cy) * 16);
  EXPECT_EQ(gd->fxA, want.left * 16);
  EXPECT_EQ(gd->fxAB, (want.left + want.cx) * 16);
  const GLYPHBITS* gb = gd->gdf.pgb;
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(gb->ptlOrigin.x, want.left);
  // Unlike fxInkTop, the bitmap origin keeps the downward sign, so it can be added directly to a
  // pen position.
  EXPECT_EQ(gb->ptlOrigin.y, want.top);
  EXPECT_EQ(gb->sizlBitmap.cx, want.cx);
  EXPECT_EQ(gb->sizlBitmap.cy, want.cy);
  EXPECT_EQ(0, memcmp(gb->aj, want.bits.data(), want.bits.size()));

  // The same glyph is asked for again as a path; gd now points to data whose gdf holds ppo instead
  // of pgb.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  PATHOBJ* ppo = gd->gdf.ppo;
  ASSERT_NE(ppo, nullptr);
  RECTFX box;
  PATHOBJ_vGetBounds(ppo, &box);
  // The unhinted outline lies within a pixel of the hinted image.
  EXPECT_NEAR(box.xLeft / 16.0, want.left, 1.5);
  // Path bounds are in sixteenths too, but with y downwards, so they compare with want.top without
  // a sign change.
  EXPECT_NEAR(box.yTop / 16.0, want.top, 1.5);
  EXPECT_NEAR(box.yBottom / 16.0, want.top + want.cy, 1.5);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(fo, FO_HGLYPHS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 0u);
  PlatFontDelete(fo);
}

TEST_F(FontObjTest, TrueTypeFileIsTheWholeFile) {
  FONTOBJ* fo = PlatFontCreate("Courier New", 20, TRUE, FALSE, 0, 300);
  ULONG size = 0;
  PVOID file = FONTOBJ_pvTrueTypeFontFile(fo, &size);
  std::span<const BYTE> want = PlatFaceFile(PlatFaceFind("Courier New", true, false));
  ASSERT_NE(file, nullptr);
  // The sizes must match before memcmp reads that many bytes from both buffers.
  ASSERT_EQ(size, want.size());
  EXPECT_EQ(0, memcmp(file, want.data(), size));
  // The version tag of a TrueType font file.
  const BYTE* b = static_cast<const BYTE*>(file);
  // Font files store numbers high byte first, so the bytes are joined by hand instead of read as
  // an integer in the host's order.
  EXPECT_EQ(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3], 0x00010000);
  PlatFontDelete(fo);
}

TEST_F(FontObjTest, GlyphSetMapsUnicodeToGlyphIndices) {
  FONTOBJ* fo = PlatFontCreate("DejaVu Sans Mono", 20, FALSE, FALSE, 0, 300);
  FD_GLYPHSET* gs = FONTOBJ_pfdg(fo);
  ASSERT_NE(gs, nullptr);
  const PlatFace* face = PlatFaceFind("DejaVu Sans Mono", false, false);
  bool foundA = false;
  for (ULONG r = 0; r < gs->cRuns; ++r) {
    const WCRUN& run = gs->awcrun[r];
    // A run covers wcLow up to but not including wcLow + cGlyphs, and phg is indexed from wcLow:
    // in a run starting at 0x20, 'A' (0x41) is entry 0x21.
    if (run.wcLow <= u'A' && u'A' < run.wcLow + run.cGlyphs) {
      EXPECT_EQ(run.phg[u'A' - run.wcLow], PlatFaceGlyphIndex(face, U'A'));
      foundA = true;
    }
  }
  // Without this the test would pass if no run held 'A', since the comparison above would not be
  // reached.
  EXPECT_TRUE(foundA);
  EXPECT_GT(gs->cGlyphsSupported, 200u);
  PlatFontDelete(fo);
}

TEST_F(FontObjTest, DeviceFontsAreTheDriversOwn) {
  IFIMETRICS ifi{};
  ifi.cjThis = sizeof ifi;
  ifi.fwdMaxCharInc = 600;
  XFORML m{0.05f, 0, 0, 0.05f, 0, 0};
  FONTOBJ* fo = PlatFontCreateDevice(3, &m, &ifi, 600);
  ASSERT_NE(fo, nullptr);
  EXPECT_EQ(fo->iFace, 3u);
  EXPECT_EQ(fo->flFontType, static_cast<FLONG>(FO_TYPE_DEVICE));
  // The widest advance, scaled by the transform: 600 * 0.05 = 30 pixels.
  EXPECT_EQ(fo->cxMax, 30u);
  // The caller's own pointer comes back, not a copy, so ifi has to outlive the font object.
  EXPECT_EQ(FONTOBJ_pifi(fo), &ifi);
  HGLYPH hg = 65;
  PVOID gd = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &gd), 0u);
  // Starts at 1 so that the check for 0 proves the failing call writes the size.
  ULONG size = 1;
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo, &size), nullptr);
  EXPECT_EQ(size, 0u);
  XFORML got;
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &got);
  EXPECT_FLOAT_EQ(got.eM11, 0.05f);
  PlatFontDelete(fo);
  EXPECT_EQ(FONTOBJ_pifi(fo), nullptr);
}

}  // namespace
