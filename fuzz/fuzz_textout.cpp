// Fuzzes device-font text in PCL 5, HP-GL/2 and PCL XL: the input is a list
// of strings an application hands over (a device face or a TrueType face,
// glyph handles, positions, extra and opaque rectangles, a rectangle clip,
// a colour), played through the text body on a page of each language. The
// device fonts are a small list of our own: a single-byte face with a size
// field in its select string, a Unicode face and a double-byte face.
// Call: language (1 byte), font (1 byte), glyph count, then its operands.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzzpcldev.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/text/textout.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz Text";
constexpr int kMostCalls = 16;
constexpr int kMostGlyphs = 48;
constexpr int kMostBands = 4;
constexpr size_t kHead = 1280, kRecord = 192;
HANDLE gPrinter = nullptr;

using Reader = FuzzTextReader;

void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v), b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
DWORD Append(std::vector<BYTE>& area, const void* bytes, size_t n) {
  const DWORD at = static_cast<DWORD>(area.size());
  area.insert(area.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + n);
  return at;
}

// One device font of the list: face, select string, character set, pitch.
struct FuzzFont {
  const char* face;
  const char* select;
  WORD charSet;
  WORD pitch;
};

// The DEVFONTLIST of the three fonts, every field at its offset.
std::vector<BYTE> FontList() {
  static const FuzzFont kFonts[] = {{"Fuzz Mincho", "\x1B(19K\x1B(s0p#h0s0b28825T", 128, 0x30},
                                    {"Fuzz Sans", "\x1B(19U\x1B(s1p#v0s0b4148T", 0, 0x21},
                                    {"Fuzz Uni", "\x1B(19U\x1B(s1p#v0s0b4101T", 1, 0x21}};
  const size_t n = sizeof kFonts / sizeof kFonts[0];
  std::vector<BYTE> records(kRecord * n), strings, tables;
  for (size_t i = 0; i < n; ++i) {
    const size_t r = kRecord * i;
    for (size_t field = 4; field <= 48; field += 4) Put32(records, r + field, 0xFFFF);
    Put32(records, r + 4, Append(strings, kFonts[i].face, std::strlen(kFonts[i].face) + 1));
    Put32(records, r + 8, Append(strings, kFonts[i].select, std::strlen(kFonts[i].select) + 1));
    std::vector<BYTE> sig(24, 0);
    Put32(records, r + 40, Append(tables, sig.data(), sig.size()));
    // Code ranges 0x20-0x7E and 0x3000-0x9FFF (delta 0), then the 0xFFFF end.
    std::vector<BYTE> ranges(30 + 6 * 3, 0);
    Put16(ranges, 18, 6);
    const unsigned ends[3] = {0x7E, 0x9FFF, 0xFFFF}, starts[3] = {0x20, 0x3000, 0xFFFF};
    for (size_t s = 0; s < 3; ++s) Put16(ranges, 28 + 2 * s, ends[s]), Put16(ranges, 36 + 2 * s, starts[s]);
    Put32(records, r + 48, Append(tables, ranges.data(), ranges.size()));
    Put32(records, r + 56, 1);
    Put16(records, r + 60, 1000);
    Put16(records, r + 64, 0xFFFF);
    Put16(records, r + 72, 2);
    Put16(records, r + 90, 300), Put16(records, r + 92, 300);
    Put16(records, r + 104, 400);
    Put16(records, r + 106, kFonts[i].charSet);
    Put16(records, r + 112, kFonts[i].pitch);
    Put16(records, r + 114, 500), Put16(records, r + 116, 1000);
    Put16(records, r + 118, 0x7E20);
    Put16(records, r + 122, 800), Put16(records, r + 124, 200);
    Put16(records, r + 130 + 8, 2), Put16(records, r + 130 + 10, 999);
  }
  std::vector<BYTE> list(kHead, 0);
  Put16(list, 0, 1);
  Put32(list, 4, static_cast<DWORD>(n));
  Put32(list, 8, static_cast<DWORD>(strings.size()));
  Put32(list, 12, static_cast<DWORD>(tables.size()));
  Put16(list, 16, 0xFFFF);
  Put32(list, 20, 1);
  for (const auto* area : {&records, &strings, &tables}) list.insert(list.end(), area->begin(), area->end());
  return list;
}

struct Language {
  FUZZDEVICE dev;
  ULONG faces = 0;
};

// A device of `pdl` at 300 dpi on a small page, its fonts the list above.
void Enable(Language& lang, BYTE pdl) {
  PCLDEVMODE dm;
  FuzzBasePclDevmode(&dm, kDevice);
  FuzzSmallPage(&dm);
  dm.graphicsMode = pdl;
  dm.listPrinterFonts = 1;
  dm.useSubstTable = 1;
  if (!FuzzEnableDevice(lang.dev, &dm.dmPublic, gPrinter, kDevice)) abort();
  PDEV* pdev = reinterpret_cast<PDEV*>(lang.dev.pdev);
  const std::vector<BYTE> list = FontList();
  if (pdev->pFontList != nullptr) GlobalFree(pdev->pFontList);
  pdev->pFontList = GlobalAlloc(GPTR, list.size());
  if (pdev->pFontList == nullptr) abort();
  std::memcpy(pdev->pFontList, list.data(), list.size());
  SetDeviceFontFaceCounts(pdev, &dm);
  ULONG_PTR id = 0;
  lang.faces = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(DrvQueryFont(lang.dev.pdev, 0, 0, &id)));
}

// One string through the text body: a device face (its transform from the
// input's size and turn) or one of the TrueType fonts.
void PlayString(SURFOBJ* pso, Language& lang, Reader& in, const std::vector<FONTOBJ*>& trueType) {
  const uint8_t pick = in.Byte();
  FONTOBJ* font = nullptr;
  FONTOBJ* made = nullptr;
  IFIMETRICS* ifi = nullptr;
  ULONG_PTR id = 0;
  const bool device = (pick & 0x80) == 0 && lang.faces > 0;
  if (device) {
    const ULONG face = pick % (lang.faces + 1);  // 0: a face out of range
    ifi = DrvQueryFont(lang.dev.pdev, 0, face == 0 ? 1 : face, &id);
    if (ifi == nullptr) return;
    const FLOATL s = static_cast<FLOATL>((in.Byte() % 64 + 1) / 1000.0);
    const uint8_t turn = in.Byte() % 5;
    const FLOATL c = turn == 0 ? s : turn == 2 ? -s : 0, n = turn == 1 ? s : turn == 3 ? -s : 0;
    XFORML m{c, turn == 4 ? s : -n, n, turn == 4 ? s : c, 0, 0};
    made = font = PlatFontCreateDevice(face, &m, ifi, 300);
  } else {
    font = trueType[pick % trueType.size()];
  }
  if (font == nullptr) {
    if (ifi != nullptr) DrvFree(ifi, id);
    return;
  }
  const int count = in.Byte() % kMostGlyphs;
  std::vector<HGLYPH> glyphs(static_cast<size_t>(count));
  std::vector<POINTL> at(static_cast<size_t>(count));
  std::vector<WCHAR> text(static_cast<size_t>(count) + 1, 0);
  for (int i = 0; i < count; ++i) {
    const ULONG code = (in.Byte() & 0x80) != 0 ? in.Word() | static_cast<ULONG>(in.Byte()) << 16 : in.Byte();
    glyphs[static_cast<size_t>(i)] = code;
    text[static_cast<size_t>(i)] = static_cast<WCHAR>(code);
    at[static_cast<size_t>(i)] = POINTL{in.Coord(), in.Coord()};
  }
  STROBJ* str = PlatStrCreate(font, text.data(), static_cast<ULONG>(count), device ? glyphs.data() : nullptr,
                              at.data(), count > 0 ? at[0] : POINTL{0, 0});
  if (str != nullptr) {
    const uint8_t flags = in.Byte();
    RECTL extra[3] = {
        {in.Coord(), in.Coord(), in.Coord(), in.Coord()}, {in.Coord(), in.Coord(), in.Coord(), in.Coord()}, {}};
    RECTL opaque{in.Coord(), in.Coord(), in.Coord(), in.Coord()};
    const RECTL clipRects[2] = {{in.Coord(), in.Coord(), in.Coord(), in.Coord()},
                                {in.Coord(), in.Coord(), in.Coord(), in.Coord()}};
    CLIPOBJ* clip = (flags & 4) != 0 ? PlatClipCreate(clipRects, (flags & 8) != 0 ? 2 : 1) : nullptr;
    const ULONG rgb = in.Byte() | in.Byte() << 8 | in.Byte() << 16;
    BRUSHOBJ* fore = PlatBrushCreateSolid(pso, rgb, rgb);
    BRUSHOBJ* back = PlatBrushCreateSolid(pso, ~rgb & 0xFFFFFF, ~rgb & 0xFFFFFF);
    PlatDrvTextOut(pso, str, font, clip, (flags & 1) != 0 ? extra : nullptr, (flags & 2) != 0 ? &opaque : nullptr,
                   fore, back, nullptr, 0x0D0D);
    PlatBrushDelete(back);
    PlatBrushDelete(fore);
    if (clip != nullptr) PlatClipDelete(clip);
    PlatStrDelete(str);
  }
  if (made != nullptr) PlatFontDelete(made);
  if (ifi != nullptr) DrvFree(ifi, id);
}

}  // namespace

// Each input is one page in one of the languages; the devices live for the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) {
    gPrinter = FuzzInstallRenderer("textout", kDevice);
    static const char kPairs[] = "DejaVu Sans=Fuzz Sans;Liberation Serif=Fuzz Uni;";
    SetPrinterDataW(gPrinter, u"FontSubstitutes", REG_BINARY, reinterpret_cast<const BYTE*>(kPairs), sizeof kPairs);
  }
  if (size > 4096) return 0;
  static Language languages[3];
  static const BYTE kPdls[3] = {kPdlPcl5Raster, kPdlHpgl, kPdlPclXl};
  // Made for each input, so the glyphs they cache go with them.
  const std::vector<FONTOBJ*> trueType = {PlatFontCreate("DejaVu Sans", 30, FALSE, FALSE, 0, 300),
                                          PlatFontCreate("Liberation Serif", 40, TRUE, FALSE, 90, 300),
                                          PlatFontCreate("DejaVu Serif", 25, FALSE, TRUE, 30, 300)};
  for (FONTOBJ* f : trueType)
    if (f == nullptr) abort();
  for (int l = 0; l < 3; ++l)
    if (languages[l].dev.pdev == nullptr) Enable(languages[l], kPdls[l]);
  Reader in{data, size};
  Language& lang = languages[in.Byte() % 3];
  if (!DrvStartDoc(lang.dev.pso, const_cast<LPWSTR>(u"Fuzz"), FuzzCurrentJob(gPrinter, 256))) abort();
  const size_t start = in.at;
  FuzzPlayPage(lang.dev, kMostBands, [&](POINTL) {
    in.at = start;
    for (int n = 0; n < kMostCalls && in.at < in.size; ++n) PlayString(lang.dev.pso, lang, in, trueType);
  });
  if (PlatSurfaceIsBanding(lang.dev.surface)) DrvSendPage(lang.dev.pso);
  DrvEndDoc(lang.dev.pso, 0);
  for (FONTOBJ* f : trueType) PlatFontDelete(f);
  return 0;
}
