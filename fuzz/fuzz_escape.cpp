// Fuzzes the renderer's escape body in direct mode: each input enables a PDEV
// (language and job settings from its first byte) in a spool job, then sends
// escape records to DrvEscape, each with its own code, sizes and input bytes.
// Record: code (4 bytes), input size (2), output size (2), flags (1), input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "fuzz/fuzzpcldev.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/hooks/pdev_build.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {


// One spool job serves this many inputs before it is thrown away and another
// started, so neither its file nor the spooler's job records keep growing.
constexpr int kInputsPerJob = 512;

HANDLE gPrinter = nullptr;
PCLDEVMODE gBase;

// The printer with the driver file registered as a module of this program,
// and the base DEVMODE that inputs are laid over.
void SetUp() {
  gPrinter = FuzzInstallRenderer("escape", u"Fuzz Escape");
  FuzzStoreEmptyFontValues(gPrinter);
  FuzzBasePclDevmode(&gBase, u"Fuzz Escape");
}

// The job settings of the first byte: language, watermark layer, follow-up
// pass, an associated form, and whether the document is started.
void ApplyConfig(uint8_t config, PCLDEVMODE* dm) {
  static constexpr BYTE kPdls[] = {0, 1, 2, 5};
  dm->graphicsMode = kPdls[config & 3];
  dm->watermarkOptions[0] = (config >> 2) & 1;
  dm->watermarkOptions[1] = (config >> 3) & 3;
  dm->watermarkOptions[2] = 3;
  dm->watermarkOptions[3] = 4;
  if ((config & 0x20) != 0) dm->jobOrigin = 0x80;
  if ((config & 0x40) != 0) {
    dm->pageFormats[0].paperId = 650;
    dm->formWatermarkId1 = 5, dm->formWatermarkId2 = 6;
    dm->formWatermarkOption1 = 2, dm->formWatermarkOption2 = 2;
  }
}

}  // namespace

// The renderer stores no printer data, so the printer needs no reset between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  if (size < 1) return 0;
  PCLDEVMODE dm = gBase;
  ApplyConfig(data[0], &dm);
  const DWORD job = FuzzCurrentJob(gPrinter, kInputsPerJob);
  GDIINFO gdi{};
  DEVINFO devinfo{};
  WCHAR port[] = u"LPT1:";
  WCHAR device[] = u"Fuzz Escape";
  PDEV* pdev = reinterpret_cast<PDEV*>(DrvEnablePDEV(&dm.dmPublic, port, 0, nullptr, sizeof gdi,
                                                     reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo,
                                                     nullptr, device, gPrinter));
  if (pdev == nullptr) abort();  // the base DEVMODE is valid in every configuration
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  so.iType = STYPE_DEVICE;
  if ((data[0] & 0x80) == 0) DrvStartDoc(&so, const_cast<LPWSTR>(u"Fuzz"), job);
  for (size_t at = 1; size - at >= kFuzzEscapeRecordHead;) at += FuzzSendEscapeRecord(&so, data + at, size - at, gBase);
  DrvEndDoc(&so, 0);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  return 0;
}
