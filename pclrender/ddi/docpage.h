// Document and page control of direct mode: the job's output state and page
// counters, each page's header (paper, source, orientation, duplex, copies,
// PCL XL BeginPage), the end of pages and sheets, and the end of the job.
#pragma once

#include "pclrender/ddi/pjl.h"

// Change bits (PDEV 0x2A8) of page control.
inline constexpr BYTE kChangeSetup = 0x02;        // the set-up changed on this side
inline constexpr BYTE kChangeBackSide = 0x04;     // the next side is a back side
inline constexpr BYTE kChangeCopies = 0x08;
inline constexpr BYTE kChangeOrientation = 0x20;
inline constexpr BYTE kChangePaper = 0x40;
inline constexpr BYTE kChangeSource = 0x80;
inline constexpr BYTE kChange2Duplex = 0x01;      // in PDEV 0x2A9
// Bit of the job output state set while a page is open.
inline constexpr SHORT kOutputPageOpen = 0x02;
// Smallest printer memory a job needs, and the font reserve of the font-memory option.
inline constexpr LONG kMinJobMemory = 50000;
inline constexpr LONG kFontReserve = 102400;

// The PCL XL page-open flag; it lives in the reserved word at PDEV 0x2AE.
inline WORD& XlPageOpen(PDEV* pdev) { return pdev->reserved2AE; }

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

// PCL 5 page size: the custom size ESC&f#g#F when the paper asks for it, then
// ESC&l#A. Returns 1 for envelope papers, else 0.
BYTE SelectPaperSize(PDEV* pdev, PCLOUT* out);
// PCL 5 orientation, vertical motion index of one pixel, top margin and text
// length: ESC&l#o#c#e#F.
void SendOrientationCmd(PDEV* pdev, PCLOUT* out);
