// Text of a page description through the whole host over the built DLLs:
// the host asks the driver's DrvQueryFont for the faces, finds a page's
// device face by the name the driver gives it and hands the text to the
// driver, which prints it in the device font; other faces are TrueType
// fonts, printed in a device font that stands in for them or as graphics.
// The sample job's text page goes through each language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "printed.h"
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

bool Holds(const std::vector<char>& bytes, const std::string& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST_F(HostText, DeviceFacesAreFoundThroughTheDriver) {
  struct Row {
    const char* name;
    const char* face;
    const char* printed;  // what the job holds: the font's selection
  } rows[] = {
      // The TL 1200's faces with Latin 1 enabled carry the tag of their
      // symbol set; the host finds them and hands the text to DrvTextOut.
      {"tagged resident face", "\"Arden Sans (W1)\"", "\x1B(s1p0s0b24580T"},
      {"any case", "\"arden serif (w1)\"", "\x1B(s1p0s0b24581T"},
      {"a face in its own encoding", "Symbol", "\x1B(19M\x1B(s1p0s0b16686T"},
      // Names the driver does not offer are TrueType faces; Times New Roman
      // is Liberation Serif, printed in Arden Serif, whose PANOSE it shares.
      {"untagged name", "\"Arden Sans\"", ""},
      {"TrueType face", "\"Times New Roman\"", "\x1B(s1p0s0b24581T"},
  };
  for (const Row& row : rows) {
    std::string error;
    const int rc = Print(std::string("font ") + row.face + " 12\ntext 100 200 \"Torvane\"\n", error);
    EXPECT_EQ(rc, kExitOk) << row.name << ": " << error;
    std::ifstream in(out_ + "/job.prn", std::ios::binary);
    const std::vector<char> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Holds(job, row.printed)) << row.name;
  }
}

// The sample job's text page (its fifth page, the sixth with colour) in each
// language: device fonts and substitutes as text, the rest as graphics.
TEST_F(HostText, SampleTextPageInEachLanguage) {
  struct Row {
    const char* name;
    const char* model;
    const char* language;
    bool colour;
    int pages;
    std::vector<std::string> holds;
  } rows[] = {
      {"PCL 5", "", "", false, 5,
       {"\x1B(s1p0s0b24580T\x1B(s8.00V", "\x1B(s24.00V", "\x1B&a90P", "\x1B(19M\x1B(s1p0s0b16686T"}},
      {"HP-GL/2", "", "hpgl2", false, 5, {"\x1B(s1p0s0b24580T", "\x1B&a90P", "PE"}},
      {"PCL XL", "Torvane TL 2400 XL", "pclxl", false, 5, {"Arden Sans      ", "Arden Mono      "}},
      // Kept band text goes out as bitmap soft fonts: their 68-byte descriptors.
      {"colour host raster", "Torvane TC 3500", "", true, 6, {"\x1B)s68W"}},
      {"double-byte model", "Torvane TL 1800 J", "", false, 5, {"\x1B&t38P\x93\xfa", "\x1B&t0P "}},
  };
  for (const Row& row : rows) {
    JobOptions o;
    o.model = row.model;
    o.language = row.language;
    o.colour = row.colour;
    o.pages = row.pages;
    o.output = out_ + "/sample.prn";
    JobResult result;
    std::string error;
    ASSERT_EQ(PrintJob(o, result, error), kExitOk) << row.name << ": " << error;
    EXPECT_EQ(result.pages, row.pages) << row.name;
    std::ifstream in(o.output, std::ios::binary);
    const std::vector<char> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& part : row.holds) EXPECT_TRUE(Holds(job, part)) << row.name << ": " << part;
    std::filesystem::remove(o.output);
  }
}

// The preview is drawn by the engine without the driver: a device face on
// the text page is drawn in the TrueType face standing in for its name, so
// the job with its previews prints and the text page's preview has the text.
TEST_F(HostText, PreviewOfTheTextPageShowsItsDeviceFaces) {
  std::string error;
  ASSERT_EQ(Print("font \"Arden Sans (W1)\" 24\ntext 100 200 \"HHHH\"\n", error), kExitOk) << error;
  JobOptions o;
  o.pageFile = out_ + "/page.txt";
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  JobResult result;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  PclPageImage sheet;
  ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-1.png", 1, sheet, error)) << error;
  // Every inked pixel lies outside an empty rectangle.
  EXPECT_GT(InkOutside(sheet, 0, 0, 0, 0), 200) << "the string's glyphs";
  // The sample job's text page too, on the model with double-byte faces.
  o.pageFile.clear();
  o.pages = 5;
  o.model = "Torvane TL 1800 J";
  EXPECT_EQ(PrintJob(o, result, error), kExitOk) << error;
}

// With TrueType downloaded as outlines the text page's face that no device
// font stands for goes as PCL 5 soft font 16385 (in PCL 5 and HP-GL/2 jobs).
TEST_F(HostText, SampleTextPageDownloadsTrueTypeOutlines) {
  struct Row {
    const char* name;
    const char* model;
    const char* language;
    const char* trueType;
    int rc;
    std::vector<std::string> holds;
  } rows[] = {
      {"PCL 5", "", "", "outline", kExitOk, {"\x1B*c16385D\x1B)s", "\x1B(s14.00V\x1B*c16385D\x1B(016385X", "\x1B(64A"}},
      {"HP-GL/2", "", "hpgl2", "outline", kExitOk, {"\x1B*c16385D\x1B)s", "\x1B(016385X"}},
      {"graphics", "", "", "graphics", kExitOk, {}},
      {"a model without bitmap downloads", "Torvane TL 1600 CS", "", "bitmap", kExitUsage, {}},
  };
  for (const Row& row : rows) {
    JobOptions o;
    o.model = row.model;
    o.language = row.language;
    o.trueType = row.trueType;
    o.pages = 5;
    o.output = out_ + "/sample.prn";
    JobResult result;
    std::string error;
    ASSERT_EQ(PrintJob(o, result, error), row.rc) << row.name << ": " << error;
    if (row.rc != kExitOk) continue;
    std::ifstream in(o.output, std::ios::binary);
    const std::vector<char> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& part : row.holds) EXPECT_TRUE(Holds(job, part)) << row.name << ": " << part;
    if (row.holds.empty()) {
      EXPECT_FALSE(Holds(job, "\x1B)s")) << row.name;
    }
    std::filesystem::remove(o.output);
  }
}

}  // namespace
