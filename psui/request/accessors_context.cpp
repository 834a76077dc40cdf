// The accessors of the sheet context itself, the printer-properties copy, the
// registry values behind settings, and the accounting and print-and-hold
// names with the PIN.
#include <cstring>

#include "common/spoolaccess.h"
#include "common/uninstlog.h"
#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "psui/pages/dlgutil.h"
#include "psui/request/accessors.h"
#include "psui/request/request.h"

namespace {

// The per-user list key as text, used only to tell the uninstall log where a value lives; reads
// and writes go through open key handles instead.
constexpr WCHAR kListKey[] = u"Software\\Torvane\\Printers";

// The key path the uninstall log records for a value of the printer's
// per-user key.
void LogUserValue(UIDATA* ui, LPCWSTR name) {
  // The printer name points into this block, so the block is freed only after FixPrtObjNameForReg
  // has made its own string. When either step yields null the value simply goes unlogged, since it
  // has already been written by then.
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(ui->printer, 2));
  if (info == nullptr) return;
  LPWSTR fixed = FixPrtObjNameForReg(info->pPrinterName);
  GlobalFree(info);
  if (fixed == nullptr) return;
  WCHAR path[MAX_PATH];
  wsprintfW(path, u"%s\\%s", kListKey, fixed);
  GlobalFree(fixed);
  LogDataForUninstall(nullptr, nullptr, ui->printer, nullptr, nullptr, "hkcu", path, nullptr, name, nullptr,
                      kLogPrinterEntry);
}

}  // namespace

// Stores the flag as exactly 0 or 1 and hands back the same context. setSaveSettings reads it to
// decide whether directory services are saved.
UIDATA* SetbEnableApply(UIDATA* ui, DWORD flag) {
  ui->applyEnabled = flag != 0 ? 1 : 0;
  return ui;
}

// Every kind other than UIDATA_DEVICE_SHEET counts as a document sheet, which also settles the
// name getFrameId gives.
LONG isPrnProp(UIDATA* ui) { return ui->sheetKind == UIDATA_DEVICE_SHEET ? 1 : 0; }
LPCWSTR getFrameId(UIDATA* ui) { return isPrnProp(ui) ? u"PrintProps" : u"DocProps"; }
HANDLE getPrinterHandle(UIDATA* ui) { return ui->printer; }
LONG getPermission(UIDATA* ui) { return static_cast<LONG>(ui->mayChange); }

LONG getPPDName(UIDATA* ui, LPWSTR buffer, DWORD units) {
  if (buffer == nullptr || ui->ppd == nullptr || ui->ppd->ppdPath == nullptr) return 0;
  UiCopyBounded(buffer, units, ui->ppd->ppdPath);
  return 1;
}

LONG getSaveSettings(UIDATA* ui) { return static_cast<LONG>(ui->saveSettings); }

// Turning the flag on also carries out the save steps, while turning it off returns before them. A
// null callback skips only the result report, and directory services are saved only for a
// printer-properties sheet with apply enabled.
LONG setSaveSettings(UIDATA* ui, LONG flag) {
  ui->saveSettings = flag != 0 ? 1 : 0;
  if (flag == 0) return 1;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(ui->comPropSheet);
  if (callback != nullptr)
    callback(ui->comPropSheetHandle, CPSFUNC_SET_RESULT,
             reinterpret_cast<LPARAM>(static_cast<BYTE*>(ui->comPropSheetHandle) + 1), CPSUI_OK);
  if (isPrnProp(ui) && ui->applyEnabled != 0) (void)SaveDirectoryServices(ui);
  return 1;
}

// Finds the answer by trying: a second handle is opened with PRINTER_ALL_ACCESS and closed at
// once, then printer data access is tested on the context's own handle. Both must succeed for 1.
LONG getIsAdministrator(UIDATA* ui) {
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(ui->printer, 2));
  if (info == nullptr) return 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  const BOOL opened = OpenPrinterW(info->pPrinterName, &full, &defaults);
  // OpenPrinterW reads the name inside this block, so it cannot be freed earlier.
  GlobalFree(info);
  if (!opened) return 0;
  ClosePrinter(full);
  return CanAccessPrinterData(ui->printer) ? 1 : 0;
}

void GetModulePath(LPWSTR buffer, DWORD units) {
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(ghInstance, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so it is treated like a failure.
  if (buffer == nullptr || length == 0 || length >= MAX_PATH) return;
  DWORD cut = length;
  while (cut > 0 && path[cut - 1] != u'\\' && path[cut - 1] != u'/') --cut;
  path[cut] = 0;
  UiCopyBounded(buffer, units, path);
}

// The printer-properties copy.
LONG getPrinterCollation(UIDATA* ui) { return (ui->printerData.flags & PDF_PRINTER_COLLATE) != 0 ? 1 : 0; }
LONG setPrinterCollation(UIDATA* ui, LONG v) {
  if (v != 0) ui->printerData.flags |= PDF_PRINTER_COLLATE;
  else ui->printerData.flags &= ~PDF_PRINTER_COLLATE;
  return 1;
}
LONG getAutoBidiUpdate(UIDATA* ui) { return (ui->printerData.flags & PDF_BIDI_UPDATE) != 0 ? 1 : 0; }
LONG setAutoBidiUpdate(UIDATA* ui, LONG v) {
  if (v != 0) ui->printerData.flags |= PDF_BIDI_UPDATE;
  else ui->printerData.flags &= ~PDF_BIDI_UPDATE;
  return 1;
}
LONG getVirtualMemory(UIDATA* ui) { return static_cast<LONG>(ui->printerData.freeMem / 1024); }
// The field is in bytes: 2048 KB is stored as 2097152. The product fits a DWORD up to 4194303 KB,
// and the getter's division drops any part of a kilobyte.
LONG setVirtualMemory(UIDATA* ui, LONG kilobytes) {
  ui->printerData.freeMem = static_cast<DWORD>(kilobytes) * 1024;
  return 1;
}

// Registry values.
DWORD UiGetRegData(HANDLE printer, UIDATA* ui, LPCWSTR name, DWORD* type, BYTE* data, DWORD* size, DWORD where) {
  // On entry the size is the capacity of the data buffer, on return the size of the value, so both
  // branches need it.
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (where != 0) {
    DWORD needed = 0;
    const DWORD result = TvrGetPrinterData(printer, name, type, data, *size, &needed);
    *size = needed;
    return result;
  }
  if (ui->devMode.userListKey == nullptr) return ERROR_INVALID_HANDLE;
  return static_cast<DWORD>(RegQueryValueExW(ui->devMode.userListKey, name, nullptr, type, data, size));
}

DWORD UiSetRegData(HANDLE printer, UIDATA* ui, LPCWSTR name, const BYTE* data, DWORD type, DWORD size,
                   DWORD where) {
  if (where != 0) return TvrSetPrinterData(printer, name, type, data, size);
  if (ui->devMode.userListKey == nullptr) return ERROR_INVALID_HANDLE;
  // The result is kept before the two log calls, the first naming the key alone and the second the
  // value in it, so that the caller gets the outcome of the registry write.
  const DWORD result = static_cast<DWORD>(RegSetValueExW(ui->devMode.userListKey, name, 0, type, data, size));
  LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr, nullptr, nullptr,
                      kLogPrinterEntry);
  LogDataForUninstall(nullptr, nullptr, printer, nullptr, nullptr, "hkcu", kListKey, nullptr, name, nullptr,
                      kLogPrinterEntry);
  return result;
}

PVOID getUserRegData(UIDATA* ui, LPCWSTR name) {
  DWORD size = 0;
  // The size is dropped here; a caller that needs a bound asks GlobalSize, as getJobSummary does.
  return GetPtrObjUserRegKeyValue(ui->printer, HKEY_CURRENT_USER, nullptr, &size, name);
}

void destroyUserRegData(PVOID data) {
  if (data != nullptr) GlobalFree(data);
}

// Size comes before type here, the reverse of UiSetRegData; both are DWORDs, so the compiler will
// not catch a swap.
LONG setUserRegData(UIDATA* ui, LPCWSTR name, const BYTE* data, DWORD size, DWORD type) {
  HKEY key = nullptr;
  if (!GetPrtObjUserRegHandle(ui->printer, HKEY_CURRENT_USER, &key, TRUE)) return 0;
  (void)RegSetValueExW(key, name, 0, type, data, size);
  RegCloseKey(key);
  LogUserValue(ui, name);
  return 1;
}

// Status counts as shown unless a value of exactly one byte says otherwise: a failed read or
// another size answers 1.
LONG getShowPrinterStatus(UIDATA* ui) {
  BYTE value = 1;
  DWORD type = 0, size = 1;
  if (UiGetRegData(ui->printer, ui, u"SWEnable", &type, &value, &size, 1) != ERROR_SUCCESS || size != 1) return 1;
  return value != 0 ? 1 : 0;
}

LONG setShowPrinterStatus(UIDATA* ui, LONG v) {
  // Without access to printer data nothing is written, and the setter still answers 1.
  if (CanAccessPrinterData(ui->printer)) {
    const BYTE value = v != 0 ? 1 : 0;
    (void)UiSetRegData(ui->printer, ui, u"SWEnable", &value, REG_BINARY, 1, 1);
  }
  return 1;
}

LONG getJobSummary(UIDATA* ui) {
  auto* data = static_cast<BYTE*>(getUserRegData(ui, u"EnableSummary"));
  if (data == nullptr) return 0;
  DWORD value = 0;
  // A block shorter than a DWORD is not read, which leaves the value 0, the same answer as for a
  // missing one.
  if (GlobalSize(data) >= sizeof(value)) std::memcpy(&value, data, sizeof(value));
  destroyUserRegData(data);
  return static_cast<LONG>(value);
}

LONG setJobSummary(UIDATA* ui, LONG v) {
  const DWORD value = static_cast<DWORD>(v);
  (void)setUserRegData(ui, u"EnableSummary", reinterpret_cast<const BYTE*>(&value), sizeof(value), REG_BINARY);
  return 1;
}

// The accounting names: ANSI fields of 41 bytes.
namespace {

LONG NarrowInto(char* field, DWORD bytes, LPCWSTR name) {
  if (name == nullptr) return 0;
  // Two bytes per character leave room for double-byte code pages. The conversion may not use the
  // last byte, so the text stays terminated before lstrcpynA cuts it to the field.
  char text[UIACC_ACCOUNT_UNITS * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, name, -1, text, sizeof(text) - 1, nullptr, nullptr);
  lstrcpynA(field, text, static_cast<int>(bytes));
  return 1;
}

LONG WidenFrom(LPWSTR buffer, const char* field, DWORD bytes) {
  if (buffer == nullptr) return 0;
  char text[UIACC_ACCOUNT_UNITS + 1] = {};
  // The copy is bounded by the smaller of field and local buffer and always terminated, so a field
  // filled to its end is not read past.
  lstrcpynA(text, field, static_cast<int>(bytes < sizeof(text) ? bytes : sizeof(text)));
  WCHAR wide[UIACC_ACCOUNT_UNITS + 1] = {};
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, UIACC_ACCOUNT_UNITS);
  UiCopyBounded(buffer, UIACC_ACCOUNT_UNITS, wide);
  return 1;
}

}  // namespace

LONG getAcctCmpName(UIDATA* ui, LPWSTR buffer) {
  return WidenFrom(buffer, ui->devMode.computerName, sizeof(ui->devMode.computerName));
}
LONG setAcctCmpName(UIDATA* ui, LPCWSTR name) {
  return NarrowInto(ui->devMode.computerName, sizeof(ui->devMode.computerName), name);
}
LONG getAcctUserName(UIDATA* ui, LPWSTR buffer) {
  return WidenFrom(buffer, ui->devMode.userName, sizeof(ui->devMode.userName));
}
LONG setAcctUserName(UIDATA* ui, LPCWSTR name) {
  return NarrowInto(ui->devMode.userName, sizeof(ui->devMode.userName), name);
}

// The hold user name; the Windows user when none is stored. The stored name
// is not changed by reading it.
namespace {

// Reads into a larger buffer first because GetUserNameW fails on one that is too short; a long
// name is thus cut to 24 characters instead of lost. On failure the name is empty.
void WindowsUser(WCHAR (&name)[UIACC_HOLDUSER_UNITS]) {
  WCHAR user[256] = {};
  DWORD size = 256;
  name[0] = 0;
  if (GetUserNameW(user, &size)) UiCopyBounded(name, UIACC_HOLDUSER_UNITS, user);
}

}  // namespace

LONG getPHUserName(UIDATA* ui, LPWSTR buffer) {
  if (buffer == nullptr) return 0;
  WCHAR name[UIACC_HOLDUSER_UNITS];
  UiCopyBounded(name, UIACC_HOLDUSER_UNITS, ui->devMode.holdUser);
  if (name[0] == 0) WindowsUser(name);
  UiCopyBounded(buffer, UIACC_HOLDUSER_UNITS, name);
  return 1;
}

// An empty name is accepted and brings back the Windows user in getPHUserName, but getPHPssd then
// gives out no PIN.
LONG setPHUserName(UIDATA* ui, LPCWSTR name) {
  if (name == nullptr) return 0;
  UiCopyBounded(ui->devMode.holdUser, UIACC_HOLDUSER_UNITS, name);
  return 1;
}

LONG setPHPssd(UIDATA* ui, LPCWSTR pin) {
  // An empty PIN is refused and the stored one stays as it was.
  if (pin == nullptr || pin[0] == 0) return 0;
  const int length = lstrlenW(pin);
  char digits[5] = "0000";
  // The field holds four characters: of a longer PIN the first four are kept.
  const int take = length < 4 ? length : 4;
  // Right-aligns the PIN over the zeros: for "12" take is 2, so positions 2 and 3 are filled,
  // giving "0012"; "123456" becomes "1234". A character outside ASCII turns into a question mark.
  for (int i = 0; i < take; ++i) digits[4 - take + i] = pin[i] < 0x80 ? static_cast<char>(pin[i]) : '?';
  std::memcpy(ui->devMode.holdPin, digits, sizeof(ui->devMode.holdPin));
  return 1;
}

// The buffer needs five characters. An answer of 1 does not mean that a PIN was found, as it may
// come with an empty string.
LONG getPHPssd(UIDATA* ui, LPWSTR buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  const PSDEVMODE& dm = ui->devMode;
  WCHAR user[UIACC_HOLDUSER_UNITS];
  WindowsUser(user);
  // The PIN is given out only when the stored hold user is the current Windows user, ignoring
  // case. A name that getPHUserName merely fills in does not count as stored.
  if (dm.holdUser[0] == 0 || lstrcmpiW(dm.holdUser, user) != 0 || dm.holdPin[0] == 0) return 1;
  char pin[5] = {};
  lstrcpynA(pin, dm.holdPin, sizeof(pin));
  // Drops the zeros that setPHPssd put in front: "0012" reads back as "12". Typed leading zeros go
  // too, so "0123" reads back as "123".
  int first = 0;
  while (pin[first] == '0') ++first;
  if (pin[first] == 0) first = 0;  // a PIN of zeros only is given out whole
  int n = 0;
  for (int i = first; pin[i] != 0 && n < 4; ++i) buffer[n++] = static_cast<WCHAR>(static_cast<BYTE>(pin[i]));
  buffer[n] = 0;
  return 1;
}
