// Fuzzes the PostScript UI DLL's entry points that take a caller's DEVMODE
// with a printer (DrvDeviceCapabilities, DevQueryPrintEx, FillUiData with the
// constraint walk of its selections, the DEVMODE calls' ExtDeviceModeNTEx)
// and the assembly of the current settings from stored values (the stored
// DEVMODE in the per-user key or printer data, "UpdatePaperName",
// "UpdatePaperSize", "SWEnable", the per-group option keywords, the default
// user's text stamps). The printer's PPD is a small built-in one in the
// driver folder, parsed once through the PPD cache; the printer starts each
// input with its settings saved as after a first use.
// Input: the mode byte (its high bit: a printer whose settings were never
// saved), a parameter byte, then the DEVMODE or stored value.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "fuzz/fuzzprinter.h"
#include "psui/core/devcaps.h"
#include "psui/core/environ.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppdcache.h"
#include "psui/core/prtdata.h"
#include "psui/core/uidata.h"
#include "psui/pages/constraints.h"

namespace {

constexpr char16_t kPrinter[] = u"Fuzz PS Environ";
constexpr char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n*Throughput: \"30\"\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize Letter: \"a\"\n*PageSize A4: \"b\"\n"
    "*CloseUI: *PageSize\n*PaperDimension Letter: \"612 792\"\n*PaperDimension A4: \"595 842\"\n"
    "*ImageableArea Letter: \"12 12 600 780\"\n*ImageableArea A4: \"12 12 583 830\"\n"
    "*OpenUI *InputSlot: PickOne\n*DefaultInputSlot: Tray1\n*InputSlot Tray1: \"c\"\n*InputSlot Tray2: \"d\"\n"
    "*CloseUI: *InputSlot\n*OpenUI *Duplex: PickOne\n*DefaultDuplex: None\n*Duplex None: \"e\"\n"
    "*Duplex DuplexTumble: \"f\"\n*CloseUI: *Duplex\n*OpenUI *Collate: Boolean\n*DefaultCollate: True\n"
    "*Collate True: \"g\"\n*Collate False: \"h\"\n*CloseUI: *Collate\n*OpenUI *Resolution: PickOne\n"
    "*DefaultResolution: 600dpi\n*Resolution 600dpi: \"i\"\n*Resolution 1200dpi: \"j\"\n*CloseUI: *Resolution\n"
    "*OpenGroup: InstallableOptions\n*OpenUI *Duplexer: Boolean\n*DefaultDuplexer: False\n*Duplexer True: \"\"\n"
    "*Duplexer False: \"\"\n*CloseUI: *Duplexer\n*OpenUI *InstalledMemory: PickOne\n*DefaultInstalledMemory: 64MB\n"
    "*InstalledMemory 64MB: \"\"\n*InstalledMemory 128MB: \"\"\n*CloseUI: *InstalledMemory\n"
    "*CloseGroup: InstallableOptions\n*UIConstraints: *Duplex DuplexTumble *Duplexer False\n";

HANDLE gPrinter = nullptr;

void SetUp() {
  gPrinter = FuzzInstallPrinter("psenviron", {kPrinter, u"Torvane PS Fuzz", u"VJKEW1DD.DLL", u"VJKEW1P3.PPD",
                                               u"VJKEW1DA.DLL"});
  std::ofstream(FuzzStateDir() + "-drivers/VJKEW1P3.PPD", std::ios::binary) << kPpd;
  InitializeCriticalSection(&psuiSemaphore);
  InitPpdCache();
  // The printer as the driver leaves it after its first use: the settings
  // assembled and saved, and the switches stored (off), so that each input
  // starts from stored values rather than asking for absent ones, which the
  // driver repeats ten times. An input can still start from a fresh printer.
  PPDOBJ* ppd = LoadPrinterPpd(gPrinter);
  if (ppd == nullptr) abort();
  PSDEVMODE dm{};
  PRINTERDATA* printerData = nullptr;
  if (!MakeEnvironment(gPrinter, kPrinter, &dm, &printerData, ppd)) abort();
  GlobalFree(printerData);
  UnloadPpdFile(ppd);
  const DWORD off = 0;
  for (const char16_t* name : {u"PS2Fonts", u"UseNoPJL", u"UseWinBinIndex", u"TTFontSubTableVer"})
    SetPrinterDataW(gPrinter, name, REG_DWORD, reinterpret_cast<const BYTE*>(&off), 4);
  FuzzKeepPrinterState();
}

// The caller's DEVMODE: the bytes given, padded with zeros to what its header
// claims, since these entry points take the header's word for its size.
std::vector<BYTE> CallerDevMode(const BYTE* data, size_t size) {
  std::vector<BYTE> b(data, data + size);
  b.resize(std::max<size_t>(b.size(), sizeof(DEVMODEW)), 0);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(b.data());
  b.resize(std::max<size_t>(b.size(), size_t(dm->dmSize) + dm->dmDriverExtra), 0);
  return b;
}

// A query, with an output buffer or (the high bit of `query`) only counting.
void Capabilities(BYTE query, DEVMODEW* dm) {
  std::vector<BYTE> output((query & 0x80) != 0 ? 0 : 64 * 1024);
  DrvDeviceCapabilities(gPrinter, const_cast<LPWSTR>(kPrinter), query & 0x7F, output.empty() ? nullptr : output.data(),
                        dm);
}

void Query(DEVMODEW* dm) {
  WCHAR error[256] = {};
  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, gPrinter, dm, error, 256, 0};
  DevQueryPrintEx(&info);
}

// The sheet context of the caller's DEVMODE, and the constraint walk of
// every group over the selections it took from it.
void Sheet(DEVMODEW* dm) {
  UIDATA* ui = FillUiData(gPrinter, dm);
  if (ui == nullptr) return;
  for (UIGROUP* g = ui->ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    EnumConstraintConflictsForOptFeat(g, ui, &ui->devMode, nullptr, nullptr);
  DestroyUiData(ui);
}

// The caller's record of `size` bytes, as the DEVMODE calls are given it.
void DevModeCall(BYTE mode, const BYTE* data, size_t size) {
  PPDOBJ* ppd = LoadPrinterPpd(gPrinter);
  if (ppd == nullptr) return;
  PSDEVMODE out{};
  PRINTERDATA* printerData = nullptr;
  ExtDeviceModeNTEx(gPrinter, kPrinter, size > 0 ? reinterpret_cast<const DEVMODEW*>(data) : nullptr,
                    static_cast<DWORD>(size), &out, &printerData, ppd, mode & (DM_IN_BUFFER | DM_OUT_BUFFER));
  if (printerData != nullptr) GlobalFree(printerData);
  UnloadPpdFile(ppd);
}

// Stores the input in the values the settings are assembled from (which ones
// by the bits of `which`), then assembles them.
void Stored(BYTE which, const BYTE* data, size_t size) {
  const DWORD n = static_cast<DWORD>(size);
  HKEY user = nullptr;
  if ((which & 0x01) != 0 &&
      RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Fuzz PS Environ", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &user, nullptr) == ERROR_SUCCESS) {
    RegSetValueExW(user, u"CurDefPSDEVMODE", 0, REG_BINARY, data, n);
    RegCloseKey(user);
  }
  if ((which & 0x02) != 0) {
    SetPrinterDataW(gPrinter, u"CurDefPSDEVMODESize", REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    SetPrinterDataW(gPrinter, u"CurDefPSDEVMODE", REG_BINARY, data, n);
  }
  if ((which & 0x04) != 0) {
    SetPrinterDataW(gPrinter, u"UpdatePaperName", REG_SZ, data, std::min<DWORD>(n, 64));
    SetPrinterDataW(gPrinter, u"UpdatePaperSize", REG_DWORD, data, std::min<DWORD>(n, 4));
  }
  if ((which & 0x08) != 0) SetPrinterDataW(gPrinter, u"SWEnable", REG_BINARY, data, std::min<DWORD>(n, 4));
  if ((which & 0x10) != 0) {
    // The option keywords of a document group and of an installable one.
    const DWORD text = std::min<DWORD>(n, 255);
    for (const char16_t* group : {u"Duplex", u"PageSize", u"Duplexer", u"InstalledMemory"})
      SetPrinterDataW(gPrinter, group, REG_SZ, data, text);
  }
  if ((which & 0x20) != 0) {
    // Text stamps of the default user, moved into the user's list; a count of
    // at most 255 keeps each run short.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
      DWORD count = n > 0 ? data[0] : 0;
      RegSetValueExW(key, u"Number of Watermark Strings", 0, (which & 0x40) != 0 ? REG_BINARY : REG_DWORD,
                     reinterpret_cast<const BYTE*>(&count), 4);
      RegSetValueExW(key, u"Watermark1", 0, REG_SZ, data, n);
      RegCloseKey(key);
    }
    RestoreRegKeyInfo(kPrinter, gPrinter);
  }
  PPDOBJ* ppd = LoadPrinterPpd(gPrinter);
  if (ppd == nullptr) return;
  PSDEVMODE dm{};
  PRINTERDATA* printerData = nullptr;
  if (MakeEnvironment(gPrinter, kPrinter, &dm, &printerData, ppd) && printerData != nullptr) GlobalFree(printerData);
  UnloadPpdFile(ppd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t length) {
  if (gPrinter == nullptr) SetUp();
  if (length < 2 || length > 1 << 16) return 0;
  const FuzzPrinterInput reset;
  if ((input[0] & 0x80) != 0) {
    // A printer whose settings were never saved: everything is rebuilt.
    for (const char16_t* name : {u"PrinterDataSize", u"PrinterData", u"CurDefPSDEVMODESize", u"CurDefPSDEVMODE"})
      DeletePrinterDataW(gPrinter, name);
  }
  const BYTE* data = input + 2;
  const size_t size = length - 2;
  std::vector<BYTE> caller = CallerDevMode(data, size);
  auto* dm = size > 0 ? reinterpret_cast<DEVMODEW*>(caller.data()) : nullptr;
  switch ((input[0] & 0x7F) % 5) {
    case 0: Capabilities(input[1], dm); break;
    case 1: Query(dm); break;
    case 2: Sheet(dm); break;
    case 3: DevModeCall(input[1], caller.data(), size); break;
    default: Stored(input[1], data, size); break;
  }
  return 0;
}
