// The per-printer soft-font (".PFM") and cartridge (".PCM") list files in the
// driver directory: record lists (reclist.h) kept as the whole content of a
// file, one record per font or cartridge with its metrics file inside, and
// the move of the older printer-data list "SoftFont" into the soft-font file.
#pragma once

#include "common/fontlistfile.h"
#include "pclui/model/store/reclist.h"

// Value name of the older soft-font list.
inline constexpr char kSoftFontValue[] = "SoftFont";
// Kinds of EnumFontFiles and FontFileRequest.
inline constexpr WORD kFontFileSoft = 1;
inline constexpr WORD kFontFileCartridge = 2;

// The list files' paths (GetSoftFontListFileName, GetCartridgeListFileName)
// and the item reads (GetSoftFontItems, GetFontFileItems) are shared with
// the renderer: common/fontlistfile.h.

// Opens the list file for reading and writing, sharing everything. A file
// whose first 4 bytes cannot be read (missing or shorter) is created anew,
// empty, and reported to the uninstall log as a file of the printer.
// Answers the handle or INVALID_HANDLE_VALUE.
HANDLE OpenSoftFontListFile(HANDLE printer);
HANDLE OpenCartridgeListFile(HANDLE printer);
// Deletes the list file; TRUE when it is gone.
BOOL DeleteSoftFontListFile(HANDLE printer);
BOOL DeleteCartridgeListFile(HANDLE printer);

// Opens the list of the printer `printer` (named `printerName`), reading the
// whole file. The soft-font list first takes in the records of "SoftFont".
// A file that cannot be read or breaks the format (records as reclist.h,
// items 1 and the value 16-bit, paths and descriptions texts) is deleted and
// the list starts empty. NULL when the file cannot be opened or created, or
// memory runs out.
HRECLIST OpenSoftFontList(LPCSTR printerName, HANDLE printer);
HRECLIST OpenCartridgeList(LPCSTR printerName, HANDLE printer);
// Writes the list back, changed or not, and frees the handle (NULL is
// ignored). The bytes go to a new file next to the list file that then
// replaces it, so a failure on the way leaves the former file in place.
// TRUE when written, FALSE with the error as the last error.
BOOL CloseSoftFontList(HRECLIST list, HANDLE printer);
BOOL CloseCartridgeList(HRECLIST list, HANDLE printer);

// Adds the font file at `path` (not empty) to the printer's list: the entry
// of the same path (without regard to case) goes first, then the lowest
// free id is taken and {id, path, description when given (soft fonts),
// value when nonzero, the file's content when it can be read} is appended
// and the list written back. A file too large for one record is not added.
// Answers the id, or 0 when nothing was added or the list not written.
WORD AddSoftFontFile(LPCSTR printerName, LPCSTR path, LPCSTR description, WORD value);
WORD AddCartridgeFile(LPCSTR printerName, LPCSTR path, WORD value);
// Deletes the first entry of `path` (NULL or empty: the first entry) and
// writes the list back; TRUE when written.
BOOL DeleteSoftFontFile(LPCSTR printerName, LPCSTR path);
BOOL DeleteCartridgeFile(LPCSTR printerName, LPCSTR path);
// Empties the list file; TRUE when written.
BOOL ClearSoftFontList(LPCSTR printerName);
BOOL ClearCartridgeList(LPCSTR printerName);

// The out blocks of EnumFontFiles, caller-owned movable global blocks handed
// back by their locked addresses (FreeListBlock of lists.h releases one):
// kinds and values (16-bit, ended by 0), paths and descriptions
// (multi-strings ended by an empty string; a cartridge's description is
// empty). NULL fields are not filled.
typedef struct _FONTFILEENUM {
  LPWORD* kinds;
  LPWORD* values;
  LPSTR* paths;
  LPSTR* descriptions;
} FONTFILEENUM;
static_assert(sizeof(FONTFILEENUM) == 16);
// Lists the soft fonts (kind 1) and then the cartridges (kind 2) of the
// printer; answers the count.
WORD EnumFontFiles(LPCSTR printerName, FONTFILEENUM* request, HANDLE printer);

// The font-file request of the DCD conversion: operation 1 adds a file of
// *kind (2 cartridge, else soft font) with the description and *value when
// given; 2 deletes the entry of `path` (not empty) from the soft-font list
// (kind 0 or 1) and the cartridge list (kind 0 or 2); 3 finds the first
// entry, soft fonts first, matching the given path, description and value
// (empty and 0 match any) and fills in those not given and the kind (path
// and description buffers of 260 bytes). Answers 1 when done or found.
typedef struct _FONTFILEREQUEST {
  WORD size;  // 20
  WORD operation;
  LPWORD kind;
  LPSTR path;
  LPSTR description;
  LPWORD value;
} FONTFILEREQUEST;
static_assert(sizeof(FONTFILEREQUEST) == 20 && offsetof(FONTFILEREQUEST, kind) == 4);
static_assert(offsetof(FONTFILEREQUEST, value) == 16);
BOOL FontFileRequest(LPCSTR printerName, FONTFILEREQUEST* request, HANDLE printer);
