// Process attach and detach of the PostScript UI DLL, driven on its code
// linked into this program: the language DLL present, missing, or failing
// once; the optional font and engine DLLs; the control classes; detach.
#include "psui/core/dllinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psui/core/ppdcache.h"
#include "psui/pages/wndclass.h"
#include "tests/support/driverfolder.h"
#include "tvrtest.h"
#include "win/windows.h"

// Calls DllInitialize directly for process attach and detach and checks what it leaves in
// ghInstance, ghResource, ghFontRes and ghCommonUI, in the class list and in the PPD cache. Each
// test gets a private driver folder, and the Copy calls made before attach decide which DLLs can
// be found there. The driver itself is not copied; its module is merely registered under a path,
// with the resources linked into this program. TearDown detaches once more, whether or not the
// test attached.
extern "C" const PLATRESOURCE _tvr_resources[];
// Handed to PlatRegisterModule with the table, so that LoadStringW on module_ finds the DLL's own
// strings.
extern "C" const DWORD _tvr_resource_count;

namespace {

// Compared as a whole with the platform's list, so the order counts: it has to be the order in
// which attach registers the classes.
const std::vector<std::string> kClassOrder = {"TvrBmp",         "TvrPaper",         "TvrpsSimpleText",
                                              "TvrScroll",      "multiplecatbox",   "listofcomboboxes",
                                              "tvr_combobox",   "TvrPtrBmp"};

class StartupTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatClockUseVirtual(TRUE);
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    module_ = PlatRegisterModule(DriverFileW("VJKEW1DA.DLL").c_str(), _tvr_resources, _tvr_resource_count);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The globals and the registered classes outlive a fixture, so without this detach they would
    // carry over into the next test. It comes first, while the platform state and the folder are
    // still there.
    DllInitialize(module_, DLL_PROCESS_DETACH, nullptr);
    PlatTest::TearDown();
    RemoveFolder(folder_);
  }
  void Copy(const char* soName, BuiltIn where = BuiltIn::kDriverFolder) {
    // A failed ASSERT returns from this helper only: the test is marked as failed, but its body
    // runs on after the call.
    ASSERT_TRUE(CopyBuilt(folder_, soName, where)) << soName;
  }
  static std::vector<std::string> ClassNames() {
    std::vector<std::string> names;
    for (const PlatClassRegistered& c : PlatRegisteredClasses()) names.push_back(c.name);
    return names;
  }

  std::string folder_;
  HMODULE module_ = nullptr;
};

TEST_F(StartupTest, AttachWithLanguageDllRegistersClassesOnIt) {
  Copy("VJKEW1DL.so");
  ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), TRUE);
  EXPECT_EQ(ghInstance, module_);
  ASSERT_NE(ghResource, nullptr);
  // GetModuleHandleW adds no reference, so looking the DLL up here does not keep it loaded past
  // detach.
  EXPECT_EQ(ghResource, GetModuleHandleW(u"VJKEW1DL.DLL"));
  // Attach succeeds without the font and engine DLLs and leaves their handles null.
  EXPECT_EQ(ghFontRes, nullptr);
  EXPECT_EQ(ghCommonUI, nullptr);
  EXPECT_EQ(GetTickCount(), 0u) << "no wait when the first load succeeds";
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
  EXPECT_EQ(ClassNames(), kClassOrder);
  for (const PlatClassRegistered& c : PlatRegisteredClasses()) EXPECT_EQ(c.instance, ghResource) << c.name;
  EXPECT_EQ(cachedPpdData, nullptr);
  EXPECT_EQ(cacheRefCount, 0);
  // The lock has to be usable once attach returns. The leave balances this entry, so that detach
  // finds the lock free.
  EXPECT_TRUE(TryEnterCriticalSection(&psuiSemaphore));
  LeaveCriticalSection(&psuiSemaphore);
}

TEST_F(StartupTest, ControlClassesHaveTheirExtraBytesAndBackground) {
  Copy("VJKEW1DL.so");
  ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), TRUE);
  struct Row {
    const char16_t* name;
    int extra;
    HBRUSH background;
  };
  // Button face (system colour 15) and window (5), each plus one.
  const HBRUSH face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(16));
  const HBRUSH window = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(6));
  // TvrPtrBmp alone has no background brush, which in Windows leaves erasing the background to the
  // window procedure.
  const Row rows[] = {
      {u"TvrBmp", 4, face},          {u"TvrPaper", 24, face},           {u"TvrpsSimpleText", 4, face},
      {u"TvrScroll", 28, face},      {u"multiplecatbox", 6, window},    {u"listofcomboboxes", 18, window},
      {u"tvr_combobox", 12, window}, {u"TvrPtrBmp", 12, nullptr},
  };
  for (const Row& row : rows) {
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(ghResource, row.name, &wc)) << Narrow(row.name);
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW)) << Narrow(row.name);
    EXPECT_EQ(wc.cbClsExtra, 0) << Narrow(row.name);
    EXPECT_EQ(wc.cbWndExtra, row.extra) << Narrow(row.name);
    EXPECT_EQ(wc.hbrBackground, row.background) << Narrow(row.name);
    EXPECT_EQ(wc.hIcon, nullptr) << Narrow(row.name);
#ifdef IDC_ARROW
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW)) << Narrow(row.name);
#endif
    EXPECT_EQ(wc.lpszMenuName, nullptr) << Narrow(row.name);
    EXPECT_EQ(wc.hInstance, ghResource) << Narrow(row.name);
  }
}

TEST_F(StartupTest, OptionalDllsAreBoundWhenPresentAndFreedAtDetach) {
  struct Row {
    const char* name;
    bool font;
    bool engine;
  };
  // All four combinations are run, to show that neither optional DLL depends on the other.
  const Row rows[] = {
      {"neither", false, false}, {"font only", true, false}, {"engine only", false, true}, {"both", true, true}};
  for (const Row& row : rows) {
    // A new folder for each row, or a DLL copied for an earlier row would still be found. folder_
    // is replaced as well, so TearDown removes the last one.
    RemoveFolder(folder_);
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty()) << row.name;
    Copy("VJKEW1DL.so");
    if (row.font) Copy("VJKEW1DF.so", BuiltIn::kOutsideExtra);
    if (row.engine) Copy("VJKEW1UI.so", BuiltIn::kOutsideExtra);

    ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), TRUE) << row.name;
    EXPECT_EQ(ghFontRes != nullptr, row.font) << row.name;
    EXPECT_EQ(ghCommonUI != nullptr, row.engine) << row.name;
    // When the DLL is absent both sides are null, so the same comparison serves every row.
    EXPECT_EQ(ghFontRes, GetModuleHandleW(u"VJKEW1DF.DLL")) << row.name;
    EXPECT_EQ(ghCommonUI, GetModuleHandleW(u"VJKEW1UI.DLL")) << row.name;

    // Each row detaches for itself, so that the next attach starts with nothing loaded and the
    // handles null.
    EXPECT_EQ(DllInitialize(module_, DLL_PROCESS_DETACH, nullptr), TRUE) << row.name;
    EXPECT_EQ(GetModuleHandleW(u"VJKEW1DL.DLL"), nullptr) << row.name;
    EXPECT_EQ(GetModuleHandleW(u"VJKEW1DF.DLL"), nullptr) << row.name;
    EXPECT_EQ(GetModuleHandleW(u"VJKEW1UI.DLL"), nullptr) << row.name;
    EXPECT_EQ(ghResource, nullptr) << row.name;
    EXPECT_EQ(ghFontRes, nullptr) << row.name;
    EXPECT_EQ(ghCommonUI, nullptr) << row.name;
  }
}

TEST_F(StartupTest, DetachUnregistersTheClassesAndFreesTheLanguageDll) {
  Copy("VJKEW1DL.so");
  ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), TRUE);
  // Kept in a local because detach sets ghResource to null, while the class lookup further down
  // needs the old handle.
  HINSTANCE resource = ghResource;
  ASSERT_EQ(PlatRegisteredClasses().size(), kClassOrder.size());
  EXPECT_EQ(DllInitialize(module_, DLL_PROCESS_DETACH, nullptr), TRUE);
  EXPECT_TRUE(PlatRegisteredClasses().empty());
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DL.DLL"), nullptr);
  WNDCLASSW wc{};
  EXPECT_FALSE(GetClassInfoW(resource, u"TvrBmp", &wc));
  // A second detach finds nothing left to undo.
  EXPECT_EQ(DllInitialize(module_, DLL_PROCESS_DETACH, nullptr), TRUE);
}

TEST_F(StartupTest, MissingLanguageDllRetriesOnceThenFailsWithErrorBox) {
  ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), FALSE);
  EXPECT_EQ(GetTickCount(), 5000u) << "one wait of 5000 ms before the second attempt";
  // The first attempt and one retry are all the loads there are, so the optional DLLs are not
  // tried once the language DLL is given up.
  EXPECT_EQ(PlatCallCount("LoadLibraryW"), 2);
  std::vector<PlatMessageBoxShown> boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // This is string 1000 with the file name in place of %s. It has to come from this DLL's own
  // resources, since the language DLL is the very file that is missing.
  EXPECT_EQ(boxes[0].text, "Cannot load without the required file VJKEW1DL.DLL.  Try reinstalling the driver.");
  EXPECT_EQ(boxes[0].caption, "VJKEW1DA.DLL");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(PlatRegisteredClasses().empty());
  EXPECT_EQ(ghResource, nullptr);
  // The detach that may follow a failed attach leaves everything alone.
  EXPECT_EQ(DllInitialize(module_, DLL_PROCESS_DETACH, nullptr), TRUE);
  // Still the one box from the attach: detach adds none.
  EXPECT_EQ(PlatMessageBoxCount(), 1u);
}

TEST_F(StartupTest, LanguageDllThatLoadsAtTheSecondAttempt) {
  Copy("VJKEW1DL.so");
  // The first attempt fails as it would while the file is not yet there.
  PlatFailCall("LoadLibraryW", ERROR_MOD_NOT_FOUND, 1, 0);
  ASSERT_EQ(DllInitialize(module_, DLL_PROCESS_ATTACH, nullptr), TRUE);
  // The wait took place although the start succeeds in the end; the error box is kept for a
  // failure of both attempts.
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
  ASSERT_NE(ghResource, nullptr);
  EXPECT_EQ(ghResource, GetModuleHandleW(u"VJKEW1DL.DLL"));
  EXPECT_EQ(ClassNames(), kClassOrder);
  // Loaded once: the single reference that detach drops unloads it.
  EXPECT_EQ(DllInitialize(module_, DLL_PROCESS_DETACH, nullptr), TRUE);
  EXPECT_EQ(GetModuleHandleW(u"VJKEW1DL.DLL"), nullptr);
}

TEST_F(StartupTest, OwnStringTableHoldsTheFixedTexts) {
  struct Row {
    const char* name;
    UINT id;
    const char16_t* text;
  };
  const Row rows[] = {
      {"version", 284, u"1.0"},
      {"version mismatch", 285, u"The version of %s does not match the driver, try reinstalling the driver."},
      {"mailbox prefix", 450, u"UserMailboxName_"},
      {"media prefix", 451, u"UserMediaName_"},
      {"overlay file", 452, u"~OVR0001.TMP"},
      {"start-up message", 1000, u"Cannot load without the required file %s.  Try reinstalling the driver."},
  };
  for (const Row& row : rows) {
    WCHAR buffer[256] = {};
    // LoadStringW returns the number of characters copied, and 0 when the string does not exist.
    EXPECT_GT(LoadStringW(module_, row.id, buffer, 256), 0) << row.name;
    EXPECT_EQ(std::u16string(buffer), row.text) << row.name;
  }
}

TEST_F(StartupTest, EveryFormOfTheStartUpMessageTakesTheFileNameOnce) {
  const char* const names[] = {"English", "French", "German", "Italian", "Spanish"};
  for (UINT i = 0; i < 5; ++i) {
    WCHAR format[256] = {};
    // The five forms lie at consecutive ids in the order of names, so i = 2 reads string 1002, the
    // German one.
    ASSERT_GT(LoadStringW(module_, 1000 + i, format, 256), 0) << names[i];
    std::u16string text(format);
    size_t at = text.find(u'%');
    ASSERT_NE(at, std::u16string::npos) << names[i];
    EXPECT_EQ(text.substr(at, 2), u"%s") << names[i];
    // The message is filled in with one file name, so a second % would ask for an argument that is
    // not there. Even a doubled %% is refused.
    EXPECT_EQ(text.find(u'%', at + 1), std::u16string::npos) << names[i];
  }
}

TEST_F(StartupTest, ThreadNotificationsDoNothing) {
  // The language DLL is put in place so that a thread call which did start up would succeed and
  // show in ghResource.
  Copy("VJKEW1DL.so");
  EXPECT_EQ(DllInitialize(module_, DLL_THREAD_ATTACH, nullptr), TRUE);
  EXPECT_EQ(DllInitialize(module_, DLL_THREAD_DETACH, nullptr), TRUE);
  EXPECT_EQ(ghResource, nullptr);
  EXPECT_TRUE(PlatRegisteredClasses().empty());
}

}  // namespace
