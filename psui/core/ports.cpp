// The port helpers of the sheets, the position of a form in a context's
// paper list, and the printer-data mark of confirmed printer properties.
#include "psui/core/ports.h"

#include <cstring>

#include "common/strcopy.h"
#include "psui/core/forms.h"
#include "psui/core/ourdir.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/prtdata.h"

namespace {

// Answers port questions by copying the spooler's comma-separated port list onto a heap and
// scanning that copy, and turns a form name into a position in a sheet context's paper list. The
// form search runs from cheap to costly: the listed names, then the PPD's PageSize keywords, then
// a spooler query matched against the PPD. A position of 0xFFFF means not found and is what moves
// the search to its next step. Functions that take a context check it with IsValidUiData before
// reading its fields.
constexpr DWORD kPortBytes = 260;
constexpr int kKeywordBytes = 32;

// Exact, case-sensitive comparison. The loop stops at the first difference or at the end of a, so
// "A4" against "A4Small" ends comparing NUL with 'S' and yields false.
bool SameWide(LPCWSTR a, LPCWSTR b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// The position of the paper named `name` in the context's list, or 0xFFFF.
WORD PaperPosition(const UIDATA* ui, LPCWSTR name) {
  const auto* names = static_cast<const PAPERNAME*>(ui->paperNames);
  // A context without a name list yields 0xFFFF, and of duplicate names the first one wins.
  for (DWORD i = 0; names != nullptr && i < ui->paperCount; ++i)
    if (SameWide(names[i], name)) return static_cast<WORD>(i);
  return 0xFFFF;
}

// The position of the paper that a PageSize option is listed as.
WORD OptionPaperPosition(const UIDATA* ui, const UIOPTION* option) {
  if (option == nullptr) return 0xFFFF;
  // An empty translation counts as none, so such an option is looked up by its keyword.
  const char* text = option->translation != nullptr && option->translation[0] != 0 ? option->translation
                                                                                   : option->head.keyword;
  // Sized like a PAPERNAME entry, 64 characters.
  WCHAR wide[64] = {};
  CopyStr2Unicode(wide, text, 64);
  return PaperPosition(ui, wide);
}

const UIOPTION* PageSizeOption(const PPDOBJ* ppd, DWORD index) {
  UIGROUP* group = ppd->predefined[UIGRP_PAGESIZE];
  if (group == nullptr) return nullptr;
  return reinterpret_cast<const UIOPTION*>(
      LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

// The spooler's form of that name as the PPD prints it: its PageSize option.
const UIOPTION* SpoolerFormOption(const UIDATA* ui, LPCWSTR formName) {
  DWORD needed = 0;
  // Sizing call: its result is ignored because only the byte count matters, and a count still at 0
  // ends the lookup.
  GetFormW(ui->printer, const_cast<LPWSTR>(formName), 1, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto* form = static_cast<FORM_INFO_1W*>(GlobalAlloc(GPTR, needed));
  if (form == nullptr) return nullptr;
  const UIOPTION* option = nullptr;
  PRINTERFORMINFO info{};
  // The order matters: the form is examined only once the second call has filled it. Paper number
  // 0 makes the match go by form name, and index 255 (custom size or Banner) has no PageSize
  // option to return.
  if (GetFormW(ui->printer, const_cast<LPWSTR>(formName), 1, reinterpret_cast<BYTE*>(form), needed, &needed) &&
      FormSupportedOnPrinterEx(ui->ppd, form, &info, FALSE, (ui->devMode.flags1 & PSDM1_MARGINS) != 0, 0) &&
      info.optionIndex != 255)
    option = PageSizeOption(ui->ppd, info.optionIndex);
  // The option belongs to the PPD object, not to this block, so it stays usable after the free.
  GlobalFree(form);
  return option;
}

}  // namespace

LPWSTR GetPrinterPort(HANDLE heap, HANDLE printer) {
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer, 2));
  if (info == nullptr) return nullptr;
  // The name is copied before the printer record is freed; the caller releases the copy with
  // HeapFree on the same heap.
  LPWSTR port = info->pPortName != nullptr ? GetStringFromUnicode(info->pPortName, heap) : nullptr;
  GlobalFree(info);
  return port;
}

// No buffer length is passed, so the caller must provide kPortBytes bytes. A list "LPT1:,COM1:"
// gives "LPT1:".
BOOL GetFirstPrinterPort(HANDLE heap, HANDLE printer, LPSTR buffer) {
  if (buffer == nullptr) return FALSE;
  LPWSTR ports = GetPrinterPort(heap, printer);
  if (ports == nullptr) return FALSE;
  size_t n = 0;
  while (ports[n] != 0 && ports[n] != u',') ++n;
  // Cutting in place is possible because the list is this function's own heap copy.
  ports[n] = 0;
  CopyUnicode2Str(buffer, ports, kPortBytes);
  HeapFree(heap, 0, ports);
  return TRUE;
}

BOOL ArePortsPooled(UIDATA* uidata) {
  if (!IsValidUiData(uidata)) return FALSE;
  LPWSTR ports = GetPrinterPort(uidata->heap, uidata->printer);
  if (ports == nullptr) return FALSE;
  BOOL pooled = FALSE;
  for (LPCWSTR p = ports; *p != 0; ++p)
    if (*p == u',') pooled = TRUE;
  HeapFree(uidata->heap, 0, ports);
  return pooled;
}

// The tests run left to right, so an empty name fails at its NUL before the second character is
// read.
BOOL WINAPI IsPortUNC(LPCWSTR port) { return port != nullptr && port[0] == u'\\' && port[1] == u'\\'; }

BOOL WINAPI IsPortURL(LPCWSTR port) {
  if (port == nullptr) return FALSE;
  const char16_t http[] = u"http";
  for (int i = 0; i < 4; ++i) {
    char16_t c = port[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != http[i]) return FALSE;
  }
  return TRUE;
}

WORD WINAPI FindFormNameIndex(UIDATA* uidata, LPCWSTR formName) {
  if (!IsValidUiData(uidata) || formName == nullptr) return 0xFFFF;
  WORD position = PaperPosition(uidata, formName);
  if (position != 0xFFFF) return position;
  // One byte more than the 32 keyword bytes, for the terminating NUL.
  char keyword[kKeywordBytes + 1] = {};
  CopyUnicode2Str(keyword, formName, kKeywordBytes + 1);
  UIGROUP* pageSize = uidata->ppd->predefined[UIGRP_PAGESIZE];
  if (pageSize != nullptr) {
    auto* option = reinterpret_cast<const UIOPTION*>(
        LISTOBJ_Find(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(pageSize)), keyword));
    if (option != nullptr) {
      position = OptionPaperPosition(uidata, option);
      // An option whose paper is not in the list does not end the search; the spooler's form is
      // still tried.
      if (position != 0xFFFF) return position;
    }
  }
  // A null option from the spooler lookup comes back as 0xFFFF.
  return OptionPaperPosition(uidata, SpoolerFormOption(uidata, formName));
}

DWORD WritePrtPropOKRegKey(HANDLE printer, BOOL ok) {
  // Any non-zero ok is stored as exactly 1.
  const DWORD value = ok ? 1 : 0;
  return SetPrinterDataW(printer, u"DCDPrtPropOK", REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}
