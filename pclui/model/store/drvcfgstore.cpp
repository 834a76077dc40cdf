// The stored and install-time DCD of a printer. The conversion through the
// settings table is not built yet, so each call fails clearly and changes
// nothing; the settings store then goes on with the model defaults.
#include "pclui/model/store/drvcfgstore.h"

BOOL ApplyInstalledDrvCfg(PCLDEVMODE*, HANDLE) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL LoadDefDrvCfgData(LPCSTR, LPCSTR, PCLDEVMODE*, HANDLE, BOOL, BOOL) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL SaveDefDrvCfgData(LPCSTR, LPCSTR, const PCLDEVMODE*, HANDLE, BOOL) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
