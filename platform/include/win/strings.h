// The stand-in Windows: code pages, wide and narrow string functions, wsprintf, CharUpper and lstrcmpi families, MulDiv.
#pragma once

#include "win/windef.h"
#include "win/error.h"
