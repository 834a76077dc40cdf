// Tests of document and page control: whole jobs through DocStartDoc,
// DocStartPage, DocSendPage and DocEndDoc on a hand-made PDEV, with every
// byte the spooler gets decoded command by command.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "decode_xl.h"
#include "pclrender/ddi/docpage.h"
#include "pclrender/device/pclxl.h"
#include "tvrtest.h"

namespace {

DWORD Capture(void* context, const BYTE* bytes, DWORD count) {
  auto* sink = static_cast<std::vector<BYTE>*>(context);
  sink->insert(sink->end(), bytes, bytes + count);
  return count;
}

// A zeroed PDEV of a monochrome 600 dpi Letter portrait job whose header has
// no UEL and no PJL settings, so the whole stream can be written out.
struct DocRig {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  std::unique_ptr<PCLOUTSTORE> store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out{};
  std::vector<BYTE> spooled;
  explicit DocRig(BYTE pdl) {
    std::memset(pdev.get(), 0, sizeof(PDEV));
    pdev->hHeap = HeapCreate(0, 0x2000, 0);
    pdev->wValid = kPdevValidPortrait;
    pdev->wResolution = 600;
    pdev->bPdl = pdl;
    pdev->wCopies = 1;
    pdev->bDuplex = 1;
    pdev->bPagesPerSheet = 1;
    pdev->dm456 = kJobNoUelSettings;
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
    OutInitStore(&out, store.get(), FALSE, Capture, &spooled);
    store->sOutputState = 0;
  }
  ~DocRig() {
    if (pdev->hHeap != nullptr) HeapDestroy(pdev->hHeap);
  }
  DocRig(const DocRig&) = delete;
  DocRig& operator=(const DocRig&) = delete;
  // The PDEV's output state is the one the writers see.
  void Bind() { out.psOutputState = &pdev->sOutputState; }
  // StartDoc, `pages` pages, EndDoc; every call must succeed.
  void Job(int pages) {
    Bind();
    ASSERT_TRUE(DocStartDoc(pdev.get(), u"Doc"));
    for (int i = 0; i < pages; ++i) {
      ASSERT_TRUE(DocStartPage(pdev.get(), &out));
      ASSERT_TRUE(DocSendPage(pdev.get(), &out));
    }
    ASSERT_TRUE(DocEndDoc(pdev.get(), &out));
  }
};

std::vector<std::string> Texts(const std::vector<BYTE>& stream) { return PclTexts(DecodePcl(stream)); }

constexpr char kPcl5Head[] =
    "\"@PJL SET RESOLUTION = 600\\n@PJL SET TIMEOUT=0\\n@PJL ENTER LANGUAGE=PCL\\n\" ESCE ESC&u600D ESC*t600R ";
constexpr char kGl2Marker[] = "ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\" ESC%0A ";

class DocPageTest : public PlatTest {};

TEST_F(DocPageTest, Pcl5TwoPageJobIsExact) {
  DocRig rig(kPdlPcl5Raster);
  rig.Job(2);
  const std::string expected = std::string(kPcl5Head) + "ESC&l2A ESC&l0o0.08c100e6400F ESC&l0H ESC&l1X " +
                               kGl2Marker + "<FF> " + kGl2Marker + "<FF> ESCE ESC%-12345X";
  EXPECT_EQ(Texts(rig.spooled), Texts(PclBytes(expected)));
  EXPECT_EQ(rig.pdev->wPageCount, 2);
  EXPECT_EQ(rig.pdev->wKept2AC, 2);
  EXPECT_EQ(rig.pdev->sOutputState, 0);
}

TEST_F(DocPageTest, PclXlTwoPageJobIsExact) {
  DocRig rig(kPdlPclXl);
  rig.pdev->dm456 = 0;  // the full PJL header, so the decoder finds ENTER LANGUAGE
  rig.Job(2);
  const PclDecoded pjl = DecodePcl(rig.spooled);
  ASSERT_GT(pjl.xlOffset, 0u);
  const std::vector<BYTE> xl(rig.spooled.begin() + static_cast<long>(pjl.xlOffset), rig.spooled.end());
  const XlDecoded decoded = DecodeXl(xl);
  EXPECT_TRUE(decoded.faults.empty());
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
  ASSERT_GE(rig.spooled.size(), uel.size());
  EXPECT_EQ(std::string(rig.spooled.end() - static_cast<long>(uel.size()), rig.spooled.end()), uel);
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
    rig.pdev->bDuplexPerm = row.duplexUnit;
    rig.pdev->pfPage.flags = 1;
    rig.Job(row.pages);
    std::string expected = std::string(kPcl5Head) + "ESC&l2A ESC&l0o0.08c100e6400F ESC&l0H ESC&l1S ESC&l1X ";
    for (int i = 0; i < row.pages; ++i) expected += std::string(kGl2Marker) + "<FF> ";
    if (row.blank) expected += "ESC&l2A ";
    expected += "ESCE ESC%-12345X";
    EXPECT_EQ(Texts(rig.spooled), Texts(PclBytes(expected))) << row.name;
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
    rig.Job(0);
    EXPECT_EQ(Texts(rig.spooled), Texts(PclBytes(row.expected))) << row.name;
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
    rig.pdev->dm452 = row.fontMemory;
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
  rig.pdev->sOutputState = 0;
  EXPECT_FALSE(DocStartPage(rig.pdev.get(), &rig.out));
  EXPECT_FALSE(DocSendPage(rig.pdev.get(), &rig.out));
  EXPECT_TRUE(DocEndDoc(rig.pdev.get(), &rig.out));
  EXPECT_TRUE(rig.spooled.empty());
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
      {"manual feed, DM 396 bit 3", 7, 0x0008, 1, "ESC&l7H", "ESC&l2A"},
      {"lower tray, A4", 2, 0, 9, "ESC&l4H", "ESC&l26A"},
      {"envelope feeder, envelope", 5, 0, 20, "ESC&l6H", "ESC&l81A"},
      {"other source, paper 258", 1, 0, 258, "ESC&l1H", "ESC&l227A"},
  };
  for (const Row& row : rows) {
    DocRig rig(kPdlPcl5Raster);
    rig.pdev->wDefaultSource = row.source;
    rig.pdev->wFinishCaps = row.finishCaps;
    rig.pdev->pfPage.usedPaperId = row.paper;
    rig.Job(1);
    const std::vector<std::string> setup = ItemsOf(rig.spooled, "ESC&l");
    ASSERT_EQ(setup.size(), 4u) << row.name;
    EXPECT_EQ(setup[0], row.paperCmd) << row.name;
    EXPECT_EQ(setup[2], row.sourceCmd) << row.name;
  }
}

TEST_F(DocPageTest, PclXlPaperOutsideTableIsCustomSize) {
  DocRig rig(kPdlPclXl);
  rig.pdev->dm456 = 0;
  rig.pdev->pfPage.usedPaperId = 600;
  rig.pdev->pfPage.usedPaperWidth = 3000;
  rig.pdev->pfPage.usedPaperLength = 4500;
  rig.Job(1);
  const PclDecoded pjl = DecodePcl(rig.spooled);
  const XlDecoded decoded = DecodeXl(std::span(rig.spooled).subspan(pjl.xlOffset));
  const XlOp* begin = nullptr;
  for (const XlOp& op : decoded.ops) {
    if (op.op == XLOP_BeginPage) begin = &op;
  }
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(XlOpText(*begin), XlOpText(DecodeXl(XlBytes("ubyte(0) Orientation real32_xy(5,7.5) CustomMediaSize "
                                                         "ubyte(0) CustomMediaSizeUnits ubyte(1) MediaSource "
                                                         "ubyte(0) SimplexPageMode BeginPage"),
                                                 false)
                                          .ops.at(0)));
}

}  // namespace
