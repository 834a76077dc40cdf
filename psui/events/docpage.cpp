// The first page of a PostScript job: the account-ID prompt, then the job
// summary or the fax dialog (a cancel in any sets the cancel bit and skips
// the rest), the names and checks written into the record that goes to the
// graphics DLL, and the text stamps defined as forms.
#include "psui/events/docpage.h"

#include <cstring>

#include "common/scopeguard.h"
#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "psui/events/devdata.h"
#include "psui/events/docjob.h"
#include "psui/events/jobtext.h"
#include "psui/events/printdlg.h"
#include "psui/events/toolkit.h"
#include "win/printdc.h"

namespace {

bool SummaryEnabled(HANDLE printer) {
  DWORD size = 0;
  PBYTE value = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &size, u"EnableSummary");
  if (value == nullptr) return false;
  DWORD on = 0;
  std::memcpy(&on, value, size < 4 ? size : 4);
  GlobalFree(value);
  return on != 0;
}

HWND PromptOwner() {
  HWND owner = GetForegroundWindow();
  if (owner != nullptr) SetForegroundWindow(owner);
  return owner;
}

// The prompts of the first page; true when the person cancelled the job.
bool RunFirstPagePrompts(UIDATA* uidata) {
  PSDEVMODE* dm = &uidata->devMode;
  const DWORD kind = dm->flags1 & kOutputKindMask;
  if (dm->accountTracking != 0 && (kind & 0x3) == 0) {
    if (ShowAccountIdPrompt(PromptOwner(), uidata) == kAccountIdCancel) return true;
  }
  // The summary is for jobs to the printer or held in it: none of the
  // output-kind bits, or a print-and-hold kind.
  const bool toPrinter = kind == 0 || (kind & kOutputHoldMask) != 0;
  if (SummaryEnabled(uidata->printer) && toPrinter) {
    return ShowJobSummary(PromptOwner(), uidata) == kSummaryCancel;
  }
  if (IsFaxJob(dm)) return ShowFaxDialog(PromptOwner(), uidata) == kFaxCancel;
  return false;
}

void WriteNames(PSDEVMODE* dm) {
  char user[41] = {}, computer[41] = {};
  DWORD userSize = sizeof user, computerSize = sizeof computer;
  if (GetUserNameA(user, &userSize)) lstrcpynA(dm->userName, user, 41);
  if (GetComputerNameA(computer, &computerSize)) lstrcpynA(dm->computerName, computer, 41);
}

bool IsNoneStamp(const WCHAR* name) { return lstrcmpW(name, u"(None)") == 0; }

void SendRecord(HDC hdc, const PSDEVMODE* dm) {
  ExtEscape(hdc, ESC_SET_DEVMODE, PSDEVMODE_SIZE, reinterpret_cast<LPCSTR>(dm), 0, nullptr);
}

}  // namespace

int StartPageEvent(HANDLE printer, HDC hdc, bool* first) {
  BYTE* devdata = GetDEVDATA(hdc);
  if (devdata == nullptr) return 1;
  ScopeGuard freeData([&] { GlobalFree(devdata); });
  PSDEVMODE* job = DevDataRecord(devdata);
  *first = DevDataDword(devdata, kDevDataFirstPageDone) == 0;
  bool cancelled = false;
  UIDATA* uidata = nullptr;
  ScopeGuard release([&] {
    if (uidata != nullptr) DestroyUiData(uidata);
  });
  if (*first) {
    uidata = FillUiData(printer, &job->dm);
    if (uidata == nullptr) return 1;
    PSDEVMODE* dm = &uidata->devMode;
    dm->flags2 &= ~kJobCancelled;
    cancelled = RunFirstPagePrompts(uidata);
    if (cancelled) dm->flags2 |= kJobCancelled;
    WriteNames(dm);
    WCHAR noneWide[64] = {};
    LoadStringW(ghResource, 193, noneWide, 64);
    char none[64] = {};
    WideCharToMultiByte(CP_ACP, 0, noneWide, -1, none, 63, nullptr, nullptr);
    if (std::strcmp(dm->overlayFirst, none) != 0 || std::strcmp(dm->overlayOther, none) != 0) {
      CheckOverlaySetting(uidata);
    }
    if (!IsNoneStamp(dm->stampFirst)) CheckSimpleTextSetting(uidata, dm->stampFirstStore, dm->stampFirst);
    if (!IsNoneStamp(dm->stampOther)) CheckSimpleTextSetting(uidata, dm->stampOtherStore, dm->stampOther);
    std::memcpy(job->stampFirst, dm->stampFirst, sizeof job->stampFirst);
    std::memcpy(job->stampOther, dm->stampOther, sizeof job->stampOther);
    SendRecord(hdc, dm);
  }
  const PSDEVMODE* stampRecord = uidata != nullptr ? &uidata->devMode : job;
  const DWORD kind = stampRecord->flags1 & kOutputKindMask;
  const bool again = (job->flags2 & kJobResendDevMode) != 0;
  if (!cancelled && (*first || again) && (devdata[kDevDataFlags] & 0x1) == 0 && (kind & 0x3) == 0) {
    DWORD values[32];
    std::memcpy(values, devdata + kDevDataStampValues, sizeof values);
    PSDEVMODE copy = *stampRecord;
    SimpleTextSetup(&copy, values, printer, hdc);
  }
  if (again) {
    UIDATA* resend = FillUiData(printer, &job->dm);
    if (resend != nullptr) {
      resend->devMode.flags2 &= ~kJobResendDevMode;
      SendRecord(hdc, &resend->devMode);
      DestroyUiData(resend);
    }
  }
  return 1;
}
