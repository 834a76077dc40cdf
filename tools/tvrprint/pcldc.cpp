// GDI's side of a PCL job's DC: the document events of VJKEW2DA in the order
// Windows 2000 sends them, around the enable, document, page, band and reset
// calls of VJKEW2DD, on a platform DC whose escapes go to DrvEscape and
// whose text calls become text of the page being printed.
#include "tools/tvrprint/pcldc.h"

#include <cmath>
#include <cstring>

#include "win/plat.h"
#include "win/printdc.h"

namespace {

using EnablePdevFn = DHPDEV(WINAPI*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                     HANDLE);
using CompletePdevFn = void(WINAPI*)(DHPDEV, HDEV);
using ResetPdevFn = BOOL(WINAPI*)(DHPDEV, DHPDEV);
using DisablePdevFn = void(WINAPI*)(DHPDEV);
using EnableSurfaceFn = HSURF(WINAPI*)(DHPDEV);
using DisableSurfaceFn = void(WINAPI*)(DHPDEV);
using StartDocFn = BOOL(WINAPI*)(SURFOBJ*, LPWSTR, DWORD);
using EndDocFn = BOOL(WINAPI*)(SURFOBJ*, FLONG);
using SurfaceFn = BOOL(WINAPI*)(SURFOBJ*);
using BandFn = BOOL(WINAPI*)(SURFOBJ*, POINTL*);
using EscapeFn = ULONG(WINAPI*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// A page never has more bands than this; more means the driver lost its way.
constexpr int kMostBands = 100000;
// DrvEndDoc's flag of an aborted document.
constexpr FLONG kEndDocAbort = 0x0001;
// The private escape that answers 1 in a 32-bit output while the job is recorded.
constexpr ULONG kEscQueryRecording = 5010;
// A font's weight from which it is bold.
constexpr LONG kBoldWeight = 600;

// The renderer's PDEV, surface and device of one DEVMODE, as GDI enables them.
struct Enabled {
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  GDIINFO gdi{};
  DEVINFO info{};
};

bool EnablePdev(PclDc& dc, PCLDEVMODE& dm, Enabled& e, std::string& error) {
  auto enable = dc.hooks.Get<EnablePdevFn>(INDEX_DrvEnablePDEV);
  if (enable == nullptr || dc.hooks.Get<CompletePdevFn>(INDEX_DrvCompletePDEV) == nullptr ||
      dc.hooks.Get<EnableSurfaceFn>(INDEX_DrvEnableSurface) == nullptr) {
    return error = "DrvEnableDriver gave no DrvEnablePDEV, DrvCompletePDEV or DrvEnableSurface", false;
  }
  WCHAR port[] = u"LPT1:";
  e.pdev = enable(&dm.dmPublic, port, 0, nullptr, sizeof e.gdi, reinterpret_cast<ULONG*>(&e.gdi), sizeof e.info,
                  &e.info, nullptr, const_cast<LPWSTR>(dc.printer->name.c_str()), dc.printer->handle);
  if (e.pdev == nullptr) return error = HostFailed("DrvEnablePDEV", 0), false;
  if (e.gdi.ulHorzRes == 0 || e.gdi.ulVertRes == 0) return error = "DrvEnablePDEV reported an empty page", false;
  e.hdev = PlatDevCreate(&dc.hooks.data, dc.printer->handle);
  if (e.hdev == nullptr) return error = "PlatDevCreate failed", false;
  PlatDevSetPdev(e.hdev, e.pdev);
  // GDI keeps what the driver asked for: its palette, how to dither.
  PlatDevSetInfo(e.hdev, &e.info);
  return true;
}

// A PDEV that did not become the DC's.
void DropPdev(PclDc& dc, Enabled& e) {
  if (e.pdev != nullptr) {
    if (auto fn = dc.hooks.Get<DisablePdevFn>(INDEX_DrvDisablePDEV)) fn(e.pdev);
  }
  if (e.hdev != nullptr) PlatDevDelete(e.hdev);
}

void ReleaseSurface(PclDc& dc) {
  if (dc.pso != nullptr) EngUnlockSurface(dc.pso);
  dc.pso = nullptr;
  if (dc.surface != nullptr) {
    if (auto fn = dc.hooks.Get<DisableSurfaceFn>(INDEX_DrvDisableSurface)) fn(dc.pdev);
  }
  dc.surface = nullptr;
}

void ReleasePdev(PclDc& dc) {
  ReleaseSurface(dc);
  if (dc.pdev != nullptr) {
    if (auto fn = dc.hooks.Get<DisablePdevFn>(INDEX_DrvDisablePDEV)) fn(dc.pdev);
  }
  if (dc.hdev != nullptr) PlatDevDelete(dc.hdev);
  dc.pdev = nullptr;
  dc.hdev = nullptr;
}

// The enabled PDEV becomes the DC's and gets its surface.
bool TakePdev(PclDc& dc, Enabled& e, std::string& error) {
  dc.hdev = e.hdev;
  dc.pdev = e.pdev;
  dc.gdi = e.gdi;
  dc.info = e.info;
  e = Enabled{};
  // Fonts are realized at the device's resolution, as GDI sizes them for a printer DC.
  TvrSetTextResolution(static_cast<LONG>(dc.gdi.ulLogPixelsY));
  dc.hooks.Get<CompletePdevFn>(INDEX_DrvCompletePDEV)(dc.pdev, dc.hdev);
  dc.surface = dc.hooks.Get<EnableSurfaceFn>(INDEX_DrvEnableSurface)(dc.pdev);
  if (dc.surface == nullptr) return error = HostFailed("DrvEnableSurface", 0), false;
  dc.pso = EngLockSurface(dc.surface);
  if (dc.pso == nullptr) return error = "EngLockSurface of the device surface failed", false;
  dc.banding = PlatSurfaceIsBanding(dc.surface) != FALSE;
  return true;
}

// The events' DEVMODE of CREATEDCPRE or RESETDCPRE: a whole PCLDEVMODE.
bool CopyJobDevmode(const PVOID block, PCLDEVMODE& dm, const char* event, std::string& error) {
  const auto* pub = static_cast<const DEVMODEW*>(block);
  if (pub == nullptr || pub->dmSize != kPclPublicSize || pub->dmDriverExtra != kPclDriverExtra) {
    return error = std::string("DrvDocumentEvent ") + event + " gave no job DEVMODE of the PCL driver", false;
  }
  std::memcpy(&dm, block, sizeof dm);
  return true;
}

// ---- the DC's hooks: what the events call on it ----

int HookEscape(void* context, int code, int inSize, const char* in, int outSize, char* out) {
  auto* dc = static_cast<PclDc*>(context);
  auto escape = dc->hooks.Get<EscapeFn>(INDEX_DrvEscape);
  if (escape == nullptr || dc->pso == nullptr || inSize < 0 || outSize < 0) return 0;
  ULONG result = escape(dc->pso, static_cast<ULONG>(code), static_cast<ULONG>(inSize), const_cast<char*>(in),
                        static_cast<ULONG>(outSize), out);
  if (dc->options != nullptr && dc->options->editEscape) {
    dc->options->editEscape(static_cast<ULONG>(code), result, out, outSize);
  }
  return static_cast<int>(result);
}

// A text call of the events as a text call of the page: the font realized
// as the page's text lines realize theirs, at the em and angle it asks for.
TvrCall TextItem(const PLATTEXTOUT& t) {
  auto text = std::make_shared<TvrText>();
  for (int i = 0; i < LF_FACESIZE && t.font.lfFaceName[i] != 0; ++i) {
    text->font.face.push_back(t.font.lfFaceName[i] < 0x80 ? static_cast<char>(t.font.lfFaceName[i]) : '?');
  }
  if (text->font.face.empty()) text->font.face = "Arial";
  text->font.emPixels = t.em > 0 ? t.em : std::abs(t.font.lfHeight);
  text->font.bold = t.font.lfWeight >= kBoldWeight;
  text->font.italic = t.font.lfItalic != 0;
  text->font.angle = static_cast<LONG>(std::lround(t.font.lfEscapement / 10.0));
  text->str.assign(t.text, t.count);
  text->rgb = t.textColor & 0xFFFFFF;
  TvrCall call{};
  call.op = TvrOp::kText;
  call.pts.push_back(POINTL{t.origin.x, t.origin.y});
  call.fillMode = FP_ALTERNATEMODE;
  call.text = std::move(text);
  return call;
}

void HookTextOut(void* context, const PLATTEXTOUT* t) {
  auto* dc = static_cast<PclDc*>(context);
  if (t == nullptr || t->text == nullptr || t->count == 0) return;
  TvrCall call = TextItem(*t);
  if (dc->into != nullptr) {
    dc->into->push_back(std::move(call));
    return;
  }
  // Outside a page (the instruction page at the end of the document) the
  // text goes to the driver at once.
  if (dc->pso == nullptr) return;
  TvrPage page;
  page.calls.push_back(std::move(call));
  std::string why;
  if (!PlayPage(page, dc->pso, POINTL{0, 0}, dc->pso->sizlBitmap, dc->Sheet().page, why) && dc->textError.empty()) {
    dc->textError = why;
  }
}

int HookStartPage(void*) { return SP_ERROR; }
int HookEndPage(void*) { return SP_ERROR; }
BOOL HookResetDC(void*, const DEVMODEW*) { return FALSE; }

// The events print no page and reset no DC of their own: StartPage, EndPage
// and ResetDC on the DC are refused while the host drives the job.
constexpr PLATPRINTERHOOKS kHooks = {HookEscape, HookStartPage, HookEndPage, HookResetDC, nullptr, HookTextOut};

// The drawing once, or once per band on a banding surface, within the
// printable area the driver reported.
bool PlayBands(PclDc& dc, const TvrPage& page, int number, std::string& error) {
  const SIZEL whole = dc.pso->sizlBitmap;
  const SIZEL area = dc.Sheet().page;
  std::string why;
  if (!dc.banding) {
    if (!PlayPage(page, dc.pso, POINTL{0, 0}, whole, area, why)) return error = why + " on page " + std::to_string(number), false;
    auto send = dc.hooks.Get<SurfaceFn>(INDEX_DrvSendPage);
    if (send == nullptr || !send(dc.pso)) return error = HostFailed("DrvSendPage", number), false;
    return true;
  }
  auto start = dc.hooks.Get<BandFn>(INDEX_DrvStartBanding);
  auto next = dc.hooks.Get<BandFn>(INDEX_DrvNextBand);
  POINTL origin{0, 0};
  if (start == nullptr || !start(dc.pso, &origin)) return error = HostFailed("DrvStartBanding", number), false;
  for (int band = 0; origin.x != -1 || origin.y != -1; ++band) {
    if (band == kMostBands) return error = "DrvNextBand never ended page " + std::to_string(number), false;
    if (!PlayPage(page, dc.pso, origin, whole, area, why)) return error = why + " on page " + std::to_string(number), false;
    if (next == nullptr || !next(dc.pso, &origin)) return error = HostFailed("DrvNextBand", number), false;
  }
  return true;
}

}  // namespace

std::string HostFailed(const char* call, int page) {
  std::string text = std::string(call) + " failed";
  if (page > 0) text += " on page " + std::to_string(page);
  return text + " (error " + std::to_string(GetLastError()) + ")";
}

TvrPage PclPageWithEventText(const PclDc& dc, const TvrPage& page) {
  TvrPage whole;
  whole.calls.reserve(dc.under.size() + page.calls.size() + dc.over.size());
  whole.calls.insert(whole.calls.end(), dc.under.begin(), dc.under.end());
  whole.calls.insert(whole.calls.end(), page.calls.begin(), page.calls.end());
  whole.calls.insert(whole.calls.end(), dc.over.begin(), dc.over.end());
  return whole;
}

bool PclDc::Alive() const { return hdc != nullptr && GetMapMode(hdc) != 0; }

int PclDc::Event(int code, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (event == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  return event(printer->handle, hdc, code, inSize, in, outSize, out);
}

PclDc::~PclDc() {
  // DeleteDC: the event while the DC lives, then the driver's disable calls.
  if (created && Alive()) Event(DOCUMENTEVENT_DELETEDC, 0, nullptr);
  ReleasePdev(*this);
  if (Alive()) DeleteDC(hdc);
}

bool CreatePclDc(PclDc& dc, PCLDEVMODE& app, std::string& error) {
  dc.hdc = CreateCompatibleDC(nullptr);
  if (dc.hdc == nullptr || !PlatSetPrinterHooks(dc.hdc, &kHooks, &dc)) return error = HostFailed("CreateDC", 0), false;
  DOCEVENT_CREATEDCPRE pre{const_cast<LPWSTR>(dc.printer->name.c_str()), const_cast<LPWSTR>(dc.printer->name.c_str()),
                           &app.dmPublic, FALSE};
  PVOID block = nullptr;
  if (dc.Event(DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof block, &block) <= 0) {
    return error = HostFailed("DrvDocumentEvent CREATEDCPRE", 0), false;
  }
  dc.created = true;
  if (!CopyJobDevmode(block, dc.dm, "CREATEDCPRE", error)) return false;
  if (dc.options->editDevmode) dc.options->editDevmode(dc.dm);
  Enabled e;
  if (!EnablePdev(dc, dc.dm, e, error) || !TakePdev(dc, e, error)) {
    DropPdev(dc, e);
    return false;
  }
  const int post = dc.Event(DOCUMENTEVENT_CREATEDCPOST, sizeof block, &block);
  if (!dc.Alive()) return error = "DrvDocumentEvent CREATEDCPOST refused the renderer and deleted the DC", false;
  if (post < 0) return error = HostFailed("DrvDocumentEvent CREATEDCPOST", 0), false;
  return true;
}

bool ResetPclDc(PclDc& dc, PCLDEVMODE& app, std::string& error) {
  DEVMODEW* in = &app.dmPublic;
  PVOID block = nullptr;
  if (dc.Event(DOCUMENTEVENT_RESETDCPRE, sizeof in, &in, sizeof block, &block) <= 0) {
    return error = HostFailed("DrvDocumentEvent RESETDCPRE", 0), false;
  }
  PCLDEVMODE dm{};
  if (!CopyJobDevmode(block, dm, "RESETDCPRE", error)) return false;
  if (dc.options->editDevmode) dc.options->editDevmode(dm);
  Enabled e;
  auto reset = dc.hooks.Get<ResetPdevFn>(INDEX_DrvResetPDEV);
  if (!EnablePdev(dc, dm, e, error) || reset == nullptr || !reset(dc.pdev, e.pdev)) {
    if (error.empty()) error = HostFailed("DrvResetPDEV", 0);
    DropPdev(dc, e);
    return false;
  }
  ReleasePdev(dc);
  dc.dm = dm;
  if (!TakePdev(dc, e, error)) return false;
  const int post = dc.Event(DOCUMENTEVENT_RESETDCPOST, sizeof block, &block);
  if (!dc.Alive()) return error = "DrvDocumentEvent RESETDCPOST refused the renderer and deleted the DC", false;
  if (post < 0) return error = HostFailed("DrvDocumentEvent RESETDCPOST", 0), false;
  return true;
}

bool StartPclDoc(PclDc& dc, const std::u16string& docName, DWORD& jobId, std::string& error) {
  DOCINFOW doc{sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
  // The event gets the address of GDI's pointer to the application's DOCINFOW.
  DOCINFOW* docPointer = &doc;
  if (dc.Event(DOCUMENTEVENT_STARTDOCPRE, sizeof docPointer, &docPointer) < 0) {
    return error = HostFailed("DrvDocumentEvent STARTDOCPRE", 0), false;
  }
  DOC_INFO_1W spool{const_cast<LPWSTR>(docName.c_str()), const_cast<LPWSTR>(docPointer->lpszOutput),
                    const_cast<LPWSTR>(u"RAW")};
  jobId = StartDocPrinterW(dc.printer->handle, 1, reinterpret_cast<LPBYTE>(&spool));
  if (jobId == 0) return error = HostFailed("StartDocPrinter", 0), false;
  auto startDoc = dc.hooks.Get<StartDocFn>(INDEX_DrvStartDoc);
  if (startDoc == nullptr || !startDoc(dc.pso, const_cast<LPWSTR>(docName.c_str()), jobId)) {
    error = HostFailed("DrvStartDoc", 0);
    AbortPrinter(dc.printer->handle);
    return false;
  }
  DWORD id = jobId;
  if (dc.Event(DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id) < 0) {
    error = HostFailed("DrvDocumentEvent STARTDOCPOST", 0);
    AbortPclDoc(dc);
    return false;
  }
  return true;
}

// The page events and the driver's page start; the events' text is kept
// for the page's bands.
bool StartPclPage(PclDc& dc, int number, std::string& error) {
  dc.under.clear();
  dc.over.clear();
  dc.into = &dc.under;
  const int started = dc.Event(DOCUMENTEVENT_STARTPAGE, 0, nullptr);
  dc.into = nullptr;
  if (started < 0) return error = HostFailed("DrvDocumentEvent STARTPAGE", number), false;
  auto startPage = dc.hooks.Get<SurfaceFn>(INDEX_DrvStartPage);
  if (startPage == nullptr || !startPage(dc.pso)) return error = HostFailed("DrvStartPage", number), false;
  dc.into = &dc.over;
  const int ended = dc.Event(DOCUMENTEVENT_ENDPAGE, 0, nullptr);
  dc.into = nullptr;
  if (ended < 0) return error = HostFailed("DrvDocumentEvent ENDPAGE", number), false;
  return true;
}

bool PrintPclPage(PclDc& dc, const TvrPage& page, int number, std::string& error) {
  StartPagePrinter(dc.printer->handle);
  bool ok = StartPclPage(dc, number, error);
  if (ok) {
    ok = dc.under.empty() && dc.over.empty() ? PlayBands(dc, page, number, error)
                                             : PlayBands(dc, PclPageWithEventText(dc, page), number, error);
  }
  EndPagePrinter(dc.printer->handle);
  return ok;
}

bool EndPclDoc(PclDc& dc, std::string& error) {
  if (dc.Event(DOCUMENTEVENT_ENDDOCPRE, 0, nullptr) < 0) {
    error = HostFailed("DrvDocumentEvent ENDDOCPRE", 0);
    AbortPclDoc(dc);
    return false;
  }
  if (!dc.textError.empty()) {
    error = "the instruction text: " + dc.textError;
    AbortPclDoc(dc);
    return false;
  }
  auto endDoc = dc.hooks.Get<EndDocFn>(INDEX_DrvEndDoc);
  if (endDoc == nullptr || !endDoc(dc.pso, 0)) {
    error = HostFailed("DrvEndDoc", 0);
    AbortPrinter(dc.printer->handle);
    return false;
  }
  if (!EndDocPrinter(dc.printer->handle)) return error = HostFailed("EndDocPrinter", 0), false;
  if (dc.Event(DOCUMENTEVENT_ENDDOCPOST, 0, nullptr) < 0) return error = HostFailed("DrvDocumentEvent ENDDOCPOST", 0), false;
  return true;
}

void AbortPclDoc(PclDc& dc) {
  dc.Event(DOCUMENTEVENT_ABORTDOC, 0, nullptr);
  if (auto endDoc = dc.hooks.Get<EndDocFn>(INDEX_DrvEndDoc)) endDoc(dc.pso, kEndDocAbort);
  AbortPrinter(dc.printer->handle);
}

bool PclRecording(const PclDc& dc) {
  auto escape = dc.hooks.Get<EscapeFn>(INDEX_DrvEscape);
  DWORD answer = 0;
  return escape != nullptr && escape(dc.pso, kEscQueryRecording, 0, nullptr, sizeof answer, &answer) == 1 &&
         answer == 1;
}
