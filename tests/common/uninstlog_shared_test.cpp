// Uninstall logging as both variants do it: the sections, the log families
// and the entry formats that reach the TVRLOG stand-in, and the reports that
// must not happen. Compiled into the test programs of both variants.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/uninstlog.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

// Reports uninstall data for two installed printers, one with a Torvane driver and one of another
// maker, and compares the lines that reach the log. The fixture opens both printers before each
// test and closes them before the base class is torn down. The log is a text file in the state
// directory that grows with each report, so a test that makes several reports has to clear it
// between them. InstallUninstallLog must come before a report that is expected to leave lines.
class UninstallLogTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    torvane_ = InstallTestPrinter(u"Tvr Log", u"Torvane Log Driver");
    generic_ = InstallTestPrinter(u"Other Log", u"Acme Generic Driver");
    ASSERT_NE(torvane_, nullptr);
    ASSERT_NE(generic_, nullptr);
  }
  void TearDown() override {
    ClosePrinter(torvane_);
    ClosePrinter(generic_);
    PlatTest::TearDown();
  }
  static void ClearLog() {
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing, which matters before the first
    // row, when no log need exist yet.
    std::filesystem::remove(std::string(PlatStateDir()) + "/tvrlog.txt", ec);
  }
  HANDLE torvane_ = nullptr;
  HANDLE generic_ = nullptr;
};

// A report that gets as far as choosing a log leaves this line first, even when no entry follows
// it.
constexpr char kFindTorvane[] = "FindLogFile\tTorvane\t2";

TEST_F(UninstallLogTest, SectionsFamiliesAndEntries) {
  ASSERT_TRUE(InstallUninstallLog());
  enum Which { kTorvane, kGeneric, kNoPrinter };
  struct Row {
    const char* name;
    Which printer;
    LPCWSTR nameW;
    LPCSTR nameA;
    LPCWSTR fileW;
    LPCSTR fileA;
    LPCSTR root;
    LPCWSTR keyW;
    LPCSTR keyA;
    LPCWSTR valueW;
    LPCSTR valueA;
    WORD kind;
    std::vector<std::string> lines;
  };
  // Kind 1 writes to the section "Drivers", kind 2 to "Printer" and the name. The ANSI name wins
  // over the wide one for the section, but for files, keys and values the wide text wins; with
  // neither name, the printer's own is used. A file entry comes before a registry entry. A
  // registry entry needs both root and key, so with one missing only the FindLogFile line stays.
  // An unknown kind or a null handle leaves no line at all.
  const Row rows[] = {
      {"value of a printer", kTorvane, nullptr, "Tvr Log", nullptr, nullptr, "hkcu", nullptr,
       "Software\\Torvane\\Printers\\Tvr Log", nullptr, "CurDefPSDEVMODE", 2,
       {kFindTorvane, "AddRegistry\tPrinter Tvr Log\thkcu, \"Software\\Torvane\\Printers\\Tvr Log\", CurDefPSDEVMODE"}},
      {"key of the driver", kTorvane, nullptr, nullptr, nullptr, nullptr, "hkcu", u"Software\\Torvane\\Printers",
       nullptr, nullptr, nullptr, 1, {kFindTorvane, "AddRegistry\tDrivers\thkcu, \"Software\\Torvane\\Printers\""}},
      {"file of the driver, wide wins", kTorvane, nullptr, nullptr, u"C:\\WINNT\\VJKEW2DD.INI", "C:\\ansi.ini",
       nullptr, nullptr, nullptr, nullptr, nullptr, 1, {kFindTorvane, "AddFile\tDrivers\tC:\\WINNT\\VJKEW2DD.INI"}},
      {"file and value together", kTorvane, u"Tvr Log", nullptr, nullptr, "C:\\f.PFM", "hkcu", u"K", nullptr,
       u"V", nullptr, 2, {kFindTorvane, "AddFile\tPrinter Tvr Log\tC:\\f.PFM", "AddRegistry\tPrinter Tvr Log\thkcu, \"K\", V"}},
      {"section from the wide name", kTorvane, u"Wide Name", nullptr, nullptr, nullptr, "hkcu", u"K", nullptr,
       nullptr, nullptr, 2, {kFindTorvane, "AddRegistry\tPrinter Wide Name\thkcu, \"K\""}},
      {"ANSI name wins for the section", kTorvane, u"Wide Name", "Ansi Name", nullptr, nullptr, "hkcu", u"K",
       nullptr, nullptr, nullptr, 2, {kFindTorvane, "AddRegistry\tPrinter Ansi Name\thkcu, \"K\""}},
      {"section from the printer", kTorvane, nullptr, nullptr, nullptr, nullptr, "hkcu", nullptr, "K", nullptr,
       nullptr, 2, {kFindTorvane, "AddRegistry\tPrinter Tvr Log\thkcu, \"K\""}},
      {"wide value name wins", kTorvane, nullptr, nullptr, nullptr, nullptr, "hklm", u"K", "A", u"Wide", "Ansi",
       1, {kFindTorvane, "AddRegistry\tDrivers\thklm, \"K\", Wide"}},
      {"other maker: Generic log", kGeneric, nullptr, nullptr, nullptr, nullptr, "hkcu", u"K", nullptr, nullptr,
       nullptr, 2, {"FindLogFile\tGeneric\t2", "AddRegistry\tPrinter Other Log\thkcu, \"K\""}},
      {"root without a key", kTorvane, nullptr, nullptr, nullptr, nullptr, "hkcu", nullptr, nullptr, u"V", nullptr,
       2, {kFindTorvane}},
      {"key without a root", kTorvane, nullptr, nullptr, nullptr, nullptr, nullptr, u"K", nullptr, nullptr,
       nullptr, 2, {kFindTorvane}},
      {"unknown kind", kTorvane, nullptr, nullptr, u"C:\\f", nullptr, "hkcu", u"K", nullptr, nullptr, nullptr, 3,
       {}},
      {"kind 0", kTorvane, nullptr, nullptr, u"C:\\f", nullptr, "hkcu", u"K", nullptr, nullptr, nullptr, 0, {}},
      {"no printer handle", kNoPrinter, nullptr, nullptr, u"C:\\f", nullptr, "hkcu", u"K", nullptr, nullptr,
       nullptr, 1, {}},
  };
  for (const Row& row : rows) {
    // Without this the lines of earlier rows would still be in the file and the comparison of the
    // whole list would fail.
    ClearLog();
    HANDLE printer = row.printer == kTorvane ? torvane_ : row.printer == kGeneric ? generic_ : nullptr;
    LogDataForUninstall(row.nameW, row.nameA, printer, row.fileW, row.fileA, row.root, row.keyW, row.keyA,
                        row.valueW, row.valueA, row.kind);
    // The whole list is compared, so an extra line or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(UninstallLogLines(), row.lines) << row.name;
  }
}

TEST_F(UninstallLogTest, NothingWithoutTheLogOrThePrinterInformation) {
  // No TVRLOG.DLL in the system directory: the report ends quietly.
  LogDataForUninstall(nullptr, "Tvr Log", torvane_, nullptr, nullptr, "hkcu", u"K", nullptr, nullptr, nullptr, 2);
  EXPECT_TRUE(UninstallLogLines().empty());
  // With the log, but the printer's information unreadable.
  ASSERT_TRUE(InstallUninstallLog());
  // The log is installed by now, so an empty result can only come from the failed GetPrinterA
  // call.
  PlatFailCall("GetPrinterA", ERROR_ACCESS_DENIED, -1, 0);
  LogDataForUninstall(nullptr, "Tvr Log", torvane_, nullptr, nullptr, "hkcu", u"K", nullptr, nullptr, nullptr, 2);
  // The failure has to be lifted before the last report, which must succeed.
  PlatClearFailures();
  EXPECT_TRUE(UninstallLogLines().empty());
  // And the DLL is not left loaded by a report.
  LogDataForUninstall(nullptr, "Tvr Log", torvane_, nullptr, nullptr, "hkcu", u"K", nullptr, nullptr, nullptr, 2);
  // The two lines are the FindLogFile line and one AddRegistry line. They prove that the log was
  // reachable, and so that the DLL had been in use before the next check finds it unloaded.
  EXPECT_EQ(UninstallLogLines().size(), 2u);
  EXPECT_EQ(GetModuleHandleA("C:\\WINNT\\System32\\TVRLOG.DLL"), nullptr);
}

}  // namespace
