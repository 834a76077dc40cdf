// Bounded copies and conversions between UTF-16 and ANSI, the UTF-8 encoder,
// path splitting and the maker-name test, compiled into every DLL that needs
// them. None of them allocates.
#pragma once

#include "win/windows.h"

// Converts the ANSI `text` with the system's ANSI code page into at most
// `units` UTF-16 units at `destination`; a count of 0 or less stands for the
// length of `text` plus 1. The unit at the count minus 1 is always set to 0,
// so the result is terminated even when it was cut. A null `text` counts as
// an empty string. Returns `destination` (null when it is null).
LPWSTR CopyStr2Unicode(LPWSTR destination, LPCSTR text, int units);

// The opposite direction: UTF-16 `text` into at most `bytes` ANSI bytes,
// with the same count and terminator rules (a count of 0 or less stands for
// the length of `text` in units plus 1). Returns `destination`.
LPSTR CopyUnicode2Str(LPSTR destination, LPCWSTR text, int bytes);

// Encodes the UTF-16 units of `text` as UTF-8 into `destination` of `size`
// bytes: one byte below 0x80, two below 0x800, else three (surrogates are
// encoded one by one, not combined). A character is written only while at
// most `size` minus 4 bytes have been written, so the widest character and
// the terminator always fit. Always terminates when `size` is at least 1.
// Returns a pointer to the terminating 0 (`destination` when `size` is 0).
LPSTR CopyUnicode2utf8(LPSTR destination, LPCWSTR text, int size);

// The part of `path` after its last backslash, or the whole string when it
// has none (an empty string for a path ending in a backslash); null for null.
LPCSTR StripDirPrefixA(LPCSTR path);
// The wide form of StripDirPrefixA.
LPCWSTR StripDirPrefixW(LPCWSTR path);

// Copies at most `units` minus 1 characters of `source`, stopping at its
// terminator, terminates, and fills the rest of the `units` destination units
// with zeros, so the destination is written in full. A count of 0 or less
// writes nothing; a null source is copied as an empty string.
VOID CopyStringW(LPWSTR destination, LPCWSTR source, int units);
// The ANSI form of CopyStringW over `bytes` bytes; answers 0.
int CopyStringA(LPSTR destination, LPCSTR source, int bytes);

// 1 when the first 7 characters of the ANSI `text` are "Torvane" without
// regard to case (the driver names of the maker's own edition), else 0; the
// first argument is not used. The text is not changed.
BOOL isTorvaneLogo(LPVOID unused, LPCSTR text);
