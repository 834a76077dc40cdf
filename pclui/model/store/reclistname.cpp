// Id-and-name lists over the record lists: clearing a value, storing and
// deleting an id's name, and reading a name back (hexadecimal names decoded).
#include "pclui/model/store/reclistname.h"

#include <cstring>
#include <string>

namespace {

constexpr WORD kIdKey = 1;
constexpr WORD kNameKey = 2;
constexpr RECITEMRULE kNameRules[] = {{kIdKey, kRecItemFixed, 2}, {kNameKey, kRecItemText, 0}};
constexpr RECLISTRULES kNameList = {kNameRules, 2};

// Moves the cursor to the first record whose item 1 is `id`; FALSE when none.
bool SeekId(HRECLIST list, WORD id) {
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* data = nullptr;
    if (RECLIST_FindItem(list, kIdKey, &data) && Get16Le(data) == id) return true;
  }
  return false;
}

// Moves the cursor to the first record whose item 2 equals `name` without
// regard to case; FALSE when none.
bool SeekName(HRECLIST list, LPCSTR name) {
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    const BYTE* data = nullptr;
    if (RECLIST_FindItem(list, kNameKey, &data) && lstrcmpiA(reinterpret_cast<LPCSTR>(data), name) == 0) return true;
  }
  return false;
}

// The text stored for a name: the name itself, or its first bytes in hex.
std::string StoredText(LPCSTR name, DWORD binaryLength) {
  if (binaryLength == 0) return name;
  static constexpr char kHex[] = "0123456789ABCDEF";
  DWORD count = binaryLength < kRecMaxBinaryName ? binaryLength : kRecMaxBinaryName;
  std::string text;
  for (DWORD i = 0; i < count; i++) {
    BYTE b = static_cast<BYTE>(name[i]);
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

BYTE HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<BYTE>(c - 'A' + 10);
  return 0;
}

}  // namespace

BOOL RECLIST_ClearValue(LPCSTR printerName, LPCSTR valueName) {
  HRECLIST list = RECLIST_OpenChecked(printerName, valueName, nullptr);
  if (list == nullptr) return FALSE;
  RECLIST_Clear(list);
  return RECLIST_Close(list);
}

BOOL RECLIST_PutIdName(LPCSTR printerName, LPCSTR valueName, int id, LPCSTR name, DWORD binaryLength) {
  if (id <= 0 || id > 0xFFFF || name == nullptr) return FALSE;
  HRECLIST list = RECLIST_OpenChecked(printerName, valueName, &kNameList);
  if (list == nullptr) return FALSE;
  // The name is compared as it will be stored, so a binary name is never
  // read past its given length.
  std::string text = StoredText(name, binaryLength);
  if (SeekId(list, static_cast<WORD>(id))) RECLIST_DeleteRecord(list);
  if (SeekName(list, text.c_str())) RECLIST_DeleteRecord(list);
  BYTE idBytes[2];
  Put16Le(idBytes, static_cast<WORD>(id));
  const RECITEM items[] = {{kIdKey, 2, idBytes}, {kNameKey, static_cast<WORD>(text.size() + 1), text.c_str()}};
  BOOL appended = text.size() + 1 <= 0xFFFF && RECLIST_AppendRecord(list, 2, items);
  BOOL stored = RECLIST_Close(list);
  return appended && stored;
}

BOOL RECLIST_DeleteId(LPCSTR printerName, LPCSTR valueName, int id) {
  if (id <= 0 || id > 0xFFFF) return FALSE;
  HRECLIST list = RECLIST_OpenChecked(printerName, valueName, &kNameList);
  if (list == nullptr) return FALSE;
  if (SeekId(list, static_cast<WORD>(id))) RECLIST_DeleteRecord(list);
  RECLIST_Close(list);
  return FALSE;
}

BOOL RECLIST_GetNameById(LPCSTR printerName, LPCSTR valueName, int id, LPBYTE buffer, DWORD bufferSize,
                         BOOL decode) {
  if (id <= 0 || id > 0xFFFF || buffer == nullptr || bufferSize == 0) return FALSE;
  HRECLIST list = RECLIST_OpenChecked(printerName, valueName, &kNameList);
  if (list == nullptr) return FALSE;
  const BYTE* data = nullptr;
  bool found = SeekId(list, static_cast<WORD>(id)) && RECLIST_FindItem(list, kNameKey, &data);
  if (found) {
    auto text = reinterpret_cast<LPCSTR>(data);
    size_t length = strlen(text);
    if (decode) {
      size_t count = length / 2 < bufferSize ? length / 2 : bufferSize;
      for (size_t i = 0; i < count; i++)
        buffer[i] = static_cast<BYTE>(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
    } else {
      size_t count = length < bufferSize - 1 ? length : bufferSize - 1;
      memcpy(buffer, text, count);
      buffer[count] = 0;
    }
  }
  RECLIST_Free(list);
  return found;
}
