// Fuzzes the renderer's readers of stored printer data: the input's rest is
// stored as "FontSubstitutes", "DBCSpfm", "Compress" and "OutputRedirect"
// (type and which ones from the first byte), then a PDEV is enabled (in
// recorded mode when the first byte asks, where "Compress" is read) and a
// document of one page printed into a spool job.
#include <cstdint>

#include "fuzz/fuzzpcldev.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz Render Values";
HANDLE gPrinter = nullptr;

// Bits of the first byte.
constexpr uint8_t kRecorded = 0x01;   // spool choice 1: the recorder
constexpr uint8_t kTextType = 0x02;   // REG_SZ rather than REG_BINARY
constexpr uint8_t kSkipFonts = 0x04;  // leave "FontSubstitutes" and "DBCSpfm" absent
constexpr uint8_t kSkipOther = 0x08;  // leave "Compress" and "OutputRedirect" absent

// Stores the input's values, or deletes those its first byte leaves absent:
// the renderer writes no printer data, so each input sees only its own values
// and the printer is otherwise as installed (the values go again when the
// input ends).
void Store(uint8_t config, const BYTE* data, DWORD size) {
  static const BYTE kNothing = 0;
  const BYTE* bytes = size > 0 ? data : &kNothing;
  const DWORD type = (config & kTextType) != 0 ? REG_SZ : REG_BINARY;
  auto put = [&](const char16_t* name, bool absent) {
    if (absent) DeletePrinterDataW(gPrinter, name);
    else SetPrinterDataW(gPrinter, name, type, bytes, size);
  };
  put(u"FontSubstitutes", (config & kSkipFonts) != 0);
  put(u"DBCSpfm", (config & kSkipFonts) != 0);
  put(u"Compress", (config & kSkipOther) != 0);
  put(u"OutputRedirect", (config & kSkipOther) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) gPrinter = FuzzInstallRenderer("rendervalues", kDevice);
  if (size < 1 || size > 1 << 16) return 0;
  const FuzzPrinterInput reset;
  Store(data[0], data + 1, static_cast<DWORD>(size - 1));
  PCLDEVMODE dm;
  FuzzBasePclDevmode(&dm, kDevice);
  FuzzSmallPage(&dm);
  if ((data[0] & kRecorded) != 0) dm.spoolMode = 1;
  FUZZDEVICE dev;
  if (!FuzzEnableDevice(dev, &dm.dmPublic, gPrinter, kDevice)) return 0;
  if (DrvStartDoc(dev.pso, const_cast<LPWSTR>(u"Fuzz"), FuzzCurrentJob(gPrinter, 256))) {
    FuzzPlayPage(dev, 4, [](POINTL) {});
    DrvEndDoc(dev.pso, 0);
  }
  return 0;
}
