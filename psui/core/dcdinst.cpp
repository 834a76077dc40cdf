// The installable-option items of the printer group: each installed option
// is one repeat record (id 0x10000) of some of its DrvCfg numbers, and on
// reading the same numbers find the option again in the PPD's group.
#include "dcd_ids.h"
#include "psui/core/dcditems.h"
#include "psui/core/dcdppd.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdload.h"

namespace {

// One child of a record: its id and the DrvCfg position it carries, or a
// fixed value (position 0 with `fixed`), written when the option has more
// than `moreThan` numbers.
struct RECORDCHILD {
  DWORD id;
  DWORD position;
  LONG fixed;
  DWORD moreThan;
};

// The children each item's records carry.
constexpr RECORDCHILD kPaperSource[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 3}, {4, 4, 0, 4}, {5, 5, 0, 5}};
constexpr RECORDCHILD kStorage[] = {{1, 0, 1, 0}, {2, 3, 0, 4}, {3, 4, 0, 5}, {4, 1, 0, 0}};
constexpr RECORDCHILD kInk[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 3}, {4, 4, 0, 4}, {5, 5, 0, 5}, {6, 6, 0, 6}};
constexpr RECORDCHILD kFontSimm[] = {{1, 0, 1, 0}, {2, 2, 0, 2}, {3, 1, 0, 0}};
constexpr RECORDCHILD kFaxCard[] = {{1, 0, 1, 0}, {2, 2, 0, 3}, {3, 1, 0, 0}};

// Writes one record of `ext` into the open item; TRUE when a child was added.
template <size_t n>
BOOL WriteRecord(CreateCfgDataCntrl* dcd, const EXTOPTION* ext, const RECORDCHILD (&children)[n]) {
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, kDcdRepeatId);
  bool added = false;
  for (const RECORDCHILD& child : children) {
    if (ext->drvCfgCount <= child.moreThan) continue;
    if (child.position != 0 && child.position >= ext->drvCfgCount) continue;
    added = DcdPutNumber(dcd, child.id, child.position != 0 ? DrvCfgAt(*ext, child.position) : child.fixed) || added;
  }
  return DcdItemEnd(dcd, added ? kTagAppendAndClose : kTagCloseTag) && added;
}

// An output-bin record: 1 c1, 2 c2, and 4 c3 only when c2 is 15.
BOOL WriteOutputBinRecord(CreateCfgDataCntrl* dcd, const EXTOPTION* ext) {
  if (ext == nullptr) return FALSE;
  DcdItemOpen(dcd, kDcdRepeatId);
  bool added = false;
  if (ext->drvCfgCount > 1) added = DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1)) || added;
  if (ext->drvCfgCount > 2) added = DcdPutNumber(dcd, 2, DrvCfgAt(*ext, 2)) || added;
  if (ext->drvCfgCount > 3 && DrvCfgAt(*ext, 2) == 15) added = DcdPutNumber(dcd, 4, DrvCfgAt(*ext, 3)) || added;
  return DcdItemEnd(dcd, added ? kTagAppendAndClose : kTagCloseTag) && added;
}

const EXTOPTION* Installed(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD id, DWORD arg = 0) {
  return GetPPDExtensionCurSetting(dcd, ppd, id, kDcdFromPrinter, arg);
}

// Ends an item that goes into the block only when a record was written.
BOOL EndIfWritten(CreateCfgDataCntrl* dcd, bool written, DWORD flags) {
  return DcdItemEnd(dcd, written ? flags : (flags & ~kTagAppendToParent));
}

void WritePaperSources(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  if (Installed(dcd, ppd, kDcdINSTPaperSource, 0) == nullptr) return;
  DcdItemOpen(dcd, kDcdINSTPaperSource);
  for (DWORD index = 0; index < 64 && FindCurOptFeat(dcd->printer, ppd, kDcdINSTPaperSource, index) != nullptr; ++index) {
    const EXTOPTION* ext = Installed(dcd, ppd, kDcdINSTPaperSource, index);
    if (ext != nullptr && DrvCfgAt(*ext, 0) == kDcdINSTPaperSource) (void)WriteRecord(dcd, ext, kPaperSource);
  }
  (void)DcdItemEnd(dcd, flags);
}

void WriteOutputBins(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  UIGROUP* group = FindCurOptFeat(dcd->printer, ppd, kDcdINSTOutputBins, 0);
  if (group == nullptr || Installed(dcd, ppd, kDcdINSTOutputBins) == nullptr) return;
  DWORD selection = group->classIndex < PRINTERDATA_MAX_OPTIONS ? DcdPrinterData(dcd)->options[group->classIndex] : 0;
  DcdItemOpen(dcd, kDcdINSTOutputBins);
  for (DWORD i = 0; i <= selection; ++i) (void)WriteOutputBinRecord(dcd, OptionDrvCfg(ppd, group, GroupOption(group, i)));
  (void)DcdItemEnd(dcd, flags);
}

void WriteStorage(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD id, DWORD flags) {
  const EXTOPTION* ext = Installed(dcd, ppd, id);
  if (ext == nullptr) return;
  DcdItemOpen(dcd, id);
  if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
  (void)EndIfWritten(dcd, WriteRecord(dcd, ext, kStorage), flags);
}

template <size_t n>
void WriteOneRecordItem(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD id, const RECORDCHILD (&children)[n], DWORD flags) {
  const EXTOPTION* ext = Installed(dcd, ppd, id);
  if (ext == nullptr) return;
  DcdItemOpen(dcd, id);
  (void)EndIfWritten(dcd, WriteRecord(dcd, ext, children), flags);
}

void WriteInkCartridges(CreateCfgDataCntrl* dcd, PPDOBJ* ppd, DWORD flags) {
  const EXTOPTION* left = Installed(dcd, ppd, kDcdINSTInkCartridge, 0);
  const EXTOPTION* right = Installed(dcd, ppd, kDcdINSTInkCartridge, 1);
  if (left == nullptr && right == nullptr) return;
  DcdItemOpen(dcd, kDcdINSTInkCartridge);
  (void)WriteRecord(dcd, left, kInk);
  (void)WriteRecord(dcd, right, kInk);
  (void)DcdItemEnd(dcd, flags);
}

}  // namespace

BOOL CreatePPDOptionsTag(CreateCfgDataCntrl* dcd, DWORD flags) {
  if (dcd == nullptr) return FALSE;
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return TRUE;
  WritePaperSources(dcd, ppd, flags);
  WriteOutputBins(dcd, ppd, flags);
  if (const EXTOPTION* ext = Installed(dcd, ppd, kDcdINSTDuplexer)) {
    DcdItemOpen(dcd, kDcdINSTDuplexer);
    if (ext->drvCfgCount > 1) (void)DcdPutNumber(dcd, 1, DrvCfgAt(*ext, 1));
    (void)DcdItemEnd(dcd, flags);
  }
  WriteStorage(dcd, ppd, kDcdINSTFlashMemory, flags);
  WriteStorage(dcd, ppd, kDcdINSTHardDisk, flags);
  WriteInkCartridges(dcd, ppd, flags);
  WriteOneRecordItem(dcd, ppd, kDcdINSTFontSimm, kFontSimm, flags);
  WriteOneRecordItem(dcd, ppd, kDcdINSTFaxCard, kFaxCard, flags);
  UnloadPpdFile(ppd);
  return TRUE;
}

// Readers ---------------------------------------------------------------------------

namespace {

// The children 1 to 6 of a record (absent ones 0).
struct RECORD {
  LONG child[7] = {};
};

RECORD ReadRecord(ParseCfgDataCntrl* dcd) {
  RECORD record;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id >= 1 && info.id <= 6 && DcdNumber(info, &v)) record.child[info.id] = v;
  });
  return record;
}

// Calls `apply` with the PPD and each record of the item in order; with
// `lead` the number of sub 1 read before the record is handed on too.
template <typename F>
void ForEachRecord(ParseCfgDataCntrl* dcd, F apply) {
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return;
  LONG lead = 0;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    LONG v = 0;
    if (info.id == 1 && DcdNumber(info, &v)) lead = v;
    if (info.id == kDcdRepeatId) apply(ppd, ReadRecord(dcd), lead);
  });
  UnloadPpdFile(ppd);
}

bool SelectIn(ParseCfgDataCntrl* dcd, PPDOBJ* ppd, UIGROUP* group, const std::function<bool(const EXTOPTION&)>& matches) {
  return SelectDrvCfgOption(dcd, ppd, group, matches) != FALSE;
}

}  // namespace

BOOL RestorePPDINSTPaperSource(ParseCfgDataCntrl* dcd) {
  ForEachRecord(dcd, [&](PPDOBJ* ppd, const RECORD& r, LONG) {
    for (DWORD index = 0; index < 64; ++index) {
      UIGROUP* group = FindCurOptFeat(dcd->printer, ppd, kDcdINSTPaperSource, index);
      if (group == nullptr) break;
      bool found = SelectIn(dcd, ppd, group, [&](const EXTOPTION& e) {
        return DrvCfgAt(e, 1) == r.child[1] && DrvCfgAt(e, 2) == r.child[2] &&
               (r.child[3] == DrvCfgAt(e, 3) || (r.child[3] == 0 && e.drvCfgCount < 4));
      });
      if (found) break;
    }
  });
  return FALSE;
}

BOOL RestorePPDINSTOutputBins(ParseCfgDataCntrl* dcd) {
  ForEachRecord(dcd, [&](PPDOBJ* ppd, const RECORD& r, LONG) {
    (void)SelectIn(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdINSTOutputBins, 0), [&](const EXTOPTION& e) {
      return DrvCfgAt(e, 1) == r.child[1] && DrvCfgAt(e, 2) == r.child[2];
    });
  });
  return FALSE;
}

BOOL RestorePPDINSTDuplexer(ParseCfgDataCntrl* dcd) {
  LONG v = 0;
  bool found = false;
  DcdForEachChild(dcd, [&](const TagInfo& info) {
    if (info.id == 1 && DcdNumber(info, &v)) found = true;
  });
  if (!found || (v != 15 && v != 16)) return FALSE;
  PPDOBJ* ppd = LoadPrinterPpd(dcd->printer);
  if (ppd == nullptr) return FALSE;
  // The option that carries the value is taken; only a PPD whose options carry
  // no such numbers falls back to the positions (15 the first, 16 the
  // second), since a PPD may list "not installed" first.
  UIGROUP* group = FindCurOptFeat(dcd->printer, ppd, kDcdINSTDuplexer, 0);
  if (group != nullptr && !SelectIn(dcd, ppd, group, [&](const EXTOPTION& e) { return DrvCfgAt(e, 1) == v; })) {
    SetOptFeatCurrentSetting(dcd->printer, ppd, DcdDevmode(dcd), DcdPrinterData(dcd), GroupPosition(ppd, group),
                             v == 15 ? 0 : 1, nullptr);
  }
  UnloadPpdFile(ppd);
  return FALSE;
}

namespace {

BOOL RestoreStorage(ParseCfgDataCntrl* dcd, DWORD id) {
  ForEachRecord(dcd, [&](PPDOBJ* ppd, const RECORD& r, LONG lead) {
    if (lead == 0) return;
    (void)SelectIn(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, id, 0),
                   [&](const EXTOPTION& e) { return DrvCfgAt(e, 1) == r.child[4]; });
  });
  return FALSE;
}

BOOL RestoreByChild3(ParseCfgDataCntrl* dcd, DWORD id) {
  ForEachRecord(dcd, [&](PPDOBJ* ppd, const RECORD& r, LONG) {
    (void)SelectIn(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, id, 0),
                   [&](const EXTOPTION& e) { return DrvCfgAt(e, 1) == r.child[3]; });
  });
  return FALSE;
}

}  // namespace

BOOL RestorePPDINSTFlashMemory(ParseCfgDataCntrl* dcd) { return RestoreStorage(dcd, kDcdINSTFlashMemory); }
BOOL RestorePPDINSTHardDisk(ParseCfgDataCntrl* dcd) { return RestoreStorage(dcd, kDcdINSTHardDisk); }
BOOL RestorePPDINSTFontSimm(ParseCfgDataCntrl* dcd) { return RestoreByChild3(dcd, kDcdINSTFontSimm); }
BOOL RestorePPDINSTFaxCard(ParseCfgDataCntrl* dcd) { return RestoreByChild3(dcd, kDcdINSTFaxCard); }

BOOL RestorePPDINSTInkCartridge(ParseCfgDataCntrl* dcd) {
  ForEachRecord(dcd, [&](PPDOBJ* ppd, const RECORD& r, LONG) {
    if (r.child[1] != 28 && r.child[1] != 29) return;
    (void)SelectIn(dcd, ppd, FindCurOptFeat(dcd->printer, ppd, kDcdINSTInkCartridge, r.child[1] == 28 ? 0 : 1),
                   [&](const EXTOPTION& e) { return DrvCfgAt(e, 2) == r.child[2]; });
  });
  return FALSE;
}
