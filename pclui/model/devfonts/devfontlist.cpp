// The device-font list of VJKEW2DA; see devfontlist.h.
#include "pclui/model/devfonts/devfontlist.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/store/reclist.h"

namespace {

constexpr size_t kResidentListWord = 352;
constexpr DWORD kMetricFileMax = 1 << 20;
constexpr char kAdditionalFonts[] = "AdditionalFonts";

const BYTE* Resource(HMODULE module, UINT type, UINT id, DWORD* size) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (found == nullptr) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

bool ScalableOnly(const PCLDEVMODE* devmode) { return devmode->pagesPerSheetIndex != 0; }

bool ReadWholeFile(LPCSTR path, std::vector<BYTE>* out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= kMetricFileMax;
  if (ok) {
    out->resize(size);
    DWORD got = 0;
    ok = size == 0 || (ReadFile(file, out->data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return ok;
}

// The path's directory and file name as the strings of types `dir` and `dir` + 2.
void SetPath(DevFontWork* font, LPCSTR path, int dir) {
  if (path == nullptr || *path == 0) return;
  SplitFontPath(path, &font->strings[dir], &font->strings[dir + 2]);
  font->hasString[dir] = font->hasString[dir + 2] = true;
}

void ClearPaths(DevFontWork* font) {
  for (int t : {kFontStrDir, kFontStrSecondDir, kFontStrFile, kFontStrSecondFile}) {
    font->hasString[t] = false;
    font->strings[t].clear();
  }
}

struct Build {
  const PCLDEVMODE* devmode = nullptr;
  DevFontListBuilder list;
  int attempts = 0;
  // The shared counter: an attempt is made while its value before the
  // increment is at most kDevFontMaxAttempts.
  bool Attempt() { return attempts++ <= kDevFontMaxAttempts; }
  void Insert(DevFontWork& font) {
    ScaleFontMetrics(devmode, &font);
    list.Add(font);
  }
};

}  // namespace

const BYTE* FindResidentFontList(HMODULE module, const PCLDEVMODE* devmode, DWORD* size) {
  const BYTE* dm = reinterpret_cast<const BYTE*>(devmode);
  *size = 0;
  return Resource(module, kResTypeResidentFonts, Get16Le(dm + kResidentListWord) + 1u, size);
}

FontParse ReadResidentFontResource(HMODULE module, int index, bool scalableOnly, DevFontWork* out, bool* missing) {
  DWORD size = 0;
  const BYTE* bytes = Resource(module, kResTypeFontMetrics, static_cast<UINT>(index) + 1, &size);
  *missing = bytes == nullptr;
  if (bytes == nullptr) return FontParse::kDamaged;
  FontParse parsed = ParseFontMetricRecord(bytes, size, kFontLocationResident, scalableOnly, out);
  if (parsed == FontParse::kOk) out->rec.residentId = static_cast<WORD>(index + 1);
  return parsed;
}

void ScaleFontMetrics(const PCLDEVMODE* devmode, DevFontWork* font) {
  ScaleFontWork(font, GetDevmodeResolution(devmode, 0));
}

BOOL LoadSoftFontMetrics(const PCLDEVMODE* devmode, LPCSTR path, WORD locationType, DevFontWork* out) {
  std::vector<BYTE> bytes;
  if (path == nullptr || !ReadWholeFile(path, &bytes)) return FALSE;
  if (ParseFontMetricRecord(bytes.data(), bytes.size(), locationType, ScalableOnly(devmode), out) != FontParse::kOk)
    return FALSE;
  ClearPaths(out);
  return TRUE;
}

int BuildDeviceFontList(const PCLDEVMODE* devmode, LPCSTR printerName, HANDLE printer, HMODULE module,
                        std::vector<BYTE>* out) {
  out->clear();
  Build b;
  b.devmode = devmode;
  const bool scalableOnly = ScalableOnly(devmode);

  // Resident fonts: signed 16-bit indices ended by a negative one.
  DWORD listSize = 0;
  const BYTE* resident = FindResidentFontList(module, devmode, &listSize);
  for (size_t at = 0; resident != nullptr && b.Attempt();) {
    bool stored = false;
    while (!stored) {
      if (at + 2 > listSize) break;
      SHORT index = static_cast<SHORT>(Get16Le(resident + at));
      at += 2;
      if (index < 0) {
        at = listSize;
        break;
      }
      DevFontWork font;
      bool missing = false;
      FontParse parsed = ReadResidentFontResource(module, index, scalableOnly, &font, &missing);
      if (missing) return kFontBuildNoResource;
      if (parsed == FontParse::kDamaged) return kFontBuildDamaged;
      if (parsed == FontParse::kSkipped) {
        if (!font.hasString[kFontStrFace] && !scalableOnly) return kFontBuildDamaged;
        continue;
      }
      ScaleFontMetrics(devmode, &font);
      if (!b.list.Full() && !b.list.Add(font)) return kFontBuildDamaged;
      stored = true;
    }
    if (!stored) break;
  }

  // "AdditionalFonts": metric file paths separated by ';'.
  DWORD type = 0, needed = 0;
  TvrGetPrinterDataA(printer, kAdditionalFonts, &type, nullptr, 0, &needed);
  if (needed != 0 && needed <= kMetricFileMax) {
    std::vector<BYTE> value(needed + 1, 0);
    if (TvrGetPrinterDataA(printer, kAdditionalFonts, &type, value.data(), needed, &needed) == ERROR_SUCCESS) {
      std::string all(reinterpret_cast<const char*>(value.data()));
      size_t from = 0;
      while (from < all.size() && b.Attempt()) {
        size_t cut = all.find(';', from);
        std::string name = all.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        if (name.empty()) break;
        DevFontWork font;
        if (!LoadSoftFontMetrics(devmode, name.c_str(), kFontLocationResident, &font)) break;
        b.Insert(font);
        if (cut == std::string::npos) break;
        from = cut + 1;
      }
    }
  }

  // Soft fonts: records with items 1, 2 and 5.
  if (HRECLIST soft = OpenSoftFontList(printerName, printer)) {
    for (BOOL more = RECLIST_First(soft); more && b.Attempt(); more = RECLIST_Next(soft)) {
      const BYTE *id = nullptr, *kind = nullptr, *metrics = nullptr;
      LPCSTR path = nullptr, download = nullptr;
      WORD metricsSize = 0;
      GetSoftFontItems(soft, &id, &path, &download, &kind, &metrics, &metricsSize);
      if (id == nullptr || path == nullptr || metrics == nullptr) continue;
      WORD location = kind != nullptr ? Get16Le(kind) : kFontLocationDownload;
      if (location < 1 || location > 5) location = kFontLocationDownload;
      DevFontWork font;
      if (ParseFontMetricRecord(metrics, metricsSize, location, scalableOnly, &font) != FontParse::kOk) continue;
      font.rec.listId = Get16Le(id);
      SetPath(&font, path, kFontStrDir);
      SetPath(&font, download, kFontStrSecondDir);
      b.Insert(font);
    }
    CloseSoftFontList(soft, printer);
  }

  // Cartridges: every font of a cartridge counts, the counter is tested per cartridge.
  if (HRECLIST carts = OpenCartridgeList(printerName, printer)) {
    for (BOOL more = RECLIST_First(carts); more && b.attempts <= kDevFontMaxAttempts; more = RECLIST_Next(carts)) {
      const BYTE *id = nullptr, *kind = nullptr, *metrics = nullptr;
      LPCSTR path = nullptr;
      WORD metricsSize = 0;
      GetFontFileItems(carts, &id, &path, &kind, &metrics, &metricsSize);
      if (id == nullptr || path == nullptr || metrics == nullptr) continue;
      WORD location = kind != nullptr ? Get16Le(kind) : kFontLocationDownload;
      if (location < 1 || location > 5) location = kFontLocationDownload;
      for (auto [at, n] : CartridgeFontRecords(metrics, metricsSize)) {
        DevFontWork font;
        if (ParseFontMetricRecord(metrics + at, n, location, scalableOnly, &font) != FontParse::kOk) continue;
        ++b.attempts;
        font.rec.listId = Get16Le(id);
        font.rec.recordOffset = static_cast<DWORD>(at);
        b.Insert(font);
      }
    }
    CloseCartridgeList(carts, printer);
  }

  *out = b.list.Finish(reinterpret_cast<const BYTE*>(devmode));
  return b.list.error;
}
