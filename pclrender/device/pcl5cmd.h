// PCL 5 command encoding: the one builder of parameterised escape sequences
// (ESC, group character, parameter character, value, terminator; combined
// groups), cursor positioning into an n-up cell, font size commands, the
// decimal formatters, rectangle helpers and the raster block size bound.
#pragma once

#include <span>

#include "pclrender/device/outbuf.h"

constexpr BYTE kPclEsc = 0x1B;
// Cursor caches hold this value when the printer's position is unknown.
constexpr WORD kPclCursorUnknown = 0xFFFF;

// One value of a combined escape sequence: the value (in hundredths when
// fHundredths, written as "12.05") and its terminator letter.
struct PCLPARAM {
  LONG lValue;
  char chTerm;
  BOOL fHundredths;
};

// Where a page is placed on the sheet: pages per sheet, the current n-up
// cell (left, top, width, height) and the printable size, in device pixels.
struct PCLNUP {
  WORD wPagesPerSheet;
  LONG lCellLeft;
  LONG lCellTop;
  LONG lCellWidth;
  LONG lCellHeight;
  LONG lPrintableWidth;
  LONG lPrintableHeight;
};

// Writes ESC, `group`, `param`, `value` in decimal ('-' before negative
// values), `term` and a NUL into `buffer` (at least 11 bytes); returns the
// length without the NUL. ('*', 'p', 'X', 300) gives ESC*p300X.
int BuildEscSeq(LPSTR buffer, char group, char param, char term, SHORT value);
// BuildEscSeq with an unsigned 32-bit value (buffer of at least 15 bytes).
int BuildEscSeqUnsigned(LPSTR buffer, char group, char param, char term, DWORD value);

// Appends ESC `group` `param` `value` `term`: PclCmd(out, '&', 'l', 2, 'A')
// writes ESC&l2A. A `param` of 0 writes none: PclCmd(out, '%', 0, 1, 'B')
// writes ESC%1B.
void PclCmd(PCLOUT* out, char group, char param, LONG value, char term);
// Appends one combined sequence: ESC `group` `param`, then each value with its
// terminator, every terminator but the last in lower case and the last in
// upper case ({128,'t'},{512,'S'} after '*','r' gives ESC*r128t512S). An empty
// list writes nothing.
void PclCmdGroup(PCLOUT* out, char group, char param, std::span<const PCLPARAM> values);
// One value of a combined escape sequence given as its decimal text ("2.2",
// "0.16"), for the values whose digits the printer takes as they are written.
struct PCLTEXTPARAM {
  const char* pszValue;
  char chTerm;
};
// PclCmdGroup with values given as text: {{"2.2", 'I'}} after '*', 't' gives
// ESC*t2.2I.
void PclCmdText(PCLOUT* out, char group, char param, std::span<const PCLTEXTPARAM> values);
// Appends the Universal Exit Language command ESC%-12345X that opens and
// closes every PJL job.
void PclUel(PCLOUT* out);
// Appends a two-character escape sequence: ESC and `ch` (PclEsc(out, 'E')).
void PclEsc(PCLOUT* out, char ch);

// TRUE when positions and sizes must be scaled into the n-up cell: more than
// one page per sheet, or a cell that differs from the printable size.
BOOL IsNupScaled(const PCLNUP* nup);

// Sends ESC*p#X for the position `x` in render pixels unless it equals the
// last position sent (*pwLastX; kPclCursorUnknown always sends), which it
// then remembers. Unscaled: a negative position first sends ESC*p0X. Scaled
// into the n-up cell: MulDiv(x, cell width, printable width) + cell left.
// Returns 1 when a command was sent, else 0.
int MoveCursorX(PCLOUT* out, WORD* pwLastX, const PCLNUP* nup, SHORT x);
// MoveCursorX for ESC*p#Y with the cell's height and top.
int MoveCursorY(PCLOUT* out, WORD* pwLastY, const PCLNUP* nup, SHORT y);
// MoveCursorX and MoveCursorY without the n-up scaling.
int MoveCursorXUnscaled(PCLOUT* out, WORD* pwLastX, SHORT x);
int MoveCursorYUnscaled(PCLOUT* out, WORD* pwLastY, SHORT y);

// Writes the font size command into `buffer` (at least 24 bytes) and returns
// its length: with flag bit 0 ESC(s<height>V for `size` in hundredths of a
// point, else ESC(s<pitch>H with pitch = MulDiv(res, 100, ComputeCharWidth)
// in hundredths of characters an inch; in an n-up cell the height is scaled by
// cell height / printable height and the pitch by printable width / cell
// width. The value is written by FormatHundredths.
int BuildFontSizeCmd(LPSTR buffer, const PCLNUP* nup, DWORD flags, LONG size, LONG res, LONG avgWidth,
                     LONG unitsPerEm);
// Width in device pixels of a character of `avgWidth` font units at `height`
// hundredths of a point and `res` dpi. With 2048 units per em the em in
// hundredths of a pixel is rounded to a multiple of 100 first; other em sizes
// use the floating formula. Never less than 1, so a pitch can be formed from
// it; an em size of 0 or less gives 1.
LONG ComputeCharWidth(LONG avgWidth, LONG unitsPerEm, LONG height, LONG res);

// Decimal text of `value` hundredths with a two-digit fraction ("12.05";
// "-0.50" for -50) and a NUL into `buffer` (at least 14 bytes); returns the
// length.
int FormatHundredths(LONG value, LPSTR buffer);
// Decimal text and NUL of a signed 16-bit, unsigned 16-bit and unsigned 32-bit
// value into `buffer` (7, 6 and 11 bytes); each returns the length.
int FormatInt16(SHORT value, LPSTR buffer);
int FormatUInt16(WORD value, LPSTR buffer);
int FormatUInt32(DWORD value, LPSTR buffer);
// Reverses the NUL-terminated string in place.
void ReverseString(LPSTR buffer);
// Index of the first `ch` in the NUL-terminated `text`, or -1.
int FindCharIndex(LPCSTR text, char ch);

// Formats `value` with SPRINTF into a 32-byte buffer and appends the text.
// The format takes one numeric directive at most; a format longer than 20
// characters or with "%s" could overflow the buffer and writes nothing.
void OutputFormatted(PCLOUT* out, LPCSTR format, SHORT value);

// `rect` := its intersection with `other`: left and top take the larger,
// right and bottom the smaller value; the result may be empty.
void IntersectRectInPlace(RECTL* rect, const RECTL* other);
// `result` := the intersection of `rect` and `clip`, or all zero when they do
// not overlap (rectangles whose edges touch overlap).
void IntersectRects(RECTL* result, const RECTL* rect, const RECTL* clip);

// Worst-case size of a compressed raster block of `rows` rows:
// rows x (planes x ((bits + 7) / 8) + 63).
constexpr DWORD ComputeRasterBufferSize(WORD rows, WORD bitsPerPixel, WORD planes) {
  return static_cast<DWORD>(rows) * (static_cast<DWORD>(planes) * ((bitsPerPixel + 7u) / 8u) + 63u);
}
