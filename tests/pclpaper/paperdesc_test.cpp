// Paper descriptions: standard papers of the model tables with their
// translated names and four variants worked out from the geometry by hand,
// papers a table lacks, user papers read from the list, and which ids above
// the standard range the printer knows.
#include "pclui/model/papers/paperdesc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "pclui/model/tables/modeldb.h"
#include "tests/pclpaper/papertest.h"

namespace {

using PaperDescription = PaperTest;
using Areas = std::array<SHORT, kPaperAreaWords>;

// What GetPaperDescription gives for one paper.
struct Described {
  std::string name;
  // Width and length are in 1/1200 inch, so Letter is 10200 x 13200.
  WORD paper, flags, width, length;
  // Four groups of four words: portrait front, landscape front, portrait back, landscape back.
  // Each group holds the printable width and length and then the two margins. For envelope #10 the
  // front gives 4950 - 2 * 300 = 4350 and the back 4950 - 2 * 360 = 4230.
  Areas areas;
};

// Every output starts with a mark that no expected result contains, so a test can tell a value
// that was written from one left alone. nameSize must not exceed the 64 bytes of the local buffer.
bool Describe(WORD table, WORD id, Described* out, int nameSize = 64, WORD choice = 0) {
  char name[64];
  std::memset(name, 'x', sizeof name);
  out->paper = out->flags = out->width = out->length = 0xEEEE;
  out->areas.fill(-2);
  const BOOL found = GetPaperDescription(table, id, name, nameSize, &out->paper, &out->flags, &out->width,
                                         &out->length, out->areas.data(), choice);
  // The length is bounded because a failed call leaves 64 x's and no NUL to stop at.
  out->name = std::string(name, strnlen(name, sizeof name));
  return found != FALSE;
}

TEST_F(PaperDescription, StandardPapersByHand) {
  struct Row {
    const char* name;
    WORD table, id;
    Described expected;
  };
  const Row rows[] = {
      {"Letter", 0, 1,
       {"Letter", 1, 7, 10200, 13200,
        {9600, 12672, 300, 300, 12672, 9600, 300, 300, 9600, 12672, 300, 300, 12672, 9600, 300, 300}}},
      {"A4 small has no bit and reads as Letter", 0, 10,
       {"Letter", 10, 7, 10200, 13200,
        {9600, 12672, 300, 300, 12672, 9600, 300, 300, 9600, 12672, 300, 300, 12672, 9600, 300, 300}}},
      {"envelope #10 with back sides", 1, 20,
       {"Envelope #10", 20, 11, 4950, 11400,
        {4350, 10800, 300, 300, 10800, 4350, 300, 300, 4230, 10920, 360, 240, 10920, 4230, 240, 360}}},
      {"custom size", 1, 257,
       {"Custom Size", 257, 1, 10200, 13200,
        {9600, 12600, 300, 300, 12600, 9600, 300, 300, 9600, 12600, 300, 300, 12600, 9600, 300, 300}}},
      {"paper 258 on the double-byte table", 3, 258,
       {"Postcard", 258, 7, 4724, 6992,
        {4244, 6512, 240, 240, 6512, 4244, 240, 240, 4244, 6512, 240, 240, 6512, 4244, 240, 240}}},
      {"template of user-defined sizes: name id 6104 has no key", 4, 768,
       {"", 768, 0, 10200, 13200,
        {9720, 12720, 240, 240, 12720, 9720, 240, 240, 9720, 12720, 240, 240, 12720, 9720, 240, 240}}},
  };
  for (const Row& row : rows) {
    Described got;
    ASSERT_TRUE(Describe(row.table, row.id, &got)) << row.name;
    EXPECT_EQ(got.name, row.expected.name) << row.name;
    // The id comes back as it was asked for: A4 small stays 10 although its size and areas are
    // those of Letter.
    EXPECT_EQ(got.paper, row.expected.paper) << row.name;
    EXPECT_EQ(got.flags, row.expected.flags) << row.name;
    EXPECT_EQ(got.width, row.expected.width) << row.name;
    EXPECT_EQ(got.length, row.expected.length) << row.name;
    EXPECT_EQ(got.areas, row.expected.areas) << row.name;
  }
}

// Unlike GetPaperFormat, which stores the id even when it fails, GetPaperDescription leaves its
// outputs alone. A4 small has no bit of its own and is looked up as Letter, so on table 3 it fails
// for the same reason as Letter does.
TEST_F(PaperDescription, PapersTheTableLacksWriteNothing) {
  struct Row {
    const char* name;
    WORD table, id;
  };
  const Row rows[] = {
      {"Letter on the table without Letter", 3, 1},
      {"A4 small falls back to Letter, which the table lacks", 3, 10},
      {"Tabloid on the plain table", 0, 3},
      {"template on a table without a user-defined entry", 0, 768},
      {"table beyond the tables", 5, 1},
  };
  for (const Row& row : rows) {
    Described got;
    EXPECT_FALSE(Describe(row.table, row.id, &got)) << row.name;
    EXPECT_EQ(got.name, std::string(64, 'x')) << row.name;
    EXPECT_EQ(got.paper, 0xEEEE) << row.name;
    EXPECT_EQ(got.width, 0xEEEE) << row.name;
    EXPECT_EQ(got.areas[0], -2) << row.name;
  }
}

TEST_F(PaperDescription, NamesAndTheDialogDll) {
  Described got;
  ASSERT_TRUE(Describe(0, 9, &got, 4));
  EXPECT_EQ(got.name, "A4");
  // The size counts the closing NUL, so 4 bytes leave room for three letters.
  ASSERT_TRUE(Describe(0, 1, &got, 4));
  EXPECT_EQ(got.name, "Let") << "cut to the buffer";
  ASSERT_TRUE(Describe(0, 1, &got, 64, 1));
  EXPECT_EQ(got.name, "Letter") << "both choices name the same DLL";
  // The count of -1 makes each later LoadLibraryA fail until PlatClearFailures. The paper is still
  // found and its size filled in, because only the name comes from the DLL.
  PlatFailCall("LoadLibraryA", ERROR_MOD_NOT_FOUND, -1, 0);
  ASSERT_TRUE(Describe(0, 1, &got));
  EXPECT_EQ(got.name, "") << "no dialog DLL: an empty name";
  EXPECT_EQ(got.width, 10200);
  PlatClearFailures();
  // Every output pointer may be null; the call then only tells whether the table has the paper.
  EXPECT_TRUE(GetPaperDescription(0, 1, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
}

// The margins bytes of an exchange record for sixteen words.
std::array<BYTE, 32> MarginBytes(const Areas& words) {
  std::array<BYTE, 32> bytes{};
  // Each word is stored low byte first, so the sixteen words fill the 32 bytes exactly.
  for (int i = 0; i < kPaperAreaWords; ++i) Put16Le(bytes.data() + 2 * i, static_cast<WORD>(words[i]));
  return bytes;
}

TEST_F(PaperDescription, FormNameAndSource) {
  USERPAPERREC stored = MakeUserPaper("Index card", 0x2, 6000, 9000, 240);
  // The id is set by hand to the one AddUserPaper will choose, because the record read back is
  // later compared with this one byte for byte.
  stored.paper = 512;
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 0, &stored), 512);
  struct Row {
    const char* name;
    const char* printer;
    WORD table, id;
    USERPAPERREC expected;
  };
  USERPAPERREC a4{"A4", 9, 7, 9921, 14031, {}};
  const auto a4Margins =
      MarginBytes({9441, 13551, 240, 240, 13551, 9441, 240, 240, 9441, 13551, 240, 240, 13551, 9441, 240, 240});
  std::memcpy(a4.margins, a4Margins.data(), sizeof a4.margins);
  // An id in the user range without a record is described by the template, but keeps its own
  // number: the areas are 10200 - 2 * 240 = 9720 wide and the paper stays 513.
  USERPAPERREC templ{"", 513, 0, 10200, 13200, {}};
  const auto templMargins =
      MarginBytes({9720, 12720, 240, 240, 12720, 9720, 240, 240, 9720, 12720, 240, 240, 12720, 9720, 240, 240});
  std::memcpy(templ.margins, templMargins.data(), sizeof templ.margins);
  USERPAPERREC templNoPrinter = templ;
  templNoPrinter.paper = 512;
  // The list is searched before the table is consulted, so a stored paper is found even on table
  // 0, which has no user-defined entry. Without a printer name that search is left out, and 512
  // gets the template instead of the card.
  const Row rows[] = {
      {"a user paper as stored", kPaperPrinter, 4, 512, stored},
      {"a user paper on a table without user-defined entry", kPaperPrinter, 0, 512, stored},
      {"an id without a record takes the template", kPaperPrinter, 4, 513, templ},
      {"without a printer name the list is not read", nullptr, 4, 512, templNoPrinter},
      {"a standard paper with its translated name", kPaperPrinter, 0, 9, a4},
  };
  for (const Row& row : rows) {
    USERPAPERREC got;
    std::memset(&got, 0x55, sizeof got);
    ASSERT_TRUE(GetFormNameAndSource(row.printer, row.table, row.id, &got, 0)) << row.name;
    EXPECT_STREQ(got.name, row.expected.name) << row.name;
    // The whole record is compared, so the bytes behind the name's NUL must be cleared too; the
    // 0x55 fill would show through otherwise.
    EXPECT_EQ(std::memcmp(&got, &row.expected, sizeof got), 0) << row.name;
  }
  USERPAPERREC untouched;
  std::memset(&untouched, 0x55, sizeof untouched);
  EXPECT_FALSE(GetFormNameAndSource(kPaperPrinter, 0, 768, &untouched, 0)) << "no template in table 0";
  EXPECT_FALSE(GetFormNameAndSource(kPaperPrinter, 0, 513, &untouched, 0)) << "no record, no template";
  // Both failed calls were given this record, and neither has written to it.
  EXPECT_EQ(untouched.paper, 0x5555);
  EXPECT_FALSE(GetFormNameAndSource(kPaperPrinter, 0, 1, nullptr, 0));
}

TEST_F(PaperDescription, KnownPaperIds) {
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  USERPAPERREC paper = MakeUserPaper("Index card", 0, 6000, 9000, 240);
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 0, &paper), 512);
  paper = MakeUserPaper("Beyond the eight", 0, 6000, 9000, 240);
  // A given id is taken as it is, even outside the 512 to 519 that user papers normally get.
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 600, &paper), 600);
  paper = MakeUserPaper("Under a form id", 0, 6000, 9000, 240);
  // This record sits in the user-paper list under an id of the custom-form range, to show that the
  // range decides which list is searched.
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 645, &paper), 645);
  const ASSOCFORMREC form = MakeAssocForm("Letterhead", 9);
  ASSERT_EQ(AddAssocForm(kPaperPrinter, 0, &form), 640);
  // Form sizes are in thousandths of a millimetre. It is the only form added, so the printable
  // forms, counted from 896, end there and 897 is unknown.
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  struct Row {
    const char* name;
    WORD id;
    bool known;
  };
  // Unknown does not mean unusable: standard ids and the template are answered with FALSE too, so
  // a caller has to deal with those before asking.
  const Row rows[] = {
      {"user paper", 512, true},
      {"user paper id without a record", 513, false},
      {"user-paper list beyond 519", 600, true},
      {"custom form", 640, true},
      {"custom form id without a record", 641, false},
      {"a user paper under a custom-form id is no custom form", 645, false},
      {"template", 768, false},
      {"first printable form", 896, true},
      {"second printable form", 897, false},
      {"standard paper ids are not looked up", 1, false},
      {"zero", 0, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IsKnownPaperId(kPaperPrinter, AsDevmode(dm), row.id, printer_) != FALSE, row.known) << row.name;
  // User papers are looked up by printer name and printable forms need the DEVMODE, so an id that
  // was known a moment ago becomes unknown when its source is null.
  EXPECT_FALSE(IsKnownPaperId(nullptr, AsDevmode(dm), 512, printer_));
  EXPECT_FALSE(IsKnownPaperId(kPaperPrinter, nullptr, 896, printer_));
}

}  // namespace
