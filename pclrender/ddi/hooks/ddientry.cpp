// The exports of VJKEW2DD: DrvEnableDriver with the table of 30 DDI hooks,
// DrvQueryDriverInfo, DrvDisableDriver and DllEntryPoint, and the two
// process-wide handles (shared glyph set, own module).
#include <cstring>
#include <iterator>

#include "pclrender/ddi/hooks/ddihooks.h"

// Hands GDI the driver's function table and manages the glyph set that the process shares. Loading
// the DLL sets nothing up; the work starts when GDI calls DrvEnableDriver, which fills a static
// table of index and function pairs, passes back its address and builds the glyph set if there is
// none yet. Later calls refill the table with the same values and keep the glyph set until
// DrvDisableDriver releases it.
constinit DRVFN gDdiHooks[kDdiHookCount] = {};
constinit FD_GLYPHSET* gGlyphSet = nullptr;
constinit HANDLE gDriverModule = nullptr;

namespace {

// Signatures of the hooks that the engine headers give no type for.
typedef BOOL(WINAPI* PFN_DrvTextOut)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                     POINTL*, MIX);
typedef IFIMETRICS*(WINAPI* PFN_DrvQueryFont)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*);
typedef PVOID(WINAPI* PFN_DrvQueryFontTree)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*);
typedef LONG(WINAPI* PFN_DrvQueryFontData)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG);
typedef ULONG(WINAPI* PFN_DrvGetGlyphMode)(DHPDEV, FONTOBJ*);
typedef BOOL(WINAPI* PFN_DrvQueryAdvanceWidths)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG);
typedef void(WINAPI* PFN_DrvFree)(PVOID, ULONG_PTR);
typedef BOOL(WINAPI* PFN_DrvQuerySpoolType)(DHPDEV, LPWSTR);

// One table entry: `fn` must have exactly the signature `Fn` names, so the
// conversion to PFN never hides a wrong one.
template <typename Fn>
DRVFN Hook(ULONG index, Fn fn) {
  // The cast drops the signature, and GDI calls the slot with the one that the index stands for.
  // Index and function must therefore name the same hook; the compiler checks only `fn` against
  // `Fn`.
  return DRVFN{index, reinterpret_cast<PFN>(fn)};
}

// Fills gDdiHooks in the order of kDdiHookOrder.
void FillHookTable() {
  const DRVFN hooks[] = {
      Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV, DrvEnablePDEV),
      Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV, DrvResetPDEV),
      Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV, DrvCompletePDEV),
      Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV, DrvDisablePDEV),
      Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface, DrvEnableSurface),
      Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface, DrvDisableSurface),
      Hook<PFN_DrvBitBlt>(INDEX_DrvBitBlt, DrvBitBlt),
      Hook<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt, DrvStretchBlt),
      Hook<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP, DrvStretchBltROP),
      Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits, DrvCopyBits),
      Hook<PFN_DrvTextOut>(INDEX_DrvTextOut, DrvTextOut),
      Hook<PFN_DrvQueryFont>(INDEX_DrvQueryFont, DrvQueryFont),
      Hook<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree, DrvQueryFontTree),
      Hook<PFN_DrvQueryFontData>(INDEX_DrvQueryFontData, DrvQueryFontData),
      Hook<PFN_DrvSendPage>(INDEX_DrvSendPage, DrvSendPage),
      Hook<PFN_DrvStrokePath>(INDEX_DrvStrokePath, DrvStrokePath),
      Hook<PFN_DrvFillPath>(INDEX_DrvFillPath, DrvFillPath),
      Hook<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
      Hook<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush, DrvRealizeBrush),
      Hook<PFN_DrvStartPage>(INDEX_DrvStartPage, DrvStartPage),
      Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc, DrvStartDoc),
      Hook<PFN_DrvEscape>(INDEX_DrvEscape, DrvEscape),
      Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc, DrvEndDoc),
      Hook<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode, DrvGetGlyphMode),
      Hook<PFN_DrvQueryAdvanceWidths>(INDEX_DrvQueryAdvanceWidths, DrvQueryAdvanceWidths),
      Hook<PFN_DrvFree>(INDEX_DrvFree, DrvFree),
      Hook<PFN_DrvDitherColor>(INDEX_DrvDitherColor, DrvDitherColor),
      Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding, DrvStartBanding),
      Hook<PFN_DrvNextBand>(INDEX_DrvNextBand, DrvNextBand),
      Hook<PFN_DrvQuerySpoolType>(INDEX_DrvQuerySpoolType, DrvQuerySpoolType),
  };
  // A new hook needs its entry here, its index at the same place in kDdiHookOrder and a larger
  // kDdiHookCount; this check catches only a wrong count. Equal counts also make the copy below
  // fill gDdiHooks exactly.
  static_assert(std::size(hooks) == kDdiHookCount);
  std::memcpy(gDdiHooks, hooks, sizeof hooks);
}

}  // namespace

TVR_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || pded == nullptr) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  FillHookTable();
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = kDdiHookCount;
  pded->pdrvfn = gDdiHooks;
  // Asks for 256 characters from code 0, that is 0 to 255. A set left by an earlier call is
  // reused, so repeated enabling does not leak one. If none can be made, the answer is FALSE
  // although `pded` is already filled in.
  if (gGlyphSet == nullptr) gGlyphSet = EngComputeGlyphSet(0, 0, 256);
  return gGlyphSet != nullptr;
}

TVR_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  // The size is tested before the mode, so a short buffer with an unknown mode reports the size
  // error. A successful call leaves *pcbNeeded unwritten.
  if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
    if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
    EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (dwMode != DRVQUERY_USERMODE) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  const DWORD userMode = 1;
  std::memcpy(pBuffer, &userMode, sizeof userMode);
  return TRUE;
}

TVR_EXPORT void WINAPI DrvDisableDriver() {
  if (gGlyphSet != nullptr) GlobalFree(gGlyphSet);
  // Cleared so that a second call does not free the set again and a later DrvEnableDriver builds a
  // new one.
  gGlyphSet = nullptr;
}

TVR_EXPORT BOOL WINAPI DllEntryPoint(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  // On process attach, FALSE would make the load of the DLL fail.
  return TRUE;
}
