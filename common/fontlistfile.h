// The per-printer soft-font (".PFM") and cartridge (".PCM") list files as
// both PCL DLLs read them: their paths in the driver directory, the item
// rules and item reads of their records (record lists, reclist.h, kept as the
// whole content of a file), and the read of a list file whole. VJKEW2DA also
// writes them (pclui/model/fonts); the renderer only reads them.
#pragma once

#include "common/reclist.h"

// Room for a list file's path.
inline constexpr int kFontListPathSize = MAX_PATH;

// Item keys of the two lists: 1 id and 2 path in both; soft fonts 3
// description, 4 value, 5 the metrics file; cartridges 3 value, 4 the
// cartridge metrics file.
enum : WORD {
  kFontListIdKey = 1,
  kFontListPathKey = 2,
  kSoftDescriptionKey = 3,
  kSoftValueKey = 4,
  kSoftContentKey = 5,
  kCartValueKey = 3,
  kCartContentKey = 4
};

// One of the two lists: its file extension, item keys and rules.
typedef struct _FONTLISTKIND {
  const char* extension;  // ".PFM" or ".PCM"
  const char* noneName;   // "TFS_NONE.PFM" or "TFS_NONE.PCM"
  WORD descriptionKey;    // 0 when the list has no description item
  WORD valueKey;
  WORD contentKey;
  const RECLISTRULES* rules;
} FONTLISTKIND;
extern const FONTLISTKIND kSoftFontList;
extern const FONTLISTKIND kCartridgeList;

// The directory of the printer's driver file (driver information level 2)
// with its final backslash into `out` (`size` bytes); FALSE when it cannot
// be read or does not fit.
bool GetDriverFileDirectory(HANDLE printer, CHAR* out, int size);

// The list file's path into `path` (260 bytes): the driver file's directory,
// "tvr", the printer name after its last backslash (at most 63 characters)
// and ".PFM" or ".PCM"; "TFS_NONE.PFM" / "TFS_NONE.PCM" as the name when the
// printer name cannot be read; the name alone when the driver directory
// cannot be read or the path would reach 260 characters.
void FontListFileName(const FONTLISTKIND* kind, LPSTR path, HANDLE printer);
void GetSoftFontListFileName(LPSTR path, HANDLE printer);
void GetCartridgeListFileName(LPSTR path, HANDLE printer);

// Reads the whole open file (from its start) into a movable global block the
// caller frees; FALSE (no block) when it cannot be read or is larger than any
// list file. An empty file reads as no block, size 0, TRUE.
bool ReadFontListBytes(HANDLE file, HGLOBAL* block, DWORD* size);

// The list file of `kind` read for reading only, with full sharing: NULL
// when it cannot be opened (or memory runs out), an empty list when it cannot
// be read, else its records checked against the list's rules (a damaged file
// keeps its sound records). Nothing is ever written back; RECLIST_Free frees
// it.
HRECLIST ReadFontListFile(const FONTLISTKIND* kind, HANDLE printer);
// The list of an open list file, which it closes: its records checked
// against the list's rules, an empty list when the file cannot be read whole
// (*read, when given, then false), NULL when memory runs out.
HRECLIST ReadFontListFrom(HANDLE file, const FONTLISTKIND* kind, bool* read);

// The current record's items into the non-NULL out pointers: soft fonts 1
// id, 2 path, 3 description, 4 value, 5 the metrics file; cartridges 1 id,
// 2 path, 3 value, 4 the metrics file; `metricsSize` receives the metrics
// file's length. Nonzero when every asked-for item exists (missing ones
// NULL, size 0).
BOOL GetSoftFontItems(HRECLIST list, const BYTE** id, LPCSTR* path, LPCSTR* description, const BYTE** value,
                      const BYTE** metrics, WORD* metricsSize);
BOOL GetFontFileItems(HRECLIST list, const BYTE** id, LPCSTR* path, const BYTE** value, const BYTE** metrics,
                      WORD* metricsSize);
