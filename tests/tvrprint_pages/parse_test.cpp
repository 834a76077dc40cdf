// The page description reader: calls and settings read into pages, and the
// "FILE:LINE: reason" errors for every kind of bad line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/tvrprint_pages/pages_testutil.h"

namespace {

// Checks the page description parser and file loader by their results: the pages and calls they
// produce, and the exact error messages they give. Parsed calls are flattened to short strings, so
// a table row can state a whole page list as text and a mismatch prints readably. The table tests
// feed literal text to ParsePageText with a fixed file name, good input being compared through the
// flattened form and bad input through its message. Later tests read real files from a temporary
// folder and look at the generated sample and blank pages directly, without the string form.
std::string Hex(ULONG v, int digits) {
  char buf[16];
  // The precision of the output comes from `digits` as a minimum width: 0x0a with 2 gives "0a",
  // while a longer value is not cut. The cast makes the argument match %lx whatever type ULONG is
  // on the platform.
  std::snprintf(buf, sizeof buf, "%0*lx", digits, static_cast<unsigned long>(v));
  return buf;
}

// One call as readable text: name, pen or brush, then the points.
std::string Describe(const TvrCall& c) {
  // Indexed by the numeric value of TvrOp, so the order must follow the enumerators; a new one
  // placed among them shifts the names after it. There is no name for kText, so pages with text
  // calls, such as the last monochrome sample, must not be passed here.
  static const char* const kNames[] = {"rect",        "fillrect", "line",       "polyline",
                                       "polygon",     "fillpolygon", "bezier", "fillbezier",
                                       "ellipse",     "fillellipse", "image"};
  std::string s = kNames[static_cast<int>(c.op)];
  // Fills are described by their brush, images by their size, and the remaining calls by their
  // pen, so a setting that a call does not use never shows up in an expected string.
  bool fill = c.op == TvrOp::kFillRect || c.op == TvrOp::kFillPolygon || c.op == TvrOp::kFillBezier ||
              c.op == TvrOp::kFillEllipse;
  if (fill) {
    const TvrBrushSpec& b = c.brush;
    // Colours are printed as stored, 0x00BBGGRR, so blue comes first: "brush solid 1,2,3" is
    // expected as solid/030201.
    if (b.kind == TvrBrushKind::kSolid) s += " solid/" + Hex(b.rgb, 6);
    if (b.kind == TvrBrushKind::kHatch) s += " hatch" + std::to_string(b.hatch) + "/" + Hex(b.rgb, 6);
    if (b.kind == TvrBrushKind::kPattern) {
      s += " pattern/" + Hex(b.rgb, 6) + "/";
      for (BYTE r : b.rows) s += Hex(r, 2);
    }
    // The interior of a rectangle is the same under both fill modes, so fillrect leaves the mode
    // out.
    if (c.op != TvrOp::kFillRect) s += c.fillMode == FP_WINDINGMODE ? " winding" : " alternate";
  } else if (c.op == TvrOp::kImage) {
    // Reads through the image pointer, so an image call must carry a loaded image.
    s += " " + std::to_string(c.image->cx) + "x" + std::to_string(c.image->cy);
  } else {
    s += " pen" + std::to_string(c.pen.width) + "/" + Hex(c.pen.rgb, 6);
  }
  for (const POINTL& p : c.pts) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  return s;
}

// Gives one inner list for each page and one string for each call, both in order. The inner list
// is added before the calls are read, so a page without calls still counts as an empty list.
std::vector<std::vector<std::string>> DescribeAll(const TvrPageList& pages) {
  std::vector<std::vector<std::string>> out;
  for (const auto& page : pages) {
    out.emplace_back();
    for (const TvrCall& c : page->calls) out.back().push_back(Describe(c));
  }
  return out;
}

// A description that must parse, with the result expected from DescribeAll: the outer list holds
// pages, the inner ones their calls.
struct GoodRow {
  const char* name;
  const char* text;
  std::vector<std::vector<std::string>> pages;
};

TEST(PageParse, ReadsCallsAndSettings) {
  // A "page" line starts a new page and does not close the last one, so n such lines give n + 1
  // pages: the two adjacent lines in "page lines separate pages" give three, the middle one blank.
  // A single grey fills all three colour bytes: 128 becomes 808080 and 200 becomes c8c8c8.
  const GoodRow rows[] = {
      {"empty text is one blank page", "", {{}}},
      {"comments and blank lines", "# a comment\n\n   \t\nline 1 2 3 4 # trailing\n", {{"line pen1/000000 1,2 3,4"}}},
      {"defaults: black pen 1, black solid brush, alternate",
       "rect 0 0 10 10\nfillrect 0 0 10 10\nfillpolygon 0 0 4 0 2 3\n",
       {{"rect pen1/000000 0,0 10,10", "fillrect solid/000000 0,0 10,10",
         "fillpolygon solid/000000 alternate 0,0 4,0 2,3"}}},
      {"page lines separate pages", "line 0 0 1 1\npage\npage\nrect 1 1 2 2\n",
       {{"line pen1/000000 0,0 1,1"}, {}, {"rect pen1/000000 1,1 2,2"}}},
      {"pen width and grey and RGB colours", "pen 5 128\nline 0 0 9 9\npen 0 255,0,16\npolyline 0 0 1 1 2 0\n",
       {{"line pen5/808080 0,0 9,9", "polyline pen0/1000ff 0,0 1,1 2,0"}}},
      {"brushes: solid, hatch, pattern",
       "brush solid 1,2,3\nfillrect 0 0 1 1\nbrush hatch diagcross 0\nfillellipse 0 0 8 8\n"
       "brush pattern 200 aa 55 AA 55 0f f0 00 ff\nfillbezier 0 0 1 1 2 2 3 3\n",
       {{"fillrect solid/030201 0,0 1,1", "fillellipse hatch5/000000 alternate 0,0 8,8",
         "fillbezier pattern/c8c8c8/aa55aa550ff000ff alternate 0,0 1,1 2,2 3,3"}}},
      {"every hatch name",
       "brush hatch horizontal 0\nfillrect 0 0 1 1\nbrush hatch vertical 0\nfillrect 0 0 1 1\n"
       "brush hatch fdiagonal 0\nfillrect 0 0 1 1\nbrush hatch bdiagonal 0\nfillrect 0 0 1 1\n"
       "brush hatch cross 0\nfillrect 0 0 1 1\n",
       {{"fillrect hatch0/000000 0,0 1,1", "fillrect hatch1/000000 0,0 1,1", "fillrect hatch2/000000 0,0 1,1",
         "fillrect hatch3/000000 0,0 1,1", "fillrect hatch4/000000 0,0 1,1"}}},
      {"fill modes", "fillmode winding\nfillpolygon 0 0 4 0 2 3\nfillmode alternate\nfillpolygon 0 0 4 0 2 3\n",
       {{"fillpolygon solid/000000 winding 0,0 4,0 2,3", "fillpolygon solid/000000 alternate 0,0 4,0 2,3"}}},
      {"settings carry over pages", "pen 3 0\npage\nline 0 0 1 0\n", {{}, {"line pen3/000000 0,0 1,0"}}},
      {"Beziers of two curves, polygons, ellipses, signs",
       "bezier 0 0 1 1 2 2 3 3 4 4 5 5 6 6\npolygon -5 +5 65536 -65536\nellipse 10 10 0 0\n",
       {{"bezier pen1/000000 0,0 1,1 2,2 3,3 4,4 5,5 6,6", "polygon pen1/000000 -5,5 65536,-65536",
         "ellipse pen1/000000 10,10 0,0"}}},
      {"tabs and CR line ends", "line\t1 2\t3 4\r\nrect 0 0 1 1\r\n",
       {{"line pen1/000000 1,2 3,4", "rect pen1/000000 0,0 1,1"}}},
  };
  for (const GoodRow& row : rows) {
    TvrPageList pages;
    std::string error;
    // ASSERT ends the whole test at the first row that does not parse, while a wrong result below
    // is reported and the next row still runs.
    ASSERT_TRUE(ParsePageText(row.text, "t.txt", "", pages, error)) << row.name << ": " << error;
    EXPECT_EQ(DescribeAll(pages), row.pages) << row.name;
  }
}

// A description that must be refused, with the complete message expected, compared in full.
struct BadRow {
  const char* name;
  const char* text;
  const char* error;
};

TEST(PageParse, ReportsFileLineAndReason) {
  const BadRow rows[] = {
      {"unknown call", "line 0 0 1 1\ncircle 1 2 3\n", "t.txt:2: unknown call 'circle'"},
      {"fixed count short", "rect 1 2 3\n", "t.txt:1: 'rect' takes 4 numbers, got 3"},
      {"fixed count long", "line 1 2 3 4 5 6\n", "t.txt:1: 'line' takes 4 numbers, got 6"},
      {"odd polyline", "polyline 0 0 1 1 2\n", "t.txt:1: 'polyline' takes pairs of numbers, at least 4, got 5"},
      {"short polyline", "polyline 0 0\n", "t.txt:1: 'polyline' takes pairs of numbers, at least 4, got 2"},
      {"polygon fill of two points", "fillpolygon 0 0 1 1\n",
       "t.txt:1: 'fillpolygon' takes pairs of numbers, at least 6, got 4"},
      {"Bezier not 1 + 3n points", "bezier 0 0 1 1 2 2 3 3 4 4\n",
       "t.txt:1: 'bezier' takes 8 numbers and then groups of 6, got 10"},
      {"bad number", "\n\nrect 1 2 x3 4\n", "t.txt:3: bad number 'x3'"},
      {"number with junk", "rect 1 2 3 4.5\n", "t.txt:1: bad number '4.5'"},
      {"number too large for 32 bits", "line 0 0 99999999999 0\n", "t.txt:1: bad number '99999999999'"},
      {"coordinate out of range", "line 0 0 65537 0\n", "t.txt:1: coordinate 65537 out of range (-65536..65536)"},
      {"negative coordinate out of range", "ellipse -70000 0 1 1\n",
       "t.txt:1: coordinate -70000 out of range (-65536..65536)"},
      {"pen width out of range", "pen 1001 0\n", "t.txt:1: pen width 1001 out of range (0..1000)"},
      {"pen argument count", "pen 1\n", "t.txt:1: 'pen' takes 2 arguments, got 1"},
      {"bad colour", "pen 1 256\n", "t.txt:1: bad colour '256' (grey 0..255 or R,G,B)"},
      {"colour of two parts", "brush solid 1,2\n", "t.txt:1: bad colour '1,2' (grey 0..255 or R,G,B)"},
      {"colour of four parts", "brush solid 1,2,3,4\n", "t.txt:1: bad colour '1,2,3,4' (grey 0..255 or R,G,B)"},
      {"unknown brush", "brush dots 0\n", "t.txt:1: unknown brush 'dots' (solid, hatch or pattern)"},
      {"unknown hatch", "brush hatch zigzag 0\n", "t.txt:1: unknown hatch style 'zigzag'"},
      {"pattern rows short", "brush pattern 0 aa 55\n", "t.txt:1: 'brush pattern' takes 9 arguments, got 3"},
      {"pattern row not hex", "brush pattern 0 aa 55 aa 55 aa 55 aa 5g\n",
       "t.txt:1: bad pattern row '5g' (two hex digits)"},
      {"pattern row too long", "brush pattern 0 aa 55 aa 55 aa 55 aa 155\n",
       "t.txt:1: bad pattern row '155' (two hex digits)"},
      {"solid brush without colour", "brush solid\n", "t.txt:1: 'brush solid' takes 1 argument, got 0"},
      {"unknown fill mode", "fillmode evenodd\n", "t.txt:1: unknown fill mode 'evenodd' (alternate or winding)"},
      {"page with arguments", "page 2\n", "t.txt:1: 'page' takes 0 arguments, got 1"},
      {"image argument count", "image 0 0 10 10\n", "t.txt:1: 'image' takes 5 arguments, got 4"},
      {"image size zero", "image 0 0 0 10 a.png\n", "t.txt:1: image width 0 out of range (1..65536)"},
      {"image corner out of range", "image 65000 0 1000 10 a.png\n", "t.txt:1: image corner out of range (-65536..65536)"},
  };
  for (const BadRow& row : rows) {
    TvrPageList pages;
    std::string error;
    EXPECT_FALSE(ParsePageText(row.text, "t.txt", "", pages, error)) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
    // Nothing of a refused text is handed out, not even the good line before the bad one in the
    // first row.
    EXPECT_TRUE(pages.empty()) << row.name;
  }
}

// Words of a description come back in messages quoted, with control bytes,
// DEL and bytes from 0x80 escaped, and cut after 40 bytes; a page file of
// more pages than a job may have is refused at the page past the bound.
TEST(PageParse, BadWordsAreQuotedEscapedAndCut) {
  const std::string huge(16 << 20, 'x');
  std::string pages;
  // The first page needs no "page" line, so this many lines ask for one page more than allowed.
  // The last of them opens the page past the bound, which is why the error names line
  // kTvrMostPages and not the rect after it.
  for (int i = 0; i < kTvrMostPages; ++i) pages += "page\n";
  // Holds std::string and not const char* as the other tables do, because several texts are
  // concatenated at run time and a pointer into such a temporary would dangle.
  struct Row {
    const char* name;
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"escape sequence", "\x1b[2J\x1b]0;owned\x07\n", "t.txt:1: unknown call '\\x1b[2J\\x1b]0;owned\\x07'"},
      {"quote, backslash, tab and high bytes", "pen 1 a'b\\c\x7f\xc3\xa9\x9b\n",
       "t.txt:1: bad colour 'a\\'b\\\\c\\x7f\\xc3\\xa9\\x9b' (grey 0..255 or R,G,B)"},
      {"16 MB word", huge + "\n", "t.txt:1: unknown call '" + std::string(40, 'x') + "...'"},
      {"long number", "line 0 0 " + std::string(100, '0') + "70000 0\n",
       "t.txt:1: coordinate " + std::string(40, '0') + "... out of range (-65536..65536)"},
      {"long PNG name", "image 0 0 1 1 " + huge + "\n", "t.txt:1: cannot read PNG '" + std::string(40, 'x') + "...': "},
      {"more pages than a job has", pages + "rect 0 0 1 1\n", "t.txt:" + std::to_string(kTvrMostPages) +
       ": more than 9999 pages"},
  };
  for (const Row& row : rows) {
    TvrPageList got;
    std::string error;
    EXPECT_FALSE(ParsePageText(row.text, "t.txt", "/nonexistent", got, error)) << row.name;
    // Only the start is compared, since the PNG row stops before the reason for the failed read,
    // which the table leaves open.
    EXPECT_EQ(error.substr(0, row.error.size()), row.error) << row.name;
    // Bounds the part that the prefix comparison does not see, so a 16 MB word cannot come back
    // later in the message.
    EXPECT_LT(error.size(), 200u) << row.name;
  }
  // As many pages as a job may have are read.
  TvrPageList most;
  std::string error;
  // Dropping 5 bytes removes one "page\n", which leaves exactly the permitted number of pages.
  EXPECT_TRUE(ParsePageText(pages.substr(5), "t.txt", "", most, error)) << error;
  EXPECT_EQ(most.size(), static_cast<size_t>(kTvrMostPages));
  EXPECT_EQ(TvrEscaped("a\nb", 0), "a\\nb");
  // A word of exactly 40 bytes is still whole; the "..." appears only beyond that.
  EXPECT_EQ(TvrQuoted(std::string(40, 'y')), "'" + std::string(40, 'y') + "'");
}

TEST(PageParse, LoadsAFileAndNamesItInErrors) {
  std::filesystem::path dir = FreshTempDir("load");
  std::string good = (dir / "good.txt").string(), bad = (dir / "bad.txt").string();
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before LoadPageFile opens it.
  std::ofstream(good) << "rect 0 0 5 5\npage\nline 0 0 5 5\n";
  std::ofstream(bad) << "rect 0 0 5 5\n\nfrobnicate\n";
  TvrPageList pages;
  std::string error;
  ASSERT_TRUE(LoadPageFile(good, pages, error)) << error;
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_FALSE(LoadPageFile(bad, pages, error));
  // The message carries the path just as it was passed in, and the blank second line is counted.
  EXPECT_EQ(error, bad + ":3: unknown call 'frobnicate'");
  EXPECT_EQ(pages.size(), 2u);  // untouched by the failed read
  EXPECT_FALSE(LoadPageFile((dir / "none.txt").string(), pages, error));
  EXPECT_EQ(error, (dir / "none.txt").string() + ": cannot open the page description");
  std::filesystem::remove_all(dir);
}

TEST(PageParse, SamplePagesCycleThroughTheirKinds) {
  TvrPageList mono = SamplePages(9, false), colour = SamplePages(5, true);
  ASSERT_EQ(mono.size(), 9u);
  ASSERT_EQ(colour.size(), 5u);
  // The list holds pointers, so this compares identity: the cycle repeats after five by sharing
  // the same page object, not by building an equal one.
  EXPECT_EQ(mono[0], mono[5]);  // five monochrome kinds, the last a page of text
  EXPECT_NE(mono[0], mono[1]);
  // Counts the text calls of a page, which tells the text page from the drawn ones.
  auto texts = [](const TvrPage& page) {
    size_t n = 0;
    for (const TvrCall& c : page.calls) n += c.op == TvrOp::kText ? 1 : 0;
    return n;
  };
  EXPECT_EQ(texts(*mono[0]), 0u);
  EXPECT_GT(texts(*mono[4]), 10u);
  // On a model with double-byte fonts the text page has one more line.
  const TvrPageList dbcs = SamplePages(5, false, SIZEL{2400, 3200}, true);
  EXPECT_EQ(texts(*dbcs[4]), texts(*mono[4]) + 1);
  for (const auto& page : mono) {
    EXPECT_FALSE(page->calls.empty());
    for (const TvrCall& c : page->calls) EXPECT_NE(c.op, TvrOp::kImage);
  }
  bool image = false;
  // The op is tested first because only image calls are sure to have an image to read the width
  // from.
  for (const TvrCall& c : colour[4]->calls) image = image || (c.op == TvrOp::kImage && c.image->cx == 256);
  EXPECT_TRUE(image);
  EXPECT_EQ(BlankPages(3).size(), 3u);
  EXPECT_TRUE(BlankPages(1)[0]->calls.empty());
}

}  // namespace
