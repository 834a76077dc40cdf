// The page, document, escape and band hooks of the hook layer, and the reset
// and spool-type hooks: the same PDEV checks as the drawing hooks.
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"

// Guards the page, document, escape and banding calls and routes them to the recorder or the
// renderer by the PDEV's output mode. The surface hooks first get their PDEV through one shared
// check, which sets the error itself, so they only return on null; PclEscape relies on it too. For
// a banded page, DrvStartBanding begins the walk and DrvNextBand is then called after each band is
// drawn, until it reports the end.
PDEV* CheckedPdev(SURFOBJ* pso) {
  PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  if (IsValidPdev(pdev)) return pdev;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL WINAPI DrvSendPage(SURFOBJ* pso) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  if (pdev->fSuppressed != 0) return TRUE;
  return pdev->bOutputMode == kOutputRecorded ? TemfSendPage(pdev, pso) : PclSendPage(pso);
}

BOOL WINAPI DrvStartPage(SURFOBJ* pso) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  if (pdev->fSuppressed != 0) {
    ++pdev->wPageCount;
    return TRUE;
  }
  return pdev->bOutputMode == kOutputRecorded ? TemfStartPage(pdev, pso) : PclStartPage(pso);
}

BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  return pdev->bOutputMode == kOutputRecorded ? TemfStartDoc(pdev, pso, pwszDocName, dwJobId)
                                              : PclStartDoc(pso, pwszDocName, dwJobId);
}

ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  // Suppression is not tested here because an escape can change it: RefuseJob stores its input
  // byte in `fSuppressed`, and a zero must still get through to lift it.
  return pdev->bOutputMode == kOutputRecorded ? TemfEscape(pdev, pso, iEsc, cjIn, pvIn, cjOut, pvOut)
                                              : PclEscape(pso, iEsc, cjIn, pvIn, cjOut, pvOut);
}

BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return FALSE;
  if (pdev->fSuppressed != 0) return TRUE;
  return pdev->bOutputMode == kOutputRecorded ? TemfEndDoc(pdev, pso, fl) : PclEndDoc(pso, fl);
}

BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  PDEV* oldPdev = reinterpret_cast<PDEV*>(dhpdevOld);
  PDEV* newPdev = reinterpret_cast<PDEV*>(dhpdevNew);
  if (!IsValidPdev(oldPdev) || !IsValidPdev(newPdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return newPdev->bOutputMode == kOutputRecorded ? TemfResetPDEV(oldPdev, newPdev) : PclResetPDEV(oldPdev, newPdev);
}

BOOL WINAPI DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr || pdev->sOutputState <= 0 || pptl == nullptr) return FALSE;
  pptl->x = 0;
  pptl->y = 0;
  StartBandWalk(pdev);
  return TRUE;
}

BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr || pdev->sOutputState <= 0 || pptl == nullptr) return FALSE;
  // A band that could not be sent fails the page.
  if (pdev->fSuppressed == 0 && !SendBand(pdev)) return FALSE;
  // Tested again because the state can change while the band is being sent.
  if (pdev->sOutputState <= 0) {
    // Writing has ended for good: no band remains, so GDI stops replaying.
    pptl->x = -1;
    // The origin (-1, -1) is the DDI's signal that no band is left.
    pptl->y = -1;
  } else if (GetNextBand(pdev, pptl) == 0) {
    if (pdev->fSuppressed == 0) FinishPage(pdev);
    // Clearing this bit keeps the sign: 3 becomes 1 and still passes the positive test above,
    // while -1 becomes -3, so output that has stopped stays stopped. While suppressed, the walk
    // still advances to this point, only without sending anything.
    pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState & ~2);
  }
  return TRUE;
}

BOOL WINAPI DrvQuerySpoolType(DHPDEV dhpdev, LPWSTR pwchType) {
  (void)dhpdev;
  (void)pwchType;
  return FALSE;
}
