// Fuzzes the platform's reading of font files: the input is the bytes of a
// TrueType file or collection; each of its first faces is opened, its
// metrics read from its tables, its Unicode map walked and its first glyphs
// rendered as images and outlines at an upright and a turned transform.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fonts.h"

namespace {

// Reads one face; false when there is none at that index.
bool ReadFace(const uint8_t* data, size_t size, ULONG index, ULONG* faces) {
  PlatFace* face = PlatFaceOpenMemory(std::span<const BYTE>(data, size), index);
  if (face == nullptr) return false;
  const PlatFaceInfo& info = PlatFaceInfoOf(face);
  ULONG glyphs = info.glyphCount < 8 ? info.glyphCount : 8;
  const PlatGlyphXform upright{24, 0, 0, -24}, turned{17, -17, -17, -17};
  for (ULONG g = 0; g < glyphs; ++g) {
    PlatGlyph out;
    (void)PlatFaceRenderGlyph(face, g, upright, true, &out);
    (void)PlatFaceRenderGlyph(face, g, turned, true, &out);
    PATHOBJ* ppo = EngCreatePath();
    (void)PlatFaceGlyphOutline(face, g, turned, ppo);
    EngDeletePath(ppo);
    (void)PlatFaceAdvanceUnits(face, g);
  }
  std::vector<std::pair<ULONG, ULONG>> map = PlatFaceCharMap(face);
  (void)map;
  (void)PlatFaceGlyphIndex(face, 'A');
  *faces = info.faceCount;
  PlatFaceClose(face);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ULONG faces = 1;
  for (ULONG i = 0; i < faces && i < 4; ++i) {
    if (!ReadFace(data, size, i, &faces)) break;
  }
  return 0;
}
