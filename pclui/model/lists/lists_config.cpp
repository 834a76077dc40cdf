// "PrinterConfig", the installed printer options of a printer: a 32-byte
// REG_BINARY record {16-bit version, 2 bytes, 32-bit packed options, the
// rest the printer interface's}; reading it and its 2-bit fields, editing
// the packed word in memory.
#include <cstring>

#include "common/spoolaccess.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/store/reclist.h"

namespace {

constexpr DWORD kPackedOffset = 4;
constexpr DWORD kFlagBit = 10;

// Outcome of reading the value.
enum class ConfigRead { kRead, kUnreadable, kWrongSize };

// Reads "PrinterConfig" into `buffer` when it is exactly 32 bytes. A value
// that is absent or empty is stored again empty, as the readers of this
// value have always done. One of another size is reported with
// ERROR_INVALID_DATA and kept, so a newer or damaged record is not lost; one
// whose size query or read fails is kept as well (the error as the last
// error), so a read that fails now does not erase the installed options.
ConfigRead ReadConfig(HANDLE printer, BYTE* buffer) {
  DWORD needed = 0;
  DWORD type = 0;
  DWORD result = TvrGetPrinterDataA(printer, kPrinterConfigValue, &type, nullptr, 0, &needed);
  const bool sized = result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
  if (!sized && result != ERROR_FILE_NOT_FOUND) {
    SetLastError(result);
    return ConfigRead::kUnreadable;
  }
  if (sized && needed > 0 && needed != kPrinterConfigSize) {
    SetLastError(ERROR_INVALID_DATA);
    return ConfigRead::kWrongSize;
  }
  BYTE bytes[kPrinterConfigSize] = {};
  if (sized && needed == kPrinterConfigSize) {
    DWORD got = 0;
    result = TvrGetPrinterDataA(printer, kPrinterConfigValue, &type, bytes, sizeof bytes, &got);
    if (result == ERROR_SUCCESS && got == kPrinterConfigSize) {
      memcpy(buffer, bytes, kPrinterConfigSize);
      return ConfigRead::kRead;
    }
    SetLastError(result != ERROR_SUCCESS ? result : ERROR_INVALID_DATA);
    return ConfigRead::kUnreadable;
  }
  TvrSetPrinterDataA(printer, kPrinterConfigValue, REG_BINARY, bytes, 0);
  return ConfigRead::kUnreadable;
}

// The first bit of the 2-bit field that GetPrinterConfigField reads for
// `kind`, or -1.
int ReadFieldBit(WORD kind) { return kind >= 9 && kind <= 13 ? 8 - 2 * (kind - 9) : -1; }

// The first bit and width of the field that SetPrinterConfigField sets for
// `kind`; false for a kind without a field.
bool WriteField(WORD kind, int* bit, int* width) {
  *width = 2;
  if (kind >= 1 && kind <= 5) {
    *bit = 8 - 2 * (kind - 1);
  } else if (kind == 32) {
    *bit = 11;
    *width = 1;
  } else if (kind == 33 || kind == 48) {
    *bit = 12;
  } else {
    return false;
  }
  return true;
}

}  // namespace

BOOL GetPrinterConfigField(LPVOID, HANDLE printer, WORD kind, WORD* field) {
  int bit = ReadFieldBit(kind);
  if (bit < 0 || field == nullptr) return FALSE;
  BYTE record[kPrinterConfigSize] = {};
  *field = 0;
  if (ReadConfig(printer, record) == ConfigRead::kRead)
    *field = static_cast<WORD>(Get32Le(record + kPackedOffset) >> bit & 3);
  return TRUE;
}

BOOL SetPrinterConfigField(LPVOID, HANDLE, WORD version, BOOL flag, WORD type, WORD kind, WORD value,
                           const BYTE* valuePointer, BYTE* record) {
  if (record == nullptr) return FALSE;
  Put16Le(record, version);
  DWORD packed = Get32Le(record + kPackedOffset);
  if (type == 3) {
    packed = flag ? packed | 1u << kFlagBit : packed & ~(1u << kFlagBit);
  } else {
    int bit = 0, width = 0;
    if (type != 1 || !WriteField(kind, &bit, &width)) return FALSE;
    DWORD mask = (1u << width) - 1;
    DWORD setting = valuePointer != nullptr ? *valuePointer : (flag ? value : 0);
    packed = (packed & ~(mask << bit)) | (setting & mask) << bit;
  }
  Put32Le(record + kPackedOffset, packed);
  return TRUE;
}

int ReadPrinterConfig(HANDLE printer, BYTE* buffer) {
  if (buffer == nullptr) return 1;
  return ReadConfig(printer, buffer) == ConfigRead::kRead ? 0 : 1;
}
