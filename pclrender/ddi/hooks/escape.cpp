// The escape body of the renderer in direct mode: the standard escapes that
// applications send (QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH, GETTECHNOLOGY)
// and the private escapes of the PCL UI DLL (codes and WATERMARKREQ in
// pclescape.h). Every input and output is checked against its size first.
#include "pclrender/ddi/hooks/escape.h"

#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "pclescape.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/esccall.h"
#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/hooks/pdev_build.h"
#include "pclrender/device/pcl5cmd.h"

namespace {

// The largest count PASSTHROUGH and SETCOPYCOUNT take: one append to the
// output buffers holds at most 32,767 bytes.
constexpr DWORD kMaxEscCount = 32767;
// Drawing state word (wDrawState): the page's band went out before the
// watermark over the page was drawn.
constexpr WORD kDrawBandSentEarly = 0x0010;
// Manual-duplex flags (dwManualDuplex) that escape 5020 sets: on, the side
// wanted (bits 3-4) and the third kind (bit 5).
constexpr DWORD kDuplexOn = kManualDuplexOn;
constexpr DWORD kDuplexKind1 = 1u << kManualDuplexWantShift;
constexpr DWORD kDuplexKind2 = 2u << kManualDuplexWantShift;
constexpr DWORD kDuplexKind3 = 0x20;
static_assert(kDuplexKind1 == 0x08 && kDuplexKind2 == 0x10);


// The PDEV's output, every append going to the main buffer: what an escape
// writes belongs between the page's commands, not among its deferred text.
void BindMainOutput(PDEV* pdev, PCLOUT* out) {
  BindPdevOutput(pdev, out);
  out->pbText = nullptr;
}

// ---- watermark requests (5000 to 5007) ----

// No request is answered for a converted job, nor while the job's output is
// refused: opening the page would write its header after all.
bool WatermarksOff(const PDEV* pdev) { return pdev->fFollowUp != 0 || pdev->fSuppressed != 0; }

// Opens the page when none is open (page counter and n-up cell index + 1,
// with the page header when `header`); false when output does not flow.
bool OpenPage(PDEV* pdev, bool header) {
  if (!Flowing(pdev)) return false;
  if ((pdev->sOutputState & kOutputPageOpen) == 0) {
    CountNewPage(pdev);
    if (header) {
      PCLOUT out;
      BindPdevOutput(pdev, &out);
      WriteJobHeader(pdev, &out);
    }
    if (Flowing(pdev)) pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState | kOutputPageOpen);
  }
  return Flowing(pdev);
}

// Sends the band drawn so far, once per page, so that the watermark the UI
// DLL draws next lands over the page's raster.
bool SendBandEarly(PDEV* pdev) {
  if ((pdev->wDrawState & kDrawBandSentEarly) == 0) {
    if (!SendBand(pdev)) return false;
    pdev->wDrawState |= kDrawBandSentEarly;
  }
  return Flowing(pdev);
}

ULONG PageStartWatermark(PDEV* pdev, const ESCCALL& call) {
  if (!HasOutput(call, sizeof(WATERMARKREQ))) return kEscFailed;
  if (pdev->watermarkOptions[1] == kWatermarkLayerOver || WatermarksOff(pdev)) {
    return AnswerNoWatermark(call.pbOut, TRUE);
  }
  if (!OpenPage(pdev, true)) return kEscFailed;
  return AnswerWatermark(pdev, WatermarkIdForPage(pdev, pdev->wPageCount), call.pbOut);
}

ULONG PageEndWatermark(PDEV* pdev, const ESCCALL& call) {
  if (!HasOutput(call, sizeof(WATERMARKREQ))) return kEscFailed;
  if (pdev->watermarkOptions[1] == kWatermarkLayerBehind || WatermarksOff(pdev)) {
    return AnswerNoWatermark(call.pbOut, TRUE);
  }
  if (!OpenPage(pdev, false) || !SendBandEarly(pdev)) return kEscFailed;
  return AnswerWatermark(pdev, WatermarkIdForPage(pdev, pdev->wPageCount), call.pbOut);
}

ULONG FormStartWatermark(PDEV* pdev, const ESCCALL& call) {
  if (!HasOutput(call, sizeof(WATERMARKREQ))) return kEscFailed;
  WORD id = 0;
  BYTE layer = 0;
  if (!FormWatermark(pdev, &id, &layer) || layer == kWatermarkLayerOver || WatermarksOff(pdev)) {
    return AnswerNoWatermark(call.pbOut, TRUE);
  }
  if (!OpenPage(pdev, true)) return kEscFailed;
  return AnswerWatermark(pdev, id, call.pbOut);
}

ULONG FormEndWatermark(PDEV* pdev, const ESCCALL& call) {
  if (!HasOutput(call, sizeof(WATERMARKREQ))) return kEscFailed;
  // The early band belongs to this page end; the next page starts afresh.
  const bool bandSent = (pdev->wDrawState & kDrawBandSentEarly) != 0;
  pdev->wDrawState &= static_cast<WORD>(~kDrawBandSentEarly);
  WORD id = 0;
  BYTE layer = 0;
  if (!FormWatermark(pdev, &id, &layer) || layer == kWatermarkLayerBehind || WatermarksOff(pdev)) {
    return AnswerNoWatermark(call.pbOut, TRUE);
  }
  if (!Flowing(pdev)) return kEscFailed;
  if (!bandSent) {
    if (!OpenPage(pdev, false)) return kEscFailed;
    if (!SendBand(pdev) || !Flowing(pdev)) return kEscFailed;
  }
  return AnswerWatermark(pdev, id, call.pbOut);
}

// ---- standard escapes ----

ULONG QueryEscSupport(const PDEV* pdev, const ESCCALL& call) {
  // A query that names no code is answered "not supported": a failure code
  // would read as support to a caller that tests for non-zero.
  if (!HasInput(call, sizeof(WORD))) return kEscUnsupported;
  return IsEscapeSupported(pdev, Get16Le(call.pbIn)) ? kEscDone : kEscUnsupported;
}

ULONG SetCopyCount(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(DWORD))) return kEscFailed;
  const LONG requested = static_cast<LONG>(Get32Le(call.pbIn));
  if (requested < 1 || requested > static_cast<LONG>(kMaxEscCount)) return kEscFailed;
  const WORD copies = static_cast<WORD>(requested);
  // Before the job header nothing may go out: the first page sends the
  // copies with its set-up anyway.
  const BOOL headerSent = (pdev->bChange & kChangeJobHeaderSent) != 0;
  if (copies != pdev->wCopies && headerSent && Flowing(pdev) && pdev->fSuppressed == 0 &&
      pdev->bPdl != kPdlPclXl) {
    PCLOUT out;
    BindMainOutput(pdev, &out);
    PclCmd(&out, '&', 'l', copies, 'X');
    FlushSpoolBuffer(&out);
  }
  pdev->wCopies = copies;
  if (HasOutput(call, sizeof(DWORD))) Put32Le(call.pbOut, static_cast<DWORD>(requested));
  return kEscDone;
}

// The input is a 16-bit count and the bytes. While output is stopped or
// refused, and on every band of a banded page but the first (GDI replays the
// escape per band), the count is answered and nothing is sent. Before the
// first page the job header goes out first.
ULONG PassThrough(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(WORD))) return kEscFailed;
  const WORD count = Get16Le(call.pbIn);
  if (count > kMaxEscCount) return kEscFailed;
  if (!Flowing(pdev) || pdev->fSuppressed != 0 || (pdev->wBandCount > 1 && pdev->wBand != 1)) return count;
  const WORD sent = static_cast<WORD>(std::min<ULONG>(count, call.cjIn - sizeof(WORD)));
  if (sent == 0) return kEscFailed;
  PCLOUT out;
  BindMainOutput(pdev, &out);
  // Bytes passed before the first page follow the job header, which the
  // first page then does not repeat.
  WritePjlJobHeader(pdev, &out);
  FlushSpoolBuffer(&out);
  WriteSpoolBuffer(&out, call.pbIn + sizeof(WORD), static_cast<SHORT>(sent));
  FlushSpoolBuffer(&out);
  return Flowing(pdev) ? sent : kEscFailed;
}

// ---- private escapes ----

ULONG CopyPdevOut(const PDEV* pdev, const ESCCALL& call) {
  if (call.pbOut == nullptr) return kEscFailed;
  std::memcpy(call.pbOut, pdev, std::min<ULONG>(call.cjOut, kPclEscPdevSize));
  return kEscDone;
}

// A new job DEVMODE is taken only as DrvEnablePDEV would take it, and only
// when the bytes given hold all of it; otherwise the copy stays as it was.
ULONG SetJobDevmode(PDEV* pdev, const ESCCALL& call) {
  if (call.cjIn < sizeof(PCLDEVMODE) || pdev->pDevmode == nullptr) return kEscFailed;
  PCLDEVMODE given;
  std::memcpy(&given, call.pbIn, sizeof given);
  const DEVMODEW& pub = given.dmPublic;
  if (CheckPclDevmode(&pub) == nullptr || static_cast<ULONG>(pub.dmSize) + pub.dmDriverExtra > call.cjIn) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return kEscFailed;
  }
  std::memcpy(pdev->pDevmode, &given, sizeof given);
  return kEscDone;
}

// With an output buffer the job's DEVMODE is copied out (an input is then
// ignored); otherwise the input replaces it.
ULONG JobDevmode(PDEV* pdev, const ESCCALL& call) {
  if (call.pbOut != nullptr && call.cjOut != 0) {
    if (pdev->pDevmode == nullptr) return kEscFailed;
    std::memcpy(call.pbOut, pdev->pDevmode, std::min<ULONG>(call.cjOut, kPclEscDevmodeSize));
    return kEscDone;
  }
  if (call.pbIn == nullptr || call.cjIn == 0) return kEscFailed;
  return SetJobDevmode(pdev, call);
}

ULONG RefuseJob(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, 1)) return kEscFailed;
  pdev->fSuppressed = call.pbIn[0];
  return kEscDone;
}

ULONG KeepUiValue(PDEV* pdev, const ESCCALL& call) {
  if (call.pbIn == nullptr || call.cjIn == 0) {
    pdev->dwUiValue = 0;
  } else if (call.cjIn < sizeof(DWORD)) {
    return kEscFailed;
  } else {
    pdev->dwUiValue = Get32Le(call.pbIn);
  }
  return kEscDone;
}

// Mode 0 switches manual duplex off, 1 to 3 choose its kind; the next page
// sends paper, source, orientation and duplex again.
ULONG SetManualDuplex(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(DWORD))) return kEscFailed;
  const DWORD mode = Get32Le(call.pbIn);
  if (mode >= kPclEscManualDuplexModes) return kEscFailed;
  static constexpr DWORD kSet[] = {0, kDuplexOn | kDuplexKind1, kDuplexOn | kDuplexKind2, kDuplexKind3};
  static constexpr DWORD kClear[] = {kDuplexOn | kDuplexKind1 | kDuplexKind2, kDuplexKind2, kDuplexKind1,
                                     kDuplexKind1 | kDuplexKind2};
  pdev->dwManualDuplex = (pdev->dwManualDuplex & ~kClear[mode]) | kSet[mode];
  pdev->bChange |= kChangeSetup | kChangeOrientation | kChangePaper | kChangeSource;
  pdev->bChange2 |= kChange2Duplex;
  pdev->fSetupChanged = 1;
  return kEscDone;
}

// The recorder's page set-up services; their own result, so that a refused
// call is not reported as done.
ULONG PageSetupService(PDEV* pdev, const ESCCALL& call) {
  if (!IsEscapeSupported(pdev, call.iEsc)) return kEscUnsupported;
  return TemfEscape(pdev, call.pso, call.iEsc, call.cjIn, const_cast<BYTE*>(call.pbIn), call.cjOut, call.pbOut);
}

ULONG PrivateEscape(PDEV* pdev, const ESCCALL& call) {
  switch (call.iEsc) {
    case PCLESC_WATERMARK_START: return PageStartWatermark(pdev, call);
    case PCLESC_WATERMARK_END: return PageEndWatermark(pdev, call);
    case PCLESC_FORM_WATERMARK_START: return FormStartWatermark(pdev, call);
    case PCLESC_FORM_WATERMARK_END: return FormEndWatermark(pdev, call);
    case PCLESC_WATERMARK_START_DRAWN:
    case PCLESC_WATERMARK_END_DRAWN:
    case PCLESC_FORM_WATERMARK_START_DRAWN:
    case PCLESC_FORM_WATERMARK_END_DRAWN:
      pdev->fDeferredPageStart = 0;
      return kEscDone;
    case PCLESC_CHECK_RENDERER: return PutDwordAnswer(call, kPclEscInterfaceLevel);
    case PCLESC_NOTHING:
    case PCLESC_FONT_NAMES:
    case PCLESC_SAVE_DEVMODE: return kEscDone;
    case PCLESC_QUERY_RECORDING: return PutDwordAnswer(call, 0);
    case PCLESC_GET_PDEV: return CopyPdevOut(pdev, call);
    case PCLESC_DEVMODE: return JobDevmode(pdev, call);
    case PCLESC_REFUSE_JOB: return RefuseJob(pdev, call);
    case PCLESC_SET_NETCONV: return KeepUiValue(pdev, call);
    case PCLESC_GET_NETCONV: return PutDwordAnswer(call, pdev->dwUiValue);
    case PCLESC_QUERY_METAFILE_PDL: return PutDwordAnswer(call, pdev->bPdl == kPdlMetafile ? 1 : 0);
    case PCLESC_MANUAL_DUPLEX: return SetManualDuplex(pdev, call);
    default: return kEscUnsupported;
  }
}

}  // namespace

ULONG PclEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return 0;
  const ESCCALL call{pso, iEsc, cjIn, static_cast<const BYTE*>(pvIn), cjOut, static_cast<BYTE*>(pvOut)};
  switch (iEsc) {
    case QUERYESCSUPPORT: return QueryEscSupport(pdev, call);
    case SETCOPYCOUNT: return SetCopyCount(pdev, call);
    case PASSTHROUGH: return PassThrough(pdev, call);
    case GETTECHNOLOGY: return GetTechnology(pdev, call);
    default: break;
  }
  if (iEsc >= kTemfEscapeFirst && iEsc <= kTemfEscapeLast) return PageSetupService(pdev, call);
  return PrivateEscape(pdev, call);
}
