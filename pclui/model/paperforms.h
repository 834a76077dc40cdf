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

// Counts the printable forms of `printer` and, for each pointer given, hands
// back a movable GlobalAlloc block that the caller frees: ids (16-bit, from
// 896, ended by 0), sizes ({32-bit width, 32-bit length} in tenths of a
// millimetre, ended by a zero pair), names (narrow, each terminated, ended
// by an empty string). A block that cannot grow ends the lists with what is
// complete; a failed first allocation gives NULL pointers and 0.
int EnumPrintableForms(HANDLE printer, const DEVMODEW* devmode, HGLOBAL* ids, HGLOBAL* sizes, HGLOBAL* names);
