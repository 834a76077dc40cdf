// The profile services: lookups, lists, defaults, quotes, comments, cutting
// to the buffer, deletes, sections, encodings and WIN.INI.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Reads and writes INI files through the profile functions and compares returned values, counts
// and raw file bytes. SetUp writes a fresh test.ini for each case, with quotes, comments, an empty
// value, a key without "=" and a repeated section. Write and Read touch that file directly on the
// host, so expectations about line ends and layout do not pass through the functions being
// checked. Show turns returned lists into printable text.
class IniTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    Write(
        "; leading comment\r\n"
        "orphan=before any section\r\n"
        "[Setup]\r\n"
        "  Name = Torvane Laser  \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "; Name=commented\r\n"
        "Count=42\r\n"
        "Negative=-7\r\n"
        "Junk=abc\r\n"
        "Empty=\r\n"
        "Bare\r\n"
        "\r\n"
        "[ Fonts ]\r\n"
        "Arial=1\r\n"
        "[setup]\r\n"
        "Name=second section is ignored\r\n");
  }
  static void Write(const std::string& text) {
    std::filesystem::create_directories(PlatRealPath("C:\\WINNT"));
    // Binary mode keeps the "\r\n" pairs and stray blanks exactly as written above.
    std::ofstream(PlatRealPath("C:\\WINNT\\test.ini"), std::ios::binary) << text;
  }
  static std::string Read() {
    std::ifstream in(PlatRealPath("C:\\WINNT\\test.ini"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// A returned list with its NULs made visible as '|'.
std::string Show(const char* buffer, DWORD n) {
  // Takes one character beyond n, the closing NUL the count leaves out, so the buffer must hold at
  // least n + 1.
  std::string out(buffer, n + 1);
  for (char& c : out) c = c == '\0' ? '|' : c;
  return out;
}

TEST_F(IniTest, GetStringTable) {
  struct Row {
    const char* name;
    const char* section;
    const char* key;
    const char* fallback;
    DWORD size;
    const char* want;  // as Show() prints it
    DWORD result;
  };
  // A cut string keeps size - 1 characters, a cut list size - 2, as a list ends in two NULs. Size
  // 9 gives "Setup", NUL, "F" and two NULs, and returns 7. Uncut, the section list counts 6 + 6 =
  // 12 without the last NUL. The repeated [setup] is neither listed nor searched.
  const Row rows[] = {
      {"value trimmed", "Setup", "Name", "d", 64, "Torvane Laser|", 13},
      {"case-insensitive", "SETUP", "name", "d", 64, "Torvane Laser|", 13},
      {"section name trimmed", "Fonts", "ARIAL", "d", 64, "1|", 1},
      {"double quotes stripped", "Setup", "Quoted", "d", 64, "  spaced  |", 10},
      {"single quotes stripped", "Setup", "Single", "d", 64, "x|", 1},
      {"unmatched quote kept", "Setup", "Half", "d", 64, "\"open|", 5},
      {"empty value", "Setup", "Empty", "d", 64, "|", 0},
      {"missing key gives default", "Setup", "Nope", "def", 64, "def|", 3},
      {"default loses trailing blanks", "Setup", "Nope", "def  ", 64, "def|", 3},
      {"null default is empty", "Setup", "Nope", nullptr, 64, "|", 0},
      {"missing section", "Other", "Name", "d", 64, "d|", 1},
      {"commented key is missing", "Fonts", "Name", "d", 64, "d|", 1},
      {"key before sections is missing", "", "orphan", "d", 64, "d|", 1},
      {"value cut to size-1", "Setup", "Name", "d", 5, "Torv|", 4},
      {"default cut to size-1", "Setup", "Nope", "default", 4, "def|", 3},
      {"size one", "Setup", "Name", "d", 1, "|", 0},
      {"section list", nullptr, nullptr, "d", 64, "Setup|Fonts||", 12},
      {"section list cut to size-2", nullptr, "ignored", "d", 9, "Setup|F||", 7},
      {"key list", "Setup", nullptr, "d", 128,
       "Name|Quoted|Single|Half|Count|Negative|Junk|Empty|Bare||", 55},
      {"key list cut to size-2", "Setup", nullptr, "d", 8, "Name|Q||", 6},
      {"key list of missing section", "Nope", nullptr, "d", 8, "||", 0},
  };
  for (const Row& row : rows) {
    char buffer[256];
    // A visible filler, so a missing NUL shows up as '#'.
    std::memset(buffer, '#', sizeof buffer);
    const DWORD n = GetPrivateProfileStringA(row.section, row.key, row.fallback, buffer, row.size, "test.ini");
    EXPECT_EQ(n, row.result) << row.name;
    // Lists need one more character than strings, since a cut list has two NULs uncounted. An
    // uncut list then shows one byte too many, which substr drops.
    EXPECT_EQ(Show(buffer, n + (row.section == nullptr || row.key == nullptr ? 1 : 0)).substr(0, std::strlen(row.want)),
              row.want)
        << row.name;
  }
}

TEST_F(IniTest, WideFormsAndFileNames) {
  WCHAR buffer[64];
  EXPECT_EQ(GetPrivateProfileStringW(u"Setup", u"Count", u"", buffer, 64, u"TEST.INI"), 2u);
  EXPECT_EQ(std::u16string(buffer), u"42");
  // The full path names the same file as the bare name.
  EXPECT_EQ(GetPrivateProfileStringW(u"Setup", u"Count", u"", buffer, 64, u"c:\\winnt\\test.ini"), 2u);
  // A missing file gives the default.
  EXPECT_EQ(GetPrivateProfileStringW(u"Setup", u"Count", u"none", buffer, 64, u"other.ini"), 4u);
  EXPECT_EQ(std::u16string(buffer), u"none");
  // With no buffer and no room the call returns 0 even though the key exists.
  EXPECT_EQ(GetPrivateProfileStringW(u"Setup", u"Count", u"x", nullptr, 0, u"test.ini"), 0u);
}

TEST_F(IniTest, GetIntTable) {
  struct Row {
    const char* key;
    INT fallback;
    UINT want;
  };
  // Text that is no number gives 0, while an empty value or a missing key gives the fallback. A
  // negative number comes back as its unsigned bit pattern, hence the cast.
  const Row rows[] = {
      {"Count", 5, 42}, {"Negative", 5, static_cast<UINT>(-7)}, {"Junk", 5, 0}, {"Empty", 5, 5}, {"Missing", 9, 9},
      {"Name", 3, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetPrivateProfileIntA("Setup", row.key, row.fallback, "test.ini"), row.want) << row.key;
  }
  EXPECT_EQ(GetPrivateProfileIntW(u"setup", u"COUNT", 0, u"test.ini"), 42u);
}

TEST_F(IniTest, WriteAddsReplacesAndDeletes) {
  // Finds "Count" despite the case, but the line is rewritten with the caller's spelling, as the
  // search for "count=43" below shows.
  EXPECT_TRUE(WritePrivateProfileStringA("Setup", "count", "43", "test.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("Setup", "Count", 0, "test.ini"), 43u);
  EXPECT_TRUE(WritePrivateProfileStringA("Setup", "Added", "1", "test.ini"));
  // A new key goes after the section's last line, before the blank line.
  EXPECT_NE(Read().find("Bare\r\nAdded=1\r\n\r\n[ Fonts ]"), std::string::npos) << Read();
  EXPECT_TRUE(WritePrivateProfileStringA("New", "Key", "v", "test.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Setup", "Junk", nullptr, "test.ini"));   // delete key
  EXPECT_TRUE(WritePrivateProfileStringA("Setup", "Absent", nullptr, "test.ini"));  // nothing to delete
  EXPECT_TRUE(WritePrivateProfileStringA("Fonts", nullptr, nullptr, "test.ini"));   // delete section
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, "test.ini"));   // flush
  // Without a section only the flush form, with all three null, is accepted.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", "test.ini"));
  const std::string text = Read();
  EXPECT_NE(text.find("count=43\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Junk"), std::string::npos) << text;
  EXPECT_EQ(text.find("Fonts"), std::string::npos) << text;
  // Comments and other lines outside the change survive the rewriting.
  EXPECT_NE(text.find("; leading comment\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[New]\r\nKey=v\r\n"), std::string::npos) << text;
}

TEST_F(IniTest, WriteMakesTheFileAndFailsWithoutItsFolder) {
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"V", u"fresh.ini"));
  std::ifstream in(PlatRealPath("C:\\WINNT\\fresh.ini"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "[S]\r\nK=V\r\n");
  // A missing file is created, a missing folder is not.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\nofolder\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(IniTest, SectionsAsLists) {
  char buffer[128];
  DWORD n = GetPrivateProfileSectionA("Fonts", buffer, sizeof buffer, "test.ini");
  EXPECT_EQ(Show(buffer, n), "Arial=1||");
  n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, "test.ini");
  EXPECT_EQ(Show(buffer, n), "Setup|Fonts||");
  // Room for 4 characters: two of the name and the two NULs that end a list.
  n = GetPrivateProfileSectionNamesA(buffer, 4, "test.ini");
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::string(buffer, 4), std::string("Se\0\0", 4));
  // The list replaces the section's whole content, so Arial is gone. Blanks around "=" are dropped
  // by the time it is read back.
  EXPECT_TRUE(WritePrivateProfileSectionA("Fonts", "A=1\0B = 2\0\0", "test.ini"));
  n = GetPrivateProfileSectionA("FONTS", buffer, sizeof buffer, "test.ini");
  EXPECT_EQ(Show(buffer, n), "A=1|B=2||");
  // A null list deletes the section; reading it afterwards gives an empty list.
  EXPECT_TRUE(WritePrivateProfileSectionW(u"Fonts", nullptr, u"test.ini"));
  n = GetPrivateProfileSectionA("Fonts", buffer, sizeof buffer, "test.ini");
  EXPECT_EQ(n, 0u);
  WCHAR wide[64];
  n = GetPrivateProfileSectionW(u"Nope", wide, 64, u"test.ini");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(wide[0], 0);
}

TEST_F(IniTest, UnicodeFilesStayUnicode) {
  // The length of 22 is given because the text holds NULs: a 2-byte mark, then two bytes per
  // character, low byte first.
  std::ofstream(PlatRealPath("C:\\WINNT\\u.ini"), std::ios::binary)
      << std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE9\0\r\0\n\0", 22);
  WCHAR buffer[16];
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"k", u"", buffer, 16, u"u.ini"), 1u);
  EXPECT_EQ(buffer[0], u'\u00e9');
  // The new line must follow in the same two-byte form: U+0416 becomes the bytes 16 04, and five
  // characters add 10 bytes, 22 + 10 = 32.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"\u0416", u"u.ini"));
  std::ifstream in(PlatRealPath("C:\\WINNT\\u.ini"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE9\0\r\0\n\0L\0=\0\x16\x04\r\0\n\0", 32));
}

TEST_F(IniTest, WinIniForms) {
  EXPECT_TRUE(WriteProfileStringA("windows", "device", "Torvane,tvr,LPT1:"));
  char buffer[64];
  EXPECT_EQ(GetProfileStringA("Windows", "Device", "", buffer, sizeof buffer), 17u);
  EXPECT_STREQ(buffer, "Torvane,tvr,LPT1:");
  WCHAR wide[64];
  // The general profile functions and the private ones given WIN.INI must reach the same file.
  EXPECT_EQ(GetPrivateProfileStringW(u"windows", u"device", u"", wide, 64, u"WIN.INI"), 17u);
  EXPECT_TRUE(WriteProfileStringW(u"windows", u"n", u"3"));
  EXPECT_EQ(GetProfileIntW(u"windows", u"n", 0), 3u);
}

}  // namespace
