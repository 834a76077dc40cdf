// The PCL DLLs' serialised spooler access (compiled into VJKEW2DA, VJKEW2DD
// and VJKEW2DU): every wrapper waits at most 5000 ms for its operation's
// mutex; only GetPrinter, SetPrinter and GetPrinterData are repeated.
#include "common/spoolaccess.h"
#include "common/spoolmutex.h"

namespace {

constexpr DWORD kWait = kSpoolWaitPcl;

}  // namespace

#include "common/spool_workers.inc"

DWORD TvrSetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return TvrSetPrinterDataW(printer, valueName, type, data, size);
}

BOOL TvrGetPrinterDriver(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed) {
  return TvrGetPrinterDriverW(printer, environment, level, buffer, size, needed);
}
