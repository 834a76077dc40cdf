// Fuzzes the font queries over a device-font list as the renderer takes one
// from the font summary file: the input is the list's bytes, laid into an
// enabled PDEV in place of its own list; the face counts are made from it and
// every face is asked for its IFIMETRICS, glyph set, kerning pairs, glyph
// metrics, extents and advance widths.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzzpcldev.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz Font Query";
constexpr ULONG kMostFaces = 64;
HANDLE gPrinter = nullptr;
FUZZDEVICE* gDevice = nullptr;
PCLDEVMODE gDevmode;

void SetUp() {
  gPrinter = FuzzInstallRenderer("fontquery", kDevice);
  FuzzStoreEmptyFontValues(gPrinter);
  FuzzBasePclDevmode(&gDevmode, kDevice);
  gDevmode.listPrinterFonts = 1;
  // Latin 1, Latin 2 and Japanese, so a font may offer several faces.
  gDevmode.charSetMask1 = 0x20003;
  gDevice = new FUZZDEVICE;
  if (!FuzzEnableDevice(*gDevice, &gDevmode.dmPublic, gPrinter, kDevice)) abort();
}

void AskFace(PDEV* pdev, ULONG face) {
  DHPDEV d = reinterpret_cast<DHPDEV>(pdev);
  ULONG_PTR id = 0;
  if (IFIMETRICS* ifi = DrvQueryFont(d, 0, face, &id)) {
    if (ifi->cjThis < sizeof(IFIMETRICS) || static_cast<ULONG>(ifi->dpwszFaceName) >= ifi->cjThis) __builtin_trap();
    DrvFree(ifi, id);
  }
  DrvFree(DrvQueryFontTree(d, 0, face, QFT_GLYPHSET, &id), id);
  DrvFree(DrvQueryFontTree(d, 0, face, QFT_KERNPAIRS, &id), id);
  const XFORML m{0.05f, 0, 0, 0.05f, 0, 0};
  IFIMETRICS none{};
  FONTOBJ* fo = PlatFontCreateDevice(face, &m, &none, 600);
  if (fo == nullptr) return;
  HGLYPH hg[] = {0, 0x20, 0x41, 0xFF, 0x100, 0x3042, 0xFFFE};
  USHORT widths[7];
  DrvQueryAdvanceWidths(d, fo, QAW_GETWIDTHS, hg, widths, 7);
  GLYPHDATA gd;
  for (HGLYPH h : hg) DrvQueryFontData(d, fo, QFD_GLYPHANDBITMAP, h, &gd, nullptr, 0);
  FD_DEVICEMETRICS dm;
  DrvQueryFontData(d, fo, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm);
  PlatFontDelete(fo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  if (gPrinter == nullptr) SetUp();
  PDEV* pdev = reinterpret_cast<PDEV*>(gDevice->pdev);
  if (pdev->pFontList != nullptr) GlobalFree(pdev->pFontList);
  pdev->pFontList = GlobalAlloc(GPTR, size == 0 ? 1 : size);
  if (pdev->pFontList == nullptr) abort();
  if (size > 0) std::memcpy(pdev->pFontList, data, size);
  SetDeviceFontFaceCounts(pdev, &gDevmode);
  ULONG_PTR id = 0;
  const ULONG faces = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(DrvQueryFont(gDevice->pdev, 0, 0, &id)));
  for (ULONG face = 1; face <= faces + 1 && face <= kMostFaces; ++face) AskFace(pdev, face);
  return 0;
}
