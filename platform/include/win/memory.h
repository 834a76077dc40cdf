// The stand-in Windows: Global, Local and Heap memory; failure injection through PlatFailCall.
#pragma once

#include "win/windef.h"
#include "win/error.h"
