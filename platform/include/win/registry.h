// The stand-in Windows: the registry.
#pragma once

#include "win/windef.h"
#include "win/error.h"
