// The exports of VJKEW2DD and the hook layer: the hook table, engine version
// checks, the user-mode answer, and the PDEV checks of the wrapped hooks.
#include <cstring>

#include "tests/support/pdevtest.h"

namespace {

// Calls the driver's exports directly, without GDI in between, and checks their return values,
// last-error codes and side effects. The enabling tests hand in a DRVENABLEDATA and look at the
// table that comes back. The hook tests put a hand-made PDEV behind a device surface, so the hooks
// find it through dhpdev as they would in a real call. Clearing the last error before a call keeps
// an old code from passing as the new one.
class DdiEntryTest : public PlatTest {};

TEST_F(DdiEntryTest, EnableDriverChecksVersionAndSize) {
  struct Row {
    const char* name;
    ULONG version;
    ULONG size;
    BOOL ok;
  };
  // The limits are tested on both sides: 0x1FFFF and 11 bytes fail, 0x20000 and 12 bytes pass. A
  // newer engine, 0x30000, is accepted but is still answered with driver version 0x20000.
  const Row rows[] = {
      {"version 0x1FFFF", 0x1FFFF, 12, FALSE},
      {"size 11", 0x20000, 11, FALSE},
      {"version 0x20000", 0x20000, 12, TRUE},
      {"version 0x30000", 0x30000, 12, TRUE},
  };
  for (const Row& row : rows) {
    DRVENABLEDATA ded{};
    EngSetLastError(0);
    EXPECT_EQ(DrvEnableDriver(row.version, row.size, &ded), row.ok) << row.name;
    if (row.ok) {
      EXPECT_EQ(ded.iDriverVersion, 0x20000u) << row.name;
      EXPECT_EQ(ded.c, 30u) << row.name;
    } else {
      EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_BAD_DRIVER_LEVEL)) << row.name;
    }
  }
  DrvDisableDriver();
}

TEST_F(DdiEntryTest, HookTableHasTheThirtyHooksInOrder) {
  // Written out from the table of the hooks: winddi index of entries 1 to 30.
  const ULONG expected[30] = {0, 7, 1, 2, 3, 4, 18, 20, 69, 19, 23, 26, 27, 28, 32,
                              14, 15, 16, 12, 33, 35, 24, 34, 37, 53, 42, 13, 57, 58, 62};
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, expected[i]) << "entry " << i + 1;
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << "entry " << i + 1;
  }
  // Two pointers are matched with their functions, index 18 at entry 7 and index 62 at entry 30;
  // for the others the loop proves just the index and a non-null pointer.
  EXPECT_EQ(ded.pdrvfn[6].pfn, reinterpret_cast<PFN>(DrvBitBlt));
  EXPECT_EQ(ded.pdrvfn[29].pfn, reinterpret_cast<PFN>(DrvQuerySpoolType));
  DrvDisableDriver();
}

TEST_F(DdiEntryTest, DisableDriverFreesTheGlyphSet) {
  const int before = PlatLiveGlobalBlocks();
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  // Blocks are counted relative to `before`, so those already alive do not matter. Enabling may
  // add exactly one, and disabling must release it and clear the global pointer.
  EXPECT_EQ(PlatLiveGlobalBlocks(), before + 1);
  EXPECT_EQ(gGlyphSet->cGlyphsSupported, 256u);
  DrvDisableDriver();
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
  EXPECT_EQ(gGlyphSet, nullptr);
}

TEST_F(DdiEntryTest, QueryDriverInfo) {
  struct Row {
    const char* name;
    DWORD mode;
    DWORD size;
    BOOL ok;
    DWORD error;
  };
  const Row rows[] = {
      {"user mode", DRVQUERY_USERMODE, 4, TRUE, 0},
      {"3-byte buffer", DRVQUERY_USERMODE, 3, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {"other mode", 2, 4, FALSE, ERROR_BAD_DRIVER_LEVEL},
  };
  for (const Row& row : rows) {
    DWORD value = 0;
    DWORD needed = 0;
    EngSetLastError(0);
    EXPECT_EQ(DrvQueryDriverInfo(row.mode, &value, row.size, &needed), row.ok) << row.name;
    if (row.ok) {
      EXPECT_EQ(value, 1u) << row.name;
    } else {
      EXPECT_EQ(EngGetLastError(), row.error) << row.name;
    }
    if (row.error == ERROR_INSUFFICIENT_BUFFER) {
      EXPECT_EQ(needed, 4u) << row.name;
    }
  }
  DWORD needed = 0;
  // A null buffer of size 0 works as a size query: the call fails but still reports the 4 bytes
  // needed.
  EXPECT_FALSE(DrvQueryDriverInfo(DRVQUERY_USERMODE, nullptr, 0, &needed));
  EXPECT_EQ(needed, 4u);
}

TEST_F(DdiEntryTest, DllEntryPointAcceptsEveryReason) {
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
    EXPECT_TRUE(DllEntryPoint(nullptr, reason, nullptr)) << reason;
  }
}

// A PDEV record on the stack, valid or not, behind a device surface.
struct FakeDevice {
  PDEV pdev{};
  SURFOBJ so{};
  explicit FakeDevice(WORD valid) {
    pdev.wValid = valid;
    // The surface points into this same object, so a copy would still refer to the original's
    // PDEV. Keep it as a local and pass it by address.
    so.dhpdev = reinterpret_cast<DHPDEV>(&pdev);
    so.iType = STYPE_DEVICE;
  }
};

TEST_F(DdiEntryTest, InvalidPdevFailsEveryWrappedHook) {
  FakeDevice dev(0x8887);
  SURFOBJ* so = &dev.so;
  struct Row {
    const char* name;
    BOOL (*call)(SURFOBJ*);
    bool setsError;
  };
  // Nearly every other argument is null, so a hook has to reject the PDEV before it uses them. The
  // lambdas capture nothing, which lets them convert to the plain function pointer in Row. The two
  // fill hooks fail as well but must leave the last error at 0.
  const Row rows[] = {
      {"BitBlt", [](SURFOBJ* s) { return DrvBitBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0xCCCC); }, true},
      {"StretchBlt", [](SURFOBJ* s) { return DrvStretchBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }, true},
      {"StretchBltROP", [](SURFOBJ* s) { return DrvStretchBltROP(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0); }, true},
      {"CopyBits", [](SURFOBJ* s) { return DrvCopyBits(s, nullptr, nullptr, nullptr, nullptr, nullptr); }, true},
      {"SendPage", [](SURFOBJ* s) { return DrvSendPage(s); }, true},
      {"StartPage", [](SURFOBJ* s) { return DrvStartPage(s); }, true},
      {"StartDoc", [](SURFOBJ* s) { return DrvStartDoc(s, nullptr, 1); }, true},
      {"EndDoc", [](SURFOBJ* s) { return DrvEndDoc(s, 0); }, true},
      {"Escape", [](SURFOBJ* s) { return static_cast<BOOL>(DrvEscape(s, 5012, 0, nullptr, 0, nullptr)); }, true},
      {"StrokePath", [](SURFOBJ* s) { return DrvStrokePath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }, true},
      {"RealizeBrush", [](SURFOBJ* s) { return DrvRealizeBrush(nullptr, s, nullptr, nullptr, nullptr, 0); }, true},
      {"StartBanding", [](SURFOBJ* s) { POINTL p{}; return DrvStartBanding(s, &p); }, true},
      {"NextBand", [](SURFOBJ* s) { POINTL p{}; return DrvNextBand(s, &p); }, true},
      {"FillPath", [](SURFOBJ* s) { return DrvFillPath(s, nullptr, nullptr, nullptr, nullptr, 0, 0); }, false},
      {"StrokeAndFillPath", [](SURFOBJ* s) { return DrvStrokeAndFillPath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0); }, false},
  };
  for (const Row& row : rows) {
    EngSetLastError(0);
    EXPECT_FALSE(row.call(so)) << row.name;
    EXPECT_EQ(EngGetLastError(), row.setsError ? static_cast<ULONG>(ERROR_INVALID_PARAMETER) : 0u) << row.name;
  }
  // The same bad record serves as old and new PDEV, so this does not tell which of the two is
  // checked first.
  EXPECT_FALSE(DrvResetPDEV(reinterpret_cast<DHPDEV>(&dev.pdev), reinterpret_cast<DHPDEV>(&dev.pdev)));
  EXPECT_FALSE(IsValidPdev(nullptr));
}

TEST_F(DdiEntryTest, SuppressedOutputAnswersTrueAndCountsPages) {
  FakeDevice dev(kPdevValidLandscape);
  dev.pdev.fSuppressed = 1;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(DrvStartPage(&dev.so));
  // Starting a page is what counts it: three starts give 3, and the later SendPage, EndDoc and
  // FillPath leave the number alone. cbMain staying 0 shows that nothing was buffered.
  EXPECT_EQ(dev.pdev.wPageCount, 3);
  EXPECT_TRUE(DrvSendPage(&dev.so));
  EXPECT_TRUE(DrvEndDoc(&dev.so, 0));
  EXPECT_TRUE(DrvFillPath(&dev.so, nullptr, nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(dev.pdev.wPageCount, 3);
  EXPECT_EQ(dev.pdev.cbMain, 0u);
}

TEST_F(DdiEntryTest, TextOutNeedsItsObjects) {
  // The PDEV is valid here, so the error can come only from the missing objects.
  FakeDevice dev(kPdevValidPortrait);
  EngSetLastError(0);
  EXPECT_FALSE(DrvTextOut(&dev.so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

TEST_F(DdiEntryTest, CopyBitsFromADeviceSurfaceBlanksTheDestination) {
  FakeDevice dev(0x8887);  // not consulted
  // An 8-bit top-down bitmap keeps one byte per pixel and its first row at pvScan0, so adding
  // lDelta once reaches row 1.
  HBITMAP bitmap = EngCreateBitmap(SIZEL{32, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
  ASSERT_NE(bitmap, nullptr);
  SURFOBJ* dest = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  ASSERT_NE(dest, nullptr);
  // Right and bottom edges are exclusive: columns 2 to 5 of rows 1 and 2 turn to 0xFF, while
  // columns 1 and 6 keep their 0. The call succeeds although the source's PDEV mark is invalid.
  RECTL rect{2, 1, 6, 3};
  EXPECT_TRUE(DrvCopyBits(dest, &dev.so, nullptr, nullptr, &rect, nullptr));
  const BYTE* row1 = static_cast<const BYTE*>(dest->pvScan0) + dest->lDelta;
  EXPECT_EQ(row1[1], 0);
  EXPECT_EQ(row1[2], 0xFF);
  EXPECT_EQ(row1[5], 0xFF);
  EXPECT_EQ(row1[6], 0);
  EngUnlockSurface(dest);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

TEST_F(DdiEntryTest, QuerySpoolTypeAnswersFalse) {
  WCHAR type[] = u"EMF";
  EXPECT_FALSE(DrvQuerySpoolType(nullptr, type));
}

}  // namespace
