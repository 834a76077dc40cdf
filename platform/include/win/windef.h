// Base types, handles, records and error codes of the stand-in Windows, with
// the widths and layouts of 32-bit Windows 2000 so that every laid-out record
// of the drivers keeps its documented size and offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(__i386__)
#error "the drivers and the stand-in platform are 32-bit x86 code: build with -m32"
#endif

#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINAPIV
#define PASCAL
#define FAR
#define NEAR
#define CONST const
#define VOID void

// Exported by a DLL under its documented name; everything else is hidden.
#define TVR_EXPORT extern "C" __attribute__((visibility("default")))
// The stand-in platform's own API.
#define PLATAPI __attribute__((visibility("default")))

// The integer names rest on fixed-width types. LONG and ULONG in particular are not built on long,
// so a laid-out record does not depend on how wide the compiler makes that type.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef int INT;
// A four-byte integer, not C++ bool. Any non-zero value counts as true, so test against FALSE or
// zero: a result of 2 is true but does not equal TRUE.
typedef int32_t BOOL;
// One byte, so it cannot stand in for BOOL in a record or through a pointer; the members after it
// would shift.
typedef BYTE BOOLEAN;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
// This is char16_t because wchar_t is 4 bytes wide by default with GCC on Linux. Literals
// therefore need the u"" prefix, and the C library's wcs functions do not accept these strings.
typedef char16_t WCHAR;
typedef float FLOAT;
typedef int32_t HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;
typedef int32_t INT_PTR, LONG_PTR;
typedef uint32_t UINT_PTR, ULONG_PTR, DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
// WPARAM is unsigned while LPARAM and LRESULT are signed. A -1 passed as WPARAM reads back as
// 0xFFFFFFFF, and needs a cast to a signed type before any test for a negative number.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// The Windows compiler aligns 64-bit members to 8 bytes; GCC on i386 to 4.
typedef int64_t LONGLONG __attribute__((aligned(8)));
typedef uint64_t ULONGLONG __attribute__((aligned(8)));
// The alignment belongs to the typedef, not to double itself. A record member written as plain
// double or int64_t falls back to a 4-byte boundary and moves everything behind it.
typedef double DOUBLE __attribute__((aligned(8)));
typedef ULONGLONG DWORDLONG;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef INT* PINT;
typedef INT* LPINT;
typedef UINT* PUINT;
typedef SHORT* PSHORT;
typedef CHAR* PCHAR;
typedef CHAR* PSTR;
typedef CHAR* LPSTR;
typedef const CHAR* PCSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* PWCHAR;
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* PCWSTR;
typedef const WCHAR* LPCWSTR;

// Handles are opaque pointers, 32 bits wide as on 32-bit Windows.
#define TVR_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  typedef struct name##__* name
// As a plain void pointer, HANDLE accepts any of the declared handle types without a cast, but C++
// demands a cast for the way back.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// Each declared handle points to its own dummy struct, so passing an HWND where an HDC is wanted
// fails to compile. The struct is only a tag for the type; the pointer is not meant to be
// followed.
TVR_DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
TVR_DECLARE_HANDLE(HKEY);
typedef HKEY* PHKEY;
TVR_DECLARE_HANDLE(HWND);
TVR_DECLARE_HANDLE(HDC);
TVR_DECLARE_HANDLE(HRSRC);
TVR_DECLARE_HANDLE(HICON);
TVR_DECLARE_HANDLE(HBITMAP);
TVR_DECLARE_HANDLE(HBRUSH);
TVR_DECLARE_HANDLE(HFONT);
TVR_DECLARE_HANDLE(HPEN);
TVR_DECLARE_HANDLE(HPALETTE);
TVR_DECLARE_HANDLE(HRGN);
TVR_DECLARE_HANDLE(HMENU);
TVR_DECLARE_HANDLE(HGLRC);
TVR_DECLARE_HANDLE(HMONITOR);
// The same type as HICON, so the compiler cannot tell the two apart and overloads on them would
// collide.
typedef HICON HCURSOR;
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
// An int rather than a pointer, so its failure value is HFILE_ERROR and not INVALID_HANDLE_VALUE.
typedef int HFILE;

// In C++ the empty parameter list means no arguments at all. Cast the pointer to the function's
// real signature before calling it.
typedef LONG_PTR(FAR WINAPI* FARPROC)();

// The widths of 32-bit Windows that every laid-out record depends on: 32-bit
// pointers, handles and LONGs, 16-bit wide characters, and 64-bit members at
// 8-byte offsets inside a record, as the Windows compiler places them.
static_assert(sizeof(void*) == 4 && sizeof(HANDLE) == 4 && sizeof(HMODULE) == 4);
static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(LONG) == 4 && sizeof(LPARAM) == 4 && sizeof(WPARAM) == 4);
static_assert(alignof(LONGLONG) == 8 && alignof(ULONGLONG) == 8 && alignof(DOUBLE) == 8);
namespace tvr_windef {
// A probe for member placement. The plain i386 rules would put a double at offset 4 here; with the
// aligned typedef, 4 bytes of padding follow `first` and the double starts at 8.
struct DwordThenDouble {
  DWORD first;
  DOUBLE second;
};
static_assert(offsetof(DwordThenDouble, second) == 8);
}  // namespace tvr_windef

#ifndef NULL
#define NULL nullptr
#endif
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
// All bits set, 0xFFFFFFFF, and so different from NULL. A check for NULL alone does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define HFILE_ERROR ((HFILE)-1)

// The first argument becomes the low byte: MAKEWORD(0x34, 0x12) is 0x1234. Both arguments are cut
// to 8 bits first.
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
// The low half comes first: MAKELONG(6, 13) is 0x000D0006. Masking each half to 16 bits keeps the
// sign bits of a negative low half out of the high half.
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// The result is unsigned. A coordinate of -5 packed into the high half comes out as 0xFFFB, 65531,
// until it is cast to short, as GET_Y_LPARAM does.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each component is cut to a byte, so
// 256 turns into 0 instead of saturating.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// Narrowing to WORD drops blue before the shift: 0x000080FF becomes 0x80FF, then 0x80, which is
// 128.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// Carries a 16-bit number in the place of a string pointer. Test with IS_INTRESOURCE before
// reading it as text, because no string lies at that address.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
// True when the upper 16 bits are zero, which also holds for NULL.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// The primary language takes the low 10 bits and the sublanguage the bits above: MAKELANGID(9, 1)
// is 0x0409, which PRIMARYLANGID and SUBLANGID split back into 9 and 1. The primary part is not
// masked to 10 bits.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
// Only the sign decides, so S_FALSE counts as success. Do not use it on the ERROR_ codes: they are
// positive, and ERROR_ACCESS_DENIED (5) would pass.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The low 16 bits hold a Win32 code: 0x57 is 87, ERROR_INVALID_PARAMETER. In the same way
// E_OUTOFMEMORY holds 14, ERROR_OUTOFMEMORY.
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_FAIL ((HRESULT)0x80004005L)

// Records ------------------------------------------------------------------

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;
// Laid out like POINT but a separate type, so the two do not assign to each other without a cast
// or a member-wise copy.
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;
typedef struct tagPOINTS {
  SHORT x;
  SHORT y;
} POINTS;
// The right and bottom edges are exclusive: the width is right - left, with no 1 added.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct _RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECTL, *PRECTL, *LPRECTL;
typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;
typedef SIZE SIZEL;
typedef SIZE* PSIZEL;

// Two DWORDs need only 4-byte alignment, while ULONGLONG needs 8. Combine the halves by shifting
// rather than casting a FILETIME pointer to a 64-bit one.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// The day of the week stands between month and day, so a positional initializer has to supply it.
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// Both views share the same 8 bytes, low half first. Only HighPart is signed: a QuadPart of -1
// reads as LowPart 0xFFFFFFFF and HighPart -1.
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

// PSID and PSECURITY_DESCRIPTOR are both void pointers, so the compiler does not notice when they
// are swapped.
typedef void* PSID;
typedef void* PSECURITY_DESCRIPTOR;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
static_assert(sizeof(SECURITY_ATTRIBUTES) == 12);

// The public DEVMODE, printer fields only (the display fields that share
// their places are not used by printer drivers).
#define CCHDEVICENAME 32
// Counted in characters including the terminator: 64 bytes in DEVMODEW, 32 in DEVMODEA.
#define CCHFORMNAME 32
typedef struct _devicemodeW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // Size in bytes of the public part, without the driver's private data. That data starts dmSize
  // bytes from the beginning of the record, so use this member rather than sizeof to find it.
  WORD dmSize;
  // Bytes of private data behind the public part. A full copy of the record takes dmSize +
  // dmDriverExtra bytes.
  WORD dmDriverExtra;
  // DM_ bits saying which members hold meaningful values. After setting a member, set its bit too,
  // or readers that go by the bits pass over it.
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  // Thirteen SHORTs from offset 76 end at 102, where this name starts. Its 64 bytes and the WORD
  // behind it end at 168, a multiple of 4, so no padding is needed before dmBitsPerPel.
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // Both names read the same DWORD at offset 180; DM_NUP or DM_DISPLAYFLAGS in dmFields tells
  // which meaning applies.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// The ANSI form has one byte per character in its two names, which saves 64 bytes: 220 - 64 = 156.
// Members after the device name lie 32 bytes earlier than in DEVMODEW, and those after the form
// name 64, so convert member by member and never by cast.
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
static_assert(sizeof(DEVMODEA) == 156);

// The neutral names stand for the wide form unconditionally; no UNICODE switch selects the ANSI
// one.
typedef DEVMODEW DEVMODE;
typedef PDEVMODEW PDEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// dmFields bits
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
// The records above have no position member to go with this bit.
#define DM_POSITION 0x00000020L
#define DM_NUP 0x00000040L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L
// Not a dmFields bit but a value for dmSpecVersion.
#define DM_SPECVERSION 0x0401

// Error codes ----------------------------------------------------------------
#define NO_ERROR 0L
#define ERROR_SUCCESS 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_BLOCK 9L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
// A different value from ERROR_NOT_ENOUGH_MEMORY (8), so a check for lack of memory may have to
// cover both.
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_NO_SPOOL_SPACE 62L
#define ERROR_FILE_EXISTS 80L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_OPEN_FAILED 110L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_BAD_DRIVER_LEVEL 119L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
// Distinct from ERROR_INSUFFICIENT_BUFFER (122). A loop that enlarges its buffer and retries must
// test for the code its own call reports.
#define ERROR_MORE_DATA 234L
#define WAIT_TIMEOUT 258L
// GetMessageW also reports this, with -1, when its queue is empty. Since -1 is non-zero, a message
// loop has to test for a result greater than 0.
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOT_OWNER 288L
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_NOT_FOUND 1168L
#define ERROR_CANCELLED 1223L
#define ERROR_INVALID_ACL 1336L
#define ERROR_INVALID_SID 1337L
#define ERROR_INVALID_SECURITY_DESCR 1338L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_USER_BUFFER 1784L
#define ERROR_UNKNOWN_PORT 1796L
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#define ERROR_UNKNOWN_PRINTPROCESSOR 1798L
#define ERROR_INVALID_SEPARATOR_FILE 1799L
#define ERROR_INVALID_PRIORITY 1800L
#define ERROR_INVALID_PRINTER_NAME 1801L
#define ERROR_PRINTER_ALREADY_EXISTS 1802L
#define ERROR_INVALID_PRINTER_COMMAND 1803L
#define ERROR_INVALID_DATATYPE 1804L
#define ERROR_INVALID_ENVIRONMENT 1805L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#define ERROR_INVALID_FORM_NAME 1902L
#define ERROR_INVALID_FORM_SIZE 1903L
#define ERROR_ALREADY_WAITING 1904L
#define ERROR_PRINTER_DELETED 1905L
#define ERROR_INVALID_PRINTER_STATE 1906L
#define ERROR_PRINTER_DRIVER_IN_USE 3001L
#define ERROR_SPOOL_FILE_NOT_FOUND 3002L
#define ERROR_SPL_NO_STARTDOC 3003L
#define ERROR_SPL_NO_ADDJOB 3004L
#define ERROR_PRINTER_NOT_FOUND 3012L

// Waits and access rights ----------------------------------------------------
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
// The base for waits on several objects: the result minus this value is the index of the abandoned
// one, so 0x82 means index 2.
#define WAIT_ABANDONED_0 0x00000080L
// The same bits as INFINITE, but this one is a result and that one a timeout argument.
#define WAIT_FAILED 0xFFFFFFFFu

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define SYNCHRONIZE 0x00100000L
// The four bits DELETE, READ_CONTROL, WRITE_DAC and WRITE_OWNER. SYNCHRONIZE is left out here but
// included in STANDARD_RIGHTS_ALL.
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define SPECIFIC_RIGHTS_ALL 0x0000FFFFL
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L
#define MAXIMUM_ALLOWED 0x02000000L
#define MUTEX_MODIFY_STATE 0x0001
// The same bit as MUTEX_MODIFY_STATE, so a mask cannot grant one without the other.
#define MUTANT_QUERY_STATE 0x0001
// Adds up to 0x001F0001. SYNCHRONIZE is named separately because STANDARD_RIGHTS_REQUIRED lacks
// it, and waiting on the mutex needs it.
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)
