// Fuzzes the TrueType download's reading of font files: the input is the
// bytes of a TrueType file or collection. Each of its first faces is opened
// through the checked reader, its first glyphs located with their metrics and
// their composite components (nesting as deep as the download follows it),
// its cmap read both ways, and the PCL 5 font header and characters built
// from it, single-byte and double-byte.
#include <cstdint>
#include <cstring>
#include <span>

#include "pclrender/text/ttfile.h"
#include "pclrender/text/ttpcl5.h"

namespace {

constexpr DWORD kMostFaces = 4;
constexpr DWORD kMostGlyphs = 24;

struct Walk {
  const TTFACE* face;
  int visited;
};

bool Visit(void* context, WORD glyph, int depth) {
  auto* walk = static_cast<Walk*>(context);
  if (++walk->visited > 256) return false;
  DWORD offset = 0, length = 0;
  if (!TtGlyphLocation(*walk->face, glyph, &offset, &length)) return false;
  std::span<const BYTE> outline{walk->face->data + offset, length};
  if (!TtIsComposite(outline)) return true;
  if (depth >= kTtMaxComponentDepth) return false;
  return TtWalkComponents(*walk->face, outline, depth + 1, Visit, walk);
}

void ReadFace(const TTFACE& face) {
  const DWORD glyphs = face.numGlyphs < kMostGlyphs ? face.numGlyphs : kMostGlyphs;
  for (DWORD g = 0; g < glyphs; ++g) {
    DWORD offset = 0, length = 0;
    WORD advance = 0;
    SHORT lsb = 0;
    (void)TtHMetric(face, g, &advance, &lsb);
    if (!TtGlyphLocation(face, g, &offset, &length)) continue;
    std::span<const BYTE> outline{face.data + offset, length};
    if (TtIsComposite(outline)) {
      Walk walk{&face, 0};
      (void)TtWalkComponents(face, outline, 1, Visit, &walk);
    }
    if (g < 4) (void)PclTrueTypeGlyphBytes(static_cast<WORD>(g + 256), static_cast<WORD>(g), outline);
  }
  for (DWORD code : {0x20u, 0x41u, 0xF041u, 0x3042u}) {
    WORD glyph = 0;
    if (TtCmapLookup(face, code, &glyph)) {
      WORD back = 0;
      (void)TtCmapReverse(face, glyph, &back);
    }
  }
  (void)TtFaceHasFamily(face, u"DejaVu Sans", 11);
  PCLTTFACEINFO info{};
  std::memcpy(info.name, "Fuzz", 4);
  info.breakChar = 0x20;
  (void)PclTrueTypeHeaderBytes(face, info);
  info.doubleByte = true;
  info.fontId = 16385;
  (void)PclTrueTypeHeaderBytes(face, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> file(data, size);
  TTFACE face;
  if (!TtIsCollection(file)) {
    if (TtOpenFace(file, 0, &face)) ReadFace(face);
    return 0;
  }
  const DWORD faces = TtCollectionCount(file);
  for (DWORD i = 0; i < faces && i < kMostFaces; ++i) {
    DWORD offset = 0;
    if (TtCollectionFaceOffset(file, i, &offset) && TtOpenFace(file, offset, &face)) ReadFace(face);
  }
  return 0;
}
