// Paper formats: the PAGEFORMAT of Letter worked out by hand at three
// resolutions, the envelope back-side rule, the custom size, papers missing
// from a model's table and resolutions that cannot be scaled.
#include "pclui/model/papers/paperformat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "tests/support/modeltest.h"
#include "tests/support/spooltest.h"

namespace {

using PaperFormat = ModelTest;
using Words = std::array<SHORT, 27>;

// Views the structure as 27 words so that a whole format can be compared at once. The copy takes
// sizeof format bytes, so PAGEFORMAT must not grow beyond the 54 bytes of Words unless the array
// grows with it.
Words AsWords(const PAGEFORMAT& format) {
  Words words{};
  std::memcpy(words.data(), &format, sizeof format);
  return words;
}

// Geometry is kept at 1200 dpi and divided by 1200 / resolution. At 400 dpi the divisor is 3, so
// the width 10200 becomes 3400, and the offset 200 becomes 66 because the fraction is dropped.
TEST_F(PaperFormat, LetterByHand) {
  struct Row {
    const char* name;
    int orientation, back, resolution;
    Words expected;
  };
  // Words 0 to 11 describe the paper asked for and words 12 to 25 the paper used. Words 20 and 21
  // are in 1/720 inch and do not change with the resolution: 9600 * 720 / 1200 = 5760. In
  // landscape each width and length pair is exchanged, and a back side makes the orientation
  // negative, hence -2.
  const Row rows[] = {
      {"600 dpi portrait front", 1, 0, 600,
       {1, 1, 5100, 6600, 4800, 6336, 150, 150, 100, 100, 4900, 6400, 1, 1, 5100, 6600, 4800, 6336, 150, 150,
        5760, 7603, 100, 100, 4900, 6400, 7}},
      {"1200 dpi: the geometry unchanged", 1, 0, 1200,
       {1, 1, 10200, 13200, 9600, 12672, 300, 300, 200, 200, 9800, 12800, 1, 1, 10200, 13200, 9600, 12672, 300,
        300, 5760, 7603, 200, 200, 9800, 12800, 7}},
      {"400 dpi: scale 3", 1, 0, 400,
       {1, 1, 3400, 4400, 3200, 4224, 100, 100, 66, 66, 3266, 4266, 1, 1, 3400, 4400, 3200, 4224, 100, 100,
        5760, 7603, 66, 66, 3266, 4266, 7}},
      {"600 dpi landscape back", 2, 1, 600,
       {1, -2, 6600, 5100, 6336, 4800, 150, 150, 100, 100, 6400, 4900, 1, -2, 6600, 5100, 6336, 4800, 150, 150,
        7603, 5760, 100, 100, 6400, 4900, 7}},
  };
  DevmodeBytes dm = MakeModelDevmode(module_, 0);
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 1, row.orientation, row.back,
                             row.resolution, 0),
              1)
        << row.name;
    EXPECT_EQ(AsWords(format), row.expected) << row.name;
  }
}

// A paper the model's table lacks gives 0, but the id asked for is still stored first. Callers
// must therefore go by the return value and not by a filled paperId.
TEST_F(PaperFormat, PapersThatAreNotInTheTable) {
  struct Row {
    const char* name;
    int model, paper;
  };
  const Row rows[] = {
      {"A4 small (no bit) on a model without Letter", 3, 10},
      {"Letter on a model without Letter", 3, 1},
      {"Tabloid on the plain model", 0, 3},
      {"custom size on the plain model", 0, 257},
      {"user paper without a user-defined entry", 0, 513},
  };
  for (const Row& row : rows) {
    DevmodeBytes dm = MakeModelDevmode(module_, row.model);
    PAGEFORMAT format;
    // The pattern makes unwritten fields visible: an untouched word reads as 0x5555.
    std::memset(&format, 0x55, sizeof format);
    EXPECT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), row.paper, 1, 0, 600, 0), 0) << row.name;
    EXPECT_EQ(format.paperId, row.paper) << row.name;
    EXPECT_EQ(format.orientation, 0x5555) << row.name << ": only offset 0 is written";
  }
}

TEST_F(PaperFormat, ArgumentsThatCannotBeUsed) {
  DevmodeBytes dm = MakeModelDevmode(module_, 0);
  struct Row {
    const char* name;
    int resolution;
  };
  // The usable range is 1 to 1200. From 1201 on, the whole-number division 1200 / resolution would
  // give 0, which cannot serve as a divisor.
  const Row rows[] = {{"zero", 0}, {"negative", -4}, {"above 1200", 1201}, {"far above", 65536}};
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    // Cleared for every row, so that an error code left by the row before cannot make this one
    // pass.
    SetLastError(0);
    EXPECT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 1, 1, 0, row.resolution, 0), 0) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
    EXPECT_EQ(format.paperId, 1) << row.name;
  }
  PAGEFORMAT format{};
  EXPECT_EQ(GetPaperFormat("Office", nullptr, nullptr, AsDevmode(dm), 1, 1, 0, 600, 0), 0);
  EXPECT_EQ(GetPaperFormat("Office", nullptr, &format, nullptr, 1, 1, 0, 600, 0), 0);
  AsDevmode(dm)->dmDriverExtra = 100;  // a short private part is not read
  EXPECT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 1, 1, 0, 600, 0), 0);
  // 1 dpi scales by 1200 and still gives a format.
  AsDevmode(dm)->dmDriverExtra = 1036;
  ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 1, 1, 0, 1, 0), 1);
  // The divisor is 1200, and 10200 / 1200 = 8.5 is cut to 8.
  EXPECT_EQ(format.paperWidth, 8);
}

// On this model a portrait envelope swaps its sides: the front is given code -1 with the back
// margins and the back is given code 1 with the front margins. Landscape keeps the usual sides,
// and other models do not swap at all.
TEST_F(PaperFormat, EnvelopesOnTheBackSideModel) {
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  struct Row {
    const char* name;
    int orientation, back;
    SHORT code, leftMargin, width;
  };
  // Envelope #10 (20): front geometry margins 300, back geometry 360.
  const Row rows[] = {
      {"portrait front takes the back geometry", 1, 0, -1, 360, 4950},
      {"portrait back takes the front geometry", 1, 1, 1, 300, 4950},
      {"landscape front is as usual", 2, 0, 2, 300, 11400},
      {"landscape back is as usual", 2, 1, -2, 240, 11400},
  };
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 20, row.orientation, row.back, 1200, 0), 1)
        << row.name;
    EXPECT_EQ(format.orientation, row.code) << row.name;
    // Both orientation words carry the swapped code, so the part for the paper used agrees with
    // the part for the paper asked for.
    EXPECT_EQ(format.usedOrientation, row.code) << row.name;
    EXPECT_EQ(format.leftMargin, row.leftMargin) << row.name;
    EXPECT_EQ(format.paperWidth, row.width) << row.name;
    EXPECT_EQ(format.flags, 11) << row.name;
  }
  // The plain model has no such rule: front portrait is front geometry.
  DevmodeBytes plain = MakeModelDevmode(module_, 0);
  PAGEFORMAT format{};
  ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(plain), 20, 1, 0, 1200, 0), 1);
  EXPECT_EQ(format.orientation, 1);
  EXPECT_EQ(format.leftMargin, 300);
}

// The DEVMODE holds the custom size in tenths of a millimetre: 2159 * 1200 / 254 = 10200 and 2794
// gives 13200. Margins then come off both sides, so 10200 - 2 * 300 = 9600 is printable and 13200
// - 2 * 200 = 12800 is the logical length.
TEST_F(PaperFormat, CustomSize) {
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  AsDevmode(dm)->dmPaperWidth = 2159;
  AsDevmode(dm)->dmPaperLength = 2794;
  struct Row {
    const char* name;
    int orientation, keepTemplate;
    SHORT width, length, printableWidth, logicalLength;
  };
  // The template itself measures 10200 x 13200, so the row that keeps it has the same numbers as
  // the first row.
  const Row rows[] = {
      {"8.5 x 11 inches", 1, 0, 10200, 13200, 9600, 12800},
      {"landscape exchanges", 2, 0, 13200, 10200, 12600, 9800},
      {"template kept", 1, 1, 10200, 13200, 9600, 12800},
  };
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 257, row.orientation, 0, 1200,
                             row.keepTemplate),
              1)
        << row.name;
    EXPECT_EQ(format.paperWidth, row.width) << row.name;
    EXPECT_EQ(format.paperLength, row.length) << row.name;
    EXPECT_EQ(format.printableWidth, row.printableWidth) << row.name;
    EXPECT_EQ(format.logicalLength, row.logicalLength) << row.name;
    EXPECT_EQ(format.flags, 1) << row.name;
  }
  // 5 x 7 inches: the size differs from the template, and the 720 pair follows.
  AsDevmode(dm)->dmPaperWidth = 1270;
  AsDevmode(dm)->dmPaperLength = 1778;
  PAGEFORMAT format{};
  ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 257, 1, 0, 600, 0), 1);
  // 1270 is 5 inches, 6000 units at 1200 dpi and 3000 at 600; 1778 is 7 inches and gives 4200.
  EXPECT_EQ(format.usedPaperWidth, 3000);
  EXPECT_EQ(format.usedPaperLength, 4200);
  // Worked from the 1200 dpi printable width, 6000 - 2 * 300 = 5400. Adding 600, half the divisor,
  // rounds to the nearest: the result is 3240.
  EXPECT_EQ(format.printableWidth720, (5400 * 720 + 600) / 1200);
  // A size beyond the record's words keeps the template.
  AsDevmode(dm)->dmPaperWidth = 30000;
  // 30000 would become 141732 units, more than the 32767 a SHORT can hold. The call still
  // succeeds, so only the size shows that the template was used.
  ASSERT_EQ(GetPaperFormat("Office", nullptr, &format, AsDevmode(dm), 257, 1, 0, 1200, 0), 1);
  EXPECT_EQ(format.paperWidth, 10200);
}

TEST_F(PaperFormat, DeletedCustomFormFallsBackToLetter) {
  HANDLE printer = InstallTestPrinter(u"Tvr Forms", u"Torvane PCL Driver");
  ASSERT_NE(printer, nullptr);
  ASSOCFORMREC form{};
  std::strcpy(form.name, "Kept");
  form.paper = 9;
  // An id of 0 asks for the next free one, and custom forms start at 640. The order of the two
  // calls fixes which form gets 640 and which 641.
  ASSERT_EQ(AddAssocForm("Tvr Forms", 0, &form), 640);
  std::strcpy(form.name, "Deleted");
  ASSERT_EQ(AddAssocForm("Tvr Forms", 0, &form), 641);
  ASSERT_TRUE(DeleteAssocForm("Tvr Forms", 641, nullptr));
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  struct Row {
    const char* name;
    WORD paper;
    SHORT usedId, width;
  };
  const Row rows[] = {
      {"the form that stays: A4", 640, 9, 9921},
      {"the deleted form: Letter", 641, 1, 10200},
  };
  for (const Row& row : rows) {
    PAGEFORMAT format{};
    // A deleted form is no failure: the call returns 1 and quietly describes Letter. Word 0 still
    // says 641, and only word 12 tells that paper 1 was used.
    ASSERT_EQ(GetPaperFormat("Tvr Forms", printer, &format, AsDevmode(dm), row.paper, 1, 0, 1200, 0), 1) << row.name;
    const Words words = AsWords(format);
    EXPECT_EQ(words[0], static_cast<SHORT>(row.paper)) << row.name;  // offset 0: the paper asked for
    EXPECT_EQ(words[12], row.usedId) << row.name;                     // offset 24: the paper used
    EXPECT_EQ(words[2], row.width) << row.name;                       // offset 4: its width
  }
  ClosePrinter(printer);
}

TEST(PaperBits, CapabilityBitsAndNames) {
  struct Row {
    const char* name;
    WORD paper;
    DWORD bit;
    UINT nameId;
  };
  // The name id cannot be worked out from the bit number: Tabloid is bit 23 and has 1023, but the
  // custom size is bit 18 and has 1016. User papers and the template share one bit, so a bit does
  // not lead back to a single paper id.
  const Row rows[] = {
      {"Letter", 1, 0x1, 1000},         {"A4", 9, 0x8, 1003},           {"Tabloid", 3, 0x800000, 1023},
      {"custom", 257, 0x40000, 1016},   {"B4", 12, 0x4000, 1015},       {"262", 262, 0x400000, 1022},
      {"user paper", 512, 0x80000000, 6104}, {"template", 768, 0x80000000, 6104},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PaperIdToCapBit(row.paper), row.bit) << row.name;
    EXPECT_EQ(PaperCapBitToNameId(row.bit), row.nameId) << row.name;
  }
  EXPECT_EQ(PaperIdToCapBit(10), 0u);  // A4 small has no bit
  EXPECT_EQ(PaperIdToCapBit(0), 0u);
  EXPECT_EQ(PaperCapBitToNameId(0x1000), 1012u);
  // Nine bits, one for each standard paper of the plain table.
  EXPECT_EQ(GetPaperCapMask(0), 0x1u | 0x2 | 0x10 | 0x8 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400);
  EXPECT_EQ(GetPaperCapMask(3) & 0x1, 0u);
  // The first index past the tables gives an empty mask.
  EXPECT_EQ(GetPaperCapMask(static_cast<WORD>(kPaperTableCount)), 0u);
}

// The four values are the smallest width and length, then the largest, in 1/1200 inch: 3600 x 6000
// is 3 x 5 inches and 14040 x 21600 is 11.7 x 18 inches.
TEST_F(PaperFormat, CustomSizeLimits) {
  DWORD limits[4];
  ASSERT_EQ(GetCustomSizeLimits(module_, 1, limits), 1);
  EXPECT_EQ(limits[0], 3600u);
  EXPECT_EQ(limits[1], 6000u);
  EXPECT_EQ(limits[2], 14040u);
  EXPECT_EQ(limits[3], 21600u);
  ASSERT_EQ(GetCustomSizeLimits(module_, 0, limits), 1);
  // Index 0 is a valid entry whose largest width is 0, so a return of 1 does not by itself mean
  // that custom sizes are possible.
  EXPECT_EQ(limits[2], 0u);
  EXPECT_EQ(GetCustomSizeLimits(module_, 40, limits), 0);
  // On failure all four values are cleared, so limits from an earlier call do not linger.
  EXPECT_EQ(limits[0] | limits[1] | limits[2] | limits[3], 0u);
}

}  // namespace
