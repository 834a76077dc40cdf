// The device-font sources both PCL DLLs read: the double-byte metrics file
// (the data set's VJKEW2F0.DFM and files put together by hand from its count,
// offsets and records, damaged at each check), resident lists of a module
// answered by a hand-made lookup (the attempt counter at 451, a missing
// metric resource), soft-font and cartridge lists written by hand in the
// record-list format, and the scalable-only filter.
#include "common/fontsources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/fontlistfile.h"
#include "reclistbytes.h"
#include "tvrtest.h"

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(Bytes& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

Bytes Fixture(const char* name) {
  std::ifstream in(TestSourceDir() + "/resources/fonts/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The two aligned records of the cartridge fixture LEDGER.PCM: the first
// starts at the offset at byte 12, each is as long as the word at its byte 2.
std::vector<Bytes> LedgerRecords() {
  Bytes f = Fixture("LEDGER.PCM");
  std::vector<Bytes> out;
  size_t at = Get32(f, 12);
  for (int i = 0; i < 2 && at + 4 <= f.size(); ++i) {
    size_t n = Get16(f, at + 2);
    out.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(at), f.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  return out;
}

// A double-byte metrics file: the count, one offset a record, the records.
Bytes DoubleByteFile(const std::vector<Bytes>& records) {
  Bytes out(4 + 4 * records.size(), 0);
  Put32(out, 0, static_cast<unsigned>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    Put32(out, 4 + 4 * i, static_cast<unsigned>(out.size()));
    out.insert(out.end(), records[i].begin(), records[i].end());
  }
  return out;
}

struct Rec {
  std::string face;
  unsigned residentId, listId, location, recordOffset;
  std::string dir, file, secondDir, secondFile;
};

std::vector<Rec> Records(const Bytes& list) {
  std::vector<Rec> out;
  size_t count = Get32(list, 4), strings = 1280 + 192 * count;
  auto text = [&](size_t rec, size_t field) {
    unsigned off = Get32(list, rec + field);
    return off == 0xFFFF ? std::string("-") : std::string(reinterpret_cast<const char*>(&list[strings + off]));
  };
  for (size_t i = 0; i < count; ++i) {
    size_t r = 1280 + 192 * i;
    out.push_back({text(r, 4), Get16(list, r), Get16(list, r + 2), Get16(list, r + 72), Get32(list, r + 52),
                   text(r, 16), text(r, 24), text(r, 20), text(r, 28)});
  }
  return out;
}

std::vector<std::string> Faces(const Bytes& list) {
  std::vector<std::string> faces;
  for (const Rec& r : Records(list)) faces.push_back(r.face);
  return faces;
}

Bytes Finish(const DevFontSources& build) {
  Bytes devmode(sizeof(PCLDEVMODE), 0);
  return build.list.Finish(devmode.data());
}

TEST(FontSources, DoubleByteFixtureInFileOrderBehindTheSortedFonts) {
  // VJKEW2F0.DFM: three fonts, their offsets behind the 16 bytes of count
  // and offsets, each record as long as the word at its byte 2.
  Bytes f = Fixture("VJKEW2F0.DFM");
  ASSERT_GE(f.size(), 16u);
  ASSERT_EQ(Get32(f, 0), 3u);
  ASSERT_EQ(Get32(f, 4), 16u);
  ASSERT_EQ(Get32(f, 8), 16u + Get16(f, 16 + 2));
  ASSERT_EQ(Get32(f, 12), Get32(f, 8) + Get16(f, Get32(f, 8) + 2));
  ASSERT_EQ(f.size(), Get32(f, 12) + Get16(f, Get32(f, 12) + 2));

  DevFontSources build;
  build.resolution = 600;
  std::vector<Bytes> ledger = LedgerRecords();
  ASSERT_EQ(ledger.size(), 2u);
  AddDoubleByteFonts(&build, f.data(), f.size());
  // A font that comes later still sorts in front of them.
  DevFontWork later;
  ASSERT_EQ(ParseFontMetricRecord(ledger[1].data(), ledger[1].size(), 2, false, &later), FontParse::kOk);
  build.Insert(later);
  EXPECT_EQ(build.attempts, 3);
  std::vector<Rec> recs = Records(Finish(build));
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].face, "Ledger Serif");
  const char* faces[] = {"Torvane PMincho", "Torvane PGothic", "Torvane Kaisho"};
  for (int i = 0; i < 3; ++i) {
    const Rec& r = recs[1 + i];
    EXPECT_EQ(r.face, faces[i]) << i;
    EXPECT_EQ(r.residentId, 0xFFFFu) << i;
    EXPECT_EQ(r.listId, 0xFFFFu) << i;
    EXPECT_EQ(r.location, 2u) << i;
    EXPECT_EQ(r.recordOffset, Get32(f, 4 + 4 * static_cast<size_t>(i))) << i;
    EXPECT_EQ(r.dir + r.file + r.secondDir + r.secondFile, "----") << i;
  }
}

TEST(FontSources, DamagedDoubleByteFileEndsTheSource) {
  std::vector<Bytes> ledger = LedgerRecords();
  ASSERT_EQ(ledger.size(), 2u);
  const Bytes good = DoubleByteFile(ledger);  // offsets at 4 and 8, records from 12
  const unsigned second = Get32(good, 8);
  struct Row {
    const char* name;
    size_t cut;         // the file's length, 0 for whole
    size_t at;          // a 32-bit (or, at `word`, 16-bit) value written at
    unsigned value;
    bool word;
    size_t fonts;
  } rows[] = {
      {"whole", 0, 0, 0, false, 2},
      {"shorter than its count", 3, 0, 0, false, 0},
      {"offsets past the end", 0, 0, 0x40000000, false, 0},
      {"count one past its offsets", 0, 0, 3, false, 2},
      {"second offset past the end", 0, 8, static_cast<unsigned>(good.size()), false, 1},
      {"second offset leaves no header", 0, 8, static_cast<unsigned>(good.size() - 100), false, 1},
      {"second record longer than the file", 0, second + 2, static_cast<unsigned>(ledger[1].size() + 1), true, 1},
      {"second record shorter than a header", 0, second + 2, 125, true, 1},
      {"first record cut", second - 1, 0, 0, false, 0},
      {"second record damaged inside", 0, second + 112, 0xFFFFFF, false, 1},
  };
  for (const Row& row : rows) {
    Bytes file = good;
    if (row.cut != 0) file.resize(row.cut);
    if (row.value != 0 && row.word) Put16(file, row.at, row.value);
    if (row.value != 0 && !row.word) Put32(file, row.at, row.value);
    DevFontSources build;
    build.resolution = 300;
    AddDoubleByteFonts(&build, file.data(), file.size());
    EXPECT_EQ(Records(Finish(build)).size(), row.fonts) << row.name;
  }
}

TEST(FontSources, DoubleByteFontsUnderTheCounter) {
  Bytes file = DoubleByteFile(LedgerRecords());
  struct Row {
    int before;
    size_t fonts;
    int after;
  } rows[] = {{0, 2, 2}, {449, 2, 451}, {450, 1, 452}, {451, 0, 452}};
  for (const Row& row : rows) {
    DevFontSources build;
    build.attempts = row.before;
    AddDoubleByteFonts(&build, file.data(), file.size());
    EXPECT_EQ(Records(Finish(build)).size(), row.fonts) << row.before;
    EXPECT_EQ(build.attempts, row.after) << row.before;
  }
}

// A module of hand-made resources for the resident source: list 1 (type
// 265, id 1) and the metric records (type 258).
struct FakeModule {
  std::map<std::pair<UINT, UINT>, Bytes> resources;
};

const BYTE* FakeLookup(HANDLE module, UINT type, UINT id, DWORD* size) {
  auto* fake = static_cast<FakeModule*>(module);
  auto found = fake->resources.find({type, id});
  if (found == fake->resources.end()) return nullptr;
  *size = static_cast<DWORD>(found->second.size());
  return found->second.data();
}

Bytes ResidentList(const std::vector<int>& indices) {
  Bytes out(2 * indices.size(), 0);
  for (size_t i = 0; i < indices.size(); ++i) Put16(out, 2 * i, static_cast<unsigned>(indices[i]) & 0xFFFF);
  return out;
}

TEST(FontSources, ResidentListUnderTheCounter) {
  std::vector<Bytes> ledger = LedgerRecords();
  ASSERT_EQ(ledger.size(), 2u);
  struct Row {
    const char* name;
    int fonts;  // indices 0 .. fonts - 1 then -1
    bool missing;
    int result;
    size_t records;
    int attempts;
  } rows[] = {
      {"ten fonts and the last empty attempt", 10, false, kFontBuildOk, 10, 11},
      {"five hundred fonts: the first 451", 500, false, kFontBuildOk, 451, 452},
      {"a metric resource missing", 3, true, kFontBuildNoResource, 0, 0},
  };
  for (const Row& row : rows) {
    FakeModule module;
    std::vector<int> indices;
    for (int i = 0; i < row.fonts; ++i) indices.push_back(i);
    indices.push_back(-1);
    module.resources[{kResTypeResidentFonts, 1}] = ResidentList(indices);
    for (int i = 0; i < row.fonts; ++i)
      if (!row.missing || i != 1) module.resources[{kResTypeFontMetrics, static_cast<UINT>(i + 1)}] = ledger[i % 2];
    DevFontSources build;
    build.resolution = 600;
    EXPECT_EQ(AddResidentFonts(&build, FakeLookup, &module, 0), row.result) << row.name;
    if (row.result != kFontBuildOk) continue;
    EXPECT_EQ(build.list.Count(), row.records) << row.name;
    EXPECT_EQ(build.attempts, row.attempts) << row.name;
    // Another source gets no attempt once the counter has passed 450.
    Bytes dbcs = DoubleByteFile(ledger);
    AddDoubleByteFonts(&build, dbcs.data(), dbcs.size());
    EXPECT_EQ(build.list.Count(), row.records + (row.attempts <= 450 ? 2 : 0)) << row.name;
  }
  // No list resource: no resident fonts and no error.
  FakeModule empty;
  DevFontSources build;
  EXPECT_EQ(AddResidentFonts(&build, FakeLookup, &empty, 7), kFontBuildOk);
  EXPECT_EQ(build.list.Count(), 0u);
}

TEST(FontSources, ResidentScalableOnlyPassesBitmapFontsOver) {
  // A bitmap record: LEDGER's first record with equal minimum and maximum
  // scale in its extended metrics (offset at byte 126 + widths + 4).
  std::vector<Bytes> ledger = LedgerRecords();
  Bytes bitmap = ledger[0];
  const bool variable = (Get16(bitmap, 94) & 1) != 0;
  const size_t ext = 126 + (variable ? 2 * (bitmap[101] - bitmap[100] + 2) : 0);
  const size_t etm = Get32(bitmap, ext + 4);
  Put16(bitmap, etm + 10, Get16(bitmap, etm + 8));
  FakeModule module;
  module.resources[{kResTypeResidentFonts, 3}] = ResidentList({0, 1, -1});
  module.resources[{kResTypeFontMetrics, 1}] = bitmap;
  module.resources[{kResTypeFontMetrics, 2}] = ledger[1];
  for (bool scalableOnly : {false, true}) {
    DevFontSources build;
    build.scalableOnly = scalableOnly;
    ASSERT_EQ(AddResidentFonts(&build, FakeLookup, &module, 2), kFontBuildOk);
    const std::vector<std::string> expected =
        scalableOnly ? std::vector<std::string>{"Ledger Serif"} : std::vector<std::string>{"Ledger Mono", "Ledger Serif"};
    EXPECT_EQ(Faces(Finish(build)), expected);
    // One attempt found the scalable font behind the bitmap one.
    EXPECT_EQ(build.attempts, scalableOnly ? 2 : 3);
  }
}

Bytes Word(unsigned v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s) + 1); }

HRECLIST ListOf(const std::vector<Bytes>& records, const FONTLISTKIND& kind) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return RECLIST_FromBytes(all.data(), static_cast<DWORD>(all.size()), kind.rules);
}

TEST(FontSources, SoftFontRecords) {
  Bytes pfm = Fixture("ARDENCND.PFM");
  ASSERT_FALSE(pfm.empty());
  Bytes aligned = LedgerRecords()[1];
  HRECLIST soft = ListOf(
      {
          ListRecord({{1, Word(4)}, {2, Text("C:\\fonts\\ARDENCND.PFM")}, {3, Text("C:\\dl\\ARDENCND.SFP")},
                      {5, pfm}}),
          ListRecord({{1, Word(5)}, {2, Text("C:\\fonts\\NOMETRICS.PFM")}}),  // no item 5: passed over
          ListRecord({{1, Word(6)}, {2, Text("D:LEDGERS.PFM")}, {4, Word(3)}, {5, aligned}}),
      },
      kSoftFontList);
  ASSERT_NE(soft, nullptr);
  DevFontSources build;
  build.resolution = 300;
  AddSoftFonts(&build, soft);
  RECLIST_Free(soft);
  // Two fonts, and the third attempt found none.
  EXPECT_EQ(build.attempts, 3);
  std::vector<Rec> recs = Records(Finish(build));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].face, "Arden Condensed");
  EXPECT_EQ(recs[0].listId, 4u);
  EXPECT_EQ(recs[0].location, 1u);
  EXPECT_EQ(recs[0].residentId, 0xFFFFu);
  EXPECT_EQ(recs[0].dir, "C:\\fonts\\");
  EXPECT_EQ(recs[0].file, "ARDENCND.PFM");
  EXPECT_EQ(recs[0].secondDir, "C:\\dl\\");
  EXPECT_EQ(recs[0].secondFile, "ARDENCND.SFP");
  EXPECT_EQ(recs[1].face, "Ledger Serif");
  EXPECT_EQ(recs[1].listId, 6u);
  EXPECT_EQ(recs[1].location, 3u);
  EXPECT_EQ(recs[1].dir, "D:");
  EXPECT_EQ(recs[1].file, "LEDGERS.PFM");
  EXPECT_EQ(recs[1].secondDir + recs[1].secondFile, "--");

  // No list: one empty attempt.
  DevFontSources none;
  AddSoftFonts(&none, nullptr);
  EXPECT_EQ(none.attempts, 1);
  EXPECT_EQ(none.list.Count(), 0u);

  // Pages per sheet: the bitmap soft font is left out.
  soft = ListOf({ListRecord({{1, Word(4)}, {2, Text("C:\\fonts\\ARDENCND.PFM")}, {5, pfm}})}, kSoftFontList);
  DevFontSources nup;
  nup.scalableOnly = true;
  AddSoftFonts(&nup, soft);
  RECLIST_Free(soft);
  EXPECT_EQ(nup.list.Count(), 0u);
}

TEST(FontSources, CartridgeRecords) {
  Bytes pcm = Fixture("LEDGER.PCM");
  ASSERT_FALSE(pcm.empty());
  Bytes wrongMagic = pcm;
  Put16(wrongMagic, 0, 0xCAD);
  struct Row {
    const char* name;
    int before;
    bool wrongFirst;
    size_t fonts;
    int after;
  } rows[] = {
      {"both cartridges", 0, false, 4, 4},
      {"a file without the magic gives nothing", 0, true, 2, 2},
      {"at 450 the whole next cartridge still comes in", 450, false, 2, 452},
      {"past 450 no cartridge", 451, false, 0, 451},
  };
  for (const Row& row : rows) {
    HRECLIST carts = ListOf(
        {
            ListRecord({{1, Word(1)}, {2, Text("C:\\fonts\\LEDGER.PCM")}, {3, Word(5)},
                        {4, row.wrongFirst ? wrongMagic : pcm}}),
            ListRecord({{1, Word(2)}, {2, Text("C:\\fonts\\LEDGER2.PCM")}, {4, pcm}}),
        },
        kCartridgeList);
    ASSERT_NE(carts, nullptr);
    DevFontSources build;
    build.attempts = row.before;
    AddCartridgeFonts(&build, carts);
    RECLIST_Free(carts);
    std::vector<Rec> recs = Records(Finish(build));
    EXPECT_EQ(recs.size(), row.fonts) << row.name;
    EXPECT_EQ(build.attempts, row.after) << row.name;
    if (recs.size() == 4) {
      // Name order; the list id and the location of its cartridge, the
      // record's offset inside the cartridge file.
      EXPECT_EQ(recs[0].face, "Ledger Mono") << row.name;
      EXPECT_EQ(recs[0].listId, 1u) << row.name;
      EXPECT_EQ(recs[0].location, 5u) << row.name;
      EXPECT_EQ(recs[0].recordOffset, Get32(pcm, 12)) << row.name;
      EXPECT_EQ(recs[1].listId, 2u) << row.name;
      EXPECT_EQ(recs[1].location, 1u) << row.name;
    }
  }
}

}  // namespace
