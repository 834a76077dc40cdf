// The PCL UI DLL's small utilities: the watermark diagonal, padded copies,
// the OEM-name test, module file names, files next to the module, and the
// request records that the translated-resource bridges hand to the dialog DLL.
#include "pclui/model/tables/pclutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tvrtest.h"

namespace {

// Tests helpers that are mostly independent of each other, largely by tables of inputs and
// results. Pure functions use plain tests; those that need modules, files or DLLs use this
// fixture. OpenFileNearModule finds its folder through the global gPclUiModule, so tests set it
// and TearDown clears it before the platform goes down, leaving no stale handle for the next test.
// The bridge tests use a probe DLL that gives back the last request it received.
class PclUtilTest : public PlatTest {
 protected:
  void TearDown() override {
    gPclUiModule = nullptr;
    PlatTest::TearDown();
  }
};

TEST(PclUtil, DiagonalEscapement) {
  // The result is in tenths of a degree: the smallest whole degree whose tangent is greater than
  // height / width, times ten. For 100 x 100 the ratio is 1, so 46 is the first to qualify and the
  // answer is 460. Without a width or a qualifying degree the answer is 450.
  struct Row {
    int width, height, expected;
  };
  const Row rows[] = {
      {100, 100, 460},  // tan 45 is not greater than 1, tan 46 is
      {100, 0, 10},     // tan 0 is not greater than 0
      {1, 0, 10},
      {1000, 577, 300},   // just under tan 30 = 0.57735
      {1000, 578, 310},   // just over it
      {3, 1, 190},        // 0.333: tan 18 = 0.325, tan 19 = 0.344
      {1, 2, 640},        // 2: tan 63 = 1.963, tan 64 = 2.050
      {100, 5728, 890},   // just under tan 89 = 57.29
      {100, 5729, 450},   // at least tan 89: no degree qualifies
      {0, 100, 450},      // no width
      {0, 0, 450},        // empty box
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetDiagonalEscapement(row.width, row.height), row.expected) << row.width << " x " << row.height;
  }
}

TEST(PclUtil, CopyStringPad) {
  struct Row {
    const char* name;
    const char* source;
    int field;
    int copied;
    const char* bytes;  // the field's bytes
  };
  const Row rows[] = {
      {"short text zero filled", "ABC", 5, 3, "ABC\0\0"},
      {"long text cut, no terminator", "ABCDEF", 5, 5, "ABCDE"},
      {"exact fit, no terminator", "ABCDE", 5, 5, "ABCDE"},
      {"empty text", "", 3, 0, "\0\0\0"},
      {"null text", nullptr, 3, 0, "\0\0\0"},
      {"empty field", "ABC", 0, 0, ""},
  };
  for (const Row& row : rows) {
    // The largest field is 5 bytes, so the 8-byte array leaves room for the 0x77 guard byte just
    // behind it.
    char field[8];
    std::memset(field, 0x77, sizeof field);
    EXPECT_EQ(CopyStringPadA(field, row.source, row.field), row.copied) << row.name;
    // Compared as raw bytes over the field's length, since a cut or exactly fitting text has no
    // terminator.
    EXPECT_EQ(std::memcmp(field, row.bytes, static_cast<size_t>(row.field)), 0) << row.name;
    EXPECT_EQ(field[row.field], 0x77) << row.name << ": wrote past the field";
  }
}

TEST(PclUtil, VoskName) {
  struct Row {
    const char16_t* name;
    BOOL expected;
  };
  // The name must begin with the four letters, in upper or lower case; the same word further on
  // does not count, and null is accepted as no match.
  const Row rows[] = {{u"Vosk Laser 5", TRUE}, {u"VOSK", TRUE},     {u"voskx", TRUE}, {u"Vos", FALSE},
                      {u"Torvane Vosk", FALSE}, {u"", FALSE}, {nullptr, FALSE}};
  for (const Row& row : rows) {
    EXPECT_EQ(IsVoskName(row.name), row.expected) << Narrow(row.name);
  }
}

TEST_F(PclUtilTest, ModuleFileName) {
  HMODULE module = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", nullptr, 0);
  ASSERT_NE(module, nullptr);
  // TRUE asks for the whole path and FALSE for the part after the last backslash. Either result is
  // a global block that the caller frees.
  LPWSTR whole = TvrGetModuleFileName(module, TRUE);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::u16string(whole), u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL");
  GlobalFree(whole);
  LPWSTR name = TvrGetModuleFileName(module, FALSE);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"VJKEW2DA.DLL");
  GlobalFree(name);

  // A path of 259 characters is taken, one of 260 is not.
  std::u16string folder = u"C:\\";
  // 3 characters of folder, 252 letters and 4 of extension make 259; the longer name below has 253
  // letters.
  std::u16string longest = folder + std::u16string(259 - folder.size() - 4, u'a') + u".DLL";
  ASSERT_EQ(longest.size(), 259u);
  HMODULE fits = PlatRegisterModule(longest.c_str(), nullptr, 0);
  LPWSTR got = TvrGetModuleFileName(fits, TRUE);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::u16string(got), longest);
  GlobalFree(got);
  std::u16string tooLong = folder + std::u16string(260 - folder.size() - 4, u'a') + u".DLL";
  EXPECT_EQ(TvrGetModuleFileName(PlatRegisterModule(tooLong.c_str(), nullptr, 0), TRUE), nullptr);
  // A handle that belongs to no module gives null.
  EXPECT_EQ(TvrGetModuleFileName(reinterpret_cast<HMODULE>(0x5), TRUE), nullptr);
}

// Writes a small file at a Windows path; false on failure.
bool MakeFile(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, "TVR", 3, &written, nullptr);
  CloseHandle(file);
  // A short write counts as failure too, so a test cannot go on with an incomplete file.
  return ok && written == 3;
}

TEST_F(PclUtilTest, OpenFileNearModule) {
  ASSERT_TRUE(CreateDirectoryA("C:\\WINNT\\TvrNear", nullptr));
  ASSERT_TRUE(MakeFile("C:\\WINNT\\TvrNear\\tvrNear.PCL"));
  ASSERT_TRUE(MakeFile("C:\\WINNT\\tvrDirect.PCL"));
  struct Row {
    const char* name;
    bool module;
    const char* file;
    bool opens;
  };
  const Row rows[] = {
      {"found where named", true, "C:\\WINNT\\tvrDirect.PCL", true},
      {"found next to the module", true, "C:\\Elsewhere\\tvrNear.PCL", true},
      {"bare name next to the module", true, "tvrNear.PCL", true},
      {"nowhere", true, "C:\\Elsewhere\\tvrNone.PCL", false},
      {"no module handle yet", false, "C:\\Elsewhere\\tvrNear.PCL", false},
      {"no name", true, nullptr, false},
  };
  HMODULE module = PlatRegisterModule(u"C:\\WINNT\\TvrNear\\VJKEW2DA.DLL", nullptr, 0);
  ASSERT_NE(module, nullptr);
  for (const Row& row : rows) {
    // Set anew for each row, because the row without a module must not inherit the handle of the
    // one before.
    gPclUiModule = row.module ? module : nullptr;
    HFILE file = OpenFileNearModule(row.file, OF_READ);
    // The low word is tested as a signed 16-bit number: HFILE_ERROR is -1 and stays negative,
    // while an opened file must give a positive value.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(file)) > 0, row.opens) << row.name;
    if (file != HFILE_ERROR) _lclose(file);
  }
}

TEST_F(PclUtilTest, OpenFileNearModuleKeepsTo128Characters) {
  // The module's folder and the name make 129 characters: not tried.
  std::string folder = "C:\\WINNT\\" + std::string(128 - 9 - 1 - 12, 'd');
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // The folder has 9 + 106 = 115 characters. With the backslash, the name and the closing NUL the
  // first path takes 128 bytes and the second 129.
  ASSERT_TRUE(MakeFile((folder + "\\tvrLong.PCL").c_str()));  // 128 characters
  ASSERT_TRUE(MakeFile((folder + "\\tvrLong2.PCL").c_str()));  // 129 characters
  std::u16string modulePath = U16((folder + "\\VJKEW2DA.DLL").c_str());
  gPclUiModule = PlatRegisterModule(modulePath.c_str(), nullptr, 0);
  ASSERT_NE(gPclUiModule, nullptr);
  // The file is not in the folder named here, so only the attempt next to the module can open it.
  HFILE fits = OpenFileNearModule("C:\\Elsewhere\\tvrLong.PCL", OF_READ);
  EXPECT_NE(fits, HFILE_ERROR);
  if (fits != HFILE_ERROR) _lclose(fits);
  EXPECT_EQ(OpenFileNearModule("C:\\Elsewhere\\tvrLong2.PCL", OF_READ), HFILE_ERROR);
}

// Copies the last request record to the buffer and returns its size in bytes.
typedef DWORD(WINAPI* PROBELASTREQUESTPROC)(BYTE* out);

// The bridges build the request records byte for byte and answer what the
// dialog DLL answers.
TEST_F(PclUtilTest, TranslatedResourceRequests) {
  ASSERT_TRUE(PlatMount("C:\\Probe", XLPROBE_DIR));
  HMODULE probe = LoadLibraryA("C:\\Probe\\XLPROBE.DLL");
  ASSERT_NE(probe, nullptr);
  auto last = reinterpret_cast<PROBELASTREQUESTPROC>(
      reinterpret_cast<void (*)()>(GetProcAddress(probe, "ProbeLastRequest")));
  ASSERT_NE(last, nullptr);
  BYTE request[32];

  char text[64] = {};
  // The result is the length of the text without its NUL.
  EXPECT_EQ(CallLoadXlatedString(probe, 1, 3003, text, 64), 2);
  EXPECT_STREQ(text, "Xy");
  ASSERT_EQ(last(request), 20u);
  BYTE pointer[4];
  LPSTR address = text;
  // The record has four bytes for the buffer address, so four are taken from the pointer.
  std::memcpy(pointer, &address, 4);
  // Five little-endian 32-bit fields: the record's own size 20, the second argument 1, the string
  // id 3003 = 0x0BBB stored as BB 0B, the buffer address and the buffer size 64.
  const BYTE stringRequest[20] = {20, 0, 0, 0, 1, 0, 0, 0, 0xBB, 0x0B, 0, 0, pointer[0], pointer[1], pointer[2],
                                  pointer[3], 64, 0, 0, 0};
  EXPECT_EQ(std::memcmp(request, stringRequest, 20), 0);

  EXPECT_EQ(CallLoadXlatedResource(probe, 0, 10000, 2), reinterpret_cast<HGLOBAL>(0x1234));
  ASSERT_EQ(last(request), 16u);
  // There is no buffer here, so the record is 16 bytes: size, the argument 0, the id 10000 =
  // 0x2710 stored as 10 27, and the last argument 2.
  const BYTE resourceRequest[16] = {16, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x27, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(request, resourceRequest, 16), 0);

  // The size request has the same layout as the resource request, so only the argument 1 and the
  // id 10001 = 0x2711 differ.
  EXPECT_EQ(CallGetSizeofXlatedResource(probe, 1, 10001, 2), 777u);
  ASSERT_EQ(last(request), 16u);
  const BYTE sizeRequest[16] = {16, 0, 0, 0, 1, 0, 0, 0, 0x11, 0x27, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(request, sizeRequest, 16), 0);
  FreeLibrary(probe);
}

TEST_F(PclUtilTest, TranslatedResourcesWithoutTheDialogDll) {
  // Filled beforehand to show that the bridge leaves the caller's buffer alone when it cannot make
  // the call.
  char text[8] = "keep";
  EXPECT_EQ(CallLoadXlatedString(nullptr, 1, 1, text, 8), 0);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(CallLoadXlatedResource(nullptr, 1, 1, 2), nullptr);
  EXPECT_EQ(CallGetSizeofXlatedResource(nullptr, 1, 1, 2), 0u);
  // A module without the exports.
  HMODULE bare = PlatRegisterModule(u"C:\\WINNT\\VJKEW2DU.DLL", nullptr, 0);
  ASSERT_NE(bare, nullptr);
  // A loaded module that lacks the exports must give the same answers as no module: 0, null and 0.
  EXPECT_EQ(CallLoadXlatedString(bare, 1, 1, text, 8), 0);
  EXPECT_EQ(CallLoadXlatedResource(bare, 1, 1, 2), nullptr);
  EXPECT_EQ(CallGetSizeofXlatedResource(bare, 1, 1, 2), 0u);
}

}  // namespace
