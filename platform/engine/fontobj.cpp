// FONTOBJ: TrueType fonts realized over the platform's faces and device
// fonts the driver describes; IFIMETRICS filled from the font's own tables,
// the notional-to-device transform, glyphs (metrics in 28.4, 1-bit images,
// outlines), the glyph set and the raw TrueType file.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/fontobj.h"
#include "text.h"
#include "win/error.h"

namespace {

// Builds font records and answers queries about them. PlatFontCreate looks up a face and hands it
// to PlatFontCreateFromFace, which derives the transforms; PlatFontCreateDevice takes both
// transform and metrics from its caller. A null face marks a device font from then on. Metrics,
// glyph set and glyphs are built at the first request and kept in the record, so the pointers
// handed out lead into storage that goes away with the font. The query functions first turn the
// FONTOBJ into its record through EngFontOf, which gives null for an object that is not live.
std::atomic<ULONG> gNextUniq{0};

// Serves as the callback given to EngRemember, hence the void pointer, and is also called directly
// by PlatFontDelete. The outlines and the transform are freed before the record, because their
// pointers are stored in it.
void DestroyFont(void* p) {
  EngFont* f = static_cast<EngFont*>(p);
  for (auto& [hg, g] : f->glyphs) {
    if (g->path != nullptr) EngDeletePath(g->path);
  }
  PlatXformDelete(f->pxo);
  delete f;
}

// lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
LONG RoundL(double v) { return static_cast<LONG>(std::lround(v)); }

// Does the part common to both kinds of font. The record starts zeroed and is registered here; the
// caller then fills in the face or the driver's metrics.
EngFont* NewFont(const XFORML& notional, LONG dpi) {
  EngFont* f = new EngFont{};
  f->notional = notional;
  // The transform and the outlines stay live engine objects of their own, so
  // a reset of the platform frees each once; the font frees them when deleted.
  f->pxo = PlatXformCreate(&notional);
  // Counting up before use makes the first number 1, and the atomic keeps fonts created on
  // different threads from sharing one.
  f->fo.iUniq = ++gNextUniq;
  f->fo.sizLogResPpi = SIZE{dpi, dpi};
  EngRemember(f, kEngFont, DestroyFont);
  return f;
}

// Appends a UTF-8 string as UTF-16 with its NUL.
void PutWide(std::vector<WCHAR>* out, const std::string& s) {
  std::u16string w = tvr::Utf8ToUtf16(s);
  out->insert(out->end(), w.begin(), w.end());
  // The names are packed back to back in one vector, so this NUL is what separates one from the
  // next.
  out->push_back(0);
}

// The pitch-and-family byte as a LOGFONT carries it: pitch in the low bits
// (1 fixed, 2 variable), the family from the PANOSE classification.
BYTE PitchAndFamily(const PlatFaceInfo& info) {
  BYTE pitch = info.fixedPitch ? 1 : 2;
  BYTE family = 0x00;  // FF_DONTCARE
  // Fixed pitch is tested before PANOSE and wins. With PANOSE starting 2, 11 a fixed-pitch face
  // gives 0x30 | 1 = 0x31 and a variable one 0x20 | 2 = 0x22. The 11 to 13 range has to come
  // before the plain test for 2, which would otherwise catch it.
  if (info.fixedPitch) family = 0x30;                     // FF_MODERN
  else if (info.panose[0] == 3) family = 0x40;            // FF_SCRIPT
  else if (info.panose[0] == 4) family = 0x50;            // FF_DECORATIVE
  else if (info.panose[0] == 2 && info.panose[1] >= 11 && info.panose[1] <= 13) family = 0x20;  // FF_SWISS
  else if (info.panose[0] == 2) family = 0x10;            // FF_ROMAN
  return static_cast<BYTE>(pitch | family);
}

// The Windows character set a face covers first: ANSI for Latin 1, symbol
// for a symbol font, else the first code page its OS/2 table names.
BYTE CharSetOf(const PlatFaceInfo& info) {
  struct Bit {
    int bit;
    BYTE charset;
  };
  // The order is the priority, as the first bit set decides: bits 1 and 2 together give 238, and
  // bits 0 and 31 together give 0, not 2. A face with none of these bits falls through to 0 as
  // well.
  constexpr Bit kBits[] = {{0, 0},    {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177}, {6, 178}, {7, 186},
                           {8, 163},  {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136}, {31, 2}};
  for (const Bit& b : kBits) {
    if ((info.codePageRange[0] >> b.bit) & 1) return b.charset;
  }
  return 0;
}

// Lays out a single block, the IFIMETRICS followed by its strings, and refers to the strings by
// byte offset from the start of the block.
void BuildIfi(EngFont* f) {
  const PlatFaceInfo& info = PlatFaceInfoOf(f->face);
  std::vector<WCHAR> names;
  PutWide(&names, info.family);
  // Positions are counted in WCHARs and become bytes further down. Family "Ab" with style "X" puts
  // the style at 3 and the unique name at 5, which is 6 and 10 bytes past the structure.
  size_t styleAt = names.size();
  PutWide(&names, info.style);
  size_t uniqueAt = names.size();
  PutWide(&names, info.family + " " + info.style);
  size_t bytes = sizeof(IFIMETRICS) + names.size() * sizeof(WCHAR);
  // Rounds up to whole ULONGs, so 10 bytes would take 3 of them; cjThis reports this padded size.
  f->ifi.assign((bytes + 3) / 4, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(f->ifi.data());
  ifi->cjThis = static_cast<ULONG>(f->ifi.size() * 4);
  ifi->dpwszFamilyName = sizeof(IFIMETRICS);
  // The face name shares the family string; no separate copy is stored.
  ifi->dpwszFaceName = sizeof(IFIMETRICS);
  ifi->dpwszStyleName = static_cast<PTRDIFF>(sizeof(IFIMETRICS) + styleAt * sizeof(WCHAR));
  ifi->dpwszUniqueName = static_cast<PTRDIFF>(sizeof(IFIMETRICS) + uniqueAt * sizeof(WCHAR));
  std::memcpy(reinterpret_cast<BYTE*>(ifi) + sizeof(IFIMETRICS), names.data(), names.size() * sizeof(WCHAR));
  ifi->lItalicAngle = info.italicAngle;
  ifi->jWinCharSet = CharSetOf(info);
  ifi->jWinPitchAndFamily = PitchAndFamily(info);
  ifi->usWinWeight = info.weight;
  ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
                FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED;
  if (info.fixedPitch) ifi->flInfo |= FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
  USHORT sel = 0;
  if (info.italic) sel |= FM_SEL_ITALIC;
  if (info.bold) sel |= FM_SEL_BOLD;
  // Regular is reported just when neither italic nor bold is set.
  ifi->fsSelection = sel != 0 ? sel : FM_SEL_REGULAR;
  ifi->fsType = info.fsType;
  ifi->fwdUnitsPerEm = static_cast<FWORD>(info.unitsPerEm);
  ifi->fwdLowestPPEm = static_cast<FWORD>(info.lowestPPEm);
  ifi->fwdWinAscender = static_cast<FWORD>(info.winAscent);
  ifi->fwdWinDescender = static_cast<FWORD>(info.winDescent);
  ifi->fwdMacAscender = info.ascender;
  ifi->fwdMacDescender = info.descender;
  ifi->fwdMacLineGap = info.lineGap;
  ifi->fwdTypoAscender = info.typoAscender;
  ifi->fwdTypoDescender = info.typoDescender;
  ifi->fwdTypoLineGap = info.typoLineGap;
  ifi->fwdAveCharWidth = info.avgCharWidth;
  ifi->fwdMaxCharInc = static_cast<FWORD>(info.maxAdvance);
  ifi->fwdCapHeight = info.capHeight;
  ifi->fwdXHeight = info.xHeight;
  ifi->fwdSubscriptXSize = info.subXSize;
  ifi->fwdSubscriptYSize = info.subYSize;
  ifi->fwdSubscriptXOffset = info.subXOffset;
  ifi->fwdSubscriptYOffset = info.subYOffset;
  ifi->fwdSuperscriptXSize = info.supXSize;
  ifi->fwdSuperscriptYSize = info.supYSize;
  ifi->fwdSuperscriptXOffset = info.supXOffset;
  ifi->fwdSuperscriptYOffset = info.supYOffset;
  ifi->fwdUnderscoreSize = info.underlineThickness;
  ifi->fwdUnderscorePosition = info.underlinePosition;
  ifi->fwdStrikeoutSize = info.strikeoutSize;
  ifi->fwdStrikeoutPosition = info.strikeoutPosition;
  // The byte fields cap at 255 while the wide ones below keep the full value: a last character of
  // 0xFFFD gives 255 here and 0xFFFD in wcLastChar.
  ifi->chFirstChar = static_cast<BYTE>(std::min<USHORT>(info.firstChar, 255));
  ifi->chLastChar = static_cast<BYTE>(std::min<USHORT>(info.lastChar, 255));
  ifi->chDefaultChar = ifi->chFirstChar;
  ifi->chBreakChar = 0x20;
  ifi->wcFirstChar = static_cast<WCHAR>(info.firstChar);
  ifi->wcLastChar = static_cast<WCHAR>(info.lastChar);
  ifi->wcDefaultChar = static_cast<WCHAR>(info.firstChar);
  ifi->wcBreakChar = 0x20;
  ifi->ptlBaseline = POINTL{1, 0};
  ifi->ptlAspect = POINTL{f->fo.sizLogResPpi.cx, f->fo.sizLogResPpi.cy};
  ifi->ptlCaret = POINTL{info.caretRun, info.caretRise};
  // Font units run upwards, so top holds the larger value, yMax, and bottom holds yMin.
  ifi->rclFontBox = RECTL{info.xMin, info.yMax, info.xMax, info.yMin};
  std::memcpy(ifi->achVendId, info.vendor, 4);
  std::memcpy(&ifi->panose, info.panose, sizeof ifi->panose);
}

// Packs the header, the runs and the glyph handles into one block. Each run's phg is an address
// inside that block, so the vector must not be resized or copied elsewhere once it is filled.
void BuildGlyphSet(EngFont* f) {
  std::vector<std::pair<ULONG, ULONG>> map = PlatFaceCharMap(f->face);
  // Runs store their first character in a WCHAR, which cannot hold a code point above 0xFFFF.
  map.erase(std::remove_if(map.begin(), map.end(), [](const auto& e) { return e.first > 0xFFFF; }), map.end());
  // Runs of consecutive code points.
  std::vector<std::pair<size_t, size_t>> runs;  // first entry, count
  // Compares each entry just with the one before, so it needs the map in ascending order. Code
  // points 0x20, 0x21, 0x22, 0x41 give the runs (0, 3) and (3, 1). A run stops at 0xFFFF entries
  // because cGlyphs is a USHORT.
  for (size_t i = 0; i < map.size(); ++i) {
    if (!runs.empty() && map[i].first == map[i - 1].first + 1 && runs.back().second < 0xFFFF) ++runs.back().second;
    else runs.emplace_back(i, 1);
  }
  // Room for one run is kept even when the map is empty.
  size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
  size_t bytes = head + map.size() * sizeof(HGLYPH);
  f->glyphSet.assign((bytes + 3) / 4, 0);
  auto* gs = reinterpret_cast<FD_GLYPHSET*>(f->glyphSet.data());
  gs->cjThis = static_cast<ULONG>(bytes);
  gs->flAccel = 0;
  gs->cGlyphsSupported = static_cast<ULONG>(map.size());
  gs->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + head);
  for (size_t r = 0; r < runs.size(); ++r) {
    gs->awcrun[r].wcLow = static_cast<WCHAR>(map[runs[r].first].first);
    gs->awcrun[r].cGlyphs = static_cast<USHORT>(runs[r].second);
    gs->awcrun[r].phg = handles + runs[r].first;
    for (size_t k = 0; k < runs[r].second; ++k) handles[runs[r].first + k] = map[runs[r].first + k].second;
  }
}

}  // namespace

// The cast is valid because the FONTOBJ is the first member of EngFont; liveness and kind are
// checked before it.
EngFont* EngFontOf(FONTOBJ* pfo) { return EngIsLive(pfo, kEngFont) ? reinterpret_cast<EngFont*>(pfo) : nullptr; }

// Fills the cache on demand. An entry made for its advance alone is rendered again when its image
// is wanted, and is updated in place, so pointers to it stay good.
EngGlyph* EngFontGlyph(EngFont* font, HGLYPH hg, bool withBits) {
  if (font == nullptr || font->face == nullptr) return nullptr;
  auto it = font->glyphs.find(hg);
  if (it != font->glyphs.end() && (it->second->rendered || !withBits)) return it->second.get();
  PlatGlyph pg;
  // A failure leaves the cache untouched, so the next request tries again.
  if (!PlatFaceRenderGlyph(font->face, hg, font->glyphXf, withBits, &pg)) return nullptr;
  EngGlyph* g;
  if (it == font->glyphs.end()) {
    auto owned = std::make_unique<EngGlyph>();
    g = owned.get();
    // The map owns the glyph through a pointer, so g does not move as more glyphs are added.
    font->glyphs.emplace(hg, std::move(owned));
  } else {
    g = it->second.get();
  }
  GLYPHDATA& d = g->data;
  d.hg = hg;
  // Length of the advance vector in 28.4: (48, 64) gives 80, or 5 pixels, whatever the angle of
  // the text.
  d.fxD = RoundL(std::hypot(static_cast<double>(pg.advanceX), static_cast<double>(pg.advanceY)));
  // Puts the 28.4 advance in the high half with a zero fraction below. Going through unsigned
  // types keeps the bits of a negative advance, so -16 reads back as -16 from HighPart.
  d.ptqD.x.QuadPart = static_cast<LONGLONG>(static_cast<uint64_t>(static_cast<ULONG>(pg.advanceX)) << 32);
  d.ptqD.y.QuadPart = static_cast<LONGLONG>(static_cast<uint64_t>(static_cast<ULONG>(pg.advanceY)) << 32);
  if (withBits) {
    d.rclInk = RECTL{pg.left, pg.top, pg.left + pg.cx, pg.top + pg.cy};
    // Pixels become 28.4 by a factor of 16: left 2 and width 5 give fxA 32 and fxAB 112. An empty
    // image gets zeros.
    d.fxA = pg.cx > 0 ? pg.left * 16 : 0;
    d.fxAB = pg.cx > 0 ? (pg.left + pg.cx) * 16 : 0;
    // The image's y runs downwards and these two fields upwards, hence the minus. Top -10 and
    // height 12 give an ink top of 160 and an ink bottom of -32.
    d.fxInkTop = pg.cy > 0 ? -pg.top * 16 : 0;
    d.fxInkBottom = pg.cy > 0 ? -(pg.top + pg.cy) * 16 : 0;
    // One bit per pixel with rows padded to a whole byte, so 9 pixels take 2 bytes. The painter
    // computes the same stride.
    size_t rowBytes = (static_cast<size_t>(pg.cx) + 7) / 8;
    size_t bytes = offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * static_cast<size_t>(pg.cy), 1);
    g->bits.assign((bytes + 3) / 4, 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(g->bits.data());
    gb->ptlOrigin = POINTL{pg.left, pg.top};
    gb->sizlBitmap = SIZEL{pg.cx, pg.cy};
    if (!pg.bits.empty()) std::memcpy(gb->aj, pg.bits.data(), pg.bits.size());
    // This points into g->bits. Setting rendered below keeps later calls from reassigning that
    // storage, which would leave the pointer dangling.
    g->bitsDef.pgb = gb;
    d.gdf = g->bitsDef;
    g->rendered = true;
  }
  return g;
}

IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo) {
  EngFont* f = EngFontOf(pfo);
  if (f == nullptr) return nullptr;
  // A device font hands back the pointer it was created with, which may be null.
  if (f->face == nullptr) return f->deviceIfi;
  if (f->ifi.empty()) BuildIfi(f);
  return reinterpret_cast<IFIMETRICS*>(f->ifi.data());
}

XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  EngFont* f = EngFontOf(pfo);
  return f != nullptr ? f->pxo : nullptr;
}

// Handles phg[0] alone and returns 1 even if cGlyph is larger, so a caller with several glyphs has
// to call once for each.
ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  EngFont* f = EngFontOf(pfo);
  if (f == nullptr || f->face == nullptr || cGlyph == 0 || phg == nullptr || ppvGlyph == nullptr ||
      (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) {
    return 0;
  }
  // The image is rendered in outline mode too, so a glyph that cannot be rendered returns 0 in
  // both modes.
  EngGlyph* g = EngFontGlyph(f, phg[0], true);
  if (g == nullptr) return 0;
  if (iMode == FO_PATHOBJ) {
    if (g->path == nullptr) {
      PATHOBJ* ppo = EngCreatePath();
      if (ppo == nullptr) return 0;
      if (!PlatFaceGlyphOutline(f->face, phg[0], f->glyphXf, ppo)) {
        // The path is stored in the glyph after it succeeds, so a failed one is freed here and a
        // later call starts afresh.
        EngDeletePath(ppo);
        return 0;
      }
      g->path = ppo;
    }
    // Both modes share one GLYPHDATA, and the latest call decides what gdf means. The separate
    // bitsDef keeps string enumeration unaffected by this.
    g->data.gdf.ppo = g->path;
  } else {
    g->data.gdf = g->bitsDef;
  }
  *ppvGlyph = &g->data;
  return 1;
}

PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  EngFont* f = EngFontOf(pfo);
  if (f == nullptr || f->face == nullptr) {
    if (pcjFile != nullptr) *pcjFile = 0;
    return nullptr;
  }
  std::span<const BYTE> file = PlatFaceFile(f->face);
  if (pcjFile != nullptr) *pcjFile = static_cast<ULONG>(file.size());
  // The bytes belong to the face; the cast just fits the signature, and the caller must neither
  // write nor free them.
  return const_cast<BYTE*>(file.data());
}

FD_GLYPHSET* WINAPI FONTOBJ_pfdg(FONTOBJ* pfo) {
  EngFont* f = EngFontOf(pfo);
  if (f == nullptr || f->face == nullptr) return nullptr;
  if (f->glyphSet.empty()) BuildGlyphSet(f);
  return reinterpret_cast<FD_GLYPHSET*>(f->glyphSet.data());
}

FONTOBJ* PlatFontCreateFromFace(const PlatFace* face, FLOATL emPixels, BOOL bold, BOOL italic, FLOATL angleDegrees,
                                LONG dpi) {
  // Written as negated comparisons so that a NaN size is refused too.
  if (face == nullptr || !(emPixels > 0) || !(emPixels <= 8192)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const PlatFaceInfo& info = PlatFaceInfoOf(face);
  double a = angleDegrees * 3.14159265358979323846 / 180.0;
  double c = std::cos(a), sn = std::sin(a);
  // Pixels per font unit: 16 pixels over 2048 units is 1/128. The lower bound of 1 avoids dividing
  // by zero.
  double s = static_cast<double>(emPixels) / std::max<USHORT>(info.unitsPerEm, 1);
  // A notional (font units, y downwards) vector (x, 0) runs along the
  // baseline, turned counter-clockwise on the page.
  XFORML m{static_cast<FLOATL>(s * c), static_cast<FLOATL>(-s * sn), static_cast<FLOATL>(s * sn),
           static_cast<FLOATL>(s * c), 0, 0};
  EngFont* f = NewFont(m, dpi);
  f->face = face;
  // Scaled by the whole em rather than by the font unit, and with the y terms negated against m,
  // since glyph outlines have y upwards. At angle 0 it is {em, 0, 0, -em}.
  f->glyphXf = PlatGlyphXform{emPixels * c, -emPixels * sn, -emPixels * sn, -emPixels * c};
  f->fo.iFace = info.index + 1;
  f->fo.flFontType = FO_TYPE_TRUETYPE;
  // Simulation is flagged when a style was asked for and the face lacks it, so a bold face is not
  // marked for emboldening again.
  if (bold && !info.bold) f->fo.flFontType |= FO_SIM_BOLD;
  if (italic && !info.italic) f->fo.flFontType |= FO_SIM_ITALIC;
  f->fo.iTTUniq = info.fileId;
  f->fo.iFile = info.fileId;
  // Rounds up: 2500 units at 1/128 are 19.53 pixels, stored as 20.
  f->fo.cxMax = static_cast<ULONG>(std::ceil(info.maxAdvance * s));
  // The size in points: 16 pixels at 96 dpi are 12. A dpi of zero or less gives 0.
  f->fo.ulStyleSize = dpi > 0 ? static_cast<ULONG>(std::lround(emPixels * 72.0 / dpi)) : 0;
  return &f->fo;
}

FONTOBJ* PlatFontCreate(const char* familyUtf8, FLOATL emPixels, BOOL bold, BOOL italic, FLOATL angleDegrees,
                        LONG dpi) {
  // A null result needs no test here, as PlatFontCreateFromFace refuses it and sets the error.
  const PlatFace* face = PlatFaceFindOrDefault(familyUtf8 != nullptr ? familyUtf8 : "", bold != FALSE, italic != FALSE);
  return PlatFontCreateFromFace(face, emPixels, bold, italic, angleDegrees, dpi);
}

FONTOBJ* PlatFontCreateDevice(ULONG iFace, const XFORML* pxform, IFIMETRICS* pifi, LONG dpi) {
  EngFont* f = NewFont(pxform != nullptr ? *pxform : XFORML{1, 0, 0, 1, 0, 0}, dpi);
  // Kept as a plain pointer and not freed with the font, so the metrics must outlive it.
  f->deviceIfi = pifi;
  f->fo.iFace = iFace;
  f->fo.flFontType = FO_TYPE_DEVICE;
  if (pifi != nullptr) {
    double sx = std::hypot(f->notional.eM11, f->notional.eM12);
    // Whole pixels up, without counting the float transform's last bit as a pixel more.
    f->fo.cxMax = static_cast<ULONG>(std::ceil(std::max<FWORD>(pifi->fwdMaxCharInc, 0) * sx - 1e-4));
  }
  return &f->fo;
}

void PlatFontDelete(FONTOBJ* pfo) {
  if (EngFont* f = EngFontOf(pfo)) {
    // The record leaves the registry before it is freed, so no live entry refers to released
    // memory.
    EngForget(f);
    DestroyFont(f);
  }
}
