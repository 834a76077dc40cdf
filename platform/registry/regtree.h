// The registry's in-memory tree, its handle table and the helpers shared by
// the key, value, security and file code of the registry area. Every helper
// named ...Locked expects the caller to hold the registry lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win/registry.h"

namespace tvr::reg {

// The SID under HKEY_USERS that HKEY_CURRENT_USER stands for.
inline constexpr char16_t kUserSid[] = u"S-1-5-21-1000-1000-1000-1001";
// Windows refuses key paths deeper than this; it also bounds every recursion.
inline constexpr size_t kMaxDepth = 512;
// The names of a subkey path, as SplitPath cuts it: views into the path, so
// that opening a key makes no string a name.
using KeyNames = std::vector<std::u16string_view>;
// The length of a self-relative security descriptor's header, and of one
// that has no parts.
inline constexpr DWORD kSecurityHeader = 20;

struct Value {
  std::u16string name;  // empty for the default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A key owns its subkeys; handles share ownership, so a deleted key lives on
// (flagged, detached) while a handle to it is open.
struct Key {
  std::u16string name;
  Key* parent = nullptr;
  std::vector<std::shared_ptr<Key>> children;  // creation order
  std::vector<Value> values;                   // creation order
  std::vector<BYTE> security;                  // self-relative; empty when never set
  FILETIME lastWrite{};
  unsigned long long serial = 0;  // the registry's change count at the key's last change
  bool deleted = false;
};

struct Handle {
  std::shared_ptr<Key> key;
  REGSAM access = 0;
  bool predefined = false;
};

// The two hives that hold everything; the other predefined keys lie inside.
struct Roots {
  std::shared_ptr<Key> machine;
  std::shared_ptr<Key> users;
};

struct Denial {
  std::u16string path;  // folded, from the hive's top, e.g. HKEY_USERS\.DEFAULT\X
  REGSAM access = 0;
};

struct Registry {
  std::mutex lock;
  bool loaded = false;
  bool autoSave = true;
  Roots roots;
  std::map<ULONG_PTR, Handle> handles;
  ULONG_PTR nextHandle = 0x1000;
  std::vector<Denial> denials;
  unsigned long long changes = 0;  // every change of a key counts one
  unsigned long long epoch = 0;    // a new tree, or new denials, count one
};

// The process's registry, loaded from the file at first use. Lock its mutex.
Registry& RegState();
// Loads the file into a fresh tree when that has not been done yet.
void EnsureLoadedLocked(Registry& reg);

// Resolves a handle (predefined or opened): ERROR_INVALID_HANDLE,
// ERROR_KEY_DELETED, else ERROR_SUCCESS with *out filled.
LONG ResolveHandleLocked(Registry& reg, HKEY key, Handle* out);
// ERROR_ACCESS_DENIED unless the handle has every right of `needed`.
LONG NeedAccess(const Handle& handle, REGSAM needed);
// Maps GENERIC_* and MAXIMUM_ALLOWED to key rights, less the rights `denied`.
REGSAM MapAccess(REGSAM asked, REGSAM denied);
// A new open handle on the key with those rights.
HKEY NewHandleLocked(Registry& reg, std::shared_ptr<Key> key, REGSAM access);
// Whether the handle is one of the predefined keys.
bool IsPredefined(HKEY key);
// The key's path from its hive's top, folded (HKEY_USERS\.DEFAULT\X), as
// denials are kept.
std::u16string FoldedPath(const Key& key);
// The rights denied by PlatRegDenyAccess on the key of that folded path.
REGSAM DeniedPathLocked(const Registry& reg, const std::u16string& foldedPath);
// Opens (or, with `create`, opens or makes) the key at `names` below the
// handle's key with the rights asked (mapped by MapAccess): the key found or
// made into *out and, when given, the disposition. Making a key needs
// KEY_CREATE_SUB_KEY on the handle or, further down, that the key above it
// does not deny it; the key reached must not deny a right asked. Errors:
// ERROR_FILE_NOT_FOUND (open only), ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER
// beyond kMaxDepth.
LONG OpenOrCreateLocked(Registry& reg, const Handle& parent, const KeyNames& names, REGSAM* rights, bool create,
                        std::shared_ptr<Key>* out, DWORD* disposition);

// Splits a subkey path into names (views into `path`, which must outlive
// them): ERROR_BAD_PATHNAME for a leading backslash or an empty name,
// ERROR_INVALID_PARAMETER beyond kMaxDepth. A null or empty path gives no names.
LONG SplitPath(std::u16string_view path, KeyNames* names);
// The subkey of that name (case-insensitive), or null.
std::shared_ptr<Key> FindChild(const Key& key, std::u16string_view name);
// Adds a subkey (the caller has checked that none has that name).
std::shared_ptr<Key> AddChild(Key& key, std::u16string_view name);
// Walks the names down from `start`; null when one is missing.
std::shared_ptr<Key> WalkLocked(std::shared_ptr<Key> start, const KeyNames& names);
// The value of that name (case-insensitive), or null.
Value* FindValue(Key& key, std::u16string_view name);
// Depth of a key below its hive's top (the top is 0).
size_t KeyDepth(const Key& key);
// Detaches the key from its parent and flags it and all below as deleted.
void DeleteSubtreeLocked(Key& key);

// Records a change of the key (its last write time) and, when saving after
// each change is on, writes the file.
void ChangedLocked(Registry& reg, Key& key);
// Writes the registry file atomically; false when it cannot be written.
bool SaveLocked(Registry& reg);

// ANSI (CP_ACP) to UTF-16 and back; `length` -1 takes a NUL-terminated text.
std::u16string AnsiToWide(const char* text, int length);
std::string WideToAnsi(std::u16string_view text);
// A narrow name argument as UTF-16 (null stays null, as its `valid` flag).
struct WideArg {
  std::u16string text;
  bool valid = false;
  const WCHAR* get() const { return valid ? text.c_str() : nullptr; }
};
WideArg WidenArg(LPCSTR text);

// The registry file: the text of the whole tree, and the parser of such a
// text (UTF-8 or UTF-16LE with its mark) into the roots, which skips lines
// it cannot read.
std::string RegFileWrite(const Roots& roots);
void RegFileParse(std::span<const BYTE> bytes, Roots& roots);
// A fresh tree: the two hives, HKEY_USERS\.DEFAULT and the current user's hive.
Roots NewRoots();

}  // namespace tvr::reg
