// Writers and readers of the PPD-feature document items: simple items carry
// c1 (and c2 or more where the item has more subs) of the current option;
// readers select the first option whose numbers match what they read.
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

namespace {

// The item {id: sub k = c_k for k = 1 .. subs}, the subs ending at the first
// number the record lacks; nothing without a record.
BOOL WriteNumbersOf(CreateCfgDataCntrl* dcd, DWORD id, const EXTOPTION* ext, DWORD subs, DWORD flags) {
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, id);
  // The count includes c0, so a record of two numbers yields only sub 1 even when two subs are
  // asked for.
  for (DWORD k = 1; k <= subs && k < ext->drvCfgCount; ++k) (void)DcdPutNumber(dcd, k, DrvCfgAt(*ext, k));
  return DcdItemEnd(dcd, flags);
}

// The current document option's record of the item.
const EXTOPTION* Current(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD id, DWORD arg = 0) {
  return GetPPDExtensionCurSetting(dcd, ppd, id, kDcdFromDocument, arg);
}

// Writes the selected size's c1 as the key in sub 1, the form's height and width in subs 2 and 3,
// and its name in sub 4. RestorePPDPaperSize selects by the key and passes the name along.
BOOL CreatePaperSizeTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  UIGROUP* group = ppd->predefined[UIGRP_PAGESIZE];
  if (group == nullptr || group->classIndex >= sizeof(dm->docOptions)) return FALSE;
  BYTE selection = dm->docOptions[group->classIndex];
  // This key marks a page size that is not an option of the PPD, which the document stores as
  // selection 255. The reader tests for the same value.
  LONG key = static_cast<LONG>(0x80000000u);
  if (selection != 255) {
    const EXTOPTION* ext = OptionDrvCfg(ppd, group, GroupOption(group, selection));
    // A listed size without a c1 has no key the reader could look for, so no item is written.
    if (ext == nullptr || ext->drvCfgCount < 2) return FALSE;
    key = DrvCfgAt(*ext, 1);
  }
  // The form is worked out on a copy, so anything the validation changes stays out of the
  // document's own settings.
  PSDEVMODE copy = *dm;
  VALIDATEDFORM form{};
  (void)ValidateDevModeForm(dcd->printer, &copy, &form, ppd);
  // Form sizes are in thousandths of a millimetre and the item holds points, 25400 units or 72
  // points to the inch. A width of 215900 becomes 612 and a height of 279400 becomes 792.
  DcdItemOpen(dcd, kDcdPaperSize);
  (void)DcdPutNumber(dcd, 1, key);
  (void)DcdPutNumber(dcd, 3, MulDiv(form.form.Size.cx, 72, 25400));
  (void)DcdPutNumber(dcd, 2, MulDiv(form.form.Size.cy, 72, 25400));
  (void)DcdPutString(dcd, 4, form.name, true, dcd->ansiCodePage);
  return DcdItemEnd(dcd, flags);
}

BOOL CreateDuplexTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdDuplex);
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, kDcdDuplex);
  if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
  // When the PPD has both duplex sides, sub 4 comes from bit 0x08 of flags2, which is kept apart
  // from the option. Otherwise it is the option's own c2, if there is one.
  if (ppd->duplexFront != nullptr && ppd->duplexBack != nullptr) {
    (void)DcdPutSwitch(dcd, 4, (DcdDevmode(dcd)->flags2 & 0x08) != 0);
  } else if (ext->drvCfgCount > 2) {
    (void)DcdPutNumber(dcd, 4, DrvCfgAt(*ext, 2));
  }
  return DcdItemEnd(dcd, flags);
}

BOOL CreateStapleTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdStaple);
  if (ext == nullptr) return FALSE;
  // Only options whose c1 is 1 carry further numbers into the item, up to c4. For other types c1
  // alone is written, which is also all the reader compares for types 0 and 2.
  return WriteNumbersOf(dcd, kDcdStaple, ext, DrvCfgAt(*ext, 1) == 1 ? 4 : 1, flags);
}

// Item 16; TRUE in *fourNumbers when the option has four DrvCfg numbers.
BOOL CreateResolutionTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags, bool* fourNumbers) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdResolution);
  *fourNumbers = ext != nullptr && ext->drvCfgCount == 4;
  // The caller's flag is set before this return, so it holds a definite value even without a
  // resolution option.
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, kDcdResolution);
  // The item holds resolutions as 16.16 fixed point: 600 is written as 39321600, and
  // RestorePPDResolution shifts it back. The shift is done unsigned, so large values do not run
  // into the sign bit of a signed shift.
  if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, static_cast<LONG>(static_cast<DWORD>(DrvCfgAt(*ext, 1)) << 16));
  if (ext->drvCfgCount > 2) (void)DcdPutNumber(dcd, 2, static_cast<LONG>(static_cast<DWORD>(DrvCfgAt(*ext, 2)) << 16));
  if (*fourNumbers) (void)DcdPutNumber(dcd, 3, DrvCfgAt(*ext, 3));
  BOOL written = DcdItemEnd(dcd, flags);
  // Options with four numbers also bring a print quality item with fixed values.
  // CreatePPDFeaturesTag then leaves out the PrintQuality group, which could otherwise write that
  // item a second time.
  if (*fourNumbers) {
    DcdItemOpen(dcd, kDcdPrintQuality);
    (void)DcdPutNumber(dcd, 1, 258);
    (void)DcdPutNumber(dcd, 2, 4);
    (void)DcdItemEnd(dcd, flags);
  }
  return written;
}

// Screening and image enhancement: 401 for options whose c0 is 401, else 355.
BOOL CreateScreeningLikeTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, const EXTOPTION* ext, DWORD flags) {
  if (ext == nullptr) return FALSE;
  (void)ppd;
  return WriteNumbersOf(dcd, DrvCfgAt(*ext, 0) == kDcdMonoScreening ? kDcdMonoScreening : kDcdColorScreening, ext, 1,
                        flags);
}

// An option of this group can stand for several items. If c0 is not the print quality id, the
// option is written as color screening with its c1. Otherwise c1 chooses the item and the values
// start at c2, one place later than in simple items.
BOOL CreatePrintQualityGroupTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdPrintQuality);
  if (ext == nullptr) return FALSE;
  if (DrvCfgAt(*ext, 0) != kDcdPrintQuality) return WriteNumbersOf(dcd, kDcdColorScreening, ext, 1, flags);
  LONG c1 = DrvCfgAt(*ext, 1);
  if (c1 == kDcdPrintQualityBoldBlack) {
    // Since c1 names the item here, c2 moves down to sub 1: a record of print quality, bold black,
    // 5 gives a bold black item with sub 1 = 5.
    DcdItemOpen(dcd, kDcdPrintQualityBoldBlack);
    if (ext->drvCfgCount > 2) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 2));
    return DcdItemEnd(dcd, flags);
  }
  if (c1 == kDcdPrintQualityPrintDelay) {
    DcdItemOpen(dcd, kDcdPrintQualityPrintDelay);
    // The two delay numbers sit one level deeper, inside a sub 1 of their own. That level must be
    // closed before the item is, and RestorePPDPrintQualityPrintDelay expects the same nesting.
    DcdItemOpen(dcd, 1);
    if (ext->drvCfgCount > 2) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 2));
    if (ext->drvCfgCount > 3) (void)DcdPutNumber(dcd, 2, DrvCfgAt(*ext, 3));
    (void)DcdSubEnd(dcd);
    return DcdItemEnd(dcd, flags);
  }
  DcdItemOpen(dcd, c1 == kDcdMediaType ? kDcdMediaType : kDcdPrintQuality);
  if (c1 == kDcdMediaType) {
    // The value goes to sub 2 and sub 1 stays absent. RestorePPDMediaType therefore touches only
    // the print quality group for such an item, not the media type group.
    if (ext->drvCfgCount > 2) (void)DcdPutNumber(dcd, 2, DrvCfgAt(*ext, 2));
  } else {
    if (ext->drvCfgCount > 2) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 2));
    if (ext->drvCfgCount > 3) (void)DcdPutNumber(dcd, 2, DrvCfgAt(*ext, 3));
  }
  return DcdItemEnd(dcd, flags);
}

BOOL CreateDarknessTags(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  // The JCLDensity group mixes darkness and economy options, so c0 decides which of the two items
  // the current option becomes.
  if (const EXTOPTION* ext = Current(dcd, ppd, kDcdPrintDarkness)) {
    (void)WriteNumbersOf(dcd, DrvCfgAt(*ext, 0) == kDcdPrintDarkness ? kDcdPrintDarkness : kDcdEconomode, ext, 1,
                         flags);
  }
  (void)WriteNumbersOf(dcd, kDcdEconomode, Current(dcd, ppd, kDcdEconomode), 1, flags);
  // One toner darkness option holds both settings, darkness in c1 and economy mode in c3, so it is
  // split into two items. An option with c1 = 3 and c3 = 1 gives darkness 3 and economode 1.
  if (const EXTOPTION* ext = Current(dcd, ppd, kDcdTonerDarknessKey)) {
    (void)WriteNumbersOf(dcd, kDcdPrintDarkness, ext, 1, flags);
    DcdItemOpen(dcd, kDcdEconomode);
    if (ext->drvCfgCount > 3) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 3));
    (void)DcdItemEnd(dcd, flags);
  }
  return TRUE;
}

BOOL CreateColorCorrectionTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdColorCorrection);
  // With advancedColor set, the item is only the option's c1; the four correction values of the
  // document are left out, and the reader ignores them under the same condition.
  if (ppd->advancedColor != 0) return WriteNumbersOf(dcd, kDcdColorCorrection, ext, 1, flags);
  if (ext == nullptr) return FALSE;
  const PSDEVMODE* dm = DcdDevmode(dcd);
  DcdItemOpen(dcd, kDcdColorCorrection);
  if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
  // This opens a nested repeat holding the text, graphics, image and CMYK corrections as subs 1 to
  // 4. Sub 1 of the item itself is put before it, an order the reader relies on.
  DcdItemOpen(dcd, kDcdRepeatId);
  (void)DcdPutNumber(dcd, 1, dm->rgbText);
  (void)DcdPutNumber(dcd, 2, dm->rgbGraphics);
  (void)DcdPutNumber(dcd, 3, dm->rgbImages);
  (void)DcdPutNumber(dcd, 4, dm->cmykCorrection);
  BOOL repeat = DcdSubEnd(dcd);
  // The item goes into the block only with its repeat.
  return DcdItemEnd(dcd, repeat ? flags : (flags & ~kTagAppendToParent));
}

BOOL CreateColorBalanceTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* ext = Current(dcd, ppd, kDcdColorBalance);
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, kDcdColorBalance);
  if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
  // Sub 1 belongs to the option's c1, so the four balance values take subs 2 to 5.
  for (DWORD i = 0; i < 4; ++i) (void)DcdPutNumber(dcd, i + 2, DcdDevmode(dcd)->balance[i]);
  return DcdItemEnd(dcd, flags);
}

BOOL CreateManualColorAdjTag(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* bright = Current(dcd, ppd, kDcdManualColorAdj, 6);
  const EXTOPTION* contrast = Current(dcd, ppd, kDcdManualColorAdj, 7);
  // Brightness and contrast live in separate groups. An option counts only when its c1 repeats the
  // number of its kind, 6 or 7, and a c2 is there to serve as the value.
  bool six = bright != nullptr && DrvCfgAt(*bright, 1) == 6 && bright->drvCfgCount > 2;
  bool seven = contrast != nullptr && DrvCfgAt(*contrast, 1) == 7 && contrast->drvCfgCount > 2;
  if (!six && !seven) return FALSE;
  DcdItemOpen(dcd, kDcdManualColorAdj);
  // The contrast follows the brightness: without it the item stays empty.
  if (six) {
    (void)DcdPutNumber(dcd, 6, DrvCfgAt(*bright, 2));
    if (seven) (void)DcdPutNumber(dcd, 7, DrvCfgAt(*contrast, 2));
  }
  return DcdItemEnd(dcd, flags);
}

}  // namespace

// Loads the PPD once and writes the items in a fixed order. The result of each writer is ignored,
// because an item the PPD does not offer simply stays out of the block. Only a null writer gives
// FALSE.
BOOL CreatePPDFeaturesTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  // A printer without a PPD has no such items, which is not an error.
  if (ppd == nullptr) return TRUE;
  (void)CreatePaperSizeTag(dcd, ppd, flags);
  (void)WriteNumbersOf(dcd, kDcdPaperSource, Current(dcd, ppd, kDcdPaperSource), 2, flags);
  (void)WriteNumbersOf(dcd, kDcdMediaType, Current(dcd, ppd, kDcdMediaType), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdOutputBins, Current(dcd, ppd, kDcdOutputBins), 2, flags);
  (void)CreateDuplexTag(dcd, ppd, flags);
  (void)WriteNumbersOf(dcd, kDcdCollate, Current(dcd, ppd, kDcdCollate), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdTrayLinking, Current(dcd, ppd, kDcdTrayLinking), 1, flags);
  (void)CreateStapleTag(dcd, ppd, flags);
  bool fourNumbers = false;
  (void)CreateResolutionTag(dcd, ppd, flags, &fourNumbers);
  (void)CreateScreeningLikeTag(dcd, ppd, Current(dcd, ppd, kDcdImageEnhancementKey), flags);
  (void)WriteNumbersOf(dcd, kDcdHolePunch, Current(dcd, ppd, kDcdHolePunch), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdJobOffset, Current(dcd, ppd, kDcdJobOffset), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdPortRotation, Current(dcd, ppd, kDcdPortRotation), 1, flags);
  (void)CreateDarknessTags(dcd, ppd, flags);
  (void)WriteNumbersOf(dcd, kDcdImageStep, Current(dcd, ppd, kDcdImageStep), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdSmoothing, Current(dcd, ppd, kDcdSmoothing), 1, flags);
  (void)CreateColorCorrectionTag(dcd, ppd, flags);
  (void)WriteNumbersOf(dcd, kDcdColorRegistration, Current(dcd, ppd, kDcdColorRegistration), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdFinishQuality, Current(dcd, ppd, kDcdFinishQuality), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdColorMatching, Current(dcd, ppd, kDcdColorMatching), 1, flags);
  (void)CreateScreeningLikeTag(dcd, ppd, Current(dcd, ppd, kDcdColorScreening), flags);
  (void)WriteNumbersOf(dcd, kDcdImageDiffusion, Current(dcd, ppd, kDcdImageDiffusion), 1, flags);
  (void)WriteNumbersOf(dcd, kDcdBlueAdjust, Current(dcd, ppd, kDcdBlueAdjust), 1, flags);
  (void)CreateManualColorAdjTag(dcd, ppd, flags);
  (void)CreateColorBalanceTag(dcd, ppd, flags);
  (void)WriteNumbersOf(dcd, kDcdColorSaver, Current(dcd, ppd, kDcdColorSaver), 1, flags);
  // This comes after the resolution because only that writer knows whether a print quality item
  // has already been put out.
  if (!fourNumbers) (void)CreatePrintQualityGroupTag(dcd, ppd, flags);
  // The records used above point into the PPD, so it is released only after the last writer.
  UnloadPpdFile(ppd);
  return TRUE;
}

// Readers ----------------------------------------------------------------------------

namespace {

// The numbers of sub 1 to 8 of the item (absent ones 0) and which were found.
struct SUBS {
  // The arrays have nine places so that a sub number is its own index; place 0 stays unused.
  LONG value[9] = {};
  // Tells a sub that was absent from one that was stored as 0.
  bool found[9] = {};
};

// Reads the children of the item at which the reader currently stands, so a nested item is read by
// calling this from within the callback for that child. Children with other ids or without a valid
// number are passed over, and of repeated subs the last one counts.
SUBS ReadSubs(ParseCfgDataCntrl* dcd) {
  SUBS subs;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id >= 1 && info.id <= 8 && DcdNumber(info, &v)) subs.value[info.id] = v, subs.found[info.id] = true;
  });
  return subs;
}

// Runs `apply` with the printer's PPD.
template <typename F>
void WithPpd(ParseCfgDataCntrl* dcd, F apply) {
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  // Without a PPD the function passed in never runs, so variables it would set keep the values the
  // caller gave them.
  if (ppd == nullptr) return;
  apply(ppd);
  UnloadPpdFile(ppd);
}

// Selects by sub 1 alone and leaves the setting as it is when that sub is absent. The result is
// FALSE whether or not an option was found, as in the other readers here.
BOOL RestoreSimple(ParseCfgDataCntrl* dcd, DWORD id) {
  SUBS subs = ReadSubs(dcd);
  if (subs.found[1]) RestorePPDFeatureCurSetting(dcd, subs.value[1], id, 0);
  return FALSE;
}

void SelectPrintQuality(ParseCfgDataCntrl* dcd, PPDOBJ* ppd, LONG c1, LONG c2, LONG c3) {
  SelectDrvCfgOption(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdPrintQuality, 0), [&](const EXTOPTION& e) {
    // Missing numbers compare as 0, so a c3 of 0 also accepts records that end at c2.
    return DrvCfgAt(e, 1) == c1 && DrvCfgAt(e, 2) == c2 && DrvCfgAt(e, 3) == c3;
  });
}

}  // namespace

BOOL RestorePPDCollate(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdCollate); }
BOOL RestorePPDTrayLinking(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdTrayLinking); }
BOOL RestorePPDHolePunch(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdHolePunch); }
BOOL RestorePPDJobOffset(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdJobOffset); }
BOOL RestorePPDPortRotation(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdPortRotation); }
BOOL RestorePPDImageStep(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdImageStep); }
BOOL RestorePPDSmoothing(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdSmoothing); }
BOOL RestorePPDColorRegistration(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdColorRegistration); }
BOOL RestorePPDImageDiffusion(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdImageDiffusion); }
BOOL RestorePPDBlueAdjust(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdBlueAdjust); }
BOOL RestorePPDFinishQuality(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdFinishQuality); }
BOOL RestorePPDColorSaver(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdColorSaver); }
BOOL RestorePPDColorMatching(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdColorMatching); }
// Sub 2, which the writer may add from c2, plays no part in the choice: the first option with the
// right c1 wins. The same holds for the output bins.
BOOL RestorePPDPaperSource(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdPaperSource); }
BOOL RestorePPDOutputBins(ParseCfgDataCntrl* dcd) { return RestoreSimple(dcd, kDcdOutputBins); }

// Collects the key and the name first and selects afterwards, so their order in the item does not
// matter. A name without a key changes nothing.
BOOL RestorePPDPaperSize(ParseCfgDataCntrl* dcd) {
  LONG key = 0;
  bool haveKey = false;
  WCHAR name[128] = {};
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id == 1 && DcdNumber(info, &key)) haveKey = true;
    if (info.id == 4) (void)DcdReadString(dcd, name, sizeof(name), true);
  });
  if (!haveKey) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    UIGROUP* group = ppd->predefined[UIGRP_PAGESIZE];
    if (group == nullptr) return;
    // The marker for a size outside the PPD selects 255, and the form is then given by its name.
    if (static_cast<DWORD>(key) == 0x80000000u) {
      SetFormsTypeCurrentSetting(dcd->printer, ppd, DcdDevmode(dcd), group->classIndex, 255, name);
      return;
    }
    DWORD index = 0;
    for (UIOPTION* option = UIGROUP_GetOptions(group); option != nullptr;
         option = reinterpret_cast<UIOPTION*>(option->head.link), ++index) {
      const EXTOPTION* ext = OptionDrvCfg(ppd, group, option);
      // The count is checked as well as the value, since a missing c1 reads as 0 and would match a
      // key of 0.
      if (ext == nullptr || ext->drvCfgCount < 2 || DrvCfgAt(*ext, 1) != key) continue;
      // Unlike the general option setter, this one is given the group's classIndex and not its
      // list position.
      SetFormsTypeCurrentSetting(dcd->printer, ppd, DcdDevmode(dcd), group->classIndex, static_cast<WORD>(index), name);
      return;
    }
  });
  return FALSE;
}

BOOL RestorePPDMediaType(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (subs.found[1]) RestorePPDFeatureCurSetting(dcd, subs.value[1], kDcdMediaType, 0);
  // Some PPDs keep the media in the print quality group, and its writer uses sub 2 for them. If
  // only sub 1 = 8 is present, 8 is looked up in both groups; if sub 2 is there, it decides in the
  // print quality group.
  LONG media = subs.found[2] ? subs.value[2] : subs.value[1];
  if (subs.found[1] || subs.found[2]) WithPpd(dcd, [&](PPDOBJ* ppd) { SelectPrintQuality(dcd, ppd, 3, media, 0); });
  return FALSE;
}

BOOL RestorePPDDuplex(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (subs.found[1]) RestorePPDFeatureCurSetting(dcd, subs.value[1], kDcdDuplex, 1);
  // Sub 4 goes to the flag the writer reads when the PPD has both duplex sides. It is applied even
  // if sub 1 is absent or matches no option.
  if (subs.found[4]) DcdApplySwitch(&DcdDevmode(dcd)->flags2, 0x08, subs.value[4]);
  return FALSE;
}

BOOL RestorePPDStaple(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  LONG type = subs.value[1];
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    SelectDrvCfgOption(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdStaple, 0), [&](const EXTOPTION& e) {
      if (e.drvCfgCount < 2 || DrvCfgAt(e, 1) != type) return false;
      // Types 0 and 2 have no position to compare, so the type alone is enough.
      if (type == 0 || type == 2) return true;
      if (type != 1) return false;
      // For type 1 the numbers c3 and c4 are compared as far as the record has them; c2 is not
      // looked at. A record of four numbers needs only c3 to agree with sub 3, one of five also c4
      // with sub 4.
      return e.drvCfgCount < 4 || (DrvCfgAt(e, 3) == subs.value[3] && (e.drvCfgCount < 5 || DrvCfgAt(e, 4) == subs.value[4]));
    });
  });
  return FALSE;
}

BOOL RestorePPDResolution(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  // Undoes the writer's 16.16 form: 39321600 becomes 600 again. The unsigned cast keeps the sign
  // bit from being copied down.
  LONG x = static_cast<LONG>(static_cast<DWORD>(subs.value[1]) >> 16);
  LONG y = static_cast<LONG>(static_cast<DWORD>(subs.value[2]) >> 16);
  LONG c3 = subs.value[3];
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    SelectDrvCfgOption(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdResolution, 0), [&](const EXTOPTION& e) {
      // A sub 3 that is absent or 0 leaves the third number open, so the first option with the
      // right x and y is taken. Any other value requires a record of exactly four numbers with
      // that c3.
      return DrvCfgAt(e, 1) == x && DrvCfgAt(e, 2) == y && (c3 == 0 || (e.drvCfgCount == 4 && DrvCfgAt(e, 3) == c3));
    });
  });
  return FALSE;
}

BOOL RestorePPDPrintQuality(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  // Sub 2 is required, while an absent sub 1 takes part in the comparison as 0.
  if (!subs.found[2]) return FALSE;
  // The item's subs 1 and 2 are the option's c2 and c3, because c1 holds the item id in this
  // group.
  WithPpd(dcd, [&](PPDOBJ* ppd) { SelectPrintQuality(dcd, ppd, kDcdPrintQuality, subs.value[1], subs.value[2]); });
  return FALSE;
}

BOOL RestorePPDPrintQualityBoldBlack(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) { SelectPrintQuality(dcd, ppd, kDcdPrintQualityBoldBlack, subs.value[1], 0); });
  return FALSE;
}

BOOL RestorePPDPrintQualityPrintDelay(ParseCfgDataCntrl* dcd) {
  SUBS inner;
  bool found = false;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != 1) return;
    // The numbers lie inside child 1, so they have to be read while the walk stands on that child.
    // They are kept in a variable outside the callback for the selection that follows.
    inner = ReadSubs(dcd);
    found = true;
  });
  if (!found) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    SelectPrintQuality(dcd, ppd, kDcdPrintQualityPrintDelay, inner.value[1], inner.value[2]);
  });
  return FALSE;
}

namespace {

// Selects by c1 in the first of the named groups that the PPD has.
void SelectInFirst(ParseCfgDataCntrl* dcd, PPDOBJ* ppd, std::initializer_list<const char*> names, LONG value) {
  for (const char* name : names) {
    UIGROUP* group = FindUiGroup(ppd, name);
    if (group == nullptr) continue;
    SelectDrvCfgOption(dcd, ppd, group, [&](const EXTOPTION& e) { return DrvCfgAt(e, 1) == value; });
    // The search ends at the first group that exists, even when none of its options matched. Later
    // names stand in for a missing group, not for a missing option.
    return;
  }
}

}  // namespace

BOOL RestorePPDColorScreening(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    // The groups are tried in order of priority, and the first pair of which the PPD has a member
    // receives the value. Image enhancement comes first because its options are written under the
    // screening ids too.
    if (FirstUiGroup(ppd, {"ImageEnhancement", "ImageEnhance"}) != nullptr) {
      SelectInFirst(dcd, ppd, {"ImageEnhancement", "ImageEnhance"}, subs.value[1]);
    } else if (FirstUiGroup(ppd, {"Screening", "MediaType"}) != nullptr) {
      SelectInFirst(dcd, ppd, {"Screening", "MediaType"}, subs.value[1]);
    } else {
      // The print quality group is the last resort, since its options with another c0 are written
      // as color screening items.
      SelectInFirst(dcd, ppd, {"PrintQuality", "MediaColor"}, subs.value[1]);
    }
  });
  return FALSE;
}

BOOL RestorePPDMonoScreening(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    if (FirstUiGroup(ppd, {"ImageEnhancement", "ImageEnhance"}) != nullptr) {
      SelectInFirst(dcd, ppd, {"ImageEnhancement", "ImageEnhance"}, subs.value[1]);
    } else {
      // There is no step to the print quality group here, because its writer puts such options out
      // as color screening and never as mono screening.
      SelectInFirst(dcd, ppd, {"Screening", "MediaType"}, subs.value[1]);
    }
  });
  return FALSE;
}

BOOL RestorePPDPrintDarkness(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    // Toner darkness options are chosen by c1 alone, so the first one with that darkness may also
    // change the economy mode. An economode item read afterwards, as in the written order, sets
    // the mode and keeps the darkness.
    if (FindUiGroup(ppd, "JCLTonerDarkness") != nullptr) SelectInFirst(dcd, ppd, {"JCLTonerDarkness"}, subs.value[1]);
    else SelectInFirst(dcd, ppd, {"JCLDensity"}, subs.value[1]);
  });
  return FALSE;
}

BOOL RestorePPDEconomode(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  if (!subs.found[1]) return FALSE;
  LONG value = subs.value[1];
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    if (UIGROUP* toner = FindUiGroup(ppd, "JCLTonerDarkness")) {
      // The darkness of the current toner option stays; only its economy
      // mode changes.
      PSDEVMODE* dm = DcdDevmode(dcd);
      // A slot beyond the array is treated as no selection, and the darkness below then becomes 0.
      BYTE selection = toner->classIndex < sizeof(dm->docOptions) ? dm->docOptions[toner->classIndex] : 255;
      const EXTOPTION* current = OptionDrvCfg(ppd, toner, GroupOption(toner, selection));
      LONG darkness = current != nullptr ? DrvCfgAt(*current, 1) : 0;
      // Both numbers must fit: with darkness 3 in force and a value of 1, only an option with c1 =
      // 3 and c3 = 1 is taken. If the PPD has no such pair, the current option stays.
      SelectDrvCfgOption(dcd, ppd, toner, [&](const EXTOPTION& e) {
        return DrvCfgAt(e, 3) == value && DrvCfgAt(e, 1) == darkness;
      });
    } else if (FindUiGroup(ppd, "JCLEconomode") != nullptr) {
      SelectInFirst(dcd, ppd, {"JCLEconomode"}, value);
    } else {
      SelectDrvCfgOption(dcd, ppd, FindUiGroup(ppd, "JCLDensity"), [&](const EXTOPTION& e) {
        // Darkness options in this group can have the same c1, so c0 must confirm that the option
        // is an economy one.
        return DrvCfgAt(e, 1) == value && DrvCfgAt(e, 0) == kDcdEconomode;
      });
    }
  });
  return FALSE;
}

BOOL RestorePPDColorCorrection(ParseCfgDataCntrl* dcd) {
  LONG c1 = 0;
  bool haveC1 = false;
  PSDEVMODE* dm = DcdDevmode(dcd);
  // Stays true when no PPD can be loaded, in which case the correction values of the repeat are
  // not taken over.
  bool advanced = true;
  // The flag is fetched before the children are walked, because it decides what happens to the
  // repeat.
  WithPpd(dcd, [&](PPDOBJ* ppd) { advanced = ppd->advancedColor != 0; });
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id == 1 && DcdNumber(info, &c1)) haveC1 = true;
    if (info.id == kDcdRepeatId && !advanced) {
      SUBS subs = ReadSubs(dcd);
      SHORT* fields[4] = {&dm->rgbText, &dm->rgbGraphics, &dm->rgbImages, &dm->cmykCorrection};
      // All four fields are overwritten once a repeat is read; a sub that is absent sets its field
      // to 0.
      for (int i = 0; i < 4; ++i) *fields[i] = static_cast<SHORT>(subs.value[i + 1]);
      // The option is selected from within the repeat, so sub 1 must have been read already. The
      // writer keeps that order; with sub 1 after the repeat, only the four values would be
      // restored.
      if (haveC1) RestorePPDFeatureCurSetting(dcd, c1, kDcdColorCorrection, 0);
    }
  });
  // In advanced mode the repeat is skipped, so the option is selected here once all children are
  // read.
  if (advanced && haveC1) RestorePPDFeatureCurSetting(dcd, c1, kDcdColorCorrection, 0);
  return FALSE;
}

BOOL RestorePPDColorBalance(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  RestorePPDFeatureCurSetting(dcd, subs.value[1], kDcdColorBalance, 0);
  // Subs 2 to 5 go back to balance 0 to 3, the reverse of the writer. Absent subs give 0.
  for (int i = 0; i < 4; ++i) DcdDevmode(dcd)->balance[i] = static_cast<SHORT>(subs.value[i + 2]);
  return FALSE;
}

BOOL RestorePPDManualColorAdj(ParseCfgDataCntrl* dcd) {
  SUBS subs = ReadSubs(dcd);
  WithPpd(dcd, [&](PPDOBJ* ppd) {
    // The sub number is also the argument that picks the group, 6 for PBrightness and 7 for
    // PContrast. Each is restored on its own, so either may be absent.
    for (DWORD sub : {6u, 7u}) {
      if (!subs.found[sub]) continue;
      SelectDrvCfgOption(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdManualColorAdj, sub),
                         [&](const EXTOPTION& e) { return DrvCfgAt(e, 2) == subs.value[sub]; });
    }
  });
  return FALSE;
}
