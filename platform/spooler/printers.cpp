// The printer calls: AddPrinter, DeletePrinter, EnumPrinters, OpenPrinter,
// ClosePrinter and GetPrinter, over the printer keys of the registry, and the
// packing of PRINTER_INFO_1, 2, 4, 5 and 7.
#include <algorithm>

#include "spooler/spool.h"

namespace tvr::spool {

namespace {

// Builds one record of the given level. Strings are packed first because the record stores the
// pointers they yield; the finished record then goes to `at`. Each record starts zeroed, so
// members not set here, such as pServerName and pSecurityDescriptor, are answered as null.
template <class Ch>
void FillPrinter(Packer<Ch>& p, BYTE* at, DWORD level, const Printer& pr) {
  if (level == 1) {
    Rec<Ch, PRINTER_INFO_1A, PRINTER_INFO_1W> r{};
    r.Flags = PRINTER_ENUM_ICON8;
    // Gives "name,driver,location", for example "Office,Generic,Floor 2". An empty location leaves
    // the trailing comma. Names with commas are refused when a printer is added or renamed, so the
    // first comma ends the name.
    r.pDescription = p.Str(pr.name + u"," + pr.driver + u"," + pr.location);
    r.pName = p.Str(pr.name);
    r.pComment = p.Str(pr.comment);
    Put(at, r);
  } else if (level == 2) {
    Rec<Ch, PRINTER_INFO_2A, PRINTER_INFO_2W> r{};
    r.pPrinterName = p.Str(pr.name);
    r.pShareName = p.Str(pr.share);
    r.pPortName = p.Str(pr.port);
    r.pDriverName = p.Str(pr.driver);
    r.pComment = p.Str(pr.comment);
    r.pLocation = p.Str(pr.location);
    // The cast only picks the DEVMODEA or DEVMODEW pointer type that the record declares.
    r.pDevMode = reinterpret_cast<decltype(r.pDevMode)>(p.DevMode(pr.devMode));
    r.pSepFile = p.Str(pr.sepFile);
    r.pPrintProcessor = p.Str(pr.printProcessor);
    r.pDatatype = p.Str(pr.datatype);
    r.pParameters = p.Str(pr.parameters);
    r.Attributes = pr.attributes;
    r.Priority = pr.priority;
    r.DefaultPriority = pr.defaultPriority;
    r.StartTime = pr.startTime;
    r.UntilTime = pr.untilTime;
    r.Status = pr.status;
    // Counted when the record is packed, as the number of jobs is not part of the Printer record.
    r.cJobs = JobCount(pr.name);
    Put(at, r);
  } else if (level == 4) {
    Rec<Ch, PRINTER_INFO_4A, PRINTER_INFO_4W> r{};
    r.pPrinterName = p.Str(pr.name);
    r.Attributes = pr.attributes;
    Put(at, r);
  } else if (level == 5) {
    Rec<Ch, PRINTER_INFO_5A, PRINTER_INFO_5W> r{};
    r.pPrinterName = p.Str(pr.name);
    r.pPortName = p.Str(pr.port);
    r.Attributes = pr.attributes;
    r.DeviceNotSelectedTimeout = pr.dnsTimeout;
    r.TransmissionRetryTimeout = pr.txTimeout;
    Put(at, r);
  } else {
    // Level 7 ends up here because callers have already refused the levels for which
    // PrinterRecordSize is 0.
    Rec<Ch, PRINTER_INFO_7A, PRINTER_INFO_7W> r{};
    // Null, not an empty string, stands for a printer without a GUID, which is its state after
    // being unpublished.
    r.pszObjectGUID = pr.guid.empty() ? nullptr : p.Str(pr.guid);
    r.dwAction = pr.dsAction;
    Put(at, r);
  }
}

// Size of one record, with 0 meaning an unsupported level. The wide sizes serve the ANSI form too,
// since the structures differ only in pointer types. A level added here also needs its branch in
// FillPrinter.
DWORD PrinterRecordSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 7: return sizeof(PRINTER_INFO_7W);
    default: return 0;
  }
}

// Every installed printer in name order.
std::vector<Printer> AllPrinters() {
  std::vector<Printer> all;
  for (const Str& key : SubkeyNames(PrintersPath())) {
    Printer p;
    // A subkey that does not load as a printer is left out, and the enumeration goes on.
    if (LoadPrinter(key, p)) all.push_back(std::move(p));
  }
  // Folded names are compared, not the raw ones, so the order follows the same folding throughout
  // the list.
  std::sort(all.begin(), all.end(), [](const Printer& a, const Printer& b) { return Fold(a.name) < Fold(b.name); });
  return all;
}

// Answers one record for a printer handle. The handle is checked before the level, so a bad handle
// wins over a bad level.
template <class Ch>
BOOL GetPrinterT(HANDLE h, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(Lock());
  // The kept record is read in place: packing it calls nothing that could
  // drop it.
  const Printer* pr = nullptr;
  // `pr` points at the spooler's own record, which is why the lock stays held until PackRecords
  // returns.
  DWORD rc = KeptPrinterOfHandle(h, nullptr, &pr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  DWORD size = PrinterRecordSize(level);
  if (size == 0) return Fail(ERROR_INVALID_LEVEL);
  // A count of 1 makes the index argument of the callback irrelevant.
  return PackRecords<Ch>(buf, cb, pcbNeeded, size, 1,
                         [&](Packer<Ch>& p, BYTE* at, DWORD) { FillPrinter(p, at, level, *pr); });
}

// Enumerates the local printers at levels 1, 2, 4 and 5. The count is zeroed at the start and set
// only after packing succeeds, so a too small buffer reports 0 records.
template <class Ch>
BOOL EnumPrintersT(DWORD flags, StrView name, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (pcbNeeded == nullptr || pcReturned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  DWORD size = PrinterRecordSize(level);
  // Level 7 has a record size because GetPrinter supports it, so it must be excluded here by hand.
  if (size == 0 || level == 7) return Fail(ERROR_INVALID_LEVEL);
  // A name is refused only together with the local or name flag; with other flags it is not looked
  // at.
  if ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) != 0 && !name.empty()) return Fail(ERROR_INVALID_NAME);
  std::lock_guard guard(Lock());
  std::vector<Printer> all;
  // Without one of these two flags the list stays empty and is packed as zero records, which is
  // not treated as an error.
  if ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) != 0) all = AllPrinters();
  // Refers to `all` directly, so the vector must stay unchanged until PackRecords is done.
  auto fill = [&](Packer<Ch>& p, BYTE* at, DWORD i) { FillPrinter(p, at, level, all[i]); };
  if (!PackRecords<Ch>(buf, cb, pcbNeeded, size, static_cast<DWORD>(all.size()), fill)) return FALSE;
  *pcReturned = static_cast<DWORD>(all.size());
  return TRUE;
}

// Generic rights of an OpenPrinter call as printer or server rights.
ACCESS_MASK MapAccess(ACCESS_MASK asked, bool server) {
  ACCESS_MASK all = server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
  // Generic bits are stripped and replaced by the specific rights added below; specific rights the
  // caller asked for stay as they are.
  ACCESS_MASK out = asked & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (asked & GENERIC_READ) out |= server ? SERVER_READ : PRINTER_READ;
  if (asked & GENERIC_WRITE) out |= server ? SERVER_WRITE : PRINTER_WRITE;
  if (asked & GENERIC_EXECUTE) out |= server ? SERVER_EXECUTE : PRINTER_EXECUTE;
  // MAXIMUM_ALLOWED starts out as full access; OpenPrinterT afterwards takes away what is denied.
  if (asked & (GENERIC_ALL | MAXIMUM_ALLOWED)) out |= all;
  // A request for nothing still gets a usable handle: asked 0 gives PRINTER_ACCESS_USE on a
  // printer and SERVER_READ on the server.
  if (out == 0) out = server ? SERVER_READ : PRINTER_ACCESS_USE;
  return out;
}

// OpenPrinter with the arguments in wide form.
BOOL OpenPrinterT(StrView name, LPHANDLE ph, const ACCESS_MASK* asked, const OptStr& datatype, std::vector<BYTE> dm) {
  // Resolves the name, settles the rights and registers the handle. Later calls test only the
  // rights stored in the handle, so this is where they are decided.
  if (ph == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *ph = nullptr;
  std::lock_guard guard(Lock());
  Handle h;
  // An empty name opens the server itself; such a handle has no printer name and skips the lookup.
  h.server = name.empty();
  // The lookup also fills in the printer name that the handle will carry.
  if (!h.server && !FindPrinter(name, h.printer)) return Fail(ERROR_INVALID_PRINTER_NAME);
  h.access = MapAccess(asked != nullptr ? *asked : 0, h.server);
  DWORD denied = DeniedAccess(h.printer);
  // MAXIMUM_ALLOWED drops denied rights where any other request fails on them. If administering is
  // denied, MAXIMUM_ALLOWED opens a handle that SetPrinter later refuses, while PRINTER_ALL_ACCESS
  // is turned down here.
  if (asked != nullptr && (*asked & MAXIMUM_ALLOWED) != 0) h.access &= ~denied;
  if ((h.access & denied) != 0) return Fail(ERROR_ACCESS_DENIED);
  h.datatype = datatype.text;
  h.devMode = std::move(dm);
  *ph = NewHandle(h);
  return TRUE;
}

// AddPrinter from a wide PRINTER_INFO_2 with its DEVMODE already wide.
HANDLE AddPrinterT(StrView server, const PRINTER_INFO_2W& in, std::vector<BYTE> dm) {
  std::lock_guard guard(Lock());
  // The comma expression sets the last error and then yields the null handle, so each failure fits
  // in one return.
  if (!server.empty()) return SetLastError(ERROR_INVALID_NAME), nullptr;
  Printer p;
  p.name = Str(View(in.pPrinterName));
  // A backslash would split the name into nested registry keys, and a comma separates the fields
  // of the level 1 description. RenamePrinter applies the same rule.
  if (p.name.empty() || p.name.find_first_of(u",\\") != Str::npos) {
    return SetLastError(ERROR_INVALID_PRINTER_NAME), nullptr;
  }
  Str stored;
  if (FindPrinter(p.name, stored)) return SetLastError(ERROR_PRINTER_ALREADY_EXISTS), nullptr;
  // On success the driver name comes from FindDriver, not from the caller's text.
  if (!FindDriver(View(in.pDriverName), &p.driver)) return SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER), nullptr;
  p.port = Str(View(in.pPortName));
  if (p.port.empty()) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  p.share = Str(View(in.pShareName));
  p.comment = Str(View(in.pComment));
  p.location = Str(View(in.pLocation));
  p.sepFile = Str(View(in.pSepFile));
  // Defaults apply to null only. An empty string counts as given and is stored empty, here and for
  // the datatype.
  p.printProcessor = in.pPrintProcessor != nullptr ? Str(in.pPrintProcessor) : Str(u"WinPrint");
  p.datatype = in.pDatatype != nullptr ? Str(in.pDatatype) : Str(u"RAW");
  p.parameters = Str(View(in.pParameters));
  p.devMode = std::move(dm);
  // Printers kept here are local whatever the caller says: a request of NETWORK and SHARED is
  // stored as SHARED and LOCAL. SetPrinter uses the same masking.
  p.attributes = (in.Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
  // Zero becomes 1, so a new printer is not stored with priority 0.
  p.priority = in.Priority == 0 ? 1 : in.Priority;
  p.defaultPriority = in.DefaultPriority;
  p.startTime = in.StartTime;
  p.untilTime = in.UntilTime;
  LONG rc = SavePrinter(p);
  Key data;
  // Creates the key of the plain printer data calls at once, so they find it before anything has
  // been set.
  if (rc == ERROR_SUCCESS) rc = OpenKey(PrinterPath(p.name) + u"\\PrinterDriverData", true, data);
  if (rc != ERROR_SUCCESS) {
    // Undoes a half-written printer, which would otherwise show up in the next enumeration. The
    // cleanup runs before SetLastError so that it cannot overwrite the reported error.
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, PrinterPath(p.name).c_str());
    return SetLastError(static_cast<DWORD>(rc)), nullptr;
  }
  Handle h;
  h.printer = p.name;
  // Whoever adds the printer gets full rights, with no access request to map.
  h.access = PRINTER_ALL_ACCESS;
  h.datatype = p.datatype;
  return NewHandle(h);
}

}  // namespace

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" HANDLE WINAPI AddPrinterA(LPSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (auto injected = Injected("AddPrinterA")) return SetLastError(*injected), nullptr;
  if (Level != 2) return SetLastError(ERROR_INVALID_LEVEL), nullptr;
  if (pPrinter == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  PRINTER_INFO_2A a;
  // Copied out bytewise, as pPrinter is a plain byte pointer that need not be aligned for the
  // structure.
  std::memcpy(&a, pPrinter, sizeof a);
  std::vector<BYTE> dm;
  if (a.pDevMode != nullptr) {
    DWORD bytes = DevModeBytes(a.pDevMode, false);
    // A size of 0 marks a DEVMODE that cannot be used, so the call fails before anything is
    // created.
    if (bytes == 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    dm = DevModeFromAnsi(reinterpret_cast<const BYTE*>(a.pDevMode), bytes);
  }
  // Owns the widened strings that `w` will point to, so it has to outlive the AddPrinterT call.
  // Optional strings are needed because AddPrinterT treats a null print processor or datatype
  // differently from an empty one.
  OptStr s[] = {FromAnsiOpt(a.pPrinterName), FromAnsiOpt(a.pShareName),     FromAnsiOpt(a.pPortName),
                FromAnsiOpt(a.pDriverName),  FromAnsiOpt(a.pComment),       FromAnsiOpt(a.pLocation),
                FromAnsiOpt(a.pSepFile),     FromAnsiOpt(a.pPrintProcessor), FromAnsiOpt(a.pDatatype),
                FromAnsiOpt(a.pParameters)};
  PRINTER_INFO_2W w{};
  // Must list the fields in the same order as `s`, since they are paired by index alone: swapping
  // two entries would, say, store the comment as the location.
  LPWSTR* fields[] = {&w.pPrinterName, &w.pShareName, &w.pPortName, &w.pDriverName, &w.pComment,
                      &w.pLocation, &w.pSepFile, &w.pPrintProcessor, &w.pDatatype, &w.pParameters};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = const_cast<LPWSTR>(Ptr(s[i]));
  w.Attributes = a.Attributes;
  w.Priority = a.Priority;
  w.DefaultPriority = a.DefaultPriority;
  w.StartTime = a.StartTime;
  w.UntilTime = a.UntilTime;
  return AddPrinterT(FromAnsi(pName), w, std::move(dm));
}

extern "C" HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (auto injected = Injected("AddPrinterW")) return SetLastError(*injected), nullptr;
  if (Level != 2) return SetLastError(ERROR_INVALID_LEVEL), nullptr;
  if (pPrinter == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  PRINTER_INFO_2W w;
  std::memcpy(&w, pPrinter, sizeof w);
  std::vector<BYTE> dm;
  if (w.pDevMode != nullptr) {
    DWORD bytes = DevModeBytes(w.pDevMode, true);
    if (bytes == 0) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    const BYTE* at = reinterpret_cast<const BYTE*>(w.pDevMode);
    // Takes over exactly the size that was determined above. The strings still point into the
    // caller's memory, which is enough because AddPrinterT copies them.
    dm.assign(at, at + bytes);
  }
  return AddPrinterT(View(pName), w, std::move(dm));
}

extern "C" BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
  if (auto injected = Injected("DeletePrinter")) return Fail(*injected);
  std::lock_guard guard(Lock());
  Handle* h = nullptr;
  DWORD rc = PrinterOfHandle(hPrinter, &h, nullptr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  // DELETE is a right of its own: PRINTER_ALL_ACCESS includes it, PRINTER_ACCESS_ADMINISTER alone
  // does not.
  if ((h->access & DELETE) == 0) return Fail(ERROR_ACCESS_DENIED);
  // Jobs and kept state go first, while the name still refers to an existing key; the registry
  // tree goes last. The handle is not dropped here and still has to be closed with ClosePrinter.
  DeleteJobsOf(h->printer);
  ForgetPrinter(h->printer);
  rc = SHDeleteKeyW(HKEY_LOCAL_MACHINE, PrinterPath(h->printer).c_str());
  return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

extern "C" BOOL WINAPI EnumPrintersA(DWORD Flags, LPSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPrintersA")) return Fail(*injected);
  return EnumPrintersT<char>(Flags, FromAnsi(Name), Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumPrintersW")) return Fail(*injected);
  return EnumPrintersT<char16_t>(Flags, View(Name), Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault) {
  if (auto injected = Injected("OpenPrinterA")) return Fail(*injected);
  std::vector<BYTE> dm;
  if (pDefault != nullptr && pDefault->pDevMode != nullptr) {
    DWORD bytes = DevModeBytes(pDefault->pDevMode, false);
    if (bytes == 0) return Fail(ERROR_INVALID_PARAMETER);
    dm = DevModeFromAnsi(reinterpret_cast<const BYTE*>(pDefault->pDevMode), bytes);
  }
  OptStr datatype = FromAnsiOpt(pDefault != nullptr ? pDefault->pDatatype : nullptr);
  // Without defaults the access pointer is null, which MapAccess sees as a request for 0 and turns
  // into PRINTER_ACCESS_USE, or SERVER_READ for an empty name.
  return OpenPrinterT(FromAnsi(pPrinterName), phPrinter, pDefault != nullptr ? &pDefault->DesiredAccess : nullptr,
                      datatype, std::move(dm));
}

extern "C" BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (auto injected = Injected("OpenPrinterW")) return Fail(*injected);
  std::vector<BYTE> dm;
  if (pDefault != nullptr && pDefault->pDevMode != nullptr) {
    DWORD bytes = DevModeBytes(pDefault->pDevMode, true);
    if (bytes == 0) return Fail(ERROR_INVALID_PARAMETER);
    const BYTE* at = reinterpret_cast<const BYTE*>(pDefault->pDevMode);
    dm.assign(at, at + bytes);
  }
  OptStr datatype;
  // The flag is set only when the caller gave a datatype; otherwise the text stays empty.
  if (pDefault != nullptr && pDefault->pDatatype != nullptr) datatype = OptStr{Str(pDefault->pDatatype), true};
  return OpenPrinterT(View(pPrinterName), phPrinter, pDefault != nullptr ? &pDefault->DesiredAccess : nullptr,
                      datatype, std::move(dm));
}

extern "C" BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  if (auto injected = Injected("ClosePrinter")) return Fail(*injected);
  std::lock_guard guard(Lock());
  // Looks up the bare handle, not a printer, so server handles can be closed as well.
  Handle* h = FindHandle(hPrinter);
  if (h == nullptr) return Fail(ERROR_INVALID_HANDLE);
  // An unfinished document is ended first, because that step still needs the handle's record.
  // After DropHandle, `h` must not be used.
  if (h->docJob != 0) EndDocOfHandle(hPrinter, *h);
  DropHandle(hPrinter);
  return TRUE;
}

extern "C" BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterA")) return Fail(*injected);
  return GetPrinterT<char>(hPrinter, Level, pPrinter, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterW")) return Fail(*injected);
  return GetPrinterT<char16_t>(hPrinter, Level, pPrinter, cbBuf, pcbNeeded);
}
