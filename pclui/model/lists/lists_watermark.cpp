// The watermark list ("Watermark") of a printer: reading, adding or
// replacing, deleting, listing and updating watermark records, new ids and
// lookups by id and name.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/lists/lists_internal.h"

namespace {

// The first four names are item keys, but kValueCount is a count: the four values use keys 6 to 9,
// reached as kFirstValue + i.
enum : WORD { kText = 3, kFont = 4, kColour = 5, kFirstValue = 6, kValueCount = 4 };
// Size of the text buffer that callers of FindWatermarkInList and GetWatermark must supply; longer
// texts are cut to 63 characters.
constexpr int kTextSize = 64;

// Keys 6 to 9 are written out here and again in PutWatermarkInList, while the reader computes them
// from kFirstValue; a change to the numbering must reach all three places.
constexpr RECITEMRULE kRules[] = {
    {kListIdKey, kRecItemFixed, 2}, {kListNameKey, kRecItemText, 0}, {kText, kRecItemText, 0},
    {kFont, kRecItemFixed, kWatermarkFontSize}, {kColour, kRecItemFixed, 4}, {6, kRecItemFixed, 2},
    {7, kRecItemFixed, 2}, {8, kRecItemFixed, 2}, {9, kRecItemFixed, 2},
};
constexpr RECLISTRULES kWatermarkRules = {kRules, sizeof kRules / sizeof kRules[0]};

// Points *out at item `key`; false when it is asked for and absent.
bool Want(HRECLIST list, WORD key, const BYTE** out) {
  if (out == nullptr) return true;
  return RECLIST_FindItem(list, key, out) != FALSE;
}

}  // namespace

HRECLIST OpenWatermarkList(LPCSTR printerName) {
  return RECLIST_OpenChecked(printerName, kWatermarkValue, &kWatermarkRules);
}

// `values`, when given, is an array of kValueCount pointers, one for each value item. The lookups
// go on after a missing item, so the others are still set, but the answer is then FALSE.
BOOL GetWatermarkItems(HRECLIST list, const BYTE** id, LPCSTR* name, LPCSTR* text, const BYTE** font,
                       const BYTE** colour, const BYTE** values) {
  bool all = Want(list, kListIdKey, id) && true;
  all = Want(list, kListNameKey, reinterpret_cast<const BYTE**>(name)) && all;
  all = Want(list, kText, reinterpret_cast<const BYTE**>(text)) && all;
  all = Want(list, kFont, font) && all;
  all = Want(list, kColour, colour) && all;
  for (WORD i = 0; values != nullptr && i < kValueCount; i++)
    all = Want(list, static_cast<WORD>(kFirstValue + i), &values[i]) && all;
  return all;
}

// Gives the lowest free id from 1 up, unlike new macro ids, which start near the top. 0 means that
// all 32767 are taken.
WORD GetNewWatermarkId(HRECLIST list) {
  ListIdBits used;
  ListUsedIds(list, &used);
  for (DWORD id = 1; id < used.size(); id++)
    if (!used.test(id)) return static_cast<WORD>(id);
  return 0;
}

// Changes an open list and leaves closing it to the caller, so several changes can share one open
// and one store. The answer is the id used, or 0 on failure.
WORD PutWatermarkInList(HRECLIST list, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                        const WORD* values) {
  if (list == nullptr || !ListHasName(name) || !ListHasName(text) || font == nullptr || id > 0x7FFF) return 0;
  size_t nameBytes = strlen(name) + 1;
  size_t textBytes = strlen(text) + 1;
  if (nameBytes > kRecMaxRecord || textBytes > kRecMaxRecord) return 0;
  // Chosen before the old records go. With "Draft" as 1 and "Copy" as 2, putting "Draft" under id
  // 0 stores it as 3 and removes 1.
  if (id == 0) id = GetNewWatermarkId(list);
  if (id == 0) return 0;
  // The id and the name may belong to two different records; both are removed to keep each unique
  // in the list.
  if (ListSeek(list, id, nullptr, false)) RECLIST_DeleteRecord(list);
  if (ListSeek(list, 0, name, true)) RECLIST_DeleteRecord(list);
  BYTE idBytes[2], colourBytes[4], valueBytes[kValueCount][2];
  Put16Le(idBytes, id);
  Put32Le(colourBytes, colour);
  // Without `values` four zeros are stored, so the value items exist in each record written here
  // and a later read that asks for them does not fail.
  for (WORD i = 0; i < kValueCount; i++) Put16Le(valueBytes[i], values != nullptr ? values[i] : 0);
  const RECITEM items[] = {
      {kListIdKey, 2, idBytes},
      {kListNameKey, static_cast<WORD>(nameBytes), name},
      {kText, static_cast<WORD>(textBytes), text},
      {kFont, kWatermarkFontSize, font},
      {kColour, 4, colourBytes},
      {6, 2, valueBytes[0]},
      {7, 2, valueBytes[1]},
      {8, 2, valueBytes[2]},
      {9, 2, valueBytes[3]},
  };
  return RECLIST_AppendRecord(list, sizeof items / sizeof items[0], items) ? id : 0;
}

WORD AddWatermarkRecord(LPCSTR printerName, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                        const WORD* values) {
  // The same tests as in PutWatermarkInList, made early so that bad arguments do not even open the
  // list.
  if (!ListHasName(name) || !ListHasName(text) || font == nullptr || id > 0x7FFF) return 0;
  HRECLIST list = OpenWatermarkList(printerName);
  if (list == nullptr) return 0;
  const WORD stored = PutWatermarkInList(list, id, name, text, font, colour, values);
  // The put may have deleted old records before failing, so the list is released here and not
  // handed to RECLIST_Close.
  if (stored == 0) {
    RECLIST_Free(list);
    return 0;
  }
  return RECLIST_Close(list) ? stored : 0;
}

// Removes the first match from an open list; the caller must still close the list to store the
// change. Unlike DeleteWatermarkRecord, it reports a missing record as FALSE.
BOOL RemoveWatermarkInList(HRECLIST list, WORD id, LPCSTR name) {
  if (list == nullptr || !ListSeek(list, id, name, true)) return FALSE;
  RECLIST_DeleteRecord(list);
  return TRUE;
}

BOOL DeleteWatermarkRecord(LPCSTR printerName, WORD id, LPCSTR name) {
  HRECLIST list = OpenWatermarkList(printerName);
  if (list == nullptr) return FALSE;
  // The result is ignored on purpose: deleting a watermark that is not there still succeeds if the
  // list closes well.
  RemoveWatermarkInList(list, id, name);
  return RECLIST_Close(list);
}

WORD EnumWatermarks(LPCSTR printerName, LPWORD* ids, LPSTR* names) {
  HRECLIST list = OpenWatermarkList(printerName);
  // Watermarks have no third block, hence the zero sizes and the NULL procedure.
  WORD count = ListEnumerate(list, ids, names, nullptr, 0, 0, nullptr, nullptr);
  RECLIST_Free(list);
  return count;
}

// The text decides between the two actions: with a text the watermark is added or replaced,
// without one it is deleted by id and name.
BOOL UpdateWatermark(LPCSTR printerName, WORD id, LPCSTR name, LPCSTR text, const BYTE* font, DWORD colour,
                     const WORD* values) {
  if (ListHasName(text)) return AddWatermarkRecord(printerName, id, name, text, font, colour, values) != 0;
  // With neither id nor name the deletion would match any record and remove the first one, so the
  // call ends here as a success.
  if (id == 0 && !ListHasName(name)) return TRUE;
  return DeleteWatermarkRecord(printerName, id, name);
}

// Reads only what the caller has a pointer for. The copies start after all wanted items were
// found, so on FALSE the caller's buffers are unchanged.
BOOL FindWatermarkInList(HRECLIST list, WORD id, LPCSTR name, LPSTR text, BYTE* font, DWORD* colour,
                         WORD* values) {
  if (list == nullptr || !ListSeek(list, id, name, true)) return FALSE;
  LPCSTR textItem = nullptr;
  const BYTE *fontItem = nullptr, *colourItem = nullptr, *valueItems[kValueCount] = {};
  // Items not asked for are passed as NULL, so their absence from the record does not make the
  // lookup fail.
  const BOOL found = GetWatermarkItems(list, nullptr, nullptr, text != nullptr ? &textItem : nullptr,
                                       font != nullptr ? &fontItem : nullptr, colour != nullptr ? &colourItem : nullptr,
                                       values != nullptr ? valueItems : nullptr);
  if (!found) return FALSE;
  if (text != nullptr) ListCopyText(text, kTextSize, textItem);
  if (font != nullptr) memcpy(font, fontItem, kWatermarkFontSize);
  if (colour != nullptr) *colour = Get32Le(colourItem);
  for (WORD i = 0; values != nullptr && i < kValueCount; i++) values[i] = Get16Le(valueItems[i]);
  return TRUE;
}

BOOL GetWatermark(LPCSTR printerName, WORD id, LPCSTR name, LPSTR text, BYTE* font, DWORD* colour, WORD* values) {
  HRECLIST list = OpenWatermarkList(printerName);
  if (list == nullptr) return FALSE;
  const BOOL found = FindWatermarkInList(list, id, name, text, font, colour, values);
  // Released only after the find has copied its results, because the item pointers it works with
  // lead into the list.
  RECLIST_Free(list);
  return found;
}

WORD GetWatermarkIdByName(LPCSTR printerName, LPCSTR name) {
  // Returns early, as an empty name cannot identify a watermark.
  if (!ListHasName(name)) return 0;
  HRECLIST list = OpenWatermarkList(printerName);
  WORD found = ListIdByName(list, name);
  RECLIST_Free(list);
  return found;
}

// Wildcard ids are off here, so id 0 does not fall back to the first record. The answer is the
// length after cutting: "Confidential" with size 8 gives "Confide" and 7.
int WatermarkNameInList(HRECLIST list, WORD id, LPSTR buffer, int size) {
  if (list == nullptr || !ListSeek(list, id, nullptr, false)) return 0;
  LPCSTR name = ListText(list, kListNameKey);
  if (name == nullptr || buffer == nullptr || size <= 0) return 0;
  ListCopyText(buffer, size, name);
  return lstrlenA(buffer);
}

int GetWatermarkNameById(LPCSTR printerName, WORD id, LPSTR buffer, int size) {
  HRECLIST list = OpenWatermarkList(printerName);
  // A list that failed to open needs no test of its own here, since WatermarkNameInList answers 0
  // for NULL.
  const int length = WatermarkNameInList(list, id, buffer, size);
  RECLIST_Free(list);
  return length;
}

// Applies the same item rules as OpenWatermarkList, but to bytes in memory, so the put, remove,
// find and name functions that take a list work on the result too.
HRECLIST WatermarkListFromBytes(const BYTE* bytes, DWORD size) {
  return RECLIST_FromBytes(bytes, size, &kWatermarkRules);
}
