// The platform's TrueType faces against FreeType itself: the Windows family
// names found as their metric-compatible Debian faces, the metrics read from
// the font's own tables, glyph images and advances as FreeType renders them,
// outlines with their quadratic pieces as cubic Beziers, and font bytes that
// are no font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <fstream>
#include <string>
#include <vector>

#include "engine_test.h"
#include "fonts.h"

namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A face opened by FreeType directly, at an em of `em` pixels.
struct RefFace {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // At 72 dpi a point is one pixel, so the size in 26.6 units is em * 64: an em of 12 gives 768.
  // The zero width means the same as the height. `face` stays null when the file cannot be opened,
  // which the tests check where they need to.
  RefFace(const std::string& path, double em) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, path.c_str(), 0, &face);
    if (face != nullptr) FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72);
  }
  // The face goes first, because FT_Done_FreeType destroys the faces still belonging to the
  // library.
  ~RefFace() {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
};

class FontFaceTest : public PlatTest {};

TEST_F(FontFaceTest, WindowsNamesFindTheirMetricCompatibleFaces) {
  struct Row {
    const char* name;
    const char* family;
    bool bold, italic;
    const char* file;
  };
  // The rows cover aliases such as Helvetica and Times, a name in lower case, and fonts asked for
  // by their own family name. Only the file name is compared, so the font directory may differ
  // between systems.
  const Row rows[] = {
      {"Arial", "Arial", false, false, "LiberationSans-Regular.ttf"},
      {"Arial bold", "arial", true, false, "LiberationSans-Bold.ttf"},
      {"Times New Roman bold italic", "Times New Roman", true, true, "LiberationSerif-BoldItalic.ttf"},
      {"Times italic", "Times", false, true, "LiberationSerif-Italic.ttf"},
      {"Courier New", "Courier New", false, false, "LiberationMono-Regular.ttf"},
      {"Helvetica", "Helvetica", false, false, "LiberationSans-Regular.ttf"},
      {"own name", "Liberation Serif", false, false, "LiberationSerif-Regular.ttf"},
      {"DejaVu Sans bold", "DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf"},
  };
  for (const Row& row : rows) {
    const PlatFace* face = PlatFaceFind(row.family, row.bold, row.italic);
    ASSERT_NE(face, nullptr) << row.name;
    EXPECT_EQ(Base(PlatFaceInfoOf(face).path), row.file) << row.name;
  }
  // The plain lookup reports an unknown family as null, while the OrDefault variant answers with
  // DejaVu Sans.
  EXPECT_EQ(PlatFaceFind("No Such Family", false, false), nullptr);
  const PlatFace* fallback = PlatFaceFindOrDefault("No Such Family", false, false);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(Base(PlatFaceInfoOf(fallback).path), "DejaVuSans.ttf");
}

TEST_F(FontFaceTest, MetricsComeFromTheFontsOwnTables) {
  for (const char* family : {"Liberation Sans", "DejaVu Serif"}) {
    const PlatFace* face = PlatFaceFind(family, true, false);
    ASSERT_NE(face, nullptr) << family;
    const PlatFaceInfo& info = PlatFaceInfoOf(face);
    // The reference opens the very file the platform chose. The em of 12 has no effect on the
    // results, as the values compared below are in font units.
    RefFace ref(info.path, 12);
    ASSERT_NE(ref.face, nullptr) << family;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_HHEA));
    ASSERT_NE(os2, nullptr);
    ASSERT_NE(hhea, nullptr);
    EXPECT_EQ(info.family, family);
    EXPECT_EQ(info.unitsPerEm, ref.face->units_per_EM) << family;
    EXPECT_EQ(info.weight, 700) << family;
    EXPECT_TRUE(info.bold) << family;
    EXPECT_FALSE(info.italic) << family;
    // Two tables describe the vertical extent with different signs: usWinDescent counts downwards
    // as positive, while the hhea descender is normally negative. Both are expected unchanged,
    // without a sign flip.
    EXPECT_EQ(info.winAscent, os2->usWinAscent) << family;
    EXPECT_EQ(info.winDescent, os2->usWinDescent) << family;
    EXPECT_EQ(info.ascender, hhea->Ascender) << family;
    EXPECT_EQ(info.descender, hhea->Descender) << family;
    EXPECT_EQ(info.avgCharWidth, os2->xAvgCharWidth) << family;
    EXPECT_EQ(0, memcmp(info.panose, os2->panose, 10)) << family;
    EXPECT_EQ(info.glyphCount, static_cast<ULONG>(ref.face->num_glyphs)) << family;
  }
  EXPECT_TRUE(PlatFaceInfoOf(PlatFaceFind("Courier New", false, false)).fixedPitch);
  EXPECT_FALSE(PlatFaceInfoOf(PlatFaceFind("Arial", false, false)).fixedPitch);
}

TEST_F(FontFaceTest, GlyphImagesAndAdvancesAreFreeTypesOwn) {
  struct Row {
    const char* family;
    double em;
    char32_t c;
  };
  const Row rows[] = {{"Liberation Serif", 40, U'A'}, {"Liberation Serif", 40, U'g'}, {"Liberation Serif", 17, U'@'},
                      {"DejaVu Sans", 33, U'W'},      {"DejaVu Sans", 33, U'j'},      {"DejaVu Sans", 12, U'%'}};
  for (const Row& row : rows) {
    std::string name = std::string(row.family) + " " + std::to_string(row.em) + " U+" + std::to_string(row.c);
    const PlatFace* face = PlatFaceFind(row.family, false, false);
    ASSERT_NE(face, nullptr) << name;
    ULONG glyph = PlatFaceGlyphIndex(face, row.c);
    // Index 0 is the font's missing-glyph shape, so comparing it would say nothing about the
    // character asked for.
    ASSERT_NE(glyph, 0u) << name;
    PlatGlyph g;
    // The last matrix entry is negative because font outlines have y pointing up and the device
    // has it pointing down.
    ASSERT_TRUE(PlatFaceRenderGlyph(face, glyph, PlatGlyphXform{row.em, 0, 0, -row.em}, true, &g)) << name;

    RefFace ref(PlatFaceInfoOf(face).path, row.em);
    // The reference needs the same hinting target and no embedded bitmaps, or its pixels could
    // differ from a correct monochrome rendering of the outline.
    ASSERT_EQ(FT_Load_Glyph(ref.face, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP), 0) << name;
    ASSERT_EQ(FT_Render_Glyph(ref.face->glyph, FT_RENDER_MODE_MONO), 0) << name;
    const FT_Bitmap& bm = ref.face->glyph->bitmap;
    // FreeType's advance is in 1/64 pixel and the platform's in 1/16, hence the division by 4: 29
    // pixels are 1856 there and 464 here.
    EXPECT_EQ(g.advanceX, ref.face->glyph->advance.x / 4) << name;
    EXPECT_EQ(g.advanceY, 0) << name;
    EXPECT_EQ(g.left, ref.face->glyph->bitmap_left) << name;
    // bitmap_top counts upwards from the baseline and g.top downwards, so a top row 30 pixels
    // above the baseline is 30 there and -30 here.
    EXPECT_EQ(g.top, -ref.face->glyph->bitmap_top) << name;
    ASSERT_EQ(g.cx, static_cast<LONG>(bm.width)) << name;
    ASSERT_EQ(g.cy, static_cast<LONG>(bm.rows)) << name;
    // An empty image would let the pixel loop pass without comparing anything.
    ASSERT_GT(g.cx * g.cy, 0) << name;
    // The platform's rows are packed to whole bytes, 2 for a width of 13, while FreeType's rows
    // are stepped by their own pitch. The two strides must not be mixed.
    const size_t rowBytes = (bm.width + 7) / 8;
    for (unsigned y = 0; y < bm.rows; ++y) {
      for (unsigned x = 0; x < bm.width; ++x) {
        bool want = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
        bool got = (g.bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(got, want) << name << " pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(FontFaceTest, TurnedGlyphAdvancesAlongItsBaseline) {
  const PlatFace* face = PlatFaceFind("Liberation Sans", false, false);
  ASSERT_NE(face, nullptr);
  ULONG glyph = PlatFaceGlyphIndex(face, U'H');
  PlatGlyph upright, turned;
  ASSERT_TRUE(PlatFaceRenderGlyph(face, glyph, PlatGlyphXform{30, 0, 0, -30}, true, &upright));
  // Turned 90 degrees counter-clockwise: the baseline runs up the page.
  ASSERT_TRUE(PlatFaceRenderGlyph(face, glyph, PlatGlyphXform{0, -30, -30, 0}, true, &turned));
  EXPECT_EQ(turned.advanceX, 0);
  // Up the page is negative y, so the upright advance returns negated. The tolerance of 16 is one
  // pixel in sixteenths.
  EXPECT_NEAR(turned.advanceY, -upright.advanceX, 16);
  // A quarter turn swaps width and height. Two pixels are allowed because the two directions are
  // rasterized separately.
  EXPECT_NEAR(turned.cx, upright.cy, 2);
  EXPECT_NEAR(turned.cy, upright.cx, 2);
  PlatGlyph none;
  // A zero matrix collapses the glyph to a point and must be refused, not answered with an empty
  // image.
  EXPECT_FALSE(PlatFaceRenderGlyph(face, glyph, PlatGlyphXform{0, 0, 0, 0}, true, &none));
}

struct OutlineCount {
  int moves = 0, lines = 0, conics = 0, cubics = 0;
};

TEST_F(FontFaceTest, OutlinesAreClosedFiguresOfCubicsWithinFreeTypesBox) {
  const PlatFace* face = PlatFaceFind("DejaVu Sans", false, false);
  ASSERT_NE(face, nullptr);
  ULONG glyph = PlatFaceGlyphIndex(face, U'O');
  PATHOBJ* ppo = EngCreatePath();
  ASSERT_TRUE(PlatFaceGlyphOutline(face, glyph, PlatGlyphXform{64, 0, 0, -64}, ppo));
  int figures = 0, closed = 0, beziers = 0;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    // The last batch arrives together with FALSE, so its flags are counted before the loop ends. A
    // figure may come in several batches, with the begin flag on its first and the close flag on
    // its last, so counting flags counts figures.
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.flags & PD_BEGINSUBPATH) ++figures;
    if (pd.flags & PD_CLOSEFIGURE) ++closed;
    if (pd.flags & PD_BEZIERS) beziers += static_cast<int>(pd.count);
  } while (more);
  EXPECT_EQ(figures, 2);  // the outer and the inner ring
  EXPECT_EQ(closed, 2);
  EXPECT_GT(beziers, 0);
  RECTFX box;
  PATHOBJ_vGetBounds(ppo, &box);
  EngDeletePath(ppo);

  RefFace ref(PlatFaceInfoOf(face).path, 64);
  // Hinting is off so that the box is that of the plainly scaled outline.
  ASSERT_EQ(FT_Load_Glyph(ref.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING), 0);
  FT_BBox cbox;
  FT_Outline_Get_CBox(&ref.face->glyph->outline, &cbox);
  // The cubics' control points stay inside the quadratics' hull: the box is the same.
  EXPECT_NEAR(box.xLeft, cbox.xMin / 4, 1);
  EXPECT_NEAR(box.xRight, cbox.xMax / 4, 1);
  // Turning y downwards swaps the extremes: the highest point, yMax, becomes the smallest y. The
  // division by 4 goes from 1/64 to 1/16 pixel, and the tolerance of 1 covers the rounding.
  EXPECT_NEAR(box.yTop, -cbox.yMax / 4, 1);
  EXPECT_NEAR(box.yBottom, -cbox.yMin / 4, 1);
}

TEST_F(FontFaceTest, BytesThatAreNoFontOpenNoFace) {
  const PlatFace* real = PlatFaceFind("Liberation Sans", false, false);
  ASSERT_NE(real, nullptr);
  std::span<const BYTE> file = PlatFaceFile(real);
  std::ifstream in(PlatFaceInfoOf(real).path, std::ios::binary);
  std::vector<BYTE> disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The sizes must agree first, as std::equal below takes its length from `file` alone and would
  // read past a shorter `disk`.
  ASSERT_EQ(file.size(), disk.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), disk.begin()));

  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
    ULONG index;
  };
  // Twelve bytes hold just the header of a TrueType file. It announces a number of tables, but
  // none of their records follow.
  const std::vector<BYTE> head(file.begin(), file.begin() + 12);
  const Row rows[] = {
      {"empty", {}, 0},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0},
      {"table directory only", head, 0},
      {"second face of a single font", std::vector<BYTE>(file.begin(), file.end()), 1},
  };
  // The last row passes a complete, valid font, so only its index of 1 can be the reason for the
  // refusal.
  for (const Row& row : rows) EXPECT_EQ(PlatFaceOpenMemory(row.bytes, row.index), nullptr) << row.name;
  // The same bytes with index 0 do open, which shows that the refusals above come from the input.
  // A face opened from memory is closed by the test, unlike those from PlatFaceFind.
  PlatFace* copy = PlatFaceOpenMemory(file, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PlatFaceInfoOf(copy).family, "Liberation Sans");
  EXPECT_EQ(PlatFaceGlyphIndex(copy, U'A'), PlatFaceGlyphIndex(real, U'A'));
  PlatFaceClose(copy);
}

TEST_F(FontFaceTest, EachFaceOfACollectionOpensOverTheWholeFile) {
  // Two faces cut from DejaVu Sans and Liberation Mono Bold, in one collection.
  std::ifstream in(TestSourceDir() + "/tests/data/fonts/two-faces.ttc", std::ios::binary);
  std::vector<BYTE> ttc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(ttc.size(), 12u);
  // The tag tells a collection from a single font, so a wrong data file fails here and not in the
  // face checks.
  ASSERT_EQ(std::string(ttc.begin(), ttc.begin() + 4), "ttcf");
  struct Row {
    ULONG index;
    const char* family;
    bool bold;
  };
  const Row rows[] = {{0, "DejaVu Sans", false}, {1, "Liberation Mono", true}};
  for (const Row& row : rows) {
    PlatFace* face = PlatFaceOpenMemory(ttc, row.index);
    ASSERT_NE(face, nullptr) << row.index;
    const PlatFaceInfo& info = PlatFaceInfoOf(face);
    EXPECT_EQ(info.family, row.family) << row.index;
    EXPECT_EQ(info.bold, row.bold) << row.index;
    EXPECT_EQ(info.faceCount, 2u) << row.index;
    EXPECT_EQ(info.index, row.index) << row.index;
    std::span<const BYTE> file = PlatFaceFile(face);
    // Each face reports the whole collection as its file, not just its own part, because table
    // offsets in a collection count from the start of the file.
    EXPECT_EQ(file.size(), ttc.size()) << row.index;
    PlatFaceClose(face);
  }
  // With two faces the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(PlatFaceOpenMemory(ttc, 2), nullptr);
}

}  // namespace
