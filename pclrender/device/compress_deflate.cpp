// Deflate compression of colour raster tiles: zlib's deflate over a raw stream
// (window bits -14) between the two header bytes 68 05 and four zero bytes.
// Worst case: zlib's stored-block bound plus 6 bytes of framing.
#include "pclrender/device/compress_deflate.h"

#include <zlib.h>

#include "win/ddi.h"
#include "win/ddi_eng.h"

namespace {

constexpr BYTE kHeader[2] = {0x68, 0x05};
constexpr DWORD kTrailer = 4;
constexpr int kLevel = 1;
constexpr int kWindowBits = 14;
constexpr int kMemLevel = 6;
constexpr ULONG kStateTag = 0x6C667A74;  // 'tzfl'

// The compressor's state (about 100 KB a tile) comes from the engine's
// allocator like every other buffer of a band, so it fails as they do.
voidpf StateAlloc(voidpf, uInt items, uInt size) {
  const unsigned long long bytes = static_cast<unsigned long long>(items) * size;
  if (bytes == 0 || bytes > 0x7FFFFFFFull) return Z_NULL;
  return EngAllocMem(0, static_cast<ULONG>(bytes), kStateTag);
}

void StateFree(voidpf, voidpf block) { EngFreeMem(block); }

}  // namespace

DWORD DeflateTile(std::span<const BYTE> tile, std::span<BYTE> output) {
  if (output.size() < sizeof(kHeader) + kTrailer) return 0;
  z_stream z{};
  z.zalloc = StateAlloc;
  z.zfree = StateFree;
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(tile.data());
  z.avail_in = static_cast<uInt>(tile.size());
  z.next_out = output.data() + sizeof(kHeader);
  z.avail_out = static_cast<uInt>(output.size() - sizeof(kHeader) - kTrailer);
  int status = deflate(&z, Z_FINISH);
  DWORD body = static_cast<DWORD>(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) return 0;
  output[0] = kHeader[0];
  output[1] = kHeader[1];
  for (DWORD i = 0; i < kTrailer; ++i) output[sizeof(kHeader) + body + i] = 0;
  return static_cast<DWORD>(sizeof(kHeader)) + body + kTrailer;
}
