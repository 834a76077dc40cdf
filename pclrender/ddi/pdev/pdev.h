// The PDEV: the rendering DLL's 2076-byte state for one printer device context,
// laid out byte for byte (escape 5012 hands the whole record to the PCL UI DLL),
// and the services that build, check, reset and free it.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "win/ddi.h"
#include "win/windows.h"

// Validity words: the PDEV of a portrait and of a landscape job.
inline constexpr WORD kPdevValidPortrait = 0x8888;
inline constexpr WORD kPdevValidLandscape = 0x8889;
// Page description languages (the PDEV's bPdl, from graphicsMode).
inline constexpr BYTE kPdlPcl5Raster = 0;
inline constexpr BYTE kPdlHpgl = 1;
inline constexpr BYTE kPdlPclXl = 2;
inline constexpr BYTE kPdlMetafile = 4;
inline constexpr BYTE kPdlColorRaster = 5;
inline constexpr BYTE kPdlPerProgram = 6;
// Output modes (the PDEV's bOutputMode, from jobOrigin): 4 records, every other value is direct.
inline constexpr BYTE kOutputDirect = 1;
inline constexpr BYTE kOutputJournal = 2;
inline constexpr BYTE kOutputRecorded = 4;
inline constexpr BYTE kOutputResolve = 0x40;
inline constexpr BYTE kOutputFollowUp = 0x80;
// Sizes of the blocks the PDEV owns.
inline constexpr DWORD kPdevHeapInitial = 0x2000;
inline constexpr DWORD kPdevZeroBlockSize = 44;
inline constexpr DWORD kPdevBufferSize = 0xFFFF;
inline constexpr DWORD kPdevXlBuffer = 0x400;
inline constexpr DWORD kPdevRecorderBuffer = 0xC00;
inline constexpr DWORD kPdevGlyphCache = 0x80300;
inline constexpr DWORD kPdevPageTable = 0xFFF0;
inline constexpr DWORD kPdevSlotTable = 164604;
inline constexpr WORD kPdevSlotTableFree = 10;
inline constexpr int kColourCaches = 11;
inline constexpr DWORD kColourCacheBytes = 2712;
// Per device-font record face counts kept in the PDEV (abFaceCount).
inline constexpr int kPdevFaceCounts = 450;
// Tray entries of the tray block (trayIds, trayMedia, trayMediaAttr).
inline constexpr int kPdevTrays = 11;
// The HP-GL/2 state word of a job that draws in HP-GL/2.
inline constexpr WORD kHpglOn = 0xFFFF;
// The first soft-font id less one; slots take 16385 and up.
inline constexpr WORD kFirstSoftFontId = 0x4000;

// One palette cache descriptor (Parts on colour): its slots in the shared block.
typedef struct _COLOURCACHE {
  BYTE* pbSlots;
  WORD cSlots;
  WORD cbSlot;
  WORD iFirstSlot;
  WORD wUnkept;  // bit s: slot s was last defined with more colours than it keeps, so it matches no request

} COLOURCACHE;
static_assert(sizeof(COLOURCACHE) == 12);

// One colour plane's treatment settings: the render algorithm (0 to 2) and
// its three adjustments (gamma x 10, lightness, saturation).
typedef struct _COLORPLANE {
  BYTE mode;
  BYTE adjust[3];
} COLORPLANE;
static_assert(sizeof(COLORPLANE) == 4);

// The PDEV's HP-GL/2 state (hpgl), zeroed at every HP-GL/2
// initialisation and carried across a reset while both PDEVs draw in HP-GL/2.
// The unused bytes are only zeroed and copied with the block.
typedef struct _HPGLSTATE {
  DWORD dwPenWidth;               // 0x5E4 pen width last sent, in pixels
  WORD unusedBeforeLineType;      // 0x5E8
  WORD wLineType;                 // 0x5EA 0 solid, 1 "LT1,0.5,1", 2 "LT2,2,1", 8 the user line type 8
  RECTL rclWindow;                // 0x5EC last input window sent (left, top, right, bottom)
  WORD fWindowSet;                // 0x5FC input window set (1) or default (0)
  WORD unusedBeforePen;           // 0x5FE
  DWORD dwPenCache;               // 0x600 brush value or colour last selected for screened vectors (SV)
  DWORD dwFillCache;              // 0x604 brush value or colour last selected for fills (FT)
  WORD wRop;                      // 0x608 ROP last sent, in HP-GL/2 (MC) or PCL 5 (ESC*l#O); 0xFFFF unknown
  WORD fOwedSemicolon;            // 0x60A a ";" is owed to the HP-GL/2 stream before leaving it
  BYTE unusedBeforeForeground[12];  // 0x60C
  WORD fForegroundSet;            // 0x618 the PCL 5 foreground colour was set to a non-black colour
  BYTE unusedBeforeJoin[6];       // 0x61A
  DWORD dwJoin;                   // 0x620 HP-GL/2 join last sent (GDI value), 2 at initialisation
  DWORD dwCap;                    // 0x624 HP-GL/2 end cap last sent, 0 at initialisation
  DWORD unusedBeforeMiter;        // 0x628
  FLOATL eMiterLimit;             // 0x62C miter limit last sent
  DWORD cStyle;                   // 0x630 entries of the style last defined
  FLOAT_LONG* pStyle;             // 0x634 copy of that style on the PDEV heap
  BYTE unusedTail[4];             // 0x638 .. 0x63B
} HPGLSTATE;
static_assert(sizeof(HPGLSTATE) == 88);

// The PDEV's PCL 5 pattern state (pcl5), carried across a reset.
typedef struct _PCL5STATE {
  DWORD dwPattern;                // 0x63C 0 solid black, 255 solid white, else the brush value last selected
  WORD wTransparency;             // 0x640 pattern transparency sent: 1 opaque (ESC*v1O), 0 transparent (ESC*v0O)
  WORD unusedTail;                // 0x642
} PCL5STATE;
static_assert(sizeof(PCL5STATE) == 8);

// The PDEV's PCL XL graphics state (xl), carried across a reset but for the
// palette, which lives in each PDEV's own buffer.
typedef struct _XLSTATE {
  DWORD unusedBeforePenWidth;     // 0x644
  DWORD dwPenWidth;               // 0x648 pen width last sent
  WORD wDash;                     // 0x64C 0 solid, 8 dashed
  WORD unusedBeforeClip;          // 0x64E
  DWORD dwClipId;                 // 0x650 unique id of the complex clip set
  DWORD fClipSet;                 // 0x654 a clip is set
  BYTE bClipKind;                 // 0x658 1 rectangle, 3 path
  BYTE unusedBeforeClipRect[3];   // 0x659
  RECTL rclClip;                  // 0x65C the clip rectangle: left, top, right, bottom
  DWORD dwPenSource;              // 0x66C pen-source cache: brush value, or colour as red, green, blue, 0
  DWORD dwBrushSource;            // 0x670 brush-source cache
  WORD wFillMode;                 // 0x674 fill mode last sent (0xFFFF none yet)
  WORD unusedBeforePatternTx;     // 0x676
  DWORD dwPatternTx;              // 0x678 pattern transparency last sent: 0 opaque, 1 transparent
  DWORD dwSourceTx;               // 0x67C source transparency last sent
  BYTE unusedBeforeRop[8];        // 0x680
  WORD wRop;                      // 0x688 ROP3 last sent (0xFC at creation)
  BYTE bColorSpace;               // 0x68A colour space last set: 1 grey, 2 RGB
  BYTE unusedBeforePaletteCount;  // 0x68B
  WORD wPaletteCount;             // 0x68C entries of the palette last set (0: none)
  WORD unusedBeforePalette;       // 0x68E
  PVOID pPalette;                 // 0x690 the palette last set, 256 x 4 bytes (kPdevXlBuffer, GlobalAlloc)
  DWORD unusedBeforeJoin;         // 0x694
  DWORD dwJoin;                   // 0x698 join last sent (GDI value), 2 at creation
  DWORD dwCap;                    // 0x69C cap last sent (GDI value), 2 at creation
  DWORD unusedBeforeMiter;        // 0x6A0
  FLOATL eMiterLimit;             // 0x6A4 miter limit last sent
  DWORD cDash;                    // 0x6A8 entries of the dash array last sent
  FLOAT_LONG* pDash;              // 0x6AC copy of that style on the PDEV heap
  BYTE unusedTail[4];             // 0x6B0 .. 0x6B3
} XLSTATE;
static_assert(sizeof(XLSTATE) == 112);

// The PDEV. Names follow the owning services; a field that copies a PCLDEVMODE
// setting carries that setting's name (or says it after its offset). The
// "unused" bytes are read and written by nobody.
typedef struct _PDEV {
  HANDLE hModule;            // 0x000 the rendering DLL's own file, for EngFindResource
  HANDLE hHeap;              // 0x004 the private heap that holds this record
  HANDLE hPrinter;           // 0x008
  LPWSTR pwszDocName;        // 0x00C on the private heap
  HDEV hdev;                 // 0x010 from DrvCompletePDEV
  HSURF hsurf;               // 0x014 device surface
  DWORD cbBandMemory;        // 0x018 band memory limit (availableMemory)
  DWORD fReset;              // 0x01C 1 after PclResetPDEV
  HBITMAP hbmBand;           // 0x020
  SURFOBJ* psoBand;          // 0x024 the band bitmap, locked
  PVOID pvBandBits;          // 0x028
  HPALETTE hpalDefault;      // 0x02C
  DWORD cPaletteColors;      // 0x030 2 or 0x1000000
  PVOID pvZeroBlock;         // 0x034 44 zeroed bytes of the private heap
  WORD wCursorX;             // 0x038 last horizontal cursor position sent (0xFFFF unknown)
  WORD wCursorY;             // 0x03A last vertical cursor position sent
  // The device-text state kept between DrvTextOut calls.
  FLOATL aeFontXform[4];     // 0x03C current font transform: M11, M12, M21, M22 (also the PCL XL
                             //       character transform last sent)
  WORD wDevFontSize;         // 0x04C size value the current device font was selected with
  WORD wSymbolSet;           // 0x04E current symbol set: a code-page resource id of SymbolSetTable, 0 none
  BYTE fXlItalic;            // 0x050 PCL XL simulated italic (CharShear) sent
  BYTE fXlBold;              // 0x051 PCL XL bold value sent
  BYTE fPageOverlay;         // 0x052 an overlay or watermark of the UI DLL's request is pending
  BYTE unusedBeforePageFormat[5];  // 0x053
  PAGEFORMAT pfPage;         // 0x058 pageFormats[0], the page
  PAGEFORMAT pfSheet;        // 0x08E pageFormats[2], the n-up sheet
  WORD wValid;               // 0x0C4
  WORD wDrawState;           // 0x0C6
  WORD wBandHeight;          // 0x0C8 rows of the band bitmap
  WORD wBand;                // 0x0CA current band, from 1
  BYTE bBandPending;         // 0x0CC
  BYTE fBanding;             // 0x0CD
  WORD wBandTop;             // 0x0CE top row of the current band
  SHORT sOutputState;        // 0x0D0 > 0 while output flows; bit 1 page open
  WORD wBandsWanted;         // 0x0D2 1 at the page header, + 1 for each band sent
  DWORD cbMain;              // 0x0D4
  DWORD cbText;              // 0x0D8
  WORD wCurDevFont;          // 0x0DC current device-font record
  WORD wLastSoftSize;        // 0x0DE
  WORD unusedBeforeSelSoftFont;  // 0x0E0
  WORD wSelSoftFont;         // 0x0E2
  WORD wLastFontIdD;         // 0x0E4 id of the last ESC*c#D
  WORD wTextSoftFont;        // 0x0E6
  WORD wNextSoftFontId;      // 0x0E8
  WORD wLruHead;             // 0x0EA
  WORD wLruTail;             // 0x0EC
  WORD wTTOption;            // 0x0EE
  PVOID pSlotTable;          // 0x0F0 TrueType download slots
  DWORD unusedBeforeTextRecords;  // 0x0F4
  PVOID pTextRecords;        // 0x0F8 deferred text records of the page
  PVOID pTextRecords2;       // 0x0FC
  DWORD unusedBeforePageHeight;  // 0x100
  WORD wPageHeight;          // 0x104
  WORD wBandCount;           // 0x106
  WORD wCopies;              // 0x108
  WORD wDefaultSource;       // 0x10A
  WORD wPaperSize;           // 0x10C
  BYTE fSetupChanged;        // 0x10E
  BYTE unusedBeforeFontAccount;  // 0x10F
  WORD wPageFontCount;       // 0x110 device fonts used on the page
  WORD wPageDownloadFlag;    // 0x112 the page downloaded a font
  WORD renderLimits[2];      // 0x114 the model record's words for the renderer
  BYTE outputBin, staple, holePunch, jobOffset;  // 0x118
  BYTE bDitherKind;          // 0x11C
  BYTE toneCurve;            // 0x11D
  BYTE macroOverlay;         // 0x11E
  BYTE overlayOption;        // 0x11F
  BYTE watermarkOptions[4];  // 0x120
  BYTE fDeferredPageStart;   // 0x124 (recorder)
  char overlayName1[64];     // 0x125
  char overlayName2[64];     // 0x165
  char formOverlayName1[64]; // 0x1A5
  char formOverlayName2[64]; // 0x1E5
  BYTE unusedBeforeFormOverlayIds;  // 0x225
  WORD formOverlayId1, formOverlayId2;  // 0x226
  // The form's overlay options, watermark ids and watermark options, each
  // for the front [0] and the back [1].
  BYTE formOverlayOptions[2];    // 0x22A
  BYTE formWatermarkIds[2];      // 0x22C
  BYTE formWatermarkOptions[2];  // 0x22E
  WORD unusedBeforeResolution;   // 0x230
  WORD wResolution;          // 0x232 dpi
  BYTE screenSet;            // 0x234 from the model record
  BYTE unusedBeforeJobHeader;  // 0x235
  WORD jobHeaderSwitches;    // 0x236
  WORD fontCaps;             // 0x238 the model record's capability words
  WORD jobCaps;              // 0x23A
  WORD finishCaps;           // 0x23C
  WORD paperCaps;            // 0x23E
  WORD colorCaps;            // 0x240
  BYTE bDuplex;              // 0x242 1 none, 2 long edge, 3 short edge
  BYTE pageProtect;          // 0x243
  BYTE resolutionVariant;    // 0x244 the colour mode
  BYTE smoothing, printDarkness, economyMono, economyColor, imageStep;  // 0x245
  // The tray block, three arrays of one entry per tray:
  SHORT trayIds[kPdevTrays];          // 0x24A entry word (not above 0 when not installed)
  BYTE trayMedia[kPdevTrays];         // 0x260 tray code
  BYTE trayMediaAttr[kPdevTrays];     // 0x26B paper type
  BYTE autoSelectSource;              // 0x276
  COLORPLANE colorPlane1;             // 0x277 colorPlane1Mode, colorPlane1Adjust
  BYTE screeningColorModel, screening, colorCorrection;  // 0x27B
  BYTE colorCorrectionSub[3];         // 0x27E text, graphics, images
  COLORPLANE colorPlane2;             // 0x281
  COLORPLANE colorPlane3;             // 0x285
  BYTE colorRegistration, finishQuality;  // 0x289
  BYTE fColour;              // 0x28B colour output
  BYTE bNupCode;             // 0x28C
  BYTE unusedBeforeCellWidth;  // 0x28D
  WORD wCellWidth;           // 0x28E
  WORD wCellHeight;          // 0x290
  WORD wNupCellIndex;         // 0x292 the current page's n-up cell, from 1; kept across reset
  BYTE bPagesPerSheet;       // 0x294
  BYTE bNupOrder;            // 0x295
  BYTE nupBorders;           // 0x296
  BYTE edgeToEdge;           // 0x297
  PVOID pNupCells;           // 0x298
  DWORD unusedAfterNupCells;  // 0x29C
  BYTE holdType;             // 0x2A0
  BYTE duplexUnit;           // 0x2A1 duplex permission bits: 2 long edge, 1 short edge
  WORD installedSources;     // 0x2A2
  WORD sourceTable;          // 0x2A4 the model record's source table
  BYTE pageParity;           // 0x2A6 0 every page, 1 odd pages only, 2 even pages only
  BYTE bSkipPage;            // 0x2A7 the page-parity skip
  BYTE bChange;              // 0x2A8 page set-up change bits
  BYTE bChange2;             // 0x2A9
  WORD wPageCount;           // 0x2AA
  WORD wPagesFinished;        // 0x2AC pages counted at the last finished page; kept across reset
  WORD fXlPageOpen;           // 0x2AE a PCL XL page is open
  LONG lMemBudget;           // 0x2B0
  LONG lMemLeft;             // 0x2B4
  BYTE memoryTracking, noRotate180, mirror, bCollate, useSubstTable, listPrinterFonts, dbcsFontOption;  // 0x2B8
  BYTE fJournal;             // 0x2BF
  BYTE bOutputMode;          // 0x2C0
  BYTE fFollowUp;            // 0x2C1
  BYTE reverseOrder;         // 0x2C2
  BYTE printQuality, colorPlaneOption, installedOptionDcd74;  // 0x2C3
  BYTE pageLayout;           // 0x2C6
  BYTE foldMark, bindingEdge, posterSize, posterSub4, printDelay;  // 0x2C7
  DWORD posterSub6;          // 0x2CC
  BYTE manualDuplexInstructions, installedOptionDcd26, sheetsPerBundle;  // 0x2D0
  BYTE sourceTrayCode, outputBinCode, printQualitySub3;                  // 0x2D3
  BYTE imageSmoothing, installedOptionDcd76;  // 0x2D6
  BYTE unusedBeforeFitPaper[2];  // 0x2D8
  WORD wFitPaper;            // 0x2DA alternatePaper or 0
  BYTE fForcedColour;        // 0x2DC
  BYTE unusedBeforeLogicalPage[3];  // 0x2DD
  RECTL rclLogical;          // 0x2E0
  LONG lDbcsMemory;          // 0x2F0
  BYTE fDbcs;                // 0x2F4
  BYTE unusedBeforePageStretch[3];  // 0x2F5
  DWORD dwPageStretchArea;   // 0x2F8 (recorder)
  DWORD cPageRecords;        // 0x2FC (recorder)
  DWORD cbPageRecords;       // 0x300 (recorder)
  PCLDEVMODE* pDevmode;      // 0x304 GlobalAlloc copy of the job's PCLDEVMODE
  WORD cbOptRecs;            // 0x308
  WORD unusedBeforeOptRecs;  // 0x30A
  PVOID pOptRecs;            // 0x30C kept option records (GlobalAlloc)
  DWORD dwNextObject;        // 0x310 (recorder)
  PVOID pRecBuffer;          // 0x314 0xC00 bytes (recorded mode)
  WORD cFontCache, cBrushCache, cPenCache;  // 0x318
  WORD unusedBeforeRecBufferSize;  // 0x31E
  DWORD cbRecBuffer;         // 0x320
  PVOID pGlyphCache;         // 0x324 0x80300 bytes (metafile language)
  DWORD cbGlyphCache;        // 0x328
  WORD cGlyphFonts;          // 0x32C
  WORD unusedBeforeSubstitutes;  // 0x32E
  PVOID pSubstitutes;        // 0x330 "FontSubstitutes" (GlobalAlloc)
  PVOID pColourBlock;        // 0x334 the colour caches (GlobalAlloc)
  BYTE abPaletteMarks[21];   // 0x338
  BYTE unusedBeforeCaches[3];  // 0x34D
  COLOURCACHE aCaches[kColourCaches];  // 0x350
  BYTE abPaletteAges[21];    // 0x3D4
  BYTE unusedBeforeFontList[3];  // 0x3E9
  PVOID pFontList;           // 0x3EC DEVFONTLIST
  DWORD charSetMask1;        // 0x3F0
  DWORD charSetMask2;        // 0x3F4
  char holdJobName[25];      // 0x3F8
  char holdPin[5];           // 0x411
  BYTE holdSecondary;        // 0x416
  BYTE fSuppressed;          // 0x417 output suppressed
  BYTE abFaceCount[kPdevFaceCounts];  // 0x418
  BYTE keptForRenderer;      // 0x5DA
  BYTE bPdl;                 // 0x5DB
  WORD wHpglState;           // 0x5DC
  WORD cFontNames;           // 0x5DE escape 5011 names
  PVOID pFontNames;          // 0x5E0 (GlobalAlloc)
  HPGLSTATE hpgl;            // 0x5E4
  PCL5STATE pcl5;            // 0x63C
  XLSTATE xl;                // 0x644
  DWORD adwRecorded[24];     // 0x6B4 values, clip and pen last recorded
  WORD unusedBeforePdlCreated;  // 0x714
  BYTE bPdlCreated;          // 0x716
  BYTE unusedBeforeStreamSize;  // 0x717
  DWORD cbStream;            // 0x718 (recorder)
  PVOID pPageTable;          // 0x71C 0xFFF0 bytes (recorded mode)
  DWORD dwCompress;          // 0x720 "Compress"
  PVOID pCompressBuffer;     // 0x724 (recorder, GlobalAlloc)
  DWORD cbCompressBuffer;    // 0x728
  PVOID pRowBuffer;          // 0x72C (recorder, GlobalAlloc)
  DWORD cbRowBuffer;         // 0x730
  PVOID pInstructionPicture; // 0x734 (recorder, GlobalAlloc)
  DWORD cbInstructionPicture;  // 0x738
  BYTE unusedBeforeUiValue[8];  // 0x73C
  DWORD dwUiValue;           // 0x744 kept for the UI DLL
  WCHAR wszDriver[32];       // 0x748
  WCHAR wszPort[32];         // 0x788
  WORD wTTSymbolSet;         // 0x7C8 current TrueType symbol set
  BYTE abFontState[38];      // 0x7CA .. 0x7EF
  WORD overlayMacroIds[3];   // 0x7F0 first, odd and even pages
  WORD unusedBeforeTextSwitch;  // 0x7F6
  DWORD fTextSwitch;         // 0x7F8
  BYTE* pbText;              // 0x7FC
  BYTE* pbScratch;           // 0x800
  BYTE* pbMain;              // 0x804
  DWORD dwManualDuplex;      // 0x808
  BYTE printerCollation;     // 0x80C
  BYTE bidiUpdate;           // 0x80D
  WORD wColourVariant;       // 0x80E
  BYTE grayCorrection, fineLines;         // 0x810
  BYTE brightness, contrast, saturation;  // 0x812
  BYTE colorBalance;                      // 0x815
  BYTE colorBalancePlanes[4];             // 0x816 cyan, magenta, yellow, black
  BYTE colorSaver;                        // 0x81A
  BYTE unusedTail;                        // 0x81B
} PDEV, *PPDEV;

#define TVR_PDEV_AT(field, offset) static_assert(offsetof(PDEV, field) == (offset), #field)
static_assert(sizeof(PDEV) == 2076);
TVR_PDEV_AT(hHeap, 0x004);
TVR_PDEV_AT(hPrinter, 0x008);
TVR_PDEV_AT(pwszDocName, 0x00C);
TVR_PDEV_AT(hdev, 0x010);
TVR_PDEV_AT(hsurf, 0x014);
TVR_PDEV_AT(cbBandMemory, 0x018);
TVR_PDEV_AT(fReset, 0x01C);
TVR_PDEV_AT(hbmBand, 0x020);
TVR_PDEV_AT(psoBand, 0x024);
TVR_PDEV_AT(pvBandBits, 0x028);
TVR_PDEV_AT(hpalDefault, 0x02C);
TVR_PDEV_AT(cPaletteColors, 0x030);
TVR_PDEV_AT(pvZeroBlock, 0x034);
TVR_PDEV_AT(wCursorX, 0x038);
TVR_PDEV_AT(wCursorY, 0x03A);
TVR_PDEV_AT(aeFontXform, 0x03C);
TVR_PDEV_AT(wDevFontSize, 0x04C);
TVR_PDEV_AT(wSymbolSet, 0x04E);
TVR_PDEV_AT(fXlItalic, 0x050);
TVR_PDEV_AT(fPageOverlay, 0x052);
TVR_PDEV_AT(pfPage, 0x058);
TVR_PDEV_AT(pfSheet, 0x08E);
TVR_PDEV_AT(wValid, 0x0C4);
TVR_PDEV_AT(wDrawState, 0x0C6);
TVR_PDEV_AT(wBandHeight, 0x0C8);
TVR_PDEV_AT(wBand, 0x0CA);
TVR_PDEV_AT(fBanding, 0x0CD);
TVR_PDEV_AT(wBandTop, 0x0CE);
TVR_PDEV_AT(sOutputState, 0x0D0);
TVR_PDEV_AT(wBandsWanted, 0x0D2);
TVR_PDEV_AT(cbMain, 0x0D4);
TVR_PDEV_AT(cbText, 0x0D8);
TVR_PDEV_AT(wCurDevFont, 0x0DC);
TVR_PDEV_AT(wLastSoftSize, 0x0DE);
TVR_PDEV_AT(wSelSoftFont, 0x0E2);
TVR_PDEV_AT(wNextSoftFontId, 0x0E8);
TVR_PDEV_AT(wLruTail, 0x0EC);
TVR_PDEV_AT(wTTOption, 0x0EE);
TVR_PDEV_AT(pSlotTable, 0x0F0);
TVR_PDEV_AT(pTextRecords, 0x0F8);
TVR_PDEV_AT(pTextRecords2, 0x0FC);
TVR_PDEV_AT(wPageHeight, 0x104);
TVR_PDEV_AT(wBandCount, 0x106);
TVR_PDEV_AT(wCopies, 0x108);
TVR_PDEV_AT(wDefaultSource, 0x10A);
TVR_PDEV_AT(wPaperSize, 0x10C);
TVR_PDEV_AT(fSetupChanged, 0x10E);
TVR_PDEV_AT(wPageFontCount, 0x110);
TVR_PDEV_AT(wPageDownloadFlag, 0x112);
TVR_PDEV_AT(renderLimits, 0x114);
TVR_PDEV_AT(outputBin, 0x118);
TVR_PDEV_AT(staple, 0x119);
TVR_PDEV_AT(holePunch, 0x11A);
TVR_PDEV_AT(jobOffset, 0x11B);
TVR_PDEV_AT(bDitherKind, 0x11C);
TVR_PDEV_AT(toneCurve, 0x11D);
TVR_PDEV_AT(macroOverlay, 0x11E);
TVR_PDEV_AT(overlayOption, 0x11F);
TVR_PDEV_AT(watermarkOptions, 0x120);
TVR_PDEV_AT(fDeferredPageStart, 0x124);
TVR_PDEV_AT(overlayName1, 0x125);
TVR_PDEV_AT(overlayName2, 0x165);
TVR_PDEV_AT(formOverlayName1, 0x1A5);
TVR_PDEV_AT(formOverlayName2, 0x1E5);
TVR_PDEV_AT(formOverlayId1, 0x226);
TVR_PDEV_AT(formOverlayId2, 0x228);
TVR_PDEV_AT(formOverlayOptions, 0x22A);
TVR_PDEV_AT(formWatermarkIds, 0x22C);
TVR_PDEV_AT(formWatermarkOptions, 0x22E);
TVR_PDEV_AT(wResolution, 0x232);
TVR_PDEV_AT(screenSet, 0x234);
TVR_PDEV_AT(jobHeaderSwitches, 0x236);
TVR_PDEV_AT(fontCaps, 0x238);
TVR_PDEV_AT(jobCaps, 0x23A);
TVR_PDEV_AT(finishCaps, 0x23C);
TVR_PDEV_AT(paperCaps, 0x23E);
TVR_PDEV_AT(colorCaps, 0x240);
TVR_PDEV_AT(bDuplex, 0x242);
TVR_PDEV_AT(pageProtect, 0x243);
TVR_PDEV_AT(resolutionVariant, 0x244);
TVR_PDEV_AT(smoothing, 0x245);
TVR_PDEV_AT(printDarkness, 0x246);
TVR_PDEV_AT(economyMono, 0x247);
TVR_PDEV_AT(economyColor, 0x248);
TVR_PDEV_AT(imageStep, 0x249);
TVR_PDEV_AT(trayIds, 0x24A);
TVR_PDEV_AT(trayMedia, 0x260);
TVR_PDEV_AT(trayMediaAttr, 0x26B);
TVR_PDEV_AT(autoSelectSource, 0x276);
TVR_PDEV_AT(colorPlane1, 0x277);
TVR_PDEV_AT(screeningColorModel, 0x27B);
TVR_PDEV_AT(screening, 0x27C);
TVR_PDEV_AT(colorCorrection, 0x27D);
TVR_PDEV_AT(colorCorrectionSub, 0x27E);
TVR_PDEV_AT(colorPlane2, 0x281);
TVR_PDEV_AT(colorPlane3, 0x285);
TVR_PDEV_AT(colorRegistration, 0x289);
TVR_PDEV_AT(finishQuality, 0x28A);
TVR_PDEV_AT(fColour, 0x28B);
TVR_PDEV_AT(bNupCode, 0x28C);
TVR_PDEV_AT(wCellWidth, 0x28E);
TVR_PDEV_AT(wCellHeight, 0x290);
TVR_PDEV_AT(wNupCellIndex, 0x292);
TVR_PDEV_AT(bPagesPerSheet, 0x294);
TVR_PDEV_AT(bNupOrder, 0x295);
TVR_PDEV_AT(nupBorders, 0x296);
TVR_PDEV_AT(edgeToEdge, 0x297);
TVR_PDEV_AT(pNupCells, 0x298);
TVR_PDEV_AT(holdType, 0x2A0);
TVR_PDEV_AT(duplexUnit, 0x2A1);
TVR_PDEV_AT(installedSources, 0x2A2);
TVR_PDEV_AT(sourceTable, 0x2A4);
TVR_PDEV_AT(pageParity, 0x2A6);
TVR_PDEV_AT(bSkipPage, 0x2A7);
TVR_PDEV_AT(bChange, 0x2A8);
TVR_PDEV_AT(bChange2, 0x2A9);
TVR_PDEV_AT(wPageCount, 0x2AA);
TVR_PDEV_AT(wPagesFinished, 0x2AC);
TVR_PDEV_AT(fXlPageOpen, 0x2AE);
TVR_PDEV_AT(lMemBudget, 0x2B0);
TVR_PDEV_AT(lMemLeft, 0x2B4);
TVR_PDEV_AT(memoryTracking, 0x2B8);
TVR_PDEV_AT(noRotate180, 0x2B9);
TVR_PDEV_AT(mirror, 0x2BA);
TVR_PDEV_AT(bCollate, 0x2BB);
TVR_PDEV_AT(useSubstTable, 0x2BC);
TVR_PDEV_AT(listPrinterFonts, 0x2BD);
TVR_PDEV_AT(dbcsFontOption, 0x2BE);
TVR_PDEV_AT(fJournal, 0x2BF);
TVR_PDEV_AT(bOutputMode, 0x2C0);
TVR_PDEV_AT(fFollowUp, 0x2C1);
TVR_PDEV_AT(reverseOrder, 0x2C2);
TVR_PDEV_AT(printQuality, 0x2C3);
TVR_PDEV_AT(colorPlaneOption, 0x2C4);
TVR_PDEV_AT(installedOptionDcd74, 0x2C5);
TVR_PDEV_AT(pageLayout, 0x2C6);
TVR_PDEV_AT(foldMark, 0x2C7);
TVR_PDEV_AT(bindingEdge, 0x2C8);
TVR_PDEV_AT(posterSize, 0x2C9);
TVR_PDEV_AT(posterSub4, 0x2CA);
TVR_PDEV_AT(printDelay, 0x2CB);
TVR_PDEV_AT(posterSub6, 0x2CC);
TVR_PDEV_AT(manualDuplexInstructions, 0x2D0);
TVR_PDEV_AT(installedOptionDcd26, 0x2D1);
TVR_PDEV_AT(sheetsPerBundle, 0x2D2);
TVR_PDEV_AT(sourceTrayCode, 0x2D3);
TVR_PDEV_AT(outputBinCode, 0x2D4);
TVR_PDEV_AT(printQualitySub3, 0x2D5);
TVR_PDEV_AT(imageSmoothing, 0x2D6);
TVR_PDEV_AT(installedOptionDcd76, 0x2D7);
TVR_PDEV_AT(wFitPaper, 0x2DA);
TVR_PDEV_AT(fForcedColour, 0x2DC);
TVR_PDEV_AT(rclLogical, 0x2E0);
TVR_PDEV_AT(lDbcsMemory, 0x2F0);
TVR_PDEV_AT(fDbcs, 0x2F4);
TVR_PDEV_AT(dwPageStretchArea, 0x2F8);
TVR_PDEV_AT(cbPageRecords, 0x300);
TVR_PDEV_AT(pDevmode, 0x304);
TVR_PDEV_AT(cbOptRecs, 0x308);
TVR_PDEV_AT(pOptRecs, 0x30C);
TVR_PDEV_AT(dwNextObject, 0x310);
TVR_PDEV_AT(pRecBuffer, 0x314);
TVR_PDEV_AT(cFontCache, 0x318);
TVR_PDEV_AT(cPenCache, 0x31C);
TVR_PDEV_AT(cbRecBuffer, 0x320);
TVR_PDEV_AT(pGlyphCache, 0x324);
TVR_PDEV_AT(cbGlyphCache, 0x328);
TVR_PDEV_AT(cGlyphFonts, 0x32C);
TVR_PDEV_AT(pSubstitutes, 0x330);
TVR_PDEV_AT(pColourBlock, 0x334);
TVR_PDEV_AT(abPaletteMarks, 0x338);
TVR_PDEV_AT(aCaches, 0x350);
TVR_PDEV_AT(abPaletteAges, 0x3D4);
TVR_PDEV_AT(pFontList, 0x3EC);
TVR_PDEV_AT(charSetMask1, 0x3F0);
TVR_PDEV_AT(charSetMask2, 0x3F4);
TVR_PDEV_AT(holdJobName, 0x3F8);
TVR_PDEV_AT(holdPin, 0x411);
TVR_PDEV_AT(holdSecondary, 0x416);
TVR_PDEV_AT(fSuppressed, 0x417);
TVR_PDEV_AT(abFaceCount, 0x418);
TVR_PDEV_AT(keptForRenderer, 0x5DA);
TVR_PDEV_AT(bPdl, 0x5DB);
TVR_PDEV_AT(wHpglState, 0x5DC);
TVR_PDEV_AT(cFontNames, 0x5DE);
TVR_PDEV_AT(pFontNames, 0x5E0);
TVR_PDEV_AT(hpgl, 0x5E4);
TVR_PDEV_AT(pcl5, 0x63C);
TVR_PDEV_AT(xl, 0x644);
TVR_PDEV_AT(adwRecorded, 0x6B4);
TVR_PDEV_AT(bPdlCreated, 0x716);
TVR_PDEV_AT(cbStream, 0x718);
TVR_PDEV_AT(pPageTable, 0x71C);
TVR_PDEV_AT(dwCompress, 0x720);
TVR_PDEV_AT(pCompressBuffer, 0x724);
TVR_PDEV_AT(pRowBuffer, 0x72C);
TVR_PDEV_AT(pInstructionPicture, 0x734);
TVR_PDEV_AT(dwUiValue, 0x744);
TVR_PDEV_AT(wszDriver, 0x748);
TVR_PDEV_AT(wszPort, 0x788);
TVR_PDEV_AT(wTTSymbolSet, 0x7C8);
TVR_PDEV_AT(abFontState, 0x7CA);
TVR_PDEV_AT(overlayMacroIds, 0x7F0);
TVR_PDEV_AT(fTextSwitch, 0x7F8);
TVR_PDEV_AT(pbText, 0x7FC);
TVR_PDEV_AT(pbScratch, 0x800);
TVR_PDEV_AT(pbMain, 0x804);
TVR_PDEV_AT(dwManualDuplex, 0x808);
TVR_PDEV_AT(printerCollation, 0x80C);
TVR_PDEV_AT(bidiUpdate, 0x80D);
TVR_PDEV_AT(wColourVariant, 0x80E);
TVR_PDEV_AT(grayCorrection, 0x810);
TVR_PDEV_AT(fineLines, 0x811);
TVR_PDEV_AT(brightness, 0x812);
TVR_PDEV_AT(contrast, 0x813);
TVR_PDEV_AT(saturation, 0x814);
TVR_PDEV_AT(colorBalance, 0x815);
TVR_PDEV_AT(colorBalancePlanes, 0x816);
TVR_PDEV_AT(colorSaver, 0x81A);
#undef TVR_PDEV_AT
#define TVR_STATE_AT(block, type, field, offset) \
  static_assert(offsetof(PDEV, block) + offsetof(type, field) == (offset), #block "." #field)
TVR_STATE_AT(hpgl, HPGLSTATE, wRop, 0x608);
TVR_STATE_AT(hpgl, HPGLSTATE, fOwedSemicolon, 0x60A);
TVR_STATE_AT(hpgl, HPGLSTATE, fForegroundSet, 0x618);
TVR_STATE_AT(hpgl, HPGLSTATE, dwJoin, 0x620);
TVR_STATE_AT(hpgl, HPGLSTATE, dwCap, 0x624);
TVR_STATE_AT(hpgl, HPGLSTATE, wLineType, 0x5EA);
TVR_STATE_AT(hpgl, HPGLSTATE, rclWindow, 0x5EC);
TVR_STATE_AT(hpgl, HPGLSTATE, fWindowSet, 0x5FC);
TVR_STATE_AT(hpgl, HPGLSTATE, dwPenCache, 0x600);
TVR_STATE_AT(hpgl, HPGLSTATE, dwFillCache, 0x604);
TVR_STATE_AT(hpgl, HPGLSTATE, eMiterLimit, 0x62C);
TVR_STATE_AT(hpgl, HPGLSTATE, cStyle, 0x630);
TVR_STATE_AT(hpgl, HPGLSTATE, pStyle, 0x634);
TVR_STATE_AT(hpgl, HPGLSTATE, unusedTail, 0x638);
TVR_STATE_AT(pcl5, PCL5STATE, dwPattern, 0x63C);
TVR_STATE_AT(pcl5, PCL5STATE, wTransparency, 0x640);
TVR_STATE_AT(xl, XLSTATE, dwPenSource, 0x66C);
TVR_STATE_AT(xl, XLSTATE, dwBrushSource, 0x670);
TVR_STATE_AT(xl, XLSTATE, wRop, 0x688);
TVR_STATE_AT(xl, XLSTATE, bColorSpace, 0x68A);
TVR_STATE_AT(xl, XLSTATE, wPaletteCount, 0x68C);
TVR_STATE_AT(xl, XLSTATE, pPalette, 0x690);
TVR_STATE_AT(xl, XLSTATE, dwJoin, 0x698);
TVR_STATE_AT(xl, XLSTATE, dwCap, 0x69C);
TVR_STATE_AT(xl, XLSTATE, dwPenWidth, 0x648);
TVR_STATE_AT(xl, XLSTATE, wDash, 0x64C);
TVR_STATE_AT(xl, XLSTATE, dwClipId, 0x650);
TVR_STATE_AT(xl, XLSTATE, fClipSet, 0x654);
TVR_STATE_AT(xl, XLSTATE, bClipKind, 0x658);
TVR_STATE_AT(xl, XLSTATE, rclClip, 0x65C);
TVR_STATE_AT(xl, XLSTATE, wFillMode, 0x674);
TVR_STATE_AT(xl, XLSTATE, dwPatternTx, 0x678);
TVR_STATE_AT(xl, XLSTATE, dwSourceTx, 0x67C);
TVR_STATE_AT(xl, XLSTATE, eMiterLimit, 0x6A4);
TVR_STATE_AT(xl, XLSTATE, cDash, 0x6A8);
TVR_STATE_AT(xl, XLSTATE, pDash, 0x6AC);
TVR_STATE_AT(xl, XLSTATE, unusedTail, 0x6B0);
#undef TVR_STATE_AT

// TRUE for a non-null PDEV whose validity word is 0x8888 or 0x8889.
BOOL IsValidPdev(const PDEV* pdev);
// Output flows while the job output state is positive; a refused write ends it.
inline BOOL Flowing(const PDEV* pdev) { return pdev->sOutputState > 0; }
// The raster languages, whose pages GDI draws into the band bitmap.
inline BOOL IsRasterPdl(const PDEV* pdev) { return pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster; }
// Pages per sheet, at least 1.
inline WORD PagesPerSheet(const PDEV* pdev) { return pdev->bPagesPerSheet > 0 ? pdev->bPagesPerSheet : 1; }
// The valid PDEV of a surface (its dhpdev), or NULL with ERROR_INVALID_PARAMETER.
PDEV* CheckedPdev(SURFOBJ* pso);

// Output mode, journal and follow-up bytes from jobOrigin, spoolMode and
// spoolModeResolved for a PDEV whose language, pages per sheet, page layout,
// fit target and manual-duplex flags are already set. May rewrite spoolMode
// (the resolved spool choice).
void ResolveOutputMode(PDEV* pdev, PCLDEVMODE* devmode);

// Fills GDI's GDIINFO (at most `size` bytes, the smaller of that and the record)
// and DEVINFO from the PDEV. FillDevInfo makes the default palette (deleting an
// old one) and answers FALSE when it cannot.
void FillGdiInfo(PDEV* pdev, ULONG size, GDIINFO* gdiInfo);
BOOL FillDevInfo(PDEV* pdev, ULONG size, DEVINFO* devInfo);

// The per-record face counts of the device-font list (abFaceCount): the bits
// set in (record mask 1 AND charSetMask1) plus (record mask 2 AND
// charSetMask2), at least 1; 0 for every record in the metafile language.
// Records past the 450 counts the PDEV holds get none.
void SetDeviceFontFaceCounts(PDEV* pdev, const PCLDEVMODE* devmode);

// A GlobalAlloc block with the printer's DRIVER_INFO of `level`, or NULL
// (size query first; it must fail with ERROR_INSUFFICIENT_BUFFER). The caller
// frees it with GlobalFree.
LPBYTE AllocPrinterDriverInfo(HANDLE printer, DWORD level);

// Carries the job state of the old PDEV into the new one when GDI resets the
// device between pages. Both must be valid (ERROR_INVALID_PARAMETER, FALSE).
BOOL PclResetPDEV(PDEV* oldPdev, PDEV* newPdev);

// Frees everything the PDEV owns and destroys its heap (and so the PDEV).
void FreePdev(PDEV* pdev);

// The process-wide module handle of this DLL's own file (EngLoadModule), kept
// from the first DrvEnablePDEV that opens it to the end of the process.
extern HANDLE gDriverModule;
// The shared glyph set of the ANSI code page, made by DrvEnableDriver.
extern FD_GLYPHSET* gGlyphSet;
