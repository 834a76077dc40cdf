// The completion of a block's read: the papers collected in the scratch
// resolved to paper ids (a user paper or form by its name), the economy mode
// made one the model has, the status-window switch stored, and the
// resolution, smoothing and economy made a combination the model allows.
#include <cstring>
#include <vector>

#include "common/spoolaccess.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/dcd/dvcfgpairs.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/papers/paperenum.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"

namespace {

constexpr WORD kLastStandardPaper = 262;
constexpr char kSWEnable[] = "SWEnable";
constexpr size_t kSmoothingEntry = 16;

// The papers of the printer by name, listed on the first lookup and kept for
// the next ones of the same read: listing them asks the dialog DLL, the
// paper table and the stored lists for every paper.
struct PaperNames {
  bool listed = false;
  std::vector<PAPERNAME> papers;
};

// The id of the paper named `name` among every paper of the printer.
WORD FindPaperByName(PaperNames& names, const PCLDEVMODE* devmode, LPCSTR name, HANDLE printer, LPCSTR printerName) {
  if (!names.listed) {
    names.papers = ListAllPaperNames(printerName, printer, &devmode->dmPublic);
    names.listed = true;
  }
  for (const PAPERNAME& paper : names.papers)
    if (paper.id != 0 && lstrcmpiA(paper.name.c_str(), name) == 0) return paper.id;
  return 0;
}

// ResolvePaperId over the papers of `names`.
WORD ResolvePaperIdIn(PaperNames& names, const PCLDEVMODE* devmode, DWORD value, LPCSTR name, HANDLE printer,
                      LPCSTR printerName) {
  const DVCFGPAIR* pair = FindDvPair(&kStandardPaperMap, static_cast<LONG>(value), true);
  if (pair != nullptr && pair->devmode != 0) return static_cast<WORD>(pair->devmode);
  if (name == nullptr || name[0] == '\0' || devmode == nullptr) return 0;
  return FindPaperByName(names, devmode, name, printer, printerName);
}

// Whether the model's smoothing and economy table lists `economy` as the
// economy value of one of its entries.
bool TableListsEconomy(const MODELTABLE* table, BYTE economy) {
  const WORD count = TableWord(table, 0);
  for (WORD i = 0; i < count && 8 + kSmoothingEntry * (i + 1u) <= table->size; ++i)
    if (TableWord(table, 8 + kSmoothingEntry * i + 2) == economy) return true;
  return false;
}

// An economy setting the model lacks becomes an equivalent one it has.
void MatchEconomyToModel(PCLDEVMODE* dm) {
  MODELTABLE table;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SMOOTHING, dm->modelRecord.smoothingTable, &table)) return;
  DWORD start = 0;
  while (start < kEconomyMonoMap.count && kEconomyMonoMap.pairs[start].devmode != dm->economyMono) ++start;
  if (start == kEconomyMonoMap.count) return;
  const LONG dcd = kEconomyMonoMap.pairs[start].dcd;
  for (DWORD i = start; i < kEconomyMonoMap.count; ++i)
    if (kEconomyMonoMap.pairs[i].dcd == dcd && TableListsEconomy(&table, BYTE(kEconomyMonoMap.pairs[i].devmode))) {
      dm->economyMono = static_cast<BYTE>(kEconomyMonoMap.pairs[i].devmode);
      return;
    }
}

}  // namespace

WORD ResolvePaperId(const PCLDEVMODE* devmode, DWORD value, LPCSTR name, HANDLE printer, LPCSTR printerName) {
  PaperNames names;
  return ResolvePaperIdIn(names, devmode, value, name, printer, printerName);
}

short CompleteDcdRead(DVCFGCONTEXT* context) {
  PCLDEVMODE* dm = context->devmode;
  if (context->papers != nullptr) {
    DVCFGPAPERS* p = context->papers;
    p->paperName[sizeof p->paperName - 1] = '\0';
    p->secondPaperName[sizeof p->secondPaperName - 1] = '\0';
    // Both lookups see one list: the paper size set between them is not
    // among what the papers are listed by.
    PaperNames names;
    const WORD first =
        ResolvePaperIdIn(names, dm, p->paperValue, p->paperName, context->printer, context->printerName);
    if (first != 0) dm->dmPublic.dmPaperSize = static_cast<SHORT>(first);
    const WORD second =
        ResolvePaperIdIn(names, dm, p->secondPaperValue, p->secondPaperName, context->printer, context->printerName);
    dm->alternatePaper = second <= kLastStandardPaper ? second : 0;
  }
  MatchEconomyToModel(dm);
  char prefix[5] = {};
  std::memcpy(prefix, dm->driverNameA, 4);
  if (context->storeStatusWindow && lstrcmpiA(prefix, "Vosk") != 0)
    TvrSetPrinterDataA(context->printer, kSWEnable, REG_BINARY, &dm->statusWindow, 1);
  return 1;
}

short CheckDcdResolutionAndEconomy(DVCFGCONTEXT* context) {
  PCLDEVMODE* dm = context->devmode;
  const SHORT quality = dm->dmPublic.dmPrintQuality;
  bool known = quality >= -4 && quality <= -1;
  for (WORD dpi : dm->resolutions)
    if (dpi != 0 && dpi == static_cast<WORD>(quality)) known = true;
  if (!known) dm->dmPublic.dmPrintQuality = static_cast<SHORT>(dm->defaultResolution);
  MODELTABLE table;
  if (!ReadModelTable(gPclUiModule, RT_PCL_SMOOTHING, dm->modelRecord.smoothingTable, &table)) return 1;
  const WORD count = TableWord(&table, 0);
  const SHORT resolution = dm->dmPublic.dmPrintQuality;
  for (WORD i = 0; i < count && 8 + kSmoothingEntry * (i + 1u) <= table.size; ++i) {
    const size_t entry = 8 + kSmoothingEntry * i;
    const WORD economy = TableWord(&table, entry + 2);
    const SHORT highest = static_cast<SHORT>(TableWord(&table, entry + 6));
    if (TableWord(&table, entry) == dm->smoothing && (economy == 0 || economy == dm->economyMono) &&
        resolution <= highest)
      return 1;
  }
  dm->smoothing = static_cast<BYTE>(TableWord(&table, 2));
  dm->economyMono = static_cast<BYTE>(TableWord(&table, 4));
  return 1;
}
