// Tests of the PCL job's road through the print host: whole jobs played as
// Windows plays them (CreateDC through the UI DLL's document events, pages
// with the events around them, ResetDC, EndDoc, DeleteDC) with a watermark,
// a held job with a PIN, manual duplex, settings that change between pages,
// a recorded job and a renderer the events refuse, each print file decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decode_pcl.h"
#include "decode_xl.h"
#include "printed.h"
#include "temfwalk.h"
#include "tools/tvrprint/host.h"
#include "win/spooler.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Where `needle` first stands in the bytes; npos when nowhere.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& needle) {
  auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

class JobRoadTest : public JobFolder {
 protected:
  // Prints the job into the test's folder; answers the print file's bytes.
  std::vector<uint8_t> Print(JobOptions o, int expectRc = kExitOk) {
    if (o.output.empty()) o.output = out_ + "/job.prn";
    std::string error;
    rc_ = PrintJob(o, result_, error);
    EXPECT_EQ(rc_, expectRc) << error;
    error_ = error;
    return rc_ == kExitOk ? ReadBytes(o.output) : std::vector<uint8_t>{};
  }
  std::string WritePageFile(const std::string& text) {
    const std::string path = out_ + "/pages.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int rc_ = 0;
  std::string error_;
  JobResult result_;
};

// The printer's stored copy of the settings, "CurrentDevmode", as the job
// left it; empty when there is none.
std::vector<uint8_t> StoredDevmode(const char* printerName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr)) return {};
  DWORD type = 0, needed = 0;
  std::vector<uint8_t> value(4096);
  const DWORD rc = GetPrinterDataA(printer, "CurrentDevmode", &type, value.data(), static_cast<DWORD>(value.size()),
                                   &needed);
  ClosePrinter(printer);
  if (rc != ERROR_SUCCESS) return {};
  value.resize(needed);
  return value;
}

}  // namespace

namespace {

TEST_F(JobRoadTest, EventsReachTheRendererThroughTheDc) {
  JobOptions o;
  o.pages = 2;
  o.blank = true;
  std::vector<ULONG> seen;
  o.editEscape = [&seen](ULONG code, ULONG&, char*, int) { seen.push_back(code); };
  ASSERT_FALSE(Print(o).empty());
  auto count = [&seen](ULONG code) { return std::count(seen.begin(), seen.end(), code); };
  // CREATEDCPOST checks the renderer's interface; every STARTPAGE fetches
  // the PDEV and the job's DEVMODE; the first sends the option records back.
  EXPECT_GE(count(5008), 1) << "the renderer check";
  EXPECT_GE(count(5012), 2) << "the PDEV at each page";
  EXPECT_GE(count(5013), 2) << "the job DEVMODE at each page";
  EXPECT_GT(count(8), 0) << "QUERYESCSUPPORT before the private codes";
  EXPECT_EQ(result_.pages, 2);
}

// The renderer answers 5008 with an interface level below the UI DLL's: the
// events refuse it at CREATEDCPOST and delete the DC; the job fails with
// that reason and leaves no print file and no spooled file.
TEST_F(JobRoadTest, RefusedRendererFailsTheJob) {
  JobOptions o;
  o.blank = true;
  o.editEscape = [](ULONG code, ULONG&, char* out, int size) {
    if (code == 5008 && size >= 4) {
      const DWORD old = 559;
      std::memcpy(out, &old, sizeof old);
    }
  };
  const std::string output = out_ + "/refused.prn";
  o.output = output;
  Print(o, kExitPrintFailed);
  EXPECT_NE(error_.find("CREATEDCPOST refused the renderer"), std::string::npos) << error_;
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_EQ(result_.jobId, 0u);
}

// A private held job: the hold fields and the PIN reach the PJL header, the
// PIN once in the whole print file; the printer's stored settings never
// carry it.
TEST_F(JobRoadTest, HeldJobCarriesItsPinOnlyInThePjl) {
  JobOptions o;
  o.blank = true;
  o.holdUser = "ann";
  o.pin = "4711";
  // The model holds jobs once its print-and-hold bit is set.
  o.editDevmode = [](PCLDEVMODE& dm) { dm.modelRecord.colorCaps |= 0x0400; };
  const std::vector<uint8_t> bytes = Print(o);
  const std::vector<std::string> t = PclTexts(DecodePcl(bytes));
  EXPECT_TRUE(Has(t, "@PJL SET HOLD = ON"));
  EXPECT_TRUE(Has(t, "@PJL SET HOLDTYPE = PRIVATE"));
  EXPECT_TRUE(Has(t, "@PJL SET HOLDKEY = \"4711\""));
  EXPECT_TRUE(Has(t, "@PJL SET USERNAME = \"ann\""));
  const size_t first = Find(bytes, "4711");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(Find(std::vector<uint8_t>(bytes.begin() + static_cast<long>(first) + 4, bytes.end()), "4711"),
            std::string::npos);
  const std::vector<uint8_t> stored = StoredDevmode("Torvane TL 1200");
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(std::string(stored.begin() + 849, stored.begin() + 854), std::string(5, '\0'));
}

TEST_F(JobRoadTest, HoldChoicesAreChecked) {
  struct Row {
    const char* name;
    const char* user;
    const char* pin;
    bool holds;  // the model's print-and-hold bit set
    const char* error;
  };
  const Row rows[] = {
      {"a model that does not hold jobs", "ann", "4711", false, "does not hold jobs in the printer"},
      {"a PIN of letters", "ann", "47a1", true, "--pin takes 4 digits"},
      {"a PIN of five digits", "ann", "47110", true, "--pin takes 4 digits"},
      {"no PIN", "ann", "", true, "needs both --hold USER and --pin PIN"},
      {"a user name of 25 bytes", "abcdefghijklmnopqrstuvwxy", "4711", true, "1 to 24 printable ASCII"},
      {"a control byte in the name", "an\x1bn", "4711", true, "1 to 24 printable ASCII"},
  };
  for (const Row& row : rows) {
    JobOptions o;
    o.blank = true;
    o.holdUser = row.user;
    o.pin = row.pin;
    if (row.holds) o.editDevmode = [](PCLDEVMODE& dm) { dm.modelRecord.colorCaps |= 0x0400; };
    Print(o, kExitUsage);
    EXPECT_NE(error_.find(row.error), std::string::npos) << row.name << ": " << error_;
  }
}

// The page file changes the orientation at page 2 and the paper at page 3:
// the DC is reset before each, and each page's set-up names its own.
TEST_F(JobRoadTest, SettingsChangeBetweenPages) {
  JobOptions o;
  o.pageFile = WritePageFile(
      "fillrect 100 100 300 300\n"
      "page\n"
      "orientation landscape\n"
      "fillrect 100 100 300 300\n"
      "page\n"
      "paper A4\n"
      "fillrect 100 100 300 300\n");
  const PclDecoded d = DecodePcl(Print(o));
  // The printer's paper size (ESC&l#A) and orientation (ESC&l#O) when each
  // page's raster starts, as the commands before it left them.
  std::vector<std::pair<long, long>> perPage;
  long paper = -1, orientation = -1;
  bool inPage = false;
  for (const PclItem& item : d.items) {
    if (item.text.rfind("ESC&l", 0) == 0) {
      for (const PclParam& p : item.params) {
        if (p.term == 'a' || p.term == 'A') paper = std::stol(p.value);
        if (p.term == 'o' || p.term == 'O') orientation = std::stol(p.value);
      }
    }
    if (item.text.rfind("ESC*r1A", 0) == 0 && !inPage) {
      perPage.emplace_back(paper, orientation);
      inPage = true;
    }
    if (item.text == "<FF>") inPage = false;
  }
  ASSERT_EQ(perPage.size(), 3u);
  // Letter portrait, Letter landscape, A4 landscape.
  EXPECT_EQ(perPage[0], std::make_pair(2L, 0L));
  EXPECT_EQ(perPage[1], std::make_pair(2L, 1L));
  EXPECT_EQ(perPage[2], std::make_pair(26L, 1L));
  EXPECT_EQ(result_.pages, 3);
}

TEST_F(JobRoadTest, PageSettingsAreChecked) {
  struct Row {
    const char* name;
    const char* text;
    int rc;
    const char* error;
  };
  const Row rows[] = {
      {"a paper the model lacks", "page\npaper Tabloid-Extra\n", kExitUsage, "page 2: paper 'Tabloid-Extra'"},
      {"an orientation after drawing", "fillrect 0 0 9 9\norientation landscape\n", kExitFile,
       "'orientation' after the page's drawing"},
      {"an unknown orientation", "orientation upright\n", kExitFile, "not portrait or landscape"},
  };
  for (const Row& row : rows) {
    JobOptions o;
    o.pageFile = WritePageFile(row.text);
    Print(o, row.rc);
    EXPECT_NE(error_.find(row.error), std::string::npos) << row.name << ": " << error_;
  }
}

// Manual duplex on the model that offers it: the job goes out without the
// duplex unit (no ESC&l#S other than simplex) and the PJL header asks the
// printer to print the blank pages the sides need; other models refuse it.
TEST_F(JobRoadTest, ManualDuplex) {
  JobOptions o;
  o.model = "Torvane TL 2400 XL";
  o.language = "pcl5";
  o.duplex = "long";
  o.manualDuplex = true;
  o.pages = 3;
  o.blank = true;
  const std::vector<std::string> t = PclTexts(DecodePcl(Print(o)));
  EXPECT_TRUE(Has(t, "@PJL SET TBLANKPAGES = PRINT"));
  EXPECT_FALSE(Has(t, "ESC&l1S"));

  JobOptions other = o;
  other.model = "Torvane TL 1200";
  Print(other, kExitUsage);
  EXPECT_NE(error_.find("does not offer manual duplex"), std::string::npos) << error_;
  JobOptions oneSide = o;
  oneSide.duplex.clear();
  Print(oneSide, kExitUsage);
  EXPECT_NE(error_.find("needs --duplex long or short"), std::string::npos) << error_;
}

// A recorded job through the road: the events hand the renderer the option
// records at the first page, which the recorder writes into its stream, and
// the font names at CreateDC, so that text in a TrueType face the DC lists
// is recorded as text rather than as outlines.
TEST_F(JobRoadTest, RecordedJobGetsTheEventsRecords) {
  JobOptions o;
  o.model = "Torvane TL 2400 XL";
  o.language = "pclxl";
  o.spool = "recorded";
  o.pageFile = WritePageFile("font \"DejaVu Serif\" 24\ntext 100 200 \"Recorded\"\npage\ntext 100 200 \"Two\"\n");
  const std::vector<uint8_t> bytes = Print(o);
  const temfwalk::Walk walk = temfwalk::WalkStream(bytes);
  ASSERT_TRUE(walk.Ok()) << walk.error;
  EXPECT_EQ(walk.pages.size(), 2u);
  const std::vector<temfwalk::Record> options = walk.OfType(117);
  ASSERT_FALSE(options.empty());
  EXPECT_GT(options.front().size, 8u) << "the option records of the first page";
  EXPECT_EQ(walk.OfType(84).size(), 2u) << "each text line as a text record";
}

// The black pixels of a 1-bit page within the rectangle.
long InkIn(const PclPageImage& page, long x0, long y0, long x1, long y1) {
  long ink = 0;
  for (long y = y0; y < y1 && y < page.height; ++y) {
    for (long x = x0; x < x1 && x < page.width; ++x) ink += PclPagePixel(page, x, y) != 0 ? 1 : 0;
  }
  return ink;
}

// The sample watermark on raster pages, as the printer gets them (its
// glyphs printed as raster): a page
// with a white box in its middle prints the watermark's ink outside the box
// in every layer, inside it only when the watermark lies over the content;
// without the option no ink at all. Both pages carry it.
TEST_F(JobRoadTest, WatermarkPrintsInItsLayer) {
  struct Row {
    const char* layer;
    bool inkInTheBox;
  };
  constexpr long kDpi = 300, kWidth = 2550, kHeight = 3300;
  // The box covers the middle of the page, where the diagonal text crosses it.
  const std::string page = "brush solid 255\nfillrect 700 1000 1700 2200\n";
  for (const Row& row : {Row{"", false}, Row{"behind", false}, Row{"over", true}, Row{"both", true}}) {
    JobOptions o;
    o.resolution = kDpi;
    // TrueType text as pixels of the page's raster, so that the decoded rows
    // hold the watermark's glyphs.
    o.trueType = "graphics";
    o.watermark = row.layer;
    o.pageFile = WritePageFile(page + "page\n" + page);
    const PclDecoded d = DecodePcl(Print(o));
    ASSERT_EQ(rc_, kExitOk) << row.layer;
    // The decoder starts a page at the page set-up's ESC&l0H too: the job's
    // two pages are its last two.
    const size_t pages = PclPageCount(d);
    ASSERT_GE(pages, 2u) << row.layer;
    for (size_t p = pages - 2; p < pages; ++p) {
      std::vector<std::string> problems;
      const PclPageImage image = ComposePclPage(d, p, kWidth, kHeight, kDpi, 1, problems);
      EXPECT_TRUE(problems.empty()) << row.layer << ": " << (problems.empty() ? "" : problems[0]);
      const long inBox = InkIn(image, 750, 1050, 1650, 2150);
      const long all = InkIn(image, 0, 0, kWidth, kHeight);
      const bool watermark = *row.layer != 0;
      EXPECT_EQ(all - inBox > 1000, watermark) << row.layer << " page " << p << ": " << all - inBox;
      EXPECT_EQ(inBox > 1000, row.inkInTheBox) << row.layer << " page " << p << ": " << inBox;
    }
  }
}

}  // namespace
