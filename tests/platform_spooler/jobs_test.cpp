// Jobs: bytes written to the spool folder, to an output file and to a file
// port and read back; GetJob fields; cancel, abort and the document state.
#include <fstream>
#include <sstream>

#include "spooler_fixture.h"

namespace {

// Runs print jobs from StartDocPrinter through WritePrinter to EndDocPrinter and reads the
// resulting files back. A handle carries one open document at a time, so a second job at the same
// time needs a second handle. A job can be queried while its document is open and leaves the queue
// when the document ends or is aborted. PlatJobFile still gives the location of its bytes after
// that.
class JobsTest : public SpoolerTest {};

// Binary mode keeps the CR LF pairs unchanged. A file that cannot be opened gives an empty string.
std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Passes the length explicitly, so the bytes need no terminator. A failed write is reported but
// does not stop the test.
DWORD Write(HANDLE h, const std::string& bytes) {
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written));
  return written;
}

TEST_F(JobsTest, SpoolFolderJobAndGetJobFields) {
  // The virtual clock supplies the year 2001 that is expected in Submitted.
  PlatClockUseVirtual(TRUE);
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, nullptr};
  DWORD id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  // The document is still open on this handle, so a second start is refused.
  EXPECT_EQ(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
  ASSERT_TRUE(StartPagePrinter(printer_));
  // Escape is 1 byte, "%-12345X" 8, "@PJL" 4 and CR LF 2, which makes 15. With the 4 bytes of
  // "page" the job size becomes 19.
  EXPECT_EQ(Write(printer_, "\x1B%-12345X@PJL\r\n"), 15u);
  EXPECT_EQ(Write(printer_, "page"), 4u);
  ASSERT_TRUE(EndPagePrinter(printer_));

  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(printer_, id, 2, nullptr, 0, &needed));
  Buffer buf(needed);
  ASSERT_TRUE(GetJobW(printer_, id, 2, buf.data(), needed, &needed));
  auto* j = reinterpret_cast<JOB_INFO_2W*>(buf.data());
  EXPECT_EQ(j->JobId, id);
  EXPECT_EQ(std::u16string(j->pDocument), u"Report");
  EXPECT_EQ(std::u16string(j->pPrinterName), u"Tvr Printer");
  EXPECT_EQ(std::u16string(j->pDriverName), u"Tvr Test Driver");
  EXPECT_EQ(std::u16string(j->pUserName), U16(PlatCurrentUserName()));
  EXPECT_EQ(j->Size, 19u);
  EXPECT_EQ(j->TotalPages, 1u);
  EXPECT_EQ(j->PagesPrinted, 1u);
  EXPECT_EQ(j->Position, 1u);
  EXPECT_EQ(j->Submitted.wYear, 2001);

  char one[200];
  ASSERT_TRUE(GetJobA(printer_, id, 1, reinterpret_cast<LPBYTE>(one), sizeof one, &needed));
  EXPECT_STREQ(reinterpret_cast<JOB_INFO_1A*>(one)->pDocument, "Report");
  // No job has this id.
  EXPECT_FALSE(GetJobW(printer_, id + 100, 1, reinterpret_cast<LPBYTE>(one), sizeof one, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(EndDocPrinter(printer_));
  ASSERT_NE(PlatJobFile(id), nullptr);
  EXPECT_NE(std::string(PlatJobFile(id)).find("/spool/Tvr Printer/"), std::string::npos);
  EXPECT_EQ(ReadAll(PlatJobFile(id)), std::string("\x1B%-12345X@PJL\r\npage"));
  EXPECT_FALSE(GetJobW(printer_, id, 1, reinterpret_cast<LPBYTE>(one), sizeof one, &needed));  // left the queue
  DWORD written = 0;
  // Ending the document closes the handle for writing until the next StartDocPrinter.
  EXPECT_FALSE(WritePrinter(printer_, one, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
}

// A null output sends the job to the port of the printer. Otherwise the output file wins over the
// port.
struct TargetRow {
  const char* name;
  const char16_t* port;
  const char16_t* output;
  const char* windowsPath;
};

TEST_F(JobsTest, BytesGoToOutputFileOrFilePort) {
  // A folder that exists already is as good as a new one.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\out", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const TargetRow rows[] = {
      {"output file", u"LPT1:", u"C:\\out\\given.prn", "C:\\out\\given.prn"},
      {"file port", u"C:\\out\\port.prn", nullptr, "C:\\out\\port.prn"},
  };
  for (const TargetRow& row : rows) {
    // Level 5 changes the port of the shared printer, so each row sets it afresh before starting
    // its document.
    PRINTER_INFO_5W five{nullptr, const_cast<LPWSTR>(row.port), PRINTER_ATTRIBUTE_LOCAL, 15000, 45000};
    ASSERT_TRUE(SetPrinterW(printer_, 5, reinterpret_cast<LPBYTE>(&five), 0)) << row.name;
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Doc"), const_cast<LPWSTR>(row.output), nullptr};
    DWORD id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(id, 0u) << row.name << " " << GetLastError();
    // The row name serves as the content, so each file can be told from the other.
    Write(printer_, row.name);
    ASSERT_TRUE(EndDocPrinter(printer_)) << row.name;
    // The job file is a path on the host, so the Windows path has to be translated before
    // comparing.
    EXPECT_STREQ(PlatJobFile(id), PlatRealPath(row.windowsPath)) << row.name;
    EXPECT_EQ(ReadAll(PlatJobFile(id)), row.name) << row.name;
  }
}

TEST_F(JobsTest, CancelAbortAndEnumJobs) {
  DOC_INFO_1A doc{const_cast<LPSTR>("First"), nullptr, nullptr};
  DWORD first = StartDocPrinterA(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(first, 0u);
  // The first document occupies printer_, so the second job needs its own handle.
  HANDLE other = Open(PRINTER_ACCESS_USE);
  DWORD second = StartDocPrinterA(other, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(second, 0u);
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumJobsW(printer_, 0, 10, 1, nullptr, 0, &needed, &count));
  Buffer buf(needed);
  ASSERT_TRUE(EnumJobsW(printer_, 0, 10, 1, buf.data(), needed, &needed, &count));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(buf.data())[1].JobId, second);

  // The job is cancelled through a different handle from the one that started it.
  EXPECT_TRUE(SetJobW(printer_, second, 0, nullptr, JOB_CONTROL_CANCEL));
  DWORD written = 0;
  // The owner of the cancelled job learns of it when a write fails. EndDocPrinter still succeeds
  // and closes the document.
  EXPECT_FALSE(WritePrinter(other, &written, 4, &written));
  EXPECT_TRUE(EndDocPrinter(other));
  EXPECT_TRUE(AbortPrinter(printer_));
  // The buffer once held two jobs, so it is large enough for the empty list.
  ASSERT_TRUE(EnumJobsW(printer_, 0, 10, 1, buf.data(), needed, &needed, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(SetJobW(printer_, first, 0, nullptr, JOB_CONTROL_CANCEL));
  ClosePrinter(other);
}

}  // namespace
