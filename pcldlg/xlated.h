// Translated strings and resources of the language resource DLL, served to
// VJKEW2DA by key or by id, and the string ids of the tray names.
#pragma once

#include "uitypes.h"
#include "win/windows.h"

// The string id that string key `key` maps to, or 0 when it has none.
UINT MapStringKey(DWORD key);
// The resource id that resource key `key` maps to, or 0.
UINT MapResourceKey(DWORD key);

// Loads the narrow string of the request (by id when its kind is nonzero,
// else by key) from VJKEW2DL into the request's buffer of its length.
// Answers the characters copied; 0 for a NULL request or buffer, a key
// without an id, id 0, a missing string or no language DLL.
TVR_EXPORT int WINAPI LoadXlatedString(PXLATEDSTRINGREQ request);
// The resource of the request (id by kind as above, type the request's)
// of VJKEW2DL as LoadResource answers it, or NULL on the same failures.
TVR_EXPORT HGLOBAL WINAPI LoadXlatedResource(PXLATEDRESREQ request);
// The size in bytes of that resource, or 0.
TVR_EXPORT DWORD WINAPI GetSizeofXlatedResource(PXLATEDRESREQ request);
// The string id of the name of tray `index` (0 to 14, the third word of a
// paper-source entry); 0 for an index beyond the table.
TVR_EXPORT WORD WINAPI GetTrayID(WORD index);
