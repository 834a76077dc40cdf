// The soft-font and cartridge list files: opening and creating them,
// reading a list whole, and writing it back by way of a new file (their
// names, item rules and item reads are in common/fontlistfile.cpp).
#include <cstring>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/model/fonts/fontfiles_internal.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

// The name of the new file that replaces the list file: the same path with
// the extension's last character turned into '$', so it is no longer.
void NewFileName(LPCSTR path, CHAR* out) {
  lstrcpynA(out, path, kFontListPathSize);
  size_t length = strlen(out);
  if (length > 0) out[length - 1] = '$';
}

// Writes every byte to a new file at `path`; FALSE (error as last error)
// when it cannot be created or written.
bool WriteWholeFile(LPCSTR path, const BYTE* bytes, DWORD size) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
  ok = FlushFileBuffers(file) && ok;
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) SetLastError(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
  return ok;
}

}  // namespace

HANDLE FontListOpenFile(const FONTLISTKIND* kind, HANDLE printer) {
  CHAR path[kFontListPathSize];
  FontListFileName(kind, path, printer);
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileA(path, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BYTE head[4];
    DWORD read = 0;
    bool whole = ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head;
    CloseHandle(file);
    if (whole)
      return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  }
  file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  if (file != INVALID_HANDLE_VALUE)
    LogDataForUninstall(nullptr, nullptr, printer, nullptr, path, nullptr, nullptr, nullptr, nullptr, nullptr,
                        kLogPrinterEntry);
  return file;
}

HRECLIST FontListLoad(const FONTLISTKIND* kind, HANDLE printer) {
  HANDLE file = FontListOpenFile(kind, printer);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  bool read = false;
  HRECLIST list = ReadFontListFrom(file, kind, &read);
  if (list != nullptr && !read) {
    // A file that cannot be read is dropped; the list starts empty and is
    // written anew at its close. A damaged file keeps its sound records,
    // which the close writes back without the damage.
    CHAR path[kFontListPathSize];
    FontListFileName(kind, path, printer);
    DeleteFileA(path);
  }
  return list;
}

BOOL FontListStore(const FONTLISTKIND* kind, HRECLIST list, HANDLE printer) {
  if (list == nullptr) return TRUE;
  CHAR path[kFontListPathSize];
  CHAR newPath[kFontListPathSize];
  FontListFileName(kind, path, printer);
  NewFileName(path, newPath);
  DWORD size = 0;
  const BYTE* bytes = RECLIST_Bytes(list, &size);
  bool stored = WriteWholeFile(newPath, bytes, size) && MoveFileExA(newPath, path, MOVEFILE_REPLACE_EXISTING);
  DWORD error = GetLastError();
  if (!stored) DeleteFileA(newPath);
  RECLIST_Free(list);
  if (!stored) SetLastError(error);
  return stored;
}

HANDLE OpenSoftFontListFile(HANDLE printer) { return FontListOpenFile(&kSoftFontList, printer); }
HANDLE OpenCartridgeListFile(HANDLE printer) { return FontListOpenFile(&kCartridgeList, printer); }

BOOL DeleteSoftFontListFile(HANDLE printer) {
  CHAR path[kFontListPathSize];
  GetSoftFontListFileName(path, printer);
  return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

BOOL DeleteCartridgeListFile(HANDLE printer) {
  CHAR path[kFontListPathSize];
  GetCartridgeListFileName(path, printer);
  return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

HRECLIST OpenSoftFontList(LPCSTR printerName, HANDLE printer) {
  FontListMigrate(printerName, printer);
  return FontListLoad(&kSoftFontList, printer);
}

HRECLIST OpenCartridgeList(LPCSTR, HANDLE printer) { return FontListLoad(&kCartridgeList, printer); }

BOOL CloseSoftFontList(HRECLIST list, HANDLE printer) { return FontListStore(&kSoftFontList, list, printer); }
BOOL CloseCartridgeList(HRECLIST list, HANDLE printer) { return FontListStore(&kCartridgeList, list, printer); }
