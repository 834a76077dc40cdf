// What the font queries and the text writers share about the PDEV's device
// fonts: the symbol-set table, the typeface alias lists, the mapping of GDI
// face numbers to records and symbol sets, and checked views of a record's
// strings and tables (a code-range table, the width table, kerning pairs).
#pragma once

#include <cstddef>

#include "devfont.h"
#include "pclrender/ddi/pdev/pdev.h"

// One entry of the symbol-set table: the PCL name, the Windows character
// set, the PCL value (number x 32 + letter - 64), the code-page resource
// (type 273) that maps its byte codes to Unicode, the two code-page masks
// of the Windows code-page bit field it stands for, and the face tag.
typedef struct _SYMBOLSETENTRY {
  char name[16];     // 0
  BYTE charSet;      // 16
  BYTE zero17;       // 17
  WORD pclValue;     // 18
  WORD codePageId;   // 20
  WORD zero22;       // 22
  DWORD mask1;       // 24
  DWORD mask2;       // 28
  char tag[16];      // 32
} SYMBOLSETENTRY;
static_assert(sizeof(SYMBOLSETENTRY) == 48 && offsetof(SYMBOLSETENTRY, charSet) == 16);
static_assert(offsetof(SYMBOLSETENTRY, pclValue) == 18 && offsetof(SYMBOLSETENTRY, codePageId) == 20);
static_assert(offsetof(SYMBOLSETENTRY, mask1) == 24 && offsetof(SYMBOLSETENTRY, tag) == 32);

inline constexpr int kSymbolSetCount = 10;
extern const SYMBOLSETENTRY SymbolSetTable[kSymbolSetCount];
// FaceSymbolSet's answer for a face in the font's own encoding.
inline constexpr WORD kFaceOwnEncoding = 0xFFFF;
// The resource type of the code-page tables: 256 16-bit Unicode values.
inline constexpr UINT kResTypeCodePage = 273;

// One record of the PDEV's device-font list with its three areas, each
// bounded by the list block's size. `rec` is writable because the kerning
// sort reorders the pairs inside the list.
struct DEVFONTVIEW {
  BYTE* rec = nullptr;
  const BYTE* strings = nullptr;
  size_t stringsSize = 0;
  const BYTE* tables = nullptr;
  size_t tablesSize = 0;
  BYTE* kerns = nullptr;
  size_t kernsSize = 0;
};

// The number of records of the PDEV's list that have face counts (at most
// kPdevFaceCounts); 0 without a list or with a head that its block does not
// hold.
ULONG DeviceFontRecords(const PDEV* pdev);
// Record `record` (1-based) of the PDEV's list; false when there is no such
// record inside the block.
bool GetDeviceFont(const PDEV* pdev, ULONG record, DEVFONTVIEW* font);
// The NUL-terminated string of the record field at byte `field` (4 to 28),
// NULL when the font has none or it runs past the string area.
const char* DeviceFontString(const DEVFONTVIEW& font, size_t field);
// The table of the record field at byte `field` (32 to 48): its start and in
// *size the bytes from there to the end of the table area; NULL when the
// font has none or it lies outside the area.
const BYTE* DeviceFontTable(const DEVFONTVIEW& font, size_t field, size_t* size);
// The 16-bit field at byte `at` of the record.
WORD DeviceFontWord(const DEVFONTVIEW& font, size_t at);

// The faces GDI may enumerate (DrvQueryFont with iFace 0): 0 when the job
// lists no printer fonts or draws in the recorded metafile or colour host
// raster; else the sum of the face counts less the names in printer data
// "DBCSpfm" (the double-byte fonts at the list's end), unless there are more
// names than faces.
ULONG CountQueryFaces(PDEV* pdev);
// The sum of the face counts of the first `records` records.
ULONG CountDeviceFontFaces(const PDEV* pdev, ULONG records);
// The 1-based record that offers face `iFace` among the first `records`
// records (by running sums of the face counts); 1 when none does.
ULONG FaceToFontRecord(const PDEV* pdev, ULONG iFace, ULONG records);
// The SymbolSetTable index of face `iFace` of record `record`: the n-th
// entry (n = iFace less the faces of the records before) whose masks meet
// both the font's and the job's code pages; kFaceOwnEncoding when the
// font's masks meet none of the job's, or when the table has no n-th such
// entry (a face counted for a code page that no entry stands for).
WORD FaceSymbolSet(const PDEV* pdev, ULONG iFace, ULONG record);

// The alias list of a device face name (exact match, case counts) as
// consecutive NUL-terminated UTF-16 strings and one more NUL, into `out`
// when it is not NULL; its length in characters with the final NUL, 0 when
// the face has no list.
ULONG GetTypefaceAliases(const char* face, WCHAR* out);

// A code-range table of `size` bytes (2S at byte 18, S end codes at 28, a
// pad, S start codes at 30 + 2S, S deltas at 30 + 4S; the last segment ends
// at 0xFFFF): its segment count S, 0 when the bytes do not hold it.
size_t RangeSegments(const BYTE* table, size_t size);
// The start code of the first segment and the end code of the last segment
// before the 0xFFFF one; 0 for a table without such a segment.
WORD FirstRangeCode(const BYTE* table, size_t size);
WORD LastRangeCode(const BYTE* table, size_t size);
// The width of `code` through the code-range table: the entry c + delta of
// its segment (the first whose end code is at least c) of `widths` (`count`
// 16-bit values), entry 0 when c lies below the segment's start; 0 when the
// entry lies past the width table.
WORD LookupRangeWidth(const BYTE* table, size_t size, const BYTE* widths, size_t count, WORD code);

// The length of the vector (x, y), rounded up.
LONG IntHypot(LONG x, LONG y);

// TRUE for the double-byte character sets 128, 129, 134 and 136.
inline bool IsDbcsCharSet(unsigned charSet) {
  return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136;
}

// The width of a glyph handle in font units: for variable pitch through the
// code-range table (character set 1 and double-byte sets) or the width
// table (entry handle - first code; 0 outside it), for fixed pitch the
// average width (twice that for a double-byte handle above 0xFF).
WORD DeviceGlyphWidth(const DEVFONTVIEW& font, HGLYPH hg);

// Sorts `count` 8-byte kerning pairs {16-bit first, 16-bit second, 16-bit
// value, 16 bits unused} in place, ascending by (second << 16 | first).
void SortKerningPairs(BYTE* pairs, size_t count);
void QuickSortKerningPairs(BYTE* pairs, size_t first, size_t last);

// An FD_GLYPHSET with one run per segment of the code-range table except
// the 0xFFFF one, whose handles are the Unicode values, in fixed global
// memory; `fallback` when the table holds no such segment or the block
// cannot be had.
FD_GLYPHSET* BuildGlyphSetFromRanges(const BYTE* table, size_t size, FD_GLYPHSET* fallback);
