// User papers and custom forms through the real record lists: the page
// format of a user paper worked out by hand for its variants, with and
// without the table's user-defined entry, custom forms resolved to their
// paper, and records that cannot be used.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperformat.h"
#include "tests/pclpaper/papertest.h"

namespace {

using UserPaperFormats = PaperTest;
using Words = std::array<SHORT, 27>;

// Checks GetPaperFormat against page formats worked out by hand, comparing either the whole record
// as 27 SHORTs or a few chosen fields. The tests first store papers and forms through the list
// functions, so that the lookup reads them back from the printer's data. AsWords turns a
// PAGEFORMAT into an array that one EXPECT_EQ can compare. Its copy is sized by the format, so
// PAGEFORMAT must stay at 54 bytes for the expected rows to line up.
Words AsWords(const PAGEFORMAT& format) {
  Words words{};
  std::memcpy(words.data(), &format, sizeof format);
  return words;
}

// "Index card": 6000 x 9000 (5 x 7.5 inches), flags 2, margins 240 on the
// front and 300 on the back.
USERPAPERREC IndexCard() {
  USERPAPERREC paper = MakeUserPaper("Index card", 0x2, 6000, 9000, 240);
  const WORD back[8] = {5400, 8400, 300, 300, 8400, 5400, 300, 300};
  // Variants 2 and 3 start at byte 16, after two sets of four words. Their values follow from the
  // 300 margin: 6000 - 600 = 5400 and 9000 - 600 = 8400, exchanged for landscape.
  for (int i = 0; i < 8; ++i) Put16Le(paper.margins + 16 + 2 * i, back[i]);
  return paper;
}

TEST_F(UserPaperFormats, ByHand) {
  const USERPAPERREC card = IndexCard();
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 0, &card), 512);
  struct Row {
    const char* name;
    int model, orientation, back, resolution;
    Words expected;
  };
  // The second row traced: the turned sheet is 9000 x 6000, halved at 600 dpi to 4500 x 3000, and
  // the 8400 x 5400 printable area becomes 4200 x 2700. The pair 5040, 3240 is 8400 and 5400 times
  // 720 / 1200, so it does not follow the resolution. Flags 0x1002 are the paper's own 2 with
  // 0x1000 added.
  const Row rows[] = {
      {"portrait front at 1200 dpi: logical offsets of the user-defined entry", 4, 1, 0, 1200,
       {512, 1, 6000, 9000, 5520, 8520, 240, 240, 200, 200, 5600, 8600, 512, 1, 6000, 9000, 5520, 8520, 240, 240,
        3312, 5112, 200, 200, 5600, 8600, 0x1002}},
      {"landscape back at 600 dpi: the fourth set, exchanged size", 4, 2, 1, 600,
       {512, -2, 4500, 3000, 4200, 2700, 150, 150, 100, 100, 4300, 2800, 512, -2, 4500, 3000, 4200, 2700, 150, 150,
        5040, 3240, 100, 100, 4300, 2800, 0x1002}},
      {"no user-defined entry: the logical area is the printable area", 0, 1, 0, 1200,
       {512, 1, 6000, 9000, 5520, 8520, 240, 240, 240, 240, 5520, 8520, 512, 1, 6000, 9000, 5520, 8520, 240, 240,
        3312, 5112, 240, 240, 5520, 8520, 0x1002}},
  };
  for (const Row& row : rows) {
    DevmodeBytes dm = MakeModelDevmode(module_, row.model);
    PAGEFORMAT format{};
    ASSERT_EQ(GetPaperFormat(kPaperPrinter, printer_, &format, AsDevmode(dm), 512, row.orientation, row.back,
                             row.resolution, 0),
              1)
        << row.name;
    EXPECT_EQ(AsWords(format), row.expected) << row.name;
  }
}

TEST_F(UserPaperFormats, CustomFormsResolveToTheirPaper) {
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  const ASSOCFORMREC forms[] = {MakeAssocForm("Letterhead", 9), MakeAssocForm("Card form", 512),
                                MakeAssocForm("Database form", 896), MakeAssocForm("Deleted", 5)};
  // "Card form" names paper 512 before that paper exists; the reference is looked up when the
  // format is asked for, not when the form is added.
  for (WORD i = 0; i < 4; ++i) ASSERT_EQ(AddAssocForm(kPaperPrinter, 0, &forms[i]), 640 + i);
  ASSERT_TRUE(DeleteAssocForm(kPaperPrinter, 643, nullptr));
  // A user paper whose margins item (7) is missing cannot be read: one
  // record of 52 bytes with items 1 (id 514), 2 ("Bare"), 3, 4, 5 (6000) and
  // 6 (9000), then the end item.
  const std::vector<BYTE> bare = {0x34, 0x00,                                           // record length
                                  0x01, 0x00, 0x07, 0x00, 0x02, 0x02, 0x00,             // id 514
                                  0x02, 0x00, 0x0A, 0x00, 'B', 'a', 'r', 'e', 0, 0x00,  // name
                                  0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,             // paper
                                  0x04, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,             // flags
                                  0x05, 0x00, 0x07, 0x00, 0x70, 0x17, 0x00,             // width
                                  0x06, 0x00, 0x07, 0x00, 0x28, 0x23, 0x00,             // length
                                  0x00, 0x00, 0x05, 0x00, 0x00};
  ASSERT_EQ(bare.size(), 0x34u);
  // The raw write replaces the whole list, so it has to come before AddUserPaper below, which adds
  // to it.
  ASSERT_EQ(SetPrinterDataA(printer_, "UserDefForms", REG_BINARY, const_cast<BYTE*>(bare.data()),
                            static_cast<DWORD>(bare.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  const USERPAPERREC card = IndexCard();
  // The new paper gets 512, not 515: an id is not simply one past the highest in the list.
  ASSERT_EQ(AddUserPaper(kPaperPrinter, 0, &card), 512) << "beside the bare record of id 514";
  struct Row {
    const char* name;
    int paper;
    SHORT usedId, width, flags;
  };
  // The last row expects the template's width of 10200 although the bare record holds 6000, so no
  // field of an unreadable record may leak into the format.
  const Row rows[] = {
      {"custom form on A4", 640, 9, 9921, 7},
      {"custom form on a user paper", 641, 512, 6000, 0x1002},
      {"custom form on a printable form", 642, 768, 4724, 0x1000},
      {"deleted custom form falls back to Letter", 643, 1, 10200, 7},
      {"user paper without margins: the template of user-defined sizes", 514, 514, 10200, 0},
  };
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    ASSERT_EQ(GetPaperFormat(kPaperPrinter, printer_, &format, AsDevmode(dm), row.paper, 1, 0, 1200, 0), 1)
        << row.name;
    // The requested id is kept even when another paper supplies the size: 641 stays in paperId
    // while usedPaperId becomes 512.
    EXPECT_EQ(format.paperId, row.paper) << row.name;
    EXPECT_EQ(format.usedPaperId, row.usedId) << row.name;
    EXPECT_EQ(format.paperWidth, row.width) << row.name;
    EXPECT_EQ(format.flags, row.flags) << row.name;
  }
}

}  // namespace
