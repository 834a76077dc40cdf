// PCL adaptive compression (raster mode 5, and mode 1008 which adds 16-bit
// PackBits records): blocks ESC*b#W of row records {method byte, 16-bit
// big-endian value, data}, each block at most 32,767 bytes; worst-case room of
// a row record of n bytes: AdaptiveRecordRoom(n), about 5n/4.
#pragma once

#include <span>

#include "pclrender/device/outbuf.h"

// Row record methods.
enum ADAPTIVEMETHOD : BYTE {
  ADAPTIVE_PackBits = 0x02,
  ADAPTIVE_DeltaRow = 0x03,
  ADAPTIVE_RepeatRows = 0x05,
  ADAPTIVE_PackBits16 = 0xFE,
};

// The raster compression modes that carry adaptive blocks.
constexpr LONG kAdaptiveMode = 5;
constexpr LONG kAdaptiveMode16 = 1008;
// A block is closed before a record would bring the buffer fill above this.
constexpr DWORD kAdaptiveBlockLimit = 0x7FFF;
// The most data one raster transfer (ESC*b#W) may carry: a block, or the one
// record of a fresh block, never holds more.
constexpr DWORD kAdaptiveMaxBlockData = 32767;
// Bytes of ESC*b00000W, whose five digits receive the block's data length.
constexpr DWORD kAdaptiveHeaderSize = 9;

// Worst-case room for a row record of `length` bytes: covers PackBits, 16-bit
// PackBits and delta row of the row.
constexpr DWORD AdaptiveRecordRoom(DWORD length) { return (((length * 5 + 3) / 4 + 1) / 2) * 2; }

// The longest row (in bytes) whose PackBits record in `packMethod`
// (ADAPTIVE_PackBits or ADAPTIVE_PackBits16), the record that opens a fresh
// block, fits one transfer whatever its bytes: 32,510 for PackBits, 32,636
// for the 16-bit form. Wider rows must be sent in narrower pieces.
DWORD AdaptiveMaxRowBytes(BYTE packMethod);

// The open block in the main buffer: where its five digits are, where the
// current row record starts, and the pending run (method, record, count).
struct ADAPTIVEBLOCK {
  DWORD dwDigits;
  DWORD dwRecord;
  DWORD dwRunRecord;
  BYTE bRunKind;
  WORD wRunCount;
};

// Results of ReserveRowRecord.
enum ADAPTIVEROOM : int {
  ADAPTIVE_NoRoom = -1,    // output has stopped, or the record cannot fit even a fresh block
  ADAPTIVE_NewBlock = 0,   // the block was closed and a new one opened: the seed is gone
  ADAPTIVE_Continued = 1,  // the record continues the block
};

// Flushes the main buffer when it holds data and appends ESC*b00000W there.
void OpenAdaptiveBlock(PCLOUT* out, ADAPTIVEBLOCK* block);
// Ends a pending run and writes the block's data length right-aligned into
// its five digits (leading '0's stay: 1,234 bytes give 01234).
void CloseAdaptiveBlock(PCLOUT* out, ADAPTIVEBLOCK* block);
// Makes room for a record of `room` data bytes at the end of the main buffer:
// closes and reopens the block when fill + room + 3 would pass 0x7FFF (with a
// non-empty block) or 0xFFFF. The record's data goes to AdaptiveRecordData.
ADAPTIVEROOM ReserveRowRecord(PCLOUT* out, ADAPTIVEBLOCK* block, DWORD room);
// Where the data of the reserved record is written.
BYTE* AdaptiveRecordData(PCLOUT* out, const ADAPTIVEBLOCK* block);
// Ends a pending run, writes the reserved record's method byte and big-endian
// length and advances the fill by length + 3.
void CommitRowRecord(PCLOUT* out, ADAPTIVEBLOCK* block, BYTE method, WORD length);
// Counts one more row of a run of `kind` (ADAPTIVE_RepeatRows): a pending run
// of another kind or a full count is ended, a new run record of 3 bytes is
// started (in a new block when they do not fit), and its count raised.
void AddRepeatRow(PCLOUT* out, ADAPTIVEBLOCK* block, BYTE kind);

// SendAdaptiveRow without a count of changed bytes from its caller.
constexpr DWORD kAdaptiveChangedUnknown = 0xFFFFFFFF;

// The choice of method per row over one raster transfer.
struct ADAPTIVEROWS {
  ADAPTIVEBLOCK block;
  BYTE bPackMethod;    // ADAPTIVE_PackBits or ADAPTIVE_PackBits16
  BOOL fPackFullRow;   // PackBits records cover the whole row (RGB), not its trimmed part
  BOOL fPackOnly;      // every row is PackBits (RGB scaled by the printer)
  BOOL fStarted;       // a row was sent
  BOOL fNoDeltaNext;   // 16-bit mode: the last record was PackBits or a run
  DWORD cbPrevTrim;    // the trimmed length of the previous row
};

// Starts the rows of one transfer: opens a block. `packMethod` is the method
// for PackBits records; the flags as in ADAPTIVEROWS.
void StartAdaptiveRows(PCLOUT* out, ADAPTIVEROWS* rows, BYTE packMethod, BOOL packFullRow, BOOL packOnly);
// Sends one row: `row` the whole row, `seed` the whole previous row (ignored
// for the first), `trimmed` its length without trailing white. The first row
// and every row after a new block are PackBits; later rows are delta rows
// over max(previous trimmed, trimmed) or, when identical there, one more
// repeated row; a row whose delta row would be larger than its PackBits
// record is PackBits instead (the seed of the next row is this row either
// way). In the 16-bit mode a row after a PackBits record or a run is
// PackBits. An all-white first 1-bit row keeps the whole length; in the
// 16-bit mode the trimmed length is rounded up to even. FALSE when the row
// could not be placed (output stopped, or a row whose PackBits record would
// make its block pass 32,767 bytes; nothing of it is written then).
// `changedBytes` is the number of bytes in which row and seed differ when the
// caller has counted them (InvertMonoRowAgainst); the row counts them itself
// when it is kAdaptiveChangedUnknown.
BOOL SendAdaptiveRow(PCLOUT* out, ADAPTIVEROWS* rows, std::span<const BYTE> row, std::span<const BYTE> seed,
                     DWORD trimmed, DWORD changedBytes = kAdaptiveChangedUnknown);
// Ends the transfer: closes the block.
void EndAdaptiveRows(PCLOUT* out, ADAPTIVEROWS* rows);

// Inverts every byte of a 1-bit row (GDI's white 1 bits become PCL's 0) and
// returns the 1-based position of the last byte that was not 0xFF, 0 for an
// all-white row.
DWORD InvertMonoRow(BYTE* row, DWORD length);
// InvertMonoRow of a row after the first, with the previous row `seed` (of
// the same length, inverted already) beside it: *changed receives the number
// of bytes in which the inverted row differs from it, counted in the same
// pass. Bytes past both trimmed lengths are 0 in both rows, so this is also
// the count over the part SendAdaptiveRow compares.
DWORD InvertMonoRowAgainst(BYTE* row, const BYTE* seed, DWORD length, DWORD* changed);
// InvertMonoRowAgainst a byte at a time, as on processors without SSE2.
DWORD InvertMonoRowAgainstPlain(BYTE* row, const BYTE* seed, DWORD length, DWORD* changed);
// The row's length without trailing white pixels (3-byte groups FF FF FF), 0
// for an all-white row; a partial last group counts as not white.
DWORD TrimRgbRow(const BYTE* row, DWORD length);
// ADAPTIVE_PackBits16 when the 16-bit method is allowed (flag word bit 1) and
// the row length is even and at least 4, else ADAPTIVE_PackBits.
BYTE ChooseMonoMethod(DWORD flagWord, DWORD rowLength);
