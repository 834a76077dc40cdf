// Fuzzes the renderer's reading of a caller's DEVMODE: the input patches a
// valid PCLDEVMODE into the caller's one, which GDI hands over in a buffer of
// the size its own header states. An accepted one goes through DrvEnablePDEV,
// DrvEnableSurface, a page (document start, page start, the band walk, the
// page end), DrvResetPDEV onto a second PDEV of the same DEVMODE, a second
// page there, the document end and the disables; the output goes to a job.
// Record: offset in the DEVMODE (2 bytes), count (1), that many bytes.
#include <cstdint>

#include "byteorder.h"
#include "fuzz/fuzzpcldev.h"

namespace {

constexpr char16_t kDevice[] = u"Fuzz PDEV";
constexpr int kMostBands = 64;
HANDLE gPrinter = nullptr;

// The caller's DEVMODE: the base (the small page, so that an input that
// leaves the page alone gets a small band) with the input's patches (bytes
// beyond the base's 1256 are zero), cut to dmSize + dmDriverExtra; empty when
// its header is shorter than the public fields that hold the sizes.
std::vector<BYTE> CallerDevmode(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(0x10000 + 0x100, 0);
  FuzzBasePclDevmode(reinterpret_cast<PCLDEVMODE*>(bytes.data()), kDevice);
  FuzzSmallPage(reinterpret_cast<PCLDEVMODE*>(bytes.data()));
  for (size_t at = 0; size - at >= 3;) {
    const size_t offset = Get16Le(data + at);
    const size_t count = std::min<size_t>(data[at + 2], size - at - 3);
    std::memcpy(bytes.data() + offset, data + at + 3, count);
    at += 3 + count;
  }
  DEVMODEW head;
  std::memcpy(&head, bytes.data(), sizeof head);
  const size_t whole = size_t(head.dmSize) + head.dmDriverExtra;
  if (head.dmSize < offsetof(DEVMODEW, dmFields)) return {};
  bytes.resize(whole);
  return bytes;
}

void PrintTwoPages(FUZZDEVICE& dev, DEVMODEW* dm) {
  const DWORD job = FuzzCurrentJob(gPrinter, 256);
  if (!DrvStartDoc(dev.pso, const_cast<LPWSTR>(u"Fuzz"), job)) return;
  FuzzPlayPage(dev, kMostBands, [](POINTL) {});
  FUZZDEVICE next;
  if (FuzzEnableDevice(next, dm, gPrinter, kDevice) && DrvResetPDEV(dev.pdev, next.pdev)) {
    FuzzPlayPage(next, kMostBands, [](POINTL) {});
    DrvEndDoc(next.pso, 0);
  } else {
    DrvEndDoc(dev.pso, 0);
  }
}

}  // namespace

// The renderer stores no printer data, so the printer needs no reset between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gPrinter == nullptr) {
    gPrinter = FuzzInstallRenderer("pdev", kDevice);
    FuzzStoreEmptyFontValues(gPrinter);
  }
  if (size > 4096) return 0;
  std::vector<BYTE> caller = CallerDevmode(data, size);
  if (caller.empty()) return 0;
  auto* dm = reinterpret_cast<DEVMODEW*>(caller.data());
  FUZZDEVICE dev;
  if (FuzzEnableDevice(dev, dm, gPrinter, kDevice)) PrintTwoPages(dev, dm);
  return 0;
}
