// The PostScript driver's full DEVMODE, PSDEVMODE: the 220-byte public
// DEVMODEW followed by a 1584-byte private part, 1804 bytes in all. It is a
// stored and exchanged format, so every offset below is fixed; the defaults,
// the merge and the assembly from the stores are built on this layout.
#pragma once

#include <cstddef>

#include "win/ddi.h"
#include "win/windows.h"

inline constexpr WORD PSDEVMODE_DRIVER_VERSION = 0x0100;
inline constexpr WORD PSDEVMODE_PUBLIC_SIZE = 220;
inline constexpr WORD PSDEVMODE_PRIVATE_SIZE = 1584;
inline constexpr DWORD PSDEVMODE_SIZE = 1804;
inline constexpr DWORD PSDEVMODE_SIGNATURE = 43;

// Bits of the job and PostScript option word (flags1) that this layer reads.
inline constexpr DWORD PSDM1_MARGINS = 0x02000000;  // every imageable area is the whole paper
// Bits of the further option word (flags2).
inline constexpr DWORD PSDM2_WIN_BIN_INDEX = 0x4;  // paper sources are Windows bin numbers

// One halftone-table entry: a resolution option of the PPD with its screen.
struct PSHALFTONE {
  SHORT xRes;
  SHORT yRes;
  SHORT frequency;
  SHORT angle;
};
static_assert(sizeof(PSHALFTONE) == 8);

struct PSDEVMODE {
  DEVMODEW dm;
  DWORD signature1;             // 43
  DWORD flags1;                 // job and PostScript option bits
  DWORD flags2;                 // further option bits
  DWORD downloadFormat;         // TrueType download format, 0x10: Level 3 font forms
  WORD formSubstitution;        // what to do when the paper is not loaded
  WCHAR outputFile[40];         // file name of a job printed to a file
  COLORADJUSTMENT colorAdjust;  // halftoning
  PSHALFTONE halftone[8];       // per resolution option, PPD order
  WORD unusedBeforeNupIndex;
  WORD nupIndex;                // into 1, 2, 3, 4, 6, 9, 12, 16 pages per sheet
  BYTE nupOrder;                // 1 down, 0 across
  BYTE nupBorders;
  BYTE printerNup;
  BYTE printerNup2;
  BYTE unusedBeforeStamps[6];
  WCHAR stampFirst[40];         // text stamp of the first (or odd) pages, by name
  WCHAR stampOther[40];         // text stamp of the other (or even) pages
  DWORD stampFirstStore;        // 1 the printer's list, 0 the user's
  DWORD stampOtherStore;
  DWORD stampOddEven;           // 1 odd and even pages, 0 first and other pages
  DWORD stampOver;              // 1 over the page content, 0 under it
  HKEY userListKey;             // run time only: HKCU\Software\Torvane\Printers while a sheet is open
  DWORD overlayOddEven;
  DWORD overlayPlacement;
  char overlayFirst[64];
  char overlayOther[64];
  DWORD destinationEntry;       // read by the output-file dialog
  BYTE outputToFile[264];       // UTF-16 file string of the OutputTo item
  DWORD printColor;             // 1 colour, 0 black and white
  WORD icmMethod;               // dmICMMethod while colour matching is on
  WORD ppdCrc;                  // CRC-16 of the PPD the record was made for
  WORD docOptionCount;          // document option bytes in use
  WORD unusedBeforeCharSets;
  DWORD charSets;               // enabled character sets
  BYTE summaryText[200];        // first row of the job-summary dialog
  BYTE docOptions[64];          // current option of each document group, by slot; 255 none
  BYTE faxInfo[236];            // FAXINFO
  WCHAR holdUser[25];           // print-and-hold user name
  char holdPin[5];              // print-and-hold PIN, never stored
  BYTE unusedBeforeFillCoarse;
  DWORD fillCoarse;
  DWORD accountTracking;
  char accountId[17];
  char computerName[41];
  char userName[41];
  BYTE unusedBeforeQdfLayout;
  WORD qdfLayout;
  WORD unusedBeforeReverseOrder;
  DWORD reverseOrder;
  WORD sheetsPerBundle;
  WORD unusedBeforeFoldMarks;
  DWORD foldMarks;
  WORD bindingEdge;
  WORD posterSize;
  DWORD cropMarks;
  WORD overlap;
  WORD unusedBeforeOverlapMetric;
  DWORD overlapMetric;
  DWORD unusedBeforeProfileMark;
  DWORD profileMark;
  BYTE profileId[16];
  DWORD profileCrc;
  SHORT rgbText;
  SHORT rgbGraphics;
  SHORT rgbImages;
  SHORT cmykCorrection;
  SHORT balance[4];             // cyan, magenta, yellow, black
  DWORD noAccountMsg;
  DWORD noJobMsg;
  DWORD noFaxMsg;
  DWORD contrast;
  DWORD brightness;
  DWORD saturation;
  DWORD grayCorrection;
  DWORD fineLines;
  DWORD punchHoles;
  DWORD pqMagic;
  DWORD signature2;             // 43
};
static_assert(sizeof(PSDEVMODE) == PSDEVMODE_SIZE);
static_assert(PSDEVMODE_PUBLIC_SIZE + PSDEVMODE_PRIVATE_SIZE == PSDEVMODE_SIZE);
static_assert(offsetof(PSDEVMODE, signature1) == 220);
static_assert(offsetof(PSDEVMODE, flags1) == 224);
static_assert(offsetof(PSDEVMODE, flags2) == 228);
static_assert(offsetof(PSDEVMODE, downloadFormat) == 232);
static_assert(offsetof(PSDEVMODE, formSubstitution) == 236);
static_assert(offsetof(PSDEVMODE, outputFile) == 238);
static_assert(offsetof(PSDEVMODE, colorAdjust) == 318);
static_assert(offsetof(PSDEVMODE, halftone) == 342);
static_assert(offsetof(PSDEVMODE, unusedBeforeNupIndex) == 406);
static_assert(offsetof(PSDEVMODE, nupIndex) == 408);
static_assert(offsetof(PSDEVMODE, nupOrder) == 410);
static_assert(offsetof(PSDEVMODE, printerNup2) == 413);
static_assert(offsetof(PSDEVMODE, stampFirst) == 420);
static_assert(offsetof(PSDEVMODE, stampOther) == 500);
static_assert(offsetof(PSDEVMODE, stampFirstStore) == 580);
static_assert(offsetof(PSDEVMODE, stampOver) == 592);
static_assert(offsetof(PSDEVMODE, userListKey) == 596);
static_assert(offsetof(PSDEVMODE, overlayOddEven) == 600);
static_assert(offsetof(PSDEVMODE, overlayFirst) == 608);
static_assert(offsetof(PSDEVMODE, overlayOther) == 672);
static_assert(offsetof(PSDEVMODE, destinationEntry) == 736);
static_assert(offsetof(PSDEVMODE, outputToFile) == 740);
static_assert(offsetof(PSDEVMODE, printColor) == 1004);
static_assert(offsetof(PSDEVMODE, icmMethod) == 1008);
static_assert(offsetof(PSDEVMODE, ppdCrc) == 1010);
static_assert(offsetof(PSDEVMODE, docOptionCount) == 1012);
static_assert(offsetof(PSDEVMODE, charSets) == 1016);
static_assert(offsetof(PSDEVMODE, summaryText) == 1020);
static_assert(offsetof(PSDEVMODE, docOptions) == 1220);
static_assert(offsetof(PSDEVMODE, faxInfo) == 1284);
static_assert(offsetof(PSDEVMODE, holdUser) == 1520);
static_assert(offsetof(PSDEVMODE, holdPin) == 1570);
static_assert(offsetof(PSDEVMODE, fillCoarse) == 1576);
static_assert(offsetof(PSDEVMODE, accountTracking) == 1580);
static_assert(offsetof(PSDEVMODE, accountId) == 1584);
static_assert(offsetof(PSDEVMODE, computerName) == 1601);
static_assert(offsetof(PSDEVMODE, userName) == 1642);
static_assert(offsetof(PSDEVMODE, qdfLayout) == 1684);
static_assert(offsetof(PSDEVMODE, reverseOrder) == 1688);
static_assert(offsetof(PSDEVMODE, sheetsPerBundle) == 1692);
static_assert(offsetof(PSDEVMODE, foldMarks) == 1696);
static_assert(offsetof(PSDEVMODE, bindingEdge) == 1700);
static_assert(offsetof(PSDEVMODE, posterSize) == 1702);
static_assert(offsetof(PSDEVMODE, cropMarks) == 1704);
static_assert(offsetof(PSDEVMODE, overlap) == 1708);
static_assert(offsetof(PSDEVMODE, overlapMetric) == 1712);
static_assert(offsetof(PSDEVMODE, profileMark) == 1720);
static_assert(offsetof(PSDEVMODE, profileId) == 1724);
static_assert(offsetof(PSDEVMODE, profileCrc) == 1740);
static_assert(offsetof(PSDEVMODE, rgbText) == 1744);
static_assert(offsetof(PSDEVMODE, cmykCorrection) == 1750);
static_assert(offsetof(PSDEVMODE, balance) == 1752);
static_assert(offsetof(PSDEVMODE, noAccountMsg) == 1760);
static_assert(offsetof(PSDEVMODE, contrast) == 1772);
static_assert(offsetof(PSDEVMODE, grayCorrection) == 1784);
static_assert(offsetof(PSDEVMODE, fineLines) == 1788);
static_assert(offsetof(PSDEVMODE, punchHoles) == 1792);
static_assert(offsetof(PSDEVMODE, pqMagic) == 1796);
static_assert(offsetof(PSDEVMODE, signature2) == 1800);
