// The halftone threshold screens: 267 matrices of 16 x 16 one-byte thresholds
// (stored column by column, entry (x mod 16) x 16 + (y mod 16)) and the table of
// 360 references to them by screen set, resolution class and dither kind.
#pragma once

#include <array>

#include "win/windows.h"

constexpr UINT kScreenSets = 40;
constexpr UINT kScreenClasses = 3;
constexpr UINT kScreenKinds = 3;
constexpr UINT kScreenRefs = kScreenSets * kScreenClasses * kScreenKinds;
constexpr UINT kScreenMatrixCount = 267;
constexpr UINT kScreenCells = 256;

// The matrices, and for each (set x 3 + class) x 3 + kind the number of its matrix.
extern const std::array<std::array<BYTE, kScreenCells>, kScreenMatrixCount> ScreenMatrices;
extern const std::array<WORD, kScreenRefs> ScreenTable;

// The resolution class of a device resolution in dpi: 0 for 1200, 1 for 600, 2 for any other.
UINT ScreenResolutionClass(WORD dpi);

// The matrix (256 thresholds) of a screen set, device resolution and dither kind
// (0 fine, 1 other, 2 coarse, as the PDEV keeps it). A set above 39 is read as
// set 0 and a kind above 2 as kind 1, so that no byte value reads past the table.
const BYTE* ScreenMatrix(BYTE screenSet, WORD dpi, BYTE ditherKind);
