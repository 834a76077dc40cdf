// The checked merge of a caller's public DEVMODE fields into a PSDEVMODE,
// and the document option bytes that stand behind the public fields: the
// selection of one group's option and the settings kept per group keyword
// in printer data.
#include <cstring>

#include "common/spoolaccess.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Whether the caller's public part holds the field at `offset` of `size` bytes.
bool Holds(const DEVMODEW* caller, size_t offset, size_t size) { return offset + size <= caller->dmSize; }
// Takes offset and size from the structure itself, so a short record is never read past its end.
// With a dmSize of 100, dmTTOption at 98 is held but dmCollate, which ends at 102, is not.
#define HOLDS(caller, field) Holds(caller, offsetof(DEVMODEW, field), sizeof(DEVMODEW::field))

// Orientation, scale and copies: a value outside its range becomes the default.
void MergeRanges(DEVMODEW* pub, const DEVMODEW* caller) {
  // A field counts only when its bit is set and it lies inside dmSize; otherwise the record keeps
  // its value. The record's own dmFields is not changed here.
  DWORD fields = caller->dmFields;
  if ((fields & DM_ORIENTATION) && HOLDS(caller, dmOrientation))
    pub->dmOrientation = static_cast<SHORT>(caller->dmOrientation == 1 || caller->dmOrientation == 2
                                                ? caller->dmOrientation : 1);
  // A scale of 400 is kept, while 5 or 401 becomes 100.
  if ((fields & DM_SCALE) && HOLDS(caller, dmScale))
    pub->dmScale = static_cast<SHORT>(caller->dmScale >= 10 && caller->dmScale <= 400 ? caller->dmScale : 100);
  if ((fields & DM_COPIES) && HOLDS(caller, dmCopies))
    pub->dmCopies = static_cast<SHORT>(caller->dmCopies >= 1 && caller->dmCopies <= 9999 ? caller->dmCopies : 1);
  // The number is stored as it stands; DevModeFieldsToOptions later looks for it among the bin
  // numbers of the InputSlot options.
  if ((fields & DM_DEFAULTSOURCE) && HOLDS(caller, dmDefaultSource)) pub->dmDefaultSource = caller->dmDefaultSource;
}

// A paper number wins over custom dimensions; dimensions need both bits and
// both values above 0.
void MergePaper(DEVMODEW* pub, const DEVMODEW* caller) {
  DWORD fields = caller->dmFields;
  if ((fields & DM_PAPERSIZE) && HOLDS(caller, dmPaperSize)) {
    pub->dmPaperSize = caller->dmPaperSize;
    // Clearing the other bits leaves one description of the paper in force, so old dimensions or a
    // form name cannot compete with the number.
    pub->dmFields = (pub->dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME)) | DM_PAPERSIZE;
    return;
  }
  constexpr DWORD kBoth = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // Testing dmPaperWidth alone is enough, because dmPaperLength lies directly before it.
  if ((fields & kBoth) == kBoth && HOLDS(caller, dmPaperWidth) && caller->dmPaperLength > 0 &&
      caller->dmPaperWidth > 0) {
    pub->dmPaperLength = caller->dmPaperLength;
    pub->dmPaperWidth = caller->dmPaperWidth;
    pub->dmFields = (pub->dmFields & ~(DM_PAPERSIZE | DM_FORMNAME)) | kBoth;
  }
}

// Resolution, colour, duplex, collate and colour matching, as the PPD allows.
void MergeDeviceFields(DEVMODEW* pub, const DEVMODEW* caller, PPDOBJ* ppd) {
  DWORD fields = caller->dmFields;
  if ((fields & DM_PRINTQUALITY) && HOLDS(caller, dmPrintQuality)) {
    // The default goes in first and is replaced only by a positive resolution that the PPD has. A
    // negative quality such as DMRES_HIGH (-4) therefore ends as the PPD's default.
    pub->dmPrintQuality = static_cast<SHORT>(PpdDefaultResolution(ppd));
    SHORT asked = caller->dmPrintQuality;
    if (asked > 0 && PpdFindResolution(ppd, DWORD(asked), 0, 0) != nullptr) pub->dmPrintQuality = asked;
  }
  if ((fields & DM_COLOR) && HOLDS(caller, dmColor))
    pub->dmColor = static_cast<SHORT>(ppd->colorDevice && caller->dmColor == 2 ? 2 : 1);
  if ((fields & DM_DUPLEX) && HOLDS(caller, dmDuplex)) {
    SHORT duplex = caller->dmDuplex;
    // A refused value becomes 1 and leaves the DM_DUPLEX bit as it was; an accepted one also sets
    // the bit.
    bool taken = PpdSupportDuplex(ppd) && duplex >= 1 && duplex <= 3;
    pub->dmDuplex = static_cast<SHORT>(taken ? duplex : 1);
    if (taken) pub->dmFields |= DM_DUPLEX;
  }
  if ((fields & DM_COLLATE) && HOLDS(caller, dmCollate)) {
    SHORT collate = caller->dmCollate;
    bool taken = PpdFindCollateCode(ppd, TRUE) != nullptr && (collate == 0 || collate == 1);
    // A refused value becomes 0, even though a defaulted record starts with 1.
    pub->dmCollate = static_cast<SHORT>(taken ? collate : 0);
    if (taken) pub->dmFields |= DM_COLLATE;
  }
  if ((fields & DM_ICMMETHOD) && HOLDS(caller, dmICMMethod)) pub->dmICMMethod = caller->dmICMMethod;
  if ((fields & DM_ICMINTENT) && HOLDS(caller, dmICMIntent)) pub->dmICMIntent = caller->dmICMIntent;
}

#undef HOLDS

// The group at list position `index`, or null.
UIGROUP* GroupAt(PPDOBJ* ppd, WORD index) {
  // The position counts document and installable groups alike, unlike classIndex.
  return reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), index));
}

// The document option byte of a predefined group, or null when the PPD lacks it.
BYTE* DocByte(PSDEVMODE* dm, PPDOBJ* ppd, WORD predefined) {
  UIGROUP* group = ppd->predefined[predefined];
  // An installable group is refused because its classIndex refers to the printer data, not to
  // docOptions.
  if (group == nullptr || group->installable || group->classIndex >= sizeof(dm->docOptions)) return nullptr;
  return &dm->docOptions[group->classIndex];
}

// The position of the option named `name` as an option byte, 255 when none.
BYTE OptionByName(UIGROUP* group, const char* name) {
  WORD index = 0xFFFF;
  PpdFindUiOptionWithName(UIGROUP_GetOptions(group), name, &index);
  // 255 is kept free as the marker for no option, so a match at position 255 or later is reported
  // as none as well.
  return index < 255 ? static_cast<BYTE>(index) : 255;
}

}  // namespace

BOOL CheckCallerDevMode(const DEVMODEW* dm, DWORD given) {
  // `given` must be tested before dmSize is read, since a shorter block may not contain that
  // field.
  if (dm == nullptr || given < PSDM_MIN_PUBLIC) return FALSE;
  if (dm->dmSize < PSDM_MIN_PUBLIC) return FALSE;
  // The sum is made in 32 bits, where two 16-bit sizes cannot wrap. A dmSize of 220 with 100 extra
  // bytes needs 320, so 300 given bytes are refused.
  return DWORD(dm->dmSize) + dm->dmDriverExtra <= given;
}

BOOL MergeDEVMODEEx(PSDEVMODE* dm, const DEVMODEW* callerDm, DWORD given, PPDOBJ* ppd) {
  // A refused record also returns 1, so the result does not tell whether anything was merged.
  if (dm == nullptr || ppd == nullptr || !CheckCallerDevMode(callerDm, given)) return 1;
  // These steps change only the public part; the option bytes follow when DevModeFieldsToOptions
  // is called.
  MergeRanges(&dm->dm, callerDm);
  MergePaper(&dm->dm, callerDm);
  MergeDeviceFields(&dm->dm, callerDm, ppd);
  return 1;
}

BOOL MergeDEVMODE(PSDEVMODE* dm, const DEVMODEW* callerDm, PPDOBJ* ppd) {
  if (callerDm == nullptr) return 1;
  // The header is read before any check, so the caller must make sure that it is readable. As the
  // size comes from the header itself, the fit test cannot fail, and what remains is the minimum:
  // a dmSize of 60 with 1584 extra bytes is refused.
  return MergeDEVMODEEx(dm, callerDm, DWORD(callerDm->dmSize) + callerDm->dmDriverExtra, ppd);
}

void DevModeFieldsToOptions(PSDEVMODE* dm, DWORD fields, PPDOBJ* ppd) {
  if (dm == nullptr || ppd == nullptr) return;
  BYTE* byte = DocByte(dm, ppd, UIGRP_COLLATE);
  if ((fields & DM_COLLATE) && byte != nullptr)
    *byte = OptionByName(ppd->predefined[UIGRP_COLLATE], dm->dm.dmCollate == 1 ? "True" : "False");
  byte = DocByte(dm, ppd, UIGRP_DUPLEX);
  if ((fields & DM_DUPLEX) && byte != nullptr)
    *byte = OptionByName(ppd->predefined[UIGRP_DUPLEX], MapDevModeDuplexOption(dm->dm.dmDuplex));
  if ((byte = DocByte(dm, ppd, UIGRP_PAGESIZE)) != nullptr) {
    *byte = 255;
    auto* paper = reinterpret_cast<MEDIAOPTION*>(UIGROUP_GetOptions(ppd->predefined[UIGRP_PAGESIZE]));
    // Ending before 255 keeps the counter from wrapping and from producing the marker as a
    // position. With no match the byte stays 255, the value used for a custom size.
    for (BYTE n = 0; paper != nullptr && n < 255; n++, paper = reinterpret_cast<MEDIAOPTION*>(paper->head.link)) {
      // The cast undoes the sign of the public field: paper 40000 is stored as -25536 and compares
      // as 40000 again.
      if (paper->paperNumber == WORD(dm->dm.dmPaperSize)) {
        *byte = n;
        break;
      }
    }
  }
  byte = DocByte(dm, ppd, UIGRP_INPUTSLOT);
  // Without PSDM2_WIN_BIN_INDEX the byte is left alone. With it, a source that no option carries
  // selects the first option, 0, not 255.
  if ((fields & DM_DEFAULTSOURCE) && (dm->flags2 & PSDM2_WIN_BIN_INDEX) && byte != nullptr) {
    *byte = 0;
    auto* slot = reinterpret_cast<SLOTOPTION*>(UIGROUP_GetOptions(ppd->predefined[UIGRP_INPUTSLOT]));
    for (BYTE n = 0; slot != nullptr && n < 255; n++, slot = reinterpret_cast<SLOTOPTION*>(slot->head.link)) {
      if (slot->binNumber == WORD(dm->dm.dmDefaultSource)) {
        *byte = n;
        break;
      }
    }
  }
}

namespace {

// The public field that a document group's option stands for.
void ApplyDocOption(PSDEVMODE* dm, const UIGROUP* group, UIOPTION* option, WORD index) {
  const char* keyword = option->head.keyword;
  switch (group->groupIndex) {
    case UIGRP_INPUTSLOT: {
      WORD bin = reinterpret_cast<SLOTOPTION*>(option)->binNumber;
      // The first option stands for 15. The others give their own bin number when the flag is set,
      // or else 255 plus the position: option 2 gives 257.
      dm->dm.dmDefaultSource =
          static_cast<SHORT>(index == 0 ? 15 : (dm->flags2 & PSDM2_WIN_BIN_INDEX) ? bin : 255 + index);
      dm->dm.dmFields |= DM_DEFAULTSOURCE;
      break;
    }
    case UIGRP_DUPLEX:
      // Any other keyword means 1, one-sided printing.
      dm->dm.dmDuplex = static_cast<SHORT>(strcmp(keyword, "DuplexTumble") == 0     ? 3
                                           : strcmp(keyword, "DuplexNoTumble") == 0 ? 2
                                                                                    : 1);
      break;
    case UIGRP_COLLATE:
      dm->dm.dmCollate = static_cast<SHORT>(strcmp(keyword, "True") == 0 ? 1 : 0);
      dm->dm.dmFields |= DM_COLLATE;
      break;
    case UIGRP_RESOLUTION: {
      auto* res = reinterpret_cast<RESOPTION*>(option);
      DWORD dpi = 0;
      // Reads the leading digits, so "600x300dpi" gives 600 and a keyword without them gives 0.
      // The bound ends the loop before the number can overflow.
      for (const char* p = keyword; *p >= '0' && *p <= '9' && dpi < 100000; p++) dpi = dpi * 10 + DWORD(*p - '0');
      dm->dm.dmPrintQuality = static_cast<SHORT>(dpi);
      // Both bits are cleared as well as set, so nothing is left over from the resolution chosen
      // before.
      dm->flags1 = res->flag ? dm->flags1 | PSDM1_RES_VARIANT : dm->flags1 & ~PSDM1_RES_VARIANT;
      dm->flags2 = res->factor == 4 ? dm->flags2 | PSDM2_RES_KIND4 : dm->flags2 & ~PSDM2_RES_KIND4;
      break;
    }
    // The other groups change only their option byte. PageSize is among them, so dmPaperSize does
    // not follow a selection made this way.
    default:
      break;
  }
}

}  // namespace

void SetOptFeatCurrentSetting(HANDLE, PPDOBJ* ppd, PSDEVMODE* dm, PRINTERDATA* printerData, WORD group,
                              WORD index, const char* keyword) {
  if (ppd == nullptr) return;
  UIGROUP* g = GroupAt(ppd, group);
  if (g == nullptr) return;
  UIOPTION* option = nullptr;
  // A keyword takes precedence over the position, and the search puts the position found into
  // `index`, which the code below stores.
  if (keyword != nullptr)
    option = PpdFindUiOptionWithName(UIGROUP_GetOptions(g), keyword, &index);
  else
    option = reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(g)), index));
  // Position 255 is refused because that byte value means no option.
  if (option == nullptr || option->head.keyword == nullptr || index >= 255) return;
  if (g->installable) {
    if (printerData != nullptr && g->classIndex < PRINTERDATA_MAX_OPTIONS)
      printerData->options[g->classIndex] = static_cast<BYTE>(index);
    return;
  }
  if (dm == nullptr) return;
  // A group beyond the byte array has no byte to store, but its public field is still set below.
  if (g->classIndex < sizeof(dm->docOptions)) dm->docOptions[g->classIndex] = static_cast<BYTE>(index);
  ApplyDocOption(dm, g, option, index);
}

namespace {

// For each group of one kind with a keyword and options, the stored keyword.
void ReadGroupSettings(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm, PRINTERDATA* printerData, bool installable) {
  WORD n = 0;
  // `n` also advances for skipped groups, because SetOptFeatCurrentSetting expects the position in
  // the whole list.
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link), n++) {
    if ((g->installable != 0) != installable || g->head.keyword == nullptr || UIGROUP_CountOptions(g) == 0) continue;
    char value[256] = {};
    DWORD type = 0;
    DWORD needed = 0;
    DWORD r = TvrGetPrinterDataA(printer, g->head.keyword, &type, reinterpret_cast<LPBYTE>(value), 255, &needed);
    // A missing or empty value leaves the current selection as it is.
    if (r != ERROR_SUCCESS || needed == 0) continue;
    // Only 255 of the 256 bytes are offered to the call, so index 255 is free for the terminator
    // when the value fills the buffer or `needed` is larger.
    value[needed < 255 ? needed : 255] = 0;
    SetOptFeatCurrentSetting(printer, ppd, dm, printerData, n, 0, value);
  }
}

}  // namespace

void ReadOptSettings(HANDLE printer, PPDOBJ* ppd, PRINTERDATA* printerData) {
  if (printer == nullptr || ppd == nullptr || printerData == nullptr) return;
  // The null record is acceptable because installable groups are stored in the printer data alone.
  ReadGroupSettings(printer, ppd, nullptr, printerData, true);
}

void ReadFeatSettings(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm) {
  if (printer == nullptr || ppd == nullptr || dm == nullptr) return;
  ReadGroupSettings(printer, ppd, dm, nullptr, false);
}
