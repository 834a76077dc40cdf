// The PCL variant of the serialised spooler access: the battery of mutex
// states, failures and repeats (5000 ms waits; only GetPrinter, SetPrinter
// and GetPrinterData repeat), the mutex names and their security, the ANSI
// forms, and the serialised read of uninstall logging.
#include <gtest/gtest.h>

#include <cstring>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "tests/support/spoolfixture.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

// Milliseconds that one call waits on a held mutex before it goes ahead without it. The wait
// applies to each repeat, so ten repeats add up to 50000.
constexpr DWORD kWait = 5000;
constexpr DWORD kDenied = ERROR_ACCESS_DENIED;
// A size query fails with this code by design, yet the repeating wrapper treats it like another
// failure and asks ten times.
constexpr DWORD kBuffer = ERROR_INSUFFICIENT_BUFFER;
// The printer data calls return their error code as the result, so this stands in the result
// column, where GetPrinter rows have FALSE.
constexpr DWORD kMissing = ERROR_FILE_NOT_FOUND;
// WAIT_TIMEOUT is 258. A call that succeeds after a timed-out wait reports it as the last error
// beside its normal result; a failed read keeps its own error instead.
constexpr DWORD kTimeout = WAIT_TIMEOUT;

// clang-format off
const SpoolCase kPclCases[] = {
  // name                                    call           mutex                 fail      n  throws result    last error    calls ticks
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
  {"SetPrinterData is called once",          kWrite,        MutexState::kFree,      kDenied, -1, false, kDenied, kAnyError,    1,  0},
  {"SetPrinterData under a held mutex",      kWrite,        MutexState::kHeld,      0,       0, false, 0,        kTimeout,     1,  kWait},
  {"GetPrinterDriver is called once",        kDriver,       MutexState::kFree,      kDenied, -1, false, FALSE,   kDenied,      1,  0},
  {"GetPrinterDriver under a held mutex",    kDriver,       MutexState::kHeld,      0,       0, false, TRUE,     kTimeout,     1,  kWait},
};
// clang-format on

class SpoolPclTest : public SpoolBatteryTest {};

// In the rows, n is how many calls fail: 2 means the third succeeds, so three calls are expected,
// and -1 means they all fail, so a repeating wrapper stops at ten. SetPrinterData and
// GetPrinterDriver show a single call under the same failure, which is where this variant differs
// from the PostScript one.
TEST_F(SpoolPclTest, MutexStatesFailuresAndRepeats) {
  for (const SpoolCase& row : kPclCases) {
    // Names the row in the failure messages of the shared runner, which would otherwise not show
    // which case failed.
    SCOPED_TRACE(row.name);
    RunSpoolCase(row, printer_);
  }
}

// The PCL DLLs use the names of the PostScript UI DLL, so both drivers
// serialise against each other, with the same descriptor.
TEST_F(SpoolPclTest, MutexNamesAndSecurity) {
  // The last column tells whether the call is expected to make the mutex. Calls that take a level
  // carry it as a suffix, so different levels do not block each other, while the data calls share
  // one name. The Global prefix makes the names visible across sessions.
  const MutexNameRow rows[] = {
      {"GetPrinter level 2", SizeOfPrinter2W, u"Global\\TvrGetPrinterMutex_2", true},
      {"GetPrinterData", ReadPresentW, kGetDataMutex, true},
      {"SetPrinter level 4", Attributes4, u"Global\\TvrSetPrinterMutex_4", true},
      {"SetPrinter level 7", Publish, u"Global\\TvrSetPrinterMutex_7", false},
      {"SetPrinterData", WriteValue, u"Global\\TvrSetPrinterDataMutex", true},
      {"GetPrinterDriver level 2", ReadDriver2, u"Global\\TvrGetPrinterDriverMutex_2", true},
  };
  ExpectMutexNames(rows, printer_);
}

TEST_F(SpoolPclTest, AnsiFormsMatchWideForms) {
  const BYTE value[3] = {9, 8, 7};
  // Values cross between the two forms in both directions: written as ANSI and read as wide here,
  // then the reverse with FromWide. A name converted wrongly would leave the second call without a
  // value.
  EXPECT_EQ(TvrSetPrinterDataA(printer_, "FromAnsi", REG_BINARY, value, sizeof value), ERROR_SUCCESS);
  BYTE read[4] = {};
  DWORD needed = 0;
  EXPECT_EQ(TvrGetPrinterDataW(printer_, u"FromAnsi", nullptr, read, sizeof read, &needed), ERROR_SUCCESS);
  // The buffer holds 4 bytes, but needed reports the 3 that were stored.
  EXPECT_EQ(needed, 3u);
  EXPECT_EQ(std::memcmp(read, value, 3), 0);
  EXPECT_EQ(TvrGetPrinterDataA(printer_, "Present", nullptr, read, sizeof read, &needed), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(read, "\1\2\3\4", 4), 0);
  EXPECT_EQ(TvrSetPrinterDataW(printer_, u"FromWide", REG_BINARY, value, 1), ERROR_SUCCESS);
  EXPECT_EQ(TvrGetPrinterDataA(printer_, "FromWide", nullptr, read, sizeof read, &needed), ERROR_SUCCESS);
  EXPECT_EQ(needed, 1u);
  BYTE info[1024];
  ASSERT_TRUE(TvrGetPrinterA(printer_, 2, info, sizeof info, &needed));
  // The names are pointers inside the returned structure, so each must be checked before the next
  // call reuses the buffer.
  EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_2A*>(info)->pPrinterName, "Tvr Battery");
  ASSERT_TRUE(TvrGetPrinterW(printer_, 2, info, sizeof info, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName), u"Tvr Battery");
  ASSERT_TRUE(TvrGetPrinterDriverA(printer_, nullptr, 2, info, sizeof info, &needed));
  EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_2A*>(info)->pName, "Torvane Battery Driver");
}

// The PCL DLLs read the printer's information for the log through the
// serialised TvrGetPrinterA, so the GetPrinter mutex of level 2 is made.
TEST_F(SpoolPclTest, UninstallLogReadsThroughTheWrapper) {
  // The log has to be set up before the call below, whose lines are counted afterwards.
  ASSERT_TRUE(InstallUninstallLog());
  LogDataForUninstall(nullptr, nullptr, printer_, nullptr, "C:\\f", nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(UninstallLogLines().size(), 2u);
  // With no buffer this only asks for the size of the descriptor, and a size above zero shows that
  // the mutex was made. The PostScript test makes the same logging call and expects 0.
  EXPECT_GT(PlatMutexSecurity(u"Global\\TvrGetPrinterMutex_2", nullptr, 0, nullptr), 0u);
}

}  // namespace
