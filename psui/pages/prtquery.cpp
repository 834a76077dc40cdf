// GetPrinterChars and FreePrinterChars: the bidirectional-query DLL bound for
// one question to the printer. Both it and the communication DLL that enables
// it are loaded by their full paths in the system directory, never through the
// search path, so no DLL of the same name elsewhere is ever run.
#include "psui/pages/prtquery.h"

#include <string>

#include "common/procaddr.h"
#include "psui/core/filenames.h"

namespace {

typedef DWORD(WINAPI* GetDrvNPADataProc)(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* record, DWORD mode);
typedef VOID(WINAPI* FreeDrvNPADataProc)(PVOID record);

// The mode value with which GetDrvNPAData is always called.
constexpr DWORD kQueryMode = 2;

// A DLL loaded by its full path in the system directory; null when absent.
HMODULE LoadFromSystemDirectory(LPCWSTR fileName) {
  WCHAR system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::u16string path = std::u16string(system, length) + u"\\" + fileName;
  return LoadLibraryW(path.c_str());
}

// Whether the communication DLL loads from the system directory; it is
// freed again at once.
bool CommunicationInstalled() {
  HMODULE comm = LoadFromSystemDirectory(GetFileName_KestrinDLL());
  if (comm == nullptr) return false;
  FreeLibrary(comm);
  return true;
}

}  // namespace

BOOL GetPrinterChars(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* record, HMODULE* dll) {
  if (record != nullptr) *record = nullptr;
  if (dll == nullptr) return 0;
  *dll = nullptr;
  if (record == nullptr || !CommunicationInstalled()) return 0;
  *dll = LoadFromSystemDirectory(GetFileName_BiDiUpdateUtilDLL());
  if (*dll == nullptr) return 0;
  auto query = GetProcAs<GetDrvNPADataProc>(*dll, "GetDrvNPAData");
  if (query == nullptr) return 0;
  return query(printerName, port, kind, record, kQueryMode) == 0 ? 1 : 0;
}

void FreePrinterChars(PVOID record, HMODULE dll) {
  if (dll == nullptr) return;
  auto release = GetProcAs<FreeDrvNPADataProc>(dll, "FreeDrvNPAData");
  if (release != nullptr) release(record);
  FreeLibrary(dll);
}
