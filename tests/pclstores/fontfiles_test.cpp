// The soft-font and cartridge list files: their names, the bytes of an
// entry with its metrics file, the add and delete rules, a short or damaged
// file, the move of "SoftFont" into the file, a write that fails half-way,
// and the enumeration and request of the DCD conversion.
#include "pclui/model/fonts/fontfiles.h"

#include <gtest/gtest.h>

#include "pclui/model/lists/lists.h"
#include "tests/pclstores/storetest.h"
#include "tests/support/spooltest.h"

namespace {

using FontFilesTest = StoreTest;

constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

// A font file in the driver folder, by its Windows path.
std::string PutFont(StoreTest* test, const char* name, const Bytes& bytes) {
  // Written through the test's own driver folder, but returned as the Windows path, which is the
  // form the list functions take and store.
  StoreTest::PutFile(test->DriverFile(name), bytes);
  return std::string(kDir) + name;
}

TEST_F(FontFilesTest, FileNames) {
  CHAR path[MAX_PATH];
  GetSoftFontListFileName(path, printer_);
  EXPECT_STREQ(path, (std::string(kDir) + "tvrTvr Stores.PFM").c_str());
  GetCartridgeListFileName(path, printer_);
  EXPECT_STREQ(path, (std::string(kDir) + "tvrTvr Stores.PCM").c_str());
  // Without the printer's name the file falls back to "TFS_NONE" in the driver folder. Without the
  // driver's path, further down, the name stays and the folder is left out.
  PlatFailCall("GetPrinterA", ERROR_INVALID_HANDLE, -1, 0);
  GetSoftFontListFileName(path, printer_);
  PlatClearFailures();
  EXPECT_STREQ(path, (std::string(kDir) + "TFS_NONE.PFM").c_str());
  PlatFailCall("GetPrinterDriverA", ERROR_INVALID_HANDLE, -1, 0);
  GetCartridgeListFileName(path, printer_);
  PlatClearFailures();
  EXPECT_STREQ(path, "tvrTvr Stores.PCM");
}

TEST_F(FontFilesTest, EntryBytesAndReplacingTheSamePath) {
  std::string font = PutFont(this, "A.PFM", {0xDE, 0xAD});
  ASSERT_EQ(AddSoftFontFile(kStorePrinter, font.c_str(), "Desc", 4), 1);
  // Text includes the NUL, so this path has 41 + 5 + 1 = 47 bytes. An item's length counts its 4
  // header bytes and one closing zero: 52 for the path. The record comes to 43 + 47 = 90, which
  // still fits the single byte written below.
  Bytes path = Text(font.c_str());
  // 2 + 7 (id) + 5 + path + 10 ("Desc") + 7 (value) + 7 (content) + 5.
  Bytes expected = Join({
      {static_cast<BYTE>(43 + path.size()), 0x00},
      {0x01, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00},
      {0x02, 0x00, static_cast<BYTE>(path.size() + 5), 0x00}, path, {0x00},
      {0x03, 0x00, 0x0A, 0x00}, Text("Desc"), {0x00},
      {0x04, 0x00, 0x07, 0x00, 0x04, 0x00, 0x00},
      {0x05, 0x00, 0x07, 0x00, 0xDE, 0xAD, 0x00},
      {0x00, 0x00, 0x05, 0x00, 0x00},
  });
  EXPECT_EQ(FileBytes(DriverFile("tvrTvr Stores.PFM")), expected);
  // The entry of the same path goes first, so its id is free again.
  std::string lower = font;
  // The path in lower case still replaces the entry, so paths are compared without regard to case.
  // The list then holds the new spelling.
  for (char& c : lower) c = static_cast<char>(tolower(c));
  EXPECT_EQ(AddSoftFontFile(kStorePrinter, lower.c_str(), nullptr, 0), 1);
  HRECLIST list = OpenSoftFontList(kStorePrinter, printer_);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(RECLIST_First(list));
  LPCSTR readPath = nullptr;
  const BYTE* metrics = nullptr;
  WORD size = 0;
  // Null is passed for each item the caller does not want. The result is TRUE only if the items
  // asked for are there, so the call below fails on the missing value alone.
  EXPECT_TRUE(GetSoftFontItems(list, nullptr, &readPath, nullptr, nullptr, &metrics, &size));
  EXPECT_STREQ(readPath, lower.c_str());
  EXPECT_EQ(size, 2);
  EXPECT_FALSE(GetSoftFontItems(list, nullptr, nullptr, nullptr, &metrics, nullptr, nullptr));  // no value item
  // A second record here would mean that the former entry had stayed beside the new one.
  EXPECT_FALSE(RECLIST_Next(list));
  EXPECT_TRUE(CloseSoftFontList(list, printer_));
}

TEST_F(FontFilesTest, UnreadableAndOversizedFontFiles) {
  EXPECT_EQ(AddCartridgeFile(kStorePrinter, "C:\\missing.PCM", 0), 1);  // listed without content
  // The length word of an item also counts 5 bytes of its own, so 65535 bytes of content would
  // need 65540, more than 16 bits hold.
  std::string big = PutFont(this, "BIG.PCM", Bytes(65535));
  EXPECT_EQ(AddCartridgeFile(kStorePrinter, big.c_str(), 0), 0);
  EXPECT_EQ(AddCartridgeFile(kStorePrinter, "", 0), 0);
  HRECLIST list = OpenCartridgeList(kStorePrinter, printer_);
  ASSERT_TRUE(RECLIST_First(list));
  const BYTE* metrics = nullptr;
  // The entry of the missing file is there, but it has no content item to return. It is also the
  // only entry: the two refused files left none.
  EXPECT_FALSE(GetFontFileItems(list, nullptr, nullptr, nullptr, &metrics, nullptr));
  EXPECT_FALSE(RECLIST_Next(list));
  EXPECT_TRUE(CloseCartridgeList(list, printer_));
}

TEST_F(FontFilesTest, ShortOrDamagedFilesStartEmpty) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // The first two rows claim 7 and 32 bytes but have 3 and 7. In the third, item 1 has length 6,
  // which leaves one data byte where an id takes two.
  const Row rows[] = {
      {"3 bytes", {0x07, 0x00, 0x00}},
      {"record past the end", {0x20, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}},
      {"id of one byte", {0x0B, 0x00, 0x01, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PutFile(DriverFile("tvrTvr Stores.PCM"), row.bytes);
    HRECLIST list = OpenCartridgeList(kStorePrinter, printer_);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(RECLIST_First(list));
    // Closing writes the list back, so the damaged file is replaced by an empty one and not
    // deleted.
    EXPECT_TRUE(CloseCartridgeList(list, printer_));
    bool exists = false;
    EXPECT_TRUE(FileBytes(DriverFile("tvrTvr Stores.PCM"), &exists).empty());
    EXPECT_TRUE(exists);
  }
}

TEST_F(FontFilesTest, DamagedFileKeepsItsSoundRecords) {
  // {1: 05 00, 2: "C"}: 2 + 7 + 7 + 5 = 21 bytes.
  const Bytes sound = {0x15, 0x00, 0x01, 0x00, 0x07, 0x00, 0x05, 0x00, 0x00, 0x02, 0x00,
                       0x07, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00};
  // The damaged record claims 11 bytes and has 11, so the reader can step over it to the sound
  // record behind it.
  const Bytes damaged = Join({sound, {0x0B, 0x00, 0x01, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05}, sound});
  PutFile(DriverFile("tvrTvr Stores.PCM"), damaged);
  HRECLIST list = OpenCartridgeList(kStorePrinter, printer_);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->damaged);
  EXPECT_EQ(FileBytes(DriverFile("tvrTvr Stores.PCM")), damaged) << "reading leaves the file as it is";
  EXPECT_TRUE(CloseCartridgeList(list, printer_));
  // Closing drops the 11 bad bytes and keeps the 42 good ones. The two records share id 5, and
  // neither is renumbered or merged.
  EXPECT_EQ(FileBytes(DriverFile("tvrTvr Stores.PCM")), Join({sound, sound}));
}

TEST_F(FontFilesTest, FailedWriteKeepsTheFormerFile) {
  std::string font = PutFont(this, "A.PFM", {1, 2, 3});
  std::string other = PutFont(this, "B.PFM", {4});
  ASSERT_EQ(AddSoftFontFile(kStorePrinter, font.c_str(), nullptr, 0), 1);
  Bytes before = FileBytes(DriverFile("tvrTvr Stores.PFM"));
  // Each of these calls is made to fail in turn. Whichever step fails, the add returns 0, the list
  // file keeps its former bytes and no ".PF$" file stays behind.
  for (const char* api : {"WriteFile", "MoveFileExW", "FlushFileBuffers"}) {
    SCOPED_TRACE(api);
    PlatFailCall(api, ERROR_DISK_FULL, -1, 0);
    EXPECT_EQ(AddSoftFontFile(kStorePrinter, other.c_str(), nullptr, 0), 0);
    PlatClearFailures();
    EXPECT_EQ(FileBytes(DriverFile("tvrTvr Stores.PFM")), before);
    bool leftover = true;
    FileBytes(DriverFile("tvrTvr Stores.PF$"), &leftover);
    EXPECT_FALSE(leftover);
  }
  // Run after the failures are cleared, so it also shows that the list can be written again.
  EXPECT_TRUE(ClearSoftFontList(kStorePrinter));
  EXPECT_TRUE(FileBytes(DriverFile("tvrTvr Stores.PFM")).empty());
}

TEST_F(FontFilesTest, SoftFontValueMovesIntoTheFile) {
  std::string font = PutFont(this, "OLD.PFM", {9});
  Bytes path = Text(font.c_str());
  // The value has the record format of the list file, but no content item. For this path of 49
  // bytes the length is 82.
  Bytes old = Join({{static_cast<BYTE>(2 + 7 + 5 + path.size() + 7 + 7 + 5), 0x00},
                    {0x01, 0x00, 0x07, 0x00, 0x05, 0x00, 0x00},
                    {0x02, 0x00, static_cast<BYTE>(path.size() + 5), 0x00}, path, {0x00},
                    {0x03, 0x00, 0x07, 0x00, 'D', 0x00, 0x00},
                    {0x04, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00},
                    {0x00, 0x00, 0x05, 0x00, 0x00}});
  PutValue("SoftFont", old);
  // While the file cannot be written, "SoftFont" keeps its entries.
  PlatFailCall("WriteFile", ERROR_DISK_FULL, -1, 0);
  // Freed without being closed, so the only attempt to write is the one made by the opening
  // itself.
  RECLIST_Free(OpenSoftFontList(kStorePrinter, printer_));
  PlatClearFailures();
  EXPECT_EQ(Value("SoftFont"), old);
  HRECLIST list = OpenSoftFontList(kStorePrinter, printer_);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(RECLIST_First(list));
  const BYTE *id = nullptr, *value = nullptr;
  LPCSTR readPath = nullptr, description = nullptr;
  // The entry moves with its path, description and value, but is numbered anew: id 5 becomes 1.
  ASSERT_TRUE(GetSoftFontItems(list, &id, &readPath, &description, &value, nullptr, nullptr));
  EXPECT_EQ(Get16Le(id), 1);
  EXPECT_STREQ(readPath, font.c_str());
  EXPECT_STREQ(description, "D");
  EXPECT_EQ(Get16Le(value), 3);
  RECLIST_Free(list);
  bool exists = false;
  // The value is emptied, not deleted, so it still exists afterwards.
  EXPECT_TRUE(Value("SoftFont", &exists).empty());
  EXPECT_TRUE(exists);
}

TEST_F(FontFilesTest, EnumerationAndRequests) {
  std::string soft = PutFont(this, "S.PFM", {1});
  std::string cart = PutFont(this, "C.PCM", {2});
  WORD kind = kFontFileSoft, value = 6;
  CHAR description[MAX_PATH] = "Soft";
  // The request holds pointers to kind and value, so setting those variables below changes the
  // next request without filling the structure again.
  FONTFILEREQUEST add{20, 1, &kind, const_cast<LPSTR>(soft.c_str()), description, &value};
  ASSERT_TRUE(FontFileRequest(kStorePrinter, &add, printer_));
  kind = kFontFileCartridge;
  value = 0;
  add.path = const_cast<LPSTR>(cart.c_str());
  ASSERT_TRUE(FontFileRequest(kStorePrinter, &add, printer_));
  LPWORD kinds = nullptr, values = nullptr;
  LPSTR paths = nullptr, descriptions = nullptr;
  // Takes the addresses of the four pointers; the call points them at new blocks, which the caller
  // frees with FreeListBlock.
  FONTFILEENUM all{&kinds, &values, &paths, &descriptions};
  ASSERT_EQ(EnumFontFiles(kStorePrinter, &all, printer_), 2);
  // Soft fonts come before cartridges, and a zero ends the kinds, so three words are compared for
  // two entries.
  EXPECT_EQ(std::vector<WORD>(kinds, kinds + 3), (std::vector<WORD>{1, 2, 0}));
  EXPECT_EQ(std::vector<WORD>(values, values + 2), (std::vector<WORD>{6, 0}));
  EXPECT_STREQ(paths, soft.c_str());
  EXPECT_STREQ(paths + soft.size() + 1, cart.c_str());
  // "Soft" with its NUL, an empty text for the cartridge and a closing NUL make 7 bytes. The
  // cartridge request also passed "Soft", but no description comes back for it.
  EXPECT_EQ(Bytes(descriptions, descriptions + 7), Join({Text("Soft"), {0, 0}}));
  for (LPVOID block : {static_cast<LPVOID>(kinds), static_cast<LPVOID>(values), static_cast<LPVOID>(paths),
                       static_cast<LPVOID>(descriptions)})
    FreeListBlock(block);
  WORD foundKind = 0, foundValue = 6;
  CHAR foundPath[MAX_PATH] = "", foundDescription[MAX_PATH] = "";
  // Only the value 6 is given; kind and path are left open. The request fills in the entry that
  // matches.
  FONTFILEREQUEST find{20, 3, &foundKind, foundPath, foundDescription, &foundValue};
  ASSERT_TRUE(FontFileRequest(kStorePrinter, &find, printer_));
  EXPECT_EQ(foundKind, 1);
  EXPECT_STREQ(foundPath, soft.c_str());
  EXPECT_STREQ(foundDescription, "Soft");
  // Kind 0 leaves the kind open, so the path alone picks the entry to remove.
  WORD anyKind = 0;
  FONTFILEREQUEST remove{20, 2, &anyKind, const_cast<LPSTR>(cart.c_str()), nullptr, nullptr};
  EXPECT_TRUE(FontFileRequest(kStorePrinter, &remove, printer_));
  // The blocks of the first enumeration are freed by now; this call sets the same pointers to new
  // ones, which are freed once more below.
  EXPECT_EQ(EnumFontFiles(kStorePrinter, &all, printer_), 1);
  for (LPVOID block : {static_cast<LPVOID>(kinds), static_cast<LPVOID>(values), static_cast<LPVOID>(paths),
                       static_cast<LPVOID>(descriptions)})
    FreeListBlock(block);
}

TEST_F(FontFilesTest, NewListFileIsReportedForUninstall) {
  // The log must be in place before the list is opened, because opening is what creates and
  // reports the file; the list is freed without a close.
  ASSERT_TRUE(InstallUninstallLog());
  RECLIST_Free(OpenCartridgeList(kStorePrinter, printer_));
  bool logged = false;
  for (const std::string& line : UninstallLogLines()) logged = logged || line.find("tvrTvr Stores.PCM") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
