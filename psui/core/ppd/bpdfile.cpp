// The BPD file next to each PPD: its name, reading a current one (newer than
// the PPD, its size word equal to the file size), writing it after a parse,
// and PpdCreate, which prefers a valid BPD and otherwise parses and rewrites.
#include <string>

#include "byteorder.h"
#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdfile.h"
#include "win/windows.h"

namespace {


BOOL GetWriteTime(LPCWSTR path, FILETIME* written) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BOOL ok = GetFileTime(file, nullptr, nullptr, written);
  CloseHandle(file);
  return ok;
}

// The file name part of a path: after its last backslash.
LPCWSTR FileNamePart(LPCWSTR path) {
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p != 0; p++) {
    if (*p == u'\\') name = p + 1;
  }
  return name;
}

}  // namespace

BOOL GenerateBpdFilename(PWSTR out, LPCWSTR ppdPath) {
  std::u16string name(ppdPath);
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos)
    name += u".BPD";
  else
    name.replace(dot + 1, std::u16string::npos, u"BPD");
  if (name.size() >= MAX_PATH) return FALSE;
  std::char_traits<WCHAR>::copy(out, name.c_str(), name.size() + 1);
  return TRUE;
}

PBYTE GetBinaryPpdData(LPCWSTR ppdPath, DWORD* size) {
  WCHAR bpdPath[MAX_PATH];
  FILETIME ppdTime{}, bpdTime{};
  if (!GenerateBpdFilename(bpdPath, ppdPath) || !GetWriteTime(ppdPath, &ppdTime)) return nullptr;
  PBYTE data = nullptr;
  DWORD bytes = 0;
  if (!ReadFileWithTime(bpdPath, &data, &bytes, &bpdTime, nullptr)) return nullptr;
  FILETIME stored{};
  bool current = CompareFileTime(&bpdTime, &ppdTime) >= 0 && bytes > sizeof(PPDOBJ) && Get32Le(data) == bytes;
  if (current) {
    stored = {Get32Le(data + 348), Get32Le(data + 352)};
    current = CompareFileTime(&stored, &ppdTime) >= 0;
  }
  if (!current) {
    GlobalFree(data);
    return nullptr;
  }
  *size = bytes;
  return data;
}

BOOL SaveBinaryPpdData(LPCWSTR ppdPath, const BYTE* block) {
  WCHAR bpdPath[MAX_PATH];
  if (!GenerateBpdFilename(bpdPath, ppdPath)) return FALSE;
  HANDLE file = CreateFileW(bpdPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD size = Get32Le(block);
  DWORD written = 0;
  BOOL ok = WriteFile(file, block, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

namespace {

// The block of a current BPD made for a PPD of this file name, or null.
PPDOBJ* LoadBinaryPpd(LPCWSTR ppdPath, PPDCREATEINFO* info) {
  DWORD size = 0;
  PBYTE block = GetBinaryPpdData(ppdPath, &size);
  if (block == nullptr) return nullptr;
  auto* ppd = reinterpret_cast<PPDOBJ*>(block);
  if (UnpackPpdData(block, size) && lstrcmpiW(FileNamePart(ppd->ppdPath), FileNamePart(ppdPath)) == 0) {
    info->fromBpd = TRUE;
    return ppd;
  }
  info->bpdRejected = TRUE;
  GlobalFree(block);
  return nullptr;
}

}  // namespace

PPDOBJ* PpdCreateEx(LPCWSTR ppdPath, PPDCREATEINFO* info) {
  PPDCREATEINFO local{};
  if (info == nullptr) info = &local;
  *info = PPDCREATEINFO{};
  if (PPDOBJ* cached = LoadBinaryPpd(ppdPath, info)) return cached;
  PPDOBJ* parsed = PPDOBJ_CreateEx(ppdPath, &info->parse);
  if (parsed == nullptr) return nullptr;
  PBYTE block = PackPpdDataEx(parsed, &info->pack);
  if (block == nullptr) {
    info->parse.reason = "out of memory";
    return nullptr;
  }
  if (!PpdPackCut(&info->pack)) info->bpdWritten = SaveBinaryPpdData(ppdPath, block);
  if (!UnpackPpdData(block, Get32Le(block))) {
    GlobalFree(block);
    info->parse.reason = "the packed PPD could not be read back";
    return nullptr;
  }
  return reinterpret_cast<PPDOBJ*>(block);
}

PPDOBJ* PpdCreate(LPCWSTR ppdPath) { return PpdCreateEx(ppdPath, nullptr); }

void PpdDelete(PPDOBJ* ppd) {
  if (ppd != nullptr) GlobalFree(ppd);
}
