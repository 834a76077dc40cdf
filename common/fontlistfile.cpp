// The soft-font and cartridge list files as both PCL DLLs read them; see
// fontlistfile.h.
#include "common/fontlistfile.h"

#include <cstring>

#include "common/spoolaccess.h"

namespace {

// Counted without the terminator, so buffers and lstrcpynA calls add 1.
constexpr int kPrinterPartMax = 63;
// The largest list file read: no list of records of at most 65535 bytes
// for the fonts of one printer comes near it.
constexpr DWORD kMaxListFile = 64u << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr RECITEMRULE kSoftRules[] = {{kFontListIdKey, kRecItemFixed, 2},
                                      {kFontListPathKey, kRecItemText, 0},
                                      {kSoftDescriptionKey, kRecItemText, 0},
                                      {kSoftValueKey, kRecItemFixed, 2}};
constexpr RECITEMRULE kCartRules[] = {
    {kFontListIdKey, kRecItemFixed, 2}, {kFontListPathKey, kRecItemText, 0}, {kCartValueKey, kRecItemFixed, 2}};
// The counts 4 and 3 repeat the lengths of the rule arrays and must change with them.
constexpr RECLISTRULES kSoftListRules = {kSoftRules, 4};
constexpr RECLISTRULES kCartListRules = {kCartRules, 3};

// Room for the records of a printer or driver query on the stack: most fit,
// so a file name costs one spooler call a part rather than a size query and
// a read, and no block.
constexpr DWORD kLocalRecord = 8192;

// The record that `get(buffer, size, &needed)` answers, read into `local`
// when it fits and else, when the query asks for at least `least` bytes,
// into a GlobalAlloc block left in *block for the caller to free; NULL when
// the query fails.
template <typename Get>
const BYTE* QueryRecord(Get get, DWORD least, BYTE (&local)[kLocalRecord], HGLOBAL* block) {
  *block = nullptr;
  DWORD needed = 0;
  // The query goes straight to the stack buffer; on failure, `needed` tells whether a larger
  // buffer could help.
  if (get(local, kLocalRecord, &needed)) return local;
  // A size that would have fitted means the query failed for another reason, so there is no second
  // try. A `needed` of 9000 goes on to the block.
  if (needed <= kLocalRecord || needed < least) return nullptr;
  *block = GlobalAlloc(GPTR, needed);
  if (*block == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(*block);
  // When this second call fails, *block stays set, so callers must free it even after a null
  // answer.
  return get(bytes, needed, &needed) ? bytes : nullptr;
}

// The printer name after its last backslash, at most 63 characters; FALSE
// when the printer's information cannot be read.
bool PrinterPart(HANDLE printer, CHAR* out) {
  // The bytes are read as a structure holding pointers, hence the alignment.
  alignas(8) BYTE local[kLocalRecord];
  HGLOBAL block = nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(QueryRecord(
      [printer](LPBYTE buffer, DWORD size, LPDWORD needed) { return TvrGetPrinterA(printer, 2, buffer, size, needed); },
      sizeof(PRINTER_INFO_2A), local, &block));
  bool read = info != nullptr && info->pPrinterName;
  if (read) {
    LPCSTR name = info->pPrinterName;
    // For a name such as \\SERVER\Laser only "Laser" is kept; a name without a backslash is taken
    // whole.
    LPCSTR slash = strrchr(name, '\\');
    lstrcpynA(out, slash != nullptr ? slash + 1 : name, kPrinterPartMax + 1);
  }
  // The name is copied out before this point because pPrinterName may point into the block.
  if (block != nullptr) GlobalFree(block);
  return read;
}

}  // namespace

const FONTLISTKIND kSoftFontList = {".PFM", "TFS_NONE.PFM", kSoftDescriptionKey, kSoftValueKey, kSoftContentKey,
                                    &kSoftListRules};
// Cartridge records have no description item, hence the 0 in the place of its key.
const FONTLISTKIND kCartridgeList = {".PCM", "TFS_NONE.PCM", 0, kCartValueKey, kCartContentKey, &kCartListRules};

// Answers the driver's folder with its closing backslash, so a file name can be appended directly.
// `out` is written only on success.
bool GetDriverFileDirectory(HANDLE printer, CHAR* out, int size) {
  alignas(8) BYTE local[kLocalRecord];
  HGLOBAL block = nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(QueryRecord(
      [printer](LPBYTE buffer, DWORD room, LPDWORD needed) {
        return TvrGetPrinterDriverA(printer, nullptr, 2, buffer, room, needed);
      },
      sizeof(DRIVER_INFO_2A), local, &block));
  bool read = info != nullptr && info->pDriverPath != nullptr;
  LPCSTR slash = read ? strrchr(info->pDriverPath, '\\') : nullptr;
  // The length up to and including the backslash must stay below `size` to leave room for the
  // terminator: a folder of 7 characters needs a size of 8.
  read = slash != nullptr && slash - info->pDriverPath + 1 < size;
  if (read) {
    size_t length = static_cast<size_t>(slash - info->pDriverPath) + 1;
    memcpy(out, info->pDriverPath, length);
    out[length] = '\0';
  }
  if (block != nullptr) GlobalFree(block);
  return read;
}

// Builds the driver's folder followed by "tvr", the printer part and the extension, such as
// tvrLaser.PFM. `path` must have room for kFontListPathSize characters, as no size is passed.
void FontListFileName(const FONTLISTKIND* kind, LPSTR path, HANDLE printer) {
  // The 16 spare characters hold "tvr", the four-character extension and the terminator, since
  // lstrcatA checks no bounds.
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
  if (GetDriverFileDirectory(printer, directory, kFontListPathSize) &&
      strlen(directory) + strlen(name) < static_cast<size_t>(kFontListPathSize)) {
    lstrcpynA(path, directory, kFontListPathSize);
    lstrcatA(path, name);
  } else {
    // Without a usable folder, or when the whole would be too long, the bare file name is
    // answered, which file calls resolve against the current directory.
    lstrcpynA(path, name, kFontListPathSize);
  }
}

void GetSoftFontListFileName(LPSTR path, HANDLE printer) { FontListFileName(&kSoftFontList, path, printer); }
void GetCartridgeListFileName(LPSTR path, HANDLE printer) { FontListFileName(&kCartridgeList, path, printer); }

// On success the caller owns *block and must free it. An empty file also succeeds, with a null
// block and size 0, so the result and not the block tells success.
bool ReadFontListBytes(HANDLE file, HGLOBAL* block, DWORD* size) {
  *block = nullptr;
  *size = 0;
  DWORD high = 0;
  DWORD length = GetFileSize(file, &high);
  if (length == INVALID_FILE_SIZE || high != 0 || length > kMaxListFile) return false;
  // The size is that of the whole file, so reading must start at its beginning wherever the handle
  // stood.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  if (length == 0) return true;
  *block = GlobalAlloc(GMEM_MOVEABLE, length);
  auto* bytes = *block != nullptr ? static_cast<LPBYTE>(GlobalLock(*block)) : nullptr;
  DWORD read = 0;
  // A short read counts as failure, so a partly filled block is never handed on.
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

HRECLIST ReadFontListFile(const FONTLISTKIND* kind, HANDLE printer) {
  CHAR path[kFontListPathSize];
  FontListFileName(kind, path, printer);
  HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened gives null here; one that opens but cannot be read goes on to
  // ReadFontListFrom, which builds from no bytes.
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return ReadFontListFrom(file, kind, nullptr);
}

// Takes over `file` and closes it whether or not the read succeeds, so the caller must not use the
// handle afterwards.
HRECLIST ReadFontListFrom(HANDLE file, const FONTLISTKIND* kind, bool* read) {
  HGLOBAL block = nullptr;
  DWORD size = 0;
  const bool whole = ReadFontListBytes(file, &block, &size);
  CloseHandle(file);
  const BYTE* bytes = block != nullptr ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
  // A failed read is passed on as size 0, just like an empty file; only `read` tells the two
  // apart.
  HRECLIST list = RECLIST_FromBytes(bytes, whole ? size : 0, kind->rules);
  if (block != nullptr) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  if (read != nullptr) *read = whole;
  return list;
}

BOOL GetSoftFontItems(HRECLIST list, const BYTE** id, LPCSTR* path, LPCSTR* description, const BYTE** value,
                      const BYTE** metrics, WORD* metricsSize) {
  // A null out pointer means the item is not wanted and does not count as missing. In the lines
  // below `all` stands last, so each wanted lookup still runs after an earlier one has failed.
  bool all = id == nullptr || RECLIST_FindItem(list, kFontListIdKey, id);
  all = (path == nullptr || RECLIST_FindItem(list, kFontListPathKey, reinterpret_cast<const BYTE**>(path))) && all;
  all = (description == nullptr ||
         RECLIST_FindItem(list, kSoftDescriptionKey, reinterpret_cast<const BYTE**>(description))) &&
        all;
  all = (value == nullptr || RECLIST_FindItem(list, kSoftValueKey, value)) && all;
  const BYTE* content = nullptr;
  WORD length = 0;
  // The content is looked up even when nobody asks for it, but its absence fails the call only
  // when `metrics` is given; asking for metricsSize alone does not require it.
  bool hasContent = RECLIST_FindItemEx(list, kSoftContentKey, &content, &length);
  if (metrics != nullptr) *metrics = content;
  if (metricsSize != nullptr) *metricsSize = length;
  return all && (metrics == nullptr || hasContent);
}

// Works as GetSoftFontItems does, with the cartridge keys for value and content and no
// description.
BOOL GetFontFileItems(HRECLIST list, const BYTE** id, LPCSTR* path, const BYTE** value, const BYTE** metrics,
                      WORD* metricsSize) {
  bool all = id == nullptr || RECLIST_FindItem(list, kFontListIdKey, id);
  all = (path == nullptr || RECLIST_FindItem(list, kFontListPathKey, reinterpret_cast<const BYTE**>(path))) && all;
  all = (value == nullptr || RECLIST_FindItem(list, kCartValueKey, value)) && all;
  const BYTE* content = nullptr;
  WORD length = 0;
  bool hasContent = RECLIST_FindItemEx(list, kCartContentKey, &content, &length);
  if (metrics != nullptr) *metrics = content;
  if (metricsSize != nullptr) *metricsSize = length;
  // The result is true only if each requested item was found; on false, some of the outputs may
  // still have been filled.
  return all && (metrics == nullptr || hasContent);
}
