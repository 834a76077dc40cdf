// The dialog DLL's start-up and its translated strings and resources: the
// language DLL path rule, and the built DLL loaded as VJKEW2DA loads it,
// answering by key, by id and by tray index from our language DLL.
#include "pcldlg/xlated.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/procaddr.h"
#include "pcldlg/dlgmodule.h"
#include "tvrtest.h"

namespace {

// Checks the path rule and the key tables by direct calls, then the built DLL through its exported
// functions. The fixture loads the DLL once the platform is set up and frees it before the
// platform is torn down, so its handle is good for the length of one test. String lookups go
// through a helper that fills the request structure, while the bitmap and tray tests fetch their
// exports themselves. A request is answered either by key, through the mapping tables, or directly
// by resource id, and the tests check that the two number ranges do not mix.
TEST(LanguagePath, LengthLimit) {
  struct Row {
    const char* name;
    size_t directoryLength;
    bool fits;
  };
  // The language path is the directory (with its backslash) and 12 characters.
  const Row rows[] = {{"127 characters", 115, true}, {"128 characters", 116, false}, {"short", 10, true}};
  // The buffer holds 200 bytes, so the refusal at 116 + 12 = 128 characters comes from the rule's
  // own limit and not from the buffer.
  for (const Row& row : rows) {
    // "C:" and the last backslash take three characters, so 115 gives 112 letters and a directory
    // of exactly 115.
    std::string module = "C:" + std::string(row.directoryLength - 3, 'd') + "\\VJKEW2DU.DLL";
    char out[200] = {};
    EXPECT_EQ(MakeLanguageDllPath(module.c_str(), out, sizeof out), row.fits) << row.name;
    if (row.fits) {
      EXPECT_EQ(std::string(out), module.substr(0, row.directoryLength) + "VJKEW2DL.DLL") << row.name;
    }
  }
  char out[200] = {};
  // Without a backslash the directory part ends after the colon.
  ASSERT_TRUE(MakeLanguageDllPath("A:VJKEW2DU.DLL", out, sizeof out));
  EXPECT_STREQ(out, "A:VJKEW2DL.DLL");
}

TEST(KeyTables, Mapping) {
  struct Row {
    const char* name;
    DWORD key;
    UINT id;
  };
  // Ids do not follow the order of the keys (1014 gives 6120, 1015 gives 6118), and 0 is the
  // answer for a key that has no entry.
  const Row rows[] = {{"warning", 1, 6007},    {"caption", 2, 6010},    {"last piece", 12, 6020},
                      {"Letter", 1000, 6104},  {"Tabloid", 1023, 6761}, {"1014", 1014, 6120},
                      {"1015", 1015, 6118},    {"1018", 1018, 6714},    {"font name", 20, 6088},
                      {"profile dll", 23, 6006}, {"installed", 3004, 6629}, {"not in the table", 3000, 0},
                      {"zero", 0, 0}};
  for (const Row& row : rows) EXPECT_EQ(MapStringKey(row.key), row.id) << row.name;
  EXPECT_EQ(MapResourceKey(10001), 6602u);
  // 6602 is a result of the table and not a key, so a mapped id cannot be mapped again.
  EXPECT_EQ(MapResourceKey(6602), 0u);
}

class LoadedDialogDll : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dll_ = LoadLibraryA("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DU.DLL");
    ASSERT_NE(dll_, nullptr) << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs when the load failed in SetUp, hence the null check.
    if (dll_ != nullptr) FreeLibrary(dll_);
    PlatTest::TearDown();
  }
  int String(DWORD kind, WORD id, char* buffer, WORD length) {
    XLATEDSTRINGREQ request{};
    request.cbSize = sizeof request;
    request.kind = kind;
    request.id = id;
    request.buffer = buffer;
    request.bufferLength = length;
    return GetProcAs<LOADXLATEDSTRINGPROC>(dll_, "LoadXlatedString")(&request);
  }
  HMODULE dll_ = nullptr;
};

TEST_F(LoadedDialogDll, StringsByKeyAndById) {
  struct Row {
    const char* name;
    DWORD kind;
    WORD id;
    const char* expected;
  };
  const Row rows[] = {
      {"key 1023", XLATED_KIND_MAPPED, 1023, "Tabloid"},
      {"key 3000 is not in the table", XLATED_KIND_MAPPED, 3000, ""},
      {"id 6104 by id", XLATED_KIND_DIRECT, 6104, "Letter"},
      {"key 6104 is no key", XLATED_KIND_MAPPED, 6104, ""},
      {"id 0", XLATED_KIND_DIRECT, 0, ""},
      {"empty piece ends the message", XLATED_KIND_MAPPED, 9, ""},
      {"tray name", XLATED_KIND_DIRECT, 6093, "Envelope Feeder"},
  };
  // The return value is the length of the text without its terminator, 0 when nothing is found.
  for (const Row& row : rows) {
    char buffer[64] = {};
    EXPECT_EQ(String(row.kind, row.id, buffer, sizeof buffer), static_cast<int>(std::strlen(row.expected)))
        << row.name;
    EXPECT_STREQ(buffer, row.expected) << row.name;
  }
  // Four bytes leave room for three characters and the terminator.
  char small[4] = {};
  EXPECT_EQ(String(XLATED_KIND_MAPPED, 1000, small, sizeof small), 3);  // cut to the buffer
  EXPECT_STREQ(small, "Let");
  EXPECT_EQ(GetProcAs<LOADXLATEDSTRINGPROC>(dll_, "LoadXlatedString")(nullptr), 0);
}

TEST_F(LoadedDialogDll, BitmapsByKey) {
  auto size = GetProcAs<GETSIZEOFXLATEDRESOURCEPROC>(dll_, "GetSizeofXlatedResource");
  auto load = GetProcAs<LOADXLATEDRESOURCEPROC>(dll_, "LoadXlatedResource");
  XLATEDRESREQ request{sizeof request, 0, XLATED_KIND_MAPPED, 10001, 0, 2};
  EXPECT_EQ(size(&request), 40u + 8 + 32);  // header, two colours, eight rows
  HGLOBAL bitmap = load(&request);
  ASSERT_NE(bitmap, nullptr);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(bitmap));
  EXPECT_EQ(bytes[0], 40);
  // The bits start at 40 + 8 = 48, and a bitmap of positive height stores its bottom row first.
  EXPECT_EQ(bytes[48], 0x18);  // bottom row of bitmap 6602
  request.id = 10003;
  EXPECT_EQ(size(&request), 0u);
  EXPECT_EQ(load(&request), nullptr);
  XLATEDRESREQ direct{sizeof direct, 0, XLATED_KIND_DIRECT, 6603, 0, 2};
  EXPECT_EQ(size(&direct), 80u);
  // The same id under another resource type is not found.
  direct.resourceType = 10;
  EXPECT_EQ(size(&direct), 0u);
}

TEST_F(LoadedDialogDll, TrayIds) {
  auto tray = GetProcAs<WORD(WINAPI*)(WORD)>(dll_, "GetTrayID");
  // The ids are not in a run: index 3 gives 6094 and index 5 gives 6093.
  const WORD expected[15] = {6090, 6091, 6092, 6094, 6095, 6093, 6097, 6096,
                             6098, 6099, 6100, 6101, 6102, 6103, 6257};
  for (WORD i = 0; i < 15; ++i) EXPECT_EQ(tray(i), expected[i]) << "tray " << i;
  EXPECT_EQ(tray(15), 0);
}

}  // namespace
