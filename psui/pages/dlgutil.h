// The services every native page shares: the apply protocol that lets the
// last page of a sheet commit it, the notice of a change to the sheet, the
// directory-service values of the device sheet, the conflict check on apply
// and the display names of PPD features.
#pragma once

#include "psui/core/uidata.h"

// The apply step of a page at PSN_APPLY: counts the page; the first of a
// cycle runs the conflict check (refused: the count starts again and the
// answer is 1); the last one tells compstui CPSUI_OK (CPSFUNC_SET_RESULT
// with the sheet handle plus one), marks the sheet applied, publishes the
// directory-service values on the device sheet and starts the count again.
// 0 otherwise.
BOOL SaveDialogInfo(HWND page, UIDATA* uidata);
// Writes "printDuplexSupported", "printMemory" and "printStaplingSupported"
// under "DsDriver", then publishes the printer; the last write's status.
DWORD SaveDirectoryServices(UIDATA* uidata);
// A change on a page: the profile reference of the working record is
// cleared, the sheet is no longer applied, and the sheet hears PSM_CHANGED.
void TvrPropSheet_Changed(HWND page, UIDATA* uidata);
// The same without clearing the profile reference.
void TvrPropSheet_Changed_No_RstPrPf(HWND page, UIDATA* uidata);
// TRUE when the apply must be refused because of conflicts the person did
// not accept.
BOOL HandleConstraintsOnApply(HWND page, UIDATA* uidata);
// The translation (or keyword) of the installable feature, respectively the
// document feature, with that keyword into `output` (64 units); 0 when none
// has it.
BOOL GetOptionString(UIDATA* uidata, const char* keyword, LPWSTR output);
BOOL GetFeatureString(UIDATA* uidata, const char* keyword, LPWSTR output);
