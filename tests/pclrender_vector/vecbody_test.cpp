// The vector bodies through the hook bodies on an enabled PDEV: HP-GL/2
// polygons in PE form, PCL XL paths and clips, line widths, rectangle fills
// and PCL XL images; every stream is decoded and compared with bytes worked
// out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "decode_xl.h"
#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "tests/pclrender_band/bandtest.h"

namespace {

// The bytes of `part` must lie together and in order. An empty `part` is found in a stream that is
// not empty, but not in an empty one, where begin and end are the same.
bool Contains(const std::vector<BYTE>& stream, const std::vector<BYTE>& part) {
  return std::search(stream.begin(), stream.end(), part.begin(), part.end()) != stream.end();
}

// Counts whole decoded texts, not substrings: "ESC*p100X" does not match the combined escape
// "ESC*p100x100Y", so an expectation also fixes how the parameters were grouped.
size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// The decoded PackBits data of one ReadImage block.
std::vector<BYTE> UnpackBits(const std::vector<uint8_t>& data) {
  std::vector<BYTE> out;
  for (size_t i = 0; i < data.size();) {
    // The count byte is signed: 0 .. 127 announces count + 1 literal bytes, and -1 .. -127 one
    // byte to repeat. -128 carries no data and is skipped.
    const int n = static_cast<int8_t>(data[i++]);
    if (n >= 0) {
      // The second condition ends a literal run that claims more bytes than are left, so a cut-off
      // block gives a short result, and the comparison with the expected row fails, with no read
      // past the end.
      for (int k = 0; k <= n && i < data.size(); ++k) out.push_back(data[i++]);
    } else if (n != -128 && i < data.size()) {
      // A count of -15 (0xF1) gives 1 + 15 = 16 copies, a whole row of the 128-pixel images below
      // in two bytes.
      for (int k = 0; k < 1 - n; ++k) out.push_back(data[i]);
      ++i;
    }
  }
  return out;
}

// Owns an engine path for the length of a test. An ASSERT leaves the test function early, and the
// destructor still deletes the path then.
struct PathHold {
  PATHOBJ* ppo = EngCreatePath();
  ~PathHold() { EngDeletePath(ppo); }
};

// The closed triangle (0,0), (100,0), (0,100).
void Triangle(PATHOBJ* ppo) {
  // POINTFIX coordinates are fixed point with four fraction bits, so LTOFX(100) is 1600. Only two
  // points follow the start, because the third side comes from PATHOBJ_bCloseFigure.
  POINTFIX rest[2] = {{LTOFX(100), 0}, {0, LTOFX(100)}};
  PATHOBJ_bMoveTo(ppo, POINTFIX{0, 0});
  PATHOBJ_bPolyLineTo(ppo, rest, 2);
  PATHOBJ_bCloseFigure(ppo);
}

// An 8-bit pattern brush of `cx` x `cy` pixels with a 256-entry palette.
std::vector<BYTE> EightBitPatternBlock(DWORD cx, DWORD cy);

// Opens a PDEV for one page language, lets a test call the hook bodies on surface_, and takes the
// job's bytes with Finish. Tests that loop over several rows call Close before the next Open, so
// cached brush, clip and raster state does not pass from one row to the next.
class VectorBodies : public BandTest {
 protected:
  // Uses the first test model. Some tests then set fColour by hand to reach a colour branch; those
  // that need a real colour model build dm_ themselves from kTestModels[2] with DMCOLOR_COLOR. dm_
  // is a member because Open is given its address.
  void OpenLanguage(BYTE pdl) {
    dm_ = MakeTestDevmode(kTestModels[0], pdl);
    Open(&dm_, 0);
  }
  // Finishes the job before decoding it, so it comes after the last drawing call and is used once
  // in a test.
  std::vector<std::string> XlAfterOpen() { return XlTexts(DecodeXl(Finish(), false)); }
  PCLDEVMODE dm_{};
};

// PE numbers are doubled, with the lowest bit as the sign, and sent in base 64 with the low digit
// first; a number's last digit lies from 0xBF up, the others from 63 up. 100 becomes 200 = 3 x 64
// + 8, sent as 71 ('G') and 0xC2; -100 becomes 201, 'H' and 0xC2; 0 is 0xBF alone. Both forms of
// the ending are accepted, with or without the IW that resets the input window before FP.
TEST_F(VectorBodies, TriangleFillInHpglIsOnePolygonInPe) {
  OpenLanguage(kPdlHpgl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  // The mix holds the foreground operation in the low byte and the background operation in the
  // high one; 0x0D is R2_COPYPEN, so 0x0D0D paints the brush as it is.
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, nullptr, black, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  PlatBrushDelete(black);
  const std::vector<BYTE> stream = Finish();
  // Pen up to the first point, the polygon of the pairs (100, 0) and
  // (-100, 100) relative to the point before, closed by PM2, then filled.
  EXPECT_TRUE(Contains(stream, PclBytes("\"PE=<\" <xBF> <xBF> \";PM0PEG\" <xC2> <xBF> H <xC2> G <xC2> \";PM2IWFP\"")) ||
              Contains(stream, PclBytes("\"PE=<\" <xBF> <xBF> \";PM0PEG\" <xC2> <xBF> H <xC2> G <xC2> \";PM2FP\"")));
  // Decoding checks the same bytes by another route: the relative pairs must come back as numbers,
  // and each command must occur once.
  const std::vector<std::string> texts = PclTexts(DecodePcl(stream));
  EXPECT_EQ(Count(texts, "PE=<0,0"), 1u);
  EXPECT_EQ(Count(texts, "PE100,0,-100,100"), 1u);
  EXPECT_EQ(Count(texts, "FP"), 1u);
}

TEST_F(VectorBodies, TriangleFillInPclXlIsALinePath) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, nullptr, black, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  // The second fill differs only in its mode, so it must send a new SetFillMode. The path
  // operators at the end of the stream are this fill's.
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, nullptr, black, nullptr, 0x0D0D, FP_WINDINGMODE));
  PlatBrushDelete(black);
  const XlDecoded d = DecodeXl(Finish(), false);
  const std::vector<std::string> texts = XlTexts(d);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(Count(texts, "SetFillMode FillMode=ubyte(1)"), 1u) << "alternate is PCL XL's even-odd rule";
  EXPECT_EQ(Count(texts, "SetFillMode FillMode=ubyte(0)"), 1u) << "winding is PCL XL's non-zero rule";
  const std::vector<std::string> tail(texts.end() - 5, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"NewPath", "SetCursor Point=sint16_xy(0,0)",
                                            "LinePath NumberOfPoints=uint16(2) PointType=ubyte(3) data(8)",
                                            "CloseSubPath", "PaintPath"}));
  // Third from the end is the LinePath of the tail just compared; CloseSubPath and PaintPath
  // follow it.
  const XlOp& line = d.ops[d.ops.size() - 3];
  // Two points of two little-endian 16-bit values each: (100, 0) and (0, 100). The closing side is
  // left to CloseSubPath.
  EXPECT_EQ(line.data, (std::vector<uint8_t>{100, 0, 0, 0, 0, 0, 100, 0}));
}

// The first clip needs no SetClipToPage, since the page's own clip is still in force. The second
// fill has the same clip and sends none. The third has a new one, so the old clip is first taken
// back with SetClipToPage and then replaced: two replacements, one reset and three painted paths.
TEST_F(VectorBodies, PclXlSendsAClipOnceAndANewOneAfterSetClipToPage) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  const RECTL first{10, 20, 300, 400};
  const RECTL second{0, 0, 50, 60};
  CLIPOBJ* clipA = PlatClipCreate(&first, 1);
  CLIPOBJ* clipB = PlatClipCreate(&second, 1);
  // The expected operators are those of a rectangular clip, so the test stops here if the platform
  // classes the single rectangle as anything else.
  ASSERT_EQ(clipA->iDComplexity, DC_RECT);
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, clipA, black, nullptr, 0x0D0D, 0));
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, clipA, black, nullptr, 0x0D0D, 0));
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, clipB, black, nullptr, 0x0D0D, 0));
  PlatClipDelete(clipA);
  PlatClipDelete(clipB);
  PlatBrushDelete(black);
  const std::vector<std::string> texts = XlAfterOpen();
  EXPECT_EQ(Count(texts, "SetClipReplace ClipRegion=ubyte(0)"), 2u);
  EXPECT_EQ(Count(texts, "SetClipToPage"), 1u);
  EXPECT_EQ(Count(texts, "RectanglePath BoundingBox=sint16_box(10,20,300,400)"), 1u);
  EXPECT_EQ(Count(texts, "RectanglePath BoundingBox=sint16_box(0,0,50,60)"), 1u);
  EXPECT_EQ(Count(texts, "PaintPath"), 3u);
}

// 0x0B is R2_NOP, which leaves the destination as it is. The hook reports success, as there is
// nothing left to draw, and not even a pen or path operator may reach the stream.
TEST_F(VectorBodies, PclXlStrokeWithNoOperationMixSendsNothing) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  LINEATTRS la{};
  // With fl left zero the line is cosmetic and its width is read from the integer member
  // elWidth.l, in pixels; a geometric line would read the floating-point member of the same union.
  la.elWidth.l = 1;
  ASSERT_TRUE(PclStrokePath(surface_, path.ppo, nullptr, nullptr, black, nullptr, &la, 0x0B0B));
  PlatBrushDelete(black);
  EXPECT_TRUE(Finish().empty());
}

// One pixel at 600 dpi is 25.4 / 600 = 0.0423 mm, so the pen of two pixels is 0.08467 mm. The line
// from (10, 10) to (200, 10) is sent as an absolute start and the relative pair (190, 0), then
// drawn by EP as the edge of a polygon.
TEST_F(VectorBodies, CosmeticLineAt600DpiIsTwoPixelsWide) {
  OpenLanguage(kPdlHpgl);
  ASSERT_EQ(pdev_->wResolution, 600);
  PathHold path;
  POINTFIX end{LTOFX(200), LTOFX(10)};
  PATHOBJ_bMoveTo(path.ppo, POINTFIX{LTOFX(10), LTOFX(10)});
  PATHOBJ_bPolyLineTo(path.ppo, &end, 1);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  LINEATTRS la{};
  la.elWidth.l = 1;
  ASSERT_TRUE(PclStrokePath(surface_, path.ppo, nullptr, nullptr, black, nullptr, &la, 0x0D0D));
  PlatBrushDelete(black);
  const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
  EXPECT_EQ(Count(texts, "PW0.08467"), 1u) << "2 x 254 / 6000 mm";
  EXPECT_EQ(Count(texts, "PE=<10,10"), 1u);
  EXPECT_EQ(Count(texts, "PE190,0"), 1u);
  EXPECT_EQ(Count(texts, "PU"), 1u) << "an open figure ends with the pen up";
  EXPECT_EQ(Count(texts, "EP"), 1u);
}

// The window is cached: each pair of equal calls sends one command, IW with the four edges and
// then IW without parameters, which removes the window. The y axis runs down the page, so the
// bottom edge 220 is the larger number and comes before the top edge 20. Comparing the whole
// stream shows that nothing else is sent.
TEST_F(VectorBodies, InputWindowIsLeftBottomRightTop) {
  OpenLanguage(kPdlHpgl);
  PCLOUT out;
  BindPdevOutput(pdev_, &out);
  const RECTL rect{10, 20, 110, 220};
  SetHpglInputWindow(pdev_, &out, &rect);
  SetHpglInputWindow(pdev_, &out, &rect);
  SetHpglInputWindow(pdev_, &out, nullptr);
  SetHpglInputWindow(pdev_, &out, nullptr);
  EXPECT_EQ(Finish(), PclBytes("\"IW10,220,110,20IW\""));
}

// The ROP4 0x0000 uses neither source nor brush, so both are null. The rectangle is drawn from its
// bottom left corner (100, 260) by its size, 140 - 100 = 40 to the right and 200 - 260 = -60
// upwards, with the raster operation 0 set by MC.
TEST_F(VectorBodies, BlacknessInHpglIsARelativeRectangle) {
  OpenLanguage(kPdlHpgl);
  RECTL rect{100, 200, 140, 260};
  ASSERT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                        0x0000));
  const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
  EXPECT_EQ(Count(texts, "MC1,0"), 1u);
  EXPECT_EQ(Count(texts, "PA100,260"), 1u);
  EXPECT_EQ(Count(texts, "RR40,-60"), 1u);
  EXPECT_EQ(Count(texts, "FT"), 0u) << "no brush is selected for BLACKNESS";
}

// The low byte of the ROP4 is for foreground pixels and the high byte for background ones. 0xF0
// paints the pattern and 0xAA keeps the destination, so 0xAAF0 leaves the background showing,
// while 0xF0F0 paints it too. Only the colour row with 0xAAF0 leaves HP-GL/2.
TEST_F(VectorBodies, HpglPatternRectangleOverATransparentBackground) {
  struct Row {
    const char* name;
    bool colour;
    ROP4 rop4;
    bool pcl;
  } rows[] = {
      {"colour, transparent background: a PCL 5 rectangle", true, 0xAAF0, true},
      {"colour, opaque background: HP-GL/2", true, 0xF0F0, false},
      {"monochrome, transparent background: HP-GL/2", false, 0xAAF0, false},
  };
  for (const Row& row : rows) {
    OpenLanguage(kPdlHpgl);
    pdev_->fColour = row.colour ? 1 : 0;
    std::vector<BYTE> pattern = EightBitPatternBlock(8, 8);
    // The solid colour 0xFFFFFFFF says the brush is not a solid one, so the hook works from the
    // realized block behind it. `pattern` owns that block and must outlive the call.
    BRUSHOBJ brush{0xFFFFFFFF, pattern.data(), 0};
    RECTL rect{100, 200, 140, 260};
    ASSERT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &brush, nullptr,
                          row.rop4))
        << row.name;
    const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
    Close();
    EXPECT_EQ(Count(texts, "ESC*p100x200Y"), row.pcl ? 1u : 0u) << row.name;
    EXPECT_EQ(Count(texts, "ESC*c40a60b4P"), row.pcl ? 1u : 0u) << row.name;
    EXPECT_EQ(Count(texts, "RR40,-60"), row.pcl ? 0u : 1u) << row.name;
    if (!row.pcl) continue;
    // The fill leaves HP-GL/2 for PCL 5 and comes back.
    const auto at = std::find(texts.begin(), texts.end(), "ESC*c40a60b4P");
    ASSERT_NE(at, texts.end());
    ASSERT_GE(at - texts.begin(), 2);
    // Exactly one escape lies between the switch to PCL 5 and the fill. Without the return to
    // HP-GL/2 after it, the commands of the next drawing call would be read in the wrong language.
    EXPECT_EQ(*(at - 2), "ESC%0A") << row.name;
    EXPECT_NE(std::find(at, texts.end(), "ESC%1B"), texts.end()) << row.name;
  }
}

// A plain rectangle takes the single Rectangle operator with absolute corners, not a path, and it
// is the last operator of the stream. The raster operation 0 is set once for it.
TEST_F(VectorBodies, PclXlRectangleIsTheChartsRectangleOperator) {
  OpenLanguage(kPdlPclXl);
  RECTL rect{100, 200, 140, 260};
  ASSERT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                        0x0000));
  const std::vector<std::string> texts = XlAfterOpen();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Rectangle BoundingBox=sint16_box(100,200,140,260)");
  EXPECT_EQ(Count(texts, "SetROP ROP3=ubyte(0)"), 1u);
}

// 0x1F sets pixels 3 .. 7 and 0xE0 pixels 8 .. 10. Copying eight pixels from x = 3 must shift
// these bits to the front of the row, giving 0xFF; the remaining three bytes pad the row to four.
TEST_F(VectorBodies, PclXlOneBitImageAppliesTheFirstPixelsBitPosition) {
  OpenLanguage(kPdlPclXl);
  TestBitmap source(16, 1, BMF_1BPP);
  source.Row(0)[0] = 0x1F;  // pixels 3 .. 10 set
  source.Row(0)[1] = 0xE0;
  RECTL rect{0, 0, 8, 1};
  POINTL at{3, 0};
  ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, nullptr, nullptr, &rect, &at, nullptr, nullptr, nullptr,
                        0xCCCC));
  const XlDecoded d = DecodeXl(Finish(), false);
  const XlOp* read = nullptr;
  for (const XlOp& op : d.ops) {
    if (op.op == 0xB1) read = &op;
  }
  ASSERT_NE(read, nullptr);
  const XlAttr* mode = XlFind(*read, 0x65);
  ASSERT_NE(mode, nullptr);
  // The block may come packed or plain, and the attribute says which. The test undoes the packing
  // and fixes only the pixels, not the choice.
  const std::vector<BYTE> row = mode->values[0] == 1 ? UnpackBits(read->data) : read->data;
  EXPECT_EQ(row, (std::vector<BYTE>{0xFF, 0, 0, 0})) << "pixel 3 of the source is the image's first pixel";
}

TEST_F(VectorBodies, PclXlOneBitBlitIsAnImageOfItsTwoColours) {
  // 160 x 2 source pixels drawn from x = 19 into 128 x 2: row 0 black from
  // pixel 19 to 146, row 1 white but for pixel 27.
  struct Row {
    const char* name;
    bool colour;
    ULONG c0, c1;
    double space;
    // Colours are stored as 0x00BBGGRR, so 0x0000FF is red and gives the palette entry 255, 0, 0.
    // A pair of greys needs one byte an entry, hence {0, 255} for black and white.
    std::vector<double> palette;
  } rows[] = {
      {"monochrome: a grey palette", false, 0x000000, 0xFFFFFF, 1, {0, 255}},
      {"colour, black and white: a grey palette", true, 0xFFFFFF, 0x000000, 1, {255, 0}},
      {"colour, red and white: an RGB palette", true, 0x0000FF, 0xFFFFFF, 2, {255, 0, 0, 255, 255, 255}},
  };
  for (const Row& row : rows) {
    OpenLanguage(kPdlPclXl);
    pdev_->fColour = row.colour ? 1 : 0;
    TestBitmap source(160, 2, BMF_1BPP);
    // The bits left unset here must start as ones. 0xE0 keeps pixels 16 .. 18 white and clears 19
    // .. 23, the bytes 3 .. 17 clear 24 .. 143, and 0x1F clears 144 .. 146: 128 black pixels from
    // 19 on. In row 1, 0xEF clears only pixel 27.
    source.Row(0)[2] = 0xE0;
    for (int i = 3; i < 18; ++i) source.Row(0)[i] = 0x00;
    source.Row(0)[18] = 0x1F;
    source.Row(1)[3] = 0xEF;
    ULONG palette[2] = {row.c0, row.c1};
    XLATEOBJ* xlo = PlatXlateCreateTable(palette, 2, PAL_INDEXED, 0);
    RECTL rect{100, 100, 228, 102};
    POINTL at{19, 0};
    ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, nullptr, xlo, &rect, &at, nullptr, nullptr, nullptr, 0xCCCC))
        << row.name;
    PlatXlateDelete(xlo);
    const XlDecoded d = DecodeXl(Finish(), false);
    Close();
    EXPECT_TRUE(d.faults.empty()) << row.name;
    // These pointers lead into d.ops, so `d` must stay alive and unchanged while they are used.
    const XlOp* space = nullptr;
    const XlOp* begin = nullptr;
    std::vector<const XlOp*> reads;
    for (const XlOp& op : d.ops) {
      // Only a colour space that carries a palette belongs to the image; others without one are
      // passed over.
      if (op.op == 0x6A && XlFind(op, 0x06) != nullptr) space = &op;
      if (op.op == 0xB0) begin = &op;
      if (op.op == 0xB1) reads.push_back(&op);
    }
    ASSERT_NE(space, nullptr) << row.name;
    EXPECT_EQ(XlFind(*space, 0x03)->values, std::vector<double>{row.space}) << row.name;
    EXPECT_EQ(XlFind(*space, 0x02)->values, std::vector<double>{2}) << row.name << ": 8-bit palette entries";
    EXPECT_EQ(XlFind(*space, 0x06)->values, row.palette) << row.name;
    ASSERT_NE(begin, nullptr) << row.name;
    EXPECT_EQ(XlOpText(*begin),
              "BeginImage ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(128) SourceHeight=uint16(2) "
              "DestinationSize=uint16_xy(128,2)")
        << row.name;
    ASSERT_EQ(reads.size(), 1u) << row.name;
    EXPECT_EQ(XlFind(*reads[0], 0x65)->values, std::vector<double>{1}) << row.name << ": 16 bytes a row, PackBits";
    Bytes want(16, 0x00);
    Bytes second(16, 0xFF);
    // Pixel 27 of the source is pixel 27 - 19 = 8 of the image, the top bit of the second byte, so
    // that byte is 0x7F.
    second[1] = 0x7F;
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(UnpackBits(reads[0]->data), want) << row.name << ": the source bits as they are, from pixel 19";
  }
}

// The allocation is made to fail only around the blit, so opening the PDEV and creating the clip
// are not affected. The hook must return false, leave the error for the caller, and fail before
// raster begins, since a begun graphic without rows would stay open in the job.
TEST_F(VectorBodies, HpglImageWithoutItsStripFailsTheHook) {
  OpenLanguage(kPdlHpgl);
  TestBitmap source(16, 4, BMF_1BPP);
  source.Row(0)[0] = 0x0F;
  RECTL rect{100, 100, 116, 104};
  POINTL at{0, 0};
  // A clip makes it no plain copy of the bits, so it is halftoned.
  CLIPOBJ* clip = PlatClipCreate(&rect, 1);
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  const BOOL drawn = PclBitBlt(surface_, source.so, nullptr, clip, nullptr, &rect, &at, nullptr, nullptr, nullptr,
                               0xCCCC);
  PlatClearFailures();
  PlatClipDelete(clip);
  EXPECT_FALSE(drawn) << "an image that cannot be sent is no success";
  // Read before Finish, which runs more code that could set another error.
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY));
  const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
  EXPECT_EQ(Count(texts, "ESC*r1A"), 0u) << "no raster graphic is begun";
}

// A set bit prints a black dot in monochrome raster, whereas the source holds 0 for black here.
// The left byte 0x00 must therefore come out as 0xFF and the untouched white byte as 0x00.
TEST_F(VectorBodies, HpglImageIsHostHalftonedRaster) {
  OpenLanguage(kPdlHpgl);
  TestBitmap source(16, 2, BMF_1BPP);
  source.Row(0)[0] = 0x00;  // pixels 0 .. 7 black (index 0), 8 .. 15 white
  source.Row(1)[0] = 0x00;
  ULONG palette[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ* xlo = PlatXlateCreateTable(palette, 2, PAL_INDEXED, 0);
  RECTL rect{100, 100, 116, 102};
  POINTL at{0, 0};
  // A clip makes it no plain copy of the bits.
  CLIPOBJ* clip = PlatClipCreate(&rect, 1);
  ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, clip, xlo, &rect, &at, nullptr, nullptr, nullptr, 0xCCCC));
  PlatClipDelete(clip);
  PlatXlateDelete(xlo);
  const PclDecoded d = DecodePcl(Finish());
  const std::vector<std::string> texts = PclTexts(d);
  EXPECT_EQ(Count(texts, "ESC*p100X"), 1u);
  EXPECT_EQ(Count(texts, "ESC*p100Y"), 1u);
  EXPECT_EQ(Count(texts, "ESC*r16S"), 1u);
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], (Bytes{0xFF, 0x00})) << "black source pixels print black";
}

// The escapes from ESC*v1N on, the raster rows' counts shown as "ESC*b#W".
std::vector<std::string> FromSourceTransparency(const std::vector<std::string>& escapes) {
  // If the escape is missing the result is empty, so the comparison with the expected list fails.
  // Row counts are masked because they depend on how well each row packs; the rows' contents are
  // compared apart from this.
  const auto at = std::find(escapes.begin(), escapes.end(), "ESC*v1N");
  std::vector<std::string> tail;
  for (auto i = at; i != escapes.end(); ++i)
    tail.push_back(i->rfind("ESC*b", 0) == 0 && i->back() == 'W' && *i != "ESC*b2M" ? "ESC*b#W" : *i);
  return tail;
}

// When black is index 0, the source bits are the reverse of what prints. The monochrome path
// inverts them before sending and copies with 204 (0xCC); the colour path sends them as they are
// and lets the printer invert with 51 (0x33). When white is index 0, bits and operation both stay
// plain. The red and white pair keeps its bits and sends a palette instead.
TEST_F(VectorBodies, HpglOneBitBlitIsRasterOfItsOwnBits) {
  // 160 x 2 source pixels drawn from x = 19: two bytes skipped, shifted by 3.
  // Row 0 is black from pixel 19 to 146; row 1 white but for pixel 27.
  struct Row {
    const char* name;
    bool colour;
    ULONG c0, c1;
    // From ESC*v1N to the first raster row; a colour model's palette comes
    // with the colour treatment of images (the test DEVMODE's zero gamma).
    std::vector<std::string> setup;
    Bytes row0, row1;                // the rows as sent, PackBits undone
  } rows[] = {
      {"monochrome, index 0 black: the bits inverted",
       false, 0x000000, 0xFFFFFF,
       {"ESC*v1N", "ESC&f0S", "ESC*v1O", "ESC*l204O", "ESC*p100x100Y", "ESC*r0f128s1A", "ESC*b2M"},
       Bytes(16, 0xFF), [] { Bytes b(16, 0); b[1] = 0x80; return b; }()},
      {"monochrome, index 0 white: the bits as they are",
       false, 0xFFFFFF, 0x000000,
       {"ESC*v1N", "ESC&f0S", "ESC*v1O", "ESC*l204O", "ESC*p100x100Y", "ESC*r0f128s1A", "ESC*b2M"},
       Bytes(16, 0x00), [] { Bytes b(16, 0xFF); b[1] = 0x7F; return b; }()},
      {"colour, index 0 black: printed inverted by the raster operation",
       true, 0x000000, 0xFFFFFF,
       {"ESC*v1N", "ESC&p17i6c17S", "ESC*r1U", "ESC*t0.0I", "ESC*o3W", "ESC*o3W", "ESC*t7J", "ESC&f0S", "ESC*v1O", "ESC*l51O", "ESC*p100x100Y",
        "ESC*r0f128s2t1A", "ESC*b2M"},
       Bytes(16, 0x00), [] { Bytes b(16, 0xFF); b[1] = 0x7F; return b; }()},
      {"colour, a red and white pair: a palette of the two",
       true, 0x0000FF, 0xFFFFFF,
       {"ESC*v1N", "ESC&p13i6c13S", "ESC*v6W", "ESC*t0.0I", "ESC*o3W", "ESC*o3W", "ESC*t7J", "ESC*v255a0b0c0I", "ESC*v255a255b255c1I", "ESC&f0S", "ESC*v1O",
        "ESC*l204O", "ESC*p100x100Y", "ESC*r0f128s2t1A", "ESC*b2M"},
       Bytes(16, 0x00), [] { Bytes b(16, 0xFF); b[1] = 0x7F; return b; }()},
  };
  for (const Row& row : rows) {
    dm_ = MakeTestDevmode(kTestModels[row.colour ? 2 : 0], kPdlHpgl);
    if (row.colour) dm_.dmPublic.dmColor = DMCOLOR_COLOR;
    Open(&dm_, 0);
    // The rows of the table depend on what the DEVMODE made of the PDEV, so a model that ignored
    // the colour setting stops the test here.
    ASSERT_EQ(pdev_->fColour != 0, row.colour) << row.name;
    TestBitmap source(160, 2, BMF_1BPP);
    source.Row(0)[2] = 0xE0;
    for (int i = 3; i < 18; ++i) source.Row(0)[i] = 0x00;
    source.Row(0)[18] = 0x1F;
    source.Row(1)[3] = 0xEF;
    ULONG palette[2] = {row.c0, row.c1};
    XLATEOBJ* xlo = PlatXlateCreateTable(palette, 2, PAL_INDEXED, 0);
    RECTL rect{100, 100, 228, 102};
    POINTL at{19, 0};
    ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, nullptr, xlo, &rect, &at, nullptr, nullptr, nullptr, 0xCCCC))
        << row.name;
    PlatXlateDelete(xlo);
    const PclDecoded d = DecodePcl(Finish());
    Close();
    std::vector<std::string> want = row.setup;
    for (const char* tail : {"ESC*b#W", "ESC*b#W", "ESC*rC", "ESC*v0n0O", "ESC*l252O", "ESC&f1S"}) want.push_back(tail);
    std::vector<std::string> got = FromSourceTransparency(PclEscapes(d));
    // What follows the expected escapes is the end of the job and is cut off. A list that is too
    // short is not padded, so a missing escape still fails.
    if (got.size() > want.size()) got.resize(want.size());
    EXPECT_EQ(got, want) << row.name;
    std::vector<const PclItem*> transfers;
    for (const PclItem& item : d.items) {
      if (item.text.rfind("ESC*b", 0) == 0 && item.text.back() == 'W') transfers.push_back(&item);
    }
    ASSERT_EQ(transfers.size(), 2u) << row.name;
    // A row of 16 equal bytes can pack into two, yet its count must still take two digits.
    for (const PclItem* t : transfers) {
      EXPECT_EQ(t->text.size(), std::string("ESC*b00W").size())
          << row.name << ": every count as wide as the largest PackBits row of 16 bytes (20): " << t->text;
    }
    EXPECT_EQ(UnpackBits(transfers[0]->data), row.row0) << row.name;
    EXPECT_EQ(UnpackBits(transfers[1]->data), row.row1) << row.name;
  }
}

TEST_F(VectorBodies, HpglColourImageIsScaledByThePrinter) {
  OpenLanguage(kPdlHpgl);
  pdev_->fColour = 1;
  pdev_->colorCaps |= 0x0020;  // the model takes colour raster for images
  TestBitmap source(4, 2, BMF_24BPP);
  source.Row(0)[0] = 0x00;  // the first pixel's blue byte (bitmap order blue, green, red)
  RECTL target{100, 100, 108, 104};
  RECTL from{0, 0, 4, 2};
  ASSERT_TRUE(PclStretchBlt(surface_, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                            COLORONCOLOR));
  // There are 720 decipoints to the inch: 9 x 720 / 600 = 10.8 gives the width 11, and 4 x 720 /
  // 600 = 4.8 gives the height 5 in ESC*t5v11H.
  const PclDecoded d = DecodePcl(Finish());
  const std::vector<std::string> escapes = PclEscapes(d);
  // Five pixels a row (the last repeated), 8 + 1 target pixels across and 4
  // down in decipoints at 600 dpi (rounded up), raster from the cursor.
  for (const char* want : {"ESC*p100X", "ESC*p100Y", "ESC*r0f2t5S", "ESC*t5v11H", "ESC*r3A", "ESC*b2M", "ESC*rC",
                           "ESC*v0n0O", "ESC*l252O", "ESC&f1S"}) {
    EXPECT_EQ(Count(escapes, want), 1u) << want;
  }
  EXPECT_EQ(Count(escapes, "ESC*r1A"), 0u) << "not halftoned by the host";
}

// The raster set-up and the return to the default state must each be sent once for the whole
// image, while every clip rectangle gets its own cursor position and its own begin and end of
// raster: one against three in the counts.
TEST_F(VectorBodies, HpglImagesOfAComplexClipShareOneCursorPush) {
  // The target 100 .. 108 across, one row, cut by a clip of three rectangles
  // two pixels wide with a pixel between them.
  const RECTL parts[3] = {{100, 100, 102, 101}, {103, 100, 105, 101}, {106, 100, 108, 101}};
  struct Row {
    const char* name;
    bool colour;
    std::vector<std::pair<std::string, size_t>> counts;
  } rows[] = {
      {"monochrome blit: host halftoned",
       false,
       {{"ESC&f0S", 1}, {"ESC*l204O", 1}, {"ESC*r0F", 1}, {"ESC*r1A", 3}, {"ESC*rC", 3}, {"ESC*v0n0O", 1},
        {"ESC&f1S", 1}, {"ESC*p100X", 1}, {"ESC*p103X", 1}, {"ESC*p106X", 1}}},
      {"colour StretchBltROP: scaled by the host",
       true,
       {{"ESC&f0S", 1}, {"ESC*l204O", 1}, {"ESC*r0F", 1}, {"ESC*r1A", 3}, {"ESC*rC", 3}, {"ESC*v0n0O", 1},
        {"ESC&f1S", 1}, {"ESC*p100x100Y", 1}, {"ESC*p103x100Y", 1}, {"ESC*p106x100Y", 1}, {"ESC*r2S", 3},
        {"ESC*r1T", 3}, {"ESC*r3A", 0}}},
  };
  for (const Row& row : rows) {
    dm_ = MakeTestDevmode(kTestModels[row.colour ? 2 : 0], kPdlHpgl);
    if (row.colour) dm_.dmPublic.dmColor = DMCOLOR_COLOR;
    Open(&dm_, 0);
    ASSERT_EQ(pdev_->fColour != 0, row.colour) << row.name;
    CLIPOBJ* clip = PlatClipCreate(parts, 3);
    ASSERT_EQ(clip->iDComplexity, static_cast<BYTE>(DC_COMPLEX));
    RECTL target{100, 100, 108, 101};
    if (row.colour) {
      pdev_->colorCaps |= 0x0020;  // the model takes colour raster for images
      // Three pixels over eight target pixels: pixel x * 3 / 8 for target x.
      TestBitmap source(3, 1, BMF_24BPP);
      // For the target pixels 0 .. 7 the source pixel x * 3 / 8 is 0, 0, 0, 1, 1, 1, 2, 2. The
      // clip keeps the targets 0 and 1, 3 and 4, 6 and 7, so each rectangle shows one source pixel
      // twice.
      const BYTE pixels[9] = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
      std::memcpy(source.Row(0), pixels, sizeof pixels);
      RECTL from{0, 0, 3, 1};
      ASSERT_TRUE(PclStretchBltROP(surface_, source.so, nullptr, clip, nullptr, nullptr, nullptr, &target, &from,
                                   nullptr, COLORONCOLOR, nullptr, 0xCCCC))
          << row.name;
    } else {
      TestBitmap source(8, 1, BMF_1BPP);
      ULONG palette[2] = {0x000000, 0xFFFFFF};
      XLATEOBJ* xlo = PlatXlateCreateTable(palette, 2, PAL_INDEXED, 0);
      POINTL at{0, 0};
      ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, clip, xlo, &target, &at, nullptr, nullptr, nullptr, 0xCCCC))
          << row.name;
      PlatXlateDelete(xlo);
    }
    PlatClipDelete(clip);
    const PclDecoded d = DecodePcl(Finish());
    Close();
    EXPECT_TRUE(d.faults.empty()) << row.name;
    const std::vector<std::string> escapes = PclEscapes(d);
    for (const auto& [text, count] : row.counts) EXPECT_EQ(Count(escapes, text), count) << row.name << ": " << text;
    if (!row.colour) continue;
    // Each rectangle's row holds one source pixel twice, three bytes a pixel.
    ASSERT_EQ(d.rows.size(), 3u) << row.name;
    // The three bytes of a pixel are sent in the order they lie in the source bitmap.
    EXPECT_EQ(d.rows[0], (Bytes{0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(d.rows[1], (Bytes{0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(d.rows[2], (Bytes{0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF}));
  }
}

// The image goes out at its source size of 200 x 100, and only DestinationSize carries the target
// of 400 x 200, so the enlarged pixels are never sent.
TEST_F(VectorBodies, PclXlStretchIsScaledByThePrinter) {
  OpenLanguage(kPdlPclXl);
  TestBitmap source(200, 100, BMF_24BPP);
  RECTL target{0, 0, 400, 200};
  RECTL from{0, 0, 200, 100};
  ASSERT_TRUE(PclStretchBlt(surface_, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                            COLORONCOLOR));
  const std::vector<std::string> texts = XlAfterOpen();
  EXPECT_EQ(Count(texts,
                  "BeginImage ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(200) "
                  "SourceHeight=uint16(100) DestinationSize=uint16_xy(400,200)"),
            1u);
  EXPECT_EQ(Count(texts, "EndImage"), 1u);
}

TEST_F(VectorBodies, MirroredStretchGoesToTheEngine) {
  OpenLanguage(kPdlPclXl);
  TestBitmap source(4, 4, BMF_24BPP);
  // The left edge 40 is greater than the right edge 0, which mirrors the picture across.
  RECTL target{40, 0, 0, 40};
  RECTL from{0, 0, 4, 4};
  PclStretchBlt(surface_, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                COLORONCOLOR);
  EXPECT_EQ(Count(XlAfterOpen(), "BeginImage"), 0u);
}

// 100000 does not fit in 16 bits: cut down to its low bits it would be 34464, read as -31072 when
// signed. The path has no negative point, so a negative value in the data can only come from such
// a wrap.
TEST_F(VectorBodies, FarCoordinatesAreCutNotWrapped) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  POINTFIX rest[2] = {{LTOFX(100000), 0}, {0, LTOFX(100)}};
  PATHOBJ_bMoveTo(path.ppo, POINTFIX{0, 0});
  PATHOBJ_bPolyLineTo(path.ppo, rest, 2);
  PATHOBJ_bCloseFigure(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, nullptr, black, nullptr, 0x0D0D, 0));
  PlatBrushDelete(black);
  const XlDecoded d = DecodeXl(Finish(), false);
  bool found = false;
  for (const XlOp& op : d.ops) {
    if (op.op != 0x9B) continue;
    found = true;
    for (size_t i = 0; i + 1 < op.data.size(); i += 2) {
      // Coordinates are little-endian. The cast to int16_t brings back the sign that the int
      // arithmetic of the two bytes loses.
      const int v = static_cast<int16_t>(op.data[i] | op.data[i + 1] << 8);
      EXPECT_GE(v, 0) << "a wrapped coordinate turns negative";
    }
  }
  // Without this the test would pass on a stream that holds no line data at all.
  EXPECT_TRUE(found);
}

}  // namespace

#include "pclrender/ddi/pdev/gstate.h"
#include "tests/support/pdevrig.h"

namespace {

// A pattern brush of `cx` x `cy` pixels of 8 bits with a 256-entry palette,
// laid out as RealizePatternBrush stores it.
std::vector<BYTE> EightBitPattern(DWORD cx, DWORD cy) {
  // Rows are padded to four bytes: 5 pixels take 8 bytes, 8 pixels also 8. One block holds the
  // brush header, the rows and then the palette, whose place offPalette records.
  const DWORD stride = (cx + 3) / 4 * 4;
  std::vector<BYTE> block(kRealBrushSize + stride * cy + 256 * 4, 0);
  auto* b = reinterpret_cast<REALBRUSH*>(block.data());
  b->bKind = kBrushKindPattern;
  b->wValue = kBrushValuePattern;
  b->cx = cx;
  b->cy = cy;
  b->iFormat = BMF_8BPP;
  b->flBitmap = BMF_TOPDOWN;
  b->cPalette = 256;
  b->offPalette = kRealBrushSize + stride * cy;
  // Each row begins with its own number, so rows differ from one another up to 256 of them. All
  // other pixels and the palette stay zero.
  for (DWORD y = 0; y < cy; ++y) block[kRealBrushBits + y * stride] = static_cast<BYTE>(y);
  return block;
}

// Declared near the top of the file for the blit tests, but defined here because the REALBRUSH
// layout comes with the header included after them. Unnamed namespaces of one source file are the
// same namespace, so the two match.
std::vector<BYTE> EightBitPatternBlock(DWORD cx, DWORD cy) { return EightBitPattern(cx, cy); }

// 256 rows of 256 bytes are 65536 bytes, one more than the 0xFFFF bytes of the output buffer, so
// the pattern cannot go out as one block. The blocks must follow each other without gap or overlap
// and end at row 256.
TEST(VectorState, LargePclXlPatternGoesOutInSeveralBlocks) {
  PdevRig rig(kPdlPclXl);
  rig.pdev->wResolution = 600;
  rig.pdev->xl.dwBrushSource = 257;
  std::vector<BYTE> block = EightBitPattern(256, 256);
  DefineXlPattern(rig.pdev.get(), &rig.out, reinterpret_cast<const REALBRUSH*>(block.data()), 0xF0F0);
  const XlDecoded d = DecodeXl(rig.Take(), false);
  EXPECT_TRUE(d.faults.empty());
  std::vector<std::pair<double, double>> blocks;
  size_t rows = 0;
  for (const XlOp& op : d.ops) {
    if (op.op == 0xB3) {
      EXPECT_EQ(XlFind(op, 0x69)->values[0], 257) << "PatternDefineID from the brush-source cache";
      ASSERT_NE(XlFind(op, 0x67), nullptr);
      EXPECT_EQ(XlFind(op, 0x67)->values, (std::vector<double>{256, 256})) << "no pattern flag: the source size";
    }
    if (op.op != 0xB4) continue;
    blocks.push_back({XlFind(op, 0x6D)->values[0], XlFind(op, 0x63)->values[0]});
    // The rows are counted from the data itself at 256 bytes each, which checks the heights the
    // operators claim.
    rows += op.data.size() / 256;
  }
  ASSERT_GE(blocks.size(), 2u) << "more rows than one block holds";
  double next = 0;
  for (const auto& [start, height] : blocks) {
    EXPECT_EQ(start, next) << "each block starts at the row after the last";
    next = start + height;
  }
  EXPECT_EQ(next, 256);
  EXPECT_EQ(rows, 256u);
  EXPECT_EQ(XlOpText(d.ops.back()), "EndRastPattern");
}

TEST(VectorState, PclXlPatternBlocksAreCutByTheBuffersFreeRoom) {
  PdevRig rig(kPdlPclXl);
  rig.pdev->wResolution = 600;
  rig.pdev->xl.dwBrushSource = 257;
  // About 4000 bytes of room are left: PushGS operators fill the rest.
  const std::vector<BYTE> filler(0xFFFF - 4000, 0x41);
  OutPutBytes(&rig.out, filler.data(), filler.size());
  std::vector<BYTE> block = EightBitPattern(256, 256);
  DefineXlPattern(rig.pdev.get(), &rig.out, reinterpret_cast<const REALBRUSH*>(block.data()), 0xF0F0);
  const XlDecoded d = DecodeXl(rig.Take(), false);
  EXPECT_TRUE(d.faults.empty());
  std::vector<const XlOp*> reads;
  for (const XlOp& op : d.ops) {
    if (op.op == 0xB4) reads.push_back(&op);
  }
  ASSERT_GE(reads.size(), 2u);
  // The first block's rows: those appended while two rows (512 bytes) of
  // room are left behind them; its data starts after the operator and the
  // 5-byte data length.
  const size_t room = 0xFFFF - (reads[0]->offset + 6);
  // With a room of 3900 bytes, (3900 - 512) / 256 = 13, and 14 rows are sent: after 13 rows 572
  // bytes are left, enough for one more, and after 14 only 316.
  const double first = static_cast<double>((room - 512) / 256 + 1);
  EXPECT_EQ(XlFind(*reads[0], 0x63)->values, std::vector<double>{first});
  // The next block begins in an empty buffer: 0xFFFF bytes less its 20 bytes
  // of header leave room for (65515 - 512) / 256 + 1 = 254 rows.
  EXPECT_EQ(XlFind(*reads[1], 0x6D)->values, std::vector<double>{first});
  // The second block takes what the first left if that is under 254 rows; after a first block of
  // 14 it is 242, and the pattern is complete.
  EXPECT_EQ(XlFind(*reads[1], 0x63)->values, std::vector<double>{std::min(254.0, 256 - first)});
  double rows = 0;
  for (const XlOp* op : reads) rows += XlFind(*op, 0x63)->values[0];
  EXPECT_EQ(rows, 256);
}

TEST(VectorState, EightByEightPatternIsScaledToTheResolution) {
  PdevRig rig(kPdlHpgl);
  rig.pdev->wResolution = 600;
  std::vector<BYTE> block(kRealBrushSize, 0);
  auto* b = reinterpret_cast<REALBRUSH*>(block.data());
  // A set bit in the dither cell is white, so the cell starts white and 0x7F then clears only its
  // first pixel. In the download a set bit is black, so the result is inverted as well as
  // enlarged.
  std::memset(b->ajDither, 0xFF, sizeof b->ajDither);
  b->ajDither[0] = 0x7F;  // the cell's pixel (0, 0) black
  b->cx = b->cy = 8;
  DownloadScaledPattern(rig.pdev.get(), &rig.out, b, FALSE);
  const PclDecoded d = DecodePcl(rig.Take());
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].text, "ESC*c136W") << "600 / 150 = 4: 32 x 32 pixels, 4 bytes a row, and the 8-byte header";
  const Bytes& data = d.items[0].data;
  ASSERT_EQ(data.size(), 136u);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), (Bytes{1, 0, 1, 0, 0, 32, 0, 32}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(data[8 + row * 4], 0xF0) << "the black pixel is 4 x 4, row " << row;
  // The fifth row belongs to the cell's second row, which is white, so its first byte is empty.
  EXPECT_EQ(data[8 + 4 * 4], 0x00);
}

// The second call with the same clip sends nothing. After the reset the clip counts as unsent and
// goes out again, but the cache also knows of no old clip to take back, hence no SetClipToPage.
TEST(VectorState, PclXlPageStartForgetsTheClip) {
  PdevRig rig(kPdlPclXl);
  const RECTL bounds{10, 20, 300, 400};
  CLIPOBJ* clip = PlatClipCreate(&bounds, 1);
  XlUseClip(rig.pdev.get(), &rig.out, clip);
  XlUseClip(rig.pdev.get(), &rig.out, clip);
  ResetXlGraphicsState(rig.pdev.get());
  XlUseClip(rig.pdev.get(), &rig.out, clip);
  PlatClipDelete(clip);
  const std::vector<std::string> texts = XlTexts(DecodeXl(rig.Take(), false));
  EXPECT_EQ(Count(texts, "SetClipReplace ClipRegion=ubyte(0)"), 2u) << "once, and again on the new page";
  EXPECT_EQ(Count(texts, "SetClipToPage"), 0u) << "a new page has the page's clip already";
}

}  // namespace

namespace {

// Grey is stored twice, as the brush value and as three equal colour bytes, so code that reads
// either form sees the same shade. The value has to be within 0 .. 255 for the two to agree.
REALBRUSH SolidBrush(WORD grey) {
  REALBRUSH b{};
  b.bKind = kBrushKindSolid;
  b.wValue = grey;
  b.ajColour[0] = b.ajColour[1] = b.ajColour[2] = static_cast<BYTE>(grey);
  return b;
}

// Three output languages, each with its own rig so that one's cached brush does not suppress
// another's selection. In each, selecting again what is already in force must send nothing for it.
TEST(VectorState, BrushSelections) {
  {
    PdevRig rig(kPdlHpgl);
    rig.pdev->wResolution = 600;
    const REALBRUSH grey = SolidBrush(128);
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    REALBRUSH hatch{};
    hatch.bKind = kBrushKindHatch;
    hatch.wValue = kBrushValueHatch + HS_FDIAGONAL;
    SelectHpglBrush(rig.pdev.get(), &rig.out, &hatch, FALSE, 0xF0F0);
    const REALBRUSH white = SolidBrush(255);
    // TRUE asks for a pen and not a fill, so the white brush arrives as SV where the calls with
    // FALSE give FT.
    SelectHpglBrush(rig.pdev.get(), &rig.out, &white, TRUE, 0xF0F0);
    const std::vector<BYTE> sent = rig.Take();
    // The rig yields only the brush commands, without the switch into HP-GL/2, so it is put in
    // front for the decoder. It is texts[0]; the four selections then give three texts, as the
    // repeated grey sends none.
    std::vector<BYTE> stream = PclBytes("ESC%1B");
    stream.insert(stream.end(), sent.begin(), sent.end());
    const std::vector<std::string> texts = PclTexts(DecodePcl(stream));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].rfind("FT9,", 0), 0u) << "a grey once, through the tone curve: " << texts[1];
    EXPECT_EQ(texts[2], "FT21,4") << "HS_FDIAGONAL is the PCL cross-hatch 4";
    EXPECT_EQ(texts[3], "SV1,0") << "a white pen";
  }
  {
    PdevRig rig(kPdlPcl5Raster);
    REALBRUSH hatch{};
    hatch.bKind = kBrushKindHatch;
    hatch.wValue = kBrushValueHatch + HS_FDIAGONAL;
    SelectPclBrush(rig.pdev.get(), &rig.out, &hatch, FALSE);
    const REALBRUSH white = SolidBrush(255);
    SelectPclBrush(rig.pdev.get(), &rig.out, &white, TRUE);
    // The white pattern is already selected by the call before, so ESC*v1T occurs only once in the
    // expected stream. That stream goes through the same decoder, which compares the escapes in
    // decoded form.
    SelectPclBrush(rig.pdev.get(), &rig.out, &white, FALSE);
    EXPECT_EQ(PclTexts(DecodePcl(rig.Take())),
              PclTexts(DecodePcl(PclBytes("ESC*c4G ESC*v3T ESC*v1T ESC*v1O"))));
  }
  {
    PdevRig rig(kPdlPclXl);
    ResetXlGraphicsState(rig.pdev.get());  // as at a page start
    const REALBRUSH grey = SolidBrush(0);
    // The same function serves PCL XL and then sends operators instead of HP-GL/2 commands. A grey
    // needs its colour space set before the level, and the repeated call sends neither again.
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    EXPECT_EQ(XlTexts(DecodeXl(rig.Take(), false)),
              (std::vector<std::string>{"SetColorSpace ColorSpace=ubyte(1)", "SetBrushSource GrayLevel=ubyte(0)"}));
  }
}

}  // namespace
