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
