// The model database: the 82-byte model record (PCLMODELREC), the byte
// positions of the PCLDEVMODE fields that the model and paper code reads,
// little-endian readers of table bytes, and the lookups of models, tables,
// character sets, the user's country and the dialog DLL.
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
  WORD word4;              // 0 or 1
  WORD printRate;          // pages per minute (DC_PRINTRATE)
  WORD residentFontList;   // type 265
  WORD paperTable;         // PAPERTABLE index
  WORD sourceTable;        // type 259
  WORD resolutionTable;    // type 261
  WORD graphicsModeTable;  // type 262
  WORD darknessTable;      // types 263 and 284
  WORD smoothingTable;     // type 264
  WORD trayMediaTable;     // type 266
  WORD table274;
  WORD table275;
  WORD word16;             // 0
  WORD table270;
  WORD word18;             // 0
  WORD table272;
  WORD charSetList;        // type 276
  WORD optTrayTable;       // type 277
  WORD binTable;           // type 278
  WORD customLimits;       // type 279
  WORD word24;             // 0 or 1
  WORD table286;
  WORD fontCaps;           // devmode 392, MODEL_FONT_*
  WORD jobCaps;            // devmode 394, MODEL_JOB_*
  WORD finishCaps;         // devmode 396, MODEL_FINISH_*
  WORD paperCaps;          // devmode 398, MODEL_PAPER_*
  WORD colorCaps;          // devmode 400, MODEL_COLOR_*
  WORD flashOption;        // 2: flash memory installed by default
  WORD word32;             // 0 or 1
  WORD screenSet;          // read by the rendering DLL
  WORD optionModel;        // installable-option defaults, 0xFF none
  WORD pageTemplates;      // type 281
  WORD dialogValue;        // handed to the dialogs
  WORD optionTable;        // type 283
  WORD modelClass;         // nonzero: the class defaults
  WORD modelValues[2];
} PCLMODELREC, *PPCLMODELREC;
static_assert(sizeof(PCLMODELREC) == 82);
static_assert(offsetof(PCLMODELREC, paperTable) == 354 - 340);
static_assert(offsetof(PCLMODELREC, charSetList) == 380 - 340);
static_assert(offsetof(PCLMODELREC, customLimits) == 386 - 340);
static_assert(offsetof(PCLMODELREC, fontCaps) == 392 - 340);
static_assert(offsetof(PCLMODELREC, colorCaps) == 400 - 340);
static_assert(offsetof(PCLMODELREC, modelClass) == 416 - 340);
static_assert(offsetof(PCLMODELREC, modelValues) == 418 - 340);

// Capability bits of the model record.
inline constexpr WORD MODEL_FONT_SUBSTITUTE = 0x0001;   // device-font substitution
inline constexpr WORD MODEL_FONT_NO_TTDOWNLOAD = 0x0002;
inline constexpr WORD MODEL_FONT_DBCS = 0x0008;         // double-byte metrics file
inline constexpr WORD MODEL_FONT_DBCS_949 = 0x0010;
inline constexpr WORD MODEL_FONT_DBCS_936 = 0x0020;
inline constexpr WORD MODEL_FONT_DBCS_950 = 0x0040;
inline constexpr WORD MODEL_JOB_ACCOUNTING = 0x0004;
inline constexpr WORD MODEL_JOB_FORCE_MONO = 0x0020;
inline constexpr WORD MODEL_FINISH_COLLATE = 0x0004;
inline constexpr WORD MODEL_FINISH_STAPLE = 0x0010;
inline constexpr WORD MODEL_FINISH_BINADJUST = 0x0200;
inline constexpr WORD MODEL_FINISH_DUPLEX_A = 0x0800;
inline constexpr WORD MODEL_FINISH_DUPLEX_B = 0x1000;
inline constexpr WORD MODEL_FINISH_USERPAPERS = 0x8000;
inline constexpr WORD MODEL_PAPER_DUPLEX = 0x0004;
inline constexpr WORD MODEL_PAPER_ENVELOPE_BACK = 0x0010;
inline constexpr WORD MODEL_COLOR_ROTATE = 0x0004;
inline constexpr WORD MODEL_COLOR_COLOR = 0x0008;
inline constexpr WORD MODEL_COLOR_PCLXL = 0x0100;

// Byte positions in the 1256-byte PCLDEVMODE of the fields read here.
inline constexpr size_t kPclDevmodeSize = 1256;
inline constexpr size_t kDmDriverName = 239;      // narrow, 32 bytes
inline constexpr size_t kDmModelName = 308;       // narrow, 32 bytes
inline constexpr size_t kDmModelRecord = 340;     // PCLMODELREC
inline constexpr size_t kDmInstalledSources = 462;
inline constexpr size_t kDmMirror = 237;
inline constexpr size_t kDmTrayIds = 606;         // 11 signed words
inline constexpr size_t kDmTrayMedia = 628;       // 11 bytes
inline constexpr size_t kDmTrayMediaAttr = 639;   // 11 bytes
inline constexpr size_t kDmCharSetMask1 = 816;
inline constexpr size_t kDmCharSetMask2 = 820;
inline constexpr int kTraySlots = 11;
// The model name and record as LoadModelRecord writes them.
inline constexpr size_t kModelNameSize = 32;
inline constexpr size_t kModelNameAndRecordSize = kModelNameSize + sizeof(PCLMODELREC);
static_assert(kModelNameAndRecordSize == 114);

// Little-endian reads of `size` bytes at `data`: the word or double word at
// `offset`, or 0 when it does not lie wholly inside.
WORD ReadLe16(const BYTE* data, size_t size, size_t offset);
DWORD ReadLe32(const BYTE* data, size_t size, size_t offset);
// Writes the word at `offset` of a buffer known to be large enough.
void WriteLe16(BYTE* data, size_t offset, WORD value);
void WriteLe32(BYTE* data, size_t offset, DWORD value);

// True when `devmode` is large enough to hold a whole PCLDEVMODE: dmSize 220
// and dmDriverExtra 1036, so that its private bytes may be read. NULL is not.
bool HasPclDevmodeSize(const DEVMODEW* devmode);
// The model record of a PCLDEVMODE (whose size was checked), word by word.
PCLMODELREC DevmodeModelRecord(const DEVMODEW* devmode);

// The model index of the narrow driver name: the value of key "Model" in the
// section named by the driver in VJKEW2DD.INI (Windows directory; default
// the name itself, at most 32 characters), compared without regard to case
// with model names 10000, 10001, ... of `module` until one is missing.
// Answers the index, or -1 (also for a NULL name).
int GetModelIndex(HMODULE module, LPCSTR driverName);

// Writes the model name (32 bytes, zero-padded) and the 82-byte record of
// model `index` into the 114 bytes at `buffer`. Nonzero when both exist;
// otherwise the buffer may be partly written.
BOOL LoadModelRecord(LPBYTE buffer, int index, HMODULE module);

// Finds the custom resource `type`/`id` of `module`. Answers 0 when it is
// missing; its size (as a 16-bit count) when `buffer` is NULL or `maximum`
// is 0; else copies min(size, maximum) bytes and answers that count (0 when
// it cannot be locked).
WORD LoadDeviceResource(HMODULE module, UINT type, UINT id, LPVOID buffer, UINT maximum);

// ANDs charSetMask1 and charSetMask2 of the PCLDEVMODE with the OR of the
// masks of the character-set rows named by the model's list (type 276) whose
// code page is valid here; without a list both become 0. A devmode too
// short to be a PCLDEVMODE is left alone.
void MaskDevmodeCharSets(HMODULE module, DEVMODEW* devmode);

// One row of the built-in character-set table (48 bytes).
typedef struct _CODEPAGETABLE {
  char symbolSet[16];
  WORD charSet;          // GDI character set
  WORD symbolSetValue;   // PCL value, number x 32 + letter - 64
  DWORD row;             // 1-based
  DWORD mask1;           // for charSetMask1
  DWORD mask2;           // for charSetMask2
  char suffix[16];       // Windows code suffix
} CODEPAGETABLE;
static_assert(sizeof(CODEPAGETABLE) == 48);
static_assert(offsetof(CODEPAGETABLE, mask1) == 24 && offsetof(CODEPAGETABLE, suffix) == 32);
inline constexpr int kCodePageRows = 10;
extern const CODEPAGETABLE kCodePageTable[kCodePageRows];

// TRUE when the user's country code (LOCALE_ICOUNTRY of the user default
// locale, decimal) is 1, 2, 50, 51, 53, 54, 56 to 59 or 500 to 599; FALSE
// when the value cannot be read.
TVR_EXPORT BOOL WINAPI isUSA();
// The user's double-byte character set: 128 for country 81, 129 for 82,
// else 0.
BYTE GetCountryDBCSCharset();

// Loads "VJKEW2DU.DLL" from this DLL's directory (gPclUiModule); `choice`
// picks one of two names, both the same file. NULL when the module name
// cannot be read, the path would exceed 260 characters, or the load fails.
HMODULE LoadDialogDll(WORD choice);
