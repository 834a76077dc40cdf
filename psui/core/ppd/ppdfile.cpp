// The thin file layer of the PPD reader: reads a whole file into memory (the
// "mapping" of the reader), the file-backed character source, and creating a
// PPD object from a PPD file with its last-write time.
#include "psui/core/ppd/ppdfile.h"

#include "psui/core/ppd/ppdkeys.h"
#include "win/windows.h"

// Loads a whole file into one GlobalAlloc block, and from that block builds either a character
// source or a PPD object. MAPFILE and ReadFileWithTime open the path, let ReadWholeFile size and
// fill the block, and close the handle at once, so the bytes outlive the file handle. On success
// the block belongs to the caller: UNMAPFILE, FILEOBJ_Delete or a plain GlobalFree ends it. On
// failure nothing stays allocated.
BOOL ReadWholeFile(HANDLE file, PBYTE* view, DWORD* size, BOOL* tooLarge) {
  DWORD high = 0;
  DWORD bytes = GetFileSize(file, &high);
  // INVALID_FILE_SIZE can also be the low half of a real size, so only the last error tells a
  // failure apart.
  if (bytes == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
  // The high half must be tested too: a file of 4 GB plus 10 bytes reports 10 in the low half. The
  // limit also keeps bytes + 1 from overflowing.
  if (high != 0 || bytes > PPD_MAX_FILE) {
    if (tooLarge != nullptr) *tooLarge = TRUE;
    return FALSE;
  }
  auto* data = static_cast<PBYTE>(GlobalAlloc(GMEM_FIXED, bytes + 1));
  if (data == nullptr) return FALSE;
  DWORD done = 0;
  while (done < bytes) {
    DWORD got = 0;
    // A read may deliver less than asked, hence the loop. Zero bytes before the expected size
    // means the file ended early, and going on would never finish.
    if (!ReadFile(file, data + done, bytes - done, &got, nullptr) || got == 0) {
      GlobalFree(data);
      return FALSE;
    }
    done += got;
  }
  *view = data;
  *size = bytes;
  return TRUE;
}

BOOL MAPFILE(LPCWSTR path, PBYTE* view, PBYTE* position, DWORD* size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  PBYTE data = nullptr;
  DWORD bytes = 0;
  BOOL ok = ReadWholeFile(file, &data, &bytes, nullptr);
  CloseHandle(file);
  if (!ok) return FALSE;
  *view = data;
  *position = data;
  if (size != nullptr) *size = bytes;
  return TRUE;
}

void UNMAPFILE(PBYTE view) { GlobalFree(view); }

FILEOBJ* FILEOBJ_Create(LPCWSTR path, WORD* crc) {
  PBYTE view = nullptr, position = nullptr;
  DWORD size = 0;
  if (!MAPFILE(path, &view, &position, &size)) return nullptr;
  auto* source = static_cast<FILEOBJ*>(GlobalAlloc(GPTR, sizeof(FILEOBJ)));
  if (source == nullptr) {
    UNMAPFILE(view);
    return nullptr;
  }
  // From here the source holds the view, and FILEOBJ_Delete releases both.
  FILEOBJ_Init(source, view, size, crc);
  return source;
}

void FILEOBJ_Delete(FILEOBJ* source) {
  if (source == nullptr) return;
  UNMAPFILE(const_cast<PBYTE>(source->view));
  GlobalFree(source);
}

BOOL PPDOBJ_ParseFile(PPDOBJ* ppd, PARSEROBJ* parser, LPCWSTR path) {
  FILEOBJ* source = FILEOBJ_Create(path, &ppd->crc);
  if (source == nullptr) return FALSE;
  BOOL ok = PPDOBJ_ParseBytes(ppd, parser, source->view, source->left, nullptr);
  FILEOBJ_Delete(source);
  return ok;
}

BOOL ReadFileWithTime(LPCWSTR path, PBYTE* data, DWORD* size, FILETIME* written, BOOL* tooLarge) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  // Time and bytes come through one handle, so they describe the same file. The time is asked
  // first, so a failure there leaves no block to free.
  BOOL ok = GetFileTime(file, nullptr, nullptr, written) && ReadWholeFile(file, data, size, tooLarge);
  CloseHandle(file);
  return ok;
}

PPDOBJ* PPDOBJ_CreateEx(LPCWSTR path, PPDPARSEINFO* info) {
  PBYTE data = nullptr;
  DWORD size = 0;
  FILETIME written{};
  BOOL tooLarge = FALSE;
  if (!ReadFileWithTime(path, &data, &size, &written, &tooLarge)) {
    // tooLarge starts FALSE because the readers only ever set it TRUE; it picks between the two
    // messages.
    if (info != nullptr)
      *info = {PPDERR_FILE, 0, 0, 0, 0,
               tooLarge ? "the file is too large: a PPD may have at most 64 MB" : "cannot read the file"};
    return nullptr;
  }
  PPDOBJ* ppd = PPDOBJ_CreateFromBytes(path, data, size, &written, info);
  // The block is freed whether or not an object came out of it.
  GlobalFree(data);
  return ppd;
}

PPDOBJ* PPDOBJ_Create(LPCWSTR path) { return PPDOBJ_CreateEx(path, nullptr); }
