// The stand-in Windows: Global, Local and Heap memory; failure injection through PlatFailCall.
// Every block is a real malloc block of exactly the asked size, so that
// AddressSanitizer sees overruns and LeakSanitizer sees blocks nobody freed.
#pragma once

#include <cstring>

#include "win/windef.h"
#include "win/error.h"

// GlobalAlloc and GlobalReAlloc flags.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_VALID_FLAGS 0x7F72
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags results.
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

// LocalAlloc and LocalReAlloc flags, and LocalFlags results.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_VALID_FLAGS 0x0F72
#define LMEM_INVALID_HANDLE 0x8000
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND (LMEM_MOVEABLE)
#define NONZEROLPTR (LMEM_FIXED)
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

// Heap flags.
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GROWABLE 0x00000002
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010
#define HEAP_CREATE_ENABLE_EXECUTE 0x00040000

#ifndef ERROR_DISCARDED
#define ERROR_DISCARDED 157L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

#define MoveMemory(dst, src, len) memmove((dst), (src), (len))
#define CopyMemory(dst, src, len) memcpy((dst), (src), (len))
#define FillMemory(dst, len, fill) memset((dst), (fill), (len))
#define ZeroMemory(dst, len) memset((dst), 0, (len))
#define RtlMoveMemory MoveMemory
#define RtlCopyMemory CopyMemory
#define RtlFillMemory FillMemory
#define RtlZeroMemory ZeroMemory

// What GlobalMemoryStatus reports, in bytes (32 bytes).
typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // percent of physical memory in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;  // the commit limit: physical memory and swap
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;  // the user part of a 32-bit address space
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
static_assert(sizeof(MEMORYSTATUS) == 32);

extern "C" {

// Global memory. A fixed block's handle is its pointer; a movable block's
// handle is a separate cell (whose first word holds the block's address, as
// on Windows) and its memory is reached through GlobalLock. Blocks larger
// than 256 MB are refused with ERROR_NOT_ENOUGH_MEMORY.
// GlobalAlloc: a new block of `bytes` bytes (GMEM_ZEROINIT: zeroed). A movable
// block of 0 bytes is born discarded. NULL with ERROR_NOT_ENOUGH_MEMORY on
// failure (also ERROR_INVALID_PARAMETER for unknown flags).
PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes a block, keeping its contents (GMEM_ZEROINIT zeroes the new tail).
// A fixed block moves only when GMEM_MOVEABLE is given, so growing it without
// that flag fails; a movable block keeps its handle and may move unless it is
// locked and GMEM_MOVEABLE is absent; 0 bytes with GMEM_MOVEABLE discards an
// unlocked movable block. GMEM_MODIFY changes only the flags (GMEM_DISCARDABLE;
// GMEM_MOVEABLE turns a fixed block into a movable one with a new handle).
// Answers the handle, or NULL (the block untouched) with the error.
PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
// The block's address; a movable block's lock count goes up by one. NULL with
// ERROR_DISCARDED for a discarded block, ERROR_INVALID_HANDLE for a bad handle.
PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL mem);
// Drops one lock of a movable block: TRUE while it stays locked, FALSE with
// NO_ERROR when it becomes unlocked, FALSE with ERROR_NOT_LOCKED when it was
// not locked. Fixed blocks answer TRUE.
PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem);
// Frees a block, locked or not: NULL on success (also for NULL), the handle
// with ERROR_INVALID_HANDLE when it is not a live block.
PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
// The block's size; 0 for a discarded block and, with ERROR_INVALID_HANDLE,
// for a bad handle.
PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL mem);
// Lock count (GMEM_LOCKCOUNT), GMEM_DISCARDABLE and GMEM_DISCARDED;
// GMEM_INVALID_HANDLE with ERROR_INVALID_HANDLE for a bad handle.
PLATAPI UINT WINAPI GlobalFlags(HGLOBAL mem);
// The handle of the block at `address` (the address itself for a fixed block);
// NULL with ERROR_INVALID_HANDLE when no block starts there.
PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID address);

// Local memory: the same blocks and rules as Global memory with the LMEM_
// flags (LMEM_DISCARDABLE is 0x0F00). Global and Local blocks may be freed by
// either family, as on Win32 where both live on the process heap.
// The machine's memory (/proc/meminfo) as Windows 2000 reports it: each
// amount saturated at 4 GiB - 1, dwLength set to 32. Without the file the
// amounts are 0.
PLATAPI VOID WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);

PLATAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
PLATAPI LPVOID WINAPI LocalLock(HLOCAL mem);
PLATAPI BOOL WINAPI LocalUnlock(HLOCAL mem);
PLATAPI HLOCAL WINAPI LocalFree(HLOCAL mem);
PLATAPI SIZE_T WINAPI LocalSize(HLOCAL mem);
PLATAPI UINT WINAPI LocalFlags(HLOCAL mem);
PLATAPI HLOCAL WINAPI LocalHandle(LPCVOID address);

// Heaps. HeapCreate: a private heap; `maximum` 0 makes it growable, otherwise
// the bytes of all its live blocks together never exceed `maximum` (rounded
// up to 4 KB pages, at least `initial`). NULL with ERROR_NOT_ENOUGH_MEMORY or
// ERROR_INVALID_PARAMETER (initial above a non-zero maximum).
PLATAPI HANDLE WINAPI HeapCreate(DWORD options, SIZE_T initial, SIZE_T maximum);
// Frees every block of the heap and the heap itself. The process heap cannot
// be destroyed (FALSE, ERROR_INVALID_HANDLE), nor can an unknown handle.
PLATAPI BOOL WINAPI HeapDestroy(HANDLE heap);
// A new block (HEAP_ZERO_MEMORY: zeroed); NULL with ERROR_NOT_ENOUGH_MEMORY
// when memory or the heap's maximum is exhausted. HEAP_GENERATE_EXCEPTIONS
// is accepted and ignored: failures are always reported by NULL.
PLATAPI LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Resizes a block of the heap keeping its contents (HEAP_ZERO_MEMORY zeroes
// the new tail); HEAP_REALLOC_IN_PLACE_ONLY never moves it, so only shrinking
// succeeds. NULL (block untouched) with the error on failure.
PLATAPI LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
// Frees a block of the heap: TRUE (also for NULL), FALSE with
// ERROR_INVALID_PARAMETER when the block is not one of this heap's.
PLATAPI BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// The block's size, or (SIZE_T)-1 with ERROR_INVALID_PARAMETER.
PLATAPI SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, LPCVOID block);
// The process heap: growable, created on first use, never destroyed.
PLATAPI HANDLE WINAPI GetProcessHeap();

// ---- Platform controls (not Windows) -------------------------------------

// The number of live Global and Local blocks (fixed, movable and discarded),
// for tests that check who frees what. A platform reset leaves blocks and
// this count alone: code and static state still hold those blocks, so a test
// compares the count before and after the code it checks.
PLATAPI int PlatLiveGlobalBlocks();
// The number of live blocks of one heap; -1 for an unknown heap.
PLATAPI int PlatLiveHeapBlocks(HANDLE heap);

}  // extern "C"
