// What the PDEV tells GDI: the GDIINFO and DEVINFO records (with the shared
// default halftone pattern size), the default palette, and the number of GDI
// faces each device font offers.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/htpattern.h"
#include "pclrender/ddi/hooks/pdev_build.h"

namespace {

// The device's colour information, in the order of COLORINFO.
constexpr COLORINFO kColourInfo = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0}, {5210, 2100, 0}, {4750, 5100, 0},
    {3127, 3290, 0}, 12500,           12500,          12500,         585,              120,
    0,               0,               0,              10000};

// Layout of the device-font list that the face counts read.
constexpr DWORD kFontListHead = 1280;
constexpr DWORD kFontRecordSize = 192;
constexpr DWORD kRecordSignatureTable = 40;  // the 24-byte font signature, code-page masks at 16 and 20
constexpr DWORD kAbsentOffset = 0xFFFF;

// TRUE for the raster languages in direct mode with a monochrome page.
bool IsMonoRaster(const PDEV* pdev) {
  return (pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster) && pdev->bOutputMode != kOutputRecorded &&
         pdev->fColour == 0;
}

// One of the three logical fonts of DEVINFO.
LOGFONTW DeviceFont(LONG height, BYTE pitchAndFamily, const char16_t* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = 400;
  font.lfPitchAndFamily = pitchAndFamily;
  const size_t length = std::char_traits<char16_t>::length(face);
  // At most 31 units are copied into the zeroed record, so a longer name is cut and the face name
  // still ends in a NUL.
  std::memcpy(font.lfFaceName, face, std::min<size_t>(length, LF_FACESIZE - 1) * sizeof(WCHAR));
  return font;
}

// The 32-bit value at `offset` of a block of `size` bytes, 0 when it lies outside.
DWORD ReadListDword(const BYTE* list, SIZE_T size, SIZE_T offset) {
  // The offset is compared before the subtraction, so `size - offset` cannot wrap; adding 4 to the
  // offset instead could wrap for a huge value.
  return offset <= size && size - offset >= 4 ? Get32Le(list + offset) : 0;
}

}  // namespace

// Runs before ResolveOutputMode in FinishPdev, so nothing here may depend on the output mode. The
// resolution must be positive because it is used as a divisor.
void FillGdiInfo(PDEV* pdev, ULONG size, GDIINFO* gdiInfo) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const LONG dpi = pdev->wResolution;
  const bool rich = !(pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster) || pdev->fColour != 0;
  GDIINFO info{};
  info.ulVersion = 0x47B;
  info.ulTechnology = DT_RASPRINTER;
  // MulDiv rounds to tenths of a millimetre, then the division drops the fraction: 4800 pixels at
  // 600 dpi give 2032 tenths, so 203 mm.
  info.ulHorzSize = static_cast<ULONG>(MulDiv(pf.printableWidth, 254, dpi) / 10);
  info.ulVertSize = static_cast<ULONG>(MulDiv(pf.printableLength, 254, dpi) / 10);
  info.ulHorzRes = static_cast<ULONG>(pf.printableWidth);
  info.ulVertRes = static_cast<ULONG>(pf.printableLength);
  info.cBitsPixel = pdev->fColour != 0 ? 24 : 1;
  info.cPlanes = 1;
  info.ulNumColors = rich ? 8 : 2;
  info.ulLogPixelsX = info.ulLogPixelsY = static_cast<ULONG>(dpi);
  info.flTextCaps = pdev->bPdl == kPdlPclXl || pdev->bPdl == kPdlMetafile ? 0x19F7 : 0x1809;
  info.ulAspectX = info.ulAspectY = static_cast<ULONG>(dpi);
  // The diagonal is the resolution times the square root of 2 in integer arithmetic: 600 dpi gives
  // 848.
  info.ulAspectXY = static_cast<ULONG>(dpi * 1414 / 1000);
  info.xStyleStep = 1;
  info.yStyleStep = 1;
  info.denStyleStep = dpi / 25;
  info.ptlPhysOffset = POINTL{pf.leftMargin, pf.topMargin};
  info.szlPhysSize = SIZEL{pf.paperWidth, pf.paperLength};
  info.ciDevice = kColourInfo;
  const DWORD pattern = PickDefaultHTPatSize(static_cast<DWORD>(dpi), static_cast<DWORD>(dpi), FALSE);
  // A pattern size above 15 is replaced by 14; lower values pass through unchanged.
  info.ulHTPatternSize = pattern > 15 ? 14 : pattern;
  info.ulHTOutputFormat = rich ? HT_FORMAT_4BPP : HT_FORMAT_1BPP;
  info.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  // A smaller caller buffer receives only the leading part of the record; bytes beyond the record
  // in a larger one stay untouched.
  if (gdiInfo != nullptr) std::memcpy(gdiInfo, &info, std::min<ULONG>(size, sizeof info));
}

// Must follow ResolveOutputMode, which sets the journal byte and the output mode read here. The
// PDEV keeps ownership of the palette whose handle is reported, and FreePdev deletes it.
BOOL FillDevInfo(PDEV* pdev, ULONG size, DEVINFO* devInfo) {
  const bool metafile = pdev->bPdl == kPdlMetafile;
  // Ten points in device pixels, rounded: 300 dpi gives 3036 / 72 = 42. The negative sign asks GDI
  // for character height rather than cell height.
  const LONG height = -((static_cast<LONG>(pdev->wResolution) * 10 + 36) / 72);
  DEVINFO info{};
  info.flGraphicsCaps = pdev->fJournal != 0 ? 0x2005FF : 0x2025FF;
  info.lfDefaultFont = DeviceFont(height, 0x31, metafile ? u"Courier New" : u"Courier (W1)");
  info.lfAnsiVarFont = DeviceFont(height, 0x22, metafile ? u"Arial" : u"Arial (W1)");
  info.lfAnsiFixFont = DeviceFont(height, 0x31, metafile ? u"Courier New" : u"Courier (W1)");
  // The value -1 makes GDI ask DrvQueryFont for the number of device fonts later; the metafile
  // language offers none.
  info.cFonts = metafile ? 0 : static_cast<ULONG>(-1);
  // A palette left by an earlier call is deleted first, so a repeated call does not leak it.
  if (pdev->hpalDefault != nullptr) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  if (IsMonoRaster(pdev)) {
    // Index 0 is black and index 1 is white.
    ULONG colours[2] = {0x000000, 0xFFFFFF};
    pdev->hpalDefault = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
    pdev->cPaletteColors = 2;
    info.iDitherFormat = BMF_1BPP;
    info.cxDither = info.cyDither = 32;
  } else {
    pdev->hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    pdev->cPaletteColors = 0x1000000;
    info.iDitherFormat = BMF_24BPP;
  }
  // On failure the caller's record is left unwritten, and DrvEnablePDEV frees the whole PDEV.
  if (pdev->hpalDefault == nullptr) return FALSE;
  info.hpalDefault = pdev->hpalDefault;
  if (devInfo != nullptr) std::memcpy(devInfo, &info, std::min<ULONG>(size, sizeof info));
  return TRUE;
}

// Needs the font list already loaded. Without a list, or for the metafile language, all counts
// stay 0.
void SetDeviceFontFaceCounts(PDEV* pdev, const PCLDEVMODE* devmode) {
  std::memset(pdev->abFaceCount, 0, sizeof pdev->abFaceCount);
  const BYTE* list = static_cast<const BYTE*>(pdev->pFontList);
  if (list == nullptr || pdev->bPdl == kPdlMetafile) return;
  const SIZE_T size = GlobalSize(const_cast<BYTE*>(list));
  WORD count = 0;
  // A block too short for the head leaves the count at 0, so the loop below does nothing.
  if (size >= kFontListHead) std::memcpy(&count, list + 4, sizeof count);
  // Table offsets count from the table area, which follows the string area.
  const SIZE_T strings = kFontListHead + static_cast<SIZE_T>(count) * kFontRecordSize;
  // With 3 fonts the strings start at 1280 + 576 = 1856. If they take 200 bytes, the tables start
  // at 2056, and a record's table offset of 40 puts its masks at 2112 and 2116.
  const SIZE_T tables = strings + ReadListDword(list, size, 8);
  // Fonts beyond the capacity of the count array get no entry.
  for (int i = 0; i < count && i < kPdevFaceCounts; ++i) {
    const SIZE_T record = kFontListHead + static_cast<SIZE_T>(i) * kFontRecordSize;
    const DWORD table = ReadListDword(list, size, record + kRecordSignatureTable);
    int faces = 0;
    if (table != kAbsentOffset) {
      const DWORD mask1 = ReadListDword(list, size, tables + table + 16);
      const DWORD mask2 = ReadListDword(list, size, tables + table + 20);
      // Each character set that both the font and the job's masks contain counts as one face: 0x7
      // with 0x5 gives 2.
      faces = std::popcount(mask1 & devmode->charSetMask1) + std::popcount(mask2 & devmode->charSetMask2);
    }
    // A font without a signature or a shared character set still offers one face. Two 32-bit masks
    // give at most 64, which fits the byte.
    pdev->abFaceCount[i] = static_cast<BYTE>(faces == 0 ? 1 : faces);
  }
}
