// Tests of the whole-state text hook of a printer context: what a text call
// hands the host (the run, its points in device pixels, the font, colours,
// spacing and the clip), and the spacing calls it carries.
#include <numeric>
#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/printdc.h"

namespace {

// A copy of one call, its arrays kept.
struct Heard {
  // The struct is copied whole, but its pointers still name the caller's arrays. The tests
  // therefore read plain fields from here and read the run, advances and clip from the containers
  // below.
  PLATTEXTOUT call{};
  std::u16string text;
  std::vector<INT> advances;
  std::vector<POINT> clipPoints;
  std::vector<UINT> clipFigures;
};

// Passed to PlatSetPrinterHooks as the context pointer. Both hooks cast it back to Host, so one
// object collects what each of them hears.
struct Host {
  std::vector<Heard> heard;
  int oldHookCalls = 0;
};

// The older per-run hook. It counts its calls and ignores the run, which is enough to show that
// binding textOut does not silence it.
void OldText(void* c, int, int, LPCWSTR, UINT, int) { ++static_cast<Host*>(c)->oldHookCalls; }

void HearText(void* c, const PLATTEXTOUT* call) {
  Heard h;
  h.call = *call;
  h.text.assign(call->text, call->count);
  // One advance belongs to each UTF-16 unit of the run, so count sizes this array as well as the
  // text.
  h.advances.assign(call->advances, call->advances + call->count);
  // The points of all figures lie end to end in one array, so its length is the sum of the figure
  // counts. One figure of 4 corners gives 4, and a call with zero figures skips the loop and
  // leaves 0.
  UINT points = 0;
  for (UINT i = 0; i < call->clipFigures; ++i) points += call->clipFigureCounts[i];
  if (call->clipPoints != nullptr) h.clipPoints.assign(call->clipPoints, call->clipPoints + points);
  if (call->clipFigureCounts != nullptr) h.clipFigures.assign(call->clipFigureCounts, call->clipFigureCounts + call->clipFigures);
  static_cast<Host*>(c)->heard.push_back(h);
}

// Binds the hooks to a memory context over a 400 by 300 bitmap. The text calls need no real
// printer, and the bitmap's size shows up as the clip box when no clip is set.
class TextOutHookTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(400, 300, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    PLATPRINTERHOOKS hooks{};
    hooks.text = OldText;
    hooks.textOut = HearText;
    ASSERT_TRUE(PlatSetPrinterHooks(dc_, &hooks, &host_));
  }
  // The context goes first: a bitmap or font still selected into a live context must not be
  // deleted. The base class is torn down last.
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    if (font_ != nullptr) DeleteObject(font_);
    PlatTest::TearDown();
  }
  // Makes a font, selects it and keeps it in font_ for TearDown. Escapement and orientation get
  // the same value, in tenths of a degree.
  void Font(LONG height, LONG escapement, LONG weight, BYTE italic, const char16_t* face, BYTE charSet) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charSet;
    // Copies at most LF_FACESIZE - 1 units. The structure was zeroed above, so the name stays
    // terminated even when it is cut.
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT made = CreateFontIndirectW(&lf);
    // The new font is selected before the old one is deleted, so the font being deleted is no
    // longer in use by dc_.
    SelectObject(dc_, made);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
  }
  // The reference points into a vector that grows with each text call. Fetch it again after
  // drawing more text instead of keeping the old one.
  const Heard& Last() {
    EXPECT_FALSE(host_.heard.empty());
    return host_.heard.back();
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HFONT font_ = nullptr;
  Host host_;
};

TEST_F(TextOutHookTest, ANarrowCallHandsOverTheWholeTextState) {
  Font(-30, 0, FW_BOLD, 1, u"Arial", ANSI_CHARSET);
  // The origin moves the expected points to device pixels: x 150 + 7 = 157 and y 100 + 9 = 109.
  SetViewportOrgEx(dc_, 7, 9, nullptr);
  SetTextAlign(dc_, TA_CENTER | TA_BASELINE);
  SetTextColor(dc_, RGB(10, 20, 30));
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(200, 210, 220));
  SetTextCharacterExtra(dc_, 2);
  SetTextJustification(dc_, 7, 2);
  // Given in logical units after the origin was set, so the host should hear it shifted by (7, 9):
  // left 5 + 7 = 12, bottom 200 + 9 = 209.
  IntersectClipRect(dc_, 5, 6, 300, 200);
  // The narrow call must reach the hook as UTF-16, which is why the text is compared with a wide
  // literal below.
  ASSERT_TRUE(TextOutA(dc_, 150, 100, "A B C", 5));

  ASSERT_EQ(host_.heard.size(), 1u);
  EXPECT_EQ(host_.oldHookCalls, 1) << "the old hook still hears the run";
  const Heard& h = Last();
  EXPECT_EQ(h.text, u"A B C");
  EXPECT_EQ(h.call.reference.x, 157);
  EXPECT_EQ(h.call.reference.y, 109);
  EXPECT_EQ(h.call.align, static_cast<UINT>(TA_CENTER | TA_BASELINE));
  // TA_CENTER puts the start of the run half its width left of the reference point, in integer
  // division: a width of 41 would move it 20. TA_BASELINE leaves y as it is.
  EXPECT_EQ(h.call.origin.x, 157 - h.call.width / 2);
  EXPECT_EQ(h.call.origin.y, 109);
  EXPECT_EQ(h.call.font.lfHeight, -30);
  EXPECT_EQ(h.call.font.lfWeight, FW_BOLD);
  EXPECT_EQ(h.call.font.lfItalic, 1);
  EXPECT_EQ(h.call.font.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(std::u16string(h.call.font.lfFaceName), u"Arial");
  EXPECT_EQ(h.call.em, 30);
  EXPECT_EQ(h.call.textColor, RGB(10, 20, 30));
  EXPECT_EQ(h.call.bkMode, OPAQUE);
  EXPECT_EQ(h.call.bkColor, RGB(200, 210, 220));
  EXPECT_EQ(h.call.charExtra, 2);
  EXPECT_EQ(h.call.breakExtra, 7);
  EXPECT_EQ(h.call.breakCount, 2);
  EXPECT_EQ(h.call.options, 0u);
  EXPECT_EQ(h.call.clipKind, PLATCLIP_RECT);
  EXPECT_EQ(h.call.clipBox.left, 12);
  EXPECT_EQ(h.call.clipBox.top, 15);
  EXPECT_EQ(h.call.clipBox.right, 307);
  EXPECT_EQ(h.call.clipBox.bottom, 209);

  // The advances: the face's, 2 more a character, the 7 break pixels as 4
  // on the first space and 3 on the second; the extent measures the same.
  ASSERT_EQ(h.advances.size(), 5u);
  EXPECT_EQ(std::accumulate(h.advances.begin(), h.advances.end(), 0), h.call.width);
  // Measured while the extra and the justification are still set. Both are then cleared so that
  // the plain sizes can serve as the base for the sums below.
  SIZE a{};
  GetTextExtentPoint32W(dc_, u"A", 1, &a);
  SetTextJustification(dc_, 0, 0);
  SetTextCharacterExtra(dc_, 0);
  SIZE plainA{}, plainSpace{}, plainRun{};
  GetTextExtentPoint32W(dc_, u"A", 1, &plainA);
  GetTextExtentPoint32W(dc_, u" ", 1, &plainSpace);
  GetTextExtentPoint32W(dc_, u"A B C", 5, &plainRun);
  EXPECT_EQ(a.cx, plainA.cx + 2);
  EXPECT_EQ(h.advances[0], plainA.cx + 2);
  EXPECT_EQ(h.advances[1], plainSpace.cx + 2 + 4);
  EXPECT_EQ(h.advances[3], plainSpace.cx + 2 + 3);
  // The last character gets its extra too, so five characters add 10, and the breaks add 7: the
  // run is 17 wider than the plain one.
  EXPECT_EQ(h.call.width, plainRun.cx + 5 * 2 + 7);
}

TEST_F(TextOutHookTest, ExtTextOutCarriesItsRectangleAndTheDefaultsOfAFreshContext) {
  SetViewportOrgEx(dc_, 3, 4, nullptr);
  // With the origin at (3, 4) this rectangle becomes 13, 24, 113, 64 in device pixels.
  const RECT r{10, 20, 110, 60};
  ASSERT_TRUE(ExtTextOutW(dc_, 12, 22, ETO_CLIPPED | ETO_OPAQUE, &r, u"Hi", 2, nullptr));
  const Heard& h = Last();
  EXPECT_EQ(h.call.options, static_cast<UINT>(ETO_CLIPPED | ETO_OPAQUE));
  EXPECT_EQ(h.call.rect.left, 13);
  EXPECT_EQ(h.call.rect.top, 24);
  EXPECT_EQ(h.call.rect.right, 113);
  EXPECT_EQ(h.call.rect.bottom, 64);
  // The ETO_CLIPPED rectangle travels in rect and options and does not turn into a context clip.
  // The clip box therefore stays at the bitmap's full 400 by 300.
  EXPECT_EQ(h.call.clipKind, PLATCLIP_NONE);
  EXPECT_EQ(h.call.clipBox.right, 400);
  EXPECT_EQ(h.call.clipBox.bottom, 300);
  EXPECT_EQ(h.call.align, 0u);
  // Top-left alignment: the baseline lies an ascent below the point.
  EXPECT_EQ(h.call.origin.x, 15);
  // 22 + 4 = 26 is the reference point in device pixels. The ascent is added because origin lies
  // on the baseline.
  EXPECT_EQ(h.call.origin.y, 26 + h.call.ascent);
  EXPECT_LT(h.call.font.lfHeight, 0) << "a font of height 0 is told at the size it is drawn";
  EXPECT_EQ(h.call.font.lfHeight, -h.call.em);
  EXPECT_EQ(h.call.bkMode, OPAQUE);
  EXPECT_EQ(h.call.textColor, RGB(0, 0, 0));

  // The caller's widths stand as given, extra or not.
  SetTextCharacterExtra(dc_, 5);
  // 11 + 13 = 24. Had the character extra of 5 been added to both, the width would be 34.
  const INT dx[2] = {11, 13};
  ASSERT_TRUE(ExtTextOutW(dc_, 0, 0, 0, nullptr, u"Hi", 2, dx));
  EXPECT_EQ(Last().advances, (std::vector<INT>{11, 13}));
  EXPECT_EQ(Last().call.width, 24);
  EXPECT_EQ(Last().call.options, 0u);
}

TEST_F(TextOutHookTest, APathClipIsToldAsItsFigures) {
  // 450 tenths of a degree is a 45 degree turn.
  Font(-20, 450, FW_NORMAL, 0, u"Arial", ANSI_CHARSET);
  SetViewportOrgEx(dc_, 10, 0, nullptr);
  BeginPath(dc_);
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, 0, 100);
  LineTo(dc_, 200, 100);
  LineTo(dc_, 200, 0);
  // Closing the figure adds no fifth point: the host hears the 4 corners and one figure count of
  // 4.
  CloseFigure(dc_);
  EndPath(dc_);
  ASSERT_TRUE(SelectClipPath(dc_, RGN_COPY));
  ASSERT_TRUE(TextOutW(dc_, 50, 80, u"Wm", 2));
  const Heard& h = Last();
  EXPECT_EQ(h.call.font.lfEscapement, 450);
  EXPECT_EQ(h.call.font.lfOrientation, 450);
  // The path is an upright rectangle, yet it is told as a polygon and not as PLATCLIP_RECT. Its
  // points arrive in drawing order, each x moved by the origin's 10.
  EXPECT_EQ(h.call.clipKind, PLATCLIP_POLYGON);
  EXPECT_EQ(h.call.clipBox.left, 10);
  EXPECT_EQ(h.call.clipBox.top, 0);
  EXPECT_EQ(h.call.clipBox.right, 210);
  EXPECT_EQ(h.call.clipBox.bottom, 100);
  ASSERT_EQ(h.clipFigures, (std::vector<UINT>{4}));
  ASSERT_EQ(h.clipPoints.size(), 4u);
  const POINT expected[4] = {{10, 0}, {10, 100}, {210, 100}, {210, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(h.clipPoints[i].x, expected[i].x) << i;
    EXPECT_EQ(h.clipPoints[i].y, expected[i].y) << i;
  }
  // A turned run's origin lies an ascent across the baseline from the
  // top-left reference point: down and to the right at 45 degrees.
  EXPECT_EQ(h.call.reference.x, 60);
  EXPECT_GT(h.call.origin.x, 60);
  EXPECT_GT(h.call.origin.y, 80);
}

TEST_F(TextOutHookTest, AnUnboundContextTellsNothing) {
  // Null hooks unbind the context. The text call still succeeds, since it draws on the bitmap
  // whether or not a host listens.
  ASSERT_TRUE(PlatSetPrinterHooks(dc_, nullptr, nullptr));
  ASSERT_TRUE(TextOutW(dc_, 0, 0, u"A", 1));
  EXPECT_TRUE(host_.heard.empty());
}

TEST_F(TextOutHookTest, SpacingCallsAnswerTheirFormerValues) {
  EXPECT_EQ(GetTextCharacterExtra(dc_), 0);
  EXPECT_EQ(SetTextCharacterExtra(dc_, 3), 0);
  EXPECT_EQ(SetTextCharacterExtra(dc_, 1), 3);
  EXPECT_EQ(GetTextCharacterExtra(dc_), 1);
  // A negative break count is refused, while the zero on the next line is accepted and leaves the
  // measured width below unchanged.
  EXPECT_FALSE(SetTextJustification(dc_, 4, -1));
  EXPECT_TRUE(SetTextJustification(dc_, 4, 0)) << "no breaks: nothing to spread";
  SIZE one{}, two{};
  SetTextCharacterExtra(dc_, 0);
  GetTextExtentPoint32W(dc_, u"a b", 3, &one);
  // The run has one space, so that space takes all 4 units and the extent grows by exactly 4.
  EXPECT_TRUE(SetTextJustification(dc_, 4, 1));
  GetTextExtentPoint32W(dc_, u"a b", 3, &two);
  EXPECT_EQ(two.cx, one.cx + 4);
  HDC gone = CreateCompatibleDC(nullptr);
  DeleteDC(gone);
  // A deleted context is answered with the failure value 0x80000000, which cannot be mistaken for
  // the former extra of 0 that a fresh context gives.
  EXPECT_EQ(SetTextCharacterExtra(gone, 1), static_cast<int>(0x80000000u));
  EXPECT_FALSE(SetTextJustification(gone, 1, 1));
}

}  // namespace
