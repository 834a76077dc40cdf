// The reader and writer of each option-record kind. Values come from the
// PCLDEVMODE field that the type table names; choice lists come from the
// model's list tables (count, three zero words, 8-byte entries) and always
// end with their marker, however many entries a table holds.
#include "pclui/interface/optrec_kinds.h"

#include <cstring>

#include "byteorder.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"

namespace {

constexpr size_t kTableHead = 8;
constexpr size_t kTableEntry = 8;
constexpr UINT kSmoothingTable = 264;
constexpr size_t kSmoothingEntry = 16;
// The bound decides how many entries LoadTable can keep after the 8-byte head: (520 - 8) / 8 = 64
// plain entries, 32 smoothing entries of 16 bytes, or 21 paper-source entries of 24 bytes.
constexpr UINT kTableMax = 8 + 32 * 16;  // room for 32 entries of the widest table
constexpr UINT kMediaTable = 285;  // media list of a paper source
constexpr UINT kMediaDetailTable = 267;
constexpr size_t kDmYResolution = offsetof(DEVMODEW, dmYResolution);
constexpr size_t kDmPaperLength = offsetof(DEVMODEW, dmPaperLength);
constexpr size_t kDmPaperWidth = offsetof(DEVMODEW, dmPaperWidth);
// The offsets into modelRecord make readers and writers alike depend on a PCLDEVMODE whose model
// record is already filled in: capability bits and table numbers are taken from the devmode bytes
// themselves.
constexpr size_t kDmColorCaps = offsetof(PCLDEVMODE, modelRecord.colorCaps);
constexpr size_t kDmFinishCaps = offsetof(PCLDEVMODE, modelRecord.finishCaps);
constexpr size_t kDmFontCaps = offsetof(PCLDEVMODE, modelRecord.fontCaps);
constexpr size_t kDmDarknessTable = offsetof(PCLDEVMODE, modelRecord.darknessTable);
constexpr size_t kDmMemory = offsetof(PCLDEVMODE, modelRecord.standardMemory);
constexpr size_t kDmResolutionTable = offsetof(PCLDEVMODE, modelRecord.resolutionTable);
constexpr size_t kDmLimitsTable = offsetof(PCLDEVMODE, modelRecord.customLimits);
constexpr size_t kDmGraphicsMode = offsetof(PCLDEVMODE, graphicsMode);
constexpr size_t kDmPagesPerSheet = offsetof(PCLDEVMODE, pagesPerSheetIndex);
constexpr size_t kDmHoldUser = offsetof(PCLDEVMODE, holdJobName);
constexpr size_t kDmHoldPin = offsetof(PCLDEVMODE, holdPin);
constexpr size_t kDmAccount = offsetof(PCLDEVMODE, accountNumber);
constexpr size_t kDmComputer = offsetof(PCLDEVMODE, computerName);
constexpr size_t kDmUser = offsetof(PCLDEVMODE, userName);
constexpr size_t kDmWatermarkOptions = offsetof(PCLDEVMODE, watermarkOptions);
constexpr size_t kDmTrayIds = offsetof(PCLDEVMODE, trayIds);
constexpr size_t kDmTrayMedia = offsetof(PCLDEVMODE, trayMedia);
constexpr size_t kDmTrayMediaAttr = offsetof(PCLDEVMODE, trayMediaAttr);
constexpr size_t kDmNameSize = 64;
constexpr WORD kFinishUserPapers = 0x4000;    // the model takes user papers and forms
constexpr WORD kFinishUserPapersXl = 0x8000;  // ... in PCL XL as well
constexpr WORD kColorEconomyByte = 0x0008;    // colour model: economy mode at 235
constexpr WORD kColorNoEconomyByte = 0x0800;
constexpr WORD kColorHoldMemory8 = 0x0400;    // hold needs 8 MB
constexpr WORD kColorHoldMemory16 = 0x2000;   // hold needs 16 MB
constexpr WORD kDarknessEconomyTable = 3;     // darkness table whose economy lives at 235
constexpr BYTE kGraphicsModeXl = 2;
constexpr BYTE kGraphicsModeHostRaster = 5;
constexpr WORD kHostRasterDpi = 600;
constexpr WORD kCustomPaper = 257;

// A model list table read into memory; `count` is cut to the entries that lie inside.
struct ListTable {
  BYTE bytes[kTableMax] = {};
  WORD size = 0;
  WORD count = 0;
  size_t entry = kTableEntry;  // bytes an entry
};

// Fails when the resource is shorter than its head; count and entry then keep their old values, so
// a freshly made ListTable still reads as an empty list. The entry size is stored so that the
// shorter EntryWord steps by the right stride.
bool LoadTable(HMODULE module, UINT type, UINT id, ListTable* table, size_t entrySize = kTableEntry) {
  table->size = LoadDeviceResource(module, type, id, table->bytes, kTableMax);
  if (table->size < kTableHead) return false;
  table->entry = entrySize;
  const size_t fits = (table->size - kTableHead) / entrySize;
  table->count = Get16Le(table->bytes);
  // The head's count is not taken at its word: a 40-byte table of 8-byte entries has room for (40
  // - 8) / 8 = 4, so a count of 6 becomes 4 and loops over count stay inside the loaded bytes.
  if (table->count > fits) table->count = static_cast<WORD>(fits);
  return true;
}
// The list table of a type, named by the model word of the PCLDEVMODE plus 1.
// The smoothing table's entries are 16 bytes, every other list's 8.
bool LoadRowTable(HMODULE module, const OPTTYPEROW& row, const BYTE* dm, ListTable* table) {
  const size_t entry = row.listType == kSmoothingTable ? kSmoothingEntry : kTableEntry;
  // A list type of 0 means the type has no table, and nothing is loaded. The devmode word counts
  // from 0 and the resource ids from 1, so word 0 names resource 1; 1u makes the sum a UINT, so
  // 65535 does not wrap to 0.
  return row.listType != 0 && LoadTable(module, row.listType, Get16Le(dm + row.listWord) + 1u, table, entry);
}
WORD EntryWord(const ListTable& table, int entry, int word, size_t entrySize) {
  // Word 1 of entry 2 in an 8-byte list lies at 8 + 2 * 8 + 2 = 26; word 8 of entry 1 in the
  // 24-byte source table lies at 8 + 24 + 16 = 48.
  return ReadLe16(table.bytes, table.size, kTableHead + entry * entrySize + 2 * word);
}

WORD EntryWord(const ListTable& table, int entry, int word) { return EntryWord(table, entry, word, table.entry); }

WORD Word(const BYTE* p, size_t at) { return Get16Le(p + at); }
void SetWord(BYTE* p, size_t at, WORD v) { Put16Le(p + at, v); }

// The type's field as a 16-bit value (signed bytes sign-extended, the low
// half of a 32-bit field).
WORD FieldValue(const OPTTYPEROW& row, const BYTE* dm) {
  switch (row.width) {
    case kByteField: return dm[row.offset];
    // A stored byte 0xFB is -5 and must reach the record as 0xFFFB; without the signed step it
    // would read as 251. StoreField keeps just the low byte, so the value survives the round trip.
    case kSignedByteField: return static_cast<WORD>(static_cast<signed char>(dm[row.offset]));
    case kWordField: return Get16Le(dm + row.offset);
    case kDwordField: return static_cast<WORD>(Get32Le(dm + row.offset));
    case kNoField: break;
  }
  return 0;
}
void StoreField(const OPTTYPEROW& row, BYTE* dm, WORD value) {
  switch (row.width) {
    case kByteField:
    case kSignedByteField: dm[row.offset] = static_cast<BYTE>(value); break;
    case kWordField: Put16Le(dm + row.offset, value); break;
    // The value is 16 bits wide, so the upper half of the double word becomes zero.
    case kDwordField: Put32Le(dm + row.offset, value); break;
    case kNoField: break;
  }
}

// A text field copied into the devmode: up to its first NUL, the rest of the
// field zeroed, the last byte always a NUL.
void CopyTextField(BYTE* to, const BYTE* from, size_t size) {
  // The size must be at least 1, since size - 1 is unsigned. With a 5-byte field and five non-zero
  // source bytes, the scan stops at 4, four bytes are copied and one NUL is written. Clearing the
  // tail keeps the end of a longer, earlier text from staying behind.
  size_t length = 0;
  while (length < size - 1 && from[length] != 0) ++length;
  std::memcpy(to, from, length);
  std::memset(to + length, 0, size - length);
}

// ---- kind 1 ------------------------------------------------------------------

size_t EconomyOffset(const OPTTYPEROW& row, const BYTE* dm) {
  const WORD color = Word(dm, kDmColorCaps);
  const bool colorByte = ((color & kColorEconomyByte) != 0 && (color & kColorNoEconomyByte) == 0) ||
                         Word(dm, kDmDarknessTable) == kDarknessEconomyTable;
  // Reader and writer both choose the byte here, so they must see the same model record. For type
  // 17 the choice is 235 or 234: colour caps 0x0008 give 235, 0x0808 give 234, and darkness table
  // 3 gives 235 whatever the colour caps say.
  return colorByte ? row.aux : row.offset;
}

WORD RangeValue(const OPTTYPEROW& row, const BYTE* dm) {
  switch (row.special) {
    case kSpecialEconomy: return dm[EconomyOffset(row, dm)];
    // The aux field is the high byte: aux 1 and field 2 give 258, which WriteRange splits again.
    case kSpecialBytePair: return static_cast<WORD>(dm[row.aux] << 8 | dm[row.offset]);
    case kSpecialConstantOne: return 1;
    // The record counts 0, 1, 2 where the devmode byte uses 0, 1, 3; WriteRange maps 2 back to 3.
    case kSpecialScreening: return dm[row.offset] == 3 ? 2 : dm[row.offset];
    default: return FieldValue(row, dm);
  }
}

void ReadRange(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  SetWord(rec, kOptValue, RangeValue(row, source.current));
  // A refresh ends here, so the default and the minimum and maximum words at 10 and 12 stay as the
  // build left them.
  if (source.defaults == nullptr) return;
  const bool noDefault = row.special == kSpecialValueOnly || row.special == kSpecialConstantOne;
  SetWord(rec, kOptDefault, noDefault ? 0 : RangeValue(row, source.defaults));
  if (row.special == kSpecialMemory) {
    // The bounds of this type come from two neighbouring words of the current model record and
    // replace the minimum and maximum already set in the record.
    SetWord(rec, 10, Word(source.current, kDmMemory));
    SetWord(rec, 12, Word(source.current, kDmMemory + 2));
  } else if (row.special == kSpecialInstalledByte) {
    // The minimum slot carries the installed byte instead of a bound, which is why WriteRange must
    // handle this special before it looks at the range.
    SetWord(rec, 10, source.current[row.aux]);
  }
}

// A range that holds no value (minimum above maximum) leaves the DEVMODE's
// value as it is.
bool EmptyRange(const BYTE* rec) { return static_cast<SHORT>(Word(rec, 10)) > static_cast<int>(Word(rec, 12)); }

void WriteRange(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm) {
  const WORD value = Word(rec, kOptValue);
  switch (row.special) {
    case kSpecialConstantOne:
    case kSpecialValueOnly: return;
    // Only the installed byte goes back; the value word is for reading and its devmode field stays
    // untouched.
    case kSpecialInstalledByte: dm[row.aux] = rec[10]; return;
    default: break;
  }
  // EmptyRange reads the minimum as signed and the maximum as unsigned. So -100 to 100 is a real
  // range, 0 to 65535 is not mistaken for 0 to -1, and 1 to 0 is empty. Beyond this test the value
  // is stored as given, not clamped.
  if (row.width == kNoField || EmptyRange(rec)) return;
  switch (row.special) {
    case kSpecialEconomy: dm[EconomyOffset(row, dm)] = static_cast<BYTE>(value); break;
    case kSpecialBytePair:
      dm[row.offset] = static_cast<BYTE>(value);
      dm[row.aux] = static_cast<BYTE>(value >> 8);
      break;
    case kSpecialScreening:
      if (value > 2) break;
      dm[row.offset] = value == 2 ? 3 : static_cast<BYTE>(value);
      // Screening value 2 sets the aux byte to 1 and value 1 sets it to 0, while value 0 leaves it
      // alone. The resolution type uses the same byte 232 as its aux field, so the later of the
      // two writes decides it.
      if (value > 0) dm[row.aux] = value == 2 ? 1 : 0;
      break;
    default: StoreField(row, dm, value); break;
  }
}

// ---- kinds 2 to 6 ------------------------------------------------------------

void ReadPaper(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  const BYTE* dm = source.current;
  SetWord(rec, kOptValue, FieldValue(row, dm));
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, FieldValue(row, source.defaults));
  const WORD finish = Word(dm, kDmFinishCaps);
  const bool allowed = (finish & kFinishUserPapers) != 0;
  const bool inMode = dm[kDmGraphicsMode] != kGraphicsModeXl || (finish & kFinishUserPapersXl) != 0;
  // A refresh keeps the associated forms of a model that takes them when
  // only the graphics mode rules out user papers.
  const bool forms = allowed && (inMode || source.defaults == nullptr);
  // In graphics mode 2 user papers need both finish bits. With only 0x4000 set there, a build
  // zeroes every limit below except the 1200, while a refresh still gives the forms range 640 to
  // 671.
  const bool users = allowed && inMode;
  SetWord(rec, 10, users ? 512 : 0);
  SetWord(rec, 12, users ? 519 : 0);
  SetWord(rec, 14, 1200);
  SetWord(rec, 16, users ? 768 : 0);
  SetWord(rec, 18, forms ? 640 : 0);
  SetWord(rec, 20, forms ? 671 : 0);
}

// The paper code is stored first, then both size fields are always rewritten, so leaving custom
// paper 257 for another code clears the old width and length. They also become zero when the
// limits resource gives fewer than 8 bytes.
void WritePaper(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm, HMODULE module) {
  const WORD value = Word(rec, kOptValue);
  StoreField(row, dm, value);
  WORD width = 0, length = 0;
  BYTE limits[8] = {};
  if (value == kCustomPaper &&
      LoadDeviceResource(module, row.listType, Word(dm, kDmLimitsTable) + 1u, limits, sizeof limits) >= 8) {
    // The factor turns 1200ths of an inch into the tenths of a millimetre that DEVMODE uses: 10200
    // * 254 / 1200 = 2159, or 215.9 mm. MulDiv keeps the product in 64 bits and rounds.
    width = static_cast<WORD>(MulDiv(Get16Le(limits), 254, 1200));
    length = static_cast<WORD>(MulDiv(Get16Le(limits + 4), 254, 1200));
  }
  SetWord(dm, kDmPaperWidth, width);
  SetWord(dm, kDmPaperLength, length);
}

constexpr size_t kSourceEntry = 24;

void ReadSource(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  SetWord(rec, kOptValue, FieldValue(row, source.current));
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, FieldValue(row, source.defaults));
  // Clearing comes before the load, so a missing source table leaves an empty list and a zero
  // media word rather than stale items. Value and default, below offset 10, are kept.
  std::memset(rec + 10, 0, kOptKindSize[kKindSource] - 10);
  ListTable sources;
  if (!LoadTable(source.module, row.listType, Word(source.current, row.listWord) + 1u, &sources, kSourceEntry))
    return;
  bool media = false;
  for (int i = 0; i < sources.count && i < kSourceItemMax; ++i) {
    for (int w = 0; w < 4; ++w) SetWord(rec, kSourceItems + 8 * i + 2 * w, EntryWord(sources, i, w, kSourceEntry));
    ListTable list;
    // Only the first four words of each 24-byte entry go into the record. Word 7 names a media
    // list directly, without the plus 1 used for devmode words, and 0 means there is none.
    const WORD mediaId = EntryWord(sources, i, 7, kSourceEntry);
    if (mediaId != 0 && LoadTable(source.module, kMediaTable, mediaId, &list))
      for (int m = 0; m < list.count; ++m) media = media || EntryWord(list, m, 1) > 500;
  }
  // One entry above 500 in the media list of a single copied source is enough to set this word for
  // the whole record.
  SetWord(rec, 10, media ? 1 : 0);
}

// The value is matched against word 1 of the table entries, and word 8 of the first match goes
// into the aux byte. That word is not in the record, so the table is loaded again. With no table
// or no match the value is stored and the aux byte keeps its old content.
void WriteSource(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm, HMODULE module) {
  const WORD value = Word(rec, kOptValue);
  StoreField(row, dm, value);
  ListTable sources;
  if (!LoadTable(module, row.listType, Word(dm, row.listWord) + 1u, &sources, kSourceEntry)) return;
  for (int i = 0; i < sources.count; ++i) {
    if (EntryWord(sources, i, 1, kSourceEntry) != value) continue;
    dm[row.aux] = static_cast<BYTE>(EntryWord(sources, i, 8, kSourceEntry));
    return;
  }
}

void ReadTrueType(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  SetWord(rec, kOptValue, FieldValue(row, source.current));
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, FieldValue(row, source.defaults));
  // The four limits are single bytes here, not words. They are set on a refresh too, because byte
  // 11 follows the current pages-per-sheet index and is 1 only while that index is 0.
  rec[10] = 1;
  rec[11] = source.current[kDmPagesPerSheet] == 0 ? 1 : 0;
  rec[12] = static_cast<BYTE>(Word(source.current, kDmFontCaps) & 1);
  rec[13] = 0;
}

void ReadName(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  // The layout is packed: current text at 6 to 69, default text at 70 to 133, then the current and
  // default aux bytes at 134 and 135.
  std::memcpy(rec + 6, source.current + row.offset, kDmNameSize);
  rec[134] = source.current[row.aux];
  if (source.defaults == nullptr) return;
  std::memcpy(rec + 70, source.defaults + row.offset, kDmNameSize);
  rec[135] = source.defaults[row.aux];
}

void WriteName(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm) {
  std::memcpy(dm + row.offset, rec + 6, kDmNameSize);
  // Types 27 and 28 name the same aux byte 467, so when both records are written the later one
  // sets it.
  dm[row.aux] = rec[134];
}

// The first resolution item of (dpi, quality), stopping at the first absent
// item; 0 when none matches.
WORD ResolutionIndex(const BYTE* rec, WORD dpi, WORD quality) {
  for (int i = 0; i < kResolutionItemMax; ++i) {
    const BYTE* item = rec + kResolutionItems + 6 * i;
    // Items are packed without gaps, so the first absent one ends the list. The 0 returned for no
    // match is also the index of the first item; callers cannot tell the two apart.
    if (Get16Le(item + 2) == 0) break;
    if (Get16Le(item) == dpi && Get16Le(item + 4) == quality) return static_cast<WORD>(i);
  }
  return 0;
}

void ReadResolution(const OPTTYPEROW&, LPBYTE rec, const OptRecSource& source) {
  const BYTE* dm = source.current;
  WORD dpi = 0, quality = 0;
  WantedResolution(source.module, dm, &dpi, &quality);
  const auto* working = reinterpret_cast<const PCLDEVMODE*>(dm);
  const auto* defaults = reinterpret_cast<const PCLDEVMODE*>(
      source.defaults != nullptr ? source.defaults
                                 : (source.context != nullptr ? reinterpret_cast<const BYTE*>(source.context->defaultDevmode)
                                                              : nullptr));
  // A refresh has no defaults in the source, so those of the context stand in, or NULL when there
  // is no context either.
  FillResolutionOptRec(source.module, working, defaults, rec, dpi, quality, dm[kDmGraphicsMode],
                       dm[kDmPagesPerSheet]);
  if (source.defaults == nullptr) return;  // a refresh keeps what FillResolutionOptRec made
  // A build throws away everything FillResolutionOptRec made from the value onward, except this
  // flag, which must be saved before the clearing.
  const BYTE flag = rec[kResolutionFlag];
  std::memset(rec + kOptValue, 0, kOptKindSize[kKindResolution] - kOptValue);
  rec[kResolutionFlag] = flag;
  FillResolutionItems(source.module, dm, rec, dm[kDmGraphicsMode]);
  // The items must be in place before the search, and the current index must be stored before the
  // next call overwrites dpi and quality. The default is looked up among the same items, those of
  // the current model and graphics mode.
  SetWord(rec, kOptValue, ResolutionIndex(rec, dpi, quality));
  WantedResolution(source.module, source.defaults, &dpi, &quality);
  SetWord(rec, kOptDefault, ResolutionIndex(rec, dpi, quality));
}

// An index that names no present item leaves the resolution alone.
void WriteResolution(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm) {
  const WORD index = Word(rec, kOptValue);
  if (index >= kResolutionItemMax) return;
  const BYTE* item = rec + kResolutionItems + 6 * index;
  if (Get16Le(item + 2) == 0 || Get16Le(item) == 0) return;
  SetWord(dm, row.offset, Get16Le(item));
  // Quality 2 leaves the variant byte as it was; any other quality, 0 included, replaces it.
  if (Get16Le(item + 4) != 2) dm[row.aux] = static_cast<BYTE>(Get16Le(item + 4));
  // Both resolution fields get the same dpi. The first thereby turns positive for ordinary values,
  // and WantedResolution then takes it directly instead of resolving a code.
  SetWord(dm, kDmYResolution, Get16Le(item));
}

// ---- the lists: kinds 7, 8, 12 and 9 --------------------------------------------

// Appends up to `maximum` items of `words` words from `table` at `items`,
// the first `copied` words of each from its entry, the others zero; then the
// end marker.
void CopyChoices(const ListTable* table, LPBYTE items, int words, int copied, int maximum) {
  int n = 0;
  if (table != nullptr)
    for (; n < table->count && n < maximum; ++n)
      for (int w = 0; w < copied; ++w) Put16Le(items + (n * words + w) * 2, EntryWord(*table, n, w));
  // Words beyond the copied ones are skipped, not written, so the caller must have zeroed the
  // area. The marker needs room after the last item: with 3-word items and n = 2 it lands at byte
  // 12. Without a table it is the first word.
  Put16Le(items + n * words * 2, kListEnd);
}

WORD ListValue(const OPTTYPEROW& row, const BYTE* dm) {
  if (row.special != kSpecialDarkEconomy) return dm[row.offset];
  const BYTE darkness = dm[row.offset], economy = dm[row.aux];
  // Darkness and economy fold into one number: darkness 3 gives 3 with economy 4 and 8 with any
  // other economy, while darkness 0 stays 0 in both cases.
  return economy == 4 || darkness == 0 ? darkness : static_cast<WORD>(darkness + 5);
}

void ReadList(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  SetWord(rec, kOptValue, ListValue(row, source.current));
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, ListValue(row, source.defaults));
  const WORD size = kOptKindSize[row.kind];
  // The area is zeroed to the end of the kind's record size, which supplies the zero words that
  // CopyChoices skips.
  std::memset(rec + kListItems, 0, size - kListItems);
  ListTable table;
  const bool have = row.special != kSpecialNoChoices && LoadRowTable(source.module, row, source.current, &table);
  const ListTable* choices = have ? &table : nullptr;
  switch (row.kind) {
    case kKindList:  // only the bins carry a third word
      CopyChoices(choices, rec + kListItems, 3, row.special == kSpecialBinCode ? 3 : 2, kListItemMax);
      break;
    case kKindWideList: CopyChoices(choices, rec + kListItems, 4, 4, kListItemMax); break;
    default: CopyChoices(choices, rec + kListItems, 2, 2, kShortListItemMax); break;
  }
}

void WriteList(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm, HMODULE module) {
  const WORD value = Word(rec, kOptValue);
  if (row.special == kSpecialDarkEconomy) {
    // Undoes ListValue: 3 becomes darkness 3 with economy 4, 8 becomes darkness 3 with economy 1,
    // and 0 clears both bytes.
    if (value <= 5) {
      dm[row.offset] = static_cast<BYTE>(value);
      dm[row.aux] = value == 0 ? 0 : 4;
    } else {
      dm[row.aux] = 1;
      dm[row.offset] = static_cast<BYTE>(value - 5);
    }
    return;
  }
  dm[row.offset] = static_cast<BYTE>(value);
  ListTable table;
  // A bin's code is word 3 of its table entry, while the record holds only words 0 to 2, so the
  // table is loaded again. The value is already stored by now and stays even if no entry matches.
  if (row.special != kSpecialBinCode || !LoadRowTable(module, row, dm, &table)) return;
  for (int n = 0; n < table.count; ++n) {
    if (EntryWord(table, n, 0) != value) continue;
    dm[row.aux] = static_cast<BYTE>(EntryWord(table, n, 3));
    return;
  }
}

// One 120-byte block a media slot whose tray-media entry has a choice table:
// {media id, chosen value, the table's second head word, choices}; at most
// ten, then a zero block.
void ReadMedia(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  const BYTE* dm = source.current;
  std::memset(rec + kMediaBlocks, 0, kOptKindSize[kKindMedia] - kMediaBlocks);
  ListTable media;
  if (!LoadRowTable(source.module, row, dm, &media)) return;
  int blocks = 0;
  for (int k = 0; k < kPclTraySlots; ++k) {
    const WORD id = Word(dm, kDmTrayIds + 2 * k);
    for (int m = 0; m < media.count && blocks < kMediaBlockMax; ++m) {
      // An entry must fit both the slot's tray id and the media now set in that slot; its word 3
      // then names the choice table as it stands, with no plus 1.
      if (EntryWord(media, m, 1) != id || EntryWord(media, m, 2) != dm[kDmTrayMedia + k]) continue;
      ListTable choices;
      if (!LoadTable(source.module, kMediaDetailTable, EntryWord(media, m, 3), &choices)) continue;
      // The block count grows only after the choice table has loaded, so blocks have no gaps;
      // WriteMedia stops at the first zero id.
      BYTE* block = rec + kMediaBlocks + kMediaBlockSize * blocks++;
      Put16Le(block, id);
      Put16Le(block + 2, dm[kDmTrayMediaAttr + k]);
      Put16Le(block + 4, Get16Le(choices.bytes + 2));
      CopyChoices(&choices, block + kMediaChoices, 3, 2, kMediaChoiceMax);
    }
  }
}

void WriteMedia(const BYTE* rec, LPBYTE dm) {
  for (int k = 0; k < kPclTraySlots; ++k) {
    const WORD id = Word(dm, kDmTrayIds + 2 * k);
    for (int b = 0; b < kMediaBlockMax; ++b) {
      const BYTE* block = rec + kMediaBlocks + kMediaBlockSize * b;
      if (Get16Le(block) == 0) break;
      if (Get16Le(block) != id) continue;
      // The low byte of the chosen value is enough for the one-byte field. Slots with equal ids
      // take the value of the same first block, and a slot without a block keeps its attribute.
      dm[kDmTrayMediaAttr + k] = block[2];
      break;
    }
  }
}

// ---- kinds 10, 11 and 14 to 17 ------------------------------------------------

void ReadCharSets(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  // Current values sit at 8 and 16 and their defaults at 12 and 20, so a refresh can stop after
  // the first two.
  Put32Le(rec + 8, Get32Le(source.current + row.offset));
  Put32Le(rec + 16, Get32Le(source.current + row.aux));
  if (source.defaults == nullptr) return;
  Put32Le(rec + 12, Get32Le(source.defaults + row.offset));
  Put32Le(rec + 20, Get32Le(source.defaults + row.aux));
}

// The placement values: bytes 673 and 674 as words at 10 and 14, bytes 671
// and 672 as double words at 20 and 28, each followed by its default.
constexpr struct {
  size_t record;
  size_t devmode;
  bool wide;
} kPlacement[4] = {{10, 2, false}, {14, 3, false}, {20, 0, true}, {28, 1, true}};

void ReadPlacement(LPBYTE rec, const OptRecSource& source) {
  for (const auto& p : kPlacement) {
    const BYTE* values[2] = {source.current, source.defaults};
    for (int d = 0; d < 2; ++d) {
      if (values[d] == nullptr) continue;
      const BYTE v = values[d][kDmWatermarkOptions + p.devmode];
      // The default lies one value width further on: at 12 for the word at 10, at 24 for the
      // double word at 20.
      const size_t at = p.record + (p.wide ? 4 : 2) * d;
      if (p.wide)
        Put32Le(rec + at, v);
      else
        Put16Le(rec + at, v);
    }
  }
}

void WritePlacement(const BYTE* rec, LPBYTE dm) {
  // The record is little-endian, so the first byte holds the value for words and double words
  // alike.
  for (const auto& p : kPlacement) dm[kDmWatermarkOptions + p.devmode] = rec[p.record];
}

void ReadLong(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  Put32Le(rec + 8, Get32Le(source.current + row.offset));
  if (source.defaults != nullptr) Put32Le(rec + 12, Get32Le(source.defaults + row.offset));
}

void ReadHold(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  const BYTE* dm = source.current;
  SetWord(rec, kOptValue, dm[row.offset]);
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, source.defaults[row.offset]);
  const WORD color = Word(dm, kDmColorCaps);
  // The 16 MB bit is tested first and wins when both bits are set.
  SetWord(rec, 10, (color & kColorHoldMemory16) != 0 ? 16 : (color & kColorHoldMemory8) != 0 ? 8 : 0);
  std::memcpy(rec + 12, dm + kDmHoldUser, 25);
  std::memcpy(rec + 37, dm + kDmHoldPin, 5);
  rec[42] = dm[row.aux];
}

void WriteHold(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm) {
  dm[row.offset] = rec[kOptValue];
  // The name fills 12 to 36 and the PIN 37 to 41, directly before the flag at 42. Each length
  // counts its final NUL, so 24 and 4 characters can be kept.
  CopyTextField(dm + kDmHoldUser, rec + 12, 25);
  CopyTextField(dm + kDmHoldPin, rec + 37, 5);
  dm[row.aux] = rec[42];
}

void ReadProfile(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  Put32Le(rec + 8, Get32Le(source.current + row.offset));
  // The 16 aux bytes end at 27, so the default copy of the same pair starts at 28, with its bytes
  // at 32.
  std::memcpy(rec + 12, source.current + row.aux, 16);
  if (source.defaults == nullptr) return;
  Put32Le(rec + 28, Get32Le(source.defaults + row.offset));
  std::memcpy(rec + 32, source.defaults + row.aux, 16);
}

void ReadAccount(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  SetWord(rec, kOptValue, source.current[row.offset]);
  if (source.defaults != nullptr) SetWord(rec, kOptDefault, source.defaults[row.offset]);
  // The three texts follow each other at 14, 31 and 72, clear of the minimum and maximum words at
  // 10 and 12. They have no default copies.
  std::memcpy(rec + 14, source.current + kDmAccount, 17);
  std::memcpy(rec + 31, source.current + kDmComputer, 41);
  std::memcpy(rec + 72, source.current + kDmUser, 41);
}

void WriteAccount(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm) {
  dm[row.offset] = rec[kOptValue];
  CopyTextField(dm + kDmAccount, rec + 14, 17);
  CopyTextField(dm + kDmComputer, rec + 31, 41);
  CopyTextField(dm + kDmUser, rec + 72, 41);
}

}  // namespace

void FillResolutionItems(HMODULE module, const BYTE* dm, LPBYTE rec, BYTE graphicsMode) {
  std::memset(rec + kResolutionItems, 0, 6 * kResolutionItemMax);
  BYTE table[kTableHead + 5 * kTableEntry] = {};
  const WORD size = LoadDeviceResource(module, 261, Word(dm, kDmResolutionTable) + 1u, table, sizeof table);
  int used = 0;
  for (int e = 0; e < kResolutionItemMax; ++e) {
    const size_t at = kTableHead + e * kTableEntry;
    const WORD dpi = ReadLe16(table, size, at), presence = ReadLe16(table, size, at + 2);
    const WORD quality = ReadLe16(table, size, at + 4);
    if (graphicsMode == kGraphicsModeHostRaster && (dpi != kHostRasterDpi || quality == 0)) continue;
    // Skipped entries take up no item, so the record stays packed: if only the third table entry
    // passes the filter, it becomes item 0. An item index is therefore not a table index, and
    // WriteResolution reads dpi and quality from the item itself.
    BYTE* item = rec + kResolutionItems + 6 * used++;
    Put16Le(item, dpi);
    Put16Le(item + 2, presence);
    Put16Le(item + 4, quality);
  }
}

void WantedResolution(HMODULE module, const BYTE* devmode, WORD* dpi, WORD* quality) {
  const auto* dm = reinterpret_cast<const PCLDEVMODE*>(devmode);
  const SHORT asked = dm->dmPublic.dmPrintQuality;
  *dpi = static_cast<WORD>(asked > 0 ? asked : GetDevmodeResolution(dm, asked));
  *quality = dm->resolutionVariant;
  BYTE table[kTableHead + 5 * kTableEntry] = {};
  const WORD size = LoadDeviceResource(module, 261, dm->modelRecord.resolutionTable + 1u, table, sizeof table);
  bool variant = false;
  for (int e = 0; e < kResolutionItemMax; ++e) {
    const size_t at = kTableHead + e * kTableEntry;
    variant = variant || (ReadLe16(table, size, at) == *dpi && ReadLe16(table, size, at + 4) != 0);
  }
  // The variant byte counts only if the table lists this dpi with some non-zero quality; the two
  // need not be equal. With entries 600/0 and 1200/1, a wish for 600 gets quality 0 and one for
  // 1200 keeps its byte.
  if (!variant) *quality = 0;
}

void ReadOptRec(const OPTTYPEROW& row, LPBYTE rec, const OptRecSource& source) {
  switch (row.kind) {
    case kKindRange: ReadRange(row, rec, source); break;
    case kKindPaper: ReadPaper(row, rec, source); break;
    case kKindSource: ReadSource(row, rec, source); break;
    case kKindTrueType: ReadTrueType(row, rec, source); break;
    case kKindName: ReadName(row, rec, source); break;
    case kKindResolution: ReadResolution(row, rec, source); break;
    case kKindList:
    case kKindWideList:
    case kKindShortList: ReadList(row, rec, source); break;
    case kKindMedia: ReadMedia(row, rec, source); break;
    case kKindCharSets: ReadCharSets(row, rec, source); break;
    case kKindPlacement: ReadPlacement(rec, source); break;
    case kKindLong: ReadLong(row, rec, source); break;
    case kKindHold: ReadHold(row, rec, source); break;
    case kKindProfile: ReadProfile(row, rec, source); break;
    case kKindAccount: ReadAccount(row, rec, source); break;
    case kKindNone:
    case kKindNoRecord: break;
  }
}

void WriteOptRec(const OPTTYPEROW& row, const BYTE* rec, LPBYTE dm, HMODULE module) {
  switch (row.kind) {
    case kKindRange: WriteRange(row, rec, dm); break;
    case kKindPaper: WritePaper(row, rec, dm, module); break;
    case kKindSource: WriteSource(row, rec, dm, module); break;
    // Only the value goes back; the four bytes at 10 to 13 are worked out afresh by each read.
    case kKindTrueType: StoreField(row, dm, Word(rec, kOptValue)); break;
    case kKindName: WriteName(row, rec, dm); break;
    case kKindResolution: WriteResolution(row, rec, dm); break;
    case kKindList:
    case kKindWideList:
    case kKindShortList: WriteList(row, rec, dm, module); break;
    case kKindMedia: WriteMedia(rec, dm); break;
    case kKindCharSets:
      // The defaults at 12 and 20 stay in the record and are never written to the devmode.
      Put32Le(dm + row.offset, Get32Le(rec + 8));
      Put32Le(dm + row.aux, Get32Le(rec + 16));
      break;
    case kKindPlacement: WritePlacement(rec, dm); break;
    case kKindLong: Put32Le(dm + row.offset, Get32Le(rec + 8)); break;
    case kKindHold: WriteHold(row, rec, dm); break;
    case kKindProfile:
      Put32Le(dm + row.offset, Get32Le(rec + 8));
      std::memcpy(dm + row.aux, rec + 12, 16);
      break;
    case kKindAccount: WriteAccount(row, rec, dm); break;
    case kKindNone:
    case kKindNoRecord: break;
  }
}
