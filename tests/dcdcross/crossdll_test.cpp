// Configuration blocks between the two drivers through their built DLLs: a
// printer of each driver in one state folder, a DEVMODE of one driver turned
// into a block by its ConvertPrtIntoDCD, the block forced into the other
// driver's printer by its Kvn2DrvForceDCDIntoPrtObj, and the fields of the
// other driver's stored DEVMODE read at their byte offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "byteorder.h"
#include "tests/support/dcdtest.h"
#include "tests/support/driverfolder.h"
#include "tvrtest.h"
#include "win/drvui.h"
#include "win/windows.h"

namespace {

static_assert(sizeof(void*) == 4, "the request records are laid out for the 32-bit build");

constexpr char kPsPrinter[] = "Tvr Cross PS";
constexpr char kPclPrinter[] = "Tvr Cross PCL";
constexpr char kPclDriver[] = "Torvane TC 3500";

// Sizes of the two drivers' DEVMODEs (public part 220 bytes).
constexpr size_t kPsDevmodeSize = 1804;
constexpr size_t kPclDevmodeSize = 1256;

// Public fields, at their DEVMODEW offsets.
constexpr size_t kOrientation = 76, kPaperSize = 78, kCopies = 86, kPrintQuality = 90, kColor = 92, kDuplex = 94,
                 kFormName = 102;

// Private fields of the PostScript driver's record (flags1 bits 0x00200000
// rotate 180 degrees, 0x01000000 mirror).
constexpr size_t kPsFlags1 = 224, kPsPaperOption = 1220, kPsDuplexOption = 1221, kPsResolutionOption = 1222,
                 kPsSheetsPerBundle = 1692, kPsFoldMarks = 1696, kPsBindingEdge = 1700, kPsNupIndex = 408, kPsNupOrder = 410, kPsNupBorders = 411, kPsPrintColor = 1004, kPsCharSets = 1016, kPsHoldUser = 1520,
                 kPsReverseOrder = 1688, kPsGrayCorrection = 1784;
// Fields of the PostScript driver's printer record ("PrinterData"): flags
// (0x20 printer collation), free memory in bytes, installed memory as the
// number of the memory options, the installable-option selections.
constexpr size_t kPdFlags = 8, kPdFreeMem = 12, kPdInstalledMem = 16, kPdOptions = 48;
// Private fields of the PCL driver's record.
constexpr size_t kPclMirror = 237, kPclInstalledMemory = 434, kPclNoRotate180 = 453, kPclSheetsPerBundle = 1091,
                 kPclFoldMark = 1234, kPclBindingEdge = 1235, kPclNupOrder = 602, kPclNupBorders = 603, kPclPagesPerSheet = 605, kPclReverseOrder = 1077, kPclPrinterCollation = 1104,
                 kPclGrayCorrection = 1238;

using ConvertFn = DWORD(WINAPI*)(LPBYTE);
using ForceFn = DWORD(WINAPI*)(LPBYTE);
using ConvertDevModeFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

// One driver as the configuration utility reaches it.
struct Driver {
  HMODULE module = nullptr;
  ConvertFn convert = nullptr;
  ForceFn force = nullptr;
  ConvertDevModeFn convertDevMode = nullptr;
};

void PutWide(Bytes& record, size_t at, const std::u16string& text) {
  for (size_t i = 0; i <= text.size(); i++) Put16Le(record.data() + at + 2 * i, i < text.size() ? text[i] : 0);
}

// An export of `module` as a function of type Fn (null when absent).
template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void PutPointer(Bytes& record, size_t at, const void* pointer) {
  Put32Le(record.data() + at, static_cast<DWORD>(reinterpret_cast<uintptr_t>(pointer)));
}

std::string SourceText(const std::string& relative) {
  std::string root = TestSourceDir();
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream file(root + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class CrossDllTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    ASSERT_TRUE(PlatSetLocale(0x0409));
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    for (const char* so : {"VJKEW1DA.so", "VJKEW1DL.so", "VJKEW2DA.so", "VJKEW2DU.so", "VJKEW2DL.so", "TVRLOG.so"})
      ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder)) << so;
    // The PostScript printer's PPD (dcdcross.ppd) under the driver's PPD
    // file name.
    const std::string ppd = SourceText("tests/data/ppd/dcdcross.ppd");
    ASSERT_FALSE(ppd.empty());
    std::ofstream(folder_ + "/VJKEW1P3.PPD", std::ios::binary) << ppd;
    psPrinter_ = InstallPrinterOf(U16(kPsPrinter).c_str(), u"Torvane PS Test", u"VJKEW1DD.DLL", u"VJKEW1P3.PPD",
                                  u"VJKEW1DA.DLL");
    ASSERT_NE(psPrinter_, nullptr);
    pclPrinter_ = InstallPrinterOf(U16(kPclPrinter).c_str(), U16(kPclDriver).c_str(), u"VJKEW2DD.DLL",
                                   u"TVRTEST.PPD", u"VJKEW2DA.DLL");
    ASSERT_NE(pclPrinter_, nullptr);
    Load("VJKEW1DA.DLL", &ps_);
    Load("VJKEW2DA.DLL", &pcl_);
  }
  void TearDown() override {
    for (Driver* driver : {&ps_, &pcl_})
      if (driver->module != nullptr) FreeLibrary(driver->module);
    for (HANDLE printer : {psPrinter_, pclPrinter_})
      if (printer != nullptr) ClosePrinter(printer);
    if (!folder_.empty()) RemoveFolder(folder_);
    PlatTest::TearDown();
  }
  void Load(const char* dll, Driver* driver) {
    driver->module = LoadLibraryW(DriverFileW(dll).c_str());
    ASSERT_NE(driver->module, nullptr) << dll << ": " << GetLastError();
    driver->convert = Export<ConvertFn>(driver->module, "ConvertPrtIntoDCD");
    driver->force = Export<ForceFn>(driver->module, "Kvn2DrvForceDCDIntoPrtObj");
    driver->convertDevMode = Export<ConvertDevModeFn>(driver->module, "DrvConvertDevMode");
    ASSERT_NE(driver->convert, nullptr) << dll;
    ASSERT_NE(driver->force, nullptr) << dll;
    ASSERT_NE(driver->convertDevMode, nullptr) << dll;
  }

  // The printer's settings as its driver hands them to the spooler.
  Bytes DriverDefault(const Driver& driver, const char* printer, size_t size) {
    Bytes dm(size + 64, 0);
    LONG room = static_cast<LONG>(dm.size());
    std::u16string name = U16(printer);
    EXPECT_TRUE(driver.convertDevMode(const_cast<LPWSTR>(name.c_str()), nullptr,
                                      reinterpret_cast<PDEVMODEW>(dm.data()), &room, CDM_DRIVER_DEFAULT))
        << printer << ": " << GetLastError();
    EXPECT_EQ(Get16Le(dm.data() + 68) + Get16Le(dm.data() + 70), size) << printer;
    dm.resize(size);
    return dm;
  }

  // The items of `scope` (0x1 document, 0x2 printer) of `dm` and the printer
// as a block of the driver (empty on failure).
  Bytes Convert(const Driver& driver, const char* printer, Bytes& dm, DWORD scope = 0x1) {
    Bytes request(1724, 0);
    Put32Le(request.data() + 0, 1724);
    Put32Le(request.data() + 4, 1);
    PutPointer(request, 8, dm.data());
    Put32Le(request.data() + 12, static_cast<DWORD>(dm.size()));
    Put32Le(request.data() + 16, scope);
    std::memcpy(request.data() + 20, printer, std::strlen(printer) + 1);
    EXPECT_EQ(driver.convert(request.data()), 0u) << printer;
    const auto* block = reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(Get32Le(request.data() + 1712)));
    const DWORD size = Get32Le(request.data() + 1716);
    if (block == nullptr) return {};
    Bytes bytes(block, block + size);
    GlobalFree(const_cast<BYTE*>(block));
    return bytes;
  }

  // Forces `block` into the PCL printer; its stored DEVMODE afterwards.
  Bytes ForceIntoPcl(const Bytes& block) {
    char printer[32], driver[32], model[4] = "";
    std::strcpy(printer, kPclPrinter);
    std::strcpy(driver, kPclDriver);
    Bytes request(80, 0);
    PutPointer(request, 8, printer);
    PutPointer(request, 12, driver);
    Put32Le(request.data() + 24, 0x3);
    PutPointer(request, 36, model);
    Put32Le(request.data() + 40, 0x80);
    Put32Le(request.data() + 44, 0x1);
    Put32Le(request.data() + 48, 0x2);
    PutPointer(request, 72, block.data());
    Put32Le(request.data() + 76, static_cast<DWORD>(block.size()));
    EXPECT_EQ(pcl_.force(request.data()), 0u);
    return Stored(pclPrinter_, u"CurrentDevmode");
  }

  // Forces `block` into the PostScript printer over `dm`, which the call
  // updates; the stored DEVMODE afterwards.
  Bytes ForceIntoPs(const Bytes& block, Bytes& dm) {
    static const char kText[] = "x";
    Bytes request(84, 0);
    for (size_t at : {0u, 4u, 20u, 24u, 40u, 44u, 48u, 80u}) Put32Le(request.data() + at, 1);
    for (size_t at : {12u, 28u, 32u, 68u}) PutPointer(request, at, kText);
    PutPointer(request, 8, kPsPrinter);
    PutPointer(request, 16, dm.data());
    PutPointer(request, 72, block.data());
    Put32Le(request.data() + 76, static_cast<DWORD>(block.size()));
    EXPECT_EQ(ps_.force(request.data()), 0u);
    return Stored(psPrinter_, u"CurDefPSDEVMODE");
  }

  Bytes Stored(HANDLE printer, const char16_t* value) {
    DWORD type = 0, needed = 0;
    BYTE probe[1];
    GetPrinterDataW(printer, const_cast<LPWSTR>(value), &type, probe, 0, &needed);
    Bytes bytes(needed);
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(value), &type, bytes.data(), needed, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    return bytes;
  }

  std::string folder_;
  HANDLE psPrinter_ = nullptr, pclPrinter_ = nullptr;
  Driver ps_, pcl_;
};

// A field of a record: its offset, width in bytes and value.
struct Field {
  const char* name;
  size_t at;
  int width;
  DWORD value;
};

DWORD Read(const Bytes& record, const Field& field) {
  if (record.size() < field.at + field.width) return 0xFFFFFFFF;
  switch (field.width) {
    case 1:
      return record[field.at];
    case 2:
      return Get16Le(record.data() + field.at);
    default:
      return Get32Le(record.data() + field.at);
  }
}

void Write(Bytes& record, const Field& field) {
  switch (field.width) {
    case 1:
      record[field.at] = static_cast<BYTE>(field.value);
      break;
    case 2:
      Put16Le(record.data() + field.at, static_cast<WORD>(field.value));
      break;
    default:
      Put32Le(record.data() + field.at, field.value);
  }
}

// One setting both drivers know: the field and value set in the writing
// driver's record, and the field and value expected in the reading one's.
struct Carried {
  const char* name;
  Field set;
  Field expected;
};

void ExpectCarried(const Bytes& before, const Bytes& after, const Carried& row) {
  EXPECT_NE(Read(before, row.expected), row.expected.value) << row.name << ": the reader's default already holds it";
  EXPECT_EQ(Read(after, row.expected), row.expected.value) << row.name;
}

TEST_F(CrossDllTest, PostScriptBlockForcedIntoThePclPrinter) {
  const Carried rows[] = {
      {"copies", {"dmCopies", kCopies, 2, 3}, {"dmCopies", kCopies, 2, 3}},
      {"landscape", {"dmOrientation", kOrientation, 2, 2}, {"dmOrientation", kOrientation, 2, 2}},
      {"A4", {"PageSize option", kPsPaperOption, 1, 1}, {"dmPaperSize", kPaperSize, 2, 9}},
      {"long-edge duplex", {"Duplex option", kPsDuplexOption, 1, 1}, {"dmDuplex", kDuplex, 2, 2}},
      {"black and white", {"printColor", kPsPrintColor, 4, 0}, {"dmColor", kColor, 2, 1}},
      {"four pages a sheet", {"nupIndex", kPsNupIndex, 2, 3}, {"pagesPerSheetIndex", kPclPagesPerSheet, 1, 3}},
      {"pages down the sheet", {"nupOrder", kPsNupOrder, 1, 1}, {"nupOrder", kPclNupOrder, 1, 1}},
      {"no borders", {"nupBorders", kPsNupBorders, 1, 0}, {"nupBorders", kPclNupBorders, 1, 0}},
      {"last page first", {"reverseOrder", kPsReverseOrder, 4, 1}, {"reverseOrder", kPclReverseOrder, 1, 1}},
      {"no grey correction", {"grayCorrection", kPsGrayCorrection, 4, 0}, {"grayCorrection", kPclGrayCorrection, 1, 0}},
      {"seven sheets a bundle", {"sheetsPerBundle", kPsSheetsPerBundle, 2, 7}, {"sheetsPerBundle", kPclSheetsPerBundle, 1, 7}},
      {"fold mark", {"foldMarks", kPsFoldMarks, 4, 1}, {"foldMark", kPclFoldMark, 1, 1}},
  };
  Bytes dm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
  for (const Carried& row : rows) Write(dm, row.set);
  Put16Le(dm.data() + kColor, 1);
  const Bytes before = DriverDefault(pcl_, kPclPrinter, kPclDevmodeSize);
  const Bytes block = Convert(ps_, kPsPrinter, dm);
  ASSERT_FALSE(block.empty());
  const Bytes after = ForceIntoPcl(block);
  ASSERT_GE(after.size(), kPclDevmodeSize);
  for (const Carried& row : rows) ExpectCarried(before, after, row);
}

TEST_F(CrossDllTest, PclBlockForcedIntoThePostScriptPrinter) {
  const Carried rows[] = {
      {"copies", {"dmCopies", kCopies, 2, 4}, {"dmCopies", kCopies, 2, 4}},
      {"landscape", {"dmOrientation", kOrientation, 2, 2}, {"dmOrientation", kOrientation, 2, 2}},
      {"A4", {"dmPaperSize", kPaperSize, 2, 9}, {"PageSize option", kPsPaperOption, 1, 1}},
      {"long-edge duplex", {"dmDuplex", kDuplex, 2, 2}, {"Duplex option", kPsDuplexOption, 1, 1}},
      {"black and white", {"dmColor", kColor, 2, 1}, {"printColor", kPsPrintColor, 4, 0}},
      {"four pages a sheet", {"pagesPerSheetIndex", kPclPagesPerSheet, 1, 3}, {"nupIndex", kPsNupIndex, 2, 3}},
      {"pages down the sheet", {"nupOrder", kPclNupOrder, 1, 1}, {"nupOrder", kPsNupOrder, 1, 1}},
      {"no borders", {"nupBorders", kPclNupBorders, 1, 0}, {"nupBorders", kPsNupBorders, 1, 0}},
      {"last page first", {"reverseOrder", kPclReverseOrder, 1, 1}, {"reverseOrder", kPsReverseOrder, 4, 1}},
      {"no grey correction", {"grayCorrection", kPclGrayCorrection, 1, 0}, {"grayCorrection", kPsGrayCorrection, 4, 0}},
      {"seven sheets a bundle", {"sheetsPerBundle", kPclSheetsPerBundle, 1, 7}, {"sheetsPerBundle", kPsSheetsPerBundle, 2, 7}},
      {"fold mark", {"foldMark", kPclFoldMark, 1, 1}, {"foldMarks", kPsFoldMarks, 4, 1}},
  };
  Bytes dm = DriverDefault(pcl_, kPclPrinter, kPclDevmodeSize);
  for (const Carried& row : rows) Write(dm, row.set);
  Bytes psDm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
  const Bytes before = psDm;
  const Bytes block = Convert(pcl_, kPclPrinter, dm);
  ASSERT_FALSE(block.empty());
  const Bytes stored = ForceIntoPs(block, psDm);
  ASSERT_GE(stored.size(), kPsDevmodeSize);
  for (const Carried& row : rows) {
    ExpectCarried(before, psDm, row);
    EXPECT_EQ(Read(stored, row.expected), row.expected.value) << row.name << ": the stored record";
  }
}

// The items the two drivers encode differently, each as both drivers write
// and read it today: a setting of the writing driver and the field of the
// reading driver it ends in (or that keeps its value).
struct Difference {
  const char* name;
  std::vector<Field> set;
  const char* item;  // the item as the writer lays it out, in hex
  Field expected;
};

bool Holds(const Bytes& block, const char* item) {
  const Bytes bytes = Hex(item);
  return std::search(block.begin(), block.end(), bytes.begin(), bytes.end()) != block.end();
}

TEST_F(CrossDllTest, PostScriptItemsThePclReaderTakesDifferently) {
  const Difference rows[] = {
      // Item 11 sub 3 is the 180-degree rotation here and the mirror there.
      {"rotate 180 becomes the PCL mirror",
       {{"flags1", kPsFlags1, 4, 0x00200000}},
       "0b000000 2c000000 01000000 0c000000 01000000 03000000 0c000000 01000000 04000000 0c000000 02000000",
       {"mirror", kPclMirror, 1, 1}},
      {"mirror (sub 4) is not read",
       {{"flags1", kPsFlags1, 4, 0x01000000}},
       "0b000000 2c000000 01000000 0c000000 01000000 03000000 0c000000 02000000 04000000 0c000000 01000000",
       {"mirror", kPclMirror, 1, 0}},
      // Item 16 carries 16.16 fixed point here and whole dots per inch there.
      {"1200 dpi in fixed point keeps the PCL resolution",
       {{"Resolution option", kPsResolutionOption, 1, 1}},
       "10000000 20000000 01000000 0c000000 0000b004 02000000 0c000000 0000b004",
       {"dmPrintQuality", kPrintQuality, 2, 600}},
      // Item 28 sub 2 is 29 or 28 here and a switch there.
      {"binding edge 29 keeps the PCL binding edge",
       {{"bindingEdge", kPsBindingEdge, 2, 1}},
       "1c000000 38000000 01000000 0c000000 00000000 02000000 0c000000 1d000000",
       {"bindingEdge", kPclBindingEdge, 1, 0}},
  };
  for (const Difference& row : rows) {
    Bytes dm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
    for (const Field& field : row.set) Write(dm, field);
    const Bytes block = Convert(ps_, kPsPrinter, dm);
    ASSERT_FALSE(block.empty()) << row.name;
    EXPECT_TRUE(Holds(block, row.item)) << row.name;
    const Bytes after = ForceIntoPcl(block);
    EXPECT_EQ(Read(after, row.expected), row.expected.value) << row.name;
  }
}

TEST_F(CrossDllTest, PclItemsThePostScriptReaderTakesDifferently) {
  const Difference rows[] = {
      {"mirror becomes the PostScript 180-degree rotation",
       {{"mirror", kPclMirror, 1, 1}},
       "0b000000 2c000000 01000000 0c000000 01000000 02000000 0c000000 02000000 03000000 0c000000 01000000",
       {"flags1 rotate and mirror", kPsFlags1, 4, 0x00200000}},
      {"180-degree rotation allowed (sub 2) is not read",
       {{"noRotate180", kPclNoRotate180, 1, 0}, {"mirror", kPclMirror, 1, 0}},
       "0b000000 2c000000 01000000 0c000000 01000000 02000000 0c000000 01000000 03000000 0c000000 02000000",
       {"flags1 rotate and mirror", kPsFlags1, 4, 0}},
      {"1200 dpi in whole dots keeps the PostScript resolution",
       {{"dmPrintQuality", kPrintQuality, 2, 1200}},
       "10000000 20000000 01000000 0c000000 b0040000 02000000 0c000000 b0040000",
       {"Resolution option", kPsResolutionOption, 1, 0}},
      {"binding edge on is read as off",
       {{"bindingEdge", kPclBindingEdge, 1, 1}},
       "1c000000 2c000000 04000000 0c000000 10000000 03000000 0c000000 02000000 02000000 0c000000 01000000",
       {"bindingEdge", kPsBindingEdge, 2, 0}},
  };
  for (const Difference& row : rows) {
    Bytes dm = DriverDefault(pcl_, kPclPrinter, kPclDevmodeSize);
    for (const Field& field : row.set) Write(dm, field);
    Bytes psDm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
    // The reader's record starts with the binding edge set, so that a value
    // read as off shows.
    Put16Le(psDm.data() + kPsBindingEdge, 1);
    const Bytes block = Convert(pcl_, kPclPrinter, dm);
    ASSERT_FALSE(block.empty()) << row.name;
    EXPECT_TRUE(Holds(block, row.item)) << row.name;
    ForceIntoPs(block, psDm);
    Field masked = row.expected;
    DWORD value = Read(psDm, masked);
    if (masked.at == kPsFlags1) value &= 0x01200000;
    EXPECT_EQ(value, row.expected.value) << row.name;
  }
}

// The printer items (scope 0x2) of each driver's defaults through the other:
// the PostScript printer has 16 MB (its first memory option), printer
// collation off; the PCL printer 64 MB, printer collation on.
TEST_F(CrossDllTest, PrinterItemsBetweenTheDrivers) {
  Bytes psDm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
  const Bytes psBlock = Convert(ps_, kPsPrinter, psDm, 0x3);
  Bytes pclDm = DriverDefault(pcl_, kPclPrinter, kPclDevmodeSize);
  ASSERT_EQ(Get16Le(pclDm.data() + kPclInstalledMemory), 64u);
  ASSERT_EQ(pclDm[kPclPrinterCollation], 1);
  const Bytes pclBlock = Convert(pcl_, kPclPrinter, pclDm, 0x3);
  // Item 259 carries the megabytes of the memory option here and kilobytes
  // there; the PCL reader takes a value below 1024 as megabytes.
  EXPECT_TRUE(Holds(psBlock, "03010000 14000000 01000000 0c000000 10000000"));
  EXPECT_TRUE(Holds(pclBlock, "03010000 14000000 01000000 0c000000 00000100"));
  // Item 31 carries the switch under sub 1 here and under child 31 there;
  // neither reader takes the other's.
  EXPECT_TRUE(Holds(psBlock, "1f000000 14000000 01000000 0c000000 02000000"));
  EXPECT_TRUE(Holds(pclBlock, "1f000000 14000000 1f000000 0c000000 01000000"));

  const Bytes pclAfter = ForceIntoPcl(psBlock);
  ASSERT_GE(pclAfter.size(), kPclDevmodeSize);
  EXPECT_EQ(Get16Le(pclAfter.data() + kPclInstalledMemory), 16u) << "16 MB, not 16 KB";
  EXPECT_EQ(pclAfter[kPclPrinterCollation], 1) << "collation off under sub 1 is not read";

  ForceIntoPs(pclBlock, psDm);
  const Bytes pd = Stored(psPrinter_, u"PrinterData");
  ASSERT_GE(pd.size(), 49u);
  // 65536 KB is kept as the number of the memory options, so the walk ends
  // at the last option, 64 MB, and its free memory.
  EXPECT_EQ(Get32Le(pd.data() + kPdInstalledMem), 65536u);
  EXPECT_EQ(pd[kPdOptions], 1) << "the 64MB option";
  EXPECT_EQ(Get32Le(pd.data() + kPdFreeMem), 8388608u);
  EXPECT_EQ(Get32Le(pd.data() + kPdFlags) & 0x20, 0u) << "collation on under child 31 is not read";
}

// The top-level items of a block: id and the item's whole bytes.
std::vector<std::pair<DWORD, Bytes>> Items(const Bytes& block) {
  std::vector<std::pair<DWORD, Bytes>> items;
  for (size_t at = 8; at + 8 <= block.size();) {
    const DWORD length = Get32Le(block.data() + at + 4);
    if (length < 8 || at + length > block.size()) break;
    items.emplace_back(Get32Le(block.data() + at), Bytes(block.begin() + at, block.begin() + at + length));
    at += length;
  }
  return items;
}

// The hand-made block of the PostScript writer's layout (read by the PCL
// tests) against what the writer makes of the same settings: every item the
// same bytes, except the character sets, of which the writer writes all six
// switches and the fixture the first two.
TEST_F(CrossDllTest, PostScriptWriterMakesTheItemsOfTheHandMadeBlock) {
  // The printer record as the driver stores it, with bidirectional update
  // and printer collation on and 16 MB of free memory.
  Bytes seed = Hex("01000000 08000000");
  Bytes psDm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
  Bytes pd = (ForceIntoPs(Bytes(seed), psDm), Stored(psPrinter_, u"PrinterData"));
  ASSERT_GE(pd.size(), 20u);
  Put32Le(pd.data() + kPdFlags, Get32Le(pd.data() + kPdFlags) | 0x00400020);
  Put32Le(pd.data() + kPdFreeMem, 16u << 20);
  ASSERT_EQ(SetPrinterDataW(psPrinter_, const_cast<LPWSTR>(u"PrinterData"), REG_BINARY, pd.data(),
                            static_cast<DWORD>(pd.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  Bytes dm = DriverDefault(ps_, kPsPrinter, kPsDevmodeSize);
  for (const Field& field : std::initializer_list<Field>{{"dmCopies", kCopies, 2, 3},
                                                         {"dmOrientation", kOrientation, 2, 2},
                                                         {"dmColor", kColor, 2, 1},
                                                         {"flags1: hold kind", kPsFlags1, 4, 0x20},
                                                         {"nupIndex", kPsNupIndex, 2, 3},
                                                         {"nupOrder", kPsNupOrder, 1, 1},
                                                         {"nupBorders", kPsNupBorders, 1, 1},
                                                         {"PageSize option", kPsPaperOption, 1, 1},
                                                         {"Resolution option", kPsResolutionOption, 1, 0},
                                                         {"printColor", kPsPrintColor, 4, 0},
                                                         {"charSets", kPsCharSets, 4, 0x01},
                                                         {"reverseOrder", kPsReverseOrder, 4, 1},
                                                         {"grayCorrection", kPsGrayCorrection, 4, 1}})
    Write(dm, field);
  Put16Le(dm.data() + kPaperSize, 9);
  PutWide(dm, kFormName, u"A4");
  PutWide(dm, kPsHoldUser, u"Kim");
  const Bytes block = Convert(ps_, kPsPrinter, dm);
  const auto written = Items(block);
  for (const auto& [id, item] : Items(Fixture("ps_settings_block.hex"))) {
    const auto found = std::find_if(written.begin(), written.end(), [id = id](const auto& w) { return w.first == id; });
    ASSERT_NE(found, written.end()) << "item " << id;
    if (id == 448) {
      EXPECT_EQ(Bytes(found->second.begin() + 8, found->second.begin() + 32), Bytes(item.begin() + 8, item.end()))
          << "the first two switches";
      EXPECT_EQ(found->second.size(), 80u) << "six switches";
      continue;
    }
    EXPECT_EQ(found->second, item) << "item " << id;
  }
}

// The hand-made block of the PCL writer's layout (read by the PostScript
// tests) against what the PCL writer makes of the same settings, for the
// items of document settings both drivers carry.
TEST_F(CrossDllTest, PclWriterMakesTheItemsOfTheHandMadeBlock) {
  Bytes dm = DriverDefault(pcl_, kPclPrinter, kPclDevmodeSize);
  for (const Field& field : std::initializer_list<Field>{{"dmCopies", kCopies, 2, 5},
                                                         {"dmColor", kColor, 2, 2},
                                                         {"pagesPerSheetIndex", kPclPagesPerSheet, 1, 3},
                                                         {"nupOrder", kPclNupOrder, 1, 1},
                                                         {"nupBorders", kPclNupBorders, 1, 1},
                                                         {"reverseOrder", kPclReverseOrder, 1, 1}})
    Write(dm, field);
  const auto written = Items(Convert(pcl_, kPclPrinter, dm));
  for (const auto& [id, item] : Items(Fixture("pcl_doc_block.hex"))) {
    if (id != 18 && id != 19 && id != 25 && id != 352) continue;
    const auto found = std::find_if(written.begin(), written.end(), [id = id](const auto& w) { return w.first == id; });
    ASSERT_NE(found, written.end()) << "item " << id;
    EXPECT_EQ(found->second, item) << "item " << id;
  }
}

}  // namespace
