// Surfaces, devices, palettes and translations: bitmap memory layouts, driver
// memory, device surfaces with hooks and banding, erasing, palette queries and
// colour translation, value by value and a row at a time.
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine_test.h"
#include "win/error.h"

namespace {

// Checks bitmaps, device surfaces, palettes and colour translations against fixed expectations,
// often by walking a table whose row name is printed on failure. Bitmaps are made by TestBitmap or
// EngCreateBitmap and inspected through their SURFOBJ. A device surface is created first and then
// associated with a device built from a driver function table; only after that can its hooks be
// looked up. Palettes are combined in pairs into translations, which must be deleted separately
// from the palettes. The last case holds the row translation to the same answers as the
// single-value one.
struct LayoutRow {
  const char* name;
  LONG cx, cy;
  ULONG format;
  FLONG fl;
  // Bytes per row without a sign: the pixel bits rounded up to whole 4-byte units. Nine pixels at
  // 4bpp take 36 bits, so 5 bytes, which round up to 8.
  LONG stride;
};

const LayoutRow kLayouts[] = {
    {"1bpp one pixel", 1, 2, BMF_1BPP, BMF_TOPDOWN, 4},
    {"1bpp 33 pixels", 33, 2, BMF_1BPP, BMF_TOPDOWN, 8},
    {"4bpp 9 pixels", 9, 3, BMF_4BPP, 0, 8},
    {"8bpp 5 pixels", 5, 3, BMF_8BPP, 0, 8},
    {"16bpp 3 pixels", 3, 2, BMF_16BPP, BMF_TOPDOWN, 8},
    {"24bpp 3 pixels bottom-up", 3, 4, BMF_24BPP, 0, 12},
    {"24bpp 4 pixels", 4, 1, BMF_24BPP, BMF_TOPDOWN | BMF_DONTCACHE, 12},
    {"32bpp 3 pixels", 3, 2, BMF_32BPP, BMF_NOZEROINIT, 12},
};

TEST_F(EngTest, CreateBitmapLaysOutRowsAsGdi) {
  for (const LayoutRow& row : kLayouts) {
    TestBitmap b(row.cx, row.cy, row.format, row.fl);
    ASSERT_NE(b.so, nullptr) << row.name;
    const SURFOBJ* so = b.so;
    bool top = (row.fl & BMF_TOPDOWN) != 0;
    EXPECT_EQ(so->iType, STYPE_BITMAP) << row.name;
    EXPECT_EQ(so->hsurf, b.hsurf) << row.name;
    EXPECT_EQ(so->iBitmapFormat, row.format) << row.name;
    EXPECT_EQ(so->sizlBitmap.cx, row.cx) << row.name;
    EXPECT_EQ(so->cjBits, static_cast<ULONG>(row.stride * row.cy)) << row.name;
    EXPECT_EQ(so->lDelta, top ? row.stride : -row.stride) << row.name;
    // The scan pointer addresses the top row, which lies last in memory when the bitmap is
    // bottom-up. For the 3 by 4 bitmap at 24bpp the stride is 12, so it is pvBits + 36 and lDelta
    // is -12.
    BYTE* expectScan0 = static_cast<BYTE*>(so->pvBits) + (top ? 0 : (row.cy - 1) * row.stride);
    EXPECT_EQ(so->pvScan0, expectScan0) << row.name;
    EXPECT_EQ((so->fjBitmap & BMF_TOPDOWN) != 0, top) << row.name;
    // The comparison takes in the padding bytes, and the BMF_NOZEROINIT row goes through it too,
    // so that flag must not change the zeroed result.
    std::vector<BYTE> zero(so->cjBits, 0);
    EXPECT_EQ(std::memcmp(so->pvBits, zero.data(), so->cjBits), 0) << row.name;
  }
}

TEST_F(EngTest, CreateBitmapUsesDriverMemory) {
  BYTE bits[30];
  std::memset(bits, 0x11, sizeof bits);
  {
    // The caller's stride of 10 is kept as given, not rounded up to 12. The block ends the
    // bitmap's life before the last bytes are checked.
    TestBitmap b(10, 3, BMF_8BPP, 0, bits, 10);
    ASSERT_NE(b.so, nullptr);
    EXPECT_EQ(b.so->pvBits, bits);
    EXPECT_EQ(b.so->lDelta, -10);
    EXPECT_EQ(b.so->pvScan0, bits + 20);
    // Right and bottom are exclusive, so this covers columns 1 and 2 of the top row. That row
    // starts at byte 20, hence bytes 21 and 22 change.
    RECTL r{1, 0, 3, 1};
    ASSERT_TRUE(EngEraseSurface(b.so, &r, 0x7F));
  }
  // The top row of a bottom-up bitmap is the last row of memory.
  EXPECT_EQ(bits[21], 0x7F);
  EXPECT_EQ(bits[22], 0x7F);
  EXPECT_EQ(bits[20], 0x11);
  // This is column 1 of the bottom row; it would change if rows were counted from the start of
  // memory.
  EXPECT_EQ(bits[1], 0x11);
}

struct BadRow {
  const char* name;
  // width is the row length in bytes; elsewhere 0 is passed to let the engine work it out. With
  // driver bits, 10 pixels at 8bpp need 10 bytes, so 9 is refused.
  LONG cx, cy, width;
  ULONG format;
  bool bits;
};

TEST_F(EngTest, CreateBitmapRefusesBadArguments) {
  const BadRow rows[] = {
      {"format 0", 4, 4, 0, 0, false},          {"RLE format", 4, 4, 0, BMF_8RLE, false},
      {"zero width", 0, 4, 0, BMF_8BPP, false}, {"negative height", 4, -1, 0, BMF_8BPP, false},
      {"row too short for driver bits", 10, 2, 9, BMF_8BPP, true},
  };
  BYTE mem[64];
  for (const BadRow& row : rows) {
    // Cleared so that the code left by the previous row cannot pass for this one's.
    SetLastError(0);
    HBITMAP h = EngCreateBitmap(SIZEL{row.cx, row.cy}, row.width, row.format, 0, row.bits ? mem : nullptr);
    EXPECT_EQ(h, nullptr) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
}

TEST_F(EngTest, CreateBitmapFailsWhenToldTo) {
  // The armed failure is used up by one call: the first creation returns null with this error, and
  // the second, with the same arguments, succeeds.
  PlatFailCall("EngCreateBitmap", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  HBITMAP h = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr);
  EXPECT_NE(h, nullptr);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(h)));
}

TEST_F(EngTest, DeletedSurfaceCannotBeLocked) {
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_1BPP, 0, nullptr));
  ASSERT_NE(EngLockSurface(h), nullptr);
  // The lock taken above has not been released, yet the deletion succeeds and the handle is dead
  // for locking and for a second deletion.
  EXPECT_TRUE(EngDeleteSurface(h));
  EXPECT_EQ(EngLockSurface(h), nullptr);
  EXPECT_FALSE(EngDeleteSurface(h));
}

// Only the address matters: the hook lookup must return this very pointer, and the test does not
// call it.
BOOL WINAPI FakeBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                       POINTL*, ROP4) {
  return TRUE;
}
BOOL WINAPI FakeStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return TRUE;
}

TEST_F(EngTest, DeviceSurfaceRecordsHooksAndBanding) {
  DRVFN fns[] = {{INDEX_DrvBitBlt, reinterpret_cast<PFN>(FakeBitBlt)},
                 {INDEX_DrvStrokePath, reinterpret_cast<PFN>(FakeStrokePath)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 2, fns};
  HDEV hdev = PlatDevCreate(&ded, nullptr);
  DHPDEV pdev = reinterpret_cast<DHPDEV>(0x1234);
  PlatDevSetPdev(hdev, pdev);
  HSURF h = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x55), SIZEL{100, 50}, BMF_24BPP);
  ASSERT_NE(h, nullptr);
  SURFOBJ* so = EngLockSurface(h);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->pvBits, nullptr);
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(0x55));
  // A flag bit outside the accepted set makes the association fail, so the next call starts from
  // an unassociated surface.
  EXPECT_FALSE(EngAssociateSurface(h, hdev, 0x80000000u));
  // The mask is stored whole, even for calls the driver does not export. A hook lookup needs both
  // the flag here and an entry in the driver's table.
  ASSERT_TRUE(EngAssociateSurface(h, hdev, 0x24EB));
  EXPECT_EQ(so->hdev, hdev);
  EXPECT_EQ(so->dhpdev, pdev);
  EXPECT_EQ(PlatSurfaceHooks(h), 0x24EBu);
  EXPECT_EQ(PlatSurfaceHook(so, INDEX_DrvBitBlt), reinterpret_cast<PFN>(FakeBitBlt));
  EXPECT_EQ(PlatSurfaceHook(so, INDEX_DrvStrokePath), reinterpret_cast<PFN>(FakeStrokePath));
  EXPECT_EQ(PlatSurfaceHook(so, INDEX_DrvCopyBits), nullptr);  // hooked, not exported
  // A second association replaces the mask instead of adding to it, which is why the BitBlt hook
  // disappears.
  ASSERT_TRUE(EngAssociateSurface(h, hdev, HOOK_STROKEPATH));
  EXPECT_EQ(PlatSurfaceHook(so, INDEX_DrvBitBlt), nullptr);  // exported, not hooked
  EXPECT_FALSE(PlatSurfaceIsBanding(h));
  EXPECT_TRUE(EngMarkBandingSurface(h));
  EXPECT_TRUE(PlatSurfaceIsBanding(h));
  // The surface goes before the device it refers to.
  EngDeleteSurface(h);
  PlatDevDelete(hdev);
}

TEST_F(EngTest, EraseSurfaceSetsTheClippedRectangle) {
  TestBitmap b(10, 3, BMF_1BPP);
  // The right edge of 12 is clipped to the width of 10, leaving columns 2 to 9 of rows 1 and 2.
  RECTL r{2, 1, 12, 3};
  ASSERT_TRUE(EngEraseSurface(b.so, &r, 1));
  EXPECT_EQ(Picture(b), "0000000000|0011111111|0011111111");
}

TEST_F(EngTest, PaletteIsQueriedAsCreated) {
  ULONG colors[3] = {0x000000, 0xFFFFFF, 0x0000FF};
  HPALETTE pal = EngCreatePalette(PAL_INDEXED, 3, colors, 0, 0, 0);
  ASSERT_NE(pal, nullptr);
  ULONG n = 0, out[3] = {};
  // The mode comes back as the result and the number of colours through n.
  EXPECT_EQ(EngQueryPalette(pal, &n, 3, out), static_cast<ULONG>(PAL_INDEXED));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(out[2], 0x0000FFu);
  // An indexed palette needs at least one colour, and a bitfields palette needs masks that are not
  // all zero.
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, colors, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(EngDeletePalette(pal));
  EXPECT_FALSE(EngDeletePalette(pal));
}

struct XlateRow {
  const char* name;
  ULONG srcMode;
  ULONG dstMode;
  // Values are in their palette's own form: an index for an indexed palette, a packed colour
  // otherwise.
  ULONG in;
  ULONG out;
};

// Colours going to an indexed palette take the nearest entry. 0xC0C0C0 is 63 per channel from
// white but 192 from black, so it gives 1. Palette green 0x00FF00 differs from black in one
// channel and from white in two, so it gives 0.
TEST_F(EngTest, XlateBetweenPalettes) {
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  ULONG four[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF};
  HPALETTE pals[5] = {EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0), EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0),
                      EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0),
                      EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F),
                      EngCreatePalette(PAL_INDEXED, 4, four, 0, 0, 0)};
  // Indices into pals: 0 mono, 1 RGB, 2 BGR, 3 565, 4 four colours.
  const XlateRow rows[] = {
      {"mono index 1 to RGB white", 0, 1, 1, 0xFFFFFF},
      {"RGB light grey to mono white", 1, 0, 0xC0C0C0, 1},
      {"RGB dark grey to mono black", 1, 0, 0x303030, 0},
      {"RGB red to BGR", 1, 2, 0x0000FF, 0xFF0000},
      {"RGB red to 565", 1, 3, 0x0000FF, 0xF800},
      {"565 green to RGB", 3, 1, 0x07E0, 0x00FF00},
      {"RGB near-red to nearest of four", 1, 4, 0x1010E0, 1},
      {"four-colour green is nearer black than white", 4, 0, 2, 0},
  };
  for (const XlateRow& row : rows) {
    XLATEOBJ* x = PlatXlateCreate(pals[row.srcMode], pals[row.dstMode]);
    ASSERT_NE(x, nullptr) << row.name;
    EXPECT_EQ(XLATEOBJ_iXlate(x, row.in), row.out) << row.name;
    PlatXlateDelete(x);
  }
  // An indexed source gives a table with one entry per source colour, so four here, although the
  // destination has only two.
  XLATEOBJ* x = PlatXlateCreate(pals[4], pals[0]);
  EXPECT_EQ(x->flXlate & XO_TABLE, static_cast<FLONG>(XO_TABLE));
  EXPECT_EQ(x->cEntries, 4u);
  EXPECT_EQ(x->iSrcType, PAL_INDEXED);
  ULONG got[4] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(x, XO_SRCPALETTE, 4, got), 4u);
  EXPECT_EQ(got[1], 0x0000FFu);
  // With no room and no buffer the call only reports how many colours there are.
  EXPECT_EQ(XLATEOBJ_cGetPalette(x, XO_DESTPALETTE, 0, nullptr), 2u);
  PlatXlateDelete(x);
  XLATEOBJ* same = PlatXlateCreate(pals[1], pals[1]);
  EXPECT_EQ(same->flXlate, static_cast<FLONG>(XO_TRIVIAL));
  EXPECT_EQ(XLATEOBJ_iXlate(same, 0x123456), 0x123456u);
  PlatXlateDelete(same);
  for (HPALETTE p : pals) EngDeletePalette(p);
}

TEST_F(EngTest, XlateOfARowIsAsOneByOne) {
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  ULONG four[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF};
  HPALETTE pals[5] = {EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0), EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0),
                      EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0),
                      EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F),
                      EngCreatePalette(PAL_INDEXED, 4, four, 0, 0, 0)};
  // A null translation is legal for both functions. In a failure message, numbers from 3 up stand
  // for 3 + from * 5 + to: 24 is the four-colour palette to RGB.
  std::vector<XLATEOBJ*> xlates{nullptr, PlatXlateCreateTrivial(), PlatXlateCreateTable(four, 4, PAL_INDEXED, PAL_RGB)};
  for (HPALETTE from : pals) {
    for (HPALETTE to : pals) xlates.push_back(PlatXlateCreate(from, to));
  }
  // Small indices (within and past a table) and colours of every channel.
  std::vector<ULONG> in;
  for (ULONG v = 0; v < 9; ++v) in.push_back(v);
  // The product is formed before the mask. From v = 52 it exceeds 24 bits and wraps, there to
  // 0x017DEC.
  for (ULONG v = 1; v < 60; ++v) in.push_back(v * 0x04F3A7u & 0xFFFFFF);
  for (size_t n = 0; n < xlates.size(); ++n) {
    // EngXlateRow overwrites its input, so each translation gets a fresh copy and the originals
    // stay for the single-value call.
    std::vector<ULONG> row = in;
    EngXlateRow(xlates[n], row.data(), static_cast<LONG>(row.size()));
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(row[i], XLATEOBJ_iXlate(xlates[n], in[i])) << "translation " << n << ", value 0x" << std::hex << in[i];
    }
  }
  for (XLATEOBJ* x : xlates) {
    if (x != nullptr) PlatXlateDelete(x);
  }
  for (HPALETTE p : pals) EngDeletePalette(p);
}

}  // namespace
