// Small utilities of the PCL UI DLL: its own module file name, opening a file
// next to the DLL, fixed-field copies, the OEM-name test (the diagonal angle
// of a watermark is common/drawmath's), and the bridges to the dialog DLL's
// translated strings and resources.
#pragma once

#include <string>

#include "common/drawmath.h"
#include "win/windows.h"

// This DLL's own module handle, kept at process attach; NULL before it (then
// OpenFileNearModule only tries the name as given).
extern HMODULE gPclUiModule;

// A wide text in the ANSI code page, whole (never cut to a field); empty
// for NULL or a text that cannot be converted.
std::string NarrowText(LPCWSTR text);

// The module's full path (`wholePath` nonzero) or its file name only, as a
// GlobalAlloc wide string that the caller frees; NULL when the name cannot
// be read or is 260 characters or longer.
LPWSTR TvrGetModuleFileName(HMODULE module, BOOL wholePath);

// OpenFile on `fileName` with `style` (OF_READ, OF_READWRITE, OF_CREATE ...);
// when that fails, OpenFile on this DLL's directory joined with the name's
// last component, when the two together are at most 128 characters. Answers
// the file handle, or HFILE_ERROR (low 16 bits not positive).
HFILE OpenFileNearModule(LPCSTR fileName, UINT style);

// The full path of `fileName` in this DLL's own folder, into `path` (MAX_PATH
// + 1 bytes); FALSE when the module is not known or the path would be longer
// than MAX_PATH. DLLs that ship with the driver are loaded by this path,
// never by their bare name, which the search path could resolve to another
// DLL of that name.
BOOL ModuleFolderFile(LPCSTR fileName, LPSTR path);

// Copies characters of `source` into the `fieldSize` bytes at `destination`
// until the source's NUL or the field is full, and fills the rest of the
// field with zeros; a text that fills the field gets no terminator. A NULL
// source fills the field with zeros. Answers the number of characters copied.
int CopyStringPadA(LPSTR destination, LPCSTR source, int fieldSize);

// TRUE when the wide `name` begins with the OEM firm's name "Vosk" without
// regard to case; FALSE for NULL.
BOOL IsVoskName(LPCWSTR name);

// Ask the dialog DLL `dialogDll` (its exports "LoadXlatedString",
// "LoadXlatedResource", "GetSizeofXlatedResource") with a request record of
// include/uitypes.h. The string form loads the narrow string `id` into
// `buffer` of `length` characters and answers its length; the resource forms
// answer the resource (lockable with LockResource) or its size in bytes.
// `kind` 0 maps the id through the dialog DLL's table first. Each answers 0
// (NULL) when the module or the export is missing.
int CallLoadXlatedString(HMODULE dialogDll, DWORD kind, UINT id, LPSTR buffer, UINT length);
HGLOBAL CallLoadXlatedResource(HMODULE dialogDll, DWORD kind, UINT id, DWORD resourceType);
DWORD CallGetSizeofXlatedResource(HMODULE dialogDll, DWORD kind, UINT id, DWORD resourceType);
