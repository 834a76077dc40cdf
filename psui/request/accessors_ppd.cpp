// The accessors of settings tied to PPD option groups: a feature's option by
// keyword on either side, the paper size, the paper source, the resolution,
// hole punching and the installed memory.
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/request/accessors.h"
#include "psui/request/request.h"

namespace {

// Translates between option keywords of PPD groups and the one-byte option indexes stored for the
// document or the printer. A side of 1 means the printer's array and other values mean the
// document's. Reading goes from the group through SideByte to its list item and widens the
// keyword; writing finds the keyword's position and stores it if it is at most 254. Paper size,
// paper source, resolution and memory also have number fields outside the option bytes, and their
// setters update both, because the getters of paper source and memory consult those fields.
constexpr DWORD kPrinterSide = 1;
constexpr DWORD kOptionKeywordBytes = 64;  // an option keyword converted to ANSI, with its terminator

// The option byte of a group on a side, or null when the group has no slot.
BYTE* SideByte(UIDATA* ui, const UIGROUP* group, DWORD side) {
  // The returned pointer is writable although the group is const, because the byte lies in UIDATA.
  // Each array has its own bound for classIndex.
  if (group == nullptr) return nullptr;
  if (side == kPrinterSide)
    return group->classIndex < PRINTERDATA_MAX_OPTIONS ? &ui->printerData.options[group->classIndex] : nullptr;
  return group->classIndex < sizeof(ui->devMode.docOptions) ? &ui->devMode.docOptions[group->classIndex] : nullptr;
}

// A null group gives a null list, so a caller's walk over the items ends at once.
LISTITEM* Options(const UIGROUP* group) {
  return group != nullptr ? reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)) : nullptr;
}

// The keyword of an option as a wide string of at most units - 1 characters
// (a longer keyword is cut, never dropped).
void WidenKeyword(LPWSTR buffer, DWORD units, const char* keyword) {
  if (buffer == nullptr || units == 0) return;
  // Zeroed first, so a null keyword comes out as an empty string.
  WCHAR wide[kOptionKeywordBytes * 2] = {};
  if (keyword != nullptr && MultiByteToWideChar(CP_ACP, 0, keyword, -1, wide, kOptionKeywordBytes * 2 - 1) == 0)
    wide[0] = 0;
  UiCopyBounded(buffer, units, wide);
}

// A wide keyword as ANSI, at most 63 bytes; FALSE when it does not convert.
BOOL NarrowKeyword(LPCWSTR keyword, char (&out)[kOptionKeywordBytes]) {
  out[0] = 0;
  if (keyword == nullptr) return FALSE;
  // The length -1 makes the conversion include the terminator, so n counts it too. The limit of 63
  // keeps out[n] inside the 64-byte array.
  const int n = WideCharToMultiByte(CP_ACP, 0, keyword, -1, out, kOptionKeywordBytes - 1, nullptr, nullptr);
  // On failure n is 0, and this removes anything a partial conversion left behind.
  out[n > 0 ? n : 0] = 0;
  out[kOptionKeywordBytes - 1] = 0;
  return n > 0 || keyword[0] == 0;
}

// The chosen option of a group on a side, or null.
LISTITEM* ChosenOption(UIDATA* ui, const UIGROUP* group, DWORD side) {
  // The byte is a position in the group's list. Callers treat a null result as no choice and leave
  // their buffer alone.
  const BYTE* selected = SideByte(ui, group, side);
  if (selected == nullptr) return nullptr;
  return LISTOBJ_FindIndexed(Options(group), *selected);
}

}  // namespace

// Finds an option by exact, case-sensitive keyword and reports its position. If nothing matches,
// index receives the number of items walked, so callers must test the returned pointer and not the
// index.
LISTITEM* getOptionFromName(LISTITEM* list, LPCSTR name, DWORD* index) {
  DWORD n = 0;
  for (LISTITEM* item = list; item != nullptr && name != nullptr; item = item->link, ++n) {
    // Items without a keyword are skipped but still counted by the loop, so the index stays the
    // position in the full list, as LISTOBJ_FindIndexed expects it.
    if (item->keyword == nullptr || item->keyword[0] == 0) continue;
    if (lstrcmpA(item->keyword, name) == 0) {
      if (index != nullptr) *index = n;
      return item;
    }
  }
  if (index != nullptr) *index = n;
  return nullptr;
}

LISTITEM* getOptionFromNameW(LISTITEM* list, LPCWSTR name, DWORD* index) {
  char narrow[kOptionKeywordBytes];
  // If the name is null or does not convert, index is left as the caller set it.
  if (!NarrowKeyword(name, narrow)) return nullptr;
  return getOptionFromName(list, narrow, index);
}

LONG getOptFeat(UIDATA* ui, LPCSTR group, LPWSTR buffer, DWORD units, DWORD side) {
  LISTITEM* option = ChosenOption(ui, FindUiGroup(ui->ppd, group), side);
  if (option == nullptr || buffer == nullptr) return 0;
  WidenKeyword(buffer, units, option->keyword);
  return 1;
}

LONG setOptFeat(UIDATA* ui, LPCSTR group, LPCWSTR option, DWORD side) {
  if (option == nullptr) return 0;
  UIGROUP* found = FindUiGroup(ui->ppd, group);
  BYTE* selected = SideByte(ui, found, side);
  DWORD index = 0;
  // The order of the tests matters: the slot must exist, then the lookup fills index, and just
  // then can index be checked. A failure of any of them leaves the old choice in place; the third
  // option is stored as 2.
  if (selected == nullptr || getOptionFromNameW(Options(found), option, &index) == nullptr || index > 254) return 0;
  *selected = static_cast<BYTE>(index);
  return 1;
}

LONG getPageSize(UIDATA* ui) { return ui->devMode.dm.dmPaperSize; }

LONG setPageSize(UIDATA* ui, LONG paper) {
  // Positions in paperNumbers are taken to match positions in the PageSize group, which is why i
  // serves for both. A paper that is not in the list changes nothing.
  const auto* numbers = static_cast<const WORD*>(ui->paperNumbers);
  for (DWORD i = 0; numbers != nullptr && i < ui->paperCount; ++i) {
    if (numbers[i] != paper) continue;
    PSDEVMODE& dm = ui->devMode;
    // Windows lets an explicit length and width override the paper number, so their flags are
    // cleared when a listed paper is chosen.
    dm.dm.dmFields = (dm.dm.dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE | DM_FORMNAME;
    dm.dm.dmPaperSize = static_cast<SHORT>(paper);
    UIGROUP* group = ui->ppd->predefined[UIGRP_PAGESIZE];
    // A listed paper may have no PPD option at its position, for instance position 12 in a group
    // of 10. The byte then becomes 255, the value the other setters refuse as an index.
    if (BYTE* selected = SideByte(ui, group, 0))
      *selected = i < 255 && LISTOBJ_FindIndexed(Options(group), i) != nullptr ? static_cast<BYTE>(i) : 255;
    break;
  }
  return 0;
}

LONG getPaperSource(UIDATA* ui, LPWSTR buffer) {
  const UIGROUP* group = ui->ppd->predefined[UIGRP_INPUTSLOT];
  const PSDEVMODE& dm = ui->devMode;
  LISTITEM* option = nullptr;
  // The flag decides how dmDefaultSource is read: as the bin number of a slot, or as an option
  // position offset by 255.
  if ((dm.flags2 & PSDM2_WIN_BIN_INDEX) != 0) {
    // Both sides are compared as WORDs, so a bin number above 32767 still matches after being
    // stored in the signed field.
    for (LISTITEM* item = Options(group); item != nullptr; item = item->link)
      if (reinterpret_cast<SLOTOPTION*>(item)->binNumber == static_cast<WORD>(dm.dm.dmDefaultSource)) {
        option = item;
        break;
      }
    // An unknown bin number fails here, whereas the other branch falls back to option 0.
    if (option == nullptr) return 0;
  } else {
    DWORD index = 0;
    const LONG source = dm.dm.dmDefaultSource;
    // Position n is stored as 255 + n. With a sourceCount of 4, 256 to 258 give positions 1 to 3;
    // other values, the form source 15 or a missing field flag give position 0.
    if (source != 15 && (dm.dm.dmFields & DM_DEFAULTSOURCE) != 0 && source >= 256 &&
        source <= static_cast<LONG>(ui->sourceCount) + 254)
      index = static_cast<DWORD>(source - 255);
    option = LISTOBJ_FindIndexed(Options(group), index);
  }
  if (option == nullptr || buffer == nullptr) return 0;
  WidenKeyword(buffer, UIACC_NAME_UNITS, option->keyword);
  return 1;
}

LONG setPaperSource(UIDATA* ui, LPCWSTR keyword) {
  const UIGROUP* group = ui->ppd->predefined[UIGRP_INPUTSLOT];
  DWORD index = 0;
  LISTITEM* option = getOptionFromNameW(Options(group), keyword, &index);
  BYTE* selected = SideByte(ui, group, 0);
  if (option == nullptr || selected == nullptr || index > 254) return 0;
  *selected = static_cast<BYTE>(index);
  PSDEVMODE& dm = ui->devMode;
  // Writes what getPaperSource decodes: the first option becomes 15, the Windows value for a
  // source chosen by the form. Without the bin flag, the third option becomes 255 + 2 = 257.
  if (index == 0) dm.dm.dmDefaultSource = 15;
  else if ((dm.flags2 & PSDM2_WIN_BIN_INDEX) != 0)
    dm.dm.dmDefaultSource = static_cast<SHORT>(reinterpret_cast<SLOTOPTION*>(option)->binNumber);
  else dm.dm.dmDefaultSource = static_cast<SHORT>(255 + index);
  // Without this flag getPaperSource would ignore the offset value and report option 0.
  dm.dm.dmFields |= DM_DEFAULTSOURCE;
  return 1;
}

LONG getResolution(UIDATA* ui, LPWSTR buffer) {
  LISTITEM* option = ChosenOption(ui, FindUiGroup(ui->ppd, "Resolution"), 0);
  if (option == nullptr || buffer == nullptr) return 0;
  // The keyword is shown behind an underscore, so 600dpi reads as _600dpi. The underscore takes
  // one of the buffer's units, hence the smaller size passed on.
  buffer[0] = u'_';
  WidenKeyword(buffer + 1, UIACC_NAME_UNITS - 1, option->keyword);
  return 1;
}

namespace {

constexpr DWORD kVariantResolution = 0x4000;  // word 224 bit 14
constexpr DWORD kVariantKind4 = 0x100;        // word 228 bit 8

}  // namespace

// An option matches when its number, its flag and its factor all agree with the arguments; variant
// counts just as zero or nonzero. The first match is taken, and without one the method returns 0
// and changes nothing.
LONG setResolution(UIDATA* ui, LONG dpi, LONG variant, LONG kind) {
  UIGROUP* group = FindUiGroup(ui->ppd, "Resolution");
  BYTE* selected = SideByte(ui, group, 0);
  DWORD index = 0;
  // A missing group or slot ends the loop before its first pass.
  for (LISTITEM* item = Options(group); item != nullptr && selected != nullptr; item = item->link, ++index) {
    auto* option = reinterpret_cast<RESOPTION*>(item);
    if (static_cast<LONG>(KeywordNumber(item->keyword)) != dpi || option->flag != static_cast<DWORD>(variant != 0) ||
        option->factor != static_cast<WORD>(kind) || index > 254)
      continue;
    PSDEVMODE& dm = ui->devMode;
    *selected = static_cast<BYTE>(index);
    // The public quality field is kept equal to the option's number.
    dm.dm.dmPrintQuality = static_cast<SHORT>(dpi);
    if (option->flag != 0) {
      dm.flags1 |= kVariantResolution;
      if (kind == 4) dm.flags2 |= kVariantKind4;
      else dm.flags2 &= ~kVariantKind4;
    } else {
      // Both bits are cleared for a plain resolution, so nothing remains of a variant chosen
      // earlier.
      dm.flags1 &= ~kVariantResolution;
      dm.flags2 &= ~kVariantKind4;
    }
    return 1;
  }
  return 0;
}

LONG getHolePunch(UIDATA* ui, LPWSTR buffer, DWORD units, LONG* count) {
  LISTITEM* option = ChosenOption(ui, FindUiGroup(ui->ppd, "HolePunch"), 0);
  // Cleared before the early return, so the caller gets a defined count on failure as well.
  if (count != nullptr) *count = 0;
  if (option == nullptr || buffer == nullptr) return 0;
  WidenKeyword(buffer, units, option->keyword);
  // The stored hole count is reported just for the option "True"; with another option it stays 0,
  // even though punchHoles may hold a number.
  if (count != nullptr && lstrcmpA(option->keyword, "True") == 0) *count = static_cast<LONG>(ui->devMode.punchHoles);
  return 1;
}

LONG setHolePunch(UIDATA* ui, LPCWSTR keyword, LONG count) {
  UIGROUP* group = FindUiGroup(ui->ppd, "HolePunch");
  BYTE* selected = SideByte(ui, group, 0);
  DWORD index = 0;
  if (keyword == nullptr || selected == nullptr || getOptionFromNameW(Options(group), keyword, &index) == nullptr ||
      index > 254)
    return 0;
  *selected = static_cast<BYTE>(index);
  // The count is stored whichever option was chosen. It is narrowed to 16 bits and sign-extended.
  ui->devMode.punchHoles = static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(count)));
  return 1;
}

namespace {

DWORD MemoryNumber(const LISTITEM* option) { return KeywordNumber(option->keyword); }

}  // namespace

// The stored value, or, when the VMOption group's installable byte chooses
// another option than the stored value falls in, the number of that option.
// Only the answer is reconciled: reading leaves the stored value alone.
LONG getInstalledMemory(UIDATA* ui) {
  const DWORD stored = ui->printerData.installedMem;
  const UIGROUP* group = ui->ppd->predefined[UIGRP_VMOPTION];
  const BYTE* selected = SideByte(ui, group, kPrinterSide);
  if (selected == nullptr) return static_cast<LONG>(stored);
  DWORD position = 0;
  // Finds the last option not above the stored value, which relies on the list being in ascending
  // order. With options 32, 64 and 128, a stored 100 falls in position 1: a byte of 1 returns 100,
  // and a byte of 2 returns 128. A value below the first option runs off the end and so matches no
  // position.
  LISTITEM* item = Options(group);
  for (; item != nullptr; item = item->link, ++position)
    if (MemoryNumber(item) <= stored && (item->link == nullptr || MemoryNumber(item->link) > stored)) break;
  if (position == *selected) return static_cast<LONG>(stored);
  LISTITEM* chosen = LISTOBJ_FindIndexed(Options(group), *selected);
  return chosen != nullptr ? static_cast<LONG>(MemoryNumber(chosen)) : static_cast<LONG>(stored);
}

LONG setInstalledMemory(UIDATA* ui, LONG value) {
  const UIGROUP* group = ui->ppd->predefined[UIGRP_VMOPTION];
  BYTE* selected = SideByte(ui, group, kPrinterSide);
  LISTITEM* first = Options(group);
  if (selected != nullptr && first != nullptr) {
    DWORD index = 0;
    // The first option is the starting choice, so a value below it still selects it. The walk then
    // moves up while the next option is not above the value: 100 among 32, 64 and 128 stops at 64,
    // index 1.
    LISTITEM* chosen = first;
    for (LISTITEM* item = first->link; item != nullptr && MemoryNumber(item) <= static_cast<DWORD>(value);
         item = item->link) {
      chosen = item;
      ++index;
    }
    if (index <= 254) {
      *selected = static_cast<BYTE>(index);
      // The free memory comes from the chosen option, not from the value passed in.
      ui->printerData.freeMem = reinterpret_cast<MEMOPTION*>(chosen)->memory;
    }
  }
  // The exact value is kept, not rounded to the option, and it is stored even when the PPD has no
  // memory group. getInstalledMemory returns it as long as the byte agrees with it.
  ui->printerData.installedMem = static_cast<DWORD>(value);
  return 1;
}
