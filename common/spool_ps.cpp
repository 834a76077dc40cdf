// The PostScript UI DLL's serialised spooler access: every wrapper waits at
// most 250 ms for its operation's mutex, so a stuck holder in another process
// costs a call no more than that; the front-ends repeat failed calls.
#include "common/spoolaccess_ps.h"
#include "common/spoolmutex.h"

namespace {

// Wraps spooler calls in two layers. The functions ending in A or W make one call through
// SerialisedSpoolCall, under an operation name and the wait set here. Those without the suffix
// take wide strings and go through the W forms, most of them with repeats. Each repeat enters the
// serialised call afresh, so the waits of one request can add up.
constexpr DWORD kWait = kSpoolWaitPostScript;

}  // namespace

#include "common/spool_workers.inc"

// The publish level bypasses the mutex and answers TRUE whatever SetPrinterA returned, so its
// result tells the caller nothing about success.
BOOL TvrSetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command) {
  if (level == kPublishLevel) {
    SetPrinterA(printer, level, buffer, command);
    return TRUE;
  }
  return SerialisedSpoolCall<BOOL>(
      u"SetPrinter", LevelOf(level), kWait, [&] { return SetPrinterA(printer, level, buffer, command); },
      SpoolBoolSucceeded);
}

// Passes the same operation name as the W form, so both count as one operation. The result is an
// error code with 0 for success, hence SpoolErrorSucceeded and not the BOOL test.
DWORD TvrSetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, DWORD type, const BYTE* data,
                           DWORD size) {
  return SerialisedSpoolCall<DWORD>(
      u"SetPrinterDataEx", kSpoolNoLevel, kWait,
      [&] { return SetPrinterDataExA(printer, keyName, valueName, type, data, size); }, SpoolErrorSucceeded);
}

DWORD TvrSetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, const BYTE* data,
                           DWORD size) {
  return SerialisedSpoolCall<DWORD>(
      u"SetPrinterDataEx", kSpoolNoLevel, kWait,
      [&] { return SetPrinterDataExW(printer, keyName, valueName, type, data, size); }, SpoolErrorSucceeded);
}

DWORD TvrDelPrinterDataA(HANDLE printer, LPCSTR valueName) {
  return SerialisedSpoolCall<DWORD>(
      u"DelPrinterData", kSpoolNoLevel, kWait, [&] { return DeletePrinterDataA(printer, valueName); },
      SpoolErrorSucceeded);
}

DWORD TvrDelPrinterDataW(HANDLE printer, LPCWSTR valueName) {
  return SerialisedSpoolCall<DWORD>(
      u"DelPrinterData", kSpoolNoLevel, kWait, [&] { return DeletePrinterDataW(printer, valueName); },
      SpoolErrorSucceeded);
}

DWORD TvrSetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return SpoolRepeatWhileError(kSpoolRetries,
                               [&] { return TvrSetPrinterDataW(printer, valueName, type, data, size); });
}

DWORD TvrSetPrinterDataEx(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, const BYTE* data,
                          DWORD size) {
  return SpoolRepeatWhileError(
      kSpoolRetries, [&] { return TvrSetPrinterDataExW(printer, keyName, valueName, type, data, size); });
}

// Makes a single attempt, unlike the setters above, so a failure reaches the caller at once.
DWORD TvrDelPrinterData(HANDLE printer, LPCWSTR valueName) { return TvrDelPrinterDataW(printer, valueName); }

// The result is a BOOL, so the repeat runs on FALSE; the error-code helper used above would take
// TRUE, which is 1, for a failure.
BOOL TvrGetPrinterDriver(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed) {
  return SpoolRepeatWhileFalse(
      kSpoolRetries, [&] { return TvrGetPrinterDriverW(printer, environment, level, buffer, size, needed); });
}
