// The TrueType substitution list: defaults from the string resources of the
// font resource DLL ("face,font"), overridden by the pairs stored in printer
// data as a UTF-16LE multi-string of face and font alternating, ended by an
// empty string.
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/spoolaccess_ps.h"
#include "psui/core/prtdata.h"

namespace {

// Builds a linked list of TrueType faces and their substitute fonts, and converts it to and from
// the stored byte form. Loading starts from the defaults in the string resources and lays the
// stored pairs over them, if the stored version is 2. Saving flattens the list and then writes
// that version. Each node is one heap block that holds its own strings, and the caller releases
// the list with FreeSubTable.
size_t Length(LPCWSTR s) {
  size_t n = 0;
  while (s[n] != 0) n++;
  return n;
}

// Exact, case-sensitive match. The loop stops at the first difference or at the end of a, so the
// final comparison is true only when both strings end together.
bool SameText(LPCWSTR a, LPCWSTR b) {
  for (; *a != 0 && *a == *b; a++, b++) {
  }
  return *a == *b;
}

// The UTF-16 string that starts at unit `at` of the stored bytes, and the
// unit after its terminator; false when no terminator is inside the bytes.
bool StoredString(const BYTE* bytes, DWORD units, DWORD* at, std::u16string* out) {
  out->clear();
  for (DWORD i = *at; i < units; i++) {
    WCHAR c = Get16Le(bytes + 2 * i);
    if (c == 0) {
      *at = i + 1;
      return true;
    }
    out->push_back(c);
  }
  return false;
}

// Puts a node of the stored pair at the front, freeing a node of that face.
bool PutStoredPair(TTSUBSTNODE** head, const std::u16string& face, const std::u16string& font) {
  TTSUBSTNODE* node = NewSubstNode(face.c_str(), face.size(), font.c_str(), font.size());
  if (node == nullptr) return false;
  // The search moves a match to the front, so dropping the head is enough to unlink it. The new
  // node is allocated first, so a failed allocation leaves the list untouched.
  TTSUBSTNODE* found = FindTrueTypeSubst(head, node->face);
  if (found != nullptr) {
    *head = found->next;
    GlobalFree(found);
  }
  node->next = *head;
  *head = node;
  return true;
}

}  // namespace

// Node and strings share one block, so one GlobalFree releases all. GPTR zeroes the block, which
// supplies both terminators. Null when a length exceeds 65535 or memory runs out.
TTSUBSTNODE* NewSubstNode(LPCWSTR face, size_t faceLength, LPCWSTR font, size_t fontLength) {
  size_t bytes = sizeof(TTSUBSTNODE) + 2 * (faceLength + fontLength + 2);
  if (faceLength > 0xFFFF || fontLength > 0xFFFF) return nullptr;
  auto* node = static_cast<TTSUBSTNODE*>(GlobalAlloc(GPTR, bytes));
  if (node == nullptr) return nullptr;
  node->face = reinterpret_cast<LPWSTR>(node + 1);
  node->font = node->face + faceLength + 1;
  memcpy(node->face, face, 2 * faceLength);
  memcpy(node->font, font, 2 * fontLength);
  return node;
}

TTSUBSTNODE* GetSubTableResource(HMODULE module, UINT firstId) {
  TTSUBSTNODE* head = nullptr;
  if (module == nullptr) return nullptr;
  for (UINT id = firstId;; id++) {
    WCHAR text[256];
    int length = LoadStringW(module, id, text, 256);
    if (length <= 0) break;
    int comma = 0;
    while (comma < length && text[comma] != u',') comma++;
    // Skips a string with no comma, no face or no font. "Arial,Helvetica" has length 15 and comma
    // 5, leaving 9 units of font.
    if (comma == 0 || comma >= length - 1) continue;
    TTSUBSTNODE* node = NewSubstNode(text, comma, text + comma + 1, length - comma - 1);
    if (node == nullptr) break;
    node->next = head;
    head = node;
  }
  return head;
}

TTSUBSTNODE* AddSubTables(TTSUBSTNODE* list, TTSUBSTNODE* more) {
  if (list == nullptr) return more;
  TTSUBSTNODE* last = list;
  while (last->next != nullptr) last = last->next;
  last->next = more;
  return list;
}

TTSUBSTNODE* DefaultTrueTypeSubstTable(HMODULE fontResourceModule) {
  TTSUBSTNODE* list = nullptr;
  for (UINT first : kSubstRunIds) list = AddSubTables(list, GetSubTableResource(fontResourceModule, first));
  return list;
}

TTSUBSTNODE* FindTrueTypeSubst(TTSUBSTNODE** listHead, LPCWSTR face) {
  if (listHead == nullptr || face == nullptr) return nullptr;
  for (TTSUBSTNODE **link = listHead, *node = *listHead; node != nullptr; link = &node->next, node = node->next) {
    if (!SameText(node->face, face)) continue;
    *link = node->next;
    // If the match was already first, link is listHead itself, and these steps put the node back
    // where it was.
    node->next = *listHead;
    *listHead = node;
    return node;
  }
  return nullptr;
}

// A missing or empty font ends the merge, still with TRUE. FALSE means an allocation failed; pairs
// merged before that stay in the list.
BOOL MergeStoredSubstPairs(TTSUBSTNODE** head, const BYTE* bytes, DWORD size) {
  DWORD units = size / 2;
  DWORD at = 0;
  std::u16string face;
  std::u16string font;
  while (StoredString(bytes, units, &at, &face) && !face.empty()) {
    if (!StoredString(bytes, units, &at, &font) || font.empty()) break;
    if (!PutStoredPair(head, face, font)) return FALSE;
  }
  return TRUE;
}

TTSUBSTNODE* CurrentTrueTypeSubstTable(HANDLE printer, HMODULE fontResourceModule) {
  TTSUBSTNODE* list = DefaultTrueTypeSubstTable(fontResourceModule);
  DWORD version = 0;
  if (!GetRegSwitch(printer, u"TTFontSubTableVer", &version) || version != 2) return list;
  DWORD size = 0;
  PBYTE stored = GetPrinterDataFromRegistry(printer, &size, PAIR_TTSUBST);
  if (stored == nullptr) return list;
  MergeStoredSubstPairs(&list, stored, size);
  GlobalFree(stored);
  return list;
}

// Bytes, not units: Arial with Helvetica takes 5 + 9 + 2 = 16 units, so 32 bytes plus 2 for the
// closing empty string. An empty list gives 2.
DWORD SizeOfSubTable(const TTSUBSTNODE* list) {
  DWORD units = 0;
  for (; list != nullptr; list = list->next)
    units += static_cast<DWORD>(Length(list->face) + Length(list->font) + 2);
  return 2 * units + 2;
}

PBYTE BuildSubTableBytes(const TTSUBSTNODE* list, DWORD* size) {
  *size = SizeOfSubTable(list);
  auto* bytes = static_cast<PBYTE>(GlobalAlloc(GPTR, *size));
  if (bytes == nullptr) return nullptr;
  PBYTE p = bytes;
  for (; list != nullptr; list = list->next) {
    for (LPCWSTR s : {static_cast<LPCWSTR>(list->face), static_cast<LPCWSTR>(list->font)}) {
      for (; *s != 0; s++, p += 2) Put16Le(p, *s);
      // Steps over the terminator, already zero from GPTR.
      p += 2;
    }
  }
  return bytes;
}

BOOL SaveTrueTypeSubstTable(HANDLE printer, HMODULE /*fontResourceModule*/, const TTSUBSTNODE* list) {
  DWORD size = 0;
  PBYTE bytes = BuildSubTableBytes(list, &size);
  if (bytes == nullptr) return 0;
  BOOL saved = SavePrinterDataToRegistry(printer, bytes, size, PAIR_TTSUBST);
  GlobalFree(bytes);
  if (!saved) return 0;
  // The version goes last, because the loader ignores the pairs unless it reads 2.
  BYTE version[4];
  Put32Le(version, 2);
  return TvrSetPrinterData(printer, u"TTFontSubTableVer", REG_DWORD, version, 4) == ERROR_SUCCESS;
}

void FreeSubTable(TTSUBSTNODE* list) {
  while (list != nullptr) {
    // Read before the free, which takes the link with the node.
    TTSUBSTNODE* next = list->next;
    GlobalFree(list);
    list = next;
  }
}
