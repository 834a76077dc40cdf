// A stand-in of the PostScript graphics DLL VJKEW1DD: the DDI hooks of a job
// (PDEV, document, pages, reset) and the escapes the UI DLL sends. It keeps
// the job's DEVDATA and JOBINFO, and writes a small PostScript job through
// EngWritePrinter: its own procset, each page in device pixels with the
// origin at the top left, pass-through bytes as they come, and text as
// Helvetica runs. Each escape is recorded in <state>/vjkew1dd.txt.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/support/statelog.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/ddi_eng.h"
#include "win/windows.h"

namespace {

constexpr DWORD kRecordSize = 1804;
constexpr DWORD kDevDataSize = 6412;
constexpr DWORD kDevDataPrinterAt = 1824;
constexpr DWORD kDevDataFirstPageAt = 2228;
constexpr DWORD kDevDataDuplexTemplateAt = 6408;
constexpr DWORD kVersion = 28;
constexpr DWORD kCancelBit = 0x2;
constexpr DWORD kCoverPageBit = 0x80;  // the record of a fax cover page: no stamps on it

// The procset: the names the pass-through PostScript of the UI DLL uses.
constexpr char kProlog[] =
    "%!PS-Adobe-3.0\n"
    "%%Creator: VJKEW1DD\n"
    "%%EndComments\n"
    "%%BeginProlog\n"
    "/NTPSOct95 100 dict dup begin\n"
    "/gs {gsave} bind def\n"
    "/gr {grestore} bind def\n"
    "/MF {findfont exch makefont setfont pop pop} bind def\n"
    "end def\n"
    "%%EndProlog\n";

struct Pdev {
  HANDLE printer = nullptr;
  BYTE record[kRecordSize] = {};
  std::vector<BYTE> devdata = std::vector<BYTE>(kDevDataSize, 0);
  std::vector<BYTE> jobinfo;
  int page = 0;
  bool pageOpen = false;
  bool inForms = false;
  bool stampPass = false;
  bool cancelled = false;
  bool started = false;
};

void Write(Pdev* p, const std::string& text) {
  DWORD written = 0;
  EngWritePrinter(p->printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written);
}

void Log(const char* what, int code) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", code);
  AppendStateLine("vjkew1dd.txt", {what, number});
}

LONG Dpi(const Pdev* p) {
  SHORT quality = 0;
  std::memcpy(&quality, p->record + offsetof(DEVMODEW, dmPrintQuality), sizeof quality);
  return quality > 0 ? quality : 300;
}

// The paper height in points: the record's paper length (tenths of a
// millimetre) when it gives one, else US Letter for paper 1 and A4 otherwise.
double PageHeightPoints(const Pdev* p) {
  SHORT length = 0, paper = 0;
  std::memcpy(&length, p->record + offsetof(DEVMODEW, dmPaperLength), sizeof length);
  std::memcpy(&paper, p->record + offsetof(DEVMODEW, dmPaperSize), sizeof paper);
  if (length > 0) return length * 72.0 / 254.0;
  return paper == 1 ? 792.0 : 842.0;
}

void TakeRecord(Pdev* p, const void* record) {
  std::memcpy(p->record, record, kRecordSize);
  std::memcpy(p->devdata.data() + 4, record, kRecordSize);
  DWORD flags2 = 0;
  std::memcpy(&flags2, p->record + 228, sizeof flags2);
  if ((flags2 & kCancelBit) != 0 && !p->cancelled) {
    p->cancelled = true;
    Write(p, "% the job was cancelled at its first page\n");
  }
}

Pdev* Of(SURFOBJ* pso) { return pso != nullptr ? reinterpret_cast<Pdev*>(pso->dhpdev) : nullptr; }

std::string Escaped(LPCWSTR text, UINT count) {
  std::string out = "(";
  for (UINT i = 0; i < count; ++i) {
    const char16_t c = text[i];
    if (c == u'(' || c == u')' || c == u'\\') out += '\\';
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out + ")";
}

// A two-step read of a block: its size without an output buffer.
ULONG Answer(const std::vector<BYTE>& block, ULONG cjOut, PVOID pvOut) {
  if (block.empty()) return 0;
  if (pvOut == nullptr || cjOut == 0) return static_cast<ULONG>(block.size());
  if (cjOut < block.size()) return 0;
  std::memcpy(pvOut, block.data(), block.size());
  return static_cast<ULONG>(block.size());
}

bool Known(DWORD code) { return code == 8 || code == 19 || (code >= 5001 && code <= 5009); }

DHPDEV WINAPI EnablePdev(DEVMODEW* dm, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG, DEVINFO*, HDEV,
                         LPWSTR, HANDLE printer) {
  if (dm == nullptr || dm->dmSize + dm->dmDriverExtra < kRecordSize) return nullptr;
  auto* p = new Pdev;
  p->printer = printer;
  TakeRecord(p, dm);
  std::memcpy(p->devdata.data() + kDevDataPrinterAt, &printer, sizeof printer);
  const DWORD duplexTemplate = 5051;
  std::memcpy(p->devdata.data() + kDevDataDuplexTemplateAt, &duplexTemplate, sizeof duplexTemplate);
  if (caps != nullptr && cjCaps >= sizeof(ULONG)) std::memset(caps, 0, cjCaps);
  return reinterpret_cast<DHPDEV>(p);
}

void WINAPI CompletePdev(DHPDEV, HDEV) {}

void WINAPI DisablePdev(DHPDEV pdev) { delete reinterpret_cast<Pdev*>(pdev); }

// A reset keeps the job: the new PDEV takes its record, the old one's state.
BOOL WINAPI ResetPdev(DHPDEV oldPdev, DHPDEV newPdev) {
  auto* o = reinterpret_cast<Pdev*>(oldPdev);
  auto* n = reinterpret_cast<Pdev*>(newPdev);
  if (o == nullptr || n == nullptr) return FALSE;
  BYTE record[kRecordSize];
  std::memcpy(record, n->record, kRecordSize);
  n->devdata = o->devdata;
  n->jobinfo = o->jobinfo;
  n->page = o->page;
  n->pageOpen = o->pageOpen;
  n->cancelled = o->cancelled;
  n->started = o->started;
  std::memcpy(n->record, record, kRecordSize);
  std::memcpy(n->devdata.data() + 4, record, kRecordSize);
  return TRUE;
}

BOOL WINAPI StartDoc(SURFOBJ* pso, LPWSTR, DWORD) {
  Pdev* p = Of(pso);
  if (p == nullptr) return FALSE;
  if (!p->started) Write(p, kProlog);
  p->started = true;
  return TRUE;
}

BOOL WINAPI StartPage(SURFOBJ* pso) {
  Pdev* p = Of(pso);
  if (p == nullptr) return FALSE;
  ++p->page;
  p->pageOpen = true;
  const DWORD done = 1;
  std::memcpy(p->devdata.data() + kDevDataFirstPageAt, &done, sizeof done);
  char setup[200];
  std::snprintf(setup, sizeof setup,
                "%%%%Page: %d %d\nNTPSOct95 begin\ngsave\n0 %.2f translate 72 %ld div dup neg scale\n", p->page,
                p->page, PageHeightPoints(p), static_cast<long>(Dpi(p)));
  if (p->cancelled) return TRUE;
  Write(p, setup);
  DWORD flags2 = 0;
  std::memcpy(&flags2, p->record + 228, sizeof flags2);
  if ((flags2 & kCoverPageBit) != 0) return TRUE;
  // The text stamps that the UI DLL defined as forms: the first on the first
  // page, the second (else the first) on the others; none on a cover page.
  Write(p, p->page == 1 ? "userdict /TvrSimpleText1 known {TvrSimpleText1 execform} if\n"
                        : "userdict /TvrSimpleText2 known {TvrSimpleText2 execform} {userdict /TvrSimpleText1 "
                          "known {TvrSimpleText1 execform} if} ifelse\n");
  return TRUE;
}

BOOL WINAPI SendPage(SURFOBJ* pso) {
  Pdev* p = Of(pso);
  if (p == nullptr) return FALSE;
  if (!p->cancelled && p->pageOpen) Write(p, "grestore\nend\nshowpage\n");
  p->pageOpen = false;
  return TRUE;
}

BOOL WINAPI EndDoc(SURFOBJ* pso, FLONG) {
  Pdev* p = Of(pso);
  if (p == nullptr) return FALSE;
  Write(p, "%%EOF\n");
  return TRUE;
}

ULONG WINAPI Escape(SURFOBJ* pso, ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Pdev* p = Of(pso);
  if (p == nullptr) return 0;
  Log("escape", static_cast<int>(code));
  DWORD flag = 0;
  if (pvIn != nullptr && cjIn >= sizeof flag) std::memcpy(&flag, pvIn, sizeof flag);
  switch (code) {
    case 8:
      return pvIn != nullptr && cjIn >= sizeof flag && Known(flag) ? 1 : 0;
    case 19: {
      if (pvIn == nullptr || cjIn < 2) return 0;
      const auto* bytes = static_cast<const BYTE*>(pvIn);
      const ULONG count = static_cast<ULONG>(bytes[0] | bytes[1] << 8);
      if (count > cjIn - 2) return 0;
      if (!p->cancelled) Write(p, std::string(reinterpret_cast<const char*>(bytes + 2), count));
      return count;
    }
    case 5001: p->inForms = flag != 0; return 1;
    case 5002: p->stampPass = flag != 0; return 1;
    case 5003: return Answer(p->devdata, cjOut, pvOut);
    case 5004: return 1;
    case 5005:
      if (pvIn == nullptr || cjIn < kRecordSize) return 0;
      TakeRecord(p, pvIn);
      return 1;
    case 5006:
      if (pvOut == nullptr || cjOut < sizeof(DWORD)) return 0;
      std::memcpy(pvOut, &kVersion, sizeof kVersion);
      return 1;
    case 5007: {
      if (pvIn == nullptr) {
        p->jobinfo.clear();
        return 1;
      }
      DWORD size = 0;
      if (cjIn < 32) return 0;
      std::memcpy(&size, pvIn, sizeof size);
      if (size != cjIn) return 0;
      const auto* bytes = static_cast<const BYTE*>(pvIn);
      p->jobinfo.assign(bytes, bytes + cjIn);
      return 1;
    }
    case 5008: return Answer(p->jobinfo, cjOut, pvOut);
    case 5009: return 1;
    default: return 0;
  }
}

// The hook table, filled when GDI enables the driver.
constinit DRVFN gHooks[9] = {};

template <typename Fn>
DRVFN Hook(ULONG index, Fn fn) {
  return DRVFN{index, reinterpret_cast<PFN>(fn)};
}

}  // namespace

TVR_EXPORT BOOL WINAPI DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
  if (data == nullptr || size < sizeof(DRVENABLEDATA) || engineVersion < DDI_DRIVER_VERSION_NT5) return FALSE;
  const DRVFN hooks[] = {
      Hook(INDEX_DrvEnablePDEV, EnablePdev), Hook(INDEX_DrvCompletePDEV, CompletePdev),
      Hook(INDEX_DrvDisablePDEV, DisablePdev), Hook(INDEX_DrvResetPDEV, ResetPdev),
      Hook(INDEX_DrvStartDoc, StartDoc),     Hook(INDEX_DrvEndDoc, EndDoc),
      Hook(INDEX_DrvStartPage, StartPage),   Hook(INDEX_DrvSendPage, SendPage),
      Hook(INDEX_DrvEscape, Escape),
  };
  static_assert(sizeof hooks == sizeof gHooks);
  for (size_t i = 0; i < sizeof hooks / sizeof hooks[0]; ++i) gHooks[i] = hooks[i];
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  data->c = sizeof gHooks / sizeof gHooks[0];
  data->pdrvfn = gHooks;
  return TRUE;
}

TVR_EXPORT void WINAPI DrvDisableDriver() {}

TVR_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (needed != nullptr) *needed = sizeof(DWORD);
  if (mode != DRVQUERY_USERMODE || buffer == nullptr || size < sizeof(DWORD)) return FALSE;
  *static_cast<DWORD*>(buffer) = TRUE;
  return TRUE;
}

// The text the host saw drawn on the job's context: a Helvetica run at the
// left edge and baseline, in the device pixels of the page (or of the form
// being defined). Nothing while the first stamp pass measures, or outside
// a page and a form.
TVR_EXPORT void WINAPI TvrDrawText(DHPDEV pdev, int x, int baseline, LPCWSTR text, UINT count, int em) {
  auto* p = reinterpret_cast<Pdev*>(pdev);
  if (p == nullptr || text == nullptr || p->cancelled || p->stampPass) return;
  if (!p->pageOpen && !p->inForms) return;
  char head[128];
  std::snprintf(head, sizeof head, "%d %d moveto 0 0[%d 0 0 -%d 0 0] /Helvetica MF ", x, baseline, em, em);
  Write(p, std::string(head) + Escaped(text, count) + " show\n");
}
