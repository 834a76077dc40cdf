// PCL 5 text: the codes of a glyph run in the device font's form (single
// bytes, two-byte codes of a double-byte set, or Unicode characters printed
// through the printer's symbol sets), placed with cursor moves and turned
// with the print direction the font transform asks for.
#include <cmath>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "pclrender/text/textout_impl.h"
#include "win/strings.h"

namespace {

constexpr size_t kSignatureMask1 = 16;
constexpr size_t kSignatureMask2 = 20;
// The second mask starts at byte 20 and takes four bytes, so a shorter table cannot hold both
// masks.
constexpr size_t kSignatureSize = 24;
constexpr WORD kCodePageIdLast = 6;
constexpr ULONG kCodePageEntries = 256;

// One glyph's code in the device font: `count` bytes, or a Unicode character
// for the symbol-set walk (count 0 and `unicode` set); count -1 prints nothing.
struct DeviceCode {
  int count = 0;
  BYTE bytes[2] = {};
  WCHAR unicode = 0;
};

enum class CodeForm { kByte, kDoubleByte, kUnicode };

// The print direction of the current font transform: 90, 270, 180 or 0.
int PrintDirection(const FLOATL m[4]) {
  // The comparisons are exact: {0, -1, 1, 0} gives 90, {0, 1, -1, 0} gives 270 and {-1, 0, 0, -1}
  // gives 180. A transform turned by some other angle falls through to 0.
  if (m[0] == 0 && m[3] == 0) return m[1] < 0 ? 90 : 270;
  if (m[1] == 0 && m[2] == 0 && m[0] < 0) return 180;
  return 0;
}

// The codes of glyphs first .. last (1-based within the batch).
bool DeviceCodes(PDEV* pdev, const DEVFONTVIEW& font, const TEXTRUN* run, STROBJ* pstro, const GLYPHPOS* pos,
                 ULONG count, ULONG first, ULONG last, CodeForm* form, std::vector<DeviceCode>* codes) {
  const WORD charSet = DeviceFontWord(font, offsetof(DEVFONTREC, charSet));
  std::vector<WCHAR> chars;
  // The batch fails as a whole if one character cannot be found, so the codes stay in step with
  // the glyph positions.
  if (!RunCharacters(run, pstro, pos, count, first, last, &chars)) return false;
  codes->assign(chars.size(), DeviceCode{});
  if (charSet == 1) {
    *form = CodeForm::kUnicode;
    for (size_t i = 0; i < chars.size(); ++i) (*codes)[i].unicode = chars[i];
    return true;
  }
  if (IsDbcsCharSet(charSet)) {
    *form = CodeForm::kDoubleByte;
    const UINT cp = DbcsCodePage(charSet);
    for (size_t i = 0; i < chars.size(); ++i) {
      DeviceCode& c = (*codes)[i];
      c.count = CharToCodePage(cp, chars[i], c.bytes);
      // A character without a mapping keeps its slot but is marked -1, so later codes still line
      // up with their glyphs and PutDeviceCode prints nothing for it.
      if (c.count == 0) c.count = -1;
    }
    return true;
  }
  *form = CodeForm::kByte;
  // Glyph handles of an unsubstituted run already are the font's codes, so the low byte is used
  // directly. Substituted text holds Unicode characters and goes through the ANSI code page unless
  // fDbcs is set.
  const bool lowByte = run->fSubstituted == 0 || pdev->fDbcs != 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    DeviceCode& c = (*codes)[i];
    c.count = 1;
    if (lowByte) {
      c.bytes[0] = static_cast<BYTE>(chars[i]);
      continue;
    }
    if (CharToCodePage(GetACP(), chars[i], c.bytes) != 1) c.count = -1;
  }
  return true;
}

// Remembers which text parsing mode the printer was last put in, so the escape is sent only on a
// change. WritePclText starts in one-byte mode and must return to it.
struct PclRunState {
  bool twoByte = false;
};

void PutDeviceCode(PDEV* pdev, PCLOUT* out, ULONG record, CodeForm form, const DeviceCode& c, PclRunState* st) {
  // This test comes before the count test because Unicode codes carry count 0 and would otherwise
  // be dropped.
  if (form == CodeForm::kUnicode) {
    WriteCodesThroughSymbolSets(pdev, out, record, &c.unicode, 1);
    return;
  }
  if (c.count <= 0) return;
  if (form == CodeForm::kDoubleByte) {
    // A pair 0x88 0x9F switches to two-byte parsing, further pairs need no escape, and a following
    // single byte 0x41 switches back first.
    const bool wide = c.count == 2 && (c.bytes[0] & 0x80) != 0;
    if (wide && !st->twoByte) OutPutText(out, "\x1B&t38P");
    if (!wide && st->twoByte) OutPutText(out, "\x1B&t0P");
    st->twoByte = wide;
  }
  OutPutBytes(out, c.bytes, static_cast<size_t>(c.count));
}

}  // namespace

// Each nonzero mask of the font must share a bit with the entry's mask: font mask 0x5 accepts an
// entry with 0x4 but not one with 0x2. A zero mask sets no limit, and a missing or short table
// reads as two zero masks.
bool SymbolSetEligible(const DEVFONTVIEW& font, int entry) {
  if (entry < 0 || entry >= kSymbolSetCount) return false;
  const SYMBOLSETENTRY& e = SymbolSetTable[entry];
  if (e.codePageId < 1 || e.codePageId > kCodePageIdLast) return false;
  size_t size = 0;
  const BYTE* sig = DeviceFontTable(font, offsetof(DEVFONTREC, driverTable2), &size);
  const DWORD mask1 = sig != nullptr && size >= kSignatureSize ? Get32Le(sig + kSignatureMask1) : 0;
  const DWORD mask2 = sig != nullptr && size >= kSignatureSize ? Get32Le(sig + kSignatureMask2) : 0;
  return (mask1 == 0 || (mask1 & e.mask1) != 0) && (mask2 == 0 || (mask2 & e.mask2) != 0);
}

// Searches the code page resource backwards, from character to byte. It holds 256 little-endian
// 16-bit characters, so at least 512 bytes are required, and byte 65 is found at offset 130. The
// first match wins and -1 means not held.
int SymbolSetByte(PDEV* pdev, int entry, WCHAR ch) {
  if (entry < 0 || entry >= kSymbolSetCount) return -1;
  HANDLE module = pdev->hModule != nullptr ? pdev->hModule : gDriverModule;
  ULONG size = 0;
  const BYTE* table = module != nullptr ? static_cast<const BYTE*>(EngFindResource(
                                              module, SymbolSetTable[entry].codePageId, kResTypeCodePage, &size))
                                        : nullptr;
  if (table == nullptr || size < 2 * kCodePageEntries) return -1;
  for (ULONG i = 0; i < kCodePageEntries; ++i)
    if (Get16Le(table + 2 * i) == ch) return static_cast<int>(i);
  return -1;
}

int SymbolSetEntryOfId(WORD id) {
  for (int i = 0; i < kSymbolSetCount; ++i)
    if (SymbolSetTable[i].codePageId == id) return i;
  return -1;
}

// The set already selected is tried first, so text that stays within it needs no escapes.
// Otherwise the first eligible set in table order that holds the character is selected, and
// wSymbolSet records it for later calls.
void WriteCodesThroughSymbolSets(PDEV* pdev, PCLOUT* out, ULONG record, const WCHAR* codes, ULONG count) {
  DEVFONTVIEW font;
  if (pdev == nullptr || out == nullptr || codes == nullptr || !GetDeviceFont(pdev, record, &font)) return;
  for (ULONG i = 0; i < count; ++i) {
    const int current = pdev->wSymbolSet != 0 ? SymbolSetEntryOfId(pdev->wSymbolSet) : -1;
    int byte = current >= 0 && SymbolSetEligible(font, current) ? SymbolSetByte(pdev, current, codes[i]) : -1;
    if (byte < 0) {
      for (int e = 0; e < kSymbolSetCount && byte < 0; ++e) {
        if (!SymbolSetEligible(font, e)) continue;
        byte = SymbolSetByte(pdev, e, codes[i]);
        // The escape must go out before the byte, since the printer reads the byte through the set
        // then in force.
        if (byte < 0 || e == current) continue;
        OutPutText(out, "\x1B(");
        OutPutText(out, SymbolSetTable[e].name);
        pdev->wSymbolSet = SymbolSetTable[e].codePageId;
      }
    }
    if (byte < 0) continue;  // no eligible symbol set holds the character
    const BYTE b = static_cast<BYTE>(byte);
    OutPutBytes(out, &b, 1);
  }
}

// Rescales the width from the device font's em to the em of the metrics, then measures it under
// the transform. A width of 500 in an em of 1000 becomes 1024 when fwdUnitsPerEm is 2048.
LONG DeviceGlyphAdvance(const DEVFONTVIEW& font, const IFIMETRICS* ifi, const FLOATL m[4], WCHAR code) {
  if (ifi == nullptr || m == nullptr) return 0;
  const bool scalable = Get32Le(font.rec + offsetof(DEVFONTREC, scalable)) != 0;
  const WORD em = DeviceFontWord(font, scalable ? offsetof(DEVFONTREC, masterUnits) : offsetof(DEVFONTREC, pixHeight));
  // Guards the division below.
  if (em == 0) return 0;
  const double width = static_cast<double>(DeviceGlyphWidth(font, code)) * ifi->fwdUnitsPerEm / em;
  return std::lround(XformLength(m, width, 0));
}

int PclPrintDirection(const FLOATL m[4]) { return PrintDirection(m); }

// Returns 1 when the run is written or empty, 0 when it cannot be written and -1 when the font has
// no metrics. The bounds first and last count from 1 within the batch, so glyph i is at pos[i -
// 1].
int WritePclText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                 TEXTRUN* run, ULONG first, ULONG last) {
  if (pdev->bPdl == kPdlPclXl) return WriteXlText(pdev, out, count, pos, pfo, pstro, run, first, last);
  if ((first == 0 && last == 0) || last < first) return 1;
  if (first < 1 || last > count || pos == nullptr) return 0;
  if (FONTOBJ_pifi(pfo) == nullptr) return -1;
  DEVFONTVIEW font;
  // Text in no device font prints in the downloaded TrueType font.
  if (run->wRecord == 0) return WritePclSoftFontText(pdev, out, count, pos, pfo, pstro, run, first, last);
  if (!GetDeviceFont(pdev, run->wRecord, &font)) return 0;
  CodeForm form = CodeForm::kByte;
  std::vector<DeviceCode> codes;
  if (!DeviceCodes(pdev, font, run, pstro, pos, count, first, last, &form, &codes)) return 0;
  const PCLNUP nup = TextNup(pdev);
  // Glyphs are placed one by one when the printer's own spacing cannot be relied on: positions
  // that differ from the default, a substituted font with its own widths, or a scaled n-up page.
  // Otherwise one move serves the whole run.
  const bool each = (last > first && (pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) == 0) || run->fSubstituted ||
                    IsNupScaled(&nup);
  const int direction = PrintDirection(pdev->aeFontXform);
  const bool forward = pdev->aeFontXform[0] > 0;
  PclRunState st;
  // A turned or slanted line: the printer's cursor moves on by each character,
  // so the cached x follows it (Unicode records, whose characters go out
  // through the symbol sets one by one).
  const FLOATL* m = pdev->aeFontXform;
  const bool turned = !(m[1] == 0 && m[2] == 0 && m[0] > 0);
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  auto put = [&](const DeviceCode& c) {
    PutDeviceCode(pdev, out, run->wRecord, form, c, &st);
    // An unknown x must stay unknown, as adding an advance to the marker would make it look like a
    // real position.
    if (form != CodeForm::kUnicode || !turned || pdev->wCursorX == kPclCursorUnknown) return;
    pdev->wCursorX = static_cast<WORD>(pdev->wCursorX + DeviceGlyphAdvance(font, ifi, m, c.unicode));
  };
  const bool dbcs = form == CodeForm::kDoubleByte;
  const bool italic = dbcs && (pfo->flFontType & FO_SIM_ITALIC) != 0;
  const bool bold = dbcs && (pfo->flFontType & FO_SIM_BOLD) != 0;
  if (italic) OutPutText(out, "\x1B(s1S");
  if (bold) OutPutText(out, "\x1B(s5B");
  // The move comes before the turn because the print direction also turns the axes that cursor
  // moves use. wBandTop shifts the y from the band to the page.
  auto place = [&](ULONG i) {
    MoveCursorX(out, &pdev->wCursorX, &nup, static_cast<SHORT>(pos[i - 1].ptl.x));
    MoveCursorY(out, &pdev->wCursorY, &nup, static_cast<SHORT>(pos[i - 1].ptl.y + pdev->wBandTop));
    if (direction != 0) PclCmd(out, '&', 'a', direction, 'P');
  };
  // Undoes the turn so that the next move is read in unturned axes. The cached position is then
  // dropped, since the cursor has moved along another axis; a forward run on a scaled page drops
  // only x.
  auto after = [&]() {
    if (!forward) PclCmd(out, '&', 'a', 0, 'P');
    if (!forward || IsNupScaled(&nup)) pdev->wCursorX = kPclCursorUnknown;
    if (!forward) pdev->wCursorY = kPclCursorUnknown;
  };
  if (each) {
    for (ULONG i = first; i <= last; ++i) {
      // Skips just this glyph, whereas the whole-run branch tests only the first position and
      // drops the run.
      if (!FitsCursor(pos[i - 1].ptl.x, pos[i - 1].ptl.y + pdev->wBandTop)) continue;
      place(i);
      // The codes start at the run's first glyph: with first 3, codes[0] belongs to pos[2].
      put(codes[i - first]);
      after();
    }
  } else if (FitsCursor(pos[first - 1].ptl.x, pos[first - 1].ptl.y + pdev->wBandTop)) {
    place(first);
    for (ULONG i = first; i <= last; ++i) put(codes[i - first]);
    after();
  }
  // Leaves one-byte parsing and plain style behind, or the next text would inherit them.
  if (st.twoByte) OutPutText(out, "\x1B&t0P");
  if (italic) OutPutText(out, "\x1B(s0S");
  if (bold) OutPutText(out, "\x1B(s0B");
  pdev->wCursorX = pdev->wCursorY = kPclCursorUnknown;
  return 1;
}
