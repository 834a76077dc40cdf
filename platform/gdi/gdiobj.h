// Inside GDI: the objects behind the handles (bitmaps of COLORREF pixels,
// pens, brushes, fonts, palettes, rectangle regions), the device context
// record and the helpers the drawing files share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/gdi.h"

namespace tvr {

// Pixels are COLORREF values (0x00BBGGRR); a monochrome bitmap holds only
// black (0) and white (0xFFFFFF).
struct GdiBitmap {
  int width = 0, height = 0;
  bool mono = false;
  std::vector<COLORREF> pixels;
  int selectedIn = 0;  // contexts it is selected into (at most one memory context)
  void* dibBits = nullptr;  // a DIB section's caller-visible bits, kept in step
  int dibBitCount = 0;
  bool dibTopDown = false;
  std::vector<RGBQUAD> colourTable;  // a loaded DIB section's colour table (1, 4 or 8 bits)
  GdiBitmap() = default;
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;
  ~GdiBitmap();
};

struct GdiObject {
  DWORD type = 0;  // OBJ_ values
  bool stock = false;
  std::shared_ptr<GdiBitmap> bitmap;
  LOGPEN pen{};
  LOGBRUSH brush{};
  std::shared_ptr<GdiBitmap> pattern;  // a pattern brush's bitmap
  LOGFONTW font{};
  std::vector<PALETTEENTRY> palette;
  RECT region{};
};

// A context's path: the figures' points in device pixels, one figure after
// the other.
struct GdiPath {
  enum State { kNone, kOpen, kClosed };  // no path, between BeginPath and EndPath, ended
  State state = kNone;
  std::vector<POINT> points;
  std::vector<UINT> figures;  // points in each figure
  bool figureOpen = false;    // the last figure takes LineTo's points
};

struct GdiState {
  HGDIOBJ pen, brush, font, bitmap, palette;
  COLORREF text, back;
  int bkMode, rop2, stretchMode;
  UINT align;
  POINT pos, origin, brushOrg;
  bool clipped;
  RECT clip;
  // With points, the clip is the inside of these figures (device pixels,
  // alternate rule) within `clip`; without, `clip` alone.
  std::vector<POINT> clipPoints;
  std::vector<UINT> clipFigures;
  int charExtra;                // SetTextCharacterExtra
  int breakExtra, breakCount;   // SetTextJustification
  GdiPath path;
};

struct GdiDc {
  HWND window = nullptr;  // a window context draws into the window's picture
  bool memory = false;
  GdiState s{};
  std::vector<GdiState> saved;
};

std::shared_ptr<GdiObject> GdiGet(HGDIOBJ handle);
std::shared_ptr<GdiObject> GdiGet(HGDIOBJ handle, DWORD type);
HGDIOBJ GdiAdd(std::shared_ptr<GdiObject> object);
HGDIOBJ GdiDefaultBitmap();
GdiDc* GdiDcOf(HDC dc);
// The bitmap a context draws into (null for none).
std::shared_ptr<GdiBitmap> GdiTarget(GdiDc* dc);
// A window's picture keeps at most this many pixels a side, its top left
// part, as a screen shows no more of a window larger than itself: drawing
// beyond is clipped away.
constexpr int kPictureSideMost = 2048;
// The size of the window's picture: its client area within those bounds and,
// for a child, within its parent's client area. False for no window.
bool GdiPictureSize(HWND window, int* width, int* height);
// The picture of a window, of GdiPictureSize.
std::shared_ptr<GdiBitmap> GdiWindowPicture(HWND window);
// The rectangle drawing may touch, in bitmap coordinates.
RECT GdiClipBox(GdiDc* dc, const GdiBitmap& target);
// Whether the pixel (device coordinates) lies inside the clip's figures;
// true for a context whose clip is a rectangle alone (GdiClipBox holds it).
bool GdiClipFiguresHold(const GdiDc* dc, int x, int y);
// Forgets the clip (the whole surface).
void GdiClipReset(GdiDc* dc);
// Inside a path bracket, MoveToEx and LineTo add the point (device
// coordinates) to the path and answer true; outside they answer false.
bool GdiPathMoveTo(GdiDc* dc, POINT at);
bool GdiPathLineTo(GdiDc* dc, POINT from, POINT to);
// A colour as a monochrome target takes it.
COLORREF GdiToMono(COLORREF c);
// Writes back a DIB section's caller-visible bits after drawing.
void GdiSyncDib(GdiBitmap& b);
// Reads a DIB section's caller-visible bits before drawing.
void GdiLoadDib(GdiBitmap& b);

// A DIB header whose colour table holds indexes into the context's palette
// (DIB_PAL_COLORS) turned into one with the palette's colours; false for a
// header that is not an info header of 1, 4 or 8 bits.
bool GdiPaletteColoursToRgb(HDC dc, const BITMAPINFO* info, std::vector<BYTE>* rgbInfo);

// Whether an object is selected into a live context (it may not be deleted).
bool GdiSelectedAnywhere(HGDIOBJ object);
// Forgets every context (at reset).
void GdiResetContexts();
// A bitmap of a packed DIB (header, colour table, bits) of `size` bytes;
// null when the bytes are malformed. 1-bit DIBs whose colours are black and
// white make monochrome bitmaps.
HBITMAP GdiBitmapFromDib(const BYTE* dib, size_t size);
// The pixels of a DIB's bits as COLORREF, top row first; false when the
// header, colour table or bits do not fit the sizes given.
bool GdiDecodeDib(const BITMAPINFO* info, size_t infoSize, const BYTE* bits, size_t bitsSize, int* width, int* height,
                  std::vector<COLORREF>* pixels);

}  // namespace tvr
