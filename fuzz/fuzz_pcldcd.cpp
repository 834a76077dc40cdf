// Fuzzes the PCL driver's reader of configuration blocks: the input is a
// block applied to a model's defaults through the settings table (all
// scopes, with the printer configuration updated), through
// DCDBlockToDevmode as the exports and the install step hand it over, and
// as the stored "DefDrvCfgData"; as the install reference's strings in
// HKLM; and as the records of the configuration-utility exports (the
// support record, and a conversion request's DEVMODE).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzzprinter.h"
#include "pclui/model/dcd/dcdexports.h"
#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kPrinter[] = "Fuzz Dcd";
HANDLE gPrinter = nullptr;
PCLDEVMODE gBase;

void SetUp() {
  gPrinter = FuzzInstallPrinter("pcldcd", {u"Fuzz Dcd", u"Torvane TL 2400 XL", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL",
                                           u"VJKEW2DA.DLL"});
  gPclUiModule = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                    _tvr_resource_count);
  std::memset(&gBase, 0, sizeof gBase);
  std::strcpy(gBase.driverNameA, "Torvane TL 2400 XL");
  SetDefaultPclDevMode(gPclUiModule, &gBase, 0, 0, gPrinter, u"Torvane TL 2400 XL");
  std::strcpy(gBase.printerNameA, kPrinter);
  FuzzKeepPrinterState();
}

// A locked movable copy of the input, as the block readers take it.
LPBYTE MovableCopy(const uint8_t* data, size_t size) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* block = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
  if (block != nullptr) std::memcpy(block, data, size);
  return block;
}

// The input as both strings of the printer's HKLM install reference.
void ReadReference(const uint8_t* data, size_t size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Torvane\\DrvCfg\\Fuzz Dcd", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "DCDConfigFile", 0, REG_SZ, data, static_cast<DWORD>(size));
  RegSetValueExA(key, "DCDShortDesc", 0, REG_SZ, data, static_cast<DWORD>(size < 300 ? size : 300));
  RegSetValueExA(key, "DCDRemoteConfigInstall", 0, REG_DWORD, data, static_cast<DWORD>(size < 4 ? size : 4));
  RegCloseKey(key);
  char file[261], description[257];
  DWORD remote = 0, fileLength = 0, descriptionLength = 0;
  (void)ReadDrvCfgInstallRef(gPrinter, &gBase, file, description, &remote, &fileLength, &descriptionLength);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Torvane\\DrvCfg\\Fuzz Dcd");
}

// The input as the support record (its text fields unterminated where the
// input says so), and as the DEVMODE of a conversion request.
void ReadRecords(const uint8_t* data, size_t size) {
  std::vector<BYTE> record(1204, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  (void)EnumDrvCfgSupport(record.data());
  std::vector<BYTE> devmode(data, data + size);
  std::vector<BYTE> request(1724, 0);
  const DWORD head[] = {1724, 1};
  std::memcpy(request.data(), head, sizeof head);
  const BYTE* pointer = devmode.data();
  std::memcpy(request.data() + 8, &pointer, sizeof pointer);
  const DWORD dmSize = static_cast<DWORD>(size), scope = 0x3;
  std::memcpy(request.data() + 12, &dmSize, 4);
  std::memcpy(request.data() + 16, &scope, 4);
  std::strcpy(reinterpret_cast<char*>(request.data() + 20), kPrinter);
  if (ConvertPrtIntoDCD(request.data()) == 0) {
    LPBYTE block = nullptr;
    std::memcpy(&block, request.data() + 1712, sizeof block);
    GlobalFree(block);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  const FuzzPrinterInput reset;
  if (size == 0 || size > 0x100000) return 0;
  PTAGSTREAM stream = nullptr;
  if (TAGSTREAM_Create(&stream)) {
    LPBYTE block = MovableCopy(data, size);
    if (block != nullptr && !TAGSTREAM_Attach(&stream, block, static_cast<DWORD>(size))) GlobalFree(GlobalHandle(block));
    PCLDEVMODE dm = gBase;
    DVCFGPAPERS papers{};
    DVCFGCONTEXT context{};
    context.scopeMask = kDvScopeAll;
    context.printerName = kPrinter;
    context.printer = gPrinter;
    context.updatePrinterConfig = 1;
    context.devmode = &dm;
    context.papers = &papers;
    (void)ApplyDCDToDevmode(&stream, &context);
    TAGSTREAM_Free(&stream);
  }
  PCLDEVMODE dm = gBase;
  LPBYTE block = MovableCopy(data, size);
  if (block != nullptr) (void)DCDBlockToDevmode(kPrinter, block, static_cast<DWORD>(size), 0x3, &dm, gPrinter, FALSE);
  SetPrinterDataA(gPrinter, "DefDrvCfgData", REG_BINARY, const_cast<uint8_t*>(data), static_cast<DWORD>(size));
  dm = gBase;
  (void)LoadDefDrvCfgData(kPrinter, "DefDrvCfgData", &dm, gPrinter, TRUE, TRUE);
  ReadReference(data, size);
  ReadRecords(data, size);
  return 0;
}
