// The row loops of the PCL 5 band raster over the adaptive framing, and the
// host scaling of 1-bit rows (nearest rows and pixels, black wins when a
// target pixel covers several source pixels).
#include "pclrender/device/raster_rows.h"

#include <algorithm>
#include <span>
#include <vector>

#include "pclrender/device/pcl5cmd.h"

namespace {

BOOL IsWhite(const BYTE* row, LONG x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

void SetPixel(BYTE* row, LONG x, BOOL white) {
  const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
  row[x >> 3] = white ? static_cast<BYTE>(row[x >> 3] | mask) : static_cast<BYTE>(row[x >> 3] & ~mask);
}

BYTE* RowAt(SURFOBJ* surface, LONG y) {
  return static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
}

// `rect` clipped to the surface; FALSE when nothing is left.
BOOL ClipToSurface(const SURFOBJ* surface, const RECTL* rect, RECTL* clipped) {
  clipped->left = std::max<LONG>(rect->left, 0);
  clipped->top = std::max<LONG>(rect->top, 0);
  clipped->right = std::min(rect->right, surface->sizlBitmap.cx);
  clipped->bottom = std::min(rect->bottom, surface->sizlBitmap.cy);
  return clipped->left < clipped->right && clipped->top < clipped->bottom;
}

// The source span [*first, *last) that target position `j` of `target` steps
// covers out of `source` steps: at least one step.
void SourceSpan(LONG j, LONG source, LONG target, LONG* first, LONG* last) {
  *first = static_cast<LONG>(static_cast<long long>(j) * source / target);
  *last = static_cast<LONG>(static_cast<long long>(j + 1) * source / target);
  if (*last <= *first) *last = *first + 1;
}

}  // namespace

void PclEndRaster(PCLOUT* out) {
  const PCLTEXTPARAM noValue[] = {{"", 'B'}};
  PclCmdText(out, '*', 'r', noValue);
}

BOOL SendMonoRows(PCLOUT* out, BYTE* scan0, LONG delta, DWORD rowBytes, DWORD rows, DWORD flagWord) {
  const BYTE method = ChooseMonoMethod(flagWord, rowBytes);
  PclCmd(out, '*', 'b', method == ADAPTIVE_PackBits16 ? kAdaptiveMode16 : kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  StartAdaptiveRows(out, &state, method, FALSE, FALSE);
  BOOL ok = TRUE;
  BYTE* previous = nullptr;
  for (DWORD r = 0; r < rows && ok; ++r) {
    BYTE* row = scan0 + static_cast<ptrdiff_t>(r) * delta;
    // After the first row, the inversion also counts the bytes changed
    // against the row above, which the choice of method needs.
    DWORD changed = kAdaptiveChangedUnknown;
    const DWORD trimmed =
        previous != nullptr ? InvertMonoRowAgainst(row, previous, rowBytes, &changed) : InvertMonoRow(row, rowBytes);
    std::span<const BYTE> seed = previous != nullptr ? std::span<const BYTE>(previous, rowBytes)
                                                     : std::span<const BYTE>();
    ok = SendAdaptiveRow(out, &state, std::span<const BYTE>(row, rowBytes), seed, trimmed, changed);
    previous = row;
  }
  EndAdaptiveRows(out, &state);
  return ok;
}

BOOL SendRgbRows(PCLOUT* out, const BYTE* scan0, LONG delta, DWORD rowBytes, DWORD rows, BOOL printerScaled,
                 const BANDINKROWS* ink, LONG inkColumn) {
  const LONG pixels = static_cast<LONG>(rowBytes / 3);
  PclCmd(out, '*', 'b', kAdaptiveMode, 'M');
  ADAPTIVEROWS state;
  StartAdaptiveRows(out, &state, ADAPTIVE_PackBits, TRUE, printerScaled);
  BOOL ok = TRUE;
  const BYTE* previous = nullptr;
  for (DWORD r = 0; r < rows && ok; ++r) {
    const BYTE* row = scan0 + static_cast<ptrdiff_t>(r) * delta;
    std::span<const BYTE> seed = previous != nullptr ? std::span<const BYTE>(previous, rowBytes)
                                                     : std::span<const BYTE>();
    // White past the row's inked columns is trimmed unread (a partial pixel
    // at the row's end never counts as white).
    LONG left = 0, right = pixels;
    DWORD trimmed = 0;
    if (ink == nullptr || rowBytes % 3 != 0) {
      trimmed = TrimRgbRow(row, rowBytes);
    } else if (InkedColumns(ink, static_cast<LONG>(r), inkColumn, inkColumn + pixels, &left, &right)) {
      trimmed = TrimRgbRow(row, static_cast<DWORD>(right) * 3);
    }
    ok = SendAdaptiveRow(out, &state, std::span<const BYTE>(row, rowBytes), seed, trimmed);
    previous = row;
  }
  // The printer scales rows + 1 rows: the last row once more.
  if (ok && printerScaled && rows > 0) AddRepeatRow(out, &state.block, ADAPTIVE_RepeatRows);
  EndAdaptiveRows(out, &state);
  return ok;
}

void ScaleMonoRows(SURFOBJ* source, SURFOBJ* target, const RECTL* from, const RECTL* to) {
  if (source == nullptr || target == nullptr || from == nullptr || to == nullptr) return;
  RECTL src, dst;
  if (!ClipToSurface(source, from, &src) || !ClipToSurface(target, to, &dst)) return;
  const LONG sw = src.right - src.left, sh = src.bottom - src.top;
  const LONG tw = dst.right - dst.left, th = dst.bottom - dst.top;
  // One source row per target row after the rows it covers are combined:
  // a pixel stays white only when white in every covered row.
  std::vector<BYTE> merged((static_cast<size_t>(sw) + 7) / 8);
  for (LONG j = th - 1; j >= 0; --j) {
    LONG firstRow, lastRow;
    SourceSpan(j, sh, th, &firstRow, &lastRow);
    std::fill(merged.begin(), merged.end(), 0xFF);
    for (LONG y = firstRow; y < lastRow; ++y) {
      const BYTE* row = RowAt(source, src.top + y);
      for (LONG x = 0; x < sw; ++x) {
        if (!IsWhite(row, src.left + x)) SetPixel(merged.data(), x, FALSE);
      }
    }
    BYTE* out = RowAt(target, dst.top + j);
    for (LONG i = 0; i < tw; ++i) {
      LONG firstCol, lastCol;
      SourceSpan(i, sw, tw, &firstCol, &lastCol);
      BOOL white = TRUE;
      for (LONG x = firstCol; x < lastCol && white; ++x) white = IsWhite(merged.data(), x);
      SetPixel(out, dst.left + i, white);
    }
  }
}
