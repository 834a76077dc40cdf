// Fuzz target of the PCL tag stream reader: the block is attached as the
// drivers attach it, every chunk is entered, peeked, read in part and read as
// a string item, and the walk is repeated after a rewind.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pclui/model/store/tagstream.h"

namespace {

void WalkAll(PTAGSTREAM* stream, int depth) {
  DWORD tag = 0;
  while (depth < 64 && TAGSTREAM_EnterChunk(stream, &tag)) {
    const BYTE* payload = nullptr;
    BYTE bytes[8];
    WORD code = 0;
    (void)TAGSTREAM_Peek(stream, &payload);
    (void)ReadStringItem(stream, &code, bytes, sizeof(bytes));
    (void)TAGSTREAM_Rewind(stream);
    (void)TAGSTREAM_Read(stream, bytes, 3);
    WalkAll(stream, depth + 1);
    if (!TAGSTREAM_CloseChunk(stream)) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0x100000) return 0;
  PTAGSTREAM stream = nullptr;
  if (!TAGSTREAM_Create(&stream)) return 0;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  auto block = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
  if (block != nullptr) {
    std::memcpy(block, data, size);
    if (TAGSTREAM_Attach(&stream, block, static_cast<DWORD>(size))) {
      WalkAll(&stream, 0);
      (void)TAGSTREAM_Rewind(&stream);
      WalkAll(&stream, 0);
    } else {
      GlobalFree(handle);
    }
  }
  TAGSTREAM_Free(&stream);
  return 0;
}
