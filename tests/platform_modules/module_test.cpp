// The loader: search order (caller's folder, driver folder), case-insensitive
// .DLL to .so mapping, entry points and their names, reference counts,
// detach at the last FreeLibrary and at reset, file names, registered modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tvrtest.h"
#include "win/windows.h"

extern "C" {
// Defined in the test program and given default visibility so that the test modules, which declare
// the same names extern "C", bind to these very objects when they are loaded. The tests drive the
// loader from outside and then read here what the entry points did: slots 0 and 1 count module A's
// attach and detach, slots 2 and 3 those of module B. The fixture clears them before each test, so
// the expected numbers are exact totals for one test.
__attribute__((visibility("default"))) int gModEvents[4];
// Any value but 0 makes module A's DllMain return FALSE at attach. It is read during the load, so
// it must be set before the LoadLibrary call it is meant to affect.
__attribute__((visibility("default"))) int gModRefuse;
// Written by module A's DllMain at attach, so a test can compare the name seen in the middle of
// loading with the one answered afterwards.
__attribute__((visibility("default"))) WCHAR gModPathSeen[MAX_PATH];
}

namespace {

namespace fs = std::filesystem;

// The Windows path under which modules from the driver folder appear, whatever host folder
// PlatSetDriverDir was given. It ends in a backslash, so a file name can be appended directly.
constexpr const char16_t* kDrv = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

class ModuleTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // The counters are globals that outlive a test; counts left by the previous one would break
    // the exact comparisons.
    std::fill(std::begin(gModEvents), std::end(gModEvents), 0);
    gModRefuse = 0;
    gModPathSeen[0] = 0;
    // A driver folder of this test's own with both modules in it.
    driver_ = Folder("drv", {"testmod_a.so", "testmod_b.so"});
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its driver
    // folder.
    ASSERT_TRUE(PlatSetDriverDir(driver_.c_str()));
  }
  // A folder in the state folder holding copies of the named modules.
  static std::string Folder(const char* name, std::initializer_list<const char*> mods) {
    const fs::path dir = fs::path(PlatStateDir()) / name;
    fs::create_directories(dir);
    // Overwriting lets the same folder be filled again, where copy_file would otherwise throw on
    // an existing file.
    for (const char* mod : mods) fs::copy_file(fs::path(TESTMOD_DIR) / mod, dir / mod, fs::copy_options::overwrite_existing);
    return dir.string();
  }
  // The string is built from the returned length and not up to a NUL, so a failed call, which
  // returns 0, gives an empty string and the unset buffer is never read.
  static std::u16string FileName(HMODULE module) {
    WCHAR buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::u16string(buffer, n);
  }
  // Both test modules export TestModValue, A answering 1 and B answering 2; -1 therefore means
  // that the export was not found.
  static int Value(HMODULE module) {
    auto fn = reinterpret_cast<int (*)()>(GetProcAddress(module, "TestModValue"));
    return fn != nullptr ? fn() : -1;
  }
  std::string driver_;
};

// Three loads under different spellings bring the count to 3, so the first two FreeLibrary calls
// leave the module attached, the third detaches it and a fourth is refused.
TEST_F(ModuleTest, LoadsFromTheDriverFolderAndCountsReferences) {
  HMODULE a = LoadLibraryA("TESTMOD_A.DLL");
  ASSERT_NE(a, nullptr) << GetLastError();
  EXPECT_EQ(gModEvents[0], 1);
  // The file on disk is testmod_a.so, but the reported name keeps the spelling and extension of
  // the call that loaded it.
  EXPECT_EQ(FileName(a), std::u16string(kDrv) + u"TESTMOD_A.DLL");
  // The name is already right while the entry point runs.
  EXPECT_EQ(std::u16string(gModPathSeen), FileName(a));
  EXPECT_EQ(Value(a), 1);
  // Any spelling, with or without the extension, is the same module.
  EXPECT_EQ(LoadLibraryW(u"testmod_a"), a);
  EXPECT_EQ(LoadLibraryW((std::u16string(kDrv) + u"TestMod_A.dll").c_str()), a);
  // GetModuleHandle takes no reference: the three frees below match the three loads alone.
  EXPECT_EQ(GetModuleHandleA("testmod_a.dll"), a);
  EXPECT_EQ(gModEvents[0], 1);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(a));
  // Two of the three references are gone, so the entry point must not have seen a detach yet.
  EXPECT_EQ(gModEvents[1], 0);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(gModEvents[1], 1);
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetModuleHandleA("testmod_a.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// Module B has no DllMain, only DllEntryPoint; slots 2 and 3 move only if the loader also tries
// that name.
TEST_F(ModuleTest, EntryPointUnderItsSecondName) {
  HMODULE b = LoadLibraryW(u"testmod_b.dll");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gModEvents[2], 1);
  EXPECT_EQ(Value(b), 2);
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(gModEvents[3], 1);
}

// A FALSE from the entry point must undo the load completely: one attach, one detach, no module
// left to find, and the load answers null.
TEST_F(ModuleTest, RefusedAttachDetachesUnloadsAndFails) {
  gModRefuse = 1;
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("testmod_a.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(gModEvents[0], 1);
  // The detach call comes even though the attach was refused.
  EXPECT_EQ(gModEvents[1], 1);
  EXPECT_EQ(GetModuleHandleA("testmod_a.dll"), nullptr);
  gModRefuse = 0;
  HMODULE a = LoadLibraryA("testmod_a.dll");
  ASSERT_NE(a, nullptr);
  // The total is 2 because the refused attach counted as well; the second load ran the entry point
  // afresh instead of reusing a half-loaded module.
  EXPECT_EQ(gModEvents[0], 2);
  FreeLibrary(a);
}

// The same bare name gives different files depending on whose code calls LoadLibraryA. Module A is
// loaded by full path from C:\Mods, and its TestModLoad then makes the call from inside that
// folder.
TEST_F(ModuleTest, BareNamesAreFirstSoughtInTheCallersFolder) {
  const std::string mods = Folder("mods", {"testmod_a.so", "testmod_b.so"});
  // The mount gives the host folder a Windows path; without it the full path in the next load
  // would lead nowhere.
  ASSERT_TRUE(PlatMount("C:\\Mods", mods.c_str()));
  HMODULE a = LoadLibraryW(u"C:\\Mods\\testmod_a.dll");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FileName(a), u"C:\\Mods\\testmod_a.dll");
  // The detour through void (*)() keeps g++ from warning about a cast between unlike function
  // types, since it accepts that type as a match for any function.
  auto load = reinterpret_cast<HMODULE (*)(const char*)>(reinterpret_cast<void (*)()>(GetProcAddress(a, "TestModLoad")));
  ASSERT_NE(load, nullptr);
  HMODULE b = load("Testmod_B.dll");
  ASSERT_NE(b, nullptr);
  // The driver folder holds a testmod_b.so too, so this name proves that the caller's folder was
  // searched first.
  EXPECT_EQ(FileName(b), u"C:\\Mods\\Testmod_B.dll");
  EXPECT_TRUE(FreeLibrary(b));
  // The test program's own folder is outside the sandbox: the driver folder.
  b = LoadLibraryA("testmod_b.dll");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FileName(b), std::u16string(kDrv) + u"testmod_b.dll");
  FreeLibrary(b);
  FreeLibrary(a);
}

// Each way to fail has its own error code: a file that cannot be found is told apart from one that
// is found but is no library.
TEST_F(ModuleTest, FailuresToLoad) {
  // The temporary stream is closed at the end of the statement, so the contents are on disk before
  // the loader opens the file. The row asks for BROKEN.DLL, which must map to this lower-case .so.
  std::ofstream(driver_ + "/broken.so") << "not an ELF file";
  struct Row {
    const char* name;
    const char16_t* file;
    DWORD error;
  };
  const Row rows[] = {
      {"missing", u"nothing.dll", ERROR_MOD_NOT_FOUND},
      {"missing path", u"C:\\Nowhere\\testmod_a.dll", ERROR_MOD_NOT_FOUND},
      {"empty", u"", ERROR_MOD_NOT_FOUND},
      {"not a library", u"BROKEN.DLL", ERROR_BAD_FORMAT},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(row.file), nullptr) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
  PlatFailCall("LoadLibraryA", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(LoadLibraryA("testmod_a.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // Neither the rows above, one of which names testmod_a.dll in a missing folder, nor the injected
  // failure got as far as module A's entry point.
  EXPECT_EQ(gModEvents[0], 0);
  // The injected failure was for one call; this load must succeed, as the export lookups below
  // need the handle.
  HMODULE a = LoadLibraryA("testmod_a.dll");
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(a, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(a, reinterpret_cast<LPCSTR>(1)), nullptr);  // ordinals are not kept
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Only the module's own symbols: not those of the platform it links.
  EXPECT_EQ(GetProcAddress(a, "LoadLibraryA"), nullptr);
  FreeLibrary(a);
}

// A name that does not fit is cut to size - 1 characters plus a NUL, and the cut length is
// returned. The full name here has 54 characters: a size of 55 holds it whole, 54 returns 53, and
// 5 returns 4 and leaves "C:\W".
TEST_F(ModuleTest, ModuleFileNameCutsAsWindows2000) {
  HMODULE a = LoadLibraryA("TESTMOD_A.DLL");
  ASSERT_NE(a, nullptr);
  const std::u16string full = std::u16string(kDrv) + u"TESTMOD_A.DLL";
  struct Row {
    const char* name;
    DWORD size;
    DWORD result;
  };
  const DWORD len = static_cast<DWORD>(full.size());
  const Row rows[] = {
      {"room to spare", MAX_PATH, len}, {"exact with NUL", len + 1, len}, {"one short", len, len - 1},
      {"five", 5, 4}, {"one", 1, 0},
  };
  for (const Row& row : rows) {
    WCHAR buffer[MAX_PATH];
    // With no NUL in the buffer beforehand, the string comparison succeeds only if the call wrote
    // its own terminator right after the last character kept.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(GetModuleFileNameW(a, buffer, row.size), row.result) << row.name;
    EXPECT_EQ(std::u16string(buffer), full.substr(0, row.result)) << row.name;
    char narrow[MAX_PATH];
    // The path is plain ASCII, so the count in bytes equals the count in wide characters.
    EXPECT_EQ(GetModuleFileNameA(a, narrow, row.size), row.result) << row.name;
  }
  WCHAR one[1] = {u'#'};
  // Size 0 leaves no room even for the NUL, so the buffer must stay untouched, whereas size 1 in
  // the table above yields an empty string.
  EXPECT_EQ(GetModuleFileNameW(a, one, 0), 0u);
  EXPECT_EQ(one[0], u'#');
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1000), one, 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  FreeLibrary(a);
}

// A null module and the main program's own handle must name the same file, and changing the
// program path must be visible through both.
TEST_F(ModuleTest, MainProgramAndItsName) {
  HMODULE self = GetModuleHandleW(nullptr);
  ASSERT_NE(self, nullptr);
  const std::u16string name = FileName(nullptr);
  EXPECT_EQ(name, FileName(self));
  // rfind with position 0 can match at the very start only, which makes this a test for the
  // prefix.
  EXPECT_EQ(name.rfind(u"C:\\WINNT\\System32\\", 0), 0u);
  PlatSetProgramPath(u"C:\\WINNT\\explorer.exe");
  EXPECT_EQ(FileName(nullptr), u"C:\\WINNT\\explorer.exe");
  // Lookup by name follows the new path at once, ignoring case, while the handle stays the same.
  EXPECT_EQ(GetModuleHandleA("EXPLORER.EXE"), self);
  EXPECT_TRUE(FreeLibrary(self));  // the main program stays
  EXPECT_EQ(FileName(self), u"C:\\WINNT\\explorer.exe");
  PlatSetProgramPath(nullptr);
}

// A module registered from a table in memory, with no file in the driver folder, must be found,
// loaded and named like one read from disk.
TEST_F(ModuleTest, RegisteredModulesActAsLoadedOnes) {
  static const BYTE kData[4] = {1, 2, 3, 4};
  // One record of type 10 (RT_RCDATA) and id 1 with no names, language 0 and four bytes of data;
  // SizeofResource below must answer that 4.
  const PLATRESOURCE table[] = {{nullptr, 10, 1, nullptr, 0, 0, kData, 4}};
  HMODULE m = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJX.DLL", table, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"vjx.dll"), m);
  EXPECT_EQ(GetModuleHandleW(u"VJX"), m);
  EXPECT_EQ(LoadLibraryA("VJX.DLL"), m);
  EXPECT_EQ(FileName(m), u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJX.DLL");
  EXPECT_EQ(SizeofResource(m, FindResourceW(m, MAKEINTRESOURCEW(1), RT_RCDATA)), 4u);
  // One call removes the module although LoadLibraryA was also called on it; a second call finds
  // nothing and answers FALSE.
  EXPECT_TRUE(PlatUnregisterModule(m));
  EXPECT_EQ(GetModuleHandleW(u"vjx.dll"), nullptr);
  EXPECT_FALSE(PlatUnregisterModule(m));
  EXPECT_EQ(PlatRegisterModule(nullptr, nullptr, 0), nullptr);
}

// Two references are open when the state is reset. The detach must still run exactly once, as it
// belongs to the module and not to a reference.
TEST_F(ModuleTest, ResetDetachesWhatIsLoaded) {
  ASSERT_NE(LoadLibraryA("testmod_a.dll"), nullptr);
  ASSERT_NE(LoadLibraryA("testmod_a.dll"), nullptr);
  PlatResetState();
  EXPECT_EQ(gModEvents[1], 1);
  EXPECT_EQ(GetModuleHandleA("testmod_a.dll"), nullptr);
}

TEST_F(ModuleTest, AddressesMapToTheirModule) {
  HMODULE a = LoadLibraryA("testmod_a.dll");
  ASSERT_NE(a, nullptr);
  // The address of an exported function lies inside the module's image, so it must lead back to
  // the handle the function came from.
  EXPECT_EQ(PlatModuleFromAddress(reinterpret_cast<const void*>(GetProcAddress(a, "TestModValue"))), a);
  // The platform's own code belongs to no loaded module, so its address answers null.
  EXPECT_EQ(PlatModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryA)), nullptr);
  FreeLibrary(a);
}

}  // namespace
