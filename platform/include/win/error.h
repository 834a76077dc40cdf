// The thread's last error, as GetLastError and SetLastError keep it, and the
// system's text of an error code (FormatMessageW).
#pragma once

#include <cstdarg>

#include "win/windef.h"

// FormatMessage flags; the low byte (FORMAT_MESSAGE_MAX_WIDTH_MASK) is the
// line width, of which only 0 (keep the text's own line ends) is offered.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

extern "C" {
PLATAPI DWORD WINAPI GetLastError();
PLATAPI void WINAPI SetLastError(DWORD error);

// The system's text of error `messageId` (FORMAT_MESSAGE_FROM_SYSTEM, any
// language), ending in "\r\n" as Windows' texts do; the texts carry no
// inserts, so FORMAT_MESSAGE_IGNORE_INSERTS changes nothing and `arguments`
// is not read. With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is taken as an
// LPWSTR* that receives a LocalAlloc block (the caller frees it with
// LocalFree) of at least `size` characters; otherwise the text goes into
// `buffer` of `size` characters. Answers the count written without the NUL;
// 0 with ERROR_MR_MID_NOT_FOUND for a code without text,
// ERROR_INSUFFICIENT_BUFFER when the buffer is short, ERROR_NOT_ENOUGH_MEMORY
// when the block cannot be had, ERROR_INVALID_PARAMETER for a null buffer,
// another source than the system or a line width.
PLATAPI DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                                    DWORD size, va_list* arguments);
}
