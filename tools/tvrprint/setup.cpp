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
#include <vector>

#include "byteorder.h"
#include "common/procaddr.h"
#include "pcldevmode.h"
#include "tools/tvrprint/pages.h"

#include "win/docevent.h"
#include "win/plat.h"

namespace {

using ConvertDevModeFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
using PrinterEventFn = BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM);
using DriverEventFn = BOOL(WINAPI*)(DWORD, DWORD, LPBYTE, LPARAM);
using DeviceCapabilitiesFn = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, LPVOID, PDEVMODEW);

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
// The hold type of a private (PIN) held job.
constexpr BYTE kHoldPrivate = 2;
// The colour-capability bits of a model that holds jobs in the printer.
constexpr WORD kModelHoldsJobs = 0x2400;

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
  if (dm.manualDuplex != 0) {
    // Both sides by hand: the printer's own duplex unit stays out of it.
    dm.dmPublic.dmDuplex = duplex == "long" ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    dm.dmPublic.dmFields |= DM_DUPLEX;
    dm.duplexUnit = 0;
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

// Manual duplex as the device page sets it: the job's sides printed by hand
// with the instruction page, on a model that offers it.
int SetManualDuplex(HostPrinter& printer, const JobOptions& o, PCLDEVMODE& dm, std::string& error) {
  if ((dm.modelRecord.finishCaps & (MODEL_FINISH_DUPLEX_A | MODEL_FINISH_DUPLEX_B)) == 0) {
    error = "the " + printer.model + " does not offer manual duplex";
    return kExitUsage;
  }
  if (o.duplex != "long" && o.duplex != "short") {
    error = "--manual-duplex needs --duplex long or short";
    return kExitUsage;
  }
  dm.manualDuplex = 1;
  dm.manualDuplexInstructions = 1;
  return kExitOk;
}

// The sample watermark (kHostWatermarkId of the printer's list) as watermark
// A and B, so that it stands on every page, in the layer asked for.
int SetWatermark(const std::string& layer, PCLDEVMODE& dm, std::string& error) {
  static constexpr const char* kLayers[] = {"over", "behind", "both"};
  for (BYTE i = 0; i < 3; ++i) {
    if (layer != kLayers[i]) continue;
    dm.watermarkOptions[0] = 0;
    dm.watermarkOptions[1] = i;
    dm.watermarkOptions[2] = kHostWatermarkId;
    dm.watermarkOptions[3] = kHostWatermarkId;
    return kExitOk;
  }
  error = "--watermark takes over, behind or both";
  return kExitUsage;
}

// A private held job: the hold fields as the job options page stores them.
// The PIN goes into the job's DEVMODE only, which the PJL header sends.
int SetHold(const JobOptions& o, PCLDEVMODE& dm, std::string& error) {
  if (o.holdUser.empty() != o.pin.empty()) {
    error = "a held job needs both --hold USER and --pin PIN";
    return kExitUsage;
  }
  if (o.holdUser.size() >= sizeof dm.holdJobName ||
      std::any_of(o.holdUser.begin(), o.holdUser.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
    error = "the user name of --hold takes 1 to 24 printable ASCII characters";
    return kExitUsage;
  }
  if (o.pin.size() != sizeof dm.holdPin - 1 ||
      !std::all_of(o.pin.begin(), o.pin.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    error = "--pin takes 4 digits";
    return kExitUsage;
  }
  dm.holdType = kHoldPrivate;
  std::memset(dm.holdJobName, 0, sizeof dm.holdJobName);
  std::memcpy(dm.holdJobName, o.holdUser.data(), o.holdUser.size());
  std::memset(dm.holdPin, 0, sizeof dm.holdPin);
  std::memcpy(dm.holdPin, o.pin.data(), o.pin.size());
  return kExitOk;
}

int SetOptions(HostPrinter& printer, const JobOptions& o, PCLDEVMODE& dm, std::string& error) {
  int rc = o.paper.empty() ? KeepOfferedPaper(printer, dm, error) : SetPaper(printer, o.paper, dm, error);
  if (rc != kExitOk) return rc;
  if (o.manualDuplex && (rc = SetManualDuplex(printer, o, dm, error)) != kExitOk) return rc;
  if (!o.watermark.empty() && (rc = SetWatermark(o.watermark, dm, error)) != kExitOk) return rc;
  if (!o.holdUser.empty() || !o.pin.empty()) {
    if ((rc = SetHold(o, dm, error)) != kExitOk) return rc;
  }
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

// The sample watermark of the printer's "Watermark" list, as the watermark
// editor stores one: a record of the list format (a length word, then items
// of a key, the data length + 5, the data and one unused byte, then the end
// item) with its id, name, text, LOGFONTA (72 points, on the page's
// diagonal), colour and the four layout values (lightened by 50 percent, no
// offsets).
void InstallSampleWatermark(HostPrinter& printer) {
  static constexpr char kName[] = "Torvane sample";
  static constexpr char kText[] = "TORVANE SAMPLE";
  LOGFONTA font{};
  font.lfHeight = 72 * 20;  // twentieths of a point
  font.lfEscapement = font.lfOrientation = 450;
  font.lfWeight = 700;
  std::memcpy(font.lfFaceName, "Arial", sizeof "Arial");
  BYTE id[2], colour[4] = {}, values[4][2] = {};
  Put16Le(id, kHostWatermarkId);
  Put16Le(values[0], 50);
  std::vector<BYTE> record(2);
  auto item = [&record](WORD key, const void* data, WORD size) {
    BYTE head[4];
    Put16Le(head, key);
    Put16Le(head + 2, static_cast<WORD>(size + 5));
    record.insert(record.end(), head, head + 4);
    record.insert(record.end(), static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    record.push_back(0);
  };
  item(1, id, sizeof id);
  item(2, kName, sizeof kName);
  item(3, kText, sizeof kText);
  item(4, &font, sizeof font);
  item(5, colour, sizeof colour);
  for (WORD i = 0; i < 4; ++i) item(static_cast<WORD>(6 + i), values[i], sizeof values[i]);
  const BYTE end[5] = {0, 0, 5, 0, 0};
  record.insert(record.end(), end, end + 5);
  Put16Le(record.data(), static_cast<WORD>(record.size()));
  SetPrinterDataW(printer.handle, const_cast<LPWSTR>(u"Watermark"), REG_BINARY, record.data(),
                  static_cast<DWORD>(record.size()));
}

}  // namespace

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
  if (!LoadUiDll(printer.ui, error)) return false;
  auto printerEvent = UiExport<PrinterEventFn>(printer, "DrvPrinterEvent");
  auto driverEvent = UiExport<DriverEventFn>(printer, "DrvDriverEvent");
  if (printerEvent == nullptr || driverEvent == nullptr) {
    error = "the PCL UI DLL has no DrvPrinterEvent or DrvDriverEvent";
    return false;
  }
  LPWSTR name = const_cast<LPWSTR>(printer.name.c_str());
  HANDLE old = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // A printer left by an earlier run is deleted as the spooler deletes one
  // (its printer event first) and installed afresh, so that no setting of
  // that run reaches this job.
  if (OpenPrinterW(name, &old, &all)) {
    printerEvent(name, PRINTER_EVENT_DELETE, PRINTER_EVENT_FLAG_NO_UI, 0);
    const BOOL removed = DeletePrinter(old);
    ClosePrinter(old);
    if (!removed) {
      error = "DeletePrinter of the earlier \"" + model + "\" failed (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
  }
  DRIVER_INFO_2W driver{};
  driver.cVersion = 3;
  driver.pName = name;
  driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW2DD.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW2DA.DLL");
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) {
    error = "AddPrinterDriver failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  driverEvent(DRIVER_EVENT_INITIALIZE, 2, reinterpret_cast<LPBYTE>(&driver), 0);
  PRINTER_INFO_2W info{};
  info.pPrinterName = name;
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = name;
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  printer.handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer.handle == nullptr) {
    error = "AddPrinter failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // The spooler's initialisation of a new printer, with no person to ask.
  if (!printerEvent(name, PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0)) {
    error = "DrvPrinterEvent PRINTER_EVENT_INITIALIZE failed for the " + model + " (error " +
            std::to_string(GetLastError()) + ")";
    return false;
  }
  InstallSampleWatermark(printer);
  return true;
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
  // Printed in the printer's language or recorded, as the spool choice says;
  // the document events resolve the per-program choices (0xFF) for the job.
  dm.spoolMode = options.spool == "recorded" ? kSpoolRecorded : options.spool == "auto" ? kSpoolAutomatic : 0;
  dm.spoolModeResolved = 0xFF;
  if (dm.graphicsModeResolved == kPdlPerProgram) dm.graphicsModeResolved = 0xFF;
  return kExitOk;
}

int CheckJobChoices(const PCLDEVMODE& job, const JobOptions& options, std::string& error) {
  if (!options.holdUser.empty() && (job.modelRecord.colorCaps & kModelHoldsJobs) == 0) {
    error = "the " + HostNarrow(job.dmPublic.dmDeviceName) + " does not hold jobs in the printer";
    return kExitUsage;
  }
  return kExitOk;
}
