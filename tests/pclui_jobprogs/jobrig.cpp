// The rig of the job-time programs' tests: driver folder, printer, renderer.
#include "jobrig.h"

#include <sstream>

#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/tables/pclutil.h"
#include "win/printdc.h"

namespace {

using EnableDriverFn = BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*);
using EnablePdevFn = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                     HANDLE);
using DisablePdevFn = void(WINAPI*)(DHPDEV);
using EscapeFn = ULONG(WINAPI*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using StartDocFn = BOOL(WINAPI*)(SURFOBJ*, LPWSTR, DWORD);
using SurfaceFn = BOOL(WINAPI*)(SURFOBJ*);
using EndDocFn = BOOL(WINAPI*)(SURFOBJ*, FLONG);

// Searches the table the renderer filled for one entry and answers null when it is not listed, as
// with the empty table before BindRenderer. The cast checks nothing, so Fn must match the index.
template <class Fn>
Fn Hook(const DRVENABLEDATA& data, ULONG index) {
  for (ULONG i = 0; i < data.c; ++i) {
    if (data.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(data.pdrvfn[i].pfn);
  }
  return nullptr;
}

// Turns an escape on a DC into the renderer's own escape call. The context is the pair given when
// the hooks were set: the function table and the surface. Without an escape entry it answers 0,
// which to an ExtEscape caller means not supported.
int ForwardEscape(void* context, int code, int inSize, const char* in, int outSize, char* out) {
  auto* rig = static_cast<std::pair<const DRVENABLEDATA*, SURFOBJ*>*>(context);
  auto escape = Hook<EscapeFn>(*rig->first, INDEX_DrvEscape);
  if (escape == nullptr) return 0;
  return static_cast<int>(escape(rig->second, static_cast<ULONG>(code), static_cast<ULONG>(inSize),
                                 const_cast<char*>(in), static_cast<ULONG>(outSize), out));
}

constexpr PLATPRINTERHOOKS kRendererHooks{ForwardEscape, nullptr, nullptr, nullptr, nullptr};

// Holds pointers into the current rig, and the DC's hooks keep its address, so it has to outlive
// BindRenderer. Extra DCs carry their own pair instead.
std::pair<const DRVENABLEDATA*, SURFOBJ*> gBinding;

}  // namespace

// The driver files must be in the folder before the printer that names them is installed. An
// assertion that fails leaves the later members null, which is why TearDown tests each one. The
// records are cleared last, so a test sees only what it starts itself.
void JobRigTest::SetUp() {
  ModelTest::SetUp();
  folder_ = MakeDriverFolder();
  ASSERT_FALSE(folder_.empty());
  for (const char* so : {"VJKEW2DD.so", "VJKEW2DU.so", "VJKEW2DL.so"})
    ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder)) << so;
  printer_ = InstallPrinterOf(kJobPrinter, u"Torvane TL 1200", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL", u"VJKEW2DA.DLL");
  ASSERT_NE(printer_, nullptr);
  dc_ = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc_, nullptr);
  PlatClearStartedProcesses();
  PlatClearMessageBoxes();
}

// Undoes things in reverse order of dependence. DCs go first, because their hooks lead to the
// surfaces and devices; devices go next, while the library holding their disable function is still
// loaded; then the driver is disabled and the library released.
void JobRigTest::TearDown() {
  for (Extra* extra : extras_) {
    if (extra->dc != nullptr) DeleteDC(extra->dc);
    if (extra->pdev != nullptr) {
      if (auto disable = Hook<DisablePdevFn>(hooks_, INDEX_DrvDisablePDEV)) disable(extra->pdev);
    }
    delete extra;
  }
  extras_.clear();
  if (dc_ != nullptr) DeleteDC(dc_);
  if (pdev_ != nullptr) {
    if (auto disable = Hook<DisablePdevFn>(hooks_, INDEX_DrvDisablePDEV)) disable(pdev_);
  }
  if (renderer_ != nullptr) {
    // DrvDisableDriver frees what DrvEnableDriver made (the glyph set).
    if (hooks_.c != 0) {
      if (auto disable = reinterpret_cast<void(WINAPI*)()>(
              reinterpret_cast<void (*)()>(GetProcAddress(renderer_, "DrvDisableDriver"))))
        disable();
    }
    FreeLibrary(renderer_);
  }
  hooks_ = DRVENABLEDATA{};
  if (printer_ != nullptr) ClosePrinter(printer_);
  RemoveFolder(folder_);
  // Restart runs SetUp again on this same object, and a stale pointer would be released a second
  // time by the next TearDown.
  dc_ = nullptr, pdev_ = nullptr, renderer_ = nullptr, printer_ = nullptr;
  folder_.clear();
  ModelTest::TearDown();
}

// Leaves the rig as SetUp does, without a renderer: BindRenderer has to be called again, and DCs
// from AddRecordingDc are gone.
void JobRigTest::Restart() {
  TearDown();
  SetUp();
}

void JobRigTest::InstallConverter() { ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2LU.so", BuiltIn::kOutsideExtra)); }

// The order matters: enabling the driver fills hooks_, and EnablePdev looks its entry up there.
// The DC is hooked last, when the surface already carries the device.
void JobRigTest::BindRenderer(bool recorded) {
  renderer_ = LoadLibraryW(DriverFileW("VJKEW2DD.DLL").c_str());
  ASSERT_NE(renderer_, nullptr);
  auto enable = reinterpret_cast<EnableDriverFn>(reinterpret_cast<void (*)()>(GetProcAddress(renderer_, "DrvEnableDriver")));
  ASSERT_NE(enable, nullptr);
  ASSERT_TRUE(enable(0x00030000, sizeof hooks_, &hooks_));
  pdev_ = EnablePdev(recorded);
  ASSERT_NE(pdev_, nullptr);
  so_ = SURFOBJ{};
  so_.dhpdev = pdev_;
  so_.iType = STYPE_DEVICE;
  gBinding = {&hooks_, &so_};
  ASSERT_TRUE(PlatSetPrinterHooks(dc_, &kRendererHooks, &gBinding));
}

DHPDEV JobRigTest::EnablePdev(bool recorded) {
  PCLDEVMODE dm{};
  // The 0x8000 bit in the answer is taken as failure, and the caller then gets null.
  if (MakePclEnvironment(printer_, gPclUiModule, &dm, kJobPrinter, nullptr, 2) & 0x8000) return nullptr;
  // What the job events prepare: the page formats of the job's paper.
  char name[] = "Tvr Jobs";
  const auto& pub = dm.dmPublic;
  if (GetPaperFormat(name, printer_, &dm.pageFormats[0], &dm.dmPublic, pub.dmPaperSize, pub.dmOrientation,
                     dm.mirror, pub.dmPrintQuality, 0) == 0) {
    return nullptr;
  }
  // All four slots get the one format worked out above.
  dm.pageFormats[1] = dm.pageFormats[2] = dm.pageFormats[3] = dm.pageFormats[0];
  dm.spoolMode = recorded ? 1 : 0;
  dm.spoolModeResolved = 0xFF;
  dm.jobOrigin = 1;
  GDIINFO gdi{};
  DEVINFO info{};
  WCHAR port[] = u"LPT1:";
  WCHAR device[] = u"Tvr Jobs";
  auto enablePdev = Hook<EnablePdevFn>(hooks_, INDEX_DrvEnablePDEV);
  if (enablePdev == nullptr) return nullptr;
  // The device information is required by the call but dropped on return; only the handle is kept,
  // and TearDown disables it.
  return enablePdev(&dm.dmPublic, port, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof info, &info,
                    nullptr, device, printer_);
}

// Needs BindRenderer first, since the device is made through hooks_. The entry is listed before it
// is checked, so TearDown also frees a half-made one. It is allocated on its own because the hooks
// keep the address of its binding, which must not move when the list grows.
HDC JobRigTest::AddRecordingDc() {
  auto* extra = new Extra{CreateCompatibleDC(nullptr), EnablePdev(true), SURFOBJ{}, {}};
  extras_.push_back(extra);
  if (extra->dc == nullptr || extra->pdev == nullptr) return nullptr;
  extra->so.dhpdev = extra->pdev;
  extra->so.iType = STYPE_DEVICE;
  extra->binding = {&hooks_, &extra->so};
  return PlatSetPrinterHooks(extra->dc, &kRendererHooks, &extra->binding) ? extra->dc : nullptr;
}

// The wider return type keeps failure apart from every possible answer: 0xFFFFFFFF comes back as
// 4294967295, not as -1.
long long JobRigTest::EscapeDword(HDC dc, ULONG code) {
  DWORD answer = 0;
  if (ExtEscape(dc, static_cast<int>(code), 0, nullptr, sizeof answer, reinterpret_cast<LPSTR>(&answer)) <= 0)
    return -1;
  return answer;
}

// The spool job is opened first because the renderer's start of document takes its number. Each
// step runs only if those before it succeeded, so a missing entry or a failed page skips the rest.
bool JobRigTest::PrintRecordedPage(const DOCINFOW& doc) {
  DOC_INFO_1W spool{const_cast<LPWSTR>(doc.lpszDocName), const_cast<LPWSTR>(doc.lpszOutput),
                    const_cast<LPWSTR>(u"RAW")};
  const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&spool));
  if (job == 0) return false;
  auto startDoc = Hook<StartDocFn>(hooks_, INDEX_DrvStartDoc);
  auto startPage = Hook<SurfaceFn>(hooks_, INDEX_DrvStartPage);
  auto sendPage = Hook<SurfaceFn>(hooks_, INDEX_DrvSendPage);
  auto endDoc = Hook<EndDocFn>(hooks_, INDEX_DrvEndDoc);
  bool ok = startDoc != nullptr && startPage != nullptr && sendPage != nullptr && endDoc != nullptr;
  ok = ok && startDoc(&so_, const_cast<LPWSTR>(doc.lpszDocName), job) && startPage(&so_) && sendPage(&so_);
  ok = ok && endDoc(&so_, 0);
  // EndDocPrinter stands first in the condition so that the spool job is closed even when a step
  // failed.
  return EndDocPrinter(printer_) && ok;
}

void JobRigTest::ExpectHiddenStartIn(const char* directory) {
  const char* recorded = nullptr;
  // Starting at 99 makes a value that was never written fail the checks for SW_HIDE and 0.
  DWORD flags = 99, show = 99;
  ASSERT_TRUE(PlatStartedProcessDetails(0, nullptr, &flags, &show, &recorded));
  EXPECT_STREQ(recorded, directory);
  EXPECT_EQ(show, static_cast<DWORD>(SW_HIDE));
  EXPECT_EQ(flags, 0u);
}

void JobRigTest::SetPrinterDword(const char16_t* name, DWORD value) {
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                            sizeof value),
            static_cast<DWORD>(ERROR_SUCCESS));
}

// Each line of the converter's record becomes one call, split at tabs. An empty field between two
// tabs is kept, but one after a final tab is not: a, tab, tab, b, tab gives three fields.
std::vector<std::vector<std::string>> ConverterCalls() {
  std::vector<std::vector<std::string>> calls;
  std::istringstream lines(ReadStateFile("vjkew2lu.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    calls.push_back(fields);
  }
  return calls;
}

// True for a directory as well, since only the presence of attributes is tested.
bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Encodes each 16-bit unit by itself in one, two or three bytes. For 0xE9 the top bits give 0xC0 |
// 3 = C3 and the low six 0x80 | 0x29 = A9; 0x20AC takes three bytes, E2 82 AC.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
