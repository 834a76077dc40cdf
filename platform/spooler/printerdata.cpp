// Printer data: the Get/Set/Enum/Delete PrinterData calls and their Ex forms,
// kept under the printer's key ("PrinterDriverData" for the plain calls,
// other keys as subkeys of the printer key). Results are error codes; the
// ANSI forms carry string types in the ANSI code page.
#include <algorithm>

#include "kernel/widekey.h"
#include "spooler/spool.h"

namespace tvr::spool {

namespace {

// Key that the calls without a key name work in. AddPrinterT creates a subkey of the same name for
// each new printer, so the two spellings have to stay in step.
constexpr const char16_t kDriverData[] = u"PrinterDriverData";

// REG_MULTI_SZ counts as a string here, so its embedded NULs go through the same length-bounded
// conversions as plain text.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Stored (wide) string data as the ANSI form answers it.
std::vector<BYTE> DataToAnsi(DWORD type, const std::vector<BYTE>& data) {
  // Binary and numeric data is the same in both forms and goes back byte for byte.
  if (!IsStringType(type)) return data;
  // The view is bounded by the stored size, not by a NUL, so terminators inside the data are
  // converted too. An odd trailing byte is dropped by the division: 7 bytes give 3 units.
  std::string a = ToAnsi(StrView(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2));
  return std::vector<BYTE>(a.begin(), a.end());
}

// Checks a printer handle for a key of its printer data and names the key's
// path (held by the handle's record until its next call): ERROR_INVALID_HANDLE,
// ERROR_ACCESS_DENIED without PRINTER_ACCESS_ADMINISTER when `admin`,
// ERROR_INVALID_PARAMETER for an empty or malformed key name.
DWORD DataKeyPath(HANDLE h, StrView keyName, bool admin, const Str** path) {
  // The caller must hold Lock(), since the record found here and the path handed out both belong
  // to the handle. No name is copied for the caller, so the path has to be used before another
  // call on this handle can replace it.
  Handle* rec = nullptr;
  DWORD rc = PrinterOfHandle(h, &rec, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  // Rights are tested before the key name, so a handle without administer rights gets
  // ERROR_ACCESS_DENIED even for a malformed name.
  if (admin && (rec->access & PRINTER_ACCESS_ADMINISTER) == 0) return ERROR_ACCESS_DENIED;
  // The empty test comes first because front() and back() need at least one character. Single
  // inner backslashes pass, so "A\B" names a nested key, while "\A", "A\" and "A\\B" are refused.
  if (keyName.empty() || keyName.front() == u'\\' || keyName.back() == u'\\' || keyName.find(u"\\\\") != StrView::npos) {
    return ERROR_INVALID_PARAMETER;
  }
  // The path depends on the printer's name as well as on the key, so both are compared with what
  // the cached path was built from. Comparing the key alone would keep serving the old path after
  // the record's printer name changes.
  if (rec->dataPath.empty() || !SameUnits(rec->dataKey, keyName) || !SameUnits(rec->dataPrinter, rec->printer)) {
    rec->dataPath = PrinterPath(rec->printer) + u"\\" + Str(keyName);
    rec->dataKey = Str(keyName);
    rec->dataPrinter = rec->printer;
  }
  *path = &rec->dataPath;
  // On success *path points into the handle's record, not to a copy.
  return ERROR_SUCCESS;
}

// Opens a key of the printer data of a printer handle: the errors of
// DataKeyPath, ERROR_FILE_NOT_FOUND for a missing key when !create.
DWORD OpenDataKey(HANDLE h, StrView keyName, bool create, bool admin, Key& key) {
  // DeleteKeyT uses this to validate the name, the rights and the key's existence in one step.
  const Str* path = nullptr;
  DWORD rc = DataKeyPath(h, keyName, admin, &path);
  if (rc != ERROR_SUCCESS) return rc;
  return static_cast<DWORD>(OpenKey(*path, create, key));
}

// The values of a key of the printer data, as the spooler keeps them: the
// errors of DataKeyPath, ERROR_FILE_NOT_FOUND for a missing key.
DWORD DataValues(HANDLE h, StrView keyName, const std::vector<Value>** values) {
  // Passes admin as false, so reading and enumerating values needs no administer right, unlike
  // setting and deleting. The vector handed back belongs to the spooler and is to be read under
  // Lock() only.
  const Str* path = nullptr;
  DWORD rc = DataKeyPath(h, keyName, false, &path);
  if (rc != ERROR_SUCCESS) return rc;
  return static_cast<DWORD>(KeptValues(*path, values));
}

// Shared body of the four Get calls: finds the value among the kept ones, converts it if the ANSI
// form asks for a string, then reports size and type before it decides whether the buffer is large
// enough.
DWORD GetDataT(HANDLE h, StrView keyName, StrView value, LPDWORD pType, LPBYTE pData, DWORD nSize,
               LPDWORD pcbNeeded, bool ansi) {
  if (pcbNeeded == nullptr) return ERROR_INVALID_PARAMETER;
  // Held to the end, because `found` and possibly `data` refer to the spooler's own values until
  // the copy is done.
  std::lock_guard guard(Lock());
  const std::vector<Value>* values = nullptr;
  DWORD rc = DataValues(h, keyName, &values);
  if (rc != ERROR_SUCCESS) return rc;
  const Value* found = FindKeptValue(*values, value);
  // A missing value gives the same code as a missing key, and neither *pcbNeeded nor *pType has
  // been written at this point.
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  const DWORD type = found->type;
  std::vector<BYTE> converted;
  // The size reported later must be that of the converted text. A stored "ABCD" with its NUL is 10
  // bytes wide but 5 in a single-byte code page.
  if (ansi && IsStringType(type)) converted = DataToAnsi(type, found->data);
  // Both arms are lvalues, so the reference binds to the chosen vector itself and the wide form
  // reads the kept bytes without a copy.
  const std::vector<BYTE>& data = ansi && IsStringType(type) ? converted : found->data;
  *pcbNeeded = static_cast<DWORD>(data.size());
  if (pType != nullptr) *pType = type;
  // Size and type are already set, so a first call with nSize 0 serves as a query: a 4-byte value
  // answers ERROR_MORE_DATA with 4 in *pcbNeeded.
  if (nSize < data.size()) return ERROR_MORE_DATA;
  // An empty value succeeds even with a null pData, since there is nothing to copy.
  if (!data.empty()) {
    if (pData == nullptr) return ERROR_INVALID_PARAMETER;
    std::memcpy(pData, data.data(), data.size());
  }
  return ERROR_SUCCESS;
}

// Shared body of the four Set calls. Needs administer rights, creates the key if it is missing,
// and stores strings in wide form whichever form the caller used, which is what DataToAnsi relies
// on when reading.
DWORD SetDataT(HANDLE h, StrView keyName, StrView value, DWORD type, const BYTE* pData, DWORD cbData, bool ansi) {
  // Null data is accepted with a zero length, which stores an empty value.
  if (pData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(Lock());
  Key key;
  const Str* path = nullptr;
  // The path is fetched separately from the open key because the write below needs both: the key
  // to write to, and the path under which KeptValues looks values up.
  DWORD rc = DataKeyPath(h, keyName, true, &path);
  if (rc == ERROR_SUCCESS) rc = static_cast<DWORD>(OpenKey(*path, true, key));
  if (rc != ERROR_SUCCESS) return rc;
  if (ansi && IsStringType(type)) {
    // Widened by byte count so that the inner NULs of a multi-string survive. The stored size is
    // then counted in wide bytes: 5 single-byte characters become 10.
    Str w = FromAnsiBytes(reinterpret_cast<const char*>(pData), cbData);
    return static_cast<DWORD>(
        WriteKeptValue(*path, key.h, Str(value).c_str(), type, w.data(), static_cast<DWORD>(w.size() * 2)));
  }
  // Goes through WriteKeptValue with the same path that reads use, not straight to the registry,
  // so that the kept values can follow the change.
  return static_cast<DWORD>(WriteKeptValue(*path, key.h, Str(value).c_str(), type, pData, cbData));
}

// The bytes of a value's name as the caller's form counts them, with the NUL.
DWORD NameBytes(const Str& name, bool ansi) {
  // For "Port" this gives 5 in a single-byte code page and 10 in wide form. Callers compare it
  // with buffer sizes, which are in bytes for both forms.
  return ansi ? static_cast<DWORD>(ToAnsi(name).size() + 1) : static_cast<DWORD>((name.size() + 1) * 2);
}

// Answers one value by index from "PrinterDriverData", or, when both buffer sizes are zero, the
// sizes that fit every value. A caller can size its buffers once and then raise the index until
// ERROR_NO_MORE_ITEMS.
DWORD EnumDataT(HANDLE h, DWORD index, void* pValueName, DWORD cbValueName, LPDWORD pcbValueName, LPDWORD pType,
                LPBYTE pData, DWORD cbData, LPDWORD pcbData, bool ansi) {
  if (pcbValueName == nullptr || pcbData == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(Lock());
  const std::vector<Value>* kept = nullptr;
  DWORD rc = DataValues(h, kDriverData, &kept);
  std::vector<Value> values;
  // A copy, because the ANSI form rewrites the data in place below and the kept values must stay
  // wide.
  if (rc == ERROR_SUCCESS) values = *kept;
  // A missing key counts as an empty list here, whereas EnumDataExT passes ERROR_FILE_NOT_FOUND
  // on.
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_NO_MORE_ITEMS;
  if (rc != ERROR_SUCCESS) return rc;
  if (ansi) {
    // Only the data is converted; names stay wide and are converted when measured and copied.
    for (Value& v : values) v.data = DataToAnsi(v.type, v.data);
  }
  // Comes before the size query, so a query on a key with no values also ends with
  // ERROR_NO_MORE_ITEMS.
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  // The two maxima are taken independently and may come from different values. With "A" holding 4
  // bytes and "Port" holding 2, the wide form answers 10 for the name and 4 for the data.
  if (cbValueName == 0 && cbData == 0) {
    DWORD name = 0, data = 0;
    for (const Value& v : values) {
      name = std::max(name, NameBytes(v.name, ansi));
      data = std::max(data, static_cast<DWORD>(v.data.size()));
    }
    *pcbValueName = name;
    *pcbData = data;
    return ERROR_SUCCESS;
  }
  const Value& v = values[index];
  *pcbValueName = NameBytes(v.name, ansi);
  *pcbData = static_cast<DWORD>(v.data.size());
  if (pType != nullptr) *pType = v.type;
  // The needed sizes and the type are already written, so the caller can enlarge its buffers and
  // repeat the same index. If either buffer is short, neither is filled.
  if (cbValueName < *pcbValueName || cbData < *pcbData) return ERROR_MORE_DATA;
  // Claimed sizes do not excuse null pointers: the name pointer is required because a name has at
  // least its NUL, the data pointer only when there is data.
  if (pValueName == nullptr || (pData == nullptr && !v.data.empty())) return ERROR_INVALID_PARAMETER;
  if (ansi) {
    std::string a = ToAnsi(v.name);
    std::memcpy(pValueName, a.c_str(), a.size() + 1);
  } else {
    std::memcpy(pValueName, v.name.c_str(), (v.name.size() + 1) * 2);
  }
  if (!v.data.empty()) std::memcpy(pData, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

// Answers all values of a key in one buffer: an array of records in front, the names and data they
// point to behind it. One routine runs twice, first to measure and then to write, so the size
// reported and the layout written come from the same code.
template <class Ch>
DWORD EnumDataExT(HANDLE h, StrView keyName, LPBYTE buf, DWORD cb, LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (pcbEnumValues == nullptr || pnEnumValues == nullptr) return ERROR_INVALID_PARAMETER;
  *pnEnumValues = 0;
  std::lock_guard guard(Lock());
  const std::vector<Value>* kept = nullptr;
  DWORD rc = DataValues(h, keyName, &kept);
  if (rc != ERROR_SUCCESS) return rc;
  // The wide form packs the kept values in place (packing calls nothing
  // that could drop them); the ANSI form packs a converted copy.
  constexpr bool ansi = std::is_same_v<Ch, char>;
  std::vector<Value> converted;
  if (ansi) {
    converted = *kept;
    for (Value& v : converted) v.data = DataToAnsi(v.type, v.data);
  }
  // The choice yields a reference in both cases, so the wide form makes no copy of the values.
  const std::vector<Value>& values = ansi ? converted : *kept;
  // With a null base this only advances the position; with a real buffer it also writes the
  // records. Both passes must handle the same values in the same order, or the measured size would
  // not fit the output.
  auto pack = [&](Packer<Ch>& p, BYTE* base) {
    p.buf = base;
    // Starts behind the record array so that strings cannot overlap it. With 32-byte records in a
    // 64-bit build, 3 values put the first string at offset 96. The A and W records have the same
    // size, as they differ only in what their pointers point to.
    p.pos = static_cast<DWORD>(values.size() * sizeof(PRINTER_ENUM_VALUESW));
    for (size_t i = 0; i < values.size(); ++i) {
      Rec<Ch, PRINTER_ENUM_VALUESA, PRINTER_ENUM_VALUESW> r{};
      r.pValueName = p.Str(values[i].name);
      r.cbValueName = NameBytes(values[i].name, ansi);
      r.dwType = values[i].type;
      r.pData = p.Bytes(values[i].data.data(), static_cast<DWORD>(values[i].data.size()), 4);
      r.cbData = static_cast<DWORD>(values[i].data.size());
      // Copied as bytes, so the caller's buffer need not be aligned for the record type.
      if (base != nullptr) std::memcpy(base + i * sizeof r, &r, sizeof r);
    }
  };
  Packer<Ch> measure;
  pack(measure, nullptr);
  *pcbEnumValues = measure.pos;
  // An empty key is a success with a size and count of zero, even when no buffer is given.
  if (values.empty()) return ERROR_SUCCESS;
  // The needed size is already set and the count is still 0, so a caller sees no records claimed
  // for a buffer that was not filled.
  if (buf == nullptr || cb < measure.pos) return ERROR_MORE_DATA;
  Packer<Ch> out;
  pack(out, buf);
  *pnEnumValues = static_cast<DWORD>(values.size());
  return ERROR_SUCCESS;
}

// Shared body of the four Delete data calls; only names need widening, so there is no ANSI flag.
DWORD DeleteDataT(HANDLE h, StrView keyName, StrView value) {
  std::lock_guard guard(Lock());
  Key key;
  const Str* path = nullptr;
  DWORD rc = DataKeyPath(h, keyName, true, &path);
  // Opened without create, so deleting from a missing key reports the error and does not leave a
  // new empty key behind.
  if (rc == ERROR_SUCCESS) rc = static_cast<DWORD>(OpenKey(*path, false, key));
  if (rc != ERROR_SUCCESS) return rc;
  return static_cast<DWORD>(DeleteKeptValue(*path, key.h, Str(value).c_str()));
}

// Removes a whole key of the printer data, with its subkeys, and needs administer rights.
DWORD DeleteKeyT(HANDLE h, StrView keyName) {
  std::lock_guard guard(Lock());
  {
    Key key;
    // Opening the key first is the validation: bad names, missing rights and missing keys all end
    // here. An empty name in particular must not get through, as the path built below would then
    // lead to the printer's own key. The scope ends the opened key's lifetime before the deletion.
    DWORD rc = OpenDataKey(h, keyName, false, true, key);
    if (rc != ERROR_SUCCESS) return rc;
  }
  // Cannot be null: the same handle was resolved just above and the lock has been held since.
  Handle* rec = FindHandle(h);
  return SHDeleteKeyW(HKEY_LOCAL_MACHINE, (PrinterPath(rec->printer) + u"\\" + Str(keyName)).c_str());
}

}  // namespace

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" DWORD WINAPI GetPrinterDataA(HANDLE h, LPCSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
  // In each exported call, an injected error is answered first, before any argument is looked at
  // or any lock is taken.
  if (auto injected = Injected("GetPrinterDataA")) return *injected;
  // The name is widened into the thread's own room: the serialised access
  // asks for a missing value call after call.
  thread_local Str name;
  // A null name becomes an empty one. The buffer is overwritten by the thread's next call, so no
  // view of it may be kept beyond GetDataT.
  AnsiToUtf16Into(pValueName != nullptr ? std::string_view(pValueName) : std::string_view(), name);
  return GetDataT(h, kDriverData, name, pType, pData, nSize, pcbNeeded, true);
}

extern "C" DWORD WINAPI GetPrinterDataW(HANDLE h, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDataW")) return *injected;
  return GetDataT(h, kDriverData, View(pValueName), pType, pData, nSize, pcbNeeded, false);
}

extern "C" DWORD WINAPI GetPrinterDataExA(HANDLE h, LPCSTR pKeyName, LPCSTR pValueName, LPDWORD pType, LPBYTE pData,
                                          DWORD nSize, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDataExA")) return *injected;
  // The widened names are temporaries that live until the whole return expression is finished,
  // which covers the views GetDataT works on.
  return GetDataT(h, FromAnsi(pKeyName), FromAnsi(pValueName), pType, pData, nSize, pcbNeeded, true);
}

extern "C" DWORD WINAPI GetPrinterDataExW(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetPrinterDataExW")) return *injected;
  return GetDataT(h, View(pKeyName), View(pValueName), pType, pData, nSize, pcbNeeded, false);
}

extern "C" DWORD WINAPI SetPrinterDataA(HANDLE h, LPCSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData) {
  if (auto injected = Injected("SetPrinterDataA")) return *injected;
  return SetDataT(h, kDriverData, FromAnsi(pValueName), Type, pData, cbData, true);
}

extern "C" DWORD WINAPI SetPrinterDataW(HANDLE h, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData) {
  if (auto injected = Injected("SetPrinterDataW")) return *injected;
  return SetDataT(h, kDriverData, View(pValueName), Type, pData, cbData, false);
}

extern "C" DWORD WINAPI SetPrinterDataExA(HANDLE h, LPCSTR pKeyName, LPCSTR pValueName, DWORD Type,
                                          const BYTE* pData, DWORD cbData) {
  if (auto injected = Injected("SetPrinterDataExA")) return *injected;
  return SetDataT(h, FromAnsi(pKeyName), FromAnsi(pValueName), Type, pData, cbData, true);
}

extern "C" DWORD WINAPI SetPrinterDataExW(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          const BYTE* pData, DWORD cbData) {
  if (auto injected = Injected("SetPrinterDataExW")) return *injected;
  return SetDataT(h, View(pKeyName), View(pValueName), Type, pData, cbData, false);
}

extern "C" DWORD WINAPI EnumPrinterDataA(HANDLE h, DWORD dwIndex, LPSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData) {
  if (auto injected = Injected("EnumPrinterDataA")) return *injected;
  return EnumDataT(h, dwIndex, pValueName, cbValueName, pcbValueName, pType, pData, cbData, pcbData, true);
}

extern "C" DWORD WINAPI EnumPrinterDataW(HANDLE h, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData) {
  if (auto injected = Injected("EnumPrinterDataW")) return *injected;
  return EnumDataT(h, dwIndex, pValueName, cbValueName, pcbValueName, pType, pData, cbData, pcbData, false);
}

extern "C" DWORD WINAPI EnumPrinterDataExA(HANDLE h, LPCSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                           LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (auto injected = Injected("EnumPrinterDataExA")) return *injected;
  // The character type selects the record type, the string packing and the data conversion
  // together, so no separate flag is passed.
  return EnumDataExT<char>(h, FromAnsi(pKeyName), pEnumValues, cbEnumValues, pcbEnumValues, pnEnumValues);
}

extern "C" DWORD WINAPI EnumPrinterDataExW(HANDLE h, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                           LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (auto injected = Injected("EnumPrinterDataExW")) return *injected;
  return EnumDataExT<char16_t>(h, View(pKeyName), pEnumValues, cbEnumValues, pcbEnumValues, pnEnumValues);
}

extern "C" DWORD WINAPI DeletePrinterDataA(HANDLE h, LPCSTR pValueName) {
  if (auto injected = Injected("DeletePrinterDataA")) return *injected;
  return DeleteDataT(h, kDriverData, FromAnsi(pValueName));
}

extern "C" DWORD WINAPI DeletePrinterDataW(HANDLE h, LPCWSTR pValueName) {
  if (auto injected = Injected("DeletePrinterDataW")) return *injected;
  return DeleteDataT(h, kDriverData, View(pValueName));
}

extern "C" DWORD WINAPI DeletePrinterDataExA(HANDLE h, LPCSTR pKeyName, LPCSTR pValueName) {
  if (auto injected = Injected("DeletePrinterDataExA")) return *injected;
  return DeleteDataT(h, FromAnsi(pKeyName), FromAnsi(pValueName));
}

extern "C" DWORD WINAPI DeletePrinterDataExW(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName) {
  if (auto injected = Injected("DeletePrinterDataExW")) return *injected;
  return DeleteDataT(h, View(pKeyName), View(pValueName));
}

extern "C" DWORD WINAPI DeletePrinterKeyA(HANDLE h, LPCSTR pKeyName) {
  if (auto injected = Injected("DeletePrinterKeyA")) return *injected;
  return DeleteKeyT(h, FromAnsi(pKeyName));
}

extern "C" DWORD WINAPI DeletePrinterKeyW(HANDLE h, LPCWSTR pKeyName) {
  if (auto injected = Injected("DeletePrinterKeyW")) return *injected;
  return DeleteKeyT(h, View(pKeyName));
}
