// The fixture of the document-event tests: the printer, the renderer's DC
// and the recorder of the escapes it answered.
#include "docrig.h"

#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "pclescape.h"
#include "pclui/events/docevents.h"
#include "pclui/interface/dllinit.h"
#include "tvrtest.h"
#include "win/ddi_eng.h"
#include "win/user.h"

namespace {

using EnableDriverFn = BOOL(WINAPI*)(ULONG, ULONG, DRVENABLEDATA*);
using EnablePdevFn = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                     HANDLE);
using DisablePdevFn = void(WINAPI*)(DHPDEV);
using EscapeFn = ULONG(WINAPI*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// Codes from 0x7FFFFFF0 up are written in hex with capital letters and the rest in decimal, for
// example 0x7FFFFFF8 and 5008. The expected lists compare these texts exactly, so the format must
// not change.
std::string CodeName(ULONG code) {
  char text[16];
  if (code >= 0x7FFFFFF0)
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(code));
  else
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(code));
  return text;
}

// Receives each escape sent to the hooked DC, with the RendererDc as context. It gets the answer
// from the test's override or else from the renderer's DrvEscape, records the call and returns
// that answer to the sender.
int HookEscape(void* context, int code, int inSize, const char* in, int outSize, char* out) {
  auto* rdc = static_cast<RendererDc*>(context);
  SentEscape sent;
  sent.inSize = inSize;
  sent.outSize = outSize;
  // Copies the input, because the sender's buffer need not outlive the call, while the tests look
  // at it afterwards.
  if (in != nullptr && inSize > 0) sent.in.assign(in, in + inSize);
  // A support query carries the code it asks about in its first four input bytes, so asking about
  // 5008 is recorded as ?5008. With less input it is recorded under its own code.
  sent.name = code == QUERYESCSUPPORT && in != nullptr && inSize >= 4
                  ? "?" + CodeName(Get32Le(reinterpret_cast<const BYTE*>(in)))
                  : CodeName(static_cast<ULONG>(code));
  int answer = 0;
  const ULONG asked =
      code == QUERYESCSUPPORT && in != nullptr && inSize >= 4 ? Get32Le(reinterpret_cast<const BYTE*>(in)) : 0;
  // An override that returns false leaves the call to the renderer, whose answer replaces whatever
  // the override wrote there. A renderer without DrvEscape counts as answering 0.
  if (!(rdc->override && rdc->override(code, asked, outSize, out, &answer))) {
    auto escape = rdc->Get<EscapeFn>(INDEX_DrvEscape);
    answer = escape == nullptr ? 0
                               : static_cast<int>(escape(&rdc->so, static_cast<ULONG>(code), static_cast<ULONG>(inSize),
                                                         const_cast<char*>(in), static_cast<ULONG>(outSize), out));
  }
  sent.answer = answer;
  rdc->sent.push_back(std::move(sent));
  return answer;
}

constexpr PLATPRINTERHOOKS kHooks = {HookEscape, nullptr, nullptr, nullptr, nullptr};

}  // namespace

std::vector<std::string> RendererDc::Names() const {
  std::vector<std::string> names;
  for (const SentEscape& s : sent) names.push_back(s.name);
  return names;
}

// Searches from the end. The pointer leads into the list, so it is good only until another escape
// is recorded or CloseDc clears the list.
const SentEscape* RendererDc::Last(const std::string& name) const {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

void DocEventsTest::SetUp() {
  ModelTest::SetUp();
  InitializeCriticalSection(&gPclUiLock);
  printer_ = InstallTestPrinter(kDocPrinter, kDocDriver);
  ASSERT_NE(printer_, nullptr);
  PlatClearMessageBoxes();
}

// Also runs after a SetUp or test that stopped halfway, so the parts that were never opened are
// skipped. The order is the reverse of SetUp.
void DocEventsTest::TearDown() {
  CloseDc();
  if (printer_ != nullptr) ClosePrinter(printer_);
  DeleteCriticalSection(&gPclUiLock);
  ModelTest::TearDown();
}

// Runs the PRE event without a DC and returns its job DEVMODE as bytes, or an empty vector on
// failure. The block is freed here, because no POST event follows to free it.
std::vector<BYTE> DocEventsTest::PrepareDevmode(const DEVMODEW* input) {
  WCHAR device[] = u"Tvr DocEvents";
  DOCEVENT_CREATEDCPRE pre{nullptr, device, const_cast<DEVMODEW*>(input), FALSE};
  PCLDEVMODE* job = nullptr;
  if (DrvDocumentEvent(printer_, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof job, &job) != 1 ||
      job == nullptr)
    return {};
  std::vector<BYTE> bytes(reinterpret_cast<BYTE*>(job), reinterpret_cast<BYTE*>(job) + sizeof *job);
  GlobalFree(job);
  return bytes;
}

// Loads the renderer, lets it fill its function table and enables a PDEV with the given DEVMODE.
// Each step needs the one before. After a failure the parts already made stay in rdc_ for CloseDc
// to release.
bool DocEventsTest::OpenDc(std::vector<BYTE>& devmode) {
  rdc_.dll = LoadLibraryA("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DD.DLL");
  if (rdc_.dll == nullptr) {
    ADD_FAILURE() << "VJKEW2DD cannot be loaded: " << GetLastError();
    return false;
  }
  auto enable = GetProcAs<EnableDriverFn>(rdc_.dll, "DrvEnableDriver");
  if (enable == nullptr || !enable(0x00030000, sizeof rdc_.hooks, &rdc_.hooks)) return false;
  auto pdevEnable = rdc_.Get<EnablePdevFn>(INDEX_DrvEnablePDEV);
  if (pdevEnable == nullptr) return false;
  GDIINFO gdi{};
  DEVINFO info{};
  WCHAR port[] = u"LPT1:";
  rdc_.pdev = pdevEnable(reinterpret_cast<DEVMODEW*>(devmode.data()), port, 0, nullptr, sizeof gdi,
                         reinterpret_cast<ULONG*>(&gdi), sizeof info, &info, nullptr,
                         const_cast<LPWSTR>(kDocPrinter), printer_);
  if (rdc_.pdev == nullptr) {
    ADD_FAILURE() << "DrvEnablePDEV failed: " << GetLastError();
    return false;
  }
  // DrvEscape is given a surface, and this field is how it gets to the PDEV.
  rdc_.so.dhpdev = rdc_.pdev;
  rdc_.dc = CreateCompatibleDC(nullptr);
  // From here on, escapes on this plain memory DC go to HookEscape, with rdc_ as their context.
  if (rdc_.dc == nullptr || !PlatSetPrinterHooks(rdc_.dc, &kHooks, &rdc_)) return false;
  dcOpen_ = true;
  return true;
}

void DocEventsTest::CloseDc() {
  // An event may have deleted the DC already, as a failed renderer check does, so the handle is
  // tested before it is deleted.
  if (rdc_.dc != nullptr && GetObjectType(rdc_.dc) != 0) DeleteDC(rdc_.dc);
  rdc_.dc = nullptr;
  if (rdc_.pdev != nullptr) {
    // Has to come before the library is freed, since the function called lies in it.
    if (auto disable = rdc_.Get<DisablePdevFn>(INDEX_DrvDisablePDEV)) disable(rdc_.pdev);
  }
  rdc_.pdev = nullptr;
  if (rdc_.dll != nullptr) {
    if (auto disable = GetProcAs<void(WINAPI*)()>(rdc_.dll, "DrvDisableDriver")) disable();
    FreeLibrary(rdc_.dll);
  }
  rdc_.dll = nullptr;
  rdc_.sent.clear();
  rdc_.override = nullptr;
  dcOpen_ = false;
}

int DocEventsTest::Event(int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  return DrvDocumentEvent(printer_, rdc_.dc, event, inSize, in, outSize, out);
}

// Calls DrvEscape directly and not through the DC, so the request does not appear among the
// recorded escapes. An answer of 0 gives an empty vector.
std::vector<BYTE> DocEventsTest::RendererDevmode() {
  std::vector<BYTE> bytes(sizeof(PCLDEVMODE));
  auto escape = rdc_.Get<EscapeFn>(INDEX_DrvEscape);
  if (escape == nullptr || escape(&rdc_.so, PCLESC_DEVMODE, 0, nullptr, static_cast<ULONG>(bytes.size()),
                                  bytes.data()) == 0)
    return {};
  return bytes;
}

// Neither this nor the two readers below check the range, so callers test the size of the bytes
// first.
WORD WordAt(const std::vector<BYTE>& bytes, size_t at) { return Get16Le(bytes.data() + at); }
DWORD DwordAt(const std::vector<BYTE>& bytes, size_t at) { return Get32Le(bytes.data() + at); }
std::string TextAt(const std::vector<BYTE>& bytes, size_t at, size_t width) {
  std::string text(reinterpret_cast<const char*>(bytes.data() + at), width);
  // Cuts at the first NUL. Without one the whole width is returned, so a 41-byte field that lost
  // its terminator shows up as 41 characters.
  return text.substr(0, text.find('\0'));
}
