// Text of a page description through the whole host over the built DLLs:
// the host asks the driver's DrvQueryFont for the faces, finds a page's
// device face by the name the driver gives it, and a device face whose text
// the driver does not print fails the job with a message that names the
// line and the face; other faces are drawn from TrueType fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/tvrprint/host.h"
#include "tvrtest.h"

namespace {

class HostText : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    out_ = std::string(PlatStateDir()) + "-text";
    std::filesystem::create_directories(out_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(out_, ec);
    PlatTest::TearDown();
  }
  int Print(const std::string& page, std::string& error) {
    std::ofstream(out_ + "/page.txt") << page;
    JobOptions o;
    o.pageFile = out_ + "/page.txt";
    o.output = out_ + "/job.prn";
    JobResult result;
    return PrintJob(o, result, error);
  }
  std::string out_;
};

TEST_F(HostText, DeviceFacesAreFoundThroughTheDriver) {
  struct Row {
    const char* name;
    const char* face;
    int rc;
    const char* says;
  } rows[] = {
      // The TL 1200's faces with Latin 1 enabled carry the tag of their
      // symbol set; the host finds them and hands the text to DrvTextOut.
      {"tagged resident face", "\"Arden Sans (W1)\"", kExitPrintFailed,
       "line 2: DrvTextOut in the device font 'Arden Sans (W1)' failed"},
      {"any case", "\"arden serif (w1)\"", kExitPrintFailed,
       "line 2: DrvTextOut in the device font 'arden serif (w1)' failed"},
      {"a face in its own encoding", "Symbol", kExitPrintFailed,
       "line 2: DrvTextOut in the device font 'Symbol' failed"},
      // Names the driver does not offer are TrueType faces.
      {"untagged name", "\"Arden Sans\"", kExitOk, ""},
      {"TrueType face", "\"Times New Roman\"", kExitOk, ""},
  };
  for (const Row& row : rows) {
    std::string error;
    const int rc = Print(std::string("font ") + row.face + " 12\ntext 100 200 \"Torvane\"\n", error);
    EXPECT_EQ(rc, row.rc) << row.name << ": " << error;
    EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
  }
}

}  // namespace
