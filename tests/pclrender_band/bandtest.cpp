// The band raster test support: the PDEV on a device with a spooler job, and
// the layout of decoded rows.
#include "bandtest.h"

#include <cstring>

#include "pclrender/ddi/pdev/pjl.h"

// Takes a PDEV through the driver's entry points as far as a started document, and takes it down
// again in the opposite direction. Open sets up the device, surface and job that the other methods
// share; Finish ends the job and returns its bytes, and Close releases whatever is still held. The
// free functions bring decoded PCL and band bitmaps to the same form, rows of bytes with ink as 1,
// so that tests can compare them.
void BandTest::Open(PCLDEVMODE* devmode, DWORD bandMemory) {
  pdev_ = Enable(devmode);
  ASSERT_NE(pdev_, nullptr);
  // Set before the surface is enabled, because the band height is chosen from this limit when the
  // band is made.
  pdev_->cbBandMemory = bandMemory;
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  hdev_ = PlatDevCreate(&ded, printer_);
  PlatDevSetPdev(hdev_, reinterpret_cast<DHPDEV>(pdev_));
  // As GDI keeps it: dithered solid colours are painted with the driver's cells.
  PlatDevSetInfo(hdev_, &devinfo_);
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev_), hdev_);
  HSURF hsurf = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_));
  ASSERT_NE(hsurf, nullptr);
  surface_ = EngLockSurface(hsurf);
  ASSERT_NE(surface_, nullptr);
  NextJob();
  ASSERT_NE(job_, 0u);
  ASSERT_TRUE(DrvStartDoc(surface_, const_cast<LPWSTR>(u"Band test"), job_));
}

std::vector<BYTE> BandTest::Finish() {
  PCLOUT out;
  BindPdevOutput(pdev_, &out);
  // Bytes still in the output buffers have to reach the spooler before the job ends, or the file
  // read below would lack its tail.
  FlushAllSpoolBuffers(&out);
  if (jobOpen_) EndDocPrinter(printer_);
  jobOpen_ = false;
  return JobFileBytes(job_);
}

void BandTest::NextJob() {
  if (jobOpen_) EndDocPrinter(printer_);
  DOC_INFO_1W doc{};
  doc.pDocName = const_cast<LPWSTR>(u"Band test");
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  // StartDocPrinterW returns 0 on failure; the job then counts as not open and is never ended.
  jobOpen_ = job_ != 0;
}

// May run twice, as when a test closes early and TearDown follows: each member is cleared once
// released. The surface is unlocked before it is disabled, and the PDEV goes before the device
// that was completed with it.
void BandTest::Close() {
  if (jobOpen_) EndDocPrinter(printer_);
  jobOpen_ = false;
  if (surface_ != nullptr) EngUnlockSurface(surface_);
  surface_ = nullptr;
  if (pdev_ != nullptr) {
    DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  }
  pdev_ = nullptr;
  if (hdev_ != nullptr) {
    PlatDevDelete(hdev_);
    DrvDisableDriver();
  }
  hdev_ = nullptr;
}

void BandTest::TearDown() {
  // Close still uses printer_, so it precedes the base class's teardown.
  Close();
  PdevTest::TearDown();
}

TestBitmap::TestBitmap(LONG width, LONG height, ULONG format) {
  bitmap = EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr);
  so = bitmap != nullptr ? EngLockSurface(reinterpret_cast<HSURF>(bitmap)) : nullptr;
  // All ones is white in both the 1-bit and the 24-bit format, so a new bitmap holds no ink.
  if (so != nullptr) std::memset(so->pvBits, 0xFF, so->cjBits);
}

TestBitmap::~TestBitmap() {
  if (so != nullptr) EngUnlockSurface(so);
  if (bitmap != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

BYTE* TestBitmap::Row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }

// Rows that were not sent stay zero, that is, empty; if two land on the same line, the later one
// wins.
std::vector<Bytes> PlacedRows(const PclDecoded& decoded, size_t height, size_t rowBytes) {
  std::vector<Bytes> page(height, Bytes(rowBytes, 0));
  for (size_t k = 0; k < decoded.rows.size() && k < decoded.places.size(); ++k) {
    const PclRowPlace& place = decoded.places[k];
    // At 600 dpi a row is 7200 / 600 = 12 units high, so y 1200 is row 100; at 300 dpi it is row
    // 50. A resolution of 0 counts as 600.
    const long units = place.resolution > 0 ? 7200 / place.resolution : 12;
    const long y = place.y / units;
    EXPECT_EQ(place.x, 0) << "row " << k;
    EXPECT_GE(y, 0) << "row " << k;
    EXPECT_LT(y, static_cast<long>(height)) << "row " << k;
    if (y < 0 || y >= static_cast<long>(height)) continue;
    page[static_cast<size_t>(y)] = PadRow(decoded.rows[k], rowBytes);
  }
  return page;
}

std::vector<Bytes> InkRows(const SURFOBJ* so, size_t rowBytes) {
  std::vector<Bytes> rows;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    Bytes ink(rowBytes);
    for (size_t i = 0; i < rowBytes; ++i) ink[i] = static_cast<BYTE>(~row[i]);
    // Bits past the width are white in the bitmap and empty in PCL.
    const LONG tail = so->sizlBitmap.cx % 8;
    // For a width of 100 and 13 bytes the tail is 4, and the mask 0xF0 keeps the last four pixels.
    // With 12 bytes the last one holds pixels only and is left alone.
    if (tail != 0 && rowBytes * 8 > static_cast<size_t>(so->sizlBitmap.cx)) {
      ink[rowBytes - 1] = static_cast<BYTE>(ink[rowBytes - 1] & (0xFF << (8 - tail)));
    }
    rows.push_back(ink);
  }
  return rows;
}

// A PCLDEVMODE of a colour PCL 5 raster job on a 1280 x 800 page.
PCLDEVMODE SmallColourDevmode() {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[2], kPdlPcl5Raster);
  dm.dmPublic.dmColor = DMCOLOR_COLOR;
  // Each used field gets the same value as its plain one, so it makes no difference which of the
  // two is read.
  for (PAGEFORMAT& pf : dm.pageFormats) {
    pf.paperWidth = pf.usedPaperWidth = pf.logicalWidth = pf.usedLogicalWidth = 1400;
    pf.paperLength = pf.usedPaperLength = pf.logicalLength = pf.usedLogicalLength = 800;
    pf.printableWidth = pf.usedPrintableWidth = 1280;
    pf.printableLength = pf.usedPrintableLength = 800;
    pf.topMargin = pf.usedTopMargin = 0;
  }
  return dm;
}
