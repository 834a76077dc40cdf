// The private escapes of the job events, this DLL's folder and its sibling
// DLLs, and the spooler records the events read.
#include "pclui/events/jobesc.h"

#include "common/spoolaccess.h"
#include "pclescape.h"
#include "pclui/model/tables/pclutil.h"
#include "win/printdc.h"

bool EscapeSupported(HDC dc, ULONG code) {
  // ExtEscape takes the queried code by address, hence the local copy. The answer buffer is never
  // read; only the return value decides.
  DWORD query = code;
  DWORD answer = 0;
  return ExtEscape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), sizeof answer,
                   reinterpret_cast<LPSTR>(&answer)) != 0;
}

int SendPclEscape(HDC dc, ULONG code, int inSize, const void* in, int outSize, void* out) {
  return ExtEscape(dc, static_cast<int>(code), inSize, static_cast<LPCSTR>(in), outSize, static_cast<LPSTR>(out));
}

int SendPclEscapeIfSupported(HDC dc, ULONG code, int inSize, const void* in, int outSize, void* out) {
  // An unsupported code gives 0, the same result ExtEscape has for an escape that is not
  // implemented, so callers cannot tell the two apart.
  return EscapeSupported(dc, code) ? SendPclEscape(dc, code, inSize, in, outSize, out) : 0;
}

std::u16string OwnDirectoryW() {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(gPclUiModule, path, MAX_PATH);
  // A path that does not fit is cut off and reported as the buffer size, so n == MAX_PATH means a
  // truncated path whose last separator could name the wrong folder.
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string dir(reinterpret_cast<const char16_t*>(path), n);
  const size_t cut = dir.find_last_of(u":\\");
  return cut == std::u16string::npos ? std::u16string() : dir.substr(0, cut + 1);
}

HMODULE LoadSiblingDll(HMODULE module, LPCWSTR fileName) {
  constexpr DWORD kLongest = 520;
  if (fileName == nullptr || fileName[0] == 0) return nullptr;
  WCHAR path[kLongest] = {};
  const DWORD n = GetModuleFileNameW(module, path, kLongest);
  if (n > 0 && n < kLongest) {
    std::u16string whole(reinterpret_cast<const char16_t*>(path), n);
    const size_t cut = whole.find_last_of(u":\\");
    if (cut != std::u16string::npos) {
      // Keeps the separator, so "C:\dir\a.dll" becomes "C:\dir\" and the file name can follow
      // directly.
      whole.resize(cut + 1);
      whole += reinterpret_cast<const char16_t*>(fileName);
      if (whole.size() < kLongest) {
        if (HMODULE sibling = LoadLibraryW(reinterpret_cast<LPCWSTR>(whole.c_str()))) return sibling;
      }
    }
  }
  return LoadLibraryW(fileName);
}

namespace {

template <class Get>
BYTE* ReadBlock(HANDLE printer, DWORD level, Get get) {
  // The first call only asks for the size and is expected to fail, so its result is ignored;
  // needed staying 0 signals a real failure.
  DWORD needed = 0;
  get(printer, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  // If the record grew between the two calls, this one fails and the block is freed, with no
  // retry.
  if (block != nullptr && !get(printer, level, block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

BYTE* ReadPrinterBlock(HANDLE printer, DWORD level) { return ReadBlock(printer, level, TvrGetPrinter); }

BYTE* ReadPrinterBlockA(HANDLE printer, DWORD level) { return ReadBlock(printer, level, TvrGetPrinterA); }
