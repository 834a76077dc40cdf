// Registry keys: opening, creating, closing, deleting (one key, or a whole
// tree as shlwapi's SHDeleteKey does), enumerating subkeys, key information
// and flushing, in wide and ANSI forms.
#include <algorithm>
#include <cstring>

#include "internal.h"
#include "registry/regtree.h"
#include "text.h"

namespace tvr::reg {

// Walks `names` one level at a time from the parent's key, adding missing levels when `create` is
// set. The caller holds the lock. `*rights` goes in as the access asked for and comes back as
// MapAccess resolves it, while `*out` is written only on success.
LONG OpenOrCreateLocked(Registry& reg, const Handle& parent, const KeyNames& names, REGSAM* rights, bool create,
                        std::shared_ptr<Key>* out, DWORD* disposition) {
  // With no names the loop does not run, so the result is the parent's own key, checked against
  // the denials with freshly mapped rights.
  std::shared_ptr<Key> key = parent.key;
  // The folded path is only wanted for the denials; without any, skip it.
  const bool denials = !reg.denials.empty();
  std::u16string path = denials ? FoldedPath(*key) : std::u16string();
  bool made = false;
  for (size_t i = 0; i < names.size(); ++i) {
    // The path of the level that would hold the new key, taken before the name is appended. For
    // A\B below the parent, the second round has `above` ending in the folded A and `path` in the
    // folded B.
    std::u16string above;
    if (denials) {
      above = path;
      path += u'\\';
      path += Fold(names[i]);
    }
    auto child = FindChild(*key, names[i]);
    if (child == nullptr) {
      // The first level is judged by the rights of the caller's handle. Deeper levels have no
      // handle of their own, so there only the denials recorded for the containing path count, and
      // without denials they are allowed.
      bool allowed = create && (i == 0 ? NeedAccess(parent, KEY_CREATE_SUB_KEY) == ERROR_SUCCESS
                                       : !denials || (DeniedPathLocked(reg, above) & KEY_CREATE_SUB_KEY) == 0);
      // The order settles which error wins: a plain open of a missing key reports not found, and
      // the depth limit is looked at only once creation is allowed. A new key sits one level below
      // `key`, hence the + 1.
      LONG refused = !create ? ERROR_FILE_NOT_FOUND
                     : !allowed ? ERROR_ACCESS_DENIED
                     : KeyDepth(*key) + 1 > kMaxDepth ? ERROR_INVALID_PARAMETER
                     : ERROR_SUCCESS;
      if (refused != ERROR_SUCCESS) {
        // Levels made before the refusal stay in the tree, so the change must still be announced.
        // If A\B\C is refused at C after A and B were made, `key` is B here.
        if (made) ChangedLocked(reg, *key);
        return refused;
      }
      child = AddChild(*key, names[i]);
      key->serial = ++reg.changes;  // its list of subkeys changed
      made = true;
    }
    // Moves down only after the serial was set above, since that belongs to the key that gained a
    // child, not to the child.
    key = child;
  }
  // From here `path` names the final key, so these are the denials on the target itself and not on
  // the levels passed through.
  REGSAM denied = denials ? DeniedPathLocked(reg, path) : 0;
  *rights = MapAccess(*rights, denied);
  // One announcement for the whole walk, on the deepest key, however many levels were made.
  if (made) ChangedLocked(reg, *key);
  if (disposition != nullptr) *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // Tested on the mapped rights, not on the ones asked for. A key made above stays, and the
  // disposition is already set, even when the handle is refused here.
  if ((*rights & denied) != 0) return ERROR_ACCESS_DENIED;
  *out = key;
  return ERROR_SUCCESS;
}

}  // namespace tvr::reg

using namespace tvr::reg;

namespace {

// Opens or creates `subKey` below `key` into a new handle; *result is null
// on failure.
LONG OpenKeyCommon(HKEY key, LPCWSTR subKey, REGSAM access, bool create, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Only creation insists on a subkey string; an open may pass null.
  if (create && subKey == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  // Held until the new handle is stored, so no other call can delete the target or close the
  // parent handle between the steps.
  std::lock_guard guard(reg.lock);
  Handle parent;
  LONG error = ResolveHandleLocked(reg, key, &parent);
  if (error != ERROR_SUCCESS) return error;
  KeyNames names;
  error = SplitPath(tvr::View(subKey), &names);
  if (error != ERROR_SUCCESS) return error;
  std::shared_ptr<Key> target;
  // The handle records these rights as OpenOrCreateLocked leaves them, not the raw `access`, and
  // NeedAccess later judges calls by the handle.
  REGSAM rights = access;
  error = OpenOrCreateLocked(reg, parent, names, &rights, create, &target, disposition);
  if (error != ERROR_SUCCESS) return error;
  *result = NewHandleLocked(reg, std::move(target), rights);
  return ERROR_SUCCESS;
}

// RegOpenKey and RegCreateKey: as OpenKeyCommon with `access`, but answering
// the handle itself for an empty subkey.
LONG OpenKeyOrSame(HKEY key, LPCWSTR subKey, REGSAM access, bool create, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  // The lock is not taken yet on this path, because OpenKeyCommon takes it itself.
  if (subKey != nullptr && *subKey != u'\0') return OpenKeyCommon(key, subKey, access, create, result, nullptr);
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  // Resolved only to prove that the handle is valid. No second handle is made, so closing the
  // result closes the caller's own handle as well.
  LONG error = ResolveHandleLocked(reg, key, &handle);
  *result = error == ERROR_SUCCESS ? key : nullptr;
  return error;
}

// Whether the key is the top of a hive: HKEY_LOCAL_MACHINE, HKEY_USERS or
// a user's hive below it, which cannot be deleted.
bool IsHiveTop(const Key& key) {
  // HKEY_USERS\X counts as a top, since its parent is the root HKEY_USERS. HKEY_USERS\X\Software
  // does not, as its parent X is no root, and neither does a key directly below
  // HKEY_LOCAL_MACHINE.
  return key.parent == nullptr || (key.parent->parent == nullptr && key.parent->name == u"HKEY_USERS");
}

// Deletes a key: with `recursive` its subkeys go too, else it must have none.
LONG DeleteKeyCommon(HKEY key, LPCWSTR subKey, bool recursive) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle parent;
  LONG error = ResolveHandleLocked(reg, key, &parent);
  if (error != ERROR_SUCCESS) return error;
  KeyNames names;
  error = SplitPath(tvr::View(subKey), &names);
  if (error != ERROR_SUCCESS) return error;
  // An empty path means the handle's own key. That may be deleted through an opened handle, but
  // not through a predefined one.
  if (names.empty() && parent.predefined) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> target = WalkLocked(parent.key, names);
  if (target == nullptr) return ERROR_FILE_NOT_FOUND;
  // This also guarantees that the target has a parent, which the code below dereferences.
  if (IsHiveTop(*target)) return ERROR_ACCESS_DENIED;
  if (!recursive && !target->children.empty()) return ERROR_ACCESS_DENIED;
  // Deletion is decided by the denials on the target's path; the access the handle was opened with
  // is not asked for.
  if ((DeniedPathLocked(reg, FoldedPath(*target)) & DELETE) != 0) return ERROR_ACCESS_DENIED;
  // Read before the delete, so that announcing the change does not depend on what deletion leaves
  // in the target.
  Key* above = target->parent;
  DeleteSubtreeLocked(*target);
  ChangedLocked(reg, *above);
  return ERROR_SUCCESS;
}

// Empties a key of its subkeys and values (RegDeleteTree with no subkey).
LONG EmptyKey(HKEY key) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error != ERROR_SUCCESS) return error;
  // All the rights are checked before anything is removed, so a refusal leaves the key untouched.
  error = NeedAccess(handle, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (error != ERROR_SUCCESS) return error;
  while (!handle.key->children.empty()) DeleteSubtreeLocked(*handle.key->children.back());
  // The key itself stays, and handles to it go on working on an empty key.
  handle.key->values.clear();
  ChangedLocked(reg, *handle.key);
  return ERROR_SUCCESS;
}

// Copies a name with its NUL when it fits in `capacity` units.
template <typename C>
bool CopyName(std::basic_string_view<C> name, C* out, DWORD capacity) {
  // The capacity counts the NUL, so a name of 4 units needs 5. When it does not fit, nothing is
  // written, and a capacity of 0 fails even for an empty name.
  if (name.size() + 1 > capacity) return false;
  std::copy(name.begin(), name.end(), out);
  out[name.size()] = C(0);
  return true;
}

// The name of subkey `index` into *name, checking the rights to enumerate.
LONG SubKeyName(HKEY key, DWORD index, std::u16string* name, FILETIME* lastWrite) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error != ERROR_SUCCESS) return error;
  error = NeedAccess(handle, KEY_ENUMERATE_SUB_KEYS);
  if (error != ERROR_SUCCESS) return error;
  // This is how a caller's loop ends: with 3 subkeys, indexes 0 to 2 answer and 3 gives
  // ERROR_NO_MORE_ITEMS. The index is a position in the current list, so adding or deleting
  // subkeys between calls can shift what it refers to.
  if (index >= handle.key->children.size()) return ERROR_NO_MORE_ITEMS;
  // The reference holds only under the lock, which is why the name and time are copied out.
  const Key& child = *handle.key->children[index];
  *name = child.name;
  *lastWrite = child.lastWrite;
  return ERROR_SUCCESS;
}

// The common part of RegEnumKeyEx in both forms, over the name as given.
template <typename C>
LONG EnumKeyExCommon(HKEY key, DWORD index, C* name, LPDWORD nameLength, C* keyClass, LPDWORD classLength,
                     PFILETIME lastWrite, bool ansi) {
  if (name == nullptr || nameLength == nullptr) return ERROR_INVALID_PARAMETER;
  std::u16string wide;
  FILETIME written{};
  // The lock is released again when this returns; converting and copying below work on local
  // copies.
  LONG error = SubKeyName(key, index, &wide, &written);
  if (error != ERROR_SUCCESS) return error;
  std::basic_string<C> text;
  // A run-time test, so both branches are compiled for either C. Assigning through iterators lets
  // each of them build, as it converts unit by unit.
  if (ansi) {
    std::string narrow = WideToAnsi(wide);
    text.assign(narrow.begin(), narrow.end());
  } else {
    text.assign(wide.begin(), wide.end());
  }
  // On ERROR_MORE_DATA the caller's length stays as it was. On success it goes from a capacity
  // with the NUL to a length without it: 5 in, 4 out for a name of 4 units.
  if (!CopyName(std::basic_string_view<C>(text), name, *nameLength)) return ERROR_MORE_DATA;
  *nameLength = static_cast<DWORD>(text.size());
  // The class is always reported as empty, and only when both its buffer and its length are given.
  // Even the empty string needs room for its NUL.
  if (keyClass != nullptr && classLength != nullptr) {
    if (*classLength == 0) return ERROR_MORE_DATA;
    keyClass[0] = C(0);
    *classLength = 0;
  }
  if (lastWrite != nullptr) *lastWrite = written;
  return ERROR_SUCCESS;
}

// What GetKeyInfo gathers under the lock for QueryInfoCommon to hand out after it. The zeros
// matter: the maxima grow from them, so a key without subkeys or values reports 0.
struct KeyInfo {
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0, security = 0;
  FILETIME lastWrite{};
};

// Counts and longest lengths of a key, checking KEY_QUERY_VALUE.
LONG GetKeyInfo(HKEY key, KeyInfo* info) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error != ERROR_SUCCESS) return error;
  error = NeedAccess(handle, KEY_QUERY_VALUE);
  if (error != ERROR_SUCCESS) return error;
  const Key& k = *handle.key;
  info->subKeys = static_cast<DWORD>(k.children.size());
  // Lengths leave out the NUL: subkeys Run and Services give 8, so a caller needs room for 9.
  for (const auto& child : k.children) info->maxSubKey = std::max<DWORD>(info->maxSubKey, child->name.size());
  info->values = static_cast<DWORD>(k.values.size());
  for (const auto& v : k.values) {
    info->maxValueName = std::max<DWORD>(info->maxValueName, v.name.size());
    info->maxValue = std::max<DWORD>(info->maxValue, v.data.size());
  }
  // A key with no descriptor set reports the bare header, which is also the size RegGetKeySecurity
  // builds when there are no parts to give.
  info->security = k.security.empty() ? kSecurityHeader : k.security.size();
  info->lastWrite = k.lastWrite;
  return ERROR_SUCCESS;
}

// Fills the outputs of RegQueryInfoKey that are given; the class is empty.
template <typename C>
LONG QueryInfoCommon(HKEY key, C* keyClass, LPDWORD classLength, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityLength, PFILETIME lastWrite) {
  KeyInfo info;
  LONG error = GetKeyInfo(key, &info);
  if (error != ERROR_SUCCESS) return error;
  if (keyClass != nullptr && classLength != nullptr) {
    // Fails before any of the counts is written.
    if (*classLength == 0) return ERROR_MORE_DATA;
    keyClass[0] = C(0);
  }
  // Stands outside the block above so that a caller who passes a length without a buffer still
  // gets 0.
  if (classLength != nullptr) *classLength = 0;
  if (subKeys != nullptr) *subKeys = info.subKeys;
  if (maxSubKeyLength != nullptr) *maxSubKeyLength = info.maxSubKey;
  if (maxClassLength != nullptr) *maxClassLength = 0;
  if (values != nullptr) *values = info.values;
  if (maxValueNameLength != nullptr) *maxValueNameLength = info.maxValueName;
  if (maxValueLength != nullptr) *maxValueLength = info.maxValue;
  if (securityLength != nullptr) *securityLength = info.security;
  if (lastWrite != nullptr) *lastWrite = info.lastWrite;
  return ERROR_SUCCESS;
}

}  // namespace

// The reserved options argument is ignored. An injected error is returned before any argument is
// looked at, so `*result` is then left as it was; the other entry points here begin the same way.
extern "C" LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegOpenKeyExW")) return static_cast<LSTATUS>(*injected);
  return OpenKeyCommon(key, subKey, access, false, result, nullptr);
}

extern "C" LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegOpenKeyExA")) return static_cast<LSTATUS>(*injected);
  // The widened string is a temporary that lives until the end of the full expression, so the
  // pointer is good for the whole call but must not be kept.
  return OpenKeyCommon(key, WidenArg(subKey).get(), access, false, result, nullptr);
}

// Takes no access argument, so it asks for MAXIMUM_ALLOWED and leaves it to MapAccess to settle
// the rights.
extern "C" LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegOpenKeyW")) return static_cast<LSTATUS>(*injected);
  return OpenKeyOrSame(key, subKey, MAXIMUM_ALLOWED, false, result);
}

extern "C" LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegOpenKeyA")) return static_cast<LSTATUS>(*injected);
  return OpenKeyOrSame(key, WidenArg(subKey).get(), MAXIMUM_ALLOWED, false, result);
}

// The reserved argument, class, options and security attributes are accepted and ignored, so a new
// key takes no descriptor from them.
extern "C" LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access,
                                   LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (auto injected = tvr::InjectedError("RegCreateKeyExW")) return static_cast<LSTATUS>(*injected);
  return OpenKeyCommon(key, subKey, access, true, result, disposition);
}

extern "C" LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                                   LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (auto injected = tvr::InjectedError("RegCreateKeyExA")) return static_cast<LSTATUS>(*injected);
  return OpenKeyCommon(key, WidenArg(subKey).get(), access, true, result, disposition);
}

// Unlike RegOpenKeyW this asks for KEY_ALL_ACCESS, so a denial on the target that touches the
// mapped rights makes it fail.
extern "C" LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegCreateKeyW")) return static_cast<LSTATUS>(*injected);
  return OpenKeyOrSame(key, subKey, KEY_ALL_ACCESS, true, result);
}

extern "C" LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  if (auto injected = tvr::InjectedError("RegCreateKeyA")) return static_cast<LSTATUS>(*injected);
  return OpenKeyOrSame(key, WidenArg(subKey).get(), KEY_ALL_ACCESS, true, result);
}

extern "C" LSTATUS RegCloseKey(HKEY key) {
  if (auto injected = tvr::InjectedError("RegCloseKey")) return static_cast<LSTATUS>(*injected);
  // Predefined keys are not closed: the call succeeds and they stay usable.
  if (IsPredefined(key)) return ERROR_SUCCESS;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  // The count erased tells whether the handle was open, so closing the same one twice gives
  // ERROR_INVALID_HANDLE the second time.
  return reg.handles.erase(reinterpret_cast<ULONG_PTR>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Refuses a key that still has subkeys; SHDeleteKeyW and RegDeleteTreeW take them along.
extern "C" LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (auto injected = tvr::InjectedError("RegDeleteKeyW")) return static_cast<LSTATUS>(*injected);
  return DeleteKeyCommon(key, subKey, false);
}

extern "C" LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  if (auto injected = tvr::InjectedError("RegDeleteKeyA")) return static_cast<LSTATUS>(*injected);
  return DeleteKeyCommon(key, WidenArg(subKey).get(), false);
}

extern "C" DWORD SHDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (auto injected = tvr::InjectedError("SHDeleteKeyW")) return *injected;
  return static_cast<DWORD>(DeleteKeyCommon(key, subKey, true));
}

extern "C" DWORD SHDeleteKeyA(HKEY key, LPCSTR subKey) {
  if (auto injected = tvr::InjectedError("SHDeleteKeyA")) return *injected;
  return static_cast<DWORD>(DeleteKeyCommon(key, WidenArg(subKey).get(), true));
}

extern "C" LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  if (auto injected = tvr::InjectedError("RegDeleteTreeW")) return static_cast<LSTATUS>(*injected);
  // Null and an empty string differ: null empties the key and keeps it, while an empty string goes
  // on to delete the handle's key itself.
  return subKey == nullptr ? EmptyKey(key) : DeleteKeyCommon(key, subKey, true);
}

extern "C" LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  if (auto injected = tvr::InjectedError("RegDeleteTreeA")) return static_cast<LSTATUS>(*injected);
  // Null is tested on the caller's own pointer, before any widening.
  return subKey == nullptr ? EmptyKey(key) : DeleteKeyCommon(key, WidenArg(subKey).get(), true);
}

extern "C" LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                                 LPDWORD classLength, PFILETIME lastWrite) {
  if (auto injected = tvr::InjectedError("RegEnumKeyExW")) return static_cast<LSTATUS>(*injected);
  return EnumKeyExCommon<WCHAR>(key, index, name, nameLength, keyClass, classLength, lastWrite, false);
}

extern "C" LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR keyClass,
                                 LPDWORD classLength, PFILETIME lastWrite) {
  if (auto injected = tvr::InjectedError("RegEnumKeyExA")) return static_cast<LSTATUS>(*injected);
  return EnumKeyExCommon<CHAR>(key, index, name, nameLength, keyClass, classLength, lastWrite, true);
}

extern "C" LSTATUS RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD length) {
  if (auto injected = tvr::InjectedError("RegEnumKeyW")) return static_cast<LSTATUS>(*injected);
  // `length` is this function's own copy, so the length written back is dropped and the caller has
  // only the NUL to go by.
  return EnumKeyExCommon<WCHAR>(key, index, name, &length, nullptr, nullptr, nullptr, false);
}

extern "C" LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD length) {
  if (auto injected = tvr::InjectedError("RegEnumKeyA")) return static_cast<LSTATUS>(*injected);
  return EnumKeyExCommon<CHAR>(key, index, name, &length, nullptr, nullptr, nullptr, true);
}

extern "C" LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                                    LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                    LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityLength,
                                    PFILETIME lastWrite) {
  if (auto injected = tvr::InjectedError("RegQueryInfoKeyW")) return static_cast<LSTATUS>(*injected);
  return QueryInfoCommon<WCHAR>(key, keyClass, classLength, subKeys, maxSubKeyLength, maxClassLength, values,
                                maxValueNameLength, maxValueLength, securityLength, lastWrite);
}

extern "C" LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                                    LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                    LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityLength,
                                    PFILETIME lastWrite) {
  if (auto injected = tvr::InjectedError("RegQueryInfoKeyA")) return static_cast<LSTATUS>(*injected);
  return QueryInfoCommon<CHAR>(key, keyClass, classLength, subKeys, maxSubKeyLength, maxClassLength, values,
                               maxValueNameLength, maxValueLength, securityLength, lastWrite);
}

extern "C" LSTATUS RegFlushKey(HKEY key) {
  if (auto injected = tvr::InjectedError("RegFlushKey")) return static_cast<LSTATUS>(*injected);
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  // The handle is resolved only to reject a bad one. SaveLocked is given the whole registry, not
  // this key alone, and no particular right is required.
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error != ERROR_SUCCESS) return error;
  return SaveLocked(reg) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
