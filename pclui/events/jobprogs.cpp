// The network conversion and the manual-duplex instructions of a job.
#include "pclui/events/jobprogs.h"

void SetUpNetworkConversion(HANDLE, HDC, DOCINFOW**) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

void RestoreDocumentOutput(HANDLE, HDC) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

int RunNetworkConversion(HANDLE, HDC) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}

int ShowManualDuplexInstructions(HANDLE, HDC) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}
