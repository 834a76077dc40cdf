// Tests of the binary PPD cache: the packed block against bytes worked out by
// hand, the checks that refuse a damaged block, and the BPD file beside the
// PPD (current, outdated, renamed, damaged).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "byteorder.h"
#include "ppdtest.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// PPD text is parsed, packed into one block of offsets, and unpacked in place into an object with
// pointers. The pack tests compare such blocks with TinyByHand or look into the unpacked object;
// the refusal tests start from a good block and spoil one thing in it. The BpdCache tests go
// through PpdCreateEx with files in a sandbox and read from PPDCREATEINFO whether the BPD was
// used, written or rejected. The offsets and the CRC in TinyByHand belong to exactly this text, so
// a change here means working them out again.
const char kTiny[] =
    "*NickName: \"N\"\n*Duplex None: \"d\"\n*DefaultDuplex: None\n"
    "*UIConstraints: *Duplex None *Duplex\n*OrderDependency: 1 AnySetup *Duplex\n";

// Gives an empty vector when the text does not parse, so callers comparing two results must also
// check that they are not empty. The block's length comes from its own first 32-bit word, and the
// bytes are copied out before the block is freed.
std::vector<BYTE> PackedBytes(const std::string& text) {
  ParsedPpd parsed = ParseText(text);
  if (!parsed) return {};
  PBYTE block = PackPpdData(parsed.release());
  DWORD size = Get32Le(block);
  std::vector<BYTE> bytes(block, block + size);
  GlobalFree(block);
  return bytes;
}

// Like its two neighbours, this writes at an unchecked offset; the caller must leave room for the
// whole value.
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) { Put32Le(&b[at], v); }
void Put16(std::vector<BYTE>& b, size_t at, WORD v) { Put16Le(&b[at], v); }
void PutText(std::vector<BYTE>& b, size_t at, const char* s) { memcpy(&b[at], s, strlen(s) + 1); }

// The block of kTiny, laid out by hand: head 0-355, path 356 (40 bytes),
// nickname 396, order dependencies 400 (4 + 12), constraints 416 (4 + 12),
// group Duplex 432 (44) with keyword 476, option None 484 (24) with keyword
// 508 and invocation 516, font directory 520 (8); 528 bytes.
std::vector<BYTE> TinyByHand() {
  // Zero-filled, so fields, links, text ends and padding that are zero need no line of their own
  // below.
  std::vector<BYTE> b(528, 0);
  Put32(b, 0, 528);
  // Text and tables are stored as offsets from the start of the block: the path at 356 and the
  // nickname at 396.
  Put32(b, 4, 356);
  Put32(b, 8, 396);
  // The format version; the damage tests put 55 here and expect a refusal.
  Put16(b, 12, 56);
  Put16(b, 14, 0x602B);  // CRC-16 of kTiny
  Put32(b, 44, 102400);  // free VM raised when packed
  Put32(b, 48, 1);
  Put32(b, 68, 240);
  // The two values are scaled by 256, as the order 1.0 further down is stored as 256.
  Put32(b, 224, 45 * 256);
  Put32(b, 228, 60 * 256);
  // One group in the chain that starts at the offset in the next line; the unpacker refuses a
  // count that differs from the chain.
  Put16(b, 300, 1);
  Put32(b, 304, 432);
  Put32(b, 336, 400);
  Put32(b, 340, 416);
  Put32(b, 344, 520);
  Put32(b, 348, 1);  // the PPD time the test parse records
  Put32(b, 352, 2);
  const char16_t* path = kTestPpdPath;
  // The NUL is not copied, as the buffer is already zero there. The 40 bytes hold at most 19
  // characters and that NUL.
  for (int i = 0; path[i] != 0; i++) Put16(b, 356 + 2 * i, path[i]);
  PutText(b, 396, "N");
  // Order dependency: {Duplex 0, no option 255, order 1.0, AnySetup 32}.
  Put16(b, 400, 1);
  // The size of one entry, after the 16-bit count: 400 + 4 + 12 ends at 416, where the constraints
  // start.
  Put16(b, 402, 12);
  Put16(b, 404, 0);
  Put16(b, 406, 255);
  Put32(b, 408, 256);
  Put16(b, 412, 32);
  // Constraint: {Duplex 0, None 0, Duplex 0, any 255}, then 4 zero bytes.
  Put16(b, 416, 1);
  // Constraint entries are 8 bytes: 416 + 4 + 8 gives 428, and the 4 zero bytes lead up to the
  // group at 432.
  Put16(b, 418, 8);
  Put16(b, 420, 0);
  Put16(b, 422, 0);
  Put16(b, 424, 0);
  Put16(b, 426, 255);
  // Group: link 0, keyword, hash, no translation, default 0, option size 24,
  // index 3, hidden, PickOne, class index 0, document, no category, options.
  Put32(b, 436, 476);
  // Both hashes in this block fit one rule, doubling the running value and XORing in the next
  // character: "None" goes 78, 243, 392, 885, and "Duplex" ends at 3410.
  Put32(b, 440, 3410);
  Put32(b, 452, 24);
  Put16(b, 456, 3);
  Put16(b, 458, 8);
  Put16(b, 460, 1);
  // The first option's offset; that option's own link at 484 stays 0, which ends the chain.
  Put32(b, 472, 484);
  PutText(b, 476, "Duplex");
  // Option: link 0, keyword, hash, no translation, invocation, no extension.
  Put32(b, 488, 508);
  Put32(b, 492, 885);
  Put32(b, 500, 516);
  PutText(b, 508, "None");
  PutText(b, 516, "d");
  // The 8 counts from the directory's own start: 520 + 8 is 528, the end of the block, as there
  // are no entries.
  Put32(b, 524, 8);  // font directory: count 0, entries at 8
  return b;
}

TEST(BpdPack, TinyPpdMatchesTheBytesWorkedOutByHand) {
  std::vector<BYTE> got = PackedBytes(kTiny);
  std::vector<BYTE> want = TinyByHand();
  // Must stop the test on a mismatch, because the loop indexes `got` by the size of `want`.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

TEST(BpdPack, UnpacksToAWorkingObject) {
  std::vector<BYTE> bytes = TinyByHand();
  // Unpacks inside the vector's memory, so `ppd` below is a view of `bytes`: it lives as long as
  // the vector and is not to be freed by itself.
  ASSERT_TRUE(UnpackPpdData(bytes.data(), static_cast<DWORD>(bytes.size())));
  auto* ppd = reinterpret_cast<PPDOBJ*>(bytes.data());
  EXPECT_STREQ(ppd->nickName, "N");
  ASSERT_NE(ppd->predefined[UIGRP_DUPLEX], nullptr);
  EXPECT_STREQ(PpdFindDuplexCode(ppd, "None"), "d");
  // The four numbers are those of the stored constraint: group 0 option 0 against group 0 with 255
  // for any option.
  EXPECT_TRUE(SearchUiConstraints(ppd, 0, 0, 0, 255));
  EXPECT_EQ(ppd->fontDir->count, 0u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ppd->ppdPath)), std::u16string(kTestPpdPath));
}

TEST(BpdPack, FixtureRoundTripsAndPacksDeterministically) {
  std::string text = ReadFixture("VJKEW1P3.PPD");
  // Two separate parses and packs; stray memory contents or addresses left in a block would make
  // them differ.
  std::vector<BYTE> a = PackedBytes(text), b = PackedBytes(text);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  ASSERT_TRUE(UnpackPpdData(a.data(), static_cast<DWORD>(a.size())));
  auto* ppd = reinterpret_cast<PPDOBJ*>(a.data());
  auto* letter = reinterpret_cast<MEDIAOPTION*>(ppd->predefined[UIGRP_PAGESIZE]->options);
  EXPECT_STREQ(letter->pageRegionCode, "<</PageSize [612 792]>> setpagedevice");
  // Options sit in a linked list whose records begin with a common head, so an index lookup works
  // on the head and the result is cast back to the full record.
  auto* banner = reinterpret_cast<MEDIAOPTION*>(LISTOBJ_FindIndexed(&letter->head, 2));
  EXPECT_EQ(banner->right, 612u * 256) << "a paper without ImageableArea gets the whole paper";
  EXPECT_EQ(banner->top, 2000u * 256);
  auto* slots = ppd->predefined[UIGRP_INPUTSLOT];
  for (auto* o = reinterpret_cast<SLOTOPTION*>(slots->options); o; o = reinterpret_cast<SLOTOPTION*>(o->head.link)) {
    EXPECT_EQ(o->requiresPageRegion, 0u) << o->head.keyword << ": RequiresPageRegion All False wins over a slot's True";
  }
  auto* tray2 = reinterpret_cast<SLOTOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(slots->options), 1));
  // The extension record is optional, so it is checked before the lines below read through it.
  ASSERT_NE(tray2->ext, nullptr);
  EXPECT_EQ(tray2->ext->drvCfg[0], 0x1Au);
  EXPECT_STREQ(tray2->ext->bidi, "TRAY2");
  EXPECT_EQ(ppd->fontDir->count, 3u);
  EXPECT_EQ(ppd->fontDir->entries[0].metric, 28u);
  auto* deps = ppd->orderDeps;
  ASSERT_EQ(deps->count, 3);
  // The third dependency names an option of its group, unlike the one in kTiny, which has 255
  // there.
  EXPECT_EQ(OrderDepEntries(deps)[2].group, 5);
  EXPECT_EQ(OrderDepEntries(deps)[2].option, 0);
  EXPECT_EQ(OrderDepEntries(deps)[2].section, 4);
  auto* cons = ppd->constraints;
  ASSERT_EQ(cons->count, 4);
  EXPECT_EQ(ConstraintEntries(cons)[2].option1, 4100) << "tray placeholder";
  // A constraint naming an unknown feature is kept in the table, with 0xFFFF as its group, so the
  // count still includes it.
  EXPECT_EQ(ConstraintEntries(cons)[3].group1, 0xFFFF) << "unknown feature";
  EXPECT_EQ(ppd->freeVm, 4194304u);
}

// Each row spoils one field of a block that otherwise unpacks, so the refusal is due to that
// field. Some values lie inside the block and are still wrong: a group at 520 would need 44 bytes
// and end at 564, past 528. Others break agreement between fields: default 1 is refused because
// the one option has index 0.
TEST(BpdUnpack, RefusesDamagedBlocks) {
  struct Row {
    const char* name;
    size_t at;
    int width;  // 2 or 4
    DWORD value;
  } rows[] = {
      {"size word other than the size", 0, 4, 532},
      {"version 55", 12, 2, 55},
      {"no path", 4, 4, 0},
      {"path outside the block", 4, 4, 600},
      {"string in the head", 8, 4, 100},
      {"string past the end", 8, 4, 527 + 1000},
      {"first group misaligned", 304, 4, 434},
      {"first group past the end", 304, 4, 520},
      {"option links back to itself", 484, 4, 484},
      {"option link backwards", 484, 4, 432},
      {"wrong option record size", 452, 4, 56},
      {"group index 9", 456, 2, 9},
      {"default beyond the options", 448, 4, 1},
      {"installable group among documents", 464, 4, 1},
      {"class index wrong", 462, 2, 1},
      {"group count does not match", 300, 2, 2},
      {"order-dependency count too large", 400, 2, 200},
      {"order-dependency entry size", 402, 2, 8},
      {"order dependency names group 5", 404, 2, 5},
      {"constraint option 3 of a one-option group", 422, 2, 3},
      {"constraint second group 7", 424, 2, 7},
      {"font directory count too large", 520, 4, 0x20000000},
      {"font directory entry offset", 524, 4, 4},
      {"group record overlaps the tables", 304, 4, 400},
      {"string inside a record", 500, 4, 484},
      {"extension record past the end", 504, 4, 516},
  };
  // A fresh copy for each row, since unpacking works in place and the damage must not add up.
  for (const Row& row : rows) {
    std::vector<BYTE> bytes = TinyByHand();
    if (row.width == 2)
      Put16(bytes, row.at, static_cast<WORD>(row.value));
    else
      Put32(bytes, row.at, row.value);
    EXPECT_FALSE(UnpackPpdData(bytes.data(), static_cast<DWORD>(bytes.size()))) << row.name;
  }
  std::vector<BYTE> bytes = TinyByHand();
  EXPECT_FALSE(UnpackPpdData(bytes.data(), 300)) << "shorter than the head";
}

TEST(BpdUnpack, EveryTruncationIsRefused) {
  std::vector<BYTE> full = PackedBytes(ReadFixture("VJKEW1P3.PPD"));
  ASSERT_FALSE(full.empty());
  // Starts at the head's length, as shorter blocks are a case of their own, and steps by 3 so that
  // the lengths run through all remainders modulo 4.
  for (size_t n = PPD_PACKED_HEAD; n < full.size(); n += 3) {
    std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<long>(n));
    // The size word is set to the cut length; otherwise the mismatch with the size would refuse
    // the block before the cut contents mattered.
    Put32(cut, 0, static_cast<DWORD>(n));
    ASSERT_FALSE(UnpackPpdData(cut.data(), static_cast<DWORD>(n))) << n;
  }
}

// PPD text with n of one kind of item, each of which the cache format counts
// in 16 bits: UI groups, options of one group, constraints, order dependencies.
std::string ManyGroups(int n) {
  // With n = 70000 the groups kept are G0 to G65534. Group 69999 taken modulo 65536 would be 4463,
  // a group that was kept, so a plain 16-bit store would tie the first constraint to the wrong
  // group.
  std::string text;
  for (int i = 0; i < n; i++) {
    std::string g = "G" + std::to_string(i);
    text += "*OpenUI *" + g + ": PickOne\n*" + g + " A: \"\"\n*CloseUI: *" + g + "\n";
  }
  // The first names a group past the cut, which must not wrap onto a kept one.
  return text + "*UIConstraints: *G69999 A *G0 A\n*UIConstraints: *G1 A *G0 A\n";
}
// With n = 70000, O69999 is the last option and lies past the cut; both the default and the
// constraint name it.
std::string ManyOptions(int n) {
  std::string text = "*OpenUI *Big: PickOne\n*DefaultBig: O69999\n";
  for (int i = 0; i < n; i++) text += "*Big O" + std::to_string(i) + ": \"\"\n";
  return text + "*CloseUI: *Big\n*UIConstraints: *Big O69999 *Big O0\n";
}
// Both Duplex options are defined first, so that the repeated lines can refer to either of them.
std::string ManyLines(const char* line, int n) {
  std::string text = "*Duplex None: \"d\"\n*Duplex DuplexTumble: \"t\"\n";
  for (int i = 0; i < n; i++) text += line;
  return text;
}

// Packing keeps every count within the format's 16 bits, so that the block
// it writes is one its unpacker takes, and says what it cut.
TEST(BpdPack, CountsBeyondTheFormatAreCutToBlocksTheUnpackerTakes) {
  struct ROW {
    const char* name;
    std::string text;
    PPDPACKINFO want;
  };
  const char kConstraint[] = "*UIConstraints: *Duplex None *Duplex DuplexTumble\n";
  const char kOrderDep[] = "*OrderDependency: 1 AnySetup *Duplex\n";
  // The numbers in `want` come in pairs of found and kept, with the option cut between them: how
  // many groups lost options, the first such group and its full option count. The row with 65535
  // constraints sits exactly on the largest 16-bit count and must pass uncut.
  const ROW rows[] = {
      {"70000 UI groups", ManyGroups(70000), {70000, 65535, 0, "", 0, 2, 2, 0, 0}},
      {"70000 options", ManyOptions(70000), {1, 1, 1, "Big", 70000, 1, 1, 0, 0}},
      {"70004 constraints", ManyLines(kConstraint, 70004), {1, 1, 0, "", 0, 70004, 65535, 0, 0}},
      {"65535 constraints", ManyLines(kConstraint, 65535), {1, 1, 0, "", 0, 65535, 65535, 0, 0}},
      {"70004 order dependencies", ManyLines(kOrderDep, 70004), {1, 1, 0, "", 0, 0, 0, 70004, 65535}},
  };
  for (const ROW& row : rows) {
    ParsedPpd parsed = ParseText(row.text);
    ASSERT_TRUE(parsed) << row.name;
    PPDPACKINFO pack{};
    PBYTE block = PackPpdDataEx(parsed.release(), &pack);
    ASSERT_NE(block, nullptr) << row.name;
    // Hands the block to its holder before a later ASSERT can return from the test.
    PackedPpd ppd(reinterpret_cast<PPDOBJ*>(block));
    DWORD size = Get32Le(block);
    ASSERT_TRUE(UnpackPpdData(block, size)) << row.name;
    EXPECT_EQ(pack.groups, row.want.groups) << row.name;
    EXPECT_EQ(pack.groupsKept, row.want.groupsKept) << row.name;
    EXPECT_EQ(pack.optionGroupsCut, row.want.optionGroupsCut) << row.name;
    EXPECT_STREQ(pack.firstOptionGroup, row.want.firstOptionGroup) << row.name;
    EXPECT_EQ(pack.firstOptions, row.want.firstOptions) << row.name;
    EXPECT_EQ(pack.constraints, row.want.constraints) << row.name;
    EXPECT_EQ(pack.constraintsKept, row.want.constraintsKept) << row.name;
    EXPECT_EQ(pack.orderDeps, row.want.orderDeps) << row.name;
    EXPECT_EQ(pack.orderDepsKept, row.want.orderDepsKept) << row.name;
    // True as soon as one kind of item was cut; of these rows, just the one with 65535 constraints
    // expects false.
    EXPECT_EQ(PpdPackCut(&pack), row.want.groups != row.want.groupsKept || row.want.optionGroupsCut != 0 ||
                                     row.want.constraints != row.want.constraintsKept ||
                                     row.want.orderDeps != row.want.orderDepsKept)
        << row.name;
    // The kept groups are counted in two parts, document and installable ones, so their sum is
    // compared.
    EXPECT_EQ(DWORD(ppd->docGroups) + ppd->instGroups, row.want.groupsKept) << row.name;
    EXPECT_EQ(ppd->constraints->count, row.want.constraintsKept) << row.name;
    EXPECT_EQ(ppd->orderDeps->count, row.want.orderDepsKept) << row.name;
  }
}

// Entries that name what was cut become unusable; the kept ones stand.
TEST(BpdPack, EntriesNamingCutItemsBecomeUnusable) {
  struct ROW {
    const char* name;
    std::string text;
    DWORD defaultIndex;
  };
  const ROW rows[] = {
      {"group past the cut", ManyGroups(70000), 0},
      {"option past the cut", ManyOptions(70000), 0},
  };
  for (const ROW& row : rows) {
    ParsedPpd parsed = ParseText(row.text);
    ASSERT_TRUE(parsed) << row.name;
    PBYTE block = PackPpdData(parsed.release());
    ASSERT_NE(block, nullptr) << row.name;
    PackedPpd ppd(reinterpret_cast<PPDOBJ*>(block));
    DWORD size = Get32Le(block);
    ASSERT_TRUE(UnpackPpdData(block, size)) << row.name;
    ASSERT_GE(ppd->constraints->count, 1) << row.name;
    // In the second row the group Big itself is kept, yet the entry gets 0xFFFF as well: a lost
    // option disables the whole constraint instead of widening it to other options.
    EXPECT_EQ(ConstraintEntries(ppd->constraints)[0].group1, 0xFFFF) << row.name;
    // ManyOptions names the cut O69999 as its default, which falls back to option 0.
    EXPECT_EQ(ppd->groups->defaultIndex, row.defaultIndex) << row.name;
    // Holds for the group row, whose second constraint names G1 and G0, both kept.
    if (ppd->constraints->count > 1) {
      const CONSTRAINTENTRY& kept = ConstraintEntries(ppd->constraints)[1];
      EXPECT_EQ(kept.group1, 1) << row.name;
      EXPECT_EQ(kept.group2, 0) << row.name;
    }
  }
}

TEST(BpdFile, Names) {
  struct Row {
    const char16_t* path;
    const char16_t* want;
  } rows[] = {
      {u"C:\\ppd\\VJKEW1P3.PPD", u"C:\\ppd\\VJKEW1P3.BPD"},
      {u"C:\\ppd\\a.b.ppd", u"C:\\ppd\\a.b.BPD"},
      {u"C:\\dir.x\\noext", u"C:\\dir.BPD"},
      {u"C:\\ppd\\noext", u"C:\\ppd\\noext.BPD"},
  };
  // The ending is replaced from the last dot of the whole path, so "a.b.ppd" keeps its first dot,
  // and in the third row the dot of the folder name is the one found. Without a dot the ending is
  // appended.
  for (const Row& row : rows) {
    WCHAR out[MAX_PATH];
    ASSERT_TRUE(GenerateBpdFilename(out, row.path));
    EXPECT_EQ(std::u16string(out), std::u16string(row.want)) << Narrow(row.path);
  }
  // 3 + 300 + 4 makes 307 characters, more than MAX_PATH allows, and the call must refuse instead
  // of cutting the name.
  std::u16string tooLong = u"C:\\" + std::u16string(300, u'a') + u".ppd";
  WCHAR out[MAX_PATH];
  EXPECT_FALSE(GenerateBpdFilename(out, tooLong.c_str()));
}

class BpdCache : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\ppd", nullptr));
    text = ReadFixture("VJKEW1P3.PPD");
    ASSERT_TRUE(WriteSandboxFile(kPpd, text));
    // A fixed time in the past, low half first, so that a BPD written during the test is newer
    // than its PPD.
    ASSERT_TRUE(SetWriteTime(kPpd, 1000, 30000000));
  }
  // Loads the PPD, checks that the object is usable and frees it; the caller gets just the record
  // of how it was loaded. It expects the nickname of the fixture, so tests with other PPD text
  // call PpdCreateEx themselves.
  PPDCREATEINFO Load() {
    PPDCREATEINFO info{};
    PPDOBJ* ppd = PpdCreateEx(kPpd, &info);
    EXPECT_NE(ppd, nullptr);
    if (ppd != nullptr) {
      EXPECT_STREQ(ppd->nickName, "Torvane T-40 PS");
    }
    PpdDelete(ppd);
    return info;
  }
  static constexpr const WCHAR* kPpd = u"C:\\ppd\\VJKEW1P3.PPD";
  static constexpr const WCHAR* kBpd = u"C:\\ppd\\VJKEW1P3.BPD";
  std::string text;
};

// A PPD whose installable font-SIMM group has `options` options; the one at
// `def`, "SimmJSKT" (a keyword with each code page's letter), is the default.
std::string FontSimmPpd(int options, int def) {
  std::string text =
      "*NickName: \"Torvane T-40 PS\"\n*OpenGroup: InstallableOptions/Options Installed\n"
      "*OpenUI *InstFontSimm/Font SIMM: PickOne\n*DefaultInstFontSimm: SimmJSKT\n";
  // `def` must be below `options`, or no option would carry the keyword that the default line
  // names.
  for (int i = 0; i < options; i++)
    text += "*InstFontSimm " + (i == def ? std::string("SimmJSKT") : "Simm" + std::to_string(i)) + ": \"\"\n";
  return text + "*CloseUI: *InstFontSimm\n*CloseGroup: InstallableOptions\n";
}

TEST_F(BpdCache, FontSimmDefaultFollowsTheCodePageOnlyWhereThatOptionExists) {
  struct Row {
    const char* name;
    UINT codePage;
    int options, def;
    DWORD want;
  } rows[] = {
      {"932, option 1 exists", 932, 5, 0, 1},
      {"936, option 3 exists", 936, 5, 0, 3},
      {"949, option 2 exists", 949, 5, 0, 2},
      {"950, option 4 exists", 950, 5, 0, 4},
      {"932, one option: the PPD's default", 932, 1, 0, 0},
      {"936, two options: the PPD's default", 936, 2, 1, 1},
      {"949, two options: the PPD's default", 949, 2, 0, 0},
      {"950, four options: the PPD's default", 950, 4, 2, 2},
      {"1252 gives option 0", 1252, 5, 3, 0},
  };
  // The code pages pick a fixed index: 932 takes 1, 949 takes 2, 936 takes 3 and 950 takes 4. With
  // four options the indexes end at 3, so 950 keeps the PPD's default 2. Code page 1252 gives 0
  // even though the PPD says 3.
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetACP(row.codePage)) << row.name;
    ASSERT_TRUE(WriteSandboxFile(kPpd, FontSimmPpd(row.options, row.def))) << row.name;
    // Removes the cache of the row before, so that this row's text is parsed under its own code
    // page.
    DeleteFileW(kBpd);
    PPDOBJ* ppd = PpdCreateEx(kPpd, nullptr);
    ASSERT_NE(ppd, nullptr) << row.name;
    UIGROUP* simm = GroupAt(ppd, 0);
    ASSERT_NE(simm, nullptr) << row.name;
    EXPECT_STREQ(simm->head.keyword, "InstFontSimm") << row.name;
    EXPECT_EQ(simm->defaultIndex, row.want) << row.name;
    PpdDelete(ppd);
  }
}

TEST_F(BpdCache, ParsesOnceThenUsesTheBpd) {
  PPDCREATEINFO first = Load();
  EXPECT_FALSE(first.fromBpd);
  EXPECT_TRUE(first.bpdWritten);
  std::string bpd = ReadSandboxFile(kBpd);
  ASSERT_GT(bpd.size(), 380u);
  // The version word 56, low byte first; the explicit length 2 keeps the zero byte in the string.
  EXPECT_EQ(bpd.substr(12, 2), std::string("\x38\x00", 2));
  PPDCREATEINFO second = Load();
  EXPECT_TRUE(second.fromBpd);
  EXPECT_FALSE(second.bpdWritten);
}

TEST_F(BpdCache, TouchedPpdIsParsedAgain) {
  Load();
  // The high half is 31887777 against 30000000 in SetUp, which makes the PPD newer than its BPD.
  ASSERT_TRUE(SetWriteTime(kPpd, 0x26514000, 0x01E691A1));  // 2035, after the BPD was written
  PPDCREATEINFO info = Load();
  EXPECT_FALSE(info.fromBpd);
  EXPECT_TRUE(info.bpdWritten);
}

TEST_F(BpdCache, BpdOfAnotherPpdNameIsRefused) {
  Load();
  ASSERT_TRUE(WriteSandboxFile(u"C:\\ppd\\OTHER.PPD", text));
  // The same old time as the first PPD, so the copied BPD does not count as outdated and the name
  // stored in it has to be what refuses it.
  ASSERT_TRUE(SetWriteTime(u"C:\\ppd\\OTHER.PPD", 1000, 30000000));
  ASSERT_TRUE(WriteSandboxFile(u"C:\\ppd\\OTHER.BPD", ReadSandboxFile(kBpd)));
  PPDCREATEINFO info{};
  PPDOBJ* ppd = PpdCreateEx(u"C:\\ppd\\OTHER.PPD", &info);
  ASSERT_NE(ppd, nullptr);
  EXPECT_TRUE(info.bpdRejected);
  EXPECT_FALSE(info.fromBpd);
  PpdDelete(ppd);
}

TEST_F(BpdCache, DamagedBpdIsIgnoredAndRewritten) {
  struct Row {
    const char* name;
    size_t at;
    char value;
  } rows[] = {{"link into the head", 304, 0x10}, {"version", 12, 0x37}, {"size word", 1, 0x7F}};
  for (const Row& row : rows) {
    // Makes sure that a good BPD is in place before one of its bytes is changed.
    Load();
    std::string bpd = ReadSandboxFile(kBpd);
    bpd[row.at] = row.value;
    ASSERT_TRUE(WriteSandboxFile(kBpd, bpd));
    PPDCREATEINFO info = Load();
    EXPECT_FALSE(info.fromBpd) << row.name;
    EXPECT_TRUE(info.bpdWritten) << row.name;
    // A third load shows that the rewritten BPD is accepted again.
    EXPECT_TRUE(Load().fromBpd) << row.name;
  }
}

TEST_F(BpdCache, TruncatedBpdIsIgnored) {
  Load();
  std::string bpd = ReadSandboxFile(kBpd);
  // The size word still gives the full length, which the halved file cannot meet.
  ASSERT_TRUE(WriteSandboxFile(kBpd, bpd.substr(0, bpd.size() / 2)));
  EXPECT_FALSE(Load().fromBpd);
}

TEST_F(BpdCache, UnparseablePpdGivesNull) {
  // The option keyword of 41 characters makes the parse fail on the first line, and the failure is
  // reported in the info record.
  ASSERT_TRUE(WriteSandboxFile(kPpd, "*PageSize " + std::string(41, 'x') + ": \"x\"\n"));
  PPDCREATEINFO info{};
  EXPECT_EQ(PpdCreateEx(kPpd, &info), nullptr);
  EXPECT_EQ(info.parse.result, -4);
  EXPECT_EQ(info.parse.failLine, 1u);
  EXPECT_EQ(PpdCreate(u"C:\\ppd\\MISSING.PPD"), nullptr);
}

TEST_F(BpdCache, UnwritableBpdLeavesTheBlockUsable) {
  PlatFailCall("WriteFile", ERROR_DISK_FULL, -1, 0);
  // Load itself checks that the object is usable although its cache could not be written.
  PPDCREATEINFO info = Load();
  EXPECT_FALSE(info.bpdWritten);
  PlatClearFailures();
  // With writing possible again the PPD is still parsed, so the failed attempt left nothing that
  // passes for a BPD.
  EXPECT_FALSE(Load().fromBpd);
}

// A PPD cut to fit the format is not cached, so that each load reports the
// cut; the block is still given.
TEST_F(BpdCache, CutPpdIsAnsweredButNotCached) {
  ASSERT_TRUE(WriteSandboxFile(kPpd, ManyLines("*UIConstraints: *Duplex None *Duplex DuplexTumble\n", 70004)));
  // The second pass would find a BPD if the first had left one, and must report the same cut
  // again.
  for (int pass = 0; pass < 2; pass++) {
    PPDCREATEINFO info{};
    PackedPpd ppd(PpdCreateEx(kPpd, &info));
    ASSERT_NE(ppd, nullptr) << pass;
    EXPECT_EQ(ppd->constraints->count, 65535) << pass;
    EXPECT_FALSE(info.fromBpd) << pass;
    EXPECT_FALSE(info.bpdWritten) << pass;
    EXPECT_EQ(info.pack.constraints, 70004u) << pass;
    EXPECT_EQ(info.pack.constraintsKept, 65535u) << pass;
  }
  EXPECT_EQ(GetFileAttributesW(kBpd), INVALID_FILE_ATTRIBUTES);
}

// The reader's limit is reported as such, not as an unreadable file.
TEST_F(BpdCache, PpdOverTheReadersLimitIsReportedAsTooLarge) {
  HANDLE file = CreateFileW(kPpd, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Moving the end of the file makes it 67108865 bytes long, one over the limit, without writing
  // data.
  ASSERT_NE(SetFilePointer(file, 64 * 1024 * 1024 + 1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(SetEndOfFile(file));
  // The handle was opened without sharing, so it must be closed before PpdCreateEx can open the
  // file.
  CloseHandle(file);
  PPDCREATEINFO info{};
  EXPECT_EQ(PpdCreateEx(kPpd, &info), nullptr);
  EXPECT_EQ(info.parse.result, PPDERR_FILE);
  ASSERT_NE(info.parse.reason, nullptr);
  EXPECT_STREQ(info.parse.reason, "the file is too large: a PPD may have at most 64 MB");
}

}  // namespace
