// SetPrinter: the printer's settings at levels 2, 4, 5 and 7, renaming, the
// PRINTER_CONTROL_* commands; the ANSI form widens its record first.
#include <cstdio>

#include "spooler/spool.h"

namespace tvr::spool {

namespace {

// A SetPrinter request in wide form.
struct Change {
  DWORD level = 0;
  // These strings are not owned: they point into the caller's record, or for the ANSI form into
  // the `keep` vector of SetPrinterEntry, so a Change must not outlive either.
  PRINTER_INFO_2W info{};  // levels 2, 4 (Attributes) and 5 (pPortName, Attributes)
  DWORD dnsTimeout = 0, txTimeout = 0, dsAction = 0;
  // Separates "no DEVMODE given", which leaves the stored one alone, from one to be written.
  bool hasDevMode = false;
  std::vector<BYTE> devMode;
  DWORD command = 0;
  DWORD status = 0;  // of PRINTER_CONTROL_SET_STATUS
};

// Derives a GUID text from the folded name alone, so the same name gives the same GUID each time.
// The unsigned hash wraps at 32 bits by design of the type.
Str MakeGuid(StrView name) {
  DWORD hash = 2166136261u;
  for (char16_t c : Fold(name)) hash = (hash ^ c) * 16777619u;
  char text[40];
  // The result has 38 characters, which with the NUL fits the 40 bytes of `text`. The last group
  // pads 8 hash digits with zeros to 12.
  std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", static_cast<unsigned>(hash),
                static_cast<unsigned>(hash ^ 0x5A5A5A5Au));
  return Widen(text);
}

// Moves the printer's key to a new name; answers an error code.
DWORD RenamePrinter(Printer& p, StrView to) {
  if (to.empty() || to.find_first_of(u",\\") != StrView::npos) return ERROR_INVALID_PRINTER_NAME;
  // A change of case only, such as "office" to "Office", keeps the key. Without this branch
  // FindPrinter would find the printer itself and report a clash.
  if (EqualNoCase(p.name, to)) {
    p.name = Str(to);
    return ERROR_SUCCESS;
  }
  Str other;
  if (FindPrinter(to, other)) return ERROR_PRINTER_ALREADY_EXISTS;
  Key from, dest;
  LONG rc = OpenKey(PrinterPath(p.name), false, from);
  if (rc == ERROR_SUCCESS) rc = OpenKey(PrinterPath(to), true, dest);
  // The whole tree is copied, so printer data moves along. The old key is deleted only after the
  // copy has succeeded; on failure the partial new key is removed and the printer stays as it was.
  if (rc == ERROR_SUCCESS) rc = CopyTree(from.h, dest.h);
  if (rc != ERROR_SUCCESS) {
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, PrinterPath(to).c_str());
    return static_cast<DWORD>(rc);
  }
  ForgetPrinter(p.name);
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, PrinterPath(p.name).c_str());
  // Open handles and queued jobs refer to the printer by name and have to follow. p.name must keep
  // the old name until these steps are done.
  RenameInHandles(p.name, to);
  RenameJobs(p.name, to);
  p.name = Str(to);
  return ERROR_SUCCESS;
}

// Null leaves the setting alone, while an empty string clears it.
void KeepIfNull(Str& field, const WCHAR* value) {
  if (value != nullptr) field = value;
}

// Edits the caller's copy of the printer, which is simply discarded on an error, so the checks
// need not undo earlier assignments.
DWORD ApplyLevel2(Printer& p, const Change& c) {
  const PRINTER_INFO_2W& in = c.info;
  if (in.pDriverName != nullptr && !FindDriver(View(in.pDriverName), &p.driver)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  // A null port keeps the current one, but an empty port is an error, as it is in AddPrinterT.
  if (in.pPortName != nullptr && *in.pPortName == u'\0') return ERROR_INVALID_PARAMETER;
  KeepIfNull(p.share, in.pShareName);
  KeepIfNull(p.port, in.pPortName);
  KeepIfNull(p.comment, in.pComment);
  KeepIfNull(p.location, in.pLocation);
  KeepIfNull(p.sepFile, in.pSepFile);
  KeepIfNull(p.printProcessor, in.pPrintProcessor);
  KeepIfNull(p.datatype, in.pDatatype);
  KeepIfNull(p.parameters, in.pParameters);
  if (c.hasDevMode) p.devMode = c.devMode;
  p.attributes = (in.Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
  // Zero keeps the present priority. The other numbers below have no such rule, so a zero there is
  // stored.
  p.priority = in.Priority == 0 ? p.priority : in.Priority;
  p.defaultPriority = in.DefaultPriority;
  p.startTime = in.StartTime;
  p.untilTime = in.UntilTime;
  // Comes last because it changes the registry, handles and jobs at once, while everything above
  // touches only the copy. The comparison is exact, so a mere change of case gets through to
  // RenamePrinter.
  if (in.pPrinterName != nullptr && View(in.pPrinterName) != p.name) return RenamePrinter(p, View(in.pPrinterName));
  return ERROR_SUCCESS;
}

DWORD ApplyLevel7(Printer& p, DWORD action) {
  switch (action) {
    case DSPRINT_PUBLISH:
    case DSPRINT_UPDATE:
    case DSPRINT_REPUBLISH:
      p.attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
      // An existing GUID is kept, so updating, republishing or renaming a published printer does
      // not change it. Only unpublishing clears it.
      if (p.guid.empty()) p.guid = MakeGuid(p.name);
      break;
    case DSPRINT_UNPUBLISH:
      p.attributes &= ~PRINTER_ATTRIBUTE_PUBLISHED;
      p.guid.clear();
      break;
    default:
      return ERROR_INVALID_PARAMETER;
  }
  // Recorded so that GetPrinter at level 7 can report the last action.
  p.dsAction = action;
  return ERROR_SUCCESS;
}

DWORD ApplyCommand(Printer& p, const Change& c) {
  switch (c.command) {
    case 0: return ERROR_SUCCESS;
    case PRINTER_CONTROL_PAUSE: p.status |= PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
    case PRINTER_CONTROL_RESUME: p.status &= ~PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
    // Acts on the jobs directly, while pause, resume and set status only edit the copy that
    // SetPrinterT saves. After a rename p.name is already the new name, which the jobs carry too.
    case PRINTER_CONTROL_PURGE: DeleteJobsOf(p.name); return ERROR_SUCCESS;
    // Replaces the whole status word, including a paused bit set earlier.
    case PRINTER_CONTROL_SET_STATUS: p.status = c.status; return ERROR_SUCCESS;
    default: return ERROR_INVALID_PRINTER_COMMAND;
  }
}

// Applies a request to a local copy in the order settings, command, save. A failing step skips the
// later ones.
BOOL SetPrinterT(HANDLE h, const Change& c) {
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  Printer p;
  DWORD rc = PrinterOfHandle(h, &rec, &p);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  // Checked again although SetPrinterEntry did so, since the lock was released in between and the
  // handle may have changed.
  if ((rec->access & PRINTER_ACCESS_ADMINISTER) == 0) return Fail(ERROR_ACCESS_DENIED);
  // Refused before any change, because a level 2 request may rename the printer at once. Commands
  // 0 to 4 remain, and ApplyCommand accepts all of them.
  if (c.command > PRINTER_CONTROL_SET_STATUS) return Fail(ERROR_INVALID_PRINTER_COMMAND);
  switch (c.level) {
    // Level 0 carries no settings, so without a command there would be nothing to do.
    case 0: rc = c.command == 0 ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS; break;
    case 2: rc = ApplyLevel2(p, c); break;
    case 4: p.attributes = (c.info.Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL; break;
    case 5:
      // Here an empty port is ignored like a null one, unlike at level 2.
      if (c.info.pPortName != nullptr && *c.info.pPortName != u'\0') p.port = c.info.pPortName;
      p.attributes = (c.info.Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
      p.dnsTimeout = c.dnsTimeout;
      p.txTimeout = c.txTimeout;
      break;
    case 7: rc = ApplyLevel7(p, c.dsAction); break;
    default: rc = ERROR_INVALID_LEVEL;
  }
  if (rc == ERROR_SUCCESS) rc = ApplyCommand(p, c);
  if (rc == ERROR_SUCCESS) rc = static_cast<DWORD>(SavePrinter(p));
  return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

// The record of a SetPrinter call into `c`; answers an error code.
template <class Ch>
DWORD ReadChange(DWORD level, const BYTE* arg, DWORD command, Change& c, std::vector<OptStr>& keep) {
  c.level = level;
  c.command = command;
  if (level == 0) {
    // The argument is read only for this command, as the address of a DWORD; other level 0
    // commands ignore it.
    if (command == PRINTER_CONTROL_SET_STATUS) {
      if (arg == nullptr) return ERROR_INVALID_PARAMETER;
      std::memcpy(&c.status, arg, sizeof c.status);
    }
    return ERROR_SUCCESS;
  }
  if (arg == nullptr) return ERROR_INVALID_PARAMETER;
  if (level == 2) {
    Rec<Ch, PRINTER_INFO_2A, PRINTER_INFO_2W> r;
    std::memcpy(&r, arg, sizeof r);
    if constexpr (std::is_same_v<Ch, char>) {
      const char* in[] = {r.pPrinterName, r.pShareName, r.pPortName, r.pDriverName, r.pComment,
                          r.pLocation, r.pSepFile, r.pPrintProcessor, r.pDatatype, r.pParameters};
      LPWSTR* out[] = {&c.info.pPrinterName, &c.info.pShareName, &c.info.pPortName, &c.info.pDriverName,
                       &c.info.pComment, &c.info.pLocation, &c.info.pSepFile, &c.info.pPrintProcessor,
                       &c.info.pDatatype, &c.info.pParameters};
      // Needed for correctness: the wide record stores pointers into these elements, and a
      // reallocation while the ten strings are added could move them.
      keep.reserve(std::size(in));
      for (size_t i = 0; i < std::size(in); ++i) {
        keep.push_back(FromAnsiOpt(in[i]));
        *out[i] = const_cast<LPWSTR>(Ptr(keep.back()));
      }
    } else {
      std::memcpy(&c.info, &r, sizeof r);
    }
    // The ANSI form needs these copies; the wide form already has the values from the copy above.
    c.info.Attributes = r.Attributes;
    c.info.Priority = r.Priority;
    c.info.DefaultPriority = r.DefaultPriority;
    c.info.StartTime = r.StartTime;
    c.info.UntilTime = r.UntilTime;
    if (r.pDevMode != nullptr) {
      DWORD bytes = DevModeBytes(r.pDevMode, !std::is_same_v<Ch, char>);
      if (bytes == 0) return ERROR_INVALID_PARAMETER;
      const BYTE* dm = reinterpret_cast<const BYTE*>(r.pDevMode);
      c.hasDevMode = true;
      if constexpr (std::is_same_v<Ch, char>) {
        c.devMode = DevModeFromAnsi(dm, bytes);
      } else {
        c.devMode.assign(dm, dm + bytes);
      }
    }
  } else if (level == 4) {
    Rec<Ch, PRINTER_INFO_4A, PRINTER_INFO_4W> r;
    std::memcpy(&r, arg, sizeof r);
    c.info.Attributes = r.Attributes;
  } else if (level == 5) {
    Rec<Ch, PRINTER_INFO_5A, PRINTER_INFO_5W> r;
    std::memcpy(&r, arg, sizeof r);
    if constexpr (std::is_same_v<Ch, char>) {
      // The only element added at this level, so its pointer stays valid.
      keep.push_back(FromAnsiOpt(r.pPortName));
      c.info.pPortName = const_cast<LPWSTR>(Ptr(keep.back()));
    } else {
      c.info.pPortName = r.pPortName;
    }
    c.info.Attributes = r.Attributes;
    c.dnsTimeout = r.DeviceNotSelectedTimeout;
    c.txTimeout = r.TransmissionRetryTimeout;
  } else if (level == 7) {
    Rec<Ch, PRINTER_INFO_7A, PRINTER_INFO_7W> r;
    std::memcpy(&r, arg, sizeof r);
    // Only the action is taken; a GUID in the caller's record is ignored.
    c.dsAction = r.dwAction;
  }
  return ERROR_SUCCESS;
}

template <class Ch>
BOOL SetPrinterEntry(HANDLE h, DWORD level, LPBYTE arg, DWORD command) {
  {
    // Handle and rights are checked before the caller's record is read, so their errors take
    // precedence. The scope releases the lock before the conversion, and SetPrinterT takes it
    // again.
    std::lock_guard guard(Lock());
    Handle* rec = FindHandle(h);
    if (rec == nullptr || rec->server) return Fail(ERROR_INVALID_HANDLE);
    if ((rec->access & PRINTER_ACCESS_ADMINISTER) == 0) return Fail(ERROR_ACCESS_DENIED);
  }
  // Unknown levels must stop here, since ReadChange would accept them without reading anything.
  if (level != 0 && level != 2 && level != 4 && level != 5 && level != 7) return Fail(ERROR_INVALID_LEVEL);
  Change c;
  // Declared beside `c` because c.info may point into it until SetPrinterT returns.
  std::vector<OptStr> keep;
  DWORD rc = ReadChange<Ch>(level, arg, command, c, keep);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  return SetPrinterT(h, c);
}

}  // namespace

}  // namespace tvr::spool

using namespace tvr::spool;

extern "C" BOOL WINAPI SetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  if (auto injected = Injected("SetPrinterA")) return Fail(*injected);
  return SetPrinterEntry<char>(hPrinter, Level, pPrinter, Command);
}

extern "C" BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  if (auto injected = Injected("SetPrinterW")) return Fail(*injected);
  return SetPrinterEntry<char16_t>(hPrinter, Level, pPrinter, Command);
}
