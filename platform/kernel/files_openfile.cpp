// The 16-bit style file API over CreateFile: OpenFile with its OFSTRUCT and
// search order, and the _lopen family. An HFILE is the handle's value.
#include <cstring>

#include "files_internal.h"
#include "handles.h"
#include "text.h"

namespace tvr {
namespace {

// Offers the old HFILE calls on top of the Win32 file functions. OpenFile has Locate turn the name
// into a full path, records it in the OFSTRUCT, and then, depending on the style bits, stops
// there, deletes, tests for or opens the file. The _lopen family skips that search and passes its
// arguments on to CreateFileA, ReadFile, WriteFile and the like. ToHfile and FromHfile convert
// between the two handle types at each crossing, and failures come back as HFILE_ERROR.
HFILE ToHfile(HANDLE h) { return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(h)); }
// Widening keeps the sign, so HFILE_ERROR (-1) turns back into INVALID_HANDLE_VALUE.
HANDLE FromHfile(HFILE f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }

// The colon counts too, so a name like "C:x" is not searched for in the other directories.
bool HasFolder(std::u16string_view name) { return name.find_first_of(u"\\/:") != std::u16string_view::npos; }

DWORD AccessOf(UINT style) {
  // Only the two low bits select the access; 0 and the unused value 3 both read.
  switch (style & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// The full path that OpenFile uses for `name`: as given when it names a
// folder or is to be created, else the first of the current, Windows and
// system directories that holds it (the current one when none does).
std::u16string Locate(std::u16string_view name, UINT style) {
  // Keeps the first candidate that parses and maps, as the answer when no directory holds the
  // name.
  std::u16string full;
  WinPath path;
  if (HasFolder(name) || (style & OF_CREATE) != 0) {
    // An empty string tells OpenFile that the name could not be parsed.
    return ParseWinPath(name, &path) == NO_ERROR ? FormatWinPath(path) : std::u16string();
  }
  for (const std::u16string& dir : {CurrentDir(), WindowsDir(), SystemDir()}) {
    std::u16string candidate = dir;
    // A drive root such as "C:\" already ends in a separator. back() needs a directory text that
    // is not empty.
    if (candidate.back() != u'\\') candidate.push_back(u'\\');
    candidate += name;
    std::string host;
    DWORD err = ParseWinPath(candidate, &path);
    if (err == NO_ERROR) err = MapWinPath(path, &host);
    if (full.empty() && err == NO_ERROR) full = FormatWinPath(path);
    DWORD attrError = 0;
    if (err == NO_ERROR && HostAttributes(host, &attrError) != INVALID_FILE_ATTRIBUTES) return FormatWinPath(path);
  }
  return full;
}

HFILE FailOpen(LPOFSTRUCT info, DWORD error) {
  // nErrCode has 16 bits; the last error carries the full code.
  if (info != nullptr) info->nErrCode = static_cast<WORD>(error);
  SetLastError(error);
  return HFILE_ERROR;
}

}  // namespace
}  // namespace tvr

extern "C" HFILE WINAPI OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style) {
  if (tvr::InjectedFailure("OpenFile")) return HFILE_ERROR;
  if (info == nullptr || name == nullptr) return tvr::FailOpen(info, ERROR_INVALID_PARAMETER);
  // Clears everything first, which also provides the terminator for szPathName below.
  std::memset(info, 0, sizeof *info);
  info->cBytes = sizeof(OFSTRUCT);
  info->fFixedDisk = 1;
  const std::u16string full = tvr::Locate(tvr::AcpToWide(name), style);
  const std::string narrow = tvr::WideToAcp(full);
  if (full.empty()) return tvr::FailOpen(info, ERROR_INVALID_NAME);
  // A path of exactly OFS_MAXPATHNAME characters is refused, as it would leave no room for the
  // terminator.
  if (narrow.size() >= OFS_MAXPATHNAME) return tvr::FailOpen(info, ERROR_FILENAME_EXCED_RANGE);
  narrow.copy(info->szPathName, narrow.size());
  // The order of the tests ranks the styles: OF_PARSE touches no file even with OF_DELETE set, and
  // OF_DELETE wins over OF_CREATE.
  if ((style & OF_PARSE) != 0) return 0;
  if ((style & OF_DELETE) != 0) return DeleteFileW(full.c_str()) ? 1 : tvr::FailOpen(info, GetLastError());
  const DWORD disposition = (style & OF_CREATE) != 0 ? CREATE_ALWAYS : OPEN_EXISTING;
  // An existence test opens for reading, whatever access the style asks for.
  const DWORD access = (style & OF_EXIST) != 0 ? GENERIC_READ : tvr::AccessOf(style);
  HANDLE h = CreateFileW(full.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return tvr::FailOpen(info, GetLastError());
  // CreateFileW can set a last error on success too, as Windows does when CREATE_ALWAYS replaces a
  // file.
  SetLastError(NO_ERROR);
  if ((style & OF_EXIST) != 0) {
    CloseHandle(h);
    // Just a sign of success; the handle is already closed and 1 must not be used as one.
    return 1;
  }
  return tvr::ToHfile(h);
}

extern "C" HFILE WINAPI _lopen(LPCSTR name, int mode) {
  if (tvr::InjectedFailure("_lopen")) return HFILE_ERROR;
  const DWORD access = tvr::AccessOf(static_cast<UINT>(mode));
  return tvr::ToHfile(CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

extern "C" HFILE WINAPI _lcreat(LPCSTR name, int attributes) {
  if (tvr::InjectedFailure("_lcreat")) return HFILE_ERROR;
  // Only bit 0 (read-only) is taken over; other attribute bits are ignored.
  const DWORD flags = (attributes & 1) != 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  return tvr::ToHfile(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, flags, nullptr));
}

extern "C" UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count) {
  DWORD done = 0;
  // At the end of the file the read succeeds with 0 bytes, so 0 is no error; failure is
  // HFILE_ERROR as unsigned, 0xFFFFFFFF.
  return ReadFile(tvr::FromHfile(file), buffer, count, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

extern "C" UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT count) {
  DWORD done = 0;
  HANDLE h = tvr::FromHfile(file);
  // A count of 0 cuts the file at the file pointer, as the 16-bit call did.
  if (count == 0) return SetEndOfFile(h) ? 0 : static_cast<UINT>(HFILE_ERROR);
  return WriteFile(h, buffer, count, &done, nullptr) ? done : static_cast<UINT>(HFILE_ERROR);
}

extern "C" LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  DWORD at = SetFilePointer(tvr::FromHfile(file), offset, nullptr, static_cast<DWORD>(origin));
  // INVALID_SET_FILE_POINTER can also be the low half of a real position, so the last error
  // decides whether the seek failed.
  return at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR ? HFILE_ERROR : static_cast<LONG>(at);
}

extern "C" HFILE WINAPI _lclose(HFILE file) { return CloseHandle(tvr::FromHfile(file)) ? 0 : HFILE_ERROR; }
