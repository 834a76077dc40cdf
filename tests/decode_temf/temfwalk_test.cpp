// The stream reader on hand-made streams: what it accepts, what it refuses,
// and the two code expanders.
#include "temfwalk.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(Bytes* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t word : words) Put32(&out, word);
  return out;
}
void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

// The page table of `offsets` (columns zero), its size repeated last.
Bytes PageTable(std::initializer_list<uint32_t> offsets) {
  Bytes table;
  const uint32_t size = 16 + 36 * static_cast<uint32_t>(offsets.size());
  Put32(&table, 14);
  Put32(&table, size);
  Put16(&table, static_cast<uint16_t>(offsets.size()));
  Put16(&table, 36);
  for (uint32_t offset : offsets) {
    Put32(&table, offset);
    for (int c = 0; c < 8; ++c) Put32(&table, 0);
  }
  Put32(&table, size);
  return table;
}

// A page set-up record of page `page` with items 1 and 7 and the end item.
Bytes PageSetup(uint32_t page) {
  return Words({106, 20 + 36, page, 36, 20, 1, 12, 1, 7, 12, 600, 0, 12, 0});
}

Bytes Signature() { return Bytes{'T', 'E', 'M', 'F'}; }

TEST(TemfWalk, EmptyJobIsSignatureAndTable) {
  Bytes stream = Signature();
  Append(&stream, PageTable({}));
  const temfwalk::Walk walk = temfwalk::WalkStream(stream);
  ASSERT_TRUE(walk.Ok()) << walk.error;
  ASSERT_EQ(walk.records.size(), 1u);
  EXPECT_EQ(walk.records[0].Number(), 14u);
  EXPECT_TRUE(walk.pages.empty());
}

TEST(TemfWalk, PageFoundByItsOffset) {
  Bytes stream = Signature();
  Append(&stream, PageSetup(1));
  Append(&stream, Words({18, 12, 1}));
  Append(&stream, PageTable({4}));
  const temfwalk::Walk walk = temfwalk::WalkStream(stream);
  ASSERT_TRUE(walk.Ok()) << walk.error;
  ASSERT_EQ(walk.pages.size(), 1u);
  const temfwalk::Items items = temfwalk::ReadItems(walk.records[0]);
  ASSERT_TRUE(items.error.empty()) << items.error;
  EXPECT_EQ(items.First(7).Word(0), 600u);
  EXPECT_FALSE(items.Has(5));
}

TEST(TemfWalk, RefusesMalformedStreams) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  std::vector<Case> cases;
  {
    Bytes s = Signature();
    Append(&s, PageTable({}));
    s.back() = 17;
    cases.push_back({"last word is not the table size", s});
  }
  {
    Bytes s = Signature();
    Append(&s, Words({18, 40, 1}));
    Append(&s, PageTable({}));
    cases.push_back({"record runs into the table", s});
  }
  {
    Bytes s = Signature();
    Append(&s, Words({106, 44, 1, 24, 20, 1, 12, 1, 7, 12, 600}));
    Append(&s, PageTable({4}));
    cases.push_back({"item list without end item", s});
  }
  {
    Bytes s = Signature();
    Append(&s, PageSetup(1));
    Append(&s, PageTable({8}));
    cases.push_back({"page offset inside a record", s});
  }
  {
    Bytes s = Signature();
    Append(&s, PageSetup(2));
    Append(&s, PageTable({4}));
    cases.push_back({"page offset reaches another page", s});
  }
  for (const Case& c : cases) EXPECT_FALSE(temfwalk::WalkStream(c.stream).Ok()) << c.name;
}

TEST(TemfWalk, ExpandsBothCodes) {
  // PackBits: 3 literals, a run of 4, a literal of 1.
  const Bytes packed = {0x02, 1, 2, 3, 0xFD, 9, 0x00, 7};
  EXPECT_EQ(temfwalk::UnpackBits(packed, 8), (Bytes{1, 2, 3, 9, 9, 9, 9, 7}));
  EXPECT_TRUE(temfwalk::UnpackBits(packed, 9).empty());
  // RGB runs: one literal pixel, a white run of 2, a repeat of 2 (one row of
  // 5 pixels in a stride of 16).
  const Bytes runs = {0x01, 1, 2, 3, 0x80, 0x02, 0xC2, 4, 5, 6};
  Bytes want(16, 0);
  const Bytes row = {1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 4, 5, 6, 4, 5, 6};
  std::copy(row.begin(), row.end(), want.begin());
  EXPECT_EQ(temfwalk::UnpackRgbRuns(runs, 5, 16, 1), want);
  // A code that crosses the row end is refused.
  EXPECT_TRUE(temfwalk::UnpackRgbRuns(runs, 4, 16, 1).empty());
}

}  // namespace
