// The stand-in Windows: information contexts of a printer and the
// enumeration of the font families a context offers. The families are the
// platform's TrueType faces (platform/fonts.h), one entry a family; no
// device fonts are offered, as this GDI does not load a printer's graphics
// driver for an information context.
#pragma once

#include "win/gdi.h"
#include "win/windows.h"

#define LF_FULLFACESIZE 64
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

typedef struct tagENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;
static_assert(sizeof(ENUMLOGFONTEXW) == 348);
// The logical font of EnumFontFamiliesW: the first 284 bytes of the Ex form.
typedef struct tagENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;
static_assert(sizeof(ENUMLOGFONTW) == 284);

typedef struct tagNEWTEXTMETRICW {
  TEXTMETRICW tm;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICW;
typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE;
typedef struct tagNEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;
static_assert(sizeof(NEWTEXTMETRICEXW) == 100);

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM lParam);

extern "C" {

// An information context of the printer `device` when `driver` is
// "WINSPOOL" (without regard to case) and the printer exists; `output` and
// `devmode` are not used. It answers queries and enumerations, and is
// ended with DeleteDC. NULL with ERROR_INVALID_PRINTER_NAME for an unknown
// printer, ERROR_INVALID_PARAMETER for another driver name.
PLATAPI HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode);

// Calls `proc` for each font family of the context whose character set
// matches the filter's (DEFAULT_CHARSET any) and, when the filter names a
// face, for that family only, with an ENUMLOGFONTEXW, a NEWTEXTMETRICEXW
// and the font type; stops when `proc` answers 0. Answers the last answer
// of `proc`, 1 when it was not called, 0 for a bad context or filter.
PLATAPI int WINAPI EnumFontFamiliesExW(HDC dc, const LOGFONTW* filter, FONTENUMPROCW proc, LPARAM lParam, DWORD flags);

// The older enumeration: every family of the context (`family` NULL) or the
// family named `family`, each with an ENUMLOGFONTW and a NEWTEXTMETRICW, in
// any character set. Answers as EnumFontFamiliesExW.
PLATAPI int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);

}  // extern "C"
