// GetPrinterChars and FreePrinterChars: the bidirectional-query DLL bound for
// one question to the printer. The DLL belongs to the driver package and is
// loaded by its full path in this DLL's directory, never through the search
// path; the communication DLL only has to load from the system directory.
#include "psui/pages/prtquery.h"

#include <string>

#include "common/procaddr.h"
#include "psui/core/filenames.h"
#include "psui/core/ourdir.h"

namespace {

typedef DWORD(WINAPI* GetDrvNPADataProc)(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* record, DWORD mode);
typedef VOID(WINAPI* FreeDrvNPADataProc)(PVOID record);

// The mode value with which GetDrvNPAData is always called.
constexpr DWORD kQueryMode = 2;

// Whether the communication DLL loads from the system directory; it is
// freed again at once.
bool CommunicationInstalled() {
  WCHAR system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::u16string path = std::u16string(system, length) + u"\\" + GetFileName_KestrinDLL();
  HMODULE comm = LoadLibraryW(path.c_str());
  if (comm == nullptr) return false;
  FreeLibrary(comm);
  return true;
}

// The query DLL loaded from this DLL's directory; null when absent.
HMODULE LoadQueryDll() {
  HANDLE heap = GetProcessHeap();
  LPWSTR directory = GetOurDirectory(nullptr, heap);
  if (directory == nullptr) return nullptr;
  std::u16string path = std::u16string(directory) + u"\\" + GetFileName_BiDiUpdateUtilDLL();
  HeapFree(heap, 0, directory);
  return LoadLibraryW(path.c_str());
}

}  // namespace

BOOL GetPrinterChars(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* record, HMODULE* dll) {
  if (record != nullptr) *record = nullptr;
  if (dll == nullptr) return 0;
  *dll = nullptr;
  if (record == nullptr || !CommunicationInstalled()) return 0;
  *dll = LoadQueryDll();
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
