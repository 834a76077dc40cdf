// The PPD object: creating it by parsing, its lists, and the queries that the
// rest of the driver asks of an unpacked object (options, defaults,
// invocations, custom page sizes, UI constraints and default selections).
#pragma once

#include "psui/core/ppd/ppdtypes.h"

// What a parse reports beside its result: where it failed, and where the
// text was cut off (an unclosed quote or a last line without line end),
// which drops the cut entry but keeps the rest.
struct PPDPARSEINFO {
  LONG result;          // 0 parsed; -4 failed (over-long token, memory); -5 file not readable
  DWORD failLine;       // line of the entry that failed the parse, 0 none
  DWORD cutLine;        // line where the unfinished last entry began, 0 none
  DWORD droppedEntries; // entries dropped as faulty (-3)
  DWORD firstDroppedLine;
  const char* reason;   // why the parse failed, the text was cut or the first entry was dropped
};
inline constexpr LONG PPDERR_FILE = -5;

struct PARSEROBJ;

// Parses a PPD file into a new object: null when the file cannot be read or
// its last-write time taken, or the parse fails. The object owns its heap;
// PPDOBJ_Delete frees it. `info` (may be null) receives what the parse found.
PPDOBJ* PPDOBJ_Create(LPCWSTR path);
PPDOBJ* PPDOBJ_CreateEx(LPCWSTR path, PPDPARSEINFO* info);
// Parses PPD text held in memory; `path` and `time` are recorded in the head.
PPDOBJ* PPDOBJ_CreateFromBytes(LPCWSTR path, const BYTE* bytes, DWORD size, const FILETIME* time,
                               PPDPARSEINFO* info);
// Sets the head's defaults (language level 1, wait timeout 240, screen 45
// degrees at 60 lines, CRC 0).
void PPDOBJ_SetDefaults(PPDOBJ* ppd);
// Frees a parsed object and everything on its heap.
void PPDOBJ_Delete(PPDOBJ* ppd);
// The file loop over text in memory: reads every entry and interprets it.
// TRUE when the text was read to its end (faulty entries dropped).
BOOL PPDOBJ_ParseBytes(PPDOBJ* ppd, PARSEROBJ* parser, const BYTE* bytes, DWORD size, PPDPARSEINFO* info);
// The file loop over a PPD file. TRUE when the whole file was read.
BOOL PPDOBJ_ParseFile(PPDOBJ* ppd, PARSEROBJ* parser, LPCWSTR path);

// Lists -------------------------------------------------------------------------

// Stores the item's keyword hash and appends the item at the list's end.
void LISTOBJ_Add(LISTITEM** list, LISTITEM* item);
// The first item with that keyword, or null.
LISTITEM* LISTOBJ_Find(LISTITEM* first, const char* keyword);
// The item and its 0-based position, or null with 0xFFFF; for a missing
// keyword that contains "Replaceable" the index is a tray placeholder above
// 4095 (or 0xFFFF for a number outside 1-4999).
LISTITEM* LISTOBJ_FindItemIndex(LISTITEM* first, const char* keyword, WORD* index);
// Calls callback(item, context) until it returns 0; the item where it
// stopped, or null.
LISTITEM* LISTOBJ_Enum(LISTITEM* first, BOOL (*callback)(LISTITEM* item, PVOID context), PVOID context);
DWORD LISTOBJ_Count(LISTITEM* first);
// The n-th item (0-based), or null.
LISTITEM* LISTOBJ_FindIndexed(LISTITEM* first, DWORD n);
// The number of options (0 for a null group), the first option, and the
// option at the default index (null when none).
DWORD UIGROUP_CountOptions(const UIGROUP* group);
UIOPTION* UIGROUP_GetOptions(const UIGROUP* group);
UIOPTION* UIGROUP_GetDefaultOption(const UIGROUP* group);

// Queries on an unpacked object ------------------------------------------------------

// The decimal number an option keyword starts with ("600dpi" gives 600); 0
// when it starts with no digit. Digits stop being read once the number
// reaches 100000, so no keyword overflows it.
DWORD KeywordNumber(const char* keyword);
// The leading number of the Resolution default option keyword; 300 without one.
DWORD PpdDefaultResolution(PPDOBJ* ppd);
// The Resolution option for that resolution: the last one whose flag and
// factor also match, else the first with that resolution; null when none.
RESOPTION* PpdFindResolution(PPDOBJ* ppd, DWORD dpi, DWORD flag, WORD factor);
// Callback of PpdFindResolution's walk.
BOOL CompareResolution(LISTITEM* item, PVOID context);
// The option whose translation (or, without one, keyword) is `name`; null and
// 0xFFFF when none.
UIOPTION* PpdFindUiOptionWithXlation(UIOPTION* first, const char* name, WORD* index);
// The option whose keyword is `name`; null and 0xFFFF when none.
UIOPTION* PpdFindUiOptionWithName(UIOPTION* first, const char* name, WORD* index);
// The invocation of the group's "True" (on) or "False" (off) option, or null.
PSTR FindBooleanOptionCode(UIGROUP* group, BOOL on);
PSTR PpdFindManualFeedCode(PPDOBJ* ppd, BOOL on);
PSTR PpdFindCollateCode(PPDOBJ* ppd, BOOL on);
// TRUE when the Duplex group has at least one option.
BOOL PpdSupportDuplex(PPDOBJ* ppd);
// The invocation of that Duplex option, or null.
PSTR PpdFindDuplexCode(PPDOBJ* ppd, const char* option);
// 3 "DuplexTumble", 2 "DuplexNoTumble", otherwise "None".
const char* MapDevModeDuplexOption(SHORT duplex);
// TRUE when a custom page of that size (PS reals, either orientation) fits.
BOOL PpdSupportCustomPageSize(PPDOBJ* ppd, PSREAL width, PSREAL height);
// The group and option of a selection; FALSE (both null) for 0xFFFF, 255 or
// an index out of range.
BOOL PpdFindFeatureSelection(PPDOBJ* ppd, WORD group, WORD option, UIGROUP** outGroup, UIOPTION** outOption);
// TRUE when the selection names an option called "None" or "False".
BOOL FeatureSelectionNone(PPDOBJ* ppd, WORD group, WORD option);
// TRUE when a constraint entry says that selection A excludes selection B.
BOOL SearchUiConstraints(PPDOBJ* ppd, WORD groupA, WORD optionA, WORD groupB, WORD optionB);
// The selection arrays of the DEVMODE (document groups) and of the printer
// properties (installable groups) hold this many bytes each; a group past
// them has no byte of its own and keeps its PPD default.
inline constexpr WORD PPD_SELECTION_BYTES = 64;
// 0 when the option may be selected; else 0x20000 (document) or 0x10000
// (installable) + forbidding group x 256 + its selection. `documents` null:
// `group` is an installable group's index among the installable groups.
// Reads at most PPD_SELECTION_BYTES of each array; the groups past them
// count with their defaults.
DWORD PpdFeatureConstrained(PPDOBJ* ppd, const BYTE* installables, const BYTE* documents, WORD group, WORD option);
// Writes each document group's default index; returns the document group count.
DWORD PpdDefaultDocumentStickyFeatures(PPDOBJ* ppd, BYTE* out);
// Writes a conflict-free default selection of the installable groups (one
// byte each; those past PPD_SELECTION_BYTES keep their defaults); returns
// their count.
DWORD PpdDefaultPrinterStickyFeatures(PPDOBJ* ppd, BYTE* out);
