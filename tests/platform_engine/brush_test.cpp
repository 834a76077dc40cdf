// Solid colours as GDI hands them to a device that dithers: the brush value
// chosen from the device's DEVINFO palette and capabilities, the engine's own
// painting of a dithered colour with the cell of the driver's DrvDitherColor,
// and the driver's realization of a dithered colour (RB_DITHERCOLOR, or the
// cell as a pattern when the device does not dither on realization).
#include <cstring>

#include "engine_test.h"

namespace {

// The fake driver's dither: a 4 x 2 one-bit cell, rows padded to 32 bits,
// set bits white (palette index 1). Row 0 reads 1010, row 1 0110.
struct DitherRecord {
  int calls = 0;
  ULONG mode = 0;
  ULONG rgb = 0;
  ULONG answer = DCR_DRIVER;
  ULONG solid = 0;  // the index for a DCR_SOLID answer
};
DitherRecord g_dither;

ULONG WINAPI FakeDitherColor(DHPDEV, ULONG iMode, ULONG rgb, ULONG* pul) {
  ++g_dither.calls;
  g_dither.mode = iMode;
  g_dither.rgb = rgb;
  if (g_dither.answer == DCR_SOLID) *pul = g_dither.solid;
  if (g_dither.answer == DCR_DRIVER) {
    BYTE* cell = reinterpret_cast<BYTE*>(pul);
    std::memset(cell, 0, 8);
    cell[0] = 0xA0;
    cell[4] = 0x60;
  }
  return g_dither.answer;
}

struct RealizeRecord {
  int calls = 0;
  ULONG hatch = 0;
  LONG cx = 0, cy = 0;
  ULONG format = 0;
  BYTE rows[2] = {};
  ULONG xlate[2] = {};
};
RealizeRecord g_realize;

BOOL WINAPI RecordRealize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pat, SURFOBJ*, XLATEOBJ* xlo, ULONG hatch) {
  ++g_realize.calls;
  g_realize.hatch = hatch;
  if (pat != nullptr) {
    g_realize.cx = pat->sizlBitmap.cx;
    g_realize.cy = pat->sizlBitmap.cy;
    g_realize.format = pat->iBitmapFormat;
    for (int y = 0; y < 2 && y < pat->sizlBitmap.cy; ++y)
      g_realize.rows[y] = static_cast<BYTE*>(pat->pvScan0)[y * pat->lDelta];
  }
  g_realize.xlate[0] = XLATEOBJ_iXlate(xlo, 0);
  g_realize.xlate[1] = XLATEOBJ_iXlate(xlo, 1);
  return BRUSHOBJ_pvAllocRbrush(pbo, 8) != nullptr;
}

// A one-bit device (black, white) as a printer driver describes it, with the
// fake dither and realization in its function table.
struct MonoDevice {
  HPALETTE palette = nullptr;
  HDEV hdev = nullptr;
  explicit MonoDevice(FLONG caps, bool withDither = true) {
    ULONG colours[2] = {0x000000, 0xFFFFFF};
    palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
    DRVFN fns[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(RecordRealize)},
                   {INDEX_DrvDitherColor, reinterpret_cast<PFN>(FakeDitherColor)}};
    DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, withDither ? 2u : 1u, fns};
    hdev = PlatDevCreate(&ded, nullptr);
    PlatDevSetPdev(hdev, reinterpret_cast<DHPDEV>(this));
    DEVINFO info{};
    info.flGraphicsCaps = caps;
    info.iDitherFormat = BMF_1BPP;
    info.cxDither = 4;
    info.cyDither = 2;
    info.hpalDefault = palette;
    PlatDevSetInfo(hdev, &info);
  }
  MonoDevice(const MonoDevice&) = delete;
  MonoDevice& operator=(const MonoDevice&) = delete;
  ~MonoDevice() {
    PlatDevDelete(hdev);
    EngDeletePalette(palette);
  }
};

constexpr FLONG kPrinterCaps = GCAPS_MONO_DITHER | GCAPS_COLOR_DITHER | GCAPS_DITHERONREALIZE;

TEST_F(EngTest, SolidColoursTakeTheDevicesPaletteOrItsDither) {
  MonoDevice dev(kPrinterCaps);
  MonoDevice plain(GCAPS_BEZIERS);  // a device that never asked for dithering
  TestBitmap band(8, 2, BMF_1BPP), other(8, 2, BMF_1BPP), loose(8, 2, BMF_1BPP), rgb(4, 1, BMF_24BPP);
  ASSERT_TRUE(EngAssociateSurface(band.hsurf, dev.hdev, 0));
  ASSERT_TRUE(EngAssociateSurface(other.hsurf, plain.hdev, 0));
  struct Row {
    const char* name;
    SURFOBJ* target;
    ULONG rgb;
    BOOL dither;
    ULONG solid;
  };
  const Row rows[] = {
      {"black is in the palette", band.so, 0x000000, TRUE, 0},
      {"white is in the palette", band.so, 0xFFFFFF, TRUE, 1},
      {"grey is dithered", band.so, 0x808080, TRUE, 0xFFFFFFFF},
      {"a colour is dithered", band.so, 0x2040C0, TRUE, 0xFFFFFFFF},
      {"a pen's grey is the nearest", band.so, 0x404040, FALSE, 0},
      {"no dither asked by the device", other.so, 0xC0C0C0, TRUE, 1},
      {"a bitmap of no device", loose.so, 0x404040, TRUE, 0},
      {"RGB holds every colour", rgb.so, 0x2040C0, TRUE, 0x2040C0},
  };
  for (const Row& row : rows) {
    BRUSHOBJ* pbo = PlatBrushCreateColour(row.target, row.rgb, row.dither);
    ASSERT_NE(pbo, nullptr) << row.name;
    EXPECT_EQ(pbo->iSolidColor, row.solid) << row.name;
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(pbo), row.rgb) << row.name;
    PlatBrushDelete(pbo);
  }
}

TEST_F(EngTest, DitheredColoursArePaintedWithTheDriversCell) {
  struct Row {
    const char* name;
    ULONG answer;
    ULONG solid;
    const char* expect;  // 8 x 2 with the brush origin at (1, 0)
  };
  const Row rows[] = {
      {"the driver's cell from the brush origin", DCR_DRIVER, 0, "01010101|00110011"},
      {"a solid answer", DCR_SOLID, 1, "11111111|11111111"},
      {"a halftone answer: the nearest colour", DCR_HALFTONE, 0, "00000000|00000000"},
  };
  for (const Row& row : rows) {
    MonoDevice dev(kPrinterCaps);
    TestBitmap band(8, 2, BMF_1BPP);
    ASSERT_TRUE(EngAssociateSurface(band.hsurf, dev.hdev, 0));
    g_dither = DitherRecord{};
    g_dither.answer = row.answer;
    g_dither.solid = row.solid;
    BRUSHOBJ* pbo = PlatBrushCreateColour(band.so, 0x404040, TRUE);
    RECTL all{0, 0, 8, 2};
    POINTL org{1, 0};
    ASSERT_TRUE(EngBitBlt(band.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, pbo, &org, 0xF0F0))
        << row.name;
    EXPECT_EQ(Picture(band), row.expect) << row.name;
    // A second drawing asks the driver no more: GDI keeps its realization.
    band.Fill(1);
    PATHOBJ* path = EngCreatePath();
    POINTFIX corners[] = {{8 * 16, 0}, {8 * 16, 2 * 16}, {0, 2 * 16}};
    PATHOBJ_bMoveTo(path, POINTFIX{0, 0});
    PATHOBJ_bPolyLineTo(path, corners, 3);
    PATHOBJ_bCloseFigure(path);
    ASSERT_TRUE(EngFillPath(band.so, path, nullptr, pbo, &org, 0x0D0D, FP_WINDINGMODE)) << row.name;
    EngDeletePath(path);
    EXPECT_EQ(Picture(band), row.expect) << row.name << " (path)";
    EXPECT_EQ(g_dither.calls, 1) << row.name;
    EXPECT_EQ(g_dither.mode, static_cast<ULONG>(DM_MONOCHROME)) << row.name;
    EXPECT_EQ(g_dither.rgb, 0x404040u) << row.name;
    PlatBrushDelete(pbo);
  }
}

TEST_F(EngTest, DeviceWithoutDitherColorPaintsTheNearestColour) {
  MonoDevice dev(kPrinterCaps, false);
  TestBitmap band(8, 1, BMF_1BPP);
  ASSERT_TRUE(EngAssociateSurface(band.hsurf, dev.hdev, 0));
  BRUSHOBJ* pbo = PlatBrushCreateColour(band.so, 0xA0A0A0, TRUE);
  RECTL all{0, 0, 8, 1};
  ASSERT_TRUE(EngBitBlt(band.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, pbo, nullptr, 0xF0F0));
  EXPECT_EQ(Picture(band), "11111111");
  PlatBrushDelete(pbo);
}

TEST_F(EngTest, DitheredRealizationFollowsTheDevicesCaps) {
  struct Row {
    const char* name;
    FLONG caps;
    ULONG hatch;
    LONG cx;  // 0: no pattern handed over
  };
  const Row rows[] = {
      {"dither on realization", kPrinterCaps, static_cast<ULONG>(RB_DITHERCOLOR) | 0x808080u, 0},
      {"the driver's cell as a pattern", GCAPS_MONO_DITHER, static_cast<ULONG>(HS_DDI_MAX), 4},
  };
  for (const Row& row : rows) {
    MonoDevice dev(row.caps);
    TestBitmap band(8, 2, BMF_1BPP);
    ASSERT_TRUE(EngAssociateSurface(band.hsurf, dev.hdev, 0));
    g_dither = DitherRecord{};
    g_realize = RealizeRecord{};
    BRUSHOBJ* pbo = PlatBrushCreateColour(band.so, 0x808080, TRUE);
    ASSERT_NE(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << row.name;
    EXPECT_EQ(g_realize.calls, 1) << row.name;
    EXPECT_EQ(g_realize.hatch, row.hatch) << row.name;
    EXPECT_EQ(g_realize.cx, row.cx) << row.name;
    if (row.cx != 0) {
      EXPECT_EQ(g_realize.cy, 2) << row.name;
      EXPECT_EQ(g_realize.format, static_cast<ULONG>(BMF_1BPP)) << row.name;
      EXPECT_EQ(g_realize.rows[0], 0xA0) << row.name;
      EXPECT_EQ(g_realize.rows[1], 0x60) << row.name;
      EXPECT_EQ(g_realize.xlate[0], 0u) << row.name;  // the cell holds the device's own indices
      EXPECT_EQ(g_realize.xlate[1], 1u) << row.name;
      EXPECT_EQ(g_dither.rgb, 0x808080u) << row.name;
    } else {
      EXPECT_EQ(g_dither.calls, 0) << row.name;
    }
    PlatBrushDelete(pbo);
  }
}

}  // namespace
