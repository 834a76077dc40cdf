// The test-tree decoders on print streams that outside programs wrote:
// ghostscript's PCL 5 and PCL XL devices and netpbm's PCL writers. Each
// stream must read through to its end with no fault, no unknown command and
// no stray byte, so the decoders can be trusted on the product's streams.
#include <gtest/gtest.h>

#include "outside_tools.h"

namespace {

// Each case runs one outside program on a generated page, captures the stream it writes and walks
// it with DecodeJob, checking structure only and not pixels. The fixture skips the case when the
// program is missing, and otherwise gives it a scratch folder of its own that holds the input, the
// stream and the error output. Produce turns a Producer row into a command line and hands back the
// bytes. The test body reports every problem of the walk, then uses the row's flags to choose
// between the PCL 5 expectations and the PCL XL ones.
enum class Input { PostScript, Pbm };

// The flags steer the test body: with `xl` false a PCL XL part is a failure, and with `raster`
// false the row count is not checked.
struct Producer {
  const char* name;
  const char* tool;
  Input input;
  std::vector<std::string> options;  // between the program and its input
  bool xl;                           // PCL XL between PJL lines
  bool raster;                       // PCL 5 raster rows expected
};

// The output file is left out because the scratch folder is not known when the table is built;
// Produce adds it.
std::vector<std::string> Gs(const char* device, const char* resolution) {
  return {"-dNOPAUSE", "-dBATCH", "-dSAFER", "-q", std::string("-r") + resolution, std::string("-sDEVICE=") + device};
}

std::vector<std::string> Duplex(std::vector<std::string> options) {
  options.push_back("-dDuplex=true");
  return options;
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
const Producer kProducers[] = {
    {"gs_ljet4pjl_300", "gs", Input::PostScript, Gs("ljet4pjl", "300"), false, true},
    {"gs_ljet4pjl_600", "gs", Input::PostScript, Gs("ljet4pjl", "600"), false, true},
    {"gs_ljet4d_duplex_600", "gs", Input::PostScript, Duplex(Gs("ljet4d", "600")), false, true},
    {"gs_pxlmono_300", "gs", Input::PostScript, Gs("pxlmono", "300"), true, false},
    {"gs_pxlmono_duplex_300", "gs", Input::PostScript, Duplex(Gs("pxlmono", "300")), true, false},
    {"gs_pxlmono_600", "gs", Input::PostScript, Gs("pxlmono", "600"), true, false},
    {"gs_lj5mono_300", "gs", Input::PostScript, Gs("lj5mono", "300"), true, false},
    {"gs_lj5mono_600", "gs", Input::PostScript, Gs("lj5mono", "600"), true, false},
    {"pbmtolj_plain", "pbmtolj", Input::Pbm, {}, false, true},
    {"pbmtolj_packbits_delta", "pbmtolj", Input::Pbm, {"-packbits", "-delta"}, false, true},
    {"pbmtolj_300_compress_copies", "pbmtolj", Input::Pbm, {"-resolution", "300", "-compress", "-copies", "2"}, false,
     true},
    {"pbmtolj_float_noreset", "pbmtolj", Input::Pbm, {"-float", "-noreset", "-packbits"}, false, true},
    {"pnmtopclxl_300", "pnmtopclxl", Input::Pbm, {"-dpi", "300"}, true, false},
    {"pnmtopclxl_600_duplex_feeder", "pnmtopclxl", Input::Pbm,
     {"-dpi", "600", "-duplex", "vertical", "-copies", "2", "-feeder", "1", "-outtray", "1", "-format", "a4",
      "-center"},
     true, false},
};

class OutsideStream : public ::testing::TestWithParam<Producer> {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, with `scratch_`
    // empty; RemoveScratch ignores an empty name.
    if (!ToolFound(GetParam().tool)) {
      GTEST_SKIP() << MissingToolMessage(GetParam().tool);
    }
    scratch_ = MakeScratch();
    ASSERT_FALSE(scratch_.empty()) << "no scratch folder";
  }
  void TearDown() override { RemoveScratch(scratch_); }

  // Writes the input, runs the program and returns its stream.
  Bytes Produce(const Producer& p) {
    std::string in = scratch_ + (p.input == Input::PostScript ? "/page.ps" : "/page.pbm");
    std::string out = scratch_ + "/stream.prn";
    std::string err = scratch_ + "/errors.txt";
    std::string ps = TestPagesPostScript();
    Bytes input = p.input == Input::PostScript ? Bytes(ps.begin(), ps.end()) : WritePbm(TestBitmap());
    // ASSERT macros need a function returning void, so failures here are recorded and the run goes
    // on; the caller stops if the stream is empty.
    EXPECT_TRUE(WriteFileBytes(in, input));
    std::vector<std::string> argv{p.tool};
    argv.insert(argv.end(), p.options.begin(), p.options.end());
    bool gs = std::string(p.tool) == "gs";
    // ghostscript writes to the file named in its options and its standard output is dropped. The
    // netpbm programs write the stream to standard output, which RunTool sends to the same file.
    if (gs) argv.push_back("-sOutputFile=" + out);
    argv.push_back(in);
    int status = RunTool(argv, gs ? "" : out, err);
    EXPECT_EQ(status, 0) << p.tool << " failed:\n" << FileHead(err);
    return ReadFileBytes(out);
  }

  std::string scratch_;
};

// Counts the operators named `name` in every PCL XL part.
size_t CountOps(const JobDecoded& job, const char* name) {
  size_t n = 0;
  for (const XlDecoded& x : job.xl) {
    for (const XlOp& op : x.ops) n += XlOperatorName(op.op) == name ? 1 : 0;
  }
  return n;
}

// PJL lines are items of the PCL parts, also when they surround a PCL XL part, so only `job.pcl`
// is searched.
bool HasPjlLine(const JobDecoded& job, const std::string& words) {
  for (const PclDecoded& d : job.pcl) {
    for (const PclItem& item : d.items) {
      if (item.kind == PclKind::Pjl && item.text.find(words) != std::string::npos) return true;
    }
  }
  return false;
}

TEST_P(OutsideStream, DecodesToTheEndWithoutUnknownTokens) {
  const Producer& p = GetParam();
  Bytes stream = Produce(p);
  ASSERT_FALSE(stream.empty()) << p.name << " wrote nothing";
  JobDecoded job = DecodeJob(stream);
  for (const std::string& problem : job.problems) ADD_FAILURE() << p.name << ": " << problem;
  // The end falls short of the stream size when a PCL XL part was found but nothing of it could be
  // read.
  EXPECT_EQ(job.end, stream.size()) << p.name << ": the walk stopped before the end";
  size_t rows = 0;
  for (const PclDecoded& d : job.pcl) rows += d.rows.size();
  if (p.raster) {
    EXPECT_GT(rows, 0u) << p.name << ": no raster rows";
  }
  // A PCL 5 case is finished here; everything below reads the single PCL XL part.
  if (!p.xl) {
    EXPECT_TRUE(job.xl.empty()) << p.name << ": a PCL XL part where none was expected";
    return;
  }
  ASSERT_EQ(job.xl.size(), 1u) << p.name;
  EXPECT_TRUE(HasPjlLine(job, "PCLXL")) << p.name << ": no ENTER LANGUAGE for PCL XL";
  const XlDecoded& x = job.xl[0];
  // Fatal, because front() and back() below need at least one operator.
  ASSERT_FALSE(x.ops.empty()) << p.name;
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the header stays free.
  EXPECT_EQ(x.header.rfind(") HP-PCL XL", 0), 0u) << x.header;
  EXPECT_EQ(XlOperatorName(x.ops.front().op), "BeginSession") << p.name;
  EXPECT_EQ(XlOperatorName(x.ops.back().op), "EndSession") << p.name;
  EXPECT_GT(CountOps(job, "BeginPage"), 0u) << p.name;
  EXPECT_EQ(CountOps(job, "BeginPage"), CountOps(job, "EndPage")) << p.name;
  EXPECT_EQ(CountOps(job, "OpenDataSource"), CountOps(job, "CloseDataSource")) << p.name;
  // Embedded data belongs to the operators that take it.
  for (const XlOp& op : x.ops) {
    std::string name = XlOperatorName(op.op);
    bool takesData = name == "ReadImage" || name == "LinePath" || name == "BezierPath" || name == "ReadRastPattern" ||
                     name == "ReadChar" || name == "ReadFontHeader" || name == "ReadStream" || name == "Text" ||
                     name == "RectanglePath" || name == "ScanLineRel" || name == "BezierRelPath" ||
                     name == "LineRelPath";
    // Data is allowed, not required, for the listed operators; ReadImage alone must also carry
    // some.
    if (!op.data.empty()) {
      EXPECT_TRUE(takesData) << p.name << ": data after " << XlOpText(op);
    }
    if (name == "ReadImage") {
      EXPECT_FALSE(op.data.empty()) << p.name << ": " << XlOpText(op);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, OutsideStream, ::testing::ValuesIn(kProducers),
                         [](const ::testing::TestParamInfo<Producer>& row) { return std::string(row.param.name); });

}  // namespace
