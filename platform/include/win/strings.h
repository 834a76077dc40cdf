// The stand-in Windows: code pages, wide and narrow string functions, wsprintf, CharUpper and lstrcmpi families, MulDiv,
// and the locale queries (default LCIDs, GetLocaleInfo).
#pragma once

#include <cstdarg>

#include "win/windef.h"
#include "win/error.h"

typedef LONG NTSTATUS;
typedef DWORD LCTYPE;
#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif
#ifndef STATUS_INVALID_PARAMETER
#define STATUS_INVALID_PARAMETER ((NTSTATUS)0xC000000DL)
#endif

// Code pages ------------------------------------------------------------------
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Comparison ------------------------------------------------------------------
#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define SORT_STRINGSORT 0x00001000
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// Locales ---------------------------------------------------------------------
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define SORTIDFROMLCID(lcid) ((WORD)((((DWORD)(lcid)) >> 16) & 0xf))
#define SORT_DEFAULT 0x0
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define LANG_SYSTEM_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
#define LANG_USER_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))
#define LOCALE_SYSTEM_DEFAULT (MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT))
#define LOCALE_USER_DEFAULT (MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT))
#define LOCALE_NEUTRAL (MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT))

// GetLocaleInfo modifiers and the values this platform answers.
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A

extern "C" {

// Code pages. Supported: 437, 850, 852, 866, 932, 936, 949, 950, 1250 to 1257,
// 1361, 28592, 28595 and 65001 (UTF-8); CP_ACP, CP_OEMCP and CP_THREAD_ACP
// stand for the current ANSI and OEM code pages. Any other code page fails
// with ERROR_INVALID_PARAMETER.

// Converts `srcBytes` bytes (-1: up to and including the terminator) to UTF-16.
// With `dstChars` 0 only the needed count is answered. Answers the units
// written, or 0 with ERROR_INVALID_PARAMETER (null or empty source, negative
// size, unknown code page, overlapping buffers), ERROR_INVALID_FLAGS,
// ERROR_INSUFFICIENT_BUFFER (the part that fits is written) or, with
// MB_ERR_INVALID_CHARS, ERROR_NO_UNICODE_TRANSLATION for undecodable bytes
// (which otherwise become the code page's default character: U+FFFD for
// UTF-8, U+30FB for 932, "?" for the others). MB_COMPOSITE and
// MB_USEGLYPHCHARS are accepted; the output is always precomposed.
PLATAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                                       int dstChars);
// Converts `srcChars` UTF-16 units (-1: with the terminator) to the code page.
// Units the code page lacks become `defaultChar` (its first character, or
// both when it starts with a lead byte; "?" when null) and set *usedDefault:
// there is no best-fit mapping, as if WC_NO_BEST_FIT_CHARS were always given,
// and WC_COMPOSITECHECK does not combine base letters with marks. Same size protocol and
// errors as MultiByteToWideChar; for UTF-8 the flags must be 0 and both
// default arguments null. Unpaired surrogates become U+FFFD in UTF-8.
PLATAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                                       int dstBytes, LPCSTR defaultChar, LPBOOL usedDefault);
// The current ANSI code page (1252 unless changed) and OEM code page (437).
PLATAPI UINT WINAPI GetACP();
PLATAPI UINT WINAPI GetOEMCP();
// Whether `byte` starts a double-byte character in the ANSI code page, or in
// `codePage` (FALSE for single-byte and unknown code pages).
PLATAPI BOOL WINAPI IsDBCSLeadByte(BYTE byte);
PLATAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE byte);
// Converts `srcBytes` bytes of the ANSI code page to UTF-16 into at most
// `dstBytes` bytes of `dst`, cutting the text when it does not fit; the
// bytes written go to *resultBytes when given. STATUS_SUCCESS, or
// STATUS_INVALID_PARAMETER for a null buffer with a non-zero size.
PLATAPI NTSTATUS WINAPI RtlMultiByteToUnicodeN(WCHAR* dst, ULONG dstBytes, ULONG* resultBytes, const CHAR* src,
                                               ULONG srcBytes);
// The opposite direction: `srcBytes` bytes of UTF-16 into at most `dstBytes`
// bytes of the ANSI code page, never splitting a double-byte character.
PLATAPI NTSTATUS WINAPI RtlUnicodeToMultiByteN(CHAR* dst, ULONG dstBytes, ULONG* resultBytes, const WCHAR* src,
                                               ULONG srcBytes);

// Strings. A null string counts as empty; copies to or from null answer NULL.
PLATAPI int WINAPI lstrlenA(LPCSTR s);
PLATAPI int WINAPI lstrlenW(LPCWSTR s);
// Copies `src` with its terminator; answers `dst`.
PLATAPI LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
PLATAPI LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most `max` - 1 characters and always terminates (`max` counts the
// terminator; 0 writes nothing); answers `dst`.
PLATAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max);
PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
// Appends `src` to `dst`; answers `dst`.
PLATAPI LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
PLATAPI LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src);
// Compares as CompareString does for the user locale (without and with
// NORM_IGNORECASE): negative, 0 or positive. Narrow strings are read in the
// ANSI code page.
PLATAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Compares two strings (counts -1: up to the terminator): CSTR_LESS_THAN,
// CSTR_EQUAL or CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER (null
// string, unknown locale) or ERROR_INVALID_FLAGS. The order is the order of
// the lower-case units, so that "_" sorts before letters; strings equal
// without regard to case then order a lower-case letter before its capital.
// NORM_IGNORECASE drops that last step, NORM_IGNORESYMBOLS skips everything but
// letters and digits, NORM_IGNORENONSPACE drops combining marks and accents of
// Latin-1 letters, NORM_IGNOREWIDTH folds full-width ASCII, NORM_IGNOREKANATYPE
// folds katakana to hiragana; SORT_STRINGSORT changes nothing here.
PLATAPI int WINAPI CompareStringA(LCID locale, DWORD flags, LPCSTR a, int aLen, LPCSTR b, int bLen);
PLATAPI int WINAPI CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aLen, LPCWSTR b, int bLen);
// Case of a string in place (answers the string), or, when the high word of
// the argument is 0, of the single character in its low word (answers that
// character in the low word). Narrow text is in the ANSI code page; the bytes
// of double-byte characters are left alone.
PLATAPI LPSTR WINAPI CharUpperA(LPSTR s);
PLATAPI LPWSTR WINAPI CharUpperW(LPWSTR s);
PLATAPI LPSTR WINAPI CharLowerA(LPSTR s);
PLATAPI LPWSTR WINAPI CharLowerW(LPWSTR s);
// Case of `length` characters in place; answers `length` (0 for null).
PLATAPI DWORD WINAPI CharUpperBuffA(LPSTR s, DWORD length);
PLATAPI DWORD WINAPI CharUpperBuffW(LPWSTR s, DWORD length);
PLATAPI DWORD WINAPI CharLowerBuffA(LPSTR s, DWORD length);
PLATAPI DWORD WINAPI CharLowerBuffW(LPWSTR s, DWORD length);
// The next character of ANSI text (two bytes on for a lead byte; `s` itself at
// the terminator), and the character before `current` (`start` at the start).
PLATAPI LPSTR WINAPI CharNextA(LPCSTR s);
PLATAPI LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current);
// Character classes (narrow characters are read in the ANSI code page).
PLATAPI BOOL WINAPI IsCharAlphaA(CHAR c);
PLATAPI BOOL WINAPI IsCharAlphaW(WCHAR c);
PLATAPI BOOL WINAPI IsCharAlphaNumericA(CHAR c);
PLATAPI BOOL WINAPI IsCharAlphaNumericW(WCHAR c);
PLATAPI BOOL WINAPI IsCharUpperA(CHAR c);
PLATAPI BOOL WINAPI IsCharUpperW(WCHAR c);
PLATAPI BOOL WINAPI IsCharLowerA(CHAR c);
PLATAPI BOOL WINAPI IsCharLowerW(WCHAR c);

// number * numerator / denominator with a 64-bit product, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit in 32 bits.
PLATAPI int WINAPI MulDiv(int number, int numerator, int denominator);

// Formats as Windows' wsprintf: "%[-][#][0][width][.precision][size]type" with
// sizes l, h and I64 and types c, C, d, i, u, x, X, s, S, p (p: 8 upper-case
// hexadecimal digits); any other character after "%" is copied ("%%" gives "%").
// In the narrow form %s and %c are narrow and %S and %C wide, in the wide form
// the other way round; %hs, %hc, %ls and %lc force the width. A null string
// prints "(null)". At most 1024 characters are stored, the terminator
// included; answers the characters stored without it. Wide strings are passed
// as const WCHAR*. There is no format attribute: GCC does not know %S, %C and I64.
PLATAPI int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...);
PLATAPI int WINAPIV wsprintfW(LPWSTR out, LPCWSTR format, ...);
PLATAPI int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args);
PLATAPI int WINAPI wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);

// Locales: en-US 0x0409, en-GB 0x0809, fr-FR 0x040C, de-DE 0x0407, it-IT
// 0x0410, es-ES 0x0C0A, ja-JP 0x0411, zh-CN 0x0804, zh-TW 0x0404, ko-KR 0x0412,
// pl-PL 0x0415, ru-RU 0x0419, cs-CZ 0x0405, en-CA 0x1009, pt-BR 0x0416.
PLATAPI LCID WINAPI GetUserDefaultLCID();
PLATAPI LCID WINAPI GetSystemDefaultLCID();
PLATAPI LANGID WINAPI GetUserDefaultLangID();
PLATAPI LANGID WINAPI GetSystemDefaultLangID();
// The calling thread's locale: the user default.
PLATAPI LCID WINAPI GetThreadLocale();
// One value of a locale (LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and
// LOCALE_NEUTRAL stand for the defaults) into `data` of `chars` characters:
// answers the characters written with the terminator, or with `chars` 0 the
// count needed; 0 with ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER
// (unknown locale, null buffer) or ERROR_INVALID_FLAGS (a value not kept).
// With LOCALE_RETURN_NUMBER a numeric value is stored as a DWORD (answer 2
// for the wide form, 4 for the narrow one).
PLATAPI int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int chars);
PLATAPI int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars);

// ---- Platform controls (not Windows) -------------------------------------

// Changes the ANSI or OEM code page; FALSE (nothing changed) for a code page
// that is not supported. A platform reset goes back to 1252 and 437.
PLATAPI BOOL PlatSetACP(UINT codePage);
PLATAPI BOOL PlatSetOEMCP(UINT codePage);
// Makes `lcid` the user and system default locale and, as Windows ties them
// to the system locale, its default ANSI and OEM code pages the current ones.
// FALSE for a locale that is not in the table. A reset goes back to en-US.
PLATAPI BOOL PlatSetLocale(LCID lcid);

}  // extern "C"
