// The PostScript job of the print host: GDI's order of events for a job on
// VJKEW1DA's DrvDocumentEvent and the graphics DLL VJKEW1DD's hooks. The job
// is a fax with a cover page and carries one text stamp of the printer's
// list, so that every document event has its work.
#include "tools/tvrprint/psjob.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/procaddr.h"
#include "tools/tvrprint/pages.h"
#include "tools/tvrprint/setup.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/docevent.h"
#include "win/plat.h"
#include "win/printdc.h"

namespace {

namespace fs = std::filesystem;

using DocumentEventFn = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
using EnableDriverFn = BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*);
using EnablePdevFn = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                     HANDLE);
using DisablePdevFn = void(WINAPI*)(DHPDEV);
using ResetPdevFn = BOOL(WINAPI*)(DHPDEV, DHPDEV);
using StartDocFn = BOOL(WINAPI*)(SURFOBJ*, LPWSTR, DWORD);
using EndDocFn = BOOL(WINAPI*)(SURFOBJ*, FLONG);
using SurfaceFn = BOOL(WINAPI*)(SURFOBJ*);
using EscapeFn = ULONG(WINAPI*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using DrawTextFn = void(WINAPI*)(DHPDEV, int, int, LPCWSTR, UINT, int);

// Bytes copied whenever a record is taken over, in RunDevice and HookResetDC. ChooseSampleSettings
// writes at fixed offsets up to byte 1520 (1284 + 236), so this must not shrink below that.
constexpr DWORD kRecordSize = 1804;
constexpr char16_t kPrinterName[] = u"Tvr PS Job";
constexpr char16_t kDriverName[] = u"Torvane PS Job";
// RunDocument writes the page number as a single digit, so this can go no higher than 9.
constexpr int kSamplePages = 2;
// The sample stamp of the printer's list: text, face, style, script, size
// (decipoints), angle, positioned, x, y, metric, underline, strike-out,
// outline, colour, intensity, character set, name.
constexpr char16_t kSampleStamp[] = u"TORVANE SAMPLE,Arial,2,0,480,45,0,0,0,0,0,0,0,0,50,0,TORVANE SAMPLE";

// What GDI keeps for the job's device context.
struct PsDevice {
  DocumentEventFn event = nullptr;
  DRVENABLEDATA hooks{};
  DrawTextFn drawText = nullptr;
  HANDLE printer = nullptr;
  HDC hdc = nullptr;
  // Only dhpdev is filled in. The hooks hand this surface to the driver, and HookResetDC changes
  // its dhpdev in the middle of a job.
  SURFOBJ so{};
  std::vector<BYTE> record;
  template <class Fn>
  Fn Get(ULONG index) const {
    // Looks the hook up by its index, since the driver may list its functions in any order and
    // leave some out. The cast checks nothing: the caller must pair each index with the matching
    // function type. A hook that is not listed gives null, which callers test before the call.
    for (ULONG i = 0; i < hooks.c; ++i) {
      if (hooks.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(hooks.pdrvfn[i].pfn);
    }
    return nullptr;
  }
  DHPDEV Enable(DEVMODEW* dm) const {
    auto enable = Get<EnablePdevFn>(INDEX_DrvEnablePDEV);
    if (enable == nullptr) return nullptr;
    // A local array, because the parameter is a pointer to writable characters.
    WCHAR port[] = u"LPT1:";
    // The zero sizes and null pointers mean that no surface patterns, device capabilities or
    // DEVINFO are asked for; only the PDEV handle is wanted.
    return enable(dm, port, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, const_cast<LPWSTR>(kPrinterName), printer);
  }
  // A negative result is a failure. The two CREATEDC events are held to exactly 1 by RunDevice,
  // and CREATEDCPRE alone passes an output buffer.
  int Event(int code, ULONG inSize, PVOID in, ULONG outSize = 0, PVOID out = nullptr) const {
    return event(printer, hdc, code, inSize, in, outSize, out);
  }
};

int HookEscape(void* context, int code, int inSize, const char* in, int outSize, char* out) {
  auto* dev = static_cast<PsDevice*>(context);
  auto escape = dev->Get<EscapeFn>(INDEX_DrvEscape);
  // A negative size would turn into a huge unsigned one in the casts below (-1 becomes
  // 4294967295). Zero is the answer for an escape that is not supported.
  if (escape == nullptr || inSize < 0 || outSize < 0) return 0;
  return static_cast<int>(escape(&dev->so, static_cast<ULONG>(code), static_cast<ULONG>(inSize),
                                 const_cast<char*>(in), static_cast<ULONG>(outSize), out));
}

// GDI's StartPage: the document event first, then the driver's page.
int HookStartPage(void* context) {
  auto* dev = static_cast<PsDevice*>(context);
  // A refusal here ends the page before the driver's DrvStartPage has run, so no half-started page
  // is left in the driver.
  if (dev->Event(DOCUMENTEVENT_STARTPAGE, 0, nullptr) < 0) return SP_ERROR;
  auto start = dev->Get<SurfaceFn>(INDEX_DrvStartPage);
  return start != nullptr && start(&dev->so) ? 1 : SP_ERROR;
}

int HookEndPage(void* context) {
  auto* dev = static_cast<PsDevice*>(context);
  // The result is not looked at: the page is sent whatever the event returns.
  dev->Event(DOCUMENTEVENT_ENDPAGE, 0, nullptr);
  auto send = dev->Get<SurfaceFn>(INDEX_DrvSendPage);
  return send != nullptr && send(&dev->so) ? 1 : SP_ERROR;
}

// GDI's ResetDC: a new PDEV of the record that takes over the old one's job.
BOOL HookResetDC(void* context, const DEVMODEW* dm) {
  auto* dev = static_cast<PsDevice*>(context);
  if (dm == nullptr) return FALSE;
  // Reads kRecordSize bytes from dm, so the caller must pass a full driver record and not a bare
  // DEVMODEW.
  std::vector<BYTE> record(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + kRecordSize);
  DHPDEV fresh = dev->Enable(reinterpret_cast<DEVMODEW*>(record.data()));
  auto reset = dev->Get<ResetPdevFn>(INDEX_DrvResetPDEV);
  auto disable = dev->Get<DisablePdevFn>(INDEX_DrvDisablePDEV);
  // Both PDEVs must exist at this point, because DrvResetPDEV carries the state of the old one
  // into the new one. On failure only the new one is disabled, and the job goes on with the old.
  if (fresh == nullptr || reset == nullptr || !reset(dev->so.dhpdev, fresh)) {
    if (fresh != nullptr && disable != nullptr) disable(fresh);
    return FALSE;
  }
  // The old PDEV may go only after the reset has succeeded. The surface then points to the new
  // one, so that later pages, text and the final disable in RunDevice reach it.
  if (disable != nullptr) disable(dev->so.dhpdev);
  dev->so.dhpdev = fresh;
  return TRUE;
}

void HookText(void* context, int x, int baseline, LPCWSTR text, UINT count, int em) {
  auto* dev = static_cast<PsDevice*>(context);
  // The PDEV is read at each call, so text after a ResetDC goes to the new one. Without the
  // TvrDrawText export the text is dropped and the job still runs.
  if (dev->drawText != nullptr) dev->drawText(dev->so.dhpdev, x, baseline, text, count, em);
}

constexpr PLATPRINTERHOOKS kHooks = {HookEscape, HookStartPage, HookEndPage, HookResetDC, HookText};

// A driver folder of the job's own in the state folder: the built modules and
// the PPD under a data file name the driver accepts.
bool PreparePsFolder(const std::string& ppd, std::u16string& dataFile, std::string& error) {
  const std::string built = FindDriverDir();
  std::error_code ec;
  // FindDriverDir looks for VJKEW2DD.so only, so the PostScript UI module needs its own check.
  if (built.empty() || !fs::exists(fs::path(built) / "VJKEW1DA.so", ec)) {
    error = "the driver folder (VJKEW1DA.so and its neighbours) was not found: build the drivers or set TVR_DRIVER_DIR";
    return false;
  }
  if (!fs::is_regular_file(ppd, ec)) return error = TvrEscaped(ppd, kTvrMessagePath) + ": the PPD cannot be read", false;
  const fs::path folder = fs::path(PlatStateDir()) / "tvrprint-ps-driver";
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(built, ec)) {
    if (entry.path().extension() == ".so") {
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
  }
  // The PPD gets this fixed name whatever it was called, and replaces the one of an earlier run.
  // The same name goes back in dataFile for the driver's registration.
  fs::copy_file(ppd, folder / "VJKEW1P3.PPD", fs::copy_options::overwrite_existing, ec);
  if (ec || !PlatSetDriverDir(folder.c_str())) {
    return error = "the driver folder " + folder.string() + " cannot be prepared", false;
  }
  dataFile = u"VJKEW1P3.PPD";
  return true;
}

HANDLE InstallPsPrinter(const std::u16string& dataFile, std::string& error) {
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE old = nullptr;
  // A printer left by an earlier run is deleted first, because AddPrinterW fails on a name already
  // in use. Deleting needs the full access asked for above.
  if (OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &old, &all)) {
    DeletePrinter(old);
    ClosePrinter(old);
  }
  DRIVER_INFO_2W driver{};
  // Version 3 matches the "3" subfolder in which DriverFilePath looks for the modules.
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kDriverName);
  driver.pDriverPath = const_cast<LPWSTR>(u"VJKEW1DD.DLL");
  driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(u"VJKEW1DA.DLL");
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) {
    error = "AddPrinterDriver failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(kPrinterName);
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = driver.pName;
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer == nullptr) {
    error = "AddPrinter failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  // The sample stamp, in the printer's list.
  const DWORD count = 1;
  // The count must agree with the numbered values that follow: 1 goes with "Watermark1" alone.
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"Number of Watermark Strings"), REG_DWORD,
                  reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&count)), sizeof count);
  // sizeof counts bytes and takes in the closing null, which a REG_SZ value should carry.
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"Watermark1"), REG_SZ,
                  reinterpret_cast<LPBYTE>(const_cast<char16_t*>(kSampleStamp)), sizeof kSampleStamp);
  return printer;
}

// Writes UTF-16 low byte first into a field of `most` characters. It stores at most `most` - 1 of
// them and no terminator, so the field must be zeroed beforehand. With 40, up to 39 characters are
// written and the last two bytes stay zero.
void PutWide(BYTE* at, const char16_t* text, size_t most) {
  for (size_t i = 0; i + 1 < most && text[i] != 0; ++i) {
    at[2 * i] = static_cast<BYTE>(text[i]);
    at[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

// The sample job's choices in its record: the stamp on every page from the
// printer's list, and a fax with a cover page to a sample recipient.
void ChooseSampleSettings(std::vector<BYTE>& record) {
  BYTE* r = record.data();
  std::memset(r + 420, 0, 80);
  PutWide(r + 420, u"TORVANE SAMPLE", 40);
  const DWORD one = 1;
  std::memcpy(r + 580, &one, 4);
  DWORD flags1 = 0;
  std::memcpy(&flags1, r + 224, 4);
  // Replaces the low ten bits with 0x10 and keeps the rest: 0xFC03 becomes 0xFC10.
  flags1 = (flags1 & ~0x3FFu) | 0x10;
  std::memcpy(r + 224, &flags1, 4);
  BYTE* fax = r + 1284;
  // Clears the whole fax block, which also terminates the strings below. The fields do not
  // overlap: 31 characters fill bytes 0 to 61, 61 fill 62 to 183, 21 fill 184 to 225, and the two
  // DWORDs stand at 228 and 232.
  std::memset(fax, 0, 236);
  PutWide(fax, u"Sample recipient", 31);
  PutWide(fax + 62, u"0123456789", 61);
  PutWide(fax + 184, u"Sample sender", 21);
  std::memcpy(fax + 228, &one, 4);
  const DWORD coverFlags = 0x1;
  std::memcpy(fax + 232, &coverFlags, 4);
}

// Reads the last error at the time of the call, so it must come straight after the call that
// failed, before another one can change the value.
std::string Failed(const char* what) { return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")"; }

// Runs the job from STARTDOCPRE to ENDDOCPOST and returns at the first failure without closing the
// document. The caller still sends DELETEDC and disables the PDEV.
int RunDocument(PsDevice& dev, JobResult& result, std::string& error) {
  std::u16string docName = u"sample-job";
  DOCINFOW doc{sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
  if (dev.Event(DOCUMENTEVENT_STARTDOCPRE, sizeof doc, &doc) < 0) return error = "DrvDocumentEvent STARTDOCPRE failed", kExitPrintFailed;
  // lpszOutput is read only after the event, which was given the address of doc, so a change the
  // driver makes to it counts here.
  DOC_INFO_1W spool{const_cast<LPWSTR>(docName.c_str()), const_cast<LPWSTR>(doc.lpszOutput), const_cast<LPWSTR>(u"RAW")};
  // The spooler's job has to be opened first, since DrvStartDoc takes its id. Zero means failure.
  result.jobId = StartDocPrinterW(dev.printer, 1, reinterpret_cast<LPBYTE>(&spool));
  if (result.jobId == 0) return error = Failed("StartDocPrinter"), kExitPrintFailed;
  auto startDoc = dev.Get<StartDocFn>(INDEX_DrvStartDoc);
  if (startDoc == nullptr || !startDoc(&dev.so, docName.data(), result.jobId)) return error = Failed("DrvStartDoc"), kExitPrintFailed;
  DWORD jobId = result.jobId;
  dev.Event(DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId);
  for (int page = 1; page <= kSamplePages; ++page) {
    // StartPage, TextOutW and EndPage come back through kHooks, which RunPsJob has set on this DC,
    // and so reach the driver with the document events in their place.
    if (StartPage(dev.hdc) <= 0) return error = Failed("StartPage"), kExitPrintFailed;
    const std::u16string line = u"Sample page " + std::u16string(1, static_cast<char16_t>(u'0' + page));
    TextOutW(dev.hdc, 300, 300, line.c_str(), static_cast<int>(line.size()));
    if (EndPage(dev.hdc) <= 0) return error = Failed("EndPage"), kExitPrintFailed;
  }
  result.pages = kSamplePages;
  if (dev.Event(DOCUMENTEVENT_ENDDOCPRE, 0, nullptr) < 0) return error = "DrvDocumentEvent ENDDOCPRE failed", kExitPrintFailed;
  auto endDoc = dev.Get<EndDocFn>(INDEX_DrvEndDoc);
  if (endDoc == nullptr || !endDoc(&dev.so, 0)) return error = Failed("DrvEndDoc"), kExitPrintFailed;
  // Closed after DrvEndDoc, so that the spool job is still open for anything the driver writes at
  // the end of the document.
  if (!EndDocPrinter(dev.printer)) return error = Failed("EndDocPrinter"), kExitPrintFailed;
  dev.Event(DOCUMENTEVENT_ENDDOCPOST, 0, nullptr);
  return kExitOk;
}

int RunDevice(PsDevice& dev, JobResult& result, std::string& error) {
  DOCEVENT_CREATEDCPRE pre{const_cast<LPWSTR>(kDriverName), const_cast<LPWSTR>(kPrinterName), nullptr, FALSE};
  PVOID block = nullptr;
  // The event answers with the address of a record, hence the pointer to a pointer. A result of 1
  // with a null address is still a failure.
  if (dev.Event(DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof block, &block) != 1 || block == nullptr) {
    return error = "DrvDocumentEvent CREATEDCPRE gave no record", kExitPrintFailed;
  }
  dev.record.assign(static_cast<BYTE*>(block), static_cast<BYTE*>(block) + kRecordSize);
  // The choices go into the copy before the PDEV is made from it; a change made later would not be
  // in the record that DrvEnablePDEV reads.
  ChooseSampleSettings(dev.record);
  dev.so.dhpdev = dev.Enable(reinterpret_cast<DEVMODEW*>(dev.record.data()));
  if (dev.so.dhpdev == nullptr) return error = "DrvEnablePDEV of VJKEW1DD failed", kExitPrintFailed;
  SHORT dpi = 0;
  std::memcpy(&dpi, dev.record.data() + offsetof(DEVMODEW, dmPrintQuality), sizeof dpi);
  // dmPrintQuality can hold a negative quality code instead of a resolution: -4 gives 300 here,
  // while 600 stays 600.
  TvrSetTextResolution(dpi > 0 ? dpi : 300);
  int rc = kExitOk;
  // Hands back the block from CREATEDCPRE itself, not the edited copy.
  if (dev.Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block) != 1) {
    rc = kExitPrintFailed;
    error = "DrvDocumentEvent CREATEDCPOST refused the graphics DLL";
  }
  // A refused CREATEDCPOST skips the document but not the clean-up below, because the PDEV already
  // exists.
  if (rc == kExitOk) rc = RunDocument(dev, result, error);
  dev.Event(DOCUMENTEVENT_DELETEDC, 0, nullptr);
  // This may be a different PDEV from the one enabled above, if HookResetDC has replaced it.
  if (auto disable = dev.Get<DisablePdevFn>(INDEX_DrvDisablePDEV)) disable(dev.so.dhpdev);
  return rc;
}

}  // namespace

int RunPsJob(const JobOptions& o, JobResult& result, std::string& error) {
  const std::string output = o.output.empty() ? "sample-job-ps.prn" : o.output;
  std::u16string dataFile;
  // Must come before the printer is installed and the modules are loaded, since both depend on the
  // driver folder set here.
  if (!PreparePsFolder(o.ppd, dataFile, error)) return kExitFile;
  PsDevice dev;
  dev.printer = InstallPsPrinter(dataFile, error);
  if (dev.printer == nullptr) return kExitPrintFailed;
  result.model = HostNarrow(kDriverName);
  result.printer = HostNarrow(kPrinterName);
  result.language = "PostScript";
  HostModule ui, graphics;
  ui.handle = LoadLibraryW(DriverFilePath(u"VJKEW1DA.DLL").c_str());
  graphics.handle = LoadLibraryW(DriverFilePath(u"VJKEW1DD.DLL").c_str());
  dev.event = ui.handle != nullptr ? GetProcAs<DocumentEventFn>(ui.handle, "DrvDocumentEvent") : nullptr;
  auto enable = graphics.handle != nullptr ? GetProcAs<EnableDriverFn>(graphics.handle, "DrvEnableDriver") : nullptr;
  dev.drawText = graphics.handle != nullptr ? GetProcAs<DrawTextFn>(graphics.handle, "TvrDrawText") : nullptr;
  int rc = kExitOk;
  // DrvEnableDriver fills dev.hooks, and Get finds nothing until it has. TvrDrawText is not
  // required here, as HookText copes without it.
  if (dev.event == nullptr || enable == nullptr || !enable(0x00030000, sizeof dev.hooks, &dev.hooks)) {
    error = "VJKEW1DA's DrvDocumentEvent or VJKEW1DD's DrvEnableDriver cannot be had";
    rc = kExitPrintFailed;
  }
  if (rc == kExitOk) {
    dev.hdc = CreateCompatibleDC(nullptr);
    // The hooks keep the address of dev as their context, so dev must outlive the DC. They are set
    // before RunDevice, whose page calls depend on them.
    PlatSetPrinterHooks(dev.hdc, &kHooks, &dev);
    rc = RunDevice(dev, result, error);
    // Deleted only after RunDevice, because its last event, DELETEDC, still passes this handle.
    DeleteDC(dev.hdc);
  }
  ClosePrinter(dev.printer);
  if (rc != kExitOk) return rc;
  // The id was set by RunDocument, and a job that failed has already returned above.
  const char* spooled = PlatJobFile(result.jobId);
  if (spooled == nullptr) return error = "the spooler kept no file of the job", kExitPrintFailed;
  std::error_code ec;
  fs::copy_file(spooled, output, fs::copy_options::overwrite_existing, ec);
  if (ec) return error = TvrEscaped(output, kTvrMessagePath) + ": " + ec.message(), kExitFile;
  // The spool file is removed only once the copy has succeeded, so a failed copy leaves the job's
  // data in place.
  fs::remove(spooled, ec);
  result.bytes = fs::file_size(output, ec);
  result.output = fs::absolute(output, ec).lexically_normal().string();
  return kExitOk;
}
