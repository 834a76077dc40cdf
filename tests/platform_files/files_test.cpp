// File handles: every CreateFile disposition, reads and writes, the 64-bit
// file pointer protocol, size, times, delete-on-close, copy, move, delete,
// folders, attributes, OpenFile and the _l functions, failure injection.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Drives the file calls on C: paths and checks results, last errors and the content left on the
// host. Put and Get reach the same files through the host file system, using the path PlatRealPath
// gives, so set-up and inspection do not depend on the calls being checked. Most cases create a
// handle, move or change the file through it, close it and then look at what remains. Names are
// often spelled in another case on purpose, since lookups must ignore it.
class FilesTest : public PlatTest {};

std::string Host(const char* windows) { return PlatRealPath(windows); }

// Creates missing parent folders and replaces any earlier content. The stream is a temporary that
// closes at the end of its statement, so the bytes are on the host before the next call.
void Put(const char* windows, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(Host(windows)).parent_path());
  std::ofstream(Host(windows), std::ios::binary) << text;
}

// A missing file also reads as an empty string, so callers who care must check existence
// separately.
std::string Get(const char* windows) {
  std::ifstream in(Host(windows), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(FilesTest, DispositionsAsWindowsDefinesThem) {
  struct Row {
    const char* name;
    bool exists;
    DWORD disposition;
    bool opens;
    DWORD error;        // last error after the call
    const char* after;  // content afterwards, null: no file
  };
  // A last error does not imply failure: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file
  // and still report ERROR_ALREADY_EXISTS. In the last column "" is an empty file, unlike null.
  const Row rows[] = {
      {"CREATE_NEW on nothing", false, CREATE_NEW, true, 0, ""},
      {"CREATE_NEW on a file", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
      {"CREATE_ALWAYS on nothing", false, CREATE_ALWAYS, true, 0, ""},
      {"CREATE_ALWAYS on a file", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"OPEN_EXISTING on nothing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"OPEN_EXISTING on a file", true, OPEN_EXISTING, true, 0, "old"},
      {"OPEN_ALWAYS on nothing", false, OPEN_ALWAYS, true, 0, ""},
      {"OPEN_ALWAYS on a file", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"TRUNCATE_EXISTING on nothing", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"TRUNCATE_EXISTING on a file", true, TRUNCATE_EXISTING, true, 0, ""},
      {"bad disposition", true, 9, false, ERROR_INVALID_PARAMETER, "old"},
  };
  for (const Row& row : rows) {
    // Removes the file the previous row left; otherwise the "on nothing" rows would find it.
    PlatResetState();
    if (row.exists) Put("C:\\f.txt", "old");
    // An odd value, so rows expecting 0 prove that success clears the last error rather than
    // leaving it alone.
    SetLastError(12345);
    HANDLE h = CreateFileW(u"C:\\F.TXT", GENERIC_READ | GENERIC_WRITE, 0, nullptr, row.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, row.opens) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h)) << row.name;
    }
    EXPECT_EQ(std::filesystem::exists(Host("C:\\f.txt")), row.after != nullptr) << row.name;
    if (row.after != nullptr) {
      EXPECT_EQ(Get("C:\\f.txt"), row.after) << row.name;
    }
  }
}

TEST_F(FilesTest, OpenErrorsNameWhatIsMissing) {
  // Even CREATE_ALWAYS makes only the file, not the folder above it.
  EXPECT_EQ(CreateFileA("C:\\nofolder\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A folder cannot be opened as a plain file, and the error differs from that for a missing one.
  EXPECT_EQ(CreateFileA("C:\\WINNT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // Leaves 5 of the 11 bytes, so the 16-byte read below comes back short and still succeeds.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buffer, "world");
  // At the end a read succeeds with no bytes.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // Counted from the end: 11 - 5 = 6. The next move adds 2, and SetEndOfFile cuts the file at that
  // position, 8, leaving "hello wo".
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 8u);
  EXPECT_TRUE(SetEndOfFile(h));
  // Starts at a value that cannot be right, to show that the high half is written even when it is
  // 0.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(h, &high), 8u);
  EXPECT_EQ(high, 0u);
  // Without a high half the distance is a signed 32-bit number, so -1 lies before the start.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Past the end and a write there grows the file with zeros.
  EXPECT_EQ(SetFilePointer(h, 12, nullptr, FILE_BEGIN), 12u);
  // The file has 8 bytes and the pointer is at 12, so bytes 8 to 11 become zeros and the mark
  // makes 13.
  ASSERT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
  EXPECT_EQ(GetFileSize(h, nullptr), 13u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // The explicit length is needed because the content holds NULs, which would end a plain literal.
  EXPECT_EQ(Get("C:\\data.bin"), std::string("hello wo\0\0\0\0!", 13));
}

TEST_F(FilesTest, SixtyFourBitPointerAndItsErrorProtocol) {
  HANDLE h = CreateFileW(u"C:\\big.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 0x1FFFFFFFF: the low part is 0xFFFFFFFF and the last error 0 tells it
  // from a failure.
  LONG high = 1;
  // Non-zero beforehand, so the 0 checked below must come from the seek itself.
  SetLastError(77);
  // The two halves join into one 64-bit distance; with a high half given, the low one counts as
  // unsigned.
  EXPECT_EQ(SetFilePointer(h, static_cast<LONG>(0xFFFFFFFF), &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(high, 1);
  high = -1;  // back by 0x100000000 from the current place
  // 0x1FFFFFFFF - 0x100000000 = 0xFFFFFFFF. The low half again equals the failure value, while
  // high drops to 0.
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 0xFFFFFFFFu);
  EXPECT_EQ(high, 0);
  high = -1;
  // The same distance from the start gives a negative position, so this time the value does mean
  // failure.
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  CloseHandle(h);
}

TEST_F(FilesTest, AccessRightsAreChecked) {
  Put("C:\\ro.txt", "abc");
  HANDLE h = CreateFileW(u"C:\\ro.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Non-zero, to show that a refused write resets the count.
  DWORD n = 5;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(SetEndOfFile(h));
  CloseHandle(h);
  // The reverse case: a handle opened only for writing cannot read.
  h = CreateFileW(u"C:\\ro.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char c;
  EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  // A read-only file cannot be opened for writing or deleted.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  // The archive attribute is reported as well, although only read-only was set.
  EXPECT_EQ(GetFileAttributesW(u"C:\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  // The superuser passes host permission checks, so the refused open is only expected of other
  // users. The refused deletion below is expected of everyone.
  if (geteuid() != 0) {
    EXPECT_EQ(CreateFileW(u"C:\\ro.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_FALSE(DeleteFileW(u"C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Setting the normal attribute lifts read-only, after which the deletion goes through.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\ro.txt"));
}

TEST_F(FilesTest, BadHandlesFailWithInvalidHandle) {
  // Null, the failure value of CreateFile, and a number that was never handed out.
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345678)};
  for (HANDLE h : bad) {
    DWORD n = 0;
    char c = 0;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  HANDLE h = CreateFileW(u"C:\\once.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_TRUE(CloseHandle(h));
  // A handle that was valid once becomes as bad as the others when closed.
  EXPECT_FALSE(CloseHandle(h));
}

TEST_F(FilesTest, TimesRoundTripAsFileTime) {
  HANDLE h = CreateFileW(u"C:\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Unix time 10^9 (2001-09-09 01:46:40 UTC) plus 1234567 ticks; FILETIME
  // counts 100 ns ticks from 1601, 11644473600 s before 1970.
  const ULONGLONG want = (1000000000ULL + 11644473600ULL) * 10000000ULL + 1234567;
  // A FILETIME holds the 64-bit count as two 32-bit halves; the cast keeps the low one.
  const FILETIME set{static_cast<DWORD>(want), static_cast<DWORD>(want >> 32)};
  // Null leaves the creation and access times out; only the last write time is set.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  FILETIME got{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(got.dwLowDateTime, set.dwLowDateTime);
  EXPECT_EQ(got.dwHighDateTime, set.dwHighDateTime);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(stat(Host("C:\\t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  // The 1234567 ticks of 100 ns are 123456700 ns. The handle is closed by now, so the time must
  // outlast it.
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456700);
}

TEST_F(FilesTest, DeleteOnCloseRemovesTheFile) {
  HANDLE h = CreateFileW(u"C:\\gone.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The file stays visible while the handle is open and goes only with CloseHandle.
  EXPECT_NE(GetFileAttributesW(u"C:\\gone.tmp"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesW(u"C:\\gone.tmp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, CopyMoveAndDelete) {
  Put("C:\\a.txt", "alpha");
  Put("C:\\b.txt", "beta");
  // TRUE forbids overwriting. B.TXT and b.txt are the same file, so the copy is refused.
  EXPECT_FALSE(CopyFileW(u"C:\\a.txt", u"C:\\B.TXT", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileW(u"C:\\A.TXT", u"C:\\b.txt", FALSE));
  EXPECT_EQ(Get("C:\\b.txt"), "alpha");
  EXPECT_FALSE(CopyFileA("C:\\missing", "C:\\c.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A plain move does not replace its target, and it reports another error than the refused copy
  // does.
  EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\b.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // New text, because b.txt already holds "alpha" and a replacement with the same content would
  // not show.
  Put("C:\\a.txt", "again");
  EXPECT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get("C:\\b.txt"), "again");
  EXPECT_EQ(GetFileAttributesW(u"C:\\a.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(MoveFileA("C:\\b.txt", "C:\\sub.txt"));
  EXPECT_TRUE(DeleteFileA("c:\\SUB.txt"));
  EXPECT_FALSE(DeleteFileA("C:\\sub.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA("C:\\nofolder\\x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, FoldersAndAttributes) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Dir", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\dir", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is created.
  EXPECT_FALSE(CreateDirectoryA("C:\\no\\deeper", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\DIR"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  Put("C:\\Dir\\f", "1");
  EXPECT_EQ(GetFileAttributesA("C:\\dir\\F"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Dir"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // The path exists but names a file, which has its own error code.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Dir\\f"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileW(u"C:\\Dir\\f"));
  EXPECT_TRUE(RemoveDirectoryA("c:\\dir"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Dir"), INVALID_FILE_ATTRIBUTES);
  // Its folder is gone, so the path is reported missing rather than the file.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Dir\\deeper\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, OpenFileSearchesAndFillsTheRecord) {
  Put("C:\\WINNT\\System32\\sys.dat", "system");
  OFSTRUCT of;
  // A bare name is searched for and found in System32. The record then holds the full path, with
  // the file name spelled as the caller gave it.
  HFILE f = OpenFile("SYS.DAT", &of, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_STREQ(of.szPathName, "C:\\WINNT\\System32\\SYS.DAT");
  char buffer[8] = {};
  EXPECT_EQ(_lread(f, buffer, 6), 6u);
  EXPECT_STREQ(buffer, "system");
  EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(OpenFile("nothere.dat", &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  // A full path is not searched for, so the copy in System32 does not help.
  EXPECT_EQ(OpenFile("C:\\sys.dat", &of, OF_EXIST), HFILE_ERROR);
  // Success with OF_EXIST is 1 and not an open file, so there is nothing to close; OF_DELETE below
  // answers alike.
  EXPECT_EQ(OpenFile("C:\\WINNT\\System32\\sys.dat", &of, OF_EXIST), 1);
  // OF_CREATE makes the file (in the current directory for a bare name).
  f = OpenFile("new.dat", &of, OF_CREATE | OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\new.dat");
  EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
  _lclose(f);
  EXPECT_EQ(Get("C:\\new.dat"), "abc");
  EXPECT_EQ(OpenFile("C:\\new.dat", &of, OF_DELETE), 1);
  EXPECT_EQ(GetFileAttributesW(u"C:\\new.dat"), INVALID_FILE_ATTRIBUTES);
  // 133 characters, more than the 128 that szPathName can hold.
  const std::string longName = "C:\\" + std::string(130, 'x');
  EXPECT_EQ(OpenFile(longName.c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(OpenFile("x", nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, LopenFamily) {
  HFILE f = _lcreat("C:\\l.txt", 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "12345", 5), 5u);
  // Sets the place where the empty write then cuts: after "12".
  EXPECT_EQ(_llseek(f, 2, FILE_BEGIN), 2);
  EXPECT_EQ(_lwrite(f, "", 0), 0u);  // cuts the file here
  _lclose(f);
  EXPECT_EQ(Get("C:\\l.txt"), "12");
  f = _lopen("c:\\L.TXT", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char b[4] = {};
  EXPECT_EQ(_lread(f, b, 4), 2u);
  // The file was opened for reading, so the write fails with HFILE_ERROR seen as unsigned.
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\none", OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, InjectedFailuresReachTheCaller) {
  struct Row {
    const char* api;
    std::function<bool()> call;  // true when the call failed
  };
  // The file exists so that the calls would work without the injected failure. Put goes round the
  // listed functions and adds nothing to their call counts.
  Put("C:\\i.txt", "i");
  const Row rows[] = {
      {"CreateFileW", [] { return CreateFileW(u"C:\\i.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) == INVALID_HANDLE_VALUE; }},
      {"CreateFileA", [] { return CreateFileA("C:\\i.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) == INVALID_HANDLE_VALUE; }},
      {"DeleteFileW", [] { return !DeleteFileW(u"C:\\i.txt"); }},
      {"CopyFileW", [] { return !CopyFileW(u"C:\\i.txt", u"C:\\j.txt", FALSE); }},
      {"CreateDirectoryW", [] { return !CreateDirectoryW(u"C:\\d", nullptr); }},
      {"GetFileAttributesW", [] { return GetFileAttributesW(u"C:\\i.txt") == INVALID_FILE_ATTRIBUTES; }},
      {"OpenFile", [] { OFSTRUCT of; return OpenFile("C:\\i.txt", &of, OF_READ) == HFILE_ERROR; }},
      {"GetTempFileNameW", [] { WCHAR b[MAX_PATH]; return GetTempFileNameW(u"C:\\", u"t", 0, b) == 0; }},
  };
  for (const Row& row : rows) {
    // Armed under the exact name the row calls; the A and W forms are separate entries.
    PlatFailCall(row.api, ERROR_DISK_FULL, 1, 0);
    SetLastError(0);
    EXPECT_TRUE(row.call()) << row.api;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL)) << row.api;
    EXPECT_EQ(PlatCallCount(row.api), 1) << row.api;
  }
}

}  // namespace
