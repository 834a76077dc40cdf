// DrvDocumentEvent: the document events of a PostScript job in the order a
// job meets them. The graphics DLL owns the job's state; this DLL reads and
// writes it only through the private escapes.
#include "psui/events/docevent.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "common/scopeguard.h"
#include "psui/core/devcaps.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/events/docjob.h"
#include "psui/events/docpage.h"
#include "psui/events/jobtext.h"
#include "psui/events/printdlg.h"
#include "psui/events/prnevent.h"
#include "psui/events/toolkit.h"
#include "psui/pages/ctl_printer.h"
#include "win/printdc.h"

namespace {

// The state of one job: kept per device context, so that two jobs printed
// at once in one process count their pages apart.
struct JobState {
  // Raised by DOCUMENTEVENT_STARTPAGE before the page is handled, and put back to 1 when
  // StartPageEvent reports the first page.
  DWORD pageCounter = 0;
  // True only while EndDocPre draws the fax cover page, so that the StartPage event this raises is
  // neither counted nor given the first-page handling.
  bool composingCover = false;
};

struct Jobs {
  // Guards the map and the states in it. It is not recursive, so it is held just for the short
  // reads and writes and released before calls that may raise another document event.
  std::mutex lock;
  std::map<HDC, JobState> of;
};

// The local static is built on first use, and the language makes that construction thread-safe.
Jobs& J() {
  static Jobs jobs;
  return jobs;
}

// The state of the job on `hdc`, made when it has none; the caller holds the
// lock. (An insert of a whole pair, so that no piecewise construction is
// asked of the map.)
JobState& StateOf(HDC hdc) {
  auto it = J().of.find(hdc);
  // The reference returned stays valid when other contexts are added, since map nodes do not move;
  // only erasing this context's entry ends it.
  if (it == J().of.end()) it = J().of.insert(std::make_pair(hdc, JobState{})).first;
  return it->second;
}

// Builds the merged settings record for the new context and hands its address back through `out`.
// On success the block stays allocated, and CreateDcPost receives the address and frees it; each
// failure path frees it here.
int CreateDcPre(HANDLE printer, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (inSize < sizeof(DOCEVENT_CREATEDCPRE) || in == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  if (out == nullptr || outSize < sizeof(PVOID)) return DOCUMENTEVENT_FAILURE;
  const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
  auto* block = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, PSDEVMODE_SIZE));
  if (block == nullptr) return DOCUMENTEVENT_FAILURE;
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  if (ppd == nullptr) {
    GlobalFree(block);
    return DOCUMENTEVENT_FAILURE;
  }
  PRINTERDATA* properties = nullptr;
  const BOOL built = ExtDeviceModeNT(printer, pre->pszDevice, pre->pdm, block, &properties, ppd,
                                     DM_IN_BUFFER | DM_OUT_BUFFER);
  UnloadPpdFile(ppd);
  // The properties come as a by-product of ExtDeviceModeNT and are not used here, but the block
  // belongs to this caller whether or not the record was built.
  if (properties != nullptr) GlobalFree(properties);
  if (!built) {
    GlobalFree(block);
    return DOCUMENTEVENT_FAILURE;
  }
  PVOID record = block;
  // What is copied is the pointer itself, not the record, which is why `outSize` needs to hold
  // only a PVOID.
  std::memcpy(out, &record, sizeof record);
  return DOCUMENTEVENT_SUCCESS;
}

// Takes back the block made by CreateDcPre and decides whether the graphics DLL can serve the job.
// The block is freed before the version is judged, so it is released on both outcomes.
int CreateDcPost(HANDLE printer, HDC hdc, ULONG inSize, PVOID in) {
  PVOID block = nullptr;
  if (in != nullptr && inSize >= sizeof block) std::memcpy(&block, in, sizeof block);
  if (block == nullptr) return DOCUMENTEVENT_FAILURE;
  DWORD query = ESC_VERSION, version = 0;
  // The support query comes first because the escape's number means something only to a driver
  // that knows it. If either call fails the job is refused; a reported version of 27 is refused
  // too, and 28 is accepted.
  const bool known =
      ExtEscape(hdc, kEscQuerySupport, sizeof query, reinterpret_cast<LPCSTR>(&query), 0, nullptr) > 0 &&
      ExtEscape(hdc, ESC_VERSION, 0, nullptr, sizeof version, reinterpret_cast<LPSTR>(&version)) > 0;
  GlobalFree(block);
  if (known && version >= kLeastGraphicsVersion) {
    std::lock_guard guard(J().lock);
    // Windows reuses handle values, so a state left under the same HDC is overwritten and the new
    // job counts from 0.
    StateOf(hdc) = JobState{};
    return DOCUMENTEVENT_SUCCESS;
  }
  // A graphics DLL that does not speak our escapes cannot print this job:
  // the event fails, and GDI gives up the context itself.
  InstallErrorTrap(printer);
  return DOCUMENTEVENT_FAILURE;
}

// Settles where the job's output goes before the spooler opens the document. For output to a file
// or a QDF pass it redirects lpszOutput to a path of its own, after saving the application's
// pointer in the JOBINFO for KeepJobInfo to restore.
int StartDocPre(HANDLE printer, HDC hdc, PVOID in) {
  auto* docInfo = static_cast<DOCINFOW*>(in);
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  if (ppd == nullptr) return DOCUMENTEVENT_FAILURE;
  ScopeGuard unload([&] { UnloadPpdFile(ppd); });
  BYTE* devdata = GetDEVDATA(hdc);
  // Without DEVDATA there is nothing to read the output settings from, so the job goes on with its
  // output unchanged.
  if (devdata == nullptr) return DOCUMENTEVENT_SUCCESS;
  ScopeGuard freeData([&] { GlobalFree(devdata); });
  PSDEVMODE* dm = DevDataRecord(devdata);
  const bool toFile = (dm->flags1 & kOutputToFile) != 0;
  if (toFile) {
    bool prompted = false;
    if (dm->outputFile[0] == 0) {
      // The dialog works on the record inside `devdata`, so the name is read from dm->outputFile
      // again afterwards. A cancelled dialog gives 0 and ends the job.
      if (PromptOutputFileName(devdata) == 0) return DOCUMENTEVENT_FAILURE;
      prompted = true;
    }
    const std::u16string path = JobOutputPath(dm->outputFile);
    if (path.empty()) return DOCUMENTEVENT_FAILURE;
    // A file that is already there is not this job's: it is replaced only
    // when the person confirms the name in the output-file dialog.
    if (!prompted && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        PromptOutputFileName(devdata) == 0) {
      return DOCUMENTEVENT_FAILURE;
    }
    // The path is worked out again because the second prompt may have changed the name. Creating
    // and closing the file proves that it can be written and empties an existing one before any
    // page is drawn.
    HANDLE file = CreateFileW(JobOutputPath(dm->outputFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return DOCUMENTEVENT_FAILURE;
    CloseHandle(file);
  }
  WCHAR qdfFile[MAX_PATH] = {};
  const bool qdf = IsQDFNeeded(devdata, ppd) != FALSE;
  if (qdf) {
    // The QDF file receives the job's PostScript first; EndDocPost later runs it through
    // RunLocalQDF to the real destination and deletes it.
    if (!CreateUniqueFileName(u"QDF", qdfFile, MAX_PATH)) return DOCUMENTEVENT_FAILURE;
    HANDLE file = CreateFileW(qdfFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return DOCUMENTEVENT_FAILURE;
    CloseHandle(file);
  }
  if ((toFile || qdf) && docInfo != nullptr) {
    // This must come before lpszOutput is replaced below, since the JOBINFO records the pointer
    // that the application supplied.
    SetJobInfo(devdata, hdc, docInfo, qdf ? qdfFile : nullptr);
    // The QDF file wins when both apply: the spooled output goes there, and the user's file name
    // waits in the JOBINFO as the target of the second pass.
    const std::u16string path = qdf ? std::u16string(qdfFile) : JobOutputPath(dm->outputFile);
    if (path.empty()) return DOCUMENTEVENT_FAILURE;
    // The string must outlive this call, so it gets a global block that EndDocPost frees through
    // the JOBINFO. The extra unit is the terminator: a path of 10 units takes 22 bytes.
    auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, (path.size() + 1) * sizeof(WCHAR)));
    if (copy == nullptr) return DOCUMENTEVENT_FAILURE;
    std::memcpy(copy, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    docInfo->lpszOutput = copy;
  }
  return DOCUMENTEVENT_SUCCESS;
}

// A pointer kept in a JOBINFO field.
template <typename T>
T* JobInfoPointer(const BYTE* info, DWORD field) {
  // JOBINFO keeps pointers in 32-bit fields, so the value is widened through uintptr_t before the
  // cast.
  return reinterpret_cast<T*>(static_cast<uintptr_t>(DevDataDword(info, field)));
}


// Changes only the local copy of the JOBINFO; the graphics DLL sees it once KeepJobInfo sends the
// block back.
void PutJobInfoPointer(BYTE* info, DWORD field, const void* pointer) {
  const auto value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pointer));
  std::memcpy(info + field, &value, sizeof value);
}

// Gives the application its own output back and stores the job id in the
// graphics DLL's JOBINFO, when the job has one.
void KeepJobInfo(HDC hdc, DWORD jobId) {
  DWORD size = 0;
  BYTE* info = GetJOBINFO(hdc, &size);
  if (info == nullptr) return;
  auto* docInfo = JobInfoPointer<DOCINFOW>(info, kJobInfoDocInfo);
  // Either file name means that StartDocPre redirected the output. The two pointers then change
  // places: the application gets its own string back, and the JOBINFO keeps the allocated one for
  // EndDocPost to free.
  if (JobInfoString(info, size, kJobInfoPsFile) != nullptr || JobInfoString(info, size, kJobInfoQdfFile) != nullptr) {
    if (docInfo != nullptr) {
      LPCWSTR allocated = docInfo->lpszOutput;
      docInfo->lpszOutput = JobInfoPointer<const WCHAR>(info, kJobInfoOutput);
      PutJobInfoPointer(info, kJobInfoOutput, allocated);
    }
  } else {
    // No path was allocated for this job, so the field is cleared; otherwise EndDocPost would pass
    // the application's own pointer to GlobalFree.
    PutJobInfoPointer(info, kJobInfoOutput, nullptr);
  }
  std::memcpy(info + kJobInfoJobId, &jobId, sizeof jobId);
  ExtEscape(hdc, ESC_SET_JOBINFO, static_cast<int>(size), reinterpret_cast<LPCSTR>(info), 0, nullptr);
  GlobalFree(info);
}

int StartDocPost(HANDLE printer, HDC hdc, ULONG inSize, PVOID in) {
  DWORD jobId = 0;
  // The event's input holds the job id; with missing or short input the id stays 0.
  if (in != nullptr && inSize >= sizeof jobId) std::memcpy(&jobId, in, sizeof jobId);
  KeepJobInfo(hdc, jobId);
  LaunchStatusWindow(printer, jobId);
  LaunchTonerMonitor(printer, jobId);
  return DOCUMENTEVENT_SUCCESS;
}

// Appends a cover page to a fax job that asks for one, while the document is still open. It
// switches the context to a record of the cover's own, draws one page and switches back to the
// job's record.
int EndDocPre(HANDLE printer, HDC hdc) {
  BYTE* devdata = GetDEVDATA(hdc);
  if (devdata == nullptr) return DOCUMENTEVENT_SUCCESS;
  ScopeGuard freeData([&] { GlobalFree(devdata); });
  PSDEVMODE* job = DevDataRecord(devdata);
  // Jobs that are not fax, or whose 32-bit value at byte 228 of the fax block is 0, get no cover
  // page.
  if (!IsFaxJob(job) || DevDataDword(job->faxInfo, 228) == 0) return DOCUMENTEVENT_SUCCESS;
  UIDATA* uidata = FillUiData(printer, &job->dm);
  if (uidata == nullptr) return DOCUMENTEVENT_SUCCESS;
  ScopeGuard release([&] { DestroyUiData(uidata); });
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  if (ppd == nullptr) return DOCUMENTEVENT_FAILURE;
  ScopeGuard unload([&] { UnloadPpdFile(ppd); });
  auto* cover = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, PSDEVMODE_SIZE));
  if (cover == nullptr) return DOCUMENTEVENT_SUCCESS;
  ScopeGuard freeCover([&] { GlobalFree(cover); });
  // The cover starts from the printer's defaults and takes just the fax block from the job, so the
  // job's other settings do not carry over to it.
  SetDefaultDevMode(cover, job->dm.dmDeviceName, ppd, IsMetricCountry(TRUE));
  std::memcpy(cover->faxInfo, job->faxInfo, sizeof cover->faxInfo);
  cover->flags2 |= kJobCoverPage;
  // ResetDC is allowed only between pages, so both switches of the record stand outside the
  // StartPage and EndPage pair.
  ResetDCW(hdc, &cover->dm);
  uidata->devMode = *cover;
  DWORD pages = 0;
  {
    std::lock_guard guard(J().lock);
    JobState& state = StateOf(hdc);
    // Set before StartPage, whose event looks at it. The lock is released first, because that
    // event takes the same mutex on this thread and would otherwise deadlock.
    state.composingCover = true;
    // The cover page counts itself: "pages including this one".
    pages = state.pageCounter + 1;
  }
  StartPage(hdc);
  ComposeFaxCoverPage(hdc, uidata, pages);
  EndPage(hdc);
  {
    std::lock_guard guard(J().lock);
    StateOf(hdc).composingCover = false;
  }
  ResetDCW(hdc, &job->dm);
  return DOCUMENTEVENT_SUCCESS;
}

// The printer's picture DLL beside the language DLL: the frames of the
// manual-duplex instructions.
std::u16string AnimationDllPath(HANDLE printer, const PPDOBJ* ppd) {
  WCHAR language[MAX_PATH] = {}, picture[MAX_PATH] = {};
  GetModuleFileNameW(ghResource, language, MAX_PATH);
  std::u16string path(language);
  // Keeps the folder with its last backslash, so C:\drv\lang.dll becomes C:\drv\. A path without a
  // backslash becomes empty, and the picture DLL is then named without a folder.
  path = path.substr(0, path.rfind(u'\\') == std::u16string::npos ? 0 : path.rfind(u'\\') + 1);
  if (GetBitmapDllName(printer, ppd, picture, MAX_PATH)) path += picture;
  return path;
}

// Finishes the job after the spooler has closed it: frees the redirected path, sends a QDF file on
// to its real destination, shows the manual-duplex instructions, clears the JOBINFO and downloads
// an overlay if the job was one.
int EndDocPost(HANDLE printer, HDC hdc) {
  DWORD size = 0;
  BYTE* info = GetJOBINFO(hdc, &size);
  if (info != nullptr) {
    // The strings used below point into this block, so it is kept until the whole branch is done.
    ScopeGuard freeInfo([&] { GlobalFree(info); });
    HGLOBAL path = JobInfoPointer<void>(info, kJobInfoOutput);
    if (path != nullptr) GlobalFree(path);
    LPCWSTR qdfFile = JobInfoString(info, size, kJobInfoQdfFile);
    if (qdfFile != nullptr) {
      PPDOBJ* ppd = LoadPrinterPpd(printer);
      if (ppd == nullptr) return DOCUMENTEVENT_FAILURE;
      ScopeGuard unload([&] { UnloadPpdFile(ppd); });
      LPCWSTR psFile = JobInfoString(info, size, kJobInfoPsFile);
      LPCWSTR appOutput = JobInfoString(info, size, kJobInfoAppOutput);
      // The second pass goes to the user's file if there is one, else to the application's output
      // name if that has at least 5 units ("out.ps" counts, "LPT1" does not), else to the
      // printer's own port.
      DOC_INFO_1W doc{const_cast<LPWSTR>(JobInfoString(info, size, kJobInfoDocName)),
                      const_cast<LPWSTR>(psFile != nullptr ? psFile
                                         : appOutput != nullptr && lstrlenW(appOutput) >= 5 ? appOutput
                                                                                           : nullptr),
                      nullptr};
      // The front and back pieces are passed on only when the PPD marks the printer as duplexing
      // by hand; otherwise both are null.
      MANUALDUPLEX duplex{0, ppd->manualDuplex != 0 ? ppd->duplexFront : nullptr,
                          ppd->manualDuplex != 0 ? ppd->duplexBack : nullptr};
      if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0) {
        StartPagePrinter(printer);
        RunLocalQDF(printer, ghInstance, qdfFile, &duplex);
        EndPagePrinter(printer);
        EndDocPrinter(printer);
      }
      // Deleted even when StartDocPrinterW failed, so no temporary file stays behind.
      DeleteFileW(qdfFile);
      if (duplex.result != 0) {
        BYTE* devdata = GetDEVDATA(hdc);
        UINT templateId = 5053;
        // Result 1 takes the dialog template from the DEVDATA, or 5051 when that cannot be read;
        // any other non-zero result uses 5053.
        if (duplex.result == 1) templateId = devdata != nullptr ? DevDataDword(devdata, kDevDataDuplexTemplate) : 5051;
        if (devdata != nullptr) GlobalFree(devdata);
        showManualDuplexDlg(GetForegroundWindow(), ghResource, templateId, AnimationDllPath(printer, ppd).c_str());
      }
    }
    // An escape without input makes the graphics DLL drop its JOBINFO, whose output pointer has
    // just been freed.
    ExtEscape(hdc, ESC_SET_JOBINFO, 0, nullptr, 0, nullptr);
  }
  BYTE* devdata = GetDEVDATA(hdc);
  if (devdata != nullptr) {
    if ((DevDataRecord(devdata)->flags1 & kOutputOverlay) != 0) OneStepDloadOverlay(devdata);
    GlobalFree(devdata);
  }
  return DOCUMENTEVENT_SUCCESS;
}

}  // namespace

// Only looks the context up: unlike StateOf it adds no entry, so asking about an unknown context
// leaves the map as it was.
DWORD JobPageCounter(HDC hdc) {
  std::lock_guard guard(J().lock);
  auto it = J().of.find(hdc);
  return it != J().of.end() ? it->second.pageCounter : 0;
}

int WINAPI DrvDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  char trace[160];
  std::snprintf(trace, sizeof trace, "TorvaneDLL--DrvDocumentEvent()\n,%x,%x,%d,%u,%x,%u,%x",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(printer)),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(hdc)), event, static_cast<unsigned>(inSize),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(in)), static_cast<unsigned>(outSize),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(out)));
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
      return CreateDcPre(printer, inSize, in, outSize, out);
    case DOCUMENTEVENT_CREATEDCPOST:
      return CreateDcPost(printer, hdc, inSize, in);
    case DOCUMENTEVENT_STARTDOCPRE:
      return StartDocPre(printer, hdc, in);
    case DOCUMENTEVENT_STARTDOCPOST:
      return StartDocPost(printer, hdc, inSize, in);
    case DOCUMENTEVENT_STARTPAGE: {
      {
        std::lock_guard guard(J().lock);
        JobState& state = StateOf(hdc);
        // The cover page's own StartPage is no page of the application.
        if (state.composingCover) return DOCUMENTEVENT_SUCCESS;
        ++state.pageCounter;
      }
      bool first = false;
      // Runs without the lock, as a call to JobPageCounter from inside it would otherwise deadlock
      // on the same mutex.
      const int result = StartPageEvent(printer, hdc, &first);
      if (first) {
        std::lock_guard guard(J().lock);
        // A first page restarts the count: a counter that had reached 3 goes back to 1, and the
        // next page makes it 2.
        StateOf(hdc).pageCounter = 1;
      }
      return result;
    }
    case DOCUMENTEVENT_ENDDOCPRE:
      return EndDocPre(printer, hdc);
    case DOCUMENTEVENT_ENDDOCPOST:
      return EndDocPost(printer, hdc);
    case DOCUMENTEVENT_DELETEDC: {
      std::lock_guard guard(J().lock);
      // Drops the state with its context, so the map does not grow over the life of the process.
      J().of.erase(hdc);
      return DOCUMENTEVENT_SUCCESS;
    }
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}
