// Windows paths on the sandbox: case-insensitive lookup, separators, "." and
// "..", the current directory, mounts, and the directory functions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks the two-way mapping between Windows names and host paths, and the Win32 directory calls
// built on it. Tests put real files on the host with Touch, then resolve names with PlatRealPath
// or open them through the Windows calls, and compare the answer with a path built from Drive() or
// PlatStateDir(). Mounts, the driver folder and the current directory are state that outlives the
// call setting it, so within a test the order of steps matters. Several expectations for relative
// names hold only while the current directory is C:\.
class PathsTest : public PlatTest {};

std::string Drive() { return std::string(PlatStateDir()) + "/drive_c"; }

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be looked up at
// once.
void Touch(const std::string& host, const std::string& text = "x") {
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::ofstream(host) << text;
}

TEST_F(PathsTest, MapsWindowsPathsOntoTheSandboxDrive) {
  Touch(Drive() + "/Data/Sub/File.txt");
  struct Row {
    const char* name;
    const char* windows;
    const char* host;  // below drive_c, or null when the mapping fails
  };
  // Only Data/Sub/File.txt exists. The folder x does not, so "x\.." has to cancel out in the text
  // of the name rather than on the disk. ".." at the root stays at the root: C:\..\..\Data gives
  // /Data. For a new file the existing folder takes its host spelling and only the last part keeps
  // the caller's, so data\NewName.Txt becomes /Data/NewName.Txt.
  const Row rows[] = {
      {"exact", "C:\\Data\\Sub\\File.txt", "/Data/Sub/File.txt"},
      {"other case", "c:\\DATA\\sub\\FILE.TXT", "/Data/Sub/File.txt"},
      {"forward slashes", "C:/data/sub/file.txt", "/Data/Sub/File.txt"},
      {"dot and dotdot", "C:\\Data\\.\\x\\..\\Sub\\file.txt", "/Data/Sub/File.txt"},
      {"doubled separators", "C:\\\\Data\\\\Sub\\File.txt", "/Data/Sub/File.txt"},
      {"dotdot above root", "C:\\..\\..\\Data", "/Data"},
      {"new name keeps case", "C:\\data\\NewName.Txt", "/Data/NewName.Txt"},
      {"relative to C:\\", "data\\sub", "/Data/Sub"},
      {"rooted", "\\Data", "/Data"},
      {"other drive", "D:\\Data", nullptr},
      {"UNC", "\\\\server\\share", nullptr},
      {"bad character", "C:\\Da|ta", nullptr},
  };
  for (const Row& row : rows) {
    const char* host = PlatRealPath(row.windows);
    if (row.host == nullptr) {
      EXPECT_EQ(host, nullptr) << row.name;
    } else {
      // Fatal on purpose: the next line builds a std::string from the pointer, which is undefined
      // for null.
      ASSERT_NE(host, nullptr) << row.name;
      EXPECT_EQ(std::string(host), Drive() + row.host) << row.name;
    }
  }
}

TEST_F(PathsTest, CreatedFilesKeepTheCaseGiven) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\MixedCase", nullptr));
  // The folder is named in another case than it was created with. The file must land in the
  // existing MixedCase, not in a second folder called mixedcase.
  HANDLE h = CreateFileW(u"c:\\mixedcase\\Report.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(std::filesystem::exists(Drive() + "/MixedCase/Report.TXT"));
}

TEST_F(PathsTest, MountsRedirectAFolderAndTheDeepestWins) {
  const std::string outer = std::string(PlatStateDir()) + "/outer";
  const std::string inner = std::string(PlatStateDir()) + "/inner";
  Touch(outer + "/a.txt", "outer");
  Touch(inner + "/b.txt", "inner");
  // Neither mount point is created under drive_c; the mount alone makes the names resolve.
  ASSERT_TRUE(PlatMount("C:\\Mnt", outer.c_str()));
  ASSERT_TRUE(PlatMount("C:\\Mnt\\Deep", inner.c_str()));
  EXPECT_EQ(std::string(PlatRealPath("c:\\MNT\\A.TXT")), outer + "/a.txt");
  // This name lies under both mounts. The outer one would lead to a path below /outer, so the
  // longer prefix has to win.
  EXPECT_EQ(std::string(PlatRealPath("C:\\Mnt\\deep\\B.txt")), inner + "/b.txt");
  EXPECT_NE(GetFileAttributesW(u"C:\\Mnt\\Deep\\b.txt"), INVALID_FILE_ATTRIBUTES);
  WCHAR win[MAX_PATH];
  // The reverse mapping. The host path is matched against the mounts, and the answer begins with
  // the mount point as PlatMount was given it, followed by the host's own file name.
  ASSERT_TRUE(PlatWindowsPath((inner + "/b.txt").c_str(), win, MAX_PATH));
  EXPECT_EQ(std::u16string(win), u"C:\\Mnt\\Deep\\b.txt");
  // A host path under no mount and outside the drive has no Windows name, so the call fails.
  EXPECT_FALSE(PlatWindowsPath("/nowhere/at/all", win, MAX_PATH));
  // A second mount of a folder replaces the first; an empty one removes it.
  ASSERT_TRUE(PlatMount("C:\\MNT", inner.c_str()));
  // The mount was made as C:\MNT and is looked up as C:\Mnt: mount points compare without case,
  // which is why it replaced the first.
  EXPECT_EQ(std::string(PlatRealPath("C:\\Mnt\\b.txt")), inner + "/b.txt");
  ASSERT_TRUE(PlatMount("C:\\Mnt", ""));
  // With the mount gone the name falls back to drive_c. Nothing exists there, so the parts keep
  // the spelling asked for.
  EXPECT_EQ(std::string(PlatRealPath("C:\\Mnt\\b.txt")), Drive() + "/Mnt/b.txt");
  // The host folder exists, so the refusal is due to the mount point having no drive.
  EXPECT_FALSE(PlatMount("relative", inner.c_str()));
}

TEST_F(PathsTest, OtherDrivesWorkOnlyWhenMounted) {
  // CREATE_ALWAYS would make a missing file, so only the missing drive can cause this failure, and
  // it is reported as a path error rather than a file error.
  EXPECT_EQ(CreateFileW(u"D:\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  const std::string d = std::string(PlatStateDir()) + "/ddrive";
  std::filesystem::create_directories(d);
  ASSERT_TRUE(PlatMount("D:\\", d.c_str()));
  HANDLE h = CreateFileW(u"d:\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(std::filesystem::exists(d + "/x.txt"));
}

TEST_F(PathsTest, DriverFolderIsTheEnvironmentsUntilChanged) {
  const char* env = std::getenv("TVR_DRIVER_DIR");
  // The test needs TVR_DRIVER_DIR in the environment and stops here without it, as the comparison
  // below cannot take a null pointer.
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(std::string(PlatRealPath("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3")), env);
  const std::string mine = std::string(PlatStateDir()) + "/drivers";
  std::filesystem::create_directories(mine);
  ASSERT_TRUE(PlatSetDriverDir(mine.c_str()));
  // A.DLL does not exist in the new folder, so its spelling is kept, while the folders above it
  // match in any case.
  EXPECT_EQ(std::string(PlatRealPath("c:\\winnt\\system32\\SPOOL\\drivers\\W32X86\\3\\A.DLL")), mine + "/A.DLL");
  // The version folder is listed in its parent.
  WIN32_FIND_DATAW data;
  // No wildcard: the search asks for the entry "3" itself, so the redirected folder has to appear
  // as a directory in w32x86.
  HANDLE find = FindFirstFileW(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(find);
}

TEST_F(PathsTest, DirectoryFunctionsAnswerLengthsAsWindows) {
  WCHAR buffer[MAX_PATH];
  // On success the length leaves the NUL out: C:\WINNT is 8 characters.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 8u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\WINNT");
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 17u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\WINNT\\System32");
  EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, MAX_PATH), 8u);
  // Too small: the size needed with the NUL, nothing written.
  buffer[0] = u'#';
  // Eight places hold the 8 characters but not the NUL, so the answer is 9, and the '#' put in the
  // buffer beforehand must survive.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 8), 9u);
  EXPECT_EQ(buffer[0], u'#');
  char narrow[MAX_PATH];
  // The temp path ends in a separator, which is counted: 14 characters. The attribute query below
  // must accept that trailing separator.
  EXPECT_EQ(GetTempPathA(MAX_PATH, narrow), 14u);
  EXPECT_STREQ(narrow, "C:\\WINNT\\Temp\\");
  EXPECT_EQ(GetFileAttributesA(narrow), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 3u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\");
}

TEST_F(PathsTest, CurrentDirectoryGovernsRelativeNames) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\work"));
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 8u);
  // The answer keeps the spelling passed in, not the Work on disk, and its 8 characters include
  // the closing separator.
  EXPECT_EQ(std::u16string(buffer), u"C:\\work\\");
  HANDLE h = CreateFileW(u"rel.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(std::filesystem::exists(Drive() + "/Work/rel.txt"));
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The name is relative and rel.txt lies in C:\Work, so ERROR_DIRECTORY, rather than a not-found
  // error, also shows that the failed call above left the current directory alone.
  EXPECT_FALSE(SetCurrentDirectoryW(u"rel.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(PathsTest, FullPathNames) {
  struct Row {
    const char* name;
    const char16_t* in;
    const char16_t* out;
    int filePart;  // offset of the last component, -1 for none
  };
  // File parts are offsets into the output, not the input: in C:\a\b.txt the name starts at 5. A
  // name ending in a separator has no file part. The slash row also shows the drive letter raised
  // to C and x/.. removed, though none of these folders exist.
  const Row rows[] = {
      {"absolute", u"C:\\a\\b.txt", u"C:\\a\\b.txt", 5},
      {"slashes and dots", u"c:/a/./x/../b.txt", u"C:\\a\\b.txt", 5},
      {"relative", u"b.txt", u"C:\\b.txt", 3},
      {"trailing separator", u"C:\\a\\", u"C:\\a\\", -1},
      {"root", u"C:\\", u"C:\\", -1},
      {"wildcard kept", u"C:\\a\\*.ini", u"C:\\a\\*.ini", 5},
  };
  for (const Row& row : rows) {
    WCHAR buffer[MAX_PATH];
    LPWSTR part = nullptr;
    const DWORD n = GetFullPathNameW(row.in, MAX_PATH, buffer, &part);
    EXPECT_EQ(std::u16string(buffer), std::u16string(row.out)) << row.name;
    EXPECT_EQ(n, std::u16string(row.out).size()) << row.name;
    EXPECT_EQ(part == nullptr ? -1 : static_cast<int>(part - buffer), row.filePart) << row.name;
  }
  WCHAR small[4];
  // C:\abc has 6 characters, so 4 places are too few and the size needed, with the NUL, is 7. The
  // file part pointer may be null.
  EXPECT_EQ(GetFullPathNameW(u"C:\\abc", 4, small, nullptr), 7u);
  char narrow[MAX_PATH];
  LPSTR part = nullptr;
  // Relative to C:\, so 3 characters for the root and 7 for x\y.ini make 10.
  EXPECT_EQ(GetFullPathNameA("x\\y.ini", MAX_PATH, narrow, &part), 10u);
  EXPECT_STREQ(narrow, "C:\\x\\y.ini");
  EXPECT_STREQ(part, "y.ini");
}

TEST_F(PathsTest, TempFileNamesAreUniqueAndCreated) {
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  WCHAR first[MAX_PATH], second[MAX_PATH];
  // Zero asks the call to choose a number and create the file. Both prefixes shorten to tvr, so
  // the two calls draw on the same names and the second must avoid the file made by the first.
  const UINT a = GetTempFileNameW(temp, u"tvrXYZ", 0, first);
  const UINT b = GetTempFileNameW(temp, u"tvr", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::u16string(first), std::u16string(second));
  const std::u16string name(first);
  EXPECT_EQ(name.rfind(u"C:\\WINNT\\Temp\\tvr", 0), 0u);  // three letters of the prefix
  EXPECT_EQ(name.substr(name.size() - 4), u".TMP");
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
  // A number given makes the name only.
  WCHAR named[MAX_PATH];
  // The number is written in hexadecimal after the prefix, 0x1F giving ab1F.TMP, and is also the
  // return value. No file is made.
  EXPECT_EQ(GetTempFileNameW(u"C:\\WINNT\\Temp", u"ab", 0x1F, named), 0x1Fu);
  EXPECT_EQ(std::u16string(named), u"C:\\WINNT\\Temp\\ab1F.TMP");
  EXPECT_EQ(GetFileAttributesW(named), INVALID_FILE_ATTRIBUTES);
  char narrow[MAX_PATH];
  EXPECT_NE(GetTempFileNameA("C:\\WINNT\\Temp", "nar", 0, narrow), 0u);
  EXPECT_EQ(GetTempFileNameW(u"C:\\NoSuchFolder", u"x", 0, named), 0u);
}

TEST_F(PathsTest, FinalPathFollowsLinksAndRefusesWhatLiesOutside) {
  Touch(Drive() + "/Fonts/Real.pfm");
  const std::string outside = std::string(PlatStateDir()) + "/outside.txt";
  Touch(outside);
  std::filesystem::create_symlink(Drive() + "/Fonts/Real.pfm", Drive() + "/Fonts/Alias.pfm");
  std::filesystem::create_symlink(outside, Drive() + "/Fonts/Away.pfm");
  // Opens the name, asks for the final path and returns the text up to the first NUL. The buffer
  // starts zeroed, so a call that writes nothing yields an empty string. Callers read GetLastError
  // after the handle is closed, so a successful CloseHandle must not disturb it.
  auto finalPath = [](const char* name, DWORD size, DWORD flags, DWORD* result) {
    std::string text(size, '\0');
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << name;
    *result = GetFinalPathNameByHandleA(h, text.data(), size, flags);
    CloseHandle(h);
    return std::string(text.c_str());
  };
  DWORD result = 0;
  EXPECT_EQ(finalPath("C:\\Fonts\\..\\Fonts\\Alias.pfm", MAX_PATH, 0, &result), "\\\\?\\C:\\Fonts\\Real.pfm");
  EXPECT_EQ(result, std::strlen("\\\\?\\C:\\Fonts\\Real.pfm"));
  EXPECT_EQ(finalPath("C:\\Fonts\\Alias.pfm", 8, 0, &result), "");
  // The full text is 21 characters, so 22 are needed with the NUL.
  EXPECT_EQ(result, std::strlen("\\\\?\\C:\\Fonts\\Real.pfm") + 1) << "too small: the size needed";
  // The file opens, but its target lies outside the drive and has no Windows name, so the path is
  // refused rather than given as a host path.
  EXPECT_EQ(finalPath("C:\\Fonts\\Away.pfm", MAX_PATH, 0, &result), "");
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The file is the one that succeeded above, so the flags alone cause this refusal.
  EXPECT_EQ(finalPath("C:\\Fonts\\Real.pfm", MAX_PATH, 0x4, &result), "");
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
