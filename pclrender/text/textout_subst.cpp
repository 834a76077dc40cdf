// Device fonts for TrueType text: the "FontSubstitutes" pairs, the record of
// a face name or PANOSE number with the same weight and slant, and the tests
// that the record prints every character of the string (its symbol sets, or
// the ranges of its double-byte code page). Also the characters of a run.
#include <cmath>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclrender/text/textout_impl.h"
#include "win/strings.h"

namespace {

// The size counts a terminator, so names are cut at 79 characters or bytes.
constexpr size_t kFamilyNameSize = 80;
constexpr WORD kBoldWeight = 700;
constexpr BYTE kPanoseLatinText = 2;
constexpr BYTE kPanoseLatinScript = 3;
constexpr size_t kPanoseSize = 10;

// The family name of the face in the ANSI code page, empty when the record
// does not hold it.
std::string FamilyName(const IFIMETRICS* ifi) {
  // The offset comes from the font's record and must fall inside it, past zero, before it is
  // followed.
  if (ifi->dpwszFamilyName <= 0 || static_cast<ULONG>(ifi->dpwszFamilyName) >= ifi->cjThis) return std::string();
  const BYTE* at = reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName;
  // Only whole characters that fit in the record are read: cjThis 200 with an offset of 180 leaves
  // room for 10, even if no terminator follows.
  const size_t room = (ifi->cjThis - static_cast<ULONG>(ifi->dpwszFamilyName)) / sizeof(WCHAR);
  std::u16string wide;
  for (size_t i = 0; i < room && wide.size() < kFamilyNameSize - 1; ++i) {
    const WCHAR ch = static_cast<WCHAR>(Get16Le(at + 2 * i));
    if (ch == 0) break;
    wide.push_back(ch);
  }
  std::string name;
  for (WCHAR ch : wide) {
    BYTE bytes[2];
    const int n = CharToCodePage(GetACP(), ch, bytes);
    // A character without a mapping yields no bytes and simply drops out of the name.
    for (int i = 0; i < n && name.size() < kFamilyNameSize - 1; ++i) name.push_back(static_cast<char>(bytes[i]));
  }
  return name;
}

// Weight is reduced to bold or not at 700, so a 600 record counts as regular. Both flags must
// agree, so a bold face is never matched to a regular record.
bool RecordStyleMatches(const DEVFONTVIEW& font, BOOL bold, BOOL italic) {
  const bool recBold = DeviceFontWord(font, offsetof(DEVFONTREC, weight)) >= kBoldWeight;
  const bool recItalic = font.rec[offsetof(DEVFONTREC, italic)] != 0;
  return recBold == (bold != 0) && recItalic == (italic != 0);
}

// The two-byte code of a character in a code page (lead byte high), or the
// byte itself; -1 when it has no mapping.
LONG DbcsCode(UINT codePage, WCHAR ch) {
  BYTE b[2];
  const int n = CharToCodePage(codePage, ch, b);
  // Bytes 0x88 0x9F combine to 0x889F, which lets the range tests compare whole codes.
  if (n == 2) return (static_cast<LONG>(b[0]) << 8) | b[1];
  return n == 1 ? b[0] : -1;
}

bool InRange(LONG code, LONG low, LONG high) { return code >= low && code <= high; }

// Every character of 128 and more passes `accept` with its two-byte code.
template <typename Accept>
BOOL EveryHighCharacter(UINT codePage, const WCHAR* text, ULONG count, Accept accept) {
  for (ULONG i = 0; i < count; ++i) {
    // Characters below 128 are accepted without conversion, so plain Latin text passes every one
    // of these tests.
    if (text[i] < 128) continue;
    const LONG code = DbcsCode(codePage, text[i]);
    if (code < 0 || !accept(code)) return FALSE;
  }
  return TRUE;
}

}  // namespace

// Character sets outside the five give 0, which the Windows conversion calls take as the ANSI code
// page, so the character set has to be checked before the result is used.
UINT DbcsCodePage(unsigned charSet) {
  switch (charSet) {
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    default: return 0;
  }
}

// Returns the number of bytes, 1 or 2, or 0 when the character has no mapping. The output is left
// untouched on 0, so callers must test the result before reading it.
int CharToCodePage(UINT codePage, WCHAR ch, BYTE bytes[2]) {
  char buffer[4] = {};
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(codePage, 0, &ch, 1, buffer, sizeof buffer, nullptr, &usedDefault);
  // A substituted default character counts as failure; otherwise unmapped characters would print
  // as that default.
  if (n < 1 || n > 2 || usedDefault) return 0;
  bytes[0] = static_cast<BYTE>(buffer[0]);
  bytes[1] = static_cast<BYTE>(buffer[1]);
  return n;
}

BOOL TestBig5Text(const WCHAR* text, ULONG count) {
  return EveryHighCharacter(950, text, count, [](LONG c) {
    // Code 0xA440 passes through the first range, while 0xA4A0 is refused for its trail byte
    // although it lies in the same range.
    return (c & 0xFF) != 0xA0 && (InRange(c, 0xA140, 0xC67F) || InRange(c, 0xC940, 0xF9D5));
  });
}

BOOL TestGbText(const WCHAR* text, ULONG count) {
  return EveryHighCharacter(936, text, count, [](LONG c) {
    const LONG lead = c >> 8, trail = c & 0xFF;
    // The accepted codes form blocks of lead and trail bytes rather than one range. 0xB0A1 passes
    // by the last block and 0xA840 by the third, while 0xAAA1 falls in none and is refused.
    return InRange(c, 0x8140, 0xA0FE) || (trail > 0xA0 && trail != 0xFF && InRange(lead, 0xA1, 0xA9)) ||
           (InRange(trail, 0x40, 0xA0) && lead >= 0xA8 && lead != 0xFF) ||
           (trail > 0xA0 && trail != 0xFF && InRange(lead, 0xB0, 0xF7));
  });
}

BOOL TestShiftJisText(const WCHAR* text, ULONG count) {
  return EveryHighCharacter(932, text, count, [](LONG c) {
    // The last range takes single-byte codes: half-width katakana U+FF71 converts to 0xB1 and
    // passes.
    return InRange(c, 0x8140, 0x9FFC) || InRange(c, 0xE040, 0xFCFC) || InRange(c, 0xA0, 0xDF);
  });
}

BOOL IsJohabTextPrintable(const WCHAR* text, ULONG count) {
  return EveryHighCharacter(1361, text, count,
                            [](LONG c) { return InRange(c, 0x8441, 0xDEFE) || InRange(c, 0xE031, 0xF9FE); });
}

BOOL HasHanjaText(const WCHAR* text, ULONG count) {
  bool hanja = false;
  for (ULONG i = 0; i < count; ++i) {
    if (text[i] < 128) continue;
    const LONG c = DbcsCode(949, text[i]);
    if (c < 0) return FALSE;  // not every character converts
    // Lead and trail are tested apart, because a plain range from 0xCAA1 to 0xFDFE would also take
    // in trail bytes below 0xA1.
    if (InRange(c >> 8, 0xCA, 0xFD) && InRange(c & 0xFF, 0xA1, 0xFE)) hanja = true;
  }
  return hanja ? TRUE : FALSE;
}

// Returns a pointer into the block itself, so it is valid only while pSubstitutes stays allocated.
// The block serves both as text and as the argument of GlobalSize, which works for fixed global
// memory, where handle and address are the same.
const char* LookupFontSubstitute(const PDEV* pdev, const char* family) {
  const char* block = static_cast<const char*>(pdev->pSubstitutes);
  if (block == nullptr || family == nullptr) return nullptr;
  const size_t size = GlobalSize(pdev->pSubstitutes);
  // Names alternate: a TrueType name, then its device name; a name that runs
  // to the block's end without a NUL ends the list.
  size_t at = 0;
  // An empty name ends the list. In A, NUL, B, NUL, NUL the first pair has at 0 and next 2, then
  // at becomes 4 and the loop stops. Each terminator is searched for only within the remaining
  // size.
  while (at < size && block[at] != '\0') {
    const void* end = std::memchr(block + at, 0, size - at);
    if (end == nullptr) return nullptr;
    const size_t next = static_cast<size_t>(static_cast<const char*>(end) - block) + 1;
    if (next >= size) return nullptr;
    const void* end2 = std::memchr(block + next, 0, size - next);
    if (end2 == nullptr) return nullptr;
    if (std::strcmp(block + at, family) == 0) return block + next;
    at = static_cast<size_t>(static_cast<const char*>(end2) - block) + 1;
  }
  return nullptr;
}

// Records count from 1, which leaves 0 free to mean no match. The face name must match exactly,
// including case, and the first fitting record wins.
ULONG FindDeviceFontByName(PDEV* pdev, const char* name, BOOL bold, BOOL italic) {
  const ULONG records = DeviceFontRecords(pdev);
  for (ULONG r = 1; r <= records; ++r) {
    DEVFONTVIEW font;
    if (!GetDeviceFont(pdev, r, &font)) continue;
    const char* face = DeviceFontString(font, offsetof(DEVFONTREC, faceName));
    if (face != nullptr && std::strcmp(face, name) == 0 && RecordStyleMatches(font, bold, italic)) return r;
  }
  return 0;
}

ULONG FindDeviceFontByPanose(PDEV* pdev, const IFIMETRICS* ifi, BOOL bold, BOOL italic) {
  const BYTE family = ifi->panose.bFamilyType;
  // Only Latin text and script families with no culture value are compared.
  if ((family != kPanoseLatinText && family != kPanoseLatinScript) || ifi->ulPanoseCulture != 0) return 0;
  const ULONG records = DeviceFontRecords(pdev);
  for (ULONG r = 1; r <= records; ++r) {
    DEVFONTVIEW font;
    size_t size = 0;
    if (!GetDeviceFont(pdev, r, &font) || !RecordStyleMatches(font, bold, italic)) continue;
    // A font of another character set (a symbol font) shows other letters
    // for the same codes, whatever its PANOSE number says.
    if (DeviceFontWord(font, offsetof(DEVFONTREC, charSet)) != ifi->jWinCharSet) continue;
    const BYTE* panose = DeviceFontTable(font, offsetof(DEVFONTREC, driverTable1), &size);
    // All ten bytes must be equal; there is no nearest match, so a font that differs in one digit
    // is passed over.
    if (panose != nullptr && size >= kPanoseSize && std::memcmp(panose, &ifi->panose, kPanoseSize) == 0) return r;
  }
  return 0;
}

// One character that cannot be printed rejects the whole string, since a run is not split between
// fonts here. An empty string passes.
BOOL CanDeviceFontShowText(PDEV* pdev, ULONG record, const WCHAR* text, ULONG count) {
  DEVFONTVIEW font;
  if (text == nullptr || !GetDeviceFont(pdev, record, &font)) return FALSE;
  const WORD charSet = DeviceFontWord(font, offsetof(DEVFONTREC, charSet));
  for (ULONG i = 0; i < count; ++i) {
    if (charSet == 1) {
      bool held = false;
      // Each character may be held by a different set, because WriteCodesThroughSymbolSets can
      // switch sets between characters.
      for (int e = 0; e < kSymbolSetCount && !held; ++e)
        held = SymbolSetEligible(font, e) && SymbolSetByte(pdev, e, text[i]) >= 0;
      if (!held) return FALSE;
      continue;
    }
    BYTE b[2];
    if (IsDbcsCharSet(charSet)) {
      // A character the code page cannot give would print as another one.
      if (text[i] < 32 || CharToCodePage(DbcsCodePage(charSet), text[i], b) == 0) return FALSE;
      continue;
    }
    // Codes below 32 are refused because the printer would take them as control codes.
    if (CharToCodePage(GetACP(), text[i], b) != 1 || b[0] < 32) return FALSE;
  }
  return TRUE;
}

namespace {

BOOL IsRotatedSimulatedItalic(PDEV* pdev, FONTOBJ* pfo, const FLOATL m[4]) {
  if ((pfo->flFontType & FO_SIM_ITALIC) == 0 || pdev->fXlItalic != 0) return FALSE;
  // The comparison is byte for byte with the transform the device currently holds, so an unchanged
  // transform is never reported as rotated.
  if (std::memcmp(pdev->aeFontXform, m, 4 * sizeof(FLOATL)) == 0) return FALSE;
  return XlCharAngle(m) != 0;
}

// Whether a double-byte string may go to a double-byte device font.
bool DbcsTextPrintable(unsigned charSet, const char* deviceName, const WCHAR* text, ULONG count) {
  switch (charSet) {
    case 136: return TestBig5Text(text, count) != 0;
    case 134: return TestGbText(text, count) != 0;
    case 128: return TestShiftJisText(text, count) != 0;
    case 129:
    case 130:
      // Both Korean character sets must first pass the Johab ranges. The two named faces then take
      // any such text, while other faces are refused when it contains Hanja.
      if (!IsJohabTextPrintable(text, count)) return false;
      if (std::strcmp(deviceName, "MD_BatangChe") == 0 || std::strcmp(deviceName, "MD_DotumChe") == 0) return true;
      return HasHanjaText(text, count) == 0;
    default: return true;
  }
}

}  // namespace

// Returns a record number, or 0 to keep the TrueType font. Cheap tests on the transform and name
// come first, and the character-by-character check comes last.
ULONG FindSubstituteDeviceFont(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  FLOATL m[4];
  if (ifi == nullptr || pstro == nullptr || !GetTextXform(pfo, m)) return 0;
  if (pdev->bPdl != kPdlPclXl) {
    const bool zero = m[0] == 0 || m[1] == 0 || m[2] == 0 || m[3] == 0;
    const LONG a = IntHypot(std::lround(1000 * m[0]), std::lround(1000 * m[1]));
    const LONG b = IntHypot(std::lround(1000 * m[2]), std::lround(1000 * m[3]));
    // Outside PCL XL, at least one coefficient must be zero and both axes must have the same
    // length to a thousandth. {0.5, 0, 0, 0.5} gives 500 and 500 and goes on; {0.5, 0, 0, 0.6}
    // gives 500 and 600 and is refused.
    if (!zero || a != b) return 0;
  }
  const std::string family = FamilyName(ifi);
  const bool dbcs = IsDbcsFont(pfo) != 0;
  // A leading @ marks the vertical variant of a double-byte face, which is not substituted.
  if (family.empty() || (dbcs && family[0] == '@') || IsRotatedSimulatedItalic(pdev, pfo, m)) return 0;
  const char* paired = LookupFontSubstitute(pdev, family.c_str());
  // A configured pair replaces the family name in the search; the original name is not tried as
  // well.
  const char* name = paired != nullptr ? paired : family.c_str();
  const BOOL bold = (ifi->fsSelection & FM_SEL_BOLD) != 0, italic = (ifi->fsSelection & FM_SEL_ITALIC) != 0;
  ULONG record = FindDeviceFontByName(pdev, name, bold, italic);
  const WCHAR* text = pstro->pwszOrg;
  const ULONG count = pstro->cGlyphs;
  if (text == nullptr) return 0;
  for (ULONG i = 0; i < count; ++i)
    if (text[i] == 0) return 0;  // fewer characters than glyphs
  if (dbcs) {
    // Double-byte text needs a match by name, as only other text may fall back on the PANOSE
    // number.
    if (record == 0 || !DbcsTextPrintable(ifi->jWinCharSet, name, text, count)) return 0;
  } else if (record == 0) {
    record = FindDeviceFontByPanose(pdev, ifi, bold, italic);
  }
  return record != 0 && CanDeviceFontShowText(pdev, record, text, count) ? record : 0;
}

bool RunCharacters(const TEXTRUN* run, STROBJ*, const GLYPHPOS* pos, ULONG count, ULONG first, ULONG last,
                   std::vector<WCHAR>* chars) {
  chars->clear();
  if (first < 1 || last > count || last < first) return false;
  for (ULONG i = first; i <= last; ++i) {
    if (run->fSubstituted || run->fCodesMapped) {
      // TrueType glyph handles are glyph indices; the characters are the text's.
      const ULONG at = run->iBatchBase + i - 1;
      // iBatchBase turns the batch position into a text index: base 100 and glyph 3 give index
      // 102. An index past cText fails the run rather than reading beyond the string.
      if (run->pwszText == nullptr || at >= run->cText) return false;
      chars->push_back(run->pwszText[at]);
      continue;
    }
    // In other runs the handle itself is the code, so one that does not fit 16 bits fails the run
    // instead of being cut to a different character.
    if (pos[i - 1].hg > 0xFFFF) return false;
    chars->push_back(static_cast<WCHAR>(pos[i - 1].hg));
  }
  return true;
}
