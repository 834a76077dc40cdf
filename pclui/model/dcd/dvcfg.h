// The settings table of the PCL driver: the records of its constant tree of
// items (entries, groups, value maps, field descriptors), the conversion
// context, the walks that write a DCD block from a PCLDEVMODE and apply one
// to it, and the generic and special converters that the entries name.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "pclui/model/store/tagstream.h"
#include "win/windows.h"

struct _DVCFGCONTEXT;
// Writer of an entry: 1 written, 0 nothing to write (its chunk discarded),
// negative when the stream failed. Reader: positive applied, 0 ignored,
// negative fatal. The argument is the entry's descriptor, map or group.
typedef short (*DVCFGWRITER)(PTAGSTREAM* stream, _DVCFGCONTEXT* context, DWORD id, const void* argument);
typedef short (*DVCFGREADER)(PTAGSTREAM* stream, _DVCFGCONTEXT* context, DWORD tag, const void* argument);

// One entry of the table (32 bytes): a chunk tag matches it when
// (tag AND idMask) equals id; `passKinds` are the reading passes (1, 2, 4;
// 7 for groups and their children) and `scope` the setting groups.
typedef struct _DVCFGENTRY {
  DWORD id;
  DWORD idMask;
  DWORD passKinds;
  DWORD scope;
  DVCFGWRITER writer;
  const void* writerArgument;
  DVCFGREADER reader;
  const void* readerArgument;
} DVCFGENTRY;
static_assert(sizeof(DVCFGENTRY) == 32 && offsetof(DVCFGENTRY, writer) == 16);

// A group: its entries in table (writing) order.
typedef struct _DVCFGGROUP {
  DWORD count;
  const DVCFGENTRY* entries;
} DVCFGGROUP;

// A value map: pairs {DEVMODE value, DCD value} searched in order.
typedef struct _DVCFGPAIR {
  LONG devmode;
  LONG dcd;
} DVCFGPAIR;
typedef struct _DVCFGMAP {
  DWORD count;
  const DVCFGPAIR* pairs;
} DVCFGMAP;

// Scope bits (the DCD block types, custom forms at 0x100).
inline constexpr DWORD kDvScopeDocument = 0x1;
inline constexpr DWORD kDvScopePrinter = 0x2;
inline constexpr DWORD kDvScopeTextStamps = 0x4;
inline constexpr DWORD kDvScopeFonts = 0x8;
inline constexpr DWORD kDvScopeOverlays = 0x10;
inline constexpr DWORD kDvScopeUserPapers = 0x20;
inline constexpr DWORD kDvScopeCustomForms = 0x100;
inline constexpr DWORD kDvScopeAll = 0x3FF;
// Scope of an entry that belongs to the document or the printer settings as
// the model's job-accounting bit says.
inline constexpr DWORD kDvScopeDocOrPrinter = 0x3;
inline constexpr DWORD kDvPassAll = 7;

// Width codes of PCLDEVMODE fields: 4 unsigned 32-bit, -4 signed 32-bit, 2
// unsigned 16-bit, -2 signed 16-bit, -1 signed 8-bit, anything else
// unsigned 8-bit.
inline constexpr SHORT kDvU32 = 4, kDvS32 = -4, kDvU16 = 2, kDvS16 = -2, kDvS8 = -1, kDvU8 = 1;

// Descriptors of the generic converters; offsets are bytes of the PCLDEVMODE.
typedef struct _DVCFGFIELD {
  WORD offset;
  SHORT width;
  WORD dcdSize;
  WORD zero;
  const DVCFGMAP* map;
  DWORD zero2;
} DVCFGFIELD;
static_assert(sizeof(DVCFGFIELD) == 16);
typedef struct _DVCFGNUMBER {
  WORD offset;
  SHORT width;
  WORD dcdSize;
  WORD zero;
  LONG minimum;
  LONG maximum;
  LONG fallback;
} DVCFGNUMBER;
static_assert(sizeof(DVCFGNUMBER) == 20);
typedef struct _DVCFGSCALED {
  WORD offset;
  SHORT width;
  WORD multiplier;
  WORD divisor;
  WORD dcdSize;
} DVCFGSCALED;
static_assert(sizeof(DVCFGSCALED) == 10);
// An accessor gets (`set` 0: into *value) or sets (`set` 1: from *value) a
// setting that is more than one field; FALSE when it cannot.
typedef BOOL (*DVCFGACCESS)(_DVCFGCONTEXT* context, BOOL set, LONG* value);
typedef struct _DVCFGACCESSOR {
  DVCFGACCESS accessor;
  WORD dcdSize;
  WORD zero;
  const DVCFGMAP* map;
  DWORD zero2;
} DVCFGACCESSOR;
static_assert(sizeof(DVCFGACCESSOR) == 16);

// The paper scratch of a reading context: the DCD paper values and names of
// items 1 and 30, resolved after the last pass.
typedef struct _DVCFGPAPERS {
  DWORD zero;
  DWORD paperValue;
  DWORD secondPaperValue;
  char paperName[64];
  char secondPaperName[64];
} DVCFGPAPERS;
static_assert(sizeof(DVCFGPAPERS) == 140);

// The conversion context. `storeStatusWindow` asks the read completion to
// write "SWEnable": set by the callers whose applied result is kept (the
// printer's stored and installed settings), clear for a result that may
// still be dropped (a profile shown before the user keeps it).
typedef struct _DVCFGCONTEXT {
  DWORD scopeMask;
  WORD pass;
  LPCSTR printerName;
  HANDLE printer;
  DWORD updatePrinterConfig;
  DWORD includeHoldJobName;
  PCLDEVMODE* devmode;
  DVCFGPAPERS* papers;
  DWORD storeStatusWindow;
} DVCFGCONTEXT;

// The root group of the table (one entry, id 1, every scope).
extern const DVCFGGROUP kDrvCfgRoot;

// The scope of `entry` for this context's PCLDEVMODE: a document-or-printer
// entry becomes the printer scope when the model's job-accounting bit is set
// (byte 394 bit 2), else the document scope; other scopes stay.
DWORD ResolveDvScope(const DVCFGCONTEXT* context, const DVCFGENTRY* entry);

// Writes the whole table for the context's scope mask: 1 when an item was
// written, 0 when none, negative when a writer failed (the walk stops there).
short WriteDrvCfgTable(PTAGSTREAM* stream, DVCFGCONTEXT* context);
// Writes chunk {id} with the children of `group`: 1 when a child wrote
// something, 0 when none did (the chunk is discarded), -1 when the stream fails.
short WriteDrvCfgGroup(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* group);
// Applies the child chunks of the chunk being read through `group`: 1 when
// one was applied, 0 when none, -1 on a fatal reader result or stream failure.
short ReadDrvCfgGroup(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* group);
// Applies the block of `stream` to the context's PCLDEVMODE in passes 1, 2
// and 4 (rewinding between them), then completes the read: 1 when an item
// was applied, 0 when none (no completion), -1 when reading failed.
short ApplyDCDToDevmode(PTAGSTREAM* stream, DVCFGCONTEXT* context);

// The generic converters (arguments: the descriptor of each kind).
short WriteNumberField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* number);
short ReadNumberField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* number);
short WriteMappedField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* field);
short ReadMappedField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* field);
short WriteScaledField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* scaled);
short ReadScaledField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* scaled);
// The installed-memory reader: as ReadScaledField, except that a value of 1
// to 1023 is taken as megabytes as it stands. This driver writes kilobytes
// (multiples of 1024, or 0); the PostScript driver writes the megabytes of
// its memory options, which read as kilobytes would leave a printer of 64 MB
// with none.
short ReadInstalledMemoryField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* scaled);
short WriteAccessorField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* accessor);
short ReadAccessorField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* accessor);
// Writes chunk {id: `count` bytes of data}; 1, or -1 when the stream fails.
short WriteValueItem(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* data, DWORD count);
// Writes a little-endian number of `size` bytes (at most 4) as chunk {id}.
short WriteNumberItem(PTAGSTREAM* stream, DWORD id, DWORD value, WORD size);
// Reads at most 4 payload bytes of the chunk being read as an unsigned
// little-endian number into *value; the number of bytes read.
DWORD ReadNumberPayload(PTAGSTREAM* stream, DWORD* value);

// Field helpers: a field read as 32 bits (zero- or sign-extended by the
// width code), the low bytes of a value stored, the range tests of numbers
// at the field's width, scaling and sign extension.
LONG GetFieldValue(const BYTE* field, SHORT width);
void SetFieldValue(BYTE* field, SHORT width, LONG value);
LONG GetClampedFieldValue(const BYTE* field, SHORT width, LONG minimum, LONG maximum, LONG fallback);
void SetClampedFieldValue(LONG value, DWORD bytesRead, BYTE* field, SHORT width, LONG minimum, LONG maximum,
                          LONG fallback);
LONG ScaleValue(LONG value, SHORT width, WORD multiplier, WORD divisor);
LONG SignExtendValue(DWORD value, DWORD byteCount);
// The first pair of `map` whose DEVMODE (dcd false) or DCD value equals
// `value`; NULL when none.
const DVCFGPAIR* FindDvPair(const DVCFGMAP* map, LONG value, bool byDcd);

// The special converters of the table.
short WritePaperValue(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which);
short ReadPaperValue(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* which);
short WritePaperName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which);
short ReadPaperName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* which);
BOOL PaperSourceAccessor(DVCFGCONTEXT* context, BOOL set, LONG* value);
short WriteMediaType(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadMediaType(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short ReadDuplexUnit(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* field);
short WriteHoldJobName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadHoldJobName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteNothing(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadHoldPin(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteToneCurve(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadToneCurve(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteEconomy(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadEconomy(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteStaple(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadStaple(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteCharSets(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadCharSets(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteDbcsFontOption(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadDbcsFontOption(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WritePlaneAdjustments(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadPlaneAdjustments(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteScreening(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadScreening(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
// Single signed bytes (the argument a WORD offset in the PCLDEVMODE).
short WriteSignedByte(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* offset);
short ReadSignedByte(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* offset);

// A 20-byte measurement leaf {size, value, scale, units per inch, unit code}
// as a length in 1/1200 inch: unit code 37 only (the value itself at scale 1
// and 1200 units, else value x scale x 1200 / units), 0 for any other code
// or a units field of 0.
WORD DimensionTo1200(const BYTE* leaf, DWORD size);

// The paper id of a DCD paper value: the standard paper of that value, else
// the paper of the printer named `name` (ignoring case; every paper of the
// printer is searched), else 0.
WORD ResolvePaperId(const PCLDEVMODE* devmode, DWORD value, LPCSTR name, HANDLE printer, LPCSTR printerName);
// The steps after the passes: papers resolved from the scratch, the economy
// setting made one that the model has, "SWEnable" written when the context
// asks for it; 1.
short CompleteDcdRead(DVCFGCONTEXT* context);
// The resolution made one of the model's, then smoothing and economy reset
// to the model's defaults unless an entry of its table allows them; 1.
short CheckDcdResolutionAndEconomy(DVCFGCONTEXT* context);

// Reads the text of the string item being read into `buffer` of `size`
// bytes as a C string: at most size - 1 bytes, one trailing NUL that came
// with the text dropped, always terminated. The number of text bytes kept.
DWORD ReadDcdText(PTAGSTREAM* stream, LPWORD code, char* buffer, DWORD size);
