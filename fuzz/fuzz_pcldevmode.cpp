// Fuzzes the readers of a caller's DEVMODE in the PCL UI DLL: the input's
// rest is taken as a DEVMODE (its own sizes cut to the bytes given) and its
// first byte picks what reads it: the validity test, the merge onto a
// model's defaults and the settings comparison; DrvConvertDevMode in both
// directions; or DrvDeviceCapabilities for one of four capabilities (each
// query assembles the printer's settings, so one reader an input keeps the
// inputs cheap; the corpus covers them all).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pclui/model/devmode/convdm.h"
#include "pclui/model/devmode/devcaps.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"
#include "fuzz/fuzzprinter.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

HANDLE gPrinter = nullptr;
PCLDEVMODE gBase;

// This DLL's resources, a printer of a model with custom sizes and its defaults.
void SetUp() {
  gPrinter = FuzzInstallPrinter("pcldevmode", {u"Fuzz Devmode", u"Torvane TL 2400 XL", u"VJKEW2DD.DLL",
                                                 u"VJKEW2DA.DLL", u"VJKEW2DA.DLL"});
  gPclUiModule = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                    _tvr_resource_count);
  std::memset(&gBase, 0, sizeof gBase);
  std::strcpy(gBase.driverNameA, "Torvane TL 2400 XL");
  SetDefaultPclDevMode(gPclUiModule, &gBase, 0, 0, gPrinter, u"Torvane TL 2400 XL");
  DrvDeviceCapabilities(gPrinter, const_cast<LPWSTR>(u"Fuzz Devmode"), DC_FIELDS, nullptr, nullptr);
  FuzzKeepPrinterState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (gPrinter == nullptr) SetUp();
  if (inputSize < 1) return 0;
  const uint8_t pick = input[0];
  const uint8_t* data = input + 1;
  const size_t size = inputSize - 1;
  const FuzzPrinterInput reset;
  // The DEVMODE as an application hands it over: aligned, and no larger
  // than its own sizes say (those are cut to the bytes given).
  std::vector<BYTE> bytes(size < sizeof(DEVMODEW) ? sizeof(DEVMODEW) : size + 4);
  if (size > 0) std::memcpy(bytes.data(), data, size);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  if (size < offsetof(DEVMODEW, dmFields)) return 0;
  if (dm->dmSize > size) dm->dmSize = static_cast<WORD>(size);
  if (size_t(dm->dmSize) + dm->dmDriverExtra > size) dm->dmDriverExtra = static_cast<WORD>(size - dm->dmSize);
  if (pick % 3 == 0) {
    IsValidPclDevmodeBytes(data, size);
    IsDevmodeCrcValid(dm);
    PCLDEVMODE out;
    MergePclDevMode(&out, dm, IsDevmodeCrcValid, &gBase, AcceptAnyDevmode, "Fuzz Devmode", gPrinter);
    AreDevmodeSettingsEqual(&out, &gBase);
    return 0;
  }
  if (pick % 3 == 1) {
    PCLDEVMODE converted = gBase;
    LONG room = sizeof converted;
    DrvConvertDevMode(const_cast<LPWSTR>(u"Fuzz Devmode"), dm, &converted.dmPublic, &room, CDM_CONVERT);
    std::vector<BYTE> back(size_t(dm->dmSize) + dm->dmDriverExtra + 4);
    std::memcpy(back.data(), bytes.data(), back.size() - 4);
    room = static_cast<LONG>(back.size() - 4);
    DrvConvertDevMode(const_cast<LPWSTR>(u"Fuzz Devmode"), &gBase.dmPublic, reinterpret_cast<DEVMODEW*>(back.data()),
                      &room, CDM_CONVERT);
    return 0;
  }
  static const WORD kIndices[] = {DC_FIELDS, DC_ENUMRESOLUTIONS, DC_BINS, DC_PAPERSIZE};
  const WORD index = kIndices[(pick / 3) % std::size(kIndices)];
  // The answer's room, kept from input to input: it is only written.
  static std::vector<BYTE> caps(64 * 1024);
  if (DrvDeviceCapabilities(gPrinter, const_cast<LPWSTR>(u"Fuzz Devmode"), index, nullptr, dm) < 512)
    DrvDeviceCapabilities(gPrinter, const_cast<LPWSTR>(u"Fuzz Devmode"), index, caps.data(), dm);
  return 0;
}
