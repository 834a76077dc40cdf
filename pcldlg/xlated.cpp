// The translated-resource exports: the key tables that map VJKEW2DA's string
// and bitmap keys to ids of the language resource DLL, the lookups, and the
// tray-name table.
#include "pcldlg/xlated.h"

#include "pcldlg/dlgmodule.h"
#include "res_ids.h"

namespace {

// One entry of a lookup table. MapKey compares key and hands back id, so an id of 0 in a table
// could not be told from a key that is missing.
struct KeyPair {
  DWORD key;
  DWORD id;
};

// String keys, searched from the first pair.
constexpr KeyPair kStringKeys[] = {
    {1, 6007},    {2, 6010},    {3, 6011},    {4, 6012},    {5, 6013},    {6, 6014},    {7, 6015},
    {8, 6016},    {9, 6017},    {10, 6018},   {11, 6019},   {12, 6020},   {1000, 6104}, {1001, 6105},
    {1002, 6106}, {1003, 6107}, {1004, 6108}, {1005, 6109}, {1006, 6110}, {1007, 6111}, {1008, 6112},
    {1009, 6113}, {1010, 6114}, {1011, 6115}, {1012, 6116}, {1023, 6761}, {1013, 6117}, {1014, 6120},
    {1015, 6118}, {1019, 6757}, {1020, 6758}, {1021, 6759}, {1022, 6760}, {1016, 6119}, {1017, 6713},
    {1018, 6714}, {13, 6081},   {14, 6082},   {15, 6083},   {16, 6084},   {17, 6085},   {18, 6086},
    {19, 6087},   {20, 6088},   {21, 6591},   {22, 6592},   {23, 6006},   {3003, 6628}, {3004, 6629},
};
// The pairs are not in key order (1023 stands between 1012 and 1013), so a binary search would
// miss entries.
static_assert(sizeof kStringKeys / sizeof kStringKeys[0] == 49);

// Bitmap keys.
constexpr KeyPair kResourceKeys[] = {{10000, IDB_DL_JOBEND_1}, {10001, IDB_DL_JOBEND_2}, {10002, IDB_DL_JOBEND_3}};

// Tray names by tray index.
constexpr WORD kTrayNames[] = {6090, 6091, 6092, 6094, 6095, 6093, 6097, 6096,
                               6098, 6099, 6100, 6101, 6102, 6103, 6257};
static_assert(sizeof kTrayNames / sizeof kTrayNames[0] == 15);

// Scans from the front and stops at the first match, so a duplicate key further on would never be
// reached. In the string table 1023 gives 6761, while 24 has no pair and gives 0.
template <size_t N>
UINT MapKey(const KeyPair (&table)[N], DWORD key) {
  for (const KeyPair& pair : table)
    if (pair.key == key) return pair.id;
  return 0;
}

// The resource of a request in the language DLL, or NULL.
HRSRC FindXlatedResource(const XLATEDRESREQ* request) {
  if (request == nullptr || gLanguageDll == nullptr) return nullptr;
  // A nonzero kind passes the id through unmapped; kind 0 treats it as a key, so 10001 becomes
  // IDB_DL_JOBEND_2.
  const UINT id = request->kind != 0 ? request->id : MapResourceKey(request->id);
  if (id == 0) return nullptr;
  return FindResourceW(gLanguageDll, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(request->resourceType));
}

}  // namespace

UINT MapStringKey(DWORD key) { return MapKey(kStringKeys, key); }
UINT MapResourceKey(DWORD key) { return MapKey(kResourceKeys, key); }

TVR_EXPORT int WINAPI LoadXlatedString(PXLATEDSTRINGREQ request) {
  if (request == nullptr || request->buffer == nullptr || gLanguageDll == nullptr) return 0;
  const UINT id = request->kind != 0 ? request->id : MapStringKey(request->id);
  if (id == 0) return 0;
  // The length counts the terminating null, so a longer string is cut to fit, and the count
  // returned leaves the null out.
  return LoadStringA(gLanguageDll, id, request->buffer, request->bufferLength);
}

TVR_EXPORT HGLOBAL WINAPI LoadXlatedResource(PXLATEDRESREQ request) {
  HRSRC found = FindXlatedResource(request);
  // The handle belongs to the loaded module: callers reach the bytes with LockResource and must
  // not free it with GlobalFree.
  return found != nullptr ? LoadResource(gLanguageDll, found) : nullptr;
}

TVR_EXPORT DWORD WINAPI GetSizeofXlatedResource(PXLATEDRESREQ request) {
  HRSRC found = FindXlatedResource(request);
  return found != nullptr ? SizeofResource(gLanguageDll, found) : 0;
}

TVR_EXPORT WORD WINAPI GetTrayID(WORD index) {
  // The index is unsigned, so one comparison bounds it: 5 gives 6093, 14 gives 6257 and 15 gives
  // 0.
  return index < sizeof kTrayNames / sizeof kTrayNames[0] ? kTrayNames[index] : 0;
}
