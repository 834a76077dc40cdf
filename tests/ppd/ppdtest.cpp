// Helpers of the PPD tests: in-memory parsing, fixtures and sandbox files.
#include "ppdtest.h"

#include <fstream>
#include <sstream>

#include "tvrtest.h"
#include "win/windows.h"

// Supplies the PPD tests with input: text is parsed or packed from memory under one fixed path and
// write time, fixtures are read from the source tree, and sandbox files go through the Win32
// calls. ParseText hands back an owner that deletes the object. The file helpers report failure by
// false or an empty string, so the caller has to check.
ParsedPpd ParseText(const std::string& text, PPDPARSEINFO* info) {
  FILETIME time{1, 2};
  return ParsedPpd(PPDOBJ_CreateFromBytes(kTestPpdPath, reinterpret_cast<const BYTE*>(text.data()),
                                          static_cast<DWORD>(text.size()), &time, info));
}

PackedPpd PackText(const std::string& text) { return PackPpdBytes(text, kTestPpdPath, FILETIME{1, 2}); }

std::string ReadFixture(const char* name) {
  // The source tree from $TVR_SOURCE_DIR, else from where this file lives.
  std::string root = TestSourceDir();
  // Cuts at the last "/tests/", so /tests/src/tests/ppd/ppdtest.cpp gives /tests/src.
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream in(root + "/tests/data/ppd/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteSandboxFile(const WCHAR* path, const std::string& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as failure even when the call itself succeeds.
  return ok && written == bytes.size();
}

std::string ReadSandboxFile(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[4096];
  // At the end of the file ReadFile succeeds with 0 bytes, so the loop has to test the count as
  // well.
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool SetWriteTime(const WCHAR* path, DWORD low, DWORD high) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME time{low, high};
  // The null pointers leave the creation and access times as they are.
  BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
  return ok != FALSE;
}

UIGROUP* GroupAt(PPDOBJ* ppd, DWORD index) {
  return reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), index));
}
