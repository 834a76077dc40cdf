// Blocks between the drivers: the PostScript writer makes exactly the bytes
// of the hand-worked fixture ps_block.hex (which the PCL test program reads),
// and the PostScript reader takes pcl_block.hex, written as the PCL tag
// stream writes, with its strings without NUL and its PCL-only item.
#include <gtest/gtest.h>

#include <string>

#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Records of the sizes of a PSDEVMODE and a PRINTERDATA, which the driver's
// item readers and writers fill and read.
alignas(4) BYTE gDevmode[1804], gPrinterData[116];
HANDLE const kPrinter = reinterpret_cast<HANDLE>(gDevmode);
const LONG kTwo = 2;

BOOL WriteCopiesAndJob(CreateCfgDataCntrl* dcd, DWORD flags) {
  const TagTemplateEntry copies[] = {{1, kDcdNumCopies, 0, nullptr, 0, 0}, {2, 1, kTagFlagData, &kTwo, 4, 0}, {}};
  const TagTemplateEntry job[] = {{1, kDcdOutputTo, 0, nullptr, 0, 0},
                                  {2, 4, kTagFlagData | kTagFlagString | kTagFlagWide, u"Job", 6, dcd->ansiCodePage},
                                  {}};
  return TagCreate_CreateWholeTagFromList(dcd, copies, flags) && TagCreate_CreateWholeTagFromList(dcd, job, flags);
}

class DcdCrossTest : public PlatTest {};

TEST_F(DcdCrossTest, PostScriptWriterMakesTheFixture) {
  ASSERT_TRUE(PlatSetACP(1252));
  CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(kPrinter, gDevmode, gPrinterData);
  ASSERT_NE(dcd, nullptr);
  DcdGroupWriters writers{};
  writers.document[1] = WriteCopiesAndJob;
  ASSERT_TRUE(GenerateDrvCfgDataBlockWith(dcd, kDcdBlockDocument, writers));
  EXPECT_EQ(Bytes(dcd->block, dcd->block + dcd->blockSize), Fixture("ps_block.hex"));
  FreeCreateCfgDataCntrl(dcd);
}

std::string gRead;

// Reads item 18 sub 1 and item 20 sub 4 as the item readers do.
BOOL ReadCopiesAndJob(ParseCfgDataCntrl* dcd, DWORD id) {
  if (id != kDcdNumCopies && id != kDcdOutputTo) return FALSE;
  TagInfo info;
  while (TagParse_Open(dcd->reader, &info)) {
    if (id == kDcdNumCopies && info.id == 1 && info.length >= 4) gRead += "copies " + std::to_string(Get32Le(info.data));
    if (id == kDcdOutputTo && info.id == 4 && TagParse_Open(dcd->reader, &info)) {
      char name[16] = {};
      DWORD count = 0;
      EXPECT_EQ(ParseStringSubTag(dcd->reader, name, sizeof(name), &count, 0, 0), kTagStringWhole);
      gRead += " job " + std::string(name) + "/" + std::to_string(count);
      TagParse_Close(dcd->reader);
    }
    TagParse_Close(dcd->reader);
  }
  return TRUE;
}

// Records the items that reach the end of the dispatch.
BOOL Unhandled(ParseCfgDataCntrl*, DWORD id) {
  gRead += " other " + std::to_string(id);
  return TRUE;
}

TEST_F(DcdCrossTest, PostScriptReaderTakesAPclBlock) {
  Bytes block = Fixture("pcl_block.hex");
  ParseCfgDataCntrl* dcd =
      InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, block.data(), static_cast<DWORD>(block.size()));
  ASSERT_NE(dcd, nullptr);
  const DcdDispatcher dispatchers[] = {RestoreNonPPDDocItemsSetting, RestorePPDDocItemsSetting,
                                       RestoreDownloadedOverlayItemsSetting, ReadCopiesAndJob, Unhandled};
  gRead.clear();
  // Items 18 and 20 belong to the driver's document dispatcher (whose readers
  // are offered first); the recording reader sees them when it is first.
  EXPECT_TRUE(RestoreDrvCfgDataBlockWith(dcd, dispatchers + 3, 2));
  EXPECT_EQ(gRead, "copies 2 job Job/4 other 131073");
  FreeParseCfgDataCntrl(dcd);
  dcd = InitParseCfgDataCntrl(kPrinter, gDevmode, gPrinterData, block.data(), static_cast<DWORD>(block.size()));
  gRead.clear();
  EXPECT_TRUE(RestoreDrvCfgDataBlockWith(dcd, dispatchers, 5));
  EXPECT_EQ(gRead, " other 131073") << "the PCL-only item reaches no dispatcher of the driver";
  FreeParseCfgDataCntrl(dcd);
}

}  // namespace
