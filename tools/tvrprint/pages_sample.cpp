// The built-in sample pages of tvrprint, written in the page description
// itself (four monochrome pages: rules and boxes, grey levels and brushes,
// curves, a line-art figure) plus a colour page whose image is made here.
// Everything lies within 2400 x 3200 pixels, a letter page's printable area
// at 300 dpi; the pages are scaled to fit the printable area of the job.
#include <algorithm>
#include <initializer_list>

#include "tools/tvrprint/pages_impl.h"
#include "win/strings.h"

namespace {

// The area the pages are laid out on.
constexpr LONG kSampleWidth = 2400;
// SamplePages divides by this height or the width above to get the scale. The coordinates in the
// page texts are written out as numbers, so a change here rescales the pages but moves nothing
// within the layout.
constexpr LONG kSampleHeight = 3200;

void Put(std::string& out, const char* call, std::initializer_list<LONG> numbers) {
  out += call;
  for (LONG n : numbers) out += " " + std::to_string(n);
  out += "\n";
}

std::string RulesAndBoxes() {
  std::string s = "# rules of several widths, boxes, a grid\n";
  LONG widths[] = {1, 2, 3, 5, 8, 12};
  for (int i = 0; i < 6; ++i) {
    s += "pen " + std::to_string(widths[i]) + " 0\n";
    Put(s, "line", {200, 200 + 80 * i, 2200, 200 + 80 * i});
    Put(s, "line", {200 + 120 * i, 800, 200 + 120 * i, 1400});
  }
  s += "pen 1 0\n";
  // Each box is 25 pixels further in on all four sides, from 1000..2200 by 800..1400 down to
  // 1175..2025 by 975..1225 at i = 7.
  for (int i = 0; i < 8; ++i) Put(s, "rect", {1000 + 25 * i, 800 + 25 * i, 2200 - 25 * i, 1400 - 25 * i});
  s += "pen 6 0\n";
  Put(s, "rect", {200, 1600, 1100, 2400});
  s += "brush solid 0\n";
  Put(s, "fillrect", {300, 1700, 600, 2000});
  Put(s, "fillrect", {700, 2000, 1000, 2300});
  s += "pen 1 0\n";
  // The bound is inclusive because ten cells need eleven lines each way. At i = 10 the lines fall
  // on y = 2400 and x = 2200, which closes the grid.
  for (int i = 0; i <= 10; ++i) {
    Put(s, "line", {1300, 1600 + 80 * i, 2200, 1600 + 80 * i});
    Put(s, "line", {1300 + 90 * i, 1600, 1300 + 90 * i, 2400});
  }
  Put(s, "line", {200, 2600, 2200, 3100});
  Put(s, "line", {200, 3100, 2200, 2600});
  return s;
}

std::string GreysAndBrushes() {
  std::string s = "# grey levels, the six hatches, a pattern, a grey ellipse\npen 1 0\n";
  for (int i = 0; i < 9; ++i) {
    // The steps are 0, 32, 64 and so on up to 224. The ninth would be 256, one more than a grey
    // level can hold, so it is set to 255.
    s += "brush solid " + std::to_string(i == 8 ? 255 : 32 * i) + "\n";
    // The fill goes before the outline because it replaces the pixels beneath it. Both take the
    // same corners: the fill leaves out the right and bottom edge, and BuildPath draws the outline
    // on the last pixels inside, so for i = 0 both end at x = 399.
    Put(s, "fillrect", {200 + 230 * i, 200, 400 + 230 * i, 600});
    Put(s, "rect", {200 + 230 * i, 200, 400 + 230 * i, 600});
  }
  const char* hatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
  for (int i = 0; i < 6; ++i) {
    s += std::string("brush hatch ") + hatches[i] + " 0\n";
    Put(s, "fillrect", {200 + 340 * i, 800, 500 + 340 * i, 1100});
    Put(s, "rect", {200 + 340 * i, 800, 500 + 340 * i, 1100});
  }
  s += "brush pattern 0 81 42 24 18 18 24 42 81\n";
  Put(s, "fillrect", {200, 1300, 1100, 1800});
  s += "brush pattern 0 f0 f0 f0 f0 0f 0f 0f 0f\n";
  Put(s, "fillellipse", {1300, 1300, 2200, 1800});
  s += "brush solid 96\n";
  Put(s, "fillellipse", {200, 2000, 1100, 3000});
  s += "brush solid 192\n";
  Put(s, "fillpolygon", {1300, 3000, 1750, 2000, 2200, 3000});
  Put(s, "polygon", {1300, 3000, 1750, 2000, 2200, 3000});
  return s;
}

std::string Curves() {
  std::string s = "# Beziers, ellipses, and a star filled by both rules\npen 3 0\n";
  Put(s, "bezier", {200, 600, 600, 100, 900, 1100, 1300, 600});
  // Seven points make two joined curves: the start, then three points for each. Both control
  // points beside the joint at (2000, 500) lie on one line through it, so the curve passes it
  // without a corner.
  Put(s, "bezier", {1400, 300, 1600, 900, 1800, 100, 2000, 500, 2100, 700, 2200, 800, 2200, 300});
  s += "pen 1 0\n";
  // All six boxes share the centre (710, 1510). The added 20 keeps the first from being empty: i =
  // 0 gives a 20 x 20 circle, i = 5 a box of 820 x 620.
  for (int i = 0; i < 6; ++i) Put(s, "ellipse", {700 - 80 * i, 1500 - 60 * i, 700 + 80 * i + 20, 1500 + 60 * i + 20});
  s += "pen 8 0\n";
  Put(s, "ellipse", {1300, 1100, 2200, 1900});
  s += "brush solid 0\nfillmode alternate\n";
  // The outline crosses itself, so the rule decides the middle of the star: alternate leaves it
  // open, winding fills it. The second star is the same shape moved 1100 to the right.
  Put(s, "fillpolygon", {650, 2100, 900, 2950, 250, 2400, 1050, 2400, 400, 2950});
  s += "fillmode winding\n";
  Put(s, "fillpolygon", {1750, 2100, 2000, 2950, 1350, 2400, 2150, 2400, 1500, 2950});
  s += "brush solid 160\n";
  // Only the curve is given. AddBeziers closes the figure with a straight line from (1600, 3100)
  // back to (900, 3100).
  Put(s, "fillbezier", {900, 3100, 1000, 2900, 1500, 2900, 1600, 3100});
  return s;
}

std::string LineArt() {
  std::string s = "# a house under the sun\npen 4 0\nbrush solid 224\n";
  Put(s, "fillrect", {600, 1400, 1800, 2600});
  Put(s, "rect", {600, 1400, 1800, 2600});
  s += "brush hatch cross 0\n";
  // The parts of the house are painted from back to front. A hatch brush also paints white between
  // its lines, so it covers what was drawn before it.
  Put(s, "fillpolygon", {500, 1400, 1200, 700, 1900, 1400});
  Put(s, "polygon", {500, 1400, 1200, 700, 1900, 1400});
  s += "brush solid 64\n";
  Put(s, "fillrect", {1050, 2000, 1350, 2600});
  s += "brush solid 255\n";
  for (LONG x : {750, 1450}) {
    Put(s, "fillrect", {x, 1600, x + 200, 1850});
    Put(s, "rect", {x, 1600, x + 200, 1850});
    s += "pen 1 0\n";
    Put(s, "line", {x + 100, 1600, x + 100, 1850});
    Put(s, "line", {x, 1725, x + 200, 1725});
    // Back to the frame's width, or the second window and everything drawn up to the next pen line
    // would get the thin pen of the window bars.
    s += "pen 4 0\n";
  }
  s += "brush solid 128\n";
  Put(s, "fillellipse", {1900, 200, 2300, 600});
  s += "pen 2 0\n";
  Put(s, "line", {2100, 100, 2100, 50});
  Put(s, "line", {1800, 400, 1700, 400});
  Put(s, "line", {1880, 180, 1810, 110});
  Put(s, "polyline", {100, 2600, 500, 2580, 900, 2620, 1300, 2590, 1700, 2610, 2100, 2590, 2300, 2600});
  s += "pen 1 0\n";
  Put(s, "bezier", {200, 2900, 600, 2700, 1800, 3100, 2200, 2900});
  return s;
}

std::string ColourPage() {
  std::string s = "# RGB fills, lines and hatches; the image is added in code\npen 1 0\n";
  const char* colours[] = {"255,0,0", "0,160,0", "0,0,255", "0,200,200", "200,0,200", "255,220,0", "128,64,0"};
  for (int i = 0; i < 7; ++i) {
    s += std::string("brush solid ") + colours[i] + "\n";
    Put(s, "fillrect", {200 + 290 * i, 200, 430 + 290 * i, 600});
    s += std::string("pen 6 ") + colours[i] + "\n";
    Put(s, "line", {200, 800 + 40 * i, 2200, 800 + 40 * i});
    s += std::string("brush hatch diagcross ") + colours[i] + "\n";
    Put(s, "fillellipse", {200 + 290 * i, 1200, 430 + 290 * i, 1500});
  }
  return s;
}

// A 256 x 256 image: red across, green down, blue along the diagonal.
// Device fonts in several sizes, TrueType faces with and without a device
// font that stands in for them, symbols, a turned line and text over greys.
std::string TextPage(bool doubleByte) {
  std::string s = "# device fonts, substituted and downloaded TrueType faces, symbols\n";
  s += "brush solid 192\n";
  Put(s, "fillrect", {200, 2300, 1300, 2700});
  s += "brush solid 96\n";
  Put(s, "fillrect", {1300, 2300, 2200, 2700});
  const LONG sizes[] = {8, 10, 14, 24};
  for (int i = 0; i < 4; ++i) {
    s += "font \"Arden Sans (W1)\" " + std::to_string(sizes[i]) + "\n";
    s += "text 200 " + std::to_string(250 + 150 * i) + " \"Arden Sans in " + std::to_string(sizes[i]) + " points\"\n";
  }
  // The accented letters are UTF-8 bytes. A hex escape takes in every hex digit that follows it,
  // so the next character must not be one; the v after \xAF is not.
  s += "font \"Arden Serif (W1)\" 18\ntext 200 900 \"Arden Serif: caf\xC3\xA9, na\xC3\xAFve, 100 \xC2\xB0\"\n";
  s += "font Arial 14\ntext 200 1100 \"Arial prints in Arden Sans\"\n";
  s += "font \"DejaVu Sans Mono\" 14\ntext 200 1250 \"DejaVu Sans Mono prints in Arden Mono\"\n";
  s += "font \"DejaVu Serif\" 14\ntext 200 1400 \"DejaVu Serif has no device font\"\n";
  s += "font Symbol 18\ntext 200 1600 \"abgdpqSW\"\n";
  s += "font \"Arden Sans (W1)\" 14 90\ntext 2100 2100 \"A turned line\"\n";
  // The two lines over grey come after both boxes, since calls are played in order and a later
  // fill would cover the text.
  s += "font \"Arden Sans (W1)\" 14\ntext 250 2500 \"Text over light grey\"\n";
  s += "text 1350 2500 \"Text over dark grey\"\n";
  // "Japanese text" in Japanese, then a Latin word in the same font.
  if (doubleByte) s += "font \"Torvane Mincho (W1)\" 16\ntext 200 2900 \"\u65E5\u672C\u8A9E\u306E\u6587\u5B57 Torvane\"\n";
  return s;
}

// The rows are packed without padding, 768 bytes each. MakeImage refuses an image whose byte count
// is not exactly cx * cy * 3.
std::shared_ptr<const TvrImage> GradientImage() {
  auto img = std::make_shared<TvrImage>();
  img->cx = img->cy = 256;
  img->rgb.resize(256 * 256 * 3);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      BYTE* px = &img->rgb[(static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 3];
      px[0] = static_cast<BYTE>(x);
      px[1] = static_cast<BYTE>(y);
      // Stays within a byte: 255 at the top left, 0 at the bottom right, and 128 at the top right,
      // where 255 / 2 is cut to 127.
      px[2] = static_cast<BYTE>(255 - (x + y) / 2);
    }
  }
  return img;
}

std::shared_ptr<const TvrPage> ParseSample(const std::string& text, int index) {
  TvrPageList pages;
  std::string error;
  // The texts are ours and valid; a failure would be a fault of this file.
  if (!ParsePageText(text, "sample page " + std::to_string(index + 1), std::string(), pages, error) || pages.empty())
    return std::make_shared<const TvrPage>();
  // The parsed page is copied because its calls are changed below.
  auto page = std::make_shared<TvrPage>(*pages.front());
  for (TvrCall& c : page->calls) c.line = 0;
  return page;
}

std::shared_ptr<const TvrPage> ColourSample() {
  auto page = std::make_shared<TvrPage>(*ParseSample(ColourPage(), 4));
  std::shared_ptr<const TvrImage> img = GradientImage();
  // The box is 768 pixels square, three times the image, so PlayImage has to stretch it.
  TvrCall stretched{TvrOp::kImage, 0, {{200, 1700}, {968, 2468}}, {}, {}, FP_ALTERNATEMODE, img};
  // This box is exactly the image's size, so an unscaled page on a colour device takes the
  // DrvCopyBits path. At double scale the box is 512 wide and is stretched too.
  TvrCall copied{TvrOp::kImage, 0, {{1300, 1700}, {1556, 1956}}, {}, {}, FP_ALTERNATEMODE, img};
  page->calls.push_back(stretched);
  page->calls.push_back(copied);
  return page;
}

// The page scaled by num / den: every point and pen width (images keep
// their pixels and are stretched into the scaled box).
std::shared_ptr<const TvrPage> Scaled(const std::shared_ptr<const TvrPage>& page, LONG num, LONG den) {
  // An empty or negative area ends here as well, and the page keeps its layout size.
  if (num == den || num <= 0 || den <= 0) return page;
  auto scaled = std::make_shared<TvrPage>(*page);
  // The work is done on a copy, so the page passed in stays as it was.
  for (TvrCall& c : scaled->calls) {
    for (POINTL& p : c.pts) {
      p.x = MulDiv(p.x, num, den);
      p.y = MulDiv(p.y, num, den);
    }
    // Pens of width 1 stay at 1 on any scale. Wider ones never drop below it: width 2 at 240 /
    // 2400 rounds to 0 and is raised to 1.
    if (c.pen.width > 1) c.pen.width = std::max(1, MulDiv(c.pen.width, num, den));
  }
  return scaled;
}

}  // namespace

// A count of zero or less gives an empty list.
TvrPageList SamplePages(int count, bool colour, SIZEL area, bool doubleByte) {
  TvrPageList kinds = {ParseSample(RulesAndBoxes(), 0), ParseSample(GreysAndBrushes(), 1), ParseSample(Curves(), 2),
                       ParseSample(LineArt(), 3)};
  if (colour) kinds.push_back(ColourSample());
  // The text page is last with or without the colour page, and the list's size before the push
  // gives its index: 4 or 5.
  kinds.push_back(ParseSample(TextPage(doubleByte), static_cast<int>(kinds.size())));
  // The smaller of the two scales fits the layout into the area.
  const bool byWidth = static_cast<long long>(area.cx) * kSampleHeight <= static_cast<long long>(area.cy) * kSampleWidth;
  // An area of 4800 x 6600 compares 15,360,000 with 15,840,000, so the width decides and the scale
  // is 4800 / 2400; the layout then takes 6400 of the 6600 rows.
  const LONG num = byWidth ? area.cx : area.cy, den = byWidth ? kSampleWidth : kSampleHeight;
  for (auto& k : kinds) k = Scaled(k, num, den);
  TvrPageList pages;
  // Starts over when the kinds run out. Repeated entries point to the same page, not to copies.
  for (int i = 0; i < count; ++i) pages.push_back(kinds[static_cast<size_t>(i) % kinds.size()]);
  return pages;
}
