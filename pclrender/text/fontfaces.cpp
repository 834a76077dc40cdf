// The device faces of the PDEV's font list: the symbol-set table, the alias
// lists, face numbers mapped to records and symbol sets, and the checked
// readers of a record's strings, tables and widths; see fontquery.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclrender/text/fontquery.h"

// clang-format off
constinit const SYMBOLSETENTRY SymbolSetTable[kSymbolSetCount] = {
    {"19U", 0,   0, 629, 1,  0, 0x1,      0, "W1"},
    {"9E",  238, 0, 293, 2,  0, 0x2,      0, "WE"},
    {"9R",  204, 0, 306, 3,  0, 0x4,      0, "WR"},
    {"5T",  162, 0, 180, 4,  0, 0x10,     0, "WT"},
    {"19L", 186, 0, 620, 5,  0, 0x80,     0, "WL"},
    {"9G",  161, 0, 295, 6,  0, 0x8,      0, "WG"},
    {"18H", 130, 0, 584, 7,  0, 0x200000, 0, ""},
    {"18T", 136, 0, 596, 8,  0, 0x100000, 0, ""},
    {"18C", 134, 0, 579, 9,  0, 0x40000,  0, ""},
    {"19K", 128, 0, 619, 10, 0, 0x20000,  0, ""},
};
// clang-format on

namespace {

// Each face name with its equivalent family names, '\0'-separated.
struct AliasList {
  const char* face;
  const char* names;
  size_t size;  // of `names`, its NULs included
};
// sizeof must see the literal itself: it then counts the embedded NULs and the closing one, where
// a pointer would give just its own size.
#define TVR_ALIASES(face, names) {face, names, sizeof names}
constexpr AliasList kAliases[] = {
    TVR_ALIASES("CG Times", "Tms Rmn\0Times Roman\0Times\0TmsRmn\0Varitimes\0Dutch\0MS Serif\0CG Times"),
    TVR_ALIASES("Univers", "Helvetica\0Helv\0MS Sans Serif\0Swiss\0Univers"),
    TVR_ALIASES("CG Triumv", "Helvetica\0Helv\0MS Sans Serif\0Swiss\0Univers"),
    TVR_ALIASES("CG Cent Schl", "Century Schoolbook"),
    TVR_ALIASES("Garamond", "ITC Garamond"),
    TVR_ALIASES("CG Palacio", "Palatino"),
    TVR_ALIASES("CG Bodini", "Bodini\0Bauer Bodini\0Bodini Compressed"),
    TVR_ALIASES("CG Goudy", "Goudy Old Style\0Goudy"),
    TVR_ALIASES("CG Melizza", "Melior"),
    TVR_ALIASES("CG Omega", "Optima\0CG Omega"),
    TVR_ALIASES("Arial", "Arial"),
    TVR_ALIASES("Times New", "Times New Roman"),
    TVR_ALIASES("Courier", "Courier"),
};
#undef TVR_ALIASES

// These offsets follow FONTSIGNATURE: four DWORDs of Unicode ranges, then the two code-page DWORDs
// at 16 and 20, 24 bytes in all.
constexpr size_t kSignatureMask1 = 16;
constexpr size_t kSignatureMask2 = 20;
constexpr size_t kSignatureSize = 24;
constexpr DWORD kDbcsNamesMax = 4096;

// The font's two code-page masks, 0 when it has no signature.
void FontCodePages(const DEVFONTVIEW& font, DWORD* mask1, DWORD* mask2) {
  size_t size = 0;
  const BYTE* sig = DeviceFontTable(font, offsetof(DEVFONTREC, driverTable2), &size);
  *mask1 = *mask2 = 0;
  // A table cut short counts as no signature, and both masks stay 0.
  if (sig == nullptr || size < kSignatureSize) return;
  *mask1 = Get32Le(sig + kSignatureMask1);
  *mask2 = Get32Le(sig + kSignatureMask2);
}

// The names in printer data "DBCSpfm" (narrow text, ';'-separated; an empty
// name ends the count).
ULONG CountDbcsNames(HANDLE printer) {
  BYTE value[kDbcsNamesMax + 1] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterData(printer, u"DBCSpfm", &type, value, kDbcsNamesMax, &needed) != ERROR_SUCCESS) return 0;
  const size_t size = std::min<DWORD>(needed, kDbcsNamesMax);
  ULONG names = 0;
  // Each pass takes one name and the separator after it, so "a;b;;c" counts 2: the second ';' in a
  // row stops the loop.
  for (size_t at = 0; at < size && value[at] != 0 && value[at] != ';';) {
    ++names;
    while (at < size && value[at] != 0 && value[at] != ';') ++at;
    if (at < size && value[at] == ';') ++at;
  }
  return names;
}

}  // namespace

ULONG DeviceFontRecords(const PDEV* pdev) {
  const BYTE* list = static_cast<const BYTE*>(pdev->pFontList);
  if (list == nullptr) return 0;
  // The block's real size is the bound for everything the head claims.
  const SIZE_T size = GlobalSize(const_cast<BYTE*>(list));
  if (size < kDevFontListHeadSize) return 0;
  const DWORD count = Get32Le(list + 4);
  // Dividing the space instead of multiplying the count avoids overflow. A count that does not fit
  // makes the whole list unusable rather than shortened.
  if (count > (size - kDevFontListHeadSize) / kDevFontRecSize) return 0;
  // The PDEV's face counts cover this many records, so later ones are out of reach.
  return std::min<ULONG>(count, kPdevFaceCounts);
}

// Records are numbered from 1 here, unlike the index MarkFontUsed takes. The view points into the
// list itself and is valid only until FreeDeviceFontList.
bool GetDeviceFont(const PDEV* pdev, ULONG record, DEVFONTVIEW* font) {
  *font = DEVFONTVIEW{};
  const ULONG records = DeviceFontRecords(pdev);
  if (record < 1 || record > records) return false;
  BYTE* list = static_cast<BYTE*>(pdev->pFontList);
  const size_t size = GlobalSize(list);
  // This is the full stored count, not the capped one from DeviceFontRecords, because the strings
  // begin after every record. DeviceFontRecords has already shown that the records fit, so the
  // subtractions below cannot wrap.
  const size_t count = Get32Le(list + 4);
  // Strings, tables and kerning pairs follow the last record in this order;
  // an area that runs past the block is cut at its end.
  size_t at = kDevFontListHeadSize + count * kDevFontRecSize;
  const size_t stringsSize = std::min<size_t>(Get32Le(list + 8), size - at);
  font->rec = list + kDevFontListHeadSize + (record - 1) * kDevFontRecSize;
  font->strings = list + at;
  font->stringsSize = stringsSize;
  at += stringsSize;
  const size_t tablesSize = std::min<size_t>(Get32Le(list + 12), size - at);
  font->tables = list + at;
  font->tablesSize = tablesSize;
  at += tablesSize;
  // The pairs have no stored size and take the rest of the block. SortKerningPairs reorders them
  // in place, so the list must stay writable.
  font->kerns = list + at;
  font->kernsSize = size - at;
  return true;
}

const char* DeviceFontString(const DEVFONTVIEW& font, size_t field) {
  const DWORD offset = Get32Le(font.rec + field);
  if (offset == kDevFontAbsent || offset >= font.stringsSize) return nullptr;
  const char* text = reinterpret_cast<const char*>(font.strings + offset);
  // A string whose NUL lies outside the area is refused, so callers can use the result as an
  // ordinary C string.
  return std::memchr(text, 0, font.stringsSize - offset) != nullptr ? text : nullptr;
}

// The size answered runs to the end of the whole table area, not of this table, so callers still
// have to apply the table's own length.
const BYTE* DeviceFontTable(const DEVFONTVIEW& font, size_t field, size_t* size) {
  *size = 0;
  const DWORD offset = Get32Le(font.rec + field);
  if (offset == kDevFontAbsent || offset >= font.tablesSize) return nullptr;
  *size = font.tablesSize - offset;
  return font.tables + offset;
}

WORD DeviceFontWord(const DEVFONTVIEW& font, size_t at) { return Get16Le(font.rec + at); }

// Given a record number less one, this is the number of faces before that record, as FaceSymbolSet
// uses it.
ULONG CountDeviceFontFaces(const PDEV* pdev, ULONG records) {
  ULONG faces = 0;
  for (ULONG i = 0; i < records && i < static_cast<ULONG>(kPdevFaceCounts); ++i) faces += pdev->abFaceCount[i];
  return faces;
}

ULONG CountQueryFaces(PDEV* pdev) {
  if (pdev->listPrinterFonts == 0 || pdev->bPdl == kPdlMetafile || pdev->bPdl == kPdlColorRaster) return 0;
  const ULONG faces = CountDeviceFontFaces(pdev, DeviceFontRecords(pdev));
  // The PDEV knows whether the value exists; only then are its names counted.
  const ULONG dbcs = pdev->fDbcs != 0 ? CountDbcsNames(pdev->hPrinter) : 0;
  // Taking the names off shortens the face numbering at its end: 12 faces and 2 names leave faces
  // 1 to 10. With more names than faces the full count stands, as the unsigned difference would
  // wrap.
  return dbcs <= faces ? faces - dbcs : faces;
}

// Walks the running sum of faces. With counts 2, 0 and 3, face 2 is in record 1 and face 3 in
// record 3; a record without faces is passed over.
ULONG FaceToFontRecord(const PDEV* pdev, ULONG iFace, ULONG records) {
  ULONG sum = 0;
  for (ULONG i = 0; i < records && i < static_cast<ULONG>(kPdevFaceCounts); ++i) {
    sum += pdev->abFaceCount[i];
    if (iFace <= sum) return i + 1;
  }
  // A face past the end falls back to record 1, so callers check the range first, as FaceFont
  // does.
  return 1;
}

WORD FaceSymbolSet(const PDEV* pdev, ULONG iFace, ULONG record) {
  DEVFONTVIEW font;
  if (!GetDeviceFont(pdev, record, &font)) return kFaceOwnEncoding;
  const ULONG before = CountDeviceFontFaces(pdev, record - 1);
  if (iFace <= before) return kFaceOwnEncoding;
  // The face's place within its record, from 1; the test above keeps this from wrapping.
  ULONG n = iFace - before;
  DWORD mask1 = 0, mask2 = 0;
  FontCodePages(font, &mask1, &mask2);
  mask1 &= pdev->charSetMask1;
  mask2 &= pdev->charSetMask2;
  if (mask1 == 0 && mask2 == 0) return kFaceOwnEncoding;
  // The n-th matching row is the face's symbol set, so row order is part of the face numbering.
  // With a common mask1 of 0x5, the record's first face gets row 0, its second row 2, and a third
  // its own encoding.
  for (int i = 0; i < kSymbolSetCount; ++i) {
    if ((SymbolSetTable[i].mask1 & mask1) == 0 && (SymbolSetTable[i].mask2 & mask2) == 0) continue;
    if (--n == 0) return static_cast<WORD>(i);
  }
  return kFaceOwnEncoding;
}

// Call with a null `out` to learn the length in WCHARs, then again with a buffer that large.
// "Arial" needs 7: five letters, its NUL and the final one.
ULONG GetTypefaceAliases(const char* face, WCHAR* out) {
  if (face == nullptr) return 0;
  for (const AliasList& list : kAliases) {
    if (std::strcmp(list.face, face) != 0) continue;
    // The names with their NULs, then one more NUL.
    if (out != nullptr) {
      for (size_t i = 0; i < list.size; ++i) out[i] = static_cast<unsigned char>(list.names[i]);
      out[list.size] = 0;
    }
    return static_cast<ULONG>(list.size + 1);
  }
  return 0;
}

// The word at 18 is twice the segment count s. End codes start at 28, start codes at 30 + 2s and
// deltas at 30 + 4s, so three segments need 48 bytes.
size_t RangeSegments(const BYTE* table, size_t size) {
  if (table == nullptr || size < 30) return 0;
  const size_t segments = Get16Le(table + 18) / 2;
  return segments != 0 && 30 + 6 * segments <= size ? segments : 0;
}

WORD FirstRangeCode(const BYTE* table, size_t size) {
  const size_t s = RangeSegments(table, size);
  return s >= 2 ? Get16Le(table + 30 + 2 * s) : 0;
}

WORD LastRangeCode(const BYTE* table, size_t size) {
  const size_t s = RangeSegments(table, size);
  // The last segment is left out, as in BuildGlyphSetFromRanges, so the highest code is the end of
  // the one before it.
  return s >= 2 ? Get16Le(table + 28 + 2 * (s - 2)) : 0;
}

// Takes the first segment whose end code reaches `code`, which relies on ascending end codes.
WORD LookupRangeWidth(const BYTE* table, size_t size, const BYTE* widths, size_t count, WORD code) {
  const size_t s = RangeSegments(table, size);
  for (size_t i = 0; i < s; ++i) {
    if (Get16Le(table + 28 + 2 * i) < code) continue;
    size_t index = 0;
    // A code in the gap before the segment keeps index 0 and gets the first width. The sum wraps
    // at 16 bits, so code 0x41 with delta 0xFFC0 gives index 1.
    if (code >= Get16Le(table + 30 + 2 * s + 2 * i))
      index = static_cast<WORD>(code + Get16Le(table + 30 + 4 * s + 2 * i));
    return widths != nullptr && index < count ? Get16Le(widths + 2 * index) : 0;
  }
  return 0;
}

// Rounds up: (3, 4) gives 5 and (1, 1) gives 2. The loops after the square root correct any
// rounding of the double, so the result is exact.
LONG IntHypot(LONG x, LONG y) {
  const unsigned long long sq = static_cast<unsigned long long>(static_cast<long long>(x) * x) +
                                static_cast<unsigned long long>(static_cast<long long>(y) * y);
  unsigned long long r = static_cast<unsigned long long>(std::sqrt(static_cast<double>(sq)));
  while (r > 0 && (r - 1) * (r - 1) >= sq) --r;
  while (r * r < sq) ++r;
  return static_cast<LONG>(r);
}

WORD DeviceGlyphWidth(const DEVFONTVIEW& font, HGLYPH hg) {
  const WORD charSet = DeviceFontWord(font, offsetof(DEVFONTREC, charSet));
  const WORD avgWidth = DeviceFontWord(font, offsetof(DEVFONTREC, avgWidth));
  const bool dbcs = IsDbcsCharSet(charSet);
  // Without the low pitch bit every glyph has the average width, doubled in a double-byte set when
  // the handle has a high byte: with an average of 50, 0x41 gives 50 and 0x8140 gives 100.
  if ((DeviceFontWord(font, offsetof(DEVFONTREC, pitchAndFamily)) & 1) == 0)
    return dbcs && (hg & 0xFF00) != 0 ? static_cast<WORD>(2 * avgWidth) : avgWidth;
  size_t size = 0;
  const BYTE* widths = DeviceFontTable(font, offsetof(DEVFONTREC, widthTable), &size);
  const WORD firstLast = DeviceFontWord(font, offsetof(DEVFONTREC, firstLastChar));
  const size_t first = firstLast & 0xFF, last = firstLast >> 8;
  // The table holds one entry more than the characters: 0xFF20 means 32 to 255 and 225 entries,
  // fewer if the table area ends sooner.
  const size_t count = widths == nullptr || last < first ? 0 : std::min(last - first + 2, size / 2);
  if (charSet == 1 || dbcs) {
    size_t rangeSize = 0;
    const BYTE* ranges = DeviceFontTable(font, offsetof(DEVFONTREC, translationTable), &rangeSize);
    return LookupRangeWidth(ranges, rangeSize, widths, count, static_cast<WORD>(hg));
  }
  // The comparison with `first` comes before the unsigned subtraction, which would wrap for a
  // lower handle.
  return hg >= first && hg - first < count ? Get16Le(widths + 2 * (hg - first)) : 0;
}
