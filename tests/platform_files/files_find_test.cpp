// FindFirstFile and FindNextFile: wildcards, case, order, dots, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Searches a small folder tree by pattern and checks which names come back, in which order, and
// which error ends the search. SetUp builds the tree before each case, with names in mixed case.
// Names runs one search from first entry to last and returns the list along with the final error,
// so a table row can state both.
class FindTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    CreateDirectoryW(u"C:\\F", nullptr);
    CreateDirectoryW(u"C:\\F\\Sub", nullptr);
    // The folders above must exist first, since creating a file does not create its parents.
    for (const char16_t* name : {u"C:\\F\\a.ini", u"C:\\F\\B.INI", u"C:\\F\\ab.txt", u"C:\\F\\noext", u"C:\\F\\abc.ini"}) {
      HANDLE h = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      DWORD n;
      WriteFile(h, "12345", 5, &n, nullptr);
      CloseHandle(h);
    }
  }
};

// Sets error on both paths: from the failed first call, or from the FindNextFileW that ended the
// loop.
std::vector<std::string> Names(const char16_t* pattern, DWORD* error) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return out;
  }
  // The first call has already filled data, so it is recorded before asking for more.
  do {
    out.push_back(Narrow(data.cFileName));
  } while (FindNextFileW(h, &data));
  *error = GetLastError();
  // Closed only after the error was read, as closing could overwrite it.
  EXPECT_TRUE(FindClose(h));
  return out;
}

TEST_F(FindTest, WildcardsMatchWithoutRegardToCase) {
  using V = std::vector<std::string>;
  struct Row {
    const char* name;
    const char16_t* pattern;
    V want;
    DWORD error;
  };
  // Order ignores case, so B.INI follows abc.ini. "*.*" also matches names without a dot, and
  // forward slashes work as separators.
  const Row rows[] = {
      {"star dot ini", u"C:\\f\\*.INI", V{"a.ini", "abc.ini", "B.INI"}, ERROR_NO_MORE_FILES},
      {"question mark", u"C:\\F\\?.ini", V{"a.ini", "B.INI"}, ERROR_NO_MORE_FILES},
      {"star dot star lists all with dots", u"C:\\F\\*.*",
       V{".", "..", "a.ini", "ab.txt", "abc.ini", "B.INI", "noext", "Sub"}, ERROR_NO_MORE_FILES},
      {"prefix star", u"C:/F/ab*", V{"ab.txt", "abc.ini"}, ERROR_NO_MORE_FILES},
      {"exact name any case", u"C:\\F\\NOEXT", V{"noext"}, ERROR_NO_MORE_FILES},
      {"no match", u"C:\\F\\*.doc", V{}, ERROR_FILE_NOT_FOUND},
      {"missing folder", u"C:\\G\\*", V{}, ERROR_PATH_NOT_FOUND},
      {"trailing separator", u"C:\\F\\", V{}, ERROR_FILE_NOT_FOUND},
  };
  for (const Row& row : rows) {
    DWORD error = 0;
    EXPECT_EQ(Names(row.pattern, &error), row.want) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
  }
}

TEST_F(FindTest, DataCarriesSizeAndAttributes) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("C:\\F\\a.ini", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.ini");
  // The five bytes SetUp wrote.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // An exact name yields a single entry, so the second step already ends the search.
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  h = FindFirstFileA("C:\\F\\Sub", &data);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // A file handle is no search handle.
  HANDLE file = CreateFileW(u"C:\\F\\a.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(FindNextFileA(file, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(file));
  CloseHandle(file);
  FindClose(h);
}

TEST_F(FindTest, RootListsNoDots) {
  DWORD error = 0;
  const auto names = Names(u"C:\\*", &error);
  // WINNT is present although SetUp here creates only F.
  EXPECT_EQ(names, (std::vector<std::string>{"F", "WINNT"}));
}

}  // namespace
