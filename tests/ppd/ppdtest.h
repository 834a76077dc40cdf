// Helpers of the PPD tests: parsing text or fixtures held in memory, owning
// parsed objects and packed blocks, and placing files in the sandboxed drive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdobj.h"
#include "tests/support/ppdrig.h"

// The path recorded in objects parsed from memory.
inline constexpr const WCHAR* kTestPpdPath = u"C:\\ppd\\VJKEW1P3.PPD";

struct ParsedDeleter {
  void operator()(PPDOBJ* ppd) const { PPDOBJ_Delete(ppd); }
};
using ParsedPpd = std::unique_ptr<PPDOBJ, ParsedDeleter>;

// Parses PPD text from memory; null when the parse fails.
ParsedPpd ParseText(const std::string& text, PPDPARSEINFO* info = nullptr);
// Parses, packs and unpacks PPD text: the form every query works on.
PackedPpd PackText(const std::string& text);
// The bytes of a fixture under tests/data/ppd.
std::string ReadFixture(const char* name);
// Writes bytes to a Windows path in the sandbox (folders must exist).
bool WriteSandboxFile(const WCHAR* path, const std::string& bytes);
// The bytes of a sandbox file, empty when it cannot be read.
std::string ReadSandboxFile(const WCHAR* path);
// Sets a sandbox file's last-write time.
bool SetWriteTime(const WCHAR* path, DWORD low, DWORD high);
// The group at a position of the (packed) group list.
UIGROUP* GroupAt(PPDOBJ* ppd, DWORD index);
// The option of a group by keyword, as its record type.
template <typename T = UIOPTION>
T* OptionOf(UIGROUP* group, const char* keyword) {
  return group ? reinterpret_cast<T*>(LISTOBJ_Find(reinterpret_cast<LISTITEM*>(group->options), keyword)) : nullptr;
}
