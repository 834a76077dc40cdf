// The PCL DLLs' reader of PRINTER_INFO_2 for uninstall logging, through the
// serialised TvrGetPrinterA: one call for the size and one for the record.
#include "common/spoolaccess.h"
#include "common/uninstlog.h"

PRINTER_INFO_2A* ReadPrinterInfo2ForLog(HANDLE printer) {
  DWORD needed = 0;
  TvrGetPrinterA(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2A)) return nullptr;
  auto* info = static_cast<PRINTER_INFO_2A*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return nullptr;
  if (!TvrGetPrinterA(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
    GlobalFree(info);
    return nullptr;
  }
  return info;
}
