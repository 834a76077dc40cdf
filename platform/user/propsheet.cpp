// Property sheets: pages kept as copies of their descriptions, the sheet
// frame (a dialog with OK, Cancel, Apply and Help), pages made from their
// templates when first selected, and the apply protocol of PSN_KILLACTIVE,
// PSN_APPLY, PSN_QUERYCANCEL and PSN_RESET with answers in DWL_MSGRESULT.
// compstui's frames are modeless sheets of this one protocol.
#include <algorithm>
#include <cstring>
#include <memory>

#include "internal.h"
#include "user/wnd.h"
#include "win/controls.h"
#include "win/module.h"
#include "win/prsht.h"

// Runs property sheets: PropertySheetW copies the header, gathers the pages into a Sheet, has
// MakeFrame build the window and Select show the start page. From then on FrameProc finds the
// Sheet through DWL_USER and routes buttons to Button and PSM_ messages to SheetMessage, which
// lead to Select, Apply and Cancel. A page's window stays null until MakePage creates it, and
// `inSheet` blocks its destruction until the sheet lets go. A modal sheet is freed when its loop
// returns, a modeless one when its frame gets WM_NCDESTROY.
struct _PSP {
  std::vector<BYTE> bytes;  // the caller's record, dwSize bytes
  HWND window = nullptr;
  bool inSheet = false;
  // Points into `bytes`, so the vector must not be resized once callbacks or the page's dialog
  // have been given this pointer.
  PROPSHEETPAGEW* Page() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace {

// These measures are window pixels, not dialog units; MakeFrame converts the page sizes before
// adding them.
constexpr int kMargin = 7;
constexpr int kTabHeight = 20;
constexpr int kButtonWidth = 75, kButtonHeight = 23;

// `pages` and `changed` run in parallel and must grow and shrink together. `current` is an index
// into both, or -1 while no page is selected.
struct Sheet {
  PROPSHEETHEADERW header{};
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<bool> changed;
  int current = -1;
  HWND frame = nullptr;
  INT_PTR restart = 0;   // ID_PSRESTARTWINDOWS / ID_PSREBOOTSYSTEM asked by a page
  bool applied = false;  // OK or Apply went through
  bool modeless = false; // the record lives as long as the frame
};

Sheet* SheetOf(HWND frame) {
  // Null before MakeFrame has stored the record and again once a modeless frame is being torn
  // down; FrameProc then handles nothing.
  return reinterpret_cast<Sheet*>(static_cast<ULONG_PTR>(GetWindowLongW(frame, DWL_USER)));
}

// For notices whose answer does not matter. PSPCB_CREATE is asked in MakePage instead, because its
// answer can refuse the page.
void Callback(HPROPSHEETPAGE page, UINT reason) {
  PROPSHEETPAGEW* p = page->Page();
  if ((p->dwFlags & PSP_USECALLBACK) != 0 && p->pfnCallback != nullptr) p->pfnCallback(nullptr, reason, p);
}

// WM_NOTIFY of a PSN_ code to a page; its answer (DWL_MSGRESULT when handled).
LRESULT Tell(Sheet* s, HWND page, UINT code, LPARAM lParam = 0) {
  // The notice can live on the stack, as SendMessageW returns after the page has answered.
  PSHNOTIFY nm{{s->frame, 0, code}, lParam};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

// The page's template bytes; null with the last error.
const BYTE* PageTemplate(const PROPSHEETPAGEW* p, size_t* size) {
  // A template in memory comes without a length, so 64 KiB is passed on as its upper bound.
  if ((p->dwFlags & PSP_DLGINDIRECT) != 0) {
    *size = 0x10000;
    return reinterpret_cast<const BYTE*>(p->pResource);
  }
  HRSRC found = FindResourceW(p->hInstance, p->pszTemplate, RT_DIALOG);
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  *size = SizeofResource(p->hInstance, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(p->hInstance, found)));
}

// Makes the page's dialog on first need: PSPCB_CREATE first (FALSE refuses).
HWND MakePage(Sheet* s, size_t index) {
  HPROPSHEETPAGE page = s->pages[index];
  // A page is created once and keeps its window, and so its control contents, while other pages
  // are shown.
  if (page->window != nullptr) return page->window;
  PROPSHEETPAGEW* p = page->Page();
  if ((p->dwFlags & PSP_USECALLBACK) != 0 && p->pfnCallback != nullptr &&
      p->pfnCallback(nullptr, PSPCB_CREATE, p) == 0) {
    return nullptr;
  }
  size_t size = 0;
  const BYTE* bytes = PageTemplate(p, &size);
  if (bytes == nullptr) return nullptr;
  // The page's dialog gets its own copied record as lParam, which stays valid until the page is
  // deleted.
  page->window = tvr::UserCreateDialog(p->hInstance, bytes, size, s->frame, p->pfnDlgProc, reinterpret_cast<LPARAM>(p),
                                       false, true);
  // The page goes below the tabs and keeps the size of its template.
  if (page->window != nullptr)
    SetWindowPos(page->window, nullptr, kMargin, kMargin + kTabHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return page->window;
}

// Selects page `index`: the current page may refuse to go (PSN_KILLACTIVE),
// the new one is made if need be and told PSN_SETACTIVE; an answer of -1
// passes on to the next page, another non-zero one names the page to go to.
bool Select(Sheet* s, int index) {
  if (index < 0 || static_cast<size_t>(index) >= s->pages.size()) return false;
  // Selecting the page that is already current skips PSN_KILLACTIVE but still sends PSN_SETACTIVE.
  // A refusal here leaves everything as it was.
  if (s->current >= 0 && s->current != index) {
    const HWND old = s->pages[static_cast<size_t>(s->current)]->window;
    if (old != nullptr && Tell(s, old, PSN_KILLACTIVE) != 0) return false;
  }
  // Bounded by the page count, since pages could pass the selection round for ever: two pages that
  // both answer -1 are each asked once, then the selection fails.
  for (size_t tries = 0; tries < s->pages.size(); ++tries) {
    const HWND page = MakePage(s, static_cast<size_t>(index));
    if (page == nullptr) return false;
    const int previous = s->current;
    // Set before PSN_SETACTIVE, so a page asking for the current page during that notice finds
    // itself. On a second try `previous` is the page that has just passed, which is then hidden.
    s->current = index;
    if (previous >= 0 && previous != index && s->pages[static_cast<size_t>(previous)]->window != nullptr) {
      ShowWindow(s->pages[static_cast<size_t>(previous)]->window, SW_HIDE);
    }
    const LRESULT answer = Tell(s, page, PSN_SETACTIVE);
    if (answer == 0) {
      ShowWindow(page, SW_SHOW);
      return true;
    }
    // -1 on the last of 3 pages gives (2 + 1) % 3 = 0, the first page. Any other answer comes from
    // the page, hence the range check after it.
    index = answer == -1 ? (index + 1) % static_cast<int>(s->pages.size()) : static_cast<int>(answer);
    if (index < 0 || static_cast<size_t>(index) >= s->pages.size()) return false;
  }
  return false;
}

// Apply (and OK): the current page may refuse (PSN_KILLACTIVE), then every
// page made so far hears PSN_APPLY in page order; a page answering
// PSNRET_INVALID becomes current, PSNRET_INVALID_NOCHANGEPAGE keeps the
// current one, and the rest hear nothing.
bool Apply(Sheet* s, bool closing) {
  if (s->current >= 0) {
    // Asked before any PSN_APPLY, so a current page that refuses stops the whole round before
    // anything is applied.
    const HWND page = s->pages[static_cast<size_t>(s->current)]->window;
    if (page != nullptr && Tell(s, page, PSN_KILLACTIVE) != 0) return false;
  }
  for (size_t i = 0; i < s->pages.size(); ++i) {
    const HWND page = s->pages[i]->window;
    // A page that was never opened has no window to tell.
    if (page == nullptr) continue;
    const LRESULT answer = Tell(s, page, PSN_APPLY, closing ? TRUE : FALSE);
    if (answer == PSNRET_INVALID) {
      // If this page is not the current one, Select sends PSN_KILLACTIVE to the current one once
      // more. Pages before this one have already applied, and nothing tells them to take it back.
      Select(s, static_cast<int>(i));
      return false;
    }
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  // Reached when no page objected; after a refusal the marks stay and the Apply button keeps its
  // state.
  std::fill(s->changed.begin(), s->changed.end(), false);
  EnableWindow(GetDlgItem(s->frame, IDC_PS_APPLYNOW), FALSE);
  // Never cleared again, so a later Cancel still reports that something was applied.
  s->applied = true;
  return true;
}

// Cancel: the current page may refuse (PSN_QUERYCANCEL), then every page
// made so far hears PSN_RESET.
bool Cancel(Sheet* s) {
  if (s->current >= 0) {
    const HWND page = s->pages[static_cast<size_t>(s->current)]->window;
    if (page != nullptr && Tell(s, page, PSN_QUERYCANCEL) != 0) return false;
  }
  // Pages that have already applied hear PSN_RESET as well.
  for (HPROPSHEETPAGE p : s->pages) {
    if (p->window != nullptr) Tell(s, p->window, PSN_RESET);
  }
  return true;
}

int IndexOf(Sheet* s, HWND page) {
  for (size_t i = 0; i < s->pages.size(); ++i) {
    if (s->pages[i]->window == page) return static_cast<int>(i);
  }
  return -1;
}

void Changed(Sheet* s, HWND page, bool changed) {
  // A window that is not one of the pages changes no mark, but the button is still brought in line
  // with the marks.
  const int i = IndexOf(s, page);
  if (i >= 0) s->changed[static_cast<size_t>(i)] = changed;
  // The button follows all pages together: with two marked, unmarking one leaves it enabled.
  const bool any = std::find(s->changed.begin(), s->changed.end(), true) != s->changed.end();
  EnableWindow(GetDlgItem(s->frame, IDC_PS_APPLYNOW), any);
}

void Finish(Sheet* s, INT_PTR result) { EndDialog(s->frame, result); }

INT_PTR Button(Sheet* s, UINT id) {
  switch (id) {
    case IDOK:
      // A restart or reboot request takes the place of the plain result 1.
      if (Apply(s, true)) Finish(s, s->restart != 0 ? s->restart : 1);
      return TRUE;
    case IDCANCEL:
      // Cancel after an earlier Apply still answers 1 or the restart code, because those changes
      // are in effect; 0 means nothing was applied.
      if (Cancel(s)) Finish(s, s->applied ? (s->restart != 0 ? s->restart : 1) : 0);
      return TRUE;
    case IDC_PS_APPLYNOW: Apply(s, false); return TRUE;
    case IDC_PS_HELP:
      if (s->current >= 0 && s->pages[static_cast<size_t>(s->current)]->window != nullptr) {
        Tell(s, s->pages[static_cast<size_t>(s->current)]->window, PSN_HELP);
      }
      return TRUE;
    default: return FALSE;
  }
}

LRESULT SheetMessage(Sheet* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A page handle in lParam wins over the index in wParam. An unknown handle becomes -1, which
      // Select refuses.
      if (lParam != 0) {
        const auto it = std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
        index = it == s->pages.end() ? -1 : static_cast<int>(it - s->pages.begin());
      }
      return Select(s, index);
    }
    case PSM_ADDPAGE:
      if (lParam == 0) return FALSE;
      // The sheet owns the page from here on, but its window waits until it is first selected.
      s->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam));
      s->pages.back()->inSheet = true;
      s->changed.push_back(false);
      return TRUE;
    case PSM_REMOVEPAGE: {
      size_t index = wParam;
      if (lParam != 0) {
        const auto it = std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
        // An unknown handle gives the page count, which the range check below turns away.
        index = static_cast<size_t>(it - s->pages.begin());
      }
      if (index >= s->pages.size()) return FALSE;
      HPROPSHEETPAGE page = s->pages[index];
      s->pages.erase(s->pages.begin() + static_cast<long>(index));
      s->changed.erase(s->changed.begin() + static_cast<long>(index));
      // Keeps `current` on the same page: with page 3 current, removing page 1 makes it 2. If the
      // current page itself goes, -1 keeps the Select below from sending PSN_KILLACTIVE to a page
      // that no longer exists.
      if (s->current == static_cast<int>(index)) s->current = -1;
      else if (s->current > static_cast<int>(index)) --s->current;
      // Must be cleared first, because DestroyPropertySheetPage refuses pages still in a sheet.
      // After that call the caller's handle is dead.
      page->inSheet = false;
      DestroyPropertySheetPage(page);
      if (s->current == -1 && !s->pages.empty()) Select(s, 0);
      return TRUE;
    }
    case PSM_CHANGED: Changed(s, reinterpret_cast<HWND>(wParam), true); return TRUE;
    case PSM_UNCHANGED: Changed(s, reinterpret_cast<HWND>(wParam), false); return TRUE;
    // The two codes share a bit (2 and 3), so OR lets a reboot request outrank a restart whichever
    // comes first.
    case PSM_RESTARTWINDOWS: s->restart |= ID_PSRESTARTWINDOWS; return TRUE;
    case PSM_REBOOTSYSTEM: s->restart |= ID_PSREBOOTSYSTEM; return TRUE;
    case PSM_CANCELTOCLOSE:
      EnableWindow(GetDlgItem(s->frame, IDCANCEL), FALSE);
      SetWindowTextW(GetDlgItem(s->frame, IDOK), u"Close");
      return TRUE;
    case PSM_QUERYSIBLINGS:
      // Asks the pages in order and stops at the first non-zero answer; pages without a window are
      // passed over.
      for (HPROPSHEETPAGE p : s->pages) {
        if (p->window == nullptr) continue;
        const LRESULT answer = SendMessageW(p->window, PSM_QUERYSIBLINGS, wParam, lParam);
        if (answer != 0) return answer;
      }
      return 0;
    case PSM_APPLY: return Apply(s, false);
    case PSM_PRESSBUTTON: {
      // Indexed by the PSBTN_ numbers; the first three are wizard buttons, which this frame lacks,
      // so they answer FALSE.
      static constexpr UINT kIds[] = {0, 0, 0, IDOK, IDC_PS_APPLYNOW, IDCANCEL, IDC_PS_HELP};
      if (wParam >= sizeof kIds / sizeof kIds[0] || kIds[wParam] == 0) return FALSE;
      // Takes the same way as a real click, through FrameProc to Button.
      SendMessageW(s->frame, WM_COMMAND, MAKEWPARAM(kIds[wParam], BN_CLICKED), 0);
      return TRUE;
    }
    case PSM_SETTITLEW: SetWindowTextW(s->frame, reinterpret_cast<LPCWSTR>(lParam)); return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      return s->current >= 0 ? reinterpret_cast<LRESULT>(s->pages[static_cast<size_t>(s->current)]->window) : 0;
    case PSM_GETTABCONTROL: return 0;
    case PSM_ISDIALOGMESSAGE: return IsDialogMessageW(s->frame, reinterpret_cast<LPMSG>(lParam));
    case PSM_HWNDTOINDEX: return IndexOf(s, reinterpret_cast<HWND>(wParam));
    case PSM_INDEXTOHWND: return wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam]->window) : 0;
    case PSM_INDEXTOPAGE: return wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam]) : 0;
    case PSM_PAGETOINDEX: {
      const auto it = std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
      return it == s->pages.end() ? -1 : it - s->pages.begin();
    }
    case PSM_GETRESULT: return s->applied ? 1 : 0;
    default: return 0;
  }
}

void FreeSheet(Sheet* s);

INT_PTR CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  Sheet* s = SheetOf(frame);
  if (s == nullptr) return FALSE;
  // Modal sheets skip this because PropertySheetW still owns their record.
  if (message == WM_NCDESTROY && s->modeless) {
    // The pages' windows went with the frame; the pages and the record follow.
    SetWindowLongW(frame, DWL_USER, 0);
    FreeSheet(s);
    delete s;
    return TRUE;
  }
  if (message == WM_COMMAND) return Button(s, LOWORD(wParam));
  if (message >= PSM_SETCURSEL && message <= PSM_GETRESULT) {
    // A dialog procedure's own return value just says whether the message was handled, so the real
    // answer travels in DWL_MSGRESULT.
    SetWindowLongW(frame, DWL_MSGRESULT, static_cast<LONG>(SheetMessage(s, message, wParam, lParam)));
    return TRUE;
  }
  return FALSE;
}

HWND AddButton(HWND frame, const char16_t* text, UINT id, int x, int y, DWORD style) {
  return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, kButtonWidth,
                         kButtonHeight, frame, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
}

// The frame: a dialog window as large as the largest page, its buttons at
// the bottom right.
HWND MakeFrame(Sheet* s) {
  const PROPSHEETHEADERW& h = s->header;
  int width = 0, height = 0;
  // Sizes are read from the templates without making the pages; one whose template cannot be found
  // does not count.
  for (HPROPSHEETPAGE page : s->pages) {
    size_t size = 0;
    const BYTE* bytes = PageTemplate(page->Page(), &size);
    if (bytes == nullptr || size < 18) continue;
    const bool ex = bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    const BYTE* dims = bytes + (ex ? 18 : 14);
    RECT r{0, 0, static_cast<short>(dims[0] | dims[1] << 8), static_cast<short>(dims[2] | dims[3] << 8)};
    // Dialog units become pixels at 6/4 across and 13/8 down: 200 by 80 units give 300 by 130.
    r.right = tvr::MulDivUnits(r.right, 6, 4);
    r.bottom = tvr::MulDivUnits(r.bottom, 13, 8);
    width = std::max<int>(width, r.right);
    height = std::max<int>(height, r.bottom);
  }
  // At least wide enough for four buttons and five margins, 335 pixels: a page of 300 needs 314
  // and so gets 335.
  width = std::max(width + 2 * kMargin, 4 * kButtonWidth + 5 * kMargin);
  // A page 130 high gives 130 + 20 + 21 + 23 = 194. It then spans 27 to 157, and the buttons start
  // at 164.
  const int total = height + kTabHeight + 3 * kMargin + kButtonHeight;
  const HWND frame = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG,
                                     h.pszCaption != nullptr && !IS_INTRESOURCE(h.pszCaption) ? h.pszCaption : u"",
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, width, total, h.hwndParent,
                                     nullptr, h.hInstance, nullptr);
  if (frame == nullptr) return nullptr;
  auto w = tvr::WndGet(frame);
  w->dialog = std::make_unique<tvr::DlgState>();
  w->dialog->modal = (h.dwFlags & PSH_MODELESS) == 0;
  s->frame = frame;
  // The record goes in before the procedure, so FrameProc finds its sheet from its first message
  // on.
  SetWindowLongW(frame, DWL_USER, static_cast<LONG>(reinterpret_cast<ULONG_PTR>(s)));
  SetWindowLongW(frame, DWL_DLGPROC, static_cast<LONG>(reinterpret_cast<ULONG_PTR>(FrameProc)));
  const int y = total - kMargin - kButtonHeight;
  // Buttons are placed from the right edge leftwards. At width 335 Help is at 253, Apply at 171,
  // Cancel at 89 and OK at 7; without Help or Apply the others move right.
  int x = width - kMargin - kButtonWidth;
  if ((h.dwFlags & PSH_HASHELP) != 0) {
    AddButton(frame, u"Help", IDC_PS_HELP, x, y, 0);
    x -= kButtonWidth + kMargin;
  }
  if ((h.dwFlags & PSH_NOAPPLYNOW) == 0) {
    // Starts disabled; Changed enables it once a page reports a change.
    EnableWindow(AddButton(frame, u"&Apply", IDC_PS_APPLYNOW, x, y, 0), FALSE);
    x -= kButtonWidth + kMargin;
  }
  AddButton(frame, u"Cancel", IDCANCEL, x, y, 0);
  AddButton(frame, u"OK", IDOK, x - kButtonWidth - kMargin, y, BS_DEFPUSHBUTTON);
  return frame;
}

// Frees the sheet's pages (their callbacks hear PSPCB_RELEASE) with it.
void FreeSheet(Sheet* s) {
  for (HPROPSHEETPAGE page : s->pages) {
    // The mark has to go first or the destruction would be refused and the page kept.
    page->inSheet = false;
    DestroyPropertySheetPage(page);
  }
  s->pages.clear();
}

}  // namespace

// Drops a page quietly: unlike DestroyPropertySheetPage it calls no callback and sets no error,
// and it leaves pages held by a sheet alone.
void tvr::UserDropPropertySheetPage(HPROPSHEETPAGE page) {
  if (page == nullptr || page->inSheet) return;
  if (page->window != nullptr && IsWindow(page->window)) DestroyWindow(page->window);
  delete page;
}

extern "C" HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (tvr::InjectedFailure("CreatePropertySheetPageW")) return nullptr;
  if (page == nullptr || page->dwSize < PROPSHEETPAGEW_V1_SIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* psp = new _PSP;
  // Copies the caller's full dwSize, so data appended after the standard fields reaches the page's
  // dialog and callback too.
  psp->bytes.assign(reinterpret_cast<const BYTE*>(page), reinterpret_cast<const BYTE*>(page) + page->dwSize);
  // A shorter, older record is padded with zeros, so its missing fields can be read as unset.
  if (psp->bytes.size() < sizeof(PROPSHEETPAGEW)) psp->bytes.resize(sizeof(PROPSHEETPAGEW), 0);
  Callback(psp, PSPCB_ADDREF);
  return psp;
}

extern "C" BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (page == nullptr || page->inSheet) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The window may already have gone with its frame, hence IsWindow. It is destroyed before the
  // release callback and the delete because its dialog was given a pointer into this record.
  if (page->window != nullptr && IsWindow(page->window)) DestroyWindow(page->window);
  Callback(page, PSPCB_RELEASE);
  delete page;
  return TRUE;
}

extern "C" INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (header == nullptr || header->dwSize < PROPSHEETHEADERW_V1_SIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto s = std::make_unique<Sheet>();
  // Copies no more than both sides hold; fields missing from an older header stay zero.
  std::memcpy(&s->header, header, std::min<size_t>(header->dwSize, sizeof(PROPSHEETHEADERW)));
  for (UINT i = 0; i < header->nPages; ++i) {
    // Records in an array are stepped by the first one's dwSize, not by sizeof, because they may
    // carry extra data. Otherwise the caller passes ready handles, which the sheet takes over.
    HPROPSHEETPAGE page = (header->dwFlags & PSH_PROPSHEETPAGE) != 0
                              ? CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(
                                    reinterpret_cast<const BYTE*>(header->ppsp) +
                                    static_cast<size_t>(i) * std::max<DWORD>(header->ppsp->dwSize, 1)))
                              : header->phpage[i];
    // A page that could not be made is left out, so the sheet may hold fewer than nPages.
    if (page == nullptr) continue;
    page->inSheet = true;
    s->pages.push_back(page);
    s->changed.push_back(false);
  }
  s->modeless = (header->dwFlags & PSH_MODELESS) != 0;
  // The pages belong to the sheet by now, so this and the later failure exits have to free them.
  if (tvr::InjectedFailure("PropertySheetW")) {
    FreeSheet(s.get());
    return -1;
  }
  if ((header->dwFlags & PSH_USECALLBACK) != 0 && header->pfnCallback != nullptr) {
    header->pfnCallback(nullptr, PSCB_PRECREATE, 0);
  }
  const HWND frame = MakeFrame(s.get());
  if (frame == nullptr) {
    FreeSheet(s.get());
    return -1;
  }
  if ((header->dwFlags & PSH_USECALLBACK) != 0 && header->pfnCallback != nullptr) {
    header->pfnCallback(frame, PSCB_INITIALIZED, 0);
  }
  // With this flag the field holds a page name instead of a number, so the sheet starts at page 0.
  const UINT start = (header->dwFlags & PSH_USEPSTARTPAGE) != 0 ? 0 : header->nStartPage;
  // A start index past the end is clamped to the last page; the empty test comes first because
  // size() - 1 would wrap.
  const bool started =
      s->pages.empty() || Select(s.get(), static_cast<int>(std::min<size_t>(start, s->pages.size() - 1)));
  if (s->modeless) {
    // A modeless sheet whose start page cannot be made stays up without a
    // page shown: its owner may still show another or close it. The record
    // lives as long as the frame; the owner destroys the frame.
    ShowWindow(frame, SW_SHOW);
    // Ownership passes to the frame; FrameProc deletes the record on WM_NCDESTROY.
    s.release();
    return reinterpret_cast<INT_PTR>(frame);
  }
  if (!started) {
    s->modeless = false;
    DestroyWindow(frame);
    FreeSheet(s.get());
    return -1;
  }
  // The frame points to the record throughout the modal loop, so the record and its pages are
  // freed after it returns.
  const INT_PTR result = tvr::UserRunModal(frame, header->hwndParent);
  FreeSheet(s.get());
  return result;
}
