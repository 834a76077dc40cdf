// The network conversion of a recorded job: at STARTDOC the job is pointed
// at a temporary file and the conversion's record is kept in this DLL's job
// state for the DC; at STARTDOCPOST the application gets its output name
// back; at ENDDOCPOST the file goes to the conversion component VJKEW2LU.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "common/launch.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclescape.h"
#include "pclui/events/jobesc.h"
#include "pclui/events/jobprogs.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char16_t kConvertDll[] = u"VJKEW2LU.DLL";
constexpr char16_t kArgumentSeparator = 0x0001;

using RunConvertProc = void(CALLBACK*)(HWND, HINSTANCE, LPCWSTR, int);

// The records of the DCs of this process whose jobs are being converted.
// Several DCs print at once, each on its own thread, so the table has a lock.
struct NetConvJobs {
  std::mutex lock;
  std::map<HDC, NETCONVREC*> byDc;
};

NetConvJobs& Jobs() {
  static NetConvJobs jobs;
  return jobs;
}

void KeepRecord(HDC dc, NETCONVREC* record) {
  std::lock_guard hold(Jobs().lock);
  Jobs().byDc[dc] = record;
}

// The DC's record, taken out of the table; null when it has none.
NETCONVREC* TakeRecord(HDC dc) {
  std::lock_guard hold(Jobs().lock);
  auto it = Jobs().byDc.find(dc);
  if (it == Jobs().byDc.end()) return nullptr;
  NETCONVREC* record = it->second;
  Jobs().byDc.erase(it);
  return record;
}

NETCONVREC* FindRecord(HDC dc) {
  std::lock_guard hold(Jobs().lock);
  auto it = Jobs().byDc.find(dc);
  return it != Jobs().byDc.end() ? it->second : nullptr;
}

// The string block, the conversion DLL and the record itself.
void FreeRecord(NETCONVREC* record) {
  if (record->tempFile != nullptr) GlobalFree(record->tempFile);
  if (record->convertDll != nullptr) FreeLibrary(record->convertDll);
  GlobalFree(record);
}

// Whether the renderer's kept address (5018) is `record`: only then is the
// job the one this DLL pointed at the file. Any other answer is ignored.
bool RendererHolds(HDC dc, const NETCONVREC* record) {
  if (!EscapeSupported(dc, PCLESC_GET_NETCONV)) return false;
  DWORD kept = 0;
  if (SendPclEscape(dc, PCLESC_GET_NETCONV, 0, nullptr, sizeof kept, &kept) <= 0) return false;
  return kept == static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(record));
}

void ClearRendererCopy(HDC dc) { SendPclEscapeIfSupported(dc, PCLESC_SET_NETCONV, 0, nullptr, 0, nullptr); }

bool Recording(HDC dc) {
  if (!EscapeSupported(dc, PCLESC_QUERY_RECORDING)) return false;
  DWORD answer = 0;
  return SendPclEscape(dc, PCLESC_QUERY_RECORDING, 0, nullptr, sizeof answer, &answer) > 0 && answer != 0;
}

// The ports of the printer's server can be listed (the enumeration decides
// nothing else).
bool ServerPortsListed(const PRINTER_INFO_2A* info) {
  LPSTR server = info->pServerName;
  DWORD needed = 0, count = 0;
  EnumPortsA(server, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  auto* ports = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (ports == nullptr) return false;
  const BOOL listed = EnumPortsA(server, 1, ports, needed, &needed, &count);
  GlobalFree(ports);
  return listed != FALSE;
}

// A new empty file "TEM*.TMP" in the temporary folder, else in the folder
// TEMP at the root of its drive; false when neither takes one.
bool MakeTempFile(WCHAR (&name)[MAX_PATH]) {
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n > 0 && n < MAX_PATH && GetTempFileNameW(folder, u"TEM", 0, name) != 0) return true;
  const DWORD again = GetTempPathW(MAX_PATH, folder);
  if (again < 3 || again >= MAX_PATH) return false;
  std::u16string root(reinterpret_cast<const char16_t*>(folder), 3);
  root += u"TEMP";
  CreateDirectoryW(root.c_str(), nullptr);
  root += u"\\";
  return GetTempFileNameW(root.c_str(), u"TEM", 0, name) != 0;
}

size_t Length(LPCWSTR text) { return text != nullptr ? static_cast<size_t>(lstrlenW(text)) : 0; }

// Copies `text` with its NUL to `at`; the character after it.
WCHAR* PutString(WCHAR* at, LPCWSTR text, size_t length) {
  for (size_t i = 0; i < length; ++i) at[i] = text[i];
  at[length] = 0;
  return at + length + 1;
}

// The record and its string block for the DOCINFOW; null when either block
// cannot be had.
NETCONVREC* MakeRecord(DOCINFOW* doc, const WCHAR* tempFile, HMODULE convertDll, FARPROC convert) {
  const size_t tempLength = Length(tempFile);
  const size_t docLength = Length(doc->lpszDocName);
  const size_t outLength = Length(doc->lpszOutput);
  size_t chars = tempLength + 1;
  if (doc->lpszDocName != nullptr) chars += docLength + 1;
  if (doc->lpszOutput != nullptr) chars += outLength + 1;
  auto* strings = static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR)));
  if (strings == nullptr) return nullptr;
  auto* record = static_cast<NETCONVREC*>(GlobalAlloc(GPTR, sizeof(NETCONVREC)));
  if (record == nullptr) {
    GlobalFree(strings);
    return nullptr;
  }
  record->size = sizeof(NETCONVREC);
  record->docInfo = doc;
  record->applicationOutput = doc->lpszOutput;
  record->tempFile = strings;
  WCHAR* next = PutString(strings, tempFile, tempLength);
  if (doc->lpszDocName != nullptr) {
    record->documentName = next;
    next = PutString(next, doc->lpszDocName, docLength);
  }
  if (doc->lpszOutput != nullptr) {
    record->outputName = next;
    PutString(next, doc->lpszOutput, outLength);
  }
  record->convertDll = convertDll;
  record->convertDataForNetwork = convert;
  return record;
}

// The folder of the printer's driver file, without its closing backslash;
// empty when the driver cannot be read.
std::u16string DriverDirectory(HANDLE printer) {
  DWORD needed = 0;
  TvrGetPrinterDriver(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return {};
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  if (!TvrGetPrinterDriver(printer, nullptr, 2, block, needed, &needed)) return {};
  LPCWSTR path = reinterpret_cast<const DRIVER_INFO_2W*>(block)->pDriverPath;
  if (path == nullptr) return {};
  std::u16string whole(path);
  const size_t cut = whole.rfind(u'\\');
  return cut == std::u16string::npos ? std::u16string() : whole.substr(0, cut);
}

// Document, printer, temporary file and output name, separated by U+0001.
std::u16string ConversionArguments(const NETCONVREC* record, LPCWSTR printerName) {
  std::u16string arguments;
  if (record->documentName != nullptr) arguments += record->documentName;
  arguments += kArgumentSeparator;
  if (printerName != nullptr) arguments += printerName;
  arguments += kArgumentSeparator;
  arguments += record->tempFile;
  arguments += kArgumentSeparator;
  if (record->outputName != nullptr) arguments += record->outputName;
  return arguments;
}

// The rundll32 command of the conversion, rundll32 and the component named
// by full path, each quoted; the argument string follows as the component
// reads it.
std::u16string ConversionCommand(const std::u16string& driverDirectory, const std::u16string& arguments) {
  return QuotedArgument(SystemProgramPath(u"rundll32.exe")) + u" " +
         QuotedArgument(driverDirectory + u"\\" + kConvertDll) + u",runConvert " + arguments;
}

// Hands the job to the component; true when the component took the file
// over (the rundll32 process owns it from then on).
bool Convert(HANDLE printer, NETCONVREC* record) {
  BYTE* block = ReadPrinterBlock(printer, 2);
  if (block == nullptr) return false;
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  const std::u16string directory = DriverDirectory(printer);
  if (directory.empty()) return false;
  const std::u16string arguments =
      ConversionArguments(record, reinterpret_cast<const PRINTER_INFO_2W*>(block)->pPrinterName);
  if (PrinterDwordValue(printer, u"ConvertInOwnProcess") == 0) {
    const std::u16string command = ConversionCommand(directory, arguments);
    return LaunchProgram(command.c_str(), directory.c_str(), SW_HIDE, 0, FALSE) != FALSE;
  }
  if (auto run = GetProcAs<RunConvertProc>(record->convertDll, "runConvertW"))
    run(nullptr, gPclUiModule, arguments.c_str(), 0);
  return false;
}

}  // namespace

DWORD PrinterDwordValue(HANDLE printer, LPCWSTR name) {
  DWORD type = 0, value = 0, needed = 0;
  if (TvrGetPrinterData(printer, name, &type, reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof value) {
    return 0;
  }
  return value;
}

std::u16string SystemProgramPath(const char16_t* program) {
  WCHAR system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::u16string path = n > 0 && n < MAX_PATH ? std::u16string(reinterpret_cast<const char16_t*>(system), n) : u"";
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + program;
}

void SetUpNetworkConversion(HANDLE printer, HDC dc, DOCINFOW** docInfo) {
  // The output name is the field the set-up changes; a DOCINFOW too short to
  // hold it is left alone.
  constexpr int kThroughOutput = offsetof(DOCINFOW, lpszOutput) + sizeof(LPCWSTR);
  if (docInfo == nullptr || *docInfo == nullptr || (*docInfo)->cbSize < kThroughOutput) return;
  DiscardNetworkConversion(dc);
  BYTE* block = ReadPrinterBlockA(printer, 2);
  if (block == nullptr) return;
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  if (!Recording(dc) || !ServerPortsListed(reinterpret_cast<const PRINTER_INFO_2A*>(block))) return;
  DWORD metafile = 0;
  SendPclEscapeIfSupported(dc, PCLESC_QUERY_METAFILE_PDL, 0, nullptr, sizeof metafile, &metafile);
  HMODULE convertDll = LoadSiblingDll(gPclUiModule, kConvertDll);
  if (convertDll == nullptr) return;
  FARPROC convert = GetProcAddress(convertDll, "ConvertDataForNetwork");
  WCHAR tempFile[MAX_PATH] = {};
  if (convert == nullptr || !MakeTempFile(tempFile)) {
    FreeLibrary(convertDll);
    return;
  }
  NETCONVREC* record = MakeRecord(*docInfo, tempFile, convertDll, convert);
  if (record == nullptr) {
    DeleteFileW(tempFile);
    FreeLibrary(convertDll);
    return;
  }
  DWORD address = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(record));
  // Without the renderer's copy nothing would give the application its
  // output name back or convert the file, so the set-up is undone.
  if (!EscapeSupported(dc, PCLESC_SET_NETCONV) ||
      SendPclEscape(dc, PCLESC_SET_NETCONV, sizeof address, &address, 0, nullptr) <= 0) {
    DeleteFileW(record->tempFile);
    FreeRecord(record);
    return;
  }
  (*docInfo)->lpszOutput = record->tempFile;
  KeepRecord(dc, record);
}

void RestoreDocumentOutput(HANDLE, HDC dc) {
  // The DLL's own record says what the set-up changed; the DOCINFOW is the
  // one this DC's STARTDOC gave (each STARTDOC drops an older record).
  if (NETCONVREC* record = FindRecord(dc)) record->docInfo->lpszOutput = record->applicationOutput;
}

int RunNetworkConversion(HANDLE printer, HDC dc) {
  NETCONVREC* record = TakeRecord(dc);
  if (record == nullptr) return 1;
  const bool handedOver = RendererHolds(dc, record) && Convert(printer, record);
  if (!handedOver) DeleteFileW(record->tempFile);
  FreeRecord(record);
  ClearRendererCopy(dc);
  return 1;
}

void DiscardNetworkConversion(HDC dc) {
  NETCONVREC* record = TakeRecord(dc);
  if (record == nullptr) return;
  DeleteFileW(record->tempFile);
  FreeRecord(record);
  ClearRendererCopy(dc);
}
