// Special item converters of the settings table that need the model's tables
// or several fields: papers (collected into the reading context's scratch),
// the paper source, the media type of the automatic tray, the duplex unit,
// the print-and-hold items, the tone curve, the economy mode and stapling.
#include <cstring>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/dcd/dvcfgbins.h"
#include "pclui/model/dcd/dvcfgpairs.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

// Paper ids up to this value go through kStandardPaperMap; higher ids are written as an offset
// from kUserPaperBase instead.
constexpr WORD kLastStandardPaper = 262;
// Adding a paper id to this base puts id 511 at exactly 0x80000000, so id 512 becomes 0x80000001.
constexpr DWORD kUserPaperBase = 0x80000000u - 511u;
constexpr char kPrinterConfig[] = "PrinterConfig";
constexpr SHORT kAutoBin = 7;  // DMBIN_AUTO

// The item's argument points to a WORD; the value kDcdSecondPaperItem selects the second paper,
// and other values select the main one.
bool IsSecondPaper(const void* which) { return *static_cast<const WORD*>(which) == kDcdSecondPaperItem; }

// The cast to WORD makes the signed dmPaperSize comparable with the unsigned id ranges used by the
// writers below.
WORD PaperOf(const PCLDEVMODE* dm, const void* which) {
  return IsSecondPaper(which) ? dm->alternatePaper : static_cast<WORD>(dm->dmPublic.dmPaperSize);
}

// Writes the 4-byte children {id: value} of a chunk written by the caller.
short WriteChild(PTAGSTREAM* stream, DWORD id, DWORD value) { return WriteNumberItem(stream, id, value, 4); }

// The slot of the automatic tray (kAutoBin) in the tray table; -1 when none.
int AutoTraySlot(const PCLDEVMODE* dm) {
  // The lowest matching slot wins if several trays carry the automatic bin.
  for (int slot = 0; slot < kPclTraySlots; ++slot)
    if (dm->trayIds[slot] == kAutoBin) return slot;
  return -1;
}

// The media detail record of tray slot `slot`: the tray-media entry with the
// slot's DMBIN value and media index names it.
bool LoadSlotMediaDetail(const PCLDEVMODE* dm, int slot, MODELTABLE* detail) {
  MODELTABLE media;
  if (!ReadModelTable(gPclUiModule, RT_PCL_TRAYMEDIA, dm->modelRecord.trayMediaTable, &media)) return false;
  // The stored count is not relied on alone: the loop also needs the whole entry inside the loaded
  // bytes. With a size of 24, entries 0 and 1 fit (the second ends at byte 24) and entry 2, ending
  // at 32, stops the loop.
  const WORD count = TableWord(&media, 0);
  for (WORD i = 0; i < count && 8u + 8u * (i + 1u) <= media.size; ++i) {
    const size_t entry = 8 + 8 * i;
    // Bin values are compared as signed 16-bit numbers, the way the devmode holds them.
    if (static_cast<SHORT>(TableWord(&media, entry + 2)) != dm->trayIds[slot]) continue;
    if (TableWord(&media, entry + 4) != dm->trayMedia[slot]) continue;
    // The first entry that matches both bin and media decides. If its record cannot be loaded the
    // function fails and later entries are not tried. Four bytes are the minimum because they hold
    // the key and media code of one detail entry.
    detail->size = LoadDeviceResource(gPclUiModule, RT_PCL_MEDIADETAIL, TableWord(&media, entry + 6), detail->bytes,
                                      sizeof detail->bytes);
    return detail->size >= 4;
  }
  return false;
}

// Media detail entries are {16-bit key, 16-bit media code, two words}.
constexpr size_t kDetailEntry = 8;
// The last entry counts as soon as its key and media code are present, even if its two trailing
// words are cut off: 4 bytes give (4 + 4) / 8 = 1 entry, 8 bytes still 1, and 12 bytes 2. Readers
// of an entry must therefore keep to its first two words.
int DetailCount(const MODELTABLE* detail) { return (detail->size + kDetailEntry - 4) / kDetailEntry; }

// The duplex modes the model offers, as its default duplex unit has them:
// bit 0 with the first duplex bit of the finishing word, bit 1 with the
// second, both when neither is set and the paper word allows duplex.
BYTE DuplexModesOf(const PCLDEVMODE* dm) {
  const WORD finish = dm->modelRecord.finishCaps;
  BYTE modes = 0;
  if ((finish & MODEL_FINISH_DUPLEX_A) != 0) modes |= 1;
  if ((finish & MODEL_FINISH_DUPLEX_B) != 0) modes |= 2;
  // The paper word is consulted only when neither finishing bit is set, so a model with just the
  // first bit keeps mode 1 even if its paper word also allows duplex.
  if (modes == 0 && (dm->modelRecord.paperCaps & MODEL_PAPER_DUPLEX) != 0) modes = 3;
  return modes;
}

}  // namespace

// Returns 1 for a written item, 0 for nothing to write and a negative value for a stream failure,
// like the other writers here. A standard paper without a map entry is left out rather than
// written with a made-up value.
short WritePaperValue(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which) {
  const WORD paper = PaperOf(context->devmode, which);
  DWORD value = 0;
  if (paper > kLastStandardPaper) {
    value = kUserPaperBase + paper;
  } else if (IsSecondPaper(which) && paper == 0) {
    // A second paper of 0 is written as an explicit 0, before the map lookup could drop it. A main
    // paper of 0 takes the map path instead.
    value = 0;
  } else {
    // The last argument of FindDvPair sets the direction: false looks up the devmode value and
    // yields the DCD value, true does the reverse.
    const DVCFGPAIR* pair = FindDvPair(&kStandardPaperMap, paper, false);
    if (pair == nullptr) return 0;
    value = static_cast<DWORD>(pair->dcd);
  }
  return WriteChild(stream, id, value);
}

// The devmode is not changed here. The raw number is parked in the context's paper scratch beside
// the name from ReadPaperName, so the paper can be settled once its parts are known. Without a
// scratch the item is ignored.
short ReadPaperValue(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* which) {
  DWORD value = 0;
  if (context->papers == nullptr || ReadNumberPayload(stream, &value) == 0) return 0;
  (IsSecondPaper(which) ? context->papers->secondPaperValue : context->papers->paperValue) = value;
  return 1;
}

// Names are written for two id ranges, user papers and associated forms, each looked up in its own
// store of the printer. Papers outside both ranges return 0 and are carried by their number alone.
short WritePaperName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which) {
  const PCLDEVMODE* dm = context->devmode;
  const WORD paper = PaperOf(dm, which);
  char name[kListNameSize] = {};
  if (paper >= kUserPaperFirstId && paper < kUserPaperFirstId + kUserPaperIds) {
    USERPAPERREC record{};
    if (!GetFormNameAndSource(context->printerName, dm->modelRecord.paperTable, paper, &record,
                              dm->modelRecord.modelClass))
      return 0;
    std::memcpy(name, record.name, sizeof name);
  } else if (paper >= kAssocFormFirstId && paper < kAssocFormFirstId + kAssocFormIds) {
    ASSOCFORMREC form{};
    if (!GetAssocForm(context->printerName, paper, &form)) return 0;
    std::memcpy(name, form.name, sizeof name);
  } else {
    return 0;
  }
  // The record's name is copied as a fixed block, so the terminator is forced before strlen runs
  // over it.
  name[sizeof name - 1] = '\0';
  const DWORD length = static_cast<DWORD>(std::strlen(name));
  if (length == 0) return 0;
  return WriteStringItem(stream, context, id, 0, name, length);
}

// Collects the name in the scratch, as ReadPaperValue does with the number. It reports 1 only if
// some text arrived.
short ReadPaperName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* which) {
  if (context->papers == nullptr) return 0;
  char* slot = IsSecondPaper(which) ? context->papers->secondPaperName : context->papers->paperName;
  // Both names are cleared and filled with the size of paperName, so the two buffers must stay
  // equally large.
  std::memset(slot, 0, sizeof context->papers->paperName);
  WORD code = 0;
  ReadDcdText(stream, &code, slot, sizeof context->papers->paperName);
  return slot[0] != '\0' ? 1 : 0;
}

// Gets or sets the paper source as one number. Each row of the model's source table pairs a DMBIN
// value in word 1 with the DCD value in word 2, and the two directions search opposite columns.
BOOL PaperSourceAccessor(DVCFGCONTEXT* context, BOOL set, LONG* value) {
  PCLDEVMODE* dm = context->devmode;
  MODELTABLE sources;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SOURCES, dm->modelRecord.sourceTable, &sources)) return FALSE;
  const int count = SourceCount(&sources);
  // A source the model does not list still succeeds on reading and leaves the preset 7 in place.
  if (!set) {
    *value = 7;
    for (int i = 0; i < count; ++i)
      if (static_cast<SHORT>(SourceWord(&sources, i, 1)) == dm->dmPublic.dmDefaultSource) {
        *value = SourceWord(&sources, i, 2);
        break;
      }
    return TRUE;
  }
  // Setting accepts listed values only; for others the result is FALSE and dmDefaultSource keeps
  // its old value.
  for (int i = 0; i < count; ++i)
    if (SourceWord(&sources, i, 2) == *value) {
      dm->dmPublic.dmDefaultSource = static_cast<SHORT>(SourceWord(&sources, i, 1));
      return TRUE;
    }
  return FALSE;
}

// The media type is reached in steps: the slot of the automatic tray, that slot's media detail
// record, the entry whose key equals the slot's media attribute, and finally the map from its
// media code to the DCD value. If a step finds nothing, the item is left out.
short WriteMediaType(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  const int slot = AutoTraySlot(dm);
  MODELTABLE detail;
  if (slot < 0 || !LoadSlotMediaDetail(dm, slot, &detail)) return 0;
  for (int i = 0; i < DetailCount(&detail); ++i) {
    if (TableWord(&detail, i * kDetailEntry) != dm->trayMediaAttr[slot]) continue;
    const DVCFGPAIR* pair = FindDvPair(&kMediaCodeMap, TableWord(&detail, i * kDetailEntry + 2), false);
    // The first entry with the right key decides; an unmapped code ends the search instead of
    // trying later entries.
    return pair != nullptr ? WriteChild(stream, id, static_cast<DWORD>(pair->dcd)) : 0;
  }
  return 0;
}

// Runs the chain of WriteMediaType backwards. Once four bytes have been read the result is 1, even
// when the model has no matching tray or media and the devmode stays as it was.
short ReadMediaType(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  BYTE bytes[4] = {};
  if (TAGSTREAM_Read(stream, bytes, 4) < 4) return 0;
  const LONG value = static_cast<LONG>(Get32Le(bytes));
  PCLDEVMODE* dm = context->devmode;
  const int slot = AutoTraySlot(dm);
  MODELTABLE detail;
  if (slot < 0 || !LoadSlotMediaDetail(dm, slot, &detail)) return 1;
  // The map is walked by hand because FindDvPair returns a single pair, while several media codes
  // may share one DCD value. Each such code is tried until the model's detail record has it.
  for (DWORD p = 0; p < kMediaCodeMap.count; ++p) {
    if (kMediaCodeMap.pairs[p].dcd != value) continue;
    for (int i = 0; i < DetailCount(&detail); ++i)
      if (TableWord(&detail, i * kDetailEntry + 2) == kMediaCodeMap.pairs[p].devmode) {
        // What the devmode keeps is the entry's key, not its media code; this is the value
        // WriteMediaType compares with.
        dm->trayMediaAttr[slot] = static_cast<BYTE>(TableWord(&detail, i * kDetailEntry));
        return 1;
      }
  }
  return 1;
}

// Here the argument is the whole table field, since the value map is taken from it. The setting
// goes to the devmode and, if the context asks for it, to the printer's stored configuration as
// well.
short ReadDuplexUnit(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* field = static_cast<const DVCFGFIELD*>(argument);
  BYTE record[kPrinterConfigSize] = {};
  // The stored record is loaded before the payload is read, so an unreadable configuration ends
  // the call with the devmode unchanged.
  if (context->updatePrinterConfig &&
      LoadPrinterConfigForUpdate(context->printer, record) == DvConfigState::kUnreadable)
    return 0;
  DWORD raw = 0;
  short applied = 0;
  if (ReadNumberPayload(stream, &raw) != 0) {
    const DVCFGPAIR* pair = FindDvPair(field->map, static_cast<LONG>(raw), true);
    if (pair != nullptr) {
      PCLDEVMODE* dm = context->devmode;
      // The requested modes are cut down to those the model offers. If DuplexModesOf gives 1 and
      // the pair holds 3, the result is 1; if the pair holds 2, the result is 0, which still
      // counts as applied.
      dm->duplexUnit = static_cast<BYTE>(DuplexModesOf(dm) & pair->devmode & 3);
      applied = 1;
    }
  }
  if (context->updatePrinterConfig) {
    // The configuration field receives just whether some duplex mode is left, not which one. The
    // record must be updated before it is stored below.
    if (applied)
      SetPrinterConfigField(nullptr, context->printer, 1, context->devmode->duplexUnit != 0, 3, 0, 0, nullptr, record);
    TvrSetPrinterDataA(context->printer, kPrinterConfig, REG_BINARY, record, sizeof record);
  }
  return applied;
}

// The job name is written only when the context includes it and it is not empty.
short WriteHoldJobName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  if (!context->includeHoldJobName) return 0;
  // The search for the terminator stops one byte short of the buffer's end, so a completely filled
  // field gives a bounded length.
  const DWORD length = static_cast<DWORD>(strnlen(dm->holdJobName, sizeof dm->holdJobName - 1));
  if (length == 0) return 0;
  return WriteStringItem(stream, context, id, 0, dm->holdJobName, length);
}

// The old name is cleared first, so an item with empty text removes it.
short ReadHoldJobName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  PCLDEVMODE* dm = context->devmode;
  std::memset(dm->holdJobName, 0, sizeof dm->holdJobName);
  WORD code = 0;
  ReadDcdText(stream, &code, dm->holdJobName, sizeof dm->holdJobName);
  return 1;
}

// Writer for items that are read but not written: 0 reports that no chunk was added.
short WriteNothing(PTAGSTREAM*, DVCFGCONTEXT*, DWORD, const void*) { return 0; }

short ReadHoldPin(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  PCLDEVMODE* dm = context->devmode;
  // The read is limited to one byte less than the buffer, which leaves its last byte untouched.
  TAGSTREAM_Read(stream, dm->holdPin, sizeof dm->holdPin - 1);
  return 1;
}

short WriteToneCurve(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  return WriteChild(stream, id, context->devmode->toneCurve);
}

short ReadToneCurve(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  BYTE bytes[4] = {};
  // Two bytes are enough although WriteToneCurve writes four. The setting is a single byte, the
  // lowest in little-endian order.
  if (TAGSTREAM_Read(stream, bytes, sizeof bytes) < 2) return 0;
  context->devmode->toneCurve = bytes[0];
  return 1;
}

// Chooses between the colour and the mono economy setting. WriteEconomy and ReadEconomy both ask
// here, so that map and devmode field stay matched. For example, capabilities 0x0008 select
// colour, while 0x0808 select mono unless the darkness table is 3.
static bool UsesColorEconomy(const PCLDEVMODE* dm) {
  const WORD caps = dm->modelRecord.colorCaps;
  return ((caps & 0x0008) != 0 && (caps & 0x0800) == 0) || dm->modelRecord.darknessTable == 3;
}

short WriteEconomy(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  const bool color = UsesColorEconomy(dm);
  const DVCFGPAIR* pair = FindDvPair(color ? &kEconomyColorMap : &kEconomyMonoMap,
                                     color ? dm->economyColor : dm->economyMono, false);
  // Unlike most converters here, an unmapped value is written as 0 instead of being left out.
  return WriteChild(stream, id, pair != nullptr ? static_cast<DWORD>(pair->dcd) : 0);
}

short ReadEconomy(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  BYTE bytes[4] = {};
  if (TAGSTREAM_Read(stream, bytes, sizeof bytes) < 2) return 0;
  PCLDEVMODE* dm = context->devmode;
  const bool color = UsesColorEconomy(dm);
  const DVCFGPAIR* pair =
      FindDvPair(color ? &kEconomyColorMap : &kEconomyMonoMap, static_cast<SHORT>(Get16Le(bytes)), true);
  // An unknown value leaves the field alone, yet the item counts as read.
  if (pair != nullptr) (color ? dm->economyColor : dm->economyMono) = static_cast<BYTE>(pair->devmode);
  return 1;
}

// The single staple value is spread over three children by its row in kStapleRows. The row is
// found before the chunk is opened, so an unknown value leaves the stream untouched.
short WriteStaple(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const STAPLEROW* row = nullptr;
  for (const STAPLEROW& r : kStapleRows)
    if (r.staple == context->devmode->staple) {
      row = &r;
      break;
    }
  if (row == nullptr) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  if (WriteChild(stream, 1, row->child1) < 0 || WriteChild(stream, 3, row->child3) < 0 ||
      WriteChild(stream, 4, row->child4) < 0)
    return -1;
  return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
}

short ReadStaple(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  // Both arrays are indexed directly by child id, hence five places for ids up to 4; places 0 and
  // 2 stay unused.
  DWORD values[5] = {};
  bool present[5] = {};
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    BYTE bytes[4] = {};
    if ((tag == 1 || tag == 3 || tag == 4) && TAGSTREAM_Read(stream, bytes, 4) == 4) {
      values[tag] = Get32Le(bytes);
      present[tag] = true;
    }
    // Each entered child must be closed, including unknown or short ones, or the next EnterChunk
    // would not start at the following sibling.
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  // Children 1 and 3 are required, while child 4 narrows the choice only if it was present. The
  // loop does not stop at a hit, so when child 4 is missing and several rows fit, the last of them
  // is applied.
  if (present[1] && present[3])
    for (const STAPLEROW& r : kStapleRows)
      if (r.child1 == values[1] && r.child3 == values[3] && (!present[4] || r.child4 == values[4]))
        context->devmode->staple = r.staple;
  // Tells whether a usable child was read, not whether a row matched.
  return present[1] || present[3] || present[4] ? 1 : 0;
}
