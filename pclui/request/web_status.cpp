// The web address kept per user ("WebIP") with the per-user store of the
// request's printer, the status-window switch (record 86 and printer data
// "SWEnable"), the names of custom paper types and output bins ("PType",
// "Bin") and the double-byte code page switch (record 100).
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/store/reclistname.h"
#include "pclui/model/store/userstore.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// The printer's per-user key, opened for full access; NULL when it cannot
// be. The key path (under HKCU) into `path` when given.
HKEY OpenUserKey(PCLUIDATA* context, LPWSTR path) {
  if (context == nullptr) return nullptr;
  LPWSTR keyName = MakePrinterKeyName(context->printerName);
  HKEY key = nullptr;
  const BOOL opened = keyName != nullptr && OpenPclUserRegKey(context->printer, HKEY_CURRENT_USER, &key, keyName, path);
  if (keyName != nullptr) GlobalFree(keyName);
  return opened ? key : nullptr;
}

}  // namespace

LPBYTE getUserRegData(PCLUIDATA* context, LPCWSTR valueName, DWORD* size) {
  if (size != nullptr) *size = 0;
  HKEY key = OpenUserKey(context, nullptr);
  if (key == nullptr) return nullptr;
  DWORD type = 0, bytes = 0;
  LPBYTE block = nullptr;
  if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && bytes != 0) {
    block = static_cast<LPBYTE>(GlobalAlloc(GPTR, bytes));
    DWORD read = bytes;
    if (block != nullptr && (RegQueryValueExW(key, valueName, nullptr, &type, block, &read) != ERROR_SUCCESS || read > bytes)) {
      GlobalFree(block);
      block = nullptr;
    } else if (block != nullptr && size != nullptr) {
      *size = read;
    }
  }
  RegCloseKey(key);
  return block;
}

BOOL setUserRegData(PCLUIDATA* context, LPCWSTR valueName, const BYTE* data, DWORD size, DWORD type) {
  WCHAR path[kPclUserKeyPathUnits] = {};
  HKEY key = OpenUserKey(context, path);
  if (key == nullptr) return FALSE;
  const bool written = RegSetValueExW(key, valueName, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!written) return FALSE;
  LogDataForUninstall(context->printerName, nullptr, context->printer, nullptr, nullptr, "hkcu", path, nullptr,
                      valueName, nullptr, 2);
  return TRUE;
}

HRESULT do_WebIP(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  UIVALUE* value = NodeValue(request->node);
  if (context == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    DWORD size = 0;
    LPBYTE stored = getUserRegData(context, u"WebIP", &size);
    std::u16string address;
    for (DWORD i = 0; stored != nullptr && i + 1 < size; i += 2) {
      const WCHAR unit = Get16Le(stored + i);
      if (unit == 0) break;
      address.push_back(unit);
    }
    if (stored != nullptr) GlobalFree(stored);
    return ValueSetString(value, address.c_str());
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::u16string address;
  if (ValueGetString(value, &address) == 0) {
    setUserRegData(context, u"WebIP", reinterpret_cast<const BYTE*>(address.c_str()),
                   static_cast<DWORD>((address.size() + 1) * sizeof(WCHAR)), REG_SZ);
    setApply(request);
  }
  // The engine takes E_INVALIDARG from a set too, after the address is stored.
  return E_INVALIDARG;
}

HRESULT getShowPrinterStatus(UIREQUEST* request) {
  LPBYTE record = RequestOptRec(request, 86);
  PCLUIDATA* context = RequestContext(request);
  UIVALUE* value = NodeValue(request->node);
  if (record == nullptr || context == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  // A get only answers: the switch reaches printer data when it is set.
  if (request->direction == UIREQ_GET) return ValueSetBool(value, Get16Le(record + 6) != 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  BYTE on = 0;
  if (HRESULT error = ValueGetBool(value, &on)) return error;
  const BYTE stored = on != 0 ? 1 : 0;
  Put16Le(record + 6, stored);
  TvrSetPrinterData(context->printer, u"SWEnable", REG_BINARY, &stored, 1);
  setApply(request);
  return UIREQ_DONE;
}

namespace {

// The name stored for the id of the parent ("..\pclid") in the list, else
// the node's "Default"; a set of the default deletes the stored name.
HRESULT CustomName(UIREQUEST* request, LPCSTR listName) {
  PCLUIDATA* context = RequestContext(request);
  UINODE* node = request->node;
  SHORT id = 0;
  if (context == nullptr || !NodeGetShortAt(node, u"..\\pclid", &id)) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    CHAR name[256] = {};
    if (RECLIST_GetNameById(context->printerNameA, listName, id, reinterpret_cast<LPBYTE>(name), sizeof name, FALSE))
      return ValueSetString(NodeValue(node), WideFromAnsi(name).c_str());
    std::u16string fallback;
    if (!NodeGetStringAt(node, u"Default", &fallback)) return UIREQ_NOT_DONE;
    return ValueSetString(NodeValue(node), fallback.c_str());
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  std::u16string text, fallback;
  if (ValueGetString(NodeValue(node), &text) != 0) return UIREQ_NOT_DONE;
  HRESULT result = UIREQ_NOT_DONE;
  if (NodeGetStringAt(node, u"Default", &fallback) && text == fallback) {
    RECLIST_DeleteId(context->printerNameA, listName, id);
  } else {
    CHAR name[256] = {};
    UiWideToAnsiBounded(text.c_str(), name, sizeof name);
    if (RECLIST_PutIdName(context->printerNameA, listName, id, name, 0)) result = UIREQ_DONE;
  }
  setApply(request);
  return result;
}

}  // namespace

HRESULT do_CustomPaperTypeName(UIREQUEST* request) { return CustomName(request, "PType"); }
HRESULT do_CustomBinName(UIREQUEST* request) { return CustomName(request, "Bin"); }

HRESULT doDbcsCodePage(UIREQUEST* request) {
  LPBYTE record = RequestOptRec(request, 100);
  if (record == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    const UINT codePage = Get16Le(record + 6) != 0 ? GetDBCSAnsiCodePage() : 0;
    return selectOptionByAttribute(request->node, u"pclid", static_cast<SHORT>(codePage));
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT id = 0;
  UINODE* option = SelectedOption(request->node);
  if (option == nullptr || getPclId(option, &id) != 0) return UIREQ_NOT_DONE;
  Put16Le(record + 6, id != 0 ? 1 : 0);
  setApply(request);
  return UIREQ_DONE;
}
