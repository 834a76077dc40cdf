// The GDI driver interface as a printer graphics DLL sees it: handles, the
// engine objects (SURFOBJ, CLIPOBJ, PATHOBJ, BRUSHOBJ, XLATEOBJ, XFORMOBJ),
// line attributes, the driver's enable records (DRVENABLEDATA, DEVINFO,
// GDIINFO), hook indices and masks. The Eng* services are in win/ddi_eng.h.
#pragma once

#include <cstddef>

#include "win/windef.h"
#include "win/gdidefs.h"

// Handles ---------------------------------------------------------------------
TVR_DECLARE_HANDLE(HSURF);
TVR_DECLARE_HANDLE(DHSURF);
TVR_DECLARE_HANDLE(DHPDEV);
TVR_DECLARE_HANDLE(HDEV);
TVR_DECLARE_HANDLE(HSEMAPHORE);
typedef HSURF HBM;
typedef ULONG FLONG;
typedef LONG FIX;
typedef ULONG ROP4;
typedef ULONG MIX;
typedef ULONG HGLYPH;
typedef ULONG IDENT;
// User-mode drivers see the engine's floating-point objects as plain floats.
typedef FLOAT FLOATL;
typedef FLOAT FLOATOBJ;
typedef USHORT* PUSHORT;
// A hook in a DRVFN table. Declared without a result (the Windows header says
// LONG_PTR) because a function pointer of this one type converts to and from
// every other without a cast-function-type warning; the width is the same.
typedef void(WINAPI* PFN)();

// Fixed point (28.4) -------------------------------------------------------------
typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;
typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;
typedef struct _POINTE {
  FLOATL x;
  FLOATL y;
} POINTE, *PPOINTE;
static_assert(sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16);

#define LTOFX(x) ((x) << 4)
#define FXTOL(x) ((x) >> 4)
#define FXTOLFLOOR(x) ((x) >> 4)
#define FXTOLCEILING(x) (((x) + 0x0F) >> 4)
#define FXTOLROUND(x) ((((x) >> 3) + 1) >> 1)

// SURFOBJ ---------------------------------------------------------------------
typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;
static_assert(sizeof(SURFOBJ) == 52);
static_assert(offsetof(SURFOBJ, sizlBitmap) == 16 && offsetof(SURFOBJ, pvScan0) == 32);
static_assert(offsetof(SURFOBJ, iBitmapFormat) == 44 && offsetof(SURFOBJ, fjBitmap) == 50);

// iType
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3
// iBitmapFormat
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_4RLE 7
#define BMF_8RLE 8
#define BMF_JPEG 9
#define BMF_PNG 10
// fjBitmap and EngCreateBitmap flags
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040

// CLIPOBJ ---------------------------------------------------------------------
typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, iDComplexity) == 20);

#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0L
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_LEFTWARDS 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_UPWARDS 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;
static_assert(sizeof(ENUMRECTS) == 20);

// PATHOBJ ---------------------------------------------------------------------
typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ, *PPATHOBJ;
static_assert(sizeof(PATHOBJ) == 8);
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;
static_assert(sizeof(PATHDATA) == 12);
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)

// Fill modes of EngFillPath
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L

// BRUSHOBJ --------------------------------------------------------------------
typedef struct _BRUSHOBJ {
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;
static_assert(sizeof(BRUSHOBJ) == 12);
#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04
#define BR_ORIGCOLOR 0x08
#define RB_DITHERCOLOR 0x80000000L
// Hatch styles; HS_DDI_MAX is passed to DrvRealizeBrush for pattern brushes.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
#define HS_DDI_MAX 6
// DrvDitherColor answers
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002

// XLATEOBJ --------------------------------------------------------------------
typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ, *PXLATEOBJ;
static_assert(sizeof(XLATEOBJ) == 20 && offsetof(XLATEOBJ, cEntries) == 12);
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// Palette modes (EngCreatePalette, XLATEOBJ iSrcType/iDstType)
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

// XFORMOBJ --------------------------------------------------------------------
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;
typedef struct _XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
} XFORML, *PXFORML;
typedef struct _FLOATOBJ_XFORM {
  FLOATOBJ eM11;
  FLOATOBJ eM12;
  FLOATOBJ eM21;
  FLOATOBJ eM22;
  FLOATOBJ eDx;
  FLOATOBJ eDy;
} FLOATOBJ_XFORM, *PFLOATOBJ_XFORM;
static_assert(sizeof(XFORMOBJ) == 4 && sizeof(XFORML) == 24 && sizeof(FLOATOBJ_XFORM) == 24);
// Complexity answered by XFORMOBJ_iGetXform
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
// XFORMOBJ_bApplyXform modes
#define XF_LTOL 0L
#define XF_INV_LTOL 1L
#define XF_LTOFX 2L
#define XF_INV_FXTOL 3L

// LINEATTRS -------------------------------------------------------------------
typedef union _FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;
typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;
static_assert(sizeof(LINEATTRS) == 32 && offsetof(LINEATTRS, cstyle) == 20);
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// Raster operations: a ROP4 holds the foreground ROP3 in its low byte and the
// background ROP3 (used where a mask bit is 0) in the next byte. A MIX holds
// the foreground R2 code in its low byte, the background one in the next.
#define ROP4_FGROP3(rop4) ((BYTE)((rop4) & 0xFF))
#define ROP4_BGROP3(rop4) ((BYTE)(((rop4) >> 8) & 0xFF))
#define MAKEROP4(fore, back) ((ROP4)((((back) << 8) & 0xFF00) | ((fore) & 0xFF)))
// A ROP3 reads the source when its bits differ between S = 0 and S = 1, the
// pattern when they differ between P = 0 and P = 1 (bit index P*4 + S*2 + D).
#define ROP3_USES_SOURCE(rop3) (((((rop3) >> 2) ^ (rop3)) & 0x33) != 0)
#define ROP3_USES_PATTERN(rop3) (((((rop3) >> 4) ^ (rop3)) & 0x0F) != 0)
#define ROP3_USES_DEST(rop3) (((((rop3) >> 1) ^ (rop3)) & 0x55) != 0)
#define ROP4_USES_MASK(rop4) (ROP4_FGROP3(rop4) != ROP4_BGROP3(rop4))

// EngStretchBlt modes
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

typedef struct _COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24);

// Glyph sets ---------------------------------------------------------------------
typedef struct _WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
} WCRUN, *PWCRUN;
typedef struct _FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
} FD_GLYPHSET, *PFD_GLYPHSET;
static_assert(sizeof(WCRUN) == 8 && offsetof(FD_GLYPHSET, awcrun) == 16);
#define GS_UNICODE_HANDLES 0x00000001
#define GS_8BIT_HANDLES 0x00000002
#define GS_16BIT_HANDLES 0x00000004

#include "win/ddi_font.h"
#include "win/ddi_driver.h"
#include "win/ddi_eng.h"
#include "win/ddi_engfont.h"
