// Drawing and placement helpers of the dialog DLL's pages and sub-dialogs:
// transparent bitmaps, invalidating a control, centring a dialog in its
// widest ancestor and giving a dialog its owner's font.
#pragma once

#include "win/windows.h"

// Draws `bitmap` at (x, y) of `dc` with its pure green (0, 255, 0) pixels
// left out, turned by 180 degrees when `rotate` is set. Nothing for a NULL
// DC or bitmap; every DC and bitmap made is freed and the DC's colours are
// restored.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, BOOL rotate);
// Invalidates (with erasing) the area of control `id` in `dialog`'s client.
void InvalidateDlgItem(HWND dialog, int id);
// The ancestor of `window` with the largest window width among at most 31
// parents (a later one only when strictly wider); the direct parent when
// the top was not reached within 31.
HWND FindWidestAncestor(HWND window);
// Moves `dialog` (keeping its size) to the middle of its widest ancestor's
// client area, two fifths down, kept on the screen; repainted only when
// visible.
void PlaceDialogInOwner(HWND dialog);
// Sets the parent's font on every child window of `dialog`, not redrawing.
void ApplyOwnerFont(HWND dialog);
