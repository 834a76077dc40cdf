// The messages of the numeric field ("TvrScroll"): an edit with up-down
// arrows holding a fixed-point number, scaled by 10 to the power of its
// decimal places, with the user's separators and a unit.
#pragma once

#include "win/windows.h"

inline constexpr UINT TSM_SETVALUE = WM_USER;           // wParam: the value (16-bit)
inline constexpr UINT TSM_SETRANGE = WM_USER + 1;       // lParam: LONG[2] {minimum, maximum}
inline constexpr UINT TSM_SETRESET = WM_USER + 2;       // wParam: the value shown after an error
inline constexpr UINT TSM_SETDECIMALS = WM_USER + 3;    // wParam: decimal places
inline constexpr UINT TSM_SETSIGNED = WM_USER + 4;      // wParam: non-zero allows a minus sign
inline constexpr UINT TSM_SETUNIT = WM_USER + 5;        // wParam: ANSI unit text; a leading blank: none
inline constexpr UINT TSM_LIMITTEXT = WM_USER + 6;      // wParam: most characters of the edit
inline constexpr UINT TSM_GETVALUE = WM_USER + 7;       // the value, or -9999 for text that is no number
inline constexpr UINT TSM_GETVALUEREAD = WM_USER + 8;   // whether the value was read or checked valid
inline constexpr UINT TSM_SETERRORCODE = WM_USER + 9;   // wParam: the message code of the range error
inline constexpr UINT TSM_CLEARTOUCHED = WM_USER + 10;  // forgets that the person touched the field
inline constexpr UINT TSM_CHECKVALUE = WM_USER + 11;    // wParam 2: report errors of fields with decimals too

// What the numeric field answers for text that is not a number.
inline constexpr LONG kScrollInvalid = -9999;

// Sets a numeric field up as a page does before it shows a value: the range
// (scaled units), the value shown after an error, the decimal places, the
// sign, the unit (ANSI; a leading blank: none), the most characters of its
// edit and the message code of the range error.
void SetUpNumericField(HWND field, LONG minimum, LONG maximum, SHORT reset, WORD decimals, bool isSigned,
                       const char* unit, WORD limit, WORD errorCode);
