// PCL XL writers: each data type against bytes written as readable text, the
// array length forms, the grey conversion, and the stream header and session
// start decoded back into operators.
#include <functional>
#include <type_traits>

#include "bytes_text.h"
#include "decode_xl.h"
#include "pclrender/device/pclxlout.h"
#include "streamtest.h"

namespace {

// An attribute id, an operator and a data-type tag are three types: one cannot
// stand where another is expected, so a call that swaps them does not compile.
static_assert(!std::is_invocable_v<decltype(&XlOperator), PCLOUT*, XLATTR>);
// A bare BYTE must not convert either, or a raw number could be passed where an operator belongs.
static_assert(!std::is_invocable_v<decltype(&XlOperator), PCLOUT*, BYTE>);
static_assert(!std::is_invocable_v<decltype(&XlUByteAttr), PCLOUT*, XLOP, BYTE>);
static_assert(!std::is_invocable_v<decltype(&XlUInt16Attr), PCLOUT*, XLTAG, WORD>);
static_assert(!std::is_invocable_v<decltype(&XlPutAttrId), PCLOUT*, BYTE>);
// The positive check: without it the refusals above could all hold merely because the parameter
// lists had changed.
static_assert(std::is_invocable_v<decltype(&XlUByteAttr), PCLOUT*, XLATTR, BYTE>);

// `write` makes one writer call on a fresh output, and `text` is the notation XlBytes turns into
// the expected bytes.
struct WriterCase {
  const char* name;
  std::function<void(PCLOUT*)> write;
  const char* text;
};

TEST(PclXlOut, EachWriterGivesItsBytes) {
  // Static storage is needed here: the lambdas below capture nothing, so they could not take the
  // addresses of ordinary locals.
  static const float half = 0.5f, two = 2.0f;
  static const WORD words[] = {1, 0x1234};
  // The array writer for longs keeps the low 16 bits of each: 0x12345678 becomes 0x5678 and -1
  // becomes 0xFFFF.
  static const LONG longs[] = {0x12345678, -1};
  static const SHORT shorts[] = {-2, 3};
  static const BYTE bytes[] = {9, 8, 7};
  // The values have unequal bytes so that a wrong byte order shows. The length 0x01020304 must
  // appear as 04 03 02 01, low byte first, and -10 as F6 FF.
  const WriterCase cases[] = {
      {"operator", [](PCLOUT* o) { XlOperator(o, XLOP_BeginPage); }, "BeginPage"},
      {"ubyte", [](PCLOUT* o) { XlUByteAttr(o, XLATTR_Measure, 0); }, "ubyte(0) Measure"},
      {"uint16", [](PCLOUT* o) { XlUInt16Attr(o, XLATTR_PageCopies, 0x0102); }, "uint16(258) PageCopies"},
      {"uint32", [](PCLOUT* o) { XlUInt32Attr(o, XLATTR_BlockByteLength, 70000); }, "uint32(70000) BlockByteLength"},
      {"sint16", [](PCLOUT* o) { XlSInt16Attr(o, XLATTR_PatternSelectID, -257); }, "sint16(-257) PatternSelectID"},
      {"sint32", [](PCLOUT* o) { XlSInt32Attr(o, XLATTR_DashOffset, -70000); }, "sint32(-70000) DashOffset"},
      {"real32", [](PCLOUT* o) { XlReal32Attr(o, XLATTR_PenWidth, &half); }, "real32(0.5) PenWidth"},
      {"uint16_xy", [](PCLOUT* o) { XlUInt16XYAttr(o, XLATTR_UnitsPerMeasure, 600, 600); },
       "uint16_xy(600,600) UnitsPerMeasure"},
      {"sint16_xy", [](PCLOUT* o) { XlSInt16XYAttr(o, XLATTR_PageOrigin, -10, 20); }, "hex(D3 F6 FF 14 00 F8 2A)"},
      {"real32_xy", [](PCLOUT* o) { XlReal32XYAttr(o, XLATTR_PageScale, &half, &two); },
       "real32_xy(0.5,2) PageScale"},
      {"uint16_box", [](PCLOUT* o) { XlUInt16BoxAttr(o, XLATTR_BoundingBox, 1, 2, 3, 4); },
       "uint16_box(1,2,3,4) BoundingBox"},
      {"sint16_box", [](PCLOUT* o) { XlSInt16BoxAttr(o, XLATTR_BoundingBox, -1, -2, 3, 4); },
       "sint16_box(-1,-2,3,4) BoundingBox"},
      {"uint16_array", [](PCLOUT* o) { XlUInt16ArrayAttr(o, XLATTR_LineDashStyle, words, 2); },
       "uint16_array(1,4660) LineDashStyle"},
      {"uint16_array from longs", [](PCLOUT* o) { XlUInt16ArrayFromLongs(o, XLATTR_LineDashStyle, longs, 2); },
       "uint16_array(0x5678,0xFFFF) LineDashStyle"},
      {"sint16_array", [](PCLOUT* o) { XlSInt16ArrayAttr(o, XLATTR_XSpacingData, shorts, 2); },
       "sint16_array(-2,3) XSpacingData"},
      {"ubyte_array", [](PCLOUT* o) { XlUByteArrayAttr(o, XLATTR_RGBColor, bytes, 3); }, "ubyte_array(9,8,7) RGBColor"},
      {"data length", [](PCLOUT* o) { XlDataLength(o, 0x01020304); }, "hex(FA 04 03 02 01)"},
      {"data length byte", [](PCLOUT* o) { XlDataLengthByte(o, 200); }, "databyte(200)"},
      {"raw pair", [](PCLOUT* o) { XlRawUInt16Pair(o, 0x0102, 0xFFFE); }, "hex(02 01 FE FF)"},
  };
  for (const WriterCase& c : cases) {
    OutputRig rig;
    c.write(&rig.out);
    EXPECT_EQ(rig.Flushed(), XlBytes(c.text)) << c.name;
  }
}

// The first bytes a writer produced.
std::vector<BYTE> Head(OutputRig& rig, size_t n) {
  std::vector<BYTE> all = rig.Flushed();
  // The min keeps the range inside a short output; the shorter result then fails the comparison
  // instead of reading past the end.
  return std::vector<BYTE>(all.begin(), all.begin() + static_cast<long>(std::min(n, all.size())));
}

// `count` is in colours when `rgb` is set and in bytes otherwise; `head` holds the array tag, the
// length tag and the length.
struct LengthCase {
  const char* name;
  DWORD count;
  BOOL rgb;
  const char* head;
};

// The length is counted in bytes written, three per colour: 85 x 3 = 255 still fits the one-byte
// form C0, while 86 x 3 = 258 = 0x0102 needs C1 with 02 01. 70,000 = 0x11170 passes 65,535 and
// takes the four-byte form C2.
TEST(PclXlOut, ArrayLengthsSwitchToUInt16AtTheRightCount) {
  const LengthCase cases[] = {
      {"255 bytes", 255, FALSE, "hex(C8 C0 FF)"},       {"256 bytes", 256, FALSE, "hex(C8 C1 00 01)"},
      {"85 colours are 255 bytes", 85, TRUE, "hex(C8 C0 FF)"},
      {"86 colours are 258 bytes", 86, TRUE, "hex(C8 C1 02 01)"},
      {"70000 bytes use uint32", 70000, FALSE, "hex(C8 C2 70 11 01 00)"},
  };
  for (const LengthCase& c : cases) {
    OutputRig rig;
    // A source colour occupies four bytes, of which three are written, so the colour cases read
    // count x 4 bytes. The byte cases use only the first quarter.
    std::vector<BYTE> data(c.count * 4, 0x11);
    if (c.rgb) XlRgbArrayAttr(&rig.out, XLATTR_PaletteData, data.data(), c.count);
    else XlUByteArrayAttr(&rig.out, XLATTR_PaletteData, data.data(), c.count);
    std::vector<BYTE> want = XlBytes(c.head);
    EXPECT_EQ(Head(rig, want.size()), want) << c.name;
  }
}

TEST(PclXlOut, LongArraysDecodeWhole) {
  OutputRig rig;
  // 40,000 bytes are more than one WriteSpoolBuffer call accepts, so the writer has to split them
  // without losing or repeating any.
  std::vector<BYTE> data(40000);
  // The period of 251 does not line up with power-of-two chunk sizes. The last value is 39,999 %
  // 251 = 90.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i % 251);
  XlUByteArrayAttr(&rig.out, XLATTR_TextData, data.data(), 40000);
  // The operator closes the attribute list, which lets the decoder hand back the array as an
  // attribute of one operator.
  XlOperator(&rig.out, XLOP_Text);
  XlDecoded x = DecodeXl(rig.Flushed(), false);
  // The assertions stop the test here, because the indexing below relies on one operator and
  // 40,000 values.
  ASSERT_TRUE(x.faults.empty());
  ASSERT_EQ(x.ops.size(), 1u);
  ASSERT_EQ(x.ops[0].attrs[0].values.size(), 40000u);
  EXPECT_EQ(x.ops[0].attrs[0].values[39999], 39999 % 251);
}

TEST(PclXlOut, RgbAndGreyArraysTakeThePixelBytes) {
  // Every fourth byte is 0xEE and must appear in neither array: the colours are red, green, blue
  // and an unused byte.
  const BYTE colors[] = {255, 255, 255, 0xEE, 0, 0, 0, 0xEE, 16, 32, 48, 0xEE};
  OutputRig rig;
  XlRgbArrayAttr(&rig.out, XLATTR_PaletteData, colors, 3);
  XlGrayArrayAttr(&rig.out, XLATTR_PaletteData, colors, 3, nullptr);
  BYTE inverse[256];
  // The table is applied to the finished grey, not to the colour channels: 29 becomes 255 - 29 =
  // 226. A null table leaves the grey as computed. The weights 5, 9 and 2 add up to 16, so white
  // stays exactly 255.
  for (int i = 0; i < 256; ++i) inverse[i] = static_cast<BYTE>(255 - i);
  XlGrayArrayAttr(&rig.out, XLATTR_PaletteData, colors, 3, inverse);
  // (5 x 16 + 9 x 32 + 2 x 48) >> 4 = 29.
  EXPECT_EQ(rig.Flushed(), XlBytes("ubyte_array(255,255,255,0,0,0,16,32,48) PaletteData "
                                   "ubyte_array(255,0,29) PaletteData ubyte_array(0,255,226) PaletteData"));
}

TEST(PclXlOut, StreamHeaderIs58Bytes) {
  OutputRig rig;
  XlWriteStreamHeader(&rig.out);
  std::vector<BYTE> header = rig.Flushed();
  // The size is asserted first, since the last two bytes are read by index.
  ASSERT_EQ(header.size(), 58u);
  // The header ends in a NUL and a line feed. They are checked apart from the text because a C
  // string literal would end at the NUL.
  EXPECT_EQ(header[56], 0x00);
  EXPECT_EQ(header[57], 0x0A);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 56),
            ") HP-PCL XL;1;1;Comment Torvane Emulation, NT 4.0 Driver");
}

TEST(PclXlOut, SessionStartDecodesIntoItsOperators) {
  OutputRig rig;
  XlWriteStreamHeader(&rig.out);
  // The one resolution argument is used for both axes of UnitsPerMeasure.
  XlWriteSessionStart(&rig.out, 600);
  std::vector<BYTE> stream = rig.Flushed();
  XlDecoded x = DecodeXl(stream);
  EXPECT_TRUE(x.faults.empty());
  std::string comment;
  // Builds the list of decimal character codes the decoder prints for an array; the comma is left
  // out before the first one.
  for (char ch : std::string("Torvane Enhanced XL=1.0")) comment += (comment.empty() ? "" : ",") + std::to_string(ch);
  std::vector<std::string> want = {
      "BeginSession UnitsPerMeasure=uint16_xy(600,600) Measure=ubyte(0) ErrorReport=ubyte(3)",
      "OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)",
      "Comment CommentData=ubyte_array(" + comment + ")"};
  EXPECT_EQ(XlTexts(x), want);
  // Decoding shows the values but not how they were encoded, so the raw bytes are searched for as
  // well. The run ends in C8 C0 17, the start of the comment's array with its length of 23 in the
  // one-byte form.
  std::vector<BYTE> fixed = XlBytes("hex(C0 00 F8 88 C0 01 F8 82 48 C8 C0 17)");
  EXPECT_NE(std::search(stream.begin(), stream.end(), fixed.begin(), fixed.end()), stream.end())
      << "the fixed data-source bytes";
}

}  // namespace
