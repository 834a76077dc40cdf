// The page set-up services of escapes 16376 to 16383 on bytes laid out by
// hand: DEVMODE fields at their byte offsets, page set-up records as a print
// processor hands them back (a 4-byte word, then the records).
#include <gtest/gtest.h>

#include "byteorder.h"
#include "pclrender/record/temfdoc.h"
#include "temfrig.h"

namespace {

// Calls the page set-up services on hand-built byte blocks and compares what they write with
// expected bytes. Call passes the vectors' sizes as the byte counts, so a test picks an input or
// output size by sizing its vector. SetupRecord, Input and FormatDevmode lay out the blocks, and
// outputs are filled with kFill beforehand so that bytes a service left alone can be told from
// bytes it wrote. The services answer 1 on success and kFailed on a refusal, except that
// NormalizePageSetup answers 0 for an output that is too small.
constexpr ULONG kFailed = static_cast<ULONG>(-1);
constexpr BYTE kFill = 0xEE;
// The sizes in the tests follow from this one: a word and one DEVMODE make 1260 bytes, a word and
// two make 2516.
constexpr size_t kDevmode = 1256;

struct ItemSpec {
  DWORD id;
  std::vector<DWORD> values;
};

// Record 106 of page 1 with `items` and the end item.
Bytes SetupRecord(const std::vector<ItemSpec>& items) {
  Bytes body;
  for (const ItemSpec& item : items) {
    // An item's size counts its own id and size words: one value gives 12, four values give 24.
    Append(&body, Words({item.id, static_cast<DWORD>(8 + 4 * item.values.size())}));
    for (DWORD v : item.values) Append(&body, Words({v}));
  }
  Append(&body, Words({0, 12, 0}));
  // The record's size includes its 20-byte header of five words; the last two hold the body's
  // length and its offset. A single one-value item makes a body of 12 + 12 = 24 and a record of
  // 44.
  const DWORD size = static_cast<DWORD>(20 + body.size());
  Bytes record = Words({106, size, 1, size - 20, 20});
  Append(&record, body);
  return record;
}

// The 4-byte word, then the records back to back.
Bytes Input(std::initializer_list<Bytes> records) {
  // A recognisable value, because the services treat this word differently: the merge leaves the
  // output's first word alone, while the normalizing service carries this one over.
  Bytes in = Words({0x12345678});
  for (const Bytes& r : records) Append(&in, r);
  return in;
}

void Put16(Bytes* bytes, size_t at, WORD value) { Put16Le(bytes->data() + at, value); }

// A DEVMODE with the first page format at 854 and the fourth at 1016.
Bytes FormatDevmode() {
  Bytes dm(kDevmode, 0);
  // The formats in between stay zero, so an answer taken from the wrong entry shows up in the
  // numbers.
  for (size_t format : {size_t{854}, size_t{1016}}) {
    // Doubling the widths tells the two formats apart: 5100 and 4800 in the first, 10200 and 9600
    // in the last.
    const WORD scale = format == 854 ? 1 : 2;
    Put16(&dm, format + 4, static_cast<WORD>(5100 * scale));
    Put16(&dm, format + 6, 6600);
    Put16(&dm, format + 8, static_cast<WORD>(4800 * scale));
    Put16(&dm, format + 10, 6400);
    Put16(&dm, format + 12, 150);
    Put16(&dm, format + 14, 100);
  }
  Put16(&dm, 88, 0xFFF9);   // dmDefaultSource -7
  Put16(&dm, 90, 0xFFFC);   // dmPrintQuality: high, resolution entry 0
  // The value of resolution entry 0, which the services report while dmPrintQuality is negative.
  Put16(&dm, 436, 1200);
  return dm;
}

ULONG Call(ULONG (*service)(ULONG, const BYTE*, ULONG, BYTE*), const Bytes& in, Bytes* out) {
  return service(static_cast<ULONG>(in.size()), in.data(), static_cast<ULONG>(out->size()), out->data());
}

TEST(TemfServices, PageFormatInfoOfFirstAndLastFormat) {
  const Bytes dm = FormatDevmode();
  Bytes out(32, kFill);
  ASSERT_EQ(Call(GetPageFormatInfo, dm, &out), 1u);
  // The fifth and sixth words are the last printable positions: 150 + 4800 - 1 = 4949 and 100 +
  // 6400 - 1 = 6499. The source is sign-extended from 16 bits, so 0xFFF9 becomes 0xFFFFFFF9.
  EXPECT_EQ(out, Words({5100, 6600, 150, 100, 4949, 6499, 0xFFFFFFF9, 1200}));
  ASSERT_EQ(Call(GetLastPageFormatInfo, dm, &out), 1u);
  // Here the printable width is 9600, so the right edge is 150 + 9600 - 1 = 9749.
  EXPECT_EQ(out, Words({10200, 6600, 150, 100, 9749, 6499, 0xFFFFFFF9, 1200}));
  // A positive dmPrintQuality is the resolution.
  Bytes dpi = dm;
  Put16(&dpi, 90, 300);
  ASSERT_EQ(Call(GetPageFormatInfo, dpi, &out), 1u);
  EXPECT_EQ(Get32Le(out.data() + 28), 300u);
}

TEST(TemfServices, ServicesRefuseWrongSizesWithoutWriting) {
  struct Case {
    const char* name;
    ULONG (*service)(ULONG, const BYTE*, ULONG, BYTE*);
    size_t in;
    size_t out;
  };
  // Most rows miss an accepted size by a few bytes at most. The row of 40 zero bytes has room for
  // records, but their size fields are zero; the last row holds the leading word and nothing after
  // it.
  const Case cases[] = {
      {"16383 short input", GetPageFormatInfo, kDevmode - 1, 32},
      {"16383 long output", GetPageFormatInfo, kDevmode, 33},
      {"16376 short output", GetLastPageFormatInfo, kDevmode, 31},
      {"16381 short input", CopyDevmode, 1259, 1260},
      {"16381 long output", CopyDevmode, 1260, 1261},
      {"16382 short input", CompareDevmodes, 2515, 4},
      {"16382 output of 8", CompareDevmodes, 2516, 8},
      {"16379 input of 7", ComparePageSetups, 7, 4},
      {"16379 zero records", ComparePageSetups, 40, 4},
      {"16380 no records", MergePageSetups, 4, 64},
  };
  for (const Case& c : cases) {
    const Bytes in(c.in, 0);
    Bytes out(c.out, kFill);
    EXPECT_EQ(Call(c.service, in, &out), kFailed) << c.name;
    // A refusal must leave the whole output untouched, not just report failure.
    EXPECT_EQ(out, Bytes(c.out, kFill)) << c.name;
  }
}

TEST(TemfServices, CopyDevmodeLeavesTheOutputWord) {
  // Four bytes more than the service needs, which it accepts. The counting pattern makes a copy
  // shifted by a few bytes fail the comparison.
  Bytes in(1264);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i);
  Bytes out(1260, kFill);
  ASSERT_EQ(Call(CopyDevmode, in, &out), 1u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes(4, kFill));
  EXPECT_TRUE(std::equal(out.begin() + 4, out.end(), in.begin() + 4));
}

TEST(TemfServices, CompareDevmodesOnTheirPaperFields) {
  struct Case {
    const char* name;
    size_t at;
    WORD value;
    DWORD same;
  };
  // A row changes one WORD of the second DEVMODE. The last writes 1 at 1078, which in
  // little-endian order sets that byte and leaves 1079 at zero. Orientation is the one field here
  // whose change still compares as the same.
  const Case cases[] = {{"only dmOrientation differs", 76, 2, 1},
                        {"dmPaperSize", 78, 9, 0},
                        {"dmDefaultSource", 88, 4, 0},
                        {"dmPrintQuality", 90, 300, 0},
                        {"dmMediaType", 196, 3, 0},
                        {"print quality byte 1078", 1078, 1, 0}};
  for (const Case& c : cases) {
    Bytes in = Words({0});
    Bytes a = FormatDevmode();
    Bytes b = a;
    Put16(&b, c.at, c.value);
    Append(&in, a);
    Append(&in, b);
    Bytes out(4, kFill);
    ASSERT_EQ(Call(CompareDevmodes, in, &out), 1u) << c.name;
    EXPECT_EQ(Get32Le(out.data()), c.same) << c.name;
  }
}

TEST(TemfServices, ComparePageSetups) {
  // Item 1 is the orientation, and the last two values of item 4 are the width and height. A
  // set-up turned from 1 to 2 matches this one when its size is 6600 by 5100 instead of 5100 by
  // 6600.
  const Bytes portrait = SetupRecord({{1, {1}}, {4, {0, 0, 5100, 6600}}, {6, {7}}, {7, {600}}, {11, {3}}});
  struct Case {
    const char* name;
    Bytes other;
    DWORD same;
  };
  const std::vector<Case> cases = {
      {"the same set-up", portrait, 1},
      {"turned with the size crosswise", SetupRecord({{1, {2}}, {4, {0, 0, 6600, 5100}}, {6, {7}}, {7, {600}}, {11, {3}}}), 1},
      {"turned, size not crosswise", SetupRecord({{1, {2}}, {4, {0, 0, 5100, 6600}}, {6, {7}}, {7, {600}}, {11, {3}}}), 0},
      {"another resolution", SetupRecord({{1, {1}}, {4, {0, 0, 5100, 6600}}, {6, {7}}, {7, {300}}, {11, {3}}}), 0},
      {"another source", SetupRecord({{1, {1}}, {4, {0, 0, 5100, 6600}}, {6, {1}}, {7, {600}}, {11, {3}}}), 0},
      {"a second media item", SetupRecord({{1, {1}}, {4, {0, 0, 5100, 6600}}, {6, {7}}, {7, {600}}, {11, {3}}, {11, {4}}}),
       0},
  };
  for (const Case& c : cases) {
    Bytes out(4, kFill);
    // The call succeeds whether or not the set-ups match; the verdict is in the output word.
    ASSERT_EQ(Call(ComparePageSetups, Input({portrait, c.other}), &out), 1u) << c.name;
    EXPECT_EQ(Get32Le(out.data()), c.same) << c.name;
  }
  // A second record whose size runs past the input is refused.
  Bytes cut = Input({portrait, portrait});
  // One byte less leaves the second record's size field pointing past the end of the input.
  cut.resize(cut.size() - 1);
  Bytes out(4, kFill);
  EXPECT_EQ(Call(ComparePageSetups, cut, &out), kFailed);
}

TEST(TemfServices, MergePageSetups) {
  const Bytes one = SetupRecord({{8, {1}}, {28, {0}}, {21, {3}}, {22, {5}}});
  {
    Bytes out(4 + one.size(), kFill);
    ASSERT_EQ(Call(MergePageSetups, Input({one}), &out), 1u);
    Bytes want(4, kFill);
    Append(&want, one);
    EXPECT_EQ(out, want) << "one record comes back unchanged";
  }
  // Records without an item count with the value of the record before them.
  const Bytes two = SetupRecord({{8, {7}}, {21, {2}}});
  // Item 21 comes after item 22 here, unlike in the first record, so items have to be matched by
  // id and not by position.
  const Bytes three = SetupRecord({{8, {2}}, {28, {1}}, {22, {5}}, {21, {9}}});
  Bytes out(4 + one.size(), kFill);
  ASSERT_EQ(Call(MergePageSetups, Input({one, two, three}), &out), 1u);
  Bytes want(4, kFill);
  // Item 8 runs 1, 7, 2 and ends at 7, the largest; item 21 runs 3, 2, 9 and ends at 2, the
  // smallest. Both come from the middle record, so keeping just the first or last record would
  // fail. Item 28 runs 0, 0, 1 and ends at 1, and item 22 stays 5 because no record disagrees. The
  // order is that of the first record.
  Append(&want, SetupRecord({{8, {7}}, {28, {1}}, {21, {2}}, {22, {5}}}));
  EXPECT_EQ(out, want);
  const Bytes other = SetupRecord({{22, {6}}});
  ASSERT_EQ(Call(MergePageSetups, Input({one, other}), &out), 1u);
  // The offset skips the leading word, the 20-byte record header, three items of 12 bytes, and the
  // id and size of the fourth item.
  EXPECT_EQ(Get32Le(out.data() + 4 + 20 + 36 + 8), 4u) << "item 22 differs: 4";
  // An item the first record lacks is not added.
  const Bytes bare = SetupRecord({{21, {3}}});
  // The output is sized by the first record, since the result has that record's items and no more.
  Bytes small(4 + bare.size(), kFill);
  ASSERT_EQ(Call(MergePageSetups, Input({bare, one}), &small), 1u);
  Bytes wantBare(4, kFill);
  Append(&wantBare, bare);
  EXPECT_EQ(small, wantBare);
  Bytes tooSmall(4 + one.size() - 1, kFill);
  EXPECT_EQ(Call(MergePageSetups, Input({one}), &tooSmall), kFailed);
}

TEST(TemfServices, NormalizeTurnsALandscapeSetUp) {
  const Bytes landscape =
      Input({SetupRecord({{1, {2}}, {3, {150, 100, 6500, 4950}}, {4, {0, 0, 6600, 5100}}, {5, {3}}, {7, {600}}})});
  Bytes out(landscape.size(), kFill);
  ASSERT_EQ(Call(NormalizePageSetup, landscape, &out), 1u);
  // Orientation 2 becomes 1, and the coordinates swap within their x, y pairs: 150, 100, 6500,
  // 4950 turns into 100, 150, 4950, 6500. Item 5 goes from 3 to 1, and the resolution in item 7 is
  // untouched.
  EXPECT_EQ(out, Input({SetupRecord({{1, {1}}, {3, {100, 150, 4950, 6500}}, {4, {0, 0, 5100, 6600}}, {5, {1}}, {7, {600}}})}));
  // A turned portrait (-1) becomes 1 without swapping.
  const Bytes turned = Input({SetupRecord({{1, {0xFFFFFFFF}}, {4, {0, 0, 5100, 6600}}})});
  Bytes plain(turned.size(), kFill);
  ASSERT_EQ(Call(NormalizePageSetup, turned, &plain), 1u);
  EXPECT_EQ(plain, Input({SetupRecord({{1, {1}}, {4, {0, 0, 5100, 6600}}})}));
  Bytes small(landscape.size() - 1, kFill);
  // Too small an output gives 0 here and not kFailed, and again nothing is written.
  EXPECT_EQ(Call(NormalizePageSetup, landscape, &small), 0u);
  EXPECT_EQ(small, Bytes(landscape.size() - 1, kFill));
}

}  // namespace
