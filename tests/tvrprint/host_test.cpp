// Tests of the print host: whole jobs through PrintJob over the built DLLs,
// with the print file decoded (PJL header and trailer, page set-up, blank
// back side), the spooler's chunks and refused or short writes, and the
// errors of bad options, models and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decode_pcl.h"
#include "temfwalk.h"
#include "tools/tvrprint/host.h"
#include "tvrtest.h"
#include "win/spooler.h"

namespace {

// Binary mode keeps the bytes as they are, so sizes and offsets match the print file. A file that
// can't be opened gives an empty vector rather than an error, which is why tests that look at the
// bytes first check that there are enough of them.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs whole jobs through PrintJob and keeps the outcome of the latest one in rc_, error_ and
// result_, which the next Print overwrites. The folder out_ is the state folder's path with "-out"
// added, so it stands beside that folder and its files don't count as spooled ones.
class HostTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    out_ = std::string(PlatStateDir()) + "-out";
    std::filesystem::create_directories(out_);
  }
  void TearDown() override {
    // The error_code form doesn't throw, so a folder that can't be removed doesn't stop the base
    // class's tear-down.
    std::error_code ec;
    std::filesystem::remove_all(out_, ec);
    PlatTest::TearDown();
  }
  // Prints the job into a file of the test's folder; answers its bytes.
  // The pages are blank unless `drawn`: these tests are about the job's
  // framing, not the drawing.
  std::vector<uint8_t> Print(JobOptions o, int expectRc = kExitOk, bool drawn = false) {
    // `o` is a copy, so the caller's options stay as they were. Both fields are set whatever the
    // caller put there: a test that needs its own output path has to call PrintJob itself.
    o.blank = !drawn;
    o.output = out_ + "/job.prn";
    JobResult result;
    std::string error;
    rc_ = PrintJob(o, result, error);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and can't
    // stand in a function that returns one.
    EXPECT_EQ(rc_, expectRc) << error;
    error_ = error;
    result_ = result;
    // A failed job answers no bytes even if part of a file was written; such tests look at error_
    // and result_ instead.
    return rc_ == kExitOk ? ReadFile(o.output) : std::vector<uint8_t>{};
  }
  std::string out_, error_;
  int rc_ = 0;
  JobResult result_;
};

// The job as the decoder's list of items, in stream order. An escape sequence reads as "ESC" and
// its characters, a form feed as "<FF>", and a PJL line stands without its line end.
std::vector<std::string> Texts(const std::vector<uint8_t>& bytes) { return PclTexts(DecodePcl(bytes)); }

// Matches whole items, not parts of them: "ESC&l2A" is not found in "ESC&l26A", nor in a sequence
// that carries on with more parameters.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

size_t Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

TEST_F(HostTest, SampleJobHasPjlHeaderAndTrailer) {
  // Default options: the sample job of two pages on the TL 1200, in PCL.
  const std::vector<uint8_t> bytes = Print({});
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(result_.pages, 2);
  EXPECT_EQ(result_.bytes, bytes.size());
  EXPECT_EQ(result_.model, "Torvane TL 1200");
  const std::vector<std::string> t = Texts(bytes);
  // Stops the test before the fixed indexes below, and the one counted from the end, could run
  // past the list.
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "ESC%-12345X");
  EXPECT_EQ(t[1], "@PJL COMMENT VJKEW2DD Version 1.0.0.0 for Windows 2000");
  EXPECT_EQ(t[2], "@PJL COMMENT Torvane TL 1200");
  // Either resolution will do here; PjlSwitches pins the default to 600.
  EXPECT_TRUE(Has(t, "@PJL SET RESOLUTION = 600") || Has(t, "@PJL SET RESOLUTION = 300"));
  EXPECT_TRUE(Has(t, "@PJL SET TIMEOUT=0"));
  EXPECT_TRUE(Has(t, "@PJL ENTER LANGUAGE=PCL"));
  EXPECT_EQ(t.back(), "ESC%-12345X");
  // The trailer's order matters: the printer reset ends the PCL part, then the universal exit
  // sequence hands the printer back to PJL.
  EXPECT_EQ(t[t.size() - 2], "ESCE");
  EXPECT_EQ(DecodePcl(bytes).faults.size(), 0u);
}

TEST_F(HostTest, SamplePagesPrint) {
  JobOptions o;
  // With drawing switched on, only the success of the job and its page count are checked; the
  // content of the stream is left to other tests.
  Print(o, kExitOk, true);
  EXPECT_EQ(result_.pages, 2);
}

TEST_F(HostTest, RunsTwiceOverTheSameState) {
  const std::vector<uint8_t> first = Print({});
  // No PlatResetState between the two, so the second job meets what the first left in the state
  // folder. Equal bytes show that none of it leaks into the stream.
  const std::vector<uint8_t> second = Print({});
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST_F(HostTest, PclXlJobEntersPclXl) {
  JobOptions o;
  // Lower case on purpose: the model has to be found whatever the case of its name.
  o.model = "torvane tl 2400 xl";
  o.language = "pclxl";
  const std::vector<uint8_t> bytes = Print(o);
  const std::vector<std::string> t = Texts(bytes);
  EXPECT_TRUE(Has(t, "@PJL ENTER LANGUAGE=PCLXL"));
  // The PCL XL part follows the PJL header, so its offset can't be 0.
  EXPECT_GT(DecodePcl(bytes).xlOffset, 0u);
  EXPECT_EQ(result_.language, "PCL XL");
}

// The driver's default paper follows the user's country (Letter in the
// platform's US locale); a model without Letter prints on A4 when no paper
// is asked for, rather than failing its page formats.
TEST_F(HostTest, ModelWithoutTheDefaultPaperPrintsOnA4) {
  JobOptions o;
  o.model = "Torvane TL 1800 J";
  const std::vector<uint8_t> bytes = Print(o);
  // 26 is PCL's page size code for A4; Letter would give ESC&l2A.
  EXPECT_TRUE(Has(Texts(bytes), "ESC&l26A"));
}

TEST_F(HostTest, DoubleByteModelGetsItsMetricsFile) {
  // The double-byte metrics file lies beside the driver; the host records it
  // in printer data "DBCSpfm" for the model whose fonts use it only.
  ASSERT_NE(GetFileAttributesA("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2F0.DFM"),
            INVALID_FILE_ATTRIBUTES);
  // One model that needs the file and one that doesn't, so the test also fails if the host records
  // the value for both.
  for (const char* model : {"Torvane TL 1800 J", "Torvane TL 1200"}) {
    JobOptions o;
    o.model = model;
    Print(o);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterA(const_cast<LPSTR>(model), &printer, nullptr)) << model;
    DWORD type = 0, needed = 0;
    BYTE value[32] = {};
    const DWORD rc = GetPrinterDataA(printer, "DBCSpfm", &type, value, sizeof value, &needed);
    // Closed before the check, so the handle is released whatever the outcome.
    ClosePrinter(printer);
    const bool doubleByte = std::strcmp(model, "Torvane TL 1800 J") == 0;
    // Checks both directions at once: for the TL 1800 J the value must be there and not empty, for
    // the TL 1200 the left side must be false. A value longer than the 32-byte buffer would return
    // an error and so count as absent.
    EXPECT_EQ(rc == ERROR_SUCCESS && needed > 0, doubleByte) << model;
  }
}

TEST_F(HostTest, PjlSwitches) {
  JobOptions noSettings;
  // Bit 0x40 drops the opening exit sequence and the COMMENT lines; the SET lines and the closing
  // exit sequence stay.
  noSettings.editDevmode = [](PCLDEVMODE& dm) { dm.jobHeaderSwitches |= 0x40; };
  const std::vector<uint8_t> plain = Print(noSettings);
  // Compared from byte 0, so anything ahead of the RESOLUTION line fails the test. The last
  // literal is split because "\x1BE" would be read as one hex escape, with the E as a third digit.
  const std::string head = "@PJL SET RESOLUTION = 600\n@PJL SET TIMEOUT=0\n@PJL ENTER LANGUAGE=PCL\n\x1B" "E";
  ASSERT_GE(plain.size(), head.size());
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(head.size())), head);
  std::vector<std::string> t = Texts(plain);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), "ESC%-12345X");

  JobOptions noPjl;
  // Bit 0x02 drops the PJL lines altogether. The exit sequence still opens the file, and the eight
  // bytes after it in `prologue` follow directly.
  noPjl.editDevmode = [](PCLDEVMODE& dm) { dm.jobHeaderSwitches |= 0x02; };
  const std::vector<uint8_t> bytes = Print(noPjl);
  const std::vector<uint8_t> prologue = {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X',
                                         0x1B, 0x5B, 0x4B, 0x03, 0x00, 0x00, 0x31, 0x02};
  ASSERT_GE(bytes.size(), prologue.size());
  EXPECT_TRUE(std::equal(prologue.begin(), prologue.end(), bytes.begin()));
  t = Texts(bytes);
  EXPECT_FALSE(Has(t, "@PJL ENTER LANGUAGE=PCL"));
}

TEST_F(HostTest, ConfidentialHeldJob) {
  JobOptions o;
  o.copies = 3;
  o.editDevmode = [](PCLDEVMODE& dm) {
    // The test sets the bit itself, because the hold fields below count only on a model record
    // that allows held jobs.
    dm.modelRecord.colorCaps |= 0x0400;  // print-and-hold allowed
    dm.holdType = 2;                     // CONFIDENTIAL
    std::strcpy(dm.holdPin, "1234");
    std::strcpy(dm.holdJobName, "Ann \"A\"");
  };
  const std::vector<std::string> t = Texts(Print(o));
  // The three copies go to the printer as a PJL quantity, while the page set-up asks for a single
  // one further down. Were both 3, the printer could multiply them.
  EXPECT_TRUE(Has(t, "@PJL SET QTY = 3"));
  EXPECT_TRUE(Has(t, "@PJL SET HOLD = ON"));
  EXPECT_TRUE(Has(t, "@PJL SET HOLDTYPE = PRIVATE"));
  EXPECT_TRUE(Has(t, "@PJL SET HOLDKEY = \"1234\""));
  EXPECT_TRUE(Has(t, "@PJL SET TDUPLICATEHELDJOBS = DELETE"));
  // The text comes from holdJobName yet goes out as USERNAME; JOBNAME carries the document's name.
  // Its double quotes become asterisks, because a quote inside a PJL string would end it early.
  EXPECT_TRUE(Has(t, "@PJL SET USERNAME = \"Ann *A*\""));
  EXPECT_TRUE(Has(t, "@PJL SET JOBNAME = \"sample-job\""));
  // A held job prints one copy a sheet; the printer makes the others.
  EXPECT_TRUE(Has(t, "ESC&l1X"));
  EXPECT_TRUE(Has(t, "ESC&d3A"));
}

TEST_F(HostTest, PageSetUpCommands) {
  // `expected` lists commands that must occur somewhere in the job, not the whole set-up.
  struct Row {
    const char* name;
    JobOptions options;
    std::vector<std::string> expected;
  };
  // Builds the options of one row from the defaults and a single edit, so a row shows just what
  // differs from a plain job. The `auto` parameter takes each row's lambda, as each has a type of
  // its own.
  auto with = [](auto edit) {
    JobOptions o;
    edit(o);
    return o;
  };
  // The codes differ between Windows and PCL: dmDefaultSource 4 (manual) becomes ESC&l2H, while 2
  // (lower) becomes ESC&l4H. The duplex rows name a model and ask for pcl5, so that the duplex
  // choice appears as an ESC&l#S command.
  const Row rows[] = {
      {"letter portrait", {}, {"ESC&l2A", "ESC&l0H", "ESC&l1X"}},
      {"legal", with([](JobOptions& o) { o.paper = "legal"; }), {"ESC&l3A"}},
      {"A4", with([](JobOptions& o) { o.paper = "A4"; }), {"ESC&l26A"}},
      {"executive", with([](JobOptions& o) { o.paper = "Executive"; }), {"ESC&l1A"}},
      {"envelope DL", with([](JobOptions& o) { o.paper = "Envelope DL"; }), {"ESC&l90A"}},
      {"copies", with([](JobOptions& o) { o.copies = 4; }), {"ESC&l4X"}},
      {"manual feed", with([](JobOptions& o) { o.editDevmode = [](PCLDEVMODE& d) { d.dmPublic.dmDefaultSource = 4; }; }),
       {"ESC&l2H"}},
      {"lower tray", with([](JobOptions& o) { o.editDevmode = [](PCLDEVMODE& d) { d.dmPublic.dmDefaultSource = 2; }; }),
       {"ESC&l4H"}},
      {"long-edge duplex", with([](JobOptions& o) { o.duplex = "long"; o.model = "Torvane TL 2400 XL"; o.language = "pcl5"; }), {"ESC&l1S"}},
      {"short-edge duplex", with([](JobOptions& o) { o.duplex = "short"; o.model = "Torvane TL 2400 XL"; o.language = "pcl5"; }),
       {"ESC&l2S"}},
      {"two pages a sheet", with([](JobOptions& o) { o.editDevmode = [](PCLDEVMODE& d) { d.pagesPerSheetIndex = 2; }; }),
       {"ESC&l2A"}},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> t = Texts(Print(row.options));
    for (const std::string& e : row.expected) EXPECT_TRUE(Has(t, e)) << row.name << ": " << e;
  }
}

TEST_F(HostTest, LandscapeSendsOrientation) {
  JobOptions o;
  o.orientation = "landscape";
  const std::vector<std::string> t = Texts(Print(o));
  bool found = false;
  // A prefix match, because the lower-case "o" means that more parameters follow in the same
  // sequence. The item's text goes on after it, and Has would not find it.
  for (const std::string& s : t) found = found || s.rfind("ESC&l1o", 0) == 0;
  EXPECT_TRUE(found);
}

TEST_F(HostTest, FourPagesASheetEndsThePartSheet) {
  JobOptions o;
  o.pages = 5;
  o.editDevmode = [](PCLDEVMODE& d) { d.pagesPerSheetIndex = 3; };  // code 3: four pages a sheet
  const std::vector<std::string> t = Texts(Print(o));
  // Five pages four a sheet: two sheets, the second one partly filled.
  EXPECT_EQ(Count(t, "<FF>"), 2u);
}

TEST_F(HostTest, OddDuplexJobGetsBlankBackSide) {
  struct Row {
    int pages;
    size_t paperCommands;  // the page size command of the first page, plus one for a blank side
  };
  // Worked through: 3 pages fill one sheet and the front of a second, so a blank back is added and
  // the count is 1 + 1 = 2. 2 pages fill their sheet, so it stays 1. 1 page needs a blank back
  // again, so 2.
  for (const Row& row : {Row{3, 2}, Row{2, 1}, Row{1, 2}}) {
    JobOptions o;
    o.model = "Torvane TL 2400 XL";
    o.language = "pcl5";
    o.duplex = "long";
    o.pages = row.pages;
    const std::vector<std::string> t = Texts(Print(o));
    EXPECT_EQ(Count(t, "ESC&l2A"), row.paperCommands) << row.pages << " pages";
  }
}

TEST_F(HostTest, WritesInChunksOfAtMost2048Bytes) {
  const std::vector<uint8_t> bytes = Print({});
  // Called twice: without a buffer it answers the number of writes, then it fills a vector of that
  // size.
  std::vector<DWORD> sizes(PlatSpoolerWriteSizes(nullptr, 0));
  ASSERT_FALSE(sizes.empty());
  PlatSpoolerWriteSizes(sizes.data(), static_cast<DWORD>(sizes.size()));
  unsigned long long total = 0;
  for (DWORD s : sizes) {
    EXPECT_LE(s, 2048u);
    EXPECT_GT(s, 0u);
    total += s;
  }
  // The chunks add up to the file's size, so nothing was dropped or sent twice on the way.
  EXPECT_EQ(total, bytes.size());
}

TEST_F(HostTest, RefusedWriteEndsTheOutput) {
  // The last argument lets two calls through before the failures begin, so the third write is the
  // first one refused.
  PlatFailCall("WritePrinter", ERROR_DISK_FULL, -1, 2);
  JobOptions blank;
  blank.blank = true;
  Print(blank, kExitPrintFailed);
  // Two chunks went out, the third was refused and nothing more was offered;
  // the job stops at the end of the page with the call and the page named.
  EXPECT_EQ(PlatCallCount("WritePrinter"), 3);
  // The call count includes the refused write, this list only the accepted ones: 3 calls against 2
  // sizes.
  EXPECT_EQ(PlatSpoolerWriteSizes(nullptr, 0), 2u);
  EXPECT_NE(error_.find("DrvSendPage failed on page 1"), std::string::npos) << error_;
}

TEST_F(HostTest, ShortWriteIsWrittenAgain) {
  const std::vector<uint8_t> whole = Print({});
  PlatResetState();
  // Set after the first job, so only the second meets the limit. When the spooler takes 1000 bytes
  // of a 2048-byte chunk, the other 1048 have to be offered again; restarting the chunk or
  // skipping the rest would make the two files differ.
  PlatSpoolerLimitWrite(1000, 1, 1);
  const std::vector<uint8_t> again = Print({});
  EXPECT_EQ(again, whole);
}

TEST_F(HostTest, WriteOfNothingEndsTheOutput) {
  // A write that succeeds but takes 0 bytes makes no progress. Offering the rest again, as after a
  // short write, could go on for ever, so the job has to fail instead.
  PlatSpoolerLimitWrite(0, 1, 3);
  JobOptions blank;
  blank.blank = true;
  Print(blank, kExitPrintFailed);
  EXPECT_EQ(PlatSpoolerWriteSizes(nullptr, 0), 4u);
  EXPECT_NE(error_.find("on page 1"), std::string::npos) << error_;
}

TEST_F(HostTest, BadValuesGiveClearErrors) {
  struct Row {
    const char* name;
    JobOptions options;
    int rc;
    // A part of the message, enough to show that it names the bad value or the choices on offer.
    const char* says;
  };
  auto with = [](auto edit) {
    JobOptions o;
    edit(o);
    return o;
  };
  // An unknown model is answered with the known ones and a missing paper with those offered, hence
  // names the row didn't ask for. Control bytes must come back as visible text such as \x1b, so
  // that a message can't steer the terminal. The page file rows fail although Print asks for blank
  // pages: the file is checked all the same.
  const Row rows[] = {
      {"unknown model", with([](JobOptions& o) { o.model = "Torvane X"; }), kExitUsage, "Torvane TC 3500"},
      {"paper not offered", with([](JobOptions& o) { o.paper = "Tabloid"; }), kExitUsage, "Letter"},
      {"resolution not offered", with([](JobOptions& o) { o.resolution = 333; }), kExitUsage, "333 dpi"},
      {"colour on a mono model", with([](JobOptions& o) { o.colour = true; }), kExitUsage, "not a colour model"},
      {"missing page file", with([](JobOptions& o) { o.pageFile = "/nonexistent/pages.txt"; }), kExitFile,
       "/nonexistent/pages.txt"},
      {"page file is a folder", with([this](JobOptions& o) { o.pageFile = out_; }), kExitFile,
       ": not a regular file"},
      {"page file is a device", with([](JobOptions& o) { o.pageFile = "/dev/null"; }), kExitFile,
       "/dev/null: not a regular file"},
      {"unknown model with escapes", with([](JobOptions& o) { o.model = "\x1b[2J"; }), kExitUsage,
       "unknown model '\\x1b[2J'"},
      {"paper with escapes", with([](JobOptions& o) { o.paper = "A4\x1b[2J"; }), kExitUsage, "paper 'A4\\x1b[2J'"},
      {"too many pages", with([](JobOptions& o) { o.pages = 10000; }), kExitUsage, "more than 9999 pages"},
  };
  for (const Row& row : rows) {
    Print(row.options, row.rc);
    EXPECT_NE(error_.find(row.says), std::string::npos) << row.name << ": " << error_;
  }
}

TEST_F(HostTest, BadOutputFileIsAFileError) {
  JobOptions o;
  JobResult result;
  std::string error;
  o.output = "/nonexistent/dir/job.prn";
  // Calls PrintJob directly, since Print would replace the output path.
  EXPECT_EQ(PrintJob(o, result, error), kExitFile);
  EXPECT_NE(error.find("/nonexistent/dir/job.prn"), std::string::npos);
}

// Files left in the spooler's folders of the state folder.
size_t SpooledFiles() {
  size_t n = 0;
  std::error_code ec;
  const std::filesystem::path spool = std::filesystem::path(PlatStateDir()) / "spool";
  // No spool folder means that nothing was spooled, which counts as 0 rather than as an error.
  if (!std::filesystem::exists(spool)) return 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(spool, ec))
    if (e.is_regular_file()) ++n;
  return n;
}

// A print file that cannot be written is found out before the job starts:
// no job is spooled, nothing is created, an existing file is left alone.
TEST_F(HostTest, UnwritableOutputIsRefusedBeforeTheJob) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // first job. The file serves twice: as a parent that is no folder, and as the existing file that
  // must survive.
  std::ofstream(out_ + "/plain") << "keep";
  struct Row {
    const char* name;
    std::string output;
    const char* says;
  };
  const Row rows[] = {
      {"missing folder", "/nonexistent/dir/job.prn", "/nonexistent/dir/job.prn: cannot write the print file"},
      {"a folder", out_, ": not a regular file"},
      {"below a file", out_ + "/plain/job.prn", "/plain/job.prn: cannot write the print file"},
      {"a device that is no file", "/dev/null", "/dev/null: not a regular file"},
  };
  for (const Row& row : rows) {
    PlatResetState();
    JobOptions o;
    o.output = row.output;
    JobResult result;
    std::string error;
    EXPECT_EQ(PrintJob(o, result, error), kExitFile) << row.name;
    EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
    // StartDocPrinterW is the call that opens a spooler job. No call and a job id of 0 together
    // show that the refusal came before it.
    EXPECT_EQ(PlatCallCount("StartDocPrinterW"), 0) << row.name;
    EXPECT_EQ(result.jobId, 0u) << row.name;
    EXPECT_EQ(SpooledFiles(), 0u) << row.name;
  }
  // Opening the file for writing with truncation would have emptied it, even if the job was then
  // refused.
  EXPECT_EQ(ReadFile(out_ + "/plain"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// Whichever way a job fails, the spooled file of the job is gone.
TEST_F(HostTest, FailedJobsLeaveNoSpooledFile) {
  struct Row {
    const char* name;
    const char* failCall;  // service told to fail, or nullptr
    int skip;
    std::string preview;
    int rc;
  };
  // The failures come at different stages: a preview that can't be written, the third write, and
  // the end of the document. The last row is the control, as a job that succeeds must clear up as
  // well.
  const Row rows[] = {
      {"preview not writable", nullptr, 0, "/nonexistent/dir/p", kExitFile},
      {"write refused", "WritePrinter", 2, "", kExitPrintFailed},
      {"end of the document refused", "EndDocPrinter", 0, "", kExitPrintFailed},
      {"done", nullptr, 0, "", kExitOk},
  };
  for (const Row& row : rows) {
    // The reset has to come before the failure is set. It also clears the one set for the previous
    // row; without it the "done" row would still have its EndDocPrinter refused.
    PlatResetState();
    if (row.failCall != nullptr) PlatFailCall(row.failCall, ERROR_DISK_FULL, -1, row.skip);
    JobOptions o;
    o.previewPrefix = row.preview;
    Print(o, row.rc);
    // Unlike a bad output path, these failures come after the job was opened, so there was a
    // spooled file to remove.
    EXPECT_NE(result_.jobId, 0u) << row.name;
    EXPECT_EQ(SpooledFiles(), 0u) << row.name;
  }
}

TEST_F(HostTest, CommandLine) {
  struct Row {
    std::vector<const char*> args;
    // -1 means that the arguments are good and a job should be printed; other values are the exit
    // code to end with at once.
    int rc;
    const char* says;
  };
  const Row rows[] = {
      {{"tvrprint", "--help"}, kExitOk, "usage"},
      {{"tvrprint", "--list-models"}, kExitOk, "Torvane TL 1600 CS"},
      {{"tvrprint", "--bogus"}, kExitUsage, "unknown option '--bogus'"},
      {{"tvrprint", "--copies", "0"}, kExitUsage, "--copies"},
      {{"tvrprint", "--copies", "x2"}, kExitUsage, "--copies"},
      {{"tvrprint", "--duplex", "both"}, kExitUsage, "--duplex"},
      {{"tvrprint", "--orientation", "up"}, kExitUsage, "--orientation"},
      {{"tvrprint", "--language", "ps"}, kExitUsage, "--language"},
      {{"tvrprint", "--model"}, kExitUsage, "needs a value"},
      {{"tvrprint", "--pages", "2", "--page-file", "x"}, kExitUsage, "together"},
      {{"tvrprint", "--paper=A4", "--copies", "2", "-o", "x.prn"}, -1, ""},
      {{"tvrprint", "--\x1b[31mred\x1b[0m"}, kExitUsage, "unknown option '--\\x1b[31mred\\x1b[0m'"},
      {{"tvrprint", "--duplex", "\x1b]2;x\x07"}, kExitUsage, "not '\\x1b]2;x\\x07'"},
      {{"tvrprint", "--color=no"}, kExitUsage, "--color takes no value, not 'no'"},
      {{"tvrprint", "--colour=yes"}, kExitUsage, "--colour takes no value, not 'yes'"},
      {{"tvrprint", "--list-models=all"}, kExitUsage, "--list-models takes no value"},
      {{"tvrprint", "--help=me"}, kExitUsage, "--help takes no value"},
      {{"tvrprint", "--paper="}, kExitUsage, "--paper needs a value, not an empty one"},
      {{"tvrprint", "-o", ""}, kExitUsage, "-o needs a value, not an empty one"},
      {{"tvrprint", "--pages", "10000"}, kExitUsage, "--pages takes a whole number from 1 to 9999, not '10000'"},
      {{"tvrprint", "--pages=999999"}, kExitUsage, "from 1 to 9999"},
      {{"tvrprint", "--pages", "9999"}, -1, ""},
      {{"tvrprint", "--help"}, kExitOk, "1 to 9999"},
  };
  for (const Row& row : rows) {
    // Fresh options for each row, so that a value set by one can't hide a fault in the next.
    JobOptions o;
    std::string text, error;
    EXPECT_EQ(ParseArguments(static_cast<int>(row.args.size()), row.args.data(), o, text, error), row.rc) << row.args[1];
    if (row.rc != -1) {
      // Help and model lists come back in `text` and complaints in `error`; joining them lets one
      // column serve both.
      EXPECT_NE((text + error).find(row.says), std::string::npos) << row.args[1] << ": " << text << error;
    }
  }
  // A 16 MB word comes back cut short.
  const std::string huge(16 << 20, '\x1b');
  const char* long_args[] = {"tvrprint", huge.c_str()};
  JobOptions lo;
  std::string ltext, lerror;
  EXPECT_EQ(ParseArguments(2, long_args, lo, ltext, lerror), kExitUsage);
  // Two escaped bytes right after the opening quote show that the word is escaped from its start.
  // The failure message is cut to 200 characters so that it can't flood the log if the shortening
  // breaks.
  EXPECT_NE(lerror.find("'" + std::string("\\x1b") + "\\x1b"), std::string::npos) << lerror.substr(0, 200);
  EXPECT_NE(lerror.find("...'"), std::string::npos);
  EXPECT_LT(lerror.size(), 300u);
  JobOptions o;
  std::string text, error;
  const char* args[] = {"tvrprint", "--paper=A4", "--copies", "2", "-o", "x.prn", "--color"};
  // The count includes the program's name. ASSERT, because the fields below mean nothing if the
  // parse failed.
  ASSERT_EQ(ParseArguments(7, args, o, text, error), -1);
  EXPECT_EQ(o.paper, "A4");
  EXPECT_EQ(o.copies, 2);
  EXPECT_EQ(o.output, "x.prn");
  EXPECT_TRUE(o.colour);
}

// ---- recorded mode: the job's spool choice asks the driver to record it, and
// the print file is the stream a print processor reads, walked end to end by
// the test tree's own reader ----

TEST_F(HostTest, SpoolChoiceRecordsTheJob) {
  struct Case {
    const char* name;
    const char* spool;
    const char* language;
    bool recorded;
  };
  const Case cases[] = {{"recorded PCL XL", "recorded", "pclxl", true},
                        {"automatic PCL 5 raster is recorded", "auto", "pcl5", true},
                        {"direct", "direct", "pclxl", false}};
  for (const Case& c : cases) {
    JobOptions o;
    o.model = "Torvane TL 2400 XL";
    o.language = c.language;
    o.spool = c.spool;
    o.pages = 3;
    const std::vector<uint8_t> bytes = Print(o);
    // Guards the comparison of the first four bytes below.
    ASSERT_GE(bytes.size(), 4u) << c.name;
    // A recorded file starts with this mark at byte 0, with no PJL header ahead of it.
    const bool temf = std::equal(bytes.begin(), bytes.begin() + 4, "TEMF");
    EXPECT_EQ(temf, c.recorded) << c.name;
    EXPECT_EQ(result_.language.find("recorded") != std::string::npos, c.recorded) << c.name;
    // A direct job is no record stream, so there is nothing for the walker to read.
    if (!c.recorded) continue;
    const temfwalk::Walk walk = temfwalk::WalkStream(bytes);
    EXPECT_TRUE(walk.Ok()) << c.name << ": " << walk.error;
    EXPECT_EQ(walk.pages.size(), 3u) << c.name;
    // One record of type 115 for each of the three pages.
    EXPECT_EQ(walk.OfType(115).size(), 3u) << c.name;
  }
}

// The sample pages recorded end to end: every record walks, every page is
// found, and every bitmap and pattern expands to its rows.
TEST_F(HostTest, SamplePagesRecordedEndToEnd) {
  struct Case {
    const char* name;
    const char* model;
    const char* language;
    bool colour;
  };
  const Case cases[] = {{"PCL XL", "Torvane TL 2400 XL", "pclxl", false},
                        {"PCL 5 raster", "Torvane TL 1200", "pcl5", false},
                        {"colour", "Torvane TC 3500", "pcl5", true}};
  for (const Case& c : cases) {
    JobOptions o;
    o.model = c.model;
    o.language = c.language;
    o.colour = c.colour;
    o.spool = "recorded";
    o.pages = 4;
    // Drawn pages, as blank ones would leave no bitmaps to expand and nothing to count.
    const std::vector<uint8_t> bytes = Print(o, kExitOk, true);
    const temfwalk::Walk walk = temfwalk::WalkStream(bytes);
    ASSERT_TRUE(walk.Ok()) << c.name << ": " << walk.error;
    EXPECT_EQ(walk.pages.size(), 4u) << c.name;
    size_t drawn = 0;
    for (const temfwalk::Record& r : walk.records) {
      const uint32_t n = r.Number();
      // Types 76, 81 and 94 are read as bitmaps in each case, type 95 only when its word at 16 is
      // not zero.
      if (n == 76 || n == 81 || n == 94 || (n == 95 && r.Word(16) != 0)) {
        const temfwalk::Bitmap bitmap = temfwalk::ReadBitmap(r);
        EXPECT_TRUE(bitmap.error.empty()) << c.name << ": record " << n << " at " << r.offset << ": " << bitmap.error;
      }
      // The types named here, and those from 18 to 25, don't count as drawing; any other does. A
      // stream made up of these alone would leave `drawn` at 0 and fail the check after the loop.
      if (n != 106 && n != 115 && n != 14 && n != 112 && n != 116 && n != 117 && (n < 18 || n > 25) && n != 58 &&
          n != 75) {
        ++drawn;
      }
    }
    EXPECT_GT(drawn, 0u) << c.name << ": the sample pages draw";
  }
}

// A plain TEST: parsing arguments needs neither the fixture's folder nor a job.
TEST(HostOptions, SpoolTakesThreeChoices) {
  const char* argv[] = {"tvrprint", "--spool", "later"};
  JobOptions o;
  std::string text, error;
  EXPECT_EQ(ParseArguments(3, argv, o, text, error), kExitUsage);
  EXPECT_NE(error.find("--spool takes direct, recorded or auto"), std::string::npos) << error;
  const char* good[] = {"tvrprint", "--spool=recorded"};
  // The same options are used after the failed parse, which must not keep a good choice from being
  // taken.
  EXPECT_EQ(ParseArguments(2, good, o, text, error), -1) << error;
  EXPECT_EQ(o.spool, "recorded");
}

}  // namespace
