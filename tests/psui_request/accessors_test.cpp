// Tests of the setting accessors on the sheet context, checked at the bytes
// of the working record and the printer-properties copy.
#include <cstring>
#include <string>

#include "psui/core/ppd/ppdkeys.h"
#include "requesttest.h"

namespace {

using AccessorTest = RequestTest;

// Calls the get and set functions directly on the sheet context `ui_` and checks where their
// values land, reading raw little-endian fields at fixed offsets of the record. Working from bytes
// instead of struct members also catches a field that has moved within the record. The steps of a
// test build on one another, since they share one context, so they can't be reordered freely. The
// return value is checked beside the bytes, because a refused value has to leave the record as it
// was.
std::string Text(const WCHAR* buffer) { return Narrow(buffer); }

TEST_F(AccessorTest, PagesPerSheetTakesOnlyItsCountsAndSetsTheLayoutMode) {
  // Starts from layout 0, so the 1 read at offset 1684 must come from the setter.
  ui_->devMode.qdfLayout = 0;
  EXPECT_EQ(setMultiPage(ui_, 9), 1);
  // Offset 408 holds a code, not the count: nine pages are stored as 5, which the getter turns
  // back into "_9up".
  EXPECT_EQ(Le16(Record(), 408), 5u);
  EXPECT_EQ(Le16(Record(), 1684), 1u);
  // Five pages is refused. The 5 still found at offset 408 is the code for nine pages, not this
  // argument.
  EXPECT_EQ(setMultiPage(ui_, 5), 0);
  EXPECT_EQ(Le16(Record(), 408), 5u);
  WCHAR name[UIACC_NAME_UNITS];
  EXPECT_EQ(getMultiPage(ui_, name), 1);
  EXPECT_EQ(Text(name), "_9up");
  // Last page first asks for the second layout mode; one page a sheet none.
  EXPECT_EQ(setLastPageFirst(ui_, 1), 1);
  EXPECT_EQ(Le16(Record(), 1684), 2u);
  EXPECT_EQ(setMultiPage(ui_, 1), 1);
  EXPECT_EQ(Le16(Record(), 1684), 0u);
  // Booklet and poster keep their layout.
  ui_->devMode.qdfLayout = 3;
  EXPECT_EQ(setMultiPage(ui_, 4), 1);
  EXPECT_EQ(Le16(Record(), 1684), 3u);
}

// Last page first is the 32-bit field at 1688, the printer's own pages per sheet the byte at 412.
// Switching either on clears the other.
TEST_F(AccessorTest, LastPageFirstAndPrinterPagesPerSheetExcludeEachOther) {
  setLastPageFirst(ui_, 1);
  setPrinterMultiPage(ui_, 1);
  EXPECT_EQ(Le32(Record(), 1688), 0u);
  EXPECT_EQ(Record()[412], 1);
  setLastPageFirst(ui_, 1);
  EXPECT_EQ(Record()[412], 0);
  EXPECT_EQ(getLastPageFirst(ui_), 1);
}

// Booklet (3) and poster (4) share the layout word at 1684. Switching one off may clear its own
// value but not the other's, hence the check in both directions.
TEST_F(AccessorTest, BookletOffLeavesAPosterAlone) {
  setPoster(ui_, 1);
  setBooklet(ui_, 0);
  EXPECT_EQ(Le16(Record(), 1684), 4u);
  setBooklet(ui_, 1);
  EXPECT_EQ(Le16(Record(), 1684), 3u);
  setPoster(ui_, 0);
  EXPECT_EQ(Le16(Record(), 1684), 3u);
}

TEST_F(AccessorTest, OutputKindsReplaceEachOther) {
  setPrintHold(ui_, 96, 1);
  // The low ten bits hold the output kind together with the hold bits: 96 | 0x200 is 0x260. Fax
  // then has to leave exactly 0x10, with nothing of the hold remaining.
  EXPECT_EQ(Le32(Record(), 224) & 0x3FF, 96u | 0x200u);
  setFax(ui_, 1);
  EXPECT_EQ(Le32(Record(), 224) & 0x3FF, 0x10u);
  EXPECT_EQ(getFax(ui_), 1);
  setFax(ui_, 0);
  EXPECT_EQ(Le32(Record(), 224) & 0x3FF, 0u);
  EXPECT_EQ(setOutputFormat(ui_, 8), 1);
  // Format 8 is stored as 14, and the getter maps it back to 8.
  EXPECT_EQ(Le32(Record(), 224) & 0x1F, 14u);
  EXPECT_EQ(getOutputFormat(ui_), 8);
  WCHAR windows[MAX_PATH] = {};
  ASSERT_GE(GetWindowsDirectoryW(windows, MAX_PATH), 2u);
  // The overlay file goes on the drive of the Windows directory, so the expected path takes its
  // letter from the system instead of assuming one.
  const std::string expected = std::string(1, static_cast<char>(windows[0])) + ":\\~OVR0001.TMP";
  EXPECT_EQ(WideAt(Record(), 238, 40), expected);
  // Format 3 leaves no output kind behind: the ten bits drop to 0, which reads back as format 0.
  setOutputFormat(ui_, 3);
  EXPECT_EQ(Le32(Record(), 224) & 0x3FF, 0u);
  EXPECT_EQ(getOutputFormat(ui_), 0);
}

TEST_F(AccessorTest, APinIsRightAlignedAndGivenOnlyToItsUser) {
  WCHAR user[256] = {};
  // GetUserNameW takes the buffer size in characters and overwrites it with the length, so it is
  // set just before the call.
  DWORD size = 256;
  ASSERT_TRUE(GetUserNameW(user, &size));
  EXPECT_EQ(setPHPssd(ui_, u"7"), 1);
  // The field is four digits and a terminator, so "7" becomes "0007". The explicit length 5 brings
  // the terminator into the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record()) + 1570, 5), std::string("0007\0", 5));
  EXPECT_EQ(setPHUserName(ui_, user), 1);
  WCHAR pin[UIACC_PIN_UNITS + 4];
  EXPECT_EQ(getPHPssd(ui_, pin), 1);
  EXPECT_EQ(Text(pin), "7");
  // For another user the getter still answers 1 but gives an empty string, so the return value
  // doesn't tell whether a PIN was withheld.
  setPHUserName(ui_, u"somebody-else");
  EXPECT_EQ(getPHPssd(ui_, pin), 1);
  EXPECT_EQ(Text(pin), "");
  // Zeros only are given out whole; a longer PIN keeps its first four.
  setPHUserName(ui_, user);
  setPHPssd(ui_, u"0000");
  getPHPssd(ui_, pin);
  EXPECT_EQ(Text(pin), "0000");
  setPHPssd(ui_, u"123456");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record()) + 1570, 5), std::string("1234\0", 5));
  EXPECT_EQ(setPHPssd(ui_, u""), 0);
  EXPECT_EQ(setPHPssd(ui_, nullptr), 0);
}

// With no stored name the getter gives the current Windows user, cut to 24 characters. Offset 1520
// must stay 0, because reading must not write that name into the record.
TEST_F(AccessorTest, ReadingTheHoldUserLeavesAnEmptyNameEmpty) {
  ui_->devMode.holdUser[0] = 0;
  WCHAR user[256] = {};
  DWORD size = 256;
  ASSERT_TRUE(GetUserNameW(user, &size));
  WCHAR name[UIACC_HOLDUSER_UNITS];
  EXPECT_EQ(getPHUserName(ui_, name), 1);
  EXPECT_EQ(Text(name), Narrow(user).substr(0, 24));
  EXPECT_EQ(Le16(Record(), 1520), 0u);
}

TEST_F(AccessorTest, NamedBitsOfTheOptionWord) {
  // This bit works in reverse: clear means that printer widths are used.
  ui_->devMode.flags1 &= ~0x04000000u;
  EXPECT_EQ(getUsePrinterWidths(ui_), 1);
  // High comes first so that Low has something to replace. The mask covers both bits, and just
  // 0x80000000 may be left.
  setDataCompress(ui_, u"High");
  setDataCompress(ui_, u"Low");
  EXPECT_EQ(Le32(Record(), 224) & 0x80000400u, 0x80000000u);
  // An unknown name clears both bits, which reads back as "None".
  setDataCompress(ui_, u"Other");
  EXPECT_EQ(Le32(Record(), 224) & 0x80000400u, 0u);
  WCHAR name[UIACC_NAME_UNITS];
  getDataCompress(ui_, name);
  EXPECT_EQ(Text(name), "None");
  setMargins(ui_, u"NoMargins");
  EXPECT_NE(Le32(Record(), 224) & 0x02000000u, 0u);
  setMargins(ui_, u"Anything");
  EXPECT_EQ(Le32(Record(), 224) & 0x02000000u, 0u);
}

TEST_F(AccessorTest, InstalledMemoryBelowTheSmallestOptionChoosesTheFirst) {
  const UIGROUP* group = ui_->ppd->predefined[UIGRP_VMOPTION];
  ASSERT_NE(group, nullptr);
  const BYTE* data = reinterpret_cast<const BYTE*>(&ui_->printerData);
  // The size is kept as given at offset 16, while the option index goes into the byte at 48 plus
  // the group's class index. Offset 12 receives the virtual memory in bytes.
  EXPECT_EQ(setInstalledMemory(ui_, 16), 1);
  EXPECT_EQ(data[48 + group->classIndex], 0);
  EXPECT_EQ(Le32(data, 16), 16u);
  EXPECT_EQ(Le32(data, 12), 4194304u);
  EXPECT_EQ(setInstalledMemory(ui_, 1000), 1);
  EXPECT_EQ(data[48 + group->classIndex], 1);
  EXPECT_EQ(Le32(data, 12), 8388608u);
  EXPECT_EQ(getInstalledMemory(ui_), 1000);
  // Virtual memory is stored in bytes but returned in kilobytes: 8388608 / 1024 = 8192.
  EXPECT_EQ(getVirtualMemory(ui_), 8192);
}

TEST_F(AccessorTest, APaperOutsideTheSheetsListChangesNothing) {
  // A copy of the whole record shows a change in any field, not just in the paper fields.
  const PSDEVMODE before = ui_->devMode;
  EXPECT_EQ(setPageSize(ui_, 4444), 0);
  EXPECT_EQ(std::memcmp(&before, &ui_->devMode, sizeof(before)), 0);
  ASSERT_GE(ui_->paperCount, 2u);
  const WORD paper = static_cast<const WORD*>(ui_->paperNumbers)[1];
  // Sets the custom-size flags first, so that their removal by a listed paper can be seen.
  ui_->devMode.dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  // An accepted paper answers 0 just as the refused 4444 did; the record tells the two apart.
  EXPECT_EQ(setPageSize(ui_, paper), 0);
  EXPECT_EQ(Le16(Record(), 78), paper);
  EXPECT_EQ(Le32(Record(), 72) & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
  EXPECT_EQ(Le32(Record(), 72) & (DM_PAPERSIZE | DM_FORMNAME), DWORD(DM_PAPERSIZE | DM_FORMNAME));
  EXPECT_EQ(DocumentOption("PageSize"), 1);
}

TEST_F(AccessorTest, PaperSourcesByIndexOrByWindowsBinNumber) {
  EXPECT_EQ(setPaperSource(ui_, u"Tray1"), 1);
  EXPECT_EQ(Le16(Record(), 88), 15u);
  EXPECT_EQ(setPaperSource(ui_, u"Tray2"), 1);
  EXPECT_EQ(Le16(Record(), 88), 256u);
  WCHAR name[UIACC_NAME_UNITS];
  EXPECT_EQ(getPaperSource(ui_, name), 1);
  EXPECT_EQ(Text(name), "Tray2");
  // An unknown name must leave the bin of Tray2 in place.
  EXPECT_EQ(setPaperSource(ui_, u"NoSuchTray"), 0);
  EXPECT_EQ(Le16(Record(), 88), 256u);
  // Bins as Windows bin numbers: an unknown number has no source.
  ui_->devMode.flags2 |= 0x4;
  ui_->devMode.dm.dmDefaultSource = 12345;
  EXPECT_EQ(getPaperSource(ui_, name), 0);
}

// These setters write twice, to the record and to the option index of the PPD group. The two may
// differ: duplex 3 selects option 2.
TEST_F(AccessorTest, CollateDuplexAndSmoothingAlsoChooseTheirPpdOption) {
  setCollate(ui_, 0);
  EXPECT_EQ(Le16(Record(), 100), 0u);
  EXPECT_EQ(DocumentOption("Collate"), 0);
  // A nonzero value other than 1 is stored as 1.
  setCollate(ui_, 5);
  EXPECT_EQ(Le16(Record(), 100), 1u);
  EXPECT_EQ(DocumentOption("Collate"), 1);
  EXPECT_EQ(setDuplex(ui_, 3), 1);
  EXPECT_EQ(Le16(Record(), 94), 3u);
  EXPECT_EQ(DocumentOption("Duplex"), 2);
  EXPECT_EQ(setDuplex(ui_, 4), 0);
  EXPECT_EQ(Le16(Record(), 94), 3u);
  setSmoothImg(ui_, 1);
  EXPECT_EQ(DocumentOption("JCLQKImageSmoothing"), 1);
  setSmoothImg(ui_, 0);
  EXPECT_EQ(DocumentOption("JCLQKImageSmoothing"), 0);
  EXPECT_EQ(Le32(Record(), 224) & 0x20000000u, 0u);
}

TEST_F(AccessorTest, FeatureKeywordsAreExactAndBounded) {
  EXPECT_EQ(setOptFeat(ui_, "Jog", u"Sets", 0), 1);
  EXPECT_EQ(DocumentOption("Jog"), 1);
  // Keywords are matched with case, so "sets" doesn't find "Sets".
  EXPECT_EQ(setOptFeat(ui_, "Jog", u"sets", 0), 0);
  EXPECT_EQ(setOptFeat(ui_, "NoSuchGroup", u"Sets", 0), 0);
  EXPECT_EQ(setOptFeat(ui_, "Jog", nullptr, 0), 0);
  std::u16string longName(300, u'S');
  EXPECT_EQ(setOptFeat(ui_, "Jog", longName.c_str(), 0), 0);
  EXPECT_EQ(DocumentOption("Jog"), 1);
  WCHAR keyword[33];
  EXPECT_EQ(getOptFeat(ui_, "Jog", keyword, 33, 0), 1);
  EXPECT_EQ(Text(keyword), "Sets");
  // Three units hold two characters and the terminator. The keyword is cut to "Se" and the call
  // still succeeds.
  WCHAR tiny[3];
  EXPECT_EQ(getOptFeat(ui_, "Jog", tiny, 3, 0), 1);
  EXPECT_EQ(Text(tiny), "Se");
  EXPECT_EQ(getOptFeat(ui_, "NoSuchGroup", keyword, 33, 0), 0);
}

TEST_F(AccessorTest, NamesAndCharacterSets) {
  // The buffer is filled beforehand because an unknown number, 42, answers 1 without touching it.
  WCHAR name[UIACC_NAME_UNITS] = u"kept";
  ui_->devMode.formSubstitution = 42;
  EXPECT_EQ(getSubForms(ui_, name), 1);
  EXPECT_EQ(Text(name), "kept");
  ui_->devMode.formSubstitution = 7;
  getSubForms(ui_, name);
  EXPECT_EQ(Text(name), "IgnoreSizeUseTray");
  ui_->devMode.downloadFormat = 0x10;
  EXPECT_EQ(getFontDownloadFormat(ui_, name), 0);
  EXPECT_EQ(setFontDownloadFormat(ui_, u"Type42"), 1);
  // 0x14 is the earlier 0x10 with 4 added: the setter keeps the bits that aren't part of the
  // format.
  EXPECT_EQ(Le32(Record(), 232), 0x14u);
  EXPECT_EQ(setFontDownloadFormat(ui_, u"Type3"), 0);
  EXPECT_EQ(Le32(Record(), 232), 0x14u);
  ui_->devMode.charSets = 0;
  setCharSetEnable(ui_, u"WL", 1);
  setCharSetEnable(ui_, u"WE", 1);
  setCharSetEnable(ui_, u"XX", 1);
  // WL and WE contribute one bit each, 0x80 and 0x02 between them; the unknown XX adds none.
  EXPECT_EQ(Le32(Record(), 1016), 0x82u);
  EXPECT_EQ(isCharSetEnabled(ui_, u"WL"), 1);
  EXPECT_EQ(isCharSetEnabled(ui_, u"W1"), 0);
  EXPECT_EQ(isCharSetEnabled(ui_, u"XX"), 0);
  EXPECT_EQ(setAcctCmpName(ui_, u"A-VERY-LONG-COMPUTER-NAME-THAT-DOES-NOT-FIT-IN-FORTY"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record()) + 1601), "A-VERY-LONG-COMPUTER-NAME-THAT-DOES-NOT-");
  // Forty characters fill 1601 to 1640, so the terminator falls on 1641.
  EXPECT_EQ(Record()[1641], 0);
}

TEST_F(AccessorTest, RegistryValuesBehindTheirSettings) {
  EXPECT_EQ(getJobSummary(ui_), 0);
  EXPECT_EQ(setJobSummary(ui_, 1), 1);
  EXPECT_EQ(getJobSummary(ui_), 1);
  EXPECT_EQ(setShowPrinterStatus(ui_, 1), 1);
  EXPECT_EQ(getShowPrinterStatus(ui_), 1);
  EXPECT_EQ(setShowPrinterStatus(ui_, 0), 1);
  // Starts at 9, so the 0 checked below must have been read from the printer's data.
  BYTE value = 9;
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"SWEnable"), &type, &value, 1, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(getShowPrinterStatus(ui_), 0);
}

TEST_F(AccessorTest, TheContext) {
  WCHAR path[UIACC_PATH_UNITS] = {};
  GetModulePath(path, UIACC_PATH_UNITS);
  const std::string directory = Text(path);
  ASSERT_FALSE(directory.empty());
  EXPECT_TRUE(directory.back() == '\\' || directory.back() == '/');
  EXPECT_EQ(Narrow(getFrameId(ui_)), "DocProps");
  ui_->sheetKind = UIDATA_DEVICE_SHEET;
  EXPECT_EQ(isPrnProp(ui_), 1);
  EXPECT_EQ(Narrow(getFrameId(ui_)), "PrintProps");
  EXPECT_EQ(getPrinterHandle(ui_), printer_);
  // Any nonzero argument would do for this check: 7 is stored as 1, and the context itself is
  // returned.
  EXPECT_EQ(SetbEnableApply(ui_, 7), ui_);
  EXPECT_EQ(ui_->applyEnabled, 1u);
  WCHAR name[UIACC_PATH_UNITS];
  EXPECT_EQ(getPPDName(ui_, name, UIACC_PATH_UNITS), 1);
  EXPECT_EQ(Text(name), Narrow(ui_->ppd->ppdPath));
}

}  // namespace
