// The writer of the recorded metafile stream (TEMFSTREAM): record numbers,
// page flags, the values last recorded, record heads and item lists, the
// state records, the bitmap information, the bitmap records with their two
// codecs, and the page table that closes the stream. Little-endian throughout.
#pragma once

#include <vector>

#include "pclrender/ddi/pdev/pdev.h"

// Record numbers. The EMF-numbered ones keep the EMF layout (with the
// differences the writers note); the TEMFR_ ones are private records whose
// numbers EMF uses for something else.
enum TEMFRECORD : DWORD {
  TEMFR_PAGETABLE = 14,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_SETBRUSHORGEX = 13,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  TEMFR_PAGESETUP = 106,
  TEMFR_PASSTHROUGH = 107,
  TEMFR_PATBLT = 108,
  TEMFR_GLYPHBITS = 111,
  TEMFR_JOBTICKET = 112,
  TEMFR_ENDPAGE = 115,
  TEMFR_JOBLIMITS = 116,
  TEMFR_OPTIONRECORDS = 117,
};
// Bit 31 of the type of a bitmap record (76, 81) whose bits are compressed.
inline constexpr DWORD kTemfCompressedBit = 0x80000000;
// The signature that opens the stream, without a record head.
inline constexpr BYTE kTemfSignature[4] = {'T', 'E', 'M', 'F'};
// Sizes of the fixed record heads.
inline constexpr DWORD kTemfHead = 8;
inline constexpr DWORD kTemfValueRecord = 12;
inline constexpr DWORD kTemfBitBltHead = 104;
inline constexpr DWORD kTemfStretchHead = 84;
inline constexpr DWORD kTemfBitmapInfoHeader = 40;

// Page flags of the page being recorded (kept in word 1 of the page table
// block until EndDoc).
inline constexpr DWORD kTemfFlagGrey = 0x01;      // a grey level or a colour was used
inline constexpr DWORD kTemfFlagColour = 0x02;    // a colour with unequal red, green and blue
inline constexpr DWORD kTemfFlag256 = 0x04;       // a bitmap or pattern with a 256-entry colour table
inline constexpr DWORD kTemfFlag24 = 0x08;        // a 24-bit bitmap or pattern
inline constexpr DWORD kTemfFlags24Bit = 0x0B;    // what a 24-bit bitmap sets: 24 bits, colour, grey
inline constexpr DWORD kTemfFlagText = 0x10;
inline constexpr DWORD kTemfFlagDrawing = 0x20;   // paths, fills, unstretched bitmaps, the instruction picture
inline constexpr DWORD kTemfFlagStretch = 0x40;   // stretched bitmaps
inline constexpr DWORD kTemfFlagUnusualRop = 0x80;

// The values last recorded, in the PDEV's adwRecorded words (0x6B4 ..):
// background mode, ROP2, fill mode, stretch mode, background colour, text
// colour, miter limit (float bits); then the clip state (0x6D0 ..: selected,
// kind, left, top, right, bottom, unique id of a complex clip) and the last
// extended pen (0x6F0 ..: its LINEATTRS with the style pointer naming a copy
// on the PDEV heap, then its colour, -1 when none).
enum TEMFVALUE : int {
  kTemfBkMode = 0,
  kTemfRop2 = 1,
  kTemfFillMode = 2,
  kTemfStretchMode = 3,
  kTemfBkColor = 4,
  kTemfTextColor = 5,
  kTemfMiterLimit = 6,
  kTemfClipSelected = 7,
  kTemfClipKind = 8,
  kTemfClipLeft = 9,
  kTemfClipTop = 10,
  kTemfClipRight = 11,
  kTemfClipBottom = 12,
  kTemfClipId = 13,
  kTemfPenAttrs = 15,  // 8 words: fl, iJoin, iEndCap, elWidth, eMiterLimit, cstyle, pstyle, elStyleState
  kTemfPenColour = 23,
};
static_assert(kTemfPenColour < 24);
// The miter limit of every page start, 10.0.
inline constexpr DWORD kTemfMiterLimitDefault = 0x41200000;

// ---- the stream ----

// Appends `length` bytes to the stream (WriteSpoolBufferLarge), adding them
// to the stream offset. Nothing is written once the job output state is 0 or
// less or while the job's output is suppressed (escape 5014), and FALSE is
// answered. A stream that would pass 4 GiB (its offsets
// would wrap) ends the job's output with ERROR_NO_SPOOL_SPACE. A write the
// spooler refuses also ends the job's output (later records are dropped and
// the page hooks answer FALSE).
BOOL TemfPutBytes(PDEV* pdev, const void* bytes, DWORD length);
// Hands what the main buffer holds to the spooler (FlushSpoolBufferLarge);
// FALSE when output has ended.
BOOL TemfFlush(PDEV* pdev);
// Counts one record of `bytes` on the current page (page-table columns 6 and 7).
void TemfCountRecord(PDEV* pdev, DWORD bytes);
// Writes a whole record of `size` bytes (its head already in place) and
// counts it on the page. FALSE when output has ended.
BOOL TemfWriteRecord(PDEV* pdev, const void* record, DWORD size);
// The 8-byte record head {type, size} at `at`.
void TemfPutHead(BYTE* at, DWORD type, DWORD size);

// A record built in memory: 32-bit words, bytes, and items {id, size, value}.
struct TEMFRECBUF {
  std::vector<BYTE> bytes;
};
void TemfAdd32(TEMFRECBUF* rec, DWORD value);
void TemfAdd16(TEMFRECBUF* rec, WORD value);
void TemfAddBytes(TEMFRECBUF* rec, const void* bytes, DWORD length);
// An item of one 32-bit value (12 bytes).
void TemfAddItem(TEMFRECBUF* rec, DWORD id, DWORD value);
// An item of `count` 32-bit values (8 + 4 x count bytes).
void TemfAddItemWords(TEMFRECBUF* rec, DWORD id, const DWORD* values, DWORD count);
// An item whose value is `length` bytes (8 + length bytes).
void TemfAddItemBytes(TEMFRECBUF* rec, DWORD id, const void* bytes, DWORD length);
// The end of an item list, {0, 12, 0}.
void TemfAddEndItem(TEMFRECBUF* rec);
// Writes the 32-bit `value` at byte `offset` of the record (which must exist).
void TemfPatch32(TEMFRECBUF* rec, DWORD offset, DWORD value);

// ---- state records and page flags ----

// Writes the 12-byte record {type, 12, value} and counts it.
BOOL TemfWriteValueRecord(PDEV* pdev, DWORD type, DWORD value);
// Writes the state record of `which` (kTemfBkMode .. kTemfMiterLimit) only
// when `value` differs from the value last recorded, which it then replaces.
// A ROP2 other than 1, 11, 13 and 16 sets the page flag 0x80. TRUE when
// nothing needed writing or the record was written.
BOOL TemfRecordValue(PDEV* pdev, TEMFVALUE which, DWORD value);
// The page flag word of the current page, and adding flags to it.
DWORD TemfPageFlags(const PDEV* pdev);
void TemfSetPageFlags(PDEV* pdev, DWORD flags);
// Page flags from one colour 0x00BBGGRR: none for black and white, 0x01 for
// another grey, 0x01 and 0x02 for a colour with unequal components.
void NoteColourUse(PDEV* pdev, DWORD rgb);
// Forgets the clip last recorded (none selected).
void TemfForgetClip(PDEV* pdev);
// Forgets the last extended pen: frees its style copy on the PDEV heap,
// clears the saved line attributes and sets the colour to -1.
void TemfForgetPen(PDEV* pdev);

// ---- bitmaps ----

// Size of the bitmap information with `colours` table entries: 40 + 4 x
// max(colours, 1) (24 bits: no table, one zero word).
constexpr DWORD TemfBitmapInfoSize(DWORD colours) { return kTemfBitmapInfoHeader + 4 * (colours > 0 ? colours : 1); }
// Writes the BITMAPINFOHEADER {40, width, height, 1, bpp, 0, 0, 0, 0,
// colours used, 0} and the colour table (`count` entries, each given as
// 0x00BBGGRR and written {blue, green, red, 0}; one zero word when count is
// 0) at `at`; returns the bytes written (TemfBitmapInfoSize(count)). `colours
// used` is `count` (0 for 24 bits).
DWORD TemfPutBitmapInfo(BYTE* at, LONG width, LONG height, WORD bitsPerPixel, const DWORD* colours, DWORD count);
// Grows the GlobalAlloc block *block of *size bytes to at least `need` bytes
// (its contents are not kept); FALSE when no memory (the old block stays).
BOOL TemfGrowBuffer(PVOID* block, DWORD* size, DWORD need);

// A bitmap record to write (76 EMR_BITBLT, 81 EMR_STRETCHDIBITS). The caller
// fills head[] with the fields it owns (bounds, destination, source, ROP3,
// colour usage, destination size of 81); TemfWriteBitmapRecord fills the
// type, the size, the offsets and sizes of the bitmap info and the bits, and
// the size before compression.
struct TEMFBITMAP {
  DWORD type;               // EMR_BITBLT or EMR_STRETCHDIBITS
  BYTE head[kTemfBitBltHead];
  const BYTE* info;         // bitmap information (TemfPutBitmapInfo)
  DWORD infoSize;
  const BYTE* bits;         // stride x rows bytes, as stored
  DWORD stride;             // bytes a row, a multiple of 4
  DWORD rows;               // number of rows (positive)
  DWORD width;              // pixels a row drawn (the RGB runs code stride / 3 pixels, as the info says)
  WORD bitsPerPixel;        // 1, 4, 8 or 24
  BOOL compress;            // FALSE: never compressed (also when the PDEV says so)
  BOOL noRawSize;           // record 81 of the instruction page: word 64 stays 0
};
// Writes the record: compressed (type bit 31) when compression is on in the
// PDEV (dwCompress low byte), `compress` is set, the compression buffer
// (pCompressBuffer, grown to stride x rows + 10) could be had, the encoder
// (24 bits: EncodeRgbRuns; else PackBitsEncodeBytes over the whole block)
// succeeded and its output is not longer than the bits; else uncompressed.
// Counts one record of its size before compression. FALSE when output has
// ended.
BOOL TemfWriteBitmapRecord(PDEV* pdev, TEMFBITMAP* bitmap);

// RGB run code of `rowCount` rows of `width` 3-byte pixels {blue, green, red}
// (rows `stride` bytes apart; the padding is not coded), row by row: 0x01 ..
// 0x7F n literal pixels; 0x80 | hi, lo a run of (hi x 256 + lo) white pixels
// (2 .. 16383); 0xC0 | n and one pixel, n repeats (2 .. 63). Worst case 3 x
// width + ceil(width / 127) bytes a row. Writes at most `limit` - 4 bytes into
// `out` (which holds that many) and answers the output length, or -1 when a
// code would pass that bound.
LONG EncodeRgbRuns(const BYTE* rows, DWORD stride, DWORD rowCount, DWORD width, BYTE* out, DWORD limit);
constexpr DWORD RgbRunsWorstCase(DWORD width, DWORD rowCount) {
  return rowCount * (3 * width + (width + 126) / 127);
}
// PackBits (TIFF 32773) of `length` bytes: runs of 3 to 128 equal bytes as
// {257 - n, byte}; everything else, pairs included, in literal runs of 1 to
// 128 bytes {n - 1, bytes}. Writes at most `length` - 2 bytes into `out` and
// answers the output length; -1 for input shorter than 3 bytes or when the
// output would pass that bound. Worst case length + ceil(length / 128).
LONG PackBitsEncodeBytes(const BYTE* in, DWORD length, BYTE* out);
constexpr DWORD PackBitsBytesWorstCase(DWORD length) { return length + (length + 127) / 128; }

// ---- the page table ----

// Entry size and head size of the page table; the PDEV's block of 0xFFF0
// bytes holds 1819 entries and is grown as the job needs (GlobalAlloc).
inline constexpr DWORD kTemfPageEntry = 36;
inline constexpr DWORD kTemfPageTableHead = 12;
// The column mask kept in word 0 of the block while pages are recorded.
inline constexpr DWORD kTemfColumnMask = 0x3FC;
// Entry p (from 1) of the page table block, or NULL when the block cannot
// hold it and cannot be grown (no memory, or the stream's table would pass
// what its 16-bit page count can say).
BYTE* TemfPageEntry(PDEV* pdev, DWORD page);
// Gives entry `page` the current stream offset when it has none (offset 0
// means none: the signature always lies before the first page). FALSE when
// the entry cannot be had.
BOOL TemfSetPageOffset(PDEV* pdev, DWORD page);
// Fills the eight columns of the entry of `page` from the page flags and the
// page counters; `columns` receives them.
void TemfFillPageColumns(PDEV* pdev, DWORD page, DWORD columns[8]);
// Writes the page table record for `pages` pages (16 + 36 x pages bytes, the
// size repeated as its last word). FALSE when output has ended.
BOOL TemfWritePageTable(PDEV* pdev, DWORD pages);
