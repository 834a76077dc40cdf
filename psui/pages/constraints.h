// The PPD's UI constraints against the current selections of a sheet
// context: the options of one group that the current selections forbid,
// and the tray placeholders that a constraint may name instead of a tray.
#pragma once

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/psdevmode.h"
#include "psui/core/uidata.h"
#include "win/windows.h"

// Called for each forbidden option: the group and option whose selection
// forbids it (the option is null when any selection but None or False
// does), the group and the forbidden option. Returns 0 to stop the walk.
typedef BOOL (*CONSTRAINTCALLBACK)(UIGROUP* forbiddingGroup, UIOPTION* forbiddingOption, UIGROUP* group,
                                   UIOPTION* forbiddenOption, PVOID context);

// Calls `callback` (may be null) for each option of `group` that a current
// selection forbids (document selections from `dm`, installable ones from
// the context's printer properties), in the order of the constraint table,
// until it returns 0. Answers the number of calls (of matches without a
// callback). A tray placeholder in an entry is resolved once, against the
// options installed now; one that resolves to no tray disables its entry
// for the life of the PPD object.
DWORD EnumConstraintConflictsForOptFeat(UIGROUP* group, UIDATA* uidata, const PSDEVMODE* dm,
                                        CONSTRAINTCALLBACK callback, PVOID context);
// The InputSlot option index that the tray placeholder in the first option
// of `entry` stands for, or 0xFFFF: the placeholder b (its value less 4095)
// names a tray digit d = b mod 10 (0 any of Tray2 to Tray5) and a size text
// b - d that the installable tray group's selected option must contain.
WORD TvrGetTrayIndexForConstraint(UIDATA* uidata, const CONSTRAINTENTRY* entry);
// TRUE when both sides of `entry` hold under the current selections: its
// groups are usable, and each side's selection is its option or, for option
// 255, an option not called None or False.
BOOL CheckConstraint(const CONSTRAINTENTRY* entry, UIDATA* uidata, const PSDEVMODE* dm);
// Calls `callback` (may be null) for each constraint that the current
// selections violate, in table order, with the first group, its option (the
// group's first option for "any"), the second group and its selected option,
// until it returns 0; entries whose second group is a document group are
// skipped on the device sheet. The number of calls (of violations without a
// callback) in the low 16 bits.
DWORD EnumConstraintConflicts(UIDATA* uidata, const PSDEVMODE* dm, CONSTRAINTCALLBACK callback, PVOID context);
// The group's index in the packed group list the constraints name (document
// groups first); 0xFFFF for null.
WORD ConstraintGroupIndex(const PPDOBJ* ppd, const UIGROUP* group);

// After a change of `changed` (null: of anything): when a violated
// constraint involves it and the sheet still reports conflicts, the
// conflicts dialog (template 305) is shown with the context; its button
// 2550 asks the sheet to report no more. TRUE exactly when the person
// accepted the dialog's resolutions (it ended with IDOK), which changed the
// selections.
BOOL HandleConstraintConflicts(UIGROUP* changed, HWND window, UIDATA* uidata);
// Clears the marks of the marked combo box `id` of `window` (WM_USER+101)
// and marks each option of `group` that the current selections forbid
// (WM_USER+100 with its entry, found by its label from the first entry, and
// 1). The number of forbidden options.
DWORD UpdateTVR_CBConstraints(HWND window, int id, UIGROUP* group, UIDATA* uidata, const PSDEVMODE* dm);
