// CallBackAccess, the export through which the dialog DLL's pages (and the
// engine commit of this DLL) reach the services of the PCL UI DLL: the
// printer-data lists, the paper lists and descriptions, the profiles, the
// commit of a sheet and the working DEVMODE. Callers bind it by name.
#pragma once

#include <cstddef>

#include "pclui/interface/pcluidata.h"
#include "win/windows.h"

// The request types (CBA_TYPE); a type above kCbaLast does nothing.
enum CBA_TYPE : WORD {
  CBA_ENUM_MACROS = 0,
  CBA_CLEAR_NAMELIST = 1,
  CBA_PUT_NAME = 2,
  CBA_GET_NAME = 3,
  CBA_DEL_USERPAPER = 4,
  CBA_ENUM_USERPAPERS = 5,
  CBA_SET_USERPAPER = 6,
  CBA_GET_USERPAPER = 7,
  CBA_DEL_ASSOCFORM = 8,
  CBA_ENUM_ASSOCFORMS = 9,
  CBA_SET_ASSOCFORM = 10,
  CBA_GET_ASSOCFORM = 11,
  CBA_ENUM_PRINTABLEFORMS = 12,
  CBA_OPEN_WATERMARKS = 13,
  CBA_CLOSE_LIST = 14,
  CBA_NEXT_RECORD = 15,
  CBA_READ_WATERMARK = 16,
  CBA_ENUM_WATERMARKS = 17,
  CBA_SET_WATERMARK = 18,
  CBA_GET_WATERMARK = 19,
  CBA_FIND_WATERMARK = 20,
  CBA_DELETE_RECORD = 21,
  CBA_SYNC_DEFAULT_SOURCE = 22,
  CBA_DESCRIBE_PAPER = 23,
  CBA_APPLY = 24,
  CBA_SET_SWENABLE = 25,
  CBA_PROFILE_FACTORY = 26,
  CBA_PROFILE_INSTALLED = 27,
  CBA_PROFILE_LOAD = 28,
  CBA_PROFILE_SAVE = 29,
  CBA_PROFILE_UPDATE = 30,
  CBA_PROFILE_DELETE = 31,
  CBA_PROFILE_ENUM = 32,
  CBA_PROFILE_RENAME = 33,
  CBA_LIST_CAPABILITY = 34,
  CBA_FORM_NAME_SOURCE = 35,
  CBA_GET_DEVMODE = 36,
};
inline constexpr WORD kCbaLast = CBA_GET_DEVMODE;

// Input records, by byte position (names are ANSI, NUL-terminated in their
// fields).
// Enumerations (0, 5, 9, 12, 17): two pointers that receive caller-owned
// movable blocks by their locked addresses (free each with GlobalHandle,
// GlobalUnlock and GlobalFree). Request 0: the first block holds the macro
// ids (16-bit, ended by 0) followed by as many kinds (16-bit, ended by 0),
// the second the names (a multi-string); 5, 9, 12: ids and names; 17: ids
// and names. A NULL pointer asks for nothing.
inline constexpr size_t kCbaEnumFirst = 0, kCbaEnumSecond = 4;
// Named lists (1-3): the list's value name (60 bytes), the 16-bit id, the
// name (64 bytes).
inline constexpr size_t kCbaListValue = 0, kCbaListValueSize = 60, kCbaListId = 60, kCbaListName = 62;
inline constexpr size_t kCbaListNameSize = 64;
// User paper (4-7): the 16-bit id at 0, then the exchange record USERPAPERREC
// (name, paper, flags, width, length, 32-byte margins) at 2. Request 4 reads
// the id only.
inline constexpr size_t kCbaPaperId = 0, kCbaPaperRecord = 2;
// Associated form (8, 10, 11): the 16-bit id at 0, then ASSOCFORMREC at 2
// (334 bytes in all). Request 8 reads the id only.
inline constexpr size_t kCbaFormId = 0, kCbaFormRecord = 2, kCbaFormSize = 334;
// List handle (14, 15, 21): the HRECLIST at 0 (the handle request 13 gave).
// Watermark item read (16): the handle at 0, then six pointers at 4, 8, 12,
// 16, 20, 24 that receive the addresses of the id, name, text, font, colour
// and (room for four pointers) the four values of the current record.
inline constexpr size_t kCbaHandle = 0, kCbaItemPointers = 4;
// WATERMARKINFO (18, 19): 16-bit size 204, 16-bit id, name (64), text (64),
// LOGFONTA (60), 32-bit colour, four 16-bit values.
inline constexpr WORD kWatermarkInfoSize = 204;
inline constexpr size_t kWmSize = 0, kWmId = 2, kWmName = 4, kWmText = 68, kWmFont = 132, kWmColour = 192;
inline constexpr size_t kWmValues = 196;
// Paper description (23): 16-bit paper id, name (64 bytes), 16-bit paper,
// flags, width and length at 66, 68, 70, 72, the printable areas (sixteen
// 16-bit values) from 74.
inline constexpr size_t kDescId = 0, kDescName = 2, kDescNameSize = 64, kDescPaper = 66, kDescFlags = 68;
inline constexpr size_t kDescWidth = 70, kDescLength = 72, kDescAreas = 74;
// Paper list (34): 16-bit record size, graphics mode, number of id slots of
// the result area (the count of papers on return), standard-only flag (read
// only when the size is above 6). The result pointer is the result area (or
// NULL to count only): the 16-bit ids in their slots, then a 64-byte name
// per slot.
inline constexpr size_t kListSize = 0, kListMode = 2, kListCount = 4, kListStandardOnly = 6;
inline constexpr size_t kListPaperNameSize = 64;
// The working DEVMODE (36): a buffer of this size, or NULL for the size.
inline constexpr WORD kCbaDevmodeSize = 1256;

// The result of the commit (24) and of the SWEnable write (25): 0 when every
// write to printer data was done, else the Windows error of the first one
// that failed. The other requests answer 0, the profile requests (26-33) the
// profile operation's result.
//
// CallBackAccess: `context` must be a valid sheet context; `input` is the
// request's record (NULL where a request takes none); `result` (may be NULL)
// is set to 0 first and then to the request's result word. Request 13 hands
// its list handle through `result`, which must then have room for a handle
// (32 bits); with NULL it opens nothing. Requests 32, 34 and 35 take a
// record of their own as `result` (the callback record, the paper area, the
// form description), which is not cleared. A bad context or a type above 36
// does nothing and answers ERROR_INVALID_PARAMETER.
TVR_EXPORT DWORD WINAPI CallBackAccess(PCLUIDATA* context, WORD type, LPVOID input, LPWORD result);

// The paper list of request 34 for the record `list` into `area` (may be
// NULL; see above); the count of papers.
WORD ListPaperCapability(PCLUIDATA* context, LPBYTE list, LPBYTE area);
// The commit of request 24: "PrinterConfig" and "SWEnable" written, then OK
// reported to compstui through the sheet's callback. Answers as above.
DWORD CommitSheet(PCLUIDATA* context);
