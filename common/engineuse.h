// The driver events' test of whether the common UI engine is still in use:
// the deleted driver's name from its DRIVER_INFO, and whether another
// installed driver lists the engine among its dependent files.
#pragma once

#include "win/windows.h"

// The driver name of a DRIVER_INFO of level 1, 2 or 3; null for another
// level or no record.
LPCWSTR DeletedDriverName(DWORD level, const BYTE* info);
// Whether a driver other than `deletedName` (null: none is left out) lists
// `engine` among its dependent files; names compared without regard to case,
// or exactly when `exact`.
bool EngineUsedByOthers(LPCWSTR deletedName, LPCWSTR engine, bool exact);
