// The shared test helpers of spooltest.h: printer installation, the TVRLOG
// stand-in and its record, descriptor checks and the spooler-call battery.
#include "tests/support/spooltest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/spoolaccess.h"
#include "tvrtest.h"

// Installs the printers that the spooler tests use and runs one spooler call at a time against an
// expected row. RunSpoolCase is the hub: it puts the call's mutex into its starting state, injects
// any failure, makes the call through MakeCall, then compares call count and clock advance and
// probes the mutex from a second thread. The small call functions near the end each return a
// SpoolOutcome, and the SpoolCall constants tie them to a spooler function and a mutex name. The
// handle that InstallBatteryPrinter returns is what those functions expect.
HANDLE InstallTestPrinter(const char16_t* printerName, const char16_t* driverName) {
  return InstallPrinterOf(printerName, driverName, u"VJKEW2DD.DLL", u"TVRTEST.PPD", u"VJKEW2DA.DLL");
}

bool InstallUninstallLog() {
  const char* systemDir = PlatRealPath("C:\\WINNT\\System32");
  if (systemDir == nullptr) return false;
  std::filesystem::path target = std::filesystem::path(systemDir) / "TVRLOG.so";
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::copy_file(TestDriverDir() + "/TVRLOG.so", target,
                             std::filesystem::copy_options::overwrite_existing, ec);
  // Both filesystem calls write to the same ec, so the copy alone decides the answer; a folder
  // that could not be created shows up here as a failed copy.
  return !ec;
}

std::vector<std::string> UninstallLogLines() {
  std::vector<std::string> lines;
  // With no log written yet the stream fails to open, the loop ends at once and the result is
  // empty rather than an error.
  std::ifstream file(std::string(PlatStateDir()) + "/tvrlog.txt");
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

void ExpectMutexDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  ASSERT_NE(descriptor, nullptr);
  // Both flags start at the opposite of what is expected, so a call that leaves them untouched
  // fails the checks below.
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  // A descriptor can have a DACL that is present but null, which grants everyone full access, so
  // the presence flag alone is not enough; the ACE count is also read through this pointer.
  ASSERT_NE(dacl, nullptr);
  ASSERT_EQ(dacl->AceCount, 1);
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, &ace));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(allowed->Mask, static_cast<DWORD>(SYNCHRONIZE | MUTEX_MODIFY_STATE));
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  // The SID lies inline in the ACE from SidStart on, so the address of that field serves as the
  // SID pointer.
  EXPECT_TRUE(EqualSid(everyone, &allowed->SidStart));
  FreeSid(everyone);
}

bool MutexFreeForOtherThread(const char16_t* name) {
  bool free = false;
  // A mutex is recursive for its owner, so a wait on the calling thread would succeed even if that
  // thread had never released it. Only another thread can tell the difference.
  std::thread probe([&] {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
    if (mutex == nullptr) return;
    DWORD wait = WaitForSingleObject(mutex, 0);
    // A zero timeout makes the wait a plain test. WAIT_ABANDONED does not count as free, so an
    // owner that ended without releasing is noticed too.
    free = wait == WAIT_OBJECT_0;
    if (free) ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  // The lambda writes to the local variable by reference, so the thread has to finish before the
  // result is read.
  probe.join();
  return free;
}

HANDLE InstallBatteryPrinter() {
  HANDLE printer = InstallTestPrinter(kBatteryPrinter, kBatteryDriver);
  if (printer == nullptr) return nullptr;
  const BYTE value[4] = {1, 2, 3, 4};
  // These are the bytes that ReadPresentW compares against; changing them here alone would turn
  // its successful reads into 0xBAD.
  if (SetPrinterDataW(printer, u"Present", REG_BINARY, value, sizeof value) != ERROR_SUCCESS) return nullptr;
  return printer;
}

namespace {

// Puts the row's mutex into its starting state; `keeper` holds a handle of
// the test's own so the mutex outlives the wrapper's handle.
void PrepareMutex(const SpoolCase& row, HANDLE* keeper) {
  *keeper = CreateMutexW(nullptr, FALSE, row.call.mutex);
  ASSERT_NE(*keeper, nullptr) << row.name;
  if (row.mutex == MutexState::kFree) return;
  ASSERT_TRUE(PlatHoldMutex(row.call.mutex)) << row.name;
  // Abandonment starts from a held mutex, hence the hold above comes first. A kHeld row skips this
  // step and stays held until RunSpoolCase drops it after the call.
  if (row.mutex == MutexState::kAbandoned) {
    ASSERT_TRUE(PlatDropMutex(row.call.mutex, TRUE)) << row.name;
  }
}

// Makes the row's call, checking the result unless it is to throw.
void MakeCall(const SpoolCase& row, HANDLE printer) {
  // A call that throws returns no outcome, so result and last error go unchecked here;
  // RunSpoolCase still checks the call count and the ticks.
  if (row.throws) {
    PlatSpoolerThrowOn(row.call.api);
    EXPECT_THROW(row.call.run(printer), PlatSpoolerException) << row.name;
    return;
  }
  SpoolOutcome outcome = row.call.run(printer);
  EXPECT_EQ(outcome.result, row.result) << row.name;
  // The two sentinels are compared before any real code: kNotTimeout rules out just WAIT_TIMEOUT,
  // and kAnyError falls through both branches unchecked.
  if (row.lastError == kNotTimeout) {
    EXPECT_NE(outcome.lastError, static_cast<DWORD>(WAIT_TIMEOUT)) << row.name;
  } else if (row.lastError != kAnyError) {
    EXPECT_EQ(outcome.lastError, row.lastError) << row.name;
  }
}

}  // namespace

void RunSpoolCase(const SpoolCase& row, HANDLE printer) {
  // Virtual time lets the tick advance be compared for equality instead of within a tolerance.
  PlatClockUseVirtual(TRUE);
  HANDLE keeper = nullptr;
  PrepareMutex(row, &keeper);
  if (row.failError != 0) PlatFailCall(row.call.api, row.failError, row.failCount, 0);
  // The counter and the clock are read as baselines, so only what the row's own call adds is
  // compared.
  int callsBefore = PlatCallCount(row.call.api);
  DWORD ticksBefore = GetTickCount();
  MakeCall(row, printer);
  EXPECT_EQ(PlatCallCount(row.call.api) - callsBefore, row.calls) << row.name;
  EXPECT_EQ(GetTickCount() - ticksBefore, row.ticks) << row.name;
  // A failCount of -1 would otherwise stay armed beyond this row.
  PlatClearFailures();
  // The test's own hold has to go before the probe below, which would otherwise report the mutex
  // as owned whatever the wrapper did.
  if (row.mutex == MutexState::kHeld) {
    EXPECT_TRUE(PlatDropMutex(row.call.mutex, FALSE)) << row.name;
  }
  EXPECT_TRUE(MutexFreeForOtherThread(row.call.mutex)) << row.name << ": the mutex was left owned";
  // The keeper is closed after the probe: without an open handle the mutex could be gone, and the
  // probe answers false for a missing one.
  CloseHandle(keeper);
}

// The calls that both variants offer ------------------------------------------

namespace {

// The argument is evaluated before the body runs, so GetLastError reads the value that the spooler
// call left behind.
SpoolOutcome Outcome(DWORD result) { return {result, GetLastError()}; }

}  // namespace


SpoolOutcome ReadPresentW(HANDLE printer) {
  BYTE data[8] = {};
  DWORD type = 0;
  DWORD needed = 0;
  DWORD result = TvrGetPrinterDataW(printer, u"Present", &type, data, sizeof data, &needed);
  SpoolOutcome outcome = Outcome(result);
  // A success with the wrong size or bytes becomes 0xBAD, which no row expecting ERROR_SUCCESS can
  // match. The last error was captured earlier, so the comparison cannot disturb it.
  if (result == ERROR_SUCCESS && (needed != 4 || std::memcmp(data, "\1\2\3\4", 4) != 0)) outcome.result = 0xBAD;
  return outcome;
}
SpoolOutcome ReadPresent(HANDLE printer) {
  BYTE data[8] = {};
  DWORD needed = 0;
  return Outcome(TvrGetPrinterData(printer, u"Present", nullptr, data, sizeof data, &needed));
}
SpoolOutcome ReadAbsentW(HANDLE printer) {
  BYTE data[8];
  DWORD needed = 0;
  return Outcome(TvrGetPrinterDataW(printer, u"Absent", nullptr, data, sizeof data, &needed));
}
SpoolOutcome ReadAbsent(HANDLE printer) {
  BYTE data[8];
  DWORD needed = 0;
  return Outcome(TvrGetPrinterData(printer, u"Absent", nullptr, data, sizeof data, &needed));
}
SpoolOutcome SizeOfPrinter2W(HANDLE printer) {
  DWORD needed = 0;
  // This call yields a BOOL, widened so that FALSE is 0 and TRUE is 1; the printer-data calls put
  // an error code in the same field, where 0 means success.
  return Outcome(static_cast<DWORD>(TvrGetPrinterW(printer, 2, nullptr, 0, &needed)));
}
SpoolOutcome SizeOfPrinter2(HANDLE printer) {
  DWORD needed = 0;
  return Outcome(static_cast<DWORD>(TvrGetPrinter(printer, 2, nullptr, 0, &needed)));
}
SpoolOutcome Publish(HANDLE printer) {
  // The structure has to match the level passed below, and the same 7 ends the mutex name in
  // kPublish.
  PRINTER_INFO_7W info{nullptr, DSPRINT_PUBLISH};
  return Outcome(static_cast<DWORD>(TvrSetPrinter(printer, 7, reinterpret_cast<LPBYTE>(&info), 0)));
}
SpoolOutcome Attributes4(HANDLE printer) {
  PRINTER_INFO_4W info{nullptr, nullptr, PRINTER_ATTRIBUTE_LOCAL};
  return Outcome(static_cast<DWORD>(TvrSetPrinter(printer, 4, reinterpret_cast<LPBYTE>(&info), 0)));
}
SpoolOutcome WriteValue(HANDLE printer) {
  const BYTE value[2] = {7, 8};
  return Outcome(TvrSetPrinterData(printer, u"Written", REG_BINARY, value, sizeof value));
}

SpoolOutcome ReadDriver2(HANDLE printer) {
  BYTE buffer[1024];
  DWORD needed = 0;
  return Outcome(static_cast<DWORD>(TvrGetPrinterDriver(printer, nullptr, 2, buffer, sizeof buffer, &needed)));
}

// Wrapper and front-end entries name the same spooler function and mutex, so one set of
// expectations can serve both. Mutex names for calls that take a level end in that level; those
// for printer data have no suffix.
const SpoolCall kReadPresentW{ReadPresentW, "GetPrinterDataW", kGetDataMutex};
const SpoolCall kReadPresent{ReadPresent, "GetPrinterDataW", kGetDataMutex};
const SpoolCall kReadAbsentW{ReadAbsentW, "GetPrinterDataW", kGetDataMutex};
const SpoolCall kReadAbsent{ReadAbsent, "GetPrinterDataW", kGetDataMutex};
const SpoolCall kSizeW{SizeOfPrinter2W, "GetPrinterW", u"Global\\TvrGetPrinterMutex_2"};
const SpoolCall kSize{SizeOfPrinter2, "GetPrinterW", u"Global\\TvrGetPrinterMutex_2"};
const SpoolCall kPublish{Publish, "SetPrinterW", u"Global\\TvrSetPrinterMutex_7"};
const SpoolCall kAttributes{Attributes4, "SetPrinterW", u"Global\\TvrSetPrinterMutex_4"};
const SpoolCall kWrite{WriteValue, "SetPrinterDataW", u"Global\\TvrSetPrinterDataMutex"};
const SpoolCall kDriver{ReadDriver2, "GetPrinterDriverW", u"Global\\TvrGetPrinterDriverMutex_2"};

