// The font-file item: item 0x20201 written from a printer's soft fonts and
// cartridges and read into another printer's empty lists, element by
// element; the bytes of one element worked out by hand; and the paths a
// block may name: only files inside the driver's font folders are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"
#include "tests/pcldcd/dcdrig.h"
#include "tests/support/driverfolder.h"
#include "win/windows.h"

namespace {

// The trailing backslash lets tests append a bare file name. Together with C:\WINNT\Fonts this is
// a folder from which font files are accepted.
constexpr char kDriverFolder[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

class DvCfgFontsTest : public DcdTest {
 protected:
  // The base fixture is set up first and torn down first. An empty folder name ends the set-up
  // with a fatal failure, so no test body runs without its drive.
  void SetUp() override {
    DcdTest::SetUp();
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    // The result is ignored, and a folder that already exists does no harm.
    CreateDirectoryA("C:\\WINNT\\Fonts", nullptr);
  }
  void TearDown() override {
    DcdTest::TearDown();
    RemoveFolder(folder_);
  }
  std::string folder_;
};

// Writes `text` as the file at the Windows path `path`.
void PutFile(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS truncates an existing file, so the content is exactly `text` even when the name
  // was used before.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A fatal assertion leaves only this helper. The calling test goes on, and its later checks may
  // then fail as a consequence.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  CloseHandle(file);
}

// A host symbolic link at the Windows path `link` to the host path `target`.
void Link(const std::string& link, const std::string& target) {
  std::filesystem::path host(PlatRealPath(link.c_str()));
  std::error_code ec;
  // Creating a link throws when the name is already taken, so an old one is removed first. The
  // error code keeps this removal from throwing.
  std::filesystem::remove(host, ec);
  std::filesystem::create_symlink(target, host);
}

// The defaulted comparison covers all four fields, so comparing whole vectors also checks the
// order of entries, the kind and the exact spelling of the path.
struct FontEntry {
  WORD kind;
  std::string path, description;
  WORD value;
  bool operator==(const FontEntry&) const = default;
};

// The enumeration returns four parallel blocks: two word arrays read by index, and two runs of
// zero-terminated strings read in step with them. Everything is copied into the entries before the
// blocks are freed.
std::vector<FontEntry> Entries(const std::string& printerName, HANDLE printer) {
  LPWORD kinds = nullptr, values = nullptr;
  LPSTR paths = nullptr, descriptions = nullptr;
  FONTFILEENUM request = {&kinds, &values, &paths, &descriptions};
  const WORD count = EnumFontFiles(printerName.c_str(), &request, printer);
  std::vector<FontEntry> entries;
  // Separate cursors walk the strings, because the original pointers are needed unchanged for
  // freeing.
  LPCSTR path = paths, description = descriptions;
  for (WORD i = 0; i < count; ++i) {
    entries.push_back({kinds[i], path, description, values[i]});
    // Each step passes the terminator too, so an empty description takes up one byte and the
    // descriptions stay level with the paths.
    path += std::strlen(path) + 1;
    description += std::strlen(description) + 1;
  }
  FreeListBlock(kinds);
  FreeListBlock(values);
  FreeListBlock(paths);
  FreeListBlock(descriptions);
  return entries;
}

// The content the soft-font list keeps for its entry of `path`.
std::string SoftFontContent(const std::string& printerName, HANDLE printer, const std::string& path) {
  HRECLIST list = OpenSoftFontList(printerName.c_str(), printer);
  // Three outcomes stay distinct: this text when no entry has the path, an empty string for an
  // entry without metrics, and otherwise the stored bytes.
  std::string content = "(no entry)";
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    // The outputs are reset for each record, so a field the call leaves alone cannot carry over
    // from the record before.
    LPCSTR entryPath = nullptr;
    const BYTE* metrics = nullptr;
    WORD size = 0;
    GetSoftFontItems(list, nullptr, &entryPath, nullptr, nullptr, &metrics, &size);
    // Paths are matched without regard to case. The walk does not stop at a match, so the last
    // matching entry would decide.
    if (entryPath != nullptr && lstrcmpiA(entryPath, path.c_str()) == 0)
      content = metrics != nullptr ? std::string(reinterpret_cast<const char*>(metrics), size) : "";
  }
  RECLIST_Free(list);
  return content;
}

// Runs ReadFontFiles on the item chunk of `block` ({1 {0x20201 ...}}).
short ReadFontItem(const Bytes& block, const std::string& printerName, HANDLE printer) {
  // This calls the reader directly, so a test can look at its own result and at the last error it
  // leaves behind.
  PTAGSTREAM s = nullptr;
  EXPECT_TRUE(TAGSTREAM_Create(&s));
  EXPECT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(block), static_cast<DWORD>(block.size())));
  PCLDEVMODE dm{};
  DVCFGCONTEXT context{};
  context.scopeMask = kDvScopeFonts;
  context.pass = 1;
  // The context only borrows the name, the handle and the local devmode, all of which outlive the
  // call.
  context.printerName = printerName.c_str();
  context.printer = printer;
  context.devmode = &dm;
  DWORD tag = 0;
  // The value -2 remains when the two enters do not arrive at item 0x20201, so a badly built block
  // cannot pass for the 1 the tests expect.
  short result = -2;
  if (TAGSTREAM_EnterChunk(&s, &tag) && TAGSTREAM_EnterChunk(&s, &tag) && tag == 0x20201)
    result = ReadFontFiles(&s, &context, tag, nullptr);
  TAGSTREAM_Free(&s);
  return result;
}

// The three entries cover a soft font with description and value, one with neither, and a
// cartridge. They also lie in both accepted folders.
TEST_F(DvCfgFontsTest, EveryFileTravelsToEmptyLists) {
  const std::string one = "C:\\WINNT\\Fonts\\ONE.PFM", two = std::string(kDriverFolder) + "TWO.PFM";
  const std::string cartridge = "C:\\WINNT\\Fonts\\CART.PCM";
  PutFile(one, "one metrics");
  PutFile(two, "two metrics");
  PutFile(cartridge, "cartridge metrics");
  ASSERT_NE(Install(u"Tvr Fonts From", kModels[0]), nullptr);
  ASSERT_NE(AddSoftFontFile(printerName_.c_str(), one.c_str(), "One", 2), 0);
  ASSERT_NE(AddSoftFontFile(printerName_.c_str(), two.c_str(), nullptr, 0), 0);
  ASSERT_NE(AddCartridgeFile(printerName_.c_str(), cartridge.c_str(), 5), 0);
  // The source entries are taken now, because the next Install makes printerName_ and printer_
  // stand for the second printer.
  const std::vector<FontEntry> expected = Entries(printerName_, printer_);
  ASSERT_EQ(expected.size(), 3u);
  short result = 0;
  const Bytes block = Write(Defaults(kModels[0]), kDvScopeFonts, &result);
  ASSERT_EQ(result, 1);
  ASSERT_EQ(ChildIds(Decode(block)), std::vector<DWORD>{0x20201});
  ASSERT_EQ(Child(Decode(block), 0x20201)->children.size(), 3u);

  ASSERT_NE(Install(u"Tvr Fonts To", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  EXPECT_EQ(Apply(block, &dm, kDvScopeFonts), 1);
  const std::vector<FontEntry> got = Entries(printerName_, printer_);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << expected[i].path;
  // The block carries paths, descriptions and value codes but no file content. Matching metrics
  // therefore show that the reader opened the files named by the paths.
  EXPECT_EQ(SoftFontContent(printerName_, printer_, one), "one metrics");
  EXPECT_EQ(SoftFontContent(printerName_, printer_, two), "two metrics");
}

// {0x20201 {0x10000 {1 path} {3 "D"} {4: {12, 39, 0}}}}: a string child is
// 8 + 8 + (8 + length) + 12 bytes, the value-code leaf 20.
TEST_F(DvCfgFontsTest, OneElementAgainstHandWorkedBytes) {
  PutFile("C:\\WINNT\\Fonts\\A.PFM", "a");
  ASSERT_NE(Install(u"Tvr Font Bytes", kModels[0]), nullptr);
  ASSERT_NE(AddSoftFontFile(printerName_.c_str(), "C:\\WINNT\\Fonts\\A.PFM", "D", 1), 0);
  // The path has 20 characters and is stored without a terminator: 8 + 20 = 28 (0x1C), and its
  // child is 8 + 8 + 28 + 12 = 56 (0x38). The element is 8 + 56 + 37 + 20 = 121, and the item and
  // the root add 8 each.
  const Bytes expected = Hex(
      "01 00 00 00 89 00 00 00"   // root, 137 bytes
      " 01 02 02 00 81 00 00 00"  // item 0x20201, 129
      " 00 00 01 00 79 00 00 00"  // element, 121
      " 01 00 00 00 38 00 00 00 01 00 00 00 30 00 00 00 01 00 00 00 1C 00 00 00"
      " 43 3A 5C 57 49 4E 4E 54 5C 46 6F 6E 74 73 5C 41 2E 50 46 4D"  // C:\WINNT\Fonts\A.PFM
      " 02 00 00 00 0C 00 00 00 00 00 00 00"                          // 1 soft-font path
      " 03 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 44"
      " 02 00 00 00 0C 00 00 00 00 00 00 00"                          // 3 description "D"
      " 04 00 00 00 14 00 00 00 0C 00 00 00 27 00 00 00 00 00 00 00"  // 4 value 1 as code 39
  );
  EXPECT_EQ(Write(Defaults(kModels[0]), kDvScopeFonts), expected);

  ASSERT_NE(Install(u"Tvr Font Bytes 2", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  // The hand-made bytes, not the writer's output, go into the reader. An error shared by writer
  // and reader would therefore still show.
  EXPECT_EQ(Apply(expected, &dm, kDvScopeFonts), 1);
  EXPECT_EQ(Entries(printerName_, printer_),
            (std::vector<FontEntry>{{kFontFileSoft, "C:\\WINNT\\Fonts\\A.PFM", "D", 1}}));
}

// When an element names both files, the cartridge path wins and the soft-font path and the
// description are dropped. Code 0x30 is 48, so the value is 4. The second element has no path and
// adds nothing, yet the item still returns 1. The test creates neither file, so being listed does
// not depend on the file being there.
TEST_F(DvCfgFontsTest, BothPathsMakeACartridge) {
  ASSERT_NE(Install(u"Tvr Font Both", kModels[0]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[0]);
  const Bytes block = Block({Node(
      0x20201, {Node(0x10000, {PclString(1, "C:\\WINNT\\Fonts\\S.PFM"), PclString(2, "C:\\WINNT\\Fonts\\C.PCM"),
                               PclString(3, "Desc"), Raw(4, Hex("0C 00 00 00 30 00 00 00 00 00 00 00"))}),
                Node(0x10000, {PclString(3, "No path")})})});
  EXPECT_EQ(Apply(block, &dm, kDvScopeFonts), 1);
  EXPECT_EQ(Entries(printerName_, printer_),
            (std::vector<FontEntry>{{kFontFileCartridge, "C:\\WINNT\\Fonts\\C.PCM", "", 4}}));
}

TEST_F(DvCfgFontsTest, OnlyFilesInsideTheFontFoldersAreRead) {
  PutFile("C:\\WINNT\\Fonts\\GOOD.PFM", "good");
  PutFile("C:\\WINNT\\secret.txt", "secret");
  // This folder's name begins with that of the real font folder. A prefix comparison that ignored
  // the separator would accept it.
  CreateDirectoryA("C:\\WINNT\\FontsEvil", nullptr);
  PutFile("C:\\WINNT\\FontsEvil\\X.PFM", "evil");
  PutFile("C:\\WINNT\\System32\\SYS.PFM", "system");
  PutFile(std::string(kDriverFolder) + "DRV.PFM", "driver");
  const std::string outside = (std::filesystem::temp_directory_path() / "tvr-outside-font.txt").string();
  std::ofstream(outside) << "outside";
  // All three links sit inside the font folder, so their spelling alone would pass. The verdict
  // must follow the target: AWAY and SYSLINK are refused, while DRVLINK leads to the other
  // accepted folder and is read.
  Link("C:\\WINNT\\Fonts\\AWAY.PFM", outside);
  Link("C:\\WINNT\\Fonts\\SYSLINK.PFM", PlatRealPath("C:\\WINNT\\System32\\SYS.PFM"));
  Link("C:\\WINNT\\Fonts\\DRVLINK.PFM", PlatRealPath((std::string(kDriverFolder) + "DRV.PFM").c_str()));
  struct Row {
    const char* name;
    std::string path;
    bool added;
    const char* content;
  } rows[] = {
      {"a file of the Windows font folder", "C:\\WINNT\\Fonts\\GOOD.PFM", true, "good"},
      {"a file of the driver folder", std::string(kDriverFolder) + "DRV.PFM", true, "driver"},
      {"a way through .. that stays inside", "c:\\winnt\\fonts\\sub\\..\\GOOD.PFM", true, "good"},
      {"a link to the driver folder", "C:\\WINNT\\Fonts\\DRVLINK.PFM", true, "driver"},
      {"a missing file is listed without content", "C:\\WINNT\\Fonts\\MISSING.PFM", true, ""},
      {"a way out through ..", "C:\\WINNT\\Fonts\\..\\secret.txt", false, nullptr},
      {"another folder", "C:\\WINNT\\System32\\SYS.PFM", false, nullptr},
      {"a folder whose name only begins alike", "C:\\WINNT\\FontsEvil\\X.PFM", false, nullptr},
      {"a relative path", "secret.txt", false, nullptr},
      {"a link out of the drive", "C:\\WINNT\\Fonts\\AWAY.PFM", false, nullptr},
      {"a link to another folder", "C:\\WINNT\\Fonts\\SYSLINK.PFM", false, nullptr},
  };
  int n = 0;
  for (const Row& row : rows) {
    // The growing letter gives each row its own printer, so entries from an earlier row cannot
    // affect the counts.
    ASSERT_NE(Install((u"Tvr Font Path " + std::u16string(1, char16_t(u'A' + n++))).c_str(), kModels[0]), nullptr);
    const std::string other = "C:\\WINNT\\Fonts\\GOOD.PFM";
    // True only for the first row. The row with `..` reaches the same file but is spelled
    // differently, and it counts as an entry of its own beside GOOD.PFM.
    const bool same = lstrcmpiA(row.path.c_str(), other.c_str()) == 0;
    PCLDEVMODE dm = Defaults(kModels[0]);
    SetLastError(0);
    // The second element shows that a refused path does not stop the walk. For the first row it
    // would repeat the same path, so an empty one takes its place.
    const Bytes block = Block({Node(0x20201, {Node(0x10000, {PclString(1, row.path)}),
                                              Node(0x10000, {PclString(1, same ? std::string() : other)})})});
    // A 0 would need a refused path with no other element to add. The one row where `same` holds
    // is accepted, so each row here expects 1.
    EXPECT_EQ(Apply(block, &dm, kDvScopeFonts), same && !row.added ? 0 : 1) << row.name;
    const std::vector<FontEntry> entries = Entries(printerName_, printer_);
    bool listed = false;
    // The comparison is exact, which means that the path is listed as the block spells it, with
    // its case and its `..` kept.
    for (const FontEntry& e : entries) listed = listed || e.path == row.path;
    EXPECT_EQ(listed, row.added) << row.name;
    if (!same) {
      EXPECT_EQ(entries.size(), row.added ? 2u : 1u) << row.name << ": the other element is still added";
    }
    if (row.added) {
      // For the missing file this expects an empty string, which differs from the helper's text
      // for no entry.
      EXPECT_EQ(SoftFontContent(printerName_, printer_, row.path), row.content) << row.name;
    }
    // The reader itself reports a refusal in the last error.
    SetLastError(0);
    // The list already holds the entries from Apply when the block is read again, and a refused
    // element still does not turn the result into a failure.
    EXPECT_EQ(ReadFontItem(block, printerName_, printer_), 1) << row.name;
    // A missing file inside an accepted folder is no refusal, so it must leave the last error at
    // 0.
    EXPECT_EQ(GetLastError(), row.added ? 0u : static_cast<DWORD>(ERROR_ACCESS_DENIED)) << row.name;
  }
  // The target of the outside link lies in the host's temporary folder, so removing the driver
  // folder would not take it away.
  std::filesystem::remove(outside);
}

TEST_F(DvCfgFontsTest, NoFontsWriteNothing) {
  ASSERT_NE(Install(u"Tvr Font None", kModels[0]), nullptr);
  // Starting at 1 makes sure that the 0 checked below was really stored by Write.
  short result = 1;
  EXPECT_TRUE(Write(Defaults(kModels[0]), kDvScopeFonts, &result).empty());
  EXPECT_EQ(result, 0);
}

}  // namespace
