// The renderer's device-font list: the resident fonts of every model from
// the DLL's own resources in the order VJKEW2DA gives them (the same table
// as VJKEW2DA's own test, from the data set's lists), the scalable-only
// filter, and a list read from a summary file written by hand at the
// format's offsets, refused when its head or length is damaged.
#include "pclrender/text/devfontlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pclrender/ddi/pdev/bodies.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"
#include "win/module.h"
#include "win/windows.h"

namespace {

using Bytes = std::vector<BYTE>;
unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(Bytes& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

class RendererFontList : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DD.DLL", _tvr_resources,
                                 _tvr_resource_count);
  }
  void TearDown() override {
    PlatUnregisterModule(module_);
    PlatTest::TearDown();
  }
  HMODULE module_ = nullptr;
};

// A PCLDEVMODE of model table `index` at 600 dpi with DM_PRINTQUALITY.
PCLDEVMODE Devmode(int index) {
  PCLDEVMODE dm{};
  dm.dmPublic.dmSize = 220;
  dm.dmPublic.dmDriverExtra = 1036;
  dm.dmPublic.dmFields = DM_PRINTQUALITY;
  dm.dmPublic.dmPrintQuality = 600;
  Bytes raw(sizeof dm);
  std::memcpy(raw.data(), &dm, sizeof dm);
  Put16(raw, 352, static_cast<unsigned>(index));
  std::memcpy(&dm, raw.data(), sizeof dm);
  return dm;
}

std::vector<std::string> Faces(const Bytes& list) {
  std::vector<std::string> out;
  size_t count = Get32(list, 4), strings = 1280 + 192 * count;
  for (size_t i = 0; i < count; ++i)
    out.emplace_back(reinterpret_cast<const char*>(&list[strings + Get32(list, 1280 + 192 * i + 4)]));
  return out;
}

TEST_F(RendererFontList, ResidentFontsOfEveryModelInVjkew2daOrder) {
  struct Row {
    int table;
    std::vector<std::string> faces;
    std::vector<unsigned> ids;
  } rows[] = {
      {0, {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Arden Serif", "Line Printer", "Symbol"},
       {8, 1, 2, 5, 6, 12, 13}},
      {1, {"Arden Mono", "Arden Mono", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Serif",
           "Arden Serif", "Arden Serif", "Kestrel", "Kestrel", "Symbol"},
       {8, 9, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13}},
      {2, {"Arden Mono", "Arden Mono", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Serif",
           "Arden Serif", "Arden Serif", "Kestrel", "Kestrel", "Symbol"},
       {8, 9, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13}},
      {3, {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Torvane Gothic", "Torvane Mincho"},
       {8, 1, 2, 5, 15, 14}},
      {4, {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Arden Serif", "Kestrel", "Line Printer", "Symbol"},
       {8, 1, 2, 5, 6, 10, 12, 13}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = Devmode(row.table);
    Bytes list;
    ASSERT_EQ(BuildResidentFontList(&dm, module_, &list), 0) << row.table;
    EXPECT_EQ(Faces(list), row.faces) << row.table;
    for (size_t i = 0; i < row.ids.size() && i < Faces(list).size(); ++i) {
      EXPECT_EQ(Get16(list, 1280 + 192 * i), row.ids[i]) << row.table << " " << i;
      EXPECT_EQ(Get16(list, 1280 + 192 * i + 90), 600u) << row.table << " " << i;
    }
  }
  // Pages per sheet: the bitmap "Line Printer" is left out.
  PCLDEVMODE nup = Devmode(0);
  nup.pagesPerSheetIndex = 1;
  Bytes list;
  ASSERT_EQ(BuildResidentFontList(&nup, module_, &list), 0);
  EXPECT_EQ(Faces(list), (std::vector<std::string>{"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif",
                                                   "Arden Serif", "Symbol"}));
  // A model table without a list: no resident fonts, no error.
  PCLDEVMODE none = Devmode(40);
  ASSERT_EQ(BuildResidentFontList(&none, module_, &list), 0);
  EXPECT_EQ(Get32(list, 4), 0u);
}

TEST_F(RendererFontList, ReadsTheSummaryEntryOfItsKey) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1200");
  ASSERT_NE(printer, nullptr);
  std::string path = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\tvrTvr Fonts.PCL";
  PCLDEVMODE dm = Devmode(0);
  // Head: version text, key size 1256, one entry at 28; the entry: key,
  // length 1288, a list of 1288 bytes (head and 8 bytes of areas).
  Bytes file(28 + 1260 + 1288, 0);
  std::memcpy(file.data(), "Version 1.0.0.0 f", 17);
  Put16(file, 18, 1256), Put16(file, 20, 1), Put32(file, 24, 28);
  std::memcpy(&file[28], &dm, 1256);
  Put32(file, 28 + 1256, 1288);
  Put16(file, 1288, 1), Put16(file, 1288 + 16, 0xFFFF), Put32(file, 1288 + 20, 1);
  file[file.size() - 1] = 0x77;
  struct Row {
    const char* name;
    size_t at;
    unsigned value;
    bool found;
  } rows[] = {
      {"intact", 0, 0, true},
      {"another key size", 18, 1255, false},
      {"length past the end", 28 + 1256, 1289, false},
      {"more records than bytes", 1288 + 4, 1, false},
  };
  for (const Row& row : rows) {
    Bytes bytes = file;
    if (row.at != 0) Put32(bytes, row.at, row.value);
    if (row.at == 18) Put16(bytes, 18, row.value);
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    CloseHandle(out);
    ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("FontSummaryFile"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(path.data()), static_cast<DWORD>(path.size() + 1)),
              static_cast<DWORD>(ERROR_SUCCESS));
    PVOID list = ReadFontSummaryEntry(&dm, printer);
    EXPECT_EQ(list != nullptr, row.found) << row.name;
    if (list != nullptr) {
      EXPECT_EQ(static_cast<const BYTE*>(list)[1287], 0x77) << row.name;
      GlobalFree(list);
    }
  }
  ClosePrinter(printer);
}

}  // namespace
