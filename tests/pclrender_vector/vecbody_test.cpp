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

bool Contains(const std::vector<BYTE>& stream, const std::vector<BYTE>& part) {
  return std::search(stream.begin(), stream.end(), part.begin(), part.end()) != stream.end();
}

size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// The decoded PackBits data of one ReadImage block.
std::vector<BYTE> UnpackBits(const std::vector<uint8_t>& data) {
  std::vector<BYTE> out;
  for (size_t i = 0; i < data.size();) {
    const int n = static_cast<int8_t>(data[i++]);
    if (n >= 0) {
      for (int k = 0; k <= n && i < data.size(); ++k) out.push_back(data[i++]);
    } else if (n != -128 && i < data.size()) {
      for (int k = 0; k < 1 - n; ++k) out.push_back(data[i]);
      ++i;
    }
  }
  return out;
}

struct PathHold {
  PATHOBJ* ppo = EngCreatePath();
  ~PathHold() { EngDeletePath(ppo); }
};

// The closed triangle (0,0), (100,0), (0,100).
void Triangle(PATHOBJ* ppo) {
  POINTFIX rest[2] = {{LTOFX(100), 0}, {0, LTOFX(100)}};
  PATHOBJ_bMoveTo(ppo, POINTFIX{0, 0});
  PATHOBJ_bPolyLineTo(ppo, rest, 2);
  PATHOBJ_bCloseFigure(ppo);
}

class VectorBodies : public BandTest {
 protected:
  void OpenLanguage(BYTE pdl) {
    dm_ = MakeTestDevmode(kTestModels[0], pdl);
    Open(&dm_, 0);
  }
  std::vector<std::string> XlAfterOpen() { return XlTexts(DecodeXl(Finish(), false)); }
  PCLDEVMODE dm_{};
};

TEST_F(VectorBodies, TriangleFillInHpglIsOnePolygonInPe) {
  OpenLanguage(kPdlHpgl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  ASSERT_TRUE(PclFillPath(surface_, path.ppo, nullptr, black, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  PlatBrushDelete(black);
  const std::vector<BYTE> stream = Finish();
  // Pen up to the first point, the polygon of the pairs (100, 0) and
  // (-100, 100) relative to the point before, closed by PM2, then filled.
  EXPECT_TRUE(Contains(stream, PclBytes("\"PE=<\" <xBF> <xBF> \";PM0PEG\" <xC2> <xBF> H <xC2> G <xC2> \";PM2IWFP\"")) ||
              Contains(stream, PclBytes("\"PE=<\" <xBF> <xBF> \";PM0PEG\" <xC2> <xBF> H <xC2> G <xC2> \";PM2FP\"")));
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
  const XlOp& line = d.ops[d.ops.size() - 3];
  EXPECT_EQ(line.data, (std::vector<uint8_t>{100, 0, 0, 0, 0, 0, 100, 0}));
}

TEST_F(VectorBodies, PclXlSendsAClipOnceAndANewOneAfterSetClipToPage) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  const RECTL first{10, 20, 300, 400};
  const RECTL second{0, 0, 50, 60};
  CLIPOBJ* clipA = PlatClipCreate(&first, 1);
  CLIPOBJ* clipB = PlatClipCreate(&second, 1);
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

TEST_F(VectorBodies, PclXlStrokeWithNoOperationMixSendsNothing) {
  OpenLanguage(kPdlPclXl);
  PathHold path;
  Triangle(path.ppo);
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0x000000);
  LINEATTRS la{};
  la.elWidth.l = 1;
  ASSERT_TRUE(PclStrokePath(surface_, path.ppo, nullptr, nullptr, black, nullptr, &la, 0x0B0B));
  PlatBrushDelete(black);
  EXPECT_TRUE(Finish().empty());
}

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
  const std::vector<BYTE> row = mode->values[0] == 1 ? UnpackBits(read->data) : read->data;
  EXPECT_EQ(row, (std::vector<BYTE>{0xFF, 0, 0, 0})) << "pixel 3 of the source is the image's first pixel";
}

TEST_F(VectorBodies, HpglImageWithoutItsStripFailsTheHook) {
  OpenLanguage(kPdlHpgl);
  TestBitmap source(16, 4, BMF_1BPP);
  source.Row(0)[0] = 0x0F;
  RECTL rect{100, 100, 116, 104};
  POINTL at{0, 0};
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  const BOOL drawn = PclBitBlt(surface_, source.so, nullptr, nullptr, nullptr, &rect, &at, nullptr, nullptr, nullptr,
                               0xCCCC);
  PlatClearFailures();
  EXPECT_FALSE(drawn) << "an image that cannot be sent is no success";
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY));
  const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
  EXPECT_EQ(Count(texts, "ESC*r1A"), 0u) << "no raster graphic is begun";
}

TEST_F(VectorBodies, HpglImageIsHostHalftonedRaster) {
  OpenLanguage(kPdlHpgl);
  TestBitmap source(16, 2, BMF_1BPP);
  source.Row(0)[0] = 0x00;  // pixels 0 .. 7 black (index 0), 8 .. 15 white
  source.Row(1)[0] = 0x00;
  ULONG palette[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ* xlo = PlatXlateCreateTable(palette, 2, PAL_INDEXED, 0);
  RECTL rect{100, 100, 116, 102};
  POINTL at{0, 0};
  ASSERT_TRUE(PclBitBlt(surface_, source.so, nullptr, nullptr, xlo, &rect, &at, nullptr, nullptr, nullptr, 0xCCCC));
  PlatXlateDelete(xlo);
  const PclDecoded d = DecodePcl(Finish());
  const std::vector<std::string> texts = PclTexts(d);
  EXPECT_EQ(Count(texts, "ESC*p100X"), 1u);
  EXPECT_EQ(Count(texts, "ESC*p100Y"), 1u);
  EXPECT_EQ(Count(texts, "ESC*r16S"), 1u);
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], (Bytes{0xFF, 0x00})) << "black source pixels print black";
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
  RECTL target{40, 0, 0, 40};
  RECTL from{0, 0, 4, 4};
  PclStretchBlt(surface_, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                COLORONCOLOR);
  EXPECT_EQ(Count(XlAfterOpen(), "BeginImage"), 0u);
}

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
      const int v = static_cast<int16_t>(op.data[i] | op.data[i + 1] << 8);
      EXPECT_GE(v, 0) << "a wrapped coordinate turns negative";
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace

#include "pclrender/ddi/pdev/gstate.h"
#include "tests/support/pdevrig.h"

namespace {

// A pattern brush of `cx` x `cy` pixels of 8 bits with a 256-entry palette,
// laid out as RealizePatternBrush stores it.
std::vector<BYTE> EightBitPattern(DWORD cx, DWORD cy) {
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
  for (DWORD y = 0; y < cy; ++y) block[kRealBrushBits + y * stride] = static_cast<BYTE>(y);
  return block;
}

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

TEST(VectorState, EightByEightPatternIsScaledToTheResolution) {
  PdevRig rig(kPdlHpgl);
  rig.pdev->wResolution = 600;
  std::vector<BYTE> block(kRealBrushSize, 0);
  auto* b = reinterpret_cast<REALBRUSH*>(block.data());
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
  EXPECT_EQ(data[8 + 4 * 4], 0x00);
}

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

REALBRUSH SolidBrush(WORD grey) {
  REALBRUSH b{};
  b.bKind = kBrushKindSolid;
  b.wValue = grey;
  b.ajColour[0] = b.ajColour[1] = b.ajColour[2] = static_cast<BYTE>(grey);
  return b;
}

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
    SelectHpglBrush(rig.pdev.get(), &rig.out, &white, TRUE, 0xF0F0);
    const std::vector<BYTE> sent = rig.Take();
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
    SelectPclBrush(rig.pdev.get(), &rig.out, &white, FALSE);
    EXPECT_EQ(PclTexts(DecodePcl(rig.Take())),
              PclTexts(DecodePcl(PclBytes("ESC*c4G ESC*v3T ESC*v1T ESC*v1O"))));
  }
  {
    PdevRig rig(kPdlPclXl);
    ResetXlGraphicsState(rig.pdev.get());  // as at a page start
    const REALBRUSH grey = SolidBrush(0);
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    SelectHpglBrush(rig.pdev.get(), &rig.out, &grey, FALSE, 0xF0F0);
    EXPECT_EQ(XlTexts(DecodeXl(rig.Take(), false)),
              (std::vector<std::string>{"SetColorSpace ColorSpace=ubyte(1)", "SetBrushSource GrayLevel=ubyte(0)"}));
  }
}

}  // namespace
