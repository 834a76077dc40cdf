// The stand-in Windows: modules, LoadLibrary, GetProcAddress, resources and LoadString.
// A module is a .so in the sandbox (NAME.DLL is the file NAME.so) or a table
// registered by a test program; its resources are a table of PLATRESOURCE.
#pragma once

#include "win/windef.h"
#include "win/error.h"

// One resource of a module: a type and a name, each a number (typeName or
// name null) or a UTF-16 name (matched without regard to case), a language
// and the bytes. A .so exports its table as `_tvr_resources` with the count
// in `_tvr_resource_count`; the resource compiler writes both.
typedef struct _PLATRESOURCE {
  const WCHAR* typeName;  // null: the type is typeId
  WORD typeId;
  WORD id;                // used when name is null
  const WCHAR* name;      // null: the name is id
  WORD language;          // a LANGID; 0 is neutral
  WORD reserved;
  const BYTE* data;       // 4-byte aligned
  DWORD size;
} PLATRESOURCE, *PPLATRESOURCE;
typedef const PLATRESOURCE* PCPLATRESOURCE;

// The resource table of the module being built, written by the resource
// compiler (tvr_resources in CMake); a test program that links a DLL's code
// hands it to PlatRegisterModule.
extern "C" {
__attribute__((visibility("default"))) extern const PLATRESOURCE _tvr_resources[];
__attribute__((visibility("default"))) extern const DWORD _tvr_resource_count;
}

// Standard resource types.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_STRINGA MAKEINTRESOURCEA(6)
#define RT_RCDATAA MAKEINTRESOURCEA(10)
#define MAKEINTRESOURCE MAKEINTRESOURCEW

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_FRENCH 0x0c
#define LANG_GERMAN 0x07
#define LANG_ITALIAN 0x10
#define LANG_SPANISH 0x0a
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01

// Entry-point reasons.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// LoadLibraryEx flags.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// A DLL entry point (DllMain, DllEntryPoint or DllInitialize).
typedef BOOL(WINAPI* PDLL_INIT_ROUTINE)(HINSTANCE module, DWORD reason, LPVOID reserved);

extern "C" {

// Platform controls (not Windows) ---------------------------------------------

// A module without a .so, for a test program that links a DLL's code: its
// GetModuleFileName is `windowsPath` (UTF-16), its resources the `count`
// records of `table` (kept by pointer, not copied). No entry point is called.
// NULL with ERROR_INVALID_PARAMETER for a null path.
PLATAPI HMODULE PlatRegisterModule(LPCWSTR windowsPath, const PLATRESOURCE* table, DWORD count);
// Forgets a registered module; FALSE with ERROR_INVALID_HANDLE for any other.
PLATAPI BOOL PlatUnregisterModule(HMODULE module);
// What GetModuleFileName(NULL) answers ("C:\WINNT\System32\<program>.exe"
// by default), so that a test can play a given process.
PLATAPI void PlatSetProgramPath(LPCWSTR windowsPath);
// The module whose code holds `address` (a loaded .so), else NULL.
PLATAPI HMODULE PlatModuleFromAddress(const void* address);

// Modules -----------------------------------------------------------------

// Loads a DLL. A bare name is looked for in the folder of the calling module,
// then the driver folder, then the system directory, then the Windows
// directory; a name with a folder is taken as it is. "NAME.DLL" is the host
// file NAME.so, found without regard to case; a name without an extension
// gets ".DLL". A second load of the same file answers the same handle and
// counts a reference. The first load calls the entry point (the first of
// DllMain, DllEntryPoint and DllInitialize that it exports) with
// DLL_PROCESS_ATTACH; FALSE from it is followed by DLL_PROCESS_DETACH, the
// unload and ERROR_DLL_INIT_FAILED.
// ERROR_MOD_NOT_FOUND when no file is found, ERROR_BAD_FORMAT when it does
// not load.
PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR name);
PLATAPI HMODULE WINAPI LoadLibraryA(LPCSTR name);
// The same; LOAD_LIBRARY_AS_DATAFILE skips the entry point (resources only),
// LOAD_WITH_ALTERED_SEARCH_PATH is accepted, `file` must be null.
PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
PLATAPI HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
// Drops a reference; the last one calls the entry point with
// DLL_PROCESS_DETACH and unloads. ERROR_INVALID_HANDLE for a bad module.
PLATAPI BOOL WINAPI FreeLibrary(HMODULE module);
// An export by name; an ordinal (a name below 0x10000) gives
// ERROR_PROC_NOT_FOUND as does a missing name.
PLATAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// A loaded module by file name ("NAME.DLL", ".DLL" assumed) or full path,
// without a reference; NULL gives the main program. ERROR_MOD_NOT_FOUND.
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
PLATAPI HMODULE WINAPI GetModuleHandleA(LPCSTR name);
// The module's Windows path (NULL: the main program). Copies at most size-1
// characters, always terminates (size > 0) and answers the characters
// copied; ERROR_INVALID_HANDLE for a bad module.
PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
PLATAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// Thread notifications are never sent; answers TRUE for a loaded module.
PLATAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE module);

// Resources ---------------------------------------------------------------
// Types and names are numbers (MAKEINTRESOURCE) or strings; a string "#123"
// means the number 123. NULL module means the main program.

// FindResourceEx with LANG_NEUTRAL.
PLATAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PLATAPI HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// A language whose primary language is LANG_NEUTRAL takes, in this order,
// the neutral resource, US English, any English and the first one; any other
// language must match exactly (ERROR_RESOURCE_LANG_NOT_FOUND).
// ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_NAME_NOT_FOUND otherwise.
PLATAPI HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
PLATAPI HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's bytes as a handle; LockResource answers the read-only
// pointer; nothing needs freeing (FreeResource answers FALSE, as Win32 does).
PLATAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
PLATAPI LPVOID WINAPI LockResource(HGLOBAL data);
PLATAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
PLATAPI BOOL WINAPI FreeResource(HGLOBAL data);
// String `id` of the module's string table (block id/16+1 of 16 counted
// UTF-16 strings). Copies at most size-1 characters and a NUL, answers the
// characters copied; 0 for a missing or empty string. LoadStringW with size 0
// stores a read-only pointer to the string (not terminated) in *buffer and
// answers its length. LoadStringA converts with the ANSI code page.
PLATAPI int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
PLATAPI int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);

}  // extern "C"

#define LoadLibrary LoadLibraryW
#define LoadLibraryEx LoadLibraryExW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
#define FindResource FindResourceW
#define FindResourceEx FindResourceExW
#define LoadString LoadStringW
