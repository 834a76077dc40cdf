// The PCL DLLs' serialised spooler access (compiled into VJKEW2DA, VJKEW2DD
// and VJKEW2DU): every wrapper waits at most 5000 ms for its operation's
// mutex; only GetPrinter, SetPrinter and GetPrinterData are repeated.
#include "common/spoolaccess.h"
#include "common/spoolmutex.h"

namespace {

constexpr DWORD kWait = kSpoolWaitPcl;

// The directory-service publish level, which SetPrinter makes without a
// mutex and always reports as done.
constexpr DWORD kPublishLevel = 7;

// The mutex name level of an information level.
int LevelOf(DWORD level) { return static_cast<int>(level); }

}  // namespace

BOOL TvrGetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return SerialisedSpoolCall<BOOL>(
      u"GetPrinter", LevelOf(level), kWait, [&] { return GetPrinterA(printer, level, buffer, size, needed); },
      SpoolBoolSucceeded);
}

BOOL TvrGetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return SerialisedSpoolCall<BOOL>(
      u"GetPrinter", LevelOf(level), kWait, [&] { return GetPrinterW(printer, level, buffer, size, needed); },
      SpoolBoolSucceeded);
}

BOOL TvrSetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command) {
  if (level == kPublishLevel) {
    SetPrinterW(printer, level, buffer, command);
    return TRUE;
  }
  return SerialisedSpoolCall<BOOL>(
      u"SetPrinter", LevelOf(level), kWait, [&] { return SetPrinterW(printer, level, buffer, command); },
      SpoolBoolSucceeded);
}

DWORD TvrGetPrinterDataA(HANDLE printer, LPCSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                         LPDWORD needed) {
  return SerialisedSpoolCall<DWORD>(
      u"GetPrinterData", kSpoolNoLevel, kWait,
      [&] { return GetPrinterDataA(printer, valueName, type, data, size, needed); }, SpoolErrorSucceeded);
}

DWORD TvrGetPrinterDataW(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                         LPDWORD needed) {
  return SerialisedSpoolCall<DWORD>(
      u"GetPrinterData", kSpoolNoLevel, kWait,
      [&] { return GetPrinterDataW(printer, valueName, type, data, size, needed); }, SpoolErrorSucceeded);
}

DWORD TvrSetPrinterDataA(HANDLE printer, LPCSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return SerialisedSpoolCall<DWORD>(
      u"SetPrinterData", kSpoolNoLevel, kWait,
      [&] { return SetPrinterDataA(printer, valueName, type, data, size); }, SpoolErrorSucceeded);
}

DWORD TvrSetPrinterDataW(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return SerialisedSpoolCall<DWORD>(
      u"SetPrinterData", kSpoolNoLevel, kWait,
      [&] { return SetPrinterDataW(printer, valueName, type, data, size); }, SpoolErrorSucceeded);
}

BOOL TvrGetPrinterDriverA(HANDLE printer, LPSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                          LPDWORD needed) {
  return SerialisedSpoolCall<BOOL>(
      u"GetPrinterDriver", LevelOf(level), kWait,
      [&] { return GetPrinterDriverA(printer, environment, level, buffer, size, needed); }, SpoolBoolSucceeded);
}

BOOL TvrGetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                          LPDWORD needed) {
  return SerialisedSpoolCall<BOOL>(
      u"GetPrinterDriver", LevelOf(level), kWait,
      [&] { return GetPrinterDriverW(printer, environment, level, buffer, size, needed); }, SpoolBoolSucceeded);
}

BOOL TvrGetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return SpoolRepeatWhileFalse(kSpoolRetries, [&] { return TvrGetPrinterW(printer, level, buffer, size, needed); });
}

BOOL TvrSetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command) {
  return SpoolRepeatWhileFalse(kSpoolRetries, [&] { return TvrSetPrinterW(printer, level, buffer, command); });
}

DWORD TvrGetPrinterData(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed) {
  return SpoolRepeatWhileError(
      kSpoolRetries, [&] { return TvrGetPrinterDataW(printer, valueName, type, data, size, needed); });
}

DWORD TvrSetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return TvrSetPrinterDataW(printer, valueName, type, data, size);
}

BOOL TvrGetPrinterDriver(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed) {
  return TvrGetPrinterDriverW(printer, environment, level, buffer, size, needed);
}
