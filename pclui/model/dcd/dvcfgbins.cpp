// Items 256 and 257 of the settings table: the installed paper sources and
// output bins as one record chunk 0x10000 per table entry of 4-byte numbers,
// with the option fields and output-position codes of "PrinterConfig" they
// carry, and the rules by model number that turn installed bins into codes.
#include "pclui/model/dcd/dvcfgbins.h"

#include <cstdlib>
#include <cstring>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/model/dcd/dvcfgpairs.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

constexpr SHORT kAutoBin = 7;                // DMBIN_AUTO, never an installed source
constexpr UINT kSourceOptionTable = 285;     // option values of a source, by id
constexpr UINT kOutputPositionTable = 274;   // bin positions, index at model byte 368
constexpr DWORD kInstalled = 15, kNotInstalled = 16;
constexpr DWORD kRecordTag = 0x10000;
constexpr WORD kFullCapacity = 500;
// Byte offsets into the "PrinterConfig" record of the three 32-bit words that hold output codes or
// are cleared with them. The bytes before kWordW start with a 16-bit number that ReadInstalledBins
// sets to 1.
constexpr size_t kWordW = 4, kWordThird = 8, kWordFourth = 12;

// The bin class of a capability bit: the first pair whose bit meets it.
struct BinClass {
  WORD bit;
  BYTE binClass;
};
// The order counts, because both ClassOf and ApplyBinRecord stop at the first pair that fits. Bits
// 0x28 meet 0x20 before 0x08, so they give class 1 and not 3. Several bits share classes 5, 8 and
// 10, so a class alone doesn't name one bit.
constexpr BinClass kBinClasses[] = {{0x20, 1},  {0x08, 3},  {0x10, 4},  {0x01, 5},   {0x02, 5},
                                    {0x04, 5},  {0x80, 6},  {0x40, 7},  {0x100, 8},  {0x200, 5},
                                    {0x400, 8}, {0x800, 10}, {0x1000, 10}, {0x2000, 10}};

// Model numbers (model word 34) whose finishers follow the first column of
// the capacity and output-code rules.
constexpr WORD kCapacityFinisherModels[] = {11, 16, 18, 20, 21, 25, 27, 30, 31, 35, 36};
// Shorter than the capacity list: models 20, 27 and 30 follow the finisher rules for capacities
// but the general branch of RebuildOutputOptions for codes. The two lists can't be merged.
constexpr WORD kCodeFinisherModels[] = {11, 16, 18, 21, 25, 31, 35, 36};
// Models with a mailbox of their own numbering.
constexpr bool IsMailboxModel(WORD model) { return model == 10 || model == 14; }
constexpr bool IsStackerModel(WORD model) { return model == 19 || model == 34; }

template <size_t N>
bool IsOneOf(WORD model, const WORD (&models)[N]) {
  for (WORD m : models)
    if (m == model) return true;
  return false;
}

// The children 1 to 5 of one record chunk, each a number of at least 4
// payload bytes.
struct RecordChildren {
  // Indexed directly by child id, so element 0 stays unused.
  DWORD value[6] = {};
  bool present[6] = {};
  // Keeps an absent child apart from one whose value is 0; callers choose an `absent` value that
  // fails their later comparison.
  LONG Or(int id, LONG absent) const { return present[id] ? static_cast<LONG>(value[id]) : absent; }
};

// Reads the children of the record being read; false when the stream fails.
bool ReadRecordChildren(PTAGSTREAM* stream, RecordChildren* children) {
  DWORD tag = 0;
  // A false return from TAGSTREAM_EnterChunk is taken as the end of the record. Of the stream
  // calls here, a failed close is what makes the result false.
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    BYTE bytes[4] = {};
    // A child with another id or fewer than 4 payload bytes is passed over and still closed below,
    // so it doesn't end the read. When an id comes twice, the later value replaces the earlier
    // one.
    if (tag >= 1 && tag <= 5 && TAGSTREAM_Read(stream, bytes, sizeof bytes) == sizeof bytes) {
      children->value[tag] = Get32Le(bytes);
      children->present[tag] = true;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return false;
  }
  return true;
}

short WriteChild(PTAGSTREAM* stream, DWORD id, DWORD value) { return WriteNumberItem(stream, id, value, 4); }

// A failed store shows up in the last error alone: the readers still return what they applied,
// since the devmode has already changed by then.
void StoreConfig(HANDLE printer, const BYTE* record) {
  const DWORD result = TvrSetPrinterDataA(printer, kPrinterConfigValue, REG_BINARY, record, kPrinterConfigSize);
  if (result != ERROR_SUCCESS) SetLastError(result);
}

// The tray slot whose tray id is `bin`; -1 when none.
int SlotOfBin(const PCLDEVMODE* dm, SHORT bin) {
  // When two slots carry the same id, the lower slot wins, for reading and for setting the media
  // alike.
  for (int slot = 0; slot < kPclTraySlots; ++slot)
    if (dm->trayIds[slot] == bin) return slot;
  return -1;
}

// The DCD media value of the tray whose id is `bin`, as item 3 gives it for
// the automatic tray; false when the tray or its media is not found.
bool TrayMediaValue(const PCLDEVMODE* dm, SHORT bin, DWORD* value) {
  // Goes from tray id to slot, from the slot's media index to a detail record, and from the entry
  // whose key equals the slot's media attribute to its media code, which kMediaCodeMap turns into
  // the DCD value.
  const int slot = SlotOfBin(dm, bin);
  MODELTABLE detail;
  if (slot < 0 || !LoadTrayMediaDetail(dm, bin, dm->trayMedia[slot], &detail)) return false;
  for (int i = 0; i < TrayMediaDetailCount(&detail); ++i) {
    if (TableWord(&detail, 8 * i) != dm->trayMediaAttr[slot]) continue;
    const DVCFGPAIR* pair = FindDvPair(&kMediaCodeMap, TableWord(&detail, 8 * i + 2), false);
    // The first entry with the tray's key decides: if its code has no pair in the map, later
    // entries aren't tried.
    if (pair == nullptr) return false;
    *value = static_cast<DWORD>(pair->dcd);
    return true;
  }
  return false;
}

// Sets the media attribute of the tray whose id is `bin` from a DCD media
// value; true when one was set.
bool SetTrayMedia(PCLDEVMODE* dm, SHORT bin, DWORD value) {
  // The way back from TrayMediaValue. Several device codes may stand under one DCD value, so each
  // pair with that value is tried in map order until the tray's detail record lists its code; the
  // key of that entry becomes the attribute.
  const int slot = SlotOfBin(dm, bin);
  MODELTABLE detail;
  if (slot < 0 || !LoadTrayMediaDetail(dm, bin, dm->trayMedia[slot], &detail)) return false;
  for (DWORD p = 0; p < kMediaCodeMap.count; ++p) {
    if (kMediaCodeMap.pairs[p].dcd != static_cast<LONG>(value)) continue;
    for (int i = 0; i < TrayMediaDetailCount(&detail); ++i)
      if (TableWord(&detail, 8 * i + 2) == kMediaCodeMap.pairs[p].devmode) {
        dm->trayMediaAttr[slot] = static_cast<BYTE>(TableWord(&detail, 8 * i));
        return true;
      }
  }
  // Nothing has been written to the devmode when this is reached, so a media the tray doesn't list
  // leaves its attribute as it was.
  return false;
}

// A source's option table (type 285, at most 40 bytes): 16-bit count, 6
// bytes, then 8-byte entries {configuration field value, option value, ...}.
struct OptionTable {
  BYTE bytes[40] = {};
  WORD size = 0;
  int Count() const {
    // The stored count is held to the whole entries that were loaded: a full 40-byte table has
    // room for (40 - 8) / 8 = 4, so a count of 6 gives 4.
    const int count = size >= 2 ? Get16Le(bytes) : 0;
    const int room = size >= 8 ? (size - 8) / 8 : 0;
    return count < room ? count : room;
  }
  WORD Field(int i) const { return Get16Le(bytes + 8 + 8 * i); }
  // The sign is dropped: a stored 0xFF06 reads as -250 and is returned as 250. Widening to LONG
  // before std::abs keeps -32768 in range.
  LONG Option(int i) const { return std::abs(static_cast<LONG>(static_cast<SHORT>(Get16Le(bytes + 10 + 8 * i)))); }
};

bool LoadOptionTable(WORD id, OptionTable* table) {
  // Id 0 means the source has no option table.
  if (id == 0) return false;
  table->size = LoadDeviceResource(gPclUiModule, kSourceOptionTable, id, table->bytes, sizeof table->bytes);
  // Fewer than 8 bytes can't hold the header. Exactly 8 is accepted and gives a Count of 0.
  return table->size >= 8;
}

// Source table words: capability bit 0, DMBIN 1, source kind 2, the field
// selector and default value (bytes 12 and 13) 6, option table id 7.
SHORT SourceBin(const MODELTABLE* s, int i) { return static_cast<SHORT>(SourceWord(s, i, 1)); }

// Writes the record of source `i`; 1 written, 0 discarded, -1 stream failure.
short WriteSourceRecord(PTAGSTREAM* stream, DVCFGCONTEXT* context, const MODELTABLE* sources, int i,
                        const DVCFGMAP* map) {
  const PCLDEVMODE* dm = context->devmode;
  // Looked up before the chunk is opened, so a source whose kind the map lacks is skipped with
  // nothing to discard.
  const DVCFGPAIR* kind = FindDvPair(map, SourceWord(sources, i, 2), false);
  if (kind == nullptr) return 0;
  if (!TAGSTREAM_OpenChunk(stream, kRecordTag)) return -1;
  const bool installed = (dm->installedSources & SourceWord(sources, i, 0)) != 0;
  bool ok = WriteChild(stream, 1, static_cast<DWORD>(kind->dcd)) > 0 &&
            WriteChild(stream, 2, installed ? kInstalled : kNotInstalled) > 0;
  OptionTable options;
  // Child 3 is written for an installed source alone. The source kind selects the field to read
  // from "PrinterConfig", and the option table turns that field's value into the option value.
  if (ok && installed && LoadOptionTable(SourceWord(sources, i, 7), &options)) {
    WORD field = 0;
    GetPrinterConfigField(nullptr, context->printer, SourceWord(sources, i, 2), &field);
    for (int k = 0; k < options.Count(); ++k)
      if (options.Field(k) == field) {
        // An option value of 0 is left out of the record; ApplySourceRecord takes an absent child
        // 3 as 0, so the meaning survives a round trip.
        if (options.Option(k) != 0) ok = WriteChild(stream, 3, static_cast<DWORD>(options.Option(k))) > 0;
        break;
      }
  }
  DWORD media = 0;
  if (ok && TrayMediaValue(dm, SourceBin(sources, i), &media)) ok = WriteChild(stream, 5, media) > 0;
  if (ok) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  // Drops the partly written record, and the -1 then makes WriteInstalledSources stop.
  TAGSTREAM_DiscardChunk(stream);
  return -1;
}

// Applies one record of item 256; 1 when applied.
short ApplySourceRecord(DVCFGCONTEXT* context, const MODELTABLE* sources, const RecordChildren& c,
                        const DVCFGMAP* map, BYTE* record) {
  // Child 1 names the source, so a record without it can't be matched to a table entry.
  if (!c.present[1]) return 0;
  const DVCFGPAIR* pair = FindDvPair(map, c.Or(1, -1), true);
  if (pair == nullptr) return 0;
  int entry = -1;
  // Takes the first table entry of this kind. The automatic source is passed over here as it is
  // when writing.
  for (int i = 0; i < SourceCount(sources) && entry < 0; ++i)
    if (SourceWord(sources, i, 2) == pair->devmode && SourceBin(sources, i) != kAutoBin) entry = i;
  if (entry < 0) return 0;
  PCLDEVMODE* dm = context->devmode;
  const WORD bit = SourceWord(sources, entry, 0);
  short applied = 0;
  // An absent option counts as 0, the value the writer leaves out.
  LONG option = c.Or(3, 0);
  bool installed = false;
  if (c.Or(2, -1) == LONG(kInstalled)) {
    dm->installedSources |= bit;
    installed = true;
    applied = 1;
  } else if (c.Or(2, -1) == LONG(kNotInstalled)) {
    dm->installedSources &= static_cast<WORD>(~bit);
    // A source that is removed also loses its option, whatever child 3 said, so the field lookup
    // below searches for option 0.
    option = 0;
    applied = 1;
  }
  // `record` is null when the context doesn't update the printer configuration; the devmode bits
  // are then changed and the option field is left alone.
  if (applied && record != nullptr) {
    OptionTable options;
    const BYTE* found = nullptr;
    BYTE fieldValue = 0;
    if (LoadOptionTable(SourceWord(sources, entry, 7), &options))
      for (int k = 0; k < options.Count() && found == nullptr; ++k)
        if (options.Option(k) == option) {
          fieldValue = static_cast<BYTE>(options.Field(k));
          found = &fieldValue;
        }
    // One table word packs two bytes: 0x0205 gives selector 5 and default value 2.
    const WORD selector = SourceWord(sources, entry, 6);
    SetPrinterConfigField(nullptr, context->printer, 1, installed, 1, selector & 0xFF, selector >> 8, found, record);
  }
  // Independent of the installed state: a record with just the source kind and a media value the
  // tray lists still counts as applied.
  if (c.present[5] && SetTrayMedia(dm, SourceBin(sources, entry), c.value[5])) applied = 1;
  return applied;
}

// The output-bin position table: 16-bit count, 6 bytes, 8-byte entries
// {bin kind, -, capability bit, -}; at most 144 bytes.
int PositionCount(const MODELTABLE* table) {
  const int count = TableWord(table, 0);
  const int room = table->size >= 8 ? (table->size - 8) / 8 : 0;
  const int limit = count < room ? count : room;
  // 17 is what the 144-byte limit allows, (144 - 8) / 8, and also the length of the capacity array
  // in WriteInstalledBins. The two must change together.
  return limit < 17 ? limit : 17;
}
WORD PositionKind(const MODELTABLE* t, int k) { return TableWord(t, 8 + 8 * k); }
WORD PositionBit(const MODELTABLE* t, int k) { return TableWord(t, 8 + 8 * k + 4); }

const BinClass* ClassOf(WORD bits) {
  // With no bits set, no pair matches and the result is null, which is how a bin that isn't
  // installed ends up without a class.
  for (const BinClass& c : kBinClasses)
    if ((c.bit & bits) != 0) return &c;
  return nullptr;
}

short WriteBinRecord(PTAGSTREAM* stream, const PCLDEVMODE* dm, const MODELTABLE* table, int k, WORD capacity,
                     const DVCFGMAP* map) {
  const DVCFGPAIR* kind = FindDvPair(map, PositionKind(table, k), false);
  if (kind == nullptr) return 0;
  if (!TAGSTREAM_OpenChunk(stream, kRecordTag)) return -1;
  // Masking with the installed bits makes the class describe what is fitted, not what the position
  // could take. A position of capability 0x28 with 0x08 installed is written as class 3.
  const WORD bits = PositionBit(table, k) & dm->installedBins;
  bool ok = WriteChild(stream, 1, static_cast<DWORD>(kind->dcd)) > 0 &&
            WriteChild(stream, 2, bits != 0 ? kInstalled : kNotInstalled) > 0;
  const BinClass* binClass = ClassOf(bits);
  if (ok && binClass != nullptr) ok = WriteChild(stream, 4, binClass->binClass) > 0;
  // Position 0 is always written with capacity 0.
  if (ok) ok = WriteChild(stream, 3, k == 0 ? 0 : capacity) > 0;
  if (ok) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  TAGSTREAM_DiscardChunk(stream);
  return -1;
}

// Applies one record of item 257 and notes an installed bin; 1 when applied.
short ApplyBinRecord(PCLDEVMODE* dm, const MODELTABLE* table, const RecordChildren& c, const DVCFGMAP* map,
                     DVCFGBINNOTES* notes) {
  if (!c.present[1]) return 0;
  const DVCFGPAIR* pair = FindDvPair(map, c.Or(1, -1), true);
  if (pair == nullptr) return 0;
  int entry = -1;
  for (int k = 0; k < PositionCount(table) && entry < 0; ++k)
    if (PositionKind(table, k) == pair->devmode) entry = k;
  if (entry < 0) return 0;
  const WORD capability = PositionBit(table, entry);
  // Starts with every bit of the position, and the loop narrows it when the record names a class
  // the position can have. With capability 0x28, class 3 leaves 0x08; no class, or one that
  // doesn't fit, leaves 0x28.
  WORD bits = capability;
  for (const BinClass& bc : kBinClasses)
    if ((bc.bit & capability) != 0 && c.present[4] && bc.binClass == c.value[4]) {
      bits = bc.bit & capability;
      break;
    }
  if (c.Or(2, -1) == LONG(kNotInstalled)) {
    // Removal clears all bits of the position, whatever class the record gives. The bin isn't
    // noted, so the rebuild sees it as absent.
    dm->installedBins &= static_cast<WORD>(~capability);
    return 1;
  }
  // An installed state that is missing or neither 15 nor 16 leaves the devmode and the notes
  // unchanged.
  if (c.Or(2, -1) != LONG(kInstalled)) return 0;
  dm->installedBins |= bits;
  const WORD number = static_cast<WORD>(c.value[1] & 0xFFFF);
  // Bounds the note arrays. A bin with number 21 or above still sets its bits but takes no part in
  // the rebuild of the codes.
  if (number < kDvBinNumbers) {
    notes->present[number] = 1;
    // An absent class is stored as 0xFFFFFFFF, which equals none of the classes the rebuild tests.
    notes->classes[number] = static_cast<DWORD>(c.Or(4, -1));
    notes->kinds[number] = c.value[1];
    notes->capacities[number] = static_cast<DWORD>(c.Or(3, -1));
  }
  return 1;
}

}  // namespace

// Asks for the size first with a null buffer, so that a missing or empty value can be told from
// one that exists but fails to read. Readers that rewrite the record must stop at kUnreadable.
DvConfigState LoadPrinterConfigForUpdate(HANDLE printer, BYTE* record) {
  std::memset(record, 0, kPrinterConfigSize);
  DWORD type = 0, needed = 0;
  const DWORD result = TvrGetPrinterDataA(printer, kPrinterConfigValue, &type, nullptr, 0, &needed);
  if (result == ERROR_FILE_NOT_FOUND) return DvConfigState::kFresh;
  if ((result == ERROR_SUCCESS || result == ERROR_MORE_DATA) && needed == 0) return DvConfigState::kFresh;
  if (ReadPrinterConfig(printer, record) == 0) return DvConfigState::kLoaded;
  // Clears whatever the failed read may have left, so `record` holds zeros for a caller that
  // ignores the state, as WriteInstalledBins does.
  std::memset(record, 0, kPrinterConfigSize);
  return DvConfigState::kUnreadable;
}

bool LoadTrayMediaDetail(const PCLDEVMODE* dm, SHORT bin, BYTE mediaIndex, MODELTABLE* detail) {
  MODELTABLE media;
  if (!ReadModelTable(gPclUiModule, RT_PCL_TRAYMEDIA, dm->modelRecord.trayMediaTable, &media)) return false;
  const WORD count = TableWord(&media, 0);
  // Entry i is used if it lies wholly within the loaded bytes: the third entry, i = 2, needs a
  // size of at least 8 + 24 = 32.
  for (WORD i = 0; i < count && 8u + 8u * (i + 1u) <= media.size; ++i) {
    const size_t entry = 8 + 8 * i;
    if (static_cast<SHORT>(TableWord(&media, entry + 2)) != bin || TableWord(&media, entry + 4) != mediaIndex)
      continue;
    detail->size = LoadDeviceResource(gPclUiModule, RT_PCL_MEDIADETAIL, TableWord(&media, entry + 6), detail->bytes,
                                      sizeof detail->bytes);
    // Four bytes are one key and one media code, the least that lookups use. The first matching
    // entry is final: if its record is too short, no later entry is tried.
    return detail->size >= 4;
  }
  return false;
}

// Adding 4 counts a last entry of which just the key and media code are present: 20 bytes give 24
// / 8 = 3 entries, the third at bytes 16 to 19.
int TrayMediaDetailCount(const MODELTABLE* detail) { return (detail->size + 4) / 8; }

short WriteInstalledSources(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* sourceMap) {
  const auto* map = static_cast<const DVCFGMAP*>(sourceMap);
  MODELTABLE sources;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SOURCES, context->devmode->modelRecord.sourceTable, &sources)) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (int i = 0; i < SourceCount(&sources); ++i) {
    if (SourceBin(&sources, i) == kAutoBin) continue;
    const short r = WriteSourceRecord(stream, context, &sources, i, map);
    if (r < 0) return -1;
    written = written || r > 0;
  }
  // The item is kept when at least one record was written; otherwise its opened chunk is
  // discarded, so no empty item appears in the stream.
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

short ReadInstalledSources(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* sourceMap) {
  const auto* map = static_cast<const DVCFGMAP*>(sourceMap);
  MODELTABLE sources;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SOURCES, context->devmode->modelRecord.sourceTable, &sources)) return 0;
  BYTE record[kPrinterConfigSize] = {};
  const bool update = context->updatePrinterConfig != 0;
  // Checked before the first record is read, so an unreadable "PrinterConfig" leaves the devmode
  // untouched too.
  if (update && LoadPrinterConfigForUpdate(context->printer, record) == DvConfigState::kUnreadable) return 0;
  short applied = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    // Tags 0x10000 to 0x1FFFF count as records; others are closed without being read.
    if ((tag >> 16) == 1) {
      RecordChildren children;
      // A stream failure here leaves earlier records applied to the devmode, but "PrinterConfig"
      // isn't stored, because that happens once after the loop.
      if (!ReadRecordChildren(stream, &children)) return -1;
      if (ApplySourceRecord(context, &sources, children, map, update ? record : nullptr) > 0) applied = 1;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  if (update && applied) StoreConfig(context->printer, record);
  return applied;
}

short WriteInstalledBins(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* binMap) {
  const auto* map = static_cast<const DVCFGMAP*>(binMap);
  const PCLDEVMODE* dm = context->devmode;
  // Writing only reads the record: an absent or unreadable one counts as zeros.
  BYTE record[kPrinterConfigSize] = {};
  LoadPrinterConfigForUpdate(context->printer, record);
  MODELTABLE table;
  if (!ReadModelTable(gPclUiModule, kOutputPositionTable, dm->modelRecord.outputBinList, &table)) return 0;
  WORD capacities[17] = {};
  const int positions = PositionCount(&table);
  // Must follow the load of the record, whose second word holds the codes P1 to P6 that decide the
  // capacities.
  ComputeBinCapacities(Get32Le(record + kWordW), positions, capacities, dm->modelRecord.optionModel);
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (int k = 0; k < positions; ++k) {
    const short r = WriteBinRecord(stream, dm, &table, k, capacities[k], map);
    if (r < 0) return -1;
    written = written || r > 0;
  }
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

short ReadInstalledBins(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* binMap) {
  const auto* map = static_cast<const DVCFGMAP*>(binMap);
  PCLDEVMODE* dm = context->devmode;
  MODELTABLE table;
  if (!ReadModelTable(gPclUiModule, kOutputPositionTable, dm->modelRecord.outputBinList, &table)) return 0;
  BYTE record[kPrinterConfigSize] = {};
  const bool update = context->updatePrinterConfig != 0;
  // This load serves as the test that the value can be read, before the devmode changes; the
  // contents used for the rebuild come from the second load below.
  if (update && LoadPrinterConfigForUpdate(context->printer, record) == DvConfigState::kUnreadable) return 0;
  // Zeroed so that bins no record installs count as absent.
  DVCFGBINNOTES notes{};
  short applied = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if ((tag >> 16) == 1) {
      RecordChildren children;
      if (!ReadRecordChildren(stream, &children)) return -1;
      if (ApplyBinRecord(dm, &table, children, map, &notes) > 0) applied = 1;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  // The codes are rebuilt from the bins a block installs, so a block none of
  // whose records applies leaves them as they are.
  if (!update || !applied) return applied;
  // The record is read again: the sources' fields may have changed it since.
  if (LoadPrinterConfigForUpdate(context->printer, record) == DvConfigState::kUnreadable) return applied;
  // The three words are changed as local copies and put back together. The other bytes of the
  // record, apart from the leading 16-bit number, are stored as they were loaded.
  DWORD w = Get32Le(record + kWordW), third = Get32Le(record + kWordThird), fourth = Get32Le(record + kWordFourth);
  RebuildOutputOptions(&w, &third, &fourth, &notes, dm->modelRecord.optionModel);
  Put16Le(record, 1);
  Put32Le(record + kWordW, w);
  Put32Le(record + kWordThird, third);
  Put32Le(record + kWordFourth, fourth);
  StoreConfig(context->printer, record);
  return applied;
}

BYTE GetOutputCode(DWORD w, DWORD third, int n) {
  // P2 starts at bit 14 + 3 = 17 and P6 at bit 29, which fills the word up to bit 31. P7 therefore
  // starts afresh at bit 0 of `third`.
  if (n >= 1 && n <= 6) return static_cast<BYTE>(w >> (14 + 3 * (n - 1)) & 7);
  if (n >= 7 && n <= 10) return static_cast<BYTE>(third >> (3 * (n - 7)) & 7);
  return 0;
}

void SetOutputCode(DWORD* w, DWORD* third, int n, BYTE code) {
  // A number outside 1 to 10 changes neither word, just as GetOutputCode answers 0 for it.
  if (n >= 1 && n <= 6) {
    const int shift = 14 + 3 * (n - 1);
    *w = (*w & ~(7u << shift)) | (code & 7u) << shift;
  } else if (n >= 7 && n <= 10) {
    const int shift = 3 * (n - 7);
    *third = (*third & ~(7u << shift)) | (code & 7u) << shift;
  }
}

void ComputeBinCapacities(DWORD w, int positions, WORD* capacities, WORD model) {
  if (capacities == nullptr || positions <= 0) return;
  for (int k = 0; k < positions; ++k) capacities[k] = 0;
  auto set = [&](int k, WORD value) {
    // The rules name positions up to 6 whatever the table's length, so those beyond it are dropped
    // here.
    if (k < positions) capacities[k] = value;
  };
  // P1, P2, P3 and P6 all lie in `w`, so 0 can stand in for the third word.
  const BYTE p1 = GetOutputCode(w, 0, 1), p2 = GetOutputCode(w, 0, 2), p3 = GetOutputCode(w, 0, 3);
  const BYTE p6 = GetOutputCode(w, 0, 6);
  if (IsOneOf(model, kCapacityFinisherModels)) {
    if (p1 == 1) set(1, kFullCapacity);
    if (p1 == 2) {
      for (int k = 1; k <= 5; ++k) set(k, 0);
      // With P1 at 2, positions 1 to 5 hold 0 and the next unit begins at 6, so P6 decides that
      // position's capacity.
      if (p6 == 1) set(6, kFullCapacity);
      if (p6 == 2 || p6 == 4) set(6, 0);
    }
    if (p1 == 3 || p1 == 4) {
      set(1, 0);
      if (p2 == 1) set(2, kFullCapacity);
    }
    return;
  }
  if (p1 == 1) {
    set(1, kFullCapacity);
    // P2 and P3 count when P1 is 1: codes 1, 1, 0 give 500 to positions 1 and 2 and leave position
    // 3 at 0.
    if (p2 == 1) set(2, kFullCapacity);
    if (p3 == 1) set(3, kFullCapacity);
  }
  if (p1 == 3 || p1 == 4) set(1, 0);
}

void RebuildOutputOptions(DWORD* w, DWORD* third, DWORD* fourth, const DVCFGBINNOTES* bins, WORD model) {
  *w &= 0x3FFFu;
  *third &= ~0x3FFFFFFFu;
  *fourth &= ~0xFFFu;
  // An absent bin, or null notes, gives class 0, which matches no rule below.
  auto cls = [&](int n) { return bins != nullptr && bins->present[n] ? bins->classes[n] : 0u; };
  const DWORD c1 = cls(1), c2 = cls(2), c3 = cls(3), c6 = cls(6);
  auto set = [&](WORD type, WORD kind) { SetOutputOptionCode(w, third, type, kind); };
  // The calls build on each other, since SetOutputOptionCode checks the codes already set; the
  // position nearer the device has to come first. Classes 5 and 8 for bins 1 and 2 put 1 in P1,
  // then 2 in P2 to P6, which adds 0x49244000 to `w`.
  if (IsOneOf(model, kCodeFinisherModels)) {
    if (c1 == 5) {
      set(1, 1);
      if (c2 == 5) {
        set(1, 2);
        if (c3 == 5) set(1, 3);
      } else if (c2 == 8) {
        set(4, 2);
      } else if (c2 == 10) {
        set(8, 2);
      }
    } else if (c1 == 4) {
      set(4, 1);
      // Class 4 has just put 2 in P1 to P5, so the next bin is looked for at number 6 and not 2.
      // With class 5 there, P6 becomes 1.
      if (c6 == 5) set(1, 6);
      if (c6 == 8) set(4, 6);
      if (c6 == 10) set(8, 6);
    } else if (c1 == 3) {
      set(5, 1);
      if (c2 == 5) set(1, 2);
      if (c2 == 10) set(8, 2);
    } else if (c1 == 10) {
      set(8, 1);
      // P1 is 4 at this point. Class 5 then puts 1 in P2 alone, while class 8 puts 2 in P2 to P6.
      if (c2 == 5) set(1, 2);
      if (c2 == 8) set(4, 2);
    }
    return;
  }
  if (c1 == 5) {
    // On stacker models the pair of classes 5 and 10 is coded as one option, 4 in both P1 and P2,
    // so it must be tested before the plain class 5 rule.
    if (c2 == 10 && IsStackerModel(model)) {
      set(9, 1);
    } else {
      set(1, 1);
      if (c2 == 5) {
        set(1, 2);
        if (c3 == 5) set(1, 3);
      }
    }
  } else if (c1 == 7 && IsMailboxModel(model)) {
    set(3, 1);
  } else if (c1 == 6 && IsMailboxModel(model)) {
    set(7, 1);
  } else if (c1 == 4 && !IsMailboxModel(model)) {
    set(2, 1);
  } else if (c1 == 3 && !IsMailboxModel(model)) {
    set(5, 1);
  } else if (c1 == 10 && model == 33) {
    set(9, 1);
  } else if (IsStackerModel(model)) {
    // Reached by a stacker model when no earlier branch took the class of bin 1, also when that
    // bin is absent: P1 becomes 1 regardless.
    SetOutputCode(w, third, 1, 1);
  }
}

BOOL SetOutputOptionCode(DWORD* w, DWORD* third, WORD type, WORD kind) {
  // Kept for the result: a request that meets no rule, or sets codes to the values they already
  // have, returns FALSE.
  const DWORD beforeW = *w, beforeThird = *third;
  auto p = [&](int n) { return GetOutputCode(*w, *third, n); };
  auto put = [&](int first, int last, BYTE code) {
    for (int n = first; n <= last; ++n) SetOutputCode(w, third, n, code);
  };
  switch (type) {
    case 1:
      if (p(1) == 0 && kind == 1) {
        put(1, 1, 1);
      } else if (p(1) != 0 && p(2) == 0 && kind == 2) {
        put(2, 2, 1);
      } else if (p(1) != 0 && p(2) != 0 && p(3) == 0 && kind == 3) {
        put(3, 3, 1);
      } else if (p(1) != 0 && p(2) != 0 && p(3) != 0 && p(1) >= 2 && p(1) <= 4) {
        // Applies when P1 to P3 are taken and P1 is 2 to 4, as after type 4 for kind 1: kind 6
        // fills P6, and kind 2 overwrites P2 with 1.
        if (kind == 6) put(6, 6, 1);
        if (kind == 2) put(2, 2, 1);
      }
      break;
    case 2:
    case 3:
      // One such option takes all ten positions, so code 2 is written through both words without a
      // look at what was there.
      if (kind == 1) put(1, 10, 2);
      break;
    case 4:
      if (p(1) == 0 && kind == 1) {
        // Type 4 takes five positions in a row, starting where the preceding unit ends: P1 to P5
        // when first, P2 to P6 behind a single position.
        put(1, 5, 2);
      } else if (p(1) == 1 && kind == 2) {
        put(2, 6, 2);
      } else if (p(1) == 2 && kind == 6) {
        // A second unit behind the first takes P6 to P10, which crosses from bits 29 to 31 of `w`
        // into bits 0 to 11 of `third`.
        put(6, 10, 2);
      } else if (p(1) == 4 && kind == 2) {
        put(2, 6, 2);
      }
      break;
    case 5:
    case 6:
      if (kind == 1) put(1, 1, 3);
      break;
    case 7:
      if (kind == 1) put(1, 2, 3);
      break;
    case 8:
      if (p(1) == 0 && kind == 1) {
        // Type 8 takes one position with code 4; which one depends on P1: P1 itself when free, P2
        // behind code 1, P6 behind code 2.
        put(1, 1, 4);
      } else if (p(1) == 1 && kind == 2) {
        put(2, 2, 4);
      } else if (p(1) == 2 && kind == 6) {
        put(6, 6, 4);
      }
      break;
    case 9:
      if (kind == 1) put(1, 2, 4);
      break;
    default:
      break;
  }
  return *w != beforeW || *third != beforeThird ? TRUE : FALSE;
}
