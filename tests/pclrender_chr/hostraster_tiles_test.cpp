// The tiles of one band on the stream layer alone: bands refused before
// anything is written (no screen, no buffers) and a tile whose corner the
// cursor cannot reach, which fails the band.
#include "pclrender/device/hostraster_tiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tvrtest.h"

namespace {

DWORD TakeAll(void*, const BYTE*, DWORD count) { return count; }

class HostTiles : public PlatTest {};

TEST_F(HostTiles, BandsThatCannotBeSent) {
  auto screen = std::make_unique<HOSTSCREEN>();
  ASSERT_TRUE(PrepareHostScreen(DefaultHostRasterTable(), screen.get()));
  std::vector<BYTE> black(64 * 3 * 8, 0);
  struct Row {
    const char* name;
    LONG top;
    bool screen;
    bool noMemory;
    DWORD written;  // bytes in the buffer afterwards: 0, or a tile's commands sent before it failed
  };
  const Row rows[] = {
      {"no screen", 0, false, false, 0},
      {"no buffers", 0, true, true, 0},
      {"a corner below row 32,767", 40960, true, false, 0},
      {"a band that can be sent", 0, true, false, 1},
  };
  for (const Row& row : rows) {
    auto store = std::make_unique<PCLOUTSTORE>();
    PCLOUT out;
    OutInitStore(&out, store.get(), FALSE, TakeAll, nullptr);
    HOSTTILEBAND band{};
    band.pbBits = black.data();
    band.lStride = 64 * 3;
    band.lWidth = 64;
    band.lHeight = 8;
    band.lTop = row.top;
    band.lPageRows = row.top + 8;
    band.sOrientation = 1;
    band.lRight = 63;
    band.pScreen = row.screen ? screen.get() : nullptr;
    const PCLNUP nup{1, 0, 0, 64, row.top + 8, 64, row.top + 8};
    WORD x = 0xFFFF, y = 0xFFFF;
    if (row.noMemory) PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
    const BOOL sent = SendHostTiles(&out, &band, &nup, &x, &y);
    PlatClearFailures();
    EXPECT_EQ(sent != FALSE, row.written != 0) << row.name;
    if (row.written == 0) {
      EXPECT_EQ(store->cbMain, 0u) << row.name << ": nothing written";
    } else {
      EXPECT_GT(store->cbMain, 0u) << row.name;
    }
  }
}

}  // namespace
