// The message box of a renderer that does not fit, and the save of a
// DEVMODE that an application hands over with escape 5021.
#include <cstring>

#include "pclui/events/docevents.h"

void ShowDocEventError(HANDLE, const PCLDEVMODE*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

bool SaveEscapeDevmode(HANDLE, const BYTE*, ULONG) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}
