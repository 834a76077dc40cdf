// The paper page's work on the working PSDEVMODE: paper and source choice
// with the per-paper form reference in printer data, duplex, the layout mode
// derived from pages per sheet, and the selections the lists show.
#include "psui/pages/paper.h"

#include <cstring>

#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Keeps the paper, source and duplex choices in step between the DEVMODE fields, the PPD option
// bytes in docOptions and the per-paper source kept in printer data. Choosing a paper updates the
// first two, then reads the source stored under that paper's name and applies it through
// HandleSourceChange. TakeResolvedSelections works the other way for paper and duplex, from option
// bytes to DEVMODE fields. All of it edits the context's working record, and the context's PPD
// must be present because group lookups dereference it.
constexpr short kFormSource = 15;  // DMBIN_FORMSOURCE
// Marks an option byte that selects nothing in the PPD.
constexpr BYTE kNone = 255;
constexpr WORD kLayoutBooklet = 3;
constexpr WORD kLayoutPoster = 4;

UIGROUP* Group(const UIDATA* ui, WORD predefined) { return ui->ppd->predefined[predefined]; }

// The document selection byte of a predefined group; null without the group.
BYTE* Selection(UIDATA* ui, WORD predefined) {
  UIGROUP* group = Group(ui, predefined);
  // The group's class index is the position of its byte in docOptions; the bound keeps a large
  // index from reaching past the array, and callers must expect null.
  if (group == nullptr || group->classIndex >= sizeof(ui->devMode.docOptions)) return nullptr;
  return &ui->devMode.docOptions[group->classIndex];
}

const UIOPTION* OptionAt(const UIGROUP* group, DWORD index) {
  if (group == nullptr) return nullptr;
  return reinterpret_cast<const UIOPTION*>(
      LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

// The Windows bin number of InputSlot option `index`; 15 when it has none.
short WindowsBin(const UIDATA* ui, WORD index) {
  const UIOPTION* option = OptionAt(Group(ui, UIGRP_INPUTSLOT), index);
  if (option == nullptr) return kFormSource;
  const WORD bin = GetWinBinIndex(option->head.keyword);
  // 0xFFFD from GetWinBinIndex is taken as no matching Windows bin.
  return bin == 0xFFFD ? kFormSource : static_cast<short>(bin);
}

bool UseWinBins(const UIDATA* ui) { return (ui->devMode.flags2 & PSDM2_WIN_BIN_INDEX) != 0; }

void PaperFieldsSet(PSDEVMODE* dm) {
  // The paper is now given by size number and form name, so the explicit length and width flags
  // are cleared; left set, they would still announce custom dimensions.
  dm->dm.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
  dm->dm.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
}

// The current paper's display name: the PageSize option's translation (or
// keyword), else the record's form name.
void CurrentPaperName(UIDATA* ui, WCHAR (&name)[64]) {
  const BYTE* selected = Selection(ui, UIGRP_PAGESIZE);
  const UIOPTION* option = selected != nullptr && *selected != kNone ? OptionAt(Group(ui, UIGRP_PAGESIZE), *selected)
                                                                     : nullptr;
  // Reached when the group is missing, its byte is 255 or the index finds no option.
  if (option == nullptr) {
    CopyStringW(name, ui->devMode.dm.dmFormName, 32);
    return;
  }
  const char* text = option->translation != nullptr && option->translation[0] != 0 ? option->translation
                                                                                   : option->head.keyword;
  CopyStr2Unicode(name, text, 64);
}

}  // namespace

WORD ReadFormReference(UIDATA* uidata, LPCWSTR paperName) {
  DWORD value = 0;
  DWORD type = 0;
  DWORD needed = 0;
  // The value counts only as a whole DWORD inside the current source list: with 4 sources a stored
  // 3 is used, while a stored 4 gives 0.
  if (GetPrinterDataW(uidata->printer, paperName, &type, reinterpret_cast<BYTE*>(&value), sizeof(value), &needed) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || needed != sizeof(value) || value >= uidata->sourceCount)
    return 0;
  return static_cast<WORD>(value);
}

WORD HandlePaperChange(UIDATA* uidata, WORD paper) {
  if (paper >= uidata->paperCount) return 0xFFFF;
  const auto* names = static_cast<const PAPERNAME*>(uidata->paperNames);
  const auto* numbers = static_cast<const WORD*>(uidata->paperNumbers);
  // The list position doubles as the PageSize option index, so a paper without an option at that
  // position is recorded as 255.
  if (BYTE* selected = Selection(uidata, UIGRP_PAGESIZE))
    *selected = OptionAt(Group(uidata, UIGRP_PAGESIZE), paper) != nullptr ? static_cast<BYTE>(paper) : kNone;
  PSDEVMODE& dm = uidata->devMode;
  dm.dm.dmPaperSize = static_cast<short>(numbers[paper]);
  CopyStringW(dm.dm.dmFormName, names[paper], 32);
  PaperFieldsSet(&dm);
  const WORD source = ReadFormReference(uidata, names[paper]);
  HandleSourceChange(uidata, source);
  return source;
}

void HandleSourceChange(UIDATA* uidata, WORD source) {
  if (BYTE* selected = Selection(uidata, UIGRP_INPUTSLOT)) *selected = static_cast<BYTE>(source);
  PSDEVMODE& dm = uidata->devMode;
  // Position 0 gives 15 in both modes. Position 3 gives 258 without Windows bins, and otherwise
  // the bin number found for option 3.
  if (source != 0 && UseWinBins(uidata))
    dm.dm.dmDefaultSource = WindowsBin(uidata, source);
  else
    dm.dm.dmDefaultSource = source == 0 ? kFormSource : static_cast<short>(255 + source);
  dm.dm.dmFields |= DM_DEFAULTSOURCE;
}

PAPERSELECTION SetFormNameAndSource(UIDATA* uidata) {
  PAPERSELECTION shown{};
  const WORD paper = SearchPaper(&uidata->devMode.dm, uidata->paperCount,
                                 static_cast<const PAPERNAME*>(uidata->paperNames),
                                 static_cast<const WORD*>(uidata->paperNumbers));
  // A search result outside the list shows the first paper.
  shown.paper = paper < uidata->paperCount ? paper : 0;
  PSDEVMODE& dm = uidata->devMode;
  const BYTE* selected = Selection(uidata, UIGRP_INPUTSLOT);
  const BYTE slot = selected != nullptr ? *selected : kNone;
  // The option byte decides here, and the dmDefaultSource held before is overwritten; unlike
  // HandleSourceChange, DM_DEFAULTSOURCE is not set.
  if (slot == 0 || slot == kNone)
    dm.dm.dmDefaultSource = kFormSource;
  else if (UseWinBins(uidata))
    dm.dm.dmDefaultSource = WindowsBin(uidata, slot);
  else
    dm.dm.dmDefaultSource = static_cast<short>(255 + slot);
  // A Windows bin number does not give the list position, so the option byte is used directly. In
  // the other mode the position comes back from the field: 258 gives 3, while 15 gives 0.
  if (UseWinBins(uidata))
    shown.source = slot == kNone ? 0 : slot;
  else if ((dm.dm.dmFields & DM_DEFAULTSOURCE) != 0 && dm.dm.dmDefaultSource > 255)
    shown.source = static_cast<WORD>(dm.dm.dmDefaultSource - 255);
  else
    shown.source = 0;
  return shown;
}

void SetDuplexMode(UIDATA* uidata, SHORT duplex) {
  if (duplex < DMDUP_SIMPLEX || duplex > DMDUP_HORIZONTAL) return;
  uidata->devMode.dm.dmDuplex = duplex;
  // The modes 1 to 3 become option indexes 0 to 2, so DMDUP_HORIZONTAL is stored as 2.
  // TakeResolvedSelections adds the 1 back.
  if (BYTE* selected = Selection(uidata, UIGRP_DUPLEX)) *selected = static_cast<BYTE>(duplex - 1);
}

void UpdateLayoutMode(UIDATA* uidata) {
  PSDEVMODE& dm = uidata->devMode;
  if (dm.qdfLayout == kLayoutBooklet || dm.qdfLayout == kLayoutPoster) return;
  if (dm.nupIndex != 0) {
    // With a nonzero nupIndex, reverse order alone gives 2; duplex gives 2 only when the PPD also
    // declares manual duplex.
    const bool needsQdf = dm.reverseOrder != 0 || (uidata->ppd->manualDuplex != 0 && dm.dm.dmDuplex != DMDUP_SIMPLEX);
    dm.qdfLayout = needsQdf ? 2 : 1;
  } else if (dm.qdfLayout == 1 || dm.qdfLayout == 2) {
    dm.qdfLayout = 0;
  }
}

DWORD WriteCurrentFormReference(UIDATA* uidata) {
  WCHAR name[64] = {};
  CurrentPaperName(uidata, name);
  const BYTE* selected = Selection(uidata, UIGRP_INPUTSLOT);
  // No selection is stored as 0, the same answer ReadFormReference gives when there is no stored
  // value.
  const DWORD source = selected != nullptr && *selected != kNone ? *selected : 0;
  return TvrSetPrinterData(uidata->printer, name, REG_DWORD, reinterpret_cast<const BYTE*>(&source), sizeof(source));
}

void TakeResolvedSelections(UIDATA* uidata) {
  PSDEVMODE& dm = uidata->devMode;
  const BYTE* paper = Selection(uidata, UIGRP_PAGESIZE);
  // The byte must be inside the paper list and also name a PPD option; otherwise the paper fields
  // stay as they are.
  if (paper != nullptr && *paper < uidata->paperCount && OptionAt(Group(uidata, UIGRP_PAGESIZE), *paper) != nullptr) {
    dm.dm.dmPaperSize = static_cast<short>(static_cast<const WORD*>(uidata->paperNumbers)[*paper]);
    CopyStringW(dm.dm.dmFormName, static_cast<const PAPERNAME*>(uidata->paperNames)[*paper], 32);
    PaperFieldsSet(&dm);
  }
  const BYTE* duplex = Selection(uidata, UIGRP_DUPLEX);
  // Only 0 to 2 map to a duplex mode; 255 leaves dmDuplex alone.
  if (duplex != nullptr && *duplex <= DMDUP_HORIZONTAL - 1) dm.dm.dmDuplex = static_cast<short>(*duplex + 1);
}

BOOL TakeAdvancedPaperResult(UIDATA* uidata, const UIDATA* copy, INT_PTR result) {
  // The comparison covers the whole PSDEVMODE, so a dialog ended with 1 but without a change
  // reports FALSE.
  if (result != 1 || copy == nullptr || std::memcmp(&copy->devMode, &uidata->devMode, sizeof(PSDEVMODE)) == 0)
    return FALSE;
  // Only the PSDEVMODE is taken over; the copy's other members are left behind.
  uidata->devMode = copy->devMode;
  return TRUE;
}
