// DrvDocumentEvent: the document events of a PCL printer DC, from CreateDC
// to DeleteDC. The events themselves keep nothing between calls: what lives
// from one event to the next lives in the renderer's PDEV, read or written
// through the private escapes (and a network conversion's record in the
// job-time programs' own table).
#include "pclui/events/docevents.h"

#include <cstring>

#include "common/scopeguard.h"
#include "pclescape.h"
#include "pclui/events/jobesc.h"
#include "pclui/events/jobprogs.h"
#include "pclui/events/prnevents.h"
#include "win/printdc.h"

namespace {

// The escape block of DOCUMENTEVENT_ESCAPE.
typedef struct _DOCEVENTESCAPE {
  int code;
  int inSize;
  LPCSTR in;
} DOCEVENTESCAPE;
static_assert(sizeof(DOCEVENTESCAPE) == 12);

// The renderer's answer to the interface check and whether it records
// metafiles; false when it does not speak this DLL's escapes.
bool RendererFits(HDC dc, const PCLDEVMODE* devmode, bool* recording) {
  *recording = false;
  if (!EscapeSupported(dc, PCLESC_CHECK_RENDERER)) return true;
  const bool canRecord = EscapeSupported(dc, PCLESC_QUERY_RECORDING);
  DWORD level = 0;
  if (SendPclEscape(dc, PCLESC_CHECK_RENDERER, 0, nullptr, sizeof level, &level) <= 0) return false;
  if (level < kPclEscMinInterfaceLevel) return false;
  if (devmode != nullptr && devmode->graphicsMode == 4 && !canRecord) return false;
  DWORD answer = 0;
  *recording = canRecord && SendPclEscape(dc, PCLESC_QUERY_RECORDING, 0, nullptr, sizeof answer, &answer) > 0 &&
               answer != 0;
  return true;
}

// Hands a recording renderer the names of the DC's TrueType and raster
// families.
void SendFontNames(HDC dc) {
  if (!EscapeSupported(dc, PCLESC_FONT_NAMES)) return;
  FONTENUMCTX context{0, nullptr};
  EnumFontFamiliesW(dc, nullptr, FontFamilyEnumProc, reinterpret_cast<LPARAM>(&context));
  if (context.count == 0) return;
  const DWORD slots = context.count;
  auto* names = static_cast<BYTE*>(GlobalAlloc(GPTR, slots * kFontNameSlot));
  if (names == nullptr) return;
  ScopeGuard freeNames([&] { GlobalFree(names); });
  context = {0, names};
  EnumFontFamiliesW(dc, nullptr, FontFamilyEnumProc, reinterpret_cast<LPARAM>(&context));
  // A family that appeared between the two walks is not sent.
  const DWORD filled = context.count < slots ? context.count : slots;
  SendPclEscape(dc, PCLESC_FONT_NAMES, static_cast<int>(filled * kFontNameSlot), names, 0, nullptr);
}

// CREATEDCPOST and RESETDCPOST: the renderer check, the font names of a
// recording DC and (after a reset) the option records; then the job
// DEVMODE of the PRE event is freed.
int AfterDcCreated(HANDLE printer, HDC dc, PVOID in, bool reset) {
  if (in == nullptr) return -1;
  auto* devmode = *static_cast<PCLDEVMODE**>(in);
  ScopeGuard freeDevmode([&] {
    if (devmode != nullptr) GlobalFree(devmode);
  });
  bool recording = false;
  if (!RendererFits(dc, devmode, &recording)) {
    ShowDocEventError(printer, devmode);
    // The event fails, and the application's further calls on the DC fail
    // from here on.
    DeleteDC(dc);
    return DOCUMENTEVENT_FAILURE;
  }
  if (recording) SendFontNames(dc);
  if (reset && devmode != nullptr) {
    SendOptionRecords(printer, dc, devmode);
    SendPclEscapeIfSupported(dc, PCLESC_WRITE_OPTION_RECORDS, 0, nullptr, 0, nullptr);
  }
  return 1;
}

}  // namespace

int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  auto* context = reinterpret_cast<FONTENUMCTX*>(lParam);
  if (context == nullptr || font == nullptr) return 1;
  if ((fontType & DEVICE_FONTTYPE) != 0 && (fontType & TRUETYPE_FONTTYPE) == 0) return 1;
  if (context->slots != nullptr) {
    auto* slot = reinterpret_cast<WCHAR*>(context->slots + context->count * kFontNameSlot);
    std::memset(slot, 0, kFontNameSlot);
    for (size_t i = 0; i + 1 < LF_FACESIZE && font->lfFaceName[i] != 0; ++i) slot[i] = font->lfFaceName[i];
  }
  context->count++;
  return 1;
}

TVR_EXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                       PVOID out) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      if (out == nullptr || outSize < sizeof(PVOID)) return -1;
      const auto* pre = inSize >= sizeof(DOCEVENT_CREATEDCPRE) ? static_cast<const DOCEVENT_CREATEDCPRE*>(in) : nullptr;
      return PrepareJobDevmode(printer, static_cast<PCLDEVMODE**>(out), pre != nullptr ? pre->pszDevice : nullptr,
                               pre != nullptr ? pre->pdm : nullptr);
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      if (out == nullptr || outSize < sizeof(PVOID)) return -1;
      const DEVMODEW* input = in != nullptr && inSize >= sizeof(PVOID) ? *static_cast<DEVMODEW**>(in) : nullptr;
      return PrepareJobDevmode(printer, static_cast<PCLDEVMODE**>(out), nullptr, input);
    }
    case DOCUMENTEVENT_CREATEDCPOST:
      return AfterDcCreated(printer, dc, in, false);
    case DOCUMENTEVENT_RESETDCPOST:
      return AfterDcCreated(printer, dc, in, true);
    case DOCUMENTEVENT_STARTDOC:
      if (in != nullptr && inSize >= sizeof(PVOID)) SetUpNetworkConversion(printer, dc, static_cast<DOCINFOW**>(in));
      return 1;
    case DOCUMENTEVENT_STARTDOCPOST: {
      const DWORD jobId = in != nullptr && inSize >= sizeof(DWORD) ? *static_cast<const DWORD*>(in) : 0;
      RestoreDocumentOutput(printer, dc);
      LaunchStatusWindow(printer, jobId);
      LaunchTonerMonitor(printer, jobId);
      return 1;
    }
    case DOCUMENTEVENT_STARTPAGE:
      return StartPageEvent(printer, dc);
    case DOCUMENTEVENT_ENDPAGE:
      return EndPageEvent(printer, dc);
    case DOCUMENTEVENT_ENDDOC:
      return EndDocEvent(printer, dc);
    case DOCUMENTEVENT_ENDDOCPOST:
      RunNetworkConversion(printer, dc);
      return ShowManualDuplexInstructions(printer, dc);
    case DOCUMENTEVENT_ABORTDOC:
      // A conversion that will never run leaves no temporary file behind.
      DiscardNetworkConversion(dc);
      return 0;
    case DOCUMENTEVENT_DELETEDC:
      DiscardNetworkConversion(dc);
      return 1;
    case DOCUMENTEVENT_ESCAPE: {
      if (in == nullptr || inSize < sizeof(DOCEVENTESCAPE)) return 1;
      const auto* escape = static_cast<const DOCEVENTESCAPE*>(in);
      if (static_cast<ULONG>(escape->code) == PCLESC_SAVE_DEVMODE && escape->inSize > 0 && escape->in != nullptr)
        SaveEscapeDevmode(printer, reinterpret_cast<const BYTE*>(escape->in), static_cast<ULONG>(escape->inSize));
      return 1;
    }
    default:
      return 0;
  }
}
