// The printer DC of a PCL job as GDI keeps it: VJKEW2DA's document events
// around VJKEW2DD's PDEV and surface, and a platform DC bound to both, so
// that the events' escapes reach DrvEscape and their text lands in the page.
#pragma once

#include <string>
#include <vector>

#include "pcldevmode.h"
#include "tools/tvrprint/host.h"
#include "tools/tvrprint/pages_impl.h"
#include "tools/tvrprint/setup.h"
#include "win/ddi.h"
#include "win/ddi_driver.h"
#include "win/ddi_eng.h"
#include "win/docevent.h"

using DocumentEventFn = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

// The driver's hooks by index, from its DRVENABLEDATA.
struct PclHooks {
  DRVENABLEDATA data{};
  template <class Fn>
  Fn Get(ULONG index) const {
    for (ULONG i = 0; i < data.c; ++i) {
      if (data.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(data.pdrvfn[i].pfn);
    }
    return nullptr;
  }
};

// One job's DC: what was enabled is released in the reverse order when it
// goes (the DELETEDC event first while the DC lives).
struct PclDc {
  HostPrinter* printer = nullptr;
  const JobOptions* options = nullptr;
  DocumentEventFn event = nullptr;  // the UI DLL's DrvDocumentEvent
  PclHooks hooks;
  HDC hdc = nullptr;
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* pso = nullptr;
  bool banding = false;
  bool created = false;  // CREATEDCPRE answered: DELETEDC is owed
  GDIINFO gdi{};
  DEVINFO info{};
  // The job's DEVMODE as the events prepared it, copied before CREATEDCPOST
  // (or RESETDCPOST) frees theirs.
  PCLDEVMODE dm{};
  // The text the events draw while a page is being printed: at STARTPAGE
  // under the page's content, at ENDPAGE over it; `into` names the list
  // being filled, null outside the page events (text is then drawn at once).
  std::vector<TvrCall> under, over;
  std::vector<TvrCall>* into = nullptr;
  std::string textError;  // the first text call that could not be drawn at once

  PclDc() = default;
  PclDc(const PclDc&) = delete;
  PclDc& operator=(const PclDc&) = delete;
  ~PclDc();
  // The page applications are told of and the sheet it lies on.
  TvrSheet Sheet() const {
    return TvrSheet{SIZEL{static_cast<LONG>(gdi.ulHorzRes), static_cast<LONG>(gdi.ulVertRes)}, gdi.szlPhysSize,
                    gdi.ptlPhysOffset};
  }
  // Whether the UI DLL has not deleted the DC.
  bool Alive() const;
  int Event(int code, ULONG inSize, PVOID in, ULONG outSize = 0, PVOID out = nullptr);
};

// "CALL failed[ on page N] (error E)".
std::string HostFailed(const char* call, int page);

// CreateDC: CREATEDCPRE with the application's DEVMODE `app` (the job's
// DEVMODE comes back), the renderer's DrvEnablePDEV, DrvCompletePDEV and
// DrvEnableSurface on it, CREATEDCPOST. FALSE with the reason (a refused
// CREATEDCPOST, whose DLL deletes the DC, says so).
bool CreatePclDc(PclDc& dc, PCLDEVMODE& app, std::string& error);
// ResetDC between pages: RESETDCPRE with the new application DEVMODE, a new
// PDEV on the job's DEVMODE that comes back, DrvResetPDEV from the old one,
// the old PDEV and surface released, RESETDCPOST.
bool ResetPclDc(PclDc& dc, PCLDEVMODE& app, std::string& error);
// StartDoc: STARTDOCPRE with the DOCINFOW, StartDocPrinter (to where the
// events point lpszOutput), DrvStartDoc, STARTDOCPOST with the job id.
// `jobId` is the spooler's job once it exists, also on failure.
bool StartPclDoc(PclDc& dc, const std::u16string& docName, DWORD& jobId, std::string& error);
// One page: the STARTPAGE event, DrvStartPage, the ENDPAGE event, then the
// page's drawing with the events' text under and over it, once or once per
// band, and the page sent.
bool PrintPclPage(PclDc& dc, const TvrPage& page, int number, std::string& error);
// The page's drawing with the text the events drew at its start (under it)
// and at its end (over it).
TvrPage PclPageWithEventText(const PclDc& dc, const TvrPage& page);
// EndDoc: ENDDOCPRE, DrvEndDoc, EndDocPrinter, ENDDOCPOST.
bool EndPclDoc(PclDc& dc, std::string& error);
// An aborted document: DrvEndDoc with ED_ABORTDOC, the ABORTDOC event and
// AbortPrinter.
void AbortPclDoc(PclDc& dc);
// The private escape that answers 1 while the driver records the job for a
// print processor.
bool PclRecording(const PclDc& dc);
