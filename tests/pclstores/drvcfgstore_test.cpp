// The stored and install-time DCD calls of the settings store. The table
// conversion behind them is not built yet: each call fails clearly and
// leaves the record and the printer data as they were.
#include "pclui/model/store/drvcfgstore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/pclstores/storetest.h"

namespace {

using DrvCfgStoreTest = StoreTest;

TEST_F(DrvCfgStoreTest, EachCallFailsClearlyAndChangesNothing) {
  struct Row {
    const char* name;
    BOOL (*call)(PCLDEVMODE* dm, HANDLE printer);
  };
  const Row rows[] = {
      {"install-time configuration", [](PCLDEVMODE* dm, HANDLE p) { return ApplyInstalledDrvCfg(dm, p); }},
      {"load, per-user key first",
       [](PCLDEVMODE* dm, HANDLE p) { return LoadDefDrvCfgData(kStorePrinter, "DefDrvCfgData", dm, p, TRUE, FALSE); }},
      {"load, printer data only",
       [](PCLDEVMODE* dm, HANDLE p) { return LoadDefDrvCfgData(kStorePrinter, "DefDrvCfgData", dm, p, FALSE, TRUE); }},
      {"save", [](PCLDEVMODE* dm, HANDLE p) { return SaveDefDrvCfgData(kStorePrinter, "DefDrvCfgData", dm, p, FALSE); }},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm;
    std::memset(&dm, 0x5A, sizeof dm);
    SetLastError(0);
    EXPECT_FALSE(row.call(&dm, printer_)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED)) << row.name;
    for (size_t i = 0; i < sizeof dm; ++i)
      ASSERT_EQ(reinterpret_cast<const BYTE*>(&dm)[i], 0x5A) << row.name << " byte " << i;
    bool exists = true;
    Value("DefDrvCfgData", &exists);
    EXPECT_FALSE(exists) << row.name;
  }
}

}  // namespace
