// DrvDeviceCapabilities: every DC_ query answered from the printer's PPD,
// the forms database and a PSDEVMODE built for the question, with the
// size-query protocol (a null output only counts).
#include "psui/core/devcaps.h"

#include <cstring>
#include <vector>

#include "common/strcopy.h"
#include "common/strfmt.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/uidata.h"
#include "psui/pages/constraints.h"

namespace {

// Whether the installable group of that keyword is set to "True" or to an
// option that begins with a number above 0.
bool InstalledOptionOn(PPDOBJ* ppd, const PRINTERDATA* printerData, const char* keyword) {
  // The first installable group with the keyword decides; later groups of the same name are not
  // looked at.
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link)) {
    if (!g->installable || g->head.keyword == nullptr || strcmp(g->head.keyword, keyword) != 0) continue;
    // classIndex is the group's position in the saved printer options, so it is checked before it
    // indexes that array.
    if (g->classIndex >= PRINTERDATA_MAX_OPTIONS) return false;
    auto* option = reinterpret_cast<UIOPTION*>(
        LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(g)), printerData->options[g->classIndex]));
    if (option == nullptr || option->head.keyword == nullptr) return false;
    const char* k = option->head.keyword;
    if (strcmp(k, "True") == 0) return true;
    LONG value = 0;
    // Reading stops once the value reaches 100000, so it can grow to 999999 at the most and cannot
    // overflow a LONG. "2Trays" gives 2 and counts as on; "0" and "None" both give 0 and count as
    // off.
    for (; *k >= '0' && *k <= '9' && value < 100000; k++) value = value * 10 + (*k - '0');
    return value > 0;
  }
  return false;
}

// The memory of the installed VMOption option in kilobytes, GDI_ERROR when none.
DWORD PrinterMemory(PPDOBJ* ppd, const PRINTERDATA* printerData) {
  UIGROUP* group = ppd->predefined[UIGRP_VMOPTION];
  // The memory is known only through an installable group, whose choice is kept in the printer
  // data and not in the document's record.
  if (group == nullptr || !group->installable || group->classIndex >= PRINTERDATA_MAX_OPTIONS) return GDI_ERROR;
  auto* option = reinterpret_cast<MEMOPTION*>(
      LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), printerData->options[group->classIndex]));
  // An option of 8388608 bytes answers 8192.
  return option != nullptr ? option->memory / 1024 : GDI_ERROR;
}

// Looks for the current choice (in *sought) among the forbidden options;
// once found, *sought becomes null and the walk stops.
BOOL CurrentChoiceForbidden(UIGROUP*, UIOPTION*, UIGROUP*, UIOPTION* forbidden, PVOID sought) {
  auto* current = static_cast<UIOPTION**>(sought);
  // Options are compared by address, so *sought must come from the same PPD object as the
  // constraints being walked. TRUE asks for the next conflict.
  if (forbidden != *current) return TRUE;
  *current = nullptr;
  return FALSE;
}

// DC_STAPLE: 0 without a StapleLocation group, else whether its current
// choice is free of constraint conflicts in a context built from the record;
// GDI_ERROR when no context can be built.
DWORD StapleCapability(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm) {
  UIGROUP* staple = nullptr;
  // This first search runs on the caller's PPD, so that a printer without a stapler is answered
  // without the cost of building a context.
  for (UIGROUP* g = ppd->groups; g != nullptr && staple == nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    if (!g->installable && g->head.keyword != nullptr && strcmp(g->head.keyword, "StapleLocation") == 0) staple = g;
  if (staple == nullptr) return 0;
  UIDATA* ui = FillUiData(printer, &dm->dm);
  if (ui == nullptr) return GDI_ERROR;
  // This answer stands when the context's PPD lacks the group or its position lies outside
  // docOptions.
  DWORD answer = GDI_ERROR;
  // The context's own PPD object: its constraint table is the one that the
  // sheets of this process resolve.
  UIGROUP* group = nullptr;
  for (UIGROUP* g = ui->ppd->groups; g != nullptr && group == nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    if (!g->installable && g->head.keyword != nullptr && strcmp(g->head.keyword, "StapleLocation") == 0) group = g;
  if (group != nullptr && group->classIndex < sizeof(ui->devMode.docOptions)) {
    // The choice is read from the context's own record. Position 255 stands for no choice:
    // `current` stays null, no conflicts are walked and the answer is 1.
    BYTE selection = ui->devMode.docOptions[group->classIndex];
    UIOPTION* current = selection == 255 ? nullptr
                                         : reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(
                                               reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), selection));
    UIOPTION* sought = current;
    // `sought` starts as the current option and is cleared by the callback only when that option
    // is forbidden, so a null afterwards means a conflict. `current` keeps the original pointer,
    // which tells this apart from having had no choice at all.
    if (current != nullptr) EnumConstraintConflictsForOptFeat(group, ui, &ui->devMode, CurrentChoiceForbidden, &sought);
    answer = current != nullptr && sought == nullptr ? 0 : 1;
  }
  // The options looked at above are reached through this context, so it is destroyed only after
  // the answer is settled.
  DestroyUiData(ui);
  return answer;
}

// The paper lists: numbers, sizes or names, as `capability` asks.
DWORD PaperList(HANDLE printer, WORD capability, PVOID output, PSDEVMODE* dm, PPDOBJ* ppd) {
  DWORD formCount = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer, &formCount);
  BOOL margins = (dm->flags1 & PSDM1_MARGINS) != 0;
  // The first pass has no output arrays and only counts, which is all that a size query needs.
  // `margins` must be the same in both passes, or the arrays would be sized for another list.
  DWORD count = PsEnumPaperSizes(ppd, forms, formCount, nullptr, nullptr, nullptr, nullptr, margins);
  if (output != nullptr && count > 0) {
    std::vector<PAPERNAME> names(count);
    std::vector<WORD> numbers(count);
    std::vector<SIZEL> sizes(count);
    // One pass fills all three arrays in the same order, so entry i of the numbers, names and
    // sizes describes the same paper across the three capabilities.
    count = PsEnumPaperSizes(ppd, forms, formCount, names.data(), numbers.data(), sizes.data(), nullptr, margins);
    // Nothing here knows the size of `output`; the caller must have made room for the count that
    // an earlier call with a null output answered.
    if (capability == DC_PAPERS) memcpy(output, numbers.data(), count * sizeof(WORD));
    if (capability == DC_PAPERNAMES) memcpy(output, names.data(), count * sizeof(PAPERNAME));
    if (capability == DC_PAPERSIZE) {
      auto* points = static_cast<POINT*>(output);
      // SIZEL and POINT are different types, so width goes to x and height to y entry by entry.
      for (DWORD i = 0; i < count; i++) points[i] = POINT{sizes[i].cx, sizes[i].cy};
    }
  }
  if (forms != nullptr) GlobalFree(forms);
  return count;
}

// The answer is the packed pair that PsCalcMinMaxExtent makes, not a count. The forms are fetched
// for this one call and freed here.
DWORD Extent(HANDLE printer, WORD capability, PSDEVMODE* dm, PPDOBJ* ppd) {
  DWORD formCount = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer, &formCount);
  DWORD answer =
      PsCalcMinMaxExtent(nullptr, nullptr, ppd, forms, formCount, capability, (dm->flags1 & PSDM1_MARGINS) != 0);
  if (forms != nullptr) GlobalFree(forms);
  return answer;
}

// The capabilities that are lists or texts.
DWORD ListCapability(HANDLE printer, LPCWSTR deviceName, WORD capability, PVOID output, PSDEVMODE* dm, PPDOBJ* ppd) {
  // The eight layouts are copied whole as DWORDs, and the DC_NUP case answers a literal 8, so a
  // change to this list needs a change there too.
  static constexpr DWORD kNup[] = {1, 2, 3, 4, 6, 9, 12, 16};
  switch (capability) {
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: return PaperList(printer, capability, output, dm, ppd);
    case DC_MINEXTENT:
    case DC_MAXEXTENT: return Extent(printer, capability, dm, ppd);
    // The record's flag picks the numbering of the bins: the PPD option's own bin number, or one
    // counted from the position in the list.
    case DC_BINS: return PsEnumBins(static_cast<WORD*>(output), ppd, (dm->flags2 & PSDM2_WIN_BIN_INDEX) != 0);
    case DC_BINNAMES: return PsEnumBinNames(static_cast<WCHAR(*)[kBinNameUnits]>(output), ppd);
    case DC_ENUMRESOLUTIONS: return PsEnumResolutions(static_cast<LONG*>(output), ppd);
    case DC_MEDIAREADY:
      return PsEnumMediaReady(printer, deviceName, static_cast<WCHAR(*)[kPaperNameUnits]>(output), ppd);
    case DC_FILEDEPENDENCIES:
      // No dependent files are reported: the count is 0 and the output becomes an empty string.
      if (output != nullptr) *static_cast<WCHAR*>(output) = 0;
      return 0;
    case DC_PERSONALITY:
      if (output != nullptr) CopyStringW(static_cast<WCHAR*>(output), u"Postscript", kPersonalityUnits);
      return 1;
    case DC_NUP:
      if (output != nullptr) memcpy(output, kNup, sizeof(kNup));
      return 8;
    // A capability that neither switch knows ends here, since DeviceCapability passes on whatever
    // it does not handle itself.
    default: return GDI_ERROR;
  }
}

}  // namespace

DWORD DeviceCapability(HANDLE printer, LPCWSTR deviceName, WORD capability, PVOID output, PSDEVMODE* dm,
                       const PRINTERDATA* printerData, PPDOBJ* ppd) {
  // The cases below use these three without further checks.
  if (dm == nullptr || printerData == nullptr || ppd == nullptr) return GDI_ERROR;
  switch (capability) {
    // The answers taken from `dm` describe the rebuilt record, in which the caller's DEVMODE has
    // already been merged, and not the caller's bytes as they came.
    case DC_FIELDS: return dm->dm.dmFields;
    case DC_DUPLEX:
      // Support in the PPD is not enough: the duplexer must also be set as installed, unless the
      // PPD object is marked for manual duplex.
      return PpdSupportDuplex(ppd) && (InstalledOptionOn(ppd, printerData, "Duplexer") || ppd->manualDuplex == 1);
    case DC_SIZE: return dm->dm.dmSize;
    case DC_EXTRA: return dm->dm.dmDriverExtra;
    case DC_VERSION: return dm->dm.dmSpecVersion;
    case DC_DRIVER: return dm->dm.dmDriverVersion;
    case DC_TRUETYPE: return (dm->dm.dmFields & DM_TTOPTION) ? 6 : 0;
    case DC_ORIENTATION: return (dm->flags1 & PSDM1_LANDSCAPE_MINUS90) ? 270 : 90;
    case DC_COPIES: return 9999;
    case DC_COLLATE: return PpdFindCollateCode(ppd, TRUE) != nullptr ? 1 : 0;
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM: return ppd->throughput;
    case DC_PRINTRATEUNIT: return 1;
    case DC_PRINTERMEM: return PrinterMemory(ppd, printerData);
    case DC_STAPLE: return StapleCapability(printer, ppd, dm);
    case DC_COLORDEVICE: return ppd->colorDevice;
    default: return ListCapability(printer, deviceName, capability, output, dm, ppd);
  }
}

PPDOBJ* LoadPrinterPpd(HANDLE printer) {
  if (printer == nullptr) return nullptr;
  auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(MyGetPrinterDriver(printer, 2));
  if (driver == nullptr) return nullptr;
  // Set beforehand, so that a lookup that stores nothing counts as off.
  DWORD ps2Fonts = 0;
  GetRegSwitch(printer, u"PS2Fonts", &ps2Fonts);
  PPDOBJ* ppd = driver->pDataFile != nullptr ? LoadPpdDataFile(driver->pDataFile, TRUE, ps2Fonts != 0, ghFontRes)
                                             : nullptr;
  // pDataFile points into this block, so the block is freed only after the PPD has been loaded
  // from that path.
  GlobalFree(driver);
  return ppd;
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output,
                                   PDEVMODEW callerDm) {
  char name[64];
  char trace[256];
  NarrowForTrace(deviceName, name, sizeof(name));
  SPRINTF(trace, "TorvaneDLL--DrvDeviceCapabilities()\n,%x, %s, %u, %x, %x", DWORD(uintptr_t(printer)), name,
          DWORD(capability), DWORD(uintptr_t(output)), DWORD(uintptr_t(callerDm)));
  // The PPD comes first because both the record and the answer are built from it. From here on
  // every path must reach UnloadPpdFile, apart from the early return for a null PPD.
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  if (ppd == nullptr) return GDI_ERROR;
  auto* dm = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, sizeof(PSDEVMODE)));
  PRINTERDATA* printerData = nullptr;
  DWORD answer = GDI_ERROR;
  // ExtDeviceModeNT fills the zeroed record from the caller's DEVMODE and hands back the printer
  // data through the pointer. That block belongs to this function and is freed below even when the
  // call fails.
  if (dm != nullptr &&
      ExtDeviceModeNT(printer, deviceName, callerDm, dm, &printerData, ppd, DM_IN_BUFFER | DM_OUT_BUFFER))
    answer = DeviceCapability(printer, deviceName, capability, output, dm, printerData, ppd);
  if (printerData != nullptr) GlobalFree(printerData);
  if (dm != nullptr) GlobalFree(dm);
  UnloadPpdFile(ppd);
  return answer;
}
