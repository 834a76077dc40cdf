// The two lists of text stamps: the printer's in printer data and the user's
// under HKCU\Software\Torvane\Printers, each a REG_DWORD count "Number of
// Watermark Strings" and REG_SZ token strings "Watermark1" to "Watermark<n>";
// counting, finding, reading, adding, replacing and deleting records.
#include <cstring>
#include <string>
#include <vector>

#include "common/spoolaccess_ps.h"
#include "common/uninstlog.h"
#include "psui/core/stamp.h"

namespace {

// OpenCfgList opens this path under HKEY_CURRENT_USER, and WriteValue names the same path to the
// uninstall log, so both must keep using one constant.
constexpr WCHAR kListKey[] = u"Software\\Torvane\\Printers";
constexpr WCHAR kCountName[] = u"Number of Watermark Strings";

// One list: the printer's through the spooler, or the user's through a key.
struct StampList {
  HANDLE printer;
  // Null or ignored for the printer's list. For the user's list a null key makes the read, write
  // and delete helpers answer ERROR_INVALID_HANDLE instead of calling the registry.
  HKEY key;
  bool printerList;
};

// A value's bytes (size first); the registry result.
LONG ReadValue(const StampList& list, LPCWSTR name, std::vector<BYTE>* data, DWORD* type) {
  DWORD size = 0;
  BYTE probe[1];
  LONG r;
  if (list.printerList) {
    // The zero-byte read only asks for the size, so ERROR_MORE_DATA is an expected answer here and
    // goes on to the real read. Any other error ends the call with data still empty.
    r = static_cast<LONG>(TvrGetPrinterDataW(list.printer, name, type, probe, 0, &size));
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return r;
    data->assign(size, 0);
    return static_cast<LONG>(TvrGetPrinterData(list.printer, name, type, data->data(), size, &size));
  }
  if (list.key == nullptr) return ERROR_INVALID_HANDLE;
  r = RegQueryValueExW(list.key, name, nullptr, type, nullptr, &size);
  if (r != ERROR_SUCCESS) return r;
  data->assign(size, 0);
  // The buffer has the size from the first query. If the value grows between the two calls, this
  // one answers ERROR_MORE_DATA and the caller sees a failed read.
  return RegQueryValueExW(list.key, name, nullptr, type, data->data(), &size);
}

LONG WriteValue(const StampList& list, LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
  if (list.printerList) return static_cast<LONG>(TvrSetPrinterData(list.printer, name, type, data, size));
  if (list.key == nullptr) return ERROR_INVALID_HANDLE;
  LONG r = RegSetValueExW(list.key, name, 0, type, data, size);
  // Only a successful write to the user's list gets here; the printer's list has returned above
  // and is not logged.
  if (r == ERROR_SUCCESS)
    LogDataForUninstall(nullptr, nullptr, list.printer, nullptr, nullptr, "hkcu", kListKey, nullptr, name, nullptr,
                        kLogDriverEntry);  // the user's list serves every printer
  return r;
}

LONG DeleteValue(const StampList& list, LPCWSTR name) {
  if (list.printerList) return static_cast<LONG>(TvrDelPrinterData(list.printer, name));
  return list.key == nullptr ? ERROR_INVALID_HANDLE : RegDeleteValueW(list.key, name);
}

// The list's count; false (count untouched) when it cannot be read.
bool ReadCount(const StampList& list, DWORD* count) {
  std::vector<BYTE> data;
  DWORD type = 0;
  // Anything but exactly four bytes counts as unreadable. Callers that set their count to 0
  // beforehand therefore treat a missing or malformed count as an empty list.
  if (ReadValue(list, kCountName, &data, &type) != ERROR_SUCCESS || data.size() != 4) return false;
  DWORD value = 0;
  memcpy(&value, data.data(), 4);
  *count = value;
  return true;
}

bool WriteCount(const StampList& list, DWORD count) {
  return WriteValue(list, kCountName, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4) == ERROR_SUCCESS;
}

// The token string of record `number`, at most 256 units; false when absent.
bool ReadRecord(const StampList& list, DWORD number, std::u16string* tokens) {
  std::vector<BYTE> data;
  DWORD type = 0;
  if (ReadValue(list, StampValueName(number).c_str(), &data, &type) != ERROR_SUCCESS) return false;
  // Whole units only, so an odd last byte is dropped. A 512-byte page record gives 256 units with
  // its zero padding, and the token parser stops at the first zero.
  size_t units = data.size() / 2 < kStampChars ? data.size() / 2 : kStampChars;
  tokens->assign(units, 0);
  if (units != 0) memcpy(tokens->data(), data.data(), 2 * units);
  return true;
}

// The number of the first record whose first token is `text`, or 0.
DWORD FindRecord(const StampList& list, LPCWSTR text, DWORD count) {
  // Records are numbered from 1, which leaves 0 free to mean not found. The second bound keeps a
  // damaged count from causing an almost endless search.
  for (DWORD i = 1; i <= count && i <= kMaxStamps; i++) {
    std::u16string tokens;
    // A missing number does not end the search; records after the gap can still be found.
    if (!ReadRecord(list, i, &tokens)) continue;
    WCHAR first[100];
    FirstStampToken(tokens.c_str(), tokens.size(), first);
    // The comparison is exact, including case. The stored token was cut to 99 characters, so a
    // longer text never matches.
    if (std::u16string(first) == text) return i;
  }
  return 0;
}

// Writes a record of the page's operations: the string padded to 512 bytes.
bool WritePageRecord(const StampList& list, DWORD number, const SIMPLETEXTINFO* record) {
  // Zero-filling matters because all 512 bytes are written whatever the string's length; the
  // unused tail must be zeros and not stack contents.
  WCHAR tokens[kStampChars] = {};
  if (!BuildSimpleTextInfoStr(tokens, record)) return false;
  return WriteValue(list, StampValueName(number).c_str(), REG_SZ, reinterpret_cast<const BYTE*>(tokens),
                    kStampValueBytes) == ERROR_SUCCESS;
}

// The key is borrowed from dm, so a list made here must not go to CloseList. Without dm the user's
// list has a null key and its operations fail.
StampList PageList(HANDLE printer, const PSDEVMODE* dm, BOOL printerList) {
  return {printer, printerList || dm == nullptr ? nullptr : dm->userListKey, printerList != 0};
}

// The configuration data's list: the printer's for store 1, the user's
// opened (or with `create` created) by its path for store 2.
bool OpenCfgList(HANDLE printer, DWORD store, bool create, StampList* list) {
  *list = {printer, nullptr, store == 1};
  // The printer's list needs nothing opened. Its key stays null, so CloseList does nothing for it
  // and callers can close either kind alike.
  if (store == 1) return true;
  if (store != 2) return false;
  // Writers pass create, so the first stored stamp makes the key. Readers do not, so looking at a
  // list that was never written leaves the registry unchanged.
  LONG r = create ? RegCreateKeyExW(HKEY_CURRENT_USER, kListKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &list->key, nullptr)
                  : RegOpenKeyExW(HKEY_CURRENT_USER, kListKey, 0, KEY_ALL_ACCESS, &list->key);
  return r == ERROR_SUCCESS;
}

void CloseList(const StampList& list) {
  if (list.key != nullptr) RegCloseKey(list.key);
}

}  // namespace

LONG GetRegData(HANDLE printer, const PSDEVMODE* dm, LPCWSTR valueName, LPBYTE data, DWORD dataSize,
                DWORD* sizeOut, BOOL printerList) {
  std::vector<BYTE> bytes;
  DWORD type = 0;
  LONG r = ReadValue(PageList(printer, dm, printerList), valueName, &bytes, &type);
  // The size is set even when the data does not fit, so a caller can learn the needed size and
  // retry. It is 0 when the value's size could not be read.
  if (sizeOut != nullptr) *sizeOut = static_cast<DWORD>(bytes.size());
  if (r != ERROR_SUCCESS) return r;
  if (data == nullptr || bytes.size() > dataSize) return ERROR_MORE_DATA;
  if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LONG SetRegData(HANDLE printer, const PSDEVMODE* dm, LPCWSTR valueName, const BYTE* data, DWORD type, DWORD size,
                BOOL printerList) {
  // WriteValue takes the type before the data, the reverse of this function's order.
  return WriteValue(PageList(printer, dm, printerList), valueName, type, data, size);
}

BOOL FindSimpleTextInReg(HANDLE printer, const PSDEVMODE* dm, LPCWSTR text, DWORD* number, BOOL printerList) {
  if (text == nullptr || number == nullptr) return FALSE;
  StampList list = PageList(printer, dm, printerList);
  DWORD count = 0;
  ReadCount(list, &count);
  *number = FindRecord(list, text, count);
  return *number != 0;
}

BOOL AddSimpleTextInfoToReg(HANDLE printer, const PSDEVMODE* dm, const SIMPLETEXTINFO* record, BOOL printerList) {
  if (record == nullptr) return FALSE;
  StampList list = PageList(printer, dm, printerList);
  DWORD count = 0;
  // An unreadable count stays 0, so the first record added becomes number 1 and the count is
  // created with it.
  ReadCount(list, &count);
  if (count >= kMaxStamps) return FALSE;
  // The record goes first and the count second. With a count of 3, "Watermark4" is written and
  // then the count 4; if the count fails, the extra value is uncounted and the next add overwrites
  // it.
  return WritePageRecord(list, count + 1, record) && WriteCount(list, count + 1);
}

BOOL EditSimpleTextInfoInReg(HANDLE printer, const PSDEVMODE* dm, const SIMPLETEXTINFO* record, LPCWSTR oldText,
                             BOOL printerList) {
  DWORD number = 0;
  // The old text is passed separately because the new record may carry a different one. The record
  // keeps its number and the count does not change.
  if (record == nullptr || !FindSimpleTextInReg(printer, dm, oldText, &number, printerList)) return FALSE;
  return WritePageRecord(PageList(printer, dm, printerList), number, record);
}

BOOL DeleteSimpleTextInfoFromReg(HANDLE printer, const PSDEVMODE* dm, LPCWSTR text, BOOL printerList) {
  StampList list = PageList(printer, dm, printerList);
  DWORD count = 0;
  ReadCount(list, &count);
  if (count > kMaxStamps) count = kMaxStamps;
  DWORD k = text != nullptr ? FindRecord(list, text, count) : 0;
  if (k == 0) return FALSE;
  // Each later record moves down one number, lowest first, so none is overwritten before it was
  // copied. Deleting record 2 of 5 copies 3 to 2, 4 to 3 and 5 to 4, then writes the count 4 and
  // removes "Watermark5".
  for (DWORD i = k + 1; i <= count; i++) {
    std::vector<BYTE> data;
    DWORD type = 0;
    if (ReadValue(list, StampValueName(i).c_str(), &data, &type) != ERROR_SUCCESS) continue;
    if (WriteValue(list, StampValueName(i - 1).c_str(), type, data.data(), static_cast<DWORD>(data.size())) !=
        ERROR_SUCCESS)
      return FALSE;
  }
  // The count goes down before the last value goes, so a failure in between
  // leaves a list whose every counted record is readable.
  if (!WriteCount(list, count - 1)) return FALSE;
  // The result does not matter: a value left behind lies beyond the count, is not searched, and is
  // overwritten by the next add.
  DeleteValue(list, StampValueName(count).c_str());
  return TRUE;
}

void GetNumSimpleText(HANDLE printer, DWORD* printerCount, DWORD* userCount) {
  if (printerCount != nullptr) ReadCount({printer, nullptr, true}, printerCount);
  StampList user;
  if (userCount != nullptr && OpenCfgList(printer, 2, false, &user)) {
    ReadCount(user, userCount);
    CloseList(user);
  }
}

BOOL GetCFGRegData(HANDLE printer, LPCWSTR valueName, DWORD* type, LPBYTE data, DWORD dataSize, DWORD store) {
  StampList list;
  if (!OpenCfgList(printer, store, false, &list)) return FALSE;
  std::vector<BYTE> bytes;
  DWORD valueType = 0;
  LONG r = ReadValue(list, valueName, &bytes, &valueType);
  CloseList(list);
  // An empty value counts as not read, unlike in GetRegData. The type is set only on success.
  if (r != ERROR_SUCCESS || bytes.empty() || data == nullptr || bytes.size() > dataSize) return FALSE;
  memcpy(data, bytes.data(), bytes.size());
  if (type != nullptr) *type = valueType;
  return TRUE;
}

BOOL SetCFGRegData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size, DWORD store) {
  StampList list;
  if (!OpenCfgList(printer, store, true, &list)) return FALSE;
  BOOL ok = WriteValue(list, valueName, type, data, size) == ERROR_SUCCESS;
  CloseList(list);
  return ok;
}

SIMPLETEXTINFO* ParseEachSimpleText(HANDLE printer, LPCWSTR valueName, DWORD store) {
  // GPTR zero-fills the record, which is what the caller gets when nothing can be read. The caller
  // owns it and releases it with FreeSimpleTextInfoEx.
  auto* record = static_cast<SIMPLETEXTINFO*>(GlobalAlloc(GPTR, sizeof(SIMPLETEXTINFO)));
  if (record == nullptr) return nullptr;
  StampList list;
  // Every store but 1 means the user's list here. The record's own store field stays 0 for both
  // lists, since parsing preserves it.
  if (!OpenCfgList(printer, store == 1 ? 1 : 2, false, &list)) return record;
  std::vector<BYTE> data;
  DWORD type = 0;
  if (valueName != nullptr && ReadValue(list, valueName, &data, &type) == ERROR_SUCCESS) {
    std::u16string tokens(data.size() / 2 < kStampChars ? data.size() / 2 : kStampChars, 0);
    if (!tokens.empty()) memcpy(tokens.data(), data.data(), 2 * tokens.size());
    ParseSimpleTextString(tokens.c_str(), tokens.size(), record);
  }
  CloseList(list);
  return record;
}

// The counts come from the caller and not from the registry, so records written in a run whose
// count is not stored yet are searched too.
BOOL PerformDuplicateSimpleTextCheck(HANDLE printer, LPCWSTR text, DWORD printerCount, DWORD userCount,
                                     DWORD* number, BOOL printerList) {
  if (text == nullptr || number == nullptr) return FALSE;
  StampList list;
  if (!OpenCfgList(printer, printerList ? 1 : 2, false, &list)) return FALSE;
  *number = FindRecord(list, text, printerList ? printerCount : userCount);
  CloseList(list);
  return *number != 0;
}

BOOL WriteEachSimpleTextInReg(HANDLE printer, LPCWSTR tokens, const SIMPLETEXTINFO* record, DWORD* printerCount,
                              DWORD* userCount, DWORD store) {
  if (tokens == nullptr || record == nullptr) return FALSE;
  // Store 2 or a missing printer selects the user's list. Store 0 with a printer means the
  // printer's list, unlike in ParseEachSimpleText.
  bool toPrinter = store != 2 && printer != nullptr;
  DWORD* count = toPrinter ? printerCount : userCount;
  if (count == nullptr) return FALSE;
  StampList list;
  if (!OpenCfgList(printer, toPrinter ? 1 : 2, true, &list)) return FALSE;
  DWORD number = 0;
  // The search uses the record's text, not the token string, so the two must describe the same
  // stamp for a replacement to hit the right record.
  bool replace = PerformDuplicateSimpleTextCheck(printer, record->text, printerCount ? *printerCount : 0,
                                                 userCount ? *userCount : 0, &number, toPrinter);
  // With a count of 4 and no match, the new record is number 5.
  if (!replace) number = *count + 1;
  // At most 255 units are kept, so with the terminator the value stays within 512 bytes. The size
  // written includes the terminator: 40 units make 82 bytes.
  DWORD units = 0;
  while (units < kStampChars - 1 && tokens[units] != 0) units++;
  std::u16string value(tokens, units);
  BOOL ok = WriteValue(list, StampValueName(number).c_str(), REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       2 * (units + 1)) == ERROR_SUCCESS;
  CloseList(list);
  // Only the caller's count in memory changes. Until the caller stores it, readers that go by the
  // stored count do not see the new record.
  if (ok && !replace) (*count)++;
  return ok;
}

BOOL BuildEachSimpleText(HANDLE printer, const SIMPLETEXTINFO* record, DWORD* printerCount, DWORD* userCount,
                         DWORD store) {
  WCHAR tokens[kStampChars] = {};
  // The 17th token keeps the stamp's name, which the page's 16-token records leave out. A string
  // that does not fit fails here, before anything is written.
  if (!FormatSimpleTextTokens(tokens, record, 17)) return FALSE;
  return WriteEachSimpleTextInReg(printer, tokens, record, printerCount, userCount, store);
}

BOOL ParseSimpleTextInReg(HANDLE printer, const PSDEVMODE* dm, STAMPLOOKUP* lookup) {
  if (lookup == nullptr || lookup->record == nullptr) return FALSE;
  SIMPLETEXTINFO* record = lookup->record;
  // The wanted name is copied out first because each parsed record overwrites the field that holds
  // it.
  size_t length = 0;
  while (length < 99 && record->text[length] != 0) length++;
  std::u16string wanted(record->text, length);
  bool printerList = record->store == 1;
  // The key comes from the dm argument; lookup->dm is not read. A key taken from dm belongs to its
  // owner, and the opened flag below makes sure only a key opened here is closed.
  StampList list = {printer, dm != nullptr ? dm->userListKey : nullptr, printerList};
  bool opened = false;
  if (!printerList && list.key == nullptr) {
    if (!OpenCfgList(printer, 2, false, &list)) return FALSE;
    opened = true;
  }
  DWORD count = 0;
  ReadCount(list, &count);
  BOOL found = FALSE;
  for (DWORD i = 1; !found && i <= count && i <= kMaxStamps; i++) {
    std::u16string tokens;
    if (!ReadRecord(list, i, &tokens)) continue;
    // The store field survives parsing, but all else is replaced. After a failed search the record
    // holds the last stamp that was read, not the caller's input.
    ParseSimpleTextString(tokens.c_str(), tokens.size(), record);
    // The match is on the name, not the text. Records without a 17th token have their text as
    // name, so they are found by it.
    found = wanted == record->name;
  }
  if (opened) CloseList(list);
  return found;
}

SIMPLETEXTINFO* GetSimpleTextEx(HANDLE printer, PSDEVMODE* dm, LPCWSTR name) {
  if (printer == nullptr || dm == nullptr || name == nullptr) return nullptr;
  auto* record = static_cast<SIMPLETEXTINFO*>(GlobalAlloc(GPTR, sizeof(SIMPLETEXTINFO)));
  if (record == nullptr) return nullptr;
  // The record's run-time key is not trusted here: a job's record may carry
  // a stale one, so the user's list is opened by its path.
  STAMPLOOKUP lookup = {dm, record};
  // Store 0, the user's list, is tried first, so a user's stamp hides a printer's stamp of the
  // same name.
  for (DWORD store : {0u, 1u}) {
    // The record is reset for each list because a failed search leaves another stamp in it. The
    // zeros also terminate the name copied below, which is at most 99 units.
    memset(record, 0, sizeof *record);
    size_t n = 0;
    while (n < 99 && name[n] != 0) n++;
    memcpy(record->text, name, 2 * n);
    record->store = store;
    if (ParseSimpleTextInReg(printer, nullptr, &lookup)) return record;
  }
  GlobalFree(record);
  return nullptr;
}

// Takes null, so the result of GetSimpleTextEx can be passed on without a check.
void FreeSimpleTextInfoEx(SIMPLETEXTINFO* record) {
  if (record != nullptr) GlobalFree(record);
}
