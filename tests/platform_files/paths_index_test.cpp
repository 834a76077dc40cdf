// The case-insensitive look-up of names through the per-folder index: it
// must follow every change of the folder, whether made through the Windows
// calls or by another program on the host, after the index was built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

class PathsIndexTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\idx", nullptr));
    folder = PlatRealPath("C:\\idx");
  }
  // Creates a file on the host, past the Windows calls.
  void HostCreate(const std::string& name, const std::string& text = "x") {
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  }
  // The host name that a Windows name in C:\idx resolves to.
  std::string Resolved(const std::string& name) {
    std::string path = PlatRealPath(("C:\\idx\\" + name).c_str());
    return path.substr(path.rfind('/') + 1);
  }
  bool Exists(const std::string& name) {
    std::u16string wide(name.begin(), name.end());
    return GetFileAttributesW((u"C:\\idx\\" + wide).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::string folder;
};

TEST_F(PathsIndexTest, HostChangesAfterTheIndexWasBuiltAreSeen) {
  HostCreate("a.ppd");
  ASSERT_FALSE(Exists("B.BPD"));  // a miss: the folder's index is built
  EXPECT_EQ(Resolved("A.PPD"), "a.ppd");

  HostCreate("b.bpd");
  EXPECT_TRUE(Exists("B.BPD")) << "a file created by another program is found";
  EXPECT_EQ(Resolved("B.BPD"), "b.bpd");

  ASSERT_EQ(unlink((folder + "/b.bpd").c_str()), 0);
  EXPECT_FALSE(Exists("B.BPD")) << "a deleted file is not found";
  EXPECT_EQ(Resolved("B.BPD"), "B.BPD");

  ASSERT_EQ(rename((folder + "/a.ppd").c_str(), (folder + "/Renamed.PPD").c_str()), 0);
  EXPECT_FALSE(Exists("A.PPD")) << "a renamed file is gone under its old name";
  EXPECT_TRUE(Exists("renamed.ppd")) << "and found under its new one";
  EXPECT_EQ(Resolved("RENAMED.ppd"), "Renamed.PPD");
}

TEST_F(PathsIndexTest, ChangesThroughTheWindowsCallsAreSeen) {
  ASSERT_FALSE(Exists("NEW.TXT"));
  HANDLE file = CreateFileW(u"C:\\idx\\New.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(Resolved("NEW.TXT"), "New.txt");
  ASSERT_TRUE(MoveFileW(u"C:\\idx\\NEW.TXT", u"C:\\idx\\Moved.txt"));
  EXPECT_FALSE(Exists("new.txt"));
  EXPECT_EQ(Resolved("MOVED.TXT"), "Moved.txt");
  ASSERT_TRUE(DeleteFileW(u"C:\\idx\\moved.TXT"));
  EXPECT_FALSE(Exists("Moved.txt"));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\idx\\Sub", nullptr));
  EXPECT_EQ(Resolved("SUB"), "Sub") << "folders are entries too";
}

TEST_F(PathsIndexTest, NamesDifferingOnlyInCase) {
  HostCreate("Mix.txt", "upper");
  HostCreate("mix.TXT", "lower");
  struct Row {
    const char* name;
    const char* want;
  } rows[] = {
      {"Mix.txt", "Mix.txt"},  // an exact name is that file
      {"mix.TXT", "mix.TXT"},
      {"MIX.TXT", "Mix.txt"},  // otherwise the first in byte order, every time
      {"mix.txt", "Mix.txt"},
  };
  for (const Row& row : rows) EXPECT_EQ(Resolved(row.name), row.want) << row.name;
  ASSERT_EQ(unlink((folder + "/Mix.txt").c_str()), 0);
  EXPECT_EQ(Resolved("MIX.TXT"), "mix.TXT") << "the other spelling remains";
}

TEST_F(PathsIndexTest, AFolderReplacedUnderTheSameNameIsIndexedAnew) {
  HostCreate("old.txt");
  ASSERT_FALSE(Exists("MISSING"));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  HostCreate("fresh.txt");
  EXPECT_FALSE(Exists("OLD.TXT"));
  EXPECT_EQ(Resolved("FRESH.TXT"), "fresh.txt");
}

TEST_F(PathsIndexTest, ManyFoldersStayCorrect) {
  // More folders than the index keeps at once: the oldest are dropped and
  // built again when needed.
  for (int i = 0; i < 100; i++) {
    std::string sub = "C:\\idx\\f" + std::to_string(i);
    std::u16string wide(sub.begin(), sub.end());
    ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
    std::ofstream(std::string(PlatRealPath(sub.c_str())) + "/Name" + std::to_string(i) + ".txt") << "x";
    ASSERT_EQ(GetFileAttributesW((wide + u"\\MISSING").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  for (int i = 0; i < 100; i++) {
    std::string name = "f" + std::to_string(i) + "\\NAME" + std::to_string(i) + ".TXT";
    EXPECT_TRUE(Exists(name)) << name;
  }
}

}  // namespace
