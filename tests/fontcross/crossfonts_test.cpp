// Both PCL DLLs number the device fonts alike: for every model, with and
// without installed soft fonts, a cartridge and (on the double-byte model)
// the double-byte metrics file, VJKEW2DA's BuildDeviceFontList is compared
// record by record with the list the renderer's DrvEnablePDEV keeps in its
// PDEV (the pointer at PDEV byte 0x3EC): once built by the renderer itself
// with no summary file, once read from the summary file VJKEW2DA's
// PrepareFontSummary wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "pclui/model/devfonts/devfontlist.h"
#include "pclui/model/devfonts/fontsummaryfile.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/tables/pclutil.h"
#include "tests/support/driverfolder.h"
#include "tests/support/modeltest.h"
#include "tvrtest.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/windows.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr char kPrinter[] = "Tvr Cross Fonts";
constexpr char16_t kPrinterW[] = u"Tvr Cross Fonts";
constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
// Where the PDEV keeps its DEVFONTLIST.
constexpr size_t kPdevFontList = 0x3EC;
constexpr ULONG kEngineVersion = 0x00030000;
constexpr short kPaperA4 = 9;  // the DEVMODE paper number of A4

const char* const kModels[] = {"Torvane TL 1200", "Torvane TL 2400 XL", "Torvane TC 3500", "Torvane TL 1800 J",
                               "Torvane TL 1600 CS"};

unsigned Get16(const BYTE* b) { return b[0] | b[1] << 8; }
unsigned Get32(const BYTE* b) { return Get16(b) | Get16(b + 2) << 16; }

Bytes Fixture(const char* name) {
  std::ifstream in(TestSourceDir() + "/resources/fonts/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// What a face number stands for: the record's face and selection string,
// its resident and list ids, location type and charset.
struct Face {
  std::string face, select;
  unsigned residentId, listId, location, charSet;
  bool operator==(const Face&) const = default;
};
void PrintTo(const Face& f, std::ostream* os) { *os << f.face << "/" << f.residentId << "/" << f.listId; }

std::string TextAt(const BYTE* list, size_t strings, const BYTE* field) {
  unsigned off = Get32(field);
  return off == 0xFFFF ? std::string("-") : std::string(reinterpret_cast<const char*>(list + strings + off));
}

std::vector<Face> Faces(const BYTE* list) {
  std::vector<Face> out;
  const size_t count = Get32(list + 4), strings = 1280 + 192 * count;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* r = list + 1280 + 192 * i;
    out.push_back({TextAt(list, strings, r + 4), TextAt(list, strings, r + 8), Get16(r), Get16(r + 2),
                   Get16(r + 72), Get16(r + 106)});
  }
  return out;
}

std::string Describe(const std::vector<Face>& faces) {
  std::string out;
  for (const Face& f : faces) out += f.face + "/" + std::to_string(f.residentId) + "/" + std::to_string(f.listId) + " ";
  return out;
}

class FontCross : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DD.so", BuiltIn::kDriverFolder));
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                 _tvr_resource_count);
    gPclUiModule = module_;
    renderer_ = LoadLibraryA((std::string(kDir) + "VJKEW2DD.DLL").c_str());
    ASSERT_NE(renderer_, nullptr);
    auto enable = reinterpret_cast<BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*)>(
        reinterpret_cast<void (*)()>(GetProcAddress(renderer_, "DrvEnableDriver")));
    ASSERT_NE(enable, nullptr);
    ASSERT_TRUE(enable(kEngineVersion, sizeof hooks_, &hooks_));
  }
  void TearDown() override {
    if (renderer_ != nullptr) {
      // DrvDisableDriver frees what DrvEnableDriver made (its glyph set).
      auto disable = reinterpret_cast<void(WINAPI*)()>(
          reinterpret_cast<void (*)()>(GetProcAddress(renderer_, "DrvDisableDriver")));
      if (disable != nullptr && hooks_.c != 0) disable();
      FreeLibrary(renderer_);
    }
    gPclUiModule = nullptr;
    PlatUnregisterModule(module_);
    PlatTest::TearDown();
    RemoveFolder(folder_);
  }
  template <class Fn>
  Fn Hook(ULONG index) const {
    for (ULONG i = 0; i < hooks_.c; ++i)
      if (hooks_.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(hooks_.pdrvfn[i].pfn);
    return nullptr;
  }
  void PutDriverFile(const char* name, const Bytes& bytes) {
    std::ofstream(std::filesystem::path(folder_) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The job's PCLDEVMODE of the model: its defaults with the page format
  // VJKEW2DA's GetPaperFormat gives them, as the document events fill it; a
  // model without the default paper prints on A4.
  PCLDEVMODE JobDevmode(const char* model, HANDLE printer) {
    PCLDEVMODE dm = DefaultsOf(module_, model);
    DEVMODEW& pub = dm.dmPublic;
    if (!GetPaperFormat(kPrinter, printer, &dm.pageFormats[0], &pub, pub.dmPaperSize, pub.dmOrientation, dm.mirror,
                        pub.dmPrintQuality, 0)) {
      pub.dmPaperSize = kPaperA4;
      EXPECT_TRUE(GetPaperFormat(kPrinter, printer, &dm.pageFormats[0], &pub, pub.dmPaperSize, pub.dmOrientation,
                                 dm.mirror, pub.dmPrintQuality, 0))
          << model;
    }
    return dm;
  }
  // The renderer's list for `dm`: what DrvEnablePDEV put into the PDEV.
  std::vector<Face> RendererFaces(PCLDEVMODE* dm, HANDLE printer) {
    using EnablePdev = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV,
                                       LPWSTR, HANDLE);
    auto enablePdev = Hook<EnablePdev>(INDEX_DrvEnablePDEV);
    auto disablePdev = Hook<void(WINAPI*)(DHPDEV)>(INDEX_DrvDisablePDEV);
    if (enablePdev == nullptr || disablePdev == nullptr) return {};
    GDIINFO gdi{};
    DEVINFO info{};
    WCHAR port[] = u"LPT1:";
    DHPDEV pdev = enablePdev(&dm->dmPublic, port, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
                             sizeof info, &info, nullptr, const_cast<LPWSTR>(kPrinterW), printer);
    EXPECT_NE(pdev, nullptr);
    if (pdev == nullptr) return {};
    const BYTE* list = nullptr;
    std::memcpy(&list, reinterpret_cast<const BYTE*>(pdev) + kPdevFontList, sizeof list);
    std::vector<Face> faces = list != nullptr ? Faces(list) : std::vector<Face>{};
    disablePdev(pdev);
    return faces;
  }
  std::string folder_;
  HMODULE module_ = nullptr;
  HMODULE renderer_ = nullptr;
  DRVENABLEDATA hooks_{};
};

TEST_F(FontCross, BothDllsNumberTheFacesAlike) {
  PutDriverFile("ARDENCND.PFM", Fixture("ARDENCND.PFM"));
  PutDriverFile("LEDGER.PCM", Fixture("LEDGER.PCM"));
  PutDriverFile("VJKEW2F0.DFM", Fixture("VJKEW2F0.DFM"));
  for (const char* model : kModels) {
    for (bool installed : {false, true}) {
      const std::string row = std::string(model) + (installed ? " with soft fonts" : "");
      std::u16string driver(model, model + std::strlen(model));
      HANDLE printer = InstallPrinterOf(kPrinterW, driver.c_str(), u"VJKEW2DD.DLL", u"VJKEW2DA.DLL", u"VJKEW2DA.DLL");
      ASSERT_NE(printer, nullptr) << row;
      if (installed) {
        ASSERT_EQ(AddSoftFontFile(kPrinter, (std::string(kDir) + "ARDENCND.PFM").c_str(), nullptr, 1), 1) << row;
        ASSERT_EQ(AddCartridgeFile(kPrinter, (std::string(kDir) + "LEDGER.PCM").c_str(), 3), 1) << row;
        static const char kFile[] = "VJKEW2F0.DFM";
        ASSERT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("DBCSpfm"), REG_BINARY,
                                  reinterpret_cast<LPBYTE>(const_cast<char*>(kFile)), sizeof kFile),
                  static_cast<DWORD>(ERROR_SUCCESS));
      }
      PCLDEVMODE dm = JobDevmode(model, printer);
      Bytes built;
      ASSERT_EQ(BuildDeviceFontList(&dm, kPrinter, printer, module_, &built), kFontBuildOk) << row;
      const std::vector<Face> ui = Faces(built.data());
      ASSERT_GE(ui.size(), installed ? 9u : 6u) << row;

      // No summary file: the renderer builds the list itself.
      PCLDEVMODE job = dm;
      std::vector<Face> own = RendererFaces(&job, printer);
      EXPECT_EQ(own, ui) << row << "\n  VJKEW2DA: " << Describe(ui) << "\n  VJKEW2DD: " << Describe(own);

      // The summary file VJKEW2DA writes at job start: the renderer takes the
      // list from it, even once the list files are gone.
      ASSERT_TRUE(PrepareFontSummary(&dm, kPrinter, printer)) << row;
      ASSERT_TRUE(DeleteSoftFontListFile(printer)) << row;
      ASSERT_TRUE(DeleteCartridgeListFile(printer)) << row;
      job = dm;
      std::vector<Face> stored = RendererFaces(&job, printer);
      EXPECT_EQ(stored, ui) << row << "\n  VJKEW2DA: " << Describe(ui) << "\n  VJKEW2DD: " << Describe(stored);

      CHAR summary[MAX_PATH];
      GetFontSummaryFileName(summary, printer);
      DeleteFileA(summary);
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
  }
}

}  // namespace
