// The device-font helpers both PCL DLLs compile in: driver-information items,
// symbol-set values, 16-bit rescaling, the summary file's key comparison and
// the file itself (written, read back, refused when stale or damaged, its
// most recent entry first and its size kept), all against bytes written by
// hand at the format's offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/fontsummary.h"

namespace {

// Stores the low 16 bits of v with the low byte first and drops higher bits. The index is not
// checked, so at + 1 must lie inside the vector.
void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
unsigned Get16(const std::vector<BYTE>& b, size_t at) { return b[at] | b[at + 1] << 8; }
// The + binds tighter than << and << tighter than |, so this is low | (high << 16). Get16 returns
// unsigned, which keeps a set top bit from being shifted into a sign.
unsigned Get32(const std::vector<BYTE>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

TEST(FontInfoItems, FirstItemOfItsTypeWithinTheList) {
  // Total size 22, version 1; item 5 (2 bytes), item 2 (4 bytes), item 1 (4 bytes).
  std::vector<BYTE> info(22, 0);
  Put16(info, 0, 22);
  Put16(info, 2, 1);
  // Items start at offset 4, each a 2-byte type, a 2-byte size and the data. Item 5 therefore
  // takes bytes 4 to 9 and the next item starts at 4 + 4 + 2 = 10.
  Put16(info, 4, 5), Put16(info, 6, 2), Put16(info, 8, 0xAAAA);
  Put16(info, 10, 2), Put16(info, 12, 4), Put32(info, 14, 0x00640032);
  Put16(info, 18, 1), Put16(info, 20, 0);
  WORD size = 0;
  const BYTE* two = FindFontInfoItem(info.data(), info.size(), 2, &size);
  ASSERT_EQ(two, info.data() + 14);
  EXPECT_EQ(size, 4);
  const BYTE* one = FindFontInfoItem(info.data(), info.size(), 1, &size);
  // The item's header sits at 18 and its size is 0, so its data pointer is 22, one past the last
  // byte. An empty item is thus found, with a non-null pointer and size 0, unlike an absent one.
  ASSERT_EQ(one, info.data() + 22);
  EXPECT_EQ(size, 0);
  struct Row {
    const char* name;
    size_t total;
    size_t given;
    WORD type;
  };
  // Total is the length the list claims, given is the number of bytes handed over, and the walk
  // has to respect both. Item 2 needs bytes 14 to 17, so 17 given bytes fall one short, and a
  // claimed total of 400 does not help when only 16 are given. Type 5 is present in the list and
  // is still refused.
  const Row rows[] = {
      {"absent type", 22, 22, 3},
      {"type outside 1 to 3", 22, 22, 5},
      {"list cut before the item", 18, 22, 1},
      {"bytes cut before the item", 22, 17, 2},
      {"total larger than the bytes, item past them", 400, 16, 2},
  };
  for (const Row& row : rows) {
    Put16(info, 0, static_cast<unsigned>(row.total));
    EXPECT_EQ(FindFontInfoItem(info.data(), row.given, row.type, &size), nullptr) << row.name;
  }
  // An item whose size runs past the list ends the walk.
  Put16(info, 0, 22);
  // With size 40 the first item would end at 4 + 4 + 40 = 48, past the total of 22, so the walk
  // stops before it reaches the intact item 2.
  Put16(info, 6, 40);
  EXPECT_EQ(FindFontInfoItem(info.data(), info.size(), 2, &size), nullptr);
}

TEST(FontSymbolSets, EscapeParenNumberLetter) {
  struct Row {
    const char* select;
    WORD value;
  };
  // The value is number * 32 + letter - 64: 8U gives 256 + 21 = 277 and 0N gives 14. Sequences of
  // another shape are passed over until one fits, as in the row that ends with 19U. 2048 * 32 is
  // 65536, too large for a WORD, so that sequence is skipped too and 9E gives 288 + 5 = 293.
  const Row rows[] = {
      {"\x1b(8U", 277},          {"\x1b(10U\x1b(s1p12v0s0b4101T", 341}, {"\x1b(s0p\x1b(19U", 629},
      {"\x1b(0N", 14},           {"no escape", 0},                      {"\x1b(8u", 0},
      {"\x1b(U", 0},             {"\x1b(8", 0},                         {"\x1b(99999U", 0},
      {"\x1b(2048U\x1b(9E", 293},
  };
  for (const Row& row : rows) EXPECT_EQ(GetSymbolSetValue(row.select), row.value) << row.select;
}

TEST(FontScaling, MulDivShortTruncatesAndKeepsValuesOfNoResolution) {
  EXPECT_EQ(MulDivShort(50, 600, 300), 100);
  EXPECT_EQ(MulDivShort(25, 600, 300), 50);
  EXPECT_EQ(MulDivShort(7, 1, 2), 4);  // MulDiv rounds
  // 30000 * 1200 / 300 is 120000, which does not fit 16 bits. The result keeps the low half,
  // 54464, which reads as -11072 in a SHORT; it is not clamped.
  EXPECT_EQ(MulDivShort(30000, 1200, 300), static_cast<SHORT>(120000 & 0xFFFF));
  // A zero divisor returns the value unchanged, where MulDiv itself would answer -1.
  EXPECT_EQ(MulDivShort(42, 600, 0), 42);
}

// A PCLDEVMODE image with the key fields set by offset.
std::vector<BYTE> Key(const char16_t* device, unsigned dpi, const char* model, unsigned residentList = 3) {
  // 1256 is dmSize 220 plus dmDriverExtra 1036, both set below. Fields not written stay zero, and
  // that also ends the two names.
  std::vector<BYTE> k(1256, 0);
  // The device name has the 64 bytes before dmSpecVersion, so it must stay under 32 characters to
  // keep its terminating zero.
  for (size_t i = 0; device[i] != 0; ++i) Put16(k, 2 * i, device[i]);
  Put16(k, 64, 0x0401);  // dmSpecVersion
  Put16(k, 66, 0x0100);  // dmDriverVersion
  Put16(k, 68, 220);     // dmSize
  Put16(k, 70, 1036);    // dmDriverExtra
  Put32(k, 72, 0x400 | 0x2);  // dmFields: DM_PRINTQUALITY | DM_PAPERSIZE
  Put16(k, 90, dpi);
  // Offsets from 220 on lie in the driver's private part. The rows of the key test below name the
  // ones used here.
  Put16(k, 304, 566);
  std::memcpy(&k[308], model, std::strlen(model));
  Put16(k, 352, residentList);
  Put16(k, 358, 2);
  Put16(k, 392, 8);
  return k;
}

TEST(FontSummaryKey, SettingsOutsideTheKeyShareAList) {
  const std::vector<BYTE> base = Key(u"Torvane L 2200", 600, "Torvane L 2200");
  struct Row {
    const char* name;
    size_t at;
    int width;  // 1, 2 or 4 bytes
    unsigned value;
    bool same;
  };
  // Each row changes one field of the base key. The value 0x2 for dmFields clears only the print
  // quality bit and leaves the paper size bit set, so that row tests the flag while the stored
  // resolution stays 600.
  const Row rows[] = {
      {"copies", 86, 2, 5, true},
      {"paper size", 78, 2, 9, true},
      {"device name case", 0, 2, u't', true},
      {"model name case", 308, 1, 't', true},
      {"pages per sheet 2 and 4", 605, 1, 3, false},  // against 0 below
      {"resolution", 90, 2, 300, false},
      {"dmSpecVersion", 64, 2, 0x0400, false},
      {"driver extra", 70, 2, 1000, false},
      {"no print quality field", 72, 4, 0x2, false},
      {"private marker", 304, 2, 1, false},
      {"model name", 309, 1, 'X', false},
      {"resident-font list", 352, 2, 4, false},
      {"resolution table", 358, 2, 3, false},
      {"font capabilities", 392, 2, 0, false},
      {"device name", 2, 2, u'X', false},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> other = base;
    if (row.width == 1) other[row.at] = static_cast<BYTE>(row.value);
    if (row.width == 2) Put16(other, row.at, row.value);
    if (row.width == 4) Put32(other, row.at, row.value);
    EXPECT_EQ(SameFontKey(base.data(), other.data()), row.same) << row.name;
    // The comparison must not depend on which side is the stored key, so both orders are checked.
    EXPECT_EQ(SameFontKey(other.data(), base.data()), row.same) << row.name;
  }
  std::vector<BYTE> two = base, four = base;
  // Byte 605 differs between these two keys, 1 against 3, and they still match, while the row
  // above shows 0 against 3 does not. A comparison of the exact byte would break this.
  two[605] = 1, four[605] = 3;
  EXPECT_TRUE(SameFontKey(two.data(), four.data()));
}

// A summary file written by hand: head, texts, then (key, length, list) entries.
std::vector<BYTE> File(const std::vector<std::pair<std::vector<BYTE>, std::vector<BYTE>>>& entries,
                       const std::string& texts = "Fonts") {
  // The head is 28 bytes, and each entry adds its key, a 4-byte length and its list. The loop
  // below has to advance by the same sum, or its copies would run past the buffer.
  size_t total = 28 + texts.size();
  for (const auto& e : entries) total += e.first.size() + 4 + e.second.size();
  std::vector<BYTE> f(total, 0);
  // The text is 17 characters, so byte 17 stays zero as its terminator and the key size follows at
  // 18.
  std::memcpy(f.data(), "Version 1.0.0.0 f", 17);
  Put16(f, 18, 1256);
  Put16(f, 20, static_cast<unsigned>(entries.size()));
  std::memcpy(f.data() + 28, texts.data(), texts.size());
  size_t at = 28 + texts.size();
  Put32(f, 24, static_cast<unsigned>(at));
  for (const auto& [key, list] : entries) {
    std::memcpy(f.data() + at, key.data(), key.size());
    Put32(f, at + key.size(), static_cast<unsigned>(list.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!list.empty()) std::memcpy(f.data() + at + key.size() + 4, list.data(), list.size());
    at += key.size() + 4 + list.size();
  }
  return f;
}

std::vector<BYTE> List(size_t size, BYTE fill) { return std::vector<BYTE>(size, fill); }

TEST(FontSummaryFile, EntriesAreFoundByKey) {
  const auto k300 = Key(u"P", 300, "M"), k600 = Key(u"P", 600, "M"), k1200 = Key(u"P", 1200, "M");
  const std::vector<BYTE> f = File({{k300, List(10, 0x33)}, {k600, List(20, 0x66)}});
  FontSummaryHit hit;
  ASSERT_TRUE(FontSummaryFind(f, k600.data(), &hit));
  // The texts end at 33, where the first entry begins. It takes 1256 + 4 + 10 bytes, which puts
  // the second entry at 1303 and its list at 2563.
  EXPECT_EQ(hit.entry, 28u + 5 + 1260 + 10);
  EXPECT_EQ(hit.list, hit.entry + 1260);
  EXPECT_EQ(hit.listSize, 20u);
  EXPECT_EQ(f[hit.list], 0x66);
  EXPECT_FALSE(FontSummaryFind(f, k1200.data(), &hit));
}

TEST(FontSummaryFile, StaleOrDamagedFilesYieldNothing) {
  const auto k = Key(u"P", 600, "M");
  const std::vector<BYTE> good = File({{k, List(16, 1)}});
  struct Row {
    const char* name;
    std::vector<BYTE> file;
  };
  std::vector<Row> rows;
  // Each call damages its own copy of the good file, so a row shows the effect of one change. In
  // that file the entry starts at 33, the list length is at 1289, the list at 1293 and the end at
  // 1309.
  auto with = [&](const char* name, auto change) {
    std::vector<BYTE> f = good;
    change(f);
    rows.push_back(Row{name, f});
  };
  // Copying 18 bytes puts an 'o' on the terminator at byte 17 and leaves the key size alone. The
  // version therefore has to match including its zero.
  with("full version text", [](std::vector<BYTE>& f) { std::memcpy(f.data(), "Version 1.0.0.0 for Windows 2000", 18); });
  with("other version", [](std::vector<BYTE>& f) { f[8] = '2'; });
  with("key size", [](std::vector<BYTE>& f) { Put16(f, 18, 1200); });
  with("first entry past the end", [](std::vector<BYTE>& f) { Put32(f, 24, static_cast<unsigned>(f.size() + 1)); });
  with("first entry inside the head", [](std::vector<BYTE>& f) { Put32(f, 24, 20); });
  with("list length past the end", [](std::vector<BYTE>& f) { Put32(f, 33 + 1256, 17); });
  // Added in 32 bits, 1293 + 0xFFFFFFF0 wraps to 1277, which is inside the file. The length must
  // be compared with the bytes left instead of with such a sum.
  with("list length huge", [](std::vector<BYTE>& f) { Put32(f, 33 + 1256, 0xFFFFFFF0u); });
  with("entry cut short", [](std::vector<BYTE>& f) { f.resize(33 + 1000); });
  with("head cut short", [](std::vector<BYTE>& f) { f.resize(27); });
  for (const Row& row : rows) {
    FontSummaryHit hit;
    EXPECT_FALSE(FontSummaryFind(row.file, k.data(), &hit)) << row.name;
  }
  // A count beyond the entries present finds those present and nothing past them.
  std::vector<BYTE> more = good;
  // The count claims five entries where one is present, so the search for an absent key has to
  // stop at the end of the file.
  Put16(more, 20, 5);
  FontSummaryHit hit;
  EXPECT_TRUE(FontSummaryFind(more, k.data(), &hit));
  EXPECT_FALSE(FontSummaryFind(more, Key(u"P", 300, "M").data(), &hit));
}

TEST(FontSummaryFile, StoreMakesAFreshFileWithItsTexts) {
  const auto k = Key(u"P", 600, "M");
  const std::vector<std::string_view> texts = {"Resident", "Soft fonts", std::string_view("0123456789", 10)};
  // An empty old file and one too short to hold a head are treated alike: nothing is carried over
  // and a new file is built.
  for (const std::vector<BYTE>& old : {std::vector<BYTE>{}, std::vector<BYTE>{'j', 'u', 'n', 'k'}}) {
    std::vector<BYTE> f = FontSummaryStore(old, k.data(), List(7, 0x5A), texts);
    // The texts are joined without separators or terminators, 8 + 10 + 10 = 28 bytes, so the first
    // entry starts at 56.
    const std::string text = "ResidentSoft fonts0123456789";
    ASSERT_EQ(f.size(), 28 + text.size() + 1260 + 7);
    EXPECT_EQ(std::memcmp(f.data(), "Version 1.0.0.0 f\0", 18), 0);
    EXPECT_EQ(Get16(f, 18), 1256u);
    EXPECT_EQ(Get16(f, 20), 1u);
    EXPECT_EQ(Get16(f, 22), 0u);
    EXPECT_EQ(Get32(f, 24), 28 + text.size());
    EXPECT_EQ(std::string(f.begin() + 28, f.begin() + 28 + static_cast<long>(text.size())), text);
    const size_t e = 28 + text.size();
    EXPECT_TRUE(std::equal(k.begin(), k.end(), f.begin() + static_cast<long>(e)));
    EXPECT_EQ(Get32(f, e + 1256), 7u);
    EXPECT_EQ(f[e + 1260], 0x5A);
    FontSummaryHit hit;
    ASSERT_TRUE(FontSummaryFind(f, k.data(), &hit));
    EXPECT_EQ(hit.list, e + 1260);
  }
  // Nine texts at most, 64 bytes each.
  const std::string longText(80, 'x');
  std::vector<std::string_view> many(12, longText);
  std::vector<BYTE> f = FontSummaryStore({}, k.data(), List(1, 0), many);
  // Twelve texts of 80 characters are cut to nine of 64, which puts the first entry at 28 + 576 =
  // 604.
  EXPECT_EQ(Get32(f, 24), 28u + 9 * 64);
}

TEST(FontSummaryFile, NewestEntryFirstOldOnesWithinTheBudget) {
  const auto k300 = Key(u"P", 300, "M"), k600 = Key(u"P", 600, "M"), k1200 = Key(u"P", 1200, "M");
  const std::vector<BYTE> old = File({{k300, List(30000, 3)}, {k600, List(40000, 6)}});
  // 28 + 5 + 1260 + 30000 = 31293 ends the first old entry, 72553 the second.
  struct Row {
    const char* name;
    size_t newList;
    unsigned count;
    std::vector<BYTE> firstListByte;
  };
  // With the 20000-byte list the whole file comes to 33 + 21260 + 31260 + 41260 = 93813 bytes and
  // keeps both old entries. With 40000 it would be 113813, so the last entry goes and 72553 bytes
  // remain. A new entry is stored even when it leaves no room for others.
  const Row rows[] = {
      {"both kept", 20000, 3, {9, 3, 6}},
      {"second dropped", 40000, 2, {9, 3}},
      {"larger than the budget: alone", 110000, 1, {9}},
  };
  for (const Row& row : rows) {
    // No texts are passed, yet the file keeps "Fonts" from the old one, so the first entry stays
    // at 33.
    std::vector<BYTE> f = FontSummaryStore(old, k1200.data(), List(row.newList, 9), {});
    EXPECT_EQ(Get16(f, 20), row.count) << row.name;
    EXPECT_EQ(Get32(f, 24), 33u) << row.name;
    EXPECT_EQ(std::string(f.begin() + 28, f.begin() + 33), "Fonts") << row.name;
    size_t at = 33;
    // Walks the entries by their own lengths. The fill byte tells whose list each one holds: 9 is
    // the new one, 3 and 6 the old ones.
    for (BYTE b : row.firstListByte) {
      ASSERT_LE(at + 1260, f.size()) << row.name;
      size_t n = Get32(f, at + 1256);
      EXPECT_EQ(f[at + 1260], b) << row.name;
      at += 1260 + n;
    }
    // The walk must end exactly at the end of the file, so no bytes of a dropped entry are left
    // behind.
    EXPECT_EQ(at, f.size()) << row.name;
  }
  // Storing a key again replaces its entry.
  std::vector<BYTE> again = FontSummaryStore(old, k600.data(), List(5, 7), {});
  // The count stays 2 because the old 600 dpi entry is removed when its replacement goes in front.
  EXPECT_EQ(Get16(again, 20), 2u);
  FontSummaryHit hit;
  ASSERT_TRUE(FontSummaryFind(again, k600.data(), &hit));
  EXPECT_EQ(hit.listSize, 5u);
}

TEST(FontSummaryFile, AnEntryMovesToTheFront) {
  const auto a = Key(u"P", 300, "M"), b = Key(u"P", 600, "M"), c = Key(u"P", 1200, "M");
  const std::vector<BYTE> f = File({{a, List(3, 1)}, {b, List(4, 2)}, {c, List(5, 3)}});
  FontSummaryHit hit;
  ASSERT_TRUE(FontSummaryFind(f, c.data(), &hit));
  std::vector<BYTE> moved = FontSummaryMoveToFront(f, hit.entry);
  // The entries start at 33, 1296 and 2560. Moving the last one forward shifts the other two back
  // in their old order, and the comparison covers the head and every byte.
  EXPECT_EQ(moved, File({{c, List(5, 3)}, {a, List(3, 1)}, {b, List(4, 2)}}));
  // Moving the first entry, or an offset that is no entry, leaves the file.
  EXPECT_EQ(FontSummaryMoveToFront(f, 33), f);
  // This offset falls inside the last entry's list. Only an offset where an entry starts may move
  // anything.
  EXPECT_EQ(FontSummaryMoveToFront(f, f.size() - 2), f);
}

}  // namespace
