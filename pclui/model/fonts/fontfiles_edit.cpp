// Edits of the soft-font and cartridge list files: the add step with the
// font file's content, deleting and clearing entries, the move of the older
// "SoftFont" printer data, and the enumeration and request of the DCD
// conversion.
#include <cstring>
#include <string>

#include "pclui/model/fonts/fontfiles_internal.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

// Adds, deletes, clears, lists and searches the entries of a printer's two font list files, each
// held in memory as a record list while it is worked on. Edits by printer name share one path:
// open the printer, load the list, change it in memory, then write the whole file back.
// Enumeration and searching work on the caller's printer handle and free the list without writing
// it. Opening the soft-font list first moves any older "SoftFont" records into the file, so even a
// read of that list can write to it.
constexpr RECITEMRULE kOldRules[] = {
    {kListIdKey, kRecItemFixed, 2}, {kListNameKey, kRecItemText, 0}, {3, kRecItemText, 0}, {4, kRecItemFixed, 2}};
// Keys 3 and 4 are the description and the 16-bit value of an old record; FontListMigrate reads
// them back by the same literal numbers, so the two places must agree.
constexpr RECLISTRULES kOldSoftFontRules = {kOldRules, 4};

// The printer opened by name, with PRINTER_ALL_ACCESS, else default access.
HANDLE OpenNamedPrinter(LPCSTR printerName) {
  HANDLE printer = nullptr;
  // Full access is tried first; the second attempt lets a user without administrative rights still
  // get a handle. The caller closes it.
  PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterA(const_cast<LPSTR>(printerName), &printer, &all)) return printer;
  if (OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr)) return printer;
  return nullptr;
}

// The whole content of the font file at `path` into `content`; false when it
// cannot be read. *tooLarge when it holds more than `limit` bytes.
bool ReadFontFile(LPCSTR path, DWORD limit, std::string* content, bool* tooLarge) {
  *tooLarge = false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE;
  // The high half must be tested too: a file of 4 GiB plus 10 bytes has a low half of 10 and would
  // otherwise pass the limit. Being too large is kept apart from being unreadable because
  // FontListAdd refuses the first but still lists the second without content.
  if (ok && (high != 0 || size > limit)) {
    *tooLarge = true;
    ok = false;
  }
  DWORD read = 0;
  if (ok) {
    content->resize(size);
    // An empty file counts as read, with empty content; a short read counts as a failure.
    ok = size == 0 || (ReadFile(file, content->data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

// Moves to the first entry of `path` (empty: the first entry); false when
// there is none.
bool SeekPath(HRECLIST list, LPCSTR path) { return ListSeek(list, 0, path, true); }

// Whether the current entry matches the request's criteria.
bool EntryMatches(const FONTLISTKIND* kind, HRECLIST list, const FONTFILEREQUEST* request) {
  if (!ListRecordMatches(list, 0, request->path, true)) return false;
  if (ListHasName(request->description)) {
    // Cartridges have no description key, so a request that gives a description never matches a
    // cartridge.
    LPCSTR description = kind->descriptionKey != 0 ? ListText(list, kind->descriptionKey) : nullptr;
    if (description == nullptr || lstrcmpiA(description, request->description) != 0) return false;
  }
  WORD value = 0;
  // A wanted value of 0 means any value; a nonzero one fails on an entry that has no value item.
  if (request->value != nullptr && *request->value != 0)
    return ListWord(list, kind->valueKey, &value) && value == *request->value;
  return true;
}

// Fills in the request's empty criteria from the current entry.
void FillRequest(const FONTLISTKIND* kind, HRECLIST list, FONTFILEREQUEST* request, WORD listKind) {
  // Only criteria left empty are filled, so what the caller asked for stays as given. The path and
  // description buffers must hold kFontListPathSize bytes, whatever the length of the text passed
  // in.
  if (request->kind != nullptr && *request->kind == 0) *request->kind = listKind;
  if (request->path != nullptr && request->path[0] == '\0')
    ListCopyText(request->path, kFontListPathSize, ListText(list, kListNameKey));
  if (request->description != nullptr && request->description[0] == '\0' && kind->descriptionKey != 0)
    ListCopyText(request->description, kFontListPathSize, ListText(list, kind->descriptionKey));
  WORD value = 0;
  if (request->value != nullptr && *request->value == 0 && ListWord(list, kind->valueKey, &value))
    *request->value = value;
}

// Opens the printer and its list, runs `edit` on it and writes it back.
template <typename Edit>
BOOL EditNamedList(const FONTLISTKIND* kind, LPCSTR printerName, Edit edit) {
  HANDLE printer = OpenNamedPrinter(printerName);
  if (printer == nullptr) return FALSE;
  // Soft fonts go through OpenSoftFontList so that the old records are moved in before the edit
  // sees the list.
  HRECLIST list = kind == &kSoftFontList ? OpenSoftFontList(printerName, printer) : FontListLoad(kind, printer);
  BOOL result = FALSE;
  if (list != nullptr) {
    result = edit(list);
    // The store stands on the left of && because it must run even when the edit failed: it is also
    // what frees the list.
    result = FontListStore(kind, list, printer) && result;
  }
  ClosePrinter(printer);
  return result;
}

// Lists one list's entries into the four blocks.
bool EnumOneList(const FONTLISTKIND* kind, HRECLIST list, WORD listKind, LISTBLOCK* blocks, WORD* count) {
  // The count is 16-bit, so listing stops at 65,535 entries instead of wrapping to 0.
  for (BOOL more = RECLIST_First(list); more && *count < 0xFFFF; more = RECLIST_Next(list)) {
    LPCSTR path = ListText(list, kListNameKey);
    if (path == nullptr) continue;
    LPCSTR description = kind->descriptionKey != 0 ? ListText(list, kind->descriptionKey) : nullptr;
    if (description == nullptr) description = "";
    WORD value = 0;
    ListWord(list, kind->valueKey, &value);
    DWORD pathBytes = static_cast<DWORD>(strlen(path)) + 1;
    DWORD descriptionBytes = static_cast<DWORD>(strlen(description)) + 1;
    // Room is reserved in all four blocks before anything is put into one, so a failure cannot
    // leave them with different numbers of entries. Each reservation covers the entry and the
    // list's terminator: 2 + 2 bytes for a word, one extra byte for a text.
    if (!ListBlockReserve(&blocks[0], 4) || !ListBlockReserve(&blocks[1], 4) ||
        !ListBlockReserve(&blocks[2], pathBytes + 1) || !ListBlockReserve(&blocks[3], descriptionBytes + 1))
      return false;
    BYTE words[2][2];
    Put16Le(words[0], listKind);
    // An entry without a value is listed as 0, so the count, not the first 0 in this block, tells
    // how many entries there are.
    Put16Le(words[1], value);
    ListBlockPut(&blocks[0], words[0], 2);
    ListBlockPut(&blocks[1], words[1], 2);
    ListBlockPut(&blocks[2], path, pathBytes);
    ListBlockPut(&blocks[3], description, descriptionBytes);
    (*count)++;
  }
  return true;
}

}  // namespace

// Works only on the list in memory; the caller stores it. Answers the new id, or 0 when the path
// is empty, the record would be too large, no id is free or the append fails.
WORD FontListAdd(const FONTLISTKIND* kind, HRECLIST list, LPCSTR path, LPCSTR description, WORD value) {
  if (!ListHasName(path)) return 0;
  size_t pathBytes = strlen(path) + 1;
  bool describe = kind->descriptionKey != 0 && ListHasName(description);
  size_t descriptionBytes = describe ? strlen(description) + 1 : 0;
  // Size of the record without the font's bytes: the id, path, value and content items, plus the
  // description if given. The value item is counted even when it is left out later, so the room
  // computed for the content is never too generous.
  size_t fixed = kRecLengthWord + kRecEndItem + 3 * kRecItemExtra + 2 + pathBytes + 2 + kRecItemExtra +
                 (describe ? kRecItemExtra + descriptionBytes : 0);
  if (fixed > kRecMaxRecord) return 0;
  std::string content;
  bool tooLarge = false;
  // The file is read before the old entry is deleted, so a font that is too large leaves the
  // existing entry of that path in place.
  bool readable = ReadFontFile(path, static_cast<DWORD>(kRecMaxRecord - fixed), &content, &tooLarge);
  if (tooLarge) return 0;
  // Deleting comes before the search for an id, so the replaced entry's id is free again: with ids
  // 1, 2 and 3, adding the path of 2 once more can give 2.
  if (SeekPath(list, path)) RECLIST_DeleteRecord(list);
  ListIdBits used;
  ListUsedIds(list, &used);
  WORD id = 0;
  // Ids start at 1 because 0 reports failure. With 1, 2 and 4 in use the new id is 3.
  for (DWORD i = 1; i < used.size() && id == 0; i++)
    if (!used.test(i)) id = static_cast<WORD>(i);
  if (id == 0) return 0;
  BYTE idBytes[2], valueBytes[2];
  Put16Le(idBytes, id);
  Put16Le(valueBytes, value);
  RECITEM items[5] = {{kListIdKey, 2, idBytes}, {kListNameKey, static_cast<WORD>(pathBytes), path}};
  DWORD count = 2;
  if (describe) items[count++] = {kind->descriptionKey, static_cast<WORD>(descriptionBytes), description};
  if (value != 0) items[count++] = {kind->valueKey, 2, valueBytes};
  if (readable) items[count++] = {kind->contentKey, static_cast<WORD>(content.size()), content.data()};
  return RECLIST_AppendRecord(list, count, items) ? id : 0;
}

// Moved entries get new ids from FontListAdd, and a path already in the file is replaced, so
// repeating the move does not double entries.
void FontListMigrate(LPCSTR printerName, HANDLE printer) {
  HRECLIST old = RECLIST_OpenChecked(printerName, kSoftFontValue, &kOldSoftFontRules);
  if (old == nullptr || !RECLIST_First(old)) {
    RECLIST_Free(old);
    return;
  }
  // Loads with FontListLoad, since OpenSoftFontList would call this method again without end.
  HRECLIST list = FontListLoad(&kSoftFontList, printer);
  if (list == nullptr) {
    RECLIST_Free(old);
    return;
  }
  // Each pass takes the first record and deletes it, so the loop ends when the old list is empty.
  // A record without a path, or one FontListAdd refuses, is dropped.
  while (RECLIST_First(old)) {
    WORD value = 0;
    ListWord(old, 4, &value);
    LPCSTR path = ListText(old, kListNameKey);
    if (path != nullptr) FontListAdd(&kSoftFontList, list, path, ListText(old, 3), value);
    RECLIST_DeleteRecord(old);
  }
  // "SoftFont" is emptied only once its entries are safely in the file.
  if (FontListStore(&kSoftFontList, list, printer))
    RECLIST_Close(old);
  else
    RECLIST_Free(old);
}

WORD AddSoftFontFile(LPCSTR printerName, LPCSTR path, LPCSTR description, WORD value) {
  if (!ListHasName(path)) return 0;
  WORD id = 0;
  BOOL stored = EditNamedList(&kSoftFontList, printerName, [&](HRECLIST list) {
    id = FontListAdd(&kSoftFontList, list, path, description, value);
    return id != 0;
  });
  // The id is given out only once the file is written; a failed store answers 0 although the list
  // in memory had the entry.
  return stored ? id : 0;
}

WORD AddCartridgeFile(LPCSTR printerName, LPCSTR path, WORD value) {
  if (!ListHasName(path)) return 0;
  WORD id = 0;
  BOOL stored = EditNamedList(&kCartridgeList, printerName, [&](HRECLIST list) {
    id = FontListAdd(&kCartridgeList, list, path, nullptr, value);
    return id != 0;
  });
  return stored ? id : 0;
}

BOOL DeleteSoftFontFile(LPCSTR printerName, LPCSTR path) {
  return EditNamedList(&kSoftFontList, printerName, [&](HRECLIST list) {
    // A path that is not in the list is no failure: the list is written back as it was and the
    // result is that of the store.
    if (SeekPath(list, path)) RECLIST_DeleteRecord(list);
    return TRUE;
  });
}

BOOL DeleteCartridgeFile(LPCSTR printerName, LPCSTR path) {
  return EditNamedList(&kCartridgeList, printerName, [&](HRECLIST list) {
    if (SeekPath(list, path)) RECLIST_DeleteRecord(list);
    return TRUE;
  });
}

BOOL ClearSoftFontList(LPCSTR printerName) {
  return EditNamedList(&kSoftFontList, printerName, [](HRECLIST list) {
    RECLIST_Clear(list);
    return TRUE;
  });
}

BOOL ClearCartridgeList(LPCSTR printerName) {
  return EditNamedList(&kCartridgeList, printerName, [](HRECLIST list) {
    RECLIST_Clear(list);
    return TRUE;
  });
}

WORD EnumFontFiles(LPCSTR printerName, FONTFILEENUM* request, HANDLE printer) {
  if (request == nullptr) return 0;
  LPVOID* outs[4] = {reinterpret_cast<LPVOID*>(request->kinds), reinterpret_cast<LPVOID*>(request->values),
                     reinterpret_cast<LPVOID*>(request->paths), reinterpret_cast<LPVOID*>(request->descriptions)};
  const DWORD steps[4] = {1024, 1024, 4096, 4096};
  LISTBLOCK blocks[4];
  bool started = true;
  for (int i = 0; i < 4; i++) {
    if (outs[i] != nullptr) *outs[i] = nullptr;
    // The start call stands before && so that every block is set up even after an earlier one
    // failed, which the drop loop at the end relies on.
    started = ListBlockStart(&blocks[i], steps[i], outs[i] != nullptr) && started;
  }
  WORD count = 0;
  if (started) {
    HRECLIST soft = OpenSoftFontList(printerName, printer);
    // When memory runs out in the soft fonts, the cartridges are skipped and the entries gathered
    // so far are still handed out with their count.
    bool complete = soft == nullptr || EnumOneList(&kSoftFontList, soft, kFontFileSoft, blocks, &count);
    RECLIST_Free(soft);
    HRECLIST cartridges = complete ? OpenCartridgeList(printerName, printer) : nullptr;
    if (cartridges != nullptr) EnumOneList(&kCartridgeList, cartridges, kFontFileCartridge, blocks, &count);
    RECLIST_Free(cartridges);
  }
  for (int i = 0; i < 4; i++) {
    if (started) ListBlockFinish(&blocks[i], i < 2 ? 2 : 1, outs[i]);
    else ListBlockDrop(&blocks[i]);
  }
  return started ? count : 0;
}

BOOL FontFileRequest(LPCSTR printerName, FONTFILEREQUEST* request, HANDLE printer) {
  if (request == nullptr) return FALSE;
  WORD kind = request->kind != nullptr ? *request->kind : 0;
  WORD value = request->value != nullptr ? *request->value : 0;
  switch (request->operation) {
    case 1:
      // Operations 1 and 2 open the printer again by name; only operation 3 uses the handle passed
      // in.
      if (kind == kFontFileCartridge) return AddCartridgeFile(printerName, request->path, value) != 0;
      return AddSoftFontFile(printerName, request->path, request->description, value) != 0;
    case 2: {
      if (!ListHasName(request->path)) return FALSE;
      BOOL done = TRUE;
      // Each delete stands before && done, so with kind 0 the cartridge list is still edited when
      // the soft-font one failed.
      if (kind == 0 || kind == kFontFileSoft) done = DeleteSoftFontFile(printerName, request->path) && done;
      if (kind == 0 || kind == kFontFileCartridge) done = DeleteCartridgeFile(printerName, request->path) && done;
      return done;
    }
    case 3: {
      const FONTLISTKIND* kinds[2] = {&kSoftFontList, &kCartridgeList};
      for (WORD k = 0; k < 2; k++) {
        // List index k corresponds to kind k + 1: 0 is soft fonts (1), 1 is cartridges (2). Kind 0
        // searches both, and the first match ends the search.
        if (kind != 0 && kind != k + 1) continue;
        HRECLIST list = k == 0 ? OpenSoftFontList(printerName, printer) : OpenCartridgeList(printerName, printer);
        bool found = false;
        for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
          found = EntryMatches(kinds[k], list, request);
          if (found) break;
        }
        // Must come before the list is freed, because the texts are copied out of its current
        // record.
        if (found) FillRequest(kinds[k], list, request, static_cast<WORD>(k + 1));
        RECLIST_Free(list);
        if (found) return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
