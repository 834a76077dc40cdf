// The paper page's output destination: the fax rule over the page's
// controls, and the destination box with its file, user-name and PIN fields,
// whose bodies come with the destination box itself: until then they keep
// the destination the record holds (the printer for every record the driver
// makes), change nothing and fail with ERROR_CALL_NOT_IMPLEMENTED.
#include "psui/pages/outputto.h"

#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "res_ids.h"
#include "win/windows.h"

namespace {

constexpr DWORD kOverlayBit = 0x8;
constexpr WORD kLayoutBooklet = 3;
constexpr WORD kLayoutPoster = 4;

void Enable(HWND page, unsigned id, bool on) { EnableWindow(GetDlgItem(page, int(id)), on ? TRUE : FALSE); }

}  // namespace

BOOL IsHoldPrintJob(const PSDEVMODE* dm) {
  const DWORD to = dm->flags1 & kOutputToMask;
  return (to & (kOverlayBit | kOutputToFax)) == 0 && (to & kOutputToHoldMask) != 0 ? TRUE : FALSE;
}

BOOL IsFaxOutput(const PSDEVMODE* dm) { return (dm->flags1 & kOutputToFax) != 0 ? TRUE : FALSE; }

void EnableWindowByFax(HWND page, UIDATA* uidata, BOOL enable) {
  const bool on = enable != FALSE;
  Enable(page, IDC_PS_COPIES, on);
  Enable(page, IDC_PS_SOURCE, on);
  Enable(page, IDC_PS_ADVANCED_PAPER, on);
  const WORD layout = uidata->devMode.qdfLayout;
  if (PpdSupportDuplex(uidata->ppd) != FALSE && layout != kLayoutBooklet && layout != kLayoutPoster) {
    // A radio whose mode the PPD has no code for stays disabled.
    PPDOBJ* ppd = uidata->ppd;
    Enable(page, IDC_PS_DUPLEX_FRAME, on);
    Enable(page, IDC_PS_DUPLEX_NONE, on);
    Enable(page, IDC_PS_DUPLEX_LONG, on && PpdFindDuplexCode(ppd, MapDevModeDuplexOption(DMDUP_VERTICAL)) != nullptr);
    Enable(page, IDC_PS_DUPLEX_SHORT,
           on && PpdFindDuplexCode(ppd, MapDevModeDuplexOption(DMDUP_HORIZONTAL)) != nullptr);
  }
  if (FindUiGroup(uidata->ppd, "MediaType") != nullptr || FindUiGroup(uidata->ppd, "QKMediaType") != nullptr)
    Enable(page, IDC_PS_MEDIA, on);
}

void InitializeOutputTo(HWND, PPDOBJ*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

void UpdateOutputTo(HWND, UIDATA*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

void UpdateFileName(HWND, BOOL, UIDATA*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

BOOL HandleOutputToCommand(HWND, UIDATA*, unsigned, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL HoldPrintJobKeepsPage(HWND, UIDATA*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
