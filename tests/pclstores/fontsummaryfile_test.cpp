// The font summary file on disk: its name, the bytes of a first store at the
// format's offsets, a second key's entry put first, a lookup that moves its
// hit to the front, a stale or damaged file rebuilt, and PrepareFontSummary
// building only on a miss.
#include "pclui/model/devfonts/fontsummaryfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "pclui/model/devfonts/devfontlist.h"
#include "pclui/model/tables/pclutil.h"
#include "tests/pclstores/storetest.h"
#include "tests/support/modeltest.h"

namespace {

constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
constexpr char kFile[] = "tvrTvr Stores.PCL";

unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

class FontSummaryFileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                 _tvr_resource_count);
    gPclUiModule = module_;
  }
  void TearDown() override {
    gPclUiModule = nullptr;
    PlatUnregisterModule(module_);
    StoreTest::TearDown();
  }
  Bytes Summary(bool* exists = nullptr) { return FileBytes(DriverFile(kFile), exists); }
  HMODULE module_ = nullptr;
};

TEST_F(FontSummaryFileTest, NameAndFirstStoreBytes) {
  CHAR path[MAX_PATH];
  GetFontSummaryFileName(path, printer_);
  EXPECT_STREQ(path, (std::string(kDir) + kFile).c_str());
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_));
  Bytes file = Summary();
  ASSERT_GE(file.size(), 28u + 1260u + 1280u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 18), std::string("Version 1.0.0.0 f\0", 18));
  EXPECT_EQ(Get16(file, 18), 1256u);
  EXPECT_EQ(Get16(file, 20), 1u);
  EXPECT_EQ(Get32(file, 24), 28u);
  EXPECT_EQ(std::memcmp(&file[28], &dm, 1256), 0);
  unsigned length = Get32(file, 28 + 1256);
  EXPECT_EQ(file.size(), 28u + 1260u + length);
  // The stored list is the list built: version 1, 7 resident fonts, the key again at 24.
  EXPECT_EQ(Get16(file, 1288), 1u);
  EXPECT_EQ(Get32(file, 1288 + 4), 7u);
  EXPECT_EQ(std::memcmp(&file[1288 + 24], &dm, 1256), 0);
  std::vector<BYTE> built;
  ASSERT_EQ(BuildDeviceFontList(&dm, kStorePrinter, printer_, module_, &built), kFontBuildOk);
  EXPECT_EQ(Bytes(file.begin() + 1288, file.end()), built);
  // The path is named in printer data, with its NUL.
  Bytes named = Value("FontSummaryFile");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.data()), named.size()), std::string(path) + '\0');
  // Read back.
  EXPECT_EQ(FindFontSummaryEntry(&dm, printer_), built);
}

TEST_F(FontSummaryFileTest, SharedKeysAndNewEntriesFirst) {
  PCLDEVMODE a = DefaultsOf(module_, "Torvane TL 1200");
  ASSERT_TRUE(PrepareFontSummary(&a, kStorePrinter, printer_));
  Bytes once = Summary();
  // Copies are outside the key: the same entry, the file unchanged.
  PCLDEVMODE copies = a;
  copies.dmPublic.dmCopies = 7;
  ASSERT_TRUE(PrepareFontSummary(&copies, kStorePrinter, printer_));
  EXPECT_EQ(Summary(), once);
  // Another print quality is another key: its entry comes first.
  PCLDEVMODE other = a;
  other.dmPublic.dmPrintQuality = static_cast<short>(a.dmPublic.dmPrintQuality == 300 ? 600 : 300);
  ASSERT_TRUE(PrepareFontSummary(&other, kStorePrinter, printer_));
  Bytes two = Summary();
  EXPECT_EQ(Get16(two, 20), 2u);
  EXPECT_EQ(std::memcmp(&two[28], &other, 1256), 0);
  // Finding the older one moves it to the front.
  EXPECT_FALSE(FindFontSummaryEntry(&a, printer_).empty());
  Bytes moved = Summary();
  EXPECT_EQ(moved.size(), two.size());
  EXPECT_EQ(std::memcmp(&moved[28], &a, 1256), 0);
}

TEST_F(FontSummaryFileTest, StaleOrDamagedFileIsRebuilt) {
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_));
  Bytes good = Summary();
  struct Row {
    const char* name;
    size_t at;
    std::string bytes;
  } rows[] = {
      {"the full version text", 0, "Version 1.0.0.0 for Windows 2000"},
      {"another key size", 18, std::string("\x04\x05", 2)},
      {"first entry past the end", 24, std::string("\xFF\xFF\x00\x00", 4)},
      {"list length past the end", 28 + 1256, std::string("\xFF\xFF\x0F\x00", 4)},
  };
  for (const Row& row : rows) {
    Bytes bad = good;
    if (bad.size() < row.at + row.bytes.size()) bad.resize(row.at + row.bytes.size());
    std::memcpy(&bad[row.at], row.bytes.data(), row.bytes.size());
    PutFile(DriverFile(kFile), bad);
    EXPECT_TRUE(FindFontSummaryEntry(&dm, printer_).empty()) << row.name;
    ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_)) << row.name;
    Bytes rebuilt = Summary();
    EXPECT_EQ(Get16(rebuilt, 18), 1256u) << row.name;
    EXPECT_FALSE(FindFontSummaryEntry(&dm, printer_).empty()) << row.name;
  }
  // A truncated file.
  PutFile(DriverFile(kFile), Bytes(good.begin(), good.begin() + 40));
  EXPECT_TRUE(FindFontSummaryEntry(&dm, printer_).empty());
  ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_));
  EXPECT_EQ(Summary(), good);
}

TEST_F(FontSummaryFileTest, DeleteRemovesTheFile) {
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_));
  bool exists = false;
  Summary(&exists);
  ASSERT_TRUE(exists);
  EXPECT_TRUE(DeleteFontSummaryFile(u"Tvr Stores"));
  Summary(&exists);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(DeleteFontSummaryFile(u"Tvr Stores"));
}

TEST_F(FontSummaryFileTest, NewFileCarriesTheDialogTexts) {
  // The dialog DLL and its language DLL beside VJKEW2DA.
  for (const char* so : {"VJKEW2DU.so", "VJKEW2DL.so"}) {
    std::error_code ec;
    std::filesystem::copy_file(TestDriverDir() + "/" + so, std::filesystem::path(driverDir_) / so,
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << so;
  }
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  ASSERT_TRUE(PrepareFontSummary(&dm, kStorePrinter, printer_));
  Bytes file = Summary();
  // Strings 13 to 21 of the dialog DLL, nine at most, without terminators.
  const std::string texts = std::string("Resident fonts") + "Soft fonts" + "Cartridge fonts" + "Double-byte fonts" +
                            "Scalable fonts" + "Bitmap fonts" + "Substituted fonts" + "Downloaded fonts" +
                            "The job could not be prepared for this printer. Print anyway?";
  ASSERT_EQ(texts.size(), 176u);
  ASSERT_GE(file.size(), 28u + texts.size() + 1260u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[28]), texts.size()), texts);
  EXPECT_EQ(Get32(file, 24), 28u + texts.size());
  EXPECT_EQ(std::memcmp(&file[28 + texts.size()], &dm, 1256), 0);
  EXPECT_FALSE(FindFontSummaryEntry(&dm, printer_).empty());
  // A second entry keeps the head and its texts.
  PCLDEVMODE other = dm;
  other.dmPublic.dmPrintQuality = static_cast<short>(dm.dmPublic.dmPrintQuality == 300 ? 600 : 300);
  ASSERT_TRUE(PrepareFontSummary(&other, kStorePrinter, printer_));
  Bytes two = Summary();
  EXPECT_EQ(Get16(two, 20), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&two[28]), texts.size()), texts);
  EXPECT_EQ(std::memcmp(&two[28 + texts.size()], &other, 1256), 0);
}

}  // namespace
