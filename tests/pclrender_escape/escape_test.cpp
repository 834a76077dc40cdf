// Tests of the direct-mode escape body: each escape sent through DrvEscape to a
// PDEV that DrvEnablePDEV built for the test printer, in a real spool job
// whose bytes are read back and decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "byteorder.h"
#include "decode_pcl.h"
#include "pclescape.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/hooks/escape.h"
#include "tests/support/pdevtest.h"

namespace {

using Bytes = std::vector<BYTE>;

// DrvEscape returns an unsigned value, so a refusal arrives as 0xFFFFFFFF and Esc casts it back to
// this -1. It stays distinct from 0, the answer for a code that is not supported.
constexpr LONG kFailed = -1;
// Output buffers are prefilled with this non-zero byte, so a byte the escape left alone can be
// told from one it set to 0.
constexpr BYTE kFill = 0xEE;

// Lays the value out least significant byte first whatever the host's order, so Dword(0x12345678)
// is 78 56 34 12. ReadDword undoes it.
Bytes Dword(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

// A PASSTHROUGH input: the 16-bit count, then the bytes.
Bytes Passthrough(WORD count, const std::string& bytes) {
  // The count word and the real length are independent, which lets a test claim more or fewer
  // bytes than it supplies. Passthrough(9, "abc") is the five bytes 09 00 61 62 63.
  Bytes in(2 + bytes.size());
  Put16Le(in.data(), count);
  std::copy(bytes.begin(), bytes.end(), in.begin() + 2);
  return in;
}

// There is no bounds check here or in ReadWord: the caller must hold a buffer that reaches past
// `at` by the size of the value read.
DWORD ReadDword(const Bytes& bytes, size_t at) { return Get32Le(bytes.data() + at); }

WORD ReadWord(const Bytes& bytes, size_t at) { return Get16Le(bytes.data() + at); }

// Counts overlapping matches, because the search resumes one byte after the start of the last hit:
// "qq" is found three times in "qqqq". The count of the largest PASSTHROUGH relies on this.
size_t Count(const Bytes& stream, const std::string& text) {
  size_t found = 0;
  auto at = stream.begin();
  while ((at = std::search(at, stream.end(), text.begin(), text.end())) != stream.end()) {
    ++found;
    ++at;
  }
  return found;
}

// TRUE when `stream` ends with `tail`: what a page started before the escape
// had written comes first.
bool EndsWith(const Bytes& stream, const Bytes& tail) {
  // The size comparison must come first. With a stream shorter than the tail, the subtraction
  // would form an iterator before the beginning.
  return stream.size() >= tail.size() && std::equal(tail.begin(), tail.end(), stream.end() - static_cast<long>(tail.size()));
}

// Holds one PDEV, one surface and one spool job at a time. A non-null pdev_ or a non-zero job_
// means that TearDown still has to release it, so a test that disables the PDEV itself, as the
// table-driven ones do per row, must set pdev_ back to null or it would be disabled twice.
class EscapeTest : public PdevTest {
 protected:
  void TearDown() override {
    // Also covers a test that stopped at a failed assertion halfway. The PDEV goes before the job
    // is ended, and the base class is torn down last because the job is ended through printer_.
    if (pdev_ != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    if (job_ != 0) EndDocPrinter(printer_);
    PdevTest::TearDown();
  }

  // Enables a PDEV of `model` (the first by default) in `pdl`, its DEVMODE
  // first changed by `edit`.
  template <typename Edit>
  void Open(BYTE pdl, Edit edit, const TestModel& model = kTestModels[0]) {
    // The edit has to run before Enable, since the PDEV is built from the edited DEVMODE. The
    // result is left in pdev_ and so_ instead of being returned, because a fatal gtest assertion
    // needs a void function.
    devmode_ = MakeTestDevmode(model, pdl);
    edit(devmode_);
    pdev_ = Enable(&devmode_);
    ASSERT_NE(pdev_, nullptr);
    // The surface is how the driver entry points find the PDEV, so it is pointed at the new one on
    // every Open. A second Open in the same test overwrites pdev_, and the old PDEV must have been
    // disabled by then.
    so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
    so_.iType = STYPE_DEVICE;
  }
  void Open(BYTE pdl) {
    // The edit does nothing, so the DEVMODE stays as MakeTestDevmode built it for the first model.
    Open(pdl, [](PCLDEVMODE&) {});
  }

  // A spool job on the test printer and DrvStartDoc; output then flows.
  void StartJob() {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Escapes"), nullptr, nullptr};
    // The job id is kept for three uses: DrvStartDoc receives it, EndJob finds the spooled bytes
    // by it, and TearDown takes a non-zero value as a job still open.
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job_, 0u);
    ASSERT_TRUE(DrvStartDoc(&so_, const_cast<LPWSTR>(u"Escapes"), job_));
  }

  // Ends the spool job (not the document) and answers every byte it got.
  Bytes EndJob() {
    // The job is ended before its bytes are read, and job_ is cleared only after the read, which
    // needs the id. Clearing it keeps TearDown from ending the same job again.
    EXPECT_TRUE(EndDocPrinter(printer_));
    const Bytes bytes = JobFileBytes(job_);
    job_ = 0;
    return bytes;
  }

  // The vectors' own sizes become the sizes passed to the driver, so a test picks an output size
  // by sizing `out`. An empty or absent vector is passed as a null pointer with size 0; a null
  // pointer with a non-zero size cannot be expressed here, and tests that want one call DrvEscape
  // directly.
  LONG Esc(ULONG code, const Bytes& in, Bytes* out = nullptr) {
    return static_cast<LONG>(DrvEscape(&so_, code, static_cast<ULONG>(in.size()),
                                       in.empty() ? nullptr : const_cast<BYTE*>(in.data()),
                                       out != nullptr ? static_cast<ULONG>(out->size()) : 0,
                                       out != nullptr && !out->empty() ? out->data() : nullptr));
  }

  // A watermark request answered into a 36-byte buffer prefilled with kFill.
  LONG Request(ULONG code, Bytes* out) {
    // Refilling the buffer on each call lets a test reuse one vector for several requests without
    // an earlier answer passing for a new one.
    out->assign(sizeof(WATERMARKREQ), kFill);
    return Esc(code, {}, out);
  }

  PCLDEVMODE devmode_{};
  PDEV* pdev_ = nullptr;
  SURFOBJ so_{};
  DWORD job_ = 0;
};

// ---- QUERYESCSUPPORT and unsupported codes ----

TEST_F(EscapeTest, QueryEscSupportAnswersTheDirectModeList) {
  struct Row {
    const char* name;
    BYTE pdl;
    Bytes in;
    LONG expected;
  };
  // The input names the code being asked about. It may be two bytes long: 88 13 is 0x1388, which
  // is 5000. For longer input the low word decides, so 0x10000 + 5000 is also read as 5000. Input
  // too short to name a code answers 0, like an unsupported code, and not -1.
  const Row rows[] = {
      {"QUERYESCSUPPORT", kPdlHpgl, Dword(8), 1},
      {"SETCOPYCOUNT", kPdlHpgl, Dword(17), 1},
      {"PASSTHROUGH", kPdlHpgl, Dword(19), 1},
      {"GETTECHNOLOGY", kPdlHpgl, Dword(20), 1},
      {"first private code", kPdlHpgl, Dword(5000), 1},
      {"refusal", kPdlHpgl, Dword(5014), 1},
      {"option records, recorded mode only", kPdlHpgl, Dword(5015), 0},
      {"kept option records, recorded mode only", kPdlHpgl, Dword(5016), 0},
      {"kept value", kPdlHpgl, Dword(5017), 1},
      {"last private code", kPdlHpgl, Dword(5021), 1},
      {"below the private codes", kPdlHpgl, Dword(4999), 0},
      {"above the private codes", kPdlHpgl, Dword(5022), 0},
      {"instruction page query", kPdlHpgl, Dword(0x7FFFFFF8), 0},
      {"instruction bitmap", kPdlHpgl, Dword(0x7FFFFFF7), 0},
      {"only the low 16 bits count", kPdlHpgl, Dword(0x10000 + 5000), 1},
      {"a 16-bit query", kPdlHpgl, Bytes{0x88, 0x13}, 1},
      {"service of other languages", kPdlHpgl, Dword(16376), 1},
      {"metafile service in HP-GL/2", kPdlHpgl, Dword(16377), 0},
      {"page format service", kPdlPclXl, Dword(16383), 1},
      {"past the services", kPdlHpgl, Dword(16384), 0},
      {"one byte names no code", kPdlHpgl, Bytes{8}, 0},
      {"no input", kPdlHpgl, Bytes{}, 0},
  };
  for (const Row& row : rows) {
    // Each row gets its own PDEV because the language, which is fixed when the PDEV is built,
    // decides which services are offered.
    Open(row.pdl);
    EXPECT_EQ(Esc(QUERYESCSUPPORT, row.in), row.expected) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, MetafileLanguageSwapsTheServices) {
  Open(kPdlHpgl);
  // The PDEV is built for HP-GL/2 and its language field is then overwritten, so the change in the
  // answers comes from that field alone.
  pdev_->bPdl = kPdlMetafile;
  // These three are the services offered for the metafile language; the five checked next belong
  // to the other languages. Together they cover 16376 to 16383 without a gap, so each service is
  // on exactly one side.
  for (ULONG code : {16377u, 16379u, 16380u}) EXPECT_TRUE(IsEscapeSupported(pdev_, code)) << code;
  for (ULONG code : {16376u, 16378u, 16381u, 16382u, 16383u}) EXPECT_FALSE(IsEscapeSupported(pdev_, code)) << code;
  Bytes out(4, kFill);
  EXPECT_EQ(Esc(PCLESC_QUERY_METAFILE_PDL, {}, &out), 1);
  EXPECT_EQ(ReadDword(out, 0), 1u);
}

TEST_F(EscapeTest, UnsupportedCodesAnswerZeroAndTouchNothing) {
  Open(kPdlHpgl);
  StartJob();
  // The snapshot is taken after StartJob, so whatever DrvStartDoc changes in the PDEV does not
  // count as a difference. The byte comparison after the loop then catches a write to any field.
  const PDEV before = *pdev_;
  for (ULONG code : {ULONG{PCLESC_OPTION_RECORDS}, ULONG{PCLESC_WRITE_OPTION_RECORDS},
                     ULONG{PCLESC_INSTRUCTION_PAGE_END}, ULONG{PCLESC_INSTRUCTION_BITMAP},
                     ULONG{PCLESC_INSTRUCTION_PAGE_QUERY}, 0u, 4999u, 5022u, 16377u, 16384u}) {
    // Plausible input and a roomy output are supplied, so the 0 comes from the code being
    // unsupported and not from a buffer that is missing or too small.
    Bytes out(64, kFill);
    EXPECT_EQ(Esc(code, Dword(1), &out), 0) << code;
    EXPECT_EQ(out, Bytes(64, kFill)) << code;
  }
  EXPECT_EQ(std::memcmp(&before, pdev_, sizeof before), 0);
  // An empty job shows that not even the job header was started by these calls.
  EXPECT_TRUE(EndJob().empty());
}

TEST_F(EscapeTest, InvalidPdevFailsWithInvalidParameter) {
  PDEV fake{};
  // A PDEV is recognised by the value in wValid, and this one does not carry the right value. The
  // escape must answer 0 and set the error without relying on the rest of the structure, which is
  // all zero.
  fake.wValid = 0x8887;
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(&fake);
  Bytes in = Dword(8);
  EngSetLastError(0);
  EXPECT_EQ(PclEscape(&so, QUERYESCSUPPORT, 4, in.data(), 0, nullptr), 0u);
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  // The error is cleared again so that the null surface has to set it itself; otherwise the value
  // left by the first call would satisfy the check.
  EngSetLastError(0);
  EXPECT_EQ(PclEscape(nullptr, QUERYESCSUPPORT, 4, in.data(), 0, nullptr), 0u);
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

// ---- GETTECHNOLOGY ----

TEST_F(EscapeTest, GetTechnologyNamesTheLanguage) {
  struct Row {
    const char* name;
    BYTE pdl;
    size_t outSize;
    LONG expected;
    std::string text;
  };
  // The explicit string lengths include the terminating zero, which the escape also writes: "PCL
  // XL" needs 6 + 1 = 7 bytes and "PCL" needs 4. One byte less is refused outright, with no
  // truncated name.
  const Row rows[] = {
      {"PCL XL in 7 bytes", kPdlPclXl, 7, 1, std::string("PCL XL", 7)},
      {"PCL XL in 6 bytes", kPdlPclXl, 6, 0, ""},
      {"PCL in 4 bytes", kPdlHpgl, 4, 1, std::string("PCL", 4)},
      {"PCL in 3 bytes", kPdlHpgl, 3, 0, ""},
      {"PCL without output", kPdlHpgl, 0, 0, ""},
  };
  for (const Row& row : rows) {
    Open(row.pdl);
    Bytes out(row.outSize, kFill);
    EngSetLastError(0);
    EXPECT_EQ(Esc(GETTECHNOLOGY, {}, &out), row.expected) << row.name;
    if (row.expected == 1) {
      EXPECT_EQ(std::string(out.begin(), out.end()), row.text) << row.name;
    } else {
      // A buffer that is too small answers 0 here, as an unsupported code would, so the last error
      // is what tells the two apart.
      EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << row.name;
      EXPECT_EQ(out, Bytes(row.outSize, kFill)) << row.name;
    }
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

// ---- SETCOPYCOUNT ----

TEST_F(EscapeTest, SetCopyCountSendsTheCountAtOnce) {
  Open(kPdlHpgl);
  StartJob();
  // With a page started, a changed count goes out the moment the escape is called. Without one it
  // waits for the set-up of the first page, which the test of escapes before the first page
  // covers.
  ASSERT_TRUE(DrvStartPage(&so_));
  Bytes out(4, kFill);
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(3), &out), 1);
  EXPECT_EQ(ReadDword(out, 0), 3u);
  EXPECT_EQ(pdev_->wCopies, 3);
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(3)), 1);  // unchanged: nothing more is sent
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(12)), 1);
  const Bytes stream = EndJob();
  // Matching the tail exactly proves the middle call silent: a second 3 would have left another
  // ESC&l3X between the two commands.
  EXPECT_TRUE(EndsWith(stream, PclBytes("ESC&l3X ESC&l12X")));
}

// The decoded items of a job up to and including the entry into PCL 5 (the
// job header ends with ESC*t<dpi>R), and those after it.
std::vector<std::string> ItemsAfterHeader(const Bytes& stream, std::vector<std::string>* header) {
  // The entry command itself counts as part of the header. If it is not found, the result is empty
  // and `header` is left as it was, so callers check that the result is not empty before they look
  // at either list. The 600 in the command ties this to a 600 dpi job.
  const std::vector<std::string> texts = PclTexts(DecodePcl(stream));
  const auto entry = std::find(texts.begin(), texts.end(), "ESC*t600R");
  if (entry == texts.end()) return {};
  if (header != nullptr) header->assign(texts.begin(), entry + 1);
  return std::vector<std::string>(entry + 1, texts.end());
}

TEST_F(EscapeTest, EscapesBeforeTheFirstPageFollowTheJobHeader) {
  Open(kPdlHpgl);
  StartJob();
  // Both escapes are sent while nothing has been written for the job yet. The passed bytes force
  // the job header out ahead of themselves, while the copy count is merely remembered until the
  // page starts.
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(3)), 1);
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(6, "@MARK@")), 6);
  ASSERT_TRUE(DrvStartPage(&so_));
  ASSERT_TRUE(DrvSendPage(&so_));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const Bytes stream = EndJob();
  // The job begins with the UEL and its PJL lines, nothing ahead of them.
  const std::string uel = "\x1B%-12345X@PJL";
  ASSERT_GE(stream.size(), uel.size());
  EXPECT_EQ(std::string(stream.begin(), stream.begin() + static_cast<long>(uel.size())), uel);
  std::vector<std::string> header;
  const std::vector<std::string> after = ItemsAfterHeader(stream, &header);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(std::count(header.begin(), header.end(), "ESC&l3X"), 0);
  EXPECT_EQ(std::count(header.begin(), header.end(), "@MARK@"), 0);
  // The passed bytes come first after the header; the copies go out once,
  // with the first page's set-up.
  EXPECT_EQ(after.front(), "@MARK@");
  EXPECT_EQ(std::count(after.begin(), after.end(), "ESC&l3X"), 1);
  // The raw stream is counted as well as the decoded items, because the list comparison matches
  // whole items and would miss a second copy inside a longer one.
  EXPECT_EQ(Count(stream, "@MARK@"), 1u);
}

TEST_F(EscapeTest, SetCopyCountWithoutFlowingOutputOnlyKeepsTheCount) {
  struct Row {
    const char* name;
    BYTE pdl;
    bool startDoc;
    bool refused;
  };
  const Row rows[] = {
      {"PCL XL sends copies with each page", kPdlPclXl, true, false},
      {"before StartDoc", kPdlHpgl, false, false},
      {"refused job", kPdlHpgl, true, true},
  };
  for (const Row& row : rows) {
    // The spool job is opened by hand and not through StartJob, because one row needs a job in the
    // spooler for which DrvStartDoc was never called.
    Open(row.pdl);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Escapes"), nullptr, nullptr};
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    if (row.startDoc) {
      ASSERT_TRUE(DrvStartDoc(&so_, const_cast<LPWSTR>(u"Escapes"), job_));
    }
    // The refusal flag is set directly, after DrvStartDoc, so the row does not depend on the
    // refusal escape.
    pdev_->fSuppressed = row.refused ? 1 : 0;
    EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(4)), 1) << row.name;
    EXPECT_EQ(pdev_->wCopies, 4) << row.name;
    // The count is accepted and kept in wCopies in each of these cases, yet the job stays empty:
    // keeping a count must not bring out the job header.
    EXPECT_TRUE(EndJob().empty()) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, SetCopyCountRefusesMalformedInput) {
  Open(kPdlHpgl);
  StartJob();
  ASSERT_TRUE(DrvStartPage(&so_));
  struct Row {
    const char* name;
    Bytes in;
  };
  // The limits are those of a positive signed 16-bit number. 0xFFFFFFFF is read as -1, and 32768
  // is one past the largest accepted value, which is tried after the loop. {3, 0} would mean three
  // copies if two bytes were enough.
  const Row rows[] = {
      {"no input", {}},
      {"shorter than its count", {3, 0}},
      {"zero copies", Dword(0)},
      {"negative copies", Dword(0xFFFFFFFF)},
      {"more than 32,767 copies", Dword(32768)},
  };
  for (const Row& row : rows) {
    Bytes out(4, kFill);
    EXPECT_EQ(Esc(SETCOPYCOUNT, row.in, &out), kFailed) << row.name;
    EXPECT_EQ(out, Bytes(4, kFill)) << row.name;
    // A refused call must leave the count at its starting value as well as the output buffer, so a
    // caller that ignores the -1 still prints one copy.
    EXPECT_EQ(pdev_->wCopies, 1) << row.name;
  }
  EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(32767)), 1);
  const Bytes stream = EndJob();
  EXPECT_TRUE(EndsWith(stream, PclBytes("ESC&l32767X")));
  EXPECT_EQ(Count(stream, "\x1B&l32767X"), 1u);
}

// ---- PASSTHROUGH ----

TEST_F(EscapeTest, PassthroughBytesReachTheSpooler) {
  Open(kPdlHpgl);
  StartJob();
  ASSERT_TRUE(DrvStartPage(&so_));
  // The answer is the number of bytes taken, the smaller of the declared count and the bytes
  // supplied: 5 of 5, then 3 although 9 were declared, then 2 of the 3 supplied. The three pieces
  // join in the stream with nothing between them.
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(5, "Hello")), 5);
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(9, "abc")), 3);  // limited to the bytes given
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(2, "xyz")), 2);
  const Bytes stream = EndJob();
  EXPECT_TRUE(EndsWith(stream, PclBytes("\"Helloabcxy\"")));
}

TEST_F(EscapeTest, PassthroughFollowsWhatThePageSentBeforeIt) {
  Open(kPdlPcl5Raster);
  StartJob();
  ASSERT_TRUE(DrvStartPage(&so_));
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(6, "@MARK@")), 6);
  ASSERT_TRUE(DrvSendPage(&so_));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const Bytes stream = EndJob();
  ASSERT_EQ(Count(stream, "@MARK@"), 1u);
  // The page header (ending with the HP-GL/2 marker) went out first.
  const std::string marker = "\x1B%0A";
  const auto mark = std::search(stream.begin(), stream.end(), std::begin("@MARK@"), std::end("@MARK@") - 1);
  // Makes sure that there are enough bytes before the mark to step back over the marker; without
  // it the string below could start before the stream.
  ASSERT_GE(mark - stream.begin(), static_cast<long>(marker.size()));
  EXPECT_EQ(std::string(mark - static_cast<long>(marker.size()), mark), marker);
}

TEST_F(EscapeTest, PassthroughSendsNothingOnLaterBandsOrWithoutOutput) {
  struct Row {
    const char* name;
    WORD bands;
    WORD band;
    bool startDoc;
    bool refused;
    bool sent;
  };
  // Bands are numbered from 1. The application may replay the page for each band, so the passed
  // bytes go out with band 1 and are swallowed on the others, or they would be printed once per
  // band.
  const Row rows[] = {
      {"first band of three", 3, 1, true, false, true},
      {"second band of three", 3, 2, true, false, false},
      {"third band of three", 3, 3, true, false, false},
      {"one band", 1, 1, true, false, true},
      {"before StartDoc", 1, 1, false, false, false},
      {"refused job", 1, 1, true, true, false},
  };
  for (const Row& row : rows) {
    Open(kPdlHpgl);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Escapes"), nullptr, nullptr};
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    if (row.startDoc) {
      ASSERT_TRUE(DrvStartDoc(&so_, const_cast<LPWSTR>(u"Escapes"), job_));
    }
    // The band fields are set after DrvStartDoc so that its own set-up cannot overwrite the row's
    // values.
    pdev_->wBandCount = row.bands;
    pdev_->wBand = row.band;
    pdev_->fSuppressed = row.refused ? 1 : 0;
    // The full count is answered even when nothing is sent, so the caller cannot tell a swallowed
    // call from a sent one and does not take it for an error.
    EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(4, "DATA")), 4) << row.name;
    const Bytes stream = EndJob();
    EXPECT_EQ(Count(stream, "DATA"), row.sent ? 1u : 0u) << row.name;
    EXPECT_EQ(stream.empty(), !row.sent) << row.name << ": only the passed bytes bring the job header";
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, PassthroughRefusesMalformedInput) {
  Open(kPdlHpgl);
  StartJob();
  struct Row {
    const char* name;
    Bytes in;
  };
  // A count of 0 and a count with no bytes behind it are both failures, not successful calls that
  // send nothing. 32768 is the first value above the signed 16-bit range.
  const Row rows[] = {
      {"no input", {}},
      {"shorter than its count word", {5}},
      {"a count of 0", Passthrough(0, "abc")},
      {"no bytes behind the count", Passthrough(3, "")},
      {"a count over 32,767", Passthrough(32768, "abc")},
      {"a count of 65,535", Passthrough(0xFFFF, "abc")},
  };
  for (const Row& row : rows) EXPECT_EQ(Esc(PASSTHROUGH, row.in), kFailed) << row.name;
  // A count over 32,767 is refused on a later band too, where nothing is read.
  pdev_->wBandCount = 2;
  // The count is checked before the band. A valid count on this second band would be answered as
  // if sent, while 40000 still fails.
  pdev_->wBand = 2;
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(40000, "abc")), kFailed);
  // The size promises five bytes but the pointer is null, a pairing Esc cannot produce. It must
  // fail before the count word is read.
  EXPECT_EQ(DrvEscape(&so_, PASSTHROUGH, 5, nullptr, 0, nullptr), static_cast<ULONG>(kFailed));
  EXPECT_TRUE(EndJob().empty());
}

TEST_F(EscapeTest, PassthroughOfTheLargestCountGoesOutWhole) {
  Open(kPdlHpgl);
  StartJob();
  ASSERT_TRUE(DrvStartPage(&so_));
  // 32767 is the largest count accepted, so this is the longest run of bytes that a single call
  // can pass.
  const std::string big(32767, 'q');
  EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(32767, big)), 32767);
  const Bytes stream = EndJob();
  EXPECT_TRUE(EndsWith(stream, Bytes(big.begin(), big.end())));
  // A run of n equal bytes holds n - 99 overlapping runs of 100, here 32767 - 99 = 32668. Bytes
  // sent twice or dropped in part would change the number, even though the tail check above might
  // still pass.
  EXPECT_EQ(Count(stream, std::string(100, 'q')), 32767u - 99u) << "the bytes went out once";
}

// ---- watermark requests ----

// watermarkOptions: [0] page mode, [1] layer, [2] watermark A, [3] watermark B.
auto Watermarks(BYTE mode, BYTE layer, BYTE a, BYTE b) {
  // The values are captured by copy because the returned edit is run later, inside Open, when the
  // parameters of this function no longer exist.
  return [=](PCLDEVMODE& dm) {
    dm.watermarkOptions[0] = mode;
    dm.watermarkOptions[1] = layer;
    dm.watermarkOptions[2] = a;
    dm.watermarkOptions[3] = b;
  };
}

TEST_F(EscapeTest, PageStartRequestBytesAreExact) {
  // Layer 1 puts the watermark behind the page, so the request at the page start is the one that
  // has something to draw. On page 1 watermark A is chosen, hence id 7.
  Open(kPdlHpgl, Watermarks(0, 1, 7, 9));
  StartJob();
  Bytes out;
  EXPECT_EQ(Request(PCLESC_WATERMARK_START, &out), 1);
  // Letter at 600 dpi, printable 4800 x 6400: id 7, halves 2400 and 3200,
  // 600 dpi, clip (0, 0, 4800, 6400), 2.56; bytes 2, 3, 14 and 15 untouched.
  const Bytes expected = {0x07, 0x00, 0xEE, 0xEE, 0x60, 0x09, 0x00, 0x00, 0x80, 0x0C, 0x00, 0x00,
                          0x58, 0x02, 0xEE, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0xC0, 0x12, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x0A, 0xD7, 0x23, 0x40};
  EXPECT_EQ(out, expected);
  // The request opened the page with its header.
  EXPECT_EQ(pdev_->wPageCount, 1);
  EXPECT_NE(pdev_->sOutputState & kOutputPageOpen, 0);
  // The flag stays up from a request that hands out an id until the matching "drawn" code reports
  // that the caller has finished. The next two lines check that the code lowers it.
  EXPECT_EQ(pdev_->fDeferredPageStart, 1);
  EXPECT_EQ(Esc(PCLESC_WATERMARK_START_DRAWN, {}), 1);
  EXPECT_EQ(pdev_->fDeferredPageStart, 0);
  // DrvStartPage finds the page open and counts nothing more.
  ASSERT_TRUE(DrvStartPage(&so_));
  EXPECT_EQ(pdev_->wPageCount, 1);
  ASSERT_TRUE(DrvSendPage(&so_));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const PclDecoded decoded = DecodePcl(EndJob());
  const std::vector<std::string> escapes = PclEscapes(decoded);
  EXPECT_EQ(std::count(escapes.begin(), escapes.end(), "ESC&l2A"), 1);  // one page header
}

TEST_F(EscapeTest, NothingToDrawWritesOnlyTheIdAndTheFloat) {
  // Layer 0 draws over the page, which is the business of the page-end request, so the page-start
  // request succeeds with id 0.
  Open(kPdlHpgl, Watermarks(0, 0, 7, 9));
  StartJob();
  Bytes out;
  EXPECT_EQ(Request(PCLESC_WATERMARK_START, &out), 1);
  Bytes expected(sizeof(WATERMARKREQ), kFill);
  expected[0] = expected[1] = 0;
  // These four bytes are 2.56 as a little-endian IEEE float, 0x4023D70A. The caller finds the
  // factor there even when the id is 0, while the fields between keep the fill byte.
  expected[32] = 0x0A, expected[33] = 0xD7, expected[34] = 0x23, expected[35] = 0x40;
  EXPECT_EQ(out, expected);
  EXPECT_EQ(pdev_->wPageCount, 0);  // no page was opened for it
  EXPECT_EQ(pdev_->fDeferredPageStart, 0);
  EXPECT_TRUE(EndJob().empty());
}

TEST_F(EscapeTest, PageNumberPicksWatermarkAOrB) {
  struct Row {
    const char* name;
    BYTE mode;
    WORD ids[3];
  };
  // Page 3 separates the modes. Mode 1 goes by odd and even and returns to watermark A, so the ids
  // are 7, 9, 7. The other modes give A to page 1 and B to the rest, so they are 7, 9, 9.
  const Row rows[] = {
      {"odd and even pages", 1, {7, 9, 7}},
      {"first and other pages", 0, {7, 9, 9}},
      {"any other page mode", 3, {7, 9, 9}},
  };
  for (const Row& row : rows) {
    // Layer 2 asks for the watermark at both ends of the page, so each page can be checked twice
    // against the same id.
    Open(kPdlHpgl, Watermarks(row.mode, 2, 7, 9));
    StartJob();
    for (int page = 0; page < 3; ++page) {
      Bytes out;
      EXPECT_EQ(Request(PCLESC_WATERMARK_START, &out), 1) << row.name;
      // The request itself opens and counts the page, so the id is chosen from the new page
      // number. The DrvStartPage that follows must not count it again, or the next page would pick
      // the wrong watermark.
      EXPECT_EQ(pdev_->wPageCount, page + 1) << row.name;
      EXPECT_EQ(ReadWord(out, 0), row.ids[page]) << row.name << " page " << page + 1;
      EXPECT_EQ(Request(PCLESC_WATERMARK_END, &out), 1) << row.name;
      EXPECT_EQ(ReadWord(out, 0), row.ids[page]) << row.name << " page end " << page + 1;
      ASSERT_TRUE(DrvStartPage(&so_));
      ASSERT_TRUE(DrvSendPage(&so_));
    }
    ASSERT_TRUE(DrvEndDoc(&so_, 0));
    EndJob();
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, LayerAndFollowUpPassChooseTheRequests) {
  struct Row {
    const char* name;
    BYTE layer;
    BYTE origin;
    WORD start, end;
  };
  // Layer 0 answers at the page end, layer 1 at the page start and layer 2 at both. In a follow-up
  // pass neither request offers an id, although the layer is 2. The id is 5, never 6, because each
  // row stays on its first page.
  const Row rows[] = {
      {"over the page only", 0, kOutputDirect, 0, 5},
      {"behind the page only", 1, kOutputDirect, 5, 0},
      {"both", 2, kOutputDirect, 5, 5},
      {"follow-up pass", 2, kOutputFollowUp, 0, 0},
  };
  for (const Row& row : rows) {
    Open(kPdlHpgl, [&](PCLDEVMODE& dm) {
      // Builds the watermark edit and applies it at once to the same DEVMODE, so that the job
      // origin can be set along with it.
      Watermarks(0, row.layer, 5, 6)(dm);
      dm.jobOrigin = row.origin;
    });
    StartJob();
    Bytes out;
    EXPECT_EQ(Request(PCLESC_WATERMARK_START, &out), 1) << row.name;
    EXPECT_EQ(ReadWord(out, 0), row.start) << row.name;
    EXPECT_EQ(Request(PCLESC_WATERMARK_END, &out), 1) << row.name;
    EXPECT_EQ(ReadWord(out, 0), row.end) << row.name;
    EndJob();
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, PageEndRequestSendsTheBandFirstWithoutAHeader) {
  Open(kPdlHpgl, Watermarks(0, 0, 5, 6));
  StartJob();
  Bytes out;
  // No DrvStartPage came before, so this request has to count the page and mark it open itself.
  // Unlike the page-start request it writes no page header, and the job is still empty at the end.
  EXPECT_EQ(Request(PCLESC_WATERMARK_END, &out), 1);
  EXPECT_EQ(ReadWord(out, 0), 5);
  EXPECT_EQ(pdev_->wPageCount, 1);
  EXPECT_NE(pdev_->sOutputState & kOutputPageOpen, 0);
  // Bit 0x10 outlives the "drawn" code below, which lowers only the deferred flag. It is cleared
  // by the page-end request of the paper association, so the two page-end requests are to be made
  // in this order.
  EXPECT_NE(pdev_->wDrawState & 0x10, 0);
  EXPECT_EQ(Esc(PCLESC_WATERMARK_END_DRAWN, {}), 1);
  EXPECT_EQ(pdev_->fDeferredPageStart, 0);
  // The paper association's page end clears the mark for the next page.
  EXPECT_EQ(Request(PCLESC_FORM_WATERMARK_END, &out), 1);
  EXPECT_EQ(pdev_->wDrawState & 0x10, 0);
  EXPECT_TRUE(EndJob().empty());  // no page header
}

TEST_F(EscapeTest, WatermarkRequestsFailCleanly) {
  Open(kPdlHpgl, Watermarks(0, 2, 5, 6));
  // No document yet: output does not flow.
  for (ULONG code : {PCLESC_WATERMARK_START, PCLESC_WATERMARK_END}) {
    Bytes out;
    EXPECT_EQ(Request(code, &out), kFailed) << code;
  }
  StartJob();
  for (ULONG code : {PCLESC_WATERMARK_START, PCLESC_WATERMARK_END, PCLESC_FORM_WATERMARK_START,
                     PCLESC_FORM_WATERMARK_END}) {
    // One byte less than the structure is refused whole: no part of an answer is written into the
    // short buffer.
    Bytes small(sizeof(WATERMARKREQ) - 1, kFill);
    EXPECT_EQ(Esc(code, {}, &small), kFailed) << code;
    EXPECT_EQ(small, Bytes(sizeof(WATERMARKREQ) - 1, kFill)) << code;
    EXPECT_EQ(DrvEscape(&so_, code, 0, nullptr, sizeof(WATERMARKREQ), nullptr), static_cast<ULONG>(kFailed));
  }
  // The arguments are checked before the page is opened, so a failed request leaves neither a
  // counted page nor a header in the job.
  EXPECT_EQ(pdev_->wPageCount, 0);
  EXPECT_TRUE(EndJob().empty());
}

TEST_F(EscapeTest, PaperAssociationWatermarks) {
  struct Row {
    const char* name;
    SHORT paper;
    BYTE duplex;
    bool backSide;
    BYTE frontLayer, backLayer;
    WORD start, end;
  };
  // The associated papers run from 640 to 671, tried at both edges and one step outside them. The
  // layers mean the same as for ordinary watermarks. The back side takes id 12 and the back layer
  // only when the job is duplex and the back-side bit is set; with bDuplex 1 the bit is ignored
  // and the front's id 11 is used.
  const Row rows[] = {
      {"paper 639 is no association", 639, 1, false, 2, 2, 0, 0},
      {"paper 640", 640, 1, false, 2, 2, 11, 11},
      {"paper 671", 671, 1, false, 2, 2, 11, 11},
      {"paper 672 is no association", 672, 1, false, 2, 2, 0, 0},
      {"front layer over the page", 650, 1, false, 0, 2, 0, 11},
      {"front layer behind the page", 650, 1, false, 1, 2, 11, 0},
      {"back side of a duplex job", 650, 2, true, 0, 1, 12, 0},
      {"back-side bit without duplex", 650, 1, true, 2, 1, 11, 11},
  };
  for (const Row& row : rows) {
    Open(kPdlHpgl, [&](PCLDEVMODE& dm) {
      dm.pageFormats[0].paperId = row.paper;
      dm.pageFormats[0].flags = 1;  // the paper can be printed on both sides
      dm.formWatermarkId1 = 11;
      dm.formWatermarkId2 = 12;
      dm.formWatermarkOption1 = row.frontLayer;
      dm.formWatermarkOption2 = row.backLayer;
    });
    StartJob();
    // The duplex mode and the side are put straight into the PDEV once the document has started,
    // which saves printing a front page just to reach the back.
    pdev_->bDuplex = row.duplex;
    if (row.backSide) pdev_->bChange |= kChangeBackSide;
    Bytes out;
    EXPECT_EQ(Request(PCLESC_FORM_WATERMARK_START, &out), 1) << row.name;
    EXPECT_EQ(ReadWord(out, 0), row.start) << row.name;
    // The page start is deferred only when there is an id to draw. The closing code is sent in
    // either case and must answer 1 even with nothing pending.
    EXPECT_EQ(pdev_->fDeferredPageStart, row.start != 0 ? 1 : 0) << row.name;
    EXPECT_EQ(Esc(PCLESC_FORM_WATERMARK_START_DRAWN, {}), 1) << row.name;
    EXPECT_EQ(Request(PCLESC_FORM_WATERMARK_END, &out), 1) << row.name;
    EXPECT_EQ(ReadWord(out, 0), row.end) << row.name;
    EndJob();
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
  }
}

TEST_F(EscapeTest, ClosingCodesEndTheWatermarkDrawing) {
  Open(kPdlHpgl);
  for (ULONG code : {PCLESC_WATERMARK_START_DRAWN, PCLESC_WATERMARK_END_DRAWN, PCLESC_FORM_WATERMARK_START_DRAWN,
                     PCLESC_FORM_WATERMARK_END_DRAWN}) {
    // The flag is raised by hand, so each closing code is tested without a request before it, and
    // without a spool job: these codes do not need flowing output.
    pdev_->fDeferredPageStart = 1;
    EXPECT_EQ(Esc(code, {}), 1) << code;
    EXPECT_EQ(pdev_->fDeferredPageStart, 0) << code;
  }
}

// ---- answers of the private codes ----

TEST_F(EscapeTest, ValueAnswers) {
  Open(kPdlHpgl);
  struct Row {
    const char* name;
    ULONG code;
    DWORD value;
  };
  const Row rows[] = {
      {"renderer check", PCLESC_CHECK_RENDERER, 566},
      {"not recording", PCLESC_QUERY_RECORDING, 0},
      {"not the metafile language", PCLESC_QUERY_METAFILE_PDL, 0},
  };
  for (const Row& row : rows) {
    Bytes out(4, kFill);
    EXPECT_EQ(Esc(row.code, {}, &out), 1) << row.name;
    EXPECT_EQ(ReadDword(out, 0), row.value) << row.name;
    // Three bytes cannot hold the DWORD, so the call fails and must not write part of it. A
    // missing output fails in the same way.
    Bytes small(3, kFill);
    EXPECT_EQ(Esc(row.code, {}, &small), kFailed) << row.name;
    EXPECT_EQ(small, Bytes(3, kFill)) << row.name;
    EXPECT_EQ(Esc(row.code, {}), kFailed) << row.name;
  }
  // These codes accept any input and answer 1 without an output buffer.
  for (ULONG code : {PCLESC_NOTHING, PCLESC_FONT_NAMES, PCLESC_SAVE_DEVMODE}) {
    EXPECT_EQ(Esc(code, Bytes(64, 0x41)), 1) << code;
  }
}

TEST_F(EscapeTest, KeptValueRoundTrip) {
  Open(kPdlHpgl);
  // The value is opaque to the escape: it is stored in dwUiValue and handed back unchanged. Too
  // short an input is an error that keeps the old value, whereas no input at all is a valid way to
  // reset it to 0.
  EXPECT_EQ(Esc(PCLESC_SET_NETCONV, Dword(0x12345678)), 1);
  Bytes out(4, kFill);
  EXPECT_EQ(Esc(PCLESC_GET_NETCONV, {}, &out), 1);
  EXPECT_EQ(out, Dword(0x12345678));
  EXPECT_EQ(Esc(PCLESC_SET_NETCONV, Bytes{1, 2}), kFailed);  // shorter than its value
  EXPECT_EQ(pdev_->dwUiValue, 0x12345678u);
  EXPECT_EQ(Esc(PCLESC_SET_NETCONV, {}), 1);  // no input clears it
  EXPECT_EQ(Esc(PCLESC_GET_NETCONV, {}, &out), 1);
  EXPECT_EQ(out, Dword(0));
  EXPECT_EQ(Esc(PCLESC_GET_NETCONV, {}), kFailed);
}

TEST_F(EscapeTest, PdevCopyIsCutToTheOutput) {
  Open(kPdlHpgl);
  StartJob();
  ASSERT_TRUE(DrvStartPage(&so_));
  // The buffer must be larger than a PDEV, since the check of the untouched tail subtracts
  // sizeof(PDEV) from 3000.
  Bytes out(3000, kFill);
  EXPECT_EQ(Esc(PCLESC_GET_PDEV, {}, &out), 1);
  EXPECT_EQ(std::memcmp(out.data(), pdev_, sizeof(PDEV)), 0);
  EXPECT_EQ(Bytes(out.begin() + sizeof(PDEV), out.end()), Bytes(3000 - sizeof(PDEV), kFill));
  // Byte offset 682 is a layout that a reader outside the renderer depends on. Adding or resizing
  // a field ahead of the page count would move it and fail here.
  EXPECT_EQ(ReadWord(out, 682), 1);  // pages started so far, as the UI DLL reads it
  Bytes small(100, kFill);
  // A short buffer is not an error for this code, unlike for the value answers: it receives the
  // first 100 bytes.
  EXPECT_EQ(Esc(PCLESC_GET_PDEV, {}, &small), 1);
  EXPECT_EQ(std::memcmp(small.data(), pdev_, small.size()), 0);
  EXPECT_EQ(Esc(PCLESC_GET_PDEV, {}), kFailed);
}

// ---- the job's DEVMODE (5013) ----

TEST_F(EscapeTest, DevmodeGetAndSet) {
  Open(kPdlHpgl);
  // 1300 leaves 44 bytes beyond the 1256 of a DEVMODE, which must keep the fill byte.
  Bytes out(1300, kFill);
  EXPECT_EQ(Esc(PCLESC_DEVMODE, {}, &out), 1);
  EXPECT_EQ(std::memcmp(out.data(), pdev_->pDevmode, sizeof(PCLDEVMODE)), 0);
  EXPECT_EQ(Bytes(out.begin() + sizeof(PCLDEVMODE), out.end()), Bytes(1300 - sizeof(PCLDEVMODE), kFill));
  EXPECT_EQ(out[229], kPdlHpgl);  // the copy carries the language the renderer resolved

  PCLDEVMODE changed = *pdev_->pDevmode;
  changed.dmPublic.dmCopies = 5;
  Bytes in(sizeof changed + 40, 0x55);  // more than a DEVMODE: only 1256 bytes are taken
  std::memcpy(in.data(), &changed, sizeof changed);
  EXPECT_EQ(Esc(PCLESC_DEVMODE, in), 1);
  EXPECT_EQ(std::memcmp(pdev_->pDevmode, &changed, sizeof changed), 0);

  // With both an input and an output, the DEVMODE is only copied out.
  changed.dmPublic.dmCopies = 9;
  std::memcpy(in.data(), &changed, sizeof changed);
  // The 100 bytes show that the copy is cut to the output, and 5 copies instead of 9 below shows
  // that the input was ignored.
  Bytes small(100, kFill);
  EXPECT_EQ(Esc(PCLESC_DEVMODE, in, &small), 1);
  EXPECT_EQ(pdev_->pDevmode->dmPublic.dmCopies, 5);
  EXPECT_EQ(std::memcmp(small.data(), pdev_->pDevmode, small.size()), 0);
}

TEST_F(EscapeTest, DevmodeThatEnablePdevRefusesLeavesTheCopy) {
  Open(kPdlHpgl);
  const PCLDEVMODE good = *pdev_->pDevmode;
  struct Row {
    const char* name;
    void (*edit)(PCLDEVMODE*);
    size_t size;
  };
  // Most rows break one check each. The size rows follow from 1256 = 220 public + 1036 private
  // bytes: 219 and 1035 are one short, and a private part of 2000 would reach past the end of the
  // input.
  const Row rows[] = {
      {"one byte short", [](PCLDEVMODE*) {}, sizeof(PCLDEVMODE) - 1},
      {"only the public part", [](PCLDEVMODE*) {}, kPclPublicSize},
      {"wrong public size", [](PCLDEVMODE* dm) { dm->dmPublic.dmSize = 219; }, sizeof(PCLDEVMODE)},
      {"short private part", [](PCLDEVMODE* dm) { dm->dmPublic.dmDriverExtra = 1035; }, sizeof(PCLDEVMODE)},
      {"private part beyond the input", [](PCLDEVMODE* dm) { dm->dmPublic.dmDriverExtra = 2000; },
       sizeof(PCLDEVMODE)},
      {"no private marker", [](PCLDEVMODE* dm) { dm->privateMarker = 565; }, sizeof(PCLDEVMODE)},
      {"unknown language", [](PCLDEVMODE* dm) { dm->graphicsMode = 3; }, sizeof(PCLDEVMODE)},
      {"no printable width", [](PCLDEVMODE* dm) { dm->pageFormats[0].printableWidth = 0; }, sizeof(PCLDEVMODE)},
      {"no resolution", [](PCLDEVMODE* dm) { dm->dmPublic.dmPrintQuality = 0; }, sizeof(PCLDEVMODE)},
  };
  for (const Row& row : rows) {
    PCLDEVMODE bad = good;
    // Marks the candidate as different from the current DEVMODE. Without it, the rows whose edit
    // does nothing would compare equal even if the refused DEVMODE had been stored.
    bad.dmPublic.dmCopies = 7;
    row.edit(&bad);
    Bytes in(row.size);
    std::memcpy(in.data(), &bad, std::min(row.size, sizeof bad));
    EngSetLastError(0);
    EXPECT_EQ(Esc(PCLESC_DEVMODE, in), kFailed) << row.name;
    EXPECT_EQ(std::memcmp(pdev_->pDevmode, &good, sizeof good), 0) << row.name;
  }
  EXPECT_EQ(Esc(PCLESC_DEVMODE, {}), kFailed);  // neither input nor output
  EXPECT_EQ(DrvEscape(&so_, PCLESC_DEVMODE, sizeof good, nullptr, 0, nullptr), static_cast<ULONG>(kFailed));
  EXPECT_EQ(std::memcmp(pdev_->pDevmode, &good, sizeof good), 0);
}

// ---- refusal (5014) ----

TEST_F(EscapeTest, RefusedJobWritesNoByte) {
  Open(kPdlPcl5Raster, Watermarks(0, 2, 5, 6));
  StartJob();
  // The job is refused after DrvStartDoc but before any output, so there is no header in the
  // spooler that would have to be taken back.
  EXPECT_EQ(Esc(PCLESC_REFUSE_JOB, Dword(1)), 1);
  EXPECT_EQ(pdev_->fSuppressed, 1);
  for (int page = 0; page < 2; ++page) {
    Bytes out;
    EXPECT_EQ(Request(PCLESC_WATERMARK_START, &out), 1);
    // The request succeeds with id 0 although layer 2 would normally ask for a watermark here, so
    // the caller carries on without drawing. The other calls in this loop likewise report success,
    // which lets the application run through the whole document.
    EXPECT_EQ(ReadWord(out, 0), 0);
    EXPECT_EQ(Esc(SETCOPYCOUNT, Dword(3)), 1);
    EXPECT_EQ(Esc(PASSTHROUGH, Passthrough(3, "abc")), 3);
    EXPECT_TRUE(DrvStartPage(&so_));
    // Everything but the surface is null, so the call can succeed only if the refusal is honoured
    // before the arguments are used.
    EXPECT_TRUE(DrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          0xCCCC));
    EXPECT_EQ(Request(PCLESC_WATERMARK_END, &out), 1);
    EXPECT_EQ(ReadWord(out, 0), 0);
    EXPECT_EQ(Request(PCLESC_FORM_WATERMARK_END, &out), 1);
    EXPECT_TRUE(DrvSendPage(&so_));
  }
  EXPECT_TRUE(DrvEndDoc(&so_, 0));
  EXPECT_EQ(pdev_->wPageCount, 2);
  // The PDEV is released before the job is read, so bytes flushed on the way out would also be
  // noticed.
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  pdev_ = nullptr;
  EXPECT_TRUE(EndJob().empty());
}

TEST_F(EscapeTest, RefusalTakesTheLowByte) {
  Open(kPdlHpgl);
  // 0x0101 refuses because its low byte is 1, while 0x0100 is not zero as a DWORD and yet lifts
  // the refusal.
  EXPECT_EQ(Esc(PCLESC_REFUSE_JOB, Dword(0x0101)), 1);
  EXPECT_EQ(pdev_->fSuppressed, 1);
  EXPECT_EQ(Esc(PCLESC_REFUSE_JOB, Dword(0x0100)), 1);
  EXPECT_EQ(pdev_->fSuppressed, 0);
  EXPECT_EQ(Esc(PCLESC_REFUSE_JOB, {}), kFailed);
  EXPECT_EQ(pdev_->fSuppressed, 0);
}

// ---- manual duplex (5020) ----

TEST_F(EscapeTest, ManualDuplexModesSetTheirBits) {
  struct Row {
    const char* name;
    DWORD before;
    DWORD mode;
    DWORD after;
  };
  // Read in pairs, the rows give the bits each mode sets and clears. Mode 0 clears 0x19; mode 1
  // sets 0x09 and clears 0x10; mode 2 sets 0x11 and clears 0x08; mode 3 sets 0x20 and clears 0x18.
  // From 0x3F, mode 2 gives 0x3F - 0x08 = 0x37. Bits 0x06 are left alone by all four.
  const Row rows[] = {
      {"0 from all set", 0x3F, 0, 0x26},
      {"1 from none", 0x00, 1, 0x09},
      {"1 from all set", 0x3F, 1, 0x2F},
      {"2 from none", 0x00, 2, 0x11},
      {"2 from all set", 0x3F, 2, 0x37},
      {"3 from none", 0x00, 3, 0x20},
      {"3 from all set", 0x3F, 3, 0x27},
  };
  Open(kPdlHpgl);
  for (const Row& row : rows) {
    pdev_->dwManualDuplex = row.before;
    // The change marks are zeroed for each row, so the values checked below were set by this call
    // and not left by the previous one.
    pdev_->bChange = 0;
    pdev_->bChange2 = 0;
    pdev_->fSetupChanged = 0;
    EXPECT_EQ(Esc(PCLESC_MANUAL_DUPLEX, Dword(row.mode)), 1) << row.name;
    EXPECT_EQ(pdev_->dwManualDuplex, row.after) << row.name;
    EXPECT_EQ(pdev_->bChange, 0xE2) << row.name;
    EXPECT_EQ(pdev_->bChange2, 0x01) << row.name;
    EXPECT_EQ(pdev_->fSetupChanged, 1) << row.name;
  }
  // The failing calls start from all bits set and no change mark, so a partial update would show.
  // 4 is one past the last mode, and the bytes 2, 0 would select mode 2 if a DWORD were not
  // required.
  pdev_->dwManualDuplex = 0x3F;
  pdev_->fSetupChanged = 0;
  EXPECT_EQ(Esc(PCLESC_MANUAL_DUPLEX, Dword(4)), kFailed);
  EXPECT_EQ(Esc(PCLESC_MANUAL_DUPLEX, Bytes{2, 0}), kFailed);
  EXPECT_EQ(Esc(PCLESC_MANUAL_DUPLEX, {}), kFailed);
  EXPECT_EQ(pdev_->dwManualDuplex, 0x3Fu);
  EXPECT_EQ(pdev_->fSetupChanged, 0);
}

// The PCL 5 commands of the second page's header, with and without a 5020
// between the two pages.
std::vector<std::string> SecondPageCommands(const Bytes& stream) {
  const std::vector<std::string> escapes = PclEscapes(DecodePcl(stream));
  // The page header ends with the HP-GL/2 marker ESC%1B ... ESC%0A.
  auto first = std::find(escapes.begin(), escapes.end(), "ESC%0A");
  // Without the marker there is no second page to cut out, and the empty result makes the checks
  // for resent commands fail.
  if (first == escapes.end()) return {};
  // What lies between the end of the first page's header and the next entry into HP-GL/2 is the
  // second page's PCL 5 set-up. If no such entry follows, the rest of the job is taken.
  auto second = std::find(first + 1, escapes.end(), "ESC%1B");
  return std::vector<std::string>(first + 1, second);
}

TEST_F(EscapeTest, ManualDuplexResendsThePageSetup) {
  // The second model prints duplex by hand (bit 3 of finishCaps' high byte).
  const TestModel& handDuplex = kTestModels[1];
  ASSERT_NE(handDuplex.finishCaps & 0x0800, 0);
  // Prints the same two pages each time and varies only the escape between them, so any difference
  // in the second page's header is due to it.
  const auto job = [&](bool switchDuplex) {
    Open(kPdlPcl5Raster, [](PCLDEVMODE&) {}, handDuplex);
    StartJob();
    EXPECT_TRUE(DrvStartPage(&so_));
    EXPECT_TRUE(DrvSendPage(&so_));
    if (switchDuplex) {
      EXPECT_EQ(Esc(PCLESC_MANUAL_DUPLEX, Dword(2)), 1);
    }
    EXPECT_TRUE(DrvStartPage(&so_));
    EXPECT_TRUE(DrvSendPage(&so_));
    EXPECT_TRUE(DrvEndDoc(&so_, 0));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    pdev_ = nullptr;
    return SecondPageCommands(EndJob());
  };
  // The job without the escape is the control: both pages have the same set-up, so its second page
  // leaves these commands out. Their presence in the other job then shows that the change marks
  // forced them to be sent again.
  const std::vector<std::string> plain = job(false);
  const std::vector<std::string> resent = job(true);
  const auto has = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  // Letter (code 2); orientation word 2 gives 1, one pixel of 1/600 inch is
  // 0.08 of 1/48 inch, top margin 100, text length 6400; the manual feed is
  // source 0; mode 2 asks for the manual-duplex side 2 (flags bit 4), 101.
  for (const char* command : {"ESC&l2A", "ESC&l1o0.08c100e6400F", "ESC&l0H", "ESC&l101S"}) {
    EXPECT_FALSE(has(plain, command)) << command;
    EXPECT_TRUE(has(resent, command)) << command;
  }
}

// ---- the recorder's page set-up services ----

TEST_F(EscapeTest, PageSetupServicesAnswerWhatTheRecorderAnswers) {
  Open(kPdlHpgl);
  Bytes in(sizeof(PCLDEVMODE));
  std::memcpy(in.data(), pdev_->pDevmode, in.size());
  // Both buffers start with the same fill, so bytes that the service does not write also compare
  // equal.
  Bytes direct(32, kFill);
  Bytes own(32, kFill);
  const LONG got = Esc(16383, in, &direct);
  // The recorder's own function is the reference here, so the test requires agreement in the
  // return value and in the output without fixing what they are.
  const LONG expected = static_cast<LONG>(TemfEscape(pdev_, &so_, 16383, static_cast<ULONG>(in.size()), in.data(),
                                                     static_cast<ULONG>(own.size()), own.data()));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(direct, own);
  // A service of the metafile language is not offered in HP-GL/2.
  Bytes out(64, kFill);
  EXPECT_EQ(Esc(16377, in, &out), 0);
  EXPECT_EQ(out, Bytes(64, kFill));
}

}  // namespace
