// The list of every paper a printer offers: the standard papers of the
// model's table, then its user papers, custom forms and printable forms, as
// ids, sizes and names in caller-owned movable global blocks.
#pragma once

#include <string>
#include <vector>

#include "pclui/model/papers/paperenum_block.h"
#include "win/windows.h"

// The size of a name slot: at most 63 characters and a NUL.
inline constexpr DWORD kPaperNameSlot = 64;

// One enumeration in progress: what it lists for, its three blocks (ids
// 16-bit, sizes {32-bit width, 32-bit length} in tenths of a millimetre,
// names in 64-byte slots), the dialog DLL for the names (NULL when names are
// not asked for or it is missing) and the count so far.
typedef struct _PAPERENUM {
  LPCSTR printerName;
  HANDLE printer;
  DEVMODEW* devmode;  // a whole PCLDEVMODE
  PAPERBLOCK ids;
  PAPERBLOCK sizes;
  PAPERBLOCK names;
  bool wantNames;
  HMODULE dialog;
  int count;
} PAPERENUM;

// Appends one paper (`name` cut to 63 characters; NULL as empty) to every
// block in use; false, with nothing appended, when a block cannot grow.
bool AddEnumPaper(PAPERENUM* list, WORD id, LONG width, LONG length, LPCSTR name);

// The four parts of EnumAllPapers, each appending its papers to `list` and
// answering false when a block could not grow (the enumeration then stops).
// Standard papers: each DMPAPER id 1-118 and 256-262 whose capability bit is
// in the model's paper mask, sized by GetPaperFormat at 1200 dpi in the
// DEVMODE's orientation (given in portrait order) and named through the
// dialog DLL; one whose format cannot be had, or whose name is empty when
// names are asked for, is left out.
bool EnumStandardPapers(PAPERENUM* list);
// The user papers of "UserDefForms", sized from their width and length.
bool EnumUserPaperSizes(PAPERENUM* list);
// The custom forms of "UserAssocForms", sized by the page format of the
// form at 1200 dpi in the DEVMODE's orientation and with its mirror byte.
bool EnumAssocFormSizes(PAPERENUM* list);
// The printable forms of the forms database (ids from 896).
bool EnumPrintableFormSizes(PAPERENUM* list);

// Lists every paper of printer `printerName`/`printer` for the PCLDEVMODE
// `devmode`: standard papers, user papers, custom forms, printable forms,
// each part after the one before. For each pointer given hands back a
// movable block that the caller frees with GlobalFree: ids (ended by 0; 1 KB
// grown by 1 KB), sizes (ended by a zero pair; 4 KB grown by 4 KB), names
// (64-byte slots, ended by an empty slot; 4 KB grown by 4 KB). Names come
// from the dialog DLL that the model class (byte 416) chooses. A block that
// cannot grow ends the list with the papers that are complete; a failed
// first allocation, or a devmode that is not a whole PCLDEVMODE, gives NULL
// pointers and 0. Answers the count.
int EnumAllPapers(LPCSTR printerName, HANDLE printer, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names,
                  DEVMODEW* devmode);

// One paper of EnumAllPapers' list: its id and its name (at most 63 characters).
struct PAPERNAME {
  WORD id;
  std::string name;
};

// EnumAllPapers' ids and names of printer `printerName`/`printer` for the
// whole PCLDEVMODE at `devmode` (which is not changed), in its order, as one
// list for lookups by name; empty where EnumAllPapers lists nothing.
std::vector<PAPERNAME> ListAllPaperNames(LPCSTR printerName, HANDLE printer, const DEVMODEW* devmode);
