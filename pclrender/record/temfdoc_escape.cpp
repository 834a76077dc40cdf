// The escape body of recorded mode: the standard escapes (QUERYESCSUPPORT,
// SETCOPYCOUNT, PASSTHROUGH, GETTECHNOLOGY), the private escapes of the PCL
// UI DLL answered from the recorder's state or passed to the direct-mode
// body, and the page set-up services of 16376 to 16383.
#include <cstring>

#include "byteorder.h"
#include "pclescape.h"
#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/pdev/esccall.h"
#include "pclrender/record/temfdoc_impl.h"

namespace {

constexpr SHORT kMostCopies = 9999;
// The option record of the copies, which SETCOPYCOUNT changes.
constexpr WORD kOptionCopies = 3;
// The type and size from TemfPutHead, then three DWORDs at offsets 8, 12 and 16; the caller's
// bytes follow.
constexpr DWORD kPassThroughHead = 20;

// TemfStartDoc sets the state to 1 and an open page adds its own bit, so 0 means no document; a
// negative state counts as not running too.
bool DocumentRunning(const PDEV* pdev) { return pdev->sOutputState > 0; }
bool PageOpen(const PDEV* pdev) { return (pdev->sOutputState & kTemfPageOpen) != 0; }

// Codes answered in recorded mode whatever the language.
bool RecorderOnlyCode(ULONG code) {
  switch (code) {
    case PCLESC_OPTION_RECORDS:
    case PCLESC_WRITE_OPTION_RECORDS:
    case 16376:
    case 16378:
    case 16381:
    case 16382:
    case 16383:
    case PCLESC_INSTRUCTION_PAGE_END:
    case PCLESC_INSTRUCTION_BITMAP:
    case PCLESC_INSTRUCTION_PAGE_QUERY: return true;
    default: return false;
  }
}

// The code asked about is the first DWORD of the input; a shorter input is answered as
// unsupported.
ULONG QueryEscSupport(const PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(DWORD))) return kEscUnsupported;
  const ULONG code = Get32Le(call.pbIn);
  return RecorderOnlyCode(code) || IsEscapeSupported(pdev, code) ? kEscDone : kEscUnsupported;
}

// Keeps the count in two places that must agree, the DEVMODE and the kept option records, and
// answers the count now held, which may be lower than the one asked for: 12000 gives 9999.
ULONG SetCopyCount(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(WORD)) || pdev->pDevmode == nullptr) return kEscFailed;
  const SHORT asked = static_cast<SHORT>(Get16Le(call.pbIn));
  const SHORT copies = asked < kMostCopies ? asked : kMostCopies;
  // A reference, so the store below changes the PDEV's DEVMODE itself and the answer at the end
  // reads it back.
  SHORT& dmCopies = pdev->pDevmode->dmPublic.dmCopies;
  const bool changed = copies != dmCopies;
  if (changed) {
    dmCopies = copies;
    (void)SetOptionRecordValue(pdev, kOptionCopies, static_cast<WORD>(copies), nullptr);
  }
  // Before the first page nothing needs writing here, because the job records of that page bring
  // the option records with the new count. Once a page has been counted they have already gone
  // out, so a changed count sends them again.
  if (DocumentRunning(pdev) && pdev->wPageCount >= 1 && changed) {
    if (TemfSetPageOffset(pdev, pdev->wPageCount)) (void)TemfWriteOptionRecords(pdev);
  }
  if (HasOutput(call, sizeof(DWORD))) Put32Le(call.pbOut, static_cast<DWORD>(static_cast<LONG>(dmCopies)));
  return kEscDone;
}

// The bytes go into the stream as they are; the count is the 16-bit word
// before them, never more than the input holds.
ULONG PassThrough(PDEV* pdev, const ESCCALL& call) {
  if (!HasInput(call, sizeof(WORD))) return kEscFailed;
  const SHORT asked = static_cast<SHORT>(Get16Le(call.pbIn));
  // Without a running document nothing is written, yet the asked count is answered as if it had
  // been taken.
  if (!DocumentRunning(pdev)) return static_cast<ULONG>(static_cast<LONG>(asked));
  const ULONG held = call.cjIn - sizeof(WORD);
  // With cjIn 10 the input holds 8 bytes after the count word, so an asked 20 becomes 8. A count
  // of 0 or less, or an input of the word alone, ends as a failed call.
  const ULONG count = asked > 0 ? (static_cast<ULONG>(asked) < held ? static_cast<ULONG>(asked) : held) : 0;
  if (count == 0) return kEscFailed;
  ++pdev->cPageRecords;
  BYTE head[kPassThroughHead];
  // The record size covers head and data, 28 for 8 bytes, while the DWORD at offset 12 keeps the
  // caller's whole cjIn, here 10.
  TemfPutHead(head, TEMFR_PASSTHROUGH, count + kPassThroughHead);
  Put32Le(head + 8, PASSTHROUGH);
  Put32Le(head + 12, call.cjIn);
  Put32Le(head + 16, call.cjOut);
  if (!TemfPutBytes(pdev, head, sizeof head) || !TemfFlush(pdev)) return kEscFailed;
  if (!TemfPutBytes(pdev, call.pbIn + sizeof(WORD), count) || !TemfFlush(pdev)) return kEscFailed;
  return count;
}

// A start request is refused when the layer is the one drawn over the page, an end request when it
// is the one drawn behind; another layer value lets both through. Page watermarks take their layer
// from the PDEV's options, form watermarks from FormWatermark.
ULONG WatermarkRequest(PDEV* pdev, const ESCCALL& call) {
  if (!HasOutput(call, sizeof(WATERMARKREQ))) return kEscFailed;
  if (!DocumentRunning(pdev)) return kEscFailed;
  const BYTE layer = pdev->watermarkOptions[1];
  if (call.iEsc == PCLESC_WATERMARK_START || call.iEsc == PCLESC_WATERMARK_END) {
    const bool start = call.iEsc == PCLESC_WATERMARK_START;
    if (layer == (start ? kWatermarkLayerOver : kWatermarkLayerBehind)) return AnswerNoWatermark(call.pbOut, FALSE);
    // The page a start request is for is the coming one while none is open.
    const WORD page = start && !PageOpen(pdev) ? static_cast<WORD>(pdev->wPageCount + 1) : pdev->wPageCount;
    // With page 3 counted and closed, a start request looks up page 4 and an end request page 3.
    // An id of 0 means the page has no watermark.
    const WORD id = WatermarkIdForPage(pdev, page);
    return id == 0 ? AnswerNoWatermark(call.pbOut, FALSE) : AnswerWatermark(pdev, id, call.pbOut);
  }
  WORD id = 0;
  BYTE formLayer = 0;
  const bool start = call.iEsc == PCLESC_FORM_WATERMARK_START;
  if (!FormWatermark(pdev, &id, &formLayer) || formLayer == (start ? kWatermarkLayerOver : kWatermarkLayerBehind)) {
    return AnswerNoWatermark(call.pbOut, TRUE);
  }
  return AnswerWatermark(pdev, id, call.pbOut);
}

// A GlobalAlloc copy of the input into *block (freeing the old one); NULL
// when there is no input or no memory.
PVOID KeepCopy(PVOID* block, const ESCCALL& call) {
  // The old block goes first, so an empty input works as a request to clear. On failure *block is
  // left NULL, and callers set their count or size to 0 to match.
  if (*block != nullptr) GlobalFree(*block);
  *block = nullptr;
  if (call.pbIn == nullptr || call.cjIn == 0) return nullptr;
  *block = GlobalAlloc(GMEM_FIXED, call.cjIn);
  if (*block != nullptr) std::memcpy(*block, call.pbIn, call.cjIn);
  return *block;
}

ULONG KeepFontNames(PDEV* pdev, const ESCCALL& call) {
  // Each name takes 64 bytes, so 640 bytes count as 10 names and a partial one at the end is not
  // counted.
  pdev->cFontNames = KeepCopy(&pdev->pFontNames, call) != nullptr ? static_cast<WORD>(call.cjIn / 64) : 0;
  return kEscDone;
}

// The kept size is 16-bit: a block it cannot say is not kept.
ULONG KeepOptionRecords(PDEV* pdev, const ESCCALL& call) {
  // A null pointer leaves the kept records alone, unlike in KeepFontNames; a valid pointer with
  // size 0 drops them.
  if (call.pbIn == nullptr) return kEscDone;
  if (call.cjIn > 0xFFFF) {
    // An empty call makes KeepCopy free the old block and stop there.
    KeepCopy(&pdev->pOptRecs, ESCCALL{});
    pdev->cbOptRecs = 0;
    return kEscDone;
  }
  pdev->cbOptRecs = KeepCopy(&pdev->pOptRecs, call) != nullptr ? static_cast<WORD>(call.cjIn) : 0;
  return kEscDone;
}

// Chooses which page's table entry should point at the records about to be written. With no page
// counted yet, no entry is touched.
ULONG WriteOptionRecordsForPage(PDEV* pdev) {
  if (pdev->wPageCount >= 1) {
    BYTE* current = TemfPageEntry(pdev, pdev->wPageCount);
    // A first DWORD of 0 means the page has no offset yet, so the records become its start.
    // Otherwise they belong to the coming page: with page 2 already placed, entry 3 is set.
    if (current != nullptr && Get32Le(current) == 0) {
      (void)TemfSetPageOffset(pdev, pdev->wPageCount);
    } else {
      (void)TemfSetPageOffset(pdev, pdev->wPageCount + 1u);
    }
  }
  (void)TemfWriteOptionRecords(pdev);
  return kEscDone;
}

ULONG PageSetupService(const PDEV* pdev, const ESCCALL& call) {
  const bool metafileService = call.iEsc == 16377 || call.iEsc == 16379 || call.iEsc == 16380;
  // Both sides are truth values, so this refuses a metafile service in another language and the
  // other services in the metafile language. IsEscapeSupported repeats the same three codes and
  // must change together with this list.
  if (metafileService != (pdev->bPdl == kPdlMetafile)) return kEscUnsupported;
  switch (call.iEsc) {
    case 16376: return GetLastPageFormatInfo(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16377: return NormalizePageSetup(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16379: return ComparePageSetups(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16380: return MergePageSetups(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16381: return CopyDevmode(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16382: return CompareDevmodes(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    case 16383: return GetPageFormatInfo(call.cjIn, call.pbIn, call.cjOut, call.pbOut);
    default: return kEscUnsupported;
  }
}

ULONG PrivateEscape(PDEV* pdev, const ESCCALL& call) {
  switch (call.iEsc) {
    case PCLESC_WATERMARK_START:
    case PCLESC_WATERMARK_END:
    case PCLESC_FORM_WATERMARK_START:
    case PCLESC_FORM_WATERMARK_END: return WatermarkRequest(pdev, call);
    case PCLESC_WATERMARK_START_DRAWN:
    case PCLESC_WATERMARK_END_DRAWN:
    case PCLESC_FORM_WATERMARK_START_DRAWN:
    case PCLESC_FORM_WATERMARK_END_DRAWN:
      // With the flag at 0, TemfEnsurePage no longer opens a page by itself.
      pdev->fDeferredPageStart = 0;
      return kEscDone;
    case PCLESC_CHECK_RENDERER: return PutDwordAnswer(call, kPclEscInterfaceLevel);
    case PCLESC_NOTHING: return kEscDone;
    case PCLESC_QUERY_RECORDING:
      if (HasOutput(call, sizeof(DWORD))) Put32Le(call.pbOut, 1);
      return kEscDone;
    case PCLESC_FONT_NAMES: return KeepFontNames(pdev, call);
    case PCLESC_REFUSE_JOB:
      // Only the first input byte counts; without input the flag keeps its value.
      if (HasInput(call, 1)) pdev->fSuppressed = call.pbIn[0];
      return kEscDone;
    case PCLESC_OPTION_RECORDS: return KeepOptionRecords(pdev, call);
    case PCLESC_WRITE_OPTION_RECORDS: return WriteOptionRecordsForPage(pdev);
    case PCLESC_QUERY_METAFILE_PDL:
      if (HasOutput(call, sizeof(DWORD))) Put32Le(call.pbOut, pdev->bPdl == kPdlMetafile ? 1 : 0);
      return kEscDone;
    case PCLESC_GET_PDEV:
    case PCLESC_DEVMODE:
    case PCLESC_SET_NETCONV:
    case PCLESC_GET_NETCONV:
    case PCLESC_MANUAL_DUPLEX:
    case PCLESC_SAVE_DEVMODE:
      // These go on to the direct-mode body with the caller's surface instead of the PDEV. The
      // cast only undoes the const that ESCCALL put on the input pointer.
      return PclEscape(call.pso, call.iEsc, call.cjIn, const_cast<BYTE*>(call.pbIn), call.cjOut, call.pbOut);
    case PCLESC_INSTRUCTION_PAGE_QUERY: return TemfInstructionQuery(pdev, call.cjOut, call.pbOut);
    // A null pointer brings the length down to 0, so the callee never gets a size without bytes.
    case PCLESC_INSTRUCTION_BITMAP: return TemfInstructionPage(pdev, call.pbIn != nullptr ? call.cjIn : 0, call.pbIn);
    case PCLESC_INSTRUCTION_PAGE_END: return TemfInstructionPageEnd(pdev, call.pbIn != nullptr ? call.cjIn : 0);
    default: return kEscUnsupported;
  }
}

}  // namespace

BOOL IsEscapeSupported(const PDEV* pdev, ULONG code) {
  switch (code) {
    case QUERYESCSUPPORT:
    case SETCOPYCOUNT:
    case PASSTHROUGH:
    case GETTECHNOLOGY: return TRUE;
    default: break;
  }
  // Both range tests rest on the numeric order of the codes, so a new code placed between the ends
  // is reported as supported at once.
  if (code >= PCLESC_WATERMARK_START && code <= PCLESC_REFUSE_JOB) return TRUE;
  if (code >= PCLESC_SET_NETCONV && code <= PCLESC_SAVE_DEVMODE) return TRUE;
  if (code < kTemfEscapeFirst || code > kTemfEscapeLast) return FALSE;
  const bool metafileService = code == 16377 || code == 16379 || code == 16380;
  // 16379 is answered only when the language is the metafile one, 16376 only when it is not.
  return metafileService == (pdev->bPdl == kPdlMetafile);
}

// Bundles the arguments once and tries the standard codes, then the page set-up range, then the
// private codes, where an unknown code ends as unsupported.
ULONG TemfEscape(PDEV* pdev, SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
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
