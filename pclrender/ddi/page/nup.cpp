// The n-up layout: where each page of a sheet goes. The grid of the pages per
// sheet is laid on the sheet the way whose cells come closest to the page's
// aspect, the cells are fitted into the sheet's printable area, shrunk to the
// page's aspect and spread evenly; each cell keeps a share of the sheet's margins.
#include <cstring>

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/page/docpage.h"

namespace {

struct Grid {
  BYTE pages;
  LONG first;   // columns when the grid is laid the first way
  LONG second;  // rows then
};
constexpr Grid kGrids[] = {{2, 1, 2}, {3, 1, 3}, {4, 2, 2}, {6, 2, 3}, {9, 3, 3}, {12, 3, 4}, {16, 4, 4}};

Grid GridOf(BYTE pages) {
  for (const Grid& grid : kGrids) {
    if (grid.pages == pages) return grid;
  }
  return Grid{pages, 1, 2};
}

LONG Difference(LONG a, LONG b) { return a > b ? a - b : b - a; }

// The cell made `aspect` per mille, its longer side staying the longer one.
void ShrinkToAspect(LONG* width, LONG* height, LONG aspect) {
  if (*width <= 0 || *height <= 0 || aspect <= 0) return;
  LONG* longer = *height >= *width ? height : width;
  LONG* shorter = *height >= *width ? width : height;
  if (AspectPerMille(*longer, *shorter) > aspect) {
    *longer = MulDiv(*shorter, aspect, 1000);
  } else {
    *shorter = MulDiv(*longer, 1000, aspect);
  }
}

// First position and step of `count` cells of `size` in `room`: one cell is
// centred, more share what is left between them.
void Spread(LONG room, LONG size, LONG count, LONG* start, LONG* step) {
  if (count <= 1) {
    *start = (room - size) / 2;
    *step = size;
    return;
  }
  *start = 0;
  *step = size + (room - count * size) / (count - 1);
}

}  // namespace

LONG AspectPerMille(LONG a, LONG b) {
  const LONG larger = a > b ? a : b;
  const LONG smaller = a > b ? b : a;
  if (smaller <= 0) return 1000;
  return MulDiv(larger, 1000, smaller);
}

void FitNupCell(LONG* width, LONG* height, LONG printableWidth, LONG printableHeight, LONG columns, LONG rows) {
  if (columns <= 0 || rows <= 0) return;
  if (*width > printableWidth / columns) *width = printableWidth / columns;
  if (*height > printableHeight / rows) *height = printableHeight / rows;
}

BOOL BuildNupLayout(PDEV* pdev, const PAGEFORMAT* sheet, BYTE* mark) {
  *mark = 0;
  const WORD pages = PagesPerSheet(pdev);
  auto* cells = static_cast<DWORD*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(pages) * 16));
  pdev->pNupCells = cells;
  if (cells == nullptr) return FALSE;
  if (pages == 1) return TRUE;  // the one cell is the logical page, filled later

  const Grid grid = GridOf(pages);
  const LONG sheetWidth = sheet->usedPaperWidth;
  const LONG sheetHeight = sheet->usedPaperLength;
  const LONG aspect = AspectPerMille(pdev->pfPage.usedPaperWidth, pdev->pfPage.usedPaperLength);
  const LONG firstWay = AspectPerMille(sheetWidth / grid.first, sheetHeight / grid.second);
  const LONG secondWay = AspectPerMille(sheetWidth / grid.second, sheetHeight / grid.first);
  const BOOL useFirst = Difference(firstWay, aspect) <= Difference(secondWay, aspect);
  const LONG columns = useFirst ? grid.first : grid.second;
  const LONG rows = useFirst ? grid.second : grid.first;

  const LONG printWidth = sheet->usedPrintableWidth;
  const LONG printHeight = sheet->usedPrintableLength;
  LONG cellWidth = sheetWidth / columns;
  LONG cellHeight = sheetHeight / rows;
  FitNupCell(&cellWidth, &cellHeight, printWidth, printHeight, columns, rows);
  ShrinkToAspect(&cellWidth, &cellHeight, aspect);

  LONG x0 = 0, stepX = 0, y0 = 0, stepY = 0;
  Spread(printWidth, cellWidth, columns, &x0, &stepX);
  Spread(printHeight, cellHeight, rows, &y0, &stepY);
  const LONG shareX = (sheetWidth - printWidth) / columns / 2;
  const LONG shareY = (sheetHeight - printHeight) / rows / 2;
  const LONG innerWidth = cellWidth - 2 * shareX > 0 ? cellWidth - 2 * shareX : 1;
  const LONG innerHeight = cellHeight - 2 * shareY > 0 ? cellHeight - 2 * shareY : 1;
  pdev->wCellWidth = static_cast<WORD>(innerWidth);
  pdev->wCellHeight = static_cast<WORD>(innerHeight);

  for (LONG n = 0; n < pages; ++n) {
    const LONG column = pdev->bNupOrder != 0 ? n / rows : n % columns;
    const LONG row = pdev->bNupOrder != 0 ? n % rows : n / columns;
    const LONG left = x0 + column * stepX + shareX;
    const LONG top = y0 + row * stepY + shareY;
    const DWORD cell[4] = {static_cast<WORD>(left), static_cast<WORD>(top), static_cast<WORD>(left + innerWidth),
                           static_cast<WORD>(top + innerHeight)};
    std::memcpy(cells + n * 4, cell, sizeof cell);
  }
  // The aspect choice above already lays the grid the page's way; a page whose
  // orientation differs from the sheet's then takes the sheet's page format.
  const BOOL pageLandscape = pdev->wValid == kPdevValidLandscape;
  const BOOL sheetLandscape = sheetWidth > sheetHeight;
  if (pageLandscape != sheetLandscape) *mark = 'Z';
  return TRUE;
}
