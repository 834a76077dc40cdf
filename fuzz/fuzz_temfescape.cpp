// Fuzzes the recorder's escape body: each input enables a PDEV in recorded
// mode (language from its first byte) in a spool job, then sends escape
// records to DrvEscape: the page set-up records, DEVMODEs, option records,
// instruction pictures and pass-through bytes that a print processor or the
// UI DLL hands back, each record one FuzzSendEscapeRecord (fuzzpcldev.h).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "fuzz/fuzzpcldev.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "win/windows.h"

namespace {

constexpr int kInputsPerJob = 512;

HANDLE gPrinter = nullptr;
PCLDEVMODE gBase;

void SetUp() {
  gPrinter = FuzzInstallRenderer("temfescape", u"Fuzz Recorder");
  FuzzStoreEmptyFontValues(gPrinter);
  FuzzBasePclDevmode(&gBase, u"Fuzz Recorder");
}

// The job settings of the first byte: language, hand duplex with the
// instruction page, the watermark layer, and whether the document is started.
void ApplyConfig(uint8_t config, PCLDEVMODE* dm) {
  static constexpr BYTE kPdls[] = {2, 4, 0, 1};
  dm->graphicsMode = kPdls[config & 3];
  dm->jobOrigin = 4;
  if ((config & 0x04) != 0) {
    dm->modelRecord.finishCaps |= MODEL_FINISH_DUPLEX_A;
    dm->duplexUnit = 0;
    dm->dmPublic.dmDuplex = 2;
    dm->manualDuplexInstructions = 1;
  }
  if ((config & 0x08) != 0) dm->dmPublic.dmOrientation = 2;
  dm->watermarkOptions[1] = (config >> 4) & 3;
  dm->watermarkOptions[2] = 3;
  dm->watermarkOptions[3] = 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  if (size < 1) return 0;
  PCLDEVMODE dm = gBase;
  ApplyConfig(data[0], &dm);
  const DWORD job = FuzzCurrentJob(gPrinter, kInputsPerJob);
  GDIINFO gdi{};
  DEVINFO devinfo{};
  WCHAR port[] = u"LPT1:";
  WCHAR device[] = u"Fuzz Recorder";
  PDEV* pdev = reinterpret_cast<PDEV*>(DrvEnablePDEV(&dm.dmPublic, port, 0, nullptr, sizeof gdi,
                                                     reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo,
                                                     nullptr, device, gPrinter));
  if (pdev == nullptr || pdev->bOutputMode != 4) abort();  // the base DEVMODE records in every configuration
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  so.iType = STYPE_DEVICE;
  if ((data[0] & 0x80) == 0) DrvStartDoc(&so, const_cast<LPWSTR>(u"Fuzz"), job);
  for (size_t at = 1; size - at >= kFuzzEscapeRecordHead;) at += FuzzSendEscapeRecord(&so, data + at, size - at, gBase);
  DrvEndDoc(&so, 0);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  return 0;
}
