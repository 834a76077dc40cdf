// The model database: model lookup by driver name and INI alias, the model
// records and device tables in this DLL's resources, the character-set table
// and masks, the user's country, and the loader of the dialog DLL.
#include "pclui/model/tables/modeldb.h"

#include <cstring>

#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

// The character sets that device fonts may use, one row per symbol set.
constexpr CODEPAGETABLE kCodePageTable[kCodePageRows] = {
    {"19U", 0, 629, 1, 0x1, 0, "W1"},        {"9E", 238, 293, 2, 0x2, 0, "WE"},
    {"9R", 204, 306, 3, 0x4, 0, "WR"},       {"5T", 162, 180, 4, 0x10, 0, "WT"},
    {"19L", 186, 620, 5, 0x80, 0, "WL"},     {"9G", 161, 295, 6, 0x8, 0, "WG"},
    {"18H", 130, 584, 7, 0x200000, 0, ""},   {"18T", 136, 596, 8, 0x100000, 0, ""},
    {"18C", 134, 579, 9, 0x40000, 0, ""},    {"19K", 128, 619, 10, 0x20000, 0, ""},
};

namespace {

// The INI file of the model aliases, in the Windows directory.
constexpr char kDriverIni[] = "VJKEW2DD.INI";
// The character-set list: an 8-byte head, then 8-byte entries, 88 bytes at most.
constexpr size_t kCharSetListMax = 88;
constexpr size_t kTableHead = 8;
constexpr size_t kEntry8 = 8;
// The dialog DLL, under both of its names.
constexpr const char* kDialogDllNames[2] = {"VJKEW2DU.DLL", "VJKEW2DU.DLL"};

// The symbol-set value of a row, number x 32 + letter - 64, so that the
// table above can be checked against its own texts.
constexpr int SymbolSetValue(const char* text) {
  int number = 0;
  while (*text >= '0' && *text <= '9') number = number * 10 + (*text++ - '0');
  return number * 32 + *text - 64;
}
constexpr bool CodePageTableConsistent() {
  for (int i = 0; i < kCodePageRows; ++i) {
    if (SymbolSetValue(kCodePageTable[i].symbolSet) != kCodePageTable[i].symbolSetValue) return false;
    if (kCodePageTable[i].row != static_cast<DWORD>(i + 1)) return false;
  }
  return true;
}
static_assert(CodePageTableConsistent());

// True when the code page converts text here (the platform's test of a code
// page that IsValidCodePage would answer).
bool CodePageIsValid(UINT codePage) {
  WCHAR unit = 0;
  return codePage != 0 && MultiByteToWideChar(codePage, 0, "A", 1, &unit, 1) == 1;
}

// The decimal number at the start of `text`, or -1 when it has no digit.
int ParseDecimal(const char* text) {
  int value = -1;
  for (; *text >= '0' && *text <= '9'; ++text) value = (value < 0 ? 0 : value * 10) + (*text - '0');
  return value;
}

// The user's country code, or -1 when the locale value cannot be read.
int UserCountryCode() {
  char buffer[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, sizeof buffer) == 0) return -1;
  return ParseDecimal(buffer);
}

}  // namespace

WORD ReadLe16(const BYTE* data, size_t size, size_t offset) {
  if (data == nullptr || offset > size || size - offset < 2) return 0;
  return Get16Le(data + offset);
}

DWORD ReadLe32(const BYTE* data, size_t size, size_t offset) {
  if (data == nullptr || offset > size || size - offset < 4) return 0;
  return Get32Le(data + offset);
}

bool HasPclDevmodeSize(const DEVMODEW* devmode) {
  return devmode != nullptr && devmode->dmSize == sizeof(DEVMODEW) &&
         devmode->dmSize + devmode->dmDriverExtra == kPclDevmodeSize;
}

PCLMODELREC DevmodeModelRecord(const DEVMODEW* devmode) {
  return reinterpret_cast<const PCLDEVMODE*>(devmode)->modelRecord;
}

int GetModelIndex(HMODULE module, LPCSTR driverName) {
  if (driverName == nullptr) return -1;
  char model[kModelNameSize + 1] = {};
  GetPrivateProfileStringA(driverName, "Model", driverName, model, sizeof model, kDriverIni);
  for (int index = 0;; ++index) {
    char name[kModelNameSize + 1] = {};
    if (LoadStringA(module, kModelNameBase + index, name, sizeof name) == 0) return -1;
    if (lstrcmpiA(name, model) == 0) return index;
  }
}

BOOL LoadModelRecord(LPBYTE buffer, int index, HMODULE module) {
  if (buffer == nullptr || index < 0) return FALSE;
  char name[kModelNameSize + 1] = {};
  if (LoadStringA(module, kModelNameBase + index, name, sizeof name) == 0) return FALSE;
  CopyStringPadA(reinterpret_cast<LPSTR>(buffer), name, kModelNameSize);
  return LoadDeviceResource(module, RT_PCL_MODELREC, kModelRecordBase + index, buffer + kModelNameSize,
                            sizeof(PCLMODELREC)) == sizeof(PCLMODELREC);
}

WORD LoadDeviceResource(HMODULE module, UINT type, UINT id, LPVOID buffer, UINT maximum) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (found == nullptr) return 0;
  const DWORD size = SizeofResource(module, found);
  if (buffer == nullptr || maximum == 0 || size == 0) return static_cast<WORD>(size);
  const void* bytes = LockResource(LoadResource(module, found));
  if (bytes == nullptr) return 0;
  const DWORD count = size < maximum ? size : maximum;
  std::memcpy(buffer, bytes, count);
  return static_cast<WORD>(count);
}

void MaskDevmodeCharSets(HMODULE module, DEVMODEW* devmode) {
  if (!HasPclDevmodeSize(devmode)) return;
  PCLDEVMODE* pcl = reinterpret_cast<PCLDEVMODE*>(devmode);
  BYTE list[kCharSetListMax] = {};
  const WORD size = LoadDeviceResource(module, RT_PCL_CHARSETS, pcl->modelRecord.charSetList + 1u, list, sizeof list);
  DWORD allowed1 = 0, allowed2 = 0;
  const WORD count = ReadLe16(list, size, 0);
  for (WORD i = 0; i < count; ++i) {
    const size_t entry = kTableHead + i * kEntry8;
    if (entry + kEntry8 > size) break;
    const WORD row = ReadLe16(list, size, entry + 4);
    if (row >= kCodePageRows || !CodePageIsValid(ReadLe16(list, size, entry))) continue;
    allowed1 |= kCodePageTable[row].mask1;
    allowed2 |= kCodePageTable[row].mask2;
  }
  pcl->charSetMask1 &= allowed1;
  pcl->charSetMask2 &= allowed2;
}

TVR_EXPORT BOOL WINAPI isUSA() {
  const int country = UserCountryCode();
  if (country < 0) return FALSE;
  switch (country) {
    case 1: case 2: case 50: case 51: case 53: case 54: case 56: case 57: case 58: case 59:
      return TRUE;
    default:
      return country >= 500 && country <= 599;
  }
}

BYTE GetCountryDBCSCharset() {
  const int country = UserCountryCode();
  if (country == 81) return 128;
  if (country == 82) return 129;
  return 0;
}

HMODULE LoadDialogDll(WORD choice) {
  char path[MAX_PATH + 1];
  if (!ModuleFolderFile(kDialogDllNames[choice == 0 ? 0 : 1], path)) return nullptr;
  return LoadLibraryA(path);
}
