// Steps of DrvEnablePDEV shared by its files: the resolution and language of
// a checked PCLDEVMODE, the copy of its job settings into the PDEV, and the
// recorder's blocks.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"

// dmTTOption values.
inline constexpr WORD DMTT_BITMAP = 1;
inline constexpr WORD DMTT_DOWNLOAD = 2;
inline constexpr WORD DMTT_SUBDEV = 3;
inline constexpr WORD DMTT_DOWNLOAD_OUTLINE = 4;

// The device resolution of a PCLDEVMODE in dpi: a positive dmPrintQuality as
// it is, the quality codes -1 (draft) to -4 (high) through the resolution
// list in resolutions; 0 for anything else.
int DevmodeResolution(const PCLDEVMODE* devmode);

// TRUE when the language byte (graphicsMode) names a language of the
// renderer, or the per-program choice 6 whose resolved value
// (graphicsModeResolved, else graphicsModeSecond) does.
BOOL HasKnownLanguage(const PCLDEVMODE* devmode);

// The caller's DEVMODE as a PCLDEVMODE when DrvEnablePDEV takes it: a header
// that covers the 1256 bytes read, the private marker, a known language and
// positive divisors (resolution, printable size); else NULL. The 1256 bytes
// must be readable.
const PCLDEVMODE* CheckPclDevmode(const DEVMODEW* pdm);

// The job's settings, language, page geometry, duplex, n-up,
// overlays and fallbacks from `devmode` (which takes the resolved language
// and TrueType option) into the zeroed PDEV whose heap, printer and module
// are set. FALSE when a block cannot be made.
BOOL CopyJobSettings(PDEV* pdev, PCLDEVMODE* devmode);

// The blocks of recorded mode: the recorder buffers, the page table and the
// "Compress" value. FALSE when a block cannot be made.
BOOL AllocateRecorderBlocks(PDEV* pdev);

// Copies a NUL-terminated ANSI string of at most `size` - 1 bytes from a
// field of `size` bytes that need not be terminated; the rest is zeroed.
void CopyFieldString(char* destination, const char* source, size_t size);
