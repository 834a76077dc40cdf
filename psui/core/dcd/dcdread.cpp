// The DCD reader control and the block applier: each item of the root is
// offered to the family dispatchers in turn, and each dispatcher looks the id
// up in its table of item readers, built over the catalogue's dispatch sets.
#include <array>

#include "psui/core/dcd/dcdcat.h"
#include "psui/core/dcd/dcdcntrl.h"

namespace {

// A dispatcher's table: the catalogue's ids of the family, each with a null
// reader until its item is built.
template <DcdFamily family>
constexpr auto SeamTable() {
  constexpr auto ids = DcdFamilyIds<family>();
  std::array<DcdRestoreEntry, ids.size()> table{};
  for (std::size_t i = 0; i < ids.size(); ++i) table[i] = DcdRestoreEntry{ids[i], nullptr};
  return table;
}

// The item readers of each family. Each table is made from the catalogue so
// that its ids are exactly the family's; a reader that is built replaces its
// null entry here.
constexpr auto kNonPPDDocReaders = SeamTable<DcdFamily::kNonPPDDoc>();
constexpr auto kPPDDocReaders = SeamTable<DcdFamily::kPPDDoc>();
constexpr auto kQDFReaders = SeamTable<DcdFamily::kQDF>();
constexpr auto kPrtReaders = SeamTable<DcdFamily::kPrt>();
constexpr auto kSimpleTextReaders = SeamTable<DcdFamily::kSimpleText>();
constexpr auto kDownloadedFontReaders = SeamTable<DcdFamily::kDownloadedFont>();
constexpr auto kOverlayReaders = SeamTable<DcdFamily::kOverlay>();
constexpr auto kUserPaperReaders = SeamTable<DcdFamily::kUserPaper>();

// The dispatchers in the order in which an item is offered to them.
constexpr DcdDispatcher kDispatchers[] = {
    RestoreNonPPDDocItemsSetting,      RestorePPDDocItemsSetting,         RestoreQDFSetting,
    RestorePrtItemsSetting,            RestoreSimpleTextItemsSetting,     RestoreDownloadedFontItemsSetting,
    RestoreDownloadedOverlayItemsSetting, RestoreUserPaperItemsSetting,
};

template <std::size_t n>
BOOL Dispatch(ParseCfgDataCntrl* dcdReader, DWORD id, const std::array<DcdRestoreEntry, n>& table) {
  return RestoreItemByTable(dcdReader, id, table.data(), static_cast<int>(n));
}

}  // namespace

ParseCfgDataCntrl* InitParseCfgDataCntrl(HANDLE printer, LPVOID psdevmode, LPVOID printerData, const BYTE* block,
                                         DWORD size) {
  if (printer == nullptr || psdevmode == nullptr || printerData == nullptr || block == nullptr || size == 0) {
    return nullptr;
  }
  auto dcdReader = static_cast<ParseCfgDataCntrl*>(GlobalAlloc(GPTR, sizeof(ParseCfgDataCntrl)));
  if (dcdReader == nullptr) return nullptr;
  dcdReader->reader = TagParse_InitCntrl(block, size);
  if (dcdReader->reader == nullptr) {
    GlobalFree(dcdReader);
    return nullptr;
  }
  dcdReader->printer = printer;
  dcdReader->psdevmode = psdevmode;
  dcdReader->printerData = printerData;
  dcdReader->ansiCodePage = GetACP();
  dcdReader->oemCodePage = GetOEMCP();
  return dcdReader;
}

BOOL FreeParseCfgDataCntrl(ParseCfgDataCntrl* dcdReader) {
  if (dcdReader == nullptr) return TRUE;
  TagParse_FreeCntrlAll(dcdReader->reader);
  GlobalFree(dcdReader);
  return TRUE;
}

BOOL RestoreItemByTable(ParseCfgDataCntrl* dcdReader, DWORD id, const DcdRestoreEntry* table, int count) {
  if (table == nullptr) return FALSE;
  for (int i = 0; i < count; ++i) {
    if (table[i].id != id) continue;
    if (table[i].reader != nullptr) (void)table[i].reader(dcdReader);
    return TRUE;
  }
  return FALSE;
}

BOOL RestoreNonPPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kNonPPDDocReaders);
}
BOOL RestorePPDDocItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kPPDDocReaders);
}
BOOL RestoreQDFSetting(ParseCfgDataCntrl* dcdReader, DWORD id) { return Dispatch(dcdReader, id, kQDFReaders); }
BOOL RestorePrtItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) { return Dispatch(dcdReader, id, kPrtReaders); }
BOOL RestoreSimpleTextItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kSimpleTextReaders);
}
BOOL RestoreDownloadedFontItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kDownloadedFontReaders);
}
BOOL RestoreDownloadedOverlayItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kOverlayReaders);
}
BOOL RestoreUserPaperItemsSetting(ParseCfgDataCntrl* dcdReader, DWORD id) {
  return Dispatch(dcdReader, id, kUserPaperReaders);
}

BOOL RestoreDrvCfgDataBlockWith(ParseCfgDataCntrl* dcdReader, const DcdDispatcher* dispatchers, int count) {
  if (dcdReader == nullptr) return FALSE;
  TagParseCntrl* reader = dcdReader->reader;
  TagInfo root;
  if (!TagParse_Open(reader, &root)) return TRUE;
  if (root.id == kDcdRootId && root.length != 0) {
    TagInfo item;
    while (TagParse_Open(reader, &item)) {
      const WORD depth = reader->depth;
      for (int i = 0; i < count; ++i) {
        if (dispatchers[i](dcdReader, item.id)) break;
      }
      // An item reader that left records entered cannot shift the walk; one
      // that left the item itself ends it.
      if (reader->depth < depth) break;
      reader->depth = depth;
      TagParse_Close(reader);
    }
  }
  TagParse_Close(reader);
  return TRUE;
}

BOOL RestoreDrvCfgDataBlockToCurSet(ParseCfgDataCntrl* dcdReader) {
  return RestoreDrvCfgDataBlockWith(dcdReader, kDispatchers, static_cast<int>(std::size(kDispatchers)));
}
