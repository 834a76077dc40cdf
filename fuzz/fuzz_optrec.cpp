// Fuzzes the readers of the option records' outside bytes: the first byte
// gives the size (0-40) of a stored "PrinterConfig" value that the next bytes
// fill, which the context's installed configuration reads; the rest is a
// PCLDEVMODE (zero-padded) loaded into the option records of a TL 2400 XL
// sheet, written back and handed to RefreshProc with every record changed.
#include <cstdint>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "fuzz/fuzzprinter.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

HANDLE gPrinter = nullptr;
PCLDEVMODE gWorking, gDefaults;
PCLUIDATA gContext;

void SetUp() {
  gPrinter = FuzzInstallPrinter("optrec", {u"Fuzz Optrec", u"Torvane TL 2400 XL", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL",
                                           u"VJKEW2DA.DLL"});
  gPclUiModule = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                    _tvr_resource_count);
  std::memset(&gDefaults, 0, sizeof gDefaults);
  std::strcpy(gDefaults.driverNameA, "Torvane TL 2400 XL");
  SetDefaultPclDevMode(gPclUiModule, &gDefaults, 0, 0, gPrinter, u"Torvane TL 2400 XL");
  gWorking = gDefaults;
  gContext.self = gContext.selfEnd = &gContext;
  gContext.printer = gPrinter;
  gContext.heap = HeapCreate(1, 8192, 0);
  gContext.workingDevmode = &gWorking;
  gContext.defaultDevmode = &gDefaults;
  gContext.pclUiModule = gPclUiModule;
  gContext.modelIndex = gWorking.modelRecord.optionModel;
  BuildOptRecList(&gContext, gDefaults, gPrinter, 0, nullptr, 10, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  if (gContext.optRecs == nullptr || size == 0) return 0;
  const FuzzPrinterInput reset;
  size_t configSize = data[0] % 41;
  if (configSize > size - 1) configSize = size - 1;
  if (configSize > 0)
    SetPrinterDataA(gPrinter, "PrinterConfig", REG_BINARY, const_cast<uint8_t*>(data + 1),
                    static_cast<DWORD>(configSize));
  LoadInstalledConfig(&gContext);
  PCLDEVMODE loaded{};
  const size_t rest = size - 1 - configSize;
  std::memcpy(&loaded, data + 1 + configSize, rest < sizeof loaded ? rest : sizeof loaded);
  std::vector<BYTE> list(gContext.appliedOptRecs, gContext.appliedOptRecs + gContext.optRecsSize);
  DevmodeToOptRecs(list.data(), &loaded, &gContext);
  PCLDEVMODE written = loaded;
  OptRecsToDevmode(list.data(), &written);
  for (LPBYTE rec = list.data(); Get16Le(rec) != 0; rec += Get16Le(rec)) rec[5] = 1;
  RefreshProc(list.data());
  return 0;
}
