// Metric-record parsing and the device-font list builder; see fontmetrics.h.
#include "common/fontmetrics.h"

#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "common/fontsummary.h"

namespace {

// Turns printer-font metric records of either byte layout into DevFontWork values, moves them to
// the job's resolution and packs them into one DEVFONTLIST block. ParseFontMetricRecord checks
// each count and offset against the record's size before following it; ScaleFontWork then needs
// the resolution that parsing stored. DevFontListBuilder::Add appends a font's strings and tables
// to growing areas and inserts its record in face order. Records refer to those areas by offsets
// from each area's own start, so the areas may grow or move until Finish joins them behind a fixed
// head.
constexpr size_t kAlignedHead = 126;
constexpr size_t kAlignedExt = 32;
constexpr size_t kPackedHead = 117;
constexpr size_t kPackedExt = 30;
// Counts distinct texts only: AddString looks for an equal text before it tests this limit and the
// next.
constexpr size_t kMaxStrings = 1000;
constexpr size_t kStringLimit = 20480;
// Applied to the table area and to the kerning area separately.
constexpr size_t kTableLimit = 262144;
constexpr size_t kFaceMax = 255;

// Folds ASCII letters only and ignores the locale, so face order and string matching do not depend
// on the machine's settings.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(const char* a, size_t an, const std::string& b) {
  if (an != b.size()) return false;
  for (size_t i = 0; i < an; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A NUL-terminated text at `off` inside [0, end) of `data`.
bool TextAt(const BYTE* data, size_t end, size_t off, std::string* out) {
  // Also keeps the subtraction below from wrapping, as both values are unsigned.
  if (off >= end) return false;
  const void* nul = std::memchr(data + off, 0, end - off);
  if (nul == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(data + off), static_cast<const BYTE*>(nul) - (data + off));
  return true;
}

// Any item of the driver information (FindFontInfoItem serves only types 1-3).
const BYTE* FindInfoItem(const BYTE* info, size_t total, WORD type, WORD* dataSize) {
  // Items start behind the block's 4-byte head, each as a 16-bit type, a 16-bit data size and the
  // data. An item at 4 with 10 data bytes is followed by the next one at 18.
  size_t at = 4;
  while (at + 4 <= total) {
    WORD itemType = Get16Le(info + at), itemSize = Get16Le(info + at + 2);
    // Only the size leads to the next item, so nothing behind an overlong one can be reached; the
    // caller sees the item as absent.
    if (itemSize > total - at - 4) return nullptr;
    if (itemType == type) {
      *dataSize = itemSize;
      return info + at + 4;
    }
    // Moves on by at least the 4 header bytes, so an item of size 0 cannot stall the walk.
    at += 4 + static_cast<size_t>(itemSize);
  }
  return nullptr;
}

// A code-range table: 2S at 18, S end codes at 28, start codes at 30 + 2S,
// deltas at 30 + 4S, the last segment ending at 0xFFFF.
bool RangeTableValid(const BYTE* t, size_t size) {
  if (size < 30) return false;
  size_t segs = Get16Le(t + 18) / 2;
  // The zero test also protects the segs - 1 below. With 4 stored at byte 18 there are 2 segments:
  // the table needs 30 + 12 = 42 bytes and its last end code stands at byte 30.
  if (segs == 0 || 30 + 6 * segs > size) return false;
  return Get16Le(t + 28 + 2 * (segs - 1)) == 0xFFFF;
}

// The header's values lifted out of either layout, so that the parser needs the layout again only
// to find the extension and to choose the symbol set.
struct Layout {
  bool packed;
  size_t headEnd, extSize;
  // Header fields.
  WORD type, points, vertRes, horzRes, ascent, internalLeading, externalLeading;
  BYTE italic, underline, strikeOut;
  // The packed layout stores charSet and pitch as single bytes, the aligned one as words; both are
  // held as words here.
  WORD weight, charSet, pixWidth, pixHeight, pitch, avgWidth, maxWidth;
  BYTE first, last, defaultChar, breakChar;
  // Offset of the face name from the record's start, 0 when there is none.
  DWORD face;
};

// Makes no bounds check of its own: the caller must have made sure that the whole header of the
// chosen layout is there.
void ReadHeader(const BYTE* d, bool packed, Layout* h) {
  h->packed = packed;
  if (packed) {
    h->headEnd = kPackedHead;
    h->extSize = kPackedExt;
    h->type = Get16Le(d + 66), h->points = Get16Le(d + 68), h->vertRes = Get16Le(d + 70), h->horzRes = Get16Le(d + 72);
    h->ascent = Get16Le(d + 74), h->internalLeading = Get16Le(d + 76), h->externalLeading = Get16Le(d + 78);
    h->italic = d[80], h->underline = d[81], h->strikeOut = d[82];
    h->weight = Get16Le(d + 83), h->charSet = d[85], h->pixWidth = Get16Le(d + 86), h->pixHeight = Get16Le(d + 88);
    h->pitch = d[90], h->avgWidth = Get16Le(d + 91), h->maxWidth = Get16Le(d + 93);
    h->first = d[95], h->last = d[96], h->defaultChar = d[97], h->breakChar = d[98];
    h->face = Get32Le(d + 105);
  } else {
    h->headEnd = kAlignedHead;
    h->extSize = kAlignedExt;
    h->type = Get16Le(d + 68), h->points = Get16Le(d + 70), h->vertRes = Get16Le(d + 72), h->horzRes = Get16Le(d + 74);
    h->ascent = Get16Le(d + 76), h->internalLeading = Get16Le(d + 78), h->externalLeading = Get16Le(d + 80);
    h->italic = d[82], h->underline = d[83], h->strikeOut = d[84];
    h->weight = Get16Le(d + 86), h->charSet = Get16Le(d + 88), h->pixWidth = Get16Le(d + 90);
    h->pixHeight = Get16Le(d + 92), h->pitch = Get16Le(d + 94), h->avgWidth = Get16Le(d + 96);
    h->maxWidth = Get16Le(d + 98);
    h->first = d[100], h->last = d[101], h->defaultChar = d[102], h->breakChar = d[103];
    h->face = Get32Le(d + 112);
  }
}

// Compares whole names without regard to case, so a longer name that merely begins with one of
// these does not match.
bool IsSymbolFace(const std::string& face) {
  static const char* const kFaces[] = {"ITC Zapf Dingbats", "ITCZapfDingbats", "Zapf Dingbats", "ZapfDingbats", "Symbol"};
  for (const char* f : kFaces)
    if (SameText(f, std::strlen(f), face)) return true;
  return false;
}

}  // namespace

// Resets the result first and fills it step by step, so any outcome but kOk may leave it partly
// filled. AddResidentFonts reads rec.scalable after kSkipped, so that field has to be settled
// before either kSkipped return.
FontParse ParseFontMetricRecord(const BYTE* data, size_t size, WORD locationType, bool scalableOnly,
                                DevFontWork* out) {
  *out = DevFontWork{};
  if (data == nullptr || size < 2) return FontParse::kDamaged;
  bool packed = Get16Le(data) == 0x100;
  // Must come before ReadHeader, which reads at fixed offsets unchecked.
  if (size < (packed ? kPackedHead : kAlignedHead)) return FontParse::kDamaged;
  Layout h{};
  ReadHeader(data, packed, &h);
  if (h.last < h.first) return FontParse::kDamaged;
  // Tables hold one entry more than there are characters: 32 to 255 is 224 characters and 225
  // entries. In a variable-pitch aligned record these take 450 bytes, which puts the extension at
  // 126 + 450 = 576. The test above keeps the difference from going negative.
  size_t count = static_cast<size_t>(h.last - h.first) + 2;
  bool variable = (h.pitch & 1) != 0;
  size_t ext = h.headEnd + (variable ? 2 * count : 0);
  if (ext + h.extSize > size) return FontParse::kDamaged;
  // Steps over the extension's size word, and in the aligned layout over the zero word behind it,
  // to the first of the 32-bit offsets. The extension was checked whole, so the reads up to e + 23
  // stay inside it.
  size_t e = packed ? ext + 2 : ext + 4;
  DWORD etmAt = Get32Le(data + e), extentAt = Get32Le(data + e + 4), kernAt = Get32Le(data + e + 12);
  DWORD infoAt = Get32Le(data + e + 20);

  DEVFONTREC& r = out->rec;
  out->packed = packed;
  if (etmAt != 0) {
    // Compares by subtraction, because adding a length to a large 32-bit offset could wrap; the
    // offset checks below work the same way.
    if (etmAt > size || size - etmAt < sizeof(EXTTEXTMETRIC)) return FontParse::kDamaged;
    std::memcpy(&r.etm, data + etmAt, sizeof(EXTTEXTMETRIC));
    // A font counts as scalable when its smallest and largest scale differ. Without extended
    // metrics it remains a bitmap font.
    r.scalable = r.etm.etmMinScale != r.etm.etmMaxScale ? 1 : 0;
    r.masterUnits = r.scalable ? static_cast<WORD>(r.etm.etmMasterUnits) : 0;
  }
  // Filtering before the driver information is read means that a bitmap font with damaged driver
  // information is skipped here rather than reported as damaged.
  if (scalableOnly && !r.scalable) return FontParse::kSkipped;

  // Driver information.
  WORD symbolSet = 0;
  r.memorySize = 0;
  bool memoryGiven = false;
  if (infoAt != 0) {
    if (infoAt > size || size - infoAt < 4) return FontParse::kDamaged;
    const BYTE* info = data + infoAt;
    size_t total = Get16Le(info);
    if (total < 4 || total > size - infoAt) return FontParse::kDamaged;
    WORD n = 0;
    if (const BYTE* one = FindFontInfoItem(info, total, 1, &n)) {
      // The item holds a 32-bit memory size and then the select string's offset, counted from the
      // start of the driver information and not of the record.
      if (n < 8 || !TextAt(info, total, Get32Le(one + 4), &out->strings[kFontStrSelect])) return FontParse::kDamaged;
      out->hasString[kFontStrSelect] = true;
      if (locationType == kFontLocationDownload) r.memorySize = Get32Le(one), memoryGiven = true;
    }
    if (const BYTE* two = FindFontInfoItem(info, total, 2, &n)) {
      if (n < 4) return FontParse::kDamaged;
      r.ascender = Get16Le(two), r.descender = Get16Le(two + 2);
    }
    if (const BYTE* three = FindFontInfoItem(info, total, 3, &n)) {
      if (n < 6) return FontParse::kDamaged;
      DWORD second = Get32Le(three);
      if (second != kDevFontAbsent) {
        if (!TextAt(info, total, second, &out->strings[kFontStrSecond])) return FontParse::kDamaged;
        out->hasString[kFontStrSecond] = true;
      }
      symbolSet = Get16Le(three + 4);
    }
    // A PANOSE or signature item that is too short is passed over as if absent, whereas a
    // malformed code-range table below fails the whole record.
    if (const BYTE* p = FindInfoItem(info, total, 4, &n); p != nullptr && n >= 10) out->panose.assign(p, p + 10);
    if (const BYTE* p = FindInfoItem(info, total, 5, &n); p != nullptr && n >= 24) out->signature.assign(p, p + 24);
    if (const BYTE* p = FindInfoItem(info, total, 6, &n)) {
      if (!RangeTableValid(p, n)) return FontParse::kDamaged;
      out->ranges.assign(p, p + n);
    }
  }
  // Replaces any value taken from item 3: for a packed record the select string decides the symbol
  // set.
  if (packed) symbolSet = GetSymbolSetValue(out->strings[kFontStrSelect]);
  if (locationType == kFontLocationDownload && !memoryGiven) {
    DWORD glyphs = static_cast<DWORD>(h.last - h.first) + 1;
    // Estimates the memory from a bitmap of average width for each character, its rows rounded up
    // to whole bytes. With 224 characters, height 50 and average width 30 a row takes 4 bytes,
    // which gives 224 * (50 * 4 + 63) = 58912.
    r.memorySize = glyphs * (static_cast<DWORD>(h.pixHeight) * ((h.avgWidth + 7u) / 8u) + 63u);
  }

  // Face name: leading blanks skipped, at most 255 characters.
  if (h.face == 0) return FontParse::kSkipped;
  std::string face;
  if (!TextAt(data, size, h.face, &face)) return FontParse::kDamaged;
  size_t lead = face.find_first_not_of(' ');
  // An all-blank name needs its own case, since substr throws when given npos as the start; it
  // then ends as kSkipped below.
  face = lead == std::string::npos ? std::string() : face.substr(lead, kFaceMax);
  if (face.empty()) return FontParse::kSkipped;
  out->strings[kFontStrFace] = face;
  out->hasString[kFontStrFace] = true;

  // Widths: the extent table of a scalable font, the header's table of a
  // variable-pitch one, none for a fixed-pitch bitmap font.
  if (r.scalable && extentAt != 0) {
    if (extentAt > size || size - extentAt < 2 * count) return FontParse::kDamaged;
    out->widths.assign(data + extentAt, data + extentAt + 2 * count);
  } else if (variable) {
    // Needs no check here: the table lies between the header and the extension, whose end was
    // already tested against the size.
    out->widths.assign(data + h.headEnd, data + h.headEnd + 2 * count);
  }
  // Kerning pairs: as many as the extended metrics count.
  size_t pairs = r.etm.etmKernPairs;
  if (kernAt != 0 && pairs != 0) {
    if (kernAt > size || (size - kernAt) / 4 < pairs) return FontParse::kDamaged;
    out->kerns.resize(8 * pairs);
    for (size_t i = 0; i < pairs; ++i) {
      const BYTE* p = data + kernAt + 4 * i;
      BYTE* q = out->kerns.data() + 8 * i;
      // Widens a 4-byte pair to 8 bytes: two character codes as words, the amount, and a zero
      // word. The bytes 41 56 F6 FF become 41 00 56 00 F6 FF 00 00.
      Put16Le(q, p[0]), Put16Le(q + 2, p[1]), Put16Le(q + 4, Get16Le(p + 2)), Put16Le(q + 6, 0);
    }
  } else {
    // Keeps the stored metrics from announcing pairs for which the list holds no data.
    r.etm.etmKernPairs = 0;
  }

  // Both ids start as unset; the source that supplied the record fills in the one that applies.
  r.residentId = 0xFFFF, r.listId = 0xFFFF;
  r.type = h.type, r.points = h.points, r.vertRes = h.vertRes, r.horzRes = h.horzRes;
  r.ascent = h.ascent, r.internalLeading = h.internalLeading, r.externalLeading = h.externalLeading;
  r.italic = h.italic, r.underline = h.underline, r.strikeOut = h.strikeOut;
  // The known symbol faces get character set 2 whatever the header says.
  r.weight = h.weight, r.charSet = IsSymbolFace(face) ? 2 : h.charSet;
  r.pixWidth = h.pixWidth, r.pixHeight = h.pixHeight, r.pitchAndFamily = h.pitch;
  r.avgWidth = h.avgWidth, r.maxWidth = h.maxWidth;
  // The first character goes into the low byte and the last into the high byte: 0x20 and 0xFF give
  // 0xFF20.
  r.firstLastChar = static_cast<WORD>(h.first | h.last << 8);
  r.defaultBreakChar = static_cast<WORD>(h.defaultChar | h.breakChar << 8);
  r.symbolSet = symbolSet;
  r.metricsResolution = h.vertRes;
  r.locationType = locationType;
  r.usageAge = 0xFFFF, r.marker82 = 0xFFFF, r.marker84 = 0xFFFF;
  return FontParse::kOk;
}

// Meant to run once for a font: a second call would overwrite metricsResolution with the target
// and lose the resolution the metrics came from.
void ScaleFontWork(DevFontWork* font, int target) {
  DEVFONTREC& r = font->rec;
  int old = r.vertRes;
  r.metricsResolution = r.vertRes;
  // A vertical resolution of 0 would be the divisor, so such a font keeps its numbers and only
  // takes the new resolution.
  if (!r.scalable && old != target && old != 0) {
    // Works on signed 16-bit values: an ascent of 40 at 300 dots per inch becomes 80 at 600.
    auto scale = [&](WORD* v) { *v = static_cast<WORD>(MulDivShort(static_cast<SHORT>(*v), target, old)); };
    scale(&r.ascent), scale(&r.internalLeading), scale(&r.externalLeading), scale(&r.pixWidth);
    scale(&r.pixHeight), scale(&r.avgWidth), scale(&r.maxWidth);
    if (font->packed)
      for (size_t i = 0; i + 1 < font->widths.size(); i += 2)
        Put16Le(font->widths.data() + i,
                static_cast<WORD>(MulDivShort(static_cast<SHORT>(Get16Le(font->widths.data() + i)), target, old)));
  }
  r.vertRes = static_cast<WORD>(target), r.horzRes = static_cast<WORD>(target);
}

void SplitFontPath(const std::string& path, std::string* dir, std::string* file) {
  size_t cut = path.find_last_of(":\\");
  // "C:\fonts\a.pfm" splits into "C:\fonts\" and "a.pfm", "C:a.pfm" into "C:" and "a.pfm"; a bare
  // name gives an empty directory.
  size_t at = cut == std::string::npos ? 0 : cut + 1;
  *dir = path.substr(0, at);
  *file = path.substr(at);
}

// Stores each text once and hands out the offset of the first copy. Case is ignored in the search,
// so "ARIAL" added after "Arial" shares the earlier spelling.
bool DevFontListBuilder::AddString(const std::string& text, DWORD* offset) {
  for (size_t start : stringStarts_) {
    const char* s = reinterpret_cast<const char*>(strings_.data() + start);
    if (SameText(s, std::strlen(s), text)) {
      *offset = static_cast<DWORD>(start);
      return true;
    }
  }
  // The extra byte is for the closing NUL, which the search above relies on.
  if (stringStarts_.size() >= kMaxStrings || strings_.size() + text.size() + 1 > kStringLimit) return false;
  *offset = static_cast<DWORD>(strings_.size());
  // Starts are kept as offsets because the resize below may move the buffer.
  stringStarts_.push_back(strings_.size());
  size_t at = strings_.size();
  strings_.resize(at + text.size() + 1);
  std::memcpy(strings_.data() + at, text.data(), text.size());
  strings_[at + text.size()] = 0;
  return true;
}

// Unlike strings, equal tables are not shared. An empty table is a success that stores the absent
// mark and uses no room.
bool DevFontListBuilder::AddTable(const std::vector<BYTE>& table, DWORD* offset) {
  if (table.empty()) {
    *offset = kDevFontAbsent;
    return true;
  }
  if (tables_.size() + table.size() > kTableLimit) return false;
  *offset = static_cast<DWORD>(tables_.size());
  size_t at = tables_.size();
  tables_.resize(at + table.size());
  std::memcpy(tables_.data() + at, table.data(), table.size());
  return true;
}

bool DevFontListBuilder::Add(DevFontWork& font) {
  if (Full()) return false;
  // The areas grow only at their ends, so cutting them back to these sizes undoes a failed font
  // completely. The kerning area needs no mark: it grows last, after the final step that can fail.
  size_t stringMark = strings_.size(), startsMark = stringStarts_.size(), tableMark = tables_.size();
  auto undo = [&] {
    strings_.resize(stringMark), stringStarts_.resize(startsMark), tables_.resize(tableMark);
    return false;
  };
  // Offsets go into a copy, so the caller's font is left as it was.
  DEVFONTREC r = font.rec;
  // The order must follow FontStringType, whose values index this array.
  DWORD* fields[kFontStrCount] = {&r.faceName, &r.selectString, &r.secondString, &r.fileDir,
                                  &r.secondFileDir, &r.fileName, &r.secondFileName};
  for (int t = 0; t < kFontStrCount; ++t) {
    *fields[t] = kDevFontAbsent;
    if (font.hasString[t] && !AddString(font.strings[t], fields[t])) return undo();
  }
  if (!AddTable(font.widths, &r.widthTable) || !AddTable(font.panose, &r.driverTable1) ||
      !AddTable(font.signature, &r.driverTable2) || !AddTable(font.ranges, &r.translationTable))
    return undo();
  r.kernPairs = kDevFontAbsent;
  if (!font.kerns.empty()) {
    if (kerns_.size() + font.kerns.size() > kTableLimit) return undo();
    r.kernPairs = static_cast<DWORD>(kerns_.size());
    size_t at = kerns_.size();
    kerns_.resize(at + font.kerns.size());
    std::memcpy(kerns_.data() + at, font.kerns.data(), font.kerns.size());
  }
  r.usageAge = 0xFFFF, r.marker82 = 0xFFFF, r.marker84 = 0xFFFF;
  r.usedOnPage = 0, r.jobBuffer = 0, r.pageBuffer = 0;

  // Position: before the first record whose face sorts after this one.
  size_t n = Count(), pos = n;
  if (!font.append) {
    const std::string& face = font.strings[kFontStrFace];
    for (size_t i = 0; i < n; ++i) {
      // Byte 4 of a record holds its face offset. It is used without a test for the absent mark,
      // so every font added must have a face name, as one parsed with kOk has.
      const char* other = reinterpret_cast<const char*>(strings_.data() + Get32Le(records_.data() + i * kDevFontRecSize + 4));
      size_t k = 0;
      int cmp = 0;
      // Ends at the first difference or at the common NUL, so it never reads past either name. cmp
      // is 1 only when the stored face sorts after the new one, so a font goes behind those with
      // an equal face: "arial" added to Arial, Courier lands at position 1.
      for (;; ++k) {
        unsigned char a = static_cast<unsigned char>(Lower(k < face.size() ? face[k] : 0));
        unsigned char b = static_cast<unsigned char>(Lower(other[k]));
        if (a != b) {
          cmp = b > a ? 1 : -1;
          break;
        }
        if (a == 0) break;
      }
      if (cmp > 0) {
        pos = i;
        break;
      }
    }
  }
  BYTE bytes[kDevFontRecSize];
  std::memcpy(bytes, &r, kDevFontRecSize);
  records_.resize(records_.size() + kDevFontRecSize);
  // Source and target overlap, hence memmove. Moving records breaks no offsets, since these point
  // into the other areas.
  std::memmove(records_.data() + (pos + 1) * kDevFontRecSize, records_.data() + pos * kDevFontRecSize,
               (n - pos) * kDevFontRecSize);
  std::memcpy(records_.data() + pos * kDevFontRecSize, bytes, kDevFontRecSize);
  return true;
}

std::vector<BYTE> DevFontListBuilder::Finish(const BYTE* devmode) const {
  // The vector starts zeroed, so head fields not written below are 0.
  std::vector<BYTE> out(kDevFontListHeadSize + records_.size() + strings_.size() + tables_.size() + kerns_.size());
  BYTE* p = out.data();
  Put16Le(p, 1);
  // The record count and the two sizes let a reader work out where each area after the records
  // begins, so they must agree with the order of the put calls below.
  Put32Le(p + 4, static_cast<DWORD>(Count()));
  Put32Le(p + 8, static_cast<DWORD>(strings_.size()));
  Put32Le(p + 12, static_cast<DWORD>(tables_.size()));
  Put16Le(p + 16, 0xFFFF);
  Put32Le(p + 20, 1);
  std::memcpy(p + 24, devmode, sizeof(PCLDEVMODE));
  size_t at = kDevFontListHeadSize;
  auto put = [&](const std::vector<BYTE>& v) {
    if (!v.empty()) std::memcpy(p + at, v.data(), v.size());
    at += v.size();
  };
  put(records_), put(strings_), put(tables_), put(kerns_);
  return out;
}

std::vector<std::pair<size_t, size_t>> CartridgeFontRecords(const BYTE* data, size_t size) {
  std::vector<std::pair<size_t, size_t>> out;
  if (data == nullptr || size < 16 || Get16Le(data) != 0xCAC) return out;
  // Takes the smaller of the size the file claims and the bytes at hand.
  size_t end = std::min<size_t>(Get32Le(data + 4), size);
  size_t at = Get32Le(data + 12);
  // Testing at < end first keeps end - at from wrapping; 4 bytes are needed to reach the size word
  // at byte 2.
  while (at < end && end - at >= 4) {
    size_t n = Get16Le(data + at + 2);
    // The minimum size also guarantees that the walk moves forward.
    if (n < kAlignedHead || n > end - at) break;
    out.emplace_back(at, n);
    at += n;
  }
  return out;
}
