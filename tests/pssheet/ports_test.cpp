// Tests of the port helpers and of the position of a form in a context's
// paper list.
#include "psui/core/commonui.h"
#include "psui/core/ports.h"
#include "sheettest.h"

namespace {

// The rows fix the edges of both checks: one leading backslash is not enough for a UNC name, the
// scheme is matched without regard to case, and "htt" is too short to hold a scheme. The null
// calls after the loop must answer FALSE too.
TEST(PortNames, UncAndUrl) {
  struct Row {
    const char16_t* port;
    BOOL unc;
    BOOL url;
  };
  const Row rows[] = {
      {u"\\\\server\\queue", TRUE, FALSE}, {u"\\single", FALSE, FALSE}, {u"http://host/printer", FALSE, TRUE},
      {u"HTTPS://host", FALSE, TRUE},       {u"htt", FALSE, FALSE},      {u"LPT1:", FALSE, FALSE},
      {u"", FALSE, FALSE},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsPortUNC(row.port), row.unc) << Narrow(row.port);
    EXPECT_EQ(IsPortURL(row.port), row.url) << Narrow(row.port);
  }
  EXPECT_FALSE(IsPortUNC(nullptr));
  EXPECT_FALSE(IsPortURL(nullptr));
}

class PortTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
  }
  void TearDown() override {
    DestroyUiData(ui_);
    SheetTest::TearDown();
  }
  // Reads the whole level 2 record, swaps only the port pointer and writes it back, so the
  // printer's other settings survive. The record's strings lie in the same block, which is why it
  // is freed only after SetPrinterW.
  void SetPorts(const char16_t* ports) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, 4096));
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(printer_, 2, reinterpret_cast<BYTE*>(info), 4096, &needed));
    info->pPortName = const_cast<LPWSTR>(ports);
    ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<BYTE*>(info), 0));
    GlobalFree(info);
  }
  UIDATA* ui_ = nullptr;
};

TEST_F(PortTest, FirstPortAndPooling) {
  char first[260] = {};
  EXPECT_TRUE(GetFirstPrinterPort(ui_->heap, printer_, first));
  EXPECT_STREQ(first, "LPT1:");
  EXPECT_FALSE(ArePortsPooled(ui_));
  // A comma separates pooled ports: two names make the pool, and the first port is the text before
  // the comma.
  SetPorts(u"LPT1:,LPT2:");
  EXPECT_TRUE(GetFirstPrinterPort(ui_->heap, printer_, first));
  EXPECT_STREQ(first, "LPT1:");
  EXPECT_TRUE(ArePortsPooled(ui_));
  LPWSTR all = GetPrinterPort(ui_->heap, printer_);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(std::u16string(all), u"LPT1:,LPT2:");
}

TEST_F(PortTest, FormPositionsInThePaperList) {
  PrepareDataForCommonUi(ui_);
  ASSERT_GT(ui_->paperCount, 1u);
  const auto* names = static_cast<const WCHAR(*)[64]>(ui_->paperNames);
  EXPECT_EQ(FindFormNameIndex(ui_, names[1]), 1);
  EXPECT_EQ(FindFormNameIndex(ui_, names[0]), 0);
  // Zero is a valid position, so a missing name is reported as 0xFFFF, and so is a null context.
  EXPECT_EQ(FindFormNameIndex(ui_, u"No such paper"), 0xFFFF);
  EXPECT_EQ(FindFormNameIndex(nullptr, names[0]), 0xFFFF);
}

}  // namespace
