// The print host's recorded mode: the job's spool choice asks the driver to
// record it, and the print file is the stream a print processor reads, walked
// end to end by the test tree's own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temfwalk.h"
#include "tools/tvrprint/host.h"
#include "tvrtest.h"

namespace {

// Prints jobs through the host into a folder of the test's own and checks the bytes that come out.
// Print runs one job, leaves its details in result_ and returns the print file, which the tests
// pass to temfwalk to count pages and inspect records. The last test needs no printing and checks
// only how the spool option is parsed.
class RecordedHostTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // The folder sits beside the state folder, not inside it, so TearDown has to remove it
    // separately.
    out_ = std::string(PlatStateDir()) + "-out";
    std::filesystem::create_directories(out_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(out_, ec);
    PlatTest::TearDown();
  }
  std::vector<uint8_t> Print(JobOptions o) {
    o.output = out_ + "/job.prn";
    std::string error;
    const int rc = PrintJob(o, result_, error);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed job is reported
    // here and the callers still receive whatever bytes the file holds, possibly none.
    EXPECT_EQ(rc, kExitOk) << error;
    std::ifstream in(o.output, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string out_;
  JobResult result_;
};

TEST_F(RecordedHostTest, SpoolChoiceRecordsTheJob) {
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
    o.blank = true;
    const std::vector<uint8_t> bytes = Print(o);
    // The comparison below reads four bytes, so a shorter file has to stop the test first.
    ASSERT_GE(bytes.size(), 4u) << c.name;
    const bool temf = std::equal(bytes.begin(), bytes.begin() + 4, "TEMF");
    EXPECT_EQ(temf, c.recorded) << c.name;
    // The language text in the result has to agree with the file's signature, so a job cannot be
    // reported as recorded while its stream is direct, or the reverse.
    EXPECT_EQ(result_.language.find("recorded") != std::string::npos, c.recorded) << c.name;
    // A direct job has no TEMF stream to walk.
    if (!c.recorded) continue;
    const temfwalk::Walk walk = temfwalk::WalkStream(bytes);
    EXPECT_TRUE(walk.Ok()) << c.name << ": " << walk.error;
    EXPECT_EQ(walk.pages.size(), 3u) << c.name;
    EXPECT_EQ(walk.OfType(115).size(), 3u) << c.name;
  }
}

// The sample pages recorded end to end: every record walks, every page is
// found, and every bitmap and pattern expands to its rows.
TEST_F(RecordedHostTest, SamplePagesRecordedEndToEnd) {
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
    const std::vector<uint8_t> bytes = Print(o);
    const temfwalk::Walk walk = temfwalk::WalkStream(bytes);
    ASSERT_TRUE(walk.Ok()) << c.name << ": " << walk.error;
    EXPECT_EQ(walk.pages.size(), 4u) << c.name;
    size_t drawn = 0;
    for (const temfwalk::Record& r : walk.records) {
      const uint32_t n = r.Number();
      // Records 76, 81 and 94 are always read as bitmaps, but 95 only when its word at 16 is not
      // zero.
      if (n == 76 || n == 81 || n == 94 || (n == 95 && r.Word(16) != 0)) {
        const temfwalk::Bitmap bitmap = temfwalk::ReadBitmap(r);
        EXPECT_TRUE(bitmap.error.empty()) << c.name << ": record " << n << " at " << r.offset << ": " << bitmap.error;
      }
      // Counts the records outside a fixed list of numbers and the range 18 to 25. Number 20 is
      // skipped, for example, while 76 is counted, as is a 95 whose bitmap was not read.
      if (n != 106 && n != 115 && n != 14 && n != 112 && n != 116 && n != 117 && (n < 18 || n > 25) && n != 58 &&
          n != 75) {
        ++drawn;
      }
    }
    // Without this check, a stream that walks well and has four pages but nothing drawn on them
    // would pass.
    EXPECT_GT(drawn, 0u) << c.name << ": the sample pages draw";
  }
}

TEST(RecordedHostOptions, SpoolTakesThreeChoices) {
  // The bad value is given as a separate argument and the good one after an equals sign, so both
  // spellings are covered.
  const char* argv[] = {"tvrprint", "--spool", "later"};
  JobOptions o;
  std::string text, error;
  EXPECT_EQ(ParseArguments(3, argv, o, text, error), kExitUsage);
  EXPECT_NE(error.find("--spool takes direct, recorded or auto"), std::string::npos) << error;
  const char* good[] = {"tvrprint", "--spool=recorded"};
  // A result of -1 means the arguments were accepted and there is no exit code to return.
  EXPECT_EQ(ParseArguments(2, good, o, text, error), -1) << error;
  EXPECT_EQ(o.spool, "recorded");
}

}  // namespace
