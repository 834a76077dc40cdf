// The common property-sheet library: one sheet function's sheet from
// PROPSHEETUI_REASON_INIT to DESTROY, the callback through which it adds
// pages and sets its result, and the frame with OK, Cancel and Apply that a
// host drives. Pages get their callbacks and notifications in the order the
// library sends them: ADDREF when added, CREATE and WM_INITDIALOG at the
// first showing, SETACTIVE and KILLACTIVE around each showing, APPLY to each
// created page in order, RESET on Cancel, RELEASE when the sheet ends.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "compstui/pagewnd.h"
#include "internal.h"
#include "win/compstui.h"
#include "win/error.h"

namespace {

constexpr DWORD kSheetMagic = 0x54534843;  // "CHST"
// A page record longer than this is refused: drivers append a little private
// data to the 48 bytes, never kilobytes.
constexpr DWORD kMaxPageRecord = 4096;
constexpr DWORD kMinPageRecord = 40;

struct Page {
  std::vector<BYTE> record;  // the driver's record as added, dwSize bytes
  HWND window = nullptr;
  bool createTried = false;
  bool changed = false;  // the page sent PSM_CHANGED since the last apply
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
  bool applyEnabled = false;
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

// The page callback of a page that asked for one.
void PageCallback(Page& page, UINT message) {
  PROPSHEETPAGEW* psp = page.psp();
  if ((psp->dwFlags & PSP_USECALLBACK) != 0 && psp->pfnCallback != nullptr)
    psp->pfnCallback(message == PSPCB_CREATE ? nullptr : page.window, message, psp);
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
  Page& page = sheet->pages.emplace_back();
  page.record.assign(reinterpret_cast<const BYTE*>(psp), reinterpret_cast<const BYTE*>(psp) + psp->dwSize);
  if (psp->dwSize < sizeof(PROPSHEETPAGEW)) page.record.resize(sizeof(PROPSHEETPAGEW), 0);
  PageCallback(page, PSPCB_ADDREF);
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

LRESULT Notify(Sheet* sheet, Page& page, UINT code, LPARAM lParam) {
  if (page.window == nullptr) return 0;
  return tvr::CpsuiNotifyPage(sheet->frame, page.window, code, lParam);
}

// Creates the page's dialog at its first showing; false when it cannot be made.
bool CreatePage(Sheet* sheet, Page& page) {
  if (page.window != nullptr) return true;
  if (page.createTried) return false;
  page.createTried = true;
  PROPSHEETPAGEW* psp = page.psp();
  if ((psp->dwFlags & PSP_USECALLBACK) != 0 && psp->pfnCallback != nullptr &&
      psp->pfnCallback(nullptr, PSPCB_CREATE, psp) == 0)
    return false;
  page.window = tvr::CpsuiCreatePageWindow(sheet->frame, psp);
  return page.window != nullptr;
}

bool Activate(Sheet* sheet, DWORD index) {
  if (index >= sheet->pages.size()) return false;
  if (sheet->up && index != sheet->current && Notify(sheet, sheet->pages[sheet->current], PSN_KILLACTIVE, 0) != 0)
    return false;
  sheet->current = index;
  Page& page = sheet->pages[index];
  if (!CreatePage(sheet, page)) return false;
  Notify(sheet, page, PSN_SETACTIVE, 0);
  return true;
}

// PSN_APPLY to every created page in order; false when one refuses.
bool ApplyPages(Sheet* sheet, LPARAM closing) {
  if (Notify(sheet, sheet->pages[sheet->current], PSN_KILLACTIVE, 0) != 0) return false;
  for (DWORD i = 0; i < sheet->pages.size(); ++i) {
    const LRESULT answer = Notify(sheet, sheet->pages[i], PSN_APPLY, closing);
    if (answer == PSNRET_INVALID) (void)Activate(sheet, i);
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  for (Page& page : sheet->pages) page.changed = false;
  sheet->applyEnabled = false;
  return true;
}

BOOL Press(Sheet* sheet, DWORD button) {
  if (!sheet->up || sheet->closed) return FALSE;
  switch (button) {
    case PLATSHEET_APPLY:
      if (!sheet->applyEnabled || (sheet->header.Flags & PSUIHDRF_NOAPPLYNOW) != 0) return FALSE;
      return ApplyPages(sheet, 0) ? TRUE : FALSE;
    case PLATSHEET_OK:
      if (!ApplyPages(sheet, 1)) return FALSE;
      sheet->closed = true;
      sheet->closedWithOk = true;
      return TRUE;
    case PLATSHEET_CANCEL:
      if (Notify(sheet, sheet->pages[sheet->current], PSN_QUERYCANCEL, 0) != 0) return FALSE;
      for (Page& page : sheet->pages) Notify(sheet, page, PSN_RESET, 0);
      sheet->closed = true;
      return TRUE;
    default:
      return FALSE;
  }
}

// The frame: shown with its first page, driven by the host, then taken down
// with its pages.
void RunFrame(Sheet* sheet) {
  sheet->frame = tvr::CpsuiCreateFrameWindow(sheet->owner);
  sheet->up = true;
  (void)Activate(sheet, 0);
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
  for (Page& page : sheet->pages) {
    tvr::CpsuiDestroyPageWindow(page.window);
    PageCallback(page, PSPCB_RELEASE);
    page.window = nullptr;
  }
  tvr::CpsuiDestroyFrameWindow(sheet->frame);
  sheet->frame = nullptr;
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

namespace tvr {

BOOL CpsuiFrameMessage(HWND frame, UINT message, WPARAM wParam) {
  if (frame == nullptr || (message != PSM_CHANGED && message != PSM_UNCHANGED)) return FALSE;
  Sheet* sheet = nullptr;
  {
    Hosting& all = Sheets();
    std::lock_guard guard(all.lock);
    for (Sheet* s : all.open)
      if (s->frame == frame) sheet = s;
  }
  if (sheet == nullptr) return FALSE;
  for (Page& page : sheet->pages)
    if (page.window == reinterpret_cast<HWND>(wParam)) page.changed = message == PSM_CHANGED;
  sheet->applyEnabled = std::any_of(sheet->pages.begin(), sheet->pages.end(), [](const Page& p) { return p.changed; });
  return TRUE;
}

}  // namespace tvr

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
  if (sheet == nullptr || index >= sheet->pages.size()) return nullptr;
  return sheet->pages[index].window;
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
  if (sheet == nullptr || (sheet->header.Flags & PSUIHDRF_NOAPPLYNOW) != 0) return FALSE;
  return sheet->applyEnabled ? TRUE : FALSE;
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
