// The profile service of the PCL property sheets: the sheet's settings are
// written from its option records into a work PCLDEVMODE, the operation
// runs on that copy through the profile workers, and the option records are
// refreshed from it only when the operation succeeded.
#include "pclui/interface/profilerequest.h"

#include <cstring>
#include <vector>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/dcd/dvcfg.h"
#include "pclui/model/dcd/pclprofile.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr size_t kPrinterNameSize = 261;  // at most 260 bytes and the NUL

// The printer's full name from PRINTER_INFO_2 into `name`; FALSE when the
// size query does not ask for a buffer or the second call fails. The name
// buffer is the caller's, so concurrent sheets never share one.
bool ReadPrinterName(HANDLE printer, char* name) {
  DWORD needed = 0;
  if (TvrGetPrinterA(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed < sizeof(PRINTER_INFO_2A))
    return false;
  std::vector<BYTE> buffer(needed);
  if (!TvrGetPrinterA(printer, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  if (info->pPrinterName == nullptr) return false;
  std::strncpy(name, info->pPrinterName, kPrinterNameSize - 1);
  name[kPrinterNameSize - 1] = '\0';
  return true;
}

struct Request {
  LPBYTE list;
  DWORD kind;
  LPBYTE id;
  DWORD value1, value2;
};

Request Fields(PCLUIDATA* context, LPBYTE request) {
  LPBYTE list = nullptr;
  std::memcpy(&list, request + kProfileRequestList, sizeof list);
  if (list == nullptr) list = context->optRecs;
  return {list, Get32Le(request + kProfileRequestKind), request + kProfileRequestId,
          Get32Le(request + kProfileRequestValue1), Get32Le(request + kProfileRequestValue2)};
}

void SetIdentity(PCLDEVMODE* devmode, DWORD kind, const BYTE* id) {
  devmode->profileKind = kind;
  for (int i = 0; i < 4; ++i) devmode->profileId[i] = Get32Le(id + 4 * i);
}

void SetBuiltInIdentity(PCLDEVMODE* devmode, DWORD which) {
  BYTE id[16] = {};
  Put32Le(id, which);
  SetIdentity(devmode, kProfileKindBuiltIn, id);
}

// A loaded profile keeps only a duplex mode that the printer's duplex unit
// prints, unless the model decides duplex by itself.
void CheckLoadedDuplex(PCLDEVMODE* devmode) {
  if ((devmode->modelRecord.finishCaps & (MODEL_FINISH_DUPLEX_A | MODEL_FINISH_DUPLEX_B)) != 0) return;
  SHORT& duplex = devmode->dmPublic.dmDuplex;
  const bool kept = duplex == DMDUP_SIMPLEX || (duplex == DMDUP_VERTICAL && (devmode->duplexUnit & 2) != 0) ||
                    (duplex == DMDUP_HORIZONTAL && (devmode->duplexUnit & 1) != 0);
  if (!kept) duplex = DMDUP_SIMPLEX;
}

// The work copy for types 27 to 30: the working settings with the option
// records written in.
void StartFromWorking(PCLUIDATA* context, const Request& r, PCLDEVMODE* work) {
  std::memcpy(work, context->workingDevmode, sizeof *work);
  OptRecsToDevmode(r.list, work);
}

DWORD FactoryDefaults(PCLUIDATA* context, const Request& r, PCLDEVMODE* work) {
  const PCLDEVMODE* working = context->workingDevmode;
  std::memcpy(work->dmPublic.dmDeviceName, working->dmPublic.dmDeviceName, sizeof work->dmPublic.dmDeviceName);
  std::memcpy(work->driverNameA, working->driverNameA, sizeof work->driverNameA);
  std::memcpy(work->printerNameA, working->printerNameA, sizeof work->printerNameA);
  OptRecsToDevmode(r.list, work);
  const BYTE statusWindow = work->statusWindow;
  SetDefaultPclDevMode(gPclUiModule, work, 0, 0, context->printer, context->driverName);
  if (work->statusWindow != statusWindow) context->statusWindowChanged = 1;
  SetBuiltInIdentity(work, kProfileFactoryId);
  DevmodeToOptRecs(r.list, work, context);
  return 0;
}

DWORD Run(PCLUIDATA* context, DWORD type, LPCSTR name, const Request& r, const BYTE* callbackRecord,
          PCLDEVMODE* work) {
  HANDLE printer = context->printer;
  DWORD result = kProfileFailed;
  switch (type) {
    case kProfileFactoryDefaults:
      return FactoryDefaults(context, r, work);
    case kProfileInstalledDefaults:
      StartFromWorking(context, r, work);
      result = ApplyInstalledDocDefaults(name, kDvScopeDocument, work, printer);
      if (result == 0) {
        SetBuiltInIdentity(work, kProfileInstalledId);
        DevmodeToOptRecs(r.list, work, context);
      }
      return result;
    case kProfileLoad: {
      StartFromWorking(context, r, work);
      const BYTE statusWindow = work->statusWindow;
      result = LoadPclProfile(name, r.kind, r.id, r.value1, kDvScopeDocument, work, printer);
      CheckLoadedDuplex(work);
      if (result == 0) {
        SetIdentity(work, r.kind, r.id);
        if (work->statusWindow != statusWindow) context->statusWindowChanged = 1;
        DevmodeToOptRecs(r.list, work, context);
      }
      return result;
    }
    case kProfileSave:
    case kProfileChange:
      StartFromWorking(context, r, work);
      result = type == kProfileSave
                   ? WritePclProfile(name, work, r.kind, r.id, r.value1, r.value2, kDvScopeDocument, printer)
                   : ChangePclProfile(name, work, r.kind, r.id, r.value1, r.value2, kDvScopeDocument, printer);
      if (result == 0) {
        SetIdentity(work, r.kind, r.id);
        DevmodeToOptRecs(r.list, work, context);
      }
      return result;
    case kProfileDelete:
      return DeletePclProfile(name, r.kind, r.id, r.value1);
    case kProfileEnumerate: {
      if (callbackRecord == nullptr) return kProfileFailed;
      PROFILEENUMPROC callback = nullptr;
      LPVOID data = nullptr;
      std::memcpy(&callback, callbackRecord + kProfileCallbackProc, sizeof callback);
      std::memcpy(&data, callbackRecord + kProfileCallbackData, sizeof data);
      return EnumPclProfiles(name, r.kind, r.id, r.value1, callback, data, context->dialogDllChoice, printer);
    }
    case kProfileRename:
      return RenamePclProfile(name, context->workingDevmode, r.kind, r.id, r.value1);
    default:
      return kProfileFailed;
  }
}

}  // namespace

DWORD ProfileRequest(PCLUIDATA* context, DWORD type, LPBYTE request, const BYTE* callbackRecord) {
  if (context == nullptr || request == nullptr || Get16Le(request) != kProfileRequestSize ||
      context->workingDevmode == nullptr)
    return kProfileFailed;
  char name[kPrinterNameSize] = {};
  if (!ReadPrinterName(context->printer, name)) return kProfileFailed;
  HGLOBAL handle = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(PCLDEVMODE));
  auto* work = static_cast<PCLDEVMODE*>(handle);
  if (work == nullptr) return kProfileFailed;
  const Request r = Fields(context, request);
  const DWORD result = Run(context, type, name, r, callbackRecord, work);
  GlobalFree(handle);
  return result;
}
