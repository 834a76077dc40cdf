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
#include "tools/tvrprint/pcldc.h"
#include "tools/tvrprint/psjob.h"
#include "tools/tvrprint/setup.h"

namespace {

using EnableDriverFn = BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*);
using DisableDriverFn = void(WINAPI*)();

constexpr ULONG kEngineVersion = 0x00030000;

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

// Each page drawn by the engine on its whole sheet, at the printable area's
// place, with the device's colours and dithering (the PDEV still lives).
bool WritePreviews(const std::vector<TvrPage>& printed, const std::vector<TvrSheet>& sheets, const PclDc& dc,
                   const JobOptions& o, std::string& error) {
  if (o.previewPrefix.empty()) return true;
  for (size_t i = 0; i < printed.size() && i < sheets.size(); ++i) {
    const std::string path = o.previewPrefix + "-" + std::to_string(i + 1) + ".png";
    std::string why;
    if (!WritePreview(printed[i], sheets[i], o.colour, dc.hdev, path, why)) return error = why, false;
  }
  return true;
}

// The application DEVMODE of a page: the current one with the page's
// orientation and paper, if it asks for them. kExitUsage for a paper the
// model does not offer.
int PageSettings(HostPrinter& printer, const TvrPage& page, const PCLDEVMODE& current, PCLDEVMODE& next,
                 int number, std::string& error) {
  next = current;
  if (!page.orientation.empty()) {
    next.dmPublic.dmOrientation = page.orientation == "landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    next.dmPublic.dmFields |= DM_ORIENTATION;
  }
  if (!page.paper.empty() && SetPaper(printer, page.paper, next, error) != kExitOk) {
    error = "page " + std::to_string(number) + ": " + error;
    return kExitUsage;
  }
  return kExitOk;
}

bool SameSettings(const PCLDEVMODE& a, const PCLDEVMODE& b) {
  return a.dmPublic.dmOrientation == b.dmPublic.dmOrientation && a.dmPublic.dmPaperSize == b.dmPublic.dmPaperSize;
}

// The document: StartDoc, the pages (the DC reset before a page that asks
// for other settings), EndDoc; previews after the last page.
int PrintDocument(PclDc& dc, PCLDEVMODE& app, const TvrPageList& pages, const JobOptions& o,
                  const std::u16string& docName, JobResult& result, std::string& error) {
  if (!StartPclDoc(dc, docName, result.jobId, error)) return kExitPrintFailed;
  const int count = static_cast<int>(pages.size());
  std::vector<TvrPage> printed;
  std::vector<TvrSheet> sheets;
  for (int i = 0; i < count; ++i) {
    const TvrPage& page = *pages[static_cast<size_t>(i)];
    PCLDEVMODE next{};
    int rc = PageSettings(*dc.printer, page, app, next, i + 1, error);
    if (rc == kExitOk && !SameSettings(app, next)) {
      app = next;
      if (!ResetPclDc(dc, app, error)) rc = kExitPrintFailed;
    }
    if (rc == kExitOk && !PrintPclPage(dc, page, i + 1, error)) rc = kExitPrintFailed;
    if (rc != kExitOk) {
      AbortPclDoc(dc);
      return rc;
    }
    if (!o.previewPrefix.empty()) {
      printed.push_back(PclPageWithEventText(dc, page));
      sheets.push_back(dc.Sheet());
    }
    if (o.progress) o.progress(i + 1, count);
  }
  if (!EndPclDoc(dc, error)) return kExitPrintFailed;
  result.pages = count;
  return WritePreviews(printed, sheets, dc, o, error) ? kExitOk : kExitFile;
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
  PCLDEVMODE app{};
  if ((rc = BuildJobDevmode(printer, o, app, error)) != kExitOk) return rc;
  InstallDoubleByteFonts(printer, app);
  InstallFontSubstitutes(printer);
  HostModule driver;
  driver.handle = LoadLibraryW(DriverFilePath(u"VJKEW2DD.DLL").c_str());
  if (driver.handle == nullptr) return error = HostFailed("LoadLibrary of VJKEW2DD", 0), kExitPrintFailed;
  SpooledFile spooled{result.jobId};
  auto enable = GetProcAs<EnableDriverFn>(driver.handle, "DrvEnableDriver");
  auto disable = GetProcAs<DisableDriverFn>(driver.handle, "DrvDisableDriver");
  if (enable == nullptr) return error = "VJKEW2DD has no DrvEnableDriver", kExitPrintFailed;
  {
    PclDc dc;
    dc.printer = &printer;
    dc.options = &o;
    dc.event = GetProcAs<DocumentEventFn>(printer.ui.handle, "DrvDocumentEvent");
    if (dc.event == nullptr) return error = "VJKEW2DA has no DrvDocumentEvent", kExitPrintFailed;
    if (!enable(kEngineVersion, sizeof dc.hooks.data, &dc.hooks.data)) {
      return error = HostFailed("DrvEnableDriver", 0), kExitPrintFailed;
    }
    rc = CreatePclDc(dc, app, error) ? CheckJobChoices(dc.dm, o, error) : kExitPrintFailed;
    if (rc == kExitOk) {
      result.language = LanguageName(dc.dm, o.colour);
      if (PclRecording(dc)) result.language += ", recorded for a print processor";
    }
    const bool doubleByte = (dc.dm.modelRecord.fontCaps & MODEL_FONT_DBCS) != 0;
    if (rc == kExitOk && o.pageFile.empty()) rc = LoadPages(o, dc.Sheet().page, doubleByte, pages, error);
    if (rc == kExitOk) rc = PrintDocument(dc, app, pages, o, HostWide(JobName(o)), result, error);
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
