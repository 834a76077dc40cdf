// The renderer's device for the fuzz programs of VJKEW2DD: a printer whose
// driver file is registered as a module, a valid PCLDEVMODE of the first
// model to lay input over, and a device enabled as GDI enables it (hook
// table, device, PDEV, surface) and released in the reverse order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzzprinter.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/hooks/pdev_build.h"
#include "win/plat.h"
#include "win/windows.h"

// A valid PCLDEVMODE of the first model: Letter portrait at 600 dpi,
// printable 4800 x 6400 from (150, 100), PCL 5 raster, direct output.
inline void FuzzBasePclDevmode(PCLDEVMODE* dm, const char16_t* device) {
  std::memset(dm, 0, sizeof *dm);
  std::memcpy(dm->dmPublic.dmDeviceName, device,
              std::min<size_t>(std::char_traits<char16_t>::length(device), 31) * 2);
  dm->dmPublic.dmSpecVersion = kPclSpecVersion;
  dm->dmPublic.dmDriverVersion = kPclDriverVersion;
  dm->dmPublic.dmSize = kPclPublicSize;
  dm->dmPublic.dmDriverExtra = kPclDriverExtra;
  dm->dmPublic.dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPublic.dmPaperSize = 1;
  dm->dmPublic.dmCopies = 1;
  dm->dmPublic.dmDefaultSource = 7;
  dm->dmPublic.dmPrintQuality = 600;
  dm->dmPublic.dmColor = DMCOLOR_MONOCHROME;
  dm->dmPublic.dmDuplex = DMDUP_SIMPLEX;
  dm->dmPublic.dmTTOption = DMTT_DOWNLOAD;
  dm->signature = dm->signature2 = dm->signature3 = kPclSignature;
  dm->privateMarker = kPclPrivateMarker;
  dm->spoolModeResolved = 0xFF;
  dm->graphicsModeResolved = 0xFF;
  std::strcpy(dm->modelName, "Torvane TL 1200");
  dm->modelRecord.standardMemory = 4;
  dm->modelRecord.renderLimits[0] = dm->modelRecord.renderLimits[1] = 0x7FFF;
  dm->modelRecord.fontCaps = 1;
  dm->modelRecord.colorCaps = 4;
  dm->modelRecord.screenSet = 1;
  dm->installedMemory = 4;
  dm->resolutions[0] = 300, dm->resolutions[1] = 600, dm->resolutions[2] = 600, dm->resolutions[3] = 1200;
  dm->charSetMask1 = 1;
  for (PAGEFORMAT& pf : dm->pageFormats) {
    pf.paperId = 1, pf.orientation = 1;
    pf.paperWidth = 5100, pf.paperLength = 6600, pf.printableWidth = 4800, pf.printableLength = 6400;
    pf.leftMargin = 150, pf.topMargin = 100, pf.logicalWidth = 5100, pf.logicalLength = 6600;
    pf.usedPaperId = 1, pf.usedOrientation = 2, pf.usedPaperWidth = 5100, pf.usedPaperLength = 6600;
    pf.usedPrintableWidth = 4800, pf.usedPrintableLength = 6400, pf.usedLeftMargin = 150, pf.usedTopMargin = 100;
    pf.usedLogicalWidth = 5100, pf.usedLogicalLength = 6600, pf.flags = 1;
  }
  dm->availableMemory = 4000000;
  dm->jobOrigin = 1;
}

// Turns the base into a small page at 300 dpi (512 x 704 printable pixels),
// which keeps a run short: every band is cleared, drawn and sent through the
// raster encoders row by row.
inline void FuzzSmallPage(PCLDEVMODE* dm) {
  dm->dmPublic.dmPrintQuality = 300;
  for (PAGEFORMAT& pf : dm->pageFormats) {
    pf.paperWidth = pf.logicalWidth = pf.usedPaperWidth = pf.usedLogicalWidth = 580;
    pf.paperLength = pf.logicalLength = pf.usedPaperLength = pf.usedLogicalLength = 770;
    pf.printableWidth = pf.usedPrintableWidth = 512;
    pf.printableLength = pf.usedPrintableLength = 704;
    pf.leftMargin = pf.usedLeftMargin = 34;
    pf.topMargin = pf.usedTopMargin = 33;
  }
}

// Installs the printer of `tag` and registers an empty file at its driver
// path as the renderer's module (no resources), so the PDEV finds its DLL.
inline HANDLE FuzzInstallRenderer(const char* tag, const char16_t* printerName) {
  HANDLE printer = FuzzInstallPrinter(tag, {printerName, u"Torvane TL 1200", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL",
                                            u"VJKEW2DA.DLL"});
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) abort();
  LPCWSTR path = reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pDriverPath;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) abort();
  CloseHandle(file);
  if (PlatRegisterModule(path, nullptr, 0) == nullptr) abort();
  return printer;
}

// Stores "FontSubstitutes", "DBCSpfm" and "FontSummaryFile" as empty values
// for the programs that enable a PDEV on every input and are not about them:
// the size query of an empty value is answered at once, where an absent value
// is asked for again and again by the repeating spooler access. An empty
// summary file name opens no file, so the device-font list is still built
// from its sources. fuzz_rendervalues fuzzes the first two, absent and
// stored, and leaves the summary file name absent; fuzz_fontsummary reads
// summary files.
inline void FuzzStoreEmptyFontValues(HANDLE printer) {
  static const BYTE kNothing = 0;
  if (SetPrinterDataW(printer, u"FontSubstitutes", REG_BINARY, &kNothing, 0) != ERROR_SUCCESS ||
      SetPrinterDataW(printer, u"DBCSpfm", REG_BINARY, &kNothing, 0) != ERROR_SUCCESS ||
      SetPrinterDataW(printer, u"FontSummaryFile", REG_SZ, &kNothing, 0) != ERROR_SUCCESS) {
    abort();
  }
}

// The input of the text harnesses, read from the front (0 once used up):
// bytes, little-endian words, and coordinates from -64 to 447 with a whole
// 32-bit value now and then.
struct FuzzTextReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  LONG Coord() {
    const uint8_t kind = Byte();
    if (kind == 0xFF) return static_cast<LONG>(Word() | static_cast<ULONG>(Word()) << 16);
    return LONG(kind | (Byte() & 1) << 8) - 64;
  }
};

// One enabled device: the PDEV, GDI's device over the hook table and the
// locked device surface. Released in the reverse order when it goes.
struct FUZZDEVICE {
  DRVENABLEDATA hooks{};
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* pso = nullptr;
  FUZZDEVICE() = default;
  FUZZDEVICE(const FUZZDEVICE&) = delete;
  FUZZDEVICE& operator=(const FUZZDEVICE&) = delete;
  ~FUZZDEVICE() {
    if (pso != nullptr) EngUnlockSurface(pso);
    if (surface != nullptr) DrvDisableSurface(pdev);
    if (pdev != nullptr) DrvDisablePDEV(pdev);
    if (hdev != nullptr) PlatDevDelete(hdev);
  }
};

// Enables the PDEV of `dm` and, when that succeeds, its surface: false when
// DrvEnablePDEV refused the DEVMODE or no surface was made.
inline bool FuzzEnableDevice(FUZZDEVICE& dev, DEVMODEW* dm, HANDLE printer, const char16_t* device) {
  if (!DrvEnableDriver(0x20000, sizeof dev.hooks, &dev.hooks)) abort();
  GDIINFO gdi{};
  DEVINFO devinfo{};
  WCHAR port[] = u"LPT1:";
  std::u16string name(device);
  dev.pdev = DrvEnablePDEV(dm, port, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof devinfo,
                           &devinfo, nullptr, name.data(), printer);
  if (dev.pdev == nullptr) return false;
  dev.hdev = PlatDevCreate(&dev.hooks, printer);
  if (dev.hdev == nullptr) abort();
  PlatDevSetPdev(dev.hdev, dev.pdev);
  DrvCompletePDEV(dev.pdev, dev.hdev);
  dev.surface = DrvEnableSurface(dev.pdev);
  if (dev.surface == nullptr) return false;
  dev.pso = EngLockSurface(dev.surface);
  return dev.pso != nullptr;
}

// A spool job that serves `perJob` inputs before it is aborted and another
// started, so neither its file nor the spooler's job records keep growing.
inline DWORD FuzzCurrentJob(HANDLE printer, int perJob) {
  static DWORD job = 0;
  static int inputs = 0;
  if (job != 0 && ++inputs >= perJob) {
    AbortPrinter(printer);
    job = 0;
  }
  if (job == 0) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Fuzz"), nullptr, nullptr};
    job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    inputs = 0;
  }
  return job;
}

// One page on the device: DrvStartPage, then `draw(origin)` once per band of
// a banding surface (DrvStartBanding, DrvNextBand; at most `mostBands`) or
// once followed by DrvSendPage. False when a hook refused.
template <class Draw>
bool FuzzPlayPage(FUZZDEVICE& dev, int mostBands, Draw draw) {
  if (!DrvStartPage(dev.pso)) return false;
  if (!PlatSurfaceIsBanding(dev.surface)) {
    draw(POINTL{0, 0});
    return DrvSendPage(dev.pso) != FALSE;
  }
  POINTL origin{0, 0};
  if (!DrvStartBanding(dev.pso, &origin)) return false;
  for (int band = 0; (origin.x != -1 || origin.y != -1) && band < mostBands; ++band) {
    draw(origin);
    if (!DrvNextBand(dev.pso, &origin)) return false;
  }
  return true;
}

// One escape record of the escape fuzzers, sent to DrvEscape on `so`:
// code (4 bytes), input size (2), output size (2), flags (1), input. Answers
// the bytes it took. Flags: 0x01 NULL input (its size stays), 0x02 NULL
// output, 0x04 the input laid over the private part of `base` (a whole valid
// DEVMODE), 0x08 DrvStartPage first, 0x10 DrvSendPage afterwards, 0x20 a
// later band of a banded page.
inline constexpr size_t kFuzzEscapeRecordHead = 9;
inline size_t FuzzSendEscapeRecord(SURFOBJ* so, const uint8_t* data, size_t size, const PCLDEVMODE& base) {
  constexpr uint8_t kNullInput = 0x01;
  constexpr uint8_t kNullOutput = 0x02;
  constexpr uint8_t kDevmodeInput = 0x04;
  constexpr uint8_t kStartPage = 0x08;
  constexpr uint8_t kSendPage = 0x10;
  constexpr uint8_t kLaterBand = 0x20;
  const ULONG code = static_cast<ULONG>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
  const size_t given = static_cast<size_t>(data[4] | data[5] << 8);
  const ULONG cjOut = static_cast<ULONG>(data[6] | data[7] << 8);
  const uint8_t flags = data[8];
  const size_t take = given < size - kFuzzEscapeRecordHead ? given : size - kFuzzEscapeRecordHead;
  std::vector<BYTE> in(data + kFuzzEscapeRecordHead, data + kFuzzEscapeRecordHead + take);
  if ((flags & kDevmodeInput) != 0) {
    std::vector<BYTE> dm(sizeof(PCLDEVMODE));
    std::memcpy(dm.data(), &base, dm.size());
    std::copy_n(in.begin(), std::min(in.size(), dm.size() - kPclPublicSize), dm.begin() + kPclPublicSize);
    in.swap(dm);
  }
  std::vector<BYTE> out(cjOut);
  PDEV* pdev = reinterpret_cast<PDEV*>(so->dhpdev);
  if ((flags & kStartPage) != 0) DrvStartPage(so);
  pdev->wBandCount = (flags & kLaterBand) != 0 ? 2 : 1;
  pdev->wBand = (flags & kLaterBand) != 0 ? 2 : 1;
  DrvEscape(so, code, static_cast<ULONG>(in.size()), (flags & kNullInput) != 0 || in.empty() ? nullptr : in.data(),
            cjOut, (flags & kNullOutput) != 0 || out.empty() ? nullptr : out.data());
  if ((flags & kSendPage) != 0) DrvSendPage(so);
  return kFuzzEscapeRecordHead + take;
}
