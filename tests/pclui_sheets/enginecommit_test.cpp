// The engine commits, the change test and the default watermark face.
#include <vector>

#include "pclui/sheets/sheets.h"
#include <filesystem>

#include "tests/pclui_sheets/sheetsrig.h"
#include "tests/support/driverfolder.h"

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

// With CallBackAccess bound (the built DLL, copied under a name of its own
// so that it is not this program's module of the same code) the commit
// writes "PrinterConfig" and tells compstui OK with the sheet handle plus 1.
TEST_F(EngineCommitTest, CommitThroughTheBoundCallBackAccess) {
  const std::string folder = MakeDriverFolder();
  ASSERT_FALSE(folder.empty());
  for (const char* so : {"VJKEW2DA.so", "VJKEW2DU.so", "VJKEW2DL.so", "TVRLOG.so"})
    ASSERT_TRUE(CopyBuilt(folder, so, BuiltIn::kDriverFolder)) << so;
  std::error_code ec;
  std::filesystem::rename(folder + "/VJKEW2DA.so", folder + "/VJKEW2DX.so", ec);
  ASSERT_FALSE(ec);
  ASSERT_NE(OpenSheet(1), nullptr);
  HMODULE copy = LoadLibraryW(DriverFileW("VJKEW2DX.DLL").c_str());
  ASSERT_NE(copy, nullptr);
  context_->pclUiModule = copy;
  for (int i = 0; i < 7; ++i) context_->installedConfig[i] = 0x01010101u * static_cast<DWORD>(i + 1);
  DeletePrinterDataA(printer_, "PrinterConfig");
  CommitEngineSettings(context_);
  context_->pclUiModule = module_;
  FreeLibrary(copy);
  RemoveFolder(folder);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
  EXPECT_EQ(calls_[0].first, 0x5001);
  EXPECT_EQ(calls_[0].second, CPSUI_OK);
  EXPECT_EQ(ToHex(PrinterValue("PrinterConfig").data(), 32),
            "01000000" "01010101" "02020202" "03030303" "04040404" "05050505" "06060606" "07070707");
  EXPECT_EQ(std::memcmp(context_->appliedConfig, context_->installedConfig, sizeof context_->appliedConfig), 0);
  EXPECT_EQ(context_->documentApplies, 0);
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

constexpr WORD kFlip = 0xFFFF;  // the value: 1 when it was 0, else 0

struct PublishRow {
  const char* name;
  WORD type;       // 0: nothing changed
  WORD value;
  const char16_t* published;
  DWORD expected;  // the value published
  bool republished;
};

// A device apply publishes each changed value under "DsDriver" and asks once
// for a republish; an apply that changed nothing published asks nothing.
TEST_F(EngineCommitTest, DeviceApplyPublishesWhatChangedAndRepublishesOnce) {
  const PublishRow rows[] = {
      {"memory only: kilobytes", 20, 48, u"printMemory", 48u << 10, true},
      {"duplex unit taken out or put in", 23, kFlip, u"printDuplexSupported", kFlip, true},
      {"finishing bit 0x10 on a model without stapling publishes 0", 82, 0x10, u"printStaplingSupported", 0, true},
      {"nothing published changed", 0, 0, nullptr, 0, false},
  };
  for (const PublishRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(OpenSheet(1), nullptr);
    DWORD expected = row.expected;
    if (row.type != 0) {
      BYTE* record = Current(row.type);
      ASSERT_NE(record, nullptr);
      WORD value = row.value;
      if (value == kFlip) value = WordAt(record, 6) == 0 ? 1 : 0;
      if (row.expected == kFlip) expected = value != 0 ? 1 : 0;
      record[6] = static_cast<BYTE>(value);
      record[7] = static_cast<BYTE>(value >> 8);
    }
    BYTE* model = Current(81);
    if (model != nullptr) model[6] = static_cast<BYTE>(model[6] & ~0x10);
    const int setPrinter = PlatCallCount("SetPrinterW");
    ApplyEngineSettings(context_);
    EXPECT_EQ(context_->deviceApplies, 0);
    EXPECT_EQ(AreSettingsChanged(context_), 0);
    EXPECT_EQ(PlatCallCount("SetPrinterW") - setPrinter, row.republished ? 1 : 0);
    if (row.published == nullptr) continue;
    DWORD type = 0;
    DWORD value = 0xFFFFFFFF;
    DWORD needed = 0;
    ASSERT_EQ(GetPrinterDataExW(printer_, u"DsDriver", row.published, &type, reinterpret_cast<BYTE*>(&value),
                                sizeof value, &needed),
              0u);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(value, expected);
  }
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
