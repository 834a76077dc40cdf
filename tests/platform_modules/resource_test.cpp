// Resources: FindResource by number, name and "#n", language fall-back and
// errors; LoadString over hand-laid string blocks; and the table that the
// resource compiler made for test module A, checked byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Block 1 (ids 0-15): id 1 "Hi", id 15 "End", the rest empty.
alignas(4) constexpr BYTE kBlock1[] = {
    0, 0,                            // id 0
    2, 0, 'H', 0, 'i', 0,            // id 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // ids 2-6
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // ids 7-11
    0, 0, 0, 0, 0, 0,                // ids 12-14
    3, 0, 'E', 0, 'n', 0, 'd', 0,    // id 15, its text at offset 36
};
// Block 63 (ids 992-1007): id 1000 "Load %s" and 0xE9 (é) at 1001.
alignas(4) constexpr BYTE kBlock63[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // ids 992-999
    7, 0, 'L', 0, 'o', 0, 'a', 0, 'd', 0, ' ', 0, '%', 0, 's', 0,
    1, 0, 0xE9, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // ids 1002-1007
};
// Block 3 (ids 32-47) claims more text than it holds.
alignas(4) constexpr BYTE kBroken[] = {5, 0, 'A', 0};
// Different bytes for each record, so the data read back tells which one the search chose.
alignas(4) constexpr BYTE kDe[] = {'d', 'e'}, kEn[] = {'e', 'n'}, kFr[] = {'f', 'r'}, kUk[] = {'u', 'k'},
                          kNeutral[] = {'n'}, kPpd[] = {'p', 'p', 'd'};

// String block n holds the ids from (n - 1) * 16 on, 16 to a block: id 1000 is entry 8 of block
// 63. For id 5 German stands before US English, and for id 7 UK English before neutral, so a
// search that simply took the first match would fail. The last record is found by type and id
// names instead of numbers.
constexpr PLATRESOURCE kTable[] = {
    {nullptr, 6, 1, nullptr, 0, 0, kBlock1, sizeof kBlock1},
    {nullptr, 6, 63, nullptr, 0, 0, kBlock63, sizeof kBlock63},
    {nullptr, 6, 3, nullptr, 0, 0, kBroken, sizeof kBroken},
    {nullptr, 10, 5, nullptr, 0x0407, 0, kDe, 2},
    {nullptr, 10, 5, nullptr, 0x0409, 0, kEn, 2},
    {nullptr, 10, 6, nullptr, 0x040C, 0, kFr, 2},
    {nullptr, 10, 7, nullptr, 0x0809, 0, kUk, 2},
    {nullptr, 10, 7, nullptr, 0x0000, 0, kNeutral, 1},
    {u"PPD", 0, 0, u"Main", 0, 0, kPpd, 3},
};

// Registers the hand-made table as a module before each test, so that the lookups run against
// known bytes without loading any file. The tests go from FindResource to an HRSRC, then through
// LoadResource and LockResource to the data.
class ResourceTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\RES.DLL", kTable, sizeof kTable / sizeof kTable[0]);
    ASSERT_NE(module_, nullptr);
  }
  std::string Text(HRSRC r) {
    const void* p = LockResource(LoadResource(module_, r));
    return p != nullptr ? std::string(static_cast<const char*>(p), SizeofResource(module_, r)) : "<none>";
  }
  HMODULE module_ = nullptr;
};

// Without a language the order is neutral, then US English, then whatever there is; with a
// language that is not present the call fails instead of falling back. The error tells whether
// type, name or language was the part not found.
TEST_F(ResourceTest, FindResourceTable) {
  struct Row {
    const char* name;
    LPCWSTR type;
    LPCWSTR id;
    WORD language;
    bool ex;
    const char* want;  // null: fails with `error`
    DWORD error;
  };
  const Row rows[] = {
      {"US English before German", RT_RCDATA, MAKEINTRESOURCEW(5), 0, false, "en", 0},
      {"the only language", RT_RCDATA, MAKEINTRESOURCEW(6), 0, false, "fr", 0},
      {"neutral first", RT_RCDATA, MAKEINTRESOURCEW(7), 0, false, "n", 0},
      {"exact language", RT_RCDATA, MAKEINTRESOURCEW(5), 0x0407, true, "de", 0},
      {"neutral with sublanguage", RT_RCDATA, MAKEINTRESOURCEW(5), MAKELANGID(0, 1), true, "en", 0},
      {"missing language", RT_RCDATA, MAKEINTRESOURCEW(5), 0x040C, true, nullptr, ERROR_RESOURCE_LANG_NOT_FOUND},
      {"number as text", RT_RCDATA, u"#5", 0, false, "en", 0},
      {"type as text", u"#10", MAKEINTRESOURCEW(6), 0, false, "fr", 0},
      {"names any case", u"ppd", u"MAIN", 0, false, "ppd", 0},
      {"missing name", RT_RCDATA, MAKEINTRESOURCEW(99), 0, false, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"name is no number", u"PPD", MAKEINTRESOURCEW(1), 0, false, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"missing type", RT_BITMAP, MAKEINTRESOURCEW(5), 0, false, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Row& row : rows) {
    SetLastError(0);
    // The two calls take their arguments in opposite order: FindResourceExW wants the type before
    // the id, FindResourceW the id before the type.
    HRSRC r = row.ex ? FindResourceExW(module_, row.type, row.id, row.language) : FindResourceW(module_, row.id, row.type);
    if (row.want == nullptr) {
      EXPECT_EQ(r, nullptr) << row.name;
      EXPECT_EQ(GetLastError(), row.error) << row.name;
    } else {
      // A fatal check, as the text of a resource that was not found has no meaning.
      ASSERT_NE(r, nullptr) << row.name;
      EXPECT_EQ(Text(r), row.want) << row.name;
    }
  }
  // The ANSI forms must reach the same records, again without regard to case in the names.
  EXPECT_EQ(Text(FindResourceA(module_, "main", "PPD")), "ppd");
  EXPECT_EQ(Text(FindResourceExA(module_, RT_RCDATAA, MAKEINTRESOURCEA(5), 0x0407)), "de");
}

TEST_F(ResourceTest, ForeignHandlesAreRefused) {
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x4000), MAKEINTRESOURCEW(5), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Well formed and with valid data, but not an element of the module's table; belonging to the
  // table is what LoadResource must check.
  static const PLATRESOURCE other = {nullptr, 10, 1, nullptr, 0, 0, kDe, 2};
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(const_cast<PLATRESOURCE*>(&other))), nullptr);
  EXPECT_EQ(SizeofResource(module_, nullptr), 0u);
  // NULL as the module finds the table the record belongs to.
  HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(6), RT_RCDATA);
  // The result is compared by address: LoadResource hands out the table's own data and not a copy.
  EXPECT_EQ(LoadResource(nullptr, r), static_cast<const void*>(kFr));
  // FALSE is the normal answer of FreeResource in 32-bit Windows and means success.
  EXPECT_FALSE(FreeResource(LoadResource(module_, r)));
}

// An id is split into block id / 16 + 1 and entry id % 16, and entries are reached by stepping
// over the lengths before them. Id 15 is thus the last entry of block 1, and id 16 falls in block
// 2, which the table lacks. Id 32 opens block 3, whose length word says 5 characters where the
// data holds 1, so the answer is 0.
TEST_F(ResourceTest, LoadStringWTable) {
  struct Row {
    const char* name;
    UINT id;
    // Counted in characters with the NUL included: "Hi" needs 3, and with 2 only "H" is kept.
    int size;
    int result;
    const char16_t* text;
  };
  const Row rows[] = {
      {"whole", 1, 10, 2, u"Hi"},
      {"exact room", 1, 3, 2, u"Hi"},
      {"cut to size-1", 1, 2, 1, u"H"},
      {"size one", 1, 1, 0, u""},
      {"last of a block", 15, 10, 3, u"End"},
      {"empty string", 2, 10, 0, u""},
      {"block missing", 16, 10, 0, u""},
      {"high block", 1000, 100, 7, u"Load %s"},
      {"beyond the data", 32, 10, 0, u""},
  };
  for (const Row& row : rows) {
    WCHAR buffer[128];
    // Filled with a character that is not NUL, so an empty result proves that the call wrote the
    // terminator itself.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(module_, row.id, buffer, row.size), row.result) << row.name;
    EXPECT_EQ(std::u16string(buffer), std::u16string(row.text)) << row.name;
  }
}

// With size 0 the buffer argument is taken as the address of a pointer, which is set to the text
// inside the resource. That text is not NUL-terminated, so the returned length is the only sign of
// where it ends.
TEST_F(ResourceTest, LoadStringWithSizeZeroGivesTheStringInPlace) {
  const WCHAR* text = nullptr;
  EXPECT_EQ(LoadStringW(module_, 15, reinterpret_cast<LPWSTR>(&text), 0), 3);
  // Ids 0 to 14 take 2 + 6 + 10 + 10 + 6 = 34 bytes and the length word of id 15 takes 2 more, so
  // its text starts at offset 36.
  EXPECT_EQ(static_cast<const void*>(text), static_cast<const void*>(kBlock1 + 36));
  EXPECT_EQ(LoadStringW(module_, 2, reinterpret_cast<LPWSTR>(&text), 0), 0);
  // A null buffer with a size other than 0 answers 0 and must not be written to.
  EXPECT_EQ(LoadStringW(module_, 1, nullptr, 10), 0);
}

TEST_F(ResourceTest, LoadStringAConverts) {
  char buffer[16];
  EXPECT_EQ(LoadStringA(module_, 1000, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Load %s");
  // Five bytes hold four characters and the NUL.
  EXPECT_EQ(LoadStringA(module_, 1000, buffer, 5), 4);
  EXPECT_STREQ(buffer, "Load");
  // The one wide character 0xE9 becomes a single byte in the ANSI code page, so the count stays 1.
  EXPECT_EQ(LoadStringA(module_, 1001, buffer, sizeof buffer), 1);
  EXPECT_EQ(static_cast<BYTE>(buffer[0]), 0xE9);  // Windows-1252
  EXPECT_EQ(LoadStringA(module_, 2, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  // Size 0 has no in-place form here and simply answers 0, unlike LoadStringW.
  EXPECT_EQ(LoadStringA(module_, 1, buffer, 0), 0);
}

// The compiled table of test module A (testmod_a.tvrc).
class CompiledResourceTest : public PlatTest {};

// Copies a resource into a vector, so that one comparison covers both length and contents. A
// resource that was not found gives an empty vector, which differs from all the expected ones.
std::vector<BYTE> Bytes(HMODULE m, HRSRC r) {
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
  return p != nullptr ? std::vector<BYTE>(p, p + SizeofResource(m, r)) : std::vector<BYTE>{};
}

// Lays out a whole block whose only text is in entry 1; the argument is that entry with its length
// word. An empty entry is a zero length word of 2 bytes, so "One" gives 2 + 8 + 14 * 2 = 38 bytes.
std::vector<BYTE> StringBlock(std::initializer_list<BYTE> second) {
  // Built byte by byte: g++ 12 at -O2 misreads an insert into a 2-byte vector.
  std::vector<BYTE> out(2 + second.size() + 28, 0);  // id 0 empty, ids 2-15 empty
  std::copy(second.begin(), second.end(), out.begin() + 2);
  return out;
}

TEST_F(CompiledResourceTest, TableMatchesHandLaidBytes) {
  const std::string dir = std::string(PlatStateDir()) + "/mods";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(TESTMOD_DIR) + "/testmod_a.so", dir + "/testmod_a.so");
  ASSERT_TRUE(PlatSetDriverDir(dir.c_str()));
  // Opened as a data file, since nothing but its resources is needed here.
  HMODULE m = LoadLibraryExA("testmod_a.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(1), RT_STRING)),
            StringBlock({3, 0, 'O', 0, 'n', 0, 'e', 0}));
  EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(2), RT_STRING)),
            StringBlock({3, 0, 0xE9, 0, 't', 0, 0xE9, 0}));
  // Block 1 also exists in French. The search without a language above must have passed it over in
  // favour of "One", and it is reached by asking for 0x040C.
  EXPECT_EQ(Bytes(m, FindResourceExW(m, RT_STRING, MAKEINTRESOURCEW(1), 0x040C)),
            StringBlock({2, 0, 'U', 0, 'n', 0}));
  // Whole vectors are compared, so a padding byte too many or too few between or after the items
  // would fail as well.
  EXPECT_EQ(Bytes(m, FindResourceW(m, MAKEINTRESOURCEW(7), RT_RCDATA)),
            (std::vector<BYTE>{0x01, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 0, 0, 'Z', 0, 0xDE, 0xAD}));
  EXPECT_EQ(Bytes(m, FindResourceW(m, u"laser", u"ModelTable")), (std::vector<BYTE>{'t', 'b', 'l'}));
  WCHAR text[8];
  // Id 17 is entry 1 of block 17 / 16 + 1 = 2, the block whose bytes were compared above.
  EXPECT_EQ(LoadStringW(m, 17, text, 8), 3);
  EXPECT_EQ(std::u16string(text), u"\u00e9t\u00e9");
  FreeLibrary(m);
}

}  // namespace
