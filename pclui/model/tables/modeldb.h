// The model database: the byte positions of the PCLDEVMODE fields (record and
// PCLMODELREC in include/pcldevmode.h) that the model and paper code reads,
// little-endian readers of table bytes, and the lookups of models, tables,
// character sets, the user's country and the dialog DLL.
#pragma once

#include <cstddef>

#include "byteorder.h"
#include "pcldevmode.h"
#include "win/windows.h"

// Byte positions in the 1256-byte PCLDEVMODE (include/pcldevmode.h) of the
// fields read here, for code that works on the record's bytes.
inline constexpr size_t kPclDevmodeSize = sizeof(PCLDEVMODE);
inline constexpr size_t kDmDriverName = offsetof(PCLDEVMODE, driverNameA);
inline constexpr size_t kDmModelName = offsetof(PCLDEVMODE, modelName);
inline constexpr size_t kDmModelRecord = offsetof(PCLDEVMODE, modelRecord);
inline constexpr size_t kDmInstalledSources = offsetof(PCLDEVMODE, installedSources);
inline constexpr size_t kDmMirror = offsetof(PCLDEVMODE, mirror);
inline constexpr size_t kDmTrayIds = offsetof(PCLDEVMODE, trayIds);
inline constexpr size_t kDmTrayMedia = offsetof(PCLDEVMODE, trayMedia);
inline constexpr size_t kDmTrayMediaAttr = offsetof(PCLDEVMODE, trayMediaAttr);
inline constexpr size_t kDmCharSetMask1 = offsetof(PCLDEVMODE, charSetMask1);
inline constexpr size_t kDmCharSetMask2 = offsetof(PCLDEVMODE, charSetMask2);
inline constexpr int kTraySlots = kPclTraySlots;
// The model name and record as LoadModelRecord writes them.
inline constexpr size_t kModelNameSize = 32;
inline constexpr size_t kModelNameAndRecordSize = kModelNameSize + sizeof(PCLMODELREC);
static_assert(kModelNameAndRecordSize == 114);

// Little-endian reads of `size` bytes at `data`: the word or double word at
// `offset`, or 0 when it does not lie wholly inside.
WORD ReadLe16(const BYTE* data, size_t size, size_t offset);
DWORD ReadLe32(const BYTE* data, size_t size, size_t offset);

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
