// Tests of the registry file: the text written for a small tree of every
// type, save and load round trips, saving after each change or on request,
// and files with lines that cannot be read.
#include <string>
#include <vector>

#include "platform/internal.h"
#include "regtest.h"

namespace {

// Each test moves data between the registry calls and the registry file, and checks one side by
// way of the other. Trees built with MakeKey and Set are compared with the text from ReadRegFile,
// while files written by WriteRegFile are judged by what Get then finds. TvrResetRegistry stands
// between writing a file and querying it, since the file is read at the first registry call after
// a reset. PlatRegSave and PlatRegLoad do the same work on request.
class RegFileTest : public PlatTest {};

using Bytes = std::vector<BYTE>;

// A failed ASSERT leaves only this helper, so the calling test goes on after it.
void Set(HKEY key, const char16_t* name, DWORD type, const Bytes& data) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
}

// The type and bytes of root\path's value, or type 0xFFFFFFFF when absent.
std::pair<DWORD, Bytes> Get(HKEY root, const char16_t* path, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {0xFFFFFFFF, {}};
  Bytes data(4096);
  DWORD type = 0, size = static_cast<DWORD>(data.size());
  LONG error = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  // Any failure counts as absent, including a value larger than the 4096-byte buffer.
  if (error != ERROR_SUCCESS) return {0xFFFFFFFF, {}};
  data.resize(size);
  return {type, data};
}

// The bytes repeat after 256; the 60 and 220 used here stay below that, so a lost or swapped byte
// shows up.
Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i);
  return b;
}

// A small tree with one value of each kind the writer distinguishes.
void MakeSmallTree() {
  // The order of the calls matters: the expected text lists the values in the order they are set
  // here.
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T");
  Set(key, nullptr, REG_SZ, Utf16Bytes(u"d"));
  Set(key, u"q\"\\", REG_SZ, Utf16Bytes(u"a\\b\"c"));
  Set(key, u"n", REG_DWORD, {0x0a, 0, 0, 0});
  Set(key, u"b", REG_BINARY, {0x01, 0xff});
  Set(key, u"e", REG_EXPAND_SZ, Utf16Bytes(u"%A%"));
  // Two units plus the added NUL give "a", NUL, NUL: the six bytes seen after hex(7).
  Set(key, u"m", REG_MULTI_SZ, Utf16Bytes(std::u16string_view(u"a\0", 2)));
  Set(key, u"z", REG_NONE, {});
  Set(key, u"be", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1});
  // A quoted string could not show that the closing NUL is missing, so this one is expected as
  // hex(1).
  Set(key, u"s1", REG_SZ, Utf16Bytes(u"ab", false));
  // A line feed would break a quoted string across two lines, so this text goes out as hex(1) too.
  Set(key, u"nl", REG_SZ, Utf16Bytes(u"a\nb"));
  // The dword: form stands for exactly four bytes; three are written as hex(4) to keep their
  // length.
  Set(key, u"d3", REG_DWORD, {1, 2, 3});
  Set(key, u"\u00FC", REG_SZ, Utf16Bytes(u"\u00E9"));
  Set(key, u"long", REG_BINARY, Counting(60));
  RegCloseKey(key);
}

// Hex data wraps so that a line ends at 78 columns, backslash included. For "long" the 11
// characters of the name and "hex:" leave room for 22 bytes at 3 characters each (11 + 66 + 1),
// the next line holds 2 + 25 * 3 + 1, and the last 13 bytes complete the 60. The HKEY_USERS
// sections come from keys the registry makes itself, as MakeSmallTree adds none there.
const char kSmallTreeText[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\T]\n"
    "@=\"d\"\n"
    "\"q\\\"\\\\\"=\"a\\\\b\\\"c\"\n"
    "\"n\"=dword:0000000a\n"
    "\"b\"=hex:01,ff\n"
    "\"e\"=hex(2):25,00,41,00,25,00,00,00\n"
    "\"m\"=hex(7):61,00,00,00,00,00\n"
    "\"z\"=hex(0):\n"
    "\"be\"=hex(5):00,00,00,01\n"
    "\"s1\"=hex(1):61,00,62,00\n"
    "\"nl\"=hex(1):61,00,0a,00,62,00,00,00\n"
    "\"d3\"=hex(4):01,02,03\n"
    "\"\xC3\xBC\"=\"\xC3\xA9\"\n"
    "\"long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\n"
    "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\n"
    "\n"
    "[HKEY_USERS]\n"
    "\n"
    "[HKEY_USERS\\.DEFAULT]\n"
    "\n"
    "[HKEY_USERS\\S-1-5-21-1000-1000-1000-1001]\n"
    "\n";

TEST_F(RegFileTest, WritesEveryTypeAsTheRegistryEditorDoes) {
  MakeSmallTree();
  ASSERT_TRUE(PlatRegSave());
  EXPECT_EQ(ReadRegFile(), kSmallTreeText);
}

TEST_F(RegFileTest, EveryChangeIsSavedUnlessSwitchedOff) {
  HKEY key = MakeKey(HKEY_CURRENT_USER, u"Software\\Auto");
  Set(key, u"one", REG_DWORD, {1, 0, 0, 0});
  // No save was asked for, so the value can only be here because setting it wrote the file.
  EXPECT_NE(ReadRegFile().find("\"one\"=dword:00000001"), std::string::npos);
  // The call returns the earlier setting: TRUE here, and FALSE below when saving is switched on
  // again.
  EXPECT_TRUE(PlatRegAutoSave(FALSE));
  Set(key, u"two", REG_DWORD, {2, 0, 0, 0});
  EXPECT_EQ(ReadRegFile().find("\"two\""), std::string::npos);
  // A flush writes the file even while automatic saving is off.
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_NE(ReadRegFile().find("\"two\"=dword:00000002"), std::string::npos);
  EXPECT_FALSE(PlatRegAutoSave(TRUE));
  RegCloseKey(key);
}

TEST_F(RegFileTest, RoundTripThroughTheFileKeepsEverything) {
  MakeSmallTree();
  HKEY key = MakeKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\,,srv,P \u00C5");
  // A lone surrogate has no valid UTF-8 form, so this value fails the round trip if it is written
  // as plain quoted text.
  Set(key, u"surrogate", REG_SZ, Utf16Bytes(std::u16string_view(u"\xD800x", 2)));
  Set(key, u"CurrentDevmode", REG_BINARY, Counting(220));
  RegCloseKey(key);
  ASSERT_TRUE(PlatRegSave());
  const std::string saved = ReadRegFile();

  ASSERT_TRUE(PlatRegLoad());
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T", u"q\"\\"), std::make_pair(DWORD{REG_SZ}, Utf16Bytes(u"a\\b\"c")));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T", u"nl"), std::make_pair(DWORD{REG_SZ}, Utf16Bytes(u"a\nb")));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T", u"z"), std::make_pair(DWORD{REG_NONE}, Bytes{}));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\T", u"long"), std::make_pair(DWORD{REG_BINARY}, Counting(60)));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\,,srv,P \u00E5", u"surrogate"),
            std::make_pair(DWORD{REG_SZ}, Utf16Bytes(std::u16string_view(u"\xD800x", 2))));
  ASSERT_TRUE(PlatRegSave());
  // Saving what was loaded must give the same bytes, which also pins the order of keys and values.
  EXPECT_EQ(ReadRegFile(), saved);

  // A fresh process reads the file at its first registry call.
  TvrResetRegistry();
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\,,srv,P \u00C5", u"CurrentDevmode").second,
            Counting(220));
  ASSERT_TRUE(PlatRegSave());
  EXPECT_EQ(ReadRegFile(), saved);
}

TEST_F(RegFileTest, ReloadInvalidatesOpenHandles) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Reload");
  ASSERT_TRUE(PlatRegLoad());
  // The handle belongs to the tree from before the load. It is refused even though a key of the
  // same path exists again, as the next check shows, so callers must reopen their keys after a
  // load.
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_NONE, nullptr, 0), ERROR_KEY_DELETED);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Reload"));
  RegCloseKey(key);
}

// Loads "header, [HKLM\SOFTWARE\M], line, "after"=dword:1" as a fresh process.
void LoadWithLine(const std::string& line) {
  WriteRegFile("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\M]\r\n" + line +
               "\r\n\"after\"=dword:00000001\r\n");
  // Without the reset, queries would be answered from the tree already in memory and the new file
  // would not be looked at.
  TvrResetRegistry();
}

TEST_F(RegFileTest, ValueLinesThatCannotBeReadAreSkipped) {
  // The same marker Get returns for an absent value; the rows using it expect empty data as well.
  const DWORD kAbsent = 0xFFFFFFFF;
  struct Row {
    const char* name;
    std::string line;
    DWORD type;
    Bytes data;
  } rows[] = {
      {"string", "\"v\"=\"x\"", REG_SZ, Utf16Bytes(u"x")},
      {"escaped quote", "\"v\"=\"a\\\"b\"", REG_SZ, Utf16Bytes(u"a\"b")},
      {"spaces around equals", "\"v\" = dword:0000000A", REG_DWORD, {10, 0, 0, 0}},
      {"short dword", "\"v\"=dword:a", REG_DWORD, {10, 0, 0, 0}},
      {"hex with spaces and trailing comma", "\"v\"=hex: 01 , 02,", REG_BINARY, {1, 2}},
      {"hex continued", "\"v\"=hex:01,\\\r\n  02", REG_BINARY, {1, 2}},
      {"hex of a type", "\"v\"=hex(b):01", 0xb, {1}},
      {"unterminated string", "\"v\"=\"x", kAbsent, {}},
      {"junk after string", "\"v\"=\"x\" junk", kAbsent, {}},
      {"dword of 9 digits", "\"v\"=dword:123456789", kAbsent, {}},
      {"dword not hex", "\"v\"=dword:xyz", kAbsent, {}},
      {"bad hex byte", "\"v\"=hex:1g,00", kAbsent, {}},
      {"hex byte of 3 digits", "\"v\"=hex:100", kAbsent, {}},
      {"empty hex byte", "\"v\"=hex:01,,02", kAbsent, {}},
      {"bad hex type", "\"v\"=hex(zz):01", kAbsent, {}},
      {"unknown data kind", "\"v\"=qword:1", kAbsent, {}},
      {"missing equals", "\"v\" \"x\"", kAbsent, {}},
      {"unquoted name", "v=dword:1", kAbsent, {}},
      {"nothing after equals", "\"v\"=", kAbsent, {}},
  };
  // Each row replaces the whole file, so no value carries over from the row before.
  for (const auto& row : rows) {
    LoadWithLine(row.line);
    auto got = Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\M", u"v");
    EXPECT_EQ(got.first, row.type) << row.name;
    EXPECT_EQ(got.second, row.data) << row.name;
    // The reader must pick up again at the next line: an unterminated string, for instance, may
    // not swallow "after".
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\M", u"after").first, DWORD{REG_DWORD}) << row.name;
  }
}

// Malformed UTF-8 in a hand-edited file reads as U+FFFD, one for each
// malformed piece, and everything else in the file is kept: an overlong NUL
// never ends a name early and an encoded surrogate never becomes a lone one.
TEST_F(RegFileTest, MalformedUtf8ReadsAsReplacementCharacters) {
  // The count of U+FFFD depends on the kind of damage. C0 80 gives two, as neither byte can be
  // part of a valid sequence; ED A0 80 gives three; E2 82 is the valid start of a three-byte
  // sequence cut short, so it gives one.
  WriteRegFile(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K\xC0\x80]\n"
      "\"n\xC0\x80" "z\"=\"x\xED\xA0\x80\"\n"
      "\"cut\"=\"y\xE2\x82\"\n"
      "\"after\"=dword:00000001\n");
  TvrResetRegistry();
  const char16_t* key = u"SOFTWARE\\K\uFFFD\uFFFD";
  auto got = Get(HKEY_LOCAL_MACHINE, key, u"n\uFFFD\uFFFDz");
  EXPECT_EQ(got.first, DWORD{REG_SZ});
  EXPECT_EQ(got.second, Utf16Bytes(u"x\uFFFD\uFFFD\uFFFD"));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, key, u"cut").second, Utf16Bytes(u"y\uFFFD"));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, key, u"after").second, (Bytes{1, 0, 0, 0}));
  // This key would exist if the overlong NUL had ended the section name after "K".
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\K"));
}

TEST_F(RegFileTest, SectionsThatCannotBeReadSkipTheirValues) {
  std::string deep = "[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < 600; ++i) deep += "\\k";
  // The refused sections are, in order: none yet, an unknown root, an empty path part, the
  // deletion form, a missing closing bracket and a path of 600 levels. The value after each must
  // be dropped and not land in the section before it. The last two sections show that reading
  // recovers.
  WriteRegFile(
      "\"early\"=dword:00000001\n"
      "[HKEY_NOWHERE\\X]\n\"a\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\\\X]\n\"b\"=dword:00000001\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Y]\n\"c\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open\n\"d\"=dword:00000001\n" +
      deep + "]\n\"e\"=dword:00000001\n"
      "; a comment\n"
      "[HKEY_CURRENT_USER\\Software\\Ok]\n\"f\"=dword:00000002\n"
      "[hkey_classes_root\\.htm]\n@=\"htmlfile\"\n");
  TvrResetRegistry();
  // HKEY_CURRENT_USER is a view of this user's key under HKEY_USERS, so the section's value is
  // found there.
  EXPECT_EQ(Get(HKEY_USERS, u"S-1-5-21-1000-1000-1000-1001\\Software\\Ok", u"f").second, (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Get(HKEY_CLASSES_ROOT, u".htm", nullptr).second, Utf16Bytes(u"htmlfile"));
  DWORD subKeys = 0;
  RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  // An X from the doubled backslash or a k from the deep path would raise this count.
  EXPECT_EQ(subKeys, 1u);  // SOFTWARE only
  HKEY software = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE");
  RegQueryInfoKeyW(software, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  // Classes is here because HKEY_CLASSES_ROOT stores its keys under SOFTWARE\Classes; Y or Open
  // would make it more than one.
  EXPECT_EQ(subKeys, 1u);  // Classes only
  RegCloseKey(software);
}

TEST_F(RegFileTest, ReadsUtf16WithItsMark) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\W]\r\n"
                        u"\"v\"=\"\u00E9\u20AC\"\r\n";
  std::string bytes = "\xFF\xFE";
  // The low byte goes first, to match the FF FE mark: U+20AC becomes AC 20.
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteRegFile(bytes);
  TvrResetRegistry();
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, u"SOFTWARE\\W", u"v").second, Utf16Bytes(u"\u00E9\u20AC"));
}

TEST_F(RegFileTest, BinaryGarbageLoadsWithoutHarm) {
  std::string bytes = "[HKEY_LOCAL_MACHINE\\S\xFF\x00\x01]\n\"\xC3\"=hex:\\\n";
  bytes += std::string("\0\0\n[\n]\n\"", 9);
  WriteRegFile(bytes);
  TvrResetRegistry();
  // This query is the first call after the reset, so it triggers the load. It asks only that the
  // load ends and the built-in key is present, not what the garbage turned into.
  EXPECT_TRUE(KeyExists(HKEY_USERS, u".DEFAULT"));
}

}  // namespace
