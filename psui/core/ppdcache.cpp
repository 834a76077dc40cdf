// The one-entry PPD cache record and its lock, emptied at DLL attach and
// freed at detach. Nothing here runs before the DLL entry point: the record
// starts zeroed.
#include "psui/core/ppdcache.h"

constinit CRITICAL_SECTION psuiSemaphore{};
constinit PVOID cachedPpdData = nullptr;
constinit WORD cacheRefCount = 0;

void InitPpdCache() {
  cachedPpdData = nullptr;
  cacheRefCount = 0;
}

void FlushPpdCache() {
  EnterCriticalSection(&psuiSemaphore);
  if (cachedPpdData != nullptr) GlobalFree(cachedPpdData);
  cachedPpdData = nullptr;
  cacheRefCount = 0;
  LeaveCriticalSection(&psuiSemaphore);
}
