// The kept paper of a stale stored record (RetainFormTypeCurSetting) and the
// work of the DEVMODE calls (ExtDeviceModeNT): the current record merged
// with a checked caller's record and handed out.
#include <cstring>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "common/strfmt.h"
#include "psui/core/devmode.h"
#include "psui/core/environ.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Reads "UpdatePaperName" into `name` (32 units, terminated); FALSE when absent.
BOOL ReadUpdatePaperName(HANDLE printer, WCHAR name[32]) {
  // Zeroed, so a value shorter than 64 bytes still ends in a null unit. A longer one makes the
  // read fail with ERROR_MORE_DATA and counts as absent.
  BYTE bytes[64] = {};
  DWORD type = 0;
  DWORD needed = 0;
  DWORD r = TvrGetPrinterDataW(printer, u"UpdatePaperName", &type, bytes, sizeof(bytes), &needed);
  if (r != ERROR_SUCCESS) return FALSE;
  for (int i = 0; i < 32; i++) name[i] = Get16Le(bytes + 2 * i);
  name[31] = 0;
  return TRUE;
}

}  // namespace

// The first call for a printer takes the paper from `oldDm` and records it in printer data; once
// "UpdatePaperName" can be read, the recorded paper is used and `oldDm` is no longer looked at. In
// both cases the default record comes first and the paper is laid over it, since SetDefaultDevMode
// would overwrite it.
BOOL RetainFormTypeCurSetting(HANDLE printer, const PSDEVMODE* oldDm, PSDEVMODE* dm, LPCWSTR deviceName,
                              PPDOBJ* ppd, BOOL a4) {
  if (printer == nullptr || oldDm == nullptr || dm == nullptr || ppd == nullptr) return 0;
  WCHAR name[32] = {};
  if (!ReadUpdatePaperName(printer, name)) {
    SHORT paper = oldDm->dm.dmPaperSize;
    memcpy(name, oldDm->dm.dmFormName, sizeof(name));
    name[31] = 0;
    SetDefaultDevMode(dm, deviceName, ppd, a4);
    dm->dm.dmPaperSize = paper;
    memcpy(dm->dm.dmFormName, name, sizeof(name));
    TvrSetPrinterDataW(printer, u"UpdatePaperName", REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof(name));
    // Through WORD, so that a negative SHORT is not sign-extended: 0x8001 is stored as 0x00008001,
    // not 0xFFFF8001. The cast to SHORT on reading restores it.
    DWORD size = WORD(paper);
    TvrSetPrinterDataW(printer, u"UpdatePaperSize", REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof(size));
    return 1;
  }
  SetDefaultDevMode(dm, deviceName, ppd, a4);
  memcpy(dm->dm.dmFormName, name, sizeof(name));
  DWORD size = 0;
  DWORD type = 0;
  DWORD needed = 0;
  // If the number is absent or not four bytes long, the default record's dmPaperSize stays beside
  // the kept form name.
  if (TvrGetPrinterDataW(printer, u"UpdatePaperSize", &type, reinterpret_cast<BYTE*>(&size), sizeof(size), &needed) ==
          ERROR_SUCCESS &&
      needed == sizeof(size))
    dm->dm.dmPaperSize = static_cast<SHORT>(size);
  return 1;
}

// The result is assembled in a private block and copied out last, so `callerDm` and `outDm` may be
// the same buffer, and a failure leaves the outputs untouched.
BOOL ExtDeviceModeNTEx(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* callerDm, DWORD callerSize,
                       PSDEVMODE* outDm, PRINTERDATA** printerDataOut, PPDOBJ* ppd, DWORD mode) {
  char name[64];
  char trace[256];
  NarrowForTrace(deviceName, name, sizeof(name));
  SPRINTF(trace, "TorvaneDLL--DrvExtDeviceModeNT()\n,%x, %s, %x, %x, %x, %x, %u", DWORD(uintptr_t(printer)), name,
          DWORD(uintptr_t(callerDm)), DWORD(uintptr_t(outDm)), DWORD(uintptr_t(printerDataOut)),
          DWORD(uintptr_t(ppd)), mode);
  auto* work = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, sizeof(PSDEVMODE)));
  if (work == nullptr) return 0;
  PRINTERDATA* printerData = nullptr;
  if (!MakeEnvironment(printer, deviceName, work, &printerData, ppd)) {
    GlobalFree(work);
    return 0;
  }
  // A caller's record that does not pass the check is ignored; the call goes on with the printer's
  // current settings and still answers 1.
  if ((mode & DM_IN_BUFFER) && CheckCallerDevMode(callerDm, callerSize)) {
    const auto* caller = reinterpret_cast<const PSDEVMODE*>(callerDm);
    // The size is tested first because IsLatestPSDEVMODE and the copy need the whole 1804 bytes. A
    // shorter or stale record contributes only what MergeDEVMODEEx takes from it.
    if (callerSize >= PSDEVMODE_SIZE && IsLatestPSDEVMODE(caller, deviceName, ppd))
      memcpy(&work->signature1, &caller->signature1, PSDEVMODE_PRIVATE_SIZE);
    MergeDEVMODEEx(work, callerDm, callerSize, ppd);
  }
  // On a colour device whose PPD has collate code, DM_COLLATE survives only with
  // PDF_PRINTER_COLLATE set. Only the field bit is cleared; dmCollate keeps its value.
  if (PpdFindCollateCode(ppd, TRUE) != nullptr && ppd->colorDevice && !(printerData->flags & PDF_PRINTER_COLLATE))
    work->dm.dmFields &= ~DM_COLLATE;
  if ((mode & DM_OUT_BUFFER) && outDm != nullptr) memcpy(outDm, work, sizeof(PSDEVMODE));
  GlobalFree(work);
  if (printerDataOut != nullptr)
    *printerDataOut = printerData;
  else
    GlobalFree(printerData);
  return 1;
}

BOOL ExtDeviceModeNT(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* callerDm, PSDEVMODE* outDm,
                     PRINTERDATA** printerDataOut, PPDOBJ* ppd, DWORD mode) {
  // Both header sizes are 16 bits wide, so their sum cannot overflow a DWORD. A null record counts
  // as 0 bytes.
  DWORD given = callerDm != nullptr ? DWORD(callerDm->dmSize) + callerDm->dmDriverExtra : 0;
  return ExtDeviceModeNTEx(printer, deviceName, callerDm, given, outDm, printerDataOut, ppd, mode);
}
