// The DCD writer control: the flags routine and the list-driven and string
// forms that item writers use, and the block generator that calls the item
// groups in block order (list groups, then document, then printer).
#include "psui/core/dcd/dcdcntrl.h"

#include <cstring>

#include "dcd_ids.h"

namespace {

// The list-group bits in the order in which their groups are written.
constexpr DWORD kListBits[4] = {kDcdBlockTextStamps, kDcdBlockFonts, kDcdBlockOverlays, kDcdBlockUserPapers};

}  // namespace

CreateCfgDataCntrl* InitCreateCfgDataCntrl(HANDLE printer, LPVOID psdevmode, LPVOID printerData) {
  if (printer == nullptr || psdevmode == nullptr || printerData == nullptr) return nullptr;
  auto dcdWriter = static_cast<CreateCfgDataCntrl*>(GlobalAlloc(GPTR, sizeof(CreateCfgDataCntrl)));
  if (dcdWriter == nullptr) return nullptr;
  dcdWriter->writer = TagCreate_InitCntrl();
  if (dcdWriter->writer == nullptr) {
    GlobalFree(dcdWriter);
    return nullptr;
  }
  dcdWriter->printer = printer;
  dcdWriter->psdevmode = psdevmode;
  dcdWriter->printerData = printerData;
  dcdWriter->ansiCodePage = GetACP();
  dcdWriter->oemCodePage = GetOEMCP();
  return dcdWriter;
}

BOOL FreeCreateCfgDataCntrl(CreateCfgDataCntrl* dcdWriter) {
  if (dcdWriter == nullptr) return TRUE;
  if (dcdWriter->block != nullptr) GlobalFree(dcdWriter->block);
  TagCreate_FreeCntrlAll(dcdWriter->writer);
  GlobalFree(dcdWriter);
  return TRUE;
}

BOOL PerformCreateTagFlagsRoutines(CreateCfgDataCntrl* dcdWriter, DWORD flags) {
  if (dcdWriter == nullptr) return TRUE;
  if (flags & kTagAppendToParent) (void)TagCreate_AddTagToParentTag(dcdWriter->writer);
  if (flags & kTagCloseTag) TagCreate_Close(dcdWriter->writer);
  return TRUE;
}

namespace {

// Writes one leaf record {id: data} (or {id: string form}) and applies the flags.
void WriteLeafEntry(CreateCfgDataCntrl* dcdWriter, const TagTemplateEntry& entry, DWORD flags) {
  (void)TagCreate_Create(dcdWriter->writer, entry.id, kTagItemGrowth);
  if (entry.flags & kTagFlagString) {
    (void)CreateStringSubTag(entry.data, entry.flags, entry.codePage, dcdWriter, kTagAppendAndClose);
  } else {
    (void)TagCreate_AddData(dcdWriter->writer, entry.length, entry.data);
  }
  PerformCreateTagFlagsRoutines(dcdWriter, flags);
}

}  // namespace

BOOL TagCreate_CreateWholeTagFromList(CreateCfgDataCntrl* dcdWriter, const TagTemplateEntry* entries, DWORD flags) {
  if (dcdWriter == nullptr || entries == nullptr) return FALSE;
  for (const TagTemplateEntry* entry = entries; entry->level != 0; ++entry) {
    if (!(entry->flags & kTagFlagData)) {
      // A container takes every following entry as its children.
      (void)TagCreate_Create(dcdWriter->writer, entry->id, kTagItemGrowth);
      (void)TagCreate_CreateWholeTagFromList(dcdWriter, entry + 1, kTagAppendAndClose);
      PerformCreateTagFlagsRoutines(dcdWriter, flags);
      return TRUE;
    }
    if (entry->data == nullptr || entry->length == 0) return TRUE;
    WriteLeafEntry(dcdWriter, *entry, flags);
    flags = kTagAppendAndClose;
  }
  return TRUE;
}

namespace {

// The ANSI bytes of a wide string, in a zeroed GlobalAlloc block of `length`
// + 2 bytes (the caller frees it); null when it cannot be made.
LPSTR WideToAnsi(LPCWSTR text, DWORD length, UINT codePage) {
  auto ansi = static_cast<LPSTR>(GlobalAlloc(GPTR, length + 2));
  if (ansi == nullptr) return nullptr;
  int chars = static_cast<int>(length / 2);
  WideCharToMultiByte(codePage, 0, text, chars, ansi, static_cast<int>(length + 1), nullptr, nullptr);
  return ansi;
}

// Writes the leaf {id: bytes} inside the innermost open record; 1 when it
// was appended.
BOOL WriteStringLeaf(TagCreateCntrl* writer, DWORD id, DWORD length, const void* bytes) {
  BOOL written = TagCreate_Create(writer, id, kTagItemGrowth) && TagCreate_AddData(writer, length, bytes) &&
                 TagCreate_AddTagToParentTag(writer);
  TagCreate_Close(writer);
  return written;
}

}  // namespace

BOOL CreateStringSubTag(const void* string, DWORD stringFlags, DWORD codePage, CreateCfgDataCntrl* dcdWriter,
                        DWORD flags) {
  if (!(stringFlags & kTagFlagString) || string == nullptr || dcdWriter == nullptr) return FALSE;
  bool wide = (stringFlags & kTagFlagWide) != 0;
  DWORD length = wide ? 2 * static_cast<DWORD>(lstrlenW(static_cast<LPCWSTR>(string)))
                      : static_cast<DWORD>(lstrlenA(static_cast<LPCSTR>(string)));
  if (length == 0) return FALSE;
  LPSTR converted = nullptr;
  const char* bytes = static_cast<const char*>(string);
  if (wide) {
    converted = WideToAnsi(static_cast<LPCWSTR>(string), length, dcdWriter->ansiCodePage);
    if (converted == nullptr) return FALSE;
    bytes = converted;
    length = static_cast<DWORD>(std::strlen(converted));
  }
  BYTE code[4];
  Put32Le(code, codePage);
  TagCreateCntrl* writer = dcdWriter->writer;
  BOOL written = FALSE;
  if (length != 0) {
    // The wrapper reaches its parent only when both leaves are in it.
    written = TagCreate_Create(writer, kDcdStringWrapperId, kTagItemGrowth) &&
              WriteStringLeaf(writer, kDcdStringBytesId, length + 1, bytes) &&
              WriteStringLeaf(writer, kDcdStringCodePageId, sizeof(code), code);
    if (written && (flags & kTagAppendToParent)) written = TagCreate_AddTagToParentTag(writer);
    if (flags & kTagCloseTag) TagCreate_Close(writer);
  }
  if (converted != nullptr) GlobalFree(converted);
  return written;
}

namespace {

// Calls a group writer with flags 3; an absent writer writes nothing.
bool CallGroup(DcdGroupWriter write, CreateCfgDataCntrl* dcdWriter) {
  return write != nullptr && write(dcdWriter, kTagAppendAndClose);
}

}  // namespace

BOOL GenerateDrvCfgDataBlockWith(CreateCfgDataCntrl* dcdWriter, DWORD mask, const DcdGroupWriters& writers) {
  if (dcdWriter == nullptr || mask == 0 || dcdWriter->writer == nullptr) return FALSE;
  TagCreateCntrl* writer = dcdWriter->writer;
  bool opened = TagCreate_Create(writer, kDcdRootId, kTagRootGrowth);
  int requested = 0;
  int written = 0;
  for (int group = 0; opened && group < 4; ++group) {
    if (!(mask & kListBits[group])) continue;
    ++requested;
    if (CallGroup(writers.lists[group], dcdWriter)) ++written;
  }
  if (opened && (mask & kDcdBlockDocument)) {
    for (DcdGroupWriter write : writers.document) (void)CallGroup(write, dcdWriter);
  }
  if (opened && (mask & kDcdBlockPrinter)) {
    for (DcdGroupWriter write : writers.printer) (void)CallGroup(write, dcdWriter);
  }
  // Only the root's own level is taken: whatever a group writer left open
  // below it was never appended and is freed with the writer.
  bool produced = opened && writer->items[0].used >= kDcdHeadSize &&
                  ((mask & (kDcdBlockDocument | kDcdBlockPrinter)) || (requested != 0 && written != 0));
  if (produced) {
    dcdWriter->block = writer->items[0].buffer;
    dcdWriter->blockSize = writer->items[0].used;
    TagCreate_FreeCntrlPtr(writer);
  } else {
    TagCreate_FreeCntrlAll(writer);
  }
  dcdWriter->writer = nullptr;
  return produced;
}
