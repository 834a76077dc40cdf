// The stand-in Windows: the calls of a printer device context that the
// drivers' user-interface code makes (escapes, pages, reset, mapping mode).
// A context becomes a printer's when the host that plays GDI binds hooks to
// it with PlatSetPrinterHooks; the hooks carry each call to the graphics
// driver the host drives. Drawing still goes into the context's bitmap.
#pragma once

#include "win/gdi.h"
#include "win/windows.h"

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define SP_ERROR (-1)

// The clip of a context as a text call hears it.
#define PLATCLIP_NONE 0     // nothing selected: the whole surface
#define PLATCLIP_RECT 1     // the rectangle clipBox
#define PLATCLIP_POLYGON 2  // the inside of the figures (alternate rule) within clipBox

// One text call on a printer context, with everything a driver's text
// output needs. Coordinates and sizes are device pixels, after the mapping
// mode and the viewport origin. The pointers live for the hook call only.
typedef struct _PLATTEXTOUT {
  LPCWSTR text;  // the run (the narrow calls' text converted from the ANSI code page)
  UINT count;    // UTF-16 units of `text`
  POINT reference;  // the call's point
  UINT align;       // the context's TA_ flags
  // The baseline origin of the first character: the reference point moved
  // as the alignment says (along the escapement for a turned run).
  POINT origin;
  // The selected font; lfHeight is in device pixels (negative: the em).
  LOGFONTW font;
  LONG em, ascent, descent;  // the face as realized, in pixels
  // Each unit's advance along the baseline (count entries): the caller's
  // widths as given, or the face's with the character extra and the
  // justification added; `width` is their sum.
  const INT* advances;
  LONG width;
  COLORREF textColor;
  int bkMode;  // TRANSPARENT or OPAQUE
  COLORREF bkColor;
  int charExtra;   // SetTextCharacterExtra
  int breakExtra;  // SetTextJustification: pixels spread over
  int breakCount;  // this many break characters
  // ExtTextOut's ETO_OPAQUE and ETO_CLIPPED and their rectangle (0 and an
  // empty rectangle for the other calls).
  UINT options;
  RECT rect;
  // The clip region selected on the context: PLATCLIP_ kind, its bounding
  // rectangle and, for a polygon, the figures' points one figure after the
  // other (clipFigureCounts[i] points in figure i).
  int clipKind;
  RECT clipBox;
  const POINT* clipPoints;
  const UINT* clipFigureCounts;
  UINT clipFigures;
} PLATTEXTOUT;

// What the host does for each printer call; a null member makes that call
// fail (ExtEscape 0, the others SP_ERROR or null).
typedef struct _PLATPRINTERHOOKS {
  int (*escape)(void* context, int code, int inSize, const char* in, int outSize, char* out);
  int (*startPage)(void* context);
  int (*endPage)(void* context);
  BOOL (*resetDC)(void* context, const DEVMODEW* devmode);
  // Text drawn on the context: the run's left edge and baseline in logical
  // units, the font's em in pixels. Optional.
  void (*text)(void* context, int x, int baseline, LPCWSTR text, UINT count, int em);
  // Text drawn on the context with its whole state. Optional; a context
  // with both hooks calls both, this one second.
  void (*textOut)(void* context, const PLATTEXTOUT* call) = nullptr;
} PLATPRINTERHOOKS;

extern "C" {

// Hands the escape to the hooks; 0 (not supported) for a context without
// them or a null hook.
PLATAPI int WINAPI ExtEscape(HDC dc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);
// A page of the job: the hooks' answer (above 0 on success); SP_ERROR
// without hooks.
PLATAPI int WINAPI StartPage(HDC dc);
PLATAPI int WINAPI EndPage(HDC dc);
// Gives the record to the hooks and answers the context itself when they
// accept it; null otherwise.
PLATAPI HDC WINAPI ResetDCW(HDC dc, const DEVMODEW* devmode);
// The mapping mode is kept and answered; every context draws in MM_TEXT
// units whatever it holds. SetMapMode answers the former mode, 0 for a bad
// context or mode.
PLATAPI int WINAPI SetMapMode(HDC dc, int mode);
PLATAPI int WINAPI GetMapMode(HDC dc);
// Points between device and logical units as the context draws them (the
// viewport origin moved); FALSE for a bad context or a null array.
PLATAPI BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
PLATAPI BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);

// Platform controls (no Windows counterparts) ---------------------------------

// Binds (or with null hooks, unbinds) a context to a host's printer hooks
// and their context. FALSE for a bad context. The hooks are copied; the
// binding goes with DeleteDC.
PLATAPI BOOL PlatSetPrinterHooks(HDC dc, const PLATPRINTERHOOKS* hooks, void* context);

}  // extern "C"
