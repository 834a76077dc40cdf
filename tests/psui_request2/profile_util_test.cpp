// Tests of the profile utility binding and its records (read back at their
// byte offsets from the stand-in's call record), loading the fixed and the
// saved profiles with the marks they leave, and the MRU list's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/request/profile_util.h"
#include "req2test.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

namespace {

class ProfileUtilTest : public Req2Test {
 protected:
  // The record of the last call of `exportName` from VJKEW1PU.txt as bytes,
  // and its strings field.
  bool LastRecord(const std::string& exportName, std::vector<BYTE>* bytes, std::string* strings) {
    // The call record has one line per call, with the export's name, the record in hex and the
    // strings parted by tabs. Each match overwrites the one before, so the last call wins. Without
    // a match the outputs stay untouched.
    std::istringstream lines(ReadStateFile("VJKEW1PU.txt"));
    std::string line, found;
    while (std::getline(lines, line)) {
      // The tab belongs to the prefix, so an export whose name merely begins with the wanted one
      // does not match.
      if (line.rfind(exportName + "\t", 0) == 0) found = line;
    }
    if (found.empty()) return false;
    std::istringstream fields(found);
    std::string name, hex;
    std::getline(fields, name, '\t');
    std::getline(fields, hex, '\t');
    std::getline(fields, *strings, '\t');
    bytes->clear();
    // Two digits make one byte, so "5C000000" becomes 5C 00 00 00, which At() reads as 92.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes->push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return true;
  }
  // Opening the file truncates it, so each script replaces the one before. The stream is a
  // temporary that closes at the end of the statement, and the text is on disk before the next
  // call into the utility.
  void Script(const std::string& text) { std::ofstream(std::string(PlatStateDir()) + "/VJKEW1PU-prof.txt") << text; }
  // The identifier the stand-in gives its profile `n`.
  static std::vector<BYTE> StandInId(DWORD n) { return Words({n, 0x1F1, 0, 0}); }
};

DWORD At(const std::vector<BYTE>& bytes, size_t offset) { return Le32(bytes.data(), offset); }

// Keeps one char of each unit, which is enough for the ASCII names compared here. A null pointer
// gives an empty string.
std::string Ascii(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

TEST_F(ProfileUtilTest, TheUtilityIsBoundWithItsEightExports) {
  KVNUTILITY table;
  // Filled with a non-zero pattern, so the null module after the failed load shows that the load
  // cleared the table itself.
  memset(&table, 0xCC, sizeof(table));
  EXPECT_FALSE(LoadKVNUtility(&table));
  EXPECT_EQ(table.module, nullptr) << "the table is cleared";
  WithUtility();
  ASSERT_TRUE(LoadKVNUtility(&table));
  EXPECT_NE(table.module, nullptr);
  EXPECT_NE(table.DoesMaxPerProfsExist, nullptr);
  EXPECT_TRUE(UnloadKVNUtility(&table));
  // Unloading clears the module again, so the table does not keep a handle that was given back.
  EXPECT_EQ(table.module, nullptr);
  EXPECT_FALSE(UnloadKVNUtility(nullptr));
}

TEST_F(ProfileUtilTest, SavingFillsTheWriteRecordAndMarksTheCrc) {
  WithUtility();
  ui_->devMode.dm.dmCopies = 7;
  ASSERT_TRUE(SaveProfile(ui_, u"Seven copies", nullptr));
  std::vector<BYTE> record;
  std::string strings;
  ASSERT_TRUE(LastRecord("WritePerProfile", &record, &strings));
  // The record's first word repeats its own size, 92.
  ASSERT_EQ(record.size(), 92u);
  EXPECT_EQ(At(record, 0), 92u);
  EXPECT_EQ(At(record, 4), 1u);
  // Both values are accepted because the flags depend on whether the account running the test is
  // an administrator of the printer.
  EXPECT_TRUE(At(record, 8) == 9u || At(record, 8) == 10u) << At(record, 8);
  EXPECT_EQ(std::vector<BYTE>(record.begin() + 12, record.begin() + 28), StandInId(1)) << "filled by the utility";
  // Pairs of a byte offset and the word expected there. Fields that vary from run to run, such as
  // the block's address, are checked separately below.
  const DWORD constants[][2] = {{28, 896}, {32, 1}, {36, 1}, {40, 1}, {44, 0}, {48, 0}, {52, 0}, {64, 1}, {80, 0}, {88, 0}};
  for (const auto& field : constants) EXPECT_EQ(At(record, field[0]), field[1]) << "offset " << field[0];
  EXPECT_NE(At(record, 60), 0u) << "the block";
  EXPECT_GT(At(record, 68), 16u) << "its size";
  EXPECT_EQ(strings, "1.0|" + Ascii(ui_->printerName) + "|" + Ascii(ui_->driverName) + "|Seven copies");
  // The sum is computed again over the public part of the devmode, so nothing may change that part
  // between the save and this line.
  EXPECT_EQ(ui_->devMode.profileCrc, Filter_CalcCRC32(&ui_->devMode.dm));
}

TEST_F(ProfileUtilTest, ASavedProfileLoadsWithItsMarksAndTheOutputAtThePrinter) {
  WithUtility();
  ui_->devMode.dm.dmCopies = 7;
  ASSERT_TRUE(SaveProfile(ui_, u"Seven copies", nullptr));
  ui_->devMode.dm.dmCopies = 1;
  // All ten low bits are set beforehand, so finding them 0 after the load shows that the load
  // cleared them.
  ui_->devMode.flags1 |= 0x3FF;
  std::vector<BYTE> id = StandInId(1);
  ASSERT_TRUE(LoadProfile(ui_, u"Seven copies", u"user", id.data(), 10));
  EXPECT_EQ(ui_->devMode.dm.dmCopies, 7);
  EXPECT_EQ(ui_->devMode.flags1 & 0x3FF, 0u) << "output to the printer, no hold kind, no keep-duplicates";
  EXPECT_EQ(Le32(&ui_->devMode, 1720), 11u);
  // The identifier follows the word at 1720 directly: it starts at 1720 + 4 = 1724 and ends before
  // 1724 + 16 = 1740.
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(&ui_->devMode) + 1724, reinterpret_cast<BYTE*>(&ui_->devMode) + 1740), id);
  std::vector<BYTE> record;
  std::string strings;
  ASSERT_TRUE(LastRecord("GetPerProf", &record, &strings));
  EXPECT_EQ(At(record, 0), 44u);
  EXPECT_EQ(At(record, 12), 10u) << "the flags";
  EXPECT_EQ(std::vector<BYTE>(record.begin() + 16, record.begin() + 32), id);
  EXPECT_NE(At(record, 36), 0u) << "the second call gives a buffer";

  std::vector<BYTE> unknown = StandInId(9);
  EXPECT_FALSE(LoadProfile(ui_, u"Gone", u"admin", unknown.data(), 9));
  // The identifier is a saved one here, so it is the unknown kind that makes the load fail.
  EXPECT_FALSE(LoadProfile(ui_, u"Other", u"other", id.data(), 9));
}

TEST_F(ProfileUtilTest, ChangingAndDeletingFillTheirRecords) {
  WithUtility();
  ASSERT_TRUE(SaveProfile(ui_, u"Mine", nullptr));
  std::vector<BYTE> id = StandInId(1);
  ASSERT_TRUE(ChangeProfile(ui_, u"Mine", id.data(), 10));
  std::vector<BYTE> record;
  std::string strings;
  ASSERT_TRUE(LastRecord("ChangePerProf", &record, &strings));
  ASSERT_EQ(record.size(), 140u);
  // Offset and expected word again, for the 140-byte change record. The flags passed to
  // ChangeProfile come back at offset 16, and the identifier takes the 16 bytes from offset 20.
  const DWORD fields[][2] = {{0, 140}, {4, 1}, {12, 2}, {16, 10}, {40, 4092}, {44, 0}, {64, 0}, {68, 384},
                             {72, 1}, {76, 1}, {80, 1}, {84, 0}, {88, 0}, {92, 0}, {100, 0x10001}, {120, 0}, {136, 0}};
  for (const auto& field : fields) EXPECT_EQ(At(record, field[0]), field[1]) << "offset " << field[0];
  EXPECT_EQ(std::vector<BYTE>(record.begin() + 20, record.begin() + 36), id);
  EXPECT_NE(At(record, 104), 0u);
  EXPECT_GT(At(record, 108), 16u);
  // Cutting at the first bar leaves out the leading string, so only the profile's name and the
  // version text are compared.
  EXPECT_EQ(strings.substr(strings.find('|')), "|Mine|1.0");

  ASSERT_TRUE(DeleteProfile(ui_, u"Mine", id.data(), 10));
  ASSERT_TRUE(LastRecord("DeletePerProf", &record, &strings));
  ASSERT_EQ(record.size(), 40u);
  EXPECT_EQ(At(record, 0), 40u);
  EXPECT_EQ(At(record, 8), 2u);
  EXPECT_EQ(At(record, 16), 10u);
  // The delete record keeps flags and identifier at the same offsets as the change record, 16 and
  // 20, though it is only 40 bytes long.
  EXPECT_EQ(std::vector<BYTE>(record.begin() + 20, record.begin() + 36), id);
  EXPECT_EQ(strings.substr(strings.find('|')), "|Mine");
  EXPECT_FALSE(DeleteProfile(ui_, u"Mine", id.data(), 10)) << "gone already";
}

TEST_F(ProfileUtilTest, TheMaximumAndAMissingUtilityRefuse) {
  EXPECT_FALSE(canAddProfile(ui_, FALSE));
  EXPECT_FALSE(SaveProfile(ui_, u"Nowhere", nullptr));
  WithUtility();
  EXPECT_TRUE(canAddProfile(ui_, FALSE));
  std::vector<BYTE> record;
  std::string strings;
  ASSERT_TRUE(LastRecord("DoesMaxPerProfsExist", &record, &strings));
  EXPECT_EQ(record.size(), 20u);
  // The second argument picks the flags sent to the utility: FALSE sends 10 and TRUE sends 9.
  EXPECT_EQ(At(record, 12), 10u);
  EXPECT_TRUE(canAddProfile(ui_, TRUE));
  ASSERT_TRUE(LastRecord("DoesMaxPerProfsExist", &record, &strings));
  EXPECT_EQ(At(record, 12), 9u);
  Script("max 1\n");
  EXPECT_FALSE(canAddProfile(ui_, FALSE));
  // This script no longer holds the limit, so the refusal now comes from the export's scripted
  // answer.
  Script("DoesMaxPerProfsExist 5\n");
  EXPECT_FALSE(canAddProfile(ui_, FALSE));
  // The maximum check is back to its normal answer here, so it is the write that makes the save
  // fail.
  Script("WritePerProfile 1\n");
  EXPECT_FALSE(SaveProfile(ui_, u"Refused", nullptr));
}

TEST_F(ProfileUtilTest, TheFactoryProfileRebuildsTheRecordAndWritesItsValues) {
  // Remembered before the load, because the load rebuilds the record that holds this open handle,
  // and the fixture's context still needs it.
  HKEY listKey = ui_->devMode.userListKey;
  ui_->devMode.dm.dmCopies = 9;
  // The factory profile takes neither the utility nor an identifier. It leaves the identifier 1,
  // 0, 0, 0 in the devmode by itself.
  ASSERT_TRUE(LoadProfile(ui_, u"Factory defaults", u"factory", nullptr, 5));
  EXPECT_EQ(ui_->devMode.dm.dmCopies, 1);
  EXPECT_EQ(ui_->devMode.userListKey, listKey) << "the open list key is kept";
  EXPECT_EQ(Le32(&ui_->devMode, 1720), 5u);
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(&ui_->devMode) + 1724, reinterpret_cast<BYTE*>(&ui_->devMode) + 1740),
            Words({1, 0, 0, 0}));
  EXPECT_EQ(UserValue(u"EnableSummary"), Words({0}));
  EXPECT_EQ(PrinterValue(u"SWEnable"), std::vector<BYTE>{0}) << "the driver's name does not begin with Vosk";
}

TEST_F(ProfileUtilTest, TheInstalledProfileIsTheStoredDocumentBlock) {
  EXPECT_FALSE(LoadProfile(ui_, u"Installed defaults", u"installed", nullptr, 5)) << "no block stored";
  // The block is stored with 4 copies and the devmode then set to 1, so the 4 after the load can
  // only come from the block.
  ui_->devMode.dm.dmCopies = 4;
  ASSERT_TRUE(WriteDocSettingDCDForPerProf(printer_, &ui_->devMode, &ui_->printerData));
  ui_->devMode.dm.dmCopies = 1;
  ASSERT_TRUE(LoadProfile(ui_, u"Installed defaults", u"installed", nullptr, 5));
  EXPECT_EQ(ui_->devMode.dm.dmCopies, 4);
  EXPECT_EQ(Le32(&ui_->devMode, 1720), 5u);
  // The first identifier word is 2 for the installed profile, where the factory one leaves 1.
  EXPECT_EQ(Le32(&ui_->devMode, 1724), 2u);
}

TEST_F(ProfileUtilTest, TheMruListMovesAProfileToTheFront) {
  auto id = [](DWORD n) { return Words({n, 0x1F1, 0, 0}); };
  // Builds the whole 128-byte value: the header words 1 and 20, then 20 bytes per pair in the
  // order given, then zeros. Two pairs give 8 + 40 = 48 bytes and 80 bytes of padding.
  auto expected = [](std::initializer_list<std::pair<DWORD, DWORD>> entries) {
    std::vector<BYTE> bytes = Words({1, 20});
    for (auto [n, counter] : entries) {
      std::vector<BYTE> entry = Words({n, 0x1F1, 0, 0, counter});
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    bytes.resize(128, 0);
    return bytes;
  };
  UpdateMruList(ui_, nullptr, id(1).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{1, 1}}));
  // A profile new to the list goes in front with the old front counter plus 1, here 1 + 1 = 2, and
  // the others keep their counters.
  UpdateMruList(ui_, nullptr, id(2).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{2, 2}, {1, 1}}));
  UpdateMruList(ui_, nullptr, id(1).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{1, 3}, {2, 2}}));
  UpdateMruList(ui_, nullptr, id(1).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{1, 3}, {2, 2}})) << "first already: nothing changes";
  // Four more profiles fill the six places. The front counter was 3, so they get 4 to 7.
  for (DWORD n = 3; n <= 6; ++n) UpdateMruList(ui_, nullptr, id(n).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{6, 7}, {5, 6}, {4, 5}, {3, 4}, {1, 3}, {2, 2}}));
  // The fifth entry becomes first with the old first counter plus 1.
  UpdateMruList(ui_, nullptr, id(1).data());
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{1, 8}, {6, 7}, {5, 6}, {4, 5}, {3, 4}, {2, 2}}));
  // A seventh profile pushes the sixth off.
  UpdateMruList(ui_, nullptr, id(7).data());
  // The new counter is 8 + 1 = 9. Profile 2, last in the full list, is the one that drops out.
  EXPECT_EQ(UserValue(u"MRU_PROFILES"), expected({{7, 9}, {1, 8}, {6, 7}, {5, 6}, {4, 5}, {3, 4}}));
  PBYTE blank = getBlankMruList();
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(std::vector<BYTE>(blank, blank + 128), expected({}));
  // The blank list is a global memory block that the caller has to free.
  GlobalFree(blank);
}

}  // namespace
