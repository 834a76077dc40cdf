// Document and page control of direct mode: the job's output state and page
// counters, each page's header (paper, source, orientation, duplex, copies,
// PCL XL BeginPage), the end of pages and sheets, and the end of the job.
#pragma once

#include "pclrender/ddi/pdev/pjl.h"

// Change bits (bChange and bChange2) of page control.
inline constexpr BYTE kChangeSetup = 0x02;        // the set-up changed on this side
inline constexpr BYTE kChangeBackSide = 0x04;     // the next side is a back side
inline constexpr BYTE kChangeCopies = 0x08;
inline constexpr BYTE kChangeOrientation = 0x20;
inline constexpr BYTE kChangePaper = 0x40;
inline constexpr BYTE kChangeSource = 0x80;
inline constexpr BYTE kChange2Duplex = 0x01;      // in bChange2
inline constexpr BYTE kChange2PagesPerSheet = 0x02;  // in bChange2
// Bit of the job output state set while a page is open.
inline constexpr SHORT kOutputPageOpen = 0x02;
// Smallest printer memory a job needs, and the font reserve of the font-memory option.
inline constexpr LONG kMinJobMemory = 50000;
inline constexpr LONG kFontReserve = 102400;

// A new page: the page counter and the n-up cell index go up by one.
inline void CountNewPage(PDEV* pdev) {
  ++pdev->wPageCount;
  ++pdev->wNupCellIndex;
}
// Manual-duplex flags (dwManualDuplex): bit 0 manual duplex on (manualDuplex), bits 1-2
// the side last sent, bits 3-4 the side wanted (8 front side, else back).
inline constexpr DWORD kManualDuplexOn = 0x01;
inline constexpr DWORD kManualDuplexSentShift = 1;
inline constexpr DWORD kManualDuplexWantShift = 3;

// The bodies of PclStartDoc, PclStartPage, FinishPage, PclSendPage and
// PclEndDoc over an explicit output record `out` (PclXxx bind the PDEV's
// own). Results and errors are those of the hooks.
BOOL DocStartDoc(PDEV* pdev, LPCWSTR docName);
BOOL DocStartPage(PDEV* pdev, PCLOUT* out);
void DocFinishPage(PDEV* pdev, PCLOUT* out);
BOOL DocSendPage(PDEV* pdev, PCLOUT* out);
BOOL DocEndDoc(PDEV* pdev, PCLOUT* out);

// The page header: page state reset, the job header on the first page, then
// the page set-up that changed (PCL 5 commands or PCL XL BeginPage).
void WriteJobHeader(PDEV* pdev, PCLOUT* out);

// Job facts page control asks often: a print-and-hold job (flag bit 10 or 13
// with a hold mode); the orientation code of PCL 5 and PCL XL from word 26 of
// the page format (-2 gives 3, -1 gives 2, 2 gives 1, else 0); the next side
// is a back side of a duplex job; the paper id (word 0) is an associated form.
BOOL IsHoldJob(const PDEV* pdev);
BYTE PageOrientationCode(const PDEV* pdev);
BOOL IsBackSide(const PDEV* pdev);
BOOL IsFormPaper(SHORT paper);
// TRUE when PCL XL names the paper's size (MediaSize); others are sent as
// CustomMediaSize.
BOOL HasXlMediaSize(SHORT paper);

// The watermark text requests of escapes 5000 to 5007 (WATERMARKREQ). The
// layer byte (watermarkOptions[1], or a paper association's layer): 0 over
// the page only, 1 behind it only, 2 both. watermarkOptions[0] = 1: watermark
// A on odd pages, B on even ones (else A on page 1 only).
inline constexpr BYTE kWatermarkLayerOver = 0;
inline constexpr BYTE kWatermarkLayerBehind = 1;
inline constexpr BYTE kWatermarkOddEven = 1;
// "Nothing to draw": the id 0 and, when `withScale`, the float; answers 1.
ULONG AnswerNoWatermark(BYTE* out, BOOL withScale);
// The request for watermark `id` on the page's printable area (id 0: nothing
// to draw, with the float); a non-zero id sets the deferred page start until
// its closing code. Answers 1. `out` holds a WATERMARKREQ.
ULONG AnswerWatermark(PDEV* pdev, WORD id, BYTE* out);
// Watermark A (watermarkOptions[2]) or B ([3]) for page number `page`.
WORD WatermarkIdForPage(const PDEV* pdev, WORD page);
// The paper association's watermark id and layer of the current side (the
// front entries, or the back ones on the back side of a duplex job); FALSE
// when the page's paper is no associated form.
BOOL FormWatermark(const PDEV* pdev, WORD* id, BYTE* layer);

// One n-up cell of the cell table (left, top, right, bottom in sheet pixels);
// with 1 page per sheet the one cell of the logical page.
struct NUPCELL {
  LONG left, top, right, bottom;
};
// The current page's cell: the first with 1 page per sheet, else the cell of
// the cell index (1-based); all zero without a cell table.
NUPCELL CurrentNupCell(const PDEV* pdev);

// The font steps of a job: every device-font record unused in the job and on
// the page, its per-job side buffer freed, the page counts cleared.
void ResetFontDownloadState(PDEV* pdev);
// The printer memory kept back for fonts: 102,400 plus the sizes of the
// device fonts that occupy printer memory (no download file, or used in this
// job) with the font-memory option (memoryTracking) on, else 0. Each such record's page
// flag is cleared and counted as used on the page.
LONG ComputeFontMemoryReserve(PDEV* pdev);
// Clears every record's used-on-this-page flag and the page's font count.
void StartPageFontCheck(PDEV* pdev);

// MulDiv(larger, 1000, smaller) of the two sides; 1000 when a side is not
// positive.
LONG AspectPerMille(LONG a, LONG b);
// Limits the cell to the printable size divided by the grid.
void FitNupCell(LONG* width, LONG* height, LONG printableWidth, LONG printableHeight, LONG columns, LONG rows);

// PCL 5 page size: the custom size ESC&f#g#F when the paper asks for it, then
// ESC&l#A. Returns 1 for envelope papers, else 0.
BYTE SelectPaperSize(PDEV* pdev, PCLOUT* out);
// PCL 5 orientation, vertical motion index of one pixel, top margin and text
// length: ESC&l#o#c#e#F.
void SendOrientationCmd(PDEV* pdev, PCLOUT* out);
// TRUE for a paper whose size the printer is told (custom sizes, and 257 in
// every language when `any257`).
BOOL IsCustomPaper(const PDEV* pdev, BOOL any257);
// Registration of a custom paper: ESC&l#u#Z with the left and top offsets in
// decipoints, then ESC&a#G (2 back side, 1 front) in a duplex job. Nothing
// for other papers.
void SendRegistrationCmd(PDEV* pdev, PCLOUT* out);
// The same offsets for PCL XL: PageOrigin and SetPageOrigin, unless finishCaps
// bit 9 (the printer centres nothing) is set.
void SetXlPageOriginForPaper(PDEV* pdev, PCLOUT* out);
// The page overlays of `layer` (1 page start, 0 page end; macroOverlay chooses):
// PCL 5 macro ESC&f#Y ESC&f3X by page parity, PCL XL stream by name; none
// with page layout (pageLayout = 1).
void CallPclOverlay(PDEV* pdev, PCLOUT* out, BYTE layer);
// The form overlay of an associated form (papers 640 to 671): the front or,
// on the back side of a duplex job, the back overlay, when its layer byte
// (formOverlayOptions) is `layer`.
void CallXlOverlay(PDEV* pdev, PCLOUT* out, BYTE layer, SHORT paper);
// enter TRUE: forgets the PCL XL graphics state and moves the page origin to
// minus the printable origin; FALSE moves it back.
void ShiftXlPageOrigin(PDEV* pdev, PCLOUT* out, BOOL enter);
// The media name command ESC&n#Wd<name> of a paper type (1 to 17); nothing
// for 0 or unknown types. Sets *labels for type 5.
void SendMediaName(PCLOUT* out, BYTE type, BOOL* labels);
// The PCL 5 page set-up of a page whose set-up is sent (paper, orientation,
// registration, media, source, output bin, duplex) or of a back side.
void SendPcl5PageSetup(PDEV* pdev, PCLOUT* out);
// The PCL XL BeginPage with its media attributes.
void SendXlBeginPage(PDEV* pdev, PCLOUT* out);
