// The administrator tests on a printer, by name and by handle; the handle
// form reads the name through the serialised spooler access.
#include "common/prtadmin.h"

#include <vector>

#include "common/spoolaccess.h"

BOOL IsUserAdminOnPrinter(LPCWSTR printerName) {
  if (printerName == nullptr) return 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE opened = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &opened, &defaults) || opened == nullptr) return 0;
  ClosePrinter(opened);
  return 1;
}

BOOL IsUserAdminOnPrinterWithHandle(HANDLE printer) {
  if (printer == INVALID_HANDLE_VALUE) return 0;
  DWORD needed = 0;
  TvrGetPrinter(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return 0;
  // DWORD elements keep the record's pointers aligned.
  std::vector<DWORD> buffer((needed + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
  if (!TvrGetPrinter(printer, 4, reinterpret_cast<LPBYTE>(info), needed, &needed)) return 0;
  return IsUserAdminOnPrinter(info->pPrinterName);
}
