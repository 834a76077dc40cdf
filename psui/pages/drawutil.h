// The small drawing and geometry helpers the custom controls and pages
// share: the integer sine, the line metrics of a miniature page, the parts
// of a packed DIB, the paper icon of a form name and the far-east test.
#pragma once

#include "win/windows.h"

// sin(degrees) * 10000 for whole degrees; RSin(-a) == -RSin(a).
int RSin(int degrees);
// RSin(degrees + 90).
int RCos(int degrees);
// The line metrics of one miniature page of the page preview, in pixels,
// for a grid of `columns` by `rows` cells of `cellHeight` by `cellWidth`.
void GetPageInfo(int columns, int rows, int cellHeight, int cellWidth, int* margin, int* indent, int* pitch);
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
