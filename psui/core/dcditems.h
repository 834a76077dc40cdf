// The PostScript driver's DCD items over its own records: the writers and
// readers of the document items kept in the PSDEVMODE and the PRINTERDATA,
// the QDF items and the installed memory, with the small helpers that every
// item writer and reader shares.
#pragma once

#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// The records a control is bound to.
inline PSDEVMODE* DcdDevmode(CreateCfgDataCntrl* dcd) { return static_cast<PSDEVMODE*>(dcd->psdevmode); }
inline PRINTERDATA* DcdPrinterData(CreateCfgDataCntrl* dcd) { return static_cast<PRINTERDATA*>(dcd->printerData); }
inline PSDEVMODE* DcdDevmode(ParseCfgDataCntrl* dcd) { return static_cast<PSDEVMODE*>(dcd->psdevmode); }
inline PRINTERDATA* DcdPrinterData(ParseCfgDataCntrl* dcd) { return static_cast<PRINTERDATA*>(dcd->printerData); }

// Item writing -------------------------------------------------------------------

// Opens the item `id` below the root (or a sub-record below the open record).
// The record is always opened on its level, so every open is matched by
// DcdItemEnd or DcdSubEnd even when memory ran out.
void DcdItemOpen(CreateCfgDataCntrl* dcd, DWORD id);
// Ends the item with the caller's flags; the result of the append.
BOOL DcdItemEnd(CreateCfgDataCntrl* dcd, DWORD flags);
// Appends the open sub-record to its parent and closes it; TRUE when appended.
BOOL DcdSubEnd(CreateCfgDataCntrl* dcd);
// A leaf {sub: 4-byte number} inside the open record.
BOOL DcdPutNumber(CreateCfgDataCntrl* dcd, DWORD sub, LONG value);
// A leaf {sub: 1 on / 2 off}.
inline BOOL DcdPutSwitch(CreateCfgDataCntrl* dcd, DWORD sub, bool on) {
  return DcdPutNumber(dcd, sub, on ? kDcdSwitchOn : kDcdSwitchOff);
}
// A sub-record {sub: string form} of a wide string (converted with the
// ANSI code page) or, with `wide` false, of ANSI bytes; nothing for an empty
// string. TRUE when written.
BOOL DcdPutString(CreateCfgDataCntrl* dcd, DWORD sub, const void* text, bool wide, DWORD codePage);
// A leaf {sub: measurement {20, value, scale, 72, unit}}.
BOOL DcdPutMeasure(CreateCfgDataCntrl* dcd, DWORD sub, DWORD value, DWORD scale, DWORD unit);
// A whole item {id: {1: value}}.
BOOL DcdWriteNumberItem(CreateCfgDataCntrl* dcd, DWORD id, LONG value, DWORD flags);

// Item reading -------------------------------------------------------------------

// Calls `onChild` for each child of the record the reader is on, with the
// reader entered in that child, and leaves the child again after the call.
template <typename F>
void DcdForEachChild(ParseCfgDataCntrl* dcd, F onChild) {
  TagInfo info;
  while (TagParse_Open(dcd->reader, &info)) {
    onChild(info);
    TagParse_Close(dcd->reader);
  }
}
// The number of a child: TRUE with *value when its body has at least 4 bytes.
BOOL DcdNumber(const TagInfo& info, LONG* value);
// Reads the string form of the child the reader is on into `dst` (`dstSize`
// bytes; wide when `wide`): the last string wrapper wins. The result of
// ParseStringSubTag for it (kTagStringMissing when there is none).
int DcdReadString(ParseCfgDataCntrl* dcd, void* dst, DWORD dstSize, bool wide);
// The value and unit code of a measurement child (its first 20 bytes);
// FALSE when the body is shorter.
BOOL DcdMeasure(const TagInfo& info, DWORD* value, DWORD* unit);
// Applies a switch to the bits `mask` of *word: 1 sets, 2 clears, any other
// value changes nothing.
void DcdApplySwitch(DWORD* word, DWORD mask, LONG value);

// Writers of the document and printer groups -------------------------------------

// The non-PPD document items in block order; 1 (0 for a null control).
BOOL CreateNonPPDSetting(CreateCfgDataCntrl* dcdWriter, DWORD flags);
// The QDF items 27, 28, 29, 25; 1.
BOOL CreateQDFTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
// Item 259, the installed memory of the printer properties.
BOOL CreateInstalledMemTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
// Items 65538 and 289: the overlay and the text-stamp selections.
BOOL CreateOverlaySelectionTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateSimpleTextSelectionTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);

// 1 when the QDF DLL (its default file name) is in this DLL's directory.
BOOL IsQDFInstalled(const PSDEVMODE* dm, HANDLE printer);

// Readers of the document items (by id, through the dispatch tables) ----------------

// Each reader applies the item the reader control is on to the bound
// records; values outside their ranges and unknown codes change nothing.
#define TVR_DCD_READER(name) BOOL name(ParseCfgDataCntrl* dcdReader);
#include "psui/core/dcdreaders.def"
#undef TVR_DCD_READER
