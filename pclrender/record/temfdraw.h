// The recorder's drawing records: the state, object, clip, path, bitmap and
// text records that the drawing hooks of recorded mode write into the
// recorded stream (little-endian records {type, size, fields}), the object
// handle caches they go through and the page flags they set.
#pragma once

#include <vector>

#include "pclrender/record/temfdoc.h"
#include "pclrender/record/temfstream.h"

// The last error of a source surface the recorder cannot store.
inline constexpr DWORD kTemfErrorSource = 2000;

// One object handle cache entry (16 bytes; 64 a cache, three caches in the
// 3072-byte block at pRecBuffer: fonts, brushes, pens).
typedef struct _TEMFCACHEENTRY {
  DWORD dwHandle;
  DWORD dwKey1;
  DWORD dwKey2;
  WORD wAge;
  WORD unusedTail;
} TEMFCACHEENTRY;
static_assert(sizeof(TEMFCACHEENTRY) == 16);
inline constexpr WORD kTemfCacheEntries = 64;
static_assert(3 * kTemfCacheEntries * sizeof(TEMFCACHEENTRY) == kPdevRecorderBuffer);

// One glyph-font entry of the metafile language (64 in the block at
// pGlyphCache): the font's handle and unique id, its age, and a bit for each
// glyph handle already sent (handle n: bit 15 - n % 16 of word n / 16).
typedef struct _TEMFGLYPHFONT {
  DWORD dwHandle;
  DWORD dwKey;
  WORD wAge;
  WORD unusedBeforeSent;
  WORD awSent[4096];
} TEMFGLYPHFONT;
static_assert(sizeof(TEMFGLYPHFONT) * kTemfCacheEntries == kPdevGlyphCache);

// Brush kinds of the brush cache's first key.
inline constexpr DWORD kTemfBrushSolid = 0;
inline constexpr DWORD kTemfBrushHatch = 2;
inline constexpr DWORD kTemfBrushPattern = 3;

// A record to build: room for its head, then the fields added after it.
TEMFRECBUF TemfRecord();
// Writes the record built in `rec`: its head {type, size} set first, then
// written and counted on the page. FALSE once the job's output has ended.
BOOL TemfEmit(PDEV* pdev, DWORD type, TEMFRECBUF* rec);
// A record of the type alone (8 bytes), counted.
BOOL TemfEmitBare(PDEV* pdev, DWORD type);
// The next object handle, taken (handles are never reused in a job).
DWORD TemfNextHandle(PDEV* pdev);
// The background mode and ROP2 of a mix: transparent when its background
// byte is 11 (no operation), else opaque; the ROP2 its foreground byte.
BOOL TemfRecordMix(PDEV* pdev, MIX mix);
// EMR_SETBRUSHORGEX for a brush origin that is missing (as 0, 0) or not 0, 0.
BOOL TemfRecordBrushOrigin(PDEV* pdev, const POINTL* origin);
// EMR_SETBRUSHORGEX only for a given origin other than 0, 0.
BOOL TemfRecordNonZeroOrigin(PDEV* pdev, const POINTL* origin);
// TRUE for a ROP3 other than 0x00, 0xAA, 0xCC, 0xF0 and 0xFF.
bool IsUnusualRop3(DWORD rop3);
// The bitmap information of a stored bitmap or pattern of 1, 4, 8 or 24
// bits: the table of 2, 16 or 256 colours (0x00BBGGRR; missing ones 0),
// each given to NoteColourUse; 256 colours set page flag 0x04, 24 bits 0x0B.
std::vector<BYTE> TemfBitmapInfo(PDEV* pdev, LONG width, LONG height, WORD bitsPerPixel, const DWORD* colours,
                                 DWORD count);
// The last extended pen kept in the values last recorded, and keeping one.
LINEATTRS TemfLastPen(const PDEV* pdev);
void TemfKeepLastPen(PDEV* pdev, const LINEATTRS* la, DWORD colour);

// Object handle caches: the handle of the object with these keys, 0 when
// none (a hit renews its age); adding takes the slot of the oldest object of
// a full cache after writing EMR_DELETEOBJECT for it. FALSE when there is no
// cache block or the record cannot be written.
DWORD FindFontHandle(PDEV* pdev, DWORD uniq);
BOOL AddFontHandle(PDEV* pdev, DWORD uniq, DWORD handle);
DWORD FindBrushHandle(PDEV* pdev, DWORD kind, DWORD value);
BOOL AddBrushHandle(PDEV* pdev, DWORD kind, DWORD value, DWORD handle);
DWORD FindPenHandle(PDEV* pdev, DWORD width, DWORD colour);
BOOL AddPenHandle(PDEV* pdev, DWORD width, DWORD colour, DWORD handle);
// The glyph-font cache of the metafile language: the entry of the font's
// unique id (its age renewed), or NULL; a new entry (evicting the oldest
// with EMR_DELETEOBJECT), NULL without the block.
TEMFGLYPHFONT* FindGlyphFont(PDEV* pdev, DWORD uniq);
TEMFGLYPHFONT* AddGlyphFont(PDEV* pdev, DWORD uniq, DWORD handle);
bool IsGlyphSent(const TEMFGLYPHFONT* font, HGLYPH hg);
void MarkGlyphSent(TEMFGLYPHFONT* font, HGLYPH hg);
// The page-end deletions (DeleteGlyphFonts, DeleteBrushHandles,
// DeletePenHandles) are declared in temfdoc.h.

// Record writers (each starts a deferred page first).
// The clip: the default clip for none or a trivial one (when another is
// selected), a rectangle as a clip path, a complex clip's path; nothing when
// the same clip is selected. FALSE when a complex clip gives no path.
BOOL RecordClip(PDEV* pdev, CLIPOBJ* pco);
// The path between EMR_BEGINPATH and EMR_ENDPATH, points in whole pixels
// (28.4 floored) plus `offset`. FALSE with ERROR_INVALID_PARAMETER for a
// Bezier batch whose point count is not a multiple of 3 (the stream is left
// inside the path).
BOOL RecordPath(PDEV* pdev, PATHOBJ* ppo, const POINTL* offset);
// Selects a pen for the line attributes and brush: a cached cosmetic pen, or
// an extended pen unless it repeats the last one. FALSE when a realized
// brush cannot be had or memory runs out.
BOOL RecordPen(PDEV* pdev, XFORMOBJ* pxo, BRUSHOBJ* pbo, LINEATTRS* plineattrs);
// Selects a brush object for the brush through the cache; FALSE when the
// brush cannot be recorded (no realization).
BOOL RecordBrush(PDEV* pdev, BRUSHOBJ* pbo);
// The bitmap record 76 of the source's rows from the source point under the
// target rectangle, and the stretched bitmap record 81 (clipped by the
// recorder itself for a rectangle or trivial clip). FALSE when memory runs out.
BOOL RecordBitmap(PDEV* pdev, const RECTL* prclTrg, DWORD rop3, const POINTL* pptlSrc, SURFOBJ* psoSrc,
                  XLATEOBJ* pxlo);
BOOL RecordStretchedBitmap(PDEV* pdev, const RECTL* prclTrg, DWORD rop3, const RECTL* prclSrc, SURFOBJ* psoSrc,
                           CLIPOBJ* pco, XLATEOBJ* pxlo);
