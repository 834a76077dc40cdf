// The renderer's output buffers: appends into the main or text buffer and the
// chunked hand-over to the spooler, in direct mode (2048-byte chunks, a refused
// write ends the job's output) and in recorded mode (0xFFFF-byte chunks).
#include "pclrender/device/outbuf.h"

#include <cstring>

#include "win/spooler.h"

namespace {

// Hands `fill` bytes of `buffer` over in chunks of at most `chunk` bytes; a
// call that writes nothing stops the loop. Returns FALSE when the last call
// wrote nothing. Partly written chunks are not repeated. *written receives
// the bytes the calls reported written.
BOOL WriteChunks(const PCLOUT* out, const BYTE* buffer, DWORD fill, DWORD chunk, DWORD* written) {
  *written = 0;
  for (DWORD done = 0; done < fill;) {
    DWORD count = fill - done < chunk ? fill - done : chunk;
    const DWORD took = out->pfnWrite(out->pvWriteContext, buffer + done, count);
    if (took == 0) return FALSE;
    *written += took < count ? took : count;
    done += count;
  }
  return TRUE;
}

// Direct-mode flush of one buffer: only while output flows; a refusal ends
// the output state for good. Returns the bytes written.
DWORD FlushOne(PCLOUT* out, const BYTE* buffer, DWORD* fill) {
  DWORD written = 0;
  if (*fill != 0 && *out->psOutputState > 0) {
    if (!WriteChunks(out, buffer, *fill, kPclOutChunk, &written)) *out->psOutputState = 0;
  }
  *fill = 0;
  return written;
}

}  // namespace

void OutInitStore(PCLOUT* out, PCLOUTSTORE* store, BOOL withText, PFNOUTWRITE pfnWrite, void* context) {
  store->cbMain = 0;
  store->cbText = 0;
  store->fTextSwitch = 0;
  store->sOutputState = 1;
  store->cbRecorded = 0;
  *out = PCLOUT{store->abMain,  &store->cbMain,      withText ? store->abText : nullptr,
                &store->cbText, &store->fTextSwitch, &store->sOutputState,
                &store->cbRecorded, pfnWrite,        context,
                nullptr,        nullptr};
}

DWORD OutWritePrinter(void* hPrinter, const BYTE* bytes, DWORD count) {
  DWORD written = 0;
  if (!WritePrinter(static_cast<HANDLE>(hPrinter), const_cast<BYTE*>(bytes), count, &written)) return 0;
  return written;
}

int WriteSpoolBuffer(PCLOUT* out, const void* bytes, SHORT length) {
  if (*out->psOutputState <= 0 || length <= 0) return 0;
  BOOL toText = out->pbText != nullptr && *out->pfTextSwitch != 0;
  BYTE* buffer = toText ? out->pbText : out->pbMain;
  DWORD* fill = toText ? out->pcbText : out->pcbMain;
  BOOL textFlushed = FALSE;
  if (*fill + static_cast<DWORD>(length) >= kPclOutBufferSize) {
    if (toText) {
      FlushAllSpoolBuffers(out);
      textFlushed = TRUE;
    } else {
      FlushSpoolBuffer(out);
    }
    *fill = 0;
    if (*out->psOutputState <= 0) return 0;
  }
  std::memcpy(buffer + *fill, bytes, static_cast<size_t>(length));
  *fill += static_cast<DWORD>(length);
  if (textFlushed) FlushAllSpoolBuffers(out);
  return 0;
}

WORD FlushSpoolBuffer(PCLOUT* out) {
  return static_cast<WORD>(FlushOne(out, out->pbMain, out->pcbMain) & 0xFFFF);
}

void FlushAllSpoolBuffers(PCLOUT* out) {
  FlushSpoolBuffer(out);
  if (out->pbText != nullptr) FlushOne(out, out->pbText, out->pcbText);
  if (out->pfnFlushed != nullptr) out->pfnFlushed(out->pvFlushedContext);
}

void OutPutBytes(PCLOUT* out, const void* bytes, size_t length) {
  const BYTE* at = static_cast<const BYTE*>(bytes);
  while (length != 0) {
    const size_t piece = length < static_cast<size_t>(kPclOutMaxAppend) ? length : kPclOutMaxAppend;
    WriteSpoolBuffer(out, at, static_cast<SHORT>(piece));
    at += piece;
    length -= piece;
  }
}

void OutPutText(PCLOUT* out, const char* text) { OutPutBytes(out, text, std::strlen(text)); }

int WriteSpoolBufferLarge(PCLOUT* out, const void* bytes, DWORD length) {
  const BYTE* from = static_cast<const BYTE*>(bytes);
  *out->pcbRecorded += length;
  while (length != 0) {
    DWORD piece = length < kPclOutBufferSize ? length : kPclOutBufferSize;
    if (*out->pcbMain + piece >= kPclOutBufferSize && *out->pcbMain != 0) FlushSpoolBufferLarge(out);
    std::memcpy(out->pbMain + *out->pcbMain, from, piece);
    *out->pcbMain += piece;
    from += piece;
    length -= piece;
  }
  return 0;
}

void FlushSpoolBufferLarge(PCLOUT* out) {
  DWORD written = 0;
  if (*out->pcbMain != 0) WriteChunks(out, out->pbMain, *out->pcbMain, kPclOutLargeChunk, &written);
  *out->pcbMain = 0;
}
