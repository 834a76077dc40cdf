/*
 * Builds what the text tests draw with and hands it to PclTextOut. OpenModel must come first,
 * because the font, string and drawing helpers work on the PDEV and surface it opens. A test then
 * gets a face number from Face, a font from DeviceFont or TrueTypeFont and a string from String,
 * and passes them to Draw. Metrics, fonts, strings and brushes go into the fixture's lists, so
 * tests don't free them.
 */
#include "tests/pclrender_text/texttest.h"

#include <algorithm>
#include <cmath>

#include "pclrender/text/textout.h"
#include "win/ddi.h"

namespace {

std::u16string WideName(const IFIMETRICS* ifi) {
  // The name's position is a byte offset from the start of the metrics, and the text must end in a
  // NUL.
  const auto* p = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  return std::u16string(p);
}

}  // namespace

void TextOutTest::TearDown() {
  // Users go before what they were made from: strings before their fonts, device fonts before
  // their metrics.
  for (STROBJ* so : strings_) PlatStrDelete(so);
  for (FONTOBJ* fo : fonts_) PlatFontDelete(fo);
  for (BRUSHOBJ* bo : brushes_) PlatBrushDelete(bo);
  for (IFIMETRICS* ifi : ifis_) DrvFree(ifi, 0);
  strings_.clear(), fonts_.clear(), brushes_.clear(), ifis_.clear();
  BandTest::TearDown();
}

void TextOutTest::OpenModel(int model, BYTE pdl, DWORD mask1) {
  dm_ = MakeTestDevmode(kTestModels[model], pdl);
  dm_.listPrinterFonts = 1;
  dm_.charSetMask1 = mask1;
  dm_.useSubstTable = 1;
  PutDevmodeBytes(&dm_, 352, static_cast<DWORD>(model), 2);
  Open(&dm_, 0);
}

// Face numbers start at 1, so 0 can mean that no name matched.
ULONG TextOutTest::Face(const char* name, IFIMETRICS** out) {
  ULONG_PTR id = 0;
  // Asked for face 0, the driver returns the number of faces in place of a pointer.
  const ULONG faces = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 0, &id)));
  const std::string wanted(name);
  // Widens char by char, which is right for ASCII names only.
  const std::u16string wide(wanted.begin(), wanted.end());
  for (ULONG i = 1; i <= faces; ++i) {
    IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, i, &id);
    if (ifi == nullptr) continue;
    if (WideName(ifi) == wide) {
      ifis_.push_back(ifi);
      if (out != nullptr) *out = ifi;
      return i;
    }
    DrvFree(ifi, id);
  }
  return 0;
}

FONTOBJ* TextOutTest::DeviceFont(ULONG iFace, LONG points, LONG angle) {
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, iFace, &id);
  if (ifi == nullptr) return nullptr;
  ifis_.push_back(ifi);
  // Pixels per font unit: 12 points at 600 dpi and 2048 units an em give 100 / 2048.
  const double s = points * static_cast<double>(pdev_->wResolution) / 72.0 / ifi->fwdUnitsPerEm;
  // Quarter turns are set exactly, without rounding from cos and sin; any other angle comes out
  // upright. At 90 the matrix is (0, -s, s, 0).
  const double c = angle == 90 || angle == 270 ? 0 : (angle == 180 ? -1 : 1);
  const double n = angle == 90 ? 1 : (angle == 270 ? -1 : 0);
  XFORML m{static_cast<FLOATL>(s * c), static_cast<FLOATL>(-s * n), static_cast<FLOATL>(s * n),
           static_cast<FLOATL>(s * c), 0, 0};
  FONTOBJ* fo = PlatFontCreateDevice(iFace, &m, ifi, pdev_->wResolution);
  if (fo != nullptr) fonts_.push_back(fo);
  return fo;
}

FONTOBJ* TextOutTest::TrueTypeFont(const char* family, LONG points, LONG angle) {
  FONTOBJ* fo = PlatFontCreate(family, static_cast<FLOATL>(points * pdev_->wResolution / 72.0), FALSE, FALSE,
                               static_cast<FLOATL>(angle), pdev_->wResolution);
  if (fo != nullptr) fonts_.push_back(fo);
  return fo;
}

STROBJ* TextOutTest::String(FONTOBJ* fo, const std::u16string& text, const std::vector<HGLYPH>& handles,
                            const std::vector<POINTL>& positions, POINTL origin) {
  STROBJ* so = PlatStrCreate(fo, text.c_str(), static_cast<ULONG>(text.size()),
                             handles.empty() ? nullptr : handles.data(),
                             positions.empty() ? nullptr : positions.data(), origin);
  if (so != nullptr) strings_.push_back(so);
  return so;
}

BOOL TextOutTest::Draw(STROBJ* so, FONTOBJ* fo, CLIPOBJ* clip, ULONG rgb, RECTL* opaque, RECTL* extra) {
  // A monochrome device's pixel is a palette index, a colour device's the colour.
  const ULONG pixel = pdev_->cPaletteColors == 2 ? (rgb == 0 ? 0 : 1) : rgb;
  BRUSHOBJ* fore = PlatBrushCreateSolid(surface_, pixel, rgb);
  brushes_.push_back(fore);
  BRUSHOBJ* back = nullptr;
  if (opaque != nullptr) {
    // White is index 1 in a two-colour palette.
    back = PlatBrushCreateSolid(surface_, pdev_->cPaletteColors == 2 ? 1 : 0xFFFFFF, 0xFFFFFF);
    brushes_.push_back(back);
  }
  return PclTextOut(surface_, so, fo, clip, extra, opaque, fore, back, nullptr, 0x0D0D);
}

std::vector<HGLYPH> Codes(const std::u16string& text) { return std::vector<HGLYPH>(text.begin(), text.end()); }

// Row(300, 400, 50, 2) gives (300, 400) and (350, 400); a negative step runs left.
std::vector<POINTL> Row(LONG x, LONG y, LONG step, size_t count) {
  std::vector<POINTL> row;
  for (size_t i = 0; i < count; ++i) row.push_back(POINTL{x + static_cast<LONG>(i) * step, y});
  return row;
}

bool Contains(const std::vector<BYTE>& stream, const std::vector<uint8_t>& part) {
  return std::search(stream.begin(), stream.end(), part.begin(), part.end()) != stream.end();
}

// Gives fewer than count items when the list ends early, and none when the start text is absent.
std::vector<std::string> From(const std::vector<std::string>& texts, const std::string& from, size_t count) {
  auto at = std::find(texts.begin(), texts.end(), from);
  std::vector<std::string> out;
  for (; at != texts.end() && out.size() < count; ++at) out.push_back(*at);
  return out;
}
