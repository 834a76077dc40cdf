// The PostScript variant of the serialised spooler access: the battery of
// mutex states, failures and repeats (250 ms waits), the mutex names, the
// security of the mutexes, and the ANSI forms beside the wide ones.
#include "common/spoolaccess_ps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/spoolmutex.h"
#include "common/uninstlog.h"
#include "tests/support/spoolfixture.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

// The wrapper runs while outcome is being initialised, and the last error is read straight after
// it, before another call can overwrite it.
SpoolOutcome WriteValueEx(HANDLE printer) {
  const BYTE value[2] = {7, 8};
  SpoolOutcome outcome{TvrSetPrinterDataEx(printer, u"PrinterDriverData", u"Written", REG_BINARY, value, sizeof value), 0};
  outcome.lastError = GetLastError();
  return outcome;
}
// The value named Absent does not exist, so the delete reaches the spooler and comes back with
// file not found, which the battery expects after one call.
SpoolOutcome DeleteAbsent(HANDLE printer) {
  SpoolOutcome outcome{TvrDelPrinterData(printer, u"Absent"), 0};
  outcome.lastError = GetLastError();
  return outcome;
}

// Ties together the wrapper to run, the spooler function beneath it and the mutex it takes. All
// three must belong to the same operation, or a row would hold one mutex and exercise another.
constexpr SpoolCall kWriteEx{WriteValueEx, "SetPrinterDataExW", u"Global\\TvrSetPrinterDataExMutex"};
constexpr SpoolCall kDelete{DeleteAbsent, "DeletePrinterDataW", u"Global\\TvrDelPrinterDataMutex"};

// Milliseconds that one call waits on a held mutex. Each repeat waits again, so ten repeats take
// 2500.
constexpr DWORD kWait = 250;
constexpr DWORD kDenied = ERROR_ACCESS_DENIED;
constexpr DWORD kBuffer = ERROR_INSUFFICIENT_BUFFER;
// Both a read and a delete of an absent value return this code as their result. The ANSI read
// repeats on it ten times, while the delete is called once.
constexpr DWORD kMissing = ERROR_FILE_NOT_FOUND;
// WAIT_TIMEOUT, 258, is left as the last error when a call succeeds without getting the mutex. The
// result itself still reports success.
constexpr DWORD kTimeout = WAIT_TIMEOUT;

// clang-format off
const SpoolCase kPostScriptCases[] = {
  // name                                    call         mutex                 fail      n  throws result    last error    calls ticks
  {"free mutex reads the value",             kReadPresentW, MutexState::kFree,      0,       0, false, 0,        kNotTimeout,  1,  0},
  {"held mutex: value read, 258 reported",   kReadPresentW, MutexState::kHeld,      0,       0, false, 0,        kTimeout,     1,  kWait},
  {"held mutex: failed read keeps its error", kSizeW,       MutexState::kHeld,      0,       0, false, FALSE,    kBuffer,      1,  kWait},
  {"held mutex: absent value keeps code",    kReadAbsentW,  MutexState::kHeld,      0,       0, false, kMissing, kAnyError,    1,  kWait},
  {"held mutex: each repeat waits",          kReadAbsent,   MutexState::kHeld,      0,       0, false, kMissing, kAnyError,    10, 10 * kWait},
  {"abandoned mutex is taken and released",  kReadPresentW, MutexState::kAbandoned, 0,       0, false, 0,        kNotTimeout,  1,  0},
  {"exception leaves the mutex released",    kReadPresentW, MutexState::kFree,      0,       0, true,  0,        kAnyError,    0,  0},
  {"exception under an abandoned mutex",     kSizeW,        MutexState::kAbandoned, 0,       0, true,  0,        kAnyError,    0,  0},
  {"size query repeats ten times",           kSize,         MutexState::kFree,      0,       0, false, FALSE,    kBuffer,      10, 0},
  {"absent value asked ten times",           kReadAbsent,   MutexState::kFree,      0,       0, false, kMissing, kAnyError,    10, 0},
  {"repeat stops at the first success",      kReadPresent,  MutexState::kFree,      kDenied, 2,  false, 0,       kAnyError,    3,  0},
  {"level 7 answers TRUE when refused",      kPublish,      MutexState::kFree,      kDenied, -1, false, TRUE,    kAnyError,    1,  0},
  {"level 7 takes no mutex",                 kPublish,      MutexState::kHeld,      0,       0, false, TRUE,     kAnyError,    1,  0},
  {"SetPrinter repeats while FALSE",         kAttributes,   MutexState::kFree,      kDenied, -1, false, FALSE,   kDenied,      10, 0},
  {"SetPrinterData repeats on error",        kWrite,        MutexState::kFree,      kDenied, -1, false, kDenied, kAnyError,    10, 0},
  {"SetPrinterData stops after a success",   kWrite,        MutexState::kFree,      kDenied, 2,  false, 0,       kAnyError,    3,  0},
  {"SetPrinterDataEx repeats on error",      kWriteEx,      MutexState::kFree,      kDenied, -1, false, kDenied, kAnyError,    10, 0},
  {"DelPrinterData is called once",          kDelete,       MutexState::kFree,      0,       0, false, kMissing, kAnyError,    1,  0},
  {"GetPrinterDriver repeats while FALSE",   kDriver,       MutexState::kFree,      kDenied, -1, false, FALSE,   kDenied,      10, 0},
  {"GetPrinterDriver under a held mutex",    kDriver,       MutexState::kHeld,      0,       0, false, TRUE,     kTimeout,     1,  kWait},
};
// clang-format on

class SpoolPsTest : public SpoolBatteryTest {};

// Here SetPrinterData, SetPrinterDataEx and GetPrinterDriver repeat as well: with each call
// failing they stop at ten, and with two failures the third call ends the loop. DelPrinterData is
// the exception. Changing a repeat rule in the wrappers means changing the calls column of these
// rows.
TEST_F(SpoolPsTest, MutexStatesFailuresAndRepeats) {
  for (const SpoolCase& row : kPostScriptCases) {
    SCOPED_TRACE(row.name);
    RunSpoolCase(row, printer_);
  }
}

// Each wrapper creates its operation's mutex under its name, with CreateSA's
// descriptor; level 7 makes none.
TEST_F(SpoolPsTest, MutexNamesAndSecurity) {
  // The last column is false only for level 7, which takes no mutex. SetPrinterData and
  // SetPrinterDataEx have separate names, so one does not wait for the other, and the delete has a
  // third.
  const MutexNameRow rows[] = {
      {"GetPrinter level 2", SizeOfPrinter2W, u"Global\\TvrGetPrinterMutex_2", true},
      {"GetPrinterData", ReadPresentW, kGetDataMutex, true},
      {"SetPrinter level 4", Attributes4, u"Global\\TvrSetPrinterMutex_4", true},
      {"SetPrinter level 7", Publish, u"Global\\TvrSetPrinterMutex_7", false},
      {"SetPrinterData", WriteValue, u"Global\\TvrSetPrinterDataMutex", true},
      {"SetPrinterDataEx", WriteValueEx, u"Global\\TvrSetPrinterDataExMutex", true},
      {"DelPrinterData", DeleteAbsent, u"Global\\TvrDelPrinterDataMutex", true},
      {"GetPrinterDriver level 2", ReadDriver2, u"Global\\TvrGetPrinterDriverMutex_2", true},
  };
  ExpectMutexNames(rows, printer_);
}

// The ANSI wrappers reach the same printer, values and mutexes as the wide ones.
TEST_F(SpoolPsTest, AnsiFormsMatchWideForms) {
  const BYTE value[3] = {9, 8, 7};
  // Written through the ANSI form and read back through the wide one, so a wrongly converted value
  // name would show up as a missing value.
  EXPECT_EQ(TvrSetPrinterDataA(printer_, "FromAnsi", REG_BINARY, value, sizeof value), ERROR_SUCCESS);
  BYTE read[4] = {};
  DWORD needed = 0;
  EXPECT_EQ(TvrGetPrinterDataW(printer_, u"FromAnsi", nullptr, read, sizeof read, &needed), ERROR_SUCCESS);
  EXPECT_EQ(needed, 3u);
  EXPECT_EQ(std::memcmp(read, value, 3), 0);
  EXPECT_EQ(TvrGetPrinterDataA(printer_, "Present", nullptr, read, sizeof read, &needed), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(read, "\1\2\3\4", 4), 0);

  BYTE info[1024];
  ASSERT_TRUE(TvrGetPrinterA(printer_, 2, info, sizeof info, &needed));
  // The string lies in the same buffer as the structure, so it has to be checked before the driver
  // call below overwrites it.
  EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_2A*>(info)->pPrinterName, "Tvr Battery");
  ASSERT_TRUE(TvrGetPrinterDriverA(printer_, nullptr, 2, info, sizeof info, &needed));
  EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_2A*>(info)->pName, "Torvane Battery Driver");
  const BYTE exValue[1] = {5};
  // The Ex form names its key, while the delete and the wide read below take none. That the delete
  // succeeds and the read then finds nothing shows that all three address the same
  // PrinterDriverData key.
  EXPECT_EQ(TvrSetPrinterDataExA(printer_, "PrinterDriverData", "ExAnsi", REG_BINARY, exValue, 1), ERROR_SUCCESS);
  EXPECT_EQ(TvrDelPrinterDataA(printer_, "ExAnsi"), ERROR_SUCCESS);
  EXPECT_EQ(TvrGetPrinterDataW(printer_, u"ExAnsi", nullptr, read, sizeof read, &needed), ERROR_FILE_NOT_FOUND);
  PRINTER_INFO_7A publish{nullptr, DSPRINT_PUBLISH};
  // The count of -1 makes each SetPrinterA call fail, yet the level 7 call below must still answer
  // TRUE, as the wide form does in the battery.
  PlatFailCall("SetPrinterA", ERROR_ACCESS_DENIED, -1, 0);
  EXPECT_TRUE(TvrSetPrinterA(printer_, 7, reinterpret_cast<LPBYTE>(&publish), 0));
  // The failure set above would otherwise stay in force for later calls.
  PlatClearFailures();
  // Both forms of GetPrinterData share one mutex, which each call creates.
  EXPECT_GT(PlatMutexSecurity(kGetDataMutex, nullptr, 0, nullptr), 0u);
}

TEST_F(SpoolPsTest, CreateSAGivesOneSharedDescriptor) {
  // A null pointer is refused with 0, while a filled structure is answered with 1.
  EXPECT_EQ(CreateSA(nullptr), 0);
  SECURITY_ATTRIBUTES first{};
  SECURITY_ATTRIBUTES second{};
  ASSERT_EQ(CreateSA(&first), 1);
  ASSERT_EQ(CreateSA(&second), 1);
  // The structure is a DWORD, a pointer and a BOOL, 12 bytes when pointers are 4 bytes wide.
  EXPECT_EQ(first.nLength, 12u);
  EXPECT_TRUE(first.bInheritHandle);
  // Both structures point to the same descriptor, so a caller must not free or change it: other
  // callers hold the same pointer.
  EXPECT_EQ(first.lpSecurityDescriptor, second.lpSecurityDescriptor);
  ExpectMutexDescriptor(first.lpSecurityDescriptor);
}

}  // namespace

namespace {

// The PostScript UI DLL reads the printer's information for the log with a
// direct GetPrinterA: no GetPrinter mutex is made.
TEST_F(SpoolPsTest, UninstallLogReadsDirectly) {
  ASSERT_TRUE(InstallUninstallLog());
  LogDataForUninstall(nullptr, nullptr, printer_, nullptr, "C:\\f", nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(UninstallLogLines().size(), 2u);
  // Zero means that no such mutex exists. The check holds only while nothing earlier in this test
  // calls a GetPrinter wrapper at level 2, as that would make the mutex as well.
  EXPECT_EQ(PlatMutexSecurity(u"Global\\TvrGetPrinterMutex_2", nullptr, 0, nullptr), 0u);
}

}  // namespace

namespace {

// The names follow the two formats for every level, the extremes included.
TEST(SpoolMutexName, FollowsTheFormats) {
  // Level 0 must still get a suffix, so it cannot stand for no level. Level 10 is the first with
  // two digits, and the two extremes are the longest numbers the name buffer has to hold. The
  // smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  const struct {
    const char* name;
    const char16_t* operation;
    int level;
  } rows[] = {
      {"no level", u"GetPrinterData", kSpoolNoLevel},
      {"level 0", u"GetPrinter", 0},
      {"level 2", u"SetPrinter", 2},
      {"level 9", u"GetPrinterDriver", 9},
      {"level 10", u"GetPrinter", 10},
      {"largest", u"GetPrinter", 2147483647},
      {"negative", u"GetPrinter", -2},
      {"most negative", u"GetPrinterDriver", -2147483647 - 1},
  };
  for (const auto& row : rows) {
    WCHAR made[kSpoolMutexNameLength];
    WCHAR expected[kSpoolMutexNameLength];
    MakeSpoolMutexName(made, row.operation, row.level);
    // Only kSpoolNoLevel selects the format without a number. Other negative levels are formatted
    // like ordinary ones.
    if (row.level == kSpoolNoLevel) {
      wsprintfW(expected, kSpoolMutexFormat, kSpoolMutexPrefix, row.operation);
    } else {
      wsprintfW(expected, kSpoolMutexFormatLevel, kSpoolMutexPrefix, row.operation, row.level);
    }
    // Converting to strings compares the text up to the terminator; comparing the arrays
    // themselves would compare addresses.
    EXPECT_EQ(std::u16string(made), std::u16string(expected)) << row.name;
  }
  WCHAR made[kSpoolMutexNameLength];
  MakeSpoolMutexName(made, u"GetPrinter", 2);
  // A literal name is checked too, because the loop takes its expected text from the shared format
  // constants and would follow a change to them. Both drivers depend on this exact name.
  EXPECT_EQ(std::u16string(made), u"Global\\TvrGetPrinterMutex_2");
}

}  // namespace
