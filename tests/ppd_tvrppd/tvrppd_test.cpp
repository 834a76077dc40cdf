// tvrppd over bad input: each case gives its own message (or works), the
// output of the good files around it is kept, and the exit code says whether
// any file failed. The tool runs as a process in a temporary folder that
// holds the PPDs the cases name; large PPDs are generated there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kGoodPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*NickName: \"Good Printer\"\n"
    "*OpenUI *Duplex/Duplex: PickOne\n"
    "*DefaultDuplex: None\n"
    "*Duplex None/Off: \"\"\n"
    "*Duplex DuplexNoTumble/Long Edge: \"\"\n"
    "*CloseUI: *Duplex\n";

struct RUN {
  int status;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

// One folder per test, with its own state folder; removed afterwards.
class TvrppdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / ("tvrppd_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "state");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / fs::u8path(name), std::ios::binary) << bytes;
  }

  // Runs the tool in the folder with the arguments as they stand (each one
  // quoted for the shell). The time-out only ends a run that hangs.
  RUN Run(const std::vector<std::string>& args) {
    std::string command = "cd '" + dir_.string() + "' && TVR_STATE='" + (dir_ / "state").string() +
                          "' timeout 120 '" TVR_TVRPPD "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >out.txt 2>err.txt </dev/null";
    int raw = system(command.c_str());
    RUN run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir_ / "out.txt"), ReadAll(dir_ / "err.txt")};
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "err.txt");
    return run;
  }

  fs::path dir_;
};

TEST_F(TvrppdTest, EmptyNameIsReportedAndTheGoodFilesAroundItArePrinted) {
  Write("good.ppd", kGoodPpd);
  RUN run = Run({"good.ppd", "", "good.ppd"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(CountOf(run.out, "nickname: Good Printer"), 2u) << run.out;
  EXPECT_NE(run.err.find("\"\": the file name is empty"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
}

TEST_F(TvrppdTest, Utf8NamesOpenTheirFiles) {
  struct ROW {
    const char* name;
    const char* file;
  };
  const ROW rows[] = {
      {"accented", "caf\xC3\xA9.ppd"},
      {"non-Latin", "\xE6\x89\x93\xE5\x8D\xB0.ppd"},
      {"outside the BMP", "\xF0\x9F\x96\xA8.ppd"},
  };
  for (const ROW& row : rows) {
    Write(row.file, kGoodPpd);
    for (const char* pass : {"parsed", "from the cache file"}) {
      RUN run = Run({row.file});
      EXPECT_EQ(run.status, 0) << row.name << ", " << pass << ": " << run.err;
      EXPECT_NE(run.out.find("nickname: Good Printer"), std::string::npos) << row.name << ", " << pass;
    }
  }
  // A name that is not UTF-8 cannot be named to the driver: said so.
  Write("bad\xE9.ppd", kGoodPpd);
  RUN run = Run({"bad\xE9.ppd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the file name is not valid UTF-8"), std::string::npos) << run.err;
}

TEST_F(TvrppdTest, NonRegularFilesAreRefusedWithoutBeingRead) {
  ASSERT_EQ(mkfifo((dir_ / "fifo.ppd").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.ppd");
  bool device = mknod((dir_ / "device.ppd").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
  Write("good.ppd", kGoodPpd);
  struct ROW {
    const char* name;
    const char* file;
    const char* message;
  };
  const ROW rows[] = {
      {"FIFO", "fifo.ppd", "fifo.ppd: not a regular file (a FIFO)"},
      {"directory", "folder.ppd", "folder.ppd: not a regular file (a directory)"},
      {"device", "device.ppd", "device.ppd: not a regular file (a device)"},
      {"missing", "missing.ppd", "missing.ppd: no such file"},
  };
  for (const ROW& row : rows) {
    if (!device && std::string(row.name) == "device") continue;  // no right to make device nodes here
    RUN run = Run({row.file, "good.ppd"});
    EXPECT_EQ(run.status, 1) << row.name << ": " << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << row.name << ": " << run.err;
    EXPECT_NE(run.out.find("nickname: Good Printer"), std::string::npos) << row.name;
    EXPECT_FALSE(fs::exists(dir_ / (fs::path(row.file).stem().string() + ".BPD"))) << row.name;
  }
}

TEST_F(TvrppdTest, FileOverTheReadersLimitIsReportedAsTooLarge) {
  Write("big.ppd", kGoodPpd);
  fs::resize_file(dir_ / "big.ppd", 64u * 1024 * 1024 + 1);  // sparse: costs no disk
  RUN run = Run({"big.ppd"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("big.ppd: the file is too large: a PPD may have at most 64 MB"), std::string::npos) << run.err;
}

std::string PpdWithGroups(int n) {
  std::string text = "*PPD-Adobe: \"4.3\"\n";
  for (int i = 0; i < n; i++) {
    std::string g = "G" + std::to_string(i);
    text += "*OpenUI *" + g + ": PickOne\n*Default" + g + ": A\n*" + g + " A: \"\"\n*CloseUI: *" + g + "\n";
  }
  return text;
}

std::string PpdWithOptions(int n) {
  std::string text = "*PPD-Adobe: \"4.3\"\n*OpenUI *Big: PickOne\n*DefaultBig: O1\n";
  for (int i = 0; i < n; i++) text += "*Big O" + std::to_string(i) + ": \"\"\n";
  return text + "*CloseUI: *Big\n";
}

std::string PpdWithConstraints(int n) {
  std::string text = std::string(kGoodPpd) + "*OrderDependency: 10 AnySetup *Duplex\n";
  for (int i = 0; i < n; i++) text += "*UIConstraints: *Duplex None *Duplex DuplexNoTumble\n";
  return text;
}

// More items than the cache file's 16-bit counts hold: the first 65535 are
// kept, the tool says so with the count kept, and the rest of the PPD is
// printed (never "cannot read the file"). Every run parses again, so the
// warning is never lost to a cache file.
TEST_F(TvrppdTest, CountsBeyondTheCacheFormatAreCutWithAWarning) {
  struct ROW {
    const char* name;
    std::string text;
    const char* warning;
    const char* printed;
  };
  const ROW rows[] = {
      {"UI groups", PpdWithGroups(70000),
       "warning: 70000 UI groups, the cache file holds at most 65535: kept the first 65535",
       "groups: 65535 document, 0 installable"},
      {"options", PpdWithOptions(70000),
       "warning: UI group Big has 70000 options, the cache file holds at most 65535: kept the first 65535",
       "        O65534\n  papers:"},
      {"constraints", PpdWithConstraints(70004),
       "warning: 70004 constraints, the cache file holds at most 65535: kept the first 65535", "  order dependencies:"},
  };
  for (const ROW& row : rows) {
    Write("many.ppd", row.text);
    for (const char* pass : {"first run", "second run"}) {
      RUN run = Run({"many.ppd"});
      EXPECT_EQ(run.status, 0) << row.name << ", " << pass << ": " << run.err;
      EXPECT_NE(run.err.find(std::string("many.ppd: ") + row.warning), std::string::npos)
          << row.name << ", " << pass << ": " << run.err;
      EXPECT_NE(run.out.find(row.printed), std::string::npos) << row.name << ", " << pass;
      EXPECT_NE(run.out.find("cache file: not written (items cut)"), std::string::npos) << row.name << ", " << pass;
    }
    EXPECT_FALSE(fs::exists(dir_ / "many.BPD")) << row.name;
  }
  // The constraints kept are all printed.
  Write("many.ppd", PpdWithConstraints(70004));
  RUN run = Run({"many.ppd"});
  EXPECT_EQ(CountOf(run.out, "Duplex=None excludes Duplex=DuplexNoTumble"), 65535u);
}

}  // namespace
