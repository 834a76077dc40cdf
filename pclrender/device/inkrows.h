// Which columns of each row of a band bitmap may hold ink: the band's writers
// pass over the rest as the white it is, without reading it.
#pragma once

#include "win/windows.h"

// Columns of one block of a row's block bits.
inline constexpr LONG kInkBlockPixels = 32;

// Row y (0 <= y < lRows) of the band may differ from white only in the
// columns plLeft[y] <= x < plRight[y] (a row whose left is not below its
// right is white throughout), and there only in the blocks of 32 columns
// (block k: columns 32k .. 32k + 31) whose bit is set in its lBlockWords
// words from pdwBlocks + y x lBlockWords (block k in word k / 32, bit
// k mod 32). Rows from lRows on count as inked everywhere.
struct BANDINKROWS {
  const LONG* plLeft;
  const LONG* plRight;
  const DWORD* pdwBlocks;
  LONG lBlockWords;
  LONG lRows;
};

// The inked columns of row `y` clipped to [from, to), moved by -from: FALSE
// when the row is white there. A null `ink` knows nothing: the whole range.
inline BOOL InkedColumns(const BANDINKROWS* ink, LONG y, LONG from, LONG to, LONG* left, LONG* right) {
  LONG l = from, r = to;
  if (ink != nullptr && y >= 0 && y < ink->lRows) {
    l = ink->plLeft[y] > from ? ink->plLeft[y] : from;
    r = ink->plRight[y] < to ? ink->plRight[y] : to;
  }
  *left = l - from;
  *right = r - from;
  return l < r ? TRUE : FALSE;
}

// Whether block `block` (0 .. 32 x lBlockWords - 1) of row `y` may hold ink;
// TRUE for a null `ink`, a row from lRows on or a block past the words.
inline bool InkedBlock(const BANDINKROWS* ink, LONG y, LONG block) {
  if (ink == nullptr || y < 0 || y >= ink->lRows || block < 0 || block >= ink->lBlockWords * 32) return true;
  return (ink->pdwBlocks[static_cast<size_t>(y) * ink->lBlockWords + block / 32] >> (block % 32) & 1u) != 0;
}
