// Fuzzes the renderer's drawing hooks on a banded PCL 5 raster page: the input
// is a list of drawing calls (paths filled and stroked, lines, brush blits,
// bitmaps copied and stretched, with solid, dithered, hatch and pattern
// brushes and rectangle clips), played through GDI's dispatch once per band
// as GDI plays a page while banding; each band then goes through the raster
// encoders. The first byte picks the monochrome or the colour device, each
// enabled once for the process.
// Call: opcode (1 byte), then its operands, each read as the input allows.
#include <cstdint>
#include <memory>

#include "fuzz/fuzzpcldev.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz Draw";
constexpr int kMostBands = 16;
constexpr int kMostCalls = 64;
HANDLE gPrinter = nullptr;

// The input read from the front; 0 once it is used up.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 1;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // A page coordinate from -32 to 255: the page and a margin round it.
  LONG Coord() { return LONG(Byte() | Byte() << 8) % 288 - 32; }
};

// What one band's playing holds: the brush and clip the calls use.
struct Band {
  Band(SURFOBJ* target, POINTL origin) : pso(target), org(origin) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;
  SURFOBJ* pso;
  POINTL org;
  std::vector<RECTL> clip;  // in page pixels; empty: the whole band
  std::unique_ptr<BRUSHOBJ, void (*)(BRUSHOBJ*)> brush{nullptr, PlatBrushDelete};
  HSURF pattern = nullptr;
  XLATEOBJ* patternXlate = nullptr;
  ~Band() { DropPattern(); }
  void DropPattern() {
    brush.reset();
    if (patternXlate != nullptr) PlatXlateDelete(patternXlate);
    if (pattern != nullptr) EngDeleteSurface(pattern);
    pattern = nullptr, patternXlate = nullptr;
  }
};

CLIPOBJ* MakeClip(const Band& b) {
  const RECTL band{0, 0, b.pso->sizlBitmap.cx, b.pso->sizlBitmap.cy};
  if (b.clip.empty()) return PlatClipCreate(&band, 1);
  std::vector<RECTL> rects;
  for (RECTL r : b.clip) {
    r = {std::max<LONG>(r.left - b.org.x, 0), std::max<LONG>(r.top - b.org.y, 0), std::min<LONG>(r.right - b.org.x, band.right),
         std::min<LONG>(r.bottom - b.org.y, band.bottom)};
    if (r.left < r.right && r.top < r.bottom) rects.push_back(r);
  }
  return PlatClipCreate(rects.data(), static_cast<ULONG>(rects.size()));
}

void SetBrush(Band& b, Reader& in, uint8_t kind) {
  b.DropPattern();
  const ULONG rgb = in.Byte() | in.Byte() << 8 | in.Byte() << 16;
  if (kind == 0) {
    b.brush.reset(PlatBrushCreateSolid(b.pso, (in.Byte() & 1) != 0 ? 0xFFFFFFFF : rgb & 1, rgb));
  } else if (kind == 1) {
    b.brush.reset(PlatBrushCreateHatch(b.pso, in.Byte() % 6, 0, 1, rgb, 0xFFFFFF));
  } else {
    b.pattern = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* cell = b.pattern != nullptr ? EngLockSurface(b.pattern) : nullptr;
    if (cell == nullptr) return;
    for (int y = 0; y < 8; ++y) static_cast<BYTE*>(cell->pvScan0)[y * cell->lDelta] = in.Byte();
    const ULONG table[2] = {rgb, 0xFFFFFF};
    b.patternXlate = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_RGB);
    if (b.patternXlate != nullptr) b.brush.reset(PlatBrushCreatePattern(b.pso, cell, b.patternXlate));
    EngUnlockSurface(cell);
  }
}

// A path of up to 16 points, each a line or (with the high bit of its count
// byte) a run of Bezier curves, with or without closing.
PATHOBJ* MakePath(const Band& b, Reader& in) {
  PATHOBJ* path = EngCreatePath();
  const uint8_t head = in.Byte();
  auto point = [&] { return POINTFIX{(in.Coord() - b.org.x) * 16 + (in.Byte() & 15), (in.Coord() - b.org.y) * 16}; };
  PATHOBJ_bMoveTo(path, point());
  std::vector<POINTFIX> points((head & 15) + 1);
  for (POINTFIX& p : points) p = point();
  if ((head & 0x80) != 0 && points.size() >= 3) {
    PATHOBJ_bPolyBezierTo(path, points.data(), static_cast<ULONG>(points.size() / 3 * 3));
  } else {
    PATHOBJ_bPolyLineTo(path, points.data(), static_cast<ULONG>(points.size()));
  }
  if ((head & 0x40) != 0) PATHOBJ_bCloseFigure(path);
  return path;
}

// A source bitmap of 1, 4, 8 or 24 bits a pixel, up to 32 x 32, from the input.
HSURF MakeBitmap(Reader& in, SIZEL* size) {
  static constexpr ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_24BPP};
  const ULONG format = kFormats[in.Byte() & 3];
  *size = SIZEL{in.Byte() % 32 + 1, in.Byte() % 32 + 1};
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(*size, 0, format, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = h != nullptr ? EngLockSurface(h) : nullptr;
  if (so == nullptr) return h;
  for (LONG y = 0; y < size->cy; ++y) {
    for (LONG x = 0; x < std::abs(so->lDelta); ++x) static_cast<BYTE*>(so->pvScan0)[y * so->lDelta + x] = in.Byte();
  }
  EngUnlockSurface(so);
  return h;
}

void Blit(Band& b, Reader& in, CLIPOBJ* clip, bool stretch) {
  SIZEL size;
  HSURF h = MakeBitmap(in, &size);
  SURFOBJ* src = h != nullptr ? EngLockSurface(h) : nullptr;
  ULONG table[256];
  for (ULONG i = 0; i < 256; ++i) table[i] = i * 0x010101;
  XLATEOBJ* xlo = PlatXlateCreateTable(table, 256, PAL_INDEXED, PAL_RGB);
  const LONG x = in.Coord() - b.org.x, y = in.Coord() - b.org.y;
  RECTL dest{x, y, x + (stretch ? in.Byte() * 2 + 1 : size.cx), y + (stretch ? in.Byte() * 2 + 1 : size.cy)};
  POINTL zero{0, 0};
  if (src != nullptr && xlo != nullptr) {
    if (stretch) {
      RECTL whole{0, 0, size.cx, size.cy};
      PlatDrvStretchBlt(b.pso, src, nullptr, clip, xlo, nullptr, &zero, &dest, &whole, nullptr, HALFTONE);
    } else if ((in.Byte() & 1) != 0) {
      PlatDrvCopyBits(b.pso, src, clip, xlo, &dest, &zero);
    } else {
      const ROP4 rop = in.Byte() | in.Byte() << 8;
      PlatDrvBitBlt(b.pso, src, nullptr, clip, xlo, &dest, &zero, nullptr, b.brush.get(), &b.org, rop);
    }
  }
  if (xlo != nullptr) PlatXlateDelete(xlo);
  if (src != nullptr) EngUnlockSurface(src);
  if (h != nullptr) EngDeleteSurface(h);
}

// One call; false when the input is used up.
bool PlayCall(Band& b, Reader& in) {
  if (in.at >= in.size) return false;
  const uint8_t op = in.Byte();
  if (op % 8 < 3) return SetBrush(b, in, op % 8), true;
  if (op % 8 == 3) {
    b.clip.clear();
    for (int n = in.Byte() % 5; n > 0; --n) b.clip.push_back(RECTL{in.Coord(), in.Coord(), in.Coord(), in.Coord()});
    return true;
  }
  if (b.brush == nullptr) SetBrush(b, in, 0);
  CLIPOBJ* clip = MakeClip(b);
  POINTL org{-b.org.x, -b.org.y};
  if (op % 8 == 4 || op % 8 == 5) {
    PATHOBJ* path = MakePath(b, in);
    if (op % 8 == 4) {
      PlatDrvFillPath(b.pso, path, clip, b.brush.get(), &org, 0x0D0D, (op & 8) != 0 ? FP_WINDINGMODE : FP_ALTERNATEMODE);
    } else {
      LINEATTRS line{};
      if ((op & 8) != 0) line.fl = LA_GEOMETRIC, line.elWidth.e = static_cast<FLOATL>(in.Byte() % 40);
      else line.elWidth.l = 1;
      PlatDrvStrokePath(b.pso, path, clip, nullptr, b.brush.get(), &org, &line, 0x0D0D);
    }
    EngDeletePath(path);
  } else if (op % 8 == 6) {
    RECTL r{in.Coord() - b.org.x, in.Coord() - b.org.y, in.Coord() - b.org.x, in.Coord() - b.org.y};
    const ROP4 rop = (op & 8) != 0 ? 0xF0F0 : in.Byte() | in.Byte() << 8;
    if (r.left < r.right && r.top < r.bottom) {
      PlatDrvBitBlt(b.pso, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, b.brush.get(), &org, rop);
    }
  } else {
    Blit(b, in, clip, (op & 8) != 0);
  }
  PlatClipDelete(clip);
  return true;
}

// A page of 256 x 160 printable pixels at 300 dpi: small enough that each
// input paints few pixels, while the page is played through the same band
// walk as a larger one and every band goes through the raster encoders.
void MakeDevmode(PCLDEVMODE* dm, bool colour) {
  FuzzBasePclDevmode(dm, kDevice);
  FuzzSmallPage(dm);
  for (PAGEFORMAT& pf : dm->pageFormats) {
    pf.paperWidth = pf.logicalWidth = pf.usedPaperWidth = pf.usedLogicalWidth = 324;
    pf.paperLength = pf.logicalLength = pf.usedPaperLength = pf.usedLogicalLength = 226;
    pf.printableWidth = pf.usedPrintableWidth = 256;
    pf.printableLength = pf.usedPrintableLength = 160;
  }
  if (colour) dm->dmPublic.dmColor = DMCOLOR_COLOR;
}

// The monochrome and the colour device, each enabled once for the process as
// a DC serves document after document; they go at exit.
FUZZDEVICE& DeviceFor(bool colour) {
  static FUZZDEVICE devices[2];
  FUZZDEVICE& dev = devices[colour ? 1 : 0];
  if (dev.pdev == nullptr) {
    PCLDEVMODE dm;
    MakeDevmode(&dm, colour);
    if (!FuzzEnableDevice(dev, &dm.dmPublic, gPrinter, kDevice)) abort();  // the base DEVMODE is valid
  }
  return dev;
}

}  // namespace

// Each input is one document of one page on the device of its first byte; the
// renderer stores no printer data, so the printer needs no reset between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) gPrinter = FuzzInstallRenderer("draw", kDevice);
  if (size < 1 || size > 8192) return 0;
  FUZZDEVICE& dev = DeviceFor((data[0] & 1) != 0);
  if (!DrvStartDoc(dev.pso, const_cast<LPWSTR>(u"Fuzz"), FuzzCurrentJob(gPrinter, 256))) abort();
  FuzzPlayPage(dev, kMostBands, [&](POINTL origin) {
    Band band(dev.pso, origin);
    Reader in{data, size};
    for (int n = 0; n < kMostCalls && PlayCall(band, in); ++n) {
    }
  });
  DrvEndDoc(dev.pso, 0);
  return 0;
}
