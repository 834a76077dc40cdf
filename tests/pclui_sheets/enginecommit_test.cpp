// The engine commits, the change test and the default watermark face.
#include <vector>

#include "pclui/sheets/sheets.h"
#include "tests/pclui_sheets/sheetsrig.h"

namespace {

class EngineCommitTest : public SheetsTest {
 protected:
  // Copies the current records over the applied ones, as an apply does.
  void Applied() {
    std::memcpy(context_->appliedOptRecs, context_->optRecs, context_->optRecsSize);
    std::memcpy(context_->appliedConfig, context_->installedConfig, sizeof context_->appliedConfig);
  }
  BYTE* Current(WORD type) { return reinterpret_cast<BYTE*>(context_->slots[type]); }
};

// The test's module of VJKEW2DA's code exports nothing, so CallBackAccess
// cannot be bound: the blocks are copied all the same and nothing is told
// to compstui.
TEST_F(EngineCommitTest, CommitAppliesAndThenNothingHasChanged) {
  ASSERT_NE(OpenSheet(1), nullptr);
  BYTE* copies = Current(3);
  ASSERT_NE(copies, nullptr);
  copies[6] = 4;
  EXPECT_EQ(AreSettingsChanged(context_), 1);
  CommitEngineSettings(context_);
  EXPECT_EQ(AreSettingsChanged(context_), 0);
  EXPECT_EQ(context_->documentApplies, 0);
  EXPECT_TRUE(calls_.empty());
}

struct ChangeRow {
  const char* name;
  WORD type;
  size_t at;
  BYTE value;
  WORD changed;
};

TEST_F(EngineCommitTest, WhatCountsAsAChange) {
  const ChangeRow rows[] = {
      {"copies", 3, 6, 9, 1},
      {"watermark switch (type 26) alone", 26, 6, 1, 1},
      {"watermark angle (type 62 at 20) alone", 62, 20, 45, 1},
      {"watermark position (type 62 at 10)", 62, 10, 3, 1},
      {"watermark name in another case", 27, 6, 'd', 0},
      {"watermark name changed", 27, 6, '#', 1},
      {"profile identity (type 94)", 94, 6, 7, 0},
  };
  for (const ChangeRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(OpenSheet(1), nullptr);
    if (row.type == 27) {
      BYTE* name = Current(27);
      ASSERT_NE(name, nullptr);
      std::memcpy(name + 6, "Draft", 6);
    }
    Applied();
    EXPECT_EQ(AreSettingsChanged(context_), 0);
    BYTE* record = Current(row.type);
    if (record == nullptr) continue;  // the model has no such record
    record[row.at] = static_cast<BYTE>(record[row.at] + (row.type == 27 ? 0 : row.value));
    if (row.type == 27) record[row.at] = row.value;
    EXPECT_EQ(AreSettingsChanged(context_), row.changed);
  }
}

TEST_F(EngineCommitTest, DeviceApplyPublishesWhatChangedAndRepublishes) {
  ASSERT_NE(OpenSheet(1), nullptr);
  BYTE* memory = Current(20);
  ASSERT_NE(memory, nullptr);
  memory[6] = 48;
  memory[7] = 0;
  const int setPrinter = PlatCallCount("SetPrinterW");
  ApplyEngineSettings(context_);
  EXPECT_EQ(context_->deviceApplies, 0);
  DWORD type = 0;
  DWORD value = 0;
  DWORD needed = 0;
  ASSERT_EQ(GetPrinterDataExW(printer_, u"DsDriver", u"printMemory", &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
            0u);
  EXPECT_EQ(value, 48u << 10);
  EXPECT_NE(GetPrinterDataExW(printer_, u"DsDriver", u"printDuplexSupported", &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
            0u);
  EXPECT_GT(PlatCallCount("SetPrinterW"), setPrinter);
  EXPECT_EQ(AreSettingsChanged(context_), 0);
}

TEST_F(EngineCommitTest, DefaultWatermarkFaceByCodePage) {
  ASSERT_NE(OpenSheet(1), nullptr);
  WCHAR face[256] = {};
  EXPECT_EQ(GetDefaultWatermarkFont(context_, face), 1);
  EXPECT_EQ(std::u16string(face), u"Arial");
  ASSERT_TRUE(PlatSetACP(932));
  EXPECT_EQ(GetDefaultWatermarkFont(context_, face), 1);
  EXPECT_EQ(std::u16string(face), u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  ASSERT_TRUE(PlatSetACP(950));
  GetDefaultWatermarkFont(context_, face);
  EXPECT_EQ(std::u16string(face), u"P\u65B0\u7D30\u660E\u9AD4");
  ASSERT_TRUE(PlatSetACP(1252));
}

}  // namespace
