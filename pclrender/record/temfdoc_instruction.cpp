// The instruction page of a job printed duplex by hand: the query of
// 0x7FFFFFF8, the page with the instruction picture of 0x7FFFFFF7 (a packed
// device-independent bitmap from the UI DLL, read with every size checked,
// written as a stretched bitmap record 81) and the further page of 0x7FFFFFF6.
#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "pclrender/record/temfdoc_impl.h"

namespace {

constexpr ULONG kQuerySize = 16;
constexpr WORD kOptionOrientation = 1;
constexpr WORD kOptionCopies = 3;
constexpr DWORD kCopyRop3 = 0xCC;

bool PageOpen(const PDEV* pdev) { return (pdev->sOutputState & kTemfPageOpen) != 0; }
bool Portrait(const PDEV* pdev) { return pdev->pfPage.orientation == 1 || pdev->pfPage.orientation == -1; }

// A job that gets an instruction page: printed duplex by hand, a duplex
// setting and more than one page.
bool WantsInstructions(const PDEV* pdev, SHORT duplex) {
  return TemfHandDuplexCapable(pdev) && duplex != 1 && pdev->wPageCount > 1;
}

// The kept picture, read as a packed bitmap: header, colour table, bits.
struct PICTURE {
  LONG width = 0;
  LONG height = 0;  // negative: top row first
  WORD bitsPerPixel = 0;
  DWORD colours = 0;
  DWORD colourTable[256] = {};
  DWORD stride = 0;
  DWORD rows = 0;
  const BYTE* bits = nullptr;
};

// FALSE for a picture that is not an uncompressed 1-, 4-, 8- or 24-bit
// bitmap whose table and rows lie within the bytes given.
bool ReadPicture(const BYTE* bytes, DWORD size, PICTURE* picture) {
  if (bytes == nullptr || size < kTemfBitmapInfoHeader) return false;
  const DWORD headerSize = Get32Le(bytes);
  picture->width = static_cast<LONG>(Get32Le(bytes + 4));
  picture->height = static_cast<LONG>(Get32Le(bytes + 8));
  picture->bitsPerPixel = Get16Le(bytes + 14);
  const DWORD compression = Get32Le(bytes + 16);
  DWORD used = Get32Le(bytes + 32);
  const WORD bpp = picture->bitsPerPixel;
  if (headerSize < kTemfBitmapInfoHeader || headerSize > size || compression != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  if (picture->width <= 0 || picture->width > 0x7FFF || picture->height == 0 || picture->height < -0x7FFF ||
      picture->height > 0x7FFF) {
    return false;
  }
  const DWORD most = bpp == 24 ? 0 : 1u << bpp;
  if (used == 0) used = most;
  if (used > most) return false;
  picture->colours = used;
  const DWORD tableAt = headerSize;
  if (size - tableAt < 4 * used) return false;
  for (DWORD i = 0; i < used; ++i) {
    const BYTE* entry = bytes + tableAt + 4 * i;
    picture->colourTable[i] = entry[2] | static_cast<DWORD>(entry[1]) << 8 | static_cast<DWORD>(entry[0]) << 16;
  }
  picture->stride = (static_cast<DWORD>(picture->width) * bpp + 31) / 32 * 4;
  picture->rows = static_cast<DWORD>(picture->height < 0 ? -picture->height : picture->height);
  const DWORD bitsAt = tableAt + 4 * used;
  if ((size - bitsAt) / picture->stride < picture->rows) return false;
  picture->bits = bytes + bitsAt;
  return true;
}

// The picture one inch wide on the page, scaled down to the printable area,
// centred across and in the upper part of the page.
void PlacePicture(const PDEV* pdev, const PICTURE& picture, RECTL* target) {
  const LONG printableWidth = pdev->pfPage.printableWidth;
  const LONG printableHeight = pdev->pfPage.printableLength;
  const LONG pictureHeight = static_cast<LONG>(picture.rows);
  LONG w = pdev->wResolution;
  LONG h = pictureHeight * w / picture.width;
  if (w > printableWidth || h > printableHeight) {
    if (w - printableWidth > h - printableHeight) {
      w = printableWidth;
      h = pictureHeight * w / picture.width;
    } else {
      h = printableHeight;
      w = pictureHeight > 0 ? picture.width * h / pictureHeight : 0;
    }
  }
  target->left = std::max<LONG>((printableWidth - w) / 2, pdev->pfPage.leftMargin);
  target->top = std::max<LONG>((printableWidth - h) / 4, pdev->pfPage.topMargin);
  target->right = w;
  target->bottom = h;
}

BOOL WritePicture(PDEV* pdev) {
  PICTURE picture;
  const bool readable = ReadPicture(static_cast<const BYTE*>(pdev->pInstructionPicture), pdev->cbInstructionPicture,
                                    &picture);
  BOOL written = TRUE;
  if (readable) {
    RECTL place{};
    PlacePicture(pdev, picture, &place);
    BYTE info[TemfBitmapInfoSize(256)];
    const LONG rowPixels = static_cast<LONG>(picture.stride * 8 / picture.bitsPerPixel);
    TEMFBITMAP bitmap{};
    bitmap.type = EMR_STRETCHDIBITS;
    bitmap.infoSize =
        TemfPutBitmapInfo(info, rowPixels, picture.height, picture.bitsPerPixel, picture.colourTable, picture.colours);
    bitmap.info = info;
    bitmap.bits = picture.bits;
    bitmap.stride = picture.stride;
    bitmap.rows = picture.rows;
    bitmap.width = static_cast<DWORD>(picture.width);
    bitmap.bitsPerPixel = picture.bitsPerPixel;
    bitmap.compress = FALSE;
    bitmap.noRawSize = TRUE;
    BYTE* head = bitmap.head;
    Put32Le(head + 24, static_cast<DWORD>(place.left));
    Put32Le(head + 28, static_cast<DWORD>(place.top));
    Put32Le(head + 40, static_cast<DWORD>(picture.width));
    Put32Le(head + 44, picture.rows);
    Put32Le(head + 72, kCopyRop3);
    Put32Le(head + 76, static_cast<DWORD>(place.right));
    Put32Le(head + 80, static_cast<DWORD>(place.bottom));
    written = TemfWriteBitmapRecord(pdev, &bitmap);
  }
  GlobalFree(pdev->pInstructionPicture);
  pdev->pInstructionPicture = nullptr;
  pdev->cbInstructionPicture = 0;
  return written;
}

// Turns a landscape page to portrait: page size, printable size and
// printable origin swap their two values.
void TurnToPortrait(PDEV* pdev) {
  PAGEFORMAT& pf = pdev->pfPage;
  std::swap(pf.paperWidth, pf.paperLength);
  std::swap(pf.printableWidth, pf.printableLength);
  std::swap(pf.leftMargin, pf.topMargin);
}

// The option records of the instruction page: portrait and one copy for the
// write, the kept values after it.
BOOL WriteInstructionOptions(PDEV* pdev) {
  WORD orientation = 0;
  WORD copies = 0;
  const BOOL hadOrientation = SetOptionRecordValue(pdev, kOptionOrientation, 1, &orientation);
  const BOOL hadCopies = SetOptionRecordValue(pdev, kOptionCopies, 1, &copies);
  const BOOL written = TemfWriteOptionRecords(pdev);
  if (hadOrientation) (void)SetOptionRecordValue(pdev, kOptionOrientation, orientation, nullptr);
  if (hadCopies) (void)SetOptionRecordValue(pdev, kOptionCopies, copies, nullptr);
  return written;
}

// Ends the page that is open, so that no page-end record is written twice.
BOOL CloseOpenPage(PDEV* pdev) {
  if (!PageOpen(pdev)) return TRUE;
  const BOOL closed = TemfClosePage(pdev);
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState & ~kTemfPageOpen);
  return closed;
}

BOOL OpenEscapePage(PDEV* pdev) {
  pdev->wCopies = 1;
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState | kTemfPageOpen);
  return TemfWritePageSettings(pdev);
}

}  // namespace

ULONG TemfInstructionQuery(PDEV* pdev, ULONG cjOut, BYTE* pvOut) {
  const SHORT dmDuplex = pdev->pDevmode != nullptr ? pdev->pDevmode->dmPublic.dmDuplex : 1;
  if (WantsInstructions(pdev, pdev->bDuplex)) {
    if (pvOut == nullptr) return 0;
    if (cjOut >= kQuerySize) {
      const bool portrait = Portrait(pdev);
      const DWORD width = static_cast<DWORD>(static_cast<LONG>(pdev->pfPage.paperWidth));
      const DWORD height = static_cast<DWORD>(static_cast<LONG>(pdev->pfPage.paperLength));
      Put32Le(pvOut, pdev->wResolution);
      Put32Le(pvOut + 4, portrait ? width : height);
      Put32Le(pvOut + 8, portrait ? height : width);
      Put32Le(pvOut + 12, pdev->pDevmode != nullptr ? pdev->pDevmode->manualDuplexInstructions : 0);
    }
    return static_cast<ULONG>(static_cast<LONG>(dmDuplex));
  }
  return pdev->bDuplex != 1 && pdev->wPageCount > 1 ? pdev->bDuplex : 0;
}

ULONG TemfInstructionPage(PDEV* pdev, ULONG cjIn, const BYTE* pvIn) {
  if (pdev->pInstructionPicture != nullptr) GlobalFree(pdev->pInstructionPicture);
  pdev->pInstructionPicture = nullptr;
  pdev->cbInstructionPicture = 0;
  if (cjIn != 0) {
    pdev->pInstructionPicture = GlobalAlloc(GMEM_FIXED, cjIn);
    if (pdev->pInstructionPicture != nullptr) {
      std::memcpy(pdev->pInstructionPicture, pvIn, cjIn);
      pdev->cbInstructionPicture = cjIn;
    }
  }
  if (pdev->sOutputState <= 0) {
    pdev->dwNextObject = 0;
    pdev->sOutputState = 0;
    return 0;
  }
  if (!CloseOpenPage(pdev)) return 0;
  const SHORT dmDuplex = pdev->pDevmode != nullptr ? pdev->pDevmode->dmPublic.dmDuplex : 1;
  if (!WantsInstructions(pdev, dmDuplex)) return 0;
  if (pdev->pDevmode->manualDuplexInstructions == 0) return 1;
  TemfCountEscapePage(pdev);
  if (!Portrait(pdev)) {
    TurnToPortrait(pdev);
    if (!TemfSetPageOffset(pdev, pdev->wPageCount) || !WriteInstructionOptions(pdev)) return 0;
    pdev->pfPage.orientation = 1;
  }
  if (!OpenEscapePage(pdev)) return 0;
  if (pdev->pInstructionPicture != nullptr && !WritePicture(pdev)) return 0;
  TemfSetPageFlags(pdev, kTemfFlagDrawing);
  return 1;
}

ULONG TemfInstructionPageEnd(PDEV* pdev, ULONG cjIn) {
  if (cjIn == 0) return 1;
  if (pdev->sOutputState <= 0) {
    pdev->dwNextObject = 0;
    pdev->sOutputState = 0;
    return 0;
  }
  if (!CloseOpenPage(pdev)) return 0;
  TemfCountEscapePage(pdev);
  if (!TemfSetPageOffset(pdev, pdev->wPageCount) || !OpenEscapePage(pdev)) return 0;
  return 1;
}
