// FillUiData and DestroyUiData: the sheet context built on its own heap from
// the printer's settings and a caller's DEVMODE, and released with it.
#include "psui/core/uidata.h"

#include <cstring>

#include "psui/core/devcaps.h"
#include "psui/core/environ.h"
#include "psui/core/forms.h"
#include "psui/core/ourdir.h"
#include "psui/core/ppdload.h"

namespace {

// The initial size of a context's heap.
constexpr SIZE_T kUiHeapInitial = 8192;

// The names, the working record and the printer properties; FALSE when the
// printer has no names or the record cannot be built.
BOOL FillFromPrinter(UIDATA* ui, const DEVMODEW* callerDm) {
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(ui->printer, 2));
  if (info == nullptr) return FALSE;
  if (info->pDriverName != nullptr && info->pPrinterName != nullptr) {
    ui->driverName = GetStringFromUnicode(info->pDriverName, ui->heap);
    ui->printerName = GetStringFromUnicode(info->pPrinterName, ui->heap);
  }
  GlobalFree(info);
  if (ui->driverName == nullptr || ui->printerName == nullptr) return FALSE;
  PRINTERDATA* printerData = nullptr;
  if (!ExtDeviceModeNT(ui->printer, ui->printerName, callerDm, &ui->devMode, &printerData, ui->ppd,
                       DM_IN_BUFFER | DM_OUT_BUFFER))
    return FALSE;
  ui->printerData = *printerData;
  GlobalFree(printerData);
  // The run-time key field of a record handed in by a caller means nothing
  // here; only this context's own opening of the list key may be closed.
  ui->devMode.userListKey = nullptr;
  VALIDATEDFORM form{};
  ValidateDevModeForm(ui->printer, &ui->devMode, &form, ui->ppd);
  ui->devMode.dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
  memset(ui->printerPicture, 0, sizeof(ui->printerPicture));
  return TRUE;
}

}  // namespace

UIDATA* FillUiData(HANDLE printer, const DEVMODEW* callerDm) {
  HANDLE heap = HeapCreate(0, kUiHeapInitial, 0);
  if (heap == nullptr) return nullptr;
  auto* ui = static_cast<UIDATA*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UIDATA)));
  if (ui == nullptr) {
    HeapDestroy(heap);
    return nullptr;
  }
  ui->self = ui;
  ui->selfAgain = ui;
  ui->printer = printer;
  ui->heap = heap;
  ui->ppd = LoadPrinterPpd(printer);
  if (ui->ppd != nullptr && FillFromPrinter(ui, callerDm)) return ui;
  if (ui->ppd != nullptr) UnloadPpdFile(ui->ppd);
  HeapDestroy(heap);
  return nullptr;
}

BOOL IsValidUiData(const UIDATA* uidata) {
  return uidata != nullptr && uidata->self == uidata && uidata->selfAgain == uidata;
}

void DestroyUiData(UIDATA* uidata) {
  if (!IsValidUiData(uidata)) return;
  if (uidata->devMode.userListKey != nullptr) RegCloseKey(uidata->devMode.userListKey);
  if (uidata->ppd != nullptr) UnloadPpdFile(uidata->ppd);
  HeapDestroy(uidata->heap);
}
