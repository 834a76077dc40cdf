// The option-record list of a sheet: the build from the model's option table
// (resource 283: a count, then 10-byte entries {type, kind, minimum,
// maximum, tag, 0}), the slot index, the resolution record and the two
// conversions between the records and a PCLDEVMODE.
#include "pclui/interface/optrec.h"

#include <cstring>

#include "byteorder.h"
#include "pclui/interface/optrec_kinds.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr UINT kOptionTableType = 283;
constexpr size_t kOptionEntry = 10;
// The largest table is the count word and one entry for each of the 124 types: 2 + 124 * 10 = 1242
// bytes.
constexpr size_t kOptionTableMax = 2 + kOptTypeCount * kOptionEntry;
static_assert(kOptionTableMax == 1242);
constexpr size_t kDmOptionTable = offsetof(PCLDEVMODE, modelRecord.optionTable);
constexpr size_t kDmColorCaps = offsetof(PCLDEVMODE, modelRecord.colorCaps);
constexpr size_t kDmJobCaps = offsetof(PCLDEVMODE, modelRecord.jobCaps);
constexpr WORD kHoldColorBits = 0x2400;    // bits 10 and 13: the model has print and hold
constexpr WORD kJobAccountingPrinter = 0x0004;  // job accounting follows the printer
constexpr WORD kHoldType = 77;
constexpr WORD kAccountingType = 95;

// The caller keeps `index` within the table, as no bound is tested here. The minimum is read
// signed, so a stored 0xFFF6 becomes -10, while the maximum stays unsigned. Byte 9 of the entry is
// not read.
OPTTABLEENTRY EntryAt(const BYTE* table, size_t index) {
  const BYTE* e = table + index * kOptionEntry;
  return {Get16Le(e), Get16Le(e + 2), static_cast<SHORT>(Get16Le(e + 4)), Get16Le(e + 6), e[8]};
}

// The row of an entry that gives a record: a known type of the entry's kind.
const OPTTYPEROW* EntryRow(const OPTTABLEENTRY& entry) {
  const OPTTYPEROW* row = FindOptType(entry.type);
  // Both passes of the list build rely on this one test, so the size they reserve and the records
  // they write agree.
  if (row == nullptr || row->kind != entry.kind || row->kind == kKindNoRecord) return nullptr;
  return row;
}

// The row of a record that the conversions handle: a known type whose kind
// has the record's size.
const OPTTYPEROW* RecordRow(const BYTE* rec) {
  const OPTTYPEROW* row = FindOptType(Get16Le(rec + 2));
  // The size test also passes over the list's header: its 1532 bytes match no kind's size, the
  // largest being 1326.
  return row != nullptr && kOptKindSize[row->kind] == Get16Le(rec) ? row : nullptr;
}

// The sheet's own module goes first; the module kept at process attach serves when there is no
// context or it names none.
HMODULE ContextModule(const PCLUIDATA* context) {
  return context != nullptr && context->pclUiModule != nullptr ? context->pclUiModule : gPclUiModule;
}

// Slots are cleared first, so a type without a record reads as null. They point into the list
// itself and must be indexed again whenever its block is replaced. If a type occurs twice, the
// later record takes the slot.
void IndexInto(OPTRECHEAD** slots, LPBYTE list) {
  for (int t = 0; t < kOptTypeSlots; ++t) slots[t] = nullptr;
  if (list == nullptr) return;
  // Each record's first word is its size and leads to the next one; the zero end record, being
  // smaller than a record head, stops the walk.
  for (LPBYTE rec = list; Get16Le(rec) >= sizeof(OPTRECHEAD); rec += Get16Le(rec)) {
    const WORD type = Get16Le(rec + 2);
    if (type >= 1 && type <= kOptTypeCount) slots[type] = reinterpret_cast<OPTRECHEAD*>(rec);
  }
}

// Whether a refresh from a DEVMODE reads the record of `row` anew.
bool RefreshesFromDevmode(const OPTTYPEROW& row, const BYTE* dm) {
  if (row.scope == kScopePrinter || row.scope == kScopePrinterCounted) return false;
  // Either bit is enough for the record to be read anew. The bits come from the DEVMODE being
  // loaded, not from the one the list was built from.
  if (row.type == kHoldType) return (Get16Le(dm + kDmColorCaps) & kHoldColorBits) != 0;
  if (row.type == kAccountingType) return (Get16Le(dm + kDmJobCaps) & kJobAccountingPrinter) == 0;
  return true;
}

}  // namespace

WORD BuildOptRecListFromTable(PCLUIDATA* context, const PCLDEVMODE* defaults, const BYTE* table, size_t count) {
  if (context == nullptr || context->workingDevmode == nullptr || defaults == nullptr || table == nullptr) return 1;
  // A table giving one range record (14 bytes) and one plain list record (124) needs 1532 + 14 +
  // 14 + 124 = 1684 bytes.
  DWORD size = kOptHeaderSize + kOptEndSize;
  for (size_t i = 0; i < count; ++i)
    if (const OPTTYPEROW* row = EntryRow(EntryAt(table, i))) size += kOptKindSize[row->kind];
  // GPTR zeroes the blocks, which supplies the end record without a separate write.
  LPBYTE current = static_cast<LPBYTE>(GlobalAlloc(GPTR, size));
  LPBYTE applied = static_cast<LPBYTE>(GlobalAlloc(GPTR, size));
  if (current == nullptr || applied == nullptr) {
    if (current != nullptr) GlobalFree(current);
    if (applied != nullptr) GlobalFree(applied);
    return 1;
  }
  Put16Le(current, kOptHeaderSize);
  Put16Le(current + 2, kOptHeaderType);
  Put32Le(current + kOptHeaderContext, static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(context)));
  const OptRecSource source{ContextModule(context), reinterpret_cast<const BYTE*>(context->workingDevmode),
                            reinterpret_cast<const BYTE*>(defaults), context};
  LPBYTE rec = current + kOptHeaderSize;
  for (size_t i = 0; i < count; ++i) {
    const OPTTABLEENTRY entry = EntryAt(table, i);
    const OPTTYPEROW* row = EntryRow(entry);
    if (row == nullptr) continue;
    Put16Le(rec, kOptKindSize[row->kind]);
    Put16Le(rec + 2, entry.type);
    rec[4] = entry.tag;
    // The bounds go in before ReadOptRec runs, so it finds them in the record. Range and account
    // records hold them at bytes 10 and 12; a placement record has them at 6 and 8, where its
    // values begin.
    if (row->kind == kKindRange || row->kind == kKindPlacement || row->kind == kKindAccount) {
      const size_t at = row->kind == kKindPlacement ? kOptValue : 10;
      Put16Le(rec + at, static_cast<WORD>(entry.minimum));
      Put16Le(rec + at + 2, entry.maximum);
    }
    ReadOptRec(*row, rec, source);
    rec += kOptKindSize[row->kind];
  }
  std::memcpy(applied, current, size);
  // The old blocks go only once both new ones are complete, so a failed build leaves the context's
  // earlier lists and slots untouched.
  if (context->optRecs != nullptr) GlobalFree(context->optRecs);
  if (context->appliedOptRecs != nullptr) GlobalFree(context->appliedOptRecs);
  context->optRecs = current;
  context->appliedOptRecs = applied;
  context->optRecsSize = size;
  IndexOptRecs(context, current);
  IndexOrigOptRecs(context, applied);
  return 0;
}

WORD BuildOptRecList(PCLUIDATA* context, PCLDEVMODE defaults, HANDLE, LPARAM, LPVOID, WORD, WORD) {
  if (context == nullptr || context->workingDevmode == nullptr) return 1;
  LPBYTE table = static_cast<LPBYTE>(HeapAlloc(context->heap, HEAP_ZERO_MEMORY, kOptionTableMax));
  if (table == nullptr) return 1;
  const BYTE* dm = reinterpret_cast<const BYTE*>(context->workingDevmode);
  // The model's table index counts from 0 and the resource ids from 1, hence the added 1.
  const WORD size = LoadDeviceResource(ContextModule(context), kOptionTableType, Get16Le(dm + kDmOptionTable) + 1u,
                                       table, kOptionTableMax);
  WORD result = 1;
  if (size >= 2) {
    size_t count = Get16Le(table);
    // The stored count is cut to the entries really loaded: a 32-byte resource holds (32 - 2) / 10
    // = 3, even if it claims 5.
    if (count > (size - 2u) / kOptionEntry) count = (size - 2u) / kOptionEntry;
    result = BuildOptRecListFromTable(context, &defaults, table + 2, count);
  }
  HeapFree(context->heap, 0, table);
  return result;
}

void IndexOptRecs(PCLUIDATA* context, LPBYTE list) {
  if (context != nullptr) IndexInto(context->slots, list);
}
void IndexOrigOptRecs(PCLUIDATA* context, LPBYTE list) {
  if (context != nullptr) IndexInto(context->appliedSlots, list);
}

void FillResolutionOptRec(HMODULE module, const PCLDEVMODE* working, const PCLDEVMODE* defaults, LPBYTE record,
                          WORD dpi, WORD quality, WORD graphicsMode, BYTE language) {
  if (working == nullptr || record == nullptr) return;
  // Size, type and tag in bytes 0 to 5 survive; clearing the rest makes index 0 the default when
  // no item matches below.
  std::memset(record + kOptValue, 0, kOptKindSize[kKindResolution] - kOptValue);
  PCLDEVMODE zeroed{};
  const PCLDEVMODE* base = defaults != nullptr ? defaults : &zeroed;
  const SHORT asked = base->dmPublic.dmPrintQuality;
  // A positive print quality is itself a dpi figure; zero or a negative DMRES code has to be
  // turned into one.
  const WORD defaultDpi = static_cast<WORD>(asked > 0 ? asked : GetDevmodeResolution(base, asked));
  const WORD defaultQuality = base->resolutionVariant;
  FillResolutionItems(module, reinterpret_cast<const BYTE*>(working), record, static_cast<BYTE>(graphicsMode));
  const bool flag = language == 0 && graphicsMode == 2 && dpi == 600 && quality == 1;
  record[kResolutionFlag] = flag ? 1 : 0;
  Put16Le(record + kOptValue, 0);
  // An item is dpi, presence and quality, and presence 0 ends the list. Five items fill the record
  // exactly (14 + 5 * 6 = 44), leaving no room for an end mark, so the loop bound is needed too.
  for (int i = 0; i < kResolutionItemMax; ++i) {
    const BYTE* item = record + kResolutionItems + 6 * i;
    if (Get16Le(item + 2) == 0) break;
    if (Get16Le(item) == dpi && Get16Le(item + 4) == quality) {
      Put16Le(record + kOptValue, static_cast<WORD>(i));
      break;
    }
  }
  for (int i = 0; i < kResolutionItemMax; ++i) {
    const BYTE* item = record + kResolutionItems + 6 * i;
    if (Get16Le(item + 2) == 0) break;
    if (Get16Le(item) == defaultDpi && Get16Le(item + 4) == defaultQuality) {
      Put16Le(record + kOptDefault, static_cast<WORD>(i));
      break;
    }
  }
  const BYTE* first = record + kResolutionItems;
  const WORD presence = Get16Le(first + 2);
  // This overrides only the current index, not the default. With the flag set, a match at index 1
  // falls back to 0 when the first item is 600 dpi with presence 2.
  if (flag && Get16Le(first) != 1200 && presence != 1 && presence != 4) Put16Le(record + kOptValue, 0);
}

void OptRecsToDevmode(LPBYTE list, PCLDEVMODE* devmode) {
  if (list == nullptr || devmode == nullptr) return;
  LPBYTE dm = reinterpret_cast<LPBYTE>(devmode);
  for (const BYTE* rec = list; Get16Le(rec) >= sizeof(OPTRECHEAD); rec += Get16Le(rec))
    if (const OPTTYPEROW* row = RecordRow(rec)) WriteOptRec(*row, rec, dm, gPclUiModule);
  // The check value is computed from the finished DEVMODE, so it must come after the last record
  // is written.
  devmode->checkValue = PclDevmodeCRC(devmode);
}

void DevmodeToOptRecs(LPBYTE list, const PCLDEVMODE* devmode, PCLUIDATA* context) {
  if (list == nullptr || devmode == nullptr) return;
  const BYTE* dm = reinterpret_cast<const BYTE*>(devmode);
  // No defaults are passed here, unlike in the build, as a refresh leaves the records' defaults
  // alone.
  const OptRecSource source{ContextModule(context), dm, nullptr, context};
  for (LPBYTE rec = list; Get16Le(rec) >= sizeof(OPTRECHEAD) && Get16Le(rec + 2) != 0; rec += Get16Le(rec)) {
    const OPTTYPEROW* row = RecordRow(rec);
    if (row != nullptr && RefreshesFromDevmode(*row, dm)) ReadOptRec(*row, rec, source);
  }
}
