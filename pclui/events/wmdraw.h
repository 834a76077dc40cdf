// The texts the document events draw on the application's printer DC with
// GDI: the watermark of a text request (between a request escape and its
// closing code) and the instruction lines of the manual-duplex instruction
// page (after its bitmap at the end of the document).
#pragma once

#include "pclescape.h"
#include "win/windows.h"

// Draws the watermark that `request` names, from the printer's list, centred
// on the page and clipped to the request's rectangle. 1 when drawn, 0 when
// the printer or the watermark cannot be read.
int DrawTextRequest(HDC dc, HANDLE printer, WATERMARKREQ request);
// Draws the dialog DLL's three instruction lines upside down in the middle
// of a page of `width` x `height` device pixels at `resolution` dpi. 1 when
// drawn, 0 when a line cannot be had.
int DrawResourceText(HDC dc, HMODULE dialogDll, int resolution, int width, int height);
