// Driver configuration data (DCD): the record ids and block-type bits that the
// PostScript and the PCL driver share. A record is {id, length including the
// 8-byte head, body}, its words little-endian (byteorder.h).
#pragma once

#include "byteorder.h"
#include "win/windows.h"

// The record head: two little-endian 32-bit words, id then length.
inline constexpr DWORD kDcdHeadSize = 8;

// Ids below an item: the root of a block, the repeat that carries one list
// element (or a sub-structure), and the parts of a string sub-record (a
// wrapper with id 1 holding the bytes as id 1 and the code page as id 2).
inline constexpr DWORD kDcdRootId = 1;
inline constexpr DWORD kDcdRepeatId = 0x10000;
inline constexpr DWORD kDcdStringWrapperId = 1;
inline constexpr DWORD kDcdStringBytesId = 1;
inline constexpr DWORD kDcdStringCodePageId = 2;

// Switch values: 1 on, 2 off; readers act on nothing else.
inline constexpr LONG kDcdSwitchOn = 1;
inline constexpr LONG kDcdSwitchOff = 2;

// Measurement leaf: five 32-bit words {20, value, scale, 72, unit}; the unit
// code is 35 with the scale 254 and 37 with the scale 100.
inline constexpr DWORD kDcdMeasureSize = 20;
inline constexpr DWORD kDcdMeasureBase = 72;
inline constexpr DWORD kDcdMeasureScale254 = 254;
inline constexpr DWORD kDcdMeasureUnit254 = 35;
inline constexpr DWORD kDcdMeasureScale100 = 100;
inline constexpr DWORD kDcdMeasureUnit100 = 37;

// Block types: the mask bits that select the item groups of a block.
inline constexpr DWORD kDcdBlockDocument = 0x01;
inline constexpr DWORD kDcdBlockPrinter = 0x02;
inline constexpr DWORD kDcdBlockTextStamps = 0x04;
inline constexpr DWORD kDcdBlockFonts = 0x08;
inline constexpr DWORD kDcdBlockOverlays = 0x10;
inline constexpr DWORD kDcdBlockUserPapers = 0x20;
inline constexpr DWORD kDcdBlockCustomForms = 0x100;  // the PCL driver only

// Item ids at the top level of a block (children of the root). The numbers
// are the contract between the drivers and the configuration utility.
enum DcdItemId : DWORD {
  kDcdPaperSize = 1,
  kDcdPaperSource = 2,
  kDcdMediaType = 3,
  kDcdUserMediaType = 4,
  kDcdOutputBins = 6,
  kDcdUserOutputBin = 7,
  kDcdFormSubstitution = 8,
  kDcdUserPaper = 9,
  kDcdMargins = 10,
  kDcdOrientation = 11,
  kDcdDuplex = 12,
  kDcdCollate = 13,
  kDcdTrayLinking = 14,
  kDcdStaple = 15,
  kDcdResolution = 16,
  kDcdScale = 17,
  kDcdNumCopies = 18,
  kDcdNup = 19,
  kDcdOutputTo = 20,
  kDcdHolePunch = 21,
  kDcdJobOffset = 22,
  kDcdPclCustomForms = 24,  // the PCL driver only
  kDcdReverse = 25,
  kDcdPageLayout = 27,
  kDcdBooklet = 28,
  kDcdPoster = 29,
  kDcdPclPaperSize2 = 30,  // the PCL driver only
  kDcdPrinterBasedCollation = 31,
  kDcdImageDataCompression = 64,
  kDcdBinaryFormat = 65,
  kDcdNegPage = 66,
  kDcdAllColorsToBlack = 68,
  kDcdDownloadErrHandler = 69,
  kDcdClearMemPerPage = 70,
  kDcdCtrlDStart = 72,
  kDcdCtrlDEnd = 73,
  kDcdAccountTrack = 75,
  kDcdJobTimeOut = 80,
  kDcdFillPatternSpacing = 81,
  kDcdBiDiUpdate = 128,
  kDcdSummaryDlg = 130,
  kDcdStatusWindow = 131,
  kDcdPortRotation = 176,
  kDcdPrintDarkness = 177,
  kDcdPrintQuality = 178,
  kDcdEconomode = 179,
  kDcdImageStep = 181,
  kDcdImageSmoothing = 183,
  kDcdSmoothing = 184,
  kDcdColorCorrection = 186,
  kDcdColorRegistration = 187,
  kDcdImageDiffusion = 189,
  kDcdBlueAdjust = 190,
  kDcdFinishQuality = 191,
  kDcdPrintQualityBoldBlack = 192,
  kDcdPrintQualityPrintDelay = 193,
  kDcdINSTPaperSource = 256,
  kDcdINSTOutputBins = 257,
  kDcdINSTDuplexer = 258,
  kDcdInstalledMem = 259,
  kDcdINSTFlashMemory = 260,
  kDcdINSTHardDisk = 261,
  kDcdINSTTonerCartridge = 262,
  kDcdINSTInkCartridge = 263,
  kDcdINSTFontSimm = 264,
  kDcdINSTFaxCard = 265,
  kDcdSimpleText = 288,
  kDcdSimpleTextSelection = 289,
  kDcdUseColor = 352,
  kDcdCommonColorMatching = 353,
  kDcdColorScreening = 355,
  kDcdColorBalance = 357,
  kDcdColorSaver = 358,
  kDcdMonoScreening = 401,
  kDcdSendTTAs = 416,
  kDcdListPrtFontsInApp = 418,
  kDcdUseFontSubTable = 419,
  kDcdDevCharPlacement = 423,
  kDcdCharSets = 448,
  kDcdNotShowAcctMsg = 464,
  kDcdNotShowJobMsg = 465,
  kDcdNotShowFaxMsg = 466,
  kDcdKDD = 467,
  kDcdMorePQAdj = 480,
  kDcdGrayCorrection = 481,
  kDcdFineLines = 482,
  kDcdPQMagicNumber = 483,
  kDcdNoOfHolePunch = 496,
  kDcdOverlay = 0x10001,
  kDcdOverlaySelection = 0x10002,
  kDcdHalftone = 65568,
  kDcdVirtualMem = 65600,
  kDcdPSPassthrough = 65604,
  kDcdManualColorAdj = 65606,
  kDcdColorMatching = 65664,
  kDcdDownloadedFont = 0x10201,
  kDcdPclOverlay = 0x20001,           // the PCL driver's printer-macro list
  kDcdPclOverlaySelection = 0x20002,  // the PCL driver's overlay selection
  kDcdPclDownloadedFont = 0x20201,    // the PCL driver's soft-font list
};
