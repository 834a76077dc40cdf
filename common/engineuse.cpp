// Whether the common UI engine is still used by another installed driver.
#include "common/engineuse.h"

#include "common/scopeguard.h"

namespace {

// A null name matches nothing, not even another null; this is how a null deletedName leaves no
// driver out.
bool SameName(LPCWSTR a, LPCWSTR b, bool exact) {
  if (a == nullptr || b == nullptr) return false;
  if (!exact) return lstrcmpiW(a, b) == 0;
  while (*a != 0 && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of `a`, so the names are equal only if
  // both stand on their terminator: "abc" against "abcd" compares 0 with 'd'.
  return *a == *b;
}

}  // namespace

LPCWSTR DeletedDriverName(DWORD level, const BYTE* info) {
  if (info == nullptr) return nullptr;
  if (level == 1) return reinterpret_cast<const DRIVER_INFO_1W*>(info)->pName;
  if (level == 2) return reinterpret_cast<const DRIVER_INFO_2W*>(info)->pName;
  if (level == 3) return reinterpret_cast<const DRIVER_INFO_3W*>(info)->pName;
  return nullptr;
}

bool EngineUsedByOthers(LPCWSTR deletedName, LPCWSTR engine, bool exact) {
  DWORD needed = 0, count = 0;
  // The first call has no buffer and serves only to learn the size. Level 3 is asked for because
  // its records carry pDependentFiles.
  EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return false;
  // The strings of the records lie in the same block, so it must live until the search ends.
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  if (!EnumPrinterDriversW(nullptr, nullptr, 3, block, needed, &needed, &count)) return false;
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(block);
  for (DWORD i = 0; i < count; ++i) {
    if (drivers[i].pName == nullptr || SameName(drivers[i].pName, deletedName, exact)) continue;
    // The dependent files are strings laid end to end, closed by an empty one; each step passes a
    // name and its terminator.
    for (LPCWSTR file = drivers[i].pDependentFiles; file != nullptr && *file != 0; file += lstrlenW(file) + 1) {
      if (SameName(file, engine, exact)) return true;
    }
  }
  return false;
}
