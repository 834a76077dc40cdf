// The stand-in Windows: the print spooler.
#pragma once

#include "win/windef.h"
#include "win/error.h"
