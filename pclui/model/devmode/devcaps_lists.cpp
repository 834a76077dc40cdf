// The lists behind DrvDeviceCapabilities: the installed paper sources and
// their names, the papers (standard, user papers, custom forms, printable
// forms) with sizes and names, and the papers ready in the printer.
#include <cstring>
#include <string>

#include "common/procaddr.h"
#include "pclui/model/devmode/devcaps.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperenum.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/model/store/userstore.h"
#include "res_ids.h"

namespace {

constexpr WORD kStandardRanges[2][2] = {{1, 118}, {256, 262}};
constexpr WORD kLandscape = 2;
// Printer media codes of the bidirectional query and the papers they name.
constexpr WORD kMediaCodes[][2] = {{1, 1},    {2, 3},    {7, 5},    {9, 7},     {21, 8},   {22, 9},   {23, 11},
                                   {52, 12},  {53, 13},  {83, 34},  {84, 28},   {88, 27},  {116, 12}, {117, 13},
                                   {128, 37}, {129, 19}, {130, 20}, {224, 258}, {230, 14}, {231, 6},  {254, 257}};
// The bidirectional answer: count at 128, records (64 bytes, media code at
// 38) pointed to at 132; more records than this are not believed.
constexpr size_t kNpaCountOffset = 128, kNpaRecordsOffset = 132, kNpaRecordSize = 64, kNpaCodeOffset = 38;
constexpr DWORD kNpaMaxRecords = 1024;
constexpr char kBidiDll[] = "VJKEW2BJ.DLL";
typedef DWORD(WINAPI* GETDRVNPADATA)(LPCSTR device, LPCSTR port, DWORD kind, LPVOID* data, DWORD flags);
typedef void(WINAPI* FREEDRVNPADATA)(LPVOID data);
typedef WORD(WINAPI* GETTRAYID)(WORD index);

// A narrow name widened into a zeroed slot of `chars` wide characters.
void WidenIntoSlot(LPCSTR name, LPWSTR slot, int chars) {
  std::memset(slot, 0, chars * sizeof(WCHAR));
  if (name != nullptr && name[0] != '\0') MultiByteToWideChar(CP_ACP, 0, name, -1, slot, chars - 1);
}

// The translated name of a standard paper, empty when it cannot be loaded.
void PaperName(HMODULE dialog, WORD id, char name[kPaperNameSlot]) {
  name[0] = '\0';
  if (dialog == nullptr || CallLoadXlatedString(dialog, 0, PaperCapBitToNameId(PaperIdToCapBit(id)), name,
                                                kPaperNameSlot) <= 0)
    name[0] = '\0';
  name[kPaperNameSlot - 1] = '\0';
}

// The first part of the paper list: every standard paper of the model's mask; one
// without a format keeps a zero size, one without a name an empty name.
bool AddStandardPapers(PAPERENUM* list, const PCLDEVMODE* dm) {
  const DWORD mask = GetPaperCapMask(dm->modelRecord.paperTable);
  const bool landscape = dm->dmPublic.dmOrientation == kLandscape;
  for (const auto& range : kStandardRanges) {
    for (WORD id = range[0]; id <= range[1]; ++id) {
      if ((PaperIdToCapBit(id) & mask) == 0) continue;
      PAGEFORMAT format{};
      LONG width = 0, length = 0;
      if (GetPaperFormat(list->printerName, list->printer, &format, list->devmode, id, landscape ? kLandscape : 1,
                         dm->mirror, 1200, 0)) {
        width = MulDiv(static_cast<WORD>(format.paperWidth), 254, 1200);
        length = MulDiv(static_cast<WORD>(format.paperLength), 254, 1200);
        if (landscape) std::swap(width, length);
      }
      char name[kPaperNameSlot];
      PaperName(list->dialog, id, name);
      if (!AddEnumPaper(list, id, width, length, name)) return false;
    }
  }
  return true;
}

// Copies the enumeration's blocks into the caller's arrays.
void CopyPaperBlocks(PAPERENUM* list, LPWORD ids, LPPOINT sizes, LPWSTR names) {
  const int count = list->count;
  if (ids != nullptr && list->ids.handle != nullptr) {
    std::memcpy(ids, GlobalLock(list->ids.handle), count * sizeof(WORD));
    GlobalUnlock(list->ids.handle);
  }
  if (sizes != nullptr && list->sizes.handle != nullptr) {
    const DWORD* pairs = static_cast<const DWORD*>(GlobalLock(list->sizes.handle));
    for (int i = 0; i < count; ++i) sizes[i] = {static_cast<LONG>(pairs[2 * i]), static_cast<LONG>(pairs[2 * i + 1])};
    GlobalUnlock(list->sizes.handle);
  }
  if (names != nullptr && list->names.handle != nullptr) {
    const char* slots = static_cast<const char*>(GlobalLock(list->names.handle));
    for (int i = 0; i < count; ++i) WidenIntoSlot(slots + i * kPaperNameSlot, names + i * kCapsPaperNameChars, kCapsPaperNameChars);
    GlobalUnlock(list->names.handle);
  }
}

// Adds the translated name of paper `paper` when the model supports it and
// the name loads; false when it is not added.
bool AddReadyPaper(const PCLDEVMODE* dm, HMODULE dialog, WORD paper, LPWSTR names, int count) {
  if ((PaperIdToCapBit(paper) & GetPaperCapMask(dm->modelRecord.paperTable)) == 0) return false;
  char name[kPaperNameSlot];
  PaperName(dialog, paper, name);
  if (name[0] == '\0') return false;
  if (names != nullptr) WidenIntoSlot(name, names + count * kCapsPaperNameChars, kCapsPaperNameChars);
  return true;
}

// The bidirectional query DLL, loaded by its full path: from this DLL's own
// folder, or from the spooler's driver directory when that path cannot be
// had. Never by its bare name, since the search path would run whatever DLL
// of that name it found first. NULL when it does not load.
HMODULE LoadBidiDll() {
  char path[MAX_PATH + 1];
  if (ModuleFolderFile(kBidiDll, path)) return LoadLibraryA(path);
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), MAX_PATH, &needed))
    return nullptr;
  path[MAX_PATH - 1] = '\0';
  const size_t length = std::strlen(path);
  if (length + 1 + std::strlen(kBidiDll) > MAX_PATH) return nullptr;
  path[length] = '\\';
  std::memcpy(path + length + 1, kBidiDll, std::strlen(kBidiDll) + 1);
  return LoadLibraryA(path);
}

// The papers of the bidirectional answer, or -1 when there is none.
int QueryReadyPapers(HANDLE printer, LPCWSTR deviceName, const PCLDEVMODE* dm, HMODULE dialog, LPWSTR names) {
  char path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length + 14 >= sizeof path) return -1;
  lstrcatA(path, "\\VJRUCOMM.DLL");
  HMODULE comm = LoadLibraryA(path);
  if (comm == nullptr) return -1;
  FreeLibrary(comm);
  HMODULE bidi = LoadBidiDll();
  if (bidi == nullptr) return -1;
  auto query = GetProcAs<GETDRVNPADATA>(bidi, "GetDrvNPAData");
  auto release = GetProcAs<FREEDRVNPADATA>(bidi, "FreeDrvNPAData");
  const std::string device = NarrowText(deviceName);
  char port[MAX_PATH] = {};
  auto* printerInfo = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(printer, 2));
  if (printerInfo != nullptr && printerInfo->pPortName != nullptr)
    WideCharToMultiByte(CP_ACP, 0, printerInfo->pPortName, -1, port, sizeof port - 1, nullptr, nullptr);
  if (printerInfo != nullptr) GlobalFree(printerInfo);
  if (char* comma = std::strchr(port, ',')) *comma = '\0';
  LPVOID data = nullptr;
  int count = -1;
  if (query != nullptr && query(device.c_str(), port, 8, &data, 2) == 0 && data != nullptr) {
    count = 0;
    const BYTE* block = static_cast<const BYTE*>(data);
    DWORD records = ReadLe32(block, kNpaRecordsOffset + 4, kNpaCountOffset);
    const BYTE* record = nullptr;
    std::memcpy(&record, block + kNpaRecordsOffset, sizeof record);
    if (records > kNpaMaxRecords || record == nullptr) records = 0;
    WORD seen[std::size(kMediaCodes)] = {};
    for (DWORD r = 0; r < records; ++r) {
      const WORD code = ReadLe16(record + r * kNpaRecordSize, kNpaRecordSize, kNpaCodeOffset);
      for (size_t m = 0; m < std::size(kMediaCodes); ++m)
        if (kMediaCodes[m][0] == code && seen[m]++ == 0 && AddReadyPaper(dm, dialog, kMediaCodes[m][1], names, count))
          ++count;
    }
    if (release != nullptr) release(data);
  }
  FreeLibrary(bidi);
  return count;
}

}  // namespace

int GetBinCaps(HMODULE module, const PCLDEVMODE* devmode, LPWORD bins, LPWSTR names) {
  MODELTABLE sources;
  if (!ReadModelTable(module, RT_PCL_SOURCES, devmode->modelRecord.sourceTable, &sources)) return -1;
  HMODULE dialog = names != nullptr ? LoadDialogDll(devmode->modelRecord.modelClass) : nullptr;
  auto trayId = dialog != nullptr ? GetProcAs<GETTRAYID>(dialog, "GetTrayID") : nullptr;
  int count = 0;
  for (int entry = 0; entry < SourceCount(&sources); ++entry) {
    if ((SourceWord(&sources, entry, 0) & devmode->installedSources) == 0) continue;
    if (bins != nullptr) bins[count] = SourceWord(&sources, entry, 1);
    if (names != nullptr) {
      char name[kCapsBinNameChars + 1] = {};
      if (trayId != nullptr) CallLoadXlatedString(dialog, 1, trayId(SourceWord(&sources, entry, 2)), name, sizeof name);
      name[kCapsBinNameChars] = '\0';
      WidenIntoSlot(name, names + count * kCapsBinNameChars, kCapsBinNameChars);
    }
    ++count;
  }
  if (dialog != nullptr) FreeLibrary(dialog);
  return count;
}

int GetPaperCaps(LPCSTR printerName, HANDLE printer, const PCLDEVMODE* devmode, LPWORD ids, LPPOINT sizes,
                 LPWSTR names) {
  PCLDEVMODE dm = *devmode;
  PAPERENUM list{printerName, printer, &dm.dmPublic, {}, {}, {}, names != nullptr, nullptr, 0};
  bool started = PaperBlockStart(&list.ids, 1024, ids != nullptr);
  started = PaperBlockStart(&list.sizes, 4096, sizes != nullptr) && started;
  started = PaperBlockStart(&list.names, 4096, names != nullptr) && started;
  if (started) {
    if (list.wantNames) list.dialog = LoadDialogDll(dm.modelRecord.modelClass);
    const bool extra = (GetPaperCapMask(dm.modelRecord.paperTable) & kPaperCapUser) != 0 &&
                       (dm.graphicsMode != 2 || (dm.modelRecord.finishCaps & MODEL_FINISH_USERPAPERS) != 0);
    if (AddStandardPapers(&list, &dm) && (!extra || EnumUserPaperSizes(&list)) && EnumAssocFormSizes(&list) && extra)
      EnumPrintableFormSizes(&list);
    if (list.dialog != nullptr) FreeLibrary(list.dialog);
    CopyPaperBlocks(&list, ids, sizes, names);
  }
  PaperBlockDrop(&list.ids);
  PaperBlockDrop(&list.sizes);
  PaperBlockDrop(&list.names);
  return started ? list.count : 0;
}

int GetMediaReady(HANDLE printer, LPCWSTR deviceName, LPWSTR names, const PCLDEVMODE* devmode) {
  HMODULE dialog = LoadDialogDll(devmode->modelRecord.modelClass);
  int count = QueryReadyPapers(printer, deviceName, devmode, dialog, names);
  if (count < 0) {
    count = 0;
    for (WORD paper = 1; paper <= 262; ++paper)
      if (AddReadyPaper(devmode, dialog, paper, names, count)) ++count;
  }
  if (dialog != nullptr) FreeLibrary(dialog);
  return count;
}
