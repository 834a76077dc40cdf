// EngBitBlt and EngCopyBits on small bitmaps against pixels worked out by
// hand: raster operations, brushes with origins, hatches, masks, colour
// translation of every source format, clipping, overlap, device surfaces, and
// brush realization by the driver.
#include <cstring>
#include <vector>

#include "engine_test.h"
#include "win/error.h"

namespace {

// One operation with its result on the four combinations of D and S. Both bytes of rop4 are equal,
// so the outcome doesn't depend on a mask.
struct RopRow {
  const char* name;
  ROP4 rop4;
  ULONG pattern;  // solid brush value
  const char* expect;
};

// D = 0011 and S = 0101 on one-bit bitmaps.
TEST_F(EngTest, BitBltAppliesEveryKindOfRop3) {
  // Each result can be read off the low byte: bit 4P + 2S + D is the new pixel. For 0xB8 with P=0
  // the pixels use bits 0, 2, 1 and 3, which are 0, 0, 0 and 1, giving "0001". For 0xE2 with P=1
  // they use bits 4, 6, 5 and 7, giving "0111".
  const RopRow rows[] = {
      {"SRCCOPY", 0xCCCC, 0, "0101"},     {"SRCPAINT", 0xEEEE, 0, "0111"},   {"SRCAND", 0x8888, 0, "0001"},
      {"SRCINVERT", 0x6666, 0, "0110"},   {"NOTSRCCOPY", 0x3333, 0, "1010"}, {"DSTINVERT", 0x5555, 0, "1100"},
      {"BLACKNESS", 0x0000, 0, "0000"},   {"WHITENESS", 0xFFFF, 0, "1111"},  {"MERGEPAINT", 0xBBBB, 0, "1011"},
      {"SRCERASE", 0x4444, 0, "0100"},    {"NOTSRCERASE", 0x1111, 0, "1000"}, {"PATCOPY 1", 0xF0F0, 1, "1111"},
      {"PATINVERT 1", 0x5A5A, 1, "1100"}, {"PATINVERT 0", 0x5A5A, 0, "0011"}, {"DSPDxax P=1", 0xE2E2, 1, "0111"},
      {"PSDPxax P=0", 0xB8B8, 0, "0001"}, {"MERGECOPY P=1", 0xC0C0, 1, "0101"},
  };
  for (const RopRow& row : rows) {
    // New bitmaps for each row, since the operation overwrites its destination.
    TestBitmap d(4, 1, BMF_1BPP), s(4, 1, BMF_1BPP);
    Paint(&d, "0011");
    Paint(&s, "0101");
    BRUSHOBJ* pbo = PlatBrushCreateSolid(d.so, row.pattern, 0);
    RECTL r{0, 0, 4, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngBitBlt(d.so, s.so, nullptr, nullptr, nullptr, &r, &p, nullptr, pbo, &p, row.rop4)) << row.name;
    EXPECT_EQ(Picture(d), row.expect) << row.name;
    PlatBrushDelete(pbo);
  }
}

TEST_F(EngTest, PatternBrushRepeatsFromTheBrushOrigin) {
  TestBitmap d(4, 3, BMF_8BPP), pat(2, 2, BMF_8BPP, 0);  // a bottom-up pattern
  Paint(&pat, "12|34");
  XLATEOBJ* same = PlatXlateCreateTrivial();
  BRUSHOBJ* pbo = PlatBrushCreatePattern(d.so, pat.so, same);
  RECTL r{0, 0, 4, 3};
  // Pattern column (x - 1) mod 2 falls on column x, so column 0 takes the second pattern pixel and
  // row 0 reads "2121". Row 2 wraps round to the pattern's first row.
  POINTL org{1, 0};
  ASSERT_TRUE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0));
  EXPECT_EQ(Picture(d), "2121|4343|2121");
  PlatBrushDelete(pbo);
  PlatXlateDelete(same);
}

TEST_F(EngTest, HatchBrushDrawsLinesInForeground) {
  TestBitmap d(8, 8, BMF_8BPP);
  // The lines take the value 1 and the gaps 0, as the picture below shows.
  BRUSHOBJ* pbo = PlatBrushCreateHatch(d.so, HS_CROSS, 1, 0, 0, 0xFFFFFF);
  RECTL r{0, 0, 8, 8};
  POINTL org{1, 1};
  ASSERT_TRUE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0));
  // The cross is at row 3 and column 3 of the pattern, moved by the origin.
  EXPECT_EQ(Picture(d), "00001000|00001000|00001000|00001000|11111111|00001000|00001000|00001000");
  PlatBrushDelete(pbo);
}

TEST_F(EngTest, MaskPicksForegroundOrBackgroundRop) {
  TestBitmap d(4, 1, BMF_8BPP), m(4, 1, BMF_1BPP);
  d.Fill(2);
  Paint(&m, "0110");
  BRUSHOBJ* pbo = PlatBrushCreateSolid(d.so, 9, 0);
  RECTL r{0, 0, 4, 1};
  POINTL at{0, 0};
  // In a ROP4 the low byte applies where the mask is 1 and the high byte where it is 0. Here 0xF0
  // writes the brush's 9 and 0xAA keeps the destination's 2, so mask "0110" gives "2992".
  ASSERT_TRUE(EngBitBlt(d.so, nullptr, m.so, nullptr, nullptr, &r, nullptr, &at, pbo, nullptr, 0xAAF0));
  EXPECT_EQ(Picture(d), "2992");
  PlatBrushDelete(pbo);
}

TEST_F(EngTest, OneBitSourceServesAsMaskWhenNoneIsGiven) {
  TestBitmap d(4, 1, BMF_8BPP), s(4, 1, BMF_1BPP);
  d.Fill(2);
  Paint(&s, "1010");
  // Only the 8 can show up: source pixels of 1 are copied through table[1], while those of 0
  // select 0xAA and keep the destination's 2. A 3 in the picture would mean the source wasn't used
  // as the mask.
  ULONG table[2] = {3, 8};
  XLATEOBJ* x = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_INDEXED);
  RECTL r{0, 0, 4, 1};
  POINTL p{0, 0};
  ASSERT_TRUE(EngBitBlt(d.so, s.so, nullptr, nullptr, x, &r, &p, nullptr, nullptr, nullptr, 0xAACC));
  EXPECT_EQ(Picture(d), "8282");
  PlatXlateDelete(x);
}

TEST_F(EngTest, BitBltRefusesMissingOperands) {
  TestBitmap d(4, 1, BMF_8BPP);
  RECTL r{0, 0, 4, 1};
  // Cleared so that the code read below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xCCCC));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // PATCOPY without a brush.
  EXPECT_FALSE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xF0F0));
  // The two bytes differ, so a mask is needed, and there is neither a mask nor a one-bit source to
  // stand in for it.
  EXPECT_FALSE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xAA00));
  // Destination-only operations need nothing else.
  EXPECT_TRUE(EngBitBlt(d.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xFFFF));
  // WHITENESS sets all eight bits of each pixel, and Picture shows that value as "?".
  EXPECT_EQ(Picture(d), "????");
}

// The widths are chosen so that rows end inside a byte: nine pixels at 1bpp need a ninth bit, five
// at 4bpp half a third byte.
struct FormatRow {
  const char* name;
  ULONG format;
  LONG cx;
  const char* picture;  // source pixels, as the translation's indices
};

TEST_F(EngTest, CopyBitsTranslatesEverySourceFormat) {
  // The table maps value v to v + 1 (capped), so each source format is read
  // pixel by pixel at its own bit order.
  std::vector<ULONG> table(256);
  for (ULONG i = 0; i < 256; ++i) table[i] = i + 1;
  XLATEOBJ* x = PlatXlateCreateTable(table.data(), 256, PAL_INDEXED, PAL_INDEXED);
  const FormatRow rows[] = {
      {"1bpp", BMF_1BPP, 9, "101100101"},
      {"4bpp", BMF_4BPP, 5, "12f0a"},
      {"8bpp", BMF_8BPP, 3, "z0a"},
  };
  for (const FormatRow& row : rows) {
    TestBitmap s(row.cx, 1, row.format, 0), d(row.cx, 1, BMF_8BPP);
    Paint(&s, row.picture);
    RECTL r{0, 0, row.cx, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngCopyBits(d.so, s.so, nullptr, x, &r, &p)) << row.name;
    // Compared with the source bitmap's own values, so the check doesn't depend on how Paint reads
    // a character.
    for (LONG i = 0; i < row.cx; ++i) EXPECT_EQ(d.At(i, 0), s.At(i, 0) + 1) << row.name << " pixel " << i;
  }
  PlatXlateDelete(x);
}

TEST_F(EngTest, CopyBitsWidensThroughRgbPalettes) {
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  HPALETTE pm = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE prgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  HPALETTE pbgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  TestBitmap s1(3, 1, BMF_1BPP), d24(3, 1, BMF_24BPP), s32(2, 1, BMF_32BPP), d16(2, 1, BMF_16BPP);
  Paint(&s1, "101");
  XLATEOBJ* x = PlatXlateCreate(pm, prgb);
  RECTL r{0, 0, 3, 1};
  POINTL p{0, 0};
  ASSERT_TRUE(EngCopyBits(d24.so, s1.so, nullptr, x, &r, &p));
  EXPECT_EQ(d24.At(0, 0), 0xFFFFFFu & 0xFFFFFF);
  EXPECT_EQ(d24.At(1, 0), 0u);
  // Looks at the raw bytes as well: at three bytes a pixel, row[0] belongs to the white first
  // pixel and row[3] to the black second.
  BYTE* row = static_cast<BYTE*>(d24.so->pvScan0);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[3], 0x00);
  PlatXlateDelete(x);
  // 32-bit BGR (blue in the low byte) to 16-bit 565.
  HPALETTE p565 = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
  s32.Set(0, 0, 0x000000FF);  // blue
  s32.Set(1, 0, 0x00FF0000);  // red
  // Eight bits shrink to five: blue 0xFF becomes 0x1F in the low bits, and red 0xFF becomes 0x1F
  // under the mask 0xF800.
  XLATEOBJ* y = PlatXlateCreate(pbgr, p565);
  RECTL r2{0, 0, 2, 1};
  ASSERT_TRUE(EngCopyBits(d16.so, s32.so, nullptr, y, &r2, &p));
  EXPECT_EQ(d16.At(0, 0), 0x001Fu);
  EXPECT_EQ(d16.At(1, 0), 0xF800u);
  PlatXlateDelete(y);
  EngDeletePalette(pm);
  EngDeletePalette(prgb);
  EngDeletePalette(pbgr);
  EngDeletePalette(p565);
}

// Column x reads source column x - 1, so the three-pixel source covers columns 1 to 3 and rows 0
// to 2. The first clip rectangle leaves just the 1 at (1,0), the second the 6 and the 9 in column
// 3.
TEST_F(EngTest, BitBltClipsToClipSurfaceAndSource) {
  TestBitmap d(6, 3, BMF_8BPP), s(3, 3, BMF_8BPP);
  Paint(&s, "123|456|789");
  RECTL clips[2] = {{0, 0, 2, 1}, {3, 1, 6, 3}};
  CLIPOBJ* c = PlatClipCreate(clips, 2);
  // The target reaches past the source's right edge and the surface's bottom.
  RECTL r{1, 0, 6, 4};
  POINTL p{0, 0};
  ASSERT_TRUE(EngCopyBits(d.so, s.so, c, nullptr, &r, &p));
  EXPECT_EQ(Picture(d), "010000|000600|000900");
  PlatClipDelete(c);
}

// Moves the rows one pixel to the right within the same memory. A plain left-to-right copy would
// read pixels it had just overwritten and fill the row with 1s; the expected "11234" needs the old
// values.
TEST_F(EngTest, CopyBitsWithinOneSurfaceOverlaps) {
  TestBitmap d(5, 2, BMF_8BPP);
  Paint(&d, "12340|56780");
  RECTL r{1, 0, 5, 2};
  POINTL p{0, 0};
  ASSERT_TRUE(EngCopyBits(d.so, d.so, nullptr, nullptr, &r, &p));
  EXPECT_EQ(Picture(d), "11234|55678");
}

// A fake device: its pixels live in a shadow bitmap that the driver's
// DrvCopyBits reads and writes.
TestBitmap* g_shadow = nullptr;
// Counts calls to ShadowCopyBits, including those it hands back. Reset by the test because it
// outlives it.
int g_copyCalls = 0;
// When true, the driver passes the device surface back to the engine unchanged.
bool g_punt = false;

// The engine can't reach a device's pixels itself, so the driver swaps the shadow bitmap in for
// whichever side is the device and lets EngCopyBits do the work on two bitmaps.
BOOL WINAPI ShadowCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* prcl, POINTL* ppt) {
  ++g_copyCalls;
  // The surfaces are passed on as they came, so the engine faces the same device again and could
  // call back here without end.
  if (g_punt) return EngCopyBits(dst, src, pco, xlo, prcl, ppt);
  SURFOBJ* d = dst->iType == STYPE_DEVICE ? g_shadow->so : dst;
  SURFOBJ* s = src->iType == STYPE_DEVICE ? g_shadow->so : src;
  return EngCopyBits(d, s, pco, xlo, prcl, ppt);
}

// Draws on a surface without pixels of its own and checks the outcome in the shadow. The clip
// leaves row 1 of the target, columns 1 to 3, where 1 XOR 4 gives 5.
TEST_F(EngTest, DrawingOnDeviceSurfaceGoesThroughDrvCopyBits) {
  TestBitmap shadow(6, 2, BMF_8BPP);
  shadow.Fill(1);
  g_shadow = &shadow;
  g_copyCalls = 0;
  g_punt = false;
  DRVFN fns[] = {{INDEX_DrvCopyBits, reinterpret_cast<PFN>(ShadowCopyBits)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 1, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{6, 2}, BMF_8BPP);
  ASSERT_TRUE(EngAssociateSurface(h, hdev, HOOK_COPYBITS | HOOK_BITBLT));
  SURFOBJ* dev = EngLockSurface(h);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(dev, 4, 0);
  RECTL r{1, 0, 4, 2};
  RECTL clip{0, 1, 6, 2};
  CLIPOBJ* c = PlatClipCreate(&clip, 1);
  // PATPAINT-like XOR needs the device's pixels first: read, drawn, written back.
  ASSERT_TRUE(EngBitBlt(dev, nullptr, nullptr, c, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0x5A5A));
  EXPECT_EQ(Picture(shadow), "111111|155511");
  // One call fetches the device's pixels and one writes them back.
  EXPECT_EQ(g_copyCalls, 2);
  // A driver that hands the device back to the engine fails instead of looping.
  g_punt = true;
  // PATCOPY this time; the call has to return FALSE, and returning at all shows that the recursion
  // is cut off.
  EXPECT_FALSE(EngBitBlt(dev, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0));
  PlatClipDelete(c);
  PlatBrushDelete(pbo);
  EngDeleteSurface(h);
  PlatDevDelete(hdev);
  // The shadow is a local of this test, so the pointer must not outlive it.
  g_shadow = nullptr;
}

// What the driver was last asked to realize, plus a count of the calls. Copies of the bits and
// colours are kept because the test looks at them after the driver has returned.
struct RealizeCall {
  int calls = 0;
  ULONG hatch = 0;
  bool pattern = false, mask = false;
  BYTE bits[8] = {};
  ULONG xlate[2] = {};
  SURFOBJ* target = nullptr;
};
RealizeCall g_realize;

// Stands in for the driver's DrvRealizeBrush: notes its arguments, then fills 16 bytes of brush
// memory with 0x5A so that the test can recognise them.
BOOL WINAPI RecordRealize(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pat, SURFOBJ* mask, XLATEOBJ* xlo, ULONG hatch) {
  ++g_realize.calls;
  g_realize.hatch = hatch;
  g_realize.target = target;
  g_realize.pattern = pat != nullptr;
  g_realize.mask = mask != nullptr;
  // Other formats are skipped, so bits keeps the rows of the hatch. One byte is enough for the
  // eight pixels of a hatch row, and the loop stops at the pattern's height if that is less than
  // 8.
  if (pat != nullptr && pat->iBitmapFormat == BMF_1BPP)
    for (int y = 0; y < 8 && y < pat->sizlBitmap.cy; ++y)
      g_realize.bits[y] = static_cast<BYTE*>(pat->pvScan0)[y * pat->lDelta];
  if (xlo != nullptr) {
    // Asks for both colours of a two-colour pattern: 0 for the gaps and 1 for the lines.
    g_realize.xlate[0] = XLATEOBJ_iXlate(xlo, 0);
    g_realize.xlate[1] = XLATEOBJ_iXlate(xlo, 1);
  }
  void* rb = BRUSHOBJ_pvAllocRbrush(pbo, 16);
  if (rb == nullptr) return FALSE;
  std::memset(rb, 0x5A, 16);
  return TRUE;
}

TEST_F(EngTest, GetRbrushRealizesThroughTheDriverOnce) {
  DRVFN fns[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(RecordRealize)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 1, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
  ASSERT_TRUE(EngAssociateSurface(h, hdev, 0));
  SURFOBJ* dev = EngLockSurface(h);
  // A global, so the counts start over here; the total of 3 at the end depends on it.
  g_realize = RealizeCall{};
  BRUSHOBJ* hatch = PlatBrushCreateHatch(dev, HS_FDIAGONAL, 0x0000FF, 0xFFFFFF, 0x0000FF, 0xFFFFFF);
  BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvGetRbrush(hatch));
  ASSERT_NE(rb, nullptr);
  // The last of the 16 bytes, so the whole block came back as the driver left it.
  EXPECT_EQ(rb[15], 0x5A);
  EXPECT_EQ(hatch->pvRbrush, rb);
  EXPECT_EQ(g_realize.hatch, static_cast<ULONG>(HS_FDIAGONAL));
  EXPECT_EQ(g_realize.target, dev);
  EXPECT_TRUE(g_realize.pattern);
  EXPECT_TRUE(g_realize.mask);
  // The diagonal runs from top left to bottom right: the leftmost pixel is the high bit 0x80 in
  // row 0, and the rightmost is 0x01 in row 7.
  EXPECT_EQ(g_realize.bits[0], 0x80);
  EXPECT_EQ(g_realize.bits[7], 0x01);
  EXPECT_EQ(g_realize.xlate[0], 0xFFFFFFu);  // index 0 is the background
  EXPECT_EQ(g_realize.xlate[1], 0x0000FFu);
  // The second request returns the same memory and leaves the count at 1, so the realization is
  // kept with the brush.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), rb);
  EXPECT_EQ(g_realize.calls, 1);
  // A hatch has no single colour, which 0xFFFFFFFF reports.
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(hatch), 0xFFFFFFFFu);

  // The value 0xFFFFFFFF says that the device has no exact match for the colour. The driver is
  // then asked to dither: the hatch argument carries RB_DITHERCOLOR with the RGB value 0x808080,
  // and there is no pattern.
  BRUSHOBJ* dither = PlatBrushCreateSolid(dev, 0xFFFFFFFF, 0x808080);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(dither), nullptr);
  EXPECT_EQ(g_realize.hatch, static_cast<ULONG>(RB_DITHERCOLOR) | 0x808080u);
  EXPECT_FALSE(g_realize.pattern);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(dither), 0x808080u);

  TestBitmap pat(3, 2, BMF_8BPP);
  BRUSHOBJ* pattern = PlatBrushCreatePattern(dev, pat.so, nullptr);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(pattern), nullptr);
  // HS_DDI_MAX is past the real hatch numbers, which tells the driver to use the pattern bitmap
  // instead.
  EXPECT_EQ(g_realize.hatch, static_cast<ULONG>(HS_DDI_MAX));
  EXPECT_FALSE(g_realize.mask);

  // A solid colour the device can show needs no realization.
  BRUSHOBJ* solid = PlatBrushCreateSolid(dev, 0x123456, 0x123456);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid), nullptr);
  // Hatch, dither and pattern made one call each; the solid brush added none.
  EXPECT_EQ(g_realize.calls, 3);
  for (BRUSHOBJ* b : {hatch, dither, pattern, solid}) PlatBrushDelete(b);
  // The surface goes before the device it is associated with.
  EngDeleteSurface(h);
  PlatDevDelete(hdev);
}

// Allocates first and then fails, which is the case where brush memory exists but must not be
// handed out.
BOOL WINAPI RefuseRealize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  BRUSHOBJ_pvAllocRbrush(pbo, 32);
  return FALSE;
}

TEST_F(EngTest, RefusedRealizationLeavesNoBrush) {
  DRVFN fns[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(RefuseRealize)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 1, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  TestBitmap band(4, 4, BMF_1BPP);
  // Ties an ordinary bitmap to the device without any hooks, as for a band the engine draws
  // itself.
  ASSERT_TRUE(EngAssociateSurface(band.hsurf, hdev, 0));
  BRUSHOBJ* hatch = PlatBrushCreateHatch(band.so, HS_CROSS, 0, 1, 0, 0xFFFFFF);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), nullptr);
  // The 32 bytes allocated before the refusal must not remain visible in the brush.
  EXPECT_EQ(hatch->pvRbrush, nullptr);
  PlatBrushDelete(hatch);
  PlatDevDelete(hdev);
}

// Plain copies (rows of bytes between surfaces of one format, rows of
// translated pixels otherwise) against the pixels translated and set one by
// one, for every pair of formats, with a NULL, a trivial and a table
// translation, clipped and unclipped, from a source point off the origin and
// onto a bottom-up target.
TEST_F(EngTest, PlainCopiesAreTheSourcePixels) {
  // Six formats each way, four rows and three translations make 432 copies.
  const ULONG formats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  // The source is 23 by 9 and the target 21 by 7, so the offsets stay inside it: in the clipped
  // row, 21 columns from x = 1 end at 22.
  struct Row {
    const char* name;
    RECTL target;
    POINTL from;
    std::vector<RECTL> clip;  // empty: none
    FLONG flTarget;
  };
  const Row rows[] = {
      {"whole", {0, 0, 21, 7}, {0, 0}, {}, BMF_TOPDOWN},
      {"moved source", {3, 1, 17, 6}, {2, 1}, {}, BMF_TOPDOWN},
      {"clipped", {0, 0, 21, 7}, {1, 0}, {{2, 1, 9, 3}, {11, 2, 20, 7}}, BMF_TOPDOWN},
      {"bottom-up target", {1, 2, 20, 7}, {0, 0}, {}, 0},
  };
  ULONG table[256];
  for (ULONG i = 0; i < 256; ++i) table[i] = i * 0x010307u + 5;
  for (ULONG srcFormat : formats) {
    for (ULONG format : formats) {
      for (const Row& row : rows) {
        for (int xlate = 0; xlate < 3; ++xlate) {
          // trg receives the engine's copy, and ref is built pixel by pixel with Set. Only trg
          // takes the row's orientation flag, so a bottom-up copy is checked against the same
          // picture.
          TestBitmap src(23, 9, srcFormat), trg(21, 7, format, row.flTarget), ref(21, 7, format);
          // A fixed seed and unsigned wraparound give the same varied pixels in each case, so a
          // failure can be repeated.
          ULONG v = 7;
          for (LONG y = 0; y < 9; ++y)
            for (LONG x = 0; x < 23; ++x) src.Set(x, y, v = v * 1103515245u + 12345u);
          // Both start at 0, so pixels that the copy must leave alone compare equal.
          trg.Fill(0);
          ref.Fill(0);
          XLATEOBJ* xlo = xlate == 0   ? nullptr
                          : xlate == 1 ? PlatXlateCreateTrivial()
                                       : PlatXlateCreateTable(table, 256, PAL_INDEXED, PAL_RGB);
          for (LONG y = 0; y < 7; ++y)
            for (LONG x = 0; x < 21; ++x) {
              bool in = x >= row.target.left && x < row.target.right && y >= row.target.top && y < row.target.bottom;
              // Starts true when there are clip rectangles and turns false once one of them holds
              // the pixel. In the clipped row (10,2) lies between the two rectangles and stays
              // clipped; with no rectangles it is false from the start.
              bool clipped = !row.clip.empty();
              for (const RECTL& c : row.clip)
                clipped = clipped && !(x >= c.left && x < c.right && y >= c.top && y < c.bottom);
              if (in && !clipped) {
                // The source point belongs to the target's top left corner: in the "moved source"
                // row, target pixel (5,3) reads source pixel (4,3). A NULL translation goes
                // through XLATEOBJ_iXlate as well.
                ref.Set(x, y,
                        XLATEOBJ_iXlate(xlo, src.At(row.from.x + x - row.target.left, row.from.y + y - row.target.top)));
              }
            }
          CLIPOBJ* clip = row.clip.empty() ? nullptr
                                           : PlatClipCreate(row.clip.data(), static_cast<ULONG>(row.clip.size()));
          // EngCopyBits takes pointers to non-const, so it gets copies and the shared row stays as
          // it is.
          RECTL r = row.target;
          POINTL from = row.from;
          ASSERT_TRUE(EngCopyBits(trg.so, src.so, clip, xlo, &r, &from)) << row.name;
          // Covers the whole bitmap and not just the target rectangle, so a write outside the
          // rectangle or the clip fails too.
          for (LONG y = 0; y < 7; ++y)
            for (LONG x = 0; x < 21; ++x)
              ASSERT_EQ(trg.At(x, y), ref.At(x, y)) << row.name << ", formats " << srcFormat << " to " << format
                                                    << ", translation " << xlate << ", at " << x << "," << y;
          if (clip != nullptr) PlatClipDelete(clip);
          if (xlo != nullptr) PlatXlateDelete(xlo);
        }
      }
    }
  }
}

}  // namespace
