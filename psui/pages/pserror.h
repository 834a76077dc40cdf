// Message boxes of the pages and dialogs: the box by message code with its
// small formatter, and the two plain boxes. Captions and texts are strings
// of the language DLL.
#pragma once

#include <cstdarg>

#include "win/windows.h"

// The argument of %q: bytes shown as a PostScript string.
struct PSQUOTEARG {
  const BYTE* bytes;
  WORD count;
};

// Shows the box of message `code` (its caption, text and style from the
// code table; an unknown code shows caption 500 and text 502), its text a
// format that takes the further arguments. The box's answer; 0 when memory
// cannot be had.
int PSError(int code, ...);
// Formats `format` into `output` of 256 units with the arguments (see the
// conversions in the file); answers the number of units written.
int BuildFormatMessage(LPWSTR output, LPCWSTR format, va_list args);
// A warning box: caption string `captionId` (string 500 when it has none)
// and text string `textId`, owned by the active window.
void ErrorMessage(UINT captionId, UINT textId);
// A box of `style` with caption and text strings; the box's answer.
int GeneralMessage(UINT captionId, UINT textId, UINT style);
