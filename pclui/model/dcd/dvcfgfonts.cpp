// The font-file converter of the settings table: the printer's soft fonts
// and font cartridges as item 0x20201, one element per file. A block names
// files by path and the list stores a copy of each file it adds, so only
// files inside the driver's font folders are taken from a block.
#include <cstring>
#include <vector>

#include "common/spoolaccess.h"
#include "pclui/model/dcd/dvcfgelement.h"
#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"

namespace {

// The path's child id also tells the kind of file; no separate kind child is written.
enum FontChild : DWORD { kSoftPath = 1, kCartridgePath = 2, kDescription = 3, kValue = 4 };
constexpr DWORD kFontPathField = MAX_PATH;  // paths and descriptions: at most 259 bytes
constexpr char kFontsFolder[] = "\\Fonts\\";
constexpr char kFinalPathPrefix[] = "\\\\?\\";

// Entries with the same index describe one file. The strings are not copied: they point into the
// blocks returned by EnumFontFiles, so the list must not be used once those are freed.
struct FontFileList {
  std::vector<WORD> kinds, values;
  std::vector<LPCSTR> paths, descriptions;
};

// The `count` strings of a multi-string block, empty ones included.
std::vector<LPCSTR> SplitStrings(LPCSTR block, WORD count) {
  std::vector<LPCSTR> strings;
  // Empty strings must be kept, or later descriptions would slide onto the wrong file: "a", "",
  // "b" with a count of 3 gives three entries. The count alone ends the loop, so the block must
  // really hold that many strings.
  for (LPCSTR s = block; strings.size() < count; s += std::strlen(s) + 1) strings.push_back(s);
  return strings;
}

// The element is kept when any child was written. One with only a description or value code
// therefore travels, although ReadFontElement skips an element without a path.
short WriteFontElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, const void* argument, WORD index) {
  const auto* list = static_cast<const FontFileList*>(argument);
  const LPCSTR path = list->paths[index], description = list->descriptions[index];
  const DWORD pathChild = list->kinds[index] == kFontFileCartridge ? kCartridgePath : kSoftPath;
  bool written = false;
  if (*path != '\0') {
    if (WriteDvTextChild(stream, context, pathChild, path) < 0) return -1;
    written = true;
  }
  if (*description != '\0') {
    if (WriteDvTextChild(stream, context, kDescription, description) < 0) return -1;
    written = true;
  }
  const short value = WriteDvValueCode(stream, kValue, list->values[index]);
  if (value < 0) return -1;
  return written || value > 0 ? 1 : 0;
}

// Everything starts zeroed, so a child missing from the block looks the same as an empty one, and
// ReadFontElement needs no separate flags.
struct FontRead {
  char softPath[kFontPathField] = {};
  char cartridgePath[kFontPathField] = {};
  char description[kFontPathField] = {};
  WORD value = 0;
};

void ReadFontChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  auto* f = static_cast<FontRead*>(state);
  WORD code = 0;
  switch (tag) {
    case kSoftPath: ReadDcdText(stream, &code, f->softPath, sizeof f->softPath); break;
    case kCartridgePath: ReadDcdText(stream, &code, f->cartridgePath, sizeof f->cartridgePath); break;
    case kDescription: ReadDcdText(stream, &code, f->description, sizeof f->description); break;
    case kValue: f->value = ReadDvValueCode(stream); break;
    default: break;
  }
}

short ReadFontElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, void* refused) {
  FontRead f;
  if (!ReadDvChildren(stream, ReadFontChild, &f)) return -1;
  // When a block gives both paths, the cartridge path wins and the soft-font path is ignored.
  WORD kind = f.cartridgePath[0] != '\0' ? kFontFileCartridge : kFontFileSoft;
  LPSTR path = kind == kFontFileCartridge ? f.cartridgePath : f.softPath;
  if (path[0] == '\0') return 0;
  // The path must be checked before the add, since adding reads the file into the list. A refusal
  // is noted in the caller's flag and returns 0, not -1, so the walk goes on to the next element.
  if (!FontFilePathAllowed(context->printer, path)) {
    *static_cast<bool*>(refused) = true;
    return 0;
  }
  FONTFILEREQUEST add = {sizeof(FONTFILEREQUEST), 1, &kind, path, f.description[0] != '\0' ? f.description : nullptr,
                         f.value != 0 ? &f.value : nullptr};
  return FontFileRequest(context->printerName, &add, context->printer) ? 1 : 0;
}

// The folder of the printer's driver file, with its final backslash.
bool DriverFileFolder(HANDLE printer, std::vector<char>* folder) {
  DWORD needed = 0;
  // This call has no buffer and only asks for the size; its own result is not used.
  TvrGetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2A)) return false;
  // The buffer holds the structure and the strings it points to, so the folder is copied out
  // before the buffer goes away.
  std::vector<BYTE> buffer(needed);
  if (!TvrGetPrinterDriverA(printer, nullptr, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(buffer.data());
  LPCSTR slash = info->pDriverPath != nullptr ? std::strrchr(info->pDriverPath, '\\') : nullptr;
  if (slash == nullptr) return false;
  folder->assign(static_cast<LPCSTR>(info->pDriverPath), slash + 1);
  folder->push_back('\0');
  return true;
}

// The absolute form of `path` ("." and ".." resolved); empty on failure.
std::vector<char> FullPath(LPCSTR path) {
  std::vector<char> full(MAX_PATH);
  const DWORD length = GetFullPathNameA(path, MAX_PATH, full.data(), nullptr);
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed. Both a failure and a path that is too long give an empty result, which callers refuse.
  if (length == 0 || length >= MAX_PATH) return {};
  full.resize(length + 1);
  return full;
}

// TRUE when `path` (absolute) lies below `folder` (absolute, ending in a
// backslash), compared without regard to case.
bool InsideFolder(LPCSTR path, const std::vector<char>& folder) {
  // The size includes the terminator, so below 2 the folder is empty, and an empty folder would
  // match every path.
  if (folder.size() < 2) return false;
  const size_t length = folder.size() - 1;
  if (std::strlen(path) <= length) return false;
  std::vector<char> head(path, path + length);
  head.push_back('\0');
  return lstrcmpiA(head.data(), folder.data()) == 0;
}

// Either folder is enough. When the driver's folder cannot be found, the Windows font folder is
// still tried.
bool InsideFontFolders(HANDLE printer, LPCSTR path) {
  const std::vector<char> full = FullPath(path);
  if (full.empty()) return false;
  std::vector<char> driverFolder;
  if (DriverFileFolder(printer, &driverFolder)) {
    const std::vector<char> folder = FullPath(driverFolder.data());
    std::vector<char> withSlash(folder);
    // The new backslash goes in front of the terminator, which is the vector's last element.
    if (!withSlash.empty() && withSlash[withSlash.size() - 2] != '\\') withSlash.insert(withSlash.end() - 1, '\\');
    if (InsideFolder(full.data(), withSlash)) return true;
  }
  char windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  // The size of kFontsFolder counts its terminator, 8 bytes in all, so this leaves room for the
  // whole strcat.
  if (length == 0 || length + sizeof kFontsFolder > MAX_PATH) return false;
  std::strcat(windows, kFontsFolder);
  std::vector<char> fonts(windows, windows + std::strlen(windows) + 1);
  return InsideFolder(full.data(), fonts);
}

}  // namespace

// The path is tested twice: first as written, then by where the opened file really lies, because a
// link inside an allowed folder may lead out of it.
BOOL FontFilePathAllowed(HANDLE printer, LPCSTR path) {
  if (path == nullptr || *path == '\0' || !InsideFontFolders(printer, path)) return FALSE;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TRUE;  // nothing to read: the list keeps the path alone
  char final[MAX_PATH + sizeof kFinalPathPrefix] = {};
  const DWORD length = GetFinalPathNameByHandleA(file, final, sizeof final, 0);
  CloseHandle(file);
  // A final path that cannot be found or does not fit is refused, not guessed.
  if (length == 0 || length >= sizeof final) return FALSE;
  const size_t prefix = sizeof kFinalPathPrefix - 1;
  // The final path normally starts with \\?\, while the folders do not, so
  // \\?\C:\Windows\Fonts\a.ttf must lose its prefix before the comparison can match.
  LPCSTR resolved = std::strncmp(final, kFinalPathPrefix, prefix) == 0 ? final + prefix : final;
  return InsideFontFolders(printer, resolved) ? TRUE : FALSE;
}

short WriteFontFiles(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  LPWORD kinds = nullptr, values = nullptr;
  LPSTR paths = nullptr, descriptions = nullptr;
  FONTFILEENUM request = {&kinds, &values, &paths, &descriptions};
  const WORD count = EnumFontFiles(context->printerName, &request, context->printer);
  short result = 0;
  if (count != 0 && kinds != nullptr && values != nullptr && paths != nullptr && descriptions != nullptr) {
    FontFileList list;
    list.kinds.assign(kinds, kinds + count);
    list.values.assign(values, values + count);
    list.paths = SplitStrings(paths, count);
    list.descriptions = SplitStrings(descriptions, count);
    // The blocks may be freed only after this call, as the list still points into them.
    result = WriteDvElementList(stream, context, id, count, WriteFontElement, &list);
  }
  FreeListBlock(kinds);
  FreeListBlock(values);
  FreeListBlock(paths);
  FreeListBlock(descriptions);
  return result;
}

short ReadFontFiles(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  bool refused = false;
  const short result = ReadDvElementList(stream, context, ReadFontElement, &refused);
  // The error is set after the walk, so that later elements cannot overwrite it. The result still
  // tells whether any element was stored, so 1 and this error can occur together.
  if (refused) SetLastError(ERROR_ACCESS_DENIED);
  return result;
}
