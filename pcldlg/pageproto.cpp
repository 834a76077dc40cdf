// The page protocol shared by every page: context, records, refresh,
// changed state, the commit of both sheets with the directory-service
// values of the device sheet, help and the combo-box read.
#include "pcldlg/pageproto.h"

#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "win/controls.h"
#include "win/prsht.h"
#include "win/spooler.h"
#include "win/user.h"

namespace {

// The installed options that the directory service publishes.
inline constexpr WORD kTypeInstalledMemory = 20;   // megabytes
// Published only as 0 or 1, though any change of the value triggers the write.
inline constexpr WORD kTypeDuplexUnit = 23;
inline constexpr WORD kTypeOutputCaps = 81;
inline constexpr WORD kTypeInstalledOutputs = 82;
// Output-capability bit of a stapler, and the installed-output bits of the
// finishers that staple.
inline constexpr WORD kCapsStapler = 0x10;
// Together 0x38B0. Any one of these bits is enough: outputs 0x0080 staple, 0x0040 do not.
inline constexpr WORD kStaplingOutputs = 0xB0 | 0x3800;

// Values copied out of the records, so a snapshot stays valid after the commit overwrites the
// applied block.
struct PublishedOptions {
  WORD outputs;
  WORD duplex;
  WORD memory;
};

// Reads the applied or the current records. A missing record counts as 0, so an option whose
// record exists on one side only shows as a change unless its value is 0.
PublishedOptions ReadPublished(const PCLUIDATA* context, bool applied) {
  auto value = [&](WORD type) -> WORD {
    const BYTE* record = applied ? AppliedOptRec(context, type) : CurrentOptRec(context, type);
    return record != nullptr ? OptWord(record, kOptValue) : 0;
  };
  return {value(kTypeInstalledOutputs), value(kTypeDuplexUnit), value(kTypeInstalledMemory)};
}

// The current settings become the applied ones and VJKEW2DA commits them.
void CommitSheet(PCLUIDATA* context) {
  // Both blocks must hold at least optRecsSize bytes. When either is missing, the configuration is
  // still copied and the commit still called.
  if (context->optRecs != nullptr && context->appliedOptRecs != nullptr)
    std::memmove(context->appliedOptRecs, context->optRecs, context->optRecsSize);
  std::memcpy(context->appliedConfig, context->installedConfig, sizeof context->appliedConfig);
  // Comes after the copies, so the callee is handed a context whose applied state is already the
  // new one. Its answer is not looked at.
  CallCallBackAccess(context, CBA_APPLY, nullptr, nullptr);
}

// Always writes four little-endian bytes, for the REG_BINARY flags as well as for REG_DWORD.
void PublishDword(HANDLE printer, LPCWSTR name, DWORD type, DWORD value) {
  BYTE bytes[4];
  Put32Le(bytes, value);
  // What the directory service keeps is advisory; a failed write is not
  // reported, as the spooler republishes on its own schedule.
  (void)SetPrinterDataExW(printer, u"DsDriver", name, type, bytes, sizeof bytes);
}

// Writes the directory-service values whose installed option changed and
// republishes the printer once when any was written.
void PublishInstalledOptions(PCLUIDATA* context, const PublishedOptions& before, const PublishedOptions& after,
                             WORD caps) {
  bool written = false;
  if (before.outputs != after.outputs) {
    // Stapling needs both the capability bit and a fitted finisher. With caps 0x10 and outputs
    // 0x0080 it is 1; with caps 0 it is 0 whatever is fitted.
    const bool stapling = (caps & kCapsStapler) != 0 && (after.outputs & kStaplingOutputs) != 0;
    PublishDword(context->printer, u"printStaplingSupported", REG_BINARY, stapling ? 1 : 0);
    written = true;
  }
  if (before.memory != after.memory) {
    // Megabytes become kilobytes: 64 is published as 65536. The cast comes first, and even 65535 *
    // 1024 fits a DWORD.
    PublishDword(context->printer, u"printMemory", REG_DWORD, static_cast<DWORD>(after.memory) * 1024);
    written = true;
  }
  if (before.duplex != after.duplex) {
    PublishDword(context->printer, u"printDuplexSupported", REG_BINARY, after.duplex != 0 ? 1 : 0);
    written = true;
  }
  if (!written) return;
  PRINTER_INFO_7W info{};
  info.pszObjectGUID = nullptr;
  info.dwAction = DSPRINT_UPDATE;
  (void)TvrSetPrinter(context->printer, 7, reinterpret_cast<LPBYTE>(&info), 0);
}

}  // namespace

// NULL until InitPageContext has run for the page, so callers must allow for that.
PCLUIDATA* PageContext(HWND page) {
  return reinterpret_cast<PCLUIDATA*>(GetWindowLongPtrW(page, DWLP_USER));
}

// To be called once per page, at WM_INITDIALOG, where lParam is the page's PROPSHEETPAGEW. A
// second call would raise the page count, and the sheet's commit would wait for an apply that
// never comes.
PCLUIDATA* InitPageContext(HWND page, LPARAM lParam, bool documentPage) {
  const PROPSHEETPAGEW* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  if (record == nullptr) return nullptr;
  PCLUIDATA* context = reinterpret_cast<PCLUIDATA*>(record->lParam);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (context == nullptr) return nullptr;
  if (documentPage)
    ++context->documentPages;
  else
    ++context->devicePages;
  return context;
}

// Valid types run from 1 to kOptTypeSlots - 1. The result points to the context's own record, not
// a copy, and is NULL when the slot is empty.
LPBYTE CurrentOptRec(const PCLUIDATA* context, WORD type) {
  if (context == nullptr || type == 0 || type >= kOptTypeSlots) return nullptr;
  return reinterpret_cast<LPBYTE>(context->slots[type]);
}

LPBYTE AppliedOptRec(const PCLUIDATA* context, WORD type) {
  if (context == nullptr || type == 0 || type >= kOptTypeSlots) return nullptr;
  return reinterpret_cast<LPBYTE>(context->appliedSlots[type]);
}

WORD OptWord(const BYTE* record, size_t offset) { return Get16Le(record + offset); }
void SetOptWord(LPBYTE record, size_t offset, WORD value) { Put16Le(record + offset, value); }

WORD OptValue(const PCLUIDATA* context, WORD type, WORD missing) {
  const BYTE* record = CurrentOptRec(context, type);
  return record != nullptr ? OptWord(record, kOptValue) : missing;
}

LONG CallRefreshProc(PCLUIDATA* context) {
  if (context == nullptr || context->pclUiModule == nullptr) return 0;
  // One character longer than the field and zeroed, so a name that fills the field completely
  // still ends in a terminator.
  char name[sizeof context->refreshProcName + 1] = {};
  std::memcpy(name, context->refreshProcName, sizeof context->refreshProcName);
  auto refresh = GetProcAs<REFRESHPROC>(context->pclUiModule, name);
  return refresh != nullptr ? refresh(context->optRecs) : 0;
}

// TRUE means only that the export was found and called. What it returned goes to `answer`, which
// is left untouched on FALSE.
BOOL CallCallBackAccess(PCLUIDATA* context, WORD type, LPVOID input, LPVOID result, LONG* answer) {
  if (context == nullptr || context->pclUiModule == nullptr) return FALSE;
  auto access = GetProcAs<CALLBACKACCESSPROC>(context->pclUiModule, "CallBackAccess");
  if (access == nullptr) return FALSE;
  const LONG value = access(context, type, input, result);
  if (answer != nullptr) *answer = value;
  return TRUE;
}

void CommitDocumentSheet(PCLUIDATA* context) {
  if (context == nullptr) return;
  // Only pages that were opened are counted, and the last of them to apply commits for all. With
  // two pages open, the first apply makes the count 1 and returns; the second makes it 2, commits
  // and resets it for the next Apply.
  if (++context->documentApplies != context->documentPages) return;
  CommitSheet(context);
  context->documentApplies = 0;
}

void CommitDeviceSheet(PCLUIDATA* context) {
  if (context == nullptr) return;
  if (++context->deviceApplies != context->devicePages) return;
  // Both snapshots are taken before CommitSheet, which copies the current records over the applied
  // ones. Read afterwards, they would show no change and nothing would be published.
  const PublishedOptions before = ReadPublished(context, true);
  const PublishedOptions after = ReadPublished(context, false);
  const WORD caps = OptValue(context, kTypeOutputCaps);
  CommitSheet(context);
  context->deviceApplies = 0;
  PublishInstalledOptions(context, before, after, caps);
}

void SendChangedState(HWND page, bool changed) {
  SendMessageW(GetParent(page), changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// On OK only the two flags are set and nothing is committed here; the Apply button also counts
// towards the sheet's commit.
void ApplyDocumentPage(HWND page, PCLUIDATA* context, bool closing) {
  if (context == nullptr) return;
  if (!closing) SendChangedState(page, false);
  context->sheetResult = 1;
  context->unsavedChanges = 1;
  if (!closing) CommitDocumentSheet(context);
}

void ApplyDevicePage(HWND page, PCLUIDATA* context, bool closing) {
  if (context == nullptr) return;
  if (!closing) SendChangedState(page, false);
  context->sheetResult = 1;
  context->unsavedChanges = 1;
  // Unlike the document sheet, the device sheet commits on OK as well as on Apply.
  CommitDeviceSheet(context);
}

void ShowPageContents(HWND page, PCLUIDATA* context) {
  if (context == nullptr) return;
  WinHelpW(page, context->helpFile, HELP_FINDER, 0);
  context->helpUsed = 1;
}

BOOL ShowControlHelp(PCLUIDATA* context, UINT message, WPARAM wParam, LPARAM lParam, const DWORD* table) {
  if (context == nullptr) return FALSE;
  const ULONG_PTR data = reinterpret_cast<ULONG_PTR>(table);
  if (message == WM_HELP) {
    const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
    // For a menu item, hItemHandle is a menu and not a window, so that case is left unhandled.
    if (info == nullptr || info->iContextType != HELPINFO_WINDOW) return FALSE;
    WinHelpW(static_cast<HWND>(info->hItemHandle), context->helpFile, HELP_WM_HELP, data);
    return TRUE;
  }
  if (message == WM_CONTEXTMENU) {
    WinHelpW(reinterpret_cast<HWND>(wParam), context->helpFile, HELP_CONTEXTMENU, data);
    return TRUE;
  }
  return FALSE;
}

// Writes one byte when `width` is 1, otherwise a little-endian word, and only when the value
// differs.
void StoreComboSelection(HWND page, int id, LPBYTE value, WORD width) {
  if (value == nullptr) return;
  HWND combo = GetDlgItem(page, id);
  LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // With nothing selected, the first entry is selected and its value taken, so the display and the
  // setting agree.
  if (selection == CB_ERR) {
    selection = 0;
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
  }
  const WORD data = static_cast<WORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  const WORD current = width == 1 ? value[0] : Get16Le(value);
  // 0xFFFF is CB_ERR cut to a word, as an empty list gives. An entry can therefore not use 0xFFFF
  // as its own value.
  if (data == 0xFFFF || data == current) return;
  if (width == 1)
    value[0] = static_cast<BYTE>(data);
  else
    Put16Le(value, data);
}

void RefreshSummaryRow(const PCLUIDATA* context, WPARAM row) {
  if (context != nullptr && context->summaryWindow != nullptr)
    SendMessageW(context->summaryWindow, kSummaryRefreshRow, row, 0);
}

void CloseSummaryWindow(PCLUIDATA* context) {
  if (context == nullptr || context->summaryWindow == nullptr) return;
  DestroyWindow(context->summaryWindow);
  // Cleared so that later row refreshes and the other pages' close calls do not use a destroyed
  // window.
  context->summaryWindow = nullptr;
}
