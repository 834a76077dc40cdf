// Readers of the DCD document items kept in the PSDEVMODE and the printer
// properties, of the QDF items and of the installed memory. Each walks the
// item's sub-records, acts on those it knows and leaves a setting unchanged
// for a value outside its range or a code it does not know.
#include <cstring>

#include "common/spoolaccess.h"
#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdppd.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdload.h"

namespace {

// The number of sub 1 of the item, when present.
bool FirstNumber(ParseCfgDataCntrl* dcd, LONG* value) {
  bool found = false;
  // The callback cannot stop the walk, so when an item holds several readable sub 1 records the
  // last one decides. With none, `*value` keeps what the caller put there.
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    // `v` is local so that `*value` changes only after DcdNumber has succeeded. The comma keeps
    // both assignments under the one `if`.
    if (info.id == 1 && DcdNumber(info, &v)) *value = v, found = true;
  });
  return found;
}

// A switch item over a bit of the first flags word.
BOOL FlagSwitch(ParseCfgDataCntrl* dcd, DWORD mask) {
  LONG v = 0;
  if (FirstNumber(dcd, &v)) DcdApplySwitch(&DcdDevmode(dcd)->flags1, mask, v);
  // FALSE is the result of every reader in this file, whether a setting was stored or not, so it
  // tells a caller nothing about a change.
  return FALSE;
}

// A switch item over a 32-bit field that holds 1 or 0.
BOOL FieldSwitch(ParseCfgDataCntrl* dcd, DWORD* field) {
  LONG v = 0;
  // The field is normalised to 1 or 0 rather than given the item's own code, and a number that is
  // neither switch code leaves it alone.
  if (FirstNumber(dcd, &v) && (v == kDcdSwitchOn || v == kDcdSwitchOff)) *field = v == kDcdSwitchOn ? 1 : 0;
  return FALSE;
}

// A number item stored only within [low, high].
template <typename T>
BOOL RangedNumber(ParseCfgDataCntrl* dcd, T* field, LONG low, LONG high) {
  LONG v = 0;
  // The range is tested on the full LONG before the cast narrows it. With the limits 1 to 9999,
  // 70000 copies are refused here; cast to 16 bits first, they would become 4464 and pass.
  if (FirstNumber(dcd, &v) && v >= low && v <= high) *field = static_cast<T>(v);
  return FALSE;
}

}  // namespace

BOOL RestoreNumCopies(ParseCfgDataCntrl* dcd) { return RangedNumber(dcd, &DcdDevmode(dcd)->dm.dmCopies, 1, 9999); }
BOOL RestoreScale(ParseCfgDataCntrl* dcd) { return RangedNumber(dcd, &DcdDevmode(dcd)->dm.dmScale, 10, 400); }
BOOL RestoreJobTimeOut(ParseCfgDataCntrl* dcd) {
  return RangedNumber(dcd, &DcdPrinterData(dcd)->jobTimeout, 0, 100);
}
BOOL RestorePQMagicNumber(ParseCfgDataCntrl* dcd) { return RangedNumber(dcd, &DcdDevmode(dcd)->pqMagic, -100, 100); }
BOOL RestoreNoOfHolePunch(ParseCfgDataCntrl* dcd) {
  return RangedNumber(dcd, &DcdDevmode(dcd)->punchHoles, -100, 100);
}

BOOL RestoreBinaryFormat(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x00040000); }
BOOL RestoreNegPage(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x10000000); }
BOOL RestoreAllColorsToBlack(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x08000000); }
BOOL RestoreDownloadErrHandler(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x00800000); }
BOOL RestoreClearMemPerPage(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x1000); }
BOOL RestoreCtrlDStart(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x8000); }
BOOL RestoreCtrlDEnd(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x00010000); }
BOOL RestoreListPrtFontsInApp(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x800); }
BOOL RestoreDevCharPlacement(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x04000000); }
// This bit lies just above the nine that RestoreOutputTo rebuilds, and that reader masks only
// those nine, so the two items may be read in either order.
BOOL RestoreKDD(ParseCfgDataCntrl* dcd) { return FlagSwitch(dcd, 0x200); }
BOOL RestoreAccountTrackTag(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->accountTracking); }
BOOL RestoreNotShowAcctMsg(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->noAccountMsg); }
BOOL RestoreNotShowJobMsg(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->noJobMsg); }
BOOL RestoreNotShowFaxMsg(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->noFaxMsg); }
BOOL RestoreGrayCorrection(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->grayCorrection); }
BOOL RestoreFineLines(ParseCfgDataCntrl* dcd) { return FieldSwitch(dcd, &DcdDevmode(dcd)->fineLines); }
BOOL RestorePrinterBasedCollation(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (FirstNumber(dcd, &v)) DcdApplySwitch(&DcdPrinterData(dcd)->flags, PDF_PRINTER_COLLATE, v);
  return FALSE;
}
BOOL RestorePSPassthrough(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  // The sense is turned round: the item's 1 is applied as 2 and its 2 as 1, because the bit means
  // the opposite of the item. Every other number is passed on as 0.
  if (FirstNumber(dcd, &v)) DcdApplySwitch(&DcdDevmode(dcd)->flags2, 0x01, v == 1 ? 2 : v == 2 ? 1 : 0);
  return FALSE;
}

BOOL RestoreMargins(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  // The item's codes are translated to switch numbers, 6 to 1 and 5 to 2. Other numbers are
  // stopped by the test and never reach DcdApplySwitch.
  if (FirstNumber(dcd, &v) && (v == 5 || v == 6)) DcdApplySwitch(&DcdDevmode(dcd)->flags1, 0x02000000, v == 6 ? 1 : 2);
  return FALSE;
}

BOOL RestoreImageDataCompression(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  DWORD& f = DcdDevmode(dcd)->flags1;
  if (!FirstNumber(dcd, &v)) return FALSE;
  // Two bits hold three states: 6 clears both, 9 leaves only 0x80000000 set and 10 only 0x400.
  // Each case clears the bit it does not set, so the two are never left on together by a known
  // code. Other codes change neither.
  if (v == 6) f &= ~(0x400u | 0x80000000u);
  if (v == 9) f = (f & ~0x400u) | 0x80000000u;
  if (v == 10) f = (f & ~0x80000000u) | 0x400u;
  return FALSE;
}

BOOL RestoreFormSubstitution(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  // The codes 256 to 263 become the indexes 0 to 7; 259, for instance, is stored as 3.
  if (FirstNumber(dcd, &v) && v >= 256 && v <= 263) DcdDevmode(dcd)->formSubstitution = static_cast<WORD>(v - 256);
  return FALSE;
}

BOOL RestoreFillPatternSpacing(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (FirstNumber(dcd, &v) && (v == 256 || v == 257)) DcdDevmode(dcd)->fillCoarse = v == 256 ? 1 : 0;
  return FALSE;
}

BOOL RestoreOrientation(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (!DcdNumber(info, &v)) return;
    // 1 and 2 are also the DEVMODE values for portrait and landscape, so the number is stored
    // without translation. Subs 3 and 4 act on flag bits of their own, so the order of the
    // sub-records does not matter.
    if (info.id == 1 && (v == 1 || v == 2)) dm->dm.dmOrientation = static_cast<SHORT>(v);
    if (info.id == 3) DcdApplySwitch(&dm->flags1, 0x00200000, v);
    if (info.id == 4) DcdApplySwitch(&dm->flags1, 0x01000000, v);
  });
  return FALSE;
}

namespace {

void SwitchByte(BYTE* field, LONG v) {
  // The same rule as in FieldSwitch, for byte fields and for a number the caller has already read
  // from a sub-record.
  if (v == kDcdSwitchOn || v == kDcdSwitchOff) *field = v == kDcdSwitchOn ? 1 : 0;
}

}  // namespace

BOOL RestoreNup(ParseCfgDataCntrl* dcd) {
  static constexpr LONG kPages[8] = {1, 2, 3, 4, 6, 9, 12, 16};
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (!DcdNumber(info, &v)) return;
    if (info.id == 1) {
      for (WORD i = 0; i < 8; ++i) {
        // The position in kPages is stored, not the page count: 6 pages give index 4. A count that
        // is not in the table, such as 5, matches nothing and leaves nupIndex as it was.
        if (kPages[i] == v) dm->nupIndex = i;
      }
    }
    if (info.id == 2) SwitchByte(&dm->nupBorders, v);
    if (info.id == 3 && (v == 11 || v == 12)) dm->nupOrder = v == 12 ? 1 : 0;
    if (info.id == 4) SwitchByte(&dm->printerNup, v);
    if (info.id == 5) SwitchByte(&dm->printerNup2, v);
  });
  return FALSE;
}

BOOL RestoreOutputTo(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  // Both numbers are gathered during the walk and used only after it, since the flags depend on
  // the pair and the sub-records may come in either order. A missing one stays 0.
  LONG to = 0, kind = 0;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id == 1 && DcdNumber(info, &v)) to = v;
    if (info.id == 2 && DcdNumber(info, &v)) kind = v;
    // The file string goes back into the field it is written from, whole.
    if (info.id == 3) {
      WCHAR file[sizeof(dm->outputToFile) / 2] = {};
      // The buffer takes its size from the field and starts zeroed, so copying it whole also
      // clears the tail of a longer old name. A string that was cut is still stored; only a
      // missing one keeps the old name.
      if (DcdReadString(dcd, file, sizeof(file), true) != kTagStringMissing) memcpy(dm->outputToFile, file, sizeof(file));
    }
    if (info.id == 4) {
      WCHAR user[25] = {};
      if (DcdReadString(dcd, user, sizeof(user), true) != kTagStringMissing) memcpy(dm->holdUser, user, sizeof(user));
    }
    // A PIN is kept as the record keeps it: four digits and a terminator.
    if (info.id == 5) {
      char pin[4] = {};
      if (DcdReadString(dcd, pin, sizeof(pin), false) != kTagStringMissing) {
        // All of holdPin is cleared before the four bytes go in, because the buffer has no room
        // for a NUL after four digits and nothing of an older value may remain behind them.
        memset(dm->holdPin, 0, sizeof(dm->holdPin));
        memcpy(dm->holdPin, pin, sizeof(pin));
      }
    }
  });
  // Only the destination and print-and-hold bits are the item's; the bit
  // above them (0x200) belongs to another item.
  DWORD f = dm->flags1 & ~0x1FFu;
  // The nine bits were cleared above and are built up anew here, so an item without a known
  // destination or kind leaves them all off.
  if (to == 2) f |= 0x04;
  switch (kind) {
    case 2: f |= 0x05; break;
    // Only this kind depends on the destination: `to` 1 gives 0x0E, `to` 2 gives 0x06, and any
    // other adds no bits.
    case 3: f |= to == 1 ? 0x0E : to == 2 ? 0x06 : 0; break;
    case 4: f |= 0x10; break;
    case 5: f |= 0x20; break;
    case 6: f |= 0x80; break;
    case 7: f |= 0x40; break;
    case 8: f |= 0x100; break;
    default: break;
  }
  dm->flags1 = f;
  return FALSE;
}

BOOL RestoreHalftone(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id == 1 && DcdNumber(info, &v) && (v == 0 || v == 31)) {
      // 31 switches the bit on and 0 switches it off, passed on as the switch numbers 1 and 2.
      DcdApplySwitch(&dm->flags1, 0x00100000, v == 31 ? 1 : 2);
    }
    // The item counts in tenths and the setting in whole units: 600 becomes 60, and 605 also
    // becomes 60 because the division drops the rest. The limits 10 to 3000 therefore store 1 to
    // 300.
    if (info.id == 2 && DcdNumber(info, &v) && v >= 10 && v <= 3000) SetCurrentFreq(dm, static_cast<SHORT>(v / 10));
    if (info.id == 3 && DcdNumber(info, &v) && v >= 0 && v <= 3600) SetCurrentAng(dm, static_cast<SHORT>(v / 10));
    if (info.id != kDcdRepeatId) return;
    LONG words[4] = {};
    bool have[4] = {};
    // This inner walk covers the children of the repeat record that the outer walk is on. `have`
    // tells a sub-record holding 0 from one that is absent, which `words` alone could not.
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      if (sub.id >= 1 && sub.id <= 4 && DcdNumber(sub, &words[sub.id - 1])) have[sub.id - 1] = true;
    });
    // Subs 1 and 2 are the resolution pair that selects the table entry, so without both there is
    // nothing to match. A pair not in the table changes nothing, as no entry is added.
    if (!have[0] || !have[1]) return;
    for (PSHALFTONE& entry : dm->halftone) {
      if (entry.xRes != words[0] || entry.yRes != words[1]) continue;
      if (have[2]) entry.frequency = static_cast<SHORT>(words[2]);
      if (have[3]) entry.angle = static_cast<SHORT>(words[3]);
    }
  });
  return FALSE;
}

BOOL RestoreVirtualMem(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (!FirstNumber(dcd, &v) || v < 0) return FALSE;
  DWORD value = static_cast<DWORD>(v);
  // Small numbers are taken as kilobytes and larger ones as bytes: 2048 is stored as 2097152,
  // while 2097152 is stored as it is. The upper limit is the same size in both forms, since 32000
  // * 1024 is 32768000; anything above it is ignored.
  if (value <= 32000) DcdPrinterData(dcd)->freeMem = value * 1024;
  else if (value <= 32768000) DcdPrinterData(dcd)->freeMem = value;
  return FALSE;
}

BOOL RestoreUseColor(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  PSDEVMODE* dm = DcdDevmode(dcd);
  if (!FirstNumber(dcd, &v)) return FALSE;
  // printColor and the public dmColor (2 for colour, 1 for monochrome) state the same choice and
  // must change together.
  if (v == kDcdSwitchOn) dm->printColor = 1, dm->dm.dmColor = 2;
  if (v == kDcdSwitchOff) dm->printColor = 0, dm->dm.dmColor = 1;
  return FALSE;
}

BOOL RestoreBiDiUpdate(ParseCfgDataCntrl* dcd) {
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    // Only sub 2 matters here, which is why FirstNumber, bound to sub 1, cannot be used.
    if (info.id == 2 && DcdNumber(info, &v)) DcdApplySwitch(&DcdPrinterData(dcd)->flags, PDF_BIDI_UPDATE, v);
  });
  return FALSE;
}

BOOL RestoreSendTTAs(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (!FirstNumber(dcd, &v)) return FALSE;
  // The codes 2, 3 and 4 map to 1, 2 and 4, so subtracting a constant would not do; other codes
  // keep the present format.
  if (v == 2) DcdDevmode(dcd)->downloadFormat = 1;
  if (v == 3) DcdDevmode(dcd)->downloadFormat = 2;
  if (v == 4) DcdDevmode(dcd)->downloadFormat = 4;
  return FALSE;
}

BOOL RestoreUseFontSubTable(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  PSDEVMODE* dm = DcdDevmode(dcd);
  if (!FirstNumber(dcd, &v)) return FALSE;
  DcdApplySwitch(&dm->flags1, 0x40000000, v);
  // dmTTOption follows the flag: 3 (DMTT_SUBDEV) substitutes device fonts for TrueType ones and 2
  // (DMTT_DOWNLOAD) downloads them.
  if (v == kDcdSwitchOn) dm->dm.dmTTOption = 3;
  if (v == kDcdSwitchOff) dm->dm.dmTTOption = 2;
  return FALSE;
}

BOOL RestoreCharSets(ParseCfgDataCntrl* dcd) {
  // Indexed by sub id less 1. The sixth bit is 0x80 and not 0x20, so the mask cannot be had by
  // shifting 1.
  static constexpr DWORD kBits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x80};
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id >= 1 && info.id <= 6 && DcdNumber(info, &v)) DcdApplySwitch(&DcdDevmode(dcd)->charSets, kBits[info.id - 1], v);
  });
  return FALSE;
}

BOOL RestoreMorePQAdj(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  // The order must match the sub ids 1 to 3, which index this array.
  DWORD* fields[3] = {&dm->saturation, &dm->brightness, &dm->contrast};
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    // Negative values are meant to pass: the cast keeps the two's complement pattern in the DWORD,
    // so -100 is stored as 0xFFFFFF9C and reads back as -100 when cast to LONG.
    if (info.id >= 1 && info.id <= 3 && DcdNumber(info, &v) && v >= -100 && v <= 100) {
      *fields[info.id - 1] = static_cast<DWORD>(v);
    }
  });
  return FALSE;
}

BOOL RestoreCommonColorMatching(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  LONG on = 0;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (!DcdNumber(info, &v)) return;
    if (info.id == 1) on = v;
    // The codes become DEVMODE methods: 1 gives 2 (handled by the system) and 2 gives 4 (handled
    // by the device).
    if (info.id == 2 && (v == 1 || v == 2)) dm->icmMethod = v == 1 ? 2 : 4;
    // The first two intents are numbered the other way round in DEVMODE: 1 becomes 2 (contrast), 2
    // becomes 1 (saturation) and 3 stays 3 (colorimetric).
    if (info.id == 3 && v >= 1 && v <= 3) dm->dm.dmICMIntent = v == 1 ? 2 : v == 2 ? 1 : 3;
  });
  // The switch is applied after the walk so that sub 2 counts even when it follows sub 1. Off
  // stores 1 (no matching) but leaves icmMethod alone, so a later "on" without a sub 2 brings the
  // earlier method back.
  if (on == 2) dm->dm.dmICMMethod = 1;
  if (on == 1) dm->dm.dmICMMethod = dm->icmMethod;
  return FALSE;
}

BOOL RestoreSummaryDlg(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (!FirstNumber(dcd, &v) || (v != kDcdSwitchOn && v != kDcdSwitchOff)) return FALSE;
  HKEY key = nullptr;
  // This setting lives in the user's registry and not in the PSDEVMODE. Once the call has
  // succeeded, the key is owned here and must be closed below.
  if (!GetPrtObjUserRegHandle(dcd->printer, HKEY_CURRENT_USER, &key, TRUE)) return FALSE;
  DWORD value = v == kDcdSwitchOn ? 1 : 0;
  (void)RegSetValueExW(key, u"EnableSummary", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
  return FALSE;
}

BOOL RestoreStatusWindowTag(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (!FirstNumber(dcd, &v) || (v != kDcdSwitchOn && v != kDcdSwitchOff)) return FALSE;
  // The value is a single byte, unlike EnableSummary, which is written as the four bytes of a
  // DWORD; the size passed on must match.
  BYTE value = v == kDcdSwitchOn ? 1 : 0;
  (void)TvrSetPrinterDataW(dcd->printer, u"SWEnable", REG_BINARY, &value, 1);
  return FALSE;
}

BOOL RestoreImageSmoothing(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  PSDEVMODE* dm = DcdDevmode(dcd);
  if (!FirstNumber(dcd, &v)) return FALSE;
  // The flag is settled before the PPD is loaded, so it is kept even when there is no PPD or the
  // PPD lacks the feature.
  if (v == 1) dm->flags1 |= 0x20000000;
  if (v == 0 || v == 2) dm->flags1 &= ~0x20000000u;
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return FALSE;
  UIGROUP* group = FindUiGroup(ppd, "JCLQKImageSmoothing");
  if (group != nullptr) {
    // The PPD feature has three states where the flag has two: 0 clears the flag just as 2 does
    // but selects "PrtSet", as does every number other than 1 and 2.
    const char* keyword = v == 1 ? "True" : v == 2 ? "False" : "PrtSet";
    SetOptFeatCurrentSetting(dcd->printer, ppd, dm, DcdPrinterData(dcd), GroupPosition(ppd, group), 0, keyword);
  }
  // `group` points into the loaded PPD, so the unload has to come after its last use.
  UnloadPpdFile(ppd);
  return FALSE;
}

BOOL RestoreInstalledMem(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  if (!FirstNumber(dcd, &v)) return FALSE;
  PRINTERDATA* pd = DcdPrinterData(dcd);
  // The amount is stored first and so survives a PPD that cannot be loaded; the rest only derives
  // the matching option and the free memory from it.
  pd->installedMem = static_cast<DWORD>(v);
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return FALSE;
  UIGROUP* group = ppd->predefined[UIGRP_VMOPTION];
  // The first option is the fallback: it is never compared, so it stays chosen with index 0 when
  // every later one is too large.
  auto* choice = group != nullptr ? reinterpret_cast<MEMOPTION*>(UIGROUP_GetOptions(group)) : nullptr;
  if (choice != nullptr) {
    WORD index = 0, at = 0;
    for (auto* option = reinterpret_cast<MEMOPTION*>(choice->head.link); option != nullptr;
         option = reinterpret_cast<MEMOPTION*>(option->head.link)) {
      ++at;
      // The search relies on the options rising in size, as it stops at the first that is too
      // large. With keywords that read as 64, 128 and 256 and 200 installed, 128 is taken with
      // index 1 and 256 ends the loop.
      if (KeywordNumber(option->head.keyword) > pd->installedMem) break;
      choice = option;
      index = at;
    }
    // The index is stored only when the group has a place in the options array; the free memory
    // below is set either way.
    if (group->classIndex < PRINTERDATA_MAX_OPTIONS) pd->options[group->classIndex] = static_cast<BYTE>(index);
    // RestoreVirtualMem writes the same field, so whichever of the two items is read later
    // decides.
    pd->freeMem = choice->memory;
  }
  UnloadPpdFile(ppd);
  return FALSE;
}

// QDF items -------------------------------------------------------------------------

BOOL RestoreQDFReverse(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  // Unlike FieldSwitch, any number other than 1 counts as off and is stored as 0.
  if (FirstNumber(dcd, &v)) DcdDevmode(dcd)->reverseOrder = v == 1 ? 1 : 0;
  return FALSE;
}

BOOL RestoreQDFPageLayout(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  static constexpr WORD kLayout[4] = {0, 1, 3, 4};
  // The table skips layout 2: 257 gives 1, 258 gives 3 and 259 gives 4.
  if (FirstNumber(dcd, &v) && v >= 256 && v <= 259) DcdDevmode(dcd)->qdfLayout = kLayout[v - 256];
  return FALSE;
}

BOOL RestoreQDFBooklet(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (!DcdNumber(info, &v)) return;
    // 29 selects 1 and every other number 0, so a readable sub 2 always sets the edge.
    if (info.id == 2) dm->bindingEdge = v == 29 ? 1 : 0;
    if (info.id == 3) dm->foldMarks = v == 1 ? 1 : 0;
    if (info.id == 4) dm->sheetsPerBundle = static_cast<WORD>(v);
  });
  return FALSE;
}

BOOL RestoreQDFPoster(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    DWORD value = 0, unit = 0;
    // Subs 1 and 2 feed the same field, so the later one in the item wins. The stored size is the
    // code less 2, which makes code 2 size 0.
    if ((info.id == 1 || info.id == 2) && DcdNumber(info, &v)) dm->posterSize = static_cast<WORD>(v - 2);
    if (info.id == 4 && DcdNumber(info, &v)) dm->cropMarks = v == 1 ? 1 : 0;
    // The overlap and its unit come from one record and are stored together, since the number
    // means nothing without the unit.
    if (info.id == 5 && DcdMeasure(info, &value, &unit)) {
      dm->overlap = static_cast<WORD>(value);
      dm->overlapMetric = unit == kDcdMeasureUnit100 ? 0 : 1;
    }
  });
  return FALSE;
}

// Selections of text stamps and overlays ----------------------------------------------

namespace {

// The pages and placement values of a selection item: the first valid value
// of each found in the item decides.
struct SELECTIONREAD {
  // 0 means "not found yet" in both members, which works because the accepted codes (18 to 21, and
  // 26 or 27) do not include it.
  LONG pages = 0;
  LONG placement = 0;
};

void ReadPagesAndPlacement(ParseCfgDataCntrl* dcd, const TagInfo& sub, SELECTIONREAD* read) {
  LONG v = 0;
  if (sub.id == 2) {
    DcdForEachChild(dcd, [&](const TagInfo& inner) {
      // The pages code sits one level deeper than the placement, inside the sub 2 record. The test
      // for 0 keeps the first valid code when a later repeat brings another.
      if (inner.id == 1 && DcdNumber(inner, &v) && v >= 18 && v <= 21 && read->pages == 0) read->pages = v;
    });
  }
  if (sub.id == 3 && DcdNumber(sub, &v) && (v == 26 || v == 27) && read->placement == 0) read->placement = v;
}

}  // namespace

BOOL RestoreSimpleTextSelection(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  SELECTIONREAD read;
  int repeat = 0;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    // Repeats are told apart by position only: the first describes the first stamp and the second
    // the other one. Later ones store no name or store kind, yet can still supply the pages or
    // placement.
    ++repeat;
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      LONG v = 0;
      if (sub.id == 1 && repeat <= 2) {
        WCHAR name[40] = {};
        if (DcdReadString(dcd, name, sizeof(name), true) != kTagStringMissing) {
          memcpy(repeat == 1 ? dm->stampFirst : dm->stampOther, name, sizeof(name));
        }
      }
      if (sub.id == 5 && repeat <= 2 && DcdNumber(sub, &v) && (v == 1 || v == 2)) {
        (repeat == 1 ? dm->stampFirstStore : dm->stampOtherStore) = v == 1 ? 1 : 0;
      }
      ReadPagesAndPlacement(dcd, sub, &read);
    });
  });
  // Decided after all repeats have been read, and only if a code was found: 18 and 19 store 0, 20
  // and 21 store 1. Placement works alike, with 26 as 0 and 27 as 1.
  if (read.pages != 0) dm->stampOddEven = read.pages >= 20 ? 1 : 0;
  if (read.placement != 0) dm->stampOver = read.placement == 27 ? 1 : 0;
  return FALSE;
}

BOOL RestoreOverlaySelection(ParseCfgDataCntrl* dcd) {
  PSDEVMODE* dm = DcdDevmode(dcd);
  SELECTIONREAD read;
  int repeat = 0;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id != kDcdRepeatId) return;
    // Counted as in RestoreSimpleTextSelection, so the order of the repeats decides which name is
    // the first overlay's.
    ++repeat;
    DcdForEachChild(dcd, [&](const TagInfo& sub) {
      if (sub.id == 1 && repeat <= 2) {
        char name[64] = {};
        if (DcdReadString(dcd, name, sizeof(name), false) != kTagStringMissing) {
          // The zeroed buffer is copied whole, so a shorter name leaves no tail of the old one.
          // Overlay names are kept as bytes, where stamp names are wide.
          memcpy(repeat == 1 ? dm->overlayFirst : dm->overlayOther, name, sizeof(name));
        }
      }
      ReadPagesAndPlacement(dcd, sub, &read);
    });
  });
  if (read.pages != 0) dm->overlayOddEven = read.pages >= 20 ? 1 : 0;
  if (read.placement != 0) dm->overlayPlacement = read.placement == 27 ? 1 : 0;
  return FALSE;
}
