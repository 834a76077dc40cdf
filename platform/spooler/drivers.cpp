// The driver calls (AddPrinterDriver, DeletePrinterDriver, EnumPrinterDrivers,
// GetPrinterDriverDirectory, GetPrinterDriver) over the Version-3 driver keys
// of "Windows NT x86", and EnumPorts. Driver keys hold bare file names; the
// calls answer them as full paths in the driver directory's "3" folder.
#include <algorithm>
#include <unordered_map>

#include "kernel/widekey.h"
#include "spooler/spool.h"

namespace tvr::spool {

namespace {

// There is no separator at the end, because GetPrinterDriverDirectory answers this text as it
// stands; FullPath adds the version folder.
constexpr const char16_t kDriverDir[] = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86";
constexpr const char16_t kEnvironment[] = u"Windows NT x86";

// File fields hold names without a directory. An empty string means that the value is absent,
// which AddDriverT allows only for the help file, monitor and datatype.
struct Driver {
  Str name, driverPath, dataFile, configFile, helpFile, monitor, datatype;
  std::vector<Str> dependent;
};

// The name part of a Windows path.
Str BareName(StrView path) {
  // Both kinds of slash count, so "C:\\drv/PS.DLL" gives "PS.DLL". A path that ends in a slash
  // gives an empty name, which AddDriverT refuses for the three required files.
  size_t at = path.find_last_of(u"\\/");
  return Str(at == StrView::npos ? path : path.substr(at + 1));
}

// This must give the same text as PackFullPath, whose kDriverFolder repeats the directory with the
// folder "3" joined on. If only one were changed, help and dependent files would be reported in
// another folder than the driver, data and configuration files.
Str FullPath(StrView name) { return name.empty() ? Str() : Str(kDriverDir) + u"\\3\\" + Str(name); }

// FullPath(name) packed without making it.
constexpr const char16_t kDriverFolder[] = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
template <class Ch>
Ch* PackFullPath(Packer<Ch>& p, StrView name) {
  // Without the test for an empty name, a missing file would be answered as the bare folder.
  return name.empty() ? p.Str(StrView()) : p.Joined(kDriverFolder, name);
}

// An empty environment stands for the one supported here, and the comparison ignores case.
bool KnownEnvironment(StrView env) { return env.empty() || EqualNoCase(env, kEnvironment); }

// A REG_SZ value among a key's kept values, or "" when absent or of another type.
Str KeptString(const std::vector<Value>& values, const char16_t* name) {
  const Value* v = FindKeptValue(values, name);
  // REG_EXPAND_SZ text is taken as it is stored, with no environment variables expanded.
  if (v == nullptr || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return Str();
  Str out(reinterpret_cast<const char16_t*>(v->data.data()), v->data.size() / 2);
  // The text ends at its first NUL, so the stored terminator does not count: 6 bytes holding "AB"
  // and a NUL give 2 characters. c_str() supplies a terminator when the data has none.
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

bool LoadDriver(StrView name, Driver& d, RegMark* mark = nullptr) {
  Str stored;
  const std::vector<Value>* values = nullptr;
  // On failure `d` is left as it was. `stored` receives the name under which the driver is kept,
  // and it is that name, not the caller's spelling, that forms the path and ends up in d.name.
  if (!FindDriver(name, &stored) || KeptValues(DriversPath() + u"\\" + stored, &values, mark) != ERROR_SUCCESS) {
    return false;
  }
  // The record is cleared first because the dependent files below are appended, and those of an
  // earlier load would otherwise remain.
  d = Driver{};
  d.name = stored;
  d.driverPath = KeptString(*values, u"Driver");
  d.dataFile = KeptString(*values, u"Data File");
  d.configFile = KeptString(*values, u"Configuration File");
  d.helpFile = KeptString(*values, u"Help File");
  d.monitor = KeptString(*values, u"Monitor");
  d.datatype = KeptString(*values, u"Datatype");
  const Value* list = FindKeptValue(*values, u"Dependent Files");
  if (list != nullptr && list->type == REG_MULTI_SZ) {
    Str all(reinterpret_cast<const char16_t*>(list->data.data()), list->data.size() / 2);
    // For "A.DLL", NUL, "B.DLL", NUL, NUL (13 characters) the names are cut at 0 to 5 and 6 to 11;
    // at 12 the piece is empty and is skipped, and 13 ends the loop. An empty piece does not end
    // the list.
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find(u'\0', at);
      // A list that lacks its last NUL still gives its last name.
      if (end == Str::npos) end = all.size();
      if (end > at) d.dependent.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  return true;
}

// A driver as its key holds it, with the mark of the key at the read.
struct CachedDriver {
  // The two belong together: the record may be used only while the mark is current, and both are
  // filled by the same LoadDriver call.
  Driver driver;
  RegMark mark;
};

// Kept driver records beyond this many are all dropped before the next is
// added, so records of drivers that are gone cannot pile up.
constexpr size_t kDriversKeptMost = 64;

// Driver records by the name as the caller spelled it; guarded by Lock().
std::unordered_map<Str, CachedDriver, WideKeyHash, WideKeyEqual>& KeptDrivers() {
  static std::unordered_map<Str, CachedDriver, WideKeyHash, WideKeyEqual> drivers;
  return drivers;
}

// The record of an installed driver, or NULL; kept while the mark of its key
// stays current (the key's values changed, or the key deleted, makes it
// stale). The pointer holds until the next spooler call; the caller holds the
// lock.
const Driver* DriverRecord(StrView name) {
  auto& kept = KeptDrivers();
  auto it = kept.find(name);
  // While the mark is current, the record is answered without reading the driver's key again.
  if (it != kept.end() && RegMarkCurrent(it->second.mark)) return &it->second.driver;
  // The new record is read into a local, so the map changes only after the outcome of the load is
  // known.
  CachedDriver fresh;
  if (!LoadDriver(name, fresh.driver, &fresh.mark)) {
    // The stale record of a driver that can no longer be loaded is dropped, so it does not take up
    // room in the map.
    if (it != kept.end()) kept.erase(it);
    return nullptr;
  }
  // Clearing makes `it` and all pointers returned earlier invalid, so the record below is stored
  // by name and not through `it`. This also happens when a stale record is about to be replaced in
  // a full map.
  if (kept.size() >= kDriversKeptMost) kept.clear();
  return &(kept[Str(name)] = std::move(fresh)).driver;
}

LONG SaveDriver(const Driver& d) {
  Str path = DriversPath() + u"\\" + d.name;
  // The old key goes first so that no value of an earlier installation survives. The result is not
  // looked at, as a new driver has no key to delete.
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  Key key;
  // `rc` runs through all the writes below: after the first failure the rest are skipped, and that
  // first error is returned.
  LONG rc = OpenKey(path, true, key);
  const std::pair<const char16_t*, const Str*> strings[] = {
      {u"Driver", &d.driverPath}, {u"Data File", &d.dataFile}, {u"Configuration File", &d.configFile},
      {u"Help File", &d.helpFile}, {u"Monitor", &d.monitor},   {u"Datatype", &d.datatype},
  };
  for (const auto& [name, value] : strings) {
    if (rc == ERROR_SUCCESS) rc = WriteString(key.h, name, *value);
  }
  Str list;
  // Each name gets its own NUL and the list gets one more. "A.DLL" and "B.DLL" make 13 characters,
  // written as 26 bytes; with no dependent files the value is a single NUL. LoadDriver reads this
  // same layout.
  for (const Str& f : d.dependent) list.append(f).push_back(u'\0');
  list.push_back(u'\0');
  if (rc == ERROR_SUCCESS) rc = WriteValue(key.h, u"Dependent Files", REG_MULTI_SZ, list.data(), static_cast<DWORD>(list.size() * 2));
  // The version is fixed, and the cVersion that the caller passed is not consulted.
  if (rc == ERROR_SUCCESS) rc = WriteDword(key.h, u"Version", 3);
  return rc;
}

// A size of 0 marks an unknown level, which callers turn into ERROR_INVALID_LEVEL. The wide sizes
// serve the ANSI forms too, since the two differ only in the character type their pointers refer
// to.
DWORD DriverRecordSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(DRIVER_INFO_1W);
    case 2: return sizeof(DRIVER_INFO_2W);
    case 3: return sizeof(DRIVER_INFO_3W);
    default: return 0;
  }
}

template <class Ch>
void FillDriver(Packer<Ch>& p, BYTE* at, DWORD level, const Driver& d) {
  if (level == 1) {
    Rec<Ch, DRIVER_INFO_1A, DRIVER_INFO_1W> r{};
    r.pName = p.Str(d.name);
    Put(at, r);
    return;
  }
  // Level 2 is built in a level 3 record as well, because DRIVER_INFO_2 has the same fields as the
  // start of DRIVER_INFO_3.
  Rec<Ch, DRIVER_INFO_3A, DRIVER_INFO_3W> r{};
  r.cVersion = 3;
  r.pName = p.Str(d.name);
  r.pEnvironment = p.Str(kEnvironment);
  r.pDriverPath = PackFullPath(p, d.driverPath);
  r.pDataFile = PackFullPath(p, d.dataFile);
  r.pConfigFile = PackFullPath(p, d.configFile);
  if (level == 3) {
    // Help file, monitor and datatype are answered as null pointers when the driver has none.
    r.pHelpFile = d.helpFile.empty() ? nullptr : p.Str(FullPath(d.helpFile));
    std::vector<Str> files;
    for (const Str& f : d.dependent) files.push_back(FullPath(f));
    r.pDependentFiles = p.List(files);
    r.pMonitorName = d.monitor.empty() ? nullptr : p.Str(d.monitor);
    r.pDefaultDataType = d.datatype.empty() ? nullptr : p.Str(d.datatype);
  }
  // Only the size of the requested level is copied. At level 2 the whole record would run past the
  // space reserved for it and into what follows.
  std::memcpy(at, &r, DriverRecordSize(level));
}

// AddPrinterDriver from a DRIVER_INFO_3 in wide form (level 2 fills the first
// six fields only).
BOOL AddDriverT(StrView server, DWORD level, const DRIVER_INFO_3W& in) {
  // Only the local machine is served, so any server name is refused. This is tested first and
  // therefore wins over a wrong level or environment.
  if (!server.empty()) return Fail(ERROR_INVALID_NAME);
  if (level != 2 && level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!KnownEnvironment(View(in.pEnvironment))) return Fail(ERROR_INVALID_ENVIRONMENT);
  Driver d;
  d.name = Str(View(in.pName));
  d.driverPath = BareName(View(in.pDriverPath));
  d.dataFile = BareName(View(in.pDataFile));
  d.configFile = BareName(View(in.pConfigFile));
  // The name becomes a subkey of DriversPath(), so it may not be empty or contain a backslash.
  // SaveDriver deletes the key at that path with everything below it and relies on this check to
  // stay within one driver.
  if (d.name.empty() || d.name.find(u'\\') != Str::npos || d.driverPath.empty() || d.dataFile.empty() ||
      d.configFile.empty()) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (level == 3) {
    d.helpFile = BareName(View(in.pHelpFile));
    d.monitor = Str(View(in.pMonitorName));
    d.datatype = Str(View(in.pDefaultDataType));
    // The list ends at an empty string, and a null pointer means no list. Each step passes a name
    // and its NUL: after "A.DLL" the pointer moves on by 6 characters.
    for (const char16_t* f = in.pDependentFiles; f != nullptr && *f != u'\0'; f += View(f).size() + 1) {
      d.dependent.push_back(BareName(View(f)));
    }
  }
  // The input is parsed before the lock is taken; the lock keeps the lookup and the save together.
  std::lock_guard guard(Lock());
  Str stored;
  // When the driver is already installed, the spelling found in the registry is kept, so the
  // existing key is rewritten under its own name.
  if (FindDriver(d.name, &stored)) d.name = stored;
  LONG rc = SaveDriver(d);
  return rc == ERROR_SUCCESS ? TRUE : Fail(static_cast<DWORD>(rc));
}

BOOL DeleteDriverT(StrView server, StrView env, StrView name) {
  if (!server.empty()) return Fail(ERROR_INVALID_NAME);
  if (!KnownEnvironment(env)) return Fail(ERROR_INVALID_ENVIRONMENT);
  // The lock spans the search for users and the delete, so no other call that takes it can give a
  // printer this driver in between.
  std::lock_guard guard(Lock());
  Str stored;
  if (!FindDriver(name, &stored)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  for (const Str& key : SubkeyNames(PrintersPath())) {
    Printer p;
    // A printer that cannot be loaded does not block the delete. The first one found using the
    // driver ends the call with nothing changed.
    if (LoadPrinter(key, p) && EqualNoCase(p.driver, stored)) return Fail(ERROR_PRINTER_DRIVER_IN_USE);
  }
  // Only the registry key is removed; this call does not touch the driver's files.
  DWORD rc = SHDeleteKeyW(HKEY_LOCAL_MACHINE, (DriversPath() + u"\\" + stored).c_str());
  return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

template <class Ch>
BOOL EnumDriversT(StrView server, StrView env, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded,
                  LPDWORD pcReturned) {
  // Both counters are required. The returned count is set to 0 right after this, so each later
  // failure leaves it at 0.
  if (pcbNeeded == nullptr || pcReturned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (!server.empty()) return Fail(ERROR_INVALID_NAME);
  if (!KnownEnvironment(env)) return Fail(ERROR_INVALID_ENVIRONMENT);
  DWORD size = DriverRecordSize(level);
  if (size == 0) return Fail(ERROR_INVALID_LEVEL);
  std::lock_guard guard(Lock());
  std::vector<Driver> all;
  for (const Str& name : SubkeyNames(DriversPath())) {
    Driver d;
    // Drivers are read afresh here and not through DriverRecord, and one whose key cannot be read
    // is left out of the list and the count.
    if (LoadDriver(name, d)) all.push_back(std::move(d));
  }
  // Sorting by the folded name makes the order independent of case and of the order of the
  // subkeys.
  std::sort(all.begin(), all.end(), [](const Driver& a, const Driver& b) { return Fold(a.name) < Fold(b.name); });
  auto fill = [&](Packer<Ch>& p, BYTE* at, DWORD i) { FillDriver(p, at, level, all[i]); };
  // Every driver must fit or the call fails as a whole; no partial count is returned.
  if (!PackRecords<Ch>(buf, cb, pcbNeeded, size, static_cast<DWORD>(all.size()), fill)) return FALSE;
  *pcReturned = static_cast<DWORD>(all.size());
  return TRUE;
}

template <class Ch>
BOOL DriverDirT(StrView server, StrView env, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!server.empty()) return Fail(ERROR_INVALID_NAME);
  if (!KnownEnvironment(env)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  // A packer without a buffer only measures: its position after the string is the number of bytes
  // needed in this character type.
  Packer<Ch> measure;
  measure.Str(kDriverDir);
  *pcbNeeded = measure.pos;
  // The needed size has already been stored, so a caller can pass a null buffer, read the size and
  // call again.
  if (buf == nullptr || cb < measure.pos) return Fail(ERROR_INSUFFICIENT_BUFFER);
  Packer<Ch> out;
  out.buf = buf;
  out.Str(kDriverDir);
  return TRUE;
}

template <class Ch>
BOOL GetDriverT(HANDLE h, StrView env, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The lock is taken before the handle is looked up, because `pr` and `d` below point to kept
  // records that another spooler call could replace.
  std::lock_guard guard(Lock());
  const Printer* pr = nullptr;
  // The handle is checked before environment and level, so a bad handle is the error reported when
  // several arguments are wrong.
  DWORD rc = KeptPrinterOfHandle(h, nullptr, &pr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  if (!KnownEnvironment(env)) return Fail(ERROR_INVALID_ENVIRONMENT);
  DWORD size = DriverRecordSize(level);
  if (size == 0) return Fail(ERROR_INVALID_LEVEL);
  // The driver is found by the name in the printer's record. A printer whose driver key is gone
  // gives ERROR_UNKNOWN_PRINTER_DRIVER.
  const Driver* d = DriverRecord(pr->driver);
  if (d == nullptr) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  return PackRecords<Ch>(buf, cb, pcbNeeded, size, 1,
                         [&](Packer<Ch>& p, BYTE* at, DWORD) { FillDriver(p, at, level, *d); });
}

// The ports in the order EnumPorts answers them.
std::vector<Str> AllPorts() {
  // The three fixed ports come first and are answered even without any printer. Ports named by
  // printers follow in the order of the printer keys.
  std::vector<Str> ports = {u"LPT1:", u"COM1:", u"FILE:"};
  for (const Str& key : SubkeyNames(PrintersPath())) {
    Printer p;
    if (!LoadPrinter(key, p)) continue;
    // A printer may name several ports with commas between them. For "LPT1:,LPT2:" the pieces are
    // 0 to 5 and 6 to 11, then `at` is 12 and the loop ends. The std::min turns "no comma found"
    // into the end of the text.
    for (size_t at = 0; at <= p.port.size();) {
      size_t end = std::min(p.port.find(u',', at), p.port.size());
      Str port = p.port.substr(at, end - at);
      // An empty piece is treated as already known, so a printer without a port, or a doubled
      // comma, adds nothing.
      bool known = port.empty();
      for (const Str& k : ports) known = known || EqualNoCase(k, port);
      if (!known) ports.push_back(port);
      at = end + 1;
    }
  }
  return ports;
}

template <class Ch>
BOOL EnumPortsT(StrView server, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (pcbNeeded == nullptr || pcReturned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (!server.empty()) return Fail(ERROR_INVALID_NAME);
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  std::lock_guard guard(Lock());
  std::vector<Str> ports = AllPorts();
  // The record type chosen here has to agree with `size` below, which is the room PackRecords is
  // given for each record.
  auto fill = [&](Packer<Ch>& p, BYTE* at, DWORD i) {
    if (level == 1) {
      Rec<Ch, PORT_INFO_1A, PORT_INFO_1W> r{};
      r.pName = p.Str(ports[i]);
      Put(at, r);
      return;
    }
    Rec<Ch, PORT_INFO_2A, PORT_INFO_2W> r{};
    r.pPortName = p.Str(ports[i]);
    r.pMonitorName = p.Str(u"Local Port");
    r.pDescription = p.Str(u"Local Port");
    // Names that start with LPT or COM in upper case are reported as readable and writable; FILE:
    // and all others are write only.
    bool device = ports[i].starts_with(u"LPT") || ports[i].starts_with(u"COM");
    r.fPortType = device ? PORT_TYPE_WRITE | PORT_TYPE_READ : PORT_TYPE_WRITE;
    Put(at, r);
  };
  DWORD size = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
  if (!PackRecords<Ch>(buf, cb, pcbNeeded, size, static_cast<DWORD>(ports.size()), fill)) return FALSE;
  *pcReturned = static_cast<DWORD>(ports.size());
  return TRUE;
}

// The wide form of an ANSI DRIVER_INFO_3 (or _2); `keep` holds the strings.
DRIVER_INFO_3W WidenDriverInfo(DWORD level, const BYTE* arg, std::vector<OptStr>& keep) {
  DRIVER_INFO_3A a{};
  // Only as many bytes are read as the level has, since a level 2 caller's structure ends there.
  // The level 3 fields then stay null from the initializer.
  std::memcpy(&a, arg, level == 3 ? sizeof(DRIVER_INFO_3A) : sizeof(DRIVER_INFO_2A));
  // The order must match `out` below, entry for entry. The dependent files are pushed after these
  // eight and so come last in both.
  const char* fields[] = {a.pName, a.pEnvironment, a.pDriverPath, a.pDataFile, a.pConfigFile,
                          a.pHelpFile, a.pMonitorName, a.pDefaultDataType};
  for (const char* f : fields) keep.push_back(FromAnsiOpt(f));
  OptStr deps;
  // FromAnsi stops at a NUL, so the names are converted one by one and each gets its NUL back; the
  // one appended after the loop closes the list.
  for (const char* f = a.pDependentFiles; f != nullptr && *f != '\0'; f += std::strlen(f) + 1) {
    deps.text.append(FromAnsi(f)).push_back(u'\0');
    // The list counts as present only if it holds at least one name, so an empty list is treated
    // like a null pointer.
    deps.present = true;
  }
  deps.text.push_back(u'\0');
  keep.push_back(std::move(deps));
  DRIVER_INFO_3W w{};
  w.cVersion = a.cVersion;
  LPWSTR* out[] = {&w.pName, &w.pEnvironment, &w.pDriverPath, &w.pDataFile, &w.pConfigFile,
                   &w.pHelpFile, &w.pMonitorName, &w.pDefaultDataType, &w.pDependentFiles};
  // The pointers are taken only after the last push_back, because a growing vector moves its
  // strings and short ones keep their text inside the string object. `keep` must not be changed
  // while `w` is in use.
  for (size_t i = 0; i < std::size(out); ++i) *out[i] = const_cast<LPWSTR>(Ptr(keep[i]));
  return w;
}

}  // namespace

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" BOOL WINAPI AddPrinterDriverA(LPSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (auto injected = Injected("AddPrinterDriverA")) return Fail(*injected);
  // The level decides how many bytes are read from pDriverInfo, so it has to be checked before the
  // structure is touched.
  if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (pDriverInfo == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // This has to outlive the AddDriverT call, as the strings of `w` belong to it.
  std::vector<OptStr> keep;
  DRIVER_INFO_3W w = WidenDriverInfo(Level, pDriverInfo, keep);
  return AddDriverT(FromAnsi(pName), Level, w);
}

extern "C" BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (auto injected = Injected("AddPrinterDriverW")) return Fail(*injected);
  if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (pDriverInfo == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  DRIVER_INFO_3W w{};
  // A level 2 structure is shorter, so only its own size is copied and the remaining fields of `w`
  // stay null.
  std::memcpy(&w, pDriverInfo, Level == 3 ? sizeof(DRIVER_INFO_3W) : sizeof(DRIVER_INFO_2W));
  return AddDriverT(View(pName), Level, w);
}

extern "C" BOOL WINAPI DeletePrinterDriverA(LPSTR pName, LPSTR pEnvironment, LPSTR pDriverName) {
  if (auto injected = Injected("DeletePrinterDriverA")) return Fail(*injected);
  // FromAnsi turns a null pointer into an empty string, so a null server means the local machine
  // and a null environment the supported one.
  return DeleteDriverT(FromAnsi(pName), FromAnsi(pEnvironment), FromAnsi(pDriverName));
}

extern "C" BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  if (auto injected = Injected("DeletePrinterDriverW")) return Fail(*injected);
  return DeleteDriverT(View(pName), View(pEnvironment), View(pDriverName));
}

extern "C" BOOL WINAPI EnumPrinterDriversA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                           DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPrinterDriversA")) return Fail(*injected);
  // The character type selects the ANSI records and strings and with them the size reported in
  // pcbNeeded; names are still looked up in wide form.
  return EnumDriversT<char>(FromAnsi(pName), FromAnsi(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded,
                            pcReturned);
}

extern "C" BOOL WINAPI EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                           DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPrinterDriversW")) return Fail(*injected);
  return EnumDriversT<char16_t>(View(pName), View(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDriverDirectoryA")) return Fail(*injected);
  return DriverDirT<char>(FromAnsi(pName), FromAnsi(pEnvironment), Level, pDriverDirectory, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDriverDirectoryW")) return Fail(*injected);
  return DriverDirT<char16_t>(View(pName), View(pEnvironment), Level, pDriverDirectory, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDriverA")) return Fail(*injected);
  // Only the environment needs widening here, as the driver's name comes from the printer behind
  // the handle.
  return GetDriverT<char>(hPrinter, FromAnsi(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDriverW")) return Fail(*injected);
  return GetDriverT<char16_t>(hPrinter, View(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI EnumPortsA(LPSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPortsA")) return Fail(*injected);
  // The converted server name is a temporary that lasts until EnumPortsT returns, so the view made
  // from it stays valid.
  return EnumPortsT<char>(FromAnsi(pName), Level, pPorts, cbBuf, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPortsW")) return Fail(*injected);
  return EnumPortsT<char16_t>(View(pName), Level, pPorts, cbBuf, pcbNeeded, pcReturned);
}
