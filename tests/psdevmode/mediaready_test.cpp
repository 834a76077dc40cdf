// DC_MEDIAREADY through the loaded VJKEW1DA.so: the papers in the printer's
// trays, asked through the bidirectional-query stand-in VJKEW1BJ in the
// system directory (its answer scripted in the state folder) when the
// communication stand-in VJRUCOMM lies there too; every PageSize option of
// the PPD when the printer cannot be asked.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/procaddr.h"
#include "dmtest.h"
#include "psui/core/devcaps.h"
#include "tests/support/driverfolder.h"

namespace {

typedef DWORD(WINAPI* DeviceCapsProc)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW);

class MediaReadyTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DA.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
    const char* system = PlatRealPath("C:\\WINNT\\System32");
    ASSERT_NE(system, nullptr);
    system_ = system;
    std::filesystem::create_directories(system_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(system_ + "/VJRUCOMM.so", ec);
    std::filesystem::remove(system_ + "/VJKEW1BJ.so", ec);
    DmTest::TearDown();
  }
  void PutInSystemDirectory(const char* soName) {
    std::filesystem::copy_file(std::string(TVR_OUTSIDE_EXTRA_DIR) + "/" + soName, system_ + "/" + soName,
                               std::filesystem::copy_options::overwrite_existing);
  }
  static void ScriptPrinter(const std::string& text) {
    std::ofstream(std::string(PlatStateDir()) + "/VJKEW1BJ-printer.txt") << text;
  }
  // The media-ready names that the loaded DLL answers, and the calls that
  // reached the query stand-in meanwhile.
  std::vector<std::string> MediaReady(std::string* calls) {
    std::filesystem::remove(std::string(PlatStateDir()) + "/VJKEW1BJ.txt");
    std::vector<std::string> names;
    HMODULE dll = LoadLibraryW(DriverFileW("VJKEW1DA.DLL").c_str());
    EXPECT_NE(dll, nullptr) << GetLastError();
    if (dll == nullptr) return names;
    auto caps = GetProcAs<DeviceCapsProc>(dll, "DrvDeviceCapabilities");
    WCHAR ready[8][64] = {};
    DWORD n = caps(printer_, const_cast<LPWSTR>(kPrinterName), DC_MEDIAREADY, ready, nullptr);
    EXPECT_EQ(caps(printer_, const_cast<LPWSTR>(kPrinterName), DC_MEDIAREADY, nullptr, nullptr), n);
    for (DWORD i = 0; i < n && i < 8; i++) names.push_back(WideAt(ready[i], 0, 64));
    EXPECT_TRUE(FreeLibrary(dll));
    EXPECT_EQ(GetModuleHandleW(u"VJKEW1BJ.DLL"), nullptr) << "the query DLL is freed after each question";
    EXPECT_EQ(GetModuleHandleW(u"VJRUCOMM.DLL"), nullptr) << "the communication DLL is freed at once";
    *calls = ReadStateFile("VJKEW1BJ.txt");
    return names;
  }
  std::string system_;
};

// Inputs with the paper codes 22 (A4), 22 again, 1 (Letter) and 99 (not in
// the code table).
constexpr char kFourTrays[] =
    "input 7104 500 22 2\n"
    "input 7105 500 22 2\n"
    "input 7106 250 1 2\n"
    "input 7112 100 99 2\n";
const std::vector<std::string> kEveryPaper = {"US Letter", "A4", "Banner"};

TEST_F(MediaReadyTest, PapersOfTheTraysEachOnce) {
  PutInSystemDirectory("VJRUCOMM.so");
  PutInSystemDirectory("VJKEW1BJ.so");
  ScriptPrinter(kFourTrays);
  std::string calls;
  EXPECT_EQ(MediaReady(&calls), (std::vector<std::string>{"A4", "US Letter"}));
  const std::string once = "GetDrvNPAData\tTvr PS Props\tLPT1:\t8\t2\nFreeDrvNPAData\trecord\n";
  EXPECT_EQ(calls, once + once);
}

TEST_F(MediaReadyTest, EveryPaperWhenThePrinterCannotBeAsked) {
  struct Row {
    const char* name;
    bool communication;     // VJRUCOMM in the system directory
    bool queryBeside;       // VJKEW1BJ in the driver folder, on the search path
    bool queryInSystem;     // VJKEW1BJ in the system directory
    const char* script;
    const char* calls;      // one question's calls
  } rows[] = {
      {"printer does not answer", true, false, true, "refuse\n",
       "GetDrvNPAData\tTvr PS Props\tLPT1:\t8\t2\nFreeDrvNPAData\t(null)\n"},
      {"no communication DLL", false, false, true, kFourTrays, ""},
      {"query DLL only beside the driver", true, true, false, kFourTrays, ""},
  };
  for (const Row& row : rows) {
    std::error_code ec;
    std::filesystem::remove(system_ + "/VJRUCOMM.so", ec);
    std::filesystem::remove(system_ + "/VJKEW1BJ.so", ec);
    std::filesystem::remove(folder_ + "/VJKEW1BJ.so", ec);
    if (row.communication) PutInSystemDirectory("VJRUCOMM.so");
    if (row.queryInSystem) PutInSystemDirectory("VJKEW1BJ.so");
    if (row.queryBeside) {
      ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1BJ.so", BuiltIn::kOutsideExtra)) << row.name;
    }
    ScriptPrinter(row.script);
    std::string calls;
    EXPECT_EQ(MediaReady(&calls), kEveryPaper) << row.name;
    EXPECT_EQ(calls, std::string(row.calls) + row.calls) << row.name;
  }
}

}  // namespace
