// The exports that the driver-configuration utility calls: what the driver
// supports, a DCD block of a PSDEVMODE, a block forced into a printer, the
// clean-up after a printer is deleted, the move of per-user settings to a new
// printer name, and the last-object checks answered by the profile utility.
#include "psui/core/dcdexports.h"

#include <cstring>
#include <string>
#include <vector>

#include "byteorder.h"
#include "common/procaddr.h"
#include "dcd_ids.h"
#include "psui/core/dcd/dcdcntrl.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devcaps.h"
#include "psui/core/environ.h"
#include "psui/core/ppdload.h"

namespace {

// The record stores pointers as 32-bit little-endian values, which are widened with zeros here. A
// zero field comes back as nullptr, which the callers test for.
template <typename T>
T* PointerAt(const BYTE* record, size_t at) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(Get32Le(record + at)));
}

// The terminator is copied too and no length is checked, so the field must have room for it: "1.0"
// takes four bytes.
void PutText(BYTE* record, size_t at, const char* text) { memcpy(record + at, text, strlen(text) + 1); }

// The caller may configure: a record of version 3 or later names a printer
// that must open for administration; older ones ask for the groups.
bool MayConfigure(const BYTE* record, DWORD version) {
  if (version < 3) return Is_Administrator() || Is_Power_User();
  char name[256] = {};
  // The name lies inside the record itself, not behind a pointer. At most 255 bytes are taken, so
  // the zeroed last byte always terminates the copy.
  memcpy(name, record + 180, sizeof(name) - 1);
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE printer = nullptr;
  // The printer is opened just to learn whether the access is granted; the handle is closed again
  // without being used.
  if (!OpenPrinterA(name, &printer, &defaults)) return false;
  ClosePrinter(printer);
  return true;
}

// The requested access is part of the test: a printer that exists but refuses it gives nullptr as
// well. The caller closes the handle.
HANDLE OpenByName(LPCSTR name, DWORD access) {
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, access};
  HANDLE printer = nullptr;
  return OpenPrinterA(const_cast<LPSTR>(name), &printer, &defaults) ? printer : nullptr;
}

// The stored printer properties, or defaults from the PPD.
PRINTERDATA* PropertiesOf(HANDLE printer, PPDOBJ* ppd) {
  // In both cases the caller owns the result and releases it with GlobalFree.
  PRINTERDATA* pd = GetPrinterProperties(printer, ppd);
  return pd != nullptr ? pd : DefaultPrinterProperties(printer, ppd);
}

// A registry key name of a printer name: with a leading "\\" every backslash
// becomes a comma.
std::u16string KeyName(LPCWSTR name) {
  std::u16string key(name);
  // A backslash separates keys in a registry path, so a network name could not serve as one key.
  // "\\srv\laser" becomes ",,srv,laser"; a name without the two leading backslashes is returned
  // unchanged.
  if (key.size() >= 2 && key[0] == u'\\' && key[1] == u'\\') {
    for (char16_t& c : key) {
      if (c == u'\\') c = u',';
    }
  }
  return key;
}

std::u16string Widen(LPCSTR text) {
  // With a length of -1 the count includes the terminator, which the final resize removes. On
  // failure the string starts with one zero unit, so the same resize leaves it empty.
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string wide(units > 0 ? units : 1, u'\0');
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  wide.resize(wide.size() - 1);
  return wide;
}

// Copies every value of `from` into `to`; TRUE when all were written.
bool CopyValues(HKEY from, HKEY to) {
  bool ok = true;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD units = 256, type = 0, size = 0;
    // The first call only asks for the size of the data and the second one fetches it. The name
    // length has to be set back to 256 in between, because the call overwrites it with the length
    // of the name found.
    if (RegEnumValueW(from, i, name, &units, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    // The two extra bytes keep the buffer from being empty for a value without data. They are not
    // written to the target, which gets `size` bytes.
    std::vector<BYTE> data(size + 2);
    units = 256;
    if (RegEnumValueW(from, i, name, &units, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    // The write stands before the && so that it still runs after an earlier failure: one value
    // that cannot be written does not keep the rest from being copied.
    ok = RegSetValueExW(to, name, 0, type, data.data(), size) == ERROR_SUCCESS && ok;
  }
  return ok;
}

using ISLAST = DWORD(WINAPI*)(BYTE* request);

// Asks the profile utility's check `exportName` about the printer: 1 when it
// answers 0, else 0 (also without the DLL or the export).
BOOL AskLast(const char* exportName, LPCSTR name) {
  if (name == nullptr) return FALSE;
  HMODULE module = LoadProfileUtility();
  if (module == nullptr) return FALSE;
  auto check = GetProcAs<ISLAST>(module, exportName);
  // The request is 12 bytes: its own size, the number 1 and the address of the name in 32 bits.
  // The name is not copied, so it must stay valid during the call.
  BYTE request[12];
  Put32Le(request, 12);
  Put32Le(request + 4, 1);
  Put32Le(request + 8, static_cast<DWORD>(reinterpret_cast<uintptr_t>(name)));
  // The check has to run before FreeLibrary, as its code lives in the module. A missing export
  // counts as "not the last", which makes TvrDrvDeletePrtObj keep the shared lists.
  BOOL last = check != nullptr && check(request) == 0;
  FreeLibrary(module);
  return last;
}

// Deletes "<prefix>1" to "<prefix><count>" (stopping at the first that
// cannot be deleted) and the count value under HKCU\Software\Torvane\Printers.
void DeleteNumberedList(const char16_t* prefix, const char16_t* countName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  // The count starts at 0, so if the query fails the loop does not run, and only the removal of
  // the count value is attempted.
  DWORD type = 0, count = 0, size = sizeof(count);
  (void)RegQueryValueExW(key, countName, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
  for (DWORD n = 1; n <= count; ++n) {
    std::u16string digits;
    // The digits come off the low end and are inserted in front: 12 yields "2" and then "12",
    // which makes "SimpleText12".
    for (DWORD v = n; v != 0; v /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    std::u16string name = prefix + digits;
    if (RegDeleteValueW(key, name.c_str()) != ERROR_SUCCESS) break;
  }
  (void)RegDeleteValueW(key, countName);
  RegCloseKey(key);
}

}  // namespace

TVR_EXPORT DWORD WINAPI EnumDrvCfgSupport(BYTE* record) {
  if (record == nullptr) return 1;
  // The version is the caller's input and decides how much of the record is filled in: the field
  // at 172 is written from version 2 on and the one at 176 from version 3 on.
  DWORD version = Get32Le(record + 4);
  Put32Le(record + 8, 0x180);
  Put32Le(record + 12, 1);
  Put32Le(record + 16, 1);
  PutText(record, 20, "1.0");
  Put32Le(record + 148, 1);
  Put32Le(record + 152, 0);
  Put32Le(record + 156, 0);
  Put32Le(record + 160, 0);
  bool may = MayConfigure(record, version);
  // One answer drives two fields: the mask here, 0x36 or 0, and from version 2 on the 3 or 2 at
  // 172.
  Put32Le(record + 164, may ? 0x36 : 0);
  Put32Le(record + 168, 0x4D);
  if (version >= 2) Put32Le(record + 172, may ? 3 : 2);
  if (version >= 3) {
    const char* tested = reinterpret_cast<const char*>(record + 692);
    // The search is case-sensitive and matches anywhere in the tested name, not only at its start.
    Put32Le(record + 176, tested[0] == 0 ? 1 : strstr(tested, "Torvane") != nullptr ? 2 : 3);
  }
  return 0;
}

TVR_EXPORT DWORD WINAPI ConvertPrtIntoDCD(BYTE* record) {
  if (record == nullptr) return 1;
  // The output fields are cleared before the input is checked, so after any failure with a
  // non-null record the caller finds a null block of size 0.
  Put32Le(record + 1712, 0);
  Put32Le(record + 1716, 0);
  Put32Le(record + 1720, 0);
  auto* dm = PointerAt<PSDEVMODE>(record, 8);
  const char* name = reinterpret_cast<const char*>(record + 20);
  if (dm == nullptr || Get32Le(record + 12) == 0 || name[0] == 0) return 1;
  HANDLE printer = OpenByName(name, PRINTER_READ);
  if (printer == nullptr) return 3;
  // The code follows the progress: 3 while the PPD or the properties are missing, 24 once only the
  // block is lacking, and 0 after the block has been handed out.
  DWORD result = 3;
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  PRINTERDATA* pd = ppd != nullptr ? PropertiesOf(printer, ppd) : nullptr;
  if (pd != nullptr) {
    CreateCfgDataCntrl* dcd = InitCreateCfgDataCntrl(printer, dm, pd);
    result = 24;
    if (dcd != nullptr && GenerateDrvCfgDataBlockByType(dcd, Get32Le(record + 16))) {
      // The caller gets a copy of its own, because the control structure that built the block is
      // released below.
      auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, dcd->blockSize));
      if (block != nullptr) {
        memcpy(block, dcd->block, dcd->blockSize);
        // The values are those that EnumDrvCfgSupport reports from offset 8 to 160, in a different
        // arrangement.
        Put32Le(record + 1556, 0x180);
        for (size_t at : {1560u, 1564u, 1568u}) Put32Le(record + at, 1);
        for (size_t at : {1572u, 1576u, 1580u}) Put32Le(record + at, 0);
        PutText(record, 1584, "1.0");
        Put32Le(record + 1712, static_cast<DWORD>(reinterpret_cast<uintptr_t>(block)));
        Put32Le(record + 1716, dcd->blockSize);
        Put32Le(record + 1720, 0x10001);
        result = 0;
      }
    }
    FreeCreateCfgDataCntrl(dcd);
    GlobalFree(pd);
  }
  if (ppd != nullptr) UnloadPpdFile(ppd);
  ClosePrinter(printer);
  return result;
}

TVR_EXPORT DWORD WINAPI Kvn2DrvForceDCDIntoPrtObj(BYTE* record) {
  if (record == nullptr) return 1;
  // These fields must all be nonzero and the strings below non-empty before anything is touched.
  // Later steps use those at 8, 16, 72 and 76; the others are merely required to be present.
  for (size_t at : {0u, 4u, 20u, 24u, 40u, 44u, 48u, 80u, 16u, 72u, 76u}) {
    if (Get32Le(record + at) == 0) return 1;
  }
  for (size_t at : {8u, 12u, 28u, 32u, 68u}) {
    const char* text = PointerAt<const char>(record, at);
    if (text == nullptr || text[0] == 0) return 1;
  }
  auto* dm = PointerAt<PSDEVMODE>(record, 16);
  const BYTE* block = PointerAt<const BYTE>(record, 72);
  DWORD size = Get32Le(record + 76);
  // The first four bytes of the profile id are read as a little-endian number. Unless it is 2, the
  // id and its mark are cleared before the block is applied, directly in the caller's PSDEVMODE.
  if (Get32Le(dm->profileId) != 2) {
    dm->profileMark = 0;
    memset(dm->profileId, 0, sizeof(dm->profileId));
  }
  HANDLE printer = OpenByName(PointerAt<const char>(record, 8), PRINTER_ALL_ACCESS);
  if (printer == nullptr) return 17;
  DWORD result = 0;
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  PRINTERDATA* pd = ppd != nullptr ? PropertiesOf(printer, ppd) : nullptr;
  ParseCfgDataCntrl* dcd = pd != nullptr ? InitParseCfgDataCntrl(printer, dm, pd, block, size) : nullptr;
  // Each step above is skipped when the one before it gave null, so a missing PPD leaves all three
  // pointers null. The tests must keep this order to report the step that failed first.
  if (ppd == nullptr) {
    result = 36;
  } else if (pd == nullptr) {
    result = 37;
  } else if (dcd == nullptr) {
    result = 38;
  } else if (!IsDcdBlock(block, size) || !RestoreDrvCfgDataBlockToCurSet(dcd)) {
    // The block is checked before it is restored, and a failed restore gives 39 as well. In either
    // case nothing is saved to the printer.
    result = 39;
  } else {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
    (void)SaveEnvironment(printer, info, dm, pd, ppd, SAVE_PRINTERDATA | SAVE_PSDEVMODE);
    if (info != nullptr) GlobalFree(info);
    (void)SaveCurDevmodeForDrvCfgSetup(printer, dm);
  }
  // The parse control was set up on the properties and the printer handle, so it is released
  // before them.
  FreeParseCfgDataCntrl(dcd);
  if (pd != nullptr) GlobalFree(pd);
  if (ppd != nullptr) UnloadPpdFile(ppd);
  ClosePrinter(printer);
  return result;
}

BOOL LastObjectOfThisDataFile_Delete(LPCSTR) {
  // The data file's name comes from the profile utility's "GetDataFileName",
  // which this driver does not bind yet: nothing is deleted.
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

TVR_EXPORT DWORD WINAPI TvrDrvDeletePrtObj(BYTE* record) {
  if (record == nullptr) return 1;
  const char* given = PointerAt<const char>(record, 8);
  if (given == nullptr || given[0] == 0) return 1;
  char copy[257] = {};
  // At most 256 characters are copied, so the last byte stays zero even if the given name is
  // longer.
  strncpy(copy, given, 256);
  std::u16string key = KeyName(Widen(copy).c_str());
  (void)RegDeleteKeyW(HKEY_CURRENT_USER, (u"Software\\Torvane\\Printers\\" + key).c_str());
  (void)RegDeleteKeyW(HKEY_USERS, (u".Default\\Software\\Torvane\\Printers\\" + key).c_str());
  // The checks are nested, so each list is deleted only if all the checks around it said yes. A
  // printer that is the last PostScript object but not the last custom object loses the text
  // stamps and keeps the account IDs.
  if (DrvIsLastObjectOfThisDriverName(copy) && DrvIsLastObjectOfThisDataFile(copy)) {
    (void)LastObjectOfThisDataFile_Delete(copy);
    if (DrvIsLastPSObject(copy)) {
      DeleteNumberedList(u"SimpleText", u"Number of Simple Text Strings");
      if (DrvIsLastCustomObject(copy)) {
        DeleteNumberedList(u"Account ID", u"Number of Account IDs");
        HKEY list = nullptr;
        // DeleteNumberedList has closed its own key by now, so the key is opened again for this
        // single value.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, KEY_ALL_ACCESS, &list) == ERROR_SUCCESS) {
          (void)RegDeleteValueW(list, u"Maximum Account ID Number");
          RegCloseKey(list);
        }
      }
    }
  }
  return 0;
}

BOOL RenameCUSec(LPCWSTR newName, LPCWSTR oldName) {
  std::u16string from = u"Software\\Torvane\\Printers\\" + KeyName(oldName);
  std::u16string to = u"Software\\Torvane\\Printers\\" + KeyName(newName);
  HKEY source = nullptr, target = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return FALSE;
  BOOL moved = FALSE;
  // The call also opens a key that already exists. Values already stored under the new name then
  // stay, except those that share a name with a copied one.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr) ==
      ERROR_SUCCESS) {
    // The old key goes only when every value reached the new one.
    moved = CopyValues(source, target);
    RegCloseKey(target);
  }
  // The handle is closed before the key it refers to is deleted.
  RegCloseKey(source);
  if (moved) (void)RegDeleteKeyW(HKEY_CURRENT_USER, from.c_str());
  return moved;
}

TVR_EXPORT DWORD WINAPI Rename(BYTE* record) {
  if (record == nullptr) return 0;
  const char* oldName = PointerAt<const char>(record, 8);
  const char* newName = PointerAt<const char>(record, 12);
  if (oldName == nullptr || newName == nullptr || oldName[0] == 0 || newName[0] == 0) return 0;
  // The record holds the old name first, but RenameCUSec takes the new one first. A result of 0
  // covers missing names as well as a move that failed.
  return RenameCUSec(Widen(newName).c_str(), Widen(oldName).c_str()) ? 1 : 0;
}

TVR_EXPORT DWORD WINAPI RenameLMSec(LPCWSTR targetPrinter, LPCWSTR sourcePrinter) {
  if (targetPrinter == nullptr || sourcePrinter == nullptr) return 0;
  std::u16string base = u"System\\CurrentControlSet\\control\\print\\printers\\";
  HKEY source = nullptr, target = nullptr, data = nullptr;
  // The source is opened first, so nothing is created for the target printer when there is no data
  // to copy. The source key is opened for reading and stays in place afterwards.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (base + sourcePrinter + u"\\PrinterDriverData").c_str(), 0, KEY_READ,
                    &source) != ERROR_SUCCESS) {
    return 0;
  }
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (base + targetPrinter).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &target, nullptr) == ERROR_SUCCESS) {
    if (RegCreateKeyExW(target, u"PrinterDriverData", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &data, nullptr) ==
        ERROR_SUCCESS) {
      (void)CopyValues(source, data);
      RegCloseKey(data);
    }
    RegCloseKey(target);
  }
  RegCloseKey(source);
  return 1;
}

// This and the three exports below differ only in the check they name; the null test, the loading
// of the DLL and the reversal of the answer are in AskLast.
TVR_EXPORT DWORD WINAPI DrvIsLastObjectOfThisDriverName(LPCSTR name) {
  return AskLast("IsLastObjectOfThisDriverName", name);
}
TVR_EXPORT DWORD WINAPI DrvIsLastObjectOfThisDataFile(LPCSTR name) {
  return AskLast("IsLastObjectOfThisDataFile", name);
}
TVR_EXPORT DWORD WINAPI DrvIsLastPSObject(LPCSTR name) { return AskLast("IsLastPSObject", name); }
TVR_EXPORT DWORD WINAPI DrvIsLastCustomObject(LPCSTR name) { return AskLast("IsLastCustomObject", name); }
