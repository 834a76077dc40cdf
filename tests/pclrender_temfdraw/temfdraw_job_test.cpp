// Recorded jobs drawn through the DDI hooks end to end: the stream walked
// record by record by the test tree's reader, its bitmaps decoded and
// compared with the pixels drawn, the page-end deletions of the metafile
// language and the page table's columns.
#include <cstring>

#include "temfdrawtest.h"
#include "temfwalk.h"

namespace {

// Prints small jobs through the DDI hooks in recorded mode and checks the stream that reaches the
// spool job. Begin enables the PDEV, opens the spool job and starts the document; the test then
// calls page and drawing hooks, and Finish ends the document, closes the job and walks its bytes
// into records and pages. Bitmaps are compared with the surfaces they were drawn from, so those
// must outlive Finish. Paths and brushes made by the helpers stay in vectors until TearDown frees
// them, ahead of the PDEV.
class TemfJobTest : public PdevTest {
 protected:
  void TearDown() override {
    for (PATHOBJ* p : paths_) EngDeletePath(p);
    for (BRUSHOBJ* b : brushes_) PlatBrushDelete(b);
    if (pdev_ != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    if (job_ != 0) EndDocPrinter(printer_);
    PdevTest::TearDown();
  }
  void Begin(BYTE pdl, DWORD compress) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], pdl);
    dm.jobOrigin = kOutputRecorded;
    pdev_ = Enable(&dm);
    ASSERT_NE(pdev_, nullptr);
    // Set after enabling and before DrvStartDoc, so the test's choice replaces whatever the PDEV
    // came up with.
    pdev_->dwCompress = compress;
    so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
    so_.iType = STYPE_DEVICE;
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Drawing"), nullptr, nullptr};
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job_, 0u);
    ASSERT_TRUE(DrvStartDoc(&so_, const_cast<LPWSTR>(u"Drawing"), job_));
  }
  // Leaves the PDEV enabled, unlike the job, which is closed so that its bytes can be read. A test
  // that calls Begin again has to disable the PDEV itself first.
  temfwalk::Walk Finish() {
    EXPECT_TRUE(DrvEndDoc(&so_, 0));
    EndDocPrinter(printer_);
    stream_ = JobFileBytes(job_);
    job_ = 0;
    temfwalk::Walk walk = temfwalk::WalkStream(stream_);
    EXPECT_TRUE(walk.Ok()) << walk.error;
    return walk;
  }
  PATHOBJ* Square(LONG x, LONG y, LONG size) {
    PATHOBJ* p = EngCreatePath();
    paths_.push_back(p);
    // Path coordinates are fixed point with four fraction bits: pixel 10 becomes 160.
    PATHOBJ_bMoveTo(p, POINTFIX{x << 4, y << 4});
    POINTFIX rest[3] = {{(x + size) << 4, y << 4}, {(x + size) << 4, (y + size) << 4}, {x << 4, (y + size) << 4}};
    PATHOBJ_bPolyLineTo(p, rest, 3);
    // Closing the figure adds the fourth side, so three lines are enough above.
    PATHOBJ_bCloseFigure(p);
    return p;
  }
  BRUSHOBJ* Solid(ULONG rgb) {
    BRUSHOBJ* b = PlatBrushCreateSolid(&so_, rgb, rgb);
    brushes_.push_back(b);
    return b;
  }
  BOOL Fill(ULONG rgb) {
    POINTL origin{0, 0};
    return DrvFillPath(&so_, Square(10, 10, 50), nullptr, Solid(rgb), &origin, 0x0D0D, FP_ALTERNATEMODE);
  }
  PDEV* pdev_ = nullptr;
  SURFOBJ so_{};
  DWORD job_ = 0;
  Bytes stream_;
  std::vector<PATHOBJ*> paths_;
  std::vector<BRUSHOBJ*> brushes_;
};

// A locked top-down bitmap.
struct Picture {
  HBITMAP bitmap;
  SURFOBJ* so;
  Picture(LONG w, LONG h, ULONG format) {
    bitmap = EngCreateBitmap(SIZEL{w, h}, 0, format, BMF_TOPDOWN, nullptr);
    so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  }
  ~Picture() {
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // Steps by lDelta and not by the pixel width: 37 pixels of 24 bits take 111 bytes, but a row
  // occupies 112.
  uint8_t* Row(LONG y) const { return static_cast<uint8_t*>(so->pvScan0) + y * so->lDelta; }
};

// 0x00RRGGBB of a colour 0x00BBGGRR.
uint32_t Rgb(ULONG bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

TEST_F(TemfJobTest, BitmapsDecodeToThePixelsDrawn) {
  for (DWORD compress : {0u, 1u}) {
    Begin(kPdlPclXl, compress);
    ASSERT_TRUE(DrvStartPage(&so_));
    ASSERT_TRUE(Fill(0x0000FF));
    // A 24-bit picture: a gradient with a white run, blitted unscaled.
    Picture photo(37, 9, BMF_24BPP);
    for (LONG y = 0; y < 9; ++y) {
      for (LONG x = 0; x < 37; ++x) {
        uint8_t* p = photo.Row(y) + 3 * x;
        // Columns 21 to 36 are white, which gives the compressed pass a run to pack next to pixels
        // that change from column to column.
        const bool white = x > 20;
        // The gradients stay within a byte: 7 * 20 = 140 across and 25 * 8 = 200 down.
        p[0] = white ? 0xFF : static_cast<uint8_t>(7 * x);
        p[1] = white ? 0xFF : static_cast<uint8_t>(25 * y);
        p[2] = white ? 0xFF : 0x40;
      }
    }
    // The same 37 by 9 as the picture, so the blit is recorded unscaled, as record 76.
    RECTL target{100, 100, 137, 109};
    POINTL src{0, 0};
    ASSERT_TRUE(DrvBitBlt(&so_, photo.so, nullptr, nullptr, nullptr, &target, &src, nullptr, nullptr, nullptr, 0xCCCC));
    // A 4-bit picture through a palette, stretched four times.
    Picture chart(6, 4, BMF_4BPP);
    for (LONG y = 0; y < 4; ++y) {
      // The even column goes in the high half of the byte. At x 2, y 1 the indexes are 3 and 4,
      // stored as 0x34.
      for (LONG x = 0; x < 6; x += 2) chart.Row(y)[x / 2] = static_cast<uint8_t>(((x + y) % 16) << 4 | ((x + y + 1) % 16));
    }
    ULONG palette[16];
    // The extra 0x20 steps go into red, the low byte, so many entries are not grey and swapped red
    // and blue would be noticed. Entry 1 is 0x101030 and must read back as 0x301010.
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<ULONG>(i * 0x101010 + (i % 3) * 0x20);
    XLATEOBJ* xlo = PlatXlateCreateTable(palette, 16, PAL_INDEXED, PAL_RGB);
    // Four times the 6 by 4 source in both directions, 24 by 16, which is the stretched area the
    // page table reports.
    RECTL big{200, 200, 224, 216};
    RECTL whole{0, 0, 6, 4};
    ASSERT_TRUE(DrvStretchBlt(&so_, chart.so, nullptr, nullptr, xlo, nullptr, nullptr, &big, &whole, nullptr,
                              COLORONCOLOR));
    ASSERT_TRUE(DrvSendPage(&so_));
    const temfwalk::Walk walk = Finish();
    ASSERT_TRUE(walk.Ok());

    const std::vector<temfwalk::Record> blits = walk.OfType(76);
    ASSERT_EQ(blits.size(), 1u) << "compress " << compress;
    const temfwalk::Bitmap b = temfwalk::ReadBitmap(blits[0]);
    ASSERT_TRUE(b.error.empty()) << b.error;
    EXPECT_EQ(b.compressed, compress != 0);
    for (uint32_t y = 0; y < 9; ++y) {
      for (uint32_t x = 0; x < 37; ++x) {
        const uint8_t* p = photo.Row(static_cast<LONG>(y)) + 3 * x;
        // Both passes must give back the same pixels, so packing the rows may not lose anything.
        // Byte 0 of a source pixel is red, and Rgb moves it to the top.
        ASSERT_EQ(b.Pixel(x, y), Rgb(p[0] | p[1] << 8 | p[2] << 16)) << x << ", " << y << " compress " << compress;
      }
    }
    const std::vector<temfwalk::Record> stretches = walk.OfType(81);
    ASSERT_EQ(stretches.size(), 1u);
    const temfwalk::Bitmap s = temfwalk::ReadBitmap(stretches[0]);
    ASSERT_TRUE(s.error.empty()) << s.error;
    // The stretch keeps the source's four bits per pixel; the palette's colours are found through
    // the stored indexes.
    EXPECT_EQ(s.bitsPerPixel, 4);
    for (uint32_t y = 0; y < 4; ++y) {
      for (uint32_t x = 0; x < 6; ++x) {
        const uint8_t byte = chart.Row(static_cast<LONG>(y))[x / 2];
        const uint8_t index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
        ASSERT_EQ(s.Pixel(x, y), Rgb(palette[index])) << x << ", " << y;
      }
    }
    ASSERT_EQ(walk.pages.size(), 1u);
    const uint32_t* col = walk.pages[0].columns;
    EXPECT_EQ(col[0], 0u) << "no unusual raster operation";
    EXPECT_EQ(col[1], 0u) << "other drawing besides the stretch";
    EXPECT_EQ(col[2], 0u) << "colour";
    EXPECT_EQ(col[4], 24u * 16u) << "the stretched area";
    EXPECT_EQ(col[7], 1u) << "a 24-bit bitmap";
    PlatXlateDelete(xlo);
    // Finish leaves the PDEV enabled and the next pass overwrites pdev_, so it is released here.
    // Clearing the pointer keeps TearDown from disabling it again.
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(TemfJobTest, MetafilePagesDeleteTheirObjectsAndNeverReuseHandles) {
  Begin(kPdlMetafile, 0);
  // One font object serves both pages, so anything sent twice is repeated because of the page
  // change and not because of a new font.
  FONTOBJ* fo = PlatFontCreate("DejaVu Sans", 30.0f, FALSE, FALSE, 0.0f, 600);
  ASSERT_NE(fo, nullptr);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(DrvStartPage(&so_));
    ASSERT_TRUE(Fill(0x00FF00));
    STROBJ* so = PlatStrCreate(fo, u"Ok", 2, nullptr, nullptr, POINTL{300, 300});
    ASSERT_TRUE(DrvTextOut(&so_, so, fo, nullptr, nullptr, nullptr, Solid(0), nullptr, nullptr, 0x0D0D));
    PlatStrDelete(so);
    ASSERT_TRUE(DrvSendPage(&so_));
  }
  PlatFontDelete(fo);
  const temfwalk::Walk walk = Finish();
  ASSERT_TRUE(walk.Ok());
  ASSERT_EQ(walk.pages.size(), 2u);
  // Every object record takes a new handle; every handle is deleted at the
  // end of its own page, after its last use.
  std::vector<uint32_t> created, deleted;
  size_t glyphBits = 0;
  for (const temfwalk::Record& r : walk.records) {
    // The word at offset 8, right after the record's number and size, is the object's handle.
    if (r.Number() == 39 || r.Number() == 82) created.push_back(r.Word(8));
    if (r.Number() == 40) deleted.push_back(r.Word(8));
    if (r.Number() == 111) ++glyphBits;
  }
  // A page creates two objects, the brush of the fill (39) and the font of the text (82). The
  // second page continues with 3 and 4 although 1 and 2 were deleted by then. The text's own brush
  // adds no record.
  EXPECT_EQ(created, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(deleted.size(), 4u);
  // Two glyphs, O and k, on two pages.
  EXPECT_EQ(glyphBits, 4u) << "the glyph font of each page sends its glyphs again";
  for (const temfwalk::PageEntry& p : walk.pages) {
    EXPECT_EQ(p.columns[2], 0u) << "green is a colour";
  }
}

TEST_F(TemfJobTest, DeferredPageStartsAtTheFirstDrawing) {
  Begin(kPdlPclXl, 0);
  // A watermark request answered before the page: the page starts with the
  // first drawing call, not with a page-start hook.
  pdev_->fDeferredPageStart = 1;
  // No DrvStartPage comes before this, so the fill itself has to open the page and write the
  // set-up record 106 ahead of its own record 62.
  ASSERT_TRUE(Fill(0));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = Finish();
  ASSERT_TRUE(walk.Ok());
  ASSERT_EQ(walk.pages.size(), 1u);
  const std::vector<temfwalk::Record> setups = walk.OfType(106);
  const std::vector<temfwalk::Record> fills = walk.OfType(62);
  // Exactly one set-up record shows that the page was opened once, by the fill, and not again when
  // it was sent.
  ASSERT_EQ(setups.size(), 1u);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_LT(setups[0].offset, fills[0].offset);
  EXPECT_EQ(walk.OfType(115).size(), 1u) << "a page opened by a drawing ends with its page end";
}

}  // namespace
