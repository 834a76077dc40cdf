// Band geometry of the raster languages (band height from the memory limit,
// band count, the origin of each band, the walk from band to band) and the
// band raster writers of PCL 5 (1-bit and RGB bands in adaptive compression).
#pragma once

#include <span>
#include <vector>

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/inkrows.h"
#include "pclrender/device/pcl5cmd.h"

// Memory a PCL 5 raster band may always take.
inline constexpr DWORD kRasterBandMemory = 1000000;
// The most memory a band bitmap takes, whatever memory the document events
// found free: a 32-bit process has no room for one bitmap of a whole page of
// the largest sizes (24-bit rows of 32,767 pixels need 96 KB each), and a
// larger band only means fewer bands. The largest least band (one colour
// host raster tile of 544 such rows, 53,477,376 bytes) still fits.
inline constexpr DWORD kBandMemoryCeiling = 64u << 20;
// Drawing state word (wDrawState): the band holds drawing; a band was passed over empty.
inline constexpr WORD kDrawBandInked = 0x0004;
inline constexpr WORD kDrawBandEmpty = 0x0008;

// Bytes of one row of `width` pixels at `bits` per pixel: ((width x bits + 31) / 8)
// rounded down to a multiple of 4.
LONG RowStride(LONG width, LONG bits);
// 32 - (value mod 32) for a non-zero value (32 for a multiple of 32), 0 for 0.
LONG AlignPad(LONG value);
// Rows of one colour host raster tile along the band: 512 for the orientation
// words 2 and -2, whose tiles run 512 band rows long, else 128.
LONG TileRows(const PDEV* pdev);
// The orientation word (page format word 26) the colour host raster goes by:
// on the papers 19 to 38 of a model whose paperCaps bit 3 is set, -2 counts
// as 2, -1 as 1, 2 as -2 and any other value as -1.
SHORT HostRasterOrientation(const PDEV* pdev);
// The page row, modulo the tile rows, at which colour host raster tiles meet
// along the page's height: the grid runs from the logical page's top (or the
// printable top when that lies higher) down, or for the orientations -1 and
// -2 from the logical page's bottom edge (paper length less the logical and
// printable top offsets) up.
LONG TileGridPhase(const PDEV* pdev);
// Rows of the tile cut by the printable top (0 .. tile rows - 1), whose pad
// (AlignPad) is added to every band: tile rows - TileGridPhase, modulo the
// tile rows.
LONG TileRemainder(const PDEV* pdev);
// The least band memory: 1,000,000 bytes in PCL 5 raster; in colour host
// raster one tile of 24-bit rows of `width` pixels plus its pad rows.
DWORD BandMemoryNeed(const PDEV* pdev, LONG width);
// A band height for colour host raster: `height` down to whole tiles (at
// least one) plus the pad of the tile remainder. Other languages: unchanged.
LONG AlignBandHeight(const PDEV* pdev, LONG height);
// Bands of `bandHeight` rows that cover `pageHeight` rows (rounded up); in
// colour host raster each band after the first begins at the last tile
// boundary at or above the previous band's bottom (see GetBandOrigin).
LONG ComputeBandCount(const PDEV* pdev, LONG pageHeight, LONG bandHeight);
// Rows a band advances the page by: its height, less the pad in colour host raster.
LONG BandStep(const PDEV* pdev);

// The walk to the next band: sets the skip byte from pageParity and the page
// counter; advances the band number (band pending) while bands remain on a
// page that is not skipped, and while the next band begins inside the
// printable area (the band geometry goes by the paper's length, but nothing
// is drawn below VERTRES). 1 when a band advanced, or when no band is
// wanted; 0 at the end of the page.
int AdvanceBand(PDEV* pdev);
// The origin of band `number` (from 1; capped at the band count): (0, 0) for
// a page of fewer than 2 bands. In colour host raster a band sends the tiles
// that lie wholly inside it (within the printable height), so each band after
// the first begins at the last tile boundary at or above the bottom of the
// band before it: the first band's tiles end at its last boundary, and the
// later bands, which begin on a boundary, advance by their height less the
// pad. Tiles of consecutive bands neither overlap nor leave a gap.
void GetBandOrigin(POINTL* origin, const PDEV* pdev, WORD number);

// Band raster of PCL 5. SendMonoBand sends the 1-bit surface (flags 0: a band
// of the page, which starts with ESC*r0F and is cut at the printable area's
// last row; other flags: an image strip, sent whole), scaling it into the
// n-up cell when the page is placed or scaled on the sheet. SendRgbBand
// sends the 24-bit band (cut the same way), in strips of at most 10,836
// pixels side by side (each a raster graphic of its own, from the band's
// top) when its rows are wider, so that no transfer passes 32,767 bytes. Both send nothing for a skipped page. Rows
// go out from the surface's memory (1-bit rows are inverted there, so the
// caller clears it afterwards).
void SendMonoBand(PDEV* pdev, SURFOBJ* band, DWORD flags);
void SendRgbBand(PDEV* pdev, SURFOBJ* band);
// The colour host raster writers of PDL 5 (plain and enhanced halftone),
// given the band and its origin: unless the page is skipped, the set-up
// (host-raster palette, ESC*r0F ESC*v0S ESC*v0T ESC*v1O ESC*v1N, raster
// operation 204), every tile of the band that holds ink, and the closing
// ESC*v0O ESC*v0N, which is sent even when the band's buffers cannot be had.
// FALSE when the band could not be sent whole (no memory, a tile that cannot
// be placed). This driver family has no enhanced halftone table, so the
// enhanced writer sends its bands with the plain halftone.
BOOL SendColorHostRaster(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY);
BOOL SendEnhancedColorRaster(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY);
// The writer behind both, with the halftone table to use: a CHRTABLE, or the
// four-plane enhanced table when `enhanced` (4-bit tiles). FALSE also for a
// table that cannot be read.
BOOL SendHostRasterBand(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY, std::span<const BYTE> table,
                        BOOL enhanced);
// Where the page lies on the sheet for cursor moves: pages per sheet, the
// current n-up cell and the printable size.
PCLNUP BandPageNup(const PDEV* pdev);

// Rows of the page that bands cover: the printable area's height (VERTRES),
// never more than the page height the band geometry goes by.
LONG BandedPageRows(const PDEV* pdev);
// The page is placed in an n-up cell or scaled to a cell of another size
// (PCL 5 raster only), so its bands are scaled on the way out.
BOOL IsPageScaled(const PDEV* pdev);

// Grey rectangles of a monochrome band. A solid grey rectangle is drawn into
// the band like any fill and remembered (its place on the band, its grey and
// its 32 x 32 dither cell, set bits white) in a small table kept beside the
// PDEV, for this band only. When the band is sent, each remembered rectangle
// whose band pixels are still exactly its cell, tiled from the page's
// top-left corner, goes out as a PCL rectangle fill with the grey's user
// pattern and its pixels are cleared from the band; one drawn over since
// stays in the raster. The fills go before the band's raster, which the
// printer lays over them with white transparent, so the page prints as drawn.
// RememberGreyRectangle answers FALSE when the rectangle cannot be kept (the
// table is full or out of memory): it then simply stays in the raster.
BOOL RememberGreyRectangle(PDEV* pdev, const RECTL* rect, LONG grey, const BYTE* cell);
// Sends the remembered rectangles of the band just drawn as above (nothing
// for a skipped page) and forgets them all. TRUE when the band must still be
// sent as raster for their sake: one was drawn over, or the page is skipped
// and the band holds them.
BOOL SendGreyRectangles(PDEV* pdev);
// Forgets the PDEV's remembered rectangles (a new page's band walk, or the
// PDEV going away).
void ForgetGreyRectangles(const PDEV* pdev);

// The start of a page's band walk (DrvStartBanding): band 1 at the top, the
// skip byte of this page, the cursor caches unknown, no grey rectangles.
void StartBandWalk(PDEV* pdev);
// The skip byte of the current page (pageParity against the page counter), set
// before a band is sent.
void UpdateSkipPage(PDEV* pdev);

// The inked part of a 24-bit band, kept beside the PDEV: for each band row the
// columns that drawing may have changed since the band was last made white.
// Drawing handed to the engine is recorded by its bounds: MarkBandInk before
// the call (bounds on the band, any order of edges, clipped to it; NULL:
// anywhere), NoteBandDrawn after it. Anything else that draws on the band
// (a new iUniq that no recorded call made) or sets kDrawBandInked without a
// recorded call makes the whole band count as inked until it is next white;
// so does a band the record has not seen made white. 1-bit bands are not
// recorded.
void MarkBandInk(PDEV* pdev, const RECTL* bounds);
// MarkBandInk for one drawing call that reaches only into `count` rectangles
// (NULL: anywhere).
void MarkBandInkRects(PDEV* pdev, const RECTL* rects, size_t count);
void NoteBandDrawn(PDEV* pdev);
// The rectangles (band pixels) that hold every pixel a stroke of `ppo` can
// reach, `grow` pixels or less from its lines and curves (its joins and caps
// included): each line and each piece of a curve in pieces of a few rows,
// the closing line of every figure counted whether drawn or not. FALSE (the
// path's bounds should be taken) for a path of more pieces than is worth it.
BOOL StrokeReachRects(PATHOBJ* ppo, LONG grow, std::vector<RECTL>* rects);
// The inked columns of the band's rows, valid until the next drawing or
// WhitenBand; FALSE when they are not known (the whole band counts).
BOOL GetBandInkRows(PDEV* pdev, BANDINKROWS* rows);
// Makes the band white: the inked columns of each row when they are known,
// else the whole bitmap; the record then holds a white band.
void WhitenBand(PDEV* pdev);
// Drops the PDEV's record (the PDEV going away).
void ForgetBandInk(const PDEV* pdev);
