// DrvEnablePDEV: the checks of the caller's DEVMODE, then the PDEV built from
// the PCLDEVMODE, printer data and the DLL's own module (settings first, then
// fonts, caches, output mode and buffers, each relying on what came before);
// any failure after the PDEV exists frees everything.
#include <algorithm>
#include <climits>
#include <cstring>

#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/hooks/pdev_build.h"

namespace {

// Font capability word (fontCaps): bit 1 of its high byte halves
// the printer memory of double-byte fonts.
constexpr WORD kFontCapsHalfDbcsMemory = 0x0200;

// The DEVMODE as a PCLDEVMODE when its header covers the 1256 bytes read, it
// carries the private marker and its divisors (resolution, printable size,
// and the page size that the PCL XL edge-to-edge option puts in their place)
// are positive; else NULL.
const PCLDEVMODE* CheckedDevmode(const DEVMODEW* pdm) {
  if (pdm == nullptr || pdm->dmSize != kPclPublicSize || pdm->dmDriverExtra < kPclDriverExtra) return nullptr;
  const PCLDEVMODE* dm = reinterpret_cast<const PCLDEVMODE*>(pdm);
  if (dm->privateMarker != kPclPrivateMarker || !HasKnownLanguage(dm)) return nullptr;
  const PAGEFORMAT& page = dm->pageFormats[0];
  if (page.printableWidth <= 0 || page.printableLength <= 0) return nullptr;
  if (dm->edgeToEdge != 0 && (page.logicalWidth <= 0 || page.logicalLength <= 0)) return nullptr;
  return DevmodeResolution(dm) > 0 ? dm : nullptr;
}

// The private heap that will hold the PDEV, and the DLL's own module from the
// driver path (for its resources).
HANDLE OpenHeapAndModule(HANDLE printer, HANDLE* module) {
  *module = nullptr;
  HANDLE heap = HeapCreate(0, kPdevHeapInitial, 0);
  if (heap == nullptr) return nullptr;
  LPBYTE info = AllocPrinterDriverInfo(printer, 2);
  if (info != nullptr) {
    const DRIVER_INFO_2W* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info);
    if (driver->pDriverPath != nullptr) *module = EngLoadModule(driver->pDriverPath);
    GlobalFree(info);
  }
  if (*module != nullptr) gDriverModule = *module;
  return heap;
}

// The port (log address or "None") and the driver name, 32 units each, for
// the job header and the UI DLL.
void CopyPortAndDriver(PDEV* pdev, LPCWSTR logAddress) {
  static constexpr WCHAR kNone[] = u"None";
  CopyStringW(pdev->wszPort, logAddress != nullptr ? logAddress : kNone, 32);
  pdev->wszPort[31] = 0;
  LPBYTE info = AllocPrinterDriverInfo(pdev->hPrinter, 2);
  if (info == nullptr) return;
  const DRIVER_INFO_2W* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info);
  if (driver->pName != nullptr) CopyStringW(pdev->wszDriver, driver->pName, 32);
  pdev->wszDriver[31] = 0;
  GlobalFree(info);
}

// "FontSubstitutes" into a GlobalAlloc block with '=' and ';' made 0, so the
// block holds alternating TrueType and device face names.
void ReadFontSubstitutes(PDEV* pdev) {
  DWORD type = 0;
  DWORD needed = 0;
  TvrGetPrinterData(pdev->hPrinter, u"FontSubstitutes", &type, nullptr, 0, &needed);
  if (needed == 0) return;
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return;
  DWORD got = 0;
  if (TvrGetPrinterData(pdev->hPrinter, u"FontSubstitutes", &type, block, needed, &got) != ERROR_SUCCESS) {
    GlobalFree(block);
    return;
  }
  for (DWORD i = 0; i < needed; ++i) {
    if (block[i] == '=' || block[i] == ';') block[i] = 0;
  }
  pdev->pSubstitutes = block;
}

// The colour caches carved from one block, each descriptor's slots following
// the one before, so the slot ids of the kinds stay fixed.
BOOL MakeColourCaches(PDEV* pdev) {
  static constexpr WORD kCounts[kColourCaches] = {6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  static constexpr WORD kSizes[kColourCaches] = {8, 256, 8, 8, 64, 1024, 0, 8, 8, 8, 0};
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, kColourCacheBytes));
  if (block == nullptr) return FALSE;
  pdev->pColourBlock = block;
  DWORD used = 0;
  for (int i = 0; i < kColourCaches; ++i) {
    pdev->aCaches[i] = COLOURCACHE{block + used, kCounts[i], kSizes[i], 0, 0};
    used += static_cast<DWORD>(kCounts[i]) * kSizes[i];
  }
  return used == kColourCacheBytes;
}

// The job's DEVMODE copy (holding the resolved language) and the buffers of
// the chosen output mode: the recorder's blocks or the download slot table,
// the text buffer of the raster languages, the scratch and main buffers.
BOOL AllocateJobBuffers(PDEV* pdev, const PCLDEVMODE* devmode) {
  pdev->pDevmode = static_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, sizeof(PCLDEVMODE)));
  if (pdev->pDevmode == nullptr) return FALSE;
  std::memcpy(pdev->pDevmode, devmode, sizeof(PCLDEVMODE));
  const bool recorded = pdev->bOutputMode == kOutputRecorded;
  if (recorded && !AllocateRecorderBlocks(pdev)) return FALSE;
  if (!recorded) {
    pdev->pSlotTable = GlobalAlloc(GPTR, kPdevSlotTable);
    if (pdev->pSlotTable == nullptr) return FALSE;
    *static_cast<WORD*>(pdev->pSlotTable) = kPdevSlotTableFree;
  }
  if (!recorded && (pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster)) {
    pdev->pbText = static_cast<BYTE*>(GlobalAlloc(GPTR, kPdevBufferSize));
    if (pdev->pbText == nullptr) return FALSE;
  }
  pdev->pbScratch = static_cast<BYTE*>(GlobalAlloc(GPTR, kPdevBufferSize));
  pdev->pbMain = static_cast<BYTE*>(GlobalAlloc(GPTR, kPdevBufferSize));
  return pdev->pbScratch != nullptr && pdev->pbMain != nullptr;
}

// "DBCSpfm" in printer data switches double-byte fonts on and
// gives them their printer memory: the installed megabytes (installedMemory), halved
// on models with bit 9 of fontCaps, shifted left by 17;
// exact up to 16,383 MB, its largest value above that.
void ReadDbcsSwitch(PDEV* pdev, const PCLDEVMODE* devmode) {
  DWORD type = 0;
  DWORD needed = 0;
  BYTE probe = 0;
  const DWORD rc = TvrGetPrinterData(pdev->hPrinter, u"DBCSpfm", &type, &probe, 0, &needed);
  if ((rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA || rc == ERROR_INSUFFICIENT_BUFFER) && needed != 0) {
    pdev->fDbcs = 1;
    LONG megabytes = devmode->installedMemory;
    if ((pdev->fontCaps & kFontCapsHalfDbcsMemory) != 0) megabytes /= 2;
    pdev->lDbcsMemory = static_cast<LONG>(std::min<long long>(static_cast<long long>(megabytes) << 17, LONG_MAX));
  }
}

// Everything that depends on the settings once they are in the PDEV: the
// device fonts and their faces, the substitutes, the colour caches, the PCL XL
// buffer, GDIINFO, the output mode, the job's buffers, DEVINFO and the
// double-byte switch; FALSE on any failure.
BOOL FinishPdev(PDEV* pdev, PCLDEVMODE* devmode, HDEV hdev, LPWSTR deviceName, ULONG cjCaps, ULONG* pdevcaps,
                ULONG cjDevInfo, DEVINFO* pdi) {
  pdev->pFontList = LoadDeviceFontList(hdev, deviceName, devmode, pdev->hModule, pdev->hPrinter);
  if (pdev->pFontList == nullptr) return FALSE;
  pdev->charSetMask1 = devmode->charSetMask1;
  pdev->charSetMask2 = devmode->charSetMask2;
  SetDeviceFontFaceCounts(pdev, devmode);
  ReadFontSubstitutes(pdev);
  if (pdev->fColour != 0 && pdev->bPdl != kPdlPclXl && !MakeColourCaches(pdev)) return FALSE;
  if (pdev->bPdl == kPdlPclXl) {
    pdev->xl.pPalette = GlobalAlloc(GPTR, kPdevXlBuffer);
    if (pdev->xl.pPalette == nullptr) return FALSE;
  }
  if (pdev->bPdl == kPdlColorRaster && pdev->wTTOption == DMTT_DOWNLOAD_OUTLINE) {
    pdev->wTTOption = DMTT_DOWNLOAD;
    pdev->useSubstTable = 0;
  }
  FillGdiInfo(pdev, cjCaps, reinterpret_cast<GDIINFO*>(pdevcaps));
  ResolveOutputMode(pdev, devmode);
  devmode->graphicsMode = pdev->bPdl;
  if (!AllocateJobBuffers(pdev, devmode)) return FALSE;
  if (!FillDevInfo(pdev, cjDevInfo, pdi)) return FALSE;
  ReadDbcsSwitch(pdev, devmode);
  pdev->bPdlCreated = pdev->bPdl;
  return TRUE;
}

}  // namespace

const PCLDEVMODE* CheckPclDevmode(const DEVMODEW* pdm) { return CheckedDevmode(pdm); }

DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                            ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                            HANDLE hDriver) {
  const PCLDEVMODE* given = CheckedDevmode(pdm);
  if (given == nullptr || pdevcaps == nullptr || pdi == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The application's DEVMODE is read, never written: the PDEV's copy takes the
  // resolved language and spool choice.
  PCLDEVMODE devmode;
  std::memcpy(&devmode, given, sizeof devmode);
  HANDLE module = nullptr;
  HANDLE heap = OpenHeapAndModule(hDriver, &module);
  if (heap == nullptr) return nullptr;
  PDEV* pdev = static_cast<PDEV*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(PDEV)));
  if (pdev == nullptr) {
    EngFreeModule(module);
    if (gDriverModule == module) gDriverModule = nullptr;
    HeapDestroy(heap);
    return nullptr;
  }
  pdev->hHeap = heap;
  pdev->hPrinter = hDriver;
  pdev->hModule = module;
  if (module == nullptr || !CopyJobSettings(pdev, &devmode)) {
    FreePdev(pdev);
    return nullptr;
  }
  CopyPortAndDriver(pdev, pwszLogAddress);
  if (!FinishPdev(pdev, &devmode, hdev, pwszDeviceName, cjCaps, pdevcaps, cjDevInfo, pdi)) {
    FreePdev(pdev);
    return nullptr;
  }
  // The pattern handles GDI passed are not used: the renderer realizes brushes.
  for (ULONG i = 0; phsurfPatterns != nullptr && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(pdev);
}
