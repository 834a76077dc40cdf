// Inside the engine's fonts: the private record behind a FONTOBJ (a
// TrueType realisation over a platform face, or a device font the driver
// describes) with its cache of rendered glyphs, shared by the font, string
// and text-output files.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "fonts.h"

// One glyph of a realisation: its metrics, its image (a GLYPHBITS in
// ULONG-aligned storage) and, once asked, its outline.
struct EngGlyph {
  GLYPHDATA data;
  GLYPHDEF bitsDef;  // gdf of the image, what STROBJ_bEnum hands out
  std::vector<ULONG> bits;
  PATHOBJ* path = nullptr;
  bool rendered = false;
};

struct EngFont {
  FONTOBJ fo;
  const PlatFace* face = nullptr;  // NULL for a device font
  XFORML notional{};               // notional to device
  XFORMOBJ* pxo = nullptr;
  PlatGlyphXform glyphXf{};
  IFIMETRICS* deviceIfi = nullptr;  // the driver's, for a device font
  std::vector<ULONG> ifi;           // the TrueType font's IFIMETRICS
  std::vector<ULONG> glyphSet;      // its FD_GLYPHSET
  std::map<HGLYPH, std::unique_ptr<EngGlyph>> glyphs;
};

// The private record of a live FONTOBJ, or NULL.
EngFont* EngFontOf(FONTOBJ* pfo);
// The glyph of handle hg with its advance and, when withBits, its image;
// NULL for a device font or a glyph FreeType cannot render.
EngGlyph* EngFontGlyph(EngFont* font, HGLYPH hg, bool withBits);
