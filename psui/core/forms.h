// Paper sizes and forms: unit conversion between microns and PS reals, the
// papers the printer offers (the PPD's PageSize options, then the user forms
// of the forms database it can print as custom sizes), whether a form can be
// printed and with which imageable area, and the check of a DEVMODE's paper.
#pragma once

#include <cstddef>

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

inline constexpr WORD kCustomPaperBase = 512;  // paper number of the first database form
inline constexpr WORD kNoOptionIndex = 255;
inline constexpr WORD kPaperLetter = 1;  // DEVMODE paper numbers of the country defaults
inline constexpr WORD kPaperA4 = 9;

// A form as the printer prints it; areas and sizes are PS reals measured
// from the paper's bottom left corner.
struct PRINTERFORMINFO {
  WCHAR formName[32];
  char paperKeyword[32];  // PPD option keyword, empty for a custom size
  PSREAL left;
  PSREAL bottom;
  PSREAL right;
  PSREAL top;
  PSREAL width;
  PSREAL height;
  DWORD reserved;
  WORD optionIndex;       // PageSize option position, 255 custom or Banner
};
static_assert(offsetof(PRINTERFORMINFO, paperKeyword) == 64 && offsetof(PRINTERFORMINFO, left) == 96);
static_assert(offsetof(PRINTERFORMINFO, optionIndex) == 124 && sizeof(PRINTERFORMINFO) == 128);

// The form that ValidateDevModeForm settles on; form.pName points to name.
struct VALIDATEDFORM {
  FORM_INFO_1W form;
  WCHAR name[32];
};
static_assert(sizeof(VALIDATEDFORM) == 96);

// One paper-list name: 64 wide characters, NUL-padded.
typedef WCHAR PAPERNAME[64];

// microns x 18432 / 25400 and back, rounded to the nearest integer.
PSREAL MicronToPSReal(LONG microns);
LONG PSRealToMicron(PSREAL value);

// Every form of the forms database (EnumFormsW level 1) in one zero-filled
// GlobalAlloc block (caller frees) with their number in *count; null when
// the sizing call does not report ERROR_INSUFFICIENT_BUFFER, memory runs out
// or the reading call fails.
FORM_INFO_1W* GetDatabaseForms(HANDLE printer, DWORD* count);

// The PageSize options as papers (arrays optional, one entry per paper):
// name, DEVMODE paper number, size in tenths of a millimetre, position + 1.
// Returns their number; 0 without a PageSize group.
DWORD PsEnumPPDPaper(const PPDOBJ* ppd, PAPERNAME* names, WORD* numbers, SIZEL* sizes, WORD* indices);
// The user forms the printer can print, with paper numbers 512 + their
// database position and the option index FormSupportedOnPrinterEx gave.
DWORD PsEnumCustomPaper(const PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount, PAPERNAME* names,
                        WORD* numbers, SIZEL* sizes, WORD* indices, BOOL margins);
// Both lists, PPD papers first; with all arrays null it only counts.
DWORD PsEnumPaperSizes(const PPDOBJ* ppd, FORM_INFO_1W* forms, DWORD formCount, PAPERNAME* names,
                       WORD* numbers, SIZEL* sizes, WORD* indices, BOOL margins);

// TRUE when the printer can print the form, with `info` (may be null)
// filled. With a paper number (non-zero) the first PageSize option of that
// number is taken, and when its name equals the form's the form's flags are
// reduced to FORM_PRINTER; without one the option named like the form.
// Without an option the form must fit the custom page size range and, with
// `customOnly`, be a user form. `margins`: the whole paper is imageable.
BOOL FormSupportedOnPrinterEx(const PPDOBJ* ppd, FORM_INFO_1W* form, PRINTERFORMINFO* info, BOOL customOnly,
                              BOOL margins, WORD paperNumber);
// Fill the record from the form (name, size, area turned to bottom-up PS
// reals); the standard form is then cut to the option's imageable area, the
// custom one to the PPD's hardware margins.
void FillPrinterFormInfoCommon(PRINTERFORMINFO* info, const FORM_INFO_1W* form);
void FillStandardPrinterFormInfo(PRINTERFORMINFO* info, const FORM_INFO_1W* form, const MEDIAOPTION* option);
void FillCustomPrinterFormInfo(PRINTERFORMINFO* info, const FORM_INFO_1W* form, const PPDOBJ* ppd);

// Checks and completes the DEVMODE's paper: 0 a PPD or listed paper (the
// DEVMODE's paper number and size are set), 1 a custom size, 2 no paper (the
// DEVMODE unchanged). `out` always names its own buffer.
DWORD ValidateDevModeForm(HANDLE printer, PSDEVMODE* dm, VALIDATEDFORM* out, const PPDOBJ* ppd);
// Its custom-size half (forms are the database) and its list half.
DWORD ValidateDevModeCustomForm(PSDEVMODE* dm, const FORM_INFO_1W* forms, DWORD formCount, VALIDATEDFORM* out);
DWORD ValidateDevModePPDForm(PSDEVMODE* dm, FORM_INFO_1W* forms, DWORD formCount, VALIDATEDFORM* out,
                             const PPDOBJ* ppd);
// The list position of the DEVMODE's paper: by paper number, then by form
// name without regard to case; 0xFFFF when neither matches.
WORD SearchPaper(const DEVMODEW* dm, DWORD count, const PAPERNAME* names, const WORD* numbers);

// true when the two strings are equal with the letters A to Z taken as a to z
// (other bytes compare as they are).
bool SameAnsiNoCase(const char* a, const char* b);
