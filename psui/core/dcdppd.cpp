// The DCD items of PPD options: each option stands in a block for the DrvCfg
// numbers of its extension entry (c0 names the item, c1 and later numbers are
// the values), never for its keyword. The writers take the current option of
// the item's group; the readers select the first option whose numbers match.
#include <cstring>

#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdppd.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdload.h"

// Connects DCD items with PPD options by number instead of by option name. A lookup turns an item
// id into the PPD's UI group, and from there the writing side finds the group's selected option
// and hands back its DrvCfg record, while the reading side walks the options in list order and
// selects the first one whose numbers fit. Groups, options and records all belong to the loaded
// PPD, so a caller uses them before it unloads that PPD. A missing group or record means that the
// item does not apply, not that something failed.
UIGROUP* FirstUiGroup(PPDOBJ* ppd, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (UIGROUP* group = FindUiGroup(ppd, name)) return group;
  }
  return nullptr;
}

namespace {

// The slot the PPD object already holds wins; the search by keyword runs only when that slot is
// empty.
UIGROUP* PredefinedOr(PPDOBJ* ppd, WORD index, const char* name) {
  if (ppd->predefined[index] != nullptr) return ppd->predefined[index];
  return name != nullptr ? FindUiGroup(ppd, name) : nullptr;
}

}  // namespace

// Where several keywords are given, their order is the priority, and later ones count only when
// the earlier groups are absent. Different items can end at the same group, for example MediaType
// for both the media type and screening, so callers may have to check c0 to see which item an
// option belongs to.
UIGROUP* FindCurOptFeat(HANDLE, PPDOBJ* ppd, DWORD itemId, DWORD arg) {
  if (ppd == nullptr) return nullptr;
  switch (itemId) {
    case kDcdPaperSize: return ppd->predefined[UIGRP_PAGESIZE];
    case kDcdPaperSource: return PredefinedOr(ppd, UIGRP_INPUTSLOT, "InputSlot");
    case kDcdMediaType: return FirstUiGroup(ppd, {"MediaWeight", "QKMediaType", "MediaType"});
    case kDcdOutputBins: return FirstUiGroup(ppd, {"QKOutputBin", "OutputBin"});
    case kDcdDuplex: return PredefinedOr(ppd, UIGRP_DUPLEX, "Duplex");
    case kDcdCollate: return PredefinedOr(ppd, UIGRP_COLLATE, "JCLCollate");
    case kDcdTrayLinking: return FirstUiGroup(ppd, {"TraySwitch", "TrayLinking"});
    case kDcdStaple: return FindUiGroup(ppd, "StapleLocation");
    case kDcdResolution: return PredefinedOr(ppd, UIGRP_RESOLUTION, "Resolution");
    case kDcdHolePunch: return FindUiGroup(ppd, "HolePunch");
    case kDcdJobOffset: return FindUiGroup(ppd, "Jog");
    case kDcdPortRotation: return FindUiGroup(ppd, "JCLPortRotation");
    case kDcdPrintDarkness: return FindUiGroup(ppd, "JCLDensity");
    case kDcdPrintQuality: return FirstUiGroup(ppd, {"PrintQuality", "MediaColor"});
    case kDcdEconomode: return FindUiGroup(ppd, "JCLEconomode");
    case kDcdImageStep: return FindUiGroup(ppd, "JCLImageStep");
    case kDcdSmoothing: return FindUiGroup(ppd, "Smoothing");
    case kDcdColorCorrection: return FindUiGroup(ppd, "ColorCorrection");
    case kDcdColorRegistration: return FindUiGroup(ppd, "ColorRegistration");
    case kDcdImageDiffusion: return FindUiGroup(ppd, "ImageDiffusion");
    case kDcdBlueAdjust: return FindUiGroup(ppd, "OutputMode");
    case kDcdFinishQuality: return FindUiGroup(ppd, "FinishQuality");
    // Both screening ids lead to the same group; the c0 of the chosen option tells them apart.
    case kDcdColorScreening:
    case kDcdMonoScreening: return FirstUiGroup(ppd, {"Screening", "MediaType"});
    case kDcdTonerDarknessKey: return FindUiGroup(ppd, "JCLTonerDarkness");
    case kDcdColorBalance: return FindUiGroup(ppd, "TColorBalance");
    case kDcdColorSaver: return FindUiGroup(ppd, "ColorSaver");
    case kDcdImageEnhancementKey: return FirstUiGroup(ppd, {"ImageEnhancement", "ImageEnhance"});
    case kDcdManualColorAdj: return FindUiGroup(ppd, arg == 6 ? "PBrightness" : "PContrast");
    case kDcdColorMatching: return FindUiGroup(ppd, "ColorMatching");
    case kDcdINSTPaperSource: {
      if (arg >= 64) return nullptr;
      // Installable groups follow the document groups in the list, so with docGroups 20 an arg of
      // 2 gives the group at index 22.
      return reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), ppd->docGroups + arg));
    }
    case kDcdINSTOutputBins: return FirstUiGroup(ppd, {"OutputBins", "Finisher"});
    case kDcdINSTDuplexer: return FindUiGroup(ppd, "Duplexer");
    case kDcdInstalledMem: return FindUiGroup(ppd, "VMOption");
    case kDcdINSTFlashMemory: return FindUiGroup(ppd, "Flash");
    case kDcdINSTHardDisk: return FindUiGroup(ppd, "HardDisk");
    case kDcdINSTInkCartridge: return FindUiGroup(ppd, arg == 0 ? "LeftCartridge" : "RightCartridge");
    case kDcdINSTFontSimm: return FindUiGroup(ppd, "InstFontSimm");
    case kDcdINSTFaxCard: return FindUiGroup(ppd, "FaxCard");
    default: return nullptr;
  }
}

WORD GroupPosition(const PPDOBJ* ppd, const UIGROUP* group) {
  WORD n = 0;
  for (const UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<const UIGROUP*>(g->head.link), ++n) {
    if (g == group) return n;
  }
  return 0xFFFF;
}

const EXTOPTION* OptionDrvCfg(PPDOBJ* ppd, const UIGROUP* group, const UIOPTION* option) {
  if (ppd == nullptr || group == nullptr || option == nullptr) return nullptr;
  // A PageSize option keeps its extension record where other options keep
  // their invocation.
  const EXTOPTION* ext = group == ppd->predefined[UIGRP_PAGESIZE]
                             ? reinterpret_cast<const MEDIAOPTION*>(option)->ext
                             : option->ext;
  // A record without numbers counts as no record, so callers may read c0 without a further check.
  return ext != nullptr && ext->drvCfg != nullptr && ext->drvCfgCount != 0 ? ext : nullptr;
}

UIOPTION* GroupOption(const UIGROUP* group, DWORD index) {
  if (group == nullptr) return nullptr;
  return reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

const EXTOPTION* GetPPDExtensionCurSetting(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD itemId, DWORD source,
                                           DWORD arg) {
  UIGROUP* group = FindCurOptFeat(dcd->printer, ppd, itemId, arg);
  if (group == nullptr) return nullptr;
  // classIndex is the slot in the option arrays, and 255 stands for no selection. A slot beyond
  // the array leaves 255 in place instead of reading past its end.
  DWORD slot = group->classIndex, selection = 255;
  if (source == kDcdFromDocument && slot < sizeof(DcdDevmode(dcd)->docOptions)) {
    selection = DcdDevmode(dcd)->docOptions[slot];
  }
  if (source == kDcdFromPrinter && slot < PRINTERDATA_MAX_OPTIONS) selection = DcdPrinterData(dcd)->options[slot];
  // An unselected paper source falls back to the first option of its group, so that the item can
  // still be written.
  if (selection == 255 && itemId == kDcdPaperSource) selection = 0;
  return OptionDrvCfg(ppd, group, GroupOption(group, selection));
}

BOOL SelectDrvCfgOption(ParseCfgDataCntrl* dcd, PPDOBJ* ppd, UIGROUP* group,
                        const std::function<bool(const EXTOPTION&)>& matches) {
  if (group == nullptr) return FALSE;
  DWORD index = 0;
  for (UIOPTION* option = UIGROUP_GetOptions(group); option != nullptr;
       option = reinterpret_cast<UIOPTION*>(option->head.link), ++index) {
    const EXTOPTION* ext = OptionDrvCfg(ppd, group, option);
    // Skipped options still advance the index, because the setter counts every option. If the
    // first option has no numbers and the second matches, index 1 is selected.
    if (ext == nullptr || !matches(*ext)) continue;
    // The setter wants the group's position in the list, not the classIndex that addresses the
    // option arrays.
    SetOptFeatCurrentSetting(dcd->printer, ppd, DcdDevmode(dcd), DcdPrinterData(dcd), GroupPosition(ppd, group),
                             static_cast<WORD>(index), nullptr);
    return TRUE;
  }
  return FALSE;
}

void RestorePPDFeatureCurSetting(ParseCfgDataCntrl* dcd, LONG value, DWORD itemId, DWORD arg) {
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return;
  (void)SelectDrvCfgOption(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, itemId, arg), [&](const EXTOPTION& ext) {
    // DrvCfgAt gives 0 for a missing number, so without the count check a value of 0 would match a
    // record that holds only c0.
    return DrvCfgAt(ext, 1) == value && (arg != kDcdEconomode || DrvCfgAt(ext, 0) == kDcdEconomode) &&
           ext.drvCfgCount > 1;
  });
  UnloadPpdFile(ppd);
}
