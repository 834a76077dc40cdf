// The fixture and the mutex-name check that the tests of both variants of the
// serialised spooler access share: the battery's printer opened for the
// current user, and each wrapper's mutex with its descriptor.
#pragma once
#include <gtest/gtest.h>

#include <span>

#include "tests/support/spooltest.h"
#include "tvrtest.h"

// A fixture whose printer_ is the battery's printer, as the current user.
class SpoolBatteryTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    printer_ = InstallBatteryPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    ClosePrinter(printer_);
    PlatTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

// One call of the mutex-name check and the mutex it creates (none when
// !created).
struct MutexNameRow {
  const char* name;
  SpoolOutcome (*run)(HANDLE);
  const char16_t* mutex;
  bool created;
};

// Runs each row on `printer`: a created mutex is inheritable and carries the
// descriptor that ExpectMutexDescriptor checks; an uncreated one has none.
inline void ExpectMutexNames(std::span<const MutexNameRow> rows, HANDLE printer) {
  for (const MutexNameRow& row : rows) {
    row.run(printer);
    BYTE descriptor[256];
    BOOL inherit = FALSE;
    DWORD length = PlatMutexSecurity(row.mutex, descriptor, sizeof descriptor, &inherit);
    if (!row.created) {
      EXPECT_EQ(length, 0u) << row.name;
      continue;
    }
    ASSERT_GT(length, 0u) << row.name;
    ASSERT_LE(length, sizeof descriptor) << row.name;
    EXPECT_TRUE(inherit) << row.name;
    SCOPED_TRACE(row.name);
    ExpectMutexDescriptor(descriptor);
  }
}
