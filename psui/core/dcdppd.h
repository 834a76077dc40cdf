// The DCD items of PPD options through their DrvCfg numbers: the group of an
// item, the numbers of a group's current option, the selection of the first
// option whose numbers match, the document items of the PPD and the
// installable-option items with their per-option records.
#pragma once

#include <functional>
#include <initializer_list>

#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/ppd/ppdtypes.h"
#include "win/windows.h"

// Lookup keys of FindCurOptFeat that no item carries.
inline constexpr DWORD kDcdTonerDarknessKey = 356;
inline constexpr DWORD kDcdImageEnhancementKey = 756;
// Where GetPPDExtensionCurSetting takes the selection from.
inline constexpr DWORD kDcdFromDocument = 1;
inline constexpr DWORD kDcdFromPrinter = 2;

// The first of the named groups that the PPD has, or null.
UIGROUP* FirstUiGroup(PPDOBJ* ppd, std::initializer_list<const char*> names);
// The UI group that carries the item `itemId` (`arg`: the installable index
// of item 256, the cartridge of item 263, 6 brightness or 7 contrast of item
// 65606); null when the PPD has none.
UIGROUP* FindCurOptFeat(HANDLE printer, PPDOBJ* ppd, DWORD itemId, DWORD arg);
// The position of a group in the PPD's group list (what the option setter
// takes); 0xFFFF when it is not there.
WORD GroupPosition(const PPDOBJ* ppd, const UIGROUP* group);
// The extension record of an option when it has DrvCfg numbers, else null.
const EXTOPTION* OptionDrvCfg(PPDOBJ* ppd, const UIGROUP* group, const UIOPTION* option);
// Option `index` of a group (list order), or null.
UIOPTION* GroupOption(const UIGROUP* group, DWORD index);
// DrvCfg number k of a record (0 when it has fewer numbers).
inline LONG DrvCfgAt(const EXTOPTION& ext, DWORD k) {
  return k < ext.drvCfgCount ? static_cast<LONG>(ext.drvCfg[k]) : 0;
}
// The DrvCfg record of the option selected in the item's group: from the
// document (kDcdFromDocument) or the printer properties (kDcdFromPrinter);
// null when there is none.
const EXTOPTION* GetPPDExtensionCurSetting(CreateCfgDataCntrl* dcdWriter, PPDOBJ* ppd, DWORD itemId, DWORD source,
                                           DWORD arg);
// Selects, with the option setter, the first option of `group` in list
// order that has DrvCfg numbers and `matches`; FALSE when none does.
BOOL SelectDrvCfgOption(ParseCfgDataCntrl* dcdReader, PPDOBJ* ppd, UIGROUP* group,
                        const std::function<bool(const EXTOPTION&)>& matches);
// Selects in the item's group the first option whose c1 is `value` (with
// `arg` 179 its c0 must be 179 too).
void RestorePPDFeatureCurSetting(ParseCfgDataCntrl* dcdReader, LONG value, DWORD itemId, DWORD arg);

// The PPD-feature items of the document in block order; 1.
BOOL CreatePPDFeaturesTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
// The installable-option items of the printer group in block order; 1.
BOOL CreatePPDOptionsTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
