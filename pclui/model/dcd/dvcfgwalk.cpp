// The walks of the settings table: writing a block item by item in table
// order, and applying a block in three passes (printer settings and lists,
// custom forms, document settings) with the stream rewound between them.
#include <algorithm>
#include <mutex>
#include <memory>
#include <vector>

#include "pclui/model/dcd/dvcfg.h"

DWORD ResolveDvScope(const DVCFGCONTEXT* context, const DVCFGENTRY* entry) {
  const DWORD scope = entry->scope;
  if (scope == kDvScopeAll || (scope & kDvScopeDocOrPrinter) != kDvScopeDocOrPrinter) return scope;
  const bool printerScope =
      context->devmode != nullptr && (context->devmode->modelRecord.jobCaps & MODEL_JOB_ACCOUNTING) != 0;
  return printerScope ? kDvScopePrinter : kDvScopeDocument;
}

namespace {

// Calls the writer of every entry of `group` that the scope mask selects;
// *written is set when one wrote something. The last result (negative ends
// the walk) is answered.
short WriteEntries(PTAGSTREAM* stream, DVCFGCONTEXT* context, const DVCFGGROUP* group, bool* written) {
  const WORD count = static_cast<WORD>(group->count);
  for (WORD i = 0; i < count; ++i) {
    const DVCFGENTRY* entry = &group->entries[i];
    if ((entry->scope & context->scopeMask) == 0) continue;
    if ((ResolveDvScope(context, entry) & context->scopeMask) == 0 || entry->writer == nullptr) continue;
    const short result = entry->writer(stream, context, entry->id, entry->writerArgument);
    if (result < 0) return result;
    if (result > 0) *written = true;
  }
  return 0;
}

// Where a group's entries are looked for by tag: those that take one id
// (their mask all ones) sorted by id, and those that take a range of ids in
// table order. A block has an item a chunk and a large group some seventy
// entries, read in three passes: a walk of the whole group for every chunk
// was most of the time an application of a stored block took.
struct ExactEntry {
  DWORD id;
  WORD entry;
};

struct GroupIndex {
  const DVCFGGROUP* group = nullptr;
  std::vector<ExactEntry> exact;  // by id, then table order
  std::vector<WORD> ranged;       // entries in table order
};

bool ExactBefore(const ExactEntry& a, const ExactEntry& b) { return a.id != b.id ? a.id < b.id : a.entry < b.entry; }

// The index of `group`, made on first use. The indexes live as long as the
// DLL (a few dozen groups, destroyed when it unloads); a group's index does
// not move once made.
const GroupIndex& IndexOf(const DVCFGGROUP* group) {
  static std::mutex lock;
  static std::vector<std::unique_ptr<GroupIndex>> indexes;
  std::lock_guard guard(lock);
  for (const auto& index : indexes)
    if (index->group == group) return *index;
  auto index = std::make_unique<GroupIndex>();
  index->group = group;
  for (WORD i = 0; i < static_cast<WORD>(group->count); ++i) {
    const DVCFGENTRY& entry = group->entries[i];
    if (entry.idMask == 0xFFFFFFFFu)
      index->exact.push_back(ExactEntry{entry.id, i});
    else
      index->ranged.push_back(i);
  }
  // Over plain pointers: the vector's iterators compare through a library
  // helper that the sanitizer build would export from the DLL.
  ExactEntry* first = index->exact.data();
  std::sort(first, first + index->exact.size(), ExactBefore);
  indexes.push_back(std::move(index));
  return *indexes.back();
}

bool TakesChunk(const DVCFGCONTEXT* context, const DVCFGENTRY* entry, DWORD tag) {
  if ((tag & entry->idMask) != entry->id || (entry->scope & context->scopeMask) == 0) return false;
  return (entry->passKinds & 0xFFFF & context->pass) != 0;
}

// The first entry of `group`, in table order, that takes a chunk of `tag` in
// this pass.
const DVCFGENTRY* MatchEntry(const DVCFGCONTEXT* context, const DVCFGGROUP* group, DWORD tag) {
  const GroupIndex& index = IndexOf(group);
  const ExactEntry* exactEnd = index.exact.data() + index.exact.size();
  const ExactEntry* exact = std::lower_bound(index.exact.data(), exactEnd, ExactEntry{tag, 0}, ExactBefore);
  const WORD* ranged = index.ranged.data();
  const WORD* rangedEnd = ranged + index.ranged.size();
  for (;;) {
    const bool haveExact = exact != exactEnd && exact->id == tag;
    const bool haveRanged = ranged != rangedEnd;
    if (!haveExact && !haveRanged) return nullptr;
    WORD i = 0;
    if (haveExact && (!haveRanged || exact->entry < *ranged))
      i = (exact++)->entry;
    else
      i = *ranged++;
    const DVCFGENTRY* entry = &group->entries[i];
    if (TakesChunk(context, entry, tag)) return entry;
  }
}

}  // namespace

short WriteDrvCfgTable(PTAGSTREAM* stream, DVCFGCONTEXT* context) {
  if (stream == nullptr || *stream == nullptr || context == nullptr || context->devmode == nullptr) return 0;
  bool written = false;
  const short result = WriteEntries(stream, context, &kDrvCfgRoot, &written);
  if (result < 0) return result;
  return written ? 1 : 0;
}

short WriteDrvCfgGroup(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  const auto* group = static_cast<const DVCFGGROUP*>(argument);
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  const short result = WriteEntries(stream, context, group, &written);
  if (result < 0) return result;
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

short ReadDrvCfgGroup(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* group = static_cast<const DVCFGGROUP*>(argument);
  short applied = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    const DVCFGENTRY* entry = MatchEntry(context, group, tag);
    if (entry != nullptr && entry->reader != nullptr && (ResolveDvScope(context, entry) & context->scopeMask) != 0) {
      const short result = entry->reader(stream, context, tag, entry->readerArgument);
      if (result < 0) {
        TAGSTREAM_CloseChunk(stream);
        return -1;
      }
      if (result > 0) applied = 1;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return applied;
}

short ApplyDCDToDevmode(PTAGSTREAM* stream, DVCFGCONTEXT* context) {
  if (stream == nullptr || *stream == nullptr || context == nullptr || context->devmode == nullptr) return -1;
  bool applied = false;
  for (WORD pass = 1; pass <= 4; pass = static_cast<WORD>(pass << 1)) {
    if (pass > 1 && !TAGSTREAM_Rewind(stream)) break;
    context->pass = pass;
    const short result = ReadDrvCfgGroup(stream, context, 0, &kDrvCfgRoot);
    if (result < 0) return -1;
    if (result > 0) applied = true;
  }
  if (!applied) return 0;
  if (CompleteDcdRead(context) > 0) CheckDcdResolutionAndEconomy(context);
  return 1;
}
