// The pages' answer to the PPD's constraints: forbidden options marked in a
// marked combo box, and the conflicts dialog after a change that leaves a
// forbidden combination.
#include <cstring>

#include "common/strcopy.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/constraints.h"
#include "psui/pages/pages.h"
#include "res_ids.h"
#include "win/windows.h"

namespace {

constexpr UINT kMarkEntry = WM_USER + 100;
constexpr UINT kClearMarks = WM_USER + 101;
constexpr INT_PTR kNoMoreDialogs = 2550;

// Travels through the enumerator's PVOID context. It sits on the caller's stack, which is enough
// because the walk ends before the caller returns.
struct MarkTarget {
  HWND window;
  int id;
};

// Marks the entry that carries the forbidden option's label.
BOOL MarkForbidden(UIGROUP*, UIOPTION*, UIGROUP*, UIOPTION* option, PVOID context) {
  const auto* target = static_cast<const MarkTarget*>(context);
  WCHAR label[64] = {};
  // An option with a null or empty translation is looked up by its PPD keyword instead.
  const char* text = option->translation != nullptr && option->translation[0] != 0 ? option->translation
                                                                                  : option->head.keyword;
  CopyStr2Unicode(label, text != nullptr ? text : "", 64);
  const LRESULT entry =
      SendDlgItemMessageW(target->window, target->id, CB_FINDSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(label));
  if (entry != CB_ERR) SendDlgItemMessageW(target->window, target->id, kMarkEntry, static_cast<WPARAM>(entry), 1);
  // Keeps the walk going even when no entry matched, so one missing label doesn't stop later
  // options from being marked.
  return TRUE;
}

struct Involvement {
  WORD group;  // packed index of the changed group, 0xFFFF for any
  PPDOBJ* ppd;
  bool found;
};

// Either side counts: with group 3 changed, violated entries 3/7 and 7/3 both match. The first hit
// settles the answer, so FALSE ends the walk.
BOOL FindInvolved(UIGROUP* first, UIOPTION*, UIGROUP* second, UIOPTION*, PVOID context) {
  auto* look = static_cast<Involvement*>(context);
  if (look->group == 0xFFFF || ConstraintGroupIndex(look->ppd, first) == look->group ||
      ConstraintGroupIndex(look->ppd, second) == look->group) {
    look->found = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DWORD UpdateTVR_CBConstraints(HWND window, int id, UIGROUP* group, UIDATA* uidata, const PSDEVMODE* dm) {
  // Clearing comes before the null check, so a null group still removes marks left by an earlier
  // selection.
  SendDlgItemMessageW(window, id, kClearMarks, 0, 0);
  if (group == nullptr) return 0;
  MarkTarget target{window, id};
  return EnumConstraintConflictsForOptFeat(group, uidata, dm, MarkForbidden, &target);
}

BOOL HandleConstraintConflicts(UIGROUP* changed, HWND window, UIDATA* uidata) {
  if (!IsValidUiData(uidata) || uidata->noMoreConflictDialogs != 0) return FALSE;
  Involvement look{ConstraintGroupIndex(uidata->ppd, changed), uidata->ppd, false};
  // Reads document selections from the context's own devMode, so a change must be stored there
  // before this call to be noticed.
  EnumConstraintConflicts(uidata, &uidata->devMode, FindInvolved, &look);
  if (!look.found) return FALSE;
  const INT_PTR result = RunPageDialog(window, IDD_PS_CONFLICTS, reinterpret_cast<LPARAM>(uidata));
  // The flag stays in the context and makes later calls return at the top; this call itself still
  // returns FALSE.
  if (result == kNoMoreDialogs) uidata->noMoreConflictDialogs = 1;
  return result == IDOK ? TRUE : FALSE;
}
