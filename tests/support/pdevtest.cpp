// The PDEV test helpers: model table, DEVMODE fixtures and the test printer.
#include "tests/support/pdevtest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Builds renderer input records and runs them through the driver's entry points against an
// installed test printer. A test makes a PCLDEVMODE from a row of kTestModels, may patch bytes in
// it by offset, and passes it to Enable or PrintEmptyPages. Both need the printer that
// PdevTest::SetUp opens. PrintEmptyPages wraps the driver calls in a spooler job and reads that
// job's file back through JobFileBytes.
const TestModel kTestModels[5] = {
    {"Torvane TL 1200", 4, 0x0001, 0x0000, 0x0000, 0x0000, 0x0004, 1},
    {"Torvane TL 2400 XL", 16, 0x0001, 0x0004, 0x8A14, 0x0010, 0x0100, 3},
    {"Torvane TC 3500", 64, 0x0001, 0x0000, 0x0004, 0x0004, 0x0108, 21},
    {"Torvane TL 1800 J", 8, 0x0079, 0x0000, 0x0000, 0x0000, 0x0000, 1},
    {"Torvane TL 1600 CS", 8, 0x0003, 0x0000, 0x8000, 0x0000, 0x0000, 1},
};

namespace {

// Letter is 8.5 x 11 inches, so 600 dpi gives 5100 x 6600 pixels; margins of 150 and 100 on both
// sides leave 4800 x 6400. The used fields repeat these sizes but carry orientation 2 where the
// first set has 1.
PAGEFORMAT LetterAt600() {
  PAGEFORMAT pf{};
  pf.paperId = 1;
  pf.orientation = 1;
  pf.paperWidth = 5100, pf.paperLength = 6600;
  pf.printableWidth = 4800, pf.printableLength = 6400;
  pf.leftMargin = 150, pf.topMargin = 100;
  pf.logicalLeft = 0, pf.logicalTop = 0, pf.logicalWidth = 5100, pf.logicalLength = 6600;
  pf.usedPaperId = 1, pf.usedOrientation = 2;
  pf.usedPaperWidth = 5100, pf.usedPaperLength = 6600;
  pf.usedPrintableWidth = 4800, pf.usedPrintableLength = 6400;
  pf.usedLeftMargin = 150, pf.usedTopMargin = 100;
  pf.usedLogicalWidth = 5100, pf.usedLogicalLength = 6600;
  return pf;
}

}  // namespace

PCLDEVMODE MakeTestDevmode(const TestModel& model, BYTE pdl) {
  PCLDEVMODE dm{};
  // Twelve characters and the terminator make 13 UTF-16 units, or 26 bytes.
  std::memcpy(dm.dmPublic.dmDeviceName, u"Torvane Test", 26);
  dm.dmPublic.dmSpecVersion = kPclSpecVersion;
  dm.dmPublic.dmDriverVersion = kPclDriverVersion;
  dm.dmPublic.dmSize = kPclPublicSize;
  dm.dmPublic.dmDriverExtra = kPclDriverExtra;
  dm.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPublic.dmPaperSize = 1;
  dm.dmPublic.dmCopies = 1;
  dm.dmPublic.dmDefaultSource = 7;
  dm.dmPublic.dmPrintQuality = 600;
  dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
  dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
  dm.dmPublic.dmTTOption = DMTT_DOWNLOAD;
  dm.signature = dm.signature2 = dm.signature3 = kPclSignature;
  dm.privateMarker = kPclPrivateMarker;
  dm.graphicsMode = pdl;
  dm.spoolMode = 0;
  dm.spoolModeResolved = 0xFF;
  dm.graphicsModeResolved = 0xFF;
  std::strncpy(dm.modelName, model.name, sizeof dm.modelName - 1);
  dm.modelRecord.standardMemory = model.memory;
  dm.modelRecord.renderLimits[0] = dm.modelRecord.renderLimits[1] = 0x7FFF;
  dm.modelRecord.fontCaps = model.fontCaps;
  dm.modelRecord.jobCaps = model.jobCaps;
  dm.modelRecord.finishCaps = model.finishCaps;
  dm.modelRecord.paperCaps = model.paperCaps;
  dm.modelRecord.colorCaps = model.colorCaps;
  dm.modelRecord.screenSet = model.screenSet;
  dm.installedMemory = model.memory;
  dm.resolutions[0] = 300, dm.resolutions[1] = 600, dm.resolutions[2] = 600, dm.resolutions[3] = 1200;
  dm.charSetMask1 = 1;
  // Each entry gets the same layout, so the result does not depend on which one the renderer
  // picks.
  for (PAGEFORMAT& pf : dm.pageFormats) pf = LetterAt600();
  dm.availableMemory = 4000000;
  dm.jobOrigin = kOutputDirect;
  return dm;
}

void SetDevmodeTray(PCLDEVMODE* devmode, int index, SHORT word, BYTE code, BYTE type) {
  auto* raw = reinterpret_cast<BYTE*>(devmode);
  // The word goes in low byte first: index 3 with 0x0102 puts 02 at byte 612 and 01 at 613, the
  // code at 631 and the type at 642. The three arrays touch, so an index above 10 would write into
  // the next one.
  raw[606 + 2 * index] = static_cast<BYTE>(word & 0xFF);
  raw[607 + 2 * index] = static_cast<BYTE>((word >> 8) & 0xFF);
  raw[628 + index] = code;
  raw[639 + index] = type;
}

void PutDevmodeBytes(PCLDEVMODE* devmode, size_t offset, DWORD value, int width) {
  auto* raw = reinterpret_cast<BYTE*>(devmode);
  // For example, 0x1234 with width 2 is stored as 34 12. The offset is not checked against the
  // record's size.
  for (int i = 0; i < width; ++i) raw[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

std::vector<BYTE> JobFileBytes(DWORD job) {
  const char* file = PlatJobFile(job);
  if (file == nullptr) return {};
  std::ifstream in(file, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HANDLE InstallRendererPrinter(const char16_t* printerName) {
  return InstallPrinterOf(printerName, u"Torvane TL 1200", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL", u"VJKEW2DA.DLL");
}

void PdevTest::SetUp() {
  PlatTest::SetUp();
  DWORD needed = 0;
  WCHAR dir[MAX_PATH] = {};
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed));
  const char* real = PlatRealPath(Narrow(dir).c_str());
  ASSERT_NE(real, nullptr);
  std::error_code ec;
  std::filesystem::create_directories(real, ec);
  // The copy overwrites ec, so the assertion below reports the copy alone; a directory that could
  // not be made shows up there as a failed copy.
  std::filesystem::copy_file(TestDriverDir() + "/VJKEW2DD.so", std::filesystem::path(real) / "VJKEW2DD.so",
                             std::filesystem::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  printer_ = InstallRendererPrinter(u"Torvane Test");
  ASSERT_NE(printer_, nullptr);
  // The spooler mutexes' security descriptor is made once per process, on the
  // first serialised call; make it now so block counts compare like with like.
  GlobalFree(AllocPrinterDriverInfo(printer_, 2));
}

void PdevTest::TearDown() {
  // The test framework runs TearDown even when an assertion ended SetUp early, so the printer may
  // never have been opened.
  if (printer_ != nullptr) ClosePrinter(printer_);
  PlatTest::TearDown();
}

PDEV* PdevTest::Enable(PCLDEVMODE* devmode) {
  WCHAR port[] = u"LPT1:";
  WCHAR device[] = u"Torvane Test";
  // The driver fills the fixture's own gdi_ and devinfo_, so a second Enable in the same test
  // overwrites what the first one reported.
  return reinterpret_cast<PDEV*>(DrvEnablePDEV(&devmode->dmPublic, port, 0, nullptr, sizeof gdi_,
                                               reinterpret_cast<ULONG*>(&gdi_), sizeof devinfo_, &devinfo_, nullptr,
                                               device, printer_));
}

std::vector<BYTE> PdevTest::PrintEmptyPages(PCLDEVMODE* devmode, int pages) {
  PDEV* pdev = Enable(devmode);
  if (pdev == nullptr) return {};
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  so.iType = STYPE_DEVICE;
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Pages"), nullptr, nullptr};
  const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  // The && chain stops at the first failure: without a job the driver is not called, and after a
  // failed call no later page or DrvEndDoc is sent. With zero pages DrvEndDoc follows directly.
  bool ok = job != 0 && DrvStartDoc(&so, const_cast<LPWSTR>(u"Pages"), job);
  for (int i = 0; ok && i < pages; ++i) ok = DrvStartPage(&so) && DrvSendPage(&so);
  ok = ok && DrvEndDoc(&so, 0);
  // The PDEV is released whether or not the calls succeeded, and while the spooler job is still
  // open.
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  if (job == 0) return {};
  // A started job is ended even after a driver failure, so that it does not stay open on the
  // shared printer handle; the failure is answered afterwards.
  EndDocPrinter(printer_);
  if (!ok) return {};
  return JobFileBytes(job);
}
