// Narrow seams of the settings lists onto code of this DLL that is built
// elsewhere: the page format of a paper (the paper formats' GetPaperFormat),
// reached only when it is linked into the same module.
#pragma once

#include "win/windows.h"

// The size of the paper of custom form `formId` at 1200 dpi, in tenths of a
// millimetre and in portrait order, as GetPaperFormat gives it for the
// orientation (16-bit at byte 76) and the mirror byte (byte 237, the
// back-side flag) of `devmode`, a PCLDEVMODE. FALSE with 0 x 0 when devmode
// is NULL, GetPaperFormat is not linked in, or it knows no format.
BOOL StoresFormPaperSize(LPCSTR printerName, HANDLE printer, const BYTE* devmode, WORD formId, LONG* width,
                         LONG* length);
