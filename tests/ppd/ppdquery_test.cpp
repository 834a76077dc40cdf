// Tests of the object model's lists and of the queries on an unpacked PPD:
// resolutions, options, invocations, custom page sizes, constraints and the
// default selections.
#include <gtest/gtest.h>

#include <cstring>

#include "ppdtest.h"
#include "psui/core/ppd/ppdkeys.h"

namespace {

// Runs the query functions on the full fixture and on snippets and checks what they return for
// found, missing and out-of-range input. PackText turns the text into a packed object, in which
// document groups are numbered first and installable groups after them, with options numbered from
// 0 within their group. Selections are byte arrays with one option number per group, 255 standing
// for no selection. The constraint tests build on that numbering, so reordering the entries of a
// snippet changes the numbers expected.
class PpdQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    ppd = PackText(ReadFixture("VJKEW1P3.PPD"));
    ASSERT_NE(ppd, nullptr);
  }
  PackedPpd ppd;
};

TEST(PpdLists, TrayPlaceholdersAndPositions) {
  ParsedPpd ppd = ParseText("*InputSlot Tray1: \"1\"\n*InputSlot Tray2: \"2\"\n");
  auto* first = reinterpret_cast<LISTITEM*>(FindUiGroup(ppd.get(), "InputSlot")->options);
  struct Row {
    const char* keyword;
    // A placeholder is not in the list, so the result is null, yet its index is still set:
    // Replaceable3 gives 4095 + 3 = 4098, and 2Replaceable3 gives 4095 + 3 + 2 = 4100. Numbers
    // from 1 to 4999 count; 0, 5000 and unknown keywords give 0xFFFF.
    bool found;
    WORD index;
  } rows[] = {
      {"Tray1", true, 0},          {"Tray2", true, 1},          {"Replaceable3", false, 4098},
      {"2Replaceable3", false, 4100}, {"Replaceable0", false, 0xFFFF}, {"Replaceable5000", false, 0xFFFF},
      {"Replaceable4999", false, 4095 + 4999}, {"Tray9", false, 0xFFFF},
  };
  for (const Row& row : rows) {
    WORD index = 0;
    EXPECT_EQ(LISTOBJ_FindItemIndex(first, row.keyword, &index) != nullptr, row.found) << row.keyword;
    EXPECT_EQ(index, row.index) << row.keyword;
  }
  EXPECT_EQ(LISTOBJ_Count(first), 2u);
  EXPECT_STREQ(LISTOBJ_FindIndexed(first, 1)->keyword, "Tray2");
  EXPECT_EQ(LISTOBJ_FindIndexed(first, 2), nullptr);
}

TEST_F(PpdQuery, Resolutions) {
  struct Row {
    const char* name;
    DWORD dpi, flag;
    WORD factor;
    const char* want;
  } rows[] = {
      {"full match picks the fine option", 600, 1, 2, "600dpi2"},
      {"plain 600", 600, 0, 0, "600dpi"},
      {"no full match: the first with that resolution", 600, 1, 4, "600dpi"},
      {"1200", 1200, 0, 0, "1200dpi"},
      {"unknown", 300, 0, 0, nullptr},
  };
  for (const Row& row : rows) {
    // Resolution, flag and factor are compared together first; failing that, the first option with
    // the same resolution is taken. 600 with flag 1 and factor 4 matches no option in full and
    // falls back to 600dpi, which comes before 600dpi2 in the list.
    RESOPTION* r = PpdFindResolution(ppd.get(), row.dpi, row.flag, row.factor);
    if (row.want == nullptr) {
      EXPECT_EQ(r, nullptr) << row.name;
    } else {
      ASSERT_NE(r, nullptr) << row.name;
      EXPECT_STREQ(r->head.keyword, row.want) << row.name;
    }
  }
  EXPECT_EQ(PpdDefaultResolution(ppd.get()), 600u);
  PackedPpd none = PackText("*NickName: \"n\"\n");
  // 300 is the fallback for a text without resolutions.
  EXPECT_EQ(PpdDefaultResolution(none.get()), 300u);
}

TEST_F(PpdQuery, OptionsAndInvocations) {
  UIOPTION* papers = ppd->predefined[UIGRP_PAGESIZE]->options;
  WORD index = 0;
  EXPECT_STREQ(PpdFindUiOptionWithXlation(papers, "US Letter", &index)->head.keyword, "Letter");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(PpdFindUiOptionWithXlation(papers, "Letter", &index), nullptr) << "a translated option matches by translation";
  EXPECT_EQ(index, 0xFFFF);
  EXPECT_STREQ(PpdFindUiOptionWithName(papers, "A4", &index)->head.keyword, "A4");
  EXPECT_EQ(index, 1);

  EXPECT_STREQ(PpdFindManualFeedCode(ppd.get(), TRUE), "<</ManualFeed true>> setpagedevice");
  EXPECT_STREQ(PpdFindCollateCode(ppd.get(), FALSE), "<</Collate false>> setpagedevice");
  EXPECT_TRUE(PpdSupportDuplex(ppd.get()));
  // Windows numbers duplex modes 1 for simplex, 2 for long edge and 3 for short edge, so 3 maps to
  // DuplexTumble, and that keyword then selects the code.
  EXPECT_STREQ(PpdFindDuplexCode(ppd.get(), MapDevModeDuplexOption(3)), "<</Duplex true /Tumble true>> setpagedevice");
  EXPECT_STREQ(MapDevModeDuplexOption(2), "DuplexNoTumble");
  EXPECT_STREQ(MapDevModeDuplexOption(1), "None");
  EXPECT_EQ(FindBooleanOptionCode(nullptr, TRUE), nullptr);

  PackedPpd plain = PackText("*NickName: \"n\"\n");
  EXPECT_FALSE(PpdSupportDuplex(plain.get()));
  EXPECT_EQ(PpdFindManualFeedCode(plain.get(), TRUE), nullptr);
}

TEST(PpdCustomSize, Limits) {
  const std::string params = "*ParamCustomPageSize Width: 1 points 216 864\n*ParamCustomPageSize Height: 2 points 360 1296\n";
  struct Row {
    const char* name;
    std::string text;
    // Given in points and multiplied by 256 at the call, as the query takes 1/256 points. A size
    // passes if it fits as given or turned: 1000 x 400 is too wide for 864, but 400 x 1000 lies
    // within 216-864 and 360-1296. An offset of 100 lowers the width limit to 864 - 100 = 764, so
    // 800 x 800 fails both ways.
    DWORD width, height;
    BOOL want;
  } rows[] = {
      {"inside", "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"864\"\n" + params, 300, 500, TRUE},
      {"rotated fits", "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"864\"\n" + params, 1000, 400, TRUE},
      {"too wide both ways", "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"864\"\n" + params, 900, 1300, FALSE},
      {"below minimum", "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"864\"\n" + params, 200, 500, FALSE},
      {"no custom size", params, 300, 500, FALSE},
      {"custom size without maximum is cleared when packed", "*CustomPageSize True: \"c\"\n" + params, 300, 500, FALSE},
      {"offsets reduce the maximum without hardware margins",
       "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"864\"\n" + params + "*ParamCustomPageSize WidthOffset: 3 points 100 0\n",
       800, 800, FALSE},
      {"no parameters, hardware margins: 1 up to the media maximum",
       "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"600\"\n*MaxMediaHeight: \"1000\"\n*HWMargins: 0 0 0 0\n", 1000, 600,
       TRUE},
      {"no parameters: larger side against larger maximum",
       "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"600\"\n*MaxMediaHeight: \"1000\"\n*HWMargins: 0 0 0 0\n", 700, 700,
       FALSE},
      {"no parameters: smallest PS real allowed",
       "*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"600\"\n*MaxMediaHeight: \"1000\"\n*HWMargins: 0 0 0 0\n", 0, 0,
       FALSE},
  };
  // Without parameters the smaller side is held against the smaller maximum and the larger against
  // the larger: 1000 x 600 fits 600 x 1000, while 700 x 700 fails because 700 > 600.
  for (const Row& row : rows) {
    PackedPpd ppd = PackText(row.text);
    ASSERT_NE(ppd, nullptr) << row.name;
    EXPECT_EQ(PpdSupportCustomPageSize(ppd.get(), row.width * 256, row.height * 256), row.want) << row.name;
  }
  PackedPpd ppd = PackText("*CustomPageSize True: \"c\"\n*MaxMediaWidth: \"600\"\n*MaxMediaHeight: \"1000\"\n*HWMargins: 0 0 0 0\n");
  EXPECT_TRUE(PpdSupportCustomPageSize(ppd.get(), 1, 1));
}

TEST_F(PpdQuery, SelectionsAndConstraints) {
  // Packed order: PageSize 0, InputSlot 1, ManualFeed 2, Duplex 3, Collate 4,
  // Resolution 5, MediaType 6, JCLEconomode 7 | VMOption 8, Option1 9.
  ASSERT_EQ(ppd->docGroups, 8);
  ASSERT_EQ(ppd->instGroups, 2);
  UIGROUP* g;
  UIOPTION* o;
  EXPECT_TRUE(PpdFindFeatureSelection(ppd.get(), 3, 2, &g, &o));
  EXPECT_STREQ(o->head.keyword, "DuplexTumble");
  // 255 fails like the two out-of-range numbers after it: Duplex has options 0 to 2, and the
  // groups end at 9. The group output is cleared, so the one left from the successful call above
  // does not survive.
  EXPECT_FALSE(PpdFindFeatureSelection(ppd.get(), 3, 255, &g, &o));
  EXPECT_EQ(g, nullptr);
  EXPECT_FALSE(PpdFindFeatureSelection(ppd.get(), 3, 3, &g, &o));
  EXPECT_FALSE(PpdFindFeatureSelection(ppd.get(), 10, 0, &g, &o));
  // Option 0 is None for Duplex and False for Option1; both count as nothing selected.
  EXPECT_TRUE(FeatureSelectionNone(ppd.get(), 3, 0));
  EXPECT_TRUE(FeatureSelectionNone(ppd.get(), 9, 0));
  EXPECT_FALSE(FeatureSelectionNone(ppd.get(), 9, 1));

  struct Row {
    const char* name;
    // Option1's constraint names Duplex without an option, so 9, 0 forbids long edge (3, 1) yet
    // leaves None (3, 0) allowed.
    WORD ga, oa, gb, ob;
    BOOL want;
  } rows[] = {
      {"Option1 False excludes Duplex long edge", 9, 0, 3, 1, TRUE},
      {"... but not Duplex None", 9, 0, 3, 0, FALSE},
      {"Option1 True excludes nothing", 9, 1, 3, 1, FALSE},
      {"manual slot excludes short edge", 1, 2, 3, 2, TRUE},
      {"manual slot allows long edge", 1, 2, 3, 1, FALSE},
      {"placeholder entry matches its placeholder index", 1, 4100, 6, 1, TRUE},
      {"an unresolved feature makes an unusable entry", 0xFFFF, 255, 3, 1, FALSE},
  };
  for (const Row& row : rows) EXPECT_EQ(SearchUiConstraints(ppd.get(), row.ga, row.oa, row.gb, row.ob), row.want) << row.name;

  BYTE documents[8];
  EXPECT_EQ(PpdDefaultDocumentStickyFeatures(ppd.get(), documents), 8u);
  // Defaults as option numbers: 1 for PageSize is A4, the second paper, and 0 for Duplex is None.
  const BYTE wantDocs[8] = {1, 1, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 8; i++) EXPECT_EQ(documents[i], wantDocs[i]) << "document group " << i;
  BYTE installables[2];
  EXPECT_EQ(PpdDefaultPrinterStickyFeatures(ppd.get(), installables), 2u);
  EXPECT_EQ(installables[0], 0);
  EXPECT_EQ(installables[1], 0);

  documents[1] = 2;  // the manual slot
  // The result packs the forbidding selection: 0x20000 for a document or 0x10000 for an
  // installable group, the packed group number shifted by 8, and the option. The manual slot gives
  // 0x20102. Option1 at False forbids short edge as well, but the document conflict is the one
  // reported, so it takes precedence.
  EXPECT_EQ(PpdFeatureConstrained(ppd.get(), installables, documents, 3, 2), 0x20000u + (1 << 8) + 2);
  EXPECT_EQ(PpdFeatureConstrained(ppd.get(), installables, documents, 3, 1), 0x10000u + (9 << 8) + 0)
      << "long edge is forbidden by the missing duplex unit";
  EXPECT_EQ(PpdFeatureConstrained(ppd.get(), installables, documents, 3, 255), 0u);
  // Option1 moves to True, which lifts its constraint; the manual slot allows long edge, so no
  // conflict is left.
  installables[1] = 1;
  EXPECT_EQ(PpdFeatureConstrained(ppd.get(), installables, documents, 3, 1), 0u);
}

TEST(PpdStickyDefaults, ConflictingInstallableDefaultMovesTheForbiddingGroup) {
  // A's default (On) forbids every option of B, so B cannot be fixed alone:
  // A moves to its first option that allows B's selection.
  const std::string text =
      "*OpenGroup: InstallableOptions\n"
      "*OpenUI *A: PickOne\n*DefaultA: On\n*A On: \"\"\n*A Off: \"\"\n*CloseUI: *A\n"
      "*OpenUI *B: PickOne\n*DefaultB: X\n*B X: \"\"\n*B Y: \"\"\n*CloseUI: *B\n"
      "*CloseGroup: InstallableOptions\n"
      "*UIConstraints: *A On *B X\n*UIConstraints: *A On *B Y\n";
  PackedPpd ppd = PackText(text);
  ASSERT_NE(ppd, nullptr);
  ASSERT_EQ(ppd->instGroups, 2);
  BYTE out[2];
  EXPECT_EQ(PpdDefaultPrinterStickyFeatures(ppd.get(), out), 2u);
  EXPECT_EQ(out[0], 1) << "A moved to Off";
  EXPECT_EQ(out[1], 0);
}

TEST(PpdStickyDefaults, ConstrainedDefaultTakesTheFirstAllowedOption) {
  const std::string text =
      "*OpenGroup: InstallableOptions\n"
      "*OpenUI *A: PickOne\n*DefaultA: On\n*A On: \"\"\n*CloseUI: *A\n"
      "*OpenUI *B: PickOne\n*DefaultB: X\n*B X: \"\"\n*B Y: \"\"\n*CloseUI: *B\n"
      "*CloseGroup: InstallableOptions\n"
      "*UIConstraints: *A On *B X\n";
  PackedPpd ppd = PackText(text);
  BYTE out[2];
  PpdDefaultPrinterStickyFeatures(ppd.get(), out);
  // A has no second option here, while Y is free for B, so B gives way and A stays, the reverse of
  // the test above.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
}

// 70 document groups D0-D69 and 70 installable groups I0-I69, each with the
// options O0 and O1 and the default O1, and constraints from groups past
// the 64 bytes of a selection array.
std::string SeventyGroupPpd() {
  std::string text;
  auto groups = [&text](char prefix) {
    for (int i = 0; i < 70; i++) {
      std::string k = prefix + std::to_string(i);
      text += "*OpenUI *" + k + ": PickOne\n*Default" + k + ": O1\n*" + k + " O0: \"\"\n*" + k + " O1: \"\"\n*CloseUI: *" + k +
              "\n";
    }
  };
  // D0-D69 take the packed numbers 0-69 and I0-I69 follow as 70-139, so I66 is 136 and I67 is 137
  // in the results expected below.
  groups('D');
  text += "*OpenGroup: InstallableOptions\n";
  groups('I');
  text += "*CloseGroup: InstallableOptions\n";
  return text +
         "*UIConstraints: *D66 O0 *D1 O0\n*UIConstraints: *D66 O1 *D2 O0\n"
         "*UIConstraints: *I66 O0 *D3 O0\n*UIConstraints: *I67 O1 *D4 O0\n"
         "*UIConstraints: *I66 O0 *I5 O0\n*UIConstraints: *I66 O1 *I6 O0\n"
         "*UIConstraints: *I3 O1 *I68 O1\n";
}

TEST(PpdConstraints, GroupsPastTheSelectionArraysKeepTheirDefaults) {
  PackedPpd ppd = PackText(SeventyGroupPpd());
  ASSERT_NE(ppd, nullptr);
  ASSERT_EQ(ppd->docGroups, 70);
  ASSERT_EQ(ppd->instGroups, 70);
  // Each array holds 64 selections (all O1); the bytes after them belong to
  // another record and say O0, which must never be read as a selection.
  BYTE documents[128], installables[128];
  memset(documents, 1, 64);
  // A read past the 64 selections would see O0: D66 would then seem to forbid D1 O0 and would stop
  // forbidding D2 O0, so the rows catch it from both sides.
  memset(documents + 64, 0, 64);
  memset(installables, 1, 64);
  memset(installables + 64, 0, 64);
  struct Row {
    const char* name;
    // False passes a null documents array. The group number then counts within the installable
    // groups, so 6 means I6, though the result still carries the packed number, 136 for I66.
    bool document;
    WORD group, option;
    DWORD want;
  } rows[] = {
      {"D66 (default O1) does not forbid D1 O0", true, 1, 0, 0},
      {"D66 at its default O1 forbids D2 O0", true, 2, 0, 0x20000u + (66 << 8) + 1},
      {"I66 (default O1) does not forbid D3 O0", true, 3, 0, 0},
      {"I67 at its default O1 forbids D4 O0", true, 4, 0, 0x10000u + (137 << 8) + 1},
      {"I66 (default O1) does not forbid I5 O0", false, 5, 0, 0},
      {"I66 at its default O1 forbids I6 O0", false, 6, 0, 0x10000u + (136 << 8) + 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PpdFeatureConstrained(ppd.get(), installables, row.document ? documents : nullptr, row.group, row.option),
              row.want)
        << row.name;
  }

  BYTE defaults[256];
  memset(defaults, 0xEE, sizeof(defaults));
  EXPECT_EQ(PpdDefaultDocumentStickyFeatures(ppd.get(), defaults), 70u);
  for (int i = 0; i < 70; i++) EXPECT_EQ(defaults[i], 1) << "document group " << i;
  EXPECT_EQ(defaults[70], 0xEE) << "nothing written past the document groups";
  memset(defaults, 0xEE, sizeof(defaults));
  EXPECT_EQ(PpdDefaultPrinterStickyFeatures(ppd.get(), defaults), 70u);
  // I3 O1 and I68 O1 exclude each other. I68 has O0 to move to, but its selection lies beyond the
  // 64 bytes, so I3 is the one that changes to O0.
  EXPECT_EQ(defaults[68], 1) << "I68, past the array, keeps its default";
  EXPECT_EQ(defaults[3], 0) << "I3, which forbids I68's default, moves instead";
  for (int i = 0; i < 70; i++) {
    if (i == 3) continue;
    EXPECT_EQ(defaults[i], 1) << "installable group " << i;
  }
}

TEST(PpdConstraints, AnyOptionSkipsNoneAndFalse) {
  const std::string text =
      "*InputSlot Tray1: \"1\"\n*InputSlot Tray2: \"2\"\n"
      "*Duplex None: \"n\"\n*Duplex DuplexNoTumble: \"d\"\n*Duplex False: \"f\"\n"
      "*UIConstraints: *InputSlot Tray2 *Duplex\n";
  PackedPpd ppd = PackText(text);
  ASSERT_NE(ppd, nullptr);
  WORD slot = 0, duplex = 1;  // both document groups, in PPD order
  // The constraint names no option for Duplex, so it covers DuplexNoTumble (1) but skips None (0)
  // and False (2), which mean that the feature is off.
  EXPECT_TRUE(SearchUiConstraints(ppd.get(), slot, 1, duplex, 1));
  EXPECT_FALSE(SearchUiConstraints(ppd.get(), slot, 1, duplex, 0));
  EXPECT_FALSE(SearchUiConstraints(ppd.get(), slot, 1, duplex, 2));
  EXPECT_FALSE(SearchUiConstraints(ppd.get(), slot, 0, duplex, 1));
  EXPECT_TRUE(SearchUiConstraints(ppd.get(), slot, 1, duplex, 255)) << "option 255 matches a selection of 255";
}

}  // namespace
