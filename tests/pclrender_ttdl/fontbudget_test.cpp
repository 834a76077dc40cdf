// The printer font memory budget: the cases of making room for a download
// as one table (which fonts are deleted, what is credited, what is kept), the
// charge that stops at zero, and the budget of a 4 MB printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "decode_pcl.h"
#include "pclrender/text/ttdownload.h"
#include "tests/pclrender_text/texttest.h"

namespace {

using FontBudget = TextOutTest;

// What a row plants in one download slot. A lastUsePage of 0 stands for a font the printer does
// not hold; the current page, or a nonzero inUse, protects the slot.
struct SlotState {
  WORD lastUsePage;
  DWORD inUse;
  DWORD charged;
};

// Each row plants three slots, asks ReserveFontMemory for room, then checks the result, the
// estimate, the slots and the commands written. With 100,000 left, a request for 80,000 needs
// 130,000; crediting one slot of 60,000 gives 160,000 and ends the deletions.
TEST_F(FontBudget, MakingRoomForADownload) {
  struct Row {
    const char* name;
    BYTE tracking;
    bool fontList;
    LONG left;
    SlotState slots[3];  // in eviction order, head first
    // Index of a slot that must survive even at the head, or -1 for none.
    int keep;
    DWORD bytes;
    BOOL fits;
    std::vector<int> deleted;
    // Deletions are credited here, but the request itself is not subtracted: the first row asks
    // for 100,000 and stays at 200,000.
    LONG leftAfter;
  };
  // The page being drawn is page 5; a download needs its bytes + 50,000.
  const Row rows[] = {
      {"enough left", 1, true, 200000, {{2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, -1, 100000, TRUE, {}, 200000},
      {"the head goes first, until there is room", 1, true, 100000,
       {{2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, -1, 80000, TRUE, {0}, 160000},
      {"fonts of this page and fonts in use stay, even at the head", 1, true, 100000,
       {{5, 0, 60000}, {3, 1, 60000}, {4, 0, 60000}}, -1, 80000, TRUE, {2}, 160000},
      {"fonts not in the printer are passed over", 1, true, 100000,
       {{0, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, -1, 80000, TRUE, {1}, 160000},
      {"the slot being filled is held", 1, true, 100000, {{2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, 0, 80000,
       TRUE, {1}, 160000},
      {"no room after every deletion", 1, true, 10000, {{2, 0, 10000}, {3, 0, 10000}, {4, 0, 10000}}, -1, 80000,
       FALSE, {0, 1, 2}, 40000},
      {"tracking off: deletions credit nothing", 0, true, 100000, {{2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, -1,
       80000, FALSE, {0, 1, 2}, 100000},
      {"no device-font list: refused at once", 1, false, 100000, {{2, 0, 60000}, {3, 0, 60000}, {4, 0, 60000}}, -1,
       80000, FALSE, {}, 100000},
  };
  OpenModel(0, kPdlPcl5Raster);
  PVOID fontList = pdev_->pFontList;
  ASSERT_NE(fontList, nullptr);
  for (const Row& row : rows) {
    // A fresh table and a restarted id counter let the rows share one PDEV: the slots are again 0
    // to 2 with ids 16385 to 16387, as the expected commands need.
    FreeDownloadFontTable(pdev_);
    pdev_->wNextSoftFontId = kFirstSoftFontId;
    pdev_->wPageCount = 5;
    pdev_->memoryTracking = row.tracking;
    pdev_->lMemLeft = row.left;
    pdev_->pFontList = row.fontList ? fontList : nullptr;
    for (int i = 0; i < 3; ++i) {
      int index = -1;
      DLFONTSLOT* slot = AllocDownloadSlot(pdev_, &index);
      ASSERT_NE(slot, nullptr) << row.name;
      slot->lastUsePage = row.slots[i].lastUsePage;
      slot->inUse = row.slots[i].inUse;
      slot->chargedBytes = row.slots[i].charged;
      slot->flags = kSlotHeaderSent;
      // Moving each new slot to the tail leaves slot 0 at the head, so the row's order is the
      // eviction order.
      MoveSlotToLruTail(pdev_, index);
    }
    auto store = std::make_unique<PCLOUTSTORE>();
    PCLOUT out;
    std::vector<BYTE> written;
    OutInitStore(
        &out, store.get(), FALSE,
        [](void* context, const BYTE* bytes, DWORD count) -> DWORD {
          auto* v = static_cast<std::vector<BYTE>*>(context);
          v->insert(v->end(), bytes, bytes + count);
          return count;
        },
        &written);
    BOOL deleted = FALSE;
    EXPECT_EQ(ReserveFontMemory(pdev_, &out, row.keep, row.bytes, &deleted), row.fits) << row.name;
    FlushSpoolBuffer(&out);
    EXPECT_EQ(pdev_->lMemLeft, row.leftAfter) << row.name;
    EXPECT_EQ(deleted, row.deleted.empty() ? FALSE : TRUE) << row.name;
    // Each deletion writes two commands, the font's id and then the delete; slot 2 alone gives
    // ESC*c16387D and ESC*c2F.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
      const bool gone = std::find(row.deleted.begin(), row.deleted.end(), i) != row.deleted.end();
      const DLFONTSLOT* slot = SlotAt(pdev_, i);
      EXPECT_EQ(slot->lastUsePage, gone ? 0 : row.slots[i].lastUsePage) << row.name << " slot " << i;
      // A slot planted with page 0 reads 0 whether deleted or not, so the header flag tells the
      // two apart.
      EXPECT_EQ((slot->flags & kSlotHeaderSent) == 0, gone) << row.name << " slot " << i;
      if (gone) {
        expected.push_back("ESC*c" + std::to_string(16385 + i) + "D");
        expected.push_back("ESC*c2F");
      }
    }
    EXPECT_EQ(PclTexts(DecodePcl(written)), expected) << row.name;
  }
  pdev_->pFontList = fontList;
}

// The estimate and the slot's own total part ways at zero: 1000 - 400 = 600, then 600 - 5000 is
// held at 0, while the slot records 400 + 5000 = 5400.
TEST_F(FontBudget, ChargesStopAtZeroAndAreKeptBySlot) {
  OpenModel(0, kPdlPcl5Raster);
  int index = -1;
  DLFONTSLOT* slot = AllocDownloadSlot(pdev_, &index);
  ASSERT_NE(slot, nullptr);
  pdev_->memoryTracking = 1;
  pdev_->lMemLeft = 1000;
  ChargeFontMemory(pdev_, slot, 400);
  EXPECT_EQ(pdev_->lMemLeft, 600);
  ChargeFontMemory(pdev_, slot, 5000);
  EXPECT_EQ(pdev_->lMemLeft, 0) << "the estimate does not wrap below zero";
  EXPECT_EQ(slot->chargedBytes, 5400u);
  pdev_->memoryTracking = 0;
  pdev_->lMemLeft = 1000;
  ChargeFontMemory(pdev_, slot, 400);
  EXPECT_EQ(pdev_->lMemLeft, 1000) << "without tracking nothing is charged";
}

// Fills the devmode itself, because the installed memory has to be set before Open. The expected
// budget is below the full 4,194,304 bytes.
TEST_F(FontBudget, FourMegabytePrinter) {
  dm_ = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
  dm_.listPrinterFonts = 1;
  dm_.installedMemory = 4;
  Open(&dm_, 0);
  EXPECT_EQ(pdev_->lMemBudget, 3222528);
}

}  // namespace

namespace {

// At a page start, once the slots holding a double-byte font have been
// charged the double-byte limit, every downloaded font goes (ESC*c0F) and the
// slot table starts again from id 16385.
TEST_F(FontBudget, DoubleBytePurgeAtPageStart) {
  struct Row {
    const char* name;
    BYTE doubleByte;
    DWORD charged;
    bool purged;
  };
  const Row rows[] = {
      {"double-byte font at the limit", 1, 4000, true},
      {"double-byte font below the limit", 1, 3999, false},
      {"single-byte fonts only", 0, 9000, false},
  };
  for (const Row& row : rows) {
    OpenModel(0, kPdlPcl5Raster);
    pdev_->lDbcsMemory = 4000;
    for (int i = 0; i < 2; ++i) {
      int index = -1;
      DLFONTSLOT* slot = AllocDownloadSlot(pdev_, &index);
      ASSERT_NE(slot, nullptr) << row.name;
      slot->doubleByte = i == 1 ? row.doubleByte : 0;
      // The charge is split over both slots, though only the second can be double-byte. For 4000
      // each gets 2000 and the sum meets the limit; 3999 / 2 drops the remainder, so the total is
      // 3998 and stays below it.
      slot->chargedBytes = row.charged / 2;
      slot->lastUsePage = 1;
    }
    ASSERT_TRUE(DrvStartPage(surface_)) << row.name;
    const std::vector<std::string> texts = PclTexts(DecodePcl(Finish()));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ESC*c0F"), row.purged ? 1 : 0) << row.name;
    EXPECT_EQ(UsedSlotCount(pdev_), row.purged ? 0 : 2) << row.name;
    if (row.purged) {
      // The two slots had taken 16385 and 16386, so getting 16385 here shows that the ids
      // restarted instead of going on to 16387.
      int index = -1;
      ASSERT_NE(AllocDownloadSlot(pdev_, &index), nullptr);
      EXPECT_EQ(SlotAt(pdev_, index)->fontId, 16385) << row.name;
    }
    Close();
  }
}

}  // namespace
