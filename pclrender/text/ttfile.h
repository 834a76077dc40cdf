// Checked reading of TrueType font files (outside bytes): the offset table and
// directory of one face (a plain file or a "ttcf" collection), the tables a
// download needs, glyph locations from "loca", metrics from "hmtx", the
// "cmap" lookup and the component records of composite glyphs. Every offset
// and length is checked against the bytes given before it is read.
#pragma once

#include <cstddef>
#include <span>

#include "win/plat.h"

// A four-letter table tag as the directory stores it (big-endian).
constexpr DWORD TtTag(const char (&name)[5]) {
  return static_cast<DWORD>(static_cast<BYTE>(name[0])) << 24 | static_cast<DWORD>(static_cast<BYTE>(name[1])) << 16 |
         static_cast<DWORD>(static_cast<BYTE>(name[2])) << 8 | static_cast<BYTE>(name[3]);
}

// One table of a face: where its bytes lie in the file, as the directory says.
struct TTTABLE {
  DWORD tag;
  DWORD checksum;
  DWORD offset;  // from the start of the bytes the face was opened on
  DWORD length;
};

// The face's tables a download uses, by name; a table the font lacks has
// length 0 and offset 0.
enum TtTableId : int {
  kTtCvt, kTtFpgm, kTtHead, kTtHhea, kTtHmtx, kTtMaxp, kTtPrep, kTtOs2, kTtPclt, kTtPost, kTtCmap, kTtLoca,
  kTtGlyf, kTtName, kTtTableCount
};

// A checked face: the bytes it lies in, the offset of its offset table, the
// located tables and the values read from "head", "hhea" and "maxp".
struct TTFACE {
  const BYTE* data;
  DWORD size;
  DWORD faceOffset;
  WORD numTables;
  TTTABLE tables[kTtTableCount];
  WORD unitsPerEm;
  SHORT xMin, yMin, xMax, yMax;
  SHORT indexToLocFormat;  // 0 short offsets, 1 long
  WORD numGlyphs;
  WORD numberOfHMetrics;
};

// Limits against hostile fonts: directories of more tables than the header
// formats can carry are refused, composites nest at most this deep.
inline constexpr WORD kTtMaxTables = 255;
inline constexpr int kTtMaxComponentDepth = 8;

// Whether the bytes start a collection ("ttcf").
bool TtIsCollection(std::span<const BYTE> file);
// The number of faces of a collection (0 when not one or malformed).
DWORD TtCollectionCount(std::span<const BYTE> file);
// The offset of face `index`'s offset table in a collection; false when out of
// range or pointing outside the file.
bool TtCollectionFaceOffset(std::span<const BYTE> file, DWORD index, DWORD* offset);

// Opens the face whose offset table lies at `faceOffset`: checks the
// directory (count 1 to 255, every record inside the file, every table inside
// the file), locates the named tables and reads "head", "hhea" and "maxp"
// when present (a present table too short for its fields fails). "loca" must
// hold numGlyphs + 1 entries and "hmtx" numberOfHMetrics long metrics when
// they are present. False on any failure; `face` is then unusable.
[[nodiscard]] bool TtOpenFace(std::span<const BYTE> file, DWORD faceOffset, TTFACE* face);

// Whether the face has the table.
inline bool TtHasTable(const TTFACE& face, TtTableId id) { return face.tables[id].length != 0; }
// The bytes of a table (empty when absent).
std::span<const BYTE> TtTableBytes(const TTFACE& face, TtTableId id);

// The table checksum: the sum of the big-endian 32-bit words of `bytes`, a
// last partial word padded with zero bytes.
DWORD TtTableChecksum(std::span<const BYTE> bytes);

// Where glyph `glyph`'s outline lies in the face's bytes (offset from
// face.data) and its length; false when the glyph is out of range, the loca
// entries decrease or the outline runs past "glyf". An empty glyph gives
// length 0 and true.
[[nodiscard]] bool TtGlyphLocation(const TTFACE& face, DWORD glyph, DWORD* offset, DWORD* length);

// The advance width and left side bearing of a glyph as "hmtx" stores them
// (glyphs at or beyond numberOfHMetrics take the last advance and their own
// bearing from the array that follows, when it is there, else 0).
[[nodiscard]] bool TtHMetric(const TTFACE& face, DWORD glyph, WORD* advance, SHORT* lsb);

// The first "cmap" encoding record of platform 3 with encoding 1 or 0: the
// offset of its subtable in face.data and its encoding; false without one.
bool TtFindWindowsCmap(const TTFACE& face, DWORD* subtable, WORD* encoding);

// The glyph of character `code` through the Windows "cmap" subtable (format 4
// or 0): for the symbol encoding a code below 4096 moves into the 0xF000 page
// when the first segment starts above 0xEFFF. False when the code is not
// covered or the subtable is malformed; a covered code whose glyph array entry
// is 0 gives glyph 0 and true.
[[nodiscard]] bool TtCmapLookup(const TTFACE& face, DWORD code, WORD* glyph);

// Every character code of the format 4 subtable that maps to `glyph`, the
// first one found; false when none does.
bool TtCmapReverse(const TTFACE& face, WORD glyph, WORD* code);

// Whether the face's "name" table has a Windows family name (platform 3,
// encoding 1, name id 1, any language) of `chars` UTF-16 units equal to
// `family`.
bool TtFaceHasFamily(const TTFACE& face, const WCHAR* family, size_t chars);

// Whether the outline at `outline` is composite (its contour count is -1,
// bytes FF FF).
inline bool TtIsComposite(std::span<const BYTE> outline) {
  return outline.size() >= 2 && outline[0] == 0xFF && outline[1] == 0xFF;
}

// Calls `visit(context, glyph, depth)` for every component of the composite
// outline `outline`, in record order; `depth` starts at 1. The records are
// checked against the outline's length; false when one runs past it, when a
// component's index is not below numGlyphs or when `visit` returns false.
// Nesting is the caller's (it walks a component's own outline with depth + 1
// and stops beyond kTtMaxComponentDepth).
bool TtWalkComponents(const TTFACE& face, std::span<const BYTE> outline, int depth,
                      bool (*visit)(void* context, WORD glyph, int depth), void* context);
