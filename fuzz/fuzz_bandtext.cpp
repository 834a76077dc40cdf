// Fuzzes the band text of a colour host raster page: the input is a list of
// strings an application hands over (glyph handles, positions, extra and
// opaque rectangles, a rectangle clip, in the engine's TrueType faces) and of
// fills that paint over them, played through the text and blit bodies once
// per band; each band then sends its raster and replays the kept text as
// bitmap soft fonts.
// Call: opcode (1 byte), then its operands, each read as the input allows.
#include <cstdint>
#include <vector>

#include "fuzz/fuzzpcldev.h"
#include "pclrender/text/bandtext.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz Band Text";
constexpr int kMostBands = 8;
constexpr int kMostCalls = 24;
constexpr int kMostGlyphs = 64;
HANDLE gPrinter = nullptr;

using Reader = FuzzTextReader;

// A small colour page at 300 dpi in colour host raster.
void MakeDevmode(PCLDEVMODE* dm) {
  FuzzBasePclDevmode(dm, kDevice);
  FuzzSmallPage(dm);
  std::strcpy(dm->modelName, "Torvane TC 3500");
  dm->modelRecord.standardMemory = dm->installedMemory = 64;
  dm->modelRecord.finishCaps = 0x0004;
  dm->modelRecord.paperCaps = 0x0004;
  dm->modelRecord.colorCaps = 0x0108;
  dm->modelRecord.screenSet = 21;
  dm->graphicsMode = kPdlColorRaster;
  dm->dmPublic.dmColor = DMCOLOR_COLOR;
  dm->availableMemory = 300000;
}

FUZZDEVICE& Device() {
  static FUZZDEVICE dev;
  if (dev.pdev == nullptr) {
    PCLDEVMODE dm;
    MakeDevmode(&dm);
    if (!FuzzEnableDevice(dev, &dm.dmPublic, gPrinter, kDevice)) abort();
  }
  return dev;
}

// One string of the input kept (or drawn) through the text body.
void PlayString(SURFOBJ* pso, Reader& in, const std::vector<FONTOBJ*>& fonts) {
  FONTOBJ* font = fonts[in.Byte() % fonts.size()];
  const int count = in.Byte() % kMostGlyphs;
  std::vector<HGLYPH> glyphs(static_cast<size_t>(count));
  std::vector<POINTL> at(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    glyphs[static_cast<size_t>(i)] =
        (in.Byte() & 0x80) != 0 ? in.Word() | static_cast<ULONG>(in.Byte()) << 16 : in.Byte();
    at[static_cast<size_t>(i)] = POINTL{in.Coord(), in.Coord()};
  }
  STROBJ* str = PlatStrCreate(font, nullptr, static_cast<ULONG>(count), glyphs.data(), at.data(),
                              count > 0 ? at[0] : POINTL{0, 0});
  if (str == nullptr) return;
  const uint8_t flags = in.Byte();
  RECTL extra[3] = {
      {in.Coord(), in.Coord(), in.Coord(), in.Coord()}, {in.Coord(), in.Coord(), in.Coord(), in.Coord()}, {}};
  RECTL opaque{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
  const RECTL clipRect{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
  CLIPOBJ* clip = (flags & 4) != 0 ? PlatClipCreate(&clipRect, 1) : nullptr;
  const ULONG rgb = in.Byte() | in.Byte() << 8 | in.Byte() << 16;
  BRUSHOBJ* fore = PlatBrushCreateSolid(pso, rgb, rgb);
  BRUSHOBJ* back = PlatBrushCreateSolid(pso, ~rgb & 0xFFFFFF, ~rgb & 0xFFFFFF);
  PlatDrvTextOut(pso, str, font, clip, (flags & 1) != 0 ? extra : nullptr, (flags & 2) != 0 ? &opaque : nullptr, fore,
                 back, nullptr, 0x0D0D);
  PlatBrushDelete(back);
  PlatBrushDelete(fore);
  if (clip != nullptr) PlatClipDelete(clip);
  PlatStrDelete(str);
}

// A fill over part of the band, which draws the kept text it meets first.
void PlayFill(SURFOBJ* pso, Reader& in) {
  RECTL r{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
  if (r.left >= r.right || r.top >= r.bottom) return;
  const ULONG rgb = in.Byte() | in.Byte() << 8 | in.Byte() << 16;
  BRUSHOBJ* brush = PlatBrushCreateSolid(pso, rgb, rgb);
  PlatDrvBitBlt(pso, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush, nullptr, 0xF0F0);
  PlatBrushDelete(brush);
}

}  // namespace

// Each input is one document of one page in fonts of its own, so that the
// glyphs they render go with them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) gPrinter = FuzzInstallRenderer("bandtext", kDevice);
  if (size > 4096) return 0;
  const std::vector<FONTOBJ*> fonts = {PlatFontCreate("DejaVu Sans", 30, FALSE, FALSE, 0, 300),
                                       PlatFontCreate("Liberation Serif", 90, TRUE, FALSE, 0, 300),
                                       PlatFontCreate("Liberation Mono", 20, FALSE, TRUE, 90, 300)};
  for (FONTOBJ* f : fonts)
    if (f == nullptr) abort();
  FUZZDEVICE& dev = Device();
  if (!DrvStartDoc(dev.pso, const_cast<LPWSTR>(u"Fuzz"), FuzzCurrentJob(gPrinter, 256))) abort();
  FuzzPlayPage(dev, kMostBands, [&](POINTL) {
    Reader in{data, size};
    for (int n = 0; n < kMostCalls && in.at < in.size; ++n) {
      if ((in.Byte() & 3) == 3)
        PlayFill(dev.pso, in);
      else
        PlayString(dev.pso, in, fonts);
    }
  });
  DrvSendPage(dev.pso);
  DrvEndDoc(dev.pso, 0);
  for (FONTOBJ* f : fonts) PlatFontDelete(f);
  return 0;
}
