// The request's context and option records, the settings-changed notice,
// the option-node routines and the generic accessors.
#include "pclui/request/request.h"

PCLUIDATA* RequestContext(const UIREQUEST*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return nullptr; }
LPBYTE RequestOptRec(const UIREQUEST*, WORD) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return nullptr; }
WORD* RequestOptField(const UIREQUEST*, WORD, size_t) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return nullptr; }
WORD* RequestOptValue(const UIREQUEST*, WORD) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return nullptr; }
WORD GetDataFileName(PCLUIDATA*, LPWSTR buffer) { if (buffer) buffer[0] = 0; SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return 0; }
HRESULT setApply(UIREQUEST*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
UINODE* getOptionListDefault(UINODE*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return nullptr; }
HRESULT selectOptionByValue(UINODE*, SHORT) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT selectOptionByAttribute(UINODE*, LPCWSTR, SHORT) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT getPclId(UINODE*, SHORT*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
DWORD UiWideToAnsiBounded(LPCWSTR, LPSTR buffer, DWORD bytes) { if (buffer && bytes) buffer[0] = 0; return 0; }
DWORD UiAnsiToWideBounded(LPCSTR, LPWSTR buffer, DWORD units) { if (buffer && units) buffer[0] = 0; return 0; }
HRESULT doShort(UIREQUEST*, WORD*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT doBool(UIREQUEST*, WORD*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT doShortOptVal(UIREQUEST*, WORD*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT doOptFeat(UIREQUEST*, WORD*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT do_InstalledMemory(UIREQUEST*, WORD*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT doCharSetBit(UIREQUEST*, DWORD) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
HRESULT RequestHandler(UIREQUEST*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return UIREQ_NOT_DONE; }
