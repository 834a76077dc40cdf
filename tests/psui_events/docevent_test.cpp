// Tests of DrvDocumentEvent with the recording graphics DLL: each event's
// effect on the job's record and the escapes it sends, as one table, and the
// edges around it. DEVDATA and JOBINFO are read in two steps, size then
// block, so each read shows as two escapes (the output file, the QDF file, the page counter of each
// job, the cover page's own page).
#include "psui/events/docevent.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "evtest.h"
#include "psui/events/devdata.h"
#include "psui/events/docjob.h"

namespace {

// Each test edits the job's record, sends document events and compares what the recording graphics
// DLL kept: escape codes, passed-through bytes, page and reset counts. The record is a part of
// fake_.devdata, so a change made through JobRecord() reaches the handler when it reads DEVDATA
// with escape 5003. The events of one job share state kept for the context, such as the page
// counter, which DOCUMENTEVENT_DELETEDC drops, so their order matters. The last two groups send no
// events and call JobInfoString and CheckSimpleTextSetting directly.
std::string ReadHostFile(const char* path) {
  std::string out;
  // A file that cannot be opened gives the same empty string as an empty file, so the caller's
  // comparison fails instead of the read.
  if (FILE* f = std::fopen(path, "rb")) {
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
    std::fclose(f);
  }
  return out;
}

class DocEventTest : public EventTest {
 protected:
  // The base fixture must come first because it binds the recording DLL, and StartJob must precede
  // the two Put calls because it installs the printer they write to. The stored stamp is a
  // comma-separated record whose 17th field, DRAFT, is its name.
  void SetUp() override {
    EventTest::SetUp();
    StartJob();
    PutDword(printer_, u"Number of Watermark Strings", 1);
    PutData(printer_, u"Watermark1", REG_SZ, WideBytes(u"DRAFT,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0,DRAFT"));
  }
  // The defaults suit events without data: a null pointer with a size of 0 in both directions.
  int Event(int event, ULONG inSize = 0, PVOID in = nullptr, ULONG outSize = 0, PVOID out = nullptr) {
    return DrvDocumentEvent(printer_, hdc_, event, inSize, in, outSize, out);
  }
  // The record last handed over with 5005.
  const PSDEVMODE* Sent() const {
    // The search runs backwards because 5005 may have been sent more than once. The size is
    // checked before the bytes are read as a record. The result points into fake_.escapes, so it
    // must not be used after that list grows or is cleared.
    for (auto it = fake_.escapes.rbegin(); it != fake_.escapes.rend(); ++it) {
      if (it->code == 5005 && it->in.size() == PSDEVMODE_SIZE) return reinterpret_cast<const PSDEVMODE*>(it->in.data());
    }
    return nullptr;
  }
  // Plays the graphics DLL's part: the fake has no step that marks the first page as done, so a
  // test states it here before sending STARTPAGE.
  void FirstPageDone(bool done) {
    const DWORD value = done ? 1 : 0;
    std::memcpy(fake_.devdata.data() + kDevDataFirstPageDone, &value, 4);
  }
  // Replaces the kind bits and keeps the rest of flags1. The value is not shifted or masked, so it
  // must already lie within kOutputKindMask.
  void SetKind(DWORD kind) { JobRecord()->flags1 = (JobRecord()->flags1 & ~kOutputKindMask) | kind; }
};

// Each row changes a fresh job, sends one event and gives the expected answer and the exact order
// of escapes. In the lists 5003 twice is the two-step read of DEVDATA, and 5005 hands the record
// back.
TEST_F(DocEventTest, EachEventsEffectAndEscapes) {
  struct Row {
    const char* name;
    std::function<void()> setup;
    int event;
    int answer;
    std::vector<int> codes;
    std::function<void()> check;
  };
  // Setup and check are called for every row, and calling an empty std::function throws, so rows
  // without work need a real function that does nothing.
  const auto nothing = [] {};
  const Row rows[] = {
      {"a first page clears the cancel bit and writes the names",
       [&] { JobRecord()->flags2 |= kJobCancelled; },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005},
       [&] {
         const PSDEVMODE* sent = Sent();
         ASSERT_NE(sent, nullptr);
         // The bit was set in DEVDATA, so finding it clear here shows that the handler changed the
         // record before handing it over.
         EXPECT_EQ(sent->flags2 & kJobCancelled, 0u);
         // Room for 40 characters and the terminator. Each call also writes its size variable,
         // hence one for each name.
         char user[41] = {}, computer[41] = {};
         DWORD us = sizeof user, cs = sizeof computer;
         GetUserNameA(user, &us);
         GetComputerNameA(computer, &cs);
         EXPECT_STREQ(sent->userName, user);
         EXPECT_STREQ(sent->computerName, computer);
       }},
      {"an unknown stamp becomes (None) in both records",
       [&] {
         // The name field starts at byte 420 and holds 40 UTF-16 units, 80 bytes, so it ends at
         // 500, where the name for the other pages begins.
         PutWideField(JobRecord(), 420, u"GONE", 40);
         // With 1 the name is looked up in the printer's list, where SetUp stored DRAFT and no
         // GONE.
         JobRecord()->stampFirstStore = 1;
       },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005},
       [&] {
         ASSERT_NE(Sent(), nullptr);
         EXPECT_EQ(WideAt(Sent(), 420, 40), "(None)");
       }},
      {"an overlay that is not stored becomes (None)",
       [&] { lstrcpynA(JobRecord()->overlayFirst, "Letterhead", 64); },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005},
       [&] {
         ASSERT_NE(Sent(), nullptr);
         EXPECT_STREQ(Sent()->overlayFirst, "(None)");
       }},
      {"a first page with a stamp defines its form",
       [&] {
         // DRAFT is in the list, so the form setup follows the 5005. Of its five 19s two open the
         // setup, two frame the form and one closes the setup. The 5001 and 5002 pairs switch the
         // forms and the drawing pass on and off.
         PutWideField(JobRecord(), 420, u"DRAFT", 40);
         JobRecord()->stampFirstStore = 1;
       },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005, 19, 19, 5001, 5002, 5002, 19, 19, 5001, 19, 5009}, nothing},
      {"a job of output kind 5 gets no stamps",
       [&] {
         PutWideField(JobRecord(), 420, u"DRAFT", 40);
         JobRecord()->stampFirstStore = 1;
         // The stamp is the same as in the row before, so the missing setup escapes come from the
         // output kind alone.
         SetKind(5);
       },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005}, nothing},
      {"a job whose DEVDATA says no stamps gets none",
       [&] {
         PutWideField(JobRecord(), 420, u"DRAFT", 40);
         JobRecord()->stampFirstStore = 1;
         // Sets the lowest bit and keeps the other flags. The stamp is again a valid one, so this
         // bit alone must hold back the setup.
         fake_.devdata[kDevDataFlags] |= 1;
       },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 5005}, nothing},
      {"a later page sends nothing", [&] { FirstPageDone(true); }, DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003}, nothing},
      {"a later page asked to send the forms again",
       [&] {
         FirstPageDone(true);
         PutWideField(JobRecord(), 420, u"DRAFT", 40);
         JobRecord()->stampFirstStore = 1;
         // The request makes a later page do the form setup. Here the forms go out before the
         // 5005, while on a first page the 5005 comes first.
         JobRecord()->flags2 |= kJobResendDevMode;
       },
       DOCUMENTEVENT_STARTPAGE, 1, {5003, 5003, 19, 19, 5001, 5002, 5002, 19, 19, 5001, 19, 5009, 5005},
       [&] {
         ASSERT_NE(Sent(), nullptr);
         // The request counts once: the record handed over no longer carries it.
         EXPECT_EQ(Sent()->flags2 & kJobResendDevMode, 0u);
       }},
      {"no DEVDATA", [&] { fake_.devdata.clear(); }, DOCUMENTEVENT_STARTPAGE, 1, {5003}, nothing},
      {"the end of a job that is no fax", nothing, DOCUMENTEVENT_ENDDOCPRE, 1, {5003, 5003},
       [&] { EXPECT_EQ(fake_.resets, 0); }},
      {"the end of a fax job without a cover page", [&] { SetKind(kOutputFax); }, DOCUMENTEVENT_ENDDOCPRE, 1, {5003, 5003},
       [&] { EXPECT_EQ(fake_.resets, 0); }},
      {"the end of a fax job with a cover page",
       [&] {
         SetKind(kOutputFax);
         const DWORD on = 1;
         // The DWORD at byte 228 of the fax block switches the cover page on. The fax row before
         // this one leaves it alone and expects no page.
         std::memcpy(JobRecord()->faxInfo + 228, &on, 4);
       },
       DOCUMENTEVENT_ENDDOCPRE, 1, {5003, 5003, 19, 19},
       [&] {
         // The cover page is one extra page with two resets of the context. The fake only counts
         // these calls, so their order is not checked here.
         EXPECT_EQ(fake_.resets, 2);
         EXPECT_EQ(fake_.pagesStarted, 1);
         EXPECT_EQ(fake_.pagesEnded, 1);
         // A search backwards from position 0 can match only at the start, so this tests that the
         // marker is the first thing sent.
         EXPECT_EQ(fake_.passthrough.rfind("%%Make this page the Fax Cover page: \n", 0), 0u);
       }},
      {"after the job without a QDF file", nothing, DOCUMENTEVENT_ENDDOCPOST, 1, {5008, 5003, 5003}, nothing},
      {"delete the context", nothing, DOCUMENTEVENT_DELETEDC, 1, {}, nothing},
      {"reset before", nothing, DOCUMENTEVENT_RESETDCPRE, 0, {}, nothing},
      {"reset after", nothing, DOCUMENTEVENT_RESETDCPOST, 0, {}, nothing},
      {"end of a page", nothing, DOCUMENTEVENT_ENDPAGE, 0, {}, nothing},
      {"abort", nothing, DOCUMENTEVENT_ABORTDOC, 0, {}, nothing},
      {"escape", nothing, DOCUMENTEVENT_ESCAPE, 0, {}, nothing},
  };
  // Copied before the first row because the setups edit the block, one of them empties it, and the
  // fake writes each 5005 record back into it.
  const std::vector<BYTE> fresh = fake_.devdata;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Must come before the setup, which edits the restored bytes. JobRecord() works out its
    // pointer on each call, so it stays right even if the vector moved its storage.
    fake_.devdata = fresh;
    fake_.escapes.clear();
    fake_.passthrough.clear();
    fake_.texts.clear();
    fake_.resets = fake_.pagesStarted = fake_.pagesEnded = 0;
    row.setup();
    EXPECT_EQ(Event(row.event), row.answer);
    // A block that is not there shows as one escape instead of two, because its size is answered
    // as 0. That is why the row without DEVDATA expects a single 5003 and ENDDOCPOST a single
    // 5008.
    EXPECT_EQ(fake_.Codes(), row.codes);
    row.check();
    // Drops what the handler kept for the context, so the next row begins like a new job. The
    // escapes this may add are cleared at the top of the loop.
    Event(DOCUMENTEVENT_DELETEDC);
  }
}

// Follows the record through context creation: CREATEDCPRE returns a block through the output
// pointer, and CREATEDCPOST receives that pointer as its input.
TEST_F(DocEventTest, CreateTheContext) {
  DOCEVENT_CREATEDCPRE pre{const_cast<LPWSTR>(u"Torvane PS Test"), const_cast<LPWSTR>(kPrinterName), nullptr,
                           FALSE};
  PVOID block = nullptr;
  // An input of 12 bytes is shorter than the structure, so the event answers 0 and leaves the
  // output pointer as it was.
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, 12, &pre, sizeof block, &block), 0);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof block, &block), 1);
  ASSERT_NE(block, nullptr);
  // The public DEVMODEW is 220 bytes long, so this reads the first DWORD of the driver's own part.
  EXPECT_EQ(Le32(block, 220), 43u);
  // These are dmSize and dmDriverExtra. Their sum is the length of the whole record, the same 1804
  // bytes the fake takes with 5005.
  EXPECT_EQ(Le16(block, 68) + Le16(block, 70), 1804u);
  EXPECT_EQ(WideAt(block, 0, 32), "Tvr PS Props");
  // The context does not exist yet at this event, so there is nothing to send an escape to.
  EXPECT_TRUE(fake_.escapes.empty());
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block), 1);
  // Escape 8, QUERYESCSUPPORT, asks whether 5006 is known. Only then is 5006 sent to read the
  // version.
  EXPECT_EQ(fake_.Codes(), (std::vector<int>{8, 5006}));
  EXPECT_EQ(Le32(fake_.escapes[0].in.data(), 0), 5006u);
  PVOID none = nullptr;
  // A valid pointer to a null block is refused with -1, which fails the creation of the context.
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof none, &none), -1);
}

// The two rows fail at different steps: the first DLL knows 5006 but answers 27 where the fake's
// usual answer is 28, the second denies 5006 when asked with escape 8. Both must end in -1 and one
// message box.
TEST_F(DocEventTest, AGraphicsDllThatDoesNotSpeakTheEscapesFailsTheContext) {
  struct Row {
    const char* name;
    DWORD version;
    bool knows;
  };
  const Row rows[] = {{"version 27", 27, true}, {"no version escape", 28, false}};
  for (const Row& row : rows) {
    fake_.version = row.version;
    fake_.knowsVersion = row.knows;
    // Message boxes pile up across rows, and the count of 1 below holds only from an empty list.
    PlatClearMessageBoxes();
    PVOID block = GlobalAlloc(GPTR, 1804);
    EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block), -1) << row.name;
    const auto boxes = PlatMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row.name;
    EXPECT_EQ(boxes[0].caption, "Printer settings");
    EXPECT_EQ(boxes[0].text, "The printer Tvr PS Props cannot print with this driver: its PostScript graphics "
                             "driver is not the one this driver needs.");
  }
  // The context is the application's to delete: it still works.
  EXPECT_EQ(GetMapMode(hdc_), MM_TEXT);
}

// Without a file or reverse order the job needs no JOBINFO, so DEVDATA is read and no 5007
// follows.
TEST_F(DocEventTest, StartDocumentToThePrinterLeavesTheOutputAlone) {
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPRE, sizeof doc, &doc), 1);
  EXPECT_EQ(doc.lpszOutput, nullptr);
  EXPECT_EQ(fake_.Codes(), (std::vector<int>{5003, 5003}));
}

TEST_F(DocEventTest, ABareOutputFileNameIsTakenInTheCurrentDirectory) {
  // Kind 4 sends the job to the file named in the record at byte 238.
  SetKind(4);
  PutWideField(JobRecord(), 238, u"out.ps", 40);
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  const std::u16string expected = std::u16string(current) + u"\\out.ps";
  // A file left by an earlier run would make the check for its existence below pass without the
  // handler having made it.
  DeleteFileW(expected.c_str());
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPRE, sizeof doc, &doc), 1);
  ASSERT_NE(doc.lpszOutput, nullptr);
  EXPECT_EQ(std::u16string(doc.lpszOutput), expected);
  // The file exists before any document data is written, so the handler itself created it.
  EXPECT_NE(GetFileAttributesW(expected.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(fake_.Codes(), (std::vector<int>{5003, 5003, 5007}));
  // The JOBINFO: size, no job id yet, the DOCINFOW, its own output (none),
  // then the document name at 32 and the file name after it.
  const std::vector<BYTE>& info = fake_.jobinfo;
  ASSERT_GE(info.size(), 32u);
  // The head takes 32 bytes, and each string has 6 characters and a terminator, 7 units or 14
  // bytes, which gives 60 in all.
  EXPECT_EQ(Le32(info.data(), 0), 32u + 14u + 14u);
  EXPECT_EQ(Le32(info.data(), 16), 32u);
  EXPECT_EQ(Le32(info.data(), 20), 0u);
  // The second string starts where the first ends: 32 + 14 = 46.
  EXPECT_EQ(Le32(info.data(), 24), 46u);
  // The field for the QDF file's name stays 0, as pages in normal order need no such file.
  EXPECT_EQ(Le32(info.data(), 28), 0u);
  EXPECT_EQ(WideAt(info.data(), 32, 7), "Report");
  // The name is kept as the record has it, without the directory that was added for lpszOutput.
  EXPECT_EQ(WideAt(info.data(), 46, 7), "out.ps");
  // After the spooler's StartDoc the application gets its own output back.
  DWORD jobId = 17;
  // Kept now because STARTDOCPOST puts the null back into the DOCINFOW, and the value is compared
  // below.
  LPCWSTR allocated = doc.lpszOutput;
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId), 1);
  EXPECT_EQ(doc.lpszOutput, nullptr);
  EXPECT_EQ(Le32(fake_.jobinfo.data(), 4), 17u);
  // The JOBINFO field is a DWORD, so just the low 32 bits of the pointer can be compared.
  EXPECT_EQ(Le32(fake_.jobinfo.data(), 12), static_cast<DWORD>(reinterpret_cast<uintptr_t>(allocated)));
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
  EXPECT_TRUE(fake_.jobinfo.empty()) << "cleared with 5007 without input";
  DeleteFileW(expected.c_str());
}

// Two jobs go to a named file. The first confirms the name and empties the old file, the second
// has no name to confirm and is stopped with -1.
TEST_F(DocEventTest, AnExistingFileIsReplacedOnlyWhenTheNameIsConfirmed) {
  SetKind(4);
  PutWideField(JobRecord(), 238, u"C:\\kept.ps", 40);
  HANDLE file = CreateFileW(u"C:\\kept.ps", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Four bytes of content make the replacement visible, since the size must be 0 afterwards.
  WriteFile(file, "keep", 4, &written, nullptr);
  CloseHandle(file);
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  // The output-file dialog's person accepts the name shown: the file is replaced.
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPRE, sizeof doc, &doc), 1);
  file = CreateFileW(u"C:\\kept.ps", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  CloseHandle(file);
  // No STARTDOCPOST is sent for this job, so the test frees the name the handler allocated.
  GlobalFree(const_cast<LPWSTR>(doc.lpszOutput));
  // With no name, the dialog's OK cannot be pressed: the job stops.
  PutWideField(JobRecord(), 238, u"", 40);
  // A new structure, because the first still points to the freed name.
  DOCINFOW again{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPRE, sizeof again, &again), -1);
  EXPECT_EQ(again.lpszOutput, nullptr);
}

// Reversing needs the whole job first, so the spooler's output is sent to a temporary file, and
// ENDDOCPOST prints that file as a second job and deletes it.
TEST_F(DocEventTest, ReverseOrderToThePrinterGetsAQdfFileAndItsRunAfterTheJob) {
  JobRecord()->reverseOrder = 1;
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPRE, sizeof doc, &doc), 1);
  ASSERT_NE(doc.lpszOutput, nullptr);
  // A copy, since the pointer in doc is taken back at STARTDOCPOST while the name is needed to the
  // end of the test.
  const std::u16string qdf(doc.lpszOutput);
  EXPECT_NE(qdf.find(u"QDF"), std::u16string::npos);
  EXPECT_NE(GetFileAttributesW(qdf.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_GE(fake_.jobinfo.size(), 32u);
  // This field was 0 for a plain output file. Here it holds the offset of the QDF file's name, by
  // which ENDDOCPOST can find the file.
  EXPECT_NE(Le32(fake_.jobinfo.data(), 28), 0u);
  // The job's spooled PostScript in the QDF file, as the spooler would write it.
  HANDLE file = CreateFileW(qdf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  // The 21 bytes are 12 for the page comment and 9 for showpage, each with its line end.
  WriteFile(file, "%%Page: 1 1\nshowpage\n", 21, &written, nullptr);
  CloseHandle(file);
  DWORD jobId = 3;
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId), 1);
  EXPECT_EQ(doc.lpszOutput, nullptr);
  ASSERT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
  EXPECT_EQ(GetFileAttributesW(qdf.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted after its run";
  // The second spooler job holds the spooled PostScript behind its header
  // line: the newest job file the spooler kept.
  const char* spooled = nullptr;
  // There is no break, so the highest job id with a kept file wins. The search covers ids 1 to 63.
  for (DWORD id = 1; id < 64; ++id) {
    if (const char* kept = PlatJobFile(id)) spooled = kept;
  }
  ASSERT_NE(spooled, nullptr);
  EXPECT_EQ(ReadHostFile(spooled), "%!PS-Adobe-3.0\n%%Page: 1 1\nshowpage\n");
}

// Two contexts get page events, and each must keep its own count; then a fax cover page is started
// on the first one.
TEST_F(DocEventTest, ThePageCounterBelongsToEachJob) {
  HDC other = CreateCompatibleDC(nullptr);
  // A second recording DLL with its own DEVDATA keeps the two jobs apart, so marking the first
  // page done in fake_ leaves this one at its first page.
  FakeGraphics second;
  second.hdc = other;
  second.devdata = fake_.devdata;
  ASSERT_TRUE(PlatSetPrinterHooks(other, &kFakeHooks, &second));
  FirstPageDone(false);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  FirstPageDone(true);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  ASSERT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1);
  ASSERT_EQ(DrvDocumentEvent(printer_, other, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(JobPageCounter(hdc_), 3u);
  EXPECT_EQ(JobPageCounter(other), 1u);
  // The cover page's own page is not counted and runs no first-page work.
  SetKind(kOutputFax);
  const DWORD on = 1;
  std::memcpy(JobRecord()->faxInfo + 228, &on, 4);
  // The earlier first page sent a 5005, which would fail the loop below if it stayed in the list.
  fake_.escapes.clear();
  // GDI sends the cover page's StartPage to the event handler as well.
  fake_.onStartPage = [&] { EXPECT_EQ(Event(DOCUMENTEVENT_STARTPAGE), 1); };
  ASSERT_EQ(Event(DOCUMENTEVENT_ENDDOCPRE), 1);
  // Unhooked so that no later StartPage calls back into the event handler.
  fake_.onStartPage = nullptr;
  EXPECT_EQ(JobPageCounter(hdc_), 3u);
  for (const EscapeCall& e : fake_.escapes) EXPECT_NE(e.code, 5005) << "no first-page work for the cover page";
  // The count is 3 printed pages + 1 cover page = 4, passed on as the number to print when the
  // printer has no counter of its own.
  EXPECT_NE(fake_.passthrough.find("{4 strPP cvs show}"), std::string::npos) << "three pages and the cover page";
  DrvDocumentEvent(printer_, other, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  EXPECT_EQ(JobPageCounter(other), 0u);
  // Deleted before second goes out of scope, because the hooks of this context hold its address.
  DeleteDC(other);
}

}  // namespace

namespace {

// JobInfoString gets a block, its size and the position of an offset field. Each row spoils one of
// these, and the answer must be null unless the whole string with its terminator fits.
TEST(JobInfoStringTest, StringsMustEndWithinTheBlock) {
  // A JOBINFO of 46 bytes: the head, then "Report" (7 units) at 32.
  std::vector<BYTE> info(32, 0);
  info[0] = 46;
  info[16] = 32;
  for (char c : std::string("Report")) info.insert(info.end(), {static_cast<BYTE>(c), 0});
  // The terminator takes the last two bytes: 32 + 12 + 2 = 46.
  info.insert(info.end(), {0, 0});
  ASSERT_EQ(info.size(), 46u);
  struct Row {
    const char* name;
    DWORD field;
    // One byte is enough, as it replaces the low byte of a field whose other bytes are 0.
    BYTE offset;
    DWORD size;
    const char* text;  // null: no string
  };
  const Row rows[] = {
      {"the document name", kJobInfoDocName, 32, 46, "Report"},
      {"a field of 0", kJobInfoPsFile, 0, 46, nullptr},
      {"an offset inside the head", kJobInfoDocName, 8, 46, nullptr},
      {"an offset past the end", kJobInfoDocName, 60, 46, nullptr},
      {"an odd offset", kJobInfoDocName, 33, 46, nullptr},
      {"no terminator within the block", kJobInfoDocName, 32, 44, nullptr},
  };
  for (const Row& row : rows) {
    // Each row overwrites a field, so it works on a copy. The size stored at the start of the
    // block stays 46; in the last row the 44 passed in cuts off the terminator at bytes 44 and 45.
    std::vector<BYTE> block = info;
    block[row.field] = row.offset;
    LPCWSTR text = JobInfoString(block.data(), row.size, row.field);
    if (row.text == nullptr) {
      EXPECT_EQ(text, nullptr) << row.name;
    } else {
      ASSERT_NE(text, nullptr) << row.name;
      EXPECT_EQ(WideAt(text, 0, 20), row.text) << row.name;
    }
  }
  // The offset field at 16 to 19 lies within 20 bytes, but the 32-byte head does not, so nothing
  // is read.
  EXPECT_EQ(JobInfoString(info.data(), 20, kJobInfoDocName), nullptr);
}

}  // namespace

namespace {

// Uses the base fixture directly and starts no job, since the check works on a UIDATA and a name.
class StampCheckTest : public EventTest {};

TEST_F(StampCheckTest, ANameStaysOnlyWhenItsListHasIt) {
  InstallWith("");
  PutDword(printer_, u"Number of Watermark Strings", 2);
  PutData(printer_, u"Watermark1", REG_SZ, WideBytes(u"Text,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0,Named"));
  // This record stops after 16 fields, so its first field, the text, serves as its name.
  PutData(printer_, u"Watermark2", REG_SZ, WideBytes(u"Short,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0"));
  HKEY key = nullptr;
  // The user's list lives under the current user's key and uses the same value names as the
  // printer's, so the two differ by place alone.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, u"Number of Watermark Strings", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  const std::vector<BYTE> mine = WideBytes(u"Mine,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0,Mine");
  RegSetValueExW(key, u"Watermark1", 0, REG_SZ, mine.data(), static_cast<DWORD>(mine.size()));
  RegCloseKey(key);
  // Both lists are complete before this call, so the outcome does not depend on when they are
  // read.
  UIDATA* uidata = FillUiData(printer_, nullptr);
  ASSERT_NE(uidata, nullptr);
  struct Row {
    const char* name;
    const char16_t* stamp;
    BOOL printerList;
    const char* after;
  };
  const Row rows[] = {
      {"the 17th field is the name", u"Named", TRUE, "Named"},
      {"the text of a named stamp is no name", u"Text", TRUE, "(None)"},
      {"a record without a 17th field is named by its first", u"Short", TRUE, "Short"},
      {"the user's list", u"Mine", FALSE, "Mine"},
      {"a user's stamp is not in the printer's list", u"Mine", TRUE, "(None)"},
      {"a printer's stamp is not in the user's list", u"Named", FALSE, "(None)"},
  };
  for (const Row& row : rows) {
    WCHAR name[40] = {};
    lstrcpynW(name, row.stamp, 40);
    // The name is changed in place: a name the chosen list lacks is overwritten with (None), so
    // the buffer has the full 40 units.
    CheckSimpleTextSetting(uidata, row.printerList, name);
    EXPECT_EQ(WideAt(name, 0, 40), row.after) << row.name;
  }
  DestroyUiData(uidata);
}

}  // namespace
