// The one-entry PPD cache's load and unload, over the cache record and lock
// of ppdcache.cpp, and the data file name check. The cache keeps the last
// loaded block with a count of its holders; it is replaced only while unused.
#include "psui/core/ppdload.h"

#include <cstring>

#include "common/strcopy.h"
#include "psui/core/filenames.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppdcache.h"

BOOL ValidateDataFileName(LPCWSTR path) {
  CHAR ansi[MAX_PATH + 1] = {};
  if (path == nullptr || WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, MAX_PATH, nullptr, nullptr) == 0) return FALSE;
  const char* slash = strrchr(ansi, '\\');
  const char* dot = strrchr(ansi, '.');
  if (slash == nullptr || dot == nullptr || dot < slash) return FALSE;
  if (lstrcmpiA(dot + 1, "ppd") != 0) return FALSE;
  const char* stem = GetFileName_DataFile_A();
  size_t base = static_cast<size_t>(dot - slash - 1);
  if (base != strlen(stem) + 1) return FALSE;
  CHAR name[MAX_PATH + 1];
  memcpy(name, slash + 1, base - 1);
  name[base - 1] = 0;
  return lstrcmpiA(name, stem) == 0;
}

PPDOBJ* LoadPpdDataFile(LPCWSTR dataFile, BOOL useCache, BOOL ps2Fonts, HMODULE fontRes) {
  EnterCriticalSection(&psuiSemaphore);
  auto* cached = static_cast<PPDOBJ*>(cachedPpdData);
  PPDOBJ* block = nullptr;
  // A count at its limit takes no more holders: the wrap to 0 would let a
  // later load free a block in use.
  if (useCache && cached != nullptr && cacheRefCount < 0xFFFF &&
      lstrcmpiW(StripDirPrefixW(cached->ppdPath), StripDirPrefixW(dataFile)) == 0) {
    cacheRefCount++;
    block = cached;
  } else if (ValidateDataFileName(dataFile)) {
    block = PpdCreate(dataFile);
    if (block != nullptr && cacheRefCount == 0) {
      PpdDelete(cached);
      cachedPpdData = block;
      cacheRefCount = 1;
    }
  }
  if (ps2Fonts && block != nullptr && block->languageLevel > 2) GetPS2Fonts(block, fontRes);
  LeaveCriticalSection(&psuiSemaphore);
  return block;
}

void UnloadPpdFile(PPDOBJ* block) {
  if (block == nullptr) return;
  EnterCriticalSection(&psuiSemaphore);
  if (block == cachedPpdData) {
    if (cacheRefCount > 0) cacheRefCount--;
  } else {
    PpdDelete(block);
  }
  LeaveCriticalSection(&psuiSemaphore);
}
