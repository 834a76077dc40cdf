// This DLL's directory and help file as heap copies, the trailing backslash,
// and the heap string copies, over a module registered at chosen paths.
#include "psui/core/ourdir.h"

#include <gtest/gtest.h>

#include <string>

#include "psui/core/dllinit.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks the functions that give this DLL's directory and help path and that copy strings, which
// return blocks on a heap the caller passes in and later frees. OurDirTest makes a fresh heap for
// each test and points ghInstance at a registered module, because the directory is taken from that
// module's path; a test calls PlaceModuleAt before it asks for one. AddBackSlashToPath changes the
// caller's own buffer, so it is tested without a fixture.
class OurDirTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    heap_ = HeapCreate(0, 0, 0);
    ASSERT_NE(heap_, nullptr);
  }
  void TearDown() override {
    // ghInstance is a global of the tested code, so it is cleared lest the next test meet a handle
    // from this one.
    ghInstance = nullptr;
    // Destroying the heap also releases blocks that a failed assert left unfreed.
    HeapDestroy(heap_);
    PlatTest::TearDown();
  }
  // Makes this DLL's module handle one whose path is `path`.
  void PlaceModuleAt(const std::u16string& path) {
    ghInstance = PlatRegisterModule(path.c_str(), nullptr, 0);
    ASSERT_NE(ghInstance, nullptr);
  }
  // Installs a printer "PS Test" whose driver has the help file `helpFile`
  // (or none) and answers its handle.
  HANDLE InstallPrinter(const char16_t* helpFile) {
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(u"Torvane PS Test");
    driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW1DD.DLL");
    driver.pDataFile = const_cast<LPWSTR>(u"VJKEW1P3.PPD");
    driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW1DA.DLL");
    driver.pHelpFile = const_cast<LPWSTR>(helpFile);
    // EXPECT is used here because gtest's ASSERT macros work only in functions that return void.
    // The help file test installs this driver name twice, so the second call has to bring its own
    // help file into the driver's record.
    EXPECT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<LPWSTR>(u"PS Test");
    printer.pPortName = const_cast<LPWSTR>(u"LPT1:");
    // The printer finds its driver by name, so this has to be the same text as in the driver
    // record.
    printer.pDriverName = driver.pName;
    printer.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    EXPECT_NE(handle, nullptr);
    return handle;
  }

  HANDLE heap_ = nullptr;
};

TEST_F(OurDirTest, DirectoryIsTheModulePathCutAtTheLastBackslash) {
  struct Row {
    const char* name;
    const char16_t* modulePath;
    const char16_t* expected;
  };
  // The cut drops the backslash too, so a module in the drive root gives "C:" and not "C:\". The
  // folder "a.b" shows that a dot earlier in the path plays no part.
  const Row rows[] = {
      {"driver directory", u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW1DA.DLL",
       u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3"},
      {"dot in a folder name", u"C:\\Program Files\\a.b\\VJKEW1DA.DLL", u"C:\\Program Files\\a.b"},
      {"drive root", u"C:\\VJKEW1DA.DLL", u"C:"},
  };
  for (const Row& row : rows) {
    PlaceModuleAt(row.modulePath);
    LPWSTR directory = GetOurDirectory(nullptr, heap_);
    ASSERT_NE(directory, nullptr) << row.name;
    EXPECT_EQ(std::u16string(directory), row.expected) << row.name;
    // 520 bytes are 260 two-byte characters, the Windows MAX_PATH; the block has this size however
    // short the directory is.
    EXPECT_EQ(HeapSize(heap_, 0, directory), 520u) << row.name;
    HeapFree(heap_, 0, directory);
  }
}

TEST_F(OurDirTest, DirectoryIsNullWhenTheHeapIsExhausted) {
  PlaceModuleAt(u"C:\\WINNT\\VJKEW1DA.DLL");
  // The count of 1 makes just the next HeapAlloc fail.
  PlatFailCall("HeapAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(GetOurDirectory(nullptr, heap_), nullptr);
}

TEST_F(OurDirTest, HelpFileOfTheDriverOrTheDefaultBesideThisDll) {
  PlaceModuleAt(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW1DA.DLL");
  struct Row {
    const char* name;
    const char16_t* helpFile;
    const char16_t* expected;
  };
  // The driver is given a bare file name, yet a full path is expected back.
  const Row rows[] = {
      {"driver with a help file", u"VJKEW1DA.HLP", u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW1DA.HLP"},
      {"driver without one", nullptr, u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\tvrpsnt.hlp"},
  };
  for (const Row& row : rows) {
    HANDLE printer = InstallPrinter(row.helpFile);
    LPWSTR help = GetHelpFileName(printer, heap_);
    ASSERT_NE(help, nullptr) << row.name;
    EXPECT_EQ(std::u16string(help), row.expected) << row.name;
    HeapFree(heap_, 0, help);
    // The next row installs a printer of the same name, so this one is deleted first.
    // DeletePrinter does not close the handle, hence the ClosePrinter after it.
    EXPECT_TRUE(DeletePrinter(printer)) << row.name;
    ClosePrinter(printer);
  }
}

TEST_F(OurDirTest, HelpFileDefaultWhenTheDriverCannotBeRead) {
  PlaceModuleAt(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW1DA.DLL");
  // A null printer handle makes the driver query fail, which must end in the same default path as
  // a driver without a help file.
  LPWSTR help = GetHelpFileName(nullptr, heap_);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(std::u16string(help), u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\tvrpsnt.hlp");
  HeapFree(heap_, 0, help);
}

TEST_F(OurDirTest, DefaultHelpFileBesideADeepShortNamedModuleFitsItsBlock) {
  // A module name shorter than "\tvrpsnt.hlp" in a folder this deep makes the
  // default help path longer than the 520-byte directory block.
  std::u16string folder = u"C:\\" + std::u16string(250, u'd');
  // The folder has 253 characters, so the module path has 259 and just fits 260 with its
  // terminator. The help path has 253 + 12 = 265, which with the terminator takes 532 bytes.
  PlaceModuleAt(folder + u"\\A.DLL");
  LPWSTR help = GetHelpFileName(nullptr, heap_);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(std::u16string(help), folder + u"\\tvrpsnt.hlp");
  HeapFree(heap_, 0, help);
}

TEST_F(OurDirTest, HelpFileIsNullWhenMemoryIsShort) {
  PlaceModuleAt(u"C:\\WINNT\\VJKEW1DA.DLL");
  // With -1 the failure lasts, so no later allocation within the call can succeed either.
  PlatFailCall("HeapAlloc", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_EQ(GetHelpFileName(nullptr, heap_), nullptr);
}

TEST(AddBackSlashToPath, AppendsOnlyWhenMissing) {
  struct Row {
    const char* name;
    const char16_t* path;
    const char16_t* expected;
    BOOL appended;
  };
  const Row rows[] = {
      {"no backslash", u"C:\\WINNT", u"C:\\WINNT\\", 1},
      {"already ends in one", u"C:\\WINNT\\", u"C:\\WINNT\\", 0},
      {"drive root", u"C:\\", u"C:\\", 0},
      {"empty", u"", u"\\", 1},
  };
  for (const Row& row : rows) {
    char16_t buffer[32] = {};
    // u16string::copy writes no terminator; the zeroed buffer and the limit of 31 characters
    // supply it. The longest path here has 9 characters, which leaves room for the added
    // backslash.
    std::u16string(row.path).copy(buffer, 31);
    EXPECT_EQ(AddBackSlashToPath(buffer), row.appended) << row.name;
    EXPECT_EQ(std::u16string(buffer), row.expected) << row.name;
  }
  // A null path is accepted and counts as nothing appended.
  EXPECT_EQ(AddBackSlashToPath(nullptr), 0);
}

// Leaves ghInstance alone, since the string copies get all they need as arguments. The heap is new
// for each test, so its live block count starts at 0.
class HeapStringTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    heap_ = HeapCreate(0, 0, 0);
    ASSERT_NE(heap_, nullptr);
  }
  void TearDown() override {
    HeapDestroy(heap_);
    PlatTest::TearDown();
  }
  HANDLE heap_ = nullptr;
};

TEST_F(HeapStringTest, CopiesOntoTheHeap) {
  struct Row {
    const char* name;
    const char* text;
  };
  const Row rows[] = {{"empty", ""}, {"word", "Torvane"}, {"path", "C:\\WINNT\\System32\\VJKEW1DA.DLL"}};
  for (const Row& row : rows) {
    LPWSTR fromAnsi = GetStringFromAnsi(row.text, heap_);
    ASSERT_NE(fromAnsi, nullptr) << row.name;
    EXPECT_EQ(std::u16string(fromAnsi), U16(row.text)) << row.name;
    std::u16string wide = U16(row.text);
    LPWSTR fromWide = GetStringFromUnicode(wide.c_str(), heap_);
    ASSERT_NE(fromWide, nullptr) << row.name;
    // Wide text needs no conversion but must still be copied, because the result is freed with
    // HeapFree.
    EXPECT_NE(fromWide, wide.c_str()) << row.name;
    EXPECT_EQ(std::u16string(fromWide), wide) << row.name;
    // One block for each copy and no scratch block left over. Both are freed below, so the next
    // row can expect 2 again.
    EXPECT_EQ(PlatLiveHeapBlocks(heap_), 2) << row.name;
    HeapFree(heap_, 0, fromAnsi);
    HeapFree(heap_, 0, fromWide);
  }
}

TEST_F(HeapStringTest, ConvertsWithTheAnsiCodePage) {
  ASSERT_TRUE(PlatSetACP(1252));
  // In code page 1252 byte E9 is U+00E9 and byte 80 is the euro sign, U+20AC. The second proves a
  // real conversion, as merely widening the byte would give U+0080.
  LPWSTR text = GetStringFromAnsi("caf\xE9 \x80", heap_);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"caf\u00E9 \u20AC");
  HeapFree(heap_, 0, text);
}

TEST_F(HeapStringTest, NullForNullTextOrAnExhaustedHeap) {
  // Null text is tried while the heap still works, so the null result comes from the argument and
  // not from the failure set below.
  EXPECT_EQ(GetStringFromAnsi(nullptr, heap_), nullptr);
  EXPECT_EQ(GetStringFromUnicode(nullptr, heap_), nullptr);
  PlatFailCall("HeapAlloc", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_EQ(GetStringFromAnsi("x", heap_), nullptr);
  EXPECT_EQ(GetStringFromUnicode(u"x", heap_), nullptr);
}

}  // namespace
