// Small pieces shared by the sheets: the page flags, the stored copies
// without the hold PIN, "PrinterConfig", "DCDPrtPropOK" and the
// printer-folder test.
#include <cstring>

#include "common/spoolaccess.h"
#include "pclui/model/lists/lists.h"
#include "pclui/sheets/sheets.h"

namespace {

constexpr WORD kDocumentPageFlags[kDocumentPages] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 2};
constexpr WORD kDevicePageFlags[3] = {1, 1, 2};

// Whether the path ends with the file `suffix` (lower case), compared
// without regard to case and only at a path separator.
bool PathEndsWith(const WCHAR* path, const char* suffix) {
  size_t n = 0;
  size_t m = 0;
  while (path[n] != 0) ++n;
  while (suffix[m] != 0) ++m;
  if (n < m || (n > m && path[n - m - 1] != u'\\' && path[n - m - 1] != u'/')) return false;
  for (size_t i = 0; i < m; ++i) {
    WCHAR c = path[n - m + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    if (c != static_cast<WCHAR>(suffix[i])) return false;
  }
  return true;
}

}  // namespace

void SetDocumentPageFlags(PCLUIDATA* context) {
  std::memcpy(context->pageFlags, kDocumentPageFlags, sizeof kDocumentPageFlags);
}

void SetDevicePageFlags(PCLUIDATA* context) {
  std::memcpy(context->pageFlags, kDevicePageFlags, sizeof kDevicePageFlags);
}

void ClearedPinCopy(const PCLDEVMODE* devmode, PCLDEVMODE* copy) {
  std::memcpy(copy, devmode, sizeof(PCLDEVMODE));
  std::memset(copy->holdPin, 0, sizeof copy->holdPin);
}

DWORD WriteSheetPrinterConfig(PCLUIDATA* context) {
  if (context->modelIndex == kNoModelIndex) return ERROR_SUCCESS;
  BYTE record[kPrinterConfigSize] = {1, 0, 0, 0};
  std::memcpy(record + 4, context->installedConfig, sizeof context->installedConfig);
  return TvrSetPrinterDataA(context->printer, kPrinterConfigValue, REG_BINARY, record, sizeof record);
}

void WritePrtPropOKRegKey(HANDLE printer, DWORD ok) {
  if (printer == nullptr) return;
  const DWORD value = ok != 0 ? 1 : 0;
  (void)SetPrinterDataA(printer, "DCDPrtPropOK", REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL IsProcPrtFolderLike(HMODULE module) {
  if (module != nullptr) return FALSE;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  return PathEndsWith(path, "explorer.exe") || PathEndsWith(path, "tvrdcm.exe") ? TRUE : FALSE;
}
