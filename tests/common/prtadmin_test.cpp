// The administrator tests on a printer, by name and by handle, for an
// administrator whom the printer grants or denies the right.
#include "common/prtadmin.h"

#include <gtest/gtest.h>

#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

class PrtAdminTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    printer_ = InstallTestPrinter(u"Tvr Admin", u"Torvane Admin Driver");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    ClosePrinter(printer_);
    PlatTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(PrtAdminTest, ByNameAndByHandle) {
  struct Row {
    const char* name;
    BOOL admin;
    DWORD denied;
    BOOL expected;
  };
  const Row rows[] = {
      {"administrator", TRUE, 0, 1},
      {"administrator denied the right", TRUE, PRINTER_ACCESS_ADMINISTER, 0},
      {"denial lifted again", TRUE, 0, 1},
  };
  for (const Row& row : rows) {
    PlatSetCurrentUser(nullptr, row.admin);
    PlatSpoolerDenyAccess(u"Tvr Admin", row.denied);
    EXPECT_EQ(IsUserAdminOnPrinter(u"Tvr Admin"), row.expected) << row.name;
    EXPECT_EQ(IsUserAdminOnPrinterWithHandle(printer_), row.expected) << row.name;
  }
}

TEST_F(PrtAdminTest, RefusedInputs) {
  EXPECT_EQ(IsUserAdminOnPrinter(nullptr), 0);
  EXPECT_EQ(IsUserAdminOnPrinter(u"No Such Printer"), 0);
  EXPECT_EQ(IsUserAdminOnPrinterWithHandle(INVALID_HANDLE_VALUE), 0);
  EXPECT_EQ(IsUserAdminOnPrinterWithHandle(nullptr), 0);
  // A handle test asks nothing of the spooler for -1.
  int before = PlatCallCount("GetPrinterW");
  IsUserAdminOnPrinterWithHandle(INVALID_HANDLE_VALUE);
  EXPECT_EQ(PlatCallCount("GetPrinterW"), before);
}

}  // namespace
