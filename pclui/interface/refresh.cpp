// RefreshProc: after a page changed option records, re-derives the records
// that depend on them (one rule a changed type, in a table) and clears the
// profile identity when a document setting changed.
#include <cstring>

#include "byteorder.h"
#include "pclui/interface/optrec.h"

namespace {

constexpr WORD kPaperType = 2, kSourceType = 4, kTrueTypeType = 7, kGraphicsType = 13, kBytePairType = 47;
constexpr WORD kResolutionType = 50, kAutoSourceType = 53, kFinishWordType = 81, kAccountingType = 95;
constexpr WORD kProfileType = 94;
constexpr WORD kFinishUserPapers = 0x4000, kFinishUserPapersXl = 0x8000;
constexpr WORD kJobAccountingPrinter = 0x0004;
constexpr WORD kAutoSource = 7;

WORD Value(const BYTE* rec) { return Get16Le(rec + kOptValue); }

// The first record of `type` in the list, or NULL.
LPBYTE FindRecord(LPBYTE list, WORD type) {
  for (LPBYTE rec = list; Get16Le(rec) >= sizeof(OPTRECHEAD); rec += Get16Le(rec))
    if (Get16Le(rec + 2) == type) return rec;
  return nullptr;
}

// The context named by the header record, when it is a valid one.
PCLUIDATA* HeaderContext(LPBYTE list) {
  LPBYTE header = FindRecord(list, kOptHeaderType);
  if (header == nullptr) return nullptr;
  auto* context = reinterpret_cast<PCLUIDATA*>(static_cast<UINT_PTR>(Get32Le(header + kOptHeaderContext)));
  return IsValidPclUiData(context) ? context : nullptr;
}

// Refills the resolution record for a new graphics mode or type-47 value,
// keeping the dpi and quality of its chosen item.
void RefillResolution(LPBYTE list, WORD graphicsMode, WORD bytePair) {
  LPBYTE rec = FindRecord(list, kResolutionType);
  PCLUIDATA* context = HeaderContext(list);
  if (rec == nullptr || context == nullptr) return;
  WORD dpi = 0, quality = 0;
  const WORD index = Value(rec);
  if (index < kResolutionItemMax) {
    dpi = Get16Le(rec + kResolutionItems + 6 * index);
    quality = Get16Le(rec + kResolutionItems + 6 * index + 4);
  }
  FillResolutionOptRec(context->pclUiModule, context->workingDevmode, context->defaultDevmode, rec, dpi, quality,
                       graphicsMode, static_cast<BYTE>(bytePair));
}

void GraphicsModeChanged(LPBYTE list, LPBYTE changed) {
  LPBYTE paper = FindRecord(list, kPaperType), finish = FindRecord(list, kFinishWordType);
  if (paper != nullptr && finish != nullptr) {
    const WORD caps = Value(finish);
    const bool none = (Value(changed) == 2 && (caps & kFinishUserPapersXl) == 0) || (caps & kFinishUserPapers) == 0;
    Put16Le(paper + 10, none ? 0 : 512);
    Put16Le(paper + 12, none ? 0 : 519);
    Put16Le(paper + 16, none ? 0 : 768);
  }
  LPBYTE pair = FindRecord(list, kBytePairType);
  if (pair != nullptr) RefillResolution(list, Value(changed), Value(pair));
}

void BytePairChanged(LPBYTE list, LPBYTE changed) {
  if (LPBYTE trueType = FindRecord(list, kTrueTypeType)) {
    if (Value(changed) == 0) {
      trueType[11] = 1;
    } else {
      trueType[11] = 0;
      if (Value(trueType) == 2) Put16Le(trueType + kOptValue, 4);
    }
  }
  LPBYTE graphics = FindRecord(list, kGraphicsType);
  if (graphics != nullptr) RefillResolution(list, Value(graphics), Value(changed));
}

void ResolutionChanged(LPBYTE, LPBYTE changed) { changed[kResolutionFlag] = Get16Le(changed + 10) != 0 ? 1 : 0; }

void AutoSourceChanged(LPBYTE list, LPBYTE changed) {
  LPBYTE source = FindRecord(list, kSourceType);
  if (source != nullptr && Value(changed) == 1) Put16Le(source + kOptValue, kAutoSource);
}

// The dependency rules, by the changed type.
struct RefreshRule {
  WORD type;
  void (*apply)(LPBYTE list, LPBYTE changed);
};
constexpr RefreshRule kRules[] = {
    {kGraphicsType, GraphicsModeChanged},
    {kBytePairType, BytePairChanged},
    {kResolutionType, ResolutionChanged},
    {kAutoSourceType, AutoSourceChanged},
};

// Whether a change of the record counts as a change of the document settings.
bool IsDocumentChange(LPBYTE list, const BYTE* rec) {
  const WORD type = Get16Le(rec + 2);
  const OPTTYPEROW* row = type >= 1 && type <= kOptTypeCount ? &kOptTypes[type - 1] : nullptr;
  if (row == nullptr) return false;
  if (type == kAccountingType) {
    PCLUIDATA* context = HeaderContext(list);
    return context == nullptr || (context->workingDevmode->modelRecord.jobCaps & kJobAccountingPrinter) == 0;
  }
  return row->scope == kScopeDocument || row->scope == kScopePrinterCounted;
}

}  // namespace

TVR_EXPORT LONG WINAPI RefreshProc(LPBYTE list) {
  if (list == nullptr || Get16Le(list) == 0) return 0;
  bool document = false;
  LPBYTE profile = nullptr;
  for (LPBYTE rec = list; Get16Le(rec) >= sizeof(OPTRECHEAD); rec += Get16Le(rec)) {
    const WORD type = Get16Le(rec + 2);
    if (type == kProfileType) profile = rec;
    if (rec[5] == 0) continue;
    rec[5] = 0;
    for (const RefreshRule& rule : kRules)
      if (rule.type == type) rule.apply(list, rec);
    document = document || IsDocumentChange(list, rec);
  }
  if (!document || profile == nullptr) return 1;
  Put32Le(profile + 8, 0);
  std::memset(profile + 12, 0, 16);
  return 0;
}
