// DCD writer and reader controls bound to one printer's settings, the writer
// helpers that every item writer uses (flags routine, list-driven item, string
// sub-record), the block generator and the block applier with its dispatchers.
#pragma once

#include <cstddef>

#include "win/windows.h"

#include "psui/core/dcd/tagcreate.h"
#include "psui/core/dcd/tagparse.h"

// A DCD writer bound to a printer. The PSDEVMODE and PRINTERDATA records are
// reached only by the item writers, so they are held here as opaque pointers.
// `block` and `blockSize` are null and 0 until a block is generated.
typedef struct _CreateCfgDataCntrl {
  HANDLE printer;
  LPVOID psdevmode;
  LPVOID printerData;
  UINT ansiCodePage;
  UINT oemCodePage;
  TagCreateCntrl* writer;
  LPBYTE block;
  DWORD blockSize;
} CreateCfgDataCntrl;

// A DCD reader bound to a printer: the settings it writes into (opaque, as
// above) and the tag reader over the caller's block.
typedef struct _ParseCfgDataCntrl {
  HANDLE printer;
  LPVOID psdevmode;
  LPVOID printerData;
  UINT ansiCodePage;
  UINT oemCodePage;
  TagParseCntrl* reader;
} ParseCfgDataCntrl;

// Flags of the item writers: bit 0 appends the record to its parent, bit 1
// closes it; callers pass both.
inline constexpr DWORD kTagAppendToParent = 0x1;
inline constexpr DWORD kTagCloseTag = 0x2;
inline constexpr DWORD kTagAppendAndClose = kTagAppendToParent | kTagCloseTag;

// One entry of an item description for TagCreate_CreateWholeTagFromList,
// 21 bytes packed: a level of 0 ends the list (other levels only need to be
// non-zero); flags kTagFlagData for a leaf (else a container), kTagFlagString
// for string data, kTagFlagWide for a wide string; the data, its length in
// bytes (4 for numbers) and the code page written with a string.
#pragma pack(push, 1)
typedef struct _TagTemplateEntry {
  BYTE level;
  DWORD id;
  DWORD flags;
  const void* data;
  DWORD length;
  DWORD codePage;
} TagTemplateEntry;
#pragma pack(pop)
static_assert(sizeof(TagTemplateEntry) == 21 && offsetof(TagTemplateEntry, data) == 9);
static_assert(offsetof(TagTemplateEntry, length) == 13 && offsetof(TagTemplateEntry, codePage) == 17);

// A new writer control with a new tag writer and the system's ANSI and OEM
// code pages; null when an argument is null or memory runs out. Freed with
// FreeCreateCfgDataCntrl.
CreateCfgDataCntrl* InitCreateCfgDataCntrl(HANDLE printer, LPVOID psdevmode, LPVOID printerData);

// Frees the generated block (if any), the tag writer and the control; 1. A
// caller that keeps the block copies it first.
BOOL FreeCreateCfgDataCntrl(CreateCfgDataCntrl* dcdWriter);

// Ends an item: bit 0 of `flags` appends the innermost record to its parent,
// bit 1 closes it; 1 (also for a null control).
BOOL PerformCreateTagFlagsRoutines(CreateCfgDataCntrl* dcdWriter, DWORD flags);

// Writes an item described by `entries`: a container takes the following
// entries as its children; a leaf with data is written (a string with
// CreateStringSubTag) and followed by its siblings; a leaf without data or
// length ends its level. `flags` are applied to the first entry, 3 to the
// others. 0 only for a null control or list, else 1.
BOOL TagCreate_CreateWholeTagFromList(CreateCfgDataCntrl* dcdWriter, const TagTemplateEntry* entries, DWORD flags);

// Writes a string inside the innermost open record: wrapper {1} holding
// {1: the ANSI bytes with their NUL} and {2: the code page}, then applies
// `flags` to the wrapper. A wide string (kTagFlagWide) is converted with the
// ANSI code page first. The wrapper is appended only when both leaves were
// written, so a string is either whole or absent. Non-zero when written; 0
// when `stringFlags` lacks kTagFlagString, the string is null or empty, or
// memory runs out.
BOOL CreateStringSubTag(const void* string, DWORD stringFlags, DWORD codePage, CreateCfgDataCntrl* dcdWriter,
                        DWORD flags);

// An item-group writer: writes its items with the given flags; non-zero when
// something was written.
typedef BOOL (*DcdGroupWriter)(CreateCfgDataCntrl* dcdWriter, DWORD flags);

// The group writers of a block: the four list groups in block order (text
// stamps, fonts, overlays, user papers), the document group's three writers
// and the printer group's four. A null writer writes nothing.
struct DcdGroupWriters {
  DcdGroupWriter lists[4];
  DcdGroupWriter document[3];
  DcdGroupWriter printer[4];
};

// The driver's group writers (defined with its items, in psui/core).
extern const DcdGroupWriters kDcdGroupWriters;

// Builds one block of the groups in `mask` with the driver's group writers
// and stores it with its size in the control; once the root was tried, the
// control's tag writer is gone, whatever the result. TRUE when a block was produced: always for
// a mask with bit 0x01 or 0x02, for list bits only when some list was
// written. FALSE for a null control, a zero mask, a control that already
// generated, or when the root cannot be opened.
BOOL GenerateDrvCfgDataBlockByType(CreateCfgDataCntrl* dcdWriter, DWORD mask);
// The same with the given group writers.
BOOL GenerateDrvCfgDataBlockWith(CreateCfgDataCntrl* dcdWriter, DWORD mask, const DcdGroupWriters& writers);

// A new reader control over the caller's block (not copied); null when any
// argument is null or 0 or memory runs out. Freed with FreeParseCfgDataCntrl.
ParseCfgDataCntrl* InitParseCfgDataCntrl(HANDLE printer, LPVOID psdevmode, LPVOID printerData, const BYTE* block,
                                         DWORD size);

// Frees the tag reader and the control, not the block; 1.
BOOL FreeParseCfgDataCntrl(ParseCfgDataCntrl* dcdReader);

// A family dispatcher: 1 when it handled the item `id` (the reader is on the
// item), 0 when the id is not one of its family.
typedef BOOL (*DcdDispatcher)(ParseCfgDataCntrl* dcdReader, DWORD id);

// Applies a whole block: each item of the root is offered, in block order, to
// the dispatchers in turn until one handles it; an id none handles is skipped
// with its subtree. A block without a root of id 1 or with an empty root
// changes nothing. 0 for a null control, else 1.
BOOL RestoreDrvCfgDataBlockToCurSet(ParseCfgDataCntrl* dcdReader);
// The same with the given dispatchers, offered in array order.
BOOL RestoreDrvCfgDataBlockWith(ParseCfgDataCntrl* dcdReader, const DcdDispatcher* dispatchers, int count);

// An item reader: applies the item the reader is on; its result is not used.
typedef BOOL (*DcdItemReader)(ParseCfgDataCntrl* dcdReader);

// One entry of a dispatcher's table: an item id and its reader. A null reader
// (a reserved item) makes the dispatcher take the item and skip it.
struct DcdRestoreEntry {
  DWORD id;
  DcdItemReader reader;
};

// Looks `id` up in `table`: calls its reader (when not null) and answers 1,
// or answers 0 for an id the table lacks.
BOOL RestoreItemByTable(ParseCfgDataCntrl* dcdReader, DWORD id, const DcdRestoreEntry* table, int count);

// The family dispatchers; their ids are those of the catalogue (dcdcat.h).
// They, the driver's group writers and the two calls that use them are
// defined with the driver's items, outside this library.
BOOL RestoreNonPPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestorePPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestoreQDFSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestorePrtItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestoreSimpleTextItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestoreDownloadedFontItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestoreDownloadedOverlayItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
BOOL RestoreUserPaperItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id);
