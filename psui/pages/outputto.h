// The output destination of the paper page: the destination box, its file,
// user-name and PIN fields, the check of a held job when the page is left,
// and the rule that disables what makes no sense for a fax. The destination
// lives in the low 10 bits of the working PSDEVMODE's flags word.
#pragma once

#include "psui/core/uidata.h"

// Destination values of the flags word's low 10 bits.
inline constexpr DWORD kOutputToMask = 0x3FF;
inline constexpr DWORD kOutputToFax = 16;
inline constexpr DWORD kOutputToHoldMask = 0x3E0;

// TRUE when the destination of `dm` is a held job: bits 3 and 4 clear and a
// bit of 0x3E0 set.
BOOL IsHoldPrintJob(const PSDEVMODE* dm);
// TRUE when the destination of `dm` is the fax.
BOOL IsFaxOutput(const PSDEVMODE* dm);

// Fills the destination box 2355: the five built-in destinations, then the
// PPD's "OutputTo" options from option 1 on; without such a feature the
// user-name and PIN fields are hidden.
void InitializeOutputTo(HWND page, PPDOBJ* ppd);
// Stores the box's choice (and the file name of a file destination) into
// the working record.
void UpdateOutputTo(HWND page, UIDATA* uidata);
// Shows the fields that belong to the record's destination; `refresh` 0 at
// a fill of the page, 1 after a change of the box.
void UpdateFileName(HWND page, BOOL refresh, UIDATA* uidata);
// A notification of the destination box or of its fields (2355, 2357, 2400,
// 2402); TRUE when it changed the page.
BOOL HandleOutputToCommand(HWND page, UIDATA* uidata, unsigned id, int code);
// The check of a held job's user name and PIN when the page is left (the
// caller asks only for a held job a user may change): TRUE when the page
// must stay, after a message box and with the focus on the field; else
// stores the user name and PIN into the working record.
BOOL HoldPrintJobKeepsPage(HWND page, UIDATA* uidata);
// Enables (`enable`, the destination is not the fax) or disables copies,
// source and the advanced paper button; the duplex controls when the PPD has
// duplex and the layout is neither booklet nor poster (a radio whose mode the
// PPD has no code for is never enabled); the media type when
// the PPD has one.
void EnableWindowByFax(HWND page, UIDATA* uidata, BOOL enable);
