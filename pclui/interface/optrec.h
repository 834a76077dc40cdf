// Option records of a PCL property sheet: the OPTRECLIST block (a header
// record, one record per entry of the model's option table, a zero end), the
// table of the 124 option types, the list build, the two conversions to and
// from a PCLDEVMODE and RefreshProc. Records lie back to back at even
// offsets; fields wider than 16 bits are read and written byte-wise.
#pragma once

#include <cstddef>

#include "pclui/interface/pcluidata.h"
#include "win/windows.h"

inline constexpr WORD kOptTypeCount = 124;
inline constexpr WORD kOptHeaderType = 65;
inline constexpr WORD kOptHeaderSize = 1532;
inline constexpr size_t kOptHeaderContext = 8;  // the PCLUIDATA pointer
inline constexpr WORD kOptEndSize = 14;         // the zero end of a list
inline constexpr WORD kListEnd = 0xFFFF;        // ends every choice list
// Byte positions common to most kinds.
inline constexpr size_t kOptValue = 6;
inline constexpr size_t kOptDefault = 8;

// The record kinds (1-17) and their sizes; kind 13 gives no record.
enum OptKind : BYTE {
  kKindNone = 0,
  kKindRange = 1,       // value, default, minimum, maximum
  kKindPaper = 2,       // paper size with the user-paper and form ids
  kKindSource = 3,      // paper source with one item per source
  kKindTrueType = 4,    // TrueType handling
  kKindName = 5,        // a 32-character name and a switch byte
  kKindResolution = 6,  // resolution items
  kKindList = 7,        // value with 6-byte choices
  kKindWideList = 8,    // value with 8-byte choices
  kKindMedia = 9,       // per-media blocks
  kKindCharSets = 10,   // two character-set masks
  kKindPlacement = 11,  // four placement values
  kKindShortList = 12,  // value with 4-byte choices
  kKindNoRecord = 13,
  kKindLong = 14,       // one 32-bit value
  kKindHold = 15,       // print and hold
  kKindProfile = 16,    // profile identity
  kKindAccount = 17,    // job accounting
};
inline constexpr int kKindCount = 18;
// Size of a record of each kind (index = kind).
inline constexpr WORD kOptKindSize[kKindCount] = {0, 14, 22, 100, 14, 136, 44, 124, 162, 1326, 24, 36, 26, 0, 16, 44, 48, 114};

// Layout positions inside the records of some kinds (see optrec_kinds.cpp).
inline constexpr size_t kListItems = 10;          // kinds 7, 8, 12
inline constexpr int kListItemMax = 18;           // kinds 7 and 8, before the end marker
inline constexpr int kShortListItemMax = 3;       // kind 12
inline constexpr size_t kSourceItems = 12;        // kind 3, 8-byte items
inline constexpr int kSourceItemMax = 11;
inline constexpr size_t kResolutionFlag = 12;     // kind 6
inline constexpr size_t kResolutionItems = 14;    // kind 6, 6-byte items
inline constexpr int kResolutionItemMax = 5;
inline constexpr size_t kMediaBlocks = 6;         // kind 9, 120-byte blocks
inline constexpr size_t kMediaBlockSize = 120;
inline constexpr int kMediaBlockMax = 10;         // before the terminator block
inline constexpr size_t kMediaChoices = 6;        // in a block, 6-byte choices
inline constexpr int kMediaChoiceMax = 18;

// How a type's DEVMODE field is read.
enum FieldWidth : BYTE { kNoField, kByteField, kSignedByteField, kWordField, kDwordField };

// Which settings a type carries: document settings follow a loaded profile
// and count as a change of it; printer-scope settings keep their values when
// a profile is loaded and do not count; outside-profile settings follow a
// loaded DEVMODE but do not count; one installed option counts although a
// load keeps it.
enum OptScope : BYTE { kScopeDocument, kScopePrinter, kScopeOutsideProfile, kScopePrinterCounted };

// Handling beyond a plain field of the type's width.
enum OptSpecial : BYTE {
  kSpecialNone,
  kSpecialEconomy,        // 17: byte 235 on colour models (or darkness table 3), else 234
  kSpecialMemory,         // 20: range from the model record's memory words
  kSpecialBytePair,       // 47: (byte aux << 8) + byte field
  kSpecialInstalledByte,  // 51, 52: read-only word, the installed byte at aux travels
  kSpecialConstantOne,    // 55: value 1, default 0, no field
  kSpecialValueOnly,      // 81, 107: read-only word, no default
  kSpecialScreening,      // 98: byte 670 with 3 shown as 2, aux 232
  kSpecialBinCode,        // 57: three words an item, the chosen item's code to aux
  kSpecialDarkEconomy,    // 79: bytes 231 and 234 as one value
  kSpecialNoChoices,      // 119: no list
  kSpecialPaperFormat,    // 2: custom size from the limits table
  kSpecialSourceTray,     // 4: the tray byte of the source to aux
};

// One option type: its kind, its DEVMODE field, the documented range of its
// table entries, where its choices come from (resource type and the devmode
// offset of the model word that names it), its scope, its special handling
// and the request codes under which the common UI engine reaches it.
typedef struct _OPTTYPEROW {
  WORD type;
  OptKind kind;
  FieldWidth width;
  WORD offset;      // devmode byte of the value (0: none)
  WORD aux;         // a second devmode byte used by the special handling
  SHORT rangeMin;
  WORD rangeMax;
  WORD listType;    // resource type of the choices, 0 none
  WORD listWord;    // devmode offset of the table index
  OptScope scope;
  OptSpecial special;
  WORD request[2];  // request codes, 0 none
} OPTTYPEROW;
// The row of `type` (1-124); NULL for other numbers and for types that no
// model carries.
const OPTTYPEROW* FindOptType(WORD type);
// Rows for types 1 to 124, in order (row t - 1 is type t, kind 0 when no
// model carries it).
extern const OPTTYPEROW kOptTypes[kOptTypeCount];

// One entry of the model's option table (resource 283, 10 bytes each).
typedef struct _OPTTABLEENTRY {
  WORD type;
  WORD kind;
  SHORT minimum;
  WORD maximum;
  BYTE tag;
} OPTTABLEENTRY;

// Builds the two option-record blocks of `context` from the model's option
// table (resource 283 named by devmode 414), the working PCLDEVMODE and
// `defaults`, and indexes them. 0 on success; nonzero (nothing kept) when
// the table is missing or memory runs out. The printer, lParam, info and page
// count are not used; `flag` is 1 from both sheets.
WORD BuildOptRecList(PCLUIDATA* context, PCLDEVMODE defaults, HANDLE printer, LPARAM lParam, LPVOID info,
                     WORD pageCount, WORD flag);
// The same over the `count` option-table entries at `table` (10 bytes each).
// Entries of another kind than their type's, of kind 13 or of an unknown
// type give no record.
WORD BuildOptRecListFromTable(PCLUIDATA* context, const PCLDEVMODE* defaults, const BYTE* table, size_t count);
// Stores each record's address of `list` in the slots +424 (+924) by type.
void IndexOptRecs(PCLUIDATA* context, LPBYTE list);
void IndexOrigOptRecs(PCLUIDATA* context, LPBYTE list);

// Fills the resolution record `record` (kind 6) with the items of the
// model's resolution table for graphics mode `graphicsMode`, the current
// index of (`dpi`, `quality`), the default index of the default PCLDEVMODE's
// pair (a zeroed one when NULL) and the flag byte.
void FillResolutionOptRec(HMODULE module, const PCLDEVMODE* working, const PCLDEVMODE* defaults, LPBYTE record,
                          WORD dpi, WORD quality, WORD graphicsMode, BYTE language);

// Writes every record of `list` into `devmode` and renews its check value.
void OptRecsToDevmode(LPBYTE list, PCLDEVMODE* devmode);
// Refreshes the current values and choice lists of `list` from `devmode`;
// defaults and the printer-scope records stay.
void DevmodeToOptRecs(LPBYTE list, const PCLDEVMODE* devmode, PCLUIDATA* context);

// Re-derives the records that depend on changed ones of `list` and clears
// their changed flags; a changed document setting clears the profile
// identity (type 94), and then the result is 0.
TVR_EXPORT LONG WINAPI RefreshProc(LPBYTE list);
