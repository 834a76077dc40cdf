// The job's PCLDEVMODE of the document events: the stored settings merged
// with the application's DEVMODE, its page formats, the available memory,
// the per-program choices, the overlay macros and the paper association;
// and ConvertTagListToDevmode, a job DEVMODE built from option records.
#include <cstring>

#include "byteorder.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/events/docevents.h"
#include "pclui/events/jobesc.h"
#include "pclui/events/prnevents.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devfonts/fontsummaryfile.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/store/modelalias.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

// The narrow printer name under which the printer's lists are kept (its
// whole name, at most 63 bytes); false when it cannot be had or is empty.
bool ListPrinterName(HANDLE printer, CHAR (&name)[kListNameSize]) {
  name[0] = 0;
  BYTE* block = ReadPrinterBlock(printer, 2);
  if (block == nullptr) return false;
  ScopeGuard freeBlock([&] { GlobalFree(block); });
  LPCWSTR wide = reinterpret_cast<const PRINTER_INFO_2W*>(block)->pPrinterName;
  if (wide == nullptr) return false;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, name, kListNameSize, nullptr, nullptr);
  name[kListNameSize - 1] = 0;
  return n > 0 && name[0] != 0;
}

// A 64-byte name field as a terminated string.
void FieldText(const char* field, CHAR (&text)[kListNameSize + 1]) {
  memcpy(text, field, kListNameSize);
  text[kListNameSize] = 0;
}

// The macro language the job's overlays must have.
WORD JobMacroKind(const PCLDEVMODE* devmode) { return devmode->graphicsMode == 2 ? kMacroKindXl : kMacroKindDefault; }

// The page format of `paper` in `orientation` for the job's margin set and
// resolution; false when GetPaperFormat refuses it.
bool JobFormat(LPCSTR printerName, HANDLE printer, PCLDEVMODE* devmode, PAGEFORMAT* format, int paper,
               int orientation, int backSide, int last) {
  return GetPaperFormat(printerName, printer, format, &devmode->dmPublic, paper, orientation, backSide,
                        devmode->dmPublic.dmPrintQuality, last) != 0;
}

int OtherOrientation(SHORT orientation) { return orientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : 1; }

// Record 4 for the output paper and, when both of its orientations have a
// format, the geometry of record 1 (and with n-up of record 2) taken from
// the output paper, so that the page is laid out on the sheet it lands on.
void ApplyOutputPaper(LPCSTR printerName, HANDLE printer, PCLDEVMODE* devmode) {
  DEVMODEW& dm = devmode->dmPublic;
  PAGEFORMAT* formats = devmode->pageFormats;
  JobFormat(printerName, printer, devmode, &formats[3], devmode->alternatePaper, dm.dmOrientation, devmode->mirror, 0);
  PAGEFORMAT same{}, other{};
  if (!JobFormat(printerName, printer, devmode, &same, devmode->alternatePaper, dm.dmOrientation, devmode->mirror, 0) ||
      !JobFormat(printerName, printer, devmode, &other, devmode->alternatePaper, OtherOrientation(dm.dmOrientation),
                 devmode->mirror, 0))
    return;
  constexpr size_t kUsedPart = offsetof(PAGEFORMAT, usedPaperId);
  constexpr size_t kUsedBytes = sizeof(PAGEFORMAT) - kUsedPart;
  auto takeUsed = [&](PAGEFORMAT* to, const PAGEFORMAT& from) {
    memcpy(reinterpret_cast<BYTE*>(to) + kUsedPart, reinterpret_cast<const BYTE*>(&from) + kUsedPart, kUsedBytes);
  };
  if (devmode->pagesPerSheetIndex != 0) {
    takeUsed(&formats[0], same);
    takeUsed(&formats[1], other);
    return;
  }
  const PAGEFORMAT* pick;
  if (formats[0].printableLength > formats[0].printableWidth)
    pick = same.usedPrintableLength >= same.usedPrintableWidth ? &same : &other;
  else
    pick = same.usedPrintableLength > same.usedPrintableWidth ? &other : &same;
  takeUsed(&formats[0], *pick);
}

// Walks the printer's macros for the overlay `name`: its id when it has the
// job's language, else the name is cleared. Answers true when the name is
// settled (found either way).
bool FindOverlayMacro(HRECLIST list, char* nameField, WORD kind, WORD* id) {
  const BYTE* idItem = nullptr;
  LPCSTR name = nullptr;
  const BYTE* kindItem = nullptr;
  GetMacroItems(list, &idItem, &name, &kindItem);
  CHAR wanted[kListNameSize + 1];
  FieldText(nameField, wanted);
  if (idItem == nullptr || name == nullptr || wanted[0] == 0 || lstrcmpiA(name, wanted) != 0) return false;
  const WORD recordKind = kindItem != nullptr ? Get16Le(kindItem) : kMacroKindDefault;
  if (recordKind == kind)
    *id = Get16Le(idItem);
  else
    nameField[0] = 0;
  return true;
}

// The macro of the association's overlay `name`: its id and name into the
// job's fields when it has the job's language.
void FindAssocOverlay(LPCSTR printerName, LPCSTR name, WORD kind, WORD* id, char* nameField) {
  if (name == nullptr || name[0] == 0) return;
  HRECLIST list = OpenMacroList(printerName);
  if (list == nullptr) return;
  ScopeGuard close([&] { RECLIST_Free(list); });
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* idItem = nullptr;
    LPCSTR macro = nullptr;
    const BYTE* kindItem = nullptr;
    GetMacroItems(list, &idItem, &macro, &kindItem);
    if (idItem == nullptr || macro == nullptr || lstrcmpiA(macro, name) != 0) continue;
    if ((kindItem != nullptr ? Get16Le(kindItem) : kMacroKindDefault) != kind) continue;
    *id = Get16Le(idItem);
    CopyStringPadA(nameField, name, kListNameSize);
    return;
  }
}

// The low byte of the id of the watermark called `name`; 0 when none.
BYTE FindAssocWatermark(LPCSTR printerName, LPCSTR name) {
  if (name == nullptr || name[0] == 0) return 0;
  HRECLIST list = OpenWatermarkList(printerName);
  if (list == nullptr) return 0;
  ScopeGuard close([&] { RECLIST_Free(list); });
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* idItem = nullptr;
    LPCSTR mark = nullptr;
    GetWatermarkItems(list, &idItem, &mark, nullptr, nullptr, nullptr, nullptr);
    if (idItem != nullptr && mark != nullptr && lstrcmpiA(mark, name) == 0) return static_cast<BYTE>(Get16Le(idItem));
  }
  return 0;
}

}  // namespace

bool FillJobPageFormats(LPCSTR printerName, HANDLE printer, PCLDEVMODE* devmode) {
  DEVMODEW& dm = devmode->dmPublic;
  PAGEFORMAT* formats = devmode->pageFormats;
  if (!JobFormat(printerName, printer, devmode, &formats[0], dm.dmPaperSize, dm.dmOrientation, devmode->mirror, 0))
    return false;
  if (!JobFormat(printerName, printer, devmode, &formats[1], dm.dmPaperSize, OtherOrientation(dm.dmOrientation),
                 devmode->mirror, 0))
    return false;
  const SHORT used = formats[0].usedOrientation;
  return JobFormat(printerName, printer, devmode, &formats[2], formats[0].usedPaperId, used < 0 ? -used : used,
                   used < 0 ? 1 : 0, 1);
}

int PrepareJobDevmode(HANDLE printer, PCLDEVMODE** out, LPCWSTR deviceName, const DEVMODEW* input) {
  auto* devmode = static_cast<PCLDEVMODE*>(GlobalAlloc(GMEM_FIXED, sizeof(PCLDEVMODE)));
  *out = devmode;
  // A failed event leaves no DEVMODE behind: GDI neither frees the block
  // nor sends the POST event after a failed PRE event.
  ScopeGuard dropOnFailure([&] {
    GlobalFree(devmode);
    *out = nullptr;
  });
  if (devmode == nullptr ||
      (MakePclEnvironment(printer, gPclUiModule, devmode, deviceName, input, 10) & 0x8000) != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  BYTE* info = ReadPrinterBlockA(printer, 2);
  if (info == nullptr) return -1;
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  LPCSTR printerName = reinterpret_cast<const PRINTER_INFO_2A*>(info)->pPrinterName;
  DEVMODEW& dm = devmode->dmPublic;
  if (devmode->alternatePaper != 0 && devmode->jobOrigin == kJobOriginConverted)
    dm.dmPaperSize = static_cast<SHORT>(devmode->alternatePaper);
  if (!FillJobPageFormats(printerName, printer, devmode)) return -1;
  if (devmode->alternatePaper != 0) ApplyOutputPaper(printerName, printer, devmode);
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  devmode->availableMemory = memory.dwAvailPhys;
  PrepareFontSummary(devmode, printerName, printer);
  CHAR key[32];
  if (devmode->graphicsModeResolved == 0xFF &&
      LoadStringA(gPclUiModule, IDS_ALIAS_GRAPHICMODE, key, sizeof key) > 0)
    devmode->graphicsModeResolved =
        static_cast<BYTE>(GetAppAliasValue(devmode->graphicsMode, printer, key, kAliasGraphicsModePerProgram));
  if (devmode->spoolModeResolved == 0xFF && LoadStringA(gPclUiModule, IDS_ALIAS_METASPOOL, key, sizeof key) > 0)
    devmode->spoolModeResolved =
        static_cast<BYTE>(GetAppAliasValue(devmode->spoolMode, printer, key, kAliasSpoolPerProgram));
  ResolveJobMacros(devmode, &devmode->overlayMacroIds[0], &devmode->overlayMacroIds[1], &devmode->overlayMacroIds[2],
                   printer);
  const SHORT paper = devmode->pageFormats[0].paperId;
  if (paper >= static_cast<SHORT>(kAssocFormFirstId) && paper < static_cast<SHORT>(kAssocFormFirstId + kAssocFormIds))
    ApplyPaperAssociation(devmode, printer);
  MarkJobDevmode(printer, devmode);
  dropOnFailure.Dismiss();
  return 1;
}

void ResolveJobMacros(PCLDEVMODE* devmode, WORD* id1, WORD* selected, WORD* id2, HANDLE printer) {
  *id1 = *selected = *id2 = 0;
  const bool want1 = devmode->overlayName1[0] != 0;
  const bool want2 = devmode->overlayName2[0] != 0;
  CHAR printerName[kListNameSize];
  if ((want1 || want2) && ListPrinterName(printer, printerName)) {
    const WORD kind = JobMacroKind(devmode);
    bool done1 = !want1, done2 = !want2;
    HRECLIST list = OpenMacroList(printerName);
    for (BOOL more = list != nullptr && RECLIST_First(list); more && !(done1 && done2); more = RECLIST_Next(list)) {
      if (!done1) done1 = FindOverlayMacro(list, devmode->overlayName1, kind, id1);
      if (!done2) done2 = FindOverlayMacro(list, devmode->overlayName2, kind, id2);
    }
    if (list != nullptr) RECLIST_Free(list);
  }
  *selected = devmode->overlayOption != 0 ? *id1 : *id2;
}

void ApplyPaperAssociation(PCLDEVMODE* devmode, HANDLE printer) {
  CHAR printerName[kListNameSize];
  if (!ListPrinterName(printer, printerName)) return;
  HRECLIST list = OpenAssocFormList(printerName);
  if (list == nullptr) return;
  // Copies of the association's names: the list closes before the macro and
  // watermark lists are walked.
  CHAR overlay1[kListNameSize + 1] = {}, overlay2[kListNameSize + 1] = {};
  CHAR mark1[kListNameSize + 1] = {}, mark2[kListNameSize + 1] = {};
  bool found = false;
  const WORD wanted = static_cast<WORD>(devmode->pageFormats[0].paperId);
  for (BOOL more = RECLIST_First(list); more && !found; more = RECLIST_Next(list)) {
    const BYTE* items[kAssocFormItems] = {};
    constexpr DWORD kAll = (1u << kAssocFormItems) - 1;
    if (!GetAssocFormItems(list, kAll, items) || Get16Le(items[0]) != wanted) continue;
    found = true;
    devmode->formPaperType = items[3][0];
    devmode->formOverlayOption1 = items[5][0];
    devmode->formOverlayOption2 = items[7][0];
    devmode->formWatermarkOption1 = items[9][0];
    devmode->formWatermarkOption2 = items[11][0];
    lstrcpynA(overlay1, reinterpret_cast<LPCSTR>(items[4]), kListNameSize);
    lstrcpynA(overlay2, reinterpret_cast<LPCSTR>(items[6]), kListNameSize);
    lstrcpynA(mark1, reinterpret_cast<LPCSTR>(items[8]), kListNameSize);
    lstrcpynA(mark2, reinterpret_cast<LPCSTR>(items[10]), kListNameSize);
  }
  RECLIST_Free(list);
  if (!found) return;
  const WORD kind = JobMacroKind(devmode);
  FindAssocOverlay(printerName, overlay1, kind, &devmode->formOverlayId1, devmode->formOverlayName1);
  FindAssocOverlay(printerName, overlay2, kind, &devmode->formOverlayId2, devmode->formOverlayName2);
  devmode->formWatermarkId1 = FindAssocWatermark(printerName, mark1);
  devmode->formWatermarkId2 = FindAssocWatermark(printerName, mark2);
}

void MarkJobDevmode(HANDLE, PCLDEVMODE* devmode) {
  if (devmode->jobOrigin != kJobOriginConverted) devmode->jobOrigin = kJobOriginPrepared;
}

TVR_EXPORT int WINAPI ConvertTagListToDevmode(DWORD, LPCWSTR printerName, LPBYTE list, PCLDEVMODE* devmode, DWORD) {
  if (devmode == nullptr) return sizeof(PCLDEVMODE);
  if (printerName == nullptr || list == nullptr) return 0;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &all) &&
      !OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr))
    return 0;
  ScopeGuard closePrinter([&] { ClosePrinter(printer); });
  BYTE* info = ReadPrinterBlock(printer, 2);
  if (info == nullptr) return 0;
  ScopeGuard freeInfo([&] { GlobalFree(info); });
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info);
  if (p2->pDriverName == nullptr || p2->pPrinterName == nullptr) return 0;
  CHAR driverA[32] = {}, nameA[32] = {};
  WideCharToMultiByte(CP_ACP, 0, p2->pDriverName, -1, driverA, sizeof driverA, nullptr, nullptr);
  WideCharToMultiByte(CP_ACP, 0, p2->pPrinterName, -1, nameA, sizeof nameA, nullptr, nullptr);
  driverA[sizeof driverA - 1] = nameA[sizeof nameA - 1] = 0;
  LPCSTR shortName = nameA;
  if (IsUncName(nameA)) {
    if (LPCSTR last = strrchr(nameA, '\\')) shortName = last + 1;
  }
  memset(devmode, 0, sizeof *devmode);
  CopyStringPadA(devmode->driverNameA, driverA, sizeof devmode->driverNameA);
  lstrcpynW(devmode->dmPublic.dmDeviceName, p2->pDriverName, CCHDEVICENAME);
  CopyStringPadA(devmode->printerNameA, shortName, sizeof devmode->printerNameA);
  SetDefaultPclDevMode(gPclUiModule, devmode, 7, 0xFFFF, printer, p2->pDriverName);
  OptRecsToDevmode(list, devmode);
  // The formats are filled as far as the papers allow; a converted job is
  // laid out by its records whatever they hold.
  FillJobPageFormats(nameA, printer, devmode);
  JobFormat(nameA, printer, devmode, &devmode->pageFormats[3], devmode->alternatePaper,
            devmode->dmPublic.dmOrientation, devmode->mirror, 0);
  devmode->jobOrigin = kJobOriginConverted;
  return 1;
}
