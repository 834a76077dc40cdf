// Tests of the print host's PostScript job (--ppd): the whole job from
// CreateDC to DeleteDC through VJKEW1DA's document events and the graphics
// DLL stand-in, its print file holding the stamp forms, the pages and the
// fax cover page, and Ghostscript running the whole file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gsparse.h"
#include "tools/tvrprint/host.h"
#include "tvrtest.h"

namespace {

namespace fs = std::filesystem;

class PsJobTest : public PlatTest {};

TEST_F(PsJobTest, TheSampleJobCarriesItsStampsAndCoverPage) {
  const fs::path out = fs::temp_directory_path() / ("tvr-psjob-" + std::to_string(::getpid()) + ".ps");
  JobOptions options;
  options.ppd = TestSourceDir() + "/tests/data/ppd/VJKEW1P3.PPD";
  options.output = out.string();
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(options, result, error), kExitOk) << error;
  EXPECT_EQ(result.pages, 2);
  EXPECT_EQ(result.language, "PostScript");
  // The job's monitors were started on this computer, which printed it.
  const std::vector<std::string> started = PlatStartedProcesses();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_NE(started[0].find("VJrustat.exe\" \"Tvr PS Job\";LPT1:;PP;"), std::string::npos) << started[0];
  EXPECT_NE(started[1].find("VJKEW0AA.EXE\" \"Tvr PS Job\";\"sample-job\";Torvane PS Job;LPT1:;PP;"),
            std::string::npos)
      << started[1];
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string job = text.str();
  fs::remove(out);
  EXPECT_EQ(job.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  for (const char* part :
       {"\nNTPSOct95 begin\n\n%QKBeginSimpleTextSetup\n", "\nuserdict /TvrSimpleText1 7 dict dup begin put \n",
        "(TORVANE SAMPLE) show\n", "pop } def end \n", "%QKEndSimpleTextSetup\nend\n\n", "%%Page: 1 1\n",
        "TvrSimpleText1 execform", "(Sample page 1) show\n", "%%Page: 2 2\n", "(Sample page 2) show\n",
        "%%Make this page the Fax Cover page: \n", "{3 strPP cvs show} ifelse", "(Sample recipient) show\n",
        "%%Page: 3 3\n", "%%EOF\n"}) {
    EXPECT_NE(job.find(part), std::string::npos) << part;
  }
  std::string log;
  EXPECT_TRUE(GsRuns(job, &log)) << log;
}

TEST_F(PsJobTest, AMissingPpdIsAFileError) {
  JobOptions options;
  options.ppd = "/nonexistent/VJKEW1P3.PPD";
  JobResult result;
  std::string error;
  EXPECT_EQ(PrintJob(options, result, error), kExitFile);
  EXPECT_NE(error.find("the PPD cannot be read"), std::string::npos) << error;
}

}  // namespace
