// Tests of the sheet context (pcluidata.cpp): its bytes for one model field
// by field, the installed configuration read and written back only when it
// is absent or damaged, the model without a model index, the merge of a
// caller's DEVMODE under the printer-scope refresh and the access test.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "tests/pclui_optrec/optrectest.h"
#include "win/plat.h"

namespace {

using ContextTest = SheetTest;

const BYTE* At(const PCLUIDATA* context, size_t offset) { return reinterpret_cast<const BYTE*>(context) + offset; }
template <typename T>
T PointerAt(const PCLUIDATA* context, size_t offset) {
  return reinterpret_cast<T>(static_cast<UINT_PTR>(Get32Le(At(context, offset))));
}
std::vector<WORD> Words(const WORD* array, DWORD count) { return std::vector<WORD>(array, array + count); }

// The TL 2400 XL (model index 1): eight sources, four optional trays, three
// bins, six code pages, custom size 14040 x 3600 .. 21600 x 6000.
TEST_F(ContextTest, BytesOfTheTl2400XlFieldByField) {
  PCLUIDATA* context = Open(u"Tvr Sheet", 1);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(PointerAt<const PCLUIDATA*>(context, 0), context);
  EXPECT_EQ(PointerAt<const PCLUIDATA*>(context, 1528), context);
  EXPECT_EQ(PointerAt<HANDLE>(context, 8), printer_);
  EXPECT_NE(PointerAt<HANDLE>(context, 12), nullptr);
  EXPECT_EQ(std::u16string(PointerAt<LPCWSTR>(context, 24)), u"Tvr Sheet");
  EXPECT_EQ(std::u16string(PointerAt<LPCWSTR>(context, 28)), u"Torvane TL 2400 XL");
  EXPECT_STREQ(PointerAt<LPCSTR>(context, 32), "Tvr Sheet");
  for (size_t offset : {4u, 16u, 20u, 36u, 40u, 52u, 56u, 60u, 68u, 84u, 200u, 204u, 220u, 224u, 412u, 1436u}) {
    EXPECT_EQ(Get32Le(At(context, offset)), 0u) << "offset " << offset;
  }
  EXPECT_NE(PointerAt<LPCWSTR>(context, 64), nullptr);  // the help file
  // Installed configuration: the manual feed (kind code 3 of an installed
  // source) sets bit 12, the standard bin (code 0) bit 14; default source 0.
  EXPECT_EQ(ToHex(At(context, 88), 28), "00500000" "00000000" "00000000" "00000000" "00000000" "00000000" "00000000");
  EXPECT_EQ(Get32Le(At(context, 192)), 0x9Fu);  // rows 0-5: 0x1 0x2 0x4 0x10 0x80 0x8
  EXPECT_EQ(Get32Le(At(context, 196)), 0u);
  EXPECT_EQ(Get16Le(At(context, 208)), 1);
  EXPECT_EQ(Get16Le(At(context, 216)), 0);  // US locale
  ASSERT_EQ(Get32Le(At(context, 228)), 8u);
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 232), 8), (std::vector<WORD>{0x80, 1, 4, 8, 0x20, 0x40, 2, 0x10}));
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 236), 8), std::vector<WORD>(8, 0));
  ASSERT_EQ(Get32Le(At(context, 240)), 4u);
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 244), 4), std::vector<WORD>(4, 6090));  // GetTrayID(0)
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 248), 4), (std::vector<WORD>{4, 8, 2, 0x10}));
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 252), 4), std::vector<WORD>(4, 0));
  ASSERT_EQ(Get32Le(At(context, 256)), 3u);
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 260), 3), (std::vector<WORD>{6212, 6212, 0}));  // name indexes 1, 2, 15
  EXPECT_EQ(Words(PointerAt<LPWORD>(context, 264), 3), (std::vector<WORD>{1, 2, 0x10}));
  EXPECT_EQ(ToHex(At(context, 272), 8), "d836" "100e" "6054" "7017");  // 14040 3600 21600 6000
  EXPECT_STREQ(reinterpret_cast<const char*>(At(context, 284)), "RefreshProc");
  const auto* working = PointerAt<const PCLDEVMODE*>(context, 1424);
  ASSERT_NE(working, nullptr);
  EXPECT_TRUE(IsValidPclDevmode(&working->dmPublic));
  EXPECT_NE(PointerAt<const PCLDEVMODE*>(context, 1428), nullptr);
  EXPECT_EQ(PointerAt<HMODULE>(context, 1432), module_);
  EXPECT_NE(PointerAt<LPBYTE>(context, 1444), nullptr);
  EXPECT_NE(PointerAt<LPBYTE>(context, 1448), nullptr);
  EXPECT_EQ(Get32Le(At(context, 1452)), 1u);  // the test user administers its printers
  EXPECT_EQ(Get32Le(At(context, 1456)), 1u);
  EXPECT_EQ(ToHex(At(context, 1460), 18), std::string(36, '0'));  // no account ID, no watermark edited
  // Model words 400, 392, 394, 416, 412, 350 and 354 of the record.
  EXPECT_EQ(ToHex(At(context, 1478), 14), "0001" "0100" "0400" "0000" "0100" "2800" "0100");
  EXPECT_STREQ(reinterpret_cast<const char*>(At(context, 1492)), "Torvane TL 2400 XL");
  // The installed configuration was absent: the defaults were stored.
  BYTE stored[32] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataA(printer_, "PrinterConfig", &type, stored, sizeof stored, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ToHex(stored, 8), "0100" "0000" "00500000");
}

// What the context makes of the stored "PrinterConfig".
struct ConfigRow {
  const char* name;
  std::vector<BYTE> stored;  // empty: absent
  bool failRead;             // the read fails with ERROR_ACCESS_DENIED
  const char* body;          // expected first word of +88, hex
  bool written;              // "PrinterConfig" written
};

TEST_F(ContextTest, InstalledConfigurationIsWrittenOnlyWhenAbsentOrDamaged) {
  const std::vector<BYTE> sound = Hex("0100 0000 07000000" + std::string(48, '0'));
  const std::vector<BYTE> version2 = Hex("0200 0000 07000000" + std::string(48, '0'));
  const ConfigRow rows[] = {
      {"absent", {}, false, "00500000", true},
      {"sound", sound, false, "07000000", false},
      {"another version", version2, false, "00500000", true},
      {"another size", Hex("0100 0000 0700"), false, "00500000", true},
      {"read fails", sound, true, "00500000", false},
  };
  PCLUIDATA* context = Open(u"Tvr Config", 1);
  ASSERT_NE(context, nullptr);
  for (const ConfigRow& row : rows) {
    DeletePrinterDataA(printer_, "PrinterConfig");
    if (!row.stored.empty()) {
      ASSERT_EQ(SetPrinterDataA(printer_, "PrinterConfig", REG_BINARY, row.stored.data(),
                                static_cast<DWORD>(row.stored.size())),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
    std::memset(context->installedConfig, 0xEE, sizeof context->installedConfig);
    PlatClearFailures();
    if (row.failRead) PlatFailCall("GetPrinterDataA", ERROR_ACCESS_DENIED, 1, 0);
    LoadInstalledConfig(context);
    PlatClearFailures();
    EXPECT_EQ(ToHex(reinterpret_cast<const BYTE*>(context->installedConfig), 4), row.body) << row.name;
    BYTE after[64] = {};
    DWORD type = 0, needed = 0;
    const DWORD result = GetPrinterDataA(printer_, "PrinterConfig", &type, after, sizeof after, &needed);
    if (row.written) {
      EXPECT_EQ(ToHex(after, needed), "0100" "0000" "00500000" + std::string(48, '0')) << row.name;
    } else if (row.stored.empty()) {
      EXPECT_NE(result, static_cast<DWORD>(ERROR_SUCCESS)) << row.name;
    } else {
      EXPECT_EQ(ToHex(after, needed), ToHex(row.stored.data(), row.stored.size())) << row.name;
    }
  }
}

// The TL 1200 has no model index (255): "PrinterConfig" is neither read nor
// written, and the configuration stays zero.
TEST_F(ContextTest, PrinterWithoutModelIndexLeavesPrinterConfigAlone) {
  PCLUIDATA* context = Open(u"Tvr NoModel", 0);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->modelIndex, kNoModelIndex);
  EXPECT_EQ(ToHex(reinterpret_cast<const BYTE*>(context->installedConfig), 28), std::string(56, '0'));
  BYTE stored[32] = {};
  DWORD type = 0, needed = 0;
  EXPECT_NE(GetPrinterDataA(printer_, "PrinterConfig", &type, stored, sizeof stored, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(context->binCount, 1u);
  EXPECT_EQ(context->trayCount, 0u);
  EXPECT_EQ(context->sourceCount, 3u);
}

// A caller's DEVMODE is merged, but the printer-scope fields are those the
// printer has installed.
TEST_F(ContextTest, CallersDevmodeIsMergedUnderThePrinterScope) {
  ASSERT_NE(Open(u"Tvr Merge", 1), nullptr);
  PCLDEVMODE input = *context_->workingDevmode;
  input.dmPublic.dmCopies = 7;
  input.installedMemory = 99;
  input.checkValue = PclDevmodeCRC(&input);
  PCLUIDATA* merged = FillPclUiData(printer_, &input.dmPublic);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->workingDevmode->dmPublic.dmCopies, 7);
  EXPECT_EQ(merged->workingDevmode->installedMemory, 16);
  DestroyPclUiData(merged);
  // A DEVMODE of the public part only: its fields merge onto the stored one.
  DEVMODEW plain{};
  plain.dmSpecVersion = 0x0401;
  plain.dmSize = sizeof plain;
  plain.dmFields = DM_COPIES;
  plain.dmCopies = 3;
  merged = FillPclUiData(printer_, &plain);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->workingDevmode->dmPublic.dmCopies, 3);
  EXPECT_TRUE(IsValidPclDevmode(&merged->workingDevmode->dmPublic));
  DestroyPclUiData(merged);
}

TEST_F(ContextTest, ContextFailsWithoutThePrinterInformation) {
  ASSERT_NE(Open(u"Tvr Fail", 1), nullptr);
  PlatFailCall("GetPrinterW", ERROR_ACCESS_DENIED, -1, 0);
  EXPECT_EQ(FillPclUiData(printer_, nullptr), nullptr);
  PlatClearFailures();
}

TEST_F(ContextTest, AdministratorAccessNeedsFullPrinterRights) {
  ASSERT_NE(Open(u"Tvr Admin", 1), nullptr);
  EXPECT_TRUE(HasPrinterAdminAccessW(u"Tvr Admin"));
  EXPECT_TRUE(HasPrinterAdminAccessA("Tvr Admin"));
  EXPECT_FALSE(HasPrinterAdminAccessW(u"Tvr Nobody"));
  EXPECT_FALSE(HasPrinterAdminAccessA(nullptr));
  PlatFailCall("OpenPrinterW", ERROR_ACCESS_DENIED, 1, 0);
  EXPECT_FALSE(HasPrinterAdminAccessW(u"Tvr Admin"));
  PlatClearFailures();
}

TEST_F(ContextTest, StringCopiesLiveOnTheHeap) {
  HANDLE heap = HeapCreate(1, 8192, 0);
  LPWSTR copy = GetStringFromUnicode(u"abc", heap);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"abc");
  EXPECT_EQ(GetStringFromUnicode(nullptr, heap), nullptr);
  HeapDestroy(heap);
}

}  // namespace
