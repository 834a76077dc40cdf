// Fuzzes the reader of the DEVMODE an application hands the PCL document
// events with escape 5021: the input is the escape's input, checked and, when
// it passes, stored as the printer's current settings (the printer's data
// goes back to its installed state between inputs).
#include <cstdint>
#include <vector>

#include "fuzz/fuzzprinter.h"
#include "pclescape.h"
#include "pclui/events/docevents.h"
#include "pclui/model/tables/pclutil.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

HANDLE gPrinter = nullptr;

// This DLL's resources and a printer of the model the seeds were made for.
void SetUp() {
  gPrinter = FuzzInstallPrinter("pcldocevents", {u"Fuzz DocEvents", u"Torvane TC 3500", u"VJKEW2DD.DLL",
                                                   u"VJKEW2DA.DLL", u"VJKEW2DA.DLL"});
  gPclUiModule = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                    _tvr_resource_count);
  FuzzKeepPrinterState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (gPrinter == nullptr) SetUp();
  const FuzzPrinterInput reset;
  // The application's buffer, exactly as large as it says.
  std::vector<char> bytes(input, input + inputSize);
  struct {
    int code;
    int inSize;
    LPCSTR in;
  } escape{static_cast<int>(PCLESC_SAVE_DEVMODE), static_cast<int>(inputSize), bytes.empty() ? nullptr : bytes.data()};
  DrvDocumentEvent(gPrinter, nullptr, DOCUMENTEVENT_ESCAPE, sizeof escape, &escape, 0, nullptr);
  return 0;
}
