// Jobs: StartDocPrinter to EndDocPrinter write a job's bytes to its file (the
// output file, a port that is a file path, or the spool folder), and GetJob,
// SetJob and EnumJobs see the queue. Jobs live in memory only.
#include <cstdio>
#include <filesystem>

#include "spooler/spool.h"
#include "win/files.h"
#include "win/process.h"
#include "win/security.h"
#include "win/time.h"

namespace tvr::spool {

namespace {

// Keeps the print queue in one in-memory Queue and turns the printing calls into changes to it. A
// document starts in StartDocT, which opens the host file, adds a Job and puts its id in the
// handle's docJob; the page, write, end and abort calls find the job again through that id. The
// job calls go by printer name instead, listing the matching jobs in id order. A job can vanish
// while its handle still holds the id, so docJob may name a job no longer in the map. The exported
// calls take the spooler lock before touching the queue.
constexpr DWORD kPrintCancelled = 63;  // ERROR_PRINT_CANCELLED

// One document, from StartDocT until it is removed, or ended on a printer that does not keep
// printed jobs. The datatype and devMode are settled at the start, so later changes to the handle
// or printer do not alter them.
struct Job {
  DWORD id = 0;
  Str printer, document, datatype, user, machine;
  // Open from StartDocT until the document ends; NULL in a printed job that is kept, which is why
  // closers test it first.
  std::FILE* file = nullptr;
  std::string hostPath;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD priority = DEF_PRIORITY;
  // StartPagePrinter raises pages and EndPagePrinter raises pagesPrinted, which stays at or below
  // pages; size counts the bytes that WritePrinter really wrote.
  DWORD pages = 0, pagesPrinted = 0, size = 0;
  SYSTEMTIME submitted{};
  std::vector<BYTE> devMode;
};

// The write limit of PlatSpoolerLimitWrite: after `skip` calls, `count`
// calls (-1: all) take at most `maxBytes` bytes.
struct WriteLimit {
  DWORD maxBytes = 0;
  // Zero means no limit is in force, whatever the other two fields hold.
  int count = 0;
  int skip = 0;
};

// All the state of the jobs in one object, so that ResetJobs can clear it by assigning a fresh
// one. Ids start at 1 because a docJob of 0 means no open document.
struct Queue {
  std::map<DWORD, Job> jobs;
  std::map<DWORD, std::string> files;  // every job's file since the reset
  DWORD nextId = 1;
  WriteLimit limit;
  std::vector<DWORD> writeSizes;  // the count asked by every WritePrinter call
};

// Takes no lock itself: the caller must hold the spooler lock for as long as it uses the reference
// or anything inside it.
Queue& Q() {
  static Queue queue;
  return queue;
}

// The bytes this WritePrinter call may take under the write limit.
DWORD LimitedWrite(DWORD asked) {
  WriteLimit& l = Q().limit;
  if (l.count == 0) return asked;
  // Skipped calls pass in full and leave count alone. With maxBytes 10, count 2 and skip 1, four
  // writes of 50 bytes are allowed 50, 10, 10 and 50: the last passes because count has reached 0.
  if (l.skip > 0) {
    --l.skip;
    return asked;
  }
  // A negative count is left as it is, so that limit lasts until it is replaced or the queue is
  // reset.
  if (l.count > 0) --l.count;
  return asked < l.maxBytes ? asked : l.maxBytes;
}

// An id that belongs to another printer's job counts as not found, so a handle cannot reach across
// queues. The pointer holds until the job is erased.
Job* FindJob(StrView printer, DWORD id) {
  auto it = Q().jobs.find(id);
  if (it == Q().jobs.end() || !EqualNoCase(it->second.printer, printer)) return nullptr;
  return &it->second;
}

// Closes a job's file, removes its bytes when asked, and forgets it.
void RemoveJob(DWORD id, bool removeBytes) {
  auto it = Q().jobs.find(id);
  if (it == Q().jobs.end()) return;
  if (it->second.file != nullptr) std::fclose(it->second.file);
  if (removeBytes) {
    // The error code overload does not throw for a file that is missing or cannot be deleted; the
    // job is forgotten either way. The path may be an output file the caller named, not just one
    // in the spool folder.
    std::error_code ec;
    std::filesystem::remove(it->second.hostPath, ec);
  }
  Q().jobs.erase(it);
}

// True for a drive letter, a colon and a backslash: "C:\out.prn" passes, while "LPT1:" and "C:" do
// not.
bool IsFilePort(StrView port) {
  return port.size() >= 3 && port[1] == u':' && port[2] == u'\\' &&
         ((port[0] >= u'A' && port[0] <= u'Z') || (port[0] >= u'a' && port[0] <= u'z'));
}

// The host file of a new job; answers an error code.
DWORD JobPath(const Printer& p, const OptStr& output, DWORD id, std::string& path) {
  // An empty output name counts as none. A given name wins over the printer's port, and the spool
  // folder is used when neither gives a path.
  StrView target = output.present && !output.text.empty() ? StrView(output.text) : StrView();
  if (target.empty() && IsFilePort(p.port)) target = p.port;
  if (!target.empty()) {
    const char* real = PlatRealPath(Utf16ToUtf8(target).c_str());
    if (real == nullptr) return ERROR_INVALID_NAME;
    path = real;
    return ERROR_SUCCESS;
  }
  std::string folder = Utf16ToUtf8(p.name);
  for (char& c : folder) {
    // A slash in the printer name would otherwise make a nested folder: "A/B" is stored under
    // "A_B".
    if (c == '/') c = '_';
  }
  std::filesystem::path dir = std::filesystem::path(PlatStateDir()) / "spool" / folder;
  std::error_code ec;
  // A failure here is not reported at once; it shows when StartDocT cannot open the file and
  // answers ERROR_PATH_NOT_FOUND.
  std::filesystem::create_directories(dir, ec);
  path = (dir / (std::to_string(id) + ".prn")).string();
  return ERROR_SUCCESS;
}

// The computer name with two leading backslashes, as "\\PC1" for PC1. On success GetComputerNameW
// sets size to the length without the terminator, so it can serve as the string length.
Str MachineName() {
  WCHAR name[64];
  DWORD size = 64;
  if (!GetComputerNameW(name, &size)) return u"\\\\TVRHOST";
  return u"\\\\" + Str(name, size);
}

// Returns the new job's id, or 0 with the last error set. The job enters the queue after its file
// is open, so a failed start leaves neither a job nor a changed docJob.
DWORD StartDocT(HANDLE h, DWORD level, const OptStr& doc, const OptStr& output, const OptStr& datatype) {
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  Printer p;
  DWORD rc = PrinterOfHandle(h, &rec, &p);
  if (rc != ERROR_SUCCESS) return SetLastError(rc), 0;
  if (level != 1) return SetLastError(ERROR_INVALID_LEVEL), 0;
  // A handle has one open document at a time; EndDocPrinter or AbortPrinter must clear docJob
  // before the next start.
  if (rec->docJob != 0) return SetLastError(ERROR_INVALID_PRINTER_STATE), 0;
  Job job;
  job.id = Q().nextId;
  rc = JobPath(p, output, job.id, job.hostPath);
  if (rc != ERROR_SUCCESS) return SetLastError(rc), 0;
  // Mode "wb" empties a file already at that path.
  job.file = std::fopen(job.hostPath.c_str(), "wb");
  if (job.file == nullptr) return SetLastError(ERROR_PATH_NOT_FOUND), 0;
  // Raised after the open has succeeded, so a failed start does not use up an id.
  ++Q().nextId;
  job.printer = p.name;
  job.document = doc.text;
  // The caller's datatype comes first, then the handle's, then the printer's. One given as ""
  // still counts as given.
  job.datatype = datatype.present ? datatype.text : !rec->datatype.empty() ? rec->datatype : p.datatype;
  const char* user = PlatCurrentUserName();
  job.user = Utf8ToUtf16(user != nullptr ? user : "");
  job.machine = MachineName();
  job.devMode = !rec->devMode.empty() ? rec->devMode : p.devMode;
  GetSystemTime(&job.submitted);
  // This entry outlasts the job, so PlatJobFile can still name the file after the job has ended or
  // been deleted.
  Q().files[job.id] = job.hostPath;
  rec->docJob = job.id;
  DWORD id = job.id;
  Q().jobs.emplace(id, std::move(job));
  return id;
}

// The open document of a printer handle, with its job (NULL when the job was
// cancelled meanwhile): ERROR_INVALID_HANDLE, ERROR_SPL_NO_STARTDOC.
DWORD OpenDoc(HANDLE h, Handle** rec, Job** job) {
  *rec = FindHandle(h);
  if (*rec == nullptr || (*rec)->server) return ERROR_INVALID_HANDLE;
  // Tested before the lookup, so a handle that never started a document is told apart from one
  // whose job was cancelled.
  if ((*rec)->docJob == 0) return ERROR_SPL_NO_STARTDOC;
  auto it = Q().jobs.find((*rec)->docJob);
  *job = it == Q().jobs.end() ? nullptr : &it->second;
  return ERROR_SUCCESS;
}

// The wide argument as an OptStr, keeping NULL apart from "".
OptStr FromWideOpt(const WCHAR* text) { return OptStr{Str(View(text)), text != nullptr}; }

// Runs work(handle, job) on the open document of h under the spooler lock and
// returns its result; fails as OpenDoc does, and with ERROR_PRINT_CANCELLED
// when needJob and the job was cancelled meanwhile.
template <class Work>
BOOL WithOpenDoc(HANDLE h, bool needJob, Work work) {
  // Held while work runs, so the job pointer cannot be erased by another call meanwhile.
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  Job* job = nullptr;
  DWORD rc = OpenDoc(h, &rec, &job);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  if (needJob && job == nullptr) return Fail(kPrintCancelled);
  return work(*rec, job);
}

// Writes one job record at `at`, its strings and devMode going through the packer. Fields not set
// here stay zero from the r{} start. Level 1 returns early; the callers have already refused
// levels other than 1 and 2.
template <class Ch>
void FillJob(Packer<Ch>& p, BYTE* at, DWORD level, const Job& j, DWORD position) {
  if (level == 1) {
    Rec<Ch, JOB_INFO_1A, JOB_INFO_1W> r{};
    r.JobId = j.id;
    r.pPrinterName = p.Str(j.printer);
    r.pMachineName = p.Str(j.machine);
    r.pUserName = p.Str(j.user);
    r.pDocument = p.Str(j.document);
    r.pDatatype = p.Str(j.datatype);
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = position;
    r.TotalPages = j.pages;
    r.PagesPrinted = j.pagesPrinted;
    r.Submitted = j.submitted;
    Put(at, r);
    return;
  }
  Printer pr;
  // The driver and print processor are read from the printer as it is now, unlike the datatype and
  // devMode kept in the job. The result is not tested: the record is filled from pr either way.
  LoadPrinter(j.printer, pr);
  Rec<Ch, JOB_INFO_2A, JOB_INFO_2W> r{};
  r.JobId = j.id;
  r.pPrinterName = p.Str(j.printer);
  r.pMachineName = p.Str(j.machine);
  r.pUserName = p.Str(j.user);
  r.pDocument = p.Str(j.document);
  r.pNotifyName = p.Str(j.user);
  r.pDatatype = p.Str(j.datatype);
  r.pPrintProcessor = p.Str(pr.printProcessor);
  r.pParameters = p.Str(u"");
  r.pDriverName = p.Str(pr.driver);
  r.pDevMode = reinterpret_cast<decltype(r.pDevMode)>(p.DevMode(j.devMode));
  r.Status = j.status;
  r.Priority = j.priority;
  r.Position = position;
  r.TotalPages = j.pages;
  r.Size = j.size;
  r.Submitted = j.submitted;
  r.PagesPrinted = j.pagesPrinted;
  Put(at, r);
}

// The jobs of a printer in queue order.
std::vector<const Job*> JobsOf(StrView printer) {
  std::vector<const Job*> out;
  // The map is sorted by id, so queue order is the order of starting; priority does not change it.
  // Printed jobs that were kept are listed too.
  for (const auto& [id, job] : Q().jobs) {
    if (EqualNoCase(job.printer, printer)) out.push_back(&job);
  }
  return out;
}

// Finds the job by walking the printer's list rather than with FindJob, because the record also
// needs its position, counted from 1.
template <class Ch>
BOOL GetJobT(HANDLE h, DWORD id, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  DWORD rc = PrinterOfHandle(h, &rec, nullptr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  std::vector<const Job*> jobs = JobsOf(rec->printer);
  for (DWORD i = 0; i < jobs.size(); ++i) {
    if (jobs[i]->id != id) continue;
    DWORD size = level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
    return PackRecords<Ch>(buf, cb, pcbNeeded, size, 1,
                           [&](Packer<Ch>& p, BYTE* at, DWORD) { FillJob(p, at, level, *jobs[i], i + 1); });
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

// Packs up to count jobs, starting at the zero-based index first. *pcReturned stays 0 unless the
// packing succeeds.
template <class Ch>
BOOL EnumJobsT(HANDLE h, DWORD first, DWORD count, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded,
               LPDWORD pcReturned) {
  if (pcbNeeded == nullptr || pcReturned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  DWORD rc = PrinterOfHandle(h, &rec, nullptr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  std::vector<const Job*> jobs = JobsOf(rec->printer);
  // Clamping the start first keeps the subtraction below from wrapping. With 5 jobs, first 3 and
  // count 10 give from 3 and n 2, at positions 4 and 5; first 9 gives from 5 and n 0.
  DWORD from = std::min<DWORD>(first, static_cast<DWORD>(jobs.size()));
  DWORD n = std::min<DWORD>(count, static_cast<DWORD>(jobs.size()) - from);
  DWORD size = level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
  auto fill = [&](Packer<Ch>& p, BYTE* at, DWORD i) { FillJob(p, at, level, *jobs[from + i], from + i + 1); };
  if (!PackRecords<Ch>(buf, cb, pcbNeeded, size, n, fill)) return FALSE;
  *pcReturned = n;
  return TRUE;
}

// Applies the document name and priority first, then the command. The checks come before any
// change, so a refused call leaves the job as it was.
BOOL SetJobT(HANDLE h, DWORD id, DWORD level, const OptStr& document, DWORD priority, DWORD command) {
  std::lock_guard guard(Lock());
  Handle* rec = nullptr;
  DWORD rc = PrinterOfHandle(h, &rec, nullptr);
  if (rc != ERROR_SUCCESS) return Fail(rc);
  Job* job = FindJob(rec->printer, id);
  if (job == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (level > 2) return Fail(ERROR_INVALID_LEVEL);
  if (command > JOB_CONTROL_LAST_PAGE_EJECTED) return Fail(ERROR_INVALID_PRINTER_COMMAND);
  if (level != 0) {
    if (document.present) job->document = document.text;
    // A priority outside the range is ignored without an error, and the rest of the call still
    // applies.
    if (priority >= MIN_PRIORITY && priority <= MAX_PRIORITY) job->priority = priority;
  }
  switch (command) {
    case JOB_CONTROL_PAUSE: job->status |= JOB_STATUS_PAUSED; break;
    case JOB_CONTROL_RESUME: job->status &= ~JOB_STATUS_PAUSED; break;
    case JOB_CONTROL_RESTART: job->status |= JOB_STATUS_RESTART; break;
    case JOB_CONTROL_CANCEL:
    // The job pointer is dead after this. A handle still writing the job keeps its docJob, and its
    // next write fails with ERROR_PRINT_CANCELLED.
    case JOB_CONTROL_DELETE: RemoveJob(id, true); break;
    // Other commands within the range, 0 included, succeed without changing the status.
    default: break;
  }
  return TRUE;
}

// SetJob in either form: the document name and priority come from the
// JOB_INFO_1 or JOB_INFO_2 at pJob (none at level 0), conv turns the record's
// string into an OptStr, and `api` names the call for failure injection.
template <class Info1, class Info2, class Conv>
BOOL SetJobFrom(const char* api, HANDLE h, DWORD id, DWORD level, const BYTE* pJob, DWORD command, Conv conv) {
  if (auto injected = Injected(api)) return Fail(*injected);
  if (level != 0 && pJob == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  OptStr document;
  DWORD priority = 0;
  // The argument serves to pick the record type; its contents are overwritten by the copy from
  // pJob.
  auto read = [&](auto info) {
    std::memcpy(&info, pJob, sizeof info);
    document = conv(info.pDocument);
    priority = info.Priority;
  };
  if (level == 1) read(Info1{});
  // A level above 2 reads nothing here and is refused later in SetJobT.
  if (level == 2) read(Info2{});
  return SetJobT(h, id, level, document, priority, command);
}

}  // namespace

DWORD JobCount(StrView printer) { return static_cast<DWORD>(JobsOf(printer).size()); }

// JobsOf returns a separate list, and erasing one map entry leaves pointers to the others valid,
// so removing while walking it works.
void DeleteJobsOf(StrView printer) {
  for (const Job* j : JobsOf(printer)) RemoveJob(j->id, true);
}

// Changes the name the jobs are matched by; their files stay at the paths chosen at the start.
void RenameJobs(StrView from, StrView to) {
  for (auto& [id, job] : Q().jobs) {
    if (EqualNoCase(job.printer, from)) job.printer = Str(to);
  }
}

// Closes the handle's document and leaves its bytes on disk. Takes no lock: EndDocPrinter calls it
// with the lock held.
void EndDocOfHandle(HANDLE, Handle& handle) {
  auto it = Q().jobs.find(handle.docJob);
  // Cleared before the early return, so that a handle whose job was cancelled can start a new
  // document.
  handle.docJob = 0;
  if (it == Q().jobs.end()) return;
  Job& job = it->second;
  if (job.file != nullptr) std::fclose(job.file);
  job.file = nullptr;
  job.status = JOB_STATUS_PRINTED;
  Printer p;
  // A printer that cannot be loaded counts as not keeping its jobs.
  bool keep = LoadPrinter(job.printer, p) && (p.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) != 0;
  if (!keep) Q().jobs.erase(it);
}

// Closes the open files but deletes none. The fresh Queue also drops the write limit, the write
// log and the file paths, and ids start again from 1.
void ResetJobs() {
  for (auto& [id, job] : Q().jobs) {
    if (job.file != nullptr) std::fclose(job.file);
  }
  Q() = Queue{};
}

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" DWORD WINAPI StartDocPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  if (auto injected = Injected("StartDocPrinterA")) return SetLastError(*injected), 0;
  if (pDocInfo == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  DOC_INFO_1A d;
  std::memcpy(&d, pDocInfo, sizeof d);
  return StartDocT(hPrinter, Level, FromAnsiOpt(d.pDocName), FromAnsiOpt(d.pOutputFile), FromAnsiOpt(d.pDatatype));
}

extern "C" DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  if (auto injected = Injected("StartDocPrinterW")) return SetLastError(*injected), 0;
  if (pDocInfo == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  DOC_INFO_1W d;
  std::memcpy(&d, pDocInfo, sizeof d);
  return StartDocT(hPrinter, Level, FromWideOpt(d.pDocName), FromWideOpt(d.pOutputFile), FromWideOpt(d.pDatatype));
}

extern "C" BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  if (auto injected = Injected("StartPagePrinter")) return Fail(*injected);
  return WithOpenDoc(hPrinter, true, [](Handle&, Job* job) {
    ++job->pages;
    // Swaps spooling for printing and leaves other bits, such as paused, as they are.
    job->status = (job->status & ~JOB_STATUS_SPOOLING) | JOB_STATUS_PRINTING;
    return TRUE;
  });
}

extern "C" BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  if (auto injected = Injected("EndPagePrinter")) return Fail(*injected);
  return WithOpenDoc(hPrinter, true, [](Handle&, Job* job) {
    // An EndPagePrinter without a matching start succeeds but does not count a page.
    if (job->pagesPrinted < job->pages) ++job->pagesPrinted;
    return TRUE;
  });
}

extern "C" BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (auto injected = Injected("WritePrinter")) return Fail(*injected);
  if (pcWritten == nullptr || (pBuf == nullptr && cbBuf != 0)) return Fail(ERROR_INVALID_PARAMETER);
  *pcWritten = 0;
  return WithOpenDoc(hPrinter, true, [&](Handle&, Job* job) {
    // Logs the size asked for, before the limit cuts it.
    Q().writeSizes.push_back(cbBuf);
    const DWORD allowed = LimitedWrite(cbBuf);
    size_t written = allowed == 0 ? 0 : std::fwrite(pBuf, 1, allowed, job->file);
    // Flushed after each write, so the bytes are in the file while the document is still open.
    std::fflush(job->file);
    job->size += static_cast<DWORD>(written);
    *pcWritten = static_cast<DWORD>(written);
    // Measured against the allowed size, not the asked one: with a limit of 100, a write of 250
    // returns TRUE with *pcWritten 100. ERROR_DISK_FULL means the file took fewer bytes than
    // allowed.
    return written == allowed ? TRUE : Fail(ERROR_DISK_FULL);
  });
}

extern "C" BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  if (auto injected = Injected("EndDocPrinter")) return Fail(*injected);
  // No job is needed: a cancelled document must still be ended to free its handle.
  return WithOpenDoc(hPrinter, false, [&](Handle& rec, Job*) {
    EndDocOfHandle(hPrinter, rec);
    return TRUE;
  });
}

extern "C" BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
  if (auto injected = Injected("AbortPrinter")) return Fail(*injected);
  return WithOpenDoc(hPrinter, false, [](Handle& rec, Job*) {
    // Does nothing if the job is already gone; docJob is cleared in both cases.
    RemoveJob(rec.docJob, true);
    rec.docJob = 0;
    return TRUE;
  });
}

extern "C" BOOL WINAPI GetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetJobA")) return Fail(*injected);
  return GetJobT<char>(hPrinter, JobId, Level, pJob, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetJobW")) return Fail(*injected);
  return GetJobT<char16_t>(hPrinter, JobId, Level, pJob, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI SetJobA(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  return SetJobFrom<JOB_INFO_1A, JOB_INFO_2A>("SetJobA", hPrinter, JobId, Level, pJob, Command, FromAnsiOpt);
}

extern "C" BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  return SetJobFrom<JOB_INFO_1W, JOB_INFO_2W>("SetJobW", hPrinter, JobId, Level, pJob, Command, FromWideOpt);
}

extern "C" BOOL WINAPI EnumJobsA(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                 DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumJobsA")) return Fail(*injected);
  return EnumJobsT<char>(hPrinter, FirstJob, NoJobs, Level, pJob, cbBuf, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                 DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumJobsW")) return Fail(*injected);
  return EnumJobsT<char16_t>(hPrinter, FirstJob, NoJobs, Level, pJob, cbBuf, pcbNeeded, pcReturned);
}

// Replaces the whole limit, including what was left of an earlier count or skip; a count of 0
// lifts it.
extern "C" void PlatSpoolerLimitWrite(DWORD maxBytes, int count, int skip) {
  std::lock_guard guard(Lock());
  Q().limit = WriteLimit{maxBytes, count, skip < 0 ? 0 : skip};
}

// Copies at most max sizes but returns the full number logged, so a call with NULL tells how much
// room is needed.
extern "C" DWORD PlatSpoolerWriteSizes(DWORD* sizes, DWORD max) {
  std::lock_guard guard(Lock());
  const std::vector<DWORD>& log = Q().writeSizes;
  for (DWORD i = 0; sizes != nullptr && i < max && i < log.size(); ++i) sizes[i] = log[i];
  return static_cast<DWORD>(log.size());
}

// The pointer leads into the queue's own map and holds until ResetJobs; NULL for an id not started
// since then.
extern "C" const char* PlatJobFile(DWORD jobId) {
  std::lock_guard guard(Lock());
  auto it = Q().files.find(jobId);
  return it == Q().files.end() ? nullptr : it->second.c_str();
}
