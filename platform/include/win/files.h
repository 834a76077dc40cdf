// The stand-in Windows: sandboxed files, Windows paths, directories, temp names, INI files.
#pragma once

#include "win/windef.h"
#include "win/error.h"
