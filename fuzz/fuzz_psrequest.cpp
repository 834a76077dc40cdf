// Fuzzes the readers of stored values that the common UI engine's requests of
// the PostScript UI DLL decode themselves: the input is the stored
// multi-string of TrueType substitution pairs kept for a rewrite.
#include <cstddef>
#include <cstdint>

#include "psui/request/fonts_subst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTSUBSTNODE* list = ParseSubTablePairs(data, static_cast<DWORD>(size));
  FreeSubTable(list);
  return 0;
}
