// The install-time configuration of a printer: the reference an installer
// left in HKLM (or the printer-data source of the printer wizard) handed to
// the profile utility VJKEW2PU, whose block is applied once and recorded as
// the installed document defaults.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char kRefKeyFormat[] = "SOFTWARE\\Torvane\\DrvCfg\\";
constexpr char kConfigFile[] = "DCDConfigFile";
constexpr char kShortDesc[] = "DCDShortDesc";
constexpr char kRemote[] = "DCDRemoteConfigInstall";
constexpr char kUtilityDll[] = "VJKEW2PU.DLL";
constexpr char kFailureValue[] = "DCDInstallFailure";
constexpr DWORD kFileSize = 260, kDescriptionSize = 256;

// The request of GetDCD (28 bytes in the 32-bit build the drivers are).
typedef struct _GETDCDREQUEST {
  DWORD size;
  DWORD version;
  LPCSTR configFile;
  LPCSTR shortDescription;
  LPBYTE buffer;
  DWORD bufferSize;
  DWORD remoteInstall;
} GETDCDREQUEST;
static_assert(sizeof(GETDCDREQUEST) == 28 && offsetof(GETDCDREQUEST, buffer) == 16);
typedef DWORD(WINAPI* GETDCDPROC)(GETDCDREQUEST* request);

// The DEVMODE's printer name, which fills its field without a NUL when it
// is 32 characters long.
std::string PrinterNameOf(const PCLDEVMODE* devmode) {
  return std::string(devmode->printerNameA, strnlen(devmode->printerNameA, sizeof devmode->printerNameA));
}

std::string RefKeyName(const PCLDEVMODE* devmode) { return std::string(kRefKeyFormat) + PrinterNameOf(devmode); }

// `format` with each "%s" replaced by the next text; other characters as
// they are, so a translated format cannot ask for arguments it has not got.
std::string FillFormat(const std::string& format, std::initializer_list<const char*> texts) {
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next != texts.end()) out += *next++ != nullptr ? *(next - 1) : "";
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Translated string `id` of the dialog DLL of the devmode's model, at most
// `limit` bytes; empty when it cannot be loaded.
std::string DialogString(const PCLDEVMODE* devmode, UINT id, UINT limit) {
  HMODULE dialog = LoadDialogDll(devmode->modelRecord.modelClass);
  if (dialog == nullptr) return {};
  std::string text(limit + 1, '\0');
  const int length = CallLoadXlatedString(dialog, 1, id, text.data(), limit);
  FreeLibrary(dialog);
  return length > 0 ? std::string(text.c_str()) : std::string();
}

// Shows a box to an interactive owner; without one records the text in
// printer data instead (a box in the spooler would wait for no one). The
// answer, IDCANCEL when recorded.
int ReportInstallFailure(HWND owner, HANDLE printer, const std::string& text, LPCSTR caption, UINT type) {
  if (owner != nullptr) return MessageBoxA(owner, text.c_str(), caption, type);
  TvrSetPrinterDataA(printer, kFailureValue, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
  return IDCANCEL;
}

// The Retry/Cancel box of a failed HKLM configuration; TRUE for Retry.
bool AskRetry(HWND owner, HANDLE printer, const PCLDEVMODE* devmode) {
  std::string format;
  for (UINT id = 3; format.size() < 4096; ++id) {
    const std::string part = DialogString(devmode, id, 4096);
    if (part.empty()) break;
    format += part;
  }
  if (format.size() > 4095) format.resize(4095);
  const std::string caption = DialogString(devmode, 2, 256);
  const std::string name = PrinterNameOf(devmode);
  const std::string text = FillFormat(format, {name.c_str()});
  return ReportInstallFailure(owner, printer, text, caption.c_str(), MB_ICONERROR | MB_RETRYCANCEL) == IDRETRY;
}

// Reads the text value `name` into `buffer` of `size` bytes, terminated;
// false when it is absent, empty or does not fit.
bool QueryString(HKEY key, LPCSTR name, LPSTR buffer, DWORD size) {
  DWORD type = 0, got = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &got) != ERROR_SUCCESS || got == 0 || got > size)
    return false;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &got) != ERROR_SUCCESS)
    return false;
  buffer[got < size ? got : size - 1] = '\0';
  return true;
}

// A file of the printer-data source, in the system folder or else the
// Windows folder; empty when in neither.
std::string FindConfigFile(LPCSTR name) {
  char folder[MAX_PATH + 1] = {};
  for (int pass = 0; pass < 2; ++pass) {
    const UINT length = pass == 0 ? GetSystemDirectoryA(folder, MAX_PATH) : GetWindowsDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) continue;
    std::string path(folder);
    if (path.back() != '\\') path += '\\';
    path += name;
    OFSTRUCT record{};
    if (OpenFile(path.c_str(), &record, OF_EXIST) != HFILE_ERROR) return path;
  }
  return {};
}

// The printer-data source: "PWConfigFlag" present and "PWConfigName" not
// empty; 1 applied, 0 not, -1 the utility is missing.
int ApplyPrinterDataSource(HWND owner, PCLDEVMODE* devmode, HANDLE printer, DWORD remote) {
  DWORD type = 0, needed = 0, flag = 0;
  if (TvrGetPrinterDataA(printer, "PWConfigFlag", &type, reinterpret_cast<LPBYTE>(&flag), sizeof flag, &needed) !=
      ERROR_SUCCESS)
    return 0;
  char name[kDescriptionSize + 1] = {}, file[kFileSize + 1] = {};
  if (TvrGetPrinterDataA(printer, "PWConfigName", &type, reinterpret_cast<LPBYTE>(name), kDescriptionSize, &needed) !=
          ERROR_SUCCESS ||
      name[0] == '\0')
    return 0;
  if (TvrGetPrinterDataA(printer, "PWConfigFile", &type, reinterpret_cast<LPBYTE>(file), kFileSize, &needed) !=
          ERROR_SUCCESS ||
      file[0] == '\0')
    return 0;
  const std::string path = FindConfigFile(file);
  if (path.empty()) return 0;
  const std::string caption = PrinterNameOf(devmode);
  const int result = GetAndApplyDCD(owner, caption.c_str(), path.c_str(), name, remote, kDvScopeAll, devmode, printer);
  if (result == 0) {
    const std::string text = FillFormat(DialogString(devmode, 1, 128), {path.c_str(), name});
    ReportInstallFailure(owner, printer, text, caption.c_str(), MB_ICONWARNING);
  }
  return result;
}

// Marks the settings as the installed defaults and records them.
void RecordInstalledDefaults(PCLDEVMODE* devmode, HANDLE printer) {
  devmode->profileKind = 4;
  devmode->profileId[0] = 2;
  devmode->profileId[1] = devmode->profileId[2] = devmode->profileId[3] = 0;
  BYTE config[32] = {};
  if (ReadPrinterConfig(printer, config) != 0) {
    TvrSetPrinterDataA(printer, "PrinterConfig", REG_BINARY, nullptr, 0);
    const BYTE zeros[32] = {};
    TvrSetPrinterDataA(printer, "CurrentDefaultCONFIG", REG_BINARY, zeros, sizeof zeros);
  }
  LPBYTE block = nullptr;
  DWORD size = 0;
  if (CreateDCDFromDevmode(devmode, kDvScopeDocument, &block, &size, printer, FALSE) == kDcdCreated) {
    TvrSetPrinterDataA(printer, "DCD_InstalledDocDefaults", REG_BINARY, block, size);
    GlobalFree(block);
  }
}

}  // namespace

DWORD ReadDrvCfgInstallRef(HANDLE, const PCLDEVMODE* devmode, LPSTR file, LPSTR description, LPDWORD remote,
                           LPDWORD fileLength, LPDWORD descriptionLength) {
  if (remote != nullptr) *remote = 0;
  if (fileLength != nullptr) *fileLength = 0;
  if (descriptionLength != nullptr) *descriptionLength = 0;
  if (devmode == nullptr || file == nullptr || description == nullptr) return 1;
  file[0] = description[0] = '\0';
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RefKeyName(devmode).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  auto closeKey = ScopeGuard([key] { RegCloseKey(key); });
  DWORD value = 0, type = 0, got = sizeof value;
  if (remote != nullptr && RegQueryValueExA(key, kRemote, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &got) ==
                               ERROR_SUCCESS &&
      got == sizeof value)
    *remote = value;
  if (!QueryString(key, kConfigFile, file, kFileSize) || !QueryString(key, kShortDesc, description, kDescriptionSize)) {
    file[0] = description[0] = '\0';
    return 1;
  }
  if (fileLength != nullptr) *fileLength = static_cast<DWORD>(std::strlen(file));
  if (descriptionLength != nullptr) *descriptionLength = static_cast<DWORD>(std::strlen(description));
  return 0;
}

DWORD WriteDrvCfgInstallRef(HANDLE printer, LPCSTR file, LPCSTR description) {
  TvrSetPrinterDataA(printer, kConfigFile, REG_SZ, reinterpret_cast<const BYTE*>(file),
                     static_cast<DWORD>(std::strlen(file) + 1));
  return TvrSetPrinterDataA(printer, kShortDesc, REG_SZ, reinterpret_cast<const BYTE*>(description),
                            static_cast<DWORD>(std::strlen(description) + 1));
}

void DeleteDrvCfgInstallRef(HANDLE, const PCLDEVMODE* devmode) {
  if (devmode != nullptr) RegDeleteKeyA(HKEY_LOCAL_MACHINE, RefKeyName(devmode).c_str());
}

HMODULE LoadSiblingDll(HMODULE module, LPCSTR fileName) {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    char* slash = std::strrchr(path, '\\');
    char* forward = std::strrchr(path, '/');
    if (forward != nullptr && (slash == nullptr || forward > slash)) slash = forward;
    const size_t folder = slash != nullptr ? size_t(slash - path + 1) : 0;
    if (folder + std::strlen(fileName) < MAX_PATH) {
      std::strcpy(path + folder, fileName);
      return LoadLibraryA(path);
    }
  }
  return LoadLibraryA(fileName);
}

int GetAndApplyDCD(HWND owner, LPCSTR caption, LPCSTR file, LPCSTR description, DWORD remote, DWORD scopeMask,
                   PCLDEVMODE* devmode, HANDLE printer) {
  HMODULE utility = LoadSiblingDll(gPclUiModule, kUtilityDll);
  auto getDcd = utility != nullptr ? GetProcAs<GETDCDPROC>(utility, "GetDCD") : nullptr;
  if (getDcd == nullptr) {
    // A missing utility is reported as such even when the translated text
    // cannot be had: the caller must not take it for a failed fetch.
    char code[16];
    std::snprintf(code, sizeof code, utility == nullptr ? "1[0x%04X]" : "3", 0u);
    const std::string text = DialogString(devmode, 23, 112) + " (" + kUtilityDll + ")" + code;
    if (utility != nullptr) FreeLibrary(utility);
    ReportInstallFailure(owner, printer, text, caption, MB_ICONWARNING);
    return -1;
  }
  GETDCDREQUEST request = {sizeof(GETDCDREQUEST), 1, file, description, nullptr, 0, remote};
  LPBYTE block = nullptr;
  DWORD size = 0;
  if (getDcd(&request) == 0 && request.bufferSize != 0) {
    const DWORD allocated = request.bufferSize;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, allocated);
    auto* buffer = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
    request.buffer = buffer;
    if (buffer != nullptr && getDcd(&request) == 0 && request.bufferSize != 0 && request.bufferSize <= allocated) {
      block = buffer;
      size = request.bufferSize;
    } else if (handle != nullptr) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
  }
  FreeLibrary(utility);
  if (block == nullptr) return 0;
  return DCDBlockToDevmode(caption, block, size, scopeMask, devmode, printer, TRUE) ? 1 : 0;
}

BOOL ApplyInstalledDrvCfgFor(PCLDEVMODE* devmode, HANDLE printer, HWND owner) {
  if (devmode == nullptr) return FALSE;
  char file[kFileSize + 1] = {}, description[kDescriptionSize + 1] = {};
  DWORD remote = 0, fileLength = 0, descriptionLength = 0;
  const bool haveRef =
      ReadDrvCfgInstallRef(printer, devmode, file, description, &remote, &fileLength, &descriptionLength) == 0;
  bool copied = false;
  if (haveRef) copied = WriteDrvCfgInstallRef(printer, file, description) == ERROR_SUCCESS;
  int result = 0;
  if (haveRef && file[0] != '\0' && description[0] != '\0') {
    for (;;) {
      result = GetAndApplyDCD(owner, PrinterNameOf(devmode).c_str(), file, description, remote, kDvScopeAll, devmode,
                              printer);
      if (result != 0) break;
      if (!AskRetry(owner, printer, devmode)) break;
    }
  }
  if (result <= 0 && !(haveRef && result < 0)) {
    const int second = ApplyPrinterDataSource(owner, devmode, printer, haveRef ? remote : 0);
    if (second > 0) result = second;
  }
  const bool applied = result > 0;
  if (applied) RecordInstalledDefaults(devmode, printer);
  // Without an owner nobody saw the failure: the reference stays, so the
  // step is tried again at the next assembly.
  const bool keepRef = !applied && owner == nullptr;
  if (copied && !keepRef) DeleteDrvCfgInstallRef(printer, devmode);
  return applied ? TRUE : FALSE;
}

BOOL ApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer) { return ApplyInstalledDrvCfgFor(devmode, printer, nullptr); }
