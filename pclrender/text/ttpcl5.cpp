// The PCL 5 TrueType soft-font formats: the scalable font descriptor (format
// 15, or 16 for double-byte faces), the segments that follow it, class 15
// character blocks and the symbol sets of the single-byte glyph ranges. All
// values are big-endian.
#include "pclrender/text/ttpcl5.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/ttdownload.h"

namespace {

// Builds, as byte vectors for the caller to send, the downloads that put a TrueType face into a
// PCL 5 printer. PclTrueTypeHeaderBytes has BuildTrueTypeFontHeader fill the descriptor and the
// global tables, then wraps both in segments and a checksum. PclTrueTypeGlyphBytes cuts one
// outline into escape-sequence blocks, and GlyphSymbolSetBytes ties codes 32 to 255 to one range
// of glyph characters. No state is kept between calls, so the caller tracks what the printer
// already holds. A header that cannot be built comes back as 0 or empty.
constexpr DWORD Pad4(DWORD n) { return (n + 3) & ~3u; }
constexpr WORD kSegmentCc = 0x4343, kSegmentCe = 0x4345, kSegmentPa = 0x5041, kSegmentGt = 0x4754;
constexpr WORD kSegmentNull = 0xFFFF;
constexpr BYTE kComplement[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
constexpr BYTE kDbcsComplement[8] = {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x00};
// The global tables of a header, in directory order ("gdir" is empty).
constexpr DWORD kGdir = 0x67646972;
constexpr struct {
  DWORD tag;
  TtTableId id;
  bool metrics;
} kGlobalTables[] = {{TtTag("cvt "), kTtCvt, false}, {TtTag("fpgm"), kTtFpgm, false}, {kGdir, kTtTableCount, false},
                     {TtTag("head"), kTtHead, false}, {TtTag("hhea"), kTtHhea, true},  {TtTag("hmtx"), kTtHmtx, true},
                     {TtTag("maxp"), kTtMaxp, false}, {TtTag("prep"), kTtPrep, false}};
constexpr DWORD kOs2Size = 78;
constexpr DWORD kPcltSize = 54;
constexpr DWORD kPostSize = 16;
// The header bytes besides the descriptor, the directory and the tables.
constexpr DWORD kSingleByteOverhead = 120, kDoubleByteOverhead = 134;

void Put16(std::vector<BYTE>* v, WORD x) {
  v->push_back(static_cast<BYTE>(x >> 8));
  v->push_back(static_cast<BYTE>(x));
}
void Put32(std::vector<BYTE>* v, DWORD x) {
  Put16(v, static_cast<WORD>(x >> 16));
  Put16(v, static_cast<WORD>(x));
}
void PutBytes(std::vector<BYTE>* v, const BYTE* p, size_t n) { v->insert(v->end(), p, p + n); }
void PutText(std::vector<BYTE>* v, const std::string& s) { PutBytes(v, reinterpret_cast<const BYTE*>(s.data()), s.size()); }
// ESC, the two characters of `group`, the value in decimal and `term`.
std::string EscValue(const char* group, DWORD value, char term) {
  char buffer[16];
  const int n = BuildEscSeqUnsigned(buffer, group[0], group[1], term, value);
  return std::string(buffer, static_cast<size_t>(n));
}

// The advance of the break character's glyph as "hmtx" stores it.
WORD BreakCharAdvance(const TTFACE& face, WCHAR breakChar) {
  WORD glyph = 0;
  // A face that does not map the break character is measured by glyph 0 instead.
  if (!TtCmapLookup(face, breakChar, &glyph)) glyph = 0;
  WORD advance = 0;
  SHORT lsb = 0;
  return TtHMetric(face, glyph, &advance, &lsb) ? advance : 0;
}

// Bytes 4 to 47 that come from "PCLT", or from OS/2 and PANOSE without it.
void FillStyleFields(const TTFACE& face, const PCLTTFACEINFO& info, std::span<const BYTE> os2, BYTE* d) {
  // The caller has already checked that `os2` holds 78 bytes; the branch without "PCLT" indexes it
  // unchecked.
  std::span<const BYTE> pclt = TtTableBytes(face, kTtPclt);
  if (pclt.size() >= kPcltSize) {
    d[4] = pclt[12];
    d[23] = pclt[13];
    d[20] = pclt[10], d[21] = pclt[11];
    d[22] = pclt[51];
    d[24] = pclt[50];
    // The descriptor takes this pair low byte first, so the two big-endian table bytes are
    // swapped.
    d[25] = pclt[15], d[26] = pclt[14];
    d[27] = pclt[52];
    d[42] = pclt[16], d[43] = pclt[17];
    std::memcpy(d + 44, pclt.data() + 4, 4);
  } else {
    d[4] = 3;
    d[23] = 224;
    Put16Be(d + 20, 1024);
    d[24] = static_cast<BYTE>(StrokeWeightFromOs2(Get16Be(os2.data() + 4), os2[34]));
    d[25] = 254;
    d[27] = SerifStyleFromPanose(os2[33]);
    d[42] = os2[70], d[43] = os2[71];
  }
  // Runs after both branches because a double-byte font's id replaces the typeface bytes from
  // either source.
  if (info.doubleByte) {
    d[25] = static_cast<BYTE>(info.fontId);
    d[26] = static_cast<BYTE>(info.fontId >> 8);
  }
  // Must stay last: it catches a zero pair from "PCLT" as well as a zero fontId, and turns it into
  // 254.
  if (d[25] == 0 && d[26] == 0) d[25] = 254;
}

// The size field is 4 bytes in format 16 and 2 in format 15, where a larger size would be cut; the
// limit16 check keeps GT data within it.
void PutSegment(std::vector<BYTE>* v, bool wide, WORD id, DWORD size) {
  Put16(v, id);
  if (wide) Put32(v, size);
  else Put16(v, static_cast<WORD>(size));
}

}  // namespace

signed char StrokeWeightFromOs2(WORD weightClass, BYTE panoseWeight) {
  static constexpr signed char kByClass[10] = {0, -7, -6, -3, -1, 0, 1, 3, 4, 7};
  // Only classes 1 to 9 use the first table. A class such as 700 falls through to PANOSE, where
  // weight 8 gives 3.
  if (weightClass >= 1 && weightClass <= 9) return kByClass[weightClass];
  static constexpr signed char kByPanose[12] = {0, 0, -6, -4, -2, 0, 1, 2, 3, 4, 5, 7};
  return panoseWeight < 12 ? kByPanose[panoseWeight] : 0;
}

BYTE SerifStyleFromPanose(BYTE serif) {
  static constexpr BYTE kStyle[16] = {0, 0, 7, 6, 5, 5, 5, 2, 7, 4, 3, 0, 1, 0, 8, 7};
  const BYTE style = serif < 16 ? kStyle[serif] : 0;
  // The style sits in the low bits under a flag of 0x40 for serifs 11 and 13 and 0x80 for the
  // rest: 2 gives 0x87, 11 gives 0x40.
  return static_cast<BYTE>(style + (serif == 11 || serif == 13 ? 0x40 : 0x80));
}

DWORD BuildGlobalTrueTypeData(const TTFACE& face, bool withMetrics, bool limit16, std::vector<BYTE>* data) {
  data->clear();
  if (!TtHasTable(face, kTtHead) || !TtHasTable(face, kTtMaxp)) return 0;
  struct Entry {
    DWORD tag;
    std::span<const BYTE> bytes;
  };
  std::vector<Entry> entries;
  for (const auto& g : kGlobalTables) {
    if (g.metrics && !withMetrics) continue;
    // kTtTableCount marks the empty "gdir" entry, which is always listed. It is tested first
    // because it is no real table id; other absent tables are left out.
    if (g.id == kTtTableCount) entries.push_back({g.tag, {}});
    else if (TtHasTable(face, g.id)) entries.push_back({g.tag, TtTableBytes(face, g.id)});
  }
  const DWORD count = static_cast<DWORD>(entries.size());
  // Finds the largest power of two within the entry count for the directory's search fields: 6
  // entries give power 4 and selector 2, so 64, 2 and 32 are written.
  DWORD power = 1, selector = 0;
  while (power * 2 <= count) power *= 2, ++selector;
  DWORD total = 12 + 16 * count;
  for (const Entry& e : entries) total += Pad4(static_cast<DWORD>(e.bytes.size()));
  // Checked before anything is written, so a refusal leaves `data` empty.
  if (limit16 && total > 0xFFFF) return 0;
  data->reserve(total);
  Put32(data, 0x00010000);
  Put16(data, static_cast<WORD>(count));
  Put16(data, static_cast<WORD>(16 * power));
  Put16(data, static_cast<WORD>(selector));
  Put16(data, static_cast<WORD>(16 * count - 16 * power));
  DWORD offset = 12 + 16 * count;
  for (const Entry& e : entries) {
    const DWORD length = static_cast<DWORD>(e.bytes.size());
    Put32(data, e.tag);
    Put32(data, length != 0 ? TtTableChecksum(e.bytes) : 0);
    Put32(data, length != 0 ? offset : 0);
    Put32(data, length);
    // Must advance exactly as the copy loop below pads. With 8 entries the tables start at 140; a
    // first table of 5 bytes ends at 145 and the next starts at 148.
    offset += Pad4(length);
  }
  for (const Entry& e : entries) {
    PutBytes(data, e.bytes.data(), e.bytes.size());
    data->resize(Pad4(static_cast<DWORD>(data->size())));
  }
  return count;
}

DWORD BuildTrueTypeFontHeader(const TTFACE& face, const PCLTTFACEINFO& info, BYTE d[kPclDescriptorSize],
                              std::vector<BYTE>* globalData) {
  std::span<const BYTE> os2 = TtTableBytes(face, kTtOs2);
  if (os2.size() < kOs2Size) return 0;
  const DWORD entries = BuildGlobalTrueTypeData(face, true, !info.doubleByte, globalData);
  if (entries == 0) return 0;
  std::memset(d, 0, kPclDescriptorSize);
  Put16Be(d, kPclDescriptorSize);
  d[2] = info.doubleByte ? 16 : 15;
  d[3] = info.doubleByte ? 3 : 11;
  Put16Be(d + 8, static_cast<WORD>(face.xMax - face.xMin));
  Put16Be(d + 10, static_cast<WORD>(face.yMax - face.yMin));
  std::span<const BYTE> post = TtTableBytes(face, kTtPost);
  const bool postFixed = post.size() >= kPostSize && Get32Be(post.data() + 12) != 0;
  // 0 means fixed pitch. A single-byte face without a usable "post" counts as proportional.
  d[13] = (info.doubleByte ? info.fixedPitch : postFixed) ? 0 : 1;
  Put16Be(d + 14, 56);
  Put16Be(d + 16, info.fixedPitch ? info.aveCharWidth : BreakCharAdvance(face, info.breakChar));
  FillStyleFields(face, info, os2, d);
  d[28] = 2;
  Put16Be(d + 32, static_cast<WORD>(face.unitsPerEm + Get16Be(os2.data() + 74)));
  std::memcpy(d + 34, os2.data() + 2, 2);
  Put16Be(d + 38, face.numGlyphs);
  std::memcpy(d + 48, info.name, 16);
  Put16Be(d + 64, face.unitsPerEm);
  Put16Be(d + 66, static_cast<WORD>(static_cast<SHORT>(face.unitsPerEm / -5)));
  Put16Be(d + 68, static_cast<WORD>(face.unitsPerEm / 20));
  d[70] = 1;
  // For format 15 this is the GT data plus 108: 72 descriptor, 12 CC, 14 PA, 4 GT header, 4 null
  // segment and 2 closing bytes.
  return static_cast<DWORD>(globalData->size()) - 12 + (info.doubleByte ? kDoubleByteOverhead : kSingleByteOverhead);
}

std::vector<BYTE> PclTrueTypeHeaderBytes(const TTFACE& face, const PCLTTFACEINFO& info) {
  BYTE d[kPclDescriptorSize];
  std::vector<BYTE> gt;
  const DWORD size = BuildTrueTypeFontHeader(face, info, d, &gt);
  if (size == 0) return {};
  const bool wide = info.doubleByte;
  std::vector<BYTE> v;
  v.reserve(size + 8);
  PutBytes(&v, d, sizeof d);
  PutSegment(&v, wide, kSegmentCc, 8);
  PutBytes(&v, kComplement, 8);
  if (wide) {
    PutSegment(&v, wide, kSegmentCe, 8);
    PutBytes(&v, kDbcsComplement, 8);
  }
  PutSegment(&v, wide, kSegmentPa, 10);
  // The nonzero size above proves that "OS/2" is long enough for these 10 PANOSE bytes.
  PutBytes(&v, TtTableBytes(face, kTtOs2).data() + 32, 10);
  PutSegment(&v, wide, kSegmentGt, static_cast<DWORD>(gt.size()));
  PutBytes(&v, gt.data(), gt.size());
  PutSegment(&v, wide, kSegmentNull, 0);
  v.push_back(0);
  BYTE sum = 0;
  // Bytes 0 to 63 stay outside the checksum; a sum of 0x35 is closed by 0xCB.
  for (size_t i = 64; i < v.size(); ++i) sum = static_cast<BYTE>(sum + v[i]);
  v.push_back(static_cast<BYTE>(-sum));
  return v;
}

std::vector<BYTE> PclTrueTypeGlyphBytes(WORD code, WORD glyph, std::span<const BYTE> outline) {
  std::vector<BYTE> v;
  PutText(&v, EscValue("*c", code, 'E'));
  const DWORD n = static_cast<DWORD>(outline.size());
  // The checksum starts with the size and glyph fields only, not the other header bytes: 10
  // outline bytes of glyph 300 start it at 0 + 14 + 1 + 44 = 59.
  BYTE sum = static_cast<BYTE>((n + 4) >> 8) + static_cast<BYTE>(n + 4) + static_cast<BYTE>(glyph >> 8) +
             static_cast<BYTE>(glyph);
  DWORD done = 0;
  bool first = true;
  // The body runs once even for an empty outline, giving a block of 10 bytes.
  do {
    const DWORD header = first ? 8 : 2;
    const DWORD chunk = std::min(n - done, kPclCharBlockMax - header);
    const bool last = done + chunk == n;
    // The two closing bytes come on top of the block limit, so they never need a block of their
    // own. An outline of 40,000 bytes goes as 32,757 and 7,243, with counts 32,765 and 7,247.
    PutText(&v, EscValue("(s", header + chunk + (last ? 2 : 0), 'W'));
    if (first) {
      const BYTE h[8] = {15, 0, 2, 15, static_cast<BYTE>((n + 4) >> 8), static_cast<BYTE>(n + 4),
                         static_cast<BYTE>(glyph >> 8), static_cast<BYTE>(glyph)};
      PutBytes(&v, h, sizeof h);
    } else {
      const BYTE h[2] = {15, 1};
      PutBytes(&v, h, sizeof h);
    }
    for (DWORD i = 0; i < chunk; ++i) sum = static_cast<BYTE>(sum + outline[done + i]);
    PutBytes(&v, outline.data() + done, chunk);
    done += chunk;
    if (last) {
      v.push_back(0);
      v.push_back(static_cast<BYTE>(-sum));
    }
    first = false;
  } while (done < n);
  return v;
}

std::vector<BYTE> GlyphSymbolSetBytes(WORD range) {
  // The value skips half of each 32, so SelectGlyphRange gets a letter from A to P: range 15 is
  // 2064 (64P), range 16 is 2081 (65A).
  const WORD set = GlyphRangeSymbolSet(range);
  std::vector<BYTE> v;
  PutText(&v, EscValue("*c", set, 'R'));
  PutText(&v, EscValue("(f", kGlyphSymbolSetSize, 'W'));
  Put16(&v, 18);
  Put16(&v, set);
  v.push_back(3);
  v.push_back(2);
  Put16(&v, 32);
  Put16(&v, 255);
  const BYTE requirements[8] = {0, 0, 0, 0, 0, 0, 0, 1};
  PutBytes(&v, requirements, sizeof requirements);
  // Agrees with the code glyph + 256 of DownloadPcl5Glyph: glyph 300 is k = 76 of range 1, so 556.
  for (DWORD k = 0; k < kSubFontGlyphs; ++k) Put16(&v, static_cast<WORD>(256 + kSubFontGlyphs * range + k));
  return v;
}
