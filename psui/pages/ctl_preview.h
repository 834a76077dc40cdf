// The page preview control ("TvrPaper"): the records it keeps behind its
// window extra bytes and the drawing steps of its miniature sheet, shared
// with the parts of the preview that draw stamps, booklets and posters.
#pragma once

#include <cstddef>

#include "win/windows.h"

struct PREVIEWLAYOUT;
struct SIMPLETEXTINFO;

// Window extra bytes of the preview.
inline constexpr int kPreviewGridFirst = 0;   // WORD: the smaller n-up count
inline constexpr int kPreviewGridSecond = 2;  // WORD: the larger n-up count
inline constexpr int kPreviewOrientation = 4; // WORD: 1 portrait, else landscape
inline constexpr int kPreviewDuplex = 6;      // WORD: duplex option position + 1
inline constexpr int kPreviewStampFirst = 8;  // SIMPLETEXTINFO*
inline constexpr int kPreviewStampOther = 12; // SIMPLETEXTINFO*
inline constexpr int kPreviewLayout = 16;     // PREVIEWLAYOUT*
inline constexpr int kPreviewFonts = 20;      // PREVIEWFONTHOLDER*

// Where the sheet stands in the client area and at what scale: the sheet
// box before the 6-pixel inset of painting, the paper's size as last given
// and the paper units per pixel divided by 100.
struct PREVIEWGEOMETRY {
  LONG top;
  LONG bottom;
  LONG left;
  LONG right;
  LONG paperWidth;
  LONG paperHeight;
  LONG scale;
};
static_assert(sizeof(PREVIEWGEOMETRY) == 28 && offsetof(PREVIEWGEOMETRY, scale) == 24);

// The caption font (null until made), the geometry (a LocalAlloc block) and
// the holder's own GlobalAlloc handle; the holder stays locked.
struct PREVIEWFONTHOLDER {
  HFONT captionFont;
  PREVIEWGEOMETRY* geometry;
  HGLOBAL self;
};
static_assert(sizeof(PREVIEWFONTHOLDER) == 12);

// The control identifier of the pages' preview: only it keeps a caption line
// under the sheet.
inline constexpr int kPreviewCaptionedId = 2393;
// The identifier of the caption child.
inline constexpr int kPreviewCaptionId = 3;

// What one paint of the preview works from: the control's values and the
// sheet's cells.
struct PREVIEWPAINT {
  HWND window;
  int columns;
  int rows;
  bool turned;  // columns != rows: the logical pages stand turned by 90 degrees
  WORD orientation;
  WORD duplex;
  const PREVIEWLAYOUT* layout;
  const SIMPLETEXTINFO* stampFirst;
  const SIMPLETEXTINFO* stampOther;
  const PREVIEWGEOMETRY* geometry;
  RECT box;  // the sheet box, inset
  int cellWidth;   // box width / columns
  int cellHeight;  // box height / rows
  int margin;
  int indent;
  int pitch;
};

// Whether a stamp record is absent (its text is "(None)").
bool IsPreviewStampAbsent(const SIMPLETEXTINFO* stamp);
// Draws the n-up sheet: its outline (unless a poster), each logical page in
// visiting order, the border lines, page numbers and binding marks.
void DrawPhysicalPage(HDC dc, const PREVIEWPAINT& paint);
// Draws logical page `index` into the memory context `dc` of a white cell
// bitmap of `width` by `height`: the text lines or the envelope, and the
// page's stamp before or after them.
void DrawLogicalPage(HDC dc, const PREVIEWPAINT& paint, int index, int width, int height);
// The text stamp of logical page `index` in the cell `cell` of the memory
// context `dc`. Answers FALSE with ERROR_CALL_NOT_IMPLEMENTED: stamps are
// not drawn in the preview yet.
BOOL DrawSimpleText(HDC dc, const PREVIEWPAINT& paint, int index, const RECT& cell);
// The booklet and the poster pictures of the sheet. Each answers FALSE
// with ERROR_CALL_NOT_IMPLEMENTED and draws nothing yet.
BOOL DrawBookletPage(HDC dc, const PREVIEWPAINT& paint);
BOOL DrawPosterPage(HDC dc, const PREVIEWPAINT& paint);
