// The packed PPD objects of ppdrig.h.
#include "tests/support/ppdrig.h"

#include "byteorder.h"
#include "psui/core/ppd/ppdobj.h"

// Takes PPD text through parse, pack and unpack, with ownership moving from the parsed object to
// one memory block. Until unpacking succeeds that block is plain memory for GlobalFree; afterwards
// the returned pointer's deleter releases it through PpdDelete.
PackedPpd PackPpdBytes(const std::string& bytes, LPCWSTR path, FILETIME time) {
  PPDOBJ* parsed = PPDOBJ_CreateFromBytes(path, reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()), &time, nullptr);
  if (parsed == nullptr) return nullptr;
  PBYTE block = PackPpdData(parsed);  // deletes the parsed object
  if (block == nullptr) return nullptr;
  // The block's first four bytes, little-endian, supply the size argument.
  if (!UnpackPpdData(block, Get32Le(block))) {
    GlobalFree(block);
    return nullptr;
  }
  return PackedPpd(reinterpret_cast<PPDOBJ*>(block));
}
