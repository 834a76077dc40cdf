// The built VJKEW1DA.so loaded by the platform's loader from a driver folder
// of the test's own, as the spooler loads it: its entry point binds the
// stand-ins beside it, and FreeLibrary undoes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/driverfolder.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Loads and frees the built VJKEW1DA module through LoadLibraryW, with a private folder for each
// LoadTest case. SetUp puts just the driver module there; a test copies the language or optional
// DLLs before the load and then judges the outcome from outside, by module handles, registered
// classes and message boxes. The last test uses no such folder and looks at the directory given by
// TestDriverDir.
class LoadTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // With virtual time the 5000 ms wait of a failed start can be read from GetTickCount without
    // the test really waiting.
    PlatClockUseVirtual(TRUE);
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DA.so", BuiltIn::kDriverFolder));
  }
  void TearDown() override {
    PlatTest::TearDown();
    RemoveFolder(folder_);
  }
  std::string folder_;
};

TEST_F(LoadTest, LoadsWithTheLanguageDllAndUnloadsCleanly) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  HMODULE dll = LoadLibraryW(DriverFileW("VJKEW1DA.DLL").c_str());
  ASSERT_NE(dll, nullptr) << GetLastError();
  HMODULE language = GetModuleHandleW(u"VJKEW1DL.DLL");
  ASSERT_NE(language, nullptr);
  std::vector<PlatClassRegistered> classes = PlatRegisteredClasses();
  ASSERT_EQ(classes.size(), 8u);
  // The classes are tied to the language DLL's handle, not to that of the DLL just loaded.
  for (const PlatClassRegistered& c : classes) EXPECT_EQ(c.instance, language) << c.name;
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DF.DLL"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1UI.DLL"), nullptr);
  EXPECT_EQ(PlatMessageBoxCount(), 0u);

  EXPECT_TRUE(FreeLibrary(dll));
  EXPECT_TRUE(PlatRegisteredClasses().empty());
  // Null shows that unloading the driver DLL also dropped the reference it held on the language
  // DLL.
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DL.DLL"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DA.DLL"), nullptr);
}

TEST_F(LoadTest, BindsTheOptionalDllsWhenTheyLieBesideIt) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DF.so", BuiltIn::kOutsideExtra));
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1UI.so", BuiltIn::kOutsideExtra));
  HMODULE dll = LoadLibraryW(DriverFileW("VJKEW1DA.DLL").c_str());
  ASSERT_NE(dll, nullptr) << GetLastError();
  EXPECT_NE(GetModuleHandleW(u"VJKEW1DF.DLL"), nullptr);
  EXPECT_NE(GetModuleHandleW(u"VJKEW1UI.DLL"), nullptr);
  EXPECT_TRUE(FreeLibrary(dll));
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DF.DLL"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1UI.DLL"), nullptr);
}

TEST_F(LoadTest, RefusesToLoadWithoutTheLanguageDll) {
  EXPECT_EQ(LoadLibraryW(DriverFileW("VJKEW1DA.DLL").c_str()), nullptr);
  // Windows reports this code when a DLL's entry point returns FALSE. It is read right after the
  // load, before another call can change the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(GetTickCount(), 5000u);
  std::vector<PlatMessageBoxShown> boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot load without the required file VJKEW1DL.DLL.  Try reinstalling the driver.");
  EXPECT_EQ(boxes[0].caption, "VJKEW1DA.DLL");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(PlatRegisteredClasses().empty());
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DA.DLL"), nullptr);
}

TEST(DefaultDriverFolder, HoldsTheRequiredStandInsButNotTheOptionalOnes) {
  struct Row {
    const char* name;
    bool present;
  };
  const Row rows[] = {{"VJKEW1DA.so", true},
                      {"VJKEW1DL.so", true},
                      {"TVRLOG.so", true},
                      {"VJKEW1DF.so", false},
                      {"VJKEW1UI.so", false},
                      {"VJKEW1BJ.so", false},
                      {"VJRUCOMM.so", false}};
  for (const Row& row : rows) {
    std::string path = TestDriverDir() + "/" + row.name;
    // access returns 0 when the file exists, so the comparison gives the bool that the row holds.
    EXPECT_EQ(access(path.c_str(), F_OK) == 0, row.present) << row.name;
  }
}

}  // namespace
