// The printer events from installation to deletion (the stored settings, the
// silent-install marker, the post-install program's command line as
// recorded, the values a deletion empties), the upgrade, the driver events
// without an engine, the job monitors' command lines and the UNC test.
#include "pclui/events/prnevents.h"

#include "eventstest.h"

namespace {

// Drives the printer driver's event entry points directly on the printer the fixture sets up, then
// checks what each call leaves behind: the answer and last error, the printer's stored values, the
// registry marker, the uninstall log and the recorded process starts. The process record is shared
// by the whole test, so it is cleared before each step whose starts are compared. Expected command
// lines are put together here from the driver folder and compared as whole strings, quotes and
// spaces included.
constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
constexpr char16_t kMarkerKey[] = u"SOFTWARE\\Torvane\\DriverSetup\\Tvr Events";

// The same text serves twice: as the process recorded after an event, and widened to UTF-16 as the
// direct result of PostInstallCommandLine. The silent switch stands between the program and -i, so
// the silent line reads ..."VJKEW2PI.EXE" -s -i "... and the other has a single space there.
std::string PostInstallLine(bool silent) {
  return std::string("\"") + kDir + "VJKEW2PI.EXE\"" + (silent ? " -s" : "") + " -i \"" + kDir +
         "VJKEW2DA.ALL\" -d VJKEW2DD.DLL -p \"LPT1:\" -n \"Tvr Events\"";
}

bool KeyExists(const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the key as well as the value, because an event removes the whole key. A failed assertion
// ends only this helper; the calling test runs on.
void SetSilent(DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMarkerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"SilentInstall", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class PrinterEventsTest : public EventsTest {
 protected:
  std::string CurrentDevmode() { return Data(u"CurrentDevmode"); }
};

TEST_F(PrinterEventsTest, FromInstallToDeletion) {
  WCHAR name[] = u"Tvr Events";
  struct Row {
    const char* name;
    int event;
    // With 0 the key is not created at all, so the event meets a missing marker and not a marker
    // holding 0.
    DWORD silent;  // 0: no marker
    BOOL answer;
    std::vector<std::string> started;
  };
  // The rows run in order on one printer. The second sets no marker and expects the plain line,
  // which holds only if the first row's event removed the key.
  const Row rows[] = {
      {"the printer created by a silent install", PRINTER_EVENT_INITIALIZE, 1, TRUE, {PostInstallLine(true)}},
      {"again: the marker is gone", PRINTER_EVENT_INITIALIZE, 0, TRUE, {PostInstallLine(false)}},
      {"a marker other than 1 is no silent install", PRINTER_EVENT_INITIALIZE, 2, TRUE, {PostInstallLine(false)}},
      {"a connection added", PRINTER_EVENT_ADD_CONNECTION, 1, TRUE, {PostInstallLine(true)}},
      {"an event not handled still takes the marker", PRINTER_EVENT_CACHE_REFRESH, 1, FALSE, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this the starts of earlier rows would still be listed, and index 0 of the details
    // below would describe the first row's process.
    PlatClearStartedProcesses();
    if (row.silent != 0) SetSilent(row.silent);
    EXPECT_EQ(DrvPrinterEvent(name, row.event, 0, 0), row.answer);
    EXPECT_EQ(PlatStartedProcesses(), row.started);
    EXPECT_FALSE(KeyExists(kMarkerKey)) << "read once, then removed";
    // The cache refresh row starts nothing, so there are no process details to ask for.
    if (!row.started.empty()) {
      DWORD flags = 0, show = 0;
      ASSERT_TRUE(PlatStartedProcessDetails(0, nullptr, &flags, &show, nullptr));
      EXPECT_EQ(flags, static_cast<DWORD>(DETACHED_PROCESS | NORMAL_PRIORITY_CLASS));
      EXPECT_EQ(show, static_cast<DWORD>(SW_HIDE));
    }
  }
  // The creation stored the model's settings: a whole PCLDEVMODE.
  EXPECT_EQ(CurrentDevmode().size(), 1256u);

  // The deletion empties the printer's values (DBCSpfm excepted) and keeps
  // them as empty values.
  const BYTE dbcs[] = {'x', 0};
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DBCSpfm"), REG_BINARY, dbcs, sizeof dbcs), ERROR_SUCCESS);
  // Permission gets the same two bytes as DBCSpfm, so the different outcomes below come from the
  // value's name and not from its data.
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Permission"), REG_BINARY, dbcs, sizeof dbcs),
            ERROR_SUCCESS);
  EXPECT_TRUE(DrvPrinterEvent(name, PRINTER_EVENT_DELETE, 0, 0));
  for (const char16_t* value : {u"CurrentDevmode", u"FontSubstitutes", u"CurrentDefaultDevmode", u"DefDrvCfgData",
                                u"Watermark", u"Permission"})
    EXPECT_EQ(Data(value), "") << std::string(value, value + std::char_traits<char16_t>::length(value));
  // The explicit length 2 keeps the closing NUL in the expected string; built from the literal
  // alone it would stop after x.
  EXPECT_EQ(Data(u"DBCSpfm"), std::string("x\0", 2));

  WCHAR none[] = u"No Such Printer";
  // Reset first, so that the code read afterwards was set by this call and is not left over from
  // an earlier one.
  SetLastError(0);
  EXPECT_FALSE(DrvPrinterEvent(none, PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(PrinterEventsTest, CreationCopiesTheFontTablesAndLogsTheFiles) {
  // The log and the INI must both be in place before the event, since the event's handling is what
  // reads the font table and writes the log lines.
  ASSERT_TRUE(InstallUninstallLog());
  WriteDriverIni("[FontSubstitutes]\nArial=Arden Sans\n");
  WCHAR name[] = u"Tvr Events";
  ASSERT_TRUE(DrvPrinterEvent(name, PRINTER_EVENT_INITIALIZE, 0, 0));
  // The INI line comes back with a semicolon in place of its line end, then a NUL: 16 characters
  // of Arial=Arden Sans, plus 1, plus 1, gives 18.
  EXPECT_EQ(Data(u"FontSubstitutes"), std::string("Arial=Arden Sans;\0", 18));
  // The driver INI as a driver file, then the printer's three font files.
  const std::vector<std::string> lines = UninstallLogLines();
  size_t ini = 0, files = 0;
  for (const std::string& line : lines) {
    if (line.find("VJKEW2DD.INI") != std::string::npos) ++ini;
    if (line.find("AddFile") != std::string::npos) ++files;
  }
  EXPECT_EQ(ini, 1u);
  EXPECT_EQ(files, 4u);
}

TEST_F(PrinterEventsTest, UpgradeEstablishesTheSettings) {
  DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(kEventPrinter), nullptr};
  EXPECT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(Data(u"CurrentDevmode").size(), 1256u);
  struct Row {
    const char* name;
    DWORD level;
    // False passes a null pointer instead of the record, while the level stays valid, so the null
    // alone causes the refusal.
    bool record;
    const char16_t* printer;
  };
  const Row bad[] = {
      {"level 2", 2, true, kEventPrinter},
      {"no record", 1, false, kEventPrinter},
      {"a printer that is not there", 1, true, u"No Such Printer"},
  };
  for (const Row& row : bad) {
    SCOPED_TRACE(row.name);
    DRIVER_UPGRADE_INFO_1 r{const_cast<LPWSTR>(row.printer), nullptr};
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(row.level, row.record ? reinterpret_cast<LPBYTE>(&r) : nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(PrinterEventsTest, DriverEventsWithoutAnEngineDoNothing) {
  DRIVER_INFO_1W info{const_cast<LPWSTR>(kEventDriver)};
  // Initializing needs no driver record, and the last call below shows that a deletion with level
  // 7 and no record also answers TRUE.
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_INITIALIZE, 1, nullptr, 0));
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 1, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 7, nullptr, 0));
}

// The engine registered at installation; at a driver's deletion it is
// unregistered only when no other installed driver lists it.
TEST_F(PrinterEventsTest, DriverEventsRegisterTheEngineWhileADriverUsesIt) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2UI.so", BuiltIn::kOutsideExtra));
  auto calls = [](const char* call) {
    const std::string text = ReadStateFile("VJKEW2UI.txt");
    size_t n = 0;
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_INITIALIZE, 1, nullptr, 0));
  EXPECT_EQ(calls("DllRegisterServer"), 1u);

  // The dependent files are a list closed by an empty string. The NUL added here and the one
  // c_str() supplies make up that double ending.
  const std::u16string engine = DriverFileW("VJKEW2UI.DLL") + u'\0';
  DRIVER_INFO_3W other{};
  other.cVersion = 3;
  other.pName = const_cast<LPWSTR>(u"Torvane Other");
  other.pDriverPath = const_cast<LPWSTR>(u"VJKEW2DD.DLL");
  other.pDataFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  other.pConfigFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  other.pDependentFiles = const_cast<LPWSTR>(engine.c_str());
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&other)));
  DRIVER_INFO_1W deleted{const_cast<LPWSTR>(kEventDriver)};
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 1, reinterpret_cast<LPBYTE>(&deleted), 0));
  EXPECT_EQ(calls("DllUnregisterServer"), 0u) << "the other driver still uses it";
  // The other driver's own deletion leaves only ours, which is not using it.
  DRIVER_INFO_1W otherGone{const_cast<LPWSTR>(u"Torvane Other")};
  // The event only announces a deletion, and the test never removes this driver from the system.
  // The one unregistration expected next therefore requires the event to leave the named driver
  // out when it looks for other users.
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 1, reinterpret_cast<LPBYTE>(&otherGone), 0));
  EXPECT_EQ(calls("DllUnregisterServer"), 1u);
}

TEST_F(PrinterEventsTest, PostInstallLineQuotesItsPathsAndNames) {
  const std::string plain = PostInstallLine(false), silent = PostInstallLine(true);
  // The second argument picks the silent form: 0 gives the line without -s, 1 the line with it.
  // Widening character by character works because the paths are plain ASCII.
  EXPECT_EQ(PostInstallCommandLine(printer_, 0), std::u16string(plain.begin(), plain.end()));
  EXPECT_EQ(PostInstallCommandLine(printer_, 1), std::u16string(silent.begin(), silent.end()));
}

TEST_F(PrinterEventsTest, JobMonitorsOfALocalJob) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Letter"), nullptr, const_cast<LPWSTR>(u"RAW")};
  // A real job is opened because the toner monitor's line carries the document name, Letter, which
  // the monitor is given only through the job number.
  const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  PlatClearStartedProcesses();
  LaunchStatusWindow(printer_, job);
  LaunchTonerMonitor(printer_, job);
  const std::vector<std::string> started = PlatStartedProcesses();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], std::string("\"") + kDir + "VJRUSTAT.EXE\" \"Tvr Events\";LPT1:;PP;");
  EXPECT_EQ(started[1], std::string("\"") + kDir + "VJKEW0AA.EXE\" \"Tvr Events\";\"Letter\";Torvane TL 1200;LPT1:;PP;");
  EndDocPrinter(printer_);
}

TEST(UncName, TwoLeadingBackslashes) {
  struct Row {
    const char* name;
    // In the source each backslash is doubled, so the first name begins with two and the second
    // with one. Null must answer FALSE like the empty name.
    BOOL unc;
  } rows[] = {{"\\\\server\\printer", TRUE}, {"\\printer", FALSE}, {"", FALSE}, {"printer", FALSE}, {nullptr, FALSE}};
  // The null row needs the substitute text, since a null char pointer must not be streamed into
  // the message.
  for (const Row& row : rows) EXPECT_EQ(IsUncName(row.name), row.unc) << (row.name != nullptr ? row.name : "null");
}

}  // namespace
