// The edit control: single-line and multiline text with a selection, the
// limit of what may be typed, ES_NUMBER, upper and lower case, read-only,
// and the notifications Windows sends (EN_UPDATE and EN_CHANGE for typed
// text and for WM_SETTEXT of a single-line control, EN_MAXTEXT at the limit,
// EN_SETFOCUS and EN_KILLFOCUS).
#include <algorithm>

#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// Holds the text, selection and typing rules of an edit control and answers its messages. EditProc
// is the entry: it passes characters to Typed, caret keys to Key and line queries to LineMessage.
// Typing, deleting and EM_REPLACESEL all end in ReplaceSelection, which applies the limit and case
// styles, moves the caret and notifies the parent. The text lives in the window record, while
// selection, limit and flags live in Edit, so code that changes the text must also keep the
// selection within it.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// selEnd is the caret. EM_SETSEL may leave selStart greater than selEnd, so code that needs the
// range in order takes the minimum and maximum of the two.
struct Edit {
  size_t limit = kDefaultLimit;
  size_t selStart = 0, selEnd = 0;
  bool modified = false;
  bool formatLines = false;
  WCHAR password = 0;
};

bool Multiline(const tvr::Wnd& w) { return (w.style & ES_MULTILINE) != 0; }

void Changed(HWND window) {
  tvr::WndNotifyParent(window, EN_UPDATE);
  tvr::WndNotifyParent(window, EN_CHANGE);
}

// The lines of a multiline text: start offsets of each line (lines end at
// CR LF or a lone LF).
std::vector<size_t> LineStarts(const std::u16string& text) {
  // The leading 0 means there is at least one line, even for empty text, so the lookups that
  // subtract 1 from upper_bound stay at 0 or above. "a\r\nb" gives 0 and 3.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') starts.push_back(i + 1);
  }
  return starts;
}

size_t LineLength(const std::u16string& text, size_t start) {
  size_t end = start;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
  return end - start;
}

// Replaces the selection with `in` as typing or EM_REPLACESEL does: the
// limit cuts what does not fit (EN_MAXTEXT when something was cut).
void ReplaceSelection(HWND window, tvr::Wnd& w, Edit* e, std::u16string in, bool typed) {
  const size_t a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  const size_t kept = w.text.size() - (b - a);
  // Empty input skips the limit, so deleting still works when WM_SETTEXT, which ignores the limit,
  // has left the text too long.
  if (!in.empty() && kept + in.size() > e->limit) {
    // With limit 10, 8 units of text and 3 selected, 5 are kept, so an input of 7 is cut to 5. The
    // comparison keeps the unsigned subtraction from wrapping when the kept text is already over
    // the limit.
    in.resize(e->limit > kept ? e->limit - kept : 0);
    tvr::WndNotifyParent(window, EN_MAXTEXT);
    // When nothing fits, the selected text stays and no change is notified.
    if (in.empty()) return;
  }
  if ((w.style & ES_UPPERCASE) != 0) for (auto& c : in) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
  if ((w.style & ES_LOWERCASE) != 0) for (auto& c : in) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
  w.text.replace(a, b - a, in);
  e->selStart = e->selEnd = a + in.size();
  if (typed) e->modified = true;
  tvr::WndInvalidate(window);
  // Comes last, so that a parent reading the control from its handler sees the new text, caret and
  // modified flag.
  Changed(window);
}

// A typed character: printable units replace the selection, backspace
// deletes before the caret.
void Typed(HWND window, tvr::Wnd& w, Edit* e, WCHAR c) {
  if ((w.style & ES_READONLY) != 0) return;
  if (c == VK_BACK) {
    // Backspace without a selection first selects the unit before the caret, then deletes it like
    // any selection. At position 0 nothing is selected and no notification goes out.
    if (e->selStart == e->selEnd && e->selStart > 0) --e->selStart;
    if (e->selStart != e->selEnd) ReplaceSelection(window, w, e, u"", true);
    return;
  }
  if (c == VK_RETURN) {
    // Without ES_WANTRETURN, Enter is the dialog's (its default button).
    if (Multiline(w) && (w.style & ES_WANTRETURN) != 0) ReplaceSelection(window, w, e, u"\r\n", true);
    return;
  }
  // Drops the remaining control characters, such as Tab; Backspace and Enter were taken above.
  if (c < 0x20) return;
  // Filters typed characters alone: WM_SETTEXT and EM_REPLACESEL do not pass through here.
  if ((w.style & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(window, w, e, std::u16string(1, c), true);
}

void Key(tvr::Wnd& w, Edit* e, WPARAM key) {
  const size_t n = w.text.size();
  switch (key) {
    // Movement starts from the caret and collapses the selection. Home and End go to the ends of
    // the whole text, not of the line.
    case VK_LEFT: e->selStart = e->selEnd = e->selEnd > 0 ? e->selEnd - 1 : 0; break;
    case VK_RIGHT: e->selStart = e->selEnd = std::min(n, e->selEnd + 1); break;
    case VK_HOME: e->selStart = e->selEnd = 0; break;
    case VK_END: e->selStart = e->selEnd = n; break;
    default: break;
  }
}

LRESULT LineMessage(tvr::Wnd& w, Edit* e, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::vector<size_t> starts = Multiline(w) ? LineStarts(w.text) : std::vector<size_t>{0};
  const size_t caretLine = static_cast<size_t>(
      std::upper_bound(starts.begin(), starts.end(), e->selEnd) - starts.begin() - 1);
  switch (message) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(starts.size());
    case EM_LINEINDEX: {
      // The cast to int recognises -1, which asks for the caret's line, whatever the width of
      // WPARAM.
      const size_t line = static_cast<int>(wParam) == -1 ? caretLine : wParam;
      return line < starts.size() ? static_cast<LRESULT>(starts[line]) : -1;
    }
    case EM_LINEFROMCHAR: {
      const size_t at = static_cast<int>(wParam) == -1 ? e->selEnd : wParam;
      return std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
    }
    case EM_LINELENGTH: {
      const size_t at = static_cast<int>(wParam) == -1 ? e->selEnd : std::min<size_t>(wParam, w.text.size());
      const size_t line = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
      return static_cast<LRESULT>(LineLength(w.text, starts[line]));
    }
    case EM_GETLINE: {
      // The buffer's first WORD holds its size in units; no terminator.
      if (wParam >= starts.size() || lParam == 0) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      // Must be read before the copy, which overwrites this word with the first character.
      const size_t room = *reinterpret_cast<const WORD*>(out);
      const size_t n = std::min(room, LineLength(w.text, starts[wParam]));
      std::copy_n(w.text.data() + starts[wParam], n, out);
      return static_cast<LRESULT>(n);
    }
    default: return 0;
  }
}

}  // namespace

LRESULT CALLBACK tvr::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Edit* e = WndControl<Edit>(*w);
  switch (message) {
    case WM_SETTEXT: {
      w->text = lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      e->selStart = e->selEnd = 0;
      e->modified = false;
      WndInvalidate(window);
      // A multiline control says nothing of a text it was given.
      if (!Multiline(*w)) Changed(window);
      return TRUE;
    }
    case WM_CHAR: Typed(window, *w, e, static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && (w->style & ES_READONLY) == 0) {
        // The forward twin of Backspace: selects the unit after the caret, then deletes it.
        if (e->selStart == e->selEnd && e->selEnd < w->text.size()) ++e->selEnd;
        if (e->selStart != e->selEnd) ReplaceSelection(window, *w, e, u"", true);
      } else {
        Key(*w, e, wParam);
      }
      return 0;
    // Zero means the largest limit, not none allowed. Text already in the control is not cut.
    case EM_LIMITTEXT: e->limit = wParam == 0 ? kMaxLimit : wParam; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_GETSEL:
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(std::min(e->selStart, e->selEnd));
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(std::max(e->selStart, e->selEnd));
      // The result packs each position into 16 bits, so positions above 65535 come back whole only
      // through the pointers.
      return MAKELRESULT(std::min(e->selStart, e->selEnd), std::max(e->selStart, e->selEnd));
    case EM_SETSEL: {
      const size_t n = w->text.size();
      const int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
      // A start of -1 drops the selection at the caret; an end of -1 means the end of the text, so
      // 0 and -1 select everything.
      if (a == -1) {
        e->selStart = e->selEnd;
      } else {
        e->selStart = std::min<size_t>(static_cast<size_t>(a < 0 ? 0 : a), n);
        e->selEnd = b == -1 ? n : std::min<size_t>(static_cast<size_t>(b < 0 ? 0 : b), n);
      }
      WndInvalidate(window);
      return 0;
    }
    case EM_REPLACESEL:
      // Passing false leaves the modified flag as it was, since the program and not the person
      // made this change. ES_READONLY is not consulted on this path.
      if (lParam != 0) ReplaceSelection(window, *w, e, reinterpret_cast<LPCWSTR>(lParam), false);
      return 0;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      return TRUE;
    case EM_FMTLINES: e->formatLines = wParam != 0; return wParam != 0;
    case EM_SETPASSWORDCHAR: e->password = static_cast<WCHAR>(wParam); return 0;
    case EM_CANUNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE: return LineMessage(*w, e, message, wParam, lParam);
    case WM_CLEAR:
    case WM_CUT:
      if (e->selStart != e->selEnd && (w->style & ES_READONLY) == 0) ReplaceSelection(window, *w, e, u"", true);
      return 0;
    case WM_GETDLGCODE: {
      // These codes steer IsDialogMessageW: DLGC_WANTARROWS keeps the arrow keys in the control,
      // and DLGC_WANTALLKEYS, added for ES_WANTRETURN, keeps Enter but also Tab and Escape.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multiline(*w) && (w->style & ES_WANTRETURN) != 0) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      WndInvalidate(window);
      WndNotifyParent(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ENABLE: WndInvalidate(window); return 0;
    case WM_PAINT: return PaintEdit(window, e->selStart, e->selEnd, e->password);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
