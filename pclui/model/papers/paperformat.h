// Paper formats: the per-model paper tables and the paper geometry records
// compiled into this DLL (PAGEFORMAT itself is in include/pcldevmode.h), the
// capability bits and name ids of the papers, and GetPaperFormat, which turns a paper, orientation,
// side and resolution into a PAGEFORMAT in device units.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "win/windows.h"

// Paper ids beyond the standard DMPAPER values.
inline constexpr WORD kPaperCustom = 257;         // size from dmPaperWidth/Length
inline constexpr WORD kPaperUserFirst = 512;      // user papers 512-519
inline constexpr WORD kPaperUserLast = 519;
inline constexpr WORD kPaperFormFirst = 640;      // custom forms 640-671
inline constexpr WORD kPaperFormLast = 671;
inline constexpr WORD kPaperTemplate = 768;       // the user-defined template
inline constexpr WORD kPaperPrintableFirst = 896; // forms-database forms
inline constexpr DWORD kPaperCapUser = 0x80000000;
inline constexpr DWORD kPaperCapLetter = 0x1;
inline constexpr DWORD kPaperCapCustom = 0x40000;
inline constexpr WORD kPageFormatUserFlag = 0x1000;

// One paper's geometry for one variant, in 1/1200 inch (the 720 pair in
// 1/720 inch): 13 signed words.
typedef struct _PAPERGEOMETRY {
  SHORT paperWidth, paperLength;
  SHORT printableWidth, printableLength;
  SHORT leftMargin, topMargin;
  SHORT printableWidth720, printableLength720;
  SHORT flags;
  SHORT logicalLeft, logicalTop;
  SHORT logicalWidth, logicalLength;
} PAPERGEOMETRY;
static_assert(sizeof(PAPERGEOMETRY) == 26);

// Variants of a paper: (back side ? 2 : 0) + (landscape ? 1 : 0).
inline constexpr int kPaperVariants = 4;
inline constexpr int kPaperTableEntries = 24;
typedef struct _PAPERTABLEENTRY {
  DWORD capMask;
  WORD geometry[kPaperVariants];  // PAPERGEOMETRY indices
} PAPERTABLEENTRY;
static_assert(sizeof(PAPERTABLEENTRY) == 12);
typedef struct _PAPERTABLE {
  WORD count;
  WORD reserved;
  PAPERTABLEENTRY entries[kPaperTableEntries];
} PAPERTABLE;
static_assert(sizeof(PAPERTABLE) == 292);

// The tables of papertables.cpp.
extern const PAPERTABLE kPaperTables[];
extern const size_t kPaperTableCount;
extern const PAPERGEOMETRY kPaperGeometry[];
extern const size_t kPaperGeometryCount;

// The capability bit of a paper id (0 for an id below 512 without one; the
// template 768 and every id from 512 give 0x80000000).
DWORD PaperIdToCapBit(WORD paperId);
// The string id of a paper's name for a capability bit; 6104 for any other bit.
UINT PaperCapBitToNameId(DWORD capBit);
// The OR of the capability masks of paper table `index`; 0 for an index
// beyond the tables.
DWORD GetPaperCapMask(WORD index);
// The first entry of paper table `index` whose mask has `capBit`, or NULL.
const PAPERTABLEENTRY* FindPaperEntry(WORD index, DWORD capBit);
// The geometry record `index`, or NULL beyond the table.
const PAPERGEOMETRY* PaperGeometryAt(WORD index);

// The model's custom-size limits (type 279, limit index `limitIndex`) as
// {minimum width, minimum length, maximum width, maximum length} in 1/1200
// inch into `out`; 1 when the table exists, else all 0 and 0.
int GetCustomSizeLimits(HMODULE module, WORD limitIndex, DWORD out[4]);

// Fills `format` for `paperId` of the PCLDEVMODE `devmode` in `orientation`
// (2 landscape, else portrait), on the back side when `backSide` is nonzero,
// at `resolution` dpi; `keepTemplate` nonzero keeps the paper table's
// geometry for the custom size. User papers and custom forms are looked up
// in the lists of `printerName`. Answers 1 when a format was produced; 0
// when the paper is not in the model's table (only paperId is written),
// and 0 with ERROR_INVALID_PARAMETER for a NULL format, a devmode that is
// not a whole PCLDEVMODE, or a resolution that is not 1 to 1200 dpi.
TVR_EXPORT int WINAPI GetPaperFormat(LPCSTR printerName, HANDLE printer, PAGEFORMAT* format, DEVMODEW* devmode,
                                     int paperId, int orientation, int backSide, int resolution, int keepTemplate);
