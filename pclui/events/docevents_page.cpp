// The page and document-end steps of the document events: the job's account
// IDs and option records at the first page, the watermark requests of every
// page, and the manual-duplex instruction page at the end of the document.
#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "pclescape.h"
#include "pclui/events/docevents.h"
#include "pclui/events/jobesc.h"
#include "pclui/events/wmdraw.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"
#include "pclui/model/devmode/pclenv.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "res_ids.h"
#include "win/printdc.h"

namespace {

using AcctTrackProc = DWORD(WINAPI*)(HWND owner, DWORD unused1, DWORD unused2, PCLUIDATA* context);

// Fields of the PDEV copy of escape 5012 that the events read.
constexpr size_t kPdevPagesStarted = 682;
constexpr size_t kPdevConvertedJob = 705;

// The instruction bitmaps of the dialog DLL: the side for long-edge and for
// short-edge binding, and the closing page.
constexpr UINT kInstructionLongEdge = 10000;
constexpr UINT kInstructionShortEdge = 10001;
constexpr UINT kInstructionClosing = 10002;
constexpr DWORD kBitmapResource = 2;

// The account prompt of the dialog DLL for the job's context: false when
// the user refused it. A dialog DLL or prompt that cannot be had counts as
// accepted, as the prompt itself does when its dialog cannot be shown.
bool AskAccount(PCLUIDATA* context) {
  HWND owner = GetForegroundWindow();
  owner = owner != nullptr ? SetActiveWindow(owner) : nullptr;
  HMODULE dialogDll = LoadDialogDll(context->dialogDllChoice);
  if (dialogDll == nullptr) return true;
  ScopeGuard unload([&] { FreeLibrary(dialogDll); });
  auto prompt = GetProcAs<AcctTrackProc>(dialogDll, "fnGetAcctTrack");
  return prompt == nullptr || prompt(owner, 0, 0, context) != 0;
}

// The names of the job's submitter into the DEVMODE, each cut to its field.
void NameSubmitter(PCLDEVMODE* devmode, const PCLUIDATA* context) {
  CopyStringPadA(devmode->accountNumber, context->accountId, sizeof devmode->accountNumber - 1);
  CHAR name[42] = {};
  DWORD size = sizeof name;
  if (GetComputerNameA(name, &size)) CopyStringPadA(devmode->computerName, name, sizeof devmode->computerName - 1);
  std::memset(name, 0, sizeof name);
  size = sizeof name;
  if (GetUserNameA(name, &size)) CopyStringPadA(devmode->userName, name, sizeof devmode->userName - 1);
}

// The first page of the job: the account prompt when job accounting is on,
// the submitter's names and account handed back to the renderer, a refused
// job's output suppressed, and the job's option records. False when the
// prompt was refused.
bool FirstPage(HANDLE printer, HDC dc, PCLDEVMODE* devmode, bool converted) {
  bool refused = false;
  // A converted job carries the names and account of its own submission.
  if (!converted) {
    if (PCLUIDATA* context = FillPclUiData(printer, &devmode->dmPublic)) {
      if (devmode->jobAccounting != 0) refused = !AskAccount(context);
      if (!refused) NameSubmitter(devmode, context);
      DestroyPclUiData(context);
    }
  }
  SendPclEscape(dc, PCLESC_DEVMODE, sizeof *devmode, devmode, 0, nullptr);
  if (refused) {
    const DWORD suppress = 1;
    SendPclEscapeIfSupported(dc, PCLESC_REFUSE_JOB, sizeof suppress, &suppress, 0, nullptr);
  }
  SendOptionRecords(printer, dc, devmode);
  return !refused;
}

// One watermark request and its closing code: the text drawn between them.
void DrawRequest(HANDLE printer, HDC dc, ULONG request, ULONG drawn) {
  if (!EscapeSupported(dc, request) || !EscapeSupported(dc, drawn)) return;
  WATERMARKREQ answer{};
  if (SendPclEscape(dc, request, 0, nullptr, sizeof answer, &answer) <= 0 || answer.wId == 0) return;
  DrawTextRequest(dc, printer, answer);
  SendPclEscape(dc, drawn, 0, nullptr, 0, nullptr);
}

// Sends a translated bitmap of the dialog DLL with `code`; false when the
// bitmap cannot be had.
bool SendInstructionBitmap(HDC dc, HMODULE dialogDll, ULONG code, UINT id) {
  const DWORD size = CallGetSizeofXlatedResource(dialogDll, 0, id, kBitmapResource);
  HGLOBAL resource = CallLoadXlatedResource(dialogDll, 0, id, kBitmapResource);
  const void* bits = resource != nullptr ? LockResource(resource) : nullptr;
  if (size == 0 || bits == nullptr) return false;
  SendPclEscape(dc, code, static_cast<int>(size), bits, 0, nullptr);
  return true;
}

}  // namespace

void SendOptionRecords(HANDLE printer, HDC dc, const PCLDEVMODE* devmode) {
  if (!EscapeSupported(dc, PCLESC_OPTION_RECORDS)) return;
  PCLUIDATA* context = FillPclUiData(printer, &devmode->dmPublic);
  if (context == nullptr) return;
  ScopeGuard release([&] { DestroyPclUiData(context); });
  std::memcpy(context->defaultDevmode, devmode, sizeof *devmode);
  if (BuildOptRecList(context, *context->defaultDevmode, printer, 0, nullptr, 0, 1) != 0) return;
  SendPclEscape(dc, PCLESC_OPTION_RECORDS, static_cast<int>(context->optRecsSize), context->optRecs, 0, nullptr);
}

int StartPageEvent(HANDLE printer, HDC dc) {
  auto* devmode = static_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, sizeof(PCLDEVMODE)));
  auto* pdev = static_cast<BYTE*>(GlobalAlloc(GPTR, kPclEscPdevSize));
  ScopeGuard freeBlocks([&] {
    if (devmode != nullptr) GlobalFree(devmode);
    if (pdev != nullptr) GlobalFree(pdev);
  });
  if (devmode != nullptr && pdev != nullptr &&
      SendPclEscape(dc, PCLESC_GET_PDEV, 0, nullptr, kPclEscPdevSize, pdev) > 0 &&
      SendPclEscape(dc, PCLESC_DEVMODE, 0, nullptr, sizeof *devmode, devmode) > 0 &&
      Get16Le(pdev + kPdevPagesStarted) == 0) {
    if (!FirstPage(printer, dc, devmode, pdev[kPdevConvertedJob] != 0)) return 1;
  }
  DrawRequest(printer, dc, PCLESC_WATERMARK_START, PCLESC_WATERMARK_START_DRAWN);
  DrawRequest(printer, dc, PCLESC_FORM_WATERMARK_START, PCLESC_FORM_WATERMARK_START_DRAWN);
  return 1;
}

int EndPageEvent(HANDLE printer, HDC dc) {
  DrawRequest(printer, dc, PCLESC_WATERMARK_END, PCLESC_WATERMARK_END_DRAWN);
  DrawRequest(printer, dc, PCLESC_FORM_WATERMARK_END, PCLESC_FORM_WATERMARK_END_DRAWN);
  return 1;
}

int EndDocEvent(HANDLE printer, HDC dc) {
  auto* devmode = static_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, sizeof(PCLDEVMODE)));
  if (devmode == nullptr) return 1;
  ScopeGuard freeDevmode([&] { GlobalFree(devmode); });
  HMODULE dialogDll = nullptr;
  if ((MakePclEnvironment(printer, gPclUiModule, devmode, nullptr, nullptr, 2) & 0x8000) == 0)
    dialogDll = LoadDialogDll(devmode->modelRecord.modelClass);
  ScopeGuard unload([&] {
    if (dialogDll != nullptr) FreeLibrary(dialogDll);
  });
  if (!EscapeSupported(dc, PCLESC_INSTRUCTION_PAGE_QUERY) || !EscapeSupported(dc, PCLESC_INSTRUCTION_BITMAP) ||
      !EscapeSupported(dc, PCLESC_INSTRUCTION_PAGE_END))
    return 1;
  DWORD answer[4] = {};  // resolution, width, height, instruction flag
  const int duplex = SendPclEscape(dc, PCLESC_INSTRUCTION_PAGE_QUERY, 0, nullptr, sizeof answer, answer);
  if (duplex <= 0 || answer[3] == 0 || (duplex != 2 && duplex != 3) || dialogDll == nullptr) return 1;
  // The closing page follows only an instruction page, so that a job
  // without one gets no page of its own.
  const UINT side = duplex == 2 ? kInstructionLongEdge : kInstructionShortEdge;
  if (!SendInstructionBitmap(dc, dialogDll, PCLESC_INSTRUCTION_BITMAP, side)) return 1;
  DrawResourceText(dc, dialogDll, static_cast<int>(answer[0]), static_cast<int>(answer[1]),
                   static_cast<int>(answer[2]));
  SendInstructionBitmap(dc, dialogDll, PCLESC_INSTRUCTION_PAGE_END, kInstructionClosing);
  return 1;
}
