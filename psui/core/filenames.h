// The file names of the driver package: one accessor per role in a wide and
// an ANSI form, all drawn from the one table in filenames.def, and the maker's
// file-family prefix. Names carry no directory.
#pragma once

#include "win/windows.h"

// GetFileName_<role>() answers the role's file name as a constant UTF-16
// string and GetFileName_<role>_A() the same name as a constant ANSI string;
// both live for the life of the process. The roles are those of
// filenames.def (for example GetFileName_UiDLL and GetFileName_UiDLL_A).
#define TVR_FILE_NAME(role, name) \
  LPCWSTR GetFileName_##role();   \
  LPCSTR GetFileName_##role##_A();
#include "psui/core/filenames.def"
#undef TVR_FILE_NAME

// The number of roles in the table.
inline constexpr int kFileNameRoles = 0
#define TVR_FILE_NAME(role, name) +1
#include "psui/core/filenames.def"
#undef TVR_FILE_NAME
    ;

// "VJ", the two-letter prefix of the maker's file names, wide and ANSI.
LPCWSTR GetBuildInfo_Manufacturer();
LPCSTR GetBuildInfo_Manufacturer_A();
