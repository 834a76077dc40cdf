// The DCD reader control and the block applier over given dispatchers: each
// item of the root is offered to them in turn, and a dispatcher looks the id
// up in its table of item readers. The driver's own tables are its core's.
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"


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
    if (table[i].reader != nullptr && dcdReader != nullptr) (void)table[i].reader(dcdReader);
    return TRUE;
  }
  return FALSE;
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
