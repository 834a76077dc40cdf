// The download slot table as the bitmap soft fonts use it: the 16,460-byte
// slot at its offsets, allocation that grows the table by 10 and keeps what
// the slots held, ids from 16385, and the eviction list in use order.
#include "pclrender/text/bandtext_slots.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bandtexttest.h"
#include "byteorder.h"

namespace {

using BandTextSlots = BandTextTest;

TEST_F(BandTextSlots, TableGrowsByTenAndKeepsItsSlots) {
  const BYTE* before = static_cast<const BYTE*>(pdev_->pSlotTable);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(Get16Le(before), 10u);
  EXPECT_EQ(Get16Le(before + 2), 0u);
  for (int i = 0; i < 12; ++i) {
    int index = -1;
    DLFONTSLOT* slot = AllocDownloadSlot(pdev_, &index);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(index, i);
    EXPECT_EQ(slot->fontId, 16385 + i);
    EXPECT_EQ(slot->chainNext, i);
    slot->uniq = 1000u + static_cast<ULONG>(i);
  }
  const BYTE* table = static_cast<const BYTE*>(pdev_->pSlotTable);
  // Twelve used, eight of the second ten free.
  EXPECT_EQ(Get16Le(table), 8u);
  EXPECT_EQ(Get16Le(table + 2), 12u);
  EXPECT_EQ(GlobalSize(const_cast<BYTE*>(table)), 4u + 20u * 16460u);
  for (int i = 0; i < 12; ++i) {
    const BYTE* slot = table + 4 + static_cast<size_t>(i) * 16460;
    EXPECT_EQ(Get16Le(slot + 12), 16385u + static_cast<unsigned>(i)) << "font id of slot " << i;
    EXPECT_EQ(Get32Le(slot + 8252), 1000u + static_cast<unsigned>(i)) << "owner of slot " << i;
    EXPECT_EQ(Get16Le(slot + 8212), 0xFFFFu);
    EXPECT_EQ(Get16Le(slot + 8214), 0xFFFFu);
  }
  EXPECT_EQ(pdev_->wNextSoftFontId, 16385 + 11);
}

TEST_F(BandTextSlots, UseOrderPutsTheLastSelectedSlotAtTheTail) {
  for (int i = 0; i < 3; ++i) {
    int index = -1;
    ASSERT_NE(AllocDownloadSlot(pdev_, &index), nullptr);
  }
  MoveSlotToLruTail(pdev_, 0);
  MoveSlotToLruTail(pdev_, 1);
  MoveSlotToLruTail(pdev_, 2);
  MoveSlotToLruTail(pdev_, 0);
  std::vector<int> order;
  for (int i = NextLruSlot(pdev_, -1); i >= 0; i = NextLruSlot(pdev_, i)) order.push_back(i);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(pdev_->wLruHead, 1);
  EXPECT_EQ(pdev_->wLruTail, 0);
  UnlinkSlot(pdev_, 2);
  order.clear();
  for (int i = NextLruSlot(pdev_, -1); i >= 0; i = NextLruSlot(pdev_, i)) order.push_back(i);
  EXPECT_EQ(order, (std::vector<int>{1, 0}));
  EXPECT_EQ(SlotAt(pdev_, 2)->lruNext, 0xFFFF);
  EXPECT_EQ(SlotAt(pdev_, 2)->lruPrev, 0xFFFF);
  EXPECT_EQ(SlotAt(pdev_, 5), nullptr) << "a slot not in use";
}

TEST_F(BandTextSlots, SelectingTheFontMovesItsSlotInUseOrder) {
  TestString a("DejaVu Sans", 40, u"one", POINTL{100, 100});
  TestString b("Liberation Serif", 40, u"two", POINTL{100, 300});
  ASSERT_TRUE(Keep(a));
  ASSERT_TRUE(Keep(b));
  ASSERT_TRUE(Keep(a));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  // a, b, then a again: b is the least recently selected.
  EXPECT_EQ(pdev_->wLruHead, 1);
  EXPECT_EQ(pdev_->wLruTail, 0);
  EXPECT_EQ(SlotAt(pdev_, 0)->inUse, 1u);
  EXPECT_EQ(SlotAt(pdev_, 0)->lastUsePage, pdev_->wPageCount);
  EXPECT_EQ(SlotAt(pdev_, 0)->kind & 1u, 1u) << "a bitmap slot";
}

}  // namespace
