// FillPclUiData: the context of a PCL property sheet on its private heap,
// with the working PCLDEVMODE, the refresh of its printer-scope fields, the
// model's capability arrays, the installed configuration of "PrinterConfig",
// the help file and the administrator test.
#include "pclui/interface/pcluidata.h"

#include <cstring>

#include "byteorder.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/store/drvcfgstore.h"
#include "pclui/model/store/userstore.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr DWORD kDevmodeBuffer = sizeof(PCLDEVMODE) + 1;
constexpr SIZE_T kWatermarkInfoSize = 204;
constexpr char kRefreshProcName[] = "RefreshProc";
constexpr char kDefDrvCfgData[] = "DefDrvCfgData";
constexpr WORD kPrinterConfigVersion = 1;

// Blocks come back zeroed, and the code relies on it: counts and array pointers that are never
// filled read as 0 and null. Blocks on the private heap need no free of their own, since
// destroying the heap releases them.
LPVOID Alloc(HANDLE heap, SIZE_T bytes) { return HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes); }

// The narrow form of a wide text on the heap, as long as the conversion needs.
LPSTR NarrowOnHeap(HANDLE heap, LPCWSTR text) {
  if (text == nullptr) return nullptr;
  // The length -1 makes the conversion include the terminator, so the size measured here is the
  // whole allocation.
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return nullptr;
  auto* narrow = static_cast<LPSTR>(Alloc(heap, size));
  if (narrow != nullptr) WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, size, nullptr, nullptr);
  return narrow;
}

// A wide text cut into a narrow field of `size` bytes, zero-padded and terminated.
void NarrowField(LPCWSTR text, char* field, int size) {
  std::memset(field, 0, size);
  // One byte is held back for the terminator. A text that does not fit is left unterminated by the
  // conversion, which is why the last byte is set afterwards.
  if (text != nullptr) WideCharToMultiByte(CP_ACP, 0, text, -1, field, size - 1, nullptr, nullptr);
  field[size - 1] = '\0';
}

// The printer's installed defaults: model defaults of its driver with the
// install-time and stored configuration applied; their printer-scope fields
// go into the working record. Skipped when the record cannot be allocated.
void RefreshPrinterScope(PCLUIDATA* context) {
  // The defaults are built in a scratch record so that the working record's other fields, which
  // may come from the caller's devmode, are not touched.
  auto* fresh = static_cast<PCLDEVMODE*>(Alloc(context->heap, sizeof(PCLDEVMODE)));
  if (fresh == nullptr) return;
  if (context->driverName != nullptr)
    lstrcpynW(fresh->dmPublic.dmDeviceName, context->driverName, CCHDEVICENAME);
  NarrowField(context->driverName, fresh->driverNameA, sizeof fresh->driverNameA);
  const char* name = context->printerNameA != nullptr ? context->printerNameA : "";
  const char* cut = name;
  // Only a name that starts with two backslashes is cut, after its last backslash: \\server\queue
  // becomes queue. The shortened name is also the one passed to LoadDefDrvCfgData below.
  if (name[0] == '\\' && name[1] == '\\')
    for (const char* p = name; *p != '\0'; ++p)
      if (*p == '\\') cut = p + 1;
  lstrcpynA(fresh->printerNameA, cut, sizeof fresh->printerNameA);
  SetDefaultPclDevMode(context->pclUiModule, fresh, 7, 0xFFFF, context->printer, context->printerName);
  // The order matters: the model defaults come first, and the installed and stored configurations
  // are then laid over them.
  ApplyInstalledDrvCfg(fresh, context->printer);
  LoadDefDrvCfgData(fresh->printerNameA, kDefDrvCfgData, fresh, context->printer, FALSE, TRUE);
  CopyPrinterScope(context->workingDevmode, fresh);
  HeapFree(context->heap, 0, fresh);
}

// Two word arrays of `count` entries on the heap; false when one fails.
bool AllocArrays(HANDLE heap, int count, LPWORD* first, LPWORD* second, LPWORD* third) {
  for (LPWORD* array : {first, second, third}) {
    // The third address may be null, as for the sources, which need two arrays. A count of 0 still
    // allocates one word. Arrays made before a failure stay on the heap until it is destroyed.
    if (array == nullptr) continue;
    *array = static_cast<LPWORD>(Alloc(heap, sizeof(WORD) * (count > 0 ? count : 1)));
    if (*array == nullptr) return false;
  }
  return true;
}

// Each table is read twice, once to size the arrays and once to fill them. The working record must
// be complete, because its model record selects the tables.
bool FillCapabilities(PCLUIDATA* context) {
  const PCLDEVMODE& dm = *context->workingDevmode;
  const int sources = FillSourceCaps(dm, nullptr, nullptr);
  if (sources < 0 || !AllocArrays(context->heap, sources, &context->sourceBits, &context->sourcePositions, nullptr))
    return false;
  context->sourceCount = static_cast<DWORD>(FillSourceCaps(dm, context->sourceBits, context->sourcePositions));
  const int trays = FillTrayCaps(dm, nullptr, nullptr, nullptr);
  if (trays < 0 || !AllocArrays(context->heap, trays, &context->trayIds, &context->trayBits, &context->traySlots))
    return false;
  const int filled = FillTrayCaps(dm, context->trayIds, context->trayBits, context->traySlots);
  // The second call loads the dialog DLL again, so it can fail even though the first one
  // succeeded.
  if (filled < 0) return false;
  context->trayCount = static_cast<DWORD>(filled);
  const int bins = FillBinCaps(dm, nullptr, nullptr, nullptr);
  if (bins < 0) return false;
  // A model without bins is valid: the count stays 0 and the arrays stay null.
  if (bins == 0) return true;
  if (!AllocArrays(context->heap, bins, &context->binNameIds, &context->binBits, &context->binSlots)) return false;
  context->binCount = static_cast<DWORD>(FillBinCaps(dm, context->binNameIds, context->binBits, context->binSlots));
  return true;
}

// What a read of "PrinterConfig" found.
enum class ConfigState { kSound, kAbsentOrDamaged, kUnreadable };

// The value holds a version word at 0 and the body's words from offset 4, little-endian. The body
// is written only when the result is kSound, so the caller may fill it with defaults otherwise.
ConfigState ReadInstalledConfig(HANDLE printer, DWORD* body) {
  BYTE value[kPrinterConfigSize] = {};
  DWORD type = 0, needed = 0;
  const DWORD result = TvrGetPrinterDataA(printer, kPrinterConfigValue, &type, value, sizeof value, &needed);
  // ERROR_MORE_DATA means that the stored value is larger than this layout, so it counts as
  // damaged. Other errors say nothing about the value and must not lead to its replacement.
  if (result == ERROR_FILE_NOT_FOUND || result == ERROR_MORE_DATA) return ConfigState::kAbsentOrDamaged;
  if (result != ERROR_SUCCESS) return ConfigState::kUnreadable;
  if (needed != kPrinterConfigSize || Get16Le(value) != kPrinterConfigVersion) return ConfigState::kAbsentOrDamaged;
  for (int w = 0; w < kPrinterConfigWords; ++w) body[w] = Get32Le(value + 4 + 4 * w);
  return ConfigState::kSound;
}

// The layout has to match what ReadInstalledConfig expects. The outcome of the write is not
// reported, so after a refused write the defaults exist only in the context.
void WriteInstalledConfig(HANDLE printer, const DWORD* body) {
  BYTE value[kPrinterConfigSize] = {};
  Put16Le(value, kPrinterConfigVersion);
  for (int w = 0; w < kPrinterConfigWords; ++w) Put32Le(value + 4 + 4 * w, body[w]);
  TvrSetPrinterDataA(printer, kPrinterConfigValue, REG_BINARY, value, sizeof value);
}

// These are copies, so a later change of the model record in the working devmode does not reach
// them until this runs again.
void CopyModelWords(PCLUIDATA* context) {
  const PCLMODELREC& model = context->workingDevmode->modelRecord;
  context->colorCaps = model.colorCaps;
  context->fontCaps = model.fontCaps;
  context->jobCaps = model.jobCaps;
  context->dialogDllChoice = model.modelClass;
  context->dialogValue = model.dialogValue;
  context->printRate = model.printRate;
  context->paperTable = model.paperTable;
}

// Everything after the heap and the context exist; false fails the build.
bool FillContext(PCLUIDATA* context, const DEVMODEW* input) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(context->printer, 2));
  if (info == nullptr) return false;
  // The strings in the printer info point into this block, so they are copied to the private heap
  // before the guard frees it on return.
  auto freeInfo = ScopeGuard([info] { GlobalFree(info); });
  HANDLE heap = context->heap;
  context->driverName = GetStringFromUnicode(info->pDriverName, heap);
  context->printerName = GetStringFromUnicode(info->pPrinterName, heap);
  context->printerNameA = NarrowOnHeap(heap, info->pPrinterName);
  context->workingDevmode = static_cast<PCLDEVMODE*>(Alloc(heap, kDevmodeBuffer));
  context->defaultDevmode = static_cast<PCLDEVMODE*>(Alloc(heap, kDevmodeBuffer));
  if (context->driverName == nullptr || context->printerName == nullptr || context->printerNameA == nullptr ||
      context->workingDevmode == nullptr || context->defaultDevmode == nullptr)
    return false;
  HMODULE module = context->pclUiModule;
  // The first pass builds a complete record without the caller's input, and the second merges that
  // input into it. Bit 0x8000 in the result marks failure in both.
  if (MakePclEnvironment(context->printer, module, context->workingDevmode, context->driverName, nullptr, 2) & 0x8000)
    return false;
  if (input != nullptr &&
      (MakePclEnvironment(context->printer, module, context->workingDevmode, context->driverName, input,
                          kPclEnvMerge) & 0x8000))
    return false;
  // This runs after the merge so that the printer-scope fields come from the installation,
  // whatever the caller's devmode contained. The capability calls follow because they read the
  // finished model record.
  RefreshPrinterScope(context);
  FillCustomSizeLimits(context);
  FillCodePageCaps(context);
  if (!FillCapabilities(context)) return false;
  context->metric = isUSA() ? 0 : 1;
  // Must come before LoadInstalledConfig, which returns early for kNoModelIndex and picks the
  // default source by this index.
  context->modelIndex = context->workingDevmode->modelRecord.optionModel;
  // The path may be null, and the build goes on without a help file.
  context->helpFile = GetHelpFilePath(context->printer, heap);
  LoadInstalledConfig(context);
  CopyModelWords(context);
  lstrcpynA(context->refreshProcName, kRefreshProcName, sizeof context->refreshProcName);
  context->watermarkWork1 = static_cast<LPBYTE>(Alloc(heap, kWatermarkInfoSize));
  context->watermarkWork2 = static_cast<LPBYTE>(Alloc(heap, kWatermarkInfoSize));
  if (context->watermarkWork1 == nullptr || context->watermarkWork2 == nullptr) return false;
  context->administrator = HasPrinterAdminAccessW(context->printerName);
  context->holdOptionsEditable = 1;
  return true;
}

}  // namespace

// A printer whose value merely could not be read now may hold a sound one:
// it keeps it, and the sheet works with the model's defaults.
void LoadInstalledConfig(PCLUIDATA* context) {
  // Without a known model there are no defaults to choose, so the configuration is left as it is.
  if (context == nullptr || context->modelIndex == kNoModelIndex) return;
  const ConfigState state = ReadInstalledConfig(context->printer, context->installedConfig);
  if (state == ConfigState::kSound) return;
  SetPrinterConfigDefaults(context, context->installedConfig);
  // Only a missing or damaged value is replaced, which spares later reads the same fallback if the
  // write succeeds.
  if (state == ConfigState::kAbsentOrDamaged) WriteInstalledConfig(context->printer, context->installedConfig);
}

// FillPclUiData stores the context's own address in both fields, so a block that was copied
// elsewhere or never filled does not pass. The pointer must still refer to readable memory.
BOOL IsValidPclUiData(const PCLUIDATA* context) {
  return context != nullptr && context->self == context && context->selfEnd == context;
}

// The caller owns the result and gives it back through DestroyPclUiData. The printer handle is
// only borrowed: it has to stay open while the context uses it, and it is not closed here or
// there.
PCLUIDATA* FillPclUiData(HANDLE printer, const DEVMODEW* input) {
  // Flag 1 is HEAP_NO_SERIALIZE, so the heap must not be used by two threads at once. The maximum
  // size of 0 lets it grow.
  HANDLE heap = HeapCreate(1, 8192, 0);
  if (heap == nullptr) return nullptr;
  auto* context = static_cast<PCLUIDATA*>(Alloc(heap, sizeof(PCLUIDATA)));
  if (context == nullptr) {
    HeapDestroy(heap);
    return nullptr;
  }
  context->printer = printer;
  context->heap = heap;
  context->self = context->selfEnd = context;
  context->pclUiModule = gPclUiModule;
  // Destroying the heap releases the context and whatever FillContext had allocated on it, so that
  // function can return false at any step without cleaning up the heap.
  if (!FillContext(context, input)) {
    HeapDestroy(heap);
    return nullptr;
  }
  return context;
}

void DestroyPclUiData(PCLUIDATA* context) {
  if (context == nullptr) return;
  // The option records are global memory outside the private heap and need their own free. This
  // has to happen before HeapDestroy, because the context that holds their pointers lies on that
  // heap.
  if (context->optRecs != nullptr) GlobalFree(context->optRecs);
  if (context->appliedOptRecs != nullptr) GlobalFree(context->appliedOptRecs);
  HeapDestroy(context->heap);
}

LPWSTR GetStringFromUnicode(LPCWSTR text, HANDLE heap) {
  if (text == nullptr) return nullptr;
  // The added unit is the terminator, which the copy takes along.
  const int units = lstrlenW(text) + 1;
  auto* copy = static_cast<LPWSTR>(Alloc(heap, sizeof(WCHAR) * units));
  if (copy != nullptr) std::memcpy(copy, text, sizeof(WCHAR) * units);
  return copy;
}

LPWSTR GetHelpFilePath(HANDLE printer, HANDLE heap) {
  DWORD needed = 0;
  // The first call passes no buffer and only asks for the size. A size below the structure means
  // that there is no usable answer, and the driver directory is tried instead.
  TvrGetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed >= sizeof(DRIVER_INFO_3W)) {
    auto* info = static_cast<DRIVER_INFO_3W*>(GlobalAlloc(GPTR, needed));
    auto freeInfo = ScopeGuard([info] { GlobalFree(info); });
    if (info != nullptr && TvrGetPrinterDriverW(printer, nullptr, 3, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
        info->pHelpFile != nullptr && info->pHelpFile[0] != 0)
      return GetStringFromUnicode(info->pHelpFile, heap);
  }
  static constexpr WCHAR kHelpName[] = u"VJKEW2DA.HLP";
  needed = 0;
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  // The size is reported in bytes, while the allocation counts characters, with room for the
  // backslash, the name and a terminator. For 80 bytes that is 40 + 1 + 12 + 1 = 54 characters.
  const DWORD units = needed / sizeof(WCHAR) + 1 + static_cast<DWORD>(lstrlenW(kHelpName)) + 1;
  auto* path = static_cast<LPWSTR>(Alloc(heap, sizeof(WCHAR) * units));
  if (path == nullptr) return nullptr;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), needed, &needed)) {
    HeapFree(heap, 0, path);
    return nullptr;
  }
  // The path is put together without a test that the file exists.
  lstrcatW(path, u"\\");
  lstrcatW(path, kHelpName);
  return path;
}

// The test is the open itself: asking for PRINTER_ALL_ACCESS succeeds only for a user who holds
// those rights. The handle is closed at once. FALSE can also mean that the printer could not be
// opened for another reason, such as an unknown name.
BOOL HasPrinterAdminAccessW(LPCWSTR printerName) {
  if (printerName == nullptr) return FALSE;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &defaults) || printer == nullptr) return FALSE;
  ClosePrinter(printer);
  return TRUE;
}

// Works like the wide form, for callers that hold a narrow name.
BOOL HasPrinterAdminAccessA(LPCSTR printerName) {
  if (printerName == nullptr) return FALSE;
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<LPSTR>(printerName), &printer, &defaults) || printer == nullptr) return FALSE;
  ClosePrinter(printer);
  return TRUE;
}
