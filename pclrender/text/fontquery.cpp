// DrvQueryFont, which tells GDI how many device faces the job offers and
// describes each one as an IFIMETRICS block (face and alias names, style,
// simulations and character sets behind the 184-byte record), and DrvFree,
// which takes the blocks the font queries handed out back.
#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/text/fontquery.h"
#include "win/ddi_eng.h"

namespace {

// Answers GDI's font query in two forms: the face count for face 0, and for a face in range one
// contiguous block that GDI later hands back to DrvFree. BuildIfiMetrics maps the face to a record
// and symbol set, fixes the offsets, allocates zeroed memory and fills a local IFIMETRICS that is
// copied to the front last. Sizes and offsets are worked out before the allocation, so the helpers
// that write behind the record must stay within the space reserved there. The simulations are
// derived from the finished metrics, so those have to be filled first.
constexpr size_t kIfiSize = sizeof(IFIMETRICS);
constexpr size_t kFontSimSize = sizeof(FONTSIM);
constexpr size_t kFontDiffSize = sizeof(FONTDIFF);
// Sixteen character-set bytes followed by two 4-byte code-page masks.
constexpr size_t kCharSetsSize = 24;
constexpr size_t kPanoseSize = 10;
constexpr ULONG kInfoBase = FM_INFO_RIGHT_HANDED | FM_INFO_NOT_CONTIGUOUS | FM_INFO_1BPP;
constexpr ULONG kInfoScalable =
    FM_INFO_ISOTROPIC_SCALING_ONLY | FM_INFO_90DEGREE_ROTATIONS | FM_INFO_TECH_OUTLINE_NOT_TRUETYPE;
constexpr ULONG kInfoScalableXl = FM_INFO_ARB_XFORMS | FM_INFO_TECH_OUTLINE_NOT_TRUETYPE;
constexpr ULONG kInfoFixed = FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
constexpr ULONG kInfoDbcs = FM_INFO_DBCS_FIXED_PITCH | FM_INFO_OPTICALLY_FIXED_PITCH;
constexpr WORD kBoldWeight = 700;

// Record words are read unsigned, so the cast restores the sign: 0xFFCE becomes -50.
SHORT RecShort(const DEVFONTVIEW& f, size_t at) { return static_cast<SHORT>(DeviceFontWord(f, at)); }
// A field of the font's extended text metrics.
SHORT Etm(const DEVFONTVIEW& f, size_t field) { return RecShort(f, offsetof(DEVFONTREC, etm) + field); }

// The product is formed in int, so it can exceed 16 bits before the division, which drops the
// fraction: 45 at 102 percent gives 45.
FWORD Percent(int value, int percent) { return static_cast<FWORD>(value * percent / 100); }

void PutFontDiff(BYTE* at, USHORT weight, FSHORT selection, FWORD avg, FWORD maxInc, POINTL caret) {
  FONTDIFF d{};
  d.usWinWeight = weight;
  d.fsSelection = selection;
  d.fwdAveCharWidth = avg;
  d.fwdMaxCharInc = maxInc;
  d.ptlCaret = caret;
  // The target may lie on an address that is a multiple of 2 but not of 4, so the record is built
  // locally and copied bytewise.
  std::memcpy(at, &d, sizeof d);
}

// The vertical metrics: scalable fonts from the extended metrics in font
// units, bitmap fonts in pixels. The descender is kept as a distance below
// the baseline whichever sign the record gives it, so that the Windows
// descender is positive and the typographic one negative.
void FillVerticalMetrics(const DEVFONTVIEW& f, IFIMETRICS* ifi) {
  if (Get32Le(f.rec + offsetof(DEVFONTREC, scalable)) != 0) {
    const FWORD up = RecShort(f, offsetof(DEVFONTREC, ascender));
    const SHORT down = RecShort(f, offsetof(DEVFONTREC, descender));
    // A descender of -200 or 200 gives 200 here, which the typographic and Mac fields then take as
    // -200.
    const FWORD below = static_cast<FWORD>(down < 0 ? -down : down);
    ifi->fwdUnitsPerEm = static_cast<FWORD>(DeviceFontWord(f, offsetof(DEVFONTREC, masterUnits)));
    ifi->fwdLowestPPEm = Etm(f, offsetof(EXTTEXTMETRIC, etmMinScale));
    ifi->fwdWinAscender = up, ifi->fwdWinDescender = below;
    ifi->fwdMacAscender = ifi->fwdTypoAscender = up;
    ifi->fwdMacDescender = ifi->fwdTypoDescender = static_cast<FWORD>(-below);
    ifi->fwdCapHeight = Etm(f, offsetof(EXTTEXTMETRIC, etmCapHeight));
    ifi->fwdXHeight = Etm(f, offsetof(EXTTEXTMETRIC, etmXHeight));
    ifi->fwdSubscriptXSize = ifi->fwdSubscriptYSize = Etm(f, offsetof(EXTTEXTMETRIC, etmSubScriptSize));
    ifi->fwdSubscriptYOffset = Etm(f, offsetof(EXTTEXTMETRIC, etmSubScript));
    ifi->fwdSuperscriptXSize = ifi->fwdSuperscriptYSize = Etm(f, offsetof(EXTTEXTMETRIC, etmSuperScriptSize));
    ifi->fwdSuperscriptYOffset = Etm(f, offsetof(EXTTEXTMETRIC, etmSuperScript));
    ifi->fwdUnderscoreSize = Etm(f, offsetof(EXTTEXTMETRIC, etmUnderlineWidth));
    ifi->fwdUnderscorePosition = static_cast<FWORD>(-Etm(f, offsetof(EXTTEXTMETRIC, etmUnderlineOffset)));
    ifi->fwdStrikeoutSize = Etm(f, offsetof(EXTTEXTMETRIC, etmStrikeOutWidth));
    ifi->fwdStrikeoutPosition = Etm(f, offsetof(EXTTEXTMETRIC, etmStrikeOutOffset));
    ifi->cKerningPairs = DeviceFontWord(f, offsetof(DEVFONTREC, etm) + offsetof(EXTTEXTMETRIC, etmKernPairs));
    size_t size = 0;
    const BYTE* panose = DeviceFontTable(f, offsetof(DEVFONTREC, driverTable1), &size);
    // The size runs to the end of the table area, so this check keeps the copy inside it;
    // otherwise the PANOSE bytes stay zero.
    if (panose != nullptr && size >= kPanoseSize) std::memcpy(&ifi->panose, panose, kPanoseSize);
    return;
  }
  const FWORD height = RecShort(f, offsetof(DEVFONTREC, pixHeight));
  const FWORD ascent = RecShort(f, offsetof(DEVFONTREC, ascent));
  ifi->fwdUnitsPerEm = height;
  ifi->fwdLowestPPEm = RecShort(f, offsetof(DEVFONTREC, points));
  // A height of 50 with an ascent of 40 gives a Windows descender of 10 and, below, a typographic
  // one of -10.
  ifi->fwdWinAscender = ascent, ifi->fwdWinDescender = static_cast<FWORD>(height - ascent);
  ifi->fwdMacAscender = ifi->fwdTypoAscender = ascent;
  ifi->fwdMacDescender = ifi->fwdTypoDescender = static_cast<FWORD>(ascent - height);
}

// Everything of the 184-byte record but its offsets.
void FillIfiMetrics(const PDEV* pdev, const DEVFONTVIEW& f, const SYMBOLSETENTRY* t, bool aliases,
                    IFIMETRICS* ifi) {
  const bool scalable = Get32Le(f.rec + offsetof(DEVFONTREC, scalable)) != 0;
  const bool xl = pdev->bPdl == kPdlPclXl;
  const WORD pitch = DeviceFontWord(f, offsetof(DEVFONTREC, pitchAndFamily));
  const WORD weight = DeviceFontWord(f, offsetof(DEVFONTREC, weight));
  const bool italic = f.rec[offsetof(DEVFONTREC, italic)] != 0;
  const WORD fontCharSet = DeviceFontWord(f, offsetof(DEVFONTREC, charSet));
  ifi->jWinCharSet = t != nullptr ? t->charSet : static_cast<BYTE>(fontCharSet);
  // The record's low bit is 0 for fixed and 1 for variable pitch, while GDI's pitch values are 1
  // and 2. Adding one converts them and keeps the family bits: 0x20 becomes 0x21, and 0x21 becomes
  // 0x22.
  ifi->jWinPitchAndFamily = static_cast<BYTE>(pitch + 1);
  ifi->usWinWeight = weight;
  // FM_INFO_FAMILY_EQUIV tells GDI that the family name is a list of names ended by an extra NUL,
  // so it must be set just when aliases follow the face text.
  ULONG info = kInfoBase | (aliases ? FM_INFO_FAMILY_EQUIV : 0);
  if (scalable)
    info |= xl ? kInfoScalableXl : kInfoScalable;
  else
    info |= FM_INFO_TECH_BITMAP;
  if ((pitch & 1) == 0) info |= kInfoFixed;
  // Double-byte glyphs are twice as wide as single-byte ones, so the constant-width claim has to
  // go even if the pitch bit set it above. The test needs jWinCharSet, already chosen from the
  // symbol set or the font.
  if (IsDbcsCharSet(ifi->jWinCharSet)) info = (info & ~FM_INFO_CONSTANT_WIDTH) | kInfoDbcs;
  ifi->flInfo = info;
  ifi->fsSelection = static_cast<USHORT>((italic ? FM_SEL_ITALIC : 0) | (weight >= kBoldWeight ? FM_SEL_BOLD : 0));
  // Has to run before the font box is built, which reads the ascender and the negative descender
  // set here.
  FillVerticalMetrics(f, ifi);
  const FWORD avg = RecShort(f, offsetof(DEVFONTREC, avgWidth));
  ifi->fwdMacLineGap = ifi->fwdTypoLineGap = RecShort(f, offsetof(DEVFONTREC, externalLeading));
  ifi->fwdAveCharWidth = avg;
  ifi->fwdMaxCharInc = (pitch & 1) != 0 ? RecShort(f, offsetof(DEVFONTREC, maxWidth)) : avg;
  ifi->chFirstChar = 0, ifi->chLastChar = 255, ifi->chDefaultChar = 0, ifi->chBreakChar = 32;
  // Character set 1 takes its Unicode limits from the font's own code-range table; other fonts get
  // fixed limits.
  if (fontCharSet == 1) {
    size_t size = 0;
    const BYTE* ranges = DeviceFontTable(f, offsetof(DEVFONTREC, translationTable), &size);
    ifi->wcFirstChar = ifi->wcDefaultChar = FirstRangeCode(ranges, size);
    ifi->wcLastChar = LastRangeCode(ranges, size);
  } else {
    ifi->wcFirstChar = 0, ifi->wcLastChar = 0x2122, ifi->wcDefaultChar = 0x2022;
  }
  ifi->wcBreakChar = 0x20;
  ifi->ptlBaseline = POINTL{1, 0};
  ifi->ptlAspect = scalable ? POINTL{300, 300}
                            : POINTL{DeviceFontWord(f, offsetof(DEVFONTREC, horzRes)),
                                     DeviceFontWord(f, offsetof(DEVFONTREC, vertRes))};
  // The caret vector gives the slant: straight up for upright faces, two across for five up for
  // italic ones. The simulated italics use the same slope.
  ifi->ptlCaret = italic ? POINTL{2, 5} : POINTL{0, 1};
  // The y axis points up, so top is the ascender and bottom is negative: ascent 40, descent 10 and
  // maximum width 30 give {0, 40, 30, -10}.
  ifi->rclFontBox = RECTL{0, ifi->fwdWinAscender, ifi->fwdMaxCharInc, ifi->fwdTypoDescender};
  std::memcpy(ifi->achVendId, "Unkn", 4);
}

// The simulations of a face lighter than bold: bold, and for a scalable
// upright face in PCL XL also italic and bold italic, each as a difference
// record behind the FONTSIM at `sims`.
void FillSimulations(const PDEV* pdev, const DEVFONTVIEW& f, const IFIMETRICS& ifi, BYTE* sims) {
  // A bold face leaves the FONTSIM zeroed, and a zero offset in it means that the simulation is
  // not offered.
  if (ifi.usWinWeight >= kBoldWeight) return;
  FONTSIM sim{};
  // Offsets count from the start of the FONTSIM, not from the start of the block.
  sim.dpBold = static_cast<PTRDIFF>(kFontSimSize);
  PutFontDiff(sims + sim.dpBold, kBoldWeight, FM_SEL_BOLD, Percent(ifi.fwdAveCharWidth, 102),
              Percent(ifi.fwdMaxCharInc, 102), POINTL{0, 1});
  const bool scalable = Get32Le(f.rec + offsetof(DEVFONTREC, scalable)) != 0;
  // BuildIfiMetrics reserves the two extra difference records for every scalable PCL XL face,
  // italic or not. Widening this condition without widening that reservation would write past the
  // simulation area.
  if (pdev->bPdl == kPdlPclXl && scalable && f.rec[offsetof(DEVFONTREC, italic)] == 0) {
    sim.dpItalic = static_cast<PTRDIFF>(kFontSimSize + kFontDiffSize);
    sim.dpBoldItalic = static_cast<PTRDIFF>(kFontSimSize + 2 * kFontDiffSize);
    PutFontDiff(sims + sim.dpItalic, 400, FM_SEL_ITALIC, Percent(ifi.fwdAveCharWidth, 130),
                Percent(ifi.fwdMaxCharInc, 130), POINTL{2, 5});
    PutFontDiff(sims + sim.dpBoldItalic, kBoldWeight, FM_SEL_ITALIC, Percent(ifi.fwdAveCharWidth, 130),
                Percent(ifi.fwdMaxCharInc, 130), POINTL{2, 5});
  }
  std::memcpy(sims, &sim, sizeof sim);
}

// The IFIMETRICS block of face `iFace` (1 to the face count), in fixed
// global memory; NULL when the record cannot be read or no memory is left.
IFIMETRICS* BuildIfiMetrics(PDEV* pdev, ULONG iFace) {
  const ULONG records = DeviceFontRecords(pdev);
  const ULONG record = FaceToFontRecord(pdev, iFace, records);
  DEVFONTVIEW f;
  if (!GetDeviceFont(pdev, record, &f)) return nullptr;
  const char* face = DeviceFontString(f, offsetof(DEVFONTREC, faceName));
  const WORD set = FaceSymbolSet(pdev, iFace, record);
  // kFaceOwnEncoding is 0xFFFF and fails the range test, so such a face gets no tag in its name
  // and no character-set block.
  const SYMBOLSETENTRY* t = set < kSymbolSetCount ? &SymbolSetTable[set] : nullptr;
  std::string text = face != nullptr ? face : "";
  if (t != nullptr) text += std::string(" (") + t->tag + ")";
  const size_t d = text.size() + 1;
  // With a null buffer the call just measures; the count includes the list's final NUL and is 0
  // without aliases.
  const size_t o = GetTypefaceAliases(face, nullptr);
  const bool xlSims = pdev->bPdl == kPdlPclXl && Get32Le(f.rec + offsetof(DEVFONTREC, scalable)) != 0;
  // Names are 16-bit characters, hence the factor 2. A 12-character text without aliases has d =
  // 13, so names is 184 + 26 = 210 and sims is 212. The two bytes between them are the empty
  // string shared by the style and unique names.
  const size_t names = kIfiSize + 2 * (d + o);
  const size_t sims = names + 2;
  const size_t simsSize = kFontSimSize + kFontDiffSize + (xlSims ? 2 * kFontDiffSize : 0);
  const size_t size = sims + simsSize + (t != nullptr ? kCharSetsSize : 0);
  // GPTR memory is fixed, so its handle is the pointer itself, and zeroed, which supplies the NUL
  // after the face text, the empty style name and the unused simulation records.
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (block == nullptr) return nullptr;
  IFIMETRICS ifi{};
  ifi.cjThis = static_cast<ULONG>(size);
  ifi.dpwszFamilyName = ifi.dpwszFaceName = static_cast<PTRDIFF>(kIfiSize);
  ifi.dpwszStyleName = ifi.dpwszUniqueName = static_cast<PTRDIFF>(names);
  ifi.dpFontSim = static_cast<PTRDIFF>(sims);
  ifi.dpCharSets = t != nullptr ? static_cast<PTRDIFF>(sims + simsSize) : 0;
  FillIfiMetrics(pdev, f, t, o != 0, &ifi);
  // The face text widened from ANSI, then the aliases.
  for (size_t i = 0; i < text.size(); ++i)
    Put16Le(block + kIfiSize + 2 * i, static_cast<unsigned char>(text[i]));
  if (o != 0) {
    std::u16string aliases(o, u'\0');
    GetTypefaceAliases(face, aliases.data());
    std::memcpy(block + kIfiSize + 2 * d, aliases.data(), 2 * o);
  }
  // Reads the weight and widths out of ifi, so it must follow FillIfiMetrics.
  FillSimulations(pdev, f, ifi, block + sims);
  if (t != nullptr) {
    BYTE* sets = block + ifi.dpCharSets;
    sets[0] = t->charSet;
    // Value 1 is DEFAULT_CHARSET, which ends the list of character sets, so the face reports the
    // single set in byte 0.
    std::memset(sets + 1, 1, 15);
    Put32Le(sets + 16, t->mask1);
    Put32Le(sets + 20, t->mask2);
  }
  std::memcpy(block, &ifi, kIfiSize);
  return reinterpret_cast<IFIMETRICS*>(block);
}

}  // namespace

IFIMETRICS* WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  // Cleared before the checks, so the caller gets a defined value on failure too.
  if (pid != nullptr) *pid = 0;
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const ULONG faces = CountQueryFaces(pdev);
  // iFace 0 asks for the number of faces, answered as the pointer's value.
  if (iFace == 0) return reinterpret_cast<IFIMETRICS*>(static_cast<ULONG_PTR>(faces));
  // Faces count from 1, so iFace equal to the count is still valid, and with a count of 0 every
  // other request fails here.
  if (iFace > faces) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return BuildIfiMetrics(pdev, iFace);
}

void WINAPI DrvFree(PVOID pv, ULONG_PTR) {
  // A font query may answer with gGlyphSet instead of a block of its own, and that one must
  // outlive the call, so it is left alone.
  if (pv != nullptr && pv != gGlyphSet) GlobalFree(pv);
}
