// The controls of a position in a range: the scroll bar (which only reports
// what a person does, WM_HSCROLL or WM_VSCROLL, and leaves moving to its
// parent), the up-down control with its buddy, the trackbar and the
// progress bar.
#include <algorithm>
#include <string>

#include "text.h"
#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/commctrl.h"
#include "win/controls.h"

namespace {

// Each window procedure here keeps its state in one Range per window, fetched through WndControl,
// and turns messages into changes of pos between min and max. The controls differ in who moves
// pos: keys on a scroll bar leave it alone and tell the parent, while the up-down and the trackbar
// store the new pos first and then report through Scroll, so a parent that asks back during the
// message gets the new value. The progress bar moves on messages alone and reports nothing. In an
// up-down min may lie above max, which is why its code goes through Lowest and Highest.
struct Range {
  int min = 0, max = 100, pos = 0;
  // The scroll bar stores the page and hands it back; the trackbar moves by it on Page Up and Page
  // Down.
  UINT page = 0;
  // The trackbar's move for one arrow key.
  int line = 1;
  // The window beside an up-down that shows its number; null when there is none.
  HWND buddy = nullptr;
  // Either 10 or 16, since UDM_SETBASE refuses other values.
  int base = 10;
  // What PBM_STEPIT adds to the progress bar's position; a negative step runs backwards.
  int step = 10;
  COLORREF bar = RGB(10, 36, 106);
};

// The scroll message of a bar or trackbar to its parent.
void Scroll(HWND window, const tvr::Wnd& w, bool vertical, WORD code, int pos) {
  // A control without a parent has nobody to tell, so the message is dropped.
  if (w.parent == nullptr) return;
  // MAKEWPARAM keeps the low 16 bits of the position, so 70000 arrives as 4464; a parent with a
  // larger range has to ask the control for its position. The window in lParam tells the parent
  // which control speaks.
  SendMessageW(w.parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(window));
}

}  // namespace

LRESULT CALLBACK tvr::ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Range* r = WndControl<Range>(*w);
  const bool vertical = (w->style & SBS_VERT) != 0;
  switch (message) {
    case WM_CREATE: r->max = 100; return 0;
    case SBM_SETPOS: {
      const int old = r->pos;
      // std::clamp needs an upper bound no lower than the lower one, so a reversed range counts as
      // the single value min: with min 10 and max 0 the position becomes 10.
      r->pos = std::clamp(static_cast<int>(wParam), r->min, std::max(r->min, r->max));
      WndInvalidate(window);
      return old;
    }
    case SBM_GETPOS: return r->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      r->min = static_cast<int>(wParam);
      r->max = static_cast<int>(lParam);
      // The old position is pulled into the new range: 80 becomes 50 when the range shrinks to 0
      // to 50.
      r->pos = std::clamp(r->pos, r->min, std::max(r->min, r->max));
      return 0;
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = r->min;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = r->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      // Without a structure nothing changes and the answer is the present position.
      if (si == nullptr) return r->pos;
      if ((si->fMask & SIF_RANGE) != 0) r->min = si->nMin, r->max = si->nMax;
      if ((si->fMask & SIF_PAGE) != 0) r->page = si->nPage;
      if ((si->fMask & SIF_POS) != 0) r->pos = si->nPos;
      // The clamp comes after all the fields are taken over, so a new position is measured against
      // the new range. Range 0 to 200 and position 150 sent together over an old 0 to 100 give
      // 150, not 100.
      r->pos = std::clamp(r->pos, r->min, std::max(r->min, r->max));
      WndInvalidate(window);
      return r->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (si == nullptr) return FALSE;
      if ((si->fMask & SIF_RANGE) != 0) si->nMin = r->min, si->nMax = r->max;
      if ((si->fMask & SIF_PAGE) != 0) si->nPage = r->page;
      if ((si->fMask & SIF_POS) != 0) si->nPos = r->pos;
      // No separate drag position is kept, so the track position is the same as the position.
      if ((si->fMask & SIF_TRACKPOS) != 0) si->nTrackPos = r->pos;
      return TRUE;
    }
    case WM_KEYDOWN: {
      // SB_ENDSCROLL stands for "no scrolling key" here; the tests below replace it, and if it is
      // still there the key is ignored.
      WORD code = SB_ENDSCROLL;
      if (wParam == VK_UP || wParam == VK_LEFT) code = SB_LINEUP;
      if (wParam == VK_DOWN || wParam == VK_RIGHT) code = SB_LINEDOWN;
      if (wParam == VK_PRIOR) code = SB_PAGEUP;
      if (wParam == VK_NEXT) code = SB_PAGEDOWN;
      if (wParam == VK_HOME) code = SB_TOP;
      if (wParam == VK_END) code = SB_BOTTOM;
      if (code == SB_ENDSCROLL) return 0;
      // r->pos is left as it is. The parent works out the new position from the code and sends it
      // back with SBM_SETPOS or SBM_SETSCROLLINFO.
      Scroll(window, *w, vertical, code, 0);
      Scroll(window, *w, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    // Without this answer a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: return PaintRange(window, r->min, r->max, r->pos, vertical, GetSysColor(COLOR_BTNSHADOW));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Up-down -----------------------------------------------------------------------------

namespace {

// The buddy's text for a position: decimal with thousands separators unless
// UDS_NOTHOUSANDS, or hexadecimal in base 16.
std::u16string BuddyText(const tvr::Wnd& w, const Range& r) {
  if (r.base == 16) {
    char hex[16];
    // At least four digits, so 255 gives 0x00FF. A negative position shows its 32-bit pattern, -1
    // as 0xFFFFFFFF, which with its terminator still fits in the 16 bytes.
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(r.pos));
    return tvr::Utf8ToUtf16(hex);
  }
  // Widening before std::abs matters for the lowest int, whose magnitude does not fit in an int.
  const std::string digits = std::to_string(std::abs(static_cast<long long>(r.pos)));
  std::u16string out = r.pos < 0 ? u"-" : u"";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits still to come, this one included, are a multiple
    // of three. For 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
    // The test i > 0 keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0 && (w.style & UDS_NOTHOUSANDS) == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

// Does nothing without a buddy or without UDS_SETBUDDYINT, so callers need not check either before
// calling it after a change of position.
void SetBuddyText(const tvr::Wnd& w, const Range& r) {
  if (r.buddy != nullptr && (w.style & UDS_SETBUDDYINT) != 0) SetWindowTextW(r.buddy, BuddyText(w, r).c_str());
}

// The position the buddy's text says; false when it says none.
bool BuddyPos(const Range& r, int* pos) {
  WCHAR text[64];
  // Empty text counts as no number, as does a missing buddy; *pos then keeps what the caller put
  // there.
  if (r.buddy == nullptr || GetWindowTextW(r.buddy, text, 64) == 0) return false;
  std::string digits;
  for (const WCHAR* c = text; *c != 0; ++c) {
    // Commas are skipped wherever they stand, so what BuddyText writes can be read back.
    if (*c == u',') continue;
    // The cast below would cut a wider character down to some other byte, so the text is refused
    // first.
    if (*c > 0x7F) return false;
    digits.push_back(static_cast<char>(*c));
  }
  char* end = nullptr;
  // In base 16 strtol accepts a leading 0x, which BuddyText writes.
  const long v = std::strtol(digits.c_str(), &end, r.base == 16 ? 16 : 10);
  // Fails when no digit was read or when something follows the number, as in "12a".
  if (end == digits.c_str() || *end != 0) return false;
  *pos = static_cast<int>(v);
  return true;
}

// The range of an up-down may run downwards, as from 100 to 0, and std::clamp and the wrapping
// need the bounds in rising order.
int Lowest(const Range& r) { return std::min(r.min, r.max); }
int Highest(const Range& r) { return std::max(r.min, r.max); }

// A click on an arrow: UDN_DELTAPOS asks the parent first (non-zero keeps
// the position), then the position moves (wrapping with UDS_WRAP), the
// buddy shows it and the parent hears WM_VSCROLL (WM_HSCROLL for UDS_HORZ)
// with SB_THUMBPOSITION, then SB_ENDSCROLL.
void Arrow(HWND window, tvr::Wnd& w, Range* r, bool up) {
  int pos = r->pos;
  // A number typed into the buddy is the starting point; if the text can't be read, pos stays the
  // stored position.
  if ((w.style & UDS_SETBUDDYINT) != 0) BuddyPos(*r, &pos);
  // The up arrow moves towards max, whichever way the range runs: from 100 down to 0 it takes 40
  // to 39, from 0 up to 100 it takes 40 to 41.
  const int delta = (up ? 1 : -1) * (r->max >= r->min ? 1 : -1);
  NMUPDOWN nm{{}, pos, delta};
  if (tvr::WndNotify(window, &nm.hdr, UDN_DELTAPOS) != 0) return;
  // The delta is read back from the structure, so a parent that changed iDelta while handling
  // UDN_DELTAPOS sets the size of the move.
  int to = pos + nm.iDelta;
  // In a range of 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP and 10
  // without. The result is inside the range, so the next test leaves it alone.
  if (to > Highest(*r)) to = (w.style & UDS_WRAP) != 0 ? Lowest(*r) : Highest(*r);
  if (to < Lowest(*r)) to = (w.style & UDS_WRAP) != 0 ? Highest(*r) : Lowest(*r);
  // Position and buddy are brought up to date before the parent hears of the move, so a handler
  // that reads either finds the new number.
  r->pos = to;
  SetBuddyText(w, *r);
  tvr::WndInvalidate(window);
  const bool horizontal = (w.style & UDS_HORZ) != 0;
  Scroll(window, w, !horizontal, SB_THUMBPOSITION, to);
  Scroll(window, w, !horizontal, SB_ENDSCROLL, to);
}

// Makes buddy the window whose number the arrows change; null just detaches the old one.
void AttachBuddy(HWND window, tvr::Wnd& w, Range* r, HWND buddy) {
  r->buddy = buddy;
  if (buddy == nullptr) return;
  if ((w.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) != 0) {
    // The arrows take the buddy's height, at its right (or left) edge, and
    // the buddy gives up their width.
    auto b = tvr::WndGet(buddy);
    // The arrows keep their own width but are at least 16 wide, so a control created with no width
    // can still be hit.
    const int width = std::max<int>(w.rect.right - w.rect.left, 16);
    RECT br = b->rect;
    const bool right = (w.style & UDS_ALIGNRIGHT) != 0;
    // Both moves are worked out from br, the buddy's rectangle copied before it shrank. A buddy
    // from 100 to 200 with arrows 16 wide at its right ends at 184, and the arrows take 184 to
    // 200.
    MoveWindow(buddy, right ? br.left : br.left + width, br.top, br.right - br.left - width, br.bottom - br.top, FALSE);
    MoveWindow(window, right ? br.right - width : br.left, br.top, width, br.bottom - br.top, FALSE);
  }
  SetBuddyText(w, *r);
}

}  // namespace

LRESULT CALLBACK tvr::UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Range* r = WndControl<Range>(*w);
  switch (message) {
    case WM_CREATE:
      r->min = 100;  // the range of a new up-down runs from 100 down to 0
      r->max = 0;
      r->pos = 0;
      // The buddy is the window just before this one among its siblings, so it has to exist before
      // the up-down is created.
      if ((w->style & UDS_AUTOBUDDY) != 0) AttachBuddy(window, *w, r, GetWindow(window, GW_HWNDPREV));
      return 0;
    case UDM_SETRANGE:
      // The low word is max and the high word min, the reverse of TBM_SETRANGE. The casts to short
      // keep negative limits: 0xFFFB is -5.
      r->max = static_cast<short>(LOWORD(lParam));
      r->min = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELRESULT(static_cast<short>(r->max), static_cast<short>(r->min));
    case UDM_SETRANGE32:
      r->min = static_cast<int>(wParam);
      r->max = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = r->min;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = r->max;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = r->pos;
      // UDM_SETPOS carries a signed 16-bit position in the low word; UDM_SETPOS32 uses the whole
      // value.
      const int to = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      r->pos = std::clamp(to, Lowest(*r), Highest(*r));
      SetBuddyText(*w, *r);
      return message == UDM_SETPOS ? static_cast<short>(old) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a buddy that shows the number, the number is the buddy's text;
      // text that is no number is an error (HIWORD non-zero).
      bool failed = false;
      if (r->buddy != nullptr && (w->style & UDS_SETBUDDYINT) != 0) {
        int pos = 0;
        // Reading also stores: a typed number becomes the position, clamped to the range. With 0
        // to 100 a typed 500 reads as 100, while the buddy's text stays as typed.
        if (BuddyPos(*r, &pos)) r->pos = std::clamp(pos, Lowest(*r), Highest(*r));
        else failed = true;
      }
      // The 32-bit form has no spare word for the error, so it goes through the BOOL pointer, if
      // one is given. Either way the number returned after a failure is the last stored position.
      if (message == UDM_GETPOS32) {
        if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = failed;
        return r->pos;
      }
      return MAKELRESULT(static_cast<short>(r->pos), failed ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      const HWND old = r->buddy;
      AttachBuddy(window, *w, r, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(r->buddy);
    case UDM_SETBASE: {
      // Zero tells the caller that the base was refused; otherwise the answer is the old base.
      if (wParam != 10 && wParam != 16) return 0;
      const int old = r->base;
      r->base = static_cast<int>(wParam);
      return old;
    }
    case UDM_GETBASE: return r->base;
    case WM_LBUTTONDOWN: {
      // The upper (or, for UDS_HORZ, right) half is the up arrow.
      const bool horizontal = (w->style & UDS_HORZ) != 0;
      const int at = horizontal ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
      const int half = horizontal ? (w->rect.right - w->rect.left) / 2 : (w->rect.bottom - w->rect.top) / 2;
      // Vertical coordinates grow downwards, so the up arrow is the smaller y but the larger x.
      // With a height of 21, half is 10: y from 0 to 9 goes up, from 10 to 20 down.
      Arrow(window, *w, r, horizontal ? at >= half : at < half);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) Arrow(window, *w, r, wParam == VK_UP);
      return 0;
    // The bounds are passed in rising order, even when the range runs downwards.
    case WM_PAINT: return PaintRange(window, Lowest(*r), Highest(*r), r->pos, true, GetSysColor(COLOR_BTNFACE));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Trackbar ----------------------------------------------------------------------------

namespace {

// A person's move of the thumb: the position changes, the parent hears the
// code and then TB_ENDTRACK.
void Track(HWND window, tvr::Wnd& w, Range* r, WORD code, int to) {
  to = std::clamp(to, r->min, r->max);
  // A key pressed at the end of the range changes nothing and sends nothing, but a click is
  // reported even when the thumb stays where it was.
  if (to == r->pos && code != TB_THUMBPOSITION) return;
  r->pos = to;
  tvr::WndInvalidate(window);
  const bool vertical = (w.style & TBS_VERT) != 0;
  // Just the thumb codes carry a position; for the others the parent reads it with TBM_GETPOS,
  // which already gives the new value.
  Scroll(window, w, vertical, code, code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? to : 0);
  Scroll(window, w, vertical, TB_ENDTRACK, 0);
}

}  // namespace

LRESULT CALLBACK tvr::TrackBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Range* r = WndControl<Range>(*w);
  switch (message) {
    case WM_CREATE:
      r->page = 20;  // a fifth of the default range
      return 0;
    case TBM_GETPOS: return r->pos;
    case TBM_GETRANGEMIN: return r->min;
    case TBM_GETRANGEMAX: return r->max;
    case TBM_SETPOS:
      r->pos = std::clamp(static_cast<int>(lParam), r->min, std::max(r->min, r->max));
      WndInvalidate(window);
      return 0;
    case TBM_SETRANGE:
      // Here the low word is min and the high word max, both signed 16-bit values.
      r->min = static_cast<short>(LOWORD(lParam));
      r->max = static_cast<short>(HIWORD(lParam));
      r->pos = std::clamp(r->pos, r->min, std::max(r->min, r->max));
      return 0;
    case TBM_SETRANGEMIN:
      r->min = static_cast<int>(lParam);
      // Raising the lower limit can leave the position below it, so the position is pushed up;
      // TBM_SETRANGEMAX does the same from above.
      r->pos = std::max(r->pos, r->min);
      return 0;
    case TBM_SETRANGEMAX:
      r->max = static_cast<int>(lParam);
      r->pos = std::min(r->pos, r->max);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = static_cast<int>(r->page);
      r->page = static_cast<UINT>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return static_cast<LRESULT>(r->page);
    case TBM_SETLINESIZE: {
      const int old = r->line;
      r->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return r->line;
    case TBM_SETTICFREQ: case TBM_CLEARTICS: case TBM_SETTIC: return TRUE;
    case TBM_GETNUMTICS: return 2;
    case WM_KEYDOWN: {
      // The page is unsigned. Converting it first keeps the subtraction below signed: position 5
      // less page 20 is -15, which Track then clamps to min.
      const int page = static_cast<int>(r->page);
      switch (wParam) {
        case VK_RIGHT: case VK_DOWN: Track(window, *w, r, TB_LINEDOWN, r->pos + r->line); break;
        case VK_LEFT: case VK_UP: Track(window, *w, r, TB_LINEUP, r->pos - r->line); break;
        case VK_NEXT: Track(window, *w, r, TB_PAGEDOWN, r->pos + page); break;
        case VK_PRIOR: Track(window, *w, r, TB_PAGEUP, r->pos - page); break;
        case VK_HOME: Track(window, *w, r, TB_TOP, r->min); break;
        case VK_END: Track(window, *w, r, TB_BOTTOM, r->max); break;
        default: break;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A click at x (or y) puts the thumb there.
      const bool vertical = (w->style & TBS_VERT) != 0;
      // At least 1, because an empty window would otherwise give a length of zero to divide by.
      const int length = std::max<int>(1, vertical ? w->rect.bottom - w->rect.top : w->rect.right - w->rect.left);
      const int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      SetFocus(window);
      // The click's share of the length is turned into the same share of the range: on a bar 200
      // long with range 0 to 100, x = 50 aims at 25. Track clamps a result outside the range.
      Track(window, *w, r, TB_THUMBPOSITION, r->min + MulDivUnits(at, r->max - r->min, length));
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: return PaintRange(window, r->min, r->max, r->pos, (w->style & TBS_VERT) != 0, GetSysColor(COLOR_BTNFACE));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Progress bar ---------------------------------------------------------------------------

LRESULT CALLBACK tvr::ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Range* r = WndControl<Range>(*w);
  // The one way the bar moves for PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT: it clamps, asks for a
  // repaint and gives back the old position, which is the answer to each of these messages.
  auto moveTo = [&](int to) {
    const int old = r->pos;
    r->pos = std::clamp(to, r->min, r->max);
    WndInvalidate(window);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old limits go into 16 bits each, so limits beyond that lose their high bits in the
      // answer.
      const LRESULT old = MAKELRESULT(r->min, r->max);
      // PBM_SETRANGE packs both limits into lParam as unsigned words, 0 to 65535; PBM_SETRANGE32
      // takes them as signed values from wParam and lParam.
      r->min = message == PBM_SETRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      r->max = message == PBM_SETRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      r->pos = std::clamp(r->pos, r->min, std::max(r->min, r->max));
      return old;
    }
    case PBM_GETRANGE: {
      if (lParam != 0) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{r->min, r->max};
      // wParam chooses which limit is returned; the structure, when given, receives both.
      return wParam ? r->min : r->max;
    }
    case PBM_SETPOS: return moveTo(static_cast<int>(wParam));
    // The cast to int lets a negative delta move the bar back.
    case PBM_DELTAPOS: return moveTo(r->pos + static_cast<int>(wParam));
    case PBM_GETPOS: return r->pos;
    case PBM_SETSTEP: {
      const int old = r->step;
      r->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      int to = r->pos + r->step;
      // The overshoot is carried over: in 0 to 100, position 95 with step 10 gives 105 and so 5.
      // Landing exactly on 100 stays there, showing a full bar until the next step.
      if (to > r->max) to = r->min + (to - r->max);
      // The same for a negative step: 5 with step -10 gives -5 and so 95.
      if (to < r->min) to = r->max - (r->min - to);
      return moveTo(to);
    }
    case PBM_SETBARCOLOR: {
      const COLORREF old = r->bar;
      r->bar = static_cast<COLORREF>(lParam);
      return static_cast<LRESULT>(old);
    }
    case WM_PAINT: return PaintRange(window, r->min, r->max, r->pos, (w->style & PBS_VERTICAL) != 0, r->bar);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

extern "C" void WINAPI InitCommonControls() {}

extern "C" BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // Just the structure's size is checked; the classes asked for are not looked at.
  return init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
