// What the dialog DLL's pages use beside the sheet context PCLUIDATA that
// VJKEW2DA builds and hands to DialogControl (include/pcluictx.h, with the
// option records' head): the positions in an option record, VJKEW2DA's
// exports the pages bind by name and the requests they send.
#pragma once

#include <cstddef>

#include "pcluictx.h"
#include "win/windows.h"

// Byte positions in an option record: the 16-bit value and default words.
inline constexpr size_t kOptValue = 6;
inline constexpr size_t kOptDefault = 8;
// Ends every choice list.
inline constexpr WORD kListEnd = 0xFFFF;

// VJKEW2DA's exports that the pages bind by name on the module at +1432.
typedef LONG(WINAPI* CALLBACKACCESSPROC)(PCLUIDATA* context, WORD type, LPVOID input, LPVOID result);
typedef LONG(WINAPI* REFRESHPROC)(LPBYTE list);

// The request types of CallBackAccess that the pages send.
enum CBA_TYPE : WORD {
  CBA_GET_NAME = 3,
  CBA_APPLY = 24,
  CBA_LIST_CAPABILITY = 34,
};
