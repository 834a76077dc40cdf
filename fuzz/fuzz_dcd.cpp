// Fuzz target of the PostScript DCD reader: the block applier with the
// driver's dispatchers and item readers over a default PSDEVMODE and the
// printer properties of an installed printer (whose PPD has the groups that
// the readers select in), and a walk that enters every record and reads each
// one as a string sub-record into an ANSI and a wide field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz/fuzzprinter.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/ppdcache.h"
#include "psui/core/ppdload.h"
#include "psui/core/prtdata.h"

namespace {

constexpr char16_t kPrinter[] = u"Fuzz PS DCD";
constexpr char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize Letter: \"a\"\n*PageSize A4: \"b\"\n"
    "*CloseUI: *PageSize\n*PaperDimension Letter: \"612 792\"\n*PaperDimension A4: \"595 842\"\n"
    "*ImageableArea Letter: \"12 12 600 780\"\n*ImageableArea A4: \"12 12 583 830\"\n"
    "*OpenUI *Resolution: PickOne\n*DefaultResolution: 600dpi\n*Resolution 600dpi: \"i\"\n*CloseUI: *Resolution\n"
    "*OpenUI *JCLQKImageSmoothing: PickOne\n*DefaultJCLQKImageSmoothing: PrtSet\n"
    "*JCLQKImageSmoothing PrtSet: \"\"\n*JCLQKImageSmoothing True: \"\"\n*JCLQKImageSmoothing False: \"\"\n"
    "*CloseUI: *JCLQKImageSmoothing\n"
    "*OpenGroup: InstallableOptions\n*OpenUI *VMOption: PickOne\n*DefaultVMOption: 16MB\n"
    "*VMOption 16MB: \"1000\"\n*VMOption 32MB: \"2000\"\n*CloseUI: *VMOption\n"
    "*CloseGroup: InstallableOptions\n";

HANDLE gPrinter = nullptr;
PPDOBJ* gPpd = nullptr;

void SetUp() {
  gPrinter = FuzzInstallPrinter("dcd", {kPrinter, u"Torvane PS Fuzz", u"VJKEW1DD.DLL", u"VJKEW1P3.PPD",
                                         u"VJKEW1DA.DLL"});
  std::ofstream(FuzzStateDir() + "-drivers/VJKEW1P3.PPD", std::ios::binary) << kPpd;
  InitializeCriticalSection(&psuiSemaphore);
  InitPpdCache();
  gPpd = LoadPrinterPpd(gPrinter);  // kept, so that the readers find it in the cache
  if (gPpd == nullptr) abort();
  FuzzKeepPrinterState();
}

void WalkAll(TagParseCntrl* reader) {
  TagInfo info;
  while (TagParse_Open(reader, &info)) {
    TagParseCntrl copy = *reader;
    char ansi[8];
    WCHAR wide[4];
    DWORD count = 0;
    (void)ParseStringSubTag(&copy, ansi, sizeof(ansi), &count, 0, 0);
    copy = *reader;
    (void)ParseStringSubTag(&copy, wide, sizeof(wide), &count, 0, kTagFlagWide);
    WalkAll(reader);
    TagParse_Close(reader);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) SetUp();
  if (size == 0 || size > 0xFFFFFFFFu) return 0;
  const FuzzPrinterInput reset;
  PSDEVMODE dm;
  SetDefaultDevMode(&dm, kPrinter, gPpd, FALSE);
  PRINTERDATA* printerData = DefaultPrinterProperties(gPrinter, gPpd);
  if (printerData == nullptr) return 0;
  (void)ApplyDcdBlock(gPrinter, &dm, printerData, data, static_cast<DWORD>(size));
  GlobalFree(printerData);
  TagParseCntrl* reader = TagParse_InitCntrl(data, static_cast<DWORD>(size));
  if (reader != nullptr) WalkAll(reader);
  TagParse_FreeCntrlAll(reader);
  return 0;
}
