// Checked reading of TrueType files: the sfnt offset table (12 bytes) and its
// 16-byte directory records, collections ("ttcf": tag, version, count, then
// 32-bit face offsets), "loca", "hmtx", "cmap" formats 4 and 0 and the
// component records of composite glyphs, all big-endian.
#include "pclrender/text/ttfile.h"

#include <algorithm>
#include <cstring>

#include "byteorder.h"

namespace {

// Checks raw big-endian font bytes once and then answers lookups on them. TtOpenFace fills a
// TTFACE with table extents and a few header values; for a collection, TtCollectionFaceOffset
// supplies its starting offset. The lookups read through face.data without copying, so the bytes
// must outlive the face and the face must have opened successfully. Opening proves where tables
// lie, not what they contain, so the "cmap", "name" and component readers check their inner
// offsets themselves. The entries of kTags stand in TtTableId order because TtOpenFace uses their
// index as the table id.
constexpr DWORD kTags[kTtTableCount] = {
    TtTag("cvt "), TtTag("fpgm"), TtTag("head"), TtTag("hhea"), TtTag("hmtx"), TtTag("maxp"), TtTag("prep"),
    TtTag("OS/2"), TtTag("PCLT"), TtTag("post"), TtTag("cmap"), TtTag("loca"), TtTag("glyf"), TtTag("name")};

// Each minimum covers the last field read: "head" up to byte 52, "hhea" up to byte 36, "maxp" up
// to byte 6.
constexpr DWORD kHeadSize = 54;
constexpr DWORD kHheaSize = 36;
constexpr DWORD kMaxpSize = 6;

// Whether [offset, offset + length) lies within `size` bytes.
bool Inside(DWORD size, DWORD offset, DWORD length) { return offset <= size && length <= size - offset; }

// Reads the fields of "head", "hhea" and "maxp"; false when one is too short.
bool ReadFaceValues(TTFACE* face) {
  const TTTABLE& head = face->tables[kTtHead];
  // An absent table is no failure here: its values stay 0 from the memset in TtOpenFace.
  if (head.length != 0) {
    if (head.length < kHeadSize) return false;
    const BYTE* p = face->data + head.offset;
    face->unitsPerEm = Get16Be(p + 18);
    face->xMin = static_cast<SHORT>(Get16Be(p + 36));
    face->yMin = static_cast<SHORT>(Get16Be(p + 38));
    face->xMax = static_cast<SHORT>(Get16Be(p + 40));
    face->yMax = static_cast<SHORT>(Get16Be(p + 42));
    face->indexToLocFormat = static_cast<SHORT>(Get16Be(p + 50));
  }
  const TTTABLE& hhea = face->tables[kTtHhea];
  if (hhea.length != 0) {
    if (hhea.length < kHheaSize) return false;
    face->numberOfHMetrics = Get16Be(face->data + hhea.offset + 34);
  }
  const TTTABLE& maxp = face->tables[kTtMaxp];
  if (maxp.length != 0) {
    if (maxp.length < kMaxpSize) return false;
    face->numGlyphs = Get16Be(face->data + maxp.offset + 4);
  }
  return true;
}

// "loca" must hold numGlyphs + 1 entries and "hmtx" its long metrics.
bool CheckGlyphTables(const TTFACE& face) {
  const TTTABLE& loca = face.tables[kTtLoca];
  if (loca.length != 0) {
    // The entry width comes from "head"; without it a long "loca" would be read as a short one.
    if (face.tables[kTtHead].length == 0) return false;
    const DWORD entry = face.indexToLocFormat != 0 ? 4 : 2;
    // Dividing the length avoids an overflowing product. With 100 glyphs and short entries, 101
    // are needed: 202 bytes pass, while 201 / 2 = 100 fails.
    if (loca.length / entry < static_cast<DWORD>(face.numGlyphs) + 1) return false;
  }
  const TTTABLE& hmtx = face.tables[kTtHmtx];
  if (hmtx.length != 0) {
    // A long metric takes 4 bytes. The bearings that may follow are not required here; TtHMetric
    // tests for them on each read.
    if (face.numberOfHMetrics == 0 || hmtx.length / 4 < face.numberOfHMetrics) return false;
  }
  return true;
}

// The loca entry `index` (checked by CheckGlyphTables).
DWORD LocaEntry(const TTFACE& face, DWORD index) {
  const BYTE* loca = face.data + face.tables[kTtLoca].offset;
  // Short entries store half the offset, so a stored 0x0123 means byte 0x0246.
  return face.indexToLocFormat != 0 ? Get32Be(loca + 4 * index) : 2u * Get16Be(loca + 2 * index);
}

// Format 4 lookup in the subtable at `sub` (bytes `avail` long).
bool LookupFormat4(const BYTE* sub, DWORD avail, DWORD code, bool symbol, WORD* glyph) {
  if (avail < 14) return false;
  const DWORD length = std::min<DWORD>(Get16Be(sub + 2), avail);
  const DWORD segments = Get16Be(sub + 6) / 2u;
  // With n segments the four arrays sit at 14, 16 + 2n, 16 + 4n and 16 + 6n (a 2-byte gap follows
  // the ends) and finish at 16 + 8n. This one test covers every array read below.
  if (segments == 0 || 16 + 8 * segments > length) return false;
  const BYTE* ends = sub + 14;
  const BYTE* starts = ends + 2 * segments + 2;
  const BYTE* deltas = starts + 2 * segments;
  const BYTE* ranges = deltas + 2 * segments;
  // If the first segment starts at 0xF020, code 0x41 is looked up as 0xF041.
  if (symbol && (Get16Be(starts) >> 8) > 0xEF && code < 0x1000) code |= 0xF000;
  for (DWORD s = 0; s < segments; ++s) {
    // The first segment whose end reaches the code decides, which relies on ends in ascending
    // order; a code below that segment's start lies in a gap.
    if (Get16Be(ends + 2 * s) < code) continue;
    const WORD start = Get16Be(starts + 2 * s);
    if (code < start) return false;
    const WORD delta = Get16Be(deltas + 2 * s);
    const WORD range = Get16Be(ranges + 2 * s);
    // The sum wraps at 16 bits: code 0x41 with delta 0xFFE3 gives 0x10024, hence glyph 0x24.
    if (range == 0) {
      *glyph = static_cast<WORD>(code + delta);
      return true;
    }
    // The range value counts bytes from its own position in the array. With 2 segments, s = 0 and
    // range 4, the word sits at 28, so the start code reads at 32 and start + 3 at 38.
    const DWORD at = static_cast<DWORD>(ranges + 2 * s - sub) + range + 2 * (code - start);
    if (at + 2 > length) return false;
    // A stored 0 means no glyph and must stay 0, so the delta is added to other values only.
    const WORD g = Get16Be(sub + at);
    *glyph = g == 0 ? 0 : static_cast<WORD>(g + delta);
    return true;
  }
  return false;
}

}  // namespace

bool TtIsCollection(std::span<const BYTE> file) { return file.size() >= 4 && Get32Be(file.data()) == TtTag("ttcf"); }

DWORD TtCollectionCount(std::span<const BYTE> file) {
  if (!TtIsCollection(file) || file.size() < 12) return 0;
  const DWORD count = Get32Be(file.data() + 8);
  // Dividing keeps a huge count from overflowing. A 20-byte file has room for 2 offsets, so a
  // count of 3 yields 0.
  return (file.size() - 12) / 4 >= count ? count : 0;
}

bool TtCollectionFaceOffset(std::span<const BYTE> file, DWORD index, DWORD* offset) {
  // A file that is no collection has count 0, so this test refuses it too.
  if (index >= TtCollectionCount(file)) return false;
  *offset = Get32Be(file.data() + 12 + 4 * index);
  return Inside(static_cast<DWORD>(file.size()), *offset, 12);
}

bool TtOpenFace(std::span<const BYTE> file, DWORD faceOffset, TTFACE* face) {
  // Zeroing first is what makes a table missing from the directory read as length 0.
  std::memset(face, 0, sizeof *face);
  const DWORD size = static_cast<DWORD>(file.size());
  if (!Inside(size, faceOffset, 12)) return false;
  face->data = file.data();
  face->size = size;
  face->faceOffset = faceOffset;
  face->numTables = Get16Be(file.data() + faceOffset + 4);
  if (face->numTables == 0 || face->numTables > kTtMaxTables) return false;
  if (!Inside(size, faceOffset + 12, 16u * face->numTables)) return false;
  for (WORD i = 0; i < face->numTables; ++i) {
    const BYTE* rec = file.data() + faceOffset + 12 + 16 * i;
    TTTABLE table{Get32Be(rec), Get32Be(rec + 4), Get32Be(rec + 8), Get32Be(rec + 12)};
    // Records with tags not in kTags are checked too, so one bad extent refuses the whole face.
    if (!Inside(size, table.offset, table.length)) return false;
    for (int id = 0; id < kTtTableCount; ++id) {
      // Of several records with the same tag the first non-empty one is kept.
      if (kTags[id] == table.tag && face->tables[id].length == 0) face->tables[id] = table;
    }
  }
  // The order matters: CheckGlyphTables needs the glyph count, loca format and metric count that
  // ReadFaceValues stores.
  return ReadFaceValues(face) && CheckGlyphTables(*face);
}

std::span<const BYTE> TtTableBytes(const TTFACE& face, TtTableId id) {
  const TTTABLE& t = face.tables[id];
  if (t.length == 0) return {};
  return {face.data + t.offset, t.length};
}

DWORD TtTableChecksum(std::span<const BYTE> bytes) {
  DWORD sum = 0;
  size_t i = 0;
  for (; i + 4 <= bytes.size(); i += 4) sum += Get32Be(bytes.data() + i);
  // The tail is summed as one zero-padded word, which adds nothing when the size is a multiple of
  // 4. Bytes 00 00 00 01 80 give 1 + 0x80000000 = 0x80000001.
  BYTE last[4] = {};
  for (size_t k = 0; i + k < bytes.size(); ++k) last[k] = bytes[i + k];
  return sum + Get32Be(last);
}

bool TtGlyphLocation(const TTFACE& face, DWORD glyph, DWORD* offset, DWORD* length) {
  const TTTABLE& glyf = face.tables[kTtGlyf];
  // Keeping the glyph below numGlyphs also makes entry glyph + 1 readable, since "loca" was
  // checked to hold numGlyphs + 1 entries.
  if (face.tables[kTtLoca].length == 0 || glyph >= face.numGlyphs) return false;
  const DWORD from = LocaEntry(face, glyph), to = LocaEntry(face, glyph + 1);
  // In a face whose "glyf" has length 0, only glyphs with empty outlines pass.
  if (to < from || to > glyf.length) return false;
  *offset = glyf.offset + from;
  *length = to - from;
  return true;
}

bool TtHMetric(const TTFACE& face, DWORD glyph, WORD* advance, SHORT* lsb) {
  const TTTABLE& hmtx = face.tables[kTtHmtx];
  // At least one long metric must exist, or the last-advance read below would index entry -1.
  if (hmtx.length == 0 || face.numberOfHMetrics == 0) return false;
  const BYTE* p = face.data + hmtx.offset;
  if (glyph < face.numberOfHMetrics) {
    *advance = Get16Be(p + 4 * glyph);
    *lsb = static_cast<SHORT>(Get16Be(p + 4 * glyph + 2));
    return true;
  }
  *advance = Get16Be(p + 4 * (face.numberOfHMetrics - 1));
  // With 3 long metrics, glyph 5 has its bearing at 4 * 3 + 2 * 2 = 16, so the table must be at
  // least 18 bytes long.
  const DWORD at = 4u * face.numberOfHMetrics + 2 * (glyph - face.numberOfHMetrics);
  *lsb = at + 2 <= hmtx.length ? static_cast<SHORT>(Get16Be(p + at)) : 0;
  return true;
}

bool TtFindWindowsCmap(const TTFACE& face, DWORD* subtable, WORD* encoding) {
  const TTTABLE& cmap = face.tables[kTtCmap];
  if (cmap.length < 4) return false;
  const BYTE* p = face.data + cmap.offset;
  const DWORD records = Get16Be(p + 2);
  for (DWORD i = 0; i < records && 4 + 8 * (i + 1) <= cmap.length; ++i) {
    const BYTE* rec = p + 4 + 8 * i;
    const WORD platform = Get16Be(rec), enc = Get16Be(rec + 2);
    const DWORD at = Get32Be(rec + 4);
    // Record order decides between encodings 0 and 1. The record's offset counts from the start of
    // "cmap" and is rebased to face.data for the caller.
    if (platform != 3 || enc > 1 || at >= cmap.length) continue;
    *subtable = cmap.offset + at;
    *encoding = enc;
    return true;
  }
  return false;
}

namespace {

// The Windows subtable's offset, the cmap bytes from it on and its encoding.
bool WindowsSubtable(const TTFACE& face, DWORD* sub, DWORD* avail, WORD* encoding) {
  if (!TtFindWindowsCmap(face, sub, encoding)) return false;
  const TTTABLE& cmap = face.tables[kTtCmap];
  *avail = cmap.offset + cmap.length - *sub;
  // Six bytes cover the format word and the header that precedes the format 0 glyph array.
  return *avail >= 6;
}

}  // namespace

bool TtCmapLookup(const TTFACE& face, DWORD code, WORD* glyph) {
  DWORD sub = 0, avail = 0;
  WORD encoding = 0;
  if (!WindowsSubtable(face, &sub, &avail, &encoding)) return false;
  const WORD format = Get16Be(face.data + sub);
  if (format == 4) return LookupFormat4(face.data + sub, avail, code, encoding == 0, glyph);
  // Format 0 holds one glyph byte per code; a code above 255 or past the table gives glyph 0 and
  // still returns true.
  if (format == 0) {
    *glyph = code < 256 && 6 + code < avail ? face.data[sub + 6 + code] : 0;
    return true;
  }
  return false;
}

bool TtCmapReverse(const TTFACE& face, WORD glyph, WORD* code) {
  DWORD sub = 0, avail = 0;
  WORD encoding = 0;
  // The encoding is not used further: for a symbol font the code comes back as stored, such as
  // 0xF041, not 0x41.
  if (!WindowsSubtable(face, &sub, &avail, &encoding)) return false;
  avail = std::min<DWORD>(avail, 0xFFFF);
  if (avail < 14 || Get16Be(face.data + sub) != 4) return false;
  const BYTE* p = face.data + sub;
  const DWORD length = std::min<DWORD>(Get16Be(p + 2), avail);
  const DWORD segments = Get16Be(p + 6) / 2u;
  if (16 + 8 * segments > length) return false;
  const BYTE* ranges = p + 16 + 6 * segments;
  // Each segment's codes once: by its delta, or through its glyph array.
  for (DWORD s = 0; s < segments; ++s) {
    const DWORD end = Get16Be(p + 14 + 2 * s), start = Get16Be(p + 16 + 2 * segments + 2 * s);
    const WORD delta = Get16Be(p + 16 + 4 * segments + 2 * s), range = Get16Be(ranges + 2 * s);
    if (start > end) continue;
    if (range == 0) {
      // This inverts the delta step of LookupFormat4 with the same 16-bit wrap: glyph 0x24 minus
      // delta 0xFFE3 gives code 0x41.
      const DWORD c = static_cast<WORD>(glyph - delta);
      if (c >= start && c <= end && c != 0xFFFF && glyph != 0) {
        *code = static_cast<WORD>(c);
        return true;
      }
      continue;
    }
    const DWORD base = static_cast<DWORD>(ranges + 2 * s - p) + range;
    // The 32-bit counter cannot wrap when a segment ends at 0xFFFF, and that code itself is never
    // reported.
    for (DWORD c = start; c <= end && c != 0xFFFF; ++c) {
      const DWORD at = base + 2 * (c - start);
      // Later codes of this segment lie further out still, so only this segment is given up and
      // the search goes on with the next.
      if (at + 2 > length) break;
      const WORD g = Get16Be(p + at);
      if (g != 0 && static_cast<WORD>(g + delta) == glyph) {
        *code = static_cast<WORD>(c);
        return true;
      }
    }
  }
  return false;
}

bool TtFaceHasFamily(const TTFACE& face, const WCHAR* family, size_t chars) {
  std::span<const BYTE> name = TtTableBytes(face, kTtName);
  if (name.size() < 6) return false;
  const DWORD records = Get16Be(name.data() + 2), strings = Get16Be(name.data() + 4);
  for (DWORD i = 0; i < records && 6 + 12 * (i + 1) <= name.size(); ++i) {
    const BYTE* rec = name.data() + 6 + 12 * i;
    if (Get16Be(rec) != 3 || Get16Be(rec + 2) != 1 || Get16Be(rec + 6) != 1) continue;
    const DWORD length = Get16Be(rec + 8), at = strings + Get16Be(rec + 10);
    // Lengths are in bytes, two per UTF-16 unit. Subtracting after the first bound holds keeps the
    // extent test from wrapping.
    if (length != 2 * chars || at > name.size() || length > name.size() - at) continue;
    bool same = true;
    for (size_t k = 0; k < chars && same; ++k) same = Get16Be(name.data() + at + 2 * k) == family[k];
    if (same) return true;
  }
  return false;
}

bool TtWalkComponents(const TTFACE& face, std::span<const BYTE> outline, int depth,
                      bool (*visit)(void* context, WORD glyph, int depth), void* context) {
  constexpr WORD kArgsWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXyScale = 0x0040, kTwoByTwo = 0x0080;
  // The component records follow the 10-byte glyph header. Its contour count is not tested here,
  // so the caller must know that the outline is composite.
  size_t at = 10;
  for (;;) {
    if (at + 4 > outline.size()) return false;
    const WORD flags = Get16Be(outline.data() + at);
    const WORD glyph = Get16Be(outline.data() + at + 2);
    // The size is 4 bytes of flags and index, the arguments, then at most one transform: word
    // arguments with a two-by-two matrix take 4 + 4 + 8 = 16 bytes.
    size_t record = 4 + ((flags & kArgsWords) != 0 ? 4 : 2);
    if ((flags & kScale) != 0) record += 2;
    else if ((flags & kXyScale) != 0) record += 4;
    else if ((flags & kTwoByTwo) != 0) record += 8;
    if (at + record > outline.size() || glyph >= face.numGlyphs) return false;
    // Components are visited as they are read, so a false result can come after earlier ones were
    // already passed to the callback.
    if (!visit(context, glyph, depth)) return false;
    at += record;
    if ((flags & kMore) == 0) return true;
  }
}
