// Tests of the printer properties record and the size-and-data pairs: the
// 116 stored bytes against bytes worked out by hand, the defaults from the
// PPD and the switches, malformed pairs, and a user without printer rights.
#include <gtest/gtest.h>

#include <cstring>

#include "psui/core/prtdata.h"
#include "tests/support/propstest.h"

namespace {

class PrtDataTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    ppd_ = LoadFixturePpd();
    ASSERT_NE(ppd_, nullptr);
    // The CRC is fixed because it is stored in the record and compared by IsLatestPRINTERDATA; the
    // hand-worked bytes depend on this value.
    ppd_->crc = 0xBEEF;
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  PackedPpd ppd_;
  HANDLE printer_ = nullptr;
};

// The defaults of the fixture in en-US: collation by the printer (a colour
// device with a collate invocation), 4194304 bytes free, 64 MB installed,
// job timeout 0, wait timeout 300, CRC 0xBEEF, two installable groups at
// their first options, the unused slots 255.
std::vector<BYTE> HandWorkedDefaults() {
  // Numbers are stored low byte first: 0x74, 0x00 is the size 116, and 0x2C, 0x01 is 300. This
  // first part fills offsets 0 to 27.
  std::vector<BYTE> b = {0x00, 0x01, 0x74, 0x00, 0x13, 0x00, 0x00, 0x00,  // version, size, signature
                         0x20, 0x00, 0x00, 0x00,                          // flags
                         0x00, 0x00, 0x40, 0x00,                          // free memory
                         0x40, 0x00, 0x00, 0x00,                          // installed memory
                         0x00, 0x00, 0x00, 0x00,                          // job timeout
                         0x2C, 0x01, 0x00, 0x00};                         // wait timeout
  b.insert(b.end(), 16, 0x00);
  // Offsets 44 to 49: the CRC word, the option count 2, then one byte for each of the two groups
  // holding option 0.
  b.insert(b.end(), {0xEF, 0xBE, 0x02, 0x00, 0x00, 0x00});
  // Two used and 62 unused slots make 64, the largest option count accepted. They end at offset
  // 112, where the closing signature begins; the malformed-pair test patches that offset.
  b.insert(b.end(), 62, 0xFF);
  b.insert(b.end(), {0x13, 0x00, 0x00, 0x00});
  return b;
}

TEST_F(PrtDataTest, DefaultsAreStoredAsHandWorkedBytes) {
  PRINTERDATA* record = DefaultPrinterProperties(printer_, ppd_.get());
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(SavePrinterProperties(printer_, ppd_.get(), record, PRINTERDATA_SIZE));
  EXPECT_EQ(GetData(printer_, u"PrinterData"), HandWorkedDefaults());
  EXPECT_EQ(GetData(printer_, u"PrinterDataSize"), (std::vector<BYTE>{0x74, 0, 0, 0}));
  // Saving also mirrors free memory into its own value in kilobytes: 4194304 / 1024 = 4096, which
  // is 0x1000.
  EXPECT_EQ(GetData(printer_, u"FreeMem"), (std::vector<BYTE>{0x00, 0x10, 0, 0}));  // 4096 KB
  EXPECT_EQ(GetData(printer_, u"PrinterHT"), (std::vector<BYTE>{0, 0, 0, 0}));
  PRINTERDATA* back = GetPrinterProperties(printer_, ppd_.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(memcmp(back, record, sizeof *record), 0);
  GlobalFree(back);
  GlobalFree(record);
}

TEST_F(PrtDataTest, DefaultFlagsFollowLocaleCodePageAndSwitch) {
  // The locale and the halftone switch must be set before the defaults are built, since that call
  // reads them. The flags are compared as a whole, so an extra flag fails the test too.
  ASSERT_TRUE(PlatSetLocale(0x0407));  // de-DE: metric, code page 1252
  PutData(printer_, u"PrinterHT", REG_BINARY, {2, 0, 0, 0});
  PRINTERDATA* record = DefaultPrinterProperties(printer_, ppd_.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flags, PDF_METRIC | PDF_PRINTER_HALFTONE | PDF_PRINTER_COLLATE);
  GlobalFree(record);
  // Only the code page changes here, so the flag checked below follows the code page and not the
  // German locale.
  ASSERT_TRUE(PlatSetACP(1250));
  record = DefaultPrinterProperties(printer_, ppd_.get());
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->flags & PDF_NOT_ANSI_1252, 0u);
  GlobalFree(record);
}

TEST_F(PrtDataTest, FreeMemSwitchInKilobytes) {
  struct Row {
    const char* name;
    DWORD kilobytes;
    DWORD bytes;
  } rows[] = {{"below the floor", 50, 102400}, {"above it", 200, 204800}, {"too large", 0x00400000, 0xFFFFFFFF}};
  // 50 KB is 51200 bytes and is raised to the floor of 102400, while 200 KB becomes 204800.
  // 0x00400000 KB would be 2^32 bytes, one more than a DWORD holds, so the result is capped at
  // 0xFFFFFFFF instead of wrapping to 0.
  for (const Row& row : rows) {
    PutDword(printer_, u"FreeMem", row.kilobytes);
    PRINTERDATA* record = DefaultPrinterProperties(printer_, ppd_.get());
    ASSERT_NE(record, nullptr) << row.name;
    EXPECT_EQ(record->freeMem, row.bytes) << row.name;
    GlobalFree(record);
  }
}

// Two layers are told apart. GetPrinterDataFromRegistry asks only that the size value is a full
// DWORD, is not 0 and equals the length of the data. GetPrinterProperties also wants a current
// record, so pairs that agree on 100 or 200 bytes pass the first and fail the second.
TEST_F(PrtDataTest, MalformedPairsReadAsAbsent) {
  std::vector<BYTE> good = HandWorkedDefaults();
  std::vector<BYTE> shortData(good.begin(), good.begin() + 100);
  std::vector<BYTE> longData = good;
  longData.resize(200, 0);
  std::vector<BYTE> badSignature = good;
  badSignature[112] = 18;
  struct Row {
    const char* name;
    bool writeSize;
    std::vector<BYTE> size;
    std::vector<BYTE> data;
    bool readable;   // GetPrinterDataFromRegistry gives a block
    bool current;    // GetPrinterProperties gives a record
  } rows[] = {
      {"both right", true, {0x74, 0, 0, 0}, good, true, true},
      {"no size value", false, {}, good, false, false},
      {"size 0", true, {0, 0, 0, 0}, good, false, false},
      {"size value of 2 bytes", true, {0x74, 0}, good, false, false},
      {"data shorter than the size", true, {0x74, 0, 0, 0}, shortData, false, false},
      {"data longer than the size", true, {0x74, 0, 0, 0}, longData, false, false},
      {"size and data agree on 100 bytes", true, {100, 0, 0, 0}, shortData, true, false},
      {"size and data agree on 200 bytes", true, {200, 0, 0, 0}, longData, true, false},
      {"wrong end signature", true, {0x74, 0, 0, 0}, badSignature, true, false},
      {"huge size value", true, {0xFF, 0xFF, 0xFF, 0xFF}, good, false, false},
  };
  for (const Row& row : rows) {
    // Removed first, or the row without a size value would read the one left by the row before it.
    DeletePrinterDataW(printer_, u"PrinterDataSize");
    PutData(printer_, u"PrinterData", REG_BINARY, row.data);
    if (row.writeSize) PutData(printer_, u"PrinterDataSize", REG_DWORD, row.size);
    // A value no row expects, so the check below proves that a failed read sets the size to 0
    // rather than leaving it alone.
    DWORD size = 0xDEAD;
    PBYTE block = GetPrinterDataFromRegistry(printer_, &size, PAIR_PRINTERDATA);
    EXPECT_EQ(block != nullptr, row.readable) << row.name;
    EXPECT_EQ(size, block == nullptr ? 0u : row.data.size()) << row.name;
    // GlobalFree accepts null, so rows without a block need no branch.
    GlobalFree(block);
    PRINTERDATA* record = GetPrinterProperties(printer_, ppd_.get());
    EXPECT_EQ(record != nullptr, row.current) << row.name;
    GlobalFree(record);
  }
}

TEST_F(PrtDataTest, IsLatestChecksEveryMark) {
  PRINTERDATA base{};
  // Each row starts from this valid record and changes one field, so a FALSE can be traced to that
  // field alone. The first row changes nothing and shows that the base itself passes.
  ASSERT_TRUE(DecodePrinterData(HandWorkedDefaults().data(), PRINTERDATA_SIZE, &base));
  struct Row {
    const char* name;
    void (*change)(PRINTERDATA*);
    BOOL latest;
  } rows[] = {
      {"as stored", [](PRINTERDATA*) {}, TRUE},
      {"version", [](PRINTERDATA* r) { r->version = 0x0101; }, FALSE},
      {"size", [](PRINTERDATA* r) { r->size = 112; }, FALSE},
      {"first signature", [](PRINTERDATA* r) { r->signature1 = 0; }, FALSE},
      {"second signature", [](PRINTERDATA* r) { r->signature2 = 43; }, FALSE},
      {"other PPD", [](PRINTERDATA* r) { r->ppdCrc = 0x1234; }, FALSE},
      {"option count over 64", [](PRINTERDATA* r) { r->optionCount = 65; }, FALSE},
  };
  for (const Row& row : rows) {
    PRINTERDATA r = base;
    row.change(&r);
    EXPECT_EQ(IsLatestPRINTERDATA(&r, ppd_.get()), row.latest) << row.name;
  }
  EXPECT_FALSE(IsLatestPRINTERDATA(nullptr, ppd_.get()));
  EXPECT_FALSE(IsLatestPRINTERDATA(&base, nullptr));
  // One byte short of the 116 that a stored record takes, so decoding is refused.
  EXPECT_FALSE(DecodePrinterData(HandWorkedDefaults().data(), 115, &base));
}

TEST_F(PrtDataTest, UserWithoutRightsWritesNothing) {
  PlatSpoolerDenyAccess(kPrinterName, PRINTER_ACCESS_ADMINISTER);
  // Opened after the right is taken away, so this handle lacks it, while printer_ was opened in
  // SetUp and still has it.
  HANDLE user = OpenForUse();
  ASSERT_NE(user, nullptr);
  PRINTERDATA* record = DefaultPrinterProperties(user, ppd_.get());
  // Building the defaults only needs to read, so it works for this user; the writes below are what
  // must fail.
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(SavePrinterProperties(user, ppd_.get(), record, PRINTERDATA_SIZE));
  EXPECT_FALSE(CanAccessPrinterData(user));
  BYTE setup[DEVHTINFO_SIZE] = {1};
  EXPECT_FALSE(SaveDeviceHalftoneSetup(user, setup));
  for (const char16_t* name : {u"FreeMem", u"PrinterHT", u"PrinterDataSize", u"PrinterData", u"CurDevHTInfo",
                               u"TempAccessData"}) {
    // Preset to true so that the check passes only if GetData reports the value as missing.
    bool present = true;
    GetData(printer_, name, &present);
    EXPECT_FALSE(present) << Narrow(name);
  }
  GlobalFree(record);
  ClosePrinter(user);
  // The access check must leave no TempAccessData behind when it succeeds, just as when it is
  // refused.
  EXPECT_TRUE(CanAccessPrinterData(printer_));
  bool present = true;
  GetData(printer_, u"TempAccessData", &present);
  EXPECT_FALSE(present);
}

TEST_F(PrtDataTest, SaveStopsAtFirstFailedWrite) {
  PRINTERDATA* record = DefaultPrinterProperties(printer_, ppd_.get());
  ASSERT_NE(record, nullptr);
  // The size value is written, the data value fails: the pair reads as absent.
  PlatFailCall("SetPrinterDataW", ERROR_NOT_ENOUGH_MEMORY, -1, 3);
  // The size goes out before the data, so an interrupted first save leaves a size with no data to
  // match it. The reader treats that as no record, and a half-written pair is not used.
  EXPECT_FALSE(SavePrinterProperties(printer_, ppd_.get(), record, PRINTERDATA_SIZE));
  // Cleared before the last save, so that its refusal comes from the length 115 and not from the
  // injected error.
  PlatClearFailures();
  DWORD size = 0;
  EXPECT_EQ(GetPrinterDataFromRegistry(printer_, &size, PAIR_PRINTERDATA), nullptr);
  EXPECT_FALSE(SavePrinterProperties(printer_, ppd_.get(), record, 115));
  GlobalFree(record);
}

TEST_F(PrtDataTest, HalftoneSetupMustBe132Bytes) {
  BYTE setup[DEVHTINFO_SIZE];
  // Each byte differs from its neighbours, so a shifted or shortened copy would show in the
  // comparison.
  for (DWORD i = 0; i < DEVHTINFO_SIZE; i++) setup[i] = BYTE(i);
  ASSERT_TRUE(SaveDeviceHalftoneSetup(printer_, setup));
  BYTE back[DEVHTINFO_SIZE] = {};
  EXPECT_TRUE(GetDeviceHalftoneSetup(printer_, back));
  EXPECT_EQ(memcmp(back, setup, DEVHTINFO_SIZE), 0);
  // One byte too few and one too many. The buffer is zeroed before each read and the stored bytes
  // are all 7, so back[5] staying 0 shows that a wrong length copies nothing to the caller.
  for (size_t length : {size_t{131}, size_t{133}}) {
    PutData(printer_, u"CurDevHTInfo", REG_BINARY, std::vector<BYTE>(length, 7));
    memset(back, 0, sizeof back);
    EXPECT_FALSE(GetDeviceHalftoneSetup(printer_, back)) << length;
    EXPECT_EQ(back[5], 0) << length;
  }
}

// A failed read leaves the caller's variable alone, so a caller can preset its default and ignore
// the result. That holds both for a missing value and for one of five bytes, which would not fit
// in the DWORD.
TEST_F(PrtDataTest, RegSwitchReadsAtMostFourBytes) {
  DWORD value = 77;
  EXPECT_FALSE(GetRegSwitch(printer_, u"UseNoPJL", &value));
  EXPECT_EQ(value, 77u);
  PutData(printer_, u"UseNoPJL", REG_BINARY, {1, 2, 3, 4, 5});
  EXPECT_FALSE(GetRegSwitch(printer_, u"UseNoPJL", &value));
  EXPECT_EQ(value, 77u);
  PutDword(printer_, u"UseNoPJL", 1);
  EXPECT_TRUE(GetRegSwitch(printer_, u"UseNoPJL", &value));
  EXPECT_EQ(value, 1u);
}

TEST_F(PrtDataTest, MetricCountries) {
  struct Row {
    const char* name;
    LCID locale;
    BOOL plain;
    BOOL extended;
  } rows[] = {{"USA", 0x0409, 0, 0}, {"Germany", 0x0407, 1, 1}, {"France", 0x040C, 1, 1}};
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetLocale(row.locale)) << row.name;
    // The result is compared with 0 or 1 exactly, so the function must return TRUE and not just
    // some nonzero number.
    EXPECT_EQ(IsMetricCountry(FALSE), row.plain) << row.name;
    EXPECT_EQ(IsMetricCountry(TRUE), row.extended) << row.name;
  }
}

TEST_F(PrtDataTest, PrinterAndDriverInfo) {
  // The strings lie in the same block as the structure, as GetPrinter lays them out. One
  // GlobalFree releases all of it, and the name must be compared before that.
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer_, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(info->pPrinterName), kPrinterName);
  GlobalFree(info);
  auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer_, 2));
  ASSERT_NE(driver, nullptr);
  GlobalFree(driver);
  // The wrapper gives null for level 3, so callers must check the pointer before casting it to a
  // level's structure.
  EXPECT_EQ(MyGetPrinter(printer_, 3), nullptr);
}

}  // namespace
