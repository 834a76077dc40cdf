// The renderer's output buffers: every byte of the print stream is appended to
// the main or the text buffer (0xFFFF bytes each) and handed to the spooler in
// WritePrinter chunks of at most 2048 bytes (0xFFFF in recorded mode).
#pragma once

#include "win/windows.h"

// Capacity of each output buffer.
constexpr DWORD kPclOutBufferSize = 0xFFFF;
// Largest piece handed to the spooler per call in direct and in recorded mode.
constexpr DWORD kPclOutChunk = 2048;
constexpr DWORD kPclOutLargeChunk = 0xFFFF;
// Largest length a single WriteSpoolBuffer call takes.
constexpr LONG kPclOutMaxAppend = 32767;

// Hands `count` bytes to the spooler; returns the number of bytes written, 0
// when the spooler refused them.
typedef DWORD (*PFNOUTWRITE)(void* context, const BYTE* bytes, DWORD count);
// Called at the end of FlushAllSpoolBuffers, for the resets that belong to the
// end of a flush (the colour-pattern cache marks and the text-run word).
typedef void (*PFNOUTFLUSHED)(void* context);

// A view of the output state that the PDEV keeps: the pointers name the PDEV's
// own fields, so the 16- and 32-bit fields keep their places in the PDEV and
// every writer of this layer works on them directly. pbText may be null (no
// text buffer outside PDL 0 and 5 in direct mode); appends then always go to
// the main buffer. pfnFlushed may be null.
struct PCLOUT {
  BYTE* pbMain;
  DWORD* pcbMain;
  BYTE* pbText;
  DWORD* pcbText;
  const DWORD* pfTextSwitch;
  SHORT* psOutputState;
  DWORD* pcbRecorded;
  PFNOUTWRITE pfnWrite;
  void* pvWriteContext;
  PFNOUTFLUSHED pfnFlushed;
  void* pvFlushedContext;
};

// Storage for a PCLOUT that is not backed by a PDEV (tests, tools): both
// buffers, the fills, the switch, the output state and the byte total.
struct PCLOUTSTORE {
  BYTE abMain[kPclOutBufferSize];
  BYTE abText[kPclOutBufferSize];
  DWORD cbMain;
  DWORD cbText;
  DWORD fTextSwitch;
  SHORT sOutputState;
  DWORD cbRecorded;
};

// Points `out` at the fields of `store`, with a text buffer when `withText`,
// fills 0, output state 1 (output flows), and the given spooler writer.
void OutInitStore(PCLOUT* out, PCLOUTSTORE* store, BOOL withText, PFNOUTWRITE pfnWrite, void* context);

// The PFNOUTWRITE for a spooler printer handle given as the context: one
// WritePrinter call; returns the bytes it reports written (0 on failure).
DWORD OutWritePrinter(void* hPrinter, const BYTE* bytes, DWORD count);

// Appends `length` bytes (0 to 32,767; anything else is ignored) to the text
// buffer while the text-buffer switch is set, else to the main buffer. Nothing
// happens once the output state is 0 or less. A buffer that would reach
// 0xFFFF bytes is flushed first (the text buffer through FlushAllSpoolBuffers,
// which is called once more after the copy so text never waits behind a
// flush). Returns 0.
int WriteSpoolBuffer(PCLOUT* out, const void* bytes, SHORT length);

// Appends `length` bytes of any length through WriteSpoolBuffer, in pieces of
// at most 32,767 bytes.
void OutPutBytes(PCLOUT* out, const void* bytes, size_t length);
// Appends the NUL-terminated `text` (without its NUL) as OutPutBytes does.
void OutPutText(PCLOUT* out, const char* text);

// Writes the main buffer to the spooler in chunks of at most 2048 bytes while
// the output state is positive and the buffer is not empty; a call that
// writes nothing stops the loop and sets the output state to 0 for good. The
// fill becomes 0 in every case. Returns the bytes the spooler reported
// written (low 16 bits); less than the fill when a call wrote part of its
// chunk or nothing.
WORD FlushSpoolBuffer(PCLOUT* out);

// FlushSpoolBuffer, then the same for the text buffer, then the end-of-flush
// callback.
void FlushAllSpoolBuffers(PCLOUT* out);

// Recorded mode: appends any length to the main buffer in pieces of at most
// 0xFFFF bytes, flushing with FlushSpoolBufferLarge when a piece would bring
// the fill to 0xFFFF, and adds `length` to the byte total. Returns 0.
int WriteSpoolBufferLarge(PCLOUT* out, const void* bytes, DWORD length);

// Recorded mode: writes the main buffer in chunks of at most 0xFFFF bytes,
// stops at a call that writes nothing, leaves the output state alone and sets
// the fill to 0.
void FlushSpoolBufferLarge(PCLOUT* out);
