// Record lists: the checks of stored bytes, loading a list from printer data
// or from bytes, writing it back, and the cursor, find, delete and append
// operations on the list's movable block.
#include "common/reclist.h"

#include <cstring>

#include "common/spoolaccess.h"

namespace {

// Tries of the value read when another writer grows the value between the
// size query and the read.
constexpr int kReadTries = 3;

// The rule of `key`, or NULL.
const RECITEMRULE* FindRule(const RECLISTRULES* rules, WORD key) {
  if (rules == nullptr) return nullptr;
  for (DWORD i = 0; i < rules->count; i++)
    if (rules->rules[i].key == key) return &rules->rules[i];
  return nullptr;
}

// Whether the `length` data bytes of an item satisfy its rule.
bool ItemKeepsRule(const RECITEMRULE* rule, const BYTE* data, DWORD length) {
  if (rule == nullptr || rule->kind == kRecItemAny) return true;
  if (rule->kind == kRecItemFixed) return length == rule->size;
  return length > 0 && memchr(data, 0, length) != nullptr;
}

// Whether the record at `p` of `length` bytes (already within the list) is
// well formed.
bool RecordIsSound(const BYTE* p, DWORD length, const RECLISTRULES* rules) {
  DWORD at = kRecLengthWord;
  while (length - at >= kRecItemHead) {
    WORD key = Get16Le(p + at);
    WORD itemLength = Get16Le(p + at + 2);
    if (itemLength < kRecItemExtra || itemLength > length - at) return false;
    if (key == 0) return itemLength == kRecEndItem && at + kRecEndItem == length;
    if (!ItemKeepsRule(FindRule(rules, key), p + at + kRecItemHead, itemLength - kRecItemExtra)) return false;
    at += itemLength;
  }
  return false;
}

// Pointer to the current record, or NULL at the end.
const BYTE* CurrentRecord(HRECLIST list) {
  if (list == nullptr || list->data == nullptr || list->cursor >= list->size) return nullptr;
  return list->data + list->cursor;
}

// Replaces the list's block by `bytes` (moved in), locking it.
void AdoptBlock(HRECLIST list, HGLOBAL block, DWORD size) {
  list->block = block;
  list->data = block != nullptr ? static_cast<LPBYTE>(GlobalLock(block)) : nullptr;
  list->size = list->data != nullptr ? size : 0;
  list->cursor = 0;
}

// Frees the block and makes the list empty.
void DropBlock(HRECLIST list) {
  if (list->block != nullptr) {
    GlobalUnlock(list->block);
    GlobalFree(list->block);
  }
  list->block = nullptr;
  list->data = nullptr;
  list->size = 0;
  list->cursor = 0;
}

// Moves the sound records of the `size` bytes at `bytes` to their front, in
// order, and answers their total size. A record whose length word is sound
// but whose items break the format is dropped and the walk goes on after it;
// a length word that cannot be a record's (or bytes too few for one) ends
// the walk, since nothing after it can be found.
DWORD KeepSoundRecords(BYTE* bytes, DWORD size, const RECLISTRULES* rules) {
  DWORD kept = 0;
  for (DWORD at = 0; size - at >= kRecLengthWord;) {
    const DWORD length = Get16Le(bytes + at);
    if (length < kRecMinRecord || length > size - at) break;
    if (RecordIsSound(bytes + at, length, rules)) {
      memmove(bytes + kept, bytes + at, length);
      kept += length;
    }
    at += length;
  }
  return kept;
}

// Takes `block` of `size` read bytes as the list. Bytes that are not a
// REG_BINARY value give an empty list; bytes that break the format keep
// their sound records. Either way the list is marked damaged, so that the
// next change writes back what was kept.
void AcceptBytes(HRECLIST list, HGLOBAL block, DWORD size, DWORD type, const RECLISTRULES* rules) {
  AdoptBlock(list, block, size);
  if (size == 0 || list->data == nullptr) {
    DropBlock(list);
    return;
  }
  if (type == REG_BINARY && RECLIST_CheckBytes(list->data, size, rules)) return;
  const DWORD kept = type == REG_BINARY ? KeepSoundRecords(list->data, size, rules) : 0;
  if (kept == 0) {
    DropBlock(list);
  } else {
    GlobalUnlock(list->block);
    HGLOBAL shrunk = GlobalReAlloc(list->block, kept, GMEM_MOVEABLE);
    if (shrunk != nullptr) list->block = shrunk;
    list->data = static_cast<LPBYTE>(GlobalLock(list->block));
    list->size = kept;
  }
  list->damaged = TRUE;
  SetLastError(ERROR_INVALID_DATA);
}

// Opens the printer for the list: with PRINTER_ALL_ACCESS, else (when
// `allowRead`) with default access. NULL when neither works.
HANDLE OpenListPrinter(LPCSTR printerName, bool allowRead) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterA(const_cast<LPSTR>(printerName), &printer, &all)) return printer;
  if (allowRead && OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr)) return printer;
  return nullptr;
}

// Reads the value into the list. FALSE (error as the last error) when its
// size cannot be asked for, it cannot be read, or memory runs out.
BOOL LoadValue(HRECLIST list, HANDLE printer, const RECLISTRULES* rules) {
  DWORD needed = 0;
  DWORD type = 0;
  DWORD result = TvrGetPrinterDataA(printer, list->valueName, &type, nullptr, 0, &needed);
  if (result == ERROR_FILE_NOT_FOUND) return TRUE;
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
    SetLastError(result);
    return FALSE;
  }
  for (int tries = 0; needed > 0 && tries < kReadTries; tries++) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, needed);
    LPBYTE bytes = block != nullptr ? static_cast<LPBYTE>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
      GlobalFree(block);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    DWORD got = 0;
    result = TvrGetPrinterDataA(printer, list->valueName, &type, bytes, needed, &got);
    GlobalUnlock(block);
    if (result == ERROR_SUCCESS) {
      AcceptBytes(list, block, got <= needed ? got : 0, type, rules);
      return TRUE;
    }
    GlobalFree(block);
    if (result != ERROR_MORE_DATA || got <= needed) break;
    needed = got;
  }
  if (needed == 0) return TRUE;
  // The value has a size but could not be read. It stays stored as it is and
  // no list is opened: an edit of the empty list in its place would write
  // over every record when it closed.
  SetLastError(result != ERROR_SUCCESS ? result : ERROR_READ_FAULT);
  return FALSE;
}

// A zero-filled handle with copies of the names; NULL when memory runs out.
HRECLIST NewList(LPCSTR printerName, LPCSTR valueName) {
  auto list = static_cast<HRECLIST>(LocalAlloc(LPTR, sizeof(RECLIST)));
  if (list == nullptr) return nullptr;
  int length = printerName != nullptr ? lstrlenA(printerName) : 0;
  list->printerName = static_cast<LPSTR>(LocalAlloc(LPTR, static_cast<SIZE_T>(length) + 1));
  if (list->printerName == nullptr) {
    LocalFree(list);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (length > 0) memcpy(list->printerName, printerName, static_cast<size_t>(length));
  if (valueName != nullptr) lstrcpynA(list->valueName, valueName, kRecValueNameSize);
  return list;
}

// Resizes the block to `size` bytes, keeping the first min(old, new) bytes;
// a shrink that fails keeps the larger block. FALSE when growing fails.
bool ResizeBlock(HRECLIST list, DWORD size) {
  if (size == 0) {
    DropBlock(list);
    return true;
  }
  if (list->block == nullptr) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) return false;
    list->block = block;
    list->data = static_cast<LPBYTE>(GlobalLock(block));
    if (list->data != nullptr) return true;
    GlobalFree(block);
    list->block = nullptr;
    return false;
  }
  GlobalUnlock(list->block);
  HGLOBAL grown = GlobalReAlloc(list->block, size, GMEM_MOVEABLE);
  if (grown != nullptr) list->block = grown;
  list->data = static_cast<LPBYTE>(GlobalLock(list->block));
  return grown != nullptr || size < list->size;
}

}  // namespace

BOOL RECLIST_CheckBytes(const BYTE* bytes, DWORD size, const RECLISTRULES* rules) {
  if (size > 0 && bytes == nullptr) return FALSE;
  DWORD at = 0;
  while (at < size) {
    if (size - at < kRecLengthWord) return FALSE;
    DWORD length = Get16Le(bytes + at);
    if (length < kRecMinRecord || length > size - at) return FALSE;
    if (!RecordIsSound(bytes + at, length, rules)) return FALSE;
    at += length;
  }
  return TRUE;
}

HRECLIST RECLIST_Open(LPCSTR printerName, LPCSTR valueName) {
  return RECLIST_OpenChecked(printerName, valueName, nullptr);
}

HRECLIST RECLIST_OpenChecked(LPCSTR printerName, LPCSTR valueName, const RECLISTRULES* rules) {
  if (printerName == nullptr || valueName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HRECLIST list = NewList(printerName, valueName);
  if (list == nullptr) return nullptr;
  HANDLE printer = OpenListPrinter(printerName, true);
  if (printer == nullptr) {
    DWORD error = GetLastError();
    RECLIST_Free(list);
    SetLastError(error);
    return nullptr;
  }
  BOOL loaded = LoadValue(list, printer, rules);
  DWORD error = GetLastError();
  ClosePrinter(printer);
  if (!loaded) {
    RECLIST_Free(list);
    list = nullptr;
  }
  SetLastError(error);
  return list;
}

HRECLIST RECLIST_FromBytes(const BYTE* bytes, DWORD size, const RECLISTRULES* rules) {
  HRECLIST list = NewList(nullptr, nullptr);
  if (list == nullptr || size == 0) return list;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* copy = block != nullptr ? static_cast<LPBYTE>(GlobalLock(block)) : nullptr;
  if (copy == nullptr) {
    GlobalFree(block);
    RECLIST_Free(list);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  memcpy(copy, bytes, size);
  GlobalUnlock(block);
  AcceptBytes(list, block, size, REG_BINARY, rules);
  return list;
}

BOOL RECLIST_Close(HRECLIST list) {
  if (list == nullptr) return TRUE;
  BOOL stored = TRUE;
  DWORD error = ERROR_SUCCESS;
  if (list->changed && list->printerName[0] != '\0') {
    HANDLE printer = OpenListPrinter(list->printerName, false);
    if (printer == nullptr) {
      stored = FALSE;
      error = GetLastError();
    } else {
      static const BYTE kNothing = 0;
      const BYTE* bytes = list->size > 0 ? list->data : &kNothing;
      error = TvrSetPrinterDataA(printer, list->valueName, REG_BINARY, bytes, list->size);
      stored = error == ERROR_SUCCESS;
      ClosePrinter(printer);
    }
  }
  RECLIST_Free(list);
  if (!stored) SetLastError(error);
  return stored;
}

void RECLIST_Free(HRECLIST list) {
  if (list == nullptr) return;
  DropBlock(list);
  LocalFree(list->printerName);
  LocalFree(list);
}

BOOL RECLIST_First(HRECLIST list) {
  if (list == nullptr) return FALSE;
  list->cursor = 0;
  return list->size > 0;
}

BOOL RECLIST_Next(HRECLIST list) {
  const BYTE* record = CurrentRecord(list);
  if (record == nullptr) return FALSE;
  list->cursor += Get16Le(record);
  return list->cursor < list->size;
}

BOOL RECLIST_FindItem(HRECLIST list, WORD key, const BYTE** data) {
  WORD length = 0;
  return RECLIST_FindItemEx(list, key, data, &length);
}

BOOL RECLIST_FindItemEx(HRECLIST list, WORD key, const BYTE** data, WORD* length) {
  if (data != nullptr) *data = nullptr;
  if (length != nullptr) *length = 0;
  const BYTE* record = CurrentRecord(list);
  if (record == nullptr || key == 0) return FALSE;
  // The bytes were checked when loaded and every append is well formed, so
  // the chain ends with the end item inside the record.
  DWORD recordLength = Get16Le(record);
  for (DWORD at = kRecLengthWord; recordLength - at >= kRecItemHead;) {
    WORD itemKey = Get16Le(record + at);
    WORD itemLength = Get16Le(record + at + 2);
    if (itemKey == 0 || itemLength < kRecItemExtra || itemLength > recordLength - at) return FALSE;
    if (itemKey == key) {
      if (data != nullptr) *data = record + at + kRecItemHead;
      if (length != nullptr) *length = static_cast<WORD>(itemLength - kRecItemExtra);
      return TRUE;
    }
    at += itemLength;
  }
  return FALSE;
}

void RECLIST_DeleteRecord(HRECLIST list) {
  const BYTE* record = CurrentRecord(list);
  if (record == nullptr) return;
  DWORD length = Get16Le(record);
  DWORD tail = list->size - list->cursor - length;
  memmove(list->data + list->cursor, list->data + list->cursor + length, tail);
  DWORD cursor = list->cursor;
  DWORD size = list->size - length;
  ResizeBlock(list, size);
  list->size = size;
  list->cursor = size > 0 ? cursor : 0;
  list->changed = TRUE;
}

void RECLIST_Clear(HRECLIST list) {
  // A damaged list reads as empty, but clearing it still asks for an empty
  // stored list.
  if (list == nullptr || (list->size == 0 && !list->damaged)) return;
  DropBlock(list);
  list->changed = TRUE;
}

BOOL RECLIST_AppendRecord(HRECLIST list, DWORD count, const RECITEM* items) {
  if (list == nullptr || count == 0 || items == nullptr) return FALSE;
  DWORD length = kRecLengthWord + kRecEndItem;
  for (DWORD i = 0; i < count; i++) {
    if (items[i].key == 0 || (items[i].length > 0 && items[i].data == nullptr)) return FALSE;
    length += kRecItemExtra + items[i].length;
    if (length > kRecMaxRecord) return FALSE;
  }
  DWORD start = list->size;
  if (!ResizeBlock(list, start + length)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  BYTE* p = list->data + start;
  Put16Le(p, static_cast<WORD>(length));
  p += kRecLengthWord;
  for (DWORD i = 0; i < count; i++) {
    Put16Le(p, items[i].key);
    Put16Le(p + 2, static_cast<WORD>(items[i].length + kRecItemExtra));
    if (items[i].length > 0) memcpy(p + kRecItemHead, items[i].data, items[i].length);
    p[kRecItemHead + items[i].length] = 0;
    p += kRecItemExtra + items[i].length;
  }
  Put16Le(p, 0);
  Put16Le(p + 2, kRecEndItem);
  p[4] = 0;
  list->size = start + length;
  list->cursor = start;
  list->changed = TRUE;
  return TRUE;
}

const BYTE* RECLIST_Bytes(HRECLIST list, DWORD* size) {
  if (size != nullptr) *size = list != nullptr ? list->size : 0;
  return list != nullptr && list->size > 0 ? list->data : nullptr;
}
