// The print host's job: GDI's side of a whole print job on VJKEW2DD (enable,
// document, pages with banding, disable), the spooler's job and the copy of
// its bytes into the output file.
#include "tools/tvrprint/host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/procaddr.h"
#include "tools/tvrprint/pages.h"
#include "tools/tvrprint/psjob.h"
#include "tools/tvrprint/setup.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/ddi_eng.h"

namespace {

using EnableDriverFn = BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*);
using DisableDriverFn = void(WINAPI*)();
using EnablePdevFn = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                     HANDLE);
using CompletePdevFn = void(WINAPI*)(DHPDEV, HDEV);
using DisablePdevFn = void(WINAPI*)(DHPDEV);
using EnableSurfaceFn = HSURF(WINAPI*)(DHPDEV);
using DisableSurfaceFn = void(WINAPI*)(DHPDEV);
using StartDocFn = BOOL(WINAPI*)(SURFOBJ*, LPWSTR, DWORD);
using EndDocFn = BOOL(WINAPI*)(SURFOBJ*, FLONG);
using SurfaceFn = BOOL(WINAPI*)(SURFOBJ*);
using BandFn = BOOL(WINAPI*)(SURFOBJ*, POINTL*);
using EscapeFn = ULONG(WINAPI*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

constexpr ULONG kEngineVersion = 0x00030000;
// A page never has more bands than this; more means the driver lost its way.
constexpr int kMostBands = 100000;

// The driver's hooks by index, from its DRVENABLEDATA.
struct Hooks {
  DRVENABLEDATA data{};
  template <class Fn>
  Fn Get(ULONG index) const {
    for (ULONG i = 0; i < data.c; ++i) {
      if (data.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(data.pdrvfn[i].pfn);
    }
    return nullptr;
  }
};

// One job's GDI state: what was enabled, released in the reverse order.
struct Device {
  Hooks hooks;
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* pso = nullptr;
  bool banding = false;
  GDIINFO gdi{};
  DEVINFO info{};
  // The page applications are told of and the sheet it lies on.
  TvrSheet Sheet() const {
    return TvrSheet{SIZEL{static_cast<LONG>(gdi.ulHorzRes), static_cast<LONG>(gdi.ulVertRes)}, gdi.szlPhysSize,
                    gdi.ptlPhysOffset};
  }
  ~Device() {
    if (pso != nullptr) EngUnlockSurface(pso);
    if (surface != nullptr) {
      if (auto fn = hooks.Get<DisableSurfaceFn>(INDEX_DrvDisableSurface)) fn(pdev);
    }
    if (pdev != nullptr) {
      if (auto fn = hooks.Get<DisablePdevFn>(INDEX_DrvDisablePDEV)) fn(pdev);
    }
    if (hdev != nullptr) PlatDevDelete(hdev);
  }
};

std::string Failed(const char* call, int page) {
  std::string text = std::string(call) + " failed";
  if (page > 0) text += " on page " + std::to_string(page);
  return text + " (error " + std::to_string(GetLastError()) + ")";
}

bool EnableDevice(Device& dev, PCLDEVMODE& dm, HostPrinter& printer, std::string& error) {
  auto pdevEnable = dev.hooks.Get<EnablePdevFn>(INDEX_DrvEnablePDEV);
  auto complete = dev.hooks.Get<CompletePdevFn>(INDEX_DrvCompletePDEV);
  auto surface = dev.hooks.Get<EnableSurfaceFn>(INDEX_DrvEnableSurface);
  if (pdevEnable == nullptr || complete == nullptr || surface == nullptr) {
    error = "DrvEnableDriver gave no DrvEnablePDEV, DrvCompletePDEV or DrvEnableSurface";
    return false;
  }
  WCHAR port[] = u"LPT1:";
  dev.pdev = pdevEnable(&dm.dmPublic, port, 0, nullptr, sizeof dev.gdi, reinterpret_cast<ULONG*>(&dev.gdi),
                        sizeof dev.info, &dev.info, nullptr, const_cast<LPWSTR>(printer.name.c_str()), printer.handle);
  if (dev.pdev == nullptr) return error = Failed("DrvEnablePDEV", 0), false;
  if (dev.gdi.ulHorzRes == 0 || dev.gdi.ulVertRes == 0) return error = "DrvEnablePDEV reported an empty page", false;
  // Fonts are realized at the device's resolution, as GDI sizes them for a printer DC.
  TvrSetTextResolution(static_cast<LONG>(dev.gdi.ulLogPixelsY));
  dev.hdev = PlatDevCreate(&dev.hooks.data, printer.handle);
  if (dev.hdev == nullptr) return error = "PlatDevCreate failed", false;
  PlatDevSetPdev(dev.hdev, dev.pdev);
  // GDI keeps what the driver asked for: its palette, how to dither.
  PlatDevSetInfo(dev.hdev, &dev.info);
  complete(dev.pdev, dev.hdev);
  dev.surface = surface(dev.pdev);
  if (dev.surface == nullptr) return error = Failed("DrvEnableSurface", 0), false;
  dev.pso = EngLockSurface(dev.surface);
  if (dev.pso == nullptr) return error = "EngLockSurface of the device surface failed", false;
  dev.banding = PlatSurfaceIsBanding(dev.surface) != FALSE;
  return true;
}

// One page: the drawing once, or once per band on a banding surface, within
// the printable area the driver reported.
bool PlayOnePage(Device& dev, const TvrPage& page, int number, std::string& error) {
  const SIZEL whole = dev.pso->sizlBitmap;
  const SIZEL area = dev.Sheet().page;
  std::string why;
  if (!dev.banding) {
    if (!PlayPage(page, dev.pso, POINTL{0, 0}, whole, area, why)) return error = why + " on page " + std::to_string(number), false;
    auto send = dev.hooks.Get<SurfaceFn>(INDEX_DrvSendPage);
    if (send == nullptr || !send(dev.pso)) return error = Failed("DrvSendPage", number), false;
    return true;
  }
  auto start = dev.hooks.Get<BandFn>(INDEX_DrvStartBanding);
  auto next = dev.hooks.Get<BandFn>(INDEX_DrvNextBand);
  POINTL origin{0, 0};
  if (start == nullptr || !start(dev.pso, &origin)) return error = Failed("DrvStartBanding", number), false;
  for (int band = 0; origin.x != -1 || origin.y != -1; ++band) {
    if (band == kMostBands) return error = "DrvNextBand never ended page " + std::to_string(number), false;
    if (!PlayPage(page, dev.pso, origin, whole, area, why)) return error = why + " on page " + std::to_string(number), false;
    if (next == nullptr || !next(dev.pso, &origin)) return error = Failed("DrvNextBand", number), false;
  }
  return true;
}

// The model flag word's bit of a model that prints colour in its own host raster.
constexpr WORD kModelColourRaster = 0x8000;

std::string LanguageName(const PCLDEVMODE& dm, bool colour) {
  BYTE pdl = dm.graphicsMode;
  if (pdl == 6) {
    pdl = dm.graphicsModeResolved != 0xFF && dm.graphicsModeResolved != 6 ? dm.graphicsModeResolved
                                                                         : static_cast<BYTE>(dm.graphicsModeSecond);
    // The renderer prints a colour job of a model with its own colour raster
    // in that raster, whatever the per-program language.
    if (colour && (dm.modelRecord.colorCaps & kModelColourRaster) != 0) pdl = 5;
  }
  // The driver prints the pages of an n-up sheet through HP-GL/2.
  if (dm.pagesPerSheetIndex > 0 && (pdl == 0 || pdl == 5)) pdl = 1;
  switch (pdl) {
    case 1: return "HP-GL/2";
    case 2: return colour ? "PCL XL colour" : "PCL XL";
    case 5: return colour ? "colour host raster" : "PCL 5";
    default: return colour ? "PCL 5 colour" : "PCL 5";
  }
}

// The private escape that answers 1 in a 32-bit output while the driver
// records the job for a print processor.
constexpr ULONG kEscQueryRecording = 5010;

bool Recording(const Device& dev) {
  auto escape = dev.hooks.Get<EscapeFn>(INDEX_DrvEscape);
  DWORD answer = 0;
  return escape != nullptr && escape(dev.pso, kEscQueryRecording, 0, nullptr, sizeof answer, &answer) == 1 &&
         answer == 1;
}

// Each page drawn by the engine on the whole sheet, at the printable area's
// place, with the device's colours and dithering (the PDEV still lives).
bool WritePreviews(const TvrPageList& pages, const Device& dev, const JobOptions& o, std::string& error) {
  if (o.previewPrefix.empty()) return true;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string path = o.previewPrefix + "-" + std::to_string(i + 1) + ".png";
    std::string why;
    if (!WritePreview(*pages[i], dev.Sheet(), o.colour, dev.hdev, path, why)) return error = why, false;
  }
  return true;
}

// The document on the spooler and the driver: StartDoc to EndDoc.
int PrintDocument(Device& dev, HostPrinter& printer, const TvrPageList& pages, const JobOptions& o,
                  const std::u16string& docName, JobResult& result, std::string& error) {
  auto startDoc = dev.hooks.Get<StartDocFn>(INDEX_DrvStartDoc);
  auto startPage = dev.hooks.Get<SurfaceFn>(INDEX_DrvStartPage);
  auto endDoc = dev.hooks.Get<EndDocFn>(INDEX_DrvEndDoc);
  DOC_INFO_1W doc{const_cast<LPWSTR>(docName.c_str()), nullptr, const_cast<LPWSTR>(u"RAW")};
  result.jobId = StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&doc));
  if (result.jobId == 0) return error = Failed("StartDocPrinter", 0), kExitPrintFailed;
  if (startDoc == nullptr || !startDoc(dev.pso, const_cast<LPWSTR>(docName.c_str()), result.jobId)) {
    error = Failed("DrvStartDoc", 0);
    AbortPrinter(printer.handle);
    return kExitPrintFailed;
  }
  const int count = static_cast<int>(pages.size());
  for (int i = 0; i < count; ++i) {
    StartPagePrinter(printer.handle);
    bool ok = startPage != nullptr && startPage(dev.pso);
    if (!ok) error = Failed("DrvStartPage", i + 1);
    ok = ok && PlayOnePage(dev, *pages[static_cast<size_t>(i)], i + 1, error);
    EndPagePrinter(printer.handle);
    if (!ok) {
      if (endDoc != nullptr) endDoc(dev.pso, 0);
      AbortPrinter(printer.handle);
      return kExitPrintFailed;
    }
    if (o.progress) o.progress(i + 1, count);
  }
  if (endDoc == nullptr || !endDoc(dev.pso, 0)) {
    error = Failed("DrvEndDoc", 0);
    AbortPrinter(printer.handle);
    return kExitPrintFailed;
  }
  if (!EndDocPrinter(printer.handle)) return error = Failed("EndDocPrinter", 0), kExitPrintFailed;
  result.pages = count;
  return kExitOk;
}

int CopyJobFile(DWORD jobId, const std::string& output, JobResult& result, std::string& error) {
  namespace fs = std::filesystem;
  const char* spooled = PlatJobFile(jobId);
  if (spooled == nullptr) return error = "the spooler kept no file of job " + std::to_string(jobId), kExitPrintFailed;
  std::error_code ec;
  fs::copy_file(spooled, output, fs::copy_options::overwrite_existing, ec);
  if (ec) return error = TvrEscaped(output, kTvrMessagePath) + ": " + ec.message(), kExitFile;
  result.bytes = fs::file_size(output, ec);
  result.output = fs::absolute(output, ec).lexically_normal().string();
  return kExitOk;
}

// The spooled file of the job, removed on every way out of the job once the
// spooler has made it: the print file is a copy of it or there is none.
struct SpooledFile {
  const DWORD& jobId;
  ~SpooledFile() {
    const char* spooled = jobId != 0 ? PlatJobFile(jobId) : nullptr;
    std::error_code ec;
    if (spooled != nullptr) std::filesystem::remove(spooled, ec);
  }
};

// Whether the print file can be written, found out before the job is
// printed: an existing file must be a regular file that opens for writing
// (it is left as it is), a new one must be creatable in its folder (it is
// made and removed again). kExitFile with the reason otherwise.
int CheckOutputFile(const std::string& output, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(output, ec);
  const bool exists = fs::exists(st);
  if (exists && !fs::is_regular_file(st)) return error = TvrEscaped(output, kTvrMessagePath) + ": not a regular file", kExitFile;
  const int fd = ::open(output.c_str(), exists ? O_WRONLY : O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) {
    return error = TvrEscaped(output, kTvrMessagePath) + ": cannot write the print file: " + std::strerror(errno),
           kExitFile;
  }
  ::close(fd);
  if (!exists) fs::remove(output, ec);
  return kExitOk;
}

// The job's pages; the sample pages are fitted into the printable area.
int LoadPages(const JobOptions& o, SIZEL area, bool doubleByte, TvrPageList& pages, std::string& error) {
  if (!o.pageFile.empty()) {
    if (!LoadPageFile(o.pageFile, pages, error)) return kExitFile;
    if (pages.empty()) return error = TvrEscaped(o.pageFile, kTvrMessagePath) + ": no pages", kExitFile;
    return kExitOk;
  }
  if (o.pages > kTvrMostPages) return error = "more than " + std::to_string(kTvrMostPages) + " pages", kExitUsage;
  const int count = o.pages > 0 ? o.pages : 2;
  pages = o.blank ? BlankPages(count) : SamplePages(count, o.colour, area, doubleByte);
  return kExitOk;
}

std::string JobName(const JobOptions& o) {
  if (o.pageFile.empty()) return "sample-job";
  return std::filesystem::path(o.pageFile).stem().string();
}

// The model by the name asked (any case), or the first.
int ChooseModel(const std::string& asked, std::string& model, std::string& error) {
  std::vector<std::string> models;
  if (!ListModels(models, error)) return kExitPrintFailed;
  if (models.empty()) return error = "the PCL UI DLL lists no model", kExitPrintFailed;
  if (asked.empty()) return model = models[0], kExitOk;
  for (const std::string& m : models) {
    if (EqualNoCase(m, asked)) return model = m, kExitOk;
  }
  error = "unknown model " + TvrQuoted(asked) + "; the models are:";
  for (const std::string& m : models) error += "\n  " + m;
  return kExitUsage;
}

int RunJob(const JobOptions& o, JobResult& result, std::string& error) {
  TvrPageList pages;
  // A page file is read first, so that its errors come before any set-up.
  int rc = o.pageFile.empty() ? kExitOk : LoadPages(o, SIZEL{}, false, pages, error);
  if (rc != kExitOk) return rc;
  const std::string output = o.output.empty() ? JobName(o) + ".prn" : o.output;
  if ((rc = CheckOutputFile(output, error)) != kExitOk) return rc;
  std::string model;
  if ((rc = ChooseModel(o.model, model, error)) != kExitOk) return rc;
  HostPrinter printer;
  if (!InstallPrinter(model, printer, error)) return kExitPrintFailed;
  result.model = model;
  result.printer = model;
  PCLDEVMODE dm{};
  if ((rc = BuildJobDevmode(printer, o, dm, error)) != kExitOk) return rc;
  InstallDoubleByteFonts(printer, dm);
  InstallFontSubstitutes(printer);
  result.language = LanguageName(dm, o.colour);
  HostModule driver;
  driver.handle = LoadLibraryW(DriverFilePath(u"VJKEW2DD.DLL").c_str());
  if (driver.handle == nullptr) return error = Failed("LoadLibrary of VJKEW2DD", 0), kExitPrintFailed;
  SpooledFile spooled{result.jobId};
  auto enable = GetProcAs<EnableDriverFn>(driver.handle, "DrvEnableDriver");
  auto disable = GetProcAs<DisableDriverFn>(driver.handle, "DrvDisableDriver");
  if (enable == nullptr) return error = "VJKEW2DD has no DrvEnableDriver", kExitPrintFailed;
  {
    Device dev;
    if (!enable(kEngineVersion, sizeof dev.hooks.data, &dev.hooks.data)) {
      return error = Failed("DrvEnableDriver", 0), kExitPrintFailed;
    }
    rc = EnableDevice(dev, dm, printer, error) ? kExitOk : kExitPrintFailed;
    if (rc == kExitOk && Recording(dev)) result.language += ", recorded for a print processor";
    const bool doubleByte = (dm.modelRecord.fontCaps & MODEL_FONT_DBCS) != 0;
    if (rc == kExitOk && o.pageFile.empty()) rc = LoadPages(o, dev.Sheet().page, doubleByte, pages, error);
    if (rc == kExitOk) rc = PrintDocument(dev, printer, pages, o, HostWide(JobName(o)), result, error);
    if (rc == kExitOk && !WritePreviews(pages, dev, o, error)) rc = kExitFile;
  }
  if (disable != nullptr) disable();
  if (rc != kExitOk) return rc;
  return CopyJobFile(result.jobId, output, result, error);
}

}  // namespace

bool ListModels(std::vector<std::string>& models, std::string& error) {
  if (!PrepareDriverFolder(error)) return false;
  HostModule ui;
  if (!LoadUiDll(ui, error)) return false;
  models.clear();
  // The model names are the UI DLL's strings 10000, 10001, ... until one is missing.
  for (UINT id = 10000;; ++id) {
    WCHAR name[64] = {};
    if (LoadStringW(ui.handle, id, name, 64) <= 0) break;
    models.push_back(HostNarrow(name));
  }
  return true;
}

bool ListPapers(const std::string& model, std::vector<std::string>& papers, std::string& error) {
  std::string exact;
  if (ChooseModel(model, exact, error) != kExitOk) return false;
  HostPrinter printer;
  if (!InstallPrinter(exact, printer, error)) return false;
  std::vector<WORD> ids;
  return PrinterPapers(printer, papers, ids, error);
}

int PrintJob(const JobOptions& options, JobResult& result, std::string& error) {
  const auto begin = std::chrono::steady_clock::now();
  result = JobResult{};
  const int rc = options.ppd.empty() ? RunJob(options, result, error) : RunPsJob(options, result, error);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return rc;
}
