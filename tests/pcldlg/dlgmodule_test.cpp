// The dialog DLL's attach and detach: the five control classes registered
// on the language DLL's instance in their order and unregistered again, and
// the summary lock created and deleted.
#include "pcldlg/dlgmodule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheetrig.h"
#include "tvrtest.h"
#include "win/user.h"

namespace {

// This list is both the filter for ControlClasses and the expected order of registration.
const std::vector<std::string> kClasses = {"TvrPaper", "TvrTab", "TVRPCLPRTBMP", "TvrPclBmp", "TvrSimpleText"};

// The registered classes of the five names, in registration order.
std::vector<PlatClassRegistered> ControlClasses() {
  // The outer loop runs over the registered classes, which keeps their order and lets a class
  // registered twice appear twice, so the size checks notice it.
  std::vector<PlatClassRegistered> found;
  for (const PlatClassRegistered& c : PlatRegisteredClasses())
    for (const std::string& name : kClasses)
      if (c.name == name) found.push_back(c);
  return found;
}

class DialogModuleTest : public PlatTest {};

TEST_F(DialogModuleTest, LoadedDllRegistersTheClassesOnTheLanguageDll) {
  // Nothing here calls the entry point; loading alone must run the attach code, and FreeLibrary
  // below the detach.
  HMODULE dll = LoadDialogDll();
  ASSERT_NE(dll, nullptr) << GetLastError();
  // GetModuleHandleA finds only modules that are already loaded and adds no reference, so there is
  // nothing to free.
  HMODULE language = GetModuleHandleA("VJKEW2DL.DLL");
  ASSERT_NE(language, nullptr);
  const std::vector<PlatClassRegistered> found = ControlClasses();
  ASSERT_EQ(found.size(), kClasses.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].name, kClasses[i]);
    EXPECT_EQ(found[i].instance, language) << found[i].name;
  }
  WNDCLASSA paper{};
  ASSERT_TRUE(GetClassInfoA(language, "TvrPaper", &paper));
  EXPECT_EQ(paper.cbWndExtra, 44);
  EXPECT_EQ(paper.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  WNDCLASSA tab{};
  ASSERT_TRUE(GetClassInfoA(language, "TvrTab", &tab));
  EXPECT_EQ(tab.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_OWNDC));
  // Without a background brush the default erase does nothing, and the control has to paint its
  // whole area.
  EXPECT_EQ(tab.hbrBackground, nullptr);
  FreeLibrary(dll);
  EXPECT_TRUE(ControlClasses().empty());
}

TEST_F(DialogModuleTest, AttachAndDetachOfTheCode) {
  struct Row {
    const char* name;
    std::string folder;
    BOOL attached;
  };
  const std::string driverFolder = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
  // The long folder has 3 + 112 + 1 = 116 characters, and the 12 of VJKEW2DL.DLL bring the path to
  // 128.
  const Row rows[] = {
      {"language DLL beside the module", driverFolder, TRUE},
      {"language path of 128 characters", "C:\\" + std::string(112, 'd') + "\\", FALSE},
      {"no language DLL there", "C:\\WINNT\\", FALSE},
  };
  for (const Row& row : rows) {
    const std::u16string path = U16((row.folder + "VJKEW2DU.DLL").c_str());
    // The module is registered under a chosen path because the language DLL is looked for in the
    // same folder.
    HMODULE module = PlatRegisterModule(reinterpret_cast<LPCWSTR>(path.c_str()), nullptr, 0);
    ASSERT_NE(module, nullptr) << row.name;
    // A failed attach returns FALSE and leaves both module globals null, but the lock and the five
    // classes exist all the same, registered with a null instance. Detach must therefore clean up
    // after a failure too, as Windows calls it when attach returns FALSE.
    EXPECT_EQ(DllInitialize(module, DLL_PROCESS_ATTACH, nullptr), row.attached) << row.name;
    EXPECT_EQ(gDlgModule, row.attached ? module : nullptr) << row.name;
    EXPECT_EQ(gLanguageDll != nullptr, row.attached != FALSE) << row.name;
    // DebugInfo serves as the sign of a live critical section: set by its creation, null again
    // after its deletion.
    EXPECT_NE(gSummaryLock.DebugInfo, nullptr) << row.name;
    const std::vector<PlatClassRegistered> found = ControlClasses();
    ASSERT_EQ(found.size(), kClasses.size()) << row.name;
    for (const PlatClassRegistered& c : found) EXPECT_EQ(c.instance, gLanguageDll) << row.name << " " << c.name;
    EXPECT_TRUE(DllInitialize(module, DLL_PROCESS_DETACH, nullptr)) << row.name;
    EXPECT_EQ(gSummaryLock.DebugInfo, nullptr) << row.name;
    EXPECT_TRUE(ControlClasses().empty()) << row.name;
    EXPECT_EQ(gLanguageDll, nullptr) << row.name;
    PlatUnregisterModule(module);
  }
}

}  // namespace
