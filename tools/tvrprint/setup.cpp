// The print host's set-up: the driver folder, the printer of a model, and the
// job's PCLDEVMODE from the UI DLL's default with the options set in it.
#include "tools/tvrprint/setup.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/procaddr.h"
#include "pcldevmode.h"
#include "tools/tvrprint/pages.h"

#include "win/plat.h"

namespace {

using ConvertDevModeFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
using DeviceCapabilitiesFn = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, LPVOID, PDEVMODEW);
using GetPaperFormatFn = int(WINAPI*)(LPCSTR, HANDLE, PAGEFORMAT*, DEVMODEW*, int, int, int, int, int);

// The UI DLL keeps its paper names in 64-character slots, as Windows does.
constexpr size_t kPaperNameChars = 64;
constexpr DWORD kCapsFailed = 0xFFFFFFFF;
constexpr WORD kPaperA4 = 9;  // the DEVMODE paper number of A4
// PCLDEVMODE values: the languages of graphicsMode and graphicsModeResolved and
// the direct output of jobOrigin.
constexpr BYTE kPdlPcl5Raster = 0;
// The spool choices of spoolMode besides 0 (direct).
constexpr BYTE kSpoolRecorded = 1;
constexpr BYTE kSpoolAutomatic = 2;
constexpr BYTE kPdlHpgl = 1;
constexpr BYTE kPdlPclXl = 2;
constexpr BYTE kPdlPerProgram = 6;
constexpr BYTE kOutputDirect = 1;
// The band memory a job may take when the machine's memory is not known.
constexpr DWORD kJobMemory = 64u * 1024u * 1024u;

// The UI DLL's export `name`, as a program binds it.
template <class Fn>
Fn UiExport(const HostPrinter& printer, const char* name) {
  return GetProcAs<Fn>(printer.ui.handle, name);
}

DWORD Caps(HostPrinter& printer, WORD index, void* out) {
  auto caps = UiExport<DeviceCapabilitiesFn>(printer, "DrvDeviceCapabilities");
  if (caps == nullptr) return kCapsFailed;
  return caps(printer.handle, const_cast<LPWSTR>(printer.name.c_str()), index, out, nullptr);
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
  return all;
}

int SetPaper(HostPrinter& printer, const std::string& paper, PCLDEVMODE& dm, std::string& error) {
  std::vector<std::string> names;
  std::vector<WORD> ids;
  if (!PrinterPapers(printer, names, ids, error)) return kExitPrintFailed;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!EqualNoCase(names[i], paper)) continue;
    dm.dmPublic.dmPaperSize = static_cast<short>(ids[i]);
    dm.dmPublic.dmFields |= DM_PAPERSIZE;
    return kExitOk;
  }
  error = "paper " + TvrQuoted(paper) + " is not offered by the " + printer.model + " (papers: " + JoinNames(names) + ")";
  return kExitUsage;
}

int SetResolution(HostPrinter& printer, int dpi, PCLDEVMODE& dm, std::string& error) {
  const DWORD count = Caps(printer, DC_ENUMRESOLUTIONS, nullptr);
  std::vector<LONG> pairs(count == kCapsFailed ? 0 : 2 * count + 2);
  if (count != kCapsFailed && count != 0) Caps(printer, DC_ENUMRESOLUTIONS, pairs.data());
  std::string offered;
  for (DWORD i = 0; count != kCapsFailed && i < count; ++i) {
    if (pairs[2 * i] == dpi) {
      dm.dmPublic.dmPrintQuality = static_cast<short>(dpi);
      dm.dmPublic.dmYResolution = static_cast<short>(dpi);
      return kExitOk;
    }
    offered += (offered.empty() ? "" : ", ") + std::to_string(pairs[2 * i]);
  }
  error = "resolution " + std::to_string(dpi) + " dpi is not offered by the " + printer.model + " (" + offered + ")";
  return kExitUsage;
}

int SetDuplex(HostPrinter& printer, const std::string& duplex, PCLDEVMODE& dm, std::string& error) {
  if (duplex == "none") {
    dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
    return kExitOk;
  }
  if (Caps(printer, DC_DUPLEX, nullptr) != 1) {
    error = "the " + printer.model + " cannot print on both sides";
    return kExitUsage;
  }
  dm.dmPublic.dmDuplex = duplex == "long" ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
  dm.dmPublic.dmFields |= DM_DUPLEX;
  // Both sides need the duplex unit, which the device page installs.
  if (dm.duplexUnit == 0) dm.duplexUnit = 3;
  return kExitOk;
}

// The TrueType option as the printing preferences store it: 4 download as
// outlines, 2 as bitmaps, 1 print as graphics, each as far as the model
// offers it (the driver's settings take no other).
int SetTrueType(HostPrinter& printer, const std::string& trueType, PCLDEVMODE& dm, std::string& error) {
  constexpr short kGraphics = 1, kBitmaps = 2, kOutlines = 4;
  const short option = trueType == "outline" ? kOutlines : trueType == "bitmap" ? kBitmaps : kGraphics;
  const WORD caps = dm.modelRecord.fontCaps;
  if ((option == kBitmaps && (caps & MODEL_FONT_NO_TTDOWNLOAD) != 0) ||
      (option == kOutlines && (caps & MODEL_FONT_SUBSTITUTE) == 0)) {
    error = "the " + printer.model + " does not download TrueType fonts as " + trueType + "s";
    return kExitUsage;
  }
  dm.dmPublic.dmTTOption = option;
  dm.dmPublic.dmFields |= DM_TTOPTION;
  return kExitOk;
}

int SetLanguage(HostPrinter& printer, const std::string& language, PCLDEVMODE& dm, std::string& error) {
  if (language == "pclxl" && Caps(printer, DC_PERSONALITY, nullptr) != 2) {
    error = "the " + printer.model + " does not print PCL XL";
    return kExitUsage;
  }
  // HP-GL/2 is asked for as it stands; the other languages go in as the
  // per-program choice, so the renderer still picks the colour host raster
  // of a colour job on a model that prints it; PCL 5 asked for by name on a
  // colour job is PCL 5 RGB raster.
  if (language == "hpgl2") {
    dm.graphicsMode = kPdlHpgl;
    dm.graphicsModeResolved = kPdlHpgl;
    return kExitOk;
  }
  dm.graphicsMode = kPdlPerProgram;
  dm.graphicsModeResolved = language == "pclxl" ? kPdlPclXl : kPdlPcl5Raster;
  return kExitOk;
}

// Pages a sheet: one of the choices the driver offers (DC_NUP), stored as
// the index of the PCLDEVMODE's pages-per-sheet code (1, 2, 3, 4, 6, 9, 12, 16).
int SetPagesPerSheet(HostPrinter& printer, int pages, PCLDEVMODE& dm, std::string& error) {
  static constexpr int kCodes[] = {1, 2, 3, 4, 6, 9, 12, 16};
  const DWORD count = Caps(printer, DC_NUP, nullptr);
  std::vector<DWORD> offered(count == kCapsFailed ? 0 : count);
  if (!offered.empty()) Caps(printer, DC_NUP, offered.data());
  const int* code = std::find(std::begin(kCodes), std::end(kCodes), pages);
  if (code != std::end(kCodes) && std::find(offered.begin(), offered.end(), static_cast<DWORD>(pages)) != offered.end()) {
    dm.pagesPerSheetIndex = static_cast<BYTE>(code - std::begin(kCodes));
    return kExitOk;
  }
  std::string names;
  for (DWORD n : offered) names += (names.empty() ? "" : ", ") + std::to_string(n);
  error = "the " + printer.model + " does not print " + std::to_string(pages) + " pages a sheet (it offers " + names + ")";
  return kExitUsage;
}

// With no paper asked for, the driver's default paper (Letter or A4 by the
// user's country) stays unless the model does not offer it, as the TL 1800 J
// offers no Letter: then A4, or the model's first paper, as a person would
// pick in the sheet.
int KeepOfferedPaper(HostPrinter& printer, PCLDEVMODE& dm, std::string& error) {
  std::vector<std::string> names;
  std::vector<WORD> ids;
  if (!PrinterPapers(printer, names, ids, error)) return kExitPrintFailed;
  if (ids.empty()) return kExitOk;
  for (WORD id : ids)
    if (id == static_cast<WORD>(dm.dmPublic.dmPaperSize)) return kExitOk;
  WORD pick = ids[0];
  for (WORD id : ids)
    if (id == kPaperA4) pick = id;
  dm.dmPublic.dmPaperSize = static_cast<short>(pick);
  dm.dmPublic.dmFields |= DM_PAPERSIZE;
  return kExitOk;
}

int SetOptions(HostPrinter& printer, const JobOptions& o, PCLDEVMODE& dm, std::string& error) {
  int rc = o.paper.empty() ? KeepOfferedPaper(printer, dm, error) : SetPaper(printer, o.paper, dm, error);
  if (rc != kExitOk) return rc;
  if (!o.orientation.empty()) {
    dm.dmPublic.dmOrientation = o.orientation == "landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmPublic.dmFields |= DM_ORIENTATION;
  }
  if (o.copies > 0) {
    const DWORD most = Caps(printer, DC_COPIES, nullptr);
    if (most != kCapsFailed && static_cast<DWORD>(o.copies) > most) {
      error = "copies " + std::to_string(o.copies) + " is more than the " + std::to_string(most) + " the driver takes";
      return kExitUsage;
    }
    dm.dmPublic.dmCopies = static_cast<short>(o.copies);
    dm.dmPublic.dmFields |= DM_COPIES;
  }
  if (!o.duplex.empty() && (rc = SetDuplex(printer, o.duplex, dm, error)) != kExitOk) return rc;
  if (!o.language.empty() && (rc = SetLanguage(printer, o.language, dm, error)) != kExitOk) return rc;
  if (!o.trueType.empty() && (rc = SetTrueType(printer, o.trueType, dm, error)) != kExitOk) return rc;
  if (o.resolution > 0 && (rc = SetResolution(printer, o.resolution, dm, error)) != kExitOk) return rc;
  if (o.pagesPerSheet > 0 && (rc = SetPagesPerSheet(printer, o.pagesPerSheet, dm, error)) != kExitOk) return rc;
  if (o.colour) {
    if (Caps(printer, DC_COLORDEVICE, nullptr) != 1) {
      error = "the " + printer.model + " is not a colour model";
      return kExitUsage;
    }
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPublic.dmFields |= DM_COLOR;
    // Colour pages go out in the language the DEVMODE asks for (the colour
    // host raster of a model that prints it), or as PCL 5 RGB raster when
    // PCL 5 was asked for by name.
    if (o.language == "pcl5") dm.graphicsMode = kPdlPcl5Raster;
  } else {
    dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
  }
  return kExitOk;
}

// Page-format records 1 to 3 as the job's DEVMODE carries them: the page, the
// page in the other orientation, and the sheet the page lies on.
bool FillPageFormats(HostPrinter& printer, PCLDEVMODE& dm, std::string& error) {
  auto format = UiExport<GetPaperFormatFn>(printer, "GetPaperFormat");
  if (format == nullptr) {
    error = "the PCL UI DLL has no GetPaperFormat";
    return false;
  }
  const std::string name = HostNarrow(printer.name.c_str());
  const DEVMODEW& pub = dm.dmPublic;
  const int other = pub.dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  PAGEFORMAT* pf = dm.pageFormats;
  if (!format(name.c_str(), printer.handle, &pf[0], &dm.dmPublic, pub.dmPaperSize, pub.dmOrientation, dm.mirror,
              pub.dmPrintQuality, 0) ||
      !format(name.c_str(), printer.handle, &pf[1], &dm.dmPublic, pub.dmPaperSize, other, dm.mirror,
              pub.dmPrintQuality, 0) ||
      !format(name.c_str(), printer.handle, &pf[2], &dm.dmPublic, pf[0].usedPaperId, std::abs(pf[0].usedOrientation),
              pf[0].usedOrientation < 0 ? 1 : 0, pub.dmPrintQuality, 1)) {
    error = "GetPaperFormat failed for paper " + std::to_string(pub.dmPaperSize);
    return false;
  }
  return true;
}

}  // namespace

std::u16string DriverFilePath(const char16_t* file) {
  WCHAR dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed)) return file;
  return std::u16string(dir) + u"\\3\\" + file;
}

std::u16string HostWide(const std::string& text) {
  std::u16string out;
  for (unsigned char c : text) out.push_back(c);
  return out;
}

std::string HostNarrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string FindDriverDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const char* env = std::getenv("TVR_DRIVER_DIR");
  if (env != nullptr && *env != '\0') return fs::exists(fs::path(env) / "VJKEW2DD.so", ec) ? env : "";
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const fs::path dir = (self.parent_path() / ".." / "driver").lexically_normal();
  return fs::exists(dir / "VJKEW2DD.so", ec) ? dir.string() : "";
}

bool PrepareDriverFolder(std::string& error) {
  const std::string dir = FindDriverDir();
  if (dir.empty() || !PlatSetDriverDir(dir.c_str())) {
    error = "the driver folder (VJKEW2DD.so and its neighbours) was not found: build the drivers or set TVR_DRIVER_DIR";
    return false;
  }
  return true;
}

bool LoadUiDll(HostModule& module, std::string& error) {
  const std::u16string path = DriverFilePath(u"VJKEW2DA.DLL");
  module.handle = LoadLibraryW(path.c_str());
  if (module.handle == nullptr) {
    error = "LoadLibrary of VJKEW2DA failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

bool InstallPrinter(const std::string& model, HostPrinter& printer, std::string& error) {
  printer.model = model;
  printer.name = HostWide(model);
  HANDLE old = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // A printer left by an earlier run is installed afresh, so no setting of
  // that run reaches this job.
  if (OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &old, &all)) {
    const BOOL removed = DeletePrinter(old);
    ClosePrinter(old);
    if (!removed) {
      error = "DeletePrinter of the earlier \"" + model + "\" failed (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
  }
  DRIVER_INFO_2W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(printer.name.c_str());
  driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW2DD.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) {
    error = "AddPrinterDriver failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  PRINTER_INFO_2W info{};
  info.pPrinterName = driver.pName;
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = driver.pName;
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  printer.handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer.handle == nullptr) {
    error = "AddPrinter failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return LoadUiDll(printer.ui, error);
}

void InstallDoubleByteFonts(HostPrinter& printer, const PCLDEVMODE& dm) {
  if ((dm.modelRecord.fontCaps & MODEL_FONT_DBCS) == 0) return;
  const std::u16string path = DriverFilePath(u"VJKEW2F0.DFM");
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  static const char kFile[] = "VJKEW2F0.DFM";
  SetPrinterDataW(printer.handle, u"DBCSpfm", REG_BINARY, reinterpret_cast<const BYTE*>(kFile), sizeof kFile);
}

void InstallFontSubstitutes(HostPrinter& printer) {
  // As the driver's set-up writes the INI section: narrow "TrueType=device;" pairs.
  static const char kPairs[] = "DejaVu Sans Mono=Arden Mono;";
  SetPrinterDataW(printer.handle, u"FontSubstitutes", REG_BINARY, reinterpret_cast<const BYTE*>(kPairs),
                  sizeof kPairs);
}

bool PrinterPapers(HostPrinter& printer, std::vector<std::string>& names, std::vector<WORD>& ids, std::string& error) {
  const DWORD count = Caps(printer, DC_PAPERS, nullptr);
  if (count == kCapsFailed || count == 0) {
    error = "DrvDeviceCapabilities DC_PAPERS failed for the " + printer.model;
    return false;
  }
  ids.assign(count, 0);
  std::vector<WCHAR> text(count * kPaperNameChars + 1, 0);
  if (Caps(printer, DC_PAPERS, ids.data()) != count || Caps(printer, DC_PAPERNAMES, text.data()) != count) {
    error = "DrvDeviceCapabilities DC_PAPERNAMES failed for the " + printer.model;
    return false;
  }
  names.clear();
  for (DWORD i = 0; i < count; ++i) {
    std::u16string one(text.data() + i * kPaperNameChars, kPaperNameChars);
    names.push_back(HostNarrow(one.c_str()));
  }
  return true;
}

int BuildJobDevmode(HostPrinter& printer, const JobOptions& options, PCLDEVMODE& dm, std::string& error) {
  auto convert = UiExport<ConvertDevModeFn>(printer, "DrvConvertDevMode");
  LONG size = sizeof dm;
  std::memset(&dm, 0, sizeof dm);
  if (convert == nullptr ||
      !convert(const_cast<LPWSTR>(printer.name.c_str()), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT) ||
      size != static_cast<LONG>(sizeof dm)) {
    error = "DrvConvertDevMode (driver default) failed for the " + printer.model + " (error " +
            std::to_string(GetLastError()) + ")";
    return kExitPrintFailed;
  }
  const int rc = SetOptions(printer, options, dm, error);
  if (rc != kExitOk) return rc;
  // A job printed straight to the spooler, as the document events prepare it,
  // in the printer's language or recorded as the spool choice says.
  dm.jobOrigin = kOutputDirect;
  dm.spoolMode = options.spool == "recorded" ? kSpoolRecorded : options.spool == "auto" ? kSpoolAutomatic : 0;
  dm.spoolModeResolved = 0;
  if (dm.graphicsModeResolved == kPdlPerProgram) dm.graphicsModeResolved = 0xFF;
  dm.availableMemory = kJobMemory;
  if (!FillPageFormats(printer, dm, error)) return kExitPrintFailed;
  if (options.editDevmode) options.editDevmode(dm);
  return kExitOk;
}
