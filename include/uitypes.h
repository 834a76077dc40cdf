// User-interface records shared by the PCL DLLs: the request records with
// which the PCL UI DLL asks the dialog DLL's exports LoadXlatedString,
// LoadXlatedResource and GetSizeofXlatedResource for translated strings and
// resources of the language resource DLL.
#pragma once

#include "win/windows.h"

// Kinds of request: 0 maps the id through the dialog DLL's table of id pairs
// first; any other value names the string or resource directly.
#define XLATED_KIND_MAPPED 0
#define XLATED_KIND_DIRECT 1

// LoadXlatedString's request: the narrow string `id` into `buffer` of
// `bufferLength` characters.
typedef struct _XLATEDSTRINGREQ {
  WORD cbSize;  // 20
  WORD unusedBeforeKind;
  DWORD kind;
  WORD id;
  WORD unusedBeforeBuffer;
  LPSTR buffer;
  WORD bufferLength;
  WORD unusedTail;
} XLATEDSTRINGREQ, *PXLATEDSTRINGREQ;
static_assert(sizeof(XLATEDSTRINGREQ) == 20);
static_assert(offsetof(XLATEDSTRINGREQ, kind) == 4 && offsetof(XLATEDSTRINGREQ, id) == 8);
static_assert(offsetof(XLATEDSTRINGREQ, buffer) == 12 && offsetof(XLATEDSTRINGREQ, bufferLength) == 16);

// The request of LoadXlatedResource and GetSizeofXlatedResource: resource
// `id` of type `resourceType` (such as 2 for a bitmap).
typedef struct _XLATEDRESREQ {
  WORD cbSize;  // 16
  WORD unusedBeforeKind;
  DWORD kind;
  WORD id;
  WORD unusedBeforeResourceType;
  DWORD resourceType;
} XLATEDRESREQ, *PXLATEDRESREQ;
static_assert(sizeof(XLATEDRESREQ) == 16);
static_assert(offsetof(XLATEDRESREQ, kind) == 4 && offsetof(XLATEDRESREQ, id) == 8);
static_assert(offsetof(XLATEDRESREQ, resourceType) == 12);

// The exports as the PCL UI DLL calls them.
typedef int(WINAPI* LOADXLATEDSTRINGPROC)(PXLATEDSTRINGREQ request);
typedef HGLOBAL(WINAPI* LOADXLATEDRESOURCEPROC)(PXLATEDRESREQ request);
typedef DWORD(WINAPI* GETSIZEOFXLATEDRESOURCEPROC)(PXLATEDRESREQ request);
