// Printable forms: the user forms of the spooler's forms database whose size
// lies within the model's custom-size limits, numbered from paper id 896 in
// enumeration order, with their printable areas from the paper table's
// user-defined entry.
#pragma once

#include "win/windows.h"

// One printable form: size in 1/1200 inch and, per variant, {printable
// width, printable length, left margin, top margin} in 1/1200 inch.
typedef struct _PRINTABLEFORM {
  DWORD width;
  DWORD length;
  SHORT areas[4][4];
} PRINTABLEFORM;

// True when the form `flags`/`size` (thousandths of a millimetre) is a user
// form within the limits {min width, min length, max width, max length} in
// 1/1200 inch, inclusive.
bool IsPrintableFormSize(DWORD flags, SIZEL size, const DWORD limits[4]);

// Fills `out` for printable form `id` (896 + k: the k-th printable form) of
// `printer` for the model of the PCLDEVMODE, its geometry from paper table
// `paperTable`'s user-defined entry. FALSE when there is no such form, no
// such entry, or the forms cannot be read.
BOOL GetPrintableForm(HANDLE printer, const DEVMODEW* devmode, WORD id, WORD paperTable, PRINTABLEFORM* out);

// Fills `out` with the forms-database values (FORM_INFO_1W) of printable
// form `id` (896 + k) of `printer` for the model of the PCLDEVMODE; its
// pName is a LocalAlloc copy of the name that the caller frees with
// LocalFree. FALSE (with `out` untouched) when there is no such form, the
// forms cannot be read or the copy cannot be allocated.
BOOL GetPrintableFormInfo(HANDLE printer, const DEVMODEW* devmode, WORD id, FORM_INFO_1W* out);

// Counts the printable forms of `printer` and, for each pointer given, hands
// back a movable GlobalAlloc block that the caller frees: ids (16-bit, from
// 896, ended by 0; 1 KB grown by 1 KB), sizes ({32-bit width, 32-bit length}
// in tenths of a millimetre, ended by a zero pair; 4 KB grown by 4 KB),
// names (narrow, each terminated, ended by an empty string; 4 KB grown by
// 4 KB). A block that cannot grow ends the lists with the forms that are
// complete in every block; a failed first allocation, or a devmode that is
// not a whole PCLDEVMODE, gives NULL pointers and 0.
int EnumPrintableForms(HANDLE printer, const DEVMODEW* devmode, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names);
