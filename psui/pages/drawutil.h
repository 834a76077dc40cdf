// The small drawing helpers the custom controls and pages share: the parts
// of a packed DIB, the paper icon of a form name and the far-east test, with
// the integer sine, page metrics and transfers of common/drawmath.h.
#pragma once

#include "common/drawmath.h"
#include "win/gdi.h"
#include "win/window.h"
#include "win/windows.h"

// The parts of a packed DIB that begins with a BITMAPINFOHEADER (40 bytes
// or more) or a BITMAPCOREHEADER (12 bytes).
WORD GetDibWidth(const BYTE* header);
WORD GetDibHeight(const BYTE* header);
const BYTE* GetDibColorTable(const BYTE* header);
DWORD GetDibNumColors(const BYTE* header);
const BYTE* GetDibBitsAddr(const BYTE* header);
// 64010 (the envelope icon of compstui) when a word of the paper name is an
// envelope word of the language DLL (strings 136 and 135), else 64054.
WORD GetFormIconID(LPCWSTR paperName);
// 1 when the user's country (HKCU Control Panel\International "iCountry") is
// Japan, Korea, China, Hong Kong or Taiwan; else 0.
BOOL IsFarEast();

// Draws `bitmap` in its full size at (left, top), leaving the target's
// pixels alone wherever the bitmap has `transparentColour`. The right and
// bottom of the control's rectangle are not used. A null bitmap, or a
// context that cannot be had, draws nothing; the target's text and
// background colours are as they were afterwards.
void DisplayTransparentBitmap(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom,
                              COLORREF transparentColour);
// Draws the administrator mark (bitmaps "ADMIN2", the mask, and "ADMIN1" of
// the module of the list's parent) in a square of the item's height - 1 at
// its left edge, one pixel below its top. A missing bitmap is skipped; the
// stretch mode and colours of the item's context are left as they were.
void DisplayAdminIcon(const DRAWITEMSTRUCT* drawItem);
// Stretches the bitmap resource `mask` of `module` over `square` with
// BLACKONWHITE and SRCAND, then `image` with WHITEONBLACK and SRCPAINT (a
// mark drawn over what is there); a missing resource is skipped. The
// context's stretch mode and colours are left as they were.
void DrawMaskedMark(HDC dc, HINSTANCE module, LPCWSTR mask, LPCWSTR image, const RECT& square);
