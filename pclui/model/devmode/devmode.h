// The PCL DEVMODE of this DLL: the validity test, the 16-bit check value, the
// model defaults, the field-by-field merge of a caller's DEVMODE, the
// settings comparison and the readers of the model tables that they use.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "win/windows.h"

// A span of consecutive PCLDEVMODE fields, in bytes: [first, first + count).
struct FieldRange {
  WORD first;
  WORD count;
};
// The span of the fields from `first` up to, not including, `end`.
#define TVR_FIELD_SPAN(first, end) \
  FieldRange { offsetof(PCLDEVMODE, first), offsetof(PCLDEVMODE, end) - offsetof(PCLDEVMODE, first) }

// Public DEVMODE values of this driver.
inline constexpr DWORD kPclDefaultFields = 0x04007703;
inline constexpr WORD kPclMaxCopies = 9999;
// The private marker fields, read by every reader of a PCLDEVMODE.
inline constexpr size_t kDmHeaderSize = offsetof(DEVMODEW, dmFields);

// Nonzero when the DEVMODE is a valid PCLDEVMODE: dmSpecVersion 0x0401,
// dmSize 220 and dmDriverExtra 1036 (tested first, so a shorter DEVMODE is
// never read beyond its own sizes), the marker 566 at 304 and the signature
// at 220, 424 and 1252. dmDriverVersion and the check value are not tested.
// FALSE for NULL.
BOOL IsValidPclDevmode(const DEVMODEW* devmode);
// The same test for `size` bytes at `bytes` from outside (no alignment
// needed): FALSE when fewer than 1256 bytes are given.
BOOL IsValidPclDevmodeBytes(const BYTE* bytes, size_t size);

// The check value over `count` bytes: CRC-CCITT (polynomial 0x1021, start
// 0), each byte shifted in at the low end, no final XOR. "abc" gives 0x1EE4;
// no bytes give 0. NULL gives 0.
WORD CalcDevmodeCRC(const BYTE* bytes, size_t count);
// The check value of bytes 64-219 of a PCLDEVMODE.
WORD PclDevmodeCRC(const PCLDEVMODE* devmode);
// Nonzero when checkValue matches the public fields; FALSE when the DEVMODE
// is not valid (its private part is not read then).
BOOL IsDevmodeCrcValid(const DEVMODEW* devmode);
// A profile-identity check that accepts every DEVMODE (the base check).
BOOL AcceptAnyDevmode(const DEVMODEW* devmode);
typedef BOOL (*PCLDEVMODECHECK)(const DEVMODEW* devmode);

// The dmSpecVersion of a public part: 0x0400 for dmSize 212, 0x0401
// for 220, else dmSpecVersion; 0 for NULL.
WORD CheckDevmodeVersion(const DEVMODEW* devmode);

// The resolution in dpi for `quality` (0 stands for dmPrintQuality): a
// positive value as it is; DMRES_HIGH (-4) and any other negative value
// entry 0 of `resolutions`, DMRES_MEDIUM (-3) entry 1, DMRES_LOW (-2) entry
// 2, DMRES_DRAFT (-1) entry 3, each falling back to the next higher nonzero
// entry.
int GetDevmodeResolution(const PCLDEVMODE* devmode, int quality);

// The ANSI code page when it is 932, 936, 949 or 950, else 0.
UINT GetDBCSAnsiCodePage();

// Fills `devmode` with the defaults of its model (found by driverNameA;
// model 0 when unknown): keeps dmDeviceName, driverNameA and printerNameA,
// zeroes the rest and sets every field, the model name and record, the
// tables' defaults, the tray table and the check value. A missing model
// string or record is shown in a message box and gives a zeroed model
// record; the record is completed all the same. `driverName` (wide) decides
// the status-window default; the two words are not used.
void SetDefaultPclDevMode(HMODULE module, PCLDEVMODE* devmode, WORD unused1, WORD unused2, HANDLE printer,
                          LPCWSTR driverName);

// Validates `base` against `input` field by field into `out` (which may be
// neither): public fields only where they lie inside the input's dmSize,
// the private part only when the input is a valid PCLDEVMODE; out-of-range
// values keep the base's. The profile identity is taken from the input
// (`inputCheck`) or the base (`baseCheck`) only while the merged settings
// equal that record's. `printerName` and `printer` serve the lookup of
// papers above the standard range. Always 1.
int MergePclDevMode(PCLDEVMODE* out, const DEVMODEW* input, PCLDEVMODECHECK inputCheck, const PCLDEVMODE* base,
                    PCLDEVMODECHECK baseCheck, LPCSTR printerName, HANDLE printer);

// Nonzero when the settings of `a` and `b` are equal: the compared public
// fields, the compared private fields, the overlay and hold texts without
// regard to case and the tray table.
BOOL AreDevmodeSettingsEqual(const PCLDEVMODE* a, const PCLDEVMODE* b);

// Model tables as the defaults, the merge and the capabilities read them.
// A table of the resources, at most 272 bytes.
typedef struct _MODELTABLE {
  BYTE bytes[272];
  WORD size;
} MODELTABLE;
// Reads table `type` of table index `index` (resource id index + 1); false
// when it is missing or shorter than its 8-byte head.
bool ReadModelTable(HMODULE module, UINT type, WORD index, MODELTABLE* table);
// The word at `offset` of a table, 0 beyond its size.
WORD TableWord(const MODELTABLE* table, size_t offset);
// The paper-source table (type 259): count (at most 11, and only whole
// entries), and word `word` of entry `entry` (24-byte entries after the head).
inline constexpr size_t kSourceEntrySize = 24;
int SourceCount(const MODELTABLE* sources);
WORD SourceWord(const MODELTABLE* sources, int entry, int word);
// TRUE when the model's resolution table has an entry of `dpi` with a
// nonzero variant flag.
BOOL ResolutionHasVariant(HMODULE module, const PCLMODELREC* model, int dpi);
