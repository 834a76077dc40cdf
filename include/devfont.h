// The device-font list of the PCL DLLs (DEVFONTLIST: a 1280-byte head, 192-byte
// DEVFONTREC records, then the string, table and kerning areas) and the font
// summary file that caches one list per PCLDEVMODE key (FONTSUMMARY: a 28-byte
// head, then entries of key, 32-bit length and list), little-endian. Shared by
// VJKEW2DA, which writes the file, and VJKEW2DD, which reads it. The records
// document the layout and serve the builders; readers of stored bytes read
// the fields at these offsets with the byte-order helpers.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "win/windows.h"

// Extended text metrics of a scalable printer font (52 bytes, 26 words).
typedef struct _EXTTEXTMETRIC {
  SHORT etmSize;
  SHORT etmPointSize;
  SHORT etmOrientation;
  SHORT etmMasterHeight;
  SHORT etmMinScale;
  SHORT etmMaxScale;
  SHORT etmMasterUnits;
  SHORT etmCapHeight;
  SHORT etmXHeight;
  SHORT etmLowerCaseAscent;
  SHORT etmLowerCaseDescent;
  SHORT etmSlant;
  SHORT etmSuperScript;
  SHORT etmSubScript;
  SHORT etmSuperScriptSize;
  SHORT etmSubScriptSize;
  SHORT etmUnderlineOffset;
  SHORT etmUnderlineWidth;
  SHORT etmDoubleUpperUnderlineOffset;
  SHORT etmDoubleLowerUnderlineOffset;
  SHORT etmDoubleUpperUnderlineWidth;
  SHORT etmDoubleLowerUnderlineWidth;
  SHORT etmStrikeOutOffset;
  SHORT etmStrikeOutWidth;
  WORD etmKernPairs;
  WORD etmKernTracks;
} EXTTEXTMETRIC;
static_assert(sizeof(EXTTEXTMETRIC) == 52 && offsetof(EXTTEXTMETRIC, etmKernPairs) == 48);

// A string or table a font does not have: the offset field holds 65535.
constexpr DWORD kDevFontAbsent = 0xFFFF;
constexpr size_t kDevFontListHeadSize = 1280;
constexpr size_t kDevFontRecSize = 192;

// The head of a DEVFONTLIST block.
typedef struct _DEVFONTLISTHEAD {
  WORD version;          // 0: 1
  WORD align2;
  DWORD recordCount;     // 4
  DWORD stringAreaSize;  // 8
  DWORD tableAreaSize;   // 12; the kerning area is the rest of the block
  WORD marker16;         // 16: 0xFFFF
  WORD align18;
  WORD marker20;         // 20: 1
  WORD align22;
  PCLDEVMODE devmode;    // 24: the settings the list was built for
} DEVFONTLISTHEAD;
static_assert(sizeof(DEVFONTLISTHEAD) == kDevFontListHeadSize);
static_assert(offsetof(DEVFONTLISTHEAD, recordCount) == 4 && offsetof(DEVFONTLISTHEAD, tableAreaSize) == 12);
static_assert(offsetof(DEVFONTLISTHEAD, marker16) == 16 && offsetof(DEVFONTLISTHEAD, marker20) == 20);
static_assert(offsetof(DEVFONTLISTHEAD, devmode) == 24);

// Location types of a device font.
constexpr WORD kFontLocationDownload = 1;  // a soft font that occupies printer memory
constexpr WORD kFontLocationResident = 2;  // resident, additional and double-byte fonts

// One device font. String offsets are relative to the string area, table
// offsets to the table area, the kerning offset to the kerning area;
// kDevFontAbsent marks what the font lacks.
typedef struct _DEVFONTREC {
  WORD residentId;        // 0: resident metric resource id (index + 1), 0xFFFF for other sources
  WORD listId;            // 2: soft-font or cartridge record id, 0xFFFF for other sources
  DWORD faceName;         // 4
  DWORD selectString;     // 8: the font selection string (driver information item 1)
  DWORD secondString;     // 12: deselection or second selection string (item 3)
  DWORD fileDir;          // 16: directory of the metrics file
  DWORD secondFileDir;    // 20: directory of the download file
  DWORD fileName;         // 24
  DWORD secondFileName;   // 28
  DWORD widthTable;       // 32: 16-bit widths, first to last character and one more
  DWORD driverTable1;     // 36: 10 bytes of the driver information
  DWORD driverTable2;     // 40: 24 bytes: the font signature (code-page masks at 16 and 20)
  DWORD kernPairs;        // 44: 8 bytes a pair
  DWORD translationTable; // 48: code ranges of a character-set-1 or double-byte font
  DWORD recordOffset;     // 52: the metric record's offset inside its source
  DWORD scalable;         // 56: 1 when the extended metrics' minimum and maximum scale differ
  WORD masterUnits;       // 60: of a scalable font, else 0
  WORD metricsResolution; // 62: the resolution the metrics were written for
  WORD usageAge;          // 64: 0xFFFF when not used in this job
  WORD align66;
  DWORD memorySize;       // 68: printer memory of a location-type-1 font, else 0
  WORD locationType;      // 72: 1 to 5
  WORD align74;
  DWORD jobBuffer;        // 76: per-job side buffer of the renderer, 0 when stored
  BYTE usedOnPage;        // 80
  BYTE align81;
  WORD marker82;          // 82: 0xFFFF
  WORD marker84;          // 84: 0xFFFF
  WORD type;              // 86: the metric header's dfType, then its size and leading fields
  WORD points;            // 88
  WORD vertRes;           // 90
  WORD horzRes;           // 92
  WORD ascent;            // 94
  WORD internalLeading;   // 96
  WORD externalLeading;   // 98
  BYTE italic;            // 100
  BYTE underline;         // 101
  BYTE strikeOut;         // 102
  BYTE align103;
  WORD weight;            // 104
  WORD charSet;           // 106: 2 (symbol) for the symbol faces
  WORD pixWidth;          // 108
  WORD pixHeight;         // 110
  WORD pitchAndFamily;    // 112: bit 0 set for variable pitch
  WORD avgWidth;          // 114
  WORD maxWidth;          // 116
  WORD firstLastChar;     // 118: first character in the low byte, last in the high byte
  WORD defaultBreakChar;  // 120: default character low, break character high
  WORD ascender;          // 122: driver information item 2, first value
  WORD descender;         // 124: item 2, second value
  WORD symbolSet;         // 126: item 3's value, or from the selection string
  WORD zero128;           // 128
  EXTTEXTMETRIC etm;      // 130: of a scalable font
  DWORD pageBuffer;       // 184: second side buffer of the renderer, 0 when stored
  WORD zero188;           // 188
  WORD zero190;           // 190
} DEVFONTREC;
static_assert(sizeof(DEVFONTREC) == kDevFontRecSize);
static_assert(offsetof(DEVFONTREC, faceName) == 4 && offsetof(DEVFONTREC, secondFileName) == 28);
static_assert(offsetof(DEVFONTREC, widthTable) == 32 && offsetof(DEVFONTREC, translationTable) == 48);
static_assert(offsetof(DEVFONTREC, recordOffset) == 52 && offsetof(DEVFONTREC, masterUnits) == 60);
static_assert(offsetof(DEVFONTREC, usageAge) == 64 && offsetof(DEVFONTREC, memorySize) == 68);
static_assert(offsetof(DEVFONTREC, locationType) == 72 && offsetof(DEVFONTREC, jobBuffer) == 76);
static_assert(offsetof(DEVFONTREC, usedOnPage) == 80 && offsetof(DEVFONTREC, marker82) == 82);
static_assert(offsetof(DEVFONTREC, type) == 86 && offsetof(DEVFONTREC, externalLeading) == 98);
static_assert(offsetof(DEVFONTREC, italic) == 100 && offsetof(DEVFONTREC, weight) == 104);
static_assert(offsetof(DEVFONTREC, charSet) == 106 && offsetof(DEVFONTREC, pitchAndFamily) == 112);
static_assert(offsetof(DEVFONTREC, firstLastChar) == 118 && offsetof(DEVFONTREC, ascender) == 122);
static_assert(offsetof(DEVFONTREC, symbolSet) == 126 && offsetof(DEVFONTREC, etm) == 130);
static_assert(offsetof(DEVFONTREC, pageBuffer) == 184 && offsetof(DEVFONTREC, zero190) == 190);

// The font summary file.
constexpr size_t kFontSummaryHeadSize = 28;
constexpr size_t kFontSummaryVersionSize = 18;
// Its version text: the first 17 characters of "Version 1.0.0.0 for Windows 2000" and a NUL.
constexpr char kFontSummaryVersion[kFontSummaryVersionSize] = "Version 1.0.0.0 f";
constexpr WORD kFontSummaryKeySize = sizeof(PCLDEVMODE);
// An entry: the key, the 32-bit length of its list, then the list.
constexpr size_t kFontSummaryEntryHead = sizeof(PCLDEVMODE) + 4;
// The file stays within about this size: older entries are dropped.
constexpr size_t kFontSummaryBudget = 102400;

typedef struct _FONTSUMMARYHEAD {
  char version[kFontSummaryVersionSize];  // 0
  WORD keySize;                           // 18: 1256
  WORD entryCount;                        // 20
  WORD zero22;                            // 22
  DWORD firstEntry;                       // 24: file offset of the first entry
} FONTSUMMARYHEAD;
static_assert(sizeof(FONTSUMMARYHEAD) == kFontSummaryHeadSize);
static_assert(offsetof(FONTSUMMARYHEAD, keySize) == 18 && offsetof(FONTSUMMARYHEAD, firstEntry) == 24);
