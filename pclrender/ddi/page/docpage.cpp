// Document and page control of direct mode: StartDoc checks, font reserve and
// counters; the per-page header (page state, job header, set-up, PCL XL page
// origin and scale, copies, HP-GL/2 picture frame, overlays); the end of a
// page or n-up sheet with its frame; the blank back side and the job's end.
#include "pclrender/ddi/page/docpage.h"

#include <cstring>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxl.h"
#include "pclrender/device/pclxlout.h"

namespace {

constexpr WORD kFinRealPapers = 0x8000;  // finishCaps bit 15
constexpr BYTE kFormFeed = 0x0C;
constexpr ULONG kRopPaint = 252;
constexpr WORD kUnknownValue = 0xFFFF;
// The system error of a StartDoc on a device whose job still runs.
constexpr DWORD kErrorNoSpoolSpace = ERROR_NO_SPOOL_SPACE;

// Device-font list: the record count at 4, 192-byte records from 1280.
constexpr size_t kFontListCount = 4;
constexpr size_t kFontListRecords = 1280;
constexpr size_t kFontRecordSize = 192;
constexpr size_t kRecDownloadName = 28;
constexpr size_t kRecAge = 64;
constexpr size_t kRecMemory = 68;
constexpr size_t kRecSideBuffer = 76;
constexpr size_t kRecUsed = 80;
constexpr DWORD kAbsent = 0xFFFF;

LONG Dpi(const PDEV* pdev) { return pdev->wResolution > 0 ? pdev->wResolution : 1; }
BOOL DuplexAllowed(const PDEV* pdev) { return (pdev->pfPage.flags & 1) != 0 && pdev->bDuplex != 1; }

void PutFormFeed(PCLOUT* out) { OutPutBytes(out, &kFormFeed, 1); }

// Each record of the device-font list, by its byte address.
template <typename Fn>
void ForEachFontRecord(PDEV* pdev, Fn fn) {
  BYTE* list = static_cast<BYTE*>(pdev->pFontList);
  if (list == nullptr) return;
  WORD count;
  std::memcpy(&count, list + kFontListCount, sizeof count);
  for (WORD i = 0; i < count; ++i) fn(list + kFontListRecords + static_cast<size_t>(i) * kFontRecordSize);
}

template <typename T>
T RecordField(const BYTE* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
template <typename T>
void SetRecordField(BYTE* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Ends a PCL XL page that is open: PageCopies and EndPage.
void XlEndPage(PDEV* pdev, PCLOUT* out) {
  XlUInt16Attr(out, XLATTR_PageCopies, IsHoldJob(pdev) ? 1 : pdev->wCopies);
  XlOperator(out, XLOP_EndPage);
  pdev->fXlPageOpen = 0;
}

// Ends a partly filled n-up sheet before a set-up change; the page being
// started then opens the next sheet.
void EndPartSheet(PDEV* pdev, PCLOUT* out) {
  if (pdev->wNupCellIndex <= 1) return;
  if (pdev->bPdl == kPdlPclXl) {
    if (pdev->fXlPageOpen == 0) return;
    XlEndPage(pdev, out);
  } else {
    PutFormFeed(out);
  }
  FlushSpoolBuffer(out);
  pdev->bChange ^= kChangeBackSide;
  pdev->wNupCellIndex = 1;
}

void SendCopies(PDEV* pdev, PCLOUT* out) {
  if (pdev->wPageCount != 1 && (pdev->bChange & kChangeCopies) == 0) return;
  PclCmd(out, '&', 'l', IsHoldJob(pdev) ? 1 : pdev->wCopies, 'X');
  if (IsHoldJob(pdev) && pdev->wCopies > 1 && pdev->wPageCount == 1) PclCmd(out, '&', 'd', pdev->wCopies, 'A');
  pdev->bChange &= static_cast<BYTE>(~kChangeCopies);
}

// The set-up of the page (on the first page and after a set-up change; PCL XL
// opens its page here, PCL 5 also sends it at the first cell of an n-up sheet).
void SendPageSetup(PDEV* pdev, PCLOUT* out) {
  const BOOL setup = pdev->wPageCount == 1 || pdev->fSetupChanged != 0;
  if (setup) {
    if (pdev->wPageCount == 1) {
      pdev->bChange |= kChangeOrientation | kChangePaper | kChangeSource;
      pdev->bChange2 |= kChange2Duplex;
    }
    if (PagesPerSheet(pdev) > 1 || (pdev->bChange2 & kChange2PagesPerSheet) != 0) EndPartSheet(pdev, out);
  }
  if (pdev->bPdl == kPdlPclXl) {
    if (pdev->fXlPageOpen == 0) SendXlBeginPage(pdev, out);
  } else if (setup || (PagesPerSheet(pdev) > 1 && pdev->wNupCellIndex == 1)) {
    SendPcl5PageSetup(pdev, out);
  }
  if (setup) {
    pdev->bChange &= static_cast<BYTE>(~(kChangeSetup | kChangeOrientation | kChangePaper | kChangeSource));
    pdev->bChange2 &= static_cast<BYTE>(~(kChange2Duplex | kChange2PagesPerSheet));
    pdev->fSetupChanged = 0;
  }
}

BOOL IsCellScaled(const PDEV* pdev) {
  return PagesPerSheet(pdev) > 1 || pdev->wCellWidth != static_cast<WORD>(pdev->pfPage.printableWidth) ||
         pdev->wCellHeight != static_cast<WORD>(pdev->pfPage.printableLength);
}

// PCL XL: the page origin of the cell and its scale. With n-up each page of
// the sheet saves the graphics state first (the origin and scale commands
// are relative), and its end restores it.
void SendXlPageOrigin(PDEV* pdev, PCLOUT* out) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const BOOL nup = PagesPerSheet(pdev) > 1;
  const NUPCELL cell = CurrentNupCell(pdev);
  if (nup) XlOperator(out, XLOP_PushGS);
  const LONG x = pf.usedLeftMargin + (nup ? cell.left : 0);
  const LONG y = pf.usedTopMargin + (nup ? cell.top : 0);
  XlSInt16XYAttr(out, XLATTR_PageOrigin, static_cast<SHORT>(x), static_cast<SHORT>(y));
  XlOperator(out, XLOP_SetPageOrigin);
  if (IsCellScaled(pdev) && pf.printableWidth > 0 && pf.printableLength > 0) {
    const float sx = static_cast<float>(pdev->wCellWidth) / static_cast<float>(pf.printableWidth);
    const float sy = static_cast<float>(pdev->wCellHeight) / static_cast<float>(pf.printableLength);
    XlReal32XYAttr(out, XLATTR_PageScale, &sx, &sy);
    XlOperator(out, XLOP_SetPageScale);
  }
  if (!HasXlMediaSize(pf.usedPaperId) && (pdev->finishCaps & kFinRealPapers) == 0) SetXlPageOriginForPaper(pdev, out);
  ResetXlGraphicsState(pdev);
}

// Inches with four decimals, each part written by FormatInt16.
int FormatInches(LONG pixels, LONG dpi, char* text) {
  const LONG tenThousandths = static_cast<LONG>(static_cast<long long>(pixels) * 10000 / dpi);
  int n = FormatInt16(static_cast<SHORT>(tenThousandths / 10000), text);
  text[n++] = '.';
  LONG fraction = tenThousandths % 10000;
  for (LONG unit = 1000; unit >= 1; unit /= 10) {
    n += FormatInt16(static_cast<SHORT>(fraction / unit), text + n);
    fraction %= unit;
  }
  return n;
}

// HP-GL/2: the picture frame of the page or of its cell.
void SendPictureFrame(PDEV* pdev, PCLOUT* out) {
  const PAGEFORMAT& pf = pdev->pfPage;
  if (!IsCellScaled(pdev)) {
    const PCLPARAM origin[] = {{0, 'x', FALSE}, {0, 'Y', FALSE}};
    const PCLPARAM size[] = {{pf.printableWidth720, 'x', FALSE}, {pf.printableLength720, 'Y', FALSE}};
    PclCmdGroup(out, '*', 'p', origin);
    PclCmdGroup(out, '*', 'c', size);
    PclCmd(out, '*', 'c', 0, 'T');
  } else {
    const NUPCELL cell = CurrentNupCell(pdev);
    const LONG dpi = Dpi(pdev);
    const PCLPARAM origin[] = {{cell.left, 'x', FALSE}, {cell.top, 'Y', FALSE}};
    const PCLPARAM size[] = {{MulDiv(pdev->wCellWidth, 720, dpi) + 1, 'x', FALSE},
                             {MulDiv(pdev->wCellHeight, 720, dpi) + 1, 'Y', FALSE}};
    PclCmdGroup(out, '*', 'p', origin);
    PclCmdGroup(out, '*', 'c', size);
    PclCmd(out, '*', 'c', 0, 'T');
    char width[24];
    char height[24];
    FormatInches(pf.printableWidth, dpi, width);
    FormatInches(pf.printableLength, dpi, height);
    const PCLTEXTPARAM inches[] = {{width, 'k'}, {height, 'L'}};
    PclCmdText(out, '*', 'c', inches);
  }
  EnterHpgl(pdev, out, TRUE);
  EnterHpgl(pdev, out, FALSE);
}

// The frame width of an n-up cell: 2, 4 or 6 pixels at 300, 600, 1200 dpi.
LONG FrameWidth(const PDEV* pdev) {
  switch (pdev->wResolution) {
    case 600: return 4;
    case 1200: return 6;
    default: return 2;
  }
}

void PclFillRect(PCLOUT* out, LONG x, LONG y, LONG width, LONG height) {
  const PCLPARAM at[] = {{x, 'x', FALSE}, {y, 'Y', FALSE}};
  PclCmdGroup(out, '*', 'p', at);
  PclCmd(out, '*', 'c', width, 'A');
  PclCmd(out, '*', 'c', height, 'B');
  PclCmd(out, '*', 'c', 0, 'P');
}

// The frame around the current n-up cell (nupBorders), drawn inside the cell.
void SendNupFrame(PDEV* pdev, PCLOUT* out) {
  const NUPCELL c = CurrentNupCell(pdev);
  const LONG f = FrameWidth(pdev);
  if (pdev->bPdl == kPdlPclXl) {
    const SHORT x = pdev->pfPage.usedLeftMargin;
    const SHORT y = pdev->pfPage.usedTopMargin;
    XlOperator(out, XLOP_PushGS);
    XlUByteAttr(out, XLATTR_GrayLevel, 0);
    XlOperator(out, XLOP_SetPenSource);
    XlUByteAttr(out, XLATTR_NullBrush, 0);
    XlOperator(out, XLOP_SetBrushSource);
    XlUInt16Attr(out, XLATTR_PenWidth, static_cast<WORD>(f));
    XlOperator(out, XLOP_SetPenWidth);
    XlSInt16BoxAttr(out, XLATTR_BoundingBox, static_cast<SHORT>(x + c.left), static_cast<SHORT>(y + c.top),
                    static_cast<SHORT>(x + c.right), static_cast<SHORT>(y + c.bottom));
    XlOperator(out, XLOP_Rectangle);
    XlOperator(out, XLOP_PopGS);
    return;
  }
  ExitHpgl(pdev, out, FALSE);
  if (pdev->fColour != 0) {
    PclCmd(out, '*', 'p', 0, 'P');
    PclCmd(out, '*', 'r', 1, 'U');
    PclCmd(out, '*', 'v', 1, 'S');
  }
  const LONG width = c.right - c.left;
  const LONG height = c.bottom - c.top;
  PclFillRect(out, c.left, c.top, width, f);
  PclFillRect(out, c.left, c.bottom - f, width, f);
  PclFillRect(out, c.left, c.top, f, height);
  PclFillRect(out, c.right - f, c.top, f, height);
  if (pdev->fColour != 0) PclCmd(out, '*', 'p', 1, 'P');
}

// The band starts the page white; what the band's ink record knows to be
// white already is left alone.
void FillBandWhite(PDEV* pdev) {
  if (!IsRasterPdl(pdev) || pdev->psoBand == nullptr || pdev->psoBand->pvBits == nullptr) return;
  WhitenBand(pdev);
}

}  // namespace

NUPCELL CurrentNupCell(const PDEV* pdev) {
  NUPCELL cell{0, 0, 0, 0};
  const auto* table = static_cast<const DWORD*>(pdev->pNupCells);
  if (table == nullptr) return cell;
  const WORD pages = PagesPerSheet(pdev);
  WORD index = pages == 1 ? 1 : pdev->wNupCellIndex;
  if (index < 1 || index > pages) index = 1;
  const DWORD* entry = table + static_cast<size_t>(index - 1) * 4;
  cell.left = static_cast<SHORT>(entry[0] & 0xFFFF);
  cell.top = static_cast<SHORT>(entry[1] & 0xFFFF);
  cell.right = static_cast<SHORT>(entry[2] & 0xFFFF);
  cell.bottom = static_cast<SHORT>(entry[3] & 0xFFFF);
  return cell;
}

void ResetFontDownloadState(PDEV* pdev) {
  ForEachFontRecord(pdev, [](BYTE* record) {
    SetRecordField<WORD>(record, kRecAge, 0xFFFF);
    record[kRecUsed] = 0;
    HGLOBAL side = RecordField<HGLOBAL>(record, kRecSideBuffer);
    if (side != nullptr) GlobalFree(side);
    SetRecordField<HGLOBAL>(record, kRecSideBuffer, nullptr);
  });
  pdev->wPageFontCount = 0;
  pdev->wPageDownloadFlag = 0;
}

LONG ComputeFontMemoryReserve(PDEV* pdev) {
  LONG sum = 0;
  ForEachFontRecord(pdev, [&](BYTE* record) {
    const DWORD size = RecordField<DWORD>(record, kRecMemory);
    const BOOL noDownload = RecordField<DWORD>(record, kRecDownloadName) == kAbsent;
    const BOOL used = RecordField<WORD>(record, kRecAge) != 0xFFFF;
    if (size == 0 || (!noDownload && !used)) return;
    sum += static_cast<LONG>(size);
    record[kRecUsed] = 0;
    ++pdev->wPageFontCount;
  });
  return pdev->memoryTracking != 0 ? kFontReserve + sum : 0;
}

void StartPageFontCheck(PDEV* pdev) {
  ForEachFontRecord(pdev, [](BYTE* record) { record[kRecUsed] = 0; });
  pdev->wPageFontCount = 0;
}

// The per-page header; the first page carries the job header.
void WriteJobHeader(PDEV* pdev, PCLOUT* out) {
  pdev->wBandsWanted = 1;
  pdev->bBandPending = 1;
  pdev->wDrawState = 0;
  pdev->wCursorX = kUnknownValue;
  pdev->wCursorY = kUnknownValue;
  pdev->wCurDevFont = kUnknownValue;
  pdev->wTTSymbolSet = kUnknownValue;
  StartPageFontCheck(pdev);
  if (pdev->wNupCellIndex > PagesPerSheet(pdev)) pdev->wNupCellIndex = 1;
  // The job header may have gone out before the first page (bytes passed
  // through ahead of it); HP-GL/2 is set up again only on later pages.
  if ((pdev->bChange & kChangeJobHeaderSent) == 0) {
    WritePjlJobHeader(pdev, out);
  } else if (pdev->bPdl == kPdlHpgl && pdev->wPageCount > 1) {
    ExitHpgl(pdev, out, TRUE);
  }
  PurgeDbcsDownloadFonts(pdev, out);
  SendPageSetup(pdev, out);
  if (pdev->bPdl == kPdlPclXl) {
    SendXlPageOrigin(pdev, out);
  } else {
    SendCopies(pdev, out);
  }
  FlushSpoolBuffer(out);
  if (pdev->bPdl == kPdlHpgl) SendPictureFrame(pdev, out);
  if (IsRasterPdl(pdev)) {
    PclCmd(out, '%', 0, 1, 'B');
    OutPutText(out, kHpglComment);
    PclCmd(out, '%', 0, 0, 'A');
    if (pdev->fColour != 0 && pdev->bPdl == kPdlColorRaster) {
      SelectPalette(pdev, out, PALETTE_HostRaster, nullptr, 0, FALSE, FALSE, 0);
    }
  }
  CallPclOverlay(pdev, out, 1);
  CallXlOverlay(pdev, out, 1, pdev->pfPage.paperId);
}

BOOL DocStartDoc(PDEV* pdev, LPCWSTR docName) {
  if (pdev->sOutputState != 0) {
    EngSetLastError(kErrorNoSpoolSpace);
    return FALSE;
  }
  ResetFontDownloadState(pdev);
  ResetDownloadFontTable(pdev);
  pdev->lMemLeft = pdev->lMemBudget - ComputeFontMemoryReserve(pdev);
  pdev->wPageCount = 0;
  pdev->wPagesFinished = 0;
  pdev->wNupCellIndex = 0;
  pdev->bChange = 0;
  pdev->bChange2 = 0;
  pdev->fXlPageOpen = 0;
  if (pdev->fColour != 0) ClearPaletteCache(pdev);
  if (pdev->lMemLeft < kMinJobMemory) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (pdev->pwszDocName != nullptr) HeapFree(pdev->hHeap, 0, pdev->pwszDocName);
  pdev->pwszDocName = nullptr;
  if (docName != nullptr) {
    const size_t bytes = (static_cast<size_t>(lstrlenW(docName)) + 1) * sizeof(WCHAR);
    pdev->pwszDocName = static_cast<LPWSTR>(HeapAlloc(pdev->hHeap, 0, bytes));
    if (pdev->pwszDocName == nullptr) return FALSE;
    std::memcpy(pdev->pwszDocName, docName, bytes);
  }
  pdev->sOutputState = 1;
  return TRUE;
}

BOOL DocStartPage(PDEV* pdev, PCLOUT* out) {
  FillBandWhite(pdev);
  if (pdev->sOutputState <= 0) return FALSE;
  if ((pdev->sOutputState & kOutputPageOpen) != 0) return TRUE;
  CountNewPage(pdev);
  WriteJobHeader(pdev, out);
  if (pdev->sOutputState > 0) pdev->sOutputState |= kOutputPageOpen;
  return TRUE;
}

void DocFinishPage(PDEV* pdev, PCLOUT* out) {
  pdev->bBandPending = 1;
  const WORD perSheet = PagesPerSheet(pdev);
  if (perSheet > 1 && pdev->bPdl == kPdlPclXl && pdev->fXlPageOpen != 0) XlOperator(out, XLOP_PopGS);
  if (perSheet > 1 && pdev->nupBorders != 0) SendNupFrame(pdev, out);
  if (IsRasterPdl(pdev)) {
    FlushAllSpoolBuffers(out);
    SelectPclRop(pdev, out, kRopPaint);
  } else if (pdev->bPdl == kPdlHpgl) {
    EnterHpgl(pdev, out, FALSE);
  }
  CallPclOverlay(pdev, out, 0);
  CallXlOverlay(pdev, out, 0, pdev->pfPage.paperId);
  if (pdev->bPdl == kPdlHpgl) ExitHpgl(pdev, out, TRUE);
  ForgetForegroundColor(pdev);
  if (perSheet == 1 || pdev->wNupCellIndex == perSheet) {
    if (pdev->bPdl == kPdlPclXl) {
      if (pdev->fXlPageOpen != 0) XlEndPage(pdev, out);
    } else {
      PutFormFeed(out);
    }
    FlushSpoolBuffer(out);
    pdev->bChange ^= kChangeBackSide;
  }
  pdev->wPagesFinished = pdev->wPageCount;
}

BOOL DocSendPage(PDEV* pdev, PCLOUT* out) {
  if (pdev->sOutputState <= 0) return FALSE;
  if ((pdev->sOutputState & kOutputPageOpen) == 0) CountNewPage(pdev);
  // A band that could not be sent fails the page, which is still ended.
  const BOOL sent = SendBand(pdev);
  DocFinishPage(pdev, out);
  if (pdev->sOutputState <= 0 || !sent) return FALSE;
  FlushSpoolBuffer(out);
  FreeTextRecordLists(pdev);
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState & ~kOutputPageOpen);
  return TRUE;
}

BOOL DocEndDoc(PDEV* pdev, PCLOUT* out) {
  const WORD perSheet = PagesPerSheet(pdev);
  if (pdev->bPdl == kPdlPclXl) {
    if (pdev->fXlPageOpen != 0) XlEndPage(pdev, out);
  } else if (perSheet > 1 && pdev->wNupCellIndex != 0 && pdev->wNupCellIndex != perSheet) {
    // The last sheet was not completed by its last page.
    PutFormFeed(out);
  }
  FlushSpoolBuffer(out);
  const DWORD sides = (static_cast<DWORD>(pdev->wPagesFinished) + perSheet - 1) / perSheet;
  if (pdev->duplexUnit != 0 && DuplexAllowed(pdev) && (sides & 1) != 0 && Flowing(pdev) &&
      pdev->bPdl != kPdlPclXl) {
    (void)SelectPaperSize(pdev, out);
    pdev->wPagesFinished = pdev->wPageCount;
    ++pdev->wPageCount;
    FlushSpoolBuffer(out);
  }
  if (Flowing(pdev)) {
    // A PCL XL session exists only once the job header opened it.
    if (pdev->bPdl == kPdlPclXl) {
      if ((pdev->bChange & kChangeJobHeaderSent) != 0) {
        XlOperator(out, XLOP_CloseDataSource);
        XlOperator(out, XLOP_EndSession);
      }
    } else {
      PclEsc(out, 'E');
    }
    WriteJobTrailerTo(pdev, out);
  }
  pdev->sOutputState = 0;
  return TRUE;
}

BOOL PclStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD) {
  PDEV* pdev = CheckedPdev(pso);
  return pdev != nullptr ? DocStartDoc(pdev, pwszDocName) : FALSE;
}

BOOL PclStartPage(SURFOBJ* pso) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocStartPage(pdev, &out);
}

void FinishPage(PDEV* pdev) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  DocFinishPage(pdev, &out);
}

BOOL PclSendPage(SURFOBJ* pso) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocSendPage(pdev, &out);
}

BOOL PclEndDoc(SURFOBJ* pso, FLONG) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocEndDoc(pdev, &out);
}
