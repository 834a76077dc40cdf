// The watermark of a text request and the instruction-page lines, drawn on
// a printer DC: what the DC's whole-state text hook hears (point, font,
// colour, clip) and the pixels the memory DC shows. The printer's
// "Watermark" list is written as record-list bytes at their offsets.
#include "pclui/events/wmdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/reclistbytes.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"
#include "win/files.h"
#include "win/printdc.h"

namespace {

using Bytes = std::vector<BYTE>;

// Negative values come out in two's complement: the offset -20 is stored as EC FF.
Bytes Le16(int v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
Bytes Le32(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}
Bytes Sz(const std::string& s) {
  Bytes out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

// One record of the printer's "Watermark" list.
struct Wm {
  // The defaults make a complete record, so a test sets just the fields it is about and asks for
  // id 7.
  WORD id = 7;
  std::string name = "Draft", text = "DRAFT";
  // 1440 / 20 is 72 points, which is 100 pixels at the 100 dpi the tests request.
  LONG height = 1440;  // twentieths of a point
  LONG escapement = 0;
  LONG weight = 700;
  std::string face = "Arial";
  DWORD colour = RGB(255, 0, 0);
  int intensity = 0, x = 0, y = 0, units = 1;
};

// The 60-byte LOGFONTA: height at 0, width 4, escapement 8, orientation
// 12, weight 16, italic 20, underline 21, strike-out 22, character set 23,
// precisions, quality and pitch 24-27, the face from 28.
Bytes FontBytes(const Wm& w) {
  // The zero fill also ends the face name, since the copy below leaves out its terminator. A face
  // may have at most 31 characters to fit the 32 bytes from offset 28.
  Bytes f(60, 0);
  const auto put32 = [&f](size_t at, LONG v) {
    const Bytes b = Le32(static_cast<DWORD>(v));
    std::copy(b.begin(), b.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put32(0, w.height);
  put32(8, w.escapement);
  put32(12, w.escapement);
  put32(16, w.weight);
  std::memcpy(&f[28], w.face.c_str(), w.face.size());
  return f;
}

Bytes Record(const Wm& w) {
  // The number in front of each field is its tag in the list; tag 1 carries the id that a
  // request's wId is matched against.
  return ListRecord({{1, Le16(w.id)},
                     {2, Sz(w.name)},
                     {3, Sz(w.text)},
                     {4, FontBytes(w)},
                     {5, Le32(w.colour)},
                     {6, Le16(w.intensity)},
                     {7, Le16(w.x)},
                     {8, Le16(w.y)},
                     {9, Le16(w.units)}});
}

// The request the renderer hands over for a printable page of w x h
// pixels at `dpi`.
WATERMARKREQ Request(WORD id, LONG w, LONG h, WORD dpi) {
  WATERMARKREQ r{};
  r.wId = id;
  // The size travels as halves, so an odd width or height loses its last pixel here while the clip
  // rectangle keeps it: 301 gives 150 and a clip up to 301.
  r.dwHalfWidth = static_cast<DWORD>(w / 2);
  r.dwHalfHeight = static_cast<DWORD>(h / 2);
  r.wResolution = dpi;
  r.rclClip = RECTL{0, 0, w, h};
  return r;
}

// One text call as the hook heard it. Copying the call copies just its pointers, so the characters
// and clip points are kept in members of their own and stay readable after the hook returns.
struct Heard {
  PLATTEXTOUT call{};
  std::u16string text;
  std::vector<POINT> clip;
};

// The context pointer is the fixture's heard_, as registered by Page; the cast at the end relies
// on that type.
void Hear(void* c, const PLATTEXTOUT* call) {
  Heard h;
  h.call = *call;
  h.text.assign(call->text, call->count);
  // The points of all figures lie one after another, so their number is the sum of the figure
  // counts: a single rectangle gives 4. With no clip figure the vector stays empty.
  UINT points = 0;
  for (UINT i = 0; i < call->clipFigures; ++i) points += call->clipFigureCounts[i];
  if (points > 0) h.clip.assign(call->clipPoints, call->clipPoints + points);
  static_cast<std::vector<Heard>*>(c)->push_back(h);
}

// The bounds start inverted so that the first pixel found sets all four. On a blank page they keep
// these values, so a test checks count before it uses them.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
  std::vector<POINT> points;
};

typedef void(WINAPI* SETLINESPROC)(const char*, const char*, const char*);

// Draws on a page that can be examined in two ways. A test stores its list or sets the instruction
// lines, calls Page, then draws; heard_ tells what was asked of the DC and InkOf what reached the
// bitmap. Handles a test never made stay null and are skipped in TearDown.
class WmDrawTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    printer_ = InstallTestPrinter(u"Wm Tvr", u"Torvane PCL Driver");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // The DC goes first: the bitmap is still selected into it, and GDI does not delete a bitmap in
    // that state.
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (lines_ != nullptr) FreeLibrary(lines_);
    ClosePrinter(printer_);
    PlatTest::TearDown();
  }
  void StoreList(std::initializer_list<Wm> records) {
    Bytes all;
    for (const Wm& w : records) {
      const Bytes r = Record(w);
      all.insert(all.end(), r.begin(), r.end());
    }
    // The value is replaced as a whole, so a second call in a test leaves none of the earlier
    // records behind.
    ASSERT_EQ(SetPrinterDataA(printer_, "Watermark", REG_BINARY, all.data(), static_cast<DWORD>(all.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // A printer DC: a white memory DC of w x h pixels bound to the hook.
  void Page(int w, int h) {
    // New handles overwrite the members, so a test calls this once, and a looping test repaints
    // the same page instead.
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(w, h, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    RECT all{0, 0, w, h};
    // White is what InkOf takes for blank, so the page has to be filled before anything is drawn.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PLATPRINTERHOOKS hooks{};
    hooks.textOut = Hear;
    ASSERT_TRUE(PlatSetPrinterHooks(dc_, &hooks, &heard_));
    width_ = w;
    height_ = h;
  }
  Ink InkOf() {
    Ink ink;
    // Rows are scanned from the top and each from the left, so points[0] is the leftmost pixel of
    // the highest inked row. The bounds include their last pixel. GetPixel takes logical
    // coordinates, which match pixels just in the default MM_TEXT mode.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (GetPixel(dc_, x, y) == RGB(255, 255, 255)) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
        ink.points.push_back(POINT{x, y});
      }
    return ink;
  }
  // The extent of `text` in a font made here, on a DC of its own.
  static SIZE Extent(const char* text, LONG height, LONG escapement, LONG weight, const char16_t* face) {
    // A separate DC leaves the fixture's font selection alone. The old font is selected back
    // before the delete because a font still selected into a DC must not be deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(height, 0, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size;
  }
  SETLINESPROC LoadLines() {
    // EXPECT is used since gtest's ASSERT macros need a function returning void; callers assert on
    // the returned pointer instead.
    EXPECT_TRUE(PlatMount("C:\\Lines", WMLINES_DIR));
    lines_ = LoadLibraryA("C:\\Lines\\WMLINES.DLL");
    EXPECT_NE(lines_, nullptr);
    if (lines_ == nullptr) return nullptr;
    // The step through a plain function pointer type avoids a compiler warning about casting
    // between unlike function types.
    return reinterpret_cast<SETLINESPROC>(reinterpret_cast<void (*)()>(GetProcAddress(lines_, "SetInstructionLines")));
  }

  HANDLE printer_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HMODULE lines_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<Heard> heard_;
};

// Escapement 450 on a page twice as high as wide: the text runs along the
// page's diagonal, at 64 degrees (tan 64 is the first above 2), its box
// centred on the page.
TEST_F(WmDrawTest, AStoredEscapementOf450FollowsThePageDiagonal) {
  Wm w;
  w.escapement = 450;
  StoreList({w});
  Page(300, 600);
  ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(7, 300, 600, 100)), 1);
  ASSERT_EQ(heard_.size(), 1u);
  const Heard& h = heard_[0];
  EXPECT_EQ(h.text, u"DRAFT");
  // Tenths of a degree: 600 / 300 is 2, tan 63 is about 1.963 and tan 64 about 2.050, so the angle
  // becomes 64 degrees rather than the stored 45.
  EXPECT_EQ(h.call.font.lfEscapement, 640);
  EXPECT_EQ(h.call.font.lfOrientation, 640);
  EXPECT_EQ(h.call.font.lfHeight, -100) << "72 points at 100 dpi";
  EXPECT_EQ(h.call.font.lfWeight, 700);
  EXPECT_EQ(std::u16string(h.call.font.lfFaceName), u"Arial");
  // sin 64 = 0.8988, cos 64 = 0.4384 in the integer table.
  const SIZE e = Extent("DRAFT", -100, 640, 700, u"Arial");
  // The reference point is the text's top left corner before turning. The turned box is cx * cos +
  // cy * sin wide and the point lies on its left edge, so half the remaining width is its x.
  EXPECT_EQ(h.call.reference.x, (300 - MulDiv(e.cx, 4384, 10000) - MulDiv(e.cy, 8988, 10000)) / 2);
  // From the reference point the box reaches cx * sin up and cy * cos down. Putting the middle of
  // that span at 300 gives this formula, with the rise added and the drop subtracted.
  EXPECT_EQ(h.call.reference.y, (600 + MulDiv(e.cx, 8988, 10000) - MulDiv(e.cy, 4384, 10000)) / 2);
  EXPECT_EQ(h.call.align, 0u);
  EXPECT_EQ(h.call.bkMode, TRANSPARENT);
  EXPECT_EQ(h.call.textColor, RGB(255, 0, 0));
  EXPECT_EQ(h.call.charExtra, 0);
  EXPECT_EQ(h.call.breakExtra, 0);
  EXPECT_EQ(h.call.clipKind, PLATCLIP_POLYGON);
  // The corners are compared in order: from the top left down the left side, along the bottom and
  // up the right side.
  const std::vector<POINT> expected = {{0, 0}, {0, 600}, {300, 600}, {300, 0}};
  ASSERT_EQ(h.clip.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(h.clip[i].x, expected[i].x) << i;
    EXPECT_EQ(h.clip[i].y, expected[i].y) << i;
  }

  // On the page: red ink about the centre, lying from lower left to upper
  // right, much more in those two quarters than in the other two.
  const Ink ink = InkOf();
  ASSERT_GT(ink.count, 0);
  EXPECT_EQ(GetPixel(dc_, ink.points[0].x, ink.points[0].y), RGB(255, 0, 0));
  // The tolerance is needed because the text box is what gets centred, and the glyphs do not fill
  // it evenly.
  EXPECT_NEAR((ink.left + ink.right) / 2, 150, 12);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 300, 12);
  int along = 0, across = 0;
  // The two tests agree in the lower left and upper right quarters: (100, 400) gives true and
  // true, (200, 100) false and false. Both count as along the diagonal.
  for (const POINT& p : ink.points) ((p.x < 150) == (p.y >= 300) ? along : across)++;
  EXPECT_GT(along, 2 * across);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "steeper than the 45-degree line";
}

// Escapement 0: horizontal and centred; the offsets move the text by half.
TEST_F(WmDrawTest, AnUnturnedWatermarkIsCentredAndMovedByHalfItsOffsets) {
  Wm plain;
  plain.height = 600;  // 30 points
  Wm moved = plain;
  moved.id = 8;
  moved.name = "Moved";
  moved.x = 40;
  moved.y = -20;
  moved.height = -600;  // the magnitude counts
  StoreList({plain, moved});
  Page(400, 300);
  ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(7, 400, 300, 100)), 1);
  ASSERT_EQ(heard_.size(), 1u);
  // 600 twentieths are 30 points; 30 * 100 / 72 is 41.67, which MulDiv rounds to 42.
  const SIZE e = Extent("DRAFT", -MulDiv(30, 100, 72), 0, 700, u"Arial");
  EXPECT_EQ(heard_[0].call.font.lfEscapement, 0);
  EXPECT_EQ(heard_[0].call.font.lfHeight, -42);
  EXPECT_EQ(heard_[0].call.reference.x, (400 - e.cx) / 2);
  EXPECT_EQ(heard_[0].call.reference.y, (300 - e.cy) / 2);
  const Ink ink = InkOf();
  ASSERT_GT(ink.count, 0);
  // Column 399 is the last of the page, so 399 - right is the number of blank columns on the
  // right.
  EXPECT_NEAR(ink.left, 399 - ink.right, 6) << "as much room left as right";
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 150, 8);
  EXPECT_LT(ink.bottom - ink.top, ink.right - ink.left) << "horizontal";

  ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(8, 400, 300, 100)), 1);
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[1].call.font.lfHeight, -42);
  // The offset is added before halving, so 40 moves the text 20 pixels to the right of the plain
  // one and -20 moves it 10 up.
  EXPECT_EQ(heard_[1].call.reference.x, (40 + 400 - e.cx) / 2);
  EXPECT_EQ(heard_[1].call.reference.y, (-20 + 300 - e.cy) / 2);
}

// Intensity lightens the stored colour toward white.
TEST_F(WmDrawTest, IntensityTakesTheColourTowardWhite) {
  struct Case {
    int intensity;
    DWORD stored;
    COLORREF drawn;
  };
  // Each channel moves by intensity percent of its distance to 255, cut to a whole number. At 50,
  // 0 becomes 127 and 200 becomes 200 + 27 = 227; at 25, 40 becomes 40 + 53 = 93, and 255 stays as
  // it is.
  const Case cases[] = {
      {0, RGB(0, 0, 200), RGB(0, 0, 200)},
      {100, RGB(0, 0, 200), RGB(255, 255, 255)},
      {50, RGB(0, 0, 200), RGB(127, 127, 227)},
      {25, RGB(40, 80, 255), RGB(93, 123, 255)},
  };
  for (const Case& c : cases) {
    Wm w;
    w.height = 400;
    w.intensity = c.intensity;
    w.colour = c.stored;
    StoreList({w});
    // Each case expects exactly one heard call, so those of the case before have to go.
    heard_.clear();
    if (dc_ == nullptr) Page(300, 200);
    RECT all{0, 0, 300, 200};
    // Ink of the previous case would otherwise remain on the shared page and spoil both the blank
    // check and the colour of points[0].
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(7, 300, 200, 100)), 1);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].call.textColor, c.drawn) << c.intensity;
    const Ink ink = InkOf();
    // The text is still sent to the DC at full intensity, as the size of heard_ shows; it just
    // cannot be told from the paper.
    if (c.drawn == RGB(255, 255, 255)) {
      EXPECT_EQ(ink.count, 0) << "white on the white page";
    } else {
      ASSERT_GT(ink.count, 0);
      EXPECT_EQ(GetPixel(dc_, ink.points[0].x, ink.points[0].y), c.drawn);
    }
  }
}

// The request's rectangle clips the text: nothing lands past the
// printable area even on a larger surface.
TEST_F(WmDrawTest, TheRequestRectangleClipsTheText) {
  Wm wide;
  wide.text = "WWWWWWWWWW";
  StoreList({wide});
  Page(500, 400);
  // The request covers 300 of the surface's 500 columns. The centred text is wider than that and
  // is cut on both sides, and since a rectangle's right edge is exclusive the last inked column is
  // 299.
  ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(7, 300, 400, 100)), 1);
  const Ink ink = InkOf();
  ASSERT_GT(ink.count, 0);
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.right, 299);
}

TEST_F(WmDrawTest, TheDcIsLeftAsItWas) {
  StoreList({Wm{}});
  Page(300, 300);
  // Everything set from here on differs from a new DC's defaults, so a draw that merely put
  // defaults back would be noticed.
  HFONT own = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, own);
  SetMapMode(dc_, MM_LOMETRIC);
  SetBkMode(dc_, OPAQUE);
  SetTextAlign(dc_, TA_BASELINE | TA_RIGHT);
  SetTextColor(dc_, RGB(1, 2, 3));
  SetBkColor(dc_, RGB(4, 5, 6));
  IntersectClipRect(dc_, 0, 0, 250, 260);
  ASSERT_EQ(DrawTextRequest(dc_, printer_, Request(7, 300, 300, 100)), 1);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), own);
  EXPECT_EQ(GetMapMode(dc_), MM_LOMETRIC);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  // SetTextAlign returns the former alignment, so this reads the value by overwriting it.
  EXPECT_EQ(SetTextAlign(dc_, 0), static_cast<UINT>(TA_BASELINE | TA_RIGHT));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc_), RGB(4, 5, 6));
  RECT box{};
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 250);
  EXPECT_EQ(box.bottom, 260);
  // The font must be out of the DC before it can be deleted; a stock font takes its place.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(own);
}

TEST_F(WmDrawTest, AnIdTheListDoesNotHoldDrawsNothing) {
  StoreList({Wm{}});
  Page(200, 200);
  // The list holds id 7 alone, so 9 is a plain miss, while 0 and 0xFFFF make sure that neither end
  // of the range is taken as "any record".
  EXPECT_EQ(DrawTextRequest(dc_, printer_, Request(9, 200, 200, 100)), 0);
  EXPECT_EQ(DrawTextRequest(dc_, printer_, Request(0, 200, 200, 100)), 0) << "no wildcard lookup";
  EXPECT_EQ(DrawTextRequest(dc_, printer_, Request(0xFFFF, 200, 200, 100)), 0);
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(InkOf().count, 0);
  EXPECT_EQ(GetMapMode(dc_), MM_TEXT);

  // No list at all, and a printer that cannot be read.
  ASSERT_EQ(DeletePrinterDataA(printer_, "Watermark"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(DrawTextRequest(dc_, printer_, Request(7, 200, 200, 100)), 0);
  EXPECT_EQ(DrawTextRequest(dc_, nullptr, Request(7, 200, 200, 100)), 0);
  EXPECT_TRUE(heard_.empty());
}

// The three lines upside down: each starts at the right end of the
// centred text and the next goes one line height up the page.
TEST_F(WmDrawTest, TheInstructionLinesAreDrawnUpsideDownInTheMiddle) {
  SETLINESPROC set = LoadLines();
  ASSERT_NE(set, nullptr);
  set("Take the printed stack out", "Turn it over", "Put it back in tray 1");
  Page(850, 1100);
  ASSERT_EQ(DrawResourceText(dc_, lines_, 100, 850, 1100), 1);
  ASSERT_EQ(heard_.size(), 3u);
  // 14 * 100 / 72 is 19.44, rounded to 19; the minus sign asks for character height rather than
  // cell height.
  const LONG height = -MulDiv(14, 100, 72);
  ASSERT_EQ(height, -19);
  LONG widest = 0;
  // The widest line decides the start of all three, so they share one edge instead of being
  // centred one by one.
  for (const char* line : {"Take the printed stack out", "Turn it over", "Put it back in tray 1"})
    widest = std::max(widest, Extent(line, height, 1800, FW_DONTCARE, u"").cx);
  const std::u16string texts[3] = {u"Take the printed stack out", u"Turn it over", u"Put it back in tray 1"};
  for (int i = 0; i < 3; ++i) {
    const Heard& h = heard_[static_cast<size_t>(i)];
    EXPECT_EQ(h.text, texts[i]);
    EXPECT_EQ(h.call.font.lfHeight, height);
    EXPECT_EQ(h.call.font.lfEscapement, 1800);
    EXPECT_EQ(h.call.font.lfOrientation, 1800);
    EXPECT_EQ(h.call.textColor, RGB(0, 0, 0));
    EXPECT_EQ(h.call.bkMode, TRANSPARENT);
    // Turned by 180 degrees, text runs leftwards from its reference point, so the start lies half
    // the widest line to the right of the page centre, 850 / 2 = 425.
    EXPECT_EQ(h.call.reference.x, widest / 2 + 425) << i;
    // height is negative, so the lines start at 550, 531 and 512.
    EXPECT_EQ(h.call.reference.y, 550 + i * height) << i;
  }
  // Black ink left of the right end and above the middle line.
  const Ink ink = InkOf();
  ASSERT_GT(ink.count, 0);
  EXPECT_LE(ink.right, widest / 2 + 425 + 2);
  EXPECT_GE(ink.left, widest / 2 + 425 - widest - 2);
  // Upside down, the glyphs stand above their reference point, so ink ends near 550 and reaches up
  // at most three line heights, to 493, with a few pixels of slack on both bounds.
  EXPECT_LE(ink.bottom, 552);
  EXPECT_GE(ink.top, 550 + 3 * height - 10);
  EXPECT_EQ(GetPixel(dc_, ink.points[0].x, ink.points[0].y), RGB(0, 0, 0));
}

TEST_F(WmDrawTest, APageNarrowerThanTheWidestLineTakesTwelvePoints) {
  SETLINESPROC set = LoadLines();
  ASSERT_NE(set, nullptr);
  set("A line wider than the page", "Two", "Three");
  const LONG at14 = Extent("A line wider than the page", -MulDiv(14, 100, 72), 1800, FW_DONTCARE, u"").cx;
  const LONG at12 = Extent("A line wider than the page", -MulDiv(12, 100, 72), 1800, FW_DONTCARE, u"").cx;
  // One pixel less than the line needs at 14 points is enough to trigger the smaller size.
  const int width = static_cast<int>(at14) - 1;
  Page(width + 50, 400);
  ASSERT_EQ(DrawResourceText(dc_, lines_, 100, width, 400), 1);
  ASSERT_EQ(heard_.size(), 3u);
  // 12 * 100 / 72 is 16.67, rounded to 17. The spacing shrinks with the font, so the third line
  // starts at 200 - 34 = 166.
  EXPECT_EQ(heard_[0].call.font.lfHeight, -17);
  // The two halves are cut to whole pixels separately; halving their sum could differ by one when
  // both are odd.
  EXPECT_EQ(heard_[0].call.reference.x, at12 / 2 + width / 2);
  EXPECT_EQ(heard_[2].call.reference.y, 200 - 2 * 17);

  // As wide as the line: 14 points stay.
  heard_.clear();
  ASSERT_EQ(DrawResourceText(dc_, lines_, 100, static_cast<int>(at14), 400), 1);
  EXPECT_EQ(heard_[0].call.font.lfHeight, -19);
}

// Each line is left out in turn. Even when just the third is missing the first two are not drawn,
// so all the strings must be loaded before the first text call.
TEST_F(WmDrawTest, AMissingInstructionLineDrawsNothing) {
  SETLINESPROC set = LoadLines();
  ASSERT_NE(set, nullptr);
  Page(400, 400);
  set("One", nullptr, "Three");
  EXPECT_EQ(DrawResourceText(dc_, lines_, 100, 400, 400), 0);
  set(nullptr, "Two", "Three");
  EXPECT_EQ(DrawResourceText(dc_, lines_, 100, 400, 400), 0);
  set("One", "Two", nullptr);
  EXPECT_EQ(DrawResourceText(dc_, lines_, 100, 400, 400), 0);
  EXPECT_EQ(DrawResourceText(dc_, nullptr, 100, 400, 400), 0);
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(InkOf().count, 0);
}

}  // namespace
