// The file layer under the PPD reader and the BPD cache: whole-file reads
// into GlobalAlloc blocks (the reader's view of a file), with the file's
// last-write time, and the file-backed character source.
#pragma once

#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppd/ppdread.h"

// The largest file the reader takes: PPDs are text of a few hundred KB at
// most, and the whole file is one allocation in a 32-bit process.
inline constexpr DWORD PPD_MAX_FILE = 64u * 1024 * 1024;

// Reads an open file from its current position to its end into a new
// GlobalAlloc block (one spare byte); FALSE when it cannot be sized or read
// or is over PPD_MAX_FILE (then *tooLarge, when given, is set TRUE).
BOOL ReadWholeFile(HANDLE file, PBYTE* view, DWORD* size, BOOL* tooLarge);
// Opens the file for reading with read sharing and delivers its bytes: the
// view and the read position both at the start, the size when asked. The
// view stays valid until UNMAPFILE. FALSE when the file cannot be opened,
// sized or read.
BOOL MAPFILE(LPCWSTR path, PBYTE* view, PBYTE* position, DWORD* size);
void UNMAPFILE(PBYTE view);
// A character source over a file, updating *crc (which the owner sets to 0
// before parsing); null when the file cannot be read. FILEOBJ_Delete frees
// the view and the source.
FILEOBJ* FILEOBJ_Create(LPCWSTR path, WORD* crc);
void FILEOBJ_Delete(FILEOBJ* source);
// The whole file and its last-write time; FALSE when either cannot be had
// (*tooLarge, when given, set TRUE for a file over PPD_MAX_FILE).
BOOL ReadFileWithTime(LPCWSTR path, PBYTE* data, DWORD* size, FILETIME* written, BOOL* tooLarge);
