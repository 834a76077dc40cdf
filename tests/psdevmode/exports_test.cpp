// The DEVMODE and forms exports of the built VJKEW1DA.so, reached as a
// caller outside the DLL reaches them: loaded from the driver folder with
// the language DLL beside it and bound by name with GetProcAddress.
#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "dmtest.h"
#include "psui/core/devmode.h"
#include "tests/support/driverfolder.h"

namespace {

typedef VOID(WINAPI* WriteOptSettingsProc)(HANDLE, PPDOBJ*, const PRINTERDATA*);
typedef VOID(WINAPI* WriteFeatSettingsProc)(HANDLE, PPDOBJ*, const PSDEVMODE*);
typedef BOOL(WINAPI* FindPrinterFormsProc)(HANDLE, PPDOBJ*, LPCWSTR, WORD*);
typedef BOOL(WINAPI* ValidateColorAdjProc)(COLORADJUSTMENT*);

class DllExportsTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DA.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
    dll_ = LoadLibraryW(DriverFileW("VJKEW1DA.DLL").c_str());
    ASSERT_NE(dll_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (dll_ != nullptr) FreeLibrary(dll_);
    DmTest::TearDown();
  }
  template <typename Proc>
  Proc Bind(const char* name) {
    Proc proc = GetProcAs<Proc>(dll_, name);
    EXPECT_NE(proc, nullptr) << name;
    return proc;
  }
  HMODULE dll_ = nullptr;
};

// A COLORADJUSTMENT as its 12 little-endian 16-bit fields: size, flags,
// illuminant, red, green and blue gamma, black, white, contrast, brightness,
// colourfulness, red-green tint.
struct ColorAdjBytes {
  BYTE bytes[24];
};
ColorAdjBytes MakeColorAdj(std::initializer_list<int> fields) {
  ColorAdjBytes out{};
  int at = 0;
  for (int f : fields) {
    Put16Le(&out.bytes[at], static_cast<WORD>(f));
    at += 2;
  }
  return out;
}

TEST_F(DllExportsTest, ValidateColorAdjChecksEachField) {
  auto validate = Bind<ValidateColorAdjProc>("ValidateColorAdj");
  ASSERT_NE(validate, nullptr);
  const ColorAdjBytes kDefault = MakeColorAdj({24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0});
  struct Row {
    const char* name;
    ColorAdjBytes in;
    BOOL answer;
    ColorAdjBytes out;
  } rows[] = {
      {"in range, negative and log filter", MakeColorAdj({24, 3, 8, 1344, 65000, 2000, 4000, 6000, -100, 100, 5, -5}),
       1, MakeColorAdj({24, 3, 8, 1344, 65000, 2000, 4000, 6000, -100, 100, 5, -5})},
      {"green gamma and tint out of range",
       MakeColorAdj({24, 0, 1, 2000, 1343, 2000, 0, 9000, 0, 0, 0, 101}), 0,
       MakeColorAdj({24, 0, 1, 2000, 10000, 2000, 0, 9000, 0, 0, 0, 0})},
      {"white below 6000, illuminant 9", MakeColorAdj({24, 0, 9, 2000, 2000, 2000, 0, 5999, 0, 0, 0, 0}), 0,
       MakeColorAdj({24, 0, 0, 2000, 2000, 2000, 0, 10000, 0, 0, 0, 0})},
      {"unknown flag: all defaults", MakeColorAdj({24, 4, 1, 2000, 2000, 2000, 0, 9000, 0, 0, 0, 0}), 0, kDefault},
      {"wrong size: all defaults", MakeColorAdj({22, 0, 1, 2000, 2000, 2000, 0, 9000, 0, 0, 0, 0}), 0, kDefault},
  };
  for (const Row& row : rows) {
    ColorAdjBytes record = row.in;
    EXPECT_EQ(validate(reinterpret_cast<COLORADJUSTMENT*>(record.bytes)), row.answer) << row.name;
    EXPECT_EQ(memcmp(record.bytes, row.out.bytes, 24), 0) << row.name;
  }
}

TEST_F(DllExportsTest, FindPrinterFormsNamesThePaper) {
  auto find = Bind<FindPrinterFormsProc>("FindPrinterForms");
  ASSERT_NE(find, nullptr);
  WORD paper = 0;
  EXPECT_EQ(find(printer_, ppd_, u"A4", &paper), 1);
  EXPECT_EQ(paper, 9);
  paper = 0;
  EXPECT_EQ(find(printer_, ppd_, u"Nothing", &paper), 0);
  EXPECT_EQ(paper, 0);
}

TEST_F(DllExportsTest, WriteSettingsStoreTheCurrentKeywords) {
  auto writeOpt = Bind<WriteOptSettingsProc>("WriteOptSettings");
  auto writeFeat = Bind<WriteFeatSettingsProc>("WriteFeatSettings");
  ASSERT_NE(writeOpt, nullptr);
  ASSERT_NE(writeFeat, nullptr);
  // Printer properties by hand: version 0x0100, size 116, signatures 19 at 4
  // and 112, the option bytes at 48; the second installable group (Option1)
  // on its second option (True).
  alignas(4) BYTE props[116] = {};
  props[1] = 0x01;
  props[2] = 116;
  props[4] = 19;
  props[112] = 19;
  props[48 + 1] = 1;
  writeOpt(printer_, ppd_, reinterpret_cast<const PRINTERDATA*>(props));
  EXPECT_EQ(GetData(printer_, u"Option1"), WideBytes(u"True"));

  PSDEVMODE dm;
  SetDefaultDevMode(&dm, kPrinterName, ppd_, FALSE);
  BYTE* bytes = reinterpret_cast<BYTE*>(&dm);
  bytes[1220 + 3] = 2;  // Duplex: DuplexTumble
  writeFeat(printer_, ppd_, &dm);
  EXPECT_EQ(GetData(printer_, u"Duplex"), WideBytes(u"DuplexTumble"));
  bool present = true;
  GetData(printer_, u"PageSize", &present);
  EXPECT_FALSE(present);
}

}  // namespace
