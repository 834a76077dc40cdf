// The engine's services to drivers: memory, modules and resources, glyph sets
// and code-page conversion, spooler calls on the driver's printer handle,
// semaphores, debug output and the last error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/engine.h"
#include "internal.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/spooler.h"
#include "win/strings.h"

// Mostly thin entry points that check or convert their arguments and pass the work to the C
// runtime or a Win32 call. The code with logic of its own builds a glyph set from a code page,
// fits converted text into a byte-counted buffer, and guards semaphore handles. Memory and module
// handles go back to the release function paired with the one that gave them. A semaphore is
// registered as live when created and looked up again on each use. Some allocators first ask
// InjectedFailure whether to report failure.
PVOID WINAPI EngAllocMem(ULONG Flags, ULONG MemSize, ULONG) {
  if (tvr::InjectedFailure("EngAllocMem")) return nullptr;
  if (MemSize == 0) return nullptr;
  void* p = (Flags & FL_ZERO_MEMORY) ? std::calloc(MemSize, 1) : std::malloc(MemSize);
  if (p == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

void WINAPI EngFreeMem(PVOID Mem) { std::free(Mem); }

// The block is zeroed whatever the caller asks, unlike EngAllocMem, which clears it only for
// FL_ZERO_MEMORY. A zero size or a failure gives null, and no last error is set here.
PVOID WINAPI EngAllocUserMem(SIZE_T cj, ULONG) {
  if (tvr::InjectedFailure("EngAllocUserMem")) return nullptr;
  return cj != 0 ? std::calloc(cj, 1) : nullptr;
}

void WINAPI EngFreeUserMem(PVOID pv) { std::free(pv); }

HANDLE WINAPI EngLoadModule(LPWSTR pwsz) {
  if (pwsz == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Mapped as a data file, the module runs none of its code, so the handle serves for resource
  // lookups and not for calling exports.
  return reinterpret_cast<HANDLE>(LoadLibraryExW(pwsz, nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// The pointer returned lies inside the mapped module, so it must not be freed and is good only
// until EngFreeModule. On failure *pulSize keeps its old value.
PVOID WINAPI EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
  HMODULE m = reinterpret_cast<HMODULE>(h);
  HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
  if (r == nullptr) return nullptr;
  HGLOBAL g = LoadResource(m, r);
  if (g == nullptr) return nullptr;
  if (pulSize != nullptr) *pulSize = SizeofResource(m, r);
  return LockResource(g);
}

void WINAPI EngFreeModule(HANDLE h) {
  if (h != nullptr) FreeLibrary(reinterpret_cast<HMODULE>(h));
}

FD_GLYPHSET* WINAPI EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  for (INT i = 0; i < cChars; ++i) {
    CHAR c = static_cast<CHAR>(nFirstChar + i);
    WCHAR w = 0;
    // A code that does not convert to exactly one UTF-16 unit gets no entry, so the set may hold
    // fewer than cChars glyphs.
    if (MultiByteToWideChar(static_cast<UINT>(nCodePage), 0, &c, 1, &w, 1) == 1)
      map.emplace_back(w, static_cast<HGLYPH>(nFirstChar + i));
  }
  // One glyph a character: the first code that gives it.
  std::stable_sort(map.begin(), map.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // The codes were added in rising order and the sort is stable, so the entry that survives among
  // equals is the lowest code.
  map.erase(std::unique(map.begin(), map.end(), [](auto& a, auto& b) { return a.first == b.first; }), map.end());
  ULONG runs = 0;
  // A run is a stretch of consecutive characters: 0x41, 0x42, 0x44 make two runs, since 0x44 does
  // not follow 0x42. The fill loop below must use this same test, or it would write past the runs
  // counted here.
  for (size_t i = 0; i < map.size(); ++i)
    if (i == 0 || map[i].first != map[i - 1].first + 1) ++runs;
  // One block holds the header, then the runs, then the glyph handles, so a single release frees
  // it all.
  ULONG cj = static_cast<ULONG>(offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN) + map.size() * sizeof(HGLYPH));
  FD_GLYPHSET* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, cj));
  if (gs == nullptr) return nullptr;
  gs->cjThis = cj;
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = static_cast<ULONG>(map.size());
  gs->cRuns = runs;
  HGLYPH* hg = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + offsetof(FD_GLYPHSET, awcrun) +
                                         runs * sizeof(WCRUN));
  // Starts one before the array because the first character always opens a run and steps onto
  // awcrun[0] before anything is written.
  WCRUN* run = gs->awcrun - 1;
  for (size_t i = 0; i < map.size(); ++i) {
    if (i == 0 || map[i].first != map[i - 1].first + 1) {
      ++run;
      run->wcLow = map[i].first;
      run->cGlyphs = 0;
      // Points into the same block, so a plain byte copy of the set would still refer to the
      // original's handles.
      run->phg = hg + i;
    }
    ++run->cGlyphs;
    hg[i] = map[i].second;
  }
  return gs;
}

// Both conversions convert the whole string and keep what fits, as the
// kernel's counted conversions truncate instead of failing.
void WINAPI EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString, PULONG BytesInUnicodeString,
                                   PCHAR MultiByteString, ULONG BytesInMultiByteString) {
  size_t n = 0;
  if (UnicodeString != nullptr && MultiByteString != nullptr && BytesInMultiByteString > 0) {
    int src = static_cast<int>(BytesInMultiByteString);
    // One wide character per input byte is enough, as no byte yields more than one UTF-16 unit.
    std::vector<WCHAR> all(BytesInMultiByteString);
    int got = MultiByteToWideChar(CP_ACP, 0, MultiByteString, src, all.data(), src);
    // The limit is in bytes and rounds down to whole characters: a limit of 5 keeps 2 characters
    // and reports 4 bytes.
    n = std::min(static_cast<size_t>(got > 0 ? got : 0), MaxBytesInUnicodeString / sizeof(WCHAR));
    std::memcpy(UnicodeString, all.data(), n * sizeof(WCHAR));
  }
  if (BytesInUnicodeString != nullptr) *BytesInUnicodeString = static_cast<ULONG>(n * sizeof(WCHAR));
}

void WINAPI EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                   PULONG BytesInMultiByteString, PWSTR UnicodeString, ULONG BytesInUnicodeString) {
  size_t n = 0;
  int chars = static_cast<int>(BytesInUnicodeString / sizeof(WCHAR));
  if (UnicodeString != nullptr && MultiByteString != nullptr && chars > 0) {
    // Four bytes per UTF-16 unit leaves room for the longest multi-byte encodings, so the
    // conversion does not fail for lack of space before the cut.
    std::vector<CHAR> all(static_cast<size_t>(chars) * 4);
    int got = WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, all.data(), static_cast<int>(all.size()), nullptr,
                                  nullptr);
    n = std::min(static_cast<size_t>(got > 0 ? got : 0), static_cast<size_t>(MaxBytesInMultiByteString));
    std::memcpy(MultiByteString, all.data(), n);
  }
  if (BytesInMultiByteString != nullptr) *BytesInMultiByteString = static_cast<ULONG>(n);
}

// Wide sizes are in bytes here but in characters for the Win32 call: a 10-byte buffer is passed as
// 5, and 5 characters converted return 10. Failure is -1, not 0.
INT WINAPI EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                  LPSTR MultiByteString, INT BytesInMultiByteString) {
  int n = MultiByteToWideChar(CodePage, 0, MultiByteString, BytesInMultiByteString, WideCharString,
                              BytesInWideCharString / static_cast<INT>(sizeof(WCHAR)));
  return n > 0 ? n * static_cast<INT>(sizeof(WCHAR)) : -1;
}

INT WINAPI EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                  LPSTR MultiByteString, INT BytesInMultiByteString) {
  int n = WideCharToMultiByte(CodePage, 0, WideCharString, BytesInWideCharString / static_cast<INT>(sizeof(WCHAR)),
                              MultiByteString, BytesInMultiByteString, nullptr, nullptr);
  return n > 0 ? n : -1;
}

void WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
  if (OemCodePage != nullptr) *OemCodePage = static_cast<USHORT>(GetOEMCP());
  if (AnsiCodePage != nullptr) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

BOOL WINAPI EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return WritePrinter(hPrinter, pBuf, cbBuf, pcWritten);
}

BOOL WINAPI EngGetPrinter(HANDLE hPrinter, DWORD dwLevel, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  return GetPrinterW(hPrinter, dwLevel, pPrinter, cbBuf, pcbNeeded);
}

BOOL WINAPI EngGetPrinterDriver(HANDLE hPrinter, LPWSTR pEnvironment, DWORD dwLevel, BYTE* lpbDrvInfo, DWORD cbBuf,
                                DWORD* pcbNeeded) {
  return GetPrinterDriverW(hPrinter, pEnvironment, dwLevel, lpbDrvInfo, cbBuf, pcbNeeded);
}

// Returns a Win32 error code, where 0 is success, unlike the BOOL calls above.
DWORD WINAPI EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                               LPDWORD pcbNeeded) {
  return GetPrinterDataW(hPrinter, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI EngSetPrinterData(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetPrinterDataW(hPrinter, pValueName, Type, pData, cbData);
}

namespace {

struct EngSemaphore {
  // Recursive, so a thread may acquire it again while holding it, and must release it as many
  // times.
  std::recursive_mutex m;
};

void DestroySemaphore(void* p) { delete static_cast<EngSemaphore*>(p); }

// Turns a handle into its object only while it is registered as a semaphore; otherwise the callers
// get null and do nothing.
EngSemaphore* SemOf(HSEMAPHORE h) {
  return EngIsLive(h, kEngSemaphore) ? reinterpret_cast<EngSemaphore*>(h) : nullptr;
}

}  // namespace

HSEMAPHORE WINAPI EngCreateSemaphore() {
  if (tvr::InjectedFailure("EngCreateSemaphore")) return nullptr;
  EngSemaphore* s = new EngSemaphore;
  EngRemember(s, kEngSemaphore, DestroySemaphore);
  return reinterpret_cast<HSEMAPHORE>(s);
}

void WINAPI EngAcquireSemaphore(HSEMAPHORE hsem) {
  if (EngSemaphore* s = SemOf(hsem)) s->m.lock();
}

void WINAPI EngReleaseSemaphore(HSEMAPHORE hsem) {
  // Must run on the thread that acquired the semaphore, as the mutex belongs to it.
  if (EngSemaphore* s = SemOf(hsem)) s->m.unlock();
}

void WINAPI EngDeleteSemaphore(HSEMAPHORE hsem) {
  if (EngSemaphore* s = SemOf(hsem)) {
    // Taken off the register before the delete, so the handle is not found live once its memory is
    // gone. No thread may still hold it.
    EngForget(s);
    delete s;
  }
}

// The message is a printf format that consumes ap, and no newline is added.
void WINAPI EngDebugPrint(PCHAR StandardPrefix, PCHAR DebugMessage, va_list ap) {
  if (StandardPrefix != nullptr) std::fputs(StandardPrefix, stderr);
  if (DebugMessage != nullptr) std::vfprintf(stderr, DebugMessage, ap);
}

void WINAPI EngSetLastError(ULONG iError) { SetLastError(iError); }

ULONG WINAPI EngGetLastError() { return GetLastError(); }
