// The numeric field ("TvrScroll"): an edit with up-down arrows showing a
// fixed-point number in the user's separators with a unit, checked against
// a range; errors are shown as message boxes by code.
#include "psui/pages/ctl_scroll.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "include/res_ids.h"
#include "psui/core/dllinit.h"
#include "psui/pages/pserror.h"
#include "psui/pages/wndclass.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/window.h"

namespace {

// The window extra bytes.
constexpr int kMaximum = 0;      // LONG, scaled units
constexpr int kMinimum = 4;      // LONG, scaled units
constexpr int kDecimals = 8;     // WORD
constexpr int kSigned = 10;      // WORD
constexpr int kUnit = 12;        // char[256]
constexpr int kValueRead = 16;   // WORD
constexpr int kTouched = 18;     // WORD
constexpr int kSeparators = 20;  // char[12]: decimal at 0, thousands at 2, minus at 4
constexpr int kReset = 24;       // WORD (signed)
constexpr int kErrorCode = 26;   // WORD

constexpr int kEditId = 1;
constexpr int kArrowsId = 2;
constexpr size_t kUnitBlock = 256;
constexpr size_t kSeparatorBlock = 12;
constexpr int kArrowsWidth = 17;
// The largest number of decimal places whose scale fits a LONG.
constexpr WORD kMostDecimals = 9;

HWND Edit(HWND field) { return GetDlgItem(field, kEditId); }
HWND Arrows(HWND field) { return GetDlgItem(field, kArrowsId); }

WORD Decimals(HWND field) {
  const WORD d = GetWindowWord(field, kDecimals);
  return d > kMostDecimals ? kMostDecimals : d;
}

LONG Scale(WORD decimals) {
  LONG scale = 1;
  for (WORD i = 0; i < decimals; ++i) scale *= 10;
  return scale;
}

const char* Unit(HWND field) { return reinterpret_cast<const char*>(static_cast<LONG_PTR>(GetWindowLongW(field, kUnit))); }
char* Separators(HWND field) { return reinterpret_cast<char*>(static_cast<LONG_PTR>(GetWindowLongW(field, kSeparators))); }

bool HasUnit(const char* unit) { return unit != nullptr && unit[0] != 0 && unit[0] != ' '; }

// The decimal and thousands separators of the user's settings, one
// character each; without settings the usual "." and "," (a fallback text
// would give its first letter as a separator inside every number).
void ReadSeparators(HWND field) {
  char* block = Separators(field);
  if (block == nullptr) return;
  char text[16] = {};
  GetProfileStringA("intl", "sDecimal", ".", text, sizeof text);
  block[0] = text[0] != 0 ? text[0] : '.';
  block[1] = 0;
  GetProfileStringA("intl", "sThousand", ",", text, sizeof text);
  block[2] = text[0] != 0 ? text[0] : ',';
  block[3] = 0;
  block[4] = '-';
  block[5] = 0;
}

std::string EditText(HWND field) {
  char text[256] = {};
  GetWindowTextA(Edit(field), text, sizeof text);
  return text;
}

// The integer the edit's text begins with.
LONG EditInteger(HWND field) { return std::atol(EditText(field).c_str()); }

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The edit's text as a scaled value: a number written with a separator (or,
// in a field without decimals, a minus sign) is read here; any other number
// gives `fallback`. kScrollInvalid for text that is no number.
LONG GetDisplay(HWND field, std::string text, LONG fallback) {
  const WORD d = Decimals(field);
  const char* seps = Separators(field);
  const char decimal = seps != nullptr ? seps[0] : '.';
  const char thousands = seps != nullptr ? seps[2] : ',';
  if (GetWindowWord(field, kSigned) == 0 && !text.empty() && text[0] == '-') return kScrollInvalid;
  const char* unit = Unit(field);
  if (HasUnit(unit) && text.find(unit) != std::string::npos) {
    const size_t n = std::strlen(unit);
    for (size_t i = text.size() >= n ? text.size() - n : 0; i < text.size(); ++i) text[i] = ' ';
  }
  text = text.substr(0, text.find(' '));
  bool separator = false, minus = false;
  for (char c : text) {
    if (c == decimal || c == thousands) separator = true;
    else if (c == '-') minus = true;
    else if (!Digit(c) && c != '+') return kScrollInvalid;
  }
  if (!separator && !(minus && d == 0)) return fallback;
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  long long whole = 0;
  for (; i < text.size() && text[i] != decimal; ++i) {
    if (!Digit(text[i])) continue;
    whole = whole * 10 + (text[i] - '0');
    if (whole > 0x7FFFFFFF) return kScrollInvalid;
  }
  long long fraction = 0;
  WORD taken = 0;
  if (i < text.size()) {
    for (++i; i < text.size() && taken < d; ++i) {
      if (!Digit(text[i])) continue;
      fraction = fraction * 10 + (text[i] - '0');
      ++taken;
    }
  }
  for (; taken < d; ++taken) fraction *= 10;
  long long value = whole * Scale(d) + fraction;
  if (value > 0x7FFFFFFF) return kScrollInvalid;
  return static_cast<LONG>(negative ? -value : value);
}

// The decimal digits of a number.
std::string Digits(unsigned long long n) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + n % 10));
    n /= 10;
  } while (n != 0);
  return out;
}

// A scaled value as the field shows it, without the unit.
std::string SetDisplay(HWND field, LONG value) {
  const WORD d = Decimals(field);
  const char* seps = Separators(field);
  const char decimal = seps != nullptr ? seps[0] : '.';
  const char thousands = seps != nullptr ? seps[2] : ',';
  const LONG scale = Scale(d);
  const long long whole = static_cast<long long>(value) / scale;
  const std::string digits = Digits(static_cast<unsigned long long>(whole < 0 ? -whole : whole));
  std::string out;
  if (whole < 0 || (d == 1 && value < 0 && whole == 0)) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits.size() > 3 && (digits.size() - i) % 3 == 0) out.push_back(thousands);
    out.push_back(digits[i]);
  }
  if (d > 0) {
    long long fraction = static_cast<long long>(value) % scale;
    if (fraction < 0) fraction = -fraction;
    const std::string f = Digits(static_cast<unsigned long long>(fraction));
    out.push_back(decimal);
    out.append(d - f.size(), '0');
    out += f;
  }
  return out;
}

// Shows the value, with a blank and the unit when there is one.
void DisplayScrollNum(HWND field, LONG value) {
  std::string text = SetDisplay(field, value);
  const char* unit = Unit(field);
  if (HasUnit(unit)) text += std::string(" ") + unit;
  SetWindowTextA(Edit(field), text.c_str());
}

// Shows the range error of the stored code; codes without a box show
// nothing. The measures of 445 and 1616 follow the unit check box of the
// field's dialog.
void DisplayErrorMessage(HWND field) {
  const int code = GetWindowWord(field, kErrorCode);
  HWND dialog = GetParent(field);
  WCHAR unit[256] = {};
  switch (code) {
    case 445:
    case 1616: {
      const bool inches = IsDlgButtonChecked(dialog, code == 445 ? int(IDC_PS_STAMP_INCHES) : int(IDC_PS_POSTER_INCHES)) != 0;
      LoadStringW(ghResource, inches ? IDS_PS_UNIT_INCHES : IDS_PS_UNIT_MILLIMETRES, unit, 256);
      if (code == 445) {
        const LONG measure = inches ? MAKELONG(0, 9) : MAKELONG(6, 228);
        PSError(code, measure, static_cast<LPCWSTR>(unit), measure, static_cast<LPCWSTR>(unit));
      } else {
        const LONG most = inches ? MAKELONG(0, 2) : MAKELONG(8, 50);
        PSError(code, LONG{0}, static_cast<LPCWSTR>(unit), most, static_cast<LPCWSTR>(unit));
      }
      break;
    }
    case 446:
    case 448:
    case 710:
    case 712:
    case 809:
    case 811:
    case 825: PSError(code); break;
    default: break;
  }
}

// After an error: the arrows (and so the edit) go back to the reset value.
void ResetField(HWND field) {
  SendMessageW(Arrows(field), UDM_SETPOS, 0, MAKELPARAM(static_cast<SHORT>(GetWindowWord(field, kReset)), 0));
}

LONG Minimum(HWND field) { return GetWindowLongW(field, kMinimum); }
LONG Maximum(HWND field) { return GetWindowLongW(field, kMaximum); }

// The value as the page reads it: the edit's integer stands for whole units
// once the person has typed into it.
LONG CurrentValue(HWND field) {
  const LONG raw = EditInteger(field);
  const bool typed = SendMessageW(Edit(field), EM_GETMODIFY, 0, 0) != 0;
  return GetDisplay(field, EditText(field), typed ? raw * Scale(Decimals(field)) : raw);
}

BOOL CheckValue(HWND field, WPARAM mode) {
  const LONG value = CurrentValue(field);
  if (value != kScrollInvalid && value >= Minimum(field) && value <= Maximum(field)) return TRUE;
  if (Decimals(field) == 0 || mode == 2) {
    ResetField(field);
    DisplayErrorMessage(field);
    SetFocus(Edit(field));
  }
  return FALSE;
}

// An arrow was clicked (or the edit left in a field with decimals): the
// value is checked before the arrows move it; false when it was refused.
bool CheckArrowValue(HWND field, LONG* checked) {
  const LONG value = GetDisplay(field, EditText(field), EditInteger(field) * Scale(Decimals(field)));
  const bool refused = value == kScrollInvalid || value > Maximum(field) || value > 32767 ||
                       value < Minimum(field) || value < -32768;
  if (refused) {
    ResetField(field);
    SetFocus(Edit(field));
    DisplayErrorMessage(field);
  } else {
    SendMessageW(Arrows(field), UDM_SETPOS, 0, MAKELPARAM(static_cast<SHORT>(value), 0));
  }
  SetWindowWord(field, kTouched, 1);
  InvalidateRect(field, nullptr, TRUE);
  *checked = value;
  return !refused;
}

// The arrows step from the checked value, not from what their buddy's text
// reads as a plain integer (a typed "2" in a field with two decimals is 200).
LRESULT ArrowClicked(HWND field, NMUPDOWN* nm) {
  LONG value = 0;
  if (!CheckArrowValue(field, &value)) return 1;
  nm->iDelta = static_cast<int>(value + nm->iDelta - nm->iPos);
  return 0;
}

void EditLostFocus(HWND field) {
  if (Decimals(field) > 0) {
    LONG value = 0;
    (void)CheckArrowValue(field, &value);
    return;
  }
  if (CheckValue(field, 0)) {
    SetWindowWord(field, kValueRead, 1);
    InvalidateRect(field, nullptr, TRUE);
  } else {
    SetWindowWord(field, kValueRead, 0);
    InvalidateRect(field, nullptr, FALSE);
  }
}

void Notify(HWND field, WORD code) {
  SendMessageW(GetParent(field), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(field), code), reinterpret_cast<LPARAM>(field));
}

LRESULT EditCommand(HWND field, WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      SetWindowWord(field, kTouched, 1);
      Notify(field, EN_SETFOCUS);
      break;
    case EN_CHANGE:
      if (GetWindowWord(field, kTouched) != 0) Notify(field, EN_CHANGE);
      break;
    case EN_KILLFOCUS: EditLostFocus(field); break;
    default: break;
  }
  return 0;
}

HINSTANCE Instance(HWND field) {
  return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(field, GWL_HINSTANCE)));
}

// The edit inside the frame, the arrows at the right; the arrows are made at
// the first sizing.
void Size(HWND field) {
  RECT r{};
  GetClientRect(field, &r);
  const int cx = GetSystemMetrics(SM_CXBORDER), cy = GetSystemMetrics(SM_CYBORDER);
  const int width = r.right, height = r.bottom;
  HWND edit = Edit(field);
  MoveWindow(edit, cx + 2, cy + 2, width - 2 * cx - 19, height - 2 * cy - 4, TRUE);
  HWND arrows = Arrows(field);
  if (arrows == nullptr) {
    arrows = CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                     UDS_NOTHOUSANDS,
                                 width - cx - kArrowsWidth, cy, kArrowsWidth, height - 2 * cy, field, kArrowsId,
                                 Instance(field), edit, 10000, -1000, 0);
    // Taking the buddy moved both; the field's own layout holds.
    MoveWindow(edit, cx + 2, cy + 2, width - 2 * cx - 19, height - 2 * cy - 4, TRUE);
  }
  MoveWindow(arrows, width - cx - kArrowsWidth, cy, kArrowsWidth, height - 2 * cy, TRUE);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The sunken frame, then the edit's text parsed (the arrows write raw
// integers) and shown again formatted.
void Paint(HWND field) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(field, &ps);
  if (dc != nullptr) {
    RECT r{};
    GetClientRect(field, &r);
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(122, 122, 122));
    HGDIOBJ old = SelectObject(dc, grey);
    Line(dc, 1, 1, r.right - 1, 1);
    Line(dc, 1, 1, 1, r.bottom - 1);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, 2, 2, r.right - 2, 2);
    Line(dc, 2, 2, 2, r.bottom - 2);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, 2, r.bottom - 2, r.right - 2, r.bottom - 2);
    SelectObject(dc, old);
    DeleteObject(grey);
    EndPaint(field, &ps);
  }
  ReadSeparators(field);
  const LONG value = GetDisplay(field, EditText(field), EditInteger(field));
  // Text that is no number stays as typed until it is checked.
  if (value == kScrollInvalid) return;
  SendMessageW(Arrows(field), UDM_SETPOS, 0, MAKELPARAM(static_cast<SHORT>(value), 0));
  DisplayScrollNum(field, value);
}

LRESULT Create(HWND field) {
  auto* unit = static_cast<char*>(LocalAlloc(LPTR, kUnitBlock));
  auto* seps = static_cast<char*>(LocalAlloc(LPTR, kSeparatorBlock));
  SetWindowLongW(field, kUnit, static_cast<LONG>(reinterpret_cast<LONG_PTR>(unit)));
  SetWindowLongW(field, kSeparators, static_cast<LONG>(reinterpret_cast<LONG_PTR>(seps)));
  if (unit == nullptr || seps == nullptr) return -1;
  ReadSeparators(field);
  HWND edit = CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, field,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), Instance(field), nullptr);
  return edit == nullptr ? -1 : 0;
}

void Destroy(HWND field) {
  LocalFree(reinterpret_cast<HLOCAL>(static_cast<LONG_PTR>(SetWindowLongW(field, kUnit, 0))));
  LocalFree(reinterpret_cast<HLOCAL>(static_cast<LONG_PTR>(SetWindowLongW(field, kSeparators, 0))));
}

void SetUnit(HWND field, const char* text) {
  char* unit = const_cast<char*>(Unit(field));
  if (text == nullptr || unit == nullptr) return;
  std::strncpy(unit, text, kUnitBlock - 1);
  unit[kUnitBlock - 1] = 0;
}

LRESULT Help(HWND field, LPARAM lParam) {
  auto* info = reinterpret_cast<HELPINFO*>(lParam);
  if (info != nullptr) info->hItemHandle = field;
  return SendMessageW(GetParent(field), WM_HELP, 0, lParam);
}

// The field's own messages (WM_USER to WM_USER + 11).
LRESULT FieldMessage(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TSM_SETVALUE: {
      const auto value = static_cast<SHORT>(LOWORD(wParam));
      SendMessageW(Arrows(field), UDM_SETPOS, 0, MAKELPARAM(value, 0));
      DisplayScrollNum(field, value);
      InvalidateRect(field, nullptr, TRUE);
      return 0;
    }
    case TSM_SETRANGE: {
      const auto* range = reinterpret_cast<const LONG*>(lParam);
      if (range == nullptr) return 0;
      SetWindowLongW(field, kMinimum, range[0]);
      SetWindowLongW(field, kMaximum, range[1]);
      // The whole 32-bit range: a caller's range wider than 16 bits must not
      // wrap round into a range the other way up.
      SendMessageW(Arrows(field), UDM_SETRANGE32, static_cast<WPARAM>(range[0]), range[1]);
      InvalidateRect(field, nullptr, TRUE);
      return 0;
    }
    case TSM_SETRESET: SetWindowWord(field, kReset, static_cast<WORD>(wParam)); return 0;
    case TSM_SETDECIMALS: SetWindowWord(field, kDecimals, static_cast<WORD>(wParam)); return 0;
    case TSM_SETSIGNED: SetWindowWord(field, kSigned, static_cast<WORD>(wParam)); return 0;
    case TSM_SETUNIT: SetUnit(field, reinterpret_cast<const char*>(wParam)); return 0;
    case TSM_LIMITTEXT: return SendMessageW(Edit(field), EM_LIMITTEXT, wParam, 0);
    case TSM_GETVALUE: {
      const LONG value = CurrentValue(field);
      SetWindowWord(field, kValueRead, 1);
      return value;
    }
    case TSM_GETVALUEREAD: return GetWindowWord(field, kValueRead);
    case TSM_SETERRORCODE: SetWindowWord(field, kErrorCode, static_cast<WORD>(wParam)); return 0;
    case TSM_CLEARTOUCHED: SetWindowWord(field, kTouched, 0); return 0;
    case TSM_CHECKVALUE: return CheckValue(field, wParam);
    default: return 0;
  }
}

}  // namespace

LRESULT CALLBACK TorvaneScrollControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= TSM_SETVALUE && message <= TSM_CHECKVALUE) return FieldMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return Create(window);
    case WM_DESTROY: Destroy(window); return 0;
    case WM_SIZE: Size(window); return 0;
    case WM_PAINT: Paint(window); return 0;
    case WM_SETFOCUS:
      SendMessageW(Edit(window), EM_SETSEL, 0, -1);
      SetFocus(Edit(window));
      return 0;
    case WM_SETFONT:
      SendMessageW(Edit(window), WM_SETFONT, wParam, lParam);
      Size(window);
      return 0;
    case WM_ENABLE:
      EnableWindow(Edit(window), static_cast<BOOL>(wParam));
      EnableWindow(Arrows(window), static_cast<BOOL>(wParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kEditId) return EditCommand(window, HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->code == UDN_DELTAPOS && header->idFrom == kArrowsId)
        return ArrowClicked(window, reinterpret_cast<NMUPDOWN*>(lParam));
      return 0;
    }
    case WM_VSCROLL: return 0;
    case WM_NEXTDLGCTL:
    case WM_GETFONT: return SendMessageW(GetParent(window), message, wParam, lParam);
    case WM_HELP: return Help(window, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void SetUpNumericField(HWND field, LONG minimum, LONG maximum, SHORT reset, WORD decimals, bool isSigned,
                       const char* unit, WORD limit, WORD errorCode) {
  const LONG range[2] = {minimum, maximum};
  SendMessageW(field, TSM_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
  SendMessageW(field, TSM_SETRESET, static_cast<WORD>(reset), 0);
  SendMessageW(field, TSM_SETDECIMALS, decimals, 0);
  SendMessageW(field, TSM_SETSIGNED, isSigned ? 1 : 0, 0);
  SendMessageW(field, TSM_SETUNIT, reinterpret_cast<WPARAM>(unit), 0);
  SendMessageW(field, TSM_LIMITTEXT, limit, 0);
  SendMessageW(field, TSM_SETERRORCODE, errorCode, 0);
}
