// Ids of the strings in this DLL's own string table (every other string of
// the user interface lives in the language resource DLL), with a check that
// no two share an id.
#pragma once

#include "win/windows.h"

// "Cannot load without the required file %s. ..." in English, French,
// German, Italian and Spanish; start-up shows the English form.
inline constexpr UINT IDS_REQUIRED_FILE_MISSING = 1000;
inline constexpr UINT IDS_REQUIRED_FILE_MISSING_FR = 1001;
inline constexpr UINT IDS_REQUIRED_FILE_MISSING_DE = 1002;
inline constexpr UINT IDS_REQUIRED_FILE_MISSING_IT = 1003;
inline constexpr UINT IDS_REQUIRED_FILE_MISSING_ES = 1004;
// The user-interface version, "1.0".
inline constexpr UINT IDS_UI_VERSION = 284;
// "The version of %s does not match the driver, ..."
inline constexpr UINT IDS_VERSION_MISMATCH = 285;
// Prefixes of per-user value names, and the overlay file's name.
inline constexpr UINT IDS_USER_MAILBOX_NAME = 450;
inline constexpr UINT IDS_USER_MEDIA_NAME = 451;
inline constexpr UINT IDS_OVERLAY_TEMP_FILE = 452;

namespace psuires_check {
constexpr UINT kIds[] = {IDS_REQUIRED_FILE_MISSING, IDS_REQUIRED_FILE_MISSING_FR, IDS_REQUIRED_FILE_MISSING_DE,
                         IDS_REQUIRED_FILE_MISSING_IT, IDS_REQUIRED_FILE_MISSING_ES, IDS_UI_VERSION,
                         IDS_VERSION_MISMATCH, IDS_USER_MAILBOX_NAME, IDS_USER_MEDIA_NAME, IDS_OVERLAY_TEMP_FILE};
// True when no id of kIds appears twice.
constexpr bool IdsAreUnique() {
  for (size_t i = 0; i < sizeof(kIds) / sizeof(kIds[0]); ++i)
    for (size_t j = i + 1; j < sizeof(kIds) / sizeof(kIds[0]); ++j)
      if (kIds[i] == kIds[j]) return false;
  return true;
}
static_assert(IdsAreUnique(), "two strings of the table share an id");
}  // namespace psuires_check
