// The tiles of one band on the stream layer alone: bands refused before
// anything is written (no screen, no buffers), a tile whose corner the
// cursor cannot reach, which fails the band, and bands sent with the record
// of where they hold ink, which give the bytes of the bands read whole.
#include "pclrender/device/hostraster_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tvrtest.h"

namespace {

DWORD TakeAll(void*, const BYTE*, DWORD count) { return count; }

DWORD Capture(void* context, const BYTE* data, DWORD count) {
  auto* bytes = static_cast<std::vector<BYTE>*>(context);
  bytes->insert(bytes->end(), data, data + count);
  return count;
}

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

// A band of 1100 x 300 pixels with ink in three places, and the record of
// its ink: the places' rows and blocks of 32 columns, one record made wider
// than the ink, as drawing bounds are.
struct InkedBand {
  static constexpr LONG kWidth = 1100, kHeight = 300, kWords = 2;
  std::vector<BYTE> bits = std::vector<BYTE>(static_cast<size_t>(kWidth) * kHeight * 3, 0xFF);
  std::vector<LONG> left = std::vector<LONG>(kHeight, kWidth), right = std::vector<LONG>(kHeight, 0);
  std::vector<DWORD> blocks = std::vector<DWORD>(static_cast<size_t>(kHeight) * kWords, 0);
  void Put(RECTL r, BYTE red, BYTE green, BYTE blue, RECTL recorded) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        BYTE* px = &bits[(static_cast<size_t>(y) * kWidth + x) * 3];
        px[0] = static_cast<BYTE>(red + x), px[1] = green, px[2] = static_cast<BYTE>(blue + y);
      }
    }
    for (LONG y = recorded.top; y < recorded.bottom; ++y) {
      left[y] = std::min(left[y], recorded.left);
      right[y] = std::max(right[y], recorded.right);
      for (LONG k = recorded.left / 32; k <= (recorded.right - 1) / 32; ++k) blocks[y * kWords + k / 32] |= 1u << (k % 32);
    }
  }
  BANDINKROWS Ink() const { return BANDINKROWS{left.data(), right.data(), blocks.data(), kWords, kHeight}; }
};

std::vector<BYTE> TileBytes(const InkedBand& b, const BANDINKROWS* ink, SHORT orientation, const HOSTSCREEN* screen,
                            BOOL enhanced, LONG gridLeft = 0) {
  std::vector<BYTE> bytes;
  auto store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out;
  OutInitStore(&out, store.get(), FALSE, Capture, &bytes);
  HOSTTILEBAND band{};
  band.pbBits = b.bits.data();
  band.lStride = InkedBand::kWidth * 3;
  band.lWidth = InkedBand::kWidth;
  band.lHeight = InkedBand::kHeight;
  band.lPageRows = InkedBand::kHeight;
  band.sOrientation = orientation;
  band.lLeft = gridLeft;
  band.lRight = InkedBand::kWidth - 1;
  band.pScreen = screen;
  band.fEnhanced = enhanced;
  band.pInk = ink;
  const PCLNUP nup{1, 0, 0, InkedBand::kWidth, InkedBand::kHeight, InkedBand::kWidth, InkedBand::kHeight};
  WORD x = 0xFFFF, y = 0xFFFF;
  EXPECT_TRUE(SendHostTiles(&out, &band, &nup, &x, &y));
  FlushSpoolBuffer(&out);
  return bytes;
}

TEST_F(HostTiles, TheInkRecordGivesTheBytesOfTheWholeBand) {
  InkedBand b;
  b.Put(RECTL{40, 10, 100, 20}, 0x10, 0x80, 0x20, RECTL{40, 10, 100, 20});
  b.Put(RECTL{600, 100, 610, 260}, 0x30, 0x00, 0x40, RECTL{590, 95, 700, 270});
  b.Put(RECTL{1090, 290, 1100, 300}, 0x00, 0x00, 0x00, RECTL{1000, 280, 1100, 300});
  const BANDINKROWS ink = b.Ink();
  auto plain = std::make_unique<HOSTSCREEN>();
  ASSERT_TRUE(PrepareHostScreen(DefaultHostRasterTable(), plain.get()));
  // A 2 x 2 enhanced screen whose planes start at darkness 10 .. 160.
  const BYTE enhancedTable[] = {2,   2,   10,  50,  90,  130, 60,  100, 140,
                                180, 110, 150, 190, 230, 160, 200, 240, 250};
  auto enhanced = std::make_unique<HOSTSCREEN>();
  ASSERT_TRUE(PrepareEnhancedScreen(enhancedTable, enhanced.get()));
  struct Case {
    const char* name;
    SHORT orientation;
    bool enhanced;
    LONG gridLeft;  // where the rightward tiles start: left of the band, off the blocks of 32
  };
  const Case cases[] = {{"unrotated", 1, false, 0},
                        {"180", -1, false, 0},
                        {"90", -2, false, 0},
                        {"270", 2, false, 0},
                        {"unrotated, enhanced", 1, true, 0},
                        {"90, enhanced", -2, true, 0},
                        {"unrotated, the grid 20 left of the band", 1, false, -20},
                        {"unrotated, enhanced, the grid 3 left of the band", 1, true, -3}};
  for (const Case& c : cases) {
    const HOSTSCREEN* screen = c.enhanced ? enhanced.get() : plain.get();
    const std::vector<BYTE> whole = TileBytes(b, nullptr, c.orientation, screen, c.enhanced, c.gridLeft);
    EXPECT_GT(whole.size(), 100u) << c.name;
    EXPECT_EQ(TileBytes(b, &ink, c.orientation, screen, c.enhanced, c.gridLeft), whole) << c.name;
  }
  // A record that calls the last place white leaves its tile out: the
  // record is what the tiles are read by.
  InkedBand lying = b;
  for (LONG y = 280; y < 300; ++y) lying.right[y] = 0;
  const BANDINKROWS lyingInk = lying.Ink();
  EXPECT_NE(TileBytes(lying, &lyingInk, 1, plain.get(), FALSE), TileBytes(b, nullptr, 1, plain.get(), FALSE));
}

}  // namespace
