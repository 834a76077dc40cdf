// The job DEVMODE of CREATEDCPRE: its page formats against GetPaperFormat's
// own answers, the available memory, the job-origin byte, the overlay macros
// and their language, the paper association; a failing event leaves no
// block behind; and ConvertTagListToDevmode's record at its offsets.
#include <cstring>
#include <fstream>
#include <string>

#include "byteorder.h"
#include "docrig.h"
#include "pclui/events/docevents.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperformat.h"

namespace {

// Checks the 1256-byte job DEVMODE that the CREATEDCPRE event hands back, read as raw bytes at
// fixed offsets so that a moved field shows up as a failure. A test typically builds a request
// with Asking, runs it through PrepareDevmode and compares slices from RecordAt with FormatOf,
// which puts the same question to GetPaperFormat directly. Other tests pass such blocks to
// ResolveJobMacros, ApplyPaperAssociation or ConvertTagListToDevmode. Macro, watermark and form
// records have to be added to a printer before a job can resolve them, and option records must be
// built before they are converted.
constexpr char kPrinterA[] = "Tvr DocEvents";
// Windows paper ids.
constexpr SHORT kLetter = 1;
constexpr SHORT kA4 = 9;
constexpr SHORT kA5 = 11;
// Byte offsets of the job DEVMODE.
constexpr size_t kOrientation = 76;
constexpr size_t kPaperSize = 78;
constexpr size_t kCopies = 86;
constexpr size_t kPrintQuality = 90;
constexpr size_t kGraphicsMode = 229;
constexpr size_t kMirror = 237;
constexpr size_t kDriverNameA = 239;
constexpr size_t kPrinterNameA = 271;
constexpr size_t kOverlayOption = 466;
// An overlay name takes 64 bytes, so the second starts at 468 + 64 = 532 and the first macro id
// follows at 596.
constexpr size_t kOverlayName1 = 468;
constexpr size_t kOverlayName2 = 532;
constexpr size_t kMacroId1 = 596;
constexpr size_t kMacroSelected = 598;
constexpr size_t kMacroId2 = 600;
constexpr size_t kFormOverlayName1 = 675;
constexpr size_t kFormOverlayId1 = 804;
// Option bytes of the form's four pairs: 808 and 809 for the overlays, 812 and 813 for the
// watermarks, with the two watermark id bytes between them.
constexpr size_t kFormOverlayOption1 = 808;
constexpr size_t kFormWatermarkId1 = 810;
constexpr size_t kFormWatermarkId2 = 811;
constexpr size_t kFormPaperType = 814;
// Four records of 54 bytes lie end to end from here, at 854, 908, 962 and 1016. The last ends at
// 1070, just before the memory value at 1072.
constexpr size_t kPageFormat1 = 854;
constexpr size_t kPageFormatSize = 54;
constexpr size_t kAvailableMemory = 1072;
constexpr size_t kJobOrigin = 1076;
constexpr size_t kOutputPaper = 1096;

// A public DEVMODE asking for a paper and an orientation.
DEVMODEW Asking(SHORT paper, SHORT orientation) {
  DEVMODEW in{};
  in.dmSize = 220;
  in.dmSpecVersion = 0x0401;
  // By the DEVMODE convention a member counts as a request only when its flag is set here.
  in.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  in.dmPaperSize = paper;
  in.dmOrientation = orientation;
  return in;
}

// The page format GetPaperFormat answers for the job DEVMODE, as bytes.
std::vector<BYTE> FormatOf(HANDLE printer, std::vector<BYTE> job, int paper, int orientation, int back, int last) {
  // The job comes in by value because GetPaperFormat takes a writable DEVMODEW: a write through
  // that pointer cannot reach the bytes the caller goes on comparing.
  PAGEFORMAT format{};
  // Print quality is a signed member, with negative values for the DMRES classes, so the word is
  // sign-extended: 0xFFFC must arrive as -4, not 65532.
  const int quality = static_cast<SHORT>(WordAt(job, kPrintQuality));
  // An EXPECT, since a gtest ASSERT cannot return from a function that has a result. On failure
  // the format still goes back and the caller's comparison runs too.
  EXPECT_EQ(GetPaperFormat(kPrinterA, printer, &format, reinterpret_cast<DEVMODEW*>(job.data()), paper, orientation,
                           back, quality, last),
            1);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&format);
  return std::vector<BYTE>(bytes, bytes + sizeof format);
}

// Records count from 1, so record 3 starts at 854 + 2 * 54 = 962. The job must hold the full 1256
// bytes, which callers assert first because the iterators are not checked here.
std::vector<BYTE> RecordAt(const std::vector<BYTE>& job, int record) {
  const size_t at = kPageFormat1 + static_cast<size_t>(record - 1) * kPageFormatSize;
  return std::vector<BYTE>(job.begin() + static_cast<long>(at), job.begin() + static_cast<long>(at + kPageFormatSize));
}

// Record 1 has to match the requested paper and orientation, record 2 the same paper turned the
// other way, and record 3 the paper and orientation read back out of record 1.
TEST_F(DocEventsTest, PageFormatsAreGetPaperFormatsAnswers) {
  struct Row {
    const char* name;
    SHORT paper;
    SHORT orientation;
    int other;
  };
  const Row rows[] = {{"A4 portrait", kA4, DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE},
                      {"Letter landscape", kLetter, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DEVMODEW in = Asking(row.paper, row.orientation);
    const std::vector<BYTE> job = PrepareDevmode(&in);
    ASSERT_EQ(job.size(), 1256u);
    EXPECT_EQ(WordAt(job, kPaperSize), static_cast<WORD>(row.paper));
    EXPECT_EQ(WordAt(job, kOrientation), static_cast<WORD>(row.orientation));
    // The mirror byte goes into the comparison as the job holds it, so the test does not depend on
    // the printer's default for it.
    const int mirror = job[kMirror];
    EXPECT_EQ(RecordAt(job, 1), FormatOf(printer_, job, row.paper, row.orientation, mirror, 0));
    EXPECT_EQ(RecordAt(job, 2), FormatOf(printer_, job, row.paper, row.other, mirror, 0));
    // Record 3: the paper and signed orientation that record 1 used.
    const std::vector<BYTE> first = RecordAt(job, 1);
    // The orientation at byte 26 of a record carries a sign. A value of -2 is asked for again as
    // orientation 2 with back set to 1, and a value of 2 as orientation 2 with back 0.
    const SHORT used = static_cast<SHORT>(Get16Le(first.data() + 26));
    EXPECT_EQ(RecordAt(job, 3), FormatOf(printer_, job, static_cast<SHORT>(Get16Le(first.data() + 24)),
                                         used < 0 ? -used : used, used < 0 ? 1 : 0, 1));
    EXPECT_EQ(job[kJobOrigin], 1) << "prepared by the events";
  }
}

// The machine's memory as the kernel reports it, in bytes.
unsigned long long MemInfo(const char* key) {
  std::ifstream file("/proc/meminfo");
  for (std::string line; std::getline(file, line);) {
    // Matching at position 0 with the colon included keeps a longer key with the same beginning
    // from being taken. The kernel gives the figure in units of 1024 bytes, and stoull stops at
    // the unit after the digits. A key that is not found gives 0.
    if (line.rfind(std::string(key) + ":", 0) == 0) return std::stoull(line.substr(line.find(':') + 1)) * 1024;
  }
  return 0;
}

TEST_F(DocEventsTest, TheJobCarriesTheAvailableMemory) {
  const std::vector<BYTE> job = PrepareDevmode(nullptr);
  ASSERT_EQ(job.size(), 1256u);
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  const DWORD kept = DwordAt(job, kAvailableMemory);
  EXPECT_GT(kept, 0u);
  // Available memory changes between two calls, so the job's figure is held against the stable
  // total instead of a second reading.
  EXPECT_LE(kept, status.dwTotalPhys);
}

TEST(GlobalMemoryStatusTest, ReportsTheMachineSaturatedAtFourGigabytes) {
  MEMORYSTATUS status;
  // The fill makes a member that the call leaves unwritten show up as 0xEEEEEEEE instead of a
  // plausible zero.
  std::memset(&status, 0xEE, sizeof status);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, 32u);
  const unsigned long long total = MemInfo("MemTotal");
  ASSERT_GT(total, 0u);
  // The member has 32 bits, so a machine with 8 GB must report 0xFFFFFFFF; plain truncation of
  // 0x200000000 would give 0.
  EXPECT_EQ(status.dwTotalPhys, total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(total));
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
  EXPECT_EQ(status.dwTotalVirtual, 0x7FFE0000u);
  GlobalMemoryStatus(nullptr);  // no crash
}

TEST_F(DocEventsTest, AConvertedJobKeepsItsOriginAndPrintsOnItsOutputPaper) {
  std::vector<BYTE> converted(1256);
  // With neither records nor a buffer the call only answers the size needed, which is the size
  // converted was given.
  ASSERT_EQ(ConvertTagListToDevmode(0, kDocPrinter, nullptr, nullptr, 0), 1256);
  PCLUIDATA* context = FillPclUiData(printer_, nullptr);
  ASSERT_NE(context, nullptr);
  // This has to come before the conversion, which reads the records through context->optRecs.
  ASSERT_EQ(BuildOptRecList(context, *context->defaultDevmode, printer_, 0, nullptr, 0, 1), 0);
  ASSERT_EQ(ConvertTagListToDevmode(0, kDocPrinter, context->optRecs,
                                    reinterpret_cast<PCLDEVMODE*>(converted.data()), 0),
            1);
  // The converted block is the test's own buffer, so the context can go before the block is used.
  DestroyPclUiData(context);
  ASSERT_EQ(converted[kJobOrigin], 0x80);
  // A5 is set only in the output paper. Finding 11 in dmPaperSize afterwards therefore shows that
  // the event carried it over.
  Put16Le(converted.data() + kOutputPaper, kA5);
  const std::vector<BYTE> job = PrepareDevmode(reinterpret_cast<DEVMODEW*>(converted.data()));
  ASSERT_EQ(job.size(), 1256u);
  EXPECT_EQ(job[kJobOrigin], 0x80);
  EXPECT_EQ(WordAt(job, kOutputPaper), kA5);
  EXPECT_EQ(WordAt(job, kPaperSize), kA5) << "the output paper becomes the job's paper";
  EXPECT_EQ(RecordAt(job, 4), FormatOf(printer_, job, kA5, static_cast<SHORT>(WordAt(job, kOrientation)),
                                       job[kMirror], 0));
}

// Both PRE events must fail cleanly: -1, ERROR_INVALID_DATA, a null output pointer and no global
// block left allocated.
TEST_F(DocEventsTest, AFailedPreEventLeavesNoDevmode) {
  WCHAR device[] = u"Tvr DocEvents";
  DOCEVENT_CREATEDCPRE pre{nullptr, device, nullptr, FALSE};
  struct Row {
    const char* name;
    int event;
    PVOID in;
    ULONG inSize;
  };
  DEVMODEW* none = nullptr;
  // The two events take different input: CREATEDCPRE a structure, RESETDCPRE the address of a
  // DEVMODEW pointer, which is null here.
  const Row rows[] = {{"CREATEDCPRE", DOCUMENTEVENT_CREATEDCPRE, &pre, sizeof pre},
                      {"RESETDCPRE", DOCUMENTEVENT_RESETDCPRE, &none, sizeof none}};
  // A first call makes what the code keeps for the process (its error
  // texts, its caches), which the counts below are not about.
  PCLDEVMODE* warm = nullptr;
  DrvDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof warm, &warm);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts as a non-null value, so the null check below passes only if the event itself writes
    // the pointer.
    PCLDEVMODE* job = reinterpret_cast<PCLDEVMODE*>(0x1);
    const int before = PlatLiveGlobalBlocks();
    // Clears the thread's error, so one left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    // A handle the spooler does not know: the printer's settings cannot be read.
    EXPECT_EQ(DrvDocumentEvent(nullptr, nullptr, row.event, row.inSize, row.in, sizeof job, &job), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(job, nullptr) << "GDI is handed no block";
    EXPECT_EQ(PlatLiveGlobalBlocks(), before);
  }
}

// An overlay name resolves to a macro id only if the macro has the job's language or none. A macro
// of the other language gives id 0 and loses its name, while a name without any macro gives id 0
// and stays. In these rows option 1 selects the first id and option 0 the second.
TEST_F(DocEventsTest, OverlayMacrosMustSpeakTheJobsLanguage) {
  const WORD pcl5 = 5, pclxl = 6;
  ASSERT_EQ(AddMacroRecord(kPrinterA, 21, "Letterhead", nullptr, &pcl5), 21);
  ASSERT_EQ(AddMacroRecord(kPrinterA, 32752, "Logo", nullptr, &pclxl), 32752);
  ASSERT_EQ(AddMacroRecord(kPrinterA, 22, "Plain", nullptr, nullptr), 22);
  struct Row {
    const char* name;
    BYTE graphicsMode;
    const char* overlay1;
    const char* overlay2;
    BYTE option;
    WORD id1, selected, id2;
    std::string kept1, kept2;
  };
  const Row rows[] = {
      {"PCL 5 job: a PCL 5 macro and one without a kind", 0, "LETTERHEAD", "Plain", 1, 21, 21, 22, "LETTERHEAD",
       "Plain"},
      {"PCL 5 job: an XL macro clears its name", 0, "Logo", "Plain", 0, 0, 22, 22, "", "Plain"},
      {"PCL XL job: the XL macro, a PCL 5 one cleared", 2, "Letterhead", "logo", 0, 0, 32752, 32752, "", "logo"},
      {"a name no macro has stays", 0, "Missing", "", 1, 0, 0, 0, "Missing", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<BYTE> job = PrepareDevmode(nullptr);
    ASSERT_EQ(job.size(), 1256u);
    job[kGraphicsMode] = row.graphicsMode;
    job[kOverlayOption] = row.option;
    // Clears both 64-byte names at once. The copies below leave out the terminator and rely on
    // these zeros.
    std::memset(job.data() + kOverlayName1, 0, 128);
    std::memcpy(job.data() + kOverlayName1, row.overlay1, std::strlen(row.overlay1));
    std::memcpy(job.data() + kOverlayName2, row.overlay2, std::strlen(row.overlay2));
    auto* dm = reinterpret_cast<PCLDEVMODE*>(job.data());
    // Filled with a value no row expects, so an id of 0 must have been written by the call.
    WORD ids[3] = {0xEEEE, 0xEEEE, 0xEEEE};
    ResolveJobMacros(dm, &ids[0], &ids[1], &ids[2], printer_);
    EXPECT_EQ(ids[0], row.id1);
    EXPECT_EQ(ids[1], row.selected);
    EXPECT_EQ(ids[2], row.id2);
    EXPECT_EQ(TextAt(job, kOverlayName1, 64), row.kept1);
    EXPECT_EQ(TextAt(job, kOverlayName2, 64), row.kept2);
  }
}

// Applies a form by its paper id and tests both sides of each limit: 640 and 671 take effect,
// while 639 and 672 must leave the whole job byte for byte as it was.
TEST_F(DocEventsTest, PaperAssociationsLieIn640To671) {
  // A model whose papers take custom forms.
  constexpr char kAssocA[] = "Tvr Assoc";
  HANDLE xl = InstallTestPrinter(u"Tvr Assoc", u"Torvane TL 2400 XL");
  ASSERT_NE(xl, nullptr);
  auto prepare = [&](const DEVMODEW* input) {
    WCHAR device[] = u"Tvr Assoc";
    DOCEVENT_CREATEDCPRE pre{nullptr, device, const_cast<DEVMODEW*>(input), FALSE};
    PCLDEVMODE* block = nullptr;
    std::vector<BYTE> bytes;
    // Only a result of 1 yields a block, and the caller owns it: it is copied and then freed. Any
    // other result gives an empty vector, which the size checks catch.
    if (DrvDocumentEvent(xl, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof block, &block) == 1) {
      bytes.assign(reinterpret_cast<BYTE*>(block), reinterpret_cast<BYTE*>(block) + sizeof *block);
      GlobalFree(block);
    }
    return bytes;
  };
  const WORD pcl5 = 5;
  ASSERT_EQ(AddMacroRecord(kAssocA, 31, "Invoice head", nullptr, &pcl5), 31);
  const WORD pclxl = 6;
  // The same name is added once for each language, so the id found tells which language the lookup
  // used: 31 for PCL 5, 32752 for PCL XL.
  ASSERT_EQ(AddMacroRecord(kAssocA, 32752, "Invoice head", nullptr, &pclxl), 32752);
  const BYTE font[60] = {};
  // An id above 255, because the job keeps one byte of it: 0x0105 must arrive as 0x05.
  ASSERT_EQ(AddWatermarkRecord(kAssocA, 0x0105, "Copy", "COPY", font, 0, nullptr), 0x0105);
  ASSERT_EQ(AddWatermarkRecord(kAssocA, 7, "Draft", "DRAFT", font, 0, nullptr), 7);
  ASSOCFORMREC form{};
  std::strcpy(form.name, "Invoice");
  form.paper = kA4;
  form.paperType = 3;
  // Pairs 0 and 1 name overlays, pairs 2 and 3 watermarks. Pair 1 has an option but no name.
  std::strcpy(form.pairs[0].name, "Invoice head");
  form.pairs[0].option = 2;
  form.pairs[1].option = 1;
  std::strcpy(form.pairs[2].name, "Copy");
  form.pairs[2].option = 1;
  std::strcpy(form.pairs[3].name, "draft");
  form.pairs[3].option = 0;
  ASSERT_EQ(AddAssocForm(kAssocA, 640, &form), 640);
  std::strcpy(form.name, "Last form");
  ASSERT_EQ(AddAssocForm(kAssocA, 671, &form), 671);
  struct Row {
    const char* name;
    SHORT paper;
    bool applied;
  };
  const Row rows[] = {{"639", 639, false}, {"640", 640, true}, {"671", 671, true}, {"672", 672, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<BYTE> job = prepare(nullptr);
    ASSERT_EQ(job.size(), 1256u);
    // The association goes by the paper at the start of page format 1, so changing that word alone
    // is enough; dmPaperSize stays at the default.
    Put16Le(job.data() + kPageFormat1, static_cast<WORD>(row.paper));
    job[kGraphicsMode] = 0;  // PCL 5: the macro of language 5
    const std::vector<BYTE> before = job;
    ApplyPaperAssociation(reinterpret_cast<PCLDEVMODE*>(job.data()), xl);
    if (!row.applied) {
      EXPECT_EQ(job, before) << "nothing changes";
      continue;
    }
    EXPECT_EQ(job[kFormPaperType], 3);
    EXPECT_EQ(job[kFormOverlayOption1], 2);
    EXPECT_EQ(job[kFormOverlayOption1 + 1], 1);
    EXPECT_EQ(job[812], 1);
    EXPECT_EQ(job[813], 0);
    EXPECT_EQ(WordAt(job, kFormOverlayId1), 31);
    EXPECT_EQ(TextAt(job, kFormOverlayName1, 64), "Invoice head");
    EXPECT_EQ(job[kFormWatermarkId1], 0x05) << "the id's low byte";
    EXPECT_EQ(job[kFormWatermarkId2], 7) << "names match without regard to case";
  }
  // Through the whole event: a job on the association's paper.
  DEVMODEW in = Asking(640, DMORIENT_PORTRAIT);
  in.dmFields = DM_PAPERSIZE;
  const std::vector<BYTE> job = prepare(&in);
  ASSERT_EQ(job.size(), 1256u);
  EXPECT_EQ(WordAt(job, kPageFormat1), 640);
  EXPECT_EQ(WordAt(job, kFormOverlayId1), job[kGraphicsMode] == 2 ? 32752 : 31) << "the job's language";
  EXPECT_EQ(job[kFormPaperType], 3);
  ClosePrinter(xl);
}

TEST_F(DocEventsTest, ConvertTagListToDevmodeBuildsAWholeConvertedJob) {
  DEVMODEW in{};
  in.dmSize = 220;
  in.dmSpecVersion = 0x0401;
  in.dmFields = DM_COPIES;
  in.dmCopies = 3;
  PCLUIDATA* context = FillPclUiData(printer_, &in);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(BuildOptRecList(context, *context->defaultDevmode, printer_, 0, nullptr, 0, 1), 0);
  // The buffer starts out as 0xEE, so a member the conversion does not write cannot pass for a
  // zero or a default.
  std::vector<BYTE> out(1256, 0xEE);
  EXPECT_EQ(ConvertTagListToDevmode(0, u"No Such Printer", context->optRecs,
                                    reinterpret_cast<PCLDEVMODE*>(out.data()), 0),
            0);
  ASSERT_EQ(ConvertTagListToDevmode(0, kDocPrinter, context->optRecs, reinterpret_cast<PCLDEVMODE*>(out.data()), 0),
            1);
  DestroyPclUiData(context);
  // dmDeviceName: the wide driver name.
  const char16_t* wide = u"Torvane TL 1200";
  // Runs to index 15 to take in the terminator after the 15 characters.
  for (size_t i = 0; i <= 15; ++i) EXPECT_EQ(WordAt(out, 2 * i), static_cast<WORD>(wide[i])) << "character " << i;
  EXPECT_EQ(WordAt(out, 64), 0x0401);
  EXPECT_EQ(WordAt(out, 68), 220);
  // dmDriverExtra: 220 public bytes and 1036 private ones make up the 1256.
  EXPECT_EQ(WordAt(out, 70), 1036);
  EXPECT_EQ(WordAt(out, kCopies), 3) << "the option records' copies";
  EXPECT_EQ(DwordAt(out, 220), 0xBC97A4E2u);
  EXPECT_EQ(WordAt(out, 304), 566);
  EXPECT_EQ(DwordAt(out, 424), 0xBC97A4E2u);
  // The third copy of the signature fills the last four bytes, 1252 to 1255, so a block cut short
  // would lose it.
  EXPECT_EQ(DwordAt(out, 1252), 0xBC97A4E2u);
  EXPECT_EQ(TextAt(out, kDriverNameA, 32), "Torvane TL 1200");
  EXPECT_EQ(TextAt(out, kPrinterNameA, 32), "Tvr DocEvents");
  EXPECT_EQ(out[kJobOrigin], 0x80);
  const SHORT paper = static_cast<SHORT>(WordAt(out, kPaperSize));
  EXPECT_EQ(RecordAt(out, 1), FormatOf(printer_, out, paper, static_cast<SHORT>(WordAt(out, kOrientation)),
                                       out[kMirror], 0));
}

}  // namespace
