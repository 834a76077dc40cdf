// Fuzzes the PCL UI DLL's readers of single stored values: the input's first
// byte picks one, the rest is its content. "ALIAS" (the per-program choices),
// "CurrentDevmode" in printer data and in the per-user key (the stored
// settings), a tag-stream value in either store, and the driver INI
// (VJKEW2DD.INI in the Windows directory, which names the model).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzprinter.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/store/modelalias.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/model/store/tagstream.h"

namespace {

constexpr char kDriver[] = "Torvane TL 2400 XL";
HANDLE gPrinter = nullptr;

void SetUp() {
  gPrinter = FuzzInstallPrinter("storedvalues", {u"Fuzz Values", u"Torvane TL 2400 XL", u"VJKEW2DD.DLL",
                                                   u"VJKEW2DA.DLL", u"VJKEW2DA.DLL"});
  gPclUiModule = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                    _tvr_resource_count);
  // The printer as the driver leaves it after its first use (its settings
  // assembled once and what that stores kept), so that no input pays for a
  // first use again; an input can still store values of its own.
  PCLDEVMODE dm;
  std::memset(&dm, 0, sizeof dm);
  LoadPclEnvironment(gPrinter, gPclUiModule, &dm, "Fuzz Values");
  FuzzKeepPrinterState();
}

// Stores the value in the printer's per-user key (HKEY_CURRENT_USER).
void PutUserValue(const char* name, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Fuzz Values", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_BINARY, data, size);
  RegCloseKey(key);
}

void ReadAlias(const BYTE* data, DWORD size, bool text) {
  SetPrinterDataA(gPrinter, "ALIAS", text ? REG_SZ : REG_BINARY, data, size);
  GetAppAliasValue(kAliasGraphicsModePerProgram, gPrinter, "GraphicMode", kAliasGraphicsModePerProgram);
  GetAppAliasValue(kAliasSpoolPerProgram, gPrinter, "MetaSpool", kAliasSpoolPerProgram);
  std::string alias(reinterpret_cast<const char*>(data), std::min<DWORD>(size, kAliasValueMax));
  FindAliasValue(alias.c_str(), "FUZZ", "MetaSpool", 2);
}

void ReadSettings(const BYTE* data, DWORD size, bool user) {
  if (user) {
    PutUserValue("CurrentDevmode", data, size);
  } else {
    SetPrinterDataA(gPrinter, "CurrentDevmode", REG_BINARY, data, size);
  }
  PCLDEVMODE out;
  ReadCurrentDevmode(gPrinter, "CurrentDevmode", reinterpret_cast<LPBYTE>(&out), sizeof out);
  std::memset(&out, 0, sizeof out);
  LoadPclEnvironment(gPrinter, gPclUiModule, &out, "Fuzz Values");
}

void WalkChunks(PTAGSTREAM* stream, int depth) {
  DWORD tag = 0;
  while (depth < 32 && TAGSTREAM_EnterChunk(stream, &tag)) {
    BYTE bytes[16];
    WORD code = 0;
    (void)ReadStringItem(stream, &code, bytes, sizeof bytes);
    WalkChunks(stream, depth + 1);
    if (!TAGSTREAM_CloseChunk(stream)) return;
  }
}

void ReadTagValue(const BYTE* data, DWORD size, bool printerDataOnly) {
  SetPrinterDataA(gPrinter, "FuzzTags", REG_BINARY, data, size);
  if (!printerDataOnly) PutUserValue("FuzzTags", data, size);
  PTAGSTREAM stream = nullptr;
  if (!TAGSTREAM_Create(&stream)) return;
  if (TAGSTREAM_LoadValue(&stream, nullptr, "FuzzTags", gPrinter, printerDataOnly ? 1 : 0)) WalkChunks(&stream, 0);
  TAGSTREAM_Free(&stream);
}

void ReadDriverIni(const BYTE* data, DWORD size) {
  CHAR path[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(path, MAX_PATH - 16);
  if (length == 0 || length >= MAX_PATH - 16) return;
  std::strcat(path, "\\VJKEW2DD.INI");
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (size > 0) WriteFile(file, data, size, &written, nullptr);
  CloseHandle(file);
  GetModelIndex(gPclUiModule, kDriver);
  PCLDEVMODE dm;
  std::memset(&dm, 0, sizeof dm);
  std::strcpy(dm.driverNameA, kDriver);
  SetDefaultPclDevMode(gPclUiModule, &dm, 0, 0, gPrinter, u"Fuzz Values");
  DeleteFileA(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  const FuzzPrinterInput reset;
  if (size < 1 || size > 1 << 16) return 0;
  const BYTE* value = data + 1;
  const DWORD length = static_cast<DWORD>(size - 1);
  const bool variant = (data[0] & 0x80) != 0;
  switch (data[0] % 4) {
    case 0: ReadAlias(value, length, variant); break;
    case 1: ReadSettings(value, length, variant); break;
    case 2: ReadTagValue(value, length, variant); break;
    default: ReadDriverIni(value, length); break;
  }
  return 0;
}
