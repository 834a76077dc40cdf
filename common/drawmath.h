// Integer trigonometry and small drawing computations shared by the UI
// DLLs: the sine of whole degrees, the line metrics of a miniature page, the
// escapement of a diagonal, a colour transfer over a palette and the
// realising of a window's palette.
#pragma once

#include "win/gdi.h"
#include "win/windows.h"

// sin(degrees) * 10000 for whole degrees; RSin(-a) == -RSin(a).
int RSin(int degrees);
// RSin(degrees + 90).
int RCos(int degrees);
// The line metrics of one miniature page of a page preview, in pixels, for a
// grid of `columns` by `rows` cells of `cellHeight` by `cellWidth`: the
// margin (the smaller side / 8, 3 to 10), the indent of a paragraph's first
// line (a quarter of the smaller side, margin + 2 to margin + 5) and the
// line pitch (the cell's height on a square grid, else its width, / 13,
// 2 to 4).
void GetPageInfo(int columns, int rows, int cellHeight, int cellWidth, int* margin, int* indent, int* pitch);

// The escapement, in tenths of a degree, of a text laid along the diagonal
// of a `width` x `height` box: 10 x k for the first whole degree k (0 to 89)
// with height / width < tan(k degrees), from a table of tan(0) to tan(89);
// 450 when no degree qualifies (the ratio is at least tan(89), or the box is
// empty). (100, 100) gives 460 and (100, 0) gives 10.
int GetDiagonalEscapement(int width, int height);

// A transfer of colours: takes and answers 0x00RRGGBB.
typedef DWORD (*PALETTETRANSFER)(DWORD rgb);
// Runs each of the palette's palNumEntries entries, in order, through
// `transfer` (red in bits 16-23, green 8-15, blue 0-7); the flags stay.
void ApplyTransfer(LOGPALETTE* palette, PALETTETRANSFER transfer);

// Realises `palette` in a DC of `window` (as a background palette when
// `background`); true when entries changed, and then the window is
// invalidated with erase so that it repaints in the new colours.
bool RealiseWindowPalette(HWND window, HPALETTE palette, BOOL background);
