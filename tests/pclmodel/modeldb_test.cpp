// The model database: model lookup with INI aliases, the model records and
// device tables as bytes, character-set masks, the user's country, the
// per-program choices of "ALIAS" and the tray table.
#include "pclui/model/tables/modeldb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pclui/model/store/modelalias.h"
#include "pclui/model/tables/modeltray.h"
#include "res_ids.h"
#include "tests/support/modeltest.h"
#include "tests/support/spooltest.h"

namespace {

using ModelDb = ModelTest;

// A driver name is turned into a zero-based model index. A direct match ignores case, a name found
// in the INI file leads to the model it stands for, and a name that leads nowhere gives -1, so
// callers must check the sign before using the result.
TEST_F(ModelDb, ModelIndexByNameAndAlias) {
  // The section is the driver name to look up and its Model key names the model it stands for.
  // "Torvane TL 2400 XL" is model 1, so the alias row must give 1 as well.
  ASSERT_TRUE(WritePrivateProfileStringA("Vosk Laser 24", "Model", "Torvane TL 2400 XL", "VJKEW2DD.INI"));
  struct Row {
    const char* name;
    const char* driver;
    int expected;
  };
  const Row rows[] = {
      {"first model", "Torvane TL 1200", 0},
      {"case ignored", "TORVANE tl 1600 cs", 4},
      {"alias in the INI file", "Vosk Laser 24", 1},
      {"unknown name", "Torvane TL 9999", -1},
      {"empty name", "", -1},
  };
  for (const Row& row : rows) EXPECT_EQ(GetModelIndex(module_, row.driver), row.expected) << row.name;
  EXPECT_EQ(GetModelIndex(module_, nullptr), -1);
}

TEST_F(ModelDb, ModelRecordBytes) {
  BYTE buffer[kModelNameAndRecordSize];
  // The fill is neither zero nor text, so a zero found at byte 31 must have been written by
  // LoadModelRecord. The name has 18 characters; byte 31 is the last of its 32-byte field.
  std::memset(buffer, 0xCC, sizeof buffer);
  ASSERT_TRUE(LoadModelRecord(buffer, 1, module_));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Torvane TL 2400 XL");
  EXPECT_EQ(buffer[31], 0);  // padded with zeros
  struct Row {
    const char* name;
    size_t offset;
    BYTE lo, hi;
  };
  // Name 32 bytes, then word k of the record at 32 + 2k.
  const Row rows[] = {
      {"standard memory 16", 32, 0x10, 0x00},   {"maximum memory 272", 34, 0x10, 0x01},
      {"render limit", 36, 0xFF, 0x7F},         {"paper table 1", 46, 0x01, 0x00},
      {"custom limits index 1", 78, 0x01, 0x00}, {"font caps", 84, 0x01, 0x00},
      {"finish caps 0x8A14", 88, 0x14, 0x8A},   {"paper caps 0x10", 90, 0x10, 0x00},
      {"PCL XL 0x100", 92, 0x00, 0x01},         {"flash 2", 94, 0x02, 0x00},
      {"option model 1", 100, 0x01, 0x00},      {"model values", 110, 0x41, 0x00},
      {"last word 0x13E", 112, 0x3E, 0x01},
  };
  // Both bytes are compared on their own to pin the low-byte-first order: 272 is 0x0110, so offset
  // 34 holds 0x10 and offset 35 holds 0x01.
  for (const Row& row : rows) {
    EXPECT_EQ(buffer[row.offset], row.lo) << row.name;
    EXPECT_EQ(buffer[row.offset + 1], row.hi) << row.name;
  }
  EXPECT_FALSE(LoadModelRecord(buffer, 5, module_));  // no sixth model
  // GetModelIndex gives -1 for an unknown name, so its result can be passed on unchecked and the
  // load fails cleanly.
  EXPECT_FALSE(LoadModelRecord(buffer, -1, module_));
}

TEST_F(ModelDb, DeviceResourceSizesAndCopies) {
  BYTE table[48] = {};
  // A size of 0 asks for the length, with or without a buffer. The 48 bytes are an 8-byte head and
  // room for five 8-byte entries.
  EXPECT_EQ(LoadDeviceResource(module_, RT_PCL_RESOLUTIONS, 2, nullptr, 0), 48);
  EXPECT_EQ(LoadDeviceResource(module_, RT_PCL_RESOLUTIONS, 2, table, 0), 48);
  // The count is clipped to the buffer: 10 comes back instead of 48, so this result alone does not
  // tell a caller that the table is longer.
  EXPECT_EQ(LoadDeviceResource(module_, RT_PCL_RESOLUTIONS, 2, table, 10), 10);
  ASSERT_EQ(LoadDeviceResource(module_, RT_PCL_RESOLUTIONS, 2, table, sizeof table), 48);
  // Default entry 1; entries {1200, 4, 0, 0} {600, 3, 0, 0} {600, 3, 1, 0} {300, 2, 0, 0}.
  const BYTE expected[24] = {1, 0, 0, 0, 0, 0, 0, 0, 0xB0, 0x04, 4, 0, 0, 0, 0, 0, 0x58, 0x02, 3, 0, 0, 0, 0, 0};
  // The 24 bytes cover the head and the first two entries, words low byte first: 0xB0, 0x04 is
  // 0x04B0 = 1200 and 0x58, 0x02 is 0x0258 = 600.
  EXPECT_EQ(std::memcmp(table, expected, sizeof expected), 0);
  // Offset 28 is the third word of entry 2, counted from 0. It is what tells the second 600 entry
  // from the first, which has 0 there.
  EXPECT_EQ(ReadLe16(table, 48, 8 + 2 * 8 + 4), 1);  // the 600 dpi variant
  EXPECT_EQ(LoadDeviceResource(module_, RT_PCL_RESOLUTIONS, 99, table, sizeof table), 0);
  EXPECT_EQ(LoadDeviceResource(module_, RT_PCL_SOURCES, 2, nullptr, 0), 8 + 8 * 24);
}

TEST_F(ModelDb, CharSetMasks) {
  struct Row {
    const char* name;
    int model;
    DWORD mask1;
  };
  const Row rows[] = {
      {"Latin-1 only clears bit 31", 0, 0x1},
      {"the other mask bits are not in the start value", 1, 0x1},
      {"double-byte rows", 3, 0x1},
  };
  for (const Row& row : rows) {
    DevmodeBytes bytes = MakeModelDevmode(module_, row.model);
    // Masking can only clear bits. From 0x80000001 bit 0 survives and bit 31 goes; model 3 allows
    // more sets, yet they do not appear because they were not set at the start.
    Put32Le(bytes.data() + kDmCharSetMask1, 0x80000001);
    Put32Le(bytes.data() + kDmCharSetMask2, 0xFFFFFFFF);
    MaskDevmodeCharSets(module_, AsDevmode(bytes));
    EXPECT_EQ(ReadLe32(bytes.data(), bytes.size(), kDmCharSetMask1), row.mask1) << row.name;
    EXPECT_EQ(ReadLe32(bytes.data(), bytes.size(), kDmCharSetMask2), 0u) << row.name;
  }
  DevmodeBytes all = MakeModelDevmode(module_, 3);
  Put32Le(all.data() + kDmCharSetMask1, 0xFFFFFFFF);
  MaskDevmodeCharSets(module_, AsDevmode(all));
  // With every bit set beforehand, the result is the full set model 3 allows in the first mask:
  // 0x360001.
  EXPECT_EQ(ReadLe32(all.data(), all.size(), kDmCharSetMask1), 0x1u | 0x20000 | 0x40000 | 0x200000 | 0x100000);
  // No list: both masks 0.
  DevmodeBytes none = MakeModelDevmode(module_, 0);
  // The masks follow the model record stored inside the DEVMODE, not the model the DEVMODE was
  // made for, so changing one word of that copy is enough to point at a list that does not exist.
  Put16Le(none.data() + kDmModelRecord + 40, 50);
  Put32Le(none.data() + kDmCharSetMask1, 0xFFFFFFFF);
  MaskDevmodeCharSets(module_, AsDevmode(none));
  EXPECT_EQ(ReadLe32(none.data(), none.size(), kDmCharSetMask1), 0u);
}

// The answer depends on the current locale, so each row sets it before asking. Canada also counts
// as TRUE, which makes the result wider than the function's name.
TEST_F(ModelDb, IsUsaByLocale) {
  struct Row {
    const char* name;
    LCID locale;
    BOOL expected;
  };
  const Row rows[] = {
      {"United States (1)", 0x0409, TRUE}, {"Canada (2)", 0x1009, TRUE},  {"Britain (44)", 0x0809, FALSE},
      {"France (33)", 0x040C, FALSE},      {"Brazil (55)", 0x0416, FALSE}, {"Japan (81)", 0x0411, FALSE},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetLocale(row.locale)) << row.name;
    EXPECT_EQ(isUSA(), row.expected) << row.name;
  }
  ASSERT_TRUE(PlatSetLocale(0x0411));
  // 128 and 129 are the Windows values SHIFTJIS_CHARSET and HANGUL_CHARSET; a locale without a
  // double-byte set, such as 0x0409, gives 0.
  EXPECT_EQ(GetCountryDBCSCharset(), 128);
  ASSERT_TRUE(PlatSetLocale(0x0412));
  EXPECT_EQ(GetCountryDBCSCharset(), 129);
  ASSERT_TRUE(PlatSetLocale(0x0409));
  EXPECT_EQ(GetCountryDBCSCharset(), 0);
}

// FindAliasValue works on a plain string, so no fixture is needed. Entries end at a semicolon and
// hold a program name followed by key and value pairs; the last argument is returned when nothing
// matches.
TEST(ModelAlias, WalkOfEntries) {
  struct Row {
    const char* name;
    const char* alias;
    const char* program;
    const char* key;
    int expected;
  };
  // The separators are skipped by position, so both the "?" and the "!" with "=" forms are read.
  // The walk goes on after a match, which is why 4 replaces 3 in the row with two entries. A key
  // without digits counts as found and gives 0, not the fallback 6.
  const Row rows[] = {
      {"entry with the key", "EDITOR?GraphicMode?3;", "EDITOR", "GraphicMode", 3},
      {"other program", "WRITER?GraphicMode?3;", "EDITOR", "GraphicMode", 6},
      {"prefix of a longer name", "EDITORXGraphicMode?3;", "EDITOR", "GraphicMode", 3},
      {"other key", "EDITOR?MetaSpool?1;", "EDITOR", "GraphicMode", 6},
      {"second pair", "EDITOR?MetaSpool?1!GraphicMode?2;", "EDITOR", "GraphicMode", 2},
      {"later entry wins", "EDITOR?GraphicMode?3;EDITOR?GraphicMode?4;", "EDITOR", "GraphicMode", 4},
      {"skipped entries", "A!x=1;B!y=2;EDITOR!GraphicMode=5;", "EDITOR", "GraphicMode", 5},
      {"set-up form, first key", "EDITOR!GraphicMode=3!EDITOR!MetaSpool=1;", "EDITOR", "GraphicMode", 3},
      {"set-up form, repeated name", "EDITOR!GraphicMode=3!EDITOR!MetaSpool=1;", "EDITOR", "MetaSpool", 1},
      {"unterminated", "EDITOR!GraphicMode=", "EDITOR", "GraphicMode", 0},
      {"name alone", "EDITOR", "EDITOR", "GraphicMode", 6},
      {"empty", "", "EDITOR", "GraphicMode", 6},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FindAliasValue(row.alias, row.program, row.key, 6), row.expected) << row.name;
}

TEST_F(ModelDb, AppAliasFromPrinterData) {
  HANDLE printer = InstallTestPrinter(u"Tvr Alias", u"Torvane TL 2400 XL");
  ASSERT_NE(printer, nullptr);
  // Without a printer the value cannot be read: unchanged.
  EXPECT_EQ(GetAppAliasValue(6, nullptr, "GraphicMode", 6), 6);
  // "ALIAS" as the printer set-up writes it, narrow text with its NUL.
  const char kAlias[] = "WRITER!GraphicMode=4;EDITOR!GraphicMode=3!EDITOR!MetaSpool=1;";
  // The size is sizeof, not strlen, so the closing NUL is stored with the text.
  ASSERT_EQ(SetPrinterDataA(printer, "ALIAS", REG_BINARY, reinterpret_cast<const BYTE*>(kAlias), sizeof kAlias),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The value is what the caller has now, and perProgram is the one value that means "look it up".
  // In the last row 1 differs from 6, so 1 comes back although EDITOR has an entry with 3.
  struct Row {
    const char* name;
    const char16_t* program;
    int value;
    const char* key;
    int perProgram;
    int expected;
  };
  const Row rows[] = {
      {"graphics mode of the program", u"C:\\Program Files\\Edit\\editor.exe", 6, "GraphicMode", 6, 3},
      {"spool choice of the program", u"C:\\Program Files\\Edit\\Editor.EXE", 2, "MetaSpool", 2, 1},
      {"another program's entry", u"C:\\Apps\\writer.exe", 6, "GraphicMode", 6, 4},
      {"a key the program has not", u"C:\\Apps\\writer.exe", 2, "MetaSpool", 2, 2},
      {"a program without an entry", u"C:\\Apps\\viewer.exe", 6, "GraphicMode", 6, 6},
      {"a value that is not the per-program one", u"C:\\Apps\\editor.exe", 1, "GraphicMode", 6, 1},
  };
  for (const Row& row : rows) {
    // The program is known only by its path: the folder and the extension are dropped and case is
    // ignored, so both editor.exe and Editor.EXE find the EDITOR entries.
    PlatSetProgramPath(row.program);
    EXPECT_EQ(GetAppAliasValue(row.value, printer, row.key, row.perProgram), row.expected) << row.name;
  }
  // No "ALIAS" value: unchanged.
  ASSERT_EQ(DeletePrinterDataA(printer, "ALIAS"), static_cast<DWORD>(ERROR_SUCCESS));
  PlatSetProgramPath(u"C:\\Apps\\editor.exe");
  // The same program got 3 from its entry earlier, so 6 shows that the value is read from the
  // printer again and not remembered.
  EXPECT_EQ(GetAppAliasValue(6, printer, "GraphicMode", 6), 6);
  ClosePrinter(printer);
}

TEST_F(ModelDb, TrayTableOfTheFinisherModel) {
  DevmodeBytes bytes = MakeModelDevmode(module_, 1);
  BYTE* dm = bytes.data();
  // The installed sources must be in place before BuildTrayTable runs, since they decide which
  // trays get a slot. 0xE1 | 0x04 is 0xE5.
  Put16Le(dm + kDmInstalledSources, 0xE1 | 0x04);  // lower tray added
  BuildTrayTable(module_, AsDevmode(bytes));
  FillTrayMediaAttr(module_, AsDevmode(bytes));
  // Tray-media entries, in source order: UPPER (1), LOWER (2), MANUAL (4);
  // the envelope feeder (5) is not installed.
  const short ids[] = {1, 2, 4, 0};
  const BYTE media[] = {0, 0, 2, 0};
  const BYTE attrs[] = {1, 1, 7, 0};
  for (int slot = 0; slot < 4; ++slot) {
    // Ids take two bytes a slot, media and attributes one. Slot 3 is compared too, to show that
    // the table ends with zeros after three trays.
    EXPECT_EQ(static_cast<short>(ReadLe16(dm, bytes.size(), kDmTrayIds + 2 * slot)), ids[slot]) << slot;
    EXPECT_EQ(dm[kDmTrayMedia + slot], media[slot]) << slot;
    EXPECT_EQ(dm[kDmTrayMediaAttr + slot], attrs[slot]) << slot;
  }
  // The lower tray removed: its slot is negated, the others stay.
  Put16Le(dm + kDmInstalledSources, 0xE1);
  BuildTrayTable(module_, AsDevmode(bytes));
  // Slot 1 keeps its place and only changes sign. The cast to short matters: the stored word is
  // 0xFFFE, which would read as 65534 without it.
  EXPECT_EQ(static_cast<short>(ReadLe16(dm, bytes.size(), kDmTrayIds + 2)), -2);
  EXPECT_EQ(static_cast<short>(ReadLe16(dm, bytes.size(), kDmTrayIds)), 1);
}

}  // namespace
