// The spooler's store: the lock and entry checks, registry helpers, printer
// records as their keys hold them, open handles, access denials, and the
// reset of it all.
#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <unordered_map>

#include "internal.h"
#include "kernel/widekey.h"
#include "spooler/spool.h"

namespace tvr::spool {

namespace {

// Kept copies beyond this many are all dropped before the next is added, so
// copies of keys that are gone (renamed or deleted printers) cannot pile up.
constexpr size_t kKeptMost = 256;

// A printer record as read from its key, with the key's mark at the read.
struct CachedPrinter {
  Printer printer;
  RegMark mark;
};

// The values, or the subkey names, of a key as last read, with its mark.
struct KeptKey {
  RegMark mark;
  std::vector<Value> values;
  std::vector<Str> subkeys;
};

struct State {
  std::map<HANDLE, std::unique_ptr<Handle>> handles;
  // Keys read through KeptValues and KeptSubkeys, by the path as the caller
  // spelled it: the spooler spells each path one way, and a second spelling
  // only makes a second copy, checked by its own mark.
  std::unordered_map<Str, KeptKey, WideKeyHash, WideKeyEqual> values, subkeys;
  // Printer records by the name as spelled (a second spelling keeps a second
  // copy, checked by its own mark): reading a printer's key takes some twenty
  // registry reads, and every printer-data call checks its printer first.
  // Hashed, since the names and paths share long beginnings.
  std::unordered_map<Str, CachedPrinter, WideKeyHash, WideKeyEqual> printers;
  std::map<Str, DWORD> denied;  // folded printer name ("" = server) -> mask
  std::multiset<std::string> throwOn;
  // The size of throwOn, read without the lock by every call's entry.
  std::atomic<size_t> throwArmed{0};
};

State& St() {
  static State state;
  return state;
}

constexpr const char16_t kPrint[] = u"SYSTEM\\CurrentControlSet\\Control\\Print";

}  // namespace

std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

std::optional<DWORD> Injected(const char* api) {
  if (St().throwArmed.load(std::memory_order_acquire) != 0) {
    std::lock_guard guard(Lock());
    auto it = St().throwOn.find(api);
    if (it != St().throwOn.end()) {
      St().throwOn.erase(it);
      St().throwArmed.store(St().throwOn.size(), std::memory_order_release);
      PlatSpoolerException e{};
      std::strncpy(e.api, api, sizeof e.api - 1);
      throw e;
    }
  }
  return InjectedError(api);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

Str PrintersPath() { return Str(kPrint) + u"\\Printers"; }

Str PrinterPath(StrView printer) {
  Str name(printer);
  for (auto& c : name) {
    if (c == u'\\') c = u',';
  }
  return PrintersPath() + u"\\" + name;
}

Str DriversPath() { return Str(kPrint) + u"\\Environments\\Windows NT x86\\Drivers\\Version-3"; }
Str FormsPath() { return Str(kPrint) + u"\\Forms"; }

Key::~Key() {
  if (h != nullptr) RegCloseKey(h);
}

LONG OpenKey(StrView path, bool create, Key& out) {
  Str p(path);
  if (create) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, p.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out.h, nullptr);
  }
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, p.c_str(), 0, KEY_ALL_ACCESS, &out.h);
}

bool ReadValue(HKEY key, const char16_t* name, DWORD* type, std::vector<BYTE>& out) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return false;
  out.assign(size, 0);
  if (size == 0) return true;
  if (RegQueryValueExW(key, name, nullptr, type, out.data(), &size) != ERROR_SUCCESS) return false;
  out.resize(size);
  return true;
}

bool ReadString(HKEY key, const char16_t* name, Str& out) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(key, name, &type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  out.assign(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return true;
}

DWORD ReadDword(HKEY key, const char16_t* name, DWORD fallback) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(key, name, &type, data) || type != REG_DWORD || data.size() != 4) return fallback;
  DWORD v;
  std::memcpy(&v, data.data(), 4);
  return v;
}

LONG WriteValue(HKEY key, const char16_t* name, DWORD type, const void* data, DWORD size) {
  return RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

LONG WriteString(HKEY key, const char16_t* name, StrView value) {
  Str s(value);
  return WriteValue(key, name, REG_SZ, s.c_str(), static_cast<DWORD>((s.size() + 1) * 2));
}

LONG WriteDword(HKEY key, const char16_t* name, DWORD value) {
  return WriteValue(key, name, REG_DWORD, &value, 4);
}

std::vector<Str> SubkeyNames(StrView path) { return KeptSubkeys(path); }

LONG ReadValues(HKEY key, std::vector<Value>& out) {
  out.clear();
  for (DWORD i = 0;; ++i) {
    WCHAR name[16384];
    DWORD count = 16384;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegEnumValueW(key, i, name, &count, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    Value v;
    v.name.assign(name, count);
    if (!ReadValue(key, v.name.c_str(), &v.type, v.data)) return ERROR_CANTREAD;
    out.push_back(std::move(v));
  }
}

LONG CopyTree(HKEY from, HKEY to) {
  std::vector<Value> values;
  LONG rc = ReadValues(from, values);
  for (const Value& v : values) {
    if (rc == ERROR_SUCCESS) rc = WriteValue(to, v.name.c_str(), v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
  }
  for (DWORD i = 0; rc == ERROR_SUCCESS; ++i) {
    WCHAR name[256];
    DWORD count = 256;
    if (RegEnumKeyExW(from, i, name, &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    Key src, dst;
    rc = RegOpenKeyExW(from, name, 0, KEY_ALL_ACCESS, &src.h);
    if (rc == ERROR_SUCCESS) rc = RegCreateKeyExW(to, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &dst.h, nullptr);
    if (rc == ERROR_SUCCESS) rc = CopyTree(src.h, dst.h);
  }
  return rc;
}

namespace {

// The kept copy of HKLM\path in `kept`, read again when its mark is stale:
// ERROR_SUCCESS with the entry, or the registry's error opening the key
// (the entry then dropped).
template <class Read>
LONG Kept(std::unordered_map<Str, KeptKey, WideKeyHash, WideKeyEqual>& kept, StrView path, const KeptKey** out,
         Read read) {
  auto it = kept.find(path);
  if (it != kept.end() && RegMarkCurrent(it->second.mark)) {
    *out = &it->second;
    return ERROR_SUCCESS;
  }
  if (it != kept.end()) kept.erase(it);
  Key key;
  LONG rc = OpenKey(path, false, key);
  KeptKey fresh;
  if (rc == ERROR_SUCCESS && !RegMarkOf(key.h, &fresh.mark)) rc = ERROR_INVALID_HANDLE;
  if (rc == ERROR_SUCCESS) rc = read(key.h, fresh);
  if (rc != ERROR_SUCCESS) return rc;
  if (kept.size() >= kKeptMost) kept.clear();
  *out = &(kept[Str(path)] = std::move(fresh));
  return ERROR_SUCCESS;
}

}  // namespace

LONG KeptValues(StrView path, const std::vector<Value>** out, RegMark* mark) {
  const KeptKey* kept = nullptr;
  LONG rc = Kept(St().values, path, &kept, [](HKEY key, KeptKey& k) { return ReadValues(key, k.values); });
  if (rc == ERROR_SUCCESS) *out = &kept->values;
  if (rc == ERROR_SUCCESS && mark != nullptr) *mark = kept->mark;
  return rc;
}

const std::vector<Str>& KeptSubkeys(StrView path) {
  static const std::vector<Str> kNone;
  const KeptKey* kept = nullptr;
  LONG rc = Kept(St().subkeys, path, &kept, [](HKEY key, KeptKey& k) {
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD count = 256;
      if (RegEnumKeyExW(key, i, name, &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      k.subkeys.emplace_back(name, count);
    }
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  return rc == ERROR_SUCCESS ? kept->subkeys : kNone;
}

const Value* FindKeptValue(const std::vector<Value>& values, StrView name) {
  // A key's value names differ without regard to case: the name as spelled
  // first, then without regard to case.
  for (const Value& v : values) {
    if (SameUnits(v.name, name)) return &v;
  }
  for (const Value& v : values) {
    if (EqualNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

namespace {

// The longest value name ReadValues reads (its enumeration buffer less the
// NUL); a key holding a longer one cannot be read into a kept copy.
constexpr size_t kKeptNameMost = 16383;

// The kept values of HKLM\path when they match the key as it stands, or
// the end of the table.
auto CurrentKept(StrView path) {
  auto it = St().values.find(path);
  return it != St().values.end() && RegMarkCurrent(it->second.mark) ? it : St().values.end();
}

// After one change of `key` made since the registry counted `count`
// changes: whether it was the only change, on the key the copy was read
// from; the copy then takes the key's new mark.
bool AdvanceKept(KeptKey& kept, HKEY key, unsigned long long count) {
  RegMark after;
  if (!RegMarkOf(key, &after) || after.serial != count + 1 || after.epoch != kept.mark.epoch) return false;
  if (after.key.owner_before(kept.mark.key) || kept.mark.key.owner_before(after.key)) return false;
  kept.mark = std::move(after);
  return true;
}

}  // namespace

LONG WriteKeptValue(StrView path, HKEY key, const char16_t* name, DWORD type, const void* data, DWORD size) {
  // The count is taken before the copy is checked, so that a change between
  // the two shows in the key's mark after the write.
  const unsigned long long count = RegChangeCount();
  auto it = CurrentKept(path);
  LONG rc = WriteValue(key, name, type, data, size);
  if (it == St().values.end() || rc != ERROR_SUCCESS) return rc;
  const StrView stored = View(name);
  if (stored.size() > kKeptNameMost || !AdvanceKept(it->second, key, count)) {
    St().values.erase(it);
    return rc;
  }
  const BYTE* bytes = static_cast<const BYTE*>(data);
  auto* value = const_cast<Value*>(FindKeptValue(it->second.values, stored));
  if (value == nullptr) value = &it->second.values.emplace_back(Value{Str(stored), 0, {}});
  value->type = type;
  value->data.assign(bytes, bytes + (bytes == nullptr ? 0 : size));
  return rc;
}

LONG DeleteKeptValue(StrView path, HKEY key, const char16_t* name) {
  const unsigned long long count = RegChangeCount();
  auto it = CurrentKept(path);
  LONG rc = RegDeleteValueW(key, name);
  if (it == St().values.end() || rc != ERROR_SUCCESS) return rc;
  if (!AdvanceKept(it->second, key, count)) {
    St().values.erase(it);
    return rc;
  }
  // The registry removes the first value whose name matches without regard
  // to case.
  std::vector<Value>& values = it->second.values;
  const StrView gone = View(name);
  auto at = std::find_if(values.begin(), values.end(), [&](const Value& v) { return EqualNoCase(v.name, gone); });
  if (at != values.end()) values.erase(at);
  return rc;
}

bool FindPrinter(StrView name, Str& stored) {
  const Printer* record = PrinterRecord(name);
  if (record == nullptr) return false;
  stored = record->name;
  return true;
}

namespace {

// A stored DEVMODE too short for its size fields, or whose header claims no
// size or more bytes than it has, is no DEVMODE of the printer.
void DropUnsoundDevMode(Printer& p) {
  const bool sized = p.devMode.size() >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);
  const DWORD bytes = sized ? DevModeBytes(p.devMode.data(), true) : 0;
  if (bytes == 0 || bytes > p.devMode.size()) p.devMode.clear();
}

// Reads a printer's key into `p` with the key's mark taken before the reads,
// so a change made while reading makes the copy stale, never wrongly current.
bool ReadPrinterKey(StrView name, Printer& p, RegMark& mark) {
  Key key;
  if (name.empty() || OpenKey(PrinterPath(name), false, key) != ERROR_SUCCESS) return false;
  if (!RegMarkOf(key.h, &mark)) return false;
  p = Printer{};
  if (!ReadString(key.h, u"Name", p.name)) p.name = Str(name);
  ReadString(key.h, u"Share Name", p.share);
  ReadString(key.h, u"Port", p.port);
  ReadString(key.h, u"Printer Driver", p.driver);
  ReadString(key.h, u"Description", p.comment);
  ReadString(key.h, u"Location", p.location);
  ReadString(key.h, u"Separator File", p.sepFile);
  ReadString(key.h, u"Print Processor", p.printProcessor);
  ReadString(key.h, u"Datatype", p.datatype);
  ReadString(key.h, u"Parameters", p.parameters);
  ReadString(key.h, u"ObjectGUID", p.guid);
  DWORD type = 0;
  if (!ReadValue(key.h, u"Default DevMode", &type, p.devMode)) p.devMode.clear();
  DropUnsoundDevMode(p);
  p.attributes = ReadDword(key.h, u"Attributes", 0);
  p.priority = ReadDword(key.h, u"Priority", 1);
  p.defaultPriority = ReadDword(key.h, u"Default Priority", 0);
  p.startTime = ReadDword(key.h, u"StartTime", 0);
  p.untilTime = ReadDword(key.h, u"UntilTime", 0);
  p.status = ReadDword(key.h, u"Status", 0);
  p.dnsTimeout = ReadDword(key.h, u"dnsTimeout", 15000);
  p.txTimeout = ReadDword(key.h, u"txTimeout", 45000);
  p.dsAction = ReadDword(key.h, u"DsAction", DSPRINT_UNPUBLISH);
  return true;
}

}  // namespace

const Printer* PrinterRecord(StrView name) {
  if (name.empty()) return nullptr;
  auto it = St().printers.find(name);
  if (it != St().printers.end() && RegMarkCurrent(it->second.mark)) return &it->second.printer;
  CachedPrinter fresh;
  if (!ReadPrinterKey(name, fresh.printer, fresh.mark)) {
    if (it != St().printers.end()) St().printers.erase(it);
    return nullptr;
  }
  if (St().printers.size() >= kKeptMost) St().printers.clear();
  return &(St().printers[Str(name)] = std::move(fresh)).printer;
}

bool LoadPrinter(StrView name, Printer& p) {
  const Printer* record = PrinterRecord(name);
  if (record == nullptr) return false;
  p = *record;
  return true;
}

void ForgetPrinter(StrView name) {
  std::erase_if(St().printers, [name](const auto& entry) { return EqualNoCase(entry.first, name); });
}

LONG SavePrinter(const Printer& p) {
  ForgetPrinter(p.name);
  Key key;
  LONG rc = OpenKey(PrinterPath(p.name), true, key);
  const std::pair<const char16_t*, const Str*> strings[] = {
      {u"Name", &p.name},           {u"Share Name", &p.share},         {u"Port", &p.port},
      {u"Printer Driver", &p.driver}, {u"Description", &p.comment},    {u"Location", &p.location},
      {u"Separator File", &p.sepFile}, {u"Print Processor", &p.printProcessor}, {u"Datatype", &p.datatype},
      {u"Parameters", &p.parameters}, {u"ObjectGUID", &p.guid},
  };
  for (const auto& [name, value] : strings) {
    if (rc == ERROR_SUCCESS) rc = WriteString(key.h, name, *value);
  }
  const std::pair<const char16_t*, DWORD> dwords[] = {
      {u"Attributes", p.attributes}, {u"Priority", p.priority},   {u"Default Priority", p.defaultPriority},
      {u"StartTime", p.startTime},   {u"UntilTime", p.untilTime}, {u"Status", p.status},
      {u"dnsTimeout", p.dnsTimeout}, {u"txTimeout", p.txTimeout}, {u"DsAction", p.dsAction},
  };
  for (const auto& [name, value] : dwords) {
    if (rc == ERROR_SUCCESS) rc = WriteDword(key.h, name, value);
  }
  if (rc == ERROR_SUCCESS && !p.devMode.empty()) {
    rc = WriteValue(key.h, u"Default DevMode", REG_BINARY, p.devMode.data(), static_cast<DWORD>(p.devMode.size()));
  } else if (rc == ERROR_SUCCESS) {
    RegDeleteValueW(key.h, u"Default DevMode");
  }
  // The record just written is kept as the copy a read would make, with the
  // key's mark after the writes, so the next call on the printer need not
  // read the key back: texts end at their first NUL and a DEVMODE whose
  // header a read would refuse is dropped, as a read makes them.
  CachedPrinter written;
  if (rc == ERROR_SUCCESS && !p.name.empty() && RegMarkOf(key.h, &written.mark)) {
    written.printer = p;
    Printer& w = written.printer;
    for (Str* text : {&w.name, &w.share, &w.port, &w.driver, &w.comment, &w.location, &w.sepFile,
                      &w.printProcessor, &w.datatype, &w.parameters, &w.guid})
      text->resize(std::char_traits<char16_t>::length(text->c_str()));
    DropUnsoundDevMode(w);
    if (St().printers.size() >= kKeptMost) St().printers.clear();
    St().printers[p.name] = std::move(written);
  }
  return rc;
}

bool FindDriver(StrView name, Str* stored) {
  if (name.empty()) return false;
  for (const Str& d : KeptSubkeys(DriversPath())) {
    if (EqualNoCase(d, name)) {
      if (stored != nullptr) *stored = d;
      return true;
    }
  }
  return false;
}

Handle* FindHandle(HANDLE h) {
  auto it = St().handles.find(h);
  return it == St().handles.end() ? nullptr : it->second.get();
}

HANDLE NewHandle(const Handle& h) {
  auto rec = std::make_unique<Handle>(h);
  HANDLE id = rec.get();
  St().handles[id] = std::move(rec);
  return id;
}

void DropHandle(HANDLE h) { St().handles.erase(h); }

DWORD DeniedAccess(StrView printer) {
  auto it = St().denied.find(Fold(printer));
  return it == St().denied.end() ? 0 : it->second;
}

DWORD KeptPrinterOfHandle(HANDLE h, Handle** handle, const Printer** printer) {
  Handle* rec = FindHandle(h);
  if (rec == nullptr || rec->server) return ERROR_INVALID_HANDLE;
  const Printer* record = PrinterRecord(rec->printer);
  if (record == nullptr) return ERROR_PRINTER_DELETED;
  if (printer != nullptr) *printer = record;
  if (handle != nullptr) *handle = rec;
  return ERROR_SUCCESS;
}

DWORD PrinterOfHandle(HANDLE h, Handle** handle, Printer* printer) {
  const Printer* record = nullptr;
  DWORD rc = KeptPrinterOfHandle(h, handle, &record);
  if (rc == ERROR_SUCCESS && printer != nullptr) *printer = *record;
  return rc;
}

void RenameInHandles(StrView from, StrView to) {
  for (auto& [id, rec] : St().handles) {
    if (!rec->server && EqualNoCase(rec->printer, from)) rec->printer = Str(to);
  }
}

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" void PlatSpoolerDenyAccess(LPCWSTR printerName, DWORD mask) {
  std::lock_guard guard(Lock());
  Str key = Fold(View(printerName));
  if (mask == 0) {
    St().denied.erase(key);
  } else {
    St().denied[key] = mask;
  }
}

extern "C" void PlatSpoolerThrowOn(const char* api) {
  if (api == nullptr) return;
  std::lock_guard guard(Lock());
  St().throwOn.insert(api);
  St().throwArmed.store(St().throwOn.size(), std::memory_order_release);
}

extern "C" void TvrResetSpooler() {
  std::lock_guard guard(Lock());
  St().handles.clear();
  St().printers.clear();
  St().values.clear();
  St().subkeys.clear();
  St().denied.clear();
  St().throwOn.clear();
  St().throwArmed.store(0, std::memory_order_release);
  ResetJobs();
}
