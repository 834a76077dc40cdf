// The watermark and instruction-page texts of the document events.
#include "pclui/events/wmdraw.h"

int DrawTextRequest(HDC, HANDLE, WATERMARKREQ) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

int DrawResourceText(HDC, HMODULE, int, int, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}
