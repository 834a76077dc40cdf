// The outside stand-ins as the drivers bind them: the uninstall log from the
// system directory with its call records, the common UI engine's exports,
// and the string tables of the resource DLLs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/procaddr.h"
#include "tests/support/driverfolder.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Each test puts the library it needs where the emulated Windows looks for it, loads it by its DLL
// name and checks what it gives back: return values of exports bound by name, loaded strings, or a
// state file recording the calls. Libraries are copied as .so files and asked for as .DLL. The
// fixture supplies the driver folder, while the uninstall log goes into the system directory
// instead. Where a state file is checked, the library is freed first.
class OutsideTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    folder_ = MakeDriverFolder();
    // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on to
    // copy files under an empty path.
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    PlatTest::TearDown();
    RemoveFolder(folder_);
  }
  std::string folder_;
};

TEST_F(OutsideTest, UninstallLogRecordsEachCallAsALine) {
  const char* system = PlatRealPath("C:\\WINNT\\System32");
  ASSERT_NE(system, nullptr);
  std::string systemDir = system;
  std::filesystem::create_directories(systemDir);
  // copy_file without options throws if the target exists, so the system directory must not hold
  // the library yet.
  std::filesystem::copy_file(TestDriverDir() + "/TVRLOG.so", systemDir + "/TVRLOG.so");

  HMODULE log = LoadLibraryW(u"C:\\WINNT\\System32\\TVRLOG.DLL");
  ASSERT_NE(log, nullptr) << GetLastError();
  auto findLogFile = GetProcAs<int(WINAPI*)(LPCSTR, int)>(log, "FindLogFile");
  auto addFile = GetProcAs<BOOL(WINAPI*)(LPCSTR, LPCSTR)>(log, "AddFile");
  auto addRegistry = GetProcAs<BOOL(WINAPI*)(LPCSTR, LPCSTR)>(log, "AddRegistry");
  ASSERT_NE(findLogFile, nullptr);
  ASSERT_NE(addFile, nullptr);
  ASSERT_NE(addRegistry, nullptr);

  EXPECT_EQ(findLogFile("Torvane", 2), 0);
  EXPECT_TRUE(addFile("Printer PS Test", "C:\\WINNT\\tvr.PFM"));
  EXPECT_TRUE(addRegistry("Drivers", "hkcu, \"Software\\Torvane\\Printers\""));
  EXPECT_TRUE(addRegistry("Printer PS Test", nullptr));
  // The log keeps one line for each call, so the newline inside this argument must come out as a
  // question mark.
  EXPECT_TRUE(addFile("Drivers", "two\nlines"));
  EXPECT_TRUE(FreeLibrary(log));

  // The whole file is compared, so a missing, extra or reordered record fails as well. Fields are
  // split by tabs, and the null argument above is written as (null).
  EXPECT_EQ(ReadStateFile("tvrlog.txt"),
            "FindLogFile\tTorvane\t2\n"
            "AddFile\tPrinter PS Test\tC:\\WINNT\\tvr.PFM\n"
            "AddRegistry\tDrivers\thkcu, \"Software\\Torvane\\Printers\"\n"
            "AddRegistry\tPrinter PS Test\t(null)\n"
            "AddFile\tDrivers\ttwo?lines\n");
}

TEST_F(OutsideTest, EngineHasNoObjectYetAndRecordsItsRegistration) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1UI.so", BuiltIn::kOutsideExtra));
  HMODULE engine = LoadLibraryW(DriverFileW("VJKEW1UI.DLL").c_str());
  ASSERT_NE(engine, nullptr) << GetLastError();
  auto getDevIC = GetProcAs<LPVOID(WINAPI*)()>(engine, "getDevIC");
  auto registerServer = GetProcAs<HRESULT(WINAPI*)()>(engine, "DllRegisterServer");
  auto unregisterServer = GetProcAs<HRESULT(WINAPI*)()>(engine, "DllUnregisterServer");
  ASSERT_NE(getDevIC, nullptr);
  ASSERT_NE(registerServer, nullptr);
  ASSERT_NE(unregisterServer, nullptr);
  EXPECT_EQ(getDevIC(), nullptr);
  EXPECT_EQ(registerServer(), S_OK);
  EXPECT_EQ(unregisterServer(), S_OK);
  EXPECT_TRUE(FreeLibrary(engine));
  // The earlier getDevIC call leaves no line; the two registration calls appear in call order.
  EXPECT_EQ(ReadStateFile("VJKEW1UI.txt"), "DllRegisterServer\nDllUnregisterServer\n");
}

TEST_F(OutsideTest, ResourceDllsLoadBesideTheDriver) {
  struct Row {
    const char* name;
    const char* so;
    BuiltIn where;
  };
  const Row rows[] = {{"VJKEW1DL.DLL", "VJKEW1DL.so", BuiltIn::kDriverFolder},
                      {"VJKEW1DF.DLL", "VJKEW1DF.so", BuiltIn::kOutsideExtra}};
  for (const Row& row : rows) {
    ASSERT_TRUE(CopyBuilt(folder_, row.so, row.where)) << row.name;
    HMODULE module = LoadLibraryW(DriverFileW(row.name).c_str());
    ASSERT_NE(module, nullptr) << row.name << " " << GetLastError();
    EXPECT_TRUE(FreeLibrary(module)) << row.name;
  }
}

TEST_F(OutsideTest, LanguageDllHoldsTheEnvelopeWords) {
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  HMODULE language = LoadLibraryW(DriverFileW("VJKEW1DL.DLL").c_str());
  ASSERT_NE(language, nullptr) << GetLastError();
  struct Row {
    const char* name;
    UINT id;
    const char16_t* text;
  };
  const Row rows[] = {{"longer envelope word", 135, u"Envelope"}, {"envelope word", 136, u"Env"}};
  for (const Row& row : rows) {
    // The size passed to LoadStringW counts characters, not bytes. The zeroed buffer reads as an
    // empty string if nothing is loaded, so the comparison stays well defined after a failed load.
    WCHAR buffer[32] = {};
    EXPECT_GT(LoadStringW(language, row.id, buffer, 32), 0) << row.name;
    EXPECT_EQ(std::u16string(buffer), row.text) << row.name;
  }
  EXPECT_TRUE(FreeLibrary(language));
}

}  // namespace
