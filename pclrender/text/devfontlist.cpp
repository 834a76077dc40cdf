// The renderer's device-font list; see devfontlist.h.
#include "pclrender/text/devfontlist.h"

#include <cstring>

#include "byteorder.h"
#include "common/fontmetrics.h"
#include "common/fontsummary.h"
#include "common/spoolaccess.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "win/ddi_eng.h"

namespace {

constexpr UINT kResTypeFontMetrics = 258;
constexpr UINT kResTypeResidentFonts = 265;
constexpr size_t kResidentListWord = 352;
constexpr DWORD kSummaryFileMax = 16u << 20;

// The job's resolution as the PCL UI DLL's GetDevmodeResolution of 0 gives
// it: a positive print quality itself, else the resolution-table entry of
// the DMRES_ value, falling back to the next higher nonzero entry.
int Resolution(const PCLDEVMODE* devmode) {
  int quality = devmode->dmPublic.dmPrintQuality;
  if (quality > 0) return quality;
  int entry = quality >= -3 ? quality + 4 : 0;
  while (entry > 0 && devmode->resolutions[entry] == 0) --entry;
  return devmode->resolutions[entry];
}

}  // namespace

PVOID ReadFontSummaryEntry(const PCLDEVMODE* devmode, HANDLE printer) {
  char path[MAX_PATH + 1] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterData(printer, u"FontSummaryFile", &type, reinterpret_cast<LPBYTE>(path), MAX_PATH, &needed) !=
      ERROR_SUCCESS)
    return nullptr;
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
  if (hit.listSize < kDevFontListHeadSize) return nullptr;
  // A stored list of more records than its bytes hold is no list.
  DWORD count = Get32Le(bytes.data() + hit.list + 4);
  if (count > kDevFontMaxRecords || count * kDevFontRecSize > hit.listSize - kDevFontListHeadSize) return nullptr;
  BYTE* list = static_cast<BYTE*>(GlobalAlloc(GPTR, hit.listSize));
  if (list != nullptr) std::memcpy(list, bytes.data() + hit.list, hit.listSize);
  return list;
}

int BuildResidentFontList(const PCLDEVMODE* devmode, HANDLE module, std::vector<BYTE>* out) {
  out->clear();
  DevFontListBuilder list;
  const bool scalableOnly = devmode->pagesPerSheetIndex != 0;
  ULONG listSize = 0;
  const BYTE* dm = reinterpret_cast<const BYTE*>(devmode);
  const BYTE* resident = static_cast<const BYTE*>(
      EngFindResource(module, Get16Le(dm + kResidentListWord) + 1, kResTypeResidentFonts, &listSize));
  int attempts = 0;
  for (size_t at = 0; resident != nullptr && attempts++ <= kDevFontMaxAttempts;) {
    bool stored = false;
    while (!stored && at + 2 <= listSize) {
      SHORT index = static_cast<SHORT>(Get16Le(resident + at));
      at += 2;
      if (index < 0) {
        at = listSize;
        break;
      }
      ULONG size = 0;
      const BYTE* bytes = static_cast<const BYTE*>(EngFindResource(module, index + 1, kResTypeFontMetrics, &size));
      if (bytes == nullptr) return -2;
      DevFontWork font;
      FontParse parsed = ParseFontMetricRecord(bytes, size, kFontLocationResident, scalableOnly, &font);
      if (parsed == FontParse::kDamaged) return -3;
      if (parsed == FontParse::kSkipped) {
        if (!scalableOnly) return -3;
        continue;
      }
      font.rec.residentId = static_cast<WORD>(index + 1);
      ScaleFontWork(&font, Resolution(devmode));
      if (!list.Full() && !list.Add(font)) return -3;
      stored = true;
    }
    if (!stored) break;
  }
  *out = list.Finish(dm);
  return 0;
}

PVOID LoadDeviceFontList(HDEV, LPWSTR, const PCLDEVMODE* devmode, HANDLE module, HANDLE printer) {
  PCLDEVMODE key;
  std::memcpy(&key, devmode, sizeof key);
  if (PVOID stored = ReadFontSummaryEntry(&key, printer)) return stored;
  std::vector<BYTE> built;
  if (BuildResidentFontList(&key, module, &built) != 0) return nullptr;
  BYTE* list = static_cast<BYTE*>(GlobalAlloc(GPTR, built.size()));
  if (list != nullptr) std::memcpy(list, built.data(), built.size());
  return list;
}
