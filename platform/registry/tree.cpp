// The registry's state: the tree with its two hives, the handle table, access
// denials, path handling, ANSI conversions, and loading and saving the
// registry file in the state folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "internal.h"
#include "kernel/widekey.h"
#include "registry/regtree.h"
#include "text.h"
#include "win/strings.h"

namespace tvr::reg {
namespace {

// These values start at 0x80000000, above every number NewHandleLocked gives out, so an opened
// handle can't be mistaken for a predefined one.
constexpr ULONG_PTR kClassesRoot = 0x80000000u;
constexpr ULONG_PTR kCurrentUser = 0x80000001u;
constexpr ULONG_PTR kLocalMachine = 0x80000002u;
constexpr ULONG_PTR kUsers = 0x80000003u;
constexpr ULONG_PTR kCurrentConfig = 0x80000005u;

// <state folder>/registry.reg.
std::string RegFilePath() { return std::string(PlatStateDir()) + "/registry.reg"; }

// Reads the whole file; false when it is absent or unreadable.
bool ReadFileBytes(const std::string& path, std::vector<BYTE>* out, bool* absent) {
  std::error_code ec;
  *absent = !std::filesystem::exists(path, ec);
  if (*absent) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Loads the file into fresh roots; answers whether the file could be read
// (an absent file counts as read).
bool LoadLocked(Registry& reg) {
  // The fresh roots and the loaded flag are set before the file is read, so a failed read still
  // leaves a usable tree and EnsureLoadedLocked does not try again.
  reg.roots = NewRoots();
  reg.loaded = true;
  std::vector<BYTE> bytes;
  bool absent = false;
  if (!ReadFileBytes(RegFilePath(), &bytes, &absent)) return absent;
  RegFileParse(bytes, reg.roots);
  return true;
}

// Walks (creating what is missing) a fixed path below a hive.
std::shared_ptr<Key> EnsurePathLocked(Registry& reg, std::shared_ptr<Key> key,
                                      std::initializer_list<std::u16string_view> names) {
  for (auto name : names) {
    auto child = FindChild(*key, name);
    if (child == nullptr) {
      child = AddChild(*key, name);
      // The parent takes a new serial because its list of subkeys changed, which makes marks on it
      // stale. In a new registry the first use of HKEY_CLASSES_ROOT gives the machine hive serial
      // 1 (SOFTWARE added) and SOFTWARE serial 2 (Classes added). Nothing is saved here.
      key->serial = ++reg.changes;
    }
    key = child;
  }
  return key;
}

// The key a predefined handle stands for; the keys it lies in are made when
// missing, as Windows always has them.
std::shared_ptr<Key> PredefinedLocked(Registry& reg, ULONG_PTR value) {
  switch (value) {
    case kLocalMachine:
      return reg.roots.machine;
    case kUsers:
      return reg.roots.users;
    case kCurrentUser:
      return EnsurePathLocked(reg, reg.roots.users, {kUserSid});
    case kClassesRoot:
      return EnsurePathLocked(reg, reg.roots.machine, {u"SOFTWARE", u"Classes"});
    case kCurrentConfig:
      return EnsurePathLocked(reg, reg.roots.machine,
                              {u"SYSTEM", u"CurrentControlSet", u"Hardware Profiles", u"Current"});
    default:
      // Null tells ResolveHandleLocked to look in the handle table instead.
      return nullptr;
  }
}

}  // namespace

std::u16string FoldedPath(const Key& key) {
  // The climb runs from the key up to its hive, so the names are joined in reverse. A key reached
  // through HKEY_CURRENT_USER gets its real path under HKEY_USERS, and one denial therefore covers
  // both ways in.
  std::vector<const Key*> chain;
  for (const Key* k = &key; k != nullptr; k = k->parent) chain.push_back(k);
  std::u16string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += u'\\';
    path += (*it)->name;
  }
  return Fold(path);
}

namespace {

// The time of day as a FILETIME: 100 ns ticks since 1601-01-01.
FILETIME Now() {
  auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // The constant is the 134774 days from 1601 to 1970 in ticks: 11644473600 seconds times
  // 10000000.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100 +
               116444736000000000LL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

}  // namespace

Registry& RegState() {
  static Registry reg;
  return reg;
}

void EnsureLoadedLocked(Registry& reg) {
  if (!reg.loaded) LoadLocked(reg);
}

// The hives have no parent, which is what ends the climbs in FoldedPath and KeyDepth.
Roots NewRoots() {
  Roots roots;
  roots.machine = std::make_shared<Key>();
  roots.machine->name = u"HKEY_LOCAL_MACHINE";
  roots.users = std::make_shared<Key>();
  roots.users->name = u"HKEY_USERS";
  AddChild(*roots.users, u".DEFAULT");
  AddChild(*roots.users, kUserSid);
  return roots;
}

LONG ResolveHandleLocked(Registry& reg, HKEY key, Handle* out) {
  EnsureLoadedLocked(reg);
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(key);
  // Predefined keys are looked up afresh in the current tree on each call, so they work again
  // after a reload or a deletion. They carry full rights whatever the denials say.
  if (auto root = PredefinedLocked(reg, value)) {
    *out = Handle{root, KEY_ALL_ACCESS, true};
    return ERROR_SUCCESS;
  }
  auto it = reg.handles.find(value);
  if (it == reg.handles.end()) return ERROR_INVALID_HANDLE;
  // A handle to a deleted key stays in the table, which lets this error be told apart from an
  // unknown handle.
  if (it->second.key->deleted) return ERROR_KEY_DELETED;
  *out = it->second;
  return ERROR_SUCCESS;
}

LONG NeedAccess(const Handle& handle, REGSAM needed) {
  return (handle.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

REGSAM MapAccess(REGSAM asked, REGSAM denied) {
  // Denied rights are taken only from GENERIC_ALL and MAXIMUM_ALLOWED; rights asked by name, or
  // through the other generic bits, stay in the result for the caller to check. With KEY_SET_VALUE
  // (2) denied, MAXIMUM_ALLOWED alone gives 0xF003D instead of 0xF003F.
  REGSAM rights = asked & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (asked & GENERIC_READ) rights |= KEY_READ;
  if (asked & GENERIC_WRITE) rights |= KEY_WRITE;
  if (asked & GENERIC_EXECUTE) rights |= KEY_EXECUTE;
  if (asked & (GENERIC_ALL | MAXIMUM_ALLOWED)) rights |= KEY_ALL_ACCESS & ~denied;
  return rights;
}

HKEY NewHandleLocked(Registry& reg, std::shared_ptr<Key> key, REGSAM access) {
  // Numbers go up in fours from 0x1000 and start over before 0x7FFFFFF0, which keeps them below
  // the predefined values.
  ULONG_PTR value = reg.nextHandle;
  reg.nextHandle += 4;
  if (reg.nextHandle >= 0x7FFFFFF0u) reg.nextHandle = 0x1000;
  reg.handles[value] = Handle{std::move(key), access, false};
  return reinterpret_cast<HKEY>(value);
}

bool IsPredefined(HKEY key) {
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(key);
  return value == kClassesRoot || value == kCurrentUser || value == kLocalMachine || value == kUsers ||
         value == kCurrentConfig;
}

REGSAM DeniedPathLocked(const Registry& reg, const std::u16string& foldedPath) {
  // Only an exact path matches, so a denial says nothing here about the keys below it. The first
  // match is enough because PlatRegDenyAccess keeps one entry per path.
  for (const auto& d : reg.denials) {
    if (d.path == foldedPath) return d.access;
  }
  return 0;
}

LONG SplitPath(std::u16string_view path, KeyNames* names) {
  names->clear();
  if (path.empty()) return ERROR_SUCCESS;
  if (path.front() == u'\\') return ERROR_BAD_PATHNAME;
  // One trailing backslash is accepted: "A\B\" gives A and B, while "A\\B" with two in the middle
  // fails on the empty name. After an error, `names` may hold the names cut so far.
  if (path.back() == u'\\') path.remove_suffix(1);
  // The cap keeps a long run of backslashes from reserving far more room than the depth limit lets
  // the loop use.
  names->reserve(std::min<size_t>(static_cast<size_t>(std::count(path.begin(), path.end(), u'\\')) + 1, kMaxDepth + 1));
  while (true) {
    size_t cut = path.find(u'\\');
    std::u16string_view name = path.substr(0, cut);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (names->size() >= kMaxDepth) return ERROR_INVALID_PARAMETER;
    names->emplace_back(name);
    if (cut == std::u16string_view::npos) return ERROR_SUCCESS;
    path.remove_prefix(cut + 1);
  }
}

// Names of one key's subkeys (or values) differ without regard to case, so
// the lookups first try the name as spelled, then without regard to case.
std::shared_ptr<Key> FindChild(const Key& key, std::u16string_view name) {
  for (const auto& child : key.children) {
    if (SameUnits(child->name, name)) return child;
  }
  for (const auto& child : key.children) {
    if (EqualNoCase(child->name, name)) return child;
  }
  return nullptr;
}

// The serial and the change count are left alone, so loading a file counts no changes; code that
// adds a key at run time has to count it itself.
std::shared_ptr<Key> AddChild(Key& key, std::u16string_view name) {
  auto child = std::make_shared<Key>();
  child->name = std::u16string(name);
  child->parent = &key;
  child->lastWrite = Now();
  key.children.push_back(child);
  key.lastWrite = child->lastWrite;
  return child;
}

std::shared_ptr<Key> WalkLocked(std::shared_ptr<Key> start, const KeyNames& names) {
  // With no names the result is `start` itself.
  for (const auto& name : names) {
    start = FindChild(*start, name);
    if (start == nullptr) return nullptr;
  }
  return start;
}

// The pointer leads into the key's vector, so adding or erasing a value can make it invalid.
Value* FindValue(Key& key, std::u16string_view name) {
  for (auto& v : key.values) {
    if (SameUnits(v.name, name)) return &v;
  }
  for (auto& v : key.values) {
    if (EqualNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

size_t KeyDepth(const Key& key) {
  size_t depth = 0;
  for (const Key* k = key.parent; k != nullptr; k = k->parent) ++depth;
  return depth;
}

// Flags the key and everything below it (depth is bounded by kMaxDepth).
static void FlagDeleted(Key& key) {
  // Keys further down need the flag too, since handles may be open on them; they stay attached to
  // their own parents.
  key.deleted = true;
  for (auto& child : key.children) FlagDeleted(*child);
}

void DeleteSubtreeLocked(Key& key) {
  FlagDeleted(key);
  // The parent is read before the link is cleared, and `key` is not touched after the erase, which
  // may drop its last owner. A caller that needs the key afterwards must hold its own shared
  // pointer. A hive has no parent and is only flagged.
  Key* parent = key.parent;
  key.parent = nullptr;
  if (parent == nullptr) return;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (it->get() == &key) {
      parent->children.erase(it);
      break;
    }
  }
  parent->lastWrite = Now();
}

// Call this after the change is made, since the save writes the tree as it stands. The serial
// comes from the count shared by the whole registry, so no two changes get the same number.
void ChangedLocked(Registry& reg, Key& key) {
  key.lastWrite = Now();
  key.serial = ++reg.changes;
  if (reg.autoSave) SaveLocked(reg);
}

bool SaveLocked(Registry& reg) {
  // Before the first load the roots are null, and RegFileWrite dereferences them.
  EnsureLoadedLocked(reg);
  std::string text = RegFileWrite(reg.roots);
  std::string path = RegFilePath();
  // The temporary file lies in the same folder so that the rename can replace the old file in one
  // step, and the process id keeps two processes from writing to the same one.
  std::string temp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The flush and the close stand before `&& ok` so that they run even after a failed write;
  // otherwise the file would stay open.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

std::u16string AnsiToWide(const char* text, int length) {
  if (text == nullptr || length == 0) return {};
  // The first call only measures. With length -1 the count includes the NUL: "abc" measures 4
  // units, and 3 remain once the last is dropped.
  int units = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  if (units <= 0) return {};
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, length, out.data(), units);
  if (length < 0 && !out.empty()) out.pop_back();  // the NUL it converted
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  // The API takes a length of 0 as an error, so empty text is answered here. The explicit length
  // also means no NUL is added to the result.
  if (text.empty()) return {};
  int length = static_cast<int>(text.size());
  int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

WideArg WidenArg(LPCSTR text) {
  WideArg arg;
  arg.valid = text != nullptr;
  if (arg.valid) arg.text = AnsiToWide(text, -1);
  return arg;
}

}  // namespace tvr::reg

namespace tvr {

bool RegMarkOf(HKEY key, RegMark* out) {
  reg::Registry& r = reg::RegState();
  std::lock_guard guard(r.lock);
  reg::Handle handle;
  if (reg::ResolveHandleLocked(r, key, &handle) != ERROR_SUCCESS) return false;
  // The mark holds the key weakly, as RegMarkCurrent's lock() shows, so it does not keep a removed
  // key alive.
  out->key = handle.key;
  out->serial = handle.key->serial;
  out->epoch = r.epoch;
  return true;
}

bool RegMarkCurrent(const RegMark& mark) {
  reg::Registry& r = reg::RegState();
  std::lock_guard guard(r.lock);
  auto key = std::static_pointer_cast<const reg::Key>(mark.key.lock());
  // The serial catches changes to the key itself, the flag a deleted key that a handle still
  // holds, and the epoch a new tree or new denials, which leave serials as they are.
  return key != nullptr && !key->deleted && key->serial == mark.serial && mark.epoch == r.epoch;
}

unsigned long long RegChangeCount() {
  reg::Registry& r = reg::RegState();
  std::lock_guard guard(r.lock);
  return r.changes;
}

}  // namespace tvr

using namespace tvr::reg;

extern "C" void TvrResetRegistry() {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  // Flagging comes before the table is cleared, while the handles still lead to their keys. The
  // change count and the next handle number carry on, so old numbers are not given out again at
  // once.
  for (auto& [value, handle] : reg.handles) handle.key->deleted = true;
  reg.handles.clear();
  reg.roots = Roots{};
  reg.loaded = false;
  ++reg.epoch;
  reg.autoSave = true;
  reg.denials.clear();
}

extern "C" void PlatRegDenyAccess(HKEY root, const char* path, REGSAM access) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle top;
  if (!IsPredefined(root) || ResolveHandleLocked(reg, root, &top) != ERROR_SUCCESS) return;
  // The denial is kept by path, so the key need not exist yet.
  std::u16string full = FoldedPath(*top.key);
  if (path != nullptr && *path != '\0') full += u'\\' + tvr::Fold(tvr::Utf8ToUtf16(path));
  while (!full.empty() && full.back() == u'\\') full.pop_back();
  // A new denial replaces the old one for the same path, and an access of 0 just removes it.
  // Handles already open keep the rights they were given.
  std::erase_if(reg.denials, [&](const Denial& d) { return d.path == full; });
  if (access != 0) reg.denials.push_back(Denial{full, access});
  ++reg.epoch;
}

extern "C" BOOL PlatRegAutoSave(BOOL on) {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  BOOL previous = reg.autoSave ? TRUE : FALSE;
  // Turning saving on writes nothing by itself; the next change writes the whole tree, earlier
  // changes included.
  reg.autoSave = on != FALSE;
  return previous;
}

extern "C" BOOL PlatRegSave() {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  return SaveLocked(reg) ? TRUE : FALSE;
}

extern "C" BOOL PlatRegLoad() {
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  // The old keys are flagged but their handles stay in the table, so using one gives
  // ERROR_KEY_DELETED. Changes not yet saved are lost, while denials and the auto-save setting
  // remain. The roots are null when nothing has been loaded yet.
  if (reg.roots.machine != nullptr) {
    DeleteSubtreeLocked(*reg.roots.machine);
    DeleteSubtreeLocked(*reg.roots.users);
  }
  ++reg.epoch;
  return LoadLocked(reg) ? TRUE : FALSE;
}
