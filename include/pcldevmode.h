// The PCL driver's DEVMODE (PCLDEVMODE, 1256 bytes: the public DEVMODEW and a
// 1036-byte private part) with the two records it carries, the 82-byte model
// record (PCLMODELREC) and the 54-byte page format (PAGEFORMAT). Shared by the
// PCL DLLs; the private part is only ever appended to, so older copies stay readable.
#pragma once

#include <cstddef>

#include "win/windows.h"

// One model's capabilities, 41 little-endian words; a copy lies in every
// PCLDEVMODE at byte 340. A table index names the resource of its type whose
// id is the index + 1.
typedef struct _PCLMODELREC {
  WORD standardMemory;     // default installed memory, MB
  WORD maximumMemory;      // MB
  WORD renderLimits[2];    // read by the rendering DLL (0x7FFF)
  WORD unreadFlag1;        // 0 or 1, read by no code
  WORD printRate;          // pages per minute (DC_PRINTRATE)
  WORD residentFontList;   // type 265
  WORD paperTable;         // PAPERTABLE index
  WORD sourceTable;        // type 259
  WORD resolutionTable;    // type 261
  WORD graphicsModeTable;  // type 262
  WORD darknessTable;      // types 263 and 284
  WORD smoothingTable;     // type 264
  WORD trayMediaTable;     // type 266
  WORD outputBinList;      // type 274, the output-bin choices
  WORD stapleList;         // type 275, the stapling choices
  WORD zeroWord1;          // 0 in every model
  WORD colorCorrectionList;  // type 270, the colour-correction choices
  WORD zeroWord2;          // 0 in every model
  WORD colorPlaneList;     // type 272, the colour-plane choices
  WORD charSetList;        // type 276
  WORD optTrayTable;       // type 277
  WORD binTable;           // type 278
  WORD customLimits;       // type 279
  WORD unreadFlag2;        // 0 or 1, read by no code
  WORD manualColorList;    // type 286, the manual-colour choices
  WORD fontCaps;           // devmode 392, MODEL_FONT_*
  WORD jobCaps;            // devmode 394, MODEL_JOB_*
  WORD finishCaps;         // devmode 396, MODEL_FINISH_*
  WORD paperCaps;          // devmode 398, MODEL_PAPER_*
  WORD colorCaps;          // devmode 400, MODEL_COLOR_*
  WORD flashOption;        // 2: flash memory installed by default
  WORD hardDiskOption;     // 0 or 1; the hard-disk option shown with hardDisk
  WORD screenSet;          // read by the rendering DLL
  WORD optionModel;        // model number of the installable-option defaults, 0xFF none
  WORD pageTemplates;      // type 281
  WORD dialogValue;        // handed to the dialogs
  WORD optionTable;        // type 283
  WORD modelClass;         // nonzero: the class defaults; also the dialog-DLL choice
  WORD modelValues[2];
} PCLMODELREC, *PPCLMODELREC;
static_assert(sizeof(PCLMODELREC) == 82);
static_assert(offsetof(PCLMODELREC, printRate) == 350 - 340);
static_assert(offsetof(PCLMODELREC, paperTable) == 354 - 340);
static_assert(offsetof(PCLMODELREC, sourceTable) == 356 - 340);
static_assert(offsetof(PCLMODELREC, resolutionTable) == 358 - 340);
static_assert(offsetof(PCLMODELREC, graphicsModeTable) == 360 - 340);
static_assert(offsetof(PCLMODELREC, trayMediaTable) == 366 - 340);
static_assert(offsetof(PCLMODELREC, outputBinList) == 368 - 340 && offsetof(PCLMODELREC, stapleList) == 370 - 340);
static_assert(offsetof(PCLMODELREC, colorCorrectionList) == 374 - 340);
static_assert(offsetof(PCLMODELREC, colorPlaneList) == 378 - 340);
static_assert(offsetof(PCLMODELREC, manualColorList) == 390 - 340);
static_assert(offsetof(PCLMODELREC, charSetList) == 380 - 340);
static_assert(offsetof(PCLMODELREC, optTrayTable) == 382 - 340);
static_assert(offsetof(PCLMODELREC, binTable) == 384 - 340);
static_assert(offsetof(PCLMODELREC, customLimits) == 386 - 340);
static_assert(offsetof(PCLMODELREC, fontCaps) == 392 - 340);
static_assert(offsetof(PCLMODELREC, jobCaps) == 394 - 340);
static_assert(offsetof(PCLMODELREC, finishCaps) == 396 - 340);
static_assert(offsetof(PCLMODELREC, paperCaps) == 398 - 340);
static_assert(offsetof(PCLMODELREC, colorCaps) == 400 - 340);
static_assert(offsetof(PCLMODELREC, flashOption) == 402 - 340 && offsetof(PCLMODELREC, hardDiskOption) == 404 - 340);
static_assert(offsetof(PCLMODELREC, optionModel) == 408 - 340);
static_assert(offsetof(PCLMODELREC, modelClass) == 416 - 340);
static_assert(offsetof(PCLMODELREC, modelValues) == 418 - 340);

// Capability bits of the model record.
inline constexpr WORD MODEL_FONT_SUBSTITUTE = 0x0001;     // dmTTOption 4 allowed
inline constexpr WORD MODEL_FONT_NO_TTDOWNLOAD = 0x0002;  // dmTTOption defaults to bitmap
inline constexpr WORD MODEL_FONT_DBCS = 0x0008;           // double-byte metrics file
inline constexpr WORD MODEL_FONT_DBCS_949 = 0x0010;
inline constexpr WORD MODEL_FONT_DBCS_936 = 0x0020;
inline constexpr WORD MODEL_FONT_DBCS_950 = 0x0040;
inline constexpr WORD MODEL_JOB_ACCOUNTING = 0x0004;      // jobAccounting follows the printer
inline constexpr WORD MODEL_JOB_FORCE_MONO = 0x0020;
inline constexpr WORD MODEL_FINISH_COLLATE = 0x0004;
inline constexpr WORD MODEL_FINISH_NOTRAYTYPES = 0x0008;  // no tray media types; ESC&l7H for the manual feed; two-value staple table
inline constexpr WORD MODEL_FINISH_STAPLE = 0x0010;
inline constexpr WORD MODEL_FINISH_BINADJUST = 0x0200;
inline constexpr WORD MODEL_FINISH_DUPLEX_A = 0x0800;
inline constexpr WORD MODEL_FINISH_DUPLEX_B = 0x1000;
inline constexpr WORD MODEL_FINISH_USERPAPERS = 0x8000;
inline constexpr WORD MODEL_PAPER_DUPLEX = 0x0004;
inline constexpr WORD MODEL_PAPER_ENVELOPE_BACK = 0x0010;
inline constexpr WORD MODEL_COLOR_ROTATE = 0x0004;
inline constexpr WORD MODEL_COLOR_COLOR = 0x0008;
inline constexpr WORD MODEL_COLOR_SCREENING_MODEL = 0x0080;  // set: the screening choice is screeningColorModel, clear: screening
inline constexpr WORD MODEL_COLOR_PCLXL = 0x0100;

// A page format, 27 signed words; lengths in device units of the requested
// resolution except the 1/720-inch pair at 40.
typedef struct _PAGEFORMAT {
  SHORT paperId;            // as requested
  SHORT orientation;        // 1 portrait, 2 landscape, negated for the back side
  SHORT paperWidth, paperLength;
  SHORT printableWidth, printableLength;
  SHORT leftMargin, topMargin;
  SHORT logicalLeft, logicalTop;
  SHORT logicalWidth, logicalLength;
  SHORT usedPaperId;        // the paper whose geometry was used
  SHORT usedOrientation;
  SHORT usedPaperWidth, usedPaperLength;
  SHORT usedPrintableWidth, usedPrintableLength;
  SHORT usedLeftMargin, usedTopMargin;
  SHORT printableWidth720, printableLength720;
  SHORT usedLogicalLeft, usedLogicalTop;
  SHORT usedLogicalWidth, usedLogicalLength;
  SHORT flags;              // geometry flags; 0x1000 user papers and forms
} PAGEFORMAT, *PPAGEFORMAT;
static_assert(sizeof(PAGEFORMAT) == 54);
static_assert(offsetof(PAGEFORMAT, usedPaperId) == 24 && offsetof(PAGEFORMAT, usedPaperWidth) == 28);
static_assert(offsetof(PAGEFORMAT, printableWidth720) == 40 && offsetof(PAGEFORMAT, usedLogicalLeft) == 44);
static_assert(offsetof(PAGEFORMAT, flags) == 52);

// Constants of the record.
inline constexpr WORD kPclSpecVersion = 0x0401;
inline constexpr WORD kPclDriverVersion = 0x1400;
inline constexpr WORD kPclPublicSize = 220;
inline constexpr WORD kPclDriverExtra = 1036;
inline constexpr DWORD kPclSignature = 0xBC97A4E2;
inline constexpr WORD kPclPrivateMarker = 566;
inline constexpr int kPclTraySlots = 11;
inline constexpr int kPclResolutionSlots = 5;
inline constexpr int kPclPageFormats = 4;
// The check value covers the public fields after dmDeviceName.
inline constexpr size_t kPclCheckFirst = 64;
inline constexpr size_t kPclCheckCount = 156;

// The PCL DEVMODE. Names after the byte in a comment are settings items of the
// driver configuration; "job" fields are filled at job start only.
typedef struct _PCLDEVMODE {
  DEVMODEW dmPublic;
  DWORD signature;              // 220 kPclSignature
  BYTE pageProtect;            // 224 printer scope: the PJL PAGEPROTECT choice
  BYTE useSubstTable;           // 225 use the font substitution table
  BYTE listPrinterFonts;        // 226 list printer fonts in applications
  BYTE spoolMode;               // 227 0, 1, 2 = decided per program
  BYTE spoolModeResolved;       // 228
  BYTE graphicsMode;            // 229 6 = decided per program
  BYTE toneCurve;               // 230 tone-curve index
  BYTE printDarkness;           // 231
  BYTE resolutionVariant;       // 232 set only when the resolution has a variant
  BYTE smoothing;               // 233
  BYTE economyMono;             // 234 economy mode of a monochrome model
  BYTE economyColor;            // 235 economy mode of a colour model
  BYTE unreadSetting;          // 236 merged and compared, read by no code
  BYTE mirror;                  // 237 back-side flag of the page formats
  BYTE pageParity;              // 238 0 every page, 1 odd pages only, 2 even pages only
  char driverNameA[32];         // 239 model lookup key
  char printerNameA[32];        // 271 after the last backslash
  BYTE unusedBeforeMarker;     // 303
  WORD privateMarker;           // 304 kPclPrivateMarker
  BYTE installedOptionType21;   // 306 on/off installed option (option record type 21)
  BYTE unusedBeforeModelName;  // 307
  char modelName[32];           // 308 string 10000 + model index
  PCLMODELREC modelRecord;      // 340
  WORD unusedBeforeSignature2; // 422
  DWORD signature2;             // 424 kPclSignature
  WORD graphicsModeDefault;     // 428 table 262 word 1
  WORD graphicsModeSecond;      // 430 table 262 word 2
  BYTE graphicsModeResolved;    // 432
  BYTE unusedBeforeMemory;     // 433
  WORD installedMemory;         // 434 MB
  WORD resolutions[kPclResolutionSlots];  // 436 dpi, highest first
  WORD defaultResolution;       // 446
  BYTE outputBin;               // 448
  BYTE staple;                  // 449
  BYTE holePunch;               // 450
  BYTE installedOptionType22;   // 451 on/off installed option (option record type 22)
  BYTE memoryTracking;          // 452 charge font downloads to the printer memory budget
  BYTE noRotate180;             // 453
  BYTE keptForRenderer;         // 454 copied into the renderer's PDEV, read by no code
  BYTE unusedBeforeJobHeader;   // 455
  WORD jobHeaderSwitches;       // 456 job-header switches: bit 1 no PJL, bit 6 no UEL and PJL settings
  BYTE autoSelectSource;        // 458 1 selects the source by media type (source AUTO)
  BYTE duplexUnit;              // 459 0 none, nonzero installed (bit 1 long, bit 0 short edge)
  BYTE flashMemory;             // 460
  BYTE hardDisk;                // 461
  WORD installedSources;        // 462 source capability bits
  WORD installedBins;           // 464 bin capability bits
  BYTE overlayOption;          // 466
  BYTE macroOverlay;          // 467
  char overlayName1[64];        // 468
  char overlayName2[64];        // 532
  WORD overlayMacroIds[3];      // 596 job: first, odd and even pages
  BYTE nupOrder;                // 602
  BYTE nupBorders;              // 603
  BYTE edgeToEdge;              // 604 PCL XL: the whole page is printable
  BYTE pagesPerSheetIndex;      // 605 n-up code 0..7: 1, 2, 3, 4, 6, 9, 12, 16 pages
  SHORT trayIds[kPclTraySlots]; // 606 negated when not installed
  BYTE trayMedia[kPclTraySlots];      // 628
  BYTE trayMediaAttr[kPclTraySlots];  // 639
  BYTE holdType;                // 650
  BYTE holdSecondary;           // 651
  BYTE statusWindow;            // 652 mirrored in "SWEnable"
  BYTE imageStep;               // 653
  BYTE colorPlane1Mode;         // 654
  BYTE colorCorrection;         // 655
  BYTE colorRegistration;       // 656
  BYTE finishQuality;           // 657
  signed char colorPlane1Adjust[3];  // 658
  BYTE colorPlane2Mode;         // 661
  signed char colorPlane2Adjust[3];  // 662
  BYTE colorPlane3Mode;         // 665
  signed char colorPlane3Adjust[3];  // 666
  BYTE screeningColorModel;     // 669 used with MODEL_COLOR_SCREENING_MODEL, else screening
  BYTE screening;               // 670
  BYTE watermarkOptions[4];     // 671
  char formOverlayName1[64];    // 675 job
  char formOverlayName2[64];    // 739 job
  BYTE unusedBeforeFormOverlayIds;  // 803
  WORD formOverlayId1;          // 804 job
  WORD formOverlayId2;          // 806 job
  BYTE formOverlayOption1;      // 808 job
  BYTE formOverlayOption2;      // 809 job
  BYTE formWatermarkId1;        // 810 job
  BYTE formWatermarkId2;        // 811 job
  BYTE formWatermarkOption1;    // 812 job
  BYTE formWatermarkOption2;    // 813 job
  BYTE formPaperType;           // 814 job
  BYTE unusedBeforeCharSets;    // 815
  DWORD charSetMask1;           // 816
  DWORD charSetMask2;           // 820
  char holdJobName[25];         // 824
  char holdPin[5];              // 849 only in the job's own copy
  PAGEFORMAT pageFormats[kPclPageFormats];  // 854 job
  WORD unusedBeforeAvailableMemory;  // 1070
  DWORD availableMemory;        // 1072 job: band memory limit of the renderer
  BYTE jobOrigin;               // 1076 0x80: use alternatePaper
  BYTE reverseOrder;            // 1077
  BYTE printQuality;            // 1078
  BYTE colorPlaneOption;        // 1079
  BYTE installedOptionDcd74;    // 1080 printer scope, on/off installed option (settings item 74)
  BYTE pageLayout;              // 1081
  BYTE posterSize;              // 1082
  BYTE posterSub4;              // 1083
  DWORD posterSub6;             // 1084 0 to 65535
  BYTE printDelay;              // 1088
  BYTE manualDuplexInstructions;  // 1089 print the manual-duplex instruction page
  BYTE installedOptionDcd26;    // 1090 printer scope, on/off installed option (settings item 26)
  BYTE sheetsPerBundle;         // 1091 booklet: 1 to 99
  BYTE sourceTrayCode;          // 1092 tray byte of the chosen paper-source entry
  BYTE outputBinCode;           // 1093 code of the chosen output-bin entry
  BYTE printQualitySub3;        // 1094
  BYTE unusedBeforeAlternatePaper;  // 1095
  WORD alternatePaper;          // 1096
  WORD unusedBeforeProfileKind;  // 1098
  DWORD profileKind;            // 1100 profile identity
  BYTE printerCollation;        // 1104 gates the merge of dmCollate
  BYTE unusedBeforeProfileId[3];  // 1105
  DWORD profileId[4];           // 1108 profile identity
  BYTE jobAccounting;           // 1124
  char accountNumber[17];       // 1125
  char computerName[41];        // 1142 of the computer that submitted the job (PJL HOSTID)
  char userName[41];            // 1183 of the user who submitted the job (PJL USERID)
  WORD checkValue;              // 1224 over bytes 64-219
  BYTE imageSmoothing;          // 1226
  BYTE dbcsFontOption;          // 1227
  BYTE jobOffset;               // 1228
  BYTE installedOptionDcd76;    // 1229 printer scope, on/off installed option (settings item 76)
  BYTE colorCorrectionSub[3];   // 1230
  BYTE manualDuplex;            // 1233 bit 0: duplex printed by hand
  BYTE foldMark;                // 1234 booklet fold mark
  BYTE bindingEdge;             // 1235 booklet binding edge
  BYTE bidiUpdate;              // 1236
  BYTE accountingMessage;       // 1237 job-accounting message
  BYTE grayCorrection;          // 1238
  BYTE fineLines;               // 1239
  signed char brightness;       // 1240 -6 to 6
  BYTE contrast;                // 1241 0 to 5
  BYTE saturation;              // 1242 0 to 5
  BYTE colorBalance;            // 1243
  signed char colorBalancePlanes[4];  // 1244
  BYTE colorSaver;              // 1248
  BYTE unusedBeforeSignature3[3];  // 1249
  DWORD signature3;             // 1252 kPclSignature
} PCLDEVMODE, *PPCLDEVMODE;

static_assert(sizeof(PCLDEVMODE) == 1256);
static_assert(sizeof(PCLDEVMODE) == kPclPublicSize + kPclDriverExtra);
static_assert(offsetof(PCLDEVMODE, signature) == 220);
static_assert(offsetof(PCLDEVMODE, pageProtect) == 224);
static_assert(offsetof(PCLDEVMODE, spoolMode) == 227 && offsetof(PCLDEVMODE, spoolModeResolved) == 228);
static_assert(offsetof(PCLDEVMODE, graphicsMode) == 229);
static_assert(offsetof(PCLDEVMODE, printDarkness) == 231 && offsetof(PCLDEVMODE, resolutionVariant) == 232);
static_assert(offsetof(PCLDEVMODE, smoothing) == 233 && offsetof(PCLDEVMODE, economyColor) == 235);
static_assert(offsetof(PCLDEVMODE, mirror) == 237 && offsetof(PCLDEVMODE, pageParity) == 238);
static_assert(offsetof(PCLDEVMODE, driverNameA) == 239);
static_assert(offsetof(PCLDEVMODE, printerNameA) == 271);
static_assert(offsetof(PCLDEVMODE, privateMarker) == 304);
static_assert(offsetof(PCLDEVMODE, installedOptionType21) == 306);
static_assert(offsetof(PCLDEVMODE, modelName) == 308);
static_assert(offsetof(PCLDEVMODE, modelRecord) == 340);
static_assert(offsetof(PCLDEVMODE, signature2) == 424);
static_assert(offsetof(PCLDEVMODE, graphicsModeDefault) == 428);
static_assert(offsetof(PCLDEVMODE, graphicsModeSecond) == 430);
static_assert(offsetof(PCLDEVMODE, graphicsModeResolved) == 432);
static_assert(offsetof(PCLDEVMODE, installedMemory) == 434);
static_assert(offsetof(PCLDEVMODE, resolutions) == 436);
static_assert(offsetof(PCLDEVMODE, defaultResolution) == 446);
static_assert(offsetof(PCLDEVMODE, outputBin) == 448 && offsetof(PCLDEVMODE, holePunch) == 450);
static_assert(offsetof(PCLDEVMODE, noRotate180) == 453 && offsetof(PCLDEVMODE, jobHeaderSwitches) == 456);
static_assert(offsetof(PCLDEVMODE, autoSelectSource) == 458 && offsetof(PCLDEVMODE, duplexUnit) == 459);
static_assert(offsetof(PCLDEVMODE, flashMemory) == 460 && offsetof(PCLDEVMODE, hardDisk) == 461);
static_assert(offsetof(PCLDEVMODE, installedSources) == 462);
static_assert(offsetof(PCLDEVMODE, installedBins) == 464);
static_assert(offsetof(PCLDEVMODE, overlayOption) == 466);
static_assert(offsetof(PCLDEVMODE, overlayName1) == 468);
static_assert(offsetof(PCLDEVMODE, overlayName2) == 532);
static_assert(offsetof(PCLDEVMODE, overlayMacroIds) == 596);
static_assert(offsetof(PCLDEVMODE, nupOrder) == 602);
static_assert(offsetof(PCLDEVMODE, pagesPerSheetIndex) == 605);
static_assert(offsetof(PCLDEVMODE, trayIds) == 606);
static_assert(offsetof(PCLDEVMODE, trayMedia) == 628);
static_assert(offsetof(PCLDEVMODE, trayMediaAttr) == 639);
static_assert(offsetof(PCLDEVMODE, holdType) == 650);
static_assert(offsetof(PCLDEVMODE, statusWindow) == 652);
static_assert(offsetof(PCLDEVMODE, colorCorrection) == 655);
static_assert(offsetof(PCLDEVMODE, colorPlane1Adjust) == 658);
static_assert(offsetof(PCLDEVMODE, colorPlane2Mode) == 661 && offsetof(PCLDEVMODE, colorPlane2Adjust) == 662);
static_assert(offsetof(PCLDEVMODE, colorPlane3Mode) == 665 && offsetof(PCLDEVMODE, colorPlane3Adjust) == 666);
static_assert(offsetof(PCLDEVMODE, screeningColorModel) == 669 && offsetof(PCLDEVMODE, screening) == 670);
static_assert(offsetof(PCLDEVMODE, watermarkOptions) == 671);
static_assert(offsetof(PCLDEVMODE, formOverlayName1) == 675);
static_assert(offsetof(PCLDEVMODE, formOverlayName2) == 739);
static_assert(offsetof(PCLDEVMODE, formOverlayId1) == 804 && offsetof(PCLDEVMODE, formOverlayId2) == 806);
static_assert(offsetof(PCLDEVMODE, formOverlayOption1) == 808 && offsetof(PCLDEVMODE, formPaperType) == 814);
static_assert(offsetof(PCLDEVMODE, charSetMask1) == 816);
static_assert(offsetof(PCLDEVMODE, charSetMask2) == 820);
static_assert(offsetof(PCLDEVMODE, holdJobName) == 824);
static_assert(offsetof(PCLDEVMODE, holdPin) == 849);
static_assert(offsetof(PCLDEVMODE, pageFormats) == 854);
static_assert(offsetof(PCLDEVMODE, pageFormats) + 1 * sizeof(PAGEFORMAT) == 908);
static_assert(offsetof(PCLDEVMODE, pageFormats) + 2 * sizeof(PAGEFORMAT) == 962);
static_assert(offsetof(PCLDEVMODE, pageFormats) + 3 * sizeof(PAGEFORMAT) == 1016);
static_assert(offsetof(PCLDEVMODE, availableMemory) == 1072);
static_assert(offsetof(PCLDEVMODE, jobOrigin) == 1076 && offsetof(PCLDEVMODE, reverseOrder) == 1077);
static_assert(offsetof(PCLDEVMODE, printQuality) == 1078 && offsetof(PCLDEVMODE, installedOptionDcd74) == 1080);
static_assert(offsetof(PCLDEVMODE, pageLayout) == 1081 && offsetof(PCLDEVMODE, posterSub4) == 1083);
static_assert(offsetof(PCLDEVMODE, posterSub6) == 1084);
static_assert(offsetof(PCLDEVMODE, printDelay) == 1088 && offsetof(PCLDEVMODE, installedOptionDcd26) == 1090);
static_assert(offsetof(PCLDEVMODE, sheetsPerBundle) == 1091 && offsetof(PCLDEVMODE, printQualitySub3) == 1094);
static_assert(offsetof(PCLDEVMODE, alternatePaper) == 1096);
static_assert(offsetof(PCLDEVMODE, profileKind) == 1100);
static_assert(offsetof(PCLDEVMODE, printerCollation) == 1104);
static_assert(offsetof(PCLDEVMODE, profileId) == 1108);
static_assert(offsetof(PCLDEVMODE, jobAccounting) == 1124);
static_assert(offsetof(PCLDEVMODE, accountNumber) == 1125);
static_assert(offsetof(PCLDEVMODE, computerName) == 1142);
static_assert(offsetof(PCLDEVMODE, userName) == 1183);
static_assert(offsetof(PCLDEVMODE, checkValue) == 1224);
static_assert(offsetof(PCLDEVMODE, imageSmoothing) == 1226 && offsetof(PCLDEVMODE, dbcsFontOption) == 1227);
static_assert(offsetof(PCLDEVMODE, jobOffset) == 1228 && offsetof(PCLDEVMODE, installedOptionDcd76) == 1229);
static_assert(offsetof(PCLDEVMODE, colorCorrectionSub) == 1230 && offsetof(PCLDEVMODE, manualDuplex) == 1233);
static_assert(offsetof(PCLDEVMODE, foldMark) == 1234 && offsetof(PCLDEVMODE, bidiUpdate) == 1236);
static_assert(offsetof(PCLDEVMODE, grayCorrection) == 1238 && offsetof(PCLDEVMODE, brightness) == 1240);
static_assert(offsetof(PCLDEVMODE, colorBalance) == 1243 && offsetof(PCLDEVMODE, colorBalancePlanes) == 1244);
static_assert(offsetof(PCLDEVMODE, colorSaver) == 1248);
static_assert(offsetof(PCLDEVMODE, signature3) == 1252);
static_assert(offsetof(PCLDEVMODE, unreadSetting) == 236);
static_assert(offsetof(PCLDEVMODE, installedOptionType22) == 451 && offsetof(PCLDEVMODE, memoryTracking) == 452);
static_assert(offsetof(PCLDEVMODE, keptForRenderer) == 454);
static_assert(offsetof(PCLDEVMODE, edgeToEdge) == 604);
static_assert(offsetof(PCLDEVMODE, sourceTrayCode) == 1092 && offsetof(PCLDEVMODE, outputBinCode) == 1093);
static_assert(offsetof(PCLDEVMODE, bindingEdge) == 1235 && offsetof(PCLDEVMODE, accountingMessage) == 1237);
static_assert(offsetof(PCLDEVMODE, contrast) == 1241 && offsetof(PCLDEVMODE, saturation) == 1242);
