// The soft-font and cartridge list files: their names in the driver
// directory, opening and creating them, reading a list whole, writing it
// back by way of a new file, and the item reads.
#include <cstring>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "pclui/model/fonts/fontfiles_internal.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

enum : WORD { kSoftDescription = 3, kSoftValue = 4, kSoftContent = 5, kCartValue = 3, kCartContent = 4 };
constexpr int kPrinterPartMax = 63;
// The largest list file read: no list of records of at most 65535 bytes
// for the fonts of one printer comes near it.
constexpr DWORD kMaxListFile = 64u << 20;

constexpr RECITEMRULE kSoftRules[] = {{kListIdKey, kRecItemFixed, 2},
                                      {kListNameKey, kRecItemText, 0},
                                      {kSoftDescription, kRecItemText, 0},
                                      {kSoftValue, kRecItemFixed, 2}};
constexpr RECITEMRULE kCartRules[] = {
    {kListIdKey, kRecItemFixed, 2}, {kListNameKey, kRecItemText, 0}, {kCartValue, kRecItemFixed, 2}};
constexpr RECLISTRULES kSoftListRules = {kSoftRules, 4};
constexpr RECLISTRULES kCartListRules = {kCartRules, 3};

// The printer name after its last backslash, at most 63 characters; FALSE
// when the printer's information cannot be read.
bool PrinterPart(HANDLE printer, CHAR* out) {
  DWORD needed = 0;
  TvrGetPrinterA(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2A)) return false;
  auto* info = static_cast<PRINTER_INFO_2A*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return false;
  bool read = TvrGetPrinterA(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) && info->pPrinterName;
  if (read) {
    LPCSTR name = info->pPrinterName;
    LPCSTR slash = strrchr(name, '\\');
    lstrcpynA(out, slash != nullptr ? slash + 1 : name, kPrinterPartMax + 1);
  }
  GlobalFree(info);
  return read;
}

// The driver file's directory with its final backslash; FALSE when it
// cannot be read.
bool DriverDirectory(HANDLE printer, CHAR* out, int size) {
  DWORD needed = 0;
  TvrGetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2A)) return false;
  auto* info = static_cast<DRIVER_INFO_2A*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return false;
  bool read = TvrGetPrinterDriverA(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
              info->pDriverPath != nullptr;
  LPCSTR slash = read ? strrchr(info->pDriverPath, '\\') : nullptr;
  read = slash != nullptr && slash - info->pDriverPath + 1 < size;
  if (read) {
    size_t length = static_cast<size_t>(slash - info->pDriverPath) + 1;
    memcpy(out, info->pDriverPath, length);
    out[length] = '\0';
  }
  GlobalFree(info);
  return read;
}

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

// Reads the whole open file; NULL list bytes (and FALSE) when it cannot be
// read. The block is a movable global block the caller frees.
bool ReadWholeFile(HANDLE file, HGLOBAL* block, DWORD* size) {
  *block = nullptr;
  *size = 0;
  DWORD high = 0;
  DWORD length = GetFileSize(file, &high);
  if (length == INVALID_FILE_SIZE || high != 0 || length > kMaxListFile) return false;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  if (length == 0) return true;
  *block = GlobalAlloc(GMEM_MOVEABLE, length);
  auto* bytes = *block != nullptr ? static_cast<LPBYTE>(GlobalLock(*block)) : nullptr;
  DWORD read = 0;
  bool ok = bytes != nullptr && ReadFile(file, bytes, length, &read, nullptr) && read == length;
  if (bytes != nullptr) GlobalUnlock(*block);
  if (!ok) {
    GlobalFree(*block);
    *block = nullptr;
    return false;
  }
  *size = length;
  return true;
}

}  // namespace

const FONTLISTKIND kSoftFontList = {".PFM", "TFS_NONE.PFM", kSoftDescription, kSoftValue, kSoftContent,
                                    &kSoftListRules};
const FONTLISTKIND kCartridgeList = {".PCM", "TFS_NONE.PCM", 0, kCartValue, kCartContent, &kCartListRules};

void FontListFileName(const FONTLISTKIND* kind, LPSTR path, HANDLE printer) {
  CHAR name[kPrinterPartMax + 16];
  CHAR part[kPrinterPartMax + 1];
  if (PrinterPart(printer, part)) {
    lstrcpynA(name, "tvr", sizeof name);
    lstrcatA(name, part);
    lstrcatA(name, kind->extension);
  } else {
    lstrcpynA(name, kind->noneName, sizeof name);
  }
  CHAR directory[kFontListPathSize];
  if (DriverDirectory(printer, directory, kFontListPathSize) &&
      strlen(directory) + strlen(name) < static_cast<size_t>(kFontListPathSize)) {
    lstrcpynA(path, directory, kFontListPathSize);
    lstrcatA(path, name);
  } else {
    lstrcpynA(path, name, kFontListPathSize);
  }
}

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
  HGLOBAL block = nullptr;
  DWORD size = 0;
  bool read = ReadWholeFile(file, &block, &size);
  CloseHandle(file);
  const BYTE* bytes = block != nullptr ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
  HRECLIST list = RECLIST_FromBytes(bytes, read ? size : 0, kind->rules);
  if (block != nullptr) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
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

void GetSoftFontListFileName(LPSTR path, HANDLE printer) { FontListFileName(&kSoftFontList, path, printer); }
void GetCartridgeListFileName(LPSTR path, HANDLE printer) { FontListFileName(&kCartridgeList, path, printer); }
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

BOOL GetSoftFontItems(HRECLIST list, const BYTE** id, LPCSTR* path, LPCSTR* description, const BYTE** value,
                      const BYTE** metrics, WORD* metricsSize) {
  bool all = id == nullptr || RECLIST_FindItem(list, kListIdKey, id);
  all = (path == nullptr || RECLIST_FindItem(list, kListNameKey, reinterpret_cast<const BYTE**>(path))) && all;
  all = (description == nullptr ||
         RECLIST_FindItem(list, kSoftDescription, reinterpret_cast<const BYTE**>(description))) &&
        all;
  all = (value == nullptr || RECLIST_FindItem(list, kSoftValue, value)) && all;
  const BYTE* content = nullptr;
  WORD length = 0;
  bool hasContent = RECLIST_FindItemEx(list, kSoftContent, &content, &length);
  if (metrics != nullptr) *metrics = content;
  if (metricsSize != nullptr) *metricsSize = length;
  return all && (metrics == nullptr || hasContent);
}

BOOL GetFontFileItems(HRECLIST list, const BYTE** id, LPCSTR* path, const BYTE** value, const BYTE** metrics,
                      WORD* metricsSize) {
  bool all = id == nullptr || RECLIST_FindItem(list, kListIdKey, id);
  all = (path == nullptr || RECLIST_FindItem(list, kListNameKey, reinterpret_cast<const BYTE**>(path))) && all;
  all = (value == nullptr || RECLIST_FindItem(list, kCartValue, value)) && all;
  const BYTE* content = nullptr;
  WORD length = 0;
  bool hasContent = RECLIST_FindItemEx(list, kCartContent, &content, &length);
  if (metrics != nullptr) *metrics = content;
  if (metricsSize != nullptr) *metricsSize = length;
  return all && (metrics == nullptr || hasContent);
}
