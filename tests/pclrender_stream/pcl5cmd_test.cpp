// PCL 5 commands: the escape builders, cursor moves into n-up cells, font
// size commands, the number formatters and the rectangle helpers; streams
// are checked by decoding them.
#include <string>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "pclrender/device/pcl5cmd.h"
#include "streamtest.h"

namespace {

// Flushing comes first, because commands still waiting in the buffers would be absent from the
// decoded list.
std::vector<std::string> Commands(OutputRig& rig) { return PclEscapes(DecodePcl(rig.Flushed())); }

const PCLNUP kPlain = {1, 0, 0, 2400, 3200, 2400, 3200};
// A cell at offset (100, 50) measuring 1200 x 1600 for a page of 2400 x 3200, so positions shrink
// to half before the offset is added. kPlain has equal sizes and no offset, which leaves positions
// unchanged.
const PCLNUP kTwoUp = {2, 100, 50, 1200, 1600, 2400, 3200};

// The first four values are the arguments of BuildEscSeq; `text` is the readable form that
// PclBytes turns into the expected bytes.
struct EscCase {
  const char* name;
  char group, param, term;
  SHORT value;
  const char* text;
};

// The returned length leaves out the closing NUL, which is why buffer[n] must be that NUL. The
// longest signed case takes 10 bytes: escape, two characters, six for -32768 and the terminator.
TEST(Pcl5Cmd, BuildEscSeqWritesDecimalAndNul) {
  const EscCase cases[] = {
      {"cursor", '*', 'p', 'X', 300, "ESC*p300X"},  {"paper", '&', 'l', 'A', 26, "ESC&l26A"},
      {"negative", '*', 'p', 'Y', -5, "ESC*p-5Y"},  {"zero", '&', 'l', 'S', 0, "ESC&l0S"},
      {"most negative", '*', 'p', 'X', -32768, "ESC*p-32768X"},
  };
  for (const EscCase& c : cases) {
    char buffer[16];
    int n = BuildEscSeq(buffer, c.group, c.param, c.term, c.value);
    std::vector<BYTE> want = PclBytes(c.text);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + n), want) << c.name;
    EXPECT_EQ(buffer[n], '\0') << c.name;
  }
  char buffer[16];
  // The largest DWORD gives 14 bytes (1 + 2 + 10 + 1), or 15 with the NUL, so 16 is enough for any
  // value.
  int n = BuildEscSeqUnsigned(buffer, '*', 'b', 'W', 4294967295u);
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + n), PclBytes("ESC*b4294967295W"));
}

TEST(Pcl5Cmd, PclCmdAndGroupsDecodeAsWritten) {
  OutputRig rig;
  PclCmd(&rig.out, '&', 'l', 2, 'A');
  const PCLPARAM raster[] = {{128, 't', FALSE}, {512, 'S', FALSE}};
  PclCmdGroup(&rig.out, '*', 'r', raster);
  // The case of the terminators is set by position, not by the caller: 'O' comes out as 'o'
  // because more follows, and the last 'f' as 'F' because it closes the sequence. TRUE in the
  // third field puts "0." before the value, so 16 becomes 0.16.
  const PCLPARAM mixedCase[] = {{1, 'O', FALSE}, {16, 'c', TRUE}, {-3, 'e', FALSE}, {60, 'f', FALSE}};
  PclCmdGroup(&rig.out, '&', 'l', mixedCase);
  // An empty group must write nothing at all, not even the prefix; only four commands are expected
  // below.
  PclCmdGroup(&rig.out, '&', 'l', std::span<const PCLPARAM>());
  PclEsc(&rig.out, 'E');
  std::vector<std::string> want = {"ESC&l2A", "ESC*r128t512S", "ESC&l1o0.16c-3e60F", "ESCE"};
  EXPECT_EQ(Commands(rig), want);
}

TEST(Pcl5Cmd, CommandsWithoutParameterOrWithTextValues) {
  struct Row {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*write)(PCLOUT*);
    const char* text;
  } rows[] = {
      {"mode without parameter", [](PCLOUT* out) { PclCmd(out, '%', 0, 1, 'B'); }, "ESC%1B"},
      {"mode zero", [](PCLOUT* out) { PclCmd(out, '%', 0, 0, 'A'); }, "ESC%0A"},
      {"universal exit", [](PCLOUT* out) { PclUel(out); }, "ESC%-12345X"},
      {"one text value",
       [](PCLOUT* out) {
         const PCLTEXTPARAM gamma[] = {{"2.2", 'i'}};
         PclCmdText(out, '*', 't', gamma);
       },
       "ESC*t2.2I"},
      {"combined text values",
       [](PCLOUT* out) {
         // Text values are copied as given, which allows decimals such as 0.08. The terminators
         // again take their case from their position in the list.
         const PCLTEXTPARAM values[] = {{"1", 'O'}, {"0.08", 'c'}, {"150", 'E'}, {"6300", 'f'}};
         PclCmdText(out, '&', 'l', values);
       },
       "ESC&l1o0.08c150e6300F"},
      {"empty value", [](PCLOUT* out) {
         // An empty value still sends its terminator, whereas an empty list sends nothing.
         const PCLTEXTPARAM none[] = {{"", 'B'}};
         PclCmdText(out, '*', 'r', none);
       },
       "ESC*rB"},
      {"no values", [](PCLOUT* out) { PclCmdText(out, '*', 'r', std::span<const PCLTEXTPARAM>()); }, ""},
  };
  for (const Row& row : rows) {
    OutputRig rig;
    row.write(&rig.out);
    EXPECT_EQ(rig.Flushed(), PclBytes(row.text)) << row.name;
  }
}

// The cache holds the last position, and the result is 1 when something was sent, not the number
// of commands. PCL reads a signed value as a move relative to the cursor, so -5 needs a move to 0
// first and then the step of -5.
TEST(Pcl5Cmd, MoveCursorSendsOnlyChanges) {
  OutputRig rig;
  WORD lastX = kPclCursorUnknown;
  EXPECT_EQ(MoveCursorX(&rig.out, &lastX, &kPlain, 120), 1);
  EXPECT_EQ(MoveCursorX(&rig.out, &lastX, &kPlain, 120), 0);
  EXPECT_EQ(MoveCursorX(&rig.out, &lastX, &kPlain, -5), 1);
  std::vector<std::string> want = {"ESC*p120X", "ESC*p0X", "ESC*p-5X"};
  EXPECT_EQ(Commands(rig), want);
}

// Position -1 stored in a WORD is 0xFFFF, the same bits as the unknown marker. A bare comparison
// would take it for the current position and skip the move. Each call must send its pair, to 0 and
// then by -1, which makes four commands.
TEST(Pcl5Cmd, UnknownCacheAlwaysSendsEvenForMinusOne) {
  OutputRig rig;
  WORD lastY = kPclCursorUnknown;
  MoveCursorYUnscaled(&rig.out, &lastY, -1);
  lastY = kPclCursorUnknown;
  MoveCursorYUnscaled(&rig.out, &lastY, -1);
  EXPECT_EQ(Commands(rig).size(), 4u) << "position -1 shares its bits with the unknown marker";
}

// X is 100 + 1000 x 1200 / 2400 = 600 and Y is 50 + 1000 x 1600 / 3200 = 550. For -10 the cell
// position is 100 - 5 = 95, which is positive, so one absolute move is enough. The unscaled form
// ignores the cell.
TEST(Pcl5Cmd, MoveCursorScalesIntoTheNupCell) {
  OutputRig rig;
  WORD lastX = kPclCursorUnknown, lastY = kPclCursorUnknown;
  MoveCursorX(&rig.out, &lastX, &kTwoUp, 1000);
  MoveCursorY(&rig.out, &lastY, &kTwoUp, 1000);
  MoveCursorX(&rig.out, &lastX, &kTwoUp, -10);
  MoveCursorXUnscaled(&rig.out, &lastX, 1000);
  std::vector<std::string> want = {"ESC*p600X", "ESC*p550Y", "ESC*p95X", "ESC*p1000X"};
  EXPECT_EQ(Commands(rig), want);
}

// Flag 1 asks for the height and 0 for the pitch; `size` is in hundredths of a point, `res` in
// dots per inch.
struct FontCase {
  const char* name;
  const PCLNUP* nup;
  DWORD flags;
  LONG size, res, avg, upem;
  const char* text;
};

// Pitch is characters per inch: a width of 24 dots at 300 dpi gives 300 / 24 = 12.50. In the
// half-size cell the height halves to 6.00 and the pitch doubles to 25.00.
TEST(Pcl5Cmd, BuildFontSizeCmd) {
  const FontCase cases[] = {
      {"height", &kPlain, 1, 1200, 300, 0, 2048, "ESC(s12.00V"},
      {"pitch from width 24", &kPlain, 0, 1200, 300, 1000, 2048, "ESC(s12.50H"},
      {"height in a 2-up cell", &kTwoUp, 1, 1200, 300, 0, 2048, "ESC(s6.00V"},
      {"pitch in a 2-up cell", &kTwoUp, 0, 1200, 300, 1000, 2048, "ESC(s25.00H"},
  };
  for (const FontCase& c : cases) {
    char buffer[32];
    int n = BuildFontSizeCmd(buffer, c.nup, c.flags, c.size, c.res, c.avg, c.upem);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + n), PclBytes(c.text)) << c.name;
  }
}

// `height` is in hundredths of a point and `width` in whole dots; `avg` and `upem` are in font
// units.
struct WidthCase {
  const char* name;
  LONG avg, upem, height, res, width;
};

// The em size is worked out in hundredths of a dot and rounded to a whole dot first: 1200 x 300 /
// 72 = 5000, then 5000 x 1000 / 2048 = 2441, which rounds to 24. For 1020 the em is 4250, rounded
// to 4300; half of that is 2150, giving 22. A zero em size or a width that rounds to 0 yields 1.
TEST(Pcl5Cmd, ComputeCharWidth) {
  const WidthCase cases[] = {
      {"2048 units, 12 pt", 1000, 2048, 1200, 300, 24},
      {"em rounded up to 4200", 1024, 2048, 1000, 300, 21},
      {"em remainder 50 rounds up", 1024, 2048, 1020, 300, 22},
      {"1000 units, floating form", 500, 1000, 1200, 300, 25},
      {"no em size", 500, 0, 1200, 300, 1},
      {"tiny width stays 1", 1, 2048, 100, 300, 1},
      // 999.99 pt at 1200 dpi: e = 99999 x 1200 / 72 = 1,666,650, rounded to
      // 1,666,700; 1,666,700 x 2047 / 2048 = 1,665,886 (past 2^31 before the
      // division), / 100 rounds to 16,659.
      {"large em size, 2048 units", 2047, 2048, 99999, 1200, 16659},
      // 1,666,700 x 2048 / 2048 = 1,666,700, / 100 = 16,667.
      {"large em size, full width", 2048, 2048, 99999, 1200, 16667},
      // 327.67 pt at 2400 dpi: e = 32767 x 2400 / 72 = 1,092,233, rounded to
      // 1,092,200; x 4096 / 2048 = 2,184,400, / 100 = 21,844.
      {"wide glyphs at 2400 dpi", 4096, 2048, 32767, 2400, 21844},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(ComputeCharWidth(c.avg, c.upem, c.height, c.res), c.width) << c.name;
  }
}

// The fraction always has two digits, so 705 gives "7.05". For -50 the whole part is 0 and carries
// no sign, so the minus has to be written separately.
TEST(Pcl5Cmd, FormatHundredths) {
  const std::pair<LONG, const char*> cases[] = {{1667, "16.67"}, {705, "7.05"}, {1205, "12.05"}, {1250, "12.50"},
                                                {1200, "12.00"}, {0, "0.00"},   {5, "0.05"},     {-50, "-0.50"},
                                                {-1667, "-16.67"}};
  for (const auto& [value, text] : cases) {
    char buffer[16];
    int n = FormatHundredths(value, buffer);
    EXPECT_EQ(std::string(buffer), text) << value;
    EXPECT_EQ(n, static_cast<int>(std::string(text).size())) << value;
  }
}

TEST(Pcl5Cmd, IntegerFormattersAndStringHelpers) {
  char buffer[16];
  // -32768 has no positive counterpart in a SHORT, so the digits cannot come from a plain SHORT
  // negation. The result counts the sign but not the NUL.
  EXPECT_EQ(FormatInt16(-32768, buffer), 6);
  EXPECT_STREQ(buffer, "-32768");
  FormatInt16(0, buffer);
  EXPECT_STREQ(buffer, "0");
  FormatUInt16(65535, buffer);
  EXPECT_STREQ(buffer, "65535");
  EXPECT_EQ(FormatUInt32(4294967295u, buffer), 10);
  EXPECT_STREQ(buffer, "4294967295");
  char text[] = "abcd";
  ReverseString(text);
  EXPECT_STREQ(text, "dcba");
  // Here "ESC" is three ordinary letters, not the escape byte, so 'p' has the zero-based index 4.
  EXPECT_EQ(FindCharIndex("ESC*p", 'p'), 4);
  EXPECT_EQ(FindCharIndex("ESC*p", 'q'), -1);
}

TEST(Pcl5Cmd, OutputFormatted) {
  // %X pads to two hex digits. %f reads the value as 8.8 fixed point: 0x180 / 256 = 1.5. Text
  // before the format, as in "PW%d", is kept.
  const std::pair<const char*, SHORT> cases[] = {{"%X", 5}, {"%f", 0x180}, {"PW%d", -3}, {"%b", 1}};
  const char* want[] = {"05", "1.5", "PW-3", "true"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    OutputRig rig;
    OutputFormatted(&rig.out, cases[i].first, cases[i].second);
    std::vector<BYTE> bytes = rig.Flushed();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want[i]) << cases[i].first;
  }
  // Both calls share one rig, so a single empty result proves that neither wrote anything.
  OutputRig rig;
  OutputFormatted(&rig.out, "%s", 0);
  OutputFormatted(&rig.out, "a format far too long %d", 1);
  EXPECT_TRUE(rig.Flushed().empty()) << "formats that could overflow 32 bytes write nothing";
}

// The in-place form just takes the larger left and top and the smaller right and bottom, so
// rectangles that lie apart leave left 30 beyond right 10. Callers have to test for that.
// IntersectRects instead clears the result for separate rectangles, but keeps the zero-width
// overlap of touching ones.
TEST(Pcl5Cmd, Rectangles) {
  RECTL a = {0, 0, 10, 10};
  const RECTL b = {5, 5, 20, 20};
  IntersectRectInPlace(&a, &b);
  EXPECT_EQ((std::vector<LONG>{a.left, a.top, a.right, a.bottom}), (std::vector<LONG>{5, 5, 10, 10}));
  RECTL apart = {0, 0, 10, 10};
  const RECTL far = {30, 30, 40, 40};
  IntersectRectInPlace(&apart, &far);
  EXPECT_EQ(apart.left, 30) << "no emptiness test in place";
  EXPECT_EQ(apart.right, 10);
  RECTL r;
  const RECTL left = {0, 0, 10, 10}, touching = {10, 0, 20, 10};
  IntersectRects(&r, &left, &touching);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 0, 10, 10}));
  IntersectRects(&r, &left, &far);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 0, 0}));
}

TEST(Pcl5Cmd, RasterBufferSize) {
  // These two are checked while compiling, so the function has to stay constexpr.
  static_assert(ComputeRasterBufferSize(10, 1, 1) == 640);
  static_assert(ComputeRasterBufferSize(2, 24, 1) == 132);
  EXPECT_EQ(ComputeRasterBufferSize(0, 8, 3), 0u);
}

}  // namespace
