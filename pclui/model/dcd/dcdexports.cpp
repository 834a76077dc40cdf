// The driver-configuration exports of VJKEW2DA. Every record is read at its
// documented byte offsets; strings inside records are bounded by their
// fields, and a DEVMODE or block handed in is checked against the sizes the
// record gives before it is read.
#include "pclui/model/dcd/dcdexports.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/prtadmin.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/store/tagstream.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

// Support record.
constexpr size_t kSupAccessGate = 0, kSupVersion = 4, kSupConstants = 8, kSupVersionText = 20;
constexpr size_t kSupConstants2 = 148, kSupPrinterTypes = 164, kSupDocTypes = 168, kSupAccess = 172;
constexpr size_t kSupBrand = 176, kSupPrinterName = 180, kSupDriverName = 692, kSupNameSize = 512;
// Conversion request.
constexpr size_t kConvSize = 0, kConvVersion = 4, kConvDevmode = 8, kConvDevmodeSize = 12, kConvScope = 16;
// The layout is contiguous: the printer name runs from 20 to 1044, so kConvPrinterNameSize is
// 1024, and the model name takes the next 512 bytes up to 1556. The last field starts at 1720 and
// is 4 bytes long, which gives the minimum size 1724.
constexpr size_t kConvPrinterName = 20, kConvModelName = 1044, kConvConstants = 1556, kConvVersionText = 1584;
constexpr size_t kConvBlock = 1712, kConvBlockSize = 1716, kConvTail = 1720, kConvMinimum = 1724;
constexpr size_t kConvPrinterNameSize = kConvModelName - kConvPrinterName, kConvModelNameSize = 512;
// Force request.
constexpr size_t kForcePrinter = 8, kForceDriver = 12, kForceDevmode = 16, kForceScope = 24, kForceModel = 36;
constexpr size_t kForceFlags = 40, kForceBlock = 72, kForceBlockSize = 76;
// Configuration record of the callback and its context.
constexpr size_t kCfgFlags = 8, kCfgValue = 44, kCfgDriver = 52, kCfgModel = 56;
constexpr size_t kCtxDevmode = 0, kCtxOut = 4;

constexpr DWORD kOfferedPrinterTypes = 0x13E, kOfferedDocTypes = 0x41, kDocTypeMask = 0x65;
constexpr char kVersionText[] = "1.0";

DWORD Get32(const BYTE* record, size_t offset) { return Get32Le(record + offset); }
void Put32(BYTE* record, size_t offset, DWORD value) { Put32Le(record + offset, value); }
template <typename T>
T* PointerAt(const BYTE* record, size_t offset) {
  // Copying the pointer's bytes avoids an aligned or typed read inside a byte record. The width
  // copied is that of the build's own pointer, so neighbours such as the block at 1712 and its
  // size at 1716 stay apart only with 4-byte pointers.
  T* pointer = nullptr;
  std::memcpy(&pointer, record + offset, sizeof pointer);
  return pointer;
}
void PutPointer(BYTE* record, size_t offset, const void* pointer) { std::memcpy(record + offset, &pointer, sizeof pointer); }

// A text field of `size` bytes as a string (up to its NUL or the field's end).
std::string FieldText(const BYTE* record, size_t offset, size_t size) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, size));
}

// The three flags of a configuration: bit 7, bit 0 and bit 1 of three words.
bool FlagsSet(const BYTE* record, size_t offset) {
  // Other bits in the three words are ignored. The values 128, 1 and 2 that PutConstants writes
  // pass this test; 128, 1 and 1 fail it, because the third word lacks bit 1.
  return (Get32(record, offset) & 0x80) != 0 && (Get32(record, offset + 4) & 0x1) != 0 &&
         (Get32(record, offset + 8) & 0x2) != 0;
}

// Writes the constants 128, 1, 2, then after the version text 7, 5, 0, 0.
void PutConstants(BYTE* record, size_t first, size_t text, size_t second) {
  // `first` covers 12 bytes, `text` 128 and `second` 16, and the caller places them. In the
  // support record these are 8 to 19, 20 to 147 and 148 to 163, while the conversion request has
  // the second group before the text.
  Put32(record, first, 128);
  Put32(record, first + 4, 1);
  Put32(record, first + 8, 2);
  std::memset(record + text, 0, 128);
  std::memcpy(record + text, kVersionText, sizeof kVersionText);
  Put32(record, second, 7);
  Put32(record, second + 4, 5);
  Put32(record, second + 8, 0);
  Put32(record, second + 12, 0);
}

// The model record of the driver `driverName`; false when it is not a model.
bool ModelOf(const std::string& driverName, PCLMODELREC* model) {
  // A negative index must be refused before LoadModelRecord uses it. On failure `model` is left as
  // it was, so the caller has to initialise it.
  const int index = GetModelIndex(gPclUiModule, driverName.c_str());
  BYTE bytes[kModelNameAndRecordSize] = {};
  if (index < 0 || !LoadModelRecord(bytes, index, gPclUiModule)) return false;
  std::memcpy(model, bytes + kModelNameSize, sizeof *model);
  return true;
}

// A null result means the printer did not open; any other handle must be closed by the caller.
// Without `fullAccess` no defaults are passed, and the spooler picks the access.
HANDLE OpenPrinterFor(const std::string& name, bool fullAccess) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<LPSTR>(name.c_str()), &printer, fullAccess ? &defaults : nullptr)) return nullptr;
  return printer;
}

// Writes the settings as the printer's stored, spooler and per-user copies.
void StoreForcedSettings(HANDLE printer, PCLDEVMODE* target) {
  // The PIN is wiped first so that it reaches none of the copies, and the check value comes after
  // it because it has to be computed over the settings as they are stored.
  std::memset(target->holdPin, 0, sizeof target->holdPin);
  target->checkValue = PclDevmodeCRC(target);
  TvrSetPrinterDataA(printer, "CurrentDevmode", REG_BINARY, reinterpret_cast<const BYTE*>(target), sizeof *target);
  DWORD needed = 0;
  // This call only asks for the size. If it fails for another reason, `needed` stays below the
  // structure size and the function stops, with the printer-data value already written.
  TvrGetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return;
  auto freeInfo = ScopeGuard([info] { GlobalFree(info); });
  if (!TvrGetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) return;
  // The pointer now leads to the caller's settings instead of the DEVMODE inside `info`. `target`
  // must outlive the TvrSetPrinterW call, and freeing `info` does not free it.
  info->pDevMode = &target->dmPublic;
  TvrSetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), 0);
  // The per-user copy goes through a stream holding the record, which
  // writes the key and reports it to the uninstall log.
  auto* copy = static_cast<LPBYTE>(GlobalAlloc(GPTR, sizeof *target));
  // The stream frees what is attached to it, while `target` belongs to the export and is freed
  // there. That is why the stream gets a block of its own, which is freed here only when attaching
  // fails.
  PTAGSTREAM stream = nullptr;
  if (copy == nullptr || !TAGSTREAM_Create(&stream)) {
    GlobalFree(copy);
    return;
  }
  std::memcpy(copy, target, sizeof *target);
  if (!TAGSTREAM_Attach(&stream, copy, sizeof *target)) GlobalFree(copy);
  TAGSTREAM_SaveValue(&stream, nullptr, "CurrentDevmode", printer, 0);
  TAGSTREAM_Free(&stream);
}

// Applies a copy of the request's block to the printer's settings and
// stores them; the result of the force export.
DWORD ForceBlock(const BYTE* request, HANDLE printer, PCLDEVMODE* target, PCLDEVMODE* work) {
  const auto* block = PointerAt<const BYTE>(request, kForceBlock);
  const DWORD size = Get32(request, kForceBlockSize);
  // An empty block still gets one byte, since a movable block of size 0 cannot be locked. A
  // request with size 0 therefore reaches the test below and returns 1, not the out-of-memory
  // result 2.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size != 0 ? size : 1);
  auto* copy = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
  if (copy == nullptr) {
    GlobalFree(handle);
    return 2;
  }
  // The copy has one owner: DCDBlockToDevmode takes it when it is handed
  // over; only a copy that never was is freed here.
  bool handedOver = false;
  // `handedOver` is captured by reference so that the guard sees its value at exit, not the false
  // it holds now.
  auto freeCopy = ScopeGuard([&handedOver, handle] {
    if (handedOver) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
  });
  if (block == nullptr || size == 0 || !FlagsSet(request, kForceFlags)) return 1;
  std::memcpy(copy, block, size);
  const auto* driver = PointerAt<const char>(request, kForceDriver);
  const auto* model = PointerAt<const char>(request, kForceModel);
  // Both comparisons ignore case and use the names in `work`, which describes the printer as it is
  // now. The driver name is required; a null or empty model name matches any model.
  if (driver == nullptr || lstrcmpiA(driver, work->driverNameA) != 0) return 1;
  if (model != nullptr && model[0] != '\0' && lstrcmpiA(model, work->modelName) != 0) return 1;
  // This is set before the call because DCDBlockToDevmode frees the block even when it fails.
  // Setting it afterwards, or only on success, would free the block twice.
  handedOver = true;
  // The request's whole printer name opens the printer's lists.
  const auto* name = PointerAt<const char>(request, kForcePrinter);
  if (!DCDBlockToDevmode(name, copy, size, Get32(request, kForceScope), work, printer, TRUE)) return 3;
  // The block was applied to `work`; `target` is built afresh with `work` as its input DEVMODE,
  // and only `target` is stored. A failure here returns before StoreForcedSettings runs.
  if (MakePclEnvironment(printer, gPclUiModule, target, nullptr, &work->dmPublic, 10) == kPclEnvFailed) return 14;
  StoreForcedSettings(printer, target);
  SaveDefDrvCfgData(name, "DefDrvCfgData", target, printer, FALSE);
  return 0;
}

}  // namespace

TVR_EXPORT DWORD WINAPI EnumDrvCfgSupport(LPBYTE record) {
  if (record == nullptr) return 1;
  // The caller's version decides how much is filled in. The constants and the two type masks are
  // written for any version, while later fields keep their content when the version is too low.
  const DWORD version = Get32(record, kSupVersion);
  PutConstants(record, kSupConstants, kSupVersionText, kSupConstants2);
  const std::string driver = FieldText(record, kSupDriverName, kSupNameSize);
  PCLMODELREC model{};
  const bool known = ModelOf(driver, &model);
  const bool byModel = known && version >= 3;
  // A known model narrows the masks from version 3 on: a model value of 0xFF gives 0xFF & 0x13E =
  // 0x3E. For an unknown driver or a lower version the fixed masks are given.
  Put32(record, kSupPrinterTypes, byModel ? model.modelValues[1] & kOfferedPrinterTypes : kOfferedPrinterTypes);
  Put32(record, kSupDocTypes, byModel ? model.modelValues[0] & kDocTypeMask : kOfferedDocTypes);
  // The access word is written only when the 16-bit gate is not 0. It becomes 0 for a known model
  // with job capability bit 0x0008; otherwise it is 2, or 3 when the user also administers the
  // named printer.
  if (version >= 2 && Get16Le(record + kSupAccessGate) != 0) {
    DWORD access = 0;
    if (!known || (model.jobCaps & 0x0008) == 0) {
      access = 2;
      const std::string printer = FieldText(record, kSupPrinterName, kSupNameSize);
      if (!printer.empty()) {
        // The extra unit holds the NUL, which the length -1 makes part of the conversion: a name
        // of 5 bytes gets 6 units.
        std::u16string wide(printer.size() + 1, u'\0');
        MultiByteToWideChar(CP_ACP, 0, printer.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        if (IsUserAdminOnPrinter(wide.c_str())) access |= 1;
      }
    }
    Put32(record, kSupAccess, access);
  }
  // The code is 1 for an empty driver name, 2 when the name contains the searched word in exactly
  // this case, and 3 otherwise.
  if (version >= 3)
    Put32(record, kSupBrand, driver.empty() ? 1 : driver.find("Torvane") != std::string::npos ? 2 : 3);
  return 0;
}

TVR_EXPORT DWORD WINAPI EnumSpecificDrvCfgCallBack(LPBYTE context, LPBYTE configuration) {
  if (context == nullptr || configuration == nullptr) return 0;
  const auto* dm = PointerAt<const PCLDEVMODE>(context, kCtxDevmode);
  const DWORD value = Get32(configuration, kCfgValue);
  const auto* driver = PointerAt<const char>(configuration, kCfgDriver);
  const auto* model = PointerAt<const char>(configuration, kCfgModel);
  // A value of 0 is refused, so a caller that clears the out field beforehand can read 0 as no
  // match.
  if (dm == nullptr || !FlagsSet(configuration, kCfgFlags) || value == 0 || driver == nullptr || model == nullptr)
    return 0;
  // The names may fill their fields without a NUL, which lstrcmpiA needs, so bounded copies are
  // compared.
  const std::string dmDriver(dm->driverNameA, strnlen(dm->driverNameA, sizeof dm->driverNameA));
  const std::string dmModel(dm->modelName, strnlen(dm->modelName, sizeof dm->modelName));
  // A mismatch leaves the out field alone. When several configurations are passed with one
  // context, the last match remains.
  if (lstrcmpiA(driver, dmDriver.c_str()) == 0 && lstrcmpiA(model, dmModel.c_str()) == 0)
    Put32(context, kCtxOut, value);
  return 0;
}

TVR_EXPORT DWORD WINAPI ConvertPrtIntoDCD(LPBYTE request) {
  // The size is tested first because the fields used below reach up to byte 1724.
  if (request == nullptr || Get32(request, kConvSize) < kConvMinimum || Get32(request, kConvVersion) < 1) return 1;
  const DWORD dmSize = Get32(request, kConvDevmodeSize);
  const auto* dm = PointerAt<const BYTE>(request, kConvDevmode);
  // The size test comes before the validation and the copy, as the copy reads a whole PCLDEVMODE
  // from the caller's buffer.
  if (dmSize < sizeof(PCLDEVMODE) || dm == nullptr || !IsValidPclDevmodeBytes(dm, dmSize)) return 1;
  PCLDEVMODE devmode;
  std::memcpy(&devmode, dm, sizeof devmode);
  Put32(request, kConvVersion, 1);
  Put32(request, kConvTail, 0x10001);
  std::memset(request + kConvModelName, 0, kConvModelNameSize);
  // The copy brings no NUL along; the cleared field supplies it.
  std::memcpy(request + kConvModelName, devmode.modelName, strnlen(devmode.modelName, sizeof devmode.modelName));
  PutConstants(request, kConvConstants, kConvVersionText, kConvConstants + 12);
  PutPointer(request, kConvBlock, nullptr);
  Put32(request, kConvBlockSize, 0);
  const std::string name = FieldText(request, kConvPrinterName, kConvPrinterNameSize);
  // Reading needs less than full access, so a user without it gets a second try. If that fails
  // too, the block is built with a null printer handle.
  HANDLE printer = OpenPrinterFor(name, true);
  if (printer == nullptr) printer = OpenPrinterFor(name, false);
  LPBYTE block = nullptr;
  DWORD size = 0;
  const DWORD result = CreateDCDFromDevmode(&devmode, Get32(request, kConvScope), &block, &size, printer, FALSE);
  if (printer != nullptr) ClosePrinter(printer);
  // CreateDCDFromDevmode clears both outputs before it does anything else, so a failure hands back
  // a null block and size 0.
  PutPointer(request, kConvBlock, block);
  Put32(request, kConvBlockSize, size);
  return result;
}

TVR_EXPORT DWORD WINAPI Kvn2DrvForceDCDIntoPrtObj(LPBYTE request) {
  const auto* name = request != nullptr ? PointerAt<const char>(request, kForcePrinter) : nullptr;
  if (name == nullptr || name[0] == '\0') return 1;
  // There is no second try with lower access here, because the settings are going to be written to
  // this printer.
  HANDLE printer = OpenPrinterFor(name, true);
  auto closePrinter = ScopeGuard([printer] {
    if (printer != nullptr) ClosePrinter(printer);
  });
  auto* target = static_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, sizeof(PCLDEVMODE)));
  auto* work = static_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, sizeof(PCLDEVMODE)));
  // Both guards are in place before the null test, so whatever was obtained is released when one
  // of the three is missing.
  auto freeBuffers = ScopeGuard([target, work] {
    GlobalFree(target);
    GlobalFree(work);
  });
  if (printer == nullptr || target == nullptr || work == nullptr) return 2;
  const auto* input = PointerAt<const DEVMODEW>(request, kForceDevmode);
  // The last argument goes with the input: 10 when a DEVMODE is passed, 2 when it is null. `work`
  // must be built before ForceBlock, which compares the request's names with it.
  if (MakePclEnvironment(printer, gPclUiModule, work, nullptr, input, input != nullptr ? 10 : 2) == kPclEnvFailed)
    return 14;
  return ForceBlock(request, printer, target, work);
}
