// The watermark text requests that the page-start and page-end escapes answer
// in both output modes: which watermark a page gets and the WATERMARKREQ
// record the UI DLL draws from.
#include <cstddef>

#include "byteorder.h"
#include "pclescape.h"
#include "pclrender/ddi/page/docpage.h"

// Writes id 0 and, on request, the scale; the other fields of the record are left as the caller
// had them.
ULONG AnswerNoWatermark(BYTE* out, BOOL withScale) {
  Put16Le(out + offsetof(WATERMARKREQ, wId), 0);
  if (withScale) Put32Le(out + offsetof(WATERMARKREQ, eScale), kWatermarkReqScaleBits);
  return 1;
}

// The page's printable area gives both the half sizes, rounded down (4961 gives 2480), and a clip
// rectangle that starts at 0,0.
ULONG AnswerWatermark(PDEV* pdev, WORD id, BYTE* out) {
  if (id == 0) return AnswerNoWatermark(out, TRUE);
  const LONG width = pdev->pfPage.printableWidth;
  const LONG height = pdev->pfPage.printableLength;
  Put16Le(out + offsetof(WATERMARKREQ, wId), id);
  Put32Le(out + offsetof(WATERMARKREQ, dwHalfWidth), static_cast<DWORD>(width / 2));
  Put32Le(out + offsetof(WATERMARKREQ, dwHalfHeight), static_cast<DWORD>(height / 2));
  Put16Le(out + offsetof(WATERMARKREQ, wResolution), pdev->wResolution);
  BYTE* clip = out + offsetof(WATERMARKREQ, rclClip);
  Put32Le(clip + offsetof(RECTL, left), 0);
  Put32Le(clip + offsetof(RECTL, top), 0);
  Put32Le(clip + offsetof(RECTL, right), static_cast<DWORD>(width));
  Put32Le(clip + offsetof(RECTL, bottom), static_cast<DWORD>(height));
  Put32Le(out + offsetof(WATERMARKREQ, eScale), kWatermarkReqScaleBits);
  // Set only when a watermark is really requested; the id 0 path above leaves the flag alone.
  pdev->fDeferredPageStart = 1;
  return 1;
}

WORD WatermarkIdForPage(const PDEV* pdev, WORD page) {
  // In odd/even mode pages 1, 3 and 5 take option 2 and even pages option 3. Otherwise page 1
  // alone takes option 2.
  const bool first = pdev->watermarkOptions[0] == kWatermarkOddEven ? (page & 1) != 0 : page == 1;
  return first ? pdev->watermarkOptions[2] : pdev->watermarkOptions[3];
}

// On FALSE neither `id` nor `layer` is written, so the caller must not read them then.
BOOL FormWatermark(const PDEV* pdev, WORD* id, BYTE* layer) {
  if (!IsFormPaper(pdev->pfPage.paperId)) return FALSE;
  const bool back = IsBackSide(pdev) != FALSE;
  *id = pdev->formWatermarkIds[back ? 1 : 0];
  *layer = pdev->formWatermarkOptions[back ? 1 : 0];
  return TRUE;
}
