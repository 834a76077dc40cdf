// Per-program choices read from the printer data value "ALIAS": the calling
// program's base name and the walk over the value's entries.
#include "pclui/model/store/modelalias.h"

#include <cstring>

#include "common/spoolaccess.h"

namespace {

// The longest module file name looked at, in characters.
constexpr DWORD kProgramPathMax = 128;

// The calling program's base name, upper-cased (a to z only), into `out`.
void CallingProgramName(char* out, size_t size) {
  char path[kProgramPathMax + 1] = {};
  GetModuleFileNameA(nullptr, path, kProgramPathMax);
  const char* start = std::strrchr(path, '\\');
  start = start != nullptr ? start + 1 : path;
  size_t n = 0;
  for (; start[n] != 0 && start[n] != '.' && n + 1 < size; ++n)
    out[n] = (start[n] >= 'a' && start[n] <= 'z') ? static_cast<char>(start[n] - 'a' + 'A') : start[n];
  out[n] = 0;
}

// The position just past the pair that starts at `p`: after its "!", or at
// the ";" or the end that closes the entry.
const char* SkipPair(const char* p) {
  while (*p != 0 && *p != '!' && *p != ';') ++p;
  return *p == '!' ? p + 1 : p;
}

// The decimal number at `p` (an optional minus sign, then digits), kept
// within the range of an int; 0 when there is no digit.
int ParseAliasNumber(const char* p) {
  const bool negative = *p == '-';
  if (negative) ++p;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (n < 0x7FFFFFFF) n = n * 10 + (*p - '0');
  if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  return static_cast<int>(negative ? -n : n);
}

}  // namespace

int FindAliasValue(const char* alias, const char* program, const char* key, int value) {
  const size_t nameLength = std::strlen(program);
  const size_t keyLength = std::strlen(key);
  if (nameLength == 0 || keyLength == 0) return value;
  const char* p = alias;
  while (*p != 0) {
    if (std::strncmp(p, program, nameLength) == 0 && p[nameLength] != 0) {
      p += nameLength + 1;
      while (*p != 0 && *p != ';') {
        // The printer set-up repeats the program name before every further key.
        if (std::strncmp(p, program, nameLength) == 0 && p[nameLength] != 0 && p[nameLength] != ';')
          p += nameLength + 1;
        if (std::strncmp(p, key, keyLength) == 0 && p[keyLength] != 0 && p[keyLength] != ';')
          value = ParseAliasNumber(p + keyLength + 1);
        p = SkipPair(p);
      }
    } else {
      while (*p != 0 && *p != ';') ++p;
    }
    if (*p == ';') ++p;
  }
  return value;
}

int GetAppAliasValue(int value, HANDLE printer, LPCSTR key, int perProgram) {
  if (value != perProgram || key == nullptr) return value;
  char program[kProgramPathMax + 1] = {};
  CallingProgramName(program, sizeof program);
  char alias[kAliasValueMax + 1] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterDataA(printer, "ALIAS", &type, reinterpret_cast<LPBYTE>(alias), kAliasValueMax, &needed) !=
      ERROR_SUCCESS)
    return value;
  alias[needed < kAliasValueMax ? needed : kAliasValueMax] = 0;
  return FindAliasValue(alias, program, key, value);
}
