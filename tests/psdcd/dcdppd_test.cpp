// The DCD items of PPD options on a printer whose PPD gives its options DrvCfg
// numbers (tests/data/ppd/dcdfeat.ppd): selections written to a block and read
// back into fresh defaults, and items against bytes worked out by hand.
#include <fstream>
#include <sstream>
#include <string>

#include "../psdevmode/dmtest.h"
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcdppd.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdkeys.h"
#include "tests/support/dcdtest.h"

namespace {

// Reads the PPD below the source root, which is TestSourceDir or this file's path up to its last
// "/tests/". An unreadable file gives an empty text, and SetUp turns that into a failure.
std::string FeaturePpdText() {
  std::string root = TestSourceDir();
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream file(root + "/tests/data/ppd/dcdfeat.ppd", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The tests set options through Selection, write them with Generate, and then either read the
// block back with ApplyDcdBlock or compare single items from ItemOf. dm_ and pd_ keep the
// defaults, and changes are made to copies.
class DcdPpdTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    std::string text = FeaturePpdText();
    ASSERT_FALSE(text.empty());
    InstallWith(text);
    SetDefaultDevMode(&dm_, kPrinterName, ppd_, FALSE);
    PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
    ASSERT_NE(pd, nullptr);
    pd_ = *pd;
    GlobalFree(pd);
  }
  // The selection byte of the group `keyword`.
  BYTE& Selection(PSDEVMODE& dm, PRINTERDATA& pd, const char* keyword) {
    // A reference must be returned even if the group is missing, so an unknown keyword gets this
    // spare byte after the failed expectation. An ASSERT would not compile here, as it needs a
    // function returning void.
    static BYTE none = 255;
    UIGROUP* group = FindUiGroup(ppd_, keyword);
    EXPECT_NE(group, nullptr) << keyword;
    if (group == nullptr) return none;
    // Installable options are kept with the printer and the others with the document. The caller
    // therefore has to pass both structures, and classIndex counts within the array chosen.
    return group->installable ? pd.options[group->classIndex] : dm.docOptions[group->classIndex];
  }
  // Takes both structures by value, so generating a block cannot disturb the caller's settings.
  Bytes Generate(PSDEVMODE dm, PRINTERDATA pd, DWORD mask) {
    CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(printer_, &dm, &pd);
    Bytes block;
    if (dcd != nullptr && GenerateDrvCfgDataBlockByType(dcd, mask)) block.assign(dcd->block, dcd->block + dcd->blockSize);
    FreeCreateCfgDataCntrl(dcd);
    return block;
  }
  PSDEVMODE dm_;
  PRINTERDATA pd_;
};

// Starts behind the 8-byte root and jumps from item to item by length, without looking into
// children, and returns the first item with this id or nothing. A length under 8 ends the walk,
// because a length of 0 would repeat the same place for ever.
Bytes ItemOf(const Bytes& block, DWORD id) {
  for (size_t at = 8; at + 8 <= block.size();) {
    DWORD length = Get32Le(&block[at + 4]);
    if (length < 8 || at + length > block.size()) break;
    if (Get32Le(&block[at]) == id) return Bytes(block.begin() + at, block.begin() + at + length);
    at += length;
  }
  return {};
}

TEST_F(DcdPpdTest, SelectionsToBlockToFreshDefaults) {
  struct Row {
    const char* name;
    const char* group;
    BYTE set;
    // expected differs from set where the block cannot tell options apart. HolePunch 2 shares its
    // number with option 1 and reads back as 1, while HolePunch 3 writes an empty item, so the
    // default 0 stays.
    BYTE expected;
  } rows[] = {
      {"page size", "PageSize", 0, 0},
      {"input slot", "InputSlot", 1, 1},
      {"resolution of four numbers", "Resolution", 1, 1},
      {"collate", "Collate", 1, 1},
      {"two options with one c1: the first is selected", "HolePunch", 2, 1},
      {"an option with only c0 gives an empty item, which changes nothing", "HolePunch", 3, 0},
      {"staple by its location numbers", "StapleLocation", 2, 2},
      {"a tray installed", "Option2", 1, 1},
      {"a second tray installed", "Option3", 1, 1},
      {"output bins up to the selected one", "OutputBins", 2, 2},
      {"duplex unit installed, listed second", "Duplexer", 1, 1},
      {"fax card", "FaxCard", 1, 1},
  };
  for (const Row& row : rows) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    BYTE before = Selection(dm, pd, row.group);
    Selection(dm, pd, row.group) = row.set;
    // Both types are requested because a row's group may belong to the document or to the printer.
    Bytes block = Generate(dm, pd, kDcdBlockDocument | kDcdBlockPrinter);
    ASSERT_FALSE(block.empty()) << row.name;
    // Reading into fresh defaults makes sure the selection comes from the block and not from the
    // structure it was written from.
    PSDEVMODE readDm = dm_;
    PRINTERDATA readPd = pd_;
    ASSERT_TRUE(ApplyDcdBlock(printer_, &readDm, &readPd, block.data(), static_cast<DWORD>(block.size()))) << row.name;
    EXPECT_EQ(Selection(readDm, readPd, row.group), row.expected) << row.name << " (default " << int(before) << ")";
  }
}

TEST_F(DcdPpdTest, ItemsAgainstHandWorkedBytes) {
  PSDEVMODE dm = dm_;
  PRINTERDATA pd = pd_;
  // The resolution is written with 600 (0x258) in the upper 16 bits, hence the bytes 00005802.
  Selection(dm, pd, "Resolution") = 1;
  // Selecting the third choice lists the bins up to it. The item is 8 + 32 + 44 + 44 = 0x80 bytes,
  // the first record being shorter as it has no child 4.
  Selection(dm, pd, "OutputBins") = 2;
  Selection(dm, pd, "FaxCard") = 1;
  Selection(dm, pd, "Option2") = 1;
  Selection(dm, pd, "Option3") = 1;
  // This option has no number to write, so its item is a bare header with length 8.
  Selection(dm, pd, "HolePunch") = 3;
  Bytes block = Generate(dm, pd, kDcdBlockDocument | kDcdBlockPrinter);
  struct Row {
    const char* name;
    DWORD id;
    const char* hex;
  } rows[] = {
      {"resolution 16 600 600 2", 16,
       "10000000 2c000000  01000000 0c000000 00005802  02000000 0c000000 00005802  03000000 0c000000 02000000"},
      {"the print quality after a four-number resolution", 178,
       "b2000000 20000000  01000000 0c000000 02010000  02000000 0c000000 04000000"},
      {"an option with only c0", 21, "15000000 08000000"},
      {"two trays", 256,
       "00010000 48000000  00000100 20000000 01000000 0c000000 03000000 02000000 0c000000 01000000"
       "  00000100 20000000 01000000 0c000000 04000000 02000000 0c000000 01000000"},
      {"bins 0 to 2; child 4 only when c2 is 15", 257,
       "01010000 80000000"
       "  00000100 20000000 01000000 0c000000 05000000 02000000 0c000000 0e000000"
       "  00000100 2c000000 01000000 0c000000 05000000 02000000 0c000000 0f000000 04000000 0c000000 02000000"
       "  00000100 2c000000 01000000 0c000000 06000000 02000000 0c000000 0f000000 04000000 0c000000 03000000"},
      {"the duplex unit not installed", 258, "02010000 14000000  01000000 0c000000 10000000"},
      {"a fax card of three numbers has no child 2", 265,
       "09010000 28000000  00000100 20000000 01000000 0c000000 01000000 03000000 0c000000 02000000"},
  };
  for (const Row& row : rows) EXPECT_EQ(ItemOf(block, row.id), Hex(row.hex)) << row.name;
}

// A well-formed item with an unknown value is no error: the block still applies, and the selection
// keeps what it had. The duplex row uses 17 (0x11), next to the 16 that stands for a unit not
// installed.
TEST_F(DcdPpdTest, ValuesThatMatchNoOption) {
  struct Row {
    const char* name;
    const char* group;
    const char* block;
  } rows[] = {
      {"duplex unit 17", "Duplexer", "01000000 1c000000 02010000 14000000 01000000 0c000000 11000000"},
      {"collate 9", "Collate", "01000000 1c000000 0d000000 14000000 01000000 0c000000 09000000"},
      {"a bin record that matches nothing", "OutputBins",
       "01000000 30000000 01010000 28000000 00000100 20000000 01000000 0c000000 09000000 02000000 0c000000 0f000000"},
  };
  for (const Row& row : rows) {
    PSDEVMODE dm = dm_;
    PRINTERDATA pd = pd_;
    // Selection returns a reference, so the value is copied into a BYTE before the block is
    // applied. A reference would compare the byte with itself.
    BYTE before = Selection(dm, pd, row.group);
    Bytes block = Hex(row.block);
    ASSERT_TRUE(ApplyDcdBlock(printer_, &dm, &pd, block.data(), static_cast<DWORD>(block.size()))) << row.name;
    EXPECT_EQ(Selection(dm, pd, row.group), before) << row.name;
  }
}

}  // namespace
