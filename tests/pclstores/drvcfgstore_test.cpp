// The stored and install-time DCD calls of the settings store: with nothing
// stored and no install reference they change nothing; a saved block is
// loaded back.
#include "pclui/model/store/drvcfgstore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/pclstores/storetest.h"

namespace {

using DrvCfgStoreTest = StoreTest;

TEST_F(DrvCfgStoreTest, NothingStoredChangesNothing) {
  struct Row {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so calls with different
    // arguments fit one table.
    BOOL (*call)(PCLDEVMODE* dm, HANDLE printer);
  };
  const Row rows[] = {
      {"install-time configuration", [](PCLDEVMODE* dm, HANDLE p) { return ApplyInstalledDrvCfg(dm, p); }},
      {"load, per-user key first",
       [](PCLDEVMODE* dm, HANDLE p) { return LoadDefDrvCfgData(kStorePrinter, "DefDrvCfgData", dm, p, TRUE, FALSE); }},
      {"load, printer data only",
       [](PCLDEVMODE* dm, HANDLE p) { return LoadDefDrvCfgData(kStorePrinter, "DefDrvCfgData", dm, p, FALSE, TRUE); }},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm;
    // A filler other than zero also shows a write of zeros, which a cleared structure would hide.
    std::memset(&dm, 0x5A, sizeof dm);
    EXPECT_FALSE(row.call(&dm, printer_)) << row.name;
    for (size_t i = 0; i < sizeof dm; ++i)
      ASSERT_EQ(reinterpret_cast<const BYTE*>(&dm)[i], 0x5A) << row.name << " byte " << i;
    // Starts as true, so the check passes only if Value reports the value as absent. A failed load
    // must not create it.
    bool exists = true;
    Value("DefDrvCfgData", &exists);
    EXPECT_FALSE(exists) << row.name;
  }
}

TEST_F(DrvCfgStoreTest, SavedDefaultsLoadBack) {
  PCLDEVMODE dm{};
  dm.dmPublic.dmCopies = 4;
  dm.dmPublic.dmOrientation = 2;
  ASSERT_TRUE(SaveDefDrvCfgData(kStorePrinter, "DefDrvCfgData", &dm, printer_, TRUE));
  bool exists = false;
  Value("DefDrvCfgData", &exists);
  EXPECT_TRUE(exists);
  // The fields start with values other than the saved ones, so 4 and 2 can only come from the
  // store.
  PCLDEVMODE back{};
  back.dmPublic.dmCopies = 1;
  back.dmPublic.dmOrientation = 1;
  // The flags are those of the "printer data only" row above, and Value has just found the block
  // there.
  ASSERT_TRUE(LoadDefDrvCfgData(kStorePrinter, "DefDrvCfgData", &back, printer_, FALSE, TRUE));
  EXPECT_EQ(back.dmPublic.dmCopies, 4);
  EXPECT_EQ(back.dmPublic.dmOrientation, 2);
}

}  // namespace
