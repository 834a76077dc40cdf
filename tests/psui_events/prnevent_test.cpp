// Tests of the printer, driver and upgrade events: the printer data each
// leaves from install to deletion, the programs started (recorded by the
// platform, never run) with their exact command lines, and the conversion
// of an older form-to-tray table as bytes worked out by hand.
#include "psui/events/prnevent.h"

#include <string>
#include <vector>

#include "evtest.h"
#include "psui/core/prtdata.h"

namespace {

// These tests call the driver's printer, driver and upgrade entry points on an installed test
// printer and check what is left behind. State passes between calls through the printer's data,
// the DriverSetup registry key and the platform's list of started programs, so the order of calls
// matters and the list is cleared where a test needs a fresh start. Expected command lines are
// built from this one folder and compared whole, quotes and spaces included. Old form-to-tray
// tables are given either straight to the converter or through the printer's data.
constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

// The silent switch goes between the program and "-i"; the rest of the line is the same in both
// forms.
std::string PostInstallLine(bool silent) {
  return std::string("\"") + kDir + "VJKEW1PI.EXE\"" + (silent ? " -s" : "") + " -i \"" + kDir +
         "VJKEW1DA.ALL\" -d VJKEW1DD.DLL -p \"LPT1:\" -n \"Tvr PS Props\"";
}

bool KeyExists(const char16_t* path) {
  HKEY key = nullptr;
  // Opening, unlike creating, doesn't bring the key into being, so asking can't change the answer.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A failed ASSERT leaves only this helper, not the test that called it, and it requires the void
// return type.
void SetSilent(DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Torvane\\DriverSetup\\Tvr PS Props", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"SilentInstall", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class PrinterEventTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    InstallWith("");
    // Cleared after the installation, so that a test sees only the programs its own calls start.
    PlatClearStartedProcesses();
  }
  bool Stored() {
    DWORD size = 0;
    PBYTE block = GetPrinterDataFromRegistry(printer_, &size, PAIR_PRINTERDATA);
    // The block belongs to the caller and is released here, since only its presence matters.
    if (block != nullptr) GlobalFree(block);
    return block != nullptr;
  }
};

TEST_F(PrinterEventTest, FromInstallToDeletion) {
  struct Row {
    const char* name;
    int event;
    DWORD silent;  // 0: no DriverSetup key
    BOOL answer;
    std::vector<std::string> started;
    bool settingsStored;
  };
  // The rows run in order on one printer and build on each other. The first row's call uses up its
  // DriverSetup key, so the second, which writes none, must start the program without "-s". A
  // switch of 2 gives the same plain line, so only 1 counts as silent. The delete row expects the
  // settings to be still stored.
  const Row rows[] = {
      {"initialize a silent install", PRINTER_EVENT_INITIALIZE, 1, TRUE, {PostInstallLine(true)}, true},
      {"initialize again: the key is gone", PRINTER_EVENT_INITIALIZE, 0, TRUE, {PostInstallLine(false)}, true},
      {"a switch other than 1 is no silent install", PRINTER_EVENT_INITIALIZE, 2, TRUE, {PostInstallLine(false)},
       true},
      {"add a connection", PRINTER_EVENT_ADD_CONNECTION, 1, TRUE, {PostInstallLine(true)}, true},
      {"the cache refresh without the spooler library", PRINTER_EVENT_CACHE_REFRESH, 0, FALSE, {}, true},
      {"delete", PRINTER_EVENT_DELETE, 0, TRUE, {}, true},
  };
  WCHAR name[] = u"Tvr PS Props";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlatClearStartedProcesses();
    // A value of 0 writes no key at all, rather than a key holding 0.
    if (row.silent != 0) SetSilent(row.silent);
    EXPECT_EQ(DrvPrinterEvent(name, row.event, 0, 0), row.answer);
    EXPECT_EQ(PlatStartedProcesses(), row.started);
    EXPECT_FALSE(KeyExists(u"SOFTWARE\\Torvane\\DriverSetup\\Tvr PS Props"))
        << "read once, then removed";
    EXPECT_EQ(Stored(), row.settingsStored);
    // The details are asked for by index, and index 0 exists only in rows that start a program.
    if (!row.started.empty()) {
      DWORD flags = 0, show = 0;
      ASSERT_TRUE(PlatStartedProcessDetails(0, nullptr, &flags, &show, nullptr));
      // The program runs detached from any console, and the next check wants its window hidden.
      EXPECT_EQ(flags, static_cast<DWORD>(DETACHED_PROCESS | NORMAL_PRIORITY_CLASS));
      EXPECT_EQ(show, static_cast<DWORD>(SW_HIDE));
    }
  }
  WCHAR none[] = u"No Such Printer";
  // An unknown printer still gets TRUE, so this event doesn't report the failure to its caller.
  EXPECT_TRUE(DrvPrinterEvent(none, PRINTER_EVENT_INITIALIZE, 0, 0));
}

TEST_F(PrinterEventTest, ThePostInstallLineQuotesItsPathsAndNames) {
  const std::string plain = PostInstallLine(false), silent = PostInstallLine(true);
  // The texts are plain ASCII, so copying them character by character gives the right wide string.
  EXPECT_EQ(PostInstallCommandLine(printer_, 0), std::u16string(plain.begin(), plain.end()));
  EXPECT_EQ(PostInstallCommandLine(printer_, kInstallSilent), std::u16string(silent.begin(), silent.end()));
  EXPECT_TRUE(CallPostInstall(kPrinterName, printer_, 0));
  EXPECT_EQ(PlatStartedProcesses(), std::vector<std::string>{plain});
}

TEST_F(PrinterEventTest, UpgradeRebuildsTheSettingsAndConvertsTheOldTable) {
  // Two old entries of three strings (tray, form, printer form), ended by an
  // empty string exactly at the stored size.
  const std::vector<BYTE> old = {'T', 0, 0, 0, 'F', 0, 0, 0, 'P', 0, 0, 0,
                                 'U', 0, 0, 0, 'G', 0, 'H', 0, 0, 0, 'Q', 0, 0, 0, 0, 0};
  // Each entry gains two zero bytes at its end, and the block gains a leading size word. The
  // entries grow from 12 to 14 and from 14 to 16 bytes, so the total is 2 + 14 + 16 + 2 = 34.
  const std::vector<BYTE> current = {30, 0, 'T', 0, 0, 0, 'F', 0, 0, 0, 'P', 0, 0, 0, 0, 0,
                                     'U', 0, 0, 0, 'G', 0, 'H', 0, 0, 0, 'Q', 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(current.size(), 34u);
  std::vector<BYTE> expected = current;
  // The size word counts the whole block, itself included, and 34 fits in its low byte.
  expected[0] = 34;
  // The old table is stored without a size word: 12 + 14 bytes of entries and 2 for the empty
  // string, 28 in all.
  ASSERT_TRUE(SavePrinterDataToRegistry(printer_, old.data(), static_cast<DWORD>(old.size()), PAIR_TRAYFORM));
  DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(kPrinterName), nullptr};
  ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  DWORD size = 0;
  PBYTE table = GetPrinterDataFromRegistry(printer_, &size, PAIR_TRAYFORM);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::vector<BYTE>(table, table + size), expected);
  GlobalFree(table);
  EXPECT_TRUE(Stored());
  // A table that is already current stays as it is.
  ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  table = GetPrinterDataFromRegistry(printer_, &size, PAIR_TRAYFORM);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::vector<BYTE>(table, table + size), expected);
  GlobalFree(table);
}

TEST_F(PrinterEventTest, OldTablesThatDoNotEndAsTheyShould) {
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // The first row reaches the empty string where the third string of an entry should be. The
  // second ends properly after 14 bytes but is 16 long. The third runs out of bytes before its
  // second string has a NUL, so the reader must stop at the size.
  const Row rows[] = {
      {"an entry of two strings", {'T', 0, 0, 0, 'F', 0, 0, 0, 0, 0}},
      {"bytes after the empty string", {'T', 0, 0, 0, 'F', 0, 0, 0, 'P', 0, 0, 0, 0, 0, 'x', 0}},
      {"a string without its end", {'T', 0, 'F', 0}},
  };
  for (const Row& row : rows) {
    // An empty result is how the converter refuses a table.
    EXPECT_TRUE(ConvertOldFormTrayTable(row.bytes.data(), static_cast<DWORD>(row.bytes.size())).empty()) << row.name;
  }
  const std::vector<BYTE> bad = {'T', 0, 0, 0, 'F', 0, 0, 0, 0, 0};
  ASSERT_TRUE(SavePrinterDataToRegistry(printer_, bad.data(), static_cast<DWORD>(bad.size()), PAIR_TRAYFORM));
  // The same refusal must come back as FALSE when the table is read from the printer's data.
  EXPECT_FALSE(UpgradeFormTrayTable(printer_));
}

TEST_F(PrinterEventTest, UpgradeRefusesWhatItCannotUse) {
  DRIVER_UPGRADE_INFO_1 missing{const_cast<LPWSTR>(u"No Such Printer"), nullptr};
  DRIVER_UPGRADE_INFO_1 good{const_cast<LPWSTR>(kPrinterName), nullptr};
  struct Row {
    const char* name;
    DWORD level;
    DRIVER_UPGRADE_INFO_1* info;
  };
  // Each row has one thing wrong: the level, the record or the printer's name.
  const Row rows[] = {{"level 2", 2, &good}, {"no record", 1, nullptr}, {"no such printer", 1, &missing}};
  for (const Row& row : rows) {
    // Reset for each row, so an error code left by the row before can't satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(row.level, reinterpret_cast<LPBYTE>(row.info))) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
}

TEST_F(PrinterEventTest, DriverEventsAnswerOne) {
  // No driver record is passed here, and the event must still answer TRUE.
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_INITIALIZE, 1, nullptr, 0));
  DRIVER_INFO_1W info{const_cast<LPWSTR>(u"Torvane PS Test")};
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 1, reinterpret_cast<LPBYTE>(&info), 0));
}

TEST_F(PrinterEventTest, MonitorsOfAJob) {
  // The double quotes in the name are there on purpose. The toner line puts the name in double
  // quotes of its own, where an inner one would end the argument early, so Q3 is expected in
  // single quotes.
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report \"Q3\""), nullptr, const_cast<LPWSTR>(u"RAW")};
  // The return value is the job's id, 0 on failure. The job stays open until EndDocPrinter, so it
  // can be looked up in between.
  const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  const std::string status = std::string("\"") + kDir + "VJrustat.exe\" \"Tvr PS Props\";LPT1:;PP;";
  const std::string toner =
      std::string("\"") + kDir + "VJKEW0AA.EXE\" \"Tvr PS Props\";\"Report 'Q3'\";Torvane PS Test;LPT1:;PP;";
  EXPECT_EQ(MonitorCommandLine(printer_, job, false), status);
  EXPECT_EQ(MonitorCommandLine(printer_, job, true), toner);
  PlatClearStartedProcesses();
  EXPECT_TRUE(LaunchStatusWindow(printer_, job));
  EXPECT_TRUE(LaunchTonerMonitor(printer_, job));
  EXPECT_EQ(PlatStartedProcesses(), (std::vector<std::string>{status, toner}));
  DWORD show = 0;
  ASSERT_TRUE(PlatStartedProcessDetails(0, nullptr, nullptr, &show, nullptr));
  // Index 0 is the status window, started first. It must be visible, unlike the post-install
  // program.
  EXPECT_EQ(show, static_cast<DWORD>(SW_SHOW));
  // The job came from another computer to this computer's printer: its own
  // computer starts the monitors, not this one.
  PlatSetComputerName("PRINTSERVER");
  EXPECT_EQ(MonitorCommandLine(printer_, job, false), "");
  EXPECT_FALSE(LaunchTonerMonitor(printer_, job));
  PlatSetComputerName(nullptr);
  EndDocPrinter(printer_);
}

}  // namespace
