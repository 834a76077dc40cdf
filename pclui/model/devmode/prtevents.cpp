// The printer events' services for the settings store: the driver-INI
// update (not built yet: it fails clearly) and the OEM-edition test.
#include "pclui/model/devmode/prtevents.h"

#include "pclui/model/tables/pclutil.h"

BOOL UpdateDriverIniFiles(LPCWSTR, HANDLE) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL IsOemEditionPrinter(HANDLE, LPCWSTR name) { return IsVoskName(name); }
