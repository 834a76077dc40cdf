// The process-wide one-entry PPD cache: its lock psuiSemaphore, the cached
// block and its reference count, and the calls that empty it at DLL attach
// and free it at detach. Loading PPDs into it is built on top of this.
#pragma once

#include "win/windows.h"

// Guards the cache and its count, every PPD parse and the settings rewrite of
// a printer upgrade. Initialised by DllInitialize at process attach, deleted
// at process detach.
extern CRITICAL_SECTION psuiSemaphore;
// The cached, unpacked PPD block (a GlobalAlloc block owned by the cache), or
// null when nothing is cached.
extern PVOID cachedPpdData;
// The number of holders of the cached block.
extern WORD cacheRefCount;

// Empties the cache without locking: at process attach, before any use.
void InitPpdCache();
// Under psuiSemaphore, frees the cached block whatever its count and empties
// the cache. Called at process detach.
void FlushPpdCache();
