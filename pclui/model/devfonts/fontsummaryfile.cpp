// The font summary file on disk; see fontsummaryfile.h.
#include "pclui/model/devfonts/fontsummaryfile.h"

#include <cstring>
#include <string>
#include <string_view>

#include "byteorder.h"
#include "common/fontsummary.h"
#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/model/devfonts/devfontlist.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// The bytes as a span, made by pointer and size (a span made from the vector
// itself would bind the standard library's range helpers into the exports).
std::span<const BYTE> Span(const std::vector<BYTE>& v) { return std::span<const BYTE>(v.data(), v.size()); }

constexpr char kSummaryValue[] = "FontSummaryFile";
// A summary file stays near 100 KB; anything far larger is not one.
constexpr DWORD kSummaryFileMax = 16u << 20;

bool ReadAll(LPCSTR path, std::vector<BYTE>* out) {
  out->clear();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  // The limit is checked before the buffer is sized, so an oversized file costs no memory.
  bool ok = size != INVALID_FILE_SIZE && size <= kSummaryFileMax;
  if (ok && size != 0) {
    out->resize(size);
    DWORD got = 0;
    // A short read counts as a failure, and the buffer is then emptied so that callers never see
    // part of a file. An empty file, by contrast, is a success with no bytes.
    ok = ReadFile(file, out->data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(file);
  if (!ok) out->clear();
  return ok;
}

bool WriteAll(LPCSTR path, const std::vector<BYTE>& bytes) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  // WriteFile can succeed with fewer bytes than asked, so the count is compared too.
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  CloseHandle(file);
  return ok;
}

// The texts a new file carries behind its head: the dialog DLL's translated
// strings 13, 14, ... (kind 0, 64 characters each at most) of the key's
// model, up to the first that is missing and at most nine.
std::vector<std::string> SummaryTexts(const PCLDEVMODE* key) {
  constexpr UINT kFirstText = 13, kMostTexts = 9, kTextChars = 64;
  std::vector<std::string> texts;
  HMODULE dialog = LoadDialogDll(key->modelRecord.modelClass);
  if (dialog == nullptr) return texts;
  for (UINT id = kFirstText; id < kFirstText + kMostTexts; ++id) {
    CHAR text[kTextChars + 1] = {};
    // Stopping at the first gap keeps the texts consecutive: if string 16 is missing, only 13 to
    // 15 are stored, even if 17 exists.
    if (CallLoadXlatedString(dialog, 0, id, text, sizeof text) <= 0) break;
    texts.emplace_back(text);
  }
  FreeLibrary(dialog);
  return texts;
}

}  // namespace

void GetFontSummaryFileName(LPSTR path, HANDLE printer) {
  // The soft-font list file's path with the summary's extension.
  GetSoftFontListFileName(path, printer);
  size_t n = std::strlen(path);
  // The three letters are overwritten in place, so the path keeps its length and its NUL. A path
  // without a dot four characters from its end is left as it is.
  if (n >= 4 && path[n - 4] == '.') std::memcpy(path + n - 3, "PCL", 3);
}

BOOL DeleteFontSummaryFile(LPCWSTR printerName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return FALSE;
  CHAR path[MAX_PATH] = {};
  GetFontSummaryFileName(path, printer);
  ClosePrinter(printer);
  // A file that does not exist counts as deleted; any other error answers FALSE.
  return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::vector<BYTE> FindFontSummaryEntry(const PCLDEVMODE* key, HANDLE printer) {
  CHAR path[MAX_PATH] = {};
  GetFontSummaryFileName(path, printer);
  std::vector<BYTE> file;
  if (!ReadAll(path, &file)) return {};
  FontSummaryHit hit;
  if (!FontSummaryFind(Span(file), reinterpret_cast<const BYTE*>(key), &hit)) return {};
  // The list is copied out through the offsets of the hit, which refer to the file as it was read,
  // before that file is rewritten in a new order.
  std::vector<BYTE> list(file.begin() + static_cast<std::ptrdiff_t>(hit.list),
                         file.begin() + static_cast<std::ptrdiff_t>(hit.list + hit.listSize));
  // The word at 24 is compared with the hit so that a list already in front costs no write. The
  // result of the write is ignored, because the list found is good either way.
  if (hit.entry != Get32Le(file.data() + 24)) WriteAll(path, FontSummaryMoveToFront(Span(file), hit.entry));
  return list;
}

BOOL WriteFontSummaryEntry(const std::vector<BYTE>& list, const PCLDEVMODE* key, HANDLE printer) {
  CHAR path[MAX_PATH] = {};
  GetFontSummaryFileName(path, printer);
  std::vector<BYTE> file;
  // The result is not needed: a failed read leaves `file` empty, and the head check below decides
  // whether to start anew.
  ReadAll(path, &file);
  const bool anew = !FontSummaryHeadValid(Span(file));
  std::vector<std::string> texts;
  if (anew) texts = SummaryTexts(key);
  // The views point into `texts`, which must stay unchanged until FontSummaryStore has returned.
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<BYTE> stored = FontSummaryStore(Span(file), reinterpret_cast<const BYTE*>(key), Span(list),
                                              std::span<const std::string_view>(views.data(), views.size()));
  if (!WriteAll(path, stored)) return FALSE;
  // The log entry and the printer data are written only once the new file is on disk, and are not
  // repeated for later stores. Their own failures do not change the answer.
  if (anew) {
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, path, nullptr, nullptr, nullptr, nullptr, nullptr,
                        kLogPrinterEntry);
    TvrSetPrinterDataA(printer, kSummaryValue, REG_BINARY, reinterpret_cast<const BYTE*>(path),
                       static_cast<DWORD>(std::strlen(path) + 1));
  }
  return TRUE;
}

BOOL PrepareFontSummary(const PCLDEVMODE* devmode, LPCSTR printerName, HANDLE printer) {
  if (devmode == nullptr) return FALSE;
  PCLDEVMODE key;
  // One local copy serves as the key for the lookup, the build and the store, so the list is filed
  // under exactly the bytes it was built from.
  std::memcpy(&key, devmode, sizeof key);
  // A lookup that succeeds also moves the entry to the front, so the list for the current job
  // comes first in the file if that write succeeds.
  if (!FindFontSummaryEntry(&key, printer).empty()) return TRUE;
  std::vector<BYTE> list;
  if (BuildDeviceFontList(&key, printerName, printer, gPclUiModule, &list) != kFontBuildOk) return FALSE;
  return WriteFontSummaryEntry(list, &key, printer);
}
