// When the sheets offer their optional pages: a finishing group in the PPD,
// and a manufacturer whose web-access page is configured and not switched
// off in its configuration file.
#include <cstring>
#include <string>

#include "psui/core/ppd/ppdtypes.h"
#include "psui/pages/pages.h"

namespace {

constexpr WORD kInstallableCategory = 1;

// A string value of the manufacturer's web-access key; empty when absent.
bool ReadWebValue(LPCWSTR manufacturer, LPCWSTR name, WCHAR* out, DWORD units) {
  std::u16string path = std::u16string(u"SOFTWARE\\Torvane\\Web_Access\\") + manufacturer;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = (units - 1) * sizeof(WCHAR);
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  out[size / sizeof(WCHAR)] = 0;
  return true;
}

}  // namespace

BOOL IsOptFeatGroupPresent(WORD category, const PPDOBJ* ppd) {
  if (ppd == nullptr) return FALSE;
  const bool installable = category == kInstallableCategory;
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    if ((g->installable != 0) == installable && g->category == category) return TRUE;
  return FALSE;
}

BOOL IsEcommSupported(LPCWSTR manufacturer) {
  if (manufacturer == nullptr || manufacturer[0] == 0) return FALSE;
  WCHAR supported[8] = {};
  WCHAR file[MAX_PATH] = {};
  if (!ReadWebValue(manufacturer, u"IsSupported", supported, 8) ||
      !ReadWebValue(manufacturer, u"ConfigurationFile", file, MAX_PATH))
    return FALSE;
  if (supported[0] != u'1' || supported[1] != 0) return FALSE;
  WCHAR web[8] = {};
  GetPrivateProfileStringW(u"CONFIGURE", u"WEB_SUPPORT", u"", web, 8, file);
  return web[0] == u'0' && web[1] == 0 ? FALSE : TRUE;
}
