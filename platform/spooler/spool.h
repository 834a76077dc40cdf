// Shared by the spooler's files: the lock, registry access for printers,
// drivers and forms, handle and job records, and the packer that lays out
// the size-first results of the wide and ANSI calls.
#pragma once

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "internal.h"
#include "text.h"
#include "win/plat.h"
#include "win/registry.h"
#include "win/spooler.h"

namespace tvr::spool {

using Str = std::u16string;
using StrView = std::u16string_view;

// The one lock over every spooler structure; recursive because the A forms
// and the job calls reach shared helpers that lock again.
std::recursive_mutex& Lock();

// Entry of every public spooler function: throws PlatSpoolerException when
// PlatSpoolerThrowOn named `api`, then answers the injected error when a
// failure is due (InjectedError), nothing when the call goes on.
[[nodiscard]] std::optional<DWORD> Injected(const char* api);
// SetLastError(error) and FALSE, for the BOOL calls.
BOOL Fail(DWORD error);

// Registry ------------------------------------------------------------------

// The key paths under HKEY_LOCAL_MACHINE.
Str PrintersPath();
Str PrinterPath(StrView printer);  // backslashes of the name become commas
Str DriversPath();
Str FormsPath();

// An open registry key, closed when it goes.
struct Key {
  HKEY h = nullptr;
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key();
};

// Opens (or, with create, creates) HKLM\path; answers the registry's result.
[[nodiscard]] LONG OpenKey(StrView path, bool create, Key& out);
// A REG_SZ (or REG_EXPAND_SZ) value into `out`; false when absent or of
// another type.
bool ReadString(HKEY key, const char16_t* name, Str& out);
// A REG_DWORD value, or `fallback` when absent or malformed.
DWORD ReadDword(HKEY key, const char16_t* name, DWORD fallback);
// A value's bytes and type; false when absent.
bool ReadValue(HKEY key, const char16_t* name, DWORD* type, std::vector<BYTE>& out);
// Writes one value; answers the registry's result.
[[nodiscard]] LONG WriteString(HKEY key, const char16_t* name, StrView value);
[[nodiscard]] LONG WriteDword(HKEY key, const char16_t* name, DWORD value);
[[nodiscard]] LONG WriteValue(HKEY key, const char16_t* name, DWORD type, const void* data, DWORD size);
// The names of the subkeys of HKLM\path (empty when it does not exist).
std::vector<Str> SubkeyNames(StrView path);

// One value of a key as EnumPrinterData and the key copy see it.
struct Value {
  Str name;
  DWORD type = 0;
  std::vector<BYTE> data;
};
// Every value of an open key, in the registry's order.
[[nodiscard]] LONG ReadValues(HKEY key, std::vector<Value>& out);
// Copies every value and subkey of `from` into `to`.
[[nodiscard]] LONG CopyTree(HKEY from, HKEY to);
// The values of HKLM\path, kept in memory from one call to the next while the
// registry's mark of the key stays current (so a change made behind the
// spooler's back is read at the next call): ERROR_SUCCESS with *out (valid
// until the next spooler call; the caller holds the lock), or the registry's
// error opening the key. With `mark`, also the key's mark the values were
// read under.
[[nodiscard]] LONG KeptValues(StrView path, const std::vector<Value>** out, RegMark* mark = nullptr);
// The subkey names of HKLM\path kept in the same way (empty when the key
// does not exist).
const std::vector<Str>& KeptSubkeys(StrView path);
// The value of that name (case-insensitive) among `values`, or NULL.
const Value* FindKeptValue(const std::vector<Value>& values, StrView name);
// Writes one value into `key`, the open key HKLM\path, or deletes it; a kept
// copy of the key's values that was current stays current with the change
// (the value replaced in its place, appended or removed, as the registry
// does), so the read after a write needs no reload. A copy that cannot be
// known to match (another change came between) is dropped. Answers the
// registry's result.
[[nodiscard]] LONG WriteKeptValue(StrView path, HKEY key, const char16_t* name, DWORD type, const void* data,
                                  DWORD size);
[[nodiscard]] LONG DeleteKeptValue(StrView path, HKEY key, const char16_t* name);

// Printers ------------------------------------------------------------------

// A printer as its key holds it.
struct Printer {
  Str name, share, port, driver, comment, location, sepFile, printProcessor, datatype, parameters, guid;
  std::vector<BYTE> devMode;  // wide DEVMODE with its private part, or empty
  DWORD attributes = 0, priority = 0, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
  DWORD dnsTimeout = 15000, txTimeout = 45000, dsAction = DSPRINT_UNPUBLISH;
};

// The stored name of an installed printer matched without regard to case;
// false when there is none.
bool FindPrinter(StrView name, Str& stored);
// Reads an installed printer; false when it is not installed.
bool LoadPrinter(StrView name, Printer& out);
// The record of an installed printer, or NULL. Records are kept in memory
// while the registry's mark of the printer's key stays current, so a change
// made to the key behind the spooler's back is seen at the next call. The
// pointer holds until the next spooler call; the caller holds the lock.
const Printer* PrinterRecord(StrView name);
// Drops the kept record of a printer (its key is about to change or go).
void ForgetPrinter(StrView name);
// Writes every field of the printer into its key (created as needed).
[[nodiscard]] LONG SavePrinter(const Printer& p);
// Whether a driver of that name is installed; its stored name into *stored.
bool FindDriver(StrView name, Str* stored);

// Checks a caller's DEVMODE (wide, or ANSI when !wide): answers its whole
// size (dmSize + dmDriverExtra) or 0 when its header is malformed.
DWORD DevModeBytes(const void* devMode, bool wide);
// A wide DEVMODE as its ANSI form (names through the ANSI code page, the
// private part kept), and back.
std::vector<BYTE> DevModeToAnsi(const std::vector<BYTE>& wide);
std::vector<BYTE> DevModeFromAnsi(const BYTE* ansi, DWORD bytes);

// ANSI code-page conversions of names and string data (NULL gives "").
std::string ToAnsi(StrView text);
Str FromAnsi(const char* text);
// `count` ANSI bytes (NULs included) as UTF-16.
Str FromAnsiBytes(const char* text, size_t count);
// The wide form of an ANSI string, or no string for NULL.
struct OptStr {
  Str text;
  bool present = false;
};
OptStr FromAnsiOpt(const char* text);
// NULL-keeping view of a wide argument.
inline const char16_t* Ptr(const OptStr& s) { return s.present ? s.text.c_str() : nullptr; }

// Handles -------------------------------------------------------------------

// What an open printer or server handle holds.
struct Handle {
  bool server = false;
  Str printer;  // the stored name
  ACCESS_MASK access = 0;
  Str datatype;
  std::vector<BYTE> devMode;
  DWORD docJob = 0;  // job of the open document, or 0
  // The key of printer data last named through this handle, the printer name
  // it was named under and its path, so that a run of calls on one key does
  // not build the path each time.
  Str dataKey, dataPrinter, dataPath;
};

// The handle's record, or NULL for anything that is not an open handle.
Handle* FindHandle(HANDLE h);
// Opens a handle on a printer (or the server for an empty name).
HANDLE NewHandle(const Handle& h);
// Forgets a handle.
void DropHandle(HANDLE h);
// The rights denied on the printer (empty: the server) by PlatSpoolerDenyAccess.
DWORD DeniedAccess(StrView printer);
// The printer handle's record and its printer, checked: ERROR_INVALID_HANDLE
// for a bad or server handle, ERROR_PRINTER_DELETED for a removed printer.
[[nodiscard]] DWORD PrinterOfHandle(HANDLE h, Handle** handle, Printer* printer);
// The same check answering the kept record itself, valid as PrinterRecord's.
[[nodiscard]] DWORD KeptPrinterOfHandle(HANDLE h, Handle** handle, const Printer** printer);
// Moves every open handle and job of a printer to a new name.
void RenameInHandles(StrView from, StrView to);

// Jobs of a printer, in jobs.cpp.
DWORD JobCount(StrView printer);
void DeleteJobsOf(StrView printer);
void EndDocOfHandle(HANDLE h, Handle& handle);
// Moves the queued jobs of a printer to its new name.
void RenameJobs(StrView from, StrView to);
// Forgets every job (the reset hook).
void ResetJobs();

// Packing -------------------------------------------------------------------

// Lays out strings and blobs after the records of a size-first result. The
// first pass (buf NULL) only measures; the second writes. Ch is char for the
// ANSI forms (strings pass through the ANSI code page) and char16_t for the
// wide ones.
template <class Ch>
struct Packer {
  BYTE* buf = nullptr;
  DWORD pos = 0;

  Ch* Str(StrView s) {
    if constexpr (std::is_same_v<Ch, char>) {
      // Encoded in place (or only counted, when measuring), with its NUL.
      char* at = buf == nullptr ? nullptr : reinterpret_cast<char*>(buf + pos);
      const DWORD n = static_cast<DWORD>(Utf16ToAnsiBytes(s, at));
      if (at != nullptr) at[n] = '\0';
      pos += n + 1;
      return at;
    } else {
      return reinterpret_cast<Ch*>(Bytes(s.data(), static_cast<DWORD>(s.size() * 2), 2, 2));
    }
  }
  // The string `head` followed by `tail`, laid out as Str lays out the two
  // joined (code-page conversion works unit by unit, so converting the two
  // in turn gives the same bytes), without making the joined string.
  Ch* Joined(StrView head, StrView tail) {
    if constexpr (std::is_same_v<Ch, char>) {
      char* at = buf == nullptr ? nullptr : reinterpret_cast<char*>(buf + pos);
      const DWORD first = static_cast<DWORD>(Utf16ToAnsiBytes(head, at));
      const DWORD n = first + static_cast<DWORD>(Utf16ToAnsiBytes(tail, at != nullptr ? at + first : nullptr));
      if (at != nullptr) at[n] = '\0';
      pos += n + 1;
      return at;
    } else {
      Ch* at = reinterpret_cast<Ch*>(Bytes(head.data(), static_cast<DWORD>(head.size() * 2), 2));
      Bytes(tail.data(), static_cast<DWORD>(tail.size() * 2), 1, 2);
      return at;
    }
  }
  // A list of strings each with its NUL, ended by an empty string.
  Ch* List(const std::vector<tvr::spool::Str>& items) {
    tvr::spool::Str joined;
    for (const auto& i : items) joined.append(i).push_back(u'\0');
    if constexpr (std::is_same_v<Ch, char>) {
      std::string a = ToAnsi(joined);
      return reinterpret_cast<Ch*>(Bytes(a.data(), static_cast<DWORD>(a.size() + 1), 1));
    } else {
      return reinterpret_cast<Ch*>(Bytes(joined.data(), static_cast<DWORD>(joined.size() * 2), 2, 2));
    }
  }
  // A DEVMODE kept wide, in the caller's form; NULL for none.
  BYTE* DevMode(const std::vector<BYTE>& wide) {
    if (wide.empty()) return nullptr;
    if constexpr (std::is_same_v<Ch, char>) {
      std::vector<BYTE> a = DevModeToAnsi(wide);
      return Bytes(a.data(), static_cast<DWORD>(a.size()), 4);
    } else {
      return Bytes(wide.data(), static_cast<DWORD>(wide.size()), 4);
    }
  }
  // `n` bytes aligned to `align`, with `zeros` NUL bytes after them.
  BYTE* Bytes(const void* data, DWORD n, DWORD align, DWORD zeros = 0) {
    pos = (pos + align - 1) / align * align;
    BYTE* at = buf == nullptr ? nullptr : buf + pos;
    if (at != nullptr) {
      if (n != 0) std::memcpy(at, data, n);
      std::memset(at + n, 0, zeros);
    }
    pos += n + zeros;
    return at;
  }
};

// Size-first result of `count` records of `recSize` bytes: fill(packer,
// record, i) builds record i into the (zeroed, aligned) scratch record and
// lays out its strings. Sets *pcbNeeded; FALSE with ERROR_INSUFFICIENT_BUFFER
// when buf is NULL or smaller than needed (except for no records at all).
template <class Ch, class Fill>
BOOL PackRecords(BYTE* buf, DWORD cb, LPDWORD pcbNeeded, DWORD recSize, DWORD count, Fill fill) {
  alignas(8) BYTE scratch[128];
  Packer<Ch> measure;
  measure.pos = recSize * count;
  for (DWORD i = 0; i < count; ++i) fill(measure, scratch, i);
  *pcbNeeded = measure.pos;
  if (count == 0) return TRUE;
  if (buf == nullptr || cb < measure.pos) return Fail(ERROR_INSUFFICIENT_BUFFER);
  Packer<Ch> out;
  out.buf = buf;
  out.pos = recSize * count;
  for (DWORD i = 0; i < count; ++i) {
    std::memset(scratch, 0, sizeof scratch);
    fill(out, scratch, i);
    std::memcpy(buf + i * recSize, scratch, recSize);
  }
  return TRUE;
}

// The A or W form of a record type by character type.
template <class Ch, class A, class W>
using Rec = std::conditional_t<std::is_same_v<Ch, char>, A, W>;

// Stores a record built in a local into the scratch record.
template <class R>
void Put(BYTE* at, const R& r) {
  static_assert(sizeof(R) <= 128);
  std::memcpy(at, &r, sizeof r);
}

}  // namespace tvr::spool
