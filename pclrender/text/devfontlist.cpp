// The renderer's device-font list; see devfontlist.h.
#include "pclrender/text/devfontlist.h"

#include <cstring>

#include "byteorder.h"
#include "common/fontlistfile.h"
#include "common/fontsources.h"
#include "common/fontsummary.h"
#include "common/spoolaccess.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "win/ddi_eng.h"

namespace {

// A larger file counts as no stored list; its size is tested before a buffer is made for it.
constexpr DWORD kSummaryFileMax = 16u << 20;
// MarkFontUsed leaves a usageAge of this value alone, so an age that counts up to 65535 stops
// there.
constexpr WORD kNotUsed = 0xFFFF;

// The job's resolution as the PCL UI DLL's GetDevmodeResolution of 0 gives
// it: a positive print quality itself, else the resolution-table entry of
// the DMRES_ value, falling back to the next higher nonzero entry.
int Resolution(const PCLDEVMODE* devmode) {
  int quality = devmode->dmPublic.dmPrintQuality;
  if (quality > 0) return quality;
  // DMRES_DRAFT (-1) starts at entry 3, DMRES_MEDIUM (-3) at entry 1, DMRES_HIGH (-4) and anything
  // lower at entry 0; a quality of 0 starts at entry 4.
  int entry = quality >= -3 ? quality + 4 : 0;
  while (entry > 0 && devmode->resolutions[entry] == 0) --entry;
  // The search ends at entry 0, which is returned even when it is zero.
  return devmode->resolutions[entry];
}

// A resource of this DLL's module, through the engine's resource service.
const BYTE* EngineResource(HANDLE module, UINT type, UINT id, DWORD* size) {
  ULONG found = 0;
  // The engine takes the id before the type, the reverse of this function's parameters.
  const BYTE* bytes = static_cast<const BYTE*>(EngFindResource(module, static_cast<int>(id), static_cast<int>(type),
                                                               &found));
  *size = bytes != nullptr ? found : 0;
  return bytes;
}

// The count is not compared with the block's size here, so the list must have passed the check in
// ReadFontSummaryEntry or come from BuildDeviceFontList.
DWORD RecordCount(const BYTE* list) { return Get32Le(list + 4); }
BYTE* Record(BYTE* list, size_t index) { return list + kDevFontListHeadSize + index * kDevFontRecSize; }

}  // namespace

PVOID ReadFontSummaryEntry(const PCLDEVMODE* devmode, HANDLE printer) {
  // The array is zeroed and one byte longer than the size passed, so a path that fills it is still
  // terminated.
  char path[MAX_PATH + 1] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterData(printer, u"FontSummaryFile", &type, reinterpret_cast<LPBYTE>(path), MAX_PATH, &needed) !=
      ERROR_SUCCESS)
    return nullptr;
  // Full sharing keeps this handle from blocking another process that writes or replaces the file
  // meanwhile.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD size = GetFileSize(file, nullptr);
  std::vector<BYTE> bytes;
  bool ok = size != INVALID_FILE_SIZE && size <= kSummaryFileMax;
  if (ok) {
    bytes.resize(size);
    DWORD got = 0;
    ok = size != 0 && ReadFile(file, bytes.data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(file);
  FontSummaryHit hit;
  // The span is made by pointer and size, so no range helper of the standard
  // library becomes an export.
  const std::span<const BYTE> stored(bytes.data(), bytes.size());
  if (!ok || !FontSummaryFind(stored, reinterpret_cast<const BYTE*>(devmode), &hit)) return nullptr;
  // The head must be whole before its count is read, and this also keeps the subtraction in the
  // next check from wrapping.
  if (hit.listSize < kDevFontListHeadSize) return nullptr;
  // A stored list of more records than its bytes hold is no list.
  DWORD count = Get32Le(bytes.data() + hit.list + 4);
  if (count > kDevFontMaxRecords || count * kDevFontRecSize > hit.listSize - kDevFontListHeadSize) return nullptr;
  // GPTR memory is fixed, so the pointer is also the handle that GlobalSize and GlobalFree take.
  BYTE* list = static_cast<BYTE*>(GlobalAlloc(GPTR, hit.listSize));
  if (list == nullptr) return nullptr;
  std::memcpy(list, bytes.data() + hit.list, hit.listSize);
  // The side buffers are this process's own: FreeDeviceFontList frees what
  // they hold.
  for (DWORD i = 0; i < count; ++i) {
    Put32Le(Record(list, i) + offsetof(DEVFONTREC, jobBuffer), 0);
    Put32Le(Record(list, i) + offsetof(DEVFONTREC, pageBuffer), 0);
  }
  return list;
}

HRECLIST ReadSoftFontListFile(LPCSTR, HANDLE printer) { return ReadFontListFile(&kSoftFontList, printer); }
HRECLIST ReadCartridgeListFile(LPCSTR, HANDLE printer) { return ReadFontListFile(&kCartridgeList, printer); }
void FreeFontListFile(HRECLIST list) { RECLIST_Free(list); }

// The order of the additions decides the order of the records, and face numbers are counted along
// the records, so moving a call would renumber the faces.
int BuildDeviceFontList(const PCLDEVMODE* devmode, HANDLE module, HANDLE printer, std::vector<BYTE>* out) {
  out->clear();
  DevFontSources build;
  build.resolution = Resolution(devmode);
  build.scalableOnly = devmode->pagesPerSheetIndex != 0;
  int result = AddResidentFonts(&build, EngineResource, module, devmode->modelRecord.residentFontList);
  if (result != kFontBuildOk) return result;
  AddAdditionalFonts(&build, devmode, printer);
  HRECLIST soft = ReadSoftFontListFile(nullptr, printer);
  AddSoftFonts(&build, soft);
  FreeFontListFile(soft);
  HRECLIST cartridges = ReadCartridgeListFile(nullptr, printer);
  AddCartridgeFonts(&build, cartridges);
  FreeFontListFile(cartridges);
  if (DoubleByteFontsWanted(devmode, printer)) AddDoubleByteFontFile(&build, printer);
  *out = build.list.Finish(reinterpret_cast<const BYTE*>(devmode));
  // The additions after the resident fonts are not tested one by one; an error the list has
  // recorded is answered here.
  return build.list.error;
}

PVOID CreateDeviceFontList(const PCLDEVMODE* devmode, HANDLE module, HANDLE printer) {
  std::vector<BYTE> built;
  if (BuildDeviceFontList(devmode, module, printer, &built) != kFontBuildOk) return nullptr;
  BYTE* list = static_cast<BYTE*>(GlobalAlloc(GPTR, built.size()));
  if (list != nullptr) std::memcpy(list, built.data(), built.size());
  return list;
}

PVOID LoadDeviceFontList(HDEV, LPWSTR, const PCLDEVMODE* devmode, HANDLE module, HANDLE printer) {
  PCLDEVMODE key;
  // Copies a whole PCLDEVMODE, so the caller's block must be at least that long.
  std::memcpy(&key, devmode, sizeof key);
  // Any failure to find or read a stored list leads to a build; both kinds are global memory that
  // FreeDeviceFontList can release.
  if (PVOID stored = ReadFontSummaryEntry(&key, printer)) return stored;
  return CreateDeviceFontList(&key, module, printer);
}

void FreeDeviceFontList(PDEV* pdev) {
  BYTE* list = static_cast<BYTE*>(pdev->pFontList);
  if (list == nullptr) return;
  const DWORD count = RecordCount(list);
  // The side buffers go before the list, because their handles are stored in its records.
  for (DWORD i = 0; i < count; ++i) {
    DEVFONTREC* rec = reinterpret_cast<DEVFONTREC*>(Record(list, i));
    for (DWORD* buffer : {&rec->jobBuffer, &rec->pageBuffer}) {
      if (*buffer != 0) GlobalFree(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(*buffer)));
      *buffer = 0;
    }
  }
  GlobalFree(list);
  pdev->pFontList = nullptr;
}

// Ages count selections, not pages. With download names on all three records and ages 0, 3 and
// 0xFFFF, selecting index 1 gives 1, 0 and 0xFFFF.
void MarkFontUsed(PDEV* pdev, PVOID fontList, WORD index) {
  BYTE* list = static_cast<BYTE*>(fontList);
  if (list == nullptr || index >= RecordCount(list)) return;
  const DWORD count = RecordCount(list);
  for (DWORD i = 0; i < count; ++i) {
    DEVFONTREC* rec = reinterpret_cast<DEVFONTREC*>(Record(list, i));
    const bool downloads = rec->secondFileName != kDevFontAbsent;
    if (i == index) {
      if (downloads) rec->usageAge = 0;
      // The flag keeps repeated selections from raising the page count again; fonts without a
      // download name are counted too.
      if (rec->usedOnPage == 0) {
        rec->usedOnPage = 1;
        ++pdev->wPageFontCount;
      }
    } else if (downloads && rec->usageAge != kNotUsed) {
      ++rec->usageAge;
    }
  }
}
