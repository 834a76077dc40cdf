// The model capabilities that a sheet's context keeps: the paper sources,
// input trays and output bins of the model's tables (8-byte heads), its
// code-page masks and custom-size limits, and the installed-configuration
// body of "PrinterConfig" with its model defaults.
#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "pclui/interface/pcluidata.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

// A head of 8 bytes comes before the entries. Its word at 0 is the entry count. Its word at 2
// depends on the table: the index of the default entry for sources, the installed mask for trays
// and bins.
constexpr size_t kHead = 8;
constexpr size_t kSourceEntry = 24;
constexpr size_t kTrayEntry = 8;
constexpr size_t kBinEntry = 8;
constexpr size_t kCodePageEntry = 8;
// Each limit is the head plus a whole number of entries: 8 + 11 * 24 = 272 for sources, 8 + 9 * 8
// = 80 for bins. CapsTable holds its bytes in a buffer of kSourceMax, so no other limit may exceed
// that one.
constexpr UINT kSourceMax = 272, kTrayMax = 48, kBinMax = 80, kCodePageMax = 88;
constexpr int kSourceCountMax = 11;
constexpr WORD kPaperDuplexConfig = 0x0004;  // model paper caps: bit 10 of the body
// The model whose automatic envelope sources count as the upper tray.
constexpr WORD kEnvelopeAsUpperModel = 35;
// String ids of the bin names, by the bin entry's name index.
constexpr WORD kBinNameIds[] = {6212, 6212, 6212, 6210, 6211, 6265, 6551, 6552, 6211, 6212, 0};

typedef WORD(WINAPI* GETTRAYIDPROC)(WORD index);

// A model table with `entrySize`-byte entries after an 8-byte head; the
// count is cut to the entries that lie inside.
struct CapsTable {
  BYTE bytes[kSourceMax] = {};
  WORD size = 0;
  WORD count = 0;
  size_t entry = 0;
  // The index is not checked against count, so callers stay below it. For source entry 2 and
  // offset 4 the word is read at 8 + 2 * 24 + 4 = 60.
  WORD Word(int index, size_t offset) const { return ReadLe16(bytes, size, kHead + index * entry + offset); }
};

// Table indexes in the model record start at 0 while resource ids start at 1, hence the added 1. A
// resource shorter than its head fails the load.
bool LoadCaps(UINT type, WORD index, UINT maximum, size_t entrySize, CapsTable* table) {
  table->entry = entrySize;
  table->size = LoadDeviceResource(gPclUiModule, type, index + 1u, table->bytes, maximum);
  if (table->size < kHead) return false;
  table->count = Get16Le(table->bytes);
  // The stored count is not relied on: with 56 bytes and 24-byte entries, (56 - 8) / 24 = 2
  // entries fit, so a count of 5 becomes 2.
  const size_t fits = (table->size - kHead) / entrySize;
  if (table->count > fits) table->count = static_cast<WORD>(fits);
  return true;
}

// The working record must exist, as nothing is tested here.
const PCLMODELREC& Model(const PCLUIDATA* context) { return context->workingDevmode->modelRecord; }

// The default-source code of the body for a source's kind code.
WORD DefaultSourceCode(WORD kind, WORD modelIndex) {
  // Kinds 9 to 13 become codes 1 to 5. SyncDefaultSourceConfig writes the same set of codes from
  // the devmode's source, so the two mappings have to change together. An unknown kind gives 0.
  switch (kind) {
    case 3: return 7;
    case 5:
    case 6: return modelIndex == kEnvelopeAsUpperModel ? 1 : 6;
    case 8: return 8;
    case 9: return 1;
    case 10: return 2;
    case 11: return 3;
    case 12: return 4;
    case 13: return 5;
    default: return 0;
  }
}

// The installed-input bits of the sources whose capability bit the tray
// table installs.
void SetSourceBits(const CapsTable& sources, WORD installedMask, DWORD* word) {
  for (int i = 0; i < sources.count && i < kSourceCountMax; ++i) {
    if ((sources.Word(i, 0) & installedMask) == 0) continue;
    const WORD kind = sources.Word(i, 4);
    // The byte is read without a size check; i below count keeps it inside the loaded table.
    const DWORD state = sources.bytes[kHead + i * kSourceEntry + 10] & 3u;
    // Each of these kinds owns two bits, from bits 0-1 for kind 13 up to bits 8-9 for kind 9. The
    // pair is cleared first, so a later entry of the same kind replaces the state instead of
    // mixing with it. Kind 11 with state 2 gives bit 4 and the value 0x20.
    if (kind >= 9 && kind <= 13) {
      const int bit = 2 * (13 - kind);
      *word = (*word & ~(3u << bit)) | state << bit;
    } else if (kind == 8) {
      *word |= 1u << 11;
    } else if (kind == 3) {
      *word = (*word | 1u << 12) & ~(1u << 13);
    }
  }
}

void SetBinBits(const CapsTable& bins, DWORD* word) {
  // Unlike the sources, whose mask comes from the tray table, bins carry their installed mask in
  // their own head.
  const WORD mask = Get16Le(bins.bytes + 2);
  for (int i = 0; i < bins.count; ++i) {
    if ((bins.Word(i, 0) & mask) == 0) continue;
    const WORD code = bins.Word(i, 6);
    // Code 0 puts the value 1 into bits 14-16. Code 7 puts 4 there and 4 into bits 17-19. When
    // both are installed, the later entry decides bits 14-16, while bits 17-19 keep what code 7
    // wrote.
    if (code == 0) *word = (*word | 1u << 14) & ~(3u << 15);
    if (code == 7) *word = (*word & ~(1u << 14 | 1u << 15 | 1u << 17 | 1u << 18)) | 1u << 16 | 1u << 19;
  }
}

}  // namespace

// Body must have room for kPrinterConfigWords words. The context's modelIndex has to be set before
// the call, since the default source depends on it. Besides the body, the call replaces the
// context's modelName.
void SetPrinterConfigDefaults(PCLUIDATA* context, DWORD* body) {
  if (context == nullptr || body == nullptr || context->workingDevmode == nullptr) return;
  std::memcpy(context->modelName, context->workingDevmode->driverNameA, sizeof context->modelName);
  std::memset(body, 0, sizeof(DWORD) * kPrinterConfigWords);
  const PCLMODELREC& model = Model(context);
  CapsTable sources, trays, bins;
  BYTE* bytes = reinterpret_cast<BYTE*>(body);
  // Both tables are needed here: without the tray table there is no installed mask, and the
  // default source and the source bits then stay 0.
  if (LoadCaps(RT_PCL_SOURCES, model.sourceTable, kSourceMax, kSourceEntry, &sources) &&
      LoadCaps(RT_PCL_OPTTRAYS, model.optTrayTable, kTrayMax, kTrayEntry, &trays)) {
    const WORD entry = Get16Le(sources.bytes + 2);
    // An index beyond the table gives kind 0, which DefaultSourceCode turns into code 0.
    const WORD kind = entry < sources.count ? sources.Word(entry, 4) : 0;
    Put16Le(bytes + kConfigDefaultSource, DefaultSourceCode(kind, context->modelIndex));
    SetSourceBits(sources, Get16Le(trays.bytes + 2), &body[0]);
  }
  if (LoadCaps(RT_PCL_BINS, model.binTable, kBinMax, kBinEntry, &bins)) SetBinBits(bins, &body[0]);
  if ((model.paperCaps & kPaperDuplexConfig) != 0) body[0] |= 1u << 10;
}

// Changes only the configuration in memory; nothing is written to the printer here.
void SyncDefaultSourceConfig(PCLUIDATA* context) {
  if (context == nullptr || context->workingDevmode == nullptr) return;
  WORD code = 0;
  switch (context->workingDevmode->dmPublic.dmDefaultSource) {
    case 1: code = 1; break;
    case 2: code = 2; break;
    case 3: code = 3; break;
    case 4:
    case 6: code = context->modelIndex == kEnvelopeAsUpperModel ? 1 : 6; break;
    case 5: code = 7; break;
    case 14: code = 8; break;
    // Sources from 256 up are driver-defined in a DEVMODE, so 257 and 258 have a meaning only
    // within this driver.
    case 257: code = 4; break;
    case 258: code = 5; break;
    default: code = 0; break;
  }
  BYTE* bytes = reinterpret_cast<BYTE*>(context->installedConfig);
  Put16Le(bytes + kConfigDefaultSource, code);
  Put16Le(bytes + kConfigOutputBin, context->workingDevmode->outputBin);
}

// Meant to be called twice: with null arrays to learn the count, then with arrays of at least that
// many words. A table that cannot be loaded gives -1, which differs from an empty table's 0.
int FillSourceCaps(PCLDEVMODE devmode, LPWORD bits, LPWORD positions) {
  CapsTable sources;
  if (!LoadCaps(RT_PCL_SOURCES, devmode.modelRecord.sourceTable, kSourceMax, kSourceEntry, &sources)) return -1;
  const int count = sources.count < kSourceCountMax ? sources.count : kSourceCountMax;
  for (int i = 0; i < count; ++i) {
    if (bits != nullptr) bits[i] = sources.Word(i, 0);
    if (positions != nullptr) positions[i] = sources.Word(i, 6);
  }
  return count;
}

int FillTrayCaps(PCLDEVMODE devmode, LPWORD ids, LPWORD bits, LPWORD slots) {
  CapsTable trays;
  if (!LoadCaps(RT_PCL_OPTTRAYS, devmode.modelRecord.optTrayTable, kTrayMax, kTrayEntry, &trays)) return -1;
  // The tray ids come from the model's dialog DLL, so even a call that only counts fails with -1
  // when the DLL or its export is not found.
  HMODULE dialog = LoadDialogDll(devmode.modelRecord.modelClass);
  if (dialog == nullptr) return -1;
  auto getTrayId = GetProcAs<GETTRAYIDPROC>(dialog, "GetTrayID");
  if (getTrayId == nullptr) {
    FreeLibrary(dialog);
    return -1;
  }
  for (int i = 0; i < trays.count; ++i) {
    if (ids != nullptr) ids[i] = getTrayId(trays.Word(i, 4));
    if (bits != nullptr) bits[i] = trays.Word(i, 0);
    if (slots != nullptr) slots[i] = trays.Word(i, 6);
  }
  // The library is released only after the last call through getTrayId, whose code lives in it.
  FreeLibrary(dialog);
  return trays.count;
}

int FillBinCaps(PCLDEVMODE devmode, LPWORD nameIds, LPWORD bits, LPWORD slots) {
  CapsTable bins;
  if (!LoadCaps(RT_PCL_BINS, devmode.modelRecord.binTable, kBinMax, kBinEntry, &bins)) return -1;
  for (int i = 0; i < bins.count; ++i) {
    const WORD name = bins.Word(i, 2);
    // Name indexes past the end of the list give id 0, the same as its last entry.
    if (nameIds != nullptr) nameIds[i] = name < sizeof kBinNameIds / sizeof kBinNameIds[0] ? kBinNameIds[name] : 0;
    if (bits != nullptr) bits[i] = bins.Word(i, 0);
    if (slots != nullptr) slots[i] = bins.Word(i, 4);
  }
  return bins.count;
}

// The masks are added to what the context already holds, so they start right only because the
// context is allocated zeroed. Rows outside kCodePageTable are skipped.
void FillCodePageCaps(PCLUIDATA* context) {
  CapsTable pages;
  if (context == nullptr ||
      !LoadCaps(RT_PCL_CHARSETS, Model(context).charSetList, kCodePageMax, kCodePageEntry, &pages))
    return;
  for (int i = 0; i < pages.count; ++i) {
    const WORD row = pages.Word(i, 4);
    if (row >= kCodePageRows) continue;
    context->charSetMask1 |= kCodePageTable[row].mask1;
    context->charSetMask2 |= kCodePageTable[row].mask2;
  }
}

void FillCustomSizeLimits(PCLUIDATA* context) {
  if (context == nullptr) return;
  BYTE limits[8] = {};
  const WORD size = LoadDeviceResource(gPclUiModule, RT_PCL_CUSTOMLIMITS, Model(context).customLimits + 1u, limits,
                                       sizeof limits);
  // The four limits are taken together or not at all: a resource shorter than 8 bytes sets each of
  // them to 0.
  for (int i = 0; i < 4; ++i) context->customLimits[i] = size >= sizeof limits ? Get16Le(limits + 2 * i) : 0;
}
