// Text in page descriptions: the `font` and `text` lines read (quoted faces
// and strings with their escapes, sizes, styles and angles) and refused with
// their reasons, and text played onto bitmaps: the TrueType face GDI would
// find, sized for the device's resolution, the same in bands as on the
// whole page.
#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "win/plat.h"
#include "tests/tvrprint_pages/pages_testutil.h"

namespace {

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else out += "U+" + std::to_string(c);
  }
  return out;
}

// A text call as "face/points/bold/italic/angle x,y 'text'".
std::string DescribeText(const TvrCall& c) {
  const TvrFontSpec& f = c.text->font;
  return f.face + "/" + std::to_string(f.points) + (f.bold ? "/bold" : "") + (f.italic ? "/italic" : "") + "/" +
         std::to_string(f.angle) + " " + std::to_string(c.pts[0].x) + "," + std::to_string(c.pts[0].y) + " '" +
         Utf8(c.text->str) + "'";
}

TEST(PageText, ReadsFontAndTextLines) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"default font", "text 10 20 \"Hi\"\n", {"Arial/12/0 10,20 'Hi'"}},
      {"quoted face", "font \"Times New Roman\" 14\ntext 1 2 \"a b\"\n", {"Times New Roman/14/0 1,2 'a b'"}},
      {"styles and angle", "font Courier 9 italic 90 bold\ntext 0 0 \"x\"\n", {"Courier/9/bold/italic/90 0,0 'x'"}},
      {"escapes and hash", "text 5 5 \"say \\\"#1\\\" \\\\ ok\" # comment\n", {"Arial/12/0 5,5 'say \"#1\" \\ ok'"}},
      {"utf-8", "text 0 0 \"\xc3\xa9\xe2\x82\xac\"\n", {"Arial/12/0 0,0 'U+233U+8364'"}},
      {"empty string", "text 0 0 \"\"\n", {"Arial/12/0 0,0 ''"}},
      {"font lasts", "font Arial 20\ntext 0 0 \"a\"\ntext 0 30 \"b\"\n", {"Arial/20/0 0,0 'a'", "Arial/20/0 0,30 'b'"}},
      {"negative angle", "font Arial 8 -45\ntext 0 0 \"a\"\n", {"Arial/8/-45 0,0 'a'"}},
  };
  for (const Row& row : rows) {
    TvrPageList pages;
    std::string error;
    ASSERT_TRUE(ParsePageText(row.text, "t.txt", "", pages, error)) << row.name << ": " << error;
    ASSERT_EQ(pages.size(), 1u) << row.name;
    std::vector<std::string> got;
    for (const TvrCall& c : pages[0]->calls) {
      ASSERT_EQ(c.op, TvrOp::kText) << row.name;
      got.push_back(DescribeText(c));
    }
    EXPECT_EQ(got, row.calls) << row.name;
  }
}

TEST(PageText, RefusesBadFontAndTextLines) {
  struct Row {
    const char* name;
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"no size", "font Arial\n", "t.txt:1: 'font' takes a face, a size and up to bold, italic and an angle, got 1 argument"},
      {"size zero", "font Arial 0\n", "t.txt:1: font size 0 out of range (1..1000)"},
      {"unknown option", "font Arial 10 heavy\n",
       "t.txt:1: unknown font option 'heavy' (bold, italic or an angle, each once)"},
      {"bold twice", "font Arial 10 bold bold\n",
       "t.txt:1: unknown font option 'bold' (bold, italic or an angle, each once)"},
      {"angle out of range", "font Arial 10 400\n", "t.txt:1: angle 400 out of range (-360..360)"},
      {"open quote", "font \"Arial 10\n", "t.txt:1: quote not closed"},
      {"text not quoted", "text 1 2 hello\n", "t.txt:1: the text 'hello' must be in double quotes"},
      {"text words", "text 1 2\n", "t.txt:1: 'text' takes 3 arguments, got 2"},
      {"bad escape", "text 1 2 \"a\\nb\"\n", "t.txt:1: bad escape in 'text 1 2 \"a\\\\n' (only \\\" and \\\\)"},
      {"glued quote", "text 1 2 \"a\"b\n", "t.txt:1: blank wanted after the closing quote"},
      {"not utf-8", "text 1 2 \"\xff\"\n", "t.txt:1: the text '\\xff' is not UTF-8"},
      {"coordinate", "text 99999999 2 \"a\"\n", "t.txt:1: coordinate 99999999 out of range (-65536..65536)"},
  };
  for (const Row& row : rows) {
    TvrPageList pages;
    std::string error;
    EXPECT_FALSE(ParsePageText(row.text, "t.txt", "", pages, error)) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
  }
}

// Ink pixels (black, value 0) of a 1 bpp bitmap.
int Ink(const TestBitmap& b, RECTL r) {
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) n += b.Pixel(x, y) == 0;
  return n;
}

class PageTextPlay : public ::testing::Test {
 protected:
  void SetUp() override { PlatResetState(); }
  void TearDown() override {
    TvrSetTextResolution(300);
    PlatResetState();
  }
};

TEST_F(PageTextPlay, TextIsTheEnginesTrueTypeGlyphsSameInBands) {
  constexpr LONG cx = 240, cy = 90;
  const TvrPageList pages = ParseOk("font \"Times New Roman\" 24 bold\ntext 10 60 \"Torvane\"\n");
  TvrSetTextResolution(200);
  TestBitmap whole(cx, cy, BMF_1BPP);
  std::string error;
  ASSERT_TRUE(PlayPage(*pages[0], whole.so, POINTL{0, 0}, SIZEL{cx, cy}, SIZEL{cx, cy}, error)) << error;

  // What the engine draws for the face GDI finds: Liberation Serif Bold, an
  // em of 24 points at 200 dpi.
  TestBitmap want(cx, cy, BMF_1BPP);
  FONTOBJ* fo = PlatFontCreate("Times New Roman", 24 * 200 / 72.0f, TRUE, FALSE, 0, 200);
  STROBJ* so = PlatStrCreate(fo, u"Torvane", 7, nullptr, nullptr, POINTL{10, 60});
  BRUSHOBJ* black = PlatBrushCreateSolid(want.so, 0, 0);
  ASSERT_TRUE(EngTextOut(want.so, so, fo, nullptr, nullptr, nullptr, black, nullptr, nullptr, 0x0D0D));
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x) ASSERT_EQ(whole.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
  EXPECT_GT(Ink(whole, RECTL{0, 0, cx, cy}), 300);
  PlatBrushDelete(black);
  PlatStrDelete(so);
  PlatFontDelete(fo);

  // Bands of 17 rows see the same pixels.
  for (LONG top = 0; top < cy; top += 17) {
    TestBitmap band(cx, 17, BMF_1BPP);
    ASSERT_TRUE(PlayPage(*pages[0], band.so, POINTL{0, top}, SIZEL{cx, 17}, SIZEL{cx, cy}, error)) << error;
    for (LONG y = 0; y < 17 && top + y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) ASSERT_EQ(band.Pixel(x, y), whole.Pixel(x, top + y)) << x << "," << top + y;
  }
}

TEST_F(PageTextPlay, SizeFollowsTheResolutionAndAngleTurnsTheBaseline) {
  const TvrPageList pages = ParseOk("font Arial 12\ntext 20 100 \"HHHH\"\nfont Arial 12 90\ntext 150 100 \"HHHH\"\n");
  std::string error;
  TvrSetTextResolution(150);
  TestBitmap low(200, 120, BMF_1BPP);
  ASSERT_TRUE(PlayPage(*pages[0], low.so, POINTL{0, 0}, SIZEL{200, 120}, SIZEL{200, 120}, error)) << error;
  TvrSetTextResolution(300);
  TestBitmap high(200, 120, BMF_1BPP);
  ASSERT_TRUE(PlayPage(*pages[0], high.so, POINTL{0, 0}, SIZEL{200, 120}, SIZEL{200, 120}, error)) << error;
  // The upright string lies right of its origin, above its baseline.
  const RECTL upright{20, 60, 140, 101};
  const int inkLow = Ink(low, upright), inkHigh = Ink(high, upright);
  EXPECT_GT(inkLow, 50);
  EXPECT_NEAR(inkHigh, 4.0 * inkLow, inkLow);  // twice the size each way
  EXPECT_EQ(Ink(low, RECTL{0, 101, 140, 120}), 0);
  // The turned string runs up the page from (150, 100), left of its origin's
  // column: above the upright string (which reaches up to row 64) it inks
  // only that side.
  EXPECT_GT(Ink(high, RECTL{110, 0, 151, 55}), 100);
  EXPECT_EQ(Ink(high, RECTL{152, 0, 200, 55}), 0);
}

}  // namespace
