// The sources of a device-font list; see fontsources.h.
#include "common/fontsources.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/fontlistfile.h"
#include "common/spoolaccess.h"

namespace {

// Fills a device-font list from its sources: resident resources, files named in the printer's
// settings, the soft-font and cartridge lists, and a double-byte font file. Each source finds
// metric bytes, lets ParseFontMetricRecord check them, notes an id or offset where it has one,
// then scales the font and adds it to the list. All sources draw on one attempt counter, so what
// an early source uses up is no longer there for later ones. Only AddResidentFonts reports
// failures; the other sources pass over or stop at what they cannot use.
constexpr DWORD kMetricFileMax = 1u << 20;
constexpr DWORD kDoubleByteFileMax = 16u << 20;
// The aligned layout's header ends at this byte; no record is shorter.
constexpr size_t kAlignedRecordMin = 126;
constexpr char kAdditionalFonts[] = "AdditionalFonts";
constexpr char kDoubleByteValue[] = "DBCSpfm";

// Reads the file at `path` whole, at most `limit` bytes, sharing everything.
bool ReadWholeFile(LPCSTR path, DWORD limit, std::vector<BYTE>* out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  // The limit is tested before the buffer is sized, so an oversized file is turned away without
  // claiming memory for it.
  bool ok = size != INVALID_FILE_SIZE && size <= limit;
  if (ok) {
    out->resize(size);
    DWORD got = 0;
    // An empty file succeeds with an empty buffer; a read that delivers fewer bytes than the size
    // fails.
    ok = size == 0 || (ReadFile(file, out->data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return ok;
}

void ClearPaths(DevFontWork* font) {
  for (int t : {kFontStrDir, kFontStrSecondDir, kFontStrFile, kFontStrSecondFile}) {
    font->hasString[t] = false;
    font->strings[t].clear();
  }
}

// The path's directory and file name as the strings of types `dir` and `dir` + 2.
void SetPath(DevFontWork* font, LPCSTR path, int dir) {
  // Without a path both flags stay false, and the record gets absent marks instead of offsets.
  if (path == nullptr || *path == 0) return;
  // Directory types 3 and 4 pair with file types 5 and 6. A bare file name still sets the
  // directory flag, with an empty text.
  SplitFontPath(path, &font->strings[dir], &font->strings[dir + 2]);
  font->hasString[dir] = font->hasString[dir + 2] = true;
}

// The location type of a list record's 16-bit item: 1 to 5, 1 when absent
// or out of range.
WORD LocationOf(const BYTE* item) {
  WORD location = item != nullptr ? Get16Le(item) : kFontLocationDownload;
  return location >= 1 && location <= 5 ? location : kFontLocationDownload;
}

// The next soft font of the list from its cursor on: true with the font when
// a record yields one (the cursor then stands behind it).
bool ReadNextSoftFont(DevFontSources* build, HRECLIST soft, DevFontWork* font) {
  for (BOOL more = soft->cursor < soft->size; more;) {
    const BYTE *id = nullptr, *kind = nullptr, *metrics = nullptr;
    LPCSTR path = nullptr, download = nullptr;
    WORD metricsSize = 0;
    GetSoftFontItems(soft, &id, &path, &download, &kind, &metrics, &metricsSize);
    bool usable = id != nullptr && path != nullptr && metrics != nullptr &&
                  ParseFontMetricRecord(metrics, metricsSize, LocationOf(kind), build->scalableOnly, font) ==
                      FontParse::kOk;
    // The cursor moves on before the record is judged, so an unusable one is not met again. id,
    // path and download are still read afterwards, so RECLIST_Next must leave the record bytes in
    // place.
    more = RECLIST_Next(soft);
    if (!usable) continue;
    font->rec.listId = Get16Le(id);
    ClearPaths(font);
    SetPath(font, path, kFontStrDir);
    SetPath(font, download, kFontStrSecondDir);
    return true;
  }
  // Parked at the end, the cursor makes the loop test of a further call fail at once.
  soft->cursor = soft->size;
  return false;
}

// Every font of the next cartridge from the cursor on that yields fonts;
// false when no cartridge is left.
bool ReadCartridgeFonts(DevFontSources* build, HRECLIST carts) {
  for (BOOL more = carts->cursor < carts->size; more;) {
    const BYTE *id = nullptr, *kind = nullptr, *metrics = nullptr;
    LPCSTR path = nullptr;
    WORD metricsSize = 0;
    GetFontFileItems(carts, &id, &path, &kind, &metrics, &metricsSize);
    // Counts the fonts that parsed, whether or not the list had room for them.
    int added = 0;
    if (id != nullptr && path != nullptr && metrics != nullptr) {
      for (auto [at, n] : CartridgeFontRecords(metrics, metricsSize)) {
        DevFontWork font;
        if (ParseFontMetricRecord(metrics + at, n, LocationOf(kind), build->scalableOnly, &font) != FontParse::kOk)
          continue;
        // Counted font by font without asking for the limit, so a cartridge is always taken whole.
        // At 440 attempts one with 20 fonts brings the counter to 460, and AddCartridgeFonts stops
        // before the next.
        ++build->attempts;
        ++added;
        font.rec.listId = Get16Le(id);
        // Counted from the start of the cartridge's metrics data.
        font.rec.recordOffset = static_cast<DWORD>(at);
        build->Insert(font);
      }
    }
    more = RECLIST_Next(carts);
    // Cartridges that yield nothing are passed over within the same call.
    if (added > 0) return true;
  }
  carts->cursor = carts->size;
  return false;
}

}  // namespace

// Scaling has to come first, because Add copies the record and its widths. The result of Add is
// not used: a font that finds no room is left out and the source carries on.
void DevFontSources::Insert(DevFontWork& font) {
  ScaleFontWork(&font, resolution);
  list.Add(font);
}

FontParse ParseResidentFont(FontResourceLookup lookup, HANDLE module, int index, bool scalableOnly,
                            DevFontWork* out, bool* missing) {
  DWORD size = 0;
  // Resource ids are the font index plus 1, so index 0 is resource 1. A lookup that finds nothing
  // also returns kDamaged, and only the missing flag tells the two cases apart.
  const BYTE* bytes = lookup(module, kResTypeFontMetrics, static_cast<UINT>(index) + 1, &size);
  *missing = bytes == nullptr;
  if (bytes == nullptr) return FontParse::kDamaged;
  FontParse parsed = ParseFontMetricRecord(bytes, size, kFontLocationResident, scalableOnly, out);
  if (parsed == FontParse::kOk) out->rec.residentId = static_cast<WORD>(index + 1);
  return parsed;
}

// The list resource is a row of signed 16-bit font indices that ends at a negative one or at the
// resource's end: 5, 12, -1 loads font resources 6 and 13. When the list resource itself is not
// found, nothing is added and the result is kFontBuildOk. Fonts added before a failure stay in the
// list.
int AddResidentFonts(DevFontSources* build, FontResourceLookup lookup, HANDLE module, WORD residentList) {
  DWORD listSize = 0;
  const BYTE* resident = lookup(module, kResTypeResidentFonts, residentList + 1u, &listSize);
  for (size_t at = 0; resident != nullptr && build->Attempt();) {
    bool stored = false;
    // Runs on until one font is stored, so fonts dropped by the filter cost no attempt of their
    // own.
    while (!stored && at + 2 <= listSize) {
      SHORT index = static_cast<SHORT>(Get16Le(resident + at));
      at += 2;
      if (index < 0) {
        at = listSize;
        break;
      }
      DevFontWork font;
      bool missing = false;
      FontParse parsed = ParseResidentFont(lookup, module, index, build->scalableOnly, &font, &missing);
      if (missing) return kFontBuildNoResource;
      if (parsed == FontParse::kDamaged) return kFontBuildDamaged;
      if (parsed == FontParse::kSkipped) {
        // Passed over when the scalable-only filter dropped it; a resident
        // record without a face name is damaged.
        if (build->scalableOnly && font.rec.scalable == 0) continue;
        return kFontBuildDamaged;
      }
      ScaleFontWork(&font, build->resolution);
      // A full list is no error; only a font that the string, table or kerning limits keep out is.
      if (!build->list.Full() && !build->list.Add(font)) return kFontBuildDamaged;
      stored = true;
    }
    if (!stored) break;
  }
  return kFontBuildOk;
}

BOOL LoadSoftFontMetrics(const PCLDEVMODE* devmode, LPCSTR path, WORD locationType, DevFontWork* out) {
  std::vector<BYTE> bytes;
  if (devmode == nullptr || path == nullptr || !ReadWholeFile(path, kMetricFileMax, &bytes)) return FALSE;
  // A nonzero pagesPerSheetIndex admits scalable fonts only.
  if (ParseFontMetricRecord(bytes.data(), bytes.size(), locationType, devmode->pagesPerSheetIndex != 0, out) !=
      FontParse::kOk)
    return FALSE;
  ClearPaths(out);
  return TRUE;
}

void AddAdditionalFonts(DevFontSources* build, const PCLDEVMODE* devmode, HANDLE printer) {
  DWORD type = 0, needed = 0;
  // Asks for the size alone; needed stays 0 when there is no such value, so the result need not be
  // looked at.
  TvrGetPrinterDataA(printer, kAdditionalFonts, &type, nullptr, 0, &needed);
  if (needed == 0 || needed > kMetricFileMax) return;
  // The extra zero byte ends the text even when the value was stored without a NUL.
  std::vector<BYTE> value(needed + 1, 0);
  if (TvrGetPrinterDataA(printer, kAdditionalFonts, &type, value.data(), needed, &needed) != ERROR_SUCCESS) return;
  std::string all(reinterpret_cast<const char*>(value.data()));
  // Names are separated by semicolons: in "a.pfm;b.pfm" the first cut is at 5 and the next name
  // starts at 6. A semicolon at the very end adds no further name.
  for (size_t from = 0; from < all.size() && build->Attempt();) {
    size_t cut = all.find(';', from);
    std::string name = all.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
    // An empty name ends the list, as does a file that cannot be loaded; the names behind it are
    // not tried.
    if (name.empty()) break;
    DevFontWork font;
    if (!LoadSoftFontMetrics(devmode, name.c_str(), kFontLocationResident, &font)) break;
    build->Insert(font);
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
}

void AddSoftFonts(DevFontSources* build, HRECLIST soft) {
  // ReadNextSoftFont goes on from wherever the cursor stands, so the list has to be rewound first.
  if (soft != nullptr) RECLIST_First(soft);
  // Without a list the one attempt finds nothing, and counts all the same.
  while (build->Attempt()) {
    DevFontWork font;
    if (soft == nullptr || !ReadNextSoftFont(build, soft, &font)) break;
    build->Insert(font);
  }
}

void AddCartridgeFonts(DevFontSources* build, HRECLIST cartridges) {
  if (cartridges == nullptr || !RECLIST_First(cartridges)) return;
  // The limit is tested between cartridges only, as ReadCartridgeFonts does the counting.
  while (build->attempts <= kDevFontMaxAttempts && ReadCartridgeFonts(build, cartridges)) {
  }
}

bool DoubleByteFontsWanted(const PCLDEVMODE* devmode, HANDLE printer) {
  if ((devmode->modelRecord.fontCaps & MODEL_FONT_DBCS) == 0) return false;
  DWORD type = 0, needed = 0;
  DWORD result = TvrGetPrinterDataA(printer, kDoubleByteValue, &type, nullptr, 0, &needed);
  // No buffer was passed, so either result means that the value exists; its content is not looked
  // at.
  return (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) && needed != 0;
}

void AddDoubleByteFonts(DevFontSources* build, const BYTE* data, size_t size) {
  if (data == nullptr || size < 4) return;
  const size_t count = Get32Le(data);
  // The data begins with a 32-bit count and that many 32-bit record offsets. Dividing avoids an
  // overflow in 4 * count: 1000 bytes have room for at most 249 offsets.
  if (count > (size - 4) / 4) return;
  for (size_t i = 0; i < count && build->Attempt(); ++i) {
    const size_t at = Get32Le(data + 4 + 4 * i);
    // With at least 126 bytes left, the size word at byte 2 can be read.
    if (at >= size || size - at < kAlignedRecordMin) return;
    const size_t length = Get16Le(data + at + 2);
    if (length < kAlignedRecordMin || length > size - at) return;
    DevFontWork font;
    FontParse parsed = ParseFontMetricRecord(data + at, length, kFontLocationResident, build->scalableOnly, &font);
    // Damage ends the source but keeps the fonts already inserted, while a skipped record only
    // passes itself over.
    if (parsed == FontParse::kDamaged) return;
    if (parsed == FontParse::kSkipped) continue;
    // Keeps these fonts out of the face order; they follow one another as the file lists them.
    font.append = true;
    font.rec.recordOffset = static_cast<DWORD>(at);
    build->Insert(font);
  }
}

void AddDoubleByteFontFile(DevFontSources* build, HANDLE printer) {
  CHAR path[MAX_PATH];
  // The length is tested first because strcat checks nothing. The directory already ends in a
  // backslash, so the name can be joined directly.
  if (!GetDriverFileDirectory(printer, path, MAX_PATH) ||
      std::strlen(path) + sizeof kDoubleByteFontFile > static_cast<size_t>(MAX_PATH))
    return;
  std::strcat(path, kDoubleByteFontFile);
  std::vector<BYTE> bytes;
  // A file that is absent or too large simply adds no fonts.
  if (ReadWholeFile(path, kDoubleByteFileMax, &bytes)) AddDoubleByteFonts(build, bytes.data(), bytes.size());
}
