// Tests of document and page control: whole jobs through DocStartDoc,
// DocStartPage, DocSendPage and DocEndDoc on a hand-made PDEV, with every
// byte the spooler gets decoded command by command.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "decode_xl.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/device/pclxl.h"
#include "tests/support/pdevrig.h"
#include "tests/support/pdevtest.h"
#include "tvrtest.h"

namespace {

// A zeroed PDEV of a monochrome 600 dpi Letter portrait job whose header has
// no UEL and no PJL settings, so the whole stream can be written out.
struct DocRig : PdevRig {
  // The margins centre the printable area on the sheet: 150 + 4800 + 150 = 5100 and 100 + 6400 +
  // 100 = 6600 pixels. The cell starts as the whole printable area, which is the one-page layout;
  // BuildNupLayout replaces it when a test asks for more pages per sheet.
  explicit DocRig(BYTE pdl) : PdevRig(pdl) {
    pdev->hHeap = HeapCreate(0, 0x2000, 0);
    pdev->wResolution = 600;
    pdev->wCopies = 1;
    pdev->bDuplex = 1;
    pdev->bPagesPerSheet = 1;
    pdev->jobHeaderSwitches = kJobNoUelSettings;
    pdev->lMemBudget = 1000000;
    pdev->wDefaultSource = 7;
    PAGEFORMAT& pf = pdev->pfPage;
    pf.usedPaperId = 1;
    pf.usedOrientation = 1;
    pf.usedPaperWidth = 5100;
    pf.usedPaperLength = 6600;
    pf.usedPrintableWidth = 4800;
    pf.usedPrintableLength = 6400;
    pf.usedLeftMargin = 150;
    pf.usedTopMargin = 100;
    pf.printableWidth = 4800;
    pf.printableLength = 6400;
    pdev->wCellWidth = 4800;
    pdev->wCellHeight = 6400;
    store->sOutputState = 0;
  }
  // StartDoc, `pages` pages, EndDoc; every call must succeed.
  void Job(int pages) {
    Bind();
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks then run on a partial stream.
    ASSERT_TRUE(DocStartDoc(pdev.get(), u"Doc"));
    for (int i = 0; i < pages; ++i) {
      ASSERT_TRUE(DocStartPage(pdev.get(), &out));
      ASSERT_TRUE(DocSendPage(pdev.get(), &out));
    }
    ASSERT_TRUE(DocEndDoc(pdev.get(), &out));
  }
};

std::vector<std::string> Texts(const std::vector<BYTE>& stream) { return PclTexts(DecodePcl(stream)); }
// The expected text becomes bytes and goes through the same decoder as the real stream, so both
// sides are cut into items by the same rules.
std::vector<std::string> Expect(const char* text) { return Texts(PclBytes(text)); }

constexpr char kPcl5Head[] =
    "\"@PJL SET RESOLUTION = 600\\n@PJL SET TIMEOUT=0\\n@PJL ENTER LANGUAGE=PCL\\n\" ESCE ESC&u600D ESC*t600R ";
constexpr char kGl2Marker[] = "ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\" ESC%0A ";

class DocPageTest : public PlatTest {};

TEST_F(DocPageTest, Pcl5TwoPageJobIsExact) {
  DocRig rig(kPdlPcl5Raster);
  rig.Job(2);
  // The set-up and the ROP command ESC*l252O stand only before the first form feed. Page 2 adds
  // just the GL/2 marker and its form feed, since the printer still holds the rest.
  const std::string expected = std::string(kPcl5Head) + "ESC&l2A ESC&l0o0.08c100e6400F ESC&l0H ESC&l1X " +
                               kGl2Marker + "ESC*l252O <FF> " + kGl2Marker + "<FF> ESCE ESC%-12345X";
  EXPECT_EQ(Texts(rig.spool.bytes), Texts(PclBytes(expected)));
  EXPECT_EQ(rig.pdev->wPageCount, 2);
  EXPECT_EQ(rig.pdev->wPagesFinished, 2);
  EXPECT_EQ(rig.pdev->sOutputState, 0);
}

TEST_F(DocPageTest, PclXlTwoPageJobIsExact) {
  DocRig rig(kPdlPclXl);
  rig.pdev->jobHeaderSwitches = 0;  // the full PJL header, so the decoder finds ENTER LANGUAGE
  rig.Job(2);
  const PclDecoded pjl = DecodePcl(rig.spool.bytes);
  // An offset of 0 would mean the decoder met no switch to PCL XL, and the PJL text would then be
  // decoded as operators.
  ASSERT_GT(pjl.xlOffset, 0u);
  const std::vector<BYTE> xl(rig.spool.bytes.begin() + static_cast<long>(pjl.xlOffset), rig.spool.bytes.end());
  const XlDecoded decoded = DecodeXl(xl);
  EXPECT_TRUE(decoded.faults.empty());
  // Unlike a PCL 5 page, an XL page repeats its whole set-up, so the same text serves for both
  // pages. The origin is the left and top margin, 150 and 100 pixels at 600 units per inch.
  const std::string page =
      "ubyte(0) Orientation ubyte(0) MediaSize ubyte(1) MediaSource ubyte(0) SimplexPageMode BeginPage "
      "ubyte(1) ColorSpace SetColorSpace ubyte(1) ClipMode SetClipMode sint16_xy(150,100) PageOrigin "
      "SetPageOrigin uint16(1) PageCopies EndPage ";
  const std::string expected =
      "uint16_xy(600,600) UnitsPerMeasure ubyte(0) Measure ubyte(3) ErrorReport BeginSession "
      "ubyte(0) SourceType ubyte(1) DataOrg OpenDataSource "
      "ubyte_array(\"Torvane Enhanced XL=1.0\") CommentData Comment " +
      page + page + "CloseDataSource EndSession";
  EXPECT_EQ(XlTexts(decoded), XlTexts(DecodeXl(XlBytes(expected), false)));
  const std::string uel = "\x1B%-12345X";
  ASSERT_GE(rig.spool.bytes.size(), uel.size());
  EXPECT_EQ(std::string(rig.spool.bytes.end() - static_cast<long>(uel.size()), rig.spool.bytes.end()), uel);
}

TEST_F(DocPageTest, OddDuplexSidesGetBlankBackSide) {
  struct Row {
    const char* name;
    int pages;
    BYTE duplexUnit;
    BOOL blank;
  };
  const Row rows[] = {
      {"three sides", 3, 1, TRUE},
      {"two sides", 2, 1, FALSE},
      {"one side", 1, 1, TRUE},
      {"no duplex unit", 3, 0, FALSE},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    rig.pdev->bDuplex = 2;
    rig.pdev->duplexUnit = row.duplexUnit;
    rig.pdev->pfPage.flags = 1;
    rig.Job(row.pages);
    std::string expected = std::string(kPcl5Head) + "ESC&l2A ESC&l0o0.08c100e6400F ESC&l0H ESC&l1S ESC&l1X ";
    for (int i = 0; i < row.pages; ++i) expected += std::string(kGl2Marker) + (i == 0 ? "ESC*l252O <FF> " : "<FF> ");
    // A duplex job with an odd number of sides gets one more paper size command before the reset,
    // and that blank side is counted in wPageCount: three pages give 4, two stay 2. Without a
    // duplex unit nothing is added, and three stay 3.
    if (row.blank) expected += "ESC&l2A ";
    expected += "ESCE ESC%-12345X";
    EXPECT_EQ(Texts(rig.spool.bytes), Texts(PclBytes(expected))) << row.name;
    EXPECT_EQ(rig.pdev->wPageCount, row.pages + (row.blank ? 1 : 0)) << row.name;
  }
}

TEST_F(DocPageTest, EndDocWithoutPages) {
  struct Row {
    const char* name;
    BYTE pdl;
    const char* expected;
  };
  const Row rows[] = {
      {"PCL 5", kPdlPcl5Raster, "ESCE ESC%-12345X"},
      {"PCL XL", kPdlPclXl, "ESC%-12345X"},
  };
  for (const Row& row : rows) {
    DocRig rig(row.pdl);
    // StartDoc and EndDoc with no page between them write only the closing commands. The PJL head
    // and the XL session are missing, which shows that the first page and not StartDoc brings
    // them.
    rig.Job(0);
    EXPECT_EQ(Texts(rig.spool.bytes), Texts(PclBytes(row.expected))) << row.name;
    EXPECT_EQ(rig.pdev->wPageCount, 0) << row.name;
  }
}

TEST_F(DocPageTest, StartDocRefusals) {
  struct Row {
    const char* name;
    SHORT state;
    LONG budget;
    BYTE fontMemory;
    BOOL result;
    DWORD error;
  };
  // The font row starts with 150,000 and loses the flat reserve of 102,400, which leaves 47,600.
  // The last two rows sit on either side of the limit: 49,999 is refused and 50,000 accepted.
  const Row rows[] = {
      {"job running", 1, 1000000, 0, FALSE, 62},
      {"font reserve leaves 47,600", 0, 150000, 1, FALSE, ERROR_NOT_ENOUGH_MEMORY},
      {"49,999 left", 0, 49999, 0, FALSE, ERROR_NOT_ENOUGH_MEMORY},
      {"50,000 left", 0, 50000, 0, TRUE, 0},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    rig.pdev->sOutputState = row.state;
    rig.pdev->lMemBudget = row.budget;
    rig.pdev->memoryTracking = row.fontMemory;
    SetLastError(0);
    EXPECT_EQ(DocStartDoc(rig.pdev.get(), u"Doc"), row.result) << row.name;
    if (!row.result) {
      EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
  }
}

TEST_F(DocPageTest, PagesEndWithoutOutputOnceRefused) {
  DocRig rig(kPdlPcl5Raster);
  rig.Bind();
  ASSERT_TRUE(DocStartDoc(rig.pdev.get(), nullptr));
  // Setting the state back to 0 stands for a job that was refused. Both page calls must fail then,
  // while EndDoc still reports success; the stream stays empty because no page has written the
  // job's head.
  rig.pdev->sOutputState = 0;
  EXPECT_FALSE(DocStartPage(rig.pdev.get(), &rig.out));
  EXPECT_FALSE(DocSendPage(rig.pdev.get(), &rig.out));
  EXPECT_TRUE(DocEndDoc(rig.pdev.get(), &rig.out));
  EXPECT_TRUE(rig.spool.bytes.empty());
}

// The items of a one-page job that match `prefix`.
std::vector<std::string> ItemsOf(const std::vector<BYTE>& stream, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& text : Texts(stream)) {
    if (text.rfind(prefix, 0) == 0) found.push_back(text);
  }
  return found;
}

TEST_F(DocPageTest, Pcl5SourceAndPaperCommands) {
  struct Row {
    const char* name;
    WORD source;
    WORD finishCaps;
    SHORT paper;
    const char* sourceCmd;
    const char* paperCmd;
  };
  const Row rows[] = {
      {"manual feed", 7, 0, 1, "ESC&l0H", "ESC&l2A"},
      {"manual feed, finishing bit 3", 7, 0x0008, 1, "ESC&l7H", "ESC&l2A"},
      {"lower tray, A4", 2, 0, 9, "ESC&l4H", "ESC&l26A"},
      {"envelope feeder, envelope", 5, 0, 20, "ESC&l6H", "ESC&l81A"},
      {"other source, paper 258", 1, 0, 258, "ESC&l1H", "ESC&l227A"},
      {"source 3, legal", 3, 0, 5, "ESC&l5H", "ESC&l3A"},
      {"source 4, executive", 4, 0, 7, "ESC&l2H", "ESC&l1A"},
      {"source 6, A5", 6, 0, 11, "ESC&l3H", "ESC&l13A"},
      {"source 14, B5", 14, 0, 13, "ESC&l8H", "ESC&l12A"},
      {"source 256, A3", 256, 0, 8, "ESC&l62H", "ESC&l27A"},
      {"source 257, letter", 257, 0, 1, "ESC&l20H", "ESC&l2A"},
      {"source 258, template 768", 258, 0, 768, "ESC&l21H", "ESC&l101A"},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    rig.pdev->wDefaultSource = row.source;
    rig.pdev->finishCaps = row.finishCaps;
    rig.pdev->pfPage.usedPaperId = row.paper;
    rig.Job(1);
    // The set-up of this simplex page holds four ESC&l items in a fixed order: paper size, page
    // layout, source and ESC&l1X. That is why the paper is read at 0 and the source at 2; the
    // count guards both indexes.
    const std::vector<std::string> setup = ItemsOf(rig.spool.bytes, "ESC&l");
    ASSERT_EQ(setup.size(), 4u) << row.name;
    EXPECT_EQ(setup[0], row.paperCmd) << row.name;
    EXPECT_EQ(setup[2], row.sourceCmd) << row.name;
  }
}

// The last BeginPage of a decoded stream, or null.
const XlOp* LastBeginPage(const XlDecoded& decoded) {
  const XlOp* begin = nullptr;
  for (const XlOp& op : decoded.ops) {
    if (op.op == XLOP_BeginPage) begin = &op;
  }
  // The pointer aims into decoded.ops, so the caller's XlDecoded has to outlive it; a temporary
  // passed here would leave it dangling.
  return begin;
}

TEST_F(DocPageTest, PclXlPaperOutsideTableIsCustomSize) {
  DocRig rig(kPdlPclXl);
  rig.pdev->jobHeaderSwitches = 0;
  // Paper 600 has no media size in the table, so the size goes out in inches: 3000 / 600 = 5 and
  // 4500 / 600 = 7.5.
  rig.pdev->pfPage.usedPaperId = 600;
  rig.pdev->pfPage.usedPaperWidth = 3000;
  rig.pdev->pfPage.usedPaperLength = 4500;
  rig.Job(1);
  const PclDecoded pjl = DecodePcl(rig.spool.bytes);
  const XlDecoded decoded = DecodeXl(std::span(rig.spool.bytes).subspan(pjl.xlOffset));
  const XlOp* begin = LastBeginPage(decoded);
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(XlOpText(*begin), XlOpText(DecodeXl(XlBytes("ubyte(0) Orientation real32_xy(5,7.5) CustomMediaSize "
                                                         "ubyte(0) CustomMediaSizeUnits ubyte(1) MediaSource "
                                                         "ubyte(0) SimplexPageMode BeginPage"),
                                                 false)
                                          .ops.at(0)));
}

// Text and data of every decoded item, so commands with data compare whole.
std::vector<std::string> WithData(const std::vector<BYTE>& stream) {
  std::vector<std::string> texts;
  for (const PclItem& item : DecodePcl(stream).items) {
    texts.push_back(item.text + std::string(item.data.begin(), item.data.end()));
  }
  return texts;
}

// Letter sheet at 600 dpi: 5100 x 6600 pixels, printable 4800 x 6400.
PAGEFORMAT LetterSheet() {
  PAGEFORMAT sheet{};
  sheet.usedPaperId = 1;
  sheet.usedOrientation = 1;
  sheet.usedPaperWidth = 5100;
  sheet.usedPaperLength = 6600;
  sheet.usedPrintableWidth = 4800;
  sheet.usedPrintableLength = 6400;
  return sheet;
}

// The cell table of the rig's PDEV as left, top, right, bottom quadruples.
std::vector<std::array<DWORD, 4>> Cells(const PDEV* pdev) {
  std::vector<std::array<DWORD, 4>> cells(pdev->bPagesPerSheet);
  // Each cell is four DWORDs, 16 bytes. The table has to hold bPagesPerSheet cells, so
  // BuildNupLayout must have succeeded with the same count before this runs.
  std::memcpy(cells.data(), pdev->pNupCells, cells.size() * 16);
  return cells;
}

TEST_F(DocPageTest, NineUpIsThreeByThree) {
  DocRig rig(kPdlHpgl);
  rig.pdev->bPagesPerSheet = 9;
  const PAGEFORMAT sheet = LetterSheet();
  BYTE mark = 1;
  ASSERT_TRUE(BuildNupLayout(rig.pdev.get(), &sheet, &mark));
  EXPECT_EQ(mark, 0);
  // Page aspect 6600 / 5100 = 1294 per mille. Cells 1700 x 2200, fitted to
  // 4800 / 3 = 1600 by 6400 / 3 = 2133, shrunk to 1600 x 2070; columns touch
  // (no room left), rows spread by (6400 - 3 x 2070) / 2 = 95. Margin shares
  // 300 / 3 / 2 = 50 and 200 / 3 / 2 = 33: inner cells of 1500 x 2004.
  EXPECT_EQ(rig.pdev->wCellWidth, 1500);
  EXPECT_EQ(rig.pdev->wCellHeight, 2004);
  // Row starts follow from cell height plus gap plus margin share: 2070 + 95 + 33 = 2198 and 2 x
  // 2165 + 33 = 4363. Columns step by 1600 alone, so the third begins at 3200 + 50 = 3250.
  const std::vector<std::array<DWORD, 4>> cells = Cells(rig.pdev.get());
  const std::array<DWORD, 4> expected[] = {
      {50, 33, 1550, 2037},     {1650, 33, 3150, 2037},     {3250, 33, 4750, 2037},
      {50, 2198, 1550, 4202},   {1650, 2198, 3150, 4202},   {3250, 2198, 4750, 4202},
      {50, 4363, 1550, 6367},   {1650, 4363, 3150, 6367},   {3250, 4363, 4750, 6367},
  };
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(cells[i], expected[i]) << "cell " << i;
}

TEST_F(DocPageTest, NupLayoutsByCountOrderAndOrientation) {
  struct Row {
    const char* name;
    BYTE pages;
    BYTE order;
    WORD valid;
    BOOL landscapePage;
    BYTE mark;
    WORD width, height;
    std::array<DWORD, 4> cell1;  // the second cell
  };
  // 4-up: cells 2400 x 3200 shrunk to 2400 x 3106, rows spread by 188, shares
  // 75 and 50. 2-up, landscape page 6600 x 5100 on the portrait sheet: one
  // column of cells 4800 x 3200 shrunk to 4141 x 3200, centred at 329,
  // shares 150 and 50.
  const Row rows[] = {
      {"4-up row by row", 4, 0, kPdevValidPortrait, FALSE, 0, 2250, 3006, {2475, 50, 4725, 3056}},
      {"4-up column by column", 4, 1, kPdevValidPortrait, FALSE, 0, 2250, 3006, {75, 3344, 2325, 6350}},
      {"2-up landscape page on a portrait sheet", 2, 0, kPdevValidLandscape, TRUE, 'Z', 3841, 3100,
       {479, 3250, 4320, 6350}},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlHpgl);
    rig.pdev->bPagesPerSheet = row.pages;
    rig.pdev->bNupOrder = row.order;
    rig.pdev->wValid = row.valid;
    // A landscape page swaps the page's sides only; the sheet stays portrait, and that mismatch is
    // the case that gives the mark 'Z'.
    if (row.landscapePage) {
      rig.pdev->pfPage.usedPaperWidth = 6600;
      rig.pdev->pfPage.usedPaperLength = 5100;
    }
    const PAGEFORMAT sheet = LetterSheet();
    BYTE mark = 0;
    ASSERT_TRUE(BuildNupLayout(rig.pdev.get(), &sheet, &mark)) << row.name;
    EXPECT_EQ(mark, row.mark) << row.name;
    EXPECT_EQ(rig.pdev->wCellWidth, row.width) << row.name;
    EXPECT_EQ(rig.pdev->wCellHeight, row.height) << row.name;
    // The second cell shows the filling order. Row by row it lies to the right, at 2400 + 75 =
    // 2475; column by column it lies below, at 3106 + 188 + 50 = 3344. In the 2-up case it starts
    // at 329 + 150 = 479 and 3200 + 50 = 3250.
    EXPECT_EQ(Cells(rig.pdev.get())[1], row.cell1) << row.name;
  }
  // The aspect is the long side over the short one, so turning the page does not change it. A zero
  // side gives 1000, a square, instead of a division by zero.
  EXPECT_EQ(AspectPerMille(5100, 6600), 1294);
  EXPECT_EQ(AspectPerMille(6600, 5100), 1294);
  EXPECT_EQ(AspectPerMille(0, 6600), 1000);
}

TEST_F(DocPageTest, NupLayoutFailsWithoutMemory) {
  DocRig rig(kPdlHpgl);
  rig.pdev->bPagesPerSheet = 4;
  const PAGEFORMAT sheet = LetterSheet();
  BYTE mark = 0;
  // The first GlobalAlloc call is made to fail. Afterwards the table pointer must still be null,
  // so nothing can read cells that were not filled.
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_FALSE(BuildNupLayout(rig.pdev.get(), &sheet, &mark));
  EXPECT_EQ(rig.pdev->pNupCells, nullptr);
}

size_t CountFormFeeds(const std::vector<BYTE>& stream) {
  size_t count = 0;
  for (const PclItem& item : DecodePcl(stream).items) {
    if (item.kind == PclKind::Text && item.text == "<FF>") ++count;
  }
  return count;
}

// An HP-GL/2 job of `pages` pages at 4 pages per sheet on Letter.
void NupJob(DocRig& rig, int pages, BYTE duplex) {
  rig.pdev->bPagesPerSheet = 4;
  rig.pdev->wHpglState = 0xFFFF;
  rig.pdev->bDuplex = duplex;
  rig.pdev->duplexUnit = 2;
  rig.pdev->pfPage.flags = 1;
  const PAGEFORMAT sheet = LetterSheet();
  BYTE mark = 0;
  // The cell table has to exist before the job starts, since the pages are placed by it, and the
  // layout needs bPagesPerSheet set first.
  ASSERT_TRUE(BuildNupLayout(rig.pdev.get(), &sheet, &mark));
  rig.Job(pages);
}

TEST_F(DocPageTest, NupSheetsEndWithFormFeeds) {
  struct Row {
    const char* name;
    int pages;
    BYTE duplex;
    size_t formFeeds;
    BOOL blank;
  };
  // Sheet sides are pages over four, rounded up: 5 gives 2, 4 gives 1 and 9 gives 3. Only the odd
  // 3 with duplex on needs a blank back. wPageCount still counts pages, so that job ends at 9 + 1
  // = 10.
  const Row rows[] = {
      {"5 pages: 2 sheet sides", 5, 2, 2, FALSE},
      {"4 pages: one full sheet", 4, 1, 1, FALSE},
      {"9 pages, long edge: 3 sides and a blank back", 9, 2, 3, TRUE},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlHpgl);
    NupJob(rig, row.pages, row.duplex);
    EXPECT_EQ(CountFormFeeds(rig.spool.bytes), row.formFeeds) << row.name;
    EXPECT_EQ(rig.pdev->wPageCount, row.pages + (row.blank ? 1 : 0)) << row.name;
    const std::vector<std::string> texts = Texts(rig.spool.bytes);
    const size_t last = texts.size();
    ASSERT_GE(last, 3u) << row.name;
    // The blank side's paper command, if sent, is the item just before the closing ESCE and UEL,
    // hence third from the end.
    EXPECT_EQ(texts[last - 3] == "ESC&l2A", row.blank == TRUE) << row.name;
  }
}

TEST_F(DocPageTest, HpglPictureFrameOfACell) {
  DocRig rig(kPdlHpgl);
  NupJob(rig, 2, 1);
  // Page 2 in cell 2 (2475, 50) of 2250 x 3006 pixels: MulDiv(2250, 720, 600)
  // + 1 = 2701 and MulDiv(3006, 720, 600) + 1 = 3608 decipoints; the
  // printable page is 8.0000 by 10.6666 inches.
  const std::vector<std::string> texts = Texts(rig.spool.bytes);
  const std::vector<std::string> frame =
      Expect("ESC*p2475x50Y ESC*c2701x3608Y ESC*c0T ESC*c8.0000k10.6666L ESC*p0P");
  auto at = std::search(texts.begin(), texts.end(), frame.begin(), frame.end());
  EXPECT_NE(at, texts.end());
  // Page 1 fills the first cell: the same size, but with its corner at 75, 50, the margin shares
  // alone.
  const std::vector<std::string> first = Expect("ESC*p75x50Y ESC*c2701x3608Y ESC*c0T ESC*c8.0000k10.6666L");
  EXPECT_NE(std::search(texts.begin(), texts.end(), first.begin(), first.end()), texts.end());
}

TEST_F(DocPageTest, HpglPictureFrameOfAPlainPage) {
  DocRig rig(kPdlHpgl);
  rig.pdev->wHpglState = 0xFFFF;
  // These are the printable sides in 720ths of an inch: 4800 / 600 x 720 = 5760 and 6400 / 600 x
  // 720 = 7680. The plain page's frame takes them as they are, without the extra 1 of the cell
  // frame.
  rig.pdev->pfPage.printableWidth720 = 5760;
  rig.pdev->pfPage.printableLength720 = 7680;
  rig.Job(1);
  const std::vector<std::string> texts = Texts(rig.spool.bytes);
  // IP and SC map 600 user units to 1016 plotter units, one inch, and the negative y scale makes y
  // grow downward. GL/2 coordinates therefore equal page pixels at 600 dpi.
  const std::vector<std::string> frame = Expect(
      "ESC*p0x0Y ESC*c5760x7680Y ESC*c0T ESC*p0P ESC%1B IN SP1 IP0,0,1016,1016 SC0,600,0,-600 IR0,100 PU0,0 TR0 "
      "PP1 PW0 LA1,4,2,1 ESC%0A ESC*p1P ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\" ESC%0A");
  EXPECT_NE(std::search(texts.begin(), texts.end(), frame.begin(), frame.end()), texts.end());
}

// A spooler printer whose "OutputRedirect" value is set, for the output bin.
HANDLE RedirectPrinter() {
  HANDLE printer = InstallRendererPrinter(u"Torvane Redirect");
  // The rows that use this printer get an output bin command, and the row without it gets none.
  // The caller owns the handle and closes it.
  const DWORD one = 1;
  if (printer != nullptr) {
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"OutputRedirect"), REG_DWORD,
                    reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&one)), sizeof one);
  }
  return printer;
}

void SetTray(PDEV* pdev, int index, SHORT word, BYTE code, BYTE type) {
  // The three arrays are parallel, one tray per index. In these tests a word of 7 marks a media
  // entry, and entries with other words neither name a medium nor count as labels.
  pdev->trayIds[index] = word;
  pdev->trayMedia[index] = code;
  pdev->trayMediaAttr[index] = type;
}

TEST_F(DocPageTest, MediaNamesAndOutputBin) {
  struct Row {
    const char* name;
    BYTE trayType;
    BYTE trayCode;
    SHORT paper;
    BYTE formType;
    BYTE bin;
    BOOL redirect;
    const char* expected;
  };
  // The number before W counts the payload with its leading d: dLabels is 7 bytes, dVinyl Label
  // 12. Labels and envelope paper get ESC&l1G although bins 3 and 2 were asked for, while plain
  // paper with bin 2 gets ESC&l3G.
  const Row rows[] = {
      {"labels, redirected", 5, 0, 1, 0, 3, TRUE, "ESC&n7WdLabels ESC&l0H ESC&l1G"},
      {"plain, bin 2", 1, 1, 1, 0, 2, TRUE, "ESC&n6WdPlain ESC&l0H ESC&l3G"},
      {"plain, bin 1", 1, 1, 1, 0, 1, TRUE, "ESC&n6WdPlain ESC&l0H ESC&l1G"},
      {"envelope paper", 16, 2, 20, 0, 2, TRUE, "ESC&n7WdGlossy ESC&l0H ESC&l1G"},
      {"no redirect", 17, 0, 1, 0, 2, FALSE, "ESC&n12W \"dVinyl Label\" ESC&l0H"},
      {"tray code 11 names nothing", 2, 11, 1, 0, 2, FALSE, "ESC&l0H"},
      {"associated form", 0, 0, 640, 9, 2, TRUE, "ESC&l0H ESC&n9WdEnvelope ESC&l3G"},
  };
  HANDLE printer = RedirectPrinter();
  ASSERT_NE(printer, nullptr);
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    PCLDEVMODE devmode{};
    devmode.formPaperType = row.formType;
    rig.pdev->pDevmode = &devmode;
    rig.pdev->hPrinter = row.redirect ? printer : nullptr;
    rig.pdev->outputBin = row.bin;
    rig.pdev->pfPage.paperId = row.paper;
    // The form row keeps 640 as its paperId but prints on paper 1. Its media type comes from the
    // devmode's formPaperType, and its name follows the source command, where tray names come
    // before it.
    rig.pdev->pfPage.usedPaperId = row.paper == 640 ? 1 : row.paper;
    SetTray(rig.pdev.get(), 0, 7, row.trayCode, row.trayType);
    SetTray(rig.pdev.get(), 1, 3, 0, 5);  // not a media entry: no name, no labels
    rig.Job(1);
    std::vector<std::string> got;
    for (const std::string& text : WithData(rig.spool.bytes)) {
      if (text.rfind("\x1B", 0) != 0 && text.rfind("ESC&n", 0) != 0 && text.rfind("ESC&l", 0) != 0) continue;
      if (text.rfind("ESC&n", 0) == 0 || text.rfind("ESC&l0H", 0) == 0 || text.back() == 'G') got.push_back(text);
    }
    EXPECT_EQ(got, WithData(PclBytes(row.expected))) << row.name;
  }
  ClosePrinter(printer);
}

TEST_F(DocPageTest, ManualDuplexSides) {
  DocRig rig(kPdlPcl5Raster);
  rig.pdev->finishCaps = 0x0800;
  rig.pdev->bDuplex = 2;
  rig.pdev->pfPage.flags = 1;
  // Bits 3 and 4 of dwManualDuplex hold the side wanted, 0x08 for the first and 0x10 for the
  // second. Bits 1 and 2 hold the side last sent, which the final check reads as 2.
  rig.pdev->dwManualDuplex = 0x08 | 0x01;
  rig.Bind();
  ASSERT_TRUE(DocStartDoc(rig.pdev.get(), u"Doc"));
  ASSERT_TRUE(DocStartPage(rig.pdev.get(), &rig.out));
  ASSERT_TRUE(DocSendPage(rig.pdev.get(), &rig.out));
  // The back sides: the side wanted changes and the set-up is due again.
  rig.pdev->dwManualDuplex = (rig.pdev->dwManualDuplex & ~0x18u) | 0x10;
  rig.pdev->fSetupChanged = 1;
  rig.pdev->bChange |= kChangeSetup;
  ASSERT_TRUE(DocStartPage(rig.pdev.get(), &rig.out));
  ASSERT_TRUE(DocSendPage(rig.pdev.get(), &rig.out));
  // The set-up is due once more, but the side wanted has not changed since page 2. The expected
  // list therefore holds a single ESC&l101S.
  rig.pdev->fSetupChanged = 1;
  rig.pdev->bChange |= kChangeSetup;
  ASSERT_TRUE(DocStartPage(rig.pdev.get(), &rig.out));
  ASSERT_TRUE(DocSendPage(rig.pdev.get(), &rig.out));
  ASSERT_TRUE(DocEndDoc(rig.pdev.get(), &rig.out));
  EXPECT_EQ(ItemsOf(rig.spool.bytes, "ESC&l1"), (std::vector<std::string>{"ESC&l100S", "ESC&l1X", "ESC&l101S"}));
  EXPECT_EQ((rig.pdev->dwManualDuplex >> 1) & 3, 2u);
}

TEST_F(DocPageTest, PclXlManualDuplexAndMediaType) {
  DocRig rig(kPdlPclXl);
  rig.pdev->jobHeaderSwitches = 0;
  rig.pdev->finishCaps = 0x1000;
  rig.pdev->bDuplex = 3;
  rig.pdev->pfPage.flags = 1;
  rig.pdev->dwManualDuplex = 0x08 | 0x01;
  SetTray(rig.pdev.get(), 2, 7, 0, 3);  // transparency: media type 254
  rig.Job(1);
  const PclDecoded pjl = DecodePcl(rig.spool.bytes);
  const XlDecoded decoded = DecodeXl(std::span(rig.spool.bytes).subspan(pjl.xlOffset));
  const XlOp* begin = LastBeginPage(decoded);
  ASSERT_NE(begin, nullptr);
  // DuplexPageMode takes the place of the SimplexPageMode seen in the plain XL job, and MediaType
  // appears because a media tray entry asks for it.
  EXPECT_EQ(XlOpText(*begin),
            XlOpText(DecodeXl(XlBytes("ubyte(0) Orientation ubyte(0) MediaSize ubyte(254) MediaType ubyte(1) "
                                      "MediaSource ubyte(254) DuplexPageMode BeginPage"),
                              false)
                         .ops.at(0)));
}

TEST_F(DocPageTest, PclMacroOverlaysByPageAndLayer) {
  struct Row {
    const char* name;
    BYTE layer;
    BYTE pageLayout;
    const char* expected;  // macro calls, ROP, form feeds and page markers (ESC%1B ... ESC%0A)
  };
  // An overlay changes the printer's state, so the ROP goes out again after it.
  const Row rows[] = {
      {"page start: first, even, odd", 1, 0,
       "ESC%1B ESC%0A ESC&f5Y ESC&f3X ESC*l252O <FF> ESC%1B ESC%0A ESC&f7Y ESC&f3X ESC*l252O <FF> "
       "ESC%1B ESC%0A ESC&f6Y ESC&f3X ESC*l252O <FF>"},
      {"page end", 0, 0,
       "ESC%1B ESC%0A ESC*l252O ESC&f5Y ESC&f3X <FF> ESC%1B ESC%0A ESC*l252O ESC&f7Y ESC&f3X <FF> "
       "ESC%1B ESC%0A ESC*l252O ESC&f6Y ESC&f3X <FF>"},
      {"page layout sends none", 1, 1, "ESC%1B ESC%0A ESC*l252O <FF> ESC%1B ESC%0A <FF> ESC%1B ESC%0A <FF>"},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    // Slot 0 is the first page's macro, slot 1 that of the later odd pages, slot 2 that of the
    // even pages. Three pages therefore call 5, 7 and 6.
    rig.pdev->overlayMacroIds[0] = 5;
    rig.pdev->overlayMacroIds[1] = 6;
    rig.pdev->overlayMacroIds[2] = 7;
    rig.pdev->macroOverlay = row.layer;
    rig.pdev->pageLayout = row.pageLayout;
    rig.Job(3);
    std::vector<std::string> got;
    // The filter keeps the page markers and form feeds as fences, so the list shows whether a
    // macro call lies at the start of its page or just before the form feed.
    for (const std::string& text : Texts(rig.spool.bytes)) {
      if (text.rfind("ESC&f", 0) == 0 || text == "ESC*l252O" || text == "<FF>" || text == "ESC%1B" ||
          text == "ESC%0A") {
        got.push_back(text);
      }
    }
    EXPECT_EQ(got, Expect(row.expected)) << row.name;
  }
}

TEST_F(DocPageTest, PclXlStreamOverlayAtPageStart) {
  DocRig rig(kPdlPclXl);
  rig.pdev->jobHeaderSwitches = 0;
  rig.pdev->macroOverlay = 1;
  std::strcpy(rig.pdev->overlayName1, "Form1");
  rig.Job(1);
  const PclDecoded pjl = DecodePcl(rig.spool.bytes);
  const XlDecoded decoded = DecodeXl(std::span(rig.spool.bytes).subspan(pjl.xlOffset));
  std::vector<std::string> texts = XlTexts(decoded);
  // The origin is moved back by the margins first, so the overlay is placed from the sheet's
  // corner. That move lies outside PushGS and PopGS, so PopGS does not undo it and a second move
  // of (150,100) has to.
  const std::vector<std::string> overlay = XlTexts(DecodeXl(
      XlBytes("sint16_xy(-150,-100) PageOrigin SetPageOrigin PushGS ubyte_array(\"Form1\") StreamName ExecStream "
              "PopGS sint16_xy(150,100) PageOrigin SetPageOrigin"),
      false));
  EXPECT_NE(std::search(texts.begin(), texts.end(), overlay.begin(), overlay.end()), texts.end());
}

TEST_F(DocPageTest, PclXlNupPagesMoveIntoTheirCells) {
  DocRig rig(kPdlPclXl);
  rig.pdev->jobHeaderSwitches = 0;
  rig.pdev->bPagesPerSheet = 4;
  const PAGEFORMAT sheet = LetterSheet();
  BYTE mark = 0;
  ASSERT_TRUE(BuildNupLayout(rig.pdev.get(), &sheet, &mark));
  rig.Job(2);
  const PclDecoded pjl = DecodePcl(rig.spool.bytes);
  const XlDecoded decoded = DecodeXl(std::span(rig.spool.bytes).subspan(pjl.xlOffset));
  size_t begins = 0, ends = 0;
  for (const XlOp& op : decoded.ops) {
    begins += op.op == XLOP_BeginPage ? 1 : 0;
    ends += op.op == XLOP_EndPage ? 1 : 0;
  }
  EXPECT_EQ(begins, 1u) << "both pages share one sheet";
  EXPECT_EQ(ends, 1u);
  // The page is drawn at 4800 x 6400 and shrunk to its cell: 2250 / 4800 = 0.46875 and 3006 / 6400
  // = 0.4696875. The two differ, so each axis carries its own scale.
  const float sx = 2250.0f / 4800.0f;
  const float sy = 3006.0f / 6400.0f;
  char scale[64];
  // Nine significant digits carry a float exactly, so the text read back gives the same bits as sx
  // and sy.
  std::snprintf(scale, sizeof scale, "real32_xy(%.9g,%.9g) PageScale SetPageScale", sx, sy);
  const std::vector<std::string> texts = XlTexts(decoded);
  // The second page starts at its cell's corner plus the margins: 2475 + 150 = 2625 and 50 + 100 =
  // 150.
  const std::vector<std::string> second = XlTexts(DecodeXl(
      XlBytes(std::string("PushGS sint16_xy(2625,150) PageOrigin SetPageOrigin ") + scale), false));
  EXPECT_NE(std::search(texts.begin(), texts.end(), second.begin(), second.end()), texts.end());
}

TEST_F(DocPageTest, ColourJobsSetUpTheirPalettes) {
  struct Row {
    const char* name;
    BYTE pdl;
    const char* palette;
    size_t count;
  };
  const Row rows[] = {
      {"PCL 5 raster: direct RGB in the job header", kPdlPcl5Raster, "ESC&p16i6c16S", 1},
      {"colour host raster: kind 10 on every page", kPdlColorRaster, "ESC&p20i6c20S", 1},
  };
  for (const Row& row : rows) {
    DocRig rig(row.pdl);
    rig.pdev->fColour = 1;
    rig.MakeColourCaches();
    // If the mark survived StartDoc, palette 16 would pass for defined, its commands would be left
    // out, and the first row's count would be 0.
    rig.pdev->abPaletteMarks[16] = 2;  // left from an earlier job: StartDoc forgets it
    rig.Job(2);
    const std::vector<std::string> texts = WithData(rig.spool.bytes);
    const std::string defined = WithData(PclBytes(row.palette)).at(0);
    // Two pages are printed but the definition is expected once, so a palette sent on page 1 is
    // not repeated on page 2.
    EXPECT_EQ(static_cast<size_t>(std::count(texts.begin(), texts.end(), defined)), row.count) << row.name;
    const std::string direct = WithData(PclBytes("ESC*v6W <x00><x03><x00><x08><x08><x08>")).at(0);
    EXPECT_EQ(static_cast<size_t>(std::count(texts.begin(), texts.end(), direct)), 1u) << row.name;
  }
}

TEST_F(DocPageTest, FontReserveCountsFontsInPrinterMemory) {
  // A device-font list of three records: a resident font in printer memory
  // (no download file), a soft font used in the job and one not used.
  std::vector<BYTE> list(1280 + 3 * 192, 0);
  // Records of 192 bytes follow a 1280-byte head, with the count at offset 4. Fields are written
  // with memcpy because the buffer is plain bytes without typed, aligned access.
  const WORD count = 3;
  std::memcpy(list.data() + 4, &count, sizeof count);
  struct Rec {
    DWORD downloadName;
    WORD age;
    DWORD memory;
  };
  // An age of 0xFFFF means not used in the job. The first record still counts because it has no
  // download file, the second because its age is 0, and the third fails both tests.
  const Rec recs[] = {{0xFFFF, 0xFFFF, 30000}, {12, 0, 20000}, {24, 0xFFFF, 40000}};
  for (int i = 0; i < 3; ++i) {
    BYTE* r = list.data() + 1280 + i * 192;
    std::memcpy(r + 28, &recs[i].downloadName, 4);
    std::memcpy(r + 64, &recs[i].age, 2);
    std::memcpy(r + 68, &recs[i].memory, 4);
    r[80] = 1;
  }
  DocRig rig(kPdlPcl5Raster);
  rig.pdev->pFontList = list.data();
  rig.pdev->memoryTracking = 1;
  // The flat part is 102400; the two counted fonts add 30000 and 20000, so the reserve is 152400.
  // The call also clears the resident font's flag byte at offset 80, as checked below.
  EXPECT_EQ(ComputeFontMemoryReserve(rig.pdev.get()), 102400 + 30000 + 20000);
  EXPECT_EQ(rig.pdev->wPageFontCount, 2);
  EXPECT_EQ(list[1280 + 80], 0);
  EXPECT_EQ(list[1280 + 2 * 192 + 80], 1) << "an unused soft font keeps its flag";
  // StartDoc makes every font unused first: only the resident font remains.
  rig.pdev->lMemBudget = 200000;
  ASSERT_TRUE(DocStartDoc(rig.pdev.get(), nullptr));
  // The soft font's age is now 0xFFFF, so its 20000 no longer count and 67600 are left, above the
  // 50,000 that StartDoc asks for.
  EXPECT_EQ(rig.pdev->lMemLeft, 200000 - 102400 - 30000);
  WORD age;
  std::memcpy(&age, list.data() + 1280 + 192 + 64, 2);
  EXPECT_EQ(age, 0xFFFF);
  rig.pdev->memoryTracking = 0;
  // With tracking off the reserve is 0, flat part included, although the font list is still
  // attached.
  EXPECT_EQ(ComputeFontMemoryReserve(rig.pdev.get()), 0);
  rig.pdev->pFontList = nullptr;
}

}  // namespace

// ---- through DrvEnablePDEV: the tray block as the PCLDEVMODE lays it out ----

class DocJobTest : public PdevTest {};

TEST_F(DocJobTest, Pcl5MediaNamesComeFromTheMediaTrays) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
  SetDevmodeTray(&dm, 0, 7, 0, 2);    // media tray: Bond
  SetDevmodeTray(&dm, 1, 3, 0, 5);    // entry word 3 names no media
  SetDevmodeTray(&dm, 2, 7, 11, 3);   // tray code 11 names no media
  SetDevmodeTray(&dm, 5, 7, 3, 16);   // Glossy
  SetDevmodeTray(&dm, 7, 7, 4, 0);    // paper type 0 has no name
  SetDevmodeTray(&dm, 10, 7, 10, 5);  // the last entry: Labels
  const std::vector<BYTE> stream = PrintEmptyPages(&dm, 1);
  ASSERT_FALSE(stream.empty());
  std::vector<std::string> media;
  for (const std::string& text : WithData(stream)) {
    if (text.rfind("ESC&n", 0) == 0 || text.rfind("ESC&l0H", 0) == 0) media.push_back(text);
  }
  // Names come out in entry order, one for each media entry with a known type and code: entries 0,
  // 5 and 10. They stand before the source command.
  EXPECT_EQ(media, WithData(PclBytes("ESC&n5WdBond ESC&n7WdGlossy ESC&n7WdLabels ESC&l0H")));
}

TEST_F(DocJobTest, PclXlMediaTypeOnlyWhenAMediaTrayAsks) {
  struct Row {
    const char* name;
    std::vector<std::array<int, 4>> trays;  // index, word, code, type
    const char* beginPage;
  };
  // In the first row entry 0 has word 1 and is passed over; entry 3 has word 7 and gives 252, and
  // entry 6, also a media entry, has no say after it. In the second row entry 0 has word 7 but
  // code 11, which names no media, so the attribute is left out.
  const Row rows[] = {
      {"the first media tray: card stock", {{0, 1, 0, 1}, {3, 7, 2, 4}, {6, 7, 1, 3}},
       "ubyte(1) Orientation ubyte(0) MediaSize ubyte(252) MediaType ubyte(1) MediaSource ubyte(0) "
       "SimplexPageMode BeginPage"},
      {"no media tray: no MediaType", {{0, 7, 11, 3}, {1, 0x0201, 0, 0}, {2, 5, 1, 2}},
       "ubyte(1) Orientation ubyte(0) MediaSize ubyte(1) MediaSource ubyte(0) SimplexPageMode BeginPage"},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPclXl);
    for (const auto& t : row.trays) {
      SetDevmodeTray(&dm, t[0], static_cast<SHORT>(t[1]), static_cast<BYTE>(t[2]), static_cast<BYTE>(t[3]));
    }
    const std::vector<BYTE> stream = PrintEmptyPages(&dm, 1);
    ASSERT_FALSE(stream.empty()) << row.name;
    const PclDecoded pjl = DecodePcl(stream);
    ASSERT_GT(pjl.xlOffset, 0u) << row.name;
    const XlDecoded decoded = DecodeXl(std::span(stream).subspan(pjl.xlOffset));
    EXPECT_TRUE(decoded.faults.empty()) << row.name;
    const XlOp* begin = LastBeginPage(decoded);
    ASSERT_NE(begin, nullptr) << row.name;
    EXPECT_EQ(XlOpText(*begin), XlOpText(DecodeXl(XlBytes(row.beginPage), false).ops.at(0))) << row.name;
  }
}
