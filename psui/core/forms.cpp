// Paper sizes and forms: the PPD's PageSize options and the user forms of the
// spooler's forms database as one paper list, form support with imageable
// areas as bottom-up PS reals, and the check of a DEVMODE's paper.
#include "psui/core/forms.h"

#include <cstring>
#include <vector>

#include "common/strcopy.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/prtdata.h"

namespace {

// Null for a missing PPD or one without a PageSize group, so that loops over the media simply do
// not run.
const MEDIAOPTION* FirstMedia(const PPDOBJ* ppd) {
  const UIGROUP* group = ppd != nullptr ? ppd->predefined[UIGRP_PAGESIZE] : nullptr;
  return group != nullptr ? reinterpret_cast<const MEDIAOPTION*>(group->options) : nullptr;
}
const MEDIAOPTION* NextMedia(const MEDIAOPTION* option) {
  return reinterpret_cast<const MEDIAOPTION*>(option->head.link);
}
// The enumerated paper names and the lookup by form name both go through here, so a listed name
// finds its own option again.
const char* MediaName(const MEDIAOPTION* option) {
  return option->translation != nullptr ? option->translation : option->head.keyword;
}

// Folds A to Z only and compares at most `units` characters, so longer names that agree up to
// there count as equal.
bool SameWideNoCase(const WCHAR* a, const WCHAR* b, size_t units) {
  for (size_t i = 0; i < units; i++) {
    WCHAR x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<WCHAR>(a[i] + 32) : a[i];
    WCHAR y = b[i] >= u'A' && b[i] <= u'Z' ? static_cast<WCHAR>(b[i] + 32) : b[i];
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

// The option and its position for a paper number or the form's name.
const MEDIAOPTION* FindFormOption(const PPDOBJ* ppd, FORM_INFO_1W* form, WORD paperNumber, WORD* position) {
  char name[64];
  CopyUnicode2Str(name, form->pName, sizeof name);
  WORD i = 0;
  for (const MEDIAOPTION* o = FirstMedia(ppd); o != nullptr; o = NextMedia(o), i++) {
    // A nonzero number decides alone; with 0 the name must match exactly, including case.
    bool match = paperNumber != 0 ? o->paperNumber == paperNumber : strcmp(MediaName(o), name) == 0;
    if (!match) continue;
    // This changes the caller's form: of its flags only FORM_PRINTER can remain. It cannot happen
    // with paper number 0, which PsEnumCustomPaper passes.
    if (paperNumber != 0 && SameAnsiNoCase(MediaName(o), name)) form->Flags &= FORM_PRINTER;
    *position = i;
    return o;
  }
  return nullptr;
}

// pName points into the same record, so a plain copy of a VALIDATEDFORM would still refer to the
// name in the original. The imageable area is the whole sheet.
void SetValidated(VALIDATEDFORM* out, DWORD flags, const WCHAR* name, LONG width, LONG height) {
  memset(out, 0, sizeof *out);
  CopyStringW(out->name, name, 32);
  out->form.Flags = flags;
  out->form.Size = {width, height};
  out->form.ImageableArea = {0, 0, width, height};
  out->form.pName = out->name;
}

}  // namespace

bool SameAnsiNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; a++, b++) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  // One string has ended here; they are equal only if both have. "A4" and "A4Small" therefore
  // differ.
  return *a == *b;
}

// Rounds to the nearest unit, and 0 or less gives 0. 210000 microns become (210000 * 18432 +
// 12700) / 25400 = 152391; the product needs more than 32 signed bits, hence the wide type.
PSREAL MicronToPSReal(LONG microns) {
  if (microns <= 0) return 0;
  return static_cast<PSREAL>((static_cast<unsigned long long>(microns) * 18432 + 12700) / 25400);
}

// The way back can be a micron off: 152391 gives 210001. Values beyond the range of LONG are
// capped.
LONG PSRealToMicron(PSREAL value) {
  unsigned long long microns = (static_cast<unsigned long long>(value) * 25400 + 9216) / 18432;
  return microns > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(microns);
}

// The caller releases the block with GlobalFree; the names that the forms point to lie inside it
// and go with it. Null with a count of 0 also stands for an empty database, since the sizing call
// then succeeds.
FORM_INFO_1W* GetDatabaseForms(HANDLE printer, DWORD* count) {
  DWORD needed = 0;
  DWORD returned = 0;
  if (count != nullptr) *count = 0;
  if (count == nullptr || EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  auto* forms = static_cast<FORM_INFO_1W*>(GlobalAlloc(GPTR, needed));
  if (forms == nullptr) return nullptr;
  // This fails if the database has grown since the sizing call; the answer is then null rather
  // than a partial list.
  if (!EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(forms), needed, &needed, &returned)) {
    GlobalFree(forms);
    return nullptr;
  }
  *count = returned;
  return forms;
}

// Any array may be null, and with all of them null this only counts. Sizes are in tenths of a
// millimetre, so 210001 microns become 2100.
DWORD PsEnumPPDPaper(const PPDOBJ* ppd, PAPERNAME* names, WORD* numbers, SIZEL* sizes, WORD* indices) {
  DWORD n = 0;
  for (const MEDIAOPTION* o = FirstMedia(ppd); o != nullptr; o = NextMedia(o), n++) {
    if (sizes != nullptr) sizes[n] = {PSRealToMicron(o->width) / 100, PSRealToMicron(o->height) / 100};
    if (names != nullptr) CopyStr2Unicode(names[n], MediaName(o), 64);
    if (numbers != nullptr) numbers[n] = o->paperNumber;
    if (indices != nullptr) indices[n] = static_cast<WORD>(n + 1);
  }
  return n;
}

DWORD PsEnumCustomPaper(const PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount, PAPERNAME* names,
                        WORD* numbers, SIZEL* sizes, WORD* indices, BOOL margins) {
  DWORD n = 0;
  for (DWORD i = 0; forms != nullptr && i < formCount; i++) {
    PRINTERFORMINFO info;
    if (forms[i].Flags != FORM_USER || !FormSupportedOnPrinterEx(ppd, &forms[i], &info, TRUE, margins, 0))
      continue;
    if (sizes != nullptr) sizes[n] = {forms[i].Size.cx / 100, forms[i].Size.cy / 100};
    if (names != nullptr) CopyStringW(names[n], forms[i].pName, 64);
    // The number comes from the form's place in `forms`, not in the output: if form 1 is skipped,
    // forms 0 and 2 get base + 0 and base + 2. It can be traced back only with the same form list.
    if (numbers != nullptr) numbers[n] = static_cast<WORD>(kCustomPaperBase + i);
    if (indices != nullptr) indices[n] = info.optionIndex;
    n++;
  }
  return n;
}

// PPD papers come first and user forms follow at offset n, so callers count with null arrays and
// then call again with arrays of that size.
DWORD PsEnumPaperSizes(const PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount, PAPERNAME* names,
                       WORD* numbers, SIZEL* sizes, WORD* indices, BOOL margins) {
  DWORD n = PsEnumPPDPaper(ppd, names, numbers, sizes, indices);
  return n + PsEnumCustomPaper(ppd, forms, formCount, names ? names + n : nullptr, numbers ? numbers + n : nullptr,
                               sizes ? sizes + n : nullptr, indices ? indices + n : nullptr, margins);
}

// A form is supported when it matches a PPD option or when the PPD accepts its size as a custom
// page. `customOnly` does not bar forms that match an option; it only refuses unmatched ones that
// are not FORM_USER.
BOOL FormSupportedOnPrinterEx(const PPDOBJ* ppd, FORM_INFO_1W* form, PRINTERFORMINFO* info, BOOL customOnly,
                              BOOL margins, WORD paperNumber) {
  if (FirstMedia(ppd) == nullptr || form == nullptr || form->pName == nullptr) return FALSE;
  PRINTERFORMINFO local;
  PRINTERFORMINFO* record = info != nullptr ? info : &local;
  WORD position = 0;
  const MEDIAOPTION* option = FindFormOption(ppd, form, paperNumber, &position);
  if (option == nullptr) {
    if (customOnly && form->Flags != FORM_USER) return FALSE;
    if (!PpdSupportCustomPageSize(const_cast<PPDOBJ*>(ppd), MicronToPSReal(form->Size.cx),
                                  MicronToPSReal(form->Size.cy)))
      return FALSE;
    FillCustomPrinterFormInfo(record, form, ppd);
    record->optionIndex = kNoOptionIndex;
  } else {
    FillStandardPrinterFormInfo(record, form, option);
    // Options whose keyword starts with "Banner" are filled from the PPD but report no index, like
    // custom sizes.
    record->optionIndex = strncmp(option->head.keyword, "Banner", 6) == 0 ? kNoOptionIndex : position;
  }
  // Comes last because it replaces the area just computed with the full sheet.
  if (margins) {
    record->left = record->bottom = 0;
    record->right = record->width;
    record->top = record->height;
  }
  return TRUE;
}

// Forms measure down from the top edge, PostScript up from the bottom. On a sheet 297000 microns
// high, a top of 5000 becomes 292000 before conversion.
void FillPrinterFormInfoCommon(PRINTERFORMINFO* info, const FORM_INFO_1W* form) {
  CopyStringW(info->formName, form->pName, 32);
  LONG height = form->Size.cy;
  info->width = MicronToPSReal(form->Size.cx);
  info->height = MicronToPSReal(height);
  info->left = MicronToPSReal(form->ImageableArea.left);
  info->top = MicronToPSReal(height - form->ImageableArea.top);
  info->right = MicronToPSReal(form->ImageableArea.right);
  info->bottom = MicronToPSReal(height - form->ImageableArea.bottom);
  info->reserved = 0;
}

void FillStandardPrinterFormInfo(PRINTERFORMINFO* info, const FORM_INFO_1W* form, const MEDIAOPTION* option) {
  memset(info, 0, sizeof *info);
  CopyStringA(info->paperKeyword, option->head.keyword, 32);
  // Has to run before the comparisons, which narrow the form's own area to what the option can
  // also print.
  FillPrinterFormInfoCommon(info, form);
  if (option->left > info->left) info->left = option->left;
  if (option->bottom > info->bottom) info->bottom = option->bottom;
  if (option->right < info->right) info->right = option->right;
  if (option->top < info->top) info->top = option->top;
}

void FillCustomPrinterFormInfo(PRINTERFORMINFO* info, const FORM_INFO_1W* form, const PPDOBJ* ppd) {
  memset(info, 0, sizeof *info);
  FillPrinterFormInfoCommon(info, form);
  if (!ppd->hwMarginsGiven) return;
  PSREAL m = 0;
  // The largest hardware margin applies to all four sides: margins of 10, 20, 15 and 5 give 20
  // everywhere.
  for (PSREAL margin : ppd->hwMargins) m = margin > m ? margin : m;
  if (info->left < m) info->left = m;
  if (info->bottom < m) info->bottom = m;
  // The test keeps the subtraction from going below zero; a sheet no wider than the margin gets a
  // right limit of 0.
  PSREAL right = info->width > m ? info->width - m : 0;
  PSREAL top = info->height > m ? info->height - m : 0;
  if (info->right > right) info->right = right;
  if (info->top > top) info->top = top;
}

// Looks for the first form not built in whose sides are each within 1000 microns of the request,
// and puts its name into the DEVMODE. For a width of 2100 (210000 microns), 211000 still matches
// and 211001 does not. `out` keeps the requested size and an empty name either way.
DWORD ValidateDevModeCustomForm(PSDEVMODE* dm, const FORM_INFO_1W* forms, DWORD formCount, VALIDATEDFORM* out) {
  LONG width = dm->dm.dmPaperWidth * 100;
  LONG height = dm->dm.dmPaperLength * 100;
  for (DWORD i = 0; forms != nullptr && i < formCount; i++) {
    if ((forms[i].Flags & FORM_BUILTIN) != 0) continue;
    LONG dx = forms[i].Size.cx - width;
    LONG dy = forms[i].Size.cy - height;
    if (dx < -1000 || dx > 1000 || dy < -1000 || dy > 1000) continue;
    CopyStringW(dm->dm.dmFormName, forms[i].pName, CCHFORMNAME);
    dm->dm.dmFields |= DM_FORMNAME;
    break;
  }
  SetValidated(out, 0, u"", width, height);
  return 1;
}

DWORD ValidateDevModePPDForm(PSDEVMODE* dm, FORM_INFO_1W* forms, DWORD formCount, VALIDATEDFORM* out,
                             const PPDOBJ* ppd) {
  BOOL margins = (dm->flags1 & PSDM1_MARGINS) != 0;
  DWORD count = PsEnumPaperSizes(ppd, forms, formCount, nullptr, nullptr, nullptr, nullptr, margins);
  if (count == 0) return 2;
  std::vector<PAPERNAME> names(count);
  std::vector<WORD> numbers(count);
  std::vector<SIZEL> sizes(count);
  std::vector<WORD> indices(count);
  // The second pass must give the same count as the first, which sized the arrays.
  if (PsEnumPaperSizes(ppd, forms, formCount, names.data(), numbers.data(), sizes.data(), indices.data(), margins) !=
      count)
    return 2;
  WORD at = SearchPaper(&dm->dm, count, names.data(), numbers.data());
  WORD fallback = IsMetricCountry(FALSE) ? kPaperA4 : kPaperLetter;
  // Runs only when the search found nothing: A4 in metric countries and Letter elsewhere, provided
  // the list has it.
  for (DWORD i = 0; at == 0xFFFF && i < count; i++)
    if (numbers[i] == fallback) at = static_cast<WORD>(i);
  if (at == 0xFFFF) return 2;
  // The size goes back to microns from tenths of a millimetre, so finer detail is lost: 210001 was
  // listed as 2100 and returns as 210000.
  SetValidated(out, FORM_PRINTER, names[at], sizes[at].cx * 100, sizes[at].cy * 100);
  dm->dm.dmPaperWidth = static_cast<SHORT>(sizes[at].cx);
  dm->dm.dmPaperLength = static_cast<SHORT>(sizes[at].cy);
  dm->dm.dmPaperSize = static_cast<SHORT>(numbers[at]);
  return 0;
}

// The whole list is searched by number before any name is tried, so a matching number wins over a
// matching form name. 0xFFFF means not found, which is why neither loop reaches that index.
WORD SearchPaper(const DEVMODEW* dm, DWORD count, const PAPERNAME* names, const WORD* numbers) {
  for (DWORD i = 0; i < count && i < 0xFFFF; i++)
    if (numbers[i] == static_cast<WORD>(dm->dmPaperSize)) return static_cast<WORD>(i);
  for (DWORD i = 0; i < count && i < 0xFFFF; i++)
    if (dm->dmFormName[0] != 0 && SameWideNoCase(names[i], dm->dmFormName, CCHFORMNAME)) return static_cast<WORD>(i);
  return 0xFFFF;
}

// Answers 0 for a listed paper, 1 for a custom size and 2 for failure. `out` is cleared before the
// other checks, so it is defined even when those fail.
DWORD ValidateDevModeForm(HANDLE printer, PSDEVMODE* dm, VALIDATEDFORM* out, const PPDOBJ* ppd) {
  if (out == nullptr) return 2;
  SetValidated(out, 0, u"", 0, 0);
  if (printer == nullptr || dm == nullptr) return 2;
  DWORD formCount = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer, &formCount);
  if (forms == nullptr) return 2;
  DWORD result;
  const DWORD custom = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // A custom size needs both field bits and two positive sides; with only one of them the paper is
  // looked up in the list.
  if ((dm->dm.dmFields & custom) == custom && dm->dm.dmPaperLength > 0 && dm->dm.dmPaperWidth > 0)
    result = ValidateDevModeCustomForm(dm, forms, formCount, out);
  else
    result = ValidateDevModePPDForm(dm, forms, formCount, out, ppd);
  // The forms can go now because `out` and the DEVMODE hold copies of the names.
  GlobalFree(forms);
  return result;
}
