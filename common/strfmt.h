// The small formatter of the drivers' trace lines and PostScript fragments:
// one-character directives over 32-bit arguments, no flags, widths or
// precisions, and a 24.8 fixed-point directive for PostScript numbers.
#pragma once

#include <cstdarg>

#include "win/windows.h"

// Formats `format` into the ANSI `buffer` from the 32-bit arguments in
// `arguments`: %d and %l signed decimal, %u unsigned decimal, %x and %X
// upper-case hexadecimal of at least two digits, %f a 24.8 fixed-point number
// with at most three decimals, %b "true" or "false", %c the low byte, %s an
// ANSI string (a null pointer writes nothing); any other character after "%"
// is written as it is and takes no argument, and a "%" at the very end is
// dropped. The output is terminated with a 0 byte. There is no bound: the
// caller's buffer must hold the result. Returns the number of characters
// written without the terminator, 0 when the buffer or the format is null.
int VSPRINTF(LPSTR buffer, LPCSTR format, va_list arguments);

// The variadic form of VSPRINTF. It carries no printf format attribute on
// purpose: %f takes a 32-bit fixed-point integer and %b is not printf's.
int SPRINTF(LPSTR buffer, LPCSTR format, ...);
