// The tiles of the colour host raster: each band halftoned on the host into
// tiles of 128 raster rows of 512 pixels (2 bits a pixel, enhanced 4 bits) on
// a grid anchored at the page's edges, each tile that holds ink sent at its
// corner in the print direction of its walk, as PCL raster in the deflate
// mode 1009 when that makes it smaller, else raw. Worst case a tile: its
// 16,384 (32,768) raw bytes and about 60 bytes of commands.
#include "pclrender/device/hostraster_tiles.h"

#include <algorithm>
#include <memory>

#include "pclrender/device/compress_deflate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/raster_rows.h"
#include "win/ddi.h"
#include "win/ddi_eng.h"

namespace {

constexpr ULONG kTag = 0x72686374;  // 'tchr'
// Band buffers: the tile plus 10 bytes, the compressor's room one hundredth more.
constexpr DWORD kTileSlack = 10;
constexpr DWORD PackedCapacity(DWORD tileBuffer) { return tileBuffer + tileBuffer / 100; }
static_assert(PackedCapacity(kHostTileBytes + kTileSlack) == 16557);
static_assert(PackedCapacity(kHostTileBytes4 + kTileSlack) == 33105);

// The four tile walks, by orientation code.
enum class Walk { Forward, Reversed, ColumnUp, ColumnDown };

Walk WalkOf(SHORT orientation) {
  switch (orientation) {
    case -1: return Walk::Reversed;
    case -2: return Walk::ColumnUp;
    case 2: return Walk::ColumnDown;
    default: return Walk::Forward;
  }
}

bool IsTurned(Walk walk) { return walk == Walk::ColumnUp || walk == Walk::ColumnDown; }

// What one band's tiles are made from and sent with.
struct HostBand {
  PCLOUT* out;
  const PCLNUP* nup;
  WORD* cursorX;
  WORD* cursorY;
  const HOSTTILEBAND* band;
  const HOSTSCREEN* screen;
  BOOL enhanced;
  const BYTE* bits;  // band row 0
  LONG stride;
  LONG width;        // columns inside the band and the printable area
  LONG rows;         // band rows inside the printable height
  LONG height;       // rows of the band bitmap
  LONG top;          // page row of band row 0
  Walk walk;
  const BANDINKROWS* ink;
  bool whiteBlank;   // white gives no ink anywhere in the screen
  bool rowBlank[kHostScreenMaxCells];  // white gives no ink in screen row r
  BYTE* tile;
  DWORD tileBytes;
  BYTE* packed;
  DWORD packedCapacity;
  BOOL deflating;
};

LONG Modulo(LONG value, LONG base) { return (value % base + base) % base; }

const BYTE* PixelAt(const HostBand& b, LONG x, LONG y) {
  return b.bits + static_cast<ptrdiff_t>(y) * b.stride + static_cast<ptrdiff_t>(x) * 3;
}

// A tile line's positions [*first, *end) cut to where its pixels may hold
// ink: positions past the last inked pixel are white and go unread (white
// at a line's end is never halftoned), and so do those before the first
// when white gives no ink (`leadingWhite`). `at(i)` answers whether position
// i may hold ink. FALSE when none may: the line is all white.
template <class InkedAt>
bool CutToInk(LONG* first, LONG* end, bool leadingWhite, InkedAt at) {
  LONG last = *end - 1;
  while (last >= *first && !at(last)) --last;
  if (last < *first) return false;
  *end = last + 1;
  if (leadingWhite) {
    while (!at(*first)) ++*first;
  }
  return true;
}

// The part [*first, *end) of a line of band row `py` whose positions run
// along the row from band column x (step 1 or -1) that may hold ink.
bool CutRowToInk(const HostBand& b, LONG x, LONG py, LONG step, bool leadingWhite, LONG* first, LONG* end) {
  if (b.ink == nullptr) return true;
  LONG left = 0, right = 0;
  if (!InkedColumns(b.ink, py, 0, b.width, &left, &right)) return false;
  // Positions i with left <= x + step * i < right.
  LONG from = step > 0 ? left - x : x - (right - 1), to = step > 0 ? right - x : x - left + 1;
  from = std::max(from, *first);
  to = std::min(to, *end);
  if (from >= to) return false;
  *end = to;
  if (leadingWhite) *first = from;
  return true;
}

// The same for a line of band column `px` whose positions run down (step 1)
// or up (-1) the band from band row y.
bool CutColumnToInk(const HostBand& b, LONG px, LONG y, LONG step, LONG* first, LONG* end) {
  if (b.ink == nullptr) return true;
  return CutToInk(first, end, b.whiteBlank, [&](LONG i) {
    LONG left = 0, right = 0;
    return InkedColumns(b.ink, y + step * i, px, px + 1, &left, &right) != FALSE;
  });
}

// The forward walk of positions [first, end) of band row py from band column
// x, where white gives no ink: only the runs of inked blocks are halftoned
// (each ORs its values into the row), the white between them is not read.
// Each run is widened to whole groups of the row's values within [from,
// limit), the positions inside the band: the white it takes in gives
// nothing, and the halftone then looks no group up pixel by pixel.
BOOL HalftoneInkedRuns(const HostBand& b, LONG x, LONG py, LONG screenRow, LONG first, LONG end, LONG from,
                       LONG limit, BYTE* row) {
  const HOSTSCREEN* s = b.screen;
  const LONG group = b.enhanced ? 8 : 16;
  const auto blockEnd = [&](LONG i) { return std::min(end, ((x + i) / kInkBlockPixels + 1) * kInkBlockPixels - x); };
  const auto inked = [&](LONG i) { return InkedBlock(b.ink, py, (x + i) / kInkBlockPixels); };
  BOOL any = FALSE;
  LONG done = from;
  for (LONG i = first; i < end;) {
    if (!inked(i)) {
      i = blockEnd(i);
      continue;
    }
    LONG runEnd = blockEnd(i);
    while (runEnd < end && inked(runEnd)) runEnd = blockEnd(runEnd);
    const LONG start = std::max({done, from, i / group * group});
    const LONG stop = std::min(limit, (runEnd + group - 1) / group * group);
    i = runEnd;
    if (start >= stop) continue;
    const BYTE* source = PixelAt(b, x + start, py);
    const LONG column = Modulo(x + start, s->lColumns);
    const BOOL got = b.enhanced ? HalftoneRowForward4(s, row, source, column, screenRow, start, stop)
                                : HalftoneRowForward(s, row, source, column, screenRow, start, stop);
    if (got) any = TRUE;
    done = stop;
  }
  return any;
}

// Halftones tile raster row `line` of the tile whose first pixel (line 0,
// pixel 0) is band pixel (x, y) into `row`; TRUE when it got ink.
BOOL HalftoneTileLine(const HostBand& b, LONG x, LONG y, LONG line, BYTE* row) {
  const HOSTSCREEN* s = b.screen;
  LONG first = 0, end = 0, step = 0, px = 0, py = 0;
  switch (b.walk) {
    case Walk::Forward:
      py = y + line;
      if (py < 0 || py >= b.rows) return FALSE;
      first = std::max<LONG>(0, -x), end = std::min<LONG>(kHostTilePixels, b.width - x);
      if (!CutRowToInk(b, x, py, 1, b.rowBlank[Modulo(b.top + py, b.screen->lRows)], &first, &end))
        return FALSE;
      px = x + first, step = 3;
      break;
    case Walk::Reversed:
      py = y - line;
      if (py < 0 || py >= b.rows) return FALSE;
      first = std::max<LONG>(0, x - (b.width - 1)), end = std::min<LONG>(kHostTilePixels, x + 1);
      if (!CutRowToInk(b, x, py, -1, b.rowBlank[Modulo(b.top + py, b.screen->lRows)], &first, &end))
        return FALSE;
      px = x - first, step = -3;
      break;
    case Walk::ColumnUp:
      px = x + line;
      if (px < 0 || px >= b.width) return FALSE;
      first = std::max<LONG>(0, y - (b.rows - 1)), end = std::min<LONG>(kHostTilePixels, y + 1);
      if (!CutColumnToInk(b, px, y, -1, &first, &end)) return FALSE;
      py = y - first, step = -b.stride;
      break;
    case Walk::ColumnDown:
      px = x - line;
      if (px < 0 || px >= b.width) return FALSE;
      first = std::max<LONG>(0, -y), end = std::min<LONG>(kHostTilePixels, b.rows - y);
      if (!CutColumnToInk(b, px, y, 1, &first, &end)) return FALSE;
      py = y + first, step = b.stride;
      break;
  }
  if (first >= end) return FALSE;
  const BYTE* source = PixelAt(b, px, py);
  const LONG column = Modulo(px, s->lColumns), screenRow = Modulo(b.top + py, s->lRows);
  // The forward walk passes over white itself where white gives no ink, in
  // the same read as the halftone; the other walks trim their white tail.
  if (b.walk != Walk::Forward || !b.rowBlank[screenRow]) {
    end = first + TrimWhitePixelsStep(source, end - first, step);
    if (end <= first) return FALSE;
  }
  if (b.walk == Walk::Forward && b.ink != nullptr && b.rowBlank[screenRow]) {
    return HalftoneInkedRuns(b, x, py, screenRow, first, end, std::max<LONG>(0, -x),
                             std::min<LONG>(kHostTilePixels, b.width - x), row);
  }
  switch (b.walk) {
    case Walk::Forward:
      return b.enhanced ? HalftoneRowForward4(s, row, source, column, screenRow, first, end)
                        : HalftoneRowForward(s, row, source, column, screenRow, first, end);
    case Walk::Reversed:
      return b.enhanced ? HalftoneRowReversed4(s, row, source, column, screenRow, first, end)
                        : HalftoneRowReversed(s, row, source, column, screenRow, first, end);
    case Walk::ColumnUp:
      return b.enhanced ? HalftoneColumnUp4(s, row, source, column, screenRow, first, end, b.stride)
                        : HalftoneColumnUp(s, row, source, column, screenRow, first, end, b.stride);
    case Walk::ColumnDown:
      return b.enhanced ? HalftoneColumnDown4(s, row, source, column, screenRow, first, end, b.stride)
                        : HalftoneColumnDown(s, row, source, column, screenRow, first, end, b.stride);
  }
  return FALSE;
}

// The corner of the tile at which its walk begins, in page pixels: left and
// top unrotated, right and bottom for 180, left and bottom for 90, right and
// top for 270 (the edges, one past the first pixel where the walk runs back).
POINTL TileCorner(const HostBand& b, LONG x, LONG y) {
  switch (b.walk) {
    case Walk::Reversed: return POINTL{x + 1, b.top + y + 1};
    case Walk::ColumnUp: return POINTL{x, b.top + y + 1};
    case Walk::ColumnDown: return POINTL{x + 1, b.top + y};
    case Walk::Forward: break;
  }
  return POINTL{x, b.top + y};
}

LONG DirectionOf(Walk walk) {
  switch (walk) {
    case Walk::Reversed: return 180;
    case Walk::ColumnUp: return 90;
    case Walk::ColumnDown: return 270;
    case Walk::Forward: break;
  }
  return 0;
}

bool FitsCursor(LONG value) { return value >= -32768 && value <= 32767; }

// The tile's data: deflated when that is smaller than the raw tile, else raw
// (switching the compression mode only when it changes). FALSE, with nothing
// written, when a length does not fit its buffer.
BOOL SendTileData(HostBand& b) {
  const DWORD packed = DeflateTile(std::span<const BYTE>(b.tile, b.tileBytes),
                                   std::span<BYTE>(b.packed, b.packedCapacity));
  if (packed > b.packedCapacity) return FALSE;
  if (packed != 0 && packed < b.tileBytes) {
    if (!b.deflating) PclCmd(b.out, '*', 'b', kDeflateTileMode, 'M');
    b.deflating = TRUE;
    PclCmd(b.out, '*', 'b', static_cast<LONG>(packed), 'W');
    OutPutBytes(b.out, b.packed, packed);
    return TRUE;
  }
  if (b.deflating) PclCmd(b.out, '*', 'b', 0, 'M');
  b.deflating = FALSE;
  PclCmd(b.out, '*', 'b', static_cast<LONG>(b.tileBytes), 'W');
  OutPutBytes(b.out, b.tile, b.tileBytes);
  return TRUE;
}

// Halftones the tile whose first pixel is band pixel (x, y) and sends it
// when it holds ink. FALSE when it cannot be placed or framed.
BOOL SendTile(HostBand& b, LONG x, LONG y) {
  std::fill_n(b.tile, b.tileBytes, BYTE{0});
  const LONG rowBytes = b.enhanced ? kHostTileRowBytes4 : kHostTileRowBytes;
  BOOL inked = FALSE;
  for (LONG line = 0; line < kHostTileRows; ++line) {
    if (HalftoneTileLine(b, x, y, line, b.tile + line * rowBytes)) inked = TRUE;
  }
  if (!inked) return TRUE;
  const POINTL corner = TileCorner(b, x, y);
  if (!FitsCursor(corner.x) || !FitsCursor(corner.y)) return FALSE;
  *b.cursorX = kPclCursorUnknown;
  *b.cursorY = kPclCursorUnknown;
  MoveCursorX(b.out, b.cursorX, b.nup, static_cast<SHORT>(corner.x));
  MoveCursorY(b.out, b.cursorY, b.nup, static_cast<SHORT>(corner.y));
  if (DirectionOf(b.walk) != 0) PclCmd(b.out, '&', 'a', DirectionOf(b.walk), 'P');
  const PCLPARAM size[] = {{kHostTileRows, 't', FALSE}, {kHostTilePixels, 'S', FALSE}};
  PclCmdGroup(b.out, '*', 'r', size);
  PclCmd(b.out, '*', 'r', 1, 'A');
  const BOOL sent = SendTileData(b);
  PclEndRaster(b.out);
  if (DirectionOf(b.walk) != 0) PclCmd(b.out, '&', 'a', 0, 'P');
  return sent;
}

// The band rows [first, first + extent) of the tile cells along the band's
// height: cells of `cell` rows on the page grid whose part inside the
// printable height lies wholly inside this band (the band origins make every
// cell the whole of exactly one band's).
struct CellRange {
  LONG first;  // band row of the first cell (may be negative on the first band)
  LONG count;
};

CellRange CellsOfBand(const HostBand& b, LONG cell, LONG phase, LONG pageRows) {
  const LONG bandEnd = b.top + b.height;
  LONG start = phase + (b.top - phase) / cell * cell;
  if (start > b.top) start -= cell;
  CellRange range{0, 0};
  for (LONG s = start; s < std::min(bandEnd, pageRows); s += cell) {
    const LONG from = std::max<LONG>(s, 0), to = std::min(s + cell, pageRows);
    if (from >= to || from < b.top || to > bandEnd) continue;
    if (range.count == 0) range.first = s - b.top;
    ++range.count;
  }
  return range;
}

// The x positions of the tile grid across the band: tile columns of 512 or
// strips of 128 from the left anchor (never right of the printable left)
// rightwards, or for the walks that run leftwards from the right anchor
// (never left of the printable right).
struct Across {
  LONG first;  // band column of line 0 / pixel 0 of the first tile
  LONG step;   // signed
  LONG count;
};

Across AcrossOfBand(const HostBand& b) {
  const LONG size = IsTurned(b.walk) ? kHostTileRows : kHostTilePixels;
  if (b.walk == Walk::Forward || b.walk == Walk::ColumnUp) {
    const LONG left = std::min<LONG>(b.band->lLeft, 0);
    return Across{left, size, (b.width - left + size - 1) / size};
  }
  const LONG right = std::max<LONG>(b.band->lRight, b.width - 1);
  return Across{right, -size, right / size + 1};
}

// Sends every tile of the band in the walk's order. FALSE when a tile could
// not be sent.
BOOL SendBandTiles(HostBand& b) {
  const LONG pageRows = b.band->lPageRows;
  const LONG cell = IsTurned(b.walk) ? kHostTilePixels : kHostTileRows;
  const CellRange cells = CellsOfBand(b, cell, b.band->lPhase, pageRows);
  const Across across = AcrossOfBand(b);
  // Cells run down the band, or up for the walks that start at the bottom.
  const bool upwards = b.walk == Walk::Reversed || b.walk == Walk::ColumnUp;
  // The band row of a cell's first pixel: its top, or its bottom row upwards.
  auto cellY = [&](LONG k) {
    const LONG index = upwards ? cells.count - 1 - k : k;
    return cells.first + index * cell + (upwards ? cell - 1 : 0);
  };
  if (!IsTurned(b.walk)) {
    for (LONG k = 0; k < cells.count; ++k) {
      for (LONG t = 0; t < across.count; ++t) {
        if (!SendTile(b, across.first + t * across.step, cellY(k))) return FALSE;
      }
    }
    return TRUE;
  }
  for (LONG t = 0; t < across.count; ++t) {
    for (LONG k = 0; k < cells.count; ++k) {
      if (!SendTile(b, across.first + t * across.step, cellY(k))) return FALSE;
    }
  }
  return TRUE;
}

struct MemFree {
  void operator()(void* p) const { EngFreeMem(p); }
};

}  // namespace

BOOL SendHostTiles(PCLOUT* out, const HOSTTILEBAND* band, const PCLNUP* nup, WORD* cursorX, WORD* cursorY) {
  if (out == nullptr || band == nullptr || band->pbBits == nullptr || band->pScreen == nullptr) return FALSE;
  HostBand b{};
  b.out = out;
  b.nup = nup;
  b.cursorX = cursorX;
  b.cursorY = cursorY;
  b.band = band;
  b.screen = band->pScreen;
  b.enhanced = band->fEnhanced;
  b.bits = band->pbBits;
  b.stride = band->lStride;
  b.width = band->lWidth;
  b.height = band->lHeight;
  b.top = band->lTop;
  b.rows = std::clamp<LONG>(band->lPageRows - band->lTop, 0, band->lHeight);
  b.walk = WalkOf(band->sOrientation);
  b.ink = band->pInk;
  b.whiteBlank = true;
  for (LONG r = 0; r < b.screen->lRows; ++r) {
    b.rowBlank[r] = HostWhiteIsBlank(b.screen, r);
    b.whiteBlank = b.whiteBlank && b.rowBlank[r];
  }
  b.tileBytes = b.enhanced ? kHostTileBytes4 : kHostTileBytes;
  const DWORD tileBuffer = b.tileBytes + kTileSlack;
  b.packedCapacity = PackedCapacity(tileBuffer);
  std::unique_ptr<BYTE, MemFree> tile(static_cast<BYTE*>(EngAllocMem(0, tileBuffer, kTag)));
  std::unique_ptr<BYTE, MemFree> packed(static_cast<BYTE*>(EngAllocMem(0, b.packedCapacity, kTag)));
  b.tile = tile.get();
  b.packed = packed.get();
  if (b.tile == nullptr || b.packed == nullptr) return FALSE;
  return SendBandTiles(b);
}
