// Document and page control of direct mode: StartDoc checks and counters,
// the per-page header in PCL 5 (ESC&l set-up commands) and PCL XL (BeginPage
// with its media attributes), the end of a page or sheet, and the end of the job.
#include "pclrender/ddi/docpage.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pclrender/ddi/bodies.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxl.h"
#include "pclrender/device/pclxlout.h"

namespace {

constexpr WORD kFinNoTrayTypes = 0x0008;  // DM 396 bit 3: ESC&l7H for the manual feed
constexpr WORD kFinRealPapers = 0x8000;   // DM 396 bit 15
constexpr BYTE kSourceCustom = 0x10;      // bit 4 of the page format's last flag byte
constexpr BYTE kFormFeed = 0x0C;
// The system error of a StartDoc on a device whose job still runs.
constexpr DWORD kErrorNoSpoolSpace = ERROR_NO_SPOOL_SPACE;
// ESC%1B switches to HP-GL/2, CO carries the quoted comment, and ESC%0A switches back to PCL. The
// writer passes sizeof minus 1 so that the terminating zero stays out of the stream.
constexpr char kGl2Marker[] = "\x1B%1BCO\"Torvane Enhanced GL/2\";\x1B%0A";

struct IdMap {
  SHORT key;
  BYTE value;
};
// Keyed by usedPaperId; id 9 gives media size 2, for example. An id that is absent makes
// SendXlMedia describe the paper by its measured size instead.
constexpr std::array<IdMap, 18> kXlMediaSize{{{1, 0},    {5, 1},   {9, 2},   {7, 3},   {3, 4},   {8, 5},
                                              {258, 254}, {19, 255}, {20, 6},  {37, 7},  {28, 8},  {27, 9},
                                              {12, 10},  {13, 11},  {34, 12},  {11, 16},  {14, 17},  {6, 19}}};
// Paper id 1 has no entry because SelectPaperSize falls back to code 2 for ids it does not find
// here.
constexpr std::array<IdMap, 16> kPclPaperCode{{{3, 6},   {5, 3},   {6, 15},  {7, 1},   {8, 27},  {9, 26},
                                               {11, 13}, {12, 46}, {13, 12}, {14, 4},  {19, 89}, {20, 81},
                                               {27, 90}, {28, 91}, {34, 100}, {37, 80}}};

// The fallback is an int, not a BYTE, so a caller can pass -1 as "not found" while 0 stays a valid
// table value.
int Lookup(const IdMap* table, size_t count, SHORT key, int otherwise) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].key == key) return table[i].value;
  }
  return otherwise;
}

// For a hold job the ordinary copy count is sent as 1, and the real count goes out separately on
// page 1 when it exceeds 1.
BOOL IsHoldJob(const PDEV* pdev) { return (pdev->wColorFlags & 0x2400) != 0 && pdev->dm650 != 0; }
BOOL IsEnvelope(SHORT id) { return id == 19 || id == 20 || id == 27 || id == 28 || id == 34 || id == 37; }
// The state is 0 between jobs, 1 after DocStartDoc and 3 while a page is open. Callers test it
// again after writing, since the job may no longer be running by then.
BOOL Flowing(const PDEV* pdev) { return pdev->sOutputState > 0; }
BOOL Pcl5Like(const PDEV* pdev) { return pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster; }
// A stored 0 counts as 1, which also keeps the division in DocEndDoc valid.
WORD PagesPerSheet(const PDEV* pdev) { return pdev->bPagesPerSheet > 0 ? pdev->bPagesPerSheet : 1; }

// Orientation code of PCL XL and PCL 5 from word 26 of the page format.
BYTE OrientationCode(const PDEV* pdev) {
  switch (pdev->pfPage.usedOrientation) {
    case -2: return 3;
    case -1: return 2;
    case 2: return 1;
    default: return 0;
  }
}

// Needs both bit 0 of the page format's flags and a bDuplex other than 1, the simplex value.
BOOL DuplexAllowed(const PDEV* pdev) { return (pdev->pfPage.flags & 1) != 0 && pdev->bDuplex != 1; }

// Yields the number for ESC&l#H: source 2 gives ESC&l4H, and unlisted sources give 1. Manual feed
// (7) depends on a capability bit.
WORD PclSourceCode(const PDEV* pdev) {
  switch (pdev->wDefaultSource) {
    case 7: return (pdev->wFinishCaps & kFinNoTrayTypes) != 0 ? 7 : 0;
    case 2: return 4;
    case 3: return 5;
    case 4: return 2;
    case 5: return 6;
    case 6: return 3;
    case 14: return 8;
    case 256: return 62;
    case 257: return 20;
    case 258: return 21;
    default: return 1;
  }
}

BYTE XlSourceCode(const PDEV* pdev) {
  switch (pdev->wDefaultSource) {
    case 2: return 5;
    case 3: return 253;
    case 4:
    case 6: return 2;
    case 5: return (pdev->dm462 & 0x10) != 0 ? 6 : 2;
    case 7: return 1;
    case 14: return 3;
    case 257: return 254;
    case 258: return 255;
    default: return 4;
  }
}

// Ends a PCL XL page that is open: PageCopies and EndPage.
void XlEndPage(PDEV* pdev, PCLOUT* out) {
  // In PCL XL attributes come before the operator that consumes them, so PageCopies has to be
  // written ahead of EndPage.
  XlUInt16Attr(out, XLATTR_PageCopies, IsHoldJob(pdev) ? 1 : pdev->wCopies);
  XlOperator(out, XLOP_EndPage);
  // Clearing the flag lets the next page header issue BeginPage and keeps DocEndDoc from ending
  // the same page twice.
  XlPageOpen(pdev) = 0;
}

// The PCL 5 duplex command of page 1, or simplex when the paper allows none.
void SendPcl5Duplex(PDEV* pdev, PCLOUT* out) {
  if (DuplexAllowed(pdev)) {
    if (pdev->wPageCount == 1) PclCmd(out, '&', 'l', pdev->bDuplex == 3 ? 2 : 1, 'S');
  } else {
    // This overwrites the job's setting, so later tests of bDuplex treat the remaining pages as
    // simplex too.
    pdev->bDuplex = 1;
  }
}

void SendPcl5Setup(PDEV* pdev, PCLOUT* out) {
  // The back-side bit flips after simplex sides as well, hence the extra test of bDuplex. A back
  // side without a set-up change gets just its orientation and margins, as it shares the sheet
  // already chosen for the front.
  const BOOL backSide = (pdev->bChange & kChangeBackSide) != 0 && pdev->bDuplex != 1;
  if (backSide && (pdev->bChange & kChangeSetup) == 0) {
    SendOrientationCmd(pdev, out);
    return;
  }
  // Paper size goes before orientation: the PCL page size command resets the top margin and text
  // length, which SendOrientationCmd then sets.
  if ((pdev->bChange & kChangePaper) != 0) (void)SelectPaperSize(pdev, out);
  if ((pdev->bChange & kChangeOrientation) != 0) SendOrientationCmd(pdev, out);
  if ((pdev->bChange & kChangeSource) != 0) PclCmd(out, '&', 'l', PclSourceCode(pdev), 'H');
  SendPcl5Duplex(pdev, out);
}

// Writes the attribute list that the BeginPage operator consumes, so no other operator may come
// between the two.
void SendXlMedia(PDEV* pdev, PCLOUT* out) {
  XlUByteAttr(out, XLATTR_Orientation, OrientationCode(pdev));
  const PAGEFORMAT& pf = pdev->pfPage;
  const int size = Lookup(kXlMediaSize.data(), kXlMediaSize.size(), pf.usedPaperId, -1);
  if (size >= 0) {
    XlUByteAttr(out, XLATTR_MediaSize, static_cast<BYTE>(size));
  } else {
    // Dots divided by dpi give inches, which unit code 0 announces. Orientations other than 1 and
    // -1 swap the axes: 3300 by 2550 dots at 300 dpi is 11 by 8.5 and is sent as 8.5 by 11.
    const BOOL upright = pf.usedOrientation == 1 || pf.usedOrientation == -1;
    const float dpi = pdev->wResolution > 0 ? pdev->wResolution : 1;
    float x = pf.usedPaperWidth / dpi;
    float y = pf.usedPaperLength / dpi;
    if (!upright) std::swap(x, y);
    XlReal32XYAttr(out, XLATTR_CustomMediaSize, &x, &y);
    XlUByteAttr(out, XLATTR_CustomMediaSizeUnits, 0);
  }
  XlUByteAttr(out, XLATTR_MediaSource, XlSourceCode(pdev));
  if (DuplexAllowed(pdev)) {
    XlUByteAttr(out, XLATTR_DuplexPageMode, pdev->bDuplex == 3 ? 1 : 0);
  } else {
    XlUByteAttr(out, XLATTR_SimplexPageMode, 0);
  }
  // Carries the real copy count of a hold job once, on page 1; XlEndPage then sends PageCopies as
  // 1.
  if (IsHoldJob(pdev) && pdev->wCopies > 1 && pdev->wPageCount == 1) XlUInt16Attr(out, 0xFF, pdev->wCopies);
}

void XlBeginPage(PDEV* pdev, PCLOUT* out) {
  SendXlMedia(pdev, out);
  XlOperator(out, XLOP_BeginPage);
  // While this flag is set, WriteJobHeader skips BeginPage, so further cells of an n-up sheet land
  // on the same PCL XL page.
  XlPageOpen(pdev) = 1;
  if (pdev->fColour == 0) {
    XlUByteAttr(out, XLATTR_ColorSpace, 1);
    XlOperator(out, XLOP_SetColorSpace);
  }
  XlUByteAttr(out, XLATTR_ClipMode, 1);
  XlOperator(out, XLOP_SetClipMode);
  XlSInt16XYAttr(out, XLATTR_PageOrigin, pdev->pfPage.usedLeftMargin, pdev->pfPage.usedTopMargin);
  XlOperator(out, XLOP_SetPageOrigin);
}

// Ends a partly filled n-up sheet before a set-up change.
void EndPartSheet(PDEV* pdev, PCLOUT* out) {
  if (PagesPerSheet(pdev) <= 1) return;
  if (pdev->bPdl == kPdlPclXl) {
    if (XlPageOpen(pdev) != 0) XlEndPage(pdev, out);
  } else {
    BYTE ff = kFormFeed;
    WriteSpoolBuffer(out, &ff, 1);
  }
  FlushSpoolBuffer(out);
  pdev->bChange ^= kChangeBackSide;
  // DocStartPage has already counted the coming page, so the cell counter restarts at 1 rather
  // than 0 and that page becomes the first cell of a new sheet.
  pdev->wKept292 = 1;
}

void SendCopies(PDEV* pdev, PCLOUT* out) {
  // Past page 1 the command is repeated only after a copies change, whose bit is cleared below
  // once the command is written.
  if (pdev->wPageCount != 1 && (pdev->bChange & kChangeCopies) == 0) return;
  PclCmd(out, '&', 'l', IsHoldJob(pdev) ? 1 : pdev->wCopies, 'X');
  if (IsHoldJob(pdev) && pdev->wCopies > 1 && pdev->wPageCount == 1) PclCmd(out, '&', 'd', pdev->wCopies, 'A');
  pdev->bChange &= static_cast<BYTE>(~kChangeCopies);
}

// Filling with 0xFF makes the band white. It applies to the two raster modes and does nothing when
// no band bitmap exists.
void FillBandWhite(PDEV* pdev) {
  if (!Pcl5Like(pdev) || pdev->psoBand == nullptr || pdev->psoBand->pvBits == nullptr) return;
  std::memset(pdev->psoBand->pvBits, 0xFF, pdev->psoBand->cjBits);
}

// Shared entry check of the surface hooks: the PDEV is validated before any field is used, and a
// failure sets ERROR_INVALID_PARAMETER and returns null.
PDEV* SurfacePdev(SURFOBJ* pso) {
  PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

}  // namespace

// The per-page header; the first page carries the job header.
void WriteJobHeader(PDEV* pdev, PCLOUT* out) {
  pdev->bBandPending = 1;
  pdev->wDrawState = 0;
  // Wraps the cell counter that DocStartPage has just raised. With 4 pages per sheet the fifth
  // page arrives as 5 and becomes 1; with one page per sheet it returns to 1 on each page.
  if (pdev->wKept292 > PagesPerSheet(pdev)) pdev->wKept292 = 1;
  // Must run before any page set-up, because the job header opens the PCL XL session that
  // BeginPage needs.
  WritePjlJobHeader(pdev, out);
  const BOOL setup = pdev->wPageCount == 1 || pdev->fSetupChanged != 0;
  if (setup) {
    if (pdev->wPageCount == 1) {
      // DocStartDoc cleared all change bits, so page 1 sets these to force a complete set-up.
      pdev->bChange |= kChangeOrientation | kChangePaper | kChangeSource;
      pdev->bChange2 |= kChange2Duplex;
    } else {
      EndPartSheet(pdev, out);
    }
  }
  // Copies belong to a whole sheet side, so later cells of an n-up sheet skip them unless the
  // set-up changed.
  const BOOL firstCell = PagesPerSheet(pdev) == 1 || pdev->wKept292 == 1;
  if (pdev->bPdl == kPdlPclXl) {
    if (XlPageOpen(pdev) == 0) XlBeginPage(pdev, out);
  } else if (setup || firstCell) {
    if (setup) SendPcl5Setup(pdev, out);
    SendCopies(pdev, out);
  }
  if (setup) {
    // Clears just the bits handled here. The back-side bit has to survive, as it carries over from
    // page to page.
    pdev->bChange &= static_cast<BYTE>(~(kChangeSetup | kChangeOrientation | kChangePaper | kChangeSource));
    pdev->bChange2 &= static_cast<BYTE>(~kChange2Duplex);
    pdev->fSetupChanged = 0;
  }
  FlushSpoolBuffer(out);
  if (Pcl5Like(pdev)) WriteSpoolBuffer(out, kGl2Marker, static_cast<SHORT>(sizeof kGl2Marker - 1));
}

BYTE SelectPaperSize(PDEV* pdev, PCLOUT* out) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const SHORT id = pf.usedPaperId;
  const BOOL real = (pdev->wFinishCaps & kFinRealPapers) != 0;
  // Three cases send explicit dimensions: ids from 512 up with the custom flag, unless the
  // real-papers bit is set; id 257 in the colour raster mode; and ids 259 to 262 with the
  // real-papers bit.
  const BOOL custom = (id >= 512 && ((pf.flags >> 8) & kSourceCustom) != 0 && !real) ||
                      (id == 257 && pdev->bPdl == kPdlColorRaster) || (id >= 259 && id <= 262 && real);
  const LONG dpi = pdev->wResolution > 0 ? pdev->wResolution : 1;
  if (custom) {
    // Converts dots to 1/720 inch, adding half of dpi to round to nearest: 2552 dots at 300 dpi
    // are 6124.8 and become 6125. The lowercase g continues the escape sequence and the uppercase
    // F ends it.
    const PCLPARAM size[] = {{(pf.usedPaperWidth * 720 + dpi / 2) / dpi, 'g', FALSE},
                             {(pf.usedPaperLength * 720 + dpi / 2) / dpi, 'F', FALSE}};
    PclCmdGroup(out, '&', 'f', size);
  }
  // The paper code follows even when a custom size was sent. The two tests below override the
  // table result, including its fallback of 2.
  int code = Lookup(kPclPaperCode.data(), kPclPaperCode.size(), id, 2);
  if (id == 257 || (id >= 259 && id <= 262) || id == 768) code = 101;
  if (id == 258) code = 227;
  PclCmd(out, '&', 'l', code, 'A');
  return IsEnvelope(id) ? 1 : 0;
}

void SendOrientationCmd(PDEV* pdev, PCLOUT* out) {
  const LONG dpi = pdev->wResolution > 0 ? pdev->wResolution : 1;
  char text[64];
  // The motion index counts 1/48 inch, so one pixel is 48/dpi, written with two truncated
  // decimals. At 300 dpi 4800/300 is 16, giving 0.16; at 600 dpi it is 8, which needs the extra
  // zero to read 0.08. With lines one pixel high, the margin and text length that follow count in
  // dots.
  const char* format = 4800 / dpi < 10 ? "\x1B&l%do%ld.0%ldc%de%dF" : "\x1B&l%do%ld.%ldc%de%dF";
  const int length = std::snprintf(text, sizeof text, format, OrientationCode(pdev), 48 / dpi, 4800 / dpi,
                                   pdev->pfPage.usedTopMargin, pdev->pfPage.usedPrintableLength);
  if (length > 0) WriteSpoolBuffer(out, text, static_cast<SHORT>(length));
}

// Opens a job by resetting memory, counters and change bits. The output state becomes 1 as the
// last step, so a failure on the way leaves it at 0 and a later StartDoc can try again.
BOOL DocStartDoc(PDEV* pdev, LPCWSTR docName) {
  if (pdev->sOutputState != 0) {
    EngSetLastError(kErrorNoSpoolSpace);
    return FALSE;
  }
  const LONG reserve = pdev->dm452 != 0 ? kFontReserve : 0;
  // With the font reserve, a budget of 150000 leaves 47600, below kMinJobMemory, and the job is
  // refused; without it the same budget passes.
  pdev->lMemLeft = pdev->lMemBudget - reserve;
  pdev->wPageCount = 0;
  pdev->wKept2AC = 0;
  pdev->wKept292 = 0;
  pdev->bChange = 0;
  pdev->bChange2 = 0;
  XlPageOpen(pdev) = 0;
  if (pdev->lMemLeft < kMinJobMemory) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (pdev->pwszDocName != nullptr) HeapFree(pdev->hHeap, 0, pdev->pwszDocName);
  pdev->pwszDocName = nullptr;
  if (docName != nullptr) {
    // The extra character is the terminating zero. The copy belongs to the PDEV and is freed when
    // the next job starts.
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
  // A repeated call for an open page succeeds without counting the page or writing its header
  // again.
  if ((pdev->sOutputState & kOutputPageOpen) != 0) return TRUE;
  ++pdev->wPageCount;
  ++pdev->wKept292;
  WriteJobHeader(pdev, out);
  // Checked again because writing the header may have ended the output; the page is marked open
  // only while the job still runs.
  if (pdev->sOutputState > 0) pdev->sOutputState |= kOutputPageOpen;
  return TRUE;
}

void DocFinishPage(PDEV* pdev, PCLOUT* out) {
  pdev->bBandPending = 1;
  if (Pcl5Like(pdev)) FlushAllSpoolBuffers(out);
  const WORD perSheet = PagesPerSheet(pdev);
  // The sheet side ends when its last cell is done; with 4 pages per sheet, pages 1 to 3 leave it
  // open and page 4 ejects it.
  if (perSheet == 1 || pdev->wKept292 == perSheet) {
    if (pdev->bPdl == kPdlPclXl) {
      if (XlPageOpen(pdev) != 0) XlEndPage(pdev, out);
    } else {
      BYTE ff = kFormFeed;
      WriteSpoolBuffer(out, &ff, 1);
    }
    FlushSpoolBuffer(out);
    // Flips once per finished side: set after side 1, so the next header sees a back side, and
    // cleared again after side 2.
    pdev->bChange ^= kChangeBackSide;
  }
  // Remembers the last finished page, from which DocEndDoc works out how many sides were used.
  pdev->wKept2AC = pdev->wPageCount;
}

BOOL DocSendPage(PDEV* pdev, PCLOUT* out) {
  if (pdev->sOutputState <= 0) return FALSE;
  // A page that was not opened through DocStartPage is counted here, so the page and cell counters
  // still advance.
  if ((pdev->sOutputState & kOutputPageOpen) == 0) {
    ++pdev->wPageCount;
    ++pdev->wKept292;
  }
  // The band has to go out before DocFinishPage, which may end the page.
  SendBand(pdev);
  DocFinishPage(pdev, out);
  if (pdev->sOutputState <= 0) return FALSE;
  FlushSpoolBuffer(out);
  FreeTextRecordLists(pdev);
  // Takes the state from 3 back to 1, so the next DocStartPage begins a new page.
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState & ~kOutputPageOpen);
  return TRUE;
}

BOOL DocEndDoc(PDEV* pdev, PCLOUT* out) {
  const WORD perSheet = PagesPerSheet(pdev);
  if (pdev->bPdl == kPdlPclXl) {
    // A PCL XL page still open here is a sheet whose cells were not all filled; it must end before
    // the session closes.
    if (XlPageOpen(pdev) != 0) XlEndPage(pdev, out);
  } else if (perSheet > 1 && pdev->wKept292 != 1) {
    BYTE ff = kFormFeed;
    WriteSpoolBuffer(out, &ff, 1);
  }
  FlushSpoolBuffer(out);
  // Rounds up: 5 pages at 2 per sheet give (5 + 2 - 1) / 2 = 3 sides. An odd number means the last
  // duplex sheet has no printed back.
  const DWORD sides = (static_cast<DWORD>(pdev->wKept2AC) + perSheet - 1) / perSheet;
  if (pdev->bDuplexPerm != 0 && DuplexAllowed(pdev) && (sides & 1) != 0 && Flowing(pdev) &&
      pdev->bPdl != kPdlPclXl) {
    (void)SelectPaperSize(pdev, out);
    pdev->wKept2AC = pdev->wPageCount;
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
      // ESC E resets the printer and ends the PCL data, so it comes before the job trailer.
      PclEsc(out, 'E');
    }
    WriteJobTrailerTo(pdev, out);
  }
  // Reset even when the output has stopped, since DocStartDoc refuses a new job while the state is
  // not 0.
  pdev->sOutputState = 0;
  return TRUE;
}

// Binds no output record, because DocStartDoc writes nothing to the printer.
BOOL PclStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD) {
  PDEV* pdev = SurfacePdev(pso);
  return pdev != nullptr ? DocStartDoc(pdev, pwszDocName) : FALSE;
}

BOOL PclStartPage(SURFOBJ* pso) {
  PDEV* pdev = SurfacePdev(pso);
  if (pdev == nullptr) return FALSE;
  // The record lives on the stack for this one call and must be bound to the PDEV before use.
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocStartPage(pdev, &out);
}

// Takes the PDEV directly and does not validate it, so the caller must pass a valid one.
void FinishPage(PDEV* pdev) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  DocFinishPage(pdev, &out);
}

BOOL PclSendPage(SURFOBJ* pso) {
  PDEV* pdev = SurfacePdev(pso);
  if (pdev == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocSendPage(pdev, &out);
}

BOOL PclEndDoc(SURFOBJ* pso, FLONG) {
  PDEV* pdev = SurfacePdev(pso);
  if (pdev == nullptr) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  return DocEndDoc(pdev, &out);
}
