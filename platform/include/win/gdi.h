// The stand-in Windows: GDI for the user interface. Device contexts over
// memory bitmaps (32 bits a pixel, or monochrome) and over windows, pens,
// brushes, fonts, palettes, lines, rectangles, polygons, blits with the
// ROP3 codes and mono/colour conversion, StretchDIBits, clipping, saved
// states, and the picture of a window with its children, saved as PNG.
#pragma once

#include "win/windef.h"
#include "win/gdidefs.h"
#include "win/error.h"

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
static_assert(sizeof(BITMAP) == 24);

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;
static_assert(sizeof(RGBQUAD) == 4);

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER;
static_assert(sizeof(BITMAPCOREHEADER) == 12);

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;
static_assert(sizeof(BITMAPINFO) == 44);

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;
typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;
static_assert(sizeof(LOGPALETTE) == 8);
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN;
static_assert(sizeof(LOGPEN) == 16);
typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH;
static_assert(sizeof(LOGBRUSH) == 12);


typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60);

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 64);

// Object types (GetObjectType) and stock objects
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Pens and brushes
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Raster operations
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define TRANSPARENT 1
#define OPAQUE 2
#define CLR_INVALID 0xFFFFFFFF

// Regions and clipping
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Text
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
#define FF_SWISS (2 << 4)
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_UPDATECP 1
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// Device capabilities
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define RC_PALETTE 0x0100
#define RC_STRETCHBLT 0x0800
#define RC_BITBLT 0x0001
#define RC_DI_BITMAP 0x0080
#define RC_STRETCHDIB 0x2000

// Edges and frames (DrawEdge, DrawFocusRect)
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
// DrawEdge leaves the rectangle inside the edges it drew.
#define BF_ADJUST 0x2000

#ifndef GDI_ERROR
#define GDI_ERROR 0xFFFFFFFFu
#endif
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

extern "C" {

// Device contexts --------------------------------------------------------------------

// A memory context with a 1 x 1 monochrome bitmap selected, the stock black
// pen, white brush and system font, black text on a white opaque background.
PLATAPI HDC WINAPI CreateCompatibleDC(HDC dc);
PLATAPI BOOL WINAPI DeleteDC(HDC dc);
// A context drawing into the window's client area (its picture, which the
// window's children are composed over); null window: the screen.
PLATAPI HDC WINAPI GetDC(HWND window);
PLATAPI HDC WINAPI GetWindowDC(HWND window);
PLATAPI int WINAPI ReleaseDC(HWND window, HDC dc);
// WM_PAINT's context: erases with WM_ERASEBKGND first when the window needs it.
PLATAPI HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
PLATAPI BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
// Marks a window to be painted again; UpdateWindow paints it now.
PLATAPI BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PLATAPI BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
PLATAPI BOOL WINAPI UpdateWindow(HWND window);
PLATAPI HWND WINAPI WindowFromDC(HDC dc);
// The headless screen: 800 x 600, 32 bits, 96 dots an inch, no palette.
PLATAPI int WINAPI GetDeviceCaps(HDC dc, int index);
// The state of a context kept on its stack; RestoreDC(-1) the last one, a
// positive number that state (and every later one goes); 0 on failure.
PLATAPI int WINAPI SaveDC(HDC dc);
PLATAPI BOOL WINAPI RestoreDC(HDC dc, int saved);

// Objects --------------------------------------------------------------------------------

PLATAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
PLATAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 32 (or 24) bits a pixel: *bits receives the pixels, kept
// bottom-up (a negative height: top-down) as the header says.
PLATAPI HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                        DWORD offset);
// A module's RT_BITMAP as a bitmap (1, 4, 8, 24 or 32 bits; monochrome ones
// stay monochrome).
PLATAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// A module's image; only IMAGE_BITMAP at its own size (width and height 0)
// is known: LoadBitmapW's bitmap which, with LR_CREATEDIBSECTION, keeps the
// colour table of a DIB of 1, 4 or 8 bits for GetDIBColorTable. NULL with
// ERROR_INVALID_PARAMETER for another type or size, ERROR_RESOURCE_NAME_NOT_FOUND
// for a missing or malformed bitmap.
#define LR_CREATEDIBSECTION 0x2000
PLATAPI HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// Up to `count` entries from `start` of the colour table of the DIB section
// selected in the memory context `dc`; answers the entries copied, 0 for a
// bitmap without a colour table (more than 8 bits a pixel).
PLATAPI UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours);
PLATAPI HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
PLATAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
PLATAPI HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
PLATAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF colour);
PLATAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
PLATAPI HBRUSH WINAPI GetSysColorBrush(int index);
PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
PLATAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
PLATAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
PLATAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
PLATAPI HGDIOBJ WINAPI GetStockObject(int index);
// Selects a pen, brush, font, bitmap (memory contexts) or region (as
// SelectClipRgn); answers the object it replaced (for a region, the region
// type). NULL for a bad object, or a bitmap selected elsewhere.
PLATAPI HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
PLATAPI HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
// Deletes an object; FALSE for a stock object's handle (which stays) or one
// selected into a context.
PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
PLATAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out);
PLATAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
PLATAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
PLATAPI HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
PLATAPI UINT WINAPI RealizePalette(HDC dc);
PLATAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
PLATAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
PLATAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
// Changes the colours of entries `start` to `start + count - 1` of a logical
// palette, passing over the entries not made with PC_RESERVED (their flags
// stay as they were); what is drawn through the palette afterwards takes the
// new colours. FALSE for a bad palette or no entries.
PLATAPI BOOL WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);

// Attributes ----------------------------------------------------------------------------

PLATAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
PLATAPI COLORREF WINAPI GetTextColor(HDC dc);
PLATAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
PLATAPI COLORREF WINAPI GetBkColor(HDC dc);
PLATAPI int WINAPI SetBkMode(HDC dc, int mode);
PLATAPI int WINAPI GetBkMode(HDC dc);
PLATAPI int WINAPI SetROP2(HDC dc, int mode);
PLATAPI int WINAPI GetROP2(HDC dc);
PLATAPI int WINAPI SetStretchBltMode(HDC dc, int mode);
PLATAPI int WINAPI GetStretchBltMode(HDC dc);
PLATAPI UINT WINAPI SetTextAlign(HDC dc, UINT align);
PLATAPI BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);

// The extra pixels after every character of a run, answered before; the
// extra spread over the break characters (spaces) of the next run, the
// remainder to the first breaks. Text drawing and measuring count both.
PLATAPI int WINAPI SetTextCharacterExtra(HDC dc, int extra);
PLATAPI int WINAPI GetTextCharacterExtra(HDC dc);
PLATAPI BOOL WINAPI SetTextJustification(HDC dc, int breakExtra, int breakCount);

// Clipping --------------------------------------------------------------------------------

PLATAPI int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PLATAPI int WINAPI SelectClipRgn(HDC dc, HRGN region);
PLATAPI int WINAPI GetClipBox(HDC dc, LPRECT rect);

// Paths: between BeginPath and EndPath, MoveToEx starts a figure and LineTo
// adds a side to it instead of drawing; SelectClipPath makes the closed
// path's figures (alternate rule) the clip (RGN_COPY) or cuts the clip with
// them (RGN_AND over a rectangle clip) and discards the path. SaveDC keeps
// the path and the clip with the rest of the state.
// The path calls fail with this for a path in the wrong state.
#ifndef ERROR_CAN_NOT_COMPLETE
#define ERROR_CAN_NOT_COMPLETE 1003L
#endif
PLATAPI BOOL WINAPI BeginPath(HDC dc);
PLATAPI BOOL WINAPI EndPath(HDC dc);
PLATAPI BOOL WINAPI CloseFigure(HDC dc);
PLATAPI BOOL WINAPI AbortPath(HDC dc);
PLATAPI BOOL WINAPI SelectClipPath(HDC dc, int mode);

// Drawing -----------------------------------------------------------------------------

PLATAPI COLORREF WINAPI GetPixel(HDC dc, int x, int y);
PLATAPI COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
PLATAPI BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
// A line with the pen and the mix of SetROP2, the end point left out.
PLATAPI BOOL WINAPI LineTo(HDC dc, int x, int y);
PLATAPI BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush (alternate rule, the right and bottom edges left
// out as Windows leaves them), outlined with the pen.
PLATAPI BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
PLATAPI BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATAPI BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
PLATAPI int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI BOOL WINAPI InvertRect(HDC dc, const RECT* rect);
PLATAPI BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
PLATAPI BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
PLATAPI BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Copies with a ROP3: a monochrome source becomes the destination's text
// colour (0 bits) and background colour (1 bits); a colour source into a
// monochrome destination gives 1 where the pixel is the source context's
// background colour.
PLATAPI BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// BitBlt with scaling (nearest pixel); a negative width or height mirrors.
PLATAPI BOOL WINAPI StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                               DWORD rop);
// A packed DIB's pixels (1, 4, 8, 24 or 32 bits, BI_RGB, bottom-up or
// top-down) stretched onto the context; answers the rows drawn, 0 on error.
// With DIB_PAL_COLORS the colour table holds 16-bit indexes into the
// context's selected palette (an index past its end is black).
PLATAPI int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                                 const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
PLATAPI BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);

// Text ------------------------------------------------------------------------------------
// The font's face is the installed face of its family and style (Windows
// names map to their metric-compatible faces, unknown ones to the default
// sans face); a negative height is the em, a positive one the cell. Glyphs
// are drawn in the text colour, over the background colour when OPAQUE.
// FALSE with ERROR_FILE_NOT_FOUND when no face is installed.

PLATAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
PLATAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                const INT* dx);
PLATAPI int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
PLATAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
PLATAPI BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
// The ANSI forms: the face name and the text in the ANSI code page, handed
// to the wide calls above (count -1 for DrawTextA: up to the NUL).
PLATAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
PLATAPI BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
PLATAPI BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                                const INT* dx);
PLATAPI BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
PLATAPI int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// Platform controls (no Windows counterparts) -----------------------------------------

// The picture of a window with its visible children composed over it, each
// painted first where it needs painting (WM_ERASEBKGND, WM_PAINT): a new
// 32-bit bitmap of the window's size, which the caller deletes.
PLATAPI HBITMAP PlatWindowPicture(HWND window);
// Writes a bitmap as an 8-bit RGB PNG file at a host path.
PLATAPI BOOL PlatSaveBitmapPng(HBITMAP bitmap, const char* path);

}  // extern "C"

#ifndef RGB
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#endif
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
