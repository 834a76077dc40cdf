// The PCL driver's per-printer lists in printer data: watermarks
// ("Watermark"), user papers ("UserDefForms", ids 512-519), custom forms
// ("UserAssocForms", ids 640-671) and printer macros ("Macro"), all record
// lists (reclist.h), and the packed installed options of "PrinterConfig".
#pragma once

#include "pclui/model/store/reclist.h"

// Value names and item counts.
inline constexpr char kWatermarkValue[] = "Watermark";
inline constexpr char kUserPaperValue[] = "UserDefForms";
inline constexpr char kAssocFormValue[] = "UserAssocForms";
inline constexpr char kMacroValue[] = "Macro";
inline constexpr char kPrinterConfigValue[] = "PrinterConfig";
inline constexpr WORD kAssocFormItems = 12;

// Fixed sizes: a LOGFONTA, the margins item (four variants of four words),
// the name and text fields of the exchange records, the "PrinterConfig"
// record.
inline constexpr WORD kWatermarkFontSize = 60;
inline constexpr WORD kUserPaperMarginsSize = 32;
inline constexpr int kListNameSize = 64;
inline constexpr DWORD kPrinterConfigSize = 32;

// Id ranges.
inline constexpr WORD kUserPaperFirstId = 512;
inline constexpr WORD kUserPaperIds = 8;
inline constexpr WORD kAssocFormFirstId = 640;
inline constexpr WORD kAssocFormIds = 32;
inline constexpr WORD kMacroKindDefault = 5;  // a macro record without a kind item
inline constexpr WORD kMacroKindXl = 6;       // the kind used with graphics mode 2

// A user paper as the DCD conversion exchanges it: name, items 3-6 (paper
// id, flags, width and length in 1/1200 inch) and the 32-byte margins.
typedef struct _USERPAPERREC {
  CHAR name[kListNameSize];
  WORD paper;
  WORD flags;
  WORD width;
  WORD length;
  BYTE margins[kUserPaperMarginsSize];
} USERPAPERREC;
static_assert(sizeof(USERPAPERREC) == 104 && offsetof(USERPAPERREC, paper) == 64);
static_assert(offsetof(USERPAPERREC, margins) == 72);

// A custom form as the DCD conversion exchanges it: name, paper id, paper
// type and four {name, option} pairs (first and second overlay, first and
// second watermark).
typedef struct _ASSOCFORMPAIR {
  CHAR name[kListNameSize];
  WORD option;
} ASSOCFORMPAIR;
typedef struct _ASSOCFORMREC {
  CHAR name[kListNameSize];
  WORD paper;
  WORD paperType;
  ASSOCFORMPAIR pairs[4];
} ASSOCFORMREC;
static_assert(sizeof(ASSOCFORMPAIR) == 66 && sizeof(ASSOCFORMREC) == 332);
static_assert(offsetof(ASSOCFORMREC, paperType) == 66 && offsetof(ASSOCFORMREC, pairs) == 68);

// Names are compared without regard to case; every name and text copied out
// of a list is cut to its field and NUL-terminated. A list value that breaks
// the format or the item widths below reads as an empty list (reclist.h).
// Enumerations hand back caller-owned movable global blocks, each locked
// once, by their locked addresses; FreeListBlock releases one.

// Shared cursor operations on an open list; CloseRecordList answers
// RECLIST_Close's result.
BOOL CloseRecordList(HRECLIST list);
BOOL FirstListRecord(HRECLIST list);
BOOL NextListRecord(HRECLIST list);
void DeleteCurrentListRecord(HRECLIST list);
// Unlocks and frees a block handed back by an enumeration; NULL is ignored.
void FreeListBlock(LPVOID block);

// Watermarks: items 1 id (1-32767), 2 name, 3 text, 4 LOGFONTA, 5 colour
// (COLORREF), 6-9 four 16-bit layout values.
HRECLIST OpenWatermarkList(LPCSTR printerName);
// Points the non-NULL out pointers at the current record's items (numbers
// little-endian, unaligned; `values` has room for four pointers); nonzero
// when every asked-for item exists, the missing ones NULL.
BOOL GetWatermarkItems(HRECLIST list, const BYTE** id, LPCSTR* name, LPCSTR* text, const BYTE** font,
                       const BYTE** colour, const BYTE** values);
// Adds or replaces a watermark: id 0 takes a new id; the first record of the
// same id and then the first of the same name are deleted and the new one is
// appended. Needs a non-empty name and text and the 60-byte font; `values`
// (four words) may be NULL for zeros. Answers the id stored, 0 when nothing
// was stored (bad arguments, no free id, the list not opened or not written).
WORD AddWatermarkRecord(LPCSTR printerName, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                        const WORD* values);
// Deletes the first record whose id is `id` (0 matches any) and whose name
// is `name` (NULL or empty matches any). TRUE when the list was written back
// (or nothing matched).
BOOL DeleteWatermarkRecord(LPCSTR printerName, WORD id, LPCSTR name);
// Ids (16-bit, ended by 0) and names (a multi-string ended by an empty one)
// of every watermark; either out pointer may be NULL. Answers the count.
WORD EnumWatermarks(LPCSTR printerName, LPWORD* ids, LPSTR* names);
// An empty text deletes (by id and/or name when one is given); else adds.
// Answers 1, or 0 when the change could not be stored.
BOOL UpdateWatermark(LPCSTR printerName, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                     const WORD* values);
// Reads the first watermark of `id` (0 or 0xFFFF any) and `name` (NULL or
// empty any) into the non-NULL outputs: text (64 bytes), font (60 bytes),
// colour and the four values. 1 when found with every asked item, else 0.
BOOL GetWatermark(LPCSTR printerName, WORD id, LPCSTR name, LPSTR text, BYTE* font, DWORD* colour, WORD* values);
// The lowest id 1-32767 no record uses; 0 when all are taken.
WORD GetNewWatermarkId(HRECLIST list);
// The id of the first record of that name with a nonzero id; 0 when none.
WORD GetWatermarkIdByName(LPCSTR printerName, LPCSTR name);
// Copies the name of watermark `id` into `buffer` of `size` bytes and
// answers its length; 0 when the id has no record.
int GetWatermarkNameById(LPCSTR printerName, WORD id, LPSTR buffer, int size);

// The same operations on a list held open (a sheet's copy of the list that
// is written back only when the sheet's settings are committed); the list
// is changed in memory only. A list over `size` bytes read from elsewhere,
// checked as OpenWatermarkList checks the value; NULL when memory runs out.
HRECLIST WatermarkListFromBytes(const BYTE* bytes, DWORD size);
// As AddWatermarkRecord: the id stored, 0 when nothing was stored.
WORD PutWatermarkInList(HRECLIST list, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                        const WORD* values);
// As GetWatermark.
BOOL FindWatermarkInList(HRECLIST list, WORD id, LPCSTR name, LPSTR text, BYTE* font, DWORD* colour,
                         WORD* values);
// Deletes the first record of `id` (0 any) and `name` (NULL or empty any);
// TRUE when one was deleted.
BOOL RemoveWatermarkInList(HRECLIST list, WORD id, LPCSTR name);
// As GetWatermarkNameById.
int WatermarkNameInList(HRECLIST list, WORD id, LPSTR buffer, int size);

// User papers: items 1 id, 2 name, 3 paper id, 4 flags, 5 width, 6 length
// (1/1200 inch), 7 margins (32 bytes).
HRECLIST OpenUserPaperList(LPCSTR printerName);
BOOL GetUserPaperItems(HRECLIST list, const BYTE** id, LPCSTR* name, const BYTE** paper, const BYTE** flags,
                       const BYTE** width, const BYTE** length, const BYTE** margins);
// Adds or replaces (as AddWatermarkRecord) a user paper; needs a record
// with a non-empty name. Answers the id stored or 0.
WORD AddUserPaper(LPCSTR printerName, WORD id, const USERPAPERREC* paper);
BOOL DeleteUserPaper(LPCSTR printerName, WORD id, LPCSTR name);
// Ids, names and sizes {32-bit width, 32-bit length} in tenths of a
// millimetre (ended by a zero pair); any out pointer may be NULL.
WORD EnumUserPapers(LPCSTR printerName, LPWORD* ids, LPSTR* names, LPLONG* sizes);
// A record with a non-empty name adds; otherwise the id (when nonzero) is
// deleted. Answers 1, or 0 when the change could not be stored.
BOOL UpdateUserPaper(LPCSTR printerName, WORD id, const USERPAPERREC* paper);
// Reads user paper `id` (0 or 0xFFFF any) into *paper; 1 when every item is
// there.
BOOL GetUserPaper(LPCSTR printerName, WORD id, USERPAPERREC* paper);
// The lowest of 512-519 not used by the first eight records; 0 when none.
WORD GetNewUserPaperId(HRECLIST list);
WORD GetUserPaperIdByName(LPCSTR printerName, LPCSTR name);
// For the DCD conversion: adds the paper under `id`, or deletes `id` when
// `paper` is NULL. Answers 1 when stored or deleted.
BOOL PutUserPaperRecord(LPVOID unused, LPCSTR printerName, WORD id, const USERPAPERREC* paper);

// Custom forms: items 1 id, 2 name, 3 paper id, 4 paper type, 5 and 7 the
// overlay names, 9 and 11 the watermark names, 6, 8, 10, 12 their options.
HRECLIST OpenAssocFormList(LPCSTR printerName);
// Points items[k - 1] at item k of the current record for each key k whose
// bit (k - 1) is set in `wanted`; nonzero when all of them exist.
BOOL GetAssocFormItems(HRECLIST list, DWORD wanted, const BYTE** items);
WORD AddAssocForm(LPCSTR printerName, WORD id, const ASSOCFORMREC* form);
BOOL DeleteAssocForm(LPCSTR printerName, WORD id, LPCSTR name);
// As EnumUserPapers; the sizes are those of the form's paper at 1200 dpi in
// the orientation and with the mirror byte of `devmode` (a PCLDEVMODE), in
// portrait order; 0 x 0 when devmode is NULL or the paper's format cannot be
// had.
WORD EnumAssocForms(LPCSTR printerName, HANDLE printer, const DEVMODEW* devmode, LPWORD* ids, LPSTR* names,
                    LPLONG* sizes);
// A non-empty name adds; otherwise a nonzero id is deleted. 1, or 0 when
// the change could not be stored.
BOOL UpdateAssocForm(LPCSTR printerName, WORD id, const ASSOCFORMREC* form);
BOOL GetAssocForm(LPCSTR printerName, WORD id, ASSOCFORMREC* form);
// The lowest of 640-671 not used by the first 32 records; 0 when none.
WORD GetNewAssocFormId(HRECLIST list);
WORD GetAssocFormIdByName(LPCSTR printerName, LPCSTR name);
BOOL PutAssocFormRecord(LPVOID unused, LPCSTR printerName, WORD id, const ASSOCFORMREC* form);
// Reads form `id` into *form; nonzero when found.
BOOL GetAssocFormRecord(LPVOID unused, LPCSTR printerName, LPVOID unused2, WORD id, ASSOCFORMREC* form);

// Macros: items 1 id, 2 name, 3 optional 16-bit value, 4 optional kind.
HRECLIST OpenMacroList(LPCSTR printerName);
// Items 1, 2 and 4 of the current record; nonzero when all asked exist (a
// record without item 4 counts as kind 5 but leaves *kind NULL).
BOOL GetMacroItems(HRECLIST list, const BYTE** id, LPCSTR* name, const BYTE** kind);
// Adds or replaces a macro: id 0 takes GetNewMacroId when the kind is 6 and
// adds nothing for another kind; deletes the first record of the same id,
// then the first of the same name and kind; appends {id, name, value when
// given, kind when given}. Answers the id stored, or 0.
WORD AddMacroRecord(LPCSTR printerName, WORD id, LPCSTR name, const WORD* value, const WORD* kind);
// Deletes the first macro whose id is `id` (0 any), name `name` (NULL or
// empty any) and kind `kind` (0 any).
BOOL DeleteMacroRecord(LPCSTR printerName, WORD id, LPCSTR name, WORD kind);
// Ids, names and kinds (16-bit, ended by 0) of every macro.
WORD EnumMacros(LPCSTR printerName, LPWORD* ids, LPSTR* names, LPWORD* kinds);
BOOL ClearMacroList(LPCSTR printerName);
// For kind 6: the lowest free id of the highest 16-id block that is not full
// (32752 for an empty list, then 32753-32767, then 32736 ...); 0 when none.
WORD GetNewMacroId(HRECLIST list);
// `id` when positive and unused, else the lowest free id (1-32767); 0 when a
// macro of that name and kind exists or no id is free.
WORD GetFreeMacroId(LPCSTR printerName, WORD id, LPCSTR name, WORD kind);

// The macro request of the DCD conversion: operation 1 adds, 2 deletes, 3
// finds the first macro matching every given criterion (id not 0 or 0xFFFF,
// a non-empty name, a nonzero kind and value) and fills in the ones not
// given (the name into a buffer of 64 bytes). Answers 1 when done or found.
typedef struct _MACROREQUEST {
  WORD size;  // 20
  WORD operation;
  LPWORD id;
  LPSTR name;
  LPWORD kind;
  LPWORD value;
} MACROREQUEST;
static_assert(sizeof(MACROREQUEST) == 20 && offsetof(MACROREQUEST, id) == 4 && offsetof(MACROREQUEST, value) == 16);
BOOL MacroRequest(LPCSTR printerName, MACROREQUEST* request);

// "PrinterConfig": 16-bit version, 2 bytes, the packed word at byte 4.
// Reads 2-bit field of `kind` 9, 10, 11, 12 or 13 (bits 8, 6, 4, 2, 0) into
// *field and answers 1; other kinds answer 0. A value that is absent or
// empty is stored again empty and reads 0; one that cannot be read reads 0
// with the error as the last error, and one of another size than 32 bytes
// reads 0 with ERROR_INVALID_DATA; both are left as they are.
BOOL GetPrinterConfigField(LPVOID unused, HANDLE printer, WORD kind, WORD* field);
// Edits a 32-byte record in memory: sets its version word; type 1 sets the
// field of `kind` (2-bit kinds 5, 4, 3, 2, 1 at bits 0, 2, 4, 6, 8, 33 and
// 48 at bits 12-13, the 1-bit kind 32 at bit 11) to the byte at
// `valuePointer`, or without one to `value` when `flag` is set and 0 when it
// is not; type 3 sets bit 10 to `flag`. 1 when a field was set, else 0.
BOOL SetPrinterConfigField(LPVOID unused, HANDLE printer, WORD version, BOOL flag, WORD type, WORD kind,
                           WORD value, const BYTE* valuePointer, BYTE* record);
// 0 when "PrinterConfig" was read into the 32-byte buffer; 1 when it could
// not be read (buffer untouched; the value stored again empty or kept as
// GetPrinterConfigField does).
int ReadPrinterConfig(HANDLE printer, BYTE* buffer);
