// The renderer's device-font list: the resident fonts of every model from
// the DLL's own resources in the order VJKEW2DA gives them (the same table
// as VJKEW2DA's own test, from the data set's lists), the scalable-only
// filter, and a list read from a summary file written by hand at the
// format's offsets, refused when its head or length is damaged; its own
// build of "AdditionalFonts", the soft-font and cartridge list files
// (written by hand in the record-list format) and the double-byte metrics
// file; the usage ages and the freeing of the records' side buffers.
#include "pclrender/text/devfontlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "pclrender/ddi/pdev/bodies.h"
#include "tests/support/driverfolder.h"
#include "tests/support/spooltest.h"
#include "reclistbytes.h"
#include "tvrtest.h"
#include "win/module.h"
#include "win/windows.h"

namespace {

using Bytes = std::vector<BYTE>;
// Reads two bytes, low byte first, with no check of `at`: the buffer must reach at least to `at` +
// 1, or to `at` + 3 for Get32, which joins two of these words.
unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
// Keeps the low 16 bits of `v` and drops the rest, so a caller may pass a wider value. The buffer
// is not grown; it must already have the two bytes at `at`.
void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(Bytes& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Gives each test a driver folder of its own and the DLL's resources registered under its module
// path. The tests hand `module_` to the list builders, which take the resident fonts from it.
class RendererFontList : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // A driver folder of the test's own, so that the list and summary files
    // written here reach no other test.
    folder_ = MakeDriverFolder();
    // A failure here leaves SetUp before the module is registered. TearDown still runs then, which
    // is why `module_` starts as null.
    ASSERT_FALSE(folder_.empty());
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DD.DLL", _tvr_resources,
                                 _tvr_resource_count);
  }
  void TearDown() override {
    PlatUnregisterModule(module_);
    PlatTest::TearDown();
    RemoveFolder(folder_);
  }
  HMODULE module_ = nullptr;
  std::string folder_;
};

// A PCLDEVMODE of model table `index` at 600 dpi with DM_PRINTQUALITY.
PCLDEVMODE Devmode(int index) {
  PCLDEVMODE dm{};
  // 220 public and 1036 private bytes make 1256, the key size the summary file tests write into
  // the file's head and compare by.
  dm.dmPublic.dmSize = 220;
  dm.dmPublic.dmDriverExtra = 1036;
  dm.dmPublic.dmFields = DM_PRINTQUALITY;
  dm.dmPublic.dmPrintQuality = 600;
  // The model table index is set by its byte offset, 352, which is 132 bytes into the private
  // part. The structure goes through a byte buffer and back because Put16 works on bytes.
  Bytes raw(sizeof dm);
  std::memcpy(raw.data(), &dm, sizeof dm);
  Put16(raw, 352, static_cast<unsigned>(index));
  std::memcpy(&dm, raw.data(), sizeof dm);
  return dm;
}

// Collects the face names in list order. A list is a head of 1280 bytes, then records of 192
// bytes, then the strings; the double word at 4 counts the records, and a record's double word at
// 4 is its face's offset from the start of the strings. With seven records the strings begin at
// 1280 + 7 x 192 = 2624. A list without records gives an empty result.
std::vector<std::string> Faces(const Bytes& list) {
  std::vector<std::string> out;
  size_t count = Get32(list, 4), strings = 1280 + 192 * count;
  for (size_t i = 0; i < count; ++i)
    out.emplace_back(reinterpret_cast<const char*>(&list[strings + Get32(list, 1280 + 192 * i + 4)]));
  return out;
}

TEST_F(RendererFontList, ResidentFontsOfEveryModelInVjkew2daOrder) {
  // `faces` and `ids` run in parallel, one pair for each expected record. The order is by face
  // name, not by number: in table 3 "Torvane Gothic" (15) stands before "Torvane Mincho" (14).
  // Equal faces are separate fonts, told apart by their numbers, which rise within the face.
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
    ASSERT_EQ(BuildDeviceFontList(&dm, module_, nullptr, &list), 0) << row.table;
    EXPECT_EQ(Faces(list), row.faces) << row.table;
    // The face check above does not stop the test, so the loop is bounded by both sizes; a list
    // that came out short is then not read past its records.
    for (size_t i = 0; i < row.ids.size() && i < Faces(list).size(); ++i) {
      EXPECT_EQ(Get16(list, 1280 + 192 * i), row.ids[i]) << row.table << " " << i;
      EXPECT_EQ(Get16(list, 1280 + 192 * i + 90), 600u) << row.table << " " << i;
    }
  }
  // Pages per sheet: the bitmap "Line Printer" is left out.
  PCLDEVMODE nup = Devmode(0);
  nup.pagesPerSheetIndex = 1;
  Bytes list;
  ASSERT_EQ(BuildDeviceFontList(&nup, module_, nullptr, &list), 0);
  EXPECT_EQ(Faces(list), (std::vector<std::string>{"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif",
                                                   "Arden Serif", "Symbol"}));
  // A model table without a list: no resident fonts, no error.
  PCLDEVMODE none = Devmode(40);
  // `list` still holds the six fonts of the build before, so the zero count below also shows that
  // the old content was replaced. A list without fonts still has its head, from which the count is
  // read.
  ASSERT_EQ(BuildDeviceFontList(&none, module_, nullptr, &list), 0);
  EXPECT_EQ(Get32(list, 4), 0u);
}

// Writes a summary file with one entry whose key is the devmode itself, then damages a copy of it
// in one way for each row. The reader has to return a list for the intact file and null for the
// others.
TEST_F(RendererFontList, ReadsTheSummaryEntryOfItsKey) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1200");
  ASSERT_NE(printer, nullptr);
  std::string path = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\tvrTvr Fonts.PCL";
  PCLDEVMODE dm = Devmode(0);
  // Head: version text, key size 1256, one entry at 28; the entry: key,
  // length 1288, a list of 1288 bytes (head and 8 bytes of areas).
  Bytes file(28 + 1260 + 1288, 0);
  // The 17 characters fill bytes 0 to 16 and leave byte 17 zero; the key size follows at 18.
  std::memcpy(file.data(), "Version 1.0.0.0 f", 17);
  // After the key size come the number of entries at 20 and the file offset of the entry at 24.
  Put16(file, 18, 1256), Put16(file, 20, 1), Put32(file, 24, 28);
  std::memcpy(&file[28], &dm, 1256);
  Put32(file, 28 + 1256, 1288);
  Put16(file, 1288, 1), Put16(file, 1288 + 16, 0xFFFF), Put32(file, 1288 + 20, 1);
  // Marks the last byte of the file, which is byte 1287 of the list (28 + 1260 + 1287 = 2575).
  // Finding it in the returned list shows that the copy reaches to the end.
  file[file.size() - 1] = 0x77;
  // `at` 0 leaves the file as it is. The length row claims 1289 bytes where 1288 remain; the
  // record row counts one record, which needs 1280 + 192 = 1472 bytes of the 1288.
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
    // CREATE_ALWAYS cuts the file to nothing first, so no bytes of the row before are left in it.
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    CloseHandle(out);
    // The stored size counts the final NUL of the path.
    ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("FontSummaryFile"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(path.data()), static_cast<DWORD>(path.size() + 1)),
              static_cast<DWORD>(ERROR_SUCCESS));
    // The returned list is a global block that belongs to the caller, hence the GlobalFree below.
    PVOID list = ReadFontSummaryEntry(&dm, printer);
    EXPECT_EQ(list != nullptr, row.found) << row.name;
    if (list != nullptr) {
      EXPECT_EQ(static_cast<const BYTE*>(list)[1287], 0x77) << row.name;
      GlobalFree(list);
    }
  }
  ClosePrinter(printer);
}

// A fixture that cannot be opened gives an empty vector, not a failure, so a test that depends on
// the content should check for that.
Bytes Fixture(const char* name) {
  std::ifstream in(TestSourceDir() + "/resources/fonts/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

constexpr char kDriverDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

// Creates the file or replaces one of the same name. The ASSERT macros need a function returning
// void, and when one fails it leaves this helper but not the test that called it.
void PutDriverFile(const std::string& name, const Bytes& bytes) {
  HANDLE out = CreateFileA((kDriverDir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE) << name;
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  CloseHandle(out);
}

Bytes Word(unsigned v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
// The final NUL is part of the bytes, as the record-list fields with a path are written with it.
Bytes Text(const std::string& s) { return Bytes(s.c_str(), s.c_str() + s.size() + 1); }

// The three numbers are the record's words at 0, 2 and 72. In the expected values below, 0xFFFF in
// either id stands for a font that has no such number.
struct Rec {
  std::string face;
  unsigned residentId, listId, location;
};
// Does for a raw list pointer what Faces does for a byte vector, and takes the id and location
// words too. There is no length to check against, so the pointer must be to a whole list. The
// count is read from its low 16 bits and the face offset from its low 24, enough for lists of this
// size.
std::vector<Rec> Records(const BYTE* list) {
  std::vector<Rec> out;
  const size_t count = list[4] | list[5] << 8, strings = 1280 + 192 * count;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* r = list + 1280 + 192 * i;
    const unsigned face = r[4] | r[5] << 8 | r[6] << 16;
    out.push_back({reinterpret_cast<const char*>(list + strings + face), static_cast<unsigned>(r[0] | r[1] << 8),
                   static_cast<unsigned>(r[2] | r[3] << 8), static_cast<unsigned>(r[72] | r[73] << 8)});
  }
  return out;
}

// Brings four sources together in one list: a metrics file named in the printer data, a soft-font
// list file, a cartridge list file and the model's resident fonts. The result must be one run
// sorted by face, not one block after another.
TEST_F(RendererFontList, OwnBuildOfAdditionalSoftAndCartridgeFonts) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1200");
  ASSERT_NE(printer, nullptr);
  Bytes pfm = Fixture("ARDENCND.PFM"), pcm = Fixture("LEDGER.PCM");
  ASSERT_FALSE(pfm.empty());
  ASSERT_FALSE(pcm.empty());
  PutDriverFile("EXTRA.PFM", pfm);
  const std::string extra = std::string(kDriverDir) + "EXTRA.PFM";
  // "AdditionalFonts": the one file, then an empty name that ends the list.
  const std::string additional = extra + ";;" + extra;
  // The path after the empty name is the same file again, so a reader that went on past the empty
  // name would load "Arden Condensed" once more than expected.
  ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("AdditionalFonts"), REG_BINARY,
                            reinterpret_cast<LPBYTE>(const_cast<char*>(additional.c_str())),
                            static_cast<DWORD>(additional.size() + 1)),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Both records carry the number 1 under key 1, the `listId` expected of their fonts. The metrics
  // are embedded whole, under key 5 for the soft font and key 4 for the cartridge; the one
  // cartridge file yields two fonts, "Ledger Mono" and "Ledger Serif".
  Bytes soft = ListRecord({{1, Word(1)}, {2, Text("C:\\fonts\\ARDENCND.PFM")}, {5, pfm}});
  Bytes carts = ListRecord({{1, Word(1)}, {2, Text("C:\\fonts\\LEDGER.PCM")}, {3, Word(3)}, {4, pcm}});
  // The names are "tvr", the printer's name and the extension. This test sets no printer data that
  // points to them.
  PutDriverFile("tvrTvr Fonts.PFM", soft);
  PutDriverFile("tvrTvr Fonts.PCM", carts);
  PCLDEVMODE dm = Devmode(0);
  PVOID list = LoadDeviceFontList(nullptr, nullptr, &dm, module_, printer);
  ASSERT_NE(list, nullptr);
  std::vector<Rec> recs = Records(static_cast<const BYTE*>(list));
  // Location 1 is expected of the soft font, 3 of the cartridge fonts, and 2 of both the resident
  // fonts and the additional file. The two "Arden Condensed" records come from the same metrics,
  // so `listId` and `location` are what tells them apart.
  struct Want {
    const char* face;
    unsigned residentId, listId, location;
  } want[] = {
      {"Arden Condensed", 0xFFFF, 0xFFFF, 2},  // the additional file comes before the soft font
      {"Arden Condensed", 0xFFFF, 1, 1},       {"Arden Mono", 8, 0xFFFF, 2},
      {"Arden Sans", 1, 0xFFFF, 2},            {"Arden Sans", 2, 0xFFFF, 2},
      {"Arden Serif", 5, 0xFFFF, 2},           {"Arden Serif", 6, 0xFFFF, 2},
      {"Ledger Mono", 0xFFFF, 1, 3},           {"Ledger Serif", 0xFFFF, 1, 3},
      {"Line Printer", 12, 0xFFFF, 2},         {"Symbol", 13, 0xFFFF, 2},
  };
  // Must stop the test when the sizes differ, because the loop indexes `want` by the size of
  // `recs`.
  ASSERT_EQ(recs.size(), std::size(want));
  for (size_t i = 0; i < recs.size(); ++i) {
    EXPECT_EQ(recs[i].face, want[i].face) << i;
    EXPECT_EQ(recs[i].residentId, want[i].residentId) << i;
    EXPECT_EQ(recs[i].listId, want[i].listId) << i;
    EXPECT_EQ(recs[i].location, want[i].location) << i;
  }
  GlobalFree(list);
  // The renderer only reads the list files: they are as they were written.
  for (const auto& [name, bytes] : {std::pair<std::string, Bytes>{"tvrTvr Fonts.PFM", soft}, {"tvrTvr Fonts.PCM", carts}}) {
    HANDLE in = CreateFileA((kDriverDir + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE) << name;
    // The buffer has 16 bytes to spare so that a file that has grown gives a larger `got`. After
    // the resize the comparison covers the length as well as the content.
    Bytes now(bytes.size() + 16, 0);
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(in, now.data(), static_cast<DWORD>(now.size()), &got, nullptr));
    CloseHandle(in);
    now.resize(got);
    EXPECT_EQ(now, bytes) << name;
  }
  ClosePrinter(printer);
}

// The fonts of the double-byte metrics file are added when two things hold together: the model's
// `fontCaps` has bit 0x8 (0x79 has it, 0x71 does not) and "DBCSpfm" holds a file name. If either
// is missing the load still succeeds, with the resident fonts alone.
TEST_F(RendererFontList, DoubleByteFontsOfTheDriverDirectory) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1800 J");
  ASSERT_NE(printer, nullptr);
  PutDriverFile("VJKEW2F0.DFM", Fixture("VJKEW2F0.DFM"));
  const std::vector<std::string> resident = {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif",
                                             "Torvane Gothic", "Torvane Mincho"};
  // A `valueSize` of 13 is the 12 characters of "VJKEW2F0.DFM" and the NUL; 0 stores the value
  // with no data.
  struct Row {
    const char* name;
    WORD fontCaps;
    int valueSize;  // -1: no "DBCSpfm"
    bool added;
  } rows[] = {
      {"double-byte model with DBCSpfm", 0x79, 13, true},
      {"no DBCSpfm", 0x79, -1, false},
      {"an empty DBCSpfm", 0x79, 0, false},
      {"a model without the double-byte metrics", 0x71, 13, false},
  };
  for (const Row& row : rows) {
    // Removes what the row before stored, or the row without "DBCSpfm" would still find it. On the
    // first round there may be nothing to delete, so the result is not looked at.
    DeletePrinterDataA(printer, "DBCSpfm");
    if (row.valueSize >= 0) {
      ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("DBCSpfm"), REG_BINARY,
                                reinterpret_cast<LPBYTE>(const_cast<char*>("VJKEW2F0.DFM")),
                                static_cast<DWORD>(row.valueSize)),
                static_cast<DWORD>(ERROR_SUCCESS))
          << row.name;
    }
    PCLDEVMODE dm = Devmode(3);
    dm.modelRecord.fontCaps = row.fontCaps;
    PVOID list = LoadDeviceFontList(nullptr, nullptr, &dm, module_, printer);
    ASSERT_NE(list, nullptr) << row.name;
    std::vector<std::string> faces;
    for (const Rec& r : Records(static_cast<const BYTE*>(list))) faces.push_back(r.face);
    std::vector<std::string> want = resident;
    // In file order behind the sorted fonts.
    if (row.added) want.insert(want.end(), {"Torvane PMincho", "Torvane PGothic", "Torvane Kaisho"});
    EXPECT_EQ(faces, want) << row.name;
    GlobalFree(list);
  }
  ClosePrinter(printer);
}

// Pointers saved in a summary file mean nothing to the process that reads it. The reader therefore
// has to clear them, or FreeDeviceFontList would take them for buffers of its own.
TEST_F(RendererFontList, SummaryListComesWithoutSideBuffers) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1200");
  ASSERT_NE(printer, nullptr);
  std::string path = std::string(kDriverDir) + "tvrTvr Fonts.PCL";
  PCLDEVMODE dm = Devmode(0);
  // One entry of a list with two records whose side buffer fields (record
  // bytes 76 and 184) hold what another process left there.
  const size_t length = 1280 + 2 * 192 + 8;
  Bytes file(28 + 1260 + length, 0);
  std::memcpy(file.data(), "Version 1.0.0.0 f", 17);
  Put16(file, 18, 1256), Put16(file, 20, 1), Put32(file, 24, 28);
  std::memcpy(&file[28], &dm, 1256);
  Put32(file, 28 + 1256, static_cast<unsigned>(length));
  const size_t list = 28 + 1260;
  // The list counts 2 records at 4 and gives 8 bytes of strings at 8, which matches the 8 bytes
  // that `length` has behind the records.
  Put16(file, list, 1), Put32(file, list + 4, 2), Put32(file, list + 8, 8), Put16(file, list + 16, 0xFFFF);
  Put32(file, list + 20, 1);
  for (size_t i = 0; i < 2; ++i) {
    Put32(file, list + 1280 + 192 * i + 76, 0x12345678u + static_cast<unsigned>(i));
    Put32(file, list + 1280 + 192 * i + 184, 0x0BADF00Du);
    Put16(file, list + 1280 + 192 * i + 64, 0xFFFF);
  }
  PutDriverFile("tvrTvr Fonts.PCL", file);
  ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("FontSummaryFile"), REG_BINARY,
                            reinterpret_cast<LPBYTE>(path.data()), static_cast<DWORD>(path.size() + 1)),
            static_cast<DWORD>(ERROR_SUCCESS));
  PDEV pdev{};
  pdev.pFontList = ReadFontSummaryEntry(&dm, printer);
  ASSERT_NE(pdev.pFontList, nullptr);
  const BYTE* got = static_cast<const BYTE*>(pdev.pFontList);
  for (size_t i = 0; i < 2; ++i) {
    // Copies the one record out so that the offsets below count from its start.
    Bytes rec(got + 1280 + 192 * i, got + 1280 + 192 * (i + 1));
    EXPECT_EQ(Get32(rec, 76), 0u) << i;
    EXPECT_EQ(Get32(rec, 184), 0u) << i;
    // The age word keeps the 0xFFFF the file has, so the clearing does not spread to the rest of
    // the record.
    EXPECT_EQ(Get16(rec, 64), 0xFFFFu) << i;
  }
  // Freeing the list then frees nothing else.
  FreeDeviceFontList(&pdev);
  EXPECT_EQ(pdev.pFontList, nullptr);
  ClosePrinter(printer);
}

// A list of `count` records in fixed global memory: record i's download
// file name (record byte 28) present (offset 0) when `downloads[i]`, else
// 0xFFFF; ages 0xFFFF, used flags clear.
PVOID HandList(const std::vector<bool>& downloads) {
  const size_t size = 1280 + 192 * downloads.size();
  // GPTR gives fixed, zeroed memory whose handle is its address, so the result serves both as a
  // pointer and as the argument of GlobalFree. The block ends with the last record: there is no
  // string area, and nothing may follow a name offset into it.
  BYTE* list = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  Bytes b(size, 0);
  Put16(b, 0, 1), Put32(b, 4, static_cast<unsigned>(downloads.size()));
  for (size_t i = 0; i < downloads.size(); ++i) {
    Put32(b, 1280 + 192 * i + 28, downloads[i] ? 0 : 0xFFFF);
    Put16(b, 1280 + 192 * i + 64, 0xFFFF);
  }
  std::memcpy(list, b.data(), size);
  return list;
}

// Selecting a record sets its own age to 0 if it has a download name, and adds one to the age of
// the other downloaded fonts that have been used before. An age of 0xFFFF means not used yet and
// stays as it is.
TEST_F(RendererFontList, MarkFontUsedAgesTheOtherDownloadedFonts) {
  PDEV pdev{};
  pdev.pFontList = HandList({true, false, true});
  auto age = [&](size_t i) {
    const BYTE* r = static_cast<const BYTE*>(pdev.pFontList) + 1280 + 192 * i;
    return static_cast<unsigned>(r[64] | r[65] << 8);
  };
  auto used = [&](size_t i) { return static_cast<const BYTE*>(pdev.pFontList)[1280 + 192 * i + 80]; };
  // The rows build on each other and must keep their order. Record 0 goes 0, 1, 2, 3 while others
  // are selected and back to 0 when it is selected again in the fifth row. `select` counts records
  // from 0, so 7 lies past the three of the list.
  struct Row {
    WORD select;
    unsigned ages[3];
    BYTE used[3];
    WORD pageCount;
  } rows[] = {
      {0, {0, 0xFFFF, 0xFFFF}, {1, 0, 0}, 1},  // a font not used yet does not age
      {2, {1, 0xFFFF, 0}, {1, 0, 1}, 2},
      {1, {2, 0xFFFF, 1}, {1, 1, 1}, 3},       // no download name: no age of its own
      {1, {3, 0xFFFF, 2}, {1, 1, 1}, 3},       // counted once on the page
      {0, {0, 0xFFFF, 3}, {1, 1, 1}, 3},
      {7, {0, 0xFFFF, 3}, {1, 1, 1}, 3},       // past the list: nothing
  };
  for (const Row& row : rows) {
    MarkFontUsed(&pdev, pdev.pFontList, row.select);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(age(i), row.ages[i]) << row.select << " " << i;
      EXPECT_EQ(used(i), row.used[i]) << row.select << " " << i;
    }
    // The count rises when a record's used flag goes from clear to set, so selecting record 1 a
    // second time leaves it at 3 although the other fonts still age.
    EXPECT_EQ(pdev.wPageFontCount, row.pageCount) << row.select;
  }
  GlobalFree(pdev.pFontList);
}

// Counts the live global blocks to show that freeing the list also frees the buffers its records
// point to. Record 1 and the field at 184 of record 0 stay zero, so empty fields between filled
// ones are covered too.
TEST_F(RendererFontList, FreeDeviceFontListFreesEachRecordsBuffers) {
  const int before = PlatLiveGlobalBlocks();
  PDEV pdev{};
  pdev.pFontList = HandList({false, false, false});
  BYTE* list = static_cast<BYTE*>(pdev.pFontList);
  // Record 0 holds a buffer at 76, record 2 one at 76 and one at 184.
  auto put = [&](size_t rec, size_t field) {
    // The record's field is 4 bytes wide, so the address of the block has to fit in 32 bits.
    HGLOBAL buffer = GlobalAlloc(GPTR, 64);
    DWORD value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(buffer));
    std::memcpy(list + 1280 + 192 * rec + field, &value, 4);
  };
  put(0, 76), put(2, 76), put(2, 184);
  // Four blocks: the list and the three side buffers.
  EXPECT_EQ(PlatLiveGlobalBlocks(), before + 4);
  FreeDeviceFontList(&pdev);
  EXPECT_EQ(pdev.pFontList, nullptr);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
  // No list: nothing to do.
  FreeDeviceFontList(&pdev);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

// Checks which settings decide between the stored list and a new build. Both ways return a list,
// so the number of records shows where it came from: none for the file's, seven for a build of
// model table 0.
TEST_F(RendererFontList, SummaryEntryOrItsOwnBuild) {
  HANDLE printer = InstallTestPrinter(u"Tvr Fonts", u"Torvane TL 1200");
  ASSERT_NE(printer, nullptr);
  const std::string path = std::string(kDriverDir) + "tvrTvr Fonts.PCL";
  ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("FontSummaryFile"), REG_BINARY,
                            reinterpret_cast<LPBYTE>(const_cast<char*>(path.c_str())),
                            static_cast<DWORD>(path.size() + 1)),
            static_cast<DWORD>(ERROR_SUCCESS));
  const PCLDEVMODE stored = Devmode(0);
  // A file of one entry for `stored` whose list has no record, so that a
  // list taken from it is told from the seven resident fonts of a build.
  auto summary = [&](const char* version) {
    Bytes file(28 + 1260 + 1280, 0);
    // Copies at most 18 bytes, so the key size at 18 stays clear of the text. The short text
    // leaves byte 17 zero; the long one puts an "o" there, and that byte alone makes the reader
    // pass over the file.
    std::memcpy(file.data(), version, std::strlen(version) < 18 ? std::strlen(version) : 18);
    Put16(file, 18, 1256), Put16(file, 20, 1), Put32(file, 24, 28);
    std::memcpy(&file[28], &stored, 1256);
    Put32(file, 28 + 1256, 1280);
    Put16(file, 1288, 1), Put16(file, 1288 + 16, 0xFFFF), Put32(file, 1288 + 20, 1);
    return file;
  };
  // `edit` changes the devmode that is asked for, not the one in the file. Flipping a single bit
  // of `fontCaps` is enough to miss the entry, while the paper size may differ.
  struct Row {
    const char* name;
    const char* version;
    void (*edit)(PCLDEVMODE*);
    bool fromFile;
  } rows[] = {
      {"the same settings", "Version 1.0.0.0 f", [](PCLDEVMODE*) {}, true},
      {"another paper: outside the key", "Version 1.0.0.0 f", [](PCLDEVMODE* dm) { dm->dmPublic.dmPaperSize = 9; },
       true},
      {"another print quality", "Version 1.0.0.0 f", [](PCLDEVMODE* dm) { dm->dmPublic.dmPrintQuality = 300; },
       false},
      {"another font option word", "Version 1.0.0.0 f", [](PCLDEVMODE* dm) { dm->modelRecord.fontCaps ^= 0x1; },
       false},
      {"the version text whole", "Version 1.0.0.0 for Windows 2000", [](PCLDEVMODE*) {}, false},
  };
  for (const Row& row : rows) {
    PutDriverFile("tvrTvr Fonts.PCL", summary(row.version));
    // Each row starts from a fresh copy of `stored`, so the edits do not add up.
    PCLDEVMODE dm = stored;
    row.edit(&dm);
    PVOID list = LoadDeviceFontList(nullptr, nullptr, &dm, module_, printer);
    ASSERT_NE(list, nullptr) << row.name;
    EXPECT_EQ(Records(static_cast<const BYTE*>(list)).size(), row.fromFile ? 0u : 7u) << row.name;
    GlobalFree(list);
  }
  ClosePrinter(printer);
}

}  // namespace

