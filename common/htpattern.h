// The default halftone pattern size that both the PostScript UI DLL and the
// PCL rendering DLL report for a device resolution.
#pragma once

#include "win/windows.h"

// The default halftone pattern size index for the smaller of the two
// resolutions: 15 from 2400 dpi, 13 from 1800, 11 from 1200, 9 from 900, 7
// from 400, 5 from 180, else 3; two less when `smaller` is non-zero (so 1
// below 180 dpi).
DWORD PickDefaultHTPatSize(DWORD xdpi, DWORD ydpi, BOOL smaller);
