// Per-program choices: the graphics mode and spool choice that the printer
// data value "ALIAS" sets for the calling program.
#pragma once

#include "win/windows.h"

// The per-program values of the two keys that "ALIAS" may set.
inline constexpr int kAliasGraphicsModePerProgram = 6;  // key "GraphicMode"
inline constexpr int kAliasSpoolPerProgram = 2;         // key "MetaSpool"
// The longest "ALIAS" value read, in bytes.
inline constexpr DWORD kAliasValueMax = 2047;

// `value` unchanged unless it equals `perProgram`; then the number that
// "ALIAS" of `printer` gives `key` for the calling program (its module file
// name after the last backslash and before the first dot, upper-cased), the
// last such entry winning, or `value` when nothing matches or the value
// cannot be read.
int GetAppAliasValue(int value, HANDLE printer, LPCSTR key, int perProgram);

// The walk of GetAppAliasValue over the text of an "ALIAS" value: entries
// "PROGRAM?key?n!key?n;" (any single character as separator); an entry that
// begins with `program` is searched for `key`, and a pair that repeats the
// program name before its key, as the printer set-up writes them, counts
// with the name skipped. Answers `value` when no pair matches.
int FindAliasValue(const char* alias, const char* program, const char* key, int value);
