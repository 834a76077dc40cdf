// The tray table of a PCLDEVMODE: installed trays, their media and media
// attributes, from the paper-source table (8-byte head, 24-byte entries),
// the tray-media table (8-byte head, 8-byte entries) and media details.
#include "pclui/model/tables/modeltray.h"

#include "pclui/model/tables/modeldb.h"
#include "res_ids.h"

namespace {

constexpr size_t kSourceTableMax = 272;
constexpr size_t kSourceEntry = 24;
constexpr WORD kSourceCountMax = 11;
constexpr size_t kTrayMediaMax = 88;
constexpr size_t kTrayMediaEntry = 8;
constexpr size_t kMediaDetailMax = 152;
constexpr size_t kHead = 8;

// A table read from the resources, with its entries checked against its size.
struct Table {
  BYTE bytes[kSourceTableMax] = {};
  WORD size = 0;
  WORD count = 0;
};

// Reads table `type` of index `index` (id index + 1) with entries of
// `entrySize` bytes; the count is cut to the entries that lie inside.
bool ReadTable(HMODULE module, UINT type, WORD index, size_t maximum, size_t entrySize, Table* table) {
  table->size = LoadDeviceResource(module, type, index + 1u, table->bytes, static_cast<UINT>(maximum));
  if (table->size < kHead) return false;
  const size_t fits = (table->size - kHead) / entrySize;
  table->count = ReadLe16(table->bytes, table->size, 0);
  if (table->count > fits) table->count = static_cast<WORD>(fits);
  return true;
}

WORD EntryWord(const Table& table, size_t entrySize, int entry, int word) {
  return ReadLe16(table.bytes, table.size, kHead + entry * entrySize + 2 * word);
}

short TrayId(const BYTE* dm, int slot) {
  return static_cast<short>(ReadLe16(dm, kPclDevmodeSize, kDmTrayIds + 2 * slot));
}
void SetTrayId(BYTE* dm, int slot, short id) { Put16Le(dm + kDmTrayIds + 2 * slot, static_cast<WORD>(id)); }

// The slot for a tray-media entry of source `bin`: the one that holds the
// bin already, else the first not positive among slots 0-9, else slot 10.
int SlotForBin(const BYTE* dm, short bin) {
  for (int slot = 0; slot < kTraySlots; ++slot)
    if (TrayId(dm, slot) == bin) return slot;
  for (int slot = 0; slot < kTraySlots - 1; ++slot)
    if (TrayId(dm, slot) <= 0) return slot;
  return kTraySlots - 1;
}

// Every tray marked not installed, then the installed ones marked back.
void MarkInstalledTrays(BYTE* dm, const Table& sources, WORD installed) {
  for (int slot = 0; slot < kTraySlots; ++slot)
    if (TrayId(dm, slot) > 0) SetTrayId(dm, slot, static_cast<short>(-TrayId(dm, slot)));
  for (int i = 0; i < sources.count; ++i) {
    if ((EntryWord(sources, kSourceEntry, i, 0) & installed) == 0) continue;
    const short bin = static_cast<short>(EntryWord(sources, kSourceEntry, i, 1));
    for (int slot = 0; slot < kTraySlots; ++slot)
      if (bin > 0 && TrayId(dm, slot) == -bin) SetTrayId(dm, slot, bin);
  }
}

}  // namespace

void BuildTrayTable(HMODULE module, DEVMODEW* devmode) {
  if (!HasPclDevmodeSize(devmode)) return;
  BYTE* dm = reinterpret_cast<BYTE*>(devmode);
  const PCLMODELREC model = DevmodeModelRecord(devmode);
  Table sources, media;
  if (!ReadTable(module, RT_PCL_SOURCES, model.sourceTable, kSourceTableMax, kSourceEntry, &sources)) return;
  if (!ReadTable(module, RT_PCL_TRAYMEDIA, model.trayMediaTable, kTrayMediaMax, kTrayMediaEntry, &media)) return;
  if (sources.count > kSourceCountMax) sources.count = kSourceCountMax;
  const WORD installed = ReadLe16(dm, kPclDevmodeSize, kDmInstalledSources);
  MarkInstalledTrays(dm, sources, installed);
  for (int i = 0; i < sources.count; ++i) {
    const WORD bin = EntryWord(sources, kSourceEntry, i, 1);
    for (int m = 0; m < media.count; ++m) {
      if (EntryWord(media, kTrayMediaEntry, m, 1) != bin) continue;
      if ((EntryWord(media, kTrayMediaEntry, m, 0) & installed) == 0) continue;
      const int slot = SlotForBin(dm, static_cast<short>(bin));
      if (TrayId(dm, slot) <= 0) {
        SetTrayId(dm, slot, static_cast<short>(bin));
        dm[kDmTrayMediaAttr + slot] = 0;
      }
      dm[kDmTrayMedia + slot] = static_cast<BYTE>(EntryWord(media, kTrayMediaEntry, m, 2));
      break;
    }
  }
}

void FillTrayMediaAttr(HMODULE module, DEVMODEW* devmode) {
  if (!HasPclDevmodeSize(devmode)) return;
  BYTE* dm = reinterpret_cast<BYTE*>(devmode);
  const PCLMODELREC model = DevmodeModelRecord(devmode);
  Table media;
  if (!ReadTable(module, RT_PCL_TRAYMEDIA, model.trayMediaTable, kTrayMediaMax, kTrayMediaEntry, &media)) return;
  for (int slot = 0; slot < kTraySlots; ++slot) {
    for (int m = 0; m < media.count; ++m) {
      if (static_cast<short>(EntryWord(media, kTrayMediaEntry, m, 1)) != TrayId(dm, slot)) continue;
      if (EntryWord(media, kTrayMediaEntry, m, 2) != dm[kDmTrayMedia + slot]) continue;
      BYTE detail[kMediaDetailMax] = {};
      const WORD size = LoadDeviceResource(module, RT_PCL_MEDIADETAIL, EntryWord(media, kTrayMediaEntry, m, 3),
                                           detail, sizeof detail);
      if (size < 4) continue;
      dm[kDmTrayMediaAttr + slot] = static_cast<BYTE>(ReadLe16(detail, size, 2));
      break;
    }
  }
}
