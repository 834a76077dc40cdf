// Tests of the settings store: the first use of a printer (stored values),
// the refresh of the printer-scope fields of a stored copy, the merge of a
// caller's DEVMODE, ReadCurrentDevmode and the failure paths.
#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/devmode/pclenv.h"
#include "tests/pcldevmode/pcldevtest.h"

namespace {

using StoreTest = PrinterTest;

// With nothing stored yet, the call has to build the record from the model, fill in the names and
// store it under two value names.
TEST_F(StoreTest, FirstUseStoresTheDefaults) {
  ASSERT_NE(Install(u"Tvr Store", u"Torvane TL 2400 XL"), nullptr);
  PCLDEVMODE dm{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, nullptr, 2), 1);
  EXPECT_TRUE(IsValidPclDevmode(&dm.dmPublic));
  EXPECT_STREQ(dm.driverNameA, "Torvane TL 2400 XL");
  EXPECT_STREQ(dm.printerNameA, "Tvr Store");
  // The public device name holds the driver's model name, while the printer's own name goes to
  // printerNameA.
  EXPECT_EQ(std::u16string(dm.dmPublic.dmDeviceName), u"Torvane TL 2400 XL");
  EXPECT_EQ(dm.installedMemory, 16);
  EXPECT_EQ(dm.checkValue, PclDevmodeCRC(&dm));
  // Code pages 1252, 1250, 1251, 1254, 1257 and 1253 of the model leave bit 0 of 0x80000001.
  EXPECT_EQ(dm.charSetMask1, 0x1u);
  PCLDEVMODE stored{}, defaults{};
  // ReadPrinterValue accepts the exact size only, so this also shows that the whole record was
  // stored, private part included.
  ASSERT_TRUE(ReadPrinterValue(printer_, "CurrentDevmode", &stored, sizeof stored));
  ASSERT_TRUE(ReadPrinterValue(printer_, "CurrentDefaultDevMode", &defaults, sizeof defaults));
  EXPECT_TRUE(IsValidPclDevmode(&stored.dmPublic));
  EXPECT_TRUE(IsDevmodeCrcValid(&stored.dmPublic));
  // On first use the current settings and the defaults must start out the same.
  EXPECT_TRUE(AreDevmodeSettingsEqual(&stored, &defaults));
  BYTE status = 0xEE;
  EXPECT_FALSE(ReadPrinterValue(printer_, "SWEnable", &status, 1));  // the model default is kept
}

TEST_F(StoreTest, StoredCopyKeepsDocumentSettingsAndRefreshesThePrinterScope) {
  ASSERT_NE(Install(u"Tvr Refresh", u"Torvane TL 2400 XL"), nullptr);
  PCLDEVMODE dm{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, nullptr, 2), 1);
  // Copies and holdType are choices for the document and must survive. The memory and source
  // values are deliberately wrong and belong to the printer. The check value is not renewed after
  // these edits, and the stored copy is still accepted.
  dm.dmPublic.dmCopies = 3;
  dm.installedMemory = 99;
  dm.installedSources = 0xFF;
  dm.holdType = 2;
  ASSERT_EQ(SetPrinterDataA(printer_, "CurrentDevmode", REG_BINARY, reinterpret_cast<BYTE*>(&dm), sizeof dm),
            static_cast<DWORD>(ERROR_SUCCESS));
  PCLDEVMODE again{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &again, nullptr, nullptr, 2), 1);
  EXPECT_EQ(again.dmPublic.dmCopies, 3);
  EXPECT_EQ(again.holdType, 2);
  // 99 returns to the model's 16 and 0xFF to 0xE1, so what a stored copy says about the hardware
  // is replaced on each load.
  EXPECT_EQ(again.installedMemory, 16);
  EXPECT_EQ(again.installedSources, 0xE1);
  EXPECT_EQ(again.checkValue, PclDevmodeCRC(&again));
}

TEST_F(StoreTest, InvalidStoredCopyIsRebuilt) {
  ASSERT_NE(Install(u"Tvr Rebuild", u"Torvane TL 1200"), nullptr);
  PCLDEVMODE dm{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, nullptr, 2), 1);
  dm.dmPublic.dmCopies = 3;
  // A marker other than 566 fails the validity test. The 3 copies set above tell the outcomes
  // apart: 3 would mean the bad record was used, 1 that it was rebuilt.
  dm.privateMarker = 1;
  SetPrinterDataA(printer_, "CurrentDevmode", REG_BINARY, reinterpret_cast<BYTE*>(&dm), sizeof dm);
  PCLDEVMODE again{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &again, nullptr, nullptr, 2), 1);
  EXPECT_EQ(again.dmPublic.dmCopies, 1);
  EXPECT_TRUE(IsValidPclDevmode(&again.dmPublic));
}

TEST_F(StoreTest, MergesTheCallersDevmodeOnlyWithTheMergeFlag) {
  ASSERT_NE(Install(u"Tvr Merge", u"Torvane TL 1200"), nullptr);
  DEVMODEW in{};
  in.dmSize = 220;
  in.dmSpecVersion = 0x0401;
  // Copies is the one field offered, so the zeros in the rest of the input must not reach the
  // result.
  in.dmFields = DM_COPIES;
  in.dmCopies = 7;
  PCLDEVMODE dm{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, &in, kPclEnvMerge | 2), 1);
  EXPECT_EQ(dm.dmPublic.dmCopies, 7);
  EXPECT_TRUE(IsDevmodeCrcValid(&dm.dmPublic));
  // The merged settings differ from the base, so the profile identity is cleared.
  EXPECT_EQ(dm.profileKind, 0u);
  // The same input without the flag is ignored. Getting 1 copy and kind 4 back also shows that the
  // merge before changed the caller's record and not the stored one.
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, &in, 2), 1);
  EXPECT_EQ(dm.dmPublic.dmCopies, 1);
  EXPECT_EQ(dm.profileKind, 4u);
}

// Printer names of every length reach the printer's lists whole: a user
// paper and a custom form of the printer are taken from a caller's DEVMODE.
TEST_F(StoreTest, UserPapersAndFormsOfLongPrinterNames) {
  const char* const names[] = {
      "Tvr Short",
      "Tvr Printer Name Of Forty Characters Ab",  // beyond the 31 of printerNameA
      "Tvr Printer Name Of Seventy Characters Abcdefghijklmnopqrstuvwxyz 0123",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Widens character by character, which is correct because the names are plain ASCII.
    const std::u16string wide(name, name + std::strlen(name));
    ASSERT_NE(Install(wide.c_str(), u"Torvane TL 2400 XL"), nullptr);
    USERPAPERREC paper{};
    std::strcpy(paper.name, "Index card");
    paper.paper = 257;
    paper.width = 6000;
    paper.length = 9000;
    // The first user paper gets id 512 for each of the names, so the lists are kept per printer.
    // Two long names cut to the same text would share one list.
    ASSERT_EQ(AddUserPaper(name, 0, &paper), 512);
    ASSOCFORMREC form{};
    std::strcpy(form.name, "Letterhead");
    form.paper = 9;
    // Forms are numbered from 640, apart from the user papers, so an id alone tells which list to
    // search.
    ASSERT_EQ(AddAssocForm(name, 0, &form), 640);
    for (SHORT id : {512, 640}) {
      DEVMODEW in{};
      in.dmSize = 220;
      in.dmSpecVersion = 0x0401;
      in.dmFields = DM_PAPERSIZE;
      in.dmPaperSize = id;
      PCLDEVMODE dm{};
      ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, &in, kPclEnvMerge | 2), 1);
      // The id is taken because its entry is stored. In the merge rules, user paper 515 without an
      // entry leaves the base paper in place.
      EXPECT_EQ(dm.dmPublic.dmPaperSize, id);
    }
  }
}

TEST_F(StoreTest, FailureLeavesTheCallersRecord) {
  PCLDEVMODE dm;
  // A known pattern, so a write to the record before the failure can be noticed.
  std::memset(&dm, 0x77, sizeof dm);
  EXPECT_EQ(MakePclEnvironment(nullptr, module_, &dm, nullptr, nullptr, 2), kPclEnvFailed);
  // Byte 500 lies well inside the private part and stands for the rest of the record.
  EXPECT_EQ(reinterpret_cast<BYTE*>(&dm)[500], 0x77);
  EXPECT_EQ(MakePclEnvironment(nullptr, module_, nullptr, nullptr, nullptr, 2), kPclEnvFailed);
}

TEST_F(StoreTest, ReadCurrentDevmodeAcceptsOnlyTheExactSize) {
  ASSERT_NE(Install(u"Tvr Read", u"Torvane TL 1200"), nullptr);
  BYTE buffer[16];
  std::memset(buffer, 0x33, sizeof buffer);
  // Nothing has been stored for this printer yet. A missing value gives 13 (ERROR_INVALID_DATA),
  // the same result as one of the wrong size.
  EXPECT_EQ(ReadCurrentDevmode(printer_, "CurrentDevmode", buffer, sizeof buffer), 13u);
  const BYTE wrong[15] = {1};
  SetPrinterDataA(printer_, "CurrentDevmode", REG_BINARY, wrong, sizeof wrong);
  EXPECT_EQ(ReadCurrentDevmode(printer_, "CurrentDevmode", buffer, sizeof buffer), 13u);
  // The 15-byte value must not be copied in part: the buffer still holds its fill.
  EXPECT_EQ(buffer[0], 0x33);
  const BYTE right[16] = {9, 8};
  SetPrinterDataA(printer_, "CurrentDevmode", REG_BINARY, right, sizeof right);
  EXPECT_EQ(ReadCurrentDevmode(printer_, "CurrentDevmode", buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], 9);
  // 87 is ERROR_INVALID_PARAMETER, so a caller can tell a missing handle from unusable data.
  EXPECT_EQ(ReadCurrentDevmode(nullptr, "CurrentDevmode", buffer, sizeof buffer), 87u);
}

}  // namespace
