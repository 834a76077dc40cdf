// The common property-sheet library: one sheet function's sheet from
// PROPSHEETUI_REASON_INIT to DESTROY, the callback through which it adds
// pages and sets its result, and the frame with OK, Cancel and Apply that a
// host drives. The frame is the window layer's modeless property sheet over
// the added pages, so pages get their callbacks and notifications in the
// order that one protocol sends them: ADDREF when added, CREATE and
// WM_INITDIALOG at the first showing, SETACTIVE and KILLACTIVE around each
// showing, APPLY to each created page in order, RESET on Cancel, RELEASE
// when the sheet ends.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "internal.h"
#include "win/compstui.h"
#include "win/error.h"
#include "win/prsht.h"

namespace {

constexpr DWORD kSheetMagic = 0x54534843;  // "CHST"
// A page record longer than this is refused: drivers append a little private
// data to the 48 bytes, never kilobytes.
constexpr DWORD kMaxPageRecord = 4096;
constexpr DWORD kMinPageRecord = 40;

struct Page {
  std::vector<BYTE> record;        // the driver's record as added, for the host to read
  HPROPSHEETPAGE handle = nullptr;  // the window layer's page; null once the frame took it down
  PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(record.data()); }
};

struct Sheet {
  DWORD magic = kSheetMagic;
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};
  PROPSHEETUI_INFO_HEADER header{};
  HWND owner = nullptr;
  HWND frame = nullptr;
  std::deque<Page> pages;  // a deque: the records handed to the pages stay put
  DWORD current = 0;
  bool up = false;          // the frame is shown
  bool closed = false;
  bool closedWithOk = false;
  bool destroying = false;  // DESTROY is under way: results are no longer sent back
};

struct Hosting {
  std::mutex lock;
  std::vector<Sheet*> open;
  PLATSHEETHOST host = nullptr;
  void* context = nullptr;
};

Hosting& Sheets() {
  static Hosting hosting;
  return hosting;
}

Sheet* SheetOf(HANDLE handle) {
  Hosting& all = Sheets();
  std::lock_guard guard(all.lock);
  auto* sheet = static_cast<Sheet*>(handle);
  if (std::find(all.open.begin(), all.open.end(), sheet) == all.open.end()) return nullptr;
  return sheet->magic == kSheetMagic ? sheet : nullptr;
}

LONG CallSheet(Sheet* sheet, WORD reason, LPARAM lParam) {
  sheet->info.Reason = reason;
  return sheet->function(&sheet->info, lParam);
}

LONG_PTR AddPage(Sheet* sheet, const PROPSHEETPAGEW* psp) {
  if (psp == nullptr || psp->dwSize < kMinPageRecord || psp->dwSize > kMaxPageRecord) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (sheet->up || sheet->destroying || tvr::InjectedFailure("CPSFUNC_ADD_PROPSHEETPAGEW")) {
    if (sheet->up || sheet->destroying) SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The window layer keeps its own copy and tells the callback PSPCB_ADDREF.
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(psp);
  if (handle == nullptr) return 0;
  Page& page = sheet->pages.emplace_back();
  page.handle = handle;
  page.record.assign(reinterpret_cast<const BYTE*>(psp), reinterpret_cast<const BYTE*>(psp) + psp->dwSize);
  if (psp->dwSize < sizeof(PROPSHEETPAGEW)) page.record.resize(sizeof(PROPSHEETPAGEW), 0);
  // The page's handle: its position plus one, tagged so it is never null.
  return static_cast<LONG_PTR>(0x10000 | sheet->pages.size());
}

LONG_PTR SetResult(Sheet* sheet, LPARAM handle, LPARAM result) {
  if (sheet->destroying) return 1;
  SETRESULT_INFO setResult{};
  setResult.cbSize = sizeof(SETRESULT_INFO);
  setResult.hSetResult = reinterpret_cast<HANDLE>(handle);
  setResult.Result = result;
  CallSheet(sheet, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&setResult));
  return 1;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  Sheet* sheet = SheetOf(handle);
  if (sheet == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW:
      return AddPage(sheet, reinterpret_cast<const PROPSHEETPAGEW*>(lParam1));
    case CPSFUNC_SET_RESULT:
      return SetResult(sheet, lParam1, lParam2);
    case CPSFUNC_GET_PAGECOUNT:
      return static_cast<LONG_PTR>(sheet->pages.size());
    default:
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return 0;
  }
}

bool ApplyEnabled(const Sheet* sheet) {
  if (sheet->frame == nullptr || (sheet->header.Flags & PSUIHDRF_NOAPPLYNOW) != 0) return false;
  return IsWindowEnabled(GetDlgItem(sheet->frame, IDC_PS_APPLYNOW)) != FALSE;
}

// Shows page `index`: the shown page may refuse to go (PSN_KILLACTIVE); the
// page is made at its first showing and hears PSN_SETACTIVE.
bool Activate(Sheet* sheet, DWORD index) {
  if (sheet->frame == nullptr || index >= sheet->pages.size()) return false;
  if (SendMessageW(sheet->frame, PSM_SETCURSEL, index, 0) == 0) return false;
  sheet->current = index;
  return true;
}

// OK or Cancel through the frame's buttons; true when the sheet closed.
bool Close(Sheet* sheet, bool ok) {
  if (sheet->frame == nullptr) return !ok;  // a sheet without its frame can only be cancelled
  SendMessageW(sheet->frame, PSM_PRESSBUTTON, ok ? PSBTN_OK : PSBTN_CANCEL, 0);
  INT_PTR result = 0;
  return tvr::UserDialogEnded(sheet->frame, &result);
}

BOOL Press(Sheet* sheet, DWORD button) {
  if (!sheet->up || sheet->closed) return FALSE;
  switch (button) {
    case PLATSHEET_APPLY:
      if (!ApplyEnabled(sheet)) return FALSE;
      return SendMessageW(sheet->frame, PSM_APPLY, 0, 0) != 0 ? TRUE : FALSE;
    case PLATSHEET_OK:
    case PLATSHEET_CANCEL:
      if (!Close(sheet, button == PLATSHEET_OK)) return FALSE;
      sheet->closed = true;
      sheet->closedWithOk = button == PLATSHEET_OK;
      return TRUE;
    default:
      return FALSE;
  }
}

// The frame: the window layer's modeless sheet over the pages, shown with
// its first page, driven by the host, then taken down with its pages (each
// page's callback hears PSPCB_RELEASE).
void RunFrame(Sheet* sheet) {
  std::vector<HPROPSHEETPAGE> handles;
  for (Page& page : sheet->pages) handles.push_back(page.handle);
  PROPSHEETHEADERW frame{};
  frame.dwSize = sizeof(frame);
  frame.dwFlags = PSH_MODELESS | ((sheet->header.Flags & PSUIHDRF_NOAPPLYNOW) != 0 ? PSH_NOAPPLYNOW : 0);
  frame.hwndParent = sheet->owner;
  frame.pszCaption = sheet->header.pTitle;
  frame.nPages = static_cast<UINT>(handles.size());
  frame.phpage = handles.data();
  const INT_PTR made = PropertySheetW(&frame);
  // The sheet owns the pages from here on, and destroys them when it cannot
  // be made.
  for (Page& page : sheet->pages) page.handle = nullptr;
  sheet->frame = made > 0 ? reinterpret_cast<HWND>(made) : nullptr;
  sheet->current = 0;
  sheet->up = true;
  PLATSHEETHOST host = nullptr;
  void* context = nullptr;
  {
    Hosting& all = Sheets();
    std::lock_guard guard(all.lock);
    host = all.host;
    context = all.context;
  }
  if (host != nullptr) host(sheet, context);
  if (!sheet->closed) (void)Press(sheet, PLATSHEET_CANCEL);
  sheet->up = false;
  if (sheet->frame != nullptr) DestroyWindow(sheet->frame);
  sheet->frame = nullptr;
}

// Drops the pages no frame took (the sheet function failed): they were never
// part of a sheet, so their callbacks hear nothing more.
void DropPages(Sheet* sheet) {
  for (Page& page : sheet->pages) {
    if (page.handle != nullptr) tvr::UserDropPropertySheetPage(page.handle);
    page.handle = nullptr;
  }
}

void Forget(Sheet* sheet) {
  Hosting& all = Sheets();
  std::lock_guard guard(all.lock);
  all.open.erase(std::remove(all.open.begin(), all.open.end(), sheet), all.open.end());
  sheet->magic = 0;
}

// The steps after INIT: the info header, the frame, DESTROY.
LONG RunSheet(Sheet* sheet) {
  sheet->header.cbSize = sizeof(PROPSHEETUI_INFO_HEADER);
  sheet->header.hWndParent = sheet->owner;
  CallSheet(sheet, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&sheet->header));
  const bool anyPage = !sheet->pages.empty();
  if (anyPage) RunFrame(sheet);
  sheet->destroying = true;
  CallSheet(sheet, PROPSHEETUI_REASON_DESTROY, sheet->closedWithOk ? 1 : 0);
  if (!anyPage) return ERR_CPSUI_NO_PROPSHEETPAGE;
  return sheet->closedWithOk ? CPSUI_OK : CPSUI_CANCEL;
}

}  // namespace

extern "C" {

LONG PlatCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result) {
  if (sheetFunction == nullptr) return ERR_CPSUI_INVALID_PDATA;
  auto* sheet = new (std::nothrow) Sheet;
  if (sheet == nullptr) return ERR_CPSUI_ALLOCMEM_FAILED;
  sheet->function = sheetFunction;
  sheet->owner = owner;
  sheet->info.cbSize = sizeof(PROPSHEETUI_INFO);
  sheet->info.Version = 0x0100;
  sheet->info.hComPropSheet = sheet;
  sheet->info.pfnComPropSheet = ComPropSheet;
  sheet->info.lParamInit = lParam;
  {
    Hosting& all = Sheets();
    std::lock_guard guard(all.lock);
    all.open.push_back(sheet);
  }
  LONG answer = ERR_CPSUI_GETLASTERROR;
  if (CallSheet(sheet, PROPSHEETUI_REASON_INIT, lParam) > 0) answer = RunSheet(sheet);
  if (result != nullptr) *result = static_cast<DWORD>(sheet->info.Result);
  DropPages(sheet);
  Forget(sheet);
  delete sheet;
  return answer;
}

void PlatSheetSetHost(PLATSHEETHOST host, void* context) {
  Hosting& all = Sheets();
  std::lock_guard guard(all.lock);
  all.host = host;
  all.context = context;
}

DWORD PlatSheetPageCount(HANDLE handle) {
  Sheet* sheet = SheetOf(handle);
  return sheet == nullptr ? 0 : static_cast<DWORD>(sheet->pages.size());
}

BOOL PlatSheetPage(HANDLE handle, DWORD index, PROPSHEETPAGEW* page) {
  Sheet* sheet = SheetOf(handle);
  if (sheet == nullptr || page == nullptr || index >= sheet->pages.size()) return FALSE;
  memcpy(page, sheet->pages[index].psp(), sizeof(PROPSHEETPAGEW));
  return TRUE;
}

HWND PlatSheetPageWindow(HANDLE handle, DWORD index) {
  Sheet* sheet = SheetOf(handle);
  if (sheet == nullptr || sheet->frame == nullptr || index >= sheet->pages.size()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(sheet->frame, PSM_INDEXTOHWND, index, 0));
}

DWORD PlatSheetCurrentPage(HANDLE handle) {
  Sheet* sheet = SheetOf(handle);
  return sheet == nullptr ? 0 : sheet->current;
}

BOOL PlatSheetActivate(HANDLE handle, DWORD index) {
  Sheet* sheet = SheetOf(handle);
  if (sheet == nullptr || !sheet->up || sheet->closed) return FALSE;
  return Activate(sheet, index) ? TRUE : FALSE;
}

BOOL PlatSheetPress(HANDLE handle, DWORD button) {
  Sheet* sheet = SheetOf(handle);
  return sheet == nullptr ? FALSE : Press(sheet, button);
}

BOOL PlatSheetApplyEnabled(HANDLE handle) {
  Sheet* sheet = SheetOf(handle);
  return sheet != nullptr && ApplyEnabled(sheet) ? TRUE : FALSE;
}

BOOL PlatSheetInfoHeader(HANDLE handle, PROPSHEETUI_INFO_HEADER* header) {
  Sheet* sheet = SheetOf(handle);
  if (sheet == nullptr || header == nullptr) return FALSE;
  *header = sheet->header;
  return TRUE;
}

// Forgets the host; sheets still open belong to their callers' stacks.
void TvrResetCompstui() { PlatSheetSetHost(nullptr, nullptr); }

}  // extern "C"
