// The state of a bitmap view ("TvrPclBmp"), kept on the heap with its
// pointer in the window extra bytes from WM_CREATE to WM_DESTROY.
#pragma once

#include "common/drawmath.h"
#include "win/gdi.h"
#include "win/windows.h"

inline constexpr DWORD kBmpTransparent = 0x1;  // pixels of the transparent colour show what lies under
inline constexpr DWORD kBmpStretch = 0x2;      // stretched to the client area
inline constexpr DWORD kBmpCentre = 0x4;       // centred in the client area

typedef struct _PCLBITMAPSTATE {
  DWORD flags;
  HINSTANCE instance;        // where bitmaps are loaded from; 0: the window's own instance
  HBITMAP bitmap;            // a DIB section
  HPALETTE palette;          // made from the bitmap's colour table; 0 above 8 bits a pixel
  LOGPALETTE* colours;       // that colour table, version 0x300
  PALETTETRANSFER transfer;  // of the last palette animation
  COLORREF transparent;
} PCLBITMAPSTATE;
