// Support of the brush tests: engine bitmaps and brushes that free themselves,
// the default device values, and reading one pixel of a dither cell.
#pragma once

#include "pclrender/device/brush.h"
#include "win/ddi_eng.h"

// A bitmap of the engine, locked while the object lives.
struct TestSurface {
  TestSurface(LONG cx, LONG cy, ULONG format, FLONG flags = BMF_TOPDOWN);
  ~TestSurface();
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;
  // Start of row y counted from the top (through pvScan0 and lDelta).
  BYTE* Row(LONG y) const;
  HBITMAP handle = nullptr;
  SURFOBJ* so = nullptr;
};

// A brush of the engine whose realization the test reads; deleted with the object.
struct TestBrush {
  TestBrush();
  ~TestBrush();
  TestBrush(const TestBrush&) = delete;
  TestBrush& operator=(const TestBrush&) = delete;
  const REALBRUSH* Real() const { return static_cast<const REALBRUSH*>(bo->pvRbrush); }
  const BYTE* Bytes() const { return static_cast<const BYTE*>(bo->pvRbrush); }
  TestSurface target{8, 8, BMF_1BPP};
  BRUSHOBJ* bo = nullptr;
};

// Monochrome PCL 5 at 600 dpi, identity tone curve, screen set 0, fine dither.
BRUSHENV DefaultEnv();

// Whether pixel (x, y) of a 128-byte dither cell is white (its bit set).
bool CellWhite(const BYTE* cell, UINT x, UINT y);

// The number of white pixels of a 128-byte dither cell.
UINT CellWhiteCount(const BYTE* cell);
