// Whether the calling user may administer a printer, asked of the spooler by
// opening the printer with PRINTER_ACCESS_ADMINISTER.
#pragma once

#include "win/windows.h"

// 1 when the printer `printerName` opens with PRINTER_ACCESS_ADMINISTER (the
// handle is closed again at once), else 0; 0 for a null name.
BOOL IsUserAdminOnPrinter(LPCWSTR printerName);

// 0 for the handle value -1; otherwise reads the printer's PRINTER_INFO_4
// through TvrGetPrinter (size first) and answers IsUserAdminOnPrinter of its
// printer name; 0 when the information cannot be read.
BOOL IsUserAdminOnPrinterWithHandle(HANDLE printer);
