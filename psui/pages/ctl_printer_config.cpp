// What the printer picture tells the painting DLL: the per-model picture
// DLL's name, the picture index of the selected input, and the printer
// configuration record of trays, feeders, duplex unit, output bins and
// cartridges, taken from the PPD and the printer properties.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/spoolaccess.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/ctl_printer.h"

namespace {

// The per-model picture DLLs by bitmap id; an empty name is an id that has
// no picture.
constexpr const char16_t* kPictureDlls[] = {
    u"TV00BM.DLL", u"TV01BM.DLL", u"TV02BM.DLL", u"",           u"TV04BM.DLL", u"TV05BM.DLL",
    u"TV06BM.DLL", u"TV07BM.DLL", u"",           u"TV09BM.DLL", u"TV10BM.DLL", u"TV11BM.DLL",
    u"TV12BM.DLL", u"",           u"TV14BM.DLL", u"TV15BM.DLL", u"TV16BM.DLL", u"TV17BM.DLL"};
// Ids run from 0 to 17 and index the table directly, so a removed entry would shift every later id
// to the wrong DLL.
static_assert(sizeof(kPictureDlls) / sizeof(kPictureDlls[0]) == 18);

// Ignores case, while Equal below does not. In both a null matches nothing, not even another null,
// so callers can pass missing keywords.
bool Same(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }
bool Equal(const char* a, const char* b) { return a != nullptr && b != nullptr && strcmp(a, b) == 0; }

// A negative `installable` accepts either kind of group, 0 only document groups and any other
// value only installable ones. The first match in list order wins.
UIGROUP* FindGroup(const PPDOBJ* ppd, const char* keyword, int installable) {
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    if ((installable < 0 || (g->installable != 0) == (installable != 0)) && Equal(g->head.keyword, keyword)) return g;
  return nullptr;
}

// The installable groups in their order, the `n`-th of them or null.
const UIGROUP* InstallableAt(const PPDOBJ* ppd, DWORD n) {
  // Counts from 0 and moves on only at installable groups, so document groups in between do not
  // shift the numbering.
  DWORD at = 0;
  for (const UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<const UIGROUP*>(g->head.link))
    if (g->installable != 0 && at++ == n) return g;
  return nullptr;
}

const UIOPTION* OptionAt(const UIGROUP* group, DWORD index) {
  return group == nullptr ? nullptr
                          : reinterpret_cast<const UIOPTION*>(
                                LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

// The index a group selects: an installable group in the printer
// properties, a document group in the working record; 0xFF for none.
BYTE SelectionOf(const UIDATA* ui, const UIGROUP* group) {
  // 0xFF stands for a missing group, for a classIndex beyond the option array and for a stored "no
  // selection" alike, so callers need a single test.
  if (group == nullptr) return 0xFF;
  if (group->installable != 0)
    return group->classIndex < sizeof(ui->printerData.options) ? ui->printerData.options[group->classIndex] : 0xFF;
  return group->classIndex < sizeof(ui->devMode.docOptions) ? ui->devMode.docOptions[group->classIndex] : 0xFF;
}

const UIOPTION* SelectedOption(const UIDATA* ui, const UIGROUP* group) {
  const BYTE selected = SelectionOf(ui, group);
  return selected == 0xFF ? nullptr : OptionAt(group, selected);
}

// Null when nothing is selected or the option cannot be found; Fitted and IsInputInstalled both
// read that as not installed.
const char* SelectedKeyword(const UIDATA* ui, const UIGROUP* group) {
  const UIOPTION* option = SelectedOption(ui, group);
  return option != nullptr ? option->head.keyword : nullptr;
}

// Whether a feeder's selection says it is fitted: anything but None or False.
bool Fitted(const UIDATA* ui, const UIGROUP* group) {
  const char* keyword = SelectedKeyword(ui, group);
  return keyword != nullptr && !Same(keyword, "None") && !Same(keyword, "False");
}

// Gives 0 for a missing option or extension. Digit makes no such check, so its callers must
// compare the index with this count first.
DWORD DigitCount(const UIOPTION* option) { return option != nullptr && option->ext != nullptr ? option->ext->bitmapCount : 0; }
DWORD Digit(const UIOPTION* option, DWORD i) { return option->ext->bitmap[i]; }

// The 2-bit state fields of word 0.
void SetTray(PRINTERCONFIG* c, int tray, DWORD state) {
  static constexpr int kShift[] = {0, 8, 6, 4, 2, 0};  // by tray number 1-5
  if (tray < 1 || tray > 5) return;
  // The old field is cleared before the new state goes in, since a tray can be set twice in one
  // pass. Tray 3 with state 2 puts 2 at bit 4, which is 0x20.
  c->word[0] = (c->word[0] & ~(3u << kShift[tray])) | (state & 3) << kShift[tray];
}
void SetBit(PRINTERCONFIG* c, int word, int bit, bool on) {
  c->word[word] = on ? c->word[word] | 1u << bit : c->word[word] & ~(1u << bit);
}
// Word 0 is full: trays in bits 0-9, these fields in bits 10-13, and output bins 1-6 in bits
// 14-31.
constexpr int kDuplexBit = 10, kMultiPurposeBit = 11, kEnvelopeShift = 12;
void SetEnvelope(PRINTERCONFIG* c, DWORD state) {
  c->word[0] = (c->word[0] & ~(3u << kEnvelopeShift)) | (state & 3) << kEnvelopeShift;
}

// Output bin field `bin` (1-20), three bits: bins 1-6 in word 0 from bit 14,
// 7-16 in word 1, 17-20 in word 2.
void SetBin(PRINTERCONFIG* c, DWORD bin, DWORD value) {
  if (bin < 1 || bin > 20) return;
  const int word = bin <= 6 ? 0 : bin <= 16 ? 1 : 2;
  // Bin 8 lands in word 1 at shift 3, so value 5 adds 40. Bins 17-20 fill bits 0-11 of word 2,
  // just below the cartridge bits 12 and 13.
  const int shift = bin <= 6 ? 14 + 3 * int(bin - 1) : bin <= 16 ? 3 * int(bin - 7) : 3 * int(bin - 17);
  c->word[word] = (c->word[word] & ~(7u << shift)) | (value & 7) << shift;
}

// The bins of a selected option `n` of an output feature: its digits, one a
// bin, or else bins 1 to n marked present.
void FillBins(const UIGROUP* group, BYTE n, PRINTERCONFIG* c) {
  if (n == 0xFF) return;
  const UIOPTION* option = OptionAt(group, n);
  const DWORD digits = DigitCount(option);
  if (digits > 0) {
    // The position of a digit decides its bin: the first belongs to bin 1, and digits after the
    // fifteenth are ignored.
    for (DWORD i = 0; i < digits && i < 15; ++i) SetBin(c, i + 1, Digit(option, i));
    return;
  }
  // Here the option's index serves as the number of bins: 3 marks bins 1, 2 and 3 and adds
  // 0x124000 to word 0, while 0 marks none.
  for (DWORD bin = 1; bin <= n && bin <= 20; ++bin) SetBin(c, bin, 1);
}

bool FamilyIs(const PPDOBJ* ppd, const char* id) { return Equal(ppd->prtFamilyId, id); }

}  // namespace

BOOL GetBitmapDllName(HANDLE printer, const PPDOBJ* ppd, LPWSTR buffer, DWORD size) {
  if (ppd == nullptr || buffer == nullptr || size == 0) return FALSE;
  if (ppd->bitmapDll != nullptr && ppd->bitmapDll[0] != 0) {
    const size_t length = strlen(ppd->bitmapDll);
    if (length + 1 > size) return FALSE;
    // Copies the terminator too. The cast to BYTE keeps characters above 127 from being
    // sign-extended into wrong wide characters.
    for (size_t i = 0; i <= length; ++i) buffer[i] = static_cast<BYTE>(ppd->bitmapDll[i]);
    return TRUE;
  }
  BYTE value[256] = {};
  DWORD type = 0, needed = 0;
  DWORD id = 0;
  // A value of more than 256 bytes makes the call fail, and the PPD's id is then used.
  if (TvrGetPrinterDataW(printer, u"BitmapId", &type, value, sizeof(value), &needed) == ERROR_SUCCESS && needed > 0) {
    // Unlike the PPD's id, where 0 means none, a 0 read from the printer is a real id and picks
    // the first table entry.
    id = value[0];
  } else {
    id = ppd->bitmapId;
    if (id == 0) return FALSE;
  }
  if (id >= sizeof(kPictureDlls) / sizeof(kPictureDlls[0]) || kPictureDlls[id][0] == 0) return FALSE;
  const std::u16string_view name = kPictureDlls[id];
  if (name.size() + 1 > size) return FALSE;
  memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  // The copied view carries no terminator, which is why the size test above asked for one more
  // unit.
  buffer[name.size()] = 0;
  return TRUE;
}

WORD FindBitmapInputIndex(const UIDATA* uidata, WORD selection) {
  const PPDOBJ* ppd = uidata->ppd;
  // This also turns away 0xFFFF, the "no selection" value that the control may pass.
  if (ppd == nullptr || selection > ppd->docGroups || selection > ppd->instGroups) return 0;
  const UIOPTION* option = OptionAt(ppd->predefined[UIGRP_INPUTSLOT], selection);
  if (option == nullptr) return 0;
  // A digit in the PPD overrides the keyword rules, so the names below matter only for options
  // without digits.
  if (DigitCount(option) > 0) return static_cast<WORD>(Digit(option, 0));
  const char* k = option->head.keyword;
  if (Same(k, "Tray1") || Same(k, "Upper")) return 1;
  if (Same(k, "Tray2") || Same(k, "Lower") || Same(k, "LowerTray")) return 2;
  if (Same(k, "Tray3")) return 3;
  if (Same(k, "Tray4")) return 4;
  if (Same(k, "Tray5")) return 5;
  if (Same(k, "Feeder")) return 7;
  if (Same(k, "MultiPurpose")) return 8;
  // Manual feed normally has its own index, 6; family 57 with size id 1 shows it at tray 1
  // instead.
  if (Same(k, "Manual") || Same(k, "ManualEnv"))
    return FamilyIs(ppd, "57") && Equal(ppd->modelSizeId, "1") ? 1 : 6;
  return 0;
}

WORD IsInputInstalled(const char* keyword) {
  if (keyword == nullptr || strstr(keyword, "True") == nullptr) return 0;
  // Works on the ASCII code: '2' is 0x32, whose low two bits are 2. A bare "True" gives 0, because
  // 'T' is 0x54. The search for "True" is case-sensitive.
  return static_cast<WORD>(keyword[0] & 3);
}

BOOL IsDuplexInstalled(const UIDATA* uidata) {
  // Only an installable group counts; a document feature of the same name is ignored.
  const UIGROUP* duplexer = FindGroup(uidata->ppd, "Duplexer", 1);
  return duplexer != nullptr && Fitted(uidata, duplexer);
}

WORD IsCartridgeInstalled(const UIDATA* uidata, const char* feature) {
  UIGROUP* group = FindGroup(uidata->ppd, feature, 1);
  // The installable feature takes precedence, and a document feature is used only when there is
  // none.
  if (group == nullptr) group = FindGroup(uidata->ppd, feature, 0);
  const char* keyword = SelectedKeyword(uidata, group);
  if (keyword == nullptr) return 0;
  const long kind = strtol(keyword, nullptr, 10);
  // Only the number at the start of the keyword counts: 2 and 5 are kind 1, 3 is kind 2, and a
  // keyword without a leading number gives 0.
  return kind == 2 || kind == 5 ? 1 : kind == 3 ? 2 : 0;
}

namespace {

// An input option whose extension names a linked feature and carries the
// digits {kind, value}.
void LinkedInput(const UIDATA* ui, const UIOPTION* option, WORD selectedInput, bool* feederDone, PRINTERCONFIG* c) {
  // When the named feature is not an installable group, the option's own second digit serves as
  // the state. The caller has made sure that there are two digits.
  const UIGROUP* linked = FindGroup(ui->ppd, option->ext->optFeat, 1);
  const DWORD kind = Digit(option, 0), value = Digit(option, 1);
  DWORD state = value;
  if (linked != nullptr) {
    if (kind >= 1 && kind <= 5)
      state = IsInputInstalled(SelectedKeyword(ui, linked));
    else if (kind == 6)
      state = IsDuplexInstalled(ui) ? 1 : 0;
    else
      state = Fitted(ui, linked) ? 1 : 0;
  }
  switch (kind) {
    // Tray 1 takes the state only while it is the selected input; otherwise it is shown with state
    // 1.
    case 1: SetTray(c, 1, selectedInput == 1 ? state : 1); break;
    case 2:
    case 3:
    case 4:
    case 5: SetTray(c, static_cast<int>(kind), state); break;
    case 6:
      // Does not override a multi-purpose feeder that the MultiPurpose option has already set.
      // With a linked feature the bit follows the Duplexer, not the linked feature's own
      // selection.
      if (!*feederDone) SetBit(c, 0, kMultiPurposeBit, (linked != nullptr ? IsDuplexInstalled(ui) : value != 0));
      break;
    case 7: SetEnvelope(c, state); break;
    case 8: SetBit(c, 0, kMultiPurposeBit, state != 0); break;
    default: break;
  }
}

}  // namespace

void InitInputPrinterConfig(const UIDATA* uidata, WORD selectedInput, PRINTERCONFIG* c) {
  // Must not be null. Paint gets here only with loaded picture slots, and GetBitmapDllName refuses
  // to name a DLL without a PPD.
  const PPDOBJ* ppd = uidata->ppd;
  const UIGROUP* slots = ppd->predefined[UIGRP_INPUTSLOT];
  if (slots == nullptr) return;
  // Input options and installable groups are walked side by side. The cursor moves on only when
  // the group under it belongs to the current option, so the installable groups must come in the
  // same order as the slots they describe.
  DWORD cursor = 0;
  bool feederDone = false;
  const UIOPTION* option = UIGROUP_GetOptions(slots);
  for (DWORD n = 0; option != nullptr && n < ppd->instGroups;
       ++n, option = reinterpret_cast<const UIOPTION*>(option->head.link)) {
    // A linked option finds its group by name, so it leaves the cursor where it is.
    if (option->ext != nullptr && option->ext->optFeat != nullptr && DigitCount(option) >= 2) {
      LinkedInput(uidata, option, selectedInput, &feederDone, c);
      continue;
    }
    const char* k = option->head.keyword;
    const UIGROUP* under = InstallableAt(ppd, cursor);
    const char* underKeyword = under != nullptr ? under->head.keyword : nullptr;
    if (Same(k, "Upper") || Same(k, "Tray1")) {
      // These three families keep tray 1 at state 1 even when it is selected; the others change to
      // 3.
      const bool plain = FamilyIs(ppd, "34") || FamilyIs(ppd, "39") || FamilyIs(ppd, "54");
      SetTray(c, 1, !plain && selectedInput == 1 ? 3 : 1);
    } else if (Same(k, "Lower") || Same(k, "Tray2") || Same(k, "LowerTray")) {
      if (Same(underKeyword, "LowerTray")) {
        SetTray(c, 2, IsInputInstalled(SelectedKeyword(uidata, under)));
        ++cursor;
      }
      // Has to follow the lookup above, as it replaces whatever state was read for these two
      // families.
      if (FamilyIs(ppd, "31") || FamilyIs(ppd, "56")) SetTray(c, 2, 2);
    } else if (Same(k, "Tray3") || Same(k, "Tray4") || Same(k, "Tray5")) {
      if (Same(underKeyword, k)) {
        // The fifth character is the tray number: "Tray4" gives 4. The comparison above guarantees
        // that it is a digit from 3 to 5.
        SetTray(c, k[4] - '0', IsInputInstalled(SelectedKeyword(uidata, under)));
        ++cursor;
      }
    } else if (Same(k, "MultiPurpose")) {
      if (Same(underKeyword, "MPFeeder")) {
        SetBit(c, 0, kMultiPurposeBit, Fitted(uidata, under));
        ++cursor;
      } else if (under != nullptr) {
        // With some other installable group next, the feeder counts as present; with none left,
        // the bit stays as it was.
        SetBit(c, 0, kMultiPurposeBit, true);
      }
      // Remembered so that a later Manual option or a linked option of kind 6 does not overwrite
      // the bit.
      feederDone = (c->word[0] & 1u << kMultiPurposeBit) != 0;
    } else if (Same(k, "Manual")) {
      if (!feederDone && FamilyIs(ppd, "26")) SetBit(c, 0, kMultiPurposeBit, IsDuplexInstalled(uidata) != FALSE);
      if (!feederDone && FamilyIs(ppd, "53")) SetBit(c, 0, kMultiPurposeBit, true);
    } else if (Same(k, "Feeder")) {
      if (Same(underKeyword, "Feeder")) {
        // Same pattern as the multi-purpose feeder: a matching group decides by its selection and
        // is used up, while any other group left means fitted.
        SetEnvelope(c, Fitted(uidata, under) ? 1 : 0);
        ++cursor;
      } else if (under != nullptr) {
        SetEnvelope(c, 1);
      }
    }
  }
}

void InitOutputPrinterConfig(const UIDATA* uidata, PRINTERCONFIG* c) {
  const PPDOBJ* ppd = uidata->ppd;
  if (ppd->instGroups == 0) return;
  const UIGROUP* bins = FindGroup(ppd, "OutputBin", -1);
  if (bins == nullptr) bins = FindGroup(ppd, "QKOutputBin", -1);
  if (bins == nullptr) return;
  const UIOPTION* option = UIGROUP_GetOptions(bins);
  for (DWORD n = 0; option != nullptr && n < ppd->instGroups;
       ++n, option = reinterpret_cast<const UIOPTION*>(option->head.link)) {
    if (option->ext != nullptr && option->ext->optFeat != nullptr) {
      const UIGROUP* linked = FindGroup(ppd, option->ext->optFeat, -1);
      // The first option with a linked feature settles all the bins by that feature's selection,
      // and the remaining options are not read.
      if (linked != nullptr) FillBins(linked, SelectionOf(uidata, linked), c);
      return;
    }
    if (DigitCount(option) == 0) {
      const UIGROUP* installed = FindGroup(ppd, "OutputBins", 1);
      // An option without digits also ends the walk: the bins then come from the installable
      // OutputBins selection or, failing that, from the output feature's own.
      const UIGROUP* source = installed != nullptr ? installed : bins;
      FillBins(source, SelectionOf(uidata, source), c);
      return;
    }
    if (DigitCount(option) < 2) continue;
    // The digits are a pair of bin number and value: {3, 2} writes 2 at shift 20 of word 0.
    // Options with a single digit were skipped above.
    const DWORD bin = Digit(option, 0);
    if (bin >= 1 && bin <= 15) SetBin(c, bin, Digit(option, 1));
  }
}

void InitDuplexPrinterConfig(const UIDATA* uidata, PRINTERCONFIG* c) {
  // Written in both cases, so the bit is also cleared when no duplex unit is fitted.
  SetBit(c, 0, kDuplexBit, IsDuplexInstalled(uidata) != FALSE);
}

void InitCartridgePrinterConfig(const UIDATA* uidata, BOOL twoCartridges, PRINTERCONFIG* c) {
  const WORD left = IsCartridgeInstalled(uidata, "LeftCartridge");
  const WORD right = IsCartridgeInstalled(uidata, "RightCartridge");
  if (twoCartridges) {
    for (WORD kind : {left, right}) {
      if (kind == 1) SetBit(c, 2, 12, true);
      if (kind == 2) SetBit(c, 2, 13, true);
    }
    // Kind 2 wins when the two sides differ: kinds 1 and 2 give 0x3000, which is cut back to
    // 0x2000.
    if ((c->word[2] & (3u << 12)) == (3u << 12)) SetBit(c, 2, 12, false);
  } else if (left == 1 || right == 1) {
    // On a single-cartridge model only kind 1 is marked, whichever side reports it; kind 2 leaves
    // the word unchanged.
    SetBit(c, 2, 12, true);
  }
}
