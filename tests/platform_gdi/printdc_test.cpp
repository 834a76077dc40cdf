// Tests of printer device contexts: the calls that reach a host's hooks, and
// what a context without them answers.
#include "win/printdc.h"

#include <string>
#include <vector>

#include "tvrtest.h"

namespace {

// Binds a table of callbacks to a memory context and checks which GDI calls reach them and how
// their results come back. The callbacks get the Recorder as their context pointer and log into
// it, so a test can compare the order of calls, the text and its baseline. A Recorder must outlive
// its binding, as the context holds a bare pointer to it. Without a callback the printer calls
// report failure, while text output still succeeds.
struct Recorder {
  std::vector<std::string> calls;
  std::u16string text;
  int baseline = 0;
};

// Returns 7, a value distinct from the 0 of an unbound context, so a test can tell that the hook's
// own result was passed on. The 'x' shows that the caller's buffer is the one handed over.
int Escape(void* c, int code, int inSize, const char*, int outSize, char* out) {
  static_cast<Recorder*>(c)->calls.push_back("escape " + std::to_string(code) + " " + std::to_string(inSize));
  if (out != nullptr && outSize >= 1) out[0] = 'x';
  return 7;
}
int Start(void* c) {
  static_cast<Recorder*>(c)->calls.push_back("start");
  return 1;
}
int End(void* c) {
  static_cast<Recorder*>(c)->calls.push_back("end");
  return 1;
}
// Refuses a null DEVMODEW, which lets a test see a hook's FALSE turn into a null result from
// ResetDCW.
BOOL Reset(void* c, const DEVMODEW* dm) {
  static_cast<Recorder*>(c)->calls.push_back(dm != nullptr ? "reset" : "reset none");
  return dm != nullptr;
}
// The text comes with a count, so the append takes exactly that many units and needs no
// terminator.
void Text(void* c, int, int baseline, LPCWSTR text, UINT count, int) {
  static_cast<Recorder*>(c)->text.append(text, count);
  static_cast<Recorder*>(c)->baseline = baseline;
}

class PrintDcTest : public PlatTest {};

TEST_F(PrintDcTest, AContextWithoutHooksIsNoPrinter) {
  HDC dc = CreateCompatibleDC(nullptr);
  char out[4] = {};
  EXPECT_EQ(ExtEscape(dc, 19, 0, nullptr, 4, out), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  DEVMODEW dm{};
  EXPECT_EQ(ResetDCW(dc, &dm), nullptr);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  // Mapping modes run from 1 to 8. Values on either side, 0 and 9, answer 0 and leave MM_LOMETRIC
  // in place.
  EXPECT_EQ(SetMapMode(dc, 0), 0);
  EXPECT_EQ(SetMapMode(dc, 9), 0);
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  DeleteDC(dc);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0) << "a deleted context";
  EXPECT_FALSE(PlatSetPrinterHooks(dc, nullptr, nullptr));
}

TEST_F(PrintDcTest, HooksReceiveEachCallUntilUnbound) {
  HDC dc = CreateCompatibleDC(nullptr);
  Recorder r;
  const PLATPRINTERHOOKS hooks = {Escape, Start, End, Reset, Text};
  ASSERT_TRUE(PlatSetPrinterHooks(dc, &hooks, &r));
  char out[2] = {};
  EXPECT_EQ(ExtEscape(dc, 5006, 3, "abc", 2, out), 7);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(StartPage(dc), 1);
  EXPECT_EQ(EndPage(dc), 1);
  DEVMODEW dm{};
  EXPECT_EQ(ResetDCW(dc, &dm), dc);
  EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"escape 5006 3", "start", "end", "reset", "reset none"}));
  TextOutW(dc, 10, 20, u"Hi", 2);
  EXPECT_EQ(r.text, u"Hi");
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Under the default top alignment y = 20 is the top of the cell, so the hook's baseline lies one
  // ascent lower.
  EXPECT_EQ(r.baseline, 20 + metrics.tmAscent);
  ASSERT_TRUE(PlatSetPrinterHooks(dc, nullptr, nullptr));
  // Once unbound, the escape answers 0 and the log stays at its five entries.
  EXPECT_EQ(ExtEscape(dc, 5006, 0, nullptr, 0, nullptr), 0);
  EXPECT_EQ(r.calls.size(), 5u);
  DeleteDC(dc);
}

// A run in a turned font reaches the hook too (a stamp across the page is
// one), at its baseline origin: with TA_BASELINE that is the point given.
TEST_F(PrintDcTest, TurnedTextReachesTheHook) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 200);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Recorder r;
  const PLATPRINTERHOOKS hooks = {Escape, Start, End, Reset, Text};
  ASSERT_TRUE(PlatSetPrinterHooks(dc, &hooks, &r));
  LOGFONTW lf{};
  lf.lfHeight = -20;
  // In tenths of a degree: 450 turns the run by 45 degrees.
  lf.lfEscapement = 450;
  std::u16string face = u"DejaVu Sans";
  // copy() writes no terminator; the zeroed LOGFONTW supplies it after the 11 characters.
  face.copy(lf.lfFaceName, face.size());
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextAlign(dc, TA_BASELINE);
  EXPECT_TRUE(TextOutW(dc, 50, 150, u"Stamp", 5));
  EXPECT_EQ(r.text, u"Stamp");
  EXPECT_EQ(r.baseline, 150);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(PrintDcTest, AMissingHookFailsItsCall) {
  HDC dc = CreateCompatibleDC(nullptr);
  Recorder r;
  // The slots are positional: escape, start page, end page, reset, text.
  const PLATPRINTERHOOKS onlyEscape = {Escape, nullptr, nullptr, nullptr, nullptr};
  ASSERT_TRUE(PlatSetPrinterHooks(dc, &onlyEscape, &r));
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  DEVMODEW dm{};
  EXPECT_EQ(ResetDCW(dc, &dm), nullptr);
  EXPECT_TRUE(TextOutW(dc, 0, 0, u"A", 1));
  EXPECT_EQ(ExtEscape(dc, 8, 0, nullptr, 0, nullptr), 7);
  DeleteDC(dc);
}

}  // namespace
