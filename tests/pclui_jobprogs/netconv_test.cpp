// The network conversion of a recorded job on a DC bound to the built
// renderer: the record's bytes as the renderer keeps its address, the jobs
// that are left alone, the temporary file and its fallback folder, the two
// ways of handing the job to the conversion component, and a renderer whose
// kept address is not this DLL's record.
#include <cstring>
#include <filesystem>

#include "jobrig.h"
#include "pclui/events/jobprogs.h"
#include "win/printdc.h"

namespace {

// Builds the word byte by byte, so the address needs no alignment. The top byte is widened to
// DWORD first: as a promoted int, 0x80 or more shifted by 24 would run into the sign bit.
DWORD Le32(const BYTE* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<DWORD>(at[3]) << 24; }
// The record holds its pointers as 32-bit words, so an address is cut to its low 32 bits before a
// comparison. A test that turns such a word back into a pointer needs the object to lie below 4
// GB.
DWORD Address(const void* p) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p)); }
size_t WideLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

// Works through the three stages of a job on `dc_`: StartDoc makes the record and redirects the
// DOCINFOW, RestoreDocumentOutput puts the caller's output name back, and RunNetworkConversion
// hands the file over. DiscardNetworkConversion ends a job without the last stage.
class NetConvTest : public JobRigTest {
 protected:
  // The address the renderer keeps for the DC (5018), as bytes.
  const BYTE* KeptRecord() {
    // Both 0 (no record kept) and -1 (the escape gave no answer) come out as null, so callers
    // assert on the pointer before they read through it.
    const long long kept = EscapeDword(5018);
    return kept > 0 ? reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(kept)) : nullptr;
  }
  // The record's temporary file name, read at its offset.
  std::u16string TempFileOf(const BYTE* record) {
    // Returns a copy of the text, which lets a test ask about the file after the record and its
    // strings are gone.
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(Le32(record + 12)));
  }
  // STARTDOC with `doc`: the set-up, as DrvDocumentEvent calls it.
  void StartDoc(DOCINFOW* doc) {
    // The set-up takes a pointer to the DOCINFOW pointer, hence the local. The change the tests
    // look for is in the structure itself, whose lpszOutput is replaced.
    DOCINFOW* pointer = doc;
    SetUpNetworkConversion(printer_, dc_, &pointer);
  }
  // STARTDOC of a recorded job with the converter present: the temporary
  // file the kept record names; empty when nothing was kept.
  std::u16string StartConvertedDoc(DOCINFOW* doc) {
    // The record keeps the address of `doc`, and RestoreDocumentOutput later writes the old output
    // name through it. The DOCINFOW must therefore live until the job is finished.
    StartDoc(doc);
    const BYTE* r = KeptRecord();
    return r != nullptr ? TempFileOf(r) : std::u16string();
  }
  // Members rather than locals, so the pointers that the tests put into a DOCINFOW stay valid for
  // the whole job.
  std::u16string docName_ = u"Quarterly report";
  std::u16string output_ = u"C:\\Jobs\\report.prn";
};

// The record is eight 32-bit words: size, DOCINFOW address, the caller's output pointer, three
// string addresses, then the converter's module and entry point. The size 0x20 is the last offset,
// 28, plus its four bytes.
TEST_F(NetConvTest, RecordBytesAtTheirOffsets) {
  InstallConverter();
  BindRenderer(true);
  struct Row {
    const char* name;
    const char16_t* document;
    const char16_t* output;
  };
  // The rows differ in which optional copies follow the temporary name. With both names,
  // "Quarterly report" takes (16 + 1) * 2 = 34 bytes, so the output copy starts 34 bytes after the
  // document copy. With the output alone, its copy starts where the document's would have been,
  // and the word at 16 is 0.
  const Row rows[] = {{"document and output names", u"Quarterly report", u"C:\\Jobs\\report.prn"},
                      {"neither name", nullptr, nullptr},
                      {"an output name alone", nullptr, u"C:\\Jobs\\x.prn"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DOCINFOW doc{sizeof(DOCINFOW), row.document, row.output, nullptr, 0};
    StartDoc(&doc);
    const BYTE* r = KeptRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 0x20);
    EXPECT_EQ(r[1], 0x00);
    EXPECT_EQ(r[2], 0x00);
    EXPECT_EQ(r[3], 0x00);
    EXPECT_EQ(Le32(r + 4), Address(&doc));
    // This is the caller's own pointer, not the address of the copy checked at offset 20; a null
    // output name is kept as 0.
    EXPECT_EQ(Le32(r + 8), Address(row.output));
    // The DOCINFOW now names the temporary file, the string block's start.
    EXPECT_EQ(Le32(r + 12), Address(doc.lpszOutput));
    const std::u16string temp = TempFileOf(r);
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    EXPECT_EQ(temp.rfind(u"C:\\WINNT\\Temp\\TEM", 0), 0u) << Narrow(temp.c_str());
    EXPECT_EQ(temp.substr(temp.size() - 4), u".TMP");
    EXPECT_TRUE(FileExists(temp));
    // The copies follow one another, each with its NUL.
    const DWORD afterTemp = Le32(r + 12) + 2 * static_cast<DWORD>(temp.size() + 1);
    // A missing name leaves a zero word and takes no room in the block, not even for a NUL.
    EXPECT_EQ(Le32(r + 16), row.document != nullptr ? afterTemp : 0u);
    const DWORD afterDoc =
        row.document != nullptr ? afterTemp + 2 * static_cast<DWORD>(WideLength(row.document) + 1) : afterTemp;
    EXPECT_EQ(Le32(r + 20), row.output != nullptr ? afterDoc : 0u);
    if (row.document != nullptr) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(uintptr_t{Le32(r + 16)})), row.document);
    }
    if (row.output != nullptr) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(uintptr_t{Le32(r + 20)})), row.output);
    }
    // Loading a module that is already in the process gives the same handle and one more
    // reference, so the handle can be compared with the record's. FreeLibrary below gives that
    // extra reference back.
    HMODULE converter = LoadLibraryW(DriverFileW("VJKEW2LU.DLL").c_str());
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(Le32(r + 24), Address(converter));
    EXPECT_EQ(Le32(r + 28), Address(reinterpret_cast<void*>(GetProcAddress(converter, "ConvertDataForNetwork"))));
    FreeLibrary(converter);
    // Ends the row's job, as the rows share one rig: the next StartDoc must find no kept record.
    // The name in `temp` is a copy and can still be used to see that the file is gone.
    DiscardNetworkConversion(dc_);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(EscapeDword(5018), 0);
  }
}

// Each row takes away one condition for a conversion. The job must then run as if the feature were
// absent: the output pointer untouched, no record kept, and the later stages doing nothing yet
// still answering 1.
TEST_F(NetConvTest, JobsLeftAlone) {
  struct Row {
    const char* name;
    bool recorded;
    bool converter;
    const char* failApi;  // fails every call
    int cbSize = sizeof(DOCINFOW);
  };
  // A cbSize of 8 covers the size field and at most the document name, so lpszOutput lies outside
  // what the caller declared and may be neither read nor replaced.
  const Row rows[] = {
      {"direct output (5010 answers 0)", false, true, nullptr},
      {"no conversion component", true, false, nullptr},
      {"the server's ports cannot be listed", true, true, "EnumPortsA"},
      {"the printer cannot be read", true, true, "GetPrinterA"},
      {"no temporary file anywhere", true, true, "GetTempFileNameW"},
      {"a DOCINFOW that ends before its output name", true, true, nullptr, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first row uses the rig from SetUp. The others need a new machine, because an installed
    // converter or a bound renderer would carry over from the row before.
    if (&row != rows) Restart();
    if (row.converter) InstallConverter();
    BindRenderer(row.recorded);
    // Set after the binding and cleared right after StartDoc, so that the set-up alone meets the
    // failure and not the rig or the checks.
    if (row.failApi != nullptr) PlatFailCall(row.failApi, ERROR_ACCESS_DENIED, -1, 0);
    DOCINFOW doc{row.cbSize, docName_.c_str(), output_.c_str(), nullptr, 0};
    const int madeBefore = PlatCallCount("GetTempFileNameW");
    StartDoc(&doc);
    PlatClearFailures();
    EXPECT_EQ(doc.lpszOutput, output_.c_str());
    EXPECT_EQ(EscapeDword(5018), 0);
    // Rows without a failing call must be turned down before a temporary file is asked for. The
    // others may get as far as that call, so their count is left open.
    if (row.failApi == nullptr) {
      EXPECT_EQ(PlatCallCount("GetTempFileNameW"), madeBefore);
    }
    // Both later stages run on a DC that has no record, which is the usual case for jobs that are
    // not converted.
    RestoreDocumentOutput(printer_, dc_);
    EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
    EXPECT_EQ(doc.lpszOutput, output_.c_str());
    EXPECT_TRUE(PlatStartedProcesses().empty());
    EXPECT_TRUE(ConverterCalls().empty());
  }
}

TEST_F(NetConvTest, TemporaryFolderThatTakesNoFileFallsBackToTempAtTheDriveRoot) {
  InstallConverter();
  BindRenderer(true);
  // Fails a single call: the attempt in the Windows temporary folder is refused, and the second
  // one, in C:\TEMP, goes through.
  PlatFailCall("GetTempFileNameW", ERROR_ACCESS_DENIED, 1, 0);
  DOCINFOW doc{sizeof(DOCINFOW), docName_.c_str(), nullptr, nullptr, 0};
  StartDoc(&doc);
  const BYTE* r = KeptRecord();
  ASSERT_NE(r, nullptr);
  const std::u16string temp = TempFileOf(r);
  EXPECT_EQ(temp.rfind(u"C:\\TEMP\\TEM", 0), 0u) << Narrow(temp.c_str());
  EXPECT_TRUE(FileExists(temp));
  // The DOCINFOW points into the record's string block rather than at a string of its own, so the
  // record has to outlive the use of that name.
  EXPECT_EQ(doc.lpszOutput, reinterpret_cast<LPCWSTR>(uintptr_t{Le32(r + 12)}));
  DiscardNetworkConversion(dc_);
  EXPECT_FALSE(FileExists(temp));
}

TEST_F(NetConvTest, ConversionThroughRundll32LeavesTheFileToIt) {
  InstallConverter();
  BindRenderer(true);
  DOCINFOW doc{sizeof(DOCINFOW), docName_.c_str(), nullptr, nullptr, 0};
  const std::u16string temp = StartConvertedDoc(&doc);
  ASSERT_FALSE(temp.empty());
  // The page is spooled to the file that `doc` names at this moment, so printing must come before
  // RestoreDocumentOutput, which sets lpszOutput back to null here.
  ASSERT_TRUE(PrintRecordedPage(doc));
  RestoreDocumentOutput(printer_, dc_);
  EXPECT_EQ(doc.lpszOutput, nullptr);
  EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
  // The arguments are document, printer and temporary file, each ended by the character 1, then
  // the output name. This job has no output name, so the line stops after the third separator.
  const std::string expected = std::string("\"C:\\WINNT\\System32\\rundll32.exe\" \"") + kDriverDirA +
                               "\\VJKEW2LU.DLL\",runConvert Quarterly report\x01Tvr Jobs\x01" + Utf8(temp) + "\x01";
  EXPECT_EQ(PlatStartedProcesses(), std::vector<std::string>{expected});
  ExpectHiddenStartIn(kDriverDirA);
  // The started process reads the file after this call has returned, so the file must stay, while
  // the record is already dropped.
  EXPECT_TRUE(FileExists(temp));
  EXPECT_TRUE(ConverterCalls().empty());
  EXPECT_EQ(EscapeDword(5018), 0);
}

TEST_F(NetConvTest, ConversionInThisProcessReadsTheJobAndDeletesTheFile) {
  InstallConverter();
  SetPrinterDword(u"ConvertInOwnProcess", 1);
  BindRenderer(true);
  DOCINFOW doc{sizeof(DOCINFOW), docName_.c_str(), output_.c_str(), nullptr, 0};
  const std::u16string temp = StartConvertedDoc(&doc);
  ASSERT_FALSE(temp.empty());
  ASSERT_TRUE(PrintRecordedPage(doc));
  RestoreDocumentOutput(printer_, dc_);
  EXPECT_EQ(doc.lpszOutput, output_.c_str());
  // Size and signature are read through the host's path. The size must be taken before the
  // conversion, which deletes the file.
  const char* real = PlatRealPath(Utf8(temp).c_str());
  ASSERT_NE(real, nullptr);
  const auto size = std::filesystem::file_size(real);
  ASSERT_GT(size, 4u);
  EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
  // The recorded job starts with its signature "TEMF".
  const std::vector<std::vector<std::string>> expected = {
      {"runConvertW", "0", "Quarterly report", "Tvr Jobs", Utf8(temp), "C:\\Jobs\\report.prn",
       std::to_string(size) + " bytes 54454d46"}};
  EXPECT_EQ(ConverterCalls(), expected);
  EXPECT_FALSE(FileExists(temp));
  EXPECT_TRUE(PlatStartedProcesses().empty());
  EXPECT_EQ(EscapeDword(5018), 0);
}

// The address that 5018 answers can be replaced through 5017 by anyone holding the DC. The stages
// are expected to leave a foreign record alone and still finish this DLL's own job: output name
// restored, temporary file deleted, nothing converted.
TEST_F(NetConvTest, KeptAddressThatIsNotThisDllsRecordIsIgnored) {
  InstallConverter();
  SetPrinterDword(u"ConvertInOwnProcess", 1);
  BindRenderer(true);
  // What another caller of the DC could hand the renderer: a record of its
  // own, whose DOCINFOW and strings the driver must never touch.
  std::u16string foreignName = u"C:\\WINNT\\Temp\\foreign.tmp";
  DOCINFOW foreignDoc{sizeof(DOCINFOW), u"foreign", u"C:\\foreign.prn", nullptr, 0};
  // Has the size word of a genuine record, so the size alone cannot tell the two apart. The words
  // not filled in below stay zero.
  BYTE foreign[32] = {0x20};
  const DWORD foreignDocAddress = Address(&foreignDoc), foreignTemp = Address(foreignName.c_str());
  std::memcpy(foreign + 4, &foreignDocAddress, 4);
  std::memcpy(foreign + 12, &foreignTemp, 4);
  BYTE foreignCopy[32];
  // Snapshots of the foreign record and its DOCINFOW, compared after each row to show that neither
  // was written to.
  std::memcpy(foreignCopy, foreign, sizeof foreign);
  const DOCINFOW foreignDocCopy = foreignDoc;
  struct Row {
    const char* name;
    bool cleared;  // 5017 without input instead of the foreign address
  };
  for (const Row row : {Row{"a foreign address", false}, Row{"the copy cleared", true}}) {
    SCOPED_TRACE(row.name);
    DOCINFOW doc{sizeof(DOCINFOW), docName_.c_str(), output_.c_str(), nullptr, 0};
    StartDoc(&doc);
    const BYTE* r = KeptRecord();
    ASSERT_NE(r, nullptr);
    const std::u16string temp = TempFileOf(r);
    // 5017 takes the address as a four-byte input; with no input it clears what the renderer
    // keeps.
    DWORD address = Address(foreign);
    if (row.cleared)
      ExtEscape(dc_, 5017, 0, nullptr, 0, nullptr);
    else
      ExtEscape(dc_, 5017, sizeof address, reinterpret_cast<LPCSTR>(&address), 0, nullptr);
    RestoreDocumentOutput(printer_, dc_);
    EXPECT_EQ(doc.lpszOutput, output_.c_str());
    EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
    EXPECT_TRUE(ConverterCalls().empty());
    EXPECT_TRUE(PlatStartedProcesses().empty());
    EXPECT_FALSE(FileExists(temp));
    EXPECT_EQ(std::memcmp(foreign, foreignCopy, sizeof foreign), 0);
    EXPECT_EQ(std::memcmp(&foreignDoc, &foreignDocCopy, sizeof foreignDoc), 0);
    EXPECT_EQ(EscapeDword(5018), 0);
  }
}

TEST_F(NetConvTest, AbortedJobAndAnotherStartDocDropTheOlderFile) {
  InstallConverter();
  BindRenderer(true);
  DOCINFOW first{sizeof(DOCINFOW), docName_.c_str(), nullptr, nullptr, 0};
  StartDoc(&first);
  const BYTE* r = KeptRecord();
  ASSERT_NE(r, nullptr);
  // Both names are copied as soon as they are known, because the second StartDoc replaces the
  // record that `r` pointed to.
  const std::u16string firstTemp = TempFileOf(r);
  DOCINFOW second{sizeof(DOCINFOW), docName_.c_str(), nullptr, nullptr, 0};
  StartDoc(&second);
  r = KeptRecord();
  ASSERT_NE(r, nullptr);
  const std::u16string secondTemp = TempFileOf(r);
  EXPECT_NE(firstTemp, secondTemp);
  EXPECT_FALSE(FileExists(firstTemp));
  EXPECT_TRUE(FileExists(secondTemp));
  DiscardNetworkConversion(dc_);
  EXPECT_FALSE(FileExists(secondTemp));
  EXPECT_EQ(EscapeDword(5018), 0);
  // After the discard nothing is left to convert, so the last stage must answer 1 without starting
  // a process.
  EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
  EXPECT_TRUE(PlatStartedProcesses().empty());
}

TEST_F(NetConvTest, DcsOfOneProcessConvertTheirOwnJobs) {
  InstallConverter();
  BindRenderer(true);
  HDC other = AddRecordingDc();
  ASSERT_NE(other, nullptr);
  std::u16string otherName = u"Other job";
  DOCINFOW first{sizeof(DOCINFOW), docName_.c_str(), nullptr, nullptr, 0};
  DOCINFOW second{sizeof(DOCINFOW), otherName.c_str(), output_.c_str(), nullptr, 0};
  StartDoc(&first);
  DOCINFOW* pointer = &second;
  // StartDoc always works on `dc_`, so the second DC's set-up is called directly.
  SetUpNetworkConversion(printer_, other, &pointer);
  const long long kept = EscapeDword(5018), otherKept = EscapeDword(other, 5018);
  ASSERT_GT(kept, 0);
  ASSERT_GT(otherKept, 0);
  EXPECT_NE(kept, otherKept);
  // Wrapped in strings so that the names are compared and not the two pointers, which would differ
  // even for equal text.
  EXPECT_NE(std::u16string(first.lpszOutput), std::u16string(second.lpszOutput));
  // Copied now, as RestoreDocumentOutput puts the caller's name back into `second`.
  const std::u16string otherTemp = second.lpszOutput;
  // The second DC's job ends first; the first DC's record stays as it was.
  RestoreDocumentOutput(printer_, other);
  EXPECT_EQ(second.lpszOutput, output_.c_str());
  EXPECT_EQ(RunNetworkConversion(printer_, other), 1);
  EXPECT_EQ(EscapeDword(other, 5018), 0);
  // Finishing one DC's job must leave the other's record at the same address and its file on disk;
  // state shared by the whole process would fail here.
  EXPECT_EQ(EscapeDword(5018), kept);
  const std::u16string firstTemp = first.lpszOutput;
  EXPECT_TRUE(FileExists(firstTemp));
  RestoreDocumentOutput(printer_, dc_);
  EXPECT_EQ(RunNetworkConversion(printer_, dc_), 1);
  const std::string prefix = std::string("\"C:\\WINNT\\System32\\rundll32.exe\" \"") + kDriverDirA +
                             "\\VJKEW2LU.DLL\",runConvert ";
  // In the order of the RunNetworkConversion calls, not of the StartDoc calls. The separator
  // before "C:" is a literal of its own because C is a hex digit and would otherwise be read as
  // part of the \x01 escape.
  const std::vector<std::string> expected = {
      prefix + "Other job\x01Tvr Jobs\x01" + Utf8(otherTemp) + "\x01" + "C:\\Jobs\\report.prn",
      prefix + "Quarterly report\x01Tvr Jobs\x01" + Utf8(firstTemp) + "\x01"};
  EXPECT_EQ(PlatStartedProcesses(), expected);
}

}  // namespace
