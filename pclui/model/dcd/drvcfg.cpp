// Building DCD blocks from a PCLDEVMODE and applying them to one, and the
// printer's current defaults kept as "DefDrvCfgData" in printer data and in
// the per-user key.
#include "pclui/model/dcd/drvcfg.h"

#include <cstring>

#include "common/scopeguard.h"
#include "pclui/model/dcd/dvcfg.h"

namespace {

// A reading context with its paper scratch in one zeroed movable block.
struct ReadingContext {
  DVCFGCONTEXT head;
  DVCFGPAPERS papers;
};

// Runs `apply` with a fresh reading context for `devmode`; the context block
// is freed on every path out. `storeStatusWindow` is set for a block whose
// result is kept as it is applied (the settings store writes "SWEnable"
// itself for the stored defaults it keeps).
template <typename Apply>
short WithReadingContext(LPCSTR printerName, HANDLE printer, DWORD scopeMask, BOOL updatePrinterConfig,
                         PCLDEVMODE* devmode, bool storeStatusWindow, Apply apply) {
  HGLOBAL handle = GlobalAlloc(GHND, sizeof(ReadingContext));
  if (handle == nullptr) return 0;
  auto freeHandle = ScopeGuard([handle] { GlobalFree(handle); });
  auto* context = static_cast<ReadingContext*>(GlobalLock(handle));
  if (context == nullptr) return 0;
  auto unlock = ScopeGuard([handle] { GlobalUnlock(handle); });
  context->head.scopeMask = scopeMask;
  context->head.printerName = printerName;
  context->head.printer = printer;
  context->head.updatePrinterConfig = updatePrinterConfig ? 1 : 0;
  context->head.devmode = devmode;
  context->head.papers = &context->papers;
  context->head.storeStatusWindow = storeStatusWindow ? 1 : 0;
  return apply(&context->head);
}

void ClearProfileIdentity(PCLDEVMODE* devmode) {
  devmode->profileKind = 0;
  std::memset(devmode->profileId, 0, sizeof devmode->profileId);
}

// A writing context for `devmode`; `name` (33 bytes) receives the
// DEVMODE's printer name, terminated, unless `printerName` is given.
DVCFGCONTEXT WritingContext(const PCLDEVMODE* devmode, DWORD scopeMask, HANDLE printer, BOOL includeHoldJobName,
                            LPCSTR printerName, char* name) {
  DVCFGCONTEXT context{};
  context.scopeMask = scopeMask;
  context.pass = kDvPassAll;
  std::memcpy(name, devmode->printerNameA, sizeof devmode->printerNameA);
  name[sizeof devmode->printerNameA] = '\0';
  context.printerName = printerName != nullptr ? printerName : name;
  context.printer = printer;
  context.includeHoldJobName = includeHoldJobName ? 1 : 0;
  context.devmode = const_cast<PCLDEVMODE*>(devmode);
  return context;
}

}  // namespace

DWORD CreateDCDFromDevmode(const PCLDEVMODE* devmode, DWORD scopeMask, LPBYTE* block, LPDWORD size, HANDLE printer,
                           BOOL includeHoldJobName) {
  if (block != nullptr) *block = nullptr;
  if (size != nullptr) *size = 0;
  if (devmode == nullptr || block == nullptr || size == nullptr) return kDcdCreateFailed;
  PTAGSTREAM stream = nullptr;
  if (!TAGSTREAM_Create(&stream)) return kDcdNothingWritten;
  auto freeStream = ScopeGuard([&stream] { TAGSTREAM_Free(&stream); });
  char name[sizeof devmode->printerNameA + 1];
  DVCFGCONTEXT context = WritingContext(devmode, scopeMask, printer, includeHoldJobName, nullptr, name);
  const short written = WriteDrvCfgTable(&stream, &context);
  if (written < 0) return kDcdCreateFailed;
  if (written == 0) return kDcdNothingWritten;
  DWORD length = 0;
  LPBYTE buffer = TAGSTREAM_Detach(&stream, &length);
  if (buffer == nullptr || length == 0) return kDcdNothingWritten;
  auto freeBuffer = ScopeGuard([buffer] {
    HGLOBAL handle = GlobalHandle(buffer);
    GlobalUnlock(handle);
    GlobalFree(handle);
  });
  auto* copy = static_cast<LPBYTE>(GlobalAlloc(GPTR, length));
  if (copy == nullptr) return kDcdNothingWritten;
  std::memcpy(copy, buffer, length);
  *block = copy;
  *size = length;
  return kDcdCreated;
}

BOOL DCDBlockToDevmode(LPCSTR printerName, LPBYTE block, DWORD size, DWORD scopeMask, PCLDEVMODE* devmode,
                       HANDLE printer, BOOL updatePrinterConfig) {
  PTAGSTREAM stream = nullptr;
  if (block == nullptr) return FALSE;
  // The block belongs to this call from here on: the stream frees it, or,
  // when it never gets attached, this call does.
  bool attached = false;
  auto freeBlock = ScopeGuard([&attached, block] {
    if (attached) return;
    HGLOBAL handle = GlobalHandle(block);
    GlobalUnlock(handle);
    GlobalFree(handle);
  });
  if (devmode == nullptr || !TAGSTREAM_Create(&stream)) return FALSE;
  auto freeStream = ScopeGuard([&stream] { TAGSTREAM_Free(&stream); });
  attached = TAGSTREAM_Attach(&stream, block, size) != FALSE;
  if (!attached) return FALSE;
  const short result =
      WithReadingContext(printerName, printer, scopeMask, updatePrinterConfig, devmode, true,
                         [&stream](DVCFGCONTEXT* context) { return ApplyDCDToDevmode(&stream, context); });
  if (result <= 0) return FALSE;
  ClearProfileIdentity(devmode);
  return TRUE;
}

BOOL SaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer, BOOL printerDataOnly) {
  if (devmode == nullptr || valueName == nullptr) return FALSE;
  PTAGSTREAM stream = nullptr;
  if (!TAGSTREAM_Create(&stream)) return FALSE;
  auto freeStream = ScopeGuard([&stream] { TAGSTREAM_Free(&stream); });
  char name[sizeof devmode->printerNameA + 1];
  DVCFGCONTEXT context =
      WritingContext(devmode, kDvScopeDocument | kDvScopePrinter, printer, FALSE, printerName, name);
  if (WriteDrvCfgTable(&stream, &context) <= 0) return FALSE;
  return TAGSTREAM_SaveValue(&stream, nullptr, valueName, printer, printerDataOnly ? 1 : 0);
}

BOOL LoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                       BOOL updatePrinterConfig, BOOL printerDataOnly) {
  if (devmode == nullptr || valueName == nullptr) return FALSE;
  PTAGSTREAM stream = nullptr;
  if (!TAGSTREAM_Create(&stream)) return FALSE;
  auto freeStream = ScopeGuard([&stream] { TAGSTREAM_Free(&stream); });
  if (!TAGSTREAM_LoadValue(&stream, nullptr, valueName, printer, printerDataOnly ? 1 : 0)) return FALSE;
  const short result =
      WithReadingContext(printerName, printer, kDvScopeAll, updatePrinterConfig, devmode, false,
                         [&stream](DVCFGCONTEXT* context) { return ApplyDCDToDevmode(&stream, context); });
  return result > 0;
}
