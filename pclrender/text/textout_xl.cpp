// PCL XL text in a device font: the character transform (CharScale,
// CharAngle, CharShear) and bold value, SetFont by the font's 16- or 20-byte
// name and symbol set, and Text with the glyphs' codes and their spacing as
// signed 16-bit position differences.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/text/textout_impl.h"

namespace {

// Turns a range of a string's glyphs into PCL XL operators for a printer font. WriteXlText drives
// the work: it settles the font name, sends changes of transform and bold, gathers the glyphs into
// runs of one symbol set, and has PutXlRun write them in order. The PDEV fields aeFontXform,
// fXlItalic and fXlBold record what was last sent, so unchanged state costs no output; they have
// to change together with the operators they stand for.
constexpr float kItalicShear = 0.309017f;
constexpr float kBoldDbcs = 0.01f;
constexpr float kBoldSingle = 0.02f;
constexpr size_t kXlFontName = 16;
constexpr size_t kXlHangulFontName = 20;
constexpr unsigned kCharSetHangul = 129;
constexpr double kPi = 3.14159265358979323846;

// The comparison is bit for bit, so 0 and -0 count as different; that costs one more transform in
// the stream and nothing else.
bool SameXform(const FLOATL a[4], const FLOATL b[4]) { return std::memcmp(a, b, 4 * sizeof(FLOATL)) == 0; }

void PutShear(PCLOUT* out, float x) {
  const float y = 0;
  XlReal32XYAttr(out, XLATTR_CharShear, &x, &y);
  XlOperator(out, XLOP_SetCharShear);
}

void PutScale(PCLOUT* out, float x, float y) {
  XlReal32XYAttr(out, XLATTR_CharScale, &x, &y);
  XlOperator(out, XLOP_SetCharScale);
}

void PutAngle(PCLOUT* out, LONG angle) {
  XlSInt16Attr(out, XLATTR_CharAngle, static_cast<SHORT>(angle));
  XlOperator(out, XLOP_SetCharAngle);
}

// The runs of a Unicode font: the first character fixes the symbol set, and
// a run ends before the first character only another set holds. Characters
// no eligible set holds are left out.
void UnicodeRuns(PDEV* pdev, const DEVFONTVIEW& font, const std::vector<WCHAR>& chars, const GLYPHPOS* pos,
                 ULONG first, std::vector<XlRun>* runs) {
  // While no set is chosen, the byte lookup is skipped and the first character goes straight to
  // the search.
  int entry = -1;
  for (size_t i = 0; i < chars.size(); ++i) {
    const GLYPHPOS& p = pos[first - 1 + i];
    int byte = entry >= 0 ? SymbolSetByte(pdev, entry, chars[i]) : -1;
    // The current set is tried first, so a run goes on as long as it can. The search starts again
    // at entry 0, so table order decides between sets that both hold the character. If none does,
    // entry is unchanged and the next character may still join the open run.
    if (byte < 0) {
      for (int e = 0; e < kSymbolSetCount && byte < 0; ++e) {
        if (!SymbolSetEligible(font, e)) continue;
        byte = SymbolSetByte(pdev, e, chars[i]);
        if (byte >= 0) entry = e;
      }
      if (byte < 0) continue;
      runs->push_back(XlRun{SymbolSetTable[entry].pclValue, {}});
    }
    // A glyph beyond the cursor range is dropped after its run was opened, so a run can be empty;
    // PutXlRun and WriteXlText both check for that.
    if (FitsCursor(p.ptl.x, p.ptl.y)) runs->back().glyphs.push_back(XlGlyph{p.ptl.x, p.ptl.y, static_cast<WORD>(byte)});
  }
}

// The run of a single-byte or double-byte record.
void RecordRun(const DEVFONTVIEW& font, const std::vector<WCHAR>& chars, const GLYPHPOS* pos, ULONG first,
               const TEXTRUN* run, XlRun* out) {
  const WORD charSet = DeviceFontWord(font, offsetof(DEVFONTREC, charSet));
  out->symbolSet = DeviceFontWord(font, offsetof(DEVFONTREC, symbolSet));
  // Hangul goes through code page 1361 rather than DbcsCodePage, and a substituted single-byte
  // font through the system's ANSI code page. Code page 0 means no conversion: the low byte of the
  // character is the code.
  const UINT cp = IsDbcsCharSet(charSet) ? (charSet == kCharSetHangul ? 1361u : DbcsCodePage(charSet))
                                         : (run->fSubstituted ? GetACP() : 0u);
  for (size_t i = 0; i < chars.size(); ++i) {
    const GLYPHPOS& p = pos[first - 1 + i];
    if (!FitsCursor(p.ptl.x, p.ptl.y)) continue;
    WORD code = static_cast<WORD>(chars[i] & 0xFF);
    if (cp != 0) {
      BYTE b[2];
      const int n = CharToCodePage(cp, chars[i], b);
      if (n == 0) continue;  // no code in the font's code page: left out
      // The lead byte goes into the high half, so bytes 0x88 0x9F become 0x889F; PutXlRun relies
      // on this order when it swaps.
      code = n == 2 ? static_cast<WORD>((b[0] << 8) | b[1]) : b[0];
    }
    out->glyphs.push_back(XlGlyph{p.ptl.x, p.ptl.y, code});
  }
}

// Double-byte text leaves out an array of zeros, while single-byte text still writes it.
void PutSpacing(PCLOUT* out, XLATTR attribute, const std::vector<SHORT>& d, bool dbcs) {
  bool any = false;
  for (SHORT v : d) any = any || v != 0;
  if (dbcs && !any) return;
  XlSInt16ArrayAttr(out, attribute, d.data(), static_cast<DWORD>(d.size()));
}

}  // namespace

void SetXlBold(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, bool dbcs) {
  const BYTE bold = (pfo->flFontType & FO_SIM_BOLD) != 0 ? 1 : 0;
  if (bold == pdev->fXlBold) return;
  const float value = bold ? (dbcs ? kBoldDbcs : kBoldSingle) : 0.0f;
  XlReal32Attr(out, XLATTR_CharBoldValue, &value);
  XlOperator(out, XLOP_SetCharBoldValue);
  pdev->fXlBold = bold;
}

// Writes a run as SetCursor, SetFont and Text. The cursor is set once, at the first glyph, and the
// spacing arrays place the rest, so both must come from the same glyph list.
void PutXlRun(PCLOUT* out, const XlRun& r, const BYTE* name, size_t nameSize, WORD unitsPerEm, bool dbcs,
              const XlGlyph* next, bool glyphIndices) {
  if (r.glyphs.empty()) return;
  XlSInt16XYAttr(out, XLATTR_Point, static_cast<SHORT>(r.glyphs[0].x), static_cast<SHORT>(r.glyphs[0].y));
  XlOperator(out, XLOP_SetCursor);
  XlUInt16Attr(out, XLATTR_SymbolSet, r.symbolSet);
  XlUInt16Attr(out, XLATTR_CharSize, unitsPerEm);
  XlUByteArrayAttr(out, XLATTR_FontName, name, static_cast<DWORD>(nameSize));
  XlOperator(out, XLOP_SetFont);
  const size_t n = r.glyphs.size();
  std::vector<SHORT> dx(n, 0), dy(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // Spacing is the distance to the following glyph: x positions 100, 130 and 175 with the next
    // run at 200 give 30, 45 and 25. Without a next run the last value stays 0.
    const XlGlyph* to = i + 1 < n ? &r.glyphs[i + 1] : next;
    if (to == nullptr) continue;
    dx[i] = static_cast<SHORT>(to->x - r.glyphs[i].x);
    dy[i] = static_cast<SHORT>(to->y - r.glyphs[i].y);
  }
  PutSpacing(out, XLATTR_XSpacingData, dx, dbcs);
  PutSpacing(out, XLATTR_YSpacingData, dy, dbcs);
  if (dbcs) {
    std::vector<WORD> codes(n);
    for (size_t i = 0; i < n; ++i) codes[i] = r.glyphs[i].code;
    // The swap moves the lead byte to the low half. Glyph indices are plain numbers, not byte
    // pairs, and go out as they are.
    if (!glyphIndices) SwapDoubleByteCodes(codes.data(), static_cast<ULONG>(n));
    XlUInt16ArrayAttr(out, XLATTR_TextData, codes.data(), static_cast<DWORD>(n));
  } else {
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(r.glyphs[i].code);
    XlUByteArrayAttr(out, XLATTR_TextData, bytes.data(), static_cast<DWORD>(n));
  }
  XlOperator(out, XLOP_Text);
}

// Gives the text direction in whole degrees from 0 to 360, a negative m[1] with positive m[0]
// being a turn between 0 and 90. The two leading tests settle quarter turns exactly, without the
// tangent search.
LONG XlCharAngle(const FLOATL m[4]) {
  if (m[0] == 0 && m[3] == 0) return m[1] < 0 ? 90 : 270;
  if (m[1] == 0 && m[2] == 0) return m[0] < 0 ? 180 : 0;
  const double ratio = m[0] != 0 ? std::fabs(m[1] / m[0]) : 1e30;
  LONG a = 90;
  // Takes the first whole degree whose tangent exceeds the ratio: 0.5 gives 27, as tan 26 is 0.488
  // and tan 27 is 0.510. A ratio above tan 89 leaves 90.
  for (LONG d = 0; d < 90; ++d) {
    if (std::tan(d * kPi / 180.0) > ratio) {
      a = d;
      break;
    }
  }
  // The signs put the angle in its quadrant. With 27 from the search, the results are 153, 207 and
  // 333, or 27 itself for the case that falls through.
  if (m[0] < 0 && m[1] < 0) return 180 - a;
  if (m[0] < 0 && m[1] > 0) return 180 + a;
  if (m[0] > 0 && m[1] > 0) return 360 - a;
  return a;
}

// Shear, scale and angle are sent as a set when either the italic flag or the matrix changed. The
// scales are the lengths of the matrix rows, so a quarter turn {0, -0.05, 0.05, 0} gives 0.05 both
// ways and angle 90.
void SetXlCharTransform(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, const FLOATL m[4]) {
  const BYTE italic = (pfo->flFontType & FO_SIM_ITALIC) != 0 ? 1 : 0;
  if (italic == pdev->fXlItalic && SameXform(m, pdev->aeFontXform)) return;
  PutShear(out, italic ? kItalicShear : 0.0f);
  pdev->fXlItalic = italic;
  std::memcpy(pdev->aeFontXform, m, 4 * sizeof(FLOATL));
  PutScale(out, static_cast<float>(std::hypot(m[0], m[1])), static_cast<float>(std::hypot(m[2], m[3])));
  PutAngle(out, XlCharAngle(m));
}

// Works in place: 0x889F becomes 0x9F88, while single-byte codes such as 0x0041 stay put.
void SwapDoubleByteCodes(WORD* codes, ULONG count) {
  for (ULONG i = 0; i < count; ++i)
    if (codes[i] >= 0x100) codes[i] = static_cast<WORD>((codes[i] << 8) | (codes[i] >> 8));
}

int WriteXlText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                TEXTRUN* run, ULONG first, ULONG last) {
  // first and last count from 1 and are both included; an empty range is a success with nothing
  // written.
  if ((first == 0 && last == 0) || last < first) return 1;
  if (first < 1 || last > count || pos == nullptr) return 0;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr) return -1;
  DEVFONTVIEW font;
  // A TrueType font that is not substituted prints in the font downloaded for it.
  if (run->wRecord == 0) return WriteXlSoftFontText(pdev, out, count, pos, pfo, pstro, run, first, last);
  if (!GetDeviceFont(pdev, run->wRecord, &font)) return 0;
  const WORD charSet = DeviceFontWord(font, offsetof(DEVFONTREC, charSet));
  const bool dbcs = IsDbcsCharSet(charSet);
  const size_t nameSize = charSet == kCharSetHangul ? kXlHangulFontName : kXlFontName;
  BYTE name[kXlHangulFontName];
  // The name has a fixed size in the stream, so a shorter face is padded with spaces and a longer
  // one cut at 16 or 20 bytes.
  std::memset(name, ' ', sizeof name);
  char face[64] = {};
  GetFontSelectString(pdev, face, sizeof face, kFontStringFace, run->wRecord - 1, 0);
  std::memcpy(name, face, std::min(std::strlen(face), nameSize));
  FLOATL m[4];
  if (Get32Le(font.rec + offsetof(DEVFONTREC, scalable)) != 0 && GetTextXform(pfo, m))
    SetXlCharTransform(pdev, out, pfo, m);
  SetXlBold(pdev, out, pfo, dbcs);
  std::vector<WCHAR> chars;
  // When this fails, the transform and bold already sent still match the PDEV fields, so later
  // text can build on them.
  if (!RunCharacters(run, pstro, pos, count, first, last, &chars)) return 0;
  std::vector<XlRun> runs;
  if (charSet == 1) {
    UnicodeRuns(pdev, font, chars, pos, first, &runs);
  } else {
    runs.emplace_back();
    RecordRun(font, chars, pos, first, run, &runs.back());
  }
  const WORD unitsPerEm = static_cast<WORD>(ifi->fwdUnitsPerEm);
  for (size_t r = 0; r < runs.size(); ++r) {
    // The next run's first glyph closes the gap after this run's last one; an empty next run has
    // no position to offer.
    const XlGlyph* next = r + 1 < runs.size() && !runs[r + 1].glyphs.empty() ? &runs[r + 1].glyphs[0] : nullptr;
    PutXlRun(out, runs[r], name, nameSize, unitsPerEm, dbcs, next, false);
  }
  return 1;
}
