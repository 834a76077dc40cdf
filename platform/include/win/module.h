// The stand-in Windows: modules, LoadLibrary, GetProcAddress, resources and LoadString.
#pragma once

#include "win/windef.h"
#include "win/error.h"
