// Tests of the keyword table and the keyword handlers: every keyword family
// on the hand-written fixture and on small snippets for the edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ppdtest.h"
#include "psui/core/ppd/ppdkeys.h"

namespace {

// Parses printer description text with ParseText and compares the resulting PPDOBJ, with its
// linked groups, options, fonts and constraints, against literal values. The PpdFixture tests
// parse one full file anew before each test; the table tests feed a few lines per row. Problems
// come back through PPDPARSEINFO in three grades: entries counted as dropped, text cut short at
// cutLine, or a failed parse with a null result and failLine. Strings are compared through Str,
// because building a std::string from a null pointer is undefined.
std::string Str(const char* s) { return s ? s : "<null>"; }

TEST(PpdKeywordTable, HashAndLookUp) {
  EXPECT_EQ(HashKeyword("abc"), 291u);
  // Compares addresses, not text: the search must return this very entry, so two entries with the
  // same keyword would fail here, as only one of them can be found.
  for (const KEYWORDENTRY& entry : keywordTable) EXPECT_EQ(SearchKeyword(entry.keyword), &entry) << entry.keyword;
  // A keyword that starts with QKEXT resolves to the shared QKEXT entry; the rest of the name,
  // here InputSlot, says which group is extended.
  const KEYWORDENTRY* ext = SearchKeyword("QKEXTInputSlot");
  ASSERT_NE(ext, nullptr);
  EXPECT_STREQ(ext->keyword, "QKEXT");
  EXPECT_EQ(SearchKeyword("NoSuchKeyword"), nullptr);
  // The prefix rule does not run the other way: a shortened keyword must not match the longer
  // PageSize entry.
  EXPECT_EQ(SearchKeyword("PageSiz"), nullptr);
}

class PpdFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    text = ReadFixture("VJKEW1P3.PPD");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests below may use ppd
    // without a null check of their own.
    ASSERT_FALSE(text.empty());
    ppd = ParseText(text, &info);
    ASSERT_NE(ppd, nullptr) << Str(info.reason) << " line " << info.failLine;
  }
  UIGROUP* Group(const char* keyword) { return FindUiGroup(ppd.get(), keyword); }
  std::string text;
  PPDPARSEINFO info{};
  ParsedPpd ppd;
};

TEST_F(PpdFixture, HeadFields) {
  PPDOBJ* p = ppd.get();
  // Flags, enumerations and fixed-point values share one table by being widened to DWORD. Angles,
  // frequencies and lengths are stored in 1/256 units: 37.5 degrees becomes 37.5 * 256 = 9600.
  // Protocols and extensions are bit sets, so two protocols give 5 = 1 | 4 and two extensions give
  // 3 = 1 | 2.
  struct Row {
    const char* name;
    DWORD got, want;
  } rows[] = {
      {"language level", p->languageLevel, 3},
      {"language: ISOLatin1 wins over LanguageVersion", p->language, 1},
      {"protocols PJL|TBCP", p->protocols, 5},
      {"extensions DPS|CMYK", p->extensions, 3},
      {"TrueType rasteriser", p->ttRasterizer, 2},
      {"landscape", p->landscape, 2},
      {"free VM", p->freeVm, 4194304},
      {"throughput", p->throughput, 40},
      {"job timeout", p->jobTimeout, 0},
      {"wait timeout", p->waitTimeout, 300},
      {"print PS errors", p->printPsError, 1},
      {"screen angle 37.5", p->screenAngle, 9600},
      {"screen frequency 106", p->screenFreq, 106 * 256},
      {"colour device", p->colorDevice, 1},
      {"non-Latin-1", p->nonLatin1, 0},
      {"n-up device", p->nupDevice, 1},
      {"reverse portrait", p->reversePortrait, 1},
      {"feature flags", p->featureFlags, 3},
      {"no logo", p->noLogo, 0},
      {"advanced colour", p->advancedColor, 1},
      {"Type 42", p->type42, 1},
      {"bitmap id", p->bitmapId, 12},
      {"input tray face up", p->inputFaceUp, 1},
      {"output tray face up", p->outputFaceUp, 0},
      {"manual duplex", p->manualDuplex, 1},
      {"straight path", p->straightPath, 1},
      {"hardware margins given", p->hwMarginsGiven, 1},
      {"left margin", p->hwMargins[0], 12 * 256},
      {"custom page size", p->customPageSize, 1},
      {"custom by maker's keyword", p->customByMaker, 0},
      {"max media width", p->maxMediaWidth, 864 * 256},
      {"width order", p->customParams[CUSTOM_WIDTH].order, 1},
      {"width type points", p->customParams[CUSTOM_WIDTH].type, 2},
      {"width minimum", p->customParams[CUSTOM_WIDTH].minimum, 216 * 256},
      {"height maximum", p->customParams[CUSTOM_HEIGHT].maximum, 1296 * 256},
      {"orientation type int", p->customParams[CUSTOM_ORIENTATION].type, 0},
      {"resolution keyword: JCLResolution came last", p->resKeyword, 1},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.name;
  // The fixture must parse without a single refused entry; otherwise a field above could be right
  // merely because its default happens to equal the wanted value.
  EXPECT_EQ(info.droppedEntries, 0u) << Str(info.reason) << " line " << info.firstDroppedLine;
  EXPECT_EQ(info.cutLine, 0u);
}

TEST_F(PpdFixture, HeadStrings) {
  PPDOBJ* p = ppd.get();
  // Hex sequences are decoded in NickName and the file version, while the colour model code keeps
  // its angle brackets literally. The escape in \x1b%-12345X ends at the percent sign, which is no
  // hex digit, so it stands for the ESC byte alone.
  struct Row {
    const char* name;
    const char* got;
    std::string want;
  } rows[] = {
      {"first NickName stays, hex decoded", p->nickName, "Torvane T-40 PS"},
      {"file version hex decoded", p->fileVersion, "1.2A"},
      {"password as it stands", p->password, "0"},
      {"JCL begin", p->jclBegin, "\x1b%-12345X@PJL JOB\n"},
      {"JCL to PS", p->jclToPs, "@PJL ENTER LANGUAGE = POSTSCRIPT \n"},
      {"family id", p->prtFamilyId, "T40"},
      {"model size id", p->modelSizeId, "A4"},
      {"web model", p->webModelId, "t40web"},
      {"bitmap DLL", p->bitmapDll, "VJKEW1B1.DLL"},
      {"manual duplex front", p->duplexFront, "Turn the stack over."},
      {"JCL colour model", p->jclColorModelColor, "@PJL SET RENDERMODE=COLOR\n"},
      {"colour model as it stands (no hex decoding)", p->colorModelBW, "<<</ProcessColorModel /DeviceGray>> setpagedevice"},
      {"custom size invocation", p->customCode, "pop pop pop <</PageSize [5 -2 roll]>> setpagedevice"},
  };
  for (const Row& row : rows) EXPECT_EQ(Str(row.got), row.want) << row.name;
  EXPECT_NE(strstr(p->exitServer, "startjob"), nullptr);
  EXPECT_NE(strchr(p->exitServer, '\n'), nullptr) << "a quoted value keeps its line ends";
}

TEST_F(PpdFixture, GroupsInPpdOrderWithFlags) {
  struct Row {
    const char* keyword;
    // The index is not the place in this list: MediaType stands seventh, at position 6, yet
    // carries 7, and 7 occurs three times. The queries work with the packed order instead, where
    // MediaType is 6 and VMOption is 8.
    WORD index, flags, uiType;
    DWORD installable;
    WORD category;
    // Null for ManualFeed: an OpenUI line for that keyword is ignored, so its group comes from an
    // option entry and has no translation.
    const char* translation;
    DWORD options;
  } rows[] = {
      {"PageSize", 0, 8, 1, 0, 4, "Page Size", 3},
      {"InputSlot", 1, 8 | 2, 1, 0, 4, "Paper Source", 3},
      {"ManualFeed", 2, 8, 0, 0, 0, nullptr, 2},
      {"Duplex", 3, 8, 1, 0, 0, "Two-Sided", 3},
      {"Collate", 4, 0, 0, 0, 0, "Collate", 2},
      {"Resolution", 5, 8, 1, 0, 0, "Resolution", 3},
      {"MediaType", 7, 8, 1, 0, 0, "Media Type", 2},
      {"JCLEconomode", 7, 4, 0, 0, 0, "Toner Saver", 2},
      {"VMOption", 6, 0, 1, 1, 1, "Printer Memory", 2},
      {"Option1", 7, 0, 0, 1, 1, "Duplex Unit", 2},
  };
  UIGROUP* g = ppd->groups;
  for (const Row& row : rows) {
    ASSERT_NE(g, nullptr) << row.keyword;
    EXPECT_STREQ(g->head.keyword, row.keyword);
    EXPECT_EQ(g->groupIndex, row.index) << row.keyword;
    EXPECT_EQ(g->flags, row.flags) << row.keyword;
    EXPECT_EQ(g->uiType, row.uiType) << row.keyword;
    EXPECT_EQ(g->installable, row.installable) << row.keyword;
    EXPECT_EQ(g->category, row.category) << row.keyword;
    EXPECT_EQ(Str(g->translation), Str(row.translation)) << row.keyword;
    EXPECT_EQ(UIGROUP_CountOptions(g), row.options) << row.keyword;
    // Links are typed as plain list heads. The cast back works only because head is at the start
    // of the record, so it must stay the first member.
    g = reinterpret_cast<UIGROUP*>(g->head.link);
  }
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(ppd->predefined[UIGRP_PAGESIZE], Group("PageSize"));
  EXPECT_EQ(ppd->predefined[UIGRP_VMOPTION], Group("VMOption"));
}

TEST_F(PpdFixture, OptionRecords) {
  // The template argument must match the group, since the option kinds are different records:
  // MEDIAOPTION for PageSize, SLOTOPTION for InputSlot, RESOPTION for Resolution, MEMOPTION for
  // VMOption. Nothing at the call ties the keyword to the type.
  auto* letter = OptionOf<MEDIAOPTION>(Group("PageSize"), "Letter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->paperNumber, 1);
  EXPECT_EQ(Str(letter->translation), "US Letter");
  EXPECT_EQ(Str(letter->pageSizeCode), "<</PageSize [612 792]>> setpagedevice");
  EXPECT_EQ(Str(letter->pageRegionCode), "<</PageSize [612 792]>> setpagedevice");
  EXPECT_EQ(letter->width, 612u * 256);
  EXPECT_EQ(letter->top, 780u * 256);
  EXPECT_EQ(OptionOf<MEDIAOPTION>(Group("PageSize"), "Banner2")->paperNumber, 260);

  auto* tray2 = OptionOf<SLOTOPTION>(Group("InputSlot"), "Tray2");
  ASSERT_NE(tray2, nullptr);
  EXPECT_EQ(tray2->binNumber, 2);
  ASSERT_NE(tray2->ext, nullptr);
  // Fatal, because the reads below index up to drvCfg[2]. The blank after the 7 starts a third
  // number that has no digits and so reads as 0.
  ASSERT_EQ(tray2->ext->drvCfgCount, 3u) << "the blank after the last number counts one more";
  EXPECT_EQ(tray2->ext->drvCfg[0], 0x1Au);
  EXPECT_EQ(tray2->ext->drvCfg[1], 7u);
  EXPECT_EQ(tray2->ext->drvCfg[2], 0u);
  EXPECT_EQ(Str(tray2->ext->bidi), "TRAY2");
  EXPECT_EQ(tray2->ext->trayFlags, 1u);
  EXPECT_EQ(OptionOf<SLOTOPTION>(Group("InputSlot"), "Manual")->binNumber, 4);

  auto* fine = OptionOf<RESOPTION>(Group("Resolution"), "600dpi2");
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->flag, 1u);
  EXPECT_EQ(fine->factor, 2);
  auto* r600 = OptionOf<RESOPTION>(Group("Resolution"), "600dpi");
  EXPECT_EQ(r600->flag, 0u);
  EXPECT_EQ(r600->screenAngle, 45u * 256);
  EXPECT_EQ(r600->screenFreq, 85u * 256);
  auto* r1200 = OptionOf<RESOPTION>(Group("Resolution"), "1200dpi");
  EXPECT_EQ(Str(r1200->jclCode), "@PJL SET RESOLUTION=1200\n");
  ASSERT_NE(r1200->ext, nullptr);
  EXPECT_EQ(r1200->ext->drvCfgCount, 2u);

  auto* mem = OptionOf<MEMOPTION>(Group("VMOption"), "128MB");
  ASSERT_NE(mem, nullptr);
  // The figure is not derived from the option's name: 128MB would be 134217728, while 8388608 is 8
  // * 1024 * 1024.
  EXPECT_EQ(mem->memory, 8388608u);
  EXPECT_EQ(Str(mem->invocation), "% 128MB");
  EXPECT_EQ(Str(Group("VMOption")->defaultKeyword), "64MB");

  auto* eco = OptionOf(Group("JCLEconomode"), "True");
  EXPECT_EQ(Str(eco->invocation), "@PJL SET ECONOMODE=ON\n") << "JCL group invocations are hex decoded";
  // Outside JCL groups the invocation is PostScript, where angle brackets are dictionary and
  // string syntax, so it is kept as it stands.
  EXPECT_EQ(Str(OptionOf(Group("MediaType"), "Labels")->invocation), "<</MediaType (Labels)>> setpagedevice");
  EXPECT_EQ(Str(Group("PageSize")->defaultKeyword), "A4");
  EXPECT_EQ(Str(Group("ManualFeed")->defaultKeyword), "False");
}

TEST_F(PpdFixture, FontsOrderDependenciesAndConstraints) {
  struct FontRow {
    const char* name;
    WORD encoding, charSet;
    DWORD metric, flags;
  } fonts[] = {{"Courier", 0, 0, 28, 1}, {"Albertus-Medium", 0, 0, 1, 147}, {"Symbol", 1, 2, 60, 0}};
  FONTREC* f = ppd->fontList;
  for (const FontRow& row : fonts) {
    ASSERT_NE(f, nullptr) << row.name;
    EXPECT_STREQ(f->head.keyword, row.name);
    EXPECT_EQ(f->encoding, row.encoding) << row.name;
    EXPECT_EQ(f->charSet, row.charSet) << row.name;
    EXPECT_EQ(f->metric, row.metric) << row.name;
    EXPECT_EQ(f->flags, row.flags) << row.name;
    f = reinterpret_cast<FONTREC*>(f->head.link);
  }
  EXPECT_EQ(f, nullptr) << "a repeated font and a font without table row are not listed";
  ASSERT_NE(ppd->fontDir, nullptr);
  EXPECT_EQ(ppd->fontDir->count, 3u);
  EXPECT_EQ(ppd->fontDir->entries[1].metric, 1u);
  EXPECT_EQ(ppd->fontDir->entries[1].flags, 147u);

  ORDERDEP* dep = ppd->orderDepList;
  ASSERT_NE(dep, nullptr);
  EXPECT_STREQ(dep->head.keyword, "PageSize");
  EXPECT_EQ(dep->order, 2560u);
  EXPECT_EQ(dep->section, 32);
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->orderDepList)), 3u);
  UICONSTRAINT* c = ppd->constraintList;
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->head.keyword, "Option1");
  EXPECT_EQ(Str(c->option1), "False");
  EXPECT_EQ(Str(c->keyword2), "Duplex");
  // Null means that the constraint names the keyword alone and so covers its options in general;
  // None and False are exempt when such constraints are searched.
  EXPECT_EQ(c->option2, nullptr);
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->constraintList)), 4u);
}

// Snippets for single rules: each row parses a few lines and checks one thing.
TEST(PpdKeywordHandlers, EdgeCases) {
  struct Row {
    const char* name;
    std::string text;
    // ASSERT macros need a void function and return from it alone, so a failed assertion ends this
    // row's check and the loop goes on with the next row.
    std::function<void(PPDOBJ*, const PPDPARSEINFO&)> check;
  } rows[] = {
      {"OpenUI PageSize opens no group: DefaultPageSize goes through the table",
       "*OpenUI *PageSize/Size: PickMany\n*DefaultPageSize: A4\n*PageSize A4: \"a4\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         UIGROUP* g = FindUiGroup(p, "PageSize");
         ASSERT_NE(g, nullptr);
         EXPECT_EQ(g->uiType, 2);
         EXPECT_EQ(Str(g->translation), "Size");
         EXPECT_EQ(p->openGroup, nullptr);
         EXPECT_EQ(Str(g->defaultKeyword), "A4");
       }},
      {"OpenUI ManualFeed ignored; the option creates a Boolean group",
       "*OpenUI *ManualFeed/MF: PickOne\n*ManualFeed True: \"t\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         UIGROUP* g = FindUiGroup(p, "ManualFeed");
         ASSERT_NE(g, nullptr);
         // 0 is Boolean, not the PickOne of the OpenUI line, and the translation MF is missing
         // too: both show that the group was made by the option entry.
         EXPECT_EQ(g->uiType, 0);
         EXPECT_EQ(g->translation, nullptr);
       }},
      {"QKMediaType is hidden", "*OpenUI *QKMediaType: PickOne\n*QKMediaType X: \"x\"\n*CloseUI: *QKMediaType\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) { EXPECT_EQ(FindUiGroup(p, "QKMediaType")->flags, UIGF_HIDDEN); }},
      {"QKEXT for a missing option or group is dropped",
       "*PageSize A4: \"a\"\n*QKEXTPageSize Letter: \"DrvCfg: 1\"\n*QKEXTNoGroup A4: \"DrvCfg: 1\"\n"
       "*QKEXTPageSize A4: \"Unknown: 5\nBidi: B\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         // Letter and NoGroup account for the two. The third QKEXT entry finds its option and is
         // not counted, although nothing in it is usable.
         EXPECT_EQ(info.droppedEntries, 2u);
         auto* a4 = OptionOf<MEDIAOPTION>(FindUiGroup(p, "PageSize"), "A4");
         EXPECT_EQ(a4->ext, nullptr) << "the text after an unknown name is read as the next name";
       }},
      {"QKEXT continuation lines and Bitmap digits",
       "*InputSlot T: \"t\"\n*QKEXTInputSlot T: \"DrvCfg: 1 2\\\\\n 3\nBitmap: 102\nResource: 4 5\nOptFeat: F\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         EXTOPTION* ext = OptionOf(FindUiGroup(p, "InputSlot"), "T")->ext;
         ASSERT_NE(ext, nullptr);
         // The line break after the 2 is escaped by backslashes, so the 3 on the next line still
         // belongs to the list. No blank follows the 3, hence no extra entry of 0.
         ASSERT_EQ(ext->drvCfgCount, 3u);
         EXPECT_EQ(ext->drvCfg[2], 3u);
         // Bitmap is read digit by digit, unlike DrvCfg: 102 gives 1, 0 and 2, not one number.
         ASSERT_EQ(ext->bitmapCount, 3u);
         EXPECT_EQ(ext->bitmap[0], 1u);
         EXPECT_EQ(ext->bitmap[1], 0u);
         EXPECT_EQ(ext->bitmap[2], 2u);
         EXPECT_EQ(ext->resourceCount, 2u);
         EXPECT_EQ(Str(ext->optFeat), "F");
       }},
      {"Font version (001.002) looks up key 2", "*Font AlbertusMT: Standard \"(001.002)\" Standard ROM\n"
                                                "*Font Courier: Standard \"(001.002)\" Standard ROM\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         // AlbertusMT has a table row under key 2 and gets metric 77. Courier has none for that
         // version, though the fixture lists it with metric 28, so it is left out and the list
         // ends after one font.
         ASSERT_NE(p->fontList, nullptr);
         EXPECT_EQ(p->fontList->metric, 77u);
         EXPECT_EQ(p->fontList->head.link, nullptr);
       }},
      {"ParamCustomPageSize order 6 stores nothing", "*ParamCustomPageSize Width: 6 points 1 2\n",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         // Had the entry been taken, maximum would be 2 * 256 = 512. The unusable order drops the
         // whole entry instead of storing part of it.
         EXPECT_EQ(p->customParams[CUSTOM_WIDTH].maximum, 0u);
         EXPECT_EQ(info.droppedEntries, 1u);
       }},
      {"second InstallableOptions open fails; groups inside are installable",
       "*OpenGroup: InstallableOptions\n*OpenGroup: InstallableOptions\n*OpenUI *Opt: Boolean\n*CloseUI: *Opt\n"
       "*CloseGroup: InstallableOptions\n*CloseGroup: InstallableOptions\n*OpenUI *Doc: Boolean\n",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         // The second OpenGroup and the second CloseGroup are the two dropped entries. The refused
         // open adds no nesting level, so the first CloseGroup already ends the group and Doc is
         // no longer installable.
         EXPECT_EQ(info.droppedEntries, 2u);
         EXPECT_EQ(FindUiGroup(p, "Opt")->installable, 1u);
         EXPECT_EQ(FindUiGroup(p, "Opt")->category, 1);
         EXPECT_EQ(FindUiGroup(p, "Doc")->installable, 0u);
       }},
      {"once-only keyword: a failed first try leaves it open",
       "*LanguageLevel: \"x\"\n*LanguageLevel: \"2\"\n*LanguageLevel: \"3\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) { EXPECT_EQ(p->languageLevel, 2u); }},
      {"option on a keyword without options, value kind mismatch",
       "*NickName X: \"n\"\n*ExitServer: unquoted\n*ColorDevice: \n*ColorDevice: \"True\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         EXPECT_EQ(p->nickName, nullptr);
         EXPECT_EQ(p->exitServer, nullptr);
         EXPECT_EQ(p->colorDevice, 0u);
         EXPECT_EQ(info.droppedEntries, 4u);
       }},
      {"CloseUI of an unknown keyword is dropped; of a table keyword accepted",
       "*CloseUI: *Nothing\n*CloseUI: *PageSize\n",
       [](PPDOBJ*, const PPDPARSEINFO& info) { EXPECT_EQ(info.droppedEntries, 1u); }},
      {"LanguageVersion only while no encoding", "*LanguageVersion: Japanese\n*LanguageEncoding: ISOLatin1\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) { EXPECT_EQ(p->language, 1); }},
      {"QKCustomPageSize marks the maker's keyword; other options ignored",
       "*QKCustomPageSize False: \"f\"\n*QKCustomPageSize True: \"t\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         EXPECT_EQ(p->customByMaker, 1u);
         EXPECT_EQ(Str(p->customCode), "t");
       }},
      {"defaults: wait timeout, screen, language level", "*NickName: \"n\"\n",
       [](PPDOBJ* p, const PPDPARSEINFO&) {
         EXPECT_EQ(p->waitTimeout, 240u);
         // The defaults are 45 degrees (45 * 256 = 11520) and 60 lines per inch (60 * 256 =
         // 15360).
         EXPECT_EQ(p->screenAngle, 11520u);
         EXPECT_EQ(p->screenFreq, 15360u);
         EXPECT_EQ(p->languageLevel, 1u);
       }},
      {"last entry without line end is ignored and reported", "*NickName: \"n\"\n*LanguageLevel: \"2\"",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         // The unterminated entry is not taken, although its value looks complete, so the default
         // level 1 stays.
         EXPECT_EQ(p->languageLevel, 1u);
         EXPECT_EQ(info.cutLine, 2u);
         EXPECT_STREQ(info.reason, "last line has no line end");
       }},
      {"unclosed quote keeps earlier entries and reports its line", "*NickName: \"n\"\n\n*JCLBegin: \"abc\n*X: y\n",
       [](PPDOBJ* p, const PPDPARSEINFO& info) {
         EXPECT_EQ(Str(p->nickName), "n");
         EXPECT_EQ(p->jclBegin, nullptr);
         EXPECT_EQ(info.cutLine, 3u);
         EXPECT_STREQ(info.reason, "quoted value not closed");
       }},
  };
  for (const Row& row : rows) {
    PPDPARSEINFO info{};
    ParsedPpd ppd = ParseText(row.text, &info);
    SCOPED_TRACE(row.name);
    // Comes after the trace so that a failed parse is reported with the row's name; being fatal,
    // it ends the whole loop.
    ASSERT_NE(ppd, nullptr);
    row.check(ppd.get(), info);
  }
}

TEST(PpdKeywordHandlers, OverLongTokensFailTheParseWithTheirLine) {
  // The lengths are one past the limits: 41 against 40 bytes for keywords and options, 251 against
  // 250 for translations. Unlike a dropped entry, such a token fails the parse as a whole, so even
  // the valid NickName before it yields no object.
  struct Row {
    const char* name;
    std::string text;
    DWORD line;
    const char* reason;
  } rows[] = {
      {"option of 41 bytes", "*NickName: \"n\"\n*PageSize " + std::string(41, 'o') + ": \"x\"\n", 2,
       "option keyword longer than 40 bytes"},
      {"keyword of 41 bytes", "\n\n*" + std::string(41, 'k') + ": x\n", 3, "keyword longer than 40 bytes"},
      {"translation of 251 bytes", "*PageSize A4/" + std::string(251, 't') + ": \"x\"\n", 1,
       "translation longer than 250 bytes"},
  };
  for (const Row& row : rows) {
    PPDPARSEINFO info{};
    EXPECT_EQ(ParseText(row.text, &info), nullptr) << row.name;
    EXPECT_EQ(info.result, -4) << row.name;
    EXPECT_EQ(info.failLine, row.line) << row.name;
    EXPECT_STREQ(info.reason, row.reason) << row.name;
  }
}

TEST(PpdKeywordHandlers, ParsesAreIndependent) {
  // Handled marks belong to one parse: a second parse takes NickName again.
  ParsedPpd a = ParseText("*NickName: \"first\"\n");
  ParsedPpd b = ParseText("*NickName: \"second\"\n");
  EXPECT_EQ(Str(a->nickName), "first");
  EXPECT_EQ(Str(b->nickName), "second");
}

}  // namespace
