// Registry values: reading with the size protocol, writing, deleting and
// enumerating, and the default-value forms RegQueryValue and RegSetValue. The
// ANSI forms convert string data with the ANSI code page.
#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "internal.h"
#include "registry/regtree.h"
#include "text.h"

using namespace tvr::reg;

namespace {

// Whether the ANSI forms convert data of this type.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// UTF-16LE bytes as text (an odd last byte is dropped) and back.
std::u16string BytesToWide(const std::vector<BYTE>& data) {
  // Any NUL in the data becomes a character like the others, so 6 bytes holding "AB" and its NUL
  // give 3 characters, and 7 bytes give the same 3.
  std::u16string text(data.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = Get16Le(data.data() + 2 * i);
  return text;
}

std::vector<BYTE> WideToBytes(std::u16string_view text) {
  // No NUL is added here. A caller that wants one stored appends it to the text first, as
  // RegSetValueW and RegSetValueA do.
  std::vector<BYTE> data(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) Put16Le(data.data() + 2 * i, text[i]);
  return data;
}

// The data as the ANSI forms see it: strings in the ANSI code page.
std::vector<BYTE> DataFor(const Value& value, bool ansi) {
  // The stored type decides, not the content: text kept as REG_BINARY reaches an ANSI caller as
  // its raw UTF-16 bytes.
  if (!ansi || !IsStringType(value.type)) return value.data;
  std::string text = WideToAnsi(BytesToWide(value.data));
  return std::vector<BYTE>(text.begin(), text.end());
}

// Answers the type and the data with the size protocol.
LONG AnswerData(const std::vector<BYTE>& bytes, DWORD valueType, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // The type is written before any size check, so a caller learns it even when the answer is
  // ERROR_MORE_DATA or when it passed no size pointer.
  if (type != nullptr) *type = valueType;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(bytes.size());
  // A null buffer is a question for the size and succeeds whatever *dataSize held on entry.
  if (data == nullptr) {
    *dataSize = needed;
    return ERROR_SUCCESS;
  }
  // Nothing is copied in part. For 6 bytes of data and a size of 4 the buffer stays untouched,
  // *dataSize becomes 6 and the result is ERROR_MORE_DATA; a size of exactly 6 is enough.
  if (*dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given even for a count
  // of 0.
  if (needed != 0) std::memcpy(data, bytes.data(), needed);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// Resolves the handle and checks that it has the rights `needed`.
LONG HandleWith(Registry& reg, HKEY key, REGSAM needed, Handle* handle) {
  LONG error = ResolveHandleLocked(reg, key, handle);
  // The rights are checked only once the handle has resolved, so an error from resolving comes
  // before one about access.
  return error != ERROR_SUCCESS ? error : NeedAccess(*handle, needed);
}

// RegQueryValueEx in both forms (the name already wide).
LONG QueryValueCommon(HKEY key, const WCHAR* name, bool ansi, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // A buffer of unknown size cannot be filled, so this pair is refused before the key is looked
  // at.
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  // The lock is held until the answer is copied out, because `value` points into the key's own
  // list, which a writer could change or reallocate.
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = HandleWith(reg, key, KEY_QUERY_VALUE, &handle);
  if (error != ERROR_SUCCESS) return error;
  const Value* value = FindValue(*handle.key, tvr::View(name));
  // Neither *type nor *dataSize is written when the value does not exist.
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  // Bytes that need no conversion are answered from the value itself.
  if (!ansi || !IsStringType(value->type)) return AnswerData(value->data, value->type, type, data, dataSize);
  // The converted bytes are a temporary that lives until AnswerData has returned, so passing them
  // by reference is enough.
  return AnswerData(DataFor(*value, ansi), value->type, type, data, dataSize);
}

// Creates or replaces a value of the key and records the change.
void StoreValueLocked(Registry& reg, Key& key, std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  Value* value = FindValue(key, name);
  if (value == nullptr) {
    // Growing the list can move its elements, so no Value pointer or reference taken before this
    // call may be used after it.
    key.values.push_back(Value{std::u16string(name), type, std::move(data)});
  } else {
    // Replacing in place keeps the value's index for RegEnumValue and the spelling of the name it
    // was created with.
    value->type = type;
    value->data = std::move(data);
  }
  // The change is recorded for replaced values too, even when the new data equals the old.
  ChangedLocked(reg, key);
}

// RegSetValueEx in both forms, with the bytes as they are to be stored.
LONG SetValueCommon(HKEY key, const WCHAR* name, DWORD type, std::vector<BYTE> data) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = HandleWith(reg, key, KEY_SET_VALUE, &handle);
  if (error != ERROR_SUCCESS) return error;
  // The data was copied and converted by the caller, so the lock covers just the lookup and the
  // store.
  StoreValueLocked(reg, *handle.key, tvr::View(name), type, std::move(data));
  return ERROR_SUCCESS;
}

// RegDeleteValue in both forms.
LONG DeleteValueCommon(HKEY key, const WCHAR* name) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = HandleWith(reg, key, KEY_SET_VALUE, &handle);
  if (error != ERROR_SUCCESS) return error;
  auto& values = handle.key->values;
  // Names match without regard to case, so deleting "PATH" removes a value stored as "Path".
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const Value& v) { return tvr::EqualNoCase(v.name, tvr::View(name)); });
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  // Later values move down by one index: after index 0 is deleted, the former index 1 is found at
  // 0. A caller that deletes while enumerating has to allow for this.
  values.erase(it);
  ChangedLocked(reg, *handle.key);
  return ERROR_SUCCESS;
}

// Reaches the subkey of RegQueryValue/RegSetValue (null or empty: the key
// itself, which needs `rights` on the handle) into *target.
LONG SubKeyForDefault(Registry& reg, HKEY key, const WCHAR* subKey, REGSAM rights, bool create,
                      std::shared_ptr<Key>* target) {
  Handle handle;
  // The handle is resolved without a rights check because the check depends on the path: an empty
  // one tests the handle itself, any other hands `rights` to OpenOrCreateLocked.
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error != ERROR_SUCCESS) return error;
  KeyNames names;
  error = SplitPath(tvr::View(subKey), &names);
  if (error != ERROR_SUCCESS) return error;
  if (names.empty()) {
    *target = handle.key;
    // *target is already set when this check fails, so callers may use it only after
    // ERROR_SUCCESS.
    return NeedAccess(handle, rights);
  }
  return OpenOrCreateLocked(reg, handle, names, &rights, create, target, nullptr);
}

// The default value of RegQueryValue, as wide or ANSI bytes; an empty string
// when the key has none.
LONG QueryDefault(HKEY key, const WCHAR* subKey, bool ansi, std::vector<BYTE>* bytes) {
  Registry& reg = RegState();
  // The bytes are copied out under this lock, and QueryValueOld runs the size protocol on the copy
  // after the lock is released.
  std::lock_guard guard(reg.lock);
  std::shared_ptr<Key> target;
  // Creation is off here and on in SetValueOld, so asking for a default value does not ask for a
  // missing subkey to be made.
  LONG error = SubKeyForDefault(reg, key, subKey, KEY_QUERY_VALUE, false, &target);
  if (error != ERROR_SUCCESS) return error;
  const Value* value = FindValue(*target, u"");
  if (value == nullptr) {
    // The empty string is a single NUL, 1 byte for ANSI and 2 for wide, so a key without a default
    // value gives success and not ERROR_FILE_NOT_FOUND.
    bytes->assign(ansi ? 1 : 2, 0);
  } else {
    *bytes = DataFor(*value, ansi);
  }
  return ERROR_SUCCESS;
}

// RegQueryValue in both forms, with its LONG size.
LONG QueryValueOld(HKEY key, const WCHAR* subKey, bool ansi, LPBYTE data, PLONG dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes;
  LONG error = QueryDefault(key, subKey, ansi, &bytes);
  // Without a size pointer the call only reports whether the key could be reached and read.
  if (error != ERROR_SUCCESS || dataSize == nullptr) return error;
  DWORD size = static_cast<DWORD>(*dataSize);
  // The size goes through a DWORD copy because AnswerData takes one. It is copied back on
  // ERROR_MORE_DATA as well, which is how the caller learns the size needed.
  error = AnswerData(bytes, REG_SZ, nullptr, data, &size);
  *dataSize = static_cast<LONG>(size);
  return error;
}

// RegSetValue in both forms, with the text as stored (UTF-16 with its NUL).
LONG SetValueOld(HKEY key, const WCHAR* subKey, DWORD type, std::vector<BYTE> data) {
  // The type is tested before the key is reached, so a wrong type creates no subkey.
  if (type != REG_SZ) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  std::shared_ptr<Key> target;
  LONG error = SubKeyForDefault(reg, key, subKey, KEY_SET_VALUE, true, &target);
  if (error != ERROR_SUCCESS) return error;
  StoreValueLocked(reg, *target, u"", REG_SZ, std::move(data));
  return ERROR_SUCCESS;
}

// The common part of RegEnumValue in both forms.
template <typename C>
LONG EnumValueCommon(HKEY key, DWORD index, C* name, LPDWORD nameLength, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize, bool ansi) {
  // The name buffer and its length are required, while type, data and data size may each be null.
  if (name == nullptr || nameLength == nullptr) return ERROR_INVALID_PARAMETER;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = HandleWith(reg, key, KEY_QUERY_VALUE, &handle);
  if (error != ERROR_SUCCESS) return error;
  // The index is a position in the key's list, so a caller counts up from 0 until it gets this
  // error.
  if (index >= handle.key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = handle.key->values[index];
  std::basic_string<C> text;
  if (ansi) {
    // The name is converted before it is measured, so for the ANSI form the length check counts
    // bytes of the code page.
    std::string narrow = WideToAnsi(value.name);
    text.assign(narrow.begin(), narrow.end());
  } else {
    text.assign(value.name.begin(), value.name.end());
  }
  // On entry the length includes room for the NUL, on return it does not: "Path" needs at least 5
  // and reports 4. When the room is too small, neither the name nor its length is written.
  if (text.size() + 1 > *nameLength) return ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = C(0);
  *nameLength = static_cast<DWORD>(text.size());
  // The name and its length are already written if the data turns out too large. A caller that
  // tries again must first set the length back to the size of its buffer, as 4 would be too small
  // for "Path".
  return AnswerData(DataFor(value, ansi), value.type, type, data, dataSize);
}

// ANSI data of RegSetValueExA as it is stored: strings become UTF-16.
std::vector<BYTE> StoredFromAnsi(DWORD type, const BYTE* data, DWORD dataSize) {
  // The data pointer may be null when the size is 0, so it is not used in that case.
  if (dataSize == 0) return {};
  if (!IsStringType(type)) return std::vector<BYTE>(data, data + dataSize);
  // The conversion takes the byte count and does not stop at a NUL, as REG_MULTI_SZ data has NULs
  // between its strings.
  return WideToBytes(AnsiToWide(reinterpret_cast<const char*>(data), static_cast<int>(dataSize)));
}

}  // namespace

extern "C" LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                    LPDWORD dataSize) {
  // An injected error returns before the arguments are checked or the registry is touched; the
  // other exported calls here do the same.
  if (auto injected = tvr::InjectedError("RegQueryValueExW")) return static_cast<LSTATUS>(*injected);
  return QueryValueCommon(key, name, false, type, data, dataSize);
}

extern "C" LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (auto injected = tvr::InjectedError("RegQueryValueExA")) return static_cast<LSTATUS>(*injected);
  // The widened name is a temporary that lasts until the end of this statement, so the pointer
  // from get() is valid for the whole call.
  return QueryValueCommon(key, WidenArg(name).get(), true, type, data, dataSize);
}

extern "C" LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (auto injected = tvr::InjectedError("RegSetValueExW")) return static_cast<LSTATUS>(*injected);
  if (data == nullptr && dataSize != 0) return ERROR_NOACCESS;
  // Null data with size 0 gets this far and stores an empty value.
  std::vector<BYTE> bytes(data, data + (data == nullptr ? 0 : dataSize));
  return SetValueCommon(key, name, type, std::move(bytes));
}

extern "C" LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (auto injected = tvr::InjectedError("RegSetValueExA")) return static_cast<LSTATUS>(*injected);
  if (data == nullptr && dataSize != 0) return ERROR_NOACCESS;
  return SetValueCommon(key, WidenArg(name).get(), type, StoredFromAnsi(type, data, dataSize));
}

extern "C" LSTATUS RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, PLONG dataSize) {
  if (auto injected = tvr::InjectedError("RegQueryValueW")) return static_cast<LSTATUS>(*injected);
  return QueryValueOld(key, subKey, false, reinterpret_cast<LPBYTE>(data), dataSize);
}

extern "C" LSTATUS RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG dataSize) {
  if (auto injected = tvr::InjectedError("RegQueryValueA")) return static_cast<LSTATUS>(*injected);
  return QueryValueOld(key, WidenArg(subKey).get(), true, reinterpret_cast<LPBYTE>(data), dataSize);
}

extern "C" LSTATUS RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD) {
  if (auto injected = tvr::InjectedError("RegSetValueW")) return static_cast<LSTATUS>(*injected);
  if (data == nullptr) return ERROR_INVALID_PARAMETER;
  std::u16string text(data);
  // The NUL becomes part of the text so that it is stored with it: "AB" is kept as 6 bytes. The
  // caller's size argument is ignored, and the length comes from the NUL of `data`.
  text.push_back(u'\0');
  return SetValueOld(key, subKey, type, WideToBytes(text));
}

extern "C" LSTATUS RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (auto injected = tvr::InjectedError("RegSetValueA")) return static_cast<LSTATUS>(*injected);
  if (data == nullptr) return ERROR_INVALID_PARAMETER;
  std::u16string text = AnsiToWide(data, -1);
  text.push_back(u'\0');
  return SetValueOld(key, WidenArg(subKey).get(), type, WideToBytes(text));
}

extern "C" LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  if (auto injected = tvr::InjectedError("RegDeleteValueW")) return static_cast<LSTATUS>(*injected);
  return DeleteValueCommon(key, name);
}

extern "C" LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
  if (auto injected = tvr::InjectedError("RegDeleteValueA")) return static_cast<LSTATUS>(*injected);
  return DeleteValueCommon(key, WidenArg(name).get());
}

extern "C" LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type,
                                 LPBYTE data, LPDWORD dataSize) {
  if (auto injected = tvr::InjectedError("RegEnumValueW")) return static_cast<LSTATUS>(*injected);
  return EnumValueCommon<WCHAR>(key, index, name, nameLength, type, data, dataSize, false);
}

extern "C" LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type,
                                 LPBYTE data, LPDWORD dataSize) {
  if (auto injected = tvr::InjectedError("RegEnumValueA")) return static_cast<LSTATUS>(*injected);
  // With CHAR as the unit, the name length is counted in bytes, before and after the call.
  return EnumValueCommon<CHAR>(key, index, name, nameLength, type, data, dataSize, true);
}
