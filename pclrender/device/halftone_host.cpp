// The host halftone of the colour host raster: screens prepared from the
// halftone tables, the 2-bit and 4-bit row halftoners of the four tile walks
// and the trim of trailing white pixels.
#include "pclrender/device/halftone_host.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pclrender/device/halftone_host_table.h"

namespace {

constexpr BYTE kLevelFull = 3;
constexpr BYTE kLevelMax = 3;

// The screen's size from a table's first two bytes; FALSE when unusable or
// the table is shorter than `planes` planes of R x C bytes.
BOOL ScreenSize(std::span<const BYTE> table, size_t planes, HOSTSCREEN* screen) {
  if (screen == nullptr || table.size() < 2) return FALSE;
  const LONG rows = table[0], columns = table[1];
  if (rows == 0 || columns == 0 || rows * columns > kHostScreenMaxCells) return FALSE;
  if (table.size() < 2 + planes * static_cast<size_t>(rows * columns)) return FALSE;
  screen->lRows = rows;
  screen->lColumns = columns;
  return TRUE;
}

// A tile walk: how the band source and the screen cell move per position.
struct Walk {
  LONG sourceStep;
  LONG columnStep;  // -1, 0 or 1
  LONG rowStep;     // -1, 0 or 1
};

bool ValidRange(const HOSTSCREEN* screen, LONG column, LONG row, LONG first, LONG end) {
  return screen != nullptr && first >= 0 && first < end && end <= kHostTilePixels && column >= 0 &&
         column < screen->lColumns && row >= 0 && row < screen->lRows;
}

DWORD Word(const BYTE* from) {
  DWORD w;
  std::memcpy(&w, from, sizeof w);
  return w;
}

// ORs a group of values into group `group` of the row in big-endian byte
// order; answers the group.
DWORD OrGroup(BYTE* out, LONG group, DWORD bits) {
  if (bits == 0) return 0;
  const DWORD was = Word(out + group * 4);
  const DWORD now = was | __builtin_bswap32(bits);
  std::memcpy(out + group * 4, &now, sizeof now);
  return bits;
}

// The colour (red in the low byte) of a group of `kBytes` bytes (a multiple
// of 12) when all its pixels have it, else -1. Four pixels take three 32-bit
// words, so a group of one colour repeats its first three words; white, the
// most common, is told by the words alone.
template <LONG kBytes>
LONG GroupColour(const BYTE* from) {
  static_assert(kBytes % 12 == 0);
  DWORD all = ~DWORD{0};
  for (LONG k = 0; k < kBytes; k += 4) all &= Word(from + k);
  if (all == ~DWORD{0}) return 0xFFFFFF;
  const DWORD w0 = Word(from), colour = w0 & 0xFFFFFFu;
  if (w0 != (colour | colour << 24) || Word(from + 4) != (colour >> 8 | colour << 16) ||
      Word(from + 8) != (colour >> 16 | colour << 8))
    return -1;
  for (LONG k = 12; k < kBytes; k += 4) {
    if (Word(from + k) != Word(from + k - 12)) return -1;
  }
  return static_cast<LONG>(colour);
}

// Whether the `kBytes` bytes from `from` are the words `words`.
template <LONG kBytes>
bool SameWords(const DWORD* words, const BYTE* from) {
  for (LONG k = 0; k < kBytes / 4; ++k) {
    if (words[k] != Word(from + 4 * k)) return false;
  }
  return true;
}

// The forward walk: values packed into 32-bit groups from the highest bits
// down, each non-empty group stored in big-endian byte order. A whole group
// of one colour (the inside of a fill, white) takes the group of values its
// darkness gave at the same screen column before, so a flat area is looked
// up once a column, and a group of several colours the values of the last
// group at its column when it has the same pixels (a dither, a hatch); when
// white gives no ink anywhere in the screen row, a
// whole group of white pixels is passed over at once.
template <int kBits>
BOOL ForwardWalk(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                 LONG end) {
  if (!ValidRange(screen, column, row, first, end)) return FALSE;
  constexpr LONG kPerGroup = 32 / kBits;
  constexpr LONG kGroupBytes = 3 * kPerGroup;
  static_assert(kGroupBytes % 8 == 0);
  const LONG columns = screen->lColumns;
  const BYTE(*cells)[256] = &screen->abValue[row * columns];
  // The row's cells from every column on, for a whole group past the wrap:
  // a whole group looks its pixels up without stepping the column.
  const BYTE* cellFrom[kHostScreenMaxCells + kPerGroup];
  for (LONG c = 0, wrapped = 0; c < columns + kPerGroup; ++c) {
    cellFrom[c] = cells[wrapped];
    if (++wrapped == columns) wrapped = 0;
  }
  // The column a whole group later, without dividing.
  const auto groupOn = [columns](LONG c) {
    for (c += kPerGroup; c >= columns;) c -= columns;
    return c;
  };
  // The last one-colour group at each starting column: its darkness and values.
  SHORT flatDark[kHostScreenMaxCells];
  DWORD flatBits[kHostScreenMaxCells];
  std::fill_n(flatDark, columns, SHORT{-1});
  // The last group of several colours at each starting column (a dither or
  // hatch repeats along the row): its pixels and values.
  DWORD seen[kHostScreenMaxCells][kGroupBytes / 4];
  DWORD seenBits[kHostScreenMaxCells];
  bool seenAny[kHostScreenMaxCells];
  std::fill_n(seenAny, columns, false);
  const bool skipWhite = HostWhiteIsBlank(screen, row);
  DWORD any = 0;
  LONG i = first;
  while (i < end) {
    const LONG group = i / kPerGroup;
    const LONG last = end < (group + 1) * kPerGroup ? end : (group + 1) * kPerGroup;
    if (last - i == kPerGroup) {
      const BYTE* const* cell = cellFrom + column;
      DWORD bits = 0;
      const LONG colour = GroupColour<kGroupBytes>(source);
      if (colour == 0xFFFFFF && skipWhite) {
        source += kGroupBytes;
        column = groupOn(column);
        i = last;
        continue;
      }
      if (colour >= 0) {
        const BYTE rgb[3] = {static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)};
        const BYTE dark = HostPixelDarkness(rgb);
        if (flatDark[column] != dark) {
          DWORD made = 0;
          for (LONG k = 0; k < kPerGroup; ++k) made |= static_cast<DWORD>(cell[k][dark]) << (32 - kBits * (k + 1));
          flatDark[column] = dark;
          flatBits[column] = made;
        }
        bits = flatBits[column];
      } else if (seenAny[column] && SameWords<kGroupBytes>(seen[column], source)) {
        bits = seenBits[column];
      } else {
#pragma GCC unroll 16
        for (LONG k = 0; k < kPerGroup; ++k)
          bits |= static_cast<DWORD>(cell[k][HostPixelDarkness(source + 3 * k)]) << (32 - kBits * (k + 1));
        std::memcpy(seen[column], source, kGroupBytes);
        seenBits[column] = bits;
        seenAny[column] = true;
      }
      source += kGroupBytes;
      column = groupOn(column);
      i = last;
      any |= OrGroup(out, group, bits);
      continue;
    }
    DWORD bits = 0;
    for (; i < last; ++i, source += 3) {
      bits |= static_cast<DWORD>(cells[column][HostPixelDarkness(source)]) << (32 - kBits * (i % kPerGroup + 1));
      if (++column == columns) column = 0;
    }
    any |= OrGroup(out, group, bits);
  }
  return any != 0 ? TRUE : FALSE;
}

// The other walks: each value ORed into its byte at the pixel's position.
template <int kBits>
BOOL SteppedWalk(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                 LONG end, Walk walk) {
  if (!ValidRange(screen, column, row, first, end)) return FALSE;
  constexpr LONG kPerByte = 8 / kBits;
  const LONG columns = screen->lColumns, rows = screen->lRows;
  BYTE any = 0;
  for (LONG i = first; i < end; ++i, source += walk.sourceStep) {
    const BYTE value = screen->abValue[row * columns + column][HostPixelDarkness(source)];
    out[i / kPerByte] = static_cast<BYTE>(out[i / kPerByte] | (value << (8 - kBits * (i % kPerByte + 1))));
    any |= value;
    column += walk.columnStep;
    if (column == columns) column = 0;
    if (column < 0) column = columns - 1;
    row += walk.rowStep;
    if (row == rows) row = 0;
    if (row < 0) row = rows - 1;
  }
  return any != 0 ? TRUE : FALSE;
}

}  // namespace

bool HostWhiteIsBlank(const HOSTSCREEN* screen, LONG row) {
  if (screen == nullptr || row < 0 || row >= screen->lRows) return false;
  for (LONG column = 0; column < screen->lColumns; ++column)
    if (screen->abValue[row * screen->lColumns + column][0] != 0) return false;
  return true;
}

std::span<const BYTE> DefaultHostRasterTable() { return kDefaultHostRasterTable; }

BOOL PrepareHostScreen(std::span<const BYTE> table, HOSTSCREEN* screen) {
  if (!ScreenSize(table, 2, screen)) return FALSE;
  const size_t cells = static_cast<size_t>(screen->lRows * screen->lColumns);
  const std::span<const BYTE> base = table.subspan(2, cells);
  const std::span<const BYTE> offsets = table.subspan(2 + cells, cells);
  const std::span<const BYTE> area = table.subspan(2 + 2 * cells);
  for (size_t cell = 0; cell < cells; ++cell) {
    const size_t at = offsets[cell];
    if (at >= area.size() || at + 1 + area[at] > area.size()) return FALSE;
    const BYTE count = area[at];
    const BYTE* levels = area.data() + at + 1;
    for (LONG dark = 0; dark < 256; ++dark) {
      BYTE level = 0;
      if (dark >= base[cell]) {
        const LONG k = dark - base[cell];
        level = k < count ? levels[k] : kLevelFull;
      }
      if (level > kLevelMax) return FALSE;
      screen->abValue[cell][dark] = level;
    }
  }
  return TRUE;
}

BOOL PrepareEnhancedScreen(std::span<const BYTE> table, HOSTSCREEN* screen) {
  if (!ScreenSize(table, 4, screen)) return FALSE;
  const size_t cells = static_cast<size_t>(screen->lRows * screen->lColumns);
  for (size_t cell = 0; cell < cells; ++cell) {
    for (LONG dark = 0; dark < 256; ++dark) {
      BYTE value = 0;
      for (size_t plane = 0; plane < 4; ++plane) {
        if (dark >= table[2 + plane * cells + cell]) value = static_cast<BYTE>(value | (8 >> plane));
      }
      screen->abValue[cell][dark] = value;
    }
  }
  return TRUE;
}

namespace {

// Bytes [from, to) all 0xFF, compared a 32-bit word at a time.
bool AllWhite(const BYTE* from, const BYTE* to) {
  for (; from < to && (reinterpret_cast<uintptr_t>(from) & 3) != 0; ++from) {
    if (*from != 0xFF) return false;
  }
  for (; to - from >= 16; from += 16) {
    DWORD w[4];
    std::memcpy(w, from, sizeof w);
    if ((w[0] & w[1] & w[2] & w[3]) != 0xFFFFFFFFu) return false;
  }
  for (; from < to; ++from) {
    if (*from != 0xFF) return false;
  }
  return true;
}

// Pixels are passed over in blocks of this many while they are all white.
constexpr LONG kTrimBlock = 32;

}  // namespace

LONG TrimWhitePixelsStep(const BYTE* first, LONG count, LONG step) {
  LONG n = count;
  // Pixels side by side in memory (either way) are skipped a block at a
  // time while the whole block is white.
  if (step == 3 || step == -3) {
    while (n > kTrimBlock) {
      const BYTE* a = first + static_cast<ptrdiff_t>(n - kTrimBlock) * step;
      const BYTE* b = first + static_cast<ptrdiff_t>(n - 1) * step;
      const BYTE* low = a < b ? a : b;
      if (!AllWhite(low, low + 3 * kTrimBlock)) break;
      n -= kTrimBlock;
    }
  }
  for (; n > 0; --n) {
    const BYTE* px = first + static_cast<ptrdiff_t>(n - 1) * step;
    if ((px[0] & px[1] & px[2]) != 0xFF) return n;
  }
  return 0;
}

LONG TrimWhitePixels(const BYTE* first, LONG count) { return TrimWhitePixelsStep(first, count, 3); }

BOOL HalftoneRowForward(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                        LONG end) {
  return ForwardWalk<2>(screen, out, source, column, row, first, end);
}

BOOL HalftoneRowReversed(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end) {
  return SteppedWalk<2>(screen, out, source, column, row, first, end, Walk{-3, -1, 0});
}

BOOL HalftoneColumnDown(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                        LONG end, LONG stride) {
  return SteppedWalk<2>(screen, out, source, column, row, first, end, Walk{stride, 0, 1});
}

BOOL HalftoneColumnUp(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                      LONG end, LONG stride) {
  return SteppedWalk<2>(screen, out, source, column, row, first, end, Walk{-stride, 0, -1});
}

BOOL HalftoneRowForward4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end) {
  return ForwardWalk<4>(screen, out, source, column, row, first, end);
}

BOOL HalftoneRowReversed4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                          LONG first, LONG end) {
  return SteppedWalk<4>(screen, out, source, column, row, first, end, Walk{-3, -1, 0});
}

BOOL HalftoneColumnDown4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end, LONG stride) {
  return SteppedWalk<4>(screen, out, source, column, row, first, end, Walk{stride, 0, 1});
}

BOOL HalftoneColumnUp4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                       LONG first, LONG end, LONG stride) {
  return SteppedWalk<4>(screen, out, source, column, row, first, end, Walk{-stride, 0, -1});
}
