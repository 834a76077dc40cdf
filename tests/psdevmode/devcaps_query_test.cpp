// Tests of the print-job query: a job that can print, a form mapped to
// another tray, constraint conflicts, an unknown resolution, the failures
// before the checks, and the formatter of the error texts. The language DLL
// is loaded as the DLL's attach loads it, so each failure's text is checked.
#include <cstring>
#include <string>

#include "dmtest.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "tests/support/driverfolder.h"

namespace {

class DevQueryTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
    ghResource = LoadLibraryW(DriverFileW("VJKEW1DL.DLL").c_str());
    ASSERT_NE(ghResource, nullptr);
    InstallWith("");
    SetDefaultDevMode(&job_, kPrinterName, ppd_, FALSE);
  }
  void TearDown() override {
    if (ghResource != nullptr) FreeLibrary(ghResource);
    ghResource = nullptr;
    DmTest::TearDown();
  }
  BOOL Query(DEVMODEW* dm) {
    memset(error_, 0, sizeof(error_));
    info_ = DEVQUERYPRINT_INFO{sizeof(DEVQUERYPRINT_INFO), 1, printer_, dm, error_, 256, 0};
    return DevQueryPrintEx(&info_);
  }
  // The error text of the last query, and the characters it needed.
  std::string Error() const { return WideAt(error_, 0, 256); }
  PSDEVMODE job_;
  WCHAR error_[256];
  DEVQUERYPRINT_INFO info_{};
};

// The language DLL's texts of the query's errors.
constexpr char kTextResolution[] = "The resolution of this document is not available on this printer.";
constexpr char kTextConstraint[] = "The document uses options that the installed printer options do not allow.";
constexpr char kTextNoPpd[] = "The printer description file could not be loaded.";
constexpr char kTextCustomForm[] = "The custom paper size of this document does not fit this printer.";
constexpr char kTextForm[] = "The paper size of this document is not valid.";

// A form-to-tray table with one entry: tray, form, printer form, flag.
std::vector<BYTE> TrayTable(const char16_t* tray, const char16_t* form) {
  std::vector<BYTE> body;
  for (const char16_t* s : {tray, form, form}) {
    std::vector<BYTE> w = WideBytes(s);
    body.insert(body.end(), w.begin(), w.end());
  }
  body.insert(body.end(), {0, 0, 0, 0});  // flag word, then the empty string
  WORD size = static_cast<WORD>(body.size() + 2);
  body.insert(body.begin(), {BYTE(size), BYTE(size >> 8)});
  return body;
}

TEST_F(DevQueryTest, AJobThatFitsPrints) {
  EXPECT_EQ(Query(&job_.dm), 1);
  EXPECT_EQ(Query(nullptr), 1);  // no DEVMODE: nothing to check
}

TEST_F(DevQueryTest, FormMappedToAnotherTrayFails) {
  std::vector<BYTE> table = TrayTable(u"Tray 2", u"US Letter");  // the name of the PPD paper
  ASSERT_TRUE(SaveFormTrayTable(printer_, table.data(), static_cast<DWORD>(table.size())));
  job_.dm.dmFields |= DM_DEFAULTSOURCE | DM_PAPERSIZE;
  job_.dm.dmPaperSize = 1;
  job_.dm.dmDefaultSource = 15;  // the first option has no tray name: the form is enough
  EXPECT_EQ(Query(&job_.dm), 1);
  job_.dm.dmDefaultSource = 256;  // the second option, Tray2: mapped, prints
  EXPECT_EQ(Query(&job_.dm), 1);
  EXPECT_EQ(Error(), "");
  job_.dm.dmDefaultSource = 257;  // the third, Manual Feed: the form is mapped to Tray 2 only
  EXPECT_EQ(Query(&job_.dm), 0);
  const std::string text = "The form US Letter is not assigned to the tray Manual Feed.";
  EXPECT_EQ(Error(), text);
  EXPECT_EQ(info_.cchNeeded, text.size() + 1);
}

TEST_F(DevQueryTest, TheCallersFormIsChecked) {
  // A form named only by dmFormName is not merged into the printer's record,
  // so only the caller's DEVMODE knows it.
  std::vector<BYTE> table = TrayTable(u"Tray 2", u"A4");
  ASSERT_TRUE(SaveFormTrayTable(printer_, table.data(), static_cast<DWORD>(table.size())));
  struct Row {
    const char* name;
    SHORT paper;
    DWORD paperField;
    const char16_t* form;
    BOOL answer;
    const char* text;
  } rows[] = {
      {"A4 by its form name", 0, 0, u"A4", 1, ""},
      {"Letter by its number", 1, DM_PAPERSIZE, u"", 0, "The form US Letter is not assigned to the tray Tray 2."},
  };
  for (const Row& row : rows) {
    PSDEVMODE job = job_;
    job.dm.dmFields = (job.dm.dmFields & ~DM_PAPERSIZE) | row.paperField | DM_FORMNAME | DM_DEFAULTSOURCE;
    job.dm.dmPaperSize = row.paper;
    memset(job.dm.dmFormName, 0, sizeof(job.dm.dmFormName));
    for (int i = 0; row.form[i] != 0; i++) job.dm.dmFormName[i] = row.form[i];
    job.dm.dmDefaultSource = 256;  // Tray2
    PSDEVMODE before = job;
    EXPECT_EQ(Query(&job.dm), row.answer) << row.name;
    EXPECT_EQ(Error(), row.text) << row.name;
    EXPECT_EQ(memcmp(&before, &job, sizeof(job)), 0) << row.name << ": the caller's record is not written";
  }
}

TEST_F(DevQueryTest, ConstraintConflictFails) {
  // Option1 (the duplex unit) is not installed, which excludes every Duplex choice.
  job_.dm.dmFields |= DM_DUPLEX;
  job_.dm.dmDuplex = 2;
  EXPECT_EQ(Query(&job_.dm), 0);
  EXPECT_EQ(Error(), kTextConstraint);
  EXPECT_EQ(info_.cchNeeded, sizeof(kTextConstraint));
}

TEST_F(DevQueryTest, CustomSizesMustFitThePpd) {
  struct Row {
    const char* name;
    SHORT width, length;  // tenths of a millimetre
    BOOL answer;
    const char* text;
  } rows[] = {{"210 x 297 mm fits", 2100, 2970, 1, ""}, {"500 mm wide does not", 5000, 4000, 0, kTextCustomForm}};
  for (const Row& row : rows) {
    PSDEVMODE job = job_;
    job.dm.dmFields = (job.dm.dmFields & ~DM_PAPERSIZE) | DM_PAPERLENGTH | DM_PAPERWIDTH;
    job.dm.dmPaperWidth = row.width;
    job.dm.dmPaperLength = row.length;
    EXPECT_EQ(Query(&job.dm), row.answer) << row.name;
    EXPECT_EQ(Error(), row.text) << row.name;
  }
}

TEST_F(DevQueryTest, AResolutionThePpdLacksFails) {
  // The printer's current record carries 300 dpi; a job without DM_PRINTQUALITY keeps it.
  PSDEVMODE current = job_;
  current.dm.dmPrintQuality = 300;
  ASSERT_TRUE(SavePrinterDataToRegistry(printer_, reinterpret_cast<BYTE*>(&current), PSDEVMODE_SIZE,
                                        PAIR_CURDEFDEVMODE));
  job_.dm.dmFields &= ~DM_PRINTQUALITY;
  EXPECT_EQ(Query(&job_.dm), 0);
  EXPECT_EQ(Error(), kTextResolution);
  job_.dm.dmFields |= DM_PRINTQUALITY;  // the merge puts an offered resolution back
  job_.dm.dmPrintQuality = 1200;
  EXPECT_EQ(Query(&job_.dm), 1);
}

TEST_F(DevQueryTest, FailsWhenThePrinterHasNoPpd) {
  ClosePrinter(printer_);
  printer_ = nullptr;
  EXPECT_EQ(Query(&job_.dm), 0);
  EXPECT_EQ(Error(), kTextNoPpd);
  EXPECT_EQ(Query(nullptr), 1);
  info_.cbSize = 4;
  EXPECT_EQ(DevQueryPrintEx(&info_), 0);
  EXPECT_EQ(DevQueryPrintEx(nullptr), 0);
}

TEST(DQPsprintf, Directives) {
  struct Row {
    const char* name;
    DWORD size;
    const char* text;
    DWORD written, needed;
  } rows[] = {{"fits", 64, "a 7 -3 ff FF x % q", 18, 19}, {"cut", 5, "a 7 ", 4, 19}};
  for (const Row& row : rows) {
    WCHAR buffer[64];
    memset(buffer, 0xFF, sizeof(buffer));
    DWORD needed = 0;
    DWORD n = DQPsprintf(nullptr, buffer, row.size, &needed, u"%s %u %d %x %X %c %% %q", u"a", 7u, -3, 255u, 255u,
                         int(u'x'));
    EXPECT_EQ(n, row.written) << row.name;
    EXPECT_EQ(needed, row.needed) << row.name;
    EXPECT_EQ(WideAt(buffer, 0, 64), row.text) << row.name;
    EXPECT_EQ(buffer[row.written], 0) << row.name;
  }
  WCHAR buffer[8];
  EXPECT_EQ(DQPsprintf(nullptr, buffer, 8, nullptr, u"[%s]", static_cast<LPCWSTR>(nullptr)), 3u);
  EXPECT_EQ(WideAt(buffer, 0, 8), "[ ]");
  DWORD needed = 0;
  EXPECT_EQ(DQPsprintf(nullptr, nullptr, 0, &needed, u"abc"), 0u);
  EXPECT_EQ(needed, 4u);
}

}  // namespace
