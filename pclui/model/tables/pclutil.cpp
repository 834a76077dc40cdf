// The PCL UI DLL's small utilities: module file names, files next to the
// DLL, padded fixed-field copies, the OEM-name test, the watermark diagonal
// and the bridges to the dialog DLL's translated strings and resources.
#include "pclui/model/tables/pclutil.h"

#include <cstring>
#include <string>

#include "common/procaddr.h"
#include "common/strcopy.h"
#include "uitypes.h"

constinit HMODULE gPclUiModule = nullptr;

namespace {

// tan(0) to tan(89) degrees; tan(45) is exactly 1, so a square box is not
// taken as steeper than 45 degrees.
constexpr double kTangents[90] = {
    0.0, 0.0174550649, 0.0349207695, 0.0524077793, 0.0699268119, 0.0874886635,
    0.1051042353, 0.1227845609, 0.1405408347, 0.1583844403, 0.1763269807, 0.1943803091,
    0.2125565617, 0.2308681911, 0.2493280028, 0.2679491924, 0.2867453858, 0.3057306815,
    0.3249196962, 0.3443276133, 0.3639702343, 0.3838640350, 0.4040262258, 0.4244748162,
    0.4452286853, 0.4663076582, 0.4877325886, 0.5095254495, 0.5317094317, 0.5543090515,
    0.5773502692, 0.6008606190, 0.6248693519, 0.6494075932, 0.6745085168, 0.7002075382,
    0.7265425280, 0.7535540501, 0.7812856265, 0.8097840332, 0.8390996312, 0.8692867378,
    0.9004040443, 0.9325150861, 0.9656887748, 1.0, 1.0355303138, 1.0723687100,
    1.1106125148, 1.1503684072, 1.1917535926, 1.2348971565, 1.2799416322, 1.3270448216,
    1.3763819205, 1.4281480067, 1.4825609685, 1.5398649638, 1.6003345290, 1.6642794824,
    1.7320508076, 1.8040477553, 1.8807264653, 1.9626105055, 2.0503038416, 2.1445069205,
    2.2460367739, 2.3558523658, 2.4750868534, 2.6050890647, 2.7474774195, 2.9042108777,
    3.0776835372, 3.2708526185, 3.4874144438, 3.7320508076, 4.0107809335, 4.3314758743,
    4.7046301095, 5.1445540160, 5.6712818196, 6.3137515147, 7.1153697224, 8.1443464280,
    9.5143644542, 11.4300523028, 14.3006662567, 19.0811366877, 28.6362532829, 57.2899616308,
};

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
  if (bytes <= 1) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), bytes, nullptr, nullptr) == 0) return {};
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
  auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(units) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  CopyStringW(copy, name, units);
  return copy;
}

HFILE OpenFileNearModule(LPCSTR fileName, UINT style) {
  if (fileName == nullptr) return HFILE_ERROR;
  OFSTRUCT opened{};
  HFILE file = OpenFile(fileName, &opened, style);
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
  size_t cut = length;
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
  const size_t nameLength = std::strlen(fileName);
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
  for (int i = copied; i < fieldSize; ++i) destination[i] = '\0';
  return copied;
}

BOOL IsVoskName(LPCWSTR name) {
  if (name == nullptr) return FALSE;
  WCHAR head[5];
  CopyStringW(head, name, 5);
  return lstrcmpiW(head, u"Vosk") == 0 ? TRUE : FALSE;
}

int GetDiagonalEscapement(int width, int height) {
  // height / width < tan(k), compared as products so that a zero width
  // needs no division.
  for (int k = 0; k < 90; ++k) {
    if (static_cast<double>(height) < kTangents[k] * static_cast<double>(width)) return 10 * k;
  }
  return 450;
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
