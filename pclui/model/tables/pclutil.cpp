// The PCL UI DLL's small utilities: module file names, files next to the
// DLL, padded fixed-field copies, the OEM-name test and the bridges to the
// dialog DLL's translated strings and resources.
#include "pclui/model/tables/pclutil.h"

#include <cstring>
#include <string>

#include "common/procaddr.h"
#include "common/strcopy.h"
#include "uitypes.h"

// Supplies the text, path and dialog-DLL helpers that rest of the model code can call without
// keeping state of their own. The one shared value is this module handle: both routines that look
// beside the DLL derive the folder from it, so it must be set before they can find anything there.
// The bridges look up their export by name on each call and pass one size-stamped record, so no
// function pointer outlives the dialog DLL. Failures come back as an empty, null, zero or error
// value, which callers must test.
constinit HMODULE gPclUiModule = nullptr;

namespace {

// The longest path that the second OpenFile of OpenFileNearModule tries.
constexpr size_t kNearModulePathMax = 128;

// The length of a wide string in units.
int WideLength(LPCWSTR text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The request record of the two resource exports.
XLATEDRESREQ MakeResourceRequest(DWORD kind, UINT id, DWORD resourceType) {
  // Value-initialised so that fields not set here reach the export as zero; the id keeps its low
  // 16 bits only.
  XLATEDRESREQ request{};
  request.cbSize = sizeof request;
  request.kind = kind;
  request.id = static_cast<WORD>(id);
  request.resourceType = resourceType;
  return request;
}

}  // namespace

std::string NarrowText(LPCWSTR text) {
  if (text == nullptr) return {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator because the length passed is -1: 0 means failure and 1 an
  // empty text.
  if (bytes <= 1) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), bytes, nullptr, nullptr) == 0) return {};
  // Drops the terminator from the size: "ab" was converted into 3 bytes and ends with size 2.
  narrow.resize(std::strlen(narrow.c_str()));
  return narrow;
}

LPWSTR TvrGetModuleFileName(HMODULE module, BOOL wholePath) {
  WCHAR path[MAX_PATH + 1];
  // One unit more than the longest name accepted, so that a cut name (260
  // characters or more) is told from a whole one.
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH + 1);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  LPCWSTR name = wholePath ? path : StripDirPrefixW(path);
  int units = WideLength(name) + 1;
  // GPTR gives fixed memory, so the handle is itself the pointer that is filled and returned.
  auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(units) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  CopyStringW(copy, name, units);
  return copy;
}

HFILE OpenFileNearModule(LPCSTR fileName, UINT style) {
  if (fileName == nullptr) return HFILE_ERROR;
  OFSTRUCT opened{};
  HFILE file = OpenFile(fileName, &opened, style);
  // A null handle must stop here, since GetModuleFileNameA would then name the process's
  // executable and the search would move to its folder.
  if (file != HFILE_ERROR || gPclUiModule == nullptr) return file;
  char modulePath[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(gPclUiModule, modulePath, MAX_PATH + 1);
  if (length == 0 || length >= MAX_PATH) return HFILE_ERROR;
  std::string path(modulePath, static_cast<size_t>(StripDirPrefixA(modulePath) - modulePath));
  path += StripDirPrefixA(fileName);
  if (path.size() > kNearModulePathMax) return HFILE_ERROR;
  opened = OFSTRUCT{};
  return OpenFile(path.c_str(), &opened, style);
}

BOOL ModuleFolderFile(LPCSTR fileName, LPSTR path) {
  if (gPclUiModule == nullptr || fileName == nullptr || path == nullptr) return FALSE;
  const DWORD length = GetModuleFileNameA(gPclUiModule, path, MAX_PATH + 1);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  // Scans back to just after the last separator: for "C:\drv\a.dll" the length 12 falls to 7,
  // keeping "C:\drv\".
  size_t cut = length;
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
  const size_t nameLength = std::strlen(fileName);
  // A total of exactly 260 still fits, as the terminator lands in the last of the 261 bytes.
  if (cut + nameLength > MAX_PATH) return FALSE;
  std::memcpy(path + cut, fileName, nameLength + 1);
  return TRUE;
}

int CopyStringPadA(LPSTR destination, LPCSTR source, int fieldSize) {
  if (destination == nullptr) return 0;
  int copied = 0;
  for (; source != nullptr && copied < fieldSize && source[copied] != '\0'; ++copied) {
    destination[copied] = source[copied];
  }
  // "ab" in a field of 4 becomes a, b, 0, 0 and answers 2.
  for (int i = copied; i < fieldSize; ++i) destination[i] = '\0';
  return copied;
}

BOOL IsVoskName(LPCWSTR name) {
  if (name == nullptr) return FALSE;
  // Room for four letters and a terminator, so only the start of a longer name is compared.
  WCHAR head[5];
  CopyStringW(head, name, 5);
  return lstrcmpiW(head, u"Vosk") == 0 ? TRUE : FALSE;
}

int CallLoadXlatedString(HMODULE dialogDll, DWORD kind, UINT id, LPSTR buffer, UINT length) {
  if (dialogDll == nullptr) return 0;
  auto load = GetProcAs<LOADXLATEDSTRINGPROC>(dialogDll, "LoadXlatedString");
  if (load == nullptr) return 0;
  XLATEDSTRINGREQ request{};
  request.cbSize = sizeof request;
  request.kind = kind;
  request.id = static_cast<WORD>(id);
  request.buffer = buffer;
  // The record carries a 16-bit length, so a buffer length must stay below 65536.
  request.bufferLength = static_cast<WORD>(length);
  return load(&request);
}

HGLOBAL CallLoadXlatedResource(HMODULE dialogDll, DWORD kind, UINT id, DWORD resourceType) {
  if (dialogDll == nullptr) return nullptr;
  auto load = GetProcAs<LOADXLATEDRESOURCEPROC>(dialogDll, "LoadXlatedResource");
  if (load == nullptr) return nullptr;
  XLATEDRESREQ request = MakeResourceRequest(kind, id, resourceType);
  return load(&request);
}

DWORD CallGetSizeofXlatedResource(HMODULE dialogDll, DWORD kind, UINT id, DWORD resourceType) {
  if (dialogDll == nullptr) return 0;
  auto size = GetProcAs<GETSIZEOFXLATEDRESOURCEPROC>(dialogDll, "GetSizeofXlatedResource");
  if (size == nullptr) return 0;
  XLATEDRESREQ request = MakeResourceRequest(kind, id, resourceType);
  return size(&request);
}
